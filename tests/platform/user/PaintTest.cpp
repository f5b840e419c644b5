// Painting: update regions, WM_PAINT with WM_ERASEBKGND, clipping of children, scrolling,
// WM_SETREDRAW, window regions, and a small window tree captured to PNG against a golden file.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "UserTestSupport.h"
#include "tests/support/TestSupport.h"

using Lines = std::vector<std::string>;

namespace {
// Paints the client area of the windows named in Colors with their colour on WM_PAINT.
struct TPainter {
  std::map<HWND, COLORREF> Colors;
  std::vector<TRect> PaintRects;
  bool operator()(HWND W, UINT M, WPARAM, LPARAM, LRESULT& R) {
    auto it = Colors.find(W);
    if (M == WM_ERASEBKGND && it != Colors.end()) {
      R = 1;
      return true;
    }
    if (M != WM_PAINT || it == Colors.end()) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(W, &ps);
    PaintRects.push_back(ps.rcPaint);
    TRect r;
    GetClientRect(W, &r);
    HBRUSH b = CreateSolidBrush(it->second);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(W, &ps);
    return true;
  }
};

// Five bands of ten pixels: a grid's header and four rows.
const COLORREF FiveBands[5] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                               RGB(255, 255, 0)};

// Paints bands of ten pixels down the client area of the windows named in Bands, in their
// colours, and every other window black; notes the paint rectangles.
struct TBandPainter {
  std::map<HWND, std::vector<COLORREF>> Bands;
  std::vector<TRect> PaintRects;
  bool operator()(HWND W, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (M == WM_ERASEBKGND) {
      R = 1;
      return true;
    }
    if (M != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(W, &ps);
    PaintRects.push_back(ps.rcPaint);
    TRect client;
    GetClientRect(W, &client);
    auto it = Bands.find(W);
    const size_t count = it != Bands.end() ? it->second.size() : size_t(client.Bottom + 9) / 10;
    for (size_t i = 0; i < count; ++i) {
      TRect r(0, int(i) * 10, client.Right, int(i) * 10 + 10);
      HBRUSH b = CreateSolidBrush(it != Bands.end() ? it->second[i] : RGB(0, 0, 0));
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    EndPaint(W, &ps);
    return true;
  }
};

// 0x00BBGGRR as the surface's 0xAARRGGBB.
uint32_t Argb(COLORREF C) {
  return 0xFF000000u | (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) |
         GetBValue(C);
}

uint32_t PixelAt(HWND Top, int X, int Y) {
  int w, h;
  auto px = WindowPixels(Top, &w, &h);
  return px.at(size_t(Y) * w + X);
}
} // namespace

TEST_F(UserTest, PaintAfterInvalidationWithAndWithoutErase) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE | WS_BORDER);
  Pump();
  Trace.Clear();
  TRect r(10, 10, 20, 30);
  InvalidateRect(a, &r, true);
  TRect more(15, 25, 40, 35);
  InvalidateRect(a, &more, false);
  TRect upd;
  EXPECT_TRUE(GetUpdateRect(a, &upd, false));
  EXPECT_EQ(upd, TRect(10, 10, 40, 35));
  std::vector<TRect> painted;
  Trace.Handler = [&](HWND W, UINT M, WPARAM, LPARAM, LRESULT&) {
    if (M != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(W, &ps);
    painted.push_back(ps.rcPaint);
    EndPaint(W, &ps);
    return true;
  };
  Pump();
  EXPECT_EQ(Trace.Lines({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}), (Lines{"A:PAINT", "A:ERASEBKGND"}));
  EXPECT_EQ(painted, (std::vector<TRect>{TRect(10, 10, 40, 35)}));
  EXPECT_FALSE(GetUpdateRect(a, &upd, false));
  // No erase asked: no WM_ERASEBKGND; a frame change adds WM_NCPAINT first.
  Trace.Clear();
  InvalidateRect(a, nullptr, false);
  RedrawWindow(a, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}), (Lines{"A:PAINT", "A:NCPAINT"}));
  // ValidateRect removes the area; nothing is left to paint.
  Trace.Clear();
  InvalidateRect(a, &r, true);
  ValidateRect(a, nullptr);
  Pump();
  EXPECT_TRUE(Trace.Lines({WM_PAINT}).empty());
  // WM_SETREDRAW off: invalidation is ignored until it is on again.
  SendMessage(a, WM_SETREDRAW, 0, 0);
  InvalidateRect(a, nullptr, true);
  EXPECT_FALSE(GetUpdateRect(a, nullptr, false));
  SendMessage(a, WM_SETREDRAW, 1, 0);
  InvalidateRect(a, nullptr, true);
  EXPECT_TRUE(GetUpdateRect(a, nullptr, false));
}

