// The dataset-bound data controller over the in-memory dataset: the dataset helpers, loading and
// reloading, the cursor and the focus following each other, editing through the dataset, the
// field-type table and lookup key sub-fields, keys (locate, selection kept across a reload),
// smart refresh, the filter's dataset side, master-detail (clones loading their master record's
// details, expansion and selection kept by key two levels deep), grid mode and its bookmark
// selection.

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
#include "tests/support/LookupField.h"

namespace {

class TColumn : public TObject {};

// A dataset controller over columns of the test's making, bound by field name.
class TTestDBController : public TColumnDBController {
public:
  TTestDBController() { SetOnUpdateControl(MakeEvent<&TTestDBController::Update>(this)); }
  TcxEditValueKind GetItemValueSource(int ItemIndex) override {
    return ItemIndex == KeyItem ? evkKey : evkText;
  }
  int KeyItem = -1; // an item edited by key (a lookup column)
  // The column values of every row, as texts ("" for Null).
  std::vector<std::string> Column(int ItemIndex) {
    std::vector<std::string> values;
    for (int row = 0; row < GetRowCount(); ++row)
      values.push_back(VarToStr(GetRowValue(GetRowInfo(row), ItemIndex)));
    return values;
  }
  void LoadData() override {
    ++Loads;
    TcxDBDataController::LoadData();
  }
  // A view's own search text, when set.
  AnsiString GetIncrementalSearchText(int RecordIndex, int ItemIndex) override {
    return SearchText ? SearchText(RecordIndex, ItemIndex)
                      : TcxDBDataController::GetIncrementalSearchText(RecordIndex, ItemIndex);
  }
  std::function<AnsiString(int RecordIndex, int ItemIndex)> SearchText;
  int Loads = 0, RecordUpdates = 0, Bookmarks = 0;

private:
  void Update(TcxUpdateControlInfo* Info) {
    if (dynamic_cast<TcxUpdateRecordInfo*>(Info)) ++RecordUpdates;
    if (dynamic_cast<TcxBookmarkChangedInfo*>(Info)) ++Bookmarks;
    CheckControllerInvariants(this);
  }
};

// Five customers in a dataset: id, name, city, amount.
class DBDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    Customers.SetName("Customers");
    Customers.FieldDefs()->Add("id", ftInteger);
    Customers.FieldDefs()->Add("name", ftString, 20);
    Customers.FieldDefs()->Add("city", ftString, 20);
    Customers.FieldDefs()->Add("amount", ftFloat);
    Customers.CreateDataSet();
    Customers.AppendRecord({1, "Ayla", "Bursa", 10.5});
    Customers.AppendRecord({2, "Cem", "Izmir", 20.0});
    Customers.AppendRecord({3, "Deniz", "Bursa", Null()});
    Customers.AppendRecord({4, "Ece", "Ankara", 5.25});
    Customers.AppendRecord({5, "Fikret", "Izmir", 7.0});
    Customers.First();
    Source.SetDataSet(&Customers);
  }
  // A controller with the columns id, name, city, amount bound to the dataset.
  std::unique_ptr<TTestDBController> MakeController(const AnsiString& Keys = AnsiString()) {
    auto c = std::make_unique<TTestDBController>();
    c->BeginUpdate();
    for (const char* name : {"id", "name", "city", "amount"}) c->AddColumn(name);
    c->SetKeyFieldNames(Keys);
    c->SetDataSource(&Source);
    c->EndUpdate();
    return c;
  }
  TClientDataSet Customers{nullptr};
  TDataSource Source{nullptr};
};

// ---------------------------------------------------------------------------------------------
// Helpers

TEST_F(DBDataTest, KeyValuesOfNoneOneAndSeveralFields) {
  TField* id = Customers.FieldByName("id");
  TField* name = Customers.FieldByName("name");
  EXPECT_TRUE(GetKeyFieldValues(&Customers, {}).IsNull());
  EXPECT_EQ(GetKeyFieldValues(&Customers, {id}).AsInteger(), 1);
  const Variant two = GetKeyFieldValues(&Customers, {id, name});
  ASSERT_TRUE(VarIsArray(two));
  EXPECT_EQ(VarArrayHighBound(two, 1), 1);
  EXPECT_EQ(VarToStr(two[1]), "Ayla");

  Customers.Edit();
  SetKeyFieldValues(&Customers, {id, name}, VarArrayOf({Variant(9), Variant("Zeki")}));
  Customers.Post();
  EXPECT_EQ(id->AsInteger(), 9);
  EXPECT_EQ(name->AsString(), "Zeki");
}

TEST_F(DBDataTest, ExpressionNamesQuoteOrTakeTheOrigin) {
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("Order Date", ftDateTime);
  d.FieldDefs()->Add("Amount", ftFloat);
  d.CreateDataSet();
  TField* date = d.FieldByName("Order Date");
  EXPECT_EQ(GetFieldExpressionName(date, true), "[Order Date]");
  date->SetOrigin("orders.odate");
  EXPECT_EQ(GetFieldExpressionName(date, false), "orders.odate");
  EXPECT_EQ(GetFieldExpressionName(date, true), "[Order Date]");
  EXPECT_EQ(GetFieldExpressionName(d.FieldByName("Amount"), false), "Amount");
  EXPECT_EQ(GetFieldExpressionName(nullptr, false), "");
}

TEST_F(DBDataTest, FieldEditAndDisplayTests) {
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("memo", ftMemo);
  d.FieldDefs()->Add("flag", ftBoolean);
  d.FieldDefs()->Add("price", ftFloat);
  d.FieldDefs()->Add("count", ftInteger);
  d.FieldDefs()->Add("when", ftDateTime);
  d.FieldDefs()->Add("text", ftString, 10);
  d.CreateDataSet();
  TField* memo = d.FieldByName("memo");
  // Memo-like fields take text only through a handler; values always.
  EXPECT_FALSE(CanEditFieldText(memo, false));
  EXPECT_TRUE(CanEditFieldText(memo, true));
  EXPECT_TRUE(CanEditFieldText(d.FieldByName("text"), false));
  struct THandler : TObject {
    void SetText(TField* F, const AnsiString& T) { F->SetValue(T); }
  } handler;
  memo->OnSetText = MakeEvent<&THandler::SetText>(&handler);
  EXPECT_TRUE(CanEditFieldText(memo, false));
  d.FieldByName("text")->SetReadOnly(true);
  EXPECT_FALSE(CanEditFieldText(d.FieldByName("text"), true));

  struct TCase {
    const char* Field;
    bool ForBlobLike, Expected;
  };
  const TCase cases[] = {{"memo", true, true},   {"memo", false, false}, {"flag", true, true},
                         {"flag", false, false}, {"price", true, false}, {"count", true, false},
                         {"when", true, false},  {"text", true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + (c.ForBlobLike ? " blob-like" : ""));
    EXPECT_EQ(FieldNeedsDisplayText(d.FieldByName(c.Field), c.ForBlobLike), c.Expected);
  }
  static_cast<TFloatField*>(d.FieldByName("price"))->SetCurrency(true);
  EXPECT_TRUE(FieldNeedsDisplayText(d.FieldByName("price"), false));
  static_cast<TNumericField*>(d.FieldByName("count"))->SetDisplayFormat("#,##0");
  EXPECT_TRUE(FieldNeedsDisplayText(d.FieldByName("count"), false));
  static_cast<TDateTimeField*>(d.FieldByName("when"))->SetDisplayFormat("dd.mm.yyyy");
  EXPECT_TRUE(FieldNeedsDisplayText(d.FieldByName("when"), false));
  d.FieldByName("text")->SetEditMask("000");
  EXPECT_TRUE(FieldNeedsDisplayText(d.FieldByName("text"), false));
}

