/*
 * Implements a pair of arrow buttons, a numeric edit that carries such a pair, and a speed button
 * that repeats its click while held down. In the edit the text is the value: GetValue parses it,
 * SetValue formats it back, and no separate number is kept in step. Arrow keys, page keys and the
 * mouse wheel end in IncreaseValue or DecreaseValue, which ask OnChanging, write the clamped value
 * and then raise OnButtonClick. Typed characters pass IsValidChar but are not held to the range
 * until the edit is left. Layout waits for the end of loading, then runs from SetBounds through
 * LayOutSpinButtons to the text margins.
 */
#include "controls/panels/RzSpnEdt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

namespace {
// Asked afresh on each call, so layout and colours follow a theme that is switched on or off while
// the program runs.
bool ThemesOn() { return ThemeServices().ThemesEnabled(); }
} // namespace

// ---------------------------------------------------------------------------------------------
// TRzSpinButtons

BEGIN_PUBLISHED(TRzSpinButtons, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Direction, sdUpDown)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
  PUBLISH_PROPERTY(FocusControl)
  PUBLISH_PROPERTY_STORED(GlyphUpRight, IsGlyphUpRightStored)
  PUBLISH_PROPERTY_STORED(GlyphDownLeft, IsGlyphDownLeftStored)
  PUBLISH_PROPERTY_DEFAULT(NumGlyphsUpRight, TNumGlyphs(2))
  PUBLISH_PROPERTY_DEFAULT(NumGlyphsDownLeft, TNumGlyphs(2))
  PUBLISH_PROPERTY_DEFAULT(Orientation, orVertical)
  PUBLISH_PROPERTY(OnUpRightClick)
  PUBLISH_PROPERTY(OnDownLeftClick)
END_PUBLISHED(TRzSpinButtons, TWinControl)

TRzSpinButtons::TRzSpinButtons(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption});
  FColor = clBtnFace;
  FParentColor = false;
  FUpRight = CreateButton();
  FDownLeft = CreateButton();
  UpdateButtonStyles();
  // Comes last because SetBounds lays out the two buttons, and skips that while either is still
  // null.
  SetBounds(Left(), Top(), 16, 25);
}

TRzControlButton* TRzSpinButtons::CreateButton() {
  auto* b = new TRzControlButton(this);
  b->SetParent(this);
  b->SetVisible(true);
  b->SetEnabled(true);
  b->SetRepeatClicks(true);
  b->SetNumGlyphs(2);
  b->SetColor(FColor);
  // Both buttons share these handlers; ButtonClick tells them apart by its Sender.
  b->SetOnClick(MakeEvent<&TRzSpinButtons::ButtonClick>(this));
  b->SetOnMouseDown(MakeEvent<&TRzSpinButtons::ButtonMouseDown>(this));
  return b;
}

TBitmap* TRzSpinButtons::GlyphUpRight() const { return FUpRight->Glyph(); }
TBitmap* TRzSpinButtons::GlyphDownLeft() const { return FDownLeft->Glyph(); }
TNumGlyphs TRzSpinButtons::NumGlyphsUpRight() const { return FUpRight->NumGlyphs(); }
TNumGlyphs TRzSpinButtons::NumGlyphsDownLeft() const { return FDownLeft->NumGlyphs(); }
void TRzSpinButtons::SetNumGlyphsUpRight(TNumGlyphs Value) { FUpRight->SetNumGlyphs(Value); }
void TRzSpinButtons::SetNumGlyphsDownLeft(TNumGlyphs Value) { FDownLeft->SetNumGlyphs(Value); }

void TRzSpinButtons::SetGlyphUpRight(TBitmap* Value) {
  FUpRight->SetGlyph(Value);
  // The flag is taken from the glyph the button now holds, so assigning an empty bitmap counts as
  // going back to the drawn arrow.
  FCustomUpRight = !FUpRight->Glyph()->Empty();
  UpdateButtonStyles();
}

void TRzSpinButtons::SetGlyphDownLeft(TBitmap* Value) {
  FDownLeft->SetGlyph(Value);
  FCustomDownLeft = !FDownLeft->Glyph()->Empty();
  UpdateButtonStyles();
}

