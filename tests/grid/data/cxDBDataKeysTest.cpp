// The dataset-bound data controller over the in-memory dataset (the fixture of
// DBDataTestFixture.h): keys: locate, and the selection and focus kept across a reload; smart
// refresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDBData.h"
#include "grid/data/cxVariants.h"
#include "platform/classes/Actions.h"
#include "platform/classes/Filer.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DBControllerTestSupport.h"
#include "tests/grid/data/DBDataTestFixture.h"
#include "tests/support/LookupField.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Keys across a reload

TEST_F(DBDataTest, SelectionSurvivesAReloadByKeys) {
  auto c = MakeController("id");
  c->SetMultiSelect(true);
  c->SelectRows(1, 3); // Cem, Deniz, Ece
  Customers.SetRecNo(3);
  Customers.Delete(); // Deniz goes; the dataset's change reloads
  EXPECT_EQ(c->GetRecordCount(), 4);
  std::vector<std::string> selected;
  for (int i = 0; i < c->GetSelectedCount(); ++i)
    selected.push_back(
        VarToStr(c->GetValue(c->GetRowInfo(c->GetSelectedRowIndex(i)).RecordIndex, 1)));
  EXPECT_EQ(selected, (std::vector<std::string>{"Cem", "Ece"}));

  // Without key field names the row structure keeps the selection by record index: Cem's
  // entry now stands for the record that moved into his place.
  auto plain = MakeController();
  plain->SetMultiSelect(true);
  plain->SelectRows(1, 1);
  Customers.First();
  Customers.Delete();
  ASSERT_EQ(plain->GetSelectedCount(), 1);
  EXPECT_EQ(
      VarToStr(plain->GetValue(plain->GetRowInfo(plain->GetSelectedRowIndex(0)).RecordIndex, 1)),
      "Ece");
  ASSERT_EQ(c->GetSelectedCount(), 2);
  EXPECT_EQ(VarToStr(c->GetValue(c->GetRowInfo(c->GetSelectedRowIndex(0)).RecordIndex, 1)), "Cem");
}

// A keyed, grouped controller reloaded after a change that renumbers its groups: the expanded
// groups and the selected group rows are found again by value, with the selected records,
// whether or not the row structure saves expansion itself.
TEST_F(DBDataTest, GroupExpansionAndGroupSelectionSurviveAReloadByValue) {
  const struct {
    bool SaveExpanding; // the row structure's own option
    bool Select;
  } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message()
                 << "option " << test.SaveExpanding << ", select " << test.Select);
    auto c = MakeController("id");
    TcxDataControllerOptions options = c->GetOptions();
    if (test.SaveExpanding) options.Include(dcoSaveExpanding);
    else options.Exclude(dcoSaveExpanding);
    c->SetOptions(options);
    c->SetMultiSelect(true);
    c->Groups()->ChangeGrouping(2, 0); // Ankara, Bursa, Izmir
    ASSERT_EQ(c->GetRowCount(), 3);
    c->Groups()->ChangeExpanding(2, true, false); // Izmir: Cem, Fikret
    if (test.Select) {
      c->ChangeRowSelection(1, true); // Bursa's group row
      c->ChangeRowSelection(4, true); // Fikret
    }
    // The rows as texts: "[city]" for a group row, "+" expanded, "*" selected.
    auto rows = [&c] {
      std::vector<std::string> texts;
      for (int row = 0; row < c->GetRowCount(); ++row) {
        const TcxDataRowInfo info = c->GetRowInfo(row);
        std::string text = info.Level < 1 ? "[" + VarToStr(c->GetRowValue(info, 2)) + "]"
                                          : VarToStr(c->GetRowValue(info, 1));
        if (info.Level < 1 && info.Expanded) text += "+";
        if (c->IsRowSelected(row)) text += "*";
        texts.push_back(text);
      }
      return texts;
    };
    std::vector<std::string> expected = rows();
    ASSERT_EQ(expected.front(), "[Ankara]");
    expected.erase(expected.begin());
    ASSERT_TRUE(Customers.Locate("id", 4, {}));
    Customers.Delete(); // Ece, Ankara's only customer: every group moves up
    EXPECT_EQ(rows(), expected);
    c.reset();
    Customers.AppendRecord({4, "Ece", "Ankara", 5.25});
  }
}

