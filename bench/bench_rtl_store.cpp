// Cost of persisting one setting: a registry value written (the whole store replaced through a
// rename, not waited for on the disk) against a durable replacement of a small file (fsync of
// the data and of the directory), the way INI files and saved lists are written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"

namespace {

std::string ScratchDir() {
  auto dir =
      std::filesystem::temp_directory_path() / ("bench-rtl-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_RegistryWriteInteger(benchmark::State& State) {
  std::string dir = ScratchDir();
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  TRegistry reg;
  reg.OpenKey("Software\\Bench", true);
  // A store of the size a printing setup leaves behind.
  for (int i = 0; i < State.range(0); ++i) reg.WriteString("Value" + std::to_string(i), "text");
  int n = 0;
  for (auto _ : State) reg.WriteInteger("Counter", n++);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RegistryWriteInteger)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_AtomicWriteFileDurable(benchmark::State& State) {
  std::string dir = ScratchDir();
  std::string bytes(size_t(State.range(0)), 'x');
  for (auto _ : State) AtomicWriteFile(dir + "/file.ini", bytes);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AtomicWriteFileDurable)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_AtomicWriteFileNotDurable(benchmark::State& State) {
  std::string dir = ScratchDir();
  std::string bytes(size_t(State.range(0)), 'x');
  for (auto _ : State) AtomicWriteFile(dir + "/file.ini", bytes, false);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AtomicWriteFileNotDurable)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
