/*
 * Implements a check box editor that maps an edit value to one of three states and back. The
 * properties hold the three values, and StateOfValue and ValueOfState convert between value and
 * state. The state travels as an integer display value into the view info, where the view data
 * adds layout, mouse or key state and theme state before painting. Toggling by mouse, space or
 * accelerator runs through Toggle, which writes a new edit value; InternalSetEditValue then
 * compares the states before and after and raises Click and the change event when they differ.
 */
#include "grid/editors/cxCheckBox.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
// Caption is written through its defined property (only when assigned) and read by either.
BEGIN_PUBLISHED(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
  PUBLISH_PROPERTY_EX_STORED(Alignment, HorzAlignment, SetHorzAlignment, IsHorzAlignmentStored)
  PUBLISH_PROPERTY_DEFAULT(AllowGrayed, false)
  PUBLISH_PROPERTY_NOT_STORED(Caption)
  PUBLISH_PROPERTY_STORED(DisplayChecked, IsDisplayCheckedStored)
  PUBLISH_PROPERTY_STORED(DisplayGrayed, IsDisplayGrayedStored)
  PUBLISH_PROPERTY_STORED(DisplayUnchecked, IsDisplayUncheckedStored)
  PUBLISH_PROPERTY_DEFAULT(FullFocusRect, false)
  PUBLISH_PROPERTY_STORED(Glyph, IsGlyphStored)
  PUBLISH_PROPERTY_DEFAULT(GlyphCount, 6)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY_DEFAULT(MultiLine, false)
  PUBLISH_PROPERTY_DEFAULT(NullStyle, nssGrayedChecked)
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_STORED(ValueChecked, IsValueCheckedStored)
  PUBLISH_PROPERTY_STORED(ValueGrayed, IsValueGrayedStored)
  PUBLISH_PROPERTY_STORED(ValueUnchecked, IsValueUncheckedStored)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
END_PUBLISHED(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
IMPLEMENT_CLASS_FACTORY(TcxCheckBoxStyle, TcxCustomEditStyle)
IMPLEMENT_CLASS_FACTORY(TcxCustomCheckBoxViewInfo, TcxCustomEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
// A new box takes its parent's colour.
BEGIN_PUBLISHED(TcxCustomCheckBox, TcxCustomEdit)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, true)
END_PUBLISHED(TcxCustomCheckBox, TcxCustomEdit)
// State holds what Checked shows: only State is written.
BEGIN_PUBLISHED(TcxCheckBox, TcxCustomCheckBox)
  PUBLISH_PROPERTY_DEFAULT(ParentBackground, true)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, true)
  PUBLISH_PROPERTY_NOT_STORED(Checked)
  PUBLISH_PROPERTY_DEFAULT(State, cbsUnchecked)
END_PUBLISHED(TcxCheckBox, TcxCustomCheckBox)

RESOURCESTRING(cxSEditCheckBoxChecked, "True")
RESOURCESTRING(cxSEditCheckBoxGrayed, "")
RESOURCESTRING(cxSEditCheckBoxUnchecked, "False")

// The check box: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterCheckBox() {
  GetRegisteredEditProperties()->Register(&TcxCheckBoxProperties::ClassInfoData,
                                          "CheckBox|Represents a check box control");
  RegisterClass(TcxCheckBox::StaticClass());
}

namespace {

// An inverted rectangle counts as empty too. Calculate can produce one when the box leaves no room
// for the caption, because it moves one edge of the text without checking the other.
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
} // namespace

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FDisplayChecked(GetResourceString(&cxSEditCheckBoxChecked)),
      FDisplayGrayed(GetResourceString(&cxSEditCheckBoxGrayed)),
      FDisplayUnchecked(GetResourceString(&cxSEditCheckBoxUnchecked)),
      FValueChecked(std::make_unique<Variant>(true)),
      FValueGrayed(std::make_unique<Variant>(Variant::MakeNull())),
      FValueUnchecked(std::make_unique<Variant>(false)) {}

