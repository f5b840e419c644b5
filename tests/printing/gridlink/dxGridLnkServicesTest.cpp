// Where the repeating parts of the printed view go (report body, page header or page footer
// root cell) and the messages of the settings that cannot be honoured, over a real table view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

// A master view with one of its master rows expanded, as far as the link can tell.
class TExpandedDetailsLink : public TdxGridReportLink {
public:
  bool HasExpandedDetails() const override { return true; }
};

class OnEveryPageTest : public GridLinkTest {
protected:
  bool Expanded = false;
  std::unique_ptr<TdxGridReportLink> MakeLink() override {
    std::unique_ptr<TdxGridReportLink> link;
    if (Expanded) link = std::make_unique<TExpandedDetailsLink>();
    else link = std::make_unique<TdxGridReportLink>();
    link->SetComponent(Grid);
    return link;
  }
  // B body, H page header root, F page footer root.
  char Where(TdxGridAttributeHostInfo* AHost) {
    TdxReportCells* cells = Link->ReportCells();
    if (AHost->Parent == cells->Cells()) return 'B';
    if (cells->HasHeaderCell() && AHost->Parent == cells->GetHeaderCell()) return 'H';
    if (cells->HasFooterCell() && AHost->Parent == cells->GetFooterCell()) return 'F';
    return '?';
  }
};

const char* const NoConflict = "";
const char* const CollapseMessage =
    "Cannot Use OnEveryPage Mode\r\nYou should Collapse all Master Records";
const char* const HeadersMessage =
    "Cannot use Headers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set Caption and Band "
    "OnEveryPage option On\r\n  - Set Caption and Band Visible option Off";
const char* const FootersMessage =
    "Cannot use Footers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set FilterBar "
    "OnEveryPage option On\r\n  - Set FilterBar Visible option Off";

struct TPlacementCase {
  const char* Name;
  bool Records = true, Expanded = false;
  bool OepCaption = true, OepFilterBar = true, ViewCaption = true, ViewFilterBar = true;
  // Caption, band headers, headers, footers, filter bar.
  const char* Places;
  const char* Message;
};

TEST_F(OnEveryPageTest, PartsGoToTheBodyOrThePageRootsAndConflictsAreNamed) {
  const std::vector<TPlacementCase> cases = {
      {"everything repeats", true, false, true, true, true, true, "HHHFF", NoConflict},
      {"the caption stays in the body", true, false, false, true, true, true, "BBBFF",
       HeadersMessage},
      {"a hidden caption lets the headers repeat", true, false, false, true, false, true, "BHHFF",
       NoConflict},
      {"without records nothing of the caption or the bottom repeats", false, false, true, true,
       true, true, "BBBBB", NoConflict},
      {"without records the headers repeat below a hidden caption", false, false, true, true, false,
       true, "BHHBB", NoConflict},
      {"the footers stay with a shown filter bar", true, false, true, false, true, true, "HHHBB",
       FootersMessage},
      {"a hidden filter bar lets the footers repeat", true, false, true, false, true, false,
       "HHHFB", NoConflict},
      {"expanded details keep everything in the body", true, true, true, true, true, true, "BBBBB",
       CollapseMessage},
  };
  for (const TPlacementCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Expanded = c.Expanded;
    Link = MakeLink();
    if (!View->ColumnCount()) MakeReadings();
    FillReadings(c.Records ? 3 : 0, c.Records ? 2 : 0);
    ShowGrid();
    Link->OptionsOnEveryPage()->SetCaption(c.OepCaption);
    Link->OptionsOnEveryPage()->SetFilterBar(c.OepFilterBar);
    Link->OptionsView()->SetCaption(c.ViewCaption);
    Link->OptionsView()->SetFilterBar(c.ViewFilterBar);
    Link->RebuildReport();
    ASSERT_NE(Link->ReportCells(), nullptr);
    TdxGridAttributeHostInfoServices* s = Link->AttributeHostInfoServices();
    const std::string places = {Where(s->GetCaptionHostInfo()), Where(s->GetBandHeadersHostInfo()),
                                Where(s->GetHeadersHostInfo()), Where(s->GetFootersHostInfo()),
                                Where(s->GetFilterBarHostInfo())};
    EXPECT_EQ(places, c.Places);
    EXPECT_EQ(s->OnEveryPageConflictText(), c.Message);
    EXPECT_EQ(s->HasOnEveryPageConflict(), std::string(c.Message) != NoConflict);
    // Records always go to the body; the link answers the engine from the same hosts.
    EXPECT_EQ(Where(s->DetailsHostInfo()), 'B');
    EXPECT_EQ(Link->HasPageHeaderCells(), places.substr(0, 3).find('H') != std::string::npos);
    EXPECT_EQ(Link->HasPageFooterCells(), places.substr(3).find('F') != std::string::npos);
    EXPECT_EQ(Where(s->GetTopSeparatorHostInfo()), Link->HasPageHeaderCells() ? 'H' : 'B');
    EXPECT_EQ(Where(s->GetBottomSeparatorHostInfo()), Link->HasPageFooterCells() ? 'F' : 'B');
  }
}

TEST_F(OnEveryPageTest, ATableViewHasNoBandsSoOnlyItsOwnPartsConflict) {
  MakeReadings();
  ShowGrid();
  TdxGridAttributeHostInfoServices* s = Link->AttributeHostInfoServices();
  EXPECT_TRUE(s->IsAttributeSupported(TdxGridHeader::StaticClass()));
  EXPECT_TRUE(s->IsAttributeSupported(TdxGridFooter::StaticClass()));
  EXPECT_TRUE(s->IsAttributeSupported(TdxGridFilterBar::StaticClass()));
  EXPECT_FALSE(s->IsAttributeSupported(TdxGridBand::StaticClass()));
  // Band headers asked to repeat below a caption that does not: no band headers, no conflict of
  // theirs; the headers' conflict is named instead.
  Link->OptionsOnEveryPage()->SetCaption(false);
  Link->CalculateViewState();
  EXPECT_EQ(s->OnEveryPageConflictText(), HeadersMessage);
  Link->OptionsOnEveryPage()->SetHeaders(false);
  EXPECT_EQ(s->OnEveryPageConflictText(), NoConflict);
}

TEST_F(OnEveryPageTest, TheViewStateFollowsThePrintedView) {
  Link->CalculateViewState();
  EXPECT_FALSE(Link->CanUseOnEveryPageMode()); // no view focused yet
  MakeReadings();
  ShowGrid();
  Link->CalculateViewState();
  EXPECT_TRUE(Link->CanUseOnEveryPageMode());
  EXPECT_FALSE(Link->HasExpandedDetails());
  EXPECT_FALSE(Link->IsMasterDetailView());
  EXPECT_FALSE(Link->IsCardView());
  EXPECT_EQ(Link->GetPrintedView(), View);
  View->DataController()->SetRecordCount(0);
  Link->CalculateViewState();
  EXPECT_FALSE(Link->CanUseOnEveryPageMode());
}

} // namespace
