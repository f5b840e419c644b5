// The compiler of mask expressions: the scanner (source -> tokens), the parser (tokens ->
// parser items, quantifiers, repeat counts expanded into copies) and the construction of the
// state graph (LinkItems, MarkFinal) handed to the automaton.
//
// Flow: Compile -> Tokenize (ScanQuoted, ScanBracketSet, ScanCount, ScanEscape) -> Parse
// (ParseAlternative, ParseBlock, ParseBracketSet, ApplyQuantifier, ApplyRepeatCount) ->
// LinkItems/MarkFinal -> TcxRegExprAutomat. Each phase collects its errors; Compile raises
// them once.
#include <algorithm>

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxRegExpr.h"
#include "grid/foundation/cxClasses.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsBlankChar(char C) {
  return C == 0 || C == '\t' || C == '\n' || C == '\f' || C == '\r' || C == ' ';
}

AnsiString Text(const TResStringRec& Rec) { return GetResourceString(&Rec); }

AnsiString Text(const TResStringRec& Rec, const AnsiString& Arg) {
  return Format(GetResourceString(&Rec), {Arg});
}

bool IsOperator(const TcxLexem& L, char C) { return L.Kind == lkOperator && L.Text[0] == C; }

// ---------------------------------------------------------------------------------------------
// Scanner

class TScanner {
public:
  TScanner(const AnsiString& Source, TcxLexems& Lexems, TcxRegExprErrors& Errors)
      : FSource(Source), FLexems(Lexems), FErrors(Errors) {}
  void Tokenize();

private:
  bool Eof() const { return FPos >= FSource.size(); }
  char ReadChar() {
    const char c = FSource[FPos++];
    if (c == '\r') ++FLine;
    if (c == '\n') FColumn = 0;
    else ++FColumn;
    return c;
  }
  bool PeekChar(size_t Offset, char& C) const {
    if (FPos + Offset >= FSource.size()) return false;
    C = FSource[FPos + Offset];
    return true;
  }
  void Add(Integer Line, Integer Column, Integer Kind, const AnsiString& Value) {
    FLexems.Add(TcxLexem{Line, Column, Kind, Value});
  }
  void Add(Integer Line, Integer Column, Integer Kind, char C) {
    Add(Line, Column, Kind, AnsiString(1, C));
  }
  void MissingAtEnd(const AnsiString& What) {
    FErrors.Add(FLine, FColumn + 1, Text(scxRegExprMissing, What));
  }
  void ScanQuoted();
  void ScanBracketSet();
  void ScanCount();
  void ScanEscape(Integer Line, Integer Column);
  void ScanHexCode(Integer Line, Integer Column);

  const AnsiString& FSource;
  TcxLexems& FLexems;
  TcxRegExprErrors& FErrors;
  size_t FPos = 0;
  Integer FLine = 1;
  Integer FColumn = 0;
};

void TScanner::Tokenize() {
  int depth = 0;
  while (!Eof()) {
    const char c = ReadChar();
    const Integer line = FLine, column = FColumn;
    if (IsBlankChar(c)) continue;
    switch (c) {
    case '\'': ScanQuoted(); break;
    case '(':
      ++depth;
      Add(line, column, lkOperator, c);
      break;
    case ')':
      --depth;
      Add(line, column, lkOperator, c);
      break;
    case '*':
    case '+':
    case '?':
    case '|': Add(line, column, lkOperator, c); break;
    case '.': Add(line, column, lkAny, c); break;
    case '/': Add(line, column, lkDateSeparator, c); break;
    case ':': Add(line, column, lkTimeSeparator, c); break;
    case '[':
      Add(line, column, lkOperator, c);
      ScanBracketSet();
      break;
    case '{':
      Add(line, column, lkOperator, c);
      ScanCount();
      break;
    case '\\': ScanEscape(line, column); break;
    default: Add(line, column, lkLiteral, c);
    }
  }
  if (depth > 0) FErrors.Add(0, 0, Text(scxRegExprMissing, ")"));
  if (depth < 0) FErrors.Add(0, 0, Text(scxRegExprUnnecessary, ")"));
}

