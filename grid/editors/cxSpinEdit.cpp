/*
 * Implements a numeric editor whose value is stepped by buttons, arrow and page keys or the mouse
 * wheel. A button's visible index doubles as the step kind: 0 down, 1 up, 2 large down, 3 large
 * up. Each of these inputs ends in DoStep, which computes the number, has the properties object
 * format it and writes it back as text. The properties object also checks typed text and converts
 * it to the value type, while the view data places the buttons and the view info draws them.
 * FPressedState holds the kind plus one while a held key shows its button pressed, and
 * StopTracking clears it together with the repeat timer.
 */
#include "grid/editors/cxSpinEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxControls.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

RESOURCESTRING(cxSEditNumericValueConvertError, "Could not convert to numeric value")
RESOURCESTRING(scxSEditRepositorySpinItem, "SpinEdit|Represents a spin editor")

BEGIN_PUBLISHED(TcxSpinEditButtons, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(Position, sbpVert)
  PUBLISH_PROPERTY_DEFAULT(ShowFastButtons, false)
END_PUBLISHED(TcxSpinEditButtons, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
IMPLEMENT_CLASS_FACTORY(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
BEGIN_PUBLISHED(TcxSpinEditProperties, TcxCustomSpinEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_PROPERTY_DEFAULT(CanEdit, true)
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY_DEFAULT(Increment, 1.0)
  PUBLISH_PROPERTY_DEFAULT(LargeIncrement, 10.0)
  PUBLISH_TEXT_VALUEBOUNDS
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_READONLY(SpinButtons)
  PUBLISH_PROPERTY_DEFAULT(UseCtrlIncrement, false)
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_PROPERTY_STORED(ValueType, IsValueTypeStored)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxSpinEditProperties, TcxCustomSpinEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxSpinEditViewData, TcxCustomTextEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomSpinEdit, TcxCustomMaskEdit)
BEGIN_PUBLISHED(TcxSpinEdit, TcxCustomSpinEdit)
  PUBLISH_PROPERTY_STORED(Value, IsValueStored)
END_PUBLISHED(TcxSpinEdit, TcxCustomSpinEdit)

// The spin editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterSpinEdit() {
  GetRegisteredEditProperties()->Register(&TcxSpinEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositorySpinItem));
  RegisterClass(TcxSpinEdit::StaticClass());
}

namespace {

// Both are timer intervals in milliseconds. A held button steps at once, again after 400, then at
// about 500, 600 and so on.
constexpr Cardinal FirstRepeatDelay = 400, RepeatInterval = 100;

// Even kinds step down and odd ones up, with 2 and 3 being the large steps. GetIncrement takes the
// sign from this, and DoStep uses it to tell whether a step leads back into the range.
bool IsDownKind(int AKind) { return AKind == 0 || AKind == 2; }

// An inverted rectangle counts as empty too, which matters when a narrow editor leaves less room
// than the buttons take.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
} // namespace

// ---------------------------------------------------------------------------------------------
// Buttons and assigned values

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // Both setters notify the owner, so the update bracket groups their notifications. The scope
  // exit closes it even if a setter throws.
  FOwner->BeginUpdate();
  TScopeExit end([this] { FOwner->EndUpdate(); });
  SetPosition(src->FPosition);
  SetShowFastButtons(src->FShowFastButtons);
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  FOwner->Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  FOwner->Changed();
}

void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  // A source of another class still goes to the base below, and this object then keeps its own
  // ValueType flag.
  if (auto* src = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) ValueType = src->ValueType;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxSpinEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  ValueType = false;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // SpinAssignedValues casts the stored object without a check, so it must be of the spin kind
  // before anything calls it.
  RecreateAssignedValues();
  // These are the small down and up buttons, indexes 0 and 1. They are added while FSpinButtons is
  // still null, which is why Changed tests that pointer before it looks at the button count.
  Buttons()->Add();
  Buttons()->Add();
  FSpinButtons = std::make_unique<TcxSpinEditButtons>(this);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

TcxSpinEditPropertiesValues* TcxCustomSpinEditProperties::SpinAssignedValues() const {
  return static_cast<TcxSpinEditPropertiesValues*>(AssignedValues());
}

void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!src) return TcxCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  SetIDefaultValuesProvider(src->GetIDefaultValuesProvider());
  // The flag is copied in either state, but the type itself only when the source has set one. With
  // the flag off, ValueType ignores whatever FValueType holds and falls back to the provider or to
  // float.
  SpinAssignedValues()->ValueType = src->SpinAssignedValues()->ValueType;
  if (src->SpinAssignedValues()->ValueType) FValueType = src->FValueType;
  TcxCustomMaskEditProperties::Assign(Source);
  SetCanEdit(src->FCanEdit);
  SetIncrement(src->FIncrement);
  SetLargeIncrement(src->FLargeIncrement);
  FSpinButtons->Assign(src->FSpinButtons.get());
  SetUseCtrlIncrement(src->FUseCtrlIncrement);
}

