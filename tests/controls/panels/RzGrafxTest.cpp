// Gradients, glyphs and bitmap routines.

#include <gtest/gtest.h>

#include <set>

#include "PanelTestSupport.h"
#include "controls/panels/RzGrafx.h"
#include "platform/theme/Themes.h"
#include "tests/support/ThemeFake.h"

namespace {
// Fills each image before drawing, so a pixel that still has this colour was not painted. It must
// be a colour that the tested drawing does not produce itself.
constexpr TColor Sentinel = clFuchsia;
}

TEST(PanelGradients, VerticalEndStepsFromLeftToRight) {
  struct Case {
    int W;
    size_t Bands;
    int Step;
  };
  // The step is 255 divided by the number of gaps between columns: 255 / 255 = 1 for 256 columns,
  // 255 / 15 = 17 for 16 columns.
  for (const Case& c : {Case{256, 256, 1}, Case{16, 16, 17}}) {
    SCOPED_TRACE(c.W);
    // One spare column on each side shows whether the fill runs over the rectangle's left or right
    // edge.
    TTestImage img(c.W + 2, 3, Sentinel);
    FillGradientRect(img.Canvas(), TRect(1, 0, c.W + 1, 3), gdVerticalEnd, clBlack, clWhite);
    EXPECT_EQ(img.Pixel(0, 1), ColorToRGB(Sentinel));
    EXPECT_EQ(img.Pixel(c.W + 1, 1), ColorToRGB(Sentinel));
    EXPECT_EQ(img.Pixel(1, 0), ColorToRGB(clBlack));
    EXPECT_EQ(img.Pixel(c.W, 2), ColorToRGB(clWhite));
    std::set<COLORREF> bands;
    for (int x = 1; x <= c.W; ++x) {
      bands.insert(img.Pixel(x, 1));
      EXPECT_EQ(img.Pixel(x, 0), img.Pixel(x, 2)) << x;
      // From black to white the three channels rise together, so red stands for all; a difference
      // of 1 allows for rounding.
      if (x > 1) {
        EXPECT_NEAR(GetRValue(img.Pixel(x, 1)) - GetRValue(img.Pixel(x - 1, 1)), c.Step, 1) << x;
      }
    }
    EXPECT_EQ(bands.size(), c.Bands);
  }
}

TEST(PanelGradients, CenterDirectionsPeakInTheMiddle) {
  const TColor start = clBlue, stop = clYellow;
  {
    // Nine rows have a single middle, row 4, which must reach the stop colour exactly while rows 0
    // and 8 keep the start colour.
    TTestImage img(4, 9, Sentinel);
    FillGradientRect(img.Canvas(), TRect(0, 0, 4, 9), gdHorizontalCenter, start, stop);
    EXPECT_EQ(img.Pixel(2, 4), ColorToRGB(stop));
    EXPECT_EQ(img.Pixel(2, 0), ColorToRGB(start));
    EXPECT_EQ(img.Pixel(2, 8), ColorToRGB(start));
    for (int y = 0; y < 9; ++y) EXPECT_EQ(img.Pixel(0, y), img.Pixel(3, y)) << y;
  }
  {
    // With ten columns the middle falls between 4 and 5; the right one of the two is checked for
    // the full stop colour.
    TTestImage img(10, 3, Sentinel);
    FillGradientRect(img.Canvas(), TRect(0, 0, 10, 3), gdVerticalCenter, start, stop);
    EXPECT_EQ(img.Pixel(5, 1), ColorToRGB(stop));
    EXPECT_EQ(img.Pixel(0, 1), ColorToRGB(start));
    EXPECT_EQ(img.Pixel(9, 1), ColorToRGB(start));
  }
}

