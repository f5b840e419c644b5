// The text encoding of stored descriptions: a tokenizer and parser producing the binary encoding,
// and a printer producing text from it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {
// The parser and the printer each count depth against this limit, one level per open object and
// one per open value. A property value in the root object stands at depth 2, and an element of a
// list there at depth 3. Both recurse on their input, so the limit bounds the stack that a deeply
// nested description can use.
constexpr int MaxDepth = 200;

enum TokenKind { tkEOF, tkIdent, tkString, tkInt, tkFloat, tkSymbol };

// Next starts every token from a fresh Token, so IsWide and Suffix cannot carry over from the one
// before. Wide is filled for every string token, not just wide ones, and ConvertValue builds its
// result from it. The default tkEOF is what remains when the text has run out.
struct Token {
  TokenKind Kind = tkEOF;
  AnsiString Text;     // identifier, symbol, number text
  AnsiString Str;      // string value (Windows-1254)
  std::u16string Wide; // string value when a character beyond 255 occurs
  bool IsWide = false;
  Int64 Int = 0;
  long double Float = 0;
  char Suffix = 0; // float: 's' single, 'c' currency, 'd' date
  int Line = 1;
};

// The ranges are spelled out, so the answer does not depend on the locale, and code-page letters
// beyond ASCII are not identifier characters. The parser and the printer's name check share these
// tests and so agree on what a name is.
bool IdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IdentChar(char c) { return IdentStart(c) || (c >= '0' && c <= '9'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
// Currency values are exact in ten-thousandths: a plain decimal with at most four places is
// read without going through floating point (19 digits do not fit an Extended's mantissa).
bool ExactCurrency(const std::string& Num, int64_t& Out) {
  size_t i = 0;
  bool Neg = false;
  if (i < Num.size() && (Num[i] == '-' || Num[i] == '+')) Neg = Num[i++] == '-';
  // V is at most 2^63 after each digit, because the loop gives up beyond that. The next
  // multiplication by 10 and the final scaling by up to 10000 therefore both fit easily in 128
  // bits.
  unsigned __int128 V = 0;
  int Places = -1; // digits after the point; -1 before it
  bool Any = false;
  for (; i < Num.size(); ++i) {
    const char c = Num[i];
    if (c == '.') {
      if (Places >= 0) return false;
      Places = 0;
      continue;
    }
    if (!Digit(c) || Places == 4) return false; // an exponent, or more places than kept
    if (Places >= 0) ++Places;
    V = V * 10 + unsigned(c - '0');
    Any = true;
    if (V > (unsigned __int128)INT64_MAX + 1) return false;
  }
  if (!Any) return false;
  // Scales to ten-thousandths whatever number of places was given. "12.5" arrives as V = 125 with
  // one place, and three rounds make it 125000; "3" has no point and gets four rounds, 30000.
  for (int k = std::max(Places, 0); k < 4; ++k) V *= 10;
  if (V > (unsigned __int128)INT64_MAX + (Neg ? 1 : 0)) return false;
  // The negative range reaches one further than the positive. Negating in unsigned arithmetic lets
  // a magnitude of 2^63 become INT64_MIN without signed overflow.
  Out = Neg ? int64_t(uint64_t(0) - uint64_t(V)) : int64_t(V);
  return true;
}

// Only A is lowered, so B must be given in lower case. "OBJECT" and "Object" both match "object".
bool SameWord(const AnsiString& A, const char* B) {
  size_t n = std::strlen(B);
  if (A.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = A[i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (a != B[i]) return false;
  }
  return true;
}

class TTextParser {
public:
  // Reading the first token here sets the rule for all the parsing methods: FTok is the next token
  // not yet used, and a method returns with FTok just past what it converted. Text is kept by
  // reference and must outlive the parser.
  TTextParser(const std::string& Text, TTextPositions* Positions)
      : FText(Text), FPositions(Positions) {
    Next();
  }

  std::string Convert() {
    FOut.WriteSignature();
    ConvertObject(0);
    if (FTok.Kind != tkEOF) Error("End of text expected");
    return FOut.Data();
  }

private:
  // The line is that of the current token's start, not of the scanning position. An error inside a
  // { } block therefore names the line of the opening brace.
  [[noreturn]] void Error(const AnsiString& Message) {
    throw EParserError(Message + " on line " + std::to_string(FTok.Line));
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') ++FLine;
      // The cast matters where char is signed: bytes above 127 would otherwise compare as negative
      // and be skipped as blanks.
      if (static_cast<unsigned char>(c) > ' ') break;
      ++FPos;
    }
  }

  // One string token: quoted runs and #nnn characters written together.
  void ReadStringToken() {
    std::u16string w;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
            Error("Unterminated string");
          char d = FText[FPos++];
          if (d == '\'') {
            // A doubled quote stands for one quote character and does not end the run: 'it''s'
            // gives it's. Any other quote closes the run, but the token goes on if another quote
            // or a # follows directly.
            if (FPos < FText.size() && FText[FPos] == '\'') ++FPos;
            else break;
          }
          w += cp1254::ToUnicode(static_cast<uint8_t>(d));
        }
      } else if (c == '#') {
        ++FPos;
        uint32_t v = 0;
        size_t start = FPos;
        if (FPos < FText.size() && FText[FPos] == '$') {
          ++FPos;
          // Moving start past the $ lets the check after the loop catch "#$" with no digits, just
          // as it catches a bare "#".
          start = FPos;
          while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) {
            char h = FText[FPos++];
            v = v * 16 + uint32_t(Digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
            if (v > 0xFFFF) Error("Invalid character value");
          }
        } else {
          while (FPos < FText.size() && Digit(FText[FPos])) {
            v = v * 10 + uint32_t(FText[FPos++] - '0');
            if (v > 0xFFFF) Error("Invalid character value");
          }
        }
        if (FPos == start) Error("Invalid character value");
        // #nnn is the byte of the code page; a value beyond 255 is a UTF-16 unit.
        w += v <= 255 ? cp1254::ToUnicode(uint8_t(v)) : char16_t(v);
        // The way a character is written decides its kind. In Windows-1254 #208 and #286 are the
        // same letter, yet #208 leaves the string narrow while #286 makes it wide.
        if (v > 255) FTok.IsWide = true;
      } else {
        break;
      }
    }
    FTok.Kind = tkString;
    FTok.Wide = w;
    FTok.Str.clear();
    for (char16_t u : w) {
      int b = cp1254::FromUnicode(u);
      // Once this has run, a token not marked wide holds only units that have a code-page byte.
      // ConvertValue relies on that when it narrows the string.
      if (b < 0) FTok.IsWide = true;
      FTok.Str += b < 0 ? '?' : char(b);
    }
  }

  void ReadNumberToken() {
    size_t start = FPos;
    if (FText[FPos] == '$') {
      ++FPos;
      uint64_t v = 0;
      size_t digits = 0;
      while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) {
        char h = FText[FPos++];
        // Sixteen digits fill 64 bits, and leading zeros count towards them. The bits are taken as
        // they stand, so $FFFFFFFFFFFFFFFF is -1.
        if (++digits > 16) Error("Integer too large");
        v = v * 16 + uint64_t(Digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
      }
      if (digits == 0) Error("Invalid number");
      FTok.Kind = tkInt;
      FTok.Int = Int64(v);
      return;
    }
    if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
    bool isFloat = false;
    while (FPos < FText.size() && Digit(FText[FPos])) ++FPos;
    if (FPos < FText.size() && FText[FPos] == '.') {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && Digit(FText[FPos])) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      isFloat = true;
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
      while (FPos < FText.size() && Digit(FText[FPos])) ++FPos;
    }
    std::string num = FText.substr(start, FPos - start);
    if (num == "-" || num == "+") Error("Invalid number");
    // A suffix counts only when no identifier character follows it. It makes the number a float
    // even without a point, so "5c" is a currency value. FTok.Text keeps the number without the
    // suffix, which is the form ExactCurrency needs.
    if (FPos < FText.size() && std::strchr("sScCdD", FText[FPos]) &&
        !(FPos + 1 < FText.size() && IdentChar(FText[FPos + 1]))) {
      isFloat = true;
      FTok.Suffix = char(FText[FPos++] | 0x20);
    }
    FTok.Text = num;
    char* end = nullptr;
    // The conversion functions set errno on a range error but do not clear it on success, so an
    // old ERANGE would make a good number fail below.
    errno = 0;
    if (isFloat) {
      FTok.Kind = tkFloat;
      FTok.Float = std::strtold(num.c_str(), &end);
    } else {
      FTok.Kind = tkInt;
      FTok.Int = std::strtoll(num.c_str(), &end, 10);
    }
    // The scan above is loose and this check is the strict one: "1e" and "-." get through the scan
    // but are not consumed to their end here, and numbers out of range report ERANGE.
    if (!end || *end || errno == ERANGE) Error("Invalid number " + num);
  }

  void Next() {
    SkipBlanks();
    FTok = Token{};
    // Taken after the blanks are skipped, so it is the line on which the token itself begins.
    FTok.Line = FLine;
    if (FPos >= FText.size()) return;
    char c = FText[FPos];
    // Dots are taken into the token, so a property path such as Font.Name or a reference such as
    // Form2.Button1 arrives as one identifier. A trailing dot is refused.
    if (IdentStart(c)) {
      size_t start = FPos;
      while (FPos < FText.size() && (IdentChar(FText[FPos]) || FText[FPos] == '.')) ++FPos;
      FTok.Kind = tkIdent;
      FTok.Text = FText.substr(start, FPos - start);
      if (FTok.Text.back() == '.') Error("Invalid identifier " + FTok.Text);
    } else if (c == '\'' || c == '#') {
      ReadStringToken();
    } else if (Digit(c) || c == '$' ||
               ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                (Digit(FText[FPos + 1]) || FText[FPos + 1] == '.'))) {
      ReadNumberToken();
    } else {
      // A sign with no digit or point after it ends up here as a symbol. That is how the + between
      // two string pieces reaches ConvertValue.
      FTok.Kind = tkSymbol;
      FTok.Text = AnsiString(1, c);
      ++FPos;
    }
  }

  bool IsSymbol(char C) const { return FTok.Kind == tkSymbol && FTok.Text[0] == C; }
  void Expect(char C) {
    if (!IsSymbol(C)) Error(AnsiString("'") + C + "' expected");
    Next();
  }
  AnsiString ExpectIdent() {
    if (FTok.Kind != tkIdent) Error("Identifier expected");
    AnsiString s = FTok.Text;
    Next();
    return s;
  }
  bool AtObjectStart() const {
    return FTok.Kind == tkIdent &&
           (SameWord(FTok.Text, "object") || SameWord(FTok.Text, "inherited") ||
            SameWord(FTok.Text, "inline"));
  }
  void Enter() {
    if (++FDepth > MaxDepth) Error("Description nests too deeply");
  }

  // The element about to be written begins here.
  void Mark() {
    // Must run before anything of the element is written, so that the offset is that of its first
    // byte. FOut only grows during parsing, so the positions come out in offset order without
    // sorting.
    if (FPositions) FPositions->push_back({FOut.Data().size(), FTok.Line});
  }

  void ConvertObject(int) {
    Enter();
    if (!AtObjectStart()) Error("'object' expected");
    Mark();
    int flags = 0;
    if (SameWord(FTok.Text, "inherited")) flags |= 1 << ffInherited;
    if (SameWord(FTok.Text, "inline")) flags |= 1 << ffInline;
    Next();
    // The first identifier is taken as the class until a colon shows that it was the name: "object
    // Form1: TForm1" has both, "object TForm1" has an empty name.
    AnsiString name, cls = ExpectIdent();
    if (IsSymbol(':')) {
      Next();
      name = cls;
      cls = ExpectIdent();
    }
    Int64 pos = -1;
    if (IsSymbol('[')) {
      Next();
      if (FTok.Kind != tkInt) Error("Integer expected");
      pos = FTok.Int;
      flags |= 1 << ffChildPos;
      Next();
      Expect(']');
    }
    FOut.WritePrefix(TFilerFlags::FromOrdinals(uint64_t(flags)), pos);
    // The binary order is class then name, the reverse of the text.
    FOut.WriteStr(CheckName(cls));
    FOut.WriteStr(CheckName(name));
    // Properties must come before child objects: the first object keyword ends this loop, and
    // after the children only 'end' is accepted. The structural words therefore cannot serve as
    // property names here.
    while (!AtObjectStart() && !(FTok.Kind == tkIdent && SameWord(FTok.Text, "end"))) {
      if (FTok.Kind == tkEOF) Error("'end' expected");
      ConvertProperty();
    }
    // Ends the property list. The children have a list end of their own, written below even when
    // there are none, so each object closes with two.
    FOut.WriteListEnd();
    while (AtObjectStart()) ConvertObject(0);
    if (!(FTok.Kind == tkIdent && SameWord(FTok.Text, "end"))) Error("'end' expected");
    Next();
    FOut.WriteListEnd();
    --FDepth;
  }

  AnsiString CheckName(const AnsiString& S) {
    if (S.size() > 255) Error("Name too long");
    return S;
  }

  void ConvertProperty() {
    Mark();
    AnsiString name = ExpectIdent();
    Expect('=');
    FOut.WriteStr(CheckName(name));
    ConvertValue();
  }

  void ConvertValue() {
    Enter();
    switch (FTok.Kind) {
    case tkInt:
      FOut.WriteInteger(FTok.Int);
      Next();
      break;
    case tkFloat:
      switch (FTok.Suffix) {
      case 's': FOut.WriteSingle(float(FTok.Float)); break;
      case 'c': {
        int64_t Raw = 0;
        // "12.5c" is taken exactly, as raw 125000. "1e3c" has an exponent, which ExactCurrency
        // refuses, so it goes through floating point.
        FOut.WriteCurrency(ExactCurrency(FTok.Text, Raw) ? Currency::FromRaw(Raw)
                                                         : Currency::FromDouble(FTok.Float));
        break;
      }
      case 'd': FOut.WriteDate(double(FTok.Float)); break;
      default: FOut.WriteFloat(FTok.Float);
      }
      Next();
      break;
    case tkString: {
      // Copied out because Next replaces FTok. Pieces joined by + become one value, and a single
      // wide piece makes the whole value wide.
      std::u16string wide = FTok.Wide;
      bool isWide = FTok.IsWide;
      Next();
      while (IsSymbol('+')) {
        Next();
        if (FTok.Kind != tkString) Error("String expected");
        wide += FTok.Wide;
        isWide = isWide || FTok.IsWide;
        Next();
      }
      if (isWide) {
        FOut.WriteWideString(wide);
      } else {
        AnsiString s;
        for (char16_t u : wide) s += char(cp1254::FromUnicode(u));
        FOut.WriteString(s);
      }
      break;
    }
    case tkIdent:
      // The parser knows no property types, so True, nil, enumeration names and component
      // references all pass through here as plain identifiers.
      FOut.WriteIdent(FTok.Text);
      Next();
      break;
    case tkSymbol:
      switch (FTok.Text[0]) {
      case '[': {
        Next();
        FOut.WriteValue(vaSet);
        while (!IsSymbol(']')) {
          FOut.WriteStr(CheckName(ExpectIdent()));
          if (IsSymbol(',')) Next();
          else if (!IsSymbol(']')) Error("',' or ']' expected");
        }
        Next();
        // An empty name ends the set. ExpectIdent cannot return an empty one, so the end is
        // unambiguous: [fsBold, fsItalic] becomes vaSet, the two names, then the empty string.
        FOut.WriteStr(AnsiString());
        break;
      }
      case '(':
        Next();
        FOut.WriteListBegin();
        while (!IsSymbol(')')) {
          if (FTok.Kind == tkEOF) Error("')' expected");
          ConvertValue();
        }
        Next();
        FOut.WriteListEnd();
        break;
      case '{': {
        std::string bytes;
        int nibble = -1;
        for (;;) {
          // The digits are read straight from the text, because the tokenizer would split
          // something like 0A1B into a number and an identifier. FPos already stands just after
          // the brace. Since SkipBlanks is bypassed, the loop must count line ends itself.
          if (FPos >= FText.size()) Error("'}' expected");
          char c = FText[FPos++];
          if (c == '\n') ++FLine;
          if (c == '}') break;
          if (static_cast<unsigned char>(c) <= ' ') continue;
          if (!std::isxdigit(static_cast<unsigned char>(c))) Error("Invalid binary value");
          int v = Digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
          if (nibble < 0) nibble = v;
          else {
            // Two digits make a byte, high half first: "4F" is 4 * 16 + 15 = 79. Blanks may stand
            // between the two, and a digit left over at the closing brace is an error.
            bytes += char(nibble * 16 + v);
            nibble = -1;
          }
        }
        if (nibble >= 0) Error("Invalid binary value");
        FOut.WriteBinary(bytes);
        Next();
        break;
      }
      case '<':
        Next();
        FOut.WriteValue(vaCollection);
        while (!IsSymbol('>')) {
          if (!(FTok.Kind == tkIdent && SameWord(FTok.Text, "item"))) Error("'item' expected");
          Next();
          if (IsSymbol('[')) {
            Next();
            if (FTok.Kind != tkInt) Error("Integer expected");
            // The optional index goes before the item's list start, so a reader can tell from the
            // next value tag whether there is one.
            FOut.WriteInteger(FTok.Int);
            Next();
            Expect(']');
          }
          FOut.WriteListBegin();
          while (!(FTok.Kind == tkIdent && SameWord(FTok.Text, "end"))) {
            if (FTok.Kind == tkEOF) Error("'end' expected");
            ConvertProperty();
          }
          Next();
          FOut.WriteListEnd();
        }
        Next();
        FOut.WriteListEnd();
        break;
      default: Error("Invalid property value");
      }
      break;
    case tkEOF: Error("Unexpected end of text");
    }
    --FDepth;
  }

  const std::string& FText;
  size_t FPos = 0;
  int FLine = 1;
  int FDepth = 0;
  Token FTok;
  // Has no stream, so everything stays in its buffer. Mark takes the buffer's size as the offset,
  // and Convert returns its contents.
  TWriter FOut;
  TTextPositions* FPositions;
};

