// The grid's change queue: records queued under the update lock, compacted and run at the
// outermost EndUpdate, against the record-against-record compaction passes (the tests' oracle)
// and against the least any queue does with the same records (BM_ChangeQueueFloor). Counter
// faults_per_record: the fresh pages the timed part faulted in (bench/BenchFaults.h).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/BenchFaults.h"
#include "grid/data/cxData.h"
#include "grid/views/cxGridCommon_internal.h"
#include "grid/views/cxGridCustomView.h"

namespace {

class TBenchGrid : public TcxControl, public TcxGridChangeRunner {
public:
  TBenchGrid() : TcxControl(nullptr) {}
};

// A data controller without items: the queue's records never ask the view for data.
class TBenchDataController : public TcxDataController {
  DECLARE_CLASS(TBenchDataController, TcxDataController)
public:
  using FactoryArg = TPersistent;
  explicit TBenchDataController(TPersistent* AOwner) : TcxDataController(AOwner) {}
  TObject* GetItem(int) override { return nullptr; }
};
IMPLEMENT_CLASS_FACTORY(TBenchDataController, TcxDataController)

// A view on the handler bases whose change hooks only count; its handlers are never made.
class TBenchView : public TcxCustomGridView {
public:
  TBenchView(TBenchView* AMaster) : TcxCustomGridView(nullptr), FMaster(AMaster) {}
  TcxCustomGridControllerClass GetControllerClass() override {
    return TcxCustomGridControllerClass::Of<TcxCustomGridController>();
  }
  TcxGridDataControllerClass GetDataControllerClass() override {
    return TcxGridDataControllerClass::Of<TBenchDataController>();
  }
  TcxCustomGridPainterClass GetPainterClass() override {
    return TcxCustomGridPainterClass::Of<TcxCustomGridPainter>();
  }
  TcxCustomGridViewDataClass GetViewDataClass() override {
    return TcxCustomGridViewDataClass::Of<TcxCustomGridViewData>();
  }
  TcxCustomGridViewInfoClass GetViewInfoClass() override {
    return TcxCustomGridViewInfoClass::Of<TcxCustomGridViewInfo>();
  }
  // Always shown: the records do their work.
  bool AcceptsChanges() const override { return true; }
  bool IsCalculating() const override { return false; }
  TcxCustomGridView* GetMasterView() const override { return FMaster; }
  void RecalculateRecord(TObject*, int ARecordIndex) override { Sum += ARecordIndex; }
  void LayOutInSite() override { ++Sum; }
  void InvalidateSite(const TRect& R) override { Sum += R.Left; }
  long Sum = 0;

private:
  TBenchView* FMaster;
};

// Four views, two of them details of the first. Record invalidations of distinct and repeated
// records (three in four records), repaints, size and layout changes mixed; the mix is the same
// for both benchmarks.
struct TQueueMix {
  TBenchGrid Grid;
  std::vector<std::unique_ptr<TBenchView>> Views;
  explicit TQueueMix() {
    Views.push_back(std::make_unique<TBenchView>(nullptr));
    Views.push_back(std::make_unique<TBenchView>(Views[0].get()));
    Views.push_back(std::make_unique<TBenchView>(Views[1].get()));
    Views.push_back(std::make_unique<TBenchView>(nullptr));
    for (auto& v : Views) v->SetControl(&Grid);
  }
  ~TQueueMix() {
    for (auto& v : Views) v->SetControl(nullptr);
  }
  std::vector<TcxGridChangePtr> Make(int ACount) {
    std::mt19937 rng(46);
    std::vector<TcxGridChangePtr> queue;
    queue.reserve(ACount);
    for (int i = 0; i < ACount; ++i) {
      TBenchView* v = Views[rng() % Views.size()].get();
      const unsigned kind = rng() % 100;
      if (kind < 75)
        queue.push_back(std::make_unique<TcxGridRecordChange>(
            v, nullptr, static_cast<int>(rng() % static_cast<unsigned>(ACount / 2))));
      else if (kind < 90)
        queue.push_back(std::make_unique<TcxGridViewChange>(v, TRect(1, 1, 9, 9)));
      else if (kind < 95) queue.push_back(std::make_unique<TcxGridSizeChange>(v, true, true));
      else queue.push_back(std::make_unique<TcxGridLayoutChange>(v));
    }
    return queue;
  }
};

// Times ARun on a fresh queue of the mix in every iteration; making the queue is not timed.
template <class Run> void TimeQueue(benchmark::State& state, Run ARun) {
  TQueueMix mix;
  const int n = static_cast<int>(state.range(0));
  TFaultCount faults;
  for (auto _ : state) {
    state.PauseTiming();
    faults.Stop();
    std::vector<TcxGridChangePtr> queue = mix.Make(n);
    faults.Start();
    state.ResumeTiming();
    ARun(mix, queue);
  }
  faults.Stop();
  benchmark::DoNotOptimize(mix.Views[0]->Sum);
  state.SetItemsProcessed(state.iterations() * n);
  faults.Report(state, n);
}

void BM_ChangeQueue(benchmark::State& state) {
  TimeQueue(state, [](TQueueMix& mix, std::vector<TcxGridChangePtr>& queue) {
    mix.Grid.BeginUpdate();
    for (auto& c : queue) mix.Grid.AddChange(std::move(c));
    mix.Grid.EndUpdate();
  });
}

void BM_ChangeQueueNaive(benchmark::State& state) {
  TimeQueue(state, [](TQueueMix& mix, std::vector<TcxGridChangePtr>& queue) {
    for (auto& c : detail::CompactChangesNaive(std::move(queue))) {
      c->SetControl(&mix.Grid);
      c->Execute();
    }
  });
}

// The least any queue does with the same records: each one read and run once, in order, with
// nothing compacted, then freed. Its ratio of 100,000 over 10,000 is what the memory alone costs
// once the records outgrow the core's cache (the floor of BM_ChangeQueue's ratio).
void BM_ChangeQueueFloor(benchmark::State& state) {
  TimeQueue(state, [](TQueueMix& mix, std::vector<TcxGridChangePtr>& queue) {
    for (auto& c : queue) {
      c->SetControl(&mix.Grid);
      c->Execute();
      c.reset();
    }
  });
}

} // namespace

BENCHMARK(BM_ChangeQueue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeQueueNaive)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeQueueFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
