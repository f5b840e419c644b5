// The report grid with its navigator on the private X server: the report query over a SQLite
// file through ODBC, the navigator left of the horizontal scroll bar. Next and Last clicked with
// xdotool move the focused row to the rows sqlite3 names; a held Next repeats on the clock; the
// hint shows after the mouse rests on a button. The screen equals the headless capture and the
// golden pictures (UPDATE_GOLDEN=1 writes them anew).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/views/cxGridCustomTableNavigator.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxNavigator.h"
#include "platform/db/ADODB.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ReportSchema.h"

namespace {

class GridNavigatorScreenTest : public GridXTest {};

// Sixteen installations, each with a billing index and a reading.
std::vector<std::string> Fixture() {
  return ReportStatements(
      {"Mavi Enerji", "Akdeniz Un", "Toros Tekstil", "Bereket Gida", "Kuzey Metal", "Ege Plastik",
       "Yildiz Cam", "Deniz Boya", "Cinar Mobil", "Anadolu Kgt", "Vadi Su", "Zirve Beton",
       "Liman Depo", "Koru Orman", "Pinar Sut", "Sahil Otel"},
      [](int i) { return i % 2 != 0; },
      [](int i) -> std::optional<TReportReading> {
        const int base = 1000 * (i + 1);
        return TReportReading{"2024-02-01", "12:00", base + 500 * (i + 1), base / 10 + 40 * (i + 1),
                              base / 20 + 30 * (i + 1)};
      });
}

} // namespace

TEST_F(GridNavigatorScreenTest, NextLastHeldNextAndTheHint) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(Fixture());
  ASSERT_TRUE(report.Open()) << report.Said;
  const std::string& file = report.File;
  TDataSource& source = report.Source;

  Form->SetBounds(0, 0, 520, 220);
  Grid->SetBounds(4, 4, 500, 180);
  auto* view = NewViewOnLevel<TcxGridDBTableView>("Report");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  view->OptionsView()->SetNavigator(true);
  view->OptionsBehavior()->SetNavigatorHints(true);
  for (const char* name : {"id", "firma", "aktif", "t"}) {
    TcxGridDBColumn* c = view->CreateColumn();
    c->DataBinding()->SetFieldName(name);
    c->SetWidth(std::string(name) == "firma" ? 120 : 70);
  }
  view->DataController()->SetDataSource(&source);
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxNavigatorViewInfo* nav = layout->NavigatorViewInfo();
  TcxCustomGridTableController* c = view->TableController();
  ASSERT_EQ(view->ViewData()->GetRowCount(), 16);
  ASSERT_EQ(nav->ButtonCount(), NavigatorButtonCount);
  TcxGridSite* site = view->GetSite();
  auto button = [&](int AIndex) { return Centre(nav->ButtonInfo(AIndex).Bounds); };
  auto focusedId = [&] { return std::string(c->FocusedRecord()->GetDisplayText(0).c_str()); };
  // The ids in the query's order, as sqlite3 gives them.
  const std::string sql = ReportQueryText();
  std::vector<std::string> ids;
  {
    const std::string said = Sqlite(file, "SELECT id FROM (" + sql + ")");
    size_t at = 0;
    while (at <= said.size()) {
      const size_t end = std::min(said.find('\n', at), said.size());
      if (end > at) ids.push_back(said.substr(at, end - at));
      at = end + 1;
    }
  }
  ASSERT_EQ(ids.size(), 16u);

  c->GoToFirst();
  PumpPending();
  ExpectScreenMatches("first row");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_navigator.png", 200);
  // The navigator lies in the scroll-bar row, left of the bar, with its gap.
  const TRect bar = site->HScrollBar()->BoundsRect();
  EXPECT_EQ(bar.Left, layout->NavigatorSiteViewInfo()->Bounds.Right);
  EXPECT_EQ(nav->NavigatorBounds().Right + 50, bar.Left);

  // Next, then Last: the focused rows are sqlite3's second and last.
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  ClickAt(site, button(NBDI_NEXT));
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 1; }, nullptr, 10000));
  EXPECT_EQ(focusedId(), ids[1]);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  ClickAt(site, button(NBDI_LAST));
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 15; }, nullptr, 10000));
  EXPECT_EQ(focusedId(), ids[15]);
  PumpPending();
  ExpectScreenMatches("last row");
  // At the last record the moves forward are drawn disabled, the moves back enabled.
  EXPECT_FALSE(nav->ButtonInfo(NBDI_NEXT).Enabled);
  EXPECT_TRUE(nav->ButtonInfo(NBDI_FIRST).Enabled);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_navigator_last.png", 200);

  // First, then Next held: one row after 400 ms, another 100 ms later, one more on release.
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  ClickAt(site, button(NBDI_FIRST));
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 0; }, nullptr, 10000));
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  MoveTo(site, button(NBDI_NEXT));
  ASSERT_TRUE(LeftButton(true));
  PumpPending();
  EXPECT_EQ(nav->GetButtonState(NBDI_NEXT), cxbsPressed);
  EXPECT_EQ(c->FocusedRowIndex(), 0);
  Clock.Advance(400);
  PumpPending();
  EXPECT_EQ(c->FocusedRowIndex(), 1);
  Clock.Advance(100);
  PumpPending();
  EXPECT_EQ(c->FocusedRowIndex(), 2);
  ASSERT_TRUE(LeftButton(false));
  PumpPending();
  EXPECT_EQ(c->FocusedRowIndex(), 3);
  EXPECT_EQ(focusedId(), ids[3]);

  // Resting on Last: its hint after 500 ms, below the pointer.
  MoveTo(site, button(NBDI_LAST));
  Clock.Advance(499);
  PumpPending();
  EXPECT_EQ(nav->HintWindow(), nullptr);
  Clock.Advance(1);
  PumpPending();
  ASSERT_NE(nav->HintWindow(), nullptr);
  EXPECT_EQ(nav->ShownHint(), "Last record");
  THintWindow* hint = nav->HintWindow();
  EXPECT_GT(hint->Top(), site->ClientToScreen(button(NBDI_LAST)).Y);
  EXPECT_EQ(ScreenPixel(hint, TPoint(2, 2)), Hex(Application->HintColor()));
  ExpectWindowOnScreenMatchesGolden(XServer(), hint->Handle(), "grid_navigator_hint.png", 20);
  // Off the navigator it goes.
  MoveTo(site, TPoint(100, 40));
  Clock.Advance(20);
  PumpPending();
  EXPECT_EQ(nav->HintWindow(), nullptr);
}
