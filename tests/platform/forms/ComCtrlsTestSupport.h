#pragma once
// Helpers of the common-control suites: pixels of a window, a fixed locale, and the comparison
// of a window's picture with a golden PNG.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FormsTestSupport.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Locale.h"
#include "tests/support/TestSupport.h"

// 0xRRGGBB of a colour (system colours resolved).
inline uint32_t RgbOf(TColor C) {
  COLORREF c = ColorToRGB(C);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// 0xRRGGBB of a pixel of a window as it shows (pending paints done first).
inline uint32_t PixelAt(HWND Wnd, int X, int Y) {
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(Wnd, &w, &h);
  if (X < 0 || Y < 0 || X >= w || Y >= h) return 0xFF000000u; // never a colour of 0xRRGGBB
  return px[size_t(Y) * size_t(w) + size_t(X)] & 0xFFFFFFu;
}

// The format settings of one locale for the life of the scope.
class TLocaleScope {
public:
  explicit TLocaleScope(LCID Locale) : FSaved(FormatSettings) {
    GetLocaleFormatSettings(Locale, FormatSettings);
  }
  ~TLocaleScope() { FormatSettings = FSaved; }
  TLocaleScope(const TLocaleScope&) = delete;
  TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
  TFormatSettings FSaved;
};
