// The table view's adapter over real views: printed column widths with and without auto width,
// the indent area, group footers by mode, the filter text, grid lines, expanding before a
// build, and the dataset view's grid mode around a build (on SQLite through ODBC).

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridDBDataDefinitions.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/db/ADODB.h"
#include "platform/db/DB.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkCard.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"
#include "tests/support/SqliteOdbcFile.h"

namespace {

// Adds an adapter for the table view that is made on first use and then kept for the rest of the
// test, so repeated Adapter() calls see the geometry of the last CalculateGeometry.
class TableAdapterTest : public GridLinkTest {
protected:
  std::unique_ptr<TdxCustomGridViewAdapter> Made;
  TdxGridTableViewAdapter* Adapter() {
    if (!Made) Made = Link->CreateViewAdapter(nullptr, View);
    return dynamic_cast<TdxGridTableViewAdapter*>(Made.get());
  }
  std::vector<int> Widths() {
    std::vector<int> w;
    for (int i = 0; i < Adapter()->GetColumnCount(); ++i) w.push_back(Adapter()->GetColumnWidth(i));
    return w;
  }
  // The adapter was made by the link for the view, so it goes before the base class releases the
  // link and the form.
  void TearDown() override {
    Made.reset();
    GridLinkTest::TearDown();
  }
};

TEST_F(TableAdapterTest, ColumnsKeepTheScreenWidthsWithoutAutoWidth) {
  MakeReadings();
  ShowGrid();
  ASSERT_NE(Adapter(), nullptr);
  // The report offers 1000, but without auto width the columns are not stretched: 80 + 90 + 70 =
  // 240 is the view's width.
  Adapter()->CalculateGeometry(1000);
  EXPECT_EQ(Widths(), (std::vector<int>{80, 90, 70}));
  EXPECT_EQ(Adapter()->GetViewWidth(), 240);
  EXPECT_EQ(Adapter()->GetIndentsWidth(), 0); // no grouping, no details
  EXPECT_EQ(Adapter()->GetIndentCount(), 0);
  // The places follow one another from the data area's left edge.
  for (int i = 0; i < 3; ++i) {
    const TdxGridColumnPlace& p = Adapter()->GetColumnPlace(i);
    EXPECT_EQ(p.Right - p.Left, Widths()[size_t(i)]);
    // Each column starts where the one before it ends, which gives the edges 0, 80, 170 and 240.
    EXPECT_EQ(p.Left, i ? Adapter()->GetColumnPlace(i - 1).Right : 0);
    EXPECT_EQ(p.RowIndex, 0);
    EXPECT_EQ(p.LineCount, 1);
  }
}

TEST_F(TableAdapterTest, AutoWidthFillsTheReportButNeverGoesBelowTheMinimums) {
  MakeReadings();
  View->OptionsView()->SetColumnAutoWidth(true);
  for (TcxGridColumn* c : {Region, Meter, Kwh}) c->SetMinWidth(60);
  ShowGrid();
  // Strict proportion would give 160, 180 and 140, as 480 is twice the 240 of the screen widths.
  // The test pins the total and the order of the widths, which leaves room for rounding.
  Adapter()->CalculateGeometry(480);
  const std::vector<int> wide = Widths();
  EXPECT_EQ(std::accumulate(wide.begin(), wide.end(), 0), 480);
  EXPECT_GT(wide[1], wide[0]); // in the screen widths' proportions
  EXPECT_GT(wide[0], wide[2]);
  // Too narrow for the minimums: every column keeps its minimum, the view is wider than asked.
  Adapter()->CalculateGeometry(120);
  for (int w : Widths()) EXPECT_GE(w, 60);
  EXPECT_GT(Adapter()->GetViewWidth(), 120);
  // A column that may not be sized keeps its width.
  Kwh->Options()->SetHorzSizing(false);
  // The fixed column takes its 70 and the two others share the remaining 410, so the total is
  // still 480.
  Adapter()->CalculateGeometry(480);
  EXPECT_EQ(Widths()[2], 70);
  EXPECT_EQ(Adapter()->GetViewWidth(), 480);
}

TEST_F(TableAdapterTest, AGroupedViewHasOneIndentPerGroupingInItsLeftmostColumn) {
  MakeReadings();
  Region->SetGroupIndex(0);
  ShowGrid();
  Adapter()->CalculateGeometry(1000);
  const int indent = Adapter()->GetIndentWidth();
  EXPECT_GT(indent, 0);
  EXPECT_EQ(indent, static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->ExpandButtonAreaWidth);
  EXPECT_EQ(Adapter()->GetIndentCount(), 1);
  EXPECT_EQ(Adapter()->GetIndentsWidth(), indent);
  EXPECT_EQ(Adapter()->GetGroupedColumn(0), Region);
  // The leftmost shown column holds the indent area; the others keep their widths.
  ASSERT_EQ(Adapter()->GetColumnCount(), View->VisibleColumnCount());
  TcxGridColumn* first = Adapter()->GetColumn(0);
  EXPECT_EQ(first, View->VisibleColumns(0));
  // The indent area lies inside the first printed column rather than beside it, so that column is
  // its screen width plus one indent while the last one stays at 70.
  EXPECT_EQ(Adapter()->GetColumnWidth(0), first->Width() + indent);
  EXPECT_EQ(Adapter()->GetColumnWidth(Adapter()->GetColumnCount() - 1), 70);
  // The expand button is the painter's.
  EXPECT_EQ(Adapter()->GetExpandButtonSize(),
            static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->ExpandButtonSide());
  EXPECT_EQ(Adapter()->GetExpandButtonColor(), clBtnFace);
}

// One expectation for HasGroupFooter. Expanded, the rows are 0 Ege, 1 to 3 its readings, 4
// Marmara, 5 and 6 its readings. In the gfAlwaysVisible cases index 0 is the row's own footer,
// which the collapsed group has, and index 1 that of the group around it; in the
// gfVisibleWhenExpanded cases the surrounding group is already index 0.
struct TFooterCase {
  TcxGridGroupFootersMode Mode;
  int Row; // in the rows Ege, 3 readings, Marmara, 2 readings; -1: the collapsed Ege group
  int Index;
  bool Has;
};

TEST_F(TableAdapterTest, GroupFootersFollowTheViewsMode) {
  MakeReadings();
  Region->SetGroupIndex(0);
  ShowGrid();
  const std::vector<TFooterCase> cases = {
      {gfInvisible, 3, 0, false},
      {gfVisibleWhenExpanded, 3, 0, true},
      {gfVisibleWhenExpanded, 2, 0, false},
      {gfVisibleWhenExpanded, 6, 0, true},
      {gfVisibleWhenExpanded, -1, 0, false},
      {gfVisibleWhenExpanded, 3, 1, false},
      {gfAlwaysVisible, 3, 1, true},
      {gfAlwaysVisible, 3, 0, false},
      {gfAlwaysVisible, 2, 1, false},
      {gfAlwaysVisible, -1, 0, true},
      {gfAlwaysVisible, 0, 0, false},
      {gfInvisible, -1, 0, false},
  };
  // Each case sets the mode and the expansion anew, so the cases do not depend on their order.
  for (const TFooterCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Mode)) + " row " + std::to_string(c.Row) + " index " +
                 std::to_string(c.Index));
    View->OptionsView()->SetGroupFooters(c.Mode);
    if (c.Row < 0) Rows()->Collapse(true);
    else Rows()->Expand(true);
    // Fetched after the collapse or expansion, because that renumbers the rows: for -1 the
    // collapsed Ege group is row 0.
    TcxCustomGridRecord* row = Rows()->GetRow(c.Row < 0 ? 0 : c.Row);
    EXPECT_EQ(Adapter()->HasGroupFooter(row, c.Index), c.Has);
  }
  // The count over every index of the row: the last reading of a group has one footer.
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  Rows()->Expand(true);
  // Row 3 is the last reading of Ege and closes its group; row 1 has further readings below it and
  // so carries no footer.
  EXPECT_EQ(Adapter()->GetGroupFooterCount(Rows()->GetRow(3)), 1);
  EXPECT_FALSE(Adapter()->HasGroupFooters(Rows()->GetRow(1)));
}

