// Sections: the shown-popup list; TcxCustomPopupWindow (construction, show and the modal loop,
// close, window and messages); the thread hooks that close popups on outside clicks, on the
// owner going away and on application deactivation.

#include <algorithm>
#include <map>

#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Shows popup windows for host controls and closes them when the user turns elsewhere. ShowPopup
// adds a popup to the end of one shared list and ClosePopup or the destructor takes it out, so the
// newest popup is last. A popup that takes the focus and runs modally keeps ShowPopup pumping
// messages until it is hidden or freed or the application ends. The hooks read the same list to
// decide which popups a click, a key or a change in an owner window concerns. Event handlers and
// messages can free a popup or its host, so code that still needs them asks a TLifeWatch first.
IMPLEMENT_CLASS(TcxCustomPopupWindow, TcxPopupWindow)

// ---------------------------------------------------------------------------------------------
// Shown-popup list

namespace {
// The static inside the function is built on first use, whatever the order in which other statics
// start. The list holds plain pointers and owns none of the popups.
std::vector<TcxCustomPopupWindow*>& ShownList() {
  static std::vector<TcxCustomPopupWindow*> list;
  return list;
}

// P is only compared and not read through, so the question may also be asked about a popup that
// might have been freed.
bool InShownList(const TcxCustomPopupWindow* P) {
  auto& l = ShownList();
  return std::find(l.begin(), l.end(), P) != l.end();
}

// Watches components for the length of a loop or a hook step: Gone turns true once one of them
// is freed.
class TLifeWatch : public TComponent {
public:
  TLifeWatch() : TComponent(nullptr) {}
  // Components still alive must drop their link to this watch, which usually lives on the stack
  // and ends before they do. Freed ones are null here.
  ~TLifeWatch() override {
    for (TComponent* c : FWatched)
      if (c) c->RemoveFreeNotification(this);
  }
  // Null is ignored, so a caller can pass a missing host unchecked, and a missing host does not
  // count as gone.
  void Watch(TComponent* C) {
    if (!C) return;
    C->FreeNotification(this);
    FWatched.push_back(C);
  }
  bool Gone = false;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The whole list is walked because one component may have been added twice, and each of its
    // entries must be null before the destructor runs.
    for (TComponent*& c : FWatched)
      if (c == AComponent) {
        c = nullptr;
        Gone = true;
      }
  }

private:
  std::vector<TComponent*> FWatched;
};
} // namespace

const std::vector<TcxCustomPopupWindow*>& ShownPopups() { return ShownList(); }

