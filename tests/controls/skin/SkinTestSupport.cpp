/*
 * Reads colours from two sources a skin test can compare: a control's pixel in its shown form, and
 * a pixel of a look's built-in picture.
 */
#include "SkinTestSupport.h"

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIThemes.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/UserBackend.h"

void SkinTest::SetUp() {
  FormsTest::SetUp();
  RegisterSkinClasses();
}

TForm* SkinTest::MakePlainForm(int W, int H, TColor Color) {
  TForm* f = MakeForm(10, 10, W, H);
  f->SetColor(Color);
  return f;
}

COLORREF SkinTest::PixelOf(TControl* C, int X, int Y) {
  TCustomForm* f = GetParentForm(C);
  f->Show();
  Pump();
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  const TPoint p = f->ScreenToClient(C->ClientToScreen(Point(X, Y)));
  // A point outside the captured window answers clNone instead of reading past the pixel array.
  if (p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h) return COLORREF(clNone);
  const uint32_t v = px[size_t(p.Y) * size_t(w) + size_t(p.X)];
  // Swaps red and blue, as COLORREF keeps red lowest: 0x112233 becomes 0x332211.
  return COLORREF(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

COLORREF LookPixel(int Look, int Key, int Index, int Count, int X, int Y) {
  TBitmap b;
  BuiltInBitmap(Look, Key, &b, Index, Count);
  return ColorToRGB(b.Canvas()->Pixels(X, Y));
}
