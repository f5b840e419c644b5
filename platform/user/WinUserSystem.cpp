// System scroll bars (state, geometry, click and drag tracking with auto-repeat), system
// metrics and parameters, monitors, the version, and the built-in "user32" library entries.

#include <algorithm>
#include <cstring>

#include "platform/rtl/Threads.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser_internal.h"

namespace detail {

// Scroll bar code keeps each bar's range and position in its window and derives pixel geometry
// from them on demand, so hit testing, dragging and GetScrollBarInfo agree. A press fills the
// shared tracking record GTrack. Timer ticks and mouse messages then act on that record until
// EndTrack clears it, and the move/size loop follows the same pattern with GMoveSize. Scroll and
// size notifications run window procedures, so several paths look the handle up again after
// sending one. Monitor queries fetch a fresh list each time, and their handles are positions in
// that list.
static TScrollBarState& Bar(TWnd* W, int B) { return B == SB_VERT ? W->VScroll : W->HScroll; }

// Geometry of a shown bar along its length: arrows, thumb, in pixels from the bar's start.
struct TBarGeometry {
  int Length = 0; // whole bar
  int Arrow = 0;  // each arrow button
  int ThumbTop = 0;
  int ThumbBottom = 0;
  bool HasThumb = false;
};

// Turns the bar's range, page and position into pixels. With length 232, arrows of 16, range
// 0..99, page 25 and position 30, the track is 200 and the thumb 200*25/100 = 50. The last
// position is 75, so the offset is 150*30/75 = 60 and the thumb covers 76 to 126.
static TBarGeometry Geometry(TWnd* W, int B) {
  TBarGeometry g;
  TRect r = ScrollBarRect(W, B);
  if (r.IsEmpty()) return g;
  g.Length = B == SB_VERT ? r.Height() : r.Width();
  int arrow = GetSystemMetrics(B == SB_VERT ? SM_CYVSCROLL : SM_CXHSCROLL);
  // On a short bar the two arrows share the length: a bar of 20 pixels gets arrows of 10 and no
  // track.
  g.Arrow = std::min(arrow, g.Length / 2);
  int track = g.Length - 2 * g.Arrow;
  const TScrollBarState& s = Bar(W, B);
  int range = s.Max - s.Min + 1;
  if (track <= 0 || range <= 0 || s.Disabled == ESB_DISABLE_BOTH) return g;
  // A page that covers the whole range leaves nowhere to scroll, so the bar has arrows but no
  // thumb.
  if (s.Page && int(s.Page) >= range) return g;
  int thumb = s.Page ? int((long long)track * s.Page / range)
                     : GetSystemMetrics(B == SB_VERT ? SM_CYVTHUMB : SM_CXHTHUMB);
  // A very long range would shrink the thumb to nothing, so it keeps at least 8 pixels; if even
  // that exceeds the track, no thumb is reported.
  thumb = std::max(thumb, 8);
  if (thumb > track) return g;
  // The last reachable position puts the end of the page on Max: Max 99 with page 25 gives 75. A
  // page of 0 or 1 leaves Max itself reachable.
  int maxPos = s.Max - std::max(int(s.Page) - 1, 0);
  int span = maxPos - s.Min;
  // During a drag the thumb follows TrackPos, while Pos stays as the program last set it. The
  // upper bound is raised to Min because std::clamp needs ordered limits.
  int pos = std::clamp(s.Tracking ? s.TrackPos : s.Pos, s.Min, std::max(maxPos, s.Min));
  int offset = span > 0 ? int((long long)(track - thumb) * (pos - s.Min) / span) : 0;
  g.ThumbTop = g.Arrow + offset;
  g.ThumbBottom = g.ThumbTop + thumb;
  g.HasThumb = true;
  return g;
}

// The part under P (screen): 1 top arrow, 2 page up, 3 thumb, 4 page down, 5 bottom arrow.
static int PartAt(TWnd* W, int B, TPoint P, int* Along = nullptr) {
  TRect r = ScrollBarRect(W, B);
  TPoint o = WindowOrigin(W);
  OffsetRect(r, o.X, o.Y);
  // Only the distance along the bar counts. A pointer that drifts sideways off the bar still hits
  // the part level with it, so a held arrow keeps repeating.
  int a = B == SB_VERT ? P.Y - r.Top : P.X - r.Left;
  if (Along) *Along = a;
  TBarGeometry g = Geometry(W, B);
  // A hidden bar has Length 0, so this test also answers 0 for it.
  if (a < 0 || a >= g.Length) return 0;
  if (a < g.Arrow) return 1;
  if (a >= g.Length - g.Arrow) return 5;
  if (!g.HasThumb) return 0;
  if (a < g.ThumbTop) return 2;
  if (a < g.ThumbBottom) return 3;
  return 4;
}

// The horizontal codes have the same values as these vertical ones, so one table serves both bars.
// The thumb gives -1 because a drag is reported with the SB_THUMB codes instead.
static int CodeOfPart(int Part) {
  switch (Part) {
  case 1: return SB_LINEUP;
  case 2: return SB_PAGEUP;
  case 4: return SB_PAGEDOWN;
  case 5: return SB_LINEDOWN;
  default: return -1;
  }
}

// The tracking state of the one bar being clicked or dragged.
namespace {
struct TTrack {
  // Null while no bar is tracked.
  HWND Wnd = nullptr;
  int Bar = 0;
  int Part = 0;
  int GrabOffset = 0; // pointer position within the thumb when the drag began
  // Kept because timer ticks carry no pointer position of their own.
  TPoint Pointer;     // screen
  UINT_PTR Timer = 0;
  bool Repeating = false;
} GTrack;

constexpr UINT ScrollDelay = 250; // before auto-repeat starts
constexpr UINT ScrollRepeat = 50; // between repeats
} // namespace

// Packs the code into the low word and the position into the high word. Only 16 bits of position
// fit, so 70000 arrives as 4464; during SB_THUMBTRACK a handler can read the full value through
// GetScrollInfo with SIF_TRACKPOS.
static void SendScroll(TWnd* W, int B, int Code, int Pos = 0) {
  Send(W, B == SB_VERT ? WM_VSCROLL : WM_HSCROLL, WPARAM(Word(Code)) | (WPARAM(Word(Pos)) << 16),
       0);
}

static void RepeatTick(HWND, UINT, UINT_PTR, DWORD) { ScrollBarTimerTick(nullptr); }

// Finishes a press or drag. The record is copied and cleared before anything is sent, so a handler
// that runs its own message loop finds no bar being tracked. A drag reports its final position
// first, and SB_ENDSCROLL follows for either kind of press.
static void EndTrack() {
  TTrack t = GTrack;
  GTrack = TTrack();
  if (t.Timer) KillTimer(nullptr, t.Timer);
  TWnd* w = FromHandle(t.Wnd);
  if (!w) return;
  TScrollBarState& s = Bar(w, t.Bar);
  s.PressedPart = 0;
  if (s.Tracking) {
    s.Tracking = false;
    SendScroll(w, t.Bar, SB_THUMBPOSITION, s.TrackPos);
  }
  // The previous message may have destroyed the window, so each step looks the handle up again.
  if ((w = FromHandle(t.Wnd))) SendScroll(w, t.Bar, SB_ENDSCROLL);
  if ((w = FromHandle(t.Wnd))) RedrawWindow(t.Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  // A handler may have moved the capture to another window, which must then keep it.
  if (GetCapture() == t.Wnd) ReleaseCapture();
}

// Begins tracking for a press at screen point P. The thumb starts a drag and sends nothing yet;
// the other parts send their scroll code at once and start the repeat timer.
void ScrollBarMouse(TWnd* W, int B, UINT, TPoint P) {
  int along = 0;
  int part = PartAt(W, B, P, &along);
  TScrollBarState& s = Bar(W, B);
  if (!part || s.Disabled == ESB_DISABLE_BOTH) return;
  // A bar with one disabled arrow ignores that arrow only; paging and dragging still work.
  if ((part == 1 && (s.Disabled & ESB_DISABLE_LTUP)) ||
      (part == 5 && (s.Disabled & ESB_DISABLE_RTDN)))
    return;
  GTrack = TTrack();
  GTrack.Wnd = W->Handle;
  GTrack.Bar = B;
  GTrack.Part = part;
  GTrack.Pointer = P;
  s.PressedPart = part;
  SetCapture(W->Handle);
  if (part == 3) {
    TBarGeometry g = Geometry(W, B);
    // Remembering where the thumb was gripped keeps it from jumping under the pointer at the first
    // move: a press at 86 on a thumb starting at 76 stores 10.
    GTrack.GrabOffset = along - g.ThumbTop;
    s.Tracking = true;
    // Starting from Pos leaves the thumb where it was until the pointer moves.
    s.TrackPos = s.Pos;
  } else {
    SendScroll(W, B, CodeOfPart(part));
    GTrack.Timer = SetTimer(nullptr, 0, ScrollDelay, &RepeatTick);
  }
  RedrawWindow(W->Handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Auto-repeat while the button stays down over the part first pressed; a page repeat stops
// once the thumb reaches the pointer.
void ScrollBarTimerTick(TWnd*) {
  TWnd* w = FromHandle(GTrack.Wnd);
  if (!w) {
    EndTrack();
    return;
  }
  // The first tick ends the long initial delay, so the timer is replaced by the faster repeating
  // one.
  if (!GTrack.Repeating) {
    GTrack.Repeating = true;
    KillTimer(nullptr, GTrack.Timer);
    GTrack.Timer = SetTimer(nullptr, 0, ScrollRepeat, &RepeatTick);
  }
  // The geometry is computed afresh, so the answer changes as the thumb moves. The timer keeps
  // running meanwhile, and scrolling resumes if the pointer returns to the pressed part.
  if (PartAt(w, GTrack.Bar, GTrack.Pointer) != GTrack.Part) return;
  SendScroll(w, GTrack.Bar, CodeOfPart(GTrack.Part));
}

// Mouse messages while a bar is tracked belong to the bar. True when M was consumed.
bool ScrollTrackMessage(const MSG& M) {
  if (!GTrack.Wnd || M.hwnd != GTrack.Wnd) return false;
  TWnd* w = FromHandle(GTrack.Wnd);
  if (!w) {
    GTrack = TTrack();
    return false;
  }
  // Other messages for the window, such as keys and timers, go on their normal way.
  if (M.message != WM_MOUSEMOVE && M.message != WM_LBUTTONUP) return false;
  TPoint o = ClientOrigin(w);
  TPoint p(GET_X_LPARAM(M.lParam) + o.X, GET_Y_LPARAM(M.lParam) + o.Y);
  GTrack.Pointer = p;
  TScrollBarState& s = Bar(w, GTrack.Bar);
  if (M.message == WM_MOUSEMOVE && s.Tracking) {
    TRect r = ScrollBarRect(w, GTrack.Bar);
    TPoint wo = WindowOrigin(w);
    OffsetRect(r, wo.X, wo.Y);
    int along = GTrack.Bar == SB_VERT ? p.Y - r.Top : p.X - r.Left;
    TBarGeometry g = Geometry(w, GTrack.Bar);
    int thumb = g.ThumbBottom - g.ThumbTop;
    // Here track is the distance the thumb can travel, without the thumb's own length.
    int track = g.Length - 2 * g.Arrow - thumb;
    int maxPos = s.Max - std::max(int(s.Page) - 1, 0);
    int pos = s.Min;
    // Inverts the mapping in Geometry, rounding to the nearest position. With travel 150,
    // positions 0..75, arrow 16 and grip 10, a pointer at 86 gives offset 60 and (60*75 + 75)/150
    // = 30. Clamping the offset pins the thumb at the ends when the pointer runs past them.
    if (track > 0) {
      int off = std::clamp(along - GTrack.GrabOffset - g.Arrow, 0, track);
      pos = s.Min + int(((long long)off * (maxPos - s.Min) + track / 2) / track);
    }
    // Pointer moves within the same position send no message and cause no repaint.
    if (pos != s.TrackPos) {
      s.TrackPos = pos;
      SendScroll(w, GTrack.Bar, SB_THUMBTRACK, pos);
      RedrawWindow(M.hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
    return true;
  }
  if (M.message == WM_LBUTTONUP) EndTrack();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The move/size loop: a press on the caption or a sizing border drags the window (or its edge)
// with the pointer until the button comes up, between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE.

namespace {
// A null Wnd means no drag is in progress. Start and Rect stay fixed throughout, as each move is
// computed from them.
struct TMoveSize {
  HWND Wnd = nullptr;
  int Hit = 0;
  TPoint Start; // screen
  TRect Rect;   // the window rectangle (parent coordinates) when the drag began
} GMoveSize;
} // namespace

void StartMoveSize(TWnd* W, int Hit, TPoint P) {
  GMoveSize = TMoveSize{W->Handle, Hit, P, W->Rect};
  SetCapture(W->Handle);
  Send(W, WM_ENTERSIZEMOVE);
}

// Clears the record before releasing the capture and sending the message, since both can run code
// that looks at it. The window is looked up again last because it may be gone by then.
static void EndMoveSize() {
  HWND h = GMoveSize.Wnd;
  GMoveSize = TMoveSize();
  if (GetCapture() == h) ReleaseCapture();
  if (TWnd* w = FromHandle(h)) Send(w, WM_EXITSIZEMOVE);
}

bool MoveSizeMessage(const MSG& M) {
  if (!GMoveSize.Wnd || M.hwnd != GMoveSize.Wnd) return false;
  TWnd* w = FromHandle(GMoveSize.Wnd);
  if (!w || GetCapture() != GMoveSize.Wnd) {
    GMoveSize = TMoveSize();
    return false;
  }
  if (M.message != WM_MOUSEMOVE && M.message != WM_LBUTTONUP) return false;
  TPoint o = ClientOrigin(w);
  // The message gives client coordinates and the client area moves with the window, so the point
  // is converted to the screen first. Measuring from the starting point keeps rounding or clamping
  // in one move from building up in the next.
  int dx = GET_X_LPARAM(M.lParam) + o.X - GMoveSize.Start.X;
  int dy = GET_Y_LPARAM(M.lParam) + o.Y - GMoveSize.Start.Y;
  TRect r = GMoveSize.Rect;
  int minW = GetSystemMetrics(SM_CXMIN), minH = GetSystemMetrics(SM_CYMIN);
  switch (GMoveSize.Hit) {
  case HTCAPTION: OffsetRect(r, dx, dy); break;
  default: {
    int h = GMoveSize.Hit;
    // The edge opposite the dragged one stays put and the minimum size limits the moving one. With
    // Left 100, Right 400 and minimum 112, a dx of 250 gives min(350, 288) = 288. A corner code
    // matches one horizontal and one vertical test.
    if (h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT)
      r.Left = std::min(r.Left + dx, r.Right - minW);
    if (h == HTRIGHT || h == HTTOPRIGHT || h == HTBOTTOMRIGHT)
      r.Right = std::max(r.Right + dx, r.Left + minW);
    if (h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT)
      r.Top = std::min(r.Top + dy, r.Bottom - minH);
    if (h == HTBOTTOM || h == HTBOTTOMLEFT || h == HTBOTTOMRIGHT)
      r.Bottom = std::max(r.Bottom + dy, r.Top + minH);
  }
  }
  // Both rectangles are in the parent's coordinates, so they compare directly and an unchanged one
  // costs no SetWindowPos.
  if (!(r == w->Rect))
    SetWindowPos(w->Handle, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (M.message == WM_LBUTTONUP) EndMoveSize();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Monitors

namespace {
// Used when the backend reports no monitors. It must never be empty, because Primary takes the
// first entry when none is flagged.
std::vector<TMonitorDesc> GHeadlessMonitors = {
    {TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}};
// Null until SPI_SETNONCLIENTMETRICS first stores a set; the built-in values apply until then.
NONCLIENTMETRICS* GNcm = nullptr;
} // namespace

std::vector<TMonitorDesc> HeadlessMonitors() { return GHeadlessMonitors; }

static std::vector<TMonitorDesc> Monitors() {
  auto m = UserBackend().Monitors();
  if (m.empty()) m = GHeadlessMonitors;
  return m;
}

// A handle is the list index plus one, which keeps null free to mean no monitor. It names a
// position, so it may denote another monitor once the list changes.
static HMONITOR MonitorHandle(size_t I) { return reinterpret_cast<HMONITOR>(I + 1); }

// Chooses the answer when nothing was hit directly: null, the primary monitor, or the one nearest
// to Near.
static HMONITOR ByFlags(const std::vector<TMonitorDesc>& M, DWORD Flags, TPoint Near) {
  if (Flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (Flags == MONITOR_DEFAULTTOPRIMARY) {
    for (size_t i = 0; i < M.size(); ++i)
      if (M[i].Primary) return MonitorHandle(i);
    return MonitorHandle(0);
  }
  // Compares squared distances to each rectangle, whose right and bottom edges are exclusive. For
  // a monitor spanning 0 to 1024, X = 1030 is 1030 - 1024 + 1 = 7 away. The first monitor wins a
  // tie.
  size_t best = 0;
  long long bestD = -1;
  for (size_t i = 0; i < M.size(); ++i) {
    const TRect& r = M[i].Bounds;
    long long dx = Near.X < r.Left ? r.Left - Near.X : Near.X >= r.Right ? Near.X - r.Right + 1 : 0;
    long long dy = Near.Y < r.Top ? r.Top - Near.Y : Near.Y >= r.Bottom ? Near.Y - r.Bottom + 1 : 0;
    long long d = dx * dx + dy * dy;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return MonitorHandle(best);
}

} // namespace detail

using namespace detail;

// An empty list restores the default monitor, which keeps the fallback list non-empty.
void SetHeadlessMonitors(const std::vector<TMonitorDesc>& M) {
  GHeadlessMonitors =
      M.empty() ? std::vector<TMonitorDesc>{{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}}
                : M;
}

HMONITOR MonitorFromPoint(TPoint P, DWORD Flags) {
  auto m = Monitors();
  for (size_t i = 0; i < m.size(); ++i)
    if (PtInRect(m[i].Bounds, P)) return MonitorHandle(i);
  return ByFlags(m, Flags, P);
}

HMONITOR MonitorFromRect(const TRect* R, DWORD Flags) {
  if (!R) return nullptr;
  auto m = Monitors();
  long long bestA = 0;
  HMONITOR best = nullptr;
  for (size_t i = 0; i < m.size(); ++i) {
    TRect x;
    if (IntersectRect(x, *R, m[i].Bounds)) {
      long long a = (long long)x.Width() * x.Height();
      // The strict comparison leaves the earlier monitor in place when two hold equal areas.
      if (a > bestA) {
        bestA = a;
        best = MonitorHandle(i);
      }
    }
  }
  if (best) return best;
  // With no overlap the rectangle's centre stands in for it when the nearest monitor is sought.
  return ByFlags(m, Flags, TPoint((R->Left + R->Right) / 2, (R->Top + R->Bottom) / 2));
}

// An unknown window yields the primary monitor even when the nearest was asked for, as there is no
// position to measure from. A child window is judged by its top-level window.
HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags) {
  TWnd* w = FromHandle(Wnd);
  if (!w)
    return ByFlags(Monitors(), Flags == MONITOR_DEFAULTTONULL ? Flags : MONITOR_DEFAULTTOPRIMARY,
                   TPoint());
  TRect r = ScreenWindowRect(TopLevelOf(w));
  // An empty rectangle intersects nothing, so a window without size is treated as one pixel at its
  // corner.
  if (r.IsEmpty()) r = Bounds(r.Left, r.Top, 1, 1);
  return MonitorFromRect(&r, Flags);
}

bool GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) {
  auto m = Monitors();
  auto i = reinterpret_cast<uintptr_t>(Monitor);
  // Rejects null and handles beyond the current list before the index is used.
  if (!Info || i == 0 || i > m.size()) return false;
  Info->rcMonitor = m[i - 1].Bounds;
  Info->rcWork = m[i - 1].WorkArea;
  Info->dwFlags = m[i - 1].Primary ? MONITORINFOF_PRIMARY : 0;
  return true;
}

// Stops at the first callback that returns false and passes that on as its own result.
bool EnumDisplayMonitors(const MONITORENUMPROC& Proc) {
  auto m = Monitors();
  for (size_t i = 0; i < m.size(); ++i)
    if (!Proc(MonitorHandle(i), m[i].Bounds)) return false;
  return true;
}

// Returns a reference into M, so the list must outlive its use.
static const TMonitorDesc& Primary(const std::vector<TMonitorDesc>& M) {
  for (auto& x : M)
    if (x.Primary) return x;
  return M.front();
}

// Fixed metrics are answered first, so only the screen metrics below pay for a monitor query.
int GetSystemMetrics(int Index) {
  switch (Index) {
  // The bar thicknesses follow the non-client metrics last set.
  case SM_CXVSCROLL: return GNcm ? GNcm->iScrollWidth : 16;
  case SM_CYHSCROLL: return GNcm ? GNcm->iScrollHeight : 16;
  case SM_CYVSCROLL:
  case SM_CXHSCROLL:
  case SM_CYVTHUMB:
  case SM_CXHTHUMB: return 16;
  case SM_CYCAPTION: return 19;
  case SM_CYSMCAPTION: return 16;
  case SM_CXBORDER:
  case SM_CYBORDER: return 1;
  case SM_CXDLGFRAME:
  case SM_CYDLGFRAME: return 3;
  case SM_CXFRAME:
  case SM_CYFRAME: return 4;
  case SM_CXEDGE:
  case SM_CYEDGE: return 2;
  case SM_CXICON:
  case SM_CYICON:
  case SM_CXCURSOR:
  case SM_CYCURSOR: return 32;
  case SM_CXSMICON:
  case SM_CYSMICON: return 16;
  case SM_CYMENU: return 19;
  case SM_CXSIZE:
  case SM_CYSIZE: return 18;
  case SM_CXMIN: return 112;
  case SM_CYMIN: return 27;
  case SM_CXDOUBLECLK:
  case SM_CYDOUBLECLK: return 4;
  case SM_CXDRAG:
  case SM_CYDRAG: return 4;
  case SM_CXMENUCHECK:
  case SM_CYMENUCHECK: return 13;
  case SM_MOUSEWHEELPRESENT: return 1;
  case SM_MIDEASTENABLED: return 0;
  case SM_SWAPBUTTON: return 0;
  default: break;
  }
  auto m = Monitors();
  const TMonitorDesc& p = Primary(m);
  // Starts empty, which UnionRect ignores, so the result is the box around all monitors. Its Left
  // or Top is negative when a monitor lies left of or above the origin.
  TRect all;
  for (auto& x : m) UnionRect(all, all, x.Bounds);
  switch (Index) {
  case SM_CXSCREEN: return p.Bounds.Width();
  case SM_CYSCREEN: return p.Bounds.Height();
  case SM_CXFULLSCREEN: return p.WorkArea.Width();
  // Takes off the caption height, the same 19 that SM_CYCAPTION reports.
  case SM_CYFULLSCREEN: return p.WorkArea.Height() - 19;
  case SM_XVIRTUALSCREEN: return all.Left;
  case SM_YVIRTUALSCREEN: return all.Top;
  case SM_CXVIRTUALSCREEN: return all.Width();
  case SM_CYVIRTUALSCREEN: return all.Height();
  case SM_CMONITORS: return int(m.size());
  default: return 0;
  }
}

// A negative height asks for the character height without internal leading; -11 is 8 points at 96
// dpi.
static LOGFONT SystemFont(int Height, int Weight) {
  LOGFONT f;
  f.lfHeight = Height;
  f.lfWeight = Weight;
  f.lfCharSet = 162; // Turkish
  std::strcpy(f.lfFaceName, "Tahoma");
  return f;
}

bool SystemParametersInfo(UINT Action, UINT, void* PV, UINT) {
  switch (Action) {
  // The temporary monitor list lives until the end of the assignment, long enough for the
  // reference Primary returns.
  case SPI_GETWORKAREA:
    if (!PV) return false;
    *static_cast<TRect*>(PV) = Primary(Monitors()).WorkArea;
    return true;
  case SPI_GETWHEELSCROLLLINES:
    if (!PV) return false;
    *static_cast<UINT*>(PV) = 3;
    return true;
  case SPI_GETDRAGFULLWINDOWS:
    if (!PV) return false;
    *static_cast<BOOL*>(PV) = 1;
    return true;
  case SPI_GETNONCLIENTMETRICS: {
    if (!PV) return false;
    auto* n = static_cast<NONCLIENTMETRICS*>(PV);
    // Once a set has been stored it is returned whole, and the defaults below no longer apply.
    if (GNcm) {
      *n = *GNcm;
      return true;
    }
    *n = NONCLIENTMETRICS();
    n->iScrollWidth = n->iScrollHeight = 16;
    n->iCaptionWidth = n->iCaptionHeight = 18;
    n->lfCaptionFont = SystemFont(-11, 700);
    n->lfSmCaptionFont = SystemFont(-11, 700);
    n->lfMenuFont = SystemFont(-11, 400);
    n->lfStatusFont = SystemFont(-11, 400);
    n->lfMessageFont = SystemFont(-11, 400);
    return true;
  }
  case SPI_SETNONCLIENTMETRICS:
    if (!PV) return false;
    // Allocated once and overwritten by later calls. From here on GetSystemMetrics takes the bar
    // thicknesses from it.
    if (!GNcm) GNcm = new NONCLIENTMETRICS;
    *GNcm = *static_cast<NONCLIENTMETRICS*>(PV);
    return true;
  default: return false;
  }
}

// Reports Windows XP with Service Pack 3, whatever system the program runs on.
bool GetVersionEx(OSVERSIONINFO* Info) {
  if (!Info) return false;
  Info->dwMajorVersion = 5;
  Info->dwMinorVersion = 1;
  Info->dwBuildNumber = 2600;
  Info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strcpy(Info->szCSDVersion, "Service Pack 3");
  return true;
}

void InitCommonControls() {}

// ---------------------------------------------------------------------------------------------
// Scroll bars

static void SetBarShown(TWnd* W, int B, bool Show) {
  DWORD bit = B == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // Leaves early when the style already matches, so repeated SetScrollInfo calls do not recompute
  // the frame each time.
  if (((W->Style & bit) != 0) == Show) return;
  if (Show) W->Style |= bit;
  else W->Style &= ~bit;
  // Showing or hiding a bar changes the client area; SWP_FRAMECHANGED has it recomputed although
  // position and size stay.
  SetWindowPos(W->Handle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Stores the fields selected by fMask, then brings page and position back into range. The result
// is the position actually kept, which may differ from nPos.
int SetScrollInfo(HWND Wnd, int B, const SCROLLINFO* Info, bool Redraw) {
  EnsureGuiThread("SetScrollInfo");
  TWnd* w = FromHandle(Wnd);
  if (!w || !Info || (B != SB_HORZ && B != SB_VERT)) return 0;
  TScrollBarState& s = Bar(w, B);
  if (Info->fMask & SIF_RANGE) {
    s.Min = Info->nMin;
    // An inverted range collapses to the single value nMin, so range below is at least 1 for
    // ordinary values.
    s.Max = std::max(Info->nMax, Info->nMin);
  }
  int range = s.Max - s.Min + 1;
  if (Info->fMask & SIF_PAGE) s.Page = Info->nPage;
  // Runs even when only the range changed: a page of 200 on 0..99 becomes 100.
  if (s.Page > UINT(range)) s.Page = UINT(range);
  if (Info->fMask & SIF_POS) s.Pos = Info->nPos;
  // The same limit as in Geometry, so a stored position can be shown by the thumb. On 0..99 with
  // page 25, a request for 90 is kept as 75.
  int maxPos = s.Max - std::max(int(s.Page) - 1, 0);
  s.Pos = std::clamp(s.Pos, s.Min, std::max(maxPos, s.Min));
  // A bar with nothing to scroll hides, or is disabled with SIF_DISABLENOSCROLL.
  bool nothing = s.Min == s.Max || (s.Page && int(s.Page) >= range);
  // Setting only the position never shows, hides or disables the bar.
  if (Info->fMask & (SIF_RANGE | SIF_PAGE)) {
    if (Info->fMask & SIF_DISABLENOSCROLL) {
      s.Disabled = nothing ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH;
      SetBarShown(w, B, true);
    } else {
      SetBarShown(w, B, !nothing);
    }
  }
  if ((w = FromHandle(Wnd)) && Redraw)
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return s.Pos;
}

bool GetScrollInfo(HWND Wnd, int B, SCROLLINFO* Info) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Info || (B != SB_HORZ && B != SB_VERT)) return false;
  const TScrollBarState& s = Bar(w, B);
  if (Info->fMask & SIF_RANGE) {
    Info->nMin = s.Min;
    Info->nMax = s.Max;
  }
  if (Info->fMask & SIF_PAGE) Info->nPage = s.Page;
  if (Info->fMask & SIF_POS) Info->nPos = s.Pos;
  // Outside a drag the track position is simply the current one.
  if (Info->fMask & SIF_TRACKPOS) Info->nTrackPos = s.Tracking ? s.TrackPos : s.Pos;
  return true;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the new one.
int SetScrollPos(HWND Wnd, int B, int Pos, bool Redraw) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return 0;
  int old = Bar(w, B).Pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = Pos;
  SetScrollInfo(Wnd, B, &si, Redraw);
  return old;
}

int GetScrollPos(HWND Wnd, int B) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  // A failed query also gives 0, so callers cannot tell it from a bar at position 0.
  return GetScrollInfo(Wnd, B, &si) ? si.nPos : 0;
}

bool SetScrollRange(HWND Wnd, int B, int Min, int Max, bool Redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = Min;
  si.nMax = Max;
  // The comma drops the position SetScrollInfo returns, since a position of 0 would otherwise read
  // as failure. Passing SIF_RANGE also means that equal limits hide the bar.
  return FromHandle(Wnd) && (SetScrollInfo(Wnd, B, &si, Redraw), true);
}

bool GetScrollRange(HWND Wnd, int B, int* Min, int* Max) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(Wnd, B, &si)) return false;
  if (Min) *Min = si.nMin;
  if (Max) *Max = si.nMax;
  return true;
}

bool ShowScrollBar(HWND Wnd, int B, bool Show) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  if (B == SB_BOTH) {
    SetBarShown(w, SB_HORZ, Show);
    // Changing the first bar can run the window's own code, so the window is looked up again
    // before the second.
    if ((w = FromHandle(Wnd))) SetBarShown(w, SB_VERT, Show);
  } else if (B == SB_HORZ || B == SB_VERT) {
    SetBarShown(w, B, Show);
  } else {
    return false;
  }
  return true;
}

// Only stores the arrow flags and repaints. Geometry drops the thumb when both arrows are
// disabled, and ScrollBarMouse refuses the presses.
bool EnableScrollBar(HWND Wnd, UINT B, UINT Arrows) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  if (B == SB_BOTH || B == SB_HORZ) w->HScroll.Disabled = Arrows;
  if (B == SB_BOTH || B == SB_VERT) w->VScroll.Disabled = Arrows;
  RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return true;
}

// Gives the bar's rectangle in screen coordinates, while the arrow and thumb values stay relative
// to the bar's start. In rgstate, entry 0 describes the whole bar and entries 1 to 5 follow
// PartAt's numbering.
bool GetScrollBarInfo(HWND Wnd, LONG ObjectId, SCROLLBARINFO* Info) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Info || (ObjectId != OBJID_HSCROLL && ObjectId != OBJID_VSCROLL)) return false;
  int b = ObjectId == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
  *Info = SCROLLBARINFO();
  TRect r = ScrollBarRect(w, b);
  if (r.IsEmpty()) {
    // Where the bar would be: along the client edge, zero thick.
    const TRect& c = w->Client;
    r = b == SB_VERT ? TRect(c.Right, c.Top, c.Right, c.Bottom)
                     : TRect(c.Left, c.Bottom, c.Right, c.Bottom);
    Info->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
  }
  TPoint o = WindowOrigin(w);
  OffsetRect(r, o.X, o.Y);
  Info->rcScrollBar = r;
  TBarGeometry g = Geometry(w, b);
  Info->dxyLineButton = g.Arrow;
  Info->xyThumbTop = g.ThumbTop;
  Info->xyThumbBottom = g.ThumbBottom;
  const TScrollBarState& s = Bar(w, b);
  if (s.Disabled == ESB_DISABLE_BOTH) Info->rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
  if (!IsVisibleChain(w)) Info->rgstate[0] |= STATE_SYSTEM_OFFSCREEN;
  if (s.Disabled & ESB_DISABLE_LTUP) Info->rgstate[1] |= STATE_SYSTEM_UNAVAILABLE;
  if (s.Disabled & ESB_DISABLE_RTDN) Info->rgstate[5] |= STATE_SYSTEM_UNAVAILABLE;
  if (!g.HasThumb) Info->rgstate[3] |= STATE_SYSTEM_INVISIBLE;
  // PressedPart 0 means nothing is pressed and must not mark entry 0, the whole bar.
  if (s.PressedPart >= 1 && s.PressedPart <= 5)
    Info->rgstate[s.PressedPart] |= STATE_SYSTEM_PRESSED;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The entries callers look up by name, each switchable off in tests.
namespace {
// The constructor of the one static object registers the entries during program start-up. The
// casts drop the signatures, so a caller must cast back to the exact type of the function declared
// here.
struct TUser32Entries {
  TUser32Entries() {
    RegisterLibraryProc("user32", "GetScrollBarInfo", reinterpret_cast<FARPROC>(&GetScrollBarInfo));
    RegisterLibraryProc("user32", "MonitorFromPoint", reinterpret_cast<FARPROC>(&MonitorFromPoint));
    RegisterLibraryProc("user32", "MonitorFromRect", reinterpret_cast<FARPROC>(&MonitorFromRect));
    RegisterLibraryProc("user32", "MonitorFromWindow",
                        reinterpret_cast<FARPROC>(&MonitorFromWindow));
    RegisterLibraryProc("user32", "GetMonitorInfoA", reinterpret_cast<FARPROC>(&GetMonitorInfo));
  }
} GUser32Entries;
} // namespace
