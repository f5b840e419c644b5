// The painters: one table of every painter's metrics (the themed painter without a theme and
// with the fake theme), frames by state, headers next to their neighbours and scroll bar parts
// in each look by their pixels, and the edge cases of buttons, cells, headers, editor buttons
// and expand boxes.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/gdi/GdiTestHooks.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

namespace {

using P = TcxCustomLookAndFeelPainterClass;

// The overloads below turn each result into text, so that one table can hold metrics of different
// types. Enum results are cast to int by the callers and arrive here.
std::string Str(int V) { return std::to_string(V); }
// Without this overload a bool would promote to int, and the table would read 1 and 0 instead of
// yes and no.
std::string Str(bool V) { return V ? "yes" : "no"; }
// Sizes read as width x height, for example 8x7; the same form serves for corner points such as
// 3x3.
std::string Str(TPoint V) { return std::to_string(V.X) + "x" + std::to_string(V.Y); }
std::string ColorStr(TColor V) { return ColorToString(V); }
// The four fields of a rectangle of widths: left, top, right, bottom.
std::string Str(const TRect& V) {
  return Str(V.Left) + " " + Str(V.Top) + " " + Str(V.Right) + " " + Str(V.Bottom);
}
// The letters always come out in the order L, T, R, B, whatever order the set was built in, so
// equal sets give equal strings. An empty set gives an empty string.
std::string Str(TcxBorders V) {
  std::string s;
  // Only the first element names its type; the element type of the list is deduced from it, and
  // the other braces convert to that pair.
  for (auto [b, c] : {std::pair{bLeft, 'L'}, {bTop, 'T'}, {bRight, 'R'}, {bBottom, 'B'}})
    if (V.Contains(b)) s += c;
  return s;
}

// Each row pairs a getter with its five expected texts. The getters run for the four painters
// first and once more for the themed painter under the fake theme; the comparison waits until the
// results of both passes are there.
TEST(PainterMetrics, EveryPainterAndMetric) {
  // Columns: standard, flat, ultra-flat, themed without a theme, themed with the fake theme.
  struct Row {
    const char* Metric;
    // The getter receives the painter as an argument, so the same row can be run for several
    // painters, and for one painter at two different moments.
    std::function<std::string(P)> Get;
    // The position in the array is the column, so the values must keep the column order given
    // above.
    std::array<std::string, 5> Values;
  };
  // The ultra-flat hot face depends on the system colours, so the expected text is computed at run
  // time. It passes through ColorStr like the painters' own answers, since the comparison is
  // between strings.
  const std::string hot = ColorStr(GetHotHighlightColor());
  // The fake theme's colours are taken from the constants of the test support and brought into the
  // same text form.
  const std::string fakeFace = ColorStr(TColor(PainterThemeButtonHotFace));
  const std::string fakeGlyph = ColorStr(TColor(PainterThemeButtonPressedText));
  // Some rows depend on others and have to change together. HeaderHeight(13) fits 13 + 2 *
  // HeaderFrameWidth + 4: a frame of 1 gives 19, and the fake theme's frame of 4 gives 25.
  const Row rows[] = {
      {"PainterKind", [](P p) { return Str(int(p->PainterKind())); }, {"1", "0", "2", "3", "3"}},
      {"IsThemePainter",
       [](P p) { return Str(p->IsThemePainter()); },
       {"no", "no", "no", "yes", "yes"}},
      {"BorderWidth", [](P p) { return Str(p->BorderWidth()); }, {"2", "1", "1", "2", "1"}},
      {"ButtonFrameWidth(default)",
       [](P p) { return Str(p->ButtonFrameWidth(cxbsDefault)); },
       {"3", "2", "2", "3", "3"}},
      {"ButtonFrameWidth(normal)",
       [](P p) { return Str(p->ButtonFrameWidth(cxbsNormal)); },
       {"2", "1", "1", "2", "4"}},
      {"ButtonFaceColor(hot)",
       [](P p) { return ColorStr(p->ButtonFaceColor(cxbsHot)); },
       {"clBtnFace", "clBtnFace", hot, "clBtnFace", fakeFace}},
      {"ButtonGlyphColor(pressed)",
       [](P p) { return ColorStr(p->ButtonGlyphColor(cxbsPressed)); },
       {"clBtnText", "clBtnText", "clHighlightText", "clBtnText", fakeGlyph}},
      {"ButtonGlyphColor(disabled)",
       [](P p) { return ColorStr(p->ButtonGlyphColor(cxbsDisabled)); },
       {"clBtnShadow", "clBtnShadow", "clBtnShadow", "clBtnShadow", "clBtnShadow"}},
      {"ButtonGlyphState(pressed)",
       [](P p) { return Str(int(p->ButtonGlyphState(cxbsPressed))); },
       {"3", "3", "1", "3", "3"}},
      {"ButtonCaptionOffset",
       [](P p) { return Str(p->ButtonCaptionOffset()); },
       {"1", "1", "2", "1", "2"}},
      {"ButtonPressedShift",
       [](P p) { return Str(p->ButtonPressedShift()); },
       {"1", "1", "0", "1", "0"}},
      {"ButtonsHotTrack",
       [](P p) { return Str(p->ButtonsHotTrack()); },
       {"no", "no", "yes", "yes", "yes"}},
      {"ExpandBoxSize",
       [](P p) { return Str(p->ExpandBoxSize()); },
       {"12", "11", "11", "12", "13"}},
      {"SmallExpandBoxSize",
       [](P p) { return Str(p->SmallExpandBoxSize()); },
       {"9", "9", "9", "9", "13"}},
      {"CheckFrameWidth", [](P p) { return Str(p->CheckFrameWidth()); }, {"2", "2", "2", "2", "0"}},
      {"CheckFaceColor(pressed)",
       [](P p) { return ColorStr(p->CheckFaceColor(cxbsPressed)); },
       {"clBtnFace", "clBtnFace", "clBtnFace", "clBtnFace", "clBtnFace"}},
      {"HeaderFrameWidth",
       [](P p) { return Str(p->HeaderFrameWidth()); },
       {"1", "1", "1", "1", "4"}},
      {"HeaderHeight(13)",
       [](P p) { return Str(p->HeaderHeight(13)); },
       {"19", "19", "19", "19", "25"}},
      {"HeaderSides(left and top neighbours)",
       [](P p) {
         // Ultra-flat headers drop the sides that touch a neighbour, so left and top neighbours
         // leave RB. The other looks keep their full frame whatever the neighbours are.
         return Str(p->HeaderSides({bLeft, bTop}));
       },
       {"LTRB", "LTRB", "RB", "LTRB", "LTRB"}},
      {"HeaderHotTracks",
       [](P p) { return Str(p->HeaderHotTracks()); },
       {"no", "no", "no", "yes", "yes"}},
      {"PaintsHeaderItemsFirst",
       [](P p) { return Str(p->PaintsHeaderItemsFirst()); },
       {"yes", "yes", "yes", "no", "no"}},
      {"SortMarkSize",
       [](P p) { return Str(p->SortMarkSize()); },
       {"8x7", "8x7", "7x8", "7x8", "7x8"}},
      {"SortMarkAreaSize",
       [](P p) { return Str(p->SortMarkAreaSize()); },
       {"16x7", "16x7", "16x8", "16x8", "16x8"}},
      {"FooterSides",
       [](P p) { return Str(p->FooterSides()); },
       {"LTRB", "LTRB", "RB", "LTRB", "LTRB"}},
      {"FooterFrameWidth",
       [](P p) { return Str(p->FooterFrameWidth()); },
       {"1", "1", "1", "1", "1"}},
      {"FooterCellFrameWidth",
       [](P p) { return Str(p->FooterCellFrameWidth()); },
       {"1", "1", "1", "1", "2"}},
      {"FooterCellOffset",
       [](P p) { return Str(p->FooterCellOffset()); },
       {"1", "1", "2", "1", "1"}},
      {"PaintsFooterItemsFirst",
       [](P p) { return Str(p->PaintsFooterItemsFirst()); },
       {"yes", "yes", "yes", "no", "no"}},
      {"FooterCellTextBounds(0,0,40,20)",
       [](P p) {
         // The text is inset by the cell's frame and two more pixels. With a frame of 1 the inset
         // is 3, so 40 x 20 becomes 3x3-37x17; with the fake theme's frame of 2 the inset is 4 and
         // the result is 4x4-36x16.
         TRect r = p->FooterCellTextBounds(TRect(0, 0, 40, 20));
         return Str(TPoint(r.Left, r.Top)) + "-" + Str(TPoint(r.Right, r.Bottom));
       },
       {"3x3-37x17", "3x3-37x17", "3x3-37x17", "3x3-37x17", "4x4-36x16"}},
      {"FilterCheckSize",
       [](P p) { return Str(p->FilterCheckSize()); },
       {"13x13", "13x13", "13x13", "13x13", "15x16"}},
      {"FilterCloseButtonExtent",
       [](P p) { return Str(p->FilterCloseButtonExtent()); },
       {"16x14", "16x14", "16x15", "16x14", "14x13"}},
      {"FilterDropDownButtonExtent",
       [](P p) { return Str(p->FilterDropDownButtonExtent()); },
       {"15x0", "15x0", "15x0", "15x0", "15x0"}},
      {"PopupBorderStyle",
       [](P p) { return Str(p->PopupBorderStyle()); },
       {"1", "1", "1", "1", "1"}},
      {"TabFrameWidth(horizontal)",
       [](P p) { return Str(p->TabFrameWidth(false)); },
       {"1", "1", "1", "1", "1"}},
      {"PaintsTabItem(horizontal)",
       [](P p) { return Str(p->PaintsTabItem(false)); },
       {"no", "no", "no", "no", "yes"}},
      {"PaintsTabItem(vertical)",
       [](P p) { return Str(p->PaintsTabItem(true)); },
       {"no", "no", "no", "no", "no"}},
      {"TabHotTracks(horizontal)",
       [](P p) { return Str(p->TabHotTracks(false)); },
       {"no", "no", "no", "no", "yes"}},
      {"PaintsIndicatorItemsFirst",
       [](P p) { return Str(p->PaintsIndicatorItemsFirst()); },
       {"yes", "yes", "yes", "yes", "yes"}},
      {"NavigatorButtonBorders(first of 3)",
       [](P p) { return Str(p->NavigatorButtonBorders(0, 3)); },
       {"2 2 2 2", "1 1 1 1", "2 2 1 2", "2 2 2 2", "4 4 4 4"}},
      {"NavigatorButtonBorders(middle of 3)",
       [](P p) { return Str(p->NavigatorButtonBorders(1, 3)); },
       {"2 2 2 2", "1 1 1 1", "1 2 1 2", "2 2 2 2", "4 4 4 4"}},
      {"NavigatorButtonBorders(last of 3)",
       [](P p) { return Str(p->NavigatorButtonBorders(2, 3)); },
       {"2 2 2 2", "1 1 1 1", "1 2 2 2", "2 2 2 2", "4 4 4 4"}},
      {"NavigatorButtonBorders(only one)",
       [](P p) { return Str(p->NavigatorButtonBorders(0, 1)); },
       {"2 2 2 2", "1 1 1 1", "2 2 2 2", "2 2 2 2", "4 4 4 4"}},
  };
  // The order must match the first four columns. The last entry, the themed painter, is used again
  // for the fifth.
  const P painters[] = {
      TcxStandardLookAndFeelPainter::Instance(), TcxFlatLookAndFeelPainter::Instance(),
      TcxUltraFlatLookAndFeelPainter::Instance(), TcxWinXPLookAndFeelPainter::Instance()};
  // One array per row, filled column by column in two passes. It has the type of Row::Values, so a
  // whole row can be compared at once.
  std::vector<std::array<std::string, 5>> seen(std::size(rows));
  for (size_t r = 0; r < std::size(rows); ++r)
    for (size_t c = 0; c < 4; ++c) seen[r][c] = rows[r].Get(painters[c]);
  {
    // The first four columns must be read before this scope begins, because the themed painter
    // answers differently once a theme is there. The block ends the fake theme before the
    // comparison.
    TFakeThemeScope theme;
    AddPainterTheme(theme.Fake());
    // Index 4 is the fifth column, and painters[3] is the same themed painter that filled index 3
    // without a theme.
    for (size_t r = 0; r < std::size(rows); ++r) seen[r][4] = rows[r].Get(painters[3]);
  }
  // Comparing the whole array shows the values of all five columns when one of them differs, with
  // the metric's name beside them.
  for (size_t r = 0; r < std::size(rows); ++r) EXPECT_EQ(seen[r], rows[r].Values) << rows[r].Metric;
}

// The colours are compared as TColor values and not as RGB, so a painter has to return the
// symbolic system colour itself. The resolved RGB of the same colour would not pass.
TEST(PainterMetrics, DefaultColoursAreThoseOfTheStylesFallbacks) {
  // The strings serve only the failure message. Entries are matched by index with the array of
  // getters below, so a new colour must be inserted at the same place in both.
  const std::pair<const char*, TColor> expected[] = {
      {"content", clWindow},      {"content text", clWindowText},
      {"grid line", clBtnShadow}, {"row separator", clBtnShadow},
      {"header", clBtnFace},      {"preview text", clBlue},
      {"selection", clHighlight}, {"selection text", clHighlightText},
  };
  for (P p : {TcxStandardLookAndFeelPainter::Instance(), TcxUltraFlatLookAndFeelPainter::Instance(),
              TcxWinXPLookAndFeelPainter::Instance()}) {
    // The same order as in the expected table; the loop runs over that table's length, so this
    // array must not be shorter.
    const TColor seen[] = {p->DefaultContentColor(),   p->DefaultContentTextColor(),
                           p->DefaultGridLineColor(),  p->DefaultRowSeparatorColor(),
                           p->DefaultHeaderColor(),    p->DefaultPreviewTextColor(),
                           p->DefaultSelectionColor(), p->DefaultSelectionTextColor()};
    // The class name in the message tells which painter of the outer loop gave the wrong colour.
    for (size_t i = 0; i < std::size(expected); ++i)
      EXPECT_EQ(seen[i], expected[i].second) << p->ClassName() << " " << expected[i].first;
  }
}

// ---------------------------------------------------------------------------------------------
// Distinct system colours (the shared images made with them), and text in the fixed-metric font
// (letters are solid boxes).
class PainterPixelsTest : public ::testing::Test {
protected:
  // Held by pointer because the colours must begin in the middle of SetUp and end in the middle of
  // TearDown, not with the fixture's own construction and destruction.
  std::unique_ptr<TDistinctSysColors> Colors;
  // The order matters: the radio button geometry is measured before the colours change, and the
  // shared images and patterns are dropped after it, so that they are made anew in the distinct
  // colours.
  void SetUp() override {
    RadioButtonGeometry(); // measured once, in the system's own colours
    Colors = std::make_unique<TDistinctSysColors>();
    // Images left from an earlier test would still carry the former system colours.
    RadioButtonImageList()->ClearImages();
    RefreshScrollBarPatterns();
    UseFixedMetricTestFont(true);
  }
  // The system colours return before the shared images and patterns are dropped. The other way
  // round, something drawn in between could be cached in the test colours and reach later tests.
  void TearDown() override {
    UseFixedMetricTestFont(false);
    Colors.reset();
    RadioButtonImageList()->ClearImages();
    RefreshScrollBarPatterns();
  }
};

// Only the frame is drawn, on a 6 x 6 image, so the dots are the interior that the frame leaves
// alone. Their number shows the frame's width: two pixels on each side leave 6 - 2 * 2 = 2 dots
// across, and the standard default frame of three leaves none.
TEST_F(PainterPixelsTest, ButtonFramesByState) {
  struct Case {
    P Painter;
    TcxButtonState State;
    std::string Art;
  };
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  const P flat = TcxFlatLookAndFeelPainter::Instance();
  const P ultra = TcxUltraFlatLookAndFeelPainter::Instance();
  // Shared by the normal, hot and disabled states: the standard frame does not react to the mouse
  // or to being disabled.
  const std::string standardRaised =
      Rows({"HHHHHD", "HLLLSD", "HL..SD", "HL..SD", "HSSSSD", "DDDDDD"});
  // The ultra-flat frame is the same for hot, pressed and disabled. Hot and pressed buttons can
  // therefore be told apart by their face, not by their frame.
  const std::string ultraHighlight =
      Rows({"IIIIII", "I....I", "I....I", "I....I", "I....I", "IIIIII"});
  // Default and pressed frames are written out for the looks where they differ. The default frame
  // puts a ring around the button, which pushes the look's own edges inwards or, in the ultra-flat
  // look, thickens the frame to two pixels.
  const Case cases[] = {
      {standard, cxbsNormal, standardRaised},
      {standard, cxbsHot, standardRaised},
      {standard, cxbsDisabled, standardRaised},
      {standard, cxbsDefault, Rows({"kkkkkk", "kHHHDk", "kHLSDk", "kHSSDk", "kDDDDk", "kkkkkk"})},
      {standard, cxbsPressed, Rows({"kkkkkk", "kSSSSk", "kS..Sk", "kS..Sk", "kSSSSk", "kkkkkk"})},
      {flat, cxbsNormal, Rows({"HHHHHS", "H....S", "H....S", "H....S", "H....S", "SSSSSS"})},
      {flat, cxbsDefault, Rows({"kkkkkk", "kHHHSk", "kH..Sk", "kH..Sk", "kSSSSk", "kkkkkk"})},
      {flat, cxbsPressed, Rows({"SSSSSH", "S....H", "S....H", "S....H", "S....H", "HHHHHH"})},
      {ultra, cxbsNormal, Rows({"TTTTTT", "T....T", "T....T", "T....T", "T....T", "TTTTTT"})},
      {ultra, cxbsDefault, Rows({"kkkkkk", "kkkkkk", "kk..kk", "kk..kk", "kkkkkk", "kkkkkk"})},
      {ultra, cxbsHot, ultraHighlight},
      {ultra, cxbsPressed, ultraHighlight},
      {ultra, cxbsDisabled, ultraHighlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Painter->ClassName()) + " state " + Str(int(c.State)));
    // A new image for each case keeps the pixels of the previous frame out of the picture.
    TCxTestImage img(6, 6);
    c.Painter->DrawButtonFrame(img.Canvas(), TRect(0, 0, 6, 6), c.State);
    EXPECT_EQ(img.Art(PainterLegend()), c.Art);
  }
}

