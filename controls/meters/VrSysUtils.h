#pragma once
// Drawing routines and arithmetic of the meter library, free functions on a canvas.
//
// Their results are pinned by the controls that use them (the meter's bands, the buttons'
// layouts), so each routine keeps its exact arithmetic, odd corners included.

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TCanvas;
class TBitmap;

// The library's 32-bit results of 64-bit or floating intermediates: ERangeError "Range check
// error" when V does not fit.
Integer RangeChecked(Int64 V);

// Trunc(Value x (Percent x 0.01)) in 80-bit extended precision, with 0.01 held as the extended
// constant nearest to it, which lies just below one hundredth: products that should be whole
// numbers can come out one lower (PercentOf(10, 10) is 0, PercentOf(5, 20) is 0, while
// PercentOf(60, 61) is 36). The meter's colour bands depend on exactly this. ERangeError when
// the result does not fit 32 bits.
Integer PercentOf(Integer Percent, Integer Value);

// A rectangle (shapes 0, 1), rounded rectangle with corners of min(W, H) div 4 (2, 3) or
// ellipse (4, 5) at (X, Y), W x H, with the canvas's pen and brush; the odd shapes are made
// square and centred. A pen width of 0 first takes 1 off W and H. Other shapes draw nothing.
void DrawShape(TCanvas* Canvas, Integer Shape, Integer X, Integer Y, Integer W, Integer H);

// The caption on a clear brush: enabled, one line centred in Rect in the font colour;
// disabled, engraved at Rect's top left (clBtnHighlight one pixel down and right, then
// clBtnShadow in place).
void DrawCaption(TCanvas* Canvas, const AnsiString& Text, const TRect& Rect, bool Enabled);

// Places an image of ImageSize and the caption inside Client. Layout: 1 image left, 2 right,
// 3 top, 4 bottom. Margin -1 centres the pair, Spacing -1 spreads it evenly (both -1: equal
// gaps). ImagePos is the image's top left; TextBounds the caption's rectangle.
void CalcImageTextLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                         const AnsiString& Caption, Integer Layout, Integer Margin, Integer Spacing,
                         const TPoint& ImageSize, TPoint& ImagePos, TRect& TextBounds);

// Width one-pixel frames from the outside in, top and left edges in TopColor, bottom and right
// in BottomColor (the top-right and bottom-left corner pixels take BottomColor). Rect is left
// shrunk by Width on every side; a Width of 0 draws nothing.
void DrawBevelFrame(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor,
                    Integer Width);

// Bitmap tiled column by column from Rect's top left; tiles at the right and bottom edges
// overhang Rect (the caller clips).
void TileBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);

inline bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

// Step Step of Steps from Color1 to Color2 (system colours resolved): step 1 gives Color1,
// step Steps gives Color2, each channel c1 + MulDiv(Step - 1, c2 - c1, Steps - 1); Step is kept
// within 1..Steps. With a single step there is nothing to fade across: Color1.
TColor FadeColor(TColor Color1, TColor Color2, Integer Step, Integer Steps);
