// The SDL2 desktop backend: one borderless desktop window per visible top-level window showing
// its surface; the window layer draws frames and captions itself, and the desktop's window
// manager moves and sizes windows through SDL's hit test. SDL input becomes injected input;
// displays become monitors; the clipboard text is the desktop's.

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/user/UserBackend.h"
#include "platform/user/WinUserDC_internal.h"
#include "platform/user/X11Shape.h"

namespace {
using namespace detail;

struct TSdlWindow {
  SDL_Window* Window = nullptr;
  TRect Shown; // the screen rectangle last given to SDL
  bool Visible = false;
  bool Dirty = true;
  double Opacity = 1.0;
  bool HasSurface = false;
  TXWindow X;               // the X window behind it (none on other desktops)
  bool PassThrough = false; // shown, moved and raised on X directly (see InputTransparent)
  bool ShapeDirty = true;   // the window region or colour key changed
  bool Shaped = false;      // the X window shows less than its rectangle
  bool Keyed = false;       // shaped by a colour key at the last present
  bool HasRegion = false;   // the window region last seen
  std::vector<TRect> Region;
  std::vector<TRect> Shape; // what it shows, when Shaped
};

// A window that the pointer passes through: a layered, transparent one (a drag image).
bool InputTransparent(const TWnd* W) {
  return (W->ExStyle & WS_EX_TRANSPARENT) && (W->ExStyle & WS_EX_LAYERED);
}

// The rectangles of a surface's pixels that are not of colour Rgb (0xRRGGBB), as bands of rows
// with equal runs.
std::vector<TRect> OpaqueRects(const unsigned char* Data, int Width, int Height, int Stride,
                               uint32_t Rgb) {
  std::vector<TRect> out;
  std::vector<std::pair<int, int>> runs, prev;
  size_t bandStart = 0; // the first rectangle of the band prev belongs to
  for (int y = 0; y < Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(Data + size_t(y) * Stride);
    runs.clear();
    for (int x = 0; x < Width;) {
      while (x < Width && (row[x] & 0xFFFFFF) == Rgb) ++x;
      const int start = x;
      while (x < Width && (row[x] & 0xFFFFFF) != Rgb) ++x;
      if (x > start) runs.emplace_back(start, x);
    }
    if (y > 0 && runs == prev) {
      for (size_t i = bandStart; i < out.size(); ++i) out[i].Bottom = y + 1;
      continue;
    }
    bandStart = out.size();
    for (auto [l, r] : runs) out.push_back(TRect(l, y, r, y + 1));
    prev = runs;
  }
  return out;
}

int VirtualKeyOf(const SDL_Keysym& K) {
  SDL_Scancode s = K.scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return '0';
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return VK_F1 + (s - SDL_SCANCODE_F1);
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1);
  switch (s) {
  case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
  case SDL_SCANCODE_RETURN:
  case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
  case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
  case SDL_SCANCODE_BACKSPACE: return VK_BACK;
  case SDL_SCANCODE_TAB: return VK_TAB;
  case SDL_SCANCODE_SPACE: return VK_SPACE;
  case SDL_SCANCODE_LEFT: return VK_LEFT;
  case SDL_SCANCODE_RIGHT: return VK_RIGHT;
  case SDL_SCANCODE_UP: return VK_UP;
  case SDL_SCANCODE_DOWN: return VK_DOWN;
  case SDL_SCANCODE_HOME: return VK_HOME;
  case SDL_SCANCODE_END: return VK_END;
  case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
  case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
  case SDL_SCANCODE_INSERT: return VK_INSERT;
  case SDL_SCANCODE_DELETE: return VK_DELETE;
  case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
  case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
  case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
  case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
  case SDL_SCANCODE_LALT: return VK_LMENU;
  case SDL_SCANCODE_RALT: return VK_RMENU;
  case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
  case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
  case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
  case SDL_SCANCODE_PAUSE: return VK_PAUSE;
  case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
  case SDL_SCANCODE_APPLICATION: return VK_APPS;
  case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
  case SDL_SCANCODE_KP_PLUS: return VK_ADD;
  case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
  case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
  case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
  case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
  case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
  case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
  case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
  case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
  case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
  case SDL_SCANCODE_SLASH: return VK_OEM_2;
  case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
  case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
  case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
  case SDL_SCANCODE_GRAVE: return VK_OEM_3;
  case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
  default: return 0;
  }
}

