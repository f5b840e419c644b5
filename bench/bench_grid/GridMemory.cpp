// The table view's own memory over a large in-memory result.
//
// BM_GridMemory/N: a table view of eight columns of mixed value types (integer, two texts, two
// floats, a date, a large integer, a Boolean) over its in-memory data controller of N records;
// each iteration refreshes the view data (a data change) and touches the first thousand rows'
// records and display texts. Counters: view_bytes_per_row, the heap the view and its controller
// hold beyond what the same controller holds alone with the same records, divided by N (the
// controller alone is the floor, floor_bytes_per_row, measured first; goal at most 16; both are
// measured over the text cell slots a first plain build leaves behind); for the record,
// sqlite_bytes_per_row, the memory of SQLite's in-memory database holding the same table.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <string>

#include "grid/data/cxDataStorage.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/Variants.h"

namespace {

size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void FillValues(TcxCustomDataController& AData, int AN) {
  TcxDataControllerUpdate update(&AData);
  AData.SetRecordCount(AN);
  for (int r = 0; r < AN; ++r) {
    AData.SetValue(r, 0, Variant(r));
    AData.SetValue(r, 1, Variant(AnsiString("S") + std::to_string(r % 997)));
    AData.SetValue(r, 2, Variant(AnsiString("Firma ") + std::to_string(r % 31)));
    AData.SetValue(r, 3, Variant(r * 0.25));
    AData.SetValue(r, 4, Variant(r / 7.0));
    AData.SetValue(r, 5, VarFromDateTime(45000.0 + r % 365));
    AData.SetValue(r, 6, Variant(Int64(r) * 1000003));
    AData.SetValue(r, 7, Variant(r % 3 == 0));
  }
}

void Fill(TcxGridTableView& AView, int AN) {
  const TcxValueTypeClass types[] = {
      cxValueTypeClass<TcxIntegerValueType>(),  cxValueTypeClass<TcxStringValueType>(),
      cxValueTypeClass<TcxStringValueType>(),   cxValueTypeClass<TcxFloatValueType>(),
      cxValueTypeClass<TcxFloatValueType>(),    cxValueTypeClass<TcxDateTimeValueType>(),
      cxValueTypeClass<TcxLargeIntValueType>(), cxValueTypeClass<TcxBooleanValueType>()};
  for (const TcxValueTypeClass& type : types)
    AView.CreateColumn()->DataBinding()->SetValueTypeClass(type);
  FillValues(*AView.DataController(), AN);
}

size_t SqliteBytes(int AN) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  const sqlite3_int64 before = sqlite3_memory_used();
  sqlite3_exec(db,
               "CREATE TABLE t (id INTEGER, serino TEXT, firma TEXT, a REAL, b REAL, tarih REAL, "
               "big INTEGER, aktif INTEGER); BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr);
  for (int r = 0; r < AN; ++r) {
    const std::string serino = "S" + std::to_string(r % 997);
    const std::string firma = "Firma " + std::to_string(r % 31);
    sqlite3_bind_int(st, 1, r);
    sqlite3_bind_text(st, 2, serino.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, firma.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 4, r * 0.25);
    sqlite3_bind_double(st, 5, r / 7.0);
    sqlite3_bind_double(st, 6, 45000.0 + r % 365);
    sqlite3_bind_int64(st, 7, sqlite3_int64(r) * 1000003);
    sqlite3_bind_int(st, 8, r % 3 == 0);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const size_t bytes = size_t(sqlite3_memory_used() - before);
  sqlite3_close(db);
  return bytes;
}

// The same controller without a view: the floor the view's bytes are measured over.
class TPlainDataController : public TcxDataController {
public:
  TPlainDataController() : TcxDataController(nullptr) {}
  TObject* GetItem(int Index) override { return &FItems[Index]; }
  TObject FItems[8];
};

void FillPlain(TPlainDataController& AData, int AN) {
  const TcxValueTypeClass types[] = {
      cxValueTypeClass<TcxIntegerValueType>(),  cxValueTypeClass<TcxStringValueType>(),
      cxValueTypeClass<TcxStringValueType>(),   cxValueTypeClass<TcxFloatValueType>(),
      cxValueTypeClass<TcxFloatValueType>(),    cxValueTypeClass<TcxDateTimeValueType>(),
      cxValueTypeClass<TcxLargeIntValueType>(), cxValueTypeClass<TcxBooleanValueType>()};
  for (int i = 0; i < 8; ++i) {
    AData.AddItem(&AData.FItems[i]);
    AData.ChangeValueTypeClass(i, types[i]);
  }
  FillValues(AData, AN);
}

// The heap a plain controller of AN records holds while it lives.
size_t PlainBytes(int AN) {
  const size_t start = HeapInUse();
  TPlainDataController plain;
  FillPlain(plain, AN);
  return HeapInUse() - start;
}

void BM_GridMemory(benchmark::State& State) {
  const int n = int(State.range(0));
  // The data storage reuses the slots of freed text cells and gives back only those past the
  // last slot in use, so a build of these records takes less heap when earlier builds (another
  // benchmark's, say) left free slots below cells still alive. One plain build first leaves the
  // pool as the floor's and the view's builds then find it, alike: the slots these records need
  // free, or given back when nothing alive lies above them.
  PlainBytes(n);
  const size_t floor = PlainBytes(n);
  const size_t before = HeapInUse();
  TcxGridTableView view(nullptr);
  Fill(view, n);
  size_t sum = 0;
  for (auto _ : State) {
    view.DataController()->Refresh();
    TcxGridViewData* data = view.ViewData();
    for (int i = 0; i < 1000 && i < data->GetRowCount(); ++i)
      sum += data->GetRow(i)->GetDisplayText(1).size();
  }
  benchmark::DoNotOptimize(sum);
  const size_t total = HeapInUse() - before;
  State.counters["view_bytes_per_row"] = (double(total) - double(floor)) / n;
  State.counters["floor_bytes_per_row"] = double(floor) / n;
  State.counters["sqlite_bytes_per_row"] = double(SqliteBytes(n)) / n;
}
BENCHMARK(BM_GridMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
