// Global memory blocks: zeroed or not, sized, locked and unlocked with their count, freed, and a
// freed or unknown handle refused with the kernel's error; a block too large is refused.

#include "platform/rtl/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/rtl/Handles.h"

TEST(GlobalMemoryTest, ABlockIsSizedLockedUnlockedAndFreed) {
  HGLOBAL mem = GlobalAlloc(GHND, 16);
  ASSERT_TRUE(mem);
  EXPECT_EQ(GlobalSize(mem), 16u);
  auto* bytes = static_cast<Byte*>(GlobalLock(mem));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << "zeroed: " << i;
  std::memcpy(bytes, "0123456789abcdef", 16);
  EXPECT_EQ(GlobalLock(mem), bytes) << "a second lock: the same bytes";
  EXPECT_EQ(GlobalLockCount(mem), 2);
  EXPECT_TRUE(GlobalUnlock(mem)) << "still locked once";
  SetLastError(ERROR_GEN_FAILURE);
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "unlocked now";
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(std::memcmp(GlobalLock(mem), "0123456789abcdef", 16), 0) << "the bytes stay";
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalFree(mem), nullptr);
  // Freed: every call refuses the handle, and a new block gets another one.
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GlobalFree(mem), mem);
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_TRUE(next);
  EXPECT_NE(next, mem);
  EXPECT_EQ(GlobalSize(next), 0u);
  EXPECT_NE(GlobalLock(next), nullptr) << "an empty block has an address";
  GlobalUnlock(next);
  GlobalFree(next);
  EXPECT_EQ(GlobalSize(HGLOBAL()), 0u);
}

TEST(GlobalMemoryTest, ABlockThatCannotBeHadIsRefused) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GlobalAlloc(GHND, std::numeric_limits<size_t>::max() / 2), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}
