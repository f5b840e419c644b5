// Group rows on the private X server: the report query over a SQLite file through ODBC, grouped
// by "firma" with a count in each group's caption. One group is opened and closed again by real
// clicks on its expand button, then by double clicks on its caption; a click in the indent left
// of a row of the open group leaves the focus where it was. Each step's screen equals the
// headless capture and its golden picture (UPDATE_GOLDEN=1 writes them anew); every caption's firm
// and count equal what the sqlite3 program's GROUP BY with COUNT gives over the same query, and the
// opened group's rows are the firm's rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridGroupRows.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ReportSchema.h"

namespace {

class GroupRowsScreenTest : public GridXTest {};

std::vector<std::string> SaidLines(const std::string& AText) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < AText.size()) {
    size_t at = AText.find('\n', start);
    if (at == std::string::npos) at = AText.size();
    lines.push_back(AText.substr(start, at - start));
    start = at + 1;
  }
  return lines;
}

// Ten installations of four firms, each with its readings.
std::vector<std::string> Fixture() {
  return ReportStatements(
      {"Mavi Enerji", "Akdeniz Un", "Toros Tekstil", "Mavi Enerji", "Toros Tekstil", "Ege Plastik",
       "Akdeniz Un", "Toros Tekstil", "Mavi Enerji", "Toros Tekstil"},
      [](int i) { return i % 3 != 0; },
      [](int i) -> std::optional<TReportReading> {
        const int base = 1000 * (i + 1);
        return TReportReading{"2024-01-" + std::to_string(10 + i), "12:30", base + 1234 * (i + 1),
                              base / 10 + 97 * (i + 1), base / 20 + 61 * (i + 1)};
      });
}

} // namespace

