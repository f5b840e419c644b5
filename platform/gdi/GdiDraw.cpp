// Pixel painting and the primitives: rectangles, lines, shapes, blits, edges and frame controls.
// Everything is scan-converted into spans of whole pixels and painted through one span painter,
// so that the edge rules, raster operations, pattern alignment and clipping hold for every
// primitive alike.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <pixman.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Gdi_internal.h"

using namespace detail;

namespace detail {

uint32_t ApplyRop2(int Rop2, uint32_t P, uint32_t D) {
  uint32_t t = uint32_t(Rop2 - 1) & 0xF, r = 0;
  if (t & 1) r |= ~P & ~D;
  if (t & 2) r |= ~P & D;
  if (t & 4) r |= P & ~D;
  if (t & 8) r |= P & D;
  return (r & 0xFFFFFF) | 0xFF000000;
}

uint32_t ApplyRop3(Byte Rop, uint32_t P, uint32_t S, uint32_t D) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((Rop >> i) & 1)) continue;
    uint32_t m = ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    r |= m;
  }
  return (r & 0xFFFFFF) | 0xFF000000;
}

namespace {

// Solid rectangles this wide and wider are handed to pixman's fill, which stores many pixels a
// step; narrower ones (a cell's border, a grid line) cost less than its call.
constexpr int WidePixelFill = 16;

void PaintRectPixels(TDC& DC, const TRect& R, const TPaintSource& Src) {
  Byte* data = cairo_image_surface_get_data(DC.Surface);
  int stride = cairo_image_surface_get_stride(DC.Surface);
  if (Src.Rop2 == R2_COPYPEN && !Src.Pattern) {
    const int w = R.Width();
    if (w <= 0 || R.Bottom <= R.Top) return;
    if (w >= WidePixelFill &&
        pixman_fill(reinterpret_cast<uint32_t*>(data), stride / int(sizeof(uint32_t)), 32, R.Left,
                    R.Top, w, R.Height(), Src.Pixel))
      return;
    // A vertical line (a cell's border) is one store a row.
    Byte* p = data + size_t(R.Top) * size_t(stride) + size_t(R.Left) * sizeof(uint32_t);
    const uint32_t pixel = Src.Pixel;
    if (w == 1) {
      for (int y = R.Top; y < R.Bottom; ++y, p += stride) *reinterpret_cast<uint32_t*>(p) = pixel;
    } else {
      for (int y = R.Top; y < R.Bottom; ++y, p += stride)
        std::fill_n(reinterpret_cast<uint32_t*>(p), w, pixel);
    }
    return;
  }
  for (int y = R.Top; y < R.Bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    if (Src.Rop2 == R2_COPYPEN) {
      // Pattern pixels with zero alpha are holes (hatch background in TRANSPARENT mode).
      for (int x = R.Left; x < R.Right; ++x) {
        uint32_t p = SourceAt(Src, x, y);
        if (p >> 24) row[x] = p;
      }
    } else if (Src.Rop2 == R2_NOP) {
      return;
    } else {
      for (int x = R.Left; x < R.Right; ++x) {
        uint32_t p = SourceAt(Src, x, y);
        if (p >> 24) row[x] = ApplyRop2(Src.Rop2, p, row[x]);
      }
    }
  }
}

// Surfaces without pixels (printer pages): copy only, through cairo.
// The tile of a pattern source (a new reference): the brush's own when it was coloured alike.
cairo_surface_t* PatternTile(const TPaintSource& Src) {
  int w = Src.PatternWidth, h = Src.PatternHeight;
  TBrushObj* brush = Src.Brush;
  cairo_surface_t* tile = nullptr;
  if (brush && brush->Tile && brush->TileFg == Src.Fg && brush->TileBg == Src.Bg) {
    tile = cairo_surface_reference(brush->Tile);
  } else {
    bool holes = false;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n && !holes; ++i)
      holes = (Src.Pattern[i] >> 24) == 0;
    // An opaque pattern is an opaque image, which a document takes without a mask.
    tile = cairo_image_surface_create(holes ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t p = Src.Pattern[size_t(y) * size_t(w) + size_t(x)];
        // Premultiplied: a hole is all zeros, every other pixel is opaque.
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = (p >> 24) ? (p | 0xFF000000) : 0;
      }
    cairo_surface_mark_dirty(tile);
    if (brush) {
      if (brush->Tile) cairo_surface_destroy(brush->Tile);
      brush->Tile = cairo_surface_reference(tile);
      brush->TileFg = Src.Fg;
      brush->TileBg = Src.Bg;
    }
  }
  return tile;
}

} // namespace

void SetTileSource(cairo_t* Cr, cairo_surface_t* Tile, TPoint Org) {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(Tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -Org.X, -Org.Y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(Cr, pattern);
  cairo_pattern_destroy(pattern);
}

namespace {

// What a source paints with on a surface without pixels: its colour, or its whole pattern as one
// repeating fill from the brush origin (pixels of zero alpha are holes).
void SetCairoSource(cairo_t* Cr, const TPaintSource& Src) {
  if (Src.Pattern && Src.Rop2 != R2_WHITE && Src.Rop2 != R2_BLACK) {
    cairo_surface_t* tile = PatternTile(Src);
    SetTileSource(Cr, tile, Src.Org);
    cairo_surface_destroy(tile);
    return;
  }
  uint32_t p = Src.Pattern ? Src.Pattern[0] : Src.Pixel;
  if (Src.Rop2 == R2_WHITE) p = 0xFFFFFFFF;
  else if (Src.Rop2 == R2_BLACK) p = 0xFF000000;
  cairo_set_source_rgb(Cr, ((p >> 16) & 255) / 255.0, ((p >> 8) & 255) / 255.0, (p & 255) / 255.0);
}

// The colour a source without a pattern paints with on a surface without pixels (0xRRGGBB), as
// SetCairoSource sets it; false for a pattern, which is held by its tile.
bool SolidColorOf(const TPaintSource& Src, uint32_t& Rgb) {
  if (Src.Pattern && Src.Rop2 != R2_WHITE && Src.Rop2 != R2_BLACK) return false;
  uint32_t p = Src.Pattern ? Src.Pattern[0] : Src.Pixel;
  if (Src.Rop2 == R2_WHITE) p = 0xFFFFFFFF;
  else if (Src.Rop2 == R2_BLACK) p = 0xFF000000;
  Rgb = p & 0xFFFFFF;
  return true;
}

void PaintRectCairo(TDC& DC, const TRect& R, const TPaintSource& Src) {
  cairo_t* cr = ContextOf(DC);
  SetCairoSource(cr, Src);
  cairo_rectangle(cr, R.Left, R.Top, R.Width(), R.Height());
  cairo_fill(cr);
}

// A fill of one colour on a surface without pixels (a printer's page), in surface pixels: held,
// cut to each band of the clip.
void HoldSolidFill(TDC& DC, const TRect& R, uint32_t Rgb) { HoldSolidFills(DC, &R, 1, Rgb); }
} // namespace

void FillSurfaceRect(TDC& DC, TRect R, const TPaintSource& Src) {
  if (R.IsEmpty() || !DC.Surface) return;
  UpdateClip(DC);
  bool pixels = HasPixels(DC);
  if (pixels) {
    FlushBatchUnder(DC, R); // texts held under the fill are drawn first
    cairo_surface_flush(DC.Surface);
  }
  uint32_t rgb = 0;
  const bool solid = !pixels && SolidColorOf(Src, rgb);
  if (solid) {
    HoldSolidFill(DC, R, rgb);
    return;
  }
  // A pattern is held with its tile and its origin within the tile: fills of one brush at the
  // same phase then become one fill of one pattern in the document.
  cairo_surface_t* tile = pixels || solid ? nullptr : PatternTile(Src);
  TPoint phase;
  if (tile) {
    const int w = Src.PatternWidth, h = Src.PatternHeight;
    phase = TPoint((Src.Org.X % w + w) % w, (Src.Org.Y % h + h) % h);
  }
  for (const TRect& c : DC.ClipRects) {
    if (c.Top >= R.Bottom) break; // bands are sorted by top
    TRect i;
    if (!IntersectRect(&i, &R, &c)) continue;
    if (pixels) PaintRectPixels(DC, i, Src);
    else BatchTileFill(DC, i, tile, phase);
  }
  if (tile) cairo_surface_destroy(tile);
  if (pixels) cairo_surface_mark_dirty(DC.Surface);
}

void PlotPixel(TDC& DC, int X, int Y, const TPaintSource& Src) {
  FillSurfaceRect(DC, TRect(X, Y, X + 1, Y + 1), Src);
}

static void MergeSpans(std::vector<TSpan>& S) {
  std::sort(S.begin(), S.end(),
            [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
  size_t o = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i].X1 <= S[i].X0) continue;
    if (o > 0 && S[o - 1].Y == S[i].Y && S[i].X0 <= S[o - 1].X1)
      S[o - 1].X1 = std::max(S[o - 1].X1, S[i].X1);
    else S[o++] = S[i];
  }
  S.resize(o);
}

