#include "printing/ui/dxPSPopupMan.h"

#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Threads.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TAbstractdxPSPopupMenuBuilder, TObject)
IMPLEMENT_CLASS_FACTORY(TdxStandardPSPopupMenuBuilder, TAbstractdxPSPopupMenuBuilder)
IMPLEMENT_CLASS(TdxPSPopupMenuController, TBasedxPSSingleton)
IMPLEMENT_CLASS(TPopupMenuControllerNexus, TComponent)

TPopupMenu* TdxStandardPSPopupMenuBuilder::BuildPopupMenu(TControl* Control,
                                                          TPopupMenu* PopupMenu) {
  PopupMenu->SetPopupComponent(Control);
  return PopupMenu;
}

void TdxStandardPSPopupMenuBuilder::Popup(int X, int Y, TPopupMenu* Menu, TControl*) {
  Menu->Popup(X, Y);
}

// ---------------------------------------------------------------------------------------------
// The hooks

struct TdxPSPopupHooks {
  static TdxPSPopupMenuController* Controller() {
    return TBasedxPSSingleton::GetInstance<TdxPSPopupMenuController>(0);
  }

  // The control of the focused window: the first window from it up through its parents that
  // belongs to a control.
  static TWinControl* FocusedControl() {
    for (HWND w = GetFocus(); w; w = GetParent(w))
      if (TWinControl* c = FindControl(w)) return c;
    return nullptr;
  }

  static bool ContainsPoint(TControl* Control, TPoint Screen) {
    return PtInRect(Control->ClientRect(), Control->ScreenToClient(Screen));
  }

  // The registered control a right click at P in the window of Control is meant for; null when
  // the click is not the controller's.
  static TControl* MouseTarget(TdxPSPopupMenuController* C, TWinControl* Control, TPoint P) {
    for (int i = 0; i < Control->ControlCount(); ++i) {
      TControl* child = Control->Controls(i);
      if (C->IsControlRegistered(child) && ContainsPoint(child, P)) return child;
    }
    if (C->IsControlRegistered(Control)) return Control;
    for (TControl* c = Control->Parent(); c; c = c->Parent())
      if (C->IsControlRegistered(c) && ContainsPoint(c, P)) return c;
    return nullptr;
  }

  // Shift+F10 and the menu key (without Alt) in a registered control show its menu when the key
  // goes down; the key's release is taken as well, so that it brings no second menu.
  static LRESULT KeyboardProc(int Code, WPARAM WParam, LPARAM LParam) {
    TdxPSPopupMenuController* c = Controller();
    const HHOOK next = c ? c->FKeyboardHook : nullptr;
    bool handled = false;
    const bool keyDown = (uintptr_t(LParam) & (1u << 31)) == 0;
    const bool altHeld = (uintptr_t(LParam) & (1u << 29)) != 0;
    if (c && Code >= 0 &&
        ((WParam == VK_F10 && GetAsyncKeyState(VK_SHIFT) < 0) || (WParam == VK_APPS && !altHeld))) {
      TWinControl* control = FocusedControl();
      if (control && c->IsControlRegistered(control)) {
        if (keyDown) {
          MSG pending;
          PeekMessage(&pending, GetFocus(), WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE);
          c->ShowPopupMenu(control, control->ClientOrigin());
        }
        handled = true;
      }
    }
    const LRESULT result = CallNextHookEx(next, Code, WParam, LParam);
    return handled ? 1 : result;
  }

  static LRESULT MouseProc(int Code, WPARAM WParam, LPARAM LParam) {
    TdxPSPopupMenuController* c = Controller();
    const HHOOK next = c ? c->FMouseHook : nullptr;
    bool handled = false;
    if (c && Code >= 0 && (WParam == WM_RBUTTONDOWN || WParam == WM_RBUTTONUP)) {
      const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
      if (TWinControl* control = FindControl(info->hwnd)) {
        if (TControl* target = MouseTarget(c, control, info->pt)) {
          if (WParam == WM_RBUTTONUP) c->ShowPopupMenu(target, info->pt);
          handled = true; // the press is swallowed as well
        }
      }
    }
    const LRESULT result = CallNextHookEx(next, Code, WParam, LParam);
    return handled ? 1 : result;
  }
};

// ---------------------------------------------------------------------------------------------

TdxPSPopupMenuController::TdxPSPopupMenuController(TInstanceKey Key) : TBasedxPSSingleton(Key) {}

