// The dataset table view: columns bound to fields by name take their captions and widths from
// the fields; the report query on SQLite through ODBC, sorted and grouped by its columns, shows
// the order and the group heads of the database's own ORDER BY and GROUP BY, on PostgreSQL too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/support/LookupField.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/SqliteOdbcFile.h"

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
  void CheckReportView(TADOConnection& AConn, bool APostgres);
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

  // "0" is measured in the font of the column's content style.
  TcxStyleRepository repository(nullptr);
  auto* big = static_cast<TcxStyle*>(repository.NewItem(TcxStyle::StaticClass()));
  TFont font;
  font.Assign(Grid->Font());
  font.SetSize(font.Size() * 3);
  big->SetFont(&font);
  View->Columns(1)->Styles()->SetContent(big);
  bitmap.Canvas()->SetFont(&font);
  const int bigZero = bitmap.Canvas()->TextWidth("0");
  ASSERT_GT(bigZero, zero);
  EXPECT_EQ(View->Columns(1)->Width(), 10 * bigZero + 4);
  View->Columns(1)->Styles()->SetContent(nullptr);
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

TEST_F(DBTableViewTest, AColumnsEditorTakesItsDefaultsFromTheBoundField) {
  TClientDataSet people(nullptr);
  people.FieldDefs()->Add("id", ftInteger);
  people.FieldDefs()->Add("name", ftString, 20);
  people.CreateDataSet();
  people.FieldByName("id")->SetAlignment(taRightJustify);
  people.AppendRecord({1, "Ayla"});
  people.FieldByName("name")->SetReadOnly(true);
  Source.SetDataSet(&people);
  TcxGridDBColumn* column = View->CreateColumn();
  column->DataBinding()->SetFieldName("id");
  auto* provider =
      dynamic_cast<TcxGridDBDefaultValuesProvider*>(column->DataBinding()->DefaultValuesProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->Field(), people.FieldByName("id"));
  TcxCustomEditProperties* properties = column->GetActualProperties();
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->GetIDefaultValuesProvider(),
            static_cast<IcxEditDefaultValuesProvider*>(provider));
  EXPECT_EQ(provider->DefaultAlignment(), taRightJustify);
  EXPECT_FALSE(provider->DefaultReadOnly());

  column->DataBinding()->SetFieldName("name"); // the provider follows the binding
  EXPECT_EQ(provider->Field(), people.FieldByName("name"));
  EXPECT_EQ(provider->DefaultAlignment(), taLeftJustify);
  EXPECT_TRUE(provider->DefaultReadOnly());
  column->DataBinding()->SetFieldName("nosuchfield");
  EXPECT_EQ(provider->Field(), nullptr);
  EXPECT_TRUE(provider->DefaultReadOnly()); // no data: read-only, as the editors' provider says
}

// A column without settings of its own edits with the default editor of its field's kind, and
// follows the field it is bound to.
TEST_F(DBTableViewTest, AColumnWithoutSettingsEditsWithTheDefaultOfItsField) {
  TClientDataSet groups(nullptr);
  groups.FieldDefs()->Add("gid", ftInteger);
  groups.FieldDefs()->Add("title", ftString, 20);
  groups.CreateDataSet();
  TClientDataSet ds(nullptr);
  const std::pair<const char*, TFieldType> defs[] = {{"id", ftInteger},     {"name", ftString},
                                                     {"active", ftBoolean}, {"note", ftMemo},
                                                     {"photo", ftGraphic},  {"price", ftFMTBcd}};
  for (const auto& [name, type] : defs) {
    TField* f = TFieldDef(name, type, type == ftString ? 20 : 0, false, 0).CreateField(&ds);
    f->SetDataSet(&ds);
  }
  AddLookupField(&ds, "title", &groups, "id", "gid", "title");
  ds.CreateDataSet();
  Source.SetDataSet(&ds);
  AddColumnsFromFields(&ds);
  ASSERT_EQ(View->ColumnCount(), ds.FieldCount());

  struct Row {
    const char* Field;
    const char* Properties;
  };
  // Kinds without an editor of their own edit with the mask editor; a lookup field with the
  // lookup combo box.
  const Row rows[] = {{"id", "TcxMaskEditProperties"},         {"name", "TcxMaskEditProperties"},
                      {"active", "TcxCheckBoxProperties"},     {"note", "TcxMemoProperties"},
                      {"photo", "TcxImageProperties"},         {"price", "TcxMaskEditProperties"},
                      {"title", "TcxLookupComboBoxProperties"}};
  TcxEditDBRegisteredRepositoryItems* registry = GetFieldTypeEditorRegistry();
  auto columnOf = [this](const char* AFieldName) -> TcxGridDBColumn* {
    for (int i = 0; i < View->ColumnCount(); ++i)
      if (View->Columns(i)->DataBinding()->FieldName() == AFieldName) return View->Columns(i);
    return nullptr;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Field);
    TcxGridDBColumn* column = columnOf(row.Field);
    ASSERT_NE(column, nullptr);
    TField* field = ds.FieldByName(row.Field);
    EXPECT_EQ(column->DefaultRepositoryItem(), registry->GetItemByField(field));
    ASSERT_NE(column->GetActualProperties(), nullptr);
    EXPECT_EQ(column->GetActualProperties(), registry->GetItemByField(field)->Properties());
    if (!field->Lookup() && !dynamic_cast<TFMTBCDField*>(field)) {
      EXPECT_EQ(column->DefaultRepositoryItem(), registry->GetItemByFieldType(field->DataType()));
    }
    EXPECT_EQ(column->GetActualProperties()->ClassName(), row.Properties);
  }
  // Bound to another field, the column takes that field's default; unbound, the registry's.
  TcxGridDBColumn* column = columnOf("id");
  column->DataBinding()->SetFieldName("active");
  EXPECT_EQ(column->GetActualProperties()->ClassName(), "TcxCheckBoxProperties");
  column->DataBinding()->SetFieldName("note");
  EXPECT_EQ(column->GetActualProperties()->ClassName(), "TcxMemoProperties");
  column->DataBinding()->SetFieldName("nosuchfield");
  EXPECT_EQ(column->DefaultRepositoryItem(), registry->GetDefaultItem());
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

