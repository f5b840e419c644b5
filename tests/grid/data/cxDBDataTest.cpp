// The dataset-bound data controller over the in-memory dataset (the fixture of
// DBDataTestFixture.h): loading and reloading, and the cursor and the focus following each other.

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
// Loading

TEST_F(DBDataTest, LoadsTheRecordsAndReloadsOnReopen) {
  auto c = MakeController();
  EXPECT_TRUE(c->Active());
  EXPECT_EQ(c->Column(1), (std::vector<std::string>{"Ayla", "Cem", "Deniz", "Ece", "Fikret"}));
  EXPECT_EQ(c->Column(3)[2], "");
  EXPECT_TRUE(c->GetValue(2, 3).IsNull());
  EXPECT_EQ(c->GetFocusedRecordIndex(), 0);

  Customers.Close();
  EXPECT_EQ(c->GetRecordCount(), 0);
  Customers.Open();
  Customers.Append();
  Customers.FieldByName("id")->SetAsInteger(6);
  Customers.FieldByName("name")->SetAsString("Gul");
  Customers.Post();
  EXPECT_EQ(c->GetRecordCount(), 6);
  EXPECT_EQ(c->Column(1).back(), "Gul");
  // The focus follows the dataset's cursor, which stands on the new record.
  EXPECT_EQ(c->GetFocusedRecordIndex(), 5);
}

TEST_F(DBDataTest, DefaultFieldsRebindAfterCloseAndReopen) {
  auto c = MakeController();
  TField* before = c->GetItemField(1);
  ASSERT_EQ(before, Customers.FieldByName("name"));
  Customers.Close();
  EXPECT_EQ(c->GetItemField(1), nullptr);
  Customers.Open();
  TField* after = c->GetItemField(1);
  EXPECT_EQ(after, Customers.FieldByName("name"));
  EXPECT_EQ(c->Column(1).size(), 5u);
  // A field freed under the controller unbinds its item.
  Customers.Close();
  Customers.Open();
  EXPECT_EQ(c->GetItemField(2), Customers.FieldByName("city"));

  // Made again with another structure: the items bind to the new fields and take their types;
  // an item whose field is gone is unbound and holds no values.
  Customers.Close();
  Customers.FieldDefs()->Clear();
  Customers.FieldDefs()->Add("id", ftInteger);
  Customers.FieldDefs()->Add("name", ftString, 20);
  Customers.FieldDefs()->Add("amount", ftCurrency);
  Customers.CreateDataSet();
  Customers.AppendRecord({7, "Hale", 3.5});
  Customers.AppendRecord({8, "Ilker", Null()});
  EXPECT_EQ(c->GetItemField(2), nullptr);
  EXPECT_EQ(c->GetItemField(3), Customers.FieldByName("amount"));
  EXPECT_EQ(c->GetItemValueTypeClass(3), cxValueTypeClass<TcxCurrencyValueType>());
  EXPECT_EQ(c->Column(1), (std::vector<std::string>{"Hale", "Ilker"}));
  EXPECT_EQ(c->GetValue(0, 3).AsDouble(), 3.5);
  EXPECT_TRUE(c->GetValue(1, 3).IsNull());
  EXPECT_TRUE(c->GetValue(0, 2).IsNull());
}

// Two items bound to one field share the field's free notification: the one that lets go of
// the field (rebound elsewhere, or removed) must not take the notification from the other, which
// would then keep the field after it is freed.
TEST(DBDataFieldLinkTest, AFieldSharedByTwoItemsStaysWatchedWhenOneLetsGo) {
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "rebound");
    TClientDataSet data{nullptr};
    for (const char* name : {"a", "b"}) {
      auto* f = new TIntegerField(&data);
      f->SetFieldName(name);
      f->SetDataSet(&data);
    }
    data.CreateDataSet();
    data.AppendRecord({1, 2});
    TDataSource source{nullptr};
    source.SetDataSet(&data);
    TTestDBController c;
    c.BeginUpdate();
    c.AddColumn("a");
    c.AddColumn("a");
    c.SetDataSource(&source);
    c.EndUpdate();
    TField* a = data.FieldByName("a");
    ASSERT_EQ(c.GetItemField(0), a);
    ASSERT_EQ(c.GetItemField(1), a);
    if (removed) c.RemoveItem(c.GetItem(1));
    else c.ChangeFieldName(1, "b");
    ASSERT_EQ(c.GetItemField(0), a);
    data.Close();
    data.DisableControls();
    delete a;
    EXPECT_EQ(c.GetItemField(0), nullptr);
    data.EnableControls();
  }
}

