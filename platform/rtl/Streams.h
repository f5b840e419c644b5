#pragma once
// Streams of the class library (file, memory, string and resource streams) and the file helpers
// of this layer. File names are Windows-1254 text; they reach the system as UTF-8, with `\` read
// as `/`.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
constexpr Word soFromBeginning = 0;
constexpr Word soFromCurrent = 1;
constexpr Word soFromEnd = 2;

class TStream : public TObject {
  DECLARE_CLASS(TStream, TObject)
public:
  // Up to Count bytes; the number moved (0 at the end).
  virtual Integer Read(void* Buffer, Integer Count) = 0;
  virtual Integer Write(const void* Buffer, Integer Count) = 0;
  // The new position.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
  Int64 Seek(Int64 Offset, Word Origin) { return Seek(Offset, TSeekOrigin(Origin)); }

  // Exactly Count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, Integer Count);
  void WriteBuffer(const void* Buffer, Integer Count);

  Int64 Position() { return Seek(Int64(0), soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);
  // Copies Count bytes from Source's position; Count 0 copies the whole of Source from its
  // start. Returns the count copied; EReadError when Source has fewer.
  Int64 CopyFrom(TStream* Source, Int64 Count);
};

// File open modes and share modes. Share modes are accepted and not enforced: the files of this
// system are not shared between processes.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

// A stream over a file descriptor it does not own.
class THandleStream : public TStream {
  DECLARE_CLASS(THandleStream, TStream)
public:
  explicit THandleStream(Integer AHandle) : FHandle(AHandle) {}
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  void SetSize(Int64 NewSize) override;
  Integer Handle() const { return FHandle; }

protected:
  Integer FHandle;
};

// A file opened (or created, fmCreate) by name; EFOpenError / EFCreateError carry the system's
// message.
class TFileStream : public THandleStream {
  DECLARE_CLASS(TFileStream, THandleStream)
public:
  TFileStream(const AnsiString& FileName, Word Mode);
  ~TFileStream() override;
  const AnsiString& FileName() const { return FFileName; }

private:
  AnsiString FFileName;
};

// A new version of a file, written through a temporary file in the same directory and put in
// place by Commit with a rename: until then the name keeps its old content (or stays absent),
// and a stream destroyed without Commit removes its temporary file. The temporary file is named
// as AtomicWriteFile names its own and takes the old file's permissions, or the usual ones
// under the umask. A name that leads through symbolic links writes the file they lead to (the
// temporary file beside it) and the links stay. EFCreateError with the system's message when
// the name holds something that is no regular file (a FIFO, a device, a directory) or a file
// this process may not write (looked at when the stream is made and again before the rename),
// when the temporary file cannot be made (a missing or read-only directory) or when closing or
// renaming fails. A write that fails (a full disk) raises EWriteError "Cannot write file
// "<name>". <the system's text>" from Write, so from WriteBuffer.
class TAtomicFileStream : public THandleStream {
  DECLARE_CLASS(TAtomicFileStream, THandleStream)
public:
  explicit TAtomicFileStream(const AnsiString& FileName);
  ~TAtomicFileStream() override;
  Integer Write(const void* Buffer, Integer Count) override;
  // Closes the temporary file and renames it to the file name. Durable waits until the data
  // and the rename are on the disk (fsync). A second call does nothing; on failure the
  // temporary file is removed and the name keeps what it had.
  void Commit(bool Durable);
  bool Committed() const { return FCommitted; }
  const AnsiString& FileName() const { return FFileName; }

private:
  AnsiString FFileName;
  std::string FTarget, FTempName;
  bool FCommitted = false;
};

class TCustomMemoryStream : public TStream {
  DECLARE_CLASS(TCustomMemoryStream, TStream)
public:
  Integer Read(void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  Int64 Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream* Stream);
  // Replaces the file as a whole (temporary file and rename).
  void SaveToFile(const AnsiString& FileName);

protected:
  void SetPointer(void* Ptr, Int64 Size);
  char* FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  DECLARE_CLASS(TMemoryStream, TCustomMemoryStream)
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  Integer Write(const void* Buffer, Integer Count) override;
  void SetSize(Int64 NewSize) override;
  void Clear();
  // The whole of Stream from its start; on failure this stream keeps its content.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const AnsiString& FileName);
  Int64 Capacity() const { return FCapacity; }

private:
  Int64 FCapacity = 0;
  void SetCapacity(Int64 NewCapacity);
};

class TStringStream : public TStream {
  DECLARE_CLASS(TStringStream, TStream)
public:
  explicit TStringStream(const AnsiString& AString = AnsiString()) : FDataString(AString) {}
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  void SetSize(Int64 NewSize) override;
  AnsiString ReadString(Integer Count);
  void WriteString(const AnsiString& AString);
  const AnsiString& DataString() const { return FDataString; }

private:
  AnsiString FDataString;
  Int64 FPosition = 0;
};

// Compiled-in resources. Layers register named byte blocks (names and types compared without
// regard to letter case); the bytes must stay valid for the life of the program.
struct TLibraryModule;
void RegisterResource(const AnsiString& ResName, const AnsiString& ResType, std::string_view Data);
bool FindResource(const AnsiString& ResName, const AnsiString& ResType);

// A read-only stream over a registered resource; EResNotFound "Resource %s not found" when there
// is none. Instance is accepted for the class library's signature; all resources are the
// program's own.
class TResourceStream : public TCustomMemoryStream {
  DECLARE_CLASS(TResourceStream, TCustomMemoryStream)
public:
  TResourceStream(TLibraryModule* Instance, const AnsiString& ResName, const AnsiString& ResType);
  Integer Write(const void* Buffer, Integer Count) override;
};

// ---------------------------------------------------------------------------------------------
// File helpers
bool FileExists(const AnsiString& FileName); // a file, not a directory
bool DirectoryExists(const AnsiString& Directory);
bool DeleteFile(const AnsiString& FileName);
// Fails when NewName exists, as on the system the callers were written for.
bool RenameFile(const AnsiString& OldName, const AnsiString& NewName);
AnsiString GetCurrentDir();
// Creates Dir and its missing parents; EInOutError for an empty name; false when one cannot be
// created.
bool ForceDirectories(const AnsiString& Dir);
// Index 0: the program's full file name; 1..ParamCount: its arguments; "" beyond.
AnsiString ParamStr(int Index);
int ParamCount();
// Writes Bytes to FileName through a temporary file in the same directory and a rename: the
// name holds either its old content or the new, never a part. A failure raises EFCreateError
// with the system's message and leaves no temporary file behind. Durable also waits until the
// data and the rename are on the disk (fsync); without it the replacement is as atomic for the
// programs reading the file but may be lost, whole, to a power failure.
void AtomicWriteFile(const AnsiString& FileName, std::string_view Bytes, bool Durable = true);
// The name as the system sees it: UTF-8, `\` as `/`.
std::string SystemFileName(const AnsiString& FileName);

// What identifies one version of a file on disk: readers that cache a file's content compare
// stamps to notice that another program (or object) replaced it.
struct TFileStamp {
  bool Exists = false;
  uint64_t Dev = 0, Ino = 0, Size = 0;
  int64_t MTimeNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const AnsiString& FileName);
