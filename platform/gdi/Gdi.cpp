// Handle tables, device contexts and their state, GDI objects, coordinates, system colours.

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/Gdi_internal.h"
#include "platform/rtl/Exceptions.h"

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Rectangle helpers
BOOL SetRect(TRect* R, int L, int T, int RR, int B) {
  if (!R) return 0;
  *R = TRect(L, T, RR, B);
  return 1;
}
BOOL SetRectEmpty(TRect* R) { return SetRect(R, 0, 0, 0, 0); }
// A null pointer counts as empty, so a caller can ask without a check of its own.
BOOL IsRectEmpty(const TRect* R) { return !R || R->IsEmpty(); }
BOOL EqualRect(const TRect* A, const TRect* B) { return A && B && *A == *B; }
// The right and bottom edges lie outside: in (0,0,10,10) the point (9,9) is inside and (10,10) is
// not.
BOOL PtInRect(const TRect* R, TPoint P) {
  return R && P.X >= R->Left && P.X < R->Right && P.Y >= R->Top && P.Y < R->Bottom;
}
BOOL OffsetRect(TRect* R, int DX, int DY) {
  if (!R) return 0;
  R->Left += DX;
  R->Right += DX;
  R->Top += DY;
  R->Bottom += DY;
  return 1;
}
// Each side moves, so the width changes by twice DX. Negative values shrink, and nothing stops the
// sides from crossing: a width of 4 with DX = -3 becomes -2, which callers must expect.
BOOL InflateRect(TRect* R, int DX, int DY) {
  if (!R) return 0;
  R->Left -= DX;
  R->Right += DX;
  R->Top -= DY;
  R->Bottom += DY;
  return 1;
}
// The result is built in a local before Dst is written, so Dst may be the same rectangle as A or
// B. All three pointers must be valid. Without overlap Dst becomes the zero rectangle, not the
// crossed one the maxima and minima give.
BOOL IntersectRect(TRect* Dst, const TRect* A, const TRect* B) {
  TRect r(std::max(A->Left, B->Left), std::max(A->Top, B->Top), std::min(A->Right, B->Right),
          std::min(A->Bottom, B->Bottom));
  if (r.IsEmpty()) {
    *Dst = TRect();
    return 0;
  }
  *Dst = r;
  return 1;
}
// An empty rectangle adds nothing to the bounding box: (0,0,0,0) with (5,5,9,9) gives (5,5,9,9),
// where plain minima would have stretched it to the origin.
BOOL UnionRect(TRect* Dst, const TRect* A, const TRect* B) {
  if (A->IsEmpty()) *Dst = B->IsEmpty() ? TRect() : *B;
  else if (B->IsEmpty()) *Dst = *A;
  else
    *Dst = TRect(std::min(A->Left, B->Left), std::min(A->Top, B->Top), std::max(A->Right, B->Right),
                 std::max(A->Bottom, B->Bottom));
  return !Dst->IsEmpty();
}
// The answer must be one rectangle, so A shrinks only where B covers its full height or full width
// from an edge. From (0,0,10,10), B = (0,0,4,10) leaves (4,0,10,10); B = (2,2,4,4) would leave a
// hole and B = (0,0,4,4) an L, so both leave A whole.
BOOL SubtractRect(TRect* Dst, const TRect* A, const TRect* B) {
  TRect r = *A, i;
  if (IntersectRect(&i, A, B)) {
    if (i.Top == r.Top && i.Bottom == r.Bottom) {
      if (i.Left == r.Left) r.Left = std::min(i.Right, r.Right);
      else if (i.Right == r.Right) r.Right = i.Left;
    } else if (i.Left == r.Left && i.Right == r.Right) {
      if (i.Top == r.Top) r.Top = std::min(i.Bottom, r.Bottom);
      else if (i.Bottom == r.Bottom) r.Bottom = i.Top;
    }
  }
  // When B covers A, the first branch moves Left onto Right; the result is then normalised to
  // zeros as IntersectRect does.
  if (r.IsEmpty()) r = TRect();
  *Dst = r;
  return !r.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// Handle tables: index in the low 20 bits (1-based), generation in the high 12.
namespace {
// A handle's index part starts at 1, so a valid handle is never 0 and 0 can mean "no object". The
// first object added gets generation 1 and index 1, which is 0x100001.
constexpr uint32_t IndexBits = 20, IndexMask = (1u << IndexBits) - 1;

// Maps 32-bit handles to pointers. Slots are reused, and the generation in the handle tells the
// present occupant from an earlier one. The table doesn't own what it points to: Remove only
// forgets the pointer, and the caller deletes the object.
template <class T> struct THandleTable {
  struct Slot {
    uint32_t Gen = 1;
    T* Obj = nullptr;
  };
  std::vector<Slot> Slots;
  // Zero-based positions of empty slots, the one freed last being taken first.
  std::vector<uint32_t> Free;

  // Reuses a free slot before growing the table. If the object with handle 0x100001 is removed,
  // the next one added gets the same slot with generation 2: 0x200001.
  uint32_t Add(T* Obj) {
    uint32_t idx;
    if (!Free.empty()) {
      idx = Free.back();
      Free.pop_back();
    } else {
      // The index plus one has to fit in 20 bits, which allows 1048575 slots; one more would spill
      // into the generation.
      if (Slots.size() >= IndexMask) throw EOutOfMemory("GDI handle table full");
      Slots.emplace_back();
      idx = uint32_t(Slots.size() - 1);
    }
    Slots[idx].Obj = Obj;
    return (Slots[idx].Gen << IndexBits) | (idx + 1);
  }
  // Null for index 0, an index past the table, an empty slot, or a generation that has moved on
  // since the handle was given out.
  T* Get(uint32_t H) const {
    uint32_t idx = (H & IndexMask);
    if (idx == 0 || idx > Slots.size()) return nullptr;
    const Slot& s = Slots[idx - 1];
    return s.Obj && s.Gen == (H >> IndexBits) ? s.Obj : nullptr;
  }
  // H must be a live handle: unlike Get, this doesn't check the index or the generation.
  void Remove(uint32_t H) {
    uint32_t idx = (H & IndexMask) - 1;
    Slots[idx].Obj = nullptr;
    // The new generation makes the old handle fail in Get at once. It is kept to 12 bits, as in
    // the handle, and goes from 4095 to 1, skipping 0.
    Slots[idx].Gen = (Slots[idx].Gen + 1) & 0xFFF;
    if (Slots[idx].Gen == 0) Slots[idx].Gen = 1;
    Free.push_back(idx);
  }
};

// The tables live for the whole process (never destroyed, so that objects still alive at exit
// stay reachable and nothing runs after the static destructors).
THandleTable<TGdiObject>& Objects() {
  static auto* t = new THandleTable<TGdiObject>;
  return *t;
}
THandleTable<TDC>& DCs() {
  static auto* t = new THandleTable<TDC>;
  return *t;
}

// The handle is withdrawn before the memory goes, so no lookup can reach a freed object. Callers
// must have made sure that nothing has the object selected.
void DestroyObject(TGdiObject* o) {
  Objects().Remove(o->Handle);
  delete o;
}

// SelectCount is the number of uses by DC states, current and saved, and for a bitmap by memory
// DCs. Each Retain needs one Release; a handle that names nothing is ignored by both.
void Retain(HGDIOBJ H) {
  if (TGdiObject* o = LookupObject(H)) ++o->SelectCount;
}
void Release(HGDIOBJ H) {
  TGdiObject* o = LookupObject(H);
  if (!o) return;
  assert(o->SelectCount > 0);
  // The last user frees an object that DeleteObject could only mark while it was selected.
  if (--o->SelectCount == 0 && o->DeletePending) DestroyObject(o);
}
void RetainState(const TDCState& S) {
  Retain(S.Pen);
  Retain(S.Brush);
  Retain(S.Font);
}
// The state owns its clip region but only counts its pen, brush and font. The three handles stay
// in S afterwards, so S must be overwritten or discarded, not released again.
void ReleaseState(TDCState& S) {
  Release(S.Pen);
  Release(S.Brush);
  Release(S.Font);
  if (S.Clip) cairo_region_destroy(S.Clip);
  S.Clip = nullptr;
}
// Plain assignment would leave two states owning one clip region, which ReleaseState would then
// destroy twice. The copy gets its own region and its own counts on the selected objects.
TDCState CopyState(const TDCState& S) {
  TDCState c = S;
  if (S.Clip) c.Clip = cairo_region_copy(S.Clip);
  RetainState(c);
  return c;
}

TDC* DCOrNull(HDC H) { return H ? DCs().Get(H.Id) : nullptr; }
} // namespace

namespace detail {
// Also finds objects that are marked for deletion but still selected, since drawing with them goes
// on. Callers that must refuse those, such as SelectObject, test DeletePending themselves.
TGdiObject* LookupObject(HGDIOBJ H) { return H ? Objects().Get(H.Id) : nullptr; }
// From here on the object is reached through its handle and freed by DestroyObject, which needs
// the handle stored in the object to clear the slot.
HGDIOBJ AddObject(TGdiObject* Obj) {
  Obj->Handle = Objects().Add(Obj);
  return HGDIOBJ(Obj->Handle);
}
TDC* LookupDC(HDC H) { return DCOrNull(H); }
HDC AddDC(TDC* DC) {
  DC->Handle = DCs().Add(DC);
  return HDC(DC->Handle);
}

TBrushObj::~TBrushObj() {
  if (Tile) cairo_surface_destroy(Tile);
}
TBitmapObj::~TBitmapObj() {
  if (Surface) cairo_surface_destroy(Surface);
}
TRegionObj::~TRegionObj() {
  if (Rgn) cairo_region_destroy(Rgn);
}
namespace {
// The DCs that hold texts (a paint's, seldom more than one at a time).
std::vector<TDC*>& HoldingDCs() {
  // These are bare pointers, so a DC has to leave the list before it is deleted; the HoldsTexts
  // flag is kept equal to membership of the list.
  static std::vector<TDC*> dcs;
  return dcs;
}
} // namespace

// Frees what the DC itself references. The clip regions and object counts of its states aren't
// covered here: DeleteDC gives those back through ReleaseState before it deletes the DC.
TDC::~TDC() {
  if (HoldsTexts) {
    std::vector<TDC*>& holding = HoldingDCs();
    // The flag guarantees that find succeeds; erasing the end iterator would be undefined.
    holding.erase(std::find(holding.begin(), holding.end(), this));
  }
  if (Cr) cairo_destroy(Cr);
  if (Surface) cairo_surface_destroy(Surface);
  if (Visible) cairo_region_destroy(Visible);
}

// Only an image surface has pixels in memory to read or write directly. Others, such as a
// printer's vector surface, must be drawn on through cairo.
bool HasPixels(const TDC& DC) {
  return DC.Surface && cairo_surface_get_type(DC.Surface) == CAIRO_SURFACE_TYPE_IMAGE;
}

// Tells whether logical and device coordinates are equal. DC.Origin is left out, so surface
// coordinates may still differ by that offset.
bool IsIdentityMap(const TDC& DC) {
  const TDCState& s = DC.S;
  return s.MapMode == MM_TEXT && s.WinOrg.X == 0 && s.WinOrg.Y == 0 && s.VpOrg.X == 0 &&
         s.VpOrg.Y == 0;
}

// A coordinate through a mapping whose scale is not one, rounded to nearest, halves away from
// zero.
[[gnu::noinline]] static int MapScaledCoord(int V, int WO, int WE, int VE, int VO) {
  // The difference is multiplied in 64 bits, and half the divisor is added before dividing so that
  // truncation rounds. With zero origins, V = -3, WE = 2 and VE = 1, n is -3 and the result -((6 +
  // 2) / 4) = -2, that is -1.5 rounded away from zero.
  int64_t n = int64_t(V - WO) * VE;
  int64_t q = n >= 0 ? (2 * n + (WE > 0 ? WE : -WE)) / (2 * int64_t(WE))
                     : -((-2 * n + (WE > 0 ? WE : -WE)) / (2 * int64_t(WE)));
  if (WE < 0 && n >= 0) q = -((2 * n + (-WE)) / (2 * int64_t(-WE)));
  return int(q) + VO;
}

// Inline for its common cases: a printed page converts several rectangles a cell.
static inline int MapCoord(int V, int WO, int WE, int VE, int VO) {
  // Equal extents mean a scale of one, so only the origins matter and no division is needed.
  if (WE == VE) return V - WO + VO;
  // Both positive and small (a page's coordinates under its mapping): a 32-bit division.
  const int64_t n = int64_t(V - WO) * VE;
  // The bound keeps the dividend within 32 bits, and twice a positive int fits there too. With
  // zero origins, V = 5, WE = 10 and VE = 1 this gives (10 + 10) / 20 = 1: the half goes up.
  if (n >= 0 && WE > 0 && 2 * n + WE <= int64_t(UINT32_MAX))
    return int(uint32_t(2 * n + WE) / (2 * uint32_t(WE))) + VO;
  // What remains are negative products, negative window extents and large values.
  return MapScaledCoord(V, WO, WE, VE, VO);
}

// Inline in the conversions of this file: a printed page converts several points a cell.
[[gnu::always_inline]] static inline TPoint SurfacePointOf(const TDC& DC, TPoint P) {
  // Two steps in one: logical to device by the mapping, then device to surface by adding the DC's
  // origin. In MM_TEXT the extents aren't read. With WinOrg.X 10, VpOrg.X 5 and Origin.X 100, a
  // point at X = 12 lands at 12 - 10 + 5 + 100 = 107.
  const TDCState& s = DC.S;
  if (s.MapMode == MM_TEXT)
    return {P.X - s.WinOrg.X + s.VpOrg.X + DC.Origin.X, P.Y - s.WinOrg.Y + s.VpOrg.Y + DC.Origin.Y};
  return {MapCoord(P.X, s.WinOrg.X, s.WinExt.cx, s.VpExt.cx, s.VpOrg.X) + DC.Origin.X,
          MapCoord(P.Y, s.WinOrg.Y, s.WinExt.cy, s.VpExt.cy, s.VpOrg.Y) + DC.Origin.Y};
}

TPoint LPtoSurface(const TDC& DC, TPoint P) { return SurfacePointOf(DC, P); }

// The corners are sorted after mapping because an axis may be flipped: the metric modes have a
// negative viewport height, so the logical top can land below the bottom. Callers get Left <=
// Right and Top <= Bottom.
TRect LRectToSurface(const TDC& DC, const TRect& R) {
  TPoint a = LPtoSurface(DC, R.TopLeft()), b = LPtoSurface(DC, R.BottomRight());
  return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

namespace {
// One axis of a mapping, V taken from the window's origin and extent (WO, WE) to the viewport's
// (VO, VE) as MapCoord takes it, its case found once for the many coordinates a printed page's
// cells convert: an offset (MM_TEXT, or equal extents), a positive window extent, whose rounded
// quotient for a product that is not negative (and far from overflowing) is the one MapCoord
// finds in 32 or 64 bits, or MapCoord itself.
struct TAxisMapping {
  int WO, WE, VE, VO;
  // Plain must stay declared before Scaled: members are initialised in the order of declaration,
  // and Scaled is computed from Plain.
  bool Plain, Scaled;
  TAxisMapping(int WO, int WE, int VE, int VO, bool Offset)
      : WO(WO), WE(WE), VE(VE), VO(VO), Plain(Offset || WE == VE), Scaled(!Plain && WE > 0) {}
  int operator()(int V) const {
    if (Plain) return V - WO + VO;
    const int64_t n = int64_t(V - WO) * VE;
    // Below 2^61 the doubled product plus WE still fits in 64 unsigned bits. Negative products are
    // left to MapCoord, because adding half and truncating would round them the wrong way.
    if (Scaled && n >= 0 && n < (int64_t(1) << 61)) [[likely]]
      return int((2 * uint64_t(n) + uint64_t(WE)) / (2 * uint64_t(WE))) + VO;
    return MapCoord(V, WO, WE, VE, VO);
  }
};
// The logical to device mapping of the X and of the Y axis, as LPtoDP maps.
TAxisMapping ToDeviceX(const TDCState& S) {
  // The DC's origin isn't part of this mapping. LRectsToSurface adds it; SnapToDevicePixels has no
  // need of it, as it maps straight back.
  return {S.WinOrg.X, S.WinExt.cx, S.VpExt.cx, S.VpOrg.X, S.MapMode == MM_TEXT};
}
TAxisMapping ToDeviceY(const TDCState& S) {
  return {S.WinOrg.Y, S.WinExt.cy, S.VpExt.cy, S.VpOrg.Y, S.MapMode == MM_TEXT};
}
} // namespace

// Gives for each rectangle what LRectToSurface gives. Out may be the same array as Rects: both
// edges of an axis are read before either is written, and the first pass leaves Top and Bottom
// alone for the second.
void LRectsToSurface(const TDC& DC, const TRect* Rects, TRect* Out, int Count) {
  // One axis at a time, its mapping in locals: a store to Out could otherwise reach the DC's
  // state, and the two axes' state at once would not stay in registers.
  auto axis = [&](const TAxisMapping Map, int Off, int TRect::*Low, int TRect::*High) {
    for (int i = 0; i < Count; ++i) {
      const int l = Map(Rects[i].*Low) + Off, h = Map(Rects[i].*High) + Off;
      Out[i].*Low = std::min(l, h);
      Out[i].*High = std::max(l, h);
    }
  };
  axis(ToDeviceX(DC.S), DC.Origin.X, &TRect::Left, &TRect::Right);
  axis(ToDeviceY(DC.S), DC.Origin.Y, &TRect::Top, &TRect::Bottom);
}

// Scales a length, so origins and the direction of the axis don't count. It truncates where
// MapCoord rounds: at 96 pixels to 1000 units, a length of 20 is 1.92 and gives 1, while a
// coordinate of 20 maps to 2.
int ScaleX(const TDC& DC, int W) {
  const TDCState& s = DC.S;
  if (s.MapMode == MM_TEXT || s.WinExt.cx == 0) return W;
  int64_t v = int64_t(W) * std::abs(s.VpExt.cx) / std::abs(s.WinExt.cx);
  return int(v);
}

// Only marks the clip. The work waits for the next UpdateClip, so several changes in a row cost
// one rebuild. Whatever alters the origin, the surface, the visible region or the clip region must
// call this.
void InvalidateClip(TDC& DC) { DC.ClipStale = true; }

namespace {
// An image surface knows its size. For other surfaces the page size set by ApplyPrinterPage stands
// in, since cairo offers no general way to ask.
TSize SurfaceExtent(const TDC& DC) {
  if (DC.Surface && HasPixels(DC))
    return TSize(cairo_image_surface_get_width(DC.Surface),
                 cairo_image_surface_get_height(DC.Surface));
  if (DC.Surface) return DC.PageSize;
  return TSize(0, 0);
}
} // namespace

// True when the selected clip region alone decides what can be drawn, because it lies wholly
// inside the surface and the visible region; UpdateClip can then skip the intersections. The clip
// and visible regions are both relative to the DC's origin, so the origin is added only for the
// comparison with the surface.
bool ClipRegionIsInEffect(const TDC& DC) {
  if (!DC.S.Clip || !DC.Surface) return false;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(DC.S.Clip, &e);
  if (e.width <= 0 || e.height <= 0) return true; // empty, as its intersection would be
  const TSize size = SurfaceExtent(DC);
  const int x = e.x + DC.Origin.X, y = e.y + DC.Origin.Y;
  if (x < 0 || y < 0 || x + e.width > size.cx || y + e.height > size.cy) return false;
  // The bounding box is tested, not each rectangle of the clip. A clip that fits while its box
  // doesn't gets false, which costs time in UpdateClip but doesn't change the result.
  return !DC.Visible || cairo_region_contains_rectangle(DC.Visible, &e) == CAIRO_REGION_OVERLAP_IN;
}

// Rebuilds the effective clip, in surface coordinates, as a list of rectangles and their bounds.
// It does nothing unless InvalidateClip was called. The raised version tells ContextOf that the
// clip set in the cairo context is out of date.
void UpdateClip(TDC& DC) {
  if (!DC.ClipStale) return;
  DC.ClipStale = false;
  ++DC.ClipVersion;
  DC.ClipRects.clear();
  cairo_region_t* eff = nullptr;
  if (ClipRegionIsInEffect(DC)) {
    // Inside the surface and the visible region: the clip region itself, on the device.
    eff = cairo_region_copy(DC.S.Clip);
    if (!cairo_region_is_empty(eff)) cairo_region_translate(eff, DC.Origin.X, DC.Origin.Y);
  } else {
    const TSize size = SurfaceExtent(DC);
    cairo_rectangle_int_t full = {0, 0, size.cx, size.cy};
    eff = cairo_region_create_rectangle(&full);
    // Works on a copy, because the stored regions must stay relative to the origin; that is why
    // SetDCOrigin can move a DC without touching them.
    auto intersectDevice = [&](cairo_region_t* r) {
      cairo_region_t* c = cairo_region_copy(r);
      cairo_region_translate(c, DC.Origin.X, DC.Origin.Y);
      cairo_region_intersect(eff, c);
      cairo_region_destroy(c);
    };
    if (DC.Visible) intersectDevice(DC.Visible);
    if (DC.S.Clip) intersectDevice(DC.S.Clip);
  }
  int n = cairo_region_num_rectangles(eff);
  DC.ClipRects.reserve(n);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(eff, i, &r);
    // Cairo gives a position and a size, TRect holds edges: x = 5 with width 10 becomes Left 5 and
    // Right 15.
    DC.ClipRects.emplace_back(r.x, r.y, r.x + r.width, r.y + r.height);
  }
  cairo_rectangle_int_t e;
  cairo_region_get_extents(eff, &e);
  DC.ClipBounds = TRect(e.x, e.y, e.x + e.width, e.y + e.height);
  cairo_region_destroy(eff);
}

// Makes the cairo context on first use and keeps it. It doesn't set the clip, so a caller that
// relies on clipping goes through ContextOf.
cairo_t* NewContextOf(TDC& DC) {
  if (!DC.Cr) {
    DC.Cr = cairo_create(DC.Surface);
    // Drawing code works in printer pixels while cairo's page surfaces count points of 1/72 inch.
    // At 600 pixels per inch the scale is 0.12, so 600 pixels become 72 points, one inch.
    if (DC.Printer) cairo_scale(DC.Cr, 72.0 / DC.PixelsPerInch, 72.0 / DC.PixelsPerInch);
  }
  return DC.Cr;
}

// The way to a context that is ready for drawing. Held texts go out first, so that they end up
// beneath whatever the caller draws next; then the clip is brought up to date and loaded if this
// context doesn't have it yet.
cairo_t* ContextOf(TDC& DC) {
  FlushBatch(DC);
  UpdateClip(DC);
  NewContextOf(DC);
  if (DC.CrClipVersion != DC.ClipVersion) {
    cairo_reset_clip(DC.Cr);
    // An empty list leaves an empty path, and clipping to that shuts out all drawing, as an empty
    // clip region should.
    for (const TRect& r : DC.ClipRects)
      cairo_rectangle(DC.Cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(DC.Cr);
    DC.CrClipVersion = DC.ClipVersion;
  }
  return DC.Cr;
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Stock objects
namespace {
// The Stock flag makes DeleteObject report success and leave the object alone, so programs may
// delete stock handles without harm to other users.
HGDIOBJ MakeStock(TGdiObject* o) {
  o->Stock = true;
  return AddObject(o);
}
struct TStock {
  // Indexed by the stock object constants. GetStockObject checks its argument against the same 20.
  HGDIOBJ Obj[20];
  HBITMAP MonoBitmap; // the 1x1 bitmap of a fresh memory DC
  TStock() {
    auto brush = [](int style, COLORREF c) {
      auto* b = new TBrushObj;
      b->Style = style;
      b->Color = c;
      return MakeStock(b);
    };
    auto pen = [](int style, COLORREF c) {
      auto* p = new TPenObj;
      p->Style = style;
      p->Color = c;
      return MakeStock(p);
    };
    Obj[WHITE_BRUSH] = brush(BS_SOLID, 0xFFFFFF);
    Obj[LTGRAY_BRUSH] = brush(BS_SOLID, 0xC0C0C0);
    Obj[GRAY_BRUSH] = brush(BS_SOLID, 0x808080);
    Obj[DKGRAY_BRUSH] = brush(BS_SOLID, 0x404040);
    Obj[BLACK_BRUSH] = brush(BS_SOLID, 0);
    Obj[NULL_BRUSH] = brush(BS_NULL, 0);
    Obj[WHITE_PEN] = pen(PS_SOLID, 0xFFFFFF);
    Obj[BLACK_PEN] = pen(PS_SOLID, 0);
    Obj[NULL_PEN] = pen(PS_NULL, 0);
    auto font = [](const char* face, int height) {
      auto* f = new TFontObj;
      std::strncpy(f->Log.lfFaceName, face, 31);
      f->Log.lfHeight = height;
      return MakeStock(f);
    };
    Obj[SYSTEM_FONT] = font("MS Sans Serif", -11);
    Obj[DEFAULT_GUI_FONT] = font("MS Sans Serif", -11);
    auto* bm = new TBitmapObj;
    bm->Width = bm->Height = 1;
    // Monochrome bitmaps are stored in 32-bit pixels like the others; the depth is only a mark
    // that Mono() and GetObject go by.
    bm->BitsPixel = 1;
    bm->Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bm->Surface)) = 0xFF000000;
    // Cairo must be told when pixels were written behind its back.
    cairo_surface_mark_dirty(bm->Surface);
    MonoBitmap = HBITMAP(MakeStock(bm));
  }
};
TStock& Stock() {
  static auto* s = new TStock;
  return *s;
}

// The state has to be fresh, since nothing in it is released. The retained defaults balance the
// ReleaseState that comes when the DC is deleted or its state replaced.
void InitState(TDCState& S) {
  S.Pen = HPEN(Stock().Obj[BLACK_PEN]);
  S.Brush = HBRUSH(Stock().Obj[WHITE_BRUSH]);
  S.Font = HFONT(Stock().Obj[SYSTEM_FONT]);
  RetainState(S);
}

// The DC of a handle for the state calls; null for a null handle, which they answer with their
// failure value. A handle that names no DC (stale or invalid) is the caller's fault, caught by
// an assertion in tests and answered like a null handle otherwise.
inline TDC* CheckedDC(HDC H) {
  TDC* dc = DCOrNull(H);
  assert((dc || !H) && "stale or invalid HDC");
  return dc;
}
} // namespace

HGDIOBJ GetStockObject(int Index) {
  if (Index < 0 || Index >= 20) return nullptr;
  return Stock().Obj[Index];
}

// ---------------------------------------------------------------------------------------------
// DCs
void FlushSurfaceTexts(cairo_surface_t* Surface) {
  for (TDC* dc : HoldingDCs())
    if (dc->Surface == Surface) FlushBatch(*dc);
}

// The DC takes its own reference to the surface and copies the region, so the caller may let go of
// both. If the handle names no region, Visible stays null and drawing is limited by the surface
// and the clip region only.
HDC CreateDCForSurface(cairo_surface_t* Surface, TPoint Origin, HRGN VisibleRgn) {
  if (!Surface) throw EInvalidOperation("CreateDCForSurface: no surface");
  // What another DC on the surface holds comes before what the new one draws.
  FlushSurfaceTexts(Surface);
  auto* dc = new TDC;
  dc->Surface = cairo_surface_reference(Surface);
  dc->Origin = Origin;
  if (TRegionObj* r = RegionOf(VisibleRgn)) dc->Visible = cairo_region_copy(r->Rgn);
  InitState(dc->S);
  return AddDC(dc);
}

namespace {
// Sets up the page so that device point (0,0) is the corner of the printable area, not of the
// sheet. With Printable = (100,100,4860,6900), the origin and offset become (100,100) and the
// printable size 4760 x 6800. Texts held so far were placed by the old page, so they are flushed
// before anything changes.
void ApplyPrinterPage(TDC& DC, const TPrinterPage& Page) {
  FlushBatch(DC);
  DC.PixelsPerInch = Page.PixelsPerInch > 0 ? Page.PixelsPerInch : 600;
  DC.PageSize = Page.Physical;
  DC.PageOffset = TPoint(Page.Printable.Left, Page.Printable.Top);
  DC.Printable = TSize(Page.Printable.Width(), Page.Printable.Height());
  DC.Origin = DC.PageOffset;
  // Starts at (0,0) because the visible region is relative to the origin, which already holds the
  // page offset.
  cairo_rectangle_int_t r = {0, 0, DC.Printable.cx, DC.Printable.cy};
  if (DC.Visible) cairo_region_destroy(DC.Visible);
  DC.Visible = cairo_region_create_rectangle(&r);
  // The scale of the cairo context follows the resolution: a new one is made on next use.
  if (DC.Cr) cairo_destroy(DC.Cr);
  DC.Cr = nullptr;
  // A value no clip version reaches in practice, so ContextOf loads the clip into the next context
  // it makes.
  DC.CrClipVersion = ~uint64_t(0);
  InvalidateClip(DC);
}
} // namespace

HDC CreatePrinterDC(cairo_surface_t* Surface, const TPrinterPage& Page) {
  if (!Surface) throw EInvalidOperation("CreatePrinterDC: no surface");
  auto* dc = new TDC;
  dc->Surface = cairo_surface_reference(Surface);
  dc->Printer = true;
  ApplyPrinterPage(*dc, Page);
  InitState(dc->S);
  return AddDC(dc);
}

// Treats the whole sheet as printable, so the physical offsets are zero.
HDC CreatePrinterDCForSurface(cairo_surface_t* Surface, int PixelsPerInch, TSize PageSize) {
  return CreatePrinterDC(Surface, {PixelsPerInch, PageSize, TRect(0, 0, PageSize.cx, PageSize.cy)});
}

void SetPrinterDCPage(HDC DC, const TPrinterPage& Page) {
  TDC* dc = CheckedDC(DC);
  if (!dc || !dc->Printer) return;
  ApplyPrinterPage(*dc, Page);
}

// Moves the DC to another surface while keeping its selected objects and mapping. Texts still held
// are discarded here, not drawn, so a caller that wants them on the old surface calls
// FlushPrinterDC first.
void SetPrinterDCSurface(HDC DC, cairo_surface_t* Surface) {
  TDC* dc = CheckedDC(DC);
  if (!dc || !dc->Printer || !Surface) return;
  DropBatch(*dc); // held for the page of the surface replaced
  if (dc->Cr) cairo_destroy(dc->Cr);
  dc->Cr = nullptr;
  dc->CrClipVersion = ~uint64_t(0);
  cairo_surface_t* old = dc->Surface;
  // The new surface is referenced before the old one is released, so passing the surface already
  // in use can't free it.
  dc->Surface = cairo_surface_reference(Surface);
  if (old) cairo_surface_destroy(old);
  InvalidateClip(*dc);
}

void FlushPrinterDC(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (dc) FlushBatch(*dc);
}

// Turns the holding of texts on or off; printer DCs are left as they are. The early return when
// nothing changes keeps a DC from entering the list twice, and also makes sure that the erase
// below finds it.
void SetDCHoldsTexts(HDC DC, bool Hold) {
  TDC* dc = CheckedDC(DC);
  if (!dc || dc->Printer || dc->HoldsTexts == Hold) return;
  std::vector<TDC*>& holding = HoldingDCs();
  if (Hold) holding.push_back(dc);
  else {
    FlushBatch(*dc);
    holding.erase(std::find(holding.begin(), holding.end(), dc));
  }
  dc->HoldsTexts = Hold;
}

// The hook replaces any earlier one and is run by DeleteDC, while the DC can still be used.
void SetDCDeleteHook(HDC DC, std::function<void()> Hook) {
  TDC* dc = CheckedDC(DC);
  if (dc) dc->OnDelete = std::move(Hook);
}

void SetScreenDCSize(HDC DC, TSize ScreenSize) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return;
  dc->ScreenSize = ScreenSize;
}

// The cached clip rectangles are in surface coordinates, so moving the origin makes them stale.
void SetDCOrigin(HDC DC, TPoint Origin) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return;
  dc->Origin = Origin;
  InvalidateClip(*dc);
}

