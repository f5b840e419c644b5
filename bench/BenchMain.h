#pragma once
// The main of a benchmark program whose library has a start-up of its own: the start-up runs
// first, as in a program using the library, then the benchmarks with the command line's options.
//
//   int main(int argc, char** argv) { return RunBenchmarksAfter(&RegisterGridExport, argc, argv); }

#include <benchmark/benchmark.h>

inline int RunBenchmarksAfter(void (*AStartUp)(), int argc, char** argv) {
  AStartUp();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
