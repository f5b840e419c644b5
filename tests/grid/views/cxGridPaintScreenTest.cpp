// The report grid painted on the private X server: the report query over a SQLite file through
// ODBC, shown plain, sorted by "firma", with a focused and selected row, with the application's
// colouring of the ratio cells and scrolled to the last row. Each step's screen equals the
// headless capture and its golden picture (UPDATE_GOLDEN=1 writes them anew), and every cell
// text of the painted page equals what the sqlite3 program prints for the same query and row,
// formatted with the column's display format.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridRows.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/ReportSchema.h"

namespace {

class GridPaintScreenTest : public GridXTest {};

} // namespace

TEST_F(GridPaintScreenTest, TheReportGridPaintsWhatTheDatabaseHolds) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(ReportFixture());
  ASSERT_TRUE(report.Open()) << report.Said;
  report.FormatRatios();
  const std::string& file = report.File;
  TADOQuery& query = report.Query;

  // Eight rows show: the last rows come by scrolling.
  Form->SetBounds(0, 0, 780, 220);
  Grid->SetBounds(4, 4, 764, 180);
  auto* view = NewViewOnLevel<TcxGridDBTableView>("Report");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  // The installation, the last reading and the consumption with its ratios.
  const std::vector<std::string> shown = {"id",      "firma",    "aktif",     "t",
                                          "ak",      "induktif", "kapasitif", "indoran",
                                          "kaporan", "kapceza",  "indceza"};
  std::vector<int> fieldOf;
  for (const std::string& name : shown) {
    if (report.FieldIndex(name) >= 0) fieldOf.push_back(report.FieldIndex(name));
    TcxGridDBColumn* c = view->CreateColumn();
    c->DataBinding()->SetFieldName(name.c_str());
    c->SetWidth(name == "firma" ? 110 : 62);
  }
  ASSERT_EQ(fieldOf.size(), shown.size());
  view->DataController()->SetDataSource(&report.Source);
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxCustomGridTableController* c = view->TableController();
  ASSERT_EQ(view->ViewData()->GetRowCount(), 12);

  // Every painted cell's text against sqlite3's row of the same installation.
  const std::string sql = ReportQueryText();
  auto judge = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    TcxGridRowsViewInfo* rows = layout->RowsViewInfo();
    ASSERT_GT(rows->VisibleCount, 3);
    for (int p = 0; p < rows->VisibleCount; ++p) {
      auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(p));
      const std::string id = row->GridRecord()->GetDisplayText(0).c_str();
      const std::vector<std::string> said =
          SplitSqliteRow(Sqlite(file, sql + " WHERE cihazlar.id = " + id), '|');
      ASSERT_EQ(said.size(), size_t(query.FieldCount())) << id;
      for (int i = 0; i < row->CellCount(); ++i) {
        const std::string& value = said[size_t(fieldOf[size_t(i)])];
        auto* edit = dynamic_cast<TcxCustomTextEditViewInfo*>(row->Cells(i)->EditViewInfo());
        if (!edit) {
          // The flag's check box: checked as the database's bit says.
          auto* box = dynamic_cast<TcxCustomCheckBoxViewInfo*>(row->Cells(i)->EditViewInfo());
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(box->State, value == "1" ? cbsChecked : cbsUnchecked) << "row of " << id;
          continue;
        }
        const bool ratio = dynamic_cast<TFloatField*>(query.Fields(fieldOf[size_t(i)])) != nullptr;
        EXPECT_EQ(std::string(edit->Text.c_str()), ratio ? FormatReportRatio(value) : value)
            << "row of " << id << ", " << shown[size_t(i)];
      }
    }
  };

  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_plain.png", 200);
  judge("plain");

  view->Columns(1)->SetSortOrder(soAscending);
  PumpPending();
  EXPECT_EQ(layout->RowsViewInfo()->Items(0)->GridRecord()->GetDisplayText(1), "Akdeniz Un");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_sorted.png", 200);
  judge("sorted by firma");

  // A click on the third row focuses and selects it.
  TcxCustomGridRecordViewInfo* third = layout->RowsViewInfo()->Items(2);
  ClickAt(view->GetSite(), Centre(third->GetCellBounds(view->Columns(1))));
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 2; }, nullptr, 10000));
  PumpPending();
  const TRect selected = layout->RowsViewInfo()->Items(2)->GetCellBounds(view->Columns(3));
  EXPECT_EQ(ScreenPixel(view->GetSite(), TPoint(selected.Right - 3, selected.Top + 2)),
            Hex(clHighlight));
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_focused.png", 200);
  judge("focused and selected");

  // The application colours the ratio cells at or above their thresholds.
  const TColor alarm = TColor(RGB(255, 200, 200));
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*, bool&)>
      colouring([&](TcxCustomGridTableView*, TcxCanvas* ACanvas,
                    TcxGridTableDataCellViewInfo* ACell, bool&) {
        const std::string name =
            static_cast<TcxGridDBColumn*>(ACell->Item())->DataBinding()->FieldName().c_str();
        const Variant v = ACell->GridRecord()->GetValue(ACell->Item()->Index());
        if (v.IsNull() || (name != "indoran" && name != "kaporan")) return;
        if (v.AsDouble() < (name == "indoran" ? 0.2 : 0.15)) return;
        ACanvas->SetBrushColor(alarm);
        ACanvas->Font()->SetColor(clWindowText);
      });
  view->SetOnCustomDrawCell(colouring.Event());
  view->GetSite()->Invalidate();
  PumpPending();
  const std::string over = Sqlite(file, sql + " WHERE indoran >= 0.2 ORDER BY firma LIMIT 1");
  ASSERT_FALSE(over.empty());
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_colouring.png", 200);
  judge("ratio cells coloured");

  // Scrolled to the last row: it is drawn whole above the bottom of the rows area.
  c->FocusRecordByIndex(11, false);
  PumpPending();
  TcxGridRowsViewInfo* rows = layout->RowsViewInfo();
  TcxCustomGridRecordViewInfo* last = rows->Items(rows->VisibleCount - 1);
  EXPECT_EQ(last->GridRecord()->Index(), 11);
  EXPECT_LE(last->Bounds.Bottom, rows->RowsAreaBounds.Bottom);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_grid_last.png", 200);
  judge("scrolled to the last row");
}
