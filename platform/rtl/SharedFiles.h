#pragma once
// Files that several objects and programs read and rewrite whole: INI files and the registry
// store.
//
// A reader takes one complete version of the file without waiting: writers never change the
// file in place, they replace it by a rename. A writer first takes an advisory lock (flock on
// "<file>.lock" beside the file, which stays there), then reads the file, changes it and
// replaces it, and lets go: writers in every process follow one another, so that none undoes
// another's change. The lock is only advisory: a program that does not take it can still replace
// the file in between.
//
// The name may lead through symbolic links: the file they lead to is read and replaced (its
// temporary file and its lock beside it), and the links stay. Anything but a regular file there
// (a FIFO, a device, a directory) is refused at once, never waited on.

#include <string>
#include <string_view>

#include "platform/rtl/Streams.h"

// One version of a file's content. Exists is false (and Bytes empty) when there is no file.
struct TSharedFileContent {
  bool Exists = false;
  std::string Bytes;
  TFileStamp Stamp; // of the version read
};

// Reads FileName whole, without the lock. EFOpenError with the system's message when the name
// holds something other than a regular file, or a file that cannot be read.
TSharedFileContent ReadSharedFile(const AnsiString& FileName);

// One change of a shared file: holds the file's lock from construction to destruction.
class TSharedFileUpdate {
public:
  // Follows FileName's symbolic links and waits for the lock of the file they lead to.
  // EFCreateError when the lock cannot be taken (the directory is missing or refuses the lock
  // file) or the links go round in a loop.
  explicit TSharedFileUpdate(const AnsiString& FileName);
  ~TSharedFileUpdate(); // lets go of the lock
  TSharedFileUpdate(const TSharedFileUpdate&) = delete;
  TSharedFileUpdate& operator=(const TSharedFileUpdate&) = delete;

  // The file as it is now; EFOpenError as ReadSharedFile.
  TSharedFileContent Read();
  // Replaces the file with Bytes through a temporary file beside it and a rename (see
  // AtomicWriteFile). First removes the temporary files of this file that writers which died
  // during a save left behind: those whose process is gone. EFCreateError, with the file as it
  // was, when the name holds something other than a regular file or a file this process may not
  // write (a read-only file is not replaced), or when the write fails.
  void Replace(std::string_view Bytes, bool Durable);
  // The file's stamp after Replace (else after Read).
  const TFileStamp& Stamp() const { return FStamp; }
  // The name as the system sees it, once the links are followed.
  const std::string& Target() const { return FTarget; }

private:
  AnsiString FFileName;
  std::string FTarget;
  int FLockHandle = -1;
  TFileStamp FStamp;
};
