/*
 * Draws control frames on a canvas and does the colour arithmetic behind them. Most frame routines
 * paint the requested sides and return the rectangle left inside, so frames nest by passing one
 * result to the next; PaintFrameSides is the one-pixel step beneath them. Styles exist in system
 * colours, in tints of a face colour, and as a border stack of outer frame, plain band and inner
 * frame. ClientAreaInsideBorder works out the remaining space without drawing and relies on
 * FrameStyleWidth matching what the painters use. Shades and tints pass through hue, saturation
 * and lightness bytes, scaled to 240.
 */
#include "controls/panels/RzCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/Graphics.h"

namespace {

// The class library's rounding: to nearest, ties to even.
Integer RoundEven(double V) { return Integer(std::nearbyint(V)); }

TSides SidesOfAll() { return sdAllSides(); }

// Colours of one ring: UL for the left and top lines, LR for the right and bottom ones.
struct TStyleColors {
  TColor UL, LR;
};

// Corner pixels and the two line sets of the etched styles (groove and bump).
TRect PaintEtched(TCanvas* Canvas, const TRect& B, TColor UL, TColor LR, TSides Sides) {
  bool l = Sides.Contains(sdLeft), t = Sides.Contains(sdTop), r = Sides.Contains(sdRight),
       b = Sides.Contains(sdBottom);
  const COLORREF ul = ColorToRGB(UL), lr = ColorToRGB(LR);
  HDC dc = Canvas->Handle();
  // The two shifted frames drawn below both miss the top-right and bottom-left corner pixels, so
  // these are set singly. Where a side is absent, the further pixels carry the neighbouring double
  // line out to the edge.
  if (r) SetPixel(dc, B.Right - 1, B.Top, lr);
  if (t && !r) SetPixel(dc, B.Right - 1, B.Top, ul);
  if (b) SetPixel(dc, B.Left, B.Bottom - 1, lr);
  if (l && !b) SetPixel(dc, B.Left, B.Bottom - 1, ul);
  if (t && !l) SetPixel(dc, B.Left, B.Top + 1, lr);
  if (l && !t) SetPixel(dc, B.Left + 1, B.Top, lr);
  if (b && !r) SetPixel(dc, B.Right - 1, B.Bottom - 2, ul);
  if (r && !b) SetPixel(dc, B.Right - 2, B.Bottom - 1, ul);
  Canvas->Pen()->SetWidth(1);
  // The LR frame goes first, one pixel down and to the right, and the UL frame is drawn over it.
  // Swapping the two calls would change the colour wherever they cross.
  PaintFrameSides(Canvas, TRect(B.Left + 1, B.Top + 1, B.Right, B.Bottom), LR, LR, Sides);
  PaintFrameSides(Canvas, TRect(B.Left, B.Top, B.Right - 1, B.Bottom - 1), UL, UL, Sides);
  TRect R = B;
  // The double line takes two pixels on each side present, the width FrameStyleWidth reports for
  // these styles.
  if (l) R.Left += 2;
  if (t) R.Top += 2;
  if (r) R.Right -= 2;
  if (b) R.Bottom -= 2;
  return R;
}

TRect PaintTwoRings(TCanvas* Canvas, const TRect& B, TStyleColors Outer, TStyleColors Inner,
                    TSides Sides) {
  // The inner ring starts from the rectangle the outer one leaves, so the pair is two pixels wide.
  TRect R = PaintBevelRings(Canvas, B, Outer.UL, Outer.LR, 1, Sides);
  return PaintBevelRings(Canvas, R, Inner.UL, Inner.LR, 1, Sides);
}

// One frame of the border stack (outer or inner), see PaintBorderStack.
TRect PaintStackFrame(TCanvas* Canvas, TRect R, TFrameStyleEx Style, bool Inner,
                      Integer BorderWidth, TFrameStyleEx OtherStyle, TSides Sides,
                      Integer BevelWidth, TColor BorderColor, TColor BorderHighlight,
                      TColor BorderShadow, TColor F, TColor FaceColor, TColor ParentColor,
                      bool Transparent, bool SoftInnerFlat) {
  switch (Style) {
  case fsNone: return R;
  case fsFlat:
    // The soft form stops each line one pixel short of the corners, which keep whatever was
    // painted there before.
    if (Inner && SoftInnerFlat) {
      Canvas->Pen()->SetWidth(1);
      Canvas->Pen()->SetColor(F);
      Canvas->MoveTo(R.Left, R.Top + 1);
      Canvas->LineTo(R.Left, R.Bottom - 1);
      Canvas->MoveTo(R.Left + 1, R.Top);
      Canvas->LineTo(R.Right - 1, R.Top);
      Canvas->MoveTo(R.Right - 1, R.Top + 1);
      Canvas->LineTo(R.Right - 1, R.Bottom - 1);
      Canvas->MoveTo(R.Left + 1, R.Bottom - 1);
      Canvas->LineTo(R.Right - 1, R.Bottom - 1);
      InflateRect(R, -1, -1);
      return R;
    }
    return PaintBevelRings(Canvas, R, F, F, 1, Sides);
  case fsFlatBold: return PaintBevelRings(Canvas, R, F, F, 2, Sides);
  case fsFlatRounded: {
    // The rings below only prepare the pixels around the line. The rounded line itself is drawn
    // last and from the original rectangle, so it must not start from a shrunken one.
    const TRect start = R;
    if (!Inner) {
      // The outer ring shows the parent in the cut corners; the next ring is the border colour
      // when something lies inside, else the face.
      bool inside = BorderWidth > 0 || OtherStyle != fsNone;
      if (!Transparent) {
        TRect r1 = PaintBevelRings(Canvas, R, ParentColor, ParentColor, 1, Sides);
        TColor c = inside ? BorderColor : FaceColor;
        PaintBevelRings(Canvas, r1, c, c, 1, Sides);
      } else if (inside) {
        // For a transparent control the outermost ring is left alone so that the background stays
        // visible in the cut corners; only the second ring is coloured, and only if a band or
        // inner frame follows.
        TRect r1 = R;
        InflateRect(r1, -1, -1);
        PaintBevelRings(Canvas, r1, BorderColor, BorderColor, 1, Sides);
      }
    } else {
      // An inner rounded frame lies against the band, so its cut corners take the border colour
      // instead of the parent's.
      if (!Transparent) {
        TRect r1 = PaintBevelRings(Canvas, R, BorderColor, BorderColor, 1, Sides);
        PaintBevelRings(Canvas, r1, FaceColor, FaceColor, 1, Sides);
      } else {
        PaintBevelRings(Canvas, R, BorderColor, BorderColor, 1, Sides);
      }
    }
    return PaintRoundedLine(Canvas, start, F, Sides);
  }
  // Popup and status differ only in which colour is at the upper left; both are BevelWidth pixels
  // wide instead of the fixed width of the other styles.
  case fsPopup: return PaintBevelRings(Canvas, R, BorderHighlight, BorderShadow, BevelWidth, Sides);
  case fsStatus:
    return PaintBevelRings(Canvas, R, BorderShadow, BorderHighlight, BevelWidth, Sides);
  default: return PaintStyledFrame(Canvas, R, Style, Sides);
  }
}

} // namespace

