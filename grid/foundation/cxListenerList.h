#pragma once
// An ordered set of listeners (pointers, not owned) for the change notifications of the grid
// family. Adding, finding and removing take constant time, so that thousands of listeners of
// one object (every look-and-feel listens to the application-wide one) come and go in linear
// total time, and the order of adding is the order of notification.
//
// The list may change while it is walked: a listener removed during a walk (itself or another)
// is not called afterwards, and one added during a walk is called in the same walk, after the
// others. Removed entries leave a hole that is compacted away once holes make up half the list
// and no walk runs. GUI thread only.

#include <cstddef>
#include <unordered_map>
#include <vector>

template <class T> class TcxListenerList {
public:
  // Appends Item when it is not in the list; true when it was appended. Null is never added.
  bool Add(T* Item) {
    if (!Item || FIndex.count(Item)) return false;
    FIndex.emplace(Item, FItems.size());
    FItems.push_back(Item);
    return true;
  }
  // Takes Item out; true when it was in the list.
  bool Remove(T* Item) {
    auto it = FIndex.find(Item);
    if (it == FIndex.end()) return false;
    FItems[it->second] = nullptr;
    FIndex.erase(it);
    ++FHoles;
    Compact();
    return true;
  }
  bool Contains(T* Item) const { return FIndex.count(Item) != 0; }
  int Count() const { return int(FIndex.size()); }
  bool Empty() const { return FIndex.empty(); }
  // The listeners in order.
  std::vector<T*> Items() const {
    std::vector<T*> out;
    out.reserve(FIndex.size());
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
  struct TWalk {
    explicit TWalk(TcxListenerList& L) : List(L) { ++List.FWalks; }
    ~TWalk() {
      --List.FWalks;
      List.Compact();
    }
    TcxListenerList& List;
  };

  void Compact() {
    if (FWalks > 0 || FHoles < 16 || FHoles * 2 < FItems.size()) return;
    size_t n = 0;
    for (T* p : FItems)
      if (p) {
        FIndex[p] = n;
        FItems[n++] = p;
      }
    FItems.resize(n);
    FHoles = 0;
  }

  std::vector<T*> FItems; // in order; null where a listener was removed
  std::unordered_map<T*, size_t> FIndex;
  size_t FHoles = 0;
  int FWalks = 0;
};
