// What the user does to the preview directly: scroll messages and the wheel, clicks that select
// pages, switch the zoom or grab a margin, the margin and page-number hints with their timers,
// the cursors, the keyboard and the middle-button auto-scroll mode with its own message loop.

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/ui/dxPreVw.h"
#include "printing/ui/dxPreVwRes.h"

// ---------------------------------------------------------------------------------------------
// Cursors: fifteen roles, drawn here and registered in Screen->Cursors at the first free index
// from 100 upward when first asked for. Ids: 30030 vertical margin line (drag sideways), 30031
// horizontal margin line, 30032 zoom in, 30033 zoom out, 30034 pan both ways, 30035 pan
// sideways, 30036 pan up and down, 30037 up, 30038 right, 30039 down, 30040 left, 30041
// up-right, 30042 up-left, 30043 down-right, 30044 down-left.

namespace {

constexpr int CursorSize = 32;
constexpr int FirstCursorId = 30030, LastCursorId = 30044;

// A 32 x 32 two-colour picture: black strokes with a white halo.
class TCursorPicture {
public:
  void Dot(int X, int Y) {
    if (X >= 0 && Y >= 0 && X < CursorSize && Y < CursorSize) FInk[Y * CursorSize + X] = true;
  }
  // Takes one step per pixel along the longer axis, so the stroke has no gaps; the shorter axis is
  // scaled with integer division. A zero-length line has n == 0 and would divide by zero, so it
  // draws its single dot without scaling.
  void Line(int X0, int Y0, int X1, int Y1) {
    const int n = std::max(std::abs(X1 - X0), std::abs(Y1 - Y0));
    for (int i = 0; i <= n; ++i)
      Dot(X0 + (n ? (X1 - X0) * i / n : 0), Y0 + (n ? (Y1 - Y0) * i / n : 0));
  }
  // An arrow from the centre (16, 16) pointing along (DX, DY), each -1, 0 or 1.
  void Arrow(int DX, int DY, int From = 4, int To = 13) {
    const int cx = 16, cy = 16;
    Line(cx + DX * From, cy + DY * From, cx + DX * To, cy + DY * To);
    const int tx = cx + DX * To, ty = cy + DY * To;
    // The head: two strokes back from the tip at 45 degrees either side.
    const int bx = -DX, by = -DY;
    // Turns the backward direction 45 degrees each way. For a straight arrow (1, 0) this gives
    // (-1, -1) and (-1, 1). For a diagonal (1, -1) it gives (-2, 0) and (0, 2), so the components
    // are cut to their sign below, or the strokes would skip every other pixel.
    const int lx = bx - by, ly = by + bx, rx = bx + by, ry = by - bx;
    for (int i = 1; i <= 4; ++i) {
      Dot(tx + (lx ? lx / std::abs(lx) : 0) * i, ty + (ly ? ly / std::abs(ly) : 0) * i);
      Dot(tx + (rx ? rx / std::abs(rx) : 0) * i, ty + (ry ? ry / std::abs(ry) : 0) * i);
    }
  }
  void Circle(int CX, int CY, int R) {
    for (int a = 0; a < 360; a += 3)
      Dot(CX + int(std::lround(R * std::cos(a * M_PI / 180))),
          CY + int(std::lround(R * std::sin(a * M_PI / 180))));
  }
  // Builds 32-bit pixels: ink is opaque black, a blank pixel touching ink in any of the eight
  // directions is opaque white, and the rest stay 0. Neighbours are looked up in FInk and not in
  // px, so the halo stays one pixel wide instead of growing from itself.
  HCURSOR Make(TPoint HotSpot) const {
    std::vector<uint32_t> px(CursorSize * CursorSize, 0);
    for (int y = 0; y < CursorSize; ++y)
      for (int x = 0; x < CursorSize; ++x) {
        if (FInk[y * CursorSize + x]) {
          px[y * CursorSize + x] = 0xFF000000u;
          continue;
        }
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx >= 0 && yy >= 0 && xx < CursorSize && yy < CursorSize &&
                FInk[yy * CursorSize + xx])
              px[y * CursorSize + x] = 0xFFFFFFFFu;
          }
      }
    return CreateCursorFromPixels(CursorSize, CursorSize, px.data(), HotSpot);
  }

private:
  std::vector<bool> FInk = std::vector<bool>(CursorSize * CursorSize, false);
};

