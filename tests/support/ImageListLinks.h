// The links of a control to its image lists, checked the same way for every control with two or
// more of them (small and large images, disabled and hot images ...): a list that is replaced no
// longer tells the control when it goes, and a list named by two of them stays linked through
// the one that keeps it, which is cleared when the list is freed.

#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/Classes.h"
#include "platform/gdi/ImgList.h"

// One image list property of a control: its name, its writer and its reader.
struct ImageListSlot {
  const char* Name;
  std::function<void(TCustomImageList*)> Set;
  std::function<TCustomImageList*()> Get;
};

// Checks A and B, two image list properties of Holder, which names no image list before and
// after. AddressSanitizer watches that nothing is left dangling when the lists are freed.
inline void ExpectImageListsLinkedWhileNamed(TComponent* Holder, const ImageListSlot& A,
                                             const ImageListSlot& B) {
  SCOPED_TRACE(std::string(A.Name) + " replaced, " + B.Name + " kept");
  TImageList kept(16, 16);
  auto* first = new TImageList(16, 16);
  A.Set(first);
  A.Set(&kept);
  EXPECT_EQ(first->FreeNotificationCount(), 0) << "the replaced list still tells the control";
  delete first;
  EXPECT_EQ(A.Get(), &kept);
  auto* shared = new TImageList(16, 16);
  A.Set(shared);
  B.Set(shared);
  A.Set(&kept);
  EXPECT_EQ(shared->FreeNotificationCount(), 1) << "the other property still names the list";
  delete shared;
  EXPECT_EQ(B.Get(), nullptr);
  EXPECT_EQ(A.Get(), &kept);
  A.Set(nullptr);
  EXPECT_EQ(Holder->FreeNotificationCount(), 0);
}
