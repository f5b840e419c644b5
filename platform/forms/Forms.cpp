// TCustomForm, TApplication, TScreen, TMouse, THintWindow.

#include "platform/forms/Forms.h"
#include "platform/forms/Controls_internal.h"

#include <algorithm>
#include <new>

#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Runs the windowed side of a program: one application object pumps messages, and forms turn them
// into events, focus changes, menus and modal results. Three globals, Application, Screen and
// Mouse, are built with the program; each form enters itself in Screen's list when constructed and
// leaves it when destroyed. CreateForm builds a form, reads its stored description and runs
// OnCreate; Run then shows the main form and handles messages until termination is asked for. Keys
// are offered to menus and controls before normal dispatch, and an empty queue drives the idle
// work, including hints. Exceptions raised by handlers end up in TApplication::HandleException.
BEGIN_PUBLISHED(TCustomForm, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_PROPERTY_DEFAULT(Visible, false)
  PUBLISH_PROPERTY_DEFAULT(BorderStyle, bsSizeable)
  PUBLISH_PROPERTY_DEFAULT(FormStyle, fsNormal)
  PUBLISH_PROPERTY_DEFAULT(Position, poDesigned)
  PUBLISH_PROPERTY_DEFAULT(WindowState, wsNormal)
  PUBLISH_PROPERTY_DEFAULT(KeyPreview, false)
  PUBLISH_PROPERTY(ActiveControl)
  PUBLISH_PROPERTY(Menu)
  PUBLISH_PROPERTY_DEFAULT(AlphaBlend, false)
  PUBLISH_PROPERTY_DEFAULT(AlphaBlendValue, 255)
  PUBLISH_PROPERTY_DEFAULT(TransparentColor, false)
  PUBLISH_PROPERTY_DEFAULT_AS(TransparentColorValue, clBlack, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(AutoScroll, true)
  PUBLISH_PROPERTY_DEFAULT(Scaled, true)
  // A form keeps its client size: the outer size also depends on the frame and the menu bar,
  // which the description sets after the size.
  PUBLISH_PROPERTY_NOT_STORED(Width)
  PUBLISH_PROPERTY_NOT_STORED(Height)
  PUBLISH_PROPERTY(ClientWidth)
  PUBLISH_PROPERTY(ClientHeight)
  PUBLISH_PROPERTY_DEFAULT(ModalResult, 0)
  PUBLISH_PROPERTY(OnCreate)
  PUBLISH_PROPERTY(OnDestroy)
  PUBLISH_PROPERTY(OnShow)
  PUBLISH_PROPERTY(OnHide)
  PUBLISH_PROPERTY(OnActivate)
  PUBLISH_PROPERTY(OnDeactivate)
  PUBLISH_PROPERTY(OnClose)
  PUBLISH_PROPERTY(OnCloseQuery)
  PUBLISH_PROPERTY(OnPaint)
END_PUBLISHED(TCustomForm, TWinControl)

BEGIN_PUBLISHED(TForm, TCustomForm)
END_PUBLISHED(TForm, TCustomForm)

IMPLEMENT_CLASS_FACTORY(THintWindow, TCustomControl)
IMPLEMENT_CLASS(TApplication, TComponent)
IMPLEMENT_CLASS(TScreen, TComponent)
IMPLEMENT_CLASS(TMonitor, TObject)
IMPLEMENT_CLASS(TMouse, TObject)

TApplication* Application = new TApplication(nullptr);
// Must exist before the first form is constructed, because the form's constructor registers itself
// here without a null test.
TScreen* Screen = new TScreen(nullptr);
TMouse* Mouse = new TMouse();

namespace {
// Both timers live on the application's utility window, where the number is the timer's identity,
// so the two values must differ. Setting a timer again under the same number restarts it.
constexpr UINT_PTR HintShowTimer = 1;
constexpr UINT_PTR HintHideTimer = 2;
} // namespace

// Takes the part before the first bar: "Save|Save the file" gives "Save". A hint without a bar
// serves as both the short and the long form.
AnsiString GetShortHint(const AnsiString& Hint) {
  size_t p = Hint.find('|');
  return p == AnsiString::npos ? Hint : Hint.substr(0, p);
}

// Takes what follows the first bar: "Save|Save the file" gives "Save the file", and "A|B|C" gives
// "B|C", since later bars are left in the text.
AnsiString GetLongHint(const AnsiString& Hint) {
  size_t p = Hint.find('|');
  return p == AnsiString::npos ? Hint : Hint.substr(p + 1);
}

// Asked on every key, focus change and paint of a control: the class info's chain answers the
// cast, not the compiler's type names.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  // With TopForm false the walk stops at the nearest form, counting Control itself. With TopForm
  // true it climbs to the outermost parent, and the result is null when that is not a form, as for
  // a control not yet placed on one.
  if (!Control) return nullptr;
  if (!TopForm) {
    for (TControl* c = Control; c; c = c->Parent())
      if (auto* f = ClassCast<TCustomForm>(c)) return f;
    return nullptr;
  }
  TControl* c = Control;
  while (c->Parent()) c = c->Parent();
  return ClassCast<TCustomForm>(c);
}

// ---------------------------------------------------------------------------------------------
// TCustomForm
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // The fields are set directly, without their setters, so nothing tries to show or repaint a form
  // still being built. The values agree with the defaults in the published table above.
  FVisible = false;
  FWidth = 320;
  FHeight = 240;
  FParentFont = false;
  FParentColor = false;
  FColor = clBtnFace;
  FBrush->SetColor(FColor);
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Holds back UpdateShowing until AfterConstruction, or the constructor below, clears the flag.
  // Without it a Visible value read from the description would show a half-loaded form.
  FFormState.Include(fsCreating);
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
  Screen->AddForm(this);
}

// Builds a form without a stored description. Setting FConstructed makes a later AfterConstruction
// return at once, so neither the resource nor OnCreate is run for it.
TCustomForm::TCustomForm(TComponent* AOwner, int) : TCustomForm(AOwner) {
  // Nothing to read: the form is complete once constructed.
  FCreateNew = true;
  FConstructed = true;
  FFormState.Exclude(fsCreating);
}