// Spans on a surface without pixels (a printer page): merged into as few rectangles as the
// shape allows (runs along a row, then equal runs on consecutive rows) and filled as one path,
// so a line is one rectangle in the document rather than one per pixel.
static void FillSpansCairo(TDC& DC, const std::vector<TSpan>& Spans, const TPaintSource& Src) {
  std::vector<TSpan> merged = Spans;
  MergeSpans(merged);
  std::vector<TRect> rects;
  std::map<std::pair<int, int>, size_t> open; // columns -> the rectangle ending on this row
  for (const TSpan& s : merged) {
    auto it = open.find({s.X0, s.X1});
    if (it != open.end() && rects[it->second].Bottom == s.Y) {
      ++rects[it->second].Bottom;
    } else {
      open[{s.X0, s.X1}] = rects.size();
      rects.emplace_back(s.X0, s.Y, s.X1, s.Y + 1);
    }
  }
  cairo_t* cr = ContextOf(DC);
  SetCairoSource(cr, Src);
  cairo_new_path(cr);
  for (const TRect& r : rects)
    for (const TRect& c : DC.ClipRects) {
      TRect i;
      if (IntersectRect(&i, &r, &c)) cairo_rectangle(cr, i.Left, i.Top, i.Width(), i.Height());
    }
  cairo_fill(cr);
}

void FillSpans(TDC& DC, const std::vector<TSpan>& Spans, const TPaintSource& Src) {
  if (!DC.Surface || Spans.empty()) return;
  UpdateClip(DC);
  bool pixels = HasPixels(DC);
  if (!pixels) {
    FillSpansCairo(DC, Spans, Src);
    return;
  }
  FlushBatch(DC); // texts held are drawn first
  cairo_surface_flush(DC.Surface);
  for (const TSpan& s : Spans) {
    TRect r(s.X0, s.Y, s.X1, s.Y + 1);
    for (const TRect& c : DC.ClipRects) {
      if (c.Top > s.Y) break;
      if (c.Bottom <= s.Y) continue;
      TRect i;
      if (!IntersectRect(&i, &r, &c)) continue;
      if (pixels) PaintRectPixels(DC, i, Src);
      else PaintRectCairo(DC, i, Src);
    }
  }
  if (pixels) cairo_surface_mark_dirty(DC.Surface);
}

TPaintSource BrushSource(TDC& DC, HBRUSH Brush) {
  TPaintSource s;
  s.Rop2 = DC.S.Rop2;
  TBrushObj* b = BrushOf(Brush);
  if (!b) {
    s.Rop2 = R2_NOP;
    return s;
  }
  s.Org = TPoint(DC.S.BrushOrg.X + DC.Origin.X, DC.S.BrushOrg.Y + DC.Origin.Y);
  s.Brush = b;
  switch (b->Style) {
  case BS_NULL: s.Rop2 = R2_NOP; break;
  case BS_SOLID: s.Pixel = ColorToPixel(b->Color); break;
  case BS_HATCHED:
  case BS_PATTERN:
    s.PatternWidth = b->PatternWidth;
    s.PatternHeight = b->PatternHeight;
    if (b->Style == BS_PATTERN && !b->Mono) {
      s.Pattern = b->Pattern.data();
    } else {
      // Hatch lines take the brush colour, the rest the background colour (a hole, pixel 0,
      // in TRANSPARENT mode); monochrome patterns take the text colour for clear bits and the
      // background colour for set bits.
      uint32_t fg = b->Style == BS_HATCHED ? ColorToPixel(b->Color) : ColorToPixel(DC.S.TextColor);
      uint32_t bg =
          b->Style == BS_HATCHED && DC.S.BkMode == TRANSPARENT ? 0 : ColorToPixel(DC.S.BkColor);
      // The colours key the brush's coloured pixels and its cached tile (a hole, 0, differs
      // from every colour): a brush filling many areas in the same colours colours them once.
      s.Fg = fg;
      s.Bg = bg;
      if (b->Colored.size() != b->Bits.size() || b->ColoredFg != fg || b->ColoredBg != bg) {
        b->Colored.resize(b->Bits.size());
        for (size_t i = 0; i < b->Bits.size(); ++i) {
          bool set = b->Bits[i] != 0;
          b->Colored[i] = b->Style == BS_HATCHED ? (set ? fg : bg) : (set ? bg : fg);
        }
        b->ColoredFg = fg;
        b->ColoredBg = bg;
      }
      s.Pattern = b->Colored.data();
    }
    break;
  }
  return s;
}

TPaintSource PenSource(TDC& DC, const TPenObj& Pen) {
  TPaintSource s;
  s.Rop2 = Pen.Style == PS_NULL ? R2_NOP : DC.S.Rop2;
  s.Pixel = ColorToPixel(Pen.Color);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Scan conversion
void PolygonSpans(const std::vector<std::vector<TPoint>>& Polys, int FillMode,
                  std::vector<TSpan>& Out) {
  int ymin = INT32_MAX, ymax = INT32_MIN;
  for (auto& p : Polys)
    for (auto& q : p) {
      ymin = std::min(ymin, q.Y);
      ymax = std::max(ymax, q.Y);
    }
  if (ymin >= ymax) return;
  struct Cross {
    double X;
    int Dir;
  };
  std::vector<Cross> xs;
  for (int y = ymin; y < ymax; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (auto& p : Polys) {
      size_t n = p.size();
      if (n < 3) continue;
      for (size_t i = 0; i < n; ++i) {
        TPoint a = p[i], b = p[(i + 1) % n];
        if (a.Y == b.Y) continue;
        int dir = a.Y < b.Y ? 1 : -1;
        if (dir < 0) std::swap(a, b);
        if (yc < a.Y || yc >= b.Y) continue;
        xs.push_back({a.X + (yc - a.Y) * double(b.X - a.X) / double(b.Y - a.Y), dir});
      }
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.X < b.X; });
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].Dir;
      bool inside = FillMode == WINDING ? wind != 0 : (i % 2 == 0);
      if (!inside) continue;
      int x0 = int(std::ceil(xs[i].X - 0.5)), x1 = int(std::ceil(xs[i + 1].X - 0.5));
      if (x1 > x0) Out.push_back({y, x0, x1});
    }
  }
  MergeSpans(Out);
}

// The first pixel of row Y inside the ellipse bounded by L,T,R,B, or INT32_MAX when none.
static int EllipseRowStart(int L, int T, int R, int B, int Y) {
  double rx = (R - L) / 2.0, ry = (B - T) / 2.0;
  if (rx <= 0 || ry <= 0) return INT32_MAX;
  double cx = (L + R) / 2.0, cy = (T + B) / 2.0;
  double dy = (Y + 0.5 - cy) / ry;
  if (std::abs(dy) >= 1) return INT32_MAX;
  double half = rx * std::sqrt(1 - dy * dy);
  int x0 = int(std::ceil(cx - half - 0.5));
  if (x0 >= L + R - x0) return INT32_MAX;
  return x0;
}

void EllipseSpans(int L, int T, int R, int B, std::vector<TSpan>& Out) {
  for (int y = T; y < B; ++y) {
    int x0 = EllipseRowStart(L, T, R, B, y);
    if (x0 != INT32_MAX) Out.push_back({y, x0, L + R - x0});
  }
}

void RoundRectSpans(int L, int T, int R, int B, int W, int H, std::vector<TSpan>& Out) {
  W = std::min(std::abs(W), R - L);
  H = std::min(std::abs(H), B - T);
  if (W < 2 || H < 2) {
    for (int y = T; y < B; ++y) Out.push_back({y, L, R});
    return;
  }
  int top = T + H / 2, bottom = B - H / 2;
  for (int y = T; y < B; ++y) {
    int x0 = L;
    if (y < top) x0 = EllipseRowStart(L, T, L + W, T + H, y);
    else if (y >= bottom) x0 = EllipseRowStart(L, B - H, L + W, B, y);
    if (x0 == INT32_MAX) continue;
    Out.push_back({y, x0, L + R - x0});
  }
}

cairo_region_t* RegionFromSpans(const std::vector<TSpan>& Spans) {
  std::vector<cairo_rectangle_int_t> rects;
  rects.reserve(Spans.size());
  for (const TSpan& s : Spans)
    if (s.X1 > s.X0) rects.push_back({s.X0, s.Y, s.X1 - s.X0, 1});
  return cairo_region_create_rectangles(rects.data(), int(rects.size()));
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
namespace {
// Spans of A minus spans of B (both merged and sorted).
std::vector<TSpan> SubtractSpans(const std::vector<TSpan>& A, const std::vector<TSpan>& B) {
  std::vector<TSpan> out;
  size_t j = 0;
  for (const TSpan& a : A) {
    while (j < B.size() && B[j].Y < a.Y) ++j;
    int x = a.X0;
    for (size_t k = j; k < B.size() && B[k].Y == a.Y; ++k) {
      if (B[k].X1 <= x) continue;
      if (B[k].X0 >= a.X1) break;
      if (B[k].X0 > x) out.push_back({a.Y, x, B[k].X0});
      x = std::max(x, B[k].X1);
    }
    if (x < a.X1) out.push_back({a.Y, x, a.X1});
  }
  return out;
}

// Dash patterns of cosmetic pens, in pixels: on, off, on, off...
const std::vector<int>& DashPattern(int Style) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6},
      dashdotdot{9, 3, 3, 3, 3, 3}, none{};
  switch (Style) {
  case PS_DASH: return dash;
  case PS_DOT: return dot;
  case PS_DASHDOT: return dashdot;
  case PS_DASHDOTDOT: return dashdotdot;
  }
  return none;
}