// A window invalid all over, invalidated whole again, still gains what the second call asks: the
// erase, and its children's update regions when it does not clip them.
TEST_F(UserTest, AWindowInvalidAllOverInvalidatedAgain) {
  HWND p = Make("P", nullptr, Bounds(0, 0, 60, 40), WS_VISIBLE);
  HWND c = Make("C", p, Bounds(10, 10, 20, 20), WS_VISIBLE);
  Pump();
  // Without the erase, then with it.
  InvalidateRect(c, nullptr, false);
  InvalidateRect(c, nullptr, true);
  Trace.Clear();
  Pump();
  EXPECT_EQ(Trace.Lines({WM_PAINT, WM_ERASEBKGND}), (Lines{"C:PAINT", "C:ERASEBKGND"}));
  // The child made valid between the two calls (it painted, say): the second reaches it again.
  TRect upd;
  InvalidateRect(p, nullptr, false);
  ValidateRect(c, nullptr);
  ASSERT_FALSE(GetUpdateRect(c, &upd, false));
  InvalidateRect(p, nullptr, false);
  EXPECT_TRUE(GetUpdateRect(c, &upd, false));
  EXPECT_EQ(upd, TRect(0, 0, 20, 20));
  // A part invalidated again adds nothing, and the whole stays one rectangle.
  TRect part(5, 5, 15, 15);
  InvalidateRect(p, &part, true);
  EXPECT_TRUE(GetUpdateRect(p, &upd, false));
  EXPECT_EQ(upd, TRect(0, 0, 60, 40));
  Pump();
  EXPECT_FALSE(GetUpdateRect(p, &upd, false));
  DestroyWindow(p);
}

TEST_F(UserTest, ParentsPaintBeforeChildrenAndClipChildrenKeepsThemOut) {
  for (bool clip : {false, true}) {
    SCOPED_TRACE(clip);
    HWND p = Make("P", nullptr, Bounds(0, 0, 60, 40), WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0));
    HWND c = Make("C", p, Bounds(10, 10, 20, 20));
    TPainter painter;
    painter.Colors[p] = RGB(255, 0, 0);
    painter.Colors[c] = RGB(0, 0, 255);
    Trace.Handler = std::ref(painter);
    Pump();
    EXPECT_EQ(Trace.Lines({WM_PAINT}), (Lines{"P:PAINT", "C:PAINT"}));
    EXPECT_EQ(PixelAt(p, 15, 15), Argb(RGB(0, 0, 255)));
    // The parent alone repaints: with WS_CLIPCHILDREN the child keeps its pixels; without it
    // the child is invalidated too and painted over again afterwards.
    Trace.Clear();
    InvalidateRect(p, nullptr, true);
    painter.Colors.erase(c);
    Trace.Handler = [&](HWND W, UINT M, WPARAM Wp, LPARAM Lp, LRESULT& R) {
      if (W == c && M == WM_PAINT) {
        ValidateRect(c, nullptr); // paints nothing
        return true;
      }
      return painter(W, M, Wp, Lp, R);
    };
    Pump();
    EXPECT_EQ(PixelAt(p, 15, 15), clip ? Argb(RGB(0, 0, 255)) : Argb(RGB(255, 0, 0)));
    EXPECT_EQ(Trace.Lines({WM_PAINT}).size(), clip ? 1u : 2u);
    Trace.Handler = nullptr;
    DestroyWindow(p);
    Trace.Clear();
  }
}

