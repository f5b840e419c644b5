// The spin edit and its endless up-down pairs.

#include <cmath>

#include "platform/gdi/Graphics.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ui/dxExtCtrls.h"

// The up-down keeps the button face colour of its own, as the platform's up-down does.
BEGIN_PUBLISHED(TdxUpDown, TCustomUpDown)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(ScrollMouseSens, msMedium)
END_PUBLISHED(TdxUpDown, TCustomUpDown)

// The text is the value written out with the legend: Value (stored off 0) brings it back, so the
// text itself is not stored (a stored text would be read before the bounds and the value that
// reformat it).
BEGIN_PUBLISHED(TdxPSSpinEdit, TCustomEdit)
  PUBLISH_PROPERTY_NOT_STORED(Caption)
  PUBLISH_PROPERTY_NOT_STORED(Text)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
  PUBLISH_PROPERTY_DEFAULT(ArrowKeys, true)
  PUBLISH_PROPERTY_DEFAULT(AutoSelect, true)
  PUBLISH_PROPERTY_DEFAULT(CheckBounds, true)
  PUBLISH_PROPERTY_DEFAULT(Decimal, Byte(2))
  PUBLISH_PROPERTY_DEFAULT(DefaultValue, Extended(0))
  PUBLISH_PROPERTY_DEFAULT(EditorEnabled, true)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
  PUBLISH_PROPERTY_DEFAULT(Increment, Extended(1))
  PUBLISH_PROPERTY_STORED(IncrButtonWidth, IsIncrButtonWidthStored)
  PUBLISH_PROPERTY(LegendText)
  PUBLISH_PROPERTY_DEFAULT(MaxLength, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxValue, Extended(0))
  PUBLISH_PROPERTY_DEFAULT(MinValue, Extended(0))
  PUBLISH_PROPERTY_DEFAULT(PageIncrement, Extended(10))
  PUBLISH_PROPERTY_STORED(PageIncrButtonWidth, IsPageIncrButtonWidthStored)
  PUBLISH_PROPERTY_DEFAULT(ReadOnly, false)
  PUBLISH_PROPERTY_DEFAULT(ScrollMouseSens, msMedium)
  PUBLISH_PROPERTY_DEFAULT(UsePageIncr, false)
  PUBLISH_PROPERTY_DEFAULT(ValueType, svtInteger)
  PUBLISH_PROPERTY_DEFAULT(Value, Extended(0))
  PUBLISH_PROPERTY(OnButtonClick)
  PUBLISH_PROPERTY(OnChange)
END_PUBLISHED(TdxPSSpinEdit, TCustomEdit)

namespace {

constexpr int MinButtonWidth = 9;
// The edit style that centres the text.
constexpr DWORD EditCenterStyle = 0x0001;

int SystemButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// A value as an integer for the text: rounded to the nearest (ties to even), within the range an
// Int64 holds; a value that is no number at all is 0.
Int64 RoundForText(Extended V) {
  if (std::isnan(V)) return 0;
  // Kept a little below 2^63, about 9.223e18, so that the rounded value cannot overflow Int64;
  // infinities are brought to the limits as well.
  constexpr Extended Limit = 9.2e18L;
  return Round(std::clamp(V, -Limit, Limit));
}

} // namespace

// Pixels the mouse must travel for one step of a drag: 10 at low, 5 at medium, 1 at high
// sensitivity. A value outside the enumeration falls through to 5.
int dxSpinDragThreshold(TdxScrollMouseSensetivity Sensitivity) {
  switch (Sensitivity) {
  case msLow: return 10;
  case msHigh: return 1;
  case msMedium: break;
  }
  return 5;
}

// ---------------------------------------------------------------------------------------------
// Up-down pair

TdxUpDown::TdxUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {
  // The range leaves one position on either side of 0. StepArrow returns to 0 after each step, so
  // both directions stay open.
  SetMin(-1);
  SetMax(1);
  SetPosition(0);
}

// The band is three pixel rows around the border between the two arrows: at a height of 22 the
// middle is 11, and Y from 10 to 12 starts a drag.
bool TdxUpDown::InDragBand(int Y) const { return std::abs(Y - Height() / 2) < 2; }

