// Keys and in-place editing in the table view.
//
// BM_GridKeyDown/N: 1,000 Down keys, delivered through the message loop, from the first row of a
// 1280x800 form's table view over N in-memory records of 17 integer columns: each moves the
// focus one row and repaints what changed (from the page's end on, a row scrolled in). Goal: at
// 1,000,000 records at most 1.1 times the time at 10,000 (a key costs the same whatever the
// records behind the page).
// BM_GridEditPost: 10,000 records of a dataset table view over a SQLite file (TADOQuery, the
// controller's default settings; a connection string naming the SQLite ODBC driver opens the file
// natively), each one's name edited in place as a user does it: F2 opens the editor, the new name
// is typed, Enter takes it into the record and Down leaves the record, which posts it (an UPDATE,
// its own transaction); the last one is posted by the controller. BM_OdbcUpdatePeer: the same
// 10,000 UPDATE statements through the ODBC driver directly (prepared, bound and executed one by
// one, each its own transaction, as the dataset writes a row; the commit's journal work, the
// bulk of either, is the same by both roads). Goal: the grid at most 3 times the peer (the least
// a desktop grid spends on an edit, the commit, a row scrolled and about ten cells painted, was
// measured at 1.5-1.9 times the UPDATE).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_grid/GridBenchForm.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridDBTableView.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/UserBackend.h"
#include "tests/support/OdbcDirect.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Down keys

constexpr int KeyColumns = 17, DownKeys = 1000;

class TKeyGrid : public TBenchGridForm<TcxGridTableView> {
public:
  explicit TKeyGrid(int ARecords) {
    View()->OptionsView()->SetGroupByBox(false);
    AddBenchIntegerColumns(View(), KeyColumns, 74);
    FillBenchRecords(View()->DataController(), ARecords, KeyColumns);
    Show();
  }
};

// One grid a record count, made once. They are freed by an exit handler registered after each
// one is made, which runs before the destructors of the statics made while making it (the
// editors' own, which a grid's destruction still uses); the map itself is never destroyed.
TKeyGrid& KeyGrid(int ARecords) {
  static auto* grids = new std::map<int, std::unique_ptr<TKeyGrid>>;
  std::unique_ptr<TKeyGrid>& grid = (*grids)[ARecords];
  if (!grid) {
    grid = std::make_unique<TKeyGrid>(ARecords);
    std::atexit([] { grids->clear(); });
  }
  return *grid;
}

void BM_GridKeyDown(benchmark::State& State) {
  TKeyGrid& g = KeyGrid(int(State.range(0)));
  const auto shown = g.Shown();
  TcxCustomDataController* data = g.View()->DataController();
  g.View()->GetSite()->SetFocus();
  for (auto _ : State) {
    State.PauseTiming();
    data->ChangeFocusedRowIndex(0);
    g.View()->TableController()->SetTopRecordIndex(0);
    Application->ProcessMessages();
    UpdateWindow(g.Site());
    State.ResumeTiming();
    for (int k = 0; k < DownKeys; ++k) {
      InjectKeyPress(VK_DOWN);
      Application->ProcessMessages();
      UpdateWindow(g.Site());
    }
  }
  if (data->GetFocusedRowIndex() != DownKeys)
    State.SkipWithError("the keys did not move the focus");
  State.counters["focused"] = data->GetFocusedRowIndex();
}
BENCHMARK(BM_GridKeyDown)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The in-place edit posted

constexpr int EditRows = 10000;

// A table of EditRows people in a file of this process's own, made anew for each benchmark (each
// run changes the names): id, name, v. In memory (/dev/shm) where there is one, so that both
// sides are timed without the disk's flushes, which are the same for both.
std::string PeopleFile() {
  const char* const dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path =
      std::string(dir) + "/bench_grid_edit_" + std::to_string(getpid()) + ".sqlite";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40), v INTEGER);"
               "BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO people VALUES (?, ?, ?)", -1, &st, nullptr);
  for (int i = 1; i <= EditRows; ++i) {
    const std::string name = "kisi " + std::to_string(i);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, i * 7);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// The name round Round gives record Row (one of two, so that each round changes every name).
std::string NewName(int Round, int Row) {
  return (Round % 2 ? "ad " : "isim ") + std::to_string(Row + 1);
}

void BM_GridEditPost(benchmark::State& State) {
  const std::string file = PeopleFile();
  TADOConnection connection(nullptr);
  connection.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=" + file);
  TADOQuery query(nullptr);
  query.SetConnection(&connection);
  query.SQL()->Add("SELECT id, name, v FROM people ORDER BY id");
  TDataSource source(nullptr);
  source.SetDataSet(&query);
  {
    TBenchGridForm<TcxGridDBTableView> g;
    TcxGridDBTableView* view = g.View();
    view->OptionsView()->SetGroupByBox(false);
    view->OptionsBehavior()->SetImmediateEditor(false);
    for (const char* name : {"id", "name", "v"}) {
      TcxGridDBColumn* column = view->CreateColumn();
      column->DataBinding()->SetFieldName(name);
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(120);
    }
    view->DataController()->SetDataSource(&source);
    query.Open();
    const auto shown = g.Shown();
    view->GetSite()->SetFocus();
    TcxCustomGridTableController* controller = view->TableController();
    int round = 0;
    for (auto _ : State) {
      State.PauseTiming();
      ++round;
      view->DataController()->ChangeFocusedRowIndex(0);
      controller->SetFocusedItem(view->Columns(1));
      Application->ProcessMessages();
      State.ResumeTiming();
      for (int row = 0; row < EditRows; ++row) {
        InjectKeyPress(VK_F2);
        Application->ProcessMessages();
        InjectText(AnsiString(NewName(round, row)));
        InjectKeyPress(VK_RETURN);
        Application->ProcessMessages();
        if (row + 1 < EditRows) {
          InjectKeyPress(VK_DOWN);
          Application->ProcessMessages();
        }
      }
      view->DataController()->Post();
      UpdateWindow(g.Site());
    }
    // Every name reached the file.
    query.Close();
    query.Open();
    int changed = 0;
    for (; !query.Eof(); query.Next())
      changed += query.FieldByName("name")->AsString() ==
                         AnsiString(NewName(round, query.FieldByName("id")->AsInteger() - 1))
                     ? 1
                     : 0;
    if (changed != EditRows) State.SkipWithError("not every edit reached the file");
    State.counters["posted"] = changed;
    view->DataController()->SetDataSource(nullptr);
  }
  query.Close();
  std::remove(file.c_str());
}
BENCHMARK(BM_GridEditPost)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OdbcUpdatePeer(benchmark::State& State) {
  const std::string file = PeopleFile();
  int round = 0, updated = 0;
  {
    TOdbcDirect driver("Driver=SQLite3;Database=" + file);
    // The statement the dataset writes a changed name with.
    const std::string sql = "UPDATE people SET \"name\" = ? WHERE \"id\" = ?";
    for (auto _ : State) {
      ++round;
      updated = 0;
      for (int row = 0; row < EditRows; ++row)
        updated += driver.ExecuteTextInteger(sql, NewName(round, row), row + 1) == 1 ? 1 : 0;
    }
  }
  if (updated != EditRows) State.SkipWithError("not every update found its row");
  State.counters["posted"] = updated;
  std::remove(file.c_str());
}
BENCHMARK(BM_OdbcUpdatePeer)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