// Tells whether Wnd belongs to a popup opened by a control on AForm, which must itself be a popup.
// If a control on popup A opens popup B, then A with the window of B gives true.
bool detail::IsInPopupsOpenedFrom(TWinControl* AForm, HWND Wnd) {
  if (!dynamic_cast<TcxCustomPopupWindow*>(AForm)) return false;
  for (TcxCustomPopupWindow* other : ShownList()) {
    if (other == AForm || !other->HostControl()) continue;
    if (GetParentForm(other->HostControl()) != AForm) continue;
    if (other->HandleAllocated() && other->Handle() == Wnd) return true;
    if (IsPopupRelatedWindow(other, Wnd)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomPopupWindow: construction

TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AHostControl) : FHostControl(AHostControl) {
  InstallPopupHooks();
  SetFormStyle(fsNormal);
  SetVisible(false);
  FStyle = CreateStyle();
  FStyle->SetOnChanged(MakeEvent<&TcxCustomPopupWindow::StyleChangedHandler>(this));
  FViewInfo = CreateViewInfo();
  SetKeyPreview(true);
  // If the host is freed first, Notification clears FHostControl, so the other methods only have
  // to test it for null.
  if (FHostControl) FHostControl->FreeNotification(this);
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // Taken off the list first, so the hooks do not find a popup that is partly destroyed. It does
  // nothing if the popup was already closed.
  std::erase(ShownList(), this);
  FViewInfo.reset();
  // The handler is removed before the style is freed, so its end cannot call back into the popup.
  FStyle->SetOnChanged({});
  FStyle.reset();
}

std::unique_ptr<TcxContainerStyle> TcxCustomPopupWindow::CreateStyle() {
  return std::make_unique<TcxContainerStyle>(this, false);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomPopupWindow::CreateViewInfo() {
  return std::make_unique<TcxContainerViewInfo>();
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxPopupWindow::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHostControl) FHostControl = nullptr;
}

bool TcxCustomPopupWindow::IsShown() const { return InShownList(this); }

// Makes the window anew so that CreateParams sees the changed flags. A shown popup is closed
// without asking and shown again with the same focus control. If it runs modally, the call returns
// only after the new loop has ended.
void TcxCustomPopupWindow::RecreatePopup() {
  bool shown = IsShown();
  TWinControl* focus = FFocusedControl;
  if (shown) ClosePopup(false);
  if (HandleAllocated()) RecreateWnd();
  if (shown) ShowPopup(focus);
}

void TcxCustomPopupWindow::SetTakesFocus(bool Value) {
  if (FTakesFocus == Value) return;
  FTakesFocus = Value;
  RecreatePopup();
}

void TcxCustomPopupWindow::SetKeepsTopMost(bool Value) {
  if (FKeepsTopMost == Value) return;
  FKeepsTopMost = Value;
  RecreatePopup();
}

void TcxCustomPopupWindow::DoClosed() {
  if (FOnClosed) FOnClosed(this);
}
void TcxCustomPopupWindow::DoClosing() {
  if (FOnClosing) FOnClosing(this);
}
void TcxCustomPopupWindow::DoShown() {
  if (FOnShown) FOnShown(this);
}
void TcxCustomPopupWindow::DoShowing() {
  if (FOnShowing) FOnShowing(this);
}

// VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows. GetMessageHookProc
// asks this for keys pressed with Alt: Alt+Down passes, Alt+F does not.
bool TcxCustomPopupWindow::IsSysKeyAccepted(Word Key) const {
  return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4;
}

// Falls back from the control to its first tab stop and then to the popup itself, so the result is
// not null.
TWinControl* TcxCustomPopupWindow::GetFirstFocusableControl(TWinControl* AControl) {
  if (!AControl) return this;
  if (AControl->CanFocus() && AControl->TabStop()) return AControl;
  if (TWinControl* next = AControl->FindNextControl(nullptr, true, true, false)) return next;
  return this;
}

bool TcxCustomPopupWindow::PopupFocused() const {
  if (!IsShown() || !FTakesFocus || !HandleAllocated()) return false;
  HWND focus = GetFocus();
  auto* self = const_cast<TcxCustomPopupWindow*>(this);
  return focus == self->Handle() || IsPopupRelatedWindow(self, focus);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomPopupWindow: show, modal loop, close

void TcxCustomPopupWindow::ShowPopup(TWinControl* AFocusControl) {
  // A second call while the popup is listed does nothing, which also covers calls made by the
  // handlers run below.
  if (IsShown()) return;
  InstallPopupHooks();
  InitPopup();
  // The size comes before the place, and SetBounds then uses the Width and Height left by this
  // step.
  CalculateSize();
  TPoint p;
  CalculatePosition(p);
  SetBounds(p.X, p.Y, Width(), Height());
  // Listed before DoShowing and Show, so IsShown is already true in the handlers and the hooks
  // know the popup while its window appears.
  ShownList().push_back(this);
  FFocusedControl = FTakesFocus ? GetFirstFocusableControl(AFocusControl) : AFocusControl;
  TLifeWatch watch;
  watch.Watch(this);
  watch.Watch(FHostControl);
  DoShowing();
  if (watch.Gone) return;
  if (FTakesFocus) Show();
  else {
    // Shown without taking the activation: the form's showing activates only an enabled window.
    HandleNeeded();
    EnableWindow(Handle(), false);
    // Enables the window again when Show returns or throws, unless the popup was freed meanwhile.
    // While it is disabled, the loop in Deactivate passes over it.
    struct TEnable {
      TLifeWatch& W;
      TcxCustomPopupWindow* P;
      ~TEnable() {
        if (!W.Gone && P->HandleAllocated()) EnableWindow(P->Handle(), true);
      }
    } enable{watch, this};
    Show();
  }
  if (watch.Gone) return;
  if (FTakesFocus) {
    TWinControl* f = FFocusedControl ? FFocusedControl : this;
    if (f->CanFocus()) f->SetFocus();
  } else {
    if (FFocusedControl && FFocusedControl->CanFocus()) FFocusedControl->SetFocus();
    TCustomForm* form = FHostControl ? GetParentForm(FHostControl) : nullptr;
    // Over a topmost form an ordinary popup would be hidden behind it, so the popup takes the
    // form's level. Without a form it is topmost.
    bool topmost = !form || (form->HandleAllocated() &&
                             (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    SetWindowPos(Handle(), topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  if (watch.Gone) return;
  // A result left from an earlier showing would make the loop below close the popup on its first
  // pass.
  SetModalResult(mrNone);
  DoShown();
  // Other popups return here still open, and their closing is left to the hooks, Deactivate or a
  // direct call.
  if (watch.Gone || !FTakesFocus || !FRunsModal) return;
  // The loop leaves as soon as a message frees the popup or its host: nothing of theirs is read
  // after that.
  while (!watch.Gone && Visible() && !Application->Terminated()) {
    MSG m;
    // The oldest waiting Alt key press is looked at without taking it, and removed only if it is
    // Enter, Alt itself or Space. Alt+Down stays in the queue for the normal way.
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_MENU), WPARAM(VK_SPACE)})
      if (PeekMessage(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) && m.wParam == key)
        PeekMessage(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    // CloseQuery may refuse. ClosePopup then resets the result, the popup stays visible and the
    // loop goes on.
    if (ModalResult() != mrNone) {
      ClosePopup(true);
      if (watch.Gone || !Visible()) break;
    }
    Application->HandleMessage();
  }
}

void TcxCustomPopupWindow::ClosePopup(bool AAskCloseQuery) {
  if (!IsShown()) return;
  if (AAskCloseQuery && !CloseQuery()) {
    // Without this reset the modal loop would ask CloseQuery again on every pass.
    SetModalResult(mrNone);
    return;
  }
  // Leaves the list before the events and the hiding, so a nested ClosePopup returns at once and
  // the hooks no longer find the popup.
  std::erase(ShownList(), this);
  TLifeWatch watch;
  watch.Watch(this);
  DoClosing();
  if (watch.Gone) return;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  DoClosed();
  if (watch.Gone) return;
  // A hidden window that kept the capture would go on receiving the mouse input meant for other
  // windows.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TcxCustomPopupWindow::PostClosePopup() {
  // Posted rather than sent, so the close runs only after the code now handling a message has
  // returned.
  if (HandleAllocated()) PostMessage(Handle(), CXM_CLOSEPOPUPWINDOW, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomPopupWindow: window and messages

void TcxCustomPopupWindow::AdjustClientRect(TRect& Rect) {
  // Until a descendant has computed its frame the whole window is client area.
  if (FViewInfo && !IsRectEmpty(&FViewInfo->ClientRect)) Rect = FViewInfo->ClientRect;
}

void TcxCustomPopupWindow::Paint() { FViewInfo->Paint(PopupCanvas()); }

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  TCustomForm* form = FHostControl ? GetParentForm(FHostControl) : nullptr;
  if (FTakesFocus) {
    // For a popup-style window WndParent is the owner, and Windows keeps an owned window above its
    // owner.
    if (form) Params.WndParent = form->Handle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    bool formTopmost = !form || (form->HandleAllocated() &&
                                 (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    // Needs both the flag and a topmost form, or no form at all. With the flag set over an
    // ordinary form the popup is not topmost.
    if (FKeepsTopMost && formTopmost) Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // A window that never activates: a tool window owned by the host's window.
    Params.Style = WS_POPUP;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    if (!Params.WndParent) {
      if (auto* host = dynamic_cast<TWinControl*>(FHostControl)) Params.WndParent = host->Handle();
      else if (form) Params.WndParent = form->Handle();
    }
  }
  // Keeps the popup's own painting from running over its child controls.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  // The hooks see the popup as shown while its window is made.
  bool added = !IsShown();
  if (added) ShownList().push_back(this);
  struct TLeave {
    TcxCustomPopupWindow* P;
    bool Added;
    ~TLeave() {
      if (Added) std::erase(ShownList(), P);
    }
  } leave{this, added};
  TcxPopupWindow::CreateWnd();
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // Escape during a mouse capture ends only the capture and is used up, so a second Escape is
  // needed to reach the normal handling.
  if (Key == VK_ESCAPE && IsShown() && HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::Deactivate() {
  // Hiding a popup deactivates it. While a close is under way, the lock keeps that from starting
  // another one.
  if (FClosingLock) return;
  // While WM_ACTIVATE deactivates this popup, the window taking the activation is named by it.
  HWND active = FActivatingWindow ? FActivatingWindow : GetActiveWindow();
  auto& list = ShownList();
  TLifeWatch watch;
  watch.Watch(this);
  // Goes from the newest popup down and stops at the active one: with A, B and C open and B
  // active, only C is closed. One close can remove several entries, so the index is checked again.
  for (size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;
    TcxCustomPopupWindow* p = list[i];
    if (p->HandleAllocated() && p->Handle() == active) break;
    if (p->HandleAllocated() && IsWindowEnabled(p->Handle())) p->ClosePopup(false);
    if (watch.Gone) return;
  }
  // The window that took the activation may be one this popup opened (a popup of one of its
  // controls, a window inside it): the popup stays open for it.
  if (active && HandleAllocated() && (active == Handle() || IsPopupRelatedWindow(this, active)))
    return;
  // Does nothing if the loop has already closed this popup.
  if (!list.empty()) ClosePopup(false);
}

void TcxCustomPopupWindow::VisibleChanged() {
  if (!HandleAllocated() || Visible() || !FHostControl) return;
  TCustomForm* form = GetParentForm(FHostControl);
  auto* host = dynamic_cast<TWinControl*>(FHostControl);
  // Only when the focus has fallen back to the form itself is it given to the host. A control that
  // took the focus meanwhile keeps it.
  if (form && form->HandleAllocated() && GetFocus() == form->Handle() && host && host->CanFocus())
    host->SetFocus();
}

void TcxCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CXM_CLOSEPOPUPWINDOW: {
    FClosingLock = true;
    TLifeWatch watch;
    watch.Watch(this);
    // The host is watched too, because handlers run by the close may free it before it gets the
    // message below.
    watch.Watch(FHostControl);
    {
      // The lock does not outlive the close, however it ends.
      TScopeExit unlock([this, &watch] {
        if (!watch.Gone) FClosingLock = false;
      });
      ClosePopup(false);
    }
    if (watch.Gone) return;
    // Sending WM_SETFOCUS runs the host's focus handling but does not by itself move the system
    // focus.
    if (auto* host = dynamic_cast<TWinControl*>(FHostControl); host && host->HandleAllocated())
      SendMessage(host->Handle(), WM_SETFOCUS, 0, 0);
    return;
  }
  // WParam carries a plain pointer, so the control must still exist when the message is handled.
  case CXM_SHOWPOPUPWINDOW: ShowPopup(reinterpret_cast<TWinControl*>(Message.WParam)); return;
  case WM_ACTIVATEAPP: return; // the hooks handle application deactivation
  case WM_ACTIVATE:
    if (LoWord(Message.WParam) == WA_INACTIVE) {
      TLifeWatch watch;
      watch.Watch(this);
      FActivatingWindow = reinterpret_cast<HWND>(Message.LParam);
      TcxPopupWindow::Dispatch(Message);
      // The dispatch can run Deactivate, whose handlers may free the popup, so the field is
      // cleared only if the popup is still there.
      if (!watch.Gone) FActivatingWindow = nullptr;
      return;
    }
    TcxPopupWindow::Dispatch(Message);
    return;
  case WM_ERASEBKGND:
    // Without a background of its own the popup answers 1, which tells Windows that erasing is
    // done, and Paint does the drawing.
    if (HasPopupBackground()) TcxPopupWindow::Dispatch(Message);
    else Message.Result = 1;
    return;
  default: TcxPopupWindow::Dispatch(Message); return;
  }
}

// ---------------------------------------------------------------------------------------------
// Thread hooks

struct TcxPopupHooks {
  static inline HHOOK WndProcHook = nullptr, GetMessageHook = nullptr, MouseHook = nullptr;
  // Set only while MouseClick closes a popup. During that time CallWndProc keeps the caption of
  // the clicked window active, or of whichever window asks if this is null.
  static inline HWND OutsideClickWindow = nullptr;
  static inline bool OutsideClick = false;

  // Replaced window procedures of owner forms whose next WM_NCACTIVATE False is answered 1.
  static std::map<HWND, WNDPROC>& Replaced() {
    static std::map<HWND, WNDPROC> map;
    return map;
  }
  // The hook runs before the window gets the message, so the WM_NCACTIVATE it saw is normally the
  // first to arrive here. Answering 1 lets the deactivation go on without drawing the caption
  // inactive. Other messages go to the original procedure.
  static LRESULT OneShotProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto& map = Replaced();
    auto it = map.find(Wnd);
    if (it == map.end()) return DefWindowProc(Wnd, Msg, WParam, LParam);
    WNDPROC original = it->second;
    // The entry goes and the original procedure is back before it is called, so that call may
    // replace it again.
    map.erase(it);
    SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    if (Msg == WM_NCACTIVATE && !WParam) return 1;
    return original(Wnd, Msg, WParam, LParam);
  }
  static void KeepCaptionActive(HWND Wnd) {
    auto& map = Replaced();
    // A second replacement would store OneShotProc as the original and lose the window's own
    // procedure.
    if (map.count(Wnd)) return;
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWL_WNDPROC));
    if (!current) return;
    map[Wnd] = current;
    SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OneShotProc));
  }

  static bool Alive(TcxCustomPopupWindow* P) { return InShownList(P) && !P->IsDestroying(); }
  static TWinControl* OwnerWindowControl(TcxCustomPopupWindow* P) {
    return dynamic_cast<TWinControl*>(P->HostControl());
  }
  static bool OwnerAlive(TcxCustomPopupWindow* P) {
    TControl* host = P->HostControl();
    return host && !host->ComponentState().Contains(csDestroying);
  }
  // Closed through the form's Close; a popup the form only hid leaves the list as well.
  static void CloseThroughForm(TcxCustomPopupWindow* P) {
    TLifeWatch watch;
    watch.Watch(P);
    P->Close();
    if (!watch.Gone && P->IsShown() && !P->Visible()) P->ClosePopup(false);
  }

  static void CallWndProc(const CWPSTRUCT& M) {
    // This is the live list, and closing a popup changes it. Each case below therefore returns
    // after a close, starts again at index 0 or works on a copy.
    auto& list = ShownList();
    switch (M.message) {
    case WM_NCACTIVATE:
      if (M.wParam) return;
      if (OutsideClick) {
        if (M.hwnd == OutsideClickWindow || !OutsideClickWindow) KeepCaptionActive(M.hwnd);
        return;
      }
      // The form is losing its active caption while a popup opened from it is shown, so the
      // caption is kept and the two look like one window.
      for (TcxCustomPopupWindow* p : list) {
        if (p->IsDestroying() || !p->HostControl()) continue;
        TCustomForm* form = GetParentForm(p->HostControl());
        if (form && form->HandleAllocated() && form->Handle() == M.hwnd) {
          KeepCaptionActive(M.hwnd);
          return;
        }
      }
      return;
    case WM_ACTIVATEAPP: {
      if (M.wParam) return;
      for (size_t i = 0; i < list.size();) {
        TcxCustomPopupWindow* p = list[i];
        TCustomForm* form = p->HostControl() ? GetParentForm(p->HostControl()) : nullptr;
        // The whole application is losing the activation, so the caption that was kept active must
        // now be drawn inactive.
        if (form && form->HandleAllocated()) PostMessage(form->Handle(), WM_NCACTIVATE, 0, 0);
        // A popup that has the focus and is active stays open while the user is in another
        // application.
        if (p->CapturesFocus() && p->Active()) {
          ++i;
          continue;
        }
        TControl* host = p->HostControl();
        TLifeWatch watch;
        watch.Watch(host);
        p->ClosePopup(false);
        if (!watch.Gone)
          if (auto* c = dynamic_cast<TcxControl*>(host)) c->FocusChanged();
        // ClosePopup(false) cannot be refused, so the closed popup has left the list. Handlers may
        // have closed others too, hence the new start.
        i = 0;
      }
      return;
    }
    case WM_DESTROY:
      for (TcxCustomPopupWindow* p : list)
        if (!p->IsDestroying() && p->HandleAllocated() && p->Handle() == M.hwnd) {
          CloseThroughForm(p);
          return;
        }
      return;
    case WM_CLOSE:
      for (TcxCustomPopupWindow* p : list) {
        if (p->IsDestroying()) continue;
        if (p->HandleAllocated() && p->Handle() == M.hwnd) {
          TLifeWatch watch;
          watch.Watch(p);
          watch.Watch(p->HostControl());
          CloseThroughForm(p);
          // If the popup took the focus and really closed, the request goes on to the host's form:
          // Alt+F4 in such a popup closes the form too.
          if (watch.Gone || p->IsShown() || !p->CapturesFocus() || !OwnerAlive(p)) return;
          TCustomForm* form = GetParentForm(p->HostControl());
          if (form && form->HandleAllocated()) SendMessage(form->Handle(), WM_CLOSE, 0, 0);
          return;
        }
        // A popup that does not take the focus is closed when its host's form is asked to close.
        if (!p->CapturesFocus() && OwnerAlive(p)) {
          TCustomForm* form = GetParentForm(p->HostControl());
          if (form && (!form->HandleAllocated() || form->Handle() == M.hwnd)) p->ClosePopup(false);
          return;
        }
      }
      return;
    case WM_SHOWWINDOW: {
      if (M.wParam) return;
      for (size_t i = list.size(); i-- > 0;) {
        TcxCustomPopupWindow* p = list[i];
        TWinControl* owner = OwnerWindowControl(p);
        if (p->IsDestroying() || !OwnerAlive(p) || !owner || !owner->HandleAllocated() ||
            owner->Handle() != M.hwnd)
          continue;
        // This popup and every one above it, topmost first.
        std::vector<TcxCustomPopupWindow*> doomed(list.begin() + ptrdiff_t(i), list.end());
        TLifeWatch watch;
        for (TcxCustomPopupWindow* d : doomed) watch.Watch(d);
        // Closing one popup may close or free others, so each is looked up again first. With A, B
        // and C open and B's owner hidden, C and then B close and A stays.
        for (size_t k = doomed.size(); k-- > 0;)
          if (InShownList(doomed[k])) doomed[k]->ClosePopup(false);
        return;
      }
      return;
    }
    // IsWindowVisible is also false when a parent window is hidden, so the owner need not be
    // hidden itself for its popup to close.
    case WM_WINDOWPOSCHANGED:
      for (size_t i = 0; i < list.size();) {
        TcxCustomPopupWindow* p = list[i];
        TWinControl* owner = OwnerWindowControl(p);
        if (!p->IsDestroying() && p->HandleAllocated() && OwnerAlive(p) && owner &&
            owner->HandleAllocated() && owner->Handle() == M.hwnd &&
            !IsWindowVisible(owner->Handle())) {
          p->ClosePopup(false);
          i = 0;
          continue;
        }
        ++i;
      }
      return;
    default: return;
    }
  }

  static LRESULT WndProcHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HC_ACTION && !ShownList().empty())
      CallWndProc(*reinterpret_cast<CWPSTRUCT*>(LParam));
    return CallNextHookEx(WndProcHook, Code, WParam, LParam);
  }

  static LRESULT GetMessageHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    auto& list = ShownList();
    // Only messages really taken from the queue are changed. A mere peek, like the first one in
    // the modal loop, leaves them as they are.
    if (Code == HC_ACTION && !list.empty() && (WParam & PM_REMOVE)) {
      auto* m = reinterpret_cast<MSG*>(LParam);
      TcxCustomPopupWindow* top = list.back();
      // The newest popup decides. This hook cannot drop a message but can change it, and WM_NULL
      // has no effect in the window that gets it.
      if (m->message == WM_SYSKEYDOWN && !top->IsModalCapturing() &&
          !top->IsSysKeyAccepted(Word(m->wParam)))
        m->message = WM_NULL;
    }
    return CallNextHookEx(GetMessageHook, Code, WParam, LParam);
  }

  // Answers whether the click is swallowed.
  static bool MouseClick(UINT Msg, HWND Wnd, TPoint P) {
    auto& list = ShownList();
    for (size_t i = 0; i < list.size();) {
      TcxCustomPopupWindow* p = list[i];
      // A click inside a popup or in a window related to it leaves that popup open, as does any
      // click while a focus-taking popup is not active.
      if ((p->CapturesFocus() && !p->Active()) || (p->HandleAllocated() && p->Handle() == Wnd) ||
          IsPopupRelatedWindow(p, Wnd)) {
        ++i;
        continue;
      }
      TControl* host = p->HostControl();
      if (IsOwnerFormWindow(host, Wnd)) {
        bool onOwner = false;
        if ((Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && host) {
          auto* owner = dynamic_cast<TWinControl*>(host);
          bool inOwner = owner && owner->HandleAllocated() &&
                         (owner->Handle() == Wnd || IsChild(owner->Handle(), Wnd));
          TRect anchor = p->AnchorBounds();
          if (inOwner && p->AnchorParent()) {
            // The anchor is moved to screen coordinates because P is in them. With the parent's
            // client origin at (200, 100), an anchor from (5, 30) to (105, 50) becomes (205, 130)
            // to (305, 150), and a click at (210, 140) is on it.
            TPoint tl = p->AnchorParent()->ClientToScreen(Point(anchor.Left, anchor.Top));
            anchor = TRect(tl.X, tl.Y, tl.X + anchor.Width(), tl.Y + anchor.Height());
            onOwner = PtInRect(anchor, P);
          }
        }
        // Two watches are needed because the outcomes differ: a freed popup must not be unlocked,
        // while a freed host decides whether the click is swallowed.
        TLifeWatch popupWatch, hostWatch;
        popupWatch.Watch(p);
        hostWatch.Watch(host);
        // Set before the close so that Deactivate, run by the hiding, does not close popups a
        // second time.
        p->SetClosingLock(true);
        OutsideClick = true;
        OutsideClickWindow = Wnd;
        {
          struct TClear {
            TcxCustomPopupWindow* P;
            TLifeWatch& W;
            ~TClear() {
              OutsideClick = false;
              OutsideClickWindow = nullptr;
              if (!W.Gone) P->SetClosingLock(false);
            }
          } clear{p, popupWatch};
          p->ClosePopup(false);
        }
        // A click on the anchor is swallowed only if the close freed, began to destroy or hid the
        // host it was meant for. Gone is tested first, so a freed host is not read.
        if (onOwner &&
            (hostWatch.Gone || host->ComponentState().Contains(csDestroying) || !host->Visible()))
          return true;
        i = 0;
        continue;
      }
      ++i;
    }
    return false;
  }

  static LRESULT MouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HC_ACTION && !ShownList().empty()) {
      UINT msg = UINT(WParam);
      // Only left presses and double clicks count, in the client area or on the frame. Other mouse
      // messages pass on without closing a popup.
      if (msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK || msg == WM_LBUTTONDOWN ||
          msg == WM_LBUTTONDBLCLK) {
        auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam);
        if (MouseClick(msg, mh->hwnd, mh->pt)) return 1;
      }
    }
    return CallNextHookEx(MouseHook, Code, WParam, LParam);
  }
};