// Pixels a style takes from each side. ClientAreaInsideBorder builds on these numbers, so a
// painter whose thickness changes needs the same change here.
Integer FrameStyleWidth(TFrameStyleEx Style, Integer BevelWidth) {
  switch (Style) {
  case fsNone: return 0;
  case fsFlat: return 1;
  case fsStatus:
  case fsPopup: return BevelWidth;
  default: return 2;
  }
}

TRect PaintFrameSides(TCanvas* Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor,
                      TSides Sides) {
  const TRect& B = Bounds;
  if (ULColor != clNone) {
    Canvas->Pen()->SetColor(ULColor);
    if (Sides.Contains(sdLeft)) {
      Canvas->MoveTo(B.Left, B.Top);
      Canvas->LineTo(B.Left, B.Bottom);
    }
    if (Sides.Contains(sdTop)) {
      Canvas->MoveTo(B.Left, B.Top);
      Canvas->LineTo(B.Right, B.Top);
    }
  }
  if (LRColor != clNone) {
    Canvas->Pen()->SetColor(LRColor);
    if (Sides.Contains(sdRight)) {
      Canvas->MoveTo(B.Right - 1, B.Top);
      Canvas->LineTo(B.Right - 1, B.Bottom);
    }
    if (Sides.Contains(sdBottom)) {
      Canvas->MoveTo(B.Left, B.Bottom - 1);
      Canvas->LineTo(B.Right, B.Bottom - 1);
    }
  }
  TRect R = B;
  if (Sides.Contains(sdLeft)) ++R.Left;
  if (Sides.Contains(sdTop)) ++R.Top;
  if (Sides.Contains(sdRight)) --R.Right;
  if (Sides.Contains(sdBottom)) --R.Bottom;
  return R;
}

