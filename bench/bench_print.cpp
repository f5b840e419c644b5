// Printing through a printer context against cairo's PDF surface used directly.
//
// BM_PrinterDcPages: a 200-page A4 document printed to a PDF file through the print layer (the
// PDF-file printer, 600 dpi): on every page 500 text runs (TextOut of a short Turkish text in
// 10-point Arial) and 500 one-pixel lines (MoveToEx/LineTo). BM_CairoPdfPages: the same text with
// cairo_show_text and the same lines stroked straight on a cairo PDF surface written to a file.
// The two times, read side by side, give the ratio to the peer.

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"

namespace {

constexpr int Pages = 200, Runs = 500, Lines = 500;
constexpr int Dpi = 600;
const std::string Text = "Sayaç okuma: Işık 12,5 kWh"_a;

std::string OutputPath(const char* Name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + Name;
}

// No printers: the PDF-file printer serves.
class TNoPrinters : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> Printers() override { return {}; }
  bool Capabilities(const std::string&, detail::TPrinterCaps&) override { return false; }
  int Submit(const detail::TPrintJob&) override { return 0; }
};

void BM_PrinterDcPages(benchmark::State& State) {
  detail::SetPrintBackend(std::make_shared<TNoPrinters>());
  const std::string path = OutputPath("bench_print_dc.pdf");
  HDC dc = CreateDC("WINSPOOL", "PDF", nullptr, nullptr);
  LOGFONT lf{};
  lf.lfHeight = -MulDiv(10, Dpi, 72);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  for (auto _ : State) {
    DOCINFO di{sizeof(DOCINFO), "bench", path.c_str(), nullptr, 0};
    if (StartDoc(dc, &di) <= 0) {
      State.SkipWithError("StartDoc failed");
      break;
    }
    for (int p = 0; p < Pages; ++p) {
      StartPage(dc);
      HGDIOBJ oldFont = SelectObject(dc, font);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      SetBkMode(dc, TRANSPARENT);
      for (int i = 0; i < Runs; ++i)
        TextOut(dc, 100 + (i % 5) * 900, 100 + (i / 5) * 68, Text.c_str(), int(Text.size()));
      for (int i = 0; i < Lines; ++i) {
        int y = 100 + i * 13;
        MoveToEx(dc, 100, y, nullptr);
        LineTo(dc, 4700, y);
      }
      SelectObject(dc, oldFont);
      SelectObject(dc, oldPen);
      EndPage(dc);
    }
    EndDoc(dc);
  }
  DeleteObject(font);
  DeleteObject(pen);
  DeleteDC(dc);
  std::remove(path.c_str());
  detail::SetPrintBackend(nullptr);
}

void BM_CairoPdfPages(benchmark::State& State) {
  const std::string path = OutputPath("bench_print_cairo.pdf");
  const std::string utf8 = Cp1254ToUtf8(Text);
  const double scale = 72.0 / Dpi;
  for (auto _ : State) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), 595.3, 841.9);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, scale, scale);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10.0 * Dpi / 72);
    cairo_set_line_width(cr, 1);
    for (int p = 0; p < Pages; ++p) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int i = 0; i < Runs; ++i) {
        cairo_move_to(cr, 100 + (i % 5) * 900, 100 + (i / 5) * 68 + 69);
        cairo_show_text(cr, utf8.c_str());
      }
      for (int i = 0; i < Lines; ++i) {
        double y = 100 + i * 13 + 0.5;
        cairo_move_to(cr, 100, y);
        cairo_line_to(cr, 4700, y);
        cairo_stroke(cr);
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
  std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_PrinterDcPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPdfPages)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
