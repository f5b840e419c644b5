// The drawing layer against cairo used directly.
//
// BM_CellPage: a 1280x800 bitmap painted as 2,000 grid cells (40 x 50 cells of 32 x 16 pixels):
// FillRect, FrameRect, a clip saved and restored around DrawText of a short Turkish text in
// 8-point Tahoma. BM_CellPageCairo: the same drawing issued straight to cairo. BM_TextExtent:
// 100,000 GetTextExtentPoint32 calls on short texts. The two page times, read side by side,
// give the ratio to the peer.
//
// BM_MetafilePlay: an enhanced metafile of 10,000 drawing records (rectangles, ellipses, filled
// triangles and three-point lines, 12 to 44 pixels across, in four brushes and two pens, a
// selection record every 25 shapes) played into an 800 x 600 bitmap through TMetafile.
// BM_MetafileShapesCairo: the same shapes in the same colours drawn by cairo directly, without
// smoothing as the drawing layer draws. Their times side by side give the playback's cost over
// drawing the shapes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/CairoCellPage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {
using namespace cellpage;

void BM_CellPageCairo(benchmark::State& State) {
  TCairoCellPage page;
  for (auto _ : State) page.Paint();
}

void BM_CellPage(benchmark::State& State) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(PageW, PageH, 1, 32, nullptr);
  HGDIOBJ oldBm = SelectObject(dc, bm);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  HBRUSH white = CreateSolidBrush(0xFFFFFF), grid = CreateSolidBrush(0xC0C0C0);
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : State) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        TRect cell = Bounds(c * CellW, r * CellH, CellW, CellH);
        FillRect(dc, &cell, white);
        FrameRect(dc, &cell, grid);
        int saved = SaveDC(dc);
        TRect text(cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1);
        IntersectClipRect(dc, text.Left, text.Top, text.Right, text.Bottom);
        DrawText(dc, CellText.data(), int(CellText.size()), &text,
                 DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        RestoreDC(dc, saved);
      }
  }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBm);
  DeleteObject(font);
  DeleteObject(white);
  DeleteObject(grid);
  DeleteObject(bm);
  DeleteDC(dc);
}

void BM_TextExtent(benchmark::State& State) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  SelectObject(dc, font);
  const std::vector<std::string> texts = {"Sayaç"_a,       "Değer"_a, "12:45:07",
                                          "İşlem tamam"_a, "kWh",     "Ölçüm 1"_a};
  for (auto _ : State) {
    int total = 0;
    for (int i = 0; i < 100000; ++i) {
      const std::string& t = texts[size_t(i) % texts.size()];
      TSize sz;
      GetTextExtentPoint32(dc, t.data(), int(t.size()), &sz);
      total += sz.cx;
    }
    benchmark::DoNotOptimize(total);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteDC(dc);
}
// The shapes of the metafile benchmark.
struct TShape {
  int Kind; // 0 rectangle, 1 ellipse, 2 triangle, 3 line
  int X, Y, W, H;
  int Brush, Pen;
};
constexpr int ShapeCount = 10000, PictureW = 800, PictureH = 600;
constexpr uint32_t BrushColors[4] = {0x0000FF, 0x00A000, 0xFF0000, 0x00C0C0}; // COLORREF
constexpr uint32_t PenColors[2] = {0x000000, 0x800080};

std::vector<TShape> MakeShapes() {
  std::vector<TShape> out;
  uint32_t seed = 12345;
  const auto next = [&](uint32_t N) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % N);
  };
  for (int i = 0; i < ShapeCount; ++i) {
    const int w = 12 + next(33), h = 12 + next(33);
    out.push_back(
        {i % 4, next(PictureW - w), next(PictureH - h), w, h, (i / 25) % 4, (i / 50) % 2});
  }
  return out;
}