// ---------------------------------------------------------------------------------------------
// Binary -> text

AnsiString QuoteString(const std::u16string& W, const AnsiString& Indent) {
  AnsiString out;
  bool inQuote = false;
  size_t runLength = 0;
  if (W.empty()) return "''";
  for (char16_t u : W) {
    // Breaks a long string after 64 characters, closing an open quote first. The test comes before
    // a character is added, so a + is always followed by another piece, which the parser joins
    // again.
    if (runLength >= 64) {
      if (inQuote) out += '\'';
      inQuote = false;
      out += " +\r\n" + Indent;
      runLength = 0;
    }
    int b = cp1254::FromUnicode(u);
    // A character below 256 that the code page lacks has no text form (#nnn up to 255 is a
    // code-page byte): it becomes '?', as it would on reading into a string property.
    if (b < 0 && u <= 255) u = '?';
    if (u >= 32 && u < 127) {
      if (!inQuote) out += '\'';
      inQuote = true;
      out += char(u);
      if (u == '\'') out += '\'';
    } else {
      if (inQuote) out += '\'';
      inQuote = false;
      // The code-page byte is preferred to the UTF-16 number: the euro sign is written #128, while
      // a Greek capital omega, which Windows-1254 lacks, is written #937.
      out += '#' + std::to_string(b >= 0 ? b : int(u));
    }
    ++runLength;
  }
  if (inQuote) out += '\'';
  return out;
}