// Copies the region, so later changes to the caller's don't reach the DC. A handle that names no
// region removes the limit.
void SetDCVisibleRgn(HDC DC, HRGN VisibleRgn) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return;
  if (dc->Visible) cairo_region_destroy(dc->Visible);
  dc->Visible = nullptr;
  if (TRegionObj* r = RegionOf(VisibleRgn)) dc->Visible = cairo_region_copy(r->Rgn);
  InvalidateClip(*dc);
}

TPoint GetDCOrigin(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return TPoint();
  return dc->Origin;
}

// The surface stays the DC's: no reference is added, so a caller that keeps it beyond the DC's use
// of it must take one.
cairo_surface_t* GetDCSurface(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return nullptr;
  FlushBatch(*dc); // what the caller draws or reads comes after what the DC drew
  return dc->Surface;
}

cairo_surface_t* GetBitmapSurface(HBITMAP Bitmap) {
  TBitmapObj* b = BitmapOf(Bitmap);
  return b ? b->Surface : nullptr;
}

// Shares the surface instead of copying its pixels, so drawing on either side shows on the other.
// ARGB32 is required because the code here reads and writes bitmap rows as 32-bit pixels.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* Surface) {
  if (!Surface || cairo_surface_get_type(Surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(Surface) != CAIRO_FORMAT_ARGB32)
    throw EInvalidOperation("CreateBitmapFromSurface: not an ARGB32 image surface");
  auto* b = new TBitmapObj;
  b->Surface = cairo_surface_reference(Surface);
  b->Width = cairo_image_surface_get_width(Surface);
  b->Height = cairo_image_surface_get_height(Surface);
  return HBITMAP(AddObject(b));
}

