/*
 * Gives pixel tests a 32-bit bitmap to draw on and reads it back as colours or text. The bitmap
 * stays selected in the canvas DC except during a read, when a temporary DC borrows it.
 */
#include "tests/platform/gdi/PixelFixture.h"

TPixelCanvas::TPixelCanvas(int AW, int AH, COLORREF Background) : W(AW), H(AH) {
  FDC = CreateCompatibleDC(nullptr);
  FBitmap = CreateBitmap(W, H, 1, 32, nullptr);
  FOld = SelectObject(FDC, FBitmap);
  HBRUSH b = CreateSolidBrush(Background);
  TRect r(0, 0, W, H);
  FillRect(FDC, &r, b);
  DeleteObject(b);
}

TPixelCanvas::~TPixelCanvas() {
  // A bitmap still selected into a DC cannot be deleted, so the DC's first one goes back.
  SelectObject(FDC, FOld);
  DeleteDC(FDC);
  DeleteObject(FBitmap);
}

COLORREF TPixelCanvas::Pixel(int X, int Y) const {
  // Read through a DC of its own so that the clip or map mode of the tested DC play no part.
  HDC probe = CreateCompatibleDC(nullptr);
  // A bitmap fits in one DC at a time, so the canvas DC releases it before the probe selects it.
  SelectObject(FDC, FOld);
  HGDIOBJ old = SelectObject(probe, FBitmap);
  COLORREF c = GetPixel(probe, X, Y);
  SelectObject(probe, old);
  DeleteDC(probe);
  SelectObject(FDC, FBitmap);
  return c;
}

std::string TPixelCanvas::Art(const std::map<COLORREF, char>& Legend) const {
  HDC probe = CreateCompatibleDC(nullptr);
  SelectObject(FDC, FOld);
  HGDIOBJ old = SelectObject(probe, FBitmap);
  std::string out;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      auto it = Legend.find(GetPixel(probe, x, y));
      out += it == Legend.end() ? '?' : it->second;
    }
    out += '\n';
  }
  SelectObject(probe, old);
  DeleteDC(probe);
  SelectObject(FDC, FBitmap);
  return out;
}

std::string Rows(std::initializer_list<const char*> R) {
  std::string out;
  for (const char* r : R) {
    out += r;
    out += '\n';
  }
  return out;
}

void SelectClipRects(HDC DC, std::initializer_list<TRect> Rects) {
  // Starts empty for the union below; an empty list therefore clips everything away.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& r : Rects) {
    HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(clip, clip, part, RGN_OR);
    DeleteObject(part);
  }
  SelectClipRgn(DC, clip);
  // The DC holds its own copy of the region.
  DeleteObject(clip);
}
