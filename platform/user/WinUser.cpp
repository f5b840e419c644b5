// The window table: classes, creation and destruction, the tree and z-order, rectangles and the
// non-client area, show/hide and positioning, window longs and procedures, DefWindowProc.
// Queue and loop: WinUserQueue.cpp; focus, activation and input: WinUserInput.cpp; painting:
// WinUserPaint.cpp; scroll bars, metrics and monitors: WinUserSystem.cpp.

#include "platform/user/WinUser.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinIcons.h"
#include "platform/user/WinUser_internal.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// TRectSet

void TRectSet::Add(const TRect& R) {
  // Empty input is dropped here, so the set holds only non-empty rectangles that do not overlap.
  // Area and the pairwise Intersect depend on that.
  if (R.IsEmpty()) return;
  // Keep the rectangles disjoint: add only the parts of R not covered yet. Up to the first
  // rectangle R meets it stays whole; one that meets none (a row invalidated beside the others)
  // is added as it is.
  size_t first = 0;
  TRect x;
  while (first < FRects.size() && !IntersectRect(x, R, FRects[first])) ++first;
  if (first == FRects.size()) {
    FRects.push_back(R);
    return;
  }
  // Already covered by the rectangle it meets first (a window or a row invalidated again, the
  // commonest case): nothing to add.
  if (x == R) return;
  // The list pieces holds what is left of R to add. It starts at the rectangle R met first,
  // because R misses the earlier ones and so does any part of R.
  std::vector<TRect> pieces{R}, next;
  for (size_t i = first; i < FRects.size(); ++i) {
    const TRect e = FRects[i];
    next.clear();
    // Each piece that meets e is replaced by its parts outside e. With R = (0,0,10,10) and e =
    // (5,5,15,15), the strip above gives (0,0,10,5) and the left strip gives (0,5,5,10). Their
    // areas, 50 + 25, equal 100 less the shared 25.
    for (const TRect& p : pieces) {
      if (!IntersectRect(x, p, e)) {
        next.push_back(p);
        continue;
      }
      if (p.Top < e.Top) next.push_back({p.Left, p.Top, p.Right, e.Top});
      if (p.Bottom > e.Bottom) next.push_back({p.Left, e.Bottom, p.Right, p.Bottom});
      // The strips above and below take the full width of p, so the side strips must stay between
      // t and b. Otherwise the corners would be added twice and the set would no longer be
      // disjoint.
      int t = std::max(p.Top, e.Top), b = std::min(p.Bottom, e.Bottom);
      if (p.Left < e.Left) next.push_back({p.Left, t, e.Left, b});
      if (p.Right > e.Right) next.push_back({e.Right, t, p.Right, b});
    }
    pieces.swap(next);
    // Several rectangles together can cover R even when no single one does. Nothing is left to add
    // then.
    if (pieces.empty()) return;
  }
  FRects.insert(FRects.end(), pieces.begin(), pieces.end());
}

// Cuts R out of each rectangle with the same four strips as Add. (0,0,10,10) less (2,3,6,7)
// becomes (0,0,10,3), (0,7,10,10), (0,3,2,7) and (6,3,10,7), with 84 of the 100 units left.
void TRectSet::Subtract(const TRect& R) {
  if (R.IsEmpty() || FRects.empty()) return;
  // Nothing changes when R meets none of the rectangles.
  TRect x;
  if (std::none_of(FRects.begin(), FRects.end(),
                   [&](const TRect& P) { return IntersectRect(x, P, R); }))
    return;
  std::vector<TRect> out;
  // A rectangle splits into at most four, a net growth of three. The reserve covers one such
  // split; further splits just let the vector grow.
  out.reserve(FRects.size() + 3);
  for (const TRect& p : FRects) {
    if (!IntersectRect(x, p, R)) {
      out.push_back(p);
      continue;
    }
    if (p.Top < R.Top) out.push_back({p.Left, p.Top, p.Right, R.Top});
    if (p.Bottom > R.Bottom) out.push_back({p.Left, R.Bottom, p.Right, p.Bottom});
    int t = std::max(p.Top, R.Top), b = std::min(p.Bottom, R.Bottom);
    if (p.Left < R.Left) out.push_back({p.Left, t, R.Left, b});
    if (p.Right > R.Right) out.push_back({R.Right, t, p.Right, b});
  }
  FRects.swap(out);
}

void TRectSet::Intersect(const TRect& R) {
  // In place: each rectangle is replaced by its part inside R, in order, or dropped.
  size_t kept = 0;
  // The write position never passes the read position, so no rectangle is overwritten before it
  // has been read.
  for (const TRect& p : FRects) {
    TRect x;
    if (IntersectRect(x, p, R)) FRects[kept++] = x;
  }
  FRects.resize(kept);
}

// Takes the overlap of every pair, so an empty S empties this set. The result is built aside
// because each p must be compared with the whole of S before anything changes.
void TRectSet::Intersect(const TRectSet& S) {
  std::vector<TRect> out;
  for (const TRect& p : FRects)
    for (const TRect& q : S.FRects) {
      TRect x;
      if (IntersectRect(x, p, q)) out.push_back(x);
    }
  FRects.swap(out); // pieces of disjoint sets stay disjoint
}

void TRectSet::Offset(int DX, int DY) {
  for (TRect& r : FRects) OffsetRect(r, DX, DY);
}

bool TRectSet::Contains(const TPoint& P) const {
  for (const TRect& r : FRects)
    if (PtInRect(r, P)) return true;
  return false;
}

bool TRectSet::Overlaps(const TRect& R) const {
  TRect x;
  for (const TRect& r : FRects)
    if (IntersectRect(x, r, R)) return true;
  return false;
}

// Gives the smallest rectangle around all members, which may also cover points outside the set. An
// empty set gives a default TRect.
TRect TRectSet::Bounds() const {
  TRect b;
  for (const TRect& r : FRects) UnionRect(b, b, r);
  return b;
}

long long TRectSet::Area() const {
  long long a = 0;
  // The cast comes before the multiplication, so the product is formed in 64 bits: 50,000 by
  // 50,000 is 2,500,000,000, more than an int holds. The plain sum is exact because the rectangles
  // are disjoint.
  for (const TRect& r : FRects) a += (long long)r.Width() * r.Height();
  return a;
}

// ---------------------------------------------------------------------------------------------
// State and handles

// The window layer lives for the whole process, as the system's window manager outlives a
// program's own finalisation: never destroyed, so that what a static destructor or an exit
// handler still does with windows, hooks or timers (a singleton removing its hooks at exit) finds
// the layer whole, whichever was made first.
TUserState& State() {
  static auto* s = new TUserState;
  return *s;
}

// The comparison runs once per thread, at that thread's first call. MainThreadID must be set by
// then, since a later change goes unnoticed on that thread.
bool OnGuiThread() {
  // Cached per thread: asking the system for the thread id on every call would dominate the
  // cost of posting and retrieving.
  static thread_local const bool Gui = GetCurrentThreadId() == MainThreadID;
  return Gui;
}

// Throws instead of returning an error, so a call from the wrong thread cannot pass for an
// ordinary failure. Callers use it before they touch the window table, which is used here without
// a lock.
void EnsureGuiThread(const char* Call) {
  if (!OnGuiThread()) throw EInvalidOperation(AnsiString(Call) + ": called outside the GUI thread");
}

// A handle packs the slot index into its low 24 bits and the slot's generation above them. Slot 5
// in generation 2 is (2 << 24) | 5, or 0x2000005.
static constexpr unsigned IndexBits = 24;
static constexpr uintptr_t IndexMask = (uintptr_t(1) << IndexBits) - 1;

// Turns a handle into its record, or nullptr when the window is gone. Message handlers can destroy
// windows, so code that goes on using a TWnd* after a Send checks its handle here first. The slot
// owns the record; callers only borrow the pointer.
TWnd* FromHandle(HWND Wnd) {
  auto v = reinterpret_cast<uintptr_t>(Wnd);
  uintptr_t idx = v & IndexMask;
  uintptr_t gen = v >> IndexBits;
  TUserState& s = State();
  // The range test must come before the two lookups. The generation test rejects an old handle
  // whose slot now holds another window.
  if (idx == 0 || idx >= s.Slots.size() || !s.Slots[idx] || s.Generations[idx] != gen)
    return nullptr;
  return s.Slots[idx].get();
}

static TWnd* AllocWnd() {
  TUserState& s = State();
  // Slot 0 is a filler that is never handed out, so index 0, and with it the null handle, resolves
  // to no window.
  if (s.Slots.empty()) {
    s.Slots.resize(1);
    s.Generations.resize(1);
  }
  uint32_t idx;
  if (!s.FreeSlots.empty()) {
    idx = s.FreeSlots.back();
    s.FreeSlots.pop_back();
  } else {
    idx = uint32_t(s.Slots.size());
    // A larger index would spill into the generation bits and make the handle name another slot.
    if (idx > IndexMask) throw EOutOfMemory("CreateWindowEx: too many windows");
    s.Slots.emplace_back();
    s.Generations.push_back(0);
  }
  // Generations start at 1 so that no handle collides with the small pseudo-handles
  // (HWND_BOTTOM, HWND_BROADCAST ...).
  uint32_t gen = (s.Generations[idx] % 0xFFFFFF) + 1;
  // The remainder makes the generation run from 1 to 0xFFFFFF and then back to 1, skipping 0:
  // 0xFFFFFF % 0xFFFFFF is 0, plus 1 is 1.
  s.Generations[idx] = gen;
  s.Slots[idx] = std::make_unique<TWnd>();
  TWnd* w = s.Slots[idx].get();
  w->Handle = reinterpret_cast<HWND>((uintptr_t(gen) << IndexBits) | idx);
  return w;
}

