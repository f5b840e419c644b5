// The data controller's core: fields and relations, the sorting and grouping lists, the group
// tree, selection, the provider's edit cycle, value routing, the change protocol and the row
// operations. Every controller test runs the invariant checker after each notification.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxVariants.h"
#include "platform/classes/Classes.h"
#include "tests/grid/data/ControllerTestSupport.h"

namespace {

TcxValueTypeClass TextType() { return cxValueTypeClass<TcxStringValueType>(); }
TcxValueTypeClass IntType() { return cxValueTypeClass<TcxIntegerValueType>(); }

// ---------------------------------------------------------------------------------------------
// Fields

TEST(DataFields, ListOrderAndReferenceChains) {
  TTestDataController dc;
  TcxCustomDataFieldList* fields = dc.Fields();
  TcxCustomDataField* internal = dc.AddInternalField();
  TcxCustomDataField* a = dc.AddField();
  TcxCustomDataField* b = dc.AddField();
  EXPECT_EQ(fields->IndexOf(a), 0); // before the internal field
  EXPECT_EQ(fields->IndexOf(b), 1);
  EXPECT_EQ(fields->IndexOf(internal), 2);
  EXPECT_EQ(fields->ItemCount(), 2);

  a->AssignValueTypeClass(TextType());
  TcxCustomDataField* c = dc.AddField();
  b->SetSourceField(a);
  c->SetSourceField(b); // stores the root
  EXPECT_EQ(c->ReferenceField(), a);
  EXPECT_EQ(c->ValueDef(), a->ValueDef());
  a->SetSourceField(c); // a cycle: ignored
  EXPECT_EQ(a->ReferenceField(), nullptr);

  dc.SetRecordCount(2);
  dc.DataStorage()->SetValue(1, a->ValueDef(), "kept");
  TcxValueDef* def = a->ValueDef();
  delete a; // the first referrer owns the definition, the second references it
  EXPECT_EQ(b->ReferenceField(), nullptr);
  EXPECT_EQ(b->ValueDef(), def);
  EXPECT_EQ(def->GetLink(), b);
  EXPECT_EQ(c->ReferenceField(), b);
  EXPECT_EQ(dc.DataStorage()->GetValue(1, c->ValueDef()).AsString(), "kept");
}

// A field that others reference and that was then given a source of its own: removing it
// passes its referrers on to that source, with its definition and values.
TEST(DataFields, RemovingAReferencingFieldPassesItsReferrersOn) {
  TTestDataController dc;
  TcxCustomDataField* root = dc.AddField();
  TcxCustomDataField* middle = dc.AddField();
  TcxCustomDataField* last = dc.AddField();
  root->AssignValueTypeClass(TextType());
  middle->AssignValueTypeClass(IntType());
  last->SetSourceField(middle);
  middle->SetSourceField(root); // last -> middle -> root
  EXPECT_EQ(last->ValueDef(), root->ValueDef());
  dc.SetRecordCount(1);
  dc.DataStorage()->SetValue(0, root->ValueDef(), "kept");
  delete middle;
  EXPECT_EQ(last->ReferenceField(), root);
  ASSERT_NE(last->ValueDef(), nullptr);
  EXPECT_EQ(last->ValueDef(), root->ValueDef());
  EXPECT_EQ(last->ValueTypeClass(), TextType());
  EXPECT_EQ(dc.DataStorage()->GetValue(0, last->ValueDef()).AsString(), "kept");
}

TEST(DataFields, NestedRebuildMakesOneDefinition) {
  TTestDataController dc;
  TcxCustomDataField* f = dc.AddField();
  f->AssignValueTypeClass(IntType());
  const int before = dc.DataStorage()->ValueDefs()->Count();
  f->BeginDefinitionRebuild();
  f->BeginDefinitionRebuild();
  EXPECT_EQ(f->ValueDef(), nullptr);
  f->EndDefinitionRebuild();
  EXPECT_EQ(f->ValueDef(), nullptr);
  f->EndDefinitionRebuild();
  ASSERT_NE(f->ValueDef(), nullptr);
  EXPECT_EQ(dc.DataStorage()->ValueDefs()->Count(), before);
}

TEST(DetailObjects, SlotsGrowOnly) {
  TcxDetailObject detail;
  detail.CorrectCount(3);
  EXPECT_EQ(detail.Count(), 3);
  EXPECT_EQ(detail.ActiveRelationIndex, 0);
  detail.SetLinkObject(1, new TObject);
  detail.CorrectCount(1);
  EXPECT_EQ(detail.Count(), 3);
  EXPECT_FALSE(detail.IsEmpty());
  detail.ClearInfoObject(1);
  EXPECT_TRUE(detail.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Sorting and grouping lists

TEST(SortingLists, OrdersIndexesAndNotifications) {
  TTestDataController dc;
  TcxCustomDataField* a = dc.AddField();
  TcxCustomDataField* b = dc.AddField();
  TcxCustomDataField* c = dc.AddField();
  int changes = 0;
  struct TCounter : TObject {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter;
  counter.Count = &changes;

  TcxGroupingFieldList grouping;
  grouping.SetOnChanged(MakeEvent<&TCounter::Changed>(&counter));
  grouping.SetSortOrderOf(a, soNone); // grouped, ascending
  EXPECT_EQ(grouping.GetSortOrder(a), soAscending);
  grouping.ChangeSortIndex(b, 10); // a new field beyond the end: appended
  grouping.ChangeSortIndex(a, 10); // an existing one: moved last
  EXPECT_EQ(grouping.Items(0).Field, b);
  EXPECT_EQ(grouping.Items(1).Field, a);
  const int before = changes;
  grouping.Move(1, 1);
  grouping.TouchField(c);
  EXPECT_EQ(changes, before);
  grouping.TouchField(a);
  EXPECT_EQ(changes, before + 1);

  TcxSortingFieldList sorting;
  sorting.Add(a, soDescending);
  grouping.SyncSorting(&sorting);
  EXPECT_EQ(grouping.GetSortOrder(a), soDescending);
  EXPECT_EQ(grouping.GetSortOrder(b), soAscending);
  sorting.SetSortOrderOf(a, soNone);
  EXPECT_EQ(sorting.Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The group tree: two levels, A expanded holding B1 (expanded, 2 records) and B2 (collapsed, 3
// records), then C collapsed with one child D (1 record).
struct TTreeFixture : ::testing::Test {
  TcxDataGroups Groups;
  TTestDataController Owner;
  void SetUp() override {
    Groups.AddField(Owner.AddField());
    Groups.AddField(Owner.AddField());
    auto add = [&](int Level, bool Expanded, int First, int Last) {
      TcxDataGroupInfo& g = Groups.AddGroupInfo();
      g.Level = Level;
      g.Expanded = Expanded;
      g.First = First;
      g.Last = Last;
    };
    add(0, true, 1, 2);  // 0 A
    add(1, true, 0, 1);  // 1 B1
    add(1, false, 2, 4); // 2 B2
    add(0, false, 4, 4); // 3 C
    add(1, true, 5, 5);  // 4 D (expanded, but hidden in C)
    Groups.UpdateRowIndexes();
  }
};

TEST_F(TTreeFixture, RowsOfTheVisibleTree) {
  const int rows[] = {0, 1, 4, 5, 5};
  for (int i = 0; i < Groups.Count(); ++i) EXPECT_EQ(Groups.Items(i).RowIndex, rows[i]) << i;
  EXPECT_EQ(Groups.RowCount(), 6);
  EXPECT_EQ(Groups.FindByRowIndex(5), 3); // C, not its hidden child
  EXPECT_EQ(Groups.FindByRowIndex(4), 2);
  const TcxDataGroupInfo* holder = nullptr;
  EXPECT_EQ(Groups.FindByRowIndex(3, &holder), -1); // a data row of B1
  EXPECT_EQ(holder, &Groups.Items(1));
  TcxDataRowInfo info;
  Groups.GetRowInfo(3, info);
  EXPECT_EQ(info.Level, 2);
  EXPECT_EQ(info.RecordListIndex, 1);
  Groups.GetRowInfo(0, info); // A: the first record of its first deepest descendant
  EXPECT_EQ(info.RecordListIndex, 0);
  EXPECT_TRUE(info.Expanded);
  EXPECT_FALSE(Groups.IsVisible(4));
  EXPECT_EQ(Groups.GetIndexByRowIndex(5, 1), 4);
  EXPECT_EQ(Groups.GetIndexByRowIndex(3, 0), 0);
}

TEST_F(TTreeFixture, ChildrenAndExpansion) {
  EXPECT_EQ(Groups.ChildCount(-1), 2);
  EXPECT_EQ(Groups.ChildCount(0), 2);
  EXPECT_EQ(Groups.ChildCount(2), 3);
  EXPECT_EQ(Groups.ChildIndex(0, 1), 2);
  EXPECT_EQ(Groups.ChildIndex(-1, 1), 3);
  EXPECT_EQ(Groups.ChildIndex(1, 0), -1); // deepest level
  EXPECT_EQ(Groups.ChildRecordListIndex(0, 0), -1);
  EXPECT_EQ(Groups.ChildRecordListIndex(2, 2), 4);
  EXPECT_EQ(Groups.GetIndexByRecordListIndex(3, 0), 0);
  EXPECT_EQ(Groups.DeepestGroupOf(3), 2);

  EXPECT_TRUE(Groups.MakeVisible(4, false)); // expands C
  EXPECT_EQ(Groups.RowCount(), 8);
  Groups.ChangeExpanding(0, false, true); // A and its children collapse
  EXPECT_FALSE(Groups.Items(1).Expanded);
  EXPECT_EQ(Groups.RowCount(), 4); // A, C, D, D's record
  Groups.FullExpand(false);
  EXPECT_EQ(Groups.RowCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Selection

TEST(DataSelection, HiddenEntriesStayOutOfTheSearch) {
  TTestDataController dc;
  TcxDataSelection selection(&dc);
  selection.Add(-1, -1, 1, 7); // hidden
  selection.Add(-1, -1, 1, 8); // hidden
  selection.Add(-1, 2, 1, 3);
  selection.Add(-1, 5, 1, 4);
  int index = -1;
  EXPECT_TRUE(selection.FindByRowIndex(5, index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(selection.FindByRowIndex(4, index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(selection.IsRowSelected(-1));
  selection.AnchorRowIndex = 2;
  selection.Delete(2);
  EXPECT_EQ(selection.AnchorRowIndex, -1); // the anchor's entry went
}

// ---------------------------------------------------------------------------------------------
// Records, values and routing

TEST(DataController, RangesAndRouting) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"a"}, {"b"}});
  EXPECT_EQ(dc.InsertRecord(2), 2); // appends
  EXPECT_THROW(dc.InsertRecord(4), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc.GetValue(3, name), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc.GetValue(-2, name), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc.GetValue(0, 1), EcxInvalidDataControllerOperation);
  const int newItem = dc.GetNewItemRecordIndex();
  EXPECT_LT(newItem, 0);
  dc.SetValue(newItem, name, "new");
  EXPECT_EQ(dc.GetValue(newItem, name).AsString(), "new");
  EXPECT_THROW(dc.AddItem(dc.GetItem(0)), EcxInvalidDataControllerOperation);
  dc.AddItem(nullptr);
  EXPECT_EQ(dc.GetItemCount(), 2);
  EXPECT_TRUE(dc.GetValue(0, 1).IsNull()); // no value type: no definition, Null

  dc.Trace.clear();
  dc.SetRecordCount(-5);
  EXPECT_EQ(dc.GetRecordCount(), 0);
  ASSERT_FALSE(dc.Trace.empty());
  EXPECT_EQ(dc.Trace.front(), "Data(3,-1,-1)");
  EXPECT_EQ(dc.GetRowCount(), 0);
  EXPECT_THROW(dc.GetRowInfo(0), EcxInvalidDataControllerOperation);
}

} // namespace

// A provider of a descendant's own.
class TOwnProvider : public TcxCustomDataProvider {
  DECLARE_CLASS(TOwnProvider, TcxCustomDataProvider)
public:
  using TcxCustomDataProvider::TcxCustomDataProvider;
};
IMPLEMENT_CLASS_FACTORY(TOwnProvider, TcxCustomDataProvider)

namespace {

// An unbound controller's descendant makes its own provider, and its activation reaches the
// descendant's overrides: it is active from its construction, and activated once.
class TOwnProviderController : public TTestDataController {
public:
  TcxCustomDataProviderClass GetDataProviderClass() override {
    return TcxCustomDataProviderClass::Of<TOwnProvider>();
  }
  void ActiveChanged(bool Active) override {
    Activations.push_back(Active);
    TTestDataController::ActiveChanged(Active);
  }
  bool IsReloadNeeded() override {
    ++ReloadQuestions;
    return ReloadAlways || TTestDataController::IsReloadNeeded();
  }
  void LoadData() override {
    ++Loads;
    TTestDataController::LoadData();
  }
  std::vector<bool> Activations;
  int ReloadQuestions = 0, Loads = 0;
  bool ReloadAlways = false;
};

TEST(DataController, ADescendantMakesItsOwnProviderAndIsActivatedOnce) {
  EXPECT_TRUE(TTestDataController().Active());
  TOwnProviderController dc;
  EXPECT_TRUE(dc.Active());
  ASSERT_NE(dc.Provider(), nullptr);
  EXPECT_EQ(dc.Provider()->ClassType(), TOwnProvider::StaticClass());
  EXPECT_EQ(dc.Activations, std::vector<bool>{true});
  EXPECT_GT(dc.ReloadQuestions, 0);
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"a"}, {"b"}});
  EXPECT_EQ(dc.GetRowCount(), 2);
  EXPECT_EQ(dc.GetValue(1, name).AsString(), "b");
  EXPECT_EQ(dc.Activations.size(), 1u);

  // A descendant that reloads on activation (its own IsReloadNeeded) does so at its first use,
  // here the update it opens, and works on from there.
  TOwnProviderController reloading;
  reloading.ReloadAlways = true;
  reloading.BeginUpdate();
  EXPECT_EQ(reloading.Loads, 1);
  const int text = reloading.AddColumn(TextType());
  reloading.EndUpdate();
  reloading.AddRows({{"x"}});
  EXPECT_EQ(reloading.GetRowCount(), 1);
  EXPECT_EQ(reloading.GetValue(0, text).AsString(), "x");
}

TEST(DataController, DataChangesMergeInOneUpdate) {
  TTestDataController dc;
  dc.AddColumn(TextType());
  dc.AddColumn(IntType());
  dc.AddRows({{"a", 1}, {"b", 2}});
  const struct {
    const char* Name;
    std::vector<std::pair<int, int>> Writes; // (record, item)
    const char* Expected;
  } cases[] = {
      {"one value", {{1, 0}}, "Data(0,0,1)"},
      {"same item twice", {{1, 0}, {1, 0}}, "Data(0,0,1)"},
      {"two items of a record", {{1, 0}, {1, 1}}, "Data(1,-1,1)"},
      {"three items stay a record change", {{1, 0}, {1, 1}, {1, 0}}, "Data(1,-1,1)"},
      {"two records", {{0, 0}, {1, 0}}, "Data(4,0,1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    dc.Trace.clear();
    {
      TcxDataControllerUpdate update(&dc);
      for (auto [record, item] : c.Writes)
        dc.SetValue(record, item, item == 0 ? Variant("x") : Variant(5));
    }
    ASSERT_FALSE(dc.Trace.empty());
    EXPECT_EQ(dc.Trace.front(), c.Expected);
    EXPECT_EQ(std::count_if(dc.Trace.begin(), dc.Trace.end(),
                            [](const std::string& t) { return t.rfind("Data(", 0) == 0; }),
              1);
  }
}

// Records appended and filled inside one update, under each arrangement of the rows, with an
// existing record changed before and after them and an appended record's value set again: one
// whole data notification (the last value's item and record), rows not kept, the rows in the
// arrangement's order over the final values; the next single change keeps the rows again.
TEST(DataController, RecordsAppendedAndFilledInOneUpdate) {
  const struct {
    const char* Name;
    bool Sorted, Filtered, Grouped;
    std::vector<int> Rows; // the records of the rows after the update
  } cases[] = {
      {"plain", false, false, false, {0, 1, 2, 3, 4}},
      {"sorted", true, false, false, {2, 4, 0, 3, 1}},
      {"filtered", false, true, false, {0, 2, 3, 4}},
      {"sorted and filtered", true, true, false, {2, 4, 0, 3}},
      {"grouped", false, false, true, {-1, 2, 4, -1, 0, 3, -1, 1}}, // keys 0, 1, 2 expanded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDataController dc;
    const int value = dc.AddColumn(IntType()), key = dc.AddColumn(IntType());
    dc.AddRows({{30, 1}, {50, 2}});
    if (c.Sorted) dc.SetSortOrderOf(value, soAscending);
    if (c.Filtered) {
      dc.Filter()->AddCondition(nullptr, dc.GetItem(value), foNotEqual, 50, "50");
      dc.Filter()->SetActive(true);
    }
    if (c.Grouped) dc.Groups()->ChangeGrouping(key, 0);
    std::vector<bool> kept;
    dc.OnNotification = [&kept](TcxUpdateControlInfo* AInfo) {
      if (auto* info = dynamic_cast<TcxDataChangedInfo*>(AInfo)) kept.push_back(info->RowsKept);
    };
    dc.Trace.clear();
    {
      TcxDataControllerUpdate update(&dc);
      dc.SetValue(1, value, 60); // an existing record first: its rows alone would be kept
      for (int v : {10, 40, 99}) {
        const int record = dc.AppendRecord();
        dc.SetValue(record, value, v);
        dc.SetValue(record, key, record % 2);
      }
      dc.SetValue(4, value, 20); // an appended record's value again
      dc.SetValue(1, value, 50); // and the existing record after them
    }
    ASSERT_FALSE(dc.Trace.empty());
    EXPECT_EQ(dc.Trace.front(), "Data(4,0,1)");
    EXPECT_EQ(kept, std::vector<bool>{false});
    if (c.Grouped) dc.Groups()->FullExpand();
    std::vector<int> rows;
    for (int row = 0; row < dc.GetRowCount(); ++row) {
      const TcxDataRowInfo info = dc.GetRowInfo(row);
      rows.push_back(info.Level < dc.Groups()->GetGroupingItemCount() ? -1 : info.RecordIndex);
    }
    EXPECT_EQ(rows, c.Rows);
    EXPECT_EQ(dc.GetValue(4, value).AsInteger(), 20);
    // Outside an update, one value changed keeps the rows when nothing arranges them.
    kept.clear();
    dc.SetValue(0, key, 7);
    EXPECT_EQ(kept, std::vector<bool>{!c.Sorted && !c.Filtered && !c.Grouped});
  }
}

TEST(DataController, NotificationOrderAndEvents) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{3}, {1}, {2}});
  dc.ChangeFocusedRowIndex(0);
  dc.Trace.clear();
  {
    TcxDataControllerUpdate update(&dc);
    dc.SetValue(0, 0, 5);
    dc.SetSortOrderOf(0, soAscending);
    dc.SaveBookmark();
  }
  const std::vector<std::string> expected = {"Data(0,0,0)",         "OnRecordChanged(0,0)",
                                             "OnDataChanged",       "FocusedRow(0->2)",
                                             "FocusedRecord(0->0)", "Bookmark",
                                             "OnSortingChanged"};
  EXPECT_EQ(dc.Trace, expected);
  // Nested updates send once, after the outermost.
  dc.Trace.clear();
  dc.BeginUpdate();
  dc.BeginUpdate();
  dc.SetValue(1, 0, 9);
  dc.EndUpdate();
  EXPECT_TRUE(dc.Trace.empty());
  dc.EndUpdate();
  EXPECT_FALSE(dc.Trace.empty());
}

// ---------------------------------------------------------------------------------------------
// The edit cycle

struct TEditFixture : ::testing::Test {
  TTestDataController DC;
  int Name = DC.AddColumn(TextType());
  int Group = DC.AddColumn(TextType());
  void SetUp() override { DC.AddRows({{"a", "g1"}, {"b", "g1"}, {"c", "g2"}}); }
};

TEST_F(TEditFixture, CancelRestoresTheBackup) {
  DC.ChangeFocusedRowIndex(1);
  DC.Edit();
  EXPECT_TRUE(DC.IsEditing());
  EXPECT_TRUE(DC.SetEditValue(Name, "changed", evkValue));
  EXPECT_TRUE(DC.SetEditValue(Group, "", evkText)); // an empty text is Null
  EXPECT_TRUE(DC.GetValue(1, Group).IsNull());
  EXPECT_TRUE(DC.GetEditState().Contains(dceModified));
  DC.Cancel();
  EXPECT_FALSE(DC.IsEditing());
  EXPECT_EQ(DC.GetValue(1, Name).AsString(), "b");
  EXPECT_EQ(DC.GetValue(1, Group).AsString(), "g1");
  EXPECT_THROW(DC.Provider()->GetEditValue(cxNullRecordIndex, DC.FieldOfItemIndex(0), evkValue),
               EcxInvalidDataControllerOperation);
}

// Before an edit begins an editor shows the value of the record it would edit.
TEST_F(TEditFixture, TheEditValueOutsideAnEditIsTheFocusedRecords) {
  DC.ChangeFocusedRowIndex(2);
  ASSERT_FALSE(DC.IsEditing());
  EXPECT_EQ(DC.GetEditValue(Name, evkValue).AsString(), "c");
  DC.Edit();
  EXPECT_TRUE(DC.SetEditValue(Name, "z", evkValue));
  EXPECT_EQ(DC.GetEditValue(Name, evkValue).AsString(), "z");
  DC.Cancel();
  EXPECT_EQ(DC.GetEditValue(Name, evkValue).AsString(), "c");
  DC.ChangeFocusedRowIndex(-1); // no record to edit
  EXPECT_THROW(DC.GetEditValue(Name, evkValue), EcxInvalidDataControllerOperation);
}

TEST_F(TEditFixture, PostDiscardsAnUntouchedInsertion) {
  DC.Groups()->ChangeGrouping(Group, 0);
  DC.Groups()->FullExpand();
  DC.ChangeFocusedRecordIndex(2);
  DC.Insert();
  EXPECT_EQ(DC.GetRecordCount(), 4);
  const int inserted = DC.Provider()->EditingRecordIndex();
  EXPECT_EQ(DC.GetValue(inserted, Group).AsString(), "g2"); // the template's group
  DC.Insert(); // an untouched insertion pending: nothing
  EXPECT_EQ(DC.GetRecordCount(), 4);
  DC.Trace.clear();
  DC.Post();
  EXPECT_EQ(DC.GetRecordCount(), 3);
  EXPECT_FALSE(DC.IsEditing());
  ASSERT_FALSE(DC.Trace.empty());
  EXPECT_NE(std::find(DC.Trace.begin(), DC.Trace.end(), "Data(4,-1,-1)"), DC.Trace.end());
}

TEST_F(TEditFixture, AnEditedInsertionIsPostedBeforeTheNext) {
  DC.ChangeFocusedRowIndex(0);
  DC.Append();
  EXPECT_TRUE(DC.SetEditValue(Name, "d", evkValue));
  DC.Append(); // posts "d", appends again
  EXPECT_EQ(DC.GetRecordCount(), 5);
  EXPECT_EQ(DC.GetValue(3, Name).AsString(), "d");
  DC.Cancel(); // the insertion of the last record goes, the focus moves to the one before
  EXPECT_EQ(DC.GetRecordCount(), 4);
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 3);
}

TEST_F(TEditFixture, TheNewItemRowBecomesARealRecord) {
  DC.SetUseNewItemRow(true);
  DC.SetNewItemRowFocused(true);
  EXPECT_TRUE(DC.IsNewItemRowFocused());
  EXPECT_TRUE(DC.GetEditValue(Name, evkValue).IsNull());
  EXPECT_TRUE(DC.SetEditValue(Name, "new", evkValue));
  const int editing = DC.Provider()->EditingRecordIndex();
  EXPECT_LT(editing, 0); // the internal new-item record
  EXPECT_EQ(DC.GetRecordCount(), 3);
  DC.Post();
  EXPECT_EQ(DC.GetRecordCount(), 4);
  EXPECT_EQ(DC.GetValue(3, Name).AsString(), "new");
  EXPECT_FALSE(DC.IsEditing());
  EXPECT_EQ(DC.Provider()->LastPostedRecordIndex(), -1); // reset after the controller's post
}

TEST_F(TEditFixture, DeletingBeforeTheEditingRecordEndsTheEdit) {
  DC.ChangeFocusedRowIndex(1);
  DC.Edit();
  DC.DeleteRecord(2); // after it: editing goes on
  EXPECT_TRUE(DC.IsEditing());
  DC.DeleteRecord(0); // before it: editing ends
  EXPECT_FALSE(DC.IsEditing());
}

// ---------------------------------------------------------------------------------------------
// Grouping, focus and expansion through the controller

// The tree of TTreeFixture, made from records: A/B1 x2, A/B2 x3, C/D x1.
struct TGroupedFixture : ::testing::Test {
  TTestDataController DC;
  int G1 = DC.AddColumn(TextType());
  int G2 = DC.AddColumn(TextType());
  int Value = DC.AddColumn(IntType());
  void SetUp() override {
    DC.AddRows({{"A", "B2", 1},
                {"C", "D", 2},
                {"A", "B1", 3},
                {"A", "B2", 4},
                {"A", "B1", 5},
                {"A", "B2", 6}});
    DC.Groups()->ChangeGrouping(G1, 0);
    DC.Groups()->ChangeGrouping(G2, 1);
  }
  // Expands A and B1: the rows of TTreeFixture.
  void ExpandAsInTheTree() {
    DC.Groups()->ChangeExpanding(0, true, false); // A
    DC.Groups()->ChangeExpanding(1, true, false); // B1
  }
};

TEST_F(TGroupedFixture, TheTreeOfTheRows) {
  EXPECT_EQ(DC.GetRowCount(), 2); // A and C, collapsed
  ExpandAsInTheTree();
  EXPECT_EQ(DC.GetRowCount(), 6);
  EXPECT_EQ(DC.RowRecords(), (std::vector<int>{2, 2, 2, 4, 0, 1}));
  EXPECT_EQ(DC.GetRowInfo(5).Level, 0);
  EXPECT_EQ(DC.GetRowInfo(3).Level, 2);
  std::vector<int> records;
  DC.Groups()->LoadRecordIndexesByRowIndex(records, 0);
  EXPECT_EQ(records, (std::vector<int>{2, 4, 0, 3, 5}));
  EXPECT_EQ(DC.Groups()->GetChildRecordIndex(0, 0), -1);
  EXPECT_EQ(DC.GetRowDisplayText(DC.GetRowInfo(4), Value), "B2");
}

TEST_F(TGroupedFixture, CollapsingMovesTheFocusToTheGroupRow) {
  ExpandAsInTheTree();
  DC.ChangeFocusedRowIndex(3); // record 4 in B1
  DC.Groups()->ChangeExpanding(1, false, false);
  EXPECT_EQ(DC.GetFocusedRowIndex(), 1); // B1's row
  DC.ChangeFocusedRowIndex(2);           // B2 (collapsed group row)
  DC.Groups()->ChangeExpanding(1, true, false);
  DC.ChangeFocusedRowIndex(3);
  DC.Groups()->ChangeExpanding(0, false, false); // the outer group
  EXPECT_EQ(DC.GetFocusedRowIndex(), 0);
}

TEST_F(TGroupedFixture, FocusFollowsItsRecordThroughASort) {
  ExpandAsInTheTree();
  DC.ChangeFocusedRowIndex(3);         // record 4 in B1
  DC.SetSortOrderOf(G2, soDescending); // B2 before B1 now
  EXPECT_EQ(DC.GetFocusedRecordIndex(), 4);
  EXPECT_EQ(DC.GetRowInfo(DC.GetFocusedRowIndex()).RecordIndex, 4);
  // A focused group row is kept as the group's row (the group made visible, not expanded).
  DC.ChangeFocusedRowIndex(DC.GetRowCount() - 1); // C
  DC.SetSortOrderOf(G1, soDescending);
  EXPECT_EQ(DC.GetFocusedRowIndex(), 0);
  EXPECT_EQ(DC.GetRowInfo(0).Level, 0);
  EXPECT_FALSE(DC.GetRowInfo(0).Expanded);
}

TEST_F(TGroupedFixture, ExpansionAndSelectionSurviveAReloadByValue) {
  ExpandAsInTheTree();
  DC.SetMultiSelect(true);
  DC.ChangeRowSelection(4, true); // B2's group row
  DC.ChangeRowSelection(2, true); // a data row
  DC.Refresh();
  EXPECT_EQ(DC.GetRowCount(), 6);
  EXPECT_TRUE(DC.GetRowInfo(1).Expanded);
  EXPECT_TRUE(DC.IsRowSelected(4)); // the group entry, found again by its value
  EXPECT_TRUE(DC.IsRowSelected(2)); // the data entry, by its record
  // A data row hidden by the collapse of its group leaves the restored selection.
  DC.Groups()->ChangeExpanding(1, false, false);
  DC.Refresh();
  EXPECT_EQ(DC.GetSelectedCount(), 1);
  EXPECT_TRUE(DC.IsRowSelected(2)); // B2's group row, now on row 2
  // Changing the grouping discards the saved state and clears the saved selection.
  DC.Groups()->ChangeGrouping(G2, -1);
  EXPECT_EQ(DC.GetSelectedCount(), 0);
  EXPECT_EQ(DC.GetRowCount(), 2);
}

// Records inserted and deleted renumber the records after them: the expansion and the selected
// groups, saved by the groups' values, are still read from the records of each group.
TEST_F(TGroupedFixture, ExpansionAndSelectedGroupsSurviveRecordsInsertedAndDeleted) {
  ExpandAsInTheTree(); // A and B1 expanded, B2 and C collapsed
  DC.SetMultiSelect(true);
  DC.ChangeRowSelection(5, true); // C's group row
  auto groupsOf = [&](bool Selected) {
    std::vector<std::string> groups;
    for (int row = 0; row < DC.GetRowCount(); ++row)
      if (const TcxDataRowInfo info = DC.GetRowInfo(row);
          info.Level < 2 && (Selected ? DC.IsRowSelected(row) : info.Expanded))
        groups.push_back(std::string(VarToStr(DC.GetRowValue(info, Value))));
    return groups;
  };
  const std::vector<std::string> aB1 = {"A", "B1"}, a = {"A"};
  const struct {
    const char* Name;
    std::function<void()> Change;
    const std::vector<std::string>& Expanded;
  } cases[] = {
      {"the first record of A and of B1 deleted", [&] { DC.DeleteRecord(2); }, aB1},
      {"a record inserted in front", [&] { DC.InsertRecord(0); }, aB1},
      {"it deleted again", [&] { DC.DeleteRecord(0); }, aB1},
      {"a record of B2 deleted", [&] { DC.DeleteRecord(0); }, aB1},
      {"the last record of B1, A's first group, deleted", [&] { DC.DeleteRecord(2); }, a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    EXPECT_EQ(groupsOf(false), c.Expanded);
    EXPECT_EQ(groupsOf(true), (std::vector<std::string>{"C"}));
  }
  CheckControllerInvariants(&DC);
}

TEST_F(TGroupedFixture, DeletingASelectedGroupAndItsRowDeletesEachRecordOnce) {
  ExpandAsInTheTree();
  DC.SetMultiSelect(true);
  DC.ChangeRowSelection(1, true); // B1: records 2 and 4
  DC.ChangeRowSelection(2, true); // record 2 again, as a data row
  DC.ChangeRowSelection(4, true); // B2: records 0, 3, 5
  DC.DeleteSelection();
  // Records 1 ("C") remains; listed in row order the indexes would have removed others.
  ASSERT_EQ(DC.GetRecordCount(), 1);
  EXPECT_EQ(DC.GetValue(0, G1).AsString(), "C");
  EXPECT_EQ(DC.GetSelectedCount(), 0);
}

TEST_F(TGroupedFixture, DeletingAGroupRowDeletesItsRecords) {
  DC.ChangeFocusedRowIndex(1); // C
  DC.DeleteFocused();
  EXPECT_EQ(DC.GetRecordCount(), 5);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(DC.GetValue(r, G1).AsString(), "A");
}

// ---------------------------------------------------------------------------------------------
// Rows, navigation, bookmark, selection

TEST(DataControllerRows, NavigationAndBookmark) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  EXPECT_TRUE(dc.IsBOF());
  EXPECT_TRUE(dc.IsEOF());
  dc.AddRows({{0}, {1}, {2}, {3}, {4}});
  EXPECT_FALSE(dc.IsBOF());
  EXPECT_FALSE(dc.IsEOF());
  dc.GotoFirst();
  dc.GotoPrev();
  EXPECT_EQ(dc.GetFocusedRowIndex(), 0);
  EXPECT_TRUE(dc.IsBOF());
  dc.MoveBy(3);
  dc.MoveBy(-10);
  EXPECT_EQ(dc.GetFocusedRowIndex(), 0);
  dc.GotoLast();
  EXPECT_TRUE(dc.IsEOF());
  dc.GotoNext();
  EXPECT_EQ(dc.GetFocusedRowIndex(), 4);

  dc.Trace.clear();
  dc.ClearBookmark(); // none set: no notification
  EXPECT_TRUE(dc.Trace.empty());
  dc.ChangeFocusedRowIndex(2);
  dc.SaveBookmark();
  EXPECT_TRUE(dc.IsBookmarkRow(2));
  dc.GotoFirst();
  dc.GotoBookmark();
  EXPECT_EQ(dc.GetFocusedRowIndex(), 2);
  dc.Trace.clear();
  dc.DeleteRecord(2); // the bookmarked record goes, and the bookmark with it
  EXPECT_FALSE(dc.IsBookmarkAvailable());
  EXPECT_NE(std::find(dc.Trace.begin(), dc.Trace.end(), "Bookmark"), dc.Trace.end());
  // Focusing the focused row does nothing and sends nothing.
  dc.Trace.clear();
  dc.ChangeFocusedRowIndex(dc.GetFocusedRowIndex());
  EXPECT_TRUE(dc.Trace.empty());
}

// Records before the bookmarked one come and go: the bookmark stays on its record.
TEST(DataControllerRows, TheBookmarkFollowsItsRecord) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"a"}, {"b"}, {"c"}, {"d"}});
  dc.Filter()->AddCondition(nullptr, dc.GetItem(name), foNotEqual, "b", "b");
  dc.Filter()->SetActive(true); // the record before the bookmarked one is hidden
  dc.ChangeFocusedRecordIndex(3);
  dc.SaveBookmark();
  auto bookmarked = [&] { return dc.GetValue(dc.BookmarkRecordIndex(), name).AsString(); };
  const struct {
    const char* Name;
    std::function<void()> Change;
  } cases[] = {
      {"delete before", [&] { dc.DeleteRecord(0); }},
      {"insert before", [&] { dc.InsertRecord(0); }},
      {"insert right before", [&] { dc.InsertRecord(dc.BookmarkRecordIndex()); }},
      {"delete right before", [&] { dc.DeleteRecord(dc.BookmarkRecordIndex() - 1); }},
      {"append after", [&] { dc.AppendRecord(); }},
      {"delete after", [&] { dc.DeleteRecord(dc.GetRecordCount() - 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    ASSERT_TRUE(dc.IsBookmarkAvailable());
    EXPECT_EQ(bookmarked(), "d");
  }
  dc.GotoFirst();
  dc.GotoBookmark();
  EXPECT_EQ(dc.GetValue(dc.GetFocusedRecordIndex(), name).AsString(), "d");
  dc.DeleteRecord(dc.BookmarkRecordIndex()); // its own record takes it along
  EXPECT_FALSE(dc.IsBookmarkAvailable());
}

// Records inserted or deleted before them: the focused record, the selected rows and the record
// being edited stay what they were.
TEST(DataControllerRows, FocusSelectionAndEditFollowTheirRecords) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
  dc.SetSortOrderOf(name, soDescending); // the rows' order is not the records'
  dc.SetMultiSelect(true);
  auto text = [&](int Record) { return std::string(VarToStr(dc.GetValue(Record, name))); };
  auto focused = [&] { return text(dc.GetFocusedRecordIndex()); };
  auto selected = [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < dc.GetSelectedCount(); ++i)
      texts.push_back(text(dc.GetRowInfo(dc.GetSelectedRowIndex(i)).RecordIndex));
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  dc.ChangeFocusedRecordIndex(3);
  dc.ChangeRowSelection(dc.GetRowIndexByRecordIndex(1, false), true);
  dc.ChangeRowSelection(dc.GetRowIndexByRecordIndex(4, false), true);
  const std::vector<std::string> be = {"b", "e"};
  dc.DeleteRecord(0);
  EXPECT_EQ(focused(), "d");
  EXPECT_EQ(selected(), be);
  dc.InsertRecord(0);
  EXPECT_EQ(focused(), "d");
  EXPECT_EQ(selected(), be);
  dc.DeleteRecord(1); // a selected record: its entry goes with it
  EXPECT_EQ(selected(), (std::vector<std::string>{"e"}));
  EXPECT_EQ(focused(), "d");
  CheckControllerInvariants(&dc);

  dc.Edit();
  ASSERT_TRUE(dc.SetEditValue(name, "x", evkValue));
  dc.InsertRecord(0);
  EXPECT_EQ(text(dc.Provider()->EditingRecordIndex()), "x");
  dc.Cancel(); // the backup goes back into the edited record, not into the one inserted
  std::vector<std::string> all;
  for (int r = 0; r < dc.GetRecordCount(); ++r) all.push_back(text(r));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"", "", "c", "d", "e"}));
}

