#pragma once
// The windowing calls: window table, messages and the queue, hooks, timers, painting, focus,
// activation, capture, input state, scroll bars, metrics and monitors. Every window lives in this
// process; only visible top-level windows reach a backend (see UserBackend.h).
//
// Threads: everything here belongs to the GUI thread (the thread that first used the window
// layer, normally the main thread), except PostMessage, PostThreadMessage, SendMessage from a
// worker (which waits for the GUI thread), WatchFd/UnwatchFd and the wake-up of the loop.

#include <functional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Threads.h"
#include "platform/user/Messages.h"

// A top-level window draws into a pixel surface anchored at its top-left corner that covers at
// most MaxSurfaceExtent pixels each way and MaxSurfacePixels in all (the height gives way
// first). Window coordinates and sizes stay exact beyond it: only the pixels past the surface
// are not kept, drawing there is clipped away and captures cover what the surface holds.
constexpr int MaxSurfaceExtent = 8192;
constexpr long long MaxSurfacePixels = 1LL << 24; // two 4K displays side by side
// The surface size for a window of the given size (each at least 1).
void BoundSurfaceSize(int& Width, int& Height);
// Window positions and sizes are kept exactly within the drawing space of 27 bits and a sign;
// larger values (a stored Width = 2000000000) are brought to its edge, so that adding and
// subtracting coordinates of nested windows never overflows.
constexpr int MaxCoordinate = (1 << 27) - 1;
constexpr int BoundCoordinate(int V) {
  return V < -MaxCoordinate ? -MaxCoordinate : V > MaxCoordinate ? MaxCoordinate : V;
}
constexpr int BoundExtent(int V) { return V < 0 ? 0 : V > MaxCoordinate ? MaxCoordinate : V; }

// ---------------------------------------------------------------------------------------------
// Window classes
struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr; // a brush handle or COLOR_xxx + 1
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

// Registers a class; 0 when the name is taken. UnregisterClass fails while windows use it.
ATOM RegisterClass(const WNDCLASS& Class);
bool UnregisterClass(const char* ClassName, HINSTANCE Instance);
bool GetClassInfo(HINSTANCE Instance, const char* ClassName, WNDCLASS* Out);
int GetClassName(HWND Wnd, char* Buffer, int MaxCount);
AnsiString GetClassNameStr(HWND Wnd);

// ---------------------------------------------------------------------------------------------
// Window table
constexpr int CW_USEDEFAULT = int(0x80000000);

HWND CreateWindowEx(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, HMENU Menu,
                    HINSTANCE Instance, void* Param);
bool DestroyWindow(HWND Wnd);
bool IsWindow(HWND Wnd);
bool IsWindowVisible(HWND Wnd); // visible itself and every ancestor
bool IsWindowEnabled(HWND Wnd);
bool IsChild(HWND Parent, HWND Wnd);
bool IsIconic(HWND Wnd);
bool IsZoomed(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable); // returns whether it was disabled before
bool ShowWindow(HWND Wnd, int CmdShow);   // returns whether it was visible before
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags);
bool MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, bool Repaint);
bool BringWindowToTop(HWND Wnd);

// Deferred positioning: the moves are collected and applied together by EndDeferWindowPos.
struct HDWP__;
using HDWP = HDWP__*;
HDWP BeginDeferWindowPos(int NumWindows);
HDWP DeferWindowPos(HDWP Info, HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY,
                    UINT Flags);
bool EndDeferWindowPos(HDWP Info);

HWND GetParent(HWND Wnd); // the parent of a child, the owner of a top-level window
HWND SetParent(HWND Wnd, HWND NewParent);
HWND GetAncestorTop(HWND Wnd); // the top-level window containing Wnd
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND Wnd, UINT Cmd);
HWND GetTopWindow(HWND Wnd); // 0 = first top-level window
HWND GetDesktopWindow();
using WNDENUMPROC = std::function<bool(HWND)>;
bool EnumWindows(const WNDENUMPROC& Proc);                   // top-level, z-order
bool EnumChildWindows(HWND Parent, const WNDENUMPROC& Proc); // all descendants
bool EnumThreadWindows(DWORD ThreadId, const WNDENUMPROC& Proc);