// The argument isn't used. The DC starts on the shared 1 x 1 monochrome bitmap and can draw
// nothing useful until another is selected. The count taken on the bitmap is the one DeleteDC or
// the next SelectObject gives back.
HDC CreateCompatibleDC(HDC) {
  auto* dc = new TDC;
  dc->Memory = true;
  dc->Bitmap = Stock().MonoBitmap;
  Retain(dc->Bitmap);
  dc->Surface = cairo_surface_reference(BitmapOf(dc->Bitmap)->Surface);
  InitState(dc->S);
  return AddDC(dc);
}

// The order matters: held texts need the surface and fonts, and the hook may still use the DC, so
// both come before any reference is released. Saved states that were never restored are released
// as well.
BOOL DeleteDC(HDC DC) {
  TDC* dc = DCOrNull(DC);
  if (!dc) return 0;
  FlushBatch(*dc); // everything drawn through the DC reaches its surface
  if (dc->OnDelete) {
    // The hook is moved out first, so it runs once even if it calls DeleteDC on the same handle.
    // As it may do just that, the DC is looked up again afterwards, and a DC that has gone counts
    // as deleted.
    auto hook = std::move(dc->OnDelete);
    dc->OnDelete = nullptr;
    hook();
    dc = DCOrNull(DC);
    if (!dc) return 1;
  }
  ReleaseState(dc->S);
  for (auto& s : dc->Stack) ReleaseState(s);
  if (dc->Memory) Release(dc->Bitmap);
  DCs().Remove(dc->Handle);
  delete dc;
  return 1;
}