// Each pass starts from the rectangle the last one returned, so Count is the thickness in pixels.
// A count of zero or less draws nothing and returns Bounds.
TRect PaintBevelRings(TCanvas* Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor,
                      Integer Count, TSides Sides) {
  Canvas->Pen()->SetWidth(1);
  TRect R = Bounds;
  for (Integer i = 0; i < Count; ++i) R = PaintFrameSides(Canvas, R, ULColor, LRColor, Sides);
  return R;
}

TRect PaintStyledFrame(TCanvas* Canvas, const TRect& Bounds, TFrameStyle Style, TSides Sides) {
  switch (Style) {
  case fsNone: return Bounds;
  case fsFlat:
    // PaintFrameSides leaves the pen width as it finds it, so the single-line styles set it
    // themselves.
    Canvas->Pen()->SetWidth(1);
    return PaintFrameSides(Canvas, Bounds, cl3DDkShadow, cl3DDkShadow, Sides);
  case fsStatus:
    Canvas->Pen()->SetWidth(1);
    return PaintFrameSides(Canvas, Bounds, clBtnShadow, clBtnHighlight, Sides);
  case fsPopup:
    Canvas->Pen()->SetWidth(1);
    return PaintFrameSides(Canvas, Bounds, clBtnHighlight, clBtnShadow, Sides);
  case fsFlatBold: return PaintBevelRings(Canvas, Bounds, clBtnShadow, clBtnShadow, 2, Sides);
  case fsRaised:
    return PaintTwoRings(Canvas, Bounds, {cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow},
                         Sides);
  case fsLowered:
    return PaintTwoRings(Canvas, Bounds, {clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight},
                         Sides);
  case fsButtonUp:
    // The highlight is in the outer ring here, whereas fsRaised has it in the inner one; that
    // order is all that separates the two at the upper left.
    return PaintTwoRings(Canvas, Bounds, {clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow},
                         Sides);
  case fsButtonDown:
    return PaintTwoRings(Canvas, Bounds, {clBtnText, clBtnText}, {clBtnShadow, clBtnShadow}, Sides);
  case fsGroove: return PaintEtched(Canvas, Bounds, clBtnShadow, clBtnHighlight, Sides);
  case fsBump: return PaintEtched(Canvas, Bounds, clBtnHighlight, clBtnShadow, Sides);
  default:
    // fsFlatRounded has no system-colour form; the frame routines leave it out.
    return Bounds;
  }
}

TRect PaintStyledFrameAll(TCanvas* Canvas, const TRect& Bounds, TFrameStyle Style) {
  return PaintStyledFrame(Canvas, Bounds, Style, SidesOfAll());
}

TRect PaintTintedButtonFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TSides Sides,
                             bool Down) {
  // Amounts are steps of lightness, where 240 is full: a face of lightness 180 gives 130 for d50
  // and 80 for d100.
  const TColor d50 = ShadeColor(FaceColor, 50), d100 = ShadeColor(FaceColor, 100);
  // Pressed rings use one colour all round, so no light edge remains.
  if (Down) return PaintTwoRings(Canvas, Bounds, {d100, d100}, {d50, d50}, Sides);
  return PaintTwoRings(Canvas, Bounds, {TintColor(FaceColor, 100), d100},
                       {TintColor(FaceColor, 40), d50}, Sides);
}