TCustomForm::~TCustomForm() {
  // Comes first because RemoveForm asks this form which controls it contains, which needs the form
  // still whole.
  if (Screen) Screen->RemoveForm(this);
  FCanvas.reset();
}

void TCustomForm::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Hides the window through the system call alone: FVisible stays as it was and OnHide does not
  // run, unlike a normal Hide. OnDestroy then runs with the form already off the screen.
  if (FHandle && IsWindowVisible(FHandle)) ::ShowWindow(FHandle, SW_HIDE);
  try {
    DoDestroy();
  } catch (...) {
    // A destructor path cannot throw; the failure is reported like any handler's.
    Application->HandleException(this);
  }
}

// Second stage of construction, run once. The order matters: classes are registered before the
// description names them, fsCreating is cleared before OnCreate, and FVisible is read last so that
// OnCreate still has a say in whether the form appears.
void TCustomForm::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  RegisterFormsClasses();
  // The two base classes have no description of their own; a descendant's is looked up under its
  // class name.
  if (!FCreateNew && ClassType() != TForm::StaticClass() &&
      ClassType() != TCustomForm::StaticClass())
    ReadComponentRes(ClassName(), this);
  FFormState.Exclude(fsCreating);
  DoCreate();
  if (FVisible) UpdateShowing();
}

// Returns false when no resource carries the class name, so the absence of a description is an
// answer here and not an error.
bool TCustomForm::InitInheritedComponent(TClass) {
  if (!FindResourceData(HInstance, rtRCData, ClassName())) return false;
  ReadComponentRes(ClassName(), this);
  return true;
}

TCanvas* TCustomForm::Canvas() const { return FCanvas.get(); }

void TCustomForm::SetAlphaBlend(bool Value) {
  if (SetIfChanged(FAlphaBlend, Value)) SetLayeredAttribs();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (SetIfChanged(FAlphaBlendValue, Value)) SetLayeredAttribs();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (SetIfChanged(FTransparentColor, Value)) SetLayeredAttribs();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (SetIfChanged(FTransparentColorValue, Value)) SetLayeredAttribs();
}