TEST(DataControllerRows, SelectionModes) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{0}, {1}, {2}, {3}, {4}, {5}});
  dc.ChangeFocusedRowIndex(1);
  EXPECT_EQ(dc.GetSelectedCount(), 1); // single select: the focused row
  dc.SetFocusedSelected(false);
  EXPECT_EQ(dc.GetSelectedCount(), 0);
  dc.ChangeRowSelection(3, true); // ignored without multi-select
  EXPECT_FALSE(dc.IsRowSelected(3));

  dc.SetMultiSelect(true);
  dc.SelectFromAnchor(4, false); // no anchor: nothing
  EXPECT_EQ(dc.GetSelectedCount(), 0);
  dc.SetSelectionAnchor(1);
  dc.ChangeRowSelection(5, true);
  dc.SelectFromAnchor(3, false);
  std::vector<int> rows;
  for (int i = 0; i < dc.GetSelectedCount(); ++i) rows.push_back(dc.GetSelectedRowIndex(i));
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
  dc.Trace.clear();
  dc.ChangeRowSelection(2, false);
  EXPECT_EQ(dc.Trace, (std::vector<std::string>{"Selection()"}));
  EXPECT_THROW(dc.ChangeRowSelection(6, true), EcxInvalidDataControllerOperation);
}

