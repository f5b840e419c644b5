/*
 * These tests cover the string, integer, rounding and file name helpers: Turkish case mapping and
 * sort order, replacing, trimming and quoting, integer parsing, arithmetic that detects overflow,
 * and splitting of paths. Most walk a table of inputs and expected results and use a trace to name
 * the failing row. The tests share no data and can run in any order. A LocaleScope appears just
 * where upper-casing follows the thread locale; the other Turkish rules are expected to hold
 * without one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/LocaleScope.h"

TEST(TurkishCasing, EveryLetterPairOfTheCodePageMapsBothWays) {
  struct Pair {
    AnsiString Lower, Upper;
  };
  const Pair pairs[] = {
      {"i", "İ"_a},   {"ı"_a, "I"},   {"ğ"_a, "Ğ"_a}, {"ş"_a, "Ş"_a}, {"ç"_a, "Ç"_a},
      {"ö"_a, "Ö"_a}, {"ü"_a, "Ü"_a}, {"â"_a, "Â"_a}, {"é"_a, "É"_a}, {"ñ"_a, "Ñ"_a},
      {"š"_a, "Š"_a}, {"œ"_a, "Œ"_a}, {"ÿ"_a, "Ÿ"_a}, {"a", "A"},     {"z", "Z"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(Cp1254ToUtf8(p.Lower));
    EXPECT_EQ(AnsiUpperCase(p.Lower), p.Upper);
    EXPECT_EQ(AnsiLowerCase(p.Upper), p.Lower);
  }
  // Characters without a case partner stay as they are.
  const AnsiString fixed = "ß×÷µ1-€"_a;
  EXPECT_EQ(AnsiUpperCase(fixed), fixed);
  EXPECT_EQ(AnsiLowerCase(fixed), fixed);
  EXPECT_EQ(AnsiUpperCase("Işıklı İğdır"_a), "IŞIKLI İĞDIR"_a);
  EXPECT_EQ(AnsiLowerCase("IŞIKLI İĞDIR"_a), "ışıklı iğdır"_a);
}

TEST(TurkishCasing, LocaleUpperCaseFollowsTheThreadLocale) {
  {
    LocaleScope tr(LANG_TURKISH_TR);
    EXPECT_EQ(LocaleUpperCase("friday ışık şçöüğ"_a), "FRİDAY IŞIK ŞÇÖÜĞ"_a);
    EXPECT_EQ(LocaleUpperChar('i'), "İ"_a[0]);
  }
  {
    LocaleScope en(LANG_ENGLISH_US);
    EXPECT_EQ(LocaleUpperCase("friday ışık şçöüğ"_a), "FRIDAY IŞIK ŞÇÖÜĞ"_a);
    EXPECT_EQ(LocaleUpperChar('i'), 'I');
    // Already a capital, so it stays, even though English does not produce it from i.
    EXPECT_EQ(LocaleUpperChar("İ"_a[0]), "İ"_a[0]);
  }
}

TEST(TurkishCasing, PlainCaseFunctionsTouchAsciiOnly) {
  // Only a to z and A to Z change, by the ASCII rule: i becomes I, while ı and ş are left alone.
  EXPECT_EQ(UpperCase("iı şa"_a), "Iı şA"_a);
  EXPECT_EQ(LowerCase("IİŞA"_a), "iİŞa"_a);
  EXPECT_TRUE(SameText("Abc", "aBC"));
  EXPECT_FALSE(SameText("ı"_a, "I"));
  EXPECT_TRUE(AnsiSameText("ı"_a, "I"));
  EXPECT_TRUE(AnsiSameText("İstanbul"_a, "istanbul"));
  EXPECT_FALSE(AnsiSameText("Istanbul", "istanbul")); // I is the capital of ı, not of i
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareStr("abc", "ABC"), 0); // bytes: 'a' > 'A'
  EXPECT_LT(CompareStr("ab", "abc"), 0);
}

TEST(TurkishCollation, SortsByTheTurkishAlphabet) {
  // The words probe the places where Turkish order departs from byte order: ç after c, ğ after g,
  // ı before i, ö after o, ş after s, ü after u, and digits ahead of letters.
  std::vector<AnsiString> words = {"zeytin", "üzüm"_a, "uçak"_a, "şeker"_a, "sabun",  "öğle"_a,
                                   "ocak",   "ılık"_a, "inek",   "ğ"_a,     "gece",   "dağ"_a,
                                   "çay"_a,  "cam",    "Çam"_a,  "10",      "2 adet", "İnce"_a};
  // std::sort needs a strict order, hence "< 0". It is also not stable, so two words that compare
  // equal would make the expected list unreliable; this list has none.
  std::sort(words.begin(), words.end(),
            [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
  const std::vector<AnsiString> want = {
      "10",     "2 adet", "cam",  "Çam"_a,  "çay"_a, "dağ"_a,   "gece",   "ğ"_a,    "ılık"_a,
      "İnce"_a, "inek",   "ocak", "öğle"_a, "sabun", "şeker"_a, "uçak"_a, "üzüm"_a, "zeytin"};
  // Converted to UTF-8 so that a mismatch prints readable words.
  std::vector<std::string> got8, want8;
  for (auto& w : words) got8.push_back(Cp1254ToUtf8(w));
  for (auto& w : want) want8.push_back(Cp1254ToUtf8(w));
  EXPECT_EQ(got8, want8);
}

TEST(TurkishCollation, CaseAndAccentBreakTiesOnly) {
  // AnsiCompareText ignores case altogether, whereas AnsiCompareStr uses it to separate texts
  // whose letters are the same. Results are compared with exactly -1, 0 and 1, not just by sign.
  EXPECT_EQ(AnsiCompareText("ÇAY"_a, "çay"_a), 0);
  EXPECT_EQ(AnsiCompareStr("a", "A"), -1); // lower case first
  EXPECT_EQ(AnsiCompareStr("A", "a"), 1);
  EXPECT_EQ(AnsiCompareStr("b", "B"), -1);
  EXPECT_EQ(AnsiCompareStr("Ab", "ab"), 1);
  EXPECT_EQ(AnsiCompareText("ab", "Ac"), -1);    // letters before case
  EXPECT_EQ(AnsiCompareText("kâr"_a, "kar"), 1); // accent after the plain letter
  // The accent counts only if the plain letters are equal: r before s decides here, although â
  // alone would sort after a.
  EXPECT_EQ(AnsiCompareText("kâr"_a, "kas"), -1);
  EXPECT_EQ(AnsiCompareText("", "a"), -1);
}

// StringReplace does not search the text it has just inserted, so "aa" with a replaced by aa gives
// four letters and stops. An empty pattern changes nothing. Ignoring case follows the Turkish
// pairs: searching for i finds İ but not I.
TEST(StringFunctions, ReplaceTrimQuote) {
  struct Case {
    const char* Name;
    AnsiString Got, Want;
  };
  // Trimming removes control characters as well as spaces, but not the byte A0. Dequoting stops at
  // the closing quote and drops what follows, and without a closing quote it keeps the text it
  // has. The digit count of IntToHex is a minimum: -1 asked for with 2 digits still fills all
  // eight, and the Int64 cast selects the 16-digit form.
  const Case cases[] = {
      {"first only", StringReplace("a-b-c", "-", "+", {}), "a+b-c"},
      {"all", StringReplace("a-b-c", "-", "+", {rfReplaceAll}), "a+b+c"},
      {"case sensitive miss", StringReplace("Abc", "a", "x", {rfReplaceAll}), "Abc"},
      {"ignore case", StringReplace("Abca", "a", "x", {rfReplaceAll, rfIgnoreCase}), "xbcx"},
      {"ignore case dotless",
       StringReplace("Işık ışık"_a, "ı"_a, "-", {rfReplaceAll, rfIgnoreCase}), "-ş-k -ş-k"_a},
      {"ignore case dotted i is not I",
       StringReplace("Iİi"_a, "i", "x", {rfReplaceAll, rfIgnoreCase}), "Ixx"},
      {"longer replacement", StringReplace("aa", "a", "aa", {rfReplaceAll}), "aaaa"},
      {"empty pattern", StringReplace("abc", "", "x", {rfReplaceAll}), "abc"},
      {"trim", Trim(" \t\x01 x y\r\n "), "x y"},
      {"trim keeps nbsp and high bytes", Trim("\xA0x\xA0"), "\xA0x\xA0"},
      {"trim all blank", Trim(" \t "), ""},
      {"trim left", TrimLeft("  x "), "x "},
      {"trim right", TrimRight("  x \x1F"), "  x"},
      {"quoted", QuotedStr("it's"), "'it''s'"},
      {"quoted empty", QuotedStr(""), "''"},
      {"ansi quoted", AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\""},
      {"dequoted", AnsiDequotedStr("'it''s' rest", '\''), "it's"},
      {"dequoted unquoted", AnsiDequotedStr("plain", '\''), "plain"},
      {"dequoted unterminated", AnsiDequotedStr("'abc", '\''), "abc"},
      {"hex", IntToHex(255, 4), "00FF"},
      {"hex negative integer", IntToHex(-1, 2), "FFFFFFFF"},
      {"hex int64", IntToHex(Int64(-2), 1), "FFFFFFFFFFFFFFFE"},
      {"hex zero", IntToHex(0, 0), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got, c.Want);
  }
}

TEST(StringFunctions, IsValidIdent) {
  for (const char* ok : {"a", "_x1", "Button1", "A_B_9"}) EXPECT_TRUE(IsValidIdent(ok)) << ok;
  // An identifier needs an ASCII letter or underscore first, then letters, digits or underscores;
  // spaces, dashes, dots and Turkish letters are refused.
  for (const char* bad : {"", "1a", "a b", "a-b", "a.b", "ş"})
    EXPECT_FALSE(IsValidIdent(bad)) << bad;
  EXPECT_FALSE(IsValidIdent("şalter"_a));
}

TEST(IntegerConversion, AcceptedTexts) {
  struct Case {
    const char* Text;
    Int64 Want;
  };
  // Leading spaces are allowed, and a sign may stand before a hexadecimal prefix, so -$10 is -16.
  // The smallest Integer is written as -2147483647 - 1 because 2147483648 does not fit an int
  // literal.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"   42", 42},
      {"+7", 7},
      {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647},
      {"$FF", 255},
      {"$ff", 255},
      {"0x1A", 26},
      {"0X1a", 26},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1}, // hexadecimal fills the unsigned range and wraps
      {"$80000000", -2147483647 - 1},
      {"007", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // No row expects 99, so a call that reports success without storing a value is caught.
    Integer v = 99;
    ASSERT_TRUE(TryStrToInt(c.Text, v));
    EXPECT_EQ(v, c.Want);
    EXPECT_EQ(StrToInt(c.Text), c.Want);
  }
}

TEST(IntegerConversion, RejectedTextsRaiseAndKeepTheTarget) {
  // Blanks are accepted in front but not behind, and a leading tab is not skipped either.
  // 2147483648 and -2147483649 lie one step outside each end of the range, and $100000000 needs 33
  // bits.
  const char* bad[] = {
      "",    " ",   "12 ", "1 2", "--5",        "+-5",         "$",          "0x",
      "1e3", "1.0", "1,0", "12a", "2147483648", "-2147483649", "$100000000", "99999999999999999999",
      "\t5", "٣"};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    // A failed parse must not touch the target, hence the marker value.
    Integer v = 77;
    EXPECT_FALSE(TryStrToInt(s, v));
    EXPECT_EQ(v, 77);
    EXPECT_EQ(StrToIntDef(s, -5), -5);
    try {
      StrToInt(s);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(s) + "' is not a valid integer value");
    }
  }
}

TEST(IntegerConversion, Int64Range) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  // Sixteen hexadecimal digits fill the unsigned range and wrap to -1; the seventeenth digit in
  // the text further down is an overflow.
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
  EXPECT_EQ(StrToInt64Def("x", 3), 3);
  // The smallest value has no positive counterpart in its own type, so printing it by negating
  // first would overflow.
  EXPECT_EQ(IntToStr(Integer(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(Arithmetic, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    Integer A, B, C, Want;
  };
  // The product is formed in 64 bits: 2000000000 * 2000000000 is 4E18 and divides back to
  // 2000000000. A zero divisor and a quotient too large for Integer both give -1, which a caller
  // cannot tell from a true result of -1.
  const Case cases[] = {
      {10, 1, 4, 3},   // 2.5 -> 3
      {-10, 1, 4, -3}, // -2.5 -> -3
      {10, -1, -4, 3},
      {7, 1, 4, 2},                                     // 1.75 -> 2
      {5, 1, 4, 1},                                     // 1.25 -> 1
      {1, 1, 0, -1},                                    // divisor 0
      {2000000000, 2000000000, 2000000000, 2000000000}, // 64-bit product
      {2000000000, 2, 1, -1},                           // result does not fit
      {-2147483647 - 1, 1, 1, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.A << "*" << c.B << "/" << c.C);
    EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Want);
  }
}

TEST(Arithmetic, CheckedHelpersRaiseOnOverflow) {
  EXPECT_EQ(CheckedAdd(Integer(2147483646), Integer(1)), 2147483647);
  EXPECT_THROW(CheckedAdd(Integer(2147483647), Integer(1)), EIntOverflow);
  EXPECT_THROW(CheckedSub(Integer(-2147483647 - 1), Integer(1)), EIntOverflow);
  // 65536 * 65536 is 2 to the power 32, which would wrap to exactly 0 in 32 bits, so checking the
  // sign of the result would not reveal it.
  EXPECT_THROW(CheckedMul(Integer(65536), Integer(65536)), EIntOverflow);
  EXPECT_THROW(CheckedMul(INT64_MAX, Int64(2)), EIntOverflow);
  EXPECT_THROW(CheckedAdd(INT64_MAX, Int64(1)), EIntOverflow);
  EXPECT_EQ(CheckedSub(Int64(5), Int64(7)), -2);
  // One above the largest Integer. The shift is done in Int64 because the value does not fit an
  // int; its negative is exactly the smallest Integer and must pass.
  EXPECT_THROW(CheckedToInteger(Int64(1) << 31), EIntOverflow);
  EXPECT_EQ(CheckedToInteger(-(Int64(1) << 31)), -2147483647 - 1);
}

TEST(Arithmetic, RoundTiesToEvenTruncFrac) {
  struct Case {
    Extended X;
    Int64 Round, Trunc;
  };
  // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. This differs from
  // MulDiv, which rounds 2.5 to 3. Trunc cuts towards zero, so -2.6 gives -2.
  const Case cases[] = {
      {0.5L, 0, 0},    {1.5L, 2, 1},    {2.5L, 2, 2},    {-0.5L, 0, 0},
      {-1.5L, -2, -1}, {-2.5L, -2, -2}, {2.4999L, 2, 2}, {-2.6L, -3, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.X));
    EXPECT_EQ(Round(c.X), c.Round);
    EXPECT_EQ(Trunc(c.X), c.Trunc);
  }
  // Frac keeps the sign, so Trunc and Frac add up to the value again: -2 and -0.75 make -2.75.
  EXPECT_DOUBLE_EQ(double(Frac(-2.75L)), -0.75);
  EXPECT_DOUBLE_EQ(double(Frac(3.25L)), 0.25);
  // NaN and infinity have no integer value, and 1e19 is above the Int64 limit of about 9.22E18;
  // all of them must raise.
  EXPECT_THROW(Round(NAN), EInvalidOp);
  EXPECT_THROW(Trunc(1e19L), EInvalidOp);
  EXPECT_THROW(Round(INFINITY), EInvalidOp);
}

TEST(FileNames, BothDelimitersAndWindowsPaths) {
  struct Case {
    const char* Name;
    AnsiString Got, Want;
  };
  // Both delimiters are understood on input, but results are written with '/', so dir\sub\f.ini
  // yields dir/sub/. ExtractFilePath keeps the trailing delimiter and ExtractFileDir drops it,
  // except for the root. An extension starts at the last dot of the file name, so the dot in the
  // folder of a.d/b does not count, and ChangeFileExt appends there instead of cutting the folder
  // name.
  const Case cases[] = {
      {"path", ExtractFilePath("/a/b/c.txt"), "/a/b/"},
      {"path backslash", ExtractFilePath("dir\\sub\\f.ini"), "dir/sub/"},
      {"path none", ExtractFilePath("f.ini"), ""},
      {"dir", ExtractFileDir("/a/b/c.txt"), "/a/b"},
      {"dir root", ExtractFileDir("/c.txt"), "/"},
      {"name", ExtractFileName("dir\\f.ini"), "f.ini"},
      {"name trailing delimiter", ExtractFileName("/a/"), ""},
      {"ext", ExtractFileExt("a/b.tar.gz"), ".gz"},
      {"ext dot in folder", ExtractFileExt("a.d/b"), ""},
      {"ext none", ExtractFileExt("README"), ""},
      {"change ext", ChangeFileExt("a/b.txt", ".bak"), "a/b.bak"},
      {"change ext add", ChangeFileExt("a.d/b", ".ini"), "a.d/b.ini"},
      {"change ext remove", ChangeFileExt("b.txt", ""), "b"},
      {"include", IncludeTrailingPathDelimiter("a\\b"), "a/b/"},
      {"include present", IncludeTrailingPathDelimiter("a/"), "a/"},
      {"exclude", ExcludeTrailingPathDelimiter("a/b/"), "a/b"},
      {"exclude root stays", ExcludeTrailingPathDelimiter("/"), "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got, c.Want);
  }
}