TEST_F(TableAdapterTest, FilterGridLinesAndPreviewAreThoseOfTheView) {
  MakeReadings();
  ShowGrid();
  EXPECT_TRUE(Adapter()->IsFilterEmpty());
  EXPECT_FALSE(Adapter()->IsFilterActive());
  EXPECT_EQ(Adapter()->GetFilterText(), "<Filter is Empty>");
  // Until the view gets a colour of its own, the painter's default is the one printed.
  EXPECT_EQ(Adapter()->GetGridLineColor(), View->GetLookAndFeelPainter()->DefaultGridLineColor());
  View->OptionsView()->SetGridLineColor(clRed);
  EXPECT_EQ(Adapter()->GetGridLineColor(), clRed);
  // The inner pair is horizontal first, then vertical, so glVertical expects {false, true}.
  const std::vector<std::pair<TcxGridLines, std::pair<bool, bool>>> lines = {
      {glBoth, {true, true}},
      {glNone, {false, false}},
      {glVertical, {false, true}},
      {glHorizontal, {true, false}}};
  for (const auto& [l, hv] : lines) {
    View->OptionsView()->SetGridLines(l);
    EXPECT_EQ(Adapter()->HasHorzGridLines(), hv.first);
    EXPECT_EQ(Adapter()->HasVertGridLines(), hv.second);
  }
  EXPECT_FALSE(Adapter()->HasPreview());
  View->Preview()->SetColumn(Meter);
  EXPECT_TRUE(Adapter()->HasPreview());
  EXPECT_EQ(Adapter()->GetPreviewLeftIndent(), 20);
  EXPECT_EQ(Adapter()->GetCaption(), "Readings");
  EXPECT_EQ(Adapter()->GetLevelDepth(), 0);
  EXPECT_EQ(Adapter()->GetGridClientWidth(), Grid->ClientWidth());
}

