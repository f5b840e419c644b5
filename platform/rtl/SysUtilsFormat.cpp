// Number <-> text: decimal digit generation, FloatToStr/FloatToStrF, FormatFloat pictures,
// Currency texts, StrToFloat and Format.
//
// Flow: a value becomes a TDecimal (sign, significant digits, decimal exponent) once: 15 digits
// for floating values unless the caller asks for more, the exact digits for Currency. Every
// output form then rounds that digit string half away from zero at the last digit it shows, so
// the rounding is decided on the decimal the user sees ("2.675" shows as "2.68"), not on the
// binary value below it.

#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// value = 0.D1 D2 ... Dn x 10^Exponent (Digits hold '0'..'9', no trailing zeros kept unless the
// producer padded them; Count 0 means zero).
struct TDecimal {
  // The sign sits apart from the digits, so all rounding works on the magnitude. Code that prints
  // a minus also tests Count, because a value can round to zero while Negative is still set.
  bool Negative = false;
  bool Special = false; // NaN or infinity: Text holds the word
  int Exponent = 0;
  int Count = 0;
  // Only the first Count entries hold data and the rest are uninitialised, so reads that may run
  // past Count go through DigitAt. The largest producer, DecimalBySnprintf, writes 25 digits.
  char Digits[40];
  const char* Text = "";
};

// With 18 digits the scaled value in DecimalOf stays below 10^18 and fits a signed 64-bit integer;
// 19 digits could pass its limit of about 9.22 x 10^18.
constexpr int MaxPrecision = 18;

// The last index, 27, is repeated as a literal bound in DecimalOf and ParseFloat. The table ends
// there because 5^27 still fits a 64-bit mantissa and 5^28 does not.
const long double Pow10[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L}; // all exact in long double

const uint64_t IntPow10[] = {1ull,
                             10ull,
                             100ull,
                             1000ull,
                             10000ull,
                             100000ull,
                             1000000ull,
                             10000000ull,
                             100000000ull,
                             1000000000ull,
                             10000000000ull,
                             100000000000ull,
                             1000000000000ull,
                             10000000000000ull,
                             100000000000000ull,
                             1000000000000000ull,
                             10000000000000000ull,
                             100000000000000000ull,
                             1000000000000000000ull,
                             10000000000000000000ull};

// Gives zero one form, Count 0 with Exponent 0. AppendFixed and the pictures read Exponent without
// testing for zero first, so a leftover exponent would print extra zeros.
void TrimZeros(TDecimal& D) {
  while (D.Count > 0 && D.Digits[D.Count - 1] == '0') --D.Count;
  if (D.Count == 0) D.Exponent = 0;
}

// Keeps Keep significant digits, rounding half away from zero. Keep <= 0 rounds at or above the
// first digit: the value becomes zero, or a single 1 one place up.
void RoundDecimal(TDecimal& D, int Keep) {
  // A Keep beyond the stored digits adds no padding; DigitAt supplies the missing zeros when the
  // text is written.
  if (D.Special || Keep >= D.Count) return;
  // The cut lies more than one place above the first digit, so the value is under a tenth of the
  // last shown unit. 0.0007 at two decimals has Exponent -3, so Keep is -1 and the result is zero.
  if (Keep < 0) {
    D.Count = 0;
    D.Exponent = 0;
    return;
  }
  // The first dropped digit alone decides, which is what half away from zero needs. With Keep 0
  // this is the leading digit: 0.007 at two decimals has Keep 0 and its 7 rounds up to 0.01.
  const bool up = D.Digits[Keep] >= '5';
  D.Count = Keep;
  if (up) {
    int i = Keep - 1;
    while (i >= 0 && D.Digits[i] == '9') --i;
    // All kept digits were nines, or none were kept, so the carry leaves the front: 9.99 to two
    // digits turns from "999" with Exponent 1 into "1" with Exponent 2, which is 10.
    if (i < 0) {
      D.Digits[0] = '1';
      D.Count = 1;
      ++D.Exponent;
    } else {
      // The nines after position i have become zeros and are dropped by the shorter Count: "1995"
      // kept to three digits becomes "2".
      ++D.Digits[i];
      D.Count = i + 1;
    }
  }
  TrimZeros(D);
}

// Stores M x 10^Exponent. Each of the n digits moves the point one place left, hence Exponent + n:
// 26750 with -4 gives "2675" and Exponent 1, which is 2.675.
void SetFromInteger(TDecimal& D, uint64_t M, int Exponent) {
  // A 64-bit value has at most 20 digits. They come out lowest first and are reversed on the copy.
  char tmp[24];
  int n = 0;
  do {
    tmp[n++] = char('0' + M % 10);
    M /= 10;
  } while (M);
  D.Count = n;
  for (int i = 0; i < n; ++i) D.Digits[i] = tmp[n - 1 - i];
  D.Exponent = Exponent + n;
  TrimZeros(D);
}

// Slow but exact path: 25 digits from the C library, then half away from zero at Precision.
void DecimalBySnprintf(TDecimal& D, long double A, int Precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.24Le", A); // d.dddd...e+XX
  int n = 0;
  const char* p = buf;
  // Copying only digit characters skips the radix character, whatever the current locale uses for
  // it.
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') D.Digits[n++] = *p;
  D.Count = n;
  // The C form has one digit before the point and TDecimal has none, so the exponent is one
  // higher.
  D.Exponent = std::atoi(p + 1) + 1;
  RoundDecimal(D, Precision);
  TrimZeros(D);
}

