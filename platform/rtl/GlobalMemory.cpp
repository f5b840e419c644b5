#include "platform/rtl/GlobalMemory.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/rtl/Handles.h"

namespace {

struct TBlock {
  std::unique_ptr<Byte[]> Bytes;
  size_t Size = 0;
  int Locks = 0;
};

struct TBlocks {
  std::mutex Lock;
  std::map<uint64_t, TBlock> Map;
  uint64_t Next = 1;
};

TBlocks& Blocks() {
  static TBlocks* blocks = new TBlocks; // lives to the end: blocks may be freed at exit
  return *blocks;
}

// The block of a handle, with the table locked; null (ERROR_INVALID_HANDLE) when there is none.
TBlock* Find(TBlocks& B, HGLOBAL Mem) {
  auto it = B.Map.find(Mem.Id);
  if (it != B.Map.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

} // namespace

// Larger than any memory this program meets: refused before asking the allocator, which would
// end the program under the address checker rather than answer.
constexpr size_t MaxBlock = size_t(1) << 40;

HGLOBAL GlobalAlloc(DWORD Flags, size_t Bytes) {
  if (Bytes > MaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  TBlock block;
  try {
    // An empty block still has an address, as the kernel's movable blocks of zero bytes have.
    block.Bytes.reset((Flags & GMEM_ZEROINIT) ? new Byte[Bytes ? Bytes : 1]()
                                              : new Byte[Bytes ? Bytes : 1]);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block.Size = Bytes;
  TBlocks& b = Blocks();
  std::lock_guard g(b.Lock);
  const uint64_t id = b.Next++;
  b.Map.emplace(id, std::move(block));
  return HGLOBAL(id);
}

size_t GlobalSize(HGLOBAL Mem) {
  TBlocks& b = Blocks();
  std::lock_guard g(b.Lock);
  const TBlock* block = Find(b, Mem);
  return block ? block->Size : 0;
}

void* GlobalLock(HGLOBAL Mem) {
  TBlocks& b = Blocks();
  std::lock_guard g(b.Lock);
  TBlock* block = Find(b, Mem);
  if (!block) return nullptr;
  ++block->Locks;
  return block->Bytes.get();
}

bool GlobalUnlock(HGLOBAL Mem) {
  TBlocks& b = Blocks();
  std::lock_guard g(b.Lock);
  TBlock* block = Find(b, Mem);
  if (!block) return false;
  if (block->Locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return false;
  }
  if (--block->Locks > 0) return true;
  SetLastError(ERROR_SUCCESS);
  return false;
}

int GlobalLockCount(HGLOBAL Mem) {
  TBlocks& b = Blocks();
  std::lock_guard g(b.Lock);
  const TBlock* block = Find(b, Mem);
  return block ? block->Locks : 0;
}

HGLOBAL GlobalFree(HGLOBAL Mem) {
  TBlocks& b = Blocks();
  std::lock_guard g(b.Lock);
  if (!Find(b, Mem)) return Mem;
  b.Map.erase(Mem.Id);
  return nullptr;
}
