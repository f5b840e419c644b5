// The banded table view in the report: band widths (a band of width 0, an empty band, fixed
// bands, bands under auto width), columns on band rows several lines high, the band header row
// with its cells, styles and custom drawing, band page breaks, the dataset banded view's grid
// mode, and the report query printed from a dataset banded view to a PDF file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/gridlink/dxGridLnkBanded.h"
#include "printing/gridlink/dxGridLnkOptions.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// One band of a layout: its caption, width, fixed side, whether it may be sized, and its rows of
// column widths.
struct TBandPlan {
  // AddBand also uses the caption as the prefix of the captions of the band's columns.
  const char* Caption;
  // A width of 0 lets the band take its width from its rows. Any other value is the band's own
  // width, though the minimum widths of its columns can still push it wider.
  int Width = 0;
  TcxGridBandFixedKind Fixed = fkNone;
  bool Sizing = true;
  // The outer index is the band row and the inner lists are column widths from left to right. An
  // empty list gives a band without columns, which a test can fill later through AddColumn.
  std::vector<std::vector<int>> Rows;
};

// Puts a banded view into the grid's level and offers two ways to look at the result. Adapter()
// gives the geometry as numbers without a report. Build() makes the real report, whose rows are
// then found by what created their cells rather than by their position. A test can call NewView
// again to start over with an empty view.
class BandedLinkTest : public GridLinkPixelTest {
protected:
  TcxGridBandedTableView* Banded = nullptr;
  // Columns are kept in creation order, which is also the order in which Fill writes their values.
  // Tests that need a geometry index still go through VisibleIndex.
  std::vector<TcxGridBandedColumn*> Columns;
  // The adapter is made on the first call of Adapter() and belongs to the current view only, so it
  // is dropped whenever the view changes.
  std::unique_ptr<TdxCustomGridViewAdapter> Made;

  void SetUp() override {
    GridLinkTest::SetUp();
    NewView();
    KeepEveryPartInTheBody(Link.get());
  }
  void TearDown() override {
    // The adapter was made by the link for the view, so it goes before the base class takes its
    // own objects down.
    Made.reset();
    GridLinkTest::TearDown();
  }
  // A new banded view in the level, in place of the one before.
  void NewView() {
    // Without this, Adapter() would go on returning the adapter of the previous view, because it
    // creates one only when none is held.
    Made.reset();
    Columns.clear();
    Banded = static_cast<TcxGridBandedTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridBandedTableView>()));
    // The counter gives each view of a test its own name. The first is "Banded1", which the custom
    // drawing test expects in its recorded call.
    Banded->SetName("Banded" + std::to_string(++FViews));
    Level->SetGridView(Banded);
  }
  // Adds the band and then its columns row by row. The number in a column's caption is the count
  // of columns made so far in the whole view, so it runs on across bands: a first band "A" with
  // rows {60, 70} and {50} gets A0, A1 and A2, and a following band "B" starts at B3.
  TcxGridBand* AddBand(const TBandPlan& APlan) {
    TcxGridBand* band = Banded->Bands()->Add();
    band->SetCaption(APlan.Caption);
    band->SetWidth(APlan.Width);
    band->SetFixedKind(APlan.Fixed);
    band->Options()->SetSizing(APlan.Sizing);
    for (size_t r = 0; r < APlan.Rows.size(); ++r)
      for (int width : APlan.Rows[r])
        AddColumn(band, int(r),
                  (std::string(APlan.Caption) + std::to_string(Columns.size())).c_str(), width);
    return band;
  }
  // Creates one text column at the end of the given band row. ALineCount is the number of text
  // lines the column takes within its row, and the highest count in a row decides how many lines
  // that row has.
  TcxGridBandedColumn* AddColumn(TcxGridBand* ABand, int ARow, const char* ACaption, int AWidth,
                                 int ALineCount = 1) {
    TcxGridBandedColumn* column = Banded->CreateColumn();
    column->SetCaption(ACaption);
    // Fill stores strings, so the column's values are declared as strings too.
    column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    // The width cases count on this minimum: two columns in one row cannot be narrower than 40
    // together, so a band of width 30 comes out as 40.
    column->SetMinWidth(20);
    column->SetWidth(AWidth);
    // The band is given by its index, so it must already be in the view's band collection when the
    // column is placed.
    column->Position()->SetBandIndex(ABand->Index());
    column->Position()->SetRowIndex(ARow);
    column->Position()->SetLineCount(ALineCount);
    Columns.push_back(column);
    return column;
  }
  // ACount records; each cell's text is its column's caption and the record's number.
  void Fill(int ACount) {
    TcxCustomDataController* data = Banded->DataController();
    TcxDataControllerUpdate update(data);
    // Dropping the old records first lets a test fill the same view again without adding to what
    // was there.
    data->SetRecordCount(0);
    for (int i = 0; i < ACount; ++i) {
      // The value goes to the index that AppendRecord returns, while the text carries the loop's
      // number counted from 1. The first record of a column "Tall" therefore reads "Tall.1".
      const int r = data->AppendRecord();
      for (TcxGridBandedColumn* c : Columns)
        data->SetValue(r, c->Index(), Variant(c->Caption() + "." + std::to_string(i + 1)));
    }
  }
  void Show() {
    // The view gets the focus before the form is shown, and the pending messages are then
    // processed so that the grid has laid itself out before anything is measured.
    Grid->SetFocusedView(Banded);
    Form->Show();
    Pump();
  }
  // The cast yields null when the link made some other kind of adapter for the view, which is why
  // the width test checks the result before using it.
  TdxGridBandedTableViewAdapter* Adapter() {
    if (!Made) Made = Link->CreateViewAdapter(nullptr, Banded);
    return dynamic_cast<TdxGridBandedTableViewAdapter*>(Made.get());
  }
  // Shows the form first, so the report is built from a view that is on screen. A failed assertion
  // here leaves Build but not the calling test, as with any fatal check in a helper function.
  void Build() {
    Show();
    Link->RebuildReport();
    ASSERT_NE(Link->ReportCells(), nullptr);
  }
  // The cell is fetched anew on each call, so it belongs to the latest build. Row pointers should
  // likewise be asked for again after another Build.
  TdxReportCell* Body() { return Link->ReportCells()->Cells(); }
  // The body holds one host cell per printed row, and the row itself is the host's first child.
  // Positions within the body are read from the host, heights and items from the row.
  static TdxReportCell* RowCell(TdxReportCell* AHost) { return AHost->GetCell(0); }
  // The body row whose row cell holds an item made for the creator kind asked.
  TdxReportCell* BodyRowWith(bool (*AIs)(const TdxReportItemCreator&)) {
    // Rows are searched from top to bottom and the first match wins. The row's own creator is
    // tried before those of its items, since either may carry the mark. The predicate is a plain
    // function pointer, so the lambdas passed in cannot capture anything.
    for (int i = 0; i < Body()->GetCellCount(); ++i) {
      TdxReportCell* row = RowCell(Body()->GetCell(i));
      if (AIs(row->Creator())) return row;
      for (int k = 0; k < row->GetDataItemCount(); ++k)
        if (AIs(row->GetDataItem(k)->Creator())) return row;
    }
    return nullptr;
  }
  // Band cells carry the band object itself as creator. The result is null when the body has no
  // band row, either because band headers are not printed or because they moved to the page
  // header, and tests use that null as their check.
  TdxReportCell* BandsRow() {
    return BodyRowWith([](const TdxReportItemCreator& c) {
      return c.IsObject() && dynamic_cast<TcxGridBand*>(c.Object) != nullptr;
    });
  }
  // The header row is known by the class TdxGridHeader, not by an object. The cells of the single
  // columns in it are then found by their column through ItemOf.
  TdxReportCell* HeadersRow() {
    return BodyRowWith(
        [](const TdxReportItemCreator& c) { return c.IsClass(TdxGridHeader::StaticClass()); });
  }
  TdxReportCell* FirstDataRow() {
    return BodyRowWith([](const TdxReportItemCreator& c) {
      return c.IsObject() && dynamic_cast<TcxGridDataRow*>(c.Object) != nullptr;
    });
  }
  // The item of AColumn in a row cell.
  static TdxReportVisualItem* ItemOf(TdxReportCell* ARow, TObject* ACreator) {
    // The creator is compared by identity, so the caller passes the very column or band that was
    // placed in the view. A row without such an item gives null.
    for (int k = 0; k < ARow->GetDataItemCount(); ++k)
      if (ARow->GetDataItem(k)->Creator().IsObject() &&
          ARow->GetDataItem(k)->Creator().Object == ACreator)
        return ARow->GetDataItem(k);
    return nullptr;
  }
  TdxGridBandedTableViewFormatter* FormatterOf(TdxGridBandedTableViewAdapter* AAdapter) {
    // The fixture keeps the formatter, so the returned pointer stays valid until the next call or
    // the end of the test.
    Formatter = std::make_unique<TdxGridBandedTableViewFormatter>(Link.get(), AAdapter);
    return Formatter.get();
  }
  std::unique_ptr<TdxGridBandedTableViewFormatter> Formatter;

