// The grid report link's formatting of report items.
//
// BM_FormatItems/N: a table view on a form holds N in-memory meter readings in four columns (a
// text, a number, a check box and an image combo box); one pass gives every record its row cell
// and every column's data item through the view's formatter (the data item class of the column's
// editor, the map's filling, the style parameters and the font registration), with the record
// helper looked up for each record; each row is freed once formatted. BM_FormatItemsCards/N: the
// same readings as the cards of a card view with four rows, formatted the same way (one helper of
// the cards' nearest record class serves every card).
// Goal: linear, 100,000 records within 11 times 10,000 (the pairs in scripts/bench-ratios), so
// that the helper lookups and the font pool stay constant per record.
//
// BM_BuildReport/N: the same N readings in a table view grouped by the kind column (five groups,
// expanded), every tenth reading in the order shown selected and the link printing the selection
// with the rows below a printed group row; one pass rebuilds the link's report: the selected rows
// with their group rows, then the view's rows of report cells made by the table view's builder and
// its producers, converted and paginated. Goal: linear, 100,000 within 10.5 times 10,000, so
// that finding a row's parent group row and whether it is printed stays constant per row. After
// the timed passes one more build from no report is measured: its peak resident growth over the
// view's records is the counter "bytes". BM_KilobyteRecords/N: the same measure around N KiB
// allocated and written, the budget. Goal: a build's "bytes" within the budget's, at most 1 KiB
// of peak memory a record.
//
// BM_BuildCardsReport/N: the N readings of BM_FormatItemsCards printed as cards: one pass
// rebuilds the link's report, every card made with its rows, measured, laid out in rows of
// cards across the page, converted and paginated. Goal: linear, 100,000 within 11 times 10,000,
// so that measuring, keeping the same sizes and breaking the rows of cards stay constant per
// card.
//
// BM_ReportTabPrint/N: N rows of the report tab's view (its seventeen columns with their
// captions, the energies and ratios as currency columns in "#,##0.###") grouped by the firm,
// built, paginated and printed to a PDF file through the component printer (the PDF-file
// printer). BM_LibreOfficePeer/N: LibreOffice headless converting a CSV of the same rows' texts
// to PDF, waited for (its profile made before timing). Goal: at least 3 times faster.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/BenchMain.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRegister.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkRegister.h"
#include "printing/ui/dxPSRegister.h"

