// The lookup combo box over 100,000 rows of devices (an integer key and a name of one capital and
// up to nine small letters).
//
// BM_LookupIncremental/N beside BM_SqliteLikePrefix/N (goal: at least twice as fast, and under
// 5 ms a key): with the list open on the in-memory dataset, the keys "a", "b", "c" typed through
// WM_CHAR into the focused editor, each filtering the list by the text so far, refreshing it and
// locating the first matching row; the time is per key, averaged over "a", "ab" and "abc". The
// peer is SQLite in memory answering SELECT id, name FROM t WHERE name LIKE 'abc%' over the same
// rows, stepped to the end, per key.
// BM_LookupOdbcOpen/N: the ODBC query over a SQLite file of the same rows opened and the combo's
// list dropped down on it (reported).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/SqliteTableFile.h"
#include "grid/data/cxCustomData.h"
#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors-advanced/cxLookupDBGrid.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

// Deterministic names: prefixes "a", "ab", "abc" leave about 1/26, 1/676 and 1/17576 of them.
const std::vector<std::string>& Names(int N) {
  static std::vector<std::string> names;
  if (int(names.size()) == N) return names;
  names.clear();
  std::mt19937 random(47);
  for (int i = 0; i < N; ++i) {
    std::string s(1, char('A' + random() % 26));
    const int n = 3 + int(random() % 7);
    for (int k = 0; k < n; ++k) s += char('a' + random() % 26);
    names.push_back(s);
  }
  return names;
}

// The rows (id, name) of Names(N) inserted into table t of Db.
void InsertNames(sqlite3* Db, int N) {
  const std::vector<std::string>& names = Names(N);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(Db, "INSERT INTO t VALUES (?, ?)", -1, &st, nullptr);
  for (int i = 0; i < N; ++i) {
    sqlite3_bind_int(st, 1, i + 1);
    sqlite3_bind_text(st, 2, names[size_t(i)].c_str(), -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

// A form holding a focused lookup combo box over Source, keyed by id, showing name.
struct TComboForm {
  TForm* Form = new TForm(nullptr, 0);
  TcxLookupComboBox* Combo = new TcxLookupComboBox(Form);
  explicit TComboForm(TDataSource* Source) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 320, 240);
    Combo->SetParent(Form);
    Combo->SetBounds(10, 10, 240, 21);
    TcxLookupComboBoxProperties* p = Combo->Properties();
    p->SetListSource(Source);
    p->SetKeyFieldNames("id");
    p->SetListFieldNames("name");
    p->SetDropDownListStyle(lsEditList);
    Form->Show();
    Application->ProcessMessages();
    Combo->SetFocus();
    Application->ProcessMessages();
  }
  ~TComboForm() {
    delete Form;
    Application->ProcessMessages();
  }
};

void BM_LookupIncremental(benchmark::State& State) {
  const int n = int(State.range(0));
  const std::vector<std::string>& names = Names(n);
  TClientDataSet data(nullptr);
  data.FieldDefs()->Add("id", ftInteger);
  data.FieldDefs()->Add("name", ftString, 20);
  data.CreateDataSet();
  data.DisableControls();
  for (int i = 0; i < n; ++i) data.AppendRecord({i + 1, AnsiString(names[size_t(i)].c_str())});
  data.EnableControls();
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TComboForm form(&source);
  TcxLookupComboBox* combo = form.Combo;
  combo->DropDown();
  Application->ProcessMessages();
  if (!combo->DroppedDown()) State.SkipWithError("the list did not open");
  TcxCustomDataController* list = combo->Properties()->Grid()->DataController();
  const HWND inner = combo->InnerTextEdit()->Handle();
  const char keys[] = "abc";
  int rows = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    for (const char k : std::string(keys)) SendMessage(inner, WM_CHAR, WPARAM(Byte(k)), 0);
    const auto end = std::chrono::steady_clock::now();
    State.SetIterationTime(std::chrono::duration<double>(end - start).count() / 3);
    rows = list->GetFilteredRecordCount();
    const int focused = list->GetFocusedRecordIndex();
    const AnsiString shown = focused < 0 ? AnsiString() : list->GetDisplayText(focused, 0);
    if (shown.size() < 3 || std::tolower(shown[0]) != 'a' || shown[1] != 'b' || shown[2] != 'c')
      State.SkipWithError("no row of abc located");
    // Back to the empty text with the whole list, untimed.
    for (int i = 0; i < 3; ++i) SendMessage(inner, WM_CHAR, WPARAM(VK_BACK), 0);
  }
  State.counters["rows_left"] = rows;
  combo->CloseUp(false);
}
BENCHMARK(BM_LookupIncremental)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SqliteLikePrefix(benchmark::State& State) {
  const int n = int(State.range(0));
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  InsertNames(db, n);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, name FROM t WHERE name LIKE 'abc%'", -1, &select, nullptr);
  int rows = 0;
  for (auto _ : State) {
    rows = 0;
    long long sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      sum += sqlite3_column_int(select, 0) + sqlite3_column_bytes(select, 1);
      ++rows;
    }
    sqlite3_reset(select);
    benchmark::DoNotOptimize(sum);
  }
  State.counters["rows_left"] = rows;
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteLikePrefix)->Arg(100000)->Unit(benchmark::kMillisecond);

std::string TableFile(int N) {
  return SqliteTableFile("bench_lookup", N, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)", 1,
                         [N](sqlite3* Db) { InsertNames(Db, N); });
}

void BM_LookupOdbcOpen(benchmark::State& State) {
  const int n = int(State.range(0));
  TADOConnection conn(nullptr);
  conn.SetConnectionString(
      AnsiString(("Provider=MSDASQL.1;Driver=SQLite3;Database=" + TableFile(n)).c_str()));
  conn.Open();
  TADOQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->SetText("SELECT id, name FROM t");
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TComboForm form(&source);
  TcxLookupComboBox* combo = form.Combo;
  int rows = 0;
  for (auto _ : State) {
    q.Open();
    combo->DropDown();
    Application->ProcessMessages();
    if (!combo->DroppedDown()) State.SkipWithError("the list did not open");
    rows = combo->Properties()->Grid()->DataController()->GetRecordCount();
    State.PauseTiming();
    combo->CloseUp(false);
    q.Close();
    Application->ProcessMessages();
    State.ResumeTiming();
  }
  State.counters["rows"] = rows;
}
BENCHMARK(BM_LookupOdbcOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses,
                             &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses},
                            argc, argv);
}
