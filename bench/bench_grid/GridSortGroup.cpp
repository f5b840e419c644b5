// Sorting and grouping the table view by the mouse.
//
// A 1280x800 form holds a grid whose table view shows 17 report columns ("firma", the names of
// 2,000 firms, and 16 numbers) over 1,000,000 in-memory records; SQLite holds the same rows in
// an in-memory table.
// BM_GridHeaderSort: a click on the "firma" header (mouse messages), the sort it runs and the
// repainted first page; the clicks turn the order between ascending and descending.
// BM_GridSortSqlite: ORDER BY firma, stepped to the end. BM_GridControllerSort: the data
// controller's sort alone, turned the same way.
// BM_GridGroupByDrag: the "firma" header dragged into the group-by box by mouse messages, the
// grouping with its group summaries (two sums and a count of numbers in each group footer,
// always visible)
// and the repainted page of collapsed groups; ungrouped again outside the timing.
// BM_GridGroupSqlite: GROUP BY firma with the same sums and count. BM_GridControllerGroup: the
// controller's grouping alone.
// Goals: the grid at least 1.5 times as fast as SQLite, and within 1.2 times of the controller.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/bench_grid/GridBenchForm.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int ColumnCount = 17, RecordCount = 1000000, FirmCount = 2000;

// Firm names as the report shows them: two words, 40 first words by 50 second words.
std::string FirmName(int ARecord) {
  static const char* const First[] = {
      "Mavi",  "Akdeniz", "Toros", "Bereket", "Kuzey",   "Ege",     "Yildiz", "Deniz",
      "Cinar", "Anadolu", "Vadi",  "Zirve",   "Karadag", "Marmara", "Ova",    "Pinar",
      "Sahil", "Dogu",    "Bati",  "Guney",   "Yesil",   "Kartal",  "Aslan",  "Gunes",
      "Ay",    "Yayla",   "Irmak", "Koru",    "Bahar",   "Umut",    "Ozgur",  "Baris",
      "Tuna",  "Firat",   "Dicle", "Kizil",   "Ak",      "Kara",    "Altin",  "Gumus"};
  static const char* const Second[] = {"Enerji",
                                       "Un",
                                       "Tekstil",
                                       "Gida",
                                       "Metal",
                                       "Plastik",
                                       "Cam",
                                       "Boya",
                                       "Mobilya",
                                       "Kagit",
                                       "Su",
                                       "Beton",
                                       "Insaat",
                                       "Kimya",
                                       "Otomotiv",
                                       "Tarim",
                                       "Lojistik",
                                       "Elektrik",
                                       "Makine",
                                       "Dokum",
                                       "Seramik",
                                       "Ambalaj",
                                       "Orman",
                                       "Madencilik",
                                       "Tekstil Sanayi",
                                       "Gida Pazarlama",
                                       "Enerji Uretim",
                                       "Yem",
                                       "Sut",
                                       "Et",
                                       "Zeytin",
                                       "Cay",
                                       "Tuz",
                                       "Seker",
                                       "Kablo",
                                       "Profil",
                                       "Celik",
                                       "Aluminyum",
                                       "Bakir",
                                       "Cimento",
                                       "Tugla",
                                       "Kiremit",
                                       "Hali",
                                       "Iplik",
                                       "Deri",
                                       "Ayakkabi",
                                       "Oyuncak",
                                       "Kozmetik",
                                       "Ilac",
                                       "Turizm"};
  const int firm = int((Int64(ARecord) * 7919) % FirmCount);
  return std::string(First[firm % 40]) + " " + Second[(firm / 40) % 50];
}

double Number(int ARecord, int AColumn) {
  return double((Int64(ARecord) * 271 + AColumn * 104729) % 100000) / 100.0;
}

