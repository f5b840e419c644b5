#pragma once
// Global memory blocks, the kernel's GlobalAlloc family: a block of bytes handed on by its
// handle. A handle names its block until GlobalFree; a freed or unknown handle fails as the
// kernel's calls do (ERROR_INVALID_HANDLE), and handles are never reused. Every block is
// movable: GlobalLock answers where its bytes are and counts the locks, GlobalUnlock takes one
// back. Any thread may call them.

#include <cstddef>
#include <cstdint>

#include "platform/rtl/System.h"

struct HGLOBAL {
  uint64_t Id = 0; // 0: the null handle

  constexpr HGLOBAL() = default;
  constexpr HGLOBAL(std::nullptr_t) {}
  explicit constexpr HGLOBAL(uint64_t Value) : Id(Value) {}
  constexpr bool operator==(const HGLOBAL&) const = default;
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
  explicit constexpr operator bool() const { return Id != 0; }
};

constexpr DWORD GMEM_FIXED = 0x0000;
constexpr DWORD GMEM_MOVEABLE = 0x0002;
constexpr DWORD GMEM_ZEROINIT = 0x0040;
constexpr DWORD GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of Bytes bytes (zeroed with GMEM_ZEROINIT, else of no set value); null with
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had (more than a terabyte never can).
HGLOBAL GlobalAlloc(DWORD Flags, size_t Bytes);
// The block's size; 0 for a handle that names no block.
size_t GlobalSize(HGLOBAL Mem);
// The block's bytes, counting one lock more; null for a handle that names no block.
void* GlobalLock(HGLOBAL Mem);
// One lock less: true while the block stays locked; false when it is unlocked now (error 0) or
// the handle names no block (ERROR_INVALID_HANDLE) or the block was not locked
// (ERROR_NOT_LOCKED).
bool GlobalUnlock(HGLOBAL Mem);
// The number of locks the block holds; 0 for a handle that names no block.
int GlobalLockCount(HGLOBAL Mem);
// Frees the block: null when it did, the handle when it names no block.
HGLOBAL GlobalFree(HGLOBAL Mem);
