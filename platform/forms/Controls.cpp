// TControl: bounds, alignment requests, visibility, colour and font inheritance, mouse events;
// and the lookups shared by the control classes (capture, the pointer's control).

#include "platform/forms/Controls.h"
#include "platform/forms/Controls_internal.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser.h"

// Gives controls with and without a window their common behaviour: messages, bounds, inherited
// looks, actions and context menus. A message enters through FWindowProc, WndProc updates the
// capture and press flags, and Dispatch calls the method that fires the event. Setters store their
// value and then often send a CM_ message through Perform, which Dispatch commonly answers with a
// repaint. Size changes pass through SetBounds, which applies the limits, stores the result and
// asks the parent to realign. Two globals, the capture control and the control under the pointer,
// are shared by all controls, and the destructor clears them.
BEGIN_PUBLISHED(TSizeConstraints, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(MaxHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(MinHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(MinWidth, 0)
END_PUBLISHED(TSizeConstraints, TPersistent)

BEGIN_PUBLISHED(TControl, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Left, 0)
  PUBLISH_PROPERTY_DEFAULT(Top, 0)
  PUBLISH_PROPERTY(Width)
  PUBLISH_PROPERTY(Height)
  PUBLISH_PROPERTY_DEFAULT(Align, alNone)
  PUBLISH_PROPERTY_DEFAULT(Anchors, (TAnchors{akLeft, akTop}))
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
  PUBLISH_PROPERTY(Constraints)
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionStored)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, true)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, true)
  PUBLISH_PROPERTY_DEFAULT_AS(Cursor, crDefault, CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY_STORED(Hint, IsHintStored)
  PUBLISH_PROPERTY_STORED(ShowHint, IsShowHintStored)
  PUBLISH_PROPERTY_DEFAULT(ParentShowHint, true)
  PUBLISH_PROPERTY(PopupMenu)
  PUBLISH_PROPERTY(OnContextPopup)
  PUBLISH_PROPERTY(Action)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnDblClick)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseEnter)
  PUBLISH_PROPERTY(OnMouseLeave)
  PUBLISH_PROPERTY(OnResize)
  PUBLISH_PROPERTY(OnCanResize)
  PUBLISH_PROPERTY_STORED(BiDiMode, IsBiDiModeStored)
  PUBLISH_PROPERTY_DEFAULT(ParentBiDiMode, true)
  PUBLISH_DOCK_CLIENT_EVENTS
END_PUBLISHED(TControl, TComponent)

IMPLEMENT_CLASS(TControlActionLink, TActionLink)

namespace {
// Set only for a control without a window of its own, whose parent's window holds the system
// capture for it. For a windowed control it stays null and the system's answer is enough.
TControl* gCaptureControl = nullptr;
// The control that was last told the mouse entered it. SetMouseControl changes it, and the
// destructor clears it.
TControl* gMouseControl = nullptr;
} // namespace

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The mouse message's key flags carry no Alt, so it is read from the keyboard state, where a
  // negative value means the key is down.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if ((KeyData & 0x20000000) || GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Only the first single ampersand decides. In "Save && E&xit" the pair is skipped and the x is
// compared, so VK 'X' matches and 'E' does not. A lone ampersand at the end is ignored, and an
// empty caption gives false.
bool IsAccel(Word VK, const AnsiString& Caption) {
  // "&&" is a literal ampersand; the character after a single '&' is the accelerator.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // Folds only a to z, so the result does not depend on the locale. The unsigned type keeps
    // characters above 127 from turning negative.
    auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    return up((unsigned char)Caption[i + 1]) == up((unsigned char)(VK & 0xFF));
  }
  return false;
}

// Asks the system first, because the capture can go without SetCaptureControl being called; a
// record left over from that is dropped here. The record counts only while its parent's window is
// the one holding the capture.
TControl* GetCaptureControl() {
  HWND cap = ::GetCapture();
  if (!cap) {
    gCaptureControl = nullptr;
    return nullptr;
  }
  if (gCaptureControl && gCaptureControl->Parent() &&
      gCaptureControl->Parent()->HandleAllocated() && gCaptureControl->Parent()->Handle() == cap)
    return gCaptureControl;
  return FindControl(cap);
}

