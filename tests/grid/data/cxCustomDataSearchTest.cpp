// The controller's small collaborators: the incremental search, the selection notification's
// rows, the value readers, the locate objects (by sorting and by scan) and the notifier.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/data/cxCustomDataNotifier.h"
#include "grid/data/cxVariants.h"
#include "tests/grid/data/ControllerTestSupport.h"

namespace {

TcxValueTypeClass TextType() { return cxValueTypeClass<TcxStringValueType>(); }
TcxValueTypeClass IntType() { return cxValueTypeClass<TcxIntegerValueType>(); }

bool Traced(const TTestDataController& DC, const std::string& Entry) {
  return std::find(DC.Trace.begin(), DC.Trace.end(), Entry) != DC.Trace.end();
}

// ---------------------------------------------------------------------------------------------
// Incremental search

struct TSearchFixture : ::testing::Test {
  TTestDataController DC;
  TcxDataControllerSearch* Search = nullptr;
  void SetUp() override {
    DC.AddColumn(TextType(), "City");
    DC.AddRows({{"Ankara"}, {"Bursa"}, {"adana"}, {"Erzurum"}, {"Bolu"}, {"Kars"}});
    Search = DC.Search();
  }
};

TEST_F(TSearchFixture, LocateWrapsAroundOnceAndFocusesTheMatch) {
  DC.ChangeFocusedRowIndex(3);
  DC.Trace.clear();
  // Only the rows before the focused one begin with "a": found after wrapping around.
  ASSERT_TRUE(Search->Locate(0, "A"));
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 0);
  EXPECT_TRUE(Search->GetSearching());
  EXPECT_EQ(Search->GetSearchText(), "A");
  EXPECT_EQ(Search->GetItemIndex(), 0);
  EXPECT_TRUE(Traced(DC, "Search"));
  // The search's own focus change did not end it; the next match is the next "a" row.
  EXPECT_TRUE(Search->LocateNext(true));
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(Search->GetSearching());
  EXPECT_FALSE(Search->LocateNext(true)); // none after it: no wrap-around
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(Search->LocateNext(false));
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 0);
  // A user's focus change ends the search.
  DC.Trace.clear();
  DC.ChangeFocusedRowIndex(4);
  EXPECT_FALSE(Search->GetSearching());
  EXPECT_EQ(Search->GetSearchText(), "");
  EXPECT_TRUE(Traced(DC, "Search"));
  EXPECT_FALSE(Search->LocateNext(true)); // not searching
  CheckControllerInvariants(&DC);
}

TEST_F(TSearchFixture, ASearchInsideAnUpdateSurvivesItsDeferredFocusNotification) {
  {
    TcxDataControllerUpdate update(&DC);
    ASSERT_TRUE(Search->Locate(0, "er"));
  }
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 3);
  EXPECT_TRUE(Search->GetSearching());
  {
    TcxDataControllerUpdate update(&DC);
    ASSERT_TRUE(Search->Locate(0, "b"));
    DC.ChangeFocusedRowIndex(5); // the user's change in the same update ends it
  }
  EXPECT_FALSE(Search->GetSearching());
}

TEST_F(TSearchFixture, LocateMatchesTheStartIgnoringCase) {
  EXPECT_TRUE(Search->Locate(0, "BU"));
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 1);
  // "rs" is inside "Bursa" and "Kars" but begins neither: nothing changes, the search runs on.
  EXPECT_FALSE(Search->Locate(0, "rs"));
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 1);
  EXPECT_TRUE(Search->GetSearching());
  EXPECT_EQ(Search->GetSearchText(), "BU");
  EXPECT_FALSE(Search->Locate(0, ""));
  EXPECT_THROW(Search->Locate(4, "a"), EcxInvalidDataControllerOperation);
  Search->Cancel();
  EXPECT_FALSE(Search->GetSearching());
  // A failed search with nothing running leaves the item set and nothing else.
  EXPECT_FALSE(Search->Locate(0, "zz"));
  EXPECT_FALSE(Search->GetSearching());
  EXPECT_EQ(Search->GetItemIndex(), 0);
}