// Brings the button collection in line with ShowFastButtons before the base passes the change on.
// The collection is touched only when the count is exactly 2 or 4, so repeated calls with the same
// setting add or delete nothing.
void TcxCustomSpinEditProperties::Changed() {
  // The fast buttons exist exactly while they are shown.
  if (FSpinButtons) {
    TcxEditButtons* b = Buttons();
    if (FSpinButtons->ShowFastButtons() && b->Count() == 2) {
      // Adding a button is itself a change to the collection. The lock keeps that from being
      // reported while only one of the pair exists; the base call at the end reports the finished
      // state.
      SetChangedLocked(true);
      TScopeExit unlock([this] { SetChangedLocked(false); });
      b->Add();
      b->Add();
    } else if (!FSpinButtons->ShowFastButtons() && b->Count() == 4) {
      SetChangedLocked(true);
      TScopeExit unlock([this] { SetChangedLocked(false); });
      // The higher index goes first, so that deleting it does not shift the other fast button.
      delete b->Items(3);
      delete b->Items(2);
    }
  }
  TcxCustomMaskEditProperties::Changed();
}

TcxCustomEditClass TcxCustomSpinEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxSpinEdit>();
}

TcxCustomEditViewDataClass TcxCustomSpinEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxSpinEditViewData>();
}

TcxCustomEditViewInfoClass TcxCustomSpinEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxSpinEditViewInfo>();
}

// With a display format in use the shown text is the source, otherwise the edit value.
int TcxCustomSpinEditProperties::GetValueSource(bool AEditFocused) {
  return UsesDisplayFormat(AEditFocused) ? evsText : evsValue;
}

// Empty content is shown as the lower bound when there is a range, formatted like any other value,
// and as a plain 0 when there is none.
void TcxCustomSpinEditProperties::GetEmptyDisplayValue(Variant& Value) {
  if (HasRange()) PrepareDisplayValue(Variant(MinValue()), Value, false);
  else Value = Variant(AnsiString("0"));
}

void TcxCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (FCanEdit == Value) return;
  FCanEdit = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetIncrement(double Value) {
  if (FIncrement == Value) return;
  FIncrement = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetLargeIncrement(double Value) {
  if (FLargeIncrement == Value) return;
  FLargeIncrement = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetUseCtrlIncrement(bool Value) {
  if (FUseCtrlIncrement == Value) return;
  FUseCtrlIncrement = Value;
  Changed();
}

// An explicitly set type wins, then the type the default values provider reports, then float. The
// result can therefore change with the provider while no property here is touched.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() const {
  if (SpinAssignedValues()->ValueType) return FValueType;
  if (IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider())
    return p->DefaultIsFloatValue() ? vtFloat : vtInt;
  return vtFloat;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  // An equal value is skipped only if it was set explicitly before. Setting the type that is
  // already in effect by default still has to record it, so that a later change of provider no
  // longer alters it.
  if (SpinAssignedValues()->ValueType && FValueType == Value) return;
  SpinAssignedValues()->ValueType = true;
  FValueType = Value;
  Changed();
}

namespace {
// 2^63: the first whole number past the 64-bit integers, and every double from there on is whole.
constexpr double Int64Limit = 9223372036854775808.0;

// The limits are uneven on purpose: -2^63 is itself a 64-bit integer, while 2^63 is one too many.
// Callers cast to Int64 only after this test, as the cast is undefined for a double outside the
// range. A NaN fails both comparisons and so does not fit.
bool FitsInt64(double AWhole) { return AWhole >= -Int64Limit && AWhole < Int64Limit; }

// The text of a whole number held in a double, at any magnitude.
AnsiString WholeNumberText(double AWhole) {
  if (FitsInt64(AWhole)) return IntToStr(Int64(AWhole));
  char text[400]; // the widest double, 309 digits, with its sign
  std::snprintf(text, sizeof text, "%.0f", AWhole);
  return text;
}
} // namespace

// Turns a number into the variant kind the value type calls for. For whole numbers 2.5 gives 2 and
// 3.5 gives 4, both as 32-bit integers, while 3000000000 comes back as a 64-bit one. Callers must
// therefore not count on one fixed variant type.
Variant TcxCustomSpinEditProperties::ToValueType(double AValue) {
  if (ValueType() == vtFloat) return Variant(AValue);
  // Rounded, halves to even. A whole number past the 32-bit range keeps its value in a wider
  // variant rather than being cut to the nearest 32-bit one; one that is not a number stays
  // what it is.
  const double whole = std::nearbyint(AValue);
  if (whole >= double(INT_MIN) && whole <= double(INT_MAX)) return Variant(int32_t(whole));
  if (FitsInt64(whole)) return Variant(Int64(whole));
  return Variant(whole);
}

// Parses by value type: with whole numbers a text such as "1.5" is refused rather than rounded,
// and with floats a text that parses to infinity or NaN is refused too. Value may be relied on
// only when the result is true.
bool TcxCustomSpinEditProperties::TextToNumber(const AnsiString& AText, double& Value) {
  if (ValueType() == vtFloat) return TryStrToFloat(AText, Value) && std::isfinite(Value);
  Int64 i = 0;
  if (!TryStrToInt64(AText, i)) return false;
  Value = double(i);
  return true;
}

void TcxCustomSpinEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool) {
  // An editor not yet given a value shows what a Null shows.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    DisplayValue = Variant(AnsiString());
    return;
  }
  if (!VarIsNumericOrBcd(AEditValue) && !VarIsStr(AEditValue))
    throw EConvertError(GetResourceString(&cxSEditNumericValueConvertError));
  // This shortcut has to come before the conversion to double below, which the other paths share.
  if (ValueType() == vtInt && VarIsOrdinal(AEditValue)) {
    // A whole number already, shown exactly (past 2^53 a double would change it).
    DisplayValue = Variant(IntToStr(AEditValue.AsInt64()));
    return;
  }
  const double v = AEditValue.AsDouble();
  // Floats are shown with up to 15 significant digits. A value that is not finite takes this path
  // even for whole numbers, as there is no whole number to print.
  if (ValueType() == vtFloat || !std::isfinite(v))
    DisplayValue = Variant(FloatToStrF(v, ffGeneral, 15, 0));
  else DisplayValue = Variant(WholeNumberText(std::nearbyint(v)));
}

