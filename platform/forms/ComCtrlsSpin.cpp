// Spin buttons, the spin edit and the up-down arrows: stepping a number by arrows that repeat
// while held, by keys, and keeping it in range.

#include <algorithm>
#include <climits>

#include "platform/forms/ComCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Mouse presses, timer ticks and keys become steps of a number here. The arrow-pair base remembers
// which half is held and runs the repeat timer, and hands each step to StepArrow. The spin button
// passes it on to its click events, which the spin edit hooks so that arrow clicks end in StepBy.
// The spin edit keeps no number of its own: it parses its text, adds, checks the range and writes
// the text back. The up-down does keep a position, which it copies into the associate's text and
// refreshes from that text before stepping.
BEGIN_PUBLISHED(TSpinButton, TArrowPairControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY(FocusControl)
  PUBLISH_PROPERTY(OnUpClick)
  PUBLISH_PROPERTY(OnDownClick)
END_PUBLISHED(TSpinButton, TArrowPairControl)
BEGIN_PUBLISHED(TSpinEdit, TCustomEdit)
  PUBLISH_PROPERTY_DEFAULT(MinValue, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxValue, 0)
  PUBLISH_PROPERTY_DEFAULT(Increment, 1)
  PUBLISH_PROPERTY_DEFAULT(EditorEnabled, true)
  PUBLISH_PROPERTY_NOT_STORED(Value)
END_PUBLISHED(TSpinEdit, TCustomEdit)
IMPLEMENT_CLASS(TArrowPairControl, TCustomControl)
IMPLEMENT_CLASS(TCustomUpDown, TArrowPairControl)
BEGIN_PUBLISHED(TUpDown, TCustomUpDown)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Min, 0)
  PUBLISH_PROPERTY_DEFAULT(Max, 100)
  PUBLISH_PROPERTY_DEFAULT(Position, 0)
  PUBLISH_PROPERTY_DEFAULT(Increment, 1)
  PUBLISH_PROPERTY_DEFAULT(Wrap, false)
  PUBLISH_PROPERTY(Associate)
  PUBLISH_PROPERTY(OnClickButton)
END_PUBLISHED(TUpDown, TCustomUpDown)

namespace {
constexpr UINT_PTR RepeatTimer = 1;
constexpr int SpinButtonWidth = 15;

// Int64 arithmetic brought back into the int range (a step past INT_MAX stops there).
int SaturatedAdd(int A, int64_t B) {
  // A is widened first, so the sum is formed in 64 bits: 2147483640 plus 10 gives 2147483650,
  // which is cut to 2147483647.
  return int(std::clamp<int64_t>(int64_t(A) + B, INT_MIN, INT_MAX));
}

// Pressed is 0 for the upper arrow, 1 for the lower and -1 for neither. An odd pixel goes to the
// lower half: a height of 25 splits into 12 and 13, the same split ArrowAt uses.
void DrawArrowPair(HDC DC, const TRect& R, int Pressed, bool Enabled) {
  TRect up(R.Left, R.Top, R.Right, R.Top + R.Height() / 2);
  TRect down(R.Left, up.Bottom, R.Right, R.Bottom);
  UINT dis = Enabled ? 0u : UINT(DFCS_INACTIVE);
  DrawFrameControl(DC, &up, DFC_SCROLL,
                   UINT(DFCS_SCROLLUP) | dis | (Pressed == 0 ? UINT(DFCS_PUSHED) : 0u));
  DrawFrameControl(DC, &down, DFC_SCROLL,
                   UINT(DFCS_SCROLLDOWN) | dis | (Pressed == 1 ? UINT(DFCS_PUSHED) : 0u));
}
} // namespace

// ---------------------------------------------------------------------------------------------
TSpinButton::TSpinButton(TComponent* AOwner) : TArrowPairControl(AOwner) {
  FControlStyle = {csCaptureMouse, csOpaque};
  FWidth = 20;
  FHeight = 25;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
}

void TSpinButton::SetFocusControl(TWinControl* Value) { FFocusControl.Set(Value); }

void TSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  FFocusControl.Notification(AComponent, Operation);
}

void TSpinButton::StepArrow(int Arrow) {
  if (Arrow == 0 && FOnUpClick) FOnUpClick(this);
  if (Arrow == 1 && FOnDownClick) FOnDownClick(this);
}

// ---------------------------------------------------------------------------------------------
// Arrow pair

int TArrowPairControl::ArrowAt(int X, int Y) const {
  // A drag with the mouse captured can report points outside the control, and these hit no arrow.
  if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight) return -1;
  return Y < FHeight / 2 ? 0 : 1;
}

