#pragma once
// The main of a benchmark program whose libraries have start-ups of their own: the start-ups run
// first, in layer order, as in a program using the libraries, then the benchmarks with the
// command line's options.
//
//   int main(int argc, char** argv) {
//     return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses}, argc, argv);
//   }

#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <vector>

inline int RunBenchmarksAfter(std::initializer_list<void (*)()> AStartUps, int argc, char** argv) {
  for (void (*startUp)() : AStartUps) startUp();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The command line with a flag's default added unless the line names the flag itself
// ("--benchmark_repetitions=3" is added to a line without --benchmark_repetitions): a program's
// own default that the command line still overrides, as a count fixed in code would not.
inline std::vector<char*> WithDefaultFlag(int argc, char** argv, const char* AFlagAndValue) {
  const size_t nameLength = std::strcspn(AFlagAndValue, "=");
  std::vector<char*> args(argv, argv + argc);
  bool named = false;
  for (int i = 1; i < argc; ++i)
    named = named || (std::strncmp(argv[i], AFlagAndValue, nameLength) == 0 &&
                      (argv[i][nameLength] == '=' || argv[i][nameLength] == 0));
  if (!named) args.push_back(const_cast<char*>(AFlagAndValue));
  args.push_back(nullptr);
  return args;
}