// A button with a glyph gets style cbsNone, one without gets the arrow that fits the direction. It
// reads the glyphs as they are, so call it after changing a glyph or FDirection, not before.
void TRzSpinButtons::UpdateButtonStyles() {
  const bool upDown = FDirection == sdUpDown;
  FUpRight->SetStyle(FUpRight->Glyph()->Empty() ? (upDown ? cbsUp : cbsRight) : cbsNone);
  FDownLeft->SetStyle(FDownLeft->Glyph()->Empty() ? (upDown ? cbsDown : cbsLeft) : cbsNone);
}

void TRzSpinButtons::SetDirection(TSpinDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  // Back to the arrows of the new direction.
  TBitmap empty;
  FUpRight->SetGlyph(&empty);
  FDownLeft->SetGlyph(&empty);
  FCustomUpRight = FCustomDownLeft = false;
  UpdateButtonStyles();
}

void TRzSpinButtons::SetFlat(bool Value) {
  FFlat = Value;
  FUpRight->SetFlat(Value);
  FDownLeft->SetFlat(Value);
}

void TRzSpinButtons::SetEnabled(bool Value) {
  TWinControl::SetEnabled(Value);
  FUpRight->SetEnabled(Value);
  FDownLeft->SetEnabled(Value);
}

void TRzSpinButtons::SetFocusControl(TWinControl* Value) { FFocusControl.Set(Value); }

void TRzSpinButtons::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  FFocusControl.Notification(AComponent, Operation);
}

void TRzSpinButtons::SetOrientation(TOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // Turning the pair makes it twice as wide or half as wide, so each button keeps its width: 16
  // becomes 32 and back. During loading the width is left as it is, since it may have been read
  // already.
  if (!ComponentState().Contains(csLoading)) {
    if (Value == orVertical) SetWidth(Width() / 2);
    else SetWidth(Width() * 2);
  }
  AdjustButtons();
}

// Splits the area in two and leaves the last pixel row free below the lower or both buttons. At 16
// x 25 the upper button gets rows 0 to 11 and the lower one starts at 12 with height 25 - 12 - 1 =
// 12. Side by side, an odd width gives its spare pixel to the right button.
void TRzSpinButtons::AdjustButtons() {
  const int w = Width(), h = Height();
  if (FOrientation == orVertical) {
    FUpRight->SetBounds(0, 0, w, h / 2);
    FDownLeft->SetBounds(0, h / 2, w, h - h / 2 - 1);
  } else {
    FDownLeft->SetBounds(0, 0, w / 2, h - 1);
    FUpRight->SetBounds(w / 2, 0, w - w / 2, h - 1);
  }
}

void TRzSpinButtons::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A resize can arrive before the constructor has made both buttons, hence the null checks.
  if (FUpRight && FDownLeft) AdjustButtons();
}

void TRzSpinButtons::Loaded() {
  TWinControl::Loaded();
  AdjustButtons();
}

void TRzSpinButtons::ButtonClick(TObject* Sender) {
  if (Sender == FUpRight) {
    if (FOnUpRightClick) FOnUpRightClick(this);
  } else if (FOnDownLeftClick) {
    FOnDownLeftClick(this);
  }
}

void TRzSpinButtons::ButtonMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft || !FFocusControl) return;
  // Focus moves only to a control that is a tab stop, can take it and does not have it yet, so
  // pressing again does not repeat the enter handling.
  if (FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused()) {
    // A focus that cannot be taken leaves the press as it is, without an error.
    try {
      FFocusControl->SetFocus();
    } catch (const EInvalidOperation&) {
      return;
    }
  }
}

void TRzSpinButtons::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (Key == VK_UP) {
    // Goes through the button's own Click, so a key press takes the same path as the mouse.
    // Clearing Key marks the key as used. Up always means the up/right button, also when the pair
    // points left and right.
    FUpRight->Click();
    Key = 0;
  } else if (Key == VK_DOWN) {
    FDownLeft->Click();
    Key = 0;
  }
}

void TRzSpinButtons::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Without this answer a dialog would use the arrow keys to move the focus, and KeyDown would
  // never see them.
  case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
  case CM_COLORCHANGED:
    // The base goes first, so that Color already gives the new colour when it is handed to the
    // buttons.
    TWinControl::Dispatch(Message);
    FUpRight->SetColor(Color());
    FDownLeft->SetColor(Color());
    return;
  default: TWinControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TRzSpinEdit