void TArrowPairControl::StopRepeat() {
  if (FHandle) KillTimer(FHandle, RepeatTimer);
  if (FPressed >= 0) {
    FPressed = -1;
    Invalidate();
  }
  FRepeating = false;
  FOver = false;
}

void TArrowPairControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FEnabled) return;
  TWinControl* Target = ArrowFocusTarget();
  if (Target && Target->CanFocus() && !Target->Focused()) Target->SetFocus();
  const int Arrow = ArrowAt(X, Y);
  if (Arrow < 0) return;
  FPressed = Arrow;
  FOver = true;
  FRepeating = false;
  Invalidate();
  // The first wait is RepeatDelay; Dispatch switches the timer to RepeatPeriod at the first tick.
  SetTimer(Handle(), RepeatTimer, RepeatDelay, nullptr);
  // The step comes last because it may run a user's handler. If that handler disables the control,
  // StopRepeat must find the press and the timer already set, or the lines above would start them
  // again afterwards.
  StepArrow(Arrow);
}

void TArrowPairControl::MouseMove(TShiftState Shift, int X, int Y) {
  // Sliding off the held arrow only pauses it: FPressed and the timer stay, so sliding back
  // resumes the steps without a new press.
  if (FPressed >= 0) {
    const bool Over = ArrowAt(X, Y) == FPressed;
    if (Over != FOver) {
      FOver = Over;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TArrowPairControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) StopRepeat();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TArrowPairControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_TIMER:
    if (Message.WParam != RepeatTimer) break;
    // KillTimer does not remove a tick already in the queue, so one can still arrive after the
    // release and must not step.
    if (FPressed < 0) {
      KillTimer(FHandle, RepeatTimer);
      return;
    }
    if (!FRepeating) {
      // The first delay is over: from now on a step every period.
      FRepeating = true;
      // Setting a timer with the same window and id replaces the running one, so there is still a
      // single timer.
      SetTimer(FHandle, RepeatTimer, RepeatPeriod, nullptr);
    }
    if (FOver) StepArrow(FPressed);
    return;
  case WM_CANCELMODE:
  case CM_CANCELMODE:
  // Once the capture is lost the button-up may go elsewhere, and without this the arrow would go
  // on stepping.
  case WM_CAPTURECHANGED: StopRepeat(); break;
  case CM_ENABLEDCHANGED:
    if (!FEnabled) StopRepeat();
    break;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TArrowPairControl::Paint() {
  const int Pressed = FOver ? FPressed : -1;
  // The parent counts too, so the arrows inside a disabled spin edit are drawn inactive.
  const bool Enabled = FEnabled && (!FParent || FParent->Enabled());
  DrawArrowPair(Canvas()->Handle(), ClientRect(), Pressed, Enabled);
}

// ---------------------------------------------------------------------------------------------
TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FButton = new TSpinButton(this);
  FButton->SetFocusControl(this);
  FButton->SetOnUpClick(MakeEvent<&TSpinEdit::UpClick>(this));
  FButton->SetOnDownClick(MakeEvent<&TSpinEdit::DownClick>(this));
  FButton->SetParent(this);
  // The text stops before the buttons.
  Perform(EM_SETMARGINS, EC_RIGHTMARGIN, MakeLParam(0, SpinButtonWidth + 2));
  SetText("0");
  PlaceButton();
}

// A new limit leaves the text alone; it takes effect the next time the value is read, set or
// checked on exit.
void TSpinEdit::SetMinValue(int Value) { FMinValue = Value; }
void TSpinEdit::SetMaxValue(int Value) { FMaxValue = Value; }

void TSpinEdit::PlaceButton() {
  if (!FButton) return;
  TRect cr = ClientRect();
  FButton->SetBounds(cr.Right - SpinButtonWidth, cr.Top, SpinButtonWidth, cr.Height());
}

void TSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base goes first, since the button is placed from the client area that results.
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceButton();
}

void TSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  PlaceButton();
}

int TSpinEdit::CheckValue(int Value) const {
  // Equal limits mean no range, so the default 0 and 0 accept any int. The inner max keeps the
  // bounds in the order std::clamp requires: with a minimum of 10 and a maximum of 5, every value
  // becomes 10.
  if (FMaxValue != FMinValue) return std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
  return Value;
}

int TSpinEdit::Value() {
  int v = StrToIntDef(Text(), FMinValue);
  return CheckValue(v);
}

void TSpinEdit::SetValue(int Value) { SetText(IntToStr(CheckValue(Value))); }

void TSpinEdit::StepBy(Int64 Delta) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  // The text is brought into range before the step: with limits 0 and 100 and the text "250", a
  // step of -1 gives 99, not 249.
  SetValue(SaturatedAdd(Value(), Delta));
  SelectAll();
}