TRect PaintTintedFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TFrameStyle Style,
                       TSides Sides) {
  // Leaves before the four colour conversions, and keeps fsNone out of the default branch, which
  // would draw a bump.
  if (Style == fsNone) return Bounds;
  const TColor d50 = ShadeColor(FaceColor, 50), d100 = ShadeColor(FaceColor, 100);
  const TColor l50 = TintColor(FaceColor, 50), l100 = TintColor(FaceColor, 100);
  switch (Style) {
  case fsFlat: return PaintBevelRings(Canvas, Bounds, d50, d50, 1, Sides);
  case fsGroove: return PaintEtched(Canvas, Bounds, d50, l100, Sides);
  case fsLowered: return PaintTwoRings(Canvas, Bounds, {d50, l100}, {d100, l50}, Sides);
  case fsRaised: return PaintTwoRings(Canvas, Bounds, {l50, d100}, {l100, d50}, Sides);
  case fsButtonDown: return PaintTintedButtonFrame(Canvas, Bounds, FaceColor, Sides, true);
  case fsButtonUp: return PaintTintedButtonFrame(Canvas, Bounds, FaceColor, Sides, false);
  case fsStatus: return PaintBevelRings(Canvas, Bounds, d50, l100, 1, Sides);
  case fsPopup: return PaintBevelRings(Canvas, Bounds, l100, d50, 1, Sides);
  case fsFlatBold: return PaintBevelRings(Canvas, Bounds, d50, d50, 2, Sides);
  default: // fsBump and anything above fsFlatBold
    return PaintEtched(Canvas, Bounds, l100, d50, Sides);
  }
}

TRect PaintTintedFrameAll(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor,
                          TFrameStyle Style) {
  return PaintTintedFrame(Canvas, Bounds, FaceColor, Style, SidesOfAll());
}

// Draws a one-pixel line with cut corners. For (0, 0, 10, 10) with all sides, the straight parts
// cover 2 to 7, single pixels at (1, 1) and its three counterparts join them, and the result is
// (2, 2, 8, 8). Where a side is missing, the adjoining lines run to the edge and the rectangle
// does not shrink there.
TRect PaintRoundedLine(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides) {
  const TRect& B = Bounds;
  bool l = Sides.Contains(sdLeft), t = Sides.Contains(sdTop), r = Sides.Contains(sdRight),
       b = Sides.Contains(sdBottom);
  Integer y0 = t ? B.Top + 2 : B.Top, y1 = b ? B.Bottom - 2 : B.Bottom;
  Integer x0 = l ? B.Left + 2 : B.Left, x1 = r ? B.Right - 2 : B.Right;
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(Color);
  if (l) {
    Canvas->MoveTo(B.Left, y0);
    Canvas->LineTo(B.Left, y1);
  }
  if (t) {
    Canvas->MoveTo(x0, B.Top);
    Canvas->LineTo(x1, B.Top);
  }
  if (r) {
    Canvas->MoveTo(B.Right - 1, y0);
    Canvas->LineTo(B.Right - 1, y1);
  }
  if (b) {
    Canvas->MoveTo(x0, B.Bottom - 1);
    Canvas->LineTo(x1, B.Bottom - 1);
  }
  const COLORREF c = ColorToRGB(Color);
  HDC dc = Canvas->Handle();
  if (l && t) SetPixel(dc, B.Left + 1, B.Top + 1, c);
  if (t && r) SetPixel(dc, B.Right - 2, B.Top + 1, c);
  if (r && b) SetPixel(dc, B.Right - 2, B.Bottom - 2, c);
  if (b && l) SetPixel(dc, B.Left + 1, B.Bottom - 2, c);
  return TRect(x0, y0, x1, y1);
}

TRect PaintBorderStack(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx BorderOuter,
                       TFrameStyleEx BorderInner, Integer BorderWidth, TSides BorderSides,
                       Integer BevelWidth, TColor BorderColor, TColor BorderHighlight,
                       TColor BorderShadow, TColor FlatColor, Integer FlatColorAdjustment,
                       TColor FaceColor, TColor ParentColor, bool Transparent, bool SoftInnerFlat) {
  const TColor F = ShiftLightness(FlatColor, FlatColorAdjustment);
  // The outer frame is told the inner style and the band width because a rounded outer frame
  // chooses the colour of its second ring by whether anything follows inside.
  TRect R = PaintStackFrame(Canvas, Bounds, BorderOuter, false, BorderWidth, BorderInner,
                            BorderSides, BevelWidth, BorderColor, BorderHighlight, BorderShadow, F,
                            FaceColor, ParentColor, Transparent, SoftInnerFlat);
  if (BorderWidth > 0)
    R = PaintBevelRings(Canvas, R, BorderColor, BorderColor, BorderWidth, BorderSides);
  return PaintStackFrame(Canvas, R, BorderInner, true, BorderWidth, BorderOuter, BorderSides,
                         BevelWidth, BorderColor, BorderHighlight, BorderShadow, F, FaceColor,
                         ParentColor, Transparent, SoftInnerFlat);
}