std::string MakeMetafile(const std::vector<TShape>& Shapes) {
  std::string body;
  uint32_t records = 0;
  const auto rec = [&](uint32_t Type, std::initializer_list<int32_t> Params) {
    for (uint32_t v : std::initializer_list<uint32_t>{Type, uint32_t(8 + 4 * Params.size())})
      body.append(reinterpret_cast<const char*>(&v), 4);
    for (int32_t p : Params) body.append(reinterpret_cast<const char*>(&p), 4);
    ++records;
  };
  for (int i = 0; i < 4; ++i) rec(39, {1 + i, 0, int32_t(BrushColors[i]), 0});  // brushes 1..4
  for (int i = 0; i < 2; ++i) rec(38, {5 + i, 0, 1, 0, int32_t(PenColors[i])}); // pens 5, 6
  int brush = -1, pen = -1;
  for (const TShape& s : Shapes) {
    if (s.Brush != brush) rec(37, {1 + (brush = s.Brush)});
    if (s.Pen != pen) rec(37, {5 + (pen = s.Pen)});
    const int r = s.X + s.W, b = s.Y + s.H;
    switch (s.Kind) {
    case 0: rec(43, {s.X, s.Y, r, b}); break;
    case 1: rec(42, {s.X, s.Y, r, b}); break;
    case 2:
      rec(86, {0, 0, 0, 0, 3, s.X | b << 16, (s.X + s.W / 2) | s.Y << 16, r | b << 16});
      break;
    default: rec(87, {0, 0, 0, 0, 3, s.X | b << 16, (s.X + s.W / 2) | s.Y << 16, r | b << 16});
    }
  }
  rec(14, {0, 0, 16});
  // Header: a reference device of 1 pixel per 0.25 mm whose frame is the picture.
  const int32_t header[27] = {1,
                              108,
                              0,
                              0,
                              PictureW - 1,
                              PictureH - 1,
                              0,
                              0,
                              PictureW * 25,
                              PictureH * 25,
                              0x464D4520,
                              0x10000,
                              int32_t(108 + body.size()),
                              int32_t(records + 1),
                              8,
                              0,
                              0,
                              0,
                              PictureW,
                              PictureH,
                              PictureW / 4,
                              PictureH / 4,
                              0,
                              0,
                              0,
                              PictureW * 250,
                              PictureH * 250};
  return std::string(reinterpret_cast<const char*>(header), sizeof header) + body;
}

void BM_MetafilePlay(benchmark::State& State) {
  TMetafile m;
  TStringStream in(MakeMetafile(MakeShapes()));
  m.LoadFromStream(&in);
  TBitmap b;
  b.SetSize(PictureW, PictureH);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, PictureW, PictureH));
  for (auto _ : State) b.Canvas()->StretchDraw(TRect(0, 0, PictureW, PictureH), &m);
  // The share of the picture the shapes cover, to be read against the peer's.
  int covered = 0;
  for (int y = 0; y < PictureH; ++y) {
    const auto* row = static_cast<const uint32_t*>(b.ScanLine(y));
    for (int x = 0; x < PictureW; ++x) covered += (row[x] & 0xFFFFFF) != 0xFFFFFF;
  }
  State.counters["covered"] = double(covered) / (PictureW * PictureH);
}

void BM_MetafileShapesCairo(benchmark::State& State) {
  const std::vector<TShape> shapes = MakeShapes();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PictureW, PictureH);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  const auto colour = [&](uint32_t C) {
    cairo_set_source_rgb(cr, (C & 0xFF) / 255.0, (C >> 8 & 0xFF) / 255.0, (C >> 16 & 0xFF) / 255.0);
  };
  for (auto _ : State) {
    for (const TShape& sh : shapes) {
      const double x = sh.X + 0.5, y = sh.Y + 0.5, w = sh.W - 1, h = sh.H - 1;
      switch (sh.Kind) {
      case 0: cairo_rectangle(cr, x, y, w, h); break;
      case 1:
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * 3.141592653589793);
        cairo_restore(cr);
        break;
      default:
        cairo_move_to(cr, x, y + h);
        cairo_line_to(cr, x + w / 2, y);
        cairo_line_to(cr, x + w, y + h);
        if (sh.Kind == 2) cairo_close_path(cr);
      }
      if (sh.Kind != 3) {
        colour(BrushColors[sh.Brush]);
        cairo_fill_preserve(cr);
      }
      colour(PenColors[sh.Pen]);
      cairo_stroke(cr);
    }
    cairo_surface_flush(s);
  }
  int covered = 0;
  for (int y = 0; y < PictureH; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                        y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < PictureW; ++x) covered += row[x] != 0;
  }
  State.counters["covered"] = double(covered) / (PictureW * PictureH);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
} // namespace

BENCHMARK(BM_MetafileShapesCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetafilePlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPageCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextExtent)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