BEGIN_PUBLISHED(TRzSpinEdit, TRzCustomEdit)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taRightJustify)
  PUBLISH_PROPERTY_STORED(Min, IsMinStored)
  PUBLISH_PROPERTY_STORED(Max, IsMaxStored)
  PUBLISH_PROPERTY_STORED(Increment, IsIncrementStored)
  PUBLISH_PROPERTY_STORED(PageSize, IsPageSizeStored)
  PUBLISH_PROPERTY_DEFAULT(Decimals, Byte(0))
  PUBLISH_PROPERTY_DEFAULT(IntegersOnly, true)
  PUBLISH_PROPERTY_DEFAULT(CheckRange, false)
  PUBLISH_PROPERTY_DEFAULT(AllowKeyEdit, false)
  PUBLISH_PROPERTY_DEFAULT(AllowBlank, false)
  PUBLISH_PROPERTY(BlankValue)
  PUBLISH_PROPERTY_DEFAULT(ButtonWidth, 17)
  PUBLISH_PROPERTY_STORED(ButtonUpGlyph, IsUpGlyphStored)
  PUBLISH_PROPERTY_STORED(ButtonDownGlyph, IsDownGlyphStored)
  PUBLISH_PROPERTY_DEFAULT(ButtonUpNumGlyphs, TNumGlyphs(2))
  PUBLISH_PROPERTY_DEFAULT(ButtonDownNumGlyphs, TNumGlyphs(2))
  PUBLISH_PROPERTY_DEFAULT(Direction, sdUpDown)
  PUBLISH_PROPERTY_DEFAULT(Orientation, orVertical)
  PUBLISH_PROPERTY_DEFAULT_AS(FlatButtonColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(Value, IsValueStored)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_PROPERTY(OnButtonClick)
END_PUBLISHED(TRzSpinEdit, TRzCustomEdit)

TRzSpinEdit::TRzSpinEdit(TComponent* AOwner) : TRzCustomEdit(AOwner) {
  // The buttons must exist before the width, alignment and value are set below, since resizing the
  // edit lays them out.
  FButtons = new TRzSpinButtons(this);
  FButtons->SetParent(this);
  FButtons->SetBounds(0, 0, 17, 17);
  FButtons->SetVisible(true);
  FButtons->SetFocusControl(this);
  FButtons->SetOnUpRightClick(MakeEvent<&TRzSpinEdit::UpClick>(this));
  FButtons->SetOnDownLeftClick(MakeEvent<&TRzSpinEdit::DownClick>(this));
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetWidth(47);
  SetAlignment(taRightJustify);
  SetValue(0);
}

TRzControlButton* TRzSpinEdit::GetButton(TSpinButtonType Button) const {
  return Button == sbUp ? FButtons->UpRightButton() : FButtons->DownLeftButton();
}

// Text and value ------------------------------------------------------------------------------

Extended TRzSpinEdit::Value() const { return const_cast<TRzSpinEdit*>(this)->GetValue(); }

// Text that is no number reads as FMin. Empty text gives FBlankValue where blanks are allowed;
// otherwise reading has a side effect, as the minimum is written into the edit. That is why the
// const Value has to cast its constness away.
Extended TRzSpinEdit::GetValue() {
  const AnsiString t = Text();
  Extended v = 0;
  if (!t.empty()) return TryStrToFloat(t, v) ? v : FMin;
  if (FAllowBlank) return FBlankValue;
  SetText(FloatToStr(FMin));
  return TryStrToFloat(Text(), v) ? v : FMin;
}

Extended TRzSpinEdit::CheckValue(Extended NewValue) const {
  // Equal limits mean that there is no range, unless FCheckRange is on. With both at 0, 500 stays
  // 500 normally but becomes 0 with FCheckRange; with limits 0 and 100 it becomes 100 either way.
  if (FMax != FMin || FCheckRange) {
    if (NewValue < FMin) return FMin;
    if (NewValue > FMax) return FMax;
  }
  return NewValue;
}

void TRzSpinEdit::SetValue(Extended NewValue) {
  bool emptySel = false;
  int caret = 0;
  size_t oldLength = 0;
  // Selection and caret matter only once the edit has a parent; the constructor's SetValue(0) runs
  // before that and skips them.
  if (Parent()) {
    emptySel = SelLength() == 0;
    caret = SelStart();
    oldLength = Text().size();
  }
  const AnsiString t = FloatToStrF(CheckValue(NewValue), ffFixed, 18, FDecimals);
  // Equal text is not written again, which spares a needless change of the edit's text.
  if (t != Text()) SetText(t);
  if (Parent() && emptySel) {
    const size_t n = Text().size();
    // Keeps the caret beside the same digit when the number gains or loses one at the front or
    // before it: going from 9 to 10 with the caret at 1 moves it to 2. The step is one place
    // however much the length changed, and the clamp keeps it inside the text. A selection that
    // was not empty is not restored.
    if (n > oldLength) ++caret;
    else if (n < oldLength) --caret;
    SetSelStart(std::clamp(caret, 0, int(n)));
    SetSelLength(0);
  }
}

Integer TRzSpinEdit::GetIntValue() {
  // Typed text is read unclamped until the edit is left, so the value may lie beyond the integer
  // range: the nearest integer then stops at the range's ends instead of wrapping round.
  const Extended v = std::nearbyintl(GetValue());
  // Written as a negated comparison so that a NaN, which compares false with everything, also ends
  // here instead of reaching the cast, where the conversion would be undefined.
  if (!(v < Extended(std::numeric_limits<Integer>::max())))
    return std::numeric_limits<Integer>::max();
  if (v <= Extended(std::numeric_limits<Integer>::min()))
    return std::numeric_limits<Integer>::min();
  return Integer(v);
}

void TRzSpinEdit::SetMin(Extended Value) {
  if (Value == FMin) return;
  FMin = Value;
  // The limits never cross: a minimum set above the maximum pulls the maximum along, so 10 over a
  // maximum of 5 leaves both at 10. They are then equal, which CheckValue takes as no range unless
  // FCheckRange is on. SetMax does the same the other way round.
  if (FMin > FMax) FMax = FMin;
  // Reading and writing back applies the new limit to the text at once.
  SetValue(GetValue());
  Invalidate();
}

void TRzSpinEdit::SetMax(Extended Value) {
  if (Value == FMax) return;
  FMax = Value;
  if (FMax < FMin) FMin = FMax;
  SetValue(GetValue());
  Invalidate();
}

void TRzSpinEdit::SetDecimals(Byte Value) {
  FDecimals = Value;
  SetValue(GetValue());
}

void TRzSpinEdit::SetCheckRange(bool Value) {
  FCheckRange = Value;
  SetValue(GetValue());
}

void TRzSpinEdit::SetIntegersOnly(bool Value) {
  FIntegersOnly = Value;
  if (Value) {
    // Decimals go to 0 before the value is written, because SetValue formats with FDecimals.
    // Halves round to the even number in the usual rounding mode, so 2.5 becomes 2 and 3.5 becomes
    // 4.
    FDecimals = 0;
    SetValue(std::nearbyint(double(GetValue())));
  }
}

// Steps -----------------------------------------------------------------------------------------

bool TRzSpinEdit::CanChange(Extended NewValue) {
  bool allow = true;
  if (FOnChanging) FOnChanging(this, NewValue, allow);
  return allow;
}

void TRzSpinEdit::ButtonClicked(TSpinButtonType Button) {
  if (FOnButtonClick) FOnButtonClick(this, Button);
}

void TRzSpinEdit::IncreaseValue(Extended Amount) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  const Extended v = GetValue();
  // The handler sees the sum before clamping. At 98 with a step of 5 and a range of 0 to 100 it is
  // asked about 103, while the text then becomes 100. A refusal leaves the text alone and raises
  // no click event.
  if (!CanChange(v + Amount)) return;
  SetValue(v + Amount);
  // Raised after the text is written, so a handler reads the new value. It also comes for keys and
  // the wheel, not just for the button.
  ButtonClicked(sbUp);
}

