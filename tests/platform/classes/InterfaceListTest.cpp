/*
 * Checks how an interface list counts references and treats indexes. Each test watches the
 * object's own count or a flag set by its destructor, so a missing or surplus reference shows at
 * once.
 */
#include "platform/classes/InterfaceList.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {
// A counted object that records its destruction, so that the list's references show.
class TCounted : public TInterfacedObject {
public:
  explicit TCounted(bool* ADestroyed) : FDestroyed(ADestroyed) {}
  ~TCounted() override { *FDestroyed = true; }

private:
  // Written during destruction, so the flag must outlive the object.
  bool* FDestroyed;
};

IInterface* AsIntf(TObject* Obj) {
  IInterface* i = dynamic_cast<IInterface*>(Obj);
  return i;
}
} // namespace

TEST(InterfaceList, HoldsAndReleasesOneReferencePerEntry) {
  bool destroyed = false;
  auto* obj = new TCounted(&destroyed);
  IInterface* intf = AsIntf(obj);
  // Keeps the object alive after the list has gone, so that its count can still be read.
  intf->_AddRef(); // the test's own reference
  {
    TInterfaceRef<IInterfaceList> list(new TInterfaceList);
    EXPECT_EQ(list->Add(intf), 0);
    EXPECT_EQ(list->Add(intf), 1); // the same item may stand twice
    // One reference from the test and two from the entries.
    EXPECT_EQ(obj->RefCount(), 3);
    EXPECT_EQ(list->Remove(intf), 0);
    EXPECT_EQ(list->IndexOf(intf), 0);
    EXPECT_EQ(obj->RefCount(), 2);
    // The null entry keeps its slot, which is why the next insertion can go to index 1.
    list->Put(0, nullptr);
    EXPECT_EQ(obj->RefCount(), 1);
    EXPECT_EQ(list->Get(0), nullptr);
    list->Insert(1, intf);
    EXPECT_EQ(list->Last(), intf);
    EXPECT_EQ(list->First(), nullptr);
    EXPECT_EQ(obj->RefCount(), 2);
  } // the list is freed with its last reference and releases its entries
  EXPECT_EQ(obj->RefCount(), 1);
  EXPECT_FALSE(destroyed);
  intf->_Release();
  EXPECT_TRUE(destroyed);
}

TEST(InterfaceList, TheLastReferenceFreesTheItem) {
  bool destroyed = false;
  TInterfaceRef<IInterfaceList> list(new TInterfaceList);
  // Nobody else takes a reference, so deleting the entry destroys the object.
  list->Add(AsIntf(new TCounted(&destroyed)));
  EXPECT_FALSE(destroyed);
  list->Delete(0);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(list->Count(), 0);
}

TEST(InterfaceList, BadIndexesRaiseListErrors) {
  TInterfaceRef<IInterfaceList> list(new TInterfaceList);
  EXPECT_EQ(list->First(), nullptr);
  EXPECT_EQ(list->Remove(nullptr), -1);
  EXPECT_THROW(list->Get(0), EListError);
  EXPECT_THROW(list->Delete(-1), EListError);
  // An insertion index may equal the count but not pass it: 1 fails on an empty list and works
  // once there is one entry.
  EXPECT_THROW(list->Insert(1, nullptr), EListError);
  list->Add(nullptr);
  EXPECT_THROW(list->Exchange(0, 1), EListError);
  EXPECT_NO_THROW(list->Insert(1, nullptr));
  EXPECT_EQ(list->Count(), 2);
}