TEST_F(UserTest, ScrollWindowMovesPixelsAndInvalidatesWhatIsUncovered) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 40, 40));
  HWND c = Make("C", a, Bounds(0, 30, 10, 10));
  // Rows of four colours, ten pixels each.
  TBandPainter bands;
  bands.Bands[a] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  Trace.Handler = std::ref(bands);
  Pump();
  TRect upd;
  int kind =
      ScrollWindowEx(a, 0, -10, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE | SW_SCROLLCHILDREN);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(upd, TRect(0, 30, 40, 40));
  EXPECT_EQ(PixelAt(a, 20, 5), Argb(RGB(0, 255, 0))); // row 2 moved up
  EXPECT_EQ(PixelAt(a, 20, 25), Argb(RGB(255, 255, 0)));
  TRect cr;
  GetWindowRect(c, &cr);
  EXPECT_EQ(cr.Top, 20); // the child moved with the contents
  TRect pending;
  GetUpdateRect(a, &pending, false);
  EXPECT_EQ(pending, TRect(0, 30, 40, 40));
}

// A grid scrolls the rows below its header: the pixels of the scroll rectangle move, the clip
// rectangle keeps them inside the rows area, and only the strip nothing moved into is invalid.
TEST_F(UserTest, ScrollWindowExMovesOutOfTheScrollRectangleInsideTheClip) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 40, 50));
  const COLORREF* colors = FiveBands;
  TBandPainter bands;
  bands.Bands[a] = {colors, colors + 5};
  Trace.Handler = std::ref(bands);
  std::vector<TRect>& painted = bands.PaintRects;
  Pump();
  painted.clear();
  // One row up: the rows from the second on move, the rows area (below the header) clips.
  const TRect scroll(0, 20, 40, 50), clip(0, 10, 40, 50);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  TRect upd;
  const int kind = ScrollWindowEx(a, 0, -10, &scroll, &clip, rgn, &upd, SW_INVALIDATE);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(upd, TRect(0, 40, 40, 50));
  TRect box;
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  EXPECT_EQ(box, TRect(0, 40, 40, 50));
  DeleteObject(rgn);
  EXPECT_EQ(PixelAt(a, 20, 5), Argb(colors[0]));  // the header stays
  EXPECT_EQ(PixelAt(a, 20, 15), Argb(colors[2])); // moved out of the scroll rectangle
  EXPECT_EQ(PixelAt(a, 20, 35), Argb(colors[4]));
  TRect pending;
  GetUpdateRect(a, &pending, false);
  EXPECT_EQ(pending, TRect(0, 40, 40, 50));
  Pump();
  EXPECT_EQ(painted, (std::vector<TRect>{TRect(0, 40, 40, 50)}));
  // Without a clip rectangle the scroll rectangle clips: nothing reaches the row above it.
  Pump();
  painted.clear();
  rgn = CreateRectRgn(0, 0, 0, 0);
  ScrollWindowEx(a, 0, -10, &scroll, nullptr, rgn, nullptr, SW_INVALIDATE);
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  EXPECT_EQ(box, TRect(0, 40, 40, 50));
  DeleteObject(rgn);
  // Rows were black, green, blue, yellow, yellow; the green one above the rectangle stays.
  EXPECT_EQ(PixelAt(a, 20, 15), Argb(colors[2]));
  EXPECT_EQ(PixelAt(a, 20, 25), Argb(colors[4]));
}

