// Text measuring and DrawText with the fixed-metric test font (size 10: height 10, ascent 8,
// advance 5, narrow bytes 2, wide bytes 10, tabs every 40), and the real fonts.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTestHooks.h"
#include "tests/platform/gdi/PixelFixture.h"

namespace {
// GetTabbedTextExtent packs its result into one DWORD, with the width in the low word and the
// height in the high word.
unsigned LOWORD_OF(DWORD V) { return V & 0xFFFF; }

class TestFontText : public ::testing::Test {
protected:
  void SetUp() override {
    // The setting outlasts the call and is not tied to a font or device context, so TearDown has
    // to switch it off for the tests that want real fonts.
    UseFixedMetricTestFont(true);
    Font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  }
  void TearDown() override {
    DeleteObject(Font);
    UseFixedMetricTestFont(false);
  }
  HFONT Font;
};

// Bounding box of the pixels that are not white; empty when none.
TRect Ink(const TPixelCanvas& C) {
  // The box starts inside out, so the first inked pixel replaces all four sides. Right stays at -1
  // only when no pixel was inked.
  TRect r(1000, 1000, -1, -1);
  for (int y = 0; y < C.H; ++y)
    for (int x = 0; x < C.W; ++x)
      if (C.Pixel(x, y) != 0xFFFFFF) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // Right and Bottom are exclusive, one past the last inked pixel, as in the rectangles the
        // cases expect.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.Right < 0 ? TRect() : r;
}
} // namespace

TEST_F(TestFontText, MetricsAndExtents) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 10);
  EXPECT_EQ(tm.tmAscent, 8);
  EXPECT_EQ(tm.tmDescent, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 5);
  struct Case {
    AnsiString Text;
    int Width;
  };
  // Widths add up per byte: "il" is 2 + 2, "Mw" is 10 + 10, and five ordinary bytes make 25. Byte
  // 0xE7 counts as ordinary and 0xFD as narrow. Empty text has no width but still has the line
  // height of 10.
  const Case cases[] = {{"", 0},    {"abc", 15},      {"il", 4},
                        {"Mw", 20}, {"Saya\xE7", 25}, {"\xFD\xFD", 4}};
  for (const Case& k : cases) {
    TSize sz;
    ASSERT_TRUE(GetTextExtentPoint32(dc, k.Text.data(), int(k.Text.size()), &sz));
    EXPECT_EQ(sz, TSize(k.Width, 10)) << k.Text;
  }
  HFONT bold = CreateFont(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(dc, bold);
  TSize sz;
  GetTextExtentPoint32(dc, "abc", 3, &sz);
  // Bold advances 6 pixels a character instead of 5.
  EXPECT_EQ(sz.cx, 18);
  SetTextCharacterExtra(dc, 2);
  GetTextExtentPoint32(dc, "abc", 3, &sz);
  // The extra spacing is added after every character, the last included: 18 + 3 * 2 = 24.
  EXPECT_EQ(sz.cx, 24);
  // The bold font is still selected, so the device context goes first and the font after it.
  DeleteDC(dc);
  DeleteObject(bold);
}

TEST_F(TestFontText, TextOutAlignmentAndBackground) {
  struct Case {
    UINT Align;
    TRect Ink;
  };
  // "abc" measures 15 x 10 but inks 14 x 8, because the last column of each cell is a gap and the
  // two descent rows stay blank. From the point (10, 5), right alignment starts at 10 - 15 = -5,
  // centring at 10 - 7 = 3, the baseline puts the top at 5 - 8 = -3, and bottom alignment at 5 -
  // 10 = -5.
  const Case cases[] = {
      {TA_LEFT | TA_TOP, TRect(10, 5, 24, 13)},
      {TA_RIGHT | TA_TOP, TRect(-5, 5, 9, 13)},
      {TA_CENTER | TA_BASELINE, TRect(3, -3, 17, 5)},
      {TA_LEFT | TA_BOTTOM, TRect(10, -5, 24, 3)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Align);
    TPixelCanvas c(40, 20);
    SelectObject(c.DC(), Font);
    SetBkMode(c.DC(), TRANSPARENT);
    SetTextAlign(c.DC(), k.Align);
    TextOut(c.DC(), 10, 5, "abc", 3);
    TRect expected, canvas(0, 0, 40, 20);
    // Ink sees only pixels on the canvas, so the expected box is cut the same way: (-5, 5, 9, 13)
    // becomes (0, 5, 9, 13).
    IntersectRect(&expected, &k.Ink, &canvas);
    EXPECT_EQ(Ink(c), expected);
  }
  // OPAQUE fills the text cell with the background colour; gaps between glyphs show it.
  TPixelCanvas c(20, 12);
  SelectObject(c.DC(), Font);
  // The background mode is not set here, as a new device context starts out OPAQUE.
  SetBkColor(c.DC(), 0x00FF00);
  TextOut(c.DC(), 1, 1, "ab", 2);
  EXPECT_EQ(c.Pixel(5, 1), 0x00FF00u);  // the gap column after the first glyph
  EXPECT_EQ(c.Pixel(1, 10), 0x00FF00u); // descent row
  EXPECT_EQ(c.Pixel(1, 1), 0u);
  // The two cells cover columns 1 to 10, so column 11 is the first one the background fill must
  // leave alone.
  EXPECT_EQ(c.Pixel(11, 1), 0xFFFFFFu);
}