// A value of each field type written through the controller reads back equal, and the rows sort
// as that type sorts: the values are chosen so that their texts sort otherwise (a number or a
// date taken as text lands elsewhere).
TEST_F(DBDataTest, EachFieldTypeKeepsItsValuesAndSortsByThem) {
  const Variant jan10 = VarFromDateTime(EncodeDate(2024, 1, 10)),
                dec31 = VarFromDateTime(EncodeDate(2023, 12, 31)),
                feb01 = VarFromDateTime(EncodeDate(2024, 2, 1));
  const Variant t0930 = VarFromDateTime(EncodeTime(9, 30, 0, 0)),
                t1005 = VarFromDateTime(EncodeTime(10, 5, 0, 0)),
                t0215 = VarFromDateTime(EncodeTime(2, 15, 0, 0));
  const Variant dt1 = VarFromDateTime(EncodeDate(2024, 1, 10) + EncodeTime(9, 0, 0, 0)),
                dt2 = VarFromDateTime(EncodeDate(2024, 1, 9) + EncodeTime(23, 0, 0, 0)),
                dt3 = VarFromDateTime(EncodeDate(2024, 1, 10) + EncodeTime(10, 0, 0, 0));
  struct TCase {
    TFieldType Type;
    std::vector<Variant> Values; // written in this order, as records 0, 1, 2
    std::vector<int> Sorted;     // the records in ascending order of their values
    bool ThroughDataset = false; // written by the dataset: blob-like fields are not edited here
  };
  const TCase cases[] = {
      {ftString, {"beta", "alpha", "gamma"}, {1, 0, 2}},
      {ftSmallint, {10, -5, 2}, {1, 2, 0}},
      {ftInteger, {100, 9, 20}, {1, 2, 0}},
      {ftWord, {300, 40, 5}, {2, 1, 0}},
      {ftBoolean, {true, false, true}, {1, 0, 2}},
      {ftFloat, {10.5, 9.25, -1.5}, {2, 1, 0}},
      {ftCurrency, {100.25, 20.5, 3.0}, {2, 1, 0}},
      {ftBCD, {100.25, 20.5, 3.0}, {2, 1, 0}},
      {ftDate, {jan10, dec31, feb01}, {1, 0, 2}},
      {ftTime, {t0930, t1005, t0215}, {2, 0, 1}},
      {ftDateTime, {dt1, dt2, dt3}, {1, 0, 2}},
      {ftWideString, {u"beta", u"alpha", u"gamma"}, {1, 0, 2}},
      {ftLargeint, {10000000000LL, 9LL, 200LL}, {1, 2, 0}},
      {ftFMTBcd, {100.25, 20.5, 3.0}, {2, 1, 0}},
      {ftMemo, {"beta", "alpha", "gamma"}, {1, 0, 2}, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(FieldTypeNames[tc.Type]);
    TClientDataSet d(nullptr);
    d.FieldDefs()->Add("f", tc.Type, tc.Type == ftString || tc.Type == ftWideString ? 10 : 0);
    d.CreateDataSet();
    TDataSource source(nullptr);
    source.SetDataSet(&d);
    TTestDBController c;
    c.AddColumn("f");
    c.SetDataSource(&source);
    for (const Variant& v : tc.Values) {
      if (tc.ThroughDataset) {
        d.AppendRecord({v});
        continue;
      }
      c.Append();
      ASSERT_TRUE(c.SetEditValue(0, v, evkValue));
      c.Post();
    }
    ASSERT_EQ(c.GetRecordCount(), int(tc.Values.size()));
    for (int r = 0; r < c.GetRecordCount(); ++r)
      EXPECT_TRUE(SameVariants(c.GetValue(r, 0), tc.Values[size_t(r)]))
          << "record " << r << " reads back " << VarToStr(c.GetValue(r, 0)).c_str();
    c.SetSortOrderOf(0, soAscending);
    std::vector<int> sorted;
    for (int row = 0; row < c.GetRowCount(); ++row) sorted.push_back(c.GetRowInfo(row).RecordIndex);
    EXPECT_EQ(sorted, tc.Sorted);
  }
}

// The view's type of an unbound item stays through a rebinding that finds no field; a bound item
// keeps its field's type whatever the view asks, and takes another field's when rebound.
TEST_F(DBDataTest, ABoundItemTakesItsFieldsValueType) {
  auto c = MakeController();
  const int unbound = c->AddColumn("missing");
  EXPECT_EQ(c->GetItemField(unbound), nullptr);
  c->ChangeValueTypeClass(unbound, cxValueTypeClass<TcxStringValueType>());
  c->LayoutChanged(1);
  EXPECT_EQ(c->GetItemValueTypeClass(unbound), cxValueTypeClass<TcxStringValueType>());
  c->ChangeValueTypeClass(0, cxValueTypeClass<TcxStringValueType>());
  EXPECT_EQ(c->GetItemValueTypeClass(0), cxValueTypeClass<TcxIntegerValueType>());
  c->ChangeFieldName(unbound, "amount");
  EXPECT_EQ(c->GetItemValueTypeClass(unbound), cxValueTypeClass<TcxFloatValueType>());
  EXPECT_EQ(GetValueTypeClassByField(nullptr), cxValueTypeClass<TcxStringValueType>());
}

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

// ---------------------------------------------------------------------------------------------
// Lookup fields and the filter

// Branches (region, code, title) and staff (id, region, code) whose lookup field "branch" shows
// the title of the branch its key fields name; a controller over id and branch, the branch
// edited by key.
struct TStaffRow {
  int Id, Region, Code;
};
class DBLookupTest : public ::testing::Test {
protected:
  void Build(const AnsiString& KeyFields, const std::vector<TStaffRow>& Rows) {
    Branches.FieldDefs()->Add("region", ftInteger);
    Branches.FieldDefs()->Add("code", ftInteger);
    Branches.FieldDefs()->Add("title", ftString, 20);
    Branches.CreateDataSet();
    Branches.AppendRecord({1, 10, "Merkez"});
    Branches.AppendRecord({2, 10, "Merkez"});
    Branches.AppendRecord({2, 20, "Liman"});
    Branches.AppendRecord({1, 35, "Izmir"});
    for (const char* name : {"id", "region", "code"}) {
      auto* f = new TIntegerField(&Staff);
      f->SetFieldName(name);
      f->SetDataSet(&Staff);
    }
    AddLookupField(&Staff, "branch", &Branches, KeyFields, KeyFields, "title");
    Staff.CreateDataSet();
    for (const TStaffRow& r : Rows) Staff.AppendRecord({r.Id, r.Region, r.Code});
    Staff.First();
    Source.SetDataSet(&Staff);
    C.BeginUpdate();
    C.AddColumn("id");
    Item = C.AddColumn("branch");
    C.KeyItem = Item;
    C.SetDataSource(&Source);
    C.EndUpdate();
    Field = static_cast<TcxDBDataField*>(C.Fields()->Items(Item));
  }
  TField* StaffField(const AnsiString& Name) { return Staff.FieldByName(Name); }
  TClientDataSet Branches{nullptr}, Staff{nullptr};
  TDataSource Source{nullptr};
  TTestDBController C;
  int Item = -1;
  TcxDBDataField* Field = nullptr;
};

struct TLookupCase {
  const char* Name;
  const char* KeyFields;
  std::vector<AnsiString> Keys; // the key fields, in their order
  std::vector<TStaffRow> Rows;
  std::vector<std::string> Titles;
  int Record;                  // whose group and filter value is checked
  std::vector<int> KeyValue;   // its key values
  int Written;                 // the record whose key is written
  std::vector<int> NewKey;     // the key written
  const char* NewTitle;        // the title it shows then
  const char* FilterFieldName; // the filter's name of the item; null: the filter side is not
                               // checked (it is for a single key only)
};
class DBLookupKeysTest : public DBLookupTest, public ::testing::WithParamInterface<TLookupCase> {};

std::vector<int> IntsOf(const Variant& V) {
  std::vector<int> out;
  if (!VarIsArray(V)) return {V.AsInteger()};
  for (int k = 0; k <= VarArrayHighBound(V, 1); ++k) out.push_back(V[k].AsInteger());
  return out;
}

// Each key field of the lookup becomes a sub-field in its order; the lookup's key (one value, or
// an array for a pair) is its group and filter value; a key written through the item goes to the
// key fields; a read-only key field makes the item's key read-only.
TEST_P(DBLookupKeysTest, KeyFieldsBecomeSubFields) {
  const TLookupCase& tc = GetParam();
  Build(tc.KeyFields, tc.Rows);
  ASSERT_TRUE(Field->IsLookup());
  ASSERT_EQ(Field->GetSubFieldCount(), int(tc.Keys.size()));
  for (size_t k = 0; k < tc.Keys.size(); ++k)
    EXPECT_EQ(Field->GetSubField(int(k))->GetField(), StaffField(tc.Keys[k]));
  EXPECT_EQ(C.Column(Item), tc.Titles);
  EXPECT_EQ(IntsOf(C.GetGroupValue(tc.Record, Field)), tc.KeyValue);
  if (tc.FilterFieldName) {
    EXPECT_EQ(IntsOf(C.GetFilterValue(tc.Record, Field)), tc.KeyValue);
    EXPECT_EQ(C.GetFilterItemFieldName(C.GetItem(Item)), tc.FilterFieldName);
  }

  EXPECT_TRUE(Field->CanModify(evkKey));
  EXPECT_FALSE(Field->CanModify(evkValue));
  for (const AnsiString& key : tc.Keys) {
    StaffField(key)->SetReadOnly(true);
    EXPECT_FALSE(Field->CanModify(evkKey)) << key.c_str();
    StaffField(key)->SetReadOnly(false);
  }

  ASSERT_TRUE(C.ChangeFocusedRowIndex(C.GetRowIndexByRecordIndex(tc.Written, false)));
  Variant key = Variant(tc.NewKey[0]);
  if (tc.NewKey.size() > 1) key = VarArrayOf({Variant(tc.NewKey[0]), Variant(tc.NewKey[1])});
  ASSERT_TRUE(C.SetEditValue(Item, key, evkKey));
  C.Post();
  EXPECT_EQ(VarToStr(C.GetValue(tc.Written, Item)), tc.NewTitle);
  ASSERT_TRUE(Staff.Locate("id", tc.Rows[size_t(tc.Written)].Id, {}));
  for (size_t k = 0; k < tc.Keys.size(); ++k)
    EXPECT_EQ(StaffField(tc.Keys[k])->AsInteger(), tc.NewKey[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, DBLookupKeysTest,
    ::testing::Values(TLookupCase{"OneKeyField",
                                  "code",
                                  {"code"},
                                  {{1, 1, 35}, {2, 2, 20}, {3, 1, 35}},
                                  {"Izmir", "Liman", "Izmir"},
                                  1,
                                  {20},
                                  1,
                                  {35},
                                  "Izmir",
                                  "code"},
                      // two branches of one title in different regions stay apart
                      TLookupCase{"TwoKeyFields",
                                  "region;code",
                                  {"region", "code"},
                                  {{1, 1, 10}, {2, 2, 10}, {3, 2, 20}, {4, 1, 10}},
                                  {"Merkez", "Merkez", "Liman", "Merkez"},
                                  2,
                                  {2, 20},
                                  0,
                                  {2, 20},
                                  "Liman",
                                  nullptr}),
    [](const ::testing::TestParamInfo<TLookupCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DBLookupTest, ASubFieldHasOneParent) {
  Build("code", {{1, 1, 35}});
  auto* other = static_cast<TcxDBDataField*>(C.AddInternalField());
  EXPECT_THROW(other->AddSubField(Field->GetSubField(0)), EcxInvalidDataControllerOperation);
}

// Grouped by the lookup (its titles), a record inserted beside staff 2 takes staff 2's key pair,
// not another pair of the same title.
TEST_F(DBLookupTest, ARecordInsertedInALookupGroupTakesItsNeighboursKeys) {
  Build("region;code", {{1, 1, 10}, {2, 2, 10}, {3, 2, 20}, {4, 1, 10}});
  C.Groups()->ChangeGrouping(Item, 0);
  ASSERT_EQ(C.GetRowCount(), 2); // Liman, Merkez
  C.Groups()->FullExpand();
  ASSERT_TRUE(C.ChangeFocusedRowIndex(C.GetRowIndexByRecordIndex(1, false)));
  C.Insert();
  ASSERT_EQ(Staff.State(), dsInsert);
  EXPECT_EQ(StaffField("region")->AsInteger(), 2);
  EXPECT_EQ(StaffField("code")->AsInteger(), 10);
  ASSERT_TRUE(C.SetEditValue(0, 5, evkValue));
  C.Post();
  EXPECT_TRUE(
      Staff.Locate("id;region;code", VarArrayOf({Variant(5), Variant(2), Variant(10)}), {}));
}

TEST_F(DBDataTest, BeforeChangeTakesTheFilterAndTheControllerKeepsItsRecords) {
  auto c = MakeController();
  struct TListener : TObject {
    void BeforeChange(TcxDBDataFilterCriteria*, TDataSet* D, const AnsiString& Text) {
      DataSet = D;
      Texts.push_back(Text);
    }
    TDataSet* DataSet = nullptr;
    std::vector<std::string> Texts;
  } listener;
  TcxDBDataFilterCriteria* filter = c->DBFilter();
  EXPECT_TRUE(filter->IgnoreOrigin());
  filter->AddCondition(nullptr, c->Fields()->Items(2), foEqual, "Bursa", "Bursa");
  filter->SetActive(true);
  EXPECT_EQ(c->GetRowCount(), 2);
  filter->SetOnBeforeChange(MakeEvent<&TListener::BeforeChange>(&listener));
  filter->SetActive(false);
  filter->SetActive(true);
  EXPECT_EQ(listener.DataSet, &Customers);
  ASSERT_FALSE(listener.Texts.empty());
  EXPECT_EQ(listener.Texts.back(), "(city = 'Bursa')");
  EXPECT_EQ(c->GetRowCount(), 5);

  Customers.FieldByName("city")->SetOrigin("musteri.sehir");
  filter->SetIgnoreOrigin(false);
  EXPECT_EQ(listener.Texts.back(), "(musteri.sehir = 'Bursa')");
}

TEST_F(DBDataTest, QueryDatasetsWriteIsNull) {
  // The adapter registered for every dataset writes IS NULL only for query datasets.
  auto c = MakeController();
  TcxDBDataFilterCriteria* filter = c->DBFilter();
  filter->AddCondition(nullptr, c->Fields()->Items(3), foEqual, Null(), "");
  EXPECT_EQ(filter->GetFilterExpression(), "(amount = NULL)");
}

// The controller's filter written into the dataset: the dataset shows only the passing rows, the
// controller loads those and does not filter again.
TEST_F(DBDataTest, AutoDataSetFilterFiltersTheDataset) {
  struct TCase {
    const char* Name;
    int Item;
    TcxFilterOperatorKind Kind;
    Variant Operand;
    bool CaseInsensitive;
    const char* Expression;
    std::vector<std::string> Names;
  };
  const TCase cases[] = {
      {"text", 2, foEqual, "Bursa", false, "(city = 'Bursa')", {"Ayla", "Deniz"}},
      {"number", 3, foGreater, 6, false, "(amount > 6)", {"Ayla", "Cem", "Fikret"}},
      {"like", 1, foLike, "%e%", false, "(name LIKE '%e%')", {"Cem", "Deniz", "Ece", "Fikret"}},
      {"case", 1, foLike, "e%", true, "(name LIKE 'e%')", {"Ece"}},
      {"case kept", 1, foLike, "e%", false, "(name LIKE 'e%')", {}},
      {"blank", 3, foEqual, Null(), false, "(amount = NULL)", {"Deniz"}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto c = MakeController();
    TcxDBDataFilterCriteria* filter = c->DBFilter();
    filter->BeginUpdate();
    filter->SetAutoDataSetFilter(true);
    if (tc.CaseInsensitive) filter->SetOptions(filter->GetOptions() + fcoCaseInsensitive);
    filter->AddCondition(nullptr, c->Fields()->Items(tc.Item), tc.Kind, tc.Operand, "");
    filter->SetActive(true);
    filter->EndUpdate();
    EXPECT_FALSE(filter->IsFiltering());
    EXPECT_EQ(Customers.Filter(), tc.Expression);
    EXPECT_TRUE(Customers.Filtered());
    EXPECT_EQ(Customers.FilterOptions().Contains(foCaseInsensitive), tc.CaseInsensitive);
    EXPECT_FALSE(Customers.ControlsDisabled());
    EXPECT_EQ(Customers.RecordCount(), int(tc.Names.size()));
    // Only the passing rows were loaded.
    EXPECT_EQ(c->GetRecordCount(), int(tc.Names.size()));
    EXPECT_EQ(c->Column(1), tc.Names);
    c.reset();
    Customers.SetFiltered(false);
    Customers.SetFilter("");
    Customers.SetFilterOptions({});
  }
}

// Dates, Booleans, ranges and lists written as the dataset reads them back.
TEST(DBAutoFilter, EveryKindOfOperandReachesTheDataset) {
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("id", ftInteger);
  d.FieldDefs()->Add("day", ftDateTime);
  d.FieldDefs()->Add("paid", ftBoolean);
  d.FieldDefs()->Add("price", ftFloat);
  d.CreateDataSet();
  d.AppendRecord({1, EncodeDate(2024, 1, 5), true, 1.25});
  d.AppendRecord({2, EncodeDate(2024, 2, 10) + EncodeTime(14, 30, 0, 0), false, 2.5});
  d.AppendRecord({3, EncodeDate(2024, 3, 15), true, 3.75});
  d.AppendRecord({4, Null(), Null(), Null()});
  d.First();
  TDataSource source(nullptr);
  source.SetDataSet(&d);
  struct TCase {
    const char* Name;
    int Item;
    TcxFilterOperatorKind Kind;
    Variant Operand;
    std::vector<std::string> Ids;
  };
  const TCase cases[] = {
      {"date", 1, foGreater, VarFromDateTime(EncodeDate(2024, 2, 1)), {"2", "3"}},
      {"date and time",
       1,
       foEqual,
       VarFromDateTime(EncodeDate(2024, 2, 10) + EncodeTime(14, 30, 0, 0)),
       {"2"}},
      {"date range",
       1,
       foBetween,
       VarArrayOf(
           {VarFromDateTime(EncodeDate(2024, 1, 1)), VarFromDateTime(EncodeDate(2024, 2, 10))}),
       {"1"}},
      {"boolean", 2, foEqual, true, {"1", "3"}},
      {"fraction", 3, foLess, 2.5, {"1"}},
      {"between", 3, foBetween, VarArrayOf({Variant(2.0), Variant(4.0)}), {"2", "3"}},
      {"list", 0, foInList, VarArrayOf({Variant(1), Variant(4)}), {"1", "4"}},
      {"not blank", 2, foNotEqual, Null(), {"1", "2", "3"}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TTestDBController c;
    c.BeginUpdate();
    for (const char* name : {"id", "day", "paid", "price"}) c.AddColumn(name);
    c.SetDataSource(&source);
    c.EndUpdate();
    TcxDBDataFilterCriteria* filter = c.DBFilter();
    filter->BeginUpdate();
    filter->SetAutoDataSetFilter(true);
    filter->AddCondition(nullptr, c.Fields()->Items(tc.Item), tc.Kind, tc.Operand, "");
    filter->SetActive(true);
    filter->EndUpdate();
    SCOPED_TRACE(d.Filter());
    EXPECT_EQ(c.Column(0), tc.Ids);
  }
}

TEST_F(DBDataTest, AutoDataSetFilterFollowsTheCriteriasState) {
  auto c = MakeController("id");
  TcxDBDataFilterCriteria* filter = c->DBFilter();
  EXPECT_FALSE(filter->AutoDataSetFilter());
  filter->SetAutoDataSetFilter(true);
  filter->AddCondition(nullptr, c->Fields()->Items(2), foEqual, "Izmir", "Izmir");
  // Not active: the text is written, the dataset not filtered.
  EXPECT_EQ(Customers.Filter(), "(city = 'Izmir')");
  EXPECT_FALSE(Customers.Filtered());
  EXPECT_EQ(c->GetRowCount(), 5);
  filter->SetActive(true);
  EXPECT_TRUE(Customers.Filtered());
  EXPECT_EQ(c->Column(1), (std::vector<std::string>{"Cem", "Fikret"}));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");
  EXPECT_EQ(c->GetFocusedRecordIndex(), 0);
  // Case insensitivity reaches the dataset's options, and back off.
  filter->SetOptions(filter->GetOptions() + fcoCaseInsensitive);
  EXPECT_TRUE(Customers.FilterOptions().Contains(foCaseInsensitive));
  filter->SetOptions(filter->GetOptions() - fcoCaseInsensitive);
  EXPECT_FALSE(Customers.FilterOptions().Contains(foCaseInsensitive));
  // An emptied filter leaves the dataset unfiltered.
  filter->Clear();
  EXPECT_EQ(Customers.Filter(), "");
  EXPECT_FALSE(Customers.Filtered());
  EXPECT_EQ(c->GetRecordCount(), 5);

  // In smart refresh the controller filters by itself: the dataset keeps every row.
  c->DataModeController()->SetSmartRefresh(true);
  filter->AddCondition(nullptr, c->Fields()->Items(2), foEqual, "Bursa", "Bursa");
  EXPECT_FALSE(filter->IsAutoDataSetFilter());
  EXPECT_TRUE(filter->IsFiltering());
  EXPECT_FALSE(Customers.Filtered());
  EXPECT_EQ(c->GetRecordCount(), 5);
  EXPECT_EQ(c->GetRowCount(), 2);
}

TEST_F(DBDataTest, SwitchingAutoDataSetFilterOffGivesTheRowsBack) {
  auto c = MakeController();
  TcxDBDataFilterCriteria* filter = c->DBFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddCondition(nullptr, c->Fields()->Items(2), foEqual, "Bursa", "Bursa");
  filter->SetActive(true);
  ASSERT_EQ(c->GetRecordCount(), 2);
  filter->SetAutoDataSetFilter(false);
  EXPECT_FALSE(Customers.Filtered());
  EXPECT_EQ(Customers.Filter(), "");
  EXPECT_EQ(c->GetRecordCount(), 5);
  EXPECT_EQ(c->GetRowCount(), 2); // the controller filters by itself again
  filter->Clear();
  EXPECT_EQ(c->GetRowCount(), 5);

  // Smart refresh switched on later: the next change takes the written filter off as well.
  auto keyed = MakeController("id");
  keyed->DBFilter()->SetAutoDataSetFilter(true);
  keyed->DBFilter()->AddCondition(nullptr, keyed->Fields()->Items(2), foEqual, "Bursa", "Bursa");
  keyed->DBFilter()->SetActive(true);
  ASSERT_TRUE(Customers.Filtered());
  keyed->DataModeController()->SetSmartRefresh(true);
  keyed->DBFilter()->Clear();
  EXPECT_FALSE(Customers.Filtered());
  EXPECT_EQ(keyed->GetRowCount(), 5);
  keyed.reset();

  // A filter the dataset got from elsewhere meanwhile is not the controller's to take off.
  filter->SetAutoDataSetFilter(true);
  Customers.SetFilter("amount > 6");
  Customers.SetFiltered(true);
  filter->SetAutoDataSetFilter(false);
  EXPECT_TRUE(Customers.Filtered());
  EXPECT_EQ(Customers.Filter(), "amount > 6");

  // ResetOptions switches it off as well; Assign copies it.
  TTestDBController other;
  filter->SetAutoDataSetFilter(true);
  other.DBFilter()->Assign(filter);
  EXPECT_TRUE(other.DBFilter()->AutoDataSetFilter());
  filter->ResetOptions();
  EXPECT_FALSE(filter->AutoDataSetFilter());
}

TEST_F(DBDataTest, AFilterTheDatasetRefusesReachesTheCaller) {
  auto c = MakeController();
  const int unbound = c->AddColumn("missing");
  TcxDBDataFilterCriteria* filter = c->DBFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddCondition(nullptr, c->Fields()->Items(2), foEqual, "Bursa", "Bursa");
  filter->SetActive(true);
  ASSERT_EQ(Customers.RecordCount(), 2);
  // An item without a dataset field has no name in the expression: the dataset refuses it.
  EXPECT_THROW(filter->AddCondition(nullptr, c->Fields()->Items(unbound), foEqual, "x", "x"),
               EDatabaseError);
  EXPECT_FALSE(Customers.ControlsDisabled());
  EXPECT_EQ(Customers.Filter(), "(city = 'Bursa')");
  EXPECT_EQ(Customers.RecordCount(), 2);
}

// A summary item naming a dataset field sums that field, shown as a column or not; without a
// name it sums its item's field.
TEST_F(DBDataTest, SummaryItemsSumTheFieldTheyName) {
  TTestDBController c;
  c.BeginUpdate();
  c.AddColumn("name");
  c.SetDataSource(&Source);
  c.EndUpdate();
  TcxDataFooterSummaryItems* footer = c.Summary()->FooterSummaryItems();
  auto* item = dynamic_cast<TcxDBDataSummaryItem*>(footer->Add());
  ASSERT_NE(item, nullptr);
  item->SetKind(skSum);
  item->SetFieldName("amount");
  EXPECT_DOUBLE_EQ(c.Summary()->GetFooterSummaryValue(0).AsDouble(), 42.75);
  item->SetFieldName("id");
  EXPECT_EQ(c.Summary()->GetFooterSummaryValue(0).AsInteger(), 15);
  // Follows the records: a row deleted from the dataset leaves the sum.
  Customers.Last();
  Customers.Delete();
  EXPECT_EQ(c.Summary()->GetFooterSummaryValue(0).AsInteger(), 10);

  // Assign copies the name; an empty name sums the item's own column again.
  TTestDBController other;
  other.BeginUpdate();
  other.AddColumn("name");
  other.SetDataSource(&Source);
  other.EndUpdate();
  auto* copy = static_cast<TcxDBDataSummaryItem*>(other.Summary()->FooterSummaryItems()->Add());
  copy->Assign(item);
  EXPECT_EQ(copy->FieldName(), "id");
  EXPECT_EQ(other.Summary()->GetFooterSummaryValue(0).AsInteger(), 10);
  item->SetKind(skCount);
  item->SetItemLink(c.GetItem(0));
  item->SetFieldName("");
  EXPECT_EQ(item->GetField(), c.Fields()->Items(0));
  EXPECT_EQ(c.Summary()->GetFooterSummaryValue(0).AsInteger(), 4);
}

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

// ---------------------------------------------------------------------------------------------
// Master-detail

class TTreeDBController;

// The view object of a detail clone, owned by its master record's detail object.
class TTreeLink : public TObject {
public:
  std::unique_ptr<TTreeDBController> Clone;
};

// A dataset controller that makes detail clones as a grid view does: a clone copies the columns,
// keys, modes and relations of its level's pattern and binds to the pattern's data source.
class TTreeDBController : public TTestDBController {
public:
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* Relation, int RecordIndex) override {
    auto* pattern = static_cast<TTreeDBController*>(GetPatternDataController()
                                                        ->Relations()
                                                        ->Items(Relation->GetIndex())
                                                        ->DetailDataController());
    auto link = std::make_unique<TTreeLink>();
    link->Clone = std::make_unique<TTreeDBController>();
    link->Clone->CloneFrom(pattern, Relation, RecordIndex);
    ++Clones;
    return link.release();
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* Link) override {
    auto* link = dynamic_cast<TTreeLink*>(Link);
    return link ? link->Clone.get() : nullptr;
  }
  // The key values of the selected records, in selection order.
  std::vector<std::string> SelectedKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < GetSelectedCount(); ++i)
      keys.push_back(VarToStr(GetKeyFieldsValues(GetRowInfo(GetSelectedRowIndex(i)).RecordIndex)));
    return keys;
  }
  // The key values of the records whose details are expanded, in record order.
  std::vector<std::string> ExpandedKeys() {
    std::vector<std::string> keys;
    for (int r = 0; r < GetRecordCount(); ++r)
      if (GetDetailExpanding(r)) keys.push_back(VarToStr(GetKeyFieldsValues(r)));
    return keys;
  }
  int Clones = 0;
};

// Customers -> their orders (key no, detail key custid) -> the orders' lines (key line, detail
// key orderno): three levels over three in-memory datasets, each detail ordered by its detail
// key.
class DBMasterDetailTest : public DBDataTest {
protected:
  void SetUp() override {
    DBDataTest::SetUp();
    MakeDataSet(Orders, OrderSource, {"no", "custid"},
                {{100, 1}, {101, 3}, {102, 3}, {103, 4}, {104, 5}});
    MakeDataSet(Lines, LineSource, {"line", "orderno"},
                {{1000, 100}, {1001, 101}, {1002, 101}, {1003, 102}});
    Master.BeginUpdate();
    for (const char* name : {"id", "name", "city", "amount"}) Master.AddColumn(name);
    Master.SetKeyFieldNames("id");
    Master.SetDataSource(&Source);
    Master.EndUpdate();
    BindPattern(OrderPattern, &Master, OrderLevel, OrderSource, {"no", "custid"}, "no", "custid",
                "id");
    BindPattern(LinePattern, &OrderPattern, LineLevel, LineSource, {"line", "orderno"}, "line",
                "orderno", "no");
  }
  void TearDown() override { Master.ClearDetails(); }
  static void MakeDataSet(TClientDataSet& D, TDataSource& S, std::vector<const char*> Names,
                          std::vector<std::pair<int, int>> Rows) {
    for (const char* name : Names) D.FieldDefs()->Add(name, ftInteger);
    D.CreateDataSet();
    for (const auto& [a, b] : Rows) D.AppendRecord({a, b});
    D.First();
    S.SetDataSet(&D);
  }
  static void BindPattern(TTreeDBController& Pattern, TTreeDBController* Owner, TColumn& Level,
                          TDataSource& S, std::vector<const char*> Names, const char* Key,
                          const char* DetailKey, const char* MasterKey) {
    Pattern.BeginUpdate();
    for (const char* name : Names) Pattern.AddColumn(name);
    Pattern.SetKeyFieldNames(Key);
    Pattern.SetDataSource(&S);
    Pattern.SetMasterRelation(Owner->Relations()->Add(&Level), true);
    Pattern.SetDetailKeyFieldNames(DetailKey);
    Pattern.SetMasterKeyFieldNames(MasterKey);
    Pattern.EndUpdate();
  }
  TTreeDBController* Clone(TcxCustomDataController* C, int RecordIndex) {
    return static_cast<TTreeDBController*>(C->GetDetailDataController(RecordIndex, 0));
  }
  TClientDataSet Orders{nullptr}, Lines{nullptr};
  TDataSource OrderSource{nullptr}, LineSource{nullptr};
  TColumn OrderLevel, LineLevel;
  TTreeDBController LinePattern, OrderPattern, Master; // the master goes first
};

TEST_F(DBMasterDetailTest, DetailsAndSelectionRestoredByKeyTwoLevelsDeep) {
  Master.SetMultiSelect(true);
  OrderPattern.SetMultiSelect(true);     // its clones select several records
  Master.ChangeDetailExpanding(0, true); // customer 1
  Master.ChangeDetailExpanding(2, true); // customer 3
  Master.SelectRows(3, 4);               // customers 4 and 5
  TTreeDBController* orders = Clone(&Master, 2);
  ASSERT_NE(orders, nullptr);
  const int order102 = orders->FindRecordIndexByKey(102);
  ASSERT_GE(order102, 0);
  orders->SelectRows(orders->GetRowIndexByRecordIndex(order102, false),
                     orders->GetRowIndexByRecordIndex(order102, false));
  ASSERT_TRUE(orders->ChangeDetailExpanding(orders->FindRecordIndexByKey(101), true));
  ASSERT_NE(Clone(orders, orders->FindRecordIndexByKey(101)), nullptr);
  const int clones = Master.Clones;

  Customers.SetRecNo(2);
  Customers.Delete(); // customer 2 goes: the master reloads and every record after it moves up
  ASSERT_EQ(Master.GetRecordCount(), 4);
  EXPECT_EQ(Master.ExpandedKeys(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Master.SelectedKeys(), (std::vector<std::string>{"4", "5"}));
  EXPECT_GT(Master.Clones, clones); // the expanded records' clones were made again
  TTreeDBController* again = Clone(&Master, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ExpandedKeys(), (std::vector<std::string>{"101"}));
  EXPECT_EQ(again->SelectedKeys(), (std::vector<std::string>{"102"}));
  EXPECT_NE(Clone(again, again->FindRecordIndexByKey(101)), nullptr);

  // A record whose key is gone loses its expansion; the others keep theirs.
  Customers.First();
  Customers.Delete(); // customer 1
  EXPECT_EQ(Master.ExpandedKeys(), (std::vector<std::string>{"3"}));
  again = Clone(&Master, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ExpandedKeys(), (std::vector<std::string>{"101"}));
}

TEST_F(DBMasterDetailTest, AClonesRecordsAreItsMasterRecordsDetails) {
  std::vector<std::vector<std::string>> orders;
  for (int r = 0; r < Master.GetRecordCount(); ++r) {
    TTreeDBController* clone = Clone(&Master, r);
    ASSERT_NE(clone, nullptr);
    orders.push_back(clone->Column(0));
  }
  EXPECT_EQ(orders,
            (std::vector<std::vector<std::string>>{{"100"}, {}, {"101", "102"}, {"103"}, {"104"}}));
  // Two levels: the lines of customer 3's order 101; focusing one moves the shared dataset.
  TTreeDBController* clone = Clone(&Master, 2);
  TTreeDBController* lines = Clone(clone, clone->FindRecordIndexByKey(101));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->Column(0), (std::vector<std::string>{"1001", "1002"}));
  ASSERT_TRUE(lines->ChangeFocusedRecordIndex(lines->FindRecordIndexByKey(1002)));
  EXPECT_EQ(Lines.FieldByName("line")->AsInteger(), 1002);
  // The clone that loaded last holds the mark of the shared dataset; the others lost it.
  EXPECT_TRUE(Clone(&Master, 4)->DBProvider()->DetailSynchronizedMark());
  EXPECT_FALSE(Clone(&Master, 0)->DBProvider()->DetailSynchronizedMark());
}

// A clone's relations name no detail controller of their own: whether one of its records has
// details is still asked of the next level's dataset, and the middle level's pattern is linked
// by the keys its own detail names.
TEST_F(DBMasterDetailTest, AMiddleLevelsRecordsKnowWhetherTheyHaveDetails) {
  auto* patternRelation = static_cast<TcxDBDataRelation*>(OrderPattern.Relations()->Items(0));
  EXPECT_TRUE(patternRelation->HasKeyLink());
  const struct {
    int Customer, Order;
    bool HasLines;
  } cases[] = {{2, 101, true}, {2, 102, true}, {3, 103, false}, {4, 104, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "order " << t.Order);
    TTreeDBController* orders = Clone(&Master, t.Customer);
    ASSERT_NE(orders, nullptr);
    const int record = orders->FindRecordIndexByKey(t.Order);
    ASSERT_GE(record, 0);
    EXPECT_EQ(orders->Provider()->GetDetailHasChildren(record, 0), t.HasLines);
  }
}

// The master's cursor moves without touching the details; a record's details are loaded when
// it is expanded, and they are that record's only.
TEST_F(DBMasterDetailTest, DetailsLoadWhenExpandedOnly) {
  ASSERT_TRUE(Master.ChangeDetailExpanding(0, true));
  TTreeDBController* first = Clone(&Master, 0);
  ASSERT_NE(first, nullptr);
  const int firstLoads = first->Loads, patternLoads = OrderPattern.Loads, clones = Master.Clones;
  for (int recNo : {3, 5, 2}) {
    Customers.SetRecNo(recNo);
    EXPECT_EQ(Master.GetFocusedRecordIndex(), recNo - 1);
  }
  EXPECT_EQ(first->Loads, firstLoads);
  EXPECT_EQ(OrderPattern.Loads, patternLoads);
  EXPECT_EQ(Master.Clones, clones);
  EXPECT_EQ(Master.ExpandedKeys(), std::vector<std::string>{"1"});

  ASSERT_TRUE(Master.ChangeDetailExpanding(2, true)); // customer 3
  EXPECT_EQ(Clone(&Master, 2)->Column(0), (std::vector<std::string>{"101", "102"}));
  EXPECT_EQ(Master.Clones, clones + 1);
  EXPECT_EQ(first->Column(0), std::vector<std::string>{"100"});
}

TEST_F(DBMasterDetailTest, WithoutKeysAReloadKeepsNoExpansion) {
  Master.SetKeyFieldNames("");
  Master.ChangeDetailExpanding(2, true);
  Customers.SetRecNo(2);
  Customers.Delete();
  EXPECT_EQ(Master.ExpandedKeys(), std::vector<std::string>{});
}

// In grid mode records are the buffer's slots: a scroll of the buffer closes the details that
// were opened for the records the slots held.
TEST_F(DBMasterDetailTest, AGridModeScrollClosesTheDetails) {
  Master.DataModeController()->SetGridModeBufferCount(2);
  Master.DataModeController()->SetGridMode(true);
  ASSERT_TRUE(Master.IsGridMode());
  ASSERT_TRUE(Master.ChangeDetailExpanding(1, true)); // customer 2, focused for it
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 2);
  ASSERT_TRUE(Master.GetDetailExpanding(1));
  Customers.SetRecNo(1); // the same window: nothing closes
  EXPECT_TRUE(Master.GetDetailExpanding(1));
  Customers.Last();
  EXPECT_FALSE(Master.GetDetailExpanding(0));
  EXPECT_FALSE(Master.GetDetailExpanding(1));
  // An insertion moves the window too, but is not posted by closing the details.
  ASSERT_TRUE(Master.ChangeDetailExpanding(1, true));
  Customers.Append();
  EXPECT_EQ(Customers.State(), dsInsert);
  Customers.Cancel();
  EXPECT_EQ(Customers.RecordCount(), 5);
}

// A master record without a key value has no details, even beside detail records without one.
TEST_F(DBMasterDetailTest, AMasterRecordWithoutAKeyHasNoDetails) {
  Orders.AppendRecord({106, Null()});
  Customers.AppendRecord({Null(), "Nuri", "Bursa", 1.0});
  const int keyless = Master.GetRecordCount() - 1;
  ASSERT_TRUE(Master.GetKeyFieldsValues(keyless).IsNull());
  EXPECT_FALSE(Master.Provider()->GetDetailHasChildren(keyless, 0));
  TTreeDBController* clone = Clone(&Master, keyless);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetRecordCount(), 0);
  EXPECT_EQ(Clone(&Master, 0)->Column(0), std::vector<std::string>{"100"});
  // The detail record without a key moves no master to the keyless one.
  ASSERT_TRUE(Master.ChangeFocusedRecordIndex(1));
  ASSERT_TRUE(Orders.Locate("no", 106, {}));
  EXPECT_EQ(Master.GetFocusedRecordIndex(), 1);
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 2);
}