bool GetWindowRect(HWND Wnd, TRect* R); // screen coordinates
bool GetClientRect(HWND Wnd, TRect* R); // 0,0 .. client size
bool ClientToScreen(HWND Wnd, TPoint* P);
bool ScreenToClient(HWND Wnd, TPoint* P);
// Maps points from From's client coordinates to To's (0 = screen); returns the offset packed as
// MAKELONG(dx, dy), as Windows does.
int MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count);
int MapWindowPoints(HWND From, HWND To, TRect* R);
HWND WindowFromPoint(TPoint P);
HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPoint);

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  TPoint ptMinPosition;
  TPoint ptMaxPosition;
  TRect rcNormalPosition;
};
bool GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement);
bool SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement);

LONG_PTR GetWindowLong(HWND Wnd, int Index);
LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR Value);
inline LONG_PTR GetWindowLongPtr(HWND Wnd, int Index) { return GetWindowLong(Wnd, Index); }
inline LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value) {
  return SetWindowLong(Wnd, Index, Value);
}
LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

bool SetWindowText(HWND Wnd, const char* Text);
int GetWindowText(HWND Wnd, char* Buffer, int MaxCount);
int GetWindowTextLength(HWND Wnd);
AnsiString GetWindowTextStr(HWND Wnd);

bool SetProp(HWND Wnd, const char* Name, void* Data);
void* GetProp(HWND Wnd, const char* Name);
void* RemoveProp(HWND Wnd, const char* Name);

// Window regions: the window takes ownership of Rgn (a region of the drawing layer, in window
// coordinates); hit testing and painting honour it. 0 removes it.
int SetWindowRgn(HWND Wnd, HRGN Rgn, bool Redraw);
int GetWindowRgn(HWND Wnd, HRGN Rgn); // copies into Rgn; ERROR (0) when the window has none

// Layered windows (WS_EX_LAYERED): the whole window drawn with an opacity (LWA_ALPHA, Alpha
// 0..255) and, with LWA_COLORKEY, pixels of colour Key left out. Fails without the style. The
// desktop backend shows the opacity; the colour key is kept and answered but SDL2 cannot cut
// it out of a desktop window.
constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags);
BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags);
// The opacity a top-level window shows with (1 when not layered or without LWA_ALPHA).
double WindowOpacity(HWND Wnd);

// Utility windows: invisible message-only windows that call Method and receive broadcasts.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

// ---------------------------------------------------------------------------------------------
// Messages and the queue
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
bool SendNotifyMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
bool PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM WParam, LPARAM LParam);
void PostQuitMessage(int ExitCode);
bool PeekMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg);
int GetMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax); // 0 on WM_QUIT
bool TranslateMessage(const MSG* Msg);
LRESULT DispatchMessage(const MSG* Msg);
bool WaitMessage();
bool InSendMessage();
bool ReplyMessage(LRESULT Result);
DWORD GetMessageTime();
DWORD GetMessagePos();
UINT RegisterWindowMessage(const char* Name);
DWORD GetWindowThreadProcessId(HWND Wnd, DWORD* ProcessId);

// Hooks: chains per kind, newest first. Hooks belong to the GUI thread.
HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Proc, HINSTANCE Mod, DWORD ThreadId);
bool UnhookWindowsHookEx(HHOOK Hook);
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam);

// ---------------------------------------------------------------------------------------------
// Timers on the injectable clock
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC Proc);
bool KillTimer(HWND Wnd, UINT_PTR IdEvent);

