// The data layer's filter path.
//
// Every pair below is a benchmark of ours beside its peer doing the same work; their ratio is
// taken from the medians of the benchmark JSON by a script, never in this program.
//
// BM_FilterLike: 1,000,000 records of five 12-character texts in the record storage, filtered by
// five LIKE '%abc%' conditions (one per column, AND) as the data controller filters its records:
// one filter pass over the record list (KeepMatchingRecords), the conditions reading the stored
// texts through the storage's text source (RecordTextSource) as the controller's items do.
// BM_FilterLikeEach: the same conditions matched record by record outside a pass (MatchesRecord),
// each match reading its text through RecordTextRef.
// BM_FilterLikeSqlite: SQLite evaluating the criteria's expression text over the same rows in an
// in-memory table (case-sensitive LIKE).
// BM_LikePathological/N: '%a%a%a%a%a%a%b' against N 'a's, which the recursive rules take
// exponential time for; the compiled pattern grows with N times the pattern length.
//
// The data controller over N records of 8 columns, each beside SQLite over the same rows in an
// in-memory table: BM_SortRecords (a refresh of the rows sorted by a text and a date) beside
// ORDER BY (BM_SortSqlite) and a stable sort of the extracted keys (BM_SortFloor);
// BM_FilterInt (a refresh of the rows filtered by integer < 500000) beside the rowids of the
// same WHERE (BM_FilterIntSqlite) and the bare pass over the stored integers (BM_FilterFloor);
// BM_GroupRecords (rows grouped by a key of 20,000 values) beside GROUP BY (BM_GroupSqlite);
// BM_ClearFilter (switching a filter off: one pass over the records); BM_RestoreSelection (a reload
// keeping a selection of every row). Sort, filter and group also run at 100,000 and 4,000,000
// records (their ns_per_record shows how they scale).
//
// Summaries over N records grouped by two keys (100 and 20 values), the footer and group values
// of five items (SUM and COUNT of an integer, MIN, MAX and AVG of a float): BM_Summaries (a
// refresh: the rows grouped again and summed) beside SQLite's footer query and GROUP BY of one
// and of both keys (BM_SummariesSqlite); BM_SummariesRecalc (the summary alone recalculated
// over the groups as they stand, as when a summary item changes) beside the same queries over a
// covering index (BM_SummariesSqliteIndexed).
// BM_ValueList/N: a filter drop-down's value list over N distinct texts in shuffled order (goal:
// n log n, so the time per value grows slowly from N = 10,000 to 100,000).
// BM_AppendRecords/N/S: N records of 17 integers appended to the unbound controller inside one
// update bracket, without (S = 0) and with (S = 1) a sort order and an active filter; the goal is
// linear, a million records at most 11 times a hundred thousand. Counter faults_per_record: the
// fresh pages the timed part faulted in, a record (bench/BenchFaults.h).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFaults.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/data/cxFilter.h"
#include "grid/data/cxLike.h"

namespace {
constexpr int RecordCount = 1000000, ColumnCount = 5, TextLength = 12;

class TColumn : public TObject {
public:
  TcxValueDef* Def = nullptr;
  AnsiString Name;
};

struct TTable {
  TcxDataStorage Storage;
  TColumn Columns[ColumnCount];
  std::vector<std::string> Texts; // row-major, for the SQLite peer

  TTable() {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> letter(0, 4);
    for (int c = 0; c < ColumnCount; ++c) {
      Columns[c].Def = Storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true,
                                                &Columns[c], false);
      Columns[c].Name = AnsiString("C").append(std::to_string(c + 1));
    }
    Storage.SetRecordCount(RecordCount);
    Texts.reserve(size_t(RecordCount) * ColumnCount);
    for (int r = 0; r < RecordCount; ++r)
      for (int c = 0; c < ColumnCount; ++c) {
        std::string s(TextLength, 'a');
        for (char& ch : s) ch = char('a' + letter(rng));
        Storage.SetValue(r, Columns[c].Def, Variant(s));
        Texts.push_back(std::move(s));
      }
  }
};