TEST_F(TableAdapterTest, TheLinkExpandsGroupRowsBeforeABuildOnlyWhenAsked) {
  MakeReadings();
  Region->SetGroupIndex(0);
  ShowGrid();
  Rows()->Collapse(true);
  // Collapsed, the view shows just the two region rows; the first rebuild below has to leave it
  // that way.
  ASSERT_EQ(Rows()->GetRowCount(), 2);
  Link->RebuildReport();
  EXPECT_EQ(Rows()->GetRowCount(), 2);
  Link->OptionsExpanding()->SetExpandGroupRows(true);
  Link->RebuildReport();
  // Two group rows and 3 + 2 readings make 7. The rows are still expanded after the build has
  // ended.
  EXPECT_EQ(Rows()->GetRowCount(), 7);
  EXPECT_FALSE(Link->IsBuilding()); // the measuring context went back
}

TEST_F(TableAdapterTest, RestoringFromTheGridTakesItsLookPreviewAndShownParts) {
  MakeReadings();
  ShowGrid();
  Grid->LookAndFeel()->SetKind(lfStandard);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetHeader(false);
  View->OptionsView()->SetGroupFooters(gfInvisible);
  View->Preview()->SetVisible(true);
  View->Preview()->SetMaxLineCount(7);
  // Copies the view's settings to the link's own options; the expectations below read the link,
  // not the view.
  Link->RestoreFromOriginal();
  EXPECT_EQ(Link->OptionsFormatting()->LookAndFeelKind(), lfStandard);
  EXPECT_FALSE(Link->OptionsView()->Caption()); // the root level shows no tabs
  EXPECT_TRUE(Link->OptionsView()->Footers());
  EXPECT_FALSE(Link->OptionsView()->Headers());
  EXPECT_FALSE(Link->OptionsView()->GroupFooters());
  EXPECT_FALSE(Link->OptionsView()->FilterBar()); // no filter, no filter box
  EXPECT_TRUE(Link->OptionsPreview()->Visible());
  EXPECT_EQ(Link->OptionsPreview()->MaxLineCount(), 7);
  // The caption option follows the root level's tabs, so giving the level tabs and restoring again
  // turns it on.
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  Link->RestoreFromOriginal();
  EXPECT_TRUE(Link->OptionsView()->Caption());
}

// ---------------------------------------------------------------------------------------------
// The dataset view in grid mode