private:
  int FViews = 0;
};

// ---------------------------------------------------------------------------------------------
// Band widths and places

struct TBandWidthCase {
  const char* Name;
  std::vector<TBandPlan> Bands;
  // When set, the bands share the width passed to CalculateGeometry. Otherwise they keep the
  // widths that come from their plans.
  bool AutoWidth;
  std::vector<const char*> Order; // visible bands, left to right
  // The expected widths use the same index as Order, so they follow the bands from left to right
  // and not in the order they were added.
  std::vector<int> Widths;
};

TEST_F(BandedLinkTest, BandWidthsFollowTheirRowsAndEveryRowFillsItsBand) {
  // The numbers follow from the plans. For rows {60, 70} and {50} the widest sum is 130. With auto
  // width, 400 less the 100 of the band that may not be sized leaves 300, so the other two get 150
  // each.
  const std::vector<TBandWidthCase> cases = {
      {"a band of width 0 is as wide as its widest row",
       {{"A", 0, fkNone, true, {{60, 70}, {50}}}},
       false,
       {"A"},
       {130}},
      {"an empty band of width 0 is 50 wide",
       {{"A", 0, fkNone, true, {{60, 70}}}, {"Empty", 0, fkNone, true, {}}},
       false,
       {"A", "Empty"},
       {130, 50}},
      {"an empty band keeps its own width",
       {{"Empty", 80, fkNone, true, {}}},
       false,
       {"Empty"},
       {80}},
      {"a band's own width stretches its rows",
       {{"A", 200, fkNone, true, {{60, 70}, {40}}}},
       false,
       {"A"},
       {200}},
      {"a band narrower than its row's minimums is widened to them",
       {{"A", 30, fkNone, true, {{60, 70}}}},
       false,
       {"A"},
       {40}},
      {"left-fixed bands come first and right-fixed bands last",
       {{"Middle", 0, fkNone, true, {{40}}},
        {"Right", 0, fkRight, true, {{30}}},
        {"Left", 0, fkLeft, true, {{20}}}},
       false,
       {"Left", "Middle", "Right"},
       {20, 40, 30}},
      {"auto width spreads the bands, one that may not be sized keeps its width",
       {{"Kept", 100, fkNone, false, {{100}}},
        {"B", 100, fkNone, true, {{100}}},
        {"C", 100, fkNone, true, {{100}}}},
       true,
       {"Kept", "B", "C"},
       {100, 150, 150}},
  };
  for (const TBandWidthCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an empty view, so bands and options of the case before cannot leak
    // into it.
    NewView();
    Banded->OptionsView()->SetColumnAutoWidth(c.AutoWidth);
    for (const TBandPlan& plan : c.Bands) AddBand(plan);
    Show();
    ASSERT_NE(Adapter(), nullptr);
    // The 400 matters to the auto width case alone. The other cases expect the widths of their
    // plans although they fill less than that.
    Adapter()->CalculateGeometry(400);
    ASSERT_EQ(Adapter()->GetBandCount(), int(c.Order.size()));
    // The running left edge proves that the bands adjoin: each must begin exactly where the last
    // one ended, and after the loop the same sum must equal the width of the whole view.
    int left = 0;
    for (int b = 0; b < Adapter()->GetBandCount(); ++b) {
      TcxGridBand* band = Adapter()->GetBand(b);
      EXPECT_EQ(band->Caption(), c.Order[size_t(b)]);
      EXPECT_EQ(Adapter()->GetBandWidth(b), c.Widths[size_t(b)]) << band->Caption();
      EXPECT_EQ(Adapter()->GetBandLeft(b), left);
      const TdxGridBandPlace& place = Adapter()->GetBandPlace(b);
      EXPECT_EQ(place.Left, left);
      EXPECT_EQ(place.Right, left + c.Widths[size_t(b)]);
      // Each band row's columns stand side by side from the band's left edge to its right one.
      for (int r = 0; r < band->Rows()->GetVisibleCount(); ++r) {
        // Only visible rows and columns are walked, and the place of a column is looked up by its
        // visible index. Starting x at the band's edge and moving it to each column's right edge
        // catches gaps and overlaps. The last x must meet the band's right edge, even in a row
        // whose own widths add up to less.
        TcxGridBandRow* row = band->Rows()->GetVisibleItem(r);
        int x = left;
        for (int k = 0; k < row->GetVisibleCount(); ++k) {
          const TdxGridColumnPlace& p =
              Adapter()->GetColumnPlace(row->GetVisibleItem(k)->VisibleIndex());
          EXPECT_EQ(p.Left, x);
          EXPECT_EQ(p.RowIndex, r);
          EXPECT_GE(p.Right - p.Left, row->GetVisibleItem(k)->MinWidth());
          x = p.Right;
        }
        EXPECT_EQ(x, place.Right) << "row " << r;
      }
      left = place.Right;
    }
    EXPECT_EQ(Adapter()->GetViewWidth(), left);
  }
}

