// The listener list: order and membership against a plain vector through many adds and
// removes (the table grows and entries shift back), and changes during a walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "grid/foundation/cxListenerList.h"

namespace {

TEST(ListenerList, KeepsOrderAndMembershipThroughManyChanges) {
  std::vector<int> pool(3000);
  TcxListenerList<int> list;
  std::vector<int*> model;
  std::mt19937 random(7);
  for (int step = 0; step < 40000; ++step) {
    int* p = &pool[random() % pool.size()];
    const bool in = std::find(model.begin(), model.end(), p) != model.end();
    if (random() % 3) {
      EXPECT_EQ(list.Add(p), !in);
      if (!in) model.push_back(p);
    } else {
      EXPECT_EQ(list.Remove(p), in);
      if (in) model.erase(std::find(model.begin(), model.end(), p));
    }
    if (step % 997 == 0) {
      ASSERT_EQ(list.Items(), model) << "step " << step;
      for (int& x : pool)
        ASSERT_EQ(list.Contains(&x), std::count(model.begin(), model.end(), &x) == 1);
    }
  }
  EXPECT_EQ(list.Count(), int(model.size()));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_FALSE(list.Remove(nullptr));
}

TEST(ListenerList, ChangesDuringAWalk) {
  int a, b, c, d, e;
  TcxListenerList<int> list;
  for (int* p : {&a, &b, &c, &d}) list.Add(p);
  std::vector<int*> called;
  list.ForEach([&](int* p) {
    called.push_back(p);
    if (p == &a) list.Remove(&a); // itself: b still follows
    if (p == &b) list.Remove(&c); // a later one: not called
    if (p == &d) list.Add(&e);    // added: called in this walk
  });
  EXPECT_EQ(called, (std::vector<int*>{&a, &b, &d, &e}));
  EXPECT_EQ(list.Items(), (std::vector<int*>{&b, &d, &e}));
  // An exception leaves the list usable.
  EXPECT_THROW(list.ForEach([](int*) { throw 1; }), int);
  list.Remove(&b);
  EXPECT_EQ(list.Items(), (std::vector<int*>{&d, &e}));
}

} // namespace