TTable& Table() {
  static TTable table;
  return table;
}

class TCondition : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant RecordValue(int RecordIndex) override {
    return Table().Storage.GetValue(RecordIndex, static_cast<TColumn*>(LinkedObject())->Def);
  }
  bool RecordTextRef(int RecordIndex, const AnsiString*& Text) override {
    return Table().Storage.GetTextRef(RecordIndex, static_cast<TColumn*>(LinkedObject())->Def,
                                      Text);
  }
  bool RecordTextSource(TcxFilterTextSource& Source) override {
    return FilterTextSourceOf(&Table().Storage, static_cast<TColumn*>(LinkedObject())->Def, Source);
  }
  AnsiString FieldCaption() override { return static_cast<TColumn*>(LinkedObject())->Name; }
  AnsiString ExpressionFieldName() override { return FieldCaption(); }
};

class TCriteria : public TcxFilterCriteria {
public:
  Integer ItemLinkToID(TObject*) override { return 0; }
  TObject* IDToItemLink(Integer) override { return nullptr; }
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override {
    return new TCondition(Parent, DisplayText, Operand, Kind, LinkedObject);
  }
};

std::unique_ptr<TCriteria> MakeCriteria() {
  auto criteria = std::make_unique<TCriteria>();
  for (auto& column : Table().Columns)
    criteria->AddCondition(nullptr, &column, foLike, "%abc%", "%abc%");
  return criteria;
}

