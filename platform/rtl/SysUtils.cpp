// String functions, integer conversions, checked arithmetic, rounding and file names.

#include "platform/rtl/SysUtils.h"

#include <array>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Windows-1254 casing and collation tables

namespace {

struct TCaseTables {
  std::array<unsigned char, 256> Upper{};
  std::array<unsigned char, 256> Lower{};
};

// Starts from the identity mapping, so bytes without a case partner, such as digits and 0xDF, map
// to themselves. The order matters: the plain a-z loop first pairs i with I, and the Turkish
// assignments then replace that pair.
constexpr TCaseTables MakeCaseTables() {
  TCaseTables t;
  for (int b = 0; b < 256; ++b) t.Upper[b] = t.Lower[b] = static_cast<unsigned char>(b);
  auto pair = [&t](int lower, int upper) {
    t.Upper[lower] = static_cast<unsigned char>(upper);
    t.Lower[upper] = static_cast<unsigned char>(lower);
  };
  for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
  // Turkish dotted and dotless i: i <-> İ (0xDD), ı (0xFD) <-> I.
  t.Upper['i'] = 0xDD;
  t.Lower['I'] = 0xFD;
  t.Upper[0xFD] = 'I';
  t.Lower[0xDD] = 'i';
  // Latin-1 style block: 0xE0..0xFE pairs with 0xC0..0xDE (ğ/Ğ at F0/D0, ş/Ş at FE/DE), except
  // the division sign 0xF7 and ı 0xFD handled above.
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7 && c != 0xFD) pair(c, c - 0x20);
  pair(0x9A, 0x8A); // š Š
  pair(0x9C, 0x8C); // œ Œ
  pair(0xFF, 0x9F); // ÿ Ÿ
  return t;
}

constexpr TCaseTables CaseTables = MakeCaseTables();

// Collation key of one byte: primary (letter of the alphabet, digit, or symbol), secondary
// (accent), tertiary (case).
struct TCollation {
  std::array<uint16_t, 256> Primary{};
  std::array<uint8_t, 256> Secondary{};
  std::array<uint8_t, 256> Tertiary{};
};

// Builds the keys in layers, each relying on the one before: byte values, digits, the alphabet,
// accented letters copying their base, and last the upper-case forms copying their lower-case
// keys. Digits start at 0x200 and letters at 0x300, above any plain byte value.
constexpr TCollation MakeCollation() {
  TCollation c;
  // Symbols and controls keep their byte order, ahead of digits and letters.
  for (int b = 0; b < 256; ++b) c.Primary[b] = uint16_t(b);
  for (int d = '0'; d <= '9'; ++d) c.Primary[d] = uint16_t(0x200 + d - '0');
  // The Latin alphabet in Turkish order, lower case; the upper-case forms follow the case table.
  const unsigned char alphabet[] = {'a',  'b', 'c', 0xE7, 'd', 'e', 'f',  'g', 'h', 0xFD, 'i',
                                    'j',  'k', 'l', 'm',  'n', 'o', 0xF6, 'p', 'q', 'r',  's',
                                    0xFE, 't', 'u', 0xFC, 'v', 'w', 'x',  'y', 'z', 0xF0};
  // ğ (0xF0) sorts right after g: fix its slot below.
  uint16_t weight = 0x300;
  // Weights rise in steps of 4, which leaves room for ğ: g gets 0x31C, ğ 0x31D and h 0x320. The
  // 0xF0 entry in the alphabet is skipped because its weight is set along with g.
  for (unsigned char l : alphabet) {
    if (l == 0xF0) continue;
    c.Primary[l] = weight;
    if (l == 'g') c.Primary[0xF0] = uint16_t(weight + 1);
    weight = uint16_t(weight + 4);
  }
  // Accented letters sort with their base letter; the accent is the secondary key.
  struct Base {
    unsigned char Letter, BaseLetter;
  };
  const Base accented[] = {
      {0xE0, 'a'}, {0xE1, 'a'}, {0xE2, 'a'}, {0xE3, 'a'}, {0xE4, 'a'}, {0xE5, 'a'}, {0xE6, 'a'},
      {0xE8, 'e'}, {0xE9, 'e'}, {0xEA, 'e'}, {0xEB, 'e'}, {0xEC, 'i'}, {0xED, 'i'}, {0xEE, 'i'},
      {0xEF, 'i'}, {0xF1, 'n'}, {0xF2, 'o'}, {0xF3, 'o'}, {0xF4, 'o'}, {0xF5, 'o'}, {0xF8, 'o'},
      {0xF9, 'u'}, {0xFA, 'u'}, {0xFB, 'u'}, {0xFF, 'y'}, {0x9A, 's'}, {0x9C, 'o'}, {0xDF, 's'},
  };
  for (const Base& a : accented) {
    c.Primary[a.Letter] = c.Primary[a.BaseLetter];
    // The byte value serves as a nonzero accent key, so an accented letter sorts after its bare
    // base letter, whose key is 0, and differs from the other accents of that base.
    c.Secondary[a.Letter] = uint8_t(a.Letter);
  }
  // Upper-case letters take the key of their lower-case form, with the case as tertiary key.
  for (int b = 0; b < 256; ++b) {
    int lower = CaseTables.Lower[b];
    if (lower != b) {
      c.Primary[b] = c.Primary[lower];
      c.Secondary[b] = c.Secondary[lower];
      c.Tertiary[b] = 1;
    }
  }
  return c;
}

