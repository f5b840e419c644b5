// Regions against a naive pixel-set model, and the clipping of DCs.

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "tests/platform/gdi/PixelFixture.h"
#include "tests/support/TestSupport.h"

namespace {
using TPixelSet = std::set<std::pair<int, int>>;

// Reads a region back through PtInRegion alone. The scan starts two pixels before the origin and
// ends two past Extent, so coverage spilling over a border shows up as extra pixels.
TPixelSet PixelsOf(HRGN R, int Extent) {
  TPixelSet s;
  for (int y = -2; y < Extent + 2; ++y)
    for (int x = -2; x < Extent + 2; ++x)
      if (PtInRegion(R, x, y)) s.insert({x, y});
  return s;
}

// Right and Bottom are exclusive, as in the regions compared with it; a rectangle with Left equal
// to Right gives the empty set.
TPixelSet RectPixels(const TRect& R) {
  TPixelSet s;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) s.insert({x, y});
  return s;
}

// Works out the expected result with plain set operations, sharing no code with CombineRgn. For
// RGN_DIFF the order matters: pixels of A that are not in B.
TPixelSet Combine(const TPixelSet& A, const TPixelSet& B, int Mode) {
  TPixelSet r;
  switch (Mode) {
  case RGN_AND:
    for (auto& p : A)
      if (B.count(p)) r.insert(p);
    break;
  case RGN_OR:
    r = A;
    r.insert(B.begin(), B.end());
    break;
  case RGN_XOR:
    for (auto& p : A)
      if (!B.count(p)) r.insert(p);
    for (auto& p : B)
      if (!A.count(p)) r.insert(p);
    break;
  case RGN_DIFF:
    for (auto& p : A)
      if (!B.count(p)) r.insert(p);
    break;
  case RGN_COPY: r = A; break;
  }
  return r;
}
} // namespace

// Two hundred random combinations are chained: each result is the next step's first operand, so an
// error in an earlier region carries on into later ones. The fixed seed lets a failing step be run
// again.
TEST(Regions, RandomRectangleCombinationsMatchThePixelModel) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> coord(0, 24);
  const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY};
  HRGN acc = CreateRectRgn(0, 0, 0, 0);
  TPixelSet model;
  for (int step = 0; step < 200; ++step) {
    int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
    TRect rc(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    HRGN other = CreateRectRgn(l, t, r, b); // unordered corners are normalised
    // Steps 7, 35, 63 and so on, every 28th, take index 4, RGN_COPY. The other steps draw one of
    // the four combining modes. The copies also restart the accumulated shape, which repeated AND
    // and DIFF steps tend to empty.
    int mode = modes[step % 4 == 3 && step % 7 == 0 ? 4 : rng() % 4];
    HRGN dst = CreateRectRgn(0, 0, 0, 0);
    int kind = mode == RGN_COPY ? CombineRgn(dst, other, nullptr, RGN_COPY)
                                : CombineRgn(dst, acc, other, mode);
    // A copy replaces the model with the new rectangle and ignores what had accumulated, just as
    // the CombineRgn call above passes other and leaves acc out.
    model = mode == RGN_COPY ? RectPixels(rc) : Combine(model, RectPixels(rc), mode);
    // Both operands are finished with once dst holds the result. dst then becomes the accumulator,
    // so one region stays alive between steps and is deleted after the loop.
    DeleteObject(acc);
    DeleteObject(other);
    acc = dst;
    // Stops the test at once, because each later step builds on this region and would only repeat
    // the same mismatch. The extent of 25 covers the coordinates, which run from 0 to 24.
    ASSERT_EQ(PixelsOf(acc, 25), model) << "step " << step << " mode " << mode;
    // The kind, the box and rectangle tests agree with the model.
    TRect box;
    int boxKind = GetRgnBox(acc, &box);
    EXPECT_EQ(kind, boxKind);
    if (model.empty()) {
      EXPECT_EQ(kind, NULLREGION);
      EXPECT_TRUE(box.IsEmpty());
    } else {
      // The starting values lie outside the coordinate range, so the first pixel replaces all
      // four.
      int minX = 99, minY = 99, maxX = -99, maxY = -99;
      for (auto& [x, y] : model) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
      // The largest pixel is inside while the box's right and bottom are exclusive, hence the
      // added one: pixels 3 to 7 give a box from 3 to 8.
      EXPECT_EQ(box, TRect(minX, minY, maxX + 1, maxY + 1));
      // A region is simple exactly when it fills its bounding box; a single missing pixel makes it
      // complex.
      EXPECT_EQ(kind == SIMPLEREGION, model == RectPixels(box));
      // A 3 by 3 probe at a random place, which may hang over the region's edge. RectInRegion has
      // to report an overlap of even one pixel.
      TRect probe(coord(rng), coord(rng), 0, 0);
      probe.Right = probe.Left + 3;
      probe.Bottom = probe.Top + 3;
      bool any = false;
      for (auto& p : RectPixels(probe)) any = any || model.count(p);
      EXPECT_EQ(bool(RectInRegion(acc, &probe)), any);
    }
  }
  DeleteObject(acc);
}