TEST_F(BandedLinkTest, ARowsColumnsKeepTheirProportionsWhenTheBandStretchesThem) {
  // Both rows add up to 130 and the band is 260 wide, so each column doubles: 60 and 70 become 120
  // and 140, 100 and 30 become 200 and 60.
  AddBand({"A", 260, fkNone, true, {{60, 70}, {100, 30}}});
  Show();
  Adapter()->CalculateGeometry(1000);
  EXPECT_EQ(Adapter()->GetColumnWidth(Columns[0]->VisibleIndex()), 120);
  EXPECT_EQ(Adapter()->GetColumnWidth(Columns[1]->VisibleIndex()), 140);
  EXPECT_EQ(Adapter()->GetColumnWidth(Columns[2]->VisibleIndex()), 200);
  EXPECT_EQ(Adapter()->GetColumnWidth(Columns[3]->VisibleIndex()), 60);
}

// ---------------------------------------------------------------------------------------------
// Rows several lines high

TEST_F(BandedLinkTest, ATwoRowBandWithATwoLineColumnPrintsEachCellOnItsOwnLines) {
  // The bands start without columns because a plan cannot give a column's line count, and
  // AddColumn can.
  TcxGridBand* sayac = AddBand({"Sayac", 0, fkNone, true, {}});
  TcxGridBand* okuma = AddBand({"Okuma", 0, fkNone, true, {}});
  TcxGridBandedColumn* tall = AddColumn(sayac, 0, "Tall", 60, 2);
  TcxGridBandedColumn* beside = AddColumn(sayac, 0, "Beside", 70);
  TcxGridBandedColumn* below = AddColumn(sayac, 1, "Below", 130);
  TcxGridBandedColumn* other = AddColumn(okuma, 0, "Other", 80);
  // A count in the footer of the lower column gives the footer row a cell to place on its third
  // line. With two records its text is "2".
  auto* count = static_cast<TcxDataSummaryItem*>(
      Banded->DataController()->Summary()->FooterSummaryItems()->Add());
  count->SetItemLink(below);
  count->SetKind(skCount);
  Fill(2);
  Show();
  Adapter()->CalculateGeometry(1000);
  // The band's first row is two lines high (its tall column), the second one line.
  EXPECT_EQ(Adapter()->RecordLineCount(), 3);
  EXPECT_EQ(Adapter()->BandRowCount(), 2);
  struct TPlace {
    TcxGridBandedColumn* Column;
    int Left, Right, RowIndex, LineCount, LineOffset;
  };
  // "Below" has row index 1 but line offset 2, because the row above it takes two lines. "Other"
  // starts at 130, where the first band ends after 60 + 70, and its offsets begin at 0 again since
  // each band counts its own rows.
  const std::vector<TPlace> places = {{tall, 0, 60, 0, 2, 0},
                                      {beside, 60, 130, 0, 1, 0},
                                      {below, 0, 130, 1, 1, 2},
                                      {other, 130, 210, 0, 1, 0}};
  for (const TPlace& p : places) {
    const int i = p.Column->VisibleIndex();
    const TdxGridColumnPlace& place = Adapter()->GetColumnPlace(i);
    EXPECT_EQ(place.Left, p.Left) << p.Column->Caption();
    EXPECT_EQ(place.Right, p.Right) << p.Column->Caption();
    EXPECT_EQ(place.RowIndex, p.RowIndex) << p.Column->Caption();
    EXPECT_EQ(place.LineCount, p.LineCount) << p.Column->Caption();
    EXPECT_EQ(Adapter()->GetColumnLineOffset(i), p.LineOffset) << p.Column->Caption();
  }

  Build();
  TdxReportCell* headers = HeadersRow();
  TdxReportCell* data = FirstDataRow();
  ASSERT_NE(headers, nullptr);
  ASSERT_NE(data, nullptr);
  // Three lines each; the cell below the tall one starts on the third line, not over it.
  const int headerLine = headers->Height() / 3, dataLine = data->Height() / 3;
  // The integer division above drops any remainder, so this check shows that the height really is
  // three equal lines and that the products below are exact.
  EXPECT_EQ(headers->Height(), 3 * headerLine);
  EXPECT_EQ(data->Height(), 3 * dataLine);
  struct TCell {
    TcxGridBandedColumn* Column;
    int TopLine, Lines;
  };
  for (const TCell& c :
       std::vector<TCell>{{tall, 0, 2}, {beside, 0, 1}, {below, 2, 1}, {other, 0, 1}}) {
    TdxReportVisualItem* header = ItemOf(headers, c.Column);
    TdxReportVisualItem* cell = ItemOf(data, c.Column);
    ASSERT_NE(header, nullptr) << c.Column->Caption();
    ASSERT_NE(cell, nullptr) << c.Column->Caption();
    // Headers and data cells follow the same line plan but with their own line heights. "Below",
    // for example, must start at twice the line height and be one line high, while "Tall" starts
    // at 0 and is two lines high.
    EXPECT_EQ(header->Top(), c.TopLine * headerLine) << c.Column->Caption();
    EXPECT_EQ(header->Height(), c.Lines * headerLine) << c.Column->Caption();
    EXPECT_EQ(cell->Top(), c.TopLine * dataLine) << c.Column->Caption();
    EXPECT_EQ(cell->Height(), c.Lines * dataLine) << c.Column->Caption();
    EXPECT_EQ(static_cast<TdxReportCellString*>(cell)->GetText(), c.Column->Caption() + ".1");
  }
  // The footer of the column below the tall one is on the footer row's third line too.
  TdxReportCell* footers = BodyRowWith(
      [](const TdxReportItemCreator& c) { return c.IsClass(TdxGridFooter::StaticClass()); });
  ASSERT_NE(footers, nullptr);
  const int footerLine = footers->Height() / 3;
  auto* sum = dynamic_cast<TdxReportCellString*>(ItemOf(footers, below));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->GetText(), "2");
  // The footer cell is set in by 3 from the top and the bottom of its line. With a line of 20 it
  // would run from 43 to 57 instead of from 40 to 60.
  EXPECT_EQ(sum->Top(), 2 * footerLine + 3);
  EXPECT_EQ(sum->BoundsRect().Bottom, 3 * footerLine - 3);
}