// Checks the value and, on success, replaces it with a number of the value type, so the caller
// must go on with the changed variant. The base check sees the value before that conversion. Null
// is accepted and stays Null, while an empty string leaves v at zero and becomes 0.
bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  if (!VarIsNumericOrBcd(AEditValue) && !VarIsNull(AEditValue) && !VarIsStr(AEditValue))
    return false;
  if (!TcxCustomMaskEditProperties::IsEditValueValid(AEditValue, AEditFocused)) return false;
  if (VarIsNull(AEditValue)) return true;
  double v = 0;
  if (VarIsStr(AEditValue)) {
    const AnsiString s = VarToStr(AEditValue);
    if (!s.empty() && !TextToNumber(s, v)) return false;
  } else v = AEditValue.AsDouble();
  AEditValue = ToValueType(v);
  return true;
}

// The numeric check runs only when ChecksNumericText asks for it, and an empty text passes as "no
// value". With a range of 0 to 100 the text "150" still returns true, but DisplayValue then holds
// the number 150 instead of the text.
bool TcxCustomSpinEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) {
  if (!TcxCustomMaskEditProperties::IsDisplayValueValid(DisplayValue, AEditFocused)) return false;
  if (!ChecksNumericText()) return true;
  const AnsiString s = VarToStr(DisplayValue);
  if (s.empty()) return true;
  double v = 0;
  if (!TextToNumber(s, v)) return false;
  // Out of the range the number itself stands for the text, so that the bound check of the
  // text editor sees it.
  if (HasRange() && (v < MinValue() || v > MaxValue())) DisplayValue = ToValueType(v);
  return true;
}

void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                       bool& AError, TObject* AEdit) {
  // The check runs before the base so that the base receives its verdict in AError. It may also
  // have swapped the text for an out-of-range number, and the base must be given that same
  // variant.
  AError = !IsDisplayValueValid(ADisplayValue, true);
  TcxCustomMaskEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------------------------
// View data

void TcxSpinEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                    TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                    int AButton, const TPoint& P) {
  // The base fills in the button view infos first; resetting the native fields before that call
  // could be undone by it. DrawButtonBorder relies on NativeState being zero to choose its own
  // ultra-flat outline.
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton,
                                       P);
  // No visual theme on this platform: the buttons are drawn classically, without native
  // states.
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Button(i);
    b->NativePart = b->NativeState = 0;
    b->NativePartTransparent = false;
  }
}