TEST_F(PainterPixelsTest, ButtonsFillWithTheStateFaceUnlessAColourIsGiven) {
  const P ultra = TcxUltraFlatLookAndFeelPainter::Instance();
  // The captions are empty, so the middle pixel at (10, 10) shows the face and never a letter.
  TCxTestImage hot(20, 20), given(20, 20);
  // Without a colour argument the face follows the state; the next call passes clRed for the same
  // state, and that must win over the hot colour.
  ultra->DrawButton(hot.Canvas(), TRect(0, 0, 20, 20), "", cxbsHot);
  ultra->DrawButton(given.Canvas(), TRect(0, 0, 20, 20), "", cxbsHot, true, clRed);
  // Pixels are plain RGB, so the symbolic colours have to be resolved before they are compared.
  EXPECT_EQ(hot.Pixel(10, 10), ColorToRGB(GetHotHighlightColor()));
  EXPECT_EQ(hot.Pixel(0, 0), ColorToRGB(clHighlight));
  EXPECT_EQ(given.Pixel(10, 10), ColorToRGB(clRed));
  // Unframed: the face reaches the edge.
  TCxTestImage bare(20, 20);
  TcxStandardLookAndFeelPainter::Instance()->DrawButton(bare.Canvas(), TRect(0, 0, 20, 20), "",
                                                        cxbsNormal, false);
  // With a frame the outermost pixels would have the edge colours, and the bounds of the face
  // would be smaller than the button.
  EXPECT_EQ(bare.BoundsOf(clBtnFace), TRect(0, 0, 20, 20));
}