// Pixels waiting for a paint move with the scroll when they stay inside what the clip keeps: the
// update region moves with them and they are repainted where they land. Those that would come
// from outside what the clip keeps (the scroll rectangle reaching past it) do not move: nothing
// would repaint them. Stale pixels are painted magenta here: none may be left after the paint.
TEST_F(UserTest, ScrollWindowExRepaintsThePendingPixelsWhereverTheyLand) {
  struct TCase {
    const char* Name;
    TRect Scroll, Clip, Stale;
    int DY;
  };
  const TCase cases[] = {
      {"inside the kept rectangle", TRect(0, 0, 40, 50), TRect(0, 0, 40, 50), TRect(0, 20, 40, 30),
       -10},
      {"above the clip", TRect(0, 10, 40, 50), TRect(0, 20, 40, 50), TRect(0, 10, 40, 20), 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND a = Make("A", nullptr, Bounds(0, 0, 40, 50));
    const COLORREF* colors = FiveBands;
    TBandPainter bands;
    bands.Bands[a] = {colors, colors + 5};
    Trace.Handler = std::ref(bands);
    Pump();
    InvalidateRect(a, &c.Stale, false);
    HDC dc = GetDC(a);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &c.Stale, magenta);
    DeleteObject(magenta);
    ReleaseDC(a, dc);
    ScrollWindowEx(a, 0, c.DY, &c.Scroll, &c.Clip, nullptr, nullptr, SW_INVALIDATE);
    Pump();
    // The bands stand where the painter puts them wherever a paint reached; nowhere magenta.
    for (int y = 0; y < 50; ++y) EXPECT_NE(PixelAt(a, 20, y), Argb(RGB(255, 0, 255))) << y;
    Trace.Handler = nullptr;
    DestroyWindow(a);
  }
}

// A region split into many rectangles (a pending update in the middle of the client) scrolls
// as a whole: every pixel left valid shows what lay DX, DY away before, in every direction,
// whatever the order the rectangles are moved in.
TEST_F(UserTest, ScrollWindowExOfAManyRectangleRegionReadsEveryPixelBeforeItIsOverwritten) {
  struct TCase {
    int DX, DY;
  };
  for (const TCase c :
       {TCase{0, 7}, TCase{0, -7}, TCase{5, 0}, TCase{-5, 0}, TCase{3, 4}, TCase{-3, -4}}) {
    SCOPED_TRACE(testing::Message() << c.DX << "," << c.DY);
    HWND a = Make("A", nullptr, Bounds(0, 0, 60, 60));
    // Every pixel its own colour.
    Trace.Handler = [a](HWND W, UINT M, WPARAM, LPARAM, LRESULT& R) {
      if (W != a || (M != WM_PAINT && M != WM_ERASEBKGND)) return false;
      R = 1;
      if (M == WM_ERASEBKGND) return true;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(W, &ps);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) SetPixel(dc, x, y, RGB(x * 4, y * 4, 128));
      EndPaint(W, &ps);
      return true;
    };
    Pump();
    int w, h;
    const std::vector<uint32_t> before = WindowPixels(a, &w, &h);
    // Two pending holes split the moved region into bands of several rectangles.
    const TRect hole1(20, 15, 30, 25), hole2(35, 30, 50, 40);
    InvalidateRect(a, &hole1, false);
    InvalidateRect(a, &hole2, false);
    ScrollWindowEx(a, c.DX, c.DY, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    const std::vector<uint32_t> after = WindowPixels(a, &w, &h);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(a, update, false);
    int checked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        if (PtInRegion(update, x, y)) continue;
        ++checked;
        ASSERT_EQ(after[size_t(y) * w + x], before[size_t(y - c.DY) * w + (x - c.DX)])
            << x << "," << y;
      }
    EXPECT_GT(checked, 60 * 60 / 2);
    DeleteObject(update);
    Trace.Handler = nullptr;
    DestroyWindow(a);
  }
}

