// The drawing layer against cairo used directly.
//
// BM_CellPage: a 1280x800 bitmap painted as 2,000 grid cells (40 x 50 cells of 32 x 16 pixels):
// FillRect, FrameRect, a clip saved and restored around DrawText of a short Turkish text in
// 8-point Tahoma. BM_CellPageCairo: the same drawing issued straight to cairo. BM_TextExtent:
// 100,000 GetTextExtentPoint32 calls on short texts. The ratio CellPage / CellPageCairo is
// printed as a counter of BM_CellPage.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"

namespace {
constexpr int PageW = 1280, PageH = 800, CellW = 32, CellH = 16, Cols = PageW / CellW,
              Rows = PageH / CellH;
const std::string CellText = "Sayaç"_a;

void BM_CellPageCairo(benchmark::State& State) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PageW, PageH);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, opt);
  std::string utf8 = Cp1254ToUtf8(CellText);
  for (auto _ : State) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        double x = c * CellW, y = r * CellH;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, x, y, CellW, CellH);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_rectangle(cr, x + 0.5, y + 0.5, CellW - 1, CellH - 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_rectangle(cr, x + 2, y + 1, CellW - 4, CellH - 2);
        cairo_clip(cr);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, utf8.c_str(), &ext);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + (CellW - ext.x_advance) / 2, y + 12);
        cairo_show_text(cr, utf8.c_str());
        cairo_restore(cr);
      }
    cairo_surface_flush(s);
  }
  cairo_font_options_destroy(opt);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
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
} // namespace

BENCHMARK(BM_CellPageCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextExtent)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