// The bitmap is owned through a raw pointer and exists only after Glyph() has made it; deleting
// null does nothing.
TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() { delete FGlyph; }

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (!src) return TcxCustomEditProperties::Assign(Source);
  BeginUpdate();
  // The guard ends the update on every way out, so the Changed calls of the setters below all fall
  // between BeginUpdate and EndUpdate.
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomEditProperties::Assign(Source);
  FAllowGrayed = src->FAllowGrayed;
  SetFullFocusRect(src->FFullFocusRect);
  SetGlyph(src->FGlyph);
  SetGlyphCount(src->FGlyphCount);
  SetMultiLine(src->FMultiLine);
  SetNullStyle(src->FNullStyle);
  // Through the writers, each refused while another state still holds its value: the grayed
  // value first leaves the way free for the two others.
  SetValueGrayed(*src->FValueGrayed);
  SetValueChecked(*src->FValueChecked);
  SetValueUnchecked(*src->FValueUnchecked);
  // Repeated for the case where the first attempt was refused. With True/Null/False here and
  // 'Y'/False/'N' in the source, grayed False is first refused because unchecked still holds it;
  // once unchecked has become 'N', this second call succeeds.
  SetValueGrayed(*src->FValueGrayed);
}

// The four class getters must stay matched: the control, the view data and the painting code cast
// their properties and view info statically to the check box classes, so a descendant may only
// return classes derived from these.
TcxCustomEditClass TcxCustomCheckBoxProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCheckBox>();
}
TcxCustomEditViewDataClass TcxCustomCheckBoxProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomCheckBoxViewData>();
}
TcxCustomEditViewInfoClass TcxCustomCheckBoxProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxCustomCheckBoxViewInfo>();
}
TcxCustomEditStyleClass TcxCustomCheckBoxProperties::GetStyleClass() const {
  return TcxCustomEditStyleClass::Of<TcxCheckBoxStyle>();
}

// The value must equal one of the three state values under VarEqualsExact. StateOfValue compares
// with VariantsEqual instead and accepts whatever it is given, so a value refused here still has a
// state to show.
bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& AEditValue, bool) {
  return VarEqualsExact(AEditValue, *FValueChecked) || VarEqualsExact(AEditValue, *FValueGrayed) ||
         VarEqualsExact(AEditValue, *FValueUnchecked);
}

// Checked is tested before unchecked, and a value matching neither is grayed, whether or not it
// equals FValueGrayed. An unknown value therefore shows as grayed instead of failing.
TcxCheckBoxState TcxCustomCheckBoxProperties::StateOfValue(const Variant& AEditValue) const {
  if (VariantsEqual(AEditValue, *FValueChecked)) return cbsChecked;
  if (VariantsEqual(AEditValue, *FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

Variant TcxCustomCheckBoxProperties::ValueOfState(TcxCheckBoxState AState) const {
  switch (AState) {
  case cbsChecked: return *FValueChecked;
  case cbsGrayed: return *FValueGrayed;
  default: return *FValueUnchecked;
  }
}

void TcxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool) {
  // The display value is the state's ordinal, not a text. State() and CalculateDisplayValue cast
  // it back, so the enumeration has to stay within the 0 to 2 they clamp to.
  DisplayValue = Variant(int(StateOfValue(AEditValue)));
}

void TcxCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText) {
  switch (StateOfValue(AEditValue)) {
  case cbsChecked: AText = FDisplayChecked; break;
  case cbsUnchecked: AText = FDisplayUnchecked; break;
  default: AText = FDisplayGrayed;
  }
}

void TcxCustomCheckBoxProperties::SetCaption(const TCaption& Value) {
  // Set before the comparison: assigning a caption that happens to equal the current one still
  // marks it as assigned, so it is written to the form and later name changes leave it alone.
  FCaptionAssigned = true;
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Reading goes through SetCaption, which marks the caption as assigned, so a loaded caption,
  // even an empty one, is not replaced when the control gets its name.
  Filer->DefineProperty(
      "Caption", [this](TReader* Reader) { SetCaption(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(FCaption); }, FCaptionAssigned);
}

// Leaves FCaptionAssigned untouched, so a caption taken from the name keeps following the name and
// is not written to the form.
void TcxCustomCheckBoxProperties::SetCaptionFromName(const TCaption& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (Value == FFullFocusRect) return;
  FFullFocusRect = Value;
  Changed();
}

// Creates the bitmap on first request, so asking for it changes the object. A bitmap made this way
// and left empty is not stored, as IsGlyphStored also tests for emptiness.
TBitmap* TcxCustomCheckBoxProperties::Glyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap;
    FGlyph->SetOnChange(MakeEvent<&TcxCustomCheckBoxProperties::GlyphChanged>(this));
  }
  return FGlyph;
}