// The same in a child window away from the top-left corner of its top-level window.
TEST_F(UserTest, ScrollWindowExInAChildWindowMovesItsOwnPixels) {
  HWND top = Make("T", nullptr, Bounds(0, 0, 120, 120));
  HWND c = Make("C", top, Bounds(13, 17, 40, 40));
  const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  TBandPainter bands;
  bands.Bands[c] = {colors, colors + 4};
  Trace.Handler = std::ref(bands);
  Pump();
  const TRect scroll(0, 10, 40, 40), clip(0, 0, 40, 40);
  TRect upd;
  ScrollWindowEx(c, 0, -10, &scroll, &clip, nullptr, &upd, SW_INVALIDATE);
  EXPECT_EQ(upd, TRect(0, 30, 40, 40));
  EXPECT_EQ(PixelAt(top, 13 + 20, 17 + 5), Argb(colors[1]));
  EXPECT_EQ(PixelAt(top, 13 + 20, 17 + 25), Argb(colors[3]));
  EXPECT_EQ(PixelAt(top, 5, 5), Argb(RGB(0, 0, 0))); // the parent is untouched
}

TEST_F(UserTest, InvalidateRgnAddsTheRegionToTheUpdateRegion) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 60, 60));
  TPainter painter;
  painter.Colors[a] = RGB(255, 255, 255);
  Trace.Handler = std::ref(painter);
  Pump();
  painter.PaintRects.clear();
  HRGN two = CreateRectRgn(5, 5, 15, 15);
  HRGN other = CreateRectRgn(30, 40, 50, 50);
  CombineRgn(two, two, other, RGN_OR);
  EXPECT_TRUE(InvalidateRgn(a, two, false));
  HRGN pending = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(a, pending, false), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(pending, two));
  // Nil invalidates the whole client area.
  EXPECT_TRUE(InvalidateRgn(a, nullptr, false));
  TRect upd;
  GetUpdateRect(a, &upd, false);
  EXPECT_EQ(upd, TRect(0, 0, 60, 60));
  ValidateRect(a, nullptr);
  EXPECT_TRUE(InvalidateRgn(a, two, false));
  Pump();
  EXPECT_EQ(painter.PaintRects, (std::vector<TRect>{TRect(5, 5, 50, 50)}));
  DeleteObject(pending);
  DeleteObject(other);
  DeleteObject(two);
}

// Random runs of steps on a rectangle set beside a pixel model of what it should cover: each step
// draws a rectangle inside a Side x Side square and applies it to both, and after every step the
// set must cover each pixel of the model once and no other.
class TRectSetRun {
public:
  static constexpr int Side = 24;
  explicit TRectSetRun(unsigned Seed) : FSeed(Seed) {}
  int Next(int N) {
    FSeed = FSeed * 1103515245u + 12345u;
    return int((FSeed >> 16) % unsigned(N));
  }
  TRect NextRect() {
    const int l = Next(Side), t = Next(Side);
    return TRect(l, t, l + 1 + Next(Side - l), t + 1 + Next(Side - t));
  }
  // AStep(set, model, rect) applies one step to both.
  template <class TStep> void Run(int ASteps, TStep AStep) {
    for (int step = 0; step < ASteps; ++step) {
      AStep(FSet, FModel, NextRect());
      int covered = 0;
      for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
          int times = 0;
          for (const TRect& q : FSet.Rects()) times += PtInRect(q, TPoint(x, y)) ? 1 : 0;
          ASSERT_EQ(times, FModel[y][x] ? 1 : 0) << "step " << step << " at " << x << "," << y;
          covered += times;
        }
      ASSERT_EQ(FSet.Area(), covered) << "step " << step;
    }
  }

private:
  unsigned FSeed;
  detail::TRectSet FSet;
  bool FModel[Side][Side] = {};
};

// An update region is a set of disjoint rectangles: after any run of rectangles added and taken
// away it covers each pixel once exactly when the pixel was last added, whether a rectangle
// meets none, one or several of those already there, lies inside one or covers them.
TEST(RectSet, CoversEachPixelOnceExactlyWhenItWasLastAdded) {
  TRectSetRun run(7);
  run.Run(600, [&](detail::TRectSet& ASet, auto& AModel, const TRect& r) {
    const bool add = run.Next(3) != 0;
    if (add) ASet.Add(r);
    else ASet.Subtract(r);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) AModel[y][x] = add;
  });
}

