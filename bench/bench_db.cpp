// Reading a query result through the dataset layer against SQLite's own API.
//
// BM_OdbcFetch/N: a SQLite file table of N rows and 8 mixed columns (integer, two texts, two
// reals, a date text, a big integer, a Boolean) opened through TADOQuery (the native SQLite
// cursor, as the application reaches its SQLite database), opened again each time (closed and
// opened: the refresh of a query), and walked to the end reading every field's value without a
// Variant (TField::Data: integers, doubles, the texts' bytes in place), as the peer reads every
// column. The query is kept for every run of the benchmark, so that each pass is a refresh.
// Counter bytes_per_row: the process heap held by the open dataset divided by N (mallinfo2's
// bytes in use, mapped blocks included, before and after its first Open).
// BM_SqliteStep/N: the same SELECT stepped through the SQLite C API, reading every column.
// BM_OdbcFetchDriverPath/N: BM_OdbcFetch with the database reached through its ODBC driver, as
// every other database is (the dataset's block fetch).
// BM_OdbcDriverFetch/N: the same SELECT through the ODBC driver alone, in blocks of 1024 rows of
// bound columns as TADOQuery fetches them, keeping nothing: the floor the driver sets (the
// SQLite ODBC driver turns every value into text and back).
// BM_PeakMemory/N, BM_PeakMemoryDriverPath/N: counter peak_rss_mb, the peak resident memory of
// a fresh process that opens the query of N rows (natively, or through the driver);
// base_rss_mb, that of one that only connects.
// Pairs for the ratios of medians: BM_OdbcFetch/BM_SqliteStep (goal at most 1.4 at 1e6, and
// both linear in N); BM_PeakMemory/BM_PeakMemoryDriverPath.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/SqliteTableFile.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/StringLists.h"

// In a namespace, as in the query unit: the ODBC headers' Windows type names would clash.
namespace odbc {
#include <sql.h>
#include <sqlext.h>
} // namespace odbc
using namespace odbc;

namespace {
const char* const Select = "SELECT id, ad, firma, enerji, oran, gun, sayi, aktif FROM t";

// The table file for N rows, made once per size and kept.
std::string TableFile(int N) {
  return SqliteTableFile(
      "bench_db", N,
      "CREATE TABLE t (id INTEGER PRIMARY KEY, ad VARCHAR(20), firma VARCHAR(40), enerji REAL, "
      "oran REAL, gun VARCHAR(10), sayi BIGINT, aktif BIT)",
      1, [N](sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < N; ++i) {
          char ad[24], firma[24];
          std::snprintf(ad, sizeof ad, "S%d", 100000 + i);
          std::snprintf(firma, sizeof firma, "Firma %d", i % 977);
          sqlite3_bind_int(st, 1, i + 1);
          sqlite3_bind_text(st, 2, ad, -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 3, firma, -1, SQLITE_TRANSIENT);
          sqlite3_bind_double(st, 4, i * 1.25);
          sqlite3_bind_double(st, 5, (i % 100) / 100.0);
          sqlite3_bind_text(st, 6, "2024-03-05", -1, SQLITE_STATIC);
          sqlite3_bind_int64(st, 7, 9000000000LL + i);
          sqlite3_bind_int(st, 8, i & 1);
          sqlite3_step(st);
          sqlite3_reset(st);
        }
        sqlite3_finalize(st);
      });
}

std::string ConnectionString(int N) {
  return "Provider=MSDASQL.1;Driver=SQLite3;Database=" + TableFile(N);
}

// Bytes the heap has handed out, large (mapped) blocks included.
size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A query of the table of N rows, natively (Native) or through the ODBC driver, kept for every
// run of its benchmark: each timed pass opens it again, as a refresh does. BytesPerRow: the heap
// its first open took (with the connection's page cache filled by a query opened and freed
// before), over N; opened again, it fills the same blocks.
struct TOpenedQuery {
  TADOConnection Connection{nullptr};
  TADOQuery Query{nullptr};
  double BytesPerRow = 0;
  TOpenedQuery(int N, bool Native) {
    Connection.SetNativeSqlite(Native);
    Connection.SetConnectionString(ConnectionString(N));
    Connection.Open();
    {
      TADOQuery warm(nullptr);
      warm.SetConnection(&Connection);
      warm.SQL()->SetText(Select);
      warm.Open();
    }
    Query.SetConnection(&Connection);
    Query.SQL()->SetText(Select);
    const size_t closed = HeapInUse();
    Query.Open();
    BytesPerRow = double(HeapInUse() - closed) / N;
  }
};

TOpenedQuery& OpenedQuery(int N, bool Native) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TOpenedQuery>> queries;
  std::unique_ptr<TOpenedQuery>& q = queries[{N, Native}];
  if (!q) q = std::make_unique<TOpenedQuery>(N, Native);
  return *q;
}

// The query opened and walked, natively (Native) or through the ODBC driver.
void Fetch(benchmark::State& State, bool Native) {
  const int n = int(State.range(0));
  TOpenedQuery& opened = OpenedQuery(n, Native);
  TADOQuery& q = opened.Query;
  const int fields = 8;
  for (auto _ : State) {
    q.Close();
    q.Open();
    std::vector<TField*> row;
    for (int i = 0; i < fields; ++i) row.push_back(q.Fields(i));
    long long sum = 0;
    while (!q.Eof()) {
      // Every field's value as the peer reads its columns: integers, doubles and the texts'
      // bytes in place (TField::Data), no Variant made.
      for (TField* f : row) {
        const TFieldData d = f->Data();
        switch (d.Kind) {
        case TFieldData::fdInteger: sum += d.Integer; break;
        case TFieldData::fdFloat: sum += static_cast<long long>(d.Float); break;
        case TFieldData::fdText:
          sum += static_cast<long long>(d.Length);
          benchmark::DoNotOptimize(d.Text);
          break;
        default: sum += !f->IsNull(); break;
        }
      }
      q.Next();
    }
    benchmark::DoNotOptimize(sum);
  }
  State.counters["bytes_per_row"] = opened.BytesPerRow;
  State.SetItemsProcessed(State.iterations() * n);
}

