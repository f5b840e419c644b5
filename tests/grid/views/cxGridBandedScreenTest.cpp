// The report query in a dataset banded view on the private X server: four bands over a SQLite
// file through ODBC, the installation's band fixed at the left, the reading and the ratios in
// two band rows. Shown at the left, scrolled right with the mouse on the scroll bar (the fixed
// band stays where it was) and with a column two lines high. Each step's screen equals the
// headless capture and its golden picture (UPDATE_GOLDEN=1 writes them anew), and every painted
// cell text equals what the sqlite3 program prints for the same query, row and column.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/BandedReportJudge.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ReportSchema.h"

namespace {

class GridBandedScreenTest : public GridXTest {};

struct TBandPlan {
  const char* Caption;
  TcxGridBandFixedKind Kind;
  // The field names of each band row.
  std::vector<std::vector<const char*>> Rows;
};

} // namespace

TEST_F(GridBandedScreenTest, TheReportInFourBandsScrollsBesideItsFixedBand) {
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 is missing";
  TXvfb x;
  const std::string cannot = EnterScreen(x);
  if (!cannot.empty()) GTEST_SKIP() << cannot;

  TSqliteQueryFile report(ReportFixture(8, 4));
  ASSERT_TRUE(report.Open()) << report.Said;
  report.FormatRatios();
  const std::string& file = report.File;
  TADOQuery& query = report.Query;

  Form->SetBounds(0, 0, 560, 300);
  Grid->SetBounds(4, 4, 544, 260);
  auto* view = NewViewOnLevel<TcxGridDBBandedTableView>("Report");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  const TBandPlan bands[] = {
      {"Tesis", fkLeft, {{"id", "firma"}}},
      {"Okuma", fkNone, {{"t", "s"}, {"ak"}}},
      {"Tuketim", fkNone, {{"aktif", "induktif", "kapasitif"}}},
      {"Oranlar", fkNone, {{"indoran", "kaporan"}, {"kapceza", "indceza"}}},
  };
  std::vector<TcxGridDBBandedColumn*> columns;
  std::vector<int> fieldOf;
  for (const TBandPlan& plan : bands) {
    TcxGridBand* band = view->Bands()->Add();
    band->SetCaption(plan.Caption);
    band->SetFixedKind(plan.Kind);
    for (size_t r = 0; r < plan.Rows.size(); ++r)
      for (const char* name : plan.Rows[r]) {
        if (report.FieldIndex(name) >= 0) fieldOf.push_back(report.FieldIndex(name));
        TcxGridDBBandedColumn* c = view->CreateColumn();
        c->DataBinding()->SetFieldName(name);
        c->SetWidth(std::string(name) == "firma" ? 110 : 66);
        c->Position()->SetBandIndex(band->Index());
        c->Position()->SetRowIndex(int(r));
        columns.push_back(c);
      }
  }
  ASSERT_EQ(fieldOf.size(), columns.size());
  view->DataController()->SetDataSource(&report.Source);
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  // The pointer rests away from the grid, where nothing tracks it.
  Xdo("mousemove 0 0");
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo());
  TcxGridBandsViewInfo* bandsLayout = layout->BandedHeaderViewInfo()->BandsViewInfo();
  ASSERT_EQ(view->ViewData()->GetRowCount(), 8);

  // Every painted cell's text against sqlite3's row of the same installation.
  auto judge = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    ASSERT_GE(layout->RowsViewInfo()->VisibleCount, 3);
    const int judged =
        JudgeBandedReportCells(layout, &query, columns, fieldOf, true,
                               [&](const std::string& ASql) { return Sqlite(file, ASql); });
    EXPECT_GE(judged, 3 * int(columns.size()));
  };

  judge("at the left");
  // One page right and one back with the mouse: the view stands at the left again.
  TcxControlScrollBar* bar = view->GetSite()->HScrollBar();
  ASSERT_TRUE(bar->Visible());
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  // The left button held on an arrow of the scroll bar scrolls until ADone.
  auto holdArrow = [&](bool ARight, const std::function<bool()>& ADone) {
    const int h = bar->Height();
    MoveTo(bar, TPoint(ARight ? bar->Width() - h / 2 : h / 2, h / 2));
    if (!LeftButton(true)) return false;
    PumpUntil(ADone, nullptr, 10000);
    LeftButton(false);
    PumpPending();
    return ADone();
  };
  // The window is on the screen before the mouse goes to it.
  ExpectScreenMatches(x, "shown");
  ASSERT_TRUE(holdArrow(true, [&] { return controller->LeftPos() > 0; }));
  ASSERT_TRUE(holdArrow(false, [&] { return controller->LeftPos() == 0; }));
  MoveTo(Form, TPoint(8, Form->ClientHeight() - 6));
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "banded_report_left.png", 200);
  judge("back at the left");
  bandsLayout = layout->BandedHeaderViewInfo()->BandsViewInfo(); // made anew by every layout
  const TRect fixed = bandsLayout->GetItem(0)->Bounds;
  const std::string fixedPixel =
      ScreenPixel(view->GetSite(), TPoint(fixed.Left + 20, fixed.Bottom - 4));

  // The mouse pages the scroll bar to the right end: the scrolled bands move, the fixed one not.
  const int limit = layout->DataWidth() - layout->GetClientBounds().Width();
  ASSERT_GT(limit, 30);
  const int middleLeft = bandsLayout->GetItem(1)->Bounds.Left;
  // Each press of the right arrow scrolls one step.
  for (int i = 0; i < 40 && controller->LeftPos() < limit; ++i) {
    const int before = controller->LeftPos();
    ASSERT_TRUE(holdArrow(true, [&] { return controller->LeftPos() > before; }));
  }
  ASSERT_EQ(controller->LeftPos(), limit);
  MoveTo(Form, TPoint(8, Form->ClientHeight() - 6));
  PumpPending();
  bandsLayout = layout->BandedHeaderViewInfo()->BandsViewInfo();
  EXPECT_EQ(bandsLayout->GetItem(0)->Bounds, fixed);
  EXPECT_EQ(bandsLayout->GetItem(1)->Bounds.Left, middleLeft - limit);
  EXPECT_EQ(bandsLayout->GetItem(3)->Bounds.Right, layout->GetClientBounds().Right);
  EXPECT_EQ(ScreenPixel(view->GetSite(), TPoint(fixed.Left + 20, fixed.Bottom - 4)), fixedPixel);
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "banded_report_right.png", 200);
  judge("scrolled right");

  // The capacitive penalty two lines high: its band holds three lines, and so does every data
  // row.
  TcxGridBandedRowsViewInfo* rowsLayout = layout->BandedRowsViewInfo();
  EXPECT_EQ(rowsLayout->DataRowHeight, 2 * rowsLayout->LineHeight());
  columns[10]->Position()->SetLineCount(2);
  PumpPending();
  rowsLayout = layout->BandedRowsViewInfo();
  EXPECT_EQ(rowsLayout->DataRowHeight, 3 * rowsLayout->LineHeight());
  EXPECT_EQ(layout->HeaderViewInfo()->Items(columns[10]->VisibleIndex())->Bounds.Height(),
            2 * layout->HeaderViewInfo()->GetItemHeight());
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "banded_report_two_lines.png", 200);
  judge("a column two lines high");
}

