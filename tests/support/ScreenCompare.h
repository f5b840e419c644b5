#pragma once
// Comparing pictures, and comparing what a real display shows with a headless capture.
//
// Use from a test that shows a window on a private X server:
//
//   TXvfb x;                                   // skip the test when !x.Running()
//   TDisplayScope display(x.Display());
//   ... show the window headless ...
//   CaptureWindowToPng(Wnd, headlessPng);      // the headless picture
//   TRect where;
//   GetWindowRect(Wnd, &where);                // where the window is, in screen coordinates
//   const TScreenDiff d = CompareScreenWithCapture(x, where, headlessPng);
//   ASSERT_STREQ(UserBackend().Name(), "SDL2") << d.Said;
//   ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
//   EXPECT_LE(d.Differing, d.Allowed) << d.Said;
//
// The SDL2 backend stays installed afterwards; the test frees its windows and then calls
// SetUserBackend(nullptr). Under AddressSanitizer, wrap the test in __lsan::ScopedDisabler:
// SDL and the X libraries it loads keep allocations they never free.

#include <string>

#include "platform/gdi/GdiTypes.h"

class TXvfb;

// Pictures compare as the gallery test compares them: a pixel counts as differing when its
// colour is more than 10% away, and at most GalleryTolerance of the pixels may (text
// rasterisation may shift an edge pixel between font builds).
constexpr double GalleryTolerance = 0.005;

// The number of differing pixels between two PNG files, as ImageMagick's compare reports it;
// -1 when compare could not tell (Said then holds what it printed).
double DifferingPixels(const std::string& PngA, const std::string& PngB,
                       std::string* Said = nullptr);

// What CompareScreenWithCapture found.
struct TScreenDiff {
  double Differing = -1; // pixels differing beyond the fuzz; -1 when compare could not tell
  double Allowed = 0;    // GalleryTolerance of the rectangle's pixels
  std::string Said;      // what compare printed last, or why the SDL2 backend did not start
  bool Matches() const { return Differing >= 0 && Differing <= Allowed; }
};

// Hands the windows shown now to the SDL2 backend on X's display (installing it unless it is
// the current backend already), then compares the screen inside Where (screen coordinates,
// the size of HeadlessPng) with HeadlessPng. The X server maps and exposes windows
// asynchronously, so it runs the message loop and looks again, up to about two seconds, until
// the pictures match; the result is the last look. When the backend cannot start, Differing is
// -1, Said says why, and the current backend is unchanged.
TScreenDiff CompareScreenWithCapture(const TXvfb& X, const TRect& Where,
                                     const std::string& HeadlessPng);

// The colour the screen of the X display Display (":N") shows at a screen point, as "#RRGGBB"
// (what import said when it failed).
std::string ScreenPixel(const std::string& Display, TPoint Where);