// Computes the rectangles of all buttons in one go into FRects, indexed by step kind, and marks in
// FLeft those that sit at the left edge. It also hands the view info the arrow size, arrangement
// and left edge that drawing needs later. There must be at least one button, since the last one
// supplies the width and style.
void TcxSpinEditViewData::LayOut(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                 const TRect& AArea) {
  auto* vi = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  auto* props = static_cast<TcxCustomSpinEditProperties*>(GetProperties());
  const TcxSpinEditButtonsPosition pos = props->SpinButtons()->Position();
  const int count = AViewInfo->ButtonCount();
  const bool fast = count == 4;
  TcxEditButtonViewInfo* last = AViewInfo->Button(count - 1);
  const int regular = GetEditButtonWidth(ACanvas, last);
  const TSize arrow =
      GetEditArrowSize(TSize{regular + 2, AArea.Height() / 2 + 2}, TcxArrowPointing(apUp));
  vi->ArrowSize = arrow.cy;
  vi->Arrangement = pos;
  vi->ButtonsAreaLeft = AArea.Left;
  // Button widths in the horizontal arrangements follow the arrow height. A height of 4 gives w =
  // 13 and fw = (39 + 1) / 2 = 20, so a fast button is about one and a half times as wide. The
  // lower limit of 1 keeps a tiny arrow from giving a zero or negative width.
  const int w = std::max(4 * arrow.cy - 3, 1);
  const int fw = (3 * w + 1) / 2;
  const int L = AArea.Left, T = AArea.Top, B = AArea.Bottom;
  int R = AArea.Right;
  // Buttons absent from this arrangement must not keep a place from an earlier layout.
  for (TRect& r : FRects) r = TRect();
  for (bool& l : FLeft) l = false;
  // The large up button takes the far right in every arrangement. Moving R left by its width lets
  // the cases below place the other buttons as if the area ended there.
  if (fast) {
    FRects[3] = TRect(R - fw, T, R, B);
    R -= fw;
  }
  const bool hotFlat = last->Style == btsHotFlat;
  switch (pos) {
  case sbpVert: {
    FRects[1] = TRect(R - regular, T, R, T + (B - T) / 2);
    FRects[0] = TRect(R - regular, FRects[1].Bottom, R, B);
    if (fast) FRects[2] = TRect(R - regular - fw, T, R - regular, B);
    // With an odd height the halves differ: 21 pixels split into 10 for up and 11 for down. Moving
    // the border by one gives the spare pixel to the up button, and the two still meet without a
    // gap.
    if (hotFlat && FRects[1].Height() < FRects[0].Height()) {
      ++FRects[1].Bottom;
      ++FRects[0].Top;
    }
    break;
  }
  // From left to right the order is large down, down, up, large up. With the right edge at 100, w
  // = 13 and fw = 20, the fast layout is 34 to 54, 54 to 67, 67 to 80 and 80 to 100.
  case sbpHorzRight:
    FRects[1] = TRect(R - w, T, R, B);
    FRects[0] = TRect(R - 2 * w, T, R - w, B);
    if (fast) FRects[2] = TRect(R - 2 * w - fw, T, R - 2 * w, B);
    if (hotFlat && !fast) --FRects[0].Left;
    break;
  // The down buttons go to the left edge and the up buttons to the right, with the text between
  // them. The left ones are flagged in FLeft, which CalculateButtonBounds passes on as
  // LeftAlignment.
  case sbpHorzLeftRight: {
    FRects[1] = TRect(R - w, T, R, B);
    int left = L;
    if (fast) {
      FRects[2] = TRect(left, T, left + fw, B);
      FLeft[2] = true;
      left += fw;
    }
    FRects[0] = TRect(left, T, left + w, B);
    FLeft[0] = true;
    if (hotFlat) {
      --FRects[1].Left;
      ++FRects[0].Right;
    }
    break;
  }
  }
  // For hot-flat buttons the leftmost one of a right-hand group grows by a pixel to the left. With
  // fast buttons that is the large down one; the sbpHorzRight case handles the group without them.
  if (fast && hotFlat && pos != sbpHorzLeftRight) --FRects[2].Left;
}

void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas,
                                                TcxCustomEditViewInfo* AViewInfo, TRect& Remaining,
                                                int AButtonVisibleIndex) {
  // Buttons are visited from the last to the first: the first visit lays out all of them.
  if (AButtonVisibleIndex == AViewInfo->ButtonCount() - 1) LayOut(ACanvas, AViewInfo, Remaining);
  TcxEditButtonViewInfo* b = AViewInfo->Button(AButtonVisibleIndex);
  // FRects and FLeft have four entries, so the index is kept inside them.
  const int i = std::clamp(AButtonVisibleIndex, 0, 3);
  b->Bounds = b->VisibleBounds = IsEmptyRect(Remaining) ? TRect() : FRects[i];
  b->LeftAlignment = FLeft[i];
}

// ---------------------------------------------------------------------------------------------
// View info

void TcxSpinEditViewInfo::Assign(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  // These three fields come from LayOut and are read only while drawing. A copy without them would
  // draw arrows of the wrong size or arrangement.
  if (auto* src = dynamic_cast<TcxSpinEditViewInfo*>(Source)) {
    ArrowSize = src->ArrowSize;
    Arrangement = src->Arrangement;
    ButtonsAreaLeft = src->ButtonsAreaLeft;
  }
}