// Precision significant digits of a floating value (Precision 1..18).
TDecimal DecimalOf(long double V, int Precision) {
  TDecimal D;
  if (std::isnan(V)) {
    D.Special = true;
    D.Text = "NAN";
    return D;
  }
  if (std::isinf(V)) {
    D.Special = true;
    D.Negative = V < 0;
    D.Text = V < 0 ? "-INF" : "INF";
    return D;
  }
  D.Negative = std::signbit(V);
  long double a = std::fabs(V);
  if (a == 0) {
    // Clears the sign of a negative zero, so it prints like a plain zero.
    D.Negative = false;
    return D;
  }
  // Fast path: scale by an exact power of ten so that Precision digits sit before the point,
  // one rounding of the long double product. Values too close to a tie, or beyond the exact
  // powers, take the exact path.
  int be;
  std::frexp(a, &be);
  // frexp gives a >= 2^(be-1), so this estimate can be too low for values high in their binary
  // range. For 15, be is 4 and the estimate is 1 where 2 is right; the loop below corrects it.
  int e10 = int(std::floor((be - 1) * 0.30102999566398120)) + 1; // estimate of the exponent
  for (int attempt = 0; attempt < 3; ++attempt) {
    // k moves the wanted digits in front of the point. For 2.675 at 15 digits e10 is 1 and k is
    // 14, giving about 267500000000000; SetFromInteger then gets the exponent -14 and trims the
    // result to "2675".
    const int k = Precision - e10;
    if (k > 27 || k < -27) break;
    long double scaled = k >= 0 ? a * Pow10[k] : a / Pow10[-k];
    // Too few digits in front of the point means the estimate was too high, and too many means it
    // was too low. Each retry moves it by one; if three attempts do not settle it, the exact path
    // takes over.
    if (scaled < Pow10[Precision - 1]) {
      --e10;
      continue;
    }
    if (scaled >= Pow10[Precision]) {
      ++e10;
      continue;
    }
    // Nearest integer in the current (to-nearest) mode: no switch of the x87 rounding mode,
    // which a floor or a truncating conversion would cost.
    const long long nearest = std::llrint(scaled);
    const long double f = scaled - (long double)nearest; // -0.5 .. 0.5
    if (std::fabs(std::fabs(f) - 0.5L) < 0.05L) break;   // near a tie: let the exact path decide
    uint64_t m = uint64_t(nearest);
    // Rounding up can reach one digit more than asked, as when 999999999999999.7 becomes 10^15.
    // Dividing m by ten while raising e10 leaves the value the same.
    if (m == IntPow10[Precision]) {
      m = IntPow10[Precision - 1];
      ++e10;
    }
    SetFromInteger(D, m, e10 - Precision);
    return D;
  }
  DecimalBySnprintf(D, a, Precision);
  return D;
}

// Raw counts ten-thousandths, so the conversion is exact and needs no precision: -12345 becomes
// the digits "12345" with Exponent 1 and the sign set, which is -1.2345.
TDecimal DecimalOfCurrency(int64_t Raw) {
  TDecimal D;
  D.Negative = Raw < 0;
  // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude has no
  // signed counterpart.
  uint64_t m = Raw < 0 ? 0ull - uint64_t(Raw) : uint64_t(Raw);
  if (m == 0) {
    D.Negative = false;
    return D;
  }
  SetFromInteger(D, m, -4);
  return D;
}

// Positions outside the stored digits count as zeros on both sides. 0.05 is "5" with Exponent -1,
// so its decimals ask for positions -1 and 0 and give "05".
char DigitAt(const TDecimal& D, int I) { return I >= 0 && I < D.Count ? D.Digits[I] : '0'; }

// Integer digits of D (at least "0") and exactly Decimals decimals; D already rounded.
void AppendFixed(AnsiString& Out, const TDecimal& D, int Decimals, bool Group,
                 const TFormatSettings& S) {
  // The sign is left to the caller. With no digits before the point, a single 0 is written in
  // their place.
  const int intDigits = D.Exponent > 0 ? D.Exponent : 0;
  if (intDigits == 0) Out += '0';
  for (int i = 0; i < intDigits; ++i) {
    Out += DigitAt(D, i);
    const int left = intDigits - 1 - i;
    // The separator follows a digit when a multiple of three digits is still to come: in 1234567
    // it comes after the 1 (six left) and the 4 (three left). A NUL separator turns grouping off.
    if (Group && left > 0 && left % 3 == 0 && S.ThousandSeparator) Out += S.ThousandSeparator;
  }
  if (Decimals > 0) {
    Out += S.DecimalSeparator;
    for (int i = 0; i < Decimals; ++i) Out += DigitAt(D, D.Exponent + i);
  }
}

// The caller writes the E itself, since a picture may use a lower-case one. MinDigits counts
// digits without the sign: 5 with a forced sign and three digits gives "+005".
void AppendExponent(AnsiString& Out, int Exp, bool ForceSign, int MinDigits) {
  if (Exp < 0) Out += '-';
  else if (ForceSign) Out += '+';
  AnsiString digits = std::to_string(Exp < 0 ? -Exp : Exp);
  if (int(digits.size()) < MinDigits) Out.append(size_t(MinDigits) - digits.size(), '0');
  Out += digits;
}

