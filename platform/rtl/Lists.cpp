/*
 * Keeps an ordered array of untyped pointers, with a variant that can own the objects it points
 * to. Insertions, removals and replacements of non-null items go through the virtual Notify after
 * the array has changed, and the owning list frees objects from there. Reordering and packing send
 * no notification. Index and size checks end in Error, which throws EListError.
 */
#include "platform/rtl/Lists.h"

#include <string>

IMPLEMENT_CLASS_FACTORY(TList, TObject)
IMPLEMENT_CLASS_FACTORY(TObjectList, TList)

namespace {
constexpr int MaxListSize = 0x7FFFFFF; // the class library's bound on a list's size
}

void TList::Error(const char* Msg, int Data) {
  std::string m = Msg;
  auto p = m.find("%d");
  if (p != std::string::npos) m.replace(p, 2, std::to_string(Data));
  throw EListError(m);
}

TList::~TList() {
  // Notify is virtual: a derived list clears itself in its own destructor; what is left here is
  // only released.
  FList.clear();
}

void* TList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds (%d)", Index);
  return FList[size_t(Index)];
}

// Room grows in steps: from 0 the capacity goes 4, 8, 12, 28, 44, 60, 76, then by a quarter, 76 +
// 19 = 95.
void TList::Grow() {
  int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + delta);
}

int TList::Add(void* Item) {
  int index = Count();
  if (index == FCapacity) Grow();
  FList.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return index;
}

void TList::Insert(int Index, void* Item) {
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  if (Count() == FCapacity) Grow();
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

// The slot is gone before Notify runs, so a handler already sees the shorter list.
void TList::Delete(int Index) {
  void* item = Get(Index);
  FList.erase(FList.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

int TList::IndexOf(void* Item) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == Item) return int(i);
  return -1;
}

// Sends lnExtracted rather than lnDeleted, so an owning list gives the object up without freeing
// it.
void* TList::Extract(void* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  FList.erase(FList.begin() + index);
  Notify(Item, lnExtracted);
  return Item;
}

void TList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) Error("List index out of bounds (%d)", Index1);
  if (Index2 < 0 || Index2 >= Count()) Error("List index out of bounds (%d)", Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

// NewIndex is the item's final position: moving 0 to 2 in A B C D gives B C A D.
void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= Count()) Error("List index out of bounds (%d)", NewIndex);
  void* item = Get(CurIndex);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Pack() { std::erase(FList, nullptr); }

void TList::Sort(TListSortCompare Compare) {
  if (FList.size() < 2 || !Compare) return;
  // The class library's quicksort: middle pivot, both ends scanning inwards.
  auto quickSort = [&](auto& self, int L, int R) -> void {
    int I;
    do {
      I = L;
      int J = R;
      // The pivot is held by value, since the swaps may move its slot.
      void* P = FList[size_t((L + R) >> 1)];
      do {
        // The bounds only matter for a comparer that contradicts itself.
        while (I < R && Compare(FList[size_t(I)], P) < 0) ++I;
        while (J > L && Compare(FList[size_t(J)], P) > 0) --J;
        if (I <= J) {
          std::swap(FList[size_t(I)], FList[size_t(J)]);
          ++I;
          --J;
        }
      } while (I <= J);
      // Recurses into the left part only; the outer loop goes on with the right part from I.
      if (L < J) self(self, L, J);
      L = I;
    } while (I < R);
  };
  quickSort(quickSort, 0, Count() - 1);
}

void TList::Clear() {
  // Emptying comes first because SetCapacity refuses a capacity below Count.
  SetCount(0);
  SetCapacity(0);
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error("List count out of bounds (%d)", NewCount);
  if (NewCount > FCapacity) SetCapacity(NewCount);
  if (NewCount > Count()) {
    // New slots are null and send no notification.
    FList.resize(size_t(NewCount), nullptr);
  } else {
    // Items leave from the end, each notified.
    while (Count() > NewCount) Delete(Count() - 1);
  }
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count() || NewCapacity > MaxListSize)
    Error("List capacity out of bounds (%d)", NewCapacity);
  FCapacity = NewCapacity;
  FList.reserve(size_t(NewCapacity));
}

void TList::SetItems(int Index, void* Item) {
  void* old = Get(Index);
  // Without this return, storing the same pointer again would make an owning list free the object
  // it keeps.
  if (old == Item) return;
  FList[size_t(Index)] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// Clearing must happen here: once ~TList runs, Notify no longer reaches the override that frees
// objects.
TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}

// Null slots are skipped. To continue a search, pass the last result plus one; a negative start
// counts as 0.
int TObjectList::FindInstanceOf(TClass AClass, bool AExact, int AStartAt) const {
  for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
    TObject* o = Items(i);
    if (!o) continue;
    if (AExact ? o->ClassType() == AClass : o->InheritsFrom(AClass)) return i;
  }
  return -1;
}