TEST_F(TestFontText, DrawTextCalcRect) {
  struct Case {
    const char* Name;
    const char* Text;
    int RectWidth;
    UINT Format;
    int Height;
    TRect Result;
  };
  // In 30 pixels "aa bb" (25) fits and "cc" wraps. EDITCONTROL cuts eight letters into two lines
  // of four at width 20. An ellipsis is three narrow dots, 6 wide: four letters and the dots make
  // 26, and a fifth letter would make 31, over the 30 allowed. The path form keeps "\efg" (20)
  // behind the dots, again 26. A tab after "a" moves to 40, so "b" ends at 45. Ignored line breaks
  // count as ordinary bytes, which gives 6 * 5 = 30.
  const Case cases[] = {
      {"single line", "abc", 40, DT_SINGLELINE, 10, TRect(0, 0, 15, 10)},
      {"word break", "aa bb cc", 30, DT_WORDBREAK, 20, TRect(0, 0, 25, 20)},
      {"word break, spaces at the break dropped", "aa   bb", 12, DT_WORDBREAK, 20,
       TRect(0, 0, 10, 20)},
      {"over-long word stays whole", "abcdefgh ab", 20, DT_WORDBREAK, 20, TRect(0, 0, 40, 20)},
      {"over-long word broken by EDITCONTROL", "abcdefgh", 20, DT_WORDBREAK | DT_EDITCONTROL, 20,
       TRect(0, 0, 20, 20)},
      {"CR LF, LF and CR break", "ab\r\ncd\nef\rgh", 100, 0, 40, TRect(0, 0, 10, 40)},
      {"single line ignores breaks", "ab\r\ncd", 100, DT_SINGLELINE | DT_NOPREFIX, 10,
       TRect(0, 0, 30, 10)},
      {"end ellipsis", "abcdefgh", 30, DT_SINGLELINE | DT_END_ELLIPSIS, 10, TRect(0, 0, 26, 10)},
      {"end ellipsis not needed", "abc", 30, DT_SINGLELINE | DT_END_ELLIPSIS, 10,
       TRect(0, 0, 15, 10)},
      {"path ellipsis keeps the last component", "ab\\cd\\efg", 30,
       DT_SINGLELINE | DT_PATH_ELLIPSIS, 10, TRect(0, 0, 26, 10)},
      {"prefix removed", "&Save", 100, DT_SINGLELINE, 10, TRect(0, 0, 20, 10)},
      {"double ampersand is one", "a&&b", 100, DT_SINGLELINE, 10, TRect(0, 0, 15, 10)},
      {"NOPREFIX keeps ampersands", "a&&b", 100, DT_SINGLELINE | DT_NOPREFIX, 10,
       TRect(0, 0, 20, 10)},
      {"tabs expand to 8 average widths", "a\tb", 100, DT_SINGLELINE | DT_EXPANDTABS, 10,
       TRect(0, 0, 45, 10)},
      {"tabs unexpanded measure as bytes", "a\tb", 100, DT_SINGLELINE, 10, TRect(0, 0, 15, 10)},
      {"empty text, single line", "", 100, DT_SINGLELINE, 10, TRect(0, 0, 0, 10)},
      {"empty text, multi-line", "", 100, DT_WORDBREAK, 0, TRect(0, 0, 0, 0)},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // The height of 5 matches no expected result, so a call that left the rectangle untouched
    // would fail.
    TRect r(0, 0, k.RectWidth, 5);
    // A length of -1 means the text ends at its null byte. With DT_CALCRECT the rectangle is
    // resized and nothing is drawn.
    EXPECT_EQ(DrawText(dc, k.Text, -1, &r, k.Format | DT_CALCRECT), k.Height);
    EXPECT_EQ(r, k.Result);
  }
  DeleteDC(dc);
}