// Copies the picture, so the caller keeps its own bitmap; null deletes the one held here. Changed
// is called in each case, even when the bitmap passed is the one already held.
void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    delete FGlyph;
    FGlyph = nullptr;
  } else if (Value != FGlyph) {
    TBitmap* g = Glyph();
    // The handler is taken off during the copy so that it does not report the change as well; the
    // single Changed at the end covers it.
    g->SetOnChange({});
    g->Assign(Value);
    g->SetOnChange(MakeEvent<&TcxCustomCheckBoxProperties::GlyphChanged>(this));
  }
  Changed();
}

bool TcxCustomCheckBoxProperties::IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }

void TcxCustomCheckBoxProperties::SetGlyphCount(int Value) {
  if (Value == FGlyphCount) return;
  FGlyphCount = Value;
  // Without a bitmap the count has no visible effect, so nobody is told. The value is not
  // range-checked here: Calculate uses the bitmap only when the count is above zero.
  if (FGlyph) Changed();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) {
  if (Value == FNullStyle) return;
  FNullStyle = Value;
  Changed();
}

const Variant& TcxCustomCheckBoxProperties::ValueChecked() const { return *FValueChecked; }
const Variant& TcxCustomCheckBoxProperties::ValueGrayed() const { return *FValueGrayed; }
const Variant& TcxCustomCheckBoxProperties::ValueUnchecked() const { return *FValueUnchecked; }

bool TcxCustomCheckBoxProperties::SharesValue(const Variant& Value) const {
  return VarEqualsExact(Value, *FValueChecked) || VarEqualsExact(Value, *FValueGrayed) ||
         VarEqualsExact(Value, *FValueUnchecked);
}

// Keeps the three state values distinct, which StateOfValue needs to tell them apart. A value
// already held by one of the states, this one included, is silently ignored, as is null for
// checked and unchecked. With the defaults, setting ValueChecked to False leaves it True.
void TcxCustomCheckBoxProperties::SetValue(std::unique_ptr<Variant>& Field, const Variant& Value,
                                           bool AllowNull) {
  if ((!AllowNull && Value.IsNull()) || SharesValue(Value)) return;
  *Field = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  SetValue(FValueChecked, Value, false);
}
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  SetValue(FValueGrayed, Value, true);
}
void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  SetValue(FValueUnchecked, Value, false);
}

// The texts are compared with the resource string as it reads now, the same source the constructor
// takes them from, so an untouched text is not written to the form.
bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != GetResourceString(&cxSEditCheckBoxChecked);
}
bool TcxCustomCheckBoxProperties::IsDisplayGrayedStored() const {
  return FDisplayGrayed != GetResourceString(&cxSEditCheckBoxGrayed);
}
bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != GetResourceString(&cxSEditCheckBoxUnchecked);
}
bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const {
  return !VarEqualsExact(*FValueChecked, Variant(true));
}
// Null is what the constructor gives the grayed state, so only another value needs storing.
bool TcxCustomCheckBoxProperties::IsValueGrayedStored() const { return !FValueGrayed->IsNull(); }
bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !VarEqualsExact(*FValueUnchecked, Variant(false));
}

// ---------------------------------------------------------------------------------------------
// View info

void TcxCustomCheckBoxViewInfo::Assign(TcxContainerViewInfo* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  if (auto* src = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    CheckBoxViewState = src->CheckBoxViewState;
    ThemedState = src->ThemedState;
    State = src->State;
    CheckBoxRect = src->CheckBoxRect;
    CaptionRect = src->CaptionRect;
  }
}

// Adds the box to the region the base class found when the glyph looks different from the old view
// info, since a changed state alone need not move or recolour anything the base compares.
std::unique_ptr<TcxRegion> TcxCustomCheckBoxViewInfo::GetUpdateRegion(TcxContainerViewInfo* Old) {
  std::unique_ptr<TcxRegion> r = TcxCustomEditViewInfo::GetUpdateRegion(Old);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Old);
  if (old && GlyphDiffers(old)) {
    r->Combine(TcxRegion(CheckBoxRect), roAdd);
  }
  return r;
}

// Each rectangle laid out by Calculate has to move along with the base's. One left out would be
// painted at its old place after a shift.
void TcxCustomCheckBoxViewInfo::Offset(int DX, int DY) {
  TcxCustomEditViewInfo::Offset(DX, DY);
  OffsetRect(CheckBoxRect, DX, DY);
  OffsetRect(FocusRect, DX, DY);
  OffsetRect(CaptionRect, DX, DY);
}