TdxPSPopupMenuController* dxPSPopupMenuController() { return TdxPSPopupMenuController::Instance(); }

void TdxPSPopupMenuController::InitializeInstance() {
  RegisterBuilder(TdxPSPopupMenuBuilderClass::Of<TdxStandardPSPopupMenuBuilder>());
  const DWORD thread = GetCurrentThreadId();
  FKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, &TdxPSPopupHooks::KeyboardProc, nullptr, thread);
  FMouseHook = SetWindowsHookEx(WH_MOUSE, &TdxPSPopupHooks::MouseProc, nullptr, thread);
  FNexus = std::make_unique<TPopupMenuControllerNexus>(this);
}

void TdxPSPopupMenuController::FinalizeInstance() {
  if (FKeyboardHook) UnhookWindowsHookEx(FKeyboardHook);
  if (FMouseHook) UnhookWindowsHookEx(FMouseHook);
  FKeyboardHook = FMouseHook = nullptr;
  FBuilders.clear();
  while (!FControls.empty()) UnregisterControl(FControls.back());
  FNexus.reset();
}

bool TdxPSPopupMenuController::IsControlRegistered(TControl* Control) const {
  return Control && std::find(FControls.begin(), FControls.end(), Control) != FControls.end();
}

void TdxPSPopupMenuController::RegisterControl(TControl* Control) {
  if (!Control || IsControlRegistered(Control)) return;
  FControls.push_back(Control);
  // own link: the nexus watches any number of controls; a TComponentRef holds one.
  Control->FreeNotification(FNexus.get());
}

void TdxPSPopupMenuController::UnregisterControl(TControl* Control) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  // own link: the nexus watches any number of controls; a TComponentRef holds one.
  if (FNexus) Control->RemoveFreeNotification(FNexus.get());
}

void TdxPSPopupMenuController::RegisterBuilder(TdxPSPopupMenuBuilderClass BuilderClass) {
  if (BuilderClass) FBuilders.push_back(BuilderClass);
}

void TdxPSPopupMenuController::UnregisterBuilder(TdxPSPopupMenuBuilderClass BuilderClass) {
  auto it = std::find(FBuilders.rbegin(), FBuilders.rend(), BuilderClass);
  if (it != FBuilders.rend()) FBuilders.erase(std::next(it).base());
}

TdxPSPopupMenuBuilderClass TdxPSPopupMenuController::BuilderClass() const {
  if (FBuilders.empty()) return TdxPSPopupMenuBuilderClass::Of<TdxStandardPSPopupMenuBuilder>();
  return FBuilders.back();
}

bool TdxPSPopupMenuController::ShowPopupMenu(TControl* Control, TPoint P) {
  if (!Control) return false;
  TControl* owner = Control;
  TPopupMenu* menu = nullptr;
  for (TControl* c = Control; c && !menu; c = c->Parent())
    if ((menu = c->PopupMenu())) owner = c;
  if (menu && !menu->AutoPopup()) menu = nullptr;
  if (menu && P.X >= 0 && !TdxPSPopupHooks::ContainsPoint(owner, P)) menu = nullptr;
  const TdxPSPopupMenuBuilderClass builderClass = BuilderClass();
  if (!menu || !builderClass->CanShowPopup(menu)) return false;

  bool handled = false;
  if (TContextPopupEvent offer = Control->OnContextPopup())
    offer(Control, P.X < 0 ? Point(-1, -1) : Control->ScreenToClient(P), handled);
  if (handled) return true;
  if (P.X < 0) P = Control->ClientOrigin();

  Control->Perform(CM_CANCELMODE, 0, 0);
  if (builderClass->RequiresDoPopup())
    if (TNotifyEvent onPopup = menu->OnPopup()) onPopup(menu);
  std::unique_ptr<TAbstractdxPSPopupMenuBuilder> builder = builderClass.Create();
  if (TPopupMenu* shown = builder->BuildPopupMenu(Control, menu)) {
    try {
      builder->Popup(P.X, P.Y, shown, Control);
    } catch (const Exception&) {
      // Called from a hook: the failure goes to the application's handler, never into the hook.
      Application->HandleException(this);
    }
    builder->FreePopupMenu(shown);
  }
  return true;
}

void TPopupMenuControllerNexus::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Compared as components: a control being freed is no longer a TControl by the time its
  // component part sends the notice.
  auto& controls = FController->FControls;
  std::erase_if(controls, [&](TControl* c) { return static_cast<TComponent*>(c) == AComponent; });
}
