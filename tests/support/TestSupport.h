#pragma once
// Small helpers shared by the suites.

#include <sys/resource.h>

#include <cstddef>
#include <string>
#include <vector>

// A fresh, empty directory under the system's temporary directory, removed with the object
// (kept, its path printed on stderr, when KEEP_TEST_DIRS=1).
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};

// Whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
// Overwrites the second half of a file with bytes of a fixed random sequence: a damaged file.
void DamageSecondHalf(const std::string& Path);

// The bytes of heap this process holds (allocated and not yet freed), by the sanitizer's
// allocator in a sanitized build and by malloc's own count otherwise.
size_t HeapInUse();

// Limits the size of the files this process writes, as a full disk does: writes past the limit
// fail (EFBIG, "File too large") instead of raising SIGXFSZ. The limit goes with the object.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t Bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit FSaved;
  void (*FSignal)(int);
};

// What a test puts at a name that is no regular file: a FIFO and a directory. Make returns 0
// when it made the thing at Path; Type is its file type (S_IFIFO, S_IFDIR).
struct TNonRegularFile {
  const char* Name;
  int (*Make)(const std::string& Path);
  unsigned Type;
};
const std::vector<TNonRegularFile>& NonRegularFiles();