bool TcxCustomCheckBoxViewInfo::Repaint(TWinControl* AControl, TcxCustomEditViewInfo* APrevious,
                                        const TRect* AExcluded) {
  bool changed = TcxCustomEditViewInfo::Repaint(AControl, APrevious, AExcluded);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(APrevious);
  // The handle is tested first, so a control without a window is left alone. The result tells the
  // caller whether anything was invalidated, here or in the base.
  if (old && AControl && AControl->HandleAllocated() && GlyphDiffers(old)) {
    TRect r = CheckBoxRect;
    OffsetRect(r, PaintOffset.X, PaintOffset.Y);
    // No background erase is requested: InternalPaint fills the whole of Bounds itself, and
    // erasing first would only add flicker.
    InvalidateRect(AControl->Handle(), &r, false);
    changed = true;
  }
  return changed;
}

// Tries three ways in order: the user's glyph strip, the theme, then the classic frame control.
// The first that applies ends the method.
void DrawCheckBoxGlyph(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  const TcxCustomCheckBoxViewInfo& vi = *AViewInfo;
  const TRect r = vi.CheckBoxRect;
  if (IsEmpty(r)) return;
  if (vi.IsUserGlyph) {
    const int i =
        GetCheckBoxGlyphIndex(vi.State, vi.CheckBoxViewState == cbvsPressed, vi.GlyphCount);
    // The strip is cut into equal widths. A strip 78 pixels wide with 6 images gives 13 each, and
    // index 2 copies columns 26 to 39.
    const int w = vi.Glyph->Width() / std::max(1, vi.GlyphCount);
    // The one image is copied to a bitmap of its own, so that the transparent drawing sees no
    // pixels of its neighbours.
    std::unique_ptr<TBitmap> one = std::make_unique<TBitmap>();
    one->SetSize(w, vi.Glyph->Height());
    one->Canvas()->CopyRect(TRect(0, 0, w, vi.Glyph->Height()), vi.Glyph->Canvas(),
                            TRect(i * w, 0, (i + 1) * w, vi.Glyph->Height()));
    DrawGlyphTransparent(ACanvas, r.Left, r.Top, one.get(), vi.FillColor,
                         vi.CheckBoxViewState != cbvsDisabled);
    return;
  }
  // A themed state of 0 means the box is not themed. If the theme cannot be opened, control falls
  // through to the classic drawing below instead of leaving the box blank.
  if (vi.ThemedState != 0)
    if (HTHEME t = OpenTheme(totButton)) {
      DrawThemeBackground(t, ACanvas->Handle(), 3, vi.ThemedState, &r, nullptr);
      return;
    }
  UINT state = DFCS_BUTTONCHECK;
  if (vi.State == cbsChecked) state |= DFCS_CHECKED;
  else if (vi.State == cbsGrayed) {
    // A grayed box looks dimly checked or inactive depending on the null style; with a remaining
    // style no flag is added and it looks just like an unchecked one.
    if (vi.NullStyle == nssGrayedChecked) state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    else if (vi.NullStyle == nssInactive) state |= DFCS_INACTIVE;
  }
  if (vi.CheckBoxViewState == cbvsPressed) state |= DFCS_PUSHED;
  if (vi.CheckBoxViewState == cbvsDisabled) state |= DFCS_INACTIVE;
  TRect box = r;
  DrawFrameControl(ACanvas->Handle(), &box, DFC_BUTTON, state);
}

void TcxCustomCheckBoxViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  ACanvas->SetBrushColor(FillColor);
  // Fills the margins as well as the content, so it has to come before the glyph, the caption and
  // the focus rectangle.
  ACanvas->FillRect(Bounds);
  DrawCheckBoxGlyph(ACanvas, this);
  if (!Caption.empty() && !IsEmpty(CaptionRect)) {
    if (Font) ACanvas->SetFont(Font);
    // Set after the font, because assigning the font would bring its own colour with it.
    ACanvas->Font()->SetColor(TextColor);
    // The clear brush keeps the text from painting a background behind itself; the solid style is
    // put back afterwards for later drawing on the same canvas.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->DrawText(Caption, CaptionRect, DrawTextFlags, Enabled);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  if (!IsEmpty(FocusRect)) ACanvas->DrawFocusRect(FocusRect);
}

// ---------------------------------------------------------------------------------------------
// View data

TcxCustomCheckBoxProperties* TcxCustomCheckBoxViewData::Props() const {
  return static_cast<TcxCustomCheckBoxProperties*>(GetProperties());
}

