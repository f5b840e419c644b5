#pragma once
// Internals of the window layer shared by its source files and by the tests: the window table,
// the queue state and the update-region arithmetic. Everything here belongs to the GUI thread
// unless a member says otherwise.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/WinUser.h"

namespace detail {

// A set of pixels kept as disjoint rectangles: the update regions of windows and the areas the
// painting code computes. Small and exact; the drawing layer's regions are the public type.
class TRectSet {
public:
  TRectSet() = default;
  explicit TRectSet(const TRect& R) { Add(R); }
  void Add(const TRect& R);
  void Add(const TRectSet& S) {
    for (auto& r : S.FRects) Add(r);
  }
  void Subtract(const TRect& R);
  void Subtract(const TRectSet& S) {
    for (auto& r : S.FRects) Subtract(r);
  }
  void Intersect(const TRect& R);
  void Intersect(const TRectSet& S);
  void Offset(int DX, int DY);
  void Clear() { FRects.clear(); }
  bool IsEmpty() const { return FRects.empty(); }
  bool Contains(const TPoint& P) const;
  bool Overlaps(const TRect& R) const;
  TRect Bounds() const;
  const std::vector<TRect>& Rects() const { return FRects; }
  long long Area() const;

private:
  std::vector<TRect> FRects;
};

struct TWndClass {
  AnsiString Name; // compared case-insensitively (ASCII)
  WNDCLASS Info;
  ATOM Atom = 0;
  int WindowCount = 0;
};

struct TScrollBarState {
  int Min = 0;
  int Max = 100;
  UINT Page = 0;
  int Pos = 0;
  int TrackPos = 0;
  bool Shown = false;    // ShowScrollBar / style bit
  UINT Disabled = 0;     // ESB_ flags
  bool Tracking = false; // thumb drag in progress
  int PressedPart = 0;   // 0 none, 1 top arrow, 2 page up, 3 thumb, 4 page down, 5 bottom arrow
  bool Flat = false;     // InitializeFlatSB was called for the window (FlatSB.h)
  int FlatStyle = 0;     // FSB_REGULAR_MODE, FSB_ENCARTA_MODE or FSB_FLAT_MODE
};

enum class TShowState { Normal, Minimized, Maximized };

struct TWnd {
  HWND Handle = nullptr;
  TWndClass* Class = nullptr;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  TWnd* Parent = nullptr;      // children only
  TWnd* Owner = nullptr;       // top-level windows only
  std::vector<TWnd*> Children; // z-order, top first
  TRect Rect;                  // window rectangle, in the parent's client coordinates
                               // (screen coordinates for top-level windows)
  TRect Client;                // client rectangle relative to the window's top-left
  WNDPROC Proc = nullptr;
  TWndMethod Method; // utility windows: the method the class procedure calls
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;
  HINSTANCE Instance = nullptr;
  AnsiString Text;
  std::map<std::string, void*> Props;
  std::vector<Byte> Extra;  // cbWndExtra bytes
  HRGN WindowRgn = nullptr; // owned; window coordinates
  // SetLayeredWindowAttributes (in force while ExStyle has WS_EX_LAYERED).
  COLORREF LayeredKey = 0;
  Byte LayeredAlpha = 255;
  DWORD LayeredFlags = 0;
  TRectSet Update;          // update region, client coordinates
  bool UpdateErase = false; // WM_ERASEBKGND is due with the next BeginPaint
  bool NcUpdate = false;    // the frame needs WM_NCPAINT
  bool InternalPaint = false;
  bool Redraw = true;   // WM_SETREDRAW
  bool Utility = false; // message-only window from AllocateHWnd
  bool Destroying = false;
  bool Created = false; // WM_CREATE has returned
  TShowState ShowState = TShowState::Normal;
  TRect NormalRect; // restored position while minimized or maximized
  TScrollBarState HScroll, VScroll;
  void* BackendData = nullptr; // owned by the backend (top-level windows)
  void* Surface = nullptr;     // top-level windows: the cairo surface, owned by WinUserDC.cpp
  HMENU Menu = nullptr;        // top-level windows: the menu bar (WinMenus.cpp)
  HMENU SysMenu = nullptr;     // the window's own system menu, made on first use
  HICON BigIcon, SmallIcon;    // WM_SETICON; the window does not own them
};

struct TTimer {
  TWnd* Wnd = nullptr; // null: thread timer
  UINT_PTR Id = 0;
  UINT Period = 0;
  uint64_t Due = 0; // clock milliseconds
  TIMERPROC Proc = nullptr;
  bool Running = false;  // its WM_TIMER is being dispatched: no further tick until it returns
  bool IdleArmed = true; // 0 ms timers: fire once per idle pass
  bool Killed = false;
};

struct THook {
  HHOOK Handle = nullptr;
  int Kind = 0;
  HOOKPROC Proc = nullptr;
};

// A raw input event waiting to become a message (cooked when the queue reaches it).
struct TInputEvent {
  enum TKind { KMouse, KKey, KChar } Kind = KMouse;
  UINT Message = 0; // mouse: WM_MOUSEMOVE, WM_xBUTTONDOWN/UP, WM_MOUSEWHEEL
  TPoint Pt;        // screen
  int WheelDelta = 0;
  int VirtKey = 0; // keys
  bool Down = false;
  Byte Ch = 0; // KChar: a CP1254 byte
  // The buttons and modifier keys as they stood when the event was injected: later events of
  // the same batch must not change how this one is read.
  WPARAM KeyFlags = 0;            // mouse: MK_ flags
  bool Alt = false, Ctrl = false; // keys
  DWORD Time = 0;
  bool Cooked = false;
  // Being cooked by a call further out (its hooks run): a call made meanwhile, such as a modal
  // loop a hook runs, goes on with the events behind it.
  bool Cooking = false;
  MSG Cooked_; // the message once cooked
};

// The state of the window layer (one GUI thread).
struct TUserState {
  std::vector<std::unique_ptr<TWnd>> Slots; // index = handle index; null when free
  std::vector<uint32_t> Generations;
  std::vector<uint32_t> FreeSlots;
  std::vector<TWnd*> TopLevel; // z-order, top first (topmost band first)
  std::map<std::string, std::unique_ptr<TWndClass>> Classes; // key: upper-case name
  ATOM NextAtom = 0xC000;