// D rounded to the precision already. General form: fixed for exponents -3..Precision, else
// d.dddE[-]x.
AnsiString GeneralText(const TDecimal& D, int Precision, int Digits, const TFormatSettings& S) {
  AnsiString out;
  if (D.Negative && D.Count) out += '-';
  if (D.Count == 0) return "0";
  // Exponent is one more than the power shown after E. At precision 15, 10^14 has Exponent 15 and
  // stays fixed, while 10^15 has 16 and becomes "1E15"; 0.0001 stays fixed and 0.00001 becomes
  // "1E-5".
  if (D.Exponent > Precision || D.Exponent < -3) {
    out += D.Digits[0];
    if (D.Count > 1) {
      out += S.DecimalSeparator;
      out.append(D.Digits + 1, size_t(D.Count - 1));
    }
    out += 'E';
    AppendExponent(out, D.Exponent - 1, false, Digits > 4 ? 4 : Digits);
    return out;
  }
  // Just enough decimals to show the last significant digit: 2.675 has four digits and Exponent 1,
  // so three. For 1500 ("15", Exponent 4) there are none, and AppendFixed fills the two zeros.
  const int decimals = D.Count > D.Exponent ? D.Count - D.Exponent : 0;
  AppendFixed(out, D, decimals, false, S);
  return out;
}

// D holds enough digits; rounds its copy for the chosen form.
AnsiString DecimalToText(TDecimal D, TFloatFormat Format, int Precision, int Digits,
                         const TFormatSettings& S) {
  // NaN and infinities come back as their word whatever the format, before any code looks at the
  // digits, which are not set for them.
  if (D.Special) return D.Text;
  if (Precision < 2) Precision = 2;
  if (Precision > 19) Precision = 19; // 19: every digit of a Currency
  RoundDecimal(D, Precision);
  switch (Format) {
  case ffGeneral: return GeneralText(D, Precision, Digits < 0 ? 0 : Digits, S);
  case ffExponent: {
    AnsiString out;
    if (D.Negative && D.Count) out += '-';
    out += DigitAt(D, 0);
    out += S.DecimalSeparator;
    // The mantissa is padded to the full Precision: 1234.5 at precision 15 with three exponent
    // digits gives "1.23450000000000E+003".
    for (int i = 1; i < Precision; ++i) out += DigitAt(D, i);
    out += 'E';
    // Zero has Exponent 0, which would otherwise print as a power of -1.
    AppendExponent(out, D.Count ? D.Exponent - 1 : 0, true,
                   Digits < 0 ? 0 : (Digits > 4 ? 4 : Digits));
    return out;
  }
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    // The integer part has more digits than Precision covers, so fixed notation would fill it with
    // zeros that look significant. The general form shows the power instead.
    if (D.Exponent > Precision) return GeneralText(D, Precision, 0, S);
    if (Digits < 0) Digits = 0;
    if (Digits > MaxPrecision) Digits = MaxPrecision;
    // The integer digits plus the wanted decimals are kept. 2.675 at two decimals keeps three
    // digits, and the dropped 5 turns "267" into "268".
    RoundDecimal(D, D.Exponent + Digits);
    // Read after the rounding, so -0.001 at two decimals shows "0.00" without a minus.
    const bool negative = D.Negative && D.Count > 0;
    AnsiString num;
    AppendFixed(num, D, Digits, Format != ffFixed, S);
    if (Format != ffCurrency) return negative ? "-" + num : num;
    const AnsiString& c = S.CurrencyString;
    if (!negative) {
      switch (S.CurrencyFormat) {
      case 0: return c + num;
      case 1: return num + c;
      case 2: return c + " " + num;
      default: return num + " " + c;
      }
    }
    switch (S.NegCurrFormat) {
    case 0: return "(" + c + num + ")";
    case 1: return "-" + c + num;
    case 2: return c + "-" + num;
    case 3: return c + num + "-";
    case 4: return "(" + num + c + ")";
    case 5: return "-" + num + c;
    case 6: return num + "-" + c;
    case 7: return num + c + "-";
    case 8: return "-" + num + " " + c;
    case 9: return "-" + c + " " + num;
    case 10: return num + " " + c + "-";
    case 11: return c + " " + num + "-";
    case 12: return c + " -" + num;
    case 13: return num + "- " + c;
    case 14: return "(" + c + " " + num + ")";
    default: return "(" + num + " " + c + ")";
    }
  }
  }
  // Reached only when Format holds none of the values handled above.
  return AnsiString();
}

// ---------------------------------------------------------------------------------------------
// FormatFloat pictures

struct TSection {
  // Both pointers point into the caller's format string, which must outlive the section and stay
  // unchanged.
  const char* Begin = nullptr;
  const char* End = nullptr;
  bool Empty() const { return Begin == End; }
};

// Splits at ';' outside quotes; at most three sections.
int SplitSections(const AnsiString& F, TSection* Sections) {
  // The caller supplies room for three sections. Quotes and escapes are stepped over here just as
  // in Analyse and ApplyPicture; if the three disagreed, a quoted ';' could split a literal.
  int n = 0;
  const char* p = F.data();
  const char* end = p + F.size();
  Sections[0].Begin = p;
  while (p < end) {
    char c = *p;
    if (c == '"' || c == '\'') {
      ++p;
      while (p < end && *p != c) ++p;
      if (p < end) ++p;
      continue;
    }
    if (c == '\\' && p + 1 < end) {
      p += 2;
      continue;
    }
    if (c == ';') {
      Sections[n].End = p;
      // A third ';' ends the last section, and whatever follows it is ignored.
      if (n == 2) return 3;
      ++n;
      Sections[n].Begin = p + 1;
    }
    ++p;
  }
  Sections[n].End = end;
  return n + 1;
}