// Clones sharing one detail dataset: the one focused last is the one the dataset stands on.
TEST_F(DBMasterDetailTest, FocusingInOneCloneClearsTheFocusOfTheOthers) {
  TTreeDBController* clones[] = {Clone(&Master, 0), Clone(&Master, 2), Clone(&Master, 3)};
  for (TTreeDBController* clone : clones) ASSERT_NE(clone, nullptr);
  const struct { int Clone, Order; } steps[] = {{1, 102}, {0, 100}, {2, 103}, {1, 101}};
  for (const auto& step : steps) {
    TTreeDBController* focused = clones[step.Clone];
    ASSERT_TRUE(focused->ChangeFocusedRecordIndex(focused->FindRecordIndexByKey(step.Order)));
    EXPECT_EQ(Orders.FieldByName("no")->AsInteger(), step.Order);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "order " << step.Order << ", clone " << i);
      EXPECT_EQ(clones[i]->GetFocusedRowIndex() >= 0, i == step.Clone);
      EXPECT_EQ(clones[i]->DBProvider()->IsDetailSynchronized(), i == step.Clone);
    }
  }
}

// A lock taken while the shared dataset edits makes every clone reload afterwards, but not the
// pattern, which loads no records.
TEST_F(DBMasterDetailTest, ALockDuringAnEditMarksTheClonesForRefresh) {
  TTreeDBController* first = Clone(&Master, 0);
  TTreeDBController* third = Clone(&Master, 2);
  ASSERT_TRUE(first && third);
  ASSERT_TRUE(third->ChangeFocusedRecordIndex(third->FindRecordIndexByKey(101)));
  Orders.Edit();
  third->DBProvider()->Lock();
  EXPECT_TRUE(first->DBProvider()->RefreshPending());
  EXPECT_TRUE(third->DBProvider()->RefreshPending());
  EXPECT_FALSE(OrderPattern.DBProvider()->RefreshPending());
  third->DBProvider()->Unlock();
  Orders.Cancel();
}