// Destroys the record and puts its slot up for reuse. The generation stays as it is until AllocWnd
// raises it; until then the empty slot is what makes the old handle fail. W dangles after this
// call.
static void FreeWnd(TWnd* W) {
  TUserState& s = State();
  uintptr_t idx = reinterpret_cast<uintptr_t>(W->Handle) & IndexMask;
  s.Slots[idx].reset();
  s.FreeSlots.push_back(uint32_t(idx));
}

// Both the style and the parent count: a window with a Parent but no WS_CHILD is top-level, and so
// is a WS_CHILD window without a Parent. SiblingList uses this answer to choose the list a window
// belongs in.
bool IsTopLevel(const TWnd* W) { return !(W->Style & WS_CHILD) || !W->Parent; }

TWnd* TopLevelOf(TWnd* W) {
  while (W && W->Parent && (W->Style & WS_CHILD)) W = W->Parent;
  return W;
}

// Follows Parent and not Owner, so a hidden ancestor hides the window while a hidden owner does
// not affect the answer.
bool IsVisibleChain(const TWnd* W) {
  for (; W; W = W->Parent)
    if (!(W->Style & WS_VISIBLE)) return false;
  return true;
}

bool IsEnabledChain(const TWnd* W) {
  for (; W; W = W->Parent)
    if (W->Style & WS_DISABLED) return false;
  return true;
}

// Screen positions of nested windows add up every level's offset; far out they stop at the edge
// of the coordinate space (such a window cannot be seen), so that no sum overflows.
static int AddCoordinates(int A, int B) {
  // The 0LL makes the sum 64-bit. Two offsets of 2,000,000,000 add up to 4,000,000,000, which is
  // clamped to 2,147,483,647 before the cast to int, and BoundCoordinate then applies the narrower
  // limit.
  return BoundCoordinate(int(std::clamp<long long>(0LL + A + B, INT32_MIN, INT32_MAX)));
}

// Works up the tree together with ClientOrigin. A child's Rect is relative to its parent's client
// area, and Client is relative to its own window's corner. A parent at (100,100) with its client
// area at (8,30) puts a child at (10,20) on screen at (118,150).
TPoint WindowOrigin(const TWnd* W) {
  TPoint p{W->Rect.Left, W->Rect.Top};
  if (W->Parent) {
    TPoint o = ClientOrigin(W->Parent);
    p.X = AddCoordinates(p.X, o.X);
    p.Y = AddCoordinates(p.Y, o.Y);
  }
  return p;
}

TPoint ClientOrigin(const TWnd* W) {
  TPoint p = WindowOrigin(W);
  return {AddCoordinates(p.X, W->Client.Left), AddCoordinates(p.Y, W->Client.Top)};
}

// The size is taken from Rect unchanged; only the corner is converted to screen coordinates.
TRect ScreenWindowRect(const TWnd* W) {
  TPoint o = WindowOrigin(W);
  return Bounds(o.X, o.Y, W->Rect.Width(), W->Rect.Height());
}

TRect ScreenClientRect(const TWnd* W) {
  TPoint o = ClientOrigin(W);
  return Bounds(o.X, o.Y, W->Client.Width(), W->Client.Height());
}

// ---------------------------------------------------------------------------------------------
// Non-client geometry