constexpr TCollation Collation = MakeCollation();

// Compares in passes over the whole string: letters, then length, then accents, then case if
// asked. A later pass counts only when the earlier ones tie, so "áa" sorts before "ab" despite its
// accent. With CaseSensitive, "a" sorts before "A" because upper case has tertiary key 1. Returns
// exactly -1, 0 or 1.
int AnsiCompare(const AnsiString& S1, const AnsiString& S2, bool CaseSensitive) {
  const size_t n = std::min(S1.size(), S2.size());
  auto u = [](char ch) { return static_cast<unsigned char>(ch); };
  for (size_t i = 0; i < n; ++i) {
    uint16_t a = Collation.Primary[u(S1[i])], b = Collation.Primary[u(S2[i])];
    if (a != b) return a < b ? -1 : 1;
  }
  if (S1.size() != S2.size()) return S1.size() < S2.size() ? -1 : 1;
  for (size_t i = 0; i < n; ++i) {
    uint8_t a = Collation.Secondary[u(S1[i])], b = Collation.Secondary[u(S2[i])];
    if (a != b) return a < b ? -1 : 1;
  }
  if (CaseSensitive)
    for (size_t i = 0; i < n; ++i) {
      uint8_t a = Collation.Tertiary[u(S1[i])], b = Collation.Tertiary[u(S2[i])];
      if (a != b) return a < b ? -1 : 1;
    }
  return 0;
}

// The cast keeps bytes from 0x80 up, which are negative where char is signed, from counting as
// blanks; Turkish letters such as ş would otherwise be trimmed away.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

[[noreturn]] void InvalidInteger(const AnsiString& S) {
  throw EConvertError("'" + S + "' is not a valid integer value");
}