// A clone that did not load last edits its own record: focusing it makes it the clone the
// dataset stands on, and the edited record follows the dataset's.
TEST_F(DBMasterDetailTest, AnEarlierClonesEditReachesItsRecord) {
  TTreeDBController* first = Clone(&Master, 2); // customer 3: orders 101, 102
  ASSERT_NE(Clone(&Master, 4), nullptr);        // loads last: takes the mark
  ASSERT_FALSE(first->DBProvider()->DetailSynchronizedMark());
  const int record = first->FindRecordIndexByKey(102);
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(record));
  ASSERT_TRUE(first->SetEditValue(0, 1020, evkValue));
  EXPECT_EQ(Orders.State(), dsEdit);
  EXPECT_EQ(VarToStr(first->GetValue(record, 0)), "1020");
  first->Post();
  EXPECT_EQ(first->Column(0), (std::vector<std::string>{"101", "1020"}));
}

// Moving a detail dataset moves its master (up to the root): the master record of the detail
// record is focused and its details expanded down to the clone that shows that record.
TEST_F(DBMasterDetailTest, TheMasterFollowsTheDetailDataset) {
  const struct {
    TClientDataSet* DataSet;
    const char* Field;
    int Value;
    int Customer; // the customer focused afterwards
    int Order;    // the order focused in that customer's clone
    int Line;     // the line focused in that order's clone; 0: none expanded
  } cases[] = {{&Orders, "no", 104, 5, 104, 0},
               {&Lines, "line", 1003, 3, 102, 1003},
               {&Orders, "no", 100, 1, 100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Field << " " << c.Value);
    ASSERT_TRUE(c.DataSet->Locate(c.Field, c.Value, {}));
    EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), c.Customer);
    const int customer = Master.FindRecordIndexByKey(c.Customer);
    EXPECT_EQ(Master.GetFocusedRecordIndex(), customer);
    ASSERT_TRUE(Master.GetDetailExpanding(customer));
    EXPECT_EQ(Master.GetDetailActiveRelationIndex(customer), 0);
    TTreeDBController* orders = Clone(&Master, customer);
    ASSERT_NE(orders, nullptr);
    const int order = orders->GetFocusedRecordIndex();
    ASSERT_GE(order, 0);
    EXPECT_EQ(VarToStr(orders->GetKeyFieldsValues(order)), std::to_string(c.Order));
    EXPECT_EQ(orders->GetDetailExpanding(order), c.Line != 0);
    if (c.Line == 0) continue;
    TTreeDBController* lines = Clone(orders, order);
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->GetFocusedRecordIndex(), 0);
    EXPECT_EQ(VarToStr(lines->GetKeyFieldsValues(lines->GetFocusedRecordIndex())),
              std::to_string(c.Line));
  }
  EXPECT_EQ(Master.ExpandedKeys(), (std::vector<std::string>{"1", "3", "5"}));
}

