/*
 * Checks how queued grid change records are compacted, run and discarded, with a grid and views
 * that do no real work but write a line to one shared log for each hook called. The first fixture
 * compacts lists of records directly and compares the fast compaction with a simple one that
 * serves as reference. The second binds the same views to a logging grid and sends records through
 * its update lock, where the log shows which records ran and in what order. Later tests cover a
 * view without a grid, component renaming and resource texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>

#include "GridTestSupport.h"
#include "grid/foundation/cxClasses.h"
#include "grid/views/cxGridCommon_internal.h"
#include "grid/views/cxGridCustomView.h"
#include "platform/rtl/Exceptions.h"

namespace {

using Log = std::vector<std::string>;

// A grid that logs what the whole-grid records ask of it.
class TLogGrid : public TcxControl, public TcxGridChangeRunner {
public:
  // The log is borrowed, not owned. Grid and views write to the same one, so the order of its
  // entries is the order of calls across objects.
  explicit TLogGrid(Log* ALog) : TcxControl(nullptr), FLog(ALog) {}
  void WholeGridLayoutChanged() override { FLog->push_back("grid layout"); }
  void WholeGridSizeChanged(bool AKept) override {
    FLog->push_back(std::string("grid size ") + (AKept ? "kept" : "all"));
  }
  void DoLayoutChanged(TcxCustomGridView* AView) override {
    // A null view stands for the whole grid and is logged as nil.
    FLog->push_back("OnLayoutChanged " + (AView ? AView->Name() : std::string("nil")));
  }

private:
  Log* FLog;
};

// A view that logs the change hooks the records run.
class TLogView : public TTestGridView {
public:
  TLogView(const char* AName, Log* ALog, TLogView* AMaster = nullptr)
      : TTestGridView(nullptr), FLog(ALog), FMaster(AMaster) {
    SetName(AName);
  }
  // This link builds the chains of masters that decide which record covers which and how far a
  // size change climbs.
  TcxCustomGridView* GetMasterView() const override { return FMaster; }
  bool AcceptsChanges() const override { return Accepts; }
  bool IsCalculating() const override { return Calculating; }
  void RecalculateRecord(TObject*, int AIndex) override { Add("record " + std::to_string(AIndex)); }
  void FocusedRecordChanged(int APrev, int AFocused, bool ANew) override {
    Add("focus " + std::to_string(APrev) + ">" + std::to_string(AFocused) + (ANew ? " new" : ""));
  }
  void ControlFocusChanged() override { Add("control focus"); }
  // The entry is written before the callback runs, so whatever the callback causes appears after
  // "layout" in the log.
  void LayOutInSite() override {
    Add("layout");
    if (OnLayout) OnLayout();
  }
  // An empty rectangle means the whole view and is logged as "all". Otherwise just the left edge
  // is logged, so rectangles that must be told apart need different left edges.
  void InvalidateSite(const TRect& R) override {
    Add(R.IsEmpty() ? "invalidate all" : "invalidate " + std::to_string(R.Left));
  }
  void ResetSizes(bool AKept) override { Add(std::string("reset ") + (AKept ? "kept" : "all")); }
  void ResetDetailRecordSize(const TcxCustomGridView* ADetail) override {
    Add("forget " + ADetail->Name());
  }
  // Tests switch these two flags to make a view turn changes away. They act differently: a
  // calculating view refuses a layout change outright, while one that does not accept reports
  // success and skips the work.
  bool Accepts = true;
  bool Calculating = false;
  std::function<void()> OnLayout;

protected:
  void DoDataChanged() override { Add("data"); }

private:
  void Add(const std::string& S) { FLog->push_back(Name() + " " + S); }
  Log* FLog;
  TLogView* FMaster;
};

// A label for each record kind, so that the table reads as the queue does.
std::string Describe(const TcxCustomGridChange& C) {
  // The first cast that succeeds chooses the label, and a record matching none of them is labelled
  // as a control focus change. A record without a view reads "grid". The item and the data
  // generation of a record change are left out, so different records can share one label.
  auto* vc = dynamic_cast<const TcxCustomGridViewChange*>(&C);
  const std::string view = vc && vc->View() ? vc->View()->Name() : "grid";
  if (auto* r = dynamic_cast<const TcxGridRecordChange*>(&C))
    return "record " + view + " " + std::to_string(r->RecordIndex());
  if (auto* s = dynamic_cast<const TcxGridSizeChange*>(&C))
    return "size " + view + (s->ThisViewOnly() ? " only" : "");
  if (auto* v = dynamic_cast<const TcxGridViewChange*>(&C))
    return "paint " + view + " " + std::to_string(v->UpdateBounds().Left);
  if (dynamic_cast<const TcxGridLayoutChange*>(&C)) return "layout " + view;
  if (dynamic_cast<const TcxGridDataChange*>(&C)) return "data " + view;
  if (dynamic_cast<const TcxGridFocusedRecordChange*>(&C)) return "focused " + view;
  return "control focus " + view;
}

// Base for the compaction tests, with small factories that make one record each. The log is
// declared before the views that hold its address, and masters before details. Members are
// destroyed in reverse, so a detail goes before its master and the log goes last.
class ChangeQueueTest : public ::testing::Test {
protected:
  Log L;
  // Master M, its detail D, D's detail DD; X stands alone.
  TLogView M{"M", &L};
  TLogView D{"D", &L, &M};
  TLogView DD{"DD", &L, &D};
  TLogView X{"X", &L};
  TObject ItemA, ItemB; // items of record changes

  // The item comes last here so that it can default to null, whereas the constructor takes it
  // before the number.
  TcxGridChangePtr Record(TLogView& V, int I, TObject* AItem = nullptr) {
    return std::make_unique<TcxGridRecordChange>(&V, AItem, I);
  }
  TcxGridChangePtr Layout(TLogView* V) { return std::make_unique<TcxGridLayoutChange>(V); }
  // A null view makes this a whole-grid change. The constructor's middle flag is false for the
  // records made here, so they differ by view and by the last flag alone.
  TcxGridChangePtr Size(TLogView* V, bool Only = false) {
    return std::make_unique<TcxGridSizeChange>(V, false, Only);
  }
  TcxGridChangePtr Data(TLogView& V) { return std::make_unique<TcxGridDataChange>(&V); }
  // The width and height are fixed at ten, which keeps the rectangle from being empty, and the
  // left edge is what labels and log entries show.
  TcxGridChangePtr Paint(TLogView& V, int Left) {
    return std::make_unique<TcxGridViewChange>(&V, TRect(Left, 0, Left + 10, 10));
  }
  static std::vector<std::string> Labels(const std::vector<TcxGridChangePtr>& List) {
    std::vector<std::string> result;
    for (const auto& c : List) result.push_back(Describe(*c));
    return result;
  }
};

// Each case holds a function that builds its queue instead of the queue itself. Records are held
// by unique pointers and a compaction consumes its list, so each of the two compactions needs a
// fresh one.
TEST_F(ChangeQueueTest, CompactionKeepsTheSurvivorsInOrder) {
  struct Case {
    const char* Name;
    std::function<std::vector<TcxGridChangePtr>()> Queue;
    std::vector<std::string> Survivors;
  };
  // The records are pushed one by one through a fold because an initializer list can only be
  // copied from, and unique pointers cannot be copied.
  auto list = [](auto... c) {
    std::vector<TcxGridChangePtr> v;
    (v.push_back(std::move(c)), ...);
    return v;
  };
  // Of equal records the first keeps its place: D 1, D 2, D 1, X 1 leaves D 1, D 2, X 1. Coverage
  // works the other way, a later record removing earlier ones, and a record that is itself dropped
  // still counts. With layout DD, size D, data D, the size change falls to the data change, yet
  // the layout of DD does not come back.
  const Case cases[] = {
      {"a record repaint before a layout change of its view",
       [&] { return list(Record(D, 3), Layout(&D)); },
       {"layout D"}},
      {"two layout changes of one view",
       [&] { return list(Layout(&D), Layout(&D)); },
       {"layout D"}},
      {"a detail's layout before its master's",
       [&] { return list(Layout(&DD), Layout(&M)); },
       {"layout M"}},
      {"a master's layout before its detail's stays",
       [&] { return list(Layout(&M), Layout(&D)); },
       {"layout M", "layout D"}},
      {"a size change before a data change of the view",
       [&] { return list(Size(&D), Data(D)); },
       {"data D"}},
      {"two paints of different rectangles",
       [&] { return list(Paint(D, 1), Paint(D, 2)); },
       {"paint D 1", "paint D 2"}},
      {"two paints of one rectangle both run",
       [&] { return list(Paint(D, 1), Paint(D, 1)); },
       {"paint D 1", "paint D 1"}},
      {"repeated records run once, distinct ones each",
       [&] { return list(Record(D, 1), Record(D, 2), Record(D, 1), Record(X, 1)); },
       {"record D 1", "record D 2", "record X 1"}},
      {"a record of another view is not covered",
       [&] { return list(Record(X, 1), Layout(&D)); },
       {"record X 1", "layout D"}},
      {"a whole-grid size change covers every layout change",
       [&] { return list(Layout(&X), Layout(nullptr), Size(nullptr)); },
       {"size grid"}},
      {"a whole-grid layout covers a view's but not its own kind",
       [&] { return list(Layout(&X), Layout(nullptr), Layout(nullptr)); },
       {"layout grid"}},
      {"size changes differ by this-view-only",
       [&] { return list(Size(&D, true), Size(&D), Size(&D, true)); },
       {"size D only", "size D"}},
      {"a covered record still covers earlier ones",
       [&] { return list(Layout(&DD), Size(&D), Data(D)); },
       {"data D"}},
      {"a master's size change covers a grandchild's layout",
       [&] { return list(Layout(&DD), Layout(&X), Size(&M)); },
       {"layout X", "size M"}},
      {"numbers of one bitmap word, of its neighbours and far ones stay apart",
       [&] {
         // With 64 numbers to a word, 63 is the last bit of word 0, 64 and 127 are the first and
         // last of word 1, and 64063 is the last of word 1000. 2147483647 is the largest int, and
         // 64 less is the same bit one word lower. Confusing bit or word would merge some of
         // these. The second 64, 63 and 2147483647 are the three that drop out.
         return list(Record(D, 63), Record(D, 64), Record(D, 0), Record(D, 64), Record(D, 127),
                     Record(D, 63 + 64 * 1000), Record(D, 2147483647), Record(D, 63),
                     Record(D, 2147483647 - 64), Record(D, 2147483647));
       },
       {"record D 63", "record D 64", "record D 0", "record D 127", "record D 64063",
        "record D 2147483647", "record D 2147483583"}},
      {"one number of different items stays apart, of one item coalesces",
       [&] {
         // The fourth record repeats the first and the fifth repeats the second, so three remain.
         // A null item counts as an identity of its own, and the labels look alike because they do
         // not show the item.
         return list(Record(D, 5, &ItemA), Record(D, 5), Record(D, 5, &ItemB), Record(D, 5, &ItemA),
                     Record(D, 5));
       },
       {"record D 5", "record D 5", "record D 5"}},
      {"one number of different data generations stays apart",
       [&] {
         // A record takes its data generation when it is made, not when it is queued. The first
         // one must therefore exist before the data change, in a statement of its own, because the
         // order in which function arguments are evaluated is not fixed. The last two share the
         // newer generation and become one.
         auto first = Record(D, 5);
         D.DataChanged();
         return list(std::move(first), Record(D, 5), Record(D, 5));
       },
       {"record D 5", "record D 5"}},
      {"a record without a number coalesces by comparison",
       [&] { return list(Record(D, -1), Record(X, -1), Record(D, 2), Record(D, -1)); },
       {"record D -1", "record X -1", "record D 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Labels(detail::CompactChanges(c.Queue())), c.Survivors);
    // The simple compaction is held to the same table, since the random tests below take its
    // answer as the right one.
    EXPECT_EQ(Labels(detail::CompactChangesNaive(c.Queue())), c.Survivors);
  }
}

// Where each record of a compacted list stood in the queue it came from (AIds: the queue's
// records in order), so that two compactions of equal queues compare.
std::vector<long> QueuePositions(const std::vector<TcxGridChangePtr>& AList,
                                 const std::vector<const TcxCustomGridChange*>& AIds) {
  // Records are matched by address alone. An entry of the id list may belong to a record that was
  // dropped and freed, so it must not be dereferenced. If the second and fourth of four records
  // survive, the result is 1, 3.
  std::vector<long> result;
  for (const auto& c : AList)
    result.push_back(std::find(AIds.begin(), AIds.end(), c.get()) - AIds.begin());
  return result;
}

// The linear compaction answers what the record-against-record passes answer, for random
// queues of every kind over a chain of masters: the same survivors at the same positions.
TEST_F(ChangeQueueTest, LinearCompactionMatchesTheNaivePasses) {
  TLogView* views[] = {&M, &D, &DD, &X};
  // Builds the queue from the seed alone, so two calls with one seed give equal queues made of
  // different objects. That is why each compaction gets its own id list.
  auto make = [&](unsigned ASeed, std::vector<const TcxCustomGridChange*>& AIds) {
    std::mt19937 rng(ASeed);
    std::vector<TcxGridChangePtr> queue;
    const int n = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      TLogView* v = views[rng() % 4];
      switch (rng() % 8) {
      case 0: queue.push_back(Record(*v, static_cast<int>(rng() % 3))); break;
      // A quarter of the layout changes get a null view and so concern the whole grid. The size
      // changes below do the same.
      case 1: queue.push_back(Layout(rng() % 4 ? v : nullptr)); break;
      case 2: queue.push_back(Size(rng() % 4 ? v : nullptr, rng() % 2)); break;
      case 3: queue.push_back(Data(*v)); break;
      case 4: queue.push_back(Paint(*v, static_cast<int>(rng() % 2))); break;
      case 5: queue.push_back(std::make_unique<TcxGridFocusedRecordChange>(v, false, 1, 0)); break;
      case 6: queue.push_back(std::make_unique<TcxGridControlFocusChange>(v)); break;
      // Together with case 0 this makes two of eight kinds a record change, with numbers from 0 to
      // 2, so duplicates turn up even in queues of at most 30.
      default: queue.push_back(Record(*v, 0)); break;
      }
    }
    // Addresses are noted before the compaction takes the queue. Moving a unique pointer does not
    // move its record, so they remain valid as identities.
    for (auto& c : queue) AIds.push_back(c.get());
    return queue;
  };
  size_t dropped = 0;
  for (unsigned seed = 0; seed < 400; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<const TcxCustomGridChange*> fastIds, naiveIds;
    auto fast = detail::CompactChanges(make(seed, fastIds));
    auto naive = detail::CompactChangesNaive(make(seed, naiveIds));
    ASSERT_EQ(QueuePositions(fast, fastIds), QueuePositions(naive, naiveIds));
    dropped += fastIds.size() - fast.size();
  }
  // The 400 queues average about 15 records, some 6000 in total, of which more than 1000 have to
  // be dropped.
  EXPECT_GT(dropped, 1000u); // the queues exercise the dropping rules, not only keeping
}

// Long queues, whose lookups fetch table slots and records ahead, through one compactor whose
// buffers serve run after run (a long run, a short one, a long one again): the survivors of the
// record-against-record passes at the same positions. Records of a few hundred distinct ones
// repeat, so that duplicates compare with records queued far before them.
TEST_F(ChangeQueueTest, LongQueuesThroughOneCompactorMatchTheNaivePasses) {
  TLogView* views[] = {&M, &D, &DD, &X};
  auto make = [&](unsigned ASeed, int ACount, std::vector<const TcxCustomGridChange*>& AIds) {
    std::mt19937 rng(ASeed);
    std::vector<TcxGridChangePtr> queue;
    for (int i = 0; i < ACount; ++i) {
      TLogView* v = views[rng() % 4];
      const unsigned kind = rng() % 100;
      // Of 100 draws about 80 are record changes, 10 paints, 4 size changes, 4 layouts and 2 data
      // changes. The covering kinds are kept rare because each can wipe out much of what stands
      // before it.
      if (kind < 80) queue.push_back(Record(*v, static_cast<int>(rng() % 300)));
      else if (kind < 90) queue.push_back(Paint(*v, static_cast<int>(rng() % 2)));
      else if (kind < 94) queue.push_back(Size(rng() % 8 ? v : nullptr, rng() % 2));
      else if (kind < 98) queue.push_back(Layout(rng() % 8 ? v : nullptr));
      else queue.push_back(Data(*v));
    }
    for (auto& c : queue) AIds.push_back(c.get());
    return queue;
  };
  // The compactor must live outside the loop: anything the run of 1500 left in its buffers would
  // show up in the run of 40, and then again in the run of 1200.
  detail::TcxGridChangeCompactor compactor;
  size_t survivors = 0;
  const int counts[] = {1500, 40, 1200};
  for (unsigned run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    std::vector<const TcxCustomGridChange*> fastIds, naiveIds;
    auto fast = make(run, counts[run], fastIds);
    // This form compacts the vector in place, so afterwards it holds the survivors.
    compactor.Compact(fast);
    auto naive = detail::CompactChangesNaive(make(run, counts[run], naiveIds));
    ASSERT_EQ(QueuePositions(fast, fastIds), QueuePositions(naive, naiveIds));
    survivors += fast.size();
  }
  // Both bounds are for the three runs together, which queue 2740 records.
  EXPECT_GT(survivors, 20u);   // something is left to run
  EXPECT_LT(survivors, 1500u); // and much was dropped
}

// Records come from a pool: made one after the other they lie one after the other (a queue's
// passes walk memory forward), across its blocks they stay apart, and a record made on one
// thread may be freed on another.
TEST_F(ChangeQueueTest, PooledRecordsLieInTheOrderTheyAreMade) {
  std::vector<TcxGridChangePtr> records;
  for (int i = 0; i < 5000; ++i) records.push_back(Record(D, i));
  // Counts neighbours exactly one slot apart, a slot being the record size rounded up to a
  // multiple of 16. A record of 40 bytes, for example, would take 48. The pointers compared are of
  // one base type in objects of one class, so their distance equals that of the objects.
  size_t adjacent = 0;
  for (size_t i = 1; i < records.size(); ++i)
    if (reinterpret_cast<const char*>(records[i].get()) -
            reinterpret_cast<const char*>(records[i - 1].get()) ==
        static_cast<std::ptrdiff_t>((sizeof(TcxGridRecordChange) + 15) / 16 * 16))
      ++adjacent;
  // There are 4999 pairs and more than 4750 must be adjacent, which leaves room for up to 248
  // breaks where one block ends and another begins.
  EXPECT_GT(adjacent, records.size() * 95 / 100);
  std::vector<const void*> addresses;
  for (const auto& r : records) addresses.push_back(r.get());
  // After sorting, two live records given the same memory would stand side by side.
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());

  std::vector<TcxGridChangePtr> made;
  std::thread maker([&] {
    for (int i = 0; i < 3000; ++i) made.push_back(Paint(X, i));
  });
  // The join must come before this thread touches the vector, which has no lock of its own.
  maker.join();
  // Resetting leaves null entries in the vector, so the other thread later frees the 1500 records
  // at odd positions.
  for (size_t i = 0; i < made.size(); i += 2) made[i].reset(); // freed here, half of them
  records.clear();
  std::thread freer([&] { made.clear(); });
  freer.join();
  // Makes records again after the frees from both threads. The numbers 0 to 99 come three times
  // each, so 100 must survive.
  auto again = detail::CompactChanges([&] {
    std::vector<TcxGridChangePtr> v;
    for (int i = 0; i < 300; ++i) v.push_back(Record(D, i % 100));
    return v;
  }());
  EXPECT_EQ(again.size(), 100u);
}

} // namespace

namespace {

// A record that raises when it runs, for the queue's failure path.
class TRaisingChange : public TcxCustomGridChange {
public:
  // Nothing is logged here, so the log of a failed run holds just what ran before the exception.
  void Execute() override { throw EInvalidOperation("raised by the record"); }
  bool MayDropDuplicate() const override { return false; }
};

// Adds a grid to the views, so that records run through its lock and queue instead of being
// compacted by hand. The grid belongs to the derived fixture and is destroyed before the views of
// the base, so the views are unbound in TearDown while it still exists.
class GridRunnerTest : public ChangeQueueTest {
protected:
  TLogGrid Grid{&L};
  void SetUp() override {
    for (TLogView* v : {&M, &D, &DD, &X}) v->SetControl(&Grid);
  }
  void TearDown() override {
    for (TLogView* v : {&M, &D, &DD, &X}) v->SetControl(nullptr);
  }
};

TEST_F(GridRunnerTest, TheQueueRunsAtTheOutermostEndUpdate) {
  Grid.EndUpdate(); // without BeginUpdate: nothing
  EXPECT_EQ(Grid.UpdateLockCount(), 0);
  Grid.BeginUpdate();
  Grid.BeginUpdate();
  // The same layout change is asked for twice to show when duplicates disappear: both are still
  // counted in the queue, and one runs.
  D.LayoutChanged(true);
  D.LayoutChanged(true);
  D.InvalidateRect(TRect(5, 0, 9, 9));
  D.InvalidateRect(TRect()); // empty: nothing queued
  // This ends the inner level only, so nothing may run yet.
  Grid.EndUpdate();
  EXPECT_TRUE(L.empty());
  // Two layout changes and one rectangle. Compaction happens when the queue runs, not when a
  // record is added.
  EXPECT_EQ(Grid.QueuedChangeCount(), 3u);
  Grid.EndUpdate();
  EXPECT_EQ(L, (Log{"D layout", "OnLayoutChanged D", "D invalidate 5"}));
  EXPECT_EQ(Grid.QueuedChangeCount(), 0u);
}

// The log is checked before EndUpdate, which proves that the data change did not wait for the lock
// to end.
TEST_F(GridRunnerTest, ADataChangeRunsAtOnceWhileLocked) {
  Grid.BeginUpdate();
  Grid.AddChange(Data(D));
  EXPECT_EQ(L, (Log{"D data"}));
  Grid.EndUpdate();
}

TEST_F(GridRunnerTest, CancelUpdateDiscardsTheQueueAtTheOutermostLevel) {
  Grid.BeginUpdate();
  D.ViewChanged();
  Grid.BeginUpdate();
  D.LayoutChanged(true);
  // An inner cancel lowers the lock but keeps the queue, including the record added at that inner
  // level.
  Grid.CancelUpdate();
  EXPECT_EQ(Grid.QueuedChangeCount(), 2u);
  Grid.CancelUpdate();
  EXPECT_EQ(Grid.QueuedChangeCount(), 0u);
  // The lock is already fully released, so this surplus call has nothing to run.
  Grid.EndUpdate();
  EXPECT_TRUE(L.empty());
}

TEST_F(GridRunnerTest, ARaisingRecordDiscardsTheRestAndLeavesTheQueueUsable) {
  Grid.BeginUpdate();
  D.ViewChanged();
  Grid.AddChange(std::make_unique<TRaisingChange>());
  X.ViewChanged();
  EXPECT_THROW(Grid.EndUpdate(), EInvalidOperation);
  EXPECT_EQ(L, (Log{"D invalidate all"}));
  // The lock count is back at zero although EndUpdate was left by an exception. Otherwise later
  // changes would queue up with nobody to run them.
  EXPECT_EQ(Grid.UpdateLockCount(), 0);
  EXPECT_EQ(Grid.QueuedChangeCount(), 0u);
  // Nothing of the failed run is left over: the next record runs at once, alone.
  L.clear();
  X.ViewChanged();
  EXPECT_EQ(L, (Log{"X invalidate all"}));
}

TEST_F(GridRunnerTest, RecordsMadeWhileTheQueueRunsRunAtOnce) {
  // Asks for a repaint from inside a running layout change. Its entry lands between "layout" and
  // "OnLayoutChanged", so it ran within the layout change and was not put at the end of the queue.
  D.OnLayout = [&] { D.InvalidateRect(TRect(7, 0, 9, 9)); };
  Grid.BeginUpdate();
  D.LayoutChanged(true);
  Grid.EndUpdate();
  EXPECT_EQ(L, (Log{"D layout", "D invalidate 7", "OnLayoutChanged D"}));
}

// A queued record change names its record by index and data generation: a data change that
// rebuilds the records in between makes it stale instead of letting it reach another record.
TEST_F(GridRunnerTest, ARecordChangeQueuedBeforeADataChangeDoesNothing) {
  Grid.BeginUpdate();
  Grid.AddChange(Record(D, 4));
  Grid.AddChange(Data(D)); // runs at once, bumping the generation
  // Made after the data change has run, so it carries the current generation. The record for
  // number 4 carries the older one and is skipped without a log entry.
  Grid.AddChange(Record(D, 5));
  Grid.EndUpdate();
  EXPECT_EQ(L, (Log{"D data", "D record 5"}));
}

// A record change of a record already queued coalesces with it, whatever was queued between;
// one whose queued equal was removed with its view runs; and each lock period starts afresh,
// also after a cancelled one.
TEST_F(GridRunnerTest, AChangeOfAQueuedRecordCoalescesOnlyWithWhatIsStillQueued) {
  Grid.BeginUpdate();
  Grid.AddChange(Record(D, 1));
  Grid.AddChange(Record(X, 1));
  Grid.AddChange(Record(D, 2));
  Grid.AddChange(Record(X, 1));
  Grid.RemoveViewChanges(&D);
  Grid.AddChange(Record(D, 2));
  Grid.AddChange(Record(X, 1));
  Grid.AddChange(Record(D, 1));
  Grid.AddChange(Record(D, 2));
  // Four records were added, the two of D were removed with their view, and four more came: 2 + 4
  // = 6. Duplicates still count here and go when the queue runs, leaving X 1, D 2 and D 1 in the
  // order of their first remaining entry.
  EXPECT_EQ(Grid.QueuedChangeCount(), 6u);
  Grid.EndUpdate();
  EXPECT_EQ(L, (Log{"X record 1", "D record 2", "D record 1"}));

  L.clear();
  Grid.BeginUpdate();
  Grid.AddChange(Record(D, 2));
  // If the cancelled D 2 were still remembered, the ones queued in the next period could be taken
  // for duplicates and not run.
  Grid.CancelUpdate();
  Grid.BeginUpdate();
  Grid.AddChange(Record(X, 1));
  Grid.AddChange(Record(D, 2));
  Grid.AddChange(Record(D, 2));
  Grid.EndUpdate();
  EXPECT_EQ(L, (Log{"X record 1", "D record 2"}));
}

// Many views, items and record numbers, near and far apart, in lock periods of the grid (long,
// short, long) whose buffers serve the next one: each runs what the record-against-record passes
// keep, in their order.
TEST_F(GridRunnerTest, ManyQueuedRecordsRunAsTheNaivePassesKeepThem) {
  std::vector<std::unique_ptr<TLogView>> views;
  for (int v = 0; v < 24; ++v) {
    const std::string name = "V" + std::to_string(v);
    // Views form chains of three: V0 has no master, V1 hangs under V0 and V2 under V1, then V3
    // starts anew. The vector holds pointers, so the views stay where they are as it grows and the
    // master links remain valid.
    TLogView* master = v % 3 ? views.back().get() : nullptr;
    views.push_back(std::make_unique<TLogView>(name.c_str(), &L, master));
    views.back()->SetControl(&Grid);
  }
  TObject* items[] = {nullptr, &ItemA, &ItemB};
  auto make = [&](unsigned ASeed, int ACount) {
    std::mt19937 rng(ASeed);
    std::vector<TcxGridChangePtr> queue;
    for (int i = 0; i < ACount; ++i) {
      TLogView& v = *views[rng() % views.size()];
      const unsigned kind = rng() % 100;
      // Half of the numbers are dense, 0 to 199. The rest are a multiple of 64 plus 0 to 2, up to
      // 6399938, and so lie thinly over a wide range.
      const int number = rng() % 2
                             ? static_cast<int>(rng() % 200)
                             : static_cast<int>(rng() % 100000) * 64 + static_cast<int>(rng() % 3);
      // Data changes are left out on purpose: AddChange runs them at once, even under a lock, so
      // their place in the log could not match that of the reference run.
      if (kind < 80) queue.push_back(Record(v, number, items[rng() % 3]));
      else if (kind < 88) queue.push_back(Paint(v, static_cast<int>(rng() % 3)));
      else if (kind < 92) queue.push_back(Size(&v, rng() % 2));
      else if (kind < 96) queue.push_back(Layout(&v));
      else queue.push_back(std::make_unique<TcxGridControlFocusChange>(&v));
    }
    return queue;
  };
  const int counts[] = {3000, 30, 2500};
  for (unsigned run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    L.clear();
    for (auto& c : detail::CompactChangesNaive(make(run, counts[run]))) {
      // These records never pass through AddChange, so the test gives them their grid itself
      // before running them.
      c->SetControl(&Grid);
      c->Execute();
    }
    // Copied before the log is cleared, because the second run writes to the same log.
    const Log expected = L;
    L.clear();
    Grid.BeginUpdate();
    for (auto& c : make(run, counts[run])) Grid.AddChange(std::move(c));
    Grid.EndUpdate();
    ASSERT_EQ(L, expected);
    // At least a third must have run, more than 1000, 10 and 833 entries, so that two nearly empty
    // logs cannot pass as a match.
    EXPECT_GT(expected.size(), counts[run] / 3u);
  }
  // TearDown knows only the four views of the fixture, so these local ones are unbound here before
  // they are destroyed.
  for (auto& v : views) v->SetControl(nullptr);
}

TEST_F(GridRunnerTest, ALeavingViewTakesItsQueuedRecordsAlong) {
  Grid.BeginUpdate();
  D.ViewChanged();
  X.ViewChanged();
  Grid.RemoveViewChanges(&D);
  Grid.EndUpdate();
  EXPECT_EQ(L, (Log{"X invalidate all"}));
}

// The queue must not keep records of a view that is gone, whichever way it left the grid.
TEST_F(GridRunnerTest, AFreedViewLeavesNoRecordsBehind) {
  // Goes through both ways out: deleted while still bound to the grid, and unbound first, then
  // deleted.
  for (bool unbindFirst : {false, true}) {
    SCOPED_TRACE(unbindFirst);
    L.clear();
    auto* v = new TLogView("V", &L, &M);
    v->SetControl(&Grid);
    Grid.BeginUpdate();
    v->ViewChanged();
    Grid.AddChange(Record(*v, 1));
    X.ViewChanged();
    if (unbindFirst) v->SetControl(nullptr);
    // Deleted in the middle of the lock period. A record of this view left in the queue would make
    // EndUpdate call into freed memory. Three records were queued and the two of this view must
    // go.
    delete v;
    EXPECT_EQ(Grid.QueuedChangeCount(), 1u);
    Grid.EndUpdate();
    EXPECT_EQ(L, (Log{"X invalidate all"}));
  }
}

TEST_F(GridRunnerTest, AViewRefusesRecordsWhileCalculatingOrNotAccepting) {
  D.Calculating = true;
  EXPECT_FALSE(D.LayoutChanged(true));
  D.Calculating = false;
  D.Accepts = false;
  EXPECT_TRUE(D.LayoutChanged(true)); // accepted by the view, but its work is skipped
  // There is no lock in this test, so each record runs as soon as it is added, and here both are
  // skipped without an entry.
  Grid.AddChange(Record(D, 1));
  Grid.AddChange(std::make_unique<TcxGridFocusedRecordChange>(&D, true, 2, 1));
  EXPECT_EQ(L, (Log{"OnLayoutChanged D"}));
  D.Accepts = true;
  L.clear();
  // The constructor takes the newly focused record before the previous one, while the hook gets
  // the previous one first, hence "1>2" in the log.
  Grid.AddChange(std::make_unique<TcxGridFocusedRecordChange>(&D, true, 2, 1));
  Grid.AddChange(std::make_unique<TcxGridControlFocusChange>(&D));
  EXPECT_EQ(L, (Log{"D focus 1>2 new", "D control focus"}));
}

// When DD changes size, it resets its own sizes and each master above forgets the detail below it:
// D forgets DD, M forgets D. The change then repeats for D and for M, which is why "M forget D"
// appears twice, and ends with one layout of the whole grid. With master sizes kept, or a master
// that refuses, the climb stops and the view lays itself out.
TEST_F(GridRunnerTest, SizeChangesGoUpTheMasterChain) {
  struct Case {
    const char* Name;
    std::function<void()> Act;
    Log Expected;
  } cases[] = {
      {"a detail's size change goes to its master, then the grid",
       [&] { DD.SizeChanged(false, false); },
       {"DD reset all", "D forget DD", "M forget D", "D reset all", "M forget D", "M reset all",
        "grid layout", "OnLayoutChanged nil"}},
      {"kept master sizes lay this view out alone",
       [&] { D.SizeChanged(true, true); },
       {"D reset kept", "D layout", "OnLayoutChanged D"}},
      {"a master that refuses leaves the detail to lay itself out",
       [&] {
         // The flag is set back at once because the cases share one fixture, and a master that
         // still refused would alter the ones after it.
         M.Calculating = true;
         D.SizeChanged(false, true);
         M.Calculating = false;
       },
       {"D reset kept", "D layout", "OnLayoutChanged D"}},
      {"the whole grid", [&] { Grid.SizeChanged(); }, {"grid size all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    L.clear();
    c.Act();
    EXPECT_EQ(L, c.Expected);
  }
}

// Nothing can be locked or queued without a grid. The log also lacks the OnLayoutChanged entry, as
// that notice is given through the grid.
TEST(GridViewTest, AViewWithoutAGridRunsItsRecordsAtOnce) {
  Log l;
  TLogView v("V", &l);
  EXPECT_TRUE(v.LayoutChanged(true));
  v.InvalidateRect(TRect(3, 3, 4, 4));
  // Without a grid a size change is for this view only.
  EXPECT_TRUE(v.SizeChanged(false, true));
  EXPECT_EQ(l, (Log{"V layout", "V invalidate 3", "V reset kept", "V layout"}));
}

// ---------------------------------------------------------------------------------------------

TEST(GridCommonTest, CellStatesMapToButtonStates) {
  EXPECT_EQ(GridCellStateToButtonState(gcsNone), cxbsNormal);
  EXPECT_EQ(GridCellStateToButtonState(gcsHot), cxbsHot);
  EXPECT_EQ(GridCellStateToButtonState(gcsPressed), cxbsPressed);
  EXPECT_EQ(AddCellTextMargin(10), 14);
}

// A name changes if it starts with the old prefix in any letter case, has more text after it,
// belongs to the given owner and its new form is free. So "grid1View" becomes "Grid2View", while
// "Grid1" alone, the other owner's child and "Grid1Taken" stay, the last because "Grid2Taken"
// exists. "Grid1Last" shows that a skipped name does not end the pass.
TEST(GridCommonTest, ReplaceNamePrefixRenamesOnlyLongerNamesOfTheOwner) {
  TComponent owner(nullptr), other(nullptr);
  std::vector<TComponent*> children;
  auto add = [&](TComponent* AOwner, const char* AName) {
    auto* c = new TComponent(AOwner);
    c->SetName(AName);
    children.push_back(c);
  };
  add(&owner, "Grid1Level1");
  add(&owner, "grid1View");
  add(&owner, "Grid1");
  add(&other, "Grid1Other");
  add(&owner, "Grid1Taken");
  add(&owner, "Grid2Taken");
  add(&owner, "Grid1Last");
  // The new prefix is passed before the old one. The components are fetched by index through the
  // callback, with the count giving the range.
  ReplaceNamePrefix(nullptr, &owner, "Grid2", "Grid1", static_cast<int>(children.size()),
                    [&](TObject*, int I) { return children[I]; });
  std::vector<std::string> names;
  for (auto* c : children) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Grid2Level1", "Grid2View", "Grid1", "Grid1Other",
                                             "Grid1Taken", "Grid2Taken", "Grid2Last"}));
}

} // namespace

namespace {

TEST(GridCommonTest, PopupMenuTextsGoThroughTheReplaceableLoader) {
  // A text is asked for by the address of its resource record, so two records stay distinct even
  // when their texts are equal.
  EXPECT_EQ(GetResourceString(&cxSGridSortColumnAsc), "Sort Ascending");
  EXPECT_EQ(GetResourceString(&cxSGridBestFitAllColumns), "Best Fit (all columns)");
  EXPECT_EQ(GetResourceString(&cxSGridAvgMenuItem), "Average");
  // The two "None" texts are separate records: replacing one leaves the other.
  SetResourceString(&cxSGridNoneMenuItem, "Hiçbiri"_a);
  EXPECT_EQ(GetResourceString(&cxSGridNoneMenuItem), "Hiçbiri"_a);
  EXPECT_EQ(GetResourceString(&cxSGridNone), "None");
}

} // namespace