static int FrameWidth(const TWnd* W) {
  // Only the first matching frame counts, from the sizing frame down to the thin border.
  // WS_CAPTION includes WS_DLGFRAME, so a captioned window without a sizing frame gets the dialog
  // frame. The one width serves all four sides.
  if (W->Style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((W->Style & WS_DLGFRAME) || (W->ExStyle & WS_EX_DLGMODALFRAME))
    return GetSystemMetrics(SM_CXDLGFRAME);
  if (W->Style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// The two edges add up when both styles are set, unlike the frames, and they lie inside the frame.
static int EdgeWidth(const TWnd* W) {
  int e = 0;
  if (W->ExStyle & WS_EX_CLIENTEDGE) e += GetSystemMetrics(SM_CXEDGE);
  if (W->ExStyle & WS_EX_STATICEDGE) e += GetSystemMetrics(SM_CXBORDER);
  return e;
}

static int CaptionHeight(const TWnd* W) {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A
  // plain bitwise test would give a caption to a window that only has a border.
  if ((W->Style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((W->ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

bool ScrollBarShown(const TWnd* W, int Bar) {
  return (W->Style & (Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

static bool HasMenuBar(const TWnd* W) { return W->Menu && !(W->Style & WS_CHILD); }

TRect MenuBarRect(const TWnd* W) {
  if (!HasMenuBar(W)) return TRect();
  int f = FrameWidth(W), top = f + CaptionHeight(W);
  TRect r(f, top, W->Rect.Width() - f, top + GetSystemMetrics(SM_CYMENU));
  // A window narrower than its two frames would give a negative width. With a width of 10 and a
  // frame of 8, Right comes out as 2 against Left 8 and is raised to 8.
  if (r.Right < r.Left) r.Right = r.Left;
  return r;
}

// Window rect here is in any coordinates; the result is the client rectangle in the same ones.
TRect DefaultClientRect(const TWnd* W, const TRect& R) {
  // Takes off the frame and edges, then the caption and menu bar at the top, then the scroll bars.
  // With a frame of 4, a caption of 20 and bars of 16, a 200 by 100 window at the origin with a
  // vertical bar has the client area (4,24,180,96).
  TRect c = R;
  int f = FrameWidth(W) + EdgeWidth(W);
  c.Left += f;
  c.Right -= f;
  c.Top += f + CaptionHeight(W) + (HasMenuBar(W) ? GetSystemMetrics(SM_CYMENU) : 0);
  c.Bottom -= f;
  // A bar takes space only when what is left is at least as wide as the bar. Otherwise the client
  // area keeps the space and ScrollBarRect, finding no room beside it, reports an empty rectangle.
  if (ScrollBarShown(W, SB_VERT) && c.Width() >= GetSystemMetrics(SM_CXVSCROLL))
    c.Right -= GetSystemMetrics(SM_CXVSCROLL);
  if (ScrollBarShown(W, SB_HORZ) && c.Height() >= GetSystemMetrics(SM_CYHSCROLL))
    c.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // In a window smaller than its frame the edges would cross. They are pulled together so that
  // width and height never go negative.
  if (c.Right < c.Left) c.Right = c.Left;
  if (c.Bottom < c.Top) c.Bottom = c.Top;
  return c;
}

TRect ScrollBarRect(const TWnd* W, int Bar) {
  if (!ScrollBarShown(W, Bar)) return TRect();
  // The bar is placed from the stored client rectangle, not computed afresh, so it follows
  // whatever the window procedure answered to WM_NCCALCSIZE. The result is in window coordinates.
  const TRect& c = W->Client;
  if (Bar == SB_VERT) {
    if (W->Rect.Width() - c.Right < GetSystemMetrics(SM_CXVSCROLL)) return TRect();
    return TRect(c.Right, c.Top, c.Right + GetSystemMetrics(SM_CXVSCROLL), c.Bottom);
  }
  if (W->Rect.Height() - c.Bottom < GetSystemMetrics(SM_CYHSCROLL)) return TRect();
  return TRect(c.Left, c.Bottom, c.Right, c.Bottom + GetSystemMetrics(SM_CYHSCROLL));
}

TCaptionButtons CaptionButtons(const TWnd* W) {
  TCaptionButtons out;
  const int ch = CaptionHeight(W);
  if (!ch || !(W->Style & WS_SYSMENU)) return out;
  const int f = FrameWidth(W), b = GetSystemMetrics(SM_CXSIZE);
  // Laid out from the right edge inwards. With a width of 200, a frame of 4 and a button size of
  // 18, right is 194, so Close spans 178 to 194, Max 160 to 176 and Min 144 to 160.
  const int top = f + 2, bottom = f + ch - 3, right = W->Rect.Width() - f - 2;
  out.Close = TRect(right - (b - 2), top, right, bottom);
  // One sizing box is enough to bring both sizing buttons. A tool window or one without either box
  // keeps only Close, and the empty Max and Min rectangles then match no point in the hit test.
  if ((W->ExStyle & WS_EX_TOOLWINDOW) || !(W->Style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)))
    return out;
  // The pair of sizing buttons stands 2 pixels apart from the close button.
  out.Max = TRect(out.Close.Left - 2 - (b - 2), top, out.Close.Left - 2, bottom);
  out.Min = TRect(out.Max.Left - (b - 2), top, out.Max.Left, bottom);
  return out;
}

// Takes a screen point and tests the areas in a fixed order: client area, scroll bars, sizing
// frame, menu bar, caption. The order decides where areas meet.
int DefaultHitTest(TWnd* W, TPoint P) {
  TRect wr = ScreenWindowRect(W);
  if (!PtInRect(wr, P)) return HTNOWHERE;
  TPoint o = WindowOrigin(W);
  TPoint lp{P.X - o.X, P.Y - o.Y}; // window coordinates
  if (PtInRect(W->Client, lp)) return HTCLIENT;
  if (PtInRect(ScrollBarRect(W, SB_VERT), lp)) return HTVSCROLL;
  if (PtInRect(ScrollBarRect(W, SB_HORZ), lp)) return HTHSCROLL;
  int f = FrameWidth(W);
  int w = W->Rect.Width(), h = W->Rect.Height();
  if (W->Style & WS_THICKFRAME) {
    // Corners reach a caption's height along each edge, much further than the frame is thick, so
    // they are easy to grab. With a corner of 20 and a frame of 4, the point (15,2) is HTTOPLEFT
    // and (50,2) is HTTOP.
    int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = lp.X < f, right = lp.X >= w - f, top = lp.Y < f, bottom = lp.Y >= h - f;
    if (left || right || top || bottom) {
      bool nearTop = lp.Y < corner, nearBottom = lp.Y >= h - corner;
      bool nearLeft = lp.X < corner, nearRight = lp.X >= w - corner;
      if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
      if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
      if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
      if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  }
  if (PtInRect(MenuBarRect(W), lp)) return HTMENU;
  int ch = CaptionHeight(W);
  if (ch && lp.Y >= f && lp.Y < f + ch) {
    const TCaptionButtons buttons = CaptionButtons(W);
    // All of the caption from the left side of Close onwards counts as Close, including the
    // margins above, below and to the right. The sizing buttons need an exact hit.
    if (!buttons.Close.IsEmpty() && lp.X >= buttons.Close.Left) return HTCLOSE;
    if (PtInRect(buttons.Max, lp)) return HTMAXBUTTON;
    if (PtInRect(buttons.Min, lp)) return HTMINBUTTON;
    return HTCAPTION;
  }
  return HTBORDER;
}

// ---------------------------------------------------------------------------------------------
// Message delivery

static LRESULT UtilityWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Messages go to the bound Method, whose answer is read back from the Result field. Until a
  // Method is set, and again after it is cleared, the default procedure answers.
  TWnd* w = FromHandle(Wnd);
  if (w && w->Method) {
    TMessage m{Msg, WParam, LParam, 0};
    w->Method(m);
    return m.Result;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

// Calls the window procedure directly and returns its answer, after the WH_CALLWNDPROC hooks have
// run. A null W gives 0. The procedure may destroy the window, so W is not touched after the call,
// and callers must check the handle before using W again.
LRESULT Send(TWnd* W, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!W) return 0;
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{LParam, WParam, Msg, W->Handle};
    RunHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    // A hook may have destroyed the window.
    if (!FromHandle(cwp.hwnd)) return 0;
  }
  // Read after the hooks have run, so a procedure replaced by a hook already takes effect for this
  // message.
  WNDPROC p = W->Proc;
  HWND h = W->Handle;
  TUserState& s = State();
  ++s.SendDepth;
  // The scope guard lowers the depth even when the window procedure throws, so the count cannot
  // stay raised.
  TScopeExit sent([&s] { --s.SendDepth; });
  return p ? p(h, Msg, WParam, LParam) : DefWindowProc(h, Msg, WParam, LParam);
}

// ---------------------------------------------------------------------------------------------
// Z-order helpers

static std::vector<TWnd*>& SiblingList(TWnd* W) {
  // The front of either list is the top of the z-order. The answer depends on Style and Parent, so
  // a window must be unlinked before these move it to another list.
  return IsTopLevel(W) ? State().TopLevel : W->Parent->Children;
}

static void Unlink(TWnd* W) {
  auto& l = SiblingList(W);
  l.erase(std::remove(l.begin(), l.end(), W), l.end());
}

// Inserts W into its sibling list after InsertAfter (HWND_TOP/BOTTOM/TOPMOST/NOTOPMOST or a
// sibling), keeping top-level topmost windows in their band.
static void LinkAt(TWnd* W, HWND InsertAfter) {
  auto& l = SiblingList(W);
  // Removed first, so the same call serves new and already linked windows. It must come before the
  // iterators below are taken, because erasing invalidates them.
  l.erase(std::remove(l.begin(), l.end(), W), l.end());
  bool top = IsTopLevel(W);
  if (top && InsertAfter == HWND_TOPMOST) W->ExStyle |= WS_EX_TOPMOST;
  if (top && InsertAfter == HWND_NOTOPMOST) W->ExStyle &= ~WS_EX_TOPMOST;
  // Topmost windows form a band at the front of the top-level list. With topmost T and U followed
  // by normal A and B, a normal window goes in at index 2 or later and a topmost one at index 2 or
  // earlier. Children have no bands.
  auto bandBegin = l.begin(), bandEnd = l.end();
  if (top) {
    auto firstNormal =
        std::find_if(l.begin(), l.end(), [](TWnd* x) { return !(x->ExStyle & WS_EX_TOPMOST); });
    if (W->ExStyle & WS_EX_TOPMOST) bandEnd = firstNormal;
    else bandBegin = firstNormal;
  }
  auto pos = bandBegin;
  // The bottom means the bottom of the window's own band, so a topmost window sent there still
  // stays above the normal ones.
  if (InsertAfter == HWND_BOTTOM) {
    pos = bandEnd;
  } else if (InsertAfter != HWND_TOP && InsertAfter != HWND_TOPMOST &&
             InsertAfter != HWND_NOTOPMOST) {
    TWnd* after = FromHandle(InsertAfter);
    // The sibling is looked up only within the band. One that is gone, or that belongs to the
    // other band, is not found, and W lands at the top of its band.
    auto it = std::find(bandBegin, bandEnd, after);
    if (it != bandEnd) pos = it + 1;
  }
  l.insert(pos, W);
}

static void SendWindowPosChanged(TWnd* W, WINDOWPOS& wp) {
  Send(W, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Classes

static std::string ClassKey(const char* Name) {
  // Makes names case-insensitive, for window classes and for properties. The cast matters because
  // toupper is undefined for negative char values, and a null name becomes an empty key.
  std::string k = Name ? Name : "";
  for (char& c : k) c = char(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// By Win32 convention a pointer value below 0x10000 is an atom and not an address, so it must not
// be read as a string. Null falls in this range too.
static bool IsAtomName(const char* Name) { return reinterpret_cast<uintptr_t>(Name) < 0x10000; }

// The system's predefined classes, registered on their first use: "STATIC" (a plain window with
// the button-face background and the default procedure).
static bool RegisterPredefinedClass(const std::string& Key) {
  if (Key != "STATIC") return false;
  WNDCLASS wc;
  wc.lpfnWndProc = &DefWindowProc;
  // Win32 lets a class give a system colour as its index plus one, so that 0 can still mean no
  // background.
  wc.hbrBackground = HBRUSH(HGDIOBJ(uint32_t(COLOR_BTNFACE + 1)));
  wc.lpszClassName = "Static";
  return RegisterClass(wc) != 0;
}

static TWndClass* FindClass(const char* Name) {
  TUserState& s = State();
  if (IsAtomName(Name)) {
    ATOM a = ATOM(reinterpret_cast<uintptr_t>(Name));
    // The map is keyed by name, so an atom is found by walking through the classes.
    for (auto& [k, c] : s.Classes)
      if (c->Atom == a) return c.get();
    return nullptr;
  }
  std::string key = ClassKey(Name);
  auto it = s.Classes.find(key);
  // Registering adds an entry to the map, so the lookup is repeated to get at it. Names that are
  // not predefined simply stay unknown.
  if (it == s.Classes.end() && RegisterPredefinedClass(key)) it = s.Classes.find(key);
  return it == s.Classes.end() ? nullptr : it->second.get();
}

ATOM RegisterClass(const WNDCLASS& Class) {
  EnsureGuiThread("RegisterClass");
  // The null and atom tests come first, because only then may the name be read to see whether it
  // is empty.
  if (!Class.lpszClassName || IsAtomName(Class.lpszClassName) || !*Class.lpszClassName) return 0;
  TUserState& s = State();
  std::string key = ClassKey(Class.lpszClassName);
  // A name can be registered once, regardless of case. The second attempt returns 0 and leaves the
  // first class unchanged.
  if (s.Classes.count(key)) return 0;
  auto c = std::make_unique<TWndClass>();
  c->Name = Class.lpszClassName;
  c->Info = Class;
  c->Info.lpszClassName = nullptr; // the stored name is c->Name
  c->Atom = s.NextAtom++;
  ATOM a = c->Atom;
  s.Classes.emplace(key, std::move(c));
  return a;
}

bool UnregisterClass(const char* ClassName, HINSTANCE) {
  EnsureGuiThread("UnregisterClass");
  TWndClass* c = FindClass(ClassName);
  // Live windows hold a raw pointer to their class, so it cannot go while any are counted.
  if (!c || c->WindowCount > 0) return false;
  // The key comes from the stored name because ClassName may be an atom.
  State().Classes.erase(ClassKey(c->Name.c_str()));
  return true;
}

bool GetClassInfo(HINSTANCE, const char* ClassName, WNDCLASS* Out) {
  TWndClass* c = FindClass(ClassName);
  if (!c || !Out) return false;
  *Out = c->Info;
  // The pointer leads into the stored class and is valid only until the class is unregistered.
  Out->lpszClassName = c->Name.c_str();
  return true;
}

AnsiString GetClassNameStr(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w ? w->Class->Name : AnsiString();
}

int GetClassName(HWND Wnd, char* Buffer, int MaxCount) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Buffer || MaxCount <= 0) return 0;
  // One byte is kept for the terminator, and the returned length leaves it out. For "Static" and a
  // buffer of 4, the copy is "Sta" and the result 3.
  int n = std::min<int>(int(w->Class->Name.size()), MaxCount - 1);
  std::memcpy(Buffer, w->Class->Name.data(), size_t(n));
  Buffer[n] = 0;
  return n;
}

static const char* const UtilityClassName = "TPUtilWindow";

static TWndClass* UtilityClass() {
  TWndClass* c = FindClass(UtilityClassName);
  if (!c) {
    WNDCLASS wc;
    wc.lpfnWndProc = &UtilityWndProc;
    wc.lpszClassName = UtilityClassName;
    RegisterClass(wc);
    c = FindClass(UtilityClassName);
  }
  return c;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

static HWND CreateWindowImpl(DWORD ExStyle, TWndClass* Cls, const char* WindowName, DWORD Style,
                             int X, int Y, int W, int H, HWND Parent, HMENU Menu,
                             HINSTANCE Instance, void* Param, bool Utility) {
  // HWND_MESSAGE is treated as having no parent, while any other handle that does not resolve
  // makes creation fail. These checks come before AllocWnd, so an early return has nothing to
  // undo.
  TWnd* parent = nullptr;
  if (Parent && Parent != HWND_MESSAGE) {
    parent = FromHandle(Parent);
    if (!parent) return nullptr;
  }
  if ((Style & WS_CHILD) && !parent) return nullptr; // a child needs a parent
  // The default in X replaces Y as well, and the default in W replaces H, whatever the caller
  // passed for them.
  if (X == CW_USEDEFAULT) X = Y = 0;
  if (W == CW_USEDEFAULT) {
    W = 640;
    H = 480;
  }
  X = BoundCoordinate(X);
  Y = BoundCoordinate(Y);
  W = BoundExtent(W);
  H = BoundExtent(H);

  TWnd* w = AllocWnd();
  w->Class = Cls;
  ++Cls->WindowCount;
  // The window starts hidden even when WS_VISIBLE was asked for. ShowWindow makes it visible at
  // the end, so showing goes through the usual messages, painting and activation.
  w->Style = Style & ~WS_VISIBLE;
  w->ExStyle = ExStyle;
  w->Utility = Utility;
  w->Proc = Cls->Info.lpfnWndProc;
  w->Instance = Instance;
  w->Text = WindowName ? WindowName : "";
  w->Extra.assign(size_t(std::max(Cls->Info.cbWndExtra, 0)), 0);
  if (Style & WS_CHILD) {
    // For a child window the Menu argument carries its numeric id, as in Win32.
    w->Parent = parent;
    w->Id = reinterpret_cast<LONG_PTR>(Menu);
  } else {
    // A window without WS_CHILD does not nest. The window given as parent becomes its owner, and a
    // child given there stands for its top-level window.
    w->Owner = parent ? TopLevelOf(parent) : nullptr;
  }
  w->Rect = Bounds(X, Y, W, H);
  // A provisional client area for handlers that ask during WM_NCCREATE. The answer to
  // WM_NCCALCSIZE replaces it below.
  w->Client = DefaultClientRect(w, Bounds(0, 0, W, H));
  w->NormalRect = w->Rect;
  // Linked before the first message, so handlers already find the window in the tree.
  LinkAt(w, HWND_TOP);
  // The handle is kept apart because any message below may destroy the window and leave w
  // dangling. That is why a FromHandle check follows each of these sends.
  HWND h = w->Handle;

  CREATESTRUCT cs;
  cs.lpCreateParams = Param;
  cs.hInstance = Instance;
  cs.hMenu = Menu;
  cs.hwndParent = Parent;
  cs.x = X;
  cs.y = Y;
  cs.cx = W;
  cs.cy = H;
  cs.style = LONG(Style);
  cs.lpszName = WindowName;
  cs.lpszClass = Cls->Name.c_str();
  cs.dwExStyle = ExStyle;
  // A zero answer refuses the window. The cleanup goes through DestroyWindow, which also unlinks
  // the window and lowers the class count.
  if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!FromHandle(h)) return nullptr;
  // The client area as the window procedure computes it.
  TRect rc = Bounds(0, 0, W, H);
  // With WParam 0 the message carries a single rectangle. It starts at the origin, so the answer
  // is already relative to the window, as Client has to be.
  Send(w, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rc));
  if (!FromHandle(h)) return nullptr;
  w->Client = rc;
  if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!FromHandle(h)) return nullptr;
  w->Created = true;
  // The first WM_SIZE and WM_MOVE, as Windows sends them after creation.
  Send(w, WM_SIZE, SIZE_RESTORED, MakeLParam(w->Client.Width(), w->Client.Height()));
  if (!FromHandle(h)) return nullptr;
  Send(w, WM_MOVE, 0, MakeLParam(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top));
  if (!FromHandle(h)) return nullptr;
  if (parent && (Style & WS_CHILD) && !(ExStyle & WS_EX_NOPARENTNOTIFY))
    Send(parent, WM_PARENTNOTIFY, WM_CREATE, reinterpret_cast<LPARAM>(h));
  // ShowWindow handles the maximized and minimized styles too, so NormalRect keeps the size asked
  // for at creation.
  if (Style & WS_VISIBLE) {
    if (Style & WS_MAXIMIZE) ShowWindow(h, SW_SHOWMAXIMIZED);
    else if (Style & WS_MINIMIZE) ShowWindow(h, SW_SHOWMINIMIZED);
    else ShowWindow(h, SW_SHOW);
  }
  return FromHandle(h) ? h : nullptr;
}

HWND CreateWindowEx(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, HMENU Menu,
                    HINSTANCE Instance, void* Param) {
  EnsureGuiThread("CreateWindowEx");
  TWndClass* c = FindClass(ClassName);
  if (!c) return nullptr;
  return CreateWindowImpl(ExStyle, c, WindowName, Style, X, Y, Width, Height, Parent, Menu,
                          Instance, Param, false);
}

HWND AllocateHWnd(TWndMethod Method) {
  EnsureGuiThread("AllocateHWnd");
  TWndClass* c = UtilityClass();
  TWnd* dummy = nullptr;
  (void)dummy;
  HWND h = CreateWindowImpl(WS_EX_TOOLWINDOW, c, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            nullptr, nullptr, true);
  // The method is bound only after creation, so the creation messages are answered by the default
  // procedure and Method sees only what comes later.
  if (TWnd* w = FromHandle(h)) w->Method = Method;
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return;
  // The method is cleared first, so the destroy messages go to the default procedure and no longer
  // reach the object behind it.
  w->Method = TWndMethod();
  DestroyWindow(Wnd);
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them; the records are
// freed children first.
static void SendDestroy(TWnd* W) {
  HWND h = W->Handle;
  Send(W, WM_DESTROY);
  if (!FromHandle(h)) return;
  // Handles are copied because a WM_DESTROY handler may destroy siblings or change the list. Each
  // one is looked up again before use.
  std::vector<HWND> kids;
  for (TWnd* c : W->Children) kids.push_back(c->Handle);
  for (HWND k : kids)
    if (TWnd* c = FromHandle(k)) SendDestroy(c);
}

static void FreeTree(TWnd* W) {
  while (!W->Children.empty()) FreeTree(W->Children.front());
  // The children are already gone here, so WM_NCDESTROY is the last message the window gets from
  // this teardown, and it arrives while the handle still resolves.
  HWND h = W->Handle;
  Send(W, WM_NCDESTROY);
  if (!FromHandle(h)) return;
  TUserState& s = State();
  // The shared state holds raw window pointers, so every one that names W must be cleared before
  // the record is freed.
  if (s.Focus == W) s.Focus = nullptr;
  if (s.Active == W) s.Active = nullptr;
  if (s.Capture == W) s.Capture = nullptr;
  if (s.MouseOver == W) s.MouseOver = nullptr;
  if (s.LastClick.Wnd == W) s.LastClick.Wnd = nullptr;
  ForgetCaretOf(W);
  PurgeWindow(W);
  if (W->BackendData) UserBackend().WindowDestroyed(W->Handle);
  if (W->WindowRgn) DestroyRegion(W->WindowRgn);
  DestroyWindowSurface(W);
  // Windows that still name W as their owner stay alive without one, so they do not keep a
  // dangling pointer.
  for (auto& t : s.TopLevel)
    if (t->Owner == W) t->Owner = nullptr;
  // Unlink and the class count still read the record, so FreeWnd has to come last.
  Unlink(W);
  --W->Class->WindowCount;
  FreeWnd(W);
}

// Works in stages: owned windows, hiding, capture, activation and focus, the parent's notice,
// WM_DESTROY down the tree, and finally the freeing. Handlers run in between, and when one of them
// has already finished the job the call returns true.
bool DestroyWindow(HWND Wnd) {
  EnsureGuiThread("DestroyWindow");
  TWnd* w = FromHandle(Wnd);
  // The Destroying flag stops a handler from starting the same destruction again. Such a nested
  // call returns false.
  if (!w || w->Destroying) return false;
  TUserState& s = State();
  // Owned windows go first.
  if (IsTopLevel(w)) {
    std::vector<HWND> owned;
    for (TWnd* t : s.TopLevel)
      if (t->Owner == w) owned.push_back(t->Handle);
    for (HWND o : owned) DestroyWindow(o);
    if (!FromHandle(Wnd)) return true;
  }
  // Set before hiding, so that SetWindowPos leaves out its own activation and focus step. Both are
  // handled below instead.
  w->Destroying = true;
  if (w->Style & WS_VISIBLE)
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!FromHandle(Wnd)) return true;
  // Focus, activation and capture leave the dying tree before any destroy message.
  if (s.Capture && (s.Capture == w || IsChild(Wnd, s.Capture->Handle))) ReleaseCapture();
  if (s.Active == w) ActivationOnDestroyOrHide(w);
  if (!FromHandle(Wnd)) return true;
  FocusOnDestroyOrHide(w);
  if (!FromHandle(Wnd)) return true;
  if (w->Parent && (w->Style & WS_CHILD) && !(w->ExStyle & WS_EX_NOPARENTNOTIFY))
    Send(w->Parent, WM_PARENTNOTIFY, WM_DESTROY, reinterpret_cast<LPARAM>(Wnd));
  if (!FromHandle(Wnd)) return true;
  for (TWnd* c = w; c; c = nullptr) {
    // Marks the whole subtree before WM_DESTROY goes out. A handler that then calls DestroyWindow
    // on a child is refused, and FreeTree frees that child in its turn.
    std::vector<TWnd*> stack{c};
    while (!stack.empty()) {
      TWnd* x = stack.back();
      stack.pop_back();
      x->Destroying = true;
      for (TWnd* k : x->Children) stack.push_back(k);
    }
  }
  MenusWindowDestroyed(w);
  SendDestroy(w);
  if (FromHandle(Wnd)) FreeTree(w);
  return true;
}

bool IsWindow(HWND Wnd) { return FromHandle(Wnd) != nullptr; }

bool IsWindowVisible(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w && IsVisibleChain(w);
}

bool IsWindowEnabled(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  // Looks only at the window's own flag. A window under a disabled parent still counts as enabled
  // here, unlike in IsEnabledChain.
  return w && !(w->Style & WS_DISABLED);
}

bool IsChild(HWND Parent, HWND Wnd) {
  TWnd* p = FromHandle(Parent);
  TWnd* w = FromHandle(Wnd);
  if (!p || !w) return false;
  // Climbs from the parent of Wnd, so a window is not its own child. The climb ends at the first
  // window without WS_CHILD, so owned windows do not count as children.
  for (w = (w->Style & WS_CHILD) ? w->Parent : nullptr; w;
       w = (w->Style & WS_CHILD) ? w->Parent : nullptr)
    if (w == p) return true;
  return false;
}

bool IsIconic(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w && w->ShowState == TShowState::Minimized;
}

bool IsZoomed(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w && w->ShowState == TShowState::Maximized;
}

bool EnableWindow(HWND Wnd, bool Enable) {
  EnsureGuiThread("EnableWindow");
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  bool wasDisabled = (w->Style & WS_DISABLED) != 0;
  // No change means no message. The result tells whether the window was disabled before: disabling
  // a disabled window returns true at once.
  if (wasDisabled == !Enable) return wasDisabled;
  if (Enable) {
    w->Style &= ~WS_DISABLED;
  } else {
    w->Style |= WS_DISABLED;
    TUserState& s = State();
    // A disabled window keeps neither focus nor capture.
    if (s.Capture && (s.Capture == w || IsChild(Wnd, s.Capture->Handle))) ReleaseCapture();
    if (s.Focus && (s.Focus == w || IsChild(Wnd, s.Focus->Handle))) {
      if (IsTopLevel(w)) SetFocus(nullptr);
      else SetFocus(nullptr);
    }
  }
  Send(w, WM_ENABLE, Enable ? 1 : 0, 0);
  return wasDisabled;
}

// ---------------------------------------------------------------------------------------------
// Positioning

bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags) {
  EnsureGuiThread("SetWindowPos");
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  TUserState& s = State();
  WINDOWPOS wp;
  wp.hwnd = Wnd;
  wp.hwndInsertAfter = InsertAfter;
  wp.x = BoundCoordinate(X);
  wp.y = BoundCoordinate(Y);
  wp.cx = BoundExtent(CX);
  wp.cy = BoundExtent(CY);
  wp.flags = Flags;
  // Positions and sizes the caller left out are filled in with the current ones, so
  // WM_WINDOWPOSCHANGING handlers see a complete rectangle.
  if (Flags & SWP_NOMOVE) {
    wp.x = w->Rect.Left;
    wp.y = w->Rect.Top;
  }
  if (Flags & SWP_NOSIZE) {
    wp.cx = w->Rect.Width();
    wp.cy = w->Rect.Height();
  }
  bool visible = (w->Style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is dropped from the flags, so the steps below
  // act only on a real change.
  if ((Flags & SWP_SHOWWINDOW) && visible) wp.flags &= ~SWP_SHOWWINDOW;
  if ((Flags & SWP_HIDEWINDOW) && !visible) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(Flags & SWP_NOSENDCHANGING)) {
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!FromHandle(Wnd)) return false;
  }
  // Read back because the handler may have changed the flags. They guide everything from here on.
  Flags = wp.flags;
  // Taken before Rect changes, because it is the area that may have to be repainted underneath. It
  // is empty when the window could not be seen.
  TRect oldScreen = IsVisibleChain(w) ? ScreenWindowRect(w) : TRect();
  TRect oldRect = w->Rect, oldClient = w->Client;
  TRect newRect = Bounds(BoundCoordinate(wp.x), BoundCoordinate(wp.y), BoundExtent(wp.cx),
                         BoundExtent(wp.cy)); // WM_WINDOWPOSCHANGING may have changed them
  bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
  bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  w->Rect = newRect;
  if (sized || (Flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    // The three rectangles are the new window, the old window and the old client area, all in the
    // parent's coordinates. The handler turns the first into the new client area.
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = Bounds(oldRect.Left + oldClient.Left, oldRect.Top + oldClient.Top,
                       oldClient.Width(), oldClient.Height());
    p.lppos = &wp;
    Send(w, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
    if (!FromHandle(Wnd)) return false;
    w->Client = p.rgrc[0];
    // Converts the answer to window coordinates. A window at (100,50) whose client area came back
    // as (104,74,296,246) stores (4,24,196,196).
    OffsetRect(w->Client, -newRect.Left, -newRect.Top);
  }
  bool clientMoved = moved || w->Client.TopLeft() != oldClient.TopLeft();
  bool clientSized =
      w->Client.Width() != oldClient.Width() || w->Client.Height() != oldClient.Height();
  if (!(Flags & SWP_NOZORDER)) LinkAt(w, InsertAfter);
  if (Flags & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
  if (Flags & SWP_HIDEWINDOW) w->Style &= ~WS_VISIBLE;

  // Repaint: the uncovered area of the parent (or of the windows below), and the window itself
  // when it changed size, frame or visibility.
  if (!(Flags & SWP_NOREDRAW)) {
    bool nowVisible = IsVisibleChain(w);
    if (!oldScreen.IsEmpty() &&
        (moved || sized || (Flags & (SWP_HIDEWINDOW | SWP_FRAMECHANGED)) || !nowVisible))
      InvalidateForMove(w, oldScreen);
    if (nowVisible && (sized || moved || (Flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) ||
                       !(Flags & SWP_NOZORDER))) {
      // A window that changed size, frame or visibility is repainted with all its children. One
      // that only moved is repainted when it is a child, while a top-level window keeps its
      // contents.
      if (sized || (Flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || oldScreen.IsEmpty())
        RedrawWindow(Wnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      else if (moved && !IsTopLevel(w))
        RedrawWindow(Wnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  }
  if (IsTopLevel(w) && !w->Utility) UserBackend().WindowChanged(Wnd);

  // These two bits tell DefWindowProc to leave out WM_MOVE and WM_SIZE, which it derives from
  // WM_WINDOWPOSCHANGED.
  if (!clientMoved) wp.flags |= 0x0800; // SWP_NOCLIENTMOVE
  if (!clientSized) wp.flags |= 0x1000; // SWP_NOCLIENTSIZE
  SendWindowPosChanged(w, wp);
  if (!FromHandle(Wnd)) return false;

  // A window that has just been hidden must give up activation and focus. One being destroyed is
  // left out because DestroyWindow does this itself.
  if ((Flags & SWP_HIDEWINDOW) && !w->Destroying) {
    if (s.Active == w) ActivationOnDestroyOrHide(w);
    if (FromHandle(Wnd)) FocusOnDestroyOrHide(w);
  } else if ((Flags & SWP_SHOWWINDOW) && IsTopLevel(w) && !(Flags & SWP_NOACTIVATE) &&
             !w->Utility && !(w->ExStyle & WS_EX_NOACTIVATE)) {
    SetActiveWindow(Wnd);
  } else if (!(Flags & SWP_NOACTIVATE) && IsTopLevel(w) && visible && !(Flags & SWP_NOZORDER) &&
             InsertAfter == HWND_TOP && !w->Utility) {
    SetActiveWindow(Wnd);
  }
  return true;
}

bool MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, bool Repaint) {
  return SetWindowPos(Wnd, nullptr, X, Y, Width, Height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND Wnd) {
  // SWP_NOACTIVATE is absent on purpose to the effect: raising a visible top-level window this way
  // also makes it active.
  return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool ShowWindow(HWND Wnd, int CmdShow) {
  EnsureGuiThread("ShowWindow");
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  bool wasVisible = (w->Style & WS_VISIBLE) != 0;
  bool show = CmdShow != SW_HIDE;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  // These commands, and any command on a child window, leave the active window as it is.
  if (CmdShow == SW_SHOWNA || CmdShow == SW_SHOWNOACTIVATE || CmdShow == SW_SHOWMINNOACTIVE ||
      CmdShow == SW_HIDE || CmdShow == SW_MINIMIZE || !IsTopLevel(w))
    flags |= SWP_NOACTIVATE;
  // A window that is to be activated is also raised, so the z-order step is switched back on.
  if (IsTopLevel(w) && show && !(flags & SWP_NOACTIVATE)) flags &= ~SWP_NOZORDER;
  TShowState wanted = w->ShowState;
  switch (CmdShow) {
  case SW_SHOWMINIMIZED:
  case SW_MINIMIZE:
  case SW_SHOWMINNOACTIVE: wanted = TShowState::Minimized; break;
  case SW_SHOWMAXIMIZED: wanted = TShowState::Maximized; break;
  case SW_RESTORE:
  case SW_SHOWNORMAL: wanted = TShowState::Normal; break;
  default: break;
  }
  if (show != wasVisible) {
    Send(w, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!FromHandle(Wnd)) return wasVisible;
  }
  if (wanted != w->ShowState) {
    TRect target = w->NormalRect;
    // The normal rectangle is saved only when leaving the normal state. Going from maximized to
    // minimized must not replace it with the maximized size.
    if (w->ShowState == TShowState::Normal) w->NormalRect = w->Rect;
    if (wanted == TShowState::Maximized) {
      MONITORINFO mi;
      GetMonitorInfo(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), &mi);
      // A maximized top-level window fills the monitor's work area. A child fills its parent's
      // client area, in the parent's coordinates.
      target = IsTopLevel(w) ? mi.rcWork : TRect(0, 0, 0, 0);
      if (!IsTopLevel(w)) GetClientRect(HandleOf(w->Parent), &target);
    } else if (wanted == TShowState::Minimized) {
      target = Bounds(w->NormalRect.Left, w->NormalRect.Top, 0, 0);
    } else {
      target = w->NormalRect;
    }
    // The state and style are set before SetWindowPos, because DefWindowProc reads ShowState to
    // choose the kind of WM_SIZE it sends.
    w->ShowState = wanted;
    w->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (wanted == TShowState::Minimized) w->Style |= WS_MINIMIZE;
    if (wanted == TShowState::Maximized) w->Style |= WS_MAXIMIZE;
    flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(Wnd, HWND_TOP, target.Left, target.Top, target.Width(), target.Height(),
                 flags | SWP_FRAMECHANGED | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (TWnd* x = FromHandle(Wnd)) {
      WPARAM kind = wanted == TShowState::Minimized   ? SIZE_MINIMIZED
                    : wanted == TShowState::Maximized ? SIZE_MAXIMIZED
                                                      : SIZE_RESTORED;
      Send(x, WM_SIZE, kind, MakeLParam(x->Client.Width(), x->Client.Height()));
    }
    return wasVisible;
  }
  // Nothing is left to do when visibility stays the same, with one exception: showing a visible
  // top-level window with activation goes on. SetWindowPos then drops the show flag, raises the
  // window and makes it active.
  if (show == wasVisible && (!show || (flags & SWP_NOACTIVATE))) return wasVisible;
  SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, flags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  return wasVisible;
}

// Deferred positioning
struct HDWP__ {
  std::vector<WINDOWPOS> Moves;
};

HDWP BeginDeferWindowPos(int NumWindows) {
  auto* d = new HDWP__;
  // The count only sizes the reserve, so more windows than announced still fit. A negative count
  // is taken as 0.
  d->Moves.reserve(size_t(std::max(NumWindows, 0)));
  return d;
}

HDWP DeferWindowPos(HDWP Info, HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY,
                    UINT Flags) {
  if (!Info) return nullptr;
  // One dead window gives up the whole batch. Info is freed here, so the caller must go on with
  // the returned null and not the old pointer.
  if (!FromHandle(Wnd)) {
    delete Info;
    return nullptr;
  }
  for (auto& m : Info->Moves)
    if (m.hwnd == Wnd) {
      // A second request for the same window replaces the first but keeps its place in the order.
      m = {Wnd, InsertAfter, X, Y, CX, CY, Flags};
      return Info;
    }
  Info->Moves.push_back({Wnd, InsertAfter, X, Y, CX, CY, Flags});
  return Info;
}

bool EndDeferWindowPos(HDWP Info) {
  if (!Info) return false;
  // Takes ownership, so the batch is freed on every way out and Info is invalid after this call.
  std::unique_ptr<HDWP__> d(Info);
  bool ok = true;
  // SetWindowPos stands before ok in the condition, so one failed move does not keep the later
  // ones from being carried out. The result is true only when all of them succeeded.
  for (auto& m : d->Moves)
    ok = SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags) && ok;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Tree queries

HWND GetParent(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return nullptr;
  // As in Win32, a window without WS_CHILD reports its owner, not a parent.
  if (w->Style & WS_CHILD) return HandleOf(w->Parent);
  return HandleOf(w->Owner);
}

HWND SetParent(HWND Wnd, HWND NewParent) {
  EnsureGuiThread("SetParent");
  TWnd* w = FromHandle(Wnd);
  TWnd* p = NewParent ? FromHandle(NewParent) : nullptr;
  if (!w || (NewParent && !p)) return nullptr;
  // The climb starts at the new parent itself, so giving a window itself as parent is refused too.
  for (TWnd* x = p; x; x = x->Parent)
    if (x == w) return nullptr; // would make a cycle
  HWND old = HandleOf(w->Parent);
  bool visible = (w->Style & WS_VISIBLE) != 0;
  // Hidden first, so that the area it leaves is repainted under the old parent. It is shown again
  // once it stands in its new place.
  if (visible)
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!FromHandle(Wnd)) return nullptr;
  bool wasTop = IsTopLevel(w);
  // The backend's window and the surface belong to a top-level window, so they are released while
  // this one still counts as such.
  if (wasTop && w->BackendData) UserBackend().WindowDestroyed(Wnd);
  if (wasTop) DestroyWindowSurface(w);
  // Unlink must run before Parent and Style change, and LinkAt after, because both choose the
  // sibling list from these fields. Rect is kept, so the same numbers now count from the new
  // parent's client area.
  Unlink(w);
  w->Parent = p;
  if (p) {
    w->Style |= WS_CHILD;
    w->Style &= ~WS_POPUP;
    w->Owner = nullptr;
  } else {
    w->Style &= ~WS_CHILD;
  }
  LinkAt(w, HWND_TOP);
  if (visible)
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return old;
}

HWND GetAncestorTop(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w ? TopLevelOf(w)->Handle : nullptr;
}

HWND GetDesktopWindow() { return nullptr; }

HWND GetWindow(HWND Wnd, UINT Cmd) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return nullptr;
  if (Cmd == GW_OWNER) return IsTopLevel(w) ? HandleOf(w->Owner) : nullptr;
  if (Cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front()->Handle;
  auto& l = SiblingList(w);
  auto visibleList = l;
  auto it = std::find(l.begin(), l.end(), w);
  switch (Cmd) {
  case GW_HWNDFIRST: return l.front()->Handle;
  case GW_HWNDLAST: return l.back()->Handle;
  // The list runs from top to bottom, so the next window is the one directly below. The last one
  // has no next and gives null.
  case GW_HWNDNEXT: return (it + 1) == l.end() ? nullptr : (*(it + 1))->Handle;
  case GW_HWNDPREV: return it == l.begin() ? nullptr : (*(it - 1))->Handle;
  default: return nullptr;
  }
}

HWND GetTopWindow(HWND Wnd) {
  // Null stands for the desktop, so the topmost top-level window is returned. Utility windows are
  // passed over.
  if (!Wnd) {
    for (TWnd* t : State().TopLevel)
      if (!t->Utility) return t->Handle;
    return nullptr;
  }
  return GetWindow(Wnd, GW_CHILD);
}

bool EnumWindows(const WNDENUMPROC& Proc) {
  // Works on a copy of the handles, so the callback may create or destroy windows. Windows created
  // meanwhile are not visited, and destroyed ones are skipped.
  std::vector<HWND> l;
  for (TWnd* t : State().TopLevel)
    if (!t->Utility) l.push_back(t->Handle);
  for (HWND h : l)
    if (FromHandle(h) && !Proc(h)) return false;
  return true;
}

bool EnumThreadWindows(DWORD, const WNDENUMPROC& Proc) { return EnumWindows(Proc); }

static bool EnumChildren(TWnd* W, const WNDENUMPROC& Proc) {
  std::vector<HWND> kids;
  for (TWnd* c : W->Children) kids.push_back(c->Handle);
  for (HWND k : kids) {
    TWnd* c = FromHandle(k);
    if (!c) continue;
    if (!Proc(k)) return false;
    // The window is looked up again because the callback may have destroyed it. Descendants are
    // visited right after their parent, and a false answer at any depth ends the whole walk.
    if ((c = FromHandle(k)) && !EnumChildren(c, Proc)) return false;
  }
  return true;
}

bool EnumChildWindows(HWND Parent, const WNDENUMPROC& Proc) {
  TWnd* p = FromHandle(Parent);
  return p ? EnumChildren(p, Proc) : false;
}

// ---------------------------------------------------------------------------------------------
// Rectangles and coordinates

bool GetWindowRect(HWND Wnd, TRect* R) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !R) return false;
  *R = ScreenWindowRect(w);
  return true;
}

bool GetClientRect(HWND Wnd, TRect* R) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !R) return false;
  *R = TRect(0, 0, w->Client.Width(), w->Client.Height());
  return true;
}

bool ClientToScreen(HWND Wnd, TPoint* P) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !P) return false;
  TPoint o = ClientOrigin(w);
  P->X += o.X;
  P->Y += o.Y;
  return true;
}

bool ScreenToClient(HWND Wnd, TPoint* P) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !P) return false;
  TPoint o = ClientOrigin(w);
  P->X -= o.X;
  P->Y -= o.Y;
  return true;
}

int MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count) {
  TPoint a{0, 0}, b{0, 0};
  // A null handle stands for the screen, whose origin is (0,0). A handle that does not resolve
  // returns 0 and leaves the points alone.
  if (From) {
    TWnd* f = FromHandle(From);
    if (!f) return 0;
    a = ClientOrigin(f);
  }
  if (To) {
    TWnd* t = FromHandle(To);
    if (!t) return 0;
    b = ClientOrigin(t);
  }
  int dx = a.X - b.X, dy = a.Y - b.Y;
  for (UINT i = 0; i < Count; ++i) {
    Points[i].X += dx;
    Points[i].Y += dy;
  }
  // The shift is returned as two 16-bit halves, horizontal in the low one. A dx of -3 and a dy of
  // 5 give 0x0005FFFD.
  return int(uint32_t(Word(dx)) | (uint32_t(Word(dy)) << 16));
}

int MapWindowPoints(HWND From, HWND To, TRect* R) {
  TPoint p[2] = {R->TopLeft(), R->BottomRight()};
  int r = MapWindowPoints(From, To, p, 2);
  *R = TRect(p[0].X, p[0].Y, p[1].X, p[1].Y);
  return r;
}

HWND WindowFromPoint(TPoint P) {
  int hit;
  TWnd* w = HitTest(P, &hit);
  return HandleOf(w);
}

HWND ChildWindowFromPoint(HWND Parent, TPoint P) {
  TWnd* p = FromHandle(Parent);
  if (!p) return nullptr;
  if (!PtInRect(TRect(0, 0, p->Client.Width(), p->Client.Height()), P)) return nullptr;
  // Children are tested from the top down, so the first hit is the one in front. Only direct
  // children count, and hidden ones are not skipped. P is in client coordinates, as are the
  // children's Rects.
  for (TWnd* c : p->Children)
    if (PtInRect(c->Rect, P)) return c->Handle;
  return Parent;
}

bool GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Pl) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Pl) return false;
  Pl->flags = 0;
  Pl->showCmd = !(w->Style & WS_VISIBLE)                ? SW_HIDE
                : w->ShowState == TShowState::Minimized ? SW_SHOWMINIMIZED
                : w->ShowState == TShowState::Maximized ? SW_SHOWMAXIMIZED
                                                        : SW_SHOWNORMAL;
  // NormalRect is current only while the window is minimized or maximized. In the normal state the
  // live Rect is the right answer.
  Pl->rcNormalPosition = w->ShowState == TShowState::Normal ? w->Rect : w->NormalRect;
  return true;
}

bool SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Pl) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Pl) return false;
  // A window in the normal state moves at once. Otherwise the rectangle is only stored, and
  // ShowWindow uses it when the window is restored.
  if (w->ShowState == TShowState::Normal) {
    const TRect& r = Pl->rcNormalPosition;
    SetWindowPos(Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    w->NormalRect = Pl->rcNormalPosition;
  }
  ShowWindow(Wnd, int(Pl->showCmd));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Window longs, procedures, text, properties

LONG_PTR GetWindowLong(HWND Wnd, int Index) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return 0;
  switch (Index) {
  case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
  case GWL_STYLE: return LONG_PTR(w->Style);
  case GWL_EXSTYLE: return LONG_PTR(w->ExStyle);
  case GWL_USERDATA: return w->UserData;
  case GWL_ID: return w->Id;
  case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->Instance);
  case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(Wnd));
  default:
    // Index is a byte offset into the extra bytes, and the whole value must fit. With 16 extra
    // bytes and an 8-byte LONG_PTR, 8 is the last valid offset. The copy by memcpy also allows
    // offsets that are not aligned.
    if (Index >= 0 && size_t(Index) + sizeof(LONG_PTR) <= w->Extra.size()) {
      LONG_PTR v;
      std::memcpy(&v, w->Extra.data() + Index, sizeof v);
      return v;
    }
    return 0;
  }
}

LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR Value) {
  EnsureGuiThread("SetWindowLong");
  TWnd* w = FromHandle(Wnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLong(Wnd, Index);
  switch (Index) {
  case GWL_WNDPROC: w->Proc = reinterpret_cast<WNDPROC>(Value); break;
  case GWL_STYLE:
  case GWL_EXSTYLE: {
    struct {
      DWORD styleOld, styleNew;
    } ss{DWORD(old), DWORD(Value)};
    // Handlers may change styleNew before it is stored, and the stored value is what
    // WM_STYLECHANGED then reports.
    Send(w, WM_STYLECHANGING, WPARAM(Index), reinterpret_cast<LPARAM>(&ss));
    if (!FromHandle(Wnd)) return old;
    if (Index == GWL_STYLE) {
      // Visibility changes only through ShowWindow/SetWindowPos.
      w->Style = (ss.styleNew & ~WS_VISIBLE) | (w->Style & WS_VISIBLE);
    } else {
      w->ExStyle = ss.styleNew;
    }
    Send(w, WM_STYLECHANGED, WPARAM(Index), reinterpret_cast<LPARAM>(&ss));
    // Leaving or joining the layered windows changes what the desktop shows.
    if (Index == GWL_EXSTYLE && ((DWORD(old) ^ w->ExStyle) & WS_EX_LAYERED) && FromHandle(Wnd) &&
        IsTopLevel(w) && !w->Utility)
      UserBackend().WindowChanged(Wnd);
    break;
  }
  case GWL_USERDATA: w->UserData = Value; break;
  case GWL_ID: w->Id = Value; break;
  case GWL_HINSTANCE: w->Instance = reinterpret_cast<HINSTANCE>(Value); break;
  case GWL_HWNDPARENT:
    // Sets the owner, not the parent, and does nothing for a child window. Nesting is changed
    // through SetParent.
    if (IsTopLevel(w)) {
      TWnd* o = FromHandle(reinterpret_cast<HWND>(Value));
      w->Owner = o ? TopLevelOf(o) : nullptr;
    }
    break;
  default:
    if (Index >= 0 && size_t(Index) + sizeof(LONG_PTR) <= w->Extra.size())
      std::memcpy(w->Extra.data() + Index, &Value, sizeof Value);
    else return 0;
  }
  return old;
}

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!Proc) return DefWindowProc(Wnd, Msg, WParam, LParam);
  return Proc(Wnd, Msg, WParam, LParam);
}

