// Master-detail table views in memory.
//
// A 1280x800 form holds a grid whose master view shows 17 integer columns over N master records;
// its detail level shows ten readings per master (8 columns) from a record source keyed by the
// master record, so each clone loads its own ten records when it is made.
// BM_ExpandMasters/N: every master row expanded (inside one grid update) and the page laid out
// and painted with the clones of the rows it shows; the rows are collapsed again (clones freed)
// outside the timing. No outside program has detail sites: the goal is linear scaling, /1000
// within 11x of /100.
// BM_ExpandedPaintPage: layout and paint of a page of expanded masters and their detail rows,
// beside BM_GridPaintPage (GridPaint.cpp), the flat page of the same size: within 2x.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_grid/GridBenchForm.h"
#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int MasterColumns = 17, DetailColumns = 8, DetailRecords = 10;

// Ten readings of the clone's master record.
class TReadings : public TcxCustomRecordSource {
public:
  void LoadRecordHandles() override {
    const int master = DataController()->GetMasterRecordIndex();
    if (master < 0) return;
    for (int j = 0; j < DetailRecords; ++j) AddLoadedRecordHandle(master * DetailRecords + j);
  }
  Variant GetValue(TcxDataRecordHandle R, TcxDataItemHandle I) override {
    return Variant(int((Int64(R) * 7919 + I * 104729) % 1000000));
  }
};

void AddColumns(TcxGridTableView* AView, int ACount) {
  for (int c = 0; c < ACount; ++c) {
    TcxGridColumn* column = AView->CreateColumn();
    column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
    column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    column->SetWidth(74);
  }
}

// The readings a detail level's clones load: a base of the grid below, so that it outlives the
// form and every clone on it.
struct TReadingsSource {
  TReadings FReadings;
};

class TMasterDetailGrid : private TReadingsSource, public TBenchGridForm<TcxGridTableView> {
public:
  explicit TMasterDetailGrid(int AMasters) {
    View()->OptionsView()->SetGroupByBox(false);
    AddColumns(View(), MasterColumns);
    auto* pattern = static_cast<TcxGridTableView*>(
        Grid()->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    pattern->OptionsView()->SetGroupByBox(false);
    AddColumns(pattern, DetailColumns);
    auto* detail = new TcxGridLevel(Form());
    detail->SetParentComponent(View()->Level());
    detail->SetGridView(pattern);
    pattern->DataController()->SetCustomDataSource(&FReadings);
    FPattern = pattern;
    FillBenchRecords(View()->DataController(), AMasters, MasterColumns);
    Show();
  }
  ~TMasterDetailGrid() { FPattern->DataController()->SetCustomDataSource(nullptr); }
  TcxGridTableView* Master() const { return View(); }
  void SetExpanded(bool AExpanded) {
    Grid()->BeginUpdate();
    for (int i = 0; i < View()->ViewData()->GetRowCount(); ++i)
      View()->ViewData()->GetRow(i)->SetExpanded(AExpanded);
    Grid()->EndUpdate();
  }
  // The page with the detail sites, which are child windows of the master's site.
  void PaintPage() {
    View()->LayOutInSite();
    RedrawWindow(Site(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  int RowsShown() const {
    return static_cast<TcxGridTableViewInfo*>(View()->ViewInfo())->RowsViewInfo()->Count();
  }
  int ClonesMade() const { return FPattern->CloneCount(); }

private:
  TcxGridTableView* FPattern;
};

void BM_ExpandMasters(benchmark::State& State) {
  TMasterDetailGrid g(int(State.range(0)));
  int clones = 0;
  for (auto _ : State) {
    g.SetExpanded(true);
    g.PaintPage();
    State.PauseTiming();
    clones = g.ClonesMade();
    g.SetExpanded(false);
    Application->ProcessMessages();
    State.ResumeTiming();
  }
  State.counters["clones"] = clones;
}
BENCHMARK(BM_ExpandMasters)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ExpandedPaintPage(benchmark::State& State) {
  TMasterDetailGrid g(1000);
  g.SetExpanded(true);
  g.PaintPage();
  Application->ProcessMessages();
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.RowsShown();
  State.counters["clones"] = g.ClonesMade();
}
BENCHMARK(BM_ExpandedPaintPage)->Unit(benchmark::kMillisecond);

} // namespace