void TRzSpinEdit::DecreaseValue(Extended Amount) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  const Extended v = GetValue();
  if (!CanChange(v - Amount)) return;
  SetValue(v - Amount);
  ButtonClicked(sbDown);
}

// Keys ------------------------------------------------------------------------------------------

bool TRzSpinEdit::IsValidChar(char Key) {
  const unsigned char k = static_cast<unsigned char>(Key);
  const char sep = FormatSettings.DecimalSeparator;
  const AnsiString t = Text();
  const bool inSet =
      (Key >= '0' && Key <= '9') || Key == '+' || Key == '-' || (!FIntegersOnly && Key == sep);
  bool ok;
  if (!inSet) {
    // Control characters pass, so that backspace and the clipboard shortcuts reach the edit; Enter
    // does not. With FIntegersOnly the decimal separator falls in here as well and is refused.
    ok = k < 32 && Key != '\r';
  } else if (Key == sep) {
    const bool hasSep = t.find(sep) != AnsiString::npos;
    // One separator at most: a second is accepted only if the selection it replaces contains the
    // first. In 1.5 with .5 selected a new separator is fine; with just the 5 selected it is not.
    ok = SelLength() == 0 ? !hasSep : !hasSep || SelText().find(sep) != AnsiString::npos;
  } else if (Key == '+' || Key == '-') {
    const bool hasSign = t.find_first_of("+-") != AnsiString::npos;
    // A sign goes at the very front of a number that has none, or replaces the whole text. Empty
    // text meets the second condition too, as both lengths are 0.
    ok = (SelStart() == 0 && !hasSign) || SelLength() == int(t.size());
  } else {
    ok = true;
  }
  // Without key editing all printable characters and backspace are refused, while other control
  // characters, such as the one for copying, still pass.
  if (!FAllowKeyEdit && ok && (k >= 32 || Key == '\b')) ok = false;
  return ok;
}

void TRzSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  // These keys change the text without passing KeyPress, so they have to be stopped here. Delete
  // beeps, Shift+Insert is dropped silently.
  if (!FAllowKeyEdit && (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))) {
    if (Key == VK_DELETE) MessageBeep(0);
    Key = 0;
    return;
  }
  switch (Key) {
  case VK_PRIOR: IncreaseValue(FPageSize); break;
  case VK_NEXT: DecreaseValue(FPageSize); break;
  case VK_UP: IncreaseValue(FIncrement); break;
  case VK_DOWN: DecreaseValue(FIncrement); break;
  // Returns early so that Key stays as the base left it; the stepping keys fall out of the switch
  // and are cleared below.
  default: TRzCustomEdit::KeyDown(Key, Shift); return;
  }
  Key = 0;
}

void TRzSpinEdit::KeyPress(char& Key) {
  // Enter is swallowed before the validity check, which would otherwise refuse it with a beep.
  if (TabOnEnter() && Key == '\r') {
    Key = 0;
    return;
  }
  // The clipboard shortcuts that change the text need key editing.
  if ((Key == 22 || Key == 24) && (!FAllowKeyEdit || ReadOnly())) {
    Key = 0;
    return;
  }
  if (!IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  TRzCustomEdit::KeyPress(Key);
}

// Layout ----------------------------------------------------------------------------------------

// The height the text needs: the edit never stands lower unless a limit on its height says so.
int TRzSpinEdit::TextHeight() const {
  TEXTMETRIC tm;
  // A memory device context allows measuring before the edit has a window. The old font goes back
  // in before the context is deleted, so the edit's font is not left selected in it.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight + 2;
}

// Grows the edit to its text's height where it is lower (through SetBounds, which lays the
// buttons out), or lays the buttons out in the height it has.
void TRzSpinEdit::AdjustSpinButtons() {
  if (ComponentState().Contains(csLoading) || !FButtons) return;
  // SetBounds raises the height to TextHeight and does the layout itself. If a size limit keeps
  // the edit low, the layout still does not come back here, so the two cannot call each other
  // endlessly.
  if (Height() < TextHeight()) SetBounds(Left(), Top(), Width(), Height());
  else LayOutSpinButtons();
}

// The buttons along the edge in the height the edit has; never resizes the edit itself.
void TRzSpinEdit::LayOutSpinButtons() {
  if (ComponentState().Contains(csLoading) || !FButtons) return;
  const int bw = FButtons->Width(), w = Width(), h = Height();
  // Right to left puts the buttons at the left edge. Otherwise they stand at the right with an
  // inset that depends on the frame: for a width of 100 and buttons of 17 the left side is 80 with
  // themes, 79 without them and 82 with no frame.
  if (UseRightToLeftScrollBar()) FButtons->SetBounds(0, 0, bw, h - 3);
  else if (FrameVisible() || Ctl3D()) {
    if (ThemesOn()) FButtons->SetBounds(w - bw - 3, -1, bw, h - 1);
    else FButtons->SetBounds(w - bw - 4, 0, bw, h - 3);
  } else {
    FButtons->SetBounds(w - bw - 1, 1, bw, h - 3);
  }
  UpdateEditMargins();
}

void TRzSpinEdit::UpdateEditMargins() {
  if (ComponentState().Contains(csLoading) || !FButtons || !HandleAllocated()) return;
  const int m = FButtons->Width() + 2;
  const bool rtl = UseRightToLeftScrollBar();
  // Keeps the text from running under the buttons: a 17 pixel pair reserves 19 pixels on its side
  // and 0 on the other. This is a message to the window, so nothing happens until there is a
  // handle.
  Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(rtl ? m : 0, rtl ? 0 : m));
}

