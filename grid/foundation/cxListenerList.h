#pragma once
// An ordered set of listeners (pointers, not owned) for the change notifications of the grid
// family. Adding, finding and removing take constant time, so that thousands of listeners of
// one object (every look-and-feel listens to the application-wide one) come and go in linear
// total time, and the order of adding is the order of notification.
//
// The list may change while it is walked: a listener removed during a walk (itself or another)
// is not called afterwards, and one added during a walk is called in the same walk, after the
// others. Removed entries leave a hole that is compacted away once holes make up half the list
// and no walk runs. The positions are found through an open-addressing table kept in one block
// (linear probing, at most half full, deletion by shifting back), which stays fast when the
// list outgrows the processor's caches. GUI thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T> class TcxListenerList {
public:
  // Appends Item when it is not in the list; true when it was appended. Null is never added.
  bool Add(T* Item) {
    if (!Item || Find(Item)) return false;
    if ((FCount + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? 16 : FSlots.size() * 2);
    Place(Item, FItems.size());
    FItems.push_back(Item);
    return true;
  }
  // Takes Item out; true when it was in the list.
  bool Remove(T* Item) {
    TSlot* slot = Item ? Find(Item) : nullptr;
    if (!slot) return false;
    FItems[slot->Index] = nullptr;
    Erase(size_t(slot - FSlots.data()));
    ++FHoles;
    Compact();
    return true;
  }
  bool Contains(T* Item) const { return Item && const_cast<TcxListenerList*>(this)->Find(Item); }
  int Count() const { return int(FCount); }
  bool Empty() const { return FCount == 0; }
  // The listeners in order.
  std::vector<T*> Items() const {
    std::vector<T*> out;
    out.reserve(FCount);
    for (T* p : FItems)
      if (p) out.push_back(p);
    return out;
  }
  // Calls Fn(listener) for each listener in order, as described above. An exception leaves the
  // walk and the list intact.
  template <class F> void ForEach(F&& Fn) {
    TWalk walk(*this);
    for (size_t i = 0; i < FItems.size(); ++i)
      if (T* p = FItems[i]) Fn(p);
  }

private:
  struct TSlot {
    T* Key = nullptr; // null: free
    size_t Index = 0; // in FItems
  };
  struct TWalk {
    explicit TWalk(TcxListenerList& L) : List(L) { ++List.FWalks; }
    ~TWalk() {
      --List.FWalks;
      List.Compact();
    }
    TcxListenerList& List;
  };

  size_t Home(T* Key) const {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(Key)) * 0x9E3779B97F4A7C15ull) >> FShift);
  }
  size_t Next(size_t I) const { return (I + 1) & (FSlots.size() - 1); }
  TSlot* Find(T* Key) {
    if (FSlots.empty()) return nullptr;
    for (size_t i = Home(Key);; i = Next(i)) {
      if (FSlots[i].Key == Key) return &FSlots[i];
      if (!FSlots[i].Key) return nullptr;
    }
  }
  void Place(T* Key, size_t Index) {
    size_t i = Home(Key);
    while (FSlots[i].Key) i = Next(i);
    FSlots[i] = {Key, Index};
    ++FCount;
  }
  // Frees slot I and moves later entries of its probe run back, so that no run has a gap.
  void Erase(size_t I) {
    FSlots[I].Key = nullptr;
    --FCount;
    for (size_t j = Next(I); FSlots[j].Key; j = Next(j)) {
      const size_t home = Home(FSlots[j].Key);
      // The entry at j may move to I when its home is not cyclically within (I, j].
      const bool between = I <= j ? (home > I && home <= j) : (home > I || home <= j);
      if (between) continue;
      FSlots[I] = FSlots[j];
      FSlots[j].Key = nullptr;
      I = j;
    }
  }
  void Rehash(size_t Capacity) {
    std::vector<TSlot> old;
    old.swap(FSlots);
    FSlots.assign(Capacity, TSlot());
    FShift = 64;
    for (size_t c = Capacity; c > 1; c >>= 1) --FShift;
    FCount = 0;
    for (const TSlot& s : old)
      if (s.Key) Place(s.Key, s.Index);
  }
  void Compact() {
    if (FWalks > 0 || FHoles < 16 || FHoles * 2 < FItems.size()) return;
    size_t n = 0;
    for (T* p : FItems)
      if (p) {
        Find(p)->Index = n;
        FItems[n++] = p;
      }
    FItems.resize(n);
    FHoles = 0;
  }

  std::vector<T*> FItems; // in order; null where a listener was removed
  std::vector<TSlot> FSlots;
  int FShift = 64;
  size_t FCount = 0;
  size_t FHoles = 0;
  int FWalks = 0;
};
