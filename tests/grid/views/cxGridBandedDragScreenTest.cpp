// The banded view's dragging with the mouse on the private X server, over the report query in
// four bands (the installation's fixed at the left) from a SQLite file through ODBC: a band
// dragged to another place, a column dragged into another band's second row, a band sized by
// its caption's edge, and a band hidden onto the customization form and dragged back from its
// bands page. Each step's window equals its golden picture (UPDATE_GOLDEN=1 writes them anew)
// and every painted cell text what the sqlite3 program prints for the same row and column.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableCustomizationForm.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/grid/views/BandedReportJudge.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class GridBandedDragScreenTest : public GridXTest {
protected:
  TcxGridDBBandedTableView* View = nullptr;
  std::vector<TcxGridDBBandedColumn*> Columns;
  std::vector<int> FieldOf;

  void MakeView(TSqliteQueryFile& AReport) {
    Form->SetBounds(0, 0, 800, 300);
    Grid->SetBounds(4, 4, 784, 260);
    View = static_cast<TcxGridDBBandedTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBBandedTableView>()));
    View->SetName("Report");
    NewLevel(Grid, "Level1", View);
    View->OptionsView()->SetGroupByBox(false);
    struct TBandPlan {
      const char* Caption;
      TcxGridBandFixedKind Kind;
      std::vector<std::vector<const char*>> Rows;
    };
    const TBandPlan bands[] = {
        {"Tesis", fkLeft, {{"id", "firma"}}},
        {"Okuma", fkNone, {{"t", "s"}, {"ak"}}},
        {"Tuketim", fkNone, {{"aktif", "induktif"}}},
        {"Oranlar", fkNone, {{"indoran", "kaporan"}, {"kapceza", "indceza"}}},
    };
    for (const TBandPlan& plan : bands) {
      TcxGridBand* band = View->Bands()->Add();
      band->SetCaption(plan.Caption);
      band->SetFixedKind(plan.Kind);
      for (size_t r = 0; r < plan.Rows.size(); ++r)
        for (const char* name : plan.Rows[r]) {
          FieldOf.push_back(AReport.FieldIndex(name));
          TcxGridDBBandedColumn* c = View->CreateColumn();
          c->DataBinding()->SetFieldName(name);
          const std::string n = name;
          c->SetWidth(n == "firma" ? 110 : n == "t" ? 84 : 70);
          c->Position()->SetBandIndex(band->Index());
          c->Position()->SetRowIndex(int(r));
          Columns.push_back(c);
        }
    }
    View->DataController()->SetDataSource(&AReport.Source);
  }
  TcxGridBandedTableViewInfo* Layout() {
    return static_cast<TcxGridBandedTableViewInfo*>(View->ViewInfo());
  }
  TcxGridBandedTableController* Controller() {
    return static_cast<TcxGridBandedTableController*>(View->Controller());
  }
  TRect Caption(TcxGridBand* ABand) {
    return Layout()
        ->BandedHeaderViewInfo()
        ->BandsViewInfo()
        ->GetItem(ABand->VisibleIndex())
        ->HeaderViewInfo()
        ->Bounds;
  }
  TRect HeaderOf(TcxGridDBBandedColumn* AColumn) {
    return Layout()->HeaderViewInfo()->Items(AColumn->VisibleIndex())->Bounds;
  }
  TcxGridBand* Band(const char* ACaption) {
    for (int i = 0; i < View->Bands()->Count(); ++i)
      if (View->Bands()->Items(i)->Caption() == ACaption) return View->Bands()->Items(i);
    return nullptr;
  }
  // The left button pressed at AFrom of AFromControl, moved in steps to ATo of AToControl and
  // released there; every move arrives before the next.
  void DragWithMouse(TControl* AFromControl, TPoint AFrom, TControl* AToControl, TPoint ATo) {
    MoveTo(AFromControl, AFrom);
    // Apart in time from the press before, so that no two make a double click.
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    ASSERT_TRUE(LeftButton(true));
    PumpPending();
    const TPoint a = AFromControl->ClientToScreen(AFrom), b = AToControl->ClientToScreen(ATo);
    for (int i = 1; i <= 6; ++i) {
      const TPoint p(a.X + (b.X - a.X) * i / 6, a.Y + (b.Y - a.Y) * i / 6);
      Xdo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
      ASSERT_TRUE(PumpUntil([&] { return GetMouseCursorPos() == p; }, nullptr, 5000));
      PumpPending();
    }
    ASSERT_TRUE(LeftButton(false));
    PumpPending();
    // The pointer rests away from the grid, where nothing tracks it.
    MoveTo(Form, TPoint(8, Form->ClientHeight() - 6));
    PumpPending();
  }
  void DragWithMouse(TPoint AFrom, TPoint ATo) {
    DragWithMouse(View->GetSite(), AFrom, View->GetSite(), ATo);
  }
  // Each band in visible order with its rows of field names: "Tesis[id firma] Okuma[t s][ak]".
  std::string Arrangement() {
    std::string s;
    TcxGridBands* bands = View->Bands();
    for (int b = 0; b < bands->GetVisibleCount(); ++b) {
      TcxGridBand* band = bands->GetVisibleItem(b);
      s += (b ? " " : "") + std::string(band->Caption().c_str());
      for (int r = 0; r < band->Rows()->GetVisibleCount(); ++r) {
        TcxGridBandRow* row = band->Rows()->GetVisibleItem(r);
        s += "[";
        for (int i = 0; i < row->GetVisibleCount(); ++i) {
          auto* c = static_cast<TcxGridDBBandedColumn*>(row->GetVisibleItem(i));
          s += (i ? " " : "") + std::string(c->DataBinding()->FieldName().c_str());
        }
        s += "]";
      }
    }
    return s;
  }
  // Every painted cell's text against sqlite3's row of the same installation; the columns of a
  // hidden band have no cells.
  void Judge(const std::string& AFile, const char* AStep) {
    SCOPED_TRACE(AStep);
    ASSERT_GE(Layout()->RowsViewInfo()->VisibleCount, 3);
    const int judged =
        JudgeBandedReportCells(Layout(), View->DataController()->DataSet(), Columns, FieldOf, false,
                               [&](const std::string& ASql) { return Sqlite(AFile, ASql); });
    EXPECT_GE(judged, 3 * 6);
  }
};

} // namespace

