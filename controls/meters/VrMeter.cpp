/*
 * Draws a needle gauge and keeps its range, position and scale settings consistent. Property
 * setters that find a real change store it and ask for a repaint; the scale, the bevel and the
 * background image do the same through one change handler that the meter connects in its
 * constructor. Painting composes the layers on the off-screen bitmap, from the background up to
 * the bevel, and leaves the copy to the screen to the base class. Ticks, labels and needle each
 * compute the same start angle and step, so a change to that geometry has to be made in all three.
 */
#include "controls/meters/VrMeter.h"

#include <algorithm>
#include <cmath>

#include "controls/meters/VrSysUtils.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

// The defaults repeat the field initialisers of the class, so a new default has to be entered in
// both places.
BEGIN_PUBLISHED(TVrMeterScale, TVrPersistent)
  PUBLISH_PROPERTY_DEFAULT_AS(Color1, clGreen, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(Color2, clYellow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(Color3, clRed, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Enlarge, 5)
  PUBLISH_PROPERTY_DEFAULT(Percent1, 60)
  PUBLISH_PROPERTY_DEFAULT(Percent2, 25)
  PUBLISH_PROPERTY_DEFAULT(Ticks, 61)
  PUBLISH_PROPERTY_DEFAULT(HeightMax, 8)
  PUBLISH_PROPERTY_DEFAULT(HeightMin, 5)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
END_PUBLISHED(TVrMeterScale, TVrPersistent)

BEGIN_PUBLISHED(TVrMeter, TVrGraphicImageControl)
  PUBLISH_PROPERTY_DEFAULT(MinValue, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxValue, 100)
  PUBLISH_PROPERTY_DEFAULT(Position, 0)
  PUBLISH_PROPERTY_DEFAULT(Angle, 40)
  PUBLISH_PROPERTY_READONLY(Scale)
  PUBLISH_PROPERTY_DEFAULT_AS(NeedleColor, clSilver, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(NeedleWidth, 1)
  PUBLISH_PROPERTY(Bevel)
  PUBLISH_PROPERTY_DEFAULT(Spacing, 20)
  PUBLISH_PROPERTY_DEFAULT(Labels, 10)
  PUBLISH_PROPERTY_DEFAULT(LabelOffsetX, 15)
  PUBLISH_PROPERTY_DEFAULT(LabelOffsetY, 10)
  PUBLISH_PROPERTY(BackImage)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TVrMeter, TVrGraphicImageControl)

namespace {
constexpr Extended DegreesToRadians = 3.14159265358979323846264338327950288L / 180.0L;

// The point at Degrees (clockwise from straight up) and radii Rx, Ry from the pivot.
TPoint OnArc(Integer PivotX, Integer PivotY, Extended Degrees, Integer Rx, Integer Ry) {
  // With the default size and angle the pivot is (120, 125) and the first tick stands at 310
  // degrees: at radius 90 the sine gives -68.9 and the cosine 57.9, cut to -68 and 57, hence the
  // point (52, 68). Separate radii let the labels follow an ellipse.
  const Extended a = Degrees * DegreesToRadians;
  return TPoint(RangeChecked(PivotX + Trunc(std::sin(a) * Extended(Rx))),
                RangeChecked(PivotY - Trunc(std::cos(a) * Extended(Ry))));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TVrMeterScale

void TVrMeterScale::SetColor1(TColor Value) {
  // An equal value ends here without a repaint; a new one reaches TVrMeter::SettingsChanged
  // through Changed. The other plain setters of the scale work alike.
  if (!SetIfChanged(FColor1, Value)) return;
  Changed();
}

void TVrMeterScale::SetColor2(TColor Value) {
  if (!SetIfChanged(FColor2, Value)) return;
  Changed();
}

void TVrMeterScale::SetColor3(TColor Value) {
  if (!SetIfChanged(FColor3, Value)) return;
  Changed();
}

void TVrMeterScale::SetEnlarge(Integer Value) {
  if (!SetIfChanged(FEnlarge, Value)) return;
  Changed();
}

void TVrMeterScale::SetTicks(Integer Value) {
  if (!SetIfChanged(FTicks, Value)) return;
  Changed();
}

void TVrMeterScale::SetHeightMax(Integer Value) {
  if (!SetIfChanged(FHeightMax, Value)) return;
  Changed();
}

void TVrMeterScale::SetHeightMin(Integer Value) {
  // Besides the length of the short ticks this moves the circle on which all ticks begin, as
  // PaintTicks subtracts it from the radius.
  if (!SetIfChanged(FHeightMin, Value)) return;
  Changed();
}

void TVrMeterScale::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  Changed();
}

void TVrMeterScale::SetPercent1(Integer Value) {
  // With Percent2 at 25, a request for 90 becomes 75. While loading the value is kept as read,
  // since Percent2 may still hold its default: a stored pair 80 and 20 would otherwise lose 5 from
  // its first part. The sum is formed in 64 bits so that a huge value cannot wrap past the test.
  if (!FMeter->IsLoading() && Int64(Value) + FPercent2 > 100) Value = 100 - FPercent2;
  if (FPercent1 == Value) return;
  FPercent1 = Value;
  Changed();
}

void TVrMeterScale::SetPercent2(Integer Value) {
  // Unlike Percent1 this refuses instead of cutting, also while loading: with Percent1 at 60, a
  // request for 50 leaves the old share in place.
  if (Int64(Value) + FPercent1 > 100 || FPercent2 == Value) return;
  FPercent2 = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TVrMeter

TVrMeter::TVrMeter(TComponent* AOwner)
    : TVrGraphicImageControl(AOwner), FScale(new TVrMeterScale(this)), FBevel(new TVrBevel),
      FBackImage(new TBitmap) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetBounds(Left(), Top(), 240, 105);
  SetColor(clBlack);
  SetParentColor(false);
  Font()->SetName("Arial");
  Font()->SetSize(8);
  Font()->SetColor(clSilver);
  FBevel->SetInnerStyle(TVrBevelStyle::bsLowered);
  FBevel->SetInnerWidth(2);
  FBevel->SetInnerColor(clBlack);
  // Connected last, so that the bevel settings above do not call back into a meter still under
  // construction.
  FScale->SetOnChange(MakeEvent<&TVrMeter::SettingsChanged>(this));
  FBevel->SetOnChange(MakeEvent<&TVrMeter::SettingsChanged>(this));
  FBackImage->SetOnChange(MakeEvent<&TVrMeter::SettingsChanged>(this));
}

TVrMeter::~TVrMeter() {
  // The sub-objects are destroyed after this body has run; without their handlers they can no
  // longer call into a meter that is being torn down.
  FScale->SetOnChange(nullptr);
  FBevel->SetOnChange(nullptr);
  FBackImage->SetOnChange(nullptr);
}

void TVrMeter::SettingsChanged(TObject*) { UpdateControl(); }

void TVrMeter::Changed() {
  if (FOnChange) FOnChange(this);
}

void TVrMeter::SetPosition(Integer Value) {
  // The upper bound is tested last and therefore wins if MinValue stands above MaxValue, which can
  // happen for a while during loading.
  if (Value < FMinValue) Value = FMinValue;
  if (Value > FMaxValue) Value = FMaxValue;
  if (Value == FPosition) return;
  FPosition = Value;
  UpdateControl();
  Changed();
}

void TVrMeter::SetMinValue(Integer Value) {
  if (Value == FMinValue) return;
  // A stored range of 200 to 300 may pass through MinValue 200 while MaxValue is still 100, so the
  // order of the bounds is enforced only outside loading.
  if (!IsLoading() && Value > FMaxValue) throw EVrException(LoadResString(&SVrValueOutOfRange));
  FMinValue = Value;
  // Set directly and not through SetPosition, so OnChange does not fire for a position moved by
  // its bounds.
  if (FPosition < Value) FPosition = Value;
  UpdateControl();
}

void TVrMeter::SetMaxValue(Integer Value) {
  if (Value == FMaxValue) return;
  if (!IsLoading() && Value < FMinValue) throw EVrException(LoadResString(&SVrValueOutOfRange));
  FMaxValue = Value;
  if (FPosition > Value) FPosition = Value;
  UpdateControl();
}

void TVrMeter::SetAngle(Integer Value) {
  if (!SetIfChanged(FAngle, Value)) return;
  UpdateControl();
}

void TVrMeter::SetNeedleColor(TColor Value) {
  if (!SetIfChanged(FNeedleColor, Value)) return;
  UpdateControl();
}

void TVrMeter::SetNeedleWidth(Integer Value) {
  if (!SetIfChanged(FNeedleWidth, Value)) return;
  UpdateControl();
}

void TVrMeter::SetSpacing(Integer Value) {
  if (!SetIfChanged(FSpacing, Value)) return;
  UpdateControl();
}

void TVrMeter::SetLabels(Integer Value) {
  if (!SetIfChanged(FLabels, Value)) return;
  UpdateControl();
}

void TVrMeter::SetLabelOffsetX(Integer Value) {
  if (!SetIfChanged(FLabelOffsetX, Value)) return;
  UpdateControl();
}

void TVrMeter::SetLabelOffsetY(Integer Value) {
  if (!SetIfChanged(FLabelOffsetY, Value)) return;
  UpdateControl();
}

void TVrMeter::SetBackImage(TBitmap* Value) { FBackImage->Assign(Value); }

Integer TVrMeter::NeedleStep() const {
  const Integer ticks = FScale->Ticks();
  const Int64 span = Int64(FMaxValue) - FMinValue;
  if (ticks == 0 || span == 0) return 0;
  // Multiplying before dividing keeps the fraction until the final cut: position 50 of 0 to 100
  // with 61 ticks gives 3050 / 100 = 30.5, so step 30.
  const Int64 product = CheckedMul(CheckedSub(Int64(FPosition), Int64(FMinValue)), Int64(ticks));
  return RangeChecked(Trunc(Extended(product) / Extended(span)));
}

// ---------------------------------------------------------------------------------------------
// Painting

void TVrMeter::PaintTicks(TCanvas* C, Integer PivotX, Integer PivotY, Integer R) {
  const Integer ticks = FScale->Ticks();
  if (ticks <= 0) return;
  // The default angle of 40 gives an arc from 310 to 410 degrees, and 61 ticks make a step of
  // about 1.64 degrees.
  const Extended start = FAngle + 270, step = Extended(180 - 2 * Int64(FAngle)) / ticks;
  const Integer band1 = PercentOf(FScale->Percent1(), ticks);
  const Integer band2 = PercentOf(FScale->Percent2(), ticks);
  const Integer enlarge = FScale->Enlarge();
  // Ticks grow outwards from this circle: short ones end exactly at R, long ones HeightMax -
  // HeightMin beyond it. With the defaults that is 90 to 95 and 90 to 98.
  const Integer inner = CheckedSub(R, FScale->HeightMin());
  C->Pen()->SetMode(pmCopy);
  C->Pen()->SetWidth(1);
  // Starting at enlarge makes the first tick long; with 5 the long ticks are h = 0, 5, 10 and so
  // on. With 0 or less only the first one is long.
  Integer counter = enlarge;
  for (Integer h = 0; h < ticks; ++h) {
    const Int64 j = Int64(h) + 1;
    // The tick number counts from 1. With 100 ticks and shares of 60 and 25, ticks 1 to 60 take
    // Color1, 61 to 85 Color2 and the rest Color3.
    C->Pen()->SetColor(j <= band1                 ? FScale->Color1()
                       : j > Int64(band1) + band2 ? FScale->Color3()
                                                  : FScale->Color2());
    const Integer length = counter == enlarge ? FScale->HeightMax() : FScale->HeightMin();
    counter = counter >= enlarge ? 1 : counter + 1;
    const Extended a = start + h * step;
    const Integer outer = CheckedAdd(inner, length);
    const TPoint from = OnArc(PivotX, PivotY, a, inner, inner);
    const TPoint to = OnArc(PivotX, PivotY, a, outer, outer);
    C->MoveTo(from.X, from.Y);
    C->LineTo(to.X, to.Y);
  }
}

std::vector<TVrMeter::TMeterLabel> TVrMeter::LabelLayout() {
  TBitmap measure; // text extents only
  measure.SetSize(1, 1);
  return LabelLayout(measure.Canvas());
}

std::vector<TVrMeter::TMeterLabel> TVrMeter::LabelLayout(TCanvas* C) const {
  std::vector<TMeterLabel> result;
  const Integer ticks = FScale->Ticks();
  if (FLabels <= 0 || ticks <= 0) return result;
  // Extents depend on the font, so the canvas must carry the one PaintLabels draws with.
  C->Font()->Assign(Font());
  const Integer pivotX = Width() / 2;
  const Integer pivotY = CheckedAdd(Height(), FSpacing);
  const Integer r = CheckedSub(Height(), 10);
  const Integer q = ticks / FLabels;
  const Extended start = FAngle + 270, step = Extended(180 - 2 * Int64(FAngle)) / ticks;
  // The outer end of the long ticks, 98 with the defaults; the offsets then put the label arc 15
  // pixels further out sideways and 10 upwards.
  const Integer reach = CheckedSub(CheckedAdd(FScale->HeightMax(), r), FScale->HeightMin());
  const Integer rx = CheckedAdd(reach, FLabelOffsetX), ry = CheckedAdd(reach, FLabelOffsetY);
  const Extended span = Extended(Int64(FMaxValue) - FMinValue);
  // The room inside the bevel, one pixel clear of it.
  TRect inner(0, 0, Width(), Height());
  FBevel->AdjustRect(inner);
  inner = TRect(inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1);
  // With 61 ticks and 10 labels q is 6, so eleven labels stand at ticks 0, 6 up to 60 and read 0,
  // 10 up to 100. When q is 0, h never grows, and only the break at the end stops the loop.
  for (Int64 k = 0;; ++k) {
    const Int64 h = k * q;
    if (h >= ticks) break;
    const Int64 value = FMinValue + Round(Extended(k) * span / FLabels);
    const AnsiString text = IntToStr(value);
    const TSize size = C->TextExtent(text);
    const TPoint p = OnArc(pivotX, pivotY, start + h * step, rx, ry);
    Integer x = p.X - size.cx / 2, y = p.Y - size.cy / 2;
    // std::clamp needs its lower bound not above its upper one, hence the size test; a text too
    // large for the room keeps its centred place.
    if (size.cx <= inner.Width()) x = std::clamp<Integer>(x, inner.Left, inner.Right - size.cx);
    if (size.cy <= inner.Height()) y = std::clamp<Integer>(y, inner.Top, inner.Bottom - size.cy);
    result.push_back({text, TRect(x, y, x + size.cx, y + size.cy)});
    // With more labels than ticks every label would stand on the first tick: one is drawn.
    if (q == 0) break;
  }
  return result;
}

void TVrMeter::PaintLabels(TCanvas* C) {
  C->Font()->Assign(Font());
  // A clear brush keeps the text from filling a box over the ticks and the background image.
  C->Brush()->SetStyle(bsClear);
  for (const TMeterLabel& l : LabelLayout(C)) C->TextOut(l.Bounds.Left, l.Bounds.Top, l.Text);
}

void TVrMeter::PaintNeedle(TCanvas* C, Integer PivotX, Integer PivotY, Integer R) {
  C->Pen()->SetMode(pmCopy);
  C->Pen()->SetColor(FNeedleColor);
  C->Pen()->SetWidth(FNeedleWidth);
  const Integer ticks = FScale->Ticks();
  Extended a = FAngle + 270;
  // The test guards the division by ticks. Step 30 of 61 adds about 49.2 degrees to 310, which
  // leaves the needle just left of straight up.
  if (ticks != 0) a += NeedleStep() * (Extended(180 - 2 * Int64(FAngle)) / ticks);
  const TPoint tip = OnArc(PivotX, PivotY, a, R, R);
  C->MoveTo(PivotX, PivotY);
  C->LineTo(tip.X, tip.Y);
}

void TVrMeter::Paint() {
  const Integer pivotX = Width() / 2;
  const Integer pivotY = CheckedAdd(Height(), FSpacing);
  const Integer r = CheckedSub(Height(), 10);
  // The order below is the stacking order: the needle passes over ticks and labels, the caption
  // lies over the needle, and the bevel comes last to frame them all. The inherited Paint must
  // follow, as it shows the finished bitmap.
  PrepareBackground();
  TCanvas* c = BitmapCanvas();
  const TRect client(0, 0, Width(), Height());
  if (!FBackImage->Empty()) c->StretchDraw(client, FBackImage.get());
  if (FScale->Visible()) PaintTicks(c, pivotX, pivotY, r);
  if (FLabels > 0) PaintLabels(c);
  PaintNeedle(c, pivotX, pivotY, r);
  // Set again because PaintLabels, which also assigns it, is skipped when there are no labels.
  c->Font()->Assign(Font());
  TRect inner = client;
  FBevel->AdjustRect(inner);
  const AnsiString caption = Caption();
  const TSize size = c->TextExtent(caption);
  // Centred on the pivot's column, with its lower edge 10 pixels above the inside of the bevel.
  c->TextOut(pivotX - size.cx / 2, inner.Bottom - size.cy - 10, caption);
  TRect frame = client;
  FBevel->PaintBevel(c, frame);
  TVrGraphicImageControl::Paint();
}
