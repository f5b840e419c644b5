// The scrolling text on the manual clock: where the caption travels over a whole cycle, what a
// disabled one does, and its letters' fading edges and cut-out key read from the pixels.

#include <gtest/gtest.h>

#include "MetersTestSupport.h"
#include "controls/meters/VrScrollText.h"
#include "controls/meters/VrSysUtils.h"
#include "controls/meters/VrThreads.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TCountingScrollText : public TVrScrollText {
public:
  using TVrScrollText::TVrScrollText;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TVrScrollText::Paint();
  }
};

class VrScrollTextTest : public MetersTest {
protected:
  // One tick of the scroll text's timer: 50 ms of the clock, the synchronised tick run, and
  // the worker back in its wait.
  void Tick(TVrScrollText* S) {
    Clock.Advance(UInt64(S->Interval()));
    Pump();
    if (S->Threaded() && S->Active()) WaitForTimerWorker();
  }
};

TEST_F(VrScrollTextTest, WarningWindowTextEntersAtTheRightAndLeavesAtTheLeftOncePerCycle) {
  TForm* f = MakePlainForm(334, 60, clBlack);
  auto* s = Add<TVrScrollText>(f, "label1", Bounds(8, 8, 316, 22));
  s->Font()->SetColor(clRed);
  s->SetColor(clBlack);
  s->SetCaption("2345 serinolu cihazda");
  s->SetScrollDirection(sdRightToLeft);
  f->Show();
  Pump();
  EXPECT_EQ(s->ScrollPosition(), 0);
  const int w = s->BandWidth() - 2 * 316; // the caption's width
  ASSERT_GT(w, 50);
  s->SetActive(true);
  WaitForTimerWorker();
  // The caption's left edge lies Width pixels right of the band's.
  auto captionX = [&] { return s->ScrollPosition() + 316; };
  EXPECT_EQ(captionX(), 316); // just right of the view
  Clock.Advance(49);
  Pump();
  EXPECT_EQ(captionX(), 316);
  Clock.Advance(1);
  Pump();
  WaitForTimerWorker();
  EXPECT_EQ(captionX(), 315);
  // One pixel a tick until one column of the caption is left in view; the next tick would put
  // it just left of the view, where the travel starts again at the right.
  int ticks = 1;
  while (captionX() > -w + 1) {
    const int before = captionX();
    Tick(s);
    ++ticks;
    ASSERT_EQ(captionX(), before - 1);
    ASSERT_LT(ticks, 2000);
  }
  EXPECT_EQ(ticks, 316 + w - 1);
  Tick(s);
  EXPECT_EQ(captionX(), 316);
  Tick(s);
  EXPECT_EQ(captionX(), 315);

  // A new caption rebuilds the band and keeps the travel where it is.
  s->SetCaption("input");
  EXPECT_EQ(captionX(), 315);
  EXPECT_LT(s->BandWidth() - 2 * 316, w);
}

TEST_F(VrScrollTextTest, LeftToRightTravelWrapsToTheLeftOfTheView) {
  TForm* f = MakePlainForm(120, 40, clBlack);
  auto* s = Add<TVrScrollText>(f, "S", Bounds(0, 0, 100, 18));
  s->SetCaption("abc");
  s->SetThreaded(false);
  s->SetPixelStep(7);
  f->Show();
  Pump();
  s->SetActive(true);
  const int last = 100 - s->BandWidth();
  std::vector<int> positions;
  // The constructor's start (-70) runs up to 0, where it jumps to the far left.
  for (int i = 0; i < 12; ++i) {
    Tick(s);
    positions.push_back(s->ScrollPosition());
  }
  const std::vector<int> expected = {-63, -56, -49, -42,  -35,      -28,
                                     -21, -14, -7,  last, last + 7, last + 14};
  EXPECT_EQ(positions, expected);
}

TEST_F(VrScrollTextTest, DisabledTextStandsStillButKeepsRepainting) {
  TForm* f = MakePlainForm(120, 40, clBlack);
  auto* s = Add<TCountingScrollText>(f, "S", Bounds(0, 0, 100, 18));
  s->SetCaption("abc");
  s->SetThreaded(false);
  f->Show();
  Pump();
  s->SetActive(true);
  s->SetEnabled(false);
  const int position = s->ScrollPosition(), paints = s->Paints;
  for (int i = 0; i < 3; ++i) Tick(s);
  EXPECT_EQ(s->ScrollPosition(), position);
  EXPECT_GE(s->Paints, paints + 3);
  s->SetEnabled(true);
  Tick(s);
  EXPECT_EQ(s->ScrollPosition(), position + 1);
}

