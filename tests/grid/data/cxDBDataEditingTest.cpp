// The dataset-bound data controller over the in-memory dataset (the fixture of
// DBDataTestFixture.h): editing through the dataset.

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
// Editing

TEST_F(DBDataTest, EditsGoThroughTheDataset) {
  auto c = MakeController();
  ASSERT_TRUE(c->ChangeFocusedRowIndex(1));
  ASSERT_TRUE(c->SetEditValue(1, "Cemil", evkValue));
  EXPECT_EQ(Customers.State(), dsEdit);
  EXPECT_EQ(VarToStr(c->GetEditValue(1, evkValue)), "Cemil");
  // The stored record follows the dataset's edited record at once.
  EXPECT_EQ(VarToStr(c->GetValue(1, 1)), "Cemil");
  c->Post();
  EXPECT_EQ(Customers.State(), dsBrowse);
  Customers.SetRecNo(2);
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cemil");
  EXPECT_EQ(c->Column(1)[1], "Cemil");

  // The edit text of a number is its edit text, not its display text.
  static_cast<TNumericField*>(Customers.FieldByName("amount"))->SetDisplayFormat("0.00 TL");
  static_cast<TNumericField*>(Customers.FieldByName("amount"))->SetEditFormat("0");
  EXPECT_EQ(VarToStr(c->GetEditValue(3, evkText)), "20");

  c->Append();
  EXPECT_EQ(Customers.State(), dsInsert);
  EXPECT_EQ(c->GetRecordCount(), 6);
  ASSERT_TRUE(c->SetEditValue(0, 6, evkValue));
  ASSERT_TRUE(c->SetEditValue(1, "Gul", evkValue));
  c->Post();
  EXPECT_EQ(Customers.RecordCount(), 6);
  EXPECT_EQ(c->GetRecordCount(), 6);
  EXPECT_EQ(c->Column(1)[5], "Gul");
  EXPECT_EQ(c->GetFocusedRecordIndex(), 5);

  c->Cancel();
  c->Edit();
  c->SetEditValue(1, "Temp", evkValue);
  c->Cancel();
  EXPECT_EQ(c->Column(1)[5], "Gul");

  c->DeleteFocused();
  EXPECT_EQ(Customers.RecordCount(), 5);
  EXPECT_EQ(c->GetRecordCount(), 5);
}

TEST_F(DBDataTest, ANewRecordInAGroupTakesItsGroupingValue) {
  auto c = MakeController("id");
  c->Groups()->ChangeGrouping(2, 0); // Ankara, Bursa, Izmir
  ASSERT_TRUE(c->GetOptions().Contains(dcoAssignGroupingValues));
  c->Append();
  ASSERT_EQ(Customers.State(), dsInsert);
  EXPECT_EQ(Customers.FieldByName("city")->AsString(), "Izmir");
  ASSERT_TRUE(c->SetEditValue(0, 6, evkValue));
  c->Post();
  EXPECT_EQ(Customers.RecordCount(), 6);
  EXPECT_TRUE(Customers.Locate("id;city", VarArrayOf({Variant(6), Variant("Izmir")}), {}));

  // An insertion the program starts in the dataset itself keeps the values it gives.
  Customers.Append();
  ASSERT_EQ(c->GetRecordCount(), 7); // the controller inserts with it
  EXPECT_TRUE(Customers.FieldByName("city")->IsNull());
  Customers.Cancel();
}

TEST_F(DBDataTest, AFailedPostLeavesTheEditOpen) {
  auto c = MakeController();
  Customers.FieldByName("name")->SetRequired(true);
  c->Append();
  ASSERT_TRUE(c->SetEditValue(0, 6, evkValue));
  EXPECT_THROW(c->Post(), EDatabaseError);
  EXPECT_EQ(Customers.State(), dsInsert);
  EXPECT_TRUE(c->IsEditing());
  c->Cancel();
  EXPECT_EQ(Customers.State(), dsBrowse);
  EXPECT_EQ(c->GetRecordCount(), 5);
  EXPECT_EQ(Customers.RecordCount(), 5);
}

TEST_F(DBDataTest, ADatasetInsertionStartsOneInTheController) {
  auto c = MakeController();
  Customers.Append();
  EXPECT_EQ(c->GetRecordCount(), 6);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 5);
  Customers.FieldByName("name")->SetAsString("Hale");
  EXPECT_EQ(VarToStr(c->GetValue(5, 1)), "Hale");
  Customers.Cancel();
  EXPECT_EQ(c->GetRecordCount(), 5);
}

