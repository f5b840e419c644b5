#pragma once
// A small memory DC over a bitmap, and the pixels rendered as ASCII art: each colour of the
// legend is one character, anything else is '?'.

#include <map>
#include <string>

#include "platform/gdi/Gdi.h"

class TPixelCanvas {
public:
  TPixelCanvas(int W, int H, COLORREF Background = 0xFFFFFF);
  ~TPixelCanvas();
  TPixelCanvas(const TPixelCanvas&) = delete;
  TPixelCanvas& operator=(const TPixelCanvas&) = delete;
  HDC DC() const { return FDC; }
  HBITMAP Bitmap() const { return FBitmap; }
  COLORREF Pixel(int X, int Y) const;
  // Rows joined by '\n' (a trailing '\n' after the last row).
  std::string Art(const std::map<COLORREF, char>& Legend) const;
  int W, H;

private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};

// Expected art written as one string per row.
std::string Rows(std::initializer_list<const char*> R);

// Selects the union of the rectangles (device coordinates) as the DC's clip region.
void SelectClipRects(HDC DC, std::initializer_list<TRect> Rects);