// Parses S into an unsigned magnitude and a sign. Decimal is bounded by MaxPositive (plus one for
// a negative value); hexadecimal by MaxHex and then reinterpreted by the caller.
bool ParseInteger(const AnsiString& S, uint64_t MaxPositive, uint64_t MaxHex, bool& Negative,
                  bool& Hex, uint64_t& Magnitude) {
  size_t i = 0;
  const size_t n = S.size();
  while (i < n && S[i] == ' ') ++i; // the class library skips spaces only
  Negative = false;
  // A sign is accepted before a hexadecimal prefix too, so "-$10" yields magnitude 16 with
  // Negative set.
  if (i < n && (S[i] == '-' || S[i] == '+')) Negative = S[i++] == '-';
  Hex = false;
  if (i < n && S[i] == '$') {
    Hex = true;
    ++i;
  } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    Hex = true;
    i += 2;
  }
  // Rejects empty input, a lone sign and a bare "$" or "0x". Trailing blanks are rejected later,
  // as non-digits.
  if (i >= n) return false;
  uint64_t v = 0;
  // The extra one for negative decimals admits the lowest value: -2147483648 has a magnitude one
  // above the largest positive Integer.
  const uint64_t limit = Hex ? MaxHex : MaxPositive + (Negative ? 1 : 0);
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    unsigned d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (Hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (Hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    const uint64_t base = Hex ? 16 : 10;
    // Tests before multiplying, so v * base + d can't pass the limit or wrap. With limit
    // 2147483647 and v = 214748364, digit 7 gives (limit - 7) / 10 = 214748364 and passes, while
    // digit 8 gives 214748363 and fails.
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  Magnitude = v;
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Strings

AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern,
                         const AnsiString& NewPattern, TReplaceFlags Flags) {
  // An empty pattern would match at every position without advancing, and the loop would not end
  // with rfReplaceAll.
  if (OldPattern.empty()) return S;
  const bool ignoreCase = Flags.Contains(rfIgnoreCase);
  // Upper-casing maps byte for byte, so positions found in the folded copy are valid in S, from
  // which the unmatched text is taken with its case intact. The folding is Turkish: i matches İ,
  // not I.
  const AnsiString searchIn = ignoreCase ? AnsiUpperCase(S) : S;
  const AnsiString pattern = ignoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
  AnsiString result;
  size_t from = 0;
  while (true) {
    size_t at = searchIn.find(pattern, from);
    if (at == AnsiString::npos) break;
    result.append(S, from, at - from);
    result += NewPattern;
    // The search resumes behind the match and never looks at inserted text, so replacing "aa" by
    // "b" in "aaa" gives "ba", and a NewPattern containing OldPattern can't loop.
    from = at + pattern.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  result.append(S, from, AnsiString::npos);
  return result;
}

// Strips control characters as well as spaces, as IsBlank takes everything up to 0x20. For an
// all-blank string b reaches e and the result is empty.
AnsiString Trim(const AnsiString& S) {
  size_t b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  return S.substr(b, e - b);
}

AnsiString TrimLeft(const AnsiString& S) {
  size_t b = 0;
  while (b < S.size() && IsBlank(S[b])) ++b;
  return S.substr(b);
}

AnsiString TrimRight(const AnsiString& S) {
  size_t e = S.size();
  while (e > 0 && IsBlank(S[e - 1])) --e;
  return S.substr(0, e);
}

AnsiString UpperCase(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return r;
}

AnsiString LowerCase(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return r;
}

char AnsiUpperChar(char C) { return char(CaseTables.Upper[static_cast<unsigned char>(C)]); }
char AnsiLowerChar(char C) { return char(CaseTables.Lower[static_cast<unsigned char>(C)]); }

AnsiString AnsiUpperCase(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r) c = AnsiUpperChar(c);
  return r;
}

char LocaleUpperChar(char C) {
  if (C == 'i' && GetThreadLocale() == LANG_ENGLISH_US) return 'I';
  return AnsiUpperChar(C);
}

AnsiString LocaleUpperCase(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r) c = LocaleUpperChar(c);
  return r;
}

AnsiString AnsiLowerCase(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r) c = AnsiLowerChar(c);
  return r;
}

// Orders by unsigned byte value, with a shorter string before a longer one it begins. The result
// is a difference, so callers may rely on its sign only.
int CompareStr(const AnsiString& S1, const AnsiString& S2) {
  const size_t n = std::min(S1.size(), S2.size());
  for (size_t i = 0; i < n; ++i) {
    int a = static_cast<unsigned char>(S1[i]), b = static_cast<unsigned char>(S2[i]);
    if (a != b) return a - b;
  }
  return int(S1.size()) - int(S2.size());
}

