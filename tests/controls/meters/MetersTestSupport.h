#pragma once
// Fixture of the meter library's suites: the forms fixture (manual clock, fresh application,
// forms freed at the end) with the library registered, and the pixels of a shown form.

#include <cstdint>
#include <vector>

#include "FormsTestSupport.h"
#include "controls/meters/VrControls.h"
#include "platform/gdi/GdiTypes.h"

// A shown window's pixels, read once; colours come back as COLORREF (0x00BBGGRR).
class TShot {
public:
  explicit TShot(HWND Wnd);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  COLORREF At(int X, int Y) const;
  // Pixels of colour C in the rectangle (window coordinates, clipped to the picture).
  int Count(const TRect& R, COLORREF C) const;

private:
  std::vector<uint32_t> FPixels;
  int FWidth = 0, FHeight = 0;
};

// Returns once a timer's worker waits with a time-out again (after its start or a synchronised
// tick), so that advancing the manual clock reaches it. Fails the test after 20 s of real time.
void WaitForTimerWorker();

class MetersTest : public FormsTest {
protected:
  void SetUp() override;
  // A borderless form of the given size and colour, shown later by Snap.
  TForm* MakePlainForm(int W, int H, TColor Color = clBtnFace);
  // Shows F, lets every pending paint run and reads its pixels.
  TShot Snap(TForm* F);
};