TEST(PanelGradients, HorizontalEndRunsTopToBottom) {
  TTestImage img(3, 20, Sentinel);
  FillGradientRect(img.Canvas(), TRect(0, 0, 3, 20), gdHorizontalEnd, clRed, clBlue);
  EXPECT_EQ(img.Pixel(1, 0), ColorToRGB(clRed));
  EXPECT_EQ(img.Pixel(1, 19), ColorToRGB(clBlue));
  // Red falls from 255 to 0 on the way to blue, so no row may be redder than the one above it.
  for (int y = 1; y < 20; ++y)
    EXPECT_LE(GetRValue(img.Pixel(1, y)), GetRValue(img.Pixel(1, y - 1))) << y;
}

TEST(PanelGradients, BoxesAreSymmetricWithStopInTheMiddle) {
  for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
    // An odd size, an even size, a single column and a 2 x 2 square: the small ones catch ring
    // counts that reach zero or leave pixels unpainted.
    for (TSize sz : {TSize(21, 15), TSize(20, 14), TSize(1, 9), TSize(2, 2)}) {
      SCOPED_TRACE(testing::Message() << int(d) << " " << sz.cx << "x" << sz.cy);
      TTestImage img(sz.cx, sz.cy, Sentinel);
      FillGradientRect(img.Canvas(), TRect(0, 0, sz.cx, sz.cy), d, clBlack, clWhite);
      const int W = sz.cx, H = sz.cy;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          ASSERT_NE(img.Pixel(x, y), ColorToRGB(Sentinel)) << x << "," << y;
          // Each pixel is compared with its mirror image; at a width of 21, column 0 pairs with 20
          // and column 10 with itself.
          ASSERT_EQ(img.Pixel(x, y), img.Pixel(W - 1 - x, y)) << x << "," << y;
          ASSERT_EQ(img.Pixel(x, y), img.Pixel(x, H - 1 - y)) << x << "," << y;
        }
      // One or two pixels across leave no inside apart from the edge, so start and stop cannot
      // both be expected there. For 20 columns the middle index is 19 / 2 = 9, the left one of the
      // central pair.
      if (W > 2 && H > 2) {
        EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(clBlack));
        EXPECT_EQ(img.Pixel((W - 1) / 2, (H - 1) / 2), ColorToRGB(clWhite));
      }
    }
  }
}

TEST(PanelGradients, DiagonalsRunCornerToCorner) {
  TTestImage up(30, 20, Sentinel), down(30, 20, Sentinel);
  FillGradientRect(up.Canvas(), TRect(0, 0, 30, 20), gdDiagonalUp, clBlack, clWhite);
  FillGradientRect(down.Canvas(), TRect(0, 0, 30, 20), gdDiagonalDown, clBlack, clWhite);
  // "Up" runs from the bottom left corner to the top right one, "down" from the top left to the
  // bottom right.
  EXPECT_EQ(up.Pixel(0, 19), ColorToRGB(clBlack));
  EXPECT_EQ(up.Pixel(29, 0), ColorToRGB(clWhite));
  EXPECT_EQ(down.Pixel(0, 0), ColorToRGB(clBlack));
  EXPECT_EQ(down.Pixel(29, 19), ColorToRGB(clWhite));
  // Brighter towards the far corner along both axes.
  for (int x = 1; x < 30; ++x)
    EXPECT_GE(GetRValue(up.Pixel(x, 10)), GetRValue(up.Pixel(x - 1, 10)));
  for (int y = 1; y < 20; ++y)
    EXPECT_GE(GetRValue(down.Pixel(15, y)), GetRValue(down.Pixel(15, y - 1)));
}

TEST(PanelGradients, EqualColoursFillEveryDirection) {
  // Walks the enum by number, so it relies on gdDiagonalUp and gdBigSquareBox enclosing all the
  // directions to be tested. Equal colours leave no difference to divide into steps, yet the whole
  // rectangle must still be filled, and nothing outside it.
  for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
    SCOPED_TRACE(d);
    TTestImage img(9, 7, Sentinel);
    FillGradientRect(img.Canvas(), TRect(1, 1, 8, 6), TGradientDirection(d), clBtnFace, clBtnFace);
    EXPECT_EQ(img.Art({{Sentinel, '.'}, {clBtnFace, 'f'}}),
              Rows({".........", ".fffffff.", ".fffffff.", ".fffffff.", ".fffffff.", ".fffffff.",
                    "........."}));
  }
}