// Clipped to a rectangle (as a window's update region is to its client area) the set keeps what
// lay inside it, still once per pixel, between additions of rectangles that meet it, lie inside
// one of its rectangles or cover it.
TEST(RectSet, ClippedToARectangleKeepsWhatLayInsideIt) {
  TRectSetRun run(11);
  run.Run(600, [&](detail::TRectSet& ASet, auto& AModel, const TRect& r) {
    const bool clip = run.Next(4) == 0;
    if (clip) ASet.Intersect(r);
    else ASet.Add(r);
    for (int y = 0; y < TRectSetRun::Side; ++y)
      for (int x = 0; x < TRectSetRun::Side; ++x) {
        const bool inside = PtInRect(r, TPoint(x, y));
        AModel[y][x] = clip ? AModel[y][x] && inside : AModel[y][x] || inside;
      }
  });
}

TEST_F(UserTest, WindowRegionShapesHitTestingAndPainting) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 40, 40));
  TPainter painter;
  painter.Colors[a] = RGB(0, 128, 0);
  Trace.Handler = std::ref(painter);
  SetWindowRgn(a, CreateEllipticRgn(0, 0, 40, 40), true);
  Pump();
  EXPECT_EQ(WindowFromPoint(TPoint(20, 20)), a);
  EXPECT_EQ(WindowFromPoint(TPoint(1, 1)), nullptr); // outside the ellipse
  EXPECT_EQ(PixelAt(a, 20, 20), Argb(RGB(0, 128, 0)));
  EXPECT_NE(PixelAt(a, 1, 1), Argb(RGB(0, 128, 0)));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(a, copy), ERROR);
  EXPECT_TRUE(PtInRegion(copy, 20, 20));
  DeleteObject(copy);
}

// A parent that clips its children paints where a child with an empty window region stands
// (the child shows nothing there), and not where a visible child does.
TEST_F(UserTest, ClippingChildrenLeavesOutAChildWithAnEmptyRegion) {
  HWND parent = Make("P", nullptr, Bounds(0, 0, 60, 30), WS_VISIBLE | WS_CLIPCHILDREN);
  HWND hidden = Make("H", parent, Bounds(0, 0, 30, 30));
  HWND shown = Make("S", parent, Bounds(30, 0, 30, 30));
  TPainter painter;
  painter.Colors[parent] = RGB(0, 128, 0);
  painter.Colors[hidden] = RGB(255, 0, 0);
  painter.Colors[shown] = RGB(0, 0, 255);
  Trace.Handler = std::ref(painter);
  SetWindowRgn(hidden, CreateRectRgn(0, 0, 0, 0), true);
  InvalidateRect(parent, nullptr, true);
  Pump();
  EXPECT_EQ(PixelAt(parent, 10, 10), Argb(RGB(0, 128, 0))) << "under the hidden child";
  EXPECT_EQ(PixelAt(parent, 45, 10), Argb(RGB(0, 0, 255))) << "the shown child";
}

