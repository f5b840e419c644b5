#pragma once
// Lists of the class library: TList of untyped pointers and TObjectList that may own its objects.
// A bad index raises EListError "List index out of bounds (%d)".

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"

using Pointer = void*;
// Negative, zero or positive as Item1 sorts before, with or after Item2.
using TListSortCompare = int (*)(void* Item1, void* Item2);

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

class TList : public TObject {
  DECLARE_CLASS(TList, TObject)
public:
  TList() = default;
  ~TList() override;

  int Add(void* Item); // returns the new item's index
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int Remove(void* Item);        // index the item had; -1 when absent
  int IndexOf(void* Item) const; // -1 when absent
  // Takes Item out without deleting it (an owning list gives it back to the caller); null when
  // absent.
  void* Extract(void* Item);
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  void Pack(); // removes the null items
  // Quicksort as the class library does it (equal items may change places).
  void Sort(TListSortCompare Compare);
  virtual void Clear();
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

  int Count() const { return int(FList.size()); }
  void SetCount(int NewCount); // new items are null
  int Capacity() const { return FCapacity; }
  void SetCapacity(int NewCapacity);
  void* Items(int Index) const { return Get(Index); }
  void SetItems(int Index, void* Item);
  void* operator[](int Index) const { return Get(Index); }

protected:
  void* Get(int Index) const;
  // Called after an item entered or left the list.
  virtual void Notify(void* Ptr, TListNotification Action);
  [[noreturn]] static void Error(const char* Msg, int Data);

private:
  std::vector<void*> FList;
  int FCapacity = 0;
  void Grow();
};

// A list of objects that frees them when they leave by Delete, Remove, Clear or replacement
// while OwnsObjects (default true).
class TObjectList : public TList {
  DECLARE_CLASS(TObjectList, TList)
public:
  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;
  int Add(TObject* Obj) { return TList::Add(Obj); }
  void Insert(int Index, TObject* Obj) { TList::Insert(Index, Obj); }
  int Remove(TObject* Obj) { return TList::Remove(Obj); }
  int IndexOf(TObject* Obj) const { return TList::IndexOf(Obj); }
  TObject* Extract(TObject* Obj) { return static_cast<TObject*>(TList::Extract(Obj)); }
  TObject* Items(int Index) const { return static_cast<TObject*>(Get(Index)); }
  void SetItems(int Index, TObject* Obj) { TList::SetItems(Index, Obj); }
  TObject* operator[](int Index) const { return Items(Index); }
  // Index of the first object from AStartAt on whose class is AClass (or inherits from it when
  // not AExact); -1 when none.
  int FindInstanceOf(TClass AClass, bool AExact = true, int AStartAt = 0) const;
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
  void Notify(void* Ptr, TListNotification Action) override;

private:
  bool FOwnsObjects;
};