TEST_F(GridBandedDragScreenTest, BandsAndColumnsAreMovedSizedHiddenAndShownWithTheMouse) {
  SKIP_WITHOUT_SCREEN(WithSqlite);
  TSqliteQueryFile report(ReportFixture(8, 4));
  ASSERT_TRUE(report.Open()) << report.Said;
  report.FormatRatios();
  const std::string& file = report.File;
  MakeView(report);
  TScopeExit headless([&] {
    Controller()->SetCustomization(false);
    View->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  Xdo("mousemove 0 0");
  ShowForm();
  PumpPending();
  ExpectScreenMatches("shown");
  ASSERT_EQ(Arrangement(),
            "Tesis[id firma] Okuma[t s][ak] Tuketim[aktif induktif] Oranlar[indoran kaporan]"
            "[kapceza indceza]");

  // Oranlar's caption dropped on the left part of Okuma's: it stands after the fixed band.
  {
    const TRect from = Caption(Band("Oranlar")), to = Caption(Band("Okuma"));
    DragWithMouse(Centre(from), TPoint(to.Left + 6, Centre(to).Y));
  }
  EXPECT_EQ(Arrangement(),
            "Tesis[id firma] Oranlar[indoran kaporan][kapceza indceza] "
            "Okuma[t s][ak] Tuketim[aktif induktif]");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_drag_band_moved.png", 200);
  Judge(file, "a band moved");

  // Okuma's "s" dropped on the left half of "indceza" in Oranlar's second row.
  {
    const TRect from = HeaderOf(Columns[3]), to = HeaderOf(Columns[10]);
    DragWithMouse(Centre(from), TPoint(to.Left + 5, Centre(to).Y));
  }
  EXPECT_EQ(Arrangement(),
            "Tesis[id firma] Oranlar[indoran kaporan][kapceza s indceza] "
            "Okuma[t][ak] Tuketim[aktif induktif]");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_drag_column_moved.png", 200);
  Judge(file, "a column moved into another band's second row");

  // Okuma's caption edge dragged 40 pixels right: the band is that much wider.
  {
    TcxGridBand* okuma = Band("Okuma");
    const TRect c = Caption(okuma);
    ASSERT_EQ(Layout()->GetHitTest(TPoint(c.Right - 1, Centre(c).Y))->GetHitTestCode(), 254);
    DragWithMouse(TPoint(c.Right - 1, Centre(c).Y), TPoint(c.Right + 39, Centre(c).Y));
    EXPECT_EQ(okuma->Width(), c.Width() + 40);
    EXPECT_EQ(Caption(okuma).Width(), c.Width() + 40);
  }
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_drag_band_sized.png", 200);
  Judge(file, "a band sized");

  // Tuketim's caption dragged onto the customization form hides it; its bands page lists it.
  // Below the grid's window, so that it covers no caption.
  const TRect main = Form->BoundsRect();
  Controller()->CustomizationFormBounds =
      TRect(main.Left + 20, main.Bottom + 10, main.Left + 200, main.Bottom + 250);
  Controller()->SetCustomization(true);
  PumpPending();
  auto* form =
      dynamic_cast<TcxGridBandedTableCustomizationForm*>(Controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  TcxGridBandedTableBandsListBox* list = form->BandsListBox();
  EXPECT_EQ(list->Items()->Count(), 0);
  {
    const TRect from = Caption(Band("Tuketim"));
    DragWithMouse(View->GetSite(), Centre(from), list, TPoint(list->ClientWidth() / 2, 10));
  }
  EXPECT_FALSE(Band("Tuketim")->Visible());
  ASSERT_EQ(list->Items()->Count(), 1);
  EXPECT_EQ(list->Items()->Strings(0), "Tuketim");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_drag_band_hidden.png", 200);
  ExpectWindowOnScreenMatchesGolden(XServer(), form->Handle(), "banded_drag_bands_page.png", 200);
  Judge(file, "a band hidden");

  // Dragged from the list onto the left part of Okuma's caption: it is shown before Okuma.
  {
    const TRect to = Caption(Band("Okuma"));
    DragWithMouse(list, Centre(list->ItemRect(0)), View->GetSite(),
                  TPoint(to.Left + 6, Centre(to).Y));
  }
  EXPECT_TRUE(Band("Tuketim")->Visible());
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(Arrangement(),
            "Tesis[id firma] Oranlar[indoran kaporan][kapceza s indceza] "
            "Tuketim[aktif induktif] Okuma[t][ak]");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "banded_drag_band_shown.png", 200);
  Judge(file, "a band dragged back from the form");
}