// Arrow 0 steps up and any other value steps down. FClicking shuts out a nested call, such as one
// made by a handler that runs during the step.
void TdxUpDown::StepArrow(int Arrow) {
  if (FClicking) return;
  TRestoreOnExit keep(FClicking);
  FClicking = true;
  Step(Arrow == 0 ? btNext : btPrev);
  SetPosition(0); // so that the pair spins without end
}

// A left press in the band starts a drag instead of an arrow click, so the inherited handler does
// not see it. The capture keeps the moves coming once the pointer leaves the narrow pair.
void TdxUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FEnabled && InDragBand(Y)) {
    FDragging = true;
    FDragY = Y;
    SetMouseCapture(true);
    return;
  }
  TCustomUpDown::MouseDown(Button, Shift, X, Y);
}

void TdxUpDown::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragging) {
    // Travel is measured from the last step, not from the press. One move makes at most one step,
    // however far it goes: at medium, a move from 10 to 17 steps down once, and the next step is
    // counted from 17.
    const int travel = Y - FDragY;
    if (std::abs(travel) >= dxSpinDragThreshold(FScrollMouseSens)) {
      StepArrow(travel > 0 ? 1 : 0);
      FDragY = Y;
    }
    return;
  }
  SetCursor(InDragBand(Y) ? crVSplit : crDefault);
  TCustomUpDown::MouseMove(Shift, X, Y);
}

void TdxUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragging && Button == mbLeft) {
    EndDragSpin();
    return;
  }
  TCustomUpDown::MouseUp(Button, Shift, X, Y);
}

// May be called at any time; without a drag it does nothing. FDragging is cleared before the
// capture is released, because the release sends WM_CAPTURECHANGED, which comes back here through
// Dispatch and must find the drag already over.
void TdxUpDown::EndDragSpin() {
  if (!FDragging) return;
  FDragging = false;
  SetCursor(crDefault);
  if (MouseCapture()) SetMouseCapture(false);
}

// A drag also ends when the capture is lost or the mode is cancelled, and those messages still go
// on to the base. Esc during a drag is swallowed; the steps already made stay.
void TdxUpDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_CAPTURECHANGED:
  case CM_CANCELMODE: EndDragSpin(); break;
  case WM_KEYDOWN:
    if (FDragging && Message.WParam == WPARAM(VK_ESCAPE)) {
      EndDragSpin();
      return;
    }
    break;
  default: break;
  }
  TCustomUpDown::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Spin edit

TdxPSSpinEdit::TdxPSSpinEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FIncrButtonWidth(SystemButtonWidth()),
      FPageIncrButtonWidth(SystemButtonWidth()) {
  SetText("0");
  SetBounds(Left(), Top(), 65, 22);
  CreateButtons();
}

TdxPSSpinEdit::~TdxPSSpinEdit() = default;

// A width equal to the system's scroll bar width is not stored, so a loaded edit takes the width
// of the system it runs on.
bool TdxPSSpinEdit::IsIncrButtonWidthStored() const {
  return FIncrButtonWidth != SystemButtonWidth();
}
bool TdxPSSpinEdit::IsPageIncrButtonWidthStored() const {
  return FPageIncrButtonWidth != SystemButtonWidth();
}

// Builds the pairs anew, so everything they take from the edit (sensitivity, popup menu, enabled
// state, click handler) is copied here again. The pointers are cleared after each delete because
// UpdateButtons and the property setters test them for null.
void TdxPSSpinEdit::CreateButtons() {
  delete FPageButtons;
  FPageButtons = nullptr;
  delete FLineButtons;
  FLineButtons = nullptr;
  auto make = [this] {
    auto* pair = new TdxUpDown(this);
    pair->SetParent(this);
    pair->SetScrollMouseSens(FScrollMouseSens);
    pair->SetPopupMenu(PopupMenu());
    pair->SetEnabled(Enabled());
    pair->SetOnClickButton(TUDClickEvent::Bind<&TdxPSSpinEdit::ButtonClick>(this));
    return pair;
  };
  FLineButtons = make();
  if (FUsePageIncr) FPageButtons = make();
  UpdateButtons();
}

int TdxPSSpinEdit::ButtonsWidth() const {
  return FIncrButtonWidth + (FPageButtons ? FPageIncrButtonWidth : 0);
}