TEST_F(TSearchFixture, MultiSelectKeepsOnlyTheFoundRowAndARemovedItemEndsTheSearch) {
  DC.SetMultiSelect(true);
  DC.SelectAll();
  ASSERT_TRUE(Search->Locate(0, "k"));
  EXPECT_EQ(DC.GetSelectedCount(), 1);
  EXPECT_EQ(DC.GetSelectedRowIndex(0), 5);
  Search->Lock();
  Search->Cancel(); // locked: nothing
  EXPECT_TRUE(Search->GetSearching());
  Search->Unlock();
  DC.RemoveItem(DC.GetItem(0));
  EXPECT_FALSE(Search->GetSearching());
  EXPECT_EQ(Search->GetItemIndex(), -1);
}

// ---------------------------------------------------------------------------------------------
// Notification objects and readers

TEST(UpdateInfos, SelectionRows) {
  struct TCase {
    int Row1, Row2;
    std::vector<int> Rows;
  };
  for (const TCase& c : {TCase{5, 5, {5}}, TCase{-1, -1, {}}, TCase{3, -1, {3}}, TCase{-1, 4, {4}},
                         TCase{2, 7, {2, 7}}}) {
    TcxSelectionChangedInfo info(c.Row1, c.Row2);
    std::vector<int> rows;
    for (int i = 0; i < info.Count(); ++i) rows.push_back(info.RowIndexes(i));
    EXPECT_EQ(rows, c.Rows) << c.Row1 << "," << c.Row2;
  }
  EXPECT_EQ(TcxSelectionChangedInfo().Count(), 0);
}

TEST(ValueReaders, UnboundAndRecordReaders) {
  TTestDataController dc;
  dc.AddColumn(TextType());
  dc.AddColumn(IntType());
  dc.AddRows({{"one", 1}, {"two", 2}});
  TcxValueDef* text = dc.Fields()->Items(0)->ValueDef();
  TcxValueDef* number = dc.Fields()->Items(1)->ValueDef();
  TcxValueDefUnboundReader unbound;
  EXPECT_TRUE(VarIsNull(unbound.ReadValue(text))); // never given
  unbound.SetValue(text, "x");
  unbound.SetValue(number, 9);
  EXPECT_EQ(unbound.ReadValue(number).AsInteger(), 9);
  unbound.Truncate(1); // the second value goes, its key stays
  EXPECT_TRUE(VarIsNull(unbound.ReadValue(number)));
  EXPECT_EQ(unbound.ReadValue(text).AsString(), "x");
  unbound.SetValue(number, 4);
  EXPECT_EQ(unbound.ReadValue(number).AsInteger(), 4);
  unbound.Clear();
  EXPECT_TRUE(VarIsNull(unbound.ReadValue(text)));

  TcxValueDefRecordReader record(&dc, 1);
  EXPECT_EQ(record.ReadValue(number).AsInteger(), 2);
  EXPECT_EQ(record.ReadText(text), "two");
  EXPECT_FALSE(record.IsInternalValueDef(text));
}

// ---------------------------------------------------------------------------------------------
// Locate objects

class TDisplayTextController : public TTestDataController {
public:
  bool GetItemSortByDisplayText(int) override { return true; }
};

struct TLocateFixture : ::testing::Test {
  void Fill(TTestDataController& DC) {
    DC.AddColumn(TextType(), "Name");
    DC.AddColumn(IntType(), "Size");
    DC.AddRows({{"b", 1}, {"a", 2}, {"c", 1}, {"a", 1}, {"b", 2}, {"a", 2}});
  }
  // A record holding Name and Size read into the locate object.
  static void Read(TcxDataControllerLocateObject& Locate, TTestDataController& DC,
                   const Variant& Name, const Variant& Size) {
    TcxValueDefUnboundReader reader;
    reader.SetValue(DC.Fields()->Items(0)->ValueDef(), Name);
    reader.SetValue(DC.Fields()->Items(1)->ValueDef(), Size);
    Locate.ReadData(&reader);
  }
};