TRect TRzSpinEdit::EditAreaRect() const {
  TRect r = ClientRect();
  r.Right -= FButtons->Width() + 2;
  return r;
}

void TRzSpinEdit::SetButtonWidth(Integer Value) {
  FButtonWidth = std::max(Value, 0);
  // The property is the width of one button, so a side by side pair takes twice that: 17 gives 34.
  FButtons->SetWidth(FButtons->Orientation() == orVertical ? FButtonWidth : 2 * FButtonWidth);
  AdjustSpinButtons();
}

void TRzSpinEdit::SetOrientation(TOrientation Value) {
  FButtons->SetOrientation(Value);
  AdjustSpinButtons();
}

void TRzSpinEdit::SetFrameStyle(TFrameStyle Value) {
  TRzCustomEdit::SetFrameStyle(Value);
  AdjustSpinButtons();
}

void TRzSpinEdit::SetFlatButtons(bool Value) {
  TRzCustomEdit::SetFlatButtons(Value);
  FButtons->SetFlat(Value);
  UpdateButtonColors();
  AdjustSpinButtons();
}

void TRzSpinEdit::SetFlatButtonColor(TColor Value) {
  FFlatButtonColor = Value;
  UpdateButtonColors();
}

void TRzSpinEdit::UpdateButtonColors() {
  if (!FlatButtons()) return;
  // Hot means that the edit has the focus or the mouse is over it. With themes the buttons then
  // lose their flat look; without themes they change colour instead. Edits without flat buttons
  // are left alone.
  const bool hot = InControl() || OverControl();
  if (ThemesOn()) {
    FButtons->SetFlat(!hot);
    FButtons->SetColor(Color());
  } else {
    FButtons->SetColor(hot ? FFlatButtonColor : Color());
  }
}

void TRzSpinEdit::UpdateHotState(THotFlag Flag, bool Value) {
  TRzCustomEdit::UpdateHotState(Flag, Value);
  UpdateButtonColors();
}

void TRzSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // At least the text's height; the size limits may still keep it lower.
  if (FButtons && !ComponentState().Contains(csLoading)) AHeight = std::max(AHeight, TextHeight());
  TRzCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayOutSpinButtons();
}

void TRzSpinEdit::Loaded() {
  TRzCustomEdit::Loaded();
  AdjustSpinButtons();
}

void TRzSpinEdit::CreateWnd() {
  TRzCustomEdit::CreateWnd();
  // The margins belong to the window, so a newly created one has to be given them again.
  UpdateEditMargins();
}

void TRzSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_EXIT:
    TRzCustomEdit::Dispatch(Message);
    UpdateEditMargins();
    // Leaving the edit is where typed text is finally brought into range and format. With limits 0
    // and 100, 250 becomes 100 and unreadable text becomes the minimum; an empty edit stays empty
    // if blanks are allowed.
    if (!(FAllowBlank && Text().empty())) {
      Extended v = 0;
      if (!TryStrToFloat(Text(), v)) v = FMin;
      SetValue(v);
    }
    return;
  case CM_ENTER:
    TRzCustomEdit::Dispatch(Message);
    UpdateEditMargins();
    return;
  case CM_ENABLEDCHANGED:
    TRzCustomEdit::Dispatch(Message);
    FButtons->SetEnabled(Enabled());
    UpdateButtonColors();
    UpdateEditMargins();
    return;
  case CM_FONTCHANGED:
    TRzCustomEdit::Dispatch(Message);
    UpdateEditMargins();
    return;
  case WM_CUT:
  case WM_PASTE:
    // Cut and paste can come as messages without any key, from a context menu for instance, so the
    // rule from KeyPress is enforced here too.
    if (!FAllowKeyEdit || ReadOnly()) return;
    break;
  default: break;
  }
  TRzCustomEdit::Dispatch(Message);
}

