// The canvas wrapper and regions: frames and edges by pixels, text placement and the disabled
// look with the fixed-metric test font, glyphs, tiling, clipping round trips, highlight colours.

#include <gtest/gtest.h>

#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/GdiTestHooks.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace {
// Text with the fixed-metric font of height 8: each letter a box 3 wide and 6 high on an
// advance of 4, lines 8 high.
class CxTextTest : public ::testing::Test {
protected:
  // The font switch is global, so TearDown turns it off even when a test stops at a failed
  // assertion.
  void SetUp() override { UseFixedMetricTestFont(true); }
  void TearDown() override { UseFixedMetricTestFont(false); }
  // A negative height gives the character height without internal leading. The clear brush keeps
  // the text background unpainted, so only the letter boxes mark the image.
  static void PrepareFont(TcxCanvas* C) {
    C->Font()->SetHeight(-8);
    C->Font()->SetColor(clBlack);
    C->Brush()->SetStyle(bsClear);
  }
};
} // namespace

TEST(CxCanvas, FrameRectFillsBandsOnTheChosenSides) {
  struct Case {
    const char* Name;
    TcxBorders Borders;
    int Width;
    std::string Art;
  };
  const Case cases[] = {
      {"all", cxBordersAll, 1, Rows({"######", "#....#", "#....#", "######"})},
      {"left and bottom", {bLeft, bBottom}, 1, Rows({"#.....", "#.....", "#.....", "######"})},
      {"top, width 2", {bTop}, 2, Rows({"######", "######", "......", "......"})},
      {"right, width 2", {bRight}, 2, Rows({"....##", "....##", "....##", "....##"})},
      {"none", {}, 1, Rows({"......", "......", "......", "......"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCxTestImage img(6, 4);
    // The width grows inwards: with width 2 on the right, the band covers x 4 and 5 of the six
    // columns.
    img.Canvas()->FrameRect(TRect(0, 0, 6, 4), clRed, c.Width, c.Borders);
    EXPECT_EQ(img.Art({{clWhite, '.'}, {clRed, '#'}}), c.Art);
  }
  // clDefault draws with the brush colour already set, and keeps it.
  TCxTestImage img(4, 3);
  img.Canvas()->Brush()->SetColor(clBlue);
  // The blue comes from the brush, not from an argument, and the rectangle starts at x 1, so
  // column 0 has to stay white.
  img.Canvas()->FrameRect(TRect(1, 0, 4, 3), clDefault, 1, {bLeft, bTop});
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clBlue, '#'}}), Rows({".###", ".#..", ".#.."}));
  EXPECT_EQ(img.Canvas()->Brush()->Color(), clBlue);
}

TEST(CxCanvas, TwoColorFrameLetsRightAndBottomCoverTheCorners) {
  TCxTestImage img(5, 4);
  // The first colour goes left and top, the second right and bottom. The two mixed corners, (4, 0)
  // and (0, 3), take the second colour.
  img.Canvas()->DrawTwoColorFrame(TRect(0, 0, 5, 4), clRed, clBlue);
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clRed, 'r'}, {clBlue, 'b'}}),
            Rows({"rrrrb", "r...b", "r...b", "bbbbb"}));
  TCxTestImage two(5, 5);
  // The top band ends at x 3, where the right band of width 2 begins.
  two.Canvas()->DrawTwoColorFrame(TRect(0, 0, 5, 5), clRed, clBlue, {bTop, bRight}, 2);
  EXPECT_EQ(two.Art({{clWhite, '.'}, {clRed, 'r'}, {clBlue, 'b'}}),
            Rows({"rrrbb", "rrrbb", "...bb", "...bb", "...bb"}));
}