TEST_F(PainterPixelsTest, ButtonCaptionsSitInAnEvenTextAreaMovedUpWhenLow) {
  // The caption's pixels are those of the text drawn into the adjusted area: 21 pixels high
  // loses its bottom line; 17 pixels high loses its bottom line and moves up by one.
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  struct Case {
    int Height;
    TRect TextArea;
  };
  for (const Case& c : {Case{21, TRect(0, 0, 40, 20)}, Case{17, TRect(0, -1, 40, 16)}}) {
    SCOPED_TRACE(c.Height);
    TCxTestImage button(40, c.Height), expected(40, c.Height);
    // Drawn without a frame and on a white face, so that red can come only from the caption.
    standard->DrawButton(button.Canvas(), TRect(0, 0, 40, c.Height), "Ab", cxbsNormal, false,
                         clWhite, clRed);
    // The reference is drawn straight onto a second canvas with the same font colour and text
    // flags. The clear brush keeps the text from filling a background behind the letters.
    expected.Canvas()->Font()->SetColor(clRed);
    expected.Canvas()->Brush()->SetStyle(bsClear);
    expected.Canvas()->DrawText("Ab", c.TextArea, cxAlignCenter | cxSingleLine | cxShowPrefix);
    // This check has to come first: if neither image held a red pixel, both bounds would be empty
    // and the comparison below would pass without proving anything.
    EXPECT_FALSE(button.BoundsOf(clRed).IsEmpty());
    EXPECT_EQ(button.BoundsOf(clRed), expected.BoundsOf(clRed));
  }
  // A disabled caption is embossed, and the font colour stays the glyph colour.
  TCxTestImage disabled(40, 20);
  // No frame here either, since the edges of a framed button would contain the highlight and
  // shadow colours that are looked for in the caption.
  standard->DrawButton(disabled.Canvas(), TRect(0, 0, 40, 20), "Ab", cxbsDisabled, false);
  EXPECT_FALSE(disabled.BoundsOf(clBtnHighlight).IsEmpty());
  EXPECT_FALSE(disabled.BoundsOf(clBtnShadow).IsEmpty());
  EXPECT_EQ(disabled.Canvas()->Font()->Color(), clBtnShadow);
  // The canvas must come back with a solid brush, because a later fill on it would otherwise paint
  // nothing.
  EXPECT_EQ(disabled.Canvas()->Brush()->Style(), bsSolid);
}