TEST_F(DBDataTest, TheLastSelectedRecordsSurviveAReloadThatShortensTheData) {
  // The load drops the selection entries of records beyond the new count; the keys bring them
  // back.
  auto c = MakeController("id");
  c->SetMultiSelect(true);
  c->SelectRows(3, 4); // Ece, Fikret
  Customers.SetRecNo(2);
  Customers.Delete(); // Cem
  ASSERT_EQ(c->GetSelectedCount(), 2);
  EXPECT_EQ(c->GetSelectedRowIndex(0), 2);
  EXPECT_EQ(c->GetSelectedRowIndex(1), 3);
  EXPECT_TRUE(c->IsRowSelected(3));
}

TEST(DBKeys, RestoringManyKeysMatchesEveryRecord) {
  // Keys saved in sorted order and found by halving: every one of a large selection is found
  // again, in any record order, with duplicates of the key standing together.
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("k", ftInteger);
  d.FieldDefs()->Add("t", ftString, 10);
  d.CreateDataSet();
  for (int i = 0; i < 500; ++i) d.AppendRecord({(i * 7919) % 500, "x"});
  d.First();
  TDataSource source(nullptr);
  source.SetDataSet(&d);
  TTestDBController c;
  c.BeginUpdate();
  c.AddColumn("k");
  c.SetKeyFieldNames("k");
  c.SetDataSource(&source);
  c.EndUpdate();
  c.SetMultiSelect(true);
  c.SelectRows(100, 399);
  ASSERT_EQ(c.GetSelectedCount(), 300);
  c.LayoutChanged(1); // a reload
  ASSERT_EQ(c.GetSelectedCount(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(c.GetSelectedRowIndex(i), 100 + i);
}

TEST_F(DBDataTest, RelationsKnowTheMasterKeysAndFindDetails) {
  TClientDataSet orders(nullptr);
  orders.FieldDefs()->Add("no", ftInteger);
  orders.FieldDefs()->Add("custid", ftInteger);
  orders.CreateDataSet();
  orders.AppendRecord({100, 1});
  orders.AppendRecord({101, 3});
  orders.AppendRecord({102, 3});
  orders.SetRecNo(2);
  TDataSource orderSource(nullptr);
  orderSource.SetDataSet(&orders);
  TTestDBController detail;
  detail.SetDataSource(&orderSource);

  auto master = MakeController();
  TColumn level;
  auto* relation = static_cast<TcxDBDataRelation*>(master->Relations()->Add(&level));
  relation->SetDetailDataController(&detail);
  // Not linked while the detail names no detail key fields.
  detail.SetMasterKeyFieldNames("id");
  relation->RefreshKeyFieldNames();
  EXPECT_FALSE(relation->HasKeyLink());
  EXPECT_TRUE(relation->GetMasterKeyValues(1).IsEmpty());
  detail.SetDetailKeyFieldNames("custid");
  ASSERT_TRUE(relation->HasKeyLink());
  EXPECT_EQ(relation->GetMasterKeyValues(1).AsInteger(), 2);
  EXPECT_THROW(relation->GetMasterKeyValues(9), EcxInvalidDataControllerOperation);

  std::vector<bool> hasChildren;
  for (int r = 0; r < master->GetRecordCount(); ++r)
    hasChildren.push_back(master->Provider()->GetDetailHasChildren(r, 0));
  EXPECT_EQ(hasChildren, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(orders.RecNo(), 2); // the detail dataset stays where it was

  // The master's handler answers instead.
  struct THandler : TObject {
    void HasChildren(TcxDBDataController*, int, int, const AnsiString& Names, const Variant& Keys,
                     bool& Result) {
      Seen = Names + "=" + VarToStr(Keys);
      Result = false;
    }
    std::string Seen;
  } handler;
  master->SetOnDetailHasChildren(MakeEvent<&THandler::HasChildren>(&handler));
  EXPECT_FALSE(master->Provider()->GetDetailHasChildren(0, 0));
  EXPECT_EQ(handler.Seen, "custid=1");
}

} // namespace