void SetCaptureControl(TControl* Control) {
  // Cleared first, so that releasing the capture or giving it to a windowed control leaves no
  // windowless control on record.
  gCaptureControl = nullptr;
  if (!Control) {
    ::ReleaseCapture();
    return;
  }
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    ::SetCapture(w->Handle());
    return;
  }
  // A control without a window borrows its parent's capture and is remembered as the real target.
  // Without a parent it gets no capture.
  if (Control->Parent()) {
    ::SetCapture(Control->Parent()->Handle());
    gCaptureControl = Control;
  }
}

TControl* MouseControl() { return gMouseControl; }

void SetMouseControl(TControl* Control) {
  if (Control == gMouseControl) return;
  TControl* old = gMouseControl;
  // Stored before the leave message goes out, so a handler that asks MouseControl already gets the
  // new control.
  gMouseControl = Control;
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have moved the pointer to another control or freed this one, whose
  // destructor clears the global. Enter is sent only if neither happened.
  if (Control && gMouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints
void TSizeConstraints::SetMaxHeight(int Value) {
  if (!SetIfChanged(FMaxHeight, Value)) return;
  // Keeps the minimum at or below the maximum by moving the other limit, so the value set last
  // wins: with a minimum of 50, a maximum of 30 lowers the minimum to 30. Zero means no limit and
  // moves nothing.
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  Changed();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (!SetIfChanged(FMaxWidth, Value)) return;
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  Changed();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (!SetIfChanged(FMinHeight, Value)) return;
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Changed();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (!SetIfChanged(FMinWidth, Value)) return;
  // The same rule from the other side: with a maximum of 100, a minimum of 200 raises the maximum
  // to 200.
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Changed();
}
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMaxHeight = s->FMaxHeight;
    FMaxWidth = s->FMaxWidth;
    FMinHeight = s->FMinHeight;
    FMinWidth = s->FMinWidth;
    // Called once after the four fields are copied, so the control is not resized to a half-copied
    // set of limits.
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TSizeConstraints::GetOwner() { return FControl; }
void TSizeConstraints::Changed() {
  // The bounds look unchanged, but SetBounds runs them through the new limits and so brings the
  // control within them. During loading this is left out.
  if (FControl && !FControl->ComponentState().Contains(csLoading))
    FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

// ---------------------------------------------------------------------------------------------
// TControl
TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Messages go through this event rather than straight to WndProc, so code that replaces it sees
  // them first.
  FWindowProc = MakeEvent<&TControl::WndProc>(this);
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FColor = clWindow;
  FFont.reset(new TFont());
  // Changes made to the font object itself, not only through SetFont, arrive in FontChanged.
  FFont->SetOnChange(MakeEvent<&TControl::FontChanged>(this));
  FConstraints.reset(new TSizeConstraints(this));
}

TControl::~TControl() {
  detail::DragControlDestroyed(this);
  // Assigned directly rather than through SetMouseControl, which would send a leave message to a
  // control being destroyed.
  if (gMouseControl == this) gMouseControl = nullptr;
  if (gCaptureControl == this) {
    gCaptureControl = nullptr;
    ::ReleaseCapture();
  }
  FActionLink.reset();
  // The parent drops the control while its font and constraints still exist.
  if (FParent) FParent->RemoveControl(this);
  FConstraints.reset();
  FFont.reset();
}

// Runs the message at once, without the message queue, and returns the result the handler left.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  FWindowProc(m);
  return m.Result;
}

// Updates the press state before Dispatch calls the event methods, so handlers find it current.
// Turning a double click into a press subtracts the left button's difference, which is the same
// for the right and middle buttons.
void TControl::WndProc(TMessage& Message) {
  // While a drag runs, the source's mouse input and the keys that steer it belong to the drag.
  if (detail::DragFilterMessage(this, Message)) return;
  // A control without double clicks takes the second press of a double click as a press.
  if (!FControlStyle.Contains(csDoubleClicks) &&
      (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
       Message.Msg == WM_MBUTTONDBLCLK))
    Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  bool autoDrag = false;
  switch (Message.Msg) {
  case WM_MOUSEMOVE: SetMouseControl(this); break;
  case WM_LBUTTONDOWN:
    // With the capture the release comes here even when the pointer has left the control, so the
    // press is always finished.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // Arms the click: on release Dispatch calls Click only if this flag is still set, which lets a
    // method such as TToolButton::MouseDown call the click off.
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    FControlState.Include(csLButtonDown);
    autoDrag = FDragMode == dmAutomatic;
    break;
  case WM_LBUTTONDBLCLK:
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    FControlState.Include(csLButtonDown);
    autoDrag = FDragMode == dmAutomatic;
    break;
  case WM_LBUTTONUP: FControlState.Exclude(csLButtonDown); break;
  default: break;
  }
  Dispatch(Message);
  // The automatic drag waits for the threshold after OnMouseDown has run; a handler that ran
  // a modal loop may have taken the release already, and then no drag may wait for it.
  if (autoDrag && !ComponentState().Contains(csDesigning) && GetKeyState(VK_LBUTTON) < 0)
    BeginAutoDrag();
}

void TControl::Dispatch(TMessage& Message) {
  // The macros keep the sign, which matters under capture: a pointer 5 pixels left of the control
  // gives x = -5.
  int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  switch (Message.Msg) {
  case WM_LBUTTONDOWN: DoMouseDown(Message, mbLeft, {}); return;
  case WM_RBUTTONDOWN: DoMouseDown(Message, mbRight, {}); return;
  case WM_MBUTTONDOWN: DoMouseDown(Message, mbMiddle, {}); return;
  case WM_LBUTTONDBLCLK:
    // A double click is no click: the release that follows does not click again.
    if (FControlStyle.Contains(csDoubleClicks)) DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
    return;
  case WM_RBUTTONDBLCLK: DoMouseDown(Message, mbRight, {ssDouble}); return;
  case WM_MBUTTONDBLCLK: DoMouseDown(Message, mbMiddle, {ssDouble}); return;
  case WM_LBUTTONUP:
    // The capture goes before the click, so that a click handler that raises leaves no control
    // holding the mouse (the next click would reach it instead of the control under the mouse).
    if (FControlStyle.Contains(csCaptureMouse) && GetCaptureControl() == this)
      SetCaptureControl(nullptr);
    if (FControlState.Contains(csClicked)) {
      // Cleared before Click, so messages handled inside a click handler cannot use the same press
      // again.
      FControlState.Exclude(csClicked);
      // Letting go outside the control drops the click, but the mouse-up event below still
      // follows.
      if (PtInRect(ClientRect(), Point(x, y))) Click();
    }
    DoMouseUp(Message, mbLeft);
    return;
  case WM_RBUTTONUP: {
    DoMouseUp(Message, mbRight);
    // A right click asks for the context menu, at the pointer (screen coordinates).
    TPoint p = ClientToScreen(Point(x, y));
    Perform(WM_CONTEXTMENU, 0, MakeLParam(p.X, p.Y));
    return;
  }
  case WM_CONTEXTMENU: WMContextMenu(Message); return;
  case WM_MBUTTONUP: DoMouseUp(Message, mbMiddle); return;
  case WM_MOUSEMOVE: MouseMove(KeysToShiftState(Message.WParam), x, y); return;
  case CM_MOUSEENTER: MouseEnter(); return;
  case CM_MOUSELEAVE: MouseLeave(); return;
  case CM_PARENTFONTCHANGED:
    if (FParentFont && FParent) {
      // Assign makes the font report a change, and FontChanged would take that as a font of the
      // control's own and clear FParentFont. The flag holds that back.
      FApplyingParentFont = true;
      FFont->Assign(FParent->Font());
      FApplyingParentFont = false;
    }
    return;
  case CM_PARENTCOLORCHANGED:
    if (FParentColor && FParent) {
      SetColor(FParent->Color());
      // SetColor clears FParentColor even when the colour is the same, so it has to be set again
      // after the call.
      FParentColor = true;
    }
    return;
  case CM_PARENTBIDIMODECHANGED: ParentBiDiModeChanged(); return;
  case CM_BIDIMODECHANGED:
  case CM_VISIBLECHANGED:
  case CM_ENABLEDCHANGED:
  case CM_COLORCHANGED:
  case CM_FONTCHANGED:
  case CM_TEXTCHANGED: Invalidate(); return;
  case WM_CANCELMODE:
  case CM_CANCELMODE:
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    // Without this, a release arriving after the cancel would still count as a click.
    FControlState.Exclude(csClicked);
    FControlState.Exclude(csLButtonDown);
    return;
  default: DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETTEXT: {
    // WParam is the buffer size in bytes; the copy is cut to fit and 0-terminated.
    AnsiString t = GetText();
    // Besides there being nowhere to write, a size of 0 would wrap to a huge number in the
    // subtraction below.
    if (Message.WParam == 0 || Message.LParam == 0) {
      Message.Result = 0;
      return;
    }
    // One byte is kept for the terminator: "Button1" into a buffer of 4 gives "But" and a 0, with
    // 3 as the result.
    size_t n = std::min<size_t>(t.size(), size_t(Message.WParam) - 1);
    char* buf = reinterpret_cast<char*>(Message.LParam);
    std::copy(t.begin(), t.begin() + ptrdiff_t(n), buf);
    buf[n] = 0;
    Message.Result = LRESULT(n);
    return;
  }
  case WM_GETTEXTLENGTH: Message.Result = LRESULT(GetText().size()); return;
  case WM_SETTEXT:
    // A null pointer sets an empty text. The change message goes out even when the text is the
    // same, unlike in SetText.
    FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    Perform(CM_TEXTCHANGED, 0, 0);
    Message.Result = 1;
    return;
  default: break;
  }
}

// Leaves the old parent before joining the new one. Setting null only detaches the control, which
// keeps the font and colour it last had.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // Sent after the insertion, because the handlers read the values from FParent.
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// The handler can adjust the size through the references or refuse it altogether; without a
// handler the size is accepted.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool ok = true;
  if (FOnCanResize) FOnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

// The base has no size of its own to propose. SetBounds ignores the result and goes on with
// whatever is in the two references.
bool TControl::CanAutoSize(int&, int&) { return false; }

// Brings the size within the limits, where 0 means none: with 50 and 100 as limits, 120 becomes
// 100 and 30 becomes 50. The minimum is applied last.
void TControl::ConstrainedResize(int& NewWidth, int& NewHeight) {
  const TSizeConstraints* c = FConstraints.get();
  if (c->MaxWidth() > 0 && NewWidth > c->MaxWidth()) NewWidth = c->MaxWidth();
  if (c->MinWidth() > 0 && NewWidth < c->MinWidth()) NewWidth = c->MinWidth();
  if (c->MaxHeight() > 0 && NewHeight > c->MaxHeight()) NewHeight = c->MaxHeight();
  if (c->MinHeight() > 0 && NewHeight < c->MinHeight()) NewHeight = c->MinHeight();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Exact within the window layer's coordinate space, brought to its edge beyond.
  ALeft = BoundCoordinate(ALeft);
  ATop = BoundCoordinate(ATop);
  AWidth = BoundExtent(AWidth);
  AHeight = BoundExtent(AHeight);
  // While loading, the bounds are stored as they come, since the limits may not have been read
  // yet.
  if (!ComponentState().Contains(csLoading)) {
    if (FAutoSize) CanAutoSize(AWidth, AHeight);
    ConstrainedResize(AWidth, AHeight);
    // OnCanResize is asked last, about the size as limited. A refusal restores the old size only;
    // a new position still takes effect.
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
      AWidth = FWidth;
      AHeight = FHeight;
    }
  }
  // Ends the exchange with the parent: its alignment calls SetBounds again, and once the bounds
  // agree nothing more happens.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The whole parent is repainted, which covers both the old place and the new one.
  if (FParent) FParent->Invalidate();
  RequestAlign();
  // Runs after the new bounds are stored and the parent has been asked to align, so an OnResize
  // handler reads current values.
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

// Only records the bounds: no limits, no alignment and no OnResize.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

TRect TControl::GetClientRect() const { return TRect(0, 0, FWidth, FHeight); }
void TControl::SetClientWidth(int Value) { SetWidth(Value); }
void TControl::SetClientHeight(int Value) { SetHeight(Value); }

// Adds the positions up the chain of parents: under a parent whose origin is (110, 70), a control
// at (5, 5) has its origin at (115, 75).
TPoint TControl::ClientOrigin() const {
  if (!FParent) return Point(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return Point(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return Point(P.X - o.X, P.Y - o.Y);
}

void TControl::RequestAlign() {
  if (FParent && (FAlign != alNone || FAnchors != TAnchors{akLeft, akTop} || true))
    FParent->Realign();
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Aligned controls stretch along the sides they fill, as their anchors say.
  switch (Value) {
  case alTop: FAnchors = {akLeft, akTop, akRight}; break;
  case alBottom: FAnchors = {akLeft, akRight, akBottom}; break;
  case alLeft: FAnchors = {akLeft, akTop, akBottom}; break;
  case alRight: FAnchors = {akTop, akRight, akBottom}; break;
  case alClient: FAnchors = {akLeft, akTop, akRight, akBottom}; break;
  default:
    // Leaving an alignment goes back to the default anchors; a control that was not aligned keeps
    // the ones it was given.
    if (old != alNone) FAnchors = {akLeft, akTop};
    break;
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) { FAnchors = Value; }

void TControl::SetAutoSize(bool Value) {
  if (!SetIfChanged(FAutoSize, Value)) return;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  if (ComponentState().Contains(csLoading)) return;
  // Passing the present bounds is enough: SetBounds lets CanAutoSize and the limits change them on
  // the way.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::Show() {
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, WPARAM(Value), 0);
  // A hidden control may give up its place, as on a tool bar, whose layout skips invisible
  // children.
  RequestAlign();
}

// True only when the control and its whole chain of parents are visible.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) {
    // Setting a colour explicitly ends the inheritance even when the colour is the same; only the
    // repaint can be spared.
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (!SetIfChanged(FParentColor, Value)) return;
  // While properties are being read the parent's colour is not fetched; Loaded does that at the
  // end.
  if (Value && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Copies into the existing font object, so the change event set up in the constructor stays
// connected.
void TControl::SetFont(TFont* Value) { FFont->Assign(Value); }

void TControl::FontChanged(TObject*) {
  // A change that did not come from the parent makes the font the control's own.
  if (!FApplyingParentFont) FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (!SetIfChanged(FParentFont, Value)) return;
  if (Value && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetText(const AnsiString& Value) {
  if (GetText() == Value) return;
  SetTextBuf(Value);
  Perform(CM_TEXTCHANGED, 0, 0);
  // The size may depend on the text, so it is worked out after the new text is in place.
  if (FAutoSize) AdjustSize();
}

void TControl::SetTextBuf(const AnsiString& Value) { FText = Value; }

void TControl::SetShowHint(bool Value) {
  FShowHint = Value;
  // Like a colour or font set directly, an explicit value ends the inheritance from the parent.
  FParentShowHint = false;
}
void TControl::SetParentShowHint(bool Value) {
  FParentShowHint = Value;
  if (Value && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor Value) {
  if (!SetIfChanged(FCursor, Value)) return;
  Perform(CM_CURSORCHANGED, 0, 0);
}

// OnContextPopup first (Handled stops there), then the control's popup menu when it pops up by
// itself; otherwise the request goes on to the parent.
void TControl::WMContextMenu(TMessage& Message) {
  // A result that is already set means the request has been answered.
  if (Message.Result) return;
  TPoint sp(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  // A request from the keyboard carries (-1, -1) instead of a pointer position, and OnContextPopup
  // receives the same pair.
  bool keyboard = sp.X == -1 && sp.Y == -1;
  TPoint cp = keyboard ? Point(-1, -1) : ScreenToClient(sp);
  if (!keyboard && !PtInRect(ClientRect(), cp)) {
    DefaultHandler(Message);
    return;
  }
  bool handled = false;
  DoContextPopup(cp, handled);
  if (handled) {
    Message.Result = 1;
    return;
  }
  if (TPopupMenu* menu = GetPopupMenu(); menu && menu->AutoPopup()) {
    menu->SetPopupComponent(this);
    // With no pointer position to use, the menu opens at the control's top left corner.
    if (keyboard) sp = ClientToScreen(Point(0, 0));
    menu->Popup(sp.X, sp.Y);
    Message.Result = 1;
    return;
  }
  // A control without a window has to hand the request to its parent itself; a windowed one leaves
  // it to DefaultHandler.
  if (!dynamic_cast<TWinControl*>(this) && FParent)
    Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
  else DefaultHandler(Message);
}

void TControl::SetPopupMenu(TPopupMenu* Value) { FPopupMenu.Set(Value); }

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Clearing the action drops the link but leaves the caption, hint and other values that came from
// it. One link object is kept when one action replaces another.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    FControlStyle.Exclude(csActionClient);
    return;
  }
  FControlStyle.Include(csActionClient);
  if (!FActionLink) {
    FActionLink.reset(new TControlActionLink(this));
    FActionLink->SetOnChange(MakeEvent<&TControl::DoActionChange>(this));
  }
  FActionLink->SetAction(Value);
  // own link: the action link holds the action; Notification clears it there
  Value->FreeNotification(this);
  ActionChange(Value, ComponentState().Contains(csLoading));
}

void TControl::DoActionChange(TObject* Sender) {
  // Ignores a notice from an action that is no longer the linked one.
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

void TControl::ActionChange(TObject* Sender, bool) {
  // Overwrites the control's own caption, enabled state, hint and visibility. A plain TBasicAction
  // has none to give and changes nothing.
  if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
    SetCaption(a->Caption());
    SetEnabled(a->Enabled());
    SetHint(a->Hint());
    SetVisible(a->Visible());
  }
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  FPopupMenu.Notification(AComponent, Operation);
  if (FActionLink && AComponent == FActionLink->Action()) {
    // The link would otherwise keep pointing at an action that is being freed.
    FActionLink.reset();
  }
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }
void TControl::SetMouseCapture(bool Value) {
  // Also means that passing false releases nothing when another control holds the capture.
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  // Bounds are in the parent's client coordinates, which is what the parent's window expects. An
  // opaque control covers its whole area, so no background erase is asked for.
  TRect r = BoundsRect();
  ::InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::BringToFront() {
  if (!FParent) {
    // A window of its own goes above the other top-level windows, and is activated.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
      ::SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  auto& v = FParent->FControls;
  // The order of the list is the stacking order, with the front control last, so moving to the end
  // brings the control forward. SendToBack inserts it at the beginning instead.
  v.erase(std::find(v.begin(), v.end(), this));
  v.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
    ::SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) {
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
      ::SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  auto& v = FParent->FControls;
  v.erase(std::find(v.begin(), v.end(), this));
  v.insert(v.begin(), this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
    ::SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

// When OnClick is the very method the action has as OnExecute, the call goes through the action
// link instead; a different OnClick replaces the action.
void TControl::Click() {
  // An action runs instead of OnClick unless OnClick was given its own handler.
  if (FOnClick && (!FActionLink || !FActionLink->Action() ||
                   FOnClick.Method() != GetMethodProp(FActionLink->Action(), "OnExecute"))) {
    FOnClick(this);
    return;
  }
  if (FActionLink && FActionLink->Action()) FActionLink->Execute(this);
  else if (FOnClick) FOnClick(this);
}

void TControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  // The key flags of the message do not tell a double click, so the caller passes ssDouble in
  // Shift and it is added here.
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, GET_X_LPARAM(Message.LParam),
            GET_Y_LPARAM(Message.LParam));
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  // Comes before the csNoStdEvents test, so a control that fires no standard events still gives up
  // the capture.
  if (GetCaptureControl() == this && Button == mbLeft) SetCaptureControl(nullptr);
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(Message.WParam), GET_X_LPARAM(Message.LParam),
          GET_Y_LPARAM(Message.LParam));
}

// Catches up on what was held back while loading. The order matters: the parent's font can change
// the automatic size, and the size is settled before the parent is asked to align.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
  }
  if (FAutoSize) AdjustSize();
  RequestAlign();
}