TEST_F(PainterPixelsTest, HeadersWithTheirNeighbours) {
  // Two headers side by side, the left one with a right neighbour and the right one with a left
  // neighbour, each with the borders its painter gives for those neighbours.
  struct Case {
    P Painter;
    std::string Art;
  };
  // In the raised looks each header keeps its own edge, so the divider is a pair of pixels, S and
  // then H. It stops one pixel short of the top and bottom edges: at a height of 5 it appears only
  // in the middle row.
  const std::string raised =
      Rows({"HHHHHHHHHHHS", "HFFFFFFFFFFS", "HFFFFSHFFFFS", "HFFFFFFFFFFS", "SSSSSSSSSSSS"});
  const Case cases[] = {
      {TcxStandardLookAndFeelPainter::Instance(), raised},
      {TcxFlatLookAndFeelPainter::Instance(), raised},
      // Adjacent ultra-flat headers share one line.
      {TcxUltraFlatLookAndFeelPainter::Instance(),
       Rows({"TTTTTTTTTTTT", "TFFFFTFFFFFT", "TFFFFTFFFFFT", "TFFFFTFFFFFT", "TTTTTTTTTTTT"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Painter->ClassName());
    TCxTestImage img(12, 5);
    // The neighbours go to HeaderSides as well as to DrawHeader, so the picture checks the two
    // together. The bounds are passed a second time as the content bounds, and the empty caption
    // leaves only frame and face.
    auto header = [&](TRect R, TcxBorders Neighbours) {
      c.Painter->DrawHeader(img.Canvas(), R, R, Neighbours, c.Painter->HeaderSides(Neighbours),
                            cxbsNormal, taLeftJustify, vaCenter, false, false, "", nullptr,
                            clBtnText, clBtnFace);
    };
    // The rectangles meet at x = 6 without overlapping. In the ultra-flat look the line in column
    // 5 is the right side of this header, and the next one omits its left side.
    header(TRect(0, 0, 6, 5), {bRight});
    header(TRect(6, 0, 12, 5), {bLeft});
    EXPECT_EQ(img.Art(PainterLegend()), c.Art);
  }
  // Ultra-flat inset headers: the frame one pixel inside, the content over the whole bounds.
  TCxTestImage inset(6, 5);
  TcxUltraFlatLookAndFeelPainter::Instance()->DrawInsetHeader(
      inset.Canvas(), TRect(0, 0, 6, 5), TRect(0, 0, 6, 5), {}, cxBordersAll, cxbsNormal,
      taLeftJustify, vaTop, false, false, "", nullptr, clBtnText, clBtnFace);
  // Within 6 x 5 the frame takes columns 1 to 4 and rows 1 to 3, which leaves two face pixels
  // inside it in row 2. The outer ring is the face colour, because the content covers the whole
  // bounds.
  EXPECT_EQ(inset.Art(PainterLegend()), Rows({"FFFFFF", "FTTTTF", "FTFFTF", "FTTTTF", "FFFFFF"}));
}

TEST_F(PainterPixelsTest, IndicatorItemsAreHeadersWithAGlyph) {
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  TCxTestImage item(12, 18), header(12, 18);
  // The reference header has the same bounds, no neighbours and full borders. Its caption is
  // empty, so the text colour clNone has no effect on the picture.
  standard->DrawIndicatorItem(item.Canvas(), TRect(0, 0, 12, 18), igNone, clBtnFace);
  standard->DrawHeader(header.Canvas(), TRect(0, 0, 12, 18), TRect(0, 0, 12, 18), {}, cxBordersAll,
                       cxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clNone,
                       clBtnFace);
  EXPECT_TRUE(SamePixels(item, header)) << "igNone draws only the header";
  TCxTestImage arrow(12, 18);
  standard->DrawIndicatorItem(arrow.Canvas(), TRect(0, 0, 12, 18), igArrow, clBtnFace);
  // Right and bottom are exclusive, so the black pixels take 4 columns and 7 rows. These are the
  // bounds of the arrow's visible pixels and not of the image that holds it.
  EXPECT_EQ(arrow.BoundsOf(clBlack), TRect(3, 5, 7, 12)) << "the arrow glyph, centred";
}

TEST_F(PainterPixelsTest, CellContentBackgroundProcedureAndTextAlignment) {
  // A stand-alone handler for the background event. It draws nothing itself and only answers
  // whether the background is done, so any background colour in the image comes from the painter.
  struct TBackground : TObject {
    // True tells the painter to leave the background alone; false makes it fill with the given
    // colour.
    bool Answer = true;
    int Calls = 0;
    bool Draw(TcxCanvas*, const TRect&) {
      ++Calls;
      return Answer;
    }
  } bk;
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  TCxTestImage own(30, 12), filled(30, 12);
  // The handler answers true here, so the painter must not use clLime at all.
  standard->DrawCellContent(own.Canvas(), TRect(0, 0, 30, 12), TRect(0, 0, 30, 12), taLeftJustify,
                            vaTop, false, false, "", nullptr, clRed, clLime,
                            MakeEvent<&TBackground::Draw>(&bk));
  EXPECT_EQ(own.BoundsOf(clLime), TRect()) << "the procedure drew the background";
  // Now the handler declines, and the painter has to fill the cell itself.
  bk.Answer = false;
  standard->DrawCellContent(filled.Canvas(), TRect(0, 0, 30, 12), TRect(0, 0, 30, 12),
                            taRightJustify, vaTop, false, false, "i", nullptr, clRed, clLime,
                            MakeEvent<&TBackground::Draw>(&bk));
  // One call for each DrawCellContent: the handler is asked whatever it answered before.
  EXPECT_EQ(bk.Calls, 2);
  EXPECT_FALSE(filled.BoundsOf(clLime).IsEmpty());
  const TRect text = filled.BoundsOf(clRed);
  // An assertion and not an expectation, because the position of an empty rectangle would say
  // nothing about the alignment.
  ASSERT_FALSE(text.IsEmpty());
  // The cell is 30 pixels wide, so the single narrow letter has to lie within the last six
  // columns.
  EXPECT_GE(text.Left, 24) << "right-aligned";
  EXPECT_EQ(filled.Canvas()->Brush()->Style(), bsSolid);
}

// Each part is probed at a few pixels instead of being compared as a whole picture: the corner and
// the pixel inside it show the frame, the middle shows the face and the far corner shows the
// opposite edge.
TEST_F(PainterPixelsTest, ScrollBarPartsInEachLook) {
  struct Case {
    P Painter;
    TcxScrollBarPart Part;
    TcxButtonState State;
    // Expected colours at the top-left corner, one pixel in, the middle and the bottom-right.
    TColor Corner, Inner, Middle, Far;
  };
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  const P flat = TcxFlatLookAndFeelPainter::Instance();
  const P ultra = TcxUltraFlatLookAndFeelPainter::Instance();
  // Read inside the test, after the fixture has changed the system colours on which these two
  // depend.
  const TColor hot = GetHotHighlightColor(), pressed = GetPressedHighlightColor();
  // The values for Middle are not compared in the arrow rows, where the glyph lies. In the track
  // rows all four colours are equal because the four probes fall on the same colour of the
  // checkered pattern.
  const Case cases[] = {
      {standard, sbpThumb, cxbsNormal, clBtnFace, clBtnHighlight, clBtnFace, cl3DDkShadow},
      {standard, sbpThumb, cxbsHot, clBtnFace, clBtnHighlight, clBtnFace, cl3DDkShadow},
      {standard, sbpFirstArrow, cxbsNormal, clBtnFace, clBtnHighlight, clBtnFace, cl3DDkShadow},
      {standard, sbpSecondArrow, cxbsPressed, clBtnShadow, clBtnFace, clBtnFace, clBtnShadow},
      // The track pattern: clBtnFace and clBtnHighlight checkered from the canvas origin.
      {standard, sbpTrackBefore, cxbsNormal, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
      {standard, sbpTrackAfter, cxbsPressed, clBlack, clBlack, clBlack, clBlack},
      {flat, sbpThumb, cxbsNormal, clBtnHighlight, clBtnFace, clBtnFace, clBtnShadow},
      {flat, sbpThumb, cxbsHot, clBtnHighlight, clBtnFace, clBtnFace, clBtnShadow},
      {flat, sbpFirstArrow, cxbsPressed, clBtnShadow, clBtnFace, clBtnFace, clBtnHighlight},
      {ultra, sbpThumb, cxbsNormal, clBtnText, clBtnFace, clBtnFace, clBtnText},
      {ultra, sbpThumb, cxbsHot, clHighlight, hot, hot, clHighlight},
      {ultra, sbpSecondArrow, cxbsPressed, clHighlight, pressed, pressed, clHighlight},
      {ultra, sbpTrackBefore, cxbsNormal, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Painter->ClassName()) + " part " + Str(int(c.Part)) + " state " +
                 Str(int(c.State)));
    TCxTestImage img(16, 16);
    c.Painter->DrawScrollBarPart(img.Canvas(), true, TRect(0, 0, 16, 16), c.Part, c.State);
    EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(c.Corner));
    // In the pattern a pixel whose x + y is even has the first colour. That holds for (0, 0), (1,
    // 1), (8, 8) and (15, 15), so this probe alone could not tell a pattern from a plain fill.
    EXPECT_EQ(img.Pixel(1, 1), ColorToRGB(c.Inner));
    // Here x + y = 3 is odd, so a track shows its second colour: clBtnHighlight normally and
    // cl3DDkShadow when pressed. Other parts have the same colour as at (1, 1). The comparison
    // relies on the track parts standing after the thumb and the arrows in the enumeration.
    EXPECT_EQ(img.Pixel(2, 1),
              ColorToRGB(c.Part >= sbpTrackBefore
                             ? (c.State == cxbsPressed ? cl3DDkShadow : clBtnHighlight)
                             : c.Inner));
    // The arrow's glyph may cover the middle, so the face is checked there only for the other
    // parts.
    if (c.Part != sbpFirstArrow && c.Part != sbpSecondArrow) {
      EXPECT_EQ(img.Pixel(8, 8), ColorToRGB(c.Middle));
    }
    EXPECT_EQ(img.Pixel(15, 15), ColorToRGB(c.Far));
  }
  // Arrows carry their glyph; a hot standard arrow is the normal one; a disabled thumb is
  // not drawn.
  for (P p : {standard, flat, ultra}) {
    SCOPED_TRACE(p->ClassName());
    TCxTestImage normal(16, 16), hotArrow(16, 16), thumb(16, 16);
    // (The ultra-flat frame of a normal arrow is in the glyph's colour: the hot one shows it.)
    p->DrawScrollBarPart(normal.Canvas(), false, TRect(0, 0, 16, 16), sbpFirstArrow,
                         p == ultra ? cxbsHot : cxbsNormal);
    p->DrawScrollBarPart(hotArrow.Canvas(), false, TRect(0, 0, 16, 16), sbpFirstArrow, cxbsHot);
    p->DrawScrollBarPart(thumb.Canvas(), false, TRect(0, 0, 16, 16), sbpThumb, cxbsDisabled);
    // The glyph is found by its colour, which works only while the frame does not use clBtnText as
    // well.
    const TRect glyph = normal.BoundsOf(clBtnText);
    EXPECT_FALSE(glyph.IsEmpty());
    EXPECT_GT(glyph.Width(), glyph.Height()) << "an up arrow is wider than high";
    // For the ultra-flat look both images were drawn hot, so comparing them would prove nothing.
    if (p != ultra) {
      EXPECT_TRUE(SamePixels(normal, hotArrow));
    }
    // A new image is white, and it must still be white out to its edges after the call.
    EXPECT_EQ(thumb.BoundsOf(clWhite), TRect(0, 0, 16, 16));
  }
}

TEST_F(PainterPixelsTest, CheckBoxesAndRadioButtons) {
  struct Case {
    P Painter;
    TcxButtonState State;
    std::string Art;
  };
  // 7 x 7 boxes, unchecked: frame rings, then the face.
  const Case cases[] = {
      {TcxStandardLookAndFeelPainter::Instance(), cxbsNormal,
       Rows({"DDDDDDL", "DSSSSHL", "DSWWWHL", "DSWWWHL", "DSWWWHL", "DHHHHHL", "LLLLLLL"})},
      {TcxFlatLookAndFeelPainter::Instance(), cxbsPressed,
       Rows({"SSSSSSH", "SFFFFFH", "SFFFFFH", "SFFFFFH", "SFFFFFH", "SFFFFFH", "HHHHHHH"})},
      {TcxUltraFlatLookAndFeelPainter::Instance(), cxbsHot,
       Rows({"TTTTTTT", "TWWWWWT", "TWWWWWT", "TWWWWWT", "TWWWWWT", "TWWWWWT", "TTTTTTT"})},
  };
  // The 7 x 7 box shows how much room the frame leaves: the standard look draws two rings and
  // keeps 7 - 2 * 2 = 3 pixels across, while the other two show a single ring around 5 pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Painter->ClassName());
    TCxTestImage img(7, 7);
    c.Painter->DrawCheckButton(img.Canvas(), TRect(0, 0, 7, 7), c.State, false);
    EXPECT_EQ(img.Art(PainterLegend()), c.Art);
  }
  // Checked: the mark in clBtnText, or clGrayText when disabled.
  TCxTestImage on(13, 13), off(13, 13);
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  standard->DrawCheckButton(on.Canvas(), TRect(0, 0, 13, 13), cxbsNormal, true);
  standard->DrawCheckButton(off.Canvas(), TRect(0, 0, 13, 13), cxbsDisabled, true);
  EXPECT_FALSE(on.BoundsOf(clBtnText).IsEmpty());
  EXPECT_FALSE(off.BoundsOf(clGrayText).IsEmpty());
  // No pixel of the normal mark colour may remain. This tells something only because the fixture
  // gives clBtnText and clGrayText different values.
  EXPECT_TRUE(off.BoundsOf(clBtnText).IsEmpty());
  // Radio buttons come from the images of the painter's kind.
  for (P p : {TcxFlatLookAndFeelPainter::Instance(), standard,
              TcxUltraFlatLookAndFeelPainter::Instance()}) {
    SCOPED_TRACE(p->ClassName());
    TCxTestImage drawn(16, 16), image(16, 16);
    p->DrawRadioButton(drawn.Canvas(), 2, 1, cxbsHot, true, false, clDefault);
    // The reference comes from the free function with the painter's own kind. The test therefore
    // checks that the painter passes its arguments and kind on, not what a radio button looks
    // like.
    DrawRadioButton(image.Canvas(), 2, 1, cxbsHot, true, false, clDefault, false, p->PainterKind());
    EXPECT_TRUE(SamePixels(drawn, image));
  }
}