// Draws one role on a fresh picture. The hot spot is the centre (16, 16) except for the
// magnifiers, where it is the middle of the lens. The default branch draws 30044, so callers must
// keep to the fifteen known ids.
HCURSOR DrawCursor(int Id) {
  TCursorPicture p;
  TPoint hot = Point(16, 16);
  switch (Id) {
  case 30030: // a vertical line, dragged sideways
    p.Line(16, 6, 16, 26);
    p.Arrow(-1, 0, 2, 10);
    p.Arrow(1, 0, 2, 10);
    break;
  case 30031:
    p.Line(6, 16, 26, 16);
    p.Arrow(0, -1, 2, 10);
    p.Arrow(0, 1, 2, 10);
    break;
  case 30032:
  case 30033: // a magnifier with a plus or a minus
    p.Circle(12, 12, 8);
    p.Line(18, 18, 27, 27);
    // A second stroke one pixel to the right thickens the handle.
    p.Line(19, 18, 28, 27);
    p.Line(8, 12, 16, 12);
    if (Id == 30032) p.Line(12, 8, 12, 16);
    hot = Point(12, 12);
    break;
  case 30034:
    for (int d : {-1, 1}) {
      p.Arrow(d, 0);
      p.Arrow(0, d);
    }
    break;
  case 30035:
    p.Arrow(-1, 0);
    p.Arrow(1, 0);
    break;
  case 30036:
    p.Arrow(0, -1);
    p.Arrow(0, 1);
    break;
  case 30037: p.Arrow(0, -1); break;
  case 30038: p.Arrow(1, 0); break;
  case 30039: p.Arrow(0, 1); break;
  case 30040: p.Arrow(-1, 0); break;
  case 30041: p.Arrow(1, -1, 3, 10); break;
  case 30042: p.Arrow(-1, -1, 3, 10); break;
  case 30043: p.Arrow(1, 1, 3, 10); break;
  default: p.Arrow(-1, 1, 3, 10); break;
  }
  // The one-way cursors, 30037 and up, get a small ring at the centre where the arrow starts.
  if (Id >= 30037) p.Circle(16, 16, 2);
  return p.Make(hot);
}

// The registered indexes of the fifteen cursors.
struct TPreviewCursors {
  std::map<int, TCursor> Index;
  // Draws and registers all the cursors in one pass. An index counts as free when Screen answers
  // it with the default cursor's handle; the search goes on from the last index used, so slots
  // taken by other code are stepped over.
  TPreviewCursors() {
    int next = 100;
    for (int id = FirstCursorId; id <= LastCursorId; ++id) {
      HCURSOR c = DrawCursor(id);
      if (!c) {
        // A cursor that could not be created maps to the default one, so a lookup still finds an
        // entry.
        Index[id] = crDefault;
        continue;
      }
      const HCURSOR standard = Screen->Cursors(crDefault);
      while (next < 32768 && Screen->Cursors(next) != standard) ++next;
      if (next >= 32768) {
        // The handle has not been given to Screen at this point, so it has to be destroyed here
        // before the exception leaves the constructor.
        DestroyCursor(c);
        throw EOutOfResources(LoadResString(&sdxPreviewOutOfResources));
      }
      Screen->SetCursors(next, c);
      Index[id] = TCursor(next++);
    }
  }
};

} // namespace