std::u16string ToWide(const AnsiString& S) {
  std::u16string w;
  for (char c : S) w += cp1254::ToUnicode(static_cast<uint8_t>(c));
  return w;
}

// A currency value as written: its exact decimal, at least one place ("3.0", "12.5").
AnsiString CurrencyText(int64_t V) {
  const uint64_t A = V < 0 ? uint64_t(0) - uint64_t(V) : uint64_t(V);
  std::string Places = std::to_string(A % 10000);
  // The zeros on the left carry place value: raw 30500 leaves 500, padded to "0500" and then
  // trimmed to "05", giving 3.05 and not 3.5.
  Places.insert(0, 4 - Places.size(), '0');
  while (Places.size() > 1 && Places.back() == '0') Places.pop_back();
  // The sign is written separately because the whole part can be zero: raw -5000 must give "-0.5".
  AnsiString Text = V < 0 ? "-" : "";
  Text += std::to_string(A / 10000);
  Text += '.';
  Text += Places;
  return Text;
}

AnsiString FloatText(long double V) {
  if (!std::isfinite(V)) throw EParserError("Invalid floating point value in a stored description");
  char buf[64];
  // Takes the first precision that reads back as the same value, so short decimals stay short. 21
  // significant digits are enough to tell any two values with a 64-bit mantissa apart.
  for (int prec = 15; prec <= 21; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*Lg", prec, V);
    if (std::strtold(buf, nullptr) == V) break;
  }
  AnsiString s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  // Without a point or an exponent the parser would read the number back as an integer, so 3 is
  // written "3.0".
  if (s.find_first_of(".e") == AnsiString::npos) s += ".0";
  return s;
}