TEST_F(DBDataTest, SmartRefreshRereadsOnlyThePostedRecord) {
  auto c = MakeController("id");
  c->DataModeController()->SetSmartRefresh(true);
  ASSERT_TRUE(c->ChangeFocusedRowIndex(2));
  c->Loads = 0;
  ASSERT_TRUE(c->SetEditValue(2, "Karsiyaka", evkValue));
  c->Post();
  EXPECT_EQ(c->Loads, 0);
  EXPECT_EQ(c->Column(2)[2], "Karsiyaka");
  EXPECT_EQ(Customers.FieldByName("city")->AsString(), "Karsiyaka");

  // Deleting the focused record removes it from the controller without a reload.
  c->DeleteFocused();
  EXPECT_EQ(c->Loads, 0);
  EXPECT_EQ(c->GetRecordCount(), 4);
  EXPECT_EQ(c->Column(1), (std::vector<std::string>{"Ayla", "Cem", "Ece", "Fikret"}));
  EXPECT_EQ(Customers.RecordCount(), 4);
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(),
            c->GetValue(c->GetFocusedRecordIndex(), 0).AsInteger());

  // Without smart refresh the dataset's change reloads.
  c->DataModeController()->SetSmartRefresh(false);
  c->DeleteFocused();
  EXPECT_GT(c->Loads, 0);
  EXPECT_EQ(c->GetRecordCount(), 3);
}

// A new record started while another is being edited posts that edit first; with smart refresh
// the edited record is re-read without a reload. Append adds at the end, Insert before the
// current record.
TEST_F(DBDataTest, ANewRecordPostsThePendingEditFirst) {
  struct Case {
    bool Append, SmartRefresh;
    std::vector<std::string> Ids; // the dataset's ids once the new record (6) is posted
  };
  const Case cases[] = {
      {true, false, {"1", "2", "3", "4", "5", "6"}},
      {true, true, {"1", "2", "3", "4", "5", "6"}},
      {false, false, {"1", "2", "6", "3", "4", "5"}},
      {false, true, {"1", "2", "6", "3", "4", "5"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.Append ? "append" : "insert") +
                 (t.SmartRefresh ? ", smart refresh" : ""));
    Customers.First();
    auto c = MakeController("id");
    c->DataModeController()->SetSmartRefresh(t.SmartRefresh);
    ASSERT_TRUE(c->ChangeFocusedRowIndex(2));
    ASSERT_TRUE(c->SetEditValue(2, "Karsiyaka", evkValue));
    ASSERT_EQ(Customers.State(), dsEdit);
    c->Loads = 0;
    if (t.Append) c->Append();
    else c->Insert();
    EXPECT_EQ(Customers.State(), dsInsert);
    if (t.SmartRefresh) {
      EXPECT_EQ(c->Loads, 0);
    }
    const int edited = c->FindRecordIndexByKey(3);
    ASSERT_GE(edited, 0);
    EXPECT_EQ(VarToStr(c->GetValue(edited, 2)), "Karsiyaka");
    Customers.FieldByName("id")->SetAsInteger(6);
    Customers.Post();
    ASSERT_TRUE(Customers.Locate("id", 3, {}));
    EXPECT_EQ(Customers.FieldByName("city")->AsString(), "Karsiyaka");
    std::vector<std::string> ids;
    for (Customers.First(); !Customers.Eof(); Customers.Next())
      ids.push_back(Customers.FieldByName("id")->AsString().c_str());
    EXPECT_EQ(ids, t.Ids);
    // The dataset as the next case expects it.
    c.reset();
    ASSERT_TRUE(Customers.Locate("id", 6, {}));
    Customers.Delete();
    ASSERT_TRUE(Customers.Locate("id", 3, {}));
    Customers.Edit();
    Customers.FieldByName("city")->SetAsString("Bursa");
    Customers.Post();
  }
}