// What a child's window region leaves out of the child is painted by what lies beneath it: the
// parent clipping its children, or the sibling below it.
TEST_F(UserTest, WhatAChildsRegionLeavesOutShowsWhatLiesBeneath) {
  struct TCase {
    const char* Name;
    TRect Region; // of the top child (window coordinates); empty: an ellipse filling it
    TPoint Inside, Outside;
  };
  const TCase cases[] = {
      {"the left half", TRect(0, 0, 15, 30), TPoint(5, 10), TPoint(20, 10)},
      {"a band inside", TRect(5, 10, 25, 20), TPoint(15, 15), TPoint(15, 5)},
      {"an ellipse", TRect(), TPoint(15, 15), TPoint(1, 1)},
  };
  for (const TCase& c : cases)
    for (bool sibling : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (sibling ? " over a sibling" : " over the parent"));
      HWND parent = Make("P", nullptr, Bounds(0, 0, 60, 30), WS_VISIBLE | WS_CLIPCHILDREN);
      // The top child at the parent's left; with a sibling, one below it under the same place.
      HWND top = Make("T", parent, Bounds(0, 0, 30, 30), WS_VISIBLE | WS_CLIPSIBLINGS);
      HWND below =
          sibling ? Make("B", parent, Bounds(0, 0, 30, 30), WS_VISIBLE | WS_CLIPSIBLINGS) : nullptr;
      SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      TPainter painter;
      painter.Colors[parent] = RGB(0, 128, 0);
      painter.Colors[top] = RGB(255, 0, 0);
      if (below) painter.Colors[below] = RGB(0, 0, 255);
      Trace.Handler = std::ref(painter);
      SetWindowRgn(top,
                   c.Region.IsEmpty() ? CreateEllipticRgn(0, 0, 30, 30)
                                      : CreateRectRgnIndirect(&c.Region),
                   true);
      RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      Pump();
      const COLORREF beneath = sibling ? RGB(0, 0, 255) : RGB(0, 128, 0);
      EXPECT_EQ(PixelAt(parent, c.Inside.X, c.Inside.Y), Argb(RGB(255, 0, 0))) << "in the region";
      EXPECT_EQ(PixelAt(parent, c.Outside.X, c.Outside.Y), Argb(beneath)) << "left out of it";
      Trace.Handler = nullptr;
      DestroyWindow(parent);
    }
}

TEST_F(UserTest, CapturedWindowTreeMatchesGoldenPng) {
  // A framed, captioned window with a scroll bar, a sunken child and two coloured children.
  HWND top = Make("Top", nullptr, Bounds(50, 60, 120, 90),
                  WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 30;
  SetScrollInfo(top, SB_VERT, &si, true);
  HWND edge = Make("Edge", top, Bounds(4, 4, 60, 40), WS_VISIBLE, WS_EX_CLIENTEDGE);
  HWND red = Make("Red", edge, Bounds(2, 2, 20, 10));
  HWND blue = Make("Blue", top, Bounds(70, 20, 20, 30), WS_VISIBLE | WS_BORDER);
  SetWindowText(top, "Pano");
  TPainter painter;
  painter.Colors[top] = RGB(212, 208, 200);
  painter.Colors[edge] = RGB(255, 255, 255);
  painter.Colors[red] = RGB(200, 0, 0);
  painter.Colors[blue] = RGB(0, 0, 160);
  Trace.Handler = std::ref(painter);
  Pump();
  TempDir dir;
  std::string shot = dir.File("tree.png");
  ASSERT_TRUE(CaptureWindowToPng(top, shot));
  const std::string golden = "data/window_tree.png";
  if (std::getenv("UPDATE_GOLDEN")) {
    std::ifstream in(shot, std::ios::binary);
    std::ofstream out(golden, std::ios::binary);
    out << in.rdbuf();
  }
  // ImageMagick judges: the number of differing pixels.
  std::string cmd = "compare -metric AE '" + golden + "' '" + shot + "' null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  char buf[128] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  EXPECT_EQ(std::string(buf, n).substr(0, 1), "0") << "differing pixels: " << std::string(buf, n);
  // A subtree captures alone, with its frame.
  std::string sub = dir.File("edge.png");
  ASSERT_TRUE(CaptureWindowToPng(edge, sub));
  std::string id = "identify -format %wx%h '" + sub + "'";
  p = popen(id.c_str(), "r");
  n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  EXPECT_EQ(std::string(buf, n), "60x40");
  // A file that cannot be written is an error, with nothing left behind.
  EXPECT_THROW(CaptureWindowToPng(top, dir.File("missing/dir/x.png")), EFCreateError);
}