// A frame fills each of its pixels once: no two side bands overlap at a corner (a pixel filled
// twice flickers), whatever sides and width.
TEST(CxCanvas, FrameBandsNeverOverlap) {
  struct Case {
    const char* Name;
    TcxBorders Borders;
    int Width;
    bool TwoColors;
  };
  const Case cases[] = {
      {"all", cxBordersAll, 1, false},           {"all, width 2", cxBordersAll, 2, false},
      {"left and top", {bLeft, bTop}, 1, false}, {"right and bottom", {bRight, bBottom}, 2, false},
      {"two colours", cxBordersAll, 1, true},    {"two colours, width 2", cxBordersAll, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCxTestImage img(7, 6);
    // Declared after the image and so destroyed before it. It must be detached while both are
    // alive, or the context would keep a pointer to a dead recorder.
    TGdiRecorder recorder;
    SetDCRecorder(img.Canvas()->Handle(), &recorder);
    if (c.TwoColors)
      img.Canvas()->DrawTwoColorFrame(TRect(0, 0, 7, 6), clRed, clRed, c.Borders, c.Width);
    else img.Canvas()->FrameRect(TRect(0, 0, 7, 6), clRed, c.Width, c.Borders);
    SetDCRecorder(img.Canvas()->Handle(), nullptr);
    // Counts per pixel how often a fill covered it; the image alone cannot show a second fill in
    // the same colour.
    int hits[6][7] = {};
    for (const TGdiCall& call : recorder.Calls) {
      if (call.Name != "FillRect") continue;
      // The arguments are left, top, right and bottom, with right and bottom exclusive.
      for (int y = call.Args[1]; y < call.Args[3]; ++y)
        for (int x = call.Args[0]; x < call.Args[2]; ++x) ++hits[y][x];
    }
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) {
        // Both frame colours are red in the two-colour cases, so one test finds the whole frame. A
        // red pixel without a hit fails as well, which catches painting done by a call other than
        // FillRect.
        const bool red = img.Pixel(x, y) == COLORREF(RGB(255, 0, 0));
        EXPECT_EQ(hits[y][x], red ? 1 : 0) << x << "," << y;
      }
  }
}

TEST(CxCanvas, DrawEdgeHasFourColourPairs) {
  // Art tells pixels apart by colour alone, so the four edge colours must differ from one another
  // and from white.
  TDistinctSysColors colors;
  struct Case {
    bool Sunken, Outer;
    std::string Art;
  };
  // s clBtnShadow, h clBtnHighlight, d cl3DDkShadow, l cl3DLight.
  const Case cases[] = {
      {true, true, Rows({"sssh", "s..h", "hhhh"})},
      {true, false, Rows({"dddl", "d..l", "llll"})},
      {false, true, Rows({"llld", "l..d", "dddd"})},
      {false, false, Rows({"hhhs", "h..s", "ssss"})},
  };
  // The first letter of each pair runs along the left and top, the second along the right and
  // bottom, corners included. Raised outer is sunken inner with its colours swapped, and raised
  // inner is sunken outer swapped; outer and inner of the same direction share no colour.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Sunken ? "sunken " : "raised ") + (c.Outer ? "outer" : "inner"));
    TCxTestImage img(4, 3);
    img.Canvas()->DrawEdge(TRect(0, 0, 4, 3), c.Sunken, c.Outer);
    EXPECT_EQ(img.Art({{clWhite, '.'},
                       {clBtnShadow, 's'},
                       {clBtnHighlight, 'h'},
                       {cl3DDkShadow, 'd'},
                       {cl3DLight, 'l'}}),
              c.Art);
  }
}

TEST(CxCanvas, SetBrushColorKeepsTheBrushHandleWhenTheColourIsTheSame) {
  TCxTestImage img(2, 2);
  img.Canvas()->SetBrushColor(clRed);
  // The handle is fetched before the repeated call, so an equal handle afterwards shows that the
  // brush was not replaced.
  HBRUSH before = img.Canvas()->Brush()->Handle();
  img.Canvas()->SetBrushColor(clRed);
  EXPECT_EQ(img.Canvas()->Brush()->Handle(), before);
  img.Canvas()->SetBrushColor(clBlue);
  EXPECT_EQ(img.Canvas()->Brush()->Color(), clBlue);
}

// Text drawn on a transparent background leaves the brush clear; the next fill in the same
// colour must paint (a row of cells in one colour filled only its first cell).
TEST(CxCanvas, SetBrushColorMakesAClearBrushSolidAgain) {
  TCxTestImage img(3, 1);
  img.Canvas()->SetBrushColor(clRed);
  img.Canvas()->FillRect(TRect(0, 0, 1, 1));
  img.Canvas()->Brush()->SetStyle(bsClear);
  img.Canvas()->SetBrushColor(clRed);
  EXPECT_EQ(img.Canvas()->Brush()->Style(), bsSolid);
  img.Canvas()->FillRect(TRect(1, 0, 2, 1));
  // The second pixel is red only if the brush became solid again. The third is never filled and
  // shows that white is still told apart.
  EXPECT_EQ(img.Art({{clRed, 'r'}, {clWhite, '.'}}), "rr.\n");
}