void InstallPopupHooks() {
  // Both the constructor and ShowPopup call this, so a popup made before RemovePopupHooks ran gets
  // the hooks back when it is shown.
  if (PopupHooksInstalled()) return;
  TcxPopupHooks::WndProcHook =
      SetWindowsHookEx(WH_CALLWNDPROC, &TcxPopupHooks::WndProcHookProc, nullptr, 0);
  TcxPopupHooks::GetMessageHook =
      SetWindowsHookEx(WH_GETMESSAGE, &TcxPopupHooks::GetMessageHookProc, nullptr, 0);
  TcxPopupHooks::MouseHook = SetWindowsHookEx(WH_MOUSE, &TcxPopupHooks::MouseHookProc, nullptr, 0);
}

void RemovePopupHooks() {
  // Each handle is cleared after its hook is removed, so a second call does nothing and a later
  // install starts afresh.
  for (HHOOK* h :
       {&TcxPopupHooks::WndProcHook, &TcxPopupHooks::GetMessageHook, &TcxPopupHooks::MouseHook})
    if (*h) {
      UnhookWindowsHookEx(*h);
      *h = nullptr;
    }
}

// The first hook stands for all three, which are set and removed together.
bool PopupHooksInstalled() { return TcxPopupHooks::WndProcHook != nullptr; }
