#pragma once
// Test hook of AtomicWriteFile.

#include <functional>
#include <string>

namespace detail {
// Called once the temporary file is complete, before the rename; an exception thrown here
// stands for a write interrupted at that point.
extern std::function<void(const std::string& TempName)> AtomicWriteBeforeRename;
} // namespace detail
