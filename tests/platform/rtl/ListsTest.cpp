/*
 * Tests the pointer list's editing, index errors and sorting, then the ownership rules of the
 * object list. The pointer tests store addresses in a fixed array of numbers, so the order can be
 * checked by reading the numbers back. The ownership test counts live objects instead, which shows
 * both leaks and early frees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Lists.h"

namespace {
int Ints[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// The number at index i is i itself, so a stored pointer can be compared as a plain number.
void* P(int i) { return &Ints[i]; }
std::vector<int> Values(const TList& L) {
  std::vector<int> v;
  // A null entry is shown as -1, a value the array does not hold.
  for (int i = 0; i < L.Count(); ++i) v.push_back(L.Items(i) ? *static_cast<int*>(L.Items(i)) : -1);
  return v;
}
} // namespace

TEST(List, EditingOperationsKeepTheOrderTheyPromise) {
  TList l;
  for (int i : {3, 1, 4}) l.Add(P(i));
  l.Insert(0, P(9)); // 9 3 1 4
  l.Exchange(1, 3);  // 9 4 1 3
  l.Move(0, 3);      // 4 1 3 9
  // Remove returns the index where the item stood, 1 in 4 1 3 9, or -1 when it is absent.
  EXPECT_EQ(l.Remove(P(1)), 1);
  EXPECT_EQ(l.Remove(P(7)), -1);
  EXPECT_EQ(Values(l), (std::vector<int>{4, 3, 9}));
  EXPECT_EQ(l.Extract(P(3)), P(3));
  EXPECT_EQ(l.Extract(P(3)), nullptr);
  l.Add(nullptr);
  l.Insert(1, nullptr);
  // The list is 4 null 9 null here, and packing closes the gaps without changing the order.
  l.Pack();
  EXPECT_EQ(Values(l), (std::vector<int>{4, 9}));
  EXPECT_GE(l.Capacity(), l.Count());
  l.SetCount(3);
  EXPECT_EQ(l.Items(2), nullptr);
}

TEST(List, BadIndexesRaiseListErrorNamingTheIndex) {
  TList l;
  l.Add(P(1));
  struct Case {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"items", [&] { l.Items(1); }, "List index out of bounds (1)"},
      {"negative", [&] { l.Items(-1); }, "List index out of bounds (-1)"},
      {"delete", [&] { l.Delete(5); }, "List index out of bounds (5)"},
      {"insert past end", [&] { l.Insert(2, P(0)); }, "List index out of bounds (2)"},
      {"exchange", [&] { l.Exchange(0, 3); }, "List index out of bounds (3)"},
      {"move", [&] { l.Move(0, 1); }, "List index out of bounds (1)"},
      {"capacity", [&] { l.SetCapacity(0); }, "List capacity out of bounds (0)"},
      {"count", [&] { l.SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // A refused call must leave the list as it was.
    EXPECT_EQ(Values(l), std::vector<int>{1});
  }
}

TEST(List, SortOrdersAndToleratesAContradictoryComparer) {
  TList l;
  for (int i : {5, 2, 8, 2, 0, 9, 7}) l.Add(P(i));
  l.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  EXPECT_EQ(Values(l), (std::vector<int>{0, 2, 2, 5, 7, 8, 9}));
  // A comparer that says "less" to everything must not run the scan off the list.
  l.Sort([](void*, void*) { return -1; });
  // Only the count is checked, because such a comparer defines no order.
  EXPECT_EQ(l.Count(), 7);
}

namespace {
class TTracked : public TObject {
  DECLARE_CLASS(TTracked, TObject)
public:
  static inline int Alive = 0;
  TTracked() { ++Alive; }
  ~TTracked() override { --Alive; }
};
IMPLEMENT_CLASS_FACTORY(TTracked, TObject)
} // namespace

TEST(ObjectList, OwnsWhatItHoldsUntilExtracted) {
  TTracked::Alive = 0;
  TTracked* kept = nullptr;
  {
    TObjectList l;
    for (int i = 0; i < 4; ++i) l.Add(new TTracked);
    l.Delete(0);
    EXPECT_EQ(TTracked::Alive, 3);
    // Extract hands the object over without freeing it. Alive stays at 3: two in the list and one
    // in kept.
    kept = static_cast<TTracked*>(l.Extract(l[0]));
    l.SetItems(0, new TTracked); // replaces (and frees) the object there
    EXPECT_EQ(TTracked::Alive, 3);
    EXPECT_EQ(l.FindInstanceOf(TObject::StaticClass(), true), -1);
    EXPECT_EQ(l.FindInstanceOf(TObject::StaticClass(), false), 0);
    EXPECT_EQ(l.FindInstanceOf(TTracked::StaticClass(), true, 1), 1);
  }
  // The list freed its two objects on leaving the block, so only kept is left.
  EXPECT_EQ(TTracked::Alive, 1);
  delete kept;
  TObjectList notOwning(false);
  TTracked t;
  notOwning.Add(&t);
  // The object is on the stack, so a list that deleted it here would corrupt memory.
  notOwning.Clear();
  EXPECT_EQ(TTracked::Alive, 1);
}
