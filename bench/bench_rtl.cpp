// FormatFloat with the picture "0.00" against snprintf("%.2f"), and StrToFloat against strtod,
// over the same one million values in one run; scripts/bench-ratios prints the ratios of their
// medians (CPU time).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

constexpr int Count = 1000000;

const std::vector<double>& Values() {
  // Built on the first call and then shared, so a later benchmark pays nothing for it; the fixed
  // seed gives the same values on every run.
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-3, 7);
    std::vector<double> r(Count);
    // Magnitudes stay below 10^7 and many are tiny: 0.5 with scale 7 gives 5000000, with scale -3
    // gives 0.0005.
    for (double& x : r) x = mantissa(rng) * std::pow(10.0, scale(rng));
    return r;
  }();
  return v;
}

// The same numbers as texts: with '.' for strtod and with the locale's ',' for StrToFloat.
const std::vector<std::string>& Texts(char Separator) {
  // One list per separator; map nodes don't move, so a returned reference stays valid when another
  // separator is added.
  static std::map<char, std::vector<std::string>> cache;
  auto& t = cache[Separator];
  if (t.empty()) {
    t.reserve(Count);
    char buf[64];
    for (double x : Values()) {
      // Ten significant digits; values under 0.0001 come out with an exponent, such as 5e-05, so
      // both parsers meet that form too.
      std::snprintf(buf, sizeof buf, "%.10g", x);
      std::string s = buf;
      for (char& c : s)
        if (c == '.') c = Separator;
      t.push_back(s);
    }
  }
  return t;
}

void BM_FormatFloat(benchmark::State& State) {
  const auto& v = Values();
  size_t bytes = 0;
  for (auto _ : State) {
    for (double x : v) {
      AnsiString s = FormatFloat("0.00", x);
      bytes += s.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  State.SetItemsProcessed(int64_t(State.iterations()) * Count);
}

void BM_Snprintf(benchmark::State& State) {
  const auto& v = Values();
  size_t bytes = 0;
  char buf[64];
  for (auto _ : State) {
    for (double x : v) {
      // The longest result, "-10000000.00", has 12 characters, so nothing is cut and n is the true
      // length.
      int n = std::snprintf(buf, sizeof buf, "%.2f", x);
      std::string s(buf, size_t(n)); // same allocation work as an AnsiString result
      bytes += s.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  State.SetItemsProcessed(int64_t(State.iterations()) * Count);
}

void BM_StrToFloat(benchmark::State& State) {
  // Fetched before the timed loop, which keeps building the texts out of the measurement.
  const auto& t = Texts(FormatSettings.DecimalSeparator);
  long double sum = 0;
  for (auto _ : State)
    for (const auto& s : t) sum += StrToFloat(s);
  benchmark::DoNotOptimize(sum);
  State.SetItemsProcessed(int64_t(State.iterations()) * Count);
}

void BM_Strtod(benchmark::State& State) {
  const auto& t = Texts('.');
  double sum = 0;
  for (auto _ : State)
    for (const auto& s : t) sum += std::strtod(s.c_str(), nullptr);
  // Using the sum keeps the parsing from being dropped as dead work.
  benchmark::DoNotOptimize(sum);
  State.SetItemsProcessed(int64_t(State.iterations()) * Count);
}

// A fixed count replaces the library's own choice: three passes make 3,000,000 items per run.
BENCHMARK(BM_FormatFloat)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Snprintf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StrToFloat)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Strtod)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