// ---------------------------------------------------------------------------------------------
// Painting
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  bool fErase = false;
  TRect rcPaint;
  bool fRestore = false;
  bool fIncUpdate = false;
};
bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase); // R null = whole client area
bool InvalidateRgn(HWND Wnd, HRGN Rgn, bool Erase);
bool ValidateRect(HWND Wnd, const TRect* R);
bool ValidateRgn(HWND Wnd, HRGN Rgn);
bool GetUpdateRect(HWND Wnd, TRect* R, bool Erase);
int GetUpdateRgn(HWND Wnd, HRGN Rgn, bool Erase);
bool UpdateWindow(HWND Wnd);
bool RedrawWindow(HWND Wnd, const TRect* Update, HRGN UpdateRgn, UINT Flags);
HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Paint);
bool EndPaint(HWND Wnd, const PAINTSTRUCT* Paint);
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
int ReleaseDC(HWND Wnd, HDC DC);
int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, HRGN UpdateRgn,
                   TRect* Update, UINT Flags);
bool ScrollWindow(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip);

// ---------------------------------------------------------------------------------------------
// Focus, activation, capture
HWND SetFocus(HWND Wnd); // returns the previous focus
HWND GetFocus();
HWND SetActiveWindow(HWND Wnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND Wnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();
HWND GetCapture();

// ---------------------------------------------------------------------------------------------
// Input state, cursors, caret, beeps
Smallint GetKeyState(int VirtKey);      // state as of the last message retrieved
Smallint GetAsyncKeyState(int VirtKey); // state as of the last injected event
bool GetKeyboardState(Byte* KeyState);  // 256 bytes
bool SetKeyboardState(const Byte* KeyState);
UINT GetDoubleClickTime();
bool SetDoubleClickTime(UINT Ms);
bool GetCursorPos(TPoint* P);
bool SetCursorPos(int X, int Y);

constexpr uintptr_t IDC_ARROW = 32512;
constexpr uintptr_t IDC_IBEAM = 32513;
constexpr uintptr_t IDC_WAIT = 32514;
constexpr uintptr_t IDC_CROSS = 32515;
constexpr uintptr_t IDC_UPARROW = 32516;
constexpr uintptr_t IDC_SIZE = 32640;
constexpr uintptr_t IDC_ICON = 32641;
constexpr uintptr_t IDC_SIZENWSE = 32642;
constexpr uintptr_t IDC_SIZENESW = 32643;
constexpr uintptr_t IDC_SIZEWE = 32644;
constexpr uintptr_t IDC_SIZENS = 32645;
constexpr uintptr_t IDC_SIZEALL = 32646;
constexpr uintptr_t IDC_NO = 32648;
constexpr uintptr_t IDC_HAND = 32649;
constexpr uintptr_t IDC_APPSTARTING = 32650;
constexpr uintptr_t IDC_HELP = 32651;
#define MAKEINTRESOURCE(i) (reinterpret_cast<const char*>(uintptr_t(i)))
// A system cursor (Name = MAKEINTRESOURCE(IDC_xxx)), or by name a cursor of the resource table
// (rtCursor, a cursor file): its largest picture with that picture's hot spot. Loading a name
// again answers the same cursor; null when there is no such resource or it cannot be read.
HCURSOR LoadCursor(HINSTANCE Instance, const char* Name);
// A project cursor: an ARGB picture (Width*Height pixels, premultiplied) and its hot spot.
HCURSOR CreateCursorFromPixels(int Width, int Height, const uint32_t* Pixels, TPoint HotSpot);
bool DestroyCursor(HCURSOR Cursor);
// The picture (premultiplied ARGB) and hot spot of a project cursor; false for system cursors and
// handles that name no cursor.
bool GetCursorPicture(HCURSOR Cursor, int* Width, int* Height, std::vector<uint32_t>* Pixels,
                      TPoint* HotSpot);
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
int ShowCursor(bool Show);

bool CreateCaret(HWND Wnd, HBITMAP Bitmap, int Width, int Height);
bool DestroyCaret();
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);
bool SetCaretPos(int X, int Y);
bool GetCaretPos(TPoint* P);
UINT GetCaretBlinkTime();
bool SetCaretBlinkTime(UINT Ms);