TEST_F(PainterPixelsTest, ExpandBoxesProtectTheirBoundsFromLaterDrawing) {
  for (P p : {TcxStandardLookAndFeelPainter::Instance(), TcxFlatLookAndFeelPainter::Instance(),
              TcxUltraFlatLookAndFeelPainter::Instance()}) {
    SCOPED_TRACE(p->ClassName());
    TCxTestImage img(20, 20);
    // The box starts at (4, 4) and is at most 12 pixels wide in these looks, so it ends by 16 and
    // leaves a margin on each side of the 20 x 20 image.
    const TRect box(4, 4, 4 + p->ExpandBoxSize(), 4 + p->ExpandBoxSize());
    // False means collapsed, which shows a plus; its sign has equal width and height, whereas a
    // minus would be much wider than high.
    p->DrawExpandBox(img.Canvas(), box, false);
    const TRect sign = img.BoundsOf(clBtnText);
    ASSERT_FALSE(sign.IsEmpty());
    EXPECT_EQ(sign.Width(), sign.Height()) << "a plus";
    // The fill covers the whole image on the same canvas, so the box can survive only if drawing
    // it has excluded its bounds.
    img.Canvas()->SetBrushColor(clLime);
    img.Canvas()->FillRect(TRect(0, 0, 20, 20));
    // Shows that the fill did reach the canvas. Without this check the loop below would also pass
    // if nothing had been filled.
    EXPECT_EQ(img.Pixel(1, 1), ColorToRGB(clLime));
    // The assertion stops at the first overwritten pixel, so a failure does not report each pixel
    // of the box.
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x) ASSERT_NE(img.Pixel(x, y), ColorToRGB(clLime));
  }
  // The small box: a frame in the brush colour, the colour inside, the sign in clBtnText.
  TCxTestImage small(9, 9);
  // DrawSmallExpandBox takes its frame colour from the canvas's brush, so the caller has to set it
  // beforehand. The inner colour is passed as an argument.
  small.Canvas()->SetBrushColor(clBtnShadow);
  TcxStandardLookAndFeelPainter::Instance()->DrawSmallExpandBox(small.Canvas(), TRect(0, 0, 9, 9),
                                                                true, clWindow);
  EXPECT_EQ(small.Art(PainterLegend()),
            Rows({"SSSSSSSSS", "SWWWWWWWS", "SWWWWWWWS", "SWWWWWWWS", "SWTTTTTWS", "SWWWWWWWS",
                  "SWWWWWWWS", "SWWWWWWWS", "SSSSSSSSS"}));
}