void BM_OdbcFetch(benchmark::State& State) { Fetch(State, true); }
void BM_OdbcFetchDriverPath(benchmark::State& State) { Fetch(State, false); }

// The peak resident memory of a fresh process (this program run again) that opens the query
// of N rows and then exits; base_rss_mb is that of one that only connects. The child reports
// its own high-water mark (VmHWM): the resource usage wait4 gives would count the parent's
// pages the child held between fork and exec.
double ChildPeakMegabytes(const std::string& ConnectionString, bool Native, bool Load) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  exe[n] = 0;
  std::string command = "'";
  command += exe;
  command += "' --peak-child '";
  command += ConnectionString;
  command += Native ? "' native" : "' driver";
  command += Load ? " load" : " connect";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  double kilobytes = -1;
  if (std::fscanf(child, "%lf", &kilobytes) != 1) kilobytes = -1;
  return pclose(child) == 0 ? kilobytes / 1024.0 : -1;
}

void PeakMemory(benchmark::State& State, bool Native) {
  std::string cs = ConnectionString(int(State.range(0)));
  double peak = 0, base = 0;
  for (auto _ : State) {
    peak = ChildPeakMegabytes(cs, Native, true);
    base = ChildPeakMegabytes(cs, Native, false);
    if (peak < 0 || base < 0) State.SkipWithError("the child process failed");
  }
  State.counters["peak_rss_mb"] = peak;
  State.counters["base_rss_mb"] = base;
}

void BM_PeakMemory(benchmark::State& State) { PeakMemory(State, true); }
void BM_PeakMemoryDriverPath(benchmark::State& State) { PeakMemory(State, false); }

// The child of ChildPeakMegabytes.
int PeakChild(const char* ConnectionString, bool Native, bool Load) {
  TADOConnection conn(nullptr);
  conn.SetNativeSqlite(Native);
  conn.SetConnectionString(ConnectionString);
  conn.Open();
  TADOQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->SetText(Select);
  if (Load) q.Open();
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  while (status && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) std::printf("%s\n", line + 6);
  if (status) std::fclose(status);
  return q.Active() == Load ? 0 : 1;
}

void BM_SqliteStep(benchmark::State& State) {
  int n = int(State.range(0));
  std::string path = TableFile(n);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  for (auto _ : State) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Select, -1, &st, nullptr);
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int(st, 0);
      sum += sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2);
      sum += static_cast<long long>(sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4));
      sum += sqlite3_column_bytes(st, 5);
      sum += sqlite3_column_int64(st, 6) + sqlite3_column_int(st, 7);
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  State.SetItemsProcessed(State.iterations() * n);
}

void BM_OdbcDriverFetch(benchmark::State& State) {
  int n = int(State.range(0));
  std::string cs = "Driver=SQLite3;Database=" + TableFile(n);
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQLSMALLINT(cs.size()),
                   nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  constexpr SQLULEN Rows = 1024;
  // Column-wise buffers: the integers, the reals, the texts (81 bytes each) and the indicators.
  std::vector<SQLBIGINT> ints(3 * Rows);
  std::vector<double> reals(2 * Rows);
  std::vector<char> texts(3 * Rows * 81);
  std::vector<SQLLEN> ind(8 * Rows);
  for (auto _ : State) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(Rows), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Select)), SQL_NTS);
    const struct {
      SQLSMALLINT CType;
      void* Data;
      SQLLEN Width;
    } binds[] = {{SQL_C_SBIGINT, &ints[0], 8},        {SQL_C_CHAR, &texts[0], 81},
                 {SQL_C_CHAR, &texts[Rows * 81], 81}, {SQL_C_DOUBLE, &reals[0], 8},
                 {SQL_C_DOUBLE, &reals[Rows], 8},     {SQL_C_CHAR, &texts[2 * Rows * 81], 81},
                 {SQL_C_SBIGINT, &ints[Rows], 8},     {SQL_C_SBIGINT, &ints[2 * Rows], 8}};
    for (SQLUSMALLINT c = 0; c < 8; ++c)
      SQLBindCol(st, c + 1, binds[c].CType, binds[c].Data, binds[c].Width, &ind[c * Rows]);
    long long sum = 0;
    for (SQLRETURN r; (r = SQLFetch(st)) == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;)
      for (SQLULEN i = 0; i < fetched; ++i) sum += ints[i] + ind[Rows + i];
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    benchmark::DoNotOptimize(sum);
  }
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  State.SetItemsProcessed(State.iterations() * n);
}

BENCHMARK(BM_OdbcFetch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteStep)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdbcFetchDriverPath)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OdbcDriverFetch)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakMemoryDriverPath)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--peak-child")
    return PeakChild(argv[2], std::string(argv[3]) == "native", std::string(argv[4]) == "load");
  // Three repetitions unless the command line asks for another count, so that every run has
  // medians to compare.
  std::vector<char*> args = WithDefaultFlag(argc, argv, "--benchmark_repetitions=3");
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
