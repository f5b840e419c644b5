/*
 * These tests pin down the conversions between numbers and text: floating point and currency
 * values printed by format kind or picture, the same kinds of text read back, and the Format
 * function with its specifiers. Where separators or the currency symbol matter, a test first
 * builds a LocaleScope or fills a TFormatSettings, because the expected texts depend on it. Tables
 * of computed and expected strings go through CheckAll, while parsing tests loop over their own
 * tables. Two randomized tests use the C library as the reference for digits and values.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// One table row. Got is computed while the table is being built, so the LocaleScope must exist
// before the CheckAll call, and an exception from one conversion ends the test before a single row
// is compared.
struct FloatCase {
  const char* Name;
  AnsiString Got, Want;
};

// Compares with EXPECT, so one wrong row does not hide the rows after it, and the trace adds the
// row's name to the failure. Both sides are turned into UTF-8 so that Turkish letters stay
// readable in the output.
void CheckAll(std::initializer_list<FloatCase> Cases) {
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Cp1254ToUtf8(c.Got), Cp1254ToUtf8(c.Want));
  }
}

} // namespace

// The value is cut to 15 significant digits and trailing zeros are dropped: 0.1 + 0.2 is
// 0.30000000000000004 as a double and prints as 0,3. Fixed notation holds from 1E-4 up to just
// below 1E15; outside that range the exponent form takes over, with no plus sign and no padding.
TEST(FloatToStr, FifteenDigitsAndTheSwitchToExponentForm) {
  LocaleScope tr(LANG_TURKISH_TR);
  CheckAll({
      {"zero", FloatToStr(0.0), "0"},
      {"negative zero", FloatToStr(-0.0), "0"},
      {"fraction", FloatToStr(1.5), "1,5"},
      {"negative", FloatToStr(-0.1), "-0,1"},
      {"third", FloatToStr(1.0 / 3), "0,333333333333333"},
      {"binary noise hidden", FloatToStr(0.1 + 0.2), "0,3"},
      {"fifteen integer digits", FloatToStr(999999999999999.0), "999999999999999"},
      {"1E15 switches", FloatToStr(1e15), "1E15"},
      {"large", FloatToStr(123456789012345678.0), "1,23456789012346E17"},
      {"1E-4 stays fixed", FloatToStr(0.0001), "0,0001"},
      {"1.5E-4 stays fixed", FloatToStr(0.00015), "0,00015"},
      {"below 1E-4 switches", FloatToStr(0.00009), "9E-5"},
      {"small", FloatToStr(-1.5e-7), "-1,5E-7"},
      {"huge", FloatToStr(1e300), "1E300"},
      {"rounds up a carry", FloatToStr(9.9999999999999999), "10"},
      {"nan", FloatToStr(NAN), "NAN"},
      {"inf", FloatToStr(-INFINITY), "-INF"},
  });
  // The Turkish scope is still alive here, so the newer scope has to win for the rows below. C++
  // destroys the two in reverse order, the English one first.
  LocaleScope en(LANG_ENGLISH_US);
  CheckAll({{"english separator", FloatToStr(-1.25), "-1.25"},
            {"english exponent", FloatToStr(2.5e20), "2.5E20"}});
}

// The first number counts significant digits. The second one depends on the kind: decimals for
// fixed, number and currency, but the minimum count of exponent digits for general and exponent.
// So 1234567 with 4 and 2 gives 1,235E06, and ffExponent differs by writing the plus sign.
TEST(FloatToStrF, EveryFormat) {
  LocaleScope tr(LANG_TURKISH_TR);
  // Fixed output rounds the decimal digits, not the binary value: 2.675 is stored slightly below
  // the tie but still gives 2,68. When the integer part needs more digits than the precision, as
  // 1e20 does with 15, the exponent form is used instead. The last two rows differ because 0.1L is
  // closer to one tenth than the double 0.1, which shows its error at 18 digits.
  CheckAll({
      {"general", FloatToStrF(1234.5678, ffGeneral, 6, 0), "1234,57"},
      {"general exponent", FloatToStrF(1234567.0, ffGeneral, 4, 2), "1,235E06"},
      {"exponent", FloatToStrF(1234.5, ffExponent, 4, 2), "1,235E+03"},
      {"exponent negative", FloatToStrF(-0.00012345, ffExponent, 3, 0), "-1,23E-4"},
      {"fixed", FloatToStrF(2.675, ffFixed, 15, 2), "2,68"},
      {"fixed pads", FloatToStrF(2.5, ffFixed, 15, 3), "2,500"},
      {"fixed no decimals", FloatToStrF(2.5, ffFixed, 15, 0), "3"},
      {"fixed too many digits", FloatToStrF(1e20, ffFixed, 15, 2), "1E20"},
      {"fixed tiny negative shows zero", FloatToStrF(-0.001, ffFixed, 15, 2), "0,00"},
      {"number", FloatToStrF(-1234567.891, ffNumber, 15, 2), "-1.234.567,89"},
      {"number small", FloatToStrF(999.0, ffNumber, 15, 0), "999"},
      {"currency", FloatToStrF(1234.5, ffCurrency, 15, 2), "1.234,50 TL"},
      {"currency negative", FloatToStrF(-1234.5, ffCurrency, 15, 2), "-1.234,50 TL"},
      {"eighteen digits", FloatToStrF(0.1L, ffGeneral, 18, 0), "0,1"},
      {"eighteen digits of a double", FloatToStrF(0.1, ffGeneral, 18, 0), "0,100000000000000006"},
  });
  // The locale decides the whole layout of an amount, not just the symbol: Turkish puts TL after
  // the number and keeps a minus, English puts $ in front and wraps a negative amount in
  // parentheses.
  LocaleScope en(LANG_ENGLISH_US);
  CheckAll({{"english currency", FloatToStrF(1234.5, ffCurrency, 15, 2), "$1,234.50"},
            {"english negative currency", FloatToStrF(-1234.5, ffCurrency, 15, 2), "($1,234.50)"}});
}

// Expected values: python3 decimal, Decimal(format(v, '.15g')).quantize(..., ROUND_HALF_UP),
// computed once; the picture formatter rounds the 15-digit decimal half away from zero.
TEST(FormatFloat, PicturesInTurkish) {
  // In a picture '.' and ',' have fixed roles, decimal point and grouping, whatever the locale;
  // the output then uses the locale's characters, so "#,##0.00" gives 1.234.567,89. A 0 forces a
  // digit and a # leaves out a missing one, but integer digits beyond the places are still
  // printed: "0" shows 123456 in full.
  LocaleScope tr(LANG_TURKISH_TR);
  // Semicolons split a picture into positive, negative and zero sections, except inside quotes. A
  // negative section supplies its own sign, so -3.5 gives (3,50) without a minus, while an empty
  // one falls back to the first section with a minus added. E+ writes the sign of a positive
  // exponent and E- leaves it out: 1500 becomes 1,5E3.
  CheckAll({
      {"two decimals", FormatFloat("0.00", 2.675), "2,68"},
      {"tie on the decimal 0.35", FormatFloat("0.0", 0.35), "0,4"},
      {"exact binary tie 0.25", FormatFloat("0.0", 0.25), "0,3"},
      {"exact binary tie 0.125", FormatFloat("0.00", 0.125), "0,13"},
      {"1.005", FormatFloat("0.00", 1.005), "1,01"},
      {"half up 2.5", FormatFloat("0", 2.5), "3"},
      {"half away -2.5", FormatFloat("0", -2.5), "-3"},
      {"0.5", FormatFloat("0", 0.5), "1"},
      {"grouping", FormatFloat("#,##0.00", 1234567.891), "1.234.567,89"},
      {"grouping small", FormatFloat("#,##0", 12), "12"},
      {"grouping negative", FormatFloat("#,##0", -1234567), "-1.234.567"},
      {"optional decimals", FormatFloat("0.##", 1.5), "1,5"},
      {"optional decimals none", FormatFloat("0.##", 2), "2"},
      {"min decimals", FormatFloat("0.0#", 2), "2,0"},
      {"leading zeros", FormatFloat("000", 7), "007"},
      {"leading zeros negative", FormatFloat("000.0", -1.0), "-001,0"},
      {"energy readout", FormatFloat("00000.000", 12.3456), "00012,346"},
      {"readout past its places", FormatFloat("000.0", 1000.0), "1000,0"},
      {"hash only zero", FormatFloat("#", 0), ""},
      {"hash only", FormatFloat("#.##", 0.5), ",5"},
      {"more digits than places", FormatFloat("0", 123456), "123456"},
      {"quoted unit", FormatFloat("0.0 'kWh'", 12.34), "12,3 kWh"},
      {"double quoted", FormatFloat("\"%\"0", 5), "%5"},
      {"quoted placeholder chars", FormatFloat("0 '#0.,'", 5), "5 #0.,"},
      {"backslash literal", FormatFloat("\\#0", 5), "#5"},
      {"exponent", FormatFloat("0.00E+00", 12345), "1,23E+04"},
      {"exponent minus form", FormatFloat("0.###E-0", 0.000123), "1,23E-4"},
      {"exponent minus form positive", FormatFloat("0.0E-0", 1500), "1,5E3"},
      {"exponent lower", FormatFloat("0.0e+0", 0.5), "5,0e-1"},
      {"exponent of zero", FormatFloat("0.0E+00", 0), "0,0E+00"},
      {"empty picture is general", FormatFloat("", 1.5), "1,5"},
      {"three sections positive", FormatFloat("0.00;(0.00);'sıfır'"_a, 3.5), "3,50"},
      {"three sections negative", FormatFloat("0.00;(0.00);'sıfır'"_a, -3.5), "(3,50)"},
      {"three sections zero", FormatFloat("0.00;(0.00);'sıfır'"_a, 0), "sıfır"_a},
      {"empty negative section uses the first", FormatFloat("0.0;;'-'", -2), "-2,0"},
      {"currency display positive", FormatFloat(",0.00 TL;-,0.00 TL", 1234.5), "1.234,50 TL"},
      {"currency display negative", FormatFloat(",0.00 TL;-,0.00 TL", -1234.5), "-1.234,50 TL"},
      {"currency display zero", FormatFloat(",0.00 TL;-,0.00 TL", 0), "0,00 TL"},
      {"quoted separators in a symbol", FormatFloat(",0.00 'K.D.V';-,0.00", 5), "5,00 K.D.V"},
      {"semicolon quoted", FormatFloat("0' ; '", 5), "5 ; "},
  });
}

// The sign of a value that rounds to zero: never "-0". With a zero section, that section.
TEST(FormatFloat, NegativeValueRoundingToZeroLosesItsSign) {
  // The section has to be settled after rounding, not from the sign of the input. With
  // "0.00;(0.00)", -0.004 rounds to zero and prints 0,00 rather than (0,00); likewise 0.01 at one
  // decimal lands in the zero section although it is positive.
  LocaleScope tr(LANG_TURKISH_TR);
  CheckAll({
      {"one section", FormatFloat("0", -0.4), "0"},
      {"decimals", FormatFloat("0.00", -0.004), "0,00"},
      {"two sections", FormatFloat("0.00;(0.00)", -0.004), "0,00"},
      {"zero section", FormatFloat("0.00;(0.00);'yok'", -0.004), "yok"},
      {"positive tiny to zero section", FormatFloat("0.0;-0.0;'yok'", 0.01), "yok"},
      {"negative zero", FormatFloat("0.0", -0.0), "0,0"},
  });
}

TEST(FormatFloat, EnglishSeparators) {
  LocaleScope en(LANG_ENGLISH_US);
  CheckAll({{"grouping", FormatFloat("#,##0.00", 1234567.891), "1,234,567.89"},
            {"decimal", FormatFloat("0.000", -0.0005), "-0.001"}});
  // A copy, so changing the separators here leaves the current settings alone. The explicit
  // argument must override the English scope: 12345.67 gives 12_345|7.
  TFormatSettings custom = FormatSettings;
  custom.DecimalSeparator = '|';
  custom.ThousandSeparator = '_';
  EXPECT_EQ(FormatFloat("#,##0.0", 12345.67, custom), "12_345|7");
}

// The raw value counts ten-thousandths, so 15000 is 1,5 and -1 is -0,0001, the smallest step.
TEST(Currency, TextsAreExact) {
  LocaleScope tr(LANG_TURKISH_TR);
  // This needs 19 significant digits. A double carries about 16, so a conversion that went through
  // double would lose the last ones.
  const Currency big = Currency::FromRaw(INT64_MAX);
  CheckAll({
      {"plain", CurrToStr(Currency::FromRaw(15000)), "1,5"},
      {"four decimals", CurrToStr(Currency::FromRaw(-1)), "-0,0001"},
      {"integer", CurrToStr(Currency::FromRaw(20000)), "2"},
      {"largest keeps every digit", CurrToStr(big), "922337203685477,5807"},
      {"currency format", CurrToStrF(Currency::FromRaw(-12345000), ffCurrency, 2), "-1.234,50 TL"},
      {"fixed rounds half away", CurrToStrF(Currency::FromRaw(125), ffFixed, 2), "0,01"},
      {"picture", FormatCurr("#,##0.00", Currency::FromRaw(12345678)), "1.234,57"},
  });
  // Five decimals are rounded to the four that a Currency holds: 1,23456 becomes 1,2346, raw
  // 12346.
  EXPECT_EQ(StrToCurr("1,23456").Value, 12346);
  EXPECT_EQ(StrToCurr(" -0,5 ").Value, -5000);
  // With Turkish settings the dot is not the decimal separator, and it is refused rather than
  // skipped as grouping. The next text is refused for its size: 1e30 does not fit a 64-bit count
  // of ten-thousandths.
  EXPECT_THROW(StrToCurr("1.5"), EConvertError);
  EXPECT_THROW(StrToCurr("1e30"), EConvertError);
  EXPECT_EQ(StrToCurrDef("x", Currency::FromRaw(7)).Value, 7);
}

TEST(StrToFloat, AcceptedTexts) {
  struct Case {
    const char* Text;
    long double Want;
  };
  LocaleScope tr(LANG_TURKISH_TR);
  // Digits may be missing on one side of the separator, and blanks, tabs and line ends around the
  // number are ignored. 1E4000 and 1e-4000 lie outside the range of double, so these rows need an
  // Extended with a wider exponent.
  const Case cases[] = {
      {"1,5", 1.5L},        {"  1,5  ", 1.5L}, {"-2", -2.0L},         {"+2,25", 2.25L},
      {",5", 0.5L},         {"5,", 5.0L},      {"1e3", 1000.0L},      {"1,5E-3", 0.0015L},
      {"-1,5e+2", -150.0L}, {"0", 0.0L},       {"\t7\r\n", 7.0L},     {"1E4000", 1e4000L},
      {"0,1", 0.1L},        {"00012", 12.0L},  {"1e-4000", 1e-4000L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Exact equality is intended: the parser must round to the same long double as the compiler
    // does for the literal. Going through double would already fail on 0,1.
    EXPECT_EQ(StrToFloat(c.Text), c.Want);
  }
  EXPECT_EQ(StrToFloat("1.5", TFormatSettings{}), 1.5L); // default record: '.'
}

TEST(StrToFloat, RejectedTextsRaiseClearErrors) {
  LocaleScope tr(LANG_TURKISH_TR);
  // Grouping dots are refused on input although formatting writes them. So are hexadecimal, inf
  // and nan, which the C library's strtold would accept, an exponent without digits, a value
  // beyond Extended and a digit outside ASCII.
  const char* bad[] = {"",    "  ",  "1.5",    "1.000,5", "1,5,6",  ",",   "-",
                       "e5",  "1e",  "1e+",    "1 5",     "1,5x",   "$10", "0x10",
                       "inf", "nan", "1E5000", "--1",     "1,5 e3", "١"};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    // A marker value: a failed try must leave the caller's variable as it was.
    Extended v = 42;
    EXPECT_FALSE(TryStrToFloat(s, v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(StrToFloatDef(s, -1), -1);
    try {
      StrToFloat(s);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      // The message quotes the input exactly as passed, blanks included.
      EXPECT_EQ(e.Message(), "'" + AnsiString(s) + "' is not a valid floating point value");
    }
  }
  // The double overload needs a range check of its own. 1e400 is a valid Extended, and storing it
  // in a double would give infinity instead of a failure.
  double d = 3;
  EXPECT_FALSE(TryStrToFloat("1e400", d)); // beyond double
  EXPECT_EQ(d, 3);
}

// Any double printed with 17 digits reads back as the same double, and long texts (more than 19
// digits, large exponents) read as the C library reads them.
TEST(StrToFloat, AgreesWithTheCLibrary) {
  LocaleScope en(LANG_ENGLISH_US);
  // A fixed seed makes a failure repeatable.
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns spread over the whole exponent range, including subnormals and huge
    // values, which evenly spread numbers would hardly reach. Patterns that form NaN or infinity
    // are skipped, since the parser refuses those words.
    uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    char buf[64];
    // snprintf takes its decimal point from the C locale, which must be '.' here to match the
    // English settings the parser uses. Seventeen significant digits are enough to identify a
    // double.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    double got = 0;
    ASSERT_TRUE(TryStrToFloat(buf, got)) << buf;
    ASSERT_EQ(got, x) << buf;
  }
  const char* longTexts[] = {"0.1000000000000000055511151231257827021181583404541015625",
                             "123456789012345678901234567890", "9.999999999999999999999e-300",
                             "4.9406564584124654e-324", "1.7976931348623157e308"};
  for (const char* t : longTexts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(StrToFloat(t), std::strtold(t, nullptr));
  }
}

TEST(Format, Specifiers) {
  LocaleScope tr(LANG_TURKISH_TR);
  const AnsiString s = "abc";
  int n = 42;
  // A star takes its value from the argument list ahead of the number to print, and a negative
  // width aligns left. After an explicit index, counting goes on from there: "%1:s %0:s %s" prints
  // arguments 1, 0 and 1 again. Unlike in C, the precision of %e counts all significant digits, so
  // %.3e gives 1,23E-004, and %x writes capitals.
  CheckAll({
      {"plain", Format("no args", {}), "no args"},
      {"percent", Format("100%%", {}), "100%"},
      {"d", Format("%d: %s", {n, s}), "42: abc"},
      {"d width", Format("[%5d]", {n}), "[   42]"},
      {"d left", Format("[%-5d]", {n}), "[42   ]"},
      {"d precision", Format("%.4d", {-7}), "-0007"},
      {"d int64", Format("%d", {INT64_MIN}), "-9223372036854775808"},
      {"u", Format("%u", {-1}), "4294967295"},
      {"x", Format("%x", {255}), "FF"},
      {"x precision", Format("%.4x", {255}), "00FF"},
      {"x negative", Format("%x", {-1}), "FFFFFFFF"},
      {"s precision", Format("%.2s", {s}), "ab"},
      {"s width", Format("%5s|%-5s|", {s, "de"}), "  abc|de   |"},
      {"char", Format("%s%s", {'x', "y"}), "xy"},
      {"index", Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
      {"star width", Format("[%*d]", {4, 7}), "[   7]"},
      {"star negative width", Format("[%*d]", {-4, 7}), "[7   ]"},
      {"star precision", Format("%.*f", {1, 2.25}), "2,3"},
      {"f default", Format("%f", {1.005}), "1,01"},
      {"f zero decimals", Format("%.0f", {2.5}), "3"},
      {"f currency arg", Format("%f", {Currency::FromRaw(12345)}), "1,23"},
      {"n", Format("%n", {1234567.5}), "1.234.567,50"},
      {"m", Format("%m", {1234.5}), "1.234,50 TL"},
      {"e", Format("%e", {1234.5}), "1,23450000000000E+003"},
      {"e precision", Format("%.3e", {-0.000123456}), "-1,23E-004"},
      {"g", Format("%g", {0.5}), "0,5"},
      {"g exponent", Format("%g", {1e20}), "1E20"},
      {"turkish text", Format("%s: %d", {"Sayaç"_a, 3}), "Sayaç: 3"_a},
      {"unsigned arg", Format("%d", {4000000000u}), "4000000000"},
  });
  LocaleScope en(LANG_ENGLISH_US);
  CheckAll({{"english m", Format("%m", {-1234.5}), "($1,234.50)"},
            {"english f", Format("%.3f", {2.0}), "2.000"}});
  // Explicit settings win over the English scope. 1.25 is an exact tie at one decimal and rounds
  // away from zero to 1;3.
  TFormatSettings custom = FormatSettings;
  custom.DecimalSeparator = ';';
  EXPECT_EQ(Format("%.1f", {1.25}, custom), "1;3");
}

TEST(Format, BadFormatsAndArgumentsRaise) {
  struct Case {
    const char* Fmt;
    std::vector<TVarRec> Args;
  };
  // Declared before the table, so it outlives the argument records built from it.
  const AnsiString s = "x";
  // Arguments are not converted to suit the specifier: %f refuses an integer and %d a string. The
  // other rows run out of arguments, break off or use an unknown specifier, give a dot without
  // digits, or ask for an enormous width, which must raise instead of producing that much padding.
  const Case cases[] = {
      {"%d", {s}},       {"%s", {1}},   {"%f", {1}}, {"%x", {1.5}},       {"%d", {}},
      {"%d %d", {1}},    {"%", {1}},    {"%5", {1}}, {"%z", {1}},         {"%.f", {1.0}},
      {"%*d", {"a", 1}}, {"%2:d", {1}}, {"%p", {1}}, {"%99999999d", {1}}, {"%*d", {2000000000, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fmt);
    // The arguments sit in a vector, so this calls the pointer-and-count form; the row with no
    // arguments passes a count of 0.
    EXPECT_THROW(Format(c.Fmt, c.Args.data(), int(c.Args.size()), FormatSettings), EConvertError);
  }
  // The table's first row already proves that this call throws; here it is the message that
  // matters.
  try {
    Format("%d", {s});
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
  }
}

// The digits of every output form come from one decimal conversion; with random values (no
// exact ties) its 15 and 17 significant digits must equal the C library's correctly rounded ones.
TEST(FloatToStrF, DigitsAgreeWithTheCLibrary) {
  // No LocaleScope here: the settings are passed explicitly, with '.' so that the text can be
  // compared with snprintf's output.
  TFormatSettings dot;
  dot.DecimalSeparator = '.';
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    // Multiplying by pow may round, but that does no harm: both sides print the same finished x.
    // The sign alternates with i.
    const double x = mantissa(rng) * std::pow(10.0, exponent(rng)) * (i % 2 ? -1 : 1);
    for (int precision : {15, 17}) {
      // An exact tie (the value's full expansion ends in 5 right after the kept digits) rounds
      // away from zero here and to even in the C library: skip those.
      char full[96];
      std::snprintf(full, sizeof full, "%.60E", x);
      const std::string f = full;
      // Skips the kept part: the first digit, the point and precision - 1 more digits make
      // precision + 1 characters, plus one for a minus. For 15 digits of a negative value the tail
      // starts at index 17, the first dropped digit.
      const std::string tail =
          f.substr(size_t(precision + 1 + (x < 0)), f.find('E') - size_t(precision + 1 + (x < 0)));
      // A 5 followed by nothing but zeros is a tie; one other digit after it settles the rounding,
      // so both sides must agree.
      if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) continue;
      char want[64];
      // C counts the digits after the point, FloatToStrF all significant digits, hence precision -
      // 1.
      std::snprintf(want, sizeof want, "%.*E", precision - 1, x);
      const AnsiString got = FloatToStrF(x, ffExponent, precision, 2, dot);
      // Same mantissa text; exponents compared as numbers ("E+05" against "E+05"/"E+005").
      const std::string w = want;
      const size_t we = w.find('E'), ge = got.find('E');
      // Must come before the lines below: without an 'E', ge + 1 would not point at an exponent.
      ASSERT_NE(ge, AnsiString::npos) << got;
      ASSERT_EQ(got.substr(0, ge), w.substr(0, we)) << x;
      ASSERT_EQ(std::atoi(got.c_str() + ge + 1), std::atoi(w.c_str() + we + 1)) << x;
    }
  }
}