// Brings the window in line with the four blending properties. Without a window nothing happens,
// and CreateWnd calls this again once there is one. With AlphaBlend on at 128 and TransparentColor
// off, just LWA_ALPHA is passed, so the value 128 applies and the colour is ignored.
void TCustomForm::SetLayeredAttribs() {
  if (!FHandle || ComponentState().Contains(csDesigning)) return;
  const DWORD style = DWORD(GetWindowLong(FHandle, GWL_EXSTYLE));
  if (FAlphaBlend || FTransparentColor) {
    // The system accepts layered attributes only on a window that already has this style, so it is
    // added first.
    if (!(style & WS_EX_LAYERED))
      SetWindowLong(FHandle, GWL_EXSTYLE, LONG_PTR(style | WS_EX_LAYERED));
    SetLayeredWindowAttributes(FHandle, ColorToRGB(FTransparentColorValue), FAlphaBlendValue,
                               (FAlphaBlend ? LWA_ALPHA : 0) |
                                   (FTransparentColor ? LWA_COLORKEY : 0));
  } else if (style & WS_EX_LAYERED) {
    SetWindowLong(FHandle, GWL_EXSTYLE, LONG_PTR(style & ~WS_EX_LAYERED));
    // The system does not redraw a window that stops being layered, so the frame, the client area
    // and the child windows are all invalidated.
    RedrawWindow(FHandle, nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

// The inherited call fills the whole structure first; both style words are then replaced, since a
// form is a top-level popup and not a child. The border style decides the caption, the frame and
// the buttons, and bsNone leaves the bare popup.
void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = 0;
  switch (FBorderStyle) {
  case bsNone: break;
  case bsSingle:
    Params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER;
    break;
  case bsSizeable:
    Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    break;
  case bsDialog:
    Params.Style |= WS_CAPTION | WS_SYSMENU;
    Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    break;
  case bsToolWindow:
    Params.Style |= WS_CAPTION | WS_SYSMENU;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    break;
  case bsSizeToolWin:
    Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    break;
  }
  // Covers creation; SetFormStyle makes the same change on a window that already exists.
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  // A form's window has no parent window, whatever component owns the form.
  Params.WndParent = nullptr;
}

// Settles the client size that loading could only record. The frame is the outer size less the
// client size: with FWidth 320, a client width of 312 and a pending 400, the window becomes 320 -
// 312 + 400 = 408 wide. A pending value of -1 means none was given, and that side keeps its outer
// size.
void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (FMenu) FMenu->SetWindowHandle(FHandle); // before the client size is settled
  SetLayeredAttribs();
  TRect cr = TWinControl::GetClientRect();
  if (FPendingClientWidth >= 0 || FPendingClientHeight >= 0) {
    int w = FPendingClientWidth >= 0 ? FWidth - cr.Width() + FPendingClientWidth : FWidth;
    int h = FPendingClientHeight >= 0 ? FHeight - cr.Height() + FPendingClientHeight : FHeight;
    // Cleared before the resize, so that messages sent during SetWindowPos do not find a size
    // still waiting.
    FPendingClientWidth = FPendingClientHeight = -1;
    ::SetWindowPos(FHandle, nullptr, FLeft, FTop, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // Takes the size the window really got, which the system may have limited.
    UpdateSizeFromWindow();
  }
  // Controls aligned before the window existed were laid out in the whole form; the frame and
  // the menu bar take their part of it now, with the form's size unchanged.
  Realign();
}

void TCustomForm::SetClientWidth(int Value) {
  Value = BoundExtent(Value); // the frame is added to it below
  // While loading, the frame and the menu are not final, so the value waits for CreateWnd.
  // Otherwise the window is created if need be, as the frame's width can be measured only on a
  // real window.
  if (!FHandle && ComponentState().Contains(csLoading)) {
    FPendingClientWidth = Value;
    return;
  }
  HandleNeeded();
  SetWidth(FWidth - TWinControl::GetClientRect().Width() + Value);
}

void TCustomForm::SetClientHeight(int Value) {
  Value = BoundExtent(Value); // the frame is added to it below
  if (!FHandle && ComponentState().Contains(csLoading)) {
    FPendingClientHeight = Value;
    return;
  }
  // Needs the window because the height of the caption and menu bar is part of the difference
  // added: 240 outside and 205 inside turn a wanted 300 into 335.
  HandleNeeded();
  SetHeight(FHeight - TWinControl::GetClientRect().Height() + Value);
}

// Before the window exists the recorded client size stands in for the real one, so aligned
// children are laid out in the size they will have. With a pending width of 400 and no pending
// height, the result is 400 by FHeight.
TRect TCustomForm::GetClientRect() const {
  if (!FHandle && (FPendingClientWidth >= 0 || FPendingClientHeight >= 0))
    return TRect(0, 0, FPendingClientWidth >= 0 ? FPendingClientWidth : FWidth,
                 FPendingClientHeight >= 0 ? FPendingClientHeight : FHeight);
  return TWinControl::GetClientRect();
}

// Asks the system and not FVisible, so it is still false during OnShow, which runs before the
// window appears.
bool TCustomForm::Showing() const { return FHandle && IsWindowVisible(FHandle); }

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // Parentless components, such as menus and timers, are reported when the form itself is the
  // root. Controls have a parent and were covered by the inherited call, so the HasParent test
  // keeps them from being reported twice.
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (TComponent* c = Components(i); !c->HasParent()) Proc(c);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // A recorded client size forces the window into being, because CreateWnd is where that size is
  // turned into an outer size.
  if (FPendingClientWidth >= 0 || FPendingClientHeight >= 0) HandleNeeded();
  Realign();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (!SetIfChanged(FBorderStyle, Value)) return;
  // The border is part of the styles given at creation, so a live window is rebuilt. Without one,
  // the next CreateParams picks up the new value.
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (!SetIfChanged(FFormStyle, Value)) return;
  if (FHandle)
    ::SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (!SetIfChanged(FWindowState, Value)) return;
  // A hidden form just stores the state; UpdateShowing turns it into a show command when the form
  // appears.
  if (FHandle && IsWindowVisible(FHandle))
    ::ShowWindow(FHandle, Value == wsMaximized   ? SW_SHOWMAXIMIZED
                          : Value == wsMinimized ? SW_MINIMIZE
                                                 : SW_RESTORE);
}

// The old menu lets go of the window before the new one takes it. Without a window the menu is
// merely remembered, and CreateWnd attaches it.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) FMenu->SetWindowHandle(nullptr);
  FMenu.Set(Value);
  if (!Value) return;
  // The window shows it as its menu bar; the client area gives up the bar's height.
  if (FHandle) {
    Value->SetWindowHandle(FHandle);
    UpdateSizeFromWindow();
    Realign(); // the bar took its height from the client area, the window kept its size
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Lets the reference to the menu react when the menu is removed, since the form does not own it
  // through this field.
  FMenu.Notification(AComponent, Operation);
}

// Records which control should hold the focus, and moves the focus at once only if the form is
// active. During loading the CanFocus test is skipped, because the control's window and visibility
// are not settled yet; belonging to this form is demanded even then.
void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (FActiveControl == Value) return;
  bool loading = ComponentState().Contains(csLoading);
  if (Value &&
      (Value == this || GetParentForm(Value, false) != this || (!loading && !Value->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Value;
  if (!loading && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  if (!FHandle) return;
  // A remembered control that is now disabled or hidden is passed over, and the form's own window
  // takes the focus, so the keyboard still has a target.
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else ::SetFocus(FHandle);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  bool wasActive = FActive;
  SetActiveControl(Control);
  // Taking the focus runs OnEnter, which may free the control: a freed control has left
  // FActiveControl (DefocusControl) and is not touched again.
  if (Control && FActiveControl != Control) return;
  // Activating the window leads to WM_ACTIVATE, whose handling puts the focus on FActiveControl by
  // itself.
  if (!wasActive && Showing()) ::SetActiveWindow(FHandle);
  // Covers the case where Control was already the active control, so SetActiveControl returned
  // early although the focus was elsewhere.
  if (FActive && Control && FFocusedControl != Control && Control->CanFocus())
    ::SetFocus(Control->Handle());
}

// Records the new focus first and then sends the exit and enter notices, so a handler that asks
// already sees the new state. Moving from Edit1 in Panel1 to Edit2 in Panel2 exits Edit1 and
// Panel1, then enters Panel2 and Edit2; within a single panel, the panel gets neither notice.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) return true;
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  // The form itself is not stored as its active control, so the control last used is remembered
  // while the form's own window has the focus.
  if (Control && Control != this) FActiveControl = Control;
  if (Screen) {
    Screen->FActiveControl = Control;
    Screen->FActiveForm = this;
  }
  // The old control (and the containers the focus leaves) exit before the new one enters.
  for (TWinControl* c = old; c && c != this && !c->ContainsControl(Control); c = c->Parent())
    c->Perform(CM_EXIT, 0, 0);
  // Collected from the inside out and walked backwards, so a container is entered before the
  // control within it.
  std::vector<TWinControl*> entering;
  for (TWinControl* c = Control; c && c != this && !(old && c->ContainsControl(old));
       c = c->Parent())
    entering.push_back(c);
  for (auto it = entering.rbegin(); it != entering.rend(); ++it) (*it)->Perform(CM_ENTER, 0, 0);
  Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
  // False tells the caller that a handler moved the focus on, and that Control no longer holds it.
  return FFocusedControl == Control;
}

// Called when Control, or something inside it, can no longer keep the focus. With Removing the
// references are dropped at once, as the control is going away. Otherwise FFocusedControl stays,
// so that moving the focus to the form still sends the old control its exit notice through
// SetFocusedControl.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (Control->ContainsControl(FFocusedControl)) {
    FFocusedControl = Removing ? nullptr : FFocusedControl;
    if (Removing && Screen && Screen->FActiveControl &&
        Control->ContainsControl(Screen->FActiveControl))
      Screen->FActiveControl = nullptr;
    if (!Removing && FHandle && FActive) ::SetFocus(FHandle);
  }
}

// The handler gets the key by reference and may change it or set it to 0. The new value is written
// back for further handling, and 0 returns true, meaning the key is used up.
bool TCustomForm::DoKeyDown(TMessage& Message) {
  Word key = Word(Message.WParam);
  KeyDown(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TCustomForm::DoKeyUp(TMessage& Message) {
  Word key = Word(Message.WParam);
  KeyUp(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TCustomForm::DoKeyPress(TMessage& Message) {
  char c = char(Message.WParam);
  KeyPress(c);
  // Going through unsigned char keeps characters above 127 from being sign-extended: 0xFD stays
  // 0xFD instead of becoming a huge value.
  Message.WParam = WPARAM((unsigned char)c);
  return c == 0;
}

// Finds the rectangle a screen-centred form is placed in. A missing reference form, a reference to
// this very form or a failed monitor query falls back to the primary screen's size.
TRect TCustomForm::DefaultMonitorRect() const {
  TRect desktop(0, 0, Screen->Width(), Screen->Height());
  HMONITOR m = nullptr;
  switch (FDefaultMonitor) {
  case dmDesktop: return desktop;
  case dmPrimary: m = MonitorFromPoint(Point(0, 0), MONITOR_DEFAULTTOPRIMARY); break;
  case dmMainForm:
  case dmActiveForm: {
    TCustomForm* ref =
        FDefaultMonitor == dmMainForm ? Application->MainForm() : Screen->ActiveForm();
    if (!ref || ref == this) return desktop;
    TRect bounds = ref->BoundsRect();
    m = MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST);
    break;
  }
  }
  MONITORINFO info;
  return m && GetMonitorInfo(m, &info) ? info.rcMonitor : desktop;
}

void TCustomForm::ApplyPosition() {
  // Centring happens once in the form's life, so hiding and showing it again leaves it where the
  // user moved it.
  if (FPositioned) return;
  FPositioned = true;
  TRect area;
  switch (FPosition) {
  case poScreenCenter: area = DefaultMonitorRect(); break;
  case poDesktopCenter: area = TRect(0, 0, Screen->Width(), Screen->Height()); break;
  case poMainFormCenter:
  case poOwnerFormCenter: {
    TCustomForm* ref = FPosition == poMainFormCenter ? Application->MainForm()
                                                     : dynamic_cast<TCustomForm*>(Owner());
    // Without another form to centre on, the screen is used.
    if (!ref || ref == this) area = TRect(0, 0, Screen->Width(), Screen->Height());
    else area = ref->BoundsRect();
    break;
  }
  default: return;
  }
  // On a 1920 by 1080 area, a form of 320 by 240 lands at (1920 - 320) / 2 = 800 and (1080 - 240)
  // / 2 = 420. The area's own corner is added, which matters on a second monitor or over another
  // form.
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2,
            FWidth, FHeight);
}

void TCustomForm::Show() {
  if (!FVisible) {
    SetVisible(true);
  } else {
    UpdateShowing();
  }
  // UpdateShowing returns early for a window already on the screen, so Show on a visible but
  // inactive form still brings it to the front here. A minimized form is left minimized.
  if (FHandle && !FActive && IsWindowVisible(FHandle) && FWindowState != wsMinimized)
    ::SetActiveWindow(FHandle);
}

// Makes the window agree with FVisible. OnShow and OnHide run just on a real change, because a
// window already in the wanted state returns early.
void TCustomForm::UpdateShowing() {
  if (FFormState.Contains(fsCreating)) return;
  if (FVisible) {
    HandleNeeded();
    if (IsWindowVisible(FHandle)) return;
    {
      FFormState.Include(fsShowing);
      // Clears the flag also when OnShow throws.
      TScopeExit shown([this] { FFormState.Exclude(fsShowing); });
      DoShow();
    }
    if (!FVisible) return; // OnShow hid it again
    // Placed after OnShow so that a size set there is the one being centred.
    ApplyPosition();
    int cmd = FWindowState == wsMaximized   ? SW_SHOWMAXIMIZED
              : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                            : SW_SHOWNORMAL;
    ::ShowWindow(FHandle, cmd);
    // A window disabled by a modal form must not become active, hence the IsWindowEnabled test.
    if (FWindowState != wsMinimized && ::GetActiveWindow() != FHandle && IsWindowEnabled(FHandle))
      ::SetActiveWindow(FHandle);
  } else {
    if (!FHandle || !IsWindowVisible(FHandle)) return;
    DoHide();
    ::ShowWindow(FHandle, SW_HIDE);
  }
}

// Shows the form and runs its own message loop until FModalResult is set and CloseModal lets it
// stand. The other visible forms are disabled meanwhile. The form must be hidden, enabled and not
// already modal on entry.
int TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control still holding the mouse would keep receiving its messages although its form is about
  // to be disabled.
  if (GetCaptureControl()) SetCaptureControl(nullptr);
  FFormState.Include(fsModal);
  HWND previous = ::GetActiveWindow();
  std::vector<TCustomForm*> disabled;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    // Forms already disabled are left out of the list, so those an outer modal form disabled stay
    // disabled when this one ends.
    if (f != this && f->HandleAllocated() && IsWindowVisible(f->Handle()) &&
        IsWindowEnabled(f->Handle())) {
      EnableWindow(f->Handle(), false);
      disabled.push_back(f);
    }
  }
  auto restore = [&]() {
    for (TCustomForm* f : disabled)
      if (f->HandleAllocated()) EnableWindow(f->Handle(), true);
    disabled.clear();
  };
  TModalResult result = mrNone;
  {
    // A failure gives the other forms back and hides this one, then goes on to the caller.
    TScopeExit failed([&] {
      restore();
      if (FHandle) {
        FVisible = false;
        ::ShowWindow(FHandle, SW_HIDE);
      }
      FFormState.Exclude(fsModal);
    });
    FModalResult = mrNone;
    Show();
    do {
      try {
        Application->HandleMessage();
      } catch (const std::bad_alloc&) {
        throw;
      } catch (...) {
        // The modal loop must survive a failing handler, as the main loop does; the
        // application reports the failure (EAbort silently).
        Application->HandleException(this);
      }
      // Termination ends the loop without asking OnCloseQuery. Otherwise CloseModal may set the
      // result back to mrNone, and the loop then goes on.
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    } while (FModalResult == mrNone);
    result = FModalResult;
    failed.Dismiss();
  }
  // The other forms are enabled before this one is hidden. In the reverse order the system would
  // find no enabled window here to activate and could bring another program to the front.
  restore();
  if (FVisible) Hide();
  FFormState.Exclude(fsModal);
  // The window may have been destroyed or hidden during the loop, so it is checked before it is
  // activated again.
  if (previous && IsWindow(previous) && IsWindowVisible(previous)) ::SetActiveWindow(previous);
  return result;
}

void TCustomForm::CloseModal() {
  // Starts as caNone, so a refusal by OnCloseQuery falls into the same branch as a refusal by
  // OnClose: the result is cleared and the form stays open.
  TCloseAction action = caNone;
  try {
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // A close refused by an error (a value that fails its check, say) leaves the form open and
    // the application reports the error.
    FModalResult = mrNone;
    Application->HandleException(this);
    return;
  }
  switch (action) {
  case caNone: FModalResult = mrNone; break;
  // The deletion is posted, not done here, because ShowModal still has to hide this form after its
  // loop.
  case caFree: Release(); break;
  default: break;
  }
}

// In a modal form this just sets the result, and the loop in ShowModal then asks the close
// questions through CloseModal. For other forms the questions are asked here.
void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever the action, save for caNone, which has
  // already refused the close.
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
  case caHide: Hide(); break;
  case caMinimize: SetWindowState(wsMinimized); break;
  case caFree: Release(); break;
  default: break;
  }
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (FOnCloseQuery) FOnCloseQuery(this, can);
  return can;
}