TEST_F(VrScrollTextTest, SettingsOfItsTimerFollowTheProperties) {
  TVrScrollText s(nullptr);
  EXPECT_EQ(s.Interval(), 50);
  EXPECT_TRUE(s.Threaded());
  EXPECT_FALSE(s.Timer()->Enabled());
  EXPECT_THROW(s.SetInterval(-1), ERangeError);
  s.SetInterval(0);
  EXPECT_EQ(s.Timer()->Interval(), 0u);
  s.SetThreaded(false);
  EXPECT_EQ(s.Timer()->TimerType(), ttSystem);
  s.SetActive(true);
  EXPECT_TRUE(s.Timer()->Enabled());
  s.SetActive(false);
  EXPECT_FALSE(s.Timer()->Enabled());
}

// The letters of a caption that covers the whole view, and the colours they show per column.
class VrScrollEdgesTest : public VrScrollTextTest {
protected:
  static constexpr int W = 60, H = 18;
  TVrScrollText* Covering(TForm*& F, TColor Back, TColor Text) {
    F = MakePlainForm(W, H, clBlue);
    auto* s = Add<TVrScrollText>(F, "S", Bounds(0, 0, W, H));
    // A long, bold caption started at the constructor's -70: its letters fill the view.
    s->Font()->SetSize(12);
    s->Font()->SetStyle(TFontStyles{fsBold});
    s->SetCaption("MMMMMMMMMMMMMMMMMMMM");
    s->SetColor(Back);
    s->Font()->SetColor(Text);
    return s;
  }
};

TEST_F(VrScrollEdgesTest, LettersFadeFromTheBackgroundAtTheFadedEdges) {
  struct Case {
    const char* Name;
    int EdgeWidth;
    TEdgeStyle Style;
  };
  const Case cases[] = {{"both edges", 15, esBoth},
                        {"left edge only", 15, esLeft},
                        {"right edge only", 10, esRight},
                        {"no fade", 0, esBoth},
                        {"one column: the background colour", 1, esBoth}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = nullptr;
    TVrScrollText* s = Covering(f, clBlack, clRed);
    s->SetEdgeWidth(c.EdgeWidth);
    s->SetEdgeStyle(c.Style);
    const TShot shot = Snap(f);
    int letterPixels = 0;
    for (int x = 0; x < W; ++x) {
      const bool left = c.Style != esRight && x < c.EdgeWidth;
      const bool right = c.Style != esLeft && x >= W - c.EdgeWidth;
      const int step = left ? x + 1 : right ? W - x : c.EdgeWidth;
      const COLORREF letter = left || right
                                  ? ColorToRGB(FadeColor(clBlack, clRed, step, c.EdgeWidth))
                                  : ColorToRGB(clRed);
      for (int y = 0; y < H; ++y) {
        const COLORREF p = shot.At(x, y);
        if (p == ColorToRGB(clBlack)) continue;
        ++letterPixels;
        ASSERT_EQ(p, letter) << "column " << x << " row " << y;
      }
    }
    EXPECT_GT(letterPixels, W * H / 5);
    Owned.pop_back();
    delete f;
  }
}

TEST_F(VrScrollEdgesTest, GreenGroundCutsItsLettersWithARedKey) {
  TForm* f = nullptr;
  TVrScrollText* s = Covering(f, clGreen, clLime);
  EXPECT_EQ(s->KeyColor(), clRed);
  const TShot shot = Snap(f);
  const TRect middle(15, 0, W - 15, H);
  EXPECT_GT(shot.Count(middle, ColorToRGB(clLime)), 20);
  EXPECT_GT(shot.Count(middle, ColorToRGB(clGreen)), 20);
  EXPECT_EQ(shot.Count(TRect(0, 0, W, H), ColorToRGB(clRed)), 0);
  s->SetColor(clBlack);
  s->Font()->SetColor(clGreen);
  EXPECT_EQ(s->KeyColor(), clRed);
  s->Font()->SetColor(clWhite);
  EXPECT_EQ(s->KeyColor(), clGreen);
}

} // namespace