TEST_F(TestFontText, DrawTextPlacementAndClipping) {
  struct Case {
    const char* Name;
    const char* Text;
    UINT Format;
    int Return;
    TRect Ink;
  };
  // The return value is the distance from the top of the rectangle to the bottom of the text.
  // Centring 10 in 20 starts at 5 and returns 15; bottom alignment returns 20. Horizontally, right
  // alignment starts at 40 - 15 = 25 and centring at 12. A tab stop count of 2 means 2 * 5 = 10
  // pixels, so "b" inks up to 14. The dropped third line still counts in the returned 30.
  const Case cases[] = {
      {"left top", "abc", DT_SINGLELINE, 10, TRect(0, 0, 14, 8)},
      {"right", "abc", DT_SINGLELINE | DT_RIGHT, 10, TRect(25, 0, 39, 8)},
      {"centre", "abc", DT_SINGLELINE | DT_CENTER, 10, TRect(12, 0, 26, 8)},
      {"vertical centre", "abc", DT_SINGLELINE | DT_VCENTER, 15, TRect(0, 5, 14, 13)},
      {"bottom", "abc", DT_SINGLELINE | DT_BOTTOM, 20, TRect(0, 10, 14, 18)},
      {"VCENTER needs SINGLELINE", "abc", DT_VCENTER, 10, TRect(0, 0, 14, 8)},
      // 'i' is narrow: the text is 47 wide, its last box ends 1 pixel before its extent.
      {"clipped to the rectangle", "abcdefghij", DT_SINGLELINE | DT_RIGHT, 10, TRect(0, 0, 39, 8)},
      {"NOCLIP draws outside", "abcdefghij", DT_SINGLELINE | DT_NOCLIP, 10, TRect(0, 0, 46, 8)},
      {"tab stop count in the high byte", "a\tb",
       DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (2 << 8), 10, TRect(0, 0, 14, 8)},
      {"EDITCONTROL drops a partly visible last line", "a\nb\nc", DT_EDITCONTROL, 30,
       TRect(0, 0, 4, 18)},
      {"without EDITCONTROL it shows clipped", "a\nb\nc", 0, 30, TRect(0, 0, 4, 25)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPixelCanvas c(60, 30);
    SelectObject(c.DC(), Font);
    SetBkMode(c.DC(), TRANSPARENT);
    TRect r(0, 0, 40, 25);
    // Three lines need 30 pixels, so a bottom of 25 leaves the third partly visible, which the
    // EDITCONTROL cases depend on. The single-line cases need 20 for their centre and bottom
    // offsets.
    if (std::strchr(k.Text, '\n')) r.Bottom = 25;
    else r.Bottom = 20;
    EXPECT_EQ(DrawText(c.DC(), k.Text, -1, &r, k.Format), k.Return);
    EXPECT_EQ(Ink(c), k.Ink);
  }
}

TEST_F(TestFontText, PrefixUnderlinesTheMarkedCharacter) {
  // DT_HIDEPREFIX still removes the ampersand but draws no underline.
  for (UINT extra : {0u, UINT(DT_HIDEPREFIX)}) {
    TPixelCanvas c(30, 12);
    SelectObject(c.DC(), Font);
    SetBkMode(c.DC(), TRANSPARENT);
    TRect r(0, 0, 30, 12);
    DrawText(c.DC(), "a&bc", -1, &r, DT_SINGLELINE | extra);
    // Row 8 (just under the glyph boxes) holds the underline of 'b' only.
    std::string row;
    for (int x = 0; x < 15; ++x) row += c.Pixel(x, 8) == 0 ? '#' : '.';
    // 'b' is the second character, so its underline runs over columns 5 to 9, the full advance
    // with the gap column included.
    EXPECT_EQ(row, extra ? "..............." : ".....#####.....");
  }
}

TEST(RealFontText, MetricsAndTurkishText) {
  // Set explicitly, so the test does not depend on what ran before it.
  UseFixedMetricTestFont(false);
  TPixelCanvas c(120, 30);
  HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  SelectObject(c.DC(), f);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c.DC(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 14);
  EXPECT_GT(tm.tmAscent, 2 * tm.tmDescent);
  EXPECT_GE(tm.tmAveCharWidth, 4);
  EXPECT_LE(tm.tmAveCharWidth, 7);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  // The text is one byte per character from here on, which is why the width table below has 256
  // entries and is indexed by byte.
  AnsiString s = "Sayaç Değeri İşık"_a;
  TSize sz;
  GetTextExtentPoint32(c.DC(), s.data(), int(s.size()), &sz);
  int widths[256];
  GetCharWidth32(c.DC(), 0, 255, widths);
  int sum = 0;
  for (char ch : s) sum += widths[Byte(ch)];
  // The extent must be the plain sum of the single widths; kerning between pairs would break this
  // equality, and with it code that adds up widths itself.
  EXPECT_EQ(sz.cx, sum);
  for (char ch : s) EXPECT_GT(widths[Byte(ch)], 0) << int(Byte(ch));
  // The text paints inside its extent box and nowhere else.
  SetBkMode(c.DC(), TRANSPARENT);
  TextOut(c.DC(), 2, 3, s.data(), int(s.size()));
  TRect ink = Ink(c);
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Left, 2);
  // One pixel past the extent is allowed, since a real glyph's edge may reach slightly over its
  // advance.
  EXPECT_LE(ink.Right, 2 + sz.cx + 1);
  EXPECT_GE(ink.Top, 3);
  EXPECT_LE(ink.Bottom, 3 + sz.cy);
  // A bigger font is taller and wider; a positive height is the cell height.
  HFONT big = CreateFont(-22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(c.DC(), big);
  TSize bigSz;
  GetTextExtentPoint32(c.DC(), s.data(), int(s.size()), &bigSz);
  // The em is doubled but the face differs as well, so only a growth of more than half is
  // required, not exactly twice.
  EXPECT_GT(bigSz.cx, sz.cx * 3 / 2);
  HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(c.DC(), cell);
  GetTextMetrics(c.DC(), &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  // A stock font takes the place of the last one selected, so that none of the three is in use
  // when deleted.
  SelectObject(c.DC(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteObject(big);
  DeleteObject(cell);
}

TEST_F(TestFontText, JustificationAndTabbedText) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font);
  TSize sz;
  GetTextExtentPoint32(dc, "a b c", 5, &sz);
  EXPECT_EQ(sz.cx, 25);
  SetTextJustification(dc, 11, 2); // 11 extra pixels over the two spaces
  GetTextExtentPoint32(dc, "a b c", 5, &sz);
  // 25 + 11 = 36: the odd pixel that does not divide between two spaces must not be lost.
  EXPECT_EQ(sz.cx, 36);
  // Justification stays in the device context until reset and would widen the spaces in later
  // measurements.
  SetTextJustification(dc, 0, 0);
  // Tabs: the default stop every 8 average widths (40), a regular interval, explicit stops.
  const int every12[] = {12};
  const int stops[] = {7, 30};
  EXPECT_EQ(LOWORD_OF(GetTabbedTextExtent(dc, "a\tb", 3, 0, nullptr)), 45u);
  // With stops every 12, "a" ends at 5, "b" runs from 12 to 17 and "c" from 24 to 29.
  EXPECT_EQ(LOWORD_OF(GetTabbedTextExtent(dc, "a\tb\tc", 5, 1, every12)), 29u);
  // With stops at 7 and 30, "b" runs from 7 to 12 and "c" from 30 to 35.
  EXPECT_EQ(LOWORD_OF(GetTabbedTextExtent(dc, "a\tb\tc", 5, 2, stops)), 35u);
  EXPECT_EQ(GetTabbedTextExtent(dc, "a", 1, 0, nullptr) >> 16, 10u);
  int fit = 0;
  GetTextExtentExPoint(dc, "abcdef", 6, 17, &fit, nullptr, &sz);
  // Three characters take 15 of the 17 pixels and a fourth would need 20. The size returned is
  // still that of the whole string, 30.
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(sz.cx, 30);
  DeleteDC(dc);
}

TEST(RealFontText, TextFollowsTheClipAsItChanges) {
  UseFixedMetricTestFont(false);
  TPixelCanvas c(60, 20);
  HFONT f = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(c.DC(), f);
  SetBkMode(c.DC(), TRANSPARENT);
  int saved = SaveDC(c.DC());
  // Text is drawn once under this narrow clip before it is lifted, so a clip remembered by the
  // text output from the first call would show up in the second.
  IntersectClipRect(c.DC(), 0, 0, 10, 20);
  TextOut(c.DC(), 0, 2, "WWWW", 4);
  EXPECT_FALSE(Ink(c).IsEmpty());
  EXPECT_LE(Ink(c).Right, 10);
  RestoreDC(c.DC(), saved);
  TextOut(c.DC(), 0, 2, "WWWW", 4); // the restored clip reaches the text output too
  EXPECT_GT(Ink(c).Right, 30);
  SelectObject(c.DC(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(RealFontText, AFontUsedLatelyIsNotRealisedAgain) {
  // A canvas switching between two fonts creates and deletes their font objects at each
  // switch; each font is realised (matched and measured) once.
  TPixelCanvas c(40, 20);
  // The font object is deleted on each call, so any reuse between calls has to come from something
  // that outlives the HFONT.
  auto measure = [&](const char* Face, int Height) {
    HFONT f = CreateFont(Height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, Face);
    HGDIOBJ old = SelectObject(c.DC(), f);
    TSize s;
    GetTextExtentPoint32(c.DC(), "Ab", 2, &s);
    SelectObject(c.DC(), old);
    DeleteObject(f);
    return s;
  };
  // These first calls realise both fonts, so the count taken next already includes them and must
  // not move in the loop.
  const TSize first = measure("Arial", -13), other = measure("Courier New", -15);
  const int realised = RealisedFontCount();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(measure("Arial", -13), first);
    EXPECT_EQ(measure("Courier New", -15), other);
  }
  EXPECT_EQ(RealisedFontCount(), realised);
  // Another size is another font.
  measure("Arial", -20);
  EXPECT_EQ(RealisedFontCount(), realised + 1);
}

namespace {

// Under a mapping mode a font's height is in logical units: the glyphs shrink with the mapping
// and stand where the logical point maps to, for the fixed-metric font, a real font and the
// symbol font alike; the measurements stay logical.
TEST(MappedText, GlyphsScaleWithTheMapping) {
  struct TCase {
    const char* Name;
    bool TestFont;
    const char* Face;
  } cases[] = {
      {"fixed-metric test font", true, "Tahoma"},
      {"real font", false, "DejaVu Sans"},
      {"symbol font", false, "Marlett"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UseFixedMetricTestFont(c.TestFont);
    TPixelCanvas canvas(100, 100);
    HDC dc = canvas.DC();
    // The mode comes before the extents, which the fixed mapping modes ignore. Under MM_ISOTROPIC
    // the window extent is set before the viewport extent, because the viewport is adjusted to fit
    // it. The result is 10 logical units to a pixel.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 1000, 1000, nullptr);
    SetViewportExtEx(dc, 100, 100, nullptr);
    HFONT font = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.Face);
    HGDIOBJ old = SelectObject(dc, font);
    TSize extent;
    GetTextExtentPoint32(dc, "g", 1, &extent);
    EXPECT_GE(extent.cy, 200); // logical units
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 300, 400, "g", 1);
    const TRect ink = Ink(canvas);
    // 200 logical units are 20 pixels; the cell starts at (30, 40).
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.Height(), 22);
    EXPECT_GE(ink.Top, 38);
    // Dividing the logical extent by 10 gives pixels. The 2 pixels to spare here and on the right
    // allow for rounding and for glyph edges.
    EXPECT_LE(ink.Bottom, 40 + extent.cy / 10 + 2);
    EXPECT_GE(ink.Left, 29);
    EXPECT_LE(ink.Right, 30 + extent.cx / 10 + 2);
    SelectObject(dc, old);
    DeleteObject(font);
    // Switched off inside the loop, so the setting does not leak into later tests after the last
    // case.
    UseFixedMetricTestFont(false);
  }
}

} // namespace