// Pixels of a one-pixel line from A to B, B excluded (surface coordinates).
template <class F> void BresenhamLine(TPoint A, TPoint B, F&& Plot) {
  int dx = std::abs(B.X - A.X), dy = std::abs(B.Y - A.Y);
  int sx = A.X < B.X ? 1 : -1, sy = A.Y < B.Y ? 1 : -1;
  int x = A.X, y = A.Y;
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      Plot(x, y);
      if (err > 0 || (err == 0 && sx > 0)) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      Plot(x, y);
      if (err > 0 || (err == 0 && sy > 0)) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

struct TLineState {
  int DashPos = 0; // position in the dash pattern carried across the segments of one call
};

// Draws one segment with the DC's pen. Wide pens become the filled outline of the segment with
// round ends.
void DrawSegment(TDC& dc, TPoint A, TPoint B, const TPenObj& pen, TLineState& st) {
  if (pen.Style == PS_NULL) return;
  TPaintSource src = PenSource(dc, pen);
  int w = ScaleX(dc, pen.Width);
  if (w <= 1) {
    const auto& dash = DashPattern(pen.Style);
    std::vector<TSpan> on, off;
    int total = 0;
    for (int d : dash) total += d;
    if (total == 0 && A.Y == B.Y && A.X != B.X) {
      // A solid horizontal line: one span, the last point left out.
      on.push_back(A.X < B.X ? TSpan{A.Y, A.X, B.X} : TSpan{A.Y, B.X + 1, A.X + 1});
      FillSpans(dc, on, src);
      return;
    }
    if (total == 0 && A.X == B.X && A.Y != B.Y && HasPixels(dc)) {
      // A solid vertical line on pixels: one column of rows, the last point left out, painted
      // as one rectangle instead of a span for every row.
      FillSurfaceRect(
          dc, A.Y < B.Y ? TRect(A.X, A.Y, A.X + 1, B.Y) : TRect(A.X, B.Y + 1, A.X + 1, A.Y + 1),
          src);
      return;
    }
    BresenhamLine(A, B, [&](int x, int y) {
      bool draw = true;
      if (total) {
        int p = st.DashPos % total, k = 0;
        while (p >= dash[k]) {
          p -= dash[k];
          ++k;
        }
        draw = (k % 2) == 0;
        ++st.DashPos;
      }
      // Neighbours on one row extend the row's last span: a horizontal line is one span.
      std::vector<TSpan>& spans = draw ? on : off;
      if (!spans.empty() && spans.back().Y == y && spans.back().X1 == x) ++spans.back().X1;
      else if (!spans.empty() && spans.back().Y == y && spans.back().X0 == x + 1) --spans.back().X0;
      else spans.push_back({y, x, x + 1});
    });
    FillSpans(dc, on, src);
    if (!off.empty() && dc.S.BkMode == OPAQUE) {
      TPaintSource bk = src;
      bk.Pixel = ColorToPixel(dc.S.BkColor);
      FillSpans(dc, off, bk);
    }
    return;
  }
  double dx = B.X - A.X, dy = B.Y - A.Y, len = std::sqrt(dx * dx + dy * dy);
  std::vector<TSpan> spans;
  double r = w / 2.0;
  if (len > 0) {
    double nx = -dy / len * r, ny = dx / len * r;
    // Scale up to keep precision in the integer polygon converter: use a direct scan instead.
    struct P {
      double X, Y;
    } q[4] = {
        {A.X + nx, A.Y + ny}, {B.X + nx, B.Y + ny}, {B.X - nx, B.Y - ny}, {A.X - nx, A.Y - ny}};
    double ymin = 1e18, ymax = -1e18;
    for (auto& p : q) {
      ymin = std::min(ymin, p.Y);
      ymax = std::max(ymax, p.Y);
    }
    for (int y = int(std::floor(ymin)); y <= int(std::ceil(ymax)); ++y) {
      double yc = y + 0.5, lo = 1e18, hi = -1e18;
      for (int i = 0; i < 4; ++i) {
        P a = q[i], b = q[(i + 1) % 4];
        if ((yc < std::min(a.Y, b.Y)) || (yc >= std::max(a.Y, b.Y)) || a.Y == b.Y) continue;
        double x = a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      if (lo < hi) {
        int x0 = int(std::ceil(lo - 0.5)), x1 = int(std::ceil(hi - 0.5));
        if (x1 > x0) spans.push_back({y, x0, x1});
      }
    }
  }
  int h0 = w / 2;
  EllipseSpans(A.X - h0, A.Y - h0, A.X - h0 + w, A.Y - h0 + w, spans);
  EllipseSpans(B.X - h0, B.Y - h0, B.X - h0 + w, B.Y - h0 + w, spans);
  MergeSpans(spans);
  FillSpans(dc, spans, src);
}

// The solid one-pixel lines of a multi-polyline on pixels (a grid's lines, a thousand and more a
// page): the held texts drawn and the surface flushed once for the whole call, each line along an
// axis painted straight as the rectangle DrawSegment would paint, the last point left out; a
// slanted one drawn by DrawSegment.
void SolidPolyPolyline(TDC& dc, const TPoint* Points, const DWORD* Counts, DWORD Polys,
                       const TPenObj& pen) {
  UpdateClip(dc);
  FlushBatch(dc);
  cairo_surface_flush(dc.Surface);
  const TPaintSource src = PenSource(dc, pen);
  auto paint = [&](const TRect& R) {
    for (const TRect& c : dc.ClipRects) {
      if (c.Top >= R.Bottom) break; // bands are sorted by top
      TRect i;
      if (IntersectRect(&i, &R, &c)) PaintRectPixels(dc, i, src);
    }
  };
  for (DWORD n = 0; n < Polys; ++n) {
    TLineState st;
    for (DWORD k = 0; k + 1 < Counts[n]; ++k) {
      const TPoint A = LPtoSurface(dc, Points[k]), B = LPtoSurface(dc, Points[k + 1]);
      if (A.Y == B.Y && A.X != B.X) {
        paint(A.X < B.X ? TRect(A.X, A.Y, B.X, A.Y + 1) : TRect(B.X + 1, A.Y, A.X + 1, A.Y + 1));
      } else if (A.X == B.X && A.Y != B.Y) {
        paint(A.Y < B.Y ? TRect(A.X, A.Y, A.X + 1, B.Y) : TRect(A.X, B.Y + 1, A.X + 1, A.Y + 1));
      } else if (A != B) {
        cairo_surface_mark_dirty(dc.Surface);
        DrawSegment(dc, A, B, pen, st);
        cairo_surface_flush(dc.Surface);
      }
    }
    Points += Counts[n];
  }
  cairo_surface_mark_dirty(dc.Surface);
}

// Fill with the brush and frame with the pen a shape given by its outer and inner span sets.
void PaintShape(TDC& dc, const std::vector<TSpan>& Outer, const std::vector<TSpan>& Inner,
                bool NullPen) {
  TPaintSource bs = BrushSource(dc, dc.S.Brush);
  if (NullPen) {
    FillSpans(dc, Outer, bs);
    return;
  }
  FillSpans(dc, Inner, bs);
  TPenObj* pen = PenOf(dc.S.Pen);
  FillSpans(dc, SubtractSpans(Outer, Inner), PenSource(dc, *pen));
}

int PenWidthOf(TDC& dc) {
  TPenObj* p = PenOf(dc.S.Pen);
  if (!p || p->Style == PS_NULL) return 0;
  return std::max(1, ScaleX(dc, p->Width));
}

// FillRect's fill of Rects (logical coordinates) with Brush, the brush's paint source made once.
void FillWithBrush(TDC& DC, const TRect* Rects, int Count, HBRUSH Brush) {
  TPaintSource s = BrushSource(DC, Brush);
  s.Rop2 = R2_COPYPEN; // FillRect ignores the DC's mix mode
  if (s.Brush && s.Brush->Style == BS_NULL) return;
  for (int i = 0; i < Count; ++i) FillSurfaceRect(DC, LRectToSurface(DC, Rects[i]), s);
}
} // namespace

// ---------------------------------------------------------------------------------------------
int FillRect(HDC DC, const TRect* R, HBRUSH Brush) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!R) return 0;
  // The brush's colour is looked up only for a recorder: a printed page fills thousands of
  // rectangles.
  Record(*dc, "FillRect", {R->Left, R->Top, R->Right, R->Bottom},
         dc->Recorder ? BrushColorOf(Brush) : 0);
  // Brushes given as COLOR_xxx + 1 (the window-class convention).
  if (Brush.Id >= 1 && Brush.Id <= uint32_t(SysColorCount))
    Brush = GetSysColorBrush(int(Brush.Id) - 1);
  // A solid brush on a surface without pixels (a printer's page, thousands of cell borders):
  // its fill is held in its colour at once, with no paint source made for it.
  if (TBrushObj* b = BrushOf(Brush); b && b->Style == BS_SOLID && dc->Surface && !HasPixels(*dc)) {
    HoldSolidFill(*dc, LRectToSurface(*dc, *R), ColorToPixel(b->Color) & 0xFFFFFF);
    return 1;
  }
  FillWithBrush(*dc, R, 1, Brush);
  return 1;
}