// A detail record without a master record, or a master that is not synchronised with its
// dataset, does not move the master.
TEST_F(DBMasterDetailTest, TheMasterStaysWhereItCannotFollow) {
  Orders.AppendRecord({105, 9}); // no customer 9
  ASSERT_TRUE(Master.ChangeFocusedRecordIndex(1));
  ASSERT_TRUE(Orders.Locate("no", 105, {}));
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(Master.ExpandedKeys(), std::vector<std::string>{});
  Master.DataModeController()->SetSyncMode(false);
  ASSERT_TRUE(Orders.Locate("no", 104, {}));
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(Master.ExpandedKeys(), std::vector<std::string>{});
}

// A parameterised query over the orders: opening it reads the orders of the customer named by
// its "custid" parameter.
class TOrderQuery : public TDataSet {
  DECLARE_CLASS(TOrderQuery, TDataSet)
public:
  explicit TOrderQuery(TComponent* AOwner = nullptr) : TDataSet(AOwner) {
    FParams.CreateParam(ftInteger, "custid", ptInput);
  }
  TParams* Params() const { return const_cast<TParams*>(&FParams); }
  std::vector<std::pair<int, int>> Orders; // order number, customer
  int Opens = 0;

protected:
  void InternalOpen() override {
    ++Opens;
    if (FieldDefs()->Count() == 0) {
      FieldDefs()->Add("no", ftInteger);
      FieldDefs()->Add("custid", ftInteger);
    }
    FRows.clear();
    const Variant customer = FParams.ParamValues("custid");
    for (const auto& order : Orders)
      if (SameVariants(Variant(order.second), customer)) FRows.push_back(order);
  }
  void InternalClose() override { FRows.clear(); }
  int RowCount() const override { return int(FRows.size()); }
  Variant RowValue(int Row, int Column) const override {
    return Column == 0 ? FRows[size_t(Row)].first : FRows[size_t(Row)].second;
  }
  Int64 RowId(int Row) const override { return FRows[size_t(Row)].first; }
  int RowOfId(Int64 Id) const override {
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].first == Id) return int(i);
    return -1;
  }
  void InternalInsertRow(int, const std::vector<Variant>&) override { ReadOnly(); }
  void InternalUpdateRow(int, const std::vector<Variant>&) override { ReadOnly(); }
  void InternalDeleteRow(int) override { ReadOnly(); }

