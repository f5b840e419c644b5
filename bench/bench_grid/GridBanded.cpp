// Painting the banded table view.
//
// A 1280x800 form holds a grid whose banded view shows the report's 17 columns in four bands over
// 1,000,000 in-memory records: the first band fixed at the left, each band in two band rows.
// BM_BandedPaintPage: layout and paint of the page at the top (band headers, column headers in
// their rows, every cell through its editor, the cells areas with the fixed band separator).
// BM_BandedPageCairo: the peer, the same cell fills, texts and lines of that page (band and
// column headers too) drawn straight to a cairo image surface; BM_BandedPageCairoBest: the best
// cairo does with the same page (one background fill, the texts in one glyph run).
// BM_BandedScrollRight: one horizontal scroll step beside the fixed band (the scrolled parts are
// shifted under their headers and the whole page repainted, as the fixed band must not move).
// Goals: the page within 2x of cairo, a scroll step at most half of a full page paint.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/CairoCellPage.h"
#include "bench/bench_grid/GridBenchForm.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridLevel.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int ColumnCount = 17, RecordCount = 1000000, BandCount = 4;

// One form with the grid, made once for all the benchmarks of this file.
class TBandedGrid : public TBenchGridForm<TcxGridBandedTableView> {
public:
  TBandedGrid() {
    View()->OptionsView()->SetGroupByBox(false);
    for (int b = 0; b < BandCount; ++b) {
      TcxGridBand* band = View()->Bands()->Add();
      band->SetCaption("Band " + IntToStr(b + 1));
      if (b == 0) band->SetFixedKind(fkLeft);
    }
    // Five columns in the fixed band, four in each other: the first half of a band's columns
    // in its first row, the rest in its second.
    const int perBand[BandCount] = {5, 4, 4, 4};
    int c = 0;
    for (int b = 0; b < BandCount; ++b)
      for (int i = 0; i < perBand[b]; ++i, ++c) {
        TcxGridBandedColumn* column = View()->CreateColumn();
        column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
        column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
        column->SetWidth(200);
        column->Position()->SetBandIndex(b);
        column->Position()->SetRowIndex(i < (perBand[b] + 1) / 2 ? 0 : 1);
      }
    FillBenchRecords(View()->DataController(), RecordCount, ColumnCount);
    Show();
  }
  TcxGridBandedTableViewInfo* Layout() const {
    return static_cast<TcxGridBandedTableViewInfo*>(View()->ViewInfo());
  }
  TcxGridTableController* Controller() const {
    return static_cast<TcxGridTableController*>(View()->Controller());
  }
};

TBandedGrid& Grid() {
  static TBandedGrid grid;
  return grid;
}

void BM_BandedPaintPage(benchmark::State& State) {
  TBandedGrid& g = Grid();
  const auto shown = g.Shown();
  g.Controller()->SetLeftPos(0);
  g.View()->TableController()->SetTopRecordIndex(0);
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
}
BENCHMARK(BM_BandedPaintPage)->Unit(benchmark::kMillisecond);

void BM_BandedScrollRight(benchmark::State& State) {
  TBandedGrid& g = Grid();
  const auto shown = g.Shown();
  TcxGridTableController* c = g.Controller();
  g.View()->TableController()->SetTopRecordIndex(0);
  c->SetLeftPos(0);
  g.PaintPage();
  const int limit = g.Layout()->DataWidth() - g.Layout()->GetClientBounds().Width();
  int left = 0;
  for (auto _ : State) {
    // Right by one step, until the end; then back to the left outside the timing.
    if (left + 10 > limit) {
      State.PauseTiming();
      c->SetLeftPos(left = 0);
      g.PaintPage();
      State.ResumeTiming();
    }
    c->SetLeftPos(left += 10);
    UpdateWindow(g.Site());
  }
  State.counters["limit"] = limit;
}
BENCHMARK(BM_BandedScrollRight)->Unit(benchmark::kMillisecond);

// The peers' page: the page's band headers, column headers and cells as the view lays them out
// (headers in the button face) with their texts.
std::vector<TCairoGridPage::TCell> PageCells(TBandedGrid& g) {
  g.Controller()->SetLeftPos(0);
  g.View()->TableController()->SetTopRecordIndex(0);
  g.PaintPage();
  std::vector<TCairoGridPage::TCell> cells;
  constexpr double Face = 0xF0 / 255.0;
  TcxGridBandsViewInfo* bands = g.Layout()->BandedHeaderViewInfo()->BandsViewInfo();
  for (int b = 0; b < bands->GetCount(); ++b) {
    TcxGridBandViewInfo* band = bands->GetItem(b);
    const TRect& r = band->HeaderViewInfo()->Bounds;
    cells.push_back(
        {r.Left, r.Top, r.Right, r.Bottom, Cp1254ToUtf8(band->HeaderViewInfo()->Text), Face});
    for (int i = 0; i < band->GetColumnViewInfoCount(); ++i) {
      TcxGridColumnHeaderViewInfo* header = band->GetColumnViewInfo(i);
      const TRect& h = header->Bounds;
      cells.push_back({h.Left, h.Top, h.Right, h.Bottom, Cp1254ToUtf8(header->Text), Face});
    }
  }
  AddDataRowCells(g.Layout()->RowsViewInfo(), cells);
  return cells;
}

// The peer: those cells filled, given their texts in an 11-pixel sans font one by one and
// bordered by one stroke of all the lines.
void BM_BandedPageCairo(benchmark::State& State) {
  TBandedGrid& g = Grid();
  const auto shown = g.Shown();
  PaintCairoPage(State, PageCells(g));
}
BENCHMARK(BM_BandedPageCairo)->Unit(benchmark::kMillisecond);

// The best peer: the same page with one background fill, the headers in one fill, the texts in
// one glyph run and the lines in one stroke.
void BM_BandedPageCairoBest(benchmark::State& State) {
  TBandedGrid& g = Grid();
  const auto shown = g.Shown();
  PaintCairoPage<TCairoGridPageBest>(State, PageCells(g));
}
BENCHMARK(BM_BandedPageCairoBest)->Unit(benchmark::kMillisecond);

} // namespace