int FillRects(HDC DC, const TRect* Rects, int Count, HBRUSH Brush) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!Rects || Count <= 0) return 1;
  // A recorder notes each fill, and a surface without pixels holds each: FillRect's own road.
  if (dc->Recorder || !dc->Surface || !HasPixels(*dc)) {
    for (int i = 0; i < Count; ++i) FillRect(DC, &Rects[i], Brush);
    return 1;
  }
  if (Brush.Id >= 1 && Brush.Id <= uint32_t(SysColorCount))
    Brush = GetSysColorBrush(int(Brush.Id) - 1);
  FillWithBrush(*dc, Rects, Count, Brush);
  return 1;
}

bool FillPrinterRects(HDC DC, const TRect* Rects, int Count, COLORREF Color) {
  TDC* dc = LookupDC(DC);
  if (!dc || !dc->Surface || HasPixels(*dc) || dc->Recorder) return false;
  // The DC is looked up and the colour made once for all the rectangles (a cell's four edges).
  const uint32_t rgb = ColorToPixel(Color) & 0xFFFFFF;
  TRect surface[8];
  for (int done = 0; done < Count;) {
    const int n = std::min(Count - done, 8);
    LRectsToSurface(*dc, Rects + done, surface, n);
    HoldSolidFills(*dc, surface, n, rgb);
    done += n;
  }
  return true;
}

int FrameRect(HDC DC, const TRect* R, HBRUSH Brush) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!R) return 0;
  Record(*dc, "FrameRect", {R->Left, R->Top, R->Right, R->Bottom}, BrushColorOf(Brush));
  TRect r = LRectToSurface(*dc, *R);
  if (r.IsEmpty()) return 1;
  TPaintSource s = BrushSource(*dc, Brush);
  s.Rop2 = R2_COPYPEN;
  FillSurfaceRect(*dc, TRect(r.Left, r.Top, r.Right, r.Top + 1), s);
  if (r.Height() > 1) FillSurfaceRect(*dc, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), s);
  FillSurfaceRect(*dc, TRect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1), s);
  if (r.Width() > 1) FillSurfaceRect(*dc, TRect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1), s);
  return 1;
}

BOOL InvertRect(HDC DC, const TRect* R) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!R) return 0;
  Record(*dc, "InvertRect", {R->Left, R->Top, R->Right, R->Bottom}, CLR_INVALID);
  TPaintSource s;
  s.Rop2 = R2_NOT;
  FillSurfaceRect(*dc, LRectToSurface(*dc, *R), s);
  return 1;
}

BOOL PatBlt(HDC DC, int X, int Y, int W, int H, DWORD Rop) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "PatBlt", {X, Y, W, H, int(Rop)}, BrushColorOf(dc->S.Brush));
  TRect r = LRectToSurface(*dc, TRect(X, Y, X + W, Y + H));
  TPaintSource s = BrushSource(*dc, dc->S.Brush);
  switch (Rop) {
  case PATCOPY: s.Rop2 = R2_COPYPEN; break;
  case PATINVERT: s.Rop2 = R2_XORPEN; break;
  case DSTINVERT: s.Rop2 = R2_NOT; break;
  case BLACKNESS:
    s.Rop2 = R2_BLACK;
    s.Pattern = nullptr;
    s.Pixel = 0xFF000000;
    break;
  case WHITENESS:
    s.Rop2 = R2_WHITE;
    s.Pattern = nullptr;
    s.Pixel = 0xFFFFFFFF;
    break;
  default: return 0;
  }
  if (s.Rop2 != R2_NOT && s.Rop2 != R2_BLACK && s.Rop2 != R2_WHITE && BrushOf(dc->S.Brush) &&
      BrushOf(dc->S.Brush)->Style == BS_NULL)
    return 1;
  FillSurfaceRect(*dc, r, s);
  return 1;
}

BOOL Rectangle(HDC DC, int L, int T, int R, int B) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "Rectangle", {L, T, R, B}, BrushColorOf(dc->S.Brush));
  TRect r = LRectToSurface(*dc, TRect(L, T, R, B));
  int w = PenWidthOf(*dc);
  std::vector<TSpan> outer, inner;
  if (w == 0) {
    // Without a pen the filled area is one pixel smaller on the right and bottom, as on Windows.
    for (int y = r.Top; y < r.Bottom - 1; ++y) outer.push_back({y, r.Left, r.Right - 1});
    PaintShape(*dc, outer, inner, true);
    return 1;
  }
  for (int y = r.Top; y < r.Bottom; ++y) outer.push_back({y, r.Left, r.Right});
  for (int y = r.Top + w; y < r.Bottom - w; ++y)
    if (r.Right - w > r.Left + w) inner.push_back({y, r.Left + w, r.Right - w});
  PaintShape(*dc, outer, inner, false);
  return 1;
}

BOOL Ellipse(HDC DC, int L, int T, int R, int B) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "Ellipse", {L, T, R, B}, BrushColorOf(dc->S.Brush));
  TRect r = LRectToSurface(*dc, TRect(L, T, R, B));
  int w = PenWidthOf(*dc);
  std::vector<TSpan> outer, inner;
  if (w == 0) {
    EllipseSpans(r.Left, r.Top, r.Right - 1, r.Bottom - 1, outer);
    PaintShape(*dc, outer, inner, true);
    return 1;
  }
  EllipseSpans(r.Left, r.Top, r.Right, r.Bottom, outer);
  EllipseSpans(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w, inner);
  PaintShape(*dc, outer, inner, false);
  return 1;
}

BOOL RoundRect(HDC DC, int L, int T, int R, int B, int W, int H) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "RoundRect", {L, T, R, B, W, H}, BrushColorOf(dc->S.Brush));
  TRect r = LRectToSurface(*dc, TRect(L, T, R, B));
  int cw = ScaleX(*dc, W), ch = ScaleX(*dc, H);
  int w = PenWidthOf(*dc);
  std::vector<TSpan> outer, inner;
  if (w == 0) {
    RoundRectSpans(r.Left, r.Top, r.Right - 1, r.Bottom - 1, cw, ch, outer);
    PaintShape(*dc, outer, inner, true);
    return 1;
  }
  RoundRectSpans(r.Left, r.Top, r.Right, r.Bottom, cw, ch, outer);
  RoundRectSpans(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w, cw - 2 * w, ch - 2 * w, inner);
  PaintShape(*dc, outer, inner, false);
  return 1;
}

namespace {
// Points of the ellipse arc from the ray through (X1,Y1) counter-clockwise to the ray through
// (X2,Y2), all in surface coordinates.
std::vector<TPoint> ArcPoints(const TRect& r, TPoint P1, TPoint P2) {
  double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  double rx = std::max(0.5, (r.Width() - 1) / 2.0), ry = std::max(0.5, (r.Height() - 1) / 2.0);
  double a1 = std::atan2(-(P1.Y - cy), P1.X - cx), a2 = std::atan2(-(P2.Y - cy), P2.X - cx);
  if (a2 <= a1) a2 += 2 * M_PI;
  int n = std::max(8, int((a2 - a1) * std::max(rx, ry)));
  std::vector<TPoint> pts;
  for (int i = 0; i <= n; ++i) {
    double a = a1 + (a2 - a1) * i / n;
    pts.emplace_back(int(std::lround(cx - 0.5 + rx * std::cos(a))),
                     int(std::lround(cy - 0.5 - ry * std::sin(a))));
  }
  return pts;
}

BOOL ArcShape(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2, int Kind) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc,
         Kind == 0   ? "Arc"
         : Kind == 1 ? "Pie"
                     : "Chord",
         {L, T, R, B, X1, Y1, X2, Y2}, Kind == 0 ? PenColorOf(*dc) : BrushColorOf(dc->S.Brush));
  TRect r = LRectToSurface(*dc, TRect(L, T, R, B));
  auto pts = ArcPoints(r, LPtoSurface(*dc, TPoint(X1, Y1)), LPtoSurface(*dc, TPoint(X2, Y2)));
  TPenObj* pen = PenOf(dc->S.Pen);
  if (Kind != 0) {
    std::vector<TPoint> poly = pts;
    if (Kind == 1) poly.emplace_back(int((r.Left + r.Right) / 2), int((r.Top + r.Bottom) / 2));
    std::vector<TSpan> spans;
    PolygonSpans({poly}, ALTERNATE, spans);
    FillSpans(*dc, spans, BrushSource(*dc, dc->S.Brush));
    pts = poly;
    pts.push_back(poly.front());
  }
  TLineState st;
  for (size_t i = 0; i + 1 < pts.size(); ++i) DrawSegment(*dc, pts[i], pts[i + 1], *pen, st);
  return 1;
}
} // namespace

BOOL Arc(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2) {
  return ArcShape(DC, L, T, R, B, X1, Y1, X2, Y2, 0);
}
BOOL Pie(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2) {
  return ArcShape(DC, L, T, R, B, X1, Y1, X2, Y2, 1);
}
BOOL Chord(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2) {
  return ArcShape(DC, L, T, R, B, X1, Y1, X2, Y2, 2);
}

