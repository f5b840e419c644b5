// Focus, activation and capture with their message orders; injected input and how it becomes
// messages (hit testing, WM_SETCURSOR, mouse activation, double clicks, hooks); keyboard state
// and TranslateMessage; cursors, caret, clipboard and beeps.

#include <algorithm>
#include <cstdlib>

#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser_internal.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// Activation and focus

// Activates New (a top-level window or null), sending the deactivation messages to the old
// active window first, WM_ACTIVATEAPP when the application gains or loses activation, then the
// activation messages to New (whose DefWindowProc moves the focus into it).
static void Activate(TWnd* New, int How) {
  TUserState& s = State();
  TWnd* old = s.Active;
  if (old == New) return;
  HWND oldH = HandleOf(old), newH = HandleOf(New);
  if (old) {
    // Modes such as a capture held by the window losing activation end first.
    if (s.Capture && TopLevelOf(s.Capture) == old) {
      Send(s.Capture, WM_CANCELMODE);
      if (s.Capture && TopLevelOf(s.Capture) == old) ReleaseCapture();
    }
    if ((old = FromHandle(oldH))) {
      Send(old, WM_NCACTIVATE, 0, reinterpret_cast<LPARAM>(newH));
      if ((old = FromHandle(oldH)))
        Send(old, WM_ACTIVATE, WA_INACTIVE | (IsIconic(oldH) ? 0x10000 : 0),
             reinterpret_cast<LPARAM>(newH));
    }
    if (s.Active == FromHandle(oldH) || !FromHandle(oldH)) s.Active = nullptr;
  }
  New = FromHandle(newH);
  // WM_ACTIVATEAPP when the application as a whole gains or loses activation.
  if ((New != nullptr) != s.AppActive) {
    s.AppActive = New != nullptr;
    std::vector<HWND> tops;
    for (TWnd* t : s.TopLevel)
      if (!t->Utility) tops.push_back(t->Handle);
    for (HWND h : tops)
      if (TWnd* t = FromHandle(h))
        Send(t, WM_ACTIVATEAPP, s.AppActive ? 1 : 0, LPARAM(MainThreadID));
    New = FromHandle(newH);
  }
  if (!New) {
    s.Active = nullptr;
    if (s.Focus) {
      TWnd* f = s.Focus;
      s.Focus = nullptr;
      Send(f, WM_KILLFOCUS, 0);
    }
    return;
  }
  s.Active = New;
  // The activated window comes to the top of its band.
  auto& l = s.TopLevel;
  l.erase(std::remove(l.begin(), l.end(), New), l.end());
  auto pos =
      (New->ExStyle & WS_EX_TOPMOST)
          ? l.begin()
          : std::find_if(l.begin(), l.end(), [](TWnd* x) { return !(x->ExStyle & WS_EX_TOPMOST); });
  pos = l.insert(pos, New);
  // Windows it owns stay above it (popups, dialogs), in their order.
  std::vector<TWnd*> owned;
  for (TWnd* t : l)
    if (t->Owner == New && (t->Style & WS_VISIBLE) &&
        ((t->ExStyle & WS_EX_TOPMOST) == (New->ExStyle & WS_EX_TOPMOST)))
      owned.push_back(t);
  for (TWnd* t : owned) {
    l.erase(std::remove(l.begin(), l.end(), t), l.end());
    l.insert(std::find(l.begin(), l.end(), New), t);
  }
  UserBackend().WindowChanged(newH);
  Send(New, WM_NCACTIVATE, 1, reinterpret_cast<LPARAM>(oldH));
  if ((New = FromHandle(newH)))
    Send(New, WM_ACTIVATE, WPARAM(How) | (IsIconic(newH) ? 0x10000 : 0),
         reinterpret_cast<LPARAM>(oldH));
}

// The window that becomes active when W is hidden or destroyed: its owner when it can take
// activation, else the topmost other visible, enabled top-level window; null when none.
void ActivationOnDestroyOrHide(TWnd* W) {
  TUserState& s = State();
  auto ok = [&](TWnd* x) {
    return x && x != W && !x->Destroying && !x->Utility && (x->Style & WS_VISIBLE) &&
           !(x->Style & WS_DISABLED) && !(x->ExStyle & WS_EX_NOACTIVATE);
  };
  TWnd* next = ok(W->Owner) ? W->Owner : nullptr;
  if (!next)
    for (TWnd* t : s.TopLevel)
      if (ok(t)) {
        next = t;
        break;
      }
  Activate(next, WA_ACTIVE);
}