void TScanner::ScanQuoted() {
  while (true) {
    if (Eof()) {
      MissingAtEnd(" ' ");
      return;
    }
    const char c = ReadChar();
    const Integer line = FLine, column = FColumn;
    if (c == '\'') {
      char next;
      if (!PeekChar(0, next) || next != '\'') return;
      ReadChar();
    }
    Add(line, column, lkLiteral, c);
  }
}

void TScanner::ScanBracketSet() {
  bool first = true;
  while (true) {
    if (Eof()) {
      MissingAtEnd("]");
      return;
    }
    const char c = ReadChar();
    const Integer line = FLine, column = FColumn;
    if (IsBlankChar(c)) continue;
    if (c == '\'') ScanQuoted();
    else if (c == '/') Add(line, column, lkDateSeparator, c);
    else if (c == ':') Add(line, column, lkTimeSeparator, c);
    else if (c == '\\') ScanEscape(line, column);
    else if (c == ']') {
      Add(line, column, lkOperator, c);
      return;
    } else if (first && c == '^') Add(line, column, lkOperator, c);
    else if (!first && c == '-') {
      // A "-" right before the closing bracket is a member; otherwise it makes a range. At the
      // end of the source it stays an operator and the loop reports the missing bracket.
      size_t k = 0;
      char next = 0;
      while (PeekChar(k, next) && IsBlankChar(next)) ++k;
      const bool atEnd = !PeekChar(k, next);
      Add(line, column, !atEnd && next == ']' ? lkLiteral : lkOperator, c);
    } else Add(line, column, lkLiteral, c);
    first = false;
  }
}

void TScanner::ScanCount() {
  while (true) {
    if (Eof()) {
      MissingAtEnd("}");
      return;
    }
    const char c = ReadChar();
    const Integer line = FLine, column = FColumn;
    if (IsBlankChar(c)) continue;
    if (c >= '0' && c <= '9') {
      AnsiString digits(1, c);
      char next;
      while (PeekChar(0, next) && next >= '0' && next <= '9') digits += ReadChar();
      Add(line, column, lkNumber, digits);
    } else if (c == ',') Add(line, column, lkOperator, c);
    else if (c == '}') {
      Add(line, column, lkOperator, c);
      return;
    } else if (c == '\'') FErrors.Add(line, column, Text(scxRegExprIllegal, " ' "));
    else FErrors.Add(line, column, Text(scxRegExprIllegal, AnsiString(1, c)));
  }
}

void TScanner::ScanEscape(Integer Line, Integer Column) {
  if (Eof()) return; // a trailing backslash is dropped
  const char c = ReadChar();
  if (c >= '1' && c <= '9') {
    Add(Line, Column, lkReference, c);
    return;
  }
  if (IsBlankChar(c)) {
    FErrors.Add(FLine, FColumn, Text(scxRegExprSpaceAfterBackslash));
    return;
  }
  switch (c) {
  case 'd': return Add(Line, Column, lkDigit, c);
  case 'D': return Add(Line, Column, lkNotDigit, c);
  case 'w': return Add(Line, Column, lkIdLetter, c);
  case 'W': return Add(Line, Column, lkNotIdLetter, c);
  case 's': return Add(Line, Column, lkSpace, c);
  case 'S': return Add(Line, Column, lkNotSpace, c);
  case 'a': return Add(Line, Column, lkLiteral, '\x07');
  case 'e': return Add(Line, Column, lkLiteral, '\x1B');
  case 'f': return Add(Line, Column, lkLiteral, '\f');
  case 'n': return Add(Line, Column, lkLiteral, '\n');
  case 'r': return Add(Line, Column, lkLiteral, '\r');
  case 't': return Add(Line, Column, lkLiteral, '\t');
  case 'x': return ScanHexCode(Line, Column);
  default: Add(Line, Column, lkLiteral, c);
  }
}