private:
  [[noreturn]] void ReadOnly() { DatabaseError("read-only query", this); }
  TParams FParams;
  std::vector<std::pair<int, int>> FRows;
};

} // namespace
BEGIN_PUBLISHED(TOrderQuery, TDataSet)
  PUBLISH_PROPERTY_READONLY(Params)
END_PUBLISHED(TOrderQuery, TDataSet)
namespace {

// Customers -> their orders through one parameterised query in SQL mode: the query holds the
// orders of one customer at a time, and each clone re-queries it for its own master record.
class DBSqlDetailTest : public DBDataTest {
protected:
  void SetUp() override {
    DBDataTest::SetUp();
    Query.Orders = {{100, 1}, {101, 3}, {102, 3}, {103, 4}, {104, 5}};
    Query.Open();
    QuerySource.SetDataSet(&Query);
    Master.BeginUpdate();
    for (const char* name : {"id", "name", "city", "amount"}) Master.AddColumn(name);
    Master.SetKeyFieldNames("id");
    Master.SetDataSource(&Source);
    Master.EndUpdate();
    Pattern.BeginUpdate();
    Pattern.AddColumn("no");
    Pattern.AddColumn("custid");
    Pattern.SetKeyFieldNames("no");
    Pattern.SetDataSource(&QuerySource);
    Pattern.SetMasterRelation(Master.Relations()->Add(&Level), true);
    Pattern.SetDetailKeyFieldNames("custid");
    Pattern.SetMasterKeyFieldNames("id");
    Pattern.DataModeController()->SetDetailInSQLMode(true);
    Pattern.EndUpdate();
  }
  void TearDown() override { Master.ClearDetails(); }
  TTreeDBController* Clone(int RecordIndex) {
    return static_cast<TTreeDBController*>(Master.GetDetailDataController(RecordIndex, 0));
  }
  TOrderQuery Query;
  TDataSource QuerySource{nullptr};
  TColumn Level;
  TTreeDBController Pattern, Master; // the master goes first
};

TEST_F(DBSqlDetailTest, EachCloneQueriesForItsMasterRecordWhenFocused) {
  TTreeDBController* third = Clone(2); // customer 3
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Column(0), (std::vector<std::string>{"101", "102"}));
  TTreeDBController* first = Clone(0); // customer 1: the query now holds customer 1's orders
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Column(0), std::vector<std::string>{"100"});
  EXPECT_EQ(VarToStr(Query.Params()->ParamValues("custid")), "1");
  // The query's change was not customer 3's: that clone kept its records, and a change of the
  // query reloads only the clone it was made for (the others do not query it back).
  EXPECT_EQ(third->Column(0), (std::vector<std::string>{"101", "102"}));
  const int opens = Query.Opens, thirdLoads = third->Loads, firstLoads = first->Loads;
  Query.Refresh();
  EXPECT_EQ(Query.Opens, opens);
  EXPECT_EQ(third->Loads, thirdLoads);
  EXPECT_GT(first->Loads, firstLoads);
  EXPECT_EQ(VarToStr(Query.Params()->ParamValues("custid")), "1");

  const struct {
    TTreeDBController* Clone;
    int Order;
    bool Requeried;
  } steps[] = {{third, 102, true}, {third, 101, false}, {first, 100, true}, {third, 102, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "order " << step.Order);
    const int opens = Query.Opens;
    ASSERT_TRUE(step.Clone->ChangeFocusedRecordIndex(step.Clone->FindRecordIndexByKey(step.Order)));
    EXPECT_EQ(Query.Opens > opens, step.Requeried);
    EXPECT_EQ(Query.FieldByName("no")->AsInteger(), step.Order);
    TTreeDBController* other = step.Clone == first ? third : first;
    EXPECT_LT(other->GetFocusedRowIndex(), 0);
    EXPECT_EQ(first->Column(0), std::vector<std::string>{"100"});
    EXPECT_EQ(third->Column(0), (std::vector<std::string>{"101", "102"}));
  }
}

TEST_F(DBSqlDetailTest, TheCurrentQueryIsTheOneWhoseParametersHoldTheKey) {
  Query.Params()->SetParamValues("custid", 3);
  TcxDBProviderDetailFilterAdapter* adapter = Pattern.GetDetailFilterAdapter();
  const struct {
    TDataSet* DataSet;
    Variant Key;
    bool Current;
  } cases[] = {{&Query, 3, true},
               {&Query, 4, false},
               {&Query, Null(), false},
               {&Customers, 3, false}}; // the in-memory dataset has no "Params"
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DataSet->ClassName() + " " + VarToStr(c.Key));
    EXPECT_EQ(adapter->IsCurrentQuery(c.DataSet, "custid", c.Key), c.Current);
  }
  // Without "Params" SQL-mode positioning does nothing.
  Customers.SetRecNo(3);
  bool reopened = false;
  adapter->DetailFirst(&Customers, "id", 1, true, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(Customers.RecNo(), 3);

  // The current query is only rewound; another key re-queries, and a query that cannot be
  // opened again leaves the dataset's controls enabled.
  Query.Close();
  Query.Open(); // the rows of customer 3
  const int opens = Query.Opens;
  Query.Last();
  adapter->DetailFirst(&Query, "custid", 3, true, reopened);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(Query.Opens, opens);
  EXPECT_EQ(Query.FieldByName("no")->AsInteger(), 101);
  adapter->DetailFirst(&Query, "custid", 4, true, reopened);
  EXPECT_TRUE(reopened);
  EXPECT_EQ(Query.Opens, opens + 1);
  EXPECT_EQ(Query.FieldByName("no")->AsInteger(), 103);
  struct TRefuser : TObject {
    void BeforeOpen(TDataSet*) { throw EDatabaseError("server gone"); }
  } refuser;
  Query.BeforeOpen = MakeEvent<&TRefuser::BeforeOpen>(&refuser);
  reopened = false;
  EXPECT_THROW(adapter->DetailFirst(&Query, "custid", 5, true, reopened), EDatabaseError);
  Query.BeforeOpen = nullptr;
  EXPECT_FALSE(reopened);
  EXPECT_FALSE(Query.ControlsDisabled());
}

// ---------------------------------------------------------------------------------------------
// Grid mode

TEST_F(DBDataTest, GridModeIsRefusedWhereItCannotWork) {
  auto c = MakeController();
  c->DataModeController()->SetGridMode(true);
  EXPECT_TRUE(c->IsGridMode());
  c->DataModeController()->SetGridModeBufferCount(-3);
  EXPECT_EQ(c->DataModeController()->GridModeBufferCount(), 0);
  c->Groups()->ChangeGrouping(2, 0);
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->GetRecordCount(), 5);
  c->Groups()->ChangeGrouping(2, -1);
  EXPECT_TRUE(c->IsGridMode());

  // A pattern (a detail level's definition) loads no records: no grid mode either.
  c->SetIsPattern(true);
  EXPECT_FALSE(c->IsGridMode());
  c->SetIsPattern(false);
  EXPECT_TRUE(c->IsGridMode());

  Customers.Close();
  Customers.SetUniDirectional(true);
  Customers.Open();
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->GetRecordCount(), 5);
}

