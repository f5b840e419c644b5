/*
 * Exercises the conversions of integers to Roman numerals and letters and back, the page range
 * parser, the string and file name helpers, and the font, brush, colour and scaling functions.
 * Tables of inputs run through a function row by row, with SCOPED_TRACE naming the row that fails.
 * Bad input shows in different ways: the numeral readers return -1, the writers an empty string,
 * while the page range parser empties its result and throws EConvertError.
 */
#include "printing/engine/dxPSUtl.h"

#include <gtest/gtest.h>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"

namespace {

// Holds the lower-case numeral only; the test derives the upper-case one from it.
struct TRomanCase {
  int Value;
  const char* Lower;
};

TEST(dxPSUtlTest, RomanNumeralsBothWays) {
  // The rows use each subtractive pair (iv, ix, xl, xc, cd, cm), the longest numeral, 3888 with
  // fifteen letters, and the largest value, 3999. 1994 is m + cm + xc + iv = 1000 + 900 + 90 + 4.
  const TRomanCase cases[] = {{1, "i"},
                              {4, "iv"},
                              {9, "ix"},
                              {14, "xiv"},
                              {40, "xl"},
                              {90, "xc"},
                              {400, "cd"},
                              {900, "cm"},
                              {1994, "mcmxciv"},
                              {2026, "mmxxvi"},
                              {3888, "mmmdccclxxxviii"},
                              {3999, "mmmcmxcix"}};
  for (const TRomanCase& c : cases) {
    SCOPED_TRACE(c.Value);
    AnsiString upper = UpperCase(c.Lower);
    EXPECT_EQ(IntToRoman(c.Value, false), c.Lower);
    EXPECT_EQ(IntToRoman(c.Value, true), upper);
    EXPECT_EQ(RomanToInt(c.Lower, false), c.Value);
    EXPECT_EQ(RomanToInt(upper, true), c.Value);
    // The case is part of the numeral.
    EXPECT_EQ(RomanToInt(upper, false), -1);
  }
}

TEST(dxPSUtlTest, RomanNumeralsOutOfRangeAreRefused) {
  // 0 and 4000 lie just outside the range 1 to 3999.
  for (int value : {0, -1, 4000, 100000}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(IntToRoman(value, false), "");
    EXPECT_EQ(IntToRoman(value, true), "");
  }
  EXPECT_EQ(RomanToInt("mmmm", false), -1);
  EXPECT_EQ(RomanToInt("abc", false), -1);
  // Neither "lc" for 90 nor "dm" for 900 is a numeral.
  EXPECT_EQ(RomanToInt("lc", false), -1);
  EXPECT_EQ(RomanToInt("dm", false), -1);
  EXPECT_EQ(RomanToInt("iiii", false), -1);
  // The empty string reads as 0, not as the error -1, which mirrors IntToRoman(0) giving "".
  EXPECT_EQ(RomanToInt("", false), 0);
}

TEST(dxPSUtlTest, LettersBothWays) {
  // After z the letter is repeated, not combined with others as in base 26. The letter's index is
  // (Value - 1) mod 26 and its count (Value - 1) div 26 + 1: for 28 that is 1 and 2, hence "bb".
  const struct {
    int Value;
    const char* Lower;
  } cases[] = {{1, "a"},   {2, "b"},   {26, "z"},   {27, "aa"},
               {28, "bb"}, {52, "zz"}, {53, "aaa"}, {78, "zzz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(IntToLetters(c.Value, false), c.Lower);
    EXPECT_EQ(IntToLetters(c.Value, true), UpperCase(c.Lower));
    EXPECT_EQ(LettersToInt(c.Lower, false), c.Value);
    EXPECT_EQ(LettersToInt(UpperCase(c.Lower), true), c.Value);
  }
  EXPECT_EQ(IntToLetters(0, false), "");
  EXPECT_EQ(IntToLetters(-5, true), "");
  // Mixed letters, the wrong case and a digit are refused, and so is the empty string, which
  // RomanToInt accepts.
  for (const char* bad : {"abc", "", "ab", "A", "1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(LettersToInt(bad, false), -1);
  }
}

// Copies the array into a vector for comparison in one step. A Variant without an array gives an
// empty vector, and the loop includes the high bound.
std::vector<int> Pages(const Variant& V) {
  std::vector<int> out;
  if (!VarIsArray(V)) return out;
  for (int i = VarArrayLowBound(V, 1); i <= VarArrayHighBound(V, 1); ++i)
    out.push_back(VarArrayGet(V, {i}).AsInteger());
  return out;
}

TEST(dxPSUtlTest, PageRanges) {
  // Pages keep the order in which they are written, so "7,2" is not sorted. Empty parts are
  // skipped. A part with an open end or a second dash adds nothing and raises no error, and
  // parsing goes on after it: "1-2-3,9" still gives 9.
  const struct {
    const char* Text;
    std::vector<int> Expected;
  } cases[] = {{" 1 , 4 - 6", {1, 4, 5, 6}},
               {"1,3,5-7", {1, 3, 5, 6, 7}},
               {"2,,\t3,", {2, 3}},
               {"7,2", {7, 2}},
               {"4-4", {4}},
               {"1-2-3", {}},
               {"1-2-3,9", {9}},
               {"5-", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // An old value that must not survive when no page is found.
    Variant pages = 17;
    ParsePageRanges(c.Text, pages);
    if (c.Expected.empty()) EXPECT_TRUE(VarIsEmpty(pages));
    else {
      EXPECT_EQ(VarArrayLowBound(pages, 1), 0);
      EXPECT_EQ(Pages(pages), c.Expected);
    }
  }
  for (const char* blank : {"", "   ", " \t "}) {
    Variant pages = 3;
    ParsePageRanges(blank, pages);
    EXPECT_TRUE(VarIsEmpty(pages));
  }
}

TEST(dxPSUtlTest, PageRangeErrorsClearTheResult) {
  // "1,a-3" and "0,2" each contain a valid page as well; it is not handed back once another part
  // fails.
  for (const char* bad : {"3-1", "x", "1,a-3", "0,2", "0-2", "1.5"}) {
    SCOPED_TRACE(bad);
    Variant pages = VarArrayOf({1, 2});
    EXPECT_THROW(ParsePageRanges(bad, pages), EConvertError);
    EXPECT_TRUE(VarIsEmpty(pages));
  }
}

TEST(dxPSUtlTest, HugePageRangeIsBounded) {
  Variant pages;
  ParsePageRanges("1-999999999", pages);
  // The low bound is 0, so the high bound plus one is the number of pages.
  EXPECT_EQ(VarArrayHighBound(pages, 1) + 1, dxMaxPageRangePages);
  // The third argument caps the page numbers, not how many are returned: the range stops at 5,
  // giving 3, 4, 5, and the 2 after it is still read.
  ParsePageRanges("3-999999999,2", pages, 5);
  EXPECT_EQ(Pages(pages), (std::vector<int>{3, 4, 5, 2}));
  // A range that starts beyond the page count adds nothing.
  ParsePageRanges("9-12", pages, 5);
  EXPECT_TRUE(VarIsEmpty(pages));
}

TEST(dxPSUtlTest, ReplaceSubStrGoesOnAfterTheReplacement) {
  // Inserted text is not searched again: "aaa" with "a" replaced by "aa" ends at six letters,
  // where a fresh search from the start would never finish. An empty pattern leaves the text
  // alone.
  const struct {
    const char* Text;
    const char* Pattern;
    const char* Replacement;
    const char* Expected;
  } cases[] = {{"a-b-c", "-", "--", "a--b--c"},
               {"aaa", "a", "aa", "aaaaaa"},
               {"x%sy%s", "%s", "%s%s", "x%s%sy%s%s"},
               {"abcabc", "bc", "", "aa"},
               {"abc", "", "z", "abc"},
               {"abc", "d", "z", "abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReplaceSubStr(c.Text, c.Pattern, c.Replacement), c.Expected);
  }
}

TEST(dxPSUtlTest, CaptionsAndNames) {
  EXPECT_EQ(RemoveEndEllipsis("Print..."), "Print");
  EXPECT_EQ(RemoveEndEllipsis("Print."), "Print");
  EXPECT_EQ(RemoveEndEllipsis("Print.."), "Print");
  EXPECT_EQ(AddEndEllipsis("Print"), "Print...");
  // Both characters of "&&" go, and the blanks on either side stay, hence two spaces.
  EXPECT_EQ(RemoveAccelChars("&Print && Go"), "Print  Go");
  EXPECT_EQ(RemoveClassNamePrefix("TdxPaper"), "dxPaper");
  EXPECT_EQ(RemoveClassNamePrefix("dxPaper"), "dxPaper");
  EXPECT_EQ(RemoveChars("a-b_c", "-_"), "abc");
  // One common character is enough, here the c.
  EXPECT_TRUE(HasAnyChar("abc", "xc"));
  EXPECT_FALSE(HasAnyChar("abc", ""));
  EXPECT_EQ(DupChar('=', 3), "===");
  EXPECT_EQ(DupChar('=', -1), "");

  const struct {
    const char* Name;
    bool Valid;
  } names[] = {{"report.txt", true}, {"  a  ", true}, {"a|b", false}, {"   ", false},
               {"", false},          {"a<b", false},  {"[x]", false}, {"q\"", false}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.Name);
    EXPECT_EQ(IsValidFileName(n.Name), n.Valid);
  }
}

TEST(dxPSUtlTest, SplitStringKeepsNonEmptyParts) {
  TStringList parts;
  // The parts are added after what the list already holds.
  parts.Add("old");
  SplitString(",a,,b,c,", ',', &parts);
  EXPECT_EQ(parts.CommaText(), "old,a,b,c");
}

TEST(dxPSUtlTest, Limits) {
  EXPECT_EQ(MinMax(5, 1, 3), 3);
  EXPECT_EQ(MinMax(-5, 1, 3), 1);
  EXPECT_EQ(MinMax(2, 1, 3), 2);
  EXPECT_EQ(MinMax(9, 3, 1), 9); // Max < Min: unchanged
  EXPECT_EQ(GetMinInt(2, -3), -3);
  EXPECT_EQ(GetMaxInt(2, -3), 2);
}

} // namespace

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "printing/engine/dxPSGlbl.h"

namespace {

TEST(dxPSUtlFontTest, FormatFontInfo) {
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(10);
  // The name is followed by a space even without styles, so two spaces stand before the bracket
  // below.
  EXPECT_EQ(FormatFontInfo(&font), "10 pt. Tahoma ");
  font.SetStyle({fsItalic, fsBold});
  EXPECT_EQ(FormatFontInfo(&font), "10 pt. Tahoma  [Bold Italic]");
  // The styles come out in a fixed order, whatever order they are given in.
  font.SetStyle({fsStrikeOut, fsUnderline});
  EXPECT_EQ(FormatFontInfo(&font), "10 pt. Tahoma  [Underline StrikeOut]");
  EXPECT_EQ(FormatFontInfo(nullptr), "");
  // A font name is data, never a format.
  font.SetName("%s%d");
  font.SetStyle({});
  EXPECT_EQ(FormatFontInfo(&font), "10 pt. %s%d ");
}

TEST(dxPSUtlFontTest, FontAndBrushEquality) {
  TFont a, b;
  EXPECT_TRUE(AreFontsEqual(nullptr, nullptr));
  EXPECT_FALSE(AreFontsEqual(&a, nullptr));
  EXPECT_TRUE(AreFontsEqual(&a, &b));
  b.SetName(UpperCase(a.Name()));
  EXPECT_FALSE(AreFontsEqual(&a, &b)); // names compare case-sensitively
  // With the names equal again, only the style can make the fonts differ.
  b.SetName(a.Name());
  b.SetStyle({fsBold});
  EXPECT_FALSE(AreFontsEqual(&a, &b));
  TBrush x, y;
  EXPECT_TRUE(AreBrushesEqual(&x, &y));
  y.SetColor(clRed);
  EXPECT_FALSE(AreBrushesEqual(&x, &y));
  EXPECT_FALSE(AreBrushesEqual(nullptr, &y));
}

TEST(dxPSUtlFontTest, ColoursGeometryAndDevices) {
  // Each channel stops at 255: 250 + 20 and 100 + 300 both end there, while 10 + 20 gives 30.
  EXPECT_EQ(LightenColor(TColor(RGB(10, 250, 100)), 20, 20, 300), TColor(RGB(30, 255, 255)));
  // The first fraction, 1/2, scales x and the second, 3/1, scales y: 10 becomes 5 and 20 becomes
  // 60.
  EXPECT_EQ(ScaleRect(TRect(10, 20, 30, 40), 1, 2, 3, 1), TRect(5, 60, 15, 120));
  EXPECT_EQ(ScalePoint(TPoint(3, -3), 1, 2), TPoint(2, -2)); // halves away from zero
  HDC memory = CreateCompatibleDC(HDC());
  EXPECT_TRUE(IsScreenDC(memory));
  EXPECT_FALSE(IsPrinterDC(memory));
  DeleteDC(memory);
  EXPECT_EQ(GetNearestScreenColor(clRed), TColor(RGB(255, 0, 0)));
  EXPECT_EQ(GetNearestScreenColor(clBtnFace), TColor(ColorToRGB(clBtnFace)));
  // Together the two checks place the reported version at 5.1 or later but below 6.1.
  EXPECT_TRUE(IsWin32VersionAtLeast(5, 1));
  EXPECT_FALSE(IsWin32VersionAtLeast(6, 1));
  EXPECT_GT(CheckGlyphWidth(), 0);
  EXPECT_GT(CheckGlyphHeight(), 0);
}

} // namespace