// Posting the request lets the handler that is running finish before the form is deleted. Without
// a window there is no queue to post to and the form is deleted at once, so the caller must not
// touch it after this call.
void TCustomForm::Release() {
  if (FHandle) ::PostMessage(FHandle, CM_RELEASE, 0, 0);
  else delete this;
}

void TCustomForm::DoCreate() {
  if (FOnCreate) FOnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (FOnDestroy) FOnDestroy(this);
}
void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
}
void TCustomForm::DoHide() {
  if (FOnHide) FOnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (FOnClose) FOnClose(this, Action);
}
void TCustomForm::Activate() {
  if (FOnActivate) FOnActivate(this);
}
void TCustomForm::Deactivate() {
  if (FOnDeactivate) FOnDeactivate(this);
}

void TCustomForm::Paint() {
  if (FOnPaint) FOnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  detail::TCanvasBinding Bound(FCanvas.get(), DC, FFont.get(), FColor);
  Paint();
}

// Routes the form's messages: the menu bar first, then the cases the form handles itself, and the
// rest to TWinControl. CM_RELEASE deletes the form, so nothing after that call may use a member.
void TCustomForm::Dispatch(TMessage& Message) {
  if (FMenu && DispatchMenuMessage(FMenu, Message)) return; // the menu bar's commands and drawing
  switch (Message.Msg) {
  case WM_ACTIVATE:
    // The default handling of an activation puts the focus on the form's own window, so it goes
    // first and SetWindowFocus then moves the focus to the wanted control.
    DefaultHandler(Message);
    if (LoWord(Message.WParam) != WA_INACTIVE) {
      // Set before OnActivate runs, so a handler that changes the active control already moves the
      // focus.
      FActive = true;
      if (Screen) Screen->FActiveForm = this;
      FFormState.Include(fsActivated);
      Activate();
      SetWindowFocus();
    } else {
      FActive = false;
      Deactivate();
    }
    return;
  case WM_SETFOCUS:
    DefaultHandler(Message);
    // The form's window passes the focus on to its active control; it keeps the focus itself when
    // that control cannot take it.
    if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus())
      ::SetFocus(FActiveControl->Handle());
    else SetFocusedControl(this);
    return;
  case WM_CLOSE: Close(); return;
  case WM_SIZE:
    DefaultHandler(Message);
    // Follows changes the user makes with the window's buttons. A restored size counts only on a
    // visible window: sizing the hidden window, as CreateWnd does, would otherwise reset a
    // wsMaximized state waiting for the first show.
    if (Message.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
    else if (Message.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
    else if (Message.WParam == SIZE_RESTORED && FHandle && IsWindowVisible(FHandle))
      FWindowState = wsNormal;
    return;
  case CM_RELEASE: delete this; return;
  case CM_DIALOGKEY:
    // A negative result from GetKeyState means the key is down, so this block runs only while Alt
    // is up.
    if (GetKeyState(VK_MENU) >= 0) {
      switch (int(Message.WParam)) {
      case VK_TAB:
        // Ctrl+Tab is not used for moving between controls here and goes on to the inherited
        // handling.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          // Arrow keys move among the controls of the active control's own parent, while Tab
          // searches from the form. Right and Down go forward, Left and Up backward.
          FActiveControl->Parent()->SelectNext(
              FActiveControl,
              Message.WParam == WPARAM(VK_RIGHT) || Message.WParam == WPARAM(VK_DOWN), false);
          Message.Result = 1;
        }
        return;
      default: break;
      }
    }
    TWinControl::Dispatch(Message);
    return;
  default: TWinControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// THintWindow
THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clInfoBk;
  FParentColor = false;
  FParentFont = false;
  FVisible = false;
  FBrush->SetColor(FColor);
}

// A topmost popup that is kept from being activated, so showing a hint does not take the focus
// from the control it describes.
void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

// Measures the wrapped text without drawing it, then adds a margin: text of 80 by 13 gives a
// rectangle of 86 by 17. A MaxWidth of zero or less means 300.
TRect THintWindow::CalcHintRect(int MaxWidth, const AnsiString& AHint) {
  TRect r(0, 0, MaxWidth > 0 ? MaxWidth : 300, 0);
  // A memory device context is enough for measuring, so the hint needs no window yet.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  DrawText(dc, AHint.c_str(), int(AHint.size()), &r,
           DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // The font must be selected out again before the device context is deleted, as it belongs to
  // FFont.
  SelectObject(dc, old);
  DeleteDC(dc);
  r.Right += 6;
  r.Bottom += 4;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
  SetCaption(AHint);
  FVisible = true;
  // CancelHint releases the window, so showing a hint may have to create it anew.
  HandleNeeded();
  ::SetWindowPos(FHandle, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.Left += 2;
  r.Top += 2;
  Canvas()->Font()->SetColor(clInfoText);
  // Keeps the text from painting its own background over the hint's colour.
  SetBkMode(Canvas()->Handle(), TRANSPARENT);
  AnsiString t = Caption();
  // Uses the same line breaking and prefix flags as CalcHintRect, so the text wraps as it was
  // measured.
  DrawText(Canvas()->Handle(), t.c_str(), int(t.size()), &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

// ---------------------------------------------------------------------------------------------
// TApplication
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FHintWindowClass = THintWindow::StaticClass();
  // Layers below the forms (the client socket's window, for one) hand what their handlers raise
  // to this hook; it reaches the application's own handling.
  ApplicationHandleException = MakeEvent<&TApplication::HandleException>(this);
}

TApplication::~TApplication() {
  // The hook is cleared only while it still points at this object; one installed by someone else
  // stays.
  if (ApplicationHandleException == MakeEvent<&TApplication::HandleException>(this))
    ApplicationHandleException = nullptr;
  if (FLocaleListener) RemoveLocaleChangeListener(FLocaleListener);
  if (FHandle) DeallocateHWnd(FHandle);
  FSavedFormatSettings.reset();
}

// Start-up work waits for the first real use because Application is built during static
// initialization, where the order between source files is not fixed. The flag is set first, so a
// nested call returns at once.
void TApplication::EnsureStarted() {
  if (FStarted) return;
  FStarted = true;
  RegisterFormsClasses();
  FLocaleListener = AddLocaleChangeListener(&TApplication::LocaleChangedProc, this);
}

// Without a title set, the program's file name without path and extension is used:
// C:\Apps\Demo.exe gives Demo.
AnsiString TApplication::Title() const {
  if (!FTitle.empty()) return FTitle;
  return ChangeFileExt(ExtractFileName(ExeName()), "");
}

AnsiString TApplication::ExeName() const { return ParamStr(0); }

// Creates the hidden utility window on demand; the hint timers need it to deliver their messages.
HWND TApplication::Handle() {
  EnsureStarted();
  if (!FHandle) FHandle = AllocateHWnd(MakeEvent<&TApplication::WndProc>(this));
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  try {
    switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == HintShowTimer) {
        // System timers repeat until they are killed, and the hint should be tried once.
        KillTimer(FHandle, HintShowTimer);
        HintTimerExpired();
      } else if (Message.WParam == HintHideTimer) {
        CancelHint();
      }
      return;
    default: Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    }
  } catch (...) {
    // The utility window's handlers report like any other handler run from the loop.
    HandleException(this);
  }
}

TCustomForm* TApplication::CreateForm(TClass FormClass) {
  EnsureStarted();
  if (!FormClass || !FormClass->InheritsFrom(TCustomForm::StaticClass()) ||
      !TFormClass(FormClass).CanCreate())
    throw EInvalidOperation("CreateForm: " + AnsiString(FormClass ? FormClass->Name : "nil") +
                            " is not a form class that can be created");
  // The form stays in the smart pointer until AfterConstruction is through, so a failure while
  // loading or in OnCreate deletes it. FMainForm is set after that, so the first form's OnCreate
  // still finds no main form.
  std::unique_ptr<TCustomForm> owned = TFormClass(FormClass).Create(this);
  owned->AfterConstruction();
  TCustomForm* f = owned.release();
  if (!FMainForm) {
    FMainForm = f;
    f->HandleNeeded();
  }
  return f;
}

// Shows the main form, then pumps messages until FTerminate is set. Running out of memory leaves
// the loop; other failures are reported and the loop goes on.
void TApplication::Run() {
  EnsureStarted();
  if (FMainForm && FShowMainForm) FMainForm->Show();
  while (!FTerminate) {
    try {
      HandleMessage();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      // The loop outlives a failing handler: the failure is reported (EAbort silently) and
      // the next message is handled.
      HandleException(this);
    }
  }
}

// Offers a key message to the form's menu and then to the control that owns the window, before the
// usual dispatch. True means it is used up: ProcessMessage then skips TranslateMessage, so no
// character message follows from it.
bool TApplication::IsKeyMsg(TMsg& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  TWinControl* c = FindControl(Msg.hwnd);
  if (!c) return false;
  // Menu shortcuts of the form come first.
  if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) {
    if (TCustomForm* f = GetParentForm(c);
        f && f->Menu() && f->Menu()->IsShortCut(Word(Msg.wParam), KeyDataToShiftState(Msg.lParam)))
      return true;
  }
  // The offset turns the message into a notification, so the control can tell this early offer
  // from the real key message.
  return c->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Handles at most one message and returns false only for an empty queue. OnMessage sees the
// message first and can claim it by setting handled.
bool TApplication::ProcessMessage(TMsg& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  bool handled = false;
  if (FOnMessage) FOnMessage(Msg, handled);
  if (!handled && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  EnsureStarted();
  TMsg msg;
  while (ProcessMessage(msg)) {}
}

void TApplication::HandleMessage() {
  EnsureStarted();
  TMsg msg;
  if (!ProcessMessage(msg)) {
    // Sleeps until the next message when the idle work is finished. An OnIdle handler that sets
    // its done flag to false keeps the loop running without a pause.
    if (Idle() && !FTerminate) WaitMessage();
  }
}

void TApplication::MouseIdle() {
  // During a capture the mouse belongs to the capturing control wherever the pointer is, so the
  // control under it is not looked up.
  if (GetCaptureControl()) return;
  TPoint p;
  GetCursorPos(&p);
  SetMouseControl(FindDragTarget(p, true));
}

// Runs when the queue is empty: it refreshes the control under the mouse, prepares its hint, then
// calls OnIdle and the action updates. The result tells HandleMessage whether it may wait.
bool TApplication::Idle() {
  MouseIdle();
  // Hints follow the control under the pointer.
  TControl* mc = MouseControl();
  // Acts only when the pointer has reached another control, so a resting mouse does not restart
  // the timer on each idle pass.
  if (mc != FHintControl) {
    CancelHint();
    FHintControl = mc;
    SetHint(mc ? GetLongHint(mc->Hint()) : AnsiString());
    if (mc && FShowHint && mc->ShowHint() && !GetShortHint(mc->Hint()).empty())
      SetTimer(Handle(), HintShowTimer, UINT(FHintPause), nullptr);
  }
  bool done = true;
  try {
    if (FOnIdle) FOnIdle(this, done);
    if (done) IdleUpdateActions();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // OnIdle and the actions' updates run from the loop: reported like any handler's failure.
    HandleException(this);
  }
  return done;
}

namespace {
void SendAppHint(TWinControl* Control, const AnsiString& Hint) {
  // The message carries the address of the caller's string, which is valid only while the call
  // lasts; a handler that wants the text later must copy it.
  Control->Perform(CM_APPHINT, 0, LPARAM(&Hint));
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Control->Controls(i))) SendAppHint(w, Hint);
}
} // namespace