// The link's row production replaced: it sees the view while the report is built.
class TProbeLink : public TdxGridReportLink {
public:
  // The starting values are the opposite of what a good build leaves behind: if ProduceRows never
  // ran, GridModeSeen would still be true and RowsSeen -1, and the tests would fail.
  bool Raise = false;
  bool GridModeSeen = true;
  int RowsSeen = -1;

protected:
  // Runs in the middle of a build and emits no rows. The state is recorded before the exception is
  // raised, so a failing build can be inspected too. The cast of the data controller relies on the
  // link being used with dataset views alone.
  void ProduceRows(TdxCustomGridViewFormatter* AFormatter) override {
    auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(AFormatter->GetAdapter());
    auto* data = static_cast<TcxDBDataController*>(adapter->GetDataController());
    GridModeSeen = data->DataModeController()->GridMode();
    RowsSeen = adapter->GetRowCount();
    if (Raise) throw EdxReportLink("the build failed");
  }
};

// Each dataset view kind over the same query: a table view, or cards with Cards set.
class DBAdapterTest : public GridLinkTest, public ::testing::WithParamInterface<bool> {
protected:
  static constexpr int Readings = 300;
  // Declared ahead of Query and Source, so the database is destroyed after both of them.
  TSqliteOdbcFile Db;
  std::unique_ptr<TADOQuery> Query;
  TDataSource Source{nullptr};
  TcxCustomGridTableView* DBView = nullptr;

  // Called from GridLinkTest::SetUp, before the query and the dataset view exist, so it may rely
  // on nothing but the grid.
  std::unique_ptr<TdxGridReportLink> MakeLink() override {
    auto link = std::make_unique<TProbeLink>();
    link->SetComponent(Grid);
    return link;
  }
  TProbeLink* Probe() { return static_cast<TProbeLink*>(Link.get()); }

  void SetUp() override {
    GridLinkTest::SetUp();
    TADOConnection& conn = Db.Connection();
    conn.Execute("CREATE TABLE okuma (id INTEGER PRIMARY KEY, sayac TEXT, kwh REAL)");
    // One transaction around the 300 inserts spares SQLite a commit for each row.
    conn.Execute("BEGIN");
    for (int i = 1; i <= Readings; ++i)
      conn.Execute(("INSERT INTO okuma VALUES (" + std::to_string(i) + ", 'S" + std::to_string(i) +
                    "', " + std::to_string(i * 1.5) + ")")
                       .c_str());
    conn.Execute("COMMIT");
    Query = std::make_unique<TADOQuery>(nullptr);
    Query->SetConnection(&conn);
    Query->SQL()->Add("SELECT id, sayac, kwh FROM okuma ORDER BY id");
    Query->Open();
    // The test parameter picks the view kind: true builds cards, false a table, both over the same
    // three fields.
    if (GetParam()) {
      auto* cards = static_cast<TcxGridDBCardView*>(
          Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBCardView>()));
      for (const char* field : {"id", "sayac", "kwh"})
        cards->CreateRow()->DataBinding()->SetFieldName(field);
      DBView = cards;
    } else {
      auto* table = static_cast<TcxGridDBTableView*>(
          Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
      for (const char* field : {"id", "sayac", "kwh"})
        table->CreateColumn()->DataBinding()->SetFieldName(field);
      DBView = table;
    }
    // Takes the place of the plain table view that the base fixture put on the level.
    Level->SetGridView(DBView);
    Data()->SetDataSource(&Source);
    Source.SetDataSet(Query.get());
    Data()->SetKeyFieldNames("id");
    // A buffer of 20 against 300 readings makes grid mode visible in the record count: the view
    // holds fewer records than the query returns.
    Data()->DataModeController()->SetGridModeBufferCount(20);
    Data()->DataModeController()->SetGridMode(true);
    Grid->SetFocusedView(DBView);
    Form->Show();
    Pump();
  }
  TcxGridDBDataController* Data() {
    return static_cast<TcxGridDBDataController*>(DBView->DataController());
  }
  void TearDown() override {
    // The view is still there when the query is destroyed, so the chain is undone from its end
    // first: controller from source, then the link, then source from query, and the query last.
    Data()->SetDataSource(nullptr);
    Link.reset();
    Source.SetDataSet(nullptr);
    Query.reset();
    GridLinkTest::TearDown();
  }
  int ViewRows() { return DBView->TableViewData()->GetRecordCount(); }
  bool GridMode() { return Data()->DataModeController()->GridMode(); }
};
INSTANTIATE_TEST_SUITE_P(TableAndCards, DBAdapterTest, ::testing::Bool());

