#pragma once
// The fresh pages a benchmark's timed part faults in: the process's minor page faults (each the
// first touch of a page the system handed out) counted while the timing runs, as the counter
// faults_per_record. A size whose records reuse memory the allocator kept shows about none; one
// whose memory comes fresh from the system, and goes back to it, about a page per 4 KB touched.
//
//   TFaultCount faults;
//   for (auto _ : State) {
//     State.PauseTiming();
//     faults.Stop(); // the iteration before's timed part (nothing in the first)
//     ...set up...
//     faults.Start();
//     State.ResumeTiming();
//     ...timed...
//   }
//   faults.Stop();
//   faults.Report(State, Records);

#include <benchmark/benchmark.h>
#include <sys/resource.h>

inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

class TFaultCount {
public:
  void Start() { FStart = MinorFaults(); }
  // Adds the faults since Start; nothing when not started.
  void Stop() {
    if (FStart < 0) return;
    FTotal += MinorFaults() - FStart;
    FStart = -1;
  }
  // faults_per_record: the faults counted, a record of one iteration.
  void Report(benchmark::State& State, long Records) const {
    State.counters["faults_per_record"] =
        benchmark::Counter(double(FTotal) / double(Records), benchmark::Counter::kAvgIterations);
  }

private:
  long FStart = -1, FTotal = 0;
};