  TWnd* Focus = nullptr;
  TWnd* Active = nullptr;
  TWnd* Capture = nullptr;
  bool AppActive = false;

  std::vector<THook> Hooks; // newest last; chains run from the back
  uintptr_t NextHook = 1;

  std::vector<std::unique_ptr<TTimer>> Timers;
  UINT_PTR NextThreadTimerId = 0x7FFF0000;

  std::deque<TInputEvent> Input;
  MSG CurrentMsg; // the message retrieved last
  int SendDepth = 0;
  int CrossThreadSend = 0; // InSendMessage

  // Keyboard and mouse state
  Byte KeyState[256] = {};      // as of the last message retrieved
  Byte AsyncKeyState[256] = {}; // as of the last injected event
  TPoint CursorPos;
  UINT DoubleClickTime = 500;
  struct {
    UINT Message = 0;
    TWnd* Wnd = nullptr;
    TPoint Pt;
    DWORD Time = 0;
    bool WasDouble = false;
  } LastClick;
  TWnd* MouseOver = nullptr;
  int LastKeyDown =
      0; // the virtual key of the last key-down retrieved (a lone Alt opens the menu bar)
};

TUserState& State();
void EnsureGuiThread(const char* Call);
bool OnGuiThread();
TWnd* FromHandle(HWND Wnd);
inline HWND HandleOf(TWnd* W) { return W ? W->Handle : nullptr; }

// Message delivery inside the layer: WH_CALLWNDPROC hooks, then the window procedure.
LRESULT Send(TWnd* W, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
bool IsTopLevel(const TWnd* W);
TWnd* TopLevelOf(TWnd* W);
bool IsVisibleChain(const TWnd* W);
bool IsEnabledChain(const TWnd* W);
TPoint ClientOrigin(const TWnd* W); // screen position of the client area's top-left
TPoint WindowOrigin(const TWnd* W); // screen position of the window's top-left
TRect ScreenWindowRect(const TWnd* W);
TRect ScreenClientRect(const TWnd* W);
// The pixels of W visible on screen (window coordinates), clipped by ancestors, higher
// siblings with WS_CLIPSIBLINGS semantics always on, and the window region; children removed
// when ClipChildren.
TRectSet VisibleRegion(TWnd* W, bool ClientOnly, bool ClipChildren);
// Hit testing: the deepest visible window at screen point P (ignoring disabled state), and the
// WM_NCHITTEST result there; windows answering HTTRANSPARENT are skipped.
TWnd* HitTest(TPoint P, int* HitCode);
// The non-client geometry computed from styles: client rectangle within the window.
TRect DefaultClientRect(const TWnd* W, const TRect& WindowRect);
int DefaultHitTest(TWnd* W, TPoint ScreenPt);
// The caption's buttons (window coordinates), from the right: close, then maximise (or restore)
// and minimise when the window has either box (a tool window has the close button only). An
// empty rectangle for a button the window has not.
struct TCaptionButtons {
  TRect Close, Max, Min;
};
TCaptionButtons CaptionButtons(const TWnd* W);
TRect ScrollBarRect(const TWnd* W, int Bar); // window coordinates; empty when not shown
bool ScrollBarShown(const TWnd* W, int Bar);

// Queue internals
void WakeLoop();           // any thread
uint64_t NowMs();          // the clock, milliseconds
void PurgeWindow(TWnd* W); // drop posted messages, timers, input for a dying window
// A window that is freed takes its caret with it (the caret is destroyed, not drawn again).
void ForgetCaretOf(TWnd* W);
void KillTimersOf(TWnd* W);
bool NextTimerDeadline(uint64_t* Due);
void ActivationOnDestroyOrHide(TWnd* W);
void FocusOnDestroyOrHide(TWnd* W);
void InvalidateForMove(TWnd* W, const TRect& OldScreen);
void ScrollBarMouse(TWnd* W, int Bar, UINT Msg, TPoint ScreenPt);
void ScrollBarTimerTick(TWnd* W);
void StartMoveSize(TWnd* W, int Hit, TPoint ScreenPt);
LRESULT RunHooks(int Kind, int Code, WPARAM WParam, LPARAM LParam);
bool HasHooks(int Kind);
void CaretTimerTick();
// Draws the caret moved while shown (SetCaretPos), as it is due once the queue is empty.
void DrawPendingCaret();
void DestroyRegion(HRGN Rgn);
void DestroyWindowSurface(TWnd* W);
// DefWindowProc's painting: the class background into DC (true when erased) and the frame.
bool EraseBackground(TWnd* W, HDC DC);
void PaintNonClient(TWnd* W);
// Whether window-coordinate point P is inside a window region.
bool RegionContains(HRGN Rgn, TPoint P);
// Inverts caret rectangle R (client coordinates) on W's surface.
void InvertCaretRect(TWnd* W, const TRect& R);

// Menus (WinMenus.cpp): the bar's rectangle in window coordinates (empty without a bar), its
// painting into a window DC, DefWindowProc's menu keys and clicks (true when handled), and the
// cleanup when a window goes.
TRect MenuBarRect(const TWnd* W);
void PaintMenuBar(TWnd* W, HDC WindowDC);
bool MenuDefWindowProc(TWnd* W, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT* Result);
void MenusWindowDestroyed(TWnd* W);
void ResetMenusForTests();

// Resets the whole layer between tests: windows destroyed, queues emptied, hooks and timers
// removed, input state cleared, classes other than the built-in ones unregistered.
void ResetForTests();

} // namespace detail