// Places the pairs and sets the text margins. With a client width of 61 and both widths 17, the
// page pair starts at 44, the line pair at 27, and the right margin is 36. It must run again after
// every change of size, width, font or reading direction.
void TdxPSSpinEdit::UpdateButtons() {
  // SetBounds gets here from the constructor before the pairs have been made.
  if (!FLineButtons) return;
  const TRect client = GetClientRect();
  const int h = client.Height(), w = client.Width();
  const int line = FIncrButtonWidth, page = FPageButtons ? FPageIncrButtonWidth : 0;
  // The page pair is outermost.
  if (UseRightToLeftAlignment()) {
    if (FPageButtons) FPageButtons->SetBounds(0, 0, page, h);
    FLineButtons->SetBounds(page, 0, line, h);
  } else {
    if (FPageButtons) FPageButtons->SetBounds(w - page, 0, page, h);
    FLineButtons->SetBounds(w - page - line, 0, line, h);
  }
  // The margins belong to the window, so they can be set only once it exists; CreateWnd calls this
  // method again for that reason.
  if (!HandleAllocated()) return;
  // The text never runs under the buttons.
  const int total = ButtonsWidth();
  if (UseRightToLeftAlignment())
    Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(total + 1, 1));
  else Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(0, total + 2));
}

// The height of a text line in the current font plus room for the borders. It is measured on a
// memory DC, so it works before the edit has a window. The old font is selected back before the DC
// is deleted.
int TdxPSSpinEdit::MinHeight() {
  TEXTMETRIC tm{};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
}

// A height below the minimum is raised without notice, so a caller may get a taller edit than it
// asked for.
void TdxPSSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, std::max(AHeight, MinHeight()));
  UpdateButtons();
}

void TdxPSSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The pairs are child windows of the edit; WS_CLIPCHILDREN keeps the edit from painting over
  // them.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  // Right-to-left reading swaps left and right for the window style only; FAlignment keeps the
  // value that was set, and centred text stays centred.
  TAlignment alignment = FAlignment;
  if (UseRightToLeftAlignment() && alignment != taCenter)
    alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  if (alignment == taRightJustify) Params.Style |= ES_RIGHT;
  else if (alignment == taCenter) Params.Style |= EditCenterStyle;
}

void TdxPSSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateButtons();
}

// Properties ------------------------------------------------------------------------------------

void TdxPSSpinEdit::SetAlignment(TAlignment Value) {
  // The alignment is a window style that CreateParams works out, so an existing window has to be
  // made again to show it.
  if (SetIfChanged(FAlignment, Value) && HandleAllocated()) RecreateWnd();
}

void TdxPSSpinEdit::SetFlat(bool Value) {
  if (SetIfChanged(FFlat, Value) && HandleAllocated()) RecreateWnd();
}

// Looks idle but normalizes the typed text: it is parsed, brought within the bounds and written
// out again. In an integer edit "7.6" becomes "8", and text that is no number becomes the default
// value.
void TdxPSSpinEdit::ReapplyValue() { SetValue(GetValue()); }

void TdxPSSpinEdit::SetCheckBounds(bool Value) {
  const Extended v = GetValue();
  if (SetIfChanged(FCheckBounds, Value)) SetValue(v);
}

void TdxPSSpinEdit::SetDecimal(Byte Value) {
  // The digits in the text are all there is of the value: 1.2345 shown with two decimals is 1.23
  // from then on, and four decimals later give 1.2300.
  const Extended v = GetValue();
  if (SetIfChanged(FDecimal, Value)) SetValue(v);
}

void TdxPSSpinEdit::SetLegendText(const AnsiString& Value) {
  // The value lives only in the text, so it is read before the setting changes. Read afterwards,
  // "12 pt" would be searched for the new legend, fail to parse and turn into the default value.
  // The other setters that call GetValue first keep the same order.
  const Extended v = GetValue();
  if (SetIfChanged(FLegendText, Value)) SetValue(v);
}

void TdxPSSpinEdit::SetMaxValue(Extended Value) {
  // A new bound takes effect at once: with the value at 80, an upper bound of 50 rewrites the text
  // as 50 while CheckBounds is on.
  const Extended v = GetValue();
  if (SetIfChanged(FMaxValue, Value)) SetValue(v);
}

void TdxPSSpinEdit::SetMinValue(Extended Value) {
  const Extended v = GetValue();
  if (SetIfChanged(FMinValue, Value)) SetValue(v);
}

