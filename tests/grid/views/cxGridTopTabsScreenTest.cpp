// The grid's own top-level tabs on the private X server: two levels, the installations of
// "cihazlar" and the meter readings of "sayacokuma", over a SQLite file through ODBC. The
// operator switches to the readings by a click on their tab, then, with the tabs on the left and
// a frame, back to the installations. Each step's screen equals the headless capture and its
// golden picture (UPDATE_GOLDEN=1 writes them anew), and the view shown holds what the sqlite3
// program returns for its query, in that order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridDetailsSite.h"
#include "grid/views/cxGridRows.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ReportSchema.h"

namespace {

class GridTopTabsScreenTest : public GridXTest {
protected:
  TcxGridDBTableView* NewDBView(const char* AName, TDataSource* ASource,
                                const std::vector<std::pair<const char*, int>>& AFields) {
    auto* v = static_cast<TcxGridDBTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
    v->SetName(AName);
    v->OptionsView()->SetGroupByBox(false);
    for (const auto& [field, width] : AFields) {
      TcxGridDBColumn* c = v->CreateColumn();
      c->DataBinding()->SetFieldName(field);
      c->SetWidth(width);
    }
    v->DataController()->SetDataSource(ASource);
    return v;
  }
  TPoint Tab(int AIndex) {
    return Centre(Grid->ViewInfo()->DetailsSiteViewInfo()->Tabs(AIndex)->Bounds);
  }
};

std::vector<std::string> Fixture() {
  const TReportSchema schema(false);
  std::vector<std::string> sql = schema.Statements;
  const char* const firms[] = {"Mavi Enerji", "Akdeniz Un", "Toros Tekstil", "Bereket Gida"};
  for (int i = 0; i < 4; ++i) {
    sql.push_back(schema.Installation(i + 1, firms[i], i != 2));
    for (int k = 0; k < 2; ++k)
      sql.push_back(TReportSchema::Index("sayacokuma", i + 1, "2024-03-1" + std::to_string(k + i),
                                         k ? "10:30" : "08:15", 1200 * (i + 1) + 41 * k, 95 + k,
                                         30 + i));
  }
  return sql;
}

} // namespace

TEST_F(GridTopTabsScreenTest, AClickOnATopLevelTabShowsTheOtherLevelsView) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile db(Fixture(), "tabs.db");
  ASSERT_TRUE(db.Connect()) << db.Said;
  TADOQuery devices(nullptr), readings(nullptr);
  for (TADOQuery* q : {&devices, &readings}) q->SetConnection(&db.Conn);
  const char* const devicesSql = "SELECT id, serino, firma FROM cihazlar ORDER BY id";
  const char* const readingsSql =
      "SELECT id, tarih, saat, printf('%g', aktiftoplam) FROM sayacokuma ORDER BY id, tarih, saat";
  devices.SQL()->Add(devicesSql);
  readings.SQL()->Add(
      "SELECT id, tarih, saat, aktiftoplam FROM sayacokuma ORDER BY id, tarih, saat");
  for (TADOQuery* q : {&devices, &readings}) q->Open();
  TDataSource deviceSource(nullptr), readingSource(nullptr);
  deviceSource.SetDataSet(&devices);
  readingSource.SetDataSet(&readings);

  Form->SetBounds(0, 0, 420, 260);
  Grid->SetBounds(4, 4, 400, 220);
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  TcxGridDBTableView* deviceView =
      NewDBView("Devices", &deviceSource, {{"id", 40}, {"serino", 70}, {"firma", 130}});
  TcxGridDBTableView* readingView = NewDBView(
      "Readings", &readingSource, {{"id", 40}, {"tarih", 90}, {"saat", 60}, {"aktiftoplam", 90}});
  TcxGridLevel* deviceLevel = NewLevel(Grid, "DevicesLevel", deviceView);
  deviceLevel->SetCaption("Cihazlar");
  TcxGridLevel* readingLevel = NewLevel(Grid, "ReadingsLevel", readingView);
  readingLevel->SetCaption("Sayaç okumaları"_a);
  TScopeExit headless([&] {
    for (TcxGridDBTableView* v : {deviceView, readingView})
      v->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();

  // The installations shown under the tabs, the readings' site not in the grid.
  TcxGridTopDetailsSiteViewInfo* site = Grid->ViewInfo()->DetailsSiteViewInfo();
  ASSERT_EQ(site->TabCount(), 2);
  EXPECT_EQ(Grid->ActiveLevel(), deviceLevel);
  EXPECT_EQ(deviceView->GetSite()->Parent(), Grid);
  EXPECT_EQ(deviceView->GetSite()->BoundsRect(), site->GetClientBounds());
  EXPECT_EQ(site->GetClientBounds().Top, site->TabsViewInfo()->Bounds.Bottom);
  EXPECT_EQ(readingView->GetSite()->Parent(), nullptr);
  EXPECT_EQ(RowsText(deviceView), Sqlite(db.File, devicesSql));
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_top_tabs_first.png", 200);

  // The operator clicks the readings' tab: its view takes the site, the installations leave.
  ClickAt(Grid, Tab(1));
  ASSERT_TRUE(PumpUntil([&] { return Grid->ActiveLevel() == readingLevel; }, nullptr, 10000))
      << "the click at " << Where(Grid, Tab(1)) << " did not switch the tab";
  PumpPending();
  site = Grid->ViewInfo()->DetailsSiteViewInfo();
  EXPECT_EQ(Grid->FocusedView(), readingView);
  EXPECT_EQ(readingView->GetSite()->Parent(), Grid);
  EXPECT_EQ(readingView->GetSite()->BoundsRect(), site->GetClientBounds());
  EXPECT_EQ(deviceView->GetSite()->Parent(), nullptr);
  EXPECT_EQ(RowsText(readingView), Sqlite(db.File, readingsSql));
  EXPECT_EQ(readingView->ViewData()->GetRowCount(), 8);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_top_tabs_second.png", 200);

  // Tabs on the left inside a frame of the root level; a click on the first tab goes back.
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpLeft);
  Grid->RootLevelOptions()->SetDetailFrameWidth(2);
  PumpPending();
  site = Grid->ViewInfo()->DetailsSiteViewInfo();
  ASSERT_EQ(site->TabCount(), 2);
  const TRect tabs = site->TabsViewInfo()->Bounds;
  EXPECT_EQ(site->GetClientBounds().Left, tabs.Right + 2);
  EXPECT_EQ(readingView->GetSite()->BoundsRect(), site->GetClientBounds());
  ClickAt(Grid, Tab(0));
  ASSERT_TRUE(PumpUntil([&] { return Grid->ActiveLevel() == deviceLevel; }, nullptr, 10000))
      << "the click at " << Where(Grid, Tab(0)) << " did not switch the tab";
  PumpPending();
  EXPECT_EQ(deviceView->GetSite()->Parent(), Grid);
  EXPECT_EQ(readingView->GetSite()->Parent(), nullptr);
  EXPECT_EQ(RowsText(deviceView), Sqlite(db.File, devicesSql));
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_top_tabs_left.png", 200);
}
