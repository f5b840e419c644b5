// The dataset table view: columns bound to fields by name take their captions and widths from
// the fields; the report query on SQLite through ODBC, sorted and grouped by its columns, shows
// the order and the group heads of SQLite's own ORDER BY and GROUP BY.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/platform/db/ReportQuery.h"

namespace {

class DBTableViewTest : public GridTest {
protected:
  TcxGridDBTableView* View = nullptr;
  TDataSource Source{nullptr};

  void SetUp() override {
    GridTest::SetUp();
    View = static_cast<TcxGridDBTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
    View->SetName("DBTableView1");
    NewLevel(Grid, "Level1", View);
    View->DataController()->SetDataSource(&Source);
  }
  void TearDown() override {
    View->DataController()->SetDataSource(nullptr);
    GridTest::TearDown();
  }
  // A column for every field of the dataset, in field order.
  void AddColumnsFromFields(TDataSet* ADataSet) {
    for (int i = 0; i < ADataSet->FieldCount(); ++i)
      View->CreateColumn()->DataBinding()->SetFieldName(ADataSet->Fields(i)->FieldName());
  }
  std::vector<std::string> ColumnTexts(int AColumn) {
    std::vector<std::string> texts;
    for (int i = 0; i < View->ViewData()->GetRowCount(); ++i) {
      TcxCustomGridRow* row = View->ViewData()->GetRow(i);
      if (row->GetIsData()) texts.push_back(row->GetDisplayText(AColumn));
    }
    return texts;
  }
};

TEST_F(DBTableViewTest, ColumnsTakeCaptionsAndWidthsFromTheirFields) {
  TClientDataSet people(nullptr);
  people.FieldDefs()->Add("id", ftInteger);
  people.FieldDefs()->Add("name", ftString, 20);
  people.CreateDataSet();
  people.FieldByName("name")->SetDisplayLabel("Ad");
  people.FieldByName("name")->SetDisplayWidth(10);
  people.FieldByName("id")->SetDisplayWidth(1);
  people.AppendRecord({1, "Ayla"});
  Source.SetDataSet(&people);
  AddColumnsFromFields(&people);
  TcxGridDBColumn* unbound = View->CreateColumn();
  unbound->DataBinding()->SetFieldName("nosuchfield");

  // "0" measured on a canvas of its own in the grid's font.
  TBitmap bitmap;
  bitmap.Canvas()->SetFont(Grid->Font());
  const int zero = bitmap.Canvas()->TextWidth("0");
  ASSERT_GT(zero, 0);
  struct Case {
    TcxGridDBColumn* Column;
    const char* Caption;
    int Width;
  } cases[] = {
      {View->Columns(0), "id", 20},            // 1 x "0" + 4 is below MinWidth
      {View->Columns(1), "Ad", 10 * zero + 4}, // the display label and width
      {unbound, "nosuchfield", 64},            // no field: the name and 64
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(c.Column->Caption(), c.Caption);
    EXPECT_EQ(c.Column->Width(), std::max(c.Width, 20));
  }
  unbound->SetMinWidth(80);
  EXPECT_EQ(unbound->Width(), 80);
  EXPECT_EQ(ColumnTexts(1), std::vector<std::string>{"Ayla"});

  // The stored field name rebinds a column.
  Variant name;
  ASSERT_TRUE(unbound->GetStoredPropertyValue("FieldName", name));
  EXPECT_EQ(name.AsString(), "nosuchfield");
  unbound->SetStoredPropertyValue("FieldName", Variant(AnsiString("name")));
  EXPECT_EQ(unbound->DataBinding()->Field(), people.FieldByName("name"));
  EXPECT_EQ(unbound->Caption(), "Ad");
  std::vector<AnsiString> names;
  unbound->GetStoredProperties(names);
  EXPECT_EQ(names.back(), "FieldName");
}

TEST_F(DBTableViewTest, TheAutoDataSetFilterIsAStoredValueOfTheController) {
  View->SetStorageGroups(TcxCustomGridTableView::sgFilter);
  struct Case {
    const char* Text;
    bool Want;
  } cases[] = {{"TRUE", true}, {"false", false}, {"True", true}, {"FALSE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(AnsiString(c.Text)));
    EXPECT_EQ(View->DataController()->DBFilter()->AutoDataSetFilter(), c.Want);
    Variant back;
    ASSERT_TRUE(View->GetStoredPropertyValue("FilterAutoDataSetFilter", back));
    EXPECT_EQ(back.AsBoolean(), c.Want);
  }
  EXPECT_THROW(View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(AnsiString("no"))),
               EPropertyConvertError);
  Variant other;
  EXPECT_FALSE(View->DataController()->GetStoredValue("FilterSomething", other));
  // Outside grid mode the controller leaves scrolling to the view.
  EXPECT_EQ(View->DataController()->GetScrollBarPos(), -1);
  EXPECT_EQ(View->DataController()->GetScrollBarRecordCount(), -1);
  EXPECT_FALSE(View->DataController()->ScrollRecords(true));
}

TEST_F(DBTableViewTest, TheViewIsRegisteredAsDBTableWithDatasetColumns) {
  TClass viewClass = nullptr;
  for (int i = 0; i < cxGridRegisteredViews().Count(); ++i)
    if (cxGridRegisteredViews().Descriptions(i) == "DB Table")
      viewClass = cxGridRegisteredViews().Items(i);
  ASSERT_EQ(viewClass, TcxGridDBTableView::StaticClass());
  auto* view = static_cast<TcxGridDBTableView*>(Grid->CreateView(viewClass));
  EXPECT_NE(dynamic_cast<TcxGridDBColumn*>(view->CreateItem()), nullptr);
  EXPECT_NE(dynamic_cast<TcxGridItemDBDataBinding*>(view->Columns(0)->DataBinding()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The report query on SQLite

class TSqliteFile {
public:
  TSqliteFile() {
    const int fd = mkstemp(FPath);
    if (fd < 0) throw std::runtime_error("cannot make a temporary database file");
    close(fd);
    FConnection = std::make_unique<TADOConnection>(nullptr);
    FConnection->SetConnectionString(AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Database=") +
                                     FPath);
  }
  ~TSqliteFile() {
    FConnection.reset();
    std::remove(FPath);
  }
  TADOConnection& Connection() { return *FConnection; }

private:
  char FPath[24] = "/tmp/gridviewXXXXXX";
  std::unique_ptr<TADOConnection> FConnection;
};

std::vector<std::string> Strings(TADOConnection& AConn, const char* ASql) {
  TADOQuery q(nullptr);
  q.SetConnection(&AConn);
  q.SQL()->Add(ASql);
  q.Open();
  std::vector<std::string> result;
  for (; !q.Eof(); q.Next()) result.push_back(q.Fields(0)->AsString());
  return result;
}

TEST_F(DBTableViewTest, TheReportQueryOnSqliteSortsAndGroupsAsSqliteDoes) {
  TSqliteFile db;
  TADOConnection& conn = db.Connection();
  for (const char* sql :
       {"CREATE TABLE cihazlar (id INTEGER, serino VARCHAR(20), firma VARCHAR(50), aktif BIT)",
        "CREATE TABLE sayacfaturaendeks (id INTEGER, sayacserino VARCHAR(20), tarih VARCHAR(20), "
        "saat VARCHAR(20), aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
        "CREATE TABLE sayacokuma (id INTEGER, sayacserino VARCHAR(20), tarih VARCHAR(20), "
        "saat VARCHAR(20), aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
        "CREATE TABLE ayarlar (KAPSMSSINIR REAL, INDSMSSINIR REAL)",
        "INSERT INTO ayarlar VALUES (0.15, 0.2)",
        "INSERT INTO cihazlar VALUES (1, 'S1', 'Mavi', 1)",
        "INSERT INTO cihazlar VALUES (2, 'S2', 'Akdeniz', 0)",
        "INSERT INTO cihazlar VALUES (3, 'S3', 'Toros', 1)",
        "INSERT INTO cihazlar VALUES (4, 'S4', 'Bereket', 0)",
        "INSERT INTO cihazlar VALUES (5, 'S5', 'Kuzey', 1)",
        "INSERT INTO sayacfaturaendeks VALUES (1, 'S1', '2024-01-01', '2024-01-01', 100, 10, 5)",
        "INSERT INTO sayacokuma VALUES (1, 'S1', '2024-01-15', '2024-01-15', 160, 19, 9)"})
    conn.Execute(sql);
  TADOQuery query(nullptr);
  query.SetConnection(&conn);
  for (const char* line : ReportSql) query.SQL()->Add(line);
  query.Open();
  Source.SetDataSet(&query);
  AddColumnsFromFields(&query);

  ASSERT_EQ(View->ColumnCount(), query.FieldCount());
  TcxGridDBColumn* firma = nullptr;
  TcxGridDBColumn* aktif = nullptr;
  for (int i = 0; i < View->ColumnCount(); ++i) {
    EXPECT_EQ(View->Columns(i)->Caption(), query.Fields(i)->DisplayName());
    if (View->Columns(i)->DataBinding()->FieldName() == "firma") firma = View->Columns(i);
    // The installation's flag; the consumption of the same name comes later as "aktif_1".
    if (!aktif && View->Columns(i)->DataBinding()->FieldName() == "aktif") aktif = View->Columns(i);
  }
  ASSERT_NE(firma, nullptr);
  EXPECT_EQ(View->ViewData()->GetRowCount(), 5);

  firma->SetSortOrder(soAscending);
  EXPECT_EQ(View->DataController()->GetItemSortOrder(firma->Index()), soAscending);
  EXPECT_EQ(ColumnTexts(firma->Index()),
            Strings(conn, "SELECT firma FROM cihazlar ORDER BY firma"));

  // Grouped by the installation's own active flag: the group heads are SQLite's GROUP BY.
  ASSERT_NE(aktif, nullptr);
  aktif->SetGroupIndex(0);
  EXPECT_EQ(View->DataController()->Groups()->GetGroupingItemIndex(0), aktif->Index());
  std::vector<std::string> heads;
  for (int i = 0; i < View->ViewData()->GetRowCount(); ++i)
    if (!View->ViewData()->GetRow(i)->GetIsData())
      heads.push_back(View->ViewData()->GetRow(i)->GetDisplayText(aktif->Index()));
  EXPECT_EQ(heads.size(), Strings(conn, "SELECT aktif FROM cihazlar GROUP BY aktif").size());
  View->ViewData()->Expand(true);
  EXPECT_EQ(View->ViewData()->GetRowCount(), 7);
  // Within each group the rows keep the name order.
  EXPECT_EQ(ColumnTexts(firma->Index()),
            Strings(conn, "SELECT firma FROM cihazlar ORDER BY aktif, firma"));
  Source.SetDataSet(nullptr);
}

} // namespace