void BM_FilterLikeSqlite(benchmark::State& State) {
  TTable& table = Table();
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE t (C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT, C5 TEXT)", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int r = 0; r < RecordCount; ++r) {
    for (int c = 0; c < ColumnCount; ++c) {
      const std::string& s = table.Texts[size_t(r) * ColumnCount + size_t(c)];
      sqlite3_bind_text(insert, c + 1, s.data(), int(s.size()), SQLITE_STATIC);
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const std::string sql = "SELECT count(*) FROM t WHERE " + MakeCriteria()->GetFilterExpression();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
  int matches = 0;
  for (auto _ : State) {
    sqlite3_step(select);
    matches = sqlite3_column_int(select, 0);
    sqlite3_reset(select);
  }
  State.counters["matches"] = matches;
  sqlite3_finalize(select);
  sqlite3_close(db);
}

void BM_FilterLike(benchmark::State& State) {
  Table();
  auto criteria = MakeCriteria();
  std::vector<int> records(RecordCount);
  size_t matches = 0;
  for (auto _ : State) {
    for (int r = 0; r < RecordCount; ++r) records[size_t(r)] = r; // the controller's DoLoad
    matches = criteria->KeepMatchingRecords(records.data(), records.size(), -1);
  }
  State.counters["matches"] = double(matches);
}

void BM_FilterLikeEach(benchmark::State& State) {
  Table();
  auto criteria = MakeCriteria();
  int matches = 0;
  for (auto _ : State) {
    matches = 0;
    for (int r = 0; r < RecordCount; ++r) matches += criteria->MatchesRecord(r) ? 1 : 0;
  }
  State.counters["matches"] = matches;
}

void BM_LikePathological(benchmark::State& State) {
  const std::string text(size_t(State.range(0)), 'a');
  bool matched = false;
  for (auto _ : State) {
    matched = LikeMatches(text, "%a%a%a%a%a%a%b", '%', '_');
    benchmark::DoNotOptimize(matched);
  }
  State.counters["matched"] = matched;
}

BENCHMARK(BM_FilterLikeSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLikeEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikePathological)->Arg(40)->Arg(400)->Arg(4000);

// ---------------------------------------------------------------------------------------------
// The controller's row structure over N records of 8 columns: three texts (10 letters), a date,
// an integer, a float, a currency and a group key with 20,000 values.

enum TColumnIndex { cText1, cText2, cText3, cDate, cInt, cFloat, cMoney, cGroup, cColumnCount };

class TBenchController : public TcxDataController {
public:
  std::vector<std::unique_ptr<TObject>> Items;
  TBenchController() : TcxDataController(nullptr) {}
  TObject* GetItem(int Index) override { return Items[size_t(Index)].get(); }
};

struct TControllerTable {
  TBenchController DC;
  int Count;
  // Row-major copies for the peers.
  std::vector<std::string> Text1, Text2, Text3;
  std::vector<double> Date, Float;
  std::vector<int> Int, Group;
  std::vector<int64_t> Money;

  explicit TControllerTable(int ACount) : Count(ACount) {
    const TcxValueTypeClass types[cColumnCount] = {
        cxValueTypeClass<TcxStringValueType>(),   cxValueTypeClass<TcxStringValueType>(),
        cxValueTypeClass<TcxStringValueType>(),   cxValueTypeClass<TcxDateTimeValueType>(),
        cxValueTypeClass<TcxIntegerValueType>(),  cxValueTypeClass<TcxFloatValueType>(),
        cxValueTypeClass<TcxCurrencyValueType>(), cxValueTypeClass<TcxIntegerValueType>()};
    for (int c = 0; c < cColumnCount; ++c) {
      DC.Items.push_back(std::make_unique<TObject>());
      DC.AddItem(DC.Items.back().get());
      DC.ChangeValueTypeClass(c, types[c]);
    }
    std::mt19937 rng(5);
    auto text = [&] {
      std::string s(10, 'a');
      for (char& ch : s) ch = char('a' + rng() % 26);
      return s;
    };
    TcxDataStorage* storage = DC.DataStorage();
    storage->SetRecordCount(Count);
    auto def = [&](int Column) { return DC.Fields()->Items(Column)->ValueDef(); };
    for (int r = 0; r < Count; ++r) {
      Text1.push_back(text());
      Text2.push_back(text());
      Text3.push_back(text());
      Date.push_back(36526.0 + double(rng() % 9000) + double(rng() % 1440) / 1440.0);
      Int.push_back(int(rng() % 1000000));
      Float.push_back(double(rng() % 100000) / 7.0);
      Money.push_back(int64_t(rng() % 10000000));
      Group.push_back(int(rng() % 20000));
      storage->SetValue(r, def(cText1), Variant(Text1.back()));
      storage->SetValue(r, def(cText2), Variant(Text2.back()));
      storage->SetValue(r, def(cText3), Variant(Text3.back()));
      storage->SetValue(r, def(cDate), VarFromDateTime(Date.back()));
      storage->SetValue(r, def(cInt), Int.back());
      storage->SetValue(r, def(cFloat), Float.back());
      storage->SetValue(r, def(cMoney), Variant(Currency::FromRaw(Money.back())));
      storage->SetValue(r, def(cGroup), Group.back());
    }
    DC.Refresh();
  }

  // The same rows in an in-memory SQLite table.
  sqlite3* OpenSqlite() const {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE t (T1 TEXT, T2 TEXT, T3 TEXT, D REAL, I INTEGER, F REAL, M INTEGER, "
                 "G INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (int r = 0; r < Count; ++r) {
      const size_t i = size_t(r);
      sqlite3_bind_text(insert, 1, Text1[i].data(), int(Text1[i].size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, Text2[i].data(), int(Text2[i].size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, Text3[i].data(), int(Text3[i].size()), SQLITE_STATIC);
      sqlite3_bind_double(insert, 4, Date[i]);
      sqlite3_bind_int(insert, 5, Int[i]);
      sqlite3_bind_double(insert, 6, Float[i]);
      sqlite3_bind_int64(insert, 7, Money[i]);
      sqlite3_bind_int(insert, 8, Group[i]);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
  }
};

TControllerTable& ControllerTable(int Count) {
  static std::unique_ptr<TControllerTable> table;
  if (!table || table->Count != Count) {
    table.reset();
    table = std::make_unique<TControllerTable>(Count);
  }
  return *table;
}

// Runs Sql to its last row; answers the rows.
int StepAll(sqlite3* Db, const char* Sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(Db, Sql, -1, &stmt, nullptr);
  int rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
  sqlite3_finalize(stmt);
  return rows;
}

void ResetController(TBenchController& DC) {
  TcxDataControllerUpdate update(&DC);
  for (int i = 0; i < DC.GetItemCount(); ++i) DC.Groups()->ChangeGrouping(i, -1);
  DC.ClearSorting(false);
  DC.Filter()->Clear();
  DC.Filter()->SetActive(false);
}

// The time per record, shown beside the time of the whole pass.
void CountPerRecord(benchmark::State& State, int Records) {
  State.counters["ns_per_record"] = benchmark::Counter(
      double(Records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// SQLite running Sql over the controller table's rows; Counter (when given) shows the rows.
void StepSqliteTable(benchmark::State& State, const char* Sql, const char* Counter) {
  TControllerTable& table = ControllerTable(int(State.range(0)));
  sqlite3* db = table.OpenSqlite();
  int rows = 0;
  for (auto _ : State) rows = StepAll(db, Sql);
  if (Counter) State.counters[Counter] = rows;
  sqlite3_close(db);
}

// Refreshes of the controller table's rows as Setup leaves the controller.
template <class TSetup> void RefreshTable(benchmark::State& State, TSetup Setup) {
  TControllerTable& table = ControllerTable(int(State.range(0)));
  TBenchController& dc = table.DC;
  ResetController(dc);
  {
    TcxDataControllerUpdate update(&dc);
    Setup(dc);
  }
  for (auto _ : State) dc.Refresh();
  State.counters["rows"] = dc.GetRowCount();
  CountPerRecord(State, table.Count);
  ResetController(dc);
}

void BM_SortSqlite(benchmark::State& State) {
  StepSqliteTable(State, "SELECT rowid FROM t ORDER BY T1, D", nullptr);
}

void BM_SortFloor(benchmark::State& State) {
  TControllerTable& table = ControllerTable(int(State.range(0)));
  struct TKey {
    std::string Text;
    double Date;
    int Record;
  };
  std::vector<TKey> unsorted;
  for (int r = 0; r < table.Count; ++r)
    unsorted.push_back({table.Text1[size_t(r)], table.Date[size_t(r)], r});
  for (auto _ : State) {
    State.PauseTiming();
    std::vector<TKey> keys = unsorted;
    State.ResumeTiming();
    std::stable_sort(keys.begin(), keys.end(), [](const TKey& A, const TKey& B) {
      if (const int c = A.Text.compare(B.Text)) return c < 0;
      return A.Date < B.Date;
    });
    benchmark::DoNotOptimize(keys.data());
  }
}

// A refresh of the rows sorted by a text and a date: the record list rebuilt and sorted.
void BM_SortRecords(benchmark::State& State) {
  RefreshTable(State, [](TBenchController& DC) {
    DC.SetSortOrderOf(cText1, soAscending);
    DC.SetSortOrderOf(cDate, soAscending);
  });
}

void BM_FilterIntSqlite(benchmark::State& State) {
  StepSqliteTable(State, "SELECT rowid FROM t WHERE I < 500000", "rows");
}

// The floor of the filter: the record list rebuilt and the stored integer of every record read
// from its buffer and compared, with nothing between.
void BM_FilterFloor(benchmark::State& State) {
  TControllerTable& table = ControllerTable(int(State.range(0)));
  TcxDataStorage* storage = table.DC.DataStorage();
  const TcxValueDef* def = table.DC.Fields()->Items(cInt)->ValueDef();
  std::vector<int> records;
  for (auto _ : State) {
    records.resize(size_t(table.Count));
    for (int r = 0; r < table.Count; ++r) records[size_t(r)] = r;
    size_t kept = 0;
    for (const int record : records) {
      const Byte* field = storage->RecordBufferOf(record) + def->Position();
      int32_t value;
      std::memcpy(&value, field + 1, sizeof value);
      records[kept] = record;
      kept += field[0] != 0 && value < 500000 ? 1 : 0;
    }
    records.resize(kept);
    benchmark::DoNotOptimize(records.data());
  }
  State.counters["rows"] = double(records.size());
  CountPerRecord(State, table.Count);
}

// A refresh of the rows filtered by integer < 500000: the record list rebuilt and filtered.
void BM_FilterInt(benchmark::State& State) {
  RefreshTable(State, [](TBenchController& DC) {
    DC.Filter()->AddCondition(nullptr, DC.GetItem(cInt), foLess, 500000, "500000");
    DC.Filter()->SetActive(true);
  });
}

void BM_GroupSqlite(benchmark::State& State) {
  StepSqliteTable(State, "SELECT G, count(*) FROM t GROUP BY G", "groups");
}

// A refresh of the rows grouped by the key of 20,000 values: sorted, then the tree built (rows:
// the top groups).
void BM_GroupRecords(benchmark::State& State) {
  RefreshTable(State, [](TBenchController& DC) { DC.Groups()->ChangeGrouping(cGroup, 0); });
}

// Switching a filter off (the rows become every record again): one pass over the records. The
// filter is switched on again, untimed, before each pass, which takes longer than the pass: a
// fixed count of passes keeps the run short.
void BM_ClearFilter(benchmark::State& State) {
  TControllerTable& table = ControllerTable(int(State.range(0)));
  TBenchController& dc = table.DC;
  ResetController(dc);
  dc.Filter()->AddCondition(nullptr, dc.GetItem(cInt), foLess, 500000, "500000");
  for (auto _ : State) {
    State.PauseTiming();
    dc.Filter()->SetActive(true);
    State.ResumeTiming();
    dc.Filter()->SetActive(false);
  }
  State.counters["rows"] = dc.GetRowCount();
  ResetController(dc);
}

// A reload keeping a selection of every row (saved before, restored by record after).
void BM_RestoreSelection(benchmark::State& State) {
  TControllerTable& table = ControllerTable(int(State.range(0)));
  TBenchController& dc = table.DC;
  ResetController(dc);
  dc.SetMultiSelect(true);
  dc.SelectAll();
  for (auto _ : State) dc.Refresh();
  State.counters["selected"] = dc.GetSelectedCount();
  dc.SetMultiSelect(false);
}

// ---------------------------------------------------------------------------------------------
// Summaries

enum TSummaryColumn { sG1, sG2, sInt, sFloat, sSummaryColumnCount };

struct TSummaryTable {
  TBenchController DC;
  int Count;
  std::vector<int> G1, G2, Int;
  std::vector<double> Float;

  explicit TSummaryTable(int ACount) : Count(ACount) {
    const TcxValueTypeClass types[sSummaryColumnCount] = {
        cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
        cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxFloatValueType>()};
    for (int c = 0; c < sSummaryColumnCount; ++c) {
      DC.Items.push_back(std::make_unique<TObject>());
      DC.AddItem(DC.Items.back().get());
      DC.ChangeValueTypeClass(c, types[c]);
    }
    std::mt19937 rng(9);
    TcxDataStorage* storage = DC.DataStorage();
    storage->SetRecordCount(Count);
    auto def = [&](int Column) { return DC.Fields()->Items(Column)->ValueDef(); };
    for (int r = 0; r < Count; ++r) {
      G1.push_back(int(rng() % 100));
      G2.push_back(int(rng() % 20));
      Int.push_back(int(rng() % 100000));
      Float.push_back(double(rng() % 1000000) / 8.0);
      storage->SetValue(r, def(sG1), G1.back());
      storage->SetValue(r, def(sG2), G2.back());
      storage->SetValue(r, def(sInt), Int.back());
      storage->SetValue(r, def(sFloat), Float.back());
    }
    TcxDataSummary* summary = DC.Summary();
    TcxDataControllerUpdate update(&DC);
    const struct {
      int Column;
      TcxSummaryKind Kind;
    } items[] = {
        {sInt, skSum}, {sInt, skCount}, {sFloat, skMin}, {sFloat, skMax}, {sFloat, skAverage}};
    for (const auto& item : items)
      for (TcxDataSummaryItems* collection :
           {static_cast<TcxDataSummaryItems*>(summary->FooterSummaryItems()),
            static_cast<TcxDataSummaryItems*>(summary->DefaultGroupSummaryItems())}) {
        TcxDataSummaryItem* added = collection->Add();
        added->SetItemLink(DC.GetItem(item.Column));
        added->SetKind(item.Kind);
      }
    DC.Groups()->ChangeGrouping(sG1, 0);
    DC.Groups()->ChangeGrouping(sG2, 1);
    DC.Refresh();
  }

  sqlite3* OpenSqlite() const {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE s (G1 INTEGER, G2 INTEGER, I INTEGER, F REAL)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO s VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    for (size_t r = 0; r < size_t(Count); ++r) {
      sqlite3_bind_int(insert, 1, G1[r]);
      sqlite3_bind_int(insert, 2, G2[r]);
      sqlite3_bind_int(insert, 3, Int[r]);
      sqlite3_bind_double(insert, 4, Float[r]);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
  }
};

// The footer's query and GROUP BY of one and of both keys; answers the groups.
int SummaryQueries(sqlite3* Db) {
  const char* const aggregates = "SUM(I), COUNT(I), MIN(F), MAX(F), AVG(F)";
  static const std::string footer = std::string("SELECT ") + aggregates + " FROM s";
  static const std::string level0 = std::string("SELECT G1, ") + aggregates + " FROM s GROUP BY G1";
  static const std::string level1 =
      std::string("SELECT G1, G2, ") + aggregates + " FROM s GROUP BY G1, G2";
  int groups = StepAll(Db, footer.c_str()) - 1;
  groups += StepAll(Db, level0.c_str());
  groups += StepAll(Db, level1.c_str());
  return groups;
}

void BM_SummariesSqlite(benchmark::State& State) {
  TSummaryTable table(int(State.range(0)));
  sqlite3* db = table.OpenSqlite();
  int groups = 0;
  for (auto _ : State) groups = SummaryQueries(db);
  State.counters["groups"] = groups;
  sqlite3_close(db);
}

// The same queries over a covering index of both keys and the summed columns: the groups come
// in the index's order, nothing is sorted.
void BM_SummariesSqliteIndexed(benchmark::State& State) {
  TSummaryTable table(int(State.range(0)));
  sqlite3* db = table.OpenSqlite();
  sqlite3_exec(db, "CREATE INDEX s_cover ON s (G1, G2, I, F)", nullptr, nullptr, nullptr);
  int groups = 0;
  for (auto _ : State) groups = SummaryQueries(db);
  State.counters["groups"] = groups;
  sqlite3_close(db);
}

// A refresh: the rows listed, sorted and grouped again by both keys, then the footer and the
// group values summed.
void BM_Summaries(benchmark::State& State) {
  TSummaryTable table(int(State.range(0)));
  for (auto _ : State) table.DC.Refresh();
  State.counters["groups"] = table.DC.DataControllerInfo()->DataGroups->Count();
}

// The summary recalculated as the controller does when a summary item changes (footer, both
// levels' groups, the after-summary step and the notification), over the groups as they stand.
void BM_SummariesRecalc(benchmark::State& State) {
  TSummaryTable table(int(State.range(0)));
  for (auto _ : State) table.DC.UpdateInfo(false);
  State.counters["groups"] = table.DC.DataControllerInfo()->DataGroups->Count();
}

void BM_ValueList(benchmark::State& State) {
  const int count = int(State.range(0));
  TBenchController dc;
  dc.Items.push_back(std::make_unique<TObject>());
  dc.AddItem(dc.Items.back().get());
  dc.ChangeValueTypeClass(0, cxValueTypeClass<TcxStringValueType>());
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  dc.DataStorage()->SetRecordCount(count);
  TcxValueDef* def = dc.Fields()->Items(0)->ValueDef();
  for (int r = 0; r < count; ++r) {
    char text[16];
    std::snprintf(text, sizeof text, "v%07d", order[size_t(r)]);
    dc.DataStorage()->SetValue(r, def, Variant(std::string(text)));
  }
  dc.Refresh();
  int entries = 0;
  for (auto _ : State) {
    auto list = dc.Filter()->CreateValueList();
    static_cast<TcxDataFilterValueList*>(list.get())->Load(0);
    entries = list->Count();
  }
  State.counters["entries"] = entries;
  State.counters["ns_per_value"] = benchmark::Counter(
      double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Appending: N records of the grid benchmark's 17 integer columns appended to an unbound
// controller and their values set inside one update bracket, as a program fills the grid. The
// controller is made and destroyed outside the timing.
void BM_AppendRecords(benchmark::State& State) {
  constexpr int Columns = 17;
  const int count = int(State.range(0));
  TFaultCount faults;
  for (auto _ : State) {
    State.PauseTiming();
    auto dc = std::make_unique<TBenchController>();
    for (int c = 0; c < Columns; ++c) {
      dc->Items.push_back(std::make_unique<TObject>());
      dc->AddItem(dc->Items.back().get());
      dc->ChangeValueTypeClass(c, cxValueTypeClass<TcxIntegerValueType>());
    }
    if (State.range(1)) {
      dc->SetSortOrderOf(0, soAscending);
      dc->Filter()->AddCondition(nullptr, dc->GetItem(1), foLess, 500000, "500000");
      dc->Filter()->SetActive(true);
    }
    faults.Start();
    State.ResumeTiming();
    {
      TcxDataControllerUpdate update(dc.get());
      for (int r = 0; r < count; ++r) {
        const int i = dc->AppendRecord();
        for (int c = 0; c < Columns; ++c)
          dc->SetValue(i, c, Variant(int((Int64(r) * 7919 + c * 104729) % 1000000)));
      }
    }
    benchmark::DoNotOptimize(dc->GetRowCount());
    State.PauseTiming();
    faults.Stop();
    dc.reset();
    State.ResumeTiming();
  }
  CountPerRecord(State, count);
  faults.Report(State, count);
}

BENCHMARK(BM_SummariesSqlite)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summaries)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummariesSqliteIndexed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummariesRecalc)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendRecords)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
// The controller table is made once per size: the benchmarks of one size run together.
BENCHMARK(BM_SortRecords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterInt)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupRecords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreSelection)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortFloor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRecords)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterIntSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFloor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterInt)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupRecords)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFilter)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRecords)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterInt)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupRecords)->Arg(4000000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

// The report tab's road: BM_LoadFromQuery/N opens a SQLite query of N rows and 12 mixed columns
// with nulls through the ODBC query dataset and loads it into a dataset controller (the query is
// closed and opened again each time, as "Raporla" does); BM_DatasetWalk/N opens the same query
// and walks it through the dataset alone, reading every field's value (the goal: the load at
// most 1.5 times the walk).
#include <unistd.h>

#include "bench/SqliteTableFile.h"
#include "grid/data/cxDBData.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/StringLists.h"

namespace {
const char* const ReportLikeColumns[] = {"id",  "serino", "firma", "aktif", "ak",   "ind",
                                         "kap", "oran",   "tarih", "sayi",  "notu", "kod"};

std::string ReportLikeTable(int N) {
  return SqliteTableFile(
      "bench_data_report", N,
      "CREATE TABLE t (id INTEGER PRIMARY KEY, serino VARCHAR(20), firma VARCHAR(40), "
      "aktif BIT, ak REAL, ind REAL, kap REAL, oran REAL, tarih VARCHAR(20), sayi BIGINT, "
      "notu VARCHAR(40), kod INTEGER)",
      1, [N](sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < N; ++i) {
          char serino[24], firma[24];
          std::snprintf(serino, sizeof serino, "S%d", 100000 + i);
          std::snprintf(firma, sizeof firma, "Firma %d", i % 977);
          sqlite3_bind_int(st, 1, i + 1);
          sqlite3_bind_text(st, 2, serino, -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 3, firma, -1, SQLITE_TRANSIENT);
          sqlite3_bind_int(st, 4, i & 1);
          sqlite3_bind_double(st, 5, i * 1.25);
          if (i % 5 == 0) sqlite3_bind_null(st, 6); // a meter without a reading
          else sqlite3_bind_double(st, 6, i * 0.125);
          sqlite3_bind_double(st, 7, i * 0.0625);
          if (i % 7 == 0) sqlite3_bind_null(st, 8);
          else sqlite3_bind_double(st, 8, (i % 100) / 100.0);
          sqlite3_bind_text(st, 9, "2024-03-05 10:30", -1, SQLITE_STATIC);
          sqlite3_bind_int64(st, 10, 9000000000LL + i);
          if (i % 3 == 0) sqlite3_bind_null(st, 11);
          else sqlite3_bind_text(st, 11, "okundu", -1, SQLITE_STATIC);
          sqlite3_bind_int(st, 12, i % 11);
          sqlite3_step(st);
          sqlite3_reset(st);
        }
        sqlite3_finalize(st);
      });
}

struct TReportQuery {
  TADOConnection Connection{nullptr};
  TADOQuery Query{nullptr};
  explicit TReportQuery(int N) {
    Connection.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=" +
                                   ReportLikeTable(N));
    Query.SetConnection(&Connection);
    Query.SQL()->Add("SELECT * FROM t");
  }
};