TEST_F(DBDataTest, AFailedLoadPutsTheDatasetBackWhereItWas) {
  // The third record's text cannot be read: the load fails half-way.
  struct TThrower : TObject {
    void GetText(TField* F, AnsiString& Text, bool) {
      if (F->DataSet()->FieldByName("id")->AsInteger() == 3) throw EDatabaseError("unreadable");
      Text = F->AsString();
    }
  } thrower;
  auto c = MakeController();
  Customers.SetRecNo(4);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 3);
  Customers.FieldByName("city")->OnGetText = MakeEvent<&TThrower::GetText>(&thrower);
  // The item now keeps display texts, which the next load reads.
  EXPECT_THROW(c->LayoutChanged(1), EDatabaseError);
  EXPECT_EQ(Customers.RecNo(), 4);
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// ---------------------------------------------------------------------------------------------
// Cursor and focus

TEST_F(DBDataTest, CursorAndFocusFollowEachOther) {
  for (const char* keys : {"", "id"}) {
    SCOPED_TRACE(std::string("keys '") + keys + "'");
    Customers.First();
    auto c = MakeController(keys);
    Customers.MoveBy(2);
    EXPECT_EQ(c->GetFocusedRecordIndex(), 2);
    Customers.Last();
    EXPECT_EQ(c->GetFocusedRecordIndex(), 4);
    EXPECT_TRUE(c->ChangeFocusedRowIndex(1));
    EXPECT_EQ(Customers.RecNo(), 2);
    EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");
    EXPECT_EQ(c->GetRecordCount(), 5); // moving did not reload
    // Sorted by name descending, row 0 is Fikret's record.
    c->SetSortOrderOf(1, soDescending);
    EXPECT_TRUE(c->ChangeFocusedRowIndex(0));
    EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Fikret");
    EXPECT_EQ(c->GetFocusedRowIndex(), 0);
    Customers.First();
    EXPECT_EQ(c->GetFocusedRecordIndex(), 0);
    EXPECT_EQ(c->GetFocusedRowIndex(), 4);
  }
}

TEST_F(DBDataTest, KeysLocateRecords) {
  auto c = MakeController("id");
  EXPECT_EQ(c->FindRecordIndexByKey(4), 3);
  EXPECT_EQ(c->FindRecordIndexByKey(42), -1);
  EXPECT_TRUE(c->LocateByKey(5));
  EXPECT_EQ(c->GetFocusedRecordIndex(), 4);
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 5);
  EXPECT_EQ(VarToStr(c->GetKeyFieldsValues(1)), "2");

  auto two = MakeController("city;name");
  EXPECT_EQ(two->FindRecordIndexByKey(VarArrayOf({Variant("Izmir"), Variant("Fikret")})), 4);
  // Two key fields and a scalar: no search at all.
  EXPECT_EQ(two->FindRecordIndexByKey("Izmir"), -1);
  const Variant key = two->GetKeyFieldsValues(2);
  ASSERT_TRUE(VarIsArray(key));
  EXPECT_EQ(VarToStr(key[0]), "Bursa");
  EXPECT_EQ(VarToStr(key[1]), "Deniz");
}

TEST_F(DBDataTest, AKeyNotLoadedIsNotLocated) {
  auto c = MakeController("id");
  ASSERT_TRUE(c->ChangeFocusedRowIndex(3));
  // The dataset always stands on a record: the focus stays with it.
  EXPECT_FALSE(c->LocateByKey(42));
  EXPECT_EQ(Customers.RecNo(), 4);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 3);
}

TEST_F(DBDataTest, DeletingAGroupRowDeletesItsRecordsByKey) {
  auto c = MakeController("id");
  c->Groups()->ChangeGrouping(2, 0); // by city: Ankara, Bursa, Izmir
  ASSERT_EQ(c->GetRowCount(), 3);
  ASSERT_TRUE(c->ChangeFocusedRowIndex(2)); // the Izmir group
  c->DeleteFocused();
  EXPECT_EQ(Customers.RecordCount(), 3);
  EXPECT_EQ(c->GetRecordCount(), 3);
  EXPECT_FALSE(Customers.Locate("city", "Izmir", {}));
}

TEST_F(DBDataTest, KeyFieldSharesTheColumnsValues) {
  auto c = MakeController("id");
  TcxCustomDataField* column = c->Fields()->Items(0);
  EXPECT_EQ(c->KeyField()->ValueDef(), column->ValueDef());
}

} // namespace