TEST(Regions, OffsetEqualAndRegionDataRoundTrip) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 20, 8);
  // The destination is also a source here. The result is a 10 by 10 square with a bar sticking out
  // to x = 20 in rows 5 to 7, so it cannot be a single rectangle.
  CombineRgn(a, a, b, RGN_OR);
  HRGN c = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(c, a, nullptr, RGN_COPY);
  EXPECT_TRUE(EqualRgn(a, c));
  EXPECT_EQ(OffsetRgn(c, 3, -2), COMPLEXREGION);
  EXPECT_FALSE(EqualRgn(a, c));
  // After the offset the bar covers x from 8 to 22 and y from 3 to 5. Pixel 22 is its last column
  // and 23 is the exclusive right edge.
  EXPECT_TRUE(PtInRegion(c, 22, 3));
  EXPECT_FALSE(PtInRegion(c, 23, 3));

  // With no buffer the call only reports the bytes needed, header plus rectangles; the second call
  // fills a buffer of that size.
  DWORD need = GetRegionData(a, 0, nullptr);
  ASSERT_GT(need, sizeof(RGNDATAHEADER));
  std::vector<Byte> buf(need);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(a, need, data), need);
  EXPECT_EQ(data->rdh.rcBound, TRect(0, 0, 20, 10));
  HRGN d = ExtCreateRegion(nullptr, need, data);
  EXPECT_TRUE(EqualRgn(a, d));
  // A count larger than the data is refused.
  data->rdh.nCount += 1;
  EXPECT_EQ(ExtCreateRegion(nullptr, need, data), nullptr);
  for (HRGN h : {a, b, c, d}) DeleteObject(h);
}

TEST(Regions, ShapedRegionsMatchTheShapesTheyDescribe) {
  // An elliptic region covers exactly the pixels Ellipse fills without a pen.
  TPixelCanvas c(20, 14);
  SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  SelectObject(c.DC(), GetStockObject(NULL_PEN));
  Ellipse(c.DC(), 2, 1, 19, 13); // without a pen: the ellipse of 2,1,18,12
  HRGN e = CreateEllipticRgn(2, 1, 18, 12);
  // Every canvas pixel is compared, so both a pixel missing from the region and one too many fail.
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x)
      ASSERT_EQ(bool(PtInRegion(e, x, y)), c.Pixel(x, y) == 0) << x << "," << y;
  DeleteObject(e);
  const TPoint tri[] = {{0, 0}, {8, 0}, {0, 8}};
  // A pixel belongs to the region when its centre lies inside the outline. For (6, 0) the centre's
  // coordinates add up to 7, below 8, so it is in; for (4, 4) they add up to 9. At (7, 0) they add
  // up to exactly 8, and a centre on this edge counts as out.
  HRGN p = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(p, 0, 0));
  EXPECT_TRUE(PtInRegion(p, 6, 0));
  EXPECT_FALSE(PtInRegion(p, 7, 0)); // centre (7.5, 0.5) lies beyond the edge x + y = 8
  EXPECT_FALSE(PtInRegion(p, 4, 4));
  DeleteObject(p);
  // Corner ellipses of 4 by 4 have a radius of 2. The centre of pixel (0, 0) is about 2.12 from
  // the corner's centre at (2, 2), so it is cut off, while the middles of the sides stay.
  HRGN rr = CreateRoundRectRgn(0, 0, 10, 10, 4, 4);
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_TRUE(PtInRegion(rr, 5, 0));
  EXPECT_TRUE(PtInRegion(rr, 0, 5));
  DeleteObject(rr);
}

