// Master-detail on the private X server: the installations of "cihazlar" over a SQLite file
// through ODBC, each with its meter readings ("sayacokuma") and bill indexes
// ("sayacfaturaendeks") as detail tabs on top. Two masters are expanded by clicks on their
// expand buttons and one of them is switched to its second tab by a click. Each step's screen
// equals the headless capture and its golden picture (UPDATE_GOLDEN=1 writes them anew), and
// each clone's rows are what the sqlite3 program returns for its master's key, in that order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridDetailsSite.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridRows.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ReportSchema.h"

namespace {

class GridMasterDetailScreenTest : public GridXTest {};

// Six installations; readings at several times for all but the fifth, bill indexes for some.
std::vector<std::string> Fixture() {
  const TReportSchema schema(false);
  std::vector<std::string> sql = schema.Statements;
  const char* const firms[] = {"Mavi Enerji",  "Akdeniz Un",  "Toros Tekstil",
                               "Bereket Gida", "Kuzey Metal", "Ege Plastik"};
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i + 1);
    sql.push_back(schema.Installation(i + 1, firms[i], true));
    if (i == 4) continue;
    for (int k = 0; k < 2 + i % 3; ++k) {
      // Inserted out of date order: the detail's query orders them.
      auto twoDigits = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
      const std::string day = twoDigits(20 - 3 * k - i), hour = twoDigits(8 + k);
      sql.push_back("INSERT INTO sayacokuma VALUES (" + n + ", 'S" + n + "', '2024-02-" + day +
                    "', '" + hour + ":15', " + std::to_string(1000 * (i + 1) + 37 * k) + ", " +
                    std::to_string(90 + 7 * k) + ", " + std::to_string(40 + 3 * k) + ")");
    }
    if (i % 2 == 0)
      sql.push_back("INSERT INTO sayacfaturaendeks VALUES (" + n + ", 'S" + n +
                    "', '2024-01-01', '10:00', " + std::to_string(900 * (i + 1)) + ", 80, 30)");
  }
  return sql;
}

const char* const kReadingsSql =
    "SELECT id, tarih, saat, aktiftoplam FROM sayacokuma ORDER BY id, tarih, saat";

TcxGridDBColumn* AddField(TcxGridDBTableView* AView, const char* AField, int AWidth) {
  TcxGridDBColumn* c = AView->CreateColumn();
  c->DataBinding()->SetFieldName(AField);
  c->SetWidth(AWidth);
  return c;
}

} // namespace