// Folds ASCII letters to upper case before comparing, so characters between Z and a, such as the
// underscore, sort after letters of either case. Bytes from 0x80 up are compared unchanged.
int CompareText(const AnsiString& S1, const AnsiString& S2) {
  const size_t n = std::min(S1.size(), S2.size());
  for (size_t i = 0; i < n; ++i) {
    int a = static_cast<unsigned char>(S1[i]), b = static_cast<unsigned char>(S2[i]);
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return a - b;
  }
  return int(S1.size()) - int(S2.size());
}

int AnsiCompareStr(const AnsiString& S1, const AnsiString& S2) { return AnsiCompare(S1, S2, true); }
int AnsiCompareText(const AnsiString& S1, const AnsiString& S2) {
  return AnsiCompare(S1, S2, false);
}
bool SameText(const AnsiString& S1, const AnsiString& S2) {
  return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}
// Ignores case but not accents, since the secondary pass still runs: "Ş" equals "ş", while "a" and
// "â" differ.
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2) {
  return AnsiCompareText(S1, S2) == 0;
}
bool AnsiSameStr(const AnsiString& S1, const AnsiString& S2) { return S1 == S2; }

// Doubles each quote inside the text, so a'b with an apostrophe as Quote becomes 'a''b'. An empty
// string becomes two quotes.
AnsiString AnsiQuotedStr(const AnsiString& S, char Quote) {
  AnsiString r;
  r.reserve(S.size() + 2);
  r += Quote;
  for (char c : S) {
    r += c;
    if (c == Quote) r += c;
  }
  r += Quote;
  return r;
}

AnsiString QuotedStr(const AnsiString& S) { return AnsiQuotedStr(S, '\''); }

// Undoes AnsiQuotedStr: a doubled quote yields one, a single quote ends the text. Input that
// doesn't begin with Quote is returned unchanged.
AnsiString AnsiDequotedStr(const AnsiString& S, char Quote) {
  if (S.empty() || S[0] != Quote) return S;
  AnsiString r;
  size_t i = 1;
  while (i < S.size()) {
    if (S[i] == Quote) {
      if (i + 1 < S.size() && S[i + 1] == Quote) {
        r += Quote;
        i += 2;
        continue;
      }
      return r; // closing quote: the rest is ignored
    }
    r += S[i++];
  }
  return r; // no closing quote: everything after the opening one
}