// The grid on its form and the same rows in SQLite, made once for all the benchmarks here.
class TSortedGrid : public TBenchGridForm<TcxGridTableView> {
public:
  TSortedGrid() {
    View()->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    View()->OptionsCustomize()->SetColumnHidingOnGrouping(false);
    for (int c = 0; c < ColumnCount; ++c) {
      TcxGridColumn* column = View()->CreateColumn();
      column->SetCaption(c == 0 ? AnsiString("firma") : AnsiString("c") + IntToStr(c));
      column->DataBinding()->SetValueTypeClass(c == 0 ? cxValueTypeClass<TcxStringValueType>()
                                                      : cxValueTypeClass<TcxFloatValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(c == 0 ? 110 : 68);
    }
    TcxCustomDataController* data = View()->DataController();
    TcxDataSummary* summary = data->Summary();
    // The sums of two columns and the count of the first one's values in each group footer.
    for (const auto& [c, kind] :
         {std::pair{1, skSum}, std::pair{2, skSum}, std::pair{1, skCount}}) {
      auto* item = static_cast<TcxDataSummaryItem*>(summary->DefaultGroupSummaryItems()->Add());
      item->SetItemLink(View()->Columns(c));
      item->SetKind(kind);
      item->SetPosition(spFooter);
    }
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < RecordCount; ++r) {
        const int i = data->AppendRecord();
        data->SetValue(i, 0, Variant(AnsiString(FirmName(r).c_str())));
        for (int c = 1; c < ColumnCount; ++c) data->SetValue(i, c, Variant(Number(r, c)));
      }
    }
    Show();
    FillSqlite();
  }
  ~TSortedGrid() { sqlite3_close(FDb); }
  sqlite3* Db() const { return FDb; }
  TcxGridTableViewInfo* Layout() const {
    return static_cast<TcxGridTableViewInfo*>(View()->ViewInfo());
  }
  // The mouse at P of the site's client area: moved, pressed or released.
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View()->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Application->ProcessMessages();
  }
  // No grouping and no sorting, the page at the top painted.
  void Reset() {
    TcxCustomDataController* data = View()->DataController();
    View()->BeginUpdate();
    for (int c = 0; c < View()->ColumnCount(); ++c) View()->Columns(c)->SetGroupIndex(-1);
    data->ClearSorting(false);
    View()->EndUpdate();
    View()->TableController()->SetTopRecordIndex(0);
    Application->ProcessMessages();
    UpdateWindow(Site());
  }

