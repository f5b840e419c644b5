// Painting: update regions, invalidation and validation, RedrawWindow, UpdateWindow,
// BeginPaint/EndPaint with WM_NCPAINT and WM_ERASEBKGND, ScrollWindowEx, visible regions.
// The device contexts and surfaces themselves come from WinUserDC.cpp.

#include <algorithm>

#include "platform/gdi/GdiSurface.h"
#include "platform/rtl/Handles.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUserDC_internal.h"
#include "platform/user/WinUser_internal.h"

namespace detail {

// What a window covers of its parent, in screen coordinates: its window rectangle, or only the
// part its window region keeps (an empty region covers nothing, and the parent paints wherever
// a child's region leaves out).
static TRectSet ScreenCover(TWnd* C) {
  TRectSet cover(ScreenWindowRect(C));
  if (C->WindowRgn) {
    TRectSet rgn = RegionRects(C->WindowRgn);
    const TPoint o = WindowOrigin(C);
    rgn.Offset(o.X, o.Y);
    cover.Intersect(rgn);
  }
  return cover;
}

// The visible part of W in W's window coordinates (client coordinates when ClientOnly): inside
// every ancestor's client area, outside the visible siblings above W and above each ancestor,
// inside the window regions; without the visible children when ClipChildren.
TRectSet VisibleRegion(TWnd* W, bool ClientOnly, bool ClipChildren) {
  TRectSet vis;
  if (!IsVisibleChain(W)) return vis;
  TRect own = ClientOnly ? ScreenClientRect(W) : ScreenWindowRect(W);
  vis.Add(own);
  if (W->WindowRgn) vis.Intersect(ScreenCover(W));
  for (TWnd* x = W; x && !IsTopLevel(x); x = x->Parent) {
    TWnd* p = x->Parent;
    TRect pc = ScreenClientRect(p);
    vis.Intersect(pc);
    if (vis.IsEmpty()) return vis;
    // Siblings are in p's client coordinates: compare there, and only those that overlap.
    TRect bounds = vis.Bounds();
    OffsetRect(bounds, -pc.Left, -pc.Top);
    for (TWnd* sib : p->Children) {
      if (sib == x) break; // siblings before x are above it
      if (!(sib->Style & WS_VISIBLE) || sib->Utility) continue;
      const TRect& q = sib->Rect;
      if (q.Left >= bounds.Right || q.Right <= bounds.Left || q.Top >= bounds.Bottom ||
          q.Bottom <= bounds.Top || q.IsEmpty())
        continue;
      vis.Subtract(ScreenCover(sib));
    }
    if (p->WindowRgn) vis.Intersect(ScreenCover(p));
  }
  if (ClipChildren)
    for (TWnd* c : W->Children)
      if ((c->Style & WS_VISIBLE) && !c->Utility) vis.Subtract(ScreenCover(c));
  TPoint o = ClientOnly ? ClientOrigin(W) : WindowOrigin(W);
  vis.Offset(-o.X, -o.Y);
  return vis;
}

// Adds (or removes) R, in W's client coordinates, to W's update region and, as the flags say,
// to its children's.
static void RedrawTree(TWnd* W, const TRectSet& R, UINT Flags, bool Top) {
  if (!(W->Style & WS_VISIBLE)) return;
  TRect client(0, 0, W->Client.Width(), W->Client.Height());
  TRectSet area = R;
  area.Intersect(client);
  if (Flags & RDW_INVALIDATE) {
    if (W->Redraw || !Top) {
      if (!area.IsEmpty()) {
        W->Update.Add(area);
        if (Flags & RDW_ERASE) W->UpdateErase = true;
      }
      if (Flags & RDW_FRAME) W->NcUpdate = true;
      if (Flags & RDW_INTERNALPAINT) W->InternalPaint = true;
    }
  } else if (Flags & RDW_VALIDATE) {
    W->Update.Subtract(area);
    if (Flags & RDW_NOERASE) W->UpdateErase = false;
    if (Flags & RDW_NOFRAME) W->NcUpdate = false;
    if (Flags & RDW_NOINTERNALPAINT) W->InternalPaint = false;
    if (W->Update.IsEmpty()) W->UpdateErase = false;
  }
  bool kids =
      (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(W->Style & WS_CLIPCHILDREN));
  if (!kids) return;
  for (TWnd* c : W->Children) {
    if (!(c->Style & WS_VISIBLE) || c->Utility) continue;
    TRectSet cr = area;
    // From W's client coordinates to the child's client coordinates.
    cr.Offset(-(c->Rect.Left + c->Client.Left), -(c->Rect.Top + c->Client.Top));
    UINT cf = Flags;
    // The child's frame is invalid where the area touches it.
    TRect frame = c->Rect;
    if (!(Flags & RDW_FRAME) && (Flags & RDW_INVALIDATE) && area.Overlaps(frame) &&
        c->Client != TRect(0, 0, c->Rect.Width(), c->Rect.Height()))
      cf |= RDW_FRAME;
    if (!area.Overlaps(frame)) continue;
    RedrawTree(c, cr, cf, false);
  }
}

static void PaintNow(TWnd* W, bool EraseOnly, bool Children) {
  HWND h = W->Handle;
  if (!(W->Style & WS_VISIBLE)) return;
  if (EraseOnly) {
    if (W->NcUpdate) {
      W->NcUpdate = false;
      Send(W, WM_NCPAINT, 1);
    }
    if ((W = FromHandle(h)) && W->UpdateErase) {
      W->UpdateErase = false;
      HDC dc = GetDC(h);
      Send(W, WM_ERASEBKGND, WPARAM(dc.Id));
      ReleaseDC(h, dc);
    }
  } else if (!W->Update.IsEmpty() || W->NcUpdate || W->InternalPaint) {
    Send(W, WM_PAINT);
  }
  if (!Children || !(W = FromHandle(h))) return;
  std::vector<HWND> kids;
  for (TWnd* c : W->Children) kids.push_back(c->Handle);
  for (HWND k : kids)
    if (TWnd* c = FromHandle(k)) PaintNow(c, EraseOnly, true);
}

void InvalidateForMove(TWnd* W, const TRect& OldScreen) {
  if (IsTopLevel(W)) return; // each top-level window has a surface of its own
  TWnd* p = W->Parent;
  if (!p || !IsVisibleChain(p)) return;
  TRect r = OldScreen;
  TPoint o = ClientOrigin(p);
  OffsetRect(r, -o.X, -o.Y);
  TRectSet rs(r);
  RedrawTree(p, rs, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, true);
}

} // namespace detail

