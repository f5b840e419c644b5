// Text layout on the fixed-metric test font of height 8: most bytes advance 4 pixels, rows are 8
// high, "..." is 6 wide (three narrow dots of 2). Drawing is checked on the recorded calls.
#include "grid/editors/cxEditTextUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"

namespace {
class TextLayout : public ::testing::Test {
protected:
  // The test font is switched on first and the DC is taken last, once the bitmap has its size and
  // the canvas its font. The widths and row heights expected below all depend on this.
  void SetUp() override {
    UseFixedMetricTestFont(true);
    Bitmap.SetSize(200, 120);
    Bitmap.Canvas()->Font()->SetHeight(-8);
    Bitmap.Canvas()->Font()->SetColor(clBlack);
    DC = Bitmap.Canvas()->Handle();
  }
  void TearDown() override {
    // Detached for every test, attached or not, because the recorder member is destroyed before
    // the bitmap and the DC must not keep pointing at it.
    SetDCRecorder(DC, nullptr);
    UseFixedMetricTestFont(false);
  }
  // Runs only the row-making step, without positioning or drawing, and copies each row out by its
  // pointer and length, as a row does not end in a null character.
  std::vector<std::string> RowTexts(const std::string& Text, int Flags, int W, int H, int MaxRows,
                                    bool* Complete = nullptr) {
    TcxTextLayoutParams params;
    PrepareTextParams(DC, Flags, params);
    TcxTextRows rows;
    int count = 0;
    bool complete = MakeTextRows(DC, Text.data(), int(Text.size()), TRect(0, 0, W, H), params, rows,
                                 count, MaxRows);
    if (Complete) *Complete = complete;
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
      result.emplace_back(rows[size_t(i)].Text, rows[size_t(i)].Length);
    return result;
  }
  // "TextOut 0,42 a" for every text call, in order.
  std::vector<std::string> TextCalls() const {
    // Keeps the text calls and drops fills and clipping, so a test can compare positions without
    // depending on the other calls.
    std::vector<std::string> result;
    for (const TGdiCall& c : Recorder.Calls)
      if (c.Name == "TextOut" || c.Name == "TabbedTextOut")
        result.push_back(c.Name + " " + std::to_string(c.Args[0]) + "," +
                         std::to_string(c.Args[1]) + " " + c.Text);
    return result;
  }
  TBitmap Bitmap;
  HDC DC;
  // Stays empty until a test attaches it to the DC.
  TGdiRecorder Recorder;
};
} // namespace