void TScanner::ScanHexCode(Integer Line, Integer Column) {
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    if (Eof()) {
      FErrors.Add(FLine, FColumn + 1, Text(scxRegExprHexNumberExpected));
      return;
    }
    const char c = ReadChar();
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else {
      FErrors.Add(FLine, FColumn, Text(scxRegExprHexNumberExpected0, AnsiString(1, c)));
      return;
    }
    value = value * 16 + digit;
  }
  Add(Line, Column, lkLiteral, char(value));
}

// ---------------------------------------------------------------------------------------------
// Parser

enum class TAltEnd { Bar, Paren, Tokens };

class TParser {
public:
  TParser(const TcxLexems& Lexems, TcxRegExprErrors& Errors) : FLexems(Lexems), FErrors(Errors) {}
  std::unique_ptr<TcxRegExprParserAlts> Parse();

private:
  bool NextLexem(TcxLexem& L) {
    if (FIndex >= FLexems.Count()) return false;
    L = FLexems.Items(FIndex++);
    return true;
  }
  void Error(const TcxLexem& At, const AnsiString& Message) {
    FErrors.Add(At.LineNo, At.CharNo, Message);
  }
  TAltEnd ParseAlternative(TcxRegExprParserAlt& Alt, bool TopLevel);
  std::unique_ptr<TcxRegExprParserItem> ParseBlock(const TcxLexem& Open);
  std::unique_ptr<TcxRegExprParserItem> ParseBracketSet();
  std::unique_ptr<TcxRegExprItem> ClassItem(const TcxLexem& L) const;
  void ApplyQuantifier(TcxRegExprParserAlt& Alt, const TcxLexem& At,
                       std::unique_ptr<TcxRegExprQuantifier> Q);
  bool ParseRepeatCount(int& N, int& M);
  void ApplyRepeatCount(TcxRegExprParserAlt& Alt, const TcxLexem& Open, int N, int M);
  std::unique_ptr<TcxRegExprParserItem> BuildOptionalTail(const TcxRegExprParserItem& Item,
                                                          int Depth, int M);
  bool Afford(const TcxLexem& At, Int64 States, Int64 Groups = 0);
  bool AffordCopies(const TcxLexem& At, const TcxRegExprParserItem& Item, Int64 Copies);
  bool AffordGroup(const TcxLexem& At);
  void SkipCount();

  const TcxLexems& FLexems;
  TcxRegExprErrors& FErrors;
  int FIndex = 0;
  int FDepth = 0;
  Int64 FStates = 0;         // character tests made so far, against MaxExpressionStates
  Int64 FCopiedGroups = 0;   // groups copied by references and counts, against MaxCopiedGroups
  int FQuantifierGroups = 0; // groups made by quantifiers and counts, against their limit
  bool FTooComplex = false;
  std::vector<TcxRegExprParserBlockItem*> FBlocks; // groups by opening parenthesis
  // Items replaced by their expanded counts; FBlocks may still point at them.
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FReplaced;
};

constexpr int Unbounded = -1;

std::unique_ptr<TcxRegExprParserAlts> TParser::Parse() {
  auto alts = std::make_unique<TcxRegExprParserAlts>();
  while (ParseAlternative(*alts->Add(), true) == TAltEnd::Bar) {}
  return alts;
}

// A test of a class token, or null for a token that is no class.
std::unique_ptr<TcxRegExprItem> TParser::ClassItem(const TcxLexem& L) const {
  switch (L.Kind) {
  case lkAny: return std::make_unique<TcxRegExprAll>();
  case lkIdLetter:
  case lkNotIdLetter: return std::make_unique<TcxRegExprIdLetter>(L.Kind == lkNotIdLetter);
  case lkDigit:
  case lkNotDigit: return std::make_unique<TcxRegExprDigit>(L.Kind == lkNotDigit);
  case lkSpace:
  case lkNotSpace: return std::make_unique<TcxRegExprSpace>(L.Kind == lkNotSpace);
  case lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
  case lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
  default: return nullptr;
  }
}