void PaintEditFrame(TCanvas* Canvas, Integer Width, Integer Height, TFrameStyle FrameStyle,
                    TColor Color, TColor FrameColor, TSides FrameSides, bool KeepOuterRing) {
  const TRect R(0, 0, Width, Height);
  // Clears a two-pixel edge in the control's colour first, so that thin styles and absent sides
  // show no old pixels. KeepOuterRing leaves that edge as it was.
  if (!KeepOuterRing) PaintBevelRings(Canvas, R, Color, Color, 2, SidesOfAll());
  if (FrameStyle == fsFlat) {
    Canvas->Pen()->SetWidth(1);
    PaintFrameSides(Canvas, R, FrameColor, FrameColor, FrameSides);
  } else if (FrameStyle == fsFlatBold) {
    PaintBevelRings(Canvas, R, FrameColor, FrameColor, 2, FrameSides);
  } else if (Color == clWindow) {
    // The test compares the colour value itself, so a plain RGB colour that happens to equal the
    // window colour still takes the tinted branch.
    PaintStyledFrame(Canvas, R, FrameStyle, FrameSides);
  } else {
    PaintTintedFrame(Canvas, R, Color, FrameStyle, FrameSides);
  }
}

TRect ClientAreaInsideBorder(const TRect& Bounds, TFrameStyleEx BorderOuter,
                             TFrameStyleEx BorderInner, Integer BorderWidth, TSides BorderSides,
                             Integer BevelWidth) {
  TRect R = Bounds;
  // The band width comes off all four sides, the frame widths only off the sides present. Bounds
  // of 100 x 50 with a groove outside, nothing inside, a band of 3 and only left and top give (5,
  // 5, 97, 47).
  InflateRect(R, -BorderWidth, -BorderWidth);
  const Integer w =
      FrameStyleWidth(BorderOuter, BevelWidth) + FrameStyleWidth(BorderInner, BevelWidth);
  if (BorderSides.Contains(sdLeft)) R.Left += w;
  if (BorderSides.Contains(sdTop)) R.Top += w;
  if (BorderSides.Contains(sdRight)) R.Right -= w;
  if (BorderSides.Contains(sdBottom)) R.Bottom -= w;
  // Borders thicker than the control would turn the rectangle inside out; callers get an empty one
  // at the origin instead.
  if (R.Bottom < R.Top || R.Right < R.Left) return TRect();
  return R;
}

// ---------------------------------------------------------------------------------------------
// Colours

void SplitColorHsl(TColor Color, Byte& Hue, Byte& Saturation, Byte& Lightness) {
  const COLORREF c = ColorToRGB(Color);
  const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double h = 0, s = 0;
  // Greys skip this block and keep hue and saturation 0, which also avoids dividing by zero.
  if (mx != mn) {
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx) h = (g - b) / d;
    else if (g == mx) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    // The hue was counted in sixths of the circle, and reds leaning to blue come out negative.
    // RGB(255, 0, 128) gives about -0.084, wraps to 0.916 and is stored as 220.
    h /= 6;
    if (h < 0) h += 1;
  }
  Hue = Byte(RoundEven(240 * h));
  Saturation = Byte(RoundEven(240 * s));
  Lightness = Byte(RoundEven(240 * l));
}

