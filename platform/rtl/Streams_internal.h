#pragma once
// File helpers shared inside platform/rtl, and the test hook of AtomicWriteFile.

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/Streams.h"

struct stat;

namespace detail {
// Called once the temporary file is complete, before the rename; an exception thrown here
// stands for a write interrupted at that point.
extern std::function<void(const std::string& TempName)> AtomicWriteBeforeRename;

// AtomicWriteFile on the name as the system sees it (Target); FileName names the file in
// messages.
void AtomicWriteSystemFile(const std::string& Target, std::string_view Bytes, bool Durable,
                           const AnsiString& FileName);
// The temporary files of AtomicWriteFile are named "<Target>.tmp-<pid>-XXXXXX": the process id
// tells a later writer whether the one that made the file is still running.
std::string AtomicWriteTempPrefix(const std::string& Target);
// Removes the temporary files of Target whose writer's process no longer runs (a writer killed
// during a save left them); those of a running process stay.
void RemoveStaleTemporaries(const std::string& Target);

// The file that Path leads to through symbolic links, so that a writer replaces that file and
// the links stay; a link to a missing file leads to that name, so that the first write creates
// it. EFCreateError (too many links) past 40 links, as the system counts a loop.
std::string FollowLinks(const std::string& Path, const AnsiString& FileName);
// Nothing when Target holds no file yet or a regular file this process may write; otherwise
// EFCreateError naming FileName: "It is not a regular file" (a FIFO, a device, a directory),
// or the system's text (a read-only file, which a rename would replace all the same).
void CheckReplaceable(const std::string& Target, const AnsiString& FileName);
// EFCreateError (Create) or EFOpenError "Cannot <Verb> file "<FileName>". It is not a regular
// file".
[[noreturn]] void RaiseNotRegular(const AnsiString& FileName, const char* Verb, bool Create);

// The system's text for an errno value, in Windows-1254.
AnsiString SystemErrorText(int Err);
TFileStamp StampOf(const struct stat& St);
} // namespace detail