// Draws the frame of a pressed or hot button. Sides that touch a neighbour are drawn in the face
// colour and the rest highlighted. For an up button from 0 to 10 above a down button from 10 to
// 21, the up button's bottom side is shared, as the neighbour starts where it ends and overlaps it
// horizontally.
void TcxSpinEditViewInfo::DrawUltraFlatOutline(TcxCanvas* ACanvas, int AButtonVisibleIndex,
                                               const TRect& R) {
  TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
  const bool pressed = b->State == ebsPressed;
  TColor face = pressed ? GetPressedHighlightColor() : GetHotHighlightColor();
  if (b->Transparent) face = b->BackgroundColor;
  // The sides another spin button lies along.
  TcxBorders shared;
  for (int i = 0; i < ButtonCount(); ++i) {
    const TRect o = Button(i)->Bounds;
    if (i == AButtonVisibleIndex || IsEmptyRect(o)) continue;
    const bool besideV = o.Top < R.Bottom && o.Bottom > R.Top;
    const bool besideH = o.Left < R.Right && o.Right > R.Left;
    if (besideV && o.Left == R.Right) shared.Include(bRight);
    if (besideV && o.Right == R.Left) shared.Include(bLeft);
    if (besideH && o.Top == R.Bottom) shared.Include(bBottom);
    if (besideH && o.Bottom == R.Top) shared.Include(bTop);
  }
  // A full frame at the inner left edge is open towards the text, as the part open at the
  // right is.
  if (GetSpinHotFlatPartType(ButtonCount() == 4, Arrangement, AButtonVisibleIndex) == 1 &&
      R.Left == ButtonsAreaLeft)
    shared.Include(bRight);
  TcxBorders highlight{bLeft, bTop, bRight, bBottom};
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
    if (shared.Contains(side)) highlight.Exclude(side);
  // The outline keeps its corners: the shared sides go first.
  ACanvas->FrameRect(R, face, 1, shared);
  ACanvas->FrameRect(R, clHighlight, 1, highlight);
  TRect r = R;
  InflateRect(r, -1, -1);
  DrawButtonContent(ACanvas, AButtonVisibleIndex, face, clBtnText, r);
}

void TcxSpinEditViewInfo::DrawButtonBorder(TcxCanvas* ACanvas, int AButtonVisibleIndex,
                                           const TRect& R, TcxEditButtonStyle AStyle) {
  // Only a pressed or hot button outside an in-place editor gets the special outline. Any other
  // ultra-flat button falls through to the base drawing, just like the remaining styles.
  if (AStyle == btsUltraFlat) {
    TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
    if (b->NativeState == 0 && !b->InPlace && (b->State == ebsPressed || b->State == ebsSelected))
      return DrawUltraFlatOutline(ACanvas, AButtonVisibleIndex, R);
  }
  if (AStyle != btsHotFlat)
    return TcxCustomTextEditViewInfo::DrawButtonBorder(ACanvas, AButtonVisibleIndex, R, AStyle);
  TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
  const bool disabled = b->State == ebsDisabled, pressed = b->State == ebsPressed,
             hot = b->State == ebsSelected;
  // The outline's open side by part type.
  TcxBorders sides{bLeft, bTop, bRight, bBottom};
  // Part types not listed keep the full frame. An open side is where the neighbouring button or
  // the text supplies the line, so drawing it here would double it.
  switch (GetSpinHotFlatPartType(ButtonCount() == 4, Arrangement, AButtonVisibleIndex)) {
  case 0: sides.Exclude(bRight); break;
  case 2:
  case 4: sides.Exclude(bLeft); break;
  case 5: sides = TcxBorders{bRight, bBottom}; break;
  case 7: sides.Exclude(bTop); break;
  default: break;
  }
  ACanvas->FrameRect(R, clBtnShadow, 1, sides);
  TRect r = R;
  // The content area shrinks only on sides that got a line; an open side is filled right to its
  // edge so that no unpainted strip remains.
  if (sides.Contains(bLeft)) ++r.Left;
  if (sides.Contains(bTop)) ++r.Top;
  if (sides.Contains(bRight)) --r.Right;
  if (sides.Contains(bBottom)) --r.Bottom;
  TColor face;
  if (disabled || b->State == ebsNormal) face = clBtnFace;
  else if (pressed) face = clBtnText;
  else face = clBtnShadow;
  // A transparent button shows its background in every state but disabled. The text colour must
  // follow: a hot transparent button uses the shadow colour, whereas a hot opaque one, whose face
  // is already that shadow colour, uses the highlight.
  if (b->Transparent && !disabled) face = b->BackgroundColor;
  TColor text = clBtnText;
  if (pressed || hot) text = b->Transparent && hot ? clBtnShadow : clBtnHighlight;
  DrawButtonContent(ACanvas, AButtonVisibleIndex, face, text, r);
}

void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, int AButtonVisibleIndex,
                                            TColor ABackgroundColor, TColor ATextColor,
                                            const TRect& R) {
  if (IsEmptyRect(R)) return;
  TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
  DrawSpinButtonContent(ACanvas, R, AButtonVisibleIndex, Arrangement, ArrowSize, b->State,
                        ABackgroundColor, ATextColor);
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner)
    : TcxCustomMaskEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  Init();
}