BOOL MoveToEx(HDC DC, int X, int Y, TPoint* Old) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "MoveTo", {X, Y}, CLR_INVALID);
  if (Old) *Old = dc->S.CurPos;
  dc->S.CurPos = TPoint(X, Y);
  return 1;
}
BOOL GetCurrentPositionEx(HDC DC, TPoint* P) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (P) *P = dc->S.CurPos;
  return 1;
}
BOOL LineTo(HDC DC, int X, int Y) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "LineTo", {X, Y}, PenColorOf(*dc));
  TLineState st;
  DrawSegment(*dc, LPtoSurface(*dc, dc->S.CurPos), LPtoSurface(*dc, TPoint(X, Y)),
              *PenOf(dc->S.Pen), st);
  dc->S.CurPos = TPoint(X, Y);
  return 1;
}
BOOL Polyline(HDC DC, const TPoint* Points, int Count) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!Points || Count < 2) return 0;
  TLineState st;
  for (int i = 0; i + 1 < Count; ++i)
    DrawSegment(*dc, LPtoSurface(*dc, Points[i]), LPtoSurface(*dc, Points[i + 1]),
                *PenOf(dc->S.Pen), st);
  return 1;
}
BOOL PolyPolyline(HDC DC, const TPoint* Points, const DWORD* Counts, DWORD Polys) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!Points || !Counts) return 0;
  // Every polyline needs two points: a bad count draws nothing at all.
  for (DWORD i = 0; i < Polys; ++i)
    if (Counts[i] < 2) return 0;
  // One recorded call: the number of polylines, then each one's count and points.
  if (dc->Recorder && dc->RecordDepth == 0) {
    TGdiCall call;
    call.Name = "PolyPolyline";
    call.Args.push_back(int(Polys));
    const TPoint* p = Points;
    for (DWORD i = 0; i < Polys; ++i) {
      call.Args.push_back(int(Counts[i]));
      for (DWORD k = 0; k < Counts[i]; ++k, ++p) {
        call.Args.push_back(p->X);
        call.Args.push_back(p->Y);
      }
    }
    call.Color = PenColorOf(*dc);
    dc->Recorder->Calls.push_back(std::move(call));
  }
  TPenObj* pen = PenOf(dc->S.Pen);
  if (dc->Surface && HasPixels(*dc) && pen->Style != PS_NULL && DashPattern(pen->Style).empty() &&
      ScaleX(*dc, pen->Width) <= 1) {
    SolidPolyPolyline(*dc, Points, Counts, Polys, *pen);
    return 1;
  }
  for (DWORD i = 0; i < Polys; ++i) {
    TLineState st;
    for (DWORD k = 0; k + 1 < Counts[i]; ++k)
      DrawSegment(*dc, LPtoSurface(*dc, Points[k]), LPtoSurface(*dc, Points[k + 1]), *pen, st);
    Points += Counts[i];
  }
  return 1;
}
BOOL PolyPolygon(HDC DC, const TPoint* Points, const int* Counts, int Polys) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!Points || !Counts) return 0;
  std::vector<std::vector<TPoint>> polys;
  const TPoint* p = Points;
  for (int i = 0; i < Polys; ++i) {
    if (Counts[i] < 2) return 0;
    std::vector<TPoint> poly;
    for (int k = 0; k < Counts[i]; ++k) poly.push_back(LPtoSurface(*dc, p[k]));
    polys.push_back(std::move(poly));
    p += Counts[i];
  }
  std::vector<TSpan> spans;
  PolygonSpans(polys, dc->S.PolyFillMode, spans);
  FillSpans(*dc, spans, BrushSource(*dc, dc->S.Brush));
  TPenObj* pen = PenOf(dc->S.Pen);
  for (auto& poly : polys) {
    TLineState st;
    for (size_t i = 0; i < poly.size(); ++i)
      DrawSegment(*dc, poly[i], poly[(i + 1) % poly.size()], *pen, st);
  }
  return 1;
}
BOOL Polygon(HDC DC, const TPoint* Points, int Count) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (dc->Recorder && Points) {
    Record(*dc, "Polygon", {}, BrushColorOf(dc->S.Brush));
    if (dc->RecordDepth == 0 && !dc->Recorder->Calls.empty())
      for (int i = 0; i < Count; ++i) {
        dc->Recorder->Calls.back().Args.push_back(Points[i].X);
        dc->Recorder->Calls.back().Args.push_back(Points[i].Y);
      }
  }
  TRecordScope scope(*dc);
  return PolyPolygon(DC, Points, &Count, 1);
}

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color) {
  TDC* dc = LookupDC(DC);
  if (!dc) return CLR_INVALID;
  Record(*dc, "SetPixel", {X, Y}, Color & 0xFFFFFF);
  TPoint p = LPtoSurface(*dc, TPoint(X, Y));
  TPaintSource s;
  s.Pixel = ColorToPixel(Color);
  PlotPixel(*dc, p.X, p.Y, s);
  return Color & 0xFFFFFF;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
  TDC* dc = LookupDC(DC);
  if (!dc) return CLR_INVALID;
  if (!HasPixels(*dc)) return CLR_INVALID;
  TPoint p = LPtoSurface(*dc, TPoint(X, Y));
  UpdateClip(*dc);
  bool in = false;
  for (const TRect& c : dc->ClipRects)
    if (PtInRect(&c, p)) {
      in = true;
      break;
    }
  if (!in) return CLR_INVALID;
  FlushBatch(*dc);
  cairo_surface_flush(dc->Surface);
  auto* row =
      reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(dc->Surface) +
                                  size_t(p.Y) * cairo_image_surface_get_stride(dc->Surface));
  return PixelToColor(row[p.X]);
}

// ---------------------------------------------------------------------------------------------
// Regions as paint
static std::vector<TSpan> RegionSpans(TDC& dc, HRGN Rgn) {
  std::vector<TSpan> spans;
  TRegionObj* r = RegionOf(Rgn);
  if (!r) return spans;
  int n = cairo_region_num_rectangles(r->Rgn);
  TPoint o = LPtoSurface(dc, TPoint(0, 0));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rc;
    cairo_region_get_rectangle(r->Rgn, i, &rc);
    for (int y = rc.y; y < rc.y + rc.height; ++y)
      spans.push_back({y + o.Y, rc.x + o.X, rc.x + rc.width + o.X});
  }
  MergeSpans(spans);
  return spans;
}

BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!RegionOf(Rgn)) return 0;
  TRect box;
  GetRgnBox(Rgn, &box);
  Record(*dc, "FillRgn", {box.Left, box.Top, box.Right, box.Bottom}, BrushColorOf(Brush));
  TPaintSource s = BrushSource(*dc, Brush);
  s.Rop2 = R2_COPYPEN;
  if (BrushOf(Brush) && BrushOf(Brush)->Style == BS_NULL) return 1;
  FillSpans(*dc, RegionSpans(*dc, Rgn), s);
  return 1;
}
BOOL PaintRgn(HDC DC, HRGN Rgn) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  FillSpans(*dc, RegionSpans(*dc, Rgn), BrushSource(*dc, dc->S.Brush));
  return 1;
}
BOOL InvertRgn(HDC DC, HRGN Rgn) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  TPaintSource s;
  s.Rop2 = R2_NOT;
  FillSpans(*dc, RegionSpans(*dc, Rgn), s);
  return 1;
}
BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, int W, int H) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  TRegionObj* r = RegionOf(Rgn);
  if (!r) return 0;
  // The frame is the region minus the region shrunk by W horizontally and H vertically.
  cairo_region_t* inner = cairo_region_copy(r->Rgn);
  for (int dx = -W; dx <= W; dx += 2 * std::max(W, 1)) {
    cairo_region_t* t = cairo_region_copy(r->Rgn);
    cairo_region_translate(t, dx, 0);
    cairo_region_intersect(inner, t);
    cairo_region_destroy(t);
  }
  for (int dy = -H; dy <= H; dy += 2 * std::max(H, 1)) {
    cairo_region_t* t = cairo_region_copy(r->Rgn);
    cairo_region_translate(t, 0, dy);
    cairo_region_intersect(inner, t);
    cairo_region_destroy(t);
  }
  cairo_region_t* frame = cairo_region_copy(r->Rgn);
  cairo_region_subtract(frame, inner);
  cairo_region_destroy(inner);
  auto* tmp = new TRegionObj;
  tmp->Rgn = frame;
  HRGN h = HRGN(AddObject(tmp));
  FillRgn(DC, h, Brush);
  DeleteObject(h);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Blits