TEST_F(GridMasterDetailScreenTest, TwoMastersExpandedByClicksShowTheirOwnDetailRows) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile db(Fixture(), "details.db");
  ASSERT_TRUE(db.Connect()) << db.Said;
  const std::string& file = db.File;
  TADOConnection& conn = db.Conn;
  TADOQuery masters(nullptr), readings(nullptr), bills(nullptr);
  for (TADOQuery* q : {&masters, &readings, &bills}) q->SetConnection(&conn);
  masters.SQL()->Add("SELECT id, serino, firma FROM cihazlar ORDER BY id");
  readings.SQL()->Add(kReadingsSql);
  bills.SQL()->Add("SELECT id, tarih, aktiftoplam FROM sayacfaturaendeks ORDER BY id, tarih");
  for (TADOQuery* q : {&masters, &readings, &bills}) q->Open();
  TDataSource masterSource(nullptr), readingSource(nullptr), billSource(nullptr);
  masterSource.SetDataSet(&masters);
  readingSource.SetDataSet(&readings);
  billSource.SetDataSet(&bills);

  Form->SetBounds(0, 0, 560, 470);
  Grid->SetBounds(4, 4, 540, 430);
  auto newView = [&](const char* AName) {
    auto* v = static_cast<TcxGridDBTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
    v->SetName(AName);
    v->OptionsView()->SetGroupByBox(false);
    return v;
  };
  TcxGridDBTableView* master = newView("Installations");
  master->OptionsView()->SetIndicator(true);
  AddField(master, "id", 50);
  AddField(master, "serino", 80);
  AddField(master, "firma", 150);
  TcxGridLevel* top = NewLevel(Grid, "InstallationsLevel", master);
  top->Options()->SetDetailTabsPosition(dtpTop);
  TcxGridDBTableView* readingView = newView("Readings");
  AddField(readingView, "tarih", 90);
  AddField(readingView, "saat", 60);
  AddField(readingView, "aktiftoplam", 90);
  TcxGridLevel* readingLevel = NewLevel(top, "ReadingsLevel", readingView);
  readingLevel->SetCaption("Okumalar");
  TcxGridDBTableView* billView = newView("Bills");
  AddField(billView, "tarih", 90);
  AddField(billView, "aktiftoplam", 90);
  TcxGridLevel* billLevel = NewLevel(top, "BillsLevel", billView);
  billLevel->SetCaption("Fatura endeksleri");
  for (TcxGridDBTableView* v : {readingView, billView}) {
    v->DataController()->SetDetailKeyFieldNames("id");
    v->DataController()->SetMasterKeyFieldNames("id");
  }
  master->DataController()->SetKeyFieldNames("id");
  readingView->DataController()->SetDataSource(&readingSource);
  billView->DataController()->SetDataSource(&billSource);
  master->DataController()->SetDataSource(&masterSource);
  TScopeExit headless([&] {
    master->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(master->ViewInfo());
  ASSERT_EQ(master->ViewData()->GetRowCount(), 6);
  auto rowLayout = [&](int AIndex) {
    return dynamic_cast<TcxGridMasterDataRowViewInfo*>(
        master->ViewData()->GetRow(AIndex)->ViewInfo());
  };
  auto clickExpand = [&](int AIndex) {
    TcxGridMasterDataRowViewInfo* row = rowLayout(AIndex);
    ASSERT_NE(row, nullptr);
    auto* record = static_cast<TcxGridMasterDataRow*>(row->GridRecord());
    ClickAt(master->GetSite(), Centre(row->ExpandButtonBounds));
    ASSERT_TRUE(PumpUntil([&] { return record->GetExpanded(); }, nullptr, 10000));
    PumpPending();
  };

  // The rows of each clone against sqlite3 for its master's key, in the query's order.
  auto judge = [&](int AMasterRow) {
    SCOPED_TRACE("master row " + std::to_string(AMasterRow));
    auto* record = static_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRow(AMasterRow));
    const std::string id = record->GetDisplayText(0).c_str();
    auto* clone = dynamic_cast<TcxGridDBTableView*>(record->GetActiveDetailGridView());
    ASSERT_NE(clone, nullptr);
    const bool billsShown = clone->GetPatternView() == billView;
    const std::string sql =
        billsShown
            ? "SELECT tarih, printf('%g', aktiftoplam) FROM sayacfaturaendeks WHERE id = " + id +
                  " ORDER BY tarih"
            : "SELECT tarih, saat, printf('%g', aktiftoplam) FROM sayacokuma WHERE id = " + id +
                  " ORDER BY tarih, saat";
    EXPECT_EQ(RowsText(clone), Sqlite(file, sql));
    EXPECT_GT(clone->ViewData()->GetRowCount(), 0);
  };

  // Collapsed: each master row with its expand button, no details.
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_master_detail_collapsed.png",
                                    200);
  EXPECT_EQ(readingView->CloneCount(), 0);
  clickExpand(0);
  clickExpand(2);
  EXPECT_EQ(readingView->CloneCount(), 2);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_master_detail_expanded.png",
                                    200);
  judge(0);
  judge(2);

  // The second tab of the second expanded master.
  TcxGridDetailsSiteViewInfo* site = rowLayout(2)->DetailsSiteViewInfo();
  ASSERT_NE(site->TabsViewInfo(), nullptr);
  ASSERT_EQ(site->TabsViewInfo()->Count(), 2);
  const TRect tab = site->TabsViewInfo()->Items(1)->Bounds;
  ClickAt(master->GetSite(), Centre(tab));
  auto* third = static_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRow(2));
  ASSERT_TRUE(
      PumpUntil([&] { return third->GetActiveDetailLevel() == billLevel; }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(billView->CloneCount(), 1);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_master_detail_tab.png", 200);
  judge(0);
  judge(2);
  // The layout places each clone's window in its row's site.
  for (int r : {0, 2}) {
    auto* record = static_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRow(r));
    EXPECT_EQ(record->GetActiveDetailGridView()->GetSite()->BoundsRect(),
              rowLayout(r)->DetailsSiteViewInfo()->GetClientBounds());
  }
  // The master query run again: every clone goes with the records it belonged to.
  masters.Close();
  masters.Open();
  PumpPending();
  EXPECT_EQ(readingView->CloneCount() + billView->CloneCount(), 0);
  EXPECT_EQ(master->ViewData()->GetRowCount(), 6);
  EXPECT_EQ(layout->RowsViewInfo()->Count(), 6);
}
