#pragma once
// The backends that show top-level windows, and the input-injection calls of the headless
// backend. The window layer keeps every window in the process; a backend only mirrors visible
// top-level windows (their pixels, cursor and clipboard) and feeds input back as injected events.

#include <memory>
#include <vector>

#include "platform/user/WinUser.h"
#include "platform/user/X11Shape.h"

struct TMonitorDesc {
  TRect Bounds;   // screen coordinates
  TRect WorkArea; // the part not taken by panels
  bool Primary = false;
};

class TUserBackend {
public:
  virtual ~TUserBackend() = default;
  virtual const char* Name() const = 0;
  // A top-level window was shown, hidden, moved, resized or renamed.
  virtual void WindowChanged(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  // Pixels of a top-level window's surface changed inside R (window coordinates).
  virtual void SurfacePainted(HWND, const TRect&) {}
  // Called by the loop on the GUI thread: turn pending desktop events into injected input.
  virtual void Pump() {}
  // A descriptor the loop waits on besides its own (-1: none).
  virtual int EventFd() { return -1; }
  // The longest the loop may sleep before calling Pump again (-1: no limit), for desktops
  // whose events cannot wake a descriptor.
  virtual int MaxWaitMs() { return -1; }
  // True when the desktop delivers typed characters itself (InjectText); TranslateMessage then
  // makes characters only for the control keys.
  virtual bool DeliversText() { return false; }
  virtual void CursorChanged(HCURSOR) {}
  virtual bool SetClipboardText(const AnsiString&) { return false; } // false: keep it in memory
  virtual bool GetClipboardText(AnsiString*) { return false; }
  virtual std::vector<TMonitorDesc> Monitors() = 0;
  // The X window showing a top-level window (none when the desktop is not X11 or the window is
  // not shown).
  virtual detail::TXWindow NativeWindow(HWND) { return {}; }
};

// The current backend: headless until another one is installed.
TUserBackend& UserBackend();
// Installs a backend (null: back to headless). Windows already shown are announced to it.
void SetUserBackend(std::unique_ptr<TUserBackend> Backend);

// The SDL2 desktop backend, or null (with the reason in *Error) when no display can be opened.
std::unique_ptr<TUserBackend> CreateSdlBackend(AnsiString* Error = nullptr);
// The backend for this run: headless when the environment variable USER_BACKEND is "headless",
// SDL2 on the display otherwise. Returns the name of the backend chosen, or null (with the
// reason in *Error) when no display is named or the one named cannot be opened: a desktop
// program would otherwise run on with no window anyone can see.
const char* SelectDefaultBackend(AnsiString* Error = nullptr);

// Monitors of the headless backend (default: one 1024x768 monitor with a 30-pixel panel at the
// bottom). Tests use one- and two-monitor layouts.
void SetHeadlessMonitors(const std::vector<TMonitorDesc>& Monitors);

// ---------------------------------------------------------------------------------------------
// Injected input, as a desktop would deliver it. Events queue up and become messages when the
// loop retrieves them (hit testing, WM_SETCURSOR, mouse activation and double clicks then).
enum TMouseButton_ : int { mbNone = 0, mbLeftButton = 1, mbRightButton = 2, mbMiddleButton = 3 };
enum class TInjectMouse { Move, Down, Up, Click, Wheel };
// Screen coordinates. Click = Down then Up. Wheel: Delta in WHEEL_DELTA units of 120.
void InjectMouse(int X, int Y, TInjectMouse Action = TInjectMouse::Move, int Button = mbLeftButton,
                 int WheelDelta = 0);
// A key going down (Down true) or up; Press = down then up.
void InjectKey(int VirtKey, bool Down);
void InjectKeyPress(int VirtKey);
// Characters typed through an input method: one WM_CHAR per CP1254 byte to the focus window.
void InjectText(const AnsiString& Text);

// ---------------------------------------------------------------------------------------------
// Capture: the window (non-client area included) or a whole top-level window as it would show
// on screen, pending paints done first. Raises EFCreateError when the file cannot be written.
bool CaptureWindowToPng(HWND Wnd, const AnsiString& FileName);
// The same pixels as 0xAARRGGBB values, row by row. Both cover the part of the window that its
// top-level surface holds (see MaxSurfaceExtent); Width and Height report that part's size.
std::vector<uint32_t> WindowPixels(HWND Wnd, int* Width, int* Height);

// How many timers SetTimer grants in all before it refuses a new one (returns 0), as a system
// that has run out of timers does; re-setting an existing timer is always granted. Tests take
// the refusal path with a small limit and restore the default, SIZE_MAX (no limit).
void SetTimerLimit(size_t Limit);