// Summary of one section, built by Analyse before any output because the first integer place must
// already know how many places follow it.
struct TPicture {
  int IntPlaces = 0;     // '0' and '#' before the decimal point
  int MinInt = 0;        // places from the leftmost integer '0' to the point
  int DecPlaces = 0;     // '0' and '#' after the point
  int MinDec = 0;        // places up to the rightmost '0' after the point
  bool Grouping = false; // a ',' among the integer places
  bool HasPoint = false;
  bool Scientific = false;
  int ExpDigits = 0;
};

// An E without a sign after it is plain text. The caller must ensure that p is below end, since *p
// is read first.
bool IsExponentAt(const char* p, const char* end) {
  return (*p == 'E' || *p == 'e') && p + 1 < end && (p[1] == '+' || p[1] == '-');
}

// This scan and the one in ApplyPicture must classify characters alike: the counts made here
// decide which digit each place shows there.
TPicture Analyse(const TSection& S) {
  TPicture pic;
  bool afterPoint = false;
  for (const char* p = S.Begin; p < S.End; ++p) {
    char c = *p;
    if (c == '"' || c == '\'') {
      ++p;
      while (p < S.End && *p != c) ++p;
      // p rests on the closing quote, and the loop's own increment steps past it.
      continue;
    }
    if (c == '\\') {
      ++p;
      continue;
    }
    if (pic.Scientific) continue; // what follows the exponent is literal
    if (c == '0' || c == '#') {
      if (afterPoint) {
        ++pic.DecPlaces;
        // The last '0' wins, so a '#' before it is mandatory too: "0.0#0" needs three decimals,
        // "0.0#" only one.
        if (c == '0') pic.MinDec = pic.DecPlaces;
      } else {
        ++pic.IntPlaces;
        // The total of integer places is not known yet, so the place number is kept as a negative
        // mark and converted after the loop. In "#,##0" the '0' is place 4, so the mark is -4 and
        // the result is 4 - 4 + 1 = 1; "0##" gives 3 - 1 + 1 = 3.
        if (c == '0' && pic.MinInt == 0) pic.MinInt = -pic.IntPlaces; // mark: leftmost
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      pic.HasPoint = true;
    } else if (c == ',' && !afterPoint) {
      pic.Grouping = true;
    } else if (IsExponentAt(p, S.End)) {
      pic.Scientific = true;
      p += 2;
      while (p < S.End && *p == '0') {
        ++pic.ExpDigits;
        ++p;
      }
      // Steps back onto the last character of the exponent, because the loop increments p again.
      --p;
    }
  }
  if (pic.MinInt < 0) pic.MinInt = pic.IntPlaces + pic.MinInt + 1;
  return pic;
}

// A section made only of literals shows no number, so it gets no automatic minus and does not
// count as showing zero.
bool HasPlaces(const TPicture& P) { return P.IntPlaces + P.DecPlaces > 0; }

// Writes Section for the non-negative decimal D (already at the base precision).
AnsiString ApplyPicture(const TSection& Sec, const TPicture& Pic, TDecimal D, bool Minus,
                        const TFormatSettings& S, bool& ShowsZero) {
  int exponent = 0;
  if (Pic.Scientific) {
    const int intPlaces = Pic.IntPlaces > 0 ? Pic.IntPlaces : 1;
    RoundDecimal(D, intPlaces + Pic.DecPlaces);
    if (D.Count) {
      // Taken after the rounding so that a carry is included. With "0.00E+00", 9.996 rounds to "1"
      // with Exponent 2, so the power is 1 and the text is "1.00E+01".
      exponent = D.Exponent - intPlaces;
      D.Exponent = intPlaces;
    }
  } else {
    RoundDecimal(D, D.Exponent + Pic.DecPlaces);
  }
  // Tells PictureText that no digit survived the rounding, so it can choose another section.
  ShowsZero = D.Count == 0 && HasPlaces(Pic);

  // Integer digits (with the leading zeros the picture asks for) and decimals.
  AnsiString intStr;
  const int intDigits = D.Exponent > 0 ? D.Exponent : 0;
  for (int i = 0; i < intDigits; ++i) intStr += DigitAt(D, i);
  // A value below one has no integer digits at this point: 0.5 shows as ".5" under "#.##", and as
  // "0.5" under "0.##", where MinInt is 1.
  if (int(intStr.size()) < Pic.MinInt) intStr.insert(0, size_t(Pic.MinInt) - intStr.size(), '0');
  AnsiString decStr;
  for (int i = 0; i < Pic.DecPlaces; ++i) decStr += DigitAt(D, D.Exponent + i);
  // Drops the zeros that belong to '#' places: 1.5 under "0.00#" goes from "500" to "50".
  while (int(decStr.size()) > Pic.MinDec && !decStr.empty() && decStr.back() == '0')
    decStr.pop_back();

  AnsiString out;
  // The minus goes ahead of the whole section, literals included: -5 under "$0" gives "-$5".
  if (Minus && !ShowsZero && HasPlaces(Pic)) out += '-';
  int intPlace = 0, decPlace = 0;
  bool afterPoint = false, scientificDone = false;
  const int n = int(intStr.size());
  auto emitIntDigit = [&](int fromRight) { // 1-based position counted from the point
    out += intStr[size_t(n - fromRight)];
    if (Pic.Grouping && fromRight > 1 && (fromRight - 1) % 3 == 0 && S.ThousandSeparator)
      out += S.ThousandSeparator;
  };
  for (const char* p = Sec.Begin; p < Sec.End; ++p) {
    char c = *p;
    if (c == '"' || c == '\'') {
      ++p;
      while (p < Sec.End && *p != c) out += *p++;
      continue;
    }
    if (c == '\\') {
      if (p + 1 < Sec.End) out += *++p;
      continue;
    }
    if (scientificDone) {
      out += c;
      continue;
    }
    if ((c == '0' || c == '#') && !afterPoint) {
      ++intPlace;
      const int pos = Pic.IntPlaces - intPlace + 1; // position of this place from the point
      // Digits that outnumber the places all come out at the first place. 12345 under "00-00" has
      // four places, so the 1 is written ahead of the 2 and the text is "123-45".
      if (intPlace == 1)
        for (int extra = n; extra > pos; --extra) emitIntDigit(extra);
      // A place with no digit left for it writes nothing, so 5 under "#,##0" is just "5".
      if (pos <= n) emitIntDigit(pos);
    } else if ((c == '0' || c == '#') && afterPoint) {
      if (decPlace < int(decStr.size())) out += decStr[size_t(decPlace)];
      ++decPlace;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      if (Pic.IntPlaces == 0 && n > 0) // digits with no integer place: show them before the point
        for (int extra = n; extra > 0; --extra) emitIntDigit(extra);
      // With all decimals stripped the separator goes too: 2 under "0.##" shows as "2".
      if (!decStr.empty()) out += S.DecimalSeparator;
    } else if (c == ',' && !afterPoint) {
      // grouping flag only
    } else if (IsExponentAt(p, Sec.End)) {
      out += c;
      AppendExponent(out, exponent, p[1] == '+', Pic.ExpDigits);
      // Skips the same characters that Analyse counted as the exponent, then steps back one for
      // the loop's increment.
      p += 2;
      while (p < Sec.End && *p == '0') ++p;
      --p;
      scientificDone = true;
    } else {
      out += c;
    }
  }
  return out;
}

AnsiString PictureText(const AnsiString& Format, const TDecimal& Value, const TFormatSettings& S) {
  if (Value.Special) return Value.Text;
  TSection sec[3];
  const int count = SplitSections(Format, sec);
  const bool negative = Value.Negative && Value.Count > 0;
  const bool zero = Value.Count == 0;
  const bool hasZeroSection = count >= 3 && !sec[2].Empty();
  TDecimal magnitude = Value;
  magnitude.Negative = false;

  int index = 0;
  bool minus = false;
  // A separate negative section brings its own sign, so the automatic minus is used only when a
  // negative value falls back to the first section.
  if (zero && hasZeroSection) index = 2;
  else if (negative && count >= 2 && !sec[1].Empty()) index = 1;
  else minus = negative;

  bool showsZero = false;
  AnsiString out = ApplyPicture(sec[index], Analyse(sec[index]), magnitude, minus, S, showsZero);
  // -0.004 under "0.00;(0.00)" first comes out of the second section as zero; formatting again
  // with the first section gives "0.00" rather than "(0.00)".
  if (showsZero && !zero) {
    // A value that rounds to zero is shown as zero: zero section if any, else the positive one
    // without a sign.
    TDecimal z;
    const int zi = hasZeroSection ? 2 : 0;
    out = ApplyPicture(sec[zi], Analyse(sec[zi]), z, false, S, showsZero);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Text to number

locale_t CLocale() {
  // Created once on first use and kept for the life of the process, so parsing does not depend on
  // the locale the program has set.
  static locale_t l = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return l;
}

bool ParseFloat(const char* P, const char* End, char DecimalSeparator, long double& Value) {
  while (P < End && static_cast<unsigned char>(*P) <= 0x20) ++P;
  while (End > P && static_cast<unsigned char>(End[-1]) <= 0x20) --End;
  // Text that is blank after trimming is not a number. On this and every other failure, Value is
  // left as it was.
  if (P == End) return false;
  const char* const text = P;
  bool negative = false;
  if (*P == '-' || *P == '+') negative = *P++ == '-';
  uint64_t mantissa = 0;
  int sigDigits = 0;    // digits taken into the mantissa
  int dropExponent = 0; // power of ten from digits left out of the mantissa or after the point
  int digitCount = 0;
  bool inexact = false, point = false;
  for (; P < End; ++P) {
    char c = *P;
    if (c >= '0' && c <= '9') {
      ++digitCount;
      // Leading zeros use up none of the 19 digits, but after the point they still move the
      // exponent: "0.05" ends with mantissa 5 and dropExponent -2.
      if (mantissa == 0 && c == '0') {
        if (point) --dropExponent;
        continue;
      }
      // Nineteen digits fit, since 9999999999999999999 is below 2^64; a twentieth could overflow.
      if (sigDigits < 19) {
        mantissa = mantissa * 10 + uint64_t(c - '0');
        ++sigDigits;
        if (point) --dropExponent;
      } else {
        // A dropped zero loses nothing, so a 1 followed by 22 zeros stays exact as 10^18 with
        // dropExponent 4. Dropped digits before the point raise the exponent, those after it do
        // not.
        if (c != '0') inexact = true;
        if (!point) ++dropExponent;
      }
    } else if (c == DecimalSeparator && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Requires a digit on at least one side of the point: ".5" and "5." pass, while "." and "+"
  // fail.
  if (digitCount == 0) return false;
  long exp10 = 0;
  if (P < End && (*P == 'e' || *P == 'E')) {
    ++P;
    bool expNeg = false;
    if (P < End && (*P == '-' || *P == '+')) expNeg = *P++ == '-';
    if (P == End || *P < '0' || *P > '9') return false;
    // All digits are consumed, but the value stops growing once it reaches 100000. That avoids
    // overflow and is already far outside the range of the power table.
    for (; P < End && *P >= '0' && *P <= '9'; ++P)
      if (exp10 < 100000) exp10 = exp10 * 10 + (*P - '0');
    if (expNeg) exp10 = -exp10;
  }
  if (P != End) return false;
  const long total = exp10 + dropExponent;
  long double v;
  if (mantissa == 0) {
    v = 0;
  } else if (!inexact && total >= -27 && total <= 27) {
    v = total >= 0 ? (long double)mantissa * Pow10[total] : (long double)mantissa / Pow10[-total];
  } else {
    // Long or far-out texts: the C library rounds them exactly. The syntax is already checked;
    // only the decimal separator differs from the C locale's.
    std::string c(text, size_t(End - text));
    for (char& ch : c)
      if (ch == DecimalSeparator) ch = '.';
    // The copied text still has its sign; fabs removes it because the sign is applied once, below,
    // for all branches.
    v = std::fabs(strtold_l(c.c_str(), nullptr, CLocale()));
    if (std::isinf(v)) return false; // beyond the range of Extended
  }
  Value = negative ? -v : v;
  return true;
}

[[noreturn]] void InvalidFloat(const AnsiString& S) {
  throw EConvertError("'" + S + "' is not a valid floating point value");
}

// ---------------------------------------------------------------------------------------------
// Format

[[noreturn]] void FormatError(const AnsiString& Fmt) {
  throw EConvertError("Format '" + Fmt + "' invalid or incompatible with argument");
}

[[noreturn]] void NoArgument(const AnsiString& Fmt) {
  throw EConvertError("No argument for format '" + Fmt + "'");
}

// Is64 reports the width the argument was passed with, which %u and %x need because V is
// sign-extended for 32-bit values. V and Is64 are not set when the result is false.
bool IntegerArg(const TVarRec& A, int64_t& V, bool& Is64) {
  if (A.VType == TVarRec::vtInteger) {
    V = A.VInteger;
    Is64 = false;
    return true;
  }
  if (A.VType == TVarRec::vtInt64) {
    V = A.VInt64;
    Is64 = true;
    return true;
  }
  return false;
}

// Precision matters only for floating values, as Currency is taken exactly. Integers are refused,
// so an integer passed to %f ends in FormatError.
bool FloatArg(const TVarRec& A, TDecimal& D, int Precision) {
  if (A.VType == TVarRec::vtExtended) {
    D = DecimalOf(A.VExtended, Precision);
    return true;
  }
  if (A.VType == TVarRec::vtCurrency) {
    D = DecimalOfCurrency(A.VCurrency);
    return true;
  }
  return false;
}

// Text longer than Width is kept whole, and a Width of -1, meaning none given, adds nothing.
void Pad(AnsiString& Out, const AnsiString& Text, int Width, bool Left) {
  const int pad = Width - int(Text.size());
  if (pad > 0 && !Left) Out.append(size_t(pad), ' ');
  Out += Text;
  if (pad > 0 && Left) Out.append(size_t(pad), ' ');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public: floating point to text

AnsiString FloatToStr(Extended Value, const TFormatSettings& S) {
  return DecimalToText(DecimalOf(Value, 15), ffGeneral, 15, 0, S);
}
AnsiString FloatToStr(Extended Value) { return FloatToStr(Value, FormatSettings); }

AnsiString FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits,
                       const TFormatSettings& S) {
  // DecimalOf indexes its tables with the precision, so it must be limited before the call; the
  // limits in DecimalToText come too late for that.
  int p = Precision < 2 ? 2 : (Precision > MaxPrecision ? MaxPrecision : Precision);
  return DecimalToText(DecimalOf(Value, p), Format, p, Digits, S);
}
AnsiString FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

AnsiString FormatFloat(const AnsiString& Format, Extended Value, const TFormatSettings& S) {
  if (Format.empty()) return FloatToStr(Value, S);
  return PictureText(Format, DecimalOf(Value, 15), S);
}
AnsiString FormatFloat(const AnsiString& Format, Extended Value) {
  return FormatFloat(Format, Value, FormatSettings);
}

AnsiString FormatCurr(const AnsiString& Format, Currency Value, const TFormatSettings& S) {
  if (Format.empty()) return CurrToStr(Value, S);
  return PictureText(Format, DecimalOfCurrency(Value.Value), S);
}
AnsiString FormatCurr(const AnsiString& Format, Currency Value) {
  return FormatCurr(Format, Value, FormatSettings);
}

AnsiString CurrToStr(Currency Value, const TFormatSettings& S) {
  // Nineteen digits cover the largest Currency, 922337203685477.5807, so no digit is rounded away.
  return DecimalToText(DecimalOfCurrency(Value.Value), ffGeneral, 19, 0, S);
}
AnsiString CurrToStr(Currency Value) { return CurrToStr(Value, FormatSettings); }

AnsiString CurrToStrF(Currency Value, TFloatFormat Format, int Digits, const TFormatSettings& S) {
  return DecimalToText(DecimalOfCurrency(Value.Value), Format, 19, Digits, S);
}
AnsiString CurrToStrF(Currency Value, TFloatFormat Format, int Digits) {
  return CurrToStrF(Value, Format, Digits, FormatSettings);
}

// ---------------------------------------------------------------------------------------------
// Public: text to floating point

bool TextToFloat(const char* Buffer, Extended& Value, const TFormatSettings& S) {
  if (!Buffer) return false;
  return ParseFloat(Buffer, Buffer + std::strlen(Buffer), S.DecimalSeparator, Value);
}
bool TextToFloat(const char* Buffer, Extended& Value) {
  return TextToFloat(Buffer, Value, FormatSettings);
}

bool TryStrToFloat(const AnsiString& Text, Extended& Value, const TFormatSettings& S) {
  return ParseFloat(Text.data(), Text.data() + Text.size(), S.DecimalSeparator, Value);
}
bool TryStrToFloat(const AnsiString& Text, Extended& Value) {
  return TryStrToFloat(Text, Value, FormatSettings);
}
bool TryStrToFloat(const AnsiString& Text, double& Value, const TFormatSettings& S) {
  Extended v;
  // A text may be valid as Extended and still exceed double. It is refused, and Value stays
  // unchanged.
  if (!TryStrToFloat(Text, v, S) || std::fabs(v) > std::numeric_limits<double>::max()) return false;
  Value = double(v);
  return true;
}
bool TryStrToFloat(const AnsiString& Text, double& Value) {
  return TryStrToFloat(Text, Value, FormatSettings);
}

Extended StrToFloat(const AnsiString& Text, const TFormatSettings& S) {
  Extended v;
  if (!TryStrToFloat(Text, v, S)) InvalidFloat(Text);
  return v;
}
Extended StrToFloat(const AnsiString& Text) { return StrToFloat(Text, FormatSettings); }

Extended StrToFloatDef(const AnsiString& Text, Extended Default, const TFormatSettings& S) {
  Extended v;
  return TryStrToFloat(Text, v, S) ? v : Default;
}
Extended StrToFloatDef(const AnsiString& Text, Extended Default) {
  return StrToFloatDef(Text, Default, FormatSettings);
}

static bool TryStrToCurrImpl(const AnsiString& Text, Currency& Value, const TFormatSettings& S) {
  Extended v;
  if (!TryStrToFloat(Text, v, S)) return false;
  // Scales to ten-thousandths and rounds to a whole number in the current floating-point mode:
  // "1.23456" gives 12345.6, then 12346, which is 1.2346.
  const Extended scaled = std::nearbyintl(v * 10000.0L);
  // The upper bound is exclusive because 2^63 does not fit int64_t, while -2^63 does. The test
  // must come before the cast, whose result is undefined out of range.
  if (!(scaled < 9223372036854775808.0L && scaled >= -9223372036854775808.0L)) return false;
  Value = Currency::FromRaw(int64_t(scaled));
  return true;
}

bool TryStrToCurr(const AnsiString& Text, Currency& Value) {
  return TryStrToCurrImpl(Text, Value, FormatSettings);
}
Currency StrToCurr(const AnsiString& Text, const TFormatSettings& S) {
  Currency c;
  if (!TryStrToCurrImpl(Text, c, S)) InvalidFloat(Text);
  return c;
}
Currency StrToCurr(const AnsiString& Text) { return StrToCurr(Text, FormatSettings); }
Currency StrToCurrDef(const AnsiString& Text, Currency Default) {
  Currency c;
  return TryStrToCurrImpl(Text, c, FormatSettings) ? c : Default;
}

// ---------------------------------------------------------------------------------------------
// Public: Format

AnsiString Format(const AnsiString& Fmt, const TVarRec* Args, int Count, const TFormatSettings& S) {
  AnsiString out;
  out.reserve(Fmt.size() + 16);
  // An explicit index moves this counter, and later specifiers go on from there: "%1:s %s" shows
  // arguments 1 and 2.
  int next = 0; // next argument index
  const size_t n = Fmt.size();
  size_t i = 0;
  while (i < n) {
    const size_t pct = Fmt.find('%', i);
    if (pct == AnsiString::npos) {
      out.append(Fmt, i, AnsiString::npos);
      break;
    }
    out.append(Fmt, i, pct - i);
    i = pct + 1;
    if (i < n && Fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // "%" [index ":"] ["-"] [width] ["." prec] type
    auto readNumber = [&](int& V) -> bool { // digits or '*'; false when neither
      if (i < n && Fmt[i] == '*') {
        ++i;
        if (next >= Count) NoArgument(Fmt);
        if (Args[next].VType != TVarRec::vtInteger) FormatError(Fmt);
        // A '*' uses up an argument ahead of the value, so "%*.*f" takes width, precision and
        // number in that order.
        V = Args[next++].VInteger;
        if (V > 1000000 || V < -1000000) FormatError(Fmt); // no text is that wide
        return true;
      }
      if (i >= n || Fmt[i] < '0' || Fmt[i] > '9') return false;
      long v = 0;
      while (i < n && Fmt[i] >= '0' && Fmt[i] <= '9') {
        v = v * 10 + (Fmt[i++] - '0');
        // Checked after each digit, so v cannot overflow however long the digit run is.
        if (v > 1000000) FormatError(Fmt); // no text is that wide
      }
      V = int(v);
      return true;
    };
    int num = 0;
    bool left = false;
    int width = -1, prec = -1;
    // The first number may be an index or a width, and only a following ':' tells which. "%5d"
    // sets the width; "%1:-8s" selects argument 1, then reads the '-' and the width 8.
    if (readNumber(num)) {
      if (i < n && Fmt[i] == ':') {
        ++i;
        if (num < 0) FormatError(Fmt);
        next = num;
        if (i < n && Fmt[i] == '-') {
          left = true;
          ++i;
        }
        if (readNumber(num)) width = num;
      } else {
        width = num;
      }
    } else {
      if (i < n && Fmt[i] == '-') {
        left = true;
        ++i;
      }
      if (readNumber(num)) width = num;
    }
    // -1 also means that no width was given, so a '*' argument of -1 is recognised by the
    // character just read. "%*d" with -5 and 42 gives 42 followed by three spaces.
    if (width < -1 || (width == -1 && i > 0 && Fmt[i - 1] == '*')) {
      left = true; // a negative '*' width means left-justified
      width = -width;
    }
    if (i < n && Fmt[i] == '.') {
      ++i;
      if (!readNumber(prec)) FormatError(Fmt);
      // A negative precision passed through '*' counts as not given.
      if (prec < 0) prec = -1;
    }
    if (i >= n) FormatError(Fmt);
    // Setting this bit folds upper-case letters to lower case, so %D and %d are the same.
    const char type = char(Fmt[i++] | 0x20);
    if (next >= Count) NoArgument(Fmt);
    const TVarRec& a = Args[next++];
    AnsiString text;
    int64_t iv;
    bool is64;
    switch (type) {
    case 'd':
    case 'u': {
      if (!IntegerArg(a, iv, is64)) FormatError(Fmt);
      bool neg = false;
      uint64_t mag;
      // A 32-bit argument is cut back to its own width before widening: -1 shows as 4294967295,
      // not as a 20-digit number.
      if (type == 'u') mag = is64 ? uint64_t(iv) : uint64_t(uint32_t(int32_t(iv)));
      else {
        neg = iv < 0;
        mag = neg ? 0ull - uint64_t(iv) : uint64_t(iv);
      }
      AnsiString digits = std::to_string(mag);
      // For integers the precision is the minimum number of digits, not counting the sign: "%.5d"
      // with -42 gives "-00042".
      if (prec > int(digits.size())) digits.insert(0, size_t(prec) - digits.size(), '0');
      text = neg ? "-" + digits : digits;
      break;
    }
    case 'x': {
      if (!IntegerArg(a, iv, is64)) FormatError(Fmt);
      text = is64 ? IntToHex(Int64(iv), prec < 0 ? 0 : prec)
                  : IntToHex(Integer(iv), prec < 0 ? 0 : prec);
      break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      TDecimal d;
      // For e and g the precision counts significant digits. For f, n and m it counts decimals, so
      // those start from 15 significant digits and use prec further down.
      const int p = (type == 'e' || type == 'g') ? (prec < 0 ? 15 : prec) : 15;
      if (!FloatArg(a, d, p < 2 ? 2 : (p > MaxPrecision ? MaxPrecision : p))) FormatError(Fmt);
      switch (type) {
      case 'e': text = DecimalToText(d, ffExponent, p, 3, S); break;
      case 'g': text = DecimalToText(d, ffGeneral, p, 0, S); break;
      case 'f': text = DecimalToText(d, ffFixed, MaxPrecision, prec < 0 ? 2 : prec, S); break;
      case 'n': text = DecimalToText(d, ffNumber, MaxPrecision, prec < 0 ? 2 : prec, S); break;
      default:
        text = DecimalToText(d, ffCurrency, MaxPrecision, prec < 0 ? S.CurrencyDecimals : prec, S);
      }
      break;
    }
    case 's': {
      switch (a.VType) {
      case TVarRec::vtString: text = *a.VString; break;
      // A null character pointer prints as empty text.
      case TVarRec::vtPChar: text = a.VPChar ? a.VPChar : ""; break;
      case TVarRec::vtChar: text = AnsiString(1, a.VChar); break;
      case TVarRec::vtWideString: {
        for (char16_t u : *a.VWideString) {
          // Converts one UTF-16 unit at a time to code page 1254; a unit without a counterpart
          // becomes '?'.
          int b = cp1254::FromUnicode(u);
          text += b < 0 ? '?' : char(b);
        }
        break;
      }
      default: FormatError(Fmt);
      }
      // For strings the precision is a maximum length: "%.3s" with "abcdef" gives "abc". The cut
      // comes before the padding.
      if (prec >= 0 && prec < int(text.size())) text.resize(size_t(prec));
      break;
    }
    case 'p': {
      if (a.VType != TVarRec::vtPointer) FormatError(Fmt);
      // Two hex digits per byte give pointers a fixed width, 16 digits on a 64-bit platform.
      text = IntToHex(Int64(reinterpret_cast<uintptr_t>(a.VPointer)), 2 * int(sizeof(void*)));
      break;
    }
    default: FormatError(Fmt);
    }
    Pad(out, text, width, left);
  }
  return out;
}

AnsiString Format(const AnsiString& Fmt, std::initializer_list<TVarRec> Args,
                  const TFormatSettings& S) {
  return Format(Fmt, Args.begin(), int(Args.size()), S);
}

AnsiString Format(const AnsiString& Fmt, std::initializer_list<TVarRec> Args) {
  return Format(Fmt, Args.begin(), int(Args.size()), FormatSettings);
}