TEST_F(TextLayout, RowsFollowLineBreaksWrappingAndLimits) {
  using V = std::vector<std::string>;
  const int wrap = cxtoWordBreak;
  // A width of 20 holds five characters and a height of 16 two rows. With character breaks, eight
  // b's therefore split into five and three, and "bbb cc" at 24 pixels breaks again at its blank.
  struct TCase {
    const char* Name;
    const char* Text;
    int Flags, Width, Height, MaxRows;
    V Rows;
    // False means that the row limit cut the text. Rows left out for lack of height, as with bit
    // 14, still count as complete.
    bool Complete;
  } cases[] = {
      {"CR LF without wrap; the blanks starting the line are skipped", "ab\r\n  cd", 0, 100, 100, 0,
       V{"ab", "cd"}, true},
      {"a long word overflows up to the next blank", "aaaa bbbbbbbb cc", wrap, 20, 100, 0,
       V{"aaaa ", "bbbbbbbb ", "cc"}, true},
      {"bit 17 breaks it before the overflowing character", "aaaa bbbbbbbb cc",
       wrap | cxtoCharBreak, 20, 100, 0, V{"aaaa ", "bbbbb", "bbb ", "cc"}, true},
      {"bit 17 keeps a row of one character", "bbb", wrap | cxtoCharBreak, 2, 100, 0,
       V{"b", "b", "b"}, true},
      {"single line: CR is an ordinary character", "ab\rcd", cxtoSingleLine, 100, 100, 0,
       V{"ab\rcd"}, true},
      {"the row crossing the bottom is made", "aaaa bbbb cccc", wrap, 20, 16, 0,
       V{"aaaa ", "bbbb ", "cccc"}, true},
      {"bit 14: only whole rows", "aaaa bbbb cccc", wrap | cxtoEditControl, 20, 16, 0,
       V{"aaaa ", "bbbb "}, true},
      {"centred: the row limit cuts", "a\nb\nc\nd\ne", cxtoCenterVertically, 100, 100, 2,
       V{"a", "b"}, false},
      {"top: the limit is left to the caller", "a\nb\nc\nd\ne", 0, 100, 100, 2,
       V{"a", "b", "c", "d", "e"}, true},
      {"justify drops trailing blanks", "aaaa   bbbb", cxtoJustifyAll, 20, 100, 0,
       V{"aaaa", "bbbb"}, true},
      {"no text", "", wrap, 20, 100, 0, V{}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool complete = false;
    EXPECT_EQ(RowTexts(c.Text, c.Flags, c.Width, c.Height, c.MaxRows, &complete), c.Rows);
    EXPECT_EQ(complete, c.Complete);
  }
}

// Rows are broken where the characters measured one by one overflow: a character extra widens
// every character, a justification left on the DC widens a lone space, and rows longer than one
// run of measured extents break where a short one would.
TEST_F(TextLayout, RowsBreakWhereTheCharactersMeasuredOneByOneOverflow) {
  using V = std::vector<std::string>;
  // With an extra of 1 a character takes 5 pixels, so "aa aa" needs 25 and no longer fits into 20.
  // Justification shares its extra among the breaks: 10 over 2 adds 5 to a space and also gives
  // 25, while 1 over 2 rounds down to nothing. At 5 pixels each, 56 characters fill 280, which
  // leaves 14 a's for the next row.
  struct TCase {
    const char* Name;
    int CharExtra, JustifyExtra, JustifyBreaks;
    std::string Text;
    int Width;
    V Rows;
  } cases[] = {
      {"plain", 0, 0, 0, "aa aa aa", 20, V{"aa aa ", "aa"}},
      {"a character extra of 1", 1, 0, 0, "aa aa aa", 20, V{"aa ", "aa ", "aa"}},
      {"a space justified 5 wider", 0, 10, 2, "aa aa aa", 20, V{"aa ", "aa ", "aa"}},
      {"a justification that gives a lone space nothing", 0, 1, 2, "aa aa aa", 20,
       V{"aa aa ", "aa"}},
      {"a row past 64 characters", 0, 0, 0, std::string(70, 'a') + " bbbbb", 280,
       V{std::string(70, 'a') + " ", "bbbbb"}},
      {"a row past 64 characters with an extra", 1, 0, 0, std::string(70, 'a') + " bbbbb", 280,
       V{std::string(56, 'a'), std::string(14, 'a') + " bbbbb"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both settings are written for each case, zeros included, because they stay on the DC and
    // would otherwise carry over into the next one.
    SetTextCharacterExtra(DC, c.CharExtra);
    SetTextJustification(DC, c.JustifyExtra, c.JustifyBreaks);
    EXPECT_EQ(RowTexts(c.Text, cxtoWordBreak | cxtoCharBreak, c.Width, 100, 0), c.Rows);
  }
  SetTextCharacterExtra(DC, 0);
  SetTextJustification(DC, 0, 0);
}

// A single line ends after the first character whose running width overflows; a text that fits
// whole is measured whole. The cases where a whole measure would mislead: a justified space, and
// a negative extra that makes a prefix wider than the whole text.
TEST_F(TextLayout, ASingleLineEndsAfterItsFirstOverflowingCharacter) {
  // "abcdef" in 10 pixels runs 4, 8, 12 and so ends after "c" with width 12. With an extra of -3 a
  // letter takes 1 pixel and a dot -1: "aaa.." measures 1 as a whole and seems to fit into 2, but
  // its third letter already reaches 3, so the row ends there.
  struct TCase {
    const char* Name;
    int CharExtra, JustifyExtra, JustifyBreaks;
    std::string Text;
    int Width;
    std::string Row;
    int RowWidth, Breaks;
  } cases[] = {
      {"fits whole", 0, 0, 0, "ab cd", 20, "ab cd", 20, 1},
      {"the overflowing character stays", 0, 0, 0, "abcdef", 10, "abc", 12, 0},
      {"a character extra of 1", 1, 0, 0, "ab cde", 20, "ab cd", 25, 1},
      {"a space justified 5 wider", 0, 10, 2, "ab cd", 20, "ab c", 21, 1},
      {"a justification that gives a lone space nothing", 0, 1, 2, "ab cd", 20, "ab cd", 20, 1},
      {"dots narrower than a negative extra", -3, 0, 0, "aaa..", 2, "aaa", 3, 0},
      {"past 64 characters", 0, 0, 0, std::string(70, 'a'), 280, std::string(70, 'a'), 280, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetTextCharacterExtra(DC, c.CharExtra);
    SetTextJustification(DC, c.JustifyExtra, c.JustifyBreaks);
    TcxTextLayoutParams params;
    // The ellipsis flag does not change the row made here: its width covers the text alone, and
    // the dots come in when the row is drawn.
    PrepareTextParams(DC, cxtoSingleLine | cxtoEndEllipsis, params);
    TcxTextRows rows(3); // rows left from a text before are dropped
    int count = 0;
    // The rectangle is only 4 high, yet the row of 8 is still made, since height does not limit a
    // single line.
    EXPECT_TRUE(MakeTextRows(DC, c.Text.data(), int(c.Text.size()), TRect(0, 0, c.Width, 4), params,
                             rows, count));
    ASSERT_EQ(count, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::string(rows[0].Text, size_t(rows[0].Length)), c.Row);
    EXPECT_EQ(rows[0].Width, c.RowWidth);
    EXPECT_EQ(rows[0].Height, 8);
    EXPECT_EQ(rows[0].BreakCount, c.Breaks);
    EXPECT_EQ(rows[0].Offset, 0);
  }
  SetTextCharacterExtra(DC, 0);
  SetTextJustification(DC, 0, 0);
}

TEST_F(TextLayout, DistributionSpreadsTheRemainderOverTheFirstRows) {
  const std::string text = "a\nb\nc";
  TcxTextLayoutParams params;
  PrepareTextParams(DC, cxtoDistributeVertically, params);
  TcxTextRows rows;
  int count = 0;
  TRect r(0, 10, 50, 41); // free height 31 - 8 = 23 over two gaps: 11 each, one pixel left over
  MakeTextRows(DC, text.data(), int(text.size()), r, params, rows, count);
  ASSERT_EQ(count, 3);
  // The first row starts at 10, the second at 10 + 11 + 1 = 22 and the third at 33, so the last
  // one ends exactly on the bottom at 41.
  PositionTextRows(DC, r, params, rows, count);
  EXPECT_EQ(rows[0].Y, 10);
  EXPECT_EQ(rows[1].Y, 22);
  EXPECT_EQ(rows[2].Y, 33);
  // The row height now holds the step between rows, without the leftover pixel, and no longer the
  // 8 pixels of the font.
  EXPECT_EQ(params.RowHeight, 11);
}

TEST_F(TextLayout, AnEllipsisFollowsTheLastRowWhenTheLimitCutsTheText) {
  SetDCRecorder(DC, &Recorder);
  TRect r(0, 0, 100, 100);
  const int flags = cxtoCenterVertically | cxtoEndEllipsis | cxtoEditControl;
  // Two rows take 16 of the 100 pixels, so they start at (100 - 16) / 2 = 42 and end at 58. The
  // dots stand at x 4, right after the 4 pixels of "b".
  EXPECT_EQ(LayoutAndDrawText(DC, "a\nb\nc\nd\ne", r, flags, 0, 0, clHighlight, clHighlightText, 2),
            58); // the height used is counted from the rectangle's top
  EXPECT_EQ(TextCalls(),
            (std::vector<std::string>{"TextOut 0,42 a", "TextOut 0,50 b", "TextOut 4,50 ..."}));

  Recorder.Clear();
  // Aligned to the top, the row maker reports the text as complete and leaves the limit to the
  // drawing, so two rows appear without dots.
  LayoutAndDrawText(DC, "a\nb\nc\nd\ne", r, cxtoEndEllipsis | cxtoEditControl, 0, 0, clHighlight,
                    clHighlightText, 2);
  EXPECT_EQ(TextCalls(), (std::vector<std::string>{"TextOut 0,0 a", "TextOut 0,8 b"}));
}

TEST_F(TextLayout, ACutSingleLineStaysInsideItsRectangle) {
  // The caption of a BLOB editor: centred both ways, one row, cut with "..." when too wide.
  SetDCRecorder(DC, &Recorder);
  TRect r(10, 0, 30, 20); // 20 wide: two letters and the dots
  LayoutAndDrawText(DC, "abcdefghij", r,
                    cxtoCenterHorizontally | cxtoCenterVertically | cxtoSingleLine |
                        cxtoEndEllipsis);
  // Three letters take 12 pixels and the dots 6, together 18 of 20; a fourth letter would need 22.
  // Vertically (20 - 8) / 2 gives 6.
  EXPECT_EQ(TextCalls(), (std::vector<std::string>{"TextOut 10,6 abc", "TextOut 22,6 ..."}));
}

TEST_F(TextLayout, AHighlightOverTwoRowsIsMeasuredWithinEachRow) {
  SetDCRecorder(DC, &Recorder);
  TRect r(0, 0, 20, 100);
  // Rows "abcd " and "efgh"; characters 2..6 ("cd ef") are highlighted.
  LayoutAndDrawText(DC, "abcd efgh", r, cxtoWordBreak, 2, 5, clRed, clYellow);
  std::vector<std::string> fills;
  for (const TGdiCall& c : Recorder.Calls)
    if (c.Name == "FillRect") fills.push_back(c.ToString());
  // The first row is filled from x 8 to 20, including its trailing blank, and the second from 0 to
  // 8. The recorder writes red first, so clRed appears as FF0000.
  EXPECT_EQ(fills,
            (std::vector<std::string>{"FillRect(8,0,20,8) #FF0000", "FillRect(0,8,8,16) #FF0000"}));
  std::vector<COLORREF> colours;
  for (const TGdiCall& c : Recorder.Calls)
    if (c.Name == "TextOut") colours.push_back(c.Color);
  // Black comes before yellow both times, although the second row begins with highlighted
  // characters, so the order of the calls does not follow the x position.
  EXPECT_EQ(colours, (std::vector<COLORREF>{ColorToRGB(clBlack), ColorToRGB(clYellow),
                                            ColorToRGB(clBlack), ColorToRGB(clYellow)}));
}

TEST_F(TextLayout, ClippingIsUndoneAfterEveryRow) {
  TRect r(0, 0, 20, 12); // the second row reaches past the bottom and is clipped
  LayoutAndDrawText(DC, "abcd efgh", r, cxtoWordBreak);
  // GetClipRgn copies into an existing region, so an empty one is created first. It returns 0 when
  // the DC has no clip and 1 when it has one.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(DC, probe), 0); // no clip left behind
  // Now the caller has a clip of its own. The drawing must bring back exactly this one, not just
  // remove its own.
  IntersectClipRect(DC, 0, 0, 50, 50);
  LayoutAndDrawText(DC, "abcd efgh", r, cxtoWordBreak);
  ASSERT_EQ(GetClipRgn(DC, probe), 1);
  TRect box;
  GetRgnBox(probe, &box);
  EXPECT_EQ(box, TRect(0, 0, 50, 50));
  DeleteObject(probe);
  // A null region takes the test's clip off the DC again.
  SelectClipRgn(DC, HRGN());
}

TEST_F(TextLayout, MeasuringAndEmptyRectangles) {
  // The height may be zero while measuring. The width of 20 is kept for wrapping, and only the
  // bottom moves, to 5 + 16 = 21.
  TRect r(5, 5, 25, 5);
  EXPECT_EQ(LayoutAndDrawText(DC, "aaaa bbbb", r, cxtoWordBreak | cxtoCalcRect), 16);
  EXPECT_EQ(r, TRect(5, 5, 25, 21));
  TRect wide(0, 0, 100, 0);
  // A single line is not wrapped, so here the width is adjusted too: nine characters of 4 pixels
  // shrink it from 100 to 36.
  EXPECT_EQ(LayoutAndDrawText(DC, "aaaa bbbb", wide, cxtoCalcRect | cxtoSingleLine), 8);
  EXPECT_EQ(wide, TRect(0, 0, 36, 8));
  TRect rows(0, 0, 20, 100);
  // With this flag the result is a number of rows and not a height in pixels.
  EXPECT_EQ(LayoutAndDrawText(DC, "aaaa bbbb", rows, cxtoWordBreak | cxtoCalcRowCount), 2);

  // Attached after the measuring calls, so the recorder hears only the three calls that must draw
  // nothing.
  SetDCRecorder(DC, &Recorder);
  TRect empty(0, 0, 0, 10), flat(0, 0, 10, 0);
  EXPECT_EQ(LayoutAndDrawText(DC, "abc", empty, 0), 0);
  EXPECT_EQ(LayoutAndDrawText(DC, "abc", flat, 0), 0);
  // The measuring call above gave this rectangle a height of 16, so it is the empty text alone
  // that leads to 0 here.
  EXPECT_EQ(LayoutAndDrawText(DC, "", r, 0), 0);
  EXPECT_TRUE(Recorder.Calls.empty());
}