TEST_F(PainterPixelsTest, UltraFlatEditorButtons) {
  const P ultra = TcxUltraFlatLookAndFeelPainter::Instance();
  // One button, hot: no separator lines, the face inset by a pixel on every side.
  TCxTestImage one(8, 6);
  // The two numbers after the state are the count of buttons and this button's index, counted from
  // zero.
  ultra->DrawEditorButton(one.Canvas(), TRect(0, 0, 8, 6), cxbsHot, 1, 0, clBtnShadow);
  EXPECT_EQ(one.BoundsOf(GetHotHighlightColor()), TRect(1, 1, 7, 5));
  // The separator lines of a hot or pressed button are in clHighlight, so its absence means that a
  // single button has none.
  EXPECT_TRUE(one.BoundsOf(clHighlight).IsEmpty());
  // The middle of three, pressed: lines on both sides.
  TCxTestImage middle(8, 6);
  ultra->DrawEditorButton(middle.Canvas(), TRect(0, 0, 8, 6), cxbsPressed, 3, 1, clBtnShadow);
  // The colour given to PainterLegend is the one shown as p. The lines take columns 0 and 7, and
  // the rows above and below the button stay undrawn.
  EXPECT_EQ(middle.Art(PainterLegend(GetPressedHighlightColor())),
            Rows({"........", "IppppppI", "IppppppI", "IppppppI", "IppppppI", "........"}));
  // Normal: a frame in the frame colour.
  TCxTestImage normal(8, 6);
  ultra->DrawEditorButton(normal.Canvas(), TRect(0, 0, 8, 6), cxbsNormal, 2, 0, clBtnShadow);
  // The first of two buttons: the frame runs from column 1 to column 7, so it keeps a pixel free
  // on the left but reaches the edge on the right, where the next button follows.
  EXPECT_EQ(normal.Art(PainterLegend()),
            Rows({"........", ".SSSSSSS", ".SFFFFFS", ".SFFFFFS", ".SSSSSSS", "........"}));
}

