/*
 * Helpers for range-checked arithmetic, drawing shapes, captions and bevels, laying out an image
 * with its caption, tiling and colour fades. They keep no state between calls, but the drawing
 * ones change the pen, brush or font of the canvas they are given and do not restore it.
 */
#include "controls/meters/VrSysUtils.h"

#include <algorithm>
#include <limits>

#include "platform/gdi/GlyphLayout.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

Integer RangeChecked(Int64 V) {
  // Tested on the 64-bit value, before the cast can lose bits: 2147483648 throws.
  if (V < std::numeric_limits<Integer>::min() || V > std::numeric_limits<Integer>::max())
    throw ERangeError("Range check error");
  return Integer(V);
}

Integer PercentOf(Integer Percent, Integer Value) {
  // volatile keeps the constant an 80-bit value read at run time: folding the expression at
  // compile time could round it differently, and the bands of the meter depend on the result.
  volatile Extended hundredth = 0.01L;
  const Extended share = Extended(Percent) * hundredth;
  // The fraction is cut off toward zero: 25 percent of 70 is 17.5 and gives 17.
  return RangeChecked(Trunc(Extended(Value) * share));
}

void DrawShape(TCanvas* Canvas, Integer Shape, Integer X, Integer Y, Integer W, Integer H) {
  if (Canvas->Pen()->Width() == 0) {
    W = CheckedSub(W, 1);
    H = CheckedSub(H, 1);
  }
  const Integer s = std::min(W, H);
  // The odd shapes are drawn in the largest centred square. For W = 100 and H = 40, s is 40 and X
  // moves right by 30. Numbers outside 0 to 5 draw nothing.
  if (Shape == 1 || Shape == 3 || Shape == 5) {
    X = CheckedAdd(X, (W - s) / 2);
    Y = CheckedAdd(Y, (H - s) / 2);
    W = H = s;
  }
  const Integer right = CheckedAdd(X, W), bottom = CheckedAdd(Y, H);
  switch (Shape) {
  case 0:
  case 1: Canvas->Rectangle(X, Y, right, bottom); break;
  case 2:
  case 3: Canvas->RoundRect(X, Y, right, bottom, s / 4, s / 4); break;
  case 4:
  case 5: Canvas->Ellipse(X, Y, right, bottom); break;
  default: break;
  }
}

void DrawCaption(TCanvas* Canvas, const AnsiString& Text, const TRect& Rect, bool Enabled) {
  Canvas->Brush()->SetStyle(bsClear);
  TRect r = Rect;
  if (Enabled) {
    DrawText(Canvas->Handle(), Text.c_str(), int(Text.size()), &r,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    return;
  }
  // Disabled text is drawn twice, a highlight copy one pixel down and right and the shadow copy
  // over it, which looks engraved. Flags of 0 start the text at the top left of the rectangle
  // instead of centring it, so Rect should already be the text's own bounds. The font colour stays
  // at clBtnShadow afterwards.
  OffsetRect(r, 1, 1);
  Canvas->Font()->SetColor(clBtnHighlight);
  DrawText(Canvas->Handle(), Text.c_str(), int(Text.size()), &r, 0);
  OffsetRect(r, -1, -1);
  Canvas->Font()->SetColor(clBtnShadow);
  DrawText(Canvas->Handle(), Text.c_str(), int(Text.size()), &r, 0);
}

void CalcImageTextLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                         const AnsiString& Caption, Integer Layout, Integer Margin, Integer Spacing,
                         const TPoint& ImageSize, TPoint& ImagePos, TRect& TextBounds) {
  const TPoint clientSize(Client.Width(), Client.Height());
  TPoint textSize(0, 0);
  if (!Caption.empty()) {
    TextBounds = TRect(0, 0, clientSize.X, 0);
    // DT_CALCRECT only measures: it resizes TextBounds to fit the caption and draws nothing.
    DrawText(Canvas->Handle(), Caption.c_str(), int(Caption.size()), &TextBounds, DT_CALCRECT);
    textSize = TPoint(TextBounds.Width(), TextBounds.Height());
  } else {
    TextBounds = TRect(0, 0, 0, 0);
  }
  // Layouts 1 to 4: image left, right, top, bottom of the caption.
  const TGlyphPlacement place =
      PlaceGlyphAndText(TSize(clientSize.X, clientSize.Y), TSize(ImageSize.X, ImageSize.Y),
                        TSize(textSize.X, textSize.Y), Layout == 1 || Layout == 2,
                        Layout == 1 || Layout == 3, Margin, Spacing);
  ImagePos = place.Glyph;
  const TPoint textPos = place.Text;
  ImagePos.X += Client.Left + Offset.X;
  ImagePos.Y += Client.Top + Offset.Y;
  // TextBounds was measured at the origin, so it is moved by the client corner, the placement and
  // the offset together: 10 + 5 + 1 puts its left edge at 16.
  OffsetRect(TextBounds, Client.Left + textPos.X + Offset.X, Client.Top + textPos.Y + Offset.Y);
}

void DrawBevelFrame(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor,
                    Integer Width) {
  Canvas->Pen()->SetWidth(1);
  // Lines are drawn on the last column and row inside the rectangle; both edges are put back at
  // the end. The caller gets Rect shrunk by Width on each side: (0, 0, 35, 40) with Width 2
  // becomes (2, 2, 33, 38).
  --Rect.Right;
  --Rect.Bottom;
  for (Integer i = 0; i < Width; ++i) {
    const TPoint top[] = {{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline(top, 3);
    // Polyline leaves out its last pixel, so ending at Left - 1 still paints the bottom-left
    // corner, and the top-right corner is painted from here too.
    const TPoint bottom[] = {
        {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
    Canvas->Pen()->SetColor(BottomColor);
    Canvas->Polyline(bottom, 3);
    InflateRect(Rect, -1, -1);
  }
  ++Rect.Right;
  ++Rect.Bottom;
}

void TileBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  // A step of zero would never reach the end of the loops.
  if (w <= 0 || h <= 0) return;
  // 64-bit counters cannot overflow when Rect ends near the largest Integer. Tiles at the right
  // and bottom may reach past Rect.
  for (Int64 x = Rect.Left; x < Rect.Right; x += w)
    for (Int64 y = Rect.Top; y < Rect.Bottom; y += h) Canvas->Draw(Integer(x), Integer(y), Bitmap);
}

// Step 1 gives Color1 and step Steps gives Color2, with Step clamped between them. MulDiv rounds
// to nearest: a channel going from 0 to 255 in 15 steps is 7 * 255 / 14 = 127.5 at step 8, giving
// 128.
TColor FadeColor(TColor Color1, TColor Color2, Integer Step, Integer Steps) {
  Step = std::clamp(Step, 1, std::max(Steps, 1));
  const COLORREF c1 = ColorToRGB(Color1);
  // Also avoids dividing by Steps - 1 when that is zero.
  if (Steps <= 1) return TColor(c1);
  const COLORREF c2 = ColorToRGB(Color2);
  auto channel = [&](int Shift) {
    const Integer a = Integer((c1 >> Shift) & 0xFF), b = Integer((c2 >> Shift) & 0xFF);
    return COLORREF(a + MulDiv(Step - 1, b - a, Steps - 1)) << Shift;
  };
  return TColor(channel(0) | channel(8) | channel(16));
}
