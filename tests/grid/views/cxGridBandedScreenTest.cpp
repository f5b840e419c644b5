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

#include "grid/data/cxCustomDataSummary.h"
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

struct TBandPlan {
  const char* Caption;
  TcxGridBandFixedKind Kind;
  // The field names of each band row.
  std::vector<std::vector<const char*>> Rows;
};

class GridBandedScreenTest : public GridXTest {
protected:
  std::vector<TcxGridDBBandedColumn*> Columns;
  // The query field each of Columns shows.
  std::vector<int> FieldOf;
  // The report query in four bands, the installation's fixed at the left, the reading and the
  // ratios in two band rows, on a form of 560 x 300.
  TcxGridDBBandedTableView* MakeReportView(TSqliteQueryFile& AReport) {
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
    for (const TBandPlan& plan : bands) {
      TcxGridBand* band = view->Bands()->Add();
      band->SetCaption(plan.Caption);
      band->SetFixedKind(plan.Kind);
      for (size_t r = 0; r < plan.Rows.size(); ++r)
        for (const char* name : plan.Rows[r]) {
          if (AReport.FieldIndex(name) >= 0) FieldOf.push_back(AReport.FieldIndex(name));
          TcxGridDBBandedColumn* c = view->CreateColumn();
          c->DataBinding()->SetFieldName(name);
          c->SetWidth(std::string(name) == "firma" ? 110 : 66);
          c->Position()->SetBandIndex(band->Index());
          c->Position()->SetRowIndex(int(r));
          Columns.push_back(c);
        }
    }
    return view;
  }
  TcxGridDBBandedColumn* ColumnOf(const char* AFieldName) {
    for (TcxGridDBBandedColumn* c : Columns)
      if (c->DataBinding()->FieldName() == AFieldName) return c;
    return nullptr;
  }
  // Holds the left button on the right or the left arrow of ABar until ADone.
  bool HoldArrow(TcxControlScrollBar* ABar, bool ARight, const std::function<bool()>& ADone) {
    const int h = ABar->Height();
    MoveTo(ABar, TPoint(ARight ? ABar->Width() - h / 2 : h / 2, h / 2));
    if (!LeftButton(true)) return false;
    PumpUntil(ADone, nullptr, 10000);
    LeftButton(false);
    PumpPending();
    return ADone();
  }
};

} // namespace

TEST_F(GridBandedScreenTest, TheReportInFourBandsScrollsBesideItsFixedBand) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(ReportFixture(8, 4));
  ASSERT_TRUE(report.Open()) << report.Said;
  report.FormatRatios();
  const std::string& file = report.File;
  TADOQuery& query = report.Query;

  auto* view = MakeReportView(report);
  const std::vector<TcxGridDBBandedColumn*>& columns = Columns;
  const std::vector<int>& fieldOf = FieldOf;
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
  auto holdArrow = [&](bool ARight, const std::function<bool()>& ADone) {
    return HoldArrow(bar, ARight, ADone);
  };
  // The window is on the screen before the mouse goes to it.
  ExpectScreenMatches("shown");
  ASSERT_TRUE(holdArrow(true, [&] { return controller->LeftPos() > 0; }));
  ASSERT_TRUE(holdArrow(false, [&] { return controller->LeftPos() == 0; }));
  MoveTo(Form, TPoint(8, Form->ClientHeight() - 6));
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_report_left.png", 200);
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
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_report_right.png", 200);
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
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_report_two_lines.png", 200);
  judge("a column two lines high");
}