// Relies on HorzAlignment, which Calculate sets first. A right-justified box still has
// left-aligned text, since that alignment moves the box and not the caption. Multi-line text
// starts at the top and may run past its rectangle; single-line text is centred vertically.
int TcxCustomCheckBoxViewData::GetDrawTextFlags() const {
  int f = (HorzAlignment == taCenter ? cxAlignHCenter : cxAlignLeft) | cxShowPrefix;
  if (Props()->MultiLine()) f |= cxWordBreak | cxDontClip | cxAlignTop;
  else f |= cxSingleLine | cxAlignVCenter;
  return f;
}

void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds,
                                          bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                          TShiftState AShift, int AButton, const TPoint& P) {
  auto& vi = static_cast<TcxCustomCheckBoxViewInfo&>(*AViewInfo);
  TcxCustomCheckBoxProperties* p = Props();
  // Read before anything is recalculated, because the view info is reused and this field is
  // overwritten near the end. The press logic needs the old value.
  const int previousViewState = vi.CheckBoxViewState;
  // Set before the base calculation and before GetDrawTextFlags, which reads it. An in-place box
  // is centred whatever its properties say.
  HorzAlignment = IsInplace() ? taCenter : p->Alignment()->Horz();
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  vi.DrawTextFlags = GetDrawTextFlags();
  vi.TextColor = GetStyle()->Font()->Color();
  vi.Caption = p->Caption();
  vi.Alignment = HorzAlignment;
  vi.PaintedBorderStyle = TcxEditBorderStyle(vi.BorderStyle);
  vi.IsUserGlyph = p->GlyphCount() > 0 && IsGlyphAssigned(p->GlyphIfAny());
  vi.Glyph = p->GlyphIfAny();
  vi.GlyphCount = p->GlyphCount();
  vi.FullFocusRect = p->FullFocusRect();
  vi.NullStyle = p->NullStyle();

  // Glyph and caption layout.
  const bool themed = IsNativeThemePaintingUsed(NativeStyle, totButton);
  const TSize g = CalculateCheckBoxGlyphSize(vi.Glyph, vi.GlyphCount, themed);
  TRect area = vi.ClientRect, text = vi.ClientRect;
  // A stand-alone box keeps a 2-pixel margin around the caption and, unthemed, around the glyph;
  // in place, the whole client rectangle is used.
  if (!IsInplace()) {
    InflateRect(text, -2, -2);
    if (!themed) InflateRect(area, -2, -2);
  }
  TRect box = area;
  // The glyph is centred vertically, or takes the full height when it does not fit. For an
  // unthemed client of 121 x 21 and a 13 x 13 glyph, the area is 2..119 by 2..19, so the box runs
  // from 2 + (17 - 13) / 2 = 4 to 17.
  if (g.cy < area.Height()) {
    box.Top = area.Top + (area.Height() - g.cy) / 2;
    box.Bottom = box.Top + g.cy;
  }
  if (g.cx < area.Width()) {
    // The caption gets what is left beside the box, less a 3-pixel gap. In the same example a left
    // box spans 2..15 with text from 18 to 119, a right one 106..119 with text ending at 103, and
    // a centred one 54..67. A glyph as wide as the area leaves an empty caption rectangle, which
    // is not painted.
    switch (HorzAlignment) {
    case taCenter:
      box.Left = area.Left + (area.Width() - g.cx) / 2;
      box.Right = box.Left + g.cx;
      break;
    case taRightJustify:
      box.Left = area.Right - g.cx;
      box.Right = area.Right;
      text.Right = box.Left - 3;
      break;
    default: box.Right = area.Left + g.cx; text.Left = box.Right + 3;
    }
  } else text = TRect(text.Left, text.Top, text.Left, text.Top);
  vi.CheckBoxRect = box;
  vi.CaptionRect = text;
  // The box paints its whole rectangle (no frame, the margins in its background): the window's
  // region, cut to the text rectangle and the frame, keeps all of it.
  vi.TextRect = vi.Bounds;

  // View state.
  const auto* cb = dynamic_cast<TcxCustomCheckBox*>(Edit);
  // Disabled wins over a key press, and a key press over the mouse. Without the key test, a
  // recalculation while space is held would reset the box from the mouse position.
  int viewState = cbvsNormal;
  if (!Enabled) viewState = cbvsDisabled;
  else if (cb && cb->PressedByKey()) viewState = cbvsPressed;
  else if (!IsDesigning && PtInRect(vi.BorderRect, P)) {
    TShiftState left;
    left.Include(ssLeft);
    // Hot needs the pointer inside with no key or button held. Pressed needs the left button
    // alone, and either AButton of 1 or a box already pressed, so a pointer dragged in with the
    // button held does not press it.
    if (AShift.Empty()) viewState = cbvsHot;
    else if (AShift == left && (AButton == 1 || previousViewState == cbvsPressed))
      viewState = cbvsPressed;
  }
  vi.CheckBoxViewState = viewState;
  if (BorderStyle == ebsSingle && !GetStyle()->IsValueAssigned(int(csvBorderColor)))
    vi.BorderColor = clBtnShadow;
  // Comes last because the theme state depends on the view state, and the focus rectangle on the
  // caption layout set above.
  CalculateCheckBoxState(&vi);
}