// With automatic heights and one line in every band, a row grows with its wrapped text on screen
// as in the report, by the same height; a band of two lines keeps every row at its lines in
// both.
TEST_F(BandedLinkTest, RowsOfOneLineBandsGrowWithTheirTextsOnScreenAsInTheReport) {
  // The only difference between the two cases is the line count of the column with the long text.
  // A count of 2 is enough to turn growing off, although the automatic height option is on in
  // both.
  const struct {
    const char* Name;
    int FirmLines; // the line count of the wrapped text's column
    bool Grows;
  } cases[] = {{"one line per band", 1, true}, {"a column of two lines", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewView();
    TcxGridBand* band = AddBand({"Sayac", 0, fkNone, true, {}});
    TcxGridBandedColumn* firm = AddColumn(band, 0, "Firma", 90, c.FirmLines);
    AddColumn(band, 0, "Il", 60);
    Fill(3);
    // Only the middle record gets the long text, so rows 0 and 2 remain as the measure of a row
    // that has not grown.
    Banded->DataController()->SetValue(
        1, firm->Index(),
        Variant(AnsiString("Karadeniz Elektrik Dagitim ve Perakende Satis Anonim Sirketi")));
    Banded->OptionsView()->SetCellAutoHeight(true);
    Build();
    auto* rows = static_cast<TcxGridTableViewInfo*>(Banded->ViewInfo())->RowsViewInfo();
    EXPECT_EQ(rows->IsAutoHeight(), c.Grows);
    ASSERT_GE(rows->Count(), 3);
    std::vector<int> screen, printed;
    for (int i = 0; i < 3; ++i) screen.push_back(rows->Items(i)->Bounds.Height());
    for (int i = 0; i < Body()->GetCellCount(); ++i) {
      TdxReportCell* row = RowCell(Body()->GetCell(i));
      // A data row may be marked on the row cell or only on one of its items, so both are tried.
      // Caption, band and header rows fail the test and stay out of the list.
      auto isDataRow = [](const TdxReportItemCreator& ACreator) {
        return ACreator.IsObject() && dynamic_cast<TcxGridDataRow*>(ACreator.Object) != nullptr;
      };
      bool data = isDataRow(row->Creator());
      for (int k = 0; k < row->GetDataItemCount() && !data; ++k)
        data = isDataRow(row->GetDataItem(k)->Creator());
      if (data) printed.push_back(row->Height());
    }
    // The two lists are compared index by index below, so the report must have given exactly the
    // three rows that were read from the screen.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(screen[0], screen[2]);
    EXPECT_EQ(printed[0], printed[2]);
    EXPECT_EQ(screen[1] > screen[0], c.Grows) << screen[1] << " " << screen[0];
    EXPECT_EQ(printed[1] > printed[0], c.Grows) << printed[1] << " " << printed[0];
    // The long name wraps into the same lines in both.
    EXPECT_EQ(screen[1] - screen[0], printed[1] - printed[0]);
    // Every cell of the grown row takes the row's height on screen, under its header.
    TcxGridDataRowViewInfo* grown = static_cast<TcxGridDataRowViewInfo*>(rows->Items(1));
    // The condition includes c.Grows, so the loop does nothing in the case where the row keeps its
    // height.
    for (int i = 0; c.Grows && i < grown->CellCount(); ++i)
      EXPECT_EQ(grown->Cells(i)->Bounds.Height(), grown->Cells(0)->Bounds.Height());
  }
}

TEST_F(BandedLinkTest, EveryRowOfTheFirstBandStartsAfterTheGroupIndents) {
  TcxGridBand* first = AddBand({"First", 0, fkNone, true, {}});
  TcxGridBand* second = AddBand({"Second", 0, fkNone, true, {}});
  TcxGridBandedColumn* top = AddColumn(first, 0, "Top", 90);
  TcxGridBandedColumn* bottom = AddColumn(first, 1, "Bottom", 90);
  TcxGridBandedColumn* grouped = AddColumn(second, 0, "Grouped", 60);
  Fill(3);
  // The view is grouped by a column of the second band, so both columns of the first band stay in
  // place and can show the indent. The three records have different values in this column and so
  // fall into three groups.
  grouped->SetGroupIndex(0);
  Show();
  // The groups are opened before the build so that there are data rows to print. The form is
  // already shown, so the report is rebuilt directly.
  Banded->ViewData()->Expand(true);
  Link->RebuildReport();
  TdxReportCell* data = FirstDataRow();
  ASSERT_NE(data, nullptr);
  const int indent = Adapter()->GetIndentWidth();
  ASSERT_GT(indent, 0);
  for (TcxGridBandedColumn* c : {top, bottom}) {
    TdxReportVisualItem* cell = ItemOf(data, c);
    ASSERT_NE(cell, nullptr) << c->Caption();
    // The first band has two rows, and the lower one must be moved in by the indent just like the
    // upper one, not start at the left edge below it.
    EXPECT_EQ(cell->Left(), indent) << c->Caption();
  }
}

// ---------------------------------------------------------------------------------------------
// The band header row

TEST_F(BandedLinkTest, TheBandHeaderRowStandsBetweenCaptionAndHeadersWithACellPerBand) {
  // The bands take their widths from their columns, 130, 80 and 50, which puts the cell edges at
  // 0, 130, 210 and 260.
  TcxGridBand* left = AddBand({"Tesis", 0, fkNone, true, {{60, 70}}});
  TcxGridBand* middle = AddBand({"Okuma", 0, fkNone, true, {{80}}});
  TcxGridBand* right = AddBand({"Oranlar", 0, fkNone, true, {{50}}});
  left->SetHeaderAlignmentHorz(taLeftJustify);
  middle->SetHeaderAlignmentHorz(taCenter);
  right->SetHeaderAlignmentHorz(taRightJustify);
  Banded->OptionsView()->SetBandHeaderEndEllipsis(true);
  Fill(2);
  Build();
  // At least four rows are needed: the level caption, the bands, the column headers and one or
  // more data rows.
  ASSERT_GE(Body()->GetCellCount(), 4);
  TdxReportCell* caption = RowCell(Body()->GetCell(0));
  ASSERT_EQ(caption->GetDataItemCount(), 1);
  EXPECT_TRUE(caption->GetDataItem(0)->Creator().IsClass(TdxGridLevelCaption::StaticClass()));
  TdxReportCell* bands = BandsRow();
  // The band row is found by its creators and by its position, and the two must be the same cell.
  // This fixes the order of the rows and not just their presence.
  ASSERT_EQ(bands, RowCell(Body()->GetCell(1)));
  EXPECT_EQ(HeadersRow(), RowCell(Body()->GetCell(2)));
  // Each row right below the last.
  EXPECT_EQ(Body()->GetCell(1)->Top(), Body()->GetCell(0)->BoundsRect().Bottom);
  EXPECT_EQ(Body()->GetCell(2)->Top(), Body()->GetCell(1)->BoundsRect().Bottom);
  EXPECT_TRUE(bands->Transparent());
  struct TBandCell {
    TcxGridBand* Band;
    int Left, Right;
    TdxTextAlignX Align;
  };
  const std::vector<TBandCell> cells = {
      {left, 0, 130, taLeft}, {middle, 130, 210, taCenterX}, {right, 210, 260, taRight}};
  ASSERT_EQ(bands->GetDataItemCount(), int(cells.size()));
  for (size_t i = 0; i < cells.size(); ++i) {
    auto* item = dynamic_cast<TdxReportCellString*>(bands->GetDataItem(int(i)));
    ASSERT_NE(item, nullptr);
    const TBandCell& c = cells[i];
    EXPECT_EQ(item->GetText(), c.Band->Caption());
    EXPECT_EQ(item->Left(), c.Left) << c.Band->Caption();
    EXPECT_EQ(item->BoundsRect().Right, c.Right) << c.Band->Caption();
    EXPECT_EQ(item->Top(), 0);
    EXPECT_EQ(item->Height(), bands->Height());
    EXPECT_EQ(item->TextAlignX(), c.Align) << c.Band->Caption();
    EXPECT_EQ(item->TextAlignY(), taCenterY);
    EXPECT_TRUE(item->EndEllipsis());
    EXPECT_EQ(item->Edge3DStyle(), cesRaised);
    // This creator is what BandsRow, ItemOf and the custom drawing test rely on to get from a
    // printed cell back to its band.
    EXPECT_TRUE(item->Creator().IsObject() && item->Creator().Object == c.Band);
  }
}

TEST_F(BandedLinkTest, BandHeadersPrintAsTheLinkSaysWhateverTheViewShows) {
  AddBand({"Tesis", 0, fkNone, true, {{60}}});
  Fill(1);
  struct TCase {
    bool ViewShows, LinkPrints;
  };
  for (const TCase& c :
       std::vector<TCase>{{true, true}, {false, true}, {true, false}, {false, false}}) {
    // The view's option and the link's option are set apart from each other in all four
    // combinations. The outcome must follow the link's option alone.
    Banded->OptionsView()->SetBandHeaders(c.ViewShows);
    Link->OptionsView()->SetBandHeaders(c.LinkPrints);
    Build();
    EXPECT_EQ(BandsRow() != nullptr, c.LinkPrints) << c.ViewShows << c.LinkPrints;
  }
  // Restored from the grid, the link prints them as the view shows them.
  for (bool shows : {false, true}) {
    Banded->OptionsView()->SetBandHeaders(shows);
    // RestoreFromOriginal is the step that brings the view's setting over to the link. The loop
    // tries both values, so a link that merely kept its last one would fail.
    Link->RestoreFromOriginal();
    EXPECT_EQ(Link->OptionsView()->BandHeaders(), shows);
  }
}

TEST_F(BandedLinkTest, BandHeadersRepeatOnEveryPageOnlyBelowARepeatedCaption) {
  AddBand({"Tesis", 0, fkNone, true, {{60}}});
  Fill(2);
  struct TCase {
    bool CaptionRepeats, InPageHeader;
  };
  // Band headers are asked to repeat in both cases. They move to the page header only when the
  // caption above them repeats too; otherwise they stay in the body.
  for (const TCase& c : std::vector<TCase>{{true, true}, {false, false}}) {
    Link->OptionsOnEveryPage()->SetCaption(c.CaptionRepeats);
    Link->OptionsOnEveryPage()->SetBandHeaders(true);
    Build();
    // A missing band row in the body is only half of the proof. The search below must also find it
    // in the page header.
    EXPECT_EQ(BandsRow() == nullptr, c.InPageHeader) << c.CaptionRepeats;
    TdxReportCells* cells = Link->ReportCells();
    bool inHeader = false;
    // With nothing repeated there may be no header cell at all, so its presence is checked before
    // its rows are read.
    if (cells->HasHeaderCell())
      for (int i = 0; i < cells->GetHeaderCell()->GetCellCount(); ++i) {
        TdxReportCell* row = RowCell(cells->GetHeaderCell()->GetCell(i));
        // Once found, the flag stays set for the remaining rows. Rows without items are passed
        // over before the first item is touched.
        inHeader = inHeader || (row->GetDataItemCount() > 0 &&
                                row->GetDataItem(0)->Creator().Object == Banded->Bands()->Items(0));
      }
    EXPECT_EQ(inHeader, c.InPageHeader) << c.CaptionRepeats;
  }
}

TEST_F(BandedLinkTest, ABandedViewHasBandsSoTheirOnEveryPageConflictsAreNamed) {
  AddBand({"Tesis", 0, fkNone, true, {{60}}});
  Fill(2);
  Show();
  const char* const none = "";
  const char* const bandsMessage =
      "Cannot use BandHeaders OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set Caption "
      "OnEveryPage option On\r\n  - Set Caption Visible option Off";
  const char* const headersMessage =
      "Cannot use Headers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set Caption and Band "
      "OnEveryPage option On\r\n  - Set Caption and Band Visible option Off";
  struct TCase {
    const char* Name;
    bool OepCaption, OepBands, ViewBands;
    const char* Message;
  };
  // Each part can repeat only if the visible parts above it repeat. In the second case the band
  // headers are the ones reported, although the column headers also stand below the caption that
  // stays. In the last case hidden band headers no longer stand in the way of the column headers.
  const std::vector<TCase> cases = {
      {"everything repeats", true, true, true, none},
      {"band headers below a caption that stays", false, true, true, bandsMessage},
      {"headers below band headers that stay", true, false, true, headersMessage},
      {"hidden band headers let the headers repeat", true, false, false, none},
  };
  TdxGridAttributeHostInfoServices* s = Link->AttributeHostInfoServices();
  EXPECT_TRUE(s->IsAttributeSupported(TdxGridBand::StaticClass()));
  for (const TCase& c : cases) {
    Link->OptionsOnEveryPage()->SetHeaders(true);
    Link->OptionsOnEveryPage()->SetCaption(c.OepCaption);
    Link->OptionsOnEveryPage()->SetBandHeaders(c.OepBands);
    // Despite its name, ViewBands sets the link's own view option and not that of the grid's view.
    Link->OptionsView()->SetBandHeaders(c.ViewBands);
    // The conflict text is read only after all four options are set and the view state is
    // calculated from them, so every case sees its own combination.
    Link->CalculateViewState();
    EXPECT_EQ(s->OnEveryPageConflictText(), c.Message) << c.Name;
  }
}

TEST_F(BandedLinkTest, BandCellsTakeTheBandsOwnStyleOrTheViewsAndTheTallestFontSetsTheRow) {
  TcxGridBand* own = AddBand({"Own", 0, fkNone, true, {{60}}});
  TcxGridBand* plain = AddBand({"Plain", 0, fkNone, true, {{60}}});
  Fill(1);
  // The form is passed as the owner of both styles, so the test does not delete them.
  auto* viewStyle = new TcxStyle(Form);
  viewStyle->SetColor(clYellow);
  // This style serves bands that have none of their own. The band "Own" gets its own style below,
  // which must win over this one.
  Banded->Styles()->SetBandHeader(viewStyle);
  auto* bandStyle = new TcxStyle(Form);
  bandStyle->SetColor(clAqua);
  TFont big;
  big.SetSize(18);
  big.SetStyle(TFontStyles{fsBold});
  bandStyle->SetFont(&big);
  own->Styles()->SetHeader(bandStyle);
  Build();
  TdxReportCell* bands = BandsRow();
  ASSERT_NE(bands, nullptr);
  TdxReportVisualItem* ownCell = ItemOf(bands, own);
  TdxReportVisualItem* plainCell = ItemOf(bands, plain);
  ASSERT_TRUE(ownCell && plainCell);
  EXPECT_EQ(ownCell->Color(), TColor(ColorToRGB(clAqua)));
  EXPECT_EQ(plainCell->Color(), TColor(ColorToRGB(clYellow)));
  EXPECT_FALSE(ownCell->Transparent());
  // A cell holds only an index into the link's font pool, so the font has to be looked up there
  // before its size and style can be checked.
  TFont* ownFont = Link->FontPool()->GetFont(ownCell->FontIndex());
  ASSERT_NE(ownFont, nullptr);
  EXPECT_EQ(ownFont->Size(), 18);
  EXPECT_TRUE(ownFont->Style().Contains(fsBold));
  // The size and boldness come from the band's style, while the font's name is still expected to
  // be that of the link.
  EXPECT_EQ(ownFont->Name(), Link->Font()->Name());
  // The row is as high as the big font's line, and higher than a header line.
  TdxGridBandedTableViewFormatter* formatter = FormatterOf(Adapter());
  TdxGridItemParams params;
  // The parameters are taken from the band with the big font because the tallest font sets the
  // height of the whole row, including the cell of the plain band.
  formatter->GetBandParams(own, params);
  EXPECT_EQ(bands->Height(), formatter->GetFontHeight(params));
  EXPECT_GT(bands->Height(), HeadersRow()->Height());
}

// ---------------------------------------------------------------------------------------------
// Custom drawing of band cells

struct TBandDrawRecorder : TObject {
  std::vector<std::string> Calls;
  // Notes the view's name, the band's caption and the item's text as one string, with "?" in place
  // of a null view or band. Setting ADone tells the link that the item has been drawn, and the
  // test reads that flag back.
  void Band(TdxGridReportLink*, TCanvas*, TcxGridBandedTableView* AView, TcxGridBand* ABand,
            TdxReportCellString* AnItem, bool& ADone) {
    Calls.push_back(std::string(AView ? AView->Name().c_str() : "?") + " " +
                    (ABand ? ABand->Caption().c_str() : "?") + " " + AnItem->GetText().c_str());
    ADone = true;
  }
};

TEST_F(BandedLinkTest, BandCellsAreKindOneAndDrawnByTheBandCellEvent) {
  TcxGridBand* tesis = AddBand({"Tesis", 0, fkNone, true, {{60}}});
  Fill(1);
  Build();
  TdxReportCell* bands = BandsRow();
  ASSERT_NE(bands, nullptr);
  auto* bandCell = static_cast<TAbstractdxReportCellData*>(bands->GetDataItem(0));
  auto* headerCell = static_cast<TAbstractdxReportCellData*>(HeadersRow()->GetDataItem(0));
  auto* dataCell = static_cast<TAbstractdxReportCellData*>(FirstDataRow()->GetDataItem(0));
  struct TKindCase {
    TAbstractdxReportCellData* Item;
    int Kind;
    TObject* Band;
  };
  // Only a band cell reports a band. Header and data cells name the view but leave the band null,
  // so a handler can tell the kinds apart by the returned number and by this field.
  for (const TKindCase& c : std::vector<TKindCase>{{bandCell, dxGridAttributeBandHeader, tesis},
                                                   {headerCell, dxGridAttributeHeaderCell, nullptr},
                                                   {dataCell, dxGridAttributeCell, nullptr}}) {
    // A fresh info for each item keeps values from the item before from passing as results.
    TdxGridAttributeInfo info;
    EXPECT_EQ(Link->GetItemCustomDrawInfo(c.Item, info), c.Kind);
    EXPECT_EQ(info.GridView, Banded);
    EXPECT_EQ(info.Band, c.Band);
  }
  TdxGridBandedTableViewHelper helper(Banded);
  TdxGridAttributeClasses supported;
  helper.GetSupportedAttributes(supported);
  ASSERT_FALSE(supported.empty());
  // The band class comes last in the list. The column header class from the line below shows that
  // the classes of a plain table view are still supported.
  EXPECT_EQ(supported.back(), TdxGridBand::StaticClass());
  EXPECT_TRUE(helper.IsAttributeSupported(TdxGridHeader::StaticClass()));

  TBandDrawRecorder rec;
  Link->SetSupportedCustomDraw(true);
  // Switching custom drawing on is not enough: an item counts as supported only when a handler for
  // its own kind is set. The header cell therefore stays unsupported even after the band handler
  // is in place.
  EXPECT_FALSE(Link->IsSupportedCustomDraw(bandCell)) << "no band cell handler yet";
  // The flag is cleared first, so that finding it set afterwards can only come from assigning the
  // handler.
  Link->SetRebuildNeeded(false);
  Link->SetOnCustomDrawBandCell(
      TdxGridReportLinkCustomDrawBandCellEvent::Bind<&TBandDrawRecorder::Band>(&rec));
  EXPECT_TRUE(Link->RebuildNeeded());
  EXPECT_TRUE(Link->IsSupportedCustomDraw(bandCell));
  EXPECT_FALSE(Link->IsSupportedCustomDraw(headerCell));
  bool done = false;
  // The recorder never touches the canvas, so null will do here.
  Link->CustomDrawItem(bandCell, nullptr, done);
  EXPECT_TRUE(done);
  done = false;
  Link->CustomDrawItem(headerCell, nullptr, done);
  EXPECT_FALSE(done);
  // Exactly one call is expected, since the header cell must not reach the band handler. Its three
  // words are the view's name, the band's caption and the printed text.
  EXPECT_EQ(rec.Calls, (std::vector<std::string>{"Banded1 Tesis Tesis"}));
}

// ---------------------------------------------------------------------------------------------
// Page breaks across the width

TEST_F(BandedLinkTest, WithBandPaginationThePagesAreCutOnlyAtBandEdges) {
  AddBand({"A", 0, fkNone, true, {{60, 70}}});
  AddBand({"B", 0, fkNone, true, {{80}, {30, 50}}});
  AddBand({"C", 0, fkNone, true, {{50}}});
  Fill(2);
  struct TCase {
    bool Band, Column;
    std::vector<int> Breaks;
  };
  // With bands kept whole, the list holds the left edge of each band. Without that, it holds the
  // left and right edge of each column in turn: A gives 0 to 60 and 60 to 130, and B gives 130 to
  // 210 for its first row, then 130 to 160 and 160 to 210 for its second. With column pagination
  // off the list is empty, even if the band option is on.
  const std::vector<TCase> cases = {
      {true, true, {0, 130, 210}},
      {false, true, {0, 60, 60, 130, 130, 210, 130, 160, 160, 210, 210, 260}},
      {true, false, {}},
  };
  for (const TCase& c : cases) {
    Link->OptionsPagination()->SetBand(c.Band);
    Link->OptionsPagination()->SetColumn(c.Column);
    Build();
    EXPECT_EQ(Link->ColumnPageBreaks(), c.Breaks) << c.Band << c.Column;
  }
}

// ---------------------------------------------------------------------------------------------
// The builders map and the dataset banded view

TEST_F(BandedLinkTest, BandedViewsGetTheBandedBuildersAdaptersAndHelpers) {
  // This view is created only to be looked up in the factories and is not put into a level.
  auto* db = static_cast<TcxGridDBBandedTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBBandedTableView>()));
  struct TCase {
    TcxCustomGridView* View;
    TClass Builder, Adapter;
  };
  // The plain table view is included to show that the banded registrations do not take over its
  // classes. The dataset view has its own builder and adapter but shares the helper of the banded
  // view.
  for (const TCase& c : std::vector<TCase>{{Banded, TdxGridBandedTableViewBuilder::StaticClass(),
                                            TdxGridBandedTableViewAdapter::StaticClass()},
                                           {db, TdxGridDBBandedTableViewBuilder::StaticClass(),
                                            TdxGridDBBandedTableViewAdapter::StaticClass()},
                                           {View, TdxGridTableViewBuilder::StaticClass(),
                                            TdxGridTableViewAdapter::StaticClass()}}) {
    EXPECT_EQ(TdxGridViewBuildersFactory::Instance()->GetBuilderClass(c.View).Class(), c.Builder);
    EXPECT_EQ(TdxGridViewAdaptersFactory::Instance()->GetAdapterClass(c.View).Class(), c.Adapter);
    EXPECT_EQ(TdxViewHelpersFactory::Instance()->GetHelperClass(c.View).Class(),
              c.View == View ? TdxGridTableViewHelper::StaticClass()
                             : TdxGridBandedTableViewHelper::StaticClass());
  }
}

