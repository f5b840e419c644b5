/*
 * Gives the meter tests forms whose windows can be read back as pixels, and lets them wait for a
 * timer thread before they advance the manual clock.
 */
#include "MetersTestSupport.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/rtl/Clock.h"
#include "platform/user/UserBackend.h"

TShot::TShot(HWND Wnd) { FPixels = WindowPixels(Wnd, &FWidth, &FHeight); }

COLORREF TShot::At(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return COLORREF(clNone);
  // Pixels are stored with red in the high byte and COLORREF has it in the low one, so 0x00FF0000
  // becomes 0x000000FF.
  const uint32_t p = FPixels[size_t(Y) * size_t(FWidth) + size_t(X)];
  return COLORREF(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
}

int TShot::Count(const TRect& R, COLORREF C) const {
  int n = 0;
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, FHeight); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, FWidth); ++x) n += At(x, y) == C;
  return n;
}

void MetersTest::SetUp() {
  FormsTest::SetUp();
  RegisterMetersClasses();
}

TForm* MetersTest::MakePlainForm(int W, int H, TColor Color) {
  TForm* f = MakeForm(10, 10, W, H);
  f->SetColor(Color);
  return f;
}

TShot MetersTest::Snap(TForm* F) {
  F->Show();
  Pump();
  return TShot(F->Handle());
}

void WaitForTimerWorker() {
  // The limit uses real time because the manual clock stands still during this wait.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ClockNextDeadline() == NoDeadline) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the worker never waits again";
    std::this_thread::yield();
  }
}