// Names in the binary encoding are raw bytes; only identifiers (dotted ones for property paths
// and references) can be written as text and read back.
const AnsiString& CheckName(const AnsiString& S, bool Dotted, bool MayBeEmpty) {
  // With Dotted set, each dot must stand between non-empty parts: "Font.Name" passes, "A..B" and
  // "A." do not. An empty name passes only where the caller allows it, as for an unnamed object.
  bool ok = S.empty() ? MayBeEmpty : IdentStart(S[0]) && S.back() != '.';
  for (size_t i = 0; ok && i < S.size(); ++i)
    ok = IdentChar(S[i]) || (Dotted && S[i] == '.' && i + 1 < S.size() && S[i + 1] != '.');
  if (!ok) throw EReadError("Invalid name in the stored description");
  return S;
}

class TTextPrinter {
public:
  explicit TTextPrinter(std::string Binary) : FReader(std::move(Binary)) {}

  std::string Convert() {
    FReader.ReadSignature();
    ConvertObject("");
    return FOut;
  }

private:
  void Line(const AnsiString& Indent, const AnsiString& Text) { FOut += Indent + Text + "\r\n"; }

  void Enter() {
    if (++FDepth > MaxDepth) throw EReadError("The stored description nests too deeply");
  }

  void ConvertObject(const AnsiString& Indent) {
    Enter();
    int pos;
    TFilerFlags flags = FReader.ReadPrefix(pos);
    AnsiString cls = CheckName(FReader.ReadStr(), false, false);
    AnsiString name = CheckName(FReader.ReadStr(), false, true);
    AnsiString head = flags.Contains(ffInherited) ? "inherited "
                      : flags.Contains(ffInline)  ? "inline "
                                                  : "object ";
    if (!name.empty()) head += name + ": ";
    head += cls;
    if (pos >= 0) head += " [" + std::to_string(pos) + "]";
    Line(Indent, head);
    AnsiString inner = Indent + "  ";
    while (!FReader.EndOfList()) ConvertProperty(inner);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject(inner);
    FReader.ReadListEnd();
    Line(Indent, "end");
    --FDepth;
  }