TEST(CxCanvas, InvertRectTwiceRestoresAndLeavesPlainCopy) {
  TCxTestImage img(4, 2);
  img.Canvas()->InvertRect(TRect(1, 0, 3, 2));
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clBlack, '#'}}), Rows({".##.", ".##."}));
  // Inverting needs another copy mode for a moment. If it stayed set on the wrapped canvas, later
  // bitmap copies would come out wrong.
  EXPECT_EQ(img.Canvas()->Canvas()->CopyMode(), cmSrcCopy);
  // Inverting is its own opposite: white turns black and then white again, so the same rectangle
  // must be used both times.
  img.Canvas()->InvertRect(TRect(1, 0, 3, 2));
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clBlack, '#'}}), Rows({"....", "...."}));
}

TEST(CxCanvas, DrawFocusRectInvertsADottedFrameAndLeavesWhiteBrushBlackFont) {
  TCxTestImage img(6, 4);
  // Set to red so that the black found afterwards is known to come from DrawFocusRect. The call
  // does not restore the font colour or the brush, so a caller must set its own again.
  img.Canvas()->Font()->SetColor(clRed);
  img.Canvas()->DrawFocusRect(TRect(0, 0, 6, 4));
  EXPECT_EQ(img.Canvas()->Brush()->Color(), clWhite);
  EXPECT_EQ(img.Canvas()->Font()->Color(), clBlack);
  std::string once = img.Art({{clWhite, '.'}, {clBlack, '#'}});
  // A question mark stands for a colour outside the given list, so none may appear: the frame
  // holds pure black and white only. The exact pattern of dots is left open.
  EXPECT_EQ(once.find('?'), std::string::npos);
  EXPECT_NE(once.find('#'), std::string::npos);
  // A row is six characters and a line break, so row 1 starts at offset 7, and offset 8 is its
  // first pixel inside the frame.
  EXPECT_EQ(once.substr(8, 4), "....") << once; // the inside is untouched
  // Drawing the same frame again removes it, so a caller has to repeat the call with an unchanged
  // rectangle.
  img.Canvas()->DrawFocusRect(TRect(0, 0, 6, 4));
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clBlack, '#'}}),
            Rows({"......", "......", "......", "......"}));
}

// ---------------------------------------------------------------------------------------------
TEST_F(CxTextTest, SingleLineTextIsPlacedByTheAlignmentBits) {
  struct Case {
    const char* Name;
    TcxTextFlags Flags;
    TRect Expected; // the text pixels of "AB": two 3x6 boxes, 7 wide
  };
  // With cxSingleLine set, the text is placed by its full extent of 8 by 8, while the painted
  // boxes end at 7 by 6. Right alignment therefore starts at 20 - 8 = 12 and paints up to 19;
  // bottom alignment starts at 12 - 8 = 4 and paints up to 10. When opposite bits are both set,
  // left and top win.
  const TcxTextFlags s = cxSingleLine;
  const Case cases[] = {
      {"left top", s | cxAlignLeft | cxAlignTop, TRect(0, 0, 7, 6)},
      {"right", s | cxAlignRight, TRect(12, 0, 19, 6)},
      {"centre", s | cxAlignHCenter, TRect(6, 0, 13, 6)},
      {"bottom", s | cxAlignBottom, TRect(0, 4, 7, 10)},
      {"vertical centre", s | cxAlignVCenter, TRect(0, 2, 7, 8)},
      {"both centres", s | cxAlignCenter, TRect(6, 2, 13, 8)},
      {"left and right bits: left", s | cxAlignLeft | cxAlignRight, TRect(0, 0, 7, 6)},
      {"top and bottom bits: top", s | cxAlignTop | cxAlignBottom, TRect(0, 0, 7, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCxTestImage img(20, 12);
    PrepareFont(img.Canvas());
    img.Canvas()->DrawText("AB", TRect(0, 0, 20, 12), c.Flags);
    EXPECT_EQ(img.BoundsOf(clBlack), c.Expected);
  }
}

TEST_F(CxTextTest, ATextThatDoesNotFitIsClippedUnlessToldNotTo) {
  // "ABC" is 12 wide; the rectangle 6. Right alignment cannot shift it: it starts at the left.
  TCxTestImage img(20, 10);
  PrepareFont(img.Canvas());
  img.Canvas()->DrawText("ABC", TRect(2, 0, 8, 10), cxSingleLine | cxAlignRight);
  // The boxes start at 2, 6 and 10. The clip at 8 cuts off the third and ends the second at its
  // middle pixel and a half advance, so the painted area ends at the rectangle's edge.
  EXPECT_EQ(img.BoundsOf(clBlack), TRect(2, 0, 8, 6));
  TCxTestImage free(20, 10);
  PrepareFont(free.Canvas());
  free.Canvas()->DrawText("ABC", TRect(2, 0, 8, 10), cxSingleLine | cxDontClip);
  // Unclipped, the third box runs from 10 to 13, past the right edge at 8.
  EXPECT_EQ(free.BoundsOf(clBlack), TRect(2, 0, 13, 6));
}

TEST_F(CxTextTest, DisabledTextIsEmbossedAndTheFontColourComesBack) {
  TDistinctSysColors colors;
  TCxTestImage img(20, 12);
  PrepareFont(img.Canvas());
  // Red differs from both embossing colours, so the check at the end can tell a restored colour
  // from one left behind.
  img.Canvas()->Font()->SetColor(clRed);
  img.Canvas()->Brush()->SetStyle(bsSolid);
  img.Canvas()->Brush()->SetColor(clWhite);
  img.Canvas()->DrawText("A", TRect(0, 0, 20, 12), cxSingleLine | cxAlignRight, false);
  // Right alignment keeps one pixel for the embossed copy: the box at 15..17, the copy at 16..18.
  EXPECT_EQ(img.BoundsOf(clBtnShadow), TRect(15, 0, 18, 6));
  // The shadow text covers part of the highlight copy, but the copy's right column and bottom row
  // stay visible, so its bounds are still the full box moved by one pixel each way.
  EXPECT_EQ(img.BoundsOf(clBtnHighlight), TRect(16, 1, 19, 7));
  // Each row is 20 characters and a line break, so 21 * 6 is the start of row 6. The shadow box
  // ends above it, and only the bottom of the highlight copy remains.
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clBtnShadow, 's'}, {clBtnHighlight, 'h'}}).substr(21 * 6, 21),
            "................hhh.\n");
  EXPECT_EQ(img.Canvas()->Font()->Color(), clRed);
  // Embossing needs the brush clear for the second pass, or its background would wipe out the
  // first; the style has to be solid again afterwards.
  EXPECT_EQ(img.Canvas()->Brush()->Style(), bsSolid);
}

