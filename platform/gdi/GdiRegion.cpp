// Regions (cairo regions behind HRGN handles) and the clip region of a DC.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdi_internal.h"

using namespace detail;

namespace {
// The new object takes over R, which is not copied: the caller must not destroy it afterwards.
HRGN NewRegion(cairo_region_t* R) {
  auto* o = new TRegionObj;
  o->Rgn = R;
  return HRGN(AddObject(o));
}

int RegionKind(cairo_region_t* R) {
  int n = cairo_region_num_rectangles(R);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order, because cairo wants an origin and a size. RectRegion(10, 0, 4,
// 5) swaps left and right and gives x 4, width 6, height 5; right and bottom are exclusive.
cairo_region_t* RectRegion(int L, int T, int R, int B) {
  if (L > R) std::swap(L, R);
  if (T > B) std::swap(T, B);
  cairo_rectangle_int_t rc = {L, T, R - L, B - T};
  return cairo_region_create_rectangle(&rc);
}
} // namespace

HRGN CreateRectRgn(int L, int T, int R, int B) { return NewRegion(RectRegion(L, T, R, B)); }
HRGN CreateRectRgnIndirect(const TRect* R) {
  return R ? CreateRectRgn(R->Left, R->Top, R->Right, R->Bottom) : nullptr;
}

HRGN CreateEllipticRgn(int L, int T, int R, int B) {
  if (L > R) std::swap(L, R);
  if (T > B) std::swap(T, B);
  std::vector<TSpan> spans;
  EllipseSpans(L, T, R, B, spans);
  return NewRegion(RegionFromSpans(spans));
}
HRGN CreateEllipticRgnIndirect(const TRect* R) {
  return R ? CreateEllipticRgn(R->Left, R->Top, R->Right, R->Bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int L, int T, int R, int B, int W, int H) {
  if (L > R) std::swap(L, R);
  if (T > B) std::swap(T, B);
  std::vector<TSpan> spans;
  RoundRectSpans(L, T, R, B, W, H, spans);
  return NewRegion(RegionFromSpans(spans));
}

// Points holds the polygons back to back and Counts says how many points each takes: counts 3 and
// 4 read points 0 to 2, then 3 to 6. All outlines go to PolygonSpans together, so FillMode decides
// how overlapping ones combine.
HRGN CreatePolyPolygonRgn(const TPoint* Points, const int* Counts, int Polys, int FillMode) {
  if (!Points || !Counts || Polys < 1) return nullptr;
  std::vector<std::vector<TPoint>> polys;
  for (int i = 0; i < Polys; ++i) {
    // A negative count would make the range run backwards and move Points back, so the whole call
    // is refused.
    if (Counts[i] < 0) return nullptr;
    polys.emplace_back(Points, Points + Counts[i]);
    Points += Counts[i];
  }
  std::vector<TSpan> spans;
  PolygonSpans(polys, FillMode, spans);
  return NewRegion(RegionFromSpans(spans));
}
HRGN CreatePolygonRgn(const TPoint* Points, int Count, int FillMode) {
  return CreatePolyPolygonRgn(Points, &Count, 1, FillMode);
}

// The result is built in a copy of A and put into Dst only once it is complete. Dst may therefore
// be the same handle as A or B, and a failed call leaves it as it was.
int CombineRgn(HRGN Dst, HRGN A, HRGN B, int Mode) {
  TRegionObj* d = RegionOf(Dst);
  TRegionObj* a = RegionOf(A);
  // RGN_COPY never looks at B, so B may be null in that mode alone.
  TRegionObj* b = Mode == RGN_COPY ? nullptr : RegionOf(B);
  if (!d || !a || (Mode != RGN_COPY && !b)) return ERROR;
  cairo_region_t* r = cairo_region_copy(a->Rgn);
  cairo_status_t st = CAIRO_STATUS_SUCCESS;
  switch (Mode) {
  case RGN_AND: st = cairo_region_intersect(r, b->Rgn); break;
  case RGN_OR: st = cairo_region_union(r, b->Rgn); break;
  case RGN_XOR: st = cairo_region_xor(r, b->Rgn); break;
  case RGN_DIFF: st = cairo_region_subtract(r, b->Rgn); break;
  case RGN_COPY: break;
  default: cairo_region_destroy(r); return ERROR;
  }
  if (st != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(r);
    return ERROR;
  }
  cairo_region_destroy(d->Rgn);
  d->Rgn = r;
  return RegionKind(r);
}

int OffsetRgn(HRGN Rgn, int DX, int DY) {
  TRegionObj* r = RegionOf(Rgn);
  if (!r) return ERROR;
  cairo_region_translate(r->Rgn, DX, DY);
  return RegionKind(r->Rgn);
}

// An empty region is a valid answer: R gets a default TRect and the result is NULLREGION, while
// ERROR means a bad handle or a null R.
int GetRgnBox(HRGN Rgn, TRect* R) {
  TRegionObj* r = RegionOf(Rgn);
  if (!r || !R) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->Rgn, &e);
  *R = cairo_region_is_empty(r->Rgn) ? TRect() : TRect(e.x, e.y, e.x + e.width, e.y + e.height);
  return RegionKind(r->Rgn);
}

BOOL EqualRgn(HRGN A, HRGN B) {
  TRegionObj* a = RegionOf(A);
  TRegionObj* b = RegionOf(B);
  return a && b && cairo_region_equal(a->Rgn, b->Rgn);
}

BOOL PtInRegion(HRGN Rgn, int X, int Y) {
  TRegionObj* r = RegionOf(Rgn);
  return r && cairo_region_contains_point(r->Rgn, X, Y);
}

// True for any overlap, partial or full. The corners are put in order first, and a rectangle
// without area is in no region.
BOOL RectInRegion(HRGN Rgn, const TRect* R) {
  TRegionObj* r = RegionOf(Rgn);
  if (!r || !R) return 0;
  TRect n(std::min(R->Left, R->Right), std::min(R->Top, R->Bottom), std::max(R->Left, R->Right),
          std::max(R->Top, R->Bottom));
  cairo_rectangle_int_t rc = {n.Left, n.Top, n.Width(), n.Height()};
  return !n.IsEmpty() && cairo_region_contains_rectangle(r->Rgn, &rc) != CAIRO_REGION_OVERLAP_OUT;
}

// The handle stays valid and only the region behind it is replaced, so whoever holds Rgn sees the
// new rectangle.
BOOL SetRectRgn(HRGN Rgn, int L, int T, int R, int B) {
  TRegionObj* r = RegionOf(Rgn);
  if (!r) return 0;
  cairo_region_destroy(r->Rgn);
  r->Rgn = RectRegion(L, T, R, B);
  return 1;
}

DWORD GetRegionData(HRGN Rgn, DWORD Size, RGNDATA* Data) {
  TRegionObj* r = RegionOf(Rgn);
  if (!r) return 0;
  int n = cairo_region_num_rectangles(r->Rgn);
  DWORD need = DWORD(sizeof(RGNDATAHEADER) + sizeof(TRect) * n);
  // With a null Data or too small a Size nothing is written and the needed byte count comes back,
  // so a caller can ask once for the size and again for the data. Two rectangles need the header
  // plus twice sizeof(TRect).
  if (!Data || Size < need) return need;
  Data->rdh.dwSize = sizeof(RGNDATAHEADER);
  Data->rdh.iType = 1; // RDH_RECTANGLES
  Data->rdh.nCount = DWORD(n);
  Data->rdh.nRgnSize = DWORD(sizeof(TRect) * n);
  GetRgnBox(Rgn, &Data->rdh.rcBound);
  auto* rects = reinterpret_cast<TRect*>(reinterpret_cast<Byte*>(Data) + sizeof(RGNDATAHEADER));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rc;
    cairo_region_get_rectangle(r->Rgn, i, &rc);
    TRect t(rc.x, rc.y, rc.x + rc.width, rc.y + rc.height);
    std::memcpy(&rects[i], &t, sizeof(TRect));
  }
  return need;
}

// Reads the layout GetRegionData writes: a header, then nCount rectangles. Without any rectangle
// left to add, the result is a handle to an empty region, not null.
HRGN ExtCreateRegion(const void*, DWORD Size, const RGNDATA* Data) {
  if (!Data || Size < sizeof(RGNDATAHEADER)) return nullptr;
  DWORD n = Data->rdh.nCount;
  // Dividing the space left keeps a huge nCount from overflowing a product, and the Size test
  // above keeps the subtraction from wrapping below zero.
  if (n > (Size - sizeof(RGNDATAHEADER)) / sizeof(TRect)) return nullptr;
  std::vector<cairo_rectangle_int_t> rects;
  auto* src = reinterpret_cast<const Byte*>(Data) + sizeof(RGNDATAHEADER);
  for (DWORD i = 0; i < n; ++i) {
    TRect t;
    std::memcpy(&t, src + i * sizeof(TRect), sizeof(TRect));
    if (!t.IsEmpty()) rects.push_back({t.Left, t.Top, t.Width(), t.Height()});
  }
  return NewRegion(cairo_region_create_rectangles(rects.data(), int(rects.size())));
}

// ---------------------------------------------------------------------------------------------
// Clipping. The clip region is kept in device coordinates; rectangles given in logical
// coordinates are converted first.
namespace {
int KindOfCount(int ACount) {
  return ACount == 0 ? NULLREGION : ACount == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The kind of the clip in effect. A clip region inside the window's visible region and the
// surface is the clip in effect as it stands, rectangle for rectangle (regions are kept in one
// canonical form): its kind is read from it, and the rectangles the drawing goes through are
// made once, when drawing next needs them, however many clip calls come before.
int ClipKind(TDC& dc) {
  // Counting S.Clip directly is only right while the clip is stale and lies wholly inside the
  // visible area; otherwise the rectangles must be brought up to date and counted.
  if (dc.ClipStale && ClipRegionIsInEffect(dc))
    return KindOfCount(cairo_region_num_rectangles(dc.S.Clip));
  UpdateClip(dc);
  return KindOfCount(int(dc.ClipRects.size()));
}

// LRectToSurface answers in surface coordinates, while S.Clip is relative to the DC's Origin. With
// Origin.X at 10, a surface left of 15 becomes 5.
TRect LRectToDevice(TDC& dc, const TRect& R) {
  TRect r = LRectToSurface(dc, R);
  OffsetRect(&r, -dc.Origin.X, -dc.Origin.Y);
  return r;
}

// The clip region, made explicit when the DC has none: its whole device area.
cairo_region_t* EnsureClip(TDC& dc) {
  if (!dc.S.Clip) {
    // Stands in for an unbounded area when there is neither an image surface nor a printer: both
    // axes run from -0x3FFFFFF to 0x3FFFFFF, so the width still fits an int.
    int w = 0x7FFFFFF, h = 0x7FFFFFF;
    dc.S.Clip = RectRegion(-0x3FFFFFF, -0x3FFFFFF, w / 2, h / 2);
    if (dc.Surface && cairo_surface_get_type(dc.Surface) == CAIRO_SURFACE_TYPE_IMAGE) {
      int sw = cairo_image_surface_get_width(dc.Surface),
          sh = cairo_image_surface_get_height(dc.Surface);
      cairo_region_destroy(dc.S.Clip);
      // The surface's own corner lies at minus Origin in device coordinates: a surface of 100 by
      // 50 with Origin (10, 20) gives -10, -20, 90, 30.
      dc.S.Clip = RectRegion(-dc.Origin.X, -dc.Origin.Y, sw - dc.Origin.X, sh - dc.Origin.Y);
    } else if (dc.Printer) {
      cairo_region_destroy(dc.S.Clip);
      dc.S.Clip = RectRegion(0, 0, dc.Printable.cx, dc.Printable.cy);
    }
  }
  return dc.S.Clip;
}
} // namespace

// Rgn is taken in device coordinates without conversion and is copied, so the caller keeps its
// handle. A null Rgn with RGN_COPY removes the clip region; with another mode it is an error.
int ExtSelectClipRgn(HDC DC, HRGN Rgn, int Mode) {
  TDC* dc = LookupDC(DC);
  if (!dc) return ERROR;
  TRegionObj* r = RegionOf(Rgn);
  if (!r) {
    if (Mode != RGN_COPY) return ERROR;
    if (dc->S.Clip) cairo_region_destroy(dc->S.Clip);
    dc->S.Clip = nullptr;
  } else if (Mode == RGN_COPY) {
    if (dc->S.Clip) cairo_region_destroy(dc->S.Clip);
    dc->S.Clip = cairo_region_copy(r->Rgn);
  } else {
    // These modes need something to combine with, so a DC without a clip region first gets its
    // whole area as one.
    cairo_region_t* c = EnsureClip(*dc);
    switch (Mode) {
    case RGN_AND: cairo_region_intersect(c, r->Rgn); break;
    case RGN_OR: cairo_region_union(c, r->Rgn); break;
    case RGN_XOR: cairo_region_xor(c, r->Rgn); break;
    case RGN_DIFF: cairo_region_subtract(c, r->Rgn); break;
    default: return ERROR;
    }
  }
  // Must come between the change and ClipKind, which could otherwise answer from rectangles made
  // for the former clip.
  InvalidateClip(*dc);
  return ClipKind(*dc);
}

int SelectClipRgn(HDC DC, HRGN Rgn) { return ExtSelectClipRgn(DC, Rgn, RGN_COPY); }

// Gives 1 with Rgn replaced by a copy, 0 with Rgn untouched when no clip region was set, and -1
// for a bad handle.
int GetClipRgn(HDC DC, HRGN Rgn) {
  TDC* dc = LookupDC(DC);
  TRegionObj* r = RegionOf(Rgn);
  if (!dc || !r) return -1;
  if (!dc->S.Clip) return 0;
  cairo_region_destroy(r->Rgn);
  r->Rgn = cairo_region_copy(dc->S.Clip);
  return 1;
}

int GetRandomRgn(HDC DC, HRGN Rgn, int Which) {
  TDC* dc = LookupDC(DC);
  TRegionObj* r = RegionOf(Rgn);
  if (!dc || !r) return -1;
  // Value 1 asks for the clip region as set. Other values get the clip in effect, built from
  // ClipRects, which are in surface coordinates and not shifted by Origin.
  if (Which == 1) return GetClipRgn(DC, Rgn);
  UpdateClip(*dc);
  std::vector<cairo_rectangle_int_t> rects;
  for (const TRect& c : dc->ClipRects) rects.push_back({c.Left, c.Top, c.Width(), c.Height()});
  cairo_region_destroy(r->Rgn);
  r->Rgn = cairo_region_create_rectangles(rects.data(), int(rects.size()));
  return 1;
}

int GetClipBox(HDC DC, TRect* R) {
  TDC* dc = LookupDC(DC);
  if (!dc || !R) return ERROR;
  UpdateClip(*dc); // the bounds below are the rectangles'
  int kind = ClipKind(*dc);
  if (kind == NULLREGION) {
    *R = TRect();
    return NULLREGION;
  }
  // ClipBounds is in surface coordinates, so Origin comes off before DPtoLP. The corners are
  // sorted afterwards because a mapping with a flipped axis swaps them.
  TPoint pts[2] = {
      TPoint(dc->ClipBounds.Left - dc->Origin.X, dc->ClipBounds.Top - dc->Origin.Y),
      TPoint(dc->ClipBounds.Right - dc->Origin.X, dc->ClipBounds.Bottom - dc->Origin.Y)};
  DPtoLP(DC, pts, 2);
  *R = TRect(std::min(pts[0].X, pts[1].X), std::min(pts[0].Y, pts[1].Y),
             std::max(pts[0].X, pts[1].X), std::max(pts[0].Y, pts[1].Y));
  return kind;
}

int IntersectClipRect(HDC DC, int L, int T, int R, int B) {
  TDC* dc = LookupDC(DC);
  if (!dc) return ERROR;
  Record(*dc, "IntersectClipRect", {L, T, R, B}, CLR_INVALID);
  TRect r = LRectToDevice(*dc, TRect(L, T, R, B));
  if (!dc->S.Clip) {
    // RectRegion would swap reversed corners and make a real area of them. Raising the far edge to
    // the near one prevents that: left 10 and right 4 become 10 and 10, an empty clip, matching
    // the zero width used in the other branch.
    dc->S.Clip = RectRegion(r.Left, r.Top, std::max(r.Left, r.Right), std::max(r.Top, r.Bottom));
  } else {
    cairo_rectangle_int_t rc = {r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())};
    cairo_region_intersect_rectangle(dc->S.Clip, &rc);
  }
  InvalidateClip(*dc);
  return ClipKind(*dc);
}

int ExcludeClipRect(HDC DC, int L, int T, int R, int B) {
  TDC* dc = LookupDC(DC);
  if (!dc) return ERROR;
  Record(*dc, "ExcludeClipRect", {L, T, R, B}, CLR_INVALID);
  TRect r = LRectToDevice(*dc, TRect(L, T, R, B));
  // An empty rectangle removes nothing, and skipping it also avoids creating an explicit clip
  // region.
  if (!r.IsEmpty()) {
    cairo_rectangle_int_t rc = {r.Left, r.Top, r.Width(), r.Height()};
    cairo_region_subtract_rectangle(EnsureClip(*dc), &rc);
  }
  InvalidateClip(*dc);
  return ClipKind(*dc);
}

int OffsetClipRgn(HDC DC, int DX, int DY) {
  TDC* dc = LookupDC(DC);
  if (!dc) return ERROR;
  if (dc->S.Clip) {
    // The offset is converted as the size of a rectangle starting at the logical origin, so it
    // scales with the mapping while the mapping's own origin cancels out.
    TRect r = LRectToDevice(*dc, TRect(0, 0, DX, DY));
    cairo_region_translate(dc->S.Clip, r.Width() * (DX < 0 ? -1 : 1),
                           r.Height() * (DY < 0 ? -1 : 1));
  }
  InvalidateClip(*dc);
  return ClipKind(*dc);
}

namespace detail {
// Compares in surface coordinates, where ClipRects already are, and stops at the first rectangle
// that overlaps. With an empty clip the loop has nothing to test and the answer is false.
bool LRectVisible(TDC& DC, const TRect& R) {
  const TRect r = LRectToSurface(DC, R);
  UpdateClip(DC);
  for (const TRect& c : DC.ClipRects) {
    TRect i;
    if (IntersectRect(&i, &r, &c)) return true;
  }
  return false;
}
} // namespace detail

BOOL RectVisible(HDC DC, const TRect* R) {
  TDC* dc = LookupDC(DC);
  if (!dc || !R) return 0;
  return LRectVisible(*dc, *R);
}

BOOL PtVisible(HDC DC, int X, int Y) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  // The point is converted to surface coordinates to match ClipRects. PtInRect leaves out the
  // right and bottom edges: in a clip from 0 to 10, x 9 is visible and x 10 is not.
  TPoint p = LPtoSurface(*dc, TPoint(X, Y));
  UpdateClip(*dc);
  for (const TRect& c : dc->ClipRects)
    if (PtInRect(&c, p)) return 1;
  return 0;
}