// A record typed into the new-item row becomes a record of the controller once the dataset
// holds it: posted by itself, or by the start of the next new record.
TEST_F(DBDataTest, TheNewItemRowsRecordJoinsTheController) {
  const struct {
    bool SmartRefresh, ByAppend;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message()
                 << "smart refresh " << t.SmartRefresh << ", by append " << t.ByAppend);
    Customers.First();
    auto c = MakeController("id");
    c->DataModeController()->SetSmartRefresh(t.SmartRefresh);
    c->SetUseNewItemRow(true);
    c->SetNewItemRowFocused(true);
    ASSERT_TRUE(c->IsNewItemRowFocused());
    ASSERT_TRUE(c->SetEditValue(0, 6, evkValue));
    ASSERT_TRUE(c->SetEditValue(1, "Gul", evkValue));
    ASSERT_EQ(Customers.State(), dsInsert);
    if (t.ByAppend) c->Append();
    else c->Post();
    EXPECT_EQ(Customers.RecordCount(), 6);
    const int record = c->FindRecordIndexByKey(6);
    ASSERT_GE(record, 0);
    EXPECT_EQ(VarToStr(c->GetValue(record, 1)), "Gul");
    EXPECT_EQ(c->GetRecordCount(), 6);
    EXPECT_EQ(c->IsEditing(), t.ByAppend); // the next one goes on in the new-item row
    if (Customers.State() == dsInsert) Customers.Cancel();
    c.reset();
    ASSERT_TRUE(Customers.Locate("id", 6, {}));
    Customers.Delete();
  }
}

TEST_F(DBDataTest, ControllersSharingADatasetBothFollowIt) {
  // While one controller loads (the dataset's controls disabled), the other's change events are
  // put off and it is told once the load is over.
  auto grid = MakeController("id");
  auto list = MakeController();
  ASSERT_EQ(list->GetRecordCount(), 5);
  Customers.Append();
  Customers.FieldByName("id")->SetAsInteger(6);
  Customers.FieldByName("name")->SetAsString("Gul");
  Customers.Post();
  EXPECT_EQ(grid->Column(1).back(), "Gul");
  EXPECT_EQ(list->Column(1).back(), "Gul");
  list->Loads = 0;
  grid->LayoutChanged(1); // the grid reloads; the list learns of it afterwards, as a scroll
  EXPECT_EQ(list->Loads, 0);
  EXPECT_EQ(list->GetRecordCount(), 6);
  EXPECT_TRUE(grid->ChangeFocusedRowIndex(2));
  EXPECT_EQ(list->GetFocusedRecordIndex(), 2); // the list follows the shared cursor
  EXPECT_EQ(Customers.RecNo(), 3);
}

// A dataset whose store fills an empty key as a database fills an auto-increment column.
class TAutoKeyDataSet : public TClientDataSet {
public:
  using TClientDataSet::TClientDataSet;

protected:
  void InternalInsertRow(int Row, const std::vector<Variant>& Values) override {
    std::vector<Variant> values = Values;
    if (values[0].IsNull()) values[0] = ++LastKey;
    TClientDataSet::InternalInsertRow(Row, values);
  }

private:
  int LastKey = 100;
};

TEST(DBSmartRefresh, AnInsertedRowTakesTheKeyTheStoreGaveIt) {
  TAutoKeyDataSet d(nullptr);
  d.FieldDefs()->Add("id", ftAutoInc);
  d.FieldDefs()->Add("name", ftString, 20);
  d.CreateDataSet();
  d.AppendRecord({1, "Ayla"});
  d.AppendRecord({2, "Cem"});
  d.First();
  TDataSource source(nullptr);
  source.SetDataSet(&d);
  TTestDBController c;
  c.BeginUpdate();
  c.AddColumn("id");
  c.AddColumn("name");
  c.SetKeyFieldNames("id");
  c.SetDataSource(&source);
  c.EndUpdate();
  c.DataModeController()->SetSmartRefresh(true);
  EXPECT_EQ(c.GetItemValueTypeClass(0), cxValueTypeClass<TcxIntegerValueType>());

  c.Loads = 0;
  c.Append();
  ASSERT_TRUE(c.SetEditValue(1, "Deniz", evkValue));
  const int added = c.GetFocusedRecordIndex();
  ASSERT_EQ(added, 2);
  EXPECT_TRUE(c.GetValue(added, 0).IsNull());
  c.Post();
  EXPECT_EQ(c.Loads, 0); // no reload
  ASSERT_EQ(c.GetRecordCount(), 3);
  EXPECT_EQ(c.GetValue(added, 0).AsInteger(), 101);
  EXPECT_EQ(VarToStr(c.GetValue(added, 1)), "Deniz");
  EXPECT_EQ(c.FindRecordIndexByKey(101), added);
  EXPECT_EQ(c.GetFocusedRecordIndex(), added);
}

} // namespace