private:
  void FillSqlite() {
    sqlite3_open(":memory:", &FDb);
    std::string create = "CREATE TABLE t (firma TEXT";
    for (int c = 1; c < ColumnCount; ++c) create += ", c" + std::to_string(c) + " REAL";
    sqlite3_exec(FDb, (create + ")").c_str(), nullptr, nullptr, nullptr);
    std::string insert = "INSERT INTO t VALUES (?";
    for (int c = 1; c < ColumnCount; ++c) insert += ", ?";
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(FDb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(FDb, (insert + ")").c_str(), -1, &st, nullptr);
    for (int r = 0; r < RecordCount; ++r) {
      const std::string firm = FirmName(r);
      sqlite3_bind_text(st, 1, firm.c_str(), -1, SQLITE_TRANSIENT);
      for (int c = 1; c < ColumnCount; ++c) sqlite3_bind_double(st, c + 1, Number(r, c));
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3* FDb = nullptr;
};

TSortedGrid& Grid() {
  static TSortedGrid grid;
  return grid;
}

int StepAll(sqlite3* ADb, const char* ASql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(ADb, ASql, -1, &st, nullptr);
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++rows;
  sqlite3_finalize(st);
  return rows;
}

void BM_GridHeaderSort(benchmark::State& State) {
  TSortedGrid& g = Grid();
  const auto shown = g.Shown();
  g.Reset();
  const TRect header = g.Layout()->HeaderViewInfo()->Items(0)->Bounds;
  // Two places 20 pixels apart: clicks in turn there never make a double click, also from one
  // run of the benchmark to the next (the turn is kept between runs).
  const TPoint places[] = {TPoint(header.Left + 20, (header.Top + header.Bottom) / 2),
                           TPoint(header.Left + 40, (header.Top + header.Bottom) / 2)};
  static int n = 0;
  for (auto _ : State) {
    const TPoint p = places[n++ % 2];
    g.Mouse(TInjectMouse::Move, p);
    g.Mouse(TInjectMouse::Down, p);
    g.Mouse(TInjectMouse::Up, p);
    UpdateWindow(g.Site());
  }
  if (g.View()->Columns(0)->SortOrder() == soNone) State.SkipWithError("the click did not sort");
  State.counters["rows"] = g.View()->DataController()->GetRowCount();
  g.Reset();
}
BENCHMARK(BM_GridHeaderSort)->Unit(benchmark::kMillisecond);

void BM_GridSortSqlite(benchmark::State& State) {
  TSortedGrid& g = Grid();
  const auto shown = g.Shown();
  int rows = 0;
  for (auto _ : State) rows = StepAll(g.Db(), "SELECT rowid FROM t ORDER BY firma");
  State.counters["rows"] = rows;
}
BENCHMARK(BM_GridSortSqlite)->Unit(benchmark::kMillisecond);

void BM_GridControllerSort(benchmark::State& State) {
  TSortedGrid& g = Grid();
  const auto shown = g.Shown();
  g.Reset();
  TcxCustomDataController* data = g.View()->DataController();
  int n = 0;
  for (auto _ : State) {
    TcxDataControllerUpdate update(data);
    data->ClearSorting(true);
    data->SetSortOrderOf(0, n++ % 2 ? soDescending : soAscending);
  }
  State.counters["rows"] = data->GetRowCount();
  g.Reset();
}
BENCHMARK(BM_GridControllerSort)->Unit(benchmark::kMillisecond);

void BM_GridGroupByDrag(benchmark::State& State) {
  TSortedGrid& g = Grid();
  const auto shown = g.Shown();
  g.Reset();
  const TRect header = g.Layout()->HeaderViewInfo()->Items(0)->Bounds;
  const TRect box = g.Layout()->GroupByBoxViewInfo()->Bounds;
  // Presses in turn 20 pixels apart: two never make a double click, also from one run of the
  // benchmark to the next (the turn is kept between runs).
  const TPoint starts[] = {TPoint(header.Left + 30, (header.Top + header.Bottom) / 2),
                           TPoint(header.Left + 50, (header.Top + header.Bottom) / 2)};
  const TPoint to(box.Left + 40, (box.Top + box.Bottom) / 2);
  static int n = 0;
  for (auto _ : State) {
    const TPoint from = starts[n++ % 2];
    g.Mouse(TInjectMouse::Move, from);
    g.Mouse(TInjectMouse::Down, from);
    for (int i = 1; i <= 4; ++i)
      g.Mouse(TInjectMouse::Move,
              TPoint(from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4));
    g.Mouse(TInjectMouse::Up, to);
    UpdateWindow(g.Site());
    State.PauseTiming();
    if (g.View()->Columns(0)->GroupIndex() != 0) {
      State.SkipWithError("the drag did not group");
      break;
    }
    State.counters["groups"] = g.View()->DataController()->GetRowCount();
    g.Reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_GridGroupByDrag)->Unit(benchmark::kMillisecond);

void BM_GridGroupSqlite(benchmark::State& State) {
  TSortedGrid& g = Grid();
  const auto shown = g.Shown();
  int rows = 0;
  for (auto _ : State)
    rows = StepAll(g.Db(), "SELECT firma, SUM(c1), SUM(c2), COUNT(c1) FROM t GROUP BY firma");
  State.counters["groups"] = rows;
}
BENCHMARK(BM_GridGroupSqlite)->Unit(benchmark::kMillisecond);

void BM_GridControllerGroup(benchmark::State& State) {
  TSortedGrid& g = Grid();
  const auto shown = g.Shown();
  g.Reset();
  TcxCustomDataController* data = g.View()->DataController();
  for (auto _ : State) {
    data->Groups()->ChangeGrouping(0, 0);
    State.PauseTiming();
    State.counters["groups"] = data->GetRowCount();
    data->Groups()->ChangeGrouping(0, -1);
    data->ClearSorting(false);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_GridControllerGroup)->Unit(benchmark::kMillisecond);

} // namespace
