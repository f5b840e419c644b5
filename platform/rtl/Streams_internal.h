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

// The system's text for an errno value, in Windows-1254.
AnsiString SystemErrorText(int Err);
TFileStamp StampOf(const struct stat& St);
} // namespace detail