TEST(PanelGradients, GroupBarTintsTheTopTwoThirds) {
  TTestImage img(2, 9, Sentinel);
  // Two thirds of 9 rows are 6, so rows 0 to 5 are painted: the tint is at row 0 and has faded to
  // plain clGray by row 5.
  PaintGroupBarBackground(img.Canvas(), TRect(0, 0, 2, 9), false, gpTopToBottom, clGray, 60);
  EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(TintColor(clGray, 60)));
  EXPECT_EQ(img.Pixel(0, 5), ColorToRGB(clGray));
  EXPECT_EQ(img.Pixel(0, 6), ColorToRGB(Sentinel)); // the last third is the caller's background
  // An adjustment of 0 means no gradient at all, so even the top row keeps the background.
  TTestImage none(2, 9, Sentinel);
  PaintGroupBarBackground(none.Canvas(), TRect(0, 0, 2, 9), false, gpTopToBottom, clGray, 0);
  EXPECT_EQ(none.Pixel(0, 0), ColorToRGB(Sentinel));
}

TEST(PanelGradients, AdjustmentsBeyondTheLightnessScaleActAsTheFullShift) {
  // Stored adjustments are any integers; the lightness moves at most the whole scale.
  constexpr Integer Lowest = -2147483647 - 1;
  // The lowest integer has no positive counterpart, so code that simply negates the adjustment
  // would overflow on it; -256 lies just beyond the scale.
  for (Integer a : {Lowest, -256, -1000}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(ShiftLightness(clGray, a), clBlack);
    TTestImage img(2, 9, Sentinel);
    PaintGroupBarBackground(img.Canvas(), TRect(0, 0, 2, 9), false, gpTopToBottom, clGray, a);
    // Row 8 is left unpainted with a positive adjustment, as the test before shows; with a
    // negative one the darkened end lies there.
    EXPECT_EQ(img.Pixel(0, 8), ColorToRGB(clBlack));
  }
  EXPECT_EQ(ShiftLightness(clGray, 2147483647), clWhite);
}

namespace {
// The bounding box of the pixels of one colour; empty when none.
TRect InkBox(TTestImage& Img, int W, int H, TColor Ink) {
  // Starts inside out, with left and top at their largest and right and bottom at -1, so the first
  // matching pixel sets all four sides.
  TRect box(W, H, -1, -1);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Img.Pixel(x, y) == ColorToRGB(Ink)) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // Right and bottom are exclusive, as in any TRect, hence the + 1. A match gives a right
        // side of at least 1, so a negative one can only mean that nothing was found.
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.Right < 0 ? TRect() : box;
}
} // namespace