namespace {
struct TPixels {
  std::vector<uint32_t> Data;
  int W = 0, H = 0;
  bool Mono = false;
};

bool IsMonoDC(TDC& dc) {
  TBitmapObj* b = dc.Memory ? BitmapOf(dc.Bitmap) : nullptr;
  return b && b->Mono();
}

// Reads W x H source pixels at surface point P; pixels outside the surface read as black.
TPixels ReadPixels(TDC& src, TPoint P, int W, int H) {
  TPixels px;
  px.W = W;
  px.H = H;
  px.Mono = IsMonoDC(src);
  px.Data.assign(size_t(W) * H, 0xFF000000);
  if (!HasPixels(src)) return px;
  FlushBatch(src);
  cairo_surface_flush(src.Surface);
  const Byte* d = cairo_image_surface_get_data(src.Surface);
  int stride = cairo_image_surface_get_stride(src.Surface);
  int sw = cairo_image_surface_get_width(src.Surface),
      sh = cairo_image_surface_get_height(src.Surface);
  for (int y = 0; y < H; ++y) {
    int yy = P.Y + y;
    if (yy < 0 || yy >= sh) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(d + size_t(yy) * stride);
    // The part of the row on the surface, copied at once.
    const int x0 = std::max(0, -P.X), x1 = std::min(W, sw - P.X);
    if (x1 > x0)
      std::memcpy(px.Data.data() + size_t(y) * W + x0, row + P.X + x0, size_t(x1 - x0) * 4);
  }
  return px;
}

// Writes source pixels to the destination rectangle (surface coordinates) with a ternary raster
// operation. Colour conversion follows Windows: a monochrome source takes the destination's text
// colour for black and background colour for white; a colour source drawn into a monochrome
// bitmap becomes white where it equals the source's background colour.
void WritePixels(TDC& dst, TPoint P, const TPixels& Src, DWORD Rop, COLORREF SrcBk,
                 bool HasTransparent, uint32_t Transparent) {
  if (!HasPixels(dst)) {
    // Printer pages: the source goes through cairo as an image.
    // The image owns a copy of the pixels: a PDF surface keeps the source until the page ends,
    // long after Src is gone.
    // A transparent copy leaves the page unpainted where the source holds the key colour: those
    // pixels go as fully transparent ones.
    cairo_t* cr = ContextOf(dst);
    cairo_surface_t* img = cairo_image_surface_create(
        HasTransparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, Src.W, Src.H);
    cairo_surface_flush(img);
    unsigned char* pixels = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < Src.H; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
      const uint32_t* srow = Src.Data.data() + size_t(y) * Src.W;
      if (!HasTransparent) {
        std::memcpy(row, srow, size_t(Src.W) * 4);
        continue;
      }
      for (int x = 0; x < Src.W; ++x)
        row[x] = (srow[x] & 0xFFFFFF) == (Transparent & 0xFFFFFF) ? 0 : (srow[x] | 0xFF000000);
    }
    cairo_surface_mark_dirty(img);
    cairo_set_source_surface(cr, img, P.X, P.Y);
    cairo_rectangle(cr, P.X, P.Y, Src.W, Src.H);
    cairo_fill(cr);
    cairo_surface_destroy(img);
    return;
  }
  UpdateClip(dst);
  bool dstMono = IsMonoDC(dst);
  uint32_t fg = ColorToPixel(dst.S.TextColor), bg = ColorToPixel(dst.S.BkColor);
  uint32_t srcBk = ColorToPixel(SrcBk);
  Byte rop = Byte(Rop >> 16);
  TPaintSource ps = BrushSource(dst, dst.S.Brush);
  FlushBatch(dst);
  cairo_surface_flush(dst.Surface);
  Byte* d = cairo_image_surface_get_data(dst.Surface);
  int stride = cairo_image_surface_get_stride(dst.Surface);
  TRect area(P.X, P.Y, P.X + Src.W, P.Y + Src.H);
  for (const TRect& c : dst.ClipRects) {
    TRect i;
    if (!IntersectRect(&i, &area, &c)) continue;
    // A plain copy between colour pixels: each row of the rectangle at once.
    const bool copy = rop == 0xCC && !HasTransparent && !Src.Mono && !dstMono;
    for (int y = i.Top; y < i.Bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(d + size_t(y) * stride);
      const uint32_t* srow = Src.Data.data() + size_t(y - P.Y) * Src.W - P.X;
      if (copy) {
        std::memcpy(row + i.Left, srow + i.Left, size_t(i.Right - i.Left) * 4);
        continue;
      }
      for (int x = i.Left; x < i.Right; ++x) {
        uint32_t s = srow[x];
        if (HasTransparent && (s & 0xFFFFFF) == (Transparent & 0xFFFFFF)) continue;
        if (Src.Mono && !dstMono) s = (s & 0xFFFFFF) ? bg : fg;
        else if (!Src.Mono && dstMono)
          s = (s & 0xFFFFFF) == (srcBk & 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000;
        if (rop == 0xCC) row[x] = s;
        else row[x] = ApplyRop3(rop, SourceAt(ps, x, y), s, row[x]);
        if (dstMono) row[x] = (row[x] & 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000;
      }
    }
  }
  cairo_surface_mark_dirty(dst.Surface);
}

bool RopUsesSource(DWORD Rop) {
  Byte r = Byte(Rop >> 16);
  return ((r >> 2) & 0x33) != (r & 0x33);
}
} // namespace

BOOL BitBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, DWORD Rop) {
  TDC* dst = LookupDC(Dst);
  if (dst) Record(*dst, "BitBlt", {X, Y, W, H, SX, SY, int(Rop)}, CLR_INVALID);
  std::unique_ptr<TRecordScope> scope(dst ? new TRecordScope(*dst) : nullptr);
  if (!dst || W <= 0 || H <= 0) return dst != nullptr;
  TPoint dp = LPtoSurface(*dst, TPoint(X, Y));
  TPoint dp2 = LPtoSurface(*dst, TPoint(X + W, Y + H));
  int dw = dp2.X - dp.X, dh = dp2.Y - dp.Y;
  if (!RopUsesSource(Rop)) return PatBlt(Dst, X, Y, W, H, Rop);
  TDC* src = LookupDC(Src);
  if (!src) return 0;
  TPoint sp = LPtoSurface(*src, TPoint(SX, SY));
  if (dw != W || dh != H) return StretchBlt(Dst, X, Y, W, H, Src, SX, SY, W, H, Rop);
  TPixels px = ReadPixels(*src, sp, W, H);
  WritePixels(*dst, dp, px, Rop, src->S.BkColor, false, 0);
  return 1;
}

BOOL StretchBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH,
                DWORD Rop) {
  TDC* dst = LookupDC(Dst);
  if (dst) Record(*dst, "StretchBlt", {X, Y, W, H, SX, SY, SW, SH, int(Rop)}, CLR_INVALID);
  TDC* src = LookupDC(Src);
  if (!dst || !src || SW == 0 || SH == 0) return 0;
  TRect dr = LRectToSurface(*dst, TRect(X, Y, X + W, Y + H));
  bool flipX = (W < 0) != (SW < 0), flipY = (H < 0) != (SH < 0);
  TRect sr = LRectToSurface(*src, TRect(SX, SY, SX + SW, SY + SH));
  if (dr.IsEmpty() || sr.IsEmpty()) return 1;
  TPixels s = ReadPixels(*src, sr.TopLeft(), sr.Width(), sr.Height());
  if (!flipX && !flipY && s.W == dr.Width() && s.H == dr.Height()) {
    // Nothing to stretch: the pixels read are the pixels written.
    WritePixels(*dst, dr.TopLeft(), s, Rop, src->S.BkColor, false, 0);
    return 1;
  }
  TPixels d;
  d.W = dr.Width();
  d.H = dr.Height();
  d.Mono = s.Mono;
  d.Data.resize(size_t(d.W) * d.H);
  for (int y = 0; y < d.H; ++y) {
    int sy = int((int64_t(y) * s.H + s.H / 2 * 0) / d.H);
    if (flipY) sy = s.H - 1 - sy;
    for (int x = 0; x < d.W; ++x) {
      int sx = int(int64_t(x) * s.W / d.W);
      if (flipX) sx = s.W - 1 - sx;
      d.Data[size_t(y) * d.W + x] = s.Data[size_t(sy) * s.W + sx];
    }
  }
  WritePixels(*dst, dr.TopLeft(), d, Rop, src->S.BkColor, false, 0);
  return 1;
}