// When the focus window is inside W (being hidden or destroyed), the focus leaves it: to the
// parent for a child window, to nobody for a top-level one.
void FocusOnDestroyOrHide(TWnd* W) {
  TUserState& s = State();
  if (!s.Focus) return;
  if (s.Focus != W && !IsChild(W->Handle, s.Focus->Handle)) return;
  if (!IsTopLevel(W) && W->Parent && IsVisibleChain(W->Parent) && !W->Parent->Destroying)
    SetFocus(W->Parent->Handle);
  else SetFocus(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Hit testing

static TWnd* HitChild(TWnd* W, TPoint P, int* Hit) {
  // P is inside W's window rectangle (screen coordinates); look at the children under it.
  if (PtInRect(ScreenClientRect(W), P)) {
    for (TWnd* c : W->Children) {
      if (!(c->Style & WS_VISIBLE) || c->Utility) continue;
      if (!PtInRect(ScreenWindowRect(c), P)) continue;
      if (c->WindowRgn) {
        TPoint o = WindowOrigin(c);
        if (!RegionContains(c->WindowRgn, TPoint(P.X - o.X, P.Y - o.Y))) continue;
      }
      if (c->Style & WS_DISABLED) break; // a disabled child: the click belongs to W
      TWnd* r = HitChild(c, P, Hit);
      if (r) return r;
    }
  }
  HWND h = W->Handle;
  int hit = int(Send(W, WM_NCHITTEST, 0, MakeLParam(P.X, P.Y)));
  if (!FromHandle(h)) return nullptr;
  if (hit == HTTRANSPARENT) return nullptr;
  *Hit = hit;
  return W;
}

TWnd* HitTest(TPoint P, int* HitCode) {
  TUserState& s = State();
  std::vector<TWnd*> tops = s.TopLevel;
  for (TWnd* t : tops) {
    if (!FromHandle(t->Handle) || t->Utility || !(t->Style & WS_VISIBLE)) continue;
    if (!PtInRect(ScreenWindowRect(t), P)) continue;
    if (t->WindowRgn) {
      TPoint o = WindowOrigin(t);
      if (!RegionContains(t->WindowRgn, TPoint(P.X - o.X, P.Y - o.Y))) continue;
    }
    int hit = HTNOWHERE;
    if (TWnd* r = HitChild(t, P, &hit)) {
      *HitCode = hit;
      return r;
    }
  }
  *HitCode = HTNOWHERE;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Cooking input

static WPARAM MouseKeyFlags() {
  TUserState& s = State();
  WPARAM f = 0;
  if (s.AsyncKeyState[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (s.AsyncKeyState[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (s.AsyncKeyState[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (s.AsyncKeyState[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (s.AsyncKeyState[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

static bool IsButtonDown(UINT M) {
  return M == WM_LBUTTONDOWN || M == WM_RBUTTONDOWN || M == WM_MBUTTONDOWN;
}

static bool CookMouse(TInputEvent& E) {
  TUserState& s = State();
  s.CursorPos = E.Pt;
  MSG m;
  m.pt = E.Pt;
  m.time = E.Time;
  if (E.Message == WM_MOUSEWHEEL) {
    // The wheel goes to the focus window (else the active one).
    TWnd* t = s.Focus ? s.Focus : s.Active;
    if (!t || !IsEnabledChain(t)) return false;
    m.hwnd = t->Handle;
    m.message = WM_MOUSEWHEEL;
    m.wParam = (E.KeyFlags & 0xFFFF) | (WPARAM(Word(Smallint(E.WheelDelta))) << 16);
    m.lParam = MakeLParam(E.Pt.X, E.Pt.Y);
    E.Cooked_ = m;
    E.Cooked = true;
    return true;
  }
  TWnd* target;
  int hit = HTCLIENT;
  if (s.Capture) {
    target = s.Capture;
  } else {
    target = HitTest(E.Pt, &hit);
    if (!target) return false;
    // Input over a window of a disabled top-level (a modal state) is discarded.
    if (!IsEnabledChain(target) || hit == HTERROR || hit == HTNOWHERE) {
      if (IsButtonDown(E.Message)) MessageBeep(MB_OK);
      return false;
    }
  }
  HWND th = target->Handle;
  UINT msg = E.Message;
  bool nonClient = !s.Capture && hit != HTCLIENT;

  // Double clicks: the same button again on the same window within the time and distance.
  if (IsButtonDown(msg)) {
    auto& lc = s.LastClick;
    int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
    bool dbl = !lc.WasDouble && lc.Message == msg && lc.Wnd == target &&
               E.Time - lc.Time < s.DoubleClickTime && std::abs(E.Pt.X - lc.Pt.X) <= cx / 2 &&
               std::abs(E.Pt.Y - lc.Pt.Y) <= cy / 2;
    if (dbl && !nonClient && !(target->Class->Info.style & CS_DBLCLKS)) dbl = false;
    lc.Message = msg;
    lc.Wnd = target;
    lc.Pt = E.Pt;
    lc.Time = E.Time;
    lc.WasDouble = dbl;
    if (dbl) msg += 2; // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
  }
  if (nonClient) {
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = WPARAM(hit);
    m.lParam = MakeLParam(E.Pt.X, E.Pt.Y);
  } else {
    TPoint o = ClientOrigin(target);
    m.message = msg;
    m.wParam = E.KeyFlags;
    m.lParam = MakeLParam(E.Pt.X - o.X, E.Pt.Y - o.Y);
  }
  m.hwnd = th;

  if (HasHooks(WH_MOUSE)) {
    MOUSEHOOKSTRUCT mh;
    mh.pt = E.Pt;
    mh.hwnd = th;
    mh.wHitTestCode = UINT(hit);
    if (RunHooks(WH_MOUSE, HC_ACTION, m.message, reinterpret_cast<LPARAM>(&mh))) return false;
    if (!(target = FromHandle(th))) return false;
  }
  if (!s.Capture) {
    Send(target, WM_SETCURSOR, WPARAM(th), MakeLParam(hit, int(msg)));
    if (!(target = FromHandle(th))) return false;
  }
  if (IsButtonDown(E.Message)) {
    TWnd* top = TopLevelOf(target);
    if (top != s.Active && !top->Utility && !(top->ExStyle & WS_EX_NOACTIVATE)) {
      LRESULT r = Send(target, WM_MOUSEACTIVATE, WPARAM(top->Handle), MakeLParam(hit, int(msg)));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) {
        if (TWnd* t2 = FromHandle(top->Handle)) Activate(t2, WA_CLICKACTIVE);
      }
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
      if (!FromHandle(th)) return false;
    }
  }
  E.Cooked_ = m;
  E.Cooked = true;
  return true;
}

static LPARAM KeyLParam(int Vk, bool Down, bool WasDown, bool Alt) {
  uint32_t l = 1;                 // repeat count
  l |= uint32_t(Vk & 0xFF) << 16; // our scan code is the virtual key
  if (Alt) l |= 1u << 29;
  if (WasDown || !Down) l |= 1u << 30;
  if (!Down) l |= 1u << 31;
  return LPARAM(l);
}

static bool CookKey(TInputEvent& E) {
  TUserState& s = State();
  TWnd* t = s.Focus ? s.Focus : s.Active;
  if (!t) return false;
  MSG m;
  m.hwnd = t->Handle;
  m.time = E.Time;
  m.pt = s.CursorPos;
  if (E.Kind == TInputEvent::KChar) {
    m.message = WM_CHAR;
    m.wParam = E.Ch;
    m.lParam = 1;
  } else {
    bool alt = E.Alt;
    bool ctrl = E.Ctrl;
    bool sys = (alt && !ctrl) || E.VirtKey == VK_F10 || !s.Focus;
    if (E.VirtKey == VK_MENU) sys = true;
    m.message = E.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = WPARAM(E.VirtKey);
    m.lParam = KeyLParam(E.VirtKey, E.Down, (s.KeyState[E.VirtKey & 0xFF] & 0x80) != 0, alt);
    if (HasHooks(WH_KEYBOARD) && RunHooks(WH_KEYBOARD, HC_ACTION, m.wParam, m.lParam)) return false;
    if (!FromHandle(m.hwnd)) return false;
  }
  E.Cooked_ = m;
  E.Cooked = true;
  return true;
}

static void SetKey(Byte* State_, int Vk, bool Down) {
  Vk &= 0xFF;
  if (Down) {
    if (!(State_[Vk] & 0x80)) State_[Vk] ^= 0x01; // toggled on each press
    State_[Vk] |= 0x80;
  } else {
    State_[Vk] &= Byte(~0x80);
  }
}

// The generic and sided shift keys follow one another.
static void SetKeyWithSides(Byte* St, int Vk, bool Down) {
  SetKey(St, Vk, Down);
  auto pair = [&](int generic, int l, int r) {
    if (Vk == l || Vk == r) {
      bool any = (St[l] & 0x80) || (St[r] & 0x80);
      SetKey(St, generic, any);
    } else if (Vk == generic && !Down) {
      SetKey(St, l, false);
      SetKey(St, r, false);
    }
  };
  pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  pair(VK_MENU, VK_LMENU, VK_RMENU);
}

bool CookInput(TInputEvent& E) { return E.Kind == TInputEvent::KMouse ? CookMouse(E) : CookKey(E); }

// GetKeyState follows the messages retrieved: a key counts as down once its key-down message
// has been taken from the queue.
void InputRetrieved(const MSG& M) {
  TUserState& s = State();
  switch (M.message) {
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    SetKeyWithSides(s.KeyState, int(M.wParam), true);
    s.LastKeyDown = int(M.wParam);
    break;
  case WM_KEYUP:
  case WM_SYSKEYUP: SetKeyWithSides(s.KeyState, int(M.wParam), false); break;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK:
    SetKey(s.KeyState, VK_LBUTTON, true);
    s.LastKeyDown = 0; // a click between Alt going down and up: no lone Alt press
    break;
  case WM_LBUTTONUP:
  case WM_NCLBUTTONUP: SetKey(s.KeyState, VK_LBUTTON, false); break;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
  case WM_NCRBUTTONDOWN: SetKey(s.KeyState, VK_RBUTTON, true); break;
  case WM_RBUTTONUP:
  case WM_NCRBUTTONUP: SetKey(s.KeyState, VK_RBUTTON, false); break;
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK:
  case WM_NCMBUTTONDOWN: SetKey(s.KeyState, VK_MBUTTON, true); break;
  case WM_MBUTTONUP:
  case WM_NCMBUTTONUP: SetKey(s.KeyState, VK_MBUTTON, false); break;
  default: break;
  }
  s.CurrentMsg = M;
}

namespace {
HCURSOR GCursor = nullptr;
int GCursorShow = 0;
struct TCaret {
  TWnd* Wnd = nullptr;
  int Width = 0, Height = 0;
  TPoint Pos;
  int HideCount = 1; // created hidden
  bool On = false;   // blink phase: inverted on the window
  // Moved while shown: drawn at its new place once the queue is empty (DrawPendingCaret), so
  // that keys typed in a row invert it once, not twice a key.
  bool Pending = false;
  UINT BlinkTime = 530;
} GCaret;
struct TClipboard {
  bool Open = false;
  HWND Owner = nullptr;
  std::map<UINT, std::string> Data;
  std::map<std::string, UINT> Formats;
} GClip;
} // namespace

void ResetInputState() {
  TUserState& s = State();
  std::memset(s.KeyState, 0, sizeof s.KeyState);
  std::memset(s.AsyncKeyState, 0, sizeof s.AsyncKeyState);
  s.LastClick = {};
  s.CursorPos = TPoint();
  s.DoubleClickTime = 500;
  s.MouseOver = nullptr;
  s.LastKeyDown = 0;
  GCaret = TCaret();
  GClip.Open = false;
  GClip.Data.clear();
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Focus, activation, capture

HWND SetFocus(HWND Wnd) {
  EnsureGuiThread("SetFocus");
  TUserState& s = State();
  HWND old = HandleOf(s.Focus);
  TWnd* w = nullptr;
  if (Wnd) {
    w = FromHandle(Wnd);
    if (!w || w->Destroying || !IsEnabledChain(w)) return nullptr;
    if (w == s.Focus) return old;
    TWnd* top = TopLevelOf(w);
    if (top != s.Active) {
      Activate(top, WA_ACTIVE);
      if (!(w = FromHandle(Wnd))) return nullptr;
      if (s.Focus == w) return old;
    }
  } else if (!s.Focus) {
    return nullptr;
  }
  TWnd* prev = s.Focus;
  HWND prevH = HandleOf(prev);
  if (prev) {
    Send(prev, WM_KILLFOCUS, WPARAM(Wnd));
    // The handler moved the focus elsewhere itself: that wins.
    if (s.Focus != FromHandle(prevH) && s.Focus != prev) return prevH;
  }
  if (Wnd && !FromHandle(Wnd)) {
    s.Focus = nullptr;
    return prevH;
  }
  s.Focus = w;
  if (w) Send(w, WM_SETFOCUS, WPARAM(prevH));
  return prevH;
}

HWND GetFocus() { return HandleOf(State().Focus); }

HWND SetActiveWindow(HWND Wnd) {
  EnsureGuiThread("SetActiveWindow");
  TUserState& s = State();
  HWND old = HandleOf(s.Active);
  TWnd* w = Wnd ? FromHandle(Wnd) : nullptr;
  if (Wnd && !w) return nullptr;
  if (w) w = TopLevelOf(w);
  if (w && (w->Utility || (w->Style & WS_DISABLED))) return nullptr;
  Activate(w, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return HandleOf(State().Active); }
bool SetForegroundWindow(HWND Wnd) { return FromHandle(Wnd) && (SetActiveWindow(Wnd), true); }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND Wnd) {
  EnsureGuiThread("SetCapture");
  TUserState& s = State();
  TWnd* w = FromHandle(Wnd);
  HWND old = HandleOf(s.Capture);
  if (!w || s.Capture == w) return old;
  TWnd* prev = s.Capture;
  s.Capture = w;
  if (prev) Send(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
  return old;
}

bool ReleaseCapture() {
  EnsureGuiThread("ReleaseCapture");
  TUserState& s = State();
  TWnd* prev = s.Capture;
  if (!prev) return true;
  s.Capture = nullptr;
  Send(prev, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return HandleOf(State().Capture); }

// ---------------------------------------------------------------------------------------------
// Injection

void InjectMouse(int X, int Y, TInjectMouse Action, int Button, int WheelDelta) {
  EnsureGuiThread("InjectMouse");
  TUserState& s = State();
  auto push = [&](UINT Msg) {
    TInputEvent e;
    e.Kind = TInputEvent::KMouse;
    e.Message = Msg;
    e.Pt = TPoint(X, Y);
    e.WheelDelta = WheelDelta;
    e.Time = DWORD(NowMs());
    e.KeyFlags = MouseKeyFlags();
    s.Input.push_back(e);
  };
  int vk = Button == mbRightButton    ? VK_RBUTTON
           : Button == mbMiddleButton ? VK_MBUTTON
                                      : VK_LBUTTON;
  UINT down = Button == mbRightButton    ? WM_RBUTTONDOWN
              : Button == mbMiddleButton ? WM_MBUTTONDOWN
                                         : WM_LBUTTONDOWN;
  switch (Action) {
  case TInjectMouse::Move: push(WM_MOUSEMOVE); break;
  case TInjectMouse::Wheel: push(WM_MOUSEWHEEL); break;
  case TInjectMouse::Down:
    SetKey(s.AsyncKeyState, vk, true);
    push(down);
    break;
  case TInjectMouse::Up:
    SetKey(s.AsyncKeyState, vk, false);
    push(down + 1);
    break;
  case TInjectMouse::Click:
    SetKey(s.AsyncKeyState, vk, true);
    push(down);
    SetKey(s.AsyncKeyState, vk, false);
    push(down + 1);
    break;
  }
}

void InjectKey(int VirtKey, bool Down) {
  EnsureGuiThread("InjectKey");
  TUserState& s = State();
  TInputEvent e;
  e.Kind = TInputEvent::KKey;
  e.VirtKey = VirtKey & 0xFF;
  e.Down = Down;
  e.Time = DWORD(NowMs());
  SetKeyWithSides(s.AsyncKeyState, VirtKey, Down);
  e.Alt = (s.AsyncKeyState[VK_MENU] & 0x80) != 0;
  e.Ctrl = (s.AsyncKeyState[VK_CONTROL] & 0x80) != 0;
  s.Input.push_back(e);
}

void InjectKeyPress(int VirtKey) {
  InjectKey(VirtKey, true);
  InjectKey(VirtKey, false);
}

void InjectText(const AnsiString& Text) {
  EnsureGuiThread("InjectText");
  TUserState& s = State();
  for (char c : Text) {
    TInputEvent e;
    e.Kind = TInputEvent::KChar;
    e.Ch = Byte(c);
    e.Time = DWORD(NowMs());
    s.Input.push_back(e);
  }
}

// ---------------------------------------------------------------------------------------------
// Keyboard state and translation

Smallint GetKeyState(int VirtKey) {
  Byte b = State().KeyState[VirtKey & 0xFF];
  return Smallint((b & 0x80 ? 0x8000 : 0) | (b & 1));
}

Smallint GetAsyncKeyState(int VirtKey) {
  Byte b = State().AsyncKeyState[VirtKey & 0xFF];
  return Smallint(b & 0x80 ? 0x8000 : 0);
}

bool GetKeyboardState(Byte* KeyState) {
  if (!KeyState) return false;
  std::memcpy(KeyState, State().KeyState, 256);
  return true;
}

bool SetKeyboardState(const Byte* KeyState) {
  if (!KeyState) return false;
  std::memcpy(State().KeyState, KeyState, 256);
  return true;
}

// The character a key gives on the Turkish Q layout, in Windows-1254; 0 when none.
static int KeyChar(int Vk, bool Shift, bool Caps) {
  static const char ShiftDigits[] = "=!'^+%&/()"; // Shift+0..9
  if (Vk >= 'A' && Vk <= 'Z') {
    bool upper = Shift != Caps;
    if (Vk == 'I') return upper ? 'I' : 0xFD; // dotless i key
    return upper ? Vk : Vk + 32;
  }
  if (Vk >= '0' && Vk <= '9') return Shift ? ShiftDigits[Vk - '0'] : Vk;
  if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD0 + 9) return '0' + (Vk - VK_NUMPAD0);
  bool up = Shift != Caps;
  switch (Vk) {
  case VK_SPACE: return ' ';
  case VK_RETURN: return '\r';
  case VK_BACK: return 8;
  case VK_TAB: return 9;
  case VK_ESCAPE: return 27;
  case VK_MULTIPLY: return '*';
  case VK_ADD: return '+';
  case VK_SUBTRACT: return '-';
  case VK_DIVIDE: return '/';
  case VK_DECIMAL: return ',';
  case VK_OEM_1: return up ? 0xDE : 0xFE; // ş Ş
  case VK_OEM_7: return up ? 0xDD : 'i';  // i İ
  case VK_OEM_4: return up ? 0xD0 : 0xF0; // ğ Ğ
  case VK_OEM_6: return up ? 0xDC : 0xFC; // ü Ü
  case VK_OEM_2: return up ? 0xD6 : 0xF6; // ö Ö
  case VK_OEM_5: return up ? 0xC7 : 0xE7; // ç Ç
  case VK_OEM_COMMA: return Shift ? ';' : ',';
  case VK_OEM_PERIOD: return Shift ? ':' : '.';
  case VK_OEM_MINUS: return Shift ? '_' : '-';
  case VK_OEM_PLUS: return Shift ? '?' : '*';
  case VK_OEM_3: return Shift ? 'e' : '"';
  case VK_OEM_102: return Shift ? '>' : '<';
  default: return 0;
  }
}

bool TranslateMessage(const MSG* Msg) {
  if (!Msg || (Msg->message != WM_KEYDOWN && Msg->message != WM_SYSKEYDOWN)) return false;
  TUserState& s = State();
  int vk = int(Msg->wParam);
  bool shift = (s.KeyState[VK_SHIFT] & 0x80) != 0;
  bool ctrl = (s.KeyState[VK_CONTROL] & 0x80) != 0;
  bool alt = (s.KeyState[VK_MENU] & 0x80) != 0;
  bool caps = (s.KeyState[VK_CAPITAL] & 1) != 0;
  int ch;
  if (ctrl && !alt && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1; // control characters
  else if (ctrl && !alt && vk == VK_RETURN) ch = '\n';           // Ctrl+Enter: a line feed
  else if (ctrl && !alt) return false;
  // The desktop sends the typed text itself, but not the character of a key pressed with Alt
  // (an accelerator, the window menu's space), which is always made here.
  else if (UserBackend().DeliversText() && Msg->message != WM_SYSKEYDOWN && vk != VK_RETURN &&
           vk != VK_BACK && vk != VK_TAB && vk != VK_ESCAPE)
    return false;
  else ch = KeyChar(vk, shift, caps);
  if (!ch) return false;
  TInputEvent e;
  e.Kind = TInputEvent::KChar;
  e.Cooked = true;
  e.Cooked_ = *Msg;
  e.Cooked_.message = Msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  e.Cooked_.wParam = WPARAM(Byte(ch));
  // The character comes next, before later input.
  s.Input.push_front(e);
  return true;
}

UINT GetDoubleClickTime() { return State().DoubleClickTime; }
bool SetDoubleClickTime(UINT Ms) {
  State().DoubleClickTime = Ms ? Ms : 500;
  return true;
}

bool GetCursorPos(TPoint* P) {
  if (!P) return false;
  *P = State().CursorPos;
  return true;
}

bool SetCursorPos(int X, int Y) {
  State().CursorPos = TPoint(X, Y);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Cursors: system cursors are their IDC_ numbers; project cursors are allocated records.

namespace {
struct TCursorRec {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  TPoint HotSpot;
};
std::map<uintptr_t, std::unique_ptr<TCursorRec>>& CursorTable() {
  static std::map<uintptr_t, std::unique_ptr<TCursorRec>> t;
  return t;
}
// Project cursors take ids below the drawing layer's icon handles (whose generation in the top
// bits is never 0) and above the system cursors' IDC_ numbers.
uint32_t NextCursor = 0x10000;
} // namespace

namespace {
// A cursor of the resource table: the largest picture of its cursor file, with that picture's
// hot spot from the directory. Each name is decoded once; later loads answer the same cursor, as
// the system shares cursors loaded from resources. Null when absent or unreadable.
HCURSOR LoadCursorResource(HINSTANCE Instance, const char* Name) {
  static std::map<AnsiString, HCURSOR> loaded;
  const AnsiString key = AnsiUpperCase(Name);
  if (auto it = loaded.find(key); it != loaded.end() && CursorTable().count(it->second.Id))
    return it->second;
  const std::string* data = FindResourceData(Instance, rtCursor, TResourceName(Name));
  if (!data) return nullptr;
  std::vector<TImageData> images;
  try {
    images = ReadIco(*data);
  } catch (const EInvalidGraphic&) {
    return nullptr; // a damaged resource loads as no cursor, as the system's loader answers
  }
  if (images.empty()) return nullptr;
  const TImageData& img = images.front();
  TPoint hot;
  const int count = int(Byte((*data)[4])) | int(Byte((*data)[5])) << 8;
  for (int i = 0; i < count && 6 + 16 * size_t(i + 1) <= data->size(); ++i) {
    const auto* e = reinterpret_cast<const Byte*>(data->data() + 6 + 16 * size_t(i));
    const int w = e[0] == 0 ? 256 : e[0];
    if (w != img.Width) continue;
    hot = TPoint(e[4] | e[5] << 8, e[6] | e[7] << 8);
    break;
  }
  std::vector<uint32_t> px(img.Pixels.size());
  for (size_t i = 0; i < px.size(); ++i) {
    uint32_t p = img.Pixels[i];
    if (!img.HasAlpha) p = (i < img.Mask.size() && img.Mask[i]) ? 0 : (p | 0xFF000000u);
    // Premultiplied, as CreateCursorFromPixels takes it.
    const uint32_t a = p >> 24;
    const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                   b = (p & 0xFF) * a / 255;
    px[i] = a << 24 | r << 16 | g << 8 | b;
  }
  HCURSOR c = CreateCursorFromPixels(img.Width, img.Height, px.data(), hot);
  if (c) loaded[key] = c;
  return c;
}
} // namespace

HCURSOR LoadCursor(HINSTANCE Instance, const char* Name) {
  auto id = reinterpret_cast<uintptr_t>(Name);
  if (id >= IDC_ARROW && id <= IDC_HELP) return HCURSOR(uint32_t(id));
  if (id <= 0xFFFF) return nullptr; // a number that names no system cursor
  return LoadCursorResource(Instance, Name);
}

HCURSOR CreateCursorFromPixels(int Width, int Height, const uint32_t* Pixels, TPoint HotSpot) {
  if (Width <= 0 || Height <= 0 || Width > 256 || Height > 256 || !Pixels) return nullptr;
  auto r = std::make_unique<TCursorRec>();
  r->Width = Width;
  r->Height = Height;
  r->Pixels.assign(Pixels, Pixels + size_t(Width) * size_t(Height));
  r->HotSpot = HotSpot;
  uint32_t id = NextCursor++;
  CursorTable()[id] = std::move(r);
  return HCURSOR(id);
}

bool GetCursorPicture(HCURSOR Cursor, int* Width, int* Height, std::vector<uint32_t>* Pixels,
                      TPoint* HotSpot) {
  auto it = CursorTable().find(Cursor.Id);
  if (it == CursorTable().end()) return false;
  const TCursorRec& r = *it->second;
  if (Width) *Width = r.Width;
  if (Height) *Height = r.Height;
  if (Pixels) *Pixels = r.Pixels;
  if (HotSpot) *HotSpot = r.HotSpot;
  return true;
}

bool DestroyCursor(HCURSOR Cursor) {
  uintptr_t id = Cursor.Id;
  if (id >= IDC_ARROW && id <= IDC_HELP) return true; // shared system cursors stay
  if (GCursor == Cursor) SetCursor(nullptr);
  return CursorTable().erase(id) > 0;
}

HCURSOR SetCursor(HCURSOR Cursor) {
  HCURSOR old = GCursor;
  if (Cursor != GCursor) {
    GCursor = Cursor;
    UserBackend().CursorChanged(Cursor);
  }
  return old;
}

HCURSOR GetCursor() { return GCursor; }

int ShowCursor(bool Show) { return Show ? ++GCursorShow : --GCursorShow; }

// ---------------------------------------------------------------------------------------------
// Caret: one per thread, blinking on the clock through a thread timer; drawn by inverting its
// rectangle in the window, as Windows does.

static void CaretBlink(HWND, UINT, UINT_PTR, DWORD) { CaretTimerTick(); }

static UINT_PTR GCaretTimer = 0;

static void CaretInvert() {
  if (!GCaret.Wnd) return;
  TRect r = Bounds(GCaret.Pos.X, GCaret.Pos.Y, GCaret.Width, GCaret.Height);
  InvertCaretRect(GCaret.Wnd, r);
}

void detail::CaretTimerTick() {
  if (!GCaret.Wnd || GCaret.HideCount > 0) return;
  if (GCaret.Pending) {
    GCaret.Pending = false;
    return; // it was due on: the blink turns it off, where it already is
  }
  GCaret.On = !GCaret.On;
  CaretInvert();
}

void detail::DrawPendingCaret() {
  if (!GCaret.Pending) return;
  GCaret.Pending = false;
  if (!GCaret.Wnd || GCaret.HideCount > 0 || GCaret.On) return;
  GCaret.On = true;
  CaretInvert();
}

static void CaretOff() {
  GCaret.Pending = false;
  if (GCaret.On) {
    GCaret.On = false;
    CaretInvert();
  }
}

bool CreateCaret(HWND Wnd, HBITMAP, int Width, int Height) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  DestroyCaret();
  GCaret.Wnd = w;
  GCaret.Width = Width > 0 ? Width : GetSystemMetrics(SM_CXBORDER);
  GCaret.Height = Height > 0 ? Height : GetSystemMetrics(SM_CYBORDER);
  GCaret.Pos = TPoint();
  GCaret.HideCount = 1;
  GCaret.On = false;
  GCaretTimer = SetTimer(nullptr, 0, GCaret.BlinkTime, &CaretBlink);
  return true;
}

namespace detail {
void ForgetCaretOf(TWnd* W) {
  if (!GCaret.Wnd || GCaret.Wnd != W) return;
  if (GCaretTimer) KillTimer(nullptr, GCaretTimer);
  GCaretTimer = 0;
  const UINT blink = GCaret.BlinkTime;
  GCaret = TCaret();
  GCaret.BlinkTime = blink;
}
} // namespace detail

bool DestroyCaret() {
  if (!GCaret.Wnd) return false;
  CaretOff();
  if (GCaretTimer) KillTimer(nullptr, GCaretTimer);
  GCaretTimer = 0;
  UINT blink = GCaret.BlinkTime;
  GCaret = TCaret();
  GCaret.BlinkTime = blink;
  return true;
}

bool ShowCaret(HWND Wnd) {
  if (!GCaret.Wnd || (Wnd && GCaret.Wnd->Handle != Wnd)) return false;
  if (GCaret.HideCount > 0 && --GCaret.HideCount == 0) {
    GCaret.On = true;
    CaretInvert();
  }
  return true;
}

bool HideCaret(HWND Wnd) {
  if (!GCaret.Wnd || (Wnd && GCaret.Wnd->Handle != Wnd)) return false;
  if (GCaret.HideCount++ == 0) CaretOff();
  return true;
}

bool SetCaretPos(int X, int Y) {
  if (!GCaret.Wnd) return false;
  // A shown caret put where it stands stays as it is: inverting it off and on again would
  // draw on the window twice for the same pixels.
  if ((GCaret.On || GCaret.Pending) && GCaret.Pos == TPoint(X, Y)) return true;
  CaretOff();
  GCaret.Pos = TPoint(X, Y);
  // Shown, it comes back on at the new place when the queue is empty (or before the window's
  // pixels are read): the next key's move then costs no drawing.
  GCaret.Pending = GCaret.HideCount == 0;
  return true;
}

bool GetCaretPos(TPoint* P) {
  if (!P || !GCaret.Wnd) return false;
  *P = GCaret.Pos;
  return true;
}

UINT GetCaretBlinkTime() { return GCaret.BlinkTime; }
bool SetCaretBlinkTime(UINT Ms) {
  GCaret.BlinkTime = Ms ? Ms : 530;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Clipboard: kept in the process; text also goes to the desktop's clipboard when the backend
// has one.

bool OpenClipboard(HWND Owner) {
  if (GClip.Open) return false;
  GClip.Open = true;
  GClip.Owner = Owner;
  return true;
}

bool CloseClipboard() {
  if (!GClip.Open) return false;
  GClip.Open = false;
  auto it = GClip.Data.find(CF_TEXT);
  if (it != GClip.Data.end()) UserBackend().SetClipboardText(it->second);
  return true;
}

bool EmptyClipboard() {
  if (!GClip.Open) return false;
  GClip.Data.clear();
  return true;
}

bool IsClipboardFormatAvailable(UINT Format) {
  if (Format == CF_TEXT && !GClip.Data.count(CF_TEXT)) {
    AnsiString t;
    return UserBackend().GetClipboardText(&t);
  }
  return GClip.Data.count(Format) > 0;
}

UINT RegisterClipboardFormat(const char* Name) {
  if (!Name || !*Name) return 0;
  auto it = GClip.Formats.find(Name);
  if (it != GClip.Formats.end()) return it->second;
  UINT id = 0xC000 + UINT(GClip.Formats.size());
  GClip.Formats[Name] = id;
  return id;
}

bool SetClipboardData(UINT Format, const std::string& Bytes) {
  if (!GClip.Open) return false;
  GClip.Data[Format] = Bytes;
  return true;
}

bool GetClipboardData(UINT Format, std::string* Bytes) {
  if (!GClip.Open || !Bytes) return false;
  auto it = GClip.Data.find(Format);
  if (it == GClip.Data.end()) {
    if (Format == CF_TEXT) return UserBackend().GetClipboardText(Bytes);
    return false;
  }
  *Bytes = it->second;
  return true;
}

bool SetClipboardText(const AnsiString& Text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Text);
  CloseClipboard();
  return true;
}

AnsiString GetClipboardText() {
  AnsiString t;
  if (!OpenClipboard(nullptr)) return t;
  GetClipboardData(CF_TEXT, &t);
  CloseClipboard();
  return t;
}