void TdxPSSpinEdit::SetValueType(TdxSpinValueType Value) {
  // Read under the old type, since the two types parse the decimal separator differently.
  const Extended v = GetValue();
  if (!SetIfChanged(FValueType, Value)) return;
  if (FValueType == svtInteger) {
    // An integer edit steps by whole numbers. An increment of 0.25 rounds to 0, which would leave
    // the buttons without effect, so it becomes 1.
    FIncrement = Extended(RoundForText(FIncrement));
    if (FIncrement == 0) FIncrement = 1;
    FPageIncrement = Extended(RoundForText(FPageIncrement));
    if (FPageIncrement == 0) FPageIncrement = 1;
  }
  SetValue(v);
}

// A stored description holds the bounds after the default value: while it is read the value is
// taken as stored, having been checked against the bounds it was set within.
void TdxPSSpinEdit::SetDefaultValue(Extended Value) {
  if (Value == FDefaultValue) return;
  FDefaultValue = ComponentState().Contains(csLoading) ? Value : CheckValue(Value);
}

void TdxPSSpinEdit::SetIncrButtonWidth(int Value) {
  // The width is raised to the minimum before the comparison, so asking for 3 when it is already 9
  // changes nothing.
  if (SetIfChanged(FIncrButtonWidth, std::max(Value, MinButtonWidth))) UpdateButtons();
}

void TdxPSSpinEdit::SetPageIncrButtonWidth(int Value) {
  if (SetIfChanged(FPageIncrButtonWidth, std::max(Value, MinButtonWidth))) UpdateButtons();
}

void TdxPSSpinEdit::SetScrollMouseSens(TdxScrollMouseSensetivity Value) {
  // Kept in the edit as well as passed on, because CreateButtons hands it to the pairs it makes
  // later.
  FScrollMouseSens = Value;
  for (TdxUpDown* pair : {FLineButtons, FPageButtons})
    if (pair) pair->SetScrollMouseSens(Value);
}

void TdxPSSpinEdit::SetUsePageIncr(bool Value) {
  if (SetIfChanged(FUsePageIncr, Value)) CreateButtons();
}

// Cuts towards zero, 2.9 to 2 and -2.9 to -2, whereas the text of an integer edit is rounded.
// Clamping comes before the cast, since casting a value outside the int range is undefined.
int TdxPSSpinEdit::AsInteger() {
  return int(std::clamp<Extended>(std::trunc(GetValue()), INT_MIN, INT_MAX));
}

// Value and text --------------------------------------------------------------------------------

AnsiString TdxPSSpinEdit::EffectiveLegend() const {
  if (!FLegendText.empty() && FLegendText[0] != ' ') return " " + FLegendText;
  return FLegendText;
}

// The number is what stands before the first occurrence of the legend: "12 pt" gives "12". If the
// user has deleted or damaged the legend, the whole text is returned and GetValue decides whether
// it is a number.
AnsiString TdxPSSpinEdit::GetValueText() {
  const AnsiString text = Text(), legend = EffectiveLegend();
  if (!legend.empty()) {
    const size_t at = text.find(legend);
    if (at != AnsiString::npos) return text.substr(0, at);
  }
  return text;
}

// Parses the text on each call and never fails: text that is no number, or not a finite one, gives
// the default value. An integer edit does not round here, so "7.6" reads as 7.6 until SetValue
// writes it back.
Extended TdxPSSpinEdit::GetValue() {
  const AnsiString text = GetValueText();
  Extended v = 0;
  if (FValueType == svtFloat) return TryStrToFloat(text, v) && std::isfinite(v) ? v : FDefaultValue;
  // The plain numeric conversion: a period separates the decimals whatever the locale says.
  TFormatSettings plain = FormatSettings;
  plain.DecimalSeparator = '.';
  if (TryStrToFloat(text, v, plain) && std::isfinite(v)) return v;
  return std::trunc(FDefaultValue);
}

// The bounds hold even when both are 0, in which case every ordinary number becomes 0. Code that
// sets a value must first set the bounds or turn CheckBounds off.
Extended TdxPSSpinEdit::CheckValue(Extended V) const {
  if (!FCheckBounds) return V;
  if (V < FMinValue) return FMinValue;
  if (V > FMaxValue) return FMaxValue;
  return V;
}