void TSpinEdit::UpClick(TObject*) { StepBy(FIncrement); }
// Widened before the sign changes, because the negation of INT_MIN does not fit an int.
void TSpinEdit::DownClick(TObject*) { StepBy(-Int64(FIncrement)); }

void TSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  int64_t step = 0;
  switch (Key) {
  case VK_UP: step = FIncrement; break;
  case VK_DOWN: step = -int64_t(FIncrement); break;
  case VK_PRIOR: step = int64_t(FIncrement) * 10; break;
  case VK_NEXT: step = -int64_t(FIncrement) * 10; break;
  default: TCustomEdit::KeyDown(Key, Shift); return;
  }
  if (ReadOnly()) MessageBeep(0);
  else SetValue(SaturatedAdd(Value(), step));
  // A zeroed key counts as handled, so the edit does not also move its caret.
  Key = 0;
}

void TSpinEdit::KeyPress(char& Key) {
  // As a signed char, a code above 127 would be negative and pass the k < 32 test as an editing
  // key.
  unsigned char k = (unsigned char)Key;
  // Digits and a sign only, and the editing keys (not Enter); nothing typed when the editor is
  // off.
  bool valid = (k >= '0' && k <= '9') || k == '-' || k == '+' || (k < 32 && k != VK_RETURN);
  if (!FEditorEnabled && k >= 32) valid = false;
  if (!valid) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TSpinEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_EXIT) {
    // Leaving puts the text back in range (an empty or unreadable text becomes MinValue).
    int v = StrToIntDef(Text(), FMinValue);
    // Comparing the text as well tidies numbers that are in range but oddly written, such as
    // "007", which becomes "7".
    if (CheckValue(v) != v || IntToStr(v) != Text()) SetValue(v);
  } else if (Message.Msg == CM_ENABLEDCHANGED && FButton) {
    FButton->Invalidate();
  }
  TCustomEdit::Dispatch(Message);
  // A new font brings the edit's default margins back: the text still stops before the buttons.
  if (Message.Msg == WM_SETFONT)
    Perform(EM_SETMARGINS, EC_RIGHTMARGIN, MakeLParam(0, SpinButtonWidth + 2));
}

// ---------------------------------------------------------------------------------------------
TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TArrowPairControl(AOwner) {
  FControlStyle = {csCaptureMouse, csOpaque};
  FWidth = 17;
  FHeight = 25;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
}

void TCustomUpDown::SetPosition(int Value) {
  // The limits are sorted, so a minimum above the maximum still describes a valid range.
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  Value = std::clamp(Value, lo, hi);
  FPosition = Value;
  if (FAssociate) FAssociate->SetText(IntToStr(FPosition));
  Invalidate();
}

void TCustomUpDown::SetAssociate(TWinControl* Value) {
  // Setting the same associate again must not take the arrows' width from it a second time.
  if (Value == FAssociate) return;
  FAssociate.Set(Value);
  if (!Value) return;
  // The arrows take the right end of the associate, which gives up that much of its width; a
  // stored description holds both already placed so.
  if (Value->Parent() == FParent && FParent && !ComponentState().Contains(csLoading)) {
    // With arrows 17 wide, an associate 100 wide at left 10 shrinks to 83 and the arrows go to
    // left 93. Both must share a parent, because their positions are relative to it.
    int w = FWidth;
    int aw = std::max(0, Value->Width() - w);
    Value->SetWidth(aw);
    SetBounds(Value->Left() + aw, Value->Top(), w, Value->Height());
  }
  Value->SetText(IntToStr(FPosition));
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  FAssociate.Notification(AComponent, Operation);
}

void TCustomUpDown::Step(TUDBtnType Button) {
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // The associate's text counts when it holds a number (the user may have typed one).
  if (FAssociate) {
    AnsiString t = FAssociate->Text();
    int v = 0;
    // Text that is not a number leaves FPosition as it was, and the step starts from there.
    if (TryStrToInt(t, v)) FPosition = std::clamp(v, lo, hi);
  }
  int64_t v = int64_t(FPosition) + (Button == btNext ? FIncrement : -int64_t(FIncrement));
  // Wrapping lands on the opposite limit and does not carry the excess. With limits 0 and 100,
  // position 90 and increment 30, the sum 120 becomes 0 when wrapping and 100 otherwise.
  if (v > hi) v = FWrap ? lo : hi;
  if (v < lo) v = FWrap ? hi : lo;
  SetPosition(int(v));
  // The event fires after the position and the associate's text are updated, so a handler sees the
  // new value.
  if (FOnClick) FOnClick(this, Button);
}