// Records cut off the end take their selection entries with them; with no record left the
// selection goes entirely, its anchor too.
TEST(DataControllerRows, ShrinkingTheRecordsTrimsTheSelection) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{0}, {1}, {2}, {3}, {4}});
  dc.SetMultiSelect(true);
  for (int row : {1, 3, 4}) dc.ChangeRowSelection(row, true);
  dc.SetSelectionAnchor(1);
  dc.SetRecordCount(3);
  ASSERT_EQ(dc.GetSelectedCount(), 1);
  EXPECT_EQ(dc.GetSelectedRowIndex(0), 1);
  EXPECT_TRUE(dc.IsSelectionAnchorExist());
  dc.SetRecordCount(0);
  EXPECT_EQ(dc.GetSelectedCount(), 0);
  EXPECT_FALSE(dc.IsSelectionAnchorExist());
}

// The selection notification names the rows that changed while at most one row was selected
// before and after; otherwise it names none (any row may have changed).
TEST(DataControllerRows, SelectionNotificationsNameTheChangedRows) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{0}, {1}, {2}, {3}, {4}});
  dc.ChangeFocusedRowIndex(3);
  const struct {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Trace;
  } steps[] = {
      {"single: the focused row unselected",
       [&] { dc.SetFocusedSelected(false); },
       {"Selection(3)"}},
      {"single: selected again", [&] { dc.SetFocusedSelected(true); }, {"Selection(3)"}},
      {"multi: the first row selected",
       [&] {
         dc.SetMultiSelect(true);
         dc.ClearSelection();
         dc.Trace.clear();
         dc.ChangeRowSelection(2, true);
       },
       {"Selection(2)"}},
      {"multi: a second one", [&] { dc.ChangeRowSelection(4, true); }, {"Selection()"}},
      {"multi: back to one", [&] { dc.ChangeRowSelection(4, false); }, {"Selection()"}},
      {"multi: none", [&] { dc.ChangeRowSelection(2, false); }, {"Selection(2)"}},
      {"multi: another one alone", [&] { dc.ChangeRowSelection(0, true); }, {"Selection(0)"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    dc.Trace.clear();
    step.Change();
    EXPECT_EQ(dc.Trace, step.Trace);
  }
}

// ---------------------------------------------------------------------------------------------
// Filtering, as the row structure applies it

TEST(DataControllerFilter, RemovesRowsClearsSelectionKeepsTheEditingRecord) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"apple"}, {"pear"}, {"apricot"}, {"plum"}});
  dc.SetMultiSelect(true);
  dc.ChangeRowSelection(0, true);
  TcxDataFilterCriteria* filter = dc.Filter();
  filter->AddCondition(nullptr, dc.GetItem(name), foLike, "a%",
                       "a%"); // an item is mapped to its field
  EXPECT_FALSE(filter->IsFiltering());
  EXPECT_EQ(dc.GetSelectedCount(), 1);
  filter->SetActive(true);
  EXPECT_TRUE(filter->IsFiltering());
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 2}));
  EXPECT_EQ(dc.GetSelectedCount(), 0);
  EXPECT_EQ(filter->GetFilterExpression(), "(C0 LIKE 'a%')");

  dc.ChangeFocusedRowIndex(1); // "apricot"
  dc.Edit();
  dc.SetEditValue(name, "banana", evkValue); // fails the filter, but it is being edited
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 2}));
  dc.Post();
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0}));
  filter->SetActive(false);
  EXPECT_EQ(dc.GetFilteredRecordCount(), 4);
}