// An OnHint handler takes the place of the broadcast: with one assigned, the forms and their
// controls are not told.
void TApplication::SetHint(const AnsiString& Value) {
  if (!SetIfChanged(FHint, Value)) return;
  if (FOnHint) {
    FOnHint(this);
    return;
  }
  // A copy: a control's handler may change the hint again.
  AnsiString hint = FHint;
  for (int i = 0; i < Screen->FormCount(); ++i) SendAppHint(Screen->Forms(i), hint);
}

void TApplication::HintTimerExpired() {
  // The pointer may have left the control, or the control may be gone, since the timer was
  // started.
  if (!FHintControl || MouseControl() != FHintControl) return;
  THintInfo info;
  info.HintControl = FHintControl;
  GetCursorPos(&info.CursorPos);
  info.HintStr = GetShortHint(FHintControl->Hint());
  info.HintColor = FHintColor;
  // Starts 20 pixels below the pointer. With the pointer at (100, 200) and a measured size of 86
  // by 17, the hint covers (100, 220) to (186, 237).
  info.HintPos = Point(info.CursorPos.X, info.CursorPos.Y + 20);
  info.HideTimeout = FHintHidePause;
  // The control may change the text, colour, position, width and timeout in info; a nonzero answer
  // suppresses the hint.
  if (FHintControl->Perform(CM_HINTSHOW, 0, LPARAM(&info)) != 0) return;
  if (!FHintWindow) {
    TClassRef<THintWindow, TComponent> cls =
        FHintWindowClass ? FHintWindowClass : THintWindow::StaticClass();
    FHintWindow = cls.Create(this).release(); // owned by the application
  }
  SetHint(GetLongHint(FHintControl->Hint()));
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  SetTimer(Handle(), HintHideTimer, UINT(info.HideTimeout), nullptr);
}

