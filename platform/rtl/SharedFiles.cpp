#include "platform/rtl/SharedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/Streams_internal.h"

namespace {

// Links followed before the name counts as a loop, as the system counts them.
constexpr int MaxLinkHops = 40;

// Closes a descriptor on every way out.
class TFdGuard {
public:
  explicit TFdGuard(int Fd) : FFd(Fd) {}
  ~TFdGuard() {
    if (FFd >= 0) ::close(FFd);
  }
  TFdGuard(const TFdGuard&) = delete;
  TFdGuard& operator=(const TFdGuard&) = delete;
  int Release() {
    int fd = FFd;
    FFd = -1;
    return fd;
  }

private:
  int FFd;
};

TSharedFileContent ReadAt(const std::string& Path, const AnsiString& FileName) {
  TSharedFileContent c;
  auto fail = [&](int Err) {
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + detail::SystemErrorText(Err));
  };
  // A FIFO or a device is refused before it is opened: opening one can wait for a writer or act
  // on the device. O_NONBLOCK and the second look below cover a swap between the two.
  struct stat st;
  if (::stat(Path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return c;
    fail(errno);
  }
  if (!S_ISREG(st.st_mode)) detail::RaiseNotRegular(FileName, "open", false);
  int fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return c; // replaced by a rename and removed between the two looks
    fail(errno);
  }
  TFdGuard guard(fd);
  if (::fstat(fd, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) detail::RaiseNotRegular(FileName, "open", false);
  c.Bytes.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    c.Bytes.append(buf, size_t(n));
  }
  c.Exists = true;
  c.Stamp = detail::StampOf(st);
  return c;
}

} // namespace

namespace detail {

// Removes "<Target>.tmp-<pid>-XXXXXX" files whose process no longer runs: a writer killed
// during a save left them. A live process's file is left alone, whether it takes the lock or
// not (AtomicWriteFile names its files the same way).
void RemoveStaleTemporaries(const std::string& Target) {
  size_t slash = Target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : Target.substr(0, slash);
  std::string prefix =
      detail::AtomicWriteTempPrefix(slash == std::string::npos ? Target : Target.substr(slash + 1));
  DIR* d = ::opendir(dir.c_str());
  if (!d) return; // an unreadable directory: nothing can be listed, the save goes on
  while (struct dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size()); // "<pid>-XXXXXX"
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || rest.size() - dash - 1 != 6)
      continue;
    pid_t pid = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      if (c < '0' || c > '9') digits = false;
      else pid = pid * 10 + (c - '0');
    }
    if (!digits || pid <= 0) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue; // alive, or not ours to signal: alive
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

void RaiseNotRegular(const AnsiString& FileName, const char* Verb, bool Create) {
  AnsiString m =
      AnsiString("Cannot ") + Verb + " file \"" + FileName + "\". It is not a regular file";
  if (Create) throw EFCreateError(m);
  throw EFOpenError(m);
}

std::string FollowLinks(const std::string& Path, const AnsiString& FileName) {
  std::string p = Path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (hops == MaxLinkHops)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                          detail::SystemErrorText(ELOOP));
    std::string to(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    ssize_t n;
    while ((n = ::readlink(p.c_str(), to.data(), to.size())) >= ssize_t(to.size()))
      to.resize(to.size() * 2);
    if (n < 0) return p; // replaced meanwhile by something that is no link
    to.resize(size_t(n));
    size_t slash = p.find_last_of('/');
    p = to.empty() || to[0] == '/' || slash == std::string::npos ? to : p.substr(0, slash + 1) + to;
  }
}

void CheckReplaceable(const std::string& Target, const AnsiString& FileName) {
  struct stat st;
  if (::stat(Target.c_str(), &st) != 0) return; // nothing there yet
  if (!S_ISREG(st.st_mode)) RaiseNotRegular(FileName, "write", true);
  // The rename needs only the directory's permission: without this a read-only file would be
  // replaced all the same.
  if (::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)
    throw EFCreateError("Cannot write file \"" + FileName + "\". " + SystemErrorText(errno));
}

} // namespace detail

TSharedFileContent ReadSharedFile(const AnsiString& FileName) {
  return ReadAt(SystemFileName(FileName), FileName);
}

TSharedFileUpdate::TSharedFileUpdate(const AnsiString& FileName)
    : FFileName(FileName), FTarget(detail::FollowLinks(SystemFileName(FileName), FileName)) {
  auto fail = [&](int Err) {
    throw EFCreateError("Cannot lock file \"" + FileName + "\". " + detail::SystemErrorText(Err));
  };
  if (FTarget.empty()) fail(ENOENT);
  // No lock file beside what is no file to replace (looked at again under the lock).
  struct stat st;
  if (::stat(FTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    detail::RaiseNotRegular(FileName, "write", true);
  std::string lockName = FTarget + ".lock";
  const int common = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | common, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A lock file another user made: a read-only handle locks as well.
    int err = errno;
    fd = ::open(lockName.c_str(), O_RDONLY | common);
    if (fd < 0) fail(err);
  }
  if (fd < 0) fail(errno);
  TFdGuard guard(fd);
  if (::fstat(fd, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) detail::RaiseNotRegular(Utf8ToCp1254(lockName), "lock", true);
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) fail(errno);
  FLockHandle = guard.Release();
}

TSharedFileUpdate::~TSharedFileUpdate() {
  // Closing the only handle of the lock file lets go of the lock.
  if (FLockHandle >= 0) ::close(FLockHandle);
}

TSharedFileContent TSharedFileUpdate::Read() {
  TSharedFileContent c = ReadAt(FTarget, FFileName);
  FStamp = c.Stamp;
  return c;
}

void TSharedFileUpdate::Replace(std::string_view Bytes, bool Durable) {
  detail::CheckReplaceable(FTarget, FFileName);
  detail::RemoveStaleTemporaries(FTarget);
  detail::AtomicWriteSystemFile(FTarget, Bytes, Durable, FFileName);
  struct stat st;
  FStamp = ::stat(FTarget.c_str(), &st) == 0 ? detail::StampOf(st) : TFileStamp();
}
