#pragma once
// A bitmap to draw the panel routines on, read back as ASCII art through a colour legend.

#include <map>
#include <memory>
#include <string>

#include "platform/gdi/Graphics.h"

class TTestImage {
public:
  TTestImage(int W, int H, TColor Background = clWhite);
  TCanvas* Canvas() { return FBitmap->Canvas(); }
  TBitmap* Bitmap() { return FBitmap.get(); }
  COLORREF Pixel(int X, int Y);
  // Rows joined by '\n'; a colour missing from the legend shows as '?'. TColor keys are resolved.
  std::string Art(const std::map<TColor, char>& Legend);

private:
  std::unique_ptr<TBitmap> FBitmap;
};

// Expected art, one string per row.
std::string Rows(std::initializer_list<const char*> R);
