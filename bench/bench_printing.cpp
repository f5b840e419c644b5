// Header and footer expansion against the same texts built straight from the values.
//
// BM_ExpandHF: a header with the date, time, page-of-pages and user-name tokens expanded by the
// standard function library for each of 100,000 pages. BM_ExpandHFPlain, its peer: the same
// header texts built with strftime and snprintf from the same values on every page. The pair is
// compared as a ratio of medians by scripts/bench-ratios:
//
//   bench_printing --benchmark_repetitions=5 --benchmark_format=json > out.json
//   scripts/bench-ratios out.json --pair BM_ExpandHF BM_ExpandHFPlain
//
// BM_TextLayout beside BM_PangoLayout (goal: at least twice as fast): 10,000 cell texts of 20
// characters word-wrapped at 100 pixels and 200 memo texts of 2,000 characters with tabs and
// paragraphs word-wrapped at 400 pixels, each laid out and drawn into a bitmap in DejaVu Sans of
// 13 pixels: by the report engine's text layout on the bitmap's device context, and by Pango
// through pangocairo on a cairo image surface of the same size (as UTF-8, tabs at Pango's
// default stops).
//
// BM_ReportToPdf/10000 beside BM_CairoReportLoop/10000 (goal: no slower): the grid-free table
// link of the engine's tests with 10,000 rows of 10 columns built, paginated and printed page by
// page to a PDF file through the print device, against a plain cairo loop that draws the same
// texts (cairo_show_text) and cell borders on the same A4 pages of a cairo PDF surface, and
// (the pair's peer) BM_CairoReportLines at 1,000, 10,000 and 100,000 rows, the same pages with
// each page's full-length row and column lines as one path and one fill and its texts as one
// glyph run (goal: within 1.3 times it).
// BM_Paginate at 1,000, 10,000 and 100,000 rows: the pagination alone (goal: linear, 100,000
// within 11 times 10,000), the page count kept as a counter.
// BM_PrintAll at 1,000 and 10,000 pages: the component printer printing every page of a
// composition of two table links, each row on its own page followed by an empty detail page
// (left out of the printing), to a recording printer (goal: linear, 10,000 within 11 times
// 1,000): the page mapping from composition page to item and real page stays constant per page.

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPSTextOut.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/printing/engine/TableReportLink.h"

