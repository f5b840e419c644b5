// Exact pixels of the primitives: edge rules, pens inside the bounds, raster operations,
// pattern alignment, focus rectangles and edges.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/GdiTestHooks.h"
#include "tests/platform/gdi/PixelFixture.h"

namespace {
const std::map<COLORREF, char> BW = {{0xFFFFFF, '.'}, {0x000000, '#'}};

struct TScopedBrush {
  HBRUSH H;
  explicit TScopedBrush(COLORREF C) : H(CreateSolidBrush(C)) {}
  ~TScopedBrush() { DeleteObject(H); }
};
} // namespace

TEST(Primitives, FillRectExcludesRightAndBottom) {
  TPixelCanvas c(6, 5);
  TScopedBrush black(0);
  TRect r(1, 1, 4, 3);
  FillRect(c.DC(), &r, black.H);
  TRect empty(3, 3, 3, 5), inverted(5, 4, 4, 3);
  FillRect(c.DC(), &empty, black.H);
  FillRect(c.DC(), &inverted, black.H);
  // An inverted rectangle is normalised, as PatBlt does with negative extents.
  EXPECT_EQ(c.Art(BW), Rows({"......", ".###..", ".###..", "....#.", "......"}));
}

// Solid fills of every width from one pixel to the whole row, at odd and even starts, through a
// clip with a hole: each pixel inside the rectangle and the clip takes the colour, no other.
TEST(Primitives, SolidFillsOfAnyWidthPaintExactlyTheirClippedPixels) {
  constexpr int W = 70, H = 4;
  const TRect hole(30, 1, 37, 3);
  TScopedBrush black(0);
  for (int left : {0, 1, 3, 17}) {
    for (int width = 1; left + width <= W; width += width < 20 ? 1 : 7) {
      TPixelCanvas c(W, H);
      ExcludeClipRect(c.DC(), hole.Left, hole.Top, hole.Right, hole.Bottom);
      const TRect r(left, 1, left + width, 3);
      FillRect(c.DC(), &r, black.H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const TPoint p(x, y);
          const bool inside = PtInRect(&r, p) && !PtInRect(&hole, p);
          ASSERT_EQ(c.Pixel(x, y), inside ? 0x000000u : 0xFFFFFFu)
              << "left " << left << " width " << width << " at " << x << "," << y;
        }
    }
  }
}