TEST_F(GroupRowsScreenTest,
       TheReportGridGroupedByFirmOpensAndClosesAGroupByItsButtonAndByDoubleClicks) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(Fixture());
  ASSERT_TRUE(report.Open()) << report.Said;
  const std::string& file = report.File;
  const std::string sql = ReportQueryText();
  TDataSource& source = report.Source;

  Form->SetBounds(0, 0, 520, 260);
  Grid->SetBounds(4, 4, 504, 220);
  auto* view = NewViewOnLevel<TcxGridDBTableView>("Report");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  TcxGridDBColumn* firma = nullptr;
  for (const char* name : {"id", "firma", "t", "ak", "induktif"}) {
    TcxGridDBColumn* c = view->CreateColumn();
    c->DataBinding()->SetFieldName(name);
    c->SetWidth(std::string(name) == "firma" ? 120 : 80);
    if (std::string(name) == "firma") firma = c;
  }
  // The count of each group's rows in its caption.
  TcxDataGroupSummaryItems* groupItems =
      view->DataController()->Summary()->DefaultGroupSummaryItems();
  auto* count = static_cast<TcxDataSummaryItem*>(groupItems->Add());
  count->SetItemLink(view->Columns(0));
  count->SetKind(skCount);
  count->SetFormat("0");
  count->SetPosition(spGroup);
  firma->SetGroupIndex(0);
  firma->SetSortOrder(soAscending);
  view->DataController()->SetDataSource(&source);
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxGridRowsViewInfo* rows = layout->RowsViewInfo();

  // sqlite3's groups: "firm|count" in the firms' order.
  const std::vector<std::string> groups = SaidLines(
      Sqlite(file, "SELECT firma, COUNT(*) FROM (" + sql + ") GROUP BY firma ORDER BY firma"));
  ASSERT_EQ(groups.size(), 4u);
  auto caption = [&](const std::string& AGroup) {
    const size_t bar = AGroup.find('|');
    return "firma : " + AGroup.substr(0, bar) + " " + groupItems->BeginText().c_str() +
           AGroup.substr(bar + 1) + groupItems->EndText().c_str();
  };
  // Every group row painted shows its firm and count as sqlite3 gives them.
  auto judgeCaptions = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    size_t group = 0;
    for (int p = 0; p < rows->Count(); ++p) {
      auto* row = dynamic_cast<TcxGridGroupRowViewInfo*>(rows->Items(p));
      if (!row) continue;
      ASSERT_LT(group, groups.size());
      EXPECT_EQ(std::string(row->GroupCellViewInfo()->Text.c_str()), caption(groups[group]));
      ++group;
    }
    EXPECT_EQ(group, groups.size());
  };
  ASSERT_EQ(view->ViewData()->GetRowCount(), 4);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_grouped.png", 200);
  judgeCaptions("collapsed");

  // A click on the third group's button opens it: its rows are the firm's rows.
  auto buttonOf = [&](int ARowIndex) {
    auto* row = static_cast<TcxGridGroupRowViewInfo*>(rows->Items(ARowIndex));
    return Centre(row->ExpandButtonBounds);
  };
  const std::string third = groups[2].substr(0, groups[2].find('|'));
  const int thirdCount = std::atoi(groups[2].substr(groups[2].find('|') + 1).c_str());
  ClickAt(view->GetSite(), buttonOf(2));
  ASSERT_TRUE(
      PumpUntil([&] { return view->ViewData()->GetRowCount() == 4 + thirdCount; }, nullptr, 10000));
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_group_opened.png", 200);
  judgeCaptions("third group opened");
  // A click in the indent left of the group's first row leaves the focus on the group row.
  {
    auto* first = static_cast<TcxCustomGridRowViewInfo*>(rows->Items(3));
    ASSERT_EQ(layout->GetHitTest(TPoint(first->Bounds.Left + 4, Centre(first->Bounds).Y))
                  ->GetHitTestCode(),
              216);
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    ClickAt(view->GetSite(), TPoint(first->Bounds.Left + 4, Centre(first->Bounds).Y));
    PumpUntil([] { return false; }, nullptr, 300);
    PumpPending();
    EXPECT_EQ(view->TableController()->FocusedRowIndex(), 2);
    ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_group_opened.png",
                                      200);
  }
  const std::vector<std::string> ids = SaidLines(
      Sqlite(file, "SELECT id FROM (" + sql + ") WHERE firma = '" + third + "' ORDER BY id"));
  std::vector<std::string> shown;
  for (int i = 0; i < thirdCount; ++i) {
    TcxCustomGridRecord* record = view->ViewData()->GetRecord(3 + i);
    ASSERT_TRUE(record->GetIsData());
    EXPECT_EQ(std::string(record->GetDisplayText(1).c_str()), third);
    shown.push_back(record->GetDisplayText(0).c_str());
  }
  std::sort(shown.begin(), shown.end(),
            [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
  EXPECT_EQ(shown, ids);

  // A second click closes it again: the closed groups, the third one focused by the clicks.
  ClickAt(view->GetSite(), buttonOf(2));
  ASSERT_TRUE(PumpUntil([&] { return view->ViewData()->GetRowCount() == 4; }, nullptr, 10000));
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_group_closed.png", 200);
  judgeCaptions("closed again");

  // A double click on the third group's caption opens it as its button did, and a second one
  // closes it.
  auto doubleClickCaption = [&] {
    auto* row = static_cast<TcxGridGroupRowViewInfo*>(rows->Items(2));
    const TRect caption = row->GroupCellViewInfo()->Bounds;
    MoveTo(view->GetSite(), TPoint(caption.Left + 120, Centre(caption).Y));
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1); // apart from the clicks before
    Xdo("click --repeat 2 --delay 60 1");
  };
  doubleClickCaption();
  ASSERT_TRUE(
      PumpUntil([&] { return view->ViewData()->GetRowCount() == 4 + thirdCount; }, nullptr, 10000))
      << "the double click did not open the group";
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_group_opened.png", 200);
  judgeCaptions("opened by a double click");
  doubleClickCaption();
  ASSERT_TRUE(PumpUntil([&] { return view->ViewData()->GetRowCount() == 4; }, nullptr, 10000))
      << "the double click did not close the group";
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_group_closed.png", 200);
}