TEST(Clipping, ClipRectsSaveRestoreAndSelectClipRgn) {
  TPixelCanvas c(8, 4);
  HDC dc = c.DC();
  const std::map<COLORREF, char> legend = {{0xFFFFFF, '.'}, {0x000000, '#'}};
  TRect all(0, 0, 8, 4);
  // Saved before any clipping, so that the restore further down has to bring back the state
  // without a clip region.
  int saved = SaveDC(dc);
  EXPECT_EQ(IntersectClipRect(dc, 1, 0, 7, 4), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 3, 1, 5, 3), COMPLEXREGION);
  TRect box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, TRect(1, 0, 7, 4));
  // The last rectangle shares only column 1 of row 0 with the clip, which is enough to count as
  // visible.
  TRect inHole(3, 1, 5, 3), outside(7, 0, 8, 4), partly(0, 0, 2, 1);
  EXPECT_FALSE(RectVisible(dc, &inHole));
  EXPECT_FALSE(RectVisible(dc, &outside));
  EXPECT_TRUE(RectVisible(dc, &partly));
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Art(legend), Rows({".######.", ".##..##.", ".##..##.", ".######."}));
  RestoreDC(dc, saved);
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn tells by its result whether a clip region is set: 0 for none, 1 when probe has
  // received a copy.
  EXPECT_EQ(GetClipRgn(dc, probe), 0); // restored to no clip region
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.Art(legend), Rows({"........", "........", "........", "........"}));

  // SelectClipRgn copies: changing the region afterwards changes nothing.
  HRGN r = CreateRectRgn(0, 0, 2, 2);
  SelectClipRgn(dc, r);
  SetRectRgn(r, 0, 0, 8, 4);
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Art(legend), Rows({"##......", "##......", "........", "........"}));
  EXPECT_EQ(GetClipRgn(dc, probe), 1);
  TRect pb;
  GetRgnBox(probe, &pb);
  EXPECT_EQ(pb, TRect(0, 0, 2, 2));
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipRgn(dc, probe), 0);
  DeleteObject(r);
  DeleteObject(probe);
}

TEST(Clipping, WindowDCOriginAndVisibleRegion) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 6);
  HRGN vis = CreateRectRgn(0, 0, 4, 3); // device coordinates of the DC
  // The DC's point (0, 0) falls on surface pixel (3, 2). The visible region therefore covers
  // surface columns 3 to 6 and rows 2 to 4, and it must keep working after vis is deleted.
  HDC dc = CreateDCForSurface(s, TPoint(3, 2), vis);
  DeleteObject(vis);
  ASSERT_TRUE(dc);
  HRGN clip = CreateRectRgn(1, 1, 10, 10);
  SelectClipRgn(dc, clip); // clip in device coordinates, intersected with the visible region
  DeleteObject(clip);
  // Larger than the surface on all sides, so the clip alone decides what gets painted.
  TRect all(-5, -5, 20, 20);
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  TRect box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, TRect(1, 1, 4, 3));
  EXPECT_EQ(GetPixel(dc, 1, 1), 0xFFFFFFu);
  // This point is within the visible region but outside the selected clip, so reading it is
  // refused as well.
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
  // 32-bit pixels.
  auto px = [&](int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       y * cairo_image_surface_get_stride(s))[x];
  };
  int white = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) white += px(x, y) == 0xFFFFFFFFu;
  EXPECT_EQ(white, 3 * 2); // surface pixels 4..6 x 3..4
  EXPECT_EQ(px(4, 3), 0xFFFFFFFFu);
  EXPECT_EQ(px(6, 4), 0xFFFFFFFFu);
  // Moving the DC moves the drawing and its visible region with it.
  SetDCOrigin(dc, TPoint(0, 0));
  TRect one(1, 1, 2, 2);
  FillRect(dc, &one, HBRUSH(GetStockObject(GRAY_BRUSH)));
  cairo_surface_flush(s);
  EXPECT_EQ(px(1, 1), 0xFF808080u);
  DeleteDC(dc);
  cairo_surface_destroy(s);
}

