/*
 * Shows an icon in the notification area and turns what the shell reports about it into events, a
 * popup menu and the restoring of the application. What the shell is told goes through one record,
 * FData: the constructor fills it, the setters change it, and it is sent as an add, a modify or a
 * delete. Replies arrive as messages to the hidden window FWnd, where TrayWndProc passes mouse
 * messages through the Do methods to Clicked. While a stored description is loading, SetEnabled
 * and SetIcons put off their effect, and Loaded catches up once the properties are known. At
 * design time no icon is added.
 */
#include "controls/panels/RzTray.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// The defaults given here match the state of a new component: Animate off and Interval 1000 come
// from the constructor, the others from the field initialisers in the header. Change both places
// together.
BEGIN_PUBLISHED(TRzTrayIcon, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Animate, false)
  PUBLISH_PROPERTY_DEFAULT(Interval, 1000)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(HideOnMinimize, true)
  PUBLISH_PROPERTY_DEFAULT(Hint, "")
  PUBLISH_PROPERTY(Icons)
  PUBLISH_PROPERTY_DEFAULT(IconIndex, 0)
  PUBLISH_PROPERTY(PopupMenu)
  PUBLISH_PROPERTY_DEFAULT(RestoreOn, ticLeftDblClick)
  PUBLISH_PROPERTY_DEFAULT(PopupMenuOn, ticRightClickUp)
  PUBLISH_PROPERTY(OnMinimizeApp)
  PUBLISH_PROPERTY(OnRestoreApp)
  PUBLISH_PROPERTY(OnLButtonDown)
  PUBLISH_PROPERTY(OnLButtonUp)
  PUBLISH_PROPERTY(OnLButtonDblClick)
  PUBLISH_PROPERTY(OnRButtonDown)
  PUBLISH_PROPERTY(OnRButtonUp)
  PUBLISH_PROPERTY(OnRButtonDblClick)
  PUBLISH_PROPERTY(OnBalloonHintHide)
  PUBLISH_PROPERTY(OnBalloonHintClose)
  PUBLISH_PROPERTY(OnBalloonHintClick)
  PUBLISH_PROPERTY(OnQueryEndSession)
  PUBLISH_PROPERTY(OnEndSession)
END_PUBLISHED(TRzTrayIcon, TComponent)

namespace {

// The shell's restart notice, registered once for the process.
UINT TaskbarCreatedMessage() {
  static const UINT msg = RegisterWindowMessage("TaskbarCreated");
  return msg;
}

// The notification area reaches windows through the windowing layer's queue: callback messages
// are posted to the icon's window, the restart notice is broadcast to every top-level window.
void ConnectShellMessages() {
  // The sink is installed by the initialiser of a static, so it happens once however many tray
  // icons are made.
  static const bool done =
      (SetShellMessageSink(
           [](HWND Wnd, UINT Msg, WPARAM W, LPARAM L) { PostMessage(Wnd, Msg, W, L); },
           [](const char* Name) {
             // Registering the same name again yields the same number, so this broadcast matches
             // TaskbarCreatedMessage().
             PostMessage(HWND_BROADCAST, RegisterWindowMessage(Name), 0, 0);
           }),
       true);
  (void)done;
}

} // namespace

DWORD TRzTrayIcon::ShellMajorVersion() {
  DLLVERSIONINFO info;
  // DllGetVersion reads cbSize to learn the record's layout, so it must be set before the call; a
  // result of 0 means success.
  info.cbSize = 20;
  return DllGetVersion(&info) == 0 ? info.dwMajorVersion : 0;
}

TRzTrayIcon::TRzTrayIcon(TComponent* AOwner)
    : TComponent(AOwner), FIcon(new TIcon), FTimer(new TTimer(nullptr)),
      FChangeLink(new TChangeLink) {
  ConnectShellMessages();
  (void)TaskbarCreatedMessage();
  UseApplicationIcon();
  FTimer->SetEnabled(false);
  FTimer->SetInterval(1000);
  FTimer->SetOnTimer(MakeEvent<&TRzTrayIcon::AnimationTick>(this));
  FChangeLink->SetOnChange(MakeEvent<&TRzTrayIcon::IconsChanged>(this));
  FWnd = AllocateHWnd(MakeEvent<&TRzTrayIcon::TrayWndProc>(this));
  if (!ComponentState().Contains(csDesigning)) {
    // The record size tells the shell which layout to expect. SetHint reads it back to decide how
    // long a tip may be.
    FData.cbSize = ShellMajorVersion() >= 5 ? NOTIFYICONDATA_V2_SIZE : NOTIFYICONDATA_V1_SIZE;
    FData.hWnd = FWnd;
    // An identifier unique to this component: its address, folded to the record's width.
    FData.uID = UINT(reinterpret_cast<uintptr_t>(this) ^ (reinterpret_cast<uintptr_t>(this) >> 32));
    // NIF_TIP is left out until SetHint has a text to show.
    FData.uFlags = NIF_MESSAGE | NIF_ICON;
    FData.uCallbackMessage = RZ_TRAYICON_CALLBACK;
    FData.hIcon = FIcon->Handle();
    InstallAppHandlers();
    // This only modifies, so it shows nothing yet: the icon is added by ApplyEnabled.
    UpdateTrayIcon();
  }
}

