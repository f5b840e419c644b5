// The grid foundation's hot paths.
//
// BM_CxCellPage: a 1280x800 bitmap painted through TcxCanvas as 2,000 grid cells (40 x 50 cells
// of 32 x 16 pixels): fill, frame, the clip region saved, narrowed to the text and restored, a
// short Turkish text centred in 8-point Tahoma. BM_CxCellPageCairo: the same drawing issued
// straight to cairo. The counter cairo_ratio of BM_CxCellPage is its time over the cairo peer's
// (the goal is at most 1.5).
// BM_GetViewParams: 1,000,000 resolutions of a style slot through a chain of three style sheets
// down to the defaults.
// BM_BrushCache/100 and /200: 1,000,000 requests over 100 colours (every one a hit in the cache
// of 128) and over 200 colours (every one a miss: evicted and made again).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <memory>
#include <string>

#include "grid/foundation/cxEditPaintUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxStyles.h"

namespace {
constexpr int PageW = 1280, PageH = 800, CellW = 32, CellH = 16, Cols = PageW / CellW,
              Rows = PageH / CellH;
const std::string CellText = "Sayaç"_a;

// Seconds per iteration of the cairo peer, for the ratio.
double GCairoSecondsPerPage = 0;

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_CxCellPageCairo(benchmark::State& State) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PageW, PageH);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, opt);
  std::string utf8 = Cp1254ToUtf8(CellText);
  auto start = std::chrono::steady_clock::now();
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
  GCairoSecondsPerPage = SecondsSince(start) / double(State.iterations());
  cairo_font_options_destroy(opt);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_CxCellPage(benchmark::State& State) {
  TBitmap page;
  page.SetSize(PageW, PageH);
  TcxCanvas canvas(page.Canvas());
  canvas.Font()->SetName("Tahoma");
  canvas.Font()->SetHeight(-11);
  canvas.Font()->SetColor(clBlack);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        TRect cell = Bounds(c * CellW, r * CellH, CellW, CellH);
        canvas.SetBrushColor(clWhite);
        canvas.FillRect(cell);
        canvas.FrameRect(cell, TColor(0xC0C0C0));
        std::unique_ptr<TcxRegion> saved = canvas.GetClipRegion();
        TRect text(cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1);
        canvas.IntersectClipRect(text);
        canvas.Brush()->SetStyle(bsClear);
        canvas.DrawText(CellText, text, cxSingleLine | cxAlignCenter);
        canvas.SetClipRegion(std::move(saved), roSet);
      }
  }
  double seconds = SecondsSince(start) / double(State.iterations());
  if (GCairoSecondsPerPage > 0) State.counters["cairo_ratio"] = seconds / GCairoSecondsPerPage;
}

// ---------------------------------------------------------------------------------------------
class TBenchStyles : public TcxStyles {
  DECLARE_CLASS(TBenchStyles, TcxStyles)
public:
  explicit TBenchStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
  TFont DefaultFont;

protected:
  void GetDefaultViewParams(int Index, TObject* AData, TcxViewStyleParams& Params) override {
    TcxStyles::GetDefaultViewParams(Index, AData, Params);
    Params.Color = clWindow;
    Params.TextColor = clWindowText;
    Params.Font = &DefaultFont;
  }
};

class TBenchStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TBenchStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass GetStylesObjectClass() const override { return TBenchStyles::StaticClass(); }
};

void BM_GetViewParams(benchmark::State& State) {
  std::unique_ptr<TComponent> root(new TComponent(nullptr));
  auto* repository = new TcxStyleRepository(root.get());
  auto* style = static_cast<TcxStyle*>(repository->NewItem(TcxStyle::StaticClass()));
  style->SetColor(clYellow);
  TcxCustomStyleSheet* sheets[3];
  for (TcxCustomStyleSheet*& s : sheets)
    s = repository->NewStyleSheet(TBenchStyleSheet::StaticClass());
  sheets[0]->GetStyles()->SetStyleSheet(sheets[1]);
  sheets[1]->GetStyles()->SetStyleSheet(sheets[2]);
  static_cast<TcxStyles*>(sheets[2]->GetStyles())->SetIndexedStyle(0, style);
  TBenchStyles styles(nullptr);
  styles.SetStyleSheet(sheets[0]);
  for (auto _ : State) {
    TcxViewStyleParams params;
    for (int i = 0; i < 1000000; ++i) {
      styles.GetViewParams(0, nullptr, nullptr, params);
      benchmark::DoNotOptimize(params);
    }
  }
  State.SetItemsProcessed(State.iterations() * 1000000);
  styles.SetStyleSheet(nullptr);
}

void BM_BrushCache(benchmark::State& State) {
  const int colors = int(State.range(0));
  TcxSolidBrushCache cache;
  for (auto _ : State) {
    for (int i = 0; i < 1000000; ++i)
      benchmark::DoNotOptimize(cache.GetBrush(TColor(RGB(Byte(i % colors), 40, 80))));
  }
  State.SetItemsProcessed(State.iterations() * 1000000);
}
} // namespace

IMPLEMENT_CLASS_FACTORY(TBenchStyles, TcxStyles)
IMPLEMENT_CLASS_FACTORY(TBenchStyleSheet, TcxCustomStyleSheet)

BENCHMARK(BM_CxCellPageCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CxCellPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetViewParams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushCache)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