TEST_F(DBTableViewTest, FooterSummaryItemsNameTheirColumnInStoredLayouts) {
  TcxGridDBColumn* amount = View->CreateColumn();
  amount->SetName("DBTableView1amount");
  auto* item = dynamic_cast<TcxGridDBTableSummaryItem*>(
      View->DataController()->Summary()->FooterSummaryItems()->Add());
  ASSERT_NE(item, nullptr);
  item->SetColumn(amount);
  EXPECT_EQ(item->GetStoredName(), "");
  Variant stored;
  ASSERT_TRUE(item->GetStoredPropertyValue("Column", stored));
  EXPECT_EQ(stored.AsString(), "DBTableView1amount");

  item->SetStoredPropertyValue("Column", Variant(AnsiString("gone"))); // no such column
  EXPECT_EQ(item->Column(), nullptr);
  ASSERT_TRUE(item->GetStoredPropertyValue("Column", stored));
  EXPECT_EQ(stored.AsString(), "");
  item->SetStoredPropertyValue("Column", Variant(AnsiString("DBTableView1amount")));
  EXPECT_EQ(item->Column(), amount);
  item->SetStoredPropertyValue("Colour", Variant(AnsiString("gone"))); // ignored
  EXPECT_EQ(item->Column(), amount);
  Variant none;
  EXPECT_FALSE(item->GetStoredPropertyValue("Colour", none));
  delete amount; // a freed column leaves the item without one
  EXPECT_EQ(item->Column(), nullptr);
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
// The report query on SQLite and on PostgreSQL

std::vector<std::string> Strings(TADOConnection& AConn, const char* ASql) {
  TADOQuery q(nullptr);
  q.SetConnection(&AConn);
  q.SQL()->Add(ASql);
  q.Open();
  std::vector<std::string> result;
  for (; !q.Eof(); q.Next()) result.push_back(q.Fields(0)->AsString());
  return result;
}

// The report's tables with five installations, one of them with readings (the others come out
// of the left joins with nulls).
std::vector<std::string> ReportFixture(bool APostgres) {
  const TReportSchema schema(APostgres);
  const std::string &yes = schema.Yes, &no = schema.No;
  std::vector<std::string> sql = schema.Statements;
  sql.insert(
      sql.end(),
      {"INSERT INTO sayacfaturaendeks VALUES (1, 'S1', '2024-01-01 10:00:00', '2024-01-01 "
       "10:00:00', 100, 10, 5)",
       "INSERT INTO sayacokuma VALUES (1, 'S1', '2024-01-15 12:30:00', '2024-01-15 12:30:00', 160, "
       "19, 9)"});
  const char* const firms[] = {"Mavi", "Akdeniz", "Toros", "Bereket", "Kuzey"};
  for (int i = 0; i < 5; ++i)
    sql.push_back("INSERT INTO cihazlar VALUES (" + std::to_string(i + 1) + ", 'S" +
                  std::to_string(i + 1) + "', '" + firms[i] + "', " + (i % 2 ? no : yes) + ")");
  return sql;
}

// The report query bound to the view, its columns made from the fields, sorted by the
// installation's name and grouped by its active flag, against the database's own ORDER BY and
// GROUP BY.
void DBTableViewTest::CheckReportView(TADOConnection& conn, bool APostgres) {
  for (const std::string& sql : ReportFixture(APostgres)) conn.Execute(sql.c_str());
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

  // Grouped by the installation's own active flag: as many group heads as the GROUP BY gives.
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

TEST_F(DBTableViewTest, TheReportQueryOnSqlite) {
  TSqliteOdbcFile db;
  CheckReportView(db.Connection(), false);
}

// One private PostgreSQL server for the suite.
class DBTableViewPostgresTest : public DBTableViewTest {
protected:
  static void SetUpTestSuite() {
    Server = new TPostgresServer;
    Server->Start();
  }
  static void TearDownTestSuite() {
    Server->Stop();
    delete Server;
    Server = nullptr;
  }
  static TPostgresServer* Server;
};
TPostgresServer* DBTableViewPostgresTest::Server = nullptr;

TEST_F(DBTableViewPostgresTest, TheReportQueryOnPostgres) {
  ASSERT_TRUE(Server->Started()) << "the private PostgreSQL server did not start";
  TADOConnection conn(nullptr);
  conn.SetConnectionString(Server->ConnectionString());
  conn.Open();
  CheckReportView(conn, true);
}

} // namespace
