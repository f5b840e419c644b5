// A printed page of tiled fills through the report engine against cairo's repeating surface
// patterns on a PDF surface.
//
// BM_TiledPagePdf: an A4 page at 600 dpi printed to a PDF file through the print device: its
// background tiles a 4 x 4 brush bitmap (painted for a 96 dpi picture, as the engine paints page
// backgrounds), and 200 cells are filled with the printer item of the 50% gray fill pattern,
// its origin aligned to each cell. BM_TiledPageCairo: the same page drawn straight on a cairo PDF
// surface, the background and the cells as repeating surface patterns. Each reports the size
// of its PDF file as the counter "bytes".
//
//   build/release/bench/bench_print_page --benchmark_repetitions=5 --benchmark_out=out.json
//   scripts/bench-ratios out.json --pair BM_TiledPagePdf BM_TiledPageCairo

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "bench/BenchMain.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"

namespace {

constexpr int Dpi = 600, ScreenDpi = 96;
constexpr int Cells = 200, CellColumns = 10, CellW = 400, CellH = 250, CellGap = 60;
constexpr int Margin = 300;
// The 4 x 4 tile: two red columns, then two blue.
constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF;

std::string OutputPath(const char* Name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + Name;
}

double FileBytes(const std::string& Path) {
  struct stat st {};
  return stat(Path.c_str(), &st) == 0 ? double(st.st_size) : 0;
}

TRect CellRect(int I) {
  int col = I % CellColumns, row = I / CellColumns;
  int left = Margin + col * (CellW + CellGap), top = Margin + row * (CellH + CellGap);
  return TRect(left, top, left + CellW, top + CellH);
}

void BM_TiledPagePdf(benchmark::State& State) {
  detail::SetPrintBackend(std::make_shared<TOnePrinter>(Dpi));
  const std::string path = OutputPath("bench_print_page_engine.pdf");
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(4, 4);
  tile.Canvas()->Brush()->SetColor(clBlue);
  tile.Canvas()->FillRect(TRect(0, 0, 4, 4));
  tile.Canvas()->Brush()->SetColor(clRed);
  tile.Canvas()->FillRect(TRect(0, 0, 2, 4));
  TdxBackground background;
  background.SetMode(bmBrushBitmap);
  background.SetPicture(&tile);
  {
    TdxPrintDevice device;
    device.SetOutputFileName(path);
    for (auto _ : State) {
      GetFillPatternFactory()->ResetPrintItems(); // rebuilt for the job, as the printer does
      if (device.BeginDoc() <= 0) {
        State.SkipWithError("BeginDoc failed");
        break;
      }
      TCanvas* canvas = device.GetCanvas();
      TRect page(0, 0, device.GetPageWidth(), device.GetPageHeight());
      background.PaintEx(canvas, page, ScreenDpi, Dpi);
      TdxPSFillPatternItem* gray = GetFillPatternFactory()->GetItem(
          TdxPSFillPatternClass::Of<TdxPSGray50FillPattern>(), true);
      HDC dc = canvas->Handle();
      HBRUSH brush = gray->Brush()->Handle();
      TPoint size(gray->Bitmap()->Width(), gray->Bitmap()->Height());
      COLORREF oldText = SetTextColor(dc, 0x000000), oldBk = SetBkColor(dc, 0xFFFFFF);
      for (int i = 0; i < Cells; ++i) {
        TRect r = CellRect(i);
        TPoint old;
        SetBrushOrgEx(dc, r.Left % size.X, r.Top % size.Y, &old);
        FillRect(dc, &r, brush);
        SetBrushOrgEx(dc, old.X, old.Y, nullptr);
      }
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBk);
      device.EndDoc();
    }
  }
  State.counters["bytes"] = FileBytes(path);
  std::remove(path.c_str());
  detail::SetPrintBackend(nullptr);
}

// A repeating pattern of a W x H image whose pixel (x, y) is Pixel(x, y), Scale device pixels
// a pixel, starting at (X, Y).
template <class F>
cairo_pattern_t* Repeating(int W, int H, F Pixel, double Scale, double X, double Y) {
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | Pixel(x, y);
  cairo_surface_mark_dirty(img);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(img);
  cairo_surface_destroy(img);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / Scale, 1 / Scale);
  cairo_matrix_translate(&m, -X, -Y);
  cairo_pattern_set_matrix(p, &m);
  return p;
}

void BM_TiledPageCairo(benchmark::State& State) {
  const std::string path = OutputPath("bench_print_page_cairo.pdf");
  const double points = 72.0 / Dpi;
  const int pageW = 4961, pageH = 7016;
  const int grayCell = 8 * Dpi / ScreenDpi;
  for (auto _ : State) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), 595.3, 841.9);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, points, points);
    cairo_pattern_t* tiles = Repeating(
        4, 4, [](int X, int) { return X < 2 ? Red : Blue; }, double(Dpi) / ScreenDpi, 0, 0);
    cairo_set_source(cr, tiles);
    cairo_rectangle(cr, 0, 0, pageW, pageH);
    cairo_fill(cr);
    cairo_pattern_destroy(tiles);
    // One checkerboard image serves every cell, shifted to the cell's corner.
    cairo_surface_t* gray = cairo_image_surface_create(CAIRO_FORMAT_RGB24, grayCell, grayCell);
    cairo_surface_flush(gray);
    unsigned char* data = cairo_image_surface_get_data(gray);
    int stride = cairo_image_surface_get_stride(gray);
    for (int y = 0; y < grayCell; ++y)
      for (int x = 0; x < grayCell; ++x) {
        int bx = x * ScreenDpi / Dpi, by = y * ScreenDpi / Dpi;
        reinterpret_cast<uint32_t*>(data + y * stride)[x] =
            (bx + by) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
      }
    cairo_surface_mark_dirty(gray);
    for (int i = 0; i < Cells; ++i) {
      TRect r = CellRect(i);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(gray);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
      cairo_matrix_t m;
      cairo_matrix_init_translate(&m, -r.Left, -r.Top);
      cairo_pattern_set_matrix(p, &m);
      cairo_set_source(cr, p);
      cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
    cairo_surface_destroy(gray);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
  State.counters["bytes"] = FileBytes(path);
  std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_TiledPagePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledPageCairo)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterPrintingEngine}, argc, argv);
}