// Counts a new batch of character tests and copied groups; past either limit the expression is
// refused once. Both are counted before anything is copied: a group that refers to itself
// («(a\1\1\1)») doubles with each reference.
bool TParser::Afford(const TcxLexem& At, Int64 States, Int64 Groups) {
  if (FTooComplex) return false;
  if (FStates + States > MaxExpressionStates || FCopiedGroups + Groups > MaxCopiedGroups) {
    FTooComplex = true;
    Error(At, Text(scxRegExprTooComplex));
    return false;
  }
  FStates += States;
  FCopiedGroups += Groups;
  return true;
}

// Once refused, the item is not measured again: each measure walks the whole item, and a run of
// references after the refusal would walk the largest item allowed once per reference.
bool TParser::AffordCopies(const TcxLexem& At, const TcxRegExprParserItem& Item, Int64 Copies) {
  if (FTooComplex) return false;
  return Afford(At, Int64(Item.StateCount()) * Copies, Int64(Item.GroupCount()) * Copies);
}

// Counts one more group made by a quantifier or a count: each nests the item once more.
bool TParser::AffordGroup(const TcxLexem& At) {
  if (FTooComplex) return false;
  if (++FQuantifierGroups > MaxQuantifierGroups) {
    FTooComplex = true;
    Error(At, Text(scxRegExprTooComplex));
    return false;
  }
  return true;
}

TAltEnd TParser::ParseAlternative(TcxRegExprParserAlt& Alt, bool TopLevel) {
  TcxLexem t;
  if (!NextLexem(t)) {
    FErrors.Add(0, 0, Text(scxRegExprEmptyAlternative));
    return TAltEnd::Tokens;
  }
  if (IsOperator(t, '|')) {
    Error(t, Text(scxRegExprEmptyAlternative));
    return TAltEnd::Bar;
  }
  if (!TopLevel && IsOperator(t, ')')) {
    Error(t, Text(scxRegExprEmptyBlock));
    return TAltEnd::Paren;
  }
  auto hasLast = [&Alt] { return !Alt.Items.empty(); };
  do {
    std::unique_ptr<TcxRegExprParserItem> item;
    switch (t.Kind) {
    case lkLiteral:
      if (Afford(t, 1))
        item = std::make_unique<TcxRegExprParserSimpleItem>(
            std::make_unique<TcxRegExprSymbol>(t.Text[0]));
      break;
    case lkReference: {
      const int k = t.Text[0] - '0';
      if (k <= int(FBlocks.size())) {
        if (AffordCopies(t, *FBlocks[size_t(k - 1)], 1)) item = FBlocks[size_t(k - 1)]->Duplicate();
      } else Error(t, Text(scxRegExprTooBigReferenceNumber));
      break;
    }
    case lkNumber: Error(t, Text(scxRegExprIllegalIntegerValue)); break;
    case lkOperator:
      switch (t.Text[0]) {
      case '(': item = ParseBlock(t); break;
      case '[': item = ParseBracketSet(); break;
      case ')':
        if (!TopLevel) return TAltEnd::Paren;
        Error(t, Text(scxRegExprIllegal, ")"));
        break;
      case '|': return TAltEnd::Bar;
      case '*':
      case '+':
        if (!hasLast()) Error(t, Text(scxRegExprIllegalQuantifier, t.Text));
        else if (Alt.Items.back()->CanBeEmpty())
          Error(t, Text(t.Text[0] == '*' ? scxRegExprCantUseStarQuantifier
                                         : scxRegExprCantUsePlusQuantifier));
        else if (t.Text[0] == '*')
          ApplyQuantifier(Alt, t, std::make_unique<TcxRegExprStarQuantifier>());
        else ApplyQuantifier(Alt, t, std::make_unique<TcxRegExprPlusQuantifier>());
        break;
      case '?':
        if (!hasLast()) Error(t, Text(scxRegExprIllegalQuantifier, t.Text));
        else ApplyQuantifier(Alt, t, std::make_unique<TcxRegExprQuestionQuantifier>());
        break;
      case '{': {
        int n = 0, m = 0;
        if (!hasLast()) {
          Error(t, Text(scxRegExprIncorrectParameterQuantifier));
          SkipCount();
        } else if (ParseRepeatCount(n, m)) ApplyRepeatCount(Alt, t, n, m);
        break;
      }
      case ']':
      case '}':
      case '-': Error(t, Text(scxRegExprIllegal, t.Text)); break;
      default: // "," and "^" outside their places mean nothing
        break;
      }
      break;
    default:
      if (auto test = ClassItem(t); test && Afford(t, 1))
        item = std::make_unique<TcxRegExprParserSimpleItem>(std::move(test));
    }
    if (item) Alt.Items.push_back(std::move(item));
  } while (NextLexem(t));
  return TAltEnd::Tokens;
}