  void ConvertProperty(const AnsiString& Indent) {
    AnsiString name = CheckName(FReader.ReadStr(), true, false);
    FOut += Indent + name + " = ";
    ConvertValue(Indent);
    FOut += "\r\n";
  }

  void ConvertValue(const AnsiString& Indent) {
    Enter();
    AnsiString inner = Indent + "  ";
    // NextValue only looks at the tag, which the typed read methods then consume themselves.
    // Lists, sets and collections have no such method here, so their cases call ReadValue first to
    // step over it.
    switch (FReader.NextValue()) {
    case vaList:
      FReader.ReadValue();
      FOut += "(";
      while (!FReader.EndOfList()) {
        FOut += "\r\n" + inner;
        ConvertValue(inner);
      }
      FReader.ReadListEnd();
      FOut += ")";
      break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: FOut += std::to_string(FReader.ReadInt64()); break;
    case vaExtended: FOut += FloatText(FReader.ReadFloat()); break;
    // The letters s, c and d are the suffixes ReadNumberToken accepts, so the kind of float
    // survives a trip through text. A number without one is read back as the extended kind.
    case vaSingle: FOut += FloatText(FReader.ReadSingle()) + "s"; break;
    case vaCurrency: FOut += CurrencyText(FReader.ReadCurrency().Value) + "c"; break;
    case vaDate: FOut += FloatText(FReader.ReadDate()) + "d"; break;
    case vaWString: FOut += QuoteString(FReader.ReadWideString(), inner); break;
    case vaString:
    case vaLString:
    case vaUTF8String: FOut += QuoteString(ToWide(FReader.ReadString()), inner); break;
    case vaIdent:
    case vaFalse:
    case vaTrue:
    case vaNil: FOut += CheckName(FReader.ReadIdent(), true, false); break;
    case vaBinary: {
      std::string bytes = FReader.ReadBinary();
      static const char Hex[] = "0123456789ABCDEF";
      FOut += "{";
      for (size_t i = 0; i < bytes.size(); ++i) {
        // Starts a new line every 32 bytes, or 64 digits. Empty data prints as {}.
        if (i % 32 == 0) FOut += "\r\n" + inner;
        FOut += Hex[static_cast<uint8_t>(bytes[i]) >> 4];
        FOut += Hex[static_cast<uint8_t>(bytes[i]) & 15];
      }
      FOut += "}";
      break;
    }
    case vaSet: {
      FReader.ReadValue();
      FOut += "[";
      bool first = true;
      for (;;) {
        AnsiString s = FReader.ReadStr();
        if (s.empty()) break;
        if (!first) FOut += ", ";
        FOut += CheckName(s, false, false);
        first = false;
      }
      FOut += "]";
      break;
    }
    case vaCollection: {
      FReader.ReadValue();
      FOut += "<";
      while (!FReader.EndOfList()) {
        FOut += "\r\n" + inner + "item";
        TValueType v = FReader.NextValue();
        if (v == vaInt8 || v == vaInt16 || v == vaInt32)
          FOut += " [" + std::to_string(FReader.ReadInteger()) + "]";
        FOut += "\r\n";
        FReader.ReadListBegin();
        while (!FReader.EndOfList()) ConvertProperty(inner + "  ");
        FReader.ReadListEnd();
        FOut += inner + "end";
      }
      FReader.ReadListEnd();
      FOut += ">";
      break;
    }
    case vaNull: FOut += FReader.ReadIdent(); break;
    }
    --FDepth;
  }