TRzTrayIcon::~TRzTrayIcon() {
  // The shell knows the icon by its window and uID, so it is removed while FWnd still exists.
  if (!ComponentState().Contains(csDesigning)) RemoveTrayIcon();
  if (Application) {
    // Our handlers leave with us.
    if (Application->OnMinimize() == MakeEvent<&TRzTrayIcon::AppMinimize>(this))
      Application->SetOnMinimize(nullptr);
    // The handler is cleared only if it is still ours; another tray icon may have installed its
    // own since.
    if (Application->OnRestore() == MakeEvent<&TRzTrayIcon::AppRestore>(this))
      Application->SetOnRestore(nullptr);
  }
  if (FIcons && FChangeLink->Sender() == FIcons) FIcons->UnRegisterChanges(FChangeLink.get());
  DeallocateHWnd(FWnd);
}

void TRzTrayIcon::UseApplicationIcon() {
  // The application has no icon of its own here: an empty icon stands for it.
  TIcon none;
  FIcon->Assign(&none);
}

void TRzTrayIcon::Loaded() {
  TComponent::Loaded();
  // FIconIndex may have been read before or after the image list, so the picture is chosen only
  // now.
  if (FIcons && FIconIndex >= 0 && FIconIndex < FIcons->Count())
    FIcons->GetIcon(FIconIndex, FIcon.get());
  else UseApplicationIcon();
  if (!ComponentState().Contains(csDesigning) && FEnabled) ApplyEnabled();
  // ApplyEnabled adds the icon with the handle already in FData; this call sends the handle of the
  // picture just chosen.
  UpdateTrayIcon();
}

void TRzTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  FPopupMenu.Notification(AComponent, Operation);
  // Going through SetIcons also puts the empty icon in place of the lost picture.
  if (AComponent == FIcons) SetIcons(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Shell calls

bool TRzTrayIcon::AddTrayIcon() { return Shell_NotifyIcon(NIM_ADD, &FData); }

void TRzTrayIcon::UpdateTrayIcon() {
  if (ComponentState().Contains(csDesigning)) return;
  FData.hIcon = FIcon->Handle();
  Shell_NotifyIcon(NIM_MODIFY, &FData);
}

void TRzTrayIcon::RemoveTrayIcon() { Shell_NotifyIcon(NIM_DELETE, &FData); }

// ---------------------------------------------------------------------------------------------
// Properties

bool TRzTrayIcon::Animate() const { return FTimer->Enabled(); }
void TRzTrayIcon::SetAnimate(bool Value) { FTimer->SetEnabled(Value); }
Integer TRzTrayIcon::Interval() const { return Integer(FTimer->Interval()); }
// Negative intervals become 0, as the timer takes an unsigned value.
void TRzTrayIcon::SetInterval(Integer Value) { FTimer->SetInterval(Cardinal(std::max(Value, 0))); }

void TRzTrayIcon::SetEnabled(bool Value) {
  // FForced lets an unchanged true through, so that TrayWndProc can add the icon again after a
  // shell restart.
  if (Value == FEnabled && !FForced) return;
  FEnabled = Value;
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    ApplyEnabled();
}

void TRzTrayIcon::ApplyEnabled() {
  if (FEnabled) {
    // When the shell refuses the icon, Enabled reads false, and MinimizeApp then leaves the main
    // form unhidden.
    if (!AddTrayIcon()) FEnabled = false;
    InstallAppHandlers();
  } else {
    RemoveTrayIcon();
  }
}

void TRzTrayIcon::SetHint(const AnsiString& Value) {
  if (Value == FHint) return;
  FHint = Value;
  // One byte of szTip is kept for the terminating zero. With the smaller record a hint of 100
  // characters is sent as its first 63, while FHint keeps all 100.
  const size_t room = FData.cbSize == NOTIFYICONDATA_V2_SIZE ? 127 : 63;
  const size_t n = std::min(room, Value.size());
  std::memset(FData.szTip, 0, sizeof FData.szTip);
  std::memcpy(FData.szTip, Value.data(), n);
  if (Value.empty()) FData.uFlags &= ~NIF_TIP;
  else FData.uFlags |= NIF_TIP;
  UpdateTrayIcon();
}

void TRzTrayIcon::SetIconIndex(Integer Value) {
  // The index is kept even when it is out of range, so it can take effect with a later list. With
  // 3 pictures, 2 shows the last one, while 3 or -1 shows the empty icon.
  FIconIndex = Value;
  if (FIcons && Value >= 0 && Value < FIcons->Count()) FIcons->GetIcon(Value, FIcon.get());
  else UseApplicationIcon();
  UpdateTrayIcon();
}

void TRzTrayIcon::SetIcons(TCustomImageList* Value) {
  // A list that is being destroyed has already let go of its links.
  if (FIcons && FChangeLink->Sender() == FIcons) FIcons->UnRegisterChanges(FChangeLink.get());
  FIcons.Set(Value);
  if (Value) Value->RegisterChanges(FChangeLink.get());
  // While loading, the index may not have been read yet; Loaded does this step instead.
  if (!ComponentState().Contains(csLoading)) SetIconIndex(FIconIndex);
}

// Setting the same index again fetches the changed picture and sends it to the shell.
void TRzTrayIcon::IconsChanged(TObject*) { SetIconIndex(FIconIndex); }

void TRzTrayIcon::SetPopupMenu(TPopupMenu* Value) { FPopupMenu.Set(Value); }

void TRzTrayIcon::AnimationTick(TObject*) {
  if (!FIcons || ComponentState().Contains(csDesigning)) return;
  // Steps to the next picture and wraps: with 4 pictures, 2 goes to 3 and 3 goes to 0. The
  // published IconIndex moves along with the animation.
  SetIconIndex(FIconIndex >= FIcons->Count() - 1 ? 0 : FIconIndex + 1);
}

// ---------------------------------------------------------------------------------------------
// The application

void TRzTrayIcon::InstallAppHandlers() {
  // Each event holds a single handler, so the tray icon that installs last is the one that hears
  // the application.
  if (!Application) return;
  Application->SetOnMinimize(MakeEvent<&TRzTrayIcon::AppMinimize>(this));
  Application->SetOnRestore(MakeEvent<&TRzTrayIcon::AppRestore>(this));
}

void TRzTrayIcon::AppMinimize(TObject*) { MinimizeApp(); }

void TRzTrayIcon::AppRestore(TObject*) {
  // Application->Restore() inside RestoreApp can raise this event; the flag keeps it from starting
  // a second restore.
  if (!FRestoring) RestoreApp();
}

void TRzTrayIcon::MinimizeApp() {
  Application->Minimize();
  if (FEnabled && FHideOnMinimize) {
    // Hidden, the application has no button on the task bar; the icon stands for it. The
    // application's own window is a message-only one here: the main form is the one shown.
    if (TCustomForm* f = Application->MainForm(); f && f->HandleAllocated())
      ShowWindow(f->Handle(), SW_HIDE);
  }
  DoMinimizeApp();
}

void TRzTrayIcon::RestoreApp() {
  if (FPopupOpen) return;
  FRestoring = true;
  // The flag is reset on every way out, exceptions included; left set, it would make AppRestore
  // ignore later restores.
  TScopeExit reset([this] { FRestoring = false; });
  Application->Restore();
  if (FEnabled) {
    if (TCustomForm* f = Application->MainForm(); f && f->HandleAllocated()) {
      // MinimizeApp may have hidden the main form, so restoring the application is not enough: the
      // form must be shown again too.
      ShowWindow(f->Handle(), SW_RESTORE);
      SetForegroundWindow(f->Handle());
    }
  }
  DoRestoreApp();
}

void TRzTrayIcon::ShowPopupMenu() {
  if (!FPopupMenu) return;
  TPoint p;
  GetCursorPos(&p);
  // Windows closes a tray menu on a click elsewhere only if the program owns the foreground
  // window, hence this call before Popup and the empty message posted after it.
  if (auto* f = dynamic_cast<TCustomForm*>(Owner()); f && f->HandleAllocated())
    SetForegroundWindow(f->Handle());
  FPopupOpen = true;
  TScopeExit reset([this] { FPopupOpen = false; });
  FPopupMenu->Popup(p.X, p.Y);
  PostMessage(FWnd, WM_NULL, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// The utility window

void TRzTrayIcon::Clicked(TRzTrayIconClicks Click, TNotifyEvent Event) {
  // One click may do all three, in this order: restore, menu, event. ticNone turns an action off
  // because no caller passes it.
  if (FRestoreOn == Click) RestoreApp();
  if (FPopupMenuOn == Click) ShowPopupMenu();
  if (Event) Event(this);
}

void TRzTrayIcon::DoQueryEndSession(bool& Allow) {
  if (FOnQueryEndSession) FOnQueryEndSession(this, Allow);
}
void TRzTrayIcon::DoEndSession() {
  if (FOnEndSession) FOnEndSession(this);
}
void TRzTrayIcon::DoLButtonDown() { Clicked(ticLeftClick, FOnLButtonDown); }
void TRzTrayIcon::DoLButtonUp() { Clicked(ticLeftClickUp, FOnLButtonUp); }
void TRzTrayIcon::DoLButtonDblClick() { Clicked(ticLeftDblClick, FOnLButtonDblClick); }
void TRzTrayIcon::DoRButtonDown() { Clicked(ticRightClick, FOnRButtonDown); }
void TRzTrayIcon::DoRButtonUp() { Clicked(ticRightClickUp, FOnRButtonUp); }
void TRzTrayIcon::DoRButtonDblClick() { Clicked(ticRightDblClick, FOnRButtonDblClick); }
void TRzTrayIcon::DoMinimizeApp() {
  if (FOnMinimizeApp) FOnMinimizeApp(this);
}
void TRzTrayIcon::DoRestoreApp() {
  if (FOnRestoreApp) FOnRestoreApp(this);
}

void TRzTrayIcon::TrayWndProc(TMessage& Message) {
  Message.Result = 0;
  switch (Message.Msg) {
  case WM_QUERYENDSESSION: {
    // Without a handler the session may end; a handler refuses by setting the flag to false.
    bool allow = true;
    DoQueryEndSession(allow);
    Message.Result = allow ? 1 : 0;
    break;
  }
  case WM_ENDSESSION:
    DoEndSession();
    // WParam is 0 when the ending was called off, and the icon then stays.
    if (Message.WParam == 1) RemoveTrayIcon();
    break;
  case RZ_TRAYICON_CALLBACK: {
    using TDo = void (TRzTrayIcon::*)();
    struct TRoute {
      LPARAM Mouse;
      TDo Do;
    };
    // LParam carries the mouse message. Calls through these member pointers are virtual, so
    // overrides in derived classes are reached.
    static const TRoute Routes[] = {
        {WM_LBUTTONDOWN, &TRzTrayIcon::DoLButtonDown},
        {WM_LBUTTONUP, &TRzTrayIcon::DoLButtonUp},
        {WM_LBUTTONDBLCLK, &TRzTrayIcon::DoLButtonDblClick},
        {WM_RBUTTONDOWN, &TRzTrayIcon::DoRButtonDown},
        {WM_RBUTTONUP, &TRzTrayIcon::DoRButtonUp},
        {WM_RBUTTONDBLCLK, &TRzTrayIcon::DoRButtonDblClick},
    };
    for (const TRoute& r : Routes)
      if (Message.LParam == r.Mouse) (this->*r.Do)();
    const TNotifyEvent balloon = Message.LParam == WM_USER + 3   ? FOnBalloonHintHide
                                 : Message.LParam == WM_USER + 4 ? FOnBalloonHintClose
                                 : Message.LParam == WM_USER + 5 ? FOnBalloonHintClick
                                                                 : TNotifyEvent();
    if (balloon) balloon(this);
    break;
  }
  default: break;
  }
  // The number is registered at run time, so it cannot be a case label. An icon that was switched
  // off is not brought back.
  if (Message.Msg == TaskbarCreatedMessage() && FEnabled) {
    FForced = true;
    try {
      SetEnabled(true);
    } catch (...) {
      // A shell that restarts again at once must not break the message loop; the next notice
      // adds the icon.
    }
    FForced = false;
  }
}
