#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gprs-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec); // best effort: a leftover temp dir is harmless
}

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), std::streamsize(Bytes.size()));
}

void DamageSecondHalf(const std::string& Path) {
  const auto size = std::filesystem::file_size(Path);
  std::fstream f(Path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(std::streamoff(size / 2));
  std::mt19937 random(79);
  for (auto i = size / 2; i < size; ++i) f.put(char(random() & 0xFF));
}

FileSizeLimit::FileSizeLimit(rlim_t Bytes) {
  ::getrlimit(RLIMIT_FSIZE, &FSaved);
  FSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = FSaved;
  limit.rlim_cur = Bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &FSaved);
  std::signal(SIGXFSZ, FSignal);
}

const std::vector<TNonRegularFile>& NonRegularFiles() {
  static const std::vector<TNonRegularFile> kinds = {
      {"FIFO", [](const std::string& P) { return ::mkfifo(P.c_str(), 0666); }, S_IFIFO},
      {"directory", [](const std::string& P) { return ::mkdir(P.c_str(), 0777); }, S_IFDIR},
  };
  return kinds;
}