BOOL IsValidDC(HDC DC) { return DCOrNull(DC) != nullptr; }
// An object waiting for its last DC to let go is reported as invalid, though its handle still
// resolves.
bool IsValidGdiObject(HGDIOBJ Obj) {
  TGdiObject* o = LookupObject(Obj);
  return o && !o->DeletePending;
}

// Returns the depth of the stack, which is the level RestoreDC takes to come back to this state; 0
// means failure.
int SaveDC(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  dc->Stack.push_back(CopyState(dc->S));
  return int(dc->Stack.size());
}

// A positive level counts from the oldest save, a negative one from the newest. With three saves,
// -1 gives 3 + 1 - 1 = 3, the latest, and 1 goes back to the first and discards the other two.
// Level 0, or one outside the stack, is refused and changes nothing.
BOOL RestoreDC(HDC DC, int Saved) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  int n = int(dc->Stack.size());
  int level = Saved < 0 ? n + 1 + Saved : Saved;
  if (level < 1 || level > n) return 0;
  while (int(dc->Stack.size()) > level) {
    ReleaseState(dc->Stack.back());
    dc->Stack.pop_back();
  }
  ReleaseState(dc->S);
  dc->S = dc->Stack.back(); // takes over the saved references and clip
  dc->Stack.pop_back();
  InvalidateClip(*dc);
  return 1;
}