// The kind a clip call returns is the kind of the clip in effect (the clip region within the
// window's visible region and the surface), whether the region lies inside them or reaches out;
// and drawing after several calls goes through the clip they left.
TEST(Clipping, TheKindReturnedIsTheKindOfTheClipInEffect) {
  struct Case {
    const char* Name;
    std::function<int(HDC)> Calls; // the kind the last call returned
    int Kind;
  };
  // Joins the rectangles into one region, selects it and returns the kind SelectClipRgn reports.
  // The region can be deleted straight away because selecting copies it.
  auto select = [](HDC ADC, std::initializer_list<TRect> ARects) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    for (const TRect& rect : ARects) {
      HRGN part = CreateRectRgnIndirect(&rect);
      CombineRgn(r, r, part, RGN_OR);
      DeleteObject(part);
    }
    const int kind = SelectClipRgn(ADC, r);
    DeleteObject(r);
    return kind;
  };
  const Case cases[] = {
      {"inside", [](HDC dc) { return IntersectClipRect(dc, 1, 0, 3, 2); }, SIMPLEREGION},
      {"a hole inside",
       [](HDC dc) {
         IntersectClipRect(dc, 0, 0, 4, 3);
         return ExcludeClipRect(dc, 1, 1, 2, 2);
       },
       COMPLEXREGION},
      {"reaching past the visible region",
       [](HDC dc) { return IntersectClipRect(dc, 1, 1, 10, 10); }, SIMPLEREGION},
      {"two parts, one beyond the visible region",
       [&](HDC dc) {
         // The region itself has two parts, but the visible region ends at x = 4. Only the first
         // part remains in effect, so the kind is simple.
         return select(dc, {TRect(0, 0, 2, 2), TRect(5, 0, 7, 2)});
       },
       SIMPLEREGION},
      {"two parts inside",
       [&](HDC dc) {
         // The two pixels touch neither each other nor the edge of the visible region, so both
         // remain and no single rectangle can describe them.
         return select(dc, {TRect(0, 0, 1, 1), TRect(2, 2, 3, 3)});
       },
       COMPLEXREGION},
      {"all excluded",
       [](HDC dc) {
         IntersectClipRect(dc, 0, 0, 2, 2);
         return ExcludeClipRect(dc, 0, 0, 2, 2);
       },
       NULLREGION},
      {"beyond the visible region", [](HDC dc) { return IntersectClipRect(dc, 5, 0, 8, 3); },
       NULLREGION},
      {"beyond the surface", [](HDC dc) { return IntersectClipRect(dc, -9, 0, -4, 3); },
       NULLREGION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a new surface and DC, so neither a clip nor white pixels carry over from the
    // case before.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 6);
    HRGN vis = CreateRectRgn(0, 0, 4, 3);
    HDC dc = CreateDCForSurface(s, TPoint(3, 2), vis);
    DeleteObject(vis);
    ASSERT_TRUE(dc);
    EXPECT_EQ(c.Calls(dc), c.Kind);
    // The rectangles in effect, made anew: the same kind, and the drawing goes through them.
    HRGN effect = CreateRectRgn(0, 0, 0, 0);
    // The region comes back in surface coordinates, with the DC's origin already added, which is
    // why it can be compared with x and y of the surface below.
    ASSERT_EQ(GetRandomRgn(dc, effect, 4), 1);
    TRect box;
    EXPECT_EQ(GetRgnBox(effect, &box), c.Kind);
    TRect all(-20, -20, 20, 20);
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    cairo_surface_flush(s);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const uint32_t p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                       y * cairo_image_surface_get_stride(s))[x];
        // Tested in both directions: white outside the region fails, and so does an unpainted
        // pixel inside it. A new image surface starts out as zero, so white can only come from the
        // fill.
        EXPECT_EQ(p == 0xFFFFFFFFu, bool(PtInRegion(effect, x, y))) << x << "," << y;
      }
    DeleteObject(effect);
    DeleteDC(dc);
    cairo_surface_destroy(s);
  }
}