namespace {
// Source pixels over destination pixels, except those of the key colour. A select over
// pointers that cannot alias, so that the loop runs on vectors.
void KeyedCopy(uint32_t* __restrict Dst, const uint32_t* __restrict Src, int N, uint32_t Key) {
  for (int x = 0; x < N; ++x) {
    const uint32_t p = Src[x];
    Dst[x] = (p & 0xFFFFFF) != Key ? p : Dst[x];
  }
}

// A transparent copy between colour image surfaces, straight from pixels to pixels: each
// destination pixel under the clip takes the source pixel its position maps to (nearest, as the
// stretch does; outside the source surface black), unless that pixel is the key colour. The
// skin's nine-grids make nine of these a button paint, so nothing is allocated per call but the
// column map.
void TransparentCopy(TDC& dst, const TRect& Dr, TDC& src, const TRect& Sr, uint32_t Key) {
  UpdateClip(dst);
  FlushBatch(src);
  FlushBatch(dst);
  cairo_surface_flush(src.Surface);
  cairo_surface_flush(dst.Surface);
  const Byte* sd = cairo_image_surface_get_data(src.Surface);
  const int sstride = cairo_image_surface_get_stride(src.Surface);
  const int sw = cairo_image_surface_get_width(src.Surface);
  const int sh = cairo_image_surface_get_height(src.Surface);
  Byte* dd = cairo_image_surface_get_data(dst.Surface);
  const int dstride = cairo_image_surface_get_stride(dst.Surface);
  const int W = Dr.Width(), H = Dr.Height();
  // The source column of each destination column; -1 off the source surface.
  thread_local std::vector<int> columns;
  thread_local std::vector<uint32_t> line;
  bool onSurface = Sr.Left >= 0 && Sr.Right <= sw;
  const bool sameWidth = onSurface && Sr.Width() == W;
  // Column x takes source column Sr.Left + floor(x * Sr.Width() / W), stepped without division.
  const int step = Sr.Width() / W, rest = Sr.Width() % W;
  int sx = Sr.Left, remainder = 0;
  columns.resize(sameWidth ? 0 : size_t(W));
  for (int x = 0; x < int(columns.size()); ++x) {
    columns[size_t(x)] = sx >= 0 && sx < sw ? sx : -1;
    onSurface = onSurface && columns[size_t(x)] >= 0;
    sx += step;
    remainder += rest;
    if (remainder >= W) {
      remainder -= W;
      ++sx;
    }
  }
  const uint32_t key = Key & 0xFFFFFF;
  int lineRow = -1; // the source row the stretched line holds
  for (const TRect& c : dst.ClipRects) {
    TRect i;
    if (!IntersectRect(&i, &Dr, &c)) continue;
    for (int y = i.Top; y < i.Bottom; ++y) {
      const int sy = Sr.Top + int(int64_t(y - Dr.Top) * Sr.Height() / H);
      auto* row = reinterpret_cast<uint32_t*>(dd + size_t(y) * dstride);
      if (sy < 0 || sy >= sh) {
        if (key != 0) std::fill(row + i.Left, row + i.Right, 0xFF000000u);
        continue;
      }
      const auto* srow = reinterpret_cast<const uint32_t*>(sd + size_t(sy) * sstride);
      if (!onSurface) {
        for (int x = i.Left; x < i.Right; ++x) {
          const int sx = columns[size_t(x - Dr.Left)];
          const uint32_t p = sx >= 0 ? srow[sx] : 0xFF000000u;
          if ((p & 0xFFFFFF) != key) row[x] = p;
        }
        continue;
      }
      // The row's source pixels by destination column: the source row itself at the same width,
      // else the row stretched once for every destination row it covers.
      const uint32_t* from;
      int offset;
      if (sameWidth) {
        from = srow;
        offset = Sr.Left - Dr.Left;
      } else {
        if (sy != lineRow) {
          line.resize(size_t(W));
          for (int x = 0; x < W; ++x) line[size_t(x)] = srow[columns[size_t(x)]];
          lineRow = sy;
        }
        from = line.data();
        offset = -Dr.Left;
      }
      KeyedCopy(row + i.Left, from + (i.Left + offset), i.Right - i.Left, key);
    }
  }
  cairo_surface_mark_dirty(dst.Surface);
}
} // namespace

BOOL TransparentBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH,
                    COLORREF Transparent) {
  TDC* dst = LookupDC(Dst);
  TDC* src = LookupDC(Src);
  if (!dst || !src || W <= 0 || H <= 0 || SW <= 0 || SH <= 0) return 0;
  TRect dr = LRectToSurface(*dst, TRect(X, Y, X + W, Y + H));
  TRect sr = LRectToSurface(*src, TRect(SX, SY, SX + SW, SY + SH));
  if (dr.IsEmpty() || sr.IsEmpty()) return 1;
  if (HasPixels(*dst) && HasPixels(*src) && !IsMonoDC(*dst) && !IsMonoDC(*src)) {
    TransparentCopy(*dst, dr, *src, sr, ColorToPixel(Transparent));
    return 1;
  }
  TPixels s = ReadPixels(*src, sr.TopLeft(), sr.Width(), sr.Height());
  TPixels d;
  d.W = dr.Width();
  d.H = dr.Height();
  d.Data.resize(size_t(d.W) * d.H);
  for (int y = 0; y < d.H; ++y)
    for (int x = 0; x < d.W; ++x)
      d.Data[size_t(y) * d.W + x] =
          s.Data[size_t(int64_t(y) * s.H / d.H) * s.W + size_t(int64_t(x) * s.W / d.W)];
  WritePixels(*dst, dr.TopLeft(), d, SRCCOPY, src->S.BkColor, true, ColorToPixel(Transparent));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Focus rectangles, edges, frame controls
BOOL DrawFocusRect(HDC DC, const TRect* R) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!R) return 0;
  Record(*dc, "DrawFocusRect", {R->Left, R->Top, R->Right, R->Bottom}, CLR_INVALID);
  TRect r = LRectToSurface(*dc, *R);
  if (r.IsEmpty()) return 1;
  // Every other pixel of the frame is inverted; the dots keep their place relative to the
  // rectangle's corner so that drawing the same rectangle twice restores the pixels.
  if (dc->Surface && HasPixels(*dc)) {
    // In place: the frame's four edges, each pixel once, in each clip rectangle; texts held
    // are drawn first only where they meet an edge (not the text the frame surrounds).
    TRect edges[4];
    int n = 0;
    edges[n++] = TRect(r.Left, r.Top, r.Right, r.Top + 1);
    if (r.Bottom - 1 > r.Top) edges[n++] = TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom);
    if (r.Bottom - r.Top > 2) {
      edges[n++] = TRect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1);
      if (r.Right - 1 > r.Left) edges[n++] = TRect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1);
    }
    UpdateClip(*dc);
    for (int e = 0; e < n; ++e) FlushBatchUnder(*dc, edges[e]);
    cairo_surface_flush(dc->Surface);
    Byte* data = cairo_image_surface_get_data(dc->Surface);
    const int stride = cairo_image_surface_get_stride(dc->Surface);
    for (const TRect& c : dc->ClipRects)
      for (int e = 0; e < n; ++e) {
        TRect i;
        if (!IntersectRect(&i, &edges[e], &c)) continue;
        for (int y = i.Top; y < i.Bottom; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
          for (int x = i.Left + (((i.Left - r.Left) + (y - r.Top)) & 1); x < i.Right; x += 2)
            row[x] = (row[x] ^ 0x00FFFFFFu) | 0xFF000000u;
        }
      }
    cairo_surface_mark_dirty(dc->Surface);
    return 1;
  }
  std::vector<TSpan> spans;
  auto dot = [&](int x, int y) {
    if (((x - r.Left) + (y - r.Top)) % 2 == 0) spans.push_back({y, x, x + 1});
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
  }
  MergeSpans(spans);
  TPaintSource s;
  s.Rop2 = R2_XORPEN;
  s.Pixel = 0xFFFFFFFF;
  FillSpans(*dc, spans, s);
  return 1;
}

namespace {
void FillSolid(TDC& dc, const TRect& SurfaceRect, COLORREF C) {
  TPaintSource s;
  s.Pixel = ColorToPixel(C);
  FillSurfaceRect(dc, SurfaceRect, s);
}
} // namespace

BOOL DrawEdge(HDC DC, TRect* R, UINT Edge, UINT Flags) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!R) return 0;
  Record(*dc, "DrawEdge", {R->Left, R->Top, R->Right, R->Bottom, int(Edge), int(Flags)},
         CLR_INVALID);
  TRect r = LRectToSurface(*dc, *R);
  bool soft = Flags & BF_SOFT, flat = Flags & BF_FLAT, mono = Flags & BF_MONO;
  // Colours of the outer and inner ring: left/top and right/bottom; -1 = not drawn.
  int ltO = -1, rbO = -1, ltI = -1, rbI = -1;
  if (Edge & BDR_RAISEDOUTER) {
    ltO = soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT;
    rbO = COLOR_3DDKSHADOW;
  } else if (Edge & BDR_SUNKENOUTER) {
    ltO = soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW;
    rbO = COLOR_BTNHIGHLIGHT;
  }
  if (Edge & BDR_RAISEDINNER) {
    ltI = soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT;
    rbI = COLOR_BTNSHADOW;
  } else if (Edge & BDR_SUNKENINNER) {
    ltI = soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
    rbI = COLOR_3DLIGHT;
  }
  if (mono) {
    if (ltO != -1) ltO = rbO = COLOR_WINDOWFRAME;
    if (ltI != -1) ltI = rbI = COLOR_WINDOW;
  } else if (flat) {
    if (ltO != -1) ltO = rbO = COLOR_BTNSHADOW;
    if (ltI != -1) ltI = rbI = COLOR_BTNFACE;
  }
  auto ring = [&](TRect& q, int lt, int rb) {
    if (lt == -1 || q.IsEmpty()) return;
    // Left and top first, then right and bottom over the corners they share.
    if (Flags & BF_TOP) FillSolid(*dc, TRect(q.Left, q.Top, q.Right, q.Top + 1), GetSysColor(lt));
    if (Flags & BF_LEFT)
      FillSolid(*dc, TRect(q.Left, q.Top, q.Left + 1, q.Bottom), GetSysColor(lt));
    if (Flags & BF_BOTTOM)
      FillSolid(*dc, TRect(q.Left, q.Bottom - 1, q.Right, q.Bottom), GetSysColor(rb));
    if (Flags & BF_RIGHT)
      FillSolid(*dc, TRect(q.Right - 1, q.Top, q.Right, q.Bottom), GetSysColor(rb));
    if (Flags & BF_LEFT) ++q.Left;
    if (Flags & BF_TOP) ++q.Top;
    if (Flags & BF_RIGHT) --q.Right;
    if (Flags & BF_BOTTOM) --q.Bottom;
  };
  TRect q = r;
  ring(q, ltO, rbO);
  ring(q, ltI, rbI);
  if (Flags & BF_MIDDLE) FillSolid(*dc, q, GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE));
  if (Flags & BF_ADJUST) {
    TPoint a = q.TopLeft(), b = q.BottomRight();
    a.X -= dc->Origin.X;
    a.Y -= dc->Origin.Y;
    b.X -= dc->Origin.X;
    b.Y -= dc->Origin.Y;
    TPoint pts[2] = {a, b};
    DPtoLP(DC, pts, 2);
    *R = TRect(pts[0], pts[1]);
  }
  return 1;
}