void TApplication::CancelHint() {
  if (FHandle) {
    KillTimer(FHandle, HintShowTimer);
    KillTimer(FHandle, HintHideTimer);
  }
  // A hidden hint gives its window back; the next hint makes a new one.
  if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

// The flag ends the loops of Run and ShowModal, and the quit message wakes a loop that is waiting.
void TApplication::Terminate() {
  FTerminate = true;
  PostQuitMessage(0);
}

// Must be called from inside a catch block: the bare throw raises the current exception again to
// find its type, and without one the program ends. EAbort is tested before the general classes so
// that it stays silent. Running out of memory, and types not derived from the classes listed, pass
// on to the caller.
void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (const EAbort&) {
    // The silent exception: nothing to report.
  } catch (const std::bad_alloc&) {
    throw;
  } catch (Exception& e) {
    if (FOnException) FOnException(Sender, &e);
    else ShowException(e);
  } catch (const std::exception& e) {
    Exception ex(Utf8ToCp1254(e.what())); // what() is UTF-8
    if (FOnException) FOnException(Sender, &ex);
    else ShowException(ex);
  }
}

void TApplication::ShowException(const Exception& E) {
  AnsiString msg = E.Message();
  // Adds a full stop after characters above '.' in the code table, which include letters and
  // digits: "Disk full" becomes "Disk full.", while a text ending in '.', '!' or ')' is left as it
  // is. The cast counts letters above 127 as high values, not negative ones.
  if (!msg.empty() && (unsigned char)msg.back() > '.') msg += '.';
  // A sink replaces the message box, so nothing waits for a user.
  if (FExceptionSink) FExceptionSink(Title(), msg);
  else MessageBox(msg, Title(), MB_OK | MB_ICONHAND);
}

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  return ::MessageBox(Text, Caption, Flags);
}