namespace {

constexpr int Pages = 100000;
const AnsiString Header =
    "Printed [Date Printed] [Time Printed] - [Page # of Pages #] - [User Name]";

void BM_ExpandHF(benchmark::State& State) {
  // The locale is put back afterwards: the report benchmarks measure pages in the program's own
  // units.
  const LCID locale = GetThreadLocale();
  SetThreadLocale(LANG_ENGLISH_US);
  TdxStandardHFFunctionLibrary library;
  TdxHFFunctionFormatObject format;
  format.SetDateFormat("dd.MM.yyyy");
  format.SetTimeFormat("HH:mm");
  format.SetCurrentDate(EncodeDate(2026, 12, 19) + EncodeTime(14, 5, 0, 0));
  format.SetUserName("operator");
  format.SetTotalPages(Pages);
  size_t bytes = 0;
  for (auto _ : State) {
    for (int page = 1; page <= Pages; ++page) {
      format.SetPageIndex(page);
      AnsiString text = library.Format(Header, &format);
      bytes += text.size();
      benchmark::DoNotOptimize(text.data());
    }
  }
  State.counters["bytes"] = double(bytes) / double(State.iterations());
  SetThreadLocale(locale);
}
BENCHMARK(BM_ExpandHF)->Unit(benchmark::kMillisecond);

void BM_ExpandHFPlain(benchmark::State& State) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 19;
  when.tm_hour = 14;
  when.tm_min = 5;
  const std::string user = "operator";
  size_t bytes = 0;
  for (auto _ : State) {
    for (int page = 1; page <= Pages; ++page) {
      char date[32], time[16], text[256];
      std::strftime(date, sizeof date, "%d.%m.%Y", &when);
      std::strftime(time, sizeof time, "%H:%M", &when);
      int n = std::snprintf(text, sizeof text, "Printed  %s   %s  -  %d Of %d  -  %s ", date, time,
                            page, Pages, user.c_str());
      std::string out(text, size_t(n));
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  State.counters["bytes"] = double(bytes) / double(State.iterations());
}
BENCHMARK(BM_ExpandHFPlain)->Unit(benchmark::kMillisecond);

constexpr int CellWidth = 100, MemoWidth = 400, SurfaceHeight = 600, FontPixels = 13;
const char* const FontFace = "DejaVu Sans";

struct TLayoutText {
  AnsiString Text;
  int Width;
};

// The cell and memo texts, the same on every run.
const std::vector<TLayoutText>& LayoutTexts() {
  static const std::vector<TLayoutText> texts = [] {
    const char* const words[] = {"sayac",   "okuma", "elektrik", "deger",  "gunluk",
                                 "gerilim", "akim",  "olcum",    "rolesi", "sunucu",
                                 "cikis",   "giris", "ariza",    "kayit",  "ve",
                                 "bir",     "icin",  "ile",      "guc",    "fark"};
    std::mt19937 rng(59);
    auto sentence = [&](size_t Length, bool Memo) {
      AnsiString s;
      while (s.size() < Length) {
        s += words[rng() % 20];
        const unsigned r = rng() % 16;
        s += !Memo || r > 2 ? " " : r == 0 ? "\t" : r == 1 ? ".\r\n" : ", ";
      }
      s.resize(Length);
      return s;
    };
    std::vector<TLayoutText> t;
    for (int i = 0; i < 10000; ++i) t.push_back({sentence(20, false), CellWidth});
    for (int i = 0; i < 200; ++i) t.push_back({sentence(2000, true), MemoWidth});
    return t;
  }();
  return texts;
}

void BM_TextLayout(benchmark::State& State) {
  const std::vector<TLayoutText>& texts = LayoutTexts();
  TBitmap bitmap;
  bitmap.SetSize(MemoWidth, SurfaceHeight);
  TFont font;
  font.SetName(FontFace);
  font.SetHeight(-FontPixels);
  font.SetColor(clBlack);
  HDC dc = bitmap.Canvas()->Handle();
  const DWORD flags = dxtoWordBreak | dxtoExpandTabs;
  for (auto _ : State) {
    int height = 0;
    for (const TLayoutText& t : texts) {
      TRect r(0, 0, t.Width, SurfaceHeight);
      height += dxTextOut(dc, t.Text, r, clDefault, 0, 0, 0, &font, flags);
    }
    benchmark::DoNotOptimize(height);
    State.counters["height"] = height;
  }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond);

void BM_PangoLayout(benchmark::State& State) {
  std::vector<std::pair<std::string, int>> texts;
  for (const TLayoutText& t : LayoutTexts()) texts.emplace_back(Cp1254ToUtf8(t.Text), t.Width);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, MemoWidth, SurfaceHeight);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(FontFace);
  pango_font_description_set_absolute_size(font, FontPixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (auto _ : State) {
    int height = 0;
    for (const auto& [text, width] : texts) {
      pango_layout_set_width(layout, width * PANGO_SCALE);
      pango_layout_set_text(layout, text.data(), int(text.size()));
      cairo_move_to(cr, 0, 0);
      pango_cairo_show_layout(cr, layout);
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      height += h;
    }
    benchmark::DoNotOptimize(height);
    State.counters["height"] = height;
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoLayout)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Report pages

// A PDF file of this process in the temporary directory.
std::string TempPdf(const char* Prefix) {
  return (std::filesystem::temp_directory_path() / (Prefix + std::to_string(getpid()) + ".pdf"))
      .string();
}

// Ten columns fit the width of A4's printable area (697 pixels).
constexpr int ReportColumns = 10, ReportColumnWidth = 69, ReportRowHeight = 20;

void SetUpTable(TTableReportLink& Link, int Rows) {
  Link.SetRows(Rows, ReportRowHeight);
  Link.SetColumns(ReportColumns, ReportColumnWidth);
  Link.RowBreaks = true;             // as the grid's link: a page ends at a row's foot
  Link.PrinterPage()->SetDMPaper(9); // A4
}

void BM_ReportToPdf(benchmark::State& State) {
  detail::SetPrintBackend(std::make_unique<TOnePrinter>(600));
  const std::string file = TempPdf("bench_report_");
  int pages = 0;
  for (auto _ : State) {
    TTableReportLink link;
    SetUpTable(link, int(State.range(0)));
    link.RebuildReport();
    TdxPrintDevice device;
    device.SetOutputFileName(file.c_str());
    device.BeginDoc();
    HDC dc = device.GetCanvas()->Handle();
    const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const TRect paper(-offX, -offY, GetDeviceCaps(dc, PHYSICALWIDTH) - offX,
                      GetDeviceCaps(dc, PHYSICALHEIGHT) - offY);
    pages = link.GetPageCount();
    for (int p = 0; p < pages; ++p) {
      if (p > 0) device.NewPage();
      link.PaintPage(device.GetCanvas(), paper, 100, 0, p);
    }
    device.EndDoc();
  }
  State.counters["pages"] = pages;
  std::remove(file.c_str());
  detail::SetPrintBackend(nullptr);
}
BENCHMARK(BM_ReportToPdf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peer: A4 pages in points, half-inch margins, the cells of 69 x 20 pixels at 96 per inch.
void BM_CairoReportLoop(benchmark::State& State) {
  const int rows = int(State.range(0));
  const double pageW = 595.28, pageH = 841.89, margin = 36, px = 72.0 / 96;
  const double cellW = ReportColumnWidth * px, cellH = ReportRowHeight * px, line = 0.75;
  const int perPage = int((pageH - 2 * margin) / cellH);
  const std::string file = TempPdf("bench_cairo_report_");
  int pages = 0;
  for (auto _ : State) {
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), pageW, pageH);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Times New Roman", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 8);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pages = 0;
    for (int first = 0; first < rows; first += perPage, ++pages) {
      if (first > 0) cairo_show_page(cr);
      for (int r = first; r < std::min(rows, first + perPage); ++r) {
        const double y = margin + (r - first) * cellH;
        for (int c = 0; c < ReportColumns; ++c) {
          const double x = margin + c * cellW;
          cairo_rectangle(cr, x, y, line, cellH);
          cairo_rectangle(cr, x, y, cellW, line);
          cairo_rectangle(cr, x + cellW - line, y, line, cellH);
          cairo_rectangle(cr, x, y + cellH - line, cellW, line);
          cairo_fill(cr);
          cairo_move_to(cr, x + 2, y + cellH - 4);
          cairo_show_text(cr, TTableReportLink::CellText(r, c).c_str());
        }
      }
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  State.counters["pages"] = pages;
  std::remove(file.c_str());
}
BENCHMARK(BM_CairoReportLoop)->Arg(10000)->Unit(benchmark::kMillisecond);

// The line-batched peer: the same pages drawn the fastest plain cairo way. The cell borders of a
// page are its full-length row and column lines (where two cells meet, both their borders as one
// line of twice the width), filled as one path; its texts are one glyph run (the glyphs of every
// cell, laid out by the font, shown by one cairo_show_glyphs).
void BM_CairoReportLines(benchmark::State& State) {
  const int rows = int(State.range(0));
  const double pageW = 595.28, pageH = 841.89, margin = 36, px = 72.0 / 96;
  const double cellW = ReportColumnWidth * px, cellH = ReportRowHeight * px, line = 0.75;
  const int perPage = int((pageH - 2 * margin) / cellH);
  const std::string file = TempPdf("bench_cairo_lines_");
  int pages = 0;
  std::vector<cairo_glyph_t> run;
  for (auto _ : State) {
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), pageW, pageH);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Times New Roman", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 8);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    pages = 0;
    for (int first = 0; first < rows; first += perPage, ++pages) {
      if (first > 0) cairo_show_page(cr);
      const int count = std::min(rows, first + perPage) - first;
      const double width = ReportColumns * cellW, height = count * cellH;
      cairo_new_path(cr);
      for (int r = 0; r <= count; ++r) {
        const double y = margin + r * cellH;
        cairo_rectangle(cr, margin, r == 0 ? y : y - line, width,
                        r == 0 || r == count ? line : 2 * line);
      }
      for (int c = 0; c <= ReportColumns; ++c) {
        const double x = margin + c * cellW;
        cairo_rectangle(cr, c == 0 ? x : x - line, margin,
                        c == 0 || c == ReportColumns ? line : 2 * line, height);
      }
      cairo_fill(cr);
      run.clear();
      for (int r = first; r < first + count; ++r) {
        const double y = margin + (r - first) * cellH;
        for (int c = 0; c < ReportColumns; ++c) {
          const std::string text = TTableReportLink::CellText(r, c);
          cairo_glyph_t* glyphs = nullptr;
          int n = 0;
          if (cairo_scaled_font_text_to_glyphs(font, margin + c * cellW + 2, y + cellH - 4,
                                               text.data(), int(text.size()), &glyphs, &n, nullptr,
                                               nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
            run.insert(run.end(), glyphs, glyphs + n);
            cairo_glyph_free(glyphs);
          }
        }
      }
      cairo_show_glyphs(cr, run.data(), int(run.size()));
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  State.counters["pages"] = pages;
  std::remove(file.c_str());
}
BENCHMARK(BM_CairoReportLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Paginate(benchmark::State& State) {
  TTableReportLink link;
  SetUpTable(link, int(State.range(0)));
  link.RebuildReport();
  const int expected = link.GetPageCount();
  for (auto _ : State) {
    link.CalculateRenderInfo();
    if (link.GetPageCount() != expected) State.SkipWithError("the pages changed");
  }
  State.counters["pages"] = expected;
}
BENCHMARK(BM_Paginate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Rows of one link, one and a half pages apart, a page may break before each: every row starts
// a page, and the page after it is an empty detail page (a gap).
class TSparseTableLink : public TTableReportLink {
public:
  explicit TSparseTableLink(int Rows) {
    PrinterPage()->SetDMPaper(9);
    ExpandedDetails = true;
    const int page = MulDiv(GetRealPrinterPage()->GetContentRectLoMetric().Height(),
                            GetScreenPixelsPerInch(), 254);
    SetRows(Rows, 10);
    int top = 0;
    for (int r = 0; r < Rows; ++r) {
      const int wanted = r * (3 * page / 2);
      if (wanted > top) Gaps.push_back({top, wanted});
      top = wanted + 10;
    }
  }
  void AddHardPageBreaks(TdxReportCells* Cells, std::vector<int>&,
                         std::vector<int>& Vert) override {
    TdxReportCell* body = Cells->Cells();
    for (int i = 1; i < body->GetCellCount(); ++i) Vert.push_back(body->GetCell(i)->Top());
  }
};

void BM_PrintAll(benchmark::State& State) {
  auto printer = std::make_shared<TRecordingPrinter>(150);
  detail::SetPrintBackend(printer);
  GetPrintDevice()->Refresh();
  const int pages = int(State.range(0));
  TdxComponentPrinter componentPrinter;
  componentPrinter.SetOptions({});
  auto* first = new TSparseTableLink(pages / 2);
  auto* second = new TSparseTableLink(pages - pages / 2);
  auto* composition = new TdxCompositionReportLink;
  componentPrinter.AddLink(first);
  componentPrinter.AddLink(second);
  componentPrinter.AddLink(composition);
  composition->Items()->AddLink(first);
  composition->Items()->AddLink(second);
  composition->PrinterPage()->SetDMPaper(9);
  componentPrinter.SetCurrentLink(composition);
  componentPrinter.RebuildReport(composition);
  // Nearly every other page of the items is empty and left out.
  if (composition->GetPageCount() != pages ||
      first->GetRenderInfo()->EmptyPageCount() < pages / 2 - 2)
    State.SkipWithError("unexpected page count");
  for (auto _ : State) {
    printer->Jobs.clear();
    componentPrinter.PrintAll();
    if (printer->Jobs.size() != 1 || int(printer->Jobs[0].Pages.size()) != pages)
      State.SkipWithError("the job lost pages");
  }
  State.counters["pages"] = pages;
  detail::SetPrintBackend(nullptr);
  GetPrintDevice()->Refresh();
}
BENCHMARK(BM_PrintAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterPrintingEngine}, argc, argv);
}