TColor MakeColorHsl(Byte Hue, Byte Saturation, Byte Lightness) {
  // The hue scales by 239 here while SplitColorHsl uses 240; kept so that colours derived from
  // stored settings come out as they always have.
  const double h = Hue / 239.0, s = Saturation / 240.0, l = Lightness / 240.0;
  // m2 is the largest component and m1 the smallest for ordinary lightness; the switch below only
  // decides which channel gets which.
  const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
  if (m2 <= 0) return 0;
  const double m1 = 2 * l - m2;
  const double h6 = 6 * h;
  // k is the sixth of the circle the hue falls in. A hue of 239 or more gives 6, which shares the
  // default branch with 0.
  const int k = int(h6);
  // f grows across the sixth, so up climbs from m1 while down falls from m2. Pure blue splits into
  // (160, 240, 120); here its hue gives h6 of about 4.017, so it returns as RGB(4, 0, 255).
  const double f = (m2 - m1) * (h6 - k);
  const double up = m1 + f, down = m2 - f;
  double R, G, B;
  switch (k) {
  case 1:
    R = down;
    G = m2;
    B = m1;
    break;
  case 2:
    R = m1;
    G = m2;
    B = up;
    break;
  case 3:
    R = m1;
    G = down;
    B = m2;
    break;
  case 4:
    R = up;
    G = m1;
    B = m2;
    break;
  case 5:
    R = m2;
    G = m1;
    B = down;
    break;
  default:
    R = m2;
    G = up;
    B = m1;
    break;
  }
  // The clamp is needed for lightness above 240: a grey at 255 gives 1.0625, which would scale to
  // 271 and wrap to 15 in a Byte.
  auto comp = [](double c) { return Byte(RoundEven(255 * std::clamp(c, 0.0, 1.0))); };
  return TColor(RGB(comp(R), comp(G), comp(B)));
}

TColor ShadeColor(TColor Color, Byte Amount) {
  Byte h, s, l;
  SplitColorHsl(Color, h, s, l);
  // Subtracting as int lets the result stop at 0: lightness 30 less 50 gives black, where Byte
  // arithmetic would wrap to a light colour.
  return MakeColorHsl(h, s, Byte(std::max(int(l) - int(Amount), 0)));
}

TColor TintColor(TColor Color, Byte Amount) {
  Byte h, s, l;
  SplitColorHsl(Color, h, s, l);
  // Up to 255, past the 240 of full lightness: the components then saturate at white.
  return MakeColorHsl(h, s, Byte(std::min(int(l) + int(Amount), 255)));
}

// Negative amounts darken and positive ones lighten. Zero returns Color untouched, so a system
// colour stays one and no rounding from the conversion creeps in.
TColor ShiftLightness(TColor Color, Integer Amount) {
  // Any integer may come from a stored form: beyond 255 either way the shift is the full one
  // (compared before negating, which the lowest integer does not survive).
  if (Amount < 0) return ShadeColor(Color, Byte(Amount < -255 ? 255 : -Amount));
  // Capped before the cast, since 256 would become 0 as a Byte and leave the lightness as it was.
  if (Amount > 0) return TintColor(Color, Byte(std::min(Amount, 255)));
  return Color;
}

// Weight is the share of Color1: 255 gives Color1 and 0 gives Color2. With weight 64, components
// 200 and 100 mix to 125.
TColor MixColors(TColor Color1, TColor Color2, Byte Weight) {
  const COLORREF c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
  const float w = float(Weight) / 255.0f;
  auto mix = [w](Byte a, Byte b) {
    return Byte(std::clamp(RoundEven(double(w) * a + (1.0 - double(w)) * b), 0, 255));
  };
  return TColor(RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
                    mix(GetBValue(c1), GetBValue(c2))));
}

bool ColorsHardToTell(TColor ForeColor, TColor BackColor) {
  Byte h1, s1, l1, h2, s2, l2;
  SplitColorHsl(ForeColor, h1, s1, l1);
  SplitColorHsl(BackColor, h2, s2, l2);
  // Both hue and lightness must be close; saturation is ignored. Greys all have hue 0, so
  // lightness alone decides: grey 192 has lightness 181, 59 below white, and counts as hard to
  // tell.
  return std::abs(int(h1) - int(h2)) < 20 && std::abs(int(l1) - int(l2)) < 60;
}

bool ScreenHasFullColor() {
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a device context the answer falls back to full colour.
  if (!dc) return true;
  const int n = GetDeviceCaps(dc, NUMCOLORS);
  DeleteDC(dc);
  // GetDeviceCaps reports -1 for NUMCOLORS when the device has more than 8 bits per pixel;
  // palette-sized displays return a real count.
  return n == -1;
}
