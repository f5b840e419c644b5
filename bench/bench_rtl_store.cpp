// Cost of persisting one setting: a registry value written (the whole store read again and
// replaced through a rename under the store's lock, not waited for on the disk) against a
// durable replacement of a small file (fsync of the data and of the directory), the way INI files
// and saved lists are written.
//
// Cost of reading a store with many values in one key, and an INI file with many sections, at
// 10,000 and 40,000: names are found through an index, so the time grows in proportion (the
// reported complexity is O(N)), where a search through the names read so far made it grow with
// the square.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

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

void BM_RegistryReadManyValues(benchmark::State& State) {
  std::string dir = ScratchDir();
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  std::string text = "REGSTORE 1\nkey HKEY_CURRENT_USER \"Software\" \"Bench\"\n";
  for (int i = 0; i < State.range(0); ++i)
    text += "value \"Value" + std::to_string(i) + "\" dword " + std::to_string(i) + "\n";
  AtomicWriteFile(TRegistry().StoreFileName(), text, false);
  for (auto _ : State) {
    // A registry object alone on its store reads the file when it opens a key.
    TRegistry reg;
    reg.OpenKeyReadOnly("Software\\Bench");
    benchmark::DoNotOptimize(reg.ReadInteger("Value0"));
  }
  State.SetComplexityN(State.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RegistryReadManyValues)
    ->Arg(10000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_IniReadManySections(benchmark::State& State) {
  std::string dir = ScratchDir();
  std::string text;
  for (int i = 0; i < State.range(0); ++i)
    text += "[Section" + std::to_string(i) + "]\r\nKey=" + std::to_string(i) + "\r\n";
  AtomicWriteFile(dir + "/many.ini", text, false);
  for (auto _ : State) {
    TIniFile ini(dir + "/many.ini");
    benchmark::DoNotOptimize(ini.ReadString("Section0", "Key", ""));
  }
  State.SetComplexityN(State.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IniReadManySections)
    ->Arg(10000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