class TReportColumn : public TObject {};

class TReportBenchController : public TcxDBDataController {
public:
  TReportBenchController() : TcxDBDataController(nullptr) {
    BeginUpdate();
    for (const char* name : ReportLikeColumns) {
      FColumns.push_back(std::make_unique<TReportColumn>());
      AddItem(FColumns.back().get());
      ChangeFieldName(GetItemCount() - 1, name);
    }
    EndUpdate();
  }
  TObject* GetItem(int Index) override { return FColumns[size_t(Index)].get(); }

private:
  std::vector<std::unique_ptr<TReportColumn>> FColumns;
};

void BM_DatasetWalk(benchmark::State& State) {
  TReportQuery report(int(State.range(0)));
  int rows = 0;
  for (auto _ : State) {
    report.Query.Close();
    report.Query.Open();
    rows = 0;
    for (; !report.Query.Eof(); report.Query.Next(), ++rows)
      for (int f = 0; f < report.Query.FieldCount(); ++f) {
        Variant v = report.Query.Fields(f)->Value();
        benchmark::DoNotOptimize(v);
      }
  }
  State.counters["rows"] = rows;
}

void BM_LoadFromQuery(benchmark::State& State) {
  TReportQuery report(int(State.range(0)));
  TDataSource source(nullptr);
  source.SetDataSet(&report.Query);
  TReportBenchController controller;
  controller.SetDataSource(&source);
  for (auto _ : State) {
    report.Query.Close();
    report.Query.Open();
  }
  State.counters["records"] = controller.GetRecordCount();
}

BENCHMARK(BM_DatasetWalk)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromQuery)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
