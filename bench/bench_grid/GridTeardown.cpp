// Freeing a grid.
//
// BM_GridTeardown/N: a 1280x800 form holding a grid whose table view shows 17 integer columns
// over N in-memory records, freed (the form, its grid, the view with its columns and the data
// controller's records). Goal: linear, 1,000,000 records within 11 times 100,000. Counter
// peak_growth: how much the process's peak resident size grew while the first form was freed,
// in percent of the peak it had with the grid loaded (goal: within 5; a teardown that moved every
// record once for each column removed held two copies of the records at a time). Counter
// faults_per_record: the fresh pages the timed part faulted in (bench/BenchFaults.h).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/BenchFaults.h"
#include "bench/bench_grid/GridBenchForm.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"

namespace {

constexpr int ColumnCount = 17;

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_GridTeardown(benchmark::State& State) {
  const int records = int(State.range(0));
  double growth = -1;
  TFaultCount faults;
  for (auto _ : State) {
    State.PauseTiming();
    TForm* form = nullptr;
    TcxGrid* grid = nullptr;
    TcxGridTableView* view = NewBenchGridForm<TcxGridTableView>(form, grid);
    view->OptionsView()->SetGroupByBox(false);
    AddBenchIntegerColumns(view, ColumnCount, 74);
    FillBenchRecords(view->DataController(), records, ColumnCount);
    const long loaded = PeakResidentKb();
    faults.Start();
    State.ResumeTiming();
    delete form;
    Application->ProcessMessages();
    State.PauseTiming();
    faults.Stop();
    if (growth < 0) growth = 100.0 * double(PeakResidentKb() - loaded) / double(loaded);
    State.ResumeTiming();
  }
  State.counters["peak_growth"] = growth;
  faults.Report(State, records);
}
BENCHMARK(BM_GridTeardown)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
