// The preview: scrolling a view of sixteen fixture pages at 10 % by 30 pixels at a time, beside
// painting the same view in full. A scroll moves the pixels and paints only the uncovered strip,
// rendering only the pages that reach into it.
//
// Paging down through the table link in the standard preview window at 100 %, each page
// painted, beside poppler rendering the same pages of the printed PDF to images of the same
// pixel size.
// A 4,000 x 3,000 JPEG picture chosen in the fill-effects dialog and shown scaled to 1024 x 768
// and in the picture preview window (shown again after a resize, which must not decode it
// again), beside ImageMagick's convert resizing the same file to the same size.
//
// The print dialog's printer list: every queue's status, comment and job count read from a
// private CUPS server with 40 queues, beside cups-client's lpstat listing the same queues.
#include <benchmark/benchmark.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Jpeg.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSFillEffectsDlg.h"
#include "printing/ui/dxPSPicturePreview.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "printing/ui/dxPSRegister.h"
#include "printing/ui/dxPreVw.h"
#include "printing/ui/dxPrnDlg.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/printing/ui/PreviewFixturePages.h"
#include "tests/support/PrintServers.h"
#include "tests/support/TestSupport.h"

namespace {

// Two columns of eight rows in a 200 x 600 view: about five rows show, the content scrolls.
struct TPreviewView {
  TForm* Form = new TForm(nullptr, 0);
  TdxPreview* Preview = nullptr;
  TPreviewFixturePages Pages;
  TPreviewView() {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 200, 600);
    Preview = new TdxPreview(Form);
    Preview->SetBorderStyle(bsNone);
    Preview->SetScrollBars(ssNone);
    Preview->SetParent(Form);
    Preview->SetBounds(0, 0, 200, 600);
    Pages.Attach(Preview, 16);
    Preview->SetZoomFactor(10);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TPreviewView() {
    delete Form;
    Application->ProcessMessages();
  }
};

void BM_PreviewScroll(benchmark::State& State) {
  TPreviewView v;
  const int range = v.Preview->GetContentHeight() - v.Preview->ClientHeight();
  int step = 30;
  size_t painted = 0;
  for (auto _ : State) {
    if (v.Preview->TopPos() + step > range || v.Preview->TopPos() + step < 0) step = -step;
    v.Pages.Clear();
    v.Preview->SetTopPos(v.Preview->TopPos() + step);
    UpdateWindow(v.Preview->Handle());
    painted += v.Pages.Painted.size();
  }
  State.counters["pages"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewScroll)->Unit(benchmark::kMicrosecond);

void BM_PreviewRepaint(benchmark::State& State) {
  TPreviewView v;
  size_t painted = 0;
  for (auto _ : State) {
    v.Pages.Clear();
    v.Preview->Invalidate();
    UpdateWindow(v.Preview->Handle());
    painted += v.Pages.Painted.size();
  }
  State.counters["pages"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

// A private CUPS server with 40 queues on one private IPP printer, started once for the run;
// every tenth queue is paused and holds no jobs, the others report a state reason of their own.
struct TPrintServers {
  static constexpr int QueueCount = 40;
  TIppPrinter Printer;
  TCupsServer Server;
  bool Started = false;
  TPrintServers() {
    const std::string conf = std::filesystem::absolute("tests/printing/ui/data/office.conf");
    Started = Printer.Start("Bench Printer", conf);
    if (!Started) return;
    const char* reasons[] = {"media-empty-report", "toner-low-report", "door-open-report", ""};
    std::vector<TCupsServer::TQueue> queues;
    for (int i = 0; i < QueueCount; ++i) {
      TCupsServer::TQueue q;
      q.Name = "Queue" + std::to_string(i);
      q.Info = "Floor " + std::to_string(i / 10) + ", room " + std::to_string(i);
      q.DeviceUri = Printer.Uri();
      q.Default = i == 0;
      q.Stopped = i % 10 == 9;
      if (q.Stopped) q.Reasons = {"paused"};
      else if (*reasons[i % 4]) q.Reasons = {reasons[i % 4]};
      queues.push_back(q);
    }
    Started = Server.Start(queues);
  }
};

TPrintServers& Servers() {
  static TPrintServers servers;
  return servers;
}

void BM_PrintDialogPrinters(benchmark::State& State) {
  TPrintServers& s = Servers();
  if (!s.Started) {
    State.SkipWithError("the private CUPS server did not start");
    return;
  }
  detail::UseCupsServer(s.Server.Server());
  size_t listed = 0;
  for (auto _ : State) {
    const std::vector<TdxPrinterState> states = ReadPrinterStates();
    listed += states.size();
    benchmark::DoNotOptimize(states.data());
  }
  detail::UseCupsServer("");
  State.counters["printers"] =
      benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrintDialogPrinters)->Unit(benchmark::kMillisecond);

void BM_LpstatPeer(benchmark::State& State) {
  TPrintServers& s = Servers();
  if (!s.Started) {
    State.SkipWithError("the private CUPS server did not start");
    return;
  }
  size_t lines = 0;
  for (auto _ : State) {
    const std::string out = s.Server.Run("lpstat -l -p");
    for (char c : out) lines += c == '\n';
  }
  State.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LpstatPeer)->Unit(benchmark::kMillisecond);

// The table link, 10 columns and about 50 rows a page, 10 pages, previewed by the component
// printer in the standard preview form at 100 %; printed once to a PDF for the peer.
struct TPreviewReport {
  std::shared_ptr<TRecordingPrinter> Spooler = std::make_shared<TRecordingPrinter>(150);
  TdxComponentPrinter Printer{nullptr};
  TTableReportLink* Link = new TTableReportLink;
  TdxfmStdPreview* Window = nullptr;
  TempDir Dir;
  std::string Pdf;
  TPreviewReport() {
    detail::SetPrintBackend(Spooler);
    GetPrintDevice()->Refresh();
    Link->SetColumns(10, 60);
    Printer.AddLink(Link);
    // The tallest rows that put 500 rows on at most 10 pages.
    for (int h = 20; h >= 10; --h) {
      Link->SetRows(500, h);
      Printer.RebuildReport(Link);
      if (Link->GetPageCount() <= 10) break;
    }
    Pdf = Dir.File("report.pdf");
    GetPrintDevice()->SetOutputFileName(Pdf.c_str());
    Printer.Print(false);
    GetPrintDevice()->SetOutputFileName("");
    Printer.Preview(false);
    Window = dynamic_cast<TdxfmStdPreview*>(Printer.PreviewWindow());
    Window->SetBounds(0, 0, 1000, 1200);
    Window->SetZoomFactor(100);
    Application->ProcessMessages();
  }
  ~TPreviewReport() {
    Printer.DestroyPreviewWindow();
    Application->ProcessMessages();
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  }
};

void BM_PreviewNextPage(benchmark::State& State) {
  TPreviewReport r;
  if (!r.Window || r.Link->GetPageCount() < 2) {
    State.SkipWithError("the preview did not open on the report");
    return;
  }
  TdxPreview* preview = r.Window->Preview();
  const int pages = r.Link->GetPageCount();
  for (auto _ : State) {
    if (r.Window->GetActivePageIndex() == pages - 1) r.Window->GoToFirstPage();
    else r.Window->GoToNextPage();
    preview->Update();
    if (preview->PaintedPages().empty()) {
      State.SkipWithError("the page was not painted");
      break;
    }
  }
  State.counters["pages"] = pages;
  State.counters["page_width"] = preview->GetZoomedPageSize().X;
}
BENCHMARK(BM_PreviewNextPage)->Unit(benchmark::kMillisecond);

void BM_PopplerPage(benchmark::State& State) {
  TPreviewReport r;
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(r.Pdf));
  if (!r.Window || !doc || doc->pages() < 2) {
    State.SkipWithError("no printed report");
    return;
  }
  // The resolution that gives the preview's pixel size of a page.
  const TPoint size = r.Window->Preview()->GetZoomedPageSize();
  const int pages = doc->pages();
  std::vector<std::unique_ptr<poppler::page>> sheets;
  for (int i = 0; i < pages; ++i) sheets.emplace_back(doc->create_page(i));
  const poppler::rectf box = sheets[0]->page_rect();
  const double dpiX = 72.0 * size.X / box.width(), dpiY = 72.0 * size.Y / box.height();
  poppler::page_renderer renderer;
  int index = 0;
  for (auto _ : State) {
    index = (index + 1) % pages;
    poppler::image image = renderer.render_page(sheets[size_t(index)].get(), dpiX, dpiY);
    benchmark::DoNotOptimize(image.const_data());
  }
  State.counters["pages"] = pages;
}
BENCHMARK(BM_PopplerPage)->Unit(benchmark::kMillisecond);
// The picture both sides read: a gradient with a pattern over it, so that it compresses as a
// photograph would rather than as a flat colour.
const std::string& BigJpeg() {
  static const std::string file = [] {
    const std::string name =
        (std::filesystem::temp_directory_path() / "bench_preview_picture.jpg").string();
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(4000, 3000);
    for (int y = 0; y < 3000; ++y) {
      auto* line = static_cast<uint32_t*>(b.ScanLine(y));
      for (int x = 0; x < 4000; ++x)
        line[x] = 0xFF000000u | (uint32_t(x * 255 / 4000) << 16) | (uint32_t(y * 255 / 3000) << 8) |
                  uint32_t(((x ^ y) & 0x3F) * 4);
    }
    TJPEGImage j;
    j.Assign(&b);
    j.SaveToFile(name);
    return name;
  }();
  return file;
}

TClass JpegAwareLookup(const AnsiString& Name) {
  return LowerCase(ExtractFileExt(Name)) == ".jpg" ? &TJPEGImage::ClassInfoData
                                                   : GraphicClassFromFileName(Name);
}

void BM_PicturePreview(benchmark::State& State) {
  const std::string file = BigJpeg();
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = file;
    return true;
  });
  SetdxFEFGraphicClassLookup(&JpegAwareLookup);
  TBitmap shown;
  shown.SetSize(1024, 768);
  for (auto _ : State) {
    std::unique_ptr<TdxFEFDialog> dialog(NewForm<TdxFEFDialog>(nullptr));
    if (!dialog->OpenPicture(1)) {
      State.SkipWithError("the picture was refused");
      break;
    }
    shown.Canvas()->StretchDraw(Rect(0, 0, 1024, 768), dialog->CurrentBitmap());
    // The preview window paints the decoded bitmap: after a resize it paints it again as it is.
    std::unique_ptr<TfmPicturePreview> preview(NewForm<TfmPicturePreview>(nullptr));
    preview->SetBitmap(dialog->CurrentBitmap());
    preview->Prepare();
    for (int w : {1024, 800}) {
      preview->SetBounds(0, 0, w, 700);
      preview->PaintPanel->Canvas()->Draw(0, 0, dialog->CurrentBitmap());
    }
    benchmark::DoNotOptimize(shown.ScanLine(384));
  }
  SetdxFEFGraphicClassLookup(nullptr);
  SetFileDialogScript(nullptr);
}
BENCHMARK(BM_PicturePreview)->Unit(benchmark::kMillisecond);

void BM_ConvertPeer(benchmark::State& State) {
  const std::string file = BigJpeg();
  const std::string out =
      (std::filesystem::temp_directory_path() / "bench_preview_picture.bmp").string();
  const std::string command = "convert '" + file + "' -resize '1024x768!' '" + out + "'";
  for (auto _ : State)
    if (std::system(command.c_str()) != 0) {
      State.SkipWithError("convert failed");
      break;
    }
}
BENCHMARK(BM_ConvertPeer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunBenchmarksAfter(
      {&RegisterFormsClasses, &RegisterPrintingEngine, &RegisterPrintingDialogs}, argc, argv);
}
