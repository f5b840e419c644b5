// The dataset-bound data controller over the in-memory dataset (the fixture of
// DBDataTestFixture.h): the dataset helpers, the field-type table, lookup fields and their key
// sub-fields, and the filter's dataset side.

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

} // namespace