// A filter that removes no record keeps the selection (one that removes any clears it, above).
TEST(DataControllerFilter, AFilterRemovingNothingKeepsTheSelection) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"apple"}, {"apricot"}, {"avocado"}});
  dc.SetMultiSelect(true);
  dc.ChangeRowSelection(0, true);
  dc.ChangeRowSelection(2, true);
  dc.Filter()->AddCondition(nullptr, dc.GetItem(name), foLike, "a%", "a%");
  dc.Filter()->SetActive(true);
  EXPECT_TRUE(dc.Filter()->IsFiltering());
  EXPECT_EQ(dc.GetFilteredRecordCount(), 3);
  EXPECT_EQ(dc.GetSelectedCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// A handler that frees the controller while it posts.

TEST(DataControllerLife, AHandlerMayFreeTheControllerInPost) {
  // Posting the new-item row appends a record, copies the values and reports: the data
  // notification arrives while Post is still on the stack, and its handler frees the view and
  // the controller with it.
  auto* dc = new TTestDataController;
  dc->AddColumn(TextType());
  dc->AddRows({{"a"}, {"b"}});
  dc->SetUseNewItemRow(true);
  dc->SetNewItemRowFocused(true);
  dc->SetEditValue(0, "c", evkValue);
  bool freed = false;
  dc->OnNotification = [&](TcxUpdateControlInfo* Info) {
    if (!freed && dynamic_cast<TcxDataChangedInfo*>(Info)) {
      freed = true;
      delete dc;
    }
  };
  dc->Post();
  ASSERT_TRUE(freed);
}

// ---------------------------------------------------------------------------------------------
// More of the change protocol

TEST(DataControllerEvents, DeferredWhileLoadingAndAlone) {
  TComponent owner(nullptr);
  TTestDataController dc(&owner);
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}});
  owner.SetLoading(true);
  dc.Trace.clear();
  dc.SetValue(0, 0, 5);
  dc.SetValue(1, 0, 6);
  EXPECT_EQ(std::count(dc.Trace.begin(), dc.Trace.end(), "OnDataChanged"), 0);
  owner.SetLoading(false);
  dc.Loaded();
  EXPECT_EQ(std::count(dc.Trace.begin(), dc.Trace.end(), "OnDataChanged"), 1);

  // Only a listener: it alone hears a value change.
  TTestDataController quiet;
  quiet.AddColumn(IntType());
  quiet.AddRows({{1}});
  quiet.SetOnDataChanged(nullptr);
  quiet.SetOnRecordChanged(nullptr);
  struct TListener : TObject {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
  } listener;
  quiet.AddDataChangedListener(MakeEvent<&TListener::Changed>(&listener));
  quiet.SetValue(0, 0, 2);
  EXPECT_EQ(listener.Calls, 1);
  quiet.RemoveDataChangedListener(MakeEvent<&TListener::Changed>(&listener));
  quiet.SetValue(0, 0, 3);
  EXPECT_EQ(listener.Calls, 1);
}

