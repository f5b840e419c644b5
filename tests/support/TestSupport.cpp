#include "tests/support/TestSupport.h"

#include <malloc.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

// The address sanitizer's allocator keeps its own count of the heap (GCC and clang say so each
// in its own way).
#if defined(__SANITIZE_ADDRESS__)
#define TEST_SUPPORT_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_SUPPORT_SANITIZED_HEAP 1
#endif
#endif
#ifdef TEST_SUPPORT_SANITIZED_HEAP
// The sanitizer runtime's (its header is clang's alone).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gprs-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
}

TempDir::~TempDir() {
  // KEEP_TEST_DIRS=1 leaves the files for looking at a failure, and says where they are.
  if (const char* keep = std::getenv("KEEP_TEST_DIRS"); keep && std::string(keep) == "1") {
    std::fprintf(stderr, "kept %s\n", FPath.c_str());
    return;
  }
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

size_t HeapInUse() {
#ifdef TEST_SUPPORT_SANITIZED_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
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