// The flag makes repeated calls harmless, and OnMinimize runs once for each change.
void TApplication::Minimize() {
  if (FMinimized) return;
  FMinimized = true;
  if (FMainForm && FMainForm->HandleAllocated()) ::ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
  if (FOnMinimize) FOnMinimize(this);
}

void TApplication::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  if (FMainForm && FMainForm->HandleAllocated()) ::ShowWindow(FMainForm->Handle(), SW_RESTORE);
  if (FOnRestore) FOnRestore(this);
}

void TApplication::SetUpdateFormatSettings(bool Value) {
  FUpdateFormatSettings = Value;
  // Keeps a copy of the current settings when following the system is turned off;
  // LocaleChangedProc puts that copy back. EnsureStarted below makes sure the listener is
  // registered.
  FSavedFormatSettings.reset(Value ? nullptr : new TFormatSettings(FormatSettings));
  EnsureStarted();
}

void TApplication::LocaleChangedProc(void* Data) {
  auto* app = static_cast<TApplication*>(Data);
  // The library has reloaded the settings already; an application that keeps its own keeps
  // the copy it had.
  if (!app->FUpdateFormatSettings && app->FSavedFormatSettings)
    FormatSettings = *app->FSavedFormatSettings;
  // The settings are final before the forms hear of the change, so controls that format values
  // again use the right ones.
  for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->Perform(CM_WININICHANGE, 0, 0);
}

// Clears the pointers to components that are going away. These fields do not keep their targets
// alive, so a stale one would be used by the next hint or by a form looking for the main form.
void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FHintWindow) FHintWindow = nullptr;
  if (FHintControl && (AComponent == FHintControl)) FHintControl = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TScreen, TMonitor, TMouse
TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  FMenuFont.reset(new TFont());
  FHintFont.reset(new TFont());
}

