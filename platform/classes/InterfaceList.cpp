/*
 * Keeps an ordered vector of interface pointers and balances their reference counts as entries
 * come and go. A new entry is referenced before it is stored, and an old one is released only
 * after it has left the vector, since a release can destroy an object and run code that comes back
 * to this list. Null entries are accepted and skip the counting.
 */
#include "platform/classes/InterfaceList.h"

#include <string>
#include <utility>

#include "platform/rtl/Exceptions.h"

IMPLEMENT_CLASS_FACTORY(TInterfaceList, TInterfacedObject)

namespace {
void AddRef(IInterface* Item) {
  if (Item) Item->_AddRef();
}
void Release(IInterface* Item) {
  if (Item) Item->_Release();
}
} // namespace

TInterfaceList::~TInterfaceList() { Clear(); }

void TInterfaceList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= int(FList.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The pointer comes back without an added reference, so it is covered only while the entry stands.
IInterface* TInterfaceList::Get(int Index) {
  CheckIndex(Index);
  return FList[size_t(Index)];
}

void TInterfaceList::Put(int Index, IInterface* Item) {
  CheckIndex(Index);
  // Referencing first matters when an object is put over itself: its count goes up and then down
  // instead of touching zero in between.
  AddRef(Item);
  IInterface* old = std::exchange(FList[size_t(Index)], Item);
  Release(old);
}

void TInterfaceList::Clear() {
  // Released from a detached copy: a release that frees an object which in turn touches this
  // list sees it already empty.
  std::vector<IInterface*> items;
  items.swap(FList);
  for (IInterface* item : items) Release(item);
}

void TInterfaceList::Delete(int Index) {
  CheckIndex(Index);
  IInterface* item = FList[size_t(Index)];
  FList.erase(FList.begin() + Index);
  Release(item);
}

void TInterfaceList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

IInterface* TInterfaceList::First() { return FList.empty() ? nullptr : FList.front(); }
IInterface* TInterfaceList::Last() { return FList.empty() ? nullptr : FList.back(); }

int TInterfaceList::IndexOf(IInterface* Item) {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == Item) return int(i);
  return -1;
}

int TInterfaceList::Add(IInterface* Item) {
  FList.reserve(FList.size() + 1); // so that a failure cannot leave a reference taken
  AddRef(Item);
  FList.push_back(Item);
  return int(FList.size()) - 1;
}

void TInterfaceList::Insert(int Index, IInterface* Item) {
  // An Index equal to the size is accepted and appends, which is why CheckIndex does not serve
  // here.
  if (Index < 0 || Index > int(FList.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FList.reserve(FList.size() + 1);
  AddRef(Item);
  FList.insert(FList.begin() + Index, Item);
}

int TInterfaceList::Remove(IInterface* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}
