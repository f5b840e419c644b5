// Painting the table view.
//
// A 1280x800 form holds a grid whose table view shows the report's 17 columns over 1,000,000
// in-memory records (their values computed in 64 bits: the products of a record index over
// 271,183 leave an int).
// BM_GridPaintPage: layout and paint of the page at the top (the header, the rows made, every cell
// drawn through its editor, the grid lines in one pass, the background). BM_GridPageCairo: the
// peer, the same cell fills, texts and grid lines of that page (header and indicator cells too)
// drawn straight to a cairo image surface.
// BM_GridScrollLine: one row down (the rows recycled, the window scrolled, the new row painted).
// BM_GridPaintPageEnd: the page at the last record. Goals: the page within 1.5x of cairo, a line at
// most a quarter of cairo's page, the last page within 1.1x of the first.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/CairoCellPage.h"
#include "bench/bench_grid/GridBenchForm.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int ColumnCount = 17, RecordCount = 1000000;

// One form with the grid, made once for all the benchmarks of this file.
class TPaintedGrid {
public:
  TPaintedGrid() {
    FView = NewBenchGridForm(FForm, FGrid);
    FView->OptionsView()->SetGroupByBox(false);
    for (int c = 0; c < ColumnCount; ++c) {
      TcxGridColumn* column = FView->CreateColumn();
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(74);
    }
    TcxCustomDataController* data = FView->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < RecordCount; ++r) {
        const int i = data->AppendRecord();
        for (int c = 0; c < ColumnCount; ++c)
          data->SetValue(i, c, Variant(int((Int64(r) * 7919 + c * 104729) % 1000000)));
      }
    }
    FForm->Show();
    Application->ProcessMessages();
  }
  ~TPaintedGrid() {
    delete FForm;
    Application->ProcessMessages();
  }
  TcxGridTableView* View() const { return FView; }
  HWND Site() const { return FView->GetSite()->Handle(); }
  TcxGridTableViewInfo* Layout() const {
    return static_cast<TcxGridTableViewInfo*>(FView->ViewInfo());
  }
  void PaintPage() {
    FView->LayOutInSite();
    RedrawWindow(Site(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

private:
  TForm* FForm;
  TcxGrid* FGrid;
  TcxGridTableView* FView;
};

TPaintedGrid& Grid() {
  static TPaintedGrid grid;
  return grid;
}

void BM_GridPaintPage(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  g.View()->TableController()->SetTopRecordIndex(0);
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
}
BENCHMARK(BM_GridPaintPage)->Unit(benchmark::kMillisecond);

void BM_GridPaintPageEnd(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  g.View()->TableController()->SetTopRecordIndex(RecordCount - 1);
  Application->ProcessMessages();
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
  g.View()->TableController()->SetTopRecordIndex(0);
}
BENCHMARK(BM_GridPaintPageEnd)->Unit(benchmark::kMillisecond);

void BM_GridScrollLine(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  TcxCustomGridTableController* c = g.View()->TableController();
  c->SetTopRecordIndex(0);
  g.PaintPage();
  int top = 0;
  for (auto _ : State) {
    // Down one row, until the end comes near; then back to the top outside the timing.
    if (top > RecordCount - 100) {
      State.PauseTiming();
      c->SetTopRecordIndex(top = 0);
      g.PaintPage();
      State.ResumeTiming();
    }
    c->SetTopRecordIndex(++top);
    UpdateWindow(g.Site());
  }
}
BENCHMARK(BM_GridScrollLine)->Unit(benchmark::kMicrosecond);

// The peer: the page's cells as the grid lays them out (header and indicator cells in the button
// face), filled, given their display texts in an 11-pixel sans font and bordered by one stroke of
// all the grid lines.
void BM_GridPageCairo(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  g.View()->TableController()->SetTopRecordIndex(0);
  g.PaintPage();
  std::vector<TCairoGridPage::TCell> cells;
  constexpr double Face = 0xF0 / 255.0;
  if (TcxGridHeaderViewInfo* header = g.Layout()->HeaderViewInfo(); header && header->Calculated)
    for (int i = 0; i < header->Count(); ++i) {
      const TRect& r = header->Items(i)->Bounds;
      cells.push_back(
          {r.Left, r.Top, r.Right, r.Bottom, Cp1254ToUtf8(header->Items(i)->Text), Face});
    }
  if (TcxGridIndicatorViewInfo* indicator = g.Layout()->IndicatorViewInfo();
      indicator && indicator->GetVisible())
    for (int i = 0; i < indicator->Count(); ++i) {
      const TRect& r = indicator->Items(i)->Bounds;
      cells.push_back({r.Left, r.Top, r.Right, r.Bottom, std::string(), Face});
    }
  TcxGridRowsViewInfo* rows = g.Layout()->RowsViewInfo();
  for (int p = 0; p < rows->Count(); ++p) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i)
      if (TcxGridTableDataCellViewInfo* cell = row->Cells(i)) {
        const TRect& r = cell->Bounds;
        cells.push_back({r.Left, r.Top, r.Right, r.Bottom, Cp1254ToUtf8(cell->GetText())});
      }
  }
  TCairoGridPage page(std::move(cells));
  for (auto _ : State) page.Paint();
  State.counters["cells"] = page.CellCount();
}
BENCHMARK(BM_GridPageCairo)->Unit(benchmark::kMillisecond);

} // namespace