TEST_F(TLocateFixture, KeyLocateScansInStorageOrder) {
  TTestDataController dc;
  Fill(dc);
  dc.SetSortOrderOf(0, soDescending); // the scan ignores the rows' order
  TcxDataControllerKeyLocateObject locate(&dc);
  EXPECT_EQ(locate.FindRecordIndex(), -1); // nothing read yet
  Read(locate, dc, "a", 2);
  EXPECT_EQ(locate.FindRecordIndex(), -1); // no key fields: nothing found
  locate.Fields = {dc.Fields()->Items(0), dc.Fields()->Items(1)};
  EXPECT_EQ(locate.FindRecordIndex(), 1);
  Read(locate, dc, "c", 2);
  EXPECT_EQ(locate.FindRecordIndex(), -1);
  locate.Fields = {dc.Fields()->Items(0)};
  EXPECT_EQ(locate.FindRecordIndex(), 2);
  EXPECT_LT(locate.InternalRecordIndex(), 0);
  locate.Clear();
  EXPECT_EQ(locate.InternalRecordIndex(), 0);
  EXPECT_EQ(locate.FindRecordIndex(), -1);
}

TEST_F(TLocateFixture, GroupLocateBySortingAndByScan) {
  TTestDataController sorted;
  Fill(sorted);
  sorted.Groups()->ChangeGrouping(0, 0);
  sorted.Groups()->ChangeGrouping(1, 1);
  TcxDataControllerGroupLocateObject bySorting(&sorted);
  EXPECT_TRUE(bySorting.SortedSearch());
  Read(bySorting, sorted, "b", 2);
  // Level 0 compares the name only: either "b" record.
  EXPECT_EQ(sorted.GetValue(bySorting.FindRecordIndex(), 0).AsString(), "b");
  bySorting.SetLevel(1);
  EXPECT_EQ(bySorting.FindRecordIndex(), 4);
  Read(bySorting, sorted, "d", 1);
  EXPECT_EQ(bySorting.FindRecordIndex(), -1);

  // Grouped by display text: the scan over the find fields, first match in storage order.
  TDisplayTextController scanned;
  Fill(scanned);
  scanned.SetOptions(scanned.GetOptions() + TcxDataControllerOptions{dcoSortByDisplayText});
  scanned.Groups()->ChangeGrouping(0, 0);
  scanned.Groups()->ChangeGrouping(1, 1);
  TcxDataControllerGroupLocateObject byScan(&scanned);
  EXPECT_FALSE(byScan.SortedSearch());
  Read(byScan, scanned, "a", 1);
  EXPECT_EQ(byScan.FindRecordIndex(), 1); // level 0: the first "a"
  byScan.SetLevel(1);
  EXPECT_EQ(byScan.FindRecordIndex(), 3);
  EXPECT_FALSE(scanned.Locating()); // display-text comparison is back
  CheckControllerInvariants(&scanned);
}

// ---------------------------------------------------------------------------------------------
// Notifier

class TRemovalController : public TTestDataController {
public:
  std::vector<TComponent*> Removed;
  void ComponentRemoved(TComponent* Component) override {
    Removed.push_back(Component);
    TTestDataController::ComponentRemoved(Component);
  }
};

TEST(DataControllerNotifier, AFreedDependencyReachesTheController) {
  TRemovalController dc;
  auto* dependency = new TComponent(nullptr);
  // own link: the test makes by hand the link a data field makes
  dependency->FreeNotification(dc.Notifier());
  EXPECT_EQ(dc.Notifier()->DataController(), &dc);
  delete dependency;
  ASSERT_EQ(dc.Removed.size(), 1u);
  EXPECT_EQ(dc.Removed[0], dependency);
  // A dependency outliving the controller is told the notifier went.
  auto* survivor = new TComponent(nullptr);
  {
    TRemovalController other;
    // own link: the test makes by hand the link a data field makes
    survivor->FreeNotification(other.Notifier());
    EXPECT_EQ(survivor->FreeNotificationCount(), 1);
  }
  EXPECT_EQ(survivor->FreeNotificationCount(), 0);
  delete survivor;
}

} // namespace
