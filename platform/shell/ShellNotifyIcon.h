#pragma once
// The notification-area icon (Shell_NotifyIcon) as a state machine over a host.
//
// The table of icons lives here, keyed by (hWnd, uID); a host shows them. The host is the
// desktop's notification area (a StatusNotifierItem host on the session bus) or a fake in tests.
// Without a host every call answers FALSE. When the host (re)appears the icons it showed are
// gone: the table is emptied and "TaskbarCreated" is broadcast so that the applications add
// theirs again. Clicks on an icon reach its window as uCallbackMessage with wParam = uID and
// lParam = the mouse message (or WM_USER+3/+4/+5 for balloon hide, close, click).
//
// GUI thread only, except where a host says otherwise; hosts with threads of their own hand
// their events to the GUI thread before calling the TNotifyIconArea entries.

#include <map>
#include <memory>
#include <vector>

#include "platform/shell/ShellAPI.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

// The two record sizes callers state in cbSize: the first form has a 64-character tip, the
// second a 128-character one.
constexpr DWORD NOTIFYICONDATA_V1_SIZE = 88;
constexpr DWORD NOTIFYICONDATA_V2_SIZE = 488;

// An icon handle of the drawing layer, held by value without depending on that layer: anything
// with an integer Id converts to it.
struct TNotifyIconHandle {
  uint32_t Id = 0;
  constexpr TNotifyIconHandle() = default;
  constexpr TNotifyIconHandle(std::nullptr_t) {}
  template <class H>
  requires requires(const H& h) { uint32_t(h.Id); }
  constexpr TNotifyIconHandle(const H& h) : Id(uint32_t(h.Id)) {}
  constexpr bool operator==(const TNotifyIconHandle&) const = default;
};

struct NOTIFYICONDATA {
  DWORD cbSize = NOTIFYICONDATA_V2_SIZE;
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  TNotifyIconHandle hIcon;
  char szTip[128] = {}; // Windows-1254; 64 used with the first form
};

BOOL Shell_NotifyIcon(DWORD dwMessage, NOTIFYICONDATA* lpData);

// ---------------------------------------------------------------------------------------------
// Where the icon's messages go. Post delivers a callback message to a window (the windowing
// layer's PostMessage); Broadcast sends a registered message by name to every top-level window
// (the windowing layer registers "TaskbarCreated" and broadcasts its number). Unset sinks drop
// the messages.
using TShellPostProc = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
using TShellBroadcastProc = std::function<void(const char* RegisteredMessageName)>;
void SetShellMessageSink(TShellPostProc Post, TShellBroadcastProc Broadcast);

// Mouse and balloon values of lParam in the callback messages.
namespace NotifyIconMouse {
constexpr LPARAM LButtonDown = 0x0201, LButtonUp = 0x0202, LButtonDblClk = 0x0203;
constexpr LPARAM RButtonDown = 0x0204, RButtonUp = 0x0205, RButtonDblClk = 0x0206;
constexpr LPARAM BalloonHide = 0x0403, BalloonTimeout = 0x0404, BalloonUserClick = 0x0405;
} // namespace NotifyIconMouse

// What a host is told about one icon.
struct TNotifyIconKey {
  HWND Wnd = nullptr;
  UINT ID = 0;
  auto operator<=>(const TNotifyIconKey&) const = default;
};
struct TNotifyIconState {
  TNotifyIconKey Key;
  UINT CallbackMessage = 0; // 0: no callbacks
  TNotifyIconHandle Icon;
  AnsiString Tip; // Windows-1254, at most 63 or 127 characters
};

class TNotifyIconArea;

class TNotifyIconHost {
public:
  virtual ~TNotifyIconHost() = default;
  // Called once when the host is installed; the area outlives the host.
  virtual void Attach(TNotifyIconArea* Area) { FArea = Area; }
  virtual bool Online() = 0;
  // False when the host refuses the icon.
  virtual bool AddIcon(const TNotifyIconState& Icon) = 0;
  virtual bool ModifyIcon(const TNotifyIconState& Icon) = 0;
  virtual void RemoveIcon(const TNotifyIconKey& Key) = 0;

protected:
  TNotifyIconArea* FArea = nullptr;
};

// The state machine. One process-wide instance serves Shell_NotifyIcon; tests may build their own.
class TNotifyIconArea {
public:
  TNotifyIconArea() = default;
  ~TNotifyIconArea();

  // Replaces the host (null: none); the icons of the old host are forgotten. Nothing is
  // broadcast: a host found at start-up was there before the applications.
  void SetHost(std::unique_ptr<TNotifyIconHost> Host);
  TNotifyIconHost* Host() const { return FHost.get(); }

  BOOL NotifyIcon(DWORD Message, const NOTIFYICONDATA* Data);

  // Host events (GUI thread). A click on an icon: Mouse is one of NotifyIconMouse.
  void HostClicked(const TNotifyIconKey& Key, LPARAM Mouse);
  // The host started, or restarted: its icons are gone.
  void HostAppeared();
  // The host went away: its icons are gone and calls answer FALSE until it appears again.
  void HostVanished();

  // The icons currently shown (tests and hosts that answer queries about them).
  const TNotifyIconState* Find(const TNotifyIconKey& Key) const;
  size_t IconCount() const { return FIcons.size(); }

private:
  std::unique_ptr<TNotifyIconHost> FHost;
  std::map<TNotifyIconKey, TNotifyIconState> FIcons;
};

// The instance behind Shell_NotifyIcon. Its host is the session-bus host when one can be
// reached at first use, none otherwise; SetHost replaces it.
TNotifyIconArea& NotifyIconArea();

// A host over the session bus: a StatusNotifierItem per icon, registered with the
// StatusNotifierWatcher. Answers null when the session bus cannot be reached.
std::unique_ptr<TNotifyIconHost> CreateDBusNotifyIconHost();

// Pixels of an icon for hosts that draw it themselves: ARGB32 rows, top first. The drawing layer
// installs the provider; without one, hosts show a plain icon.
struct TIconPixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Argb;
};
using TIconPixelsProvider = std::function<bool(TNotifyIconHandle Icon, TIconPixels& Out)>;
void SetIconPixelsProvider(TIconPixelsProvider Provider);
bool GetIconPixels(TNotifyIconHandle Icon, TIconPixels& Out);