bool SetWindowText(HWND Wnd, const char* Text) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  // The text travels as a message, so a window procedure can handle it in its own way. The default
  // procedure stores a copy in Text.
  return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text ? Text : "")) != 0;
}

int GetWindowText(HWND Wnd, char* Buffer, int MaxCount) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Buffer || MaxCount <= 0) return 0;
  return int(Send(w, WM_GETTEXT, WPARAM(MaxCount), reinterpret_cast<LPARAM>(Buffer)));
}

int GetWindowTextLength(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  return w ? int(Send(w, WM_GETTEXTLENGTH)) : 0;
}

AnsiString GetWindowTextStr(HWND Wnd) {
  int n = GetWindowTextLength(Wnd);
  if (n <= 0) return AnsiString();
  // The extra byte is for the terminator. The string is then cut to the length actually copied,
  // which can be less than the length announced.
  std::string buf(size_t(n) + 1, '\0');
  int got = GetWindowText(Wnd, buf.data(), n + 1);
  buf.resize(size_t(std::max(got, 0)));
  return buf;
}

bool SetProp(HWND Wnd, const char* Name, void* Data) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Name) return false;
  // Setting a name again replaces the pointer. Only the pointer is kept: neither this function nor
  // RemoveProp frees what it points to, so that remains the caller's task.
  w->Props[ClassKey(Name)] = Data;
  return true;
}