bool TRzSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base is asked first; if it handled the wheel, the value stays as it is. Ctrl steps by a
  // page.
  if (TRzCustomEdit::DoMouseWheelDown(Shift, MousePos)) return true;
  DecreaseValue(Shift.Contains(ssCtrl) ? FPageSize : FIncrement);
  return true;
}

bool TRzSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TRzCustomEdit::DoMouseWheelUp(Shift, MousePos)) return true;
  IncreaseValue(Shift.Contains(ssCtrl) ? FPageSize : FIncrement);
  return true;
}

void TRzSpinEdit::DefineProperties(TFiler* Filer) {
  TRzCustomEdit::DefineProperties(Filer);
  // No writer and a false flag: the name is still accepted when an older form is read, but it is
  // not written again.
  Filer->DefineProperty("FlatButtonParentColor", &TRzOldPropReader::ReadOldBooleanProp, nullptr,
                        false);
}

// ---------------------------------------------------------------------------------------------
// TRzRapidFireButton

BEGIN_PUBLISHED(TRzRapidFireButton, TSpeedButton)
  PUBLISH_PROPERTY_DEFAULT(InitialDelay, Word(400))
  PUBLISH_PROPERTY_DEFAULT(Delay, Word(100))
  PUBLISH_PROPERTY_DEFAULT(ScrollStyle, scsNone)
END_PUBLISHED(TRzRapidFireButton, TSpeedButton)

TRzRapidFireButton::TRzRapidFireButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TRzRapidFireButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) FPressed = true;
  if (!FTimer) {
    FTimer = new TTimer(this);
    FTimer->SetOnTimer(MakeEvent<&TRzRapidFireButton::TimerExpired>(this));
  }
  // Stopping, setting and starting gives each press the full initial delay, since TimerExpired
  // leaves the shorter repeat delay in the timer.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FInitialDelay);
  FTimer->SetEnabled(true);
}

void TRzRapidFireButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  FPressed = false;
  if (FTimer) FTimer->SetEnabled(false);
}

void TRzRapidFireButton::TimerExpired(TObject*) {
  // From the first tick on the repeat delay applies: with 400 and 100 the clicks come 400, 500 and
  // 600 ms after the press. A tick without the pressed flag or the mouse capture clicks nothing.
  FTimer->SetInterval(FDelay);
  if (FPressed && MouseCapture()) {
    // No more ticks into a handler that failed; the error goes on up.
    TScopeExit stop([this] { FTimer->SetEnabled(false); });
    Click();
    stop.Dismiss();
  }
}

void TRzRapidFireButton::SetScrollStyle(TRzScrollStyle Value) {
  FScrollStyle = Value;
  TBitmap none;
  SetGlyph(&none);
  if (Value == scsNone) return;
  // Value indexes both this table and Cuts, so their order must match the enumeration: none, left,
  // up, right, down. The first entry only fills the place, as that style has returned above.
  static const UINT Arrows[] = {0, DFCS_SCROLLLEFT, DFCS_SCROLLUP, DFCS_SCROLLRIGHT,
                                DFCS_SCROLLDOWN};
  // The part of the 17 x 17 arrow control that holds the arrow itself.
  static const TRect Cuts[] = {TRect(), Bounds(4, 4, 9, 9), Bounds(4, 5, 9, 6), Bounds(6, 4, 9, 9),
                               Bounds(4, 6, 9, 6)};
  TBitmap frame;
  frame.SetSize(17, 17);
  TRect r(0, 0, 17, 17);
  UINT state = Arrows[Value];
  if (Down()) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(frame.Canvas()->Handle(), &r, DFC_SCROLL, state);
  const TRect cut = Cuts[Value];
  TBitmap glyph;
  glyph.SetSize(cut.Width(), cut.Height());
  // Copies just the arrow out of the drawn scroll button, leaving its border behind; the up arrow,
  // for one, is the 9 x 6 piece that starts at (4, 5).
  BitBlt(glyph.Canvas()->Handle(), 0, 0, cut.Width(), cut.Height(), frame.Canvas()->Handle(),
         cut.Left, cut.Top, SRCCOPY);
  SetGlyph(&glyph);
}