TEST_F(CxTextTest, MultiLineTextIsPlacedByItsBlockHeight) {
  struct Case {
    const char* Name;
    TcxTextFlags Flags;
    int Top;
  };
  // Two lines of 8: a block of 16 in a rectangle 30 high.
  const Case cases[] = {
      {"top", cxAlignTop, 0},
      {"bottom", cxAlignBottom, 14},
      {"vertical centre", cxAlignVCenter, 7},
      {"both bits: as top", cxAlignBottom | cxAlignVCenter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCxTestImage img(12, 30);
    PrepareFont(img.Canvas());
    // The carriage return and line feed count as one break, giving two lines and not three.
    img.Canvas()->DrawText("A\r\nB", TRect(0, 0, 12, 30), c.Flags);
    // The painted height is 14: one full line of 8 and the 6 pixel box of the second. The block
    // itself counts as 16, so bottom alignment starts at 30 - 16 = 14 and centring at 7.
    EXPECT_EQ(img.BoundsOf(clBlack), TRect(0, c.Top, 3, c.Top + 14));
  }
}

TEST_F(CxTextTest, TheOutputPathFollowsTheFlagsAndAnEmptyTextDrawsNothing) {
  TRecordingCanvas rec(40, 20);
  TcxCanvas canvas(&rec);
  canvas.Brush()->SetColor(clYellow);
  // An empty text returns before any output on both the multi-line and the disabled single-line
  // path, and the brush keeps its colour.
  canvas.DrawText("", TRect(0, 0, 40, 20), 0);
  canvas.DrawText("", TRect(0, 0, 40, 20), cxSingleLine, false);
  EXPECT_TRUE(rec.Calls().empty());
  EXPECT_EQ(canvas.Brush()->Color(), clYellow);
  struct Case {
    TcxTextFlags Flags;
    const char* Call;
  };
  // Plain single-line text goes straight to ExtTextOut, whatever its alignment. Several lines,
  // prefixes and ellipses need the layout done by DrawText.
  const Case cases[] = {
      {cxSingleLine, "ExtTextOut"},
      {cxSingleLine | cxAlignRight | cxAlignVCenter, "ExtTextOut"},
      {0, "DrawText"},
      {cxSingleLine | cxShowPrefix, "DrawText"},
      {cxSingleLine | cxShowEndEllipsis, "DrawText"},
      {cxSingleLine | cxShowPathEllipsis, "DrawText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    // Clears the calls of the previous case, since exactly one output call is expected for each.
    rec.Recorder().Clear();
    canvas.DrawText("AB", TRect(0, 0, 40, 20), c.Flags);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(rec.Calls().size(), 1u);
    EXPECT_EQ(rec.Calls()[0].Name, c.Call);
  }
}

TEST_F(CxTextTest, CalculateTextRectAlignsTheBlockInsideTheGivenRectangle) {
  TCxTestImage img(4, 4);
  PrepareFont(img.Canvas());
  struct Case {
    TcxTextFlags Flags;
    TRect Expected;
  };
  // The 8 by 8 block is placed in the 20 by 20 square that starts at 10: right alignment gives 30
  // - 8 = 22 and centring 10 + 6 = 16.
  const Case cases[] = {
      {cxSingleLine, TRect(10, 10, 18, 18)},
      {cxSingleLine | cxAlignRight, TRect(22, 10, 30, 18)},
      {cxSingleLine | cxAlignHCenter, TRect(16, 10, 24, 18)},
      {cxSingleLine | cxAlignBottom, TRect(10, 22, 18, 30)},
      {cxSingleLine | cxAlignVCenter, TRect(10, 16, 18, 24)},
      {cxWordBreak, TRect(10, 10, 18, 26)}, // "AB CD" breaks into two lines in 10 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    TRect r(10, 10, 30, 30);
    // Narrowed to 10 pixels so that the five characters, 20 wide, must break at the space. Two
    // lines then measure 8 by 16.
    if (c.Flags & cxWordBreak) r.Right = 20;
    // The rectangle is both input and result: it brings the space available and comes back as the
    // text block.
    img.Canvas()->CalculateTextRect(c.Flags & cxWordBreak ? "AB CD" : "AB", r, c.Flags);
    EXPECT_EQ(r, c.Expected);
  }
  // The extent includes the gap after the last letter, so it is 8 wide where the painted pixels
  // are 7.
  EXPECT_EQ(img.Canvas()->TextExtent("AB"), TSize(8, 8));
  TFont big;
  big.SetHeight(-20);
  EXPECT_EQ(img.Canvas()->GetFontHeight(&big), 20);
  // Measuring another font leaves its height on the canvas: -20 here, no longer the -8 set at the
  // start. A caller that goes on drawing has to set its own font again.
  EXPECT_EQ(img.Canvas()->Font()->Height(), -20);
}

TEST(CxCanvas, TextFlagsConvertToTheSystemFormat) {
  struct Case {
    TcxTextFlags Flags;
    UINT Format;
  };
  // DT_LEFT and DT_TOP are zero, so those bits leave no trace in the result. Prefix handling is
  // turned round: DT_NOPREFIX is present unless cxShowPrefix is given. A word break also brings
  // DT_EDITCONTROL.
  const Case cases[] = {
      {0, DT_NOPREFIX},
      {cxAlignLeft | cxAlignTop, DT_NOPREFIX},
      {cxAlignRight | cxAlignBottom, DT_NOPREFIX | DT_RIGHT | DT_BOTTOM},
      {cxAlignCenter | cxSingleLine, DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {cxShowPrefix | cxExpandTabs, DT_EXPANDTABS},
      {cxWordBreak | cxDontClip, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP},
      {cxShowEndEllipsis | cxCalcRect | cxShowPathEllipsis,
       DT_NOPREFIX | DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS},
      {0x10000 | cxAlignRight, DT_NOPREFIX | DT_RIGHT}, // only the low 16 bits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    EXPECT_EQ(TextFlagsToDrawTextFormat(c.Flags), c.Format);
  }
}

// ---------------------------------------------------------------------------------------------
namespace {
// A glyph: green with a red cross; the corners (and the bottom-left pixel) are green, the
// transparent colour of an automatic bitmap.
std::unique_ptr<TBitmap> CrossGlyph() {
  auto g = std::make_unique<TBitmap>();
  g->SetSize(3, 3);
  g->Canvas()->Brush()->SetColor(clLime);
  g->Canvas()->FillRect(TRect(0, 0, 3, 3));
  g->Canvas()->Brush()->SetColor(clRed);
  g->Canvas()->FillRect(TRect(1, 0, 2, 3));
  // The two bars cross in the middle and leave just the four corner pixels green.
  g->Canvas()->FillRect(TRect(0, 1, 3, 2));
  return g;
}
} // namespace

TEST(CxCanvas, DrawGlyphReplacesTheTransparentColour) {
  auto glyph = CrossGlyph();
  TCxTestImage img(5, 4, clBlue);
  img.Canvas()->Brush()->SetStyle(bsSolid);
  img.Canvas()->DrawGlyph(1, 0, glyph.get(), true, clYellow);
  EXPECT_EQ(img.Art({{clBlue, '.'}, {clYellow, 'y'}, {clRed, 'r'}}),
            Rows({".yry.", ".rrr.", ".yry.", "....."}));
  // clNone: the canvas shows through; the brush style is put back.
  TCxTestImage clear(5, 4, clBlue);
  // Without the last two arguments the glyph is drawn enabled and with no background.
  clear.Canvas()->DrawGlyph(1, 1, glyph.get());
  EXPECT_EQ(clear.Art({{clBlue, '.'}, {clRed, 'r'}}), Rows({".....", "..r..", ".rrr.", "..r.."}));
  EXPECT_EQ(clear.Canvas()->Brush()->Style(), bsSolid);
}

// The glyph's colours do not matter when it is disabled; just which pixels are opaque decides the
// picture.
TEST(CxCanvas, DisabledGlyphIsEmbossedOnItsBackground) {
  TDistinctSysColors colors;
  auto glyph = CrossGlyph();
  TCxTestImage img(5, 5, clBlue);
  img.Canvas()->DrawGlyph(1, 1, glyph.get(), false, clYellow);
  // The opaque pixels (the cross) in clBtnShadow, their copy one pixel down and right in
  // clBtnHighlight where the cross does not cover it; the rest of the glyph's square yellow.
  EXPECT_EQ(img.Art({{clBlue, '.'}, {clYellow, 'y'}, {clBtnShadow, 's'}, {clBtnHighlight, 'h'}}),
            Rows({".....", ".ysy.", ".sss.", ".ysh.", "....."}));
  // With a background, the highlight copy is cut off at the glyph's own square, so only (3, 3)
  // shows. Without one it spills over by a pixel, which adds (4, 3) and (3, 4).
  TCxTestImage clear(5, 5, clBlue);
  clear.Canvas()->DrawGlyph(1, 1, glyph.get(), false, clNone);
  EXPECT_EQ(clear.Art({{clBlue, '.'}, {clBtnShadow, 's'}, {clBtnHighlight, 'h'}}),
            Rows({".....", "..s..", ".sss.", "..shh", "...h."}));
}

// ---------------------------------------------------------------------------------------------
namespace {
// An 8x8 bitmap whose every pixel tells its own position.
TColor TileColor(int X, int Y) { return TColor(RGB(Byte(10 + 30 * X), Byte(10 + 30 * Y), 77)); }
// The largest channel value is 10 + 30 * 7 = 220, so no value wraps in a byte and no tile pixel
// can be taken for the white of the image.
std::unique_ptr<TBitmap> PositionTile() {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->Canvas()->SetPixels(x, y, TileColor(x, y));
  return b;
}
// The remainder of a negative number is negative in C++, so B is added before the second division:
// for -5 and 8 the steps are -5, 3, 3. B must be positive.
int FloorMod(int A, int B) { return ((A % B) + B) % B; }
// Every pixel of the image inside R (in device coordinates) shows the tile at its logical
// position; every other pixel is white.
void ExpectTiled(TCxTestImage& Img, const TRect& R, TPoint Origin) {
  // Origin is the logical position of device pixel (0, 0). With an origin of -5, device x 0 is
  // logical -5 and shows tile column 3.
  for (int y = 0; y < Img.Bitmap()->Height(); ++y)
    for (int x = 0; x < Img.Bitmap()->Width(); ++x) {
      COLORREF expected =
          PtInRect(R, TPoint(x, y))
              ? ColorToRGB(TileColor(FloorMod(x + Origin.X, 8), FloorMod(y + Origin.Y, 8)))
              : 0xFFFFFF;
      // Stops at the first wrong pixel instead of reporting hundreds. It leaves only this helper;
      // the calling test runs on.
      ASSERT_EQ(Img.Pixel(x, y), expected) << "at " << x << "," << y;
    }
}
} // namespace

TEST(CxCanvas, FillRectWithBitmapTilesFromTheCanvasOrigin) {
  auto tile = PositionTile();
  TCxTestImage img(24, 24);
  // The rectangle starts inside a tile and crosses the seams at 8 and 16. Pixel (5, 5) must show
  // tile pixel (5, 5), not the tile's corner.
  img.Canvas()->FillRectWithBitmap(TRect(5, 5, 20, 20), tile.get());
  ExpectTiled(img, TRect(5, 5, 20, 20), TPoint(0, 0));
  // A second call next to it continues the same grid.
  img.Canvas()->FillRectWithBitmap(TRect(20, 5, 24, 20), tile.get());
  ExpectTiled(img, TRect(5, 5, 24, 20), TPoint(0, 0));
  TBitmap empty;
  // A bitmap without size draws nothing. The rectangle covers the whole image, so any stray pixel
  // would be noticed.
  img.Canvas()->FillRectWithBitmap(TRect(0, 0, 24, 24), &empty);
  ExpectTiled(img, TRect(5, 5, 24, 20), TPoint(0, 0));
}

TEST(CxCanvas, FillRectWithBitmapCoversRectanglesLeftOfTheOrigin) {
  auto tile = PositionTile();
  TCxTestImage img(12, 12);
  SetWindowOrgEx(img.Canvas()->Handle(), -5, -3, nullptr); // logical = device - (5, 3)
  // In device pixels this is (0, 0, 9, 9). The seam at logical 0 falls on device x 5 and y 3, so
  // tiles on both sides of the origin are tested.
  img.Canvas()->FillRectWithBitmap(TRect(-5, -3, 4, 6), tile.get());
  ExpectTiled(img, TRect(0, 0, 9, 9), TPoint(-5, -3));
  // The window origin must be as the caller set it, even if the tiling moves it while it works.
  EXPECT_EQ(img.Canvas()->WindowOrg(), TPoint(-5, -3));
}

// ---------------------------------------------------------------------------------------------
TEST(CxRegion, CombineModesAndEmptiness) {
  struct Case {
    TcxRegionCombineMode Mode;
    TRect Box;
  };
  // (0,0,10,10) with (5,0,15,10).
  const Case cases[] = {
      {roSet, TRect(5, 0, 15, 10)},
      {roAdd, TRect(0, 0, 15, 10)},
      {roSubtract, TRect(0, 0, 5, 10)},
      {roIntersect, TRect(5, 0, 10, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    TcxRegion a(TRect(0, 0, 10, 10));
    // This overload takes the second region over through the pointer.
    a.Combine(std::make_unique<TcxRegion>(5, 0, 15, 10), c.Mode);
    TRect box;
    // Each of the four results is a single rectangle, so the bounding box describes it completely.
    GetRgnBox(a.Handle(), &box);
    EXPECT_EQ(box, c.Box);
  }
  TcxRegion empty;
  EXPECT_TRUE(empty.IsEmpty());
  TcxRegion r(TRect(0, 0, 4, 4));
  EXPECT_FALSE(r.IsEmpty());
  r.Offset(3, -1);
  TRect box;
  GetRgnBox(r.Handle(), &box);
  EXPECT_EQ(box, TRect(3, -1, 7, 3));
  // The subtracted region covers all of r, including its negative coordinates, so nothing is left.
  r.Combine(TcxRegion(TRect(-10, -10, 20, 20)), roSubtract);
  EXPECT_TRUE(r.IsEmpty());
  r.DestroyHandle();
  EXPECT_FALSE(bool(r.Handle()));
}

TEST(CxCanvas, ClipRegionSaveNarrowAndRestoreRoundTrip) {
  TCxTestImage img(8, 4);
  TcxCanvas* c = img.Canvas();
  // Without a clip region the answer is still an object, holding a very large rectangle, so the
  // later restore needs no special case.
  std::unique_ptr<TcxRegion> saved = c->GetClipRegion();
  TRect box;
  GetRgnBox(saved->Handle(), &box);
  EXPECT_EQ(box, TRect(0, 0, 107374182, 107374182)); // no clip region yet
  c->IntersectClipRect(TRect(1, 0, 6, 4));
  c->ExcludeClipRect(TRect(3, 0, 4, 4));
  // What remains is x 1 to 5 without column 3, on rows 1 and 2: four columns by two rows.
  c->SetClipRegion(std::make_unique<TcxRegion>(0, 1, 8, 3), roIntersect);
  // A partly visible rectangle counts as visible; here only pixel (1, 1) is inside the clip.
  EXPECT_TRUE(c->RectVisible(TRect(0, 0, 2, 2)));
  EXPECT_FALSE(c->RectVisible(TRect(3, 0, 4, 4)));
  c->SetBrushColor(clRed);
  c->FillRect(TRect(0, 0, 8, 4));
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clRed, '#'}}),
            Rows({"........", ".##.##..", ".##.##..", "........"}));
  // roSet replaces the narrowed region instead of combining with it, and the canvas takes over the
  // saved object.
  c->SetClipRegion(std::move(saved), roSet);
  c->SetBrushColor(clBlue);
  // Filling everything in a new colour shows that no part of the earlier clipping is left.
  c->FillRect(TRect(0, 0, 8, 4));
  EXPECT_EQ(img.Art({{clBlue, '#'}}), Rows({"########", "########", "########", "########"}));
}

TEST(CxCanvas, CombinedClipRegionsAreMovedByTheWindowOrigin) {
  TCxTestImage img(8, 2);
  TcxCanvas* c = img.Canvas();
  SetWindowOrgEx(c->Handle(), 10, 0, nullptr);
  TcxRegion region(12, 0, 14, 2); // logical
  // The pointer overload leaves ownership with the caller but changes the object: logical 12 to 14
  // becomes device 2 to 4, so it no longer describes the same logical area.
  c->SetClipRegion(&region, roIntersect);
  TRect box;
  GetRgnBox(region.Handle(), &box);
  EXPECT_EQ(box, TRect(2, 0, 4, 2)); // the caller's object stays moved
  c->SetClipRegion(std::make_unique<TcxRegion>(16, 0, 17, 2), roAdd);
  c->SetBrushColor(clRed);
  // Logical 10 to 18 is the full width of the image, so the clip alone decides which pixels turn
  // red: 2, 3 and the added 6.
  c->FillRect(TRect(10, 0, 18, 2));
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clRed, '#'}}), Rows({"..##..#.", "..##..#."}));
  c->SetClipRegion(std::make_unique<TcxRegion>(12, 0, 13, 1), roSubtract);
  c->SetBrushColor(clBlue);
  c->FillRect(TRect(10, 0, 18, 2));
  // Logical (12, 0) is device (2, 0). It was taken out of the clip before the blue fill and so
  // keeps its red.
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clRed, 'r'}, {clBlue, '#'}}), Rows({"..r#..#.", "..##..#."}));
}