namespace {
// A filled glyph given as rows of '#' (text colour) on a transparent background.
void DrawGlyph(TDC& dc, int X, int Y, const char* const* Rows, int N, COLORREF C) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; Rows[y][x]; ++x)
      if (Rows[y][x] == '#') FillSolid(dc, TRect(X + x, Y + y, X + x + 1, Y + y + 1), C);
}

// clang-format off
const char* const CheckMark[7] = {"      #", "     ##", "#   ###", "## ### ", "#####  ", " ###   ", "  #    "};
const char* const ArrowUp[4] = {"   #   ", "  ###  ", " ##### ", "#######"};
const char* const ArrowDown[4] = {"#######", " ##### ", "  ###  ", "   #   "};
const char* const ArrowLeft[7] = {"   #", "  ##", " ###", "####", " ###", "  ##", "   #"};
const char* const ArrowRight[7] = {"#   ", "##  ", "### ", "####", "### ", "##  ", "#   "};
const char* const CloseGlyph[7] = {"##    ##", " ##  ## ", "  ####  ", "   ##   ", "  ####  ", " ##  ## ", "##    ##"};
const char* const MinGlyph[2] = {"######", "######"};
const char* const MaxGlyph[9] = {"#########", "#########", "#       #", "#       #", "#       #", "#       #", "#       #", "#       #", "#########"};
const char* const BulletGlyph[4] = {" ## ", "####", "####", " ## "};
const char* const RadioOuter[12] = {"    ####    ", "  ##    ##  ", " #        # ", " #          ", "#           ", "#           ",
                                     "#           ", "#           ", " #          ", " #          ", "  ##        ", "    ####    "};
// clang-format on
} // namespace

BOOL DrawFrameControl(HDC DC, TRect* R, UINT Type, UINT State) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!R) return 0;
  Record(*dc, "DrawFrameControl", {R->Left, R->Top, R->Right, R->Bottom, int(Type), int(State)},
         CLR_INVALID);
  TRecordScope scope(*dc);
  TRect r = LRectToSurface(*dc, *R);
  bool inactive = State & DFCS_INACTIVE, pushed = State & DFCS_PUSHED,
       checked = State & DFCS_CHECKED;
  COLORREF glyph = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  auto edge = [&](TRect q, UINT e, UINT f) {
    q.Left -= dc->Origin.X;
    q.Right -= dc->Origin.X;
    q.Top -= dc->Origin.Y;
    q.Bottom -= dc->Origin.Y;
    HDC h(dc->Handle);
    // Edges are drawn in device space here: a temporary identity map.
    int saved = SaveDC(h);
    SetMapMode(h, MM_TEXT);
    SetWindowOrgEx(h, 0, 0, nullptr);
    SetViewportOrgEx(h, 0, 0, nullptr);
    DrawEdge(h, &q, e, f);
    RestoreDC(h, saved);
  };
  switch (Type) {
  case DFC_BUTTON: {
    UINT kind = State & 0xFF;
    if (kind == DFCS_BUTTONPUSH) {
      edge(r, pushed ? EDGE_SUNKEN : EDGE_RAISED,
           BF_RECT | BF_MIDDLE | ((State & DFCS_FLAT) ? UINT(BF_FLAT) : 0u));
      break;
    }
    // Check boxes and radio buttons: a 13x13 image centred in the rectangle.
    int sz = std::min({13, r.Width(), r.Height()});
    TRect b = Bounds(r.Left + (r.Width() - sz) / 2, r.Top + (r.Height() - sz) / 2, sz, sz);
    if (kind & (DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK | DFCS_BUTTONRADIO)) {
      std::vector<TSpan> disc;
      EllipseSpans(b.Left, b.Top, b.Right - 1, b.Bottom - 1, disc);
      TPaintSource s;
      if (kind & DFCS_BUTTONRADIOMASK) {
        s.Pixel = 0xFF000000;
        FillSpans(*dc, disc, s);
        break;
      }
      s.Pixel = ColorToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
      FillSpans(*dc, disc, s);
      std::vector<TSpan> inner;
      EllipseSpans(b.Left + 2, b.Top + 2, b.Right - 3, b.Bottom - 3, inner);
      s.Pixel = ColorToPixel(GetSysColor((inactive || pushed) ? COLOR_BTNFACE : COLOR_WINDOW));
      FillSpans(*dc, inner, s);
      DrawGlyph(*dc, b.Left, b.Top, RadioOuter, 12, GetSysColor(COLOR_BTNSHADOW));
      if (checked) {
        std::vector<TSpan> dotSpans;
        EllipseSpans(b.Left + 4, b.Top + 4, b.Left + 8, b.Top + 8, dotSpans);
        s.Pixel = ColorToPixel(glyph);
        FillSpans(*dc, dotSpans, s);
      }
    } else {
      edge(b, EDGE_SUNKEN, BF_RECT);
      bool grey = inactive || pushed || (kind & DFCS_BUTTON3STATE && checked);
      FillSolid(*dc, TRect(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2),
                GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
      if (checked)
        DrawGlyph(*dc, b.Left + 3, b.Top + 3, CheckMark, 7,
                  (kind & DFCS_BUTTON3STATE) ? GetSysColor(COLOR_BTNSHADOW) : glyph);
    }
    break;
  }
  case DFC_SCROLL: {
    UINT kind = State & 0xFF;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
      FillSolid(*dc, r, GetSysColor(COLOR_BTNFACE));
      // Three diagonal lines in the bottom-right corner: one highlight and two shadow pixels
      // across each, on the lines x + y = constant.
      for (int k = 0; k < 3; ++k) {
        int c = r.Right + r.Bottom - 2 - (4 * k + 3);
        for (int d = 0; d < 3; ++d)
          for (int x = r.Left; x < r.Right; ++x) {
            int y = c + d - x;
            if (y < r.Top || y >= r.Bottom) continue;
            FillSolid(*dc, TRect(x, y, x + 1, y + 1),
                      GetSysColor(d == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
          }
      }
      break;
    }
    edge(r, pushed ? UINT(BDR_SUNKENOUTER) : UINT(EDGE_RAISED),
         BF_RECT | BF_MIDDLE | (pushed ? UINT(BF_FLAT) : 0u));
    const char* const* g = ArrowUp;
    int gw = 7, gh = 4;
    switch (kind) {
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX: g = ArrowDown; break;
    case DFCS_SCROLLLEFT:
      g = ArrowLeft;
      gw = 4;
      gh = 7;
      break;
    case DFCS_SCROLLRIGHT:
      g = ArrowRight;
      gw = 4;
      gh = 7;
      break;
    }
    int ox = r.Left + (r.Width() - gw) / 2 + (pushed ? 1 : 0),
        oy = r.Top + (r.Height() - gh) / 2 + (pushed ? 1 : 0);
    if (inactive) DrawGlyph(*dc, ox + 1, oy + 1, g, gh, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawGlyph(*dc, ox, oy, g, gh, inactive ? GetSysColor(COLOR_BTNSHADOW) : glyph);
    break;
  }
  case DFC_CAPTION: {
    edge(r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    const char* const* g = CloseGlyph;
    int gw = 8, gh = 7;
    switch (State & 0xFF) {
    case DFCS_CAPTIONMIN:
      g = MinGlyph;
      gw = 6;
      gh = 2;
      break;
    case DFCS_CAPTIONMAX:
    case DFCS_CAPTIONRESTORE:
      g = MaxGlyph;
      gw = 9;
      gh = 9;
      break;
    }
    DrawGlyph(*dc, r.Left + (r.Width() - gw) / 2, r.Top + (r.Height() - gh) / 2, g, gh, glyph);
    break;
  }
  case DFC_MENU: {
    const char* const* g = ArrowRight;
    int gw = 4, gh = 7;
    switch (State & 0xFF) {
    case DFCS_MENUCHECK:
      g = CheckMark;
      gw = 7;
      gh = 7;
      break;
    case DFCS_MENUBULLET:
      g = BulletGlyph;
      gw = 4;
      gh = 4;
      break;
    }
    // Menu glyphs are masks: black glyph on white.
    FillSolid(*dc, r, 0xFFFFFF);
    DrawGlyph(*dc, r.Left + (r.Width() - gw) / 2, r.Top + (r.Height() - gh) / 2, g, gh, 0);
    break;
  }
  default: return 0;
  }
  return 1;
}

HBITMAP LoadBitmap(int, int Id) {
  if (Id != OBM_CHECKBOXES) return nullptr;
  // Four columns (normal, checked, pushed, pushed and checked) by three rows (check box, radio
  // button, three-state box) of 13x13 images.
  HDC dc = CreateCompatibleDC(nullptr);
  HDC ref = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(52, 39, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  TRect all(0, 0, 52, 39);
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  const UINT kinds[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  const UINT states[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      TRect r = Bounds(col * 13, row * 13, 13, 13);
      DrawFrameControl(dc, &r, DFC_BUTTON, kinds[row] | states[col]);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteDC(ref);
  return bm;
}