class DBGridModeTest : public DBDataTest {
protected:
  void SetUp() override {
    DBDataTest::SetUp();
    for (int i = 6; i <= 20; ++i)
      Customers.AppendRecord({i, AnsiString("N").append(std::to_string(i)), "X", double(i)});
    Customers.First();
    C = MakeController();
    C->DataModeController()->SetGridModeBufferCount(4);
    C->DataModeController()->SetGridMode(true);
  }
  std::vector<std::string> Window() { return C->Column(0); }
  std::unique_ptr<TTestDBController> C;
};

TEST_F(DBGridModeTest, ScrollingMovesTheWindow) {
  ASSERT_TRUE(C->IsGridMode());
  EXPECT_EQ(Window(), (std::vector<std::string>{"1", "2", "3", "4"}));
  C->Scroll(3);
  EXPECT_EQ(Window(), (std::vector<std::string>{"4", "5", "6", "7"}));
  C->Scroll(0);
  EXPECT_EQ(Window(), (std::vector<std::string>{"4", "5", "6", "7"}));
  C->GotoLast();
  EXPECT_EQ(Window(), (std::vector<std::string>{"17", "18", "19", "20"}));
  EXPECT_EQ(C->GetFocusedRowIndex(), 3);
  C->GotoFirst();
  EXPECT_EQ(Window(), (std::vector<std::string>{"1", "2", "3", "4"}));
  // In grid mode no value is copied into storage.
  EXPECT_TRUE(static_cast<TcxDBDataField*>(C->Fields()->Items(0))->IsUnbound());
}

TEST_F(DBGridModeTest, CursorAndFocusFollowEachOther) {
  // The focus moves the dataset within the window.
  ASSERT_TRUE(C->ChangeFocusedRowIndex(2));
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 3);
  // The dataset moved beyond the window brings the window along, the focus on its record.
  Customers.SetRecNo(12);
  ASSERT_GE(C->GetFocusedRowIndex(), 0);
  EXPECT_EQ(C->GetValue(C->GetFocusedRecordIndex(), 0).AsInteger(), 12);
  const std::vector<std::string> window = Window();
  EXPECT_EQ(window.size(), 4u);
  EXPECT_NE(std::find(window.begin(), window.end(), "12"), window.end());
  C->GotoNext();
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 13);
  EXPECT_EQ(C->GetValue(C->GetFocusedRecordIndex(), 0).AsInteger(), 13);
}

// Grid mode keeps no values in storage: an edit still goes through the dataset; an item
// without a dataset field cannot be edited.
TEST_F(DBGridModeTest, EditsGoThroughTheDataset) {
  ASSERT_TRUE(C->ChangeFocusedRowIndex(1));
  ASSERT_TRUE(C->SetEditValue(1, "Cemil", evkValue));
  EXPECT_EQ(Customers.State(), dsEdit);
  C->Post();
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cemil");
  EXPECT_EQ(VarToStr(C->GetValue(C->GetFocusedRecordIndex(), 1)), "Cemil");
  const int unbound = C->AddColumn("nosuchfield");
  EXPECT_FALSE(C->SetEditValue(unbound, "x", evkValue));
  EXPECT_EQ(Customers.State(), dsBrowse);
}

