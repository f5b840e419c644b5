// The grid report link's build as far as it stands without the view builders: the printed view
// and the view-state flags, the page-break candidates of the formatters
// converted with the report, the rebuild rule of page changes, and a link without a grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/engine/dxPSReportCells.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

class GridReportLinkTest : public GridLinkTest {};

TEST_F(GridReportLinkTest, AViewWithALevelBelowItIsAMasterDetailView) {
  MakeReadings();
  ShowGrid();
  Link->CalculateViewState();
  EXPECT_FALSE(Link->IsMasterDetailView());
  auto* detail = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  auto* detailLevel = new TcxGridLevel(Form);
  detailLevel->SetParentComponent(Level);
  detailLevel->SetGridView(detail);
  Pump();
  Link->CalculateViewState();
  EXPECT_TRUE(Link->IsMasterDetailView());
  EXPECT_EQ(Link->GetPrintedView(), View);
  Link->OptionsDetails()->SetStartFromFocusedView(true);
  EXPECT_EQ(Link->GetPrintedView(), Grid->FocusedView());
}

TEST_F(GridReportLinkTest, ColumnAndRowBreaksAreConvertedWithTheReportAndHandedToThePages) {
  MakeReadings();
  ShowGrid();
  Link->RebuildReport();
  // The columns' edges (Region 0-80, Meter 80-170, kWh 170-240 pixels) in report units.
  std::vector<int> expected;
  for (int x : {0, 80, 80, 170, 170, 240})
    expected.push_back(MulDiv(x, GetReportUnitsPerInch(), GetScreenPixelsPerInch()));
  EXPECT_EQ(Link->ColumnPageBreaks(), expected);
  std::vector<int> horz, vert{1, 2, 3};
  Link->AddHardPageBreaks(Link->ReportCells(), horz, vert);
  EXPECT_EQ(horz, expected);
  EXPECT_EQ(vert, Link->RowPageBreaks());
  // Without column breaks none is collected.
  Link->OptionsPagination()->SetColumn(false);
  Link->RebuildReport();
  EXPECT_TRUE(Link->ColumnPageBreaks().empty());
}

TEST_F(GridReportLinkTest, OnlyPageChangesOfWidthRebuildAndOnlyAViewFittedToThePage) {
  struct TCase {
    int Codes;
    bool AutoWidth, Rebuild;
  };
  const std::vector<TCase> cases = {{1, false, false}, {1, true, true},   {4, true, true},
                                    {2, true, false},  {2, false, false}, {5, true, true},
                                    {0, true, false}};
  for (const TCase& c : cases) {
    Link->OptionsSize()->SetAutoWidth(c.AutoWidth);
    EXPECT_EQ(Link->GetRebuildOnPageParamsChange(c.Codes), c.Rebuild)
        << c.Codes << " " << c.AutoWidth;
  }
}

TEST_F(GridReportLinkTest, AGridWithoutAViewGivesAnEmptyReport) {
  auto* empty = new TcxGrid(Form);
  empty->SetParent(Form);
  Link->SetComponent(empty);
  Link->RebuildReport();
  ASSERT_NE(Link->ReportCells(), nullptr);
  EXPECT_EQ(Link->ReportCells()->Cells()->GetCellCount(), 0);
  EXPECT_FALSE(Link->ReportCells()->HasHeaderCell()); // no build, no hosts
  EXPECT_FALSE(Link->IsBuilding());
  EXPECT_EQ(Link->GetPrintedView(), nullptr);
  Link->CalculateViewState();
  EXPECT_FALSE(Link->CanUseOnEveryPageMode());
  TdxGridReportLink alone;
  EXPECT_EQ(alone.Grid(), nullptr);
  EXPECT_EQ(alone.GetPrintedView(), nullptr);
  EXPECT_THROW(alone.RebuildReport(), Exception); // the base link names the missing component
}

TEST_F(GridReportLinkTest, TheLookAndFeelGivesTheThreeDimensionalFlags) {
  const std::vector<std::pair<TcxLookAndFeelKind, std::pair<bool, bool>>> cases = {
      {lfUltraFlat, {false, false}}, {lfFlat, {true, true}}, {lfStandard, {true, false}}};
  for (const auto& [kind, flags] : cases) {
    Link->OptionsFormatting()->SetLookAndFeelKind(kind);
    EXPECT_EQ(Link->GetEffects3D(), flags.first);
    EXPECT_EQ(Link->GetSoft3D(), flags.second);
  }
}

} // namespace
