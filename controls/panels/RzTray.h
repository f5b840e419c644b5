#pragma once
// The tray icon: the application's icon in the desktop's notification area, animated through an
// image list, hiding the application when it is minimised, restoring it and opening a popup menu
// on chosen clicks of the icon, reporting the end of the session, and adding itself again when
// the notification area restarts ("TaskbarCreated").
//
// The icon goes to the shell when the component is loaded from a stored description (or when
// Enabled is switched on); the shell's callbacks arrive as messages to a hidden utility window.

#include <memory>

#include "platform/classes/Classes.h"
#include "platform/shell/ShellNotifyIcon.h"

class TCustomImageList;
class TChangeLink;
class TIcon;
class TPopupMenu;
class TTimer;
struct TMessage;

enum TRzTrayIconClicks {
  ticNone,
  ticLeftClick,
  ticLeftDblClick,
  ticLeftClickUp,
  ticRightClick,
  ticRightDblClick,
  ticRightClickUp
};
DECLARE_ENUM_TYPEINFO(TRzTrayIconClicks, ticNone, ticLeftClick, ticLeftDblClick, ticLeftClickUp,
                      ticRightClick, ticRightDblClick, ticRightClickUp)

using TRzQueryEndSessionEvent = TEvent<void(TObject* Sender, bool& AllowSessionToEnd)>;

// The icon's callback message.
constexpr UINT RZ_TRAYICON_CALLBACK = 0x2422;

class TRzTrayIcon : public TComponent {
  DECLARE_CLASS(TRzTrayIcon, TComponent)
public:
  explicit TRzTrayIcon(TComponent* AOwner);
  ~TRzTrayIcon() override;

  bool Animate() const;
  virtual void SetAnimate(bool Value);
  Integer Interval() const;
  virtual void SetInterval(Integer Value);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  bool HideOnMinimize() const { return FHideOnMinimize; }
  void SetHideOnMinimize(bool Value) { FHideOnMinimize = Value; }
  const AnsiString& Hint() const { return FHint; }
  virtual void SetHint(const AnsiString& Value);
  TCustomImageList* Icons() const { return FIcons; }
  virtual void SetIcons(TCustomImageList* Value);
  Integer IconIndex() const { return FIconIndex; }
  virtual void SetIconIndex(Integer Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TRzTrayIconClicks RestoreOn() const { return FRestoreOn; }
  void SetRestoreOn(TRzTrayIconClicks Value) { FRestoreOn = Value; }
  TRzTrayIconClicks PopupMenuOn() const { return FPopupMenuOn; }
  void SetPopupMenuOn(TRzTrayIconClicks Value) { FPopupMenuOn = Value; }

#define RZ_TRAY_EVENT(Name, Type)                                                                  \
  Type Name() const { return F##Name; }                                                            \
  void Set##Name(Type Value) { F##Name = Value; }
  RZ_TRAY_EVENT(OnMinimizeApp, TNotifyEvent)
  RZ_TRAY_EVENT(OnRestoreApp, TNotifyEvent)
  RZ_TRAY_EVENT(OnLButtonDown, TNotifyEvent)
  RZ_TRAY_EVENT(OnLButtonUp, TNotifyEvent)
  RZ_TRAY_EVENT(OnLButtonDblClick, TNotifyEvent)
  RZ_TRAY_EVENT(OnRButtonDown, TNotifyEvent)
  RZ_TRAY_EVENT(OnRButtonUp, TNotifyEvent)
  RZ_TRAY_EVENT(OnRButtonDblClick, TNotifyEvent)
  RZ_TRAY_EVENT(OnBalloonHintHide, TNotifyEvent)
  RZ_TRAY_EVENT(OnBalloonHintClose, TNotifyEvent)
  RZ_TRAY_EVENT(OnBalloonHintClick, TNotifyEvent)
  RZ_TRAY_EVENT(OnQueryEndSession, TRzQueryEndSessionEvent)
  RZ_TRAY_EVENT(OnEndSession, TNotifyEvent)
#undef RZ_TRAY_EVENT

  // Restores the application (nothing while the popup menu is open).
  void RestoreApp();
  // The application's minimise handler while the icon is shown.
  void MinimizeApp();
  void ShowPopupMenu();

  // Run-time state.
  HWND WindowHandle() const { return FWnd; }
  const NOTIFYICONDATA& IconData() const { return FData; }
  TIcon* CurrentIcon() const { return FIcon.get(); }
  bool PopupOpen() const { return FPopupOpen; }
  // The major version of the shell library (0 when it cannot say).
  static DWORD ShellMajorVersion();

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  virtual void DoQueryEndSession(bool& Allow);
  virtual void DoEndSession();
  virtual void DoLButtonDown();
  virtual void DoLButtonUp();
  virtual void DoLButtonDblClick();
  virtual void DoRButtonDown();
  virtual void DoRButtonUp();
  virtual void DoRButtonDblClick();
  virtual void DoMinimizeApp();
  virtual void DoRestoreApp();

private:
  void TrayWndProc(TMessage& Message);
  void Clicked(TRzTrayIconClicks Click, TNotifyEvent Event);
  void AnimationTick(TObject* Sender);
  void IconsChanged(TObject* Sender);
  void AppMinimize(TObject* Sender);
  void AppRestore(TObject* Sender);
  void InstallAppHandlers();
  void ApplyEnabled();
  bool AddTrayIcon();
  void UpdateTrayIcon();
  void RemoveTrayIcon();
  void UseApplicationIcon();

  bool FEnabled = true, FHideOnMinimize = true;
  AnsiString FHint;
  TComponentRef<TCustomImageList> FIcons{this};
  Integer FIconIndex = 0;
  TComponentRef<TPopupMenu> FPopupMenu{this};
  TRzTrayIconClicks FRestoreOn = ticLeftDblClick, FPopupMenuOn = ticRightClickUp;
  TNotifyEvent FOnMinimizeApp, FOnRestoreApp, FOnLButtonDown, FOnLButtonUp, FOnLButtonDblClick,
      FOnRButtonDown, FOnRButtonUp, FOnRButtonDblClick, FOnBalloonHintHide, FOnBalloonHintClose,
      FOnBalloonHintClick, FOnEndSession;
  TRzQueryEndSessionEvent FOnQueryEndSession;
  std::unique_ptr<TIcon> FIcon;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TChangeLink> FChangeLink;
  HWND FWnd = nullptr;
  NOTIFYICONDATA FData;
  bool FPopupOpen = false, FRestoring = false, FForced = false;
};