// The object's kind decides which slot it goes to. The previous object is returned for the caller
// to put back later; null means that nothing was selected.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return nullptr;
  TGdiObject* o = LookupObject(Obj);
  if (!o || o->DeletePending) return nullptr;
  // The new object is counted before the old one is released. If the old one was marked for
  // deletion, that release may free it, and the handle returned then no longer resolves.
  auto swap = [&](auto& slot) -> HGDIOBJ {
    HGDIOBJ old = slot;
    if (old == Obj) return old;
    Retain(Obj);
    slot = std::remove_reference_t<decltype(slot)>(Obj);
    Release(old);
    return old;
  };
  switch (o->Kind) {
  case OBJ_PEN: return swap(dc->S.Pen);
  case OBJ_BRUSH: return swap(dc->S.Brush);
  case OBJ_FONT: return swap(dc->S.Font);
  case OBJ_REGION: {
    int r = SelectClipRgn(DC, HRGN(Obj));
    // For a region the return value is the result code of SelectClipRgn dressed as a handle, not
    // an object to select again.
    return HGDIOBJ(uint32_t(r));
  }
  case OBJ_BITMAP: {
    if (!dc->Memory) return nullptr;
    auto* b = static_cast<TBitmapObj*>(o);
    // A bitmap lives in one memory DC at a time, as on Windows.
    if (b->SelectCount > 0 && Obj != dc->Bitmap && !b->Stock) return nullptr;
    HGDIOBJ old = dc->Bitmap;
    if (old == Obj) return old;
    FlushBatch(*dc); // texts held belong to the bitmap selected until now
    Retain(Obj);
    dc->Bitmap = HBITMAP(Obj);
    // The cairo context is tied to the surface of the old bitmap, so it goes too; the next
    // ContextOf makes one for the new bitmap. InvalidateClip below leads to a new clip version, so
    // the clip is loaded into it.
    if (dc->Cr) {
      cairo_destroy(dc->Cr);
      dc->Cr = nullptr;
    }
    cairo_surface_destroy(dc->Surface);
    dc->Surface = cairo_surface_reference(b->Surface);
    InvalidateClip(*dc);
    Release(old);
    return old;
  }
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC DC, int Kind) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return nullptr;
  switch (Kind) {
  case OBJ_PEN: return dc->S.Pen;
  case OBJ_BRUSH: return dc->S.Brush;
  case OBJ_FONT: return dc->S.Font;
  case OBJ_BITMAP: return dc->Bitmap;
  }
  return nullptr;
}

// A selected object is only marked, and the call still succeeds. From then on it can't be selected
// or deleted again, while DC states that already use it keep it. Zero is returned for a handle
// that names nothing and for a second delete.
BOOL DeleteObject(HGDIOBJ Obj) {
  TGdiObject* o = LookupObject(Obj);
  if (!o || o->DeletePending) return 0;
  if (o->Stock) return 1;
  if (o->SelectCount > 0) {
    o->DeletePending = true; // freed when the last DC state lets it go
    return 1;
  }
  DestroyObject(o);
  return 1;
}

int GetObjectType(HGDIOBJ Obj) {
  TGdiObject* o = LookupObject(Obj);
  return o ? o->Kind : 0;
}

int GetObject(HGDIOBJ Obj, int Size, void* Buffer) {
  TGdiObject* o = LookupObject(Obj);
  if (!o) return 0;
  // With no buffer the size needed is returned; with one that is too small, 0, and nothing is
  // written.
  auto put = [&](const auto& v) -> int {
    if (!Buffer) return int(sizeof(v));
    if (Size < int(sizeof(v))) return 0;
    std::memcpy(Buffer, &v, sizeof(v));
    return int(sizeof(v));
  };
  switch (o->Kind) {
  case OBJ_PEN: {
    auto* p = static_cast<TPenObj*>(o);
    LOGPEN lp;
    lp.lopnStyle = p->Style;
    lp.lopnWidth = TPoint(p->Width, 0);
    lp.lopnColor = p->Color;
    return put(lp);
  }
  case OBJ_BRUSH: {
    auto* b = static_cast<TBrushObj*>(o);
    LOGBRUSH lb;
    lb.lbStyle = b->Style;
    lb.lbColor = b->Color;
    lb.lbHatch = b->Hatch;
    return put(lb);
  }
  case OBJ_FONT: return put(static_cast<TFontObj*>(o)->Log);
  case OBJ_BITMAP: {
    auto* b = static_cast<TBitmapObj*>(o);
    BITMAP bm{};
    bm.bmWidth = b->Width;
    bm.bmHeight = b->Height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = Word(b->BitsPixel);
    // Monochrome rows are rounded up to 16-bit words, the layout CreateBitmap reads: 17 pixels
    // take ((17 + 15) / 16) * 2 = 4 bytes. Other bitmaps take 4 bytes a pixel.
    bm.bmWidthBytes = b->Mono() ? ((b->Width + 15) / 16) * 2 : b->Width * 4;
    bm.bmBits = nullptr;
    return put(bm);
  }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// State
#define DC_SETTER(Name, Type, Field)                                                               \
  Type Set##Name(HDC DC, Type V) {                                                                 \
    TDC* dc = CheckedDC(DC);                                                                       \
    if (!dc) return Type(0);                                                                       \
    Type old = Type(dc->S.Field);                                                                  \
    dc->S.Field = V;                                                                               \
    return old;                                                                                    \
  }                                                                                                \
  Type Get##Name(HDC DC) {                                                                         \
    TDC* dc = CheckedDC(DC);                                                                       \
    if (!dc) return Type(0);                                                                       \
    return Type(dc->S.Field);                                                                      \
  }

