/*
 * Fills a bitmap with a background colour, then reads it back pixel by pixel as newline-ended rows
 * of legend letters, the same shape in which Rows builds the expected picture.
 */
#include "PanelTestSupport.h"

TTestImage::TTestImage(int W, int H, TColor Background) : FBitmap(new TBitmap) {
  FBitmap->SetSize(W, H);
  Canvas()->Brush()->SetColor(Background);
  Canvas()->FillRect(TRect(0, 0, W, H));
}

COLORREF TTestImage::Pixel(int X, int Y) { return GetPixel(Canvas()->Handle(), X, Y); }

std::string TTestImage::Art(const std::map<TColor, char>& Legend) {
  std::map<COLORREF, char> byRgb;
  // Pixels read back as plain RGB, so system colours must be resolved before the lookup.
  for (const auto& [c, ch] : Legend) byRgb[ColorToRGB(c)] = ch;
  std::string out;
  for (int y = 0; y < FBitmap->Height(); ++y) {
    for (int x = 0; x < FBitmap->Width(); ++x) {
      auto it = byRgb.find(Pixel(x, y));
      out += it == byRgb.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

std::string Rows(std::initializer_list<const char*> R) {
  std::string out;
  for (const char* r : R) (out += r) += '\n';
  return out;
}