TEST(PanelGlyphs, GlyphsSitAroundTheAnchorAndRestoreTheCanvas) {
  // A 16 x 16 rectangle has its anchor at (8, 7). The pen is cleared while the polygon is filled,
  // so the fill rule leaves out the right and bottom edges of each polygon.
  struct Case {
    const char* Name;
    int Direction; // -1: drop-down
    bool Down, Enabled;
    TColor Ink;
    TRect Box;
  };
  // Pressing moves the glyph one pixel right and down, from (5, 5, 11, 8) to (6, 6, 12, 9);
  // disabling changes the ink but not the box. Because of the fill rule, up and down are no mirror
  // images: 8 x 4 pixels against 6 x 3.
  const Case cases[] = {
      {"drop-down", -1, false, true, clBlack, TRect(5, 5, 11, 8)},
      {"drop-down pressed", -1, true, true, clBlack, TRect(6, 6, 12, 9)},
      {"drop-down disabled", -1, false, false, clBtnShadow, TRect(5, 5, 11, 8)},
      {"up", 0, false, true, clBlack, TRect(4, 5, 12, 9)},
      {"down", 1, false, true, clBlack, TRect(5, 6, 11, 9)},
      {"left", 2, false, true, clBlack, TRect(6, 3, 10, 11)},
      {"right", 3, false, true, clBlack, TRect(6, 4, 9, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestImage img(16, 16, Sentinel);
    // A brush colour that no glyph uses, so the check after drawing can tell whether the canvas
    // got its own brush back.
    img.Canvas()->Brush()->SetColor(clAqua);
    if (c.Direction < 0)
      PaintDropDownGlyph(img.Canvas(), TRect(0, 0, 16, 16), false, c.Down, c.Enabled);
    else
      PaintDirectionGlyph(img.Canvas(), TRect(0, 0, 16, 16), false, c.Direction, c.Down, c.Enabled);
    EXPECT_EQ(InkBox(img, 16, 16, c.Ink), c.Box);
    EXPECT_EQ(img.Canvas()->Brush()->Color(), clAqua);
    EXPECT_EQ(img.Canvas()->Pen()->Style(), psSolid);
  }
}

namespace {
// Visual themes on through the fake provider for one test; the classic look again afterwards.
class ThemedPanels : public ::testing::Test {
protected:
  void SetUp() override {
    auto fake = std::make_unique<TFakeThemeProvider>();
    // The theme classes are added before the provider is handed over, since the move leaves this
    // pointer empty. UpdateThemes comes last, so that the services look at the new provider.
    fake->AddClass("EXPLORERBAR");
    fake->AddClass("COMBOBOX");
    SetThemeProvider(std::move(fake));
    ThemeServices().UpdateThemes();
  }
  // The provider is shared by the whole program; left in place, it would make later tests draw
  // themed.
  void TearDown() override {
    SetThemeProvider(nullptr);
    ThemeServices().UpdateThemes();
  }
};
} // namespace

TEST_F(ThemedPanels, GroupBarBackgroundIsTheThemesExplorerBar) {
  // Without active themes the drawing would take the classic path and the colours below would
  // prove nothing.
  ASSERT_TRUE(ThemeServices().ThemesEnabled());
  const TColor bar = TColor(TFakeThemeProvider::FillColor("EXPLORERBAR", 0, 0));
  TTestImage img(4, 9, Sentinel);
  // The rectangle covers columns 1 and 2 only. Row 8 tells the two looks apart, as the classic
  // gradient would have stopped after row 5.
  PaintGroupBarBackground(img.Canvas(), TRect(1, 0, 3, 9), true, gpTopToBottom, clGray, 60);
  EXPECT_EQ(img.Pixel(1, 8), ColorToRGB(bar)) << "the whole rectangle, no gradient thirds";
  EXPECT_EQ(img.Pixel(2, 0), ColorToRGB(bar));
  EXPECT_EQ(img.Pixel(0, 4), ColorToRGB(Sentinel));
  TTestImage classic(2, 9, Sentinel);
  PaintGroupBarBackground(classic.Canvas(), TRect(0, 0, 2, 9), false, gpTopToBottom, clGray, 60);
  EXPECT_EQ(classic.Pixel(0, 0), ColorToRGB(TintColor(clGray, 60))) << "not theme-aware";
}

TEST_F(ThemedPanels, ThemedGlyphsTakeTheComboButtonsColour) {
  const TColor glyph = TColor(TFakeThemeProvider::FillColor("COMBOBOX", 1, 1));
  // The glyph colour has to stand out from clWindow for this test to hold, so it stops here if the
  // fake's colour does not.
  ASSERT_FALSE(ColorsHardToTell(glyph, clWindow));
  TTestImage img(16, 16, Sentinel);
  PaintDropDownGlyph(img.Canvas(), TRect(0, 0, 16, 16), true, false, true);
  EXPECT_FALSE(InkBox(img, 16, 16, glyph).IsEmpty()) << "the sampled theme colour is the ink";
  TTestImage off(16, 16, Sentinel);
  PaintDropDownGlyph(off.Canvas(), TRect(0, 0, 16, 16), true, false, false);
  EXPECT_FALSE(InkBox(off, 16, 16, clBtnShadow).IsEmpty()) << "disabled stays the shadow colour";
}

TEST(PanelBitmaps, FlipCenterAndTransparentStretch) {
  TTestImage img(3, 4, clWhite);
  // Two marks in different rows and columns make the picture lopsided, so a flip along the wrong
  // axis cannot pass. In 4 rows, row y goes to 3 - y: red from 0 to 3, blue from 1 to 2.
  img.Canvas()->SetPixels(0, 0, clRed);
  img.Canvas()->SetPixels(2, 1, clBlue);
  const std::map<TColor, char> legend = {
      {clWhite, '.'}, {clRed, 'r'}, {clBlue, 'b'}, {clLime, 'g'}};
  const std::string before = img.Art(legend);
  FlipBitmapVertically(img.Bitmap());
  EXPECT_EQ(img.Art(legend), Rows({"...", "...", "..b", "r.."}));
  FlipBitmapVertically(img.Bitmap());
  EXPECT_EQ(img.Art(legend), before);

  EXPECT_EQ(CenteredRect(TRect(0, 0, 11, 11), 4, 4), TRect(3, 3, 7, 7));
  // A box taller than its rectangle sticks out evenly: (4 - 6) / 2 = -1, so the top goes from 20
  // to 19 and the bottom to 25.
  EXPECT_EQ(CenteredRect(TRect(10, 20, 20, 24), 4, 6), TRect(13, 19, 17, 25));

  // A 3 x 4 source doubled onto a lime canvas: white stays lime.
  TTestImage dst(6, 8, clLime);
  // The second flip has put the source back in its first order. Red at (0, 0) becomes the 2 x 2
  // block at the top left, and blue at (2, 1) covers columns 4 and 5 of rows 2 and 3.
  StretchDrawTransparent(dst.Canvas(), img.Bitmap(), TRect(0, 0, 6, 8), TRect(0, 0, 3, 4), clWhite);
  EXPECT_EQ(dst.Art(legend),
            Rows({"rrgggg", "rrgggg", "ggggbb", "ggggbb", "gggggg", "gggggg", "gggggg", "gggggg"}));
}

TEST(PanelFonts, RotatedFontKeepsTheDescription) {
  struct Case {
    TFontStyles Style;
    TFontPitch Pitch;
    int Angle, Weight, Italic, PitchBits;
  };
  const Case cases[] = {
      {TFontStyles{fsBold}, fpDefault, 90, FW_BOLD, 0, DEFAULT_PITCH},
      {TFontStyles{fsItalic, fsUnderline}, fpFixed, -45, FW_NORMAL, 1, FIXED_PITCH},
      {TFontStyles(), fpVariable, 0, FW_NORMAL, 0, VARIABLE_PITCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    TFont font;
    font.SetName("Tahoma");
    font.SetHeight(-13);
    font.SetStyle(c.Style);
    font.SetPitch(c.Pitch);
    // A character set other than the default, so that losing it on the way to the new font would
    // be noticed.
    font.SetCharset(TURKISH_CHARSET);
    HFONT h = CreateRotatedFont(&font, c.Angle);
    ASSERT_TRUE(h);
    LOGFONT lf;
    ASSERT_NE(GetObject(h, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -13);
    // Windows counts the escapement in tenths of a degree, so -45 degrees must arrive as -450.
    EXPECT_EQ(lf.lfEscapement, c.Angle * 10);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, c.Weight);
    EXPECT_EQ(lf.lfItalic, c.Italic);
    EXPECT_EQ(lf.lfUnderline, c.Style.Contains(fsUnderline) ? 1 : 0);
    EXPECT_EQ(lf.lfCharSet, TURKISH_CHARSET);
    // The two low bits hold the pitch; the font family in the high bits is masked off because it
    // is not compared.
    EXPECT_EQ(lf.lfPitchAndFamily & 3, c.PitchBits);
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    // The returned handle belongs to the caller and not to the TFont, so each pass has to delete
    // its own.
    DeleteObject(h);
  }
  TFont small, large;
  small.SetHeight(-10);
  large.SetHeight(-30);
  EXPECT_GT(FontLineHeight(&large), FontLineHeight(&small));
  // A negative height gives the character height without internal leading, here 10 pixels; a line
  // must add at least 2 to that.
  EXPECT_GE(FontLineHeight(&small), 10 + 2);
}

TEST(PanelFrames, EditFrameChoosesSystemOrTintedColours) {
  const TColor face = TColor(RGB(0x30, 0x60, 0x90));
  struct Case {
    const char* Name;
    TColor Color;
    TFrameStyle Style;
    bool KeepOuterRing;
    COLORREF Corner, Inner;
  };
  // The corner tells which colours were chosen: clBtnShadow for a window-coloured control, the
  // control's colour shaded by 50 for any other, and the given clRed for the flat style. In the
  // last row the second ring keeps the fuchsia background.
  const Case cases[] = {
      {"window colour: system frame", clWindow, fsStatus, false, ColorToRGB(clBtnShadow),
       ColorToRGB(clWindow)},
      {"other colour: tinted frame", face, fsStatus, false, ColorToRGB(ShadeColor(face, 50)),
       ColorToRGB(face)},
      {"flat in the frame colour", face, fsFlat, false, ColorToRGB(clRed), ColorToRGB(face)},
      {"outer ring kept", face, fsFlat, true, ColorToRGB(clRed), ColorToRGB(clFuchsia)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestImage img(8, 6, clFuchsia);
    PaintEditFrame(img.Canvas(), 8, 6, c.Style, c.Color, clRed, sdAllSides(), c.KeepOuterRing);
    EXPECT_EQ(img.Pixel(0, 0), c.Corner);
    EXPECT_EQ(img.Pixel(1, 1), c.Inner); // the second ring of the erased frame
    // The point (4, 3) lies inside both rings of the 8 x 6 image, so it must stay untouched: the
    // frame never fills the client area.
    EXPECT_EQ(img.Pixel(4, 3), ColorToRGB(clFuchsia));
  }
}

TEST(PanelSystem, WindowsReleasesByVersion) {
  constexpr DWORD Nt = VER_PLATFORM_WIN32_NT, Win9x = 1; // the 9x line
  struct Case {
    const char* System;
    DWORD Platform, Major, Minor;
    int Release; // the one release it is; -1 for none of them
  };
  // The platform counts as much as the version: 4.0 is release 0 on the 9x line but release 1 on
  // NT, which 3.51 shares. Versions in between or beyond, such as 9x 4.3 or NT 6.0, match no
  // release.
  const Case cases[] = {
      {"95", Win9x, 4, 0, 0},      {"98", Win9x, 4, 10, 2},     {"ME", Win9x, 4, 90, 3},
      {"NT 3.51", Nt, 3, 51, 1},   {"NT 4", Nt, 4, 0, 1},       {"2000", Nt, 5, 0, 4},
      {"XP", Nt, 5, 1, 5},         {"NT 5.2", Nt, 5, 2, 6},     {"Vista", Nt, 6, 0, -1},
      {"9x 4.3", Win9x, 4, 3, -1}, {"9x 5.0", Win9x, 5, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.System);
    OSVERSIONINFO v;
    v.dwPlatformId = c.Platform;
    v.dwMajorVersion = c.Major;
    v.dwMinorVersion = c.Minor;
    // Tries each number and not just the expected one, so a version that matches two releases
    // fails. With -1 the right side is false for every r, and 7 and 8 must be false in all the
    // cases.
    for (int r = 0; r <= 8; ++r) EXPECT_EQ(IsWindowsReleaseOf(v, Byte(r)), r == c.Release) << r;
  }
  // The platform reports Windows XP.
  EXPECT_TRUE(IsWindowsRelease(5));
  EXPECT_FALSE(IsWindowsRelease(1));
  EXPECT_FALSE(IsWindowsRelease(7));
}