std::unique_ptr<TcxRegExprParserItem> TParser::ParseBlock(const TcxLexem& Open) {
  if (FDepth >= MaxGroupDepth) {
    // Refused once; the rest of the expression is not parsed (its groups would nest further).
    if (!FTooComplex) Error(Open, Text(scxRegExprTooComplex));
    FTooComplex = true;
    FIndex = FLexems.Count();
    return nullptr;
  }
  auto block = std::make_unique<TcxRegExprParserBlockItem>();
  FBlocks.push_back(block.get());
  ++FDepth;
  while (ParseAlternative(*block->Alts().Add(), false) == TAltEnd::Bar) {}
  --FDepth;
  return block;
}

std::unique_ptr<TcxRegExprParserItem> TParser::ParseBracketSet() {
  TcxLexem cur;
  bool inverse = false;
  if (!NextLexem(cur)) return nullptr;
  if (IsOperator(cur, '^')) {
    inverse = true;
    if (!NextLexem(cur)) return nullptr;
  }
  auto set = std::make_unique<TcxRegExprUserEnumeration>(inverse);
  if (IsOperator(cur, ']')) Error(cur, Text(scxRegExprCantCreateEmptyEnum));
  while (!IsOperator(cur, ']')) {
    TcxLexem next;
    if (!NextLexem(next)) break;
    if (IsOperator(next, '-')) {
      TcxLexem finish;
      if (!NextLexem(finish)) break;
      if (static_cast<unsigned char>(cur.Text[0]) < static_cast<unsigned char>(finish.Text[0]))
        set->Add(std::make_unique<TcxRegExprSubrange>(cur.Text[0], finish.Text[0]));
      else Error(finish, Text(scxRegExprSubrangeOrder));
      if (!NextLexem(cur)) break;
      while (IsOperator(cur, '-')) {
        Error(cur, Text(scxRegExprIllegal, "-"));
        if (!NextLexem(cur)) break;
      }
    } else {
      if (auto test = ClassItem(cur)) set->Add(std::move(test));
      else set->Add(std::make_unique<TcxRegExprSymbol>(cur.Text[0]));
      cur = next;
    }
  }
  if (!Afford(cur, 1)) return nullptr;
  return std::make_unique<TcxRegExprParserSimpleItem>(std::move(set));
}

// «a+?» is «(a+)?»: a second quantifier wraps the item in a group that takes it.
void TParser::ApplyQuantifier(TcxRegExprParserAlt& Alt, const TcxLexem& At,
                              std::unique_ptr<TcxRegExprQuantifier> Q) {
  auto& last = Alt.Items.back();
  if (last->HasPlainQuantifier()) {
    last->ReplaceQuantifier(std::move(Q));
    return;
  }
  if (!AffordGroup(At)) return;
  auto block = std::make_unique<TcxRegExprParserBlockItem>(std::move(Q));
  block->Alts().Add()->Items.push_back(std::move(last));
  last = std::move(block);
}

