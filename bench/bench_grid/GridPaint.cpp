// Painting the table view.
//
// A 1280x800 form holds a grid whose table view shows the report's 17 columns over 1,000,000
// in-memory records (their values computed in 64 bits: the products of a record index over
// 271,183 leave an int).
// BM_GridPaintPage: layout and paint of the page at the top (the header, the rows made, every cell
// drawn through its editor, the grid lines in one pass, the background). BM_GridPageCairo: the
// peer, the same cell fills, texts and grid lines of that page (header and indicator cells too)
// drawn straight to a cairo image surface; BM_GridPageCairoBest: the best cairo does with the
// same page (one background fill, the texts in one glyph run, the lines in one stroke).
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
class TPaintedGrid : public TBenchGridForm<TcxGridTableView> {
public:
  TPaintedGrid() {
    View()->OptionsView()->SetGroupByBox(false);
    AddBenchIntegerColumns(View(), ColumnCount, 74);
    FillBenchRecords(View()->DataController(), RecordCount, ColumnCount);
    Show();
  }
  TcxGridTableViewInfo* Layout() const {
    return static_cast<TcxGridTableViewInfo*>(View()->ViewInfo());
  }
};

TPaintedGrid& Grid() {
  static TPaintedGrid grid;
  return grid;
}

void BM_GridPaintPage(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  const auto shown = g.Shown();
  g.View()->TableController()->SetTopRecordIndex(0);
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
}
BENCHMARK(BM_GridPaintPage)->Unit(benchmark::kMillisecond);

void BM_GridPaintPageEnd(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  const auto shown = g.Shown();
  g.View()->TableController()->SetTopRecordIndex(RecordCount - 1);
  Application->ProcessMessages();
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
  g.View()->TableController()->SetTopRecordIndex(0);
}
BENCHMARK(BM_GridPaintPageEnd)->Unit(benchmark::kMillisecond);

void BM_GridScrollLine(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  const auto shown = g.Shown();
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

// The peers' page: the page's cells as the grid lays them out (header and indicator cells in the
// button face) with their display texts.
std::vector<TCairoGridPage::TCell> PageCells(TPaintedGrid& g) {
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
  AddDataRowCells(g.Layout()->RowsViewInfo(), cells);
  return cells;
}

// The peer: those cells filled, given their texts in an 11-pixel sans font one by one and
// bordered by one stroke of all the grid lines.
void BM_GridPageCairo(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  const auto shown = g.Shown();
  PaintCairoPage(State, PageCells(g));
}
BENCHMARK(BM_GridPageCairo)->Unit(benchmark::kMillisecond);

// The best peer: the same page with one background fill, the header cells in one fill, the
// texts in one glyph run and the lines in one stroke.
void BM_GridPageCairoBest(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  const auto shown = g.Shown();
  PaintCairoPage<TCairoGridPageBest>(State, PageCells(g));
}
BENCHMARK(BM_GridPageCairoBest)->Unit(benchmark::kMillisecond);

} // namespace