TScreen::~TScreen() {
  FMonitors.clear();
  FFonts.reset();
  FMenuFont.reset();
  FHintFont.reset();
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::SetCursor(TCursor Value) {
  // The property keeps the value asked for, crDefault included, though the arrow is what gets
  // shown for it.
  FCursor = Value;
  ::SetCursor(Cursors(Value == crDefault ? crArrow : Value));
}

HCURSOR TScreen::Cursors(int Index) {
  // The program's own cursors are looked up first, so an entry can also replace a standard one. A
  // number found nowhere gives the arrow, and crNone gives an empty handle.
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  uintptr_t id = IDC_ARROW;
  switch (Index) {
  case crNone: return HCURSOR();
  case crCross: id = IDC_CROSS; break;
  case crIBeam: id = IDC_IBEAM; break;
  case crSizeNESW: id = IDC_SIZENESW; break;
  case crSizeNS: id = IDC_SIZENS; break;
  case crSizeNWSE: id = IDC_SIZENWSE; break;
  case crSizeWE: id = IDC_SIZEWE; break;
  case crUpArrow: id = IDC_UPARROW; break;
  case crHourGlass:
  case crSQLWait: id = IDC_WAIT; break;
  case crNo:
  case crNoDrop: id = IDC_NO; break;
  case crAppStart: id = IDC_APPSTARTING; break;
  case crHelp: id = IDC_HELP; break;
  case crHandPoint: id = IDC_HAND; break;
  case crSizeAll: id = IDC_SIZEALL; break;
  default: break;
  }
  return LoadCursor(nullptr, MAKEINTRESOURCE(id));
}

// A null handle removes the entry, after which Cursors falls back to the standard cursor for that
// number.
void TScreen::SetCursors(int Index, HCURSOR Value) {
  if (Value) FCursors[Index] = Value;
  else FCursors.erase(Index);
}

// Counts by enumerating the monitors afresh. The old objects are destroyed, so pointers got from
// Monitors before this call must not be used after it.
int TScreen::MonitorCount() {
  FMonitors.clear();
  EnumDisplayMonitors([this](HMONITOR h, const TRect&) {
    auto m = std::make_unique<TMonitor>();
    m->FHandle = h;
    m->FNum = int(FMonitors.size());
    FMonitors.push_back(std::move(m));
    return true;
  });
  return int(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
  // The list is built on first use and kept until MonitorCount runs again, so later lookups do not
  // notice a changed set of monitors.
  if (FMonitors.empty()) MonitorCount();
  if (Index < 0 || Index >= int(FMonitors.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FMonitors[size_t(Index)].get();
}

TRect TScreen::WorkAreaRect() const {
  TRect r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// Gives a fixed list of names, built on first use; the screen keeps ownership of it.
TStrings* TScreen::Fonts() {
  if (!FFonts) {
    auto l = std::make_unique<TStringList>();
    for (const char* n : {"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman"})
      l->Add(n);
    FFonts = std::move(l);
  }
  return FFonts.get();
}

// The list holds plain pointers and does not own the forms, which is why each form must take
// itself out.
void TScreen::AddForm(TCustomForm* F) { FForms.push_back(F); }

void TScreen::RemoveForm(TCustomForm* F) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
  if (FActiveForm == F) FActiveForm = nullptr;
  // The active control is forgotten if it lies on the leaving form, so no pointer to a dying
  // control remains here.
  if (FActiveControl && F->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

TRect TMonitor::BoundsRect() const {
  MONITORINFO mi;
  GetMonitorInfo(FHandle, &mi);
  return mi.rcMonitor;
}
TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi;
  GetMonitorInfo(FHandle, &mi);
  return mi.rcWork;
}
bool TMonitor::Primary() const {
  MONITORINFO mi;
  GetMonitorInfo(FHandle, &mi);
  return (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(&p);
  return p;
}
void TMouse::SetCursorPos(TPoint Value) { ::SetCursorPos(Value.X, Value.Y); }
HWND TMouse::Capture() const { return ::GetCapture(); }
void TMouse::SetCapture(HWND Value) {
  // A null window means giving the capture up.
  if (Value) ::SetCapture(Value);
  else ::ReleaseCapture();
}

// ---------------------------------------------------------------------------------------------
void RegisterFormsClasses() {
  // Called from both EnsureStarted and a form's AfterConstruction, so the classes are known even
  // when a form is built before the application starts; the flag makes the second call do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses(
      {TForm::StaticClass(),        TLabel::StaticClass(),       TEdit::StaticClass(),
       TButton::StaticClass(),      TCheckBox::StaticClass(),    TRadioButton::StaticClass(),
       TGroupBox::StaticClass(),    TPanel::StaticClass(),       TBevel::StaticClass(),
       TShape::StaticClass(),       TPaintBox::StaticClass(),    TImage::StaticClass(),
       TTimer::StaticClass(),       TListBox::StaticClass(),     TComboBox::StaticClass(),
       TMemo::StaticClass(),        TPageControl::StaticClass(), TTabSheet::StaticClass(),
       TProgressBar::StaticClass(), TSpinEdit::StaticClass(),    TDateTimePicker::StaticClass(),
       TToolBar::StaticClass(),     TToolButton::StaticClass(),  TRadioGroup::StaticClass(),
       TStatusBar::StaticClass(),   TBitBtn::StaticClass(),      TSpeedButton::StaticClass(),
       TMaskEdit::StaticClass(),    TRichEdit::StaticClass(),    TUpDown::StaticClass(),
       TOpenDialog::StaticClass(),  TSaveDialog::StaticClass(),  TScrollBox::StaticClass(),
       TTabControl::StaticClass(),  TMenuItem::StaticClass(),    TMainMenu::StaticClass(),
       TPopupMenu::StaticClass(),   TImageList::StaticClass()});
  RegisterClasses({TListView::StaticClass(), TDrawGrid::StaticClass()});
}

// Puts the shared application object back to a state in which Run can start again. Existing forms
// are not freed; only the pointers and handlers held here are cleared.
void detail::ResetApplication() {
  TApplication* a = Application;
  a->CancelHint();
  a->FTerminate = false;
  a->FMainForm = nullptr;
  a->FHintControl = nullptr;
  a->FOnIdle = nullptr;
  a->FOnException = nullptr;
  a->FOnMessage = nullptr;
  a->FExceptionSink = nullptr;
  SetMouseControl(nullptr);
  TMsg msg;
  // Terminate leaves a quit message behind when the loop stops on the flag alone, and the next
  // loop would take it as an order to end.
  while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}