// Skips to the end of a count that cannot be used.
void TParser::SkipCount() {
  TcxLexem t;
  while (NextLexem(t))
    if (IsOperator(t, '}')) return;
}

// {n}, {n,} and {n,m} with n <= m <= MaxRepeatCount. Anything else is reported at the
// offending token and the rest of the count is skipped.
bool TParser::ParseRepeatCount(int& N, int& M) {
  TcxLexem t;
  auto fail = [&](bool Skip) {
    Error(t, Text(scxRegExprIncorrectParameterQuantifier));
    if (Skip) SkipCount();
    return false;
  };
  auto number = [&](int& Value) {
    Integer v;
    if (!TryStrToInt(t.Text, v) || v > MaxRepeatCount) return false;
    Value = v;
    return true;
  };
  if (!NextLexem(t)) return false; // the scanner reported the open count
  if (t.Kind != lkNumber || !number(N)) return fail(!IsOperator(t, '}'));
  if (!NextLexem(t)) return false;
  if (IsOperator(t, '}')) {
    M = N;
    return true;
  }
  if (!IsOperator(t, ',')) return fail(true);
  if (!NextLexem(t)) return false;
  if (IsOperator(t, '}')) {
    M = Unbounded;
    return true;
  }
  if (t.Kind != lkNumber || !number(M) || M < N) return fail(true);
  if (!NextLexem(t)) return false;
  if (!IsOperator(t, '}')) return fail(true);
  return true;
}

void TParser::ApplyRepeatCount(TcxRegExprParserAlt& Alt, const TcxLexem& Open, int N, int M) {
  auto& last = Alt.Items.back();
  if (last->CanBeOmitted()) {
    Error(Open, Text(scxRegExprCantUseParameterQuantifier));
    return;
  }
  const Int64 copies = M == Unbounded ? Int64(N) + 1 : Int64(M);
  if (!AffordGroup(Open) || !AffordCopies(Open, *last, copies)) return;
  auto block = std::make_unique<TcxRegExprParserBlockItem>();
  auto& items = block->Alts().Add()->Items;
  for (int i = 0; i < N; ++i) items.push_back(last->Duplicate());
  if (M == Unbounded) {
    items.push_back(last->Duplicate());
    items.back()->ReplaceQuantifier(std::make_unique<TcxRegExprStarQuantifier>());
  } else if (M > N) items.push_back(BuildOptionalTail(*last, N, M));
  // A group stays alive for the back-references to it: they copy its pattern.
  FReplaced.push_back(std::move(last));
  last = std::move(block);
}

// «x{2,4}» is «x x (x x?)?»: each further copy is optional and needs the ones before it.
std::unique_ptr<TcxRegExprParserItem> TParser::BuildOptionalTail(const TcxRegExprParserItem& Item,
                                                                 int Depth, int M) {
  if (Depth >= M - 1) {
    auto r = Item.Duplicate();
    r->ReplaceQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
    return r;
  }
  auto block =
      std::make_unique<TcxRegExprParserBlockItem>(std::make_unique<TcxRegExprQuestionQuantifier>());
  auto& items = block->Alts().Add()->Items;
  items.push_back(Item.Duplicate());
  items.push_back(BuildOptionalTail(Item, Depth + 1, M));
  return block;
}

// ---------------------------------------------------------------------------------------------
// The state graph

void LinkItems(TcxRegExprParserAlt& Alt);

void ConnectLastTo(TcxRegExprParserAlt& Alt, TcxRegExprState* State) {
  for (auto it = Alt.Items.rbegin(); it != Alt.Items.rend(); ++it) {
    (*it)->Exit()->AddSuccessor(State);
    if (!(*it)->CanBeOmitted()) break;
  }
}