TEST_F(DBGridModeTest, IncrementalSearchWalksTheDataset) {
  // Names: Ayla Cem Deniz Ece Fikret N6 .. N20; the window holds the first four.
  TcxDataControllerSearch* search = C->Search();
  ASSERT_TRUE(search->Locate(1, "fik"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Fikret");
  EXPECT_EQ(VarToStr(C->GetValue(C->GetFocusedRecordIndex(), 1)), "Fikret");
  EXPECT_TRUE(C->Searching());
  // The next match lies beyond the window; there is none after N1x going on.
  ASSERT_TRUE(search->Locate(1, "n1"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N10");
  ASSERT_TRUE(search->LocateNext(true));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N11");
  Customers.SetRecNo(19);
  EXPECT_FALSE(search->LocateNext(true)); // N20 does not match, and a next search does not wrap
  EXPECT_EQ(Customers.RecNo(), 19);
  // A new search wraps round to the start; a text found nowhere leaves the dataset in place.
  ASSERT_TRUE(search->Locate(1, "ce"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");
  EXPECT_FALSE(search->Locate(1, "zz"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// A view whose search text fails part way through the walk: the failure reaches the caller with
// the dataset back on the record it stood on, no notify lock held and the controls enabled.
TEST_F(DBGridModeTest, AFailingSearchPutsTheDatasetBack) {
  Customers.SetRecNo(2);
  int reads = 0;
  C->SearchText = [&](int, int) -> AnsiString {
    if (++reads > 3) throw EDatabaseError("no search text");
    return "x";
  };
  EXPECT_THROW(C->Search()->Locate(1, "zz"), EDatabaseError);
  EXPECT_GT(reads, 3);
  EXPECT_EQ(Customers.RecNo(), 2);
  EXPECT_EQ(C->Provider()->NotifyLockCount(), 0);
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// A view that searches by its own text ("<id>:<name>") is asked for it in both modes; in grid
// mode record index -1 stands for the dataset's current record, and only while the search reads
// it.
TEST_F(DBGridModeTest, IncrementalSearchAsksTheViewForItsText) {
  C->SearchText = [this](int RecordIndex, int ItemIndex) {
    return VarToStr(C->GetValue(RecordIndex, 0)) + ":" +
           C->TcxDBDataController::GetIncrementalSearchText(RecordIndex, ItemIndex);
  };
  for (const bool gridMode : {true, false}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
    C->DataModeController()->SetGridMode(gridMode);
    Customers.First();
    TcxDataControllerSearch* search = C->Search();
    ASSERT_TRUE(search->Locate(1, "12:n"));
    EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N12");
    EXPECT_EQ(VarToStr(C->GetValue(C->GetFocusedRecordIndex(), 1)), "N12");
    EXPECT_FALSE(search->Locate(1, "fik")); // the view's text starts with the id
    EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N12");
    search->Cancel();
  }
  C->DataModeController()->SetGridMode(true);
  EXPECT_THROW(C->GetDisplayText(-1, 1), EcxInvalidDataControllerOperation);
  EXPECT_THROW(C->GetValue(-1, 1), EcxInvalidDataControllerOperation);
}

TEST_F(DBGridModeTest, KeysBeyondTheWindowAreLocatedInTheDataset) {
  C->SetKeyFieldNames("id");
  EXPECT_TRUE(C->LocateByKey(15));
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 15);
  ASSERT_GE(C->GetFocusedRowIndex(), 0);
  EXPECT_EQ(C->GetValue(C->GetFocusedRecordIndex(), 0).AsInteger(), 15);
  EXPECT_FALSE(C->LocateByKey(99));
}

TEST_F(DBGridModeTest, ResizingTheBufferReloadsTheWindow) {
  C->DataModeController()->SetGridModeBufferCount(6);
  EXPECT_EQ(Window(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  C->DataModeController()->SetGridModeBufferCount(0); // the default size holds every record
  EXPECT_EQ(C->GetRecordCount(), 20);
}

TEST_F(DBGridModeTest, DeletingTheSelectionDeletesTheBookmarkedRecords) {
  C->SetMultiSelect(true);
  C->SetSelectionAnchor(1);
  C->SelectFromAnchor(2, false);
  C->DeleteSelection();
  EXPECT_EQ(Customers.RecordCount(), 18);
  EXPECT_FALSE(Customers.Locate("id", 2, {}));
  EXPECT_FALSE(Customers.Locate("id", 3, {}));
  EXPECT_EQ(C->GetSelectedCount(), 0);
}

TEST_F(DBGridModeTest, SelectAllCoversTheWholeDataset) {
  C->SetMultiSelect(true);
  C->SelectAll();
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 20);
  EXPECT_EQ(C->GetSelectedCount(), 20);
  EXPECT_EQ(Customers.RecNo(), 1);
  EXPECT_TRUE(C->IsRowSelected(2));
  EXPECT_EQ(C->GetSelectedRowIndex(0), 0);
  EXPECT_EQ(C->GetSelectedRowIndex(10), -1); // outside the loaded window
  EXPECT_EQ(C->GetSelectedBookmark(19), C->DBSelection()->Bookmarks(19));
  EXPECT_THROW(C->GetSelectedBookmark(20), EListError); // beyond the selection: no wild read
  EXPECT_THROW(C->GetSelectedBookmark(-1), EListError);
  // The window at the far end shows its rows selected as well.
  C->GotoLast();
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(C->IsRowSelected(row)) << row;
  EXPECT_EQ(C->GetSelectedRowIndex(19), 3);
}

// Selecting every record walks the dataset: a record being edited is cancelled first (the walk
// never sees a half-edited record), and a failure on the way leaves nothing selected and the
// dataset where it was, its controls enabled.
TEST_F(DBGridModeTest, SelectAllCancelsAnEditAndFailsCleanly) {
  C->SetMultiSelect(true);
  Customers.SetRecNo(2);
  Customers.Edit();
  Customers.FieldByName("name")->SetAsString("Changed");
  C->SelectAll();
  EXPECT_EQ(Customers.State(), dsBrowse);
  EXPECT_EQ(C->GetSelectedCount(), 20);
  ASSERT_TRUE(Customers.Locate("id", 2, {}));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");

  C->ClearSelection();
  Customers.SetRecNo(3);
  struct TFailer : TObject {
    void AfterScroll(TDataSet* D) {
      if (Armed && D->FieldByName("id")->AsInteger() == 10) throw EDatabaseError("lost");
    }
    bool Armed = true;
  } failer;
  Customers.AfterScroll = MakeEvent<&TFailer::AfterScroll>(&failer);
  EXPECT_THROW(C->SelectAll(), EDatabaseError);
  failer.Armed = false;
  Customers.AfterScroll = nullptr;
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 0);
  EXPECT_EQ(C->GetSelectedCount(), 0);
  EXPECT_EQ(Customers.RecNo(), 3);
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// The notify lock cancels a pending edit; when the dataset refuses to cancel, the lock and the
// disabled controls are undone before the refusal reaches the caller, so the dataset's later
// changes still reach every controller.
TEST_F(DBGridModeTest, ARefusedCancelLeavesNoNotifyLock) {
  struct TRefuser : TObject {
    void BeforeCancel(TDataSet*) {
      if (Armed) throw EDatabaseError("cannot cancel");
    }
    bool Armed = true;
  } refuser;
  auto other = MakeController(); // a second controller on the dataset, loading all records
  C->SetMultiSelect(true);
  Customers.BeforeCancel = MakeEvent<&TRefuser::BeforeCancel>(&refuser);
  Customers.Edit();
  Customers.FieldByName("name")->SetAsString("Changed");
  EXPECT_THROW(C->SelectAll(), EDatabaseError);
  refuser.Armed = false;
  Customers.BeforeCancel = nullptr;
  EXPECT_EQ(C->Provider()->NotifyLockCount(), 0);
  EXPECT_FALSE(Customers.ControlsDisabled());
  Customers.Post();
  Customers.AppendRecord({21, "Hale", "X", 1.0});
  EXPECT_EQ(other->GetRecordCount(), 21);
  EXPECT_EQ(VarToStr(other->GetValue(0, 1)), "Changed");
}

TEST_F(DBGridModeTest, ShiftExtendingAddsOneBookmark) {
  C->SetMultiSelect(true);
  C->SetSelectionAnchor(1);
  C->SelectFromAnchor(2, false);
  ASSERT_EQ(C->DBSelection()->BookmarkCount(), 2);
  C->SelectFromAnchor(3, false);
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 3);
  EXPECT_TRUE(C->IsRowSelected(3));
  C->SelectFromAnchor(2, false);
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 2);
  EXPECT_FALSE(C->IsRowSelected(3));
  EXPECT_TRUE(C->IsRowSelected(1));
  EXPECT_EQ(C->GetSelectionAnchorBookmark(), C->DBSelection()->GetRowBookmark(1));

  auto normal = MakeController();
  EXPECT_THROW(normal->GetSelectionAnchorBookmark(), EcxInvalidDataControllerOperation);
  EXPECT_THROW(normal->GetSelectedBookmark(0), EcxInvalidDataControllerOperation);
}

TEST_F(DBGridModeTest, EveryRecordIsWalkedForExport) {
  std::vector<int> ids;
  C->ForEachRow(false, [&](int Row, const TcxDataRowInfo&) {
    ids.push_back(C->GetValue(C->GetRowInfo(Row).RecordIndex, 0).AsInteger());
  });
  ASSERT_EQ(ids.size(), 20u);
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 20);
}

TEST_F(DBGridModeTest, BookmarkSavedTwiceNotifiesOnce) {
  C->SaveBookmark();
  C->SaveBookmark();
  EXPECT_EQ(C->Bookmarks, 1);
  EXPECT_TRUE(C->IsBookmarkAvailable());
  C->Scroll(5);
  C->GotoBookmark();
  EXPECT_EQ(Customers.RecNo(), 1);
}

TEST_F(DBDataTest, AssignCopiesTheBindingAndTheModes) {
  auto a = MakeController("id");
  a->DataModeController()->SetSmartRefresh(true);
  a->DataModeController()->SetSyncMode(false);
  a->DataModeController()->SetGridModeBufferCount(7);
  a->SetDetailKeyFieldNames("custid");
  a->SetMasterKeyFieldNames("id");
  a->DBFilter()->SetIgnoreOrigin(false);
  TTestDBController b;
  b.AddColumn("name");
  b.Assign(a.get());
  EXPECT_EQ(b.DataSource(), &Source);
  EXPECT_EQ(b.KeyFieldNames(), "id");
  EXPECT_EQ(b.GetMasterDetailKeyFieldNames(), "custid");
  EXPECT_TRUE(b.DataModeController()->SmartRefresh());
  EXPECT_FALSE(b.DataModeController()->SyncMode());
  EXPECT_EQ(b.DataModeController()->GridModeBufferCount(), 7);
  EXPECT_FALSE(b.DBFilter()->IgnoreOrigin());
  EXPECT_EQ(b.GetRecordCount(), 5);
  // Without sync mode the dataset does not follow the focus.
  ASSERT_TRUE(b.ChangeFocusedRowIndex(3));
  EXPECT_EQ(Customers.RecNo(), 1);
}

// A view that stores its dataset controller's settings with its description, as a grid view
// does; its handlers are published methods, so the controller's events are stored by name.
class TStoredView : public TComponent {
  DECLARE_CLASS(TStoredView, TComponent)
public:
  explicit TStoredView(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    for (const char* name : {"id", "name", "city", "amount"}) FController.AddColumn(name);
  }
  TcxDBDataController* DataController() const { return &FController; }
  TTestDBController& Controller() { return FController; }
  void BeforeChange(TcxDBDataFilterCriteria*, TDataSet*, const AnsiString&) {}
  void HasChildren(TcxDBDataController*, int, int, const AnsiString&, const Variant&, bool&) {}
  void DetailFirst(TcxDBDataModeController*, TDataSet*, const AnsiString&, const Variant&, bool&) {}

private:
  mutable TTestDBController FController;
};

} // namespace
BEGIN_PUBLISHED(TStoredView, TComponent)
  PUBLISH_PROPERTY_READONLY(DataController)
  PUBLISH_METHOD(BeforeChange)
  PUBLISH_METHOD(HasChildren)
  PUBLISH_METHOD(DetailFirst)
END_PUBLISHED(TStoredView, TComponent)
namespace {

TEST(DBStoredSettings, AControllersSettingsSurviveItsStoredDescription) {
  TStoredView written;
  TTestDBController& a = written.Controller();
  TcxDBDataModeController* mode = a.DataModeController();
  mode->SetDetailInSQLMode(true);
  mode->SetGridModeBufferCount(25);
  mode->SetSmartRefresh(true);
  mode->SetSyncMode(false);
  mode->SetOnDetailFirst(MakeEvent<&TStoredView::DetailFirst>(&written));
  a.SetKeyFieldNames("id");
  a.SetDetailKeyFieldNames("custid;branch");
  a.SetMasterKeyFieldNames("id;branch");
  a.SetOnDetailHasChildren(MakeEvent<&TStoredView::HasChildren>(&written));
  TcxDBDataFilterCriteria* filter = a.DBFilter();
  filter->SetAutoDataSetFilter(true);
  filter->SetIgnoreOrigin(false);
  filter->SetDateTimeFormat("dd.mm.yyyy");
  filter->SetOnBeforeChange(MakeEvent<&TStoredView::BeforeChange>(&written));
  auto* sum = static_cast<TcxDBDataSummaryItem*>(a.Summary()->FooterSummaryItems()->Add());
  sum->SetKind(skSum);
  sum->SetFieldName("amount");

  TMemoryStream stream;
  WriteComponent(&stream, &written);
  stream.SetPosition(0);
  TStoredView read;
  ReadComponent(&stream, &read);
  TTestDBController& b = read.Controller();
  mode = b.DataModeController();
  EXPECT_TRUE(mode->DetailInSQLMode());
  EXPECT_EQ(mode->GridModeBufferCount(), 25);
  EXPECT_TRUE(mode->SmartRefresh());
  EXPECT_FALSE(mode->SyncMode());
  EXPECT_FALSE(mode->GridMode());
  EXPECT_TRUE(mode->OnDetailFirst() == MakeEvent<&TStoredView::DetailFirst>(&read));
  EXPECT_EQ(b.KeyFieldNames(), "id");
  EXPECT_EQ(b.DetailKeyFieldNames(), "custid;branch");
  EXPECT_EQ(b.MasterKeyFieldNames(), "id;branch");
  EXPECT_TRUE(b.OnDetailHasChildren() == MakeEvent<&TStoredView::HasChildren>(&read));
  filter = b.DBFilter();
  EXPECT_TRUE(filter->AutoDataSetFilter());
  EXPECT_FALSE(filter->IgnoreOrigin());
  EXPECT_EQ(filter->DateTimeFormat(), "dd.mm.yyyy");
  EXPECT_TRUE(filter->OnBeforeChange() == MakeEvent<&TStoredView::BeforeChange>(&read));
  ASSERT_EQ(b.Summary()->FooterSummaryItems()->Count(), 1);
  auto* item = static_cast<TcxDBDataSummaryItem*>(b.Summary()->FooterSummaryItems()->Items(0));
  EXPECT_EQ(item->FieldName(), "amount");
  EXPECT_EQ(item->Kind(), skSum);
}

// A dataset action offered to the controller works on its data source; the focus follows.
class TLastAction : public TBasicAction {
public:
  TLastAction() : TBasicAction(nullptr) {}
  bool HandlesTarget(TObject* Target) override { return dynamic_cast<TDataSource*>(Target); }
  void ExecuteTarget(TObject* Target) override {
    static_cast<TDataSource*>(Target)->DataSet()->Last();
  }
  void UpdateTarget(TObject*) override { ++Updates; }
  int Updates = 0;
};

TEST_F(DBDataTest, DatasetActionsWorkThroughTheController) {
  auto c = MakeController("id");
  TLastAction last;
  EXPECT_TRUE(c->UpdateAction(&last));
  EXPECT_EQ(last.Updates, 1);
  EXPECT_TRUE(c->ExecuteAction(&last));
  EXPECT_EQ(Customers.RecNo(), 5);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 4);
  TBasicAction other(nullptr);
  EXPECT_FALSE(c->ExecuteAction(&other));
  EXPECT_FALSE(c->UpdateAction(&other));
  TTestDBController unbound;
  EXPECT_FALSE(unbound.ExecuteAction(&last));
}

TEST_F(DBDataTest, DatasetCountsOfAClosedDataset) {
  auto c = MakeController();
  EXPECT_EQ(c->GetDataSetRecordCount(), 5);
  Customers.Close();
  EXPECT_EQ(c->GetDataSetRecordCount(), 0);
  EXPECT_EQ(c->GetRecNo(), -1);
}

} // namespace