// The top byte is dropped, so stored colours always have 24 bits and can't be mistaken for
// CLR_INVALID, the answer for a null DC.
COLORREF SetTextColor(HDC DC, COLORREF V) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->S.TextColor;
  dc->S.TextColor = V & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return CLR_INVALID;
  return dc->S.TextColor;
}
COLORREF SetBkColor(HDC DC, COLORREF V) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->S.BkColor;
  dc->S.BkColor = V & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return CLR_INVALID;
  return dc->S.BkColor;
}
// Each line makes a Set and a Get function for one field of the state. Set returns the old value
// and stores the new one unchecked; both return 0 for a null DC.
DC_SETTER(BkMode, int, BkMode)
DC_SETTER(ROP2, int, Rop2)
DC_SETTER(TextAlign, UINT, TextAlign)
DC_SETTER(StretchBltMode, int, StretchMode)
DC_SETTER(PolyFillMode, int, PolyFillMode)

BOOL SetBrushOrgEx(HDC DC, int X, int Y, TPoint* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.BrushOrg;
  dc->S.BrushOrg = TPoint(X, Y);
  return 1;
}
BOOL GetBrushOrgEx(HDC DC, TPoint* Org) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Org) *Org = dc->S.BrushOrg;
  return 1;
}
// A break count of zero or less switches justification off, and both fields are cleared so that no
// extra width is left behind.
BOOL SetTextJustification(HDC DC, int BreakExtra, int BreakCount) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  dc->S.BreakExtra = BreakCount > 0 ? BreakExtra : 0;
  dc->S.BreakCount = BreakCount > 0 ? BreakCount : 0;
  return 1;
}
int SetTextCharacterExtra(HDC DC, int Extra) {
  TDC* dc = CheckedDC(DC);
  // Zero is an ordinary previous value, so failure needs a value of its own.
  if (!dc) return 0x80000000;
  int old = dc->S.CharExtra;
  dc->S.CharExtra = Extra;
  return old;
}

// ---------------------------------------------------------------------------------------------
// Map modes
namespace {
// Signs are kept, so a flipped axis stays flipped. With a window of 100 x 100 and a viewport of
// 200 x -50, the scales are 2 and -0.5; the width becomes int(0.5 * 100 + 0.5) = 50 and the
// viewport 50 x -50. The viewport is only ever shrunk, so repeated calls don't recover its earlier
// size.
void FixIsotropic(TDCState& s) {
  if (s.MapMode != MM_ISOTROPIC || s.WinExt.cx == 0 || s.WinExt.cy == 0) return;
  // Keep one unit the same size on both axes: shrink the larger viewport extent.
  double sx = double(s.VpExt.cx) / s.WinExt.cx, sy = double(s.VpExt.cy) / s.WinExt.cy;
  if (std::abs(sx) > std::abs(sy)) {
    int v = int(std::abs(sy) * s.WinExt.cx + (s.WinExt.cx >= 0 ? 0.5 : -0.5));
    s.VpExt.cx = (sx < 0 ? -1 : 1) * std::abs(v);
  } else if (std::abs(sy) > std::abs(sx)) {
    int v = int(std::abs(sx) * s.WinExt.cy + (s.WinExt.cy >= 0 ? 0.5 : -0.5));
    s.VpExt.cy = (sy < 0 ? -1 : 1) * std::abs(v);
  }
}
} // namespace

// In the fixed modes the window extent is the number of logical units in an inch and the viewport
// extent the pixels in an inch: MM_TWIPS has 1440 units to 96 pixels on a screen. The negative
// viewport height makes Y grow upwards. The origins are left as they are.
int SetMapMode(HDC DC, int Mode) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC) return 0;
  int old = dc->S.MapMode;
  dc->S.MapMode = Mode;
  int ppi = dc->Printer ? dc->PixelsPerInch : 96;
  switch (Mode) {
  case MM_TEXT: dc->S.WinExt = dc->S.VpExt = TSize(1, 1); break;
  case MM_LOMETRIC:
    dc->S.WinExt = TSize(254, 254);
    dc->S.VpExt = TSize(ppi * 10 / 10, -ppi);
    break;
  case MM_HIMETRIC:
    dc->S.WinExt = TSize(2540, 2540);
    dc->S.VpExt = TSize(ppi, -ppi);
    break;
  case MM_LOENGLISH:
    dc->S.WinExt = TSize(100, 100);
    dc->S.VpExt = TSize(ppi, -ppi);
    break;
  case MM_HIENGLISH:
    dc->S.WinExt = TSize(1000, 1000);
    dc->S.VpExt = TSize(ppi, -ppi);
    break;
  case MM_TWIPS:
    dc->S.WinExt = TSize(1440, 1440);
    dc->S.VpExt = TSize(ppi, -ppi);
    break;
  case MM_ISOTROPIC:
  case MM_ANISOTROPIC:
    // The two free modes take over the extents of the mode before, so a program can start from a
    // metric scale and adjust it. FixIsotropic isn't run here but at the next change of an extent.
    if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC && old != MM_TEXT) break;
    if (old == MM_TEXT) dc->S.WinExt = dc->S.VpExt = TSize(1, 1);
    break;
  }
  return old;
}
int GetMapMode(HDC DC) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  return dc->S.MapMode;
}
BOOL SetWindowOrgEx(HDC DC, int X, int Y, TPoint* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.WinOrg;
  dc->S.WinOrg = TPoint(X, Y);
  return 1;
}
BOOL GetWindowOrgEx(HDC DC, TPoint* P) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  *P = dc->S.WinOrg;
  return 1;
}
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, TPoint* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.WinOrg;
  dc->S.WinOrg.X += DX;
  dc->S.WinOrg.Y += DY;
  return 1;
}
BOOL SetViewportOrgEx(HDC DC, int X, int Y, TPoint* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.VpOrg;
  dc->S.VpOrg = TPoint(X, Y);
  return 1;
}
BOOL GetViewportOrgEx(HDC DC, TPoint* P) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  *P = dc->S.VpOrg;
  return 1;
}
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, TPoint* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.VpOrg;
  dc->S.VpOrg.X += DX;
  dc->S.VpOrg.Y += DY;
  return 1;
}
// In the fixed modes the call succeeds without changing anything, and Old is still filled in. A
// zero extent is refused, as the mappings divide by it.
BOOL SetWindowExtEx(HDC DC, int X, int Y, TSize* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.WinExt;
  if (dc->S.MapMode != MM_ISOTROPIC && dc->S.MapMode != MM_ANISOTROPIC) return 1;
  if (X == 0 || Y == 0) return 0;
  dc->S.WinExt = TSize(X, Y);
  FixIsotropic(dc->S);
  return 1;
}
BOOL GetWindowExtEx(HDC DC, TSize* S) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  *S = dc->S.WinExt;
  return 1;
}
// In MM_ISOTROPIC the stored extent may be smaller than the one asked for, so the window extent
// should be set first. From 1 x 1 extents, window 2 x 1 and then viewport 200 x 100 keeps 200 x
// 100. In the other order the viewport is first cut to 100 x 100 and then to 100 x 50.
BOOL SetViewportExtEx(HDC DC, int X, int Y, TSize* Old) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  if (Old) *Old = dc->S.VpExt;
  if (dc->S.MapMode != MM_ISOTROPIC && dc->S.MapMode != MM_ANISOTROPIC) return 1;
  if (X == 0 || Y == 0) return 0;
  dc->S.VpExt = TSize(X, Y);
  FixIsotropic(dc->S);
  return 1;
}
BOOL GetViewportExtEx(HDC DC, TSize* S) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  *S = dc->S.VpExt;
  return 1;
}
BOOL LPtoDP(HDC DC, TPoint* Points, int Count) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  for (int i = 0; i < Count; ++i) {
    TPoint p = LPtoSurface(*dc, Points[i]);
    // Takes off the origin that LPtoSurface added: device coordinates are relative to the DC, not
    // to the surface.
    Points[i] = TPoint(p.X - dc->Origin.X, p.Y - dc->Origin.Y);
  }
  return 1;
}
// The inverse mapping is MapCoord with the window's and the viewport's values exchanged. Both
// directions round, so a point taken there and back may move when the scale isn't one.
BOOL DPtoLP(HDC DC, TPoint* Points, int Count) {
  TDC* dc = CheckedDC(DC);
  if (!dc) return 0;
  const TDCState& s = dc->S;
  for (int i = 0; i < Count; ++i) {
    TPoint& p = Points[i];
    p.X = MapCoord(p.X, s.VpOrg.X, s.VpExt.cx, s.WinExt.cx, s.WinOrg.X);
    p.Y = MapCoord(p.Y, s.VpOrg.Y, s.VpExt.cy, s.WinExt.cy, s.WinOrg.Y);
  }
  return 1;
}
// Moves each edge to the logical coordinate of the pixel it falls on. In MM_HIENGLISH at 96 pixels
// per inch, 15 maps to 1.44, so pixel 1, and back to 10.4, so 10.
bool SnapToDevicePixels(HDC DC, TRect* R) {
  TDC* dc = CheckedDC(DC);
  if (!dc || !R) return false;
  // LPtoDP and DPtoLP of the corners, the DC looked up and each axis's mappings found once.
  const TDCState& s = dc->S;
  auto snap = [](int& Low, int& High, const TAxisMapping To, const TAxisMapping Back) {
    Low = Back(To(Low));
    High = Back(To(High));
  };
  // The way back needs no MM_TEXT flag: that mode sets both extents to 1, and equal extents
  // already make the mapping a plain offset.
  snap(R->Left, R->Right, ToDeviceX(s), {s.VpOrg.X, s.VpExt.cx, s.WinExt.cx, s.WinOrg.X, false});
  snap(R->Top, R->Bottom, ToDeviceY(s), {s.VpOrg.Y, s.VpExt.cy, s.WinExt.cy, s.WinOrg.Y, false});
  return true;
}