// Links the alternative's items among themselves and into their groups. Each item's exit leads
// to the head of the next item (the junctions then reach every later item up to one that cannot
// be omitted), then back to its own entry when it repeats; the group's exit is linked last.
void LinkItems(TcxRegExprParserAlt& Alt) {
  Alt.MakeJunctions();
  auto& items = Alt.Items;
  for (size_t i = 0; i < items.size(); ++i) {
    TcxRegExprParserItem& item = *items[i];
    if (i + 1 < items.size()) item.Exit()->AddSuccessor(Alt.Head(i + 1));
    if (item.CanBeRepeated()) item.Exit()->AddSuccessor(item.Entry());
    if (auto* block = dynamic_cast<TcxRegExprParserBlockItem*>(&item)) {
      for (const auto& alt : block->Alts().Items) LinkItems(*alt);
      bool passThrough = false;
      for (const auto& alt : block->Alts().Items) {
        alt->LinkFirstStates(block->Entry());
        passThrough = passThrough || alt->AllCanBeOmitted();
      }
      if (passThrough) block->Entry()->AddSuccessor(block->Exit());
      for (const auto& alt : block->Alts().Items) ConnectLastTo(*alt, block->Exit());
    }
  }
}

// Final states: the last item of each alternative, and before it every item that is followed
// only by items that can match the empty text. (Marking by the quantifier alone would leave
// «x(y?)» incomplete after "x".)
void MarkFinalStates(TcxRegExprParserAlt& Alt) {
  for (auto it = Alt.Items.rbegin(); it != Alt.Items.rend(); ++it) {
    (*it)->MarkFinal();
    if (!(*it)->CanBeEmpty()) break;
  }
}

} // namespace

void TcxRegExprParserBlockItem::MarkFinal() {
  for (const auto& alt : FAlts.Items) MarkFinalStates(*alt);
}

// ---------------------------------------------------------------------------------------------
// The expression

AnsiString TcxRegExprError::ErrorText() const {
  if (FLineNo <= 0) return FMessage;
  AnsiString r = GetResourceString(&scxRegExprLine) + IntToStr(FLineNo);
  if (FCharNo > 0) r += ", " + GetResourceString(&scxRegExprChar) + IntToStr(FCharNo);
  return r + ": " + FMessage;
}

void TcxRegExpr::ResetExpression() {
  FSource = std::make_unique<TMemoryStream>();
  FErrors.Clear();
  FLexems.Clear();
  FAutomat.reset();
  FCompiled = false;
}

void TcxRegExpr::RaiseErrors() { throw EcxRegExprError(&FErrors); }

void TcxRegExpr::Compile(TStream* Stream) {
  // The expression's own source stays alive while it is read again.
  std::unique_ptr<TMemoryStream> ownSource;
  if (Stream && Stream == FSource.get()) ownSource = std::move(FSource);
  if (!FFirstCompile || ownSource) ResetExpression();
  FFirstCompile = false;
  if (!Stream) {
    FErrors.Add(0, 0, Text(scxRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  FSource->LoadFromStream(Stream);
  const AnsiString source(static_cast<const char*>(FSource->Memory()), size_t(FSource->Size()));
  if (std::all_of(source.begin(), source.end(), IsBlankChar)) {
    FErrors.Add(0, 0, Text(scxRegExprEmptySourceStream));
    RaiseErrors();
  }
  TScanner(source, FLexems, FErrors).Tokenize();
  if (FErrors.Count()) RaiseErrors();
  std::unique_ptr<TcxRegExprParserAlts> alts = TParser(FLexems, FErrors).Parse();
  if (FErrors.Count()) RaiseErrors();
  for (const auto& alt : alts->Items) LinkItems(*alt);
  for (const auto& alt : alts->Items) MarkFinalStates(*alt);
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(alts), this);
  FCompiled = true;
  if (FAutoComplete) FAutomat->InsertForcedLiterals();
}