// The one path by which a value becomes text: bounds first, then the format of the value type,
// then the legend.
void TdxPSSpinEdit::SetValue(Extended AValue) {
  const Extended v = CheckValue(AValue);
  const AnsiString number =
      FValueType == svtFloat ? FloatToStrF(v, ffFixed, 15, FDecimal) : IntToStr(RoundForText(v));
  SetText(number + EffectiveLegend());
}

// Control characters pass, so Backspace, Enter and Esc work, and so do the characters of the
// legend, so that it can be retyped. With the editor disabled Backspace and all printable
// characters are refused, while Enter and Esc still pass.
bool TdxPSSpinEdit::IsValidChar(char Key) {
  const unsigned char k = static_cast<unsigned char>(Key);
  bool valid = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || k < 32 ||
               (FValueType == svtFloat && Key == FormatSettings.DecimalSeparator) ||
               EffectiveLegend().find(Key) != AnsiString::npos;
  if (!FEditorEnabled && (k == 8 || k >= 32)) valid = false;
  return valid;
}

// Silent during a step; StepValue reports the change itself, once, when the text is final.
void TdxPSSpinEdit::Change() {
  if (!FStepping) TCustomEdit::Change();
}

// Keys, wheel and buttons all step through here. A step that the bounds undo, such as 10 + 1 under
// an upper bound of 10, leaves the text as it was and raises no change, but OnButtonClick is still
// called.
void TdxPSSpinEdit::StepValue(Word Key, TShiftState Shift) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  const bool ctrl = Shift.Contains(ssCtrl);
  const AnsiString before = Text();
  bool clicked = false;
  TdxButtonType type = btLine;
  TUDBtnType button = btNext;
  {
    // The inner block ends before the change is reported, so FStepping is already restored when
    // the handlers run, and a text they set raises its own change.
    TRestoreOnExit keep(FStepping);
    FStepping = true;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // Ctrl turns the arrow keys into page steps, whether or not there is a page pair.
      const bool page = Key == VK_PRIOR || Key == VK_NEXT || ctrl;
      const bool up = Key == VK_UP || Key == VK_PRIOR;
      const Extended step = page ? FPageIncrement : FIncrement;
      SetValue(GetValue() + (up ? step : -step));
      clicked = true;
      type = page ? btPage : btLine;
      button = up ? btNext : btPrev;
      break;
    }
    case VK_END: SetValue(FMaxValue); break;
    case VK_HOME: SetValue(FMinValue); break;
    default: break;
    }
  }
  if (!SameText(before, Text())) {
    SetModified(true);
    TCustomEdit::Change();
  }
  if (clicked && FOnButtonClick) FOnButtonClick(this, type, button);
}

// Translates the clicked pair and arrow into the key that does the same. The focus is taken first,
// so the step happens in the focused edit.
void TdxPSSpinEdit::ButtonClick(TObject* Sender, TUDBtnType Button) {
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  const bool page = Sender == FPageButtons;
  if (Button == btNext) StepValue(page ? VK_PRIOR : VK_UP, {});
  else StepValue(page ? VK_NEXT : VK_DOWN, {});
}

// Keys, wheel, focus ----------------------------------------------------------------------------

void TdxPSSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  // Without ArrowKeys the four step keys keep their usual meaning in the edit; Ctrl+Home and
  // Ctrl+End go to the bounds in either case.
  const bool steps =
      (FArrowKeys && (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT)) ||
      (ctrl && (Key == VK_HOME || Key == VK_END));
  if (steps) {
    TWinControl::KeyDown(Key, Shift); // OnKeyDown first: it may take the key
    if (Key == 0) return;
    StepValue(Key, Shift);
    Key = 0;
    return;
  }
  // Delete and Shift+Insert change the text without producing a character, so KeyPress cannot stop
  // them.
  const bool changesText = Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift));
  if (changesText && !FEditorEnabled) {
    if (Key == VK_DELETE) MessageBeep(0);
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TdxPSSpinEdit::KeyPress(char& Key) {
  const unsigned char k = static_cast<unsigned char>(Key);
  // Ctrl+V and Ctrl+X paste and cut: only into an editable text.
  if ((k == 22 || k == 24) && (!FEditorEnabled || ReadOnly())) {
    Key = 0;
    return;
  }
  if (!IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  // Kept because the inherited call takes Key by reference and a handler may change it.
  const char pressed = Key;
  TCustomEdit::KeyPress(Key);
  if (pressed != '\r' && pressed != 27) return;
  if (pressed == '\r') {
    // Reformatted first, so that the selection covers the new text.
    ReapplyValue();
    if (AutoSelect()) SelectAll();
  }
  // The form's default and cancel buttons act on Enter and Esc.
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(CM_DIALOGKEY, WPARAM(Byte(pressed)), 0);
  if (pressed == '\r') Key = 0;
}

bool TdxPSSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomEdit::DoMouseWheelUp(Shift, MousePos)) return true;
  // Ctrl pages only if there is a page pair. The shift state is passed on empty, because StepValue
  // would otherwise take Ctrl for a page step by itself.
  StepValue(Shift.Contains(ssCtrl) && FPageButtons ? VK_PRIOR : VK_UP, {});
  return true;
}

