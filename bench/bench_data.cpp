// The data layer's filter path.
//
// BM_FilterLike: 1,000,000 records of five 12-character texts in the record storage, filtered by
// five LIKE '%abc%' conditions (one per column, AND) through the criteria's own evaluation, the
// conditions reading the stored texts in place (RecordTextRef) as the controller's do.
// BM_FilterLikeSqlite: SQLite evaluating the criteria's expression text over the same rows in an
// in-memory table (case-sensitive LIKE). The counter sqlite_ratio of BM_FilterLike is SQLite's
// time over ours (the goal is at least 2).
// BM_LikePathological/N: '%a%a%a%a%a%a%b' against N 'a's, which the recursive rules take
// exponential time for; the compiled pattern grows with N times the pattern length.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

double GSqliteSeconds = 0;

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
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
  double seconds = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_step(select);
    matches = sqlite3_column_int(select, 0);
    sqlite3_reset(select);
    seconds += SecondsSince(start);
  }
  GSqliteSeconds = seconds / double(State.iterations());
  State.counters["matches"] = matches;
  sqlite3_finalize(select);
  sqlite3_close(db);
}

void BM_FilterLike(benchmark::State& State) {
  Table();
  auto criteria = MakeCriteria();
  int matches = 0;
  double seconds = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    matches = 0;
    for (int r = 0; r < RecordCount; ++r) matches += criteria->MatchesRecord(r) ? 1 : 0;
    seconds += SecondsSince(start);
  }
  State.counters["matches"] = matches;
  if (GSqliteSeconds > 0)
    State.counters["sqlite_ratio"] = GSqliteSeconds / (seconds / double(State.iterations()));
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
BENCHMARK(BM_LikePathological)->Arg(40)->Arg(400)->Arg(4000);
} // namespace

BENCHMARK_MAIN();