SDL_HitTestResult HitTestCallback(SDL_Window*, const SDL_Point* Area, void* Data) {
  HWND h = static_cast<HWND>(Data);
  TWnd* w = FromHandle(h);
  if (!w) return SDL_HITTEST_NORMAL;
  TPoint o = WindowOrigin(w);
  int hit = int(SendMessage(h, WM_NCHITTEST, 0, MakeLParam(o.X + Area->x, o.Y + Area->y)));
  switch (hit) {
  case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
  case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
  case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
  case HTTOP: return SDL_HITTEST_RESIZE_TOP;
  case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
  case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
  case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
  case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
  case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
  default: return SDL_HITTEST_NORMAL;
  }
}

class TSdlBackend : public TUserBackend {
public:
  ~TSdlBackend() override {
    for (auto& [h, w] : FWindows)
      if (w.Window) SDL_DestroyWindow(w.Window);
    for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  const char* Name() const override { return "SDL2"; }
  TXWindow NativeWindow(HWND Wnd) override {
    auto it = FWindows.find(Wnd);
    return it == FWindows.end() ? TXWindow() : it->second.X;
  }
  int MaxWaitMs() override { return 10; }
  bool DeliversText() override { return true; }

  void WindowChanged(HWND Wnd) override {
    TWnd* w = FromHandle(Wnd);
    if (!w || !IsTopLevel(w) || w->Utility) return;
    bool visible =
        (w->Style & WS_VISIBLE) && w->ShowState != TShowState::Minimized && !w->Rect.IsEmpty();
    TSdlWindow& s = FWindows[Wnd];
    TRect r = ScreenWindowRect(w);
    // The desktop window shows the window's surface: no larger than it, and at a position the
    // display protocol can carry (16-bit coordinates).
    int shownW = r.Width(), shownH = r.Height();
    BoundSurfaceSize(shownW, shownH);
    r = Bounds(std::clamp(r.Left, -32768, 32767), std::clamp(r.Top, -32768, 32767), shownW, shownH);
    std::string title = Cp1254ToUtf8(w->Text);
    if (!s.Window) {
      if (!visible) {
        FWindows.erase(Wnd);
        return;
      }
      Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
      const bool passThrough = InputTransparent(w);
      // Owned popups (menus, drop-downs, hints) and windows that are never activated float
      // above the others and take no focus.
      // (A dialog frame without a border, as a menu's, is no caption.)
      // A window the pointer passes through is shown as a tooltip, which never takes the focus.
      if (passThrough) flags |= SDL_WINDOW_TOOLTIP;
      else if ((w->Owner || (w->ExStyle & WS_EX_NOACTIVATE)) &&
               (w->Style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_POPUP_MENU;
      else if (w->ExStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
      if (w->ExStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
      // A sizing frame lets the window manager resize and maximise the window (its size hints
      // no longer pin it to one size).
      if (w->Style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
      s.Window = SDL_CreateWindow(title.c_str(), r.Left, r.Top, r.Width(), r.Height(), flags);
      if (!s.Window) {
        FWindows.erase(Wnd);
        return;
      }
      SDL_SetWindowData(s.Window, "hwnd", Wnd);
      s.PassThrough = passThrough;
      AdoptXWindow(s);
      // The window manager moves and sizes the window by its caption and frame. Without one
      // SDL would still take a press there as the start of a move nobody carries out, and the
      // window would never see it (no double click on the caption, no drag): the window layer
      // then moves and sizes the window itself.
      if ((w->Style & (WS_CAPTION | WS_THICKFRAME)) && (!s.X || XHasWindowManager(s.X)))
        SDL_SetWindowHitTest(s.Window, &HitTestCallback, Wnd);
      s.Shown = r;
      w->BackendData = &s;
    }
    if (!(r == s.Shown)) {
      if (r.Left != s.Shown.Left || r.Top != s.Shown.Top) {
        if (s.PassThrough) XMove(s.X, r.Left, r.Top);
        else SDL_SetWindowPosition(s.Window, r.Left, r.Top);
      }
      if (r.Width() != s.Shown.Width() || r.Height() != s.Shown.Height())
        SDL_SetWindowSize(s.Window, r.Width(), r.Height());
      s.Shown = r;
      s.Dirty = true;
    }
    if (w->WindowRgn != nullptr) {
      std::vector<TRect> region = RegionRects(w->WindowRgn).Rects();
      if (!s.HasRegion || region != s.Region) s.ShapeDirty = true;
      s.Region = std::move(region);
    } else if (s.HasRegion) s.ShapeDirty = true;
    s.HasRegion = w->WindowRgn != nullptr;
    if (title != FTitles[Wnd]) {
      SDL_SetWindowTitle(s.Window, title.c_str());
      FTitles[Wnd] = title;
    }
    // A layered window's opacity (the X11 driver sets _NET_WM_WINDOW_OPACITY, which the
    // compositor applies).
    const double opacity = WindowOpacity(Wnd);
    if (opacity != s.Opacity) {
      SDL_SetWindowOpacity(s.Window, float(opacity));
      s.Opacity = opacity;
    }
    if (visible != s.Visible && s.PassThrough) {
      // SDL would hand the window the input focus on a display without a window manager, and
      // with it the pointer's capture: the motion of a drag would come relative to this window.
      XShowRaised(s.X, visible);
      s.Visible = visible;
      s.Dirty = true;
    } else if (visible && s.PassThrough) XShowRaised(s.X, true); // stays above what was raised
    else if (visible != s.Visible) {
      if (visible) SDL_ShowWindow(s.Window);
      else SDL_HideWindow(s.Window);
      s.Visible = visible;
      s.Dirty = true;
      // X hands a shown popup (a menu, a drop-down list) the keyboard focus; once it is hidden
      // the focus would revert to no window on a display without a window manager, and typing
      // would reach nobody: the active window takes the focus back.
      if (!visible && (SDL_GetWindowFlags(s.Window) & SDL_WINDOW_POPUP_MENU)) RaiseActive(Wnd);
    }
    if (visible && GetActiveWindow() == Wnd && FRaised != Wnd) Raise(Wnd, s);
  }

  // The window made active comes to the top and takes the keys. Raising asks a window manager
  // to activate it; without one (a kiosk session, the tests' display) the X input focus would
  // stay with the window that had it, or with none once that one is gone (a closed dialog), and
  // typing would reach nobody: the window is given the input focus itself.
  // While a mouse button is held the focus waits for its release: SDL holds the pointer for
  // the window pressed, and a focus change would end that hold in the middle of a drag.
  void Raise(HWND Wnd, TSdlWindow& S) {
    SDL_RaiseWindow(S.Window);
    FRaised = Wnd;
    FFocusPending = nullptr;
    if (!S.X || XHasWindowManager(S.X)) return;
    if (SDL_GetMouseState(nullptr, nullptr) != 0) FFocusPending = Wnd;
    else SDL_SetWindowInputFocus(S.Window);
  }

  // The input focus that waited for the buttons' release, given to the window if it is still
  // the active one.
  void FocusPending() {
    if (!FFocusPending || SDL_GetMouseState(nullptr, nullptr) != 0) return;
    HWND h = FFocusPending;
    FFocusPending = nullptr;
    auto it = FWindows.find(h);
    if (GetActiveWindow() == h && it != FWindows.end() && it->second.Window && it->second.Visible)
      SDL_SetWindowInputFocus(it->second.Window);
  }

  void RaiseActive(HWND AHidden) {
    // The active window, or when the hidden popup was the active one, the top-level window of
    // its owner.
    HWND active = GetActiveWindow();
    if (!active || active == AHidden)
      if (HWND owner = GetWindow(AHidden, GW_OWNER)) active = GetAncestorTop(owner);
    if (!active || active == AHidden) return;
    auto it = FWindows.find(active);
    if (it == FWindows.end() || !it->second.Window || !it->second.Visible) return;
    Raise(active, it->second);
  }

  void WindowDestroyed(HWND Wnd) override {
    auto it = FWindows.find(Wnd);
    if (it == FWindows.end()) return;
    if (it->second.Window) SDL_DestroyWindow(it->second.Window);
    if (TWnd* w = FromHandle(Wnd)) w->BackendData = nullptr;
    FWindows.erase(it);
    FTitles.erase(Wnd);
    if (FRaised == Wnd) FRaised = nullptr;
    if (FFocusPending == Wnd) FFocusPending = nullptr;
  }

  void SurfacePainted(HWND Wnd, const TRect&) override {
    auto it = FWindows.find(Wnd);
    if (it != FWindows.end()) it->second.Dirty = true;
  }

  void Pump() override {
    SDL_Event e;
    bool focusLost = false;
    while (SDL_PollEvent(&e)) Translate(e, focusLost);
    if (focusLost && !SDL_GetKeyboardFocus() && GetActiveWindow()) SetActiveWindow(nullptr);
    FocusPending();
    Present();
  }

  void CursorChanged(HCURSOR Cursor) override {
    SDL_SystemCursor id;
    switch (Cursor.Id) {
    case IDC_IBEAM: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case IDC_WAIT: id = SDL_SYSTEM_CURSOR_WAIT; break;
    case IDC_APPSTARTING: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
    case IDC_CROSS: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case IDC_SIZENWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case IDC_SIZENESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case IDC_SIZEWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case IDC_SIZENS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case IDC_SIZE:
    case IDC_SIZEALL: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case IDC_NO: id = SDL_SYSTEM_CURSOR_NO; break;
    case IDC_HAND: id = SDL_SYSTEM_CURSOR_HAND; break;
    default: id = SDL_SYSTEM_CURSOR_ARROW; break;
    }
    SDL_Cursor*& c = FCursors[int(id)];
    if (!c) c = SDL_CreateSystemCursor(id);
    if (c) SDL_SetCursor(c);
  }

  bool SetClipboardText(const AnsiString& Text) override {
    return SDL_SetClipboardText(Cp1254ToUtf8(Text).c_str()) == 0;
  }

  bool GetClipboardText(AnsiString* Text) override {
    if (!SDL_HasClipboardText()) return false;
    char* t = SDL_GetClipboardText();
    if (!t) return false;
    *Text = Utf8ToCp1254(t);
    SDL_free(t);
    return true;
  }

  std::vector<TMonitorDesc> Monitors() override {
    std::vector<TMonitorDesc> out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
      SDL_Rect b, u;
      if (SDL_GetDisplayBounds(i, &b) != 0) continue;
      if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
      out.push_back({Bounds(b.x, b.y, b.w, b.h), Bounds(u.x, u.y, u.w, u.h), i == 0});
    }
    return out;
  }

private:
  std::map<HWND, TSdlWindow> FWindows;
  std::map<HWND, std::string> FTitles;
  std::map<int, SDL_Cursor*> FCursors;
  HWND FRaised = nullptr;
  HWND FFocusPending = nullptr; // to take the input focus once the mouse buttons are up
  bool FAltKey = false;         // the last key pressed went down with the left Alt held

  HWND HandleOfSdl(Uint32 WindowId) {
    SDL_Window* sw = SDL_GetWindowFromID(WindowId);
    return sw ? static_cast<HWND>(SDL_GetWindowData(sw, "hwnd")) : nullptr;
  }

  TPoint ScreenPoint(Uint32 WindowId, int X, int Y) {
    HWND h = HandleOfSdl(WindowId);
    TWnd* w = FromHandle(h);
    if (!w) return TPoint(X, Y);
    TPoint o = WindowOrigin(w);
    return TPoint(o.X + X, o.Y + Y);
  }

  static int Button(Uint8 B) {
    return B == SDL_BUTTON_RIGHT    ? mbRightButton
           : B == SDL_BUTTON_MIDDLE ? mbMiddleButton
                                    : mbLeftButton;
  }

  void Translate(const SDL_Event& E, bool& FocusLost) {
    switch (E.type) {
    case SDL_MOUSEMOTION: {
      TPoint p = ScreenPoint(E.motion.windowID, E.motion.x, E.motion.y);
      InjectMouse(p.X, p.Y, TInjectMouse::Move);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TPoint p = ScreenPoint(E.button.windowID, E.button.x, E.button.y);
      InjectMouse(p.X, p.Y, E.type == SDL_MOUSEBUTTONDOWN ? TInjectMouse::Down : TInjectMouse::Up,
                  Button(E.button.button));
      break;
    }
    case SDL_MOUSEWHEEL: {
      TPoint p;
      GetCursorPos(&p);
      int dy = E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -E.wheel.y : E.wheel.y;
      if (dy) InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, dy * WHEEL_DELTA);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (E.type == SDL_KEYDOWN) FAltKey = (E.key.keysym.mod & KMOD_LALT) != 0;
      if (int vk = VirtualKeyOf(E.key.keysym)) InjectKey(vk, E.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      // The text of a key pressed with the left Alt is an accelerator, not text: its character
      // comes with the key, as WM_SYSCHAR. (The key's own modifiers count, not the state after
      // the events read so far.)
      if (!FAltKey) InjectText(Utf8ToCp1254(E.text.text));
      break;
    case SDL_WINDOWEVENT: {
      HWND h = HandleOfSdl(E.window.windowID);
      TWnd* w = FromHandle(h);
      if (!w) break;
      TSdlWindow& s = FWindows[h];
      switch (E.window.event) {
      case SDL_WINDOWEVENT_CLOSE: PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A window that is never activated (a combo box's list) leaves the active one so.
        if (GetActiveWindow() != h && IsWindowEnabled(h) && !(w->ExStyle & WS_EX_NOACTIVATE)) {
          FRaised = h;
          SetActiveWindow(h);
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST: FocusLost = true; break;
      case SDL_WINDOWEVENT_EXPOSED: s.Dirty = true; break;
      case SDL_WINDOWEVENT_MOVED:
        // Compared with what was given to SDL (bounded), not with the window's exact rectangle:
        // the echo of our own request changes nothing.
        if (E.window.data1 != s.Shown.Left || E.window.data2 != s.Shown.Top) {
          s.Shown = Bounds(E.window.data1, E.window.data2, s.Shown.Width(), s.Shown.Height());
          SetWindowPos(h, nullptr, E.window.data1, E.window.data2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (E.window.data1 != s.Shown.Width() || E.window.data2 != s.Shown.Height()) {
          s.Shown = Bounds(s.Shown.Left, s.Shown.Top, E.window.data1, E.window.data2);
          SetWindowPos(h, nullptr, 0, 0, E.window.data1, E.window.data2,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        s.Dirty = true;
        break;
      default: break;
      }
      break;
    }
    default: break;
    }
  }

  void Present() {
    for (auto& [h, s] : FWindows) {
      if ((!s.Dirty && !s.ShapeDirty) || !s.Visible || !s.Window) continue;
      TWnd* w = FromHandle(h);
      if (!w) continue;
      s.Dirty = false;
      cairo_surface_t* cs = WindowSurface(w);
      cairo_surface_flush(cs);
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
          cairo_image_surface_get_data(cs), cairo_image_surface_get_width(cs),
          cairo_image_surface_get_height(cs), 32, cairo_image_surface_get_stride(cs),
          SDL_PIXELFORMAT_ARGB8888);
      SDL_Surface* dst = SDL_GetWindowSurface(s.Window);
      // Making the first surface may make the desktop window again (for a framebuffer through
      // the renderer), and the new one starts opaque.
      if (!s.HasSurface && s.Opacity != 1.0) SDL_SetWindowOpacity(s.Window, float(s.Opacity));
      if (!s.HasSurface) AdoptXWindow(s);
      s.HasSurface = true;
      if (src && dst) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        SDL_UpdateWindowSurface(s.Window);
      }
      if (src) SDL_FreeSurface(src);
      UpdateShape(w, s, cs);
    }
  }

  // Takes the X window behind the SDL window (made again by SDL with the first surface on some
  // framebuffers). A window the pointer passes through is left out of the window manager's
  // hands and of X's pointer delivery, so that the pointer's events keep going to the window
  // beneath (a drag image under the pointer would otherwise take them, and a drop on another
  // window would never arrive).
  static void AdoptXWindow(TSdlWindow& S) {
    const TXWindow x = XWindowOf(S.Window);
    if (x.Window == S.X.Window && x.Display == S.X.Display) return;
    S.X = x;
    S.Shaped = false;
    S.ShapeDirty = true;
    if (!S.X) S.PassThrough = false;
    if (!S.PassThrough) return;
    XSetOverrideRedirect(S.X, true);
    XSetInputTransparent(S.X);
    if (S.Visible) XShowRaised(S.X, true);
  }

  // The X window shows what the window region keeps and, for a layered window with a colour
  // key, only the pixels not of that colour (rebuilt from every repaint).
  static void UpdateShape(TWnd* W, TSdlWindow& S, cairo_surface_t* Surface) {
    if (!S.X) return;
    const bool keyed = (W->ExStyle & WS_EX_LAYERED) && (W->LayeredFlags & LWA_COLORKEY);
    if (!keyed && !S.ShapeDirty && !S.Keyed) return;
    S.Keyed = keyed;
    S.ShapeDirty = false;
    if (!keyed && !W->WindowRgn) {
      if (S.Shaped) XSetBoundingShape(S.X, {}, true);
      S.Shaped = false;
      return;
    }
    const int w = cairo_image_surface_get_width(Surface),
              h = cairo_image_surface_get_height(Surface);
    std::vector<TRect> shape;
    if (keyed) {
      const COLORREF k = W->LayeredKey;
      const uint32_t rgb =
          (uint32_t(GetRValue(k)) << 16) | (uint32_t(GetGValue(k)) << 8) | uint32_t(GetBValue(k));
      shape = OpaqueRects(cairo_image_surface_get_data(Surface), w, h,
                          cairo_image_surface_get_stride(Surface), rgb);
    } else shape = {Bounds(0, 0, w, h)};
    if (W->WindowRgn) {
      // The key's bands are disjoint already; only a region needs the set's arithmetic.
      TRectSet shown;
      for (const TRect& r : shape) shown.Add(r);
      shown.Intersect(RegionRects(W->WindowRgn));
      shape = shown.Rects();
    }
    if (S.Shaped && shape == S.Shape) return;
    S.Shape = std::move(shape);
    S.Shaped = true;
    XSetBoundingShape(S.X, S.Shape, false);
  }
};
} // namespace

std::unique_ptr<TUserBackend> CreateSdlBackend(AnsiString* Error) {
  // The screen saver is the desktop's business; inhibiting it would only hold a D-Bus link.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only a desktop's display: where X cannot be reached SDL would go on to drivers that show
  // nothing on any screen (offscreen, the console's framebuffer), and the program would run on
  // unseen. SDL_VIDEODRIVER in the environment still chooses.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (Error) *Error = SDL_GetError();
    return nullptr;
  }
  // A display that goes away ends the program at once: SDL's own handler would go on to the X
  // library's, which calls exit, and the exit handlers (this backend's destructor among them)
  // would wait on the dead connection for ever.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
    XEndProcessOnLostDisplay();
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The click that brings a window the focus is a click like any other (WM_MOUSEACTIVATE
  // decides what it does); SDL would otherwise drop a press that arrives within a few
  // milliseconds of the focus change, and the release after it with it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_StartTextInput();
  return std::make_unique<TSdlBackend>();
}

const char* SelectDefaultBackend(AnsiString* Error) {
  SetUserBackend(nullptr);
  const char* choice = std::getenv("USER_BACKEND");
  if (choice && std::string(choice) == "headless") return "headless";
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool namedX = x && *x, namedWayland = wayland && *wayland;
  if (!namedX && !namedWayland) {
    if (Error) *Error = "there is no display (DISPLAY is not set)";
    return nullptr;
  }
  AnsiString why;
  if (auto b = CreateSdlBackend(&why)) {
    SetUserBackend(std::move(b));
    return "SDL2";
  }
  if (Error)
    *Error = AnsiString("cannot open the display \"") + (namedX ? x : wayland) + "\": " + why;
  return nullptr;
}