// A pattern is the definition of a detail level: its own record events stay silent (its clones
// fire theirs), its listeners still hear of changes.
TEST(DataControllerEvents, APatternFiresNoRecordEvents) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}});
  struct TListener : TObject {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
  } listener;
  dc.AddDataChangedListener(MakeEvent<&TListener::Changed>(&listener));
  dc.SetIsPattern(true);
  dc.Trace.clear();
  listener.Calls = 0;
  const int record = dc.AppendRecord();
  dc.SetValue(record, 0, 5);
  EXPECT_EQ(std::count(dc.Trace.begin(), dc.Trace.end(), "OnDataChanged"), 0);
  EXPECT_EQ(std::count_if(dc.Trace.begin(), dc.Trace.end(),
                          [](const std::string& T) { return T.rfind("OnRecordChanged", 0) == 0; }),
            0);
  EXPECT_EQ(std::count_if(dc.Trace.begin(), dc.Trace.end(),
                          [](const std::string& T) { return T.rfind("Data(", 0) == 0; }),
            2);
  EXPECT_EQ(listener.Calls, 2);
  dc.SetIsPattern(false);
  dc.Trace.clear();
  dc.AppendRecord();
  EXPECT_EQ(std::count(dc.Trace.begin(), dc.Trace.end(), "OnDataChanged"), 1);
  dc.RemoveDataChangedListener(MakeEvent<&TListener::Changed>(&listener));
}