// The report with its footer, scrolled right to the end with the mouse: the fixed band's footer
// cells stay where they were and look the same, the scrolled bands' footer cells pass beneath
// them, and every footer text equals what sqlite3 computes over the query.
TEST_F(GridBandedScreenTest, TheReportsFooterKeepsItsFixedBandWhenScrolled) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(ReportFixture(8, 4));
  ASSERT_TRUE(report.Open()) << report.Said;
  report.FormatRatios();
  auto* view = MakeReportView(report);
  view->OptionsView()->SetFooter(true);
  struct TFooter {
    const char* Field;
    TcxSummaryKind Kind;
    const char* Sql;
  };
  // The firm in the fixed band, the consumptions in one line, the capacitive penalties in the
  // ratios' second band row. The consumptions are whole numbers.
  const TFooter footers[] = {{"firma", skCount, "COUNT(firma)"},
                             {"induktif", skSum, "CAST(SUM(induktif) AS INTEGER)"},
                             {"kapasitif", skSum, "CAST(SUM(kapasitif) AS INTEGER)"},
                             {"kapceza", skSum, "SUM(kapceza)"}};
  for (const TFooter& f : footers) {
    auto* item = static_cast<TcxDataSummaryItem*>(
        view->DataController()->Summary()->FooterSummaryItems()->Add());
    ASSERT_NE(ColumnOf(f.Field), nullptr) << f.Field;
    item->SetItemLink(ColumnOf(f.Field));
    item->SetKind(f.Kind);
    item->SetFormat("0");
  }
  view->DataController()->SetDataSource(&report.Source);
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  Xdo("mousemove 0 0");
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo());
  TcxGridFooterViewInfo* footer = layout->FooterViewInfo();
  auto cellOf = [&](const char* AField) {
    return footer->FooterItems(ColumnOf(AField)->VisibleIndex());
  };
  auto judge = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    for (const TFooter& f : footers) {
      SCOPED_TRACE(f.Sql);
      const std::string said =
          Sqlite(report.File, std::string("SELECT ") + f.Sql + " FROM (" + ReportQueryText() + ")");
      ASSERT_FALSE(said.empty());
      if (!cellOf(f.Field)->Visible) continue; // scrolled out of the view
      EXPECT_EQ(std::string(cellOf(f.Field)->Text.c_str()), said);
      EXPECT_LE(cellOf(f.Field)->GetTextWidth() + 4, cellOf(f.Field)->TextAreaBounds.Width());
    }
  };
  judge("at the left");
  // The footer holds both band rows: the penalties stand one line below the counters.
  EXPECT_EQ(cellOf("kapceza")->Bounds.Top - cellOf("induktif")->Bounds.Top,
            footer->GetItemHeight());
  ExpectScreenMatches("shown");

  const TRect fixed = layout->BandedHeaderViewInfo()->BandsViewInfo()->GetItem(0)->Bounds;
  const TRect firm = cellOf("firma")->Bounds;
  const TRect area(fixed.Left, footer->Bounds.Top, fixed.Right, footer->Bounds.Bottom);
  const HWND site = view->GetSite()->Handle();
  auto areaPixels = [&] {
    int w = 0, h = 0;
    const std::vector<uint32_t> all = WindowPixels(site, &w, &h);
    std::vector<uint32_t> part;
    for (int y = area.Top; y < area.Bottom && y < h; ++y)
      for (int px = area.Left; px < area.Right && px < w; ++px)
        part.push_back(all[size_t(y * w + px)]);
    return part;
  };
  const std::vector<uint32_t> before = areaPixels();
  ASSERT_GT(before.size(), 1000u);

  // Each press of the right arrow with the mouse scrolls one step, up to the right end.
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  const int limit = layout->DataWidth() - layout->GetClientBounds().Width();
  ASSERT_GT(limit, 100);
  for (int i = 0; i < 40 && controller->LeftPos() < limit; ++i) {
    const int before = controller->LeftPos();
    ASSERT_TRUE(HoldArrow(view->GetSite()->HScrollBar(), true,
                          [&] { return controller->LeftPos() > before; }));
  }
  ASSERT_EQ(controller->LeftPos(), limit);
  MoveTo(Form, TPoint(8, Form->ClientHeight() - 6));
  PumpPending();
  footer = layout->FooterViewInfo();
  EXPECT_EQ(cellOf("firma")->Bounds, firm);
  // A scrolled band's footer cells now reach under the fixed band.
  int beneath = 0;
  for (int i = 0; i < footer->Count(); ++i) {
    auto* column = static_cast<TcxGridBandedColumn*>(view->VisibleColumns(i));
    if (column->Position()->Band()->FixedKind() == fkNone && footer->Items(i)->Calculated &&
        footer->Items(i)->Bounds.Left < fixed.Right)
      ++beneath;
  }
  EXPECT_GT(beneath, 0);
  EXPECT_TRUE(areaPixels() == before);
  ExpectScreenMatches("scrolled right");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_report_footer_right.png",
                                    200);
  judge("scrolled right");
}

// A column header's bottom edge dragged with the mouse sets the column's height in whole lines:
// 2.4 lines give 2, 0.3 lines give 1.
TEST_F(GridBandedScreenTest, AHeadersBottomEdgeSizesItsColumnInWholeLines) {
  SKIP_WITHOUT_SCREEN();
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
  ExpectScreenMatches("shown");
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
  ExpectScreenMatches("sized back to one line");
}