// For descendants that bring their own properties or binding. The properties class must derive
// from TcxCustomSpinEditProperties, because GetProperties casts to it without a check.
TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner,
                                     TcxCustomEditPropertiesClass APropertiesClass,
                                     TcxEditDataBindingClass ADataBindingClass)
    : TcxCustomMaskEdit(AOwner, APropertiesClass, ADataBindingClass) {
  Init();
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

void TcxCustomSpinEdit::Init() { SetEditValue(Variant(int32_t(0))); }

TcxCustomSpinEditProperties* TcxCustomSpinEdit::GetProperties() const {
  return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEdit::GetProperties());
}

TcxContainerStyleValues TcxCustomSpinEdit::GetNotPublishedStyleValues() const {
  TcxContainerStyleValues v;
  v.IncludeOrd(svPopupBorderStyle);
  return v;
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomSpinEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> vd = TcxCustomMaskEdit::CreateViewData();
  // The view data is created anew, so the key-held state is copied in each time. FPressedState
  // must hence be set or cleared before the view info is recalculated.
  if (auto* spin = dynamic_cast<TcxSpinEditViewData*>(vd.get())) spin->PressedState = FPressedState;
  return vd;
}

double TcxCustomSpinEdit::GetIncrement(int AKind) {
  TcxCustomSpinEditProperties* p = GetProperties();
  double step = AKind >= 2 ? p->LargeIncrement() : p->Increment();
  if (p->ValueType() == vtInt) step = std::nearbyint(step); // halves to even
  return IsDownKind(AKind) ? -step : step;
}

// While focused the text being edited is the truth, as the stored edit value may lag behind it.
// Without focus the stored value is used, with strings parsed. Null or anything else that yields
// no number comes back as the lower bound, so the result is a number in either case.
Variant TcxCustomSpinEdit::GetValue() {
  TcxCustomSpinEditProperties* p = GetProperties();
  if (IsFocused()) {
    AnsiString text;
    GetDisplayText(text);
    Variant v;
    DisplayValueToEditValue(Variant(text), v, true);
    if (VarIsNumericOrBcd(v)) return p->ToValueType(v.AsDouble());
    return p->ToValueType(p->MinValue());
  }
  const Variant& ev = EditValue();
  double d = 0;
  if (VarIsNumericOrBcd(ev)) return p->ToValueType(ev.AsDouble());
  if (VarIsStr(ev) && p->TextToNumber(VarToStr(ev), d)) return p->ToValueType(d);
  return p->ToValueType(p->MinValue());
}

Variant TcxCustomSpinEdit::Value() { return GetValue(); }

bool TcxCustomSpinEdit::IsValueStored() { return !VariantsEqual(Value(), Variant(Integer(0))); }

void TcxCustomSpinEdit::SetValue(const Variant& Value) {
  if (VarIsNull(Value)) return;
  // With focus only the text is changed, and it is marked as a user change so that it is handled
  // like typing. The previous flag is put back afterwards, since callers such as
  // ClampValueToBounds set it themselves.
  if (IsFocused()) {
    Variant display;
    GetProperties()->PrepareDisplayValue(Value, display, true);
    const bool was = IsUserChange();
    SetUserChange(true);
    TScopeExit reset([this, was] { SetUserChange(was); });
    ChangeDisplayText(VarToStr(display));
    return;
  }
  Variant v = Value;
  // The check also converts v to the value type. A value that fails it is dropped without an error
  // and the old one stays.
  if (GetProperties()->IsEditValueValid(v, false)) SetEditValue(v);
}

void TcxCustomSpinEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                                bool) {
  TcxCustomSpinEditProperties* p = GetProperties();
  const AnsiString text = VarToStr(ADisplayValue);
  // An empty text means Null, unless the provider requires a value, in which case the lower bound
  // stands in.
  if (text.empty()) {
    IcxEditDefaultValuesProvider* provider = p->GetIDefaultValuesProvider();
    if (provider && provider->DefaultRequired()) EditValue = p->ToValueType(p->MinValue());
    else EditValue = Null();
    return;
  }
  double v = 0;
  if (!p->TextToNumber(text, v))
    v = p->ValueType() == vtInt ? std::trunc(p->MinValue()) : p->MinValue();
  EditValue = p->ToValueType(v);
}