TEST_P(DBAdapterTest, AViewInGridModeIsBuiltWithAllItsRecordsAndGoesBackToGridMode) {
  ASSERT_TRUE(GridMode());
  // Guards the meaning of the test: if the view already held all 300 records, the counts below
  // would prove nothing about leaving grid mode.
  ASSERT_LT(ViewRows(), Readings);
  Link->RebuildReport();
  // Seen from inside the build: grid mode was off and all 300 records were loaded when the rows
  // were to be produced. The checks after it look at the view once the build is over.
  EXPECT_FALSE(Probe()->GridModeSeen);
  EXPECT_EQ(Probe()->RowsSeen, Readings);
  EXPECT_TRUE(GridMode());
  EXPECT_LT(ViewRows(), Readings);
}

TEST_P(DBAdapterTest, ABuildThatRaisesStillPutsTheViewBackInGridMode) {
  Probe()->Raise = true;
  EXPECT_THROW(Link->RebuildReport(), EdxReportLink);
  // The full count shows that the exception came after grid mode had been switched off, so the
  // checks below really test the way back.
  EXPECT_EQ(Probe()->RowsSeen, Readings);
  EXPECT_TRUE(GridMode());
  EXPECT_LT(ViewRows(), Readings);
  EXPECT_FALSE(Link->IsBuilding());
  EXPECT_EQ(Link->ReportCells(), nullptr); // the half-built report is gone
}

TEST_P(DBAdapterTest, AViewOutOfGridModeStaysOutOfIt) {
  // The build may restore grid mode only if it was on before; a view that starts without it must
  // not end up in it.
  Data()->DataModeController()->SetGridMode(false);
  Link->RebuildReport();
  EXPECT_EQ(Probe()->RowsSeen, Readings);
  EXPECT_FALSE(GridMode());
}

// ---------------------------------------------------------------------------------------------
// Card views

class CardAdapterTest : public GridLinkTest {
protected:
  TcxGridCardView* Cards = nullptr;
  TcxGridCardViewRow *Name = nullptr, *Value = nullptr;
  void SetUp() override {
    GridLinkTest::SetUp();
    Cards = static_cast<TcxGridCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    Level->SetGridView(Cards);
    Name = Cards->CreateRow();
    Name->SetCaption("Meter");
    Name->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    Value = Cards->CreateRow();
    Value->SetCaption("kWh");
    Value->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
    TcxCustomDataController* data = Cards->DataController();
    {
      // Lives in its own block, so the batch of changes ends before the form is shown.
      TcxDataControllerUpdate update(data);
      for (int i = 0; i < 6; ++i) {
        const int r = data->AppendRecord();
        // Card i holds "M-i" and 2i, so card 2 reads M-2 and 4.
        data->SetValue(r, 0, Variant(AnsiString("M-") + std::to_string(i)));
        data->SetValue(r, 1, Variant(i * 2.0));
      }
    }
    Grid->SetFocusedView(Cards);
    Form->Show();
    Pump();
  }
};

TEST_F(CardAdapterTest, CardsShareOneHelperOfTheirNearestClassHoweverOftenAsked) {
  std::unique_ptr<TdxCustomGridViewAdapter> made = Link->CreateViewAdapter(nullptr, Cards);
  ASSERT_NE(dynamic_cast<TdxGridCardViewAdapter*>(made.get()), nullptr);
  auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(made.get());
  ASSERT_EQ(adapter->GetRowCount(), 6);
  // 50 rounds over 6 cards make 300 requests, and the cache must still hold a single helper at the
  // end.
  for (int round = 0; round < 50; ++round)
    for (int i = 0; i < adapter->GetRowCount(); ++i) {
      TdxCustomGridRecordHelper* helper = adapter->GetRecordHelper(adapter->GetRow(i));
      ASSERT_NE(helper, nullptr);
      // The helper is exactly the base class, not a descendant: a card record has no more specific
      // helper here.
      EXPECT_EQ(helper->ClassType(), TdxCustomGridRecordHelper::StaticClass());
      // The shared helper is pointed at the record asked for last, so a caller must finish with
      // one record before it requests the helper for another.
      EXPECT_EQ(helper->GridRecord(), adapter->GetRow(i));
    }
  EXPECT_EQ(adapter->RecordHelpersCache()->Count(), 1);
  EXPECT_FALSE(adapter->HasSelection());
}

