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
  explicit TLocaleScope(LCID Locale) : FSaved(FormatSettings) { GetLocaleFormatSettings(Locale, FormatSettings); }
  ~TLocaleScope() { FormatSettings = FSaved; }
  TLocaleScope(const TLocaleScope&) = delete;
  TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
  TFormatSettings FSaved;
};

// Compares the window's picture with data/<Golden> (UPDATE_GOLDEN=1 rewrites it). Tolerance:
// pixels whose colour differs by more than 10% count; at most 0.5% of the picture may (text
// rasterisation may shift an edge pixel between font builds).
inline void ExpectMatchesGolden(HWND Wnd, const std::string& Golden) {
  TempDir dir;
  std::string shot = dir.File("shot.png");
  ASSERT_TRUE(CaptureWindowToPng(Wnd, shot));
  const std::string golden = "data/" + Golden;
  if (std::getenv("UPDATE_GOLDEN")) {
    std::ifstream in(shot, std::ios::binary);
    std::ofstream out(golden, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_FALSE(ReadFileBytes(golden).empty()) << "no golden picture " << golden;
  std::string cmd = "compare -metric AE -fuzz 10% '" + golden + "' '" + shot + "' null: 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_TRUE(pipe);
  char buf[128] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, pipe);
  pclose(pipe);
  std::string said(buf, n);
  ASSERT_TRUE(!said.empty() && std::isdigit((unsigned char)said[0])) << "compare failed: " << said;
  double differing = std::atof(said.c_str());
  int w = 0, h = 0;
  WindowPixels(Wnd, &w, &h);
  EXPECT_LE(differing, 0.005 * w * h) << Golden << ": compare says " << said;
}
