#pragma once
// Fixture of the skin suites: the forms fixture with the library registered, and a shown
// form's pixels.

#include "FormsTestSupport.h"
#include "platform/gdi/GdiTypes.h"

class TBitmap;

class SkinTest : public FormsTest {
protected:
  void SetUp() override;
  TForm* MakePlainForm(int W, int H, TColor Color = clBtnFace);
  // Shows F, lets pending paints run and answers the colour at (X, Y) of C's client area.
  COLORREF PixelOf(TControl* C, int X, int Y);
};

// Pixel (X, Y) of piece Index (1-based) of Count of a look's picture.
COLORREF LookPixel(int Look, int Key, int Index, int Count, int X, int Y);