// MessageBeep, Beep and the MB_ sound types: platform/rtl/Beeps.h.

// ---------------------------------------------------------------------------------------------
// Clipboard
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
bool OpenClipboard(HWND Owner);
bool CloseClipboard();
bool EmptyClipboard();
bool IsClipboardFormatAvailable(UINT Format);
UINT RegisterClipboardFormat(const char* Name);
// Every format holds bytes: CF_TEXT CP1254 text, CF_BITMAP/CF_DIB a device-independent bitmap
// (header and pixels) as the drawing layer writes it, other formats what their users put.
bool SetClipboardText(const AnsiString& Text);
AnsiString GetClipboardText();
bool SetClipboardData(UINT Format, const std::string& Bytes);
bool GetClipboardData(UINT Format, std::string* Bytes);

// ---------------------------------------------------------------------------------------------
// System scroll bars
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO* Info, bool Redraw);
bool GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info);
int SetScrollPos(HWND Wnd, int Bar, int Pos, bool Redraw);
int GetScrollPos(HWND Wnd, int Bar);
bool SetScrollRange(HWND Wnd, int Bar, int Min, int Max, bool Redraw);
bool GetScrollRange(HWND Wnd, int Bar, int* Min, int* Max);
bool ShowScrollBar(HWND Wnd, int Bar, bool Show);
bool EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows);
bool GetScrollBarInfo(HWND Wnd, LONG ObjectId, SCROLLBARINFO* Info);

// ---------------------------------------------------------------------------------------------
// Metrics, parameters, monitors, version
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_MIDEASTENABLED = 74;
constexpr int SM_MOUSEWHEELPRESENT = 75;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
int GetSystemMetrics(int Index);

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_SETNONCLIENTMETRICS = 0x002A;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;

struct NONCLIENTMETRICS {
  UINT cbSize = sizeof(NONCLIENTMETRICS);
  int iBorderWidth = 1;
  int iScrollWidth = 16;
  int iScrollHeight = 16;
  int iCaptionWidth = 18;
  int iCaptionHeight = 18;
  LOGFONT lfCaptionFont;
  int iSmCaptionWidth = 12;
  int iSmCaptionHeight = 15;
  LOGFONT lfSmCaptionFont;
  int iMenuWidth = 18;
  int iMenuHeight = 18;
  LOGFONT lfMenuFont;
  LOGFONT lfStatusFont;
  LOGFONT lfMessageFont;
};
bool SystemParametersInfo(UINT Action, UINT UIParam, void* PVParam, UINT WinIni);

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  TRect rcMonitor;
  TRect rcWork;
  DWORD dwFlags = 0;
};
HMONITOR MonitorFromPoint(TPoint P, DWORD Flags);
HMONITOR MonitorFromRect(const TRect* R, DWORD Flags);
HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags);
bool GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);
using MONITORENUMPROC = std::function<bool(HMONITOR, const TRect&)>;
bool EnumDisplayMonitors(const MONITORENUMPROC& Proc);

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
bool GetVersionEx(OSVERSIONINFO* Info);
void InitCommonControls();

// ---------------------------------------------------------------------------------------------
// Descriptor watching: the loop's watcher thread polls registered descriptors (sockets, serial
// lines) and posts Message to Wnd when one is ready, with WParam = the descriptor and LParam =
// the WATCH_ bits that are ready. A descriptor is polled again once the GUI thread has retrieved
// that message (level-triggered, at most one pending message per registration). Any thread.
constexpr int WATCH_READ = 1;
constexpr int WATCH_WRITE = 2;
constexpr int WATCH_HANGUP = 4;
constexpr int WATCH_ERROR = 8;
// Registers Fd (replacing an earlier registration of the same Fd); false on bad arguments.
bool WatchFd(int Fd, int Events, HWND Wnd, UINT Message);
// Removes the registration; messages for it still in the queue are dropped, so no readiness
// arrives for a descriptor after it was unwatched (and perhaps closed and reused).
void UnwatchFd(int Fd);