// Two listeners of one kind (two lookup editors on one list source): one leaving keeps the
// other, whose method is the same.
TEST(DataControllerEvents, RemovingAListenerKeepsAnotherObjectsSameMethod) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}});
  struct TListener : TObject {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
  } first, second;
  dc.AddDataChangedListener(MakeEvent<&TListener::Changed>(&first));
  dc.AddDataChangedListener(MakeEvent<&TListener::Changed>(&second));
  dc.RemoveDataChangedListener(MakeEvent<&TListener::Changed>(&second));
  dc.SetValue(0, 0, 2);
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(second.Calls, 0);
  dc.RemoveDataChangedListener(MakeEvent<&TListener::Changed>(&first));
}

// A view's handler that fails: the failure reaches the caller, and the next change is told on
// its own (the failed change is not merged into it) with the controller unlocked.
TEST(DataControllerEvents, AFailingHandlerLeavesNoChangePending) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}});
  bool fail = true;
  dc.OnNotification = [&](TcxUpdateControlInfo* Info) {
    if (fail && dynamic_cast<TcxDataChangedInfo*>(Info)) throw Exception("the view failed");
  };
  EXPECT_THROW(dc.SetValue(0, 0, 5), Exception);
  EXPECT_EQ(dc.LockCount(), 0);
  fail = false;
  dc.Trace.clear();
  dc.SetValue(1, 0, 7);
  ASSERT_FALSE(dc.Trace.empty());
  EXPECT_EQ(dc.Trace.front(), "Data(0,0,1)");
  EXPECT_EQ(dc.GetValue(0, 0).AsInteger(), 5);
}

TEST(DataControllerEvents, SortingEventAfterTheUpdateNotWhileReading) {
  TComponent owner(nullptr);
  TTestDataController dc(&owner);
  dc.AddColumn(IntType());
  dc.AddRows({{2}, {1}});
  dc.Trace.clear();
  {
    TcxDataControllerUpdate update(&dc);
    dc.SetSortOrderOf(0, soAscending);
    EXPECT_TRUE(dc.Trace.empty());
  }
  EXPECT_EQ(dc.Trace.back(), "OnSortingChanged");
  owner.SetReading(true);
  dc.Trace.clear();
  dc.SetSortOrderOf(0, soDescending);
  EXPECT_EQ(std::count(dc.Trace.begin(), dc.Trace.end(), "OnSortingChanged"), 0);
  owner.SetReading(false);
  dc.Trace.clear();
  dc.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(dc.Trace.back(), "OnGroupingChanged");
  dc.Trace.clear();
  dc.Groups()->ChangeGrouping(0, 0); // the same index: nothing
  EXPECT_TRUE(dc.Trace.empty());
}

TEST(DataControllerSort, EqualValuesKeepRecordOrderInBothDirections) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddColumn(TextType());
  dc.AddRows({{2, "x"}, {1, "y"}, {2, "z"}, {Null(), "w"}, {1, "v"}, {2, "u"}});
  dc.SetSortOrderOf(0, soDescending);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 2, 5, 1, 4, 3})); // Null last
  dc.SetSortOrderOf(0, soAscending);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{3, 1, 4, 0, 2, 5})); // Null first
  dc.ClearSorting(false);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  dc.Groups()->ChangeGrouping(0, 0);
  dc.SetSortOrderOf(1, soAscending); // within each group, by the text
  dc.Groups()->FullExpand();
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{3, 4, 1, 5, 0, 2}));
  EXPECT_EQ(dc.GetItemSortOrder(0), soAscending); // grouped items sort ascending by default
  EXPECT_EQ(dc.GetItemSortIndex(0), -1);
  EXPECT_EQ(dc.GetItemSortIndex(1), 0);
}

TEST(DataControllerSort, OnCompareDecides) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}, {3}, {4}});
  struct TByParity : TObject {
    void Compare(TcxCustomDataController*, int, int, int, const Variant& V1, const Variant& V2,
                 int& Result) {
      Result = V1.AsInteger() % 2 - V2.AsInteger() % 2; // evens first
    }
  } byParity;
  dc.SetOnCompare(MakeEvent<&TByParity::Compare>(&byParity));
  dc.SetSortOrderOf(0, soAscending);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{1, 3, 0, 2}));
}

TEST(DataControllerSearch, IncrementalFilterAndTextSearch) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  dc.AddRows({{"Ankara"}, {"Bursa"}, {"adana"}, {"Antalya"}, {"Bolu"}, {"aydın"_a}, {"Bartın"_a}});
  EXPECT_EQ(dc.FindRecordIndexByText(5, name, "b", true, true, true), 6);
  EXPECT_EQ(dc.FindRecordIndexByText(6, name, "an", true, true, true), 0);      // wraps
  EXPECT_EQ(dc.FindRecordIndexByText(0, name, "bolu", false, true, false), -1); // from 0: no wrap
  EXPECT_EQ(dc.FindRecordIndexByText(9, name, "a", true, true, true), -1);
  EXPECT_EQ(dc.SetIncrementalFilter(name, "zz"), -1);
  EXPECT_EQ(dc.GetRowCount(), 0);
  EXPECT_EQ(dc.SetIncrementalFilter(name, "A"), 0);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 2, 3, 5}));
  EXPECT_TRUE(dc.ChangeIncrementalFilterText("an"));
  EXPECT_FALSE(dc.ChangeIncrementalFilterText("an"));
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 3}));
  dc.ResetIncrementalFilter();
  EXPECT_EQ(dc.GetRowCount(), 7);
}

// The editing record stays in the rows whatever the incremental filter says, but it is no
// match: the answer names the first record that matches. The filter's item going lifts it.
TEST(DataControllerSearch, IncrementalFilterAnswersMatchesOnlyAndLeavesWithItsItem) {
  TTestDataController dc;
  const int name = dc.AddColumn(TextType());
  const int size = dc.AddColumn(IntType());
  dc.AddRows({{"Ankara", 1}, {"Bursa", 2}, {"adana", 1}});
  dc.ChangeFocusedRowIndex(1);
  dc.Edit();
  ASSERT_TRUE(dc.IsEditing());
  EXPECT_EQ(dc.SetIncrementalFilter(name, "zz"), -1);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{1}));
  EXPECT_EQ(dc.SetIncrementalFilter(name, "bu"), 1);
  EXPECT_EQ(dc.SetIncrementalFilter(name, "ad"), 2);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{1, 2}));
  dc.Cancel();

  EXPECT_EQ(dc.SetIncrementalFilter(size, "2"), 1);
  EXPECT_EQ(dc.GetRowCount(), 1);
  dc.RemoveItem(dc.GetItem(size));
  EXPECT_FALSE(dc.HasIncrementalFilter());
  EXPECT_EQ(dc.GetIncrementalFilterText(), "");
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 1, 2}));
  CheckControllerInvariants(&dc);
}

TEST(DataControllerLife, AssignCopiesFilterAndEventsOnly) {
  TTestDataController source, target;
  source.AddColumn(IntType());
  target.AddColumn(IntType());
  source.SetOptions({dcoCaseInsensitive});
  source.Filter()->AddCondition(nullptr, source.GetItem(0), foEqual, 1, "1");
  source.Filter()->SetActive(true);
  target.Assign(&source);
  EXPECT_TRUE(target.Filter()->Active());
  EXPECT_EQ(target.Filter()->GetFilterExpression(), "(C0 = 1)");
  EXPECT_EQ(target.GetOptions(),
            (TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys,
                                      dcoSaveExpanding}));
  TcxDataExpandingInfos infos;
  infos.AddField(target.FieldOfItemIndex(0));
  EXPECT_THROW(infos.AddField(target.FieldOfItemIndex(0)), EcxInvalidDataControllerOperation);
}

// ---------------------------------------------------------------------------------------------
// Provider mode

class TTestRecordSource : public TcxCustomRecordSource {
public:
  std::vector<std::vector<Variant>> Rows; // the handle of row i is 100 + i
  std::vector<bool> Deleted;
  int Loads = 0, NativeCompares = 0;
  bool Native = false;

  int FailAfter = -1; // the number of handles a load gives before it fails (-1: never)
  void LoadRecordHandles() override {
    ++Loads;
    int given = 0;
    for (size_t i = 0; i < Rows.size(); ++i) {
      if (given++ == FailAfter) throw Exception("the source is gone");
      if (!Deleted[i]) AddLoadedRecordHandle(Integer(100 + i));
    }
  }
  Variant GetValue(TcxDataRecordHandle Record, TcxDataItemHandle Item) override {
    return Rows[size_t(Record - 100)][size_t(Item)];
  }
  void SetValue(TcxDataRecordHandle Record, TcxDataItemHandle Item, const Variant& V) override {
    Rows[size_t(Record - 100)][size_t(Item)] = V;
  }
  TcxDataRecordHandle AppendRecord() override {
    Rows.push_back(std::vector<Variant>(Rows.empty() ? 1 : Rows[0].size(), Null()));
    Deleted.push_back(false);
    return Integer(100 + Rows.size() - 1);
  }
  void DeleteRecord(TcxDataRecordHandle Record) override { Deleted[size_t(Record - 100)] = true; }
  bool Insertable = false;
  bool IsInsertSupported() override { return Insertable; }
  // The new row's handle; where it stands is the controller's record order.
  TcxDataRecordHandle InsertRecord(TcxDataRecordHandle) override { return AppendRecord(); }
  bool IsNativeCompare() override { return Native; }
  int NativeCompare(TcxDataRecordHandle A, TcxDataRecordHandle B, TcxDataItemHandle Item) override {
    ++NativeCompares;
    return CompareVariants(GetValue(A, Item), GetValue(B, Item));
  }
};