// Run by both Calculate and CalculateDisplayValue: the first changes the view state and layout,
// the second the check state, and the results here depend on both.
void TcxCustomCheckBoxViewData::CalculateCheckBoxState(TcxCustomCheckBoxViewInfo* AViewInfo) {
  TcxCustomCheckBoxViewInfo& vi = *AViewInfo;
  const bool themed = IsNativeThemePaintingUsed(NativeStyle, totButton);
  vi.ThemedState =
      themed ? GetCheckBoxNativeState(vi.State, vi.CheckBoxViewState, vi.NullStyle) : 0;
  vi.SetBackgroundColor(Enabled ? GetStyle()->Color() : clBtnFace);
  vi.FocusRect = TRect();
  if (HorzAlignment == taCenter || IsInplace() || !Focused || vi.Caption.empty()) return;
  TRect r = vi.CaptionRect;
  if (!vi.FullFocusRect) {
    // No canvas is passed in, so the caption is measured on the shared screen canvas, with the
    // font it will be painted in selected first.
    TcxCanvas* c = GetSharedScreenCanvas();
    c->SetFont(vi.Font ? vi.Font : GetStyle()->Font());
    TRect calc = r;
    c->CalculateTextRect(vi.Caption, calc, vi.DrawTextFlags);
    r = calc;
  }
  // The rectangle stands one pixel outside the text, but not beyond the caption rectangle grown by
  // one nor the client's right edge less one. With a caption rectangle of 18..119, a 40-pixel text
  // gives 17..59 and a full focus rectangle 17..120.
  InflateRect(r, 1, 1);
  TRect limit = vi.CaptionRect;
  InflateRect(limit, 1, 1);
  IntersectRect(r, r, limit);
  r.Right = std::min(r.Right, vi.ClientRect.Right - 1);
  vi.FocusRect = r;
}

void TcxCustomCheckBoxViewData::CalculateDisplayValue(TcxCanvas*, const Variant& ADisplayValue,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  auto& vi = static_cast<TcxCustomCheckBoxViewInfo&>(*AViewInfo);
  // The display value is the state PrepareDisplayValue made of the edit value.
  vi.State = ADisplayValue.IsNull() || ADisplayValue.IsEmpty()
                 ? cbsGrayed
                 : TcxCheckBoxState(std::clamp(int(ADisplayValue), 0, 2));
  // Calculate may have run with the previous state, so what follows from the state is worked out
  // again.
  CalculateCheckBoxState(&vi);
}

void TcxCustomCheckBoxViewData::CalculateEditConstantPartSize(TcxCanvas* ACanvas, TSize& Size,
                                                              TcxCustomEditViewInfo* AViewInfo,
                                                              TSize& MinContentSize) {
  TcxCustomEditViewData::CalculateEditConstantPartSize(ACanvas, Size, AViewInfo, MinContentSize);
  TcxCustomCheckBoxProperties* p = Props();
  const bool themed = IsNativeThemePaintingUsed(NativeStyle, totButton);
  TSize g = CalculateCheckBoxGlyphSize(p->GlyphIfAny(), p->GlyphCount(), themed);
  if (!IsInplace() && !themed) {
    // Matches the 2-pixel inset on each side that Calculate applies to an unthemed stand-alone
    // box.
    g.cx += 4;
    g.cy += 4;
  }
  // Centred and in-place boxes are measured with a sample text instead of the caption. Otherwise
  // the accelerator prefixes are removed, since they are not drawn as characters and would widen
  // the result.
  const AnsiString text = (HorzAlignment == taCenter || IsInplace())
                              ? AnsiString("Gg")
                              : RemoveAccelPrefixes(p->Caption());
  TSize captionSize{0, 0};
  if (!text.empty()) {
    TcxEditSizeLimits limits;
    if (Edit) Edit->GetEditSizeLimits(limits);
    CalculateTextEditMinSize(ACanvas, this, text, captionSize, false, limits,
                             TextFlagsToLayoutFlags(GetDrawTextFlags() | cxSingleLine));
  }
  // Widths add up while the taller part sets the height. An unthemed 13 x 13 glyph with a 40 x 13
  // caption adds 17 + 40 + 3 = 60 to the width and 17 to the height.
  Size.cx += g.cx + captionSize.cx + 3;
  Size.cy += std::max(g.cy, captionSize.cy);
}