namespace {

class TReadingsGrid {
public:
  TReadingsGrid(int ARecords, bool ACards) {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 800, 600);
    FGrid = new TcxGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FView = static_cast<TcxCustomGridTableView*>(
        FGrid->CreateView(ACards ? TcxCustomGridViewClass::Of<TcxGridCardView>()
                                 : TcxCustomGridViewClass::Of<TcxGridTableView>()));
    auto* level = new TcxGridLevel(FForm);
    level->SetParentComponent(FGrid);
    level->SetGridView(FView);
    Add(cxValueTypeClass<TcxStringValueType>(),
        TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    Add(cxValueTypeClass<TcxFloatValueType>(),
        TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    Add(cxValueTypeClass<TcxBooleanValueType>(),
        TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
    TcxCustomGridTableItem* kind =
        Add(cxValueTypeClass<TcxIntegerValueType>(),
            TcxCustomEditPropertiesClass::Of<TcxImageComboBoxProperties>());
    auto* combo = static_cast<TcxImageComboBoxProperties*>(kind->Properties());
    for (int i = 0; i < 4; ++i) {
      TcxImageComboBoxItem* item = combo->Items()->Add();
      item->SetValue(Variant(i));
      item->SetImageIndex(i);
      item->SetDescription(AnsiString("Kind ") + char('A' + i));
    }
    TcxCustomDataController* data = FView->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < ARecords; ++r) {
        const int i = data->AppendRecord();
        data->SetValue(i, 0, Variant(AnsiString("S-") + std::to_string(r)));
        data->SetValue(i, 1, Variant(r * 0.25));
        data->SetValue(i, 2, Variant(r % 3 == 0));
        data->SetValue(i, 3, Variant(r % 5));
      }
    }
    FGrid->SetFocusedView(FView);
    FForm->Show();
    Application->ProcessMessages();
    FLink = std::make_unique<TdxGridReportLink>();
    FLink->SetComponent(FGrid);
  }
  ~TReadingsGrid() {
    FLink.reset();
    delete FForm;
    Application->ProcessMessages();
  }
  TcxCustomGridTableView* View() const { return FView; }
  TdxGridReportLink* Link() const { return FLink.get(); }

private:
  TcxCustomGridTableItem* Add(TcxValueTypeClass AType, TcxCustomEditPropertiesClass AProperties) {
    TcxCustomGridTableItem* item = FView->CreateItem();
    item->DataBinding()->SetValueTypeClass(AType);
    item->SetPropertiesClass(AProperties);
    item->SetWidth(90);
    return item;
  }
  TForm* FForm;
  TcxGrid* FGrid;
  TcxCustomGridTableView* FView;
  std::unique_ptr<TdxGridReportLink> FLink;
};

TReadingsGrid& GridOf(int ARecords, bool ACards) {
  static auto* grids = new std::map<std::pair<int, bool>, std::unique_ptr<TReadingsGrid>>;
  std::unique_ptr<TReadingsGrid>& slot = (*grids)[{ARecords, ACards}];
  if (!slot) slot = std::make_unique<TReadingsGrid>(ARecords, ACards);
  return *slot;
}

void FormatItems(benchmark::State& State, bool ACards) {
  TReadingsGrid& grid = GridOf(int(State.range(0)), ACards);
  TdxGridReportLink* link = grid.Link();
  TcxCustomGridTableView* view = grid.View();
  std::unique_ptr<TdxCustomGridViewAdapter> made = link->CreateViewAdapter(nullptr, view);
  auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(made.get());
  adapter->CalculateGeometry(800);
  std::unique_ptr<TdxCustomGridViewFormatter> formatted = dxGridLinkCreateFormatter(link, adapter);
  auto* formatter = static_cast<TdxGridCustomTableViewFormatter*>(formatted.get());
  for (auto _ : State) {
    TdxReportCells cells(link);
    TdxReportCell* host = new TdxReportCell(cells.Cells());
    formatter->InitializeRowHost(host);
    const int rows = formatter->GetRowCount(), items = view->VisibleItemCount();
    int helpers = 0;
    for (int r = 0; r < rows; ++r) {
      TcxCustomGridRecord* record = formatter->GetRow(r);
      helpers += adapter->GetRecordHelper(record) != nullptr;
      // Each row is let go once formatted: what grows with the report is the engine's, and the
      // formatting is measured alone.
      std::unique_ptr<TdxReportCell> row = std::make_unique<TdxReportCell>(host);
      row->SetCreator(TdxReportItemCreator::OfObject(record));
      for (int c = 0; c < items; ++c) {
        TcxCustomGridTableItem* item = view->VisibleItems(c);
        std::unique_ptr<TdxReportItem> made_item =
            formatter->GetCellDataClass(item, record).Create(row.get());
        auto* data = static_cast<TAbstractdxReportCellData*>(made_item.release());
        data->SetBoundsRect(TRect(c * 90, 0, (c + 1) * 90, 18));
        formatter->FillCellData(data, item, record);
      }
    }
    benchmark::DoNotOptimize(helpers);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

TReadingsGrid& SelectionGridOf(int ARecords) {
  static auto* grids = new std::map<int, std::unique_ptr<TReadingsGrid>>;
  std::unique_ptr<TReadingsGrid>& slot = (*grids)[ARecords];
  if (slot) return *slot;
  slot = std::make_unique<TReadingsGrid>(ARecords, false);
  auto* view = static_cast<TcxGridTableView*>(slot->View());
  view->OptionsSelection()->SetMultiSelect(true);
  view->VisibleItems(3)->SetGroupIndex(0);
  Application->ProcessMessages();
  TcxGridViewData* rows = view->ViewData();
  rows->Expand(true);
  // Every tenth reading in the order shown, so that each group holds selected ones.
  int readings = 0;
  for (int i = 0; i < rows->GetRowCount(); ++i) {
    TcxCustomGridRecord* row = rows->GetRow(i);
    if (!row->Is<TcxGridGroupRow>() && readings++ % 10 == 0) row->SetSelected(true);
  }
  slot->Link()->OptionsSelection()->SetProcessSelection(true);
  return *slot;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
double StatusBytes(const char* AField) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(AField) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) * 1024;
  return -1;
}

// The peak resident growth of running AWork, as /usr/bin/time counts a program's peak: what the
// allocator holds free is handed back first, the kernel's high-water mark is brought down to
// the resident size (writing "5" to clear_refs), AWork runs, and the new mark less the resident
// size before is the growth. -1 where the marks cannot be read or reset.
template <class F> double PeakGrowth(F AWork) {
  malloc_trim(0);
  const double before = StatusBytes("VmRSS");
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    if (!reset || before < 0) return -1;
  }
  AWork();
  const double peak = StatusBytes("VmHWM");
  return peak < 0 ? -1 : std::max(0.0, peak - before);
}

// Rebuilds the link's report once per pass. After the timed passes one more build is measured
// from no report at all: its peak resident growth over the view's records is the counter
// "bytes" (per record; "peak_mb" is the whole growth).
void RebuildReports(benchmark::State& State, TdxGridReportLink* ALink) {
  for (auto _ : State) {
    ALink->RebuildReport();
    benchmark::DoNotOptimize(ALink->GetPageCount());
  }
  State.counters["rows"] = ALink->ReportCells() ? ALink->ReportCells()->Cells()->GetCellCount() : 0;
  State.counters["pages"] = ALink->GetPageCount();
  State.SetItemsProcessed(State.iterations() * State.range(0));
  ALink->DestroyReport();
  const double growth = PeakGrowth([ALink] { ALink->RebuildReport(); });
  if (growth < 0) return;
  State.counters["bytes"] = growth / double(State.range(0));
  State.counters["peak_mb"] = growth / (1024.0 * 1024.0);
}

void BM_BuildReport(benchmark::State& State) {
  RebuildReports(State, SelectionGridOf(int(State.range(0))).Link());
}

// The budget the report's build is held to, measured the same way: 1 KiB a record allocated,
// written and alive at the peak. BM_BuildReport's "bytes" over this one's is within 1 when a
// record's build costs at most 1 KiB of peak resident memory.
void BM_KilobyteRecords(benchmark::State& State) {
  const size_t bytes = size_t(State.range(0)) * 1024;
  double growth = 0;
  for (auto _ : State) {
    growth = PeakGrowth([bytes] {
      std::unique_ptr<char[]> block(new char[bytes]);
      std::memset(block.get(), 1, bytes);
      benchmark::DoNotOptimize(block.get());
    });
  }
  if (growth >= 0) State.counters["bytes"] = growth / double(State.range(0));
}

void BM_BuildCardsReport(benchmark::State& State) {
  RebuildReports(State, GridOf(int(State.range(0)), true).Link());
}

// The report tab's rows: serial, firm, then the energies and ratios, dates and times as texts.
class TReportTabGrid {
public:
  static constexpr int Currencies = 11;
  explicit TReportTabGrid(int ARows) {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 1000, 600);
    auto* grid = new TcxGrid(FForm);
    grid->SetParent(FForm);
    grid->SetAlign(alClient);
    FView = static_cast<TcxGridTableView*>(
        grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    auto* level = new TcxGridLevel(FForm);
    level->SetParentComponent(grid);
    level->SetGridView(FView);
    const char* texts[] = {"Sayac Serino", "Tesis"};
    const char* currencies[Currencies] = {"Ind%",       "Kap%",    "Ft Aktif", "Son Aktif",
                                          "Aktif Tuk.", "Ft Ind",  "Son Ind",  "Ind Tuk.",
                                          "Ft Kap",     "Son Kap", "Kap Tuk."};
    const char* times[] = {"Ft Tarih", "Sontarih", "Ft Saat", "Sonsaat"};
    for (const char* c : texts) Add(c, false);
    for (const char* c : currencies) Add(c, true);
    for (const char* c : times) Add(c, false);
    TcxCustomDataController* data = FView->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < ARows; ++r) {
        const int i = data->AppendRecord();
        data->SetValue(i, 0, Variant(AnsiString("00000") + std::to_string(12000 + r)));
        data->SetValue(i, 1, Variant(AnsiString("Tesis ") + std::to_string(r % 100)));
        for (int c = 0; c < Currencies; ++c)
          data->SetValue(i, 2 + c, Variant(c < 2 ? (r % 30) / 100.0 : 1000.0 * c + r));
        data->SetValue(i, 13, Variant(AnsiString("2026-11-01")));
        data->SetValue(i, 14, Variant(AnsiString("2026-12-09")));
        data->SetValue(i, 15, Variant(AnsiString("09:00:00")));
        data->SetValue(i, 16, Variant(AnsiString("12:30:00")));
      }
    }
    FView->Columns(1)->SetGroupIndex(0);
    FView->Columns(1)->SetSortOrder(soAscending);
    grid->SetFocusedView(FView);
    FForm->Show();
    Application->ProcessMessages();
    FView->ViewData()->Expand(true);
    FLink = new TdxGridReportLink(FForm);
    FLink->SetComponent(grid);
    FLink->PrinterPage()->SetDMPaper(1);
    FLink->SetShrinkToPageWidth(true);
    FPrinter = new TdxComponentPrinter(FForm);
    FPrinter->AddLink(FLink);
  }
  ~TReportTabGrid() {
    delete FForm;
    Application->ProcessMessages();
  }
  TdxGridReportLink* Link() const { return FLink; }
  TdxComponentPrinter* Printer() const { return FPrinter; }
  // The rows' display texts as CSV, one row a line, in the grid's order.
  void WriteCsv(const std::string& File) {
    std::ofstream out(File);
    TcxGridViewData* rows = FView->ViewData();
    for (int i = 0; i < rows->GetRowCount(); ++i) {
      TcxCustomGridRecord* row = rows->GetRow(i);
      if (row->Is<TcxGridGroupRow>()) continue;
      for (int c = 0; c < FView->ColumnCount(); ++c)
        out << (c ? "," : "") << '"' << row->GetDisplayText(c).c_str() << '"';
      out << "\n";
    }
  }

