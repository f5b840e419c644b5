// The progress bar: percent and parts arithmetic, change events, the segment layout (with no
// segments at all), the painters as pixels, orientation from the shape, stored descriptions.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "PanelTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzPrgres.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Streams.h"

namespace {

class TChanges : public TObject {
public:
  std::vector<int> Seen;
  void Changed(TObject*, Integer Percent) { Seen.push_back(Percent); }
};

TEST(ProgressBar, PercentIsStoredAsWrittenAndReportedOnce) {
  TRzProgressBar b(nullptr);
  TChanges ch;
  b.SetOnChange(MakeEvent<&TChanges::Changed>(&ch));
  b.SetPercent(45);
  b.SetPercent(45);
  EXPECT_EQ(ch.Seen, (std::vector<int>{45}));
  // The login form's sequence runs past 100; the value is kept as written.
  for (int p = 0; p <= 102; p += 3) b.SetPercent(Word(p));
  EXPECT_EQ(b.Percent(), 102);
  EXPECT_EQ(ch.Seen.back(), 102);
}

TEST(ProgressBar, PartsGiveThePercentRoundedAndAreHeldAtTheTotal) {
  struct Case {
    Cardinal Total, Done, StoredDone;
    Word Percent;
  };
  // 1/8 is 12.5 %: ties go to the even neighbour.
  const Case cases[] = {{3, 1, 1, 33}, {3, 2, 2, 67},  {3, 5, 3, 100},
                        {8, 1, 1, 12}, {200, 1, 1, 0}, {0, 5, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Total) + "/" + std::to_string(c.Done));
    TRzProgressBar b(nullptr);
    b.SetPercent(7);
    b.SetTotalParts(c.Total);
    b.SetPartsComplete(c.Done);
    EXPECT_EQ(b.PartsComplete(), c.StoredDone);
    EXPECT_EQ(b.Percent(), c.Percent);
  }
  TRzProgressBar b(nullptr);
  b.SetTotalParts(3);
  b.SetPartsComplete(2);
  b.SetTotalParts(4); // a new total starts over
  EXPECT_EQ(b.PartsComplete(), 0u);
  EXPECT_EQ(b.Percent(), 0);
}

TEST(ProgressBar, StyleSwitchSetsPercentTextAndInteriorOffset) {
  TRzProgressBar b(nullptr);
  EXPECT_EQ(b.Width(), 200);
  EXPECT_EQ(b.Height(), 24);
  EXPECT_TRUE(b.ShowPercent());
  b.SetBarStyle(bsLED);
  EXPECT_FALSE(b.ShowPercent());
  EXPECT_EQ(b.InteriorOffset(), 1);
  b.SetBarStyle(bsTraditional);
  EXPECT_TRUE(b.ShowPercent());
  EXPECT_EQ(b.InteriorOffset(), 0);
  b.SetBarColor(clNavy);
  EXPECT_EQ(b.Font()->Color(), clNavy);
  // The shape decides the orientation.
  b.SetBounds(0, 0, 10, 100);
  EXPECT_EQ(b.Orientation(), orVertical);
  b.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(b.Orientation(), orHorizontal);
}

TEST(ProgressBar, SegmentLayoutAlongTheBar) {
  struct Case {
    int Length, Segments, Count, Size, Margin;
  };
  const Case cases[] = {
      {200, 20, 20, 10, 0}, // s = 10, nothing left over
      {70, 20, 10, 7, 0},   // short bars hold at most ten segments
      {205, 20, 20, 10, 2}, // the rest is split into two margins
      {215, 20, 21, 10, 2}, // room for one more segment
      {230, 20, 20, 11, 5}, {80, 11, 10, 8, 0},
      {5, 20, 0, 0, 2},     {100, 0, 0, 0, 0}, // no segments asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Length) + "/" + std::to_string(c.Segments));
    const TRzSegmentLayout l = SegmentLayout(c.Length, c.Segments);
    EXPECT_EQ(l.Count, c.Count);
    EXPECT_EQ(l.Size, c.Size);
    EXPECT_EQ(l.Margin, c.Margin);
  }
}