// Uses DCOrNull rather than CheckedDC, so a null or stale handle gets answers too: those of a 1280
// x 1024 screen at 96 pixels per inch. Otherwise a printer gives its page, then a size set by
// SetScreenDCSize counts, then a memory DC's bitmap.
int GetDeviceCaps(HDC DC, int Index) {
  TDC* dc = DCOrNull(DC);
  int ppi = dc && dc->Printer ? dc->PixelsPerInch : 96;
  int w = 1280, h = 1024;
  if (dc && dc->Printer) {
    w = dc->PageSize.cx;
    h = dc->PageSize.cy;
  } else if (dc && dc->ScreenSize.cx > 0) {
    w = dc->ScreenSize.cx;
    h = dc->ScreenSize.cy;
  } else if (dc && dc->Surface && HasPixels(*dc) && dc->Memory) {
    w = cairo_image_surface_get_width(dc->Surface);
    h = cairo_image_surface_get_height(dc->Surface);
  }
  switch (Index) {
  case DRIVERVERSION: return 0x4000;
  case TECHNOLOGY: return dc && dc->Printer ? DT_RASPRINTER : DT_RASDISPLAY;
  // Pixels to millimetres: 25.4 mm to the inch is written as 254 over ten times the resolution to
  // stay in integers. 1280 pixels at 96 per inch give 1280 * 254 / 960, rounded to 339.
  case HORZSIZE: return MulDiv(dc && dc->Printer ? dc->Printable.cx : w, 254, ppi * 10);
  case VERTSIZE: return MulDiv(dc && dc->Printer ? dc->Printable.cy : h, 254, ppi * 10);
  // For a printer the resolution covers the printable area, while PHYSICALWIDTH and PHYSICALHEIGHT
  // cover the sheet.
  case HORZRES: return dc && dc->Printer ? dc->Printable.cx : w;
  case PHYSICALWIDTH: return w;
  case VERTRES: return dc && dc->Printer ? dc->Printable.cy : h;
  case PHYSICALHEIGHT: return h;
  case BITSPIXEL: return 32;
  case PLANES: return 1;
  case NUMCOLORS: return -1;
  case LOGPIXELSX:
  case LOGPIXELSY: return ppi;
  case PHYSICALOFFSETX: return dc && dc->Printer ? dc->PageOffset.X : 0;
  case PHYSICALOFFSETY: return dc && dc->Printer ? dc->PageOffset.Y : 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Object creation
HPEN CreatePen(int Style, int Width, COLORREF Color) {
  auto* p = new TPenObj;
  // Only the low four bits select the line style; other flags are dropped, and a style past
  // PS_INSIDEFRAME becomes solid. Widths below 1 become 1.
  p->Style = (Style & 0xF) > PS_INSIDEFRAME ? PS_SOLID : (Style & 0xF);
  p->Width = Width < 1 ? 1 : Width;
  p->Color = Color & 0xFFFFFF;
  return HPEN(AddObject(p));
}
HPEN CreatePenIndirect(const LOGPEN* Pen) {
  return Pen ? CreatePen(Pen->lopnStyle, Pen->lopnWidth.X, Pen->lopnColor) : nullptr;
}
HBRUSH CreateSolidBrush(COLORREF Color) {
  auto* b = new TBrushObj;
  b->Color = Color & 0xFFFFFF;
  return HBRUSH(AddObject(b));
}
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
  if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new TBrushObj;
  b->Style = BS_HATCHED;
  b->Hatch = Hatch;
  b->Color = Color & 0xFFFFFF;
  // Set bits are the hatch lines; the rest is background (drawn only in OPAQUE mode).
  b->Bits.assign(64, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The 8 x 8 cell is repeated across the filled area, so straight lines sit in the last row
      // or column only, which gives one line every 8 pixels.
      bool on = false;
      switch (Hatch) {
      case HS_HORIZONTAL: on = y == 7; break;
      case HS_VERTICAL: on = x == 7; break;
      case HS_FDIAGONAL: on = x == y; break;
      case HS_BDIAGONAL: on = x == 7 - y; break;
      case HS_CROSS: on = x == 7 || y == 7; break;
      case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
      }
      b->Bits[y * 8 + x] = on;
    }
  return HBRUSH(AddObject(b));
}
// Copies the pixels, so the bitmap may be changed or deleted afterwards without affecting the
// brush.
HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
  TBitmapObj* bm = BitmapOf(Bitmap);
  if (!bm || bm->Width < 1 || bm->Height < 1) return nullptr;
  auto* b = new TBrushObj;
  b->Style = BS_PATTERN;
  b->Mono = bm->Mono();
  // The whole bitmap is the pattern, as on the NT family (the 9x family kept 8 x 8 pixels).
  int w = bm->Width, h = bm->Height;
  b->PatternWidth = w;
  b->PatternHeight = h;
  size_t n = size_t(w) * size_t(h);
  b->Pattern.resize(n);
  b->Bits.resize(n);
  // Drawing that cairo still holds back must reach memory before the pixels are read directly.
  cairo_surface_flush(bm->Surface);
  const Byte* data = cairo_image_surface_get_data(bm->Surface);
  int stride = cairo_image_surface_get_stride(bm->Surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < w; ++x) {
      size_t at = size_t(y) * size_t(w) + size_t(x);
      b->Pattern[at] = row[x] | 0xFF000000;
      // For use as a monochrome pattern, a pixel of any colour but black counts as set.
      b->Bits[at] = (row[x] & 0xFFFFFF) != 0;
    }
  }
  return HBRUSH(AddObject(b));
}
// lbHatch has two meanings: the hatch style for BS_HATCHED, and the number of a bitmap handle for
// BS_PATTERN. Other styles give null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush) {
  if (!Brush) return nullptr;
  switch (Brush->lbStyle) {
  case BS_SOLID: return CreateSolidBrush(Brush->lbColor);
  case BS_NULL: {
    auto* b = new TBrushObj;
    b->Style = BS_NULL;
    return HBRUSH(AddObject(b));
  }
  case BS_HATCHED: return CreateHatchBrush(int(Brush->lbHatch), Brush->lbColor);
  case BS_PATTERN: return CreatePatternBrush(HBITMAP(HGDIOBJ(uint32_t(Brush->lbHatch))));
  }
  return nullptr;
}
HFONT CreateFontIndirect(const LOGFONT* Font) {
  if (!Font) return nullptr;
  auto* f = new TFontObj;
  f->Log = *Font;
  // The caller's name may fill the whole array, so the end is forced.
  f->Log.lfFaceName[31] = 0;
  return HFONT(AddObject(f));
}
HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                 DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision,
                 DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily, const char* Face) {
  LOGFONT lf;
  lf.lfHeight = Height;
  lf.lfWidth = Width;
  lf.lfEscapement = Escapement;
  lf.lfOrientation = Orientation;
  lf.lfWeight = Weight;
  // The comparison matters: a plain cast to a byte would turn a flag such as 0x100 into 0.
  lf.lfItalic = Byte(Italic != 0);
  lf.lfUnderline = Byte(Underline != 0);
  lf.lfStrikeOut = Byte(StrikeOut != 0);
  lf.lfCharSet = Byte(CharSet);
  lf.lfOutPrecision = Byte(OutPrecision);
  lf.lfClipPrecision = Byte(ClipPrecision);
  lf.lfQuality = Byte(Quality);
  lf.lfPitchAndFamily = Byte(PitchAndFamily);
  if (Face) std::strncpy(lf.lfFaceName, Face, 31);
  return CreateFontIndirect(&lf);
}