TEST_F(CardAdapterTest, ACardViewIsLaidOutToThePageAndPrintsNoFilterBar) {
  // Works out the view's state without a build, as this test never rebuilds the report.
  Link->CalculateViewState();
  EXPECT_TRUE(Link->IsCardView());
  EXPECT_TRUE(Link->CanUseOnEveryPageMode());
  EXPECT_TRUE(Link->GetRebuildOnPageParamsChange(1));
  EXPECT_TRUE(Link->GetRebuildOnPageParamsChange(4));
  EXPECT_FALSE(Link->GetRebuildOnPageParamsChange(2));
  Link->RestoreFromOriginal();
  EXPECT_FALSE(Link->OptionsView()->FilterBar());
  // Cards have a caption and a filter bar, none of the table's parts.
  TdxGridAttributeHostInfoServices* s = Link->AttributeHostInfoServices();
  EXPECT_TRUE(s->IsAttributeSupported(TdxGridLevelCaption::StaticClass()));
  EXPECT_TRUE(s->IsAttributeSupported(TdxGridFilterBar::StaticClass()));
  EXPECT_FALSE(s->IsAttributeSupported(TdxGridHeader::StaticClass()));
  EXPECT_FALSE(s->IsAttributeSupported(TdxGridFooter::StaticClass()));
  // No headers or footers to conflict with the caption or the filter bar.
  Link->OptionsOnEveryPage()->SetCaption(false);
  Link->OptionsOnEveryPage()->SetFilterBar(false);
  Link->OptionsView()->SetFilterBar(true);
  EXPECT_EQ(s->OnEveryPageConflictText(), "");
}

TEST_F(CardAdapterTest, ACardRowsCaptionAndValueAreToldApart) {
  // The cell tree is put together by hand instead of by a build: view, then card, then card row,
  // then the caption and the value. Each cell's creator says what it was made for, and that is
  // what GetItemCustomDrawInfo has to go by.
  TdxReportCells cells(Link.get());
  auto* host = new TdxReportCell(cells.Cells());
  host->SetCreator(TdxReportItemCreator::OfObject(Cards));
  TcxCustomGridRecord* card = Cards->GetViewData()->GetCard(2);
  auto* cardCell = new TdxReportCell(host);
  cardCell->SetCreator(TdxReportItemCreator::OfObject(card));
  auto* row = new TdxReportCell(cardCell);
  row->SetCreator(TdxReportItemCreator::OfObject(Value));
  auto* caption = new TdxReportCellString(row);
  // The caption is marked with a class and the value with the row object itself, which is how two
  // cells of the same type under one parent are told apart. The caption still reports Value as its
  // column, which its own creator does not name.
  caption->SetCreator(TdxReportItemCreator::OfClass(TdxGridCardRowCaption::StaticClass()));
  auto* value = new TdxReportCellString(row);
  value->SetCreator(TdxReportItemCreator::OfObject(Value));
  auto* loose = new TdxReportCellString(cardCell); // in the card, not in a card row
  loose->SetCreator(TdxReportItemCreator::OfObject(Value));
  TdxGridAttributeInfo info;
  EXPECT_EQ(Link->GetItemCustomDrawInfo(caption, info), dxGridAttributeCardRowCaption);
  EXPECT_EQ(info.Record, card);
  EXPECT_EQ(info.Column, Value);
  EXPECT_EQ(Link->GetItemCustomDrawInfo(value, info), dxGridAttributeCardRowData);
  EXPECT_EQ(info.Record, card);
  EXPECT_EQ(info.Column, Value);
  EXPECT_EQ(info.GridView, Cards);
  EXPECT_EQ(Link->GetItemCustomDrawInfo(loose, info), dxGridAttributeNone);
  // info still held the card from the call before, so null shows that an unrecognised cell resets
  // the record instead of leaving the old one.
  EXPECT_EQ(info.Record, nullptr);
}

} // namespace