bool IsValidIdent(const AnsiString& Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  for (char c : Ident)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Fills the buffer from its end, lowest digit first; a 64-bit value needs at most 16 digits. The
// do loop makes zero print as "0". Digits is a minimum width, capped at 64, and never truncates:
// 0x1F with Digits 4 gives "001F", with Digits 1 "1F".
static AnsiString HexOf(uint64_t V, int Digits) {
  char buf[17];
  int n = 0;
  do {
    buf[16 - n++] = "0123456789ABCDEF"[V & 15];
    V >>= 4;
  } while (V);
  AnsiString r;
  if (Digits > n) r.assign(size_t(std::min(Digits, 64) - n), '0');
  r.append(buf + 17 - n, size_t(n));
  return r;
}

// Goes through uint32_t so that a negative Integer isn't sign-extended to 64 bits: -1 gives
// FFFFFFFF, where the Int64 overload gives sixteen F digits.
AnsiString IntToHex(Integer Value, int Digits) { return HexOf(uint32_t(Value), Digits); }
AnsiString IntToHex(Int64 Value, int Digits) { return HexOf(uint64_t(Value), Digits); }

// ---------------------------------------------------------------------------------------------
// Integers

AnsiString IntToStr(Integer Value) { return std::to_string(Value); }
AnsiString IntToStr(Int64 Value) { return std::to_string(Value); }

// Value is written only on success. Hexadecimal may use all 32 bits and is reinterpreted as
// signed, so "$FFFFFFFF" gives -1.
bool TryStrToInt(const AnsiString& S, Integer& Value) {
  bool neg, hex;
  uint64_t m;
  if (!ParseInteger(S, 0x7FFFFFFF, 0xFFFFFFFF, neg, hex, m)) return false;
  uint32_t u = uint32_t(m);
  // Negating in unsigned arithmetic is defined for every magnitude, including 0x80000000, which
  // maps to itself and becomes the lowest Integer.
  if (neg) u = 0u - u;
  Value = Integer(u);
  return true;
}

Integer StrToInt(const AnsiString& S) {
  Integer v;
  if (!TryStrToInt(S, v)) InvalidInteger(S);
  return v;
}

Integer StrToIntDef(const AnsiString& S, Integer Default) {
  Integer v;
  return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToInt64(const AnsiString& S, Int64& Value) {
  bool neg, hex;
  uint64_t m;
  // The same scheme with 64 bits: decimals stop at the Int64 range, while hexadecimal may fill all
  // 64 bits, so sixteen F digits give -1.
  if (!ParseInteger(S, 0x7FFFFFFFFFFFFFFFull, ~0ull, neg, hex, m)) return false;
  if (neg) m = 0ull - m;
  Value = Int64(m);
  return true;
}

Int64 StrToInt64(const AnsiString& S) {
  Int64 v;
  if (!TryStrToInt64(S, v)) InvalidInteger(S);
  return v;
}

Int64 StrToInt64Def(const AnsiString& S, Int64 Default) {
  Int64 v;
  return TryStrToInt64(S, v) ? v : Default;
}

// ---------------------------------------------------------------------------------------------
// Checked arithmetic

[[noreturn]] static void IntOverflow() { throw EIntOverflow("Integer overflow"); }

// Op reports overflow through its return value and stores the result in r, so r is returned only
// when it is exact; otherwise EIntOverflow is thrown.
template <class T> static T Checked(bool (*Op)(T, T, T*), T A, T B) {
  T r;
  if (Op(A, B, &r)) IntOverflow();
  return r;
}
template <class T> static bool AddOv(T A, T B, T* R) { return __builtin_add_overflow(A, B, R); }
template <class T> static bool SubOv(T A, T B, T* R) { return __builtin_sub_overflow(A, B, R); }
template <class T> static bool MulOv(T A, T B, T* R) { return __builtin_mul_overflow(A, B, R); }

Integer CheckedAdd(Integer A, Integer B) { return Checked<Integer>(AddOv, A, B); }
Integer CheckedSub(Integer A, Integer B) { return Checked<Integer>(SubOv, A, B); }
Integer CheckedMul(Integer A, Integer B) { return Checked<Integer>(MulOv, A, B); }
Int64 CheckedAdd(Int64 A, Int64 B) { return Checked<Int64>(AddOv, A, B); }
Int64 CheckedSub(Int64 A, Int64 B) { return Checked<Int64>(SubOv, A, B); }
Int64 CheckedMul(Int64 A, Int64 B) { return Checked<Int64>(MulOv, A, B); }
Integer CheckedToInteger(Int64 V) {
  if (V < std::numeric_limits<Integer>::min() || V > std::numeric_limits<Integer>::max())
    IntOverflow();
  return Integer(V);
}

// Computes A * B / C with a 64-bit intermediate, rounding halves away from zero: MulDiv(7, 1, 2)
// is 4 and MulDiv(-7, 1, 2) is -4. A zero divisor or a result outside Integer returns -1, which a
// caller can't tell from a genuine -1.
Integer MulDiv(Integer A, Integer B, Integer C) {
  if (C == 0) return -1;
  const Int64 p = Int64(A) * Int64(B); // |p| <= 2^62: no overflow
  const bool negative = (p < 0) != (C < 0);
  const uint64_t up = uint64_t(p < 0 ? -p : p);
  // C is widened before the negation because the lowest Integer has no positive counterpart in 32
  // bits.
  const uint64_t uc = uint64_t(C < 0 ? -Int64(C) : Int64(C));
  uint64_t q = up / uc;
  const uint64_t rem = up % uc;
  if (rem * 2 >= uc) ++q; // half away from zero
  // Checked after rounding, which can itself push the quotient over the limit. The negative side
  // allows one more, 2^31.
  if (q > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return -1;
  return negative ? Integer(-Int64(q)) : Integer(q);
}

// ---------------------------------------------------------------------------------------------
// Rounding

static void CheckIntRange(Extended X) {
  // 2^63 is the first value outside Int64; anything below -2^63 too.
  if (!std::isfinite(X) || X >= 9223372036854775808.0L || X < -9223372036854775808.0L)
    throw EInvalidOp("Invalid floating point operation");
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike MulDiv. NaN, infinities
// and results outside Int64 throw EInvalidOp before the cast, whose behaviour would be undefined
// for them.
Int64 Round(Extended X) {
  Extended r = std::nearbyintl(X); // default rounding mode: ties to even
  CheckIntRange(r);
  return Int64(r);
}

Int64 Trunc(Extended X) {
  Extended r = std::truncl(X);
  CheckIntRange(r);
  return Int64(r);
}

// Keeps the sign of X, as truncation is towards zero: -2.75 splits into Int -2 and Frac -0.75.
Extended Frac(Extended X) { return X - std::truncl(X); }
Extended Int(Extended X) { return std::truncl(X); }

// ---------------------------------------------------------------------------------------------
// File names

static bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

// Accepts both slash forms. The index runs one ahead of the position tested, so the unsigned
// counter can stop at 0 without wrapping.
static size_t LastDelimiter(const AnsiString& S) {
  for (size_t i = S.size(); i > 0; --i)
    if (IsDelimiter(S[i - 1])) return i - 1;
  return AnsiString::npos;
}

AnsiString ToUnixPath(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

// Keeps the trailing delimiter and converts backslashes: "a\b\c.txt" gives "a/b/". A name without
// a delimiter gives an empty string.
AnsiString ExtractFilePath(const AnsiString& FileName) {
  size_t d = LastDelimiter(FileName);
  return d == AnsiString::npos ? AnsiString() : ToUnixPath(FileName.substr(0, d + 1));
}

AnsiString ExtractFileDir(const AnsiString& FileName) {
  size_t d = LastDelimiter(FileName);
  if (d == AnsiString::npos) return AnsiString();
  // A delimiter at position 0 is the root itself; cutting it off would leave an empty string,
  // which stands for no directory.
  if (d == 0) return "/";
  return ToUnixPath(FileName.substr(0, d));
}

AnsiString ExtractFileName(const AnsiString& FileName) {
  size_t d = LastDelimiter(FileName);
  return d == AnsiString::npos ? FileName : FileName.substr(d + 1);
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
  const size_t d = LastDelimiter(FileName);
  const size_t start = d == AnsiString::npos ? 0 : d + 1;
  size_t dot = FileName.rfind('.');
  // A dot before the last delimiter belongs to a directory, so "dir.d/file" has no extension. The
  // result includes the dot, and only the last one counts: "a.tar.gz" gives ".gz".
  if (dot == AnsiString::npos || dot < start) return AnsiString();
  return FileName.substr(dot);
}

// Extension must bring its own dot, and an empty one removes the old extension. A name without an
// extension gets it appended; delimiters are left as they are.
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
  const AnsiString ext = ExtractFileExt(FileName);
  return FileName.substr(0, FileName.size() - ext.size()) + Extension;
}

// An empty string becomes "/", which is the root directory, so callers for whom empty means the
// current directory must test for that first.
AnsiString IncludeTrailingPathDelimiter(const AnsiString& S) {
  AnsiString r = ToUnixPath(S);
  if (r.empty() || r.back() != '/') r += '/';
  return r;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S) {
  AnsiString r = ToUnixPath(S);
  // The size test keeps the root "/" intact. Only one delimiter is removed, so "a//" becomes "a/".
  if (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}