TEST(Primitives, FrameRectIsOnePixelInsideTheBounds) {
  TPixelCanvas c(6, 5);
  TScopedBrush black(0);
  TRect r(1, 0, 5, 4);
  FrameRect(c.DC(), &r, black.H);
  EXPECT_EQ(c.Art(BW), Rows({".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(Primitives, LinesInEightDirectionsLeaveTheLastPoint) {
  struct Case {
    const char* Name;
    TPoint From, To;
    std::string Art;
  };
  const Case cases[] = {
      {"east", {1, 2}, {4, 2}, Rows({".....", ".....", ".###.", ".....", "....."})},
      {"west", {4, 2}, {1, 2}, Rows({".....", ".....", "..###", ".....", "....."})},
      {"south", {2, 0}, {2, 3}, Rows({"..#..", "..#..", "..#..", ".....", "....."})},
      {"north", {2, 4}, {2, 1}, Rows({".....", ".....", "..#..", "..#..", "..#.."})},
      {"south-east", {0, 0}, {3, 3}, Rows({"#....", ".#...", "..#..", ".....", "....."})},
      {"north-west", {4, 4}, {1, 1}, Rows({".....", ".....", "..#..", "...#.", "....#"})},
      {"north-east", {0, 4}, {3, 1}, Rows({".....", ".....", "..#..", ".#...", "#...."})},
      {"south-west", {4, 0}, {1, 3}, Rows({"....#", "...#.", "..#..", ".....", "....."})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPixelCanvas c(5, 5);
    MoveToEx(c.DC(), k.From.X, k.From.Y, nullptr);
    LineTo(c.DC(), k.To.X, k.To.Y);
    EXPECT_EQ(c.Art(BW), k.Art);
    TPoint pos;
    GetCurrentPositionEx(c.DC(), &pos);
    EXPECT_EQ(pos, k.To);
  }
}

// A vertical line keeps what every line keeps: the clip region, the mix mode, the dashes of
// its pen, the surface's edges and the window origin.
TEST(Primitives, VerticalLinesKeepTheClipTheMixModeAndTheDashes) {
  struct Case {
    const char* Name;
    int Pen, Rop;
    bool Clip;
    TPoint From, To, Origin;
    std::string Art;
  };
  // The canvas has a black top row; the clip region, where used, leaves out row 2.
  const Case cases[] = {
      {"down",
       PS_SOLID,
       R2_COPYPEN,
       false,
       {1, 0},
       {1, 4},
       {0, 0},
       Rows({"####", ".#..", ".#..", ".#..", "...."})},
      {"up, clipped",
       PS_SOLID,
       R2_COPYPEN,
       true,
       {2, 4},
       {2, 0},
       {0, 0},
       Rows({"####", "..#.", "....", "..#.", "..#."})},
      {"inverting over the black row",
       PS_SOLID,
       R2_NOT,
       false,
       {0, 0},
       {0, 3},
       {0, 0},
       Rows({".###", "#...", "#...", "....", "...."})},
      {"starting above the surface",
       PS_SOLID,
       R2_COPYPEN,
       false,
       {3, -5},
       {3, 2},
       {0, 0},
       Rows({"####", "...#", "....", "....", "...."})},
      {"through the window origin",
       PS_SOLID,
       R2_COPYPEN,
       true,
       {5, 1},
       {5, 5},
       {4, 0},
       Rows({"####", ".#..", "....", ".#..", ".#.."})},
      {"dotted", PS_DOT, R2_COPYPEN, false, {1, 1}, {1, 5}, {0, 0}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPixelCanvas c(4, 5);
    TRect top(0, 0, 4, 1);
    FillRect(c.DC(), &top, HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (k.Clip) SelectClipRects(c.DC(), {TRect(0, 0, 4, 2), TRect(0, 3, 4, 5)});
    SetWindowOrgEx(c.DC(), k.Origin.X, k.Origin.Y, nullptr);
    HPEN pen = CreatePen(k.Pen, 1, 0);
    HGDIOBJ old = SelectObject(c.DC(), pen);
    SetROP2(c.DC(), k.Rop);
    MoveToEx(c.DC(), k.From.X, k.From.Y, nullptr);
    LineTo(c.DC(), k.To.X, k.To.Y);
    SelectObject(c.DC(), old);
    DeleteObject(pen);
    if (!k.Art.empty()) {
      EXPECT_EQ(c.Art(BW), k.Art);
      continue;
    }
    // A dotted line leaves gaps: some of its rows are painted, not all of them.
    int painted = 0;
    for (int y = 1; y < 5; ++y) painted += c.Pixel(1, y) == 0;
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, 4);
  }
}

// Grid lines go in one call: each two-point polyline leaves its last point; a count below two
// anywhere refuses the whole call before anything is drawn.
TEST(Primitives, PolyPolylineDrawsEveryLineInOneRecordedCall) {
  TPixelCanvas c(6, 5);
  TGdiRecorder recorder;
  SetDCRecorder(c.DC(), &recorder);
  const TPoint points[] = {{0, 1}, {6, 1}, {2, 0}, {2, 5}, {4, 2}, {4, 4}, {5, 4}};
  const DWORD counts[] = {2, 2, 3};
  EXPECT_TRUE(PolyPolyline(c.DC(), points, counts, 3));
  EXPECT_EQ(c.Art(BW), Rows({"..#...", "######", "..#.#.", "..#.#.", "..#.#."}));
  ASSERT_EQ(recorder.Calls.size(), 1u);
  EXPECT_EQ(recorder.Calls[0].Name, "PolyPolyline");
  EXPECT_EQ(recorder.Calls[0].Args,
            (std::vector<int>{3, 2, 0, 1, 6, 1, 2, 2, 0, 2, 5, 3, 4, 2, 4, 4, 5, 4}));
  EXPECT_EQ(recorder.Calls[0].Color, COLORREF(0));
  recorder.Clear();
  TPixelCanvas d(6, 5);
  SetDCRecorder(d.DC(), &recorder);
  const DWORD bad[] = {2, 1};
  EXPECT_FALSE(PolyPolyline(d.DC(), points, bad, 2));
  EXPECT_EQ(d.Art(BW), Rows({"......", "......", "......", "......", "......"}));
  EXPECT_TRUE(recorder.Calls.empty());
  EXPECT_FALSE(PolyPolyline(d.DC(), nullptr, counts, 1));
  SetDCRecorder(d.DC(), nullptr);
  SetDCRecorder(c.DC(), nullptr);
}

// The solid lines of one PolyPolyline are the pixels the same lines drawn one by one with
// LineTo give: along either axis in either direction, slanted, of one point, inside a clip.
TEST(Primitives, PolyPolylineOfSolidLinesPaintsWhatLineToPaints) {
  struct TCase {
    const char* What;
    std::vector<TPoint> Points;
    std::vector<DWORD> Counts;
    TRect Clip; // empty: none
  };
  const TCase cases[] = {
      {"right and down", {{0, 1}, {7, 1}, {2, 0}, {2, 6}}, {2, 2}, TRect()},
      {"left and up", {{7, 2}, {1, 2}, {5, 6}, {5, 0}}, {2, 2}, TRect()},
      {"slanted and bent", {{0, 0}, {6, 5}, {1, 5}, {1, 1}, {6, 1}}, {2, 3}, TRect()},
      {"one point", {{3, 3}, {3, 3}, {0, 4}, {7, 4}}, {2, 2}, TRect()},
      {"clipped", {{0, 1}, {7, 1}, {2, 0}, {2, 6}, {0, 5}, {6, 0}}, {2, 2, 2}, TRect(1, 0, 4, 4)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TPixelCanvas multi(7, 6), single(7, 6);
    if (!k.Clip.IsEmpty()) {
      IntersectClipRect(multi.DC(), k.Clip.Left, k.Clip.Top, k.Clip.Right, k.Clip.Bottom);
      IntersectClipRect(single.DC(), k.Clip.Left, k.Clip.Top, k.Clip.Right, k.Clip.Bottom);
    }
    EXPECT_TRUE(PolyPolyline(multi.DC(), k.Points.data(), k.Counts.data(), DWORD(k.Counts.size())));
    size_t p = 0;
    for (DWORD n : k.Counts) {
      MoveToEx(single.DC(), k.Points[p].X, k.Points[p].Y, nullptr);
      for (DWORD i = 1; i < n; ++i) LineTo(single.DC(), k.Points[p + i].X, k.Points[p + i].Y);
      p += n;
    }
    EXPECT_EQ(multi.Art(BW), single.Art(BW));
  }
}

TEST(Primitives, PolygonFillsPixelCentresAndFramesWithThePen) {
  TPixelCanvas c(7, 6);
  HGDIOBJ oldBrush = SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(c.DC(), GetStockObject(NULL_PEN));
  const TPoint tri[] = {{0, 0}, {6, 0}, {0, 6}};
  Polygon(c.DC(), tri, 3);
  // Without a pen only the interior: pixels whose centres lie inside.
  EXPECT_EQ(c.Art(BW), Rows({"#####..", "####...", "###....", "##.....", "#......", "......."}));
  SelectObject(c.DC(), oldBrush);
  SelectObject(c.DC(), oldPen);

  TPixelCanvas d(6, 6);
  const TPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  SelectObject(d.DC(), GetStockObject(NULL_BRUSH));
  Polygon(d.DC(), square, 4);
  // The pen closes the outline through every vertex, right and bottom edges included.
  EXPECT_EQ(d.Art(BW), Rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(Primitives, PolygonWindingModes) {
  // A pentagram: the centre is outside with ALTERNATE and inside with WINDING.
  const TPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    TPixelCanvas c(21, 20);
    SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
    SelectObject(c.DC(), GetStockObject(NULL_PEN));
    SetPolyFillMode(c.DC(), mode);
    Polygon(c.DC(), star, 5);
    EXPECT_EQ(c.Pixel(10, 10), mode == WINDING ? 0u : 0xFFFFFFu) << mode;
    EXPECT_EQ(c.Pixel(10, 3), 0u);
  }
}

TEST(Primitives, RectangleEllipseRoundRectStayInsideTheirBounds) {
  struct Case {
    const char* Name;
    int Kind;
  };
  for (Case k : {Case{"Rectangle", 0}, Case{"Ellipse", 1}, Case{"RoundRect", 2}}) {
    for (int penWidth : {1, 3}) {
      SCOPED_TRACE(std::string(k.Name) + " pen " + std::to_string(penWidth));
      TPixelCanvas c(24, 20);
      HPEN pen = CreatePen(PS_SOLID, penWidth, 0);
      HBRUSH brush = CreateSolidBrush(0x0000FF);
      SelectObject(c.DC(), pen);
      SelectObject(c.DC(), brush);
      switch (k.Kind) {
      case 0: Rectangle(c.DC(), 3, 2, 21, 17); break;
      case 1: Ellipse(c.DC(), 3, 2, 21, 17); break;
      case 2: RoundRect(c.DC(), 3, 2, 21, 17, 8, 6); break;
      }
      // Every painted pixel lies in 3..20 x 2..16, and each side of the bounds is touched.
      int minX = 99, minY = 99, maxX = -1, maxY = -1;
      for (int y = 0; y < c.H; ++y)
        for (int x = 0; x < c.W; ++x)
          if (c.Pixel(x, y) != 0xFFFFFF) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
          }
      EXPECT_EQ(minX, 3);
      EXPECT_EQ(maxX, 20);
      EXPECT_EQ(minY, 2);
      EXPECT_EQ(maxY, 16);
      // The centre is brush, the bounds' middle of each side is pen.
      EXPECT_EQ(c.Pixel(12, 9), 0x0000FFu);
      EXPECT_EQ(c.Pixel(3, 9), 0u);
      EXPECT_EQ(c.Pixel(20, 9), 0u);
      EXPECT_EQ(c.Pixel(12, 2), 0u);
      EXPECT_EQ(c.Pixel(12, 16), 0u);
      EXPECT_EQ(c.Pixel(3 + penWidth, 9), 0x0000FFu);
      SelectObject(c.DC(), GetStockObject(BLACK_PEN));
      SelectObject(c.DC(), GetStockObject(WHITE_BRUSH));
      DeleteObject(pen);
      DeleteObject(brush);
    }
  }
}

TEST(Primitives, EllipseIsSymmetric) {
  TPixelCanvas c(11, 7);
  SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  Ellipse(c.DC(), 0, 0, 11, 7);
  std::string art = c.Art(BW);
  std::vector<std::string> rows;
  for (size_t p = 0; p < art.size(); p = art.find('\n', p) + 1)
    rows.push_back(art.substr(p, art.find('\n', p) - p));
  for (size_t y = 0; y < rows.size(); ++y) {
    EXPECT_EQ(rows[y], std::string(rows[y].rbegin(), rows[y].rend())) << "row " << y;
    EXPECT_EQ(rows[y], rows[rows.size() - 1 - y]) << "row " << y;
  }
  EXPECT_EQ(rows[3], "###########");
  EXPECT_EQ(rows[0].find('#'), 3u);
}

TEST(Primitives, RasterOperationsOnPixels) {
  // Left half black, right half white; a red pen with each mix mode across both.
  struct Case {
    int Rop;
    COLORREF OnBlack, OnWhite;
  };
  const Case cases[] = {
      {R2_COPYPEN, 0x0000FF, 0x0000FF},   {R2_XORPEN, 0x0000FF, 0xFFFF00},
      {R2_NOTXORPEN, 0xFFFF00, 0x0000FF}, {R2_NOT, 0xFFFFFF, 0x000000},
      {R2_NOP, 0x000000, 0xFFFFFF},       {R2_MERGEPEN, 0x0000FF, 0xFFFFFF},
      {R2_MASKPEN, 0x000000, 0x0000FF},   {R2_BLACK, 0x000000, 0x000000},
      {R2_WHITE, 0xFFFFFF, 0xFFFFFF},     {R2_NOTCOPYPEN, 0xFFFF00, 0xFFFF00},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Rop);
    TPixelCanvas c(4, 1);
    TRect left(0, 0, 2, 1);
    FillRect(c.DC(), &left, HBRUSH(GetStockObject(BLACK_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
    SelectObject(c.DC(), pen);
    SetROP2(c.DC(), k.Rop);
    MoveToEx(c.DC(), 1, 0, nullptr);
    LineTo(c.DC(), 3, 0);
    EXPECT_EQ(c.Pixel(0, 0), 0u);
    EXPECT_EQ(c.Pixel(1, 0), k.OnBlack);
    EXPECT_EQ(c.Pixel(2, 0), k.OnWhite);
    EXPECT_EQ(c.Pixel(3, 0), 0xFFFFFFu);
    SelectObject(c.DC(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(Primitives, XorTwiceAndInvertTwiceRestore) {
  TPixelCanvas c(8, 8);
  TScopedBrush red(0x0000FF);
  TRect r(1, 1, 6, 6);
  FillRect(c.DC(), &r, red.H);
  std::string before = c.Art({{0xFFFFFF, '.'}, {0x0000FF, 'r'}});
  TRect inv(0, 2, 8, 5);
  InvertRect(c.DC(), &inv);
  EXPECT_EQ(c.Pixel(0, 2), 0u);
  EXPECT_EQ(c.Pixel(2, 2), 0xFFFF00u);
  InvertRect(c.DC(), &inv);
  SelectObject(c.DC(), red.H);
  PatBlt(c.DC(), 2, 0, 3, 8, PATINVERT);
  EXPECT_EQ(c.Pixel(2, 0), 0xFFFF00u);
  EXPECT_EQ(c.Pixel(2, 2), 0u);
  PatBlt(c.DC(), 2, 0, 3, 8, PATINVERT);
  SelectObject(c.DC(), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(c.Art({{0xFFFFFF, '.'}, {0x0000FF, 'r'}}), before);
}

TEST(Primitives, FocusRectIsDottedAndTwiceRestores) {
  TPixelCanvas c(7, 5);
  TScopedBrush blue(0xFF0000);
  TRect fill(0, 0, 3, 5);
  FillRect(c.DC(), &fill, blue.H);
  const std::map<COLORREF, char> legend = {
      {0xFFFFFF, '.'}, {0xFF0000, 'b'}, {0x000000, '#'}, {0x00FFFF, 'y'}};
  std::string before = c.Art(legend);
  TRect r(1, 0, 7, 5);
  DrawFocusRect(c.DC(), &r);
  EXPECT_EQ(c.Art(legend), Rows({"byb#.#.", "bbb...#", "byb....", "bbb...#", "byb#.#."}));
  DrawFocusRect(c.DC(), &r);
  EXPECT_EQ(c.Art(legend), before);
}

// Thin frames (a pixel, a line, two rows), a window origin and a clip of two rectangles: the
// dots stand where the corner's parity puts them, each once, and only inside the clip.
TEST(Primitives, FocusRectDotsEveryOtherFramePixelWithinTheClip) {
  const struct {
    TRect R;
    TPoint Origin;
    bool Clipped;
  } cases[] = {
      {{2, 1, 9, 6}, {0, 0}, false},  {{3, 3, 4, 4}, {0, 0}, false}, {{1, 0, 2, 7}, {0, 0}, false},
      {{0, 2, 10, 3}, {0, 0}, false}, {{1, 1, 8, 3}, {0, 0}, false}, {{0, 0, 10, 7}, {0, 0}, true},
      {{-1, 1, 7, 5}, {2, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.R.Left) + "," + std::to_string(c.R.Top) + "," +
                 std::to_string(c.R.Right) + "," + std::to_string(c.R.Bottom));
    TPixelCanvas canvas(10, 7, 0x000000);
    SetViewportOrgEx(canvas.DC(), c.Origin.X, c.Origin.Y, nullptr);
    const TRect clipA(0, 0, 4, 7), clipB(6, 2, 10, 5);
    if (c.Clipped) SelectClipRects(canvas.DC(), {clipA, clipB});
    DrawFocusRect(canvas.DC(), &c.R);
    const TRect s(c.R.Left + c.Origin.X, c.R.Top + c.Origin.Y, c.R.Right + c.Origin.X,
                  c.R.Bottom + c.Origin.Y);
    for (int y = 0; y < canvas.H; ++y)
      for (int x = 0; x < canvas.W; ++x) {
        const bool frame = x >= s.Left && x < s.Right && y >= s.Top && y < s.Bottom &&
                           (x == s.Left || x == s.Right - 1 || y == s.Top || y == s.Bottom - 1);
        const TPoint p(x, y);
        const bool inClip = !c.Clipped || PtInRect(&clipA, p) || PtInRect(&clipB, p);
        const bool dot = frame && inClip && ((x - s.Left) + (y - s.Top)) % 2 == 0;
        EXPECT_EQ(canvas.Pixel(x, y), dot ? 0xFFFFFFu : 0u) << x << "," << y;
      }
  }
}

TEST(Primitives, PatternBrushFollowsTheBrushOrigin) {
  // A 2x2 checker pattern from an 8x8 bitmap.
  HBITMAP pat = CreateBitmap(8, 8, 1, 32, nullptr);
  HDC pdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(pdc, pat);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(pdc, x, y, ((x / 2 + y / 2) % 2) ? 0xFFFFFF : 0x000000);
  SelectObject(pdc, old);
  DeleteDC(pdc);
  HBRUSH brush = CreatePatternBrush(pat);
  DeleteObject(pat);
  struct Case {
    TPoint Org;
    std::string Art;
  };
  const Case cases[] = {
      {{0, 0}, Rows({"##..##", "##..##", "..##..", "..##..", "##..##"})},
      {{1, 0}, Rows({".##..#", ".##..#", "#..##.", "#..##.", ".##..#"})},
      {{0, 1}, Rows({"..##..", "##..##", "##..##", "..##..", "..##.."})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Org.X * 10 + k.Org.Y);
    TPixelCanvas c(6, 5);
    SetBrushOrgEx(c.DC(), k.Org.X, k.Org.Y, nullptr);
    TRect r(0, 0, 6, 5);
    FillRect(c.DC(), &r, brush);
    EXPECT_EQ(c.Art(BW), k.Art);
  }
  // The pattern stays fixed to the DC, not to the rectangle being filled.
  TPixelCanvas c(6, 5);
  TRect a(0, 0, 3, 5), b(3, 0, 6, 5);
  FillRect(c.DC(), &a, brush);
  FillRect(c.DC(), &b, brush);
  EXPECT_EQ(c.Art(BW), cases[0].Art);
  DeleteObject(brush);
}

TEST(Primitives, DrawEdgeVariants) {
  const std::map<COLORREF, char> legend = {{GetSysColor(COLOR_3DLIGHT), 'l'},
                                           {GetSysColor(COLOR_3DDKSHADOW), 'd'},
                                           {GetSysColor(COLOR_BTNHIGHLIGHT), 'h'},
                                           {GetSysColor(COLOR_BTNSHADOW), 's'},
                                           {0x00FFFF, '.'}};
  ASSERT_EQ(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNFACE)); // 'l' doubles as the face
  struct Case {
    const char* Name;
    UINT Edge, Flags;
    std::string Art;
    TRect Adjusted;
  };
  const Case cases[] = {
      {"raised", EDGE_RAISED, BF_RECT, Rows({"llllld", "lhhhsd", "lh..sd", "lssssd", "dddddd"}),
       TRect(0, 0, 6, 5)},
      {"sunken", EDGE_SUNKEN, BF_RECT, Rows({"sssssh", "sdddlh", "sd..lh", "sllllh", "hhhhhh"}),
       TRect(0, 0, 6, 5)},
      {"etched", EDGE_ETCHED, BF_RECT, Rows({"sssssh", "shhhsh", "sh..sh", "sssssh", "hhhhhh"}),
       TRect(0, 0, 6, 5)},
      {"raised outer, left and top", BDR_RAISEDOUTER, BF_TOPLEFT,
       Rows({"llllll", "l.....", "l.....", "l.....", "l....."}), TRect(0, 0, 6, 5)},
      {"sunken inner, middle, adjust", BDR_SUNKENINNER, BF_RECT | BF_MIDDLE | BF_ADJUST,
       Rows({"dddddl", "dlllll", "dlllll", "dlllll", "llllll"}), TRect(1, 1, 5, 4)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPixelCanvas c(6, 5, 0x00FFFF);
    TRect r(0, 0, 6, 5);
    DrawEdge(c.DC(), &r, k.Edge, k.Flags);
    EXPECT_EQ(c.Art(legend), k.Art);
    if (k.Flags & BF_ADJUST) {
      EXPECT_EQ(r, k.Adjusted);
    }
  }
}

// FillRects paints, pixel for pixel, what FillRect paints for each of its rectangles in turn:
// overlapping rectangles in their order, through a clip with a hole and a moved window origin,
// over a held text that a later rectangle covers, with solid, system-colour, hatched and hollow
// brushes.
TEST(Primitives, FillRectsPaintWhatFillRectPaintsForEach) {
  constexpr int W = 60, H = 24;
  const TRect rects[] = {{2, 2, 30, 12}, {20, 6, 50, 20}, {0, 18, 60, 19}, {44, 0, 45, 24}};
  HBRUSH hatched = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  TScopedBrush red(RGB(255, 0, 0));
  const struct {
    const char* Name;
    HBRUSH Brush;
  } brushes[] = {{"solid", red.H},
                 {"system colour", HBRUSH(HGDIOBJ(uint32_t(COLOR_BTNSHADOW + 1)))},
                 {"hatched", hatched},
                 {"hollow", HBRUSH(GetStockObject(NULL_BRUSH))}};
  for (const auto& b : brushes) {
    SCOPED_TRACE(b.Name);
    auto paint = [&](bool AtOnce) {
      auto c = std::make_unique<TPixelCanvas>(W, H);
      SetDCHoldsTexts(c->DC(), true);
      SetWindowOrgEx(c->DC(), -3, 2, nullptr);
      ExcludeClipRect(c->DC(), 10, 4, 16, 9);
      SetBkMode(c->DC(), TRANSPARENT);
      TextOut(c->DC(), 22, 4, "WWW", 3); // held, under the second rectangle
      if (AtOnce) EXPECT_EQ(FillRects(c->DC(), rects, int(std::size(rects)), b.Brush), 1);
      else
        for (const TRect& r : rects) FillRect(c->DC(), &r, b.Brush);
      SetDCHoldsTexts(c->DC(), false);
      return c;
    };
    const auto one = paint(false), all = paint(true);
    int painted = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        ASSERT_EQ(all->Pixel(x, y), one->Pixel(x, y)) << x << "," << y;
        painted += one->Pixel(x, y) != 0xFFFFFF;
      }
    EXPECT_GT(painted, 0); // the text at least
  }
  DeleteObject(hatched);
  EXPECT_EQ(FillRects(nullptr, rects, 1, red.H), 0);
}