// A column header's bottom edge dragged with the mouse sets the column's height in whole lines:
// 2.4 lines give 2, 0.3 lines give 1.
TEST_F(GridBandedScreenTest, AHeadersBottomEdgeSizesItsColumnInWholeLines) {
  TXvfb x;
  const std::string cannot = EnterScreen(x);
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  auto* view = static_cast<TcxGridBandedTableView*>(NewTextTableView(
      TcxCustomGridViewClass::Of<TcxGridBandedTableView>(), 3, 80, 5,
      [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); }));
  view->OptionsView()->SetGroupByBox(false);
  view->Bands()->Add()->SetCaption("Band");
  for (int c = 0; c < 3; ++c) view->Columns(c)->Position()->SetBandIndex(0);
  TScopeExit headless([&] { LeaveScreen(); });
  Xdo("mousemove 0 0");
  ShowForm();
  PumpPending();
  ExpectScreenMatches(x, "shown");
  auto* layout = static_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo());
  const int line = layout->HeaderViewInfo()->GetItemHeight();
  auto header = [&] { return layout->HeaderViewInfo()->Items(view->Columns(1)->VisibleIndex()); };
  // The edge answers the vertical sizing cursor.
  const TPoint edge((header()->Bounds.Left + header()->Bounds.Right) / 2,
                    header()->Bounds.Bottom - 1);
  TcxCustomGridHitTest* hit = layout->GetHitTest(edge);
  ASSERT_NE(dynamic_cast<TcxGridColumnHeaderVertSizingEdgeHitTest*>(hit), nullptr);
  EXPECT_EQ(hit->Cursor(), crcxVertSize);

  struct Step {
    double Lines; // dragged by this many lines
    int Expected;
  };
  const Step steps[] = {{1.4, 2}, {-1.7, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Lines);
    const TRect b = header()->Bounds;
    const TPoint from((b.Left + b.Right) / 2, b.Bottom - 1);
    MoveTo(view->GetSite(), from);
    ASSERT_TRUE(LeftButton(true));
    MoveTo(view->GetSite(), TPoint(from.X, from.Y + int(s.Lines * line)));
    PumpPending();
    ASSERT_TRUE(LeftButton(false));
    PumpPending();
    EXPECT_EQ(view->Columns(1)->Position()->LineCount(), s.Expected);
    EXPECT_EQ(header()->Bounds.Height(), s.Expected * line);
  }
  MoveTo(Form, TPoint(4, Form->ClientHeight() - 4));
  PumpPending();
  ExpectScreenMatches(x, "sized back to one line");
}