TEST_F(PainterPixelsTest, TabsAndFooters) {
  struct Case {
    P Painter;
    TcxBorder Side;
    bool Vertical;
    std::string Art; // a 3 x 6 band with the tab's top and bottom borders
  };
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  const P ultra = TcxUltraFlatLookAndFeelPainter::Instance();
  // The looks differ in how far a side line runs. The standard right side covers rows 2 to 4, the
  // ultra-flat right side rows 0 to 4 and the ultra-flat left side all six.
  const Case cases[] = {
      {standard, bRight, false, Rows({"...", "...", "SSS", "SSS", "SSS", "..."})},
      {standard, bTop, false, Rows({".H.", "HHH", ".H.", ".H.", ".H.", ".H."})},
      {ultra, bRight, false, Rows({"TTT", "TTT", "TTT", "TTT", "TTT", "..."})},
      {ultra, bLeft, false, Rows({"SSS", "SSS", "SSS", "SSS", "SSS", "SSS"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Painter->ClassName()) + " side " + Str(int(c.Side)));
    TCxTestImage img(3, 6);
    c.Painter->DrawTabSide(img.Canvas(), TRect(0, 0, 3, 6), c.Side, {bTop, bBottom}, c.Vertical);
    EXPECT_EQ(img.Art(PainterLegend()), c.Art);
  }
  // Footer cells: sunken in the standard look, a shadow frame in the ultra-flat one; the text
  // inside the frame and two more pixels.
  TCxTestImage sunken(6, 5), framed(6, 5);
  standard->DrawFooterCell(sunken.Canvas(), TRect(0, 0, 6, 5), taLeftJustify, vaTop, false, "",
                           nullptr, clBtnText, clBtnFace);
  ultra->DrawFooterCell(framed.Canvas(), TRect(0, 0, 6, 5), taLeftJustify, vaTop, false, "",
                        nullptr, clBtnText, clBtnFace);
  // With an empty caption only the one-pixel frame and the face can be seen. The text's margin is
  // covered by the FooterCellTextBounds row of the metrics table.
  EXPECT_EQ(sunken.Art(PainterLegend()), Rows({"SSSSSH", "SFFFFH", "SFFFFH", "SFFFFH", "HHHHHH"}));
  EXPECT_EQ(framed.Art(PainterLegend()), Rows({"SSSSSS", "SFFFFS", "SFFFFS", "SFFFFS", "SSSSSS"}));
}

TEST_F(PainterPixelsTest, FocusBoundsAndHeaderWidth) {
  const P standard = TcxStandardLookAndFeelPainter::Instance();
  TCxTestImage img(10, 10);
  // An inset of 4 on both sides would leave 6 - 8 = -2 pixels of width, so bounds this narrow come
  // back unchanged.
  EXPECT_EQ(standard->ButtonFocusBounds(img.Canvas(), TRect(0, 0, 6, 20)), TRect(0, 0, 6, 20));
  // The standard look insets by 4 on every side, so 20 becomes 4 to 16; the ultra-flat look, with
  // its thinner frame, insets by 3.
  EXPECT_EQ(standard->ButtonFocusBounds(img.Canvas(), TRect(0, 0, 20, 20)), TRect(4, 4, 16, 16));
  EXPECT_EQ(TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFocusBounds(img.Canvas(),
                                                                          TRect(0, 0, 20, 20)),
            TRect(3, 3, 17, 17));
  TFont font;
  font.SetSize(12);
  // The canvas has to measure with the same font that HeaderWidth is given, or the two text widths
  // would not be comparable.
  img.Canvas()->SetFont(&font);
  const int text = img.Canvas()->TextWidth("Kolon");
  // The extra width depends on which borders are passed: 4 for left and right together, 5 for the
  // left alone and 3 for the right alone. The two sides do not count alike, so swapping them in
  // the call changes the result.
  EXPECT_EQ(standard->HeaderWidth(img.Canvas(), {bLeft, bRight}, "Kolon", &font), text + 4);
  EXPECT_EQ(standard->HeaderWidth(img.Canvas(), {bLeft}, "Kolon", &font), text + 5);
  EXPECT_EQ(standard->HeaderWidth(img.Canvas(), {bRight}, "Kolon", &font), text + 3);
}

} // namespace