// ---------------------------------------------------------------------------------------------
// The report query in a dataset banded view, printed to a PDF file

std::vector<std::string> Words(const std::string& AText) {
  std::vector<std::string> words;
  std::string word;
  // The added space closes the last word, which would otherwise be left in the buffer. Form feeds
  // count as spaces because the extracted text can carry them at page ends. Runs of separators
  // give no empty words, so an empty text yields an empty list.
  for (char ch : AText + " ") {
    if (ch != ' ' && ch != '\t' && ch != '\f') {
      word += ch;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= AText.size()) {
    // When no line break is left, find returns its largest value and the minimum turns that into
    // the end of the text. Then start passes the size and the loop stops. A text ending in a line
    // break yields one last empty line, and "a\nb" yields "a" and "b".
    const size_t end = std::min(AText.find('\n', start), AText.size());
    lines.push_back(AText.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Binds a dataset banded view to the report query and prints it for real. MakeView must have
// succeeded before ViewRows or GridWords is called, since both go through DBView.
class BandedReportPrintTest : public GridLinkTest {
protected:
  std::unique_ptr<TSqliteQueryFile> Report;
  // Stays null until MakeView has opened the query, which is how TearDown knows whether there is a
  // data source to detach.
  TcxGridDBBandedTableView* DBView = nullptr;
  // The band rows of the view, each a list of field names, band by band.
  const std::vector<std::pair<const char*, std::vector<std::vector<const char*>>>> Plan = {
      {"Tesis", {{"id", "firma"}}},
      {"Okuma", {{"t", "s"}, {"ak"}}},
      {"Oranlar", {{"indoran", "kaporan"}, {"kapceza", "indceza"}}},
  };
  // The columns of each band row are gathered across all bands, so one list matches one printed
  // line. "Tesis" has a single row and adds nothing to the second list, which holds ak, kapceza
  // and indceza.
  std::vector<std::vector<TcxGridDBBandedColumn*>> BandRows; // row 0 of every band, then row 1

  void TearDown() override {
    // The view lets go of the data source before Report is destroyed, because the source is a
    // member of Report and the view would be left pointing at it.
    if (DBView) DBView->DataController()->SetDataSource(nullptr);
    Link.reset();
    Report.reset();
    GridLinkTest::TearDown();
  }
  bool MakeView() {
    // The printed words need the real fonts: the fixed-metric one has no glyphs to print.
    UseFixedMetricTestFont(false);
    Report = std::make_unique<TSqliteQueryFile>(ReportFixture());
    // Leaving here keeps Report alive, so the test can print what it said about the failure.
    if (!Report->Open()) return false;
    Report->FormatRatios();
    DBView = static_cast<TcxGridDBBandedTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBBandedTableView>()));
    DBView->SetName("Report");
    Level->SetGridView(DBView);
    BandRows.assign(2, {});
    for (const auto& [caption, rows] : Plan) {
      TcxGridBand* band = DBView->Bands()->Add();
      band->SetCaption(caption);
      for (size_t r = 0; r < rows.size(); ++r)
        for (const char* name : rows[r]) {
          TcxGridDBBandedColumn* column = DBView->CreateColumn();
          column->DataBinding()->SetFieldName(name);
          column->SetCaption(name);
          // The company column gets 110 so that its longer text has more room than the 70 of the
          // others.
          column->SetWidth(std::string(name) == "firma" ? 110 : 70);
          column->Position()->SetBandIndex(band->Index());
          column->Position()->SetRowIndex(int(r));
          BandRows[r].push_back(column);
        }
    }
    // The source is attached once all columns have their field names.
    DBView->DataController()->SetDataSource(&Report->Source);
    DBView->DataController()->SetKeyFieldNames("id");
    Grid->SetFocusedView(DBView);
    Form->Show();
    Pump();
    return true;
  }
  // This counts the records the view holds at the moment. In grid mode that is only a part of the
  // query's records.
  int ViewRows() { return DBView->ViewData()->GetRecordCount(); }
  // The words the grid shows in a band row of a record, left to right.
  std::vector<std::string> GridWords(int ARecord, int ABandRow) {
    // The display texts are converted to UTF-8 to match the text taken from the PDF. The joined
    // text is split by the same Words function as the printed lines, so values of several words
    // and differences in spacing do not matter.
    std::string text;
    for (TcxGridDBBandedColumn* c : BandRows[size_t(ABandRow)])
      text +=
          Cp1254ToUtf8(DBView->ViewData()->GetRecord(ARecord)->GetDisplayText(c->Index())) + " ";
    return Words(text);
  }
};

TEST_F(BandedReportPrintTest, TheReportQueryPrintsWithItsBandsAndEveryRowAsTheGridShowsIt) {
  // The skip comes before MakeView, so TearDown then finds no view and no report to take apart.
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 is missing";
  ASSERT_TRUE(MakeView()) << Report->Said;
  const int rows = ViewRows();
  ASSERT_EQ(rows, 12);
  // What the grid shows, record by record: the words of its first and of its second band row.
  std::vector<std::vector<std::string>> first, second;
  // The expected words are read while the view still holds all 12 records. After the switch to
  // grid mode most of them could no longer be asked for.
  for (int r = 0; r < rows; ++r) {
    first.push_back(GridWords(r, 0));
    second.push_back(GridWords(r, 1));
  }
  // In grid mode the view holds a few records only; the report gets them all.
  TcxDBDataModeController* mode = DBView->DataController()->DataModeController();
  // The buffer size is set before the mode is switched on, so the view starts grid mode with the
  // small buffer.
  mode->SetGridModeBufferCount(5);
  mode->SetGridMode(true);
  Pump();
  // This makes sure the view really holds fewer records than the query. Otherwise a complete
  // printout would prove nothing about grid mode.
  ASSERT_LT(ViewRows(), rows);

  TPrintToFileScope printing;
  TempDir dir;
  const std::string file = dir.File("banded.pdf");
  // The target file is set before the printer exists, so the whole job goes to it.
  printing.PrintTo(file);
  {
    // The block ends the printer's life before the file is read.
    TdxComponentPrinter printer(nullptr);
    // A new link is used in place of the fixture's own, so the report is printed with the options
    // a link starts with.
    auto* link = new TdxGridReportLink;
    link->SetComponent(Grid);
    printer.AddLink(link);
    ASSERT_TRUE(printer.Print(false, nullptr, link));
  }
  // The build had to reach all the records, yet the view must end up in grid mode and with its
  // short record list again.
  EXPECT_TRUE(mode->GridMode()) << "back in grid mode after the build";
  EXPECT_LT(ViewRows(), rows);

  // The layout option keeps words that stand side by side on the page on one line of text, which
  // the comparison by lines below depends on. The final dash sends the text to the output that
  // RunCommand returns.
  const std::string text = RunCommand("pdftotext -layout '" + file + "' -");
  const std::vector<std::string> lines = Lines(text);
  // The band captions on a line of their own, then the two lines of column headers.
  size_t at = 0;
  // The whole line must consist of the three captions, so a title or a data line that merely
  // contains one of them is passed over.
  while (at < lines.size() &&
         Words(lines[at]) != std::vector<std::string>{"Tesis", "Okuma", "Oranlar"})
    ++at;
  ASSERT_LT(at, lines.size()) << text;
  // Each call moves on to the next line that has words and uses it up, so the order of the checks
  // below is the order on the page. At the end of the text it returns an empty list, which makes
  // the comparison fail rather than read past the lines.
  auto nextWords = [&]() {
    while (++at < lines.size())
      if (!Words(lines[at]).empty()) return Words(lines[at]);
    return std::vector<std::string>();
  };
  // The headers follow the same split as the data: first row 0 of all three bands, then row 1 of
  // the two bands that have one.
  EXPECT_EQ(nextWords(), (std::vector<std::string>{"id", "firma", "t", "s", "indoran", "kaporan"}));
  EXPECT_EQ(nextWords(), (std::vector<std::string>{"ak", "kapceza", "indceza"}));
  // Every record in the grid's order: its first band row's words on one line, its second band
  // row's on the next.
  for (int r = 0; r < rows; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    EXPECT_EQ(nextWords(), first[size_t(r)]);
    EXPECT_EQ(nextWords(), second[size_t(r)]);
  }
}

} // namespace