// ---------------------------------------------------------------------------------------------
TEST(CxScreenCanvas, MeasuresLikeAnyCanvasAndGivesItsContextBack) {
  // This test has no fixture, so it switches the font on and off itself.
  UseFixedMetricTestFont(true);
  // Declared outside the block so that the handle can be checked after the canvas is destroyed.
  HDC dc;
  {
    TcxScreenCanvas screen;
    screen.Font()->SetHeight(-12);
    // The test font's advance is half its height, so two letters at height 12 measure 2 * 6 = 12.
    EXPECT_EQ(screen.TextExtent("ab"), TSize(12, 12));
    dc = screen.Handle();
    EXPECT_TRUE(IsValidDC(dc));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  }
  // The context is valid only as long as the canvas lives; a handle kept longer must not be used.
  EXPECT_FALSE(IsValidDC(dc));
  UseFixedMetricTestFont(false);
}

TEST(HighlightColors, MixTheButtonFaceHighlightAndWindowColours) {
  struct Case {
    const char* Name;
    COLORREF Face, Highlight, Window;
    COLORREF Pressed, Hot;
  };
  // In the clamped case only the hot colour reaches the limit; the pressed one stays at 214. A
  // black or white face skips the mixing and gives the highlight for both results. The last row
  // has a window colour of 9, 9, 9, which a mix would let through.
  const Case cases[] = {
      {"classic scheme", RGB(212, 208, 200), RGB(10, 36, 106), RGB(255, 255, 255),
       RGB(136, 147, 177), RGB(183, 191, 212)},
      {"sums past 255 are clamped", RGB(1, 1, 1), RGB(255, 255, 255), RGB(255, 255, 255),
       RGB(214, 214, 214), RGB(255, 255, 255)},
      {"black face gives the highlight", RGB(0, 0, 0), RGB(10, 36, 106), RGB(255, 255, 255),
       RGB(10, 36, 106), RGB(10, 36, 106)},
      {"white face gives the highlight", RGB(255, 255, 255), RGB(1, 2, 3), RGB(9, 9, 9),
       RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int elements[] = {COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_WINDOW};
    const COLORREF values[] = {c.Face, c.Highlight, c.Window};
    // The three colours are set in one call before either function is asked, so both results come
    // from the same scheme.
    SetSysColors(3, elements, values);
    EXPECT_EQ(COLORREF(GetPressedHighlightColor()), c.Pressed);
    EXPECT_EQ(COLORREF(GetHotHighlightColor()), c.Hot);
    // The system colours are global. The checks above do not stop the test, so this line is
    // reached even after a mismatch.
    ResetSysColors();
  }
}