using namespace detail;

static bool ForAllTopLevel(const std::function<void(HWND)>& F) {
  std::vector<HWND> tops;
  for (TWnd* t : State().TopLevel)
    if (!t->Utility) tops.push_back(t->Handle);
  for (HWND h : tops)
    if (FromHandle(h)) F(h);
  return true;
}

// Whether invalidating W (with RDW_ERASE when Flags has it, its children as RedrawTree reaches
// them) changes nothing: its whole client area is invalid already, to be erased if asked, and no
// child is reached. A control's window is invalidated whole again and again while it changes (an
// editor's, several times a key typed); this spares making and merging its regions.
static bool AlreadyWhollyInvalid(const TWnd* W, UINT Flags) {
  if (!(W->Style & WS_VISIBLE) || !W->Redraw || W->Update.Rects().size() != 1) return false;
  if ((Flags & RDW_ERASE) && !W->UpdateErase) return false;
  if (W->Update.Rects()[0] != TRect(0, 0, W->Client.Width(), W->Client.Height())) return false;
  if (W->Style & WS_CLIPCHILDREN) return true;
  return std::none_of(W->Children.begin(), W->Children.end(),
                      [](const TWnd* C) { return (C->Style & WS_VISIBLE) && !C->Utility; });
}

bool RedrawWindow(HWND Wnd, const TRect* Update, HRGN UpdateRgn, UINT Flags) {
  EnsureGuiThread("RedrawWindow");
  if (!Wnd) return ForAllTopLevel([&](HWND h) { RedrawWindow(h, Update, UpdateRgn, Flags); });
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  if (!UpdateRgn && (Flags & ~UINT(RDW_ERASE)) == RDW_INVALIDATE && AlreadyWhollyInvalid(w, Flags))
    return true;
  TRectSet area;
  if (UpdateRgn) area = RegionRects(UpdateRgn);
  else if (Update) area.Add(*Update);
  else area.Add(TRect(0, 0, w->Client.Width(), w->Client.Height()));
  if (Flags & (RDW_INVALIDATE | RDW_VALIDATE)) RedrawTree(w, area, Flags, true);
  if (Flags & RDW_UPDATENOW)
    PaintNow(w, false, (Flags & RDW_ALLCHILDREN) || !(Flags & RDW_NOCHILDREN));
  else if (Flags & RDW_ERASENOW)
    PaintNow(w, true, (Flags & RDW_ALLCHILDREN) || !(Flags & RDW_NOCHILDREN));
  return true;
}

bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase) {
  return RedrawWindow(Wnd, R, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

bool InvalidateRgn(HWND Wnd, HRGN Rgn, bool Erase) {
  if (!Rgn) return InvalidateRect(Wnd, nullptr, Erase);
  return RedrawWindow(Wnd, nullptr, Rgn, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

bool ValidateRect(HWND Wnd, const TRect* R) {
  return RedrawWindow(Wnd, R, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

bool ValidateRgn(HWND Wnd, HRGN Rgn) {
  if (!Rgn) return ValidateRect(Wnd, nullptr);
  return RedrawWindow(Wnd, nullptr, Rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

bool GetUpdateRect(HWND Wnd, TRect* R, bool Erase) {
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  if (R) *R = w->Update.Bounds();
  if (Erase && w->UpdateErase && !w->Update.IsEmpty()) {
    w->UpdateErase = false;
    HDC dc = GetDC(Wnd);
    Send(w, WM_ERASEBKGND, WPARAM(dc.Id));
    ReleaseDC(Wnd, dc);
  }
  return FromHandle(Wnd) && !FromHandle(Wnd)->Update.IsEmpty();
}

int GetUpdateRgn(HWND Wnd, HRGN Rgn, bool Erase) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !Rgn) return ERROR;
  SetRegionRects(Rgn, w->Update);
  GetUpdateRect(Wnd, nullptr, Erase);
  if (w->Update.IsEmpty()) return NULLREGION;
  return w->Update.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool UpdateWindow(HWND Wnd) {
  EnsureGuiThread("UpdateWindow");
  TWnd* w = FromHandle(Wnd);
  if (!w) return false;
  PaintNow(w, false, false);
  DrawPendingCaret();
  return true;
}

HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Paint) {
  EnsureGuiThread("BeginPaint");
  TWnd* w = FromHandle(Wnd);
  if (!w || !Paint) return nullptr;
  *Paint = PAINTSTRUCT();
  HideCaret(Wnd);
  if (w->NcUpdate) {
    w->NcUpdate = false;
    Send(w, WM_NCPAINT, 1);
    if (!(w = FromHandle(Wnd))) return nullptr;
  }
  TRectSet update = w->Update;
  bool erase = w->UpdateErase;
  w->Update.Clear();
  w->UpdateErase = false;
  w->InternalPaint = false;
  TRectSet clip = VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0);
  clip.Intersect(update);
  Paint->rcPaint = update.Bounds();
  HDC dc = CreateWindowDCFor(w, true, clip);
  // A paint draws many short texts: they are drawn in few runs, before anything meets them.
  SetDCHoldsTexts(dc, true);
  Paint->hdc = dc;
  if (erase) Paint->fErase = Send(w, WM_ERASEBKGND, WPARAM(dc.Id)) == 0;
  return dc;
}

bool EndPaint(HWND Wnd, const PAINTSTRUCT* Paint) {
  if (Paint && Paint->hdc) ReleaseDC(Wnd, Paint->hdc);
  ShowCaret(Wnd);
  return true;
}

HDC GetDC(HWND Wnd) {
  EnsureGuiThread("GetDC");
  if (!Wnd) return CreateScreenDC();
  TWnd* w = FromHandle(Wnd);
  if (!w) return nullptr;
  return CreateWindowDCFor(w, true, VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0));
}

HDC GetWindowDC(HWND Wnd) {
  EnsureGuiThread("GetWindowDC");
  TWnd* w = FromHandle(Wnd);
  if (!w) return nullptr;
  return CreateWindowDCFor(w, false, VisibleRegion(w, false, (w->Style & WS_CLIPCHILDREN) != 0));
}

int ReleaseDC(HWND Wnd, HDC DC) {
  if (!DC) return 0;
  ReleaseWindowDC(FromHandle(Wnd), DC);
  return 1;
}

int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, HRGN UpdateRgn,
                   TRect* Update, UINT Flags) {
  EnsureGuiThread("ScrollWindowEx");
  TWnd* w = FromHandle(Wnd);
  if (!w) return ERROR;
  TRect client(0, 0, w->Client.Width(), w->Client.Height());
  // The pixels of the scroll rectangle move; only those of the clip rectangle (the scroll
  // rectangle when none is given) change, so pixels may move out of the scroll rectangle into
  // the rest of the clip rectangle. What the clip rectangle keeps of the scroll rectangle and
  // nothing moved into is uncovered.
  TRect source = Scroll ? *Scroll : client;
  IntersectRect(source, source, client);
  TRect area = Clip ? *Clip : source;
  IntersectRect(area, area, client);
  TRect kept;
  IntersectRect(kept, source, area);
  TRectSet uncovered(kept);
  if (IsVisibleChain(w)) {
    // Only pixels that are on screen move; what they leave and what was invalid before is
    // repainted. Invalid pixels within the kept rectangle move too: the pending update region
    // moves with them (below), so they are repainted where they land, and the region moved
    // stays one rectangle (a row invalidated before the scroll does not split it). Those
    // outside it would land with no update region over them, and stay.
    TRectSet visible = VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0);
    TRectSet stale = w->Update;
    stale.Subtract(kept);
    TRectSet moved = visible;
    moved.Intersect(source);
    moved.Subtract(stale);
    TRectSet dest = moved;
    dest.Offset(DX, DY);
    dest.Intersect(area);
    dest.Intersect(visible);
    ScrollWindowPixels(w, dest, DX, DY);
    uncovered.Subtract(dest);
    // The pending update region moves with the contents it describes.
    TRectSet inside = w->Update;
    inside.Intersect(kept);
    w->Update.Subtract(kept);
    inside.Offset(DX, DY);
    inside.Intersect(area);
    w->Update.Add(inside);
  }
  if (Flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    for (TWnd* c : w->Children)
      if (!Scroll || Scroll->IsEmpty() || PtInRect(TRect(*Scroll), c->Rect.TopLeft()) || [&] {
            TRect x;
            return IntersectRect(x, *Scroll, c->Rect);
          }())
        kids.push_back(c->Handle);
    for (HWND k : kids)
      if (TWnd* c = FromHandle(k))
        SetWindowPos(k, nullptr, c->Rect.Left + DX, c->Rect.Top + DY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  if (!(w = FromHandle(Wnd))) return ERROR;
  if (Flags & SW_INVALIDATE)
    RedrawTree(w, uncovered,
               RDW_INVALIDATE | (Flags & SW_ERASE ? RDW_ERASE : 0) |
                   (Flags & SW_SCROLLCHILDREN ? RDW_ALLCHILDREN : 0),
               true);
  if (Update) *Update = uncovered.Bounds();
  if (UpdateRgn) SetRegionRects(UpdateRgn, uncovered);
  if (uncovered.IsEmpty()) return NULLREGION;
  return uncovered.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool ScrollWindow(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip) {
  return ScrollWindowEx(Wnd, DX, DY, Scroll, Clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (Scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags) {
  EnsureGuiThread("SetLayeredWindowAttributes");
  TWnd* w = FromHandle(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  w->LayeredKey = Key;
  w->LayeredAlpha = Alpha;
  w->LayeredFlags = Flags & (LWA_COLORKEY | LWA_ALPHA);
  if (IsTopLevel(w) && !w->Utility) UserBackend().WindowChanged(Wnd);
  return true;
}

BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED)) return false;
  if (Key) *Key = w->LayeredKey;
  if (Alpha) *Alpha = w->LayeredAlpha;
  if (Flags) *Flags = w->LayeredFlags;
  return true;
}

double WindowOpacity(HWND Wnd) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED) || !(w->LayeredFlags & LWA_ALPHA)) return 1.0;
  return w->LayeredAlpha / 255.0;
}

int SetWindowRgn(HWND Wnd, HRGN Rgn, bool Redraw) {
  EnsureGuiThread("SetWindowRgn");
  TWnd* w = FromHandle(Wnd);
  if (!w) return 0;
  TRect old = IsVisibleChain(w) ? ScreenWindowRect(w) : TRect();
  if (w->WindowRgn && w->WindowRgn != Rgn) DestroyRegion(w->WindowRgn);
  w->WindowRgn = Rgn;
  // A top-level window's shape on the desktop follows its region.
  if (IsTopLevel(w) && !w->Utility) UserBackend().WindowChanged(Wnd);
  if (Redraw && !old.IsEmpty()) {
    InvalidateForMove(w, old);
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return 1;
}

int GetWindowRgn(HWND Wnd, HRGN Rgn) {
  TWnd* w = FromHandle(Wnd);
  if (!w || !w->WindowRgn || !Rgn) return ERROR;
  TRectSet r = RegionRects(w->WindowRgn);
  SetRegionRects(Rgn, r);
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
