// The column filter drop-down over 1,000,000 in-memory records whose text column holds 10,000
// distinct texts.
// BM_FilterDropDownOpen: the header's filter button pressed until the sized list is shown (the
// column's distinct values gathered and sorted, the list sized and shown); beside
// BM_DistinctSqlite, SELECT DISTINCT of the column ORDER BY it over the same texts in an
// in-memory database, stepped to the end. Goal: at least 1.5x faster than SQLite.
// BM_FilterDropDownPick: a value chosen in the open list (the filter applied, the rows made
// again, the page repainted); beside BM_FilterWhereSqlite, the same WHERE over the table without
// an index, stepped to the end. Goal: at least 2x faster.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/bench_grid/GridBenchForm.h"
#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxListBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridFilterDropDown.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int RecordCount = 1000000, DistinctCount = 10000;

// The text of record R: 10,000 distinct texts spread over the records.
std::string TextOf(int R) {
  char text[16];
  std::snprintf(text, sizeof text, "Firma %05d", int((long long)R * 7919 % DistinctCount));
  return text;
}

// One form with the grid, made once for all the benchmarks of this file.
class TFilterGrid : public TBenchGridForm<TcxGridTableView> {
public:
  TFilterGrid() {
    View()->OptionsView()->SetGroupByBox(false);
    TcxGridColumn* name = View()->CreateColumn();
    name->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    name->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    name->SetWidth(160);
    TcxGridColumn* number = View()->CreateColumn();
    number->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
    number->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    TcxCustomDataController* data = View()->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < RecordCount; ++r) {
        const int i = data->AppendRecord();
        data->SetValue(i, 0, Variant(AnsiString(TextOf(r))));
        data->SetValue(i, 1, Variant(r));
      }
    }
    Show();
  }
  TcxGridTableController* Controller() const {
    return static_cast<TcxGridTableController*>(View()->Controller());
  }
  TcxGridColumnHeaderFilterButtonViewInfo* Button() const {
    auto* layout = static_cast<TcxGridTableViewInfo*>(View()->ViewInfo());
    TcxGridColumnHeaderViewInfo* cell = layout->HeaderViewInfo()->Items(0);
    for (int i = 0; i < cell->AreaCount(); ++i)
      if (auto* b = dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->Areas(i)))
        return b;
    return nullptr;
  }
  // The button pressed as the mouse presses it: the list drops down.
  void Open() { Button()->SetState(gcsPressed); }
  void Close() {
    Controller()->FilterPopup()->ClosePopup(false);
    Button()->SetState(gcsNone);
  }
};

TFilterGrid& Grid() {
  static TFilterGrid grid;
  return grid;
}

void BM_FilterDropDownOpen(benchmark::State& State) {
  TFilterGrid& g = Grid();
  const auto shown = g.Shown();
  for (auto _ : State) {
    g.Open();
    State.PauseTiming();
    if (!g.Controller()->FilterPopup()->IsShown()) State.SkipWithError("the list is not shown");
    g.Close();
    State.ResumeTiming();
  }
  State.counters["entries"] = g.Controller()->FilterPopup()->DisplayTexts()->Count();
}
BENCHMARK(BM_FilterDropDownOpen)->Unit(benchmark::kMillisecond);

void BM_FilterDropDownPick(benchmark::State& State) {
  TFilterGrid& g = Grid();
  const auto shown = g.Shown();
  TcxGridFilterPopup* popup = g.Controller()->FilterPopup();
  const std::string chosen = TextOf(4242);
  int rows = 0;
  for (auto _ : State) {
    State.PauseTiming();
    g.View()->DataController()->Filter()->Clear();
    g.Open();
    const int index = popup->DisplayTexts()->IndexOf(AnsiString(chosen));
    State.ResumeTiming();
    popup->ApplyEntry(index);
    RedrawWindow(g.View()->GetSite()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    rows = g.View()->ViewData()->GetRowCount();
  }
  State.counters["rows"] = rows;
  g.View()->DataController()->Filter()->Clear();
}
BENCHMARK(BM_FilterDropDownPick)->Unit(benchmark::kMillisecond);

// The same texts in an in-memory SQLite table, made once.
sqlite3* Database() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open(":memory:", &d);
    sqlite3_exec(d, "CREATE TABLE t (Name TEXT, Number INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(d, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr);
    for (int r = 0; r < RecordCount; ++r) {
      const std::string s = TextOf(r);
      sqlite3_bind_text(insert, 1, s.data(), int(s.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, r);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
    return d;
  }();
  return db;
}

// Steps SQL to the end; the rows it gave.
int StepAll(sqlite3_stmt* Statement) {
  int rows = 0;
  while (sqlite3_step(Statement) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_text(Statement, 0));
    ++rows;
  }
  sqlite3_reset(Statement);
  return rows;
}

void BM_DistinctSqlite(benchmark::State& State) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(Database(), "SELECT DISTINCT Name FROM t ORDER BY Name", -1, &select, nullptr);
  int rows = 0;
  for (auto _ : State) rows = StepAll(select);
  sqlite3_finalize(select);
  State.counters["rows"] = rows;
}
BENCHMARK(BM_DistinctSqlite)->Unit(benchmark::kMillisecond);

void BM_FilterWhereSqlite(benchmark::State& State) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(Database(), "SELECT Name, Number FROM t WHERE Name = ?", -1, &select, nullptr);
  const std::string chosen = TextOf(4242);
  sqlite3_bind_text(select, 1, chosen.data(), int(chosen.size()), SQLITE_TRANSIENT);
  int rows = 0;
  for (auto _ : State) rows = StepAll(select);
  sqlite3_finalize(select);
  State.counters["rows"] = rows;
}
BENCHMARK(BM_FilterWhereSqlite)->Unit(benchmark::kMillisecond);

} // namespace