// Computes the next value, writes it as text and returns true only if the shown text changed.
// Change events are locked for the whole step, so handlers do not run between the text change and
// the selection and modified-flag updates.
bool TcxCustomSpinEdit::DoStep(int AKind) {
  TcxCustomSpinEditProperties* p = GetProperties();
  LockChangeEvents(true);
  TScopeExit unlock([this] { LockChangeEvents(false); });
  Variant v;
  if (p->HasRange()) {
    const double minV = p->MinValue(), maxV = p->MaxValue();
    double d = GetValue().AsDouble();
    // A value already outside the range steps only towards it and lands on the nearer bound,
    // without adding the increment. With a range of 0 to 10, stepping 15 down gives 10, and
    // stepping it up does nothing.
    if (d < minV) {
      if (IsDownKind(AKind)) return false;
      d = minV;
    } else if (d > maxV) {
      if (!IsDownKind(AKind)) return false;
      d = maxV;
    } else {
      d += GetIncrement(AKind);
      // In the range of 0 to 10, a step of 4 up from 9 reaches 13. It becomes 10 if ClampOnStep
      // allows, otherwise the step is refused.
      if (d < minV || d > maxV) {
        if (!ClampOnStep()) return false;
        d = d < minV ? minV : maxV;
      }
    }
    v = Variant(d);
  } else v = GetValue() + Variant(GetIncrement(AKind));
  // Editing may be refused, so this comes before anything is changed.
  if (!DoEditing()) return false;
  AnsiString before;
  GetDisplayText(before);
  // Taken before the text is replaced, because replacing it can move the selection.
  const int selStart = GetSelStart(), selLength = GetSelLength();
  Variant display;
  p->PrepareDisplayValue(v, display, IsEditing());
  {
    const bool was = IsUserChange();
    SetUserChange(true);
    TScopeExit reset([this, was] { SetUserChange(was); });
    ChangeDisplayText(VarToStr(display));
  }
  AnsiString after;
  GetDisplayText(after);
  const bool changed = !IsSameString(before, after, true);
  if (changed) {
    SetEditModified(true);
    if (p->KeepsSelectionOnStep()) SetSelection(selStart, selLength);
    else SetSelection(Length(after), 0);
    // Posting comes last, when the text and modified flag are final, and only after validation has
    // accepted the text.
    if (p->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
  }
  return changed;
}

void TcxCustomSpinEdit::ClampValueToBounds() {
  TcxCustomSpinEditProperties* p = GetProperties();
  if (!p->HasRange()) return;
  const bool was = IsUserChange();
  // Pulling the value back counts as a user change only if the user had modified the editor.
  SetUserChange(EditModified());
  TScopeExit reset([this, was] { SetUserChange(was); });
  const Variant value = GetValue();
  const double d = value.AsDouble();
  if (d < p->MinValue()) SetValue(Variant(p->MinValue()));
  else if (d > p->MaxValue()) SetValue(Variant(p->MaxValue()));
}

void TcxCustomSpinEdit::CutToClipboard() {
  // Only cutting by the user is blocked when typing is switched off; a call from code still goes
  // through. Pasting follows the same rule.
  if (IsUserChange() && !GetProperties()->CanEdit()) return;
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (IsUserChange() && !GetProperties()->CanEdit()) return;
  TcxCustomMaskEdit::PasteFromClipboard();
}

void TcxCustomSpinEdit::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomMaskEdit::ApplyPropertiesChange(Sender);
  // New bounds are applied at once only to a value being edited. An unmodified value is left
  // alone, so changing the properties does not alter stored data.
  if (!ComponentState().Contains(csDesigning) && EditModified()) ClampValueToBounds();
}

// ---------------------------------------------------------------------------------------------
// Buttons and the repeat timer

void TcxCustomSpinEdit::DoButtonDown(int AButtonVisibleIndex) {
  // While a key holds a button down, DoEditKeyDown makes the steps itself, so a press reported
  // then must not add another.
  if (FPressedState != 0 || AButtonVisibleIndex < 0) return;
  TcxControl* self = this;
  // The step can run handlers that destroy this editor, in which case the guard sets self to null
  // and no member may be touched. Otherwise the guard has to be removed before self goes out of
  // scope.
  AddDestroyGuard(&self);
  DoStep(AButtonVisibleIndex);
  if (!self) return;
  RemoveDestroyGuard(&self);
  StartTimer();
}

void TcxCustomSpinEdit::DoButtonUp(int) { StopTracking(); }

void TcxCustomSpinEdit::StartTimer() {
  // A read-only editor gets no repeat.
  if (GetProperties()->ReadOnly()) return;
  FTimer.reset();
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetInterval(FirstRepeatDelay);
  FTimer->SetOnTimer(MakeEvent<&TcxCustomSpinEdit::TimerTick>(this));
}

void TcxCustomSpinEdit::TimerTick(TObject*) {
  if (FTimer->Interval() == FirstRepeatDelay) FTimer->SetInterval(RepeatInterval);
  // The pressed button is looked up on each tick, so the repeat follows the current view state and
  // makes no step when none is pressed.
  const int pressed = ViewInfo()->PressedButton;
  if (pressed >= 0) DoStep(pressed);
}

// Ends mouse and keyboard tracking alike and can be called when neither is active. FPressedState
// is cleared before the recalculation at the end, as CreateViewData would otherwise copy the old
// state and show the button pressed again.
void TcxCustomSpinEdit::StopTracking() {
  SetPressedButton(-1);
  const bool keyHeld = FPressedState != 0;
  FPressedState = 0;
  TcxCustomEditViewInfo* vi = ViewInfo();
  for (int i = 0; i < std::min(2, vi->ButtonCount()); ++i) {
    TcxEditButtonViewInfo* b = vi->Button(i);
    if (b->State != ebsPressed) continue;
    b->State = ebsNormal;
    if (HandleAllocated()) ::InvalidateRect(Handle(), &b->Bounds, false);
  }
  if (vi->PressedButton >= 0 && vi->PressedButton < 2) vi->PressedButton = -1;
  FTimer.reset();
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  if (keyHeld && HandleAllocated()) CalculateViewInfoAtCursor();
}