TEST(Objects, DeletionWaitsWhileSelectedAndStaleHandlesAreRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH b = CreateSolidBrush(0x123456);
  HGDIOBJ old = SelectObject(dc, b);
  // The saved state now holds the brush too, so selecting the old one back leaves b with that
  // single holder.
  int saved = SaveDC(dc);
  SelectObject(dc, old);
  // Deletion succeeds but is put off. Until the last holder lets go, the handle keeps its type and
  // its attributes can still be read, and only new selections are refused.
  EXPECT_TRUE(DeleteObject(b)); // still held by the saved state
  EXPECT_EQ(GetObjectType(b), OBJ_BRUSH);
  EXPECT_EQ(SelectObject(dc, b), nullptr); // a deleted object cannot be selected again
  RestoreDC(dc, saved);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(b));
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(b, sizeof(lb), &lb), int(sizeof(lb)));
  EXPECT_EQ(lb.lbColor, 0x123456u);
  SelectObject(dc, old); // the last holder lets go: the brush is gone
  EXPECT_EQ(GetObjectType(b), 0);
  EXPECT_FALSE(DeleteObject(b));
  // A new object reusing the slot gets a different handle.
  HBRUSH b2 = CreateSolidBrush(0);
  // If the handles were equal, the stale b would silently stand for the new brush.
  EXPECT_NE(HGDIOBJ(b2), HGDIOBJ(b));
  EXPECT_EQ(GetObjectType(b), 0);
  DeleteObject(b2);
  DeleteDC(dc);
  EXPECT_FALSE(IsValidDC(dc));
}

TEST(Objects, MapModesScaleAndTranslate) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  // The negative extent turns the y axis over. Point (40, 30) maps to x = 40 * 50 / 100 + 10 = 30
  // and y = 30 * -200 / 100 + 300 = 240.
  SetViewportExtEx(dc, 50, -200, nullptr);
  SetViewportOrgEx(dc, 10, 300, nullptr);
  TPoint p[2] = {{0, 0}, {40, 30}};
  LPtoDP(dc, p, 2);
  EXPECT_EQ(p[0], TPoint(10, 300));
  EXPECT_EQ(p[1], TPoint(30, 240));
  DPtoLP(dc, p, 2);
  EXPECT_EQ(p[1], TPoint(40, 30));
  SetMapMode(dc, MM_ISOTROPIC);
  // In isotropic mode the window extent has to be set before the viewport extent, since the
  // viewport is fitted to it.
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 50, 200, nullptr);
  TSize ext;
  GetViewportExtEx(dc, &ext);
  EXPECT_EQ(ext, TSize(50, 50)); // the larger extent shrinks to keep units square
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  // The value -1 means more colours than a palette could count, as GetDeviceCaps reports for
  // devices deeper than 8 bits per pixel.
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
  DeleteDC(dc);
}