private:
  void Add(const char* ACaption, bool ACurrency) {
    TcxGridColumn* c = FView->CreateColumn();
    c->SetCaption(ACaption);
    c->SetWidth(60);
    if (ACurrency) {
      c->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
      c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>());
      static_cast<TcxCurrencyEditProperties*>(c->Properties())->SetDisplayFormat("#,##0.###");
    } else {
      c->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
  }
  TForm* FForm;
  TcxGridTableView* FView;
  TdxGridReportLink* FLink;
  TdxComponentPrinter* FPrinter;
};

// A folder for the files and LibreOffice's profile, removed at exit. The name is never
// destroyed: the exit handler runs after the destructors of statics made after it was set.
const std::string& BenchDir() {
  static const std::string* dir = [] {
    char name[] = "/tmp/bench_gridlink_XXXXXX";
    const char* made = mkdtemp(name);
    if (!made) throw std::runtime_error("cannot make a folder under /tmp");
    auto* path = new std::string(made);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(BenchDir(), ec);
    });
    return path;
  }();
  return *dir;
}

void BM_ReportTabPrint(benchmark::State& State) {
  TReportTabGrid grid(int(State.range(0)));
  const std::string file = BenchDir() + "/report.pdf";
  GetPrintDevice()->Refresh();
  for (auto _ : State) {
    GetPrintDevice()->SetOutputFileName(file.c_str());
    // The component printer builds the report before it prints (its automatic rebuild before
    // printing is on, as on the report tab): one build, pagination and print per pass.
    if (!grid.Printer()->Print(false, nullptr, grid.Link())) State.SkipWithError("nothing printed");
    GetPrintDevice()->SetOutputFileName("");
  }
  State.counters["pages"] = grid.Link()->GetPageCount();
  State.counters["bytes"] = double(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}

void BM_LibreOfficePeer(benchmark::State& State) {
  const std::string dir = BenchDir();
  {
    TReportTabGrid grid(int(State.range(0)));
    grid.WriteCsv(dir + "/rows.csv");
  }
  const std::string convert = "soffice --headless -env:UserInstallation=file://" + dir +
                              "/profile --convert-to pdf --outdir '" + dir + "' '" + dir +
                              "/rows.csv' >/dev/null 2>&1";
  // The profile is made by a first run, left out of the timing.
  if (std::system(convert.c_str()) != 0) {
    State.SkipWithError("soffice failed");
    return;
  }
  for (auto _ : State) {
    if (std::system(convert.c_str()) != 0) State.SkipWithError("soffice failed");
  }
  std::filesystem::remove(dir + "/rows.pdf");
}

void BM_FormatItems(benchmark::State& State) { FormatItems(State, false); }
void BM_FormatItemsCards(benchmark::State& State) { FormatItems(State, true); }

} // namespace

// More passes of the smaller views: the first pass of each run also makes the view's records.
BENCHMARK(BM_FormatItems)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatItems)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatItemsCards)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatItemsCards)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildReport)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildReport)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KilobyteRecords)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCardsReport)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCardsReport)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportTabPrint)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreOfficePeer)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses,
                             &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses,
                             &RegisterFilterClasses, &RegisterGridClasses, &RegisterPrintingEngine,
                             &RegisterPrintingDialogs, &RegisterGridReportLinks},
                            argc, argv);
}