bool TcxCustomSpinEdit::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                         bool AIsMouseEvent) {
  const bool r = TcxCustomMaskEdit::RefreshContainer(P, Button, Shift, AIsMouseEvent);
  // Once the pointer has left the button there is nothing to repeat. A press held by a key is
  // exempt, as it does not depend on the pointer.
  if (FTimer && FPressedState == 0 && ViewInfo()->PressedButton < 0) StopTracking();
  return r;
}

void TcxCustomSpinEdit::FocusChanged() {
  TcxCustomMaskEdit::FocusChanged();
  if (FTimer || FPressedState != 0) StopTracking();
}

void TcxCustomSpinEdit::DoExit() {
  if (FTimer || FPressedState != 0) StopTracking();
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomSpinEdit::DblClick() {
  TcxCustomMaskEdit::DblClick();
  const TPoint p = ScreenToClient(GetMouseCursorPos());
  bool onButton = false;
  TcxCustomEditViewInfo* vi = ViewInfo();
  for (int i = 0; i < vi->ButtonCount(); ++i)
    if (PtInRect(vi->Button(i)->VisibleBounds, p)) onButton = true;
  // A double click on a button is just two quick presses, so its repeat must go on; anywhere else
  // tracking ends.
  if (!onButton) StopTracking();
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base call can run click handlers that destroy the editor, so StopTracking may run only if
  // self is still set.
  TcxControl* self = this;
  AddDestroyGuard(&self);
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  if (!self) return;
  RemoveDestroyGuard(&self);
  StopTracking();
}

bool TcxCustomSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheelDown(Shift, MousePos)) return true;
  if (!CanChangeByMouseWheel(Shift)) return false;
  // The result of the step is ignored: at a bound the wheel turn still counts as handled.
  DoStep(0);
  return true;
}

bool TcxCustomSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!CanChangeByMouseWheel(Shift)) return false;
  DoStep(1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TcxCustomSpinEdit::IsStepKey(Word Key) {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
}

void TcxCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomSpinEditProperties* p = GetProperties();
  // With UseCtrlIncrement on, a step key without Ctrl is treated as an ordinary key below.
  if (IsStepKey(Key) && (!p->UseCtrlIncrement() || Shift.Contains(ssCtrl))) {
    if (!EditModified() && !DoEditing()) return;
    int kind = 0;
    switch (Key) {
    case VK_UP: kind = 1; break;
    case VK_DOWN: kind = 0; break;
    case VK_PRIOR: kind = 3; break;
    default: kind = 2; break;
    }
    // Page keys step by the large increment even without fast buttons. Kind 3 with two buttons has
    // none to show as pressed, so the state is left alone and only the step is made.
    if (kind < ViewInfo()->ButtonCount()) {
      FPressedState = kind + 1;
      CalculateViewInfoAtCursor();
      if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, false);
    }
    if (IsControlWindow(this, GetCapture())) ReleaseCapture();
    DoStep(kind);
    Key = 0;
    return;
  }
  if (FTimer || FPressedState != 0) StopTracking();
  // The handler still gets to see the key, which is then swallowed so that it cannot change the
  // text.
  if (!p->CanEdit() && IsValueChangingKey(Key, Shift)) {
    if (TcxEditKeyEvent e = OnAfterKeyDown()) e(this, Key, Shift);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (IsStepKey(Key)) StopTracking();
}

void TcxCustomSpinEdit::DoEditKeyPress(char& Key) {
  // Either character enters the local decimal separator. This must precede the check below, which
  // knows only that separator.
  if (Key == ',' || Key == '.') Key = FormatSettings.DecimalSeparator;
  // Where char is signed, characters above 127 would be negative and pass for control characters;
  // the unsigned copy avoids that.
  const unsigned char c = static_cast<unsigned char>(Key);
  if ((Key == '\b' || c >= 32) && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

// Judges one character without its position, so "1-2" can be typed and is left to the text
// validation. Control characters pass so that editing keys work, but backspace is refused with the
// printable ones when CanEdit is off. IsValidCharListed decides on whatever is left.
bool TcxCustomSpinEdit::IsValidChar(char AChar) {
  TcxCustomSpinEditProperties* p = GetProperties();
  const unsigned char c = static_cast<unsigned char>(AChar);
  if (!p->CanEdit() && (AChar == '\b' || c >= 32)) return false;
  if (AChar == '+' || AChar == '-' || (AChar >= '0' && AChar <= '9')) return true;
  if (p->ValueType() == vtFloat && AChar == FormatSettings.DecimalSeparator) return true;
  if (c < 32) return true;
  return p->IsValidCharListed(AChar);
}