// Bitmaps hold at most 2^26 pixels (8192 x 8192, 256 MiB) and 32767 pixels a side (what the
// drawing library can address): a larger request is refused.
constexpr int MaxBitmapSide = 32767;
// Refused sizes give null, but an allocation that fails throws. Zero is a legal width or height:
// the surface is then one pixel on that side, as there must be something to draw on, while Width
// and Height keep the 0 asked for.
static HBITMAP NewBitmap(int Width, int Height, int Bpp) {
  if (Width < 0 || Height < 0 || Width > MaxBitmapSide || Height > MaxBitmapSide ||
      int64_t(Width) * Height > (int64_t(1) << 26))
    return nullptr;
  auto* b = new TBitmapObj;
  b->Width = Width;
  b->Height = Height;
  b->BitsPixel = Bpp;
  b->Surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(Width, 1), std::max(Height, 1));
  // Cairo reports failure through the status of the surface, not by a null pointer. Deleting the
  // object also destroys the surface.
  if (cairo_surface_status(b->Surface) != CAIRO_STATUS_SUCCESS) {
    delete b;
    throw EOutOfMemory("Cannot create a bitmap of " + std::to_string(Width) + "x" +
                       std::to_string(Height));
  }
  // New bitmaps are black, opaque.
  cairo_surface_flush(b->Surface);
  Byte* d = cairo_image_surface_get_data(b->Surface);
  int stride = cairo_image_surface_get_stride(b->Surface);
  for (int y = 0; y < std::max(Height, 1); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(d + y * stride);
    std::fill(row, row + std::max(Width, 1), 0xFF000000u);
  }
  cairo_surface_mark_dirty(b->Surface);
  return HBITMAP(AddObject(b));
}

HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height) {
  TDC* dc = DCOrNull(DC);
  // A memory DC holding its monochrome stock bitmap makes monochrome bitmaps, as on Windows.
  bool mono = dc && dc->Memory && BitmapOf(dc->Bitmap) && BitmapOf(dc->Bitmap)->Mono();
  return NewBitmap(Width, Height, mono ? 1 : 32);
}

// A depth of 1 makes a monochrome bitmap and any other a 32-bit one. Initial bits are read for
// depths 1 and 32 only; otherwise the bitmap stays black as NewBitmap made it.
HBITMAP CreateBitmap(int Width, int Height, int Planes, int BitsPerPixel, const void* Bits) {
  if (Planes != 1) return nullptr;
  HBITMAP h = NewBitmap(Width, Height, BitsPerPixel == 1 ? 1 : 32);
  if (!h || !Bits) return h;
  TBitmapObj* b = BitmapOf(h);
  Byte* d = cairo_image_surface_get_data(b->Surface);
  int stride = cairo_image_surface_get_stride(b->Surface);
  auto* src = static_cast<const Byte*>(Bits);
  if (BitsPerPixel == 1) {
    int rowBytes = ((Width + 15) / 16) * 2; // word-aligned rows
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        // The leftmost pixel is the highest bit of its byte: x = 9 is in byte 1, shifted by 7 - 1
        // = 6.
        bool on = (src[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        reinterpret_cast<uint32_t*>(d + y * stride)[x] = on ? 0xFFFFFFFF : 0xFF000000;
      }
  } else if (BitsPerPixel == 32) {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        uint32_t v;
        // The source is a plain byte buffer that may not be aligned for 32-bit reads. Its rows
        // follow each other without padding, unlike the surface's, which are a stride apart.
        std::memcpy(&v, src + (size_t(y) * Width + x) * 4, 4);
        reinterpret_cast<uint32_t*>(d + y * stride)[x] = v | 0xFF000000;
      }
  }
  cairo_surface_mark_dirty(b->Surface);
  return h;
}

BOOL GetBitmapDimensionEx(HBITMAP Bitmap, TSize* Size) {
  TBitmapObj* b = BitmapOf(Bitmap);
  if (!b || !Size) return 0;
  *Size = TSize(b->Width, b->Height);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// System colours: the classic scheme.
namespace {
// The position in the table is the system colour's index, so entries can't be reordered.
const COLORREF ClassicScheme[SysColorCount] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200)};

// Colors and Brushes must agree for each index. The brushes are stock objects made once: a colour
// change is written into the existing brush, so handles that programs already hold stay valid and
// paint in the new colour.
struct TSysColors {
  COLORREF Colors[SysColorCount];
  HBRUSH Brushes[SysColorCount];
  std::vector<std::pair<TSysColorListener, void*>> Listeners;
  TSysColors() {
    std::memcpy(Colors, ClassicScheme, sizeof(Colors));
    for (int i = 0; i < SysColorCount; ++i) {
      auto* b = new TBrushObj;
      b->Color = Colors[i];
      Brushes[i] = HBRUSH(MakeStock(b));
    }
  }
};
TSysColors& SysColors() {
  static auto* s = new TSysColors;
  return *s;
}
void NotifySysColors() {
  // A listener may add or remove listeners while it runs, so the loop goes over a copy. One
  // removed during the round can still be called in it, and its Data must last that long.
  auto copy = SysColors().Listeners;
  for (auto& [fn, data] : copy) fn(data);
}
} // namespace

COLORREF GetSysColor(int Index) {
  if (Index < 0 || Index >= SysColorCount) return 0;
  return SysColors().Colors[Index];
}
HBRUSH GetSysColorBrush(int Index) {
  if (Index < 0 || Index >= SysColorCount) return nullptr;
  return SysColors().Brushes[Index];
}
// Indexes out of range are skipped, and the rest still apply. Listeners are told once, after all
// the colours are in place, so none sees a half-changed scheme.
BOOL SetSysColors(int Count, const int* Elements, const COLORREF* Values) {
  auto& sc = SysColors();
  for (int i = 0; i < Count; ++i) {
    int e = Elements[i];
    if (e < 0 || e >= SysColorCount) continue;
    sc.Colors[e] = Values[i] & 0xFFFFFF;
    BrushOf(sc.Brushes[e])->Color = sc.Colors[e];
  }
  NotifySysColors();
  return 1;
}
void ResetSysColors() {
  auto& sc = SysColors();
  for (int i = 0; i < SysColorCount; ++i) {
    sc.Colors[i] = ClassicScheme[i];
    BrushOf(sc.Brushes[i])->Color = sc.Colors[i];
  }
  NotifySysColors();
}
// Duplicates aren't filtered: a pair added twice is called twice, and one RemoveSysColorListener
// takes out both.
void AddSysColorListener(TSysColorListener Listener, void* Data) {
  SysColors().Listeners.emplace_back(Listener, Data);
}
void RemoveSysColorListener(TSysColorListener Listener, void* Data) {
  auto& l = SysColors().Listeners;
  l.erase(std::remove(l.begin(), l.end(), std::make_pair(Listener, Data)), l.end());
}
// A top byte of 0xFF marks a system colour whose index is in the low byte: 0xFF000005 gives entry
// 5, white in the classic scheme. clNone and clDefault name no colour and pass through unchanged
// for the caller to test; other values lose their top byte.
COLORREF ColorToRGB(TColor Color) {
  if ((uint32_t(Color) & 0xFF000000u) == 0xFF000000u) return GetSysColor(Color & 0xFF);
  if (Color == clNone || Color == clDefault) return COLORREF(Color);
  return COLORREF(Color) & 0xFFFFFF;
}
// Every 24-bit colour can be shown, so the nearest one is the colour itself.
COLORREF GetNearestColor(HDC, COLORREF Color) { return Color & 0xFFFFFF; }