  TReader FReader;
  std::string FOut;
  int FDepth = 0;
};
} // namespace

std::string ObjectTextToBinary(const std::string& Text) {
  TTextParser p(Text, nullptr);
  return p.Convert();
}

std::string ObjectTextToBinary(const std::string& Text, TTextPositions& Positions) {
  // Entries from an earlier conversion would carry offsets into another binary. If the text is
  // bad, the exception leaves the entries gathered up to that point.
  Positions.clear();
  TTextParser p(Text, &Positions);
  return p.Convert();
}

std::string ObjectBinaryToText(const std::string& Binary) {
  TTextPrinter p(Binary);
  return p.Convert();
}

namespace {
std::string ReadRest(TStream* S) {
  // Reads from the current position, not the start of the stream. A position past the end gives a
  // negative count, which is taken as empty.
  Int64 left = S->Size() - S->Position();
  std::string data(size_t(std::max<Int64>(left, 0)), '\0');
  if (!data.empty()) S->ReadBuffer(data.data(), Integer(data.size()));
  return data;
}
void WriteAll(TStream* S, const std::string& Data) {
  if (!Data.empty()) S->WriteBuffer(Data.data(), Integer(Data.size()));
}
} // namespace

void ObjectTextToBinary(TStream* Input, TStream* Output) {
  // The conversion is complete before anything is written, so text that fails to parse leaves
  // Output untouched.
  WriteAll(Output, ObjectTextToBinary(ReadRest(Input)));
}

void ObjectBinaryToText(TStream* Input, TStream* Output) {
  WriteAll(Output, ObjectBinaryToText(ReadRest(Input)));
}

void ObjectResourceToText(TStream* Input, TStream* Output) {
  std::string data = ReadRest(Input);
  // The size is tested first so that the comparison does not run past the end of short data.
  // Anything without the signature is taken as text.
  if (data.size() >= 4 && std::memcmp(data.data(), "TPF0", 4) == 0)
    WriteAll(Output, ObjectBinaryToText(data));
  else WriteAll(Output, ObjectBinaryToText(ObjectTextToBinary(data))); // checked and normalised
}