// Logical to device rounds to the nearest pixel, halves away from zero, alike for small
// coordinates and for those whose product with the extent outgrows 32 bits.
TEST(Objects, MappedPointsRoundHalvesAwayFromZeroAtAnySize) {
  // The device value is X * VpExt / WinExt. 12 / 8 = 1.5 gives 2 and -3 / 2 = -1.5 gives -2, while
  // 11 / 8 = 1.375 goes down to 1. 2000000002 * 3 no longer fits 32 bits, and the last case leaves
  // no room in 32 bits even for adding a rounding term to X.
  struct TCase {
    int WinExt, VpExt, X, Expected;
  } const cases[] = {
      {2, 1, 1, 1},
      {2, 1, 3, 2},
      {2, 1, -1, -1},
      {2, 1, -3, -2},
      {8, 1, 11, 1},
      {8, 1, 12, 2},
      {4800, 600, 53331, 6666},
      {4800, 600, 53332, 6667},
      {4, 3, 2000000002, 1500000002},
      {4, 3, -2000000002, -1500000002},
      {2, 1, 2147483647, 1073741824},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + " at " + std::to_string(c.VpExt) + "/" +
                 std::to_string(c.WinExt));
    SetWindowExtEx(dc, c.WinExt, c.WinExt, nullptr);
    SetViewportExtEx(dc, c.VpExt, c.VpExt, nullptr);
    TPoint p(c.X, 0);
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.X, c.Expected);
  }
  DeleteDC(dc);
}

TEST(Colors, SystemColoursAndTheirNotification) {
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  // A COLORREF keeps red in its lowest byte, so this is red FF, green FB, blue F0.
  EXPECT_EQ(ColorToRGB(clCream), 0xF0FBFFu);
  EXPECT_EQ(ColorToRGB(TColor(0x00123456)), 0x123456u);
  int calls = 0;
  // The listener reaches its counter through the pointer given at registration. The same function
  // and pointer are passed again to remove it.
  auto listener = [](void* d) { ++*static_cast<int*>(d); };
  AddSysColorListener(listener, &calls);
  int el = COLOR_BTNFACE;
  COLORREF v = 0x010203;
  SetSysColors(1, &el, &v);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x010203u);
  LOGBRUSH lb;
  GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof(lb), &lb);
  EXPECT_EQ(lb.lbColor, 0x010203u);
  // Runs while the listener is still registered and so brings the count to 2; the removal has to
  // come after it.
  ResetSysColors();
  RemoveSysColorListener(listener, &calls);
  SetSysColors(1, &el, &v);
  EXPECT_EQ(calls, 2); // the reset notified, the last change no longer does
  // System colours are shared by the whole process, so they are put back for the tests that
  // follow.
  ResetSysColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
}

TEST(PrinterDC, PageMetricsAndDrawingReachThePdfPage) {
  TempDir tmp;
  // Writes a one-page PDF, with or without content, and returns the file's bytes, so that the two
  // can be compared.
  auto pageBytes = [&](bool Draw) {
    std::string file = tmp.File(Draw ? "drawn.pdf" : "blank.pdf");
    cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 595, 842);
    // Both sizes describe the same sheet: 595 points at 72 to the inch and 4960 dots at 600 to the
    // inch are each about 8.27 inches.
    HDC dc = CreatePrinterDCForSurface(pdf, 600, TSize(4960, 7016));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4960);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    if (Draw) {
      // In printer dots, this is a box 3 inches wide and 1 inch high, one inch in from the left
      // and top.
      TRect r(600, 600, 2400, 1200);
      FillRect(dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
      // A negative height asks for the character height without internal leading: 100 dots at 600
      // per inch make 12 points.
      HFONT f = CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
      SelectObject(dc, f);
      TextOut(dc, 600, 1400, "Sayaç"_a.c_str(), 5);
      // The font is selected out first so that DeleteObject can free it at once instead of waiting
      // for the DC.
      SelectObject(dc, GetStockObject(SYSTEM_FONT));
      DeleteObject(f);
    }
    DeleteDC(dc);
    // The DC goes before its surface, and finishing the surface completes the file, which must
    // happen before the bytes are read.
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    return ReadFileBytes(file);
  };
  std::string blank = pageBytes(false), drawn = pageBytes(true);
  ASSERT_EQ(blank.substr(0, 5), "%PDF-");
  // The drawn page carries a font and more content than the blank one.
  EXPECT_GT(drawn.size(), blank.size() + 500);
  EXPECT_NE(drawn.find("/FontFile"), std::string::npos);
}