void* GetProp(HWND Wnd, const char* Name) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Name) return nullptr;
  auto it = w->Props.find(ClassKey(Name));
  return it == w->Props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND Wnd, const char* Name) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Name) return nullptr;
  auto it = w->Props.find(ClassKey(Name));
  if (it == w->Props.end()) return nullptr;
  void* d = it->second;
  w->Props.erase(it);
  return d;
}

// ---------------------------------------------------------------------------------------------
// DefWindowProc

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return 0;
  TUserState& s = State();
  // The menu code gets each message first. When it claims one, its result is returned and nothing
  // below runs.
  if (LRESULT r; MenuDefWindowProc(w, Msg, WParam, LParam, &r)) return r;
  switch (Msg) {
  case WM_NCCREATE: return 1;
  case WM_SETICON: {
    // Every kind other than ICON_BIG goes into the small slot. The previous icon's id is returned.
    HICON& slot = WParam == ICON_BIG ? w->BigIcon : w->SmallIcon;
    const HICON old = slot;
    slot = HICON(uint32_t(LParam));
    if (IsTopLevel(w) && !w->Utility) UserBackend().WindowChanged(Wnd);
    return LRESULT(old.Id);
  }
  case WM_GETICON: {
    // ICON_SMALL2: the small icon, else the big one the desktop would shrink.
    const HICON icon = WParam == ICON_BIG     ? w->BigIcon
                       : WParam == ICON_SMALL ? w->SmallIcon
                       : w->SmallIcon         ? w->SmallIcon
                                              : w->BigIcon;
    return LRESULT(icon.Id);
  }
  case WM_NCCALCSIZE: {
    // WParam tells which structure LParam points to. Creation sends a bare rectangle and
    // SetWindowPos the full set; the rectangle to replace comes first in either case.
    TRect* r = WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam)->rgrc[0]
                      : reinterpret_cast<TRect*>(LParam);
    *r = DefaultClientRect(w, *r);
    return 0;
  }
  case WM_NCHITTEST: return DefaultHitTest(w, TPoint(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)));
  case WM_WINDOWPOSCHANGED: {
    auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
    if (!(wp->flags & 0x0800))
      Send(w, WM_MOVE, 0, MakeLParam(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top));
    // The WM_MOVE handler may have destroyed the window, so the handle is checked before WM_SIZE
    // goes out.
    if (!(wp->flags & 0x1000) && FromHandle(Wnd)) {
      WPARAM kind = w->ShowState == TShowState::Maximized   ? SIZE_MAXIMIZED
                    : w->ShowState == TShowState::Minimized ? SIZE_MINIMIZED
                                                            : SIZE_RESTORED;
      Send(w, WM_SIZE, kind, MakeLParam(w->Client.Width(), w->Client.Height()));
    }
    return 0;
  }
  case WM_SETTEXT:
    w->Text = LParam ? reinterpret_cast<const char*>(LParam) : "";
    if (IsTopLevel(w)) {
      RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      UserBackend().WindowChanged(Wnd);
    }
    return 1;
  case WM_GETTEXT: {
    if (!LParam || WParam == 0) return 0;
    // The test above keeps WParam from being 0, where subtracting 1 would wrap to a huge size.
    // Longer text is cut to leave room for the terminator.
    size_t n = std::min(w->Text.size(), size_t(WParam) - 1);
    std::memcpy(reinterpret_cast<char*>(LParam), w->Text.data(), n);
    reinterpret_cast<char*>(LParam)[n] = 0;
    return LRESULT(n);
  }
  case WM_GETTEXTLENGTH: return LRESULT(w->Text.size());
  case WM_CLOSE: DestroyWindow(Wnd); return 0;
  case WM_IME_CHAR: {
    // Posted, as the system does: the characters come after the message that brought them, the
    // lead byte of a double-byte character first.
    const Byte lead = Byte(WParam >> 8), trail = Byte(WParam);
    // For 0x8260 this posts 0x82 and then 0x60. For 0x0041 the lead byte is 0 and only 0x41 is
    // posted.
    if (lead) PostMessage(Wnd, WM_CHAR, WPARAM(lead), LParam);
    PostMessage(Wnd, WM_CHAR, WPARAM(trail), LParam);
    return 0;
  }
  case WM_SETCURSOR: {
    // The parent decides first; then the class cursor in the client area, the arrow elsewhere.
    if ((w->Style & WS_CHILD) && w->Parent && Send(w->Parent, WM_SETCURSOR, WParam, LParam))
      return 1;
    // The hit code is a signed 16-bit value, and codes such as HTTRANSPARENT are negative. The
    // cast keeps the sign.
    int hit = Smallint(LoWord(uintptr_t(LParam)));
    if (hit == HTCLIENT) {
      // A class without a cursor leaves the current one alone, so the window can set its own.
      if (w->Class->Info.hCursor) SetCursor(w->Class->Info.hCursor);
      return 0;
    }
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZEWE))); break;
    case HTTOP:
    case HTBOTTOM: SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENS))); break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENWSE))); break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENESW))); break;
    default: SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW))); break;
    }
    return 0;
  }
  case WM_MOUSEACTIVATE:
    if ((w->Style & WS_CHILD) && w->Parent) {
      // Each parent is asked in turn up the tree, and the first non-zero answer decides. Only when
      // none objects is the window activated.
      LRESULT r = Send(w->Parent, WM_MOUSEACTIVATE, WParam, LParam);
      if (r) return r;
    }
    return MA_ACTIVATE;
  case WM_ACTIVATE:
    if (LoWord(WParam) != WA_INACTIVE && w->ShowState != TShowState::Minimized) {
      // Focus that already lies inside this window stays where it is. Otherwise the window takes
      // it itself.
      if (!s.Focus || TopLevelOf(s.Focus) != w) SetFocus(Wnd);
    }
    return 0;
  case WM_NCACTIVATE:
    if (IsTopLevel(w) && (w->Style & WS_CAPTION) == WS_CAPTION)
      RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return 1;
  case WM_CANCELMODE:
    if (s.Capture == w) ReleaseCapture();
    return 0;
  case WM_MOUSEWHEEL:
    // An unhandled wheel message climbs from parent to parent until a window procedure deals with
    // it or the top-level window is reached.
    if ((w->Style & WS_CHILD) && w->Parent) return Send(w->Parent, Msg, WParam, LParam);
    return 0;
  case WM_CONTEXTMENU:
    if ((w->Style & WS_CHILD) && w->Parent) return Send(w->Parent, Msg, WParam, LParam);
    return 0;
  case WM_SYSCOMMAND:
    // Win32 uses the low four bits of the command internally, so they are masked off before the
    // comparison.
    switch (WParam & 0xFFF0) {
    case SC_CLOSE: Send(w, WM_CLOSE); return 0;
    case SC_MINIMIZE: ShowWindow(Wnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(Wnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(Wnd, SW_RESTORE); return 0;
    default: return 0;
    }
  case WM_NCLBUTTONDOWN:
    if (WParam == HTVSCROLL || WParam == HTHSCROLL) {
      ScrollBarMouse(w, WParam == HTVSCROLL ? SB_VERT : SB_HORZ, Msg,
                     TPoint(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)));
      return 0;
    }
    if (WParam == HTCLOSE) {
      // The buttons do not act directly but send WM_SYSCOMMAND, so a window procedure can
      // intercept every way of closing or sizing in one place.
      Send(w, WM_SYSCOMMAND, SC_CLOSE, LParam);
      return 0;
    }
    // A sizing button does what its box allows; a button without its box is shown disabled.
    if (WParam == HTMAXBUTTON && (w->Style & WS_MAXIMIZEBOX)) {
      Send(w, WM_SYSCOMMAND, IsZoomed(Wnd) ? SC_RESTORE : SC_MAXIMIZE, LParam);
      return 0;
    }
    if (WParam == HTMINBUTTON && (w->Style & WS_MINIMIZEBOX)) {
      Send(w, WM_SYSCOMMAND, SC_MINIMIZE, LParam);
      return 0;
    }
    if (WParam == HTCAPTION ||
        (WParam >= HTLEFT && WParam <= HTBOTTOMRIGHT && (w->Style & WS_THICKFRAME))) {
      // Dragging starts only in the normal state, so a maximized window can be neither moved nor
      // sized with the mouse.
      if (w->ShowState == TShowState::Normal)
        StartMoveSize(w, int(WParam), TPoint(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)));
      return 0;
    }
    return 0;
  case WM_NCLBUTTONDBLCLK:
    if (WParam == HTVSCROLL || WParam == HTHSCROLL) {
      // The second press of a double click is passed on as an ordinary press, so quick clicks on a
      // scroll bar all count.
      ScrollBarMouse(w, WParam == HTVSCROLL ? SB_VERT : SB_HORZ, WM_NCLBUTTONDOWN,
                     TPoint(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)));
      return 0;
    }
    if (WParam == HTCAPTION && (w->Style & WS_MAXIMIZEBOX))
      Send(w, WM_SYSCOMMAND, IsZoomed(Wnd) ? SC_RESTORE : SC_MAXIMIZE, LParam);
    return 0;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // Nothing is drawn here, but the pair must still run: it marks the invalid area as painted, so
    // that WM_PAINT does not come again for it.
    BeginPaint(Wnd, &ps);
    EndPaint(Wnd, &ps);
    return 0;
  }
  case WM_ERASEBKGND: return LRESULT(EraseBackground(w, HDC(uint32_t(WParam))));
  case WM_NCPAINT: PaintNonClient(w); return 0;
  case WM_SETREDRAW: w->Redraw = WParam != 0; return 0;
  case WM_QUERYENDSESSION: return 1;
  case WM_GETDLGCODE: return 0;
  default: return 0;
  }
}