// A pattern in provider mode loads no records, but a reload still drops what pointed at the
// records it held (here the bookmark).
TEST(ProviderMode, APatternsReloadForgetsItsRecords) {
  TTestRecordSource source;
  source.Rows = {{1}, {2}};
  source.Deleted.assign(2, false);
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.SetCustomDataSource(&source);
  dc.SetIsPattern(true);
  EXPECT_EQ(dc.GetRecordCount(), 0);
  dc.AppendRecord(); // held until the next load
  dc.Refresh();      // (a record source reports its own changes)
  ASSERT_EQ(dc.GetRowCount(), 1);
  dc.ChangeFocusedRowIndex(0);
  dc.SaveBookmark();
  ASSERT_TRUE(dc.IsBookmarkAvailable());
  dc.DataChanged(dckAll, -1, -1); // a full reload
  EXPECT_EQ(dc.GetRecordCount(), 0);
  EXPECT_FALSE(dc.IsBookmarkAvailable());
  EXPECT_NO_THROW(dc.GotoBookmark());
  dc.SetCustomDataSource(nullptr);
}

// A source that inserts: the record goes in place, and the focus and the bookmark stay on their
// records; a source that cannot insert appends, and nothing moves.
TEST(ProviderMode, AnInsertionInPlaceKeepsFocusAndBookmarkOnTheirRecords) {
  for (const bool insertable : {true, false}) {
    SCOPED_TRACE(insertable ? "inserts" : "appends");
    TTestRecordSource source;
    source.Rows = {{1}, {2}, {3}};
    source.Deleted.assign(3, false);
    source.Insertable = insertable;
    TTestDataController dc;
    dc.AddColumn(IntType());
    dc.SetCustomDataSource(&source);
    dc.ChangeFocusedRecordIndex(2);
    dc.SaveBookmark();
    EXPECT_EQ(dc.InsertRecord(1), insertable ? 1 : 3);
    dc.Refresh(); // (a source reports its own changes)
    ASSERT_EQ(dc.GetRecordCount(), 4);
    EXPECT_EQ(dc.GetValue(dc.GetFocusedRecordIndex(), 0).AsInteger(), 3);
    EXPECT_EQ(dc.GetValue(dc.BookmarkRecordIndex(), 0).AsInteger(), 3);
    dc.SetCustomDataSource(nullptr);
  }
}

// A load that fails: the failure reaches the caller, the records read so far stay, the update
// and the source's notifications are unlocked, and the next load starts from an empty storage.
TEST(ProviderMode, AFailedLoadKeepsWhatItReadAndUnlocks) {
  TTestRecordSource source;
  source.Rows = {{1}, {2}, {3}};
  source.Deleted.assign(3, false);
  source.FailAfter = 2;
  TTestDataController dc;
  dc.AddColumn(IntType());
  EXPECT_THROW(dc.SetCustomDataSource(&source), Exception);
  EXPECT_EQ(dc.GetRecordCount(), 2);
  EXPECT_EQ(dc.LockCount(), 0);
  EXPECT_EQ(dc.Provider()->NotifyLockCount(), 0);
  source.FailAfter = -1;
  dc.DataChanged(dckAll, -1, -1); // reloads
  ASSERT_EQ(dc.GetRecordCount(), 3);
  EXPECT_EQ(dc.GetRowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(dc.GetValue(r, 0).AsInteger(), r + 1);
  CheckControllerInvariants(&dc);
  dc.SetCustomDataSource(nullptr);
}

TEST(ProviderMode, ValuesSortingAndRecordsThroughTheSource) {
  TTestRecordSource source;
  source.Rows = {{3, "c"}, {1, "a"}, {2, "b"}};
  source.Deleted.assign(3, false);
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddColumn(TextType());
  dc.SetCustomDataSource(&source);
  EXPECT_TRUE(dc.IsProviderMode());
  EXPECT_EQ(source.Loads, 1);
  EXPECT_EQ(dc.GetRecordCount(), 3);
  EXPECT_EQ(dc.GetValue(1, 1).AsString(), "a");
  dc.SetValue(1, 1, "A");
  EXPECT_EQ(source.Rows[1][1].AsString(), "A");

  dc.SetSortOrderOf(0, soAscending); // values compared as variants: no raw access
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(source.NativeCompares, 0);
  source.Native = true;
  dc.SetSortOrderOf(0, soDescending);
  EXPECT_GT(source.NativeCompares, 0);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 2, 1}));

  const int appended = dc.Provider()->AppendRecord();
  EXPECT_EQ(appended, 3);
  EXPECT_EQ(dc.Provider()->GetRecordHandleByIndex(3), 103);
  dc.SetCustomDataSource(nullptr);
  EXPECT_FALSE(dc.IsProviderMode());
  EXPECT_EQ(dc.GetRecordCount(), 0);
  EXPECT_EQ(dc.RecordHandleField(), nullptr);
}

// The source's own order is asked only for two real records and only while no compare event
// decides: an internal record (a value being searched for) or an assigned event goes through
// the values.
TEST(ProviderMode, NativeCompareOnlyForRealRecordsWithoutACompareEvent) {
  TTestRecordSource source;
  source.Rows = {{3}, {1}, {2}};
  source.Deleted.assign(3, false);
  source.Native = true;
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.SetCustomDataSource(&source);
  TcxCustomDataField* field = dc.FieldOfItemIndex(0);

  EXPECT_LT(dc.CompareByField(1, 0, field), 0);
  EXPECT_EQ(source.NativeCompares, 1);
  const int internal = dc.DataStorage()->AddInternalRecord();
  ASSERT_NE(field->ValueDef(), nullptr);
  dc.DataStorage()->SetValue(internal, field->ValueDef(), 2); // a scratch record
  EXPECT_GT(dc.CompareByField(internal, 1, field), 0);
  EXPECT_LT(dc.CompareByField(1, internal, field), 0);
  EXPECT_EQ(source.NativeCompares, 1);

  struct TDescending : TObject {
    void Compare(TcxCustomDataController*, int, int, int, const Variant& V1, const Variant& V2,
                 int& Result) {
      Result = CompareVariants(V2, V1);
    }
  } descending;
  dc.SetOnCompare(MakeEvent<&TDescending::Compare>(&descending));
  source.NativeCompares = 0;
  dc.SetSortOrderOf(0, soAscending);
  EXPECT_EQ(source.NativeCompares, 0);
  EXPECT_EQ(dc.FilteredRecords(), (std::vector<int>{0, 2, 1}));
  dc.SetCustomDataSource(nullptr);
}

// A source that inserts before a record: an insertion at a record goes before its handle; one
// into the empty source (no record to go before) appends.
TEST(ProviderMode, InsertingBeforeARecordAndIntoAnEmptySource) {
  struct TInsertingSource : TTestRecordSource {
    std::vector<TcxDataRecordHandle> Befores;
    bool IsInsertSupported() override { return true; }
    TcxDataRecordHandle InsertRecord(TcxDataRecordHandle Before) override {
      Befores.push_back(Before);
      return AppendRecord();
    }
  } source;
  TTestDataController dc;
  const int value = dc.AddColumn(IntType());
  dc.SetCustomDataSource(&source);
  ASSERT_EQ(dc.GetRecordCount(), 0);
  dc.Insert();
  EXPECT_TRUE(source.Befores.empty());
  ASSERT_EQ(dc.GetRecordCount(), 1);
  EXPECT_EQ(dc.Provider()->GetRecordHandleByIndex(0), 100);
  dc.SetEditValue(value, 1, evkValue);
  dc.Post();

  dc.ChangeFocusedRecordIndex(0);
  dc.Insert();
  EXPECT_EQ(source.Befores, (std::vector<TcxCustomRecordSource::TcxDataRecordHandle>{100}));
  ASSERT_EQ(dc.GetRecordCount(), 2);
  EXPECT_EQ(dc.Provider()->GetRecordHandleByIndex(0), 101);
  EXPECT_EQ(dc.Provider()->GetRecordHandleByIndex(1), 100);
  dc.Cancel();
  dc.SetCustomDataSource(nullptr);
}