// Lit segments counted along the middle row of a horizontal bar (or the middle column of a
// vertical one), from the start of the bar.
int LitSegments(TTestImage& Img, int Length, bool Vertical, int Size, int Margin, TColor Bar) {
  int lit = 0;
  for (int i = 0; Margin + i * Size + Size / 2 < Length; ++i) {
    const int at = Margin + i * Size + Size / 2;
    const COLORREF p = Vertical ? Img.Pixel(2, Length - 1 - at) : Img.Pixel(at, 2);
    if (p == ColorToRGB(Bar)) ++lit;
  }
  return lit;
}

TEST(ProgressBar, SegmentPainterLightsTruncatedShare) {
  struct Case {
    int Length;
    Word Percent;
    int Lit;
  };
  const Case cases[] = {{200, 45, 9}, {70, 50, 5}, {205, 100, 20}, {205, 250, 20}, {200, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Length) + " at " + std::to_string(c.Percent));
    const TRzSegmentLayout l = SegmentLayout(c.Length, 20);
    TTestImage h(c.Length, 6, clFuchsia);
    PaintSegmentBar(h.Canvas(), TRect(0, 0, c.Length, 6), orHorizontal, false, c.Percent, 20,
                    clWhite, clNavy);
    EXPECT_EQ(LitSegments(h, c.Length, false, l.Size, l.Margin, clNavy), c.Lit);
    // Vertical bars light from the bottom.
    TTestImage v(6, c.Length, clFuchsia);
    PaintSegmentBar(v.Canvas(), TRect(0, 0, 6, c.Length), orVertical, false, c.Percent, 20, clWhite,
                    clNavy);
    EXPECT_EQ(LitSegments(v, c.Length, true, l.Size, l.Margin, clNavy), c.Lit);
    if (c.Lit > 0 && c.Lit < l.Count) {
      EXPECT_EQ(v.Pixel(2, c.Length - 1 - l.Margin - l.Size / 2), ColorToRGB(clNavy));
      EXPECT_EQ(v.Pixel(2, l.Margin + l.Size / 2), ColorToRGB(clWhite));
    }
  }
  // 205 pixels: two background pixels in front of the first segment, which has its outline.
  TTestImage img(205, 6, clFuchsia);
  PaintSegmentBar(img.Canvas(), TRect(0, 0, 205, 6), orHorizontal, false, 100, 20, clWhite, clNavy);
  // Row 2 (row 0 is the segments' outline).
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clNavy, '#'}}).substr(2 * 206, 14), "...########..#");
  // No segments: the background only, and no division by zero.
  TTestImage none(50, 6, clFuchsia);
  PaintSegmentBar(none.Canvas(), TRect(0, 0, 50, 6), orHorizontal, false, 50, 0, clWhite, clNavy);
  EXPECT_EQ(none.Pixel(25, 3), ColorToRGB(clWhite));
}

TEST(ProgressBar, PercentPainterFillsAndInvertsTheText) {
  TTestImage img(100, 20, clFuchsia);
  img.Canvas()->Font()->SetName("DejaVu Sans Mono");
  img.Canvas()->Font()->SetSize(10);
  PaintPercentBar(img.Canvas(), TRect(0, 0, 100, 20), orHorizontal, true, 45, clWhite, clNavy);
  // 45 pixels of bar, the rest background; the text straddles x = 50, so both colours of it
  // appear: white text pixels inside the bar, navy ones beyond it.
  EXPECT_EQ(img.Pixel(1, 1), ColorToRGB(clNavy));
  EXPECT_EQ(img.Pixel(44, 1), ColorToRGB(clNavy));
  EXPECT_EQ(img.Pixel(45, 1), ColorToRGB(clWhite));
  int whiteInBar = 0, navyBeyond = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 30; x < 70; ++x) {
      if (x < 45 && img.Pixel(x, y) == ColorToRGB(clWhite)) ++whiteInBar;
      if (x >= 45 && img.Pixel(x, y) == ColorToRGB(clNavy)) ++navyBeyond;
    }
  EXPECT_GT(whiteInBar, 0);
  EXPECT_GT(navyBeyond, 0);
  // Above 100 the bar is full; a vertical bar fills from the bottom.
  TTestImage full(40, 10, clFuchsia);
  PaintPercentBar(full.Canvas(), TRect(0, 0, 40, 10), orHorizontal, false, 150, clWhite, clNavy);
  EXPECT_EQ(full.Pixel(39, 9), ColorToRGB(clNavy));
  TTestImage v(10, 40, clFuchsia);
  PaintPercentBar(v.Canvas(), TRect(0, 0, 10, 40), orVertical, false, 25, clWhite, clNavy);
  EXPECT_EQ(v.Pixel(5, 39), ColorToRGB(clNavy));
  EXPECT_EQ(v.Pixel(5, 30), ColorToRGB(clNavy));
  EXPECT_EQ(v.Pixel(5, 29), ColorToRGB(clWhite));
}

class ProgressBarFormTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
  }
};

TEST_F(ProgressBarFormTest, LoginFormBarFromItsStoredDescription) {
  const char* text =
      "object F: TForm\r\n"
      "  Left = 10\r\n  Top = 10\r\n  Width = 230\r\n  Height = 30\r\n"
      "  BorderStyle = bsNone\r\n"
      "  object RzProgressBar1: TRzProgressBar\r\n"
      "    Left = 0\r\n    Top = 20\r\n    Width = 230\r\n    Height = 10\r\n"
      "    BackColor = 16768477\r\n    BarColor = clNavy\r\n"
      "    BarStyle = bsLED\r\n    BorderColor = 16768477\r\n"
      "    BorderOuter = fsNone\r\n    FlatColor = 16768477\r\n"
      "    InteriorOffset = 1\r\n    ShowPercent = False\r\n"
      "    TotalParts = 0\r\n    Percent = 50\r\n"
      "  end\r\nend\r\n";
  auto* f = new TForm(nullptr, 0);
  Owned.push_back(f);
  TStringStream in(text);
  ReadComponentText(&in, f);
  auto* b = static_cast<TRzProgressBar*>(f->FindComponent("RzProgressBar1"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->BarStyle(), bsLED);
  EXPECT_EQ(b->InteriorOffset(), 1);
  EXPECT_FALSE(b->ShowPercent());
  EXPECT_EQ(b->Percent(), 50);
  EXPECT_EQ(b->Orientation(), orHorizontal);
  f->Show();
  Pump();
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu; };
  // Inner length 228 (one ring of back colour): 20 segments of 11, margin 4; at 50 % ten lit.
  EXPECT_EQ(at(1 + 4 + 5, 25), 0x000080u);
  EXPECT_EQ(at(1 + 4 + 9 * 11 + 5, 25), 0x000080u);
  EXPECT_EQ(at(1 + 4 + 10 * 11 + 5, 25), 0xDDDDFFu);
}

// The style sets the percentage text and the interior offset; a description keeps what differs
// from the style's choice, and a style stored alone reads with its own.
TEST_F(ProgressBarFormTest, StoredDescriptionKeepsTextAndOffsetAgainstTheStyle) {
  struct Case {
    TBarStyle Style;
    bool ShowPercent;
    Byte Offset;
  };
  const Case cases[] = {{bsLED, true, 1},         {bsLED, false, 0},
                        {bsLED, false, 1},        {bsTraditional, false, 0},
                        {bsTraditional, true, 1}, {bsTraditional, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style) * 100 + int(c.ShowPercent) * 10 + c.Offset);
    TRzProgressBar bar(nullptr);
    bar.SetName("Bar");
    bar.SetBarStyle(c.Style);
    bar.SetShowPercent(c.ShowPercent);
    bar.SetInteriorOffset(c.Offset);
    TMemoryStream out;
    WriteComponentText(&out, &bar);
    TRzProgressBar back(nullptr);
    out.SetPosition(0);
    ReadComponentText(&out, &back);
    EXPECT_EQ(back.BarStyle(), c.Style);
    EXPECT_EQ(back.ShowPercent(), c.ShowPercent);
    EXPECT_EQ(back.InteriorOffset(), c.Offset);
  }
  TStringStream in("object Bar: TRzProgressBar\r\n  BarStyle = bsLED\r\nend\r\n");
  TRzProgressBar led(nullptr);
  ReadComponentText(&in, &led);
  EXPECT_FALSE(led.ShowPercent());
  EXPECT_EQ(led.InteriorOffset(), 1);
}

} // namespace
