// Painter glyphs by their pixels, the radio button images (geometry, index formula, colours,
// rebuilding after a system colour change), the indicator images and the scroll bar patterns.

#include <gtest/gtest.h>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/gdi/ImgList.h"
#include "platform/user/WinUser.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

namespace {
// Draws glyphs, radio buttons, indicators and scroll bar patterns into small images, then checks
// them as rows of characters, as the bounds of one colour or as single pixels. The radio tests
// first find a pixel of each kind from the geometry, then draw a button and read the colours at
// those places. The radio image list and the scroll bar patterns are shared between tests and keep
// the colours they were built with. Tests that change system colours therefore empty or refresh
// them before drawing and again when they finish.
const std::map<TColor, char> RedOnWhite = {{clWhite, '.'}, {clRed, '#'}};

} // namespace

TEST(PainterGlyphs, ArrowTrianglesInANineByNineButton) {
  struct Case {
    TcxArrowPointing Pointing;
    TcxArrowPoints Points;
    // Right and bottom are exclusive: the down arrow's columns 2 to 6 and rows 3 to 5 give
    // TRect(2, 3, 7, 6).
    TRect Drawn; // the pixels the filled triangle covers
  };
  // Up and down: base 5, depth 3; left and right: base 5 high, depth 3 wide.
  const Case cases[] = {
      {apDown, {TPoint(2, 3), TPoint(6, 3), TPoint(4, 5)}, TRect(2, 3, 7, 6)},
      {apUp, {TPoint(4, 3), TPoint(2, 5), TPoint(6, 5)}, TRect(2, 3, 7, 6)},
      {apLeft, {TPoint(3, 4), TPoint(5, 2), TPoint(5, 6)}, TRect(3, 2, 6, 7)},
      {apRight, {TPoint(3, 2), TPoint(3, 6), TPoint(5, 4)}, TRect(3, 2, 6, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pointing);
    TcxArrowPoints p;
    CalculateArrowPoints(TRect(0, 0, 9, 9), p, c.Pointing, false);
    EXPECT_EQ(p, c.Points);
    TCxTestImage img(9, 9);
    img.Canvas()->SetBrushColor(clRed);
    // Polygon fills with the brush but outlines with the pen, so a pen of another colour would
    // make the red area smaller than the triangle.
    img.Canvas()->Pen()->SetColor(clRed);
    img.Canvas()->Polygon(p);
    EXPECT_EQ(img.BoundsOf(clRed), c.Drawn);
  }
  // Square: a wide rectangle is cut to a square around its middle first.
  TcxArrowPoints wide, square;
  // 15 columns by 9 rows leave 6 columns over, 3 on each side, so the square is columns 3 to 12 of
  // the next call. The tall case does the same with rows.
  CalculateArrowPoints(TRect(0, 0, 15, 9), wide, apDown, true);
  CalculateArrowPoints(TRect(3, 0, 12, 9), square, apDown, false);
  EXPECT_EQ(wide, square);
  CalculateArrowPoints(TRect(0, 0, 9, 15), wide, apLeft, true);
  CalculateArrowPoints(TRect(0, 3, 9, 12), square, apLeft, false);
  EXPECT_EQ(wide, square);
}

TEST(PainterGlyphs, ExpandSignIsAMinusOrAPlusAroundTheCentre) {
  TCxTestImage expanded(9, 9), collapsed(9, 9);
  // The flag means expanded, which draws the minus alone; false adds the vertical stroke. Both
  // strokes are 5 pixels long and cross at pixel (4, 4).
  DrawExpandSign(expanded.Canvas(), TRect(0, 0, 9, 9), true, clRed);
  DrawExpandSign(collapsed.Canvas(), TRect(0, 0, 9, 9), false, clRed);
  EXPECT_EQ(expanded.Art(RedOnWhite),
            Rows({".........", ".........", ".........", ".........", "..#####..", ".........",
                  ".........", ".........", "........."}));
  EXPECT_EQ(collapsed.Art(RedOnWhite),
            Rows({".........", ".........", "....#....", "....#....", "..#####..", "....#....",
                  "....#....", ".........", "........."}));
  // The brush keeps the sign's colour after the call, so a caller that fills something next has to
  // set its own.
  EXPECT_EQ(collapsed.Canvas()->Brush()->Color(), clRed);
}

TEST(PainterGlyphs, FilterGlyphCheckMarkSortArrowAndCross) {
  TCxTestImage filter(10, 8);
  DrawFilterGlyph(filter.Canvas(), TRect(0, 0, 10, 8), clRed);
  EXPECT_EQ(filter.Art(RedOnWhite), Rows({"..........", "..........", "..........", "..#####...",
                                          "...###....", ".....#....", "..........", ".........."}));

  TCxTestImage check(12, 12);
  DrawCheckMark(check.Canvas(), TRect(0, 0, 12, 12), clRed);
  EXPECT_EQ(check.Art(RedOnWhite),
            Rows({"............", "...........#", "..........##", ".........###", ".#......###.",
                  ".##.....##..", ".###...##...", "..###.###...", "...#####....", "....###.....",
                  ".....#......", "............"}));

  TCxTestImage sort(12, 12);
  // The size is columns by rows: 8 by 7 puts the up arrow in columns 2 to 9 and rows 2 to 8. The
  // first colour, 'd', draws the left edge; the second, 'l', the right edge and the base.
  DrawSortArrow(sort.Canvas(), TRect(0, 0, 12, 12), clBlue, clRed, true, TPoint(8, 7));
  EXPECT_EQ(sort.Art({{clWhite, '.'}, {clRed, 'l'}, {clBlue, 'd'}}),
            Rows({"............", "............", ".....dl.....", "....dd.l....", "....d..l....",
                  "...dd...l...", "...d....l...", "..dd.....l..", "..dlllllll..", "............",
                  "............", "............"}));
  TCxTestImage down(12, 12);
  // The size is swapped to 7 by 8 for the down arrow. The light does not turn with the arrow: the
  // base is now on top and takes the first colour, and the second is left with the right edge.
  DrawSortArrow(down.Canvas(), TRect(0, 0, 12, 12), clBlue, clRed, false, TPoint(7, 8));
  EXPECT_EQ(down.Art({{clWhite, '.'}, {clRed, 'l'}, {clBlue, 'd'}}),
            Rows({"............", "............", "...ddddddd..", "...d.....l..", "....d...l...",
                  "....d...l...", ".....d.l....", ".....d.l....", "......d.....", "......d.....",
                  "............", "............"}));

  TCxTestImage cross(12, 12), pressed(12, 12);
  // The last argument is not the size of the cross itself: with 16 by 14 the cross covers 8
  // columns and 7 rows.
  DrawCross(cross.Canvas(), TRect(0, 0, 12, 12), clRed, cxbsNormal, TPoint(16, 14));
  DrawCross(pressed.Canvas(), TRect(0, 0, 12, 12), clRed, cxbsPressed, TPoint(16, 14));
  EXPECT_EQ(cross.Art(RedOnWhite),
            Rows({"............", "............", "..##....##..", "...##..##...", "....####....",
                  ".....##.....", "....####....", "...##..##...", "..##....##..", "............",
                  "............", "............"}));
  EXPECT_EQ(cross.BoundsOf(clRed).Width(), pressed.BoundsOf(clRed).Width());
  TRect a = cross.BoundsOf(clRed), b = pressed.BoundsOf(clRed);
  // Pressing moves the cross one pixel right and down without resizing it, so the normal bounds
  // shifted by 1, 1 must equal the pressed ones.
  OffsetRect(a, 1, 1);
  EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------------------------------------
namespace {
// The first pixel of a kind in the radio image, scanning rows.
TPoint FirstOfKind(int Kind) {
  // Coordinates here count from the image's own corner, without X0 and Y0, which is why Draw only
  // has to add the position it drew at.
  const TcxRadioGeometry& g = RadioButtonGeometry();
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x)
      if (RadioButtonPixelKind(x, y) == Kind) return TPoint(x, y);
  // No pixel of that kind. The geometry test makes sure that kinds 0 to 6 do not end here.
  return TPoint(-1, -1);
}
} // namespace

TEST(RadioImages, GeometryComesFromTheSystemRadioButton) {
  const TcxRadioGeometry& g = RadioButtonGeometry();
  EXPECT_GE(g.Width, 11);
  EXPECT_LE(g.X0 + g.Width, 13);
  EXPECT_GE(g.Height, 11);
  // The dot sits in the middle of the circle.
  EXPECT_GT(g.Dot.Width(), 1);
  // Dot is measured from the same origin as X0 and Y0, so the offset is added here but not in the
  // pixel kind calls below. One pixel of tolerance allows a dot that cannot be centred exactly,
  // such as 4 columns in 11.
  EXPECT_NEAR((g.Dot.Left + g.Dot.Right) / 2.0, g.X0 + g.Width / 2.0, 1.0);
  EXPECT_NEAR((g.Dot.Top + g.Dot.Bottom) / 2.0, g.Y0 + g.Height / 2.0, 1.0);
  // Every kind occurs; the corners are outside, the middle is the dot; the outer ring's
  // upper-left half is at the left, its lower-right half at the right.
  for (int k = 0; k <= 6; ++k) EXPECT_NE(FirstOfKind(k), TPoint(-1, -1)) << "kind " << k;
  EXPECT_EQ(RadioButtonPixelKind(0, 0), 0);
  EXPECT_EQ(RadioButtonPixelKind(g.Width - 1, g.Height - 1), 0);
  EXPECT_EQ(RadioButtonPixelKind(g.Width / 2, g.Height / 2), 6);
  // The middle row crosses both rings on each side: kinds 1 and 3 from the left edge inwards, 2
  // and 4 from the right edge inwards.
  EXPECT_EQ(RadioButtonPixelKind(0, g.Height / 2), 1);
  EXPECT_EQ(RadioButtonPixelKind(g.Width - 1, g.Height / 2), 2);
  EXPECT_EQ(RadioButtonPixelKind(1, g.Height / 2), 3);
  EXPECT_EQ(RadioButtonPixelKind(g.Width - 2, g.Height / 2), 4);
}

TEST(RadioImages, IndexFormula) {
  struct Case {
    bool Focused;
    TcxPainterKind Kind;
    bool Checked;
    TcxButtonState State;
    int Index;
  };
  // The index is 24 if focused, plus 0, 8 or 16 for flat, standard or ultra-flat, plus 4 if
  // checked, plus 0 to 3 for normal, hot, pressed or disabled. Default shares the place of normal.
  // Ultra-flat, checked and pressed gives 16 + 4 + 2 = 22.
  const Case cases[] = {
      {false, pkFlat, false, cxbsNormal, 0},     {false, pkFlat, false, cxbsDefault, 0},
      {false, pkFlat, false, cxbsDisabled, 3},   {false, pkFlat, true, cxbsHot, 5},
      {false, pkStandard, false, cxbsNormal, 8}, {false, pkUltraFlat, true, cxbsPressed, 22},
      {true, pkFlat, false, cxbsNormal, 24},     {true, pkUltraFlat, true, cxbsDisabled, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(RadioButtonImageIndex(c.Focused, c.Kind, c.Checked, c.State), c.Index);
  }
}

namespace {
// Empties the shared radio image list around each test. The first draw then builds the images from
// the colours and the designing flag of that test, and nothing built here is left for later tests.
class RadioImagesTest : public ::testing::Test {
protected:
  // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
  // whole time in which images can be built. Ring halves, face and dot can be told apart only
  // where their system colours differ.
  TDistinctSysColors Colors;
  void SetUp() override { RadioButtonImageList()->ClearImages(); }
  void TearDown() override { RadioButtonImageList()->ClearImages(); }
  // The fields stand in the order of pixel kinds 0 to 6, and the braced list at the end of Draw
  // relies on that order.
  struct TSeen {
    COLORREF Outside, OuterUL, OuterLR, InnerUL, InnerLR, Face, Dot;
  };
  // Draws one radio button on blue and reads a pixel of every kind.
  static TSeen Draw(TcxButtonState State, bool Checked, bool Focused, TcxPainterKind Kind,
                    TColor Background = clDefault, bool Designing = false) {
    // None of the expected button colours is blue, so a pixel left alone by the mask is
    // recognisable. The geometry is at most 13 wide, so a button drawn at 1, 1 fits in the 16
    // columns.
    TCxTestImage img(16, 16, clBlue);
    DrawRadioButton(img.Canvas(), 1, 1, State, Checked, Focused, Background, Designing, Kind);
    auto at = [&](int Kind) {
      TPoint p = FirstOfKind(Kind);
      return img.Pixel(p.X + 1, p.Y + 1);
    };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
  }
};
// Turns colour constants such as clBtnFace into the system's present value, since the pixels read
// back are plain RGB.
COLORREF Rgb(TColor C) { return ColorToRGB(C); }
} // namespace

TEST_F(RadioImagesTest, EachImageColoursItsPixelKinds) {
  struct Case {
    const char* Name;
    TcxButtonState State;
    bool Checked, Focused;
    TcxPainterKind Kind;
    TColor OuterUL, OuterLR, InnerUL, InnerLR, Face, Dot;
  };
  const TColor hot = GetHotHighlightColor(), pressed = GetPressedHighlightColor();
  // Unchecked rows repeat the face colour as the dot, because no dot is drawn. In ultra-flat rows
  // both outer halves are equal and the inner ring has the face colour, so only a single flat
  // circle shows.
  const Case cases[] = {
      {"flat normal", cxbsNormal, false, false, pkFlat, clBtnShadow, clBtnHighlight, cl3DLight,
       cl3DLight, clWindow, clWindow},
      {"flat checked pressed", cxbsPressed, true, false, pkFlat, clBtnShadow, clBtnHighlight,
       cl3DLight, cl3DLight, clBtnFace, clBtnText},
      {"standard checked", cxbsNormal, true, false, pkStandard, clBtnShadow, clBtnHighlight,
       cl3DDkShadow, cl3DLight, clWindow, clBtnText},
      {"standard disabled checked", cxbsDisabled, true, true, pkStandard, clBtnShadow,
       clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnFace, clBtnShadow},
      {"ultra-flat normal", cxbsNormal, false, false, pkUltraFlat, clBtnShadow, clBtnShadow,
       clWindow, clWindow, clWindow, clWindow},
      {"ultra-flat hot", cxbsHot, true, false, pkUltraFlat, clHighlight, clHighlight, hot, hot, hot,
       clBtnText},
      {"ultra-flat pressed focused", cxbsPressed, false, true, pkUltraFlat, clHighlight,
       clHighlight, pressed, pressed, pressed, pressed},
      {"ultra-flat default as normal", cxbsDefault, false, false, pkUltraFlat, clBtnShadow,
       clBtnShadow, clWindow, clWindow, clWindow, clWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSeen s = Draw(c.State, c.Checked, c.Focused, c.Kind);
    EXPECT_EQ(s.Outside, Rgb(clBlue)); // through the mask: untouched
    EXPECT_EQ(s.OuterUL, Rgb(c.OuterUL));
    EXPECT_EQ(s.OuterLR, Rgb(c.OuterLR));
    EXPECT_EQ(s.InnerUL, Rgb(c.InnerUL));
    EXPECT_EQ(s.InnerLR, Rgb(c.InnerLR));
    EXPECT_EQ(s.Face, Rgb(c.Face));
    EXPECT_EQ(s.Dot, Rgb(c.Dot));
  }
  // 2 focus values x 3 painter kinds x 2 check values x 4 states = 48, one more than the highest
  // index, 47.
  EXPECT_EQ(RadioButtonImageList()->Count(), 48);
  EXPECT_EQ(RadioButtonImageList()->Width(), RadioButtonGeometry().Width);
}

TEST_F(RadioImagesTest, ABackgroundColourFillsTheOutside) {
  // clDefault, the default argument of Draw, leaves the pixels outside the circle alone; a real
  // colour fills them, while face and dot stay as they were.
  TSeen s = Draw(cxbsNormal, true, false, pkStandard, clYellow);
  EXPECT_EQ(s.Outside, Rgb(clYellow));
  EXPECT_EQ(s.Dot, Rgb(clBtnText));
  EXPECT_EQ(s.Face, Rgb(clWindow));
}

TEST_F(RadioImagesTest, DesigningHighlightsTheUltraFlatRingUntilTheImagesAreRebuilt) {
  // This must be the first draw after SetUp: it builds the images, and the designing flag counts
  // only then. The disabled image keeps its shadow ring even so.
  EXPECT_EQ(Draw(cxbsNormal, false, false, pkUltraFlat, clDefault, true).OuterUL, Rgb(clHighlight));
  EXPECT_EQ(Draw(cxbsDisabled, false, false, pkUltraFlat, clDefault, true).OuterUL,
            Rgb(clBtnShadow));
  // Built once: a later call without designing draws the same images.
  EXPECT_EQ(Draw(cxbsNormal, false, false, pkUltraFlat).OuterUL, Rgb(clHighlight));
}

TEST_F(RadioImagesTest, TheFirstRadioAfterASystemColourChangeHasTheNewColours) {
  // Fills the list first; otherwise the count of 0 below would prove nothing.
  EXPECT_EQ(Draw(cxbsNormal, true, false, pkFlat).Face, Rgb(clWindow));
  const int element = COLOR_WINDOW;
  // The three channels differ, so a mix-up of red and blue would show too.
  const COLORREF value = RGB(90, 91, 92);
  SetSysColors(1, &element, &value);
  EXPECT_EQ(RadioButtonImageList()->Count(), 0);
  EXPECT_EQ(Draw(cxbsNormal, true, false, pkFlat).Face, RGB(90, 91, 92));
}

// ---------------------------------------------------------------------------------------------
TEST(IndicatorImages, FiveGlyphsFromTheBitmapResourcesDrawnCentred) {
  TCustomImageList* images = IndicatorImages();
  EXPECT_EQ(images->Count(), 5);
  EXPECT_EQ(images->Width(), 5);
  EXPECT_EQ(images->Height(), 9);
  TCxTestImage img(15, 19, clYellow);
  DrawIndicatorGlyph(img.Canvas(), TRect(0, 0, 15, 19), igNone);
  EXPECT_EQ(img.BoundsOf(clYellow), TRect(0, 0, 15, 19));
  DrawIndicatorGlyph(img.Canvas(), TRect(0, 0, 15, 19), igArrow);
  // The 5 by 9 image is centred in 15 by 19 at (15 - 5) / 2 = 5 and (19 - 9) / 2 = 5. The black
  // bounds start at row 6 because the image's top row has no black pixel.
  EXPECT_EQ(img.BoundsOf(clBlack), TRect(5, 6, 9, 13));
  EXPECT_EQ(img.Pixel(5, 5), ColorToRGB(clYellow)); // white is transparent
  // A new image, because the black pixels of the arrow are still in the first one.
  TCxTestImage insert(15, 19, clYellow);
  DrawIndicatorGlyph(insert.Canvas(), TRect(0, 0, 15, 19), igInsert);
  EXPECT_EQ(insert.BoundsOf(clBlack), TRect(5, 7, 10, 12));
}

TEST(ScrollBarPatterns, CheckeredFromTheSystemColours) {
  TDistinctSysColors colors;
  // The patterns are kept bitmaps, so they have to be rebuilt once the colours have changed.
  RefreshScrollBarPatterns();
  TCxTestImage normal(8, 2), pressed(8, 2);
  normal.Canvas()->Draw(0, 0, ScrollBarPattern(false));
  pressed.Canvas()->Draw(0, 0, ScrollBarPattern(true));
  EXPECT_EQ(normal.Art({{clBtnFace, 'f'}, {clBtnHighlight, 'h'}}), Rows({"fhfhfhfh", "hfhfhfhf"}));
  EXPECT_EQ(pressed.Art({{clBlack, 'k'}, {cl3DDkShadow, 'd'}}), Rows({"kdkdkdkd", "dkdkdkdk"}));
  EXPECT_EQ(ScrollBarPattern(false)->Width(), 8);
  // The colours go back before the patterns are rebuilt; the other way round, later tests would
  // get patterns in this test's colours.
  ResetSysColors();
  RefreshScrollBarPatterns();
}
