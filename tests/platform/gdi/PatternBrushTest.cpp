// Pattern brushes of any size: the whole bitmap repeats from the brush origin, on a screen-like
// memory DC (pixel painting) and on a printer DC (one repeating cairo fill), colour and
// monochrome alike.

#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "tests/platform/gdi/PixelFixture.h"

namespace {

constexpr int CanvasW = 64, CanvasH = 60;
constexpr COLORREF Paper = 0x00FFFF;
constexpr COLORREF MonoText = 0x0000FF, MonoBack = 0xFF0000;

struct TPatternCase {
  const char* Name;
  int W, H;
  bool Mono;
  TPoint Org;
};

// The colour bitmap's pixel (x, y), distinct for every position of the largest case.
COLORREF ColourAt(int X, int Y) { return RGB(uint8_t(X * 5), uint8_t(Y * 4), uint8_t(X + Y)); }
// The monochrome bitmap's bits: set (white) where this holds.
bool MonoSet(int X, int Y) { return (X * 3 + Y) % 7 < 3; }

HBITMAP MakePattern(const TPatternCase& K) {
  HBITMAP b = CreateBitmap(K.W, K.H, 1, K.Mono ? 1 : 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  for (int y = 0; y < K.H; ++y)
    for (int x = 0; x < K.W; ++x)
      SetPixel(dc, x, y, K.Mono ? (MonoSet(x, y) ? 0xFFFFFF : 0x000000) : ColourAt(x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

COLORREF Expected(const TPatternCase& K, const TRect& Fill, int X, int Y) {
  if (!PtInRect(&Fill, TPoint(X, Y))) return Paper;
  int px = ((X - K.Org.X) % K.W + K.W) % K.W, py = ((Y - K.Org.Y) % K.H + K.H) % K.H;
  if (K.Mono) return MonoSet(px, py) ? MonoBack : MonoText;
  return ColourAt(px, py);
}

void Paint(HDC DC, HBRUSH Brush, const TPatternCase& K, const TRect& Fill) {
  SetBrushOrgEx(DC, K.Org.X, K.Org.Y, nullptr);
  SetTextColor(DC, MonoText);
  SetBkColor(DC, MonoBack);
  FillRect(DC, &Fill, Brush);
}

// The first pixel that differs, as "x,y: got #... want #..."; empty when all agree.
template <class PixelFn>
std::string FirstDifference(const TPatternCase& K, const TRect& Fill, PixelFn Pixel) {
  for (int y = 0; y < CanvasH; ++y)
    for (int x = 0; x < CanvasW; ++x) {
      COLORREF got = Pixel(x, y), want = Expected(K, Fill, x, y);
      if (got != want) {
        char s[80];
        snprintf(s, sizeof s, "%d,%d: got %06X want %06X", x, y, unsigned(got), unsigned(want));
        return s;
      }
    }
  return "";
}

const TPatternCase Cases[] = {
    {"8 x 8 colour", 8, 8, false, {0, 0}},
    {"12 x 5 colour, shifted origin", 12, 5, false, {5, 3}},
    {"3 x 20 colour, origin past the area", 3, 20, false, {70, -9}},
    {"50 x 50 monochrome (a 600 dpi fill pattern)", 50, 50, true, {0, 0}},
    {"16 x 9 monochrome, shifted origin", 16, 9, true, {7, 2}},
};
const TRect Fill(2, 1, 61, 57);

} // namespace

TEST(PatternBrush, TheWholeBitmapRepeatsOnAMemoryDC) {
  for (const TPatternCase& k : Cases) {
    SCOPED_TRACE(k.Name);
    HBITMAP bitmap = MakePattern(k);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap); // the brush keeps its own copy of the pixels
    ASSERT_NE(brush, nullptr);
    TPixelCanvas c(CanvasW, CanvasH, Paper);
    Paint(c.DC(), brush, k, Fill);
    DeleteObject(brush);
    EXPECT_EQ(FirstDifference(k, Fill, [&](int X, int Y) { return c.Pixel(X, Y); }), "");
  }
}

TEST(PatternBrush, TheWholeBitmapRepeatsOnAPrinterDC) {
  for (const TPatternCase& k : Cases) {
    SCOPED_TRACE(k.Name);
    HBITMAP bitmap = MakePattern(k);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    // At 72 pixels per inch a printer pixel is one point of the recorded page.
    cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    HDC dc = CreatePrinterDCForSurface(page, 72, TSize(CanvasW, CanvasH));
    Paint(dc, brush, k, Fill);
    DeleteDC(dc);
    DeleteObject(brush);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, CanvasW, CanvasH);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, GetRValue(Paper) / 255.0, GetGValue(Paper) / 255.0,
                         GetBValue(Paper) / 255.0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    EXPECT_EQ(FirstDifference(k, Fill,
                              [&](int X, int Y) {
                                uint32_t p = reinterpret_cast<const uint32_t*>(
                                    data + size_t(Y) * size_t(stride))[X];
                                return COLORREF(RGB((p >> 16) & 255, (p >> 8) & 255, p & 255));
                              }),
              "");
    cairo_surface_destroy(image);
    cairo_surface_destroy(page);
  }
}
