// The control button: glyph cells from the strip's shape, repeated clicks on the manual clock,
// the disabled cell, release inside and outside, and the arrow face.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzButton.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"

namespace {

class ControlButtonTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
  }
  void Tick(int Ms) {
    Clock.Advance(UInt64(Ms));
    Pump();
  }
  uint32_t PixelOf(TForm* F, int X, int Y) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
    return px.at(size_t(Y) * size_t(w) + size_t(X)) & 0xFFFFFFu;
  }
  static uint32_t Rgb(TColor C) {
    const COLORREF v = ColorToRGB(C);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
  }
};

// A strip of Cells cells of Size x Size, each filled with its colour; the bottom-left pixel of
// every cell is the transparent white.
std::unique_ptr<TBitmap> Strip(int Size, const std::vector<TColor>& Cells) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(Size * int(Cells.size()), Size);
  for (size_t i = 0; i < Cells.size(); ++i) {
    b->Canvas()->Brush()->SetColor(Cells[i]);
    b->Canvas()->FillRect(Bounds(int(i) * Size, 0, Size, Size));
    b->Canvas()->SetPixels(int(i) * Size, Size - 1, clWhite);
  }
  return b;
}

TEST_F(ControlButtonTest, GlyphShapeSetsTheCellCount) {
  struct Case {
    int W, H, Expected;
  };
  // A whole multiple of the height below five cells sets the count; six cells set 1; a width
  // that is no multiple leaves the count as it was (3 here).
  const Case cases[] = {{32, 16, 2}, {96, 16, 1}, {30, 16, 3}, {64, 16, 4}, {16, 16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.W);
    TRzControlButton b(nullptr);
    b.SetNumGlyphs(3);
    TBitmap g;
    g.SetSize(c.W, c.H);
    b.SetGlyph(&g);
    EXPECT_EQ(b.NumGlyphs(), c.Expected);
  }
  TRzControlButton b(nullptr);
  EXPECT_EQ(b.Width(), 17);
  EXPECT_EQ(b.Height(), 21);
  EXPECT_EQ(b.GetGlyphSize(), TSize(0, 0));
  b.SetNumGlyphs(9);
  EXPECT_EQ(b.NumGlyphs(), 4);
}

TEST_F(ControlButtonTest, HeldButtonRepeatsOnTheClockAndReleaseOutsideGivesNoFinalClick) {
  TForm* f = MakeForm(10, 10, 100, 60);
  auto* b = Add<TRzControlButton>(f, "B", Bounds(10, 10, 17, 21));
  b->SetRepeatClicks(true);
  Rec.Hook(b);
  f->Show();
  Pump();
  const TPoint p = At(b, 5, 5);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  EXPECT_TRUE(b->IsDown());
  auto clicks = [&] { return std::count(Rec.Log.begin(), Rec.Log.end(), "B:Click"); };
  Tick(399);
  EXPECT_EQ(clicks(), 0);
  Tick(1);
  EXPECT_EQ(clicks(), 1);
  Tick(100);
  EXPECT_EQ(clicks(), 2);
  // Off the button the capture holds, so the repeats go on.
  const TPoint off = At(b, 60, 40);
  InjectMouse(off.X, off.Y, TInjectMouse::Move);
  Pump();
  Tick(100);
  EXPECT_EQ(clicks(), 3);
  InjectMouse(off.X, off.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(clicks(), 3);
  EXPECT_FALSE(b->IsDown());
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
  Tick(500);
  EXPECT_EQ(clicks(), 3);
  // Released inside, a press gives its one click; no repeat without holding.
  Rec.Log.clear();
  Click(b, 5, 5);
  EXPECT_EQ(clicks(), 1);
  Tick(1000);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(ControlButtonTest, RepeatStopsWhenTheHandlerFails) {
  struct TThrower : TObject {
    int Calls = 0, Reported = 0;
    void Click(TObject*) {
      ++Calls;
      throw Exception("boom");
    }
    void Report(TObject*, Exception*) { ++Reported; }
  } thrower;
  Application->SetOnException(MakeEvent<&TThrower::Report>(&thrower));
  TForm* f = MakeForm(10, 10, 100, 60);
  auto* b = Add<TRzControlButton>(f, "B", Bounds(10, 10, 17, 21));
  b->SetRepeatClicks(true);
  b->SetOnClick(MakeEvent<&TThrower::Click>(&thrower));
  f->Show();
  Pump();
  const TPoint p = At(b, 5, 5);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  // The application's exception handler takes the error; the timer does not fire again.
  Tick(400);
  EXPECT_EQ(thrower.Calls, 1);
  EXPECT_EQ(thrower.Reported, 1);
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
  Tick(300);
  EXPECT_EQ(thrower.Calls, 1);
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
}

TEST_F(ControlButtonTest, DisabledTwoCellGlyphShowsTheSecondCell) {
  TForm* f = MakeForm(10, 10, 60, 40);
  f->SetColor(clBtnFace);
  auto* b = Add<TRzControlButton>(f, "B", Bounds(0, 0, 20, 20));
  auto strip = Strip(8, {clRed, clBlue});
  b->SetGlyph(strip.get());
  ASSERT_EQ(b->NumGlyphs(), 2);
  f->Show();
  Pump();
  // Content 1 pixel inside the 2-pixel raised frame, glyph centred: (6, 6) .. (14, 14).
  EXPECT_EQ(PixelOf(f, 10, 10), Rgb(clRed));
  // The transparent corner shows the face.
  EXPECT_EQ(PixelOf(f, 6, 13), Rgb(clBtnFace));
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(PixelOf(f, 10, 10), Rgb(clBlue));
}

TEST_F(ControlButtonTest, ArrowFaceAndFlatHotLook) {
  TForm* f = MakeForm(10, 10, 60, 40);
  f->SetColor(clBtnFace);
  auto* b = Add<TRzControlButton>(f, "B", Bounds(0, 0, 17, 17));
  b->SetStyle(cbsUp);
  f->Show();
  Pump();
  // Classic raised frame, an arrow in black at the centre.
  EXPECT_EQ(PixelOf(f, 0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(PixelOf(f, 16, 16), Rgb(cl3DDkShadow));
  EXPECT_EQ(PixelOf(f, 8, 8), Rgb(clBlack));
  // Flat and not hot: only the colour, no frame; hot: the popup frame.
  b->SetFlat(true);
  b->SetColor(clWhite);
  b->SetStyle(cbsNone);
  Pump();
  EXPECT_EQ(PixelOf(f, 0, 0), Rgb(clWhite));
  const TPoint p = At(b, 8, 8);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  Pump();
  EXPECT_TRUE(b->IsMouseOver());
  EXPECT_EQ(PixelOf(f, 0, 0), Rgb(clBtnHighlight));
  InjectMouse(p.X + 40, p.Y, TInjectMouse::Move);
  Pump();
  EXPECT_FALSE(b->IsMouseOver());
  EXPECT_EQ(PixelOf(f, 0, 0), Rgb(clWhite));
}

} // namespace
