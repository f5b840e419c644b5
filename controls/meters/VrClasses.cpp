/*
 * Gives the bevel and palette settings objects their change reporting, copying, drawing and stored
 * properties. A setter stores a differing value and calls Changed, which reaches the owner through
 * OnChange unless an update bracket is open; Assign opens such a bracket around the same setters,
 * so a whole copy ends in one report. The bevel keeps drawing and measuring as two separate walks
 * over the same fields: PaintBevel eats its way into the rectangle, and TotalWidth adds up what
 * that takes. The palette also recolours bitmaps, through a monochrome mask for each key colour.
 */
#include "controls/meters/VrClasses.h"

#include <memory>

#include "controls/meters/VrSysUtils.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

RESOURCESTRING(SVrValueOutOfRange, "Value out of range.")

IMPLEMENT_CLASS(EVrException, Exception)
IMPLEMENT_CLASS(TVrPersistent, TPersistent)

// Ten of the seventeen are always stored (no default), as the library's descriptions hold them.
BEGIN_PUBLISHED(TVrBevel, TVrPersistent)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_AS(InnerShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_AS(InnerHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY(InnerWidth)
  PUBLISH_PROPERTY(InnerStyle)
  PUBLISH_PROPERTY_DEFAULT(InnerOutline, osNone)
  PUBLISH_PROPERTY(InnerSpace)
  PUBLISH_PROPERTY_AS(InnerColor, ColorTypeInfo)
  PUBLISH_PROPERTY_AS(OuterShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_AS(OuterHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(OuterWidth, 1)
  PUBLISH_PROPERTY(OuterStyle)
  PUBLISH_PROPERTY(OuterOutline)
  PUBLISH_PROPERTY_DEFAULT(OuterSpace, 0)
  PUBLISH_PROPERTY_DEFAULT_AS(OuterColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
END_PUBLISHED(TVrBevel, TVrPersistent)

BEGIN_PUBLISHED(TVrPalette, TVrPersistent)
  PUBLISH_PROPERTY_DEFAULT_AS(Low, clGreen, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(High, clLime, ColorTypeInfo)
END_PUBLISHED(TVrPalette, TVrPersistent)

// ---------------------------------------------------------------------------------------------
// TVrPersistent

void TVrPersistent::EndUpdate() {
  // The test keeps an unmatched EndUpdate from driving the count below zero, where Changed would
  // stay silent.
  if (FUpdateCount > 0) --FUpdateCount;
  // Called at every level, but Changed itself holds back while the count is above zero: with two
  // nested brackets the inner end goes from 2 to 1 and reports nothing, the outer goes from 1 to 0
  // and reports. The report comes even if no value changed inside the bracket.
  Changed();
}

void TVrPersistent::Changed() {
  if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TVrBevel

void TVrBevel::SetBorderWidth(TVrBorderWidth Value) {
  // An equal value leaves here without a report, so an OnChange handler that writes the same value
  // back does not set off another round. The other setters of the bevel and the palette follow
  // this pattern.
  if (!SetIfChanged(FBorderWidth, Value)) return;
  Changed();
}

void TVrBevel::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  Changed();
}

void TVrBevel::SetInnerShadow(TColor Value) {
  if (!SetIfChanged(FInnerShadow, Value)) return;
  Changed();
}

void TVrBevel::SetInnerHighlight(TColor Value) {
  if (!SetIfChanged(FInnerHighlight, Value)) return;
  Changed();
}

void TVrBevel::SetInnerWidth(TVrBevelWidth Value) {
  if (!SetIfChanged(FInnerWidth, Value)) return;
  Changed();
}

void TVrBevel::SetInnerStyle(TVrBevelStyle Value) {
  if (!SetIfChanged(FInnerStyle, Value)) return;
  Changed();
}

void TVrBevel::SetInnerOutline(TVrBevelOutlineStyle Value) {
  if (!SetIfChanged(FInnerOutline, Value)) return;
  Changed();
}

void TVrBevel::SetInnerSpace(TVrBevelSpace Value) {
  if (!SetIfChanged(FInnerSpace, Value)) return;
  Changed();
}

void TVrBevel::SetInnerColor(TColor Value) {
  if (!SetIfChanged(FInnerColor, Value)) return;
  Changed();
}

void TVrBevel::SetOuterShadow(TColor Value) {
  if (!SetIfChanged(FOuterShadow, Value)) return;
  Changed();
}

void TVrBevel::SetOuterHighlight(TColor Value) {
  if (!SetIfChanged(FOuterHighlight, Value)) return;
  Changed();
}

void TVrBevel::SetOuterWidth(TVrBevelWidth Value) {
  if (!SetIfChanged(FOuterWidth, Value)) return;
  Changed();
}

void TVrBevel::SetOuterStyle(TVrBevelStyle Value) {
  if (!SetIfChanged(FOuterStyle, Value)) return;
  Changed();
}

void TVrBevel::SetOuterOutline(TVrBevelOutlineStyle Value) {
  if (!SetIfChanged(FOuterOutline, Value)) return;
  Changed();
}

void TVrBevel::SetOuterSpace(TVrBevelSpace Value) {
  if (!SetIfChanged(FOuterSpace, Value)) return;
  Changed();
}

void TVrBevel::SetOuterColor(TColor Value) {
  if (!SetIfChanged(FOuterColor, Value)) return;
  Changed();
}

void TVrBevel::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  Changed();
}

void TVrBevel::Assign(TPersistent* Source) {
  auto* b = dynamic_cast<TVrBevel*>(Source);
  // A null Source fails the cast just as an object of another class does, so the inherited Assign
  // decides about both.
  if (!b) {
    TVrPersistent::Assign(Source);
    return;
  }
  // Without the bracket a handler could be called up to seventeen times and see a half-copied
  // bevel. The guard ends after the last setter, when the fields agree with the source. A new
  // property needs a line below, or copies will lose it.
  TVrUpdateGuard update(this);
  SetBorderWidth(b->FBorderWidth);
  SetBorderColor(b->FBorderColor);
  SetInnerShadow(b->FInnerShadow);
  SetInnerHighlight(b->FInnerHighlight);
  SetInnerWidth(b->FInnerWidth);
  SetInnerStyle(b->FInnerStyle);
  SetInnerOutline(b->FInnerOutline);
  SetInnerSpace(b->FInnerSpace);
  SetInnerColor(b->FInnerColor);
  SetOuterShadow(b->FOuterShadow);
  SetOuterHighlight(b->FOuterHighlight);
  SetOuterWidth(b->FOuterWidth);
  SetOuterStyle(b->FOuterStyle);
  SetOuterOutline(b->FOuterOutline);
  SetOuterSpace(b->FOuterSpace);
  SetOuterColor(b->FOuterColor);
  SetVisible(b->FVisible);
}

namespace {
// One ring of a bevel: lowered rings are dark at the top and left, raised ones the reverse.
void PaintRing(TCanvas* Canvas, TRect& Rect, TVrBevelStyle Style, TColor Shadow, TColor Highlight,
               Integer Width) {
  // A ring without a style takes no room, whatever its width says; TotalWidth skips the width
  // under the same condition.
  if (Style == TVrBevelStyle::bsNone) return;
  if (Style == TVrBevelStyle::bsLowered) DrawBevelFrame(Canvas, Rect, Shadow, Highlight, Width);
  else DrawBevelFrame(Canvas, Rect, Highlight, Shadow, Width);
}
} // namespace

// Rect is passed by reference from step to step, so each frame starts where the previous one ended
// and the order of the calls is the order of the layers. On return Rect is the area left for the
// content. A layer added or made conditional here needs the same change in TotalWidth, or
// AdjustRect will no longer match what is painted.
void TVrBevel::PaintBevel(TCanvas* Canvas, TRect& Rect) const {
  if (!FVisible) return;
  if (FBorderWidth > 0) DrawBevelFrame(Canvas, Rect, FBorderColor, FBorderColor, FBorderWidth);
  // An outline lies on one side of its ring or the other, never both, so it adds one pixel at
  // most; osOuter draws it before the ring, osInner after it.
  if (FOuterOutline == osOuter) DrawBevelFrame(Canvas, Rect, clBlack, clBlack, 1);
  PaintRing(Canvas, Rect, FOuterStyle, FOuterShadow, FOuterHighlight, FOuterWidth);
  if (FOuterOutline == osInner) DrawBevelFrame(Canvas, Rect, clBlack, clBlack, 1);
  DrawBevelFrame(Canvas, Rect, FOuterColor, FOuterColor, FOuterSpace);
  if (FInnerOutline == osOuter) DrawBevelFrame(Canvas, Rect, clBlack, clBlack, 1);
  PaintRing(Canvas, Rect, FInnerStyle, FInnerShadow, FInnerHighlight, FInnerWidth);
  if (FInnerOutline == osInner) DrawBevelFrame(Canvas, Rect, clBlack, clBlack, 1);
  DrawBevelFrame(Canvas, Rect, FInnerColor, FInnerColor, FInnerSpace);
}

Integer TVrBevel::TotalWidth() const {
  if (!FVisible) return 0;
  // Summed in 64 bits because a single width may already be as large as 2^31 - 1, so adding two
  // could overflow an Integer before the final conversion sees the result.
  Int64 w = Int64(FBorderWidth) + FInnerSpace + FOuterSpace;
  // Either outline position costs the same single pixel. With the default fields the sum is 1
  // (inner space) + 1 (outer outline) + 1 (inner ring) + 1 (outer ring) = 4.
  if (FInnerOutline != osNone) ++w;
  if (FOuterOutline != osNone) ++w;
  if (FInnerStyle != TVrBevelStyle::bsNone) w += FInnerWidth;
  if (FOuterStyle != TVrBevelStyle::bsNone) w += FOuterWidth;
  return CheckedToInteger(w);
}

void TVrBevel::AdjustRect(TRect& Rect) const {
  const Integer w = TotalWidth();
  // Negative amounts shrink the rectangle on both sides of each axis: with the default width of 4,
  // a 100 by 50 rectangle becomes 92 by 42.
  InflateRect(Rect, -w, -w);
}

// ---------------------------------------------------------------------------------------------
// TVrPalette

void TVrPalette::SetLow(TColor Value) {
  if (!SetIfChanged(FLow, Value)) return;
  Changed();
}

void TVrPalette::SetHigh(TColor Value) {
  if (!SetIfChanged(FHigh, Value)) return;
  Changed();
}

void TVrPalette::Assign(TPersistent* Source) {
  auto* p = dynamic_cast<TVrPalette*>(Source);
  if (!p) {
    TVrPersistent::Assign(Source);
    return;
  }
  // Both colours are in place before the owner hears of the change, so it does not redraw with one
  // old and one new colour.
  TVrUpdateGuard update(this);
  SetLow(p->FLow);
  SetHigh(p->FHigh);
}

// Works in place on Bitmap, one pass for each key: a mask marks the pixels that have the key
// colour, then the palette colour is laid through it. The matching is exact, so shades close to a
// key keep their colour.
void TVrPalette::RecolorBitmap(TBitmap* Bitmap, TColor LowKey, TColor HighKey) const {
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  // An empty bitmap has no pixels to match, and the masks below would have no size.
  if (w == 0 || h == 0) return;
  // Both masks come from this unchanged copy, so a Low that equals HighKey is not recoloured
  // twice.
  auto copy = std::make_unique<TBitmap>();
  // For example, with Low lime, High red and the keys green and lime, a green pixel becomes lime
  // in the first pass. The second pass looks for lime in the copy, where that pixel is still
  // green, and so leaves it lime instead of turning it red.
  copy->Assign(Bitmap);
  auto mask = std::make_unique<TBitmap>();
  mask->SetMonochrome(true);
  mask->SetSize(w, h);
  const TRect all(0, 0, w, h);
  // The order matters only when both keys are the same colour: the second pass then overwrites the
  // first and the pixels end up High.
  const struct { TColor Key, Color; } passes[] = {{LowKey, FLow}, {HighKey, FHigh}};
  for (const auto& pass : passes) {
    // Colour to monochrome: pixels of the source's background colour become white.
    copy->Canvas()->Brush()->SetColor(pass.Key);
    // The mask is rewritten in full on each pass, so one mask serves both keys and no marks remain
    // from the pass before.
    mask->Canvas()->CopyRect(all, copy->Canvas(), all);
    TCanvas* c = Bitmap->Canvas();
    c->Brush()->SetColor(pass.Color);
    // Monochrome to colour: black takes the text colour, white the background colour.
    SetTextColor(c->Handle(), 0x000000);
    // The two colours must be exactly all zero bits and all one bits, because the raster operation
    // below chooses between bitmap and brush bit by bit; any other pair would mix the two colours
    // within a pixel.
    SetBkColor(c->Handle(), 0xFFFFFF);
    // Destination where the mask is black, brush where it is white.
    BitBlt(c->Handle(), 0, 0, w, h, mask->Canvas()->Handle(), 0, 0, 0x00E20746);
  }
}
