// Header and footer expansion against the same texts built straight from the values.
//
// BM_ExpandHF: a header with the date, time, page-of-pages and user-name tokens expanded by the
// standard function library for each of 100,000 pages. BM_ExpandHFPlain, its peer: the same
// header texts built with strftime and snprintf from the same values on every page. The pair is
// compared as a ratio of medians by scripts/bench-ratio:
//
//   bench_printing --benchmark_repetitions=5 --benchmark_format=json > out.json
//   scripts/bench-ratio out.json BM_ExpandHF BM_ExpandHFPlain

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxHFFunctions.h"

namespace {

constexpr int Pages = 100000;
const AnsiString Header =
    "Printed [Date Printed] [Time Printed] - [Page # of Pages #] - [User Name]";

void BM_ExpandHF(benchmark::State& State) {
  SetThreadLocale(LANG_ENGLISH_US);
  TdxStandardHFFunctionLibrary library;
  TdxHFFunctionFormatObject format;
  format.SetDateFormat("dd.MM.yyyy");
  format.SetTimeFormat("HH:mm");
  format.SetCurrentDate(EncodeDate(2026, 12, 19) + EncodeTime(14, 5, 0, 0));
  format.SetUserName("operator");
  format.SetTotalPages(Pages);
  size_t bytes = 0;
  for (auto _ : State) {
    for (int page = 1; page <= Pages; ++page) {
      format.SetPageIndex(page);
      AnsiString text = library.Format(Header, &format);
      bytes += text.size();
      benchmark::DoNotOptimize(text.data());
    }
  }
  State.counters["bytes"] = double(bytes) / double(State.iterations());
}
BENCHMARK(BM_ExpandHF)->Unit(benchmark::kMillisecond);

void BM_ExpandHFPlain(benchmark::State& State) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 19;
  when.tm_hour = 14;
  when.tm_min = 5;
  const std::string user = "operator";
  size_t bytes = 0;
  for (auto _ : State) {
    for (int page = 1; page <= Pages; ++page) {
      char date[32], time[16], text[256];
      std::strftime(date, sizeof date, "%d.%m.%Y", &when);
      std::strftime(time, sizeof time, "%H:%M", &when);
      int n = std::snprintf(text, sizeof text, "Printed  %s   %s  -  %d Of %d  -  %s ", date, time,
                            page, Pages, user.c_str());
      std::string out(text, size_t(n));
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  State.counters["bytes"] = double(bytes) / double(State.iterations());
}
BENCHMARK(BM_ExpandHFPlain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