// ---------------------------------------------------------------------------------------------
// The control

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner)
    : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>(),
                    TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  TControlStyle s = ControlStyle();
  // The second press of a quick double click then arrives as an ordinary press, so rapid clicking
  // toggles each time.
  s.Exclude(csDoubleClicks);
  s.Include(csParentBackground);
  SetControlStyle(s);
  SetParentColor(!IsInplace());
  SetWidth(121);
  // An edit value that matches no state would show as grayed, so the box starts from the unchecked
  // value.
  SetEditValue(Properties()->ValueUnchecked());
}

TcxCustomCheckBoxProperties* TcxCustomCheckBox::Properties() const {
  return static_cast<TcxCustomCheckBoxProperties*>(GetProperties());
}

TcxCustomCheckBoxViewInfo* TcxCustomCheckBox::CheckBoxViewInfo() const {
  return static_cast<TcxCustomCheckBoxViewInfo*>(ViewInfo());
}

Variant TcxCustomCheckBox::DisplayValueToEditValue(TcxCheckBoxState AState) const {
  return Properties()->ValueOfState(AState);
}

// Worked out from the edit value on each call, so it cannot lag behind it; the State in the view
// info is a copy kept for painting.
TcxCheckBoxState TcxCustomCheckBox::State() {
  Variant v;
  PrepareDisplayValue(EditValue(), v, IsEditing());
  return TcxCheckBoxState(std::clamp(int(v), 0, 2));
}

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  SetEditValue(DisplayValueToEditValue(Value));
}

void TcxCustomCheckBox::Toggle() {
  // A modified editor passes DoEditing without asking again; a read-only one must not toggle.
  if (!CanModify()) return;
  LockChangeEvents(true);
  {
    TScopeExit unlock([this] { LockChangeEvents(false); });
    // The earlier flag is saved and put back, so a toggle inside another user change does not end
    // that change.
    const bool wasUserChange = IsUserChange();
    SetUserChange(true);
    TScopeExit restore([&] { SetUserChange(wasUserChange); });
    // The cycle is unchecked, grayed, checked, unchecked. Without AllowGrayed the grayed step is
    // skipped, but a box that is already grayed still moves on to checked.
    switch (State()) {
    case cbsUnchecked: SetState(Properties()->AllowGrayed() ? cbsGrayed : cbsChecked); break;
    case cbsChecked: SetState(cbsUnchecked); break;
    default: SetState(cbsChecked);
    }
  }
  // Runs after the block above has released the change events. The value is posted only if
  // validation succeeds.
  if (Properties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
}

void TcxCustomCheckBox::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  const TcxCheckBoxState before = State();
  TcxCustomEdit::InternalSetEditValue(Value, AValidateEditValue);
  const TcxCheckBoxState after = State();
  // States are compared, not values: replacing one unknown value by another leaves the box grayed
  // and raises neither event. The view info is updated first, so that handlers find the new state
  // there.
  if (after != before) {
    CheckBoxViewInfo()->State = after;
    Click();
    DoChange();
  }
  ShortRefreshContainer(false);
}

void TcxCustomCheckBox::SetViewState(int Value) {
  CheckBoxViewInfo()->CheckBoxViewState = Value;
  ShortRefreshContainer(false);
}

void TcxCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  const int vs = CheckBoxViewInfo()->CheckBoxViewState;
  if (vs == cbvsNormal || vs == cbvsHot) {
    // Set before the refresh, because Calculate asks PressedByKey for the view state. The toggle
    // itself waits for the key to come up.
    FPressedByKey = true;
    SetViewState(cbvsPressed);
    Key = 0;
  }
}

void TcxCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyUp(Key, Shift);
  if (Key != VK_SPACE || CheckBoxViewInfo()->CheckBoxViewState != cbvsPressed) return;
  // The flag and the pressed view state are both cleared before Toggle and the refresh. A pressed
  // state left behind could turn hot under the pointer, which ProcessButtonStates takes as a mouse
  // click and would toggle again.
  FPressedByKey = false;
  CheckBoxViewInfo()->CheckBoxViewState = cbvsNormal;
  InvalidateRect(CheckBoxViewInfo()->CheckBoxRect, false);
  Toggle();
  ShortRefreshContainer(false);
}

void TcxCustomCheckBox::DoEditKeyPress(char& Key) {
  // Serves an in-place box that receives the space as a character without a key-down having
  // pressed it. After DoEditKeyDown has taken the space, the view state is pressed and this branch
  // is skipped, so the box does not toggle twice.
  if (Key == ' ' && IsInplace() && CheckBoxViewInfo()->CheckBoxViewState == cbvsNormal) {
    Toggle();
    Key = 0;
    return;
  }
  TcxCustomEdit::DoEditKeyPress(Key);
}

void TcxCustomCheckBox::ProcessButtonStates(TcxCustomEditViewInfo* APrevious) {
  TcxCustomEdit::ProcessButtonStates(APrevious);
  auto* old = static_cast<TcxCustomCheckBoxViewInfo*>(APrevious);
  // Pressed turning to hot means the button was released over the box. Released outside, the state
  // becomes normal and nothing toggles.
  if (old->CheckBoxViewState == cbvsPressed && CheckBoxViewInfo()->CheckBoxViewState == cbvsHot)
    Toggle();
}

void TcxCustomCheckBox::ApplyPropertiesChange(TObject* Sender) {
  if (ViewInfo()) {
    CheckBoxViewInfo()->Caption = Properties()->Caption();
    // A changed value mapping gives the state on show its new value.
    const TcxCheckBoxState s = CheckBoxViewInfo()->State;
    // Keeps the state on show when its value changes: a checked box holding True gets 'Y' once
    // ValueChecked becomes 'Y'. The second condition spares an unknown value that still reads as
    // grayed, so it is not overwritten with ValueGrayed.
    if (!VarEqualsExact(EditValue(), DisplayValueToEditValue(s)) &&
        (s != cbsGrayed || Properties()->StateOfValue(EditValue()) != cbsGrayed))
      SetState(s);
  }
  TcxCustomEdit::ApplyPropertiesChange(Sender);
}

void TcxCustomCheckBox::GetEditSizeLimits(TcxEditSizeLimits& Limits) {
  Limits = TcxEditSizeLimits{};
  Limits.MaxLineCount = Properties()->MultiLine() ? 0 : 1;
  // The width comes from the last layout, so it follows the caption rectangle Calculate set.
  Limits.Width = CheckBoxViewInfo()->CaptionRect.Width();
}

void TcxCustomCheckBox::SetName(const AnsiString& NewName) {
  TcxCustomEdit::SetName(NewName);
  TcxCustomCheckBoxProperties* p = Properties();
  // The name serves as caption until one has been assigned explicitly.
  if (!p->IsCaptionAssigned()) p->SetCaptionFromName(NewName);
}

void TcxCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_LBUTTONUP: {
    TControlState s = ControlState();
    // With the clicked flag gone, the inherited button-up handling does not raise Click;
    // InternalSetEditValue raises it when the state changes, which avoids a second one.
    s.Exclude(csClicked);
    SetControlState(s);
    break;
  }
  case CM_DIALOGCHAR:
    if (IsAccel(Word(Message.WParam), Properties()->Caption()) && CanFocus()) {
      SetFocus();
      // Focus can be refused, for instance when the control being left keeps it, and then the box
      // must not toggle. The accelerator still counts as handled.
      if (IsFocused()) Toggle();
      Message.Result = 1;
      return;
    }
    break;
  }
  TcxCustomEdit::Dispatch(Message);
}

void TcxCustomCheckBox::Paint() {
  // Refreshed before each paint, as the base reads the view info; an in-place box does not show
  // its parent's background.
  CheckBoxViewInfo()->ParentBackground = !IsInplace() && ParentBackground();
  TcxCustomEdit::Paint();
}

TcxContainerStyleValues TcxCustomCheckBox::GetNotPublishedStyleValues() const {
  TcxContainerStyleValues v = TcxCustomEdit::GetNotPublishedStyleValues();
  v.Include(csvEdges);
  return v;
}