// The record of a handle is the first holding it, found through an index that follows appends
// and is made again after any other change of the records.
TEST(ProviderMode, HandleLookupAnswersTheFirstRecord) {
  TTestRecordSource source;
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.SetCustomDataSource(&source);
  TcxCustomDataProvider* provider = dc.Provider();
  for (Integer handle : {7, 8, 7, 9}) provider->AddRecordHandle(handle);
  EXPECT_EQ(provider->GetRecordIndexByHandle(7), 0);
  EXPECT_EQ(provider->GetRecordIndexByHandle(9), 3);
  EXPECT_EQ(provider->GetRecordIndexByHandle(10), -1);
  provider->AddRecordHandle(10);
  EXPECT_EQ(provider->GetRecordIndexByHandle(10), 4);
  dc.DataStorage()->DeleteRecord(0);
  EXPECT_EQ(provider->GetRecordIndexByHandle(7), 1);
  EXPECT_EQ(provider->GetRecordIndexByHandle(8), 0);
  dc.SetCustomDataSource(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Relations and detail objects

TEST(DataRelations, DetailObjectsOnlyWhileADetailControllerExists) {
  TTestDataController master, detail;
  master.AddColumn(IntType());
  master.AddRows({{1}, {2}});
  TObject level;
  TcxCustomDataRelation* relation = master.Relations()->Add(&level);
  ASSERT_NE(master.Relations()->DetailObjectField(), nullptr);
  EXPECT_EQ(master.GetItemCount(), 1); // the detail-object field is internal
  EXPECT_EQ(master.Relations()->GetDetailObject(0), nullptr);
  relation->SetDetailDataController(&detail);
  TcxDetailObject* object = master.Relations()->GetDetailObject(1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Count(), 1);
  EXPECT_EQ(master.Relations()->GetDetailObject(1), object);
  object->SetLinkObject(0, new TObject);
  EXPECT_TRUE(master.Relations()->HasDetailLinkObject(1, -1));
  relation->SetDetailDataController(nullptr);
  EXPECT_EQ(master.Relations()->GetDetailObject(1), nullptr); // freed with its link object
  EXPECT_FALSE(master.Relations()->HasDetailLinkObject(1, -1));
  EXPECT_THROW(master.Relations()->GetDetailObject(2), EcxInvalidDataControllerOperation);
  delete relation;
  EXPECT_EQ(master.Relations()->DetailObjectField(), nullptr);
}

// A view told of a new relation finds it bound to its detail level already.
TEST(DataRelations, ANewRelationIsAnnouncedWithItsItem) {
  TTestDataController master;
  master.AddColumn(IntType());
  master.AddRows({{1}});
  int notifications = 0, unbound = 0;
  master.OnNotification = [&](TcxUpdateControlInfo*) {
    ++notifications;
    for (int i = 0; i < master.Relations()->Count(); ++i)
      unbound += master.Relations()->Items(i)->Item() == nullptr;
  };
  TObject first, second;
  master.Relations()->Add(&first);
  master.Relations()->Add(&second);
  EXPECT_GT(notifications, 0);
  EXPECT_EQ(unbound, 0);
  EXPECT_EQ(master.Relations()->FindByItem(&second), master.Relations()->Items(1));
}

TEST(ProviderMode, AStructureChangeInsideAnUpdateReloadsOnceAtItsEnd) {
  TTestRecordSource source;
  source.Rows = {{1}, {2}};
  source.Deleted.assign(2, false);
  TTestDataController dc;
  dc.AddColumn(IntType());
  EXPECT_TRUE(dc.Active()); // an unbound controller is active from its construction
  dc.SetCustomDataSource(&source);
  const int loads = source.Loads;
  {
    TcxDataControllerUpdate update(&dc);
    dc.LayoutChanged(1);
    dc.LayoutChanged(1);
    EXPECT_EQ(source.Loads, loads);
  }
  EXPECT_EQ(source.Loads, loads + 1);
  EXPECT_EQ(dc.GetRecordCount(), 2);
  dc.SetCustomDataSource(nullptr);
}

// A template outside the records gives Null grouping values (not Unassigned).
TEST_F(TGroupedFixture, TemplateGroupingValuesAreNull) {
  std::vector<Variant> values;
  DC.GetGroupValues(-1, values);
  ASSERT_EQ(values.size(), 2u);
  for (const Variant& v : values) EXPECT_TRUE(v.IsNull());
  DC.GetGroupValues(1, values);
  EXPECT_EQ(values[0].AsString(), "C");
  EXPECT_EQ(values[1].AsString(), "D");
}

// Without saved expansion, collapsing a group keeps the selection entries of its data rows with
// no row; the rows after it are still found selected.
TEST_F(TGroupedFixture, HiddenSelectionEntriesDoNotHideTheOthers) {
  DC.SetOptions(TcxDataControllerOptions{dcoAssignGroupingValues});
  DC.Groups()->FullExpand();
  // Rows: A 0, B1 1, (2, 3), B2 4, (5, 6, 7), C 8, D 9, (10).
  DC.SetMultiSelect(true);
  for (int row : {2, 3, 6, 10}) DC.ChangeRowSelection(row, true);
  DC.Groups()->ChangeExpanding(1, false, false); // B1 hides rows 2 and 3
  EXPECT_EQ(DC.GetSelectedCount(), 4);
  // Rows now: A 0, B1 1, B2 2, (3, 4, 5), C 6, D 7, (8).
  EXPECT_TRUE(DC.IsRowSelected(4));
  EXPECT_TRUE(DC.IsRowSelected(8));
  EXPECT_FALSE(DC.IsRowSelected(3));
  DC.Groups()->ChangeExpanding(1, true, false); // back on their rows
  for (int row : {2, 3, 6, 10}) EXPECT_TRUE(DC.IsRowSelected(row)) << row;
}

// The text in place is GetDisplayText's own wherever it is given; values without a stored text
// are made, and the indexes are checked as GetDisplayText checks them.
TEST(DataControllerItems, DisplayTextRefIsTheStoredTextOrAsksForTheMadeOne) {
  TTestDataController dc;
  const int number = dc.AddColumn(IntType());
  const int text = dc.AddColumn(TextType());
  dc.AddRows({{1, "one"}, {2, Null()}, {3, "Sayaç"_a}});
  struct TCase {
    int Record, Item;
    bool InPlace;
  };
  const TCase cases[] = {
      {0, text, true}, {1, text, true}, {2, text, true}, {0, number, false}, {2, number, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Record) + "," + std::to_string(c.Item));
    const AnsiString* ref = nullptr;
    ASSERT_EQ(dc.GetDisplayTextRef(c.Record, c.Item, ref), c.InPlace);
    if (c.InPlace) {
      EXPECT_EQ(ref ? *ref : AnsiString(), dc.GetDisplayText(c.Record, c.Item));
    }
  }
  // A value changed after the first look is seen in place too.
  dc.SetValue(0, text, Variant(AnsiString("bir")));
  const AnsiString* ref = nullptr;
  ASSERT_TRUE(dc.GetDisplayTextRef(0, text, ref));
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(*ref, "bir");
  EXPECT_THROW(dc.GetDisplayTextRef(3, text, ref), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc.GetDisplayTextRef(0, 2, ref), EcxInvalidDataControllerOperation);
}

TEST(DataControllerItems, StoredTextsIndexesAndRowWalks) {
  TTestDataController dc;
  const int a = dc.AddColumn(IntType());
  const int b = dc.AddColumn(TextType());
  dc.AddRows({{1, "one"}, {2, "two"}});
  EXPECT_EQ(dc.GetDisplayText(0, a), "1"); // no text kept: the value's text
  dc.ChangeTextStored(a, true);
  EXPECT_TRUE(dc.GetItemTextStored(a));
  dc.SetValue(0, a, 7);
  dc.SetDisplayText(0, a, "seven");
  EXPECT_EQ(dc.GetDisplayText(0, a), "seven");
  EXPECT_EQ(dc.GetValue(0, a).AsInteger(), 7);

  // The view reorders its items: fields follow GetItem's order.
  TcxCustomDataField* fieldA = dc.FieldOfItemIndex(a);
  dc.FieldOfItemIndex(b)->SetIndex(0);
  EXPECT_EQ(dc.FieldOfItemIndex(0), fieldA->FieldList()->Items(0));
  dc.UpdateItemIndexes();
  EXPECT_EQ(dc.FieldOfItemIndex(a), fieldA);
  EXPECT_EQ(dc.GetValue(1, b).AsString(), "two");

  std::vector<int> rows;
  dc.ForEachRow(false, [&](int Row, const TcxDataRowInfo& Info) {
    rows.push_back(Row * 10 + Info.RecordIndex);
  });
  EXPECT_EQ(rows, (std::vector<int>{0, 11}));
  rows.clear();
  dc.ChangeFocusedRowIndex(1);
  dc.ForEachRow(true, [&](int Row, const TcxDataRowInfo&) { rows.push_back(Row); });
  EXPECT_EQ(rows, (std::vector<int>{1}));
}

// A controller held in a static and destroyed as the program exits, after everything made
// later (the storage's cells among them): its texts, wide texts and variants go back into live
// cells, and the program ends normally. Run in a fresh process so that nothing else has made the
// cells first.
[[noreturn]] void DestroyAStaticControllerAtExit() {
  static std::unique_ptr<TTestDataController> held;
  held = std::make_unique<TTestDataController>();
  held->CheckAfterNotifications = false;
  held->AddColumn(TextType(), "T");
  held->AddColumn(cxValueTypeClass<TcxWideStringValueType>(), "W");
  held->AddColumn(cxValueTypeClass<TcxVariantValueType>(), "V");
  held->AddRows({{Variant(AnsiString("one")), Variant(WideString(u"iki")), Variant(3)},
                 {Variant(AnsiString("two")), Null(), Variant(AnsiString("dort"))}});
  held->SetSortOrderOf(0, soAscending);
  std::exit(held->GetRowCount() == 2 ? 0 : 2);
}

TEST(DataControllerDeathTest, AStaticControllerIsDestroyedAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DestroyAStaticControllerAtExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