bool TdxPSSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomEdit::DoMouseWheelDown(Shift, MousePos)) return true;
  StepValue(Shift.Contains(ssCtrl) && FPageButtons ? VK_NEXT : VK_DOWN, {});
  return true;
}

// Flat frame ------------------------------------------------------------------------------------

bool TdxPSSpinEdit::FlatHighlighted() {
  if (ComponentState().Contains(csDesigning) || Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  if (!form || !form->Active() || !FMouseInside) return false;
  return !dynamic_cast<TdxPSSpinEdit*>(form->ActiveControl());
}

void TdxPSSpinEdit::DrawFlatFrame() {
  if (!FFlat || !HandleAllocated()) return;
  // The window DC covers the border too, with its origin at the window's corner, hence a rectangle
  // from 0, 0. The frame is two rings, each one pixel wide.
  HDC dc = GetWindowDC(Handle());
  TRect r(0, 0, Width(), Height());
  if (Enabled() && FlatHighlighted()) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  } else {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FrameRect(dc, &r, face);
  }
  TRect inner = r;
  InflateRect(&inner, -1, -1);
  FrameRect(dc, &inner, GetSysColorBrush(Enabled() ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT));
  ReleaseDC(Handle(), dc);
}

void TdxPSSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    // Enter and Esc come here first, as into a multi-line edit; KeyPress hands them on.
    TCustomEdit::Dispatch(Message);
    Message.Result |= DLGC_WANTALLKEYS;
    return;
  case WM_CUT:
  case WM_PASTE:
    if (!FEditorEnabled || ReadOnly()) return;
    break;
  case WM_CONTEXTMENU:
    // A right click on an up-down pair is passed up to its parent window with the pair's handle;
    // the edit must not answer it with its own menu.
    if (HWND(Message.WParam) != Handle()) return;
    break;
  case CM_ENTER: {
    // After a mouse click the caret belongs where the user clicked, so the text is selected only
    // when the focus came another way.
    const bool byMouse = GetKeyState(VK_LBUTTON) < 0;
    TCustomEdit::Dispatch(Message);
    if (AutoSelect() && !byMouse) SelectAll();
    DrawFlatFrame();
    return;
  }
  case CM_EXIT:
    // Before the inherited handling, so that code run on leaving the edit reads the checked and
    // reformatted text.
    ReapplyValue();
    TCustomEdit::Dispatch(Message);
    DrawFlatFrame();
    return;
  case WM_NCPAINT:
    TCustomEdit::Dispatch(Message);
    DrawFlatFrame();
    return;
  case CM_MOUSEENTER:
  case CM_MOUSELEAVE:
    FMouseInside = Message.Msg == CM_MOUSEENTER;
    TCustomEdit::Dispatch(Message);
    DrawFlatFrame();
    return;
  case CM_ENABLEDCHANGED:
    TCustomEdit::Dispatch(Message);
    for (TdxUpDown* pair : {FLineButtons, FPageButtons})
      if (pair) pair->SetEnabled(Enabled());
    DrawFlatFrame();
    return;
  case CM_FONTCHANGED:
  case CM_BIDIMODECHANGED:
    TCustomEdit::Dispatch(Message);
    // A larger font can raise the minimum height above the present one.
    if (Height() < MinHeight()) SetHeight(MinHeight());
    UpdateButtons();
    return;
  case WM_SIZE:
    TCustomEdit::Dispatch(Message);
    UpdateButtons();
    return;
  default: break;
  }
  TCustomEdit::Dispatch(Message);
}