// The table is a function static: it is built on the first call made while Screen exists, and
// later calls only look up. If its constructor throws, the static stays unbuilt and the next call
// tries again. An unknown id gives crDefault.
TCursor TCustomdxPreview::PreviewCursor(int ResourceId) {
  if (!Screen) return crDefault;
  static TPreviewCursors cursors;
  auto it = cursors.Index.find(ResourceId);
  return it == cursors.Index.end() ? crDefault : it->second;
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool TCustomdxPreview::ParentFormActive() const {
  TCustomForm* f = GetParentForm(this);
  return f && f->HandleAllocated() && GetActiveWindow() == f->Handle();
}

// Sends real scroll messages, so keys, wheel and auto-scroll all end in WMScroll and share its
// step size. The SB_LINEUP and SB_LINEDOWN codes have the same values as the left and right ones,
// so one pair serves both bars. Nothing is sent for a direction that cannot scroll.
void TCustomdxPreview::SendLineScroll(bool Vertical, bool Forward, int Times) {
  if (Vertical ? !CanScrollVertically() : !CanScrollHorizontally()) return;
  for (int i = 0; i < Times; ++i)
    Perform(Vertical ? WM_VSCROLL : WM_HSCROLL, WPARAM(Forward ? SB_LINEDOWN : SB_LINEUP), 0);
}

// Stops the timers but leaves a hint that is already showing. With the hide timer gone, such a
// hint goes away on the next ResetHintShowTimer, or at once where the caller also calls
// DestroyHint.
void TCustomdxPreview::StopHintTimers() {
  if (HandleAllocated()) {
    KillTimer(FHandle, dxHintShowTimerId);
    KillTimer(FHandle, dxHintHideTimerId);
  }
  FHintShowTimerActive = false;
}

void TCustomdxPreview::DestroyHint() {
  delete FHintWindow;
  FHintWindow = nullptr;
}

void TCustomdxPreview::DestroyPageNumberHint() {
  delete FHintWindowPageNumber;
  FHintWindowPageNumber = nullptr;
}

// Toggles between the user's zoom and 100%. From 60%, zooming in saves 60 and its mode and sets
// 100; zooming out puts both back. If the factor was changed to 150 while zoomed, the first call
// only returns to 100 and stays zoomed, and the next one restores 60. FZoomSwitching is true for
// the whole switch and regains its earlier value on exit.
void TCustomdxPreview::SwitchZoom(bool ZoomIn) {
  TRestoreOnExit<bool> switching(FZoomSwitching);
  FZoomSwitching = true;
  if (ZoomIn && !FZoomed) {
    FZoomed = true;
    FZoomSavedFactor = FZoomFactor;
    FZoomSavedMode = FZoomMode;
    SetZoomFactor(100);
  } else if (FZoomed) {
    if (FZoomFactor == 100) {
      FZoomed = false;
      SetZoomMode(FZoomSavedMode);
      SetZoomFactor(FZoomSavedFactor);
    } else {
      SetZoomFactor(100);
    }
  }
  if (HandleAllocated()) UpdateWindow(FHandle);
}

// Page indexes are zero-based and the text is one-based: first 2 and last 4 end in "3 - 5", while
// a single visible page shows one number. The event runs last and receives the zero-based indexes.
AnsiString TCustomdxPreview::GetPageNumberHintText() {
  int first, last;
  GetVisiblePages(first, last);
  AnsiString s = RemoveAccelChars(LoadResString(&sdxPage)) + ":  " + IntToStr(first + 1);
  if (last != first) s += " - " + IntToStr(last + 1);
  if (OnGetPageNumberHint) OnGetPageNumberHint(this, first, last, s);
  return s;
}

void TCustomdxPreview::ShowPageNumberHint() {
  if (!FHintWindowPageNumber) FHintWindowPageNumber = new TdxPreviewHintWindow(this);
  TPoint p;
  GetCursorPos(&p);
  FHintWindowPageNumber->ActivateHint(p, GetPageNumberHintText(), nullptr);
}

void TCustomdxPreview::ShowMarginHint(TdxPreviewMargin* Margin, TPoint Client) {
  if (!FHintWindow) FHintWindow = new TdxPreviewHintWindow(this);
  const TRect line = Margin->LineRect();
  // Pins the hint to the margin line on one axis and lets it follow the mouse on the other.
  if (Margin->IsVertical()) Client.X = line.Left;
  else Client.Y = line.Top;
  ::ClientToScreen(FHandle, &Client);
  FHintWindow->ActivateHint(Client, Margin->GetHintText(), Margin);
}

// Restarts the waiting time at each mouse move, so the hint comes only once the mouse rests on a
// margin. If no wait was running, a hint may be on screen from an earlier one, and it is removed
// before the new wait starts.
void TCustomdxPreview::ResetHintShowTimer(int X, int Y) {
  if (!HandleAllocated()) return;
  const bool wasRunning = FHintShowTimerActive;
  KillTimer(FHandle, dxHintShowTimerId);
  FHintShowTimerActive = false;
  if (!wasRunning) DestroyHint();
  TdxPreviewMargin* m = GetMarginAt(Point(X, Y));
  if (m && m->Enabled() && m->Visible() && FOptionsHint.Contains(pohShowForMargins) &&
      ParentFormActive() && !ComponentState().Contains(csDesigning) && DoCanShowMarginHint()) {
    SetTimer(FHandle, dxHintShowTimerId, dxHintShowDelay, nullptr);
    FHintShowTimerActive = true;
  }
}

// Finds the margin whose grab area holds the client point. Without a selected page there is none.
// Where areas overlap, the order array decides, and the gutter gives way to any margin after it: a
// point on both gutter and bottom gives the bottom, and the gutter is returned only when nothing
// later is hit.
TdxPreviewMargin* TCustomdxPreview::GetMarginAt(TPoint P) const {
  if (FSelPageIndex < 0) return nullptr;
  auto hit = [&](TdxPreviewMarginType K) -> TdxPreviewMargin* {
    TdxPreviewMargin* m = FMargins->Margin(K);
    if (!m->Visible() || !m->Enabled()) return nullptr;
    return PtInRect(m->GrabRect(), P) ? m : nullptr;
  };
  static const TdxPreviewMarginType order[] = {pmFooter, pmHeader, pmGutter, pmBottom,
                                               pmRight,  pmTop,    pmLeft};
  TdxPreviewMargin* result = nullptr;
  for (size_t i = 0; i < std::size(order); ++i) {
    TdxPreviewMargin* m = hit(order[i]);
    if (!m) continue;
    if (order[i] != pmGutter) return m; // the first hit, or a later one replacing the gutter
    // The gutter and the left margin may lie on one line: the left one wins.
    if (TdxPreviewMargin* left = hit(pmLeft)) return left;
    result = m;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Messages

void TCustomdxPreview::WMScroll(TMessage& Message, bool Vertical) {
  const int code = LoWord(Message.WParam);
  const int bar = Vertical ? SB_VERT : SB_HORZ;
  int pos = Vertical ? FTopPos : FLeftPos;
  const int page = Vertical ? ClientHeight() : ClientWidth();
  const bool tracking = FOptionsBehavior.Contains(pobThumbTracking);
  switch (code) {
  case SB_LINEUP: pos -= dxPreviewScrollStep; break;
  case SB_LINEDOWN: pos += dxPreviewScrollStep; break;
  case SB_PAGEUP: pos -= page; break;
  case SB_PAGEDOWN: pos += page; break;
  case SB_THUMBPOSITION: {
    const int thumb = FThumb.Position(FHandle, bar, Message.WParam);
    // With thumb tracking on, the SB_THUMBTRACK messages have already moved the view. Without it,
    // this is where the view finally jumps to the dragged position.
    if (tracking) return;
    if (Vertical) SetTopPos(thumb);
    else SetLeftPos(thumb);
    UpdateWindow(FHandle);
    return;
  }
  case SB_THUMBTRACK: {
    const int thumb = FThumb.Position(FHandle, bar, Message.WParam);
    if (Vertical) {
      KillTimer(FHandle, dxHintShowTimerId);
      FHintShowTimerActive = false;
      if (FOptionsHint.Contains(pohShowOnScroll) && GetRowCount() >= 2) {
        // The hint must name the pages at the thumb, not those on screen, so the page bounds are
        // laid out for the thumb position while the text is made and then laid out again for the
        // real FTopPos. Leaving out the second call would let painting and hit tests use the wrong
        // bounds.
        CalculatePagesBounds(thumb, GetContentWidth(), GetContentHeight());
        ShowPageNumberHint();
        CalculatePagesBounds(FTopPos, GetContentWidth(), GetContentHeight());
      }
    }
    if (!tracking) return;
    pos = thumb;
    break;
  }
  case SB_ENDSCROLL: DestroyPageNumberHint(); return;
  default: return;
  }
  if (Vertical) SetTopPos(pos);
  else SetLeftPos(pos);
}

void TCustomdxPreview::WMTimer(TMessage& Message) {
  if (Message.WParam == dxHintShowTimerId) {
    // Windows timers repeat, so this one is killed to make it fire once. The margin is then looked
    // up again from the present cursor position, as no margin was stored when the timer was set.
    KillTimer(FHandle, dxHintShowTimerId);
    FHintShowTimerActive = false;
    TPoint p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    TdxPreviewMargin* m = GetMarginAt(p);
    if (!m || (m->IsDragging() && !FOptionsHint.Contains(pohShowOnDrag))) return;
    ShowMarginHint(m, p);
    FHintShownAt = GetTickCount();
    SetTimer(FHandle, dxHintHideTimerId, dxHintHideCheckInterval, nullptr);
  } else if (Message.WParam == dxHintHideTimerId) {
    // The hide timer polls instead of waiting the full time, so the hint also goes soon after the
    // form stops being active.
    if (!ParentFormActive() || GetTickCount() - FHintShownAt >= dxHintHideAfter) {
      KillTimer(FHandle, dxHintHideTimerId);
      DestroyHint();
    }
  }
}

// A margin takes precedence over the page under it. Over the selected page the magnifier shows
// what a click would do: minus when zoomed, plus otherwise. A result of 1 tells Windows the cursor
// is set; all other cases, a running margin drag among them, go to the inherited handling.
void TCustomdxPreview::WMSetCursor(TMessage& Message) {
  if (LoWord(uintptr_t(Message.LParam)) == HTCLIENT && ParentFormActive() && !FDraggingMargin) {
    TPoint p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    int id = 0;
    if (TdxPreviewMargin* m = GetMarginAt(p)) {
      if (m->Enabled()) id = m->IsVertical() ? 30030 : 30031;
    } else if (FSelPageIndex >= 0 && GetPageAt(p) == FSelPageIndex &&
               FOptionsZoom.Contains(pozZoomOnClick) && !ComponentState().Contains(csDesigning)) {
      id = FZoomed ? 30033 : 30032;
    }
    if (id) {
      ::SetCursor(Screen->Cursors(PreviewCursor(id)));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

void TCustomdxPreview::WMMouseActivate(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (ComponentState().Contains(csDesigning)) return;
  TWinControl* focused = FindControl(GetFocus());
  // When focus was outside this form, a click on a page only activates and is eaten, so it does
  // not also select or zoom. The test has to come before the SetFocus below, which would make the
  // focused control one of this form.
  if (!focused || GetParentForm(focused) != GetParentForm(this)) {
    TPoint p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    if (GetPageAt(p) >= 0) Message.Result = MA_ACTIVATEANDEAT;
  }
  if (Enabled() && IsWindowVisible(FHandle)) ::SetFocus(FHandle);
}

// The one place where a margin drag is cleared. Whatever takes the capture away, be it the
// button's release, Escape, another mouse button or another window, ends here. It applies no
// value: EndMarginDrag must have done that before releasing the capture.
void TCustomdxPreview::WMCaptureChanged() {
  if (TdxPreviewMargin* m = FDraggingMargin) {
    m->SetDragPos(NoDragPos);
    m->EndDrag();
    FDraggingMargin = nullptr;
    // No real mouse position equals this one, so the next MouseMove is not dropped as a repeat and
    // the hint logic starts afresh.
    FLastMousePos = Point(INT32_MAX, INT32_MAX);
  }
  DestroyPageNumberHint();
}

void TCustomdxPreview::PaintNonClientBorder() {
  HDC dc = GetWindowDC(FHandle);
  TRect r(0, 0, Width(), Height());
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | (FLookAndFeel == plfUltraFlat ? UINT(BF_FLAT) : 0u));
  ReleaseDC(FHandle, dc);
}

// Cases that return have dealt with the message completely; cases that break do their part first
// and then let the inherited handler run. Where the inherited handler must go first, as in WM_SIZE
// or WM_GETDLGCODE, it is called inside the case, because the code after it builds on its outcome.
void TCustomdxPreview::Dispatch(TMessage& Message) {
  const bool flatBorder = FBorderStyle == bsSingle && FLookAndFeel != plfStandard;
  switch (Message.Msg) {
  // Reports the background as erased without drawing, which avoids a flash before painting.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case WM_LBUTTONUP:
    EndMarginDrag(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    break;
  case WM_SIZE:
    TCustomControl::Dispatch(Message);
    UpdateLayout();
    return;
  case WM_HSCROLL: WMScroll(Message, false); return;
  case WM_VSCROLL: WMScroll(Message, true); return;
  case WM_TIMER:
    // Only the two hint timers are handled here; other timer ids go on to the inherited handler.
    if (Message.WParam == dxHintShowTimerId || Message.WParam == dxHintHideTimerId) {
      WMTimer(Message);
      return;
    }
    break;
  case WM_SETCURSOR: WMSetCursor(Message); return;
  case WM_MOUSEACTIVATE: WMMouseActivate(Message); return;
  case WM_CAPTURECHANGED:
    TCustomControl::Dispatch(Message);
    WMCaptureChanged();
    return;
  case WM_GETDLGCODE:
    TCustomControl::Dispatch(Message);
    if (FOptionsBehavior.Contains(pobKeyNavigation)) Message.Result |= DLGC_WANTARROWS;
    // During a drag the control asks for all keys, so that Escape reaches KeyDown and can cancel
    // it instead of being taken by the dialog handling.
    if (FDraggingMargin) Message.Result |= DLGC_WANTALLKEYS;
    return;
  case WM_KILLFOCUS:
    StopHintTimers();
    DestroyHint();
    break;
  case WM_RBUTTONUP:
    if (PopupMenu() && PopupMenu()->AutoPopup()) StopHintTimers();
    break;
  case CM_CANCELMODE:
  case WM_NCDESTROY: StopHintTimers(); break;
  case CM_SYSCOLORCHANGE:
    if ((uint32_t(FMarginColor) & 0xFF000000u) == uint32_t(clSystemColor)) RecreateMarginPen();
    break;
  case WM_NCCALCSIZE:
    if (flatBorder) {
      // WParam decides whether LParam points to the full structure or to a bare rectangle. Either
      // way the proposed window rectangle is shrunk by one pixel per side, which leaves the room
      // that PaintNonClientBorder draws in.
      TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                : reinterpret_cast<TRect*>(Message.LParam);
      InflateRect(r, -1, -1);
    }
    break;
  case WM_NCPAINT:
    TCustomControl::Dispatch(Message);
    if (flatBorder) PaintNonClientBorder();
    return;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TCustomdxPreview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FDraggingMargin) {
    // Pressing another button during a drag cancels it: the capture goes without EndMarginDrag
    // having set a value.
    if (Button != mbLeft) ReleaseCapture();
    return;
  }
  if (Button == mbLeft) {
    const int page = GetPageAt(Point(X, Y));
    if (page < 0) return;
    // Margins and click zoom work only on the page already selected; a click on another page just
    // selects it. A click that hits a margin never zooms, even when dragging is switched off or
    // the click is a double one.
    if (page == FSelPageIndex) {
      TdxPreviewMargin* m = GetMarginAt(Point(X, Y));
      if (m) {
        if (FOptionsBehavior.Contains(pobAllowDragMargins) && m->Enabled() &&
            !Shift.Contains(ssDouble)) {
          StopHintTimers();
          m->BeginDrag();
          FDraggingMargin = m;
          FDragPressPos = m->IsVertical() ? X : Y;
          const TRect line = m->LineRect();
          // Keeps the distance between mouse and line so the line does not jump when grabbed. With
          // the line at 120 and the press at 123 the offset is 3, and moving the mouse to 140 puts
          // the line at 137.
          FDragOffset = FDragPressPos - (m->IsVertical() ? line.Left : line.Top);
          m->SetDragPos(FDragPressPos - FDragOffset);
          SetCapture(FHandle);
        }
      } else if (FOptionsZoom.Contains(pozZoomOnClick)) {
        SwitchZoom(!FZoomed);
      }
    } else {
      const int old = FSelPageIndex;
      SetSelectedPageIndex(page);
      if (FSelPageIndex != old) ResetHintShowTimer(X, Y);
    }
  } else if (Button == mbMiddle && (CanScrollHorizontally() || CanScrollVertically())) {
    DoAutoScroll();
  }
}

void TCustomdxPreview::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Windows also sends mouse moves when the mouse has not moved, for instance after a window
  // appears beneath it. Without this test, showing a hint could remove it again at once.
  if (Point(X, Y) == FLastMousePos) return;
  FLastMousePos = Point(X, Y);
  if (TdxPreviewMargin* m = FDraggingMargin) {
    m->SetDragPos((m->IsVertical() ? X : Y) - FDragOffset);
    return;
  }
  ResetHintShowTimer(X, Y);
  if (FOptionsBehavior.Contains(pobHotTrack) && ParentFormActive()) {
    const int page = GetPageAt(Point(X, Y));
    if (page >= 0) SetSelectedPageIndex(page);
  }
}

// The left button's release ends a drag before the control's own release handling, which
// lets the capture go (and so ends the drag) before MouseUp runs.
void TCustomdxPreview::EndMarginDrag(int X, int Y) {
  TdxPreviewMargin* m = FDraggingMargin;
  if (!m) return;
  const int c = m->IsVertical() ? X : Y;
  // A press and release at the same coordinate leaves the value untouched, so a mere click cannot
  // alter it by converting from pixels. The value must be set before ReleaseCapture, which makes
  // WMCaptureChanged end the drag.
  if (c != FDragPressPos) m->SetValue(m->PixelToValue(c - FDragOffset));
  ReleaseCapture();
}

bool TCustomdxPreview::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (FDraggingMargin) {
    TPoint p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    // Turning the wheel during a drag finishes it as if the button had been released here, so the
    // new margin value is kept rather than cancelled.
    Perform(WM_LBUTTONUP, 0, MakeLParam(p.X, p.Y));
  }
  StopHintTimers();
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (FOptionsZoom.Contains(pozZoomOnMouseRoll) || Shift.Contains(ssCtrl)) {
    if (WheelDelta > 0) ZoomIn();
    else ZoomOut();
  } else {
    SendLineScroll(true, WheelDelta < 0);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Keys

void TCustomdxPreview::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key set to 0 has been consumed by the inherited handling or an event handler.
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool dragging = FDraggingMargin != nullptr;
  const int cols = GetColumnCount();
  const int sel = FSelPageIndex;
  switch (Key) {
  case VK_RETURN:
    if (sel >= 0 && !dragging) {
      StopHintTimers();
      SwitchZoom(!FZoomed);
    }
    break;
  case VK_MENU:
    if (!dragging) StopHintTimers();
    break;
  case VK_ESCAPE:
    // Releasing the capture cancels a margin drag without applying its value. Key is cleared so
    // that Escape does nothing further.
    if (MouseCapture() || GetCapture() == FHandle) {
      ReleaseCapture();
      Key = 0;
    }
    break;
  case VK_PRIOR:
    if (ctrl) SendLineScroll(true, false, 2);
    else SelectPrevPage();
    break;
  case VK_NEXT:
    if (ctrl) SendLineScroll(true, true, 2);
    else SelectNextPage();
    break;
  case VK_END: SelectLastPage(); break;
  case VK_HOME: SelectFirstPage(); break;
  case VK_LEFT:
    if (ctrl || cols == 1) SendLineScroll(false, false);
    else if (sel >= 0 && sel % cols > 0) SelectPrevPage();
    break;
  case VK_UP:
    if (ctrl || cols == 1) SendLineScroll(true, false);
    else if (sel >= 0 && sel / cols > 0) SetSelectedPageIndex(sel - cols);
    break;
  case VK_RIGHT:
    if (ctrl || cols == 1) SendLineScroll(false, true);
    else if (sel >= 0 && sel % cols < cols - 1) SelectNextPage();
    break;
  case VK_DOWN:
    if (ctrl || cols == 1) SendLineScroll(true, true);
    else if (sel >= 0 && sel / cols < GetRowCount() - 1) SetSelectedPageIndex(sel + cols);
    break;
  case VK_APPS:
    if (PopupMenu() || ComponentState().Contains(csDesigning)) StopHintTimers();
    break;
  case VK_ADD:
    if (sel >= 0 && !dragging) {
      StopHintTimers();
      // Ctrl steps the zoom factor, while the plain key makes the switch to 100% and does nothing
      // when already zoomed. VK_SUBTRACT mirrors this.
      if (ctrl) ZoomIn();
      else if (!FZoomed) SwitchZoom(true);
    }
    break;
  case VK_SUBTRACT:
    if (sel >= 0 && !dragging) {
      StopHintTimers();
      if (ctrl) ZoomOut();
      else if (FZoomed) SwitchZoom(false);
    }
    break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Auto-scroll mode

namespace {

// The order matters: cursorOf in DoAutoScroll is indexed by these values, so both must be changed
// together.
enum TAutoScrollDirection {
  asdNone,
  asdRight,
  asdUp,
  asdLeft,
  asdDown,
  asdUpRight,
  asdUpLeft,
  asdDownLeft,
  asdDownRight
};

// The origin mark: a small round popup at the press point.
class TdxAutoScrollOrigin : public TCustomControl {
public:
  TdxAutoScrollOrigin(bool Horz, bool Vert) : TCustomControl(nullptr), FHorz(Horz), FVert(Vert) {}
  static constexpr int Size = 28;

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // A disabled popup takes no mouse input, and WS_EX_NOACTIVATE keeps it from taking activation
    // from the form.
    Params.Style = WS_POPUP | WS_DISABLED;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
  }
  void Paint() override {
    HDC dc = Canvas()->Handle();
    TRect r = ClientRect();
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    HRGN e = CreateEllipticRgn(0, 0, Size, Size);
    FrameRgn(dc, e, frame, 1, 1);
    DeleteObject(e);
    const int c = Size / 2;
    // Draws a solid triangle as four strips that widen towards the centre. With c = 14 and
    // direction (1, 0), the tip is one pixel at x = 23 and the last strip, at x = 20, is 7 pixels
    // high.
    auto tri = [&](int DX, int DY) {
      for (int i = 0; i < 4; ++i) {
        const int tipX = c + DX * (9 - i), tipY = c + DY * (9 - i);
        TRect t = DX ? TRect(tipX, tipY - i, tipX + 1, tipY + i + 1)
                     : TRect(tipX - i, tipY, tipX + i + 1, tipY + 1);
        FillRect(dc, &t, frame);
      }
    };
    if (FHorz) {
      tri(-1, 0);
      tri(1, 0);
    }
    if (FVert) {
      tri(0, -1);
      tri(0, 1);
    }
    TRect dot(c - 1, c - 1, c + 2, c + 2);
    FillRect(dc, &dot, frame);
    DeleteObject(frame);
  }

private:
  bool FHorz, FVert;
};

} // namespace

// Runs until the capture is lost. The mouse position relative to the press point sets direction
// and speed, and a timer turns these into line scrolls. The flag blocks a second run from a
// message dispatched inside the loop.
void TCustomdxPreview::DoAutoScroll() {
  if (FAutoScrolling || !HandleAllocated()) return;
  TRestoreOnExit<bool> running(FAutoScrolling);
  FAutoScrolling = true;
  const bool horz = CanScrollHorizontally(), vert = CanScrollVertically();
  TPoint origin;
  GetCursorPos(&origin);
  constexpr int size = TdxAutoScrollOrigin::Size, r = size / 2;
  auto mark = std::make_unique<TdxAutoScrollOrigin>(horz, vert);
  mark->HandleNeeded();
  // The window owns the region after this call, so it is not deleted here.
  SetWindowRgn(mark->Handle(), CreateEllipticRgn(0, 0, size + 1, size + 1), false);
  ::SetWindowPos(mark->Handle(), HWND_TOPMOST, origin.X - r, origin.Y - r - 2, size, size,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(mark->Handle()); // drawn once; later paint requests are validated below
  const int neutral = horz && vert ? 30034 : horz ? 30035 : 30036;
  ::SetCursor(Screen->Cursors(PreviewCursor(neutral)));

  // Without a window the timer posts its messages to the thread with a null hwnd and the id
  // returned here; the loop recognises its own ticks by both.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(FHandle);
  // Runs on every way out, exceptions included. It is declared after the mark and the flag, so
  // capture and timer are gone before the mark is destroyed and FAutoScrolling is restored.
  TScopeExit leave([&] {
    if (GetCapture() == FHandle) ReleaseCapture();
    KillTimer(nullptr, timer);
  });
  TAutoScrollDirection dir = asdNone;
  int speed = 0, counter = 0;
  bool moved = false;
  TPoint last = origin;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  auto track = [&](TPoint P) {
    const int dx = P.X - origin.X, dy = P.Y - origin.Y;
    // An axis that cannot scroll gets the whole screen as its neutral range, so moving along it
    // alone does not start scrolling.
    const int halfW = horz ? r : sw, halfH = vert ? r : sh;
    if (std::abs(dx) <= halfW && std::abs(dy) <= halfH) {
      dir = asdNone;
      speed = 0;
      ::SetCursor(Screen->Cursors(PreviewCursor(neutral)));
      return;
    }
    moved = true;
    // Speed runs from 1 to 12 with the distance beyond the mark's radius of 14: 15 pixels away
    // gives 1/5 + 1 = 1, 64 gives 50/5 + 1 = 11, and 69 or more gives 12.
    speed = std::min((std::max(std::abs(dx), std::abs(dy)) - r) / 5 + 1, 12);
    const double dist = std::hypot(double(dx), double(dy));
    double a = std::atan2(-double(dy), double(dx)) * 180 / M_PI;
    if (a < 0) a += 360;
    // Half the angle the mark fills when seen from the cursor, used as tolerance around each axis.
    // At a distance of 28 it is asin(14/28) = 30 degrees, at 100 about 8. So a straight direction
    // holds while the cursor is within 14 pixels of the axis line; remainder() lets 355 count as 5
    // degrees from 0.
    const double e = std::asin(std::min(1.0, r / std::max(dist, 1.0))) * 180 / M_PI;
    auto near = [&](double Axis) { return std::abs(std::remainder(a - Axis, 360.0)) <= e; };
    if (near(0)) dir = asdRight;
    else if (near(90)) dir = asdUp;
    else if (near(180)) dir = asdLeft;
    else if (near(270)) dir = asdDown;
    else if (horz && vert)
      dir = a < 90 ? asdUpRight : a < 180 ? asdUpLeft : a < 270 ? asdDownLeft : asdDownRight;
    else if (horz) dir = (a < 90 || a > 270) ? asdRight : asdLeft;
    else dir = a < 180 ? asdUp : asdDown;
    // Near the axis of a direction that cannot scroll, nothing moves and the neutral cursor
    // returns.
    if (!horz && (dir == asdLeft || dir == asdRight)) dir = asdNone;
    if (!vert && (dir == asdUp || dir == asdDown)) dir = asdNone;
    static const int cursorOf[] = {0, 30038, 30037, 30040, 30039, 30041, 30042, 30044, 30043};
    ::SetCursor(Screen->Cursors(PreviewCursor(dir == asdNone ? neutral : cursorOf[dir])));
  };
  auto tick = [&] {
    if (dir == asdNone || speed <= 0) return;
    // Higher speed skips fewer ticks: speed 11 scrolls on every 2nd tick and speed 1 on every
    // 12th. As speed is at most 12 here, the divisor never reaches 0.
    if (++counter % (13 - speed) != 0) return;
    const bool up = dir == asdUp || dir == asdUpLeft || dir == asdUpRight;
    const bool down = dir == asdDown || dir == asdDownLeft || dir == asdDownRight;
    const bool left = dir == asdLeft || dir == asdUpLeft || dir == asdDownLeft;
    const bool right = dir == asdRight || dir == asdUpRight || dir == asdDownRight;
    if (up || down) Perform(WM_VSCROLL, WPARAM(down ? SB_LINEDOWN : SB_LINEUP), 0);
    if (left || right) Perform(WM_HSCROLL, WPARAM(right ? SB_LINEDOWN : SB_LINEUP), 0);
  };
  // Keys steer by moving the real cursor; the mouse move that follows then goes through track like
  // any other.
  auto moveCursor = [&](int DX, int DY) {
    TPoint p;
    GetCursorPos(&p);
    SetCursorPos(p.X + DX, p.Y + DY);
  };

  MSG msg;
  while (GetCapture() == FHandle) {
    const int got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The quit message was taken from the queue here, so it is posted again for the outer
      // message loop to end on.
      if (got == 0) PostQuitMessage(int(msg.wParam));
      break;
    }
    switch (msg.message) {
    case WM_TIMER:
      if (!msg.hwnd && msg.wParam == timer) {
        tick();
        continue;
      }
      break;
    case WM_MOUSEMOVE: {
      TPoint p;
      GetCursorPos(&p);
      if (p != last) {
        last = p;
        track(p);
      }
      continue;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (msg.wParam) {
      case VK_LEFT: moveCursor(-10, 0); break;
      case VK_RIGHT: moveCursor(10, 0); break;
      case VK_UP: moveCursor(0, -10); break;
      case VK_DOWN: moveCursor(0, 10); break;
      case VK_PRIOR: moveCursor(10, -10); break;
      case VK_NEXT: moveCursor(10, 10); break;
      case VK_HOME: moveCursor(-10, -10); break;
      case VK_END: moveCursor(-10, 10); break;
      case VK_MENU:
      case VK_ESCAPE:
      case VK_APPS: ReleaseCapture(); break;
      default: break;
      }
      continue;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR: continue;
    case WM_MBUTTONUP:
      // Holding the button, moving away and letting go ends the mode. A click that never left the
      // neutral zone keeps it running until another click, the wheel or a closing key.
      if (moved) ReleaseCapture();
      continue;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL: ReleaseCapture(); continue;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by Windows and must be masked off. The
      // close is posted, not dispatched, so it is handled after this loop has ended on the lost
      // capture.
      if ((msg.wParam & 0xFFF0) == SC_CLOSE) {
        ReleaseCapture();
        if (TCustomForm* f = GetParentForm(this))
          PostMessage(f->Handle(), WM_SYSCOMMAND, msg.wParam, msg.lParam);
        continue;
      }
      break;
    case WM_PAINT:
      if (msg.hwnd == mark->Handle()) {
        // Windows keeps producing WM_PAINT until the area is validated; the mark keeps its first
        // drawing.
        ValidateRect(msg.hwnd, nullptr);
        continue;
      }
      break;
    default: break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
