/*
 * Implements streams over file descriptors, heap memory, strings and registered byte blocks,
 * together with file, directory and command-line helpers on POSIX calls. The shared TStream
 * methods are built from the virtual Read, Write and Seek, so a stream class gets exact transfers,
 * sizing and copying by supplying those three. AnsiString file names go through SystemFileName on
 * their way to the system, and errno texts come back through SystemMessage. A file is replaced
 * whole in one call by AtomicWriteFile, or piecewise by TAtomicFileStream followed by Commit; both
 * fill a temporary file beside the target and rename it into place. The resource map, guarded by
 * its mutex, and the hook called before a rename are shared by the whole process.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams_internal.h"

// The two classes given the factory form are the ones here that can be created without constructor
// arguments.
IMPLEMENT_CLASS(TStream, TObject)
IMPLEMENT_CLASS(THandleStream, TStream)
IMPLEMENT_CLASS(TFileStream, THandleStream)
IMPLEMENT_CLASS(TAtomicFileStream, THandleStream)
IMPLEMENT_CLASS(TCustomMemoryStream, TStream)
IMPLEMENT_CLASS_FACTORY(TMemoryStream, TCustomMemoryStream)
IMPLEMENT_CLASS_FACTORY(TStringStream, TStream)
IMPLEMENT_CLASS(TResourceStream, TCustomMemoryStream)

namespace detail {
// Empty unless something is assigned, so both writers test it before the call; calling an empty
// std::function would throw.
std::function<void(const std::string& TempName)> AtomicWriteBeforeRename;
}

namespace {

AnsiString SystemMessage(int Err) {
  char buf[256];
  // This strerror_r returns the text's address, which need not be buf, so the result is used and
  // buf is not read directly.
  const char* m = strerror_r(Err, buf, sizeof buf);
  return Utf8ToCp1254(m);
}

// Bounds a 64-bit new position; EStreamError for a negative one would hide the caller's bug,
// so a negative target stays where the class library leaves it: refused as invalid.
Int64 SeekTarget(Int64 Offset, TSeekOrigin Origin, Int64 Current, Int64 Size) {
  // With Current 10 and Size 100, an Offset of -4 gives 6 from soCurrent and 96 from soEnd. The
  // result is not clamped; each caller decides what to do with a target outside the data.
  switch (Origin) {
  case soBeginning: return Offset;
  case soCurrent: return Current + Offset;
  case soEnd: return Size + Offset;
  }
  // An Origin that is none of the three, which the Word overload of Seek can pass on, leaves the
  // position where it is.
  return Current;
}

} // namespace

std::string SystemFileName(const AnsiString& FileName) {
  std::string s = Cp1254ToUtf8(FileName);
  // Replacing after the conversion cannot damage a letter: the bytes of a multi-byte UTF-8
  // character are all 0x80 or above, so a backslash byte is a real backslash.
  for (auto& c : s)
    if (c == '\\') c = '/';
  return s;
}

TFileStamp FileStampOf(const AnsiString& FileName) {
  struct stat st;
  // Any failure of stat gives the default stamp with Exists false, so two stamps of a missing file
  // compare equal.
  if (::stat(SystemFileName(FileName).c_str(), &st) != 0) return TFileStamp();
  return detail::StampOf(st);
}

// ---------------------------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  // A Count of 0 succeeds without touching the stream. After a short read the exception is raised
  // with the stream already moved past the bytes it did deliver.
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count))
    throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count))
    throw EWriteError("Stream write error");
}

// Finds the size by seeking to the end and back, so it needs a seekable stream. The old position
// must be taken first and restored last, or the caller's next read would start at the end.
Int64 TStream::Size() {
  Int64 pos = Seek(Int64(0), soCurrent);
  Int64 size = Seek(Int64(0), soEnd);
  Seek(pos, soBeginning);
  return size;
}

// The default ignores the request; streams that can be resized override it, while TResourceStream
// inherits this one.
void TStream::SetSize(Int64) {}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // Count 0 is the request for everything, so it is replaced by the real size. An empty source
  // leaves it 0, the loop is skipped and the result is 0.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  if (Count < 0) throw EReadError("Stream read error");
  Int64 result = Count;
  char buf[61440];
  while (Count > 0) {
    // Compared as Int64 before narrowing, so a large Count cannot overflow Integer. Copying 100000
    // bytes takes one piece of 61440 and one of 38560.
    Integer n = Integer(Count > Int64(sizeof buf) ? Int64(sizeof buf) : Count);
    Source->ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    Count -= n;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// THandleStream, TFileStream

Integer THandleStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  Integer done = 0;
  // One read may return fewer bytes than asked, so the loop goes on until Count is reached. End of
  // file and an error both end it early, and the caller sees just a smaller number.
  while (done < Count) {
    ssize_t n = ::read(FHandle, static_cast<char*>(Buffer) + done, size_t(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += Integer(n);
  }
  return done;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  Integer done = 0;
  while (done < Count) {
    ssize_t n = ::write(FHandle, static_cast<const char*>(Buffer) + done, size_t(Count - done));
    // A signal that interrupts the call before any byte moved is no failure; the same piece is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += Integer(n);
  }
  return done;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  // A failed lseek, for example on a pipe, is returned as -1 and raises nothing.
  return Int64(::lseek(FHandle, off_t(Offset), whence));
}

void THandleStream::SetSize(Int64 NewSize) {
  // ftruncate does not move the file offset, so the position is noted here and pulled back below
  // when it would lie past the new end.
  Int64 pos = Position();
  if (NewSize < 0 || ::ftruncate(FHandle, off_t(NewSize)) != 0)
    throw EStreamError("Stream write error: " + SystemMessage(errno));
  if (pos > NewSize) SetPosition(NewSize);
}

TFileStream::TFileStream(const AnsiString& FileName, Word Mode)
    : THandleStream(-1), FFileName(FileName) {
  std::string name = SystemFileName(FileName);
  // The second test lets fmCreate be combined with share bits in the low byte. Creation truncates
  // an existing file.
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
    FHandle = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + SystemMessage(errno));
    return;
  }
  // The low two bits choose the access and the share bits above them drop out: fmOpenRead |
  // fmShareDenyWrite is 0x20, which gives 0 and so O_RDONLY.
  int access = Mode & 3;
  int flags = access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  FHandle = ::open(name.c_str(), flags | O_CLOEXEC);
  // Saved at once, because the calls that follow may change errno before the message is built.
  int err = errno;
  if (FHandle >= 0) {
    struct stat st;
    // The system lets a directory be opened for reading, so it has to be detected and refused
    // here. The destructor does not run when a constructor throws, hence the close on the spot.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      err = EISDIR;
    }
  }
  if (FHandle < 0)
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + SystemMessage(err));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---------------------------------------------------------------------------------------------
// Memory streams

void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
  // The block is only borrowed at this level: this class frees nothing, and TMemoryStream releases
  // its own allocation.
  FMemory = static_cast<char*>(Ptr);
  FSize = Size;
}

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  // Seek can leave the position negative or past the end; both read as the end of the data.
  if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  Int64 n = FSize - FPosition;
  if (n > Count) n = Count;
  std::memcpy(Buffer, FMemory + FPosition, size_t(n));
  FPosition += n;
  return Integer(n);
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, FSize);
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (FSize > 0) Stream->WriteBuffer(FMemory, Integer(FSize));
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
  // Replaced as a whole: a failed save leaves the old file, not a part of the new one.
  AtomicWriteFile(FileName, std::string_view(FMemory, size_t(FSize)));
}

// FMemory comes from realloc, so it must be released with free and not delete.
TMemoryStream::~TMemoryStream() { std::free(FMemory); }

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity == FCapacity) return;
  if (NewCapacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
  } else {
    // Rounded up to 8 KB as the class library does, so that byte-wise writes stay cheap.
    NewCapacity = (NewCapacity + 0x1FFF) & ~Int64(0x1FFF);
    // On failure realloc leaves the old block valid, and as FMemory and FCapacity are assigned
    // later, the stream keeps its content. A request for 10000 bytes is rounded to 16384.
    void* p = std::realloc(FMemory, size_t(NewCapacity));
    if (!p) throw EOutOfMemory("Out of memory while expanding memory stream");
    FMemory = static_cast<char*>(p);
  }
  FCapacity = NewCapacity;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  Int64 end = FPosition + Count;
  // The size grows just when the write passes the old end; overwriting in the middle keeps the
  // bytes behind it.
  if (end > FSize) {
    if (end > FCapacity) SetCapacity(end);
    // A position past the end leaves a gap that must not expose uninitialised memory. With size
    // 10, position 20 and 5 bytes to write, bytes 10 to 19 become zero and the size 25. This has
    // to follow SetCapacity, which may move the block.
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, size_t(FPosition - FSize));
    FSize = end;
  }
  std::memcpy(FMemory + FPosition, Buffer, size_t(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Stream write error");
  Int64 old = FSize;
  // Done before the size changes, so a failed allocation leaves the stream as it was. A new size
  // of 0 frees the block.
  SetCapacity(NewSize);
  if (NewSize > old) std::memset(FMemory + old, 0, size_t(NewSize - old));
  FSize = NewSize;
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 count = Stream->Size();
  // Read into a fresh stream first: a source that fails half-way leaves this one as it was.
  TMemoryStream fresh;
  fresh.SetSize(count);
  if (count != 0) Stream->ReadBuffer(fresh.FMemory, Integer(count));
  // After the swaps fresh holds the old block, and its destructor frees it on return.
  std::swap(FMemory, fresh.FMemory);
  std::swap(FSize, fresh.FSize);
  std::swap(FCapacity, fresh.FCapacity);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
  // Opened before anything is changed, so a missing file raises EFOpenError and the content stays.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

// ---------------------------------------------------------------------------------------------
// TStringStream

Integer TStringStream::Read(void* Buffer, Integer Count) {
  Int64 size = Int64(FDataString.size());
  if (Count <= 0 || FPosition < 0 || FPosition >= size) return 0;
  Int64 n = size - FPosition;
  if (n > Count) n = Count;
  std::memcpy(Buffer, FDataString.data() + FPosition, size_t(n));
  FPosition += n;
  return Integer(n);
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  // The class library's string stream ends its data at the end of each write.
  FDataString.resize(size_t(FPosition));
  // With "abcdef" and position 2, writing "XY" leaves "abXY": the old tail is dropped, where
  // TMemoryStream would keep "ef".
  FDataString.append(static_cast<const char*>(Buffer), size_t(Count));
  FPosition += Count;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 size = Int64(FDataString.size());
  Int64 p = SeekTarget(Offset, Origin, FPosition, size);
  // Unlike the memory streams, this one clamps the target to 0..size, so Write's resize to the
  // position cannot lengthen the string.
  FPosition = p < 0 ? 0 : p > size ? size : p;
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Stream write error");
  FDataString.resize(size_t(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

AnsiString TStringStream::ReadString(Integer Count) {
  Int64 size = Int64(FDataString.size());
  // A Count larger than the rest returns what is left; a zero or negative one returns an empty
  // string and does not move the position.
  Int64 n = size - FPosition;
  if (n > Count) n = Count;
  if (n <= 0) return AnsiString();
  AnsiString r = FDataString.substr(size_t(FPosition), size_t(n));
  FPosition += n;
  return r;
}

void TStringStream::WriteString(const AnsiString& AString) {
  Write(AString.data(), Integer(AString.size()));
}

// ---------------------------------------------------------------------------------------------
// Resources

namespace {
// The map stores views, not copies, so the registered bytes must outlive it. Lock guards each
// lookup and insertion.
struct TResources {
  std::mutex Lock;
  std::map<std::pair<AnsiString, AnsiString>, std::string_view> Map; // upper-case name, type
};
TResources& Resources() {
  // Created on first use and not destroyed, so it can be used from static constructors and
  // destructors of other units whatever their order.
  static auto* r = new TResources;
  return *r;
}
AnsiString ResKey(const AnsiString& S) {
  AnsiString r = S;
  // Only a to z are raised; other bytes, Turkish letters among them, stay as they are and must
  // match exactly.
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}
} // namespace

void RegisterResource(const AnsiString& ResName, const AnsiString& ResType, std::string_view Data) {
  auto& r = Resources();
  std::lock_guard g(r.Lock);
  // Registering the same name and type again replaces the earlier block.
  r.Map[{ResKey(ResName), ResKey(ResType)}] = Data;
}

bool FindResource(const AnsiString& ResName, const AnsiString& ResType) {
  auto& r = Resources();
  std::lock_guard g(r.Lock);
  return r.Map.count({ResKey(ResName), ResKey(ResType)}) != 0;
}

TResourceStream::TResourceStream(TLibraryModule*, const AnsiString& ResName,
                                 const AnsiString& ResType) {
  auto& r = Resources();
  std::lock_guard g(r.Lock);
  auto it = r.Map.find({ResKey(ResName), ResKey(ResType)});
  if (it == r.Map.end()) throw EResNotFound("Resource " + ResName + " not found");
  // The const_cast only fits the type of FMemory; Write is overridden to raise, so the stream does
  // not alter the bytes.
  SetPointer(const_cast<char*>(it->second.data()), Int64(it->second.size()));
}

Integer TResourceStream::Write(const void*, Integer) {
  throw EStreamError("Can't write to a read-only resource stream");
}

// ---------------------------------------------------------------------------------------------
// File helpers

bool FileExists(const AnsiString& FileName) {
  struct stat st;
  // stat follows symbolic links, so a link to a missing file counts as absent, while a FIFO or
  // device counts as a file.
  return !FileName.empty() && ::stat(SystemFileName(FileName).c_str(), &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& Directory) {
  struct stat st;
  return !Directory.empty() && ::stat(SystemFileName(Directory).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

bool DeleteFile(const AnsiString& FileName) {
  return ::unlink(SystemFileName(FileName).c_str()) == 0;
}

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
  std::string from = SystemFileName(OldName), to = SystemFileName(NewName);
  // The kernel checks and renames in one step, so a file that appears under NewName at the last
  // moment is not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without no-replace renames: check, then rename.
  struct stat st;
  // lstat looks at the link itself, so even a link that leads nowhere counts as an existing name.
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

AnsiString GetCurrentDir() {
  std::string buf(4096, '\0');
  // ERANGE means the buffer is too small, so it is doubled, 4096 to 8192 and so on; other errors
  // give an empty string.
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return AnsiString();
    buf.resize(buf.size() * 2);
  }
  return Utf8ToCp1254(buf.c_str());
}

bool ForceDirectories(const AnsiString& Dir) {
  if (Dir.empty()) throw EInOutError("Unable to create directory");
  std::string path = SystemFileName(Dir);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  // An existing path ends the recursion: true for a directory, false for a file in its place.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  // Parents are made first: for "a/b/c" the calls go down to "a", then create "a", "a/b" and
  // "a/b/c" on the way back. The slash > 0 test stops at the root.
  if (slash != std::string::npos && slash > 0 &&
      !ForceDirectories(Utf8ToCp1254(path.substr(0, slash))))
    return false;
  // EEXIST covers a directory that another process made after the stat above.
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

namespace {
std::vector<std::string> CommandLine() {
  std::vector<std::string> args;
  int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return args;
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) all.append(buf, size_t(n));
  ::close(fd);
  size_t start = 0;
  // The arguments are separated by NUL bytes. Empty ones are kept: "prog", NUL, "a", NUL, NUL
  // gives "prog", "a" and "".
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}
} // namespace

AnsiString ParamStr(int Index) {
  if (Index == 0) {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return AnsiString();
    // readlink writes no terminating NUL, so its return value is what sets the length.
    buf.resize(size_t(n));
    return Utf8ToCp1254(buf);
  }
  auto args = CommandLine();
  if (Index < 0 || size_t(Index) >= args.size()) return AnsiString();
  return Utf8ToCp1254(args[size_t(Index)]);
}

int ParamCount() {
  auto args = CommandLine();
  // The first entry is the program itself and is not counted.
  return args.empty() ? 0 : int(args.size()) - 1;
}

// ---------------------------------------------------------------------------------------------
// TAtomicFileStream

namespace {
// The mode a replacement of Target gets: the old file's permissions, or the usual ones.
mode_t ReplacementMode(const std::string& Target) {
  struct stat st;
  if (::stat(Target.c_str(), &st) == 0) return st.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the result is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncDirectoryOf(const std::string& Target) {
  // A rename changes the directory, so that is what must be synced: "/a/b" gives "/a", "/b" gives
  // "/" and "b" gives ".". Failures are not reported, since the new file is already in place.
  size_t slash = Target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : Target.substr(0, slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
} // namespace

TAtomicFileStream::TAtomicFileStream(const AnsiString& FileName)
    : THandleStream(-1), FFileName(FileName),
      FTarget(detail::FollowLinks(SystemFileName(FileName), FileName)) {
  // Refused before any work is done for it; looked at again before the rename.
  detail::CheckReplaceable(FTarget, FileName);
  // What a writer of this file left when its process died (killed while writing) goes first.
  detail::RemoveStaleTemporaries(FTarget);
  FTempName = detail::AtomicWriteTempPrefix(FTarget) + std::to_string(::getpid()) + "-XXXXXX";
  // mkostemp replaces the X's inside FTempName itself, so the string then holds the real name for
  // the later rename or unlink.
  int fd = ::mkostemp(FTempName.data(), O_CLOEXEC);
  if (fd < 0)
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + SystemMessage(errno));
  // mkostemp creates the file for its owner alone, so the wanted permissions are set explicitly. A
  // throw from here skips the destructor, hence the cleanup by hand.
  if (::fchmod(fd, ReplacementMode(FTarget)) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(FTempName.c_str());
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + SystemMessage(err));
  }
  FHandle = fd;
}

TAtomicFileStream::~TAtomicFileStream() {
  if (FHandle >= 0) ::close(FHandle);
  // Once committed, the temporary name has been renamed away and there is nothing to remove.
  if (!FCommitted) ::unlink(FTempName.c_str());
}

Integer TAtomicFileStream::Write(const void* Buffer, Integer Count) {
  // Cleared because a write that returns 0 sets no errno; the message then falls back to the text
  // of ENOSPC.
  errno = 0;
  const Integer done = THandleStream::Write(Buffer, Count);
  // A file that takes no byte more says why (a full disk, a file size limit, an I/O error).
  if (done < Count)
    throw EWriteError("Cannot write file \"" + FFileName + "\". " +
                      SystemMessage(errno != 0 ? errno : ENOSPC));
  return done;
}

void TAtomicFileStream::Commit(bool Durable) {
  if (FCommitted) return;
  // Err is passed by value, so the errno of the failing call survives the close and unlink here.
  auto fail = [&](int Err) {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    ::unlink(FTempName.c_str());
    throw EFCreateError("Cannot create file \"" + FFileName + "\". " + SystemMessage(Err));
  };
  // Reached when an earlier Commit failed and gave up the descriptor; the stream cannot be used
  // again.
  if (FHandle < 0) fail(EBADF);
  // The data must reach the disk before the rename, or a power failure could leave the name on an
  // incomplete file.
  if (Durable && ::fsync(FHandle) != 0) fail(errno);
  int rc = ::close(FHandle);
  // Reset even when close failed, so that neither fail nor the destructor closes the number again
  // after it may have been reused.
  FHandle = -1;
  if (rc != 0) fail(errno);
  if (detail::AtomicWriteBeforeRename) {
    // An exception from the hook leaves through this guard, which removes the temporary file;
    // Dismiss keeps it on the normal path.
    TScopeExit removed([this] { ::unlink(FTempName.c_str()); });
    detail::AtomicWriteBeforeRename(FTempName);
    removed.Dismiss();
  }
  {
    TScopeExit removed([this] { ::unlink(FTempName.c_str()); });
    detail::CheckReplaceable(FTarget, FFileName); // what took the name meanwhile stays
    removed.Dismiss();
  }
  if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) fail(errno);
  // Set before the directory sync, because the name already holds the new file from the rename on.
  FCommitted = true;
  if (Durable) SyncDirectoryOf(FTarget);
}

void AtomicWriteFile(const AnsiString& FileName, std::string_view Bytes, bool Durable) {
  detail::AtomicWriteSystemFile(SystemFileName(FileName), Bytes, Durable, FileName);
}

namespace detail {

AnsiString SystemErrorText(int Err) { return SystemMessage(Err); }

TFileStamp StampOf(const struct stat& St) {
  TFileStamp s;
  s.Exists = true;
  s.Dev = St.st_dev;
  s.Ino = St.st_ino;
  s.Size = uint64_t(St.st_size);
  // Seconds and nanoseconds are joined in one number: 5 s and 7 ns give 5000000007.
  s.MTimeNs = int64_t(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
  return s;
}

std::string AtomicWriteTempPrefix(const std::string& Target) { return Target + ".tmp-"; }

void AtomicWriteSystemFile(const std::string& Target, std::string_view Bytes, bool Durable,
                           const AnsiString& FileName) {
  std::string temp = AtomicWriteTempPrefix(Target) + std::to_string(::getpid()) + "-XXXXXX";
  auto fail = [&](int Err) {
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + SystemMessage(Err));
  };
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  // Fails before the cleanup guard exists, as there is no file yet to close or remove.
  if (fd < 0) fail(errno);
  bool renamed = false;
  // A failure closes and removes the temporary file; once renamed and closed there is nothing
  // left to do.
  TScopeExit cleanup([&] {
    if (fd >= 0) ::close(fd);
    if (!renamed) ::unlink(temp.c_str());
  });
  {
    // The new file takes the old one's permissions, or the usual ones under the umask.
    struct stat st;
    mode_t mode;
    if (::stat(Target.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) fail(errno);
    size_t done = 0;
    // write may take part of the data, so the loop continues from done. Empty Bytes skip it, and
    // an empty file replaces the target.
    while (done < Bytes.size()) {
      ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      done += size_t(n);
    }
    if (Durable && ::fsync(fd) != 0) fail(errno);
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) fail(errno);
    if (detail::AtomicWriteBeforeRename) detail::AtomicWriteBeforeRename(temp);
    if (::rename(temp.c_str(), Target.c_str()) != 0) fail(errno);
    renamed = true;
    // By now fd is -1 and renamed is true, so the cleanup guard finds nothing to undo.
    if (!Durable) return;
    // Make the rename itself durable.
    size_t slash = Target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : Target.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
}

} // namespace detail