// A navigator button of the standard and flat looks is their push button without a caption; the
// ultra-flat one leaves the outer pixels to the navigator's own frame and frames itself only
// while hot or pressed; the themed painter without themes draws the standard button.
TEST(NavigatorButtonFrame, EachLookByItsPixels) {
  // There is no fixture here, so the distinct colours live as long as this variable and cover the
  // whole test.
  TDistinctSysColors colors;
  for (P p : {TcxStandardLookAndFeelPainter::Instance(), TcxFlatLookAndFeelPainter::Instance(),
              TcxWinXPLookAndFeelPainter::Instance()})
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      SCOPED_TRACE(int(state));
      TCxTestImage button(9, 8), push(9, 8);
      // The colour clWindow is given only to the navigator button. The push button below is drawn
      // without it, so equal pixels also show that these looks ignore it.
      p->DrawNavigatorButton(button.Canvas(), TRect(0, 0, 9, 8), clWindow, 1, 3, state);
      p->DrawButton(push.Canvas(), TRect(0, 0, 9, 8), "", state);
      EXPECT_TRUE(SamePixels(button, push));
    }
  TCxTestImage standard(9, 8), themed(9, 8);
  TcxStandardLookAndFeelPainter::Instance()->DrawNavigatorButton(
      standard.Canvas(), TRect(0, 0, 9, 8), clWindow, 0, 1, cxbsPressed);
  // No theme has been set up in this test, so the themed painter has to fall back to the standard
  // drawing, here for a single pressed button.
  TcxWinXPLookAndFeelPainter::Instance()->DrawNavigatorButton(themed.Canvas(), TRect(0, 0, 9, 8),
                                                              clWindow, 0, 1, cxbsPressed);
  EXPECT_TRUE(SamePixels(standard, themed));

  struct Case {
    int Index, Count;
    TcxButtonState State;
    const char* Art;
  };
  // The top and bottom rows always stay undrawn. Column 0 stays free only for the first button and
  // column 5 only for the last, so a single button leaves both free. The hot button frames its
  // three rows itself, with the hot face inside.
  const Case cases[] = {
      {1, 3, cxbsNormal, "......\nFFFFFF\nFFFFFF\nFFFFFF\n......\n"},
      {0, 3, cxbsNormal, "......\n.FFFFF\n.FFFFF\n.FFFFF\n......\n"},
      {2, 3, cxbsDisabled, "......\nFFFFF.\nFFFFF.\nFFFFF.\n......\n"},
      {0, 1, cxbsNormal, "......\n.FFFF.\n.FFFF.\n.FFFF.\n......\n"},
      {1, 3, cxbsHot, "......\nIIIIII\nIppppI\nIIIIII\n......\n"},
  };
  const P ultra = TcxUltraFlatLookAndFeelPainter::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Art);
    TCxTestImage image(6, 5);
    ultra->DrawNavigatorButton(image.Canvas(), TRect(0, 0, 6, 5), clWindow, c.Index, c.Count,
                               c.State);
    // In this picture p stands for the hot colour, since that is the one passed to PainterLegend.
    // Each row of the expected text ends with a line break, the last one included.
    EXPECT_EQ(image.Art(PainterLegend(GetHotHighlightColor())), c.Art);
  }
}

// The fake theme fills a part with a colour that depends on its class, part and state, so the
// colour found in the image tells which state the painter asked for.
TEST(NavigatorButtonFrame, TheThemedPainterDrawsThePushButtonOfTheState) {
  TFakeThemeScope theme;
  AddPainterTheme(theme.Fake());
  // The second number of each pair is the theme's state, which FillColor takes as its last
  // argument. As in the table above, the painter is asked only after the theme has been filled.
  for (auto [state, themeState] :
       {std::pair{cxbsNormal, 1}, {cxbsHot, 2}, {cxbsPressed, 3}, {cxbsDisabled, 4}}) {
    TCxTestImage image(20, 16);
    // The button lies inside the 20 x 16 image with a margin of two pixels at the sides and one
    // above and below, so drawing beyond its bounds would enlarge the measured rectangle.
    TcxWinXPLookAndFeelPainter::Instance()->DrawNavigatorButton(image.Canvas(), TRect(2, 1, 18, 15),
                                                                clWindow, 0, 2, state);
    EXPECT_EQ(image.BoundsOf(TColor(TFakeThemeProvider::FillColor("BUTTON", 1, themeState))),
              TRect(2, 1, 18, 15))
        << int(state);
  }
}
