// The dataset-bound data controller over the in-memory dataset (the fixture of
// DBDataTestFixture.h): master-detail: clones loading their master record's details, expansion and
// selection kept by key two levels deep, and the SQL-mode detail query.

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

} // namespace
