// Master rows and their details in the grid report link: a grouped master view of meters whose
// detail level shows readings (and, nested, their samples) from record sources keyed by the
// master record. The report body's row order with each detail after its master row, the indents
// and frames of rows two levels deep, expanding before a build and giving the grid back as it
// was, the view-state flags, and the rows printed with a selection inside a detail. Last, a
// master-detail grid over SQLite printed to a PDF file and read back by pdftotext.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "platform/db/ADODB.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkMaster.h"
#include "printing/gridlink/dxGridLnkOptions.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

// Records keyed by their master. At depth 1 the readings of meter record m: handles m * 100 + j
// for j below Counts[m] (PerMaster without an entry), shown "D<m>.<j>". At depth 2 the samples
// of reading j of meter m: handles (m * 100 + j) * 10 + k, shown "N<m>.<j>.<k>".
class TKeyedSource : public TcxCustomRecordSource {
public:
  explicit TKeyedSource(int ADepth) : Depth(ADepth) {}
  int Depth;
  int PerMaster = 2;
  std::map<int, int> Counts; // by the master's key (m, or m * 100 + j)
  void LoadRecordHandles() override {
    TcxCustomDataController* data = DataController();
    const int master = data->GetMasterRecordIndex();
    if (master < 0) return;
    int key = master;
    if (Depth == 2) key = data->GetMasterDataController()->GetMasterRecordIndex() * 100 + master;
    const int count = Counts.count(key) ? Counts[key] : PerMaster;
    for (int j = 0; j < count; ++j)
      AddLoadedRecordHandle(Integer(key * (Depth == 1 ? 100 : 10) + j));
  }
  Variant GetValue(TcxDataRecordHandle R, TcxDataItemHandle) override {
    const int h = int(R);
    const std::string text = Depth == 1
                                 ? "D" + std::to_string(h / 100) + "." + std::to_string(h % 100)
                                 : "N" + std::to_string(h / 1000) + "." +
                                       std::to_string(h / 10 % 100) + "." + std::to_string(h % 10);
    return Variant(AnsiString(text));
  }
};

// One body row: its kind, the depth of the view that made it, its top, and the text of its
// first cell (the caption's text, a record's first column).
struct TBodyRow {
  std::string Kind;
  int Depth;
  int Top;
  std::string Text;
  bool operator==(const TBodyRow&) const = default;
};
void PrintTo(const TBodyRow& R, std::ostream* AOut) {
  *AOut << "{" << R.Kind << " " << R.Depth << " " << R.Top << " " << R.Text << "}";
}

class MasterLinkTest : public GridLinkPixelTest {
protected:
  TcxGridTableView* Pattern = nullptr;
  TcxGridLevel* PatternLevel = nullptr;
  TcxGridTableView* Nested = nullptr;
  TcxGridLevel* NestedLevel = nullptr;
  TKeyedSource Readings{1}, Samples{2};

  void SetUp() override {
    GridLinkPixelTest::SetUp();
    MakeReadings();
    Region->SetGroupIndex(0);
    Region->SetSortOrder(soAscending);
    Pattern = NewDetailView(Level, "MeterReadings", "Okumalar", &Readings, PatternLevel);
    TdxGridReportLinkOptionsOnEveryPage* every = Link->OptionsOnEveryPage();
    every->SetCaption(false);
    every->SetFilterBar(false);
    every->SetFooters(false);
    every->SetHeaders(false);
    Link->OptionsView()->SetFooters(false);
    Link->OptionsView()->SetFilterBar(false);
    Link->OptionsView()->SetGroupFooters(false);
  }
  void TearDown() override {
    Link.reset();
    if (Nested) Nested->DataController()->SetCustomDataSource(nullptr);
    Pattern->DataController()->SetCustomDataSource(nullptr);
    GridLinkTest::TearDown();
  }
  TcxGridTableView* NewDetailView(TcxGridLevel* AParent, const char* AName, const char* ACaption,
                                  TKeyedSource* ASource, TcxGridLevel*& ALevel) {
    auto* view = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    view->SetName(AName);
    TcxGridColumn* c = view->CreateColumn();
    c->SetCaption("Okuma");
    c->SetWidth(90);
    ALevel = new TcxGridLevel(Form);
    ALevel->SetParentComponent(AParent);
    ALevel->SetGridView(view);
    ALevel->SetCaption(ACaption);
    view->DataController()->SetCustomDataSource(ASource);
    return view;
  }
  void AddNestedLevel() {
    Nested = NewDetailView(PatternLevel, "ReadingSamples", "Ornekler", &Samples, NestedLevel);
  }

  // The master row of meter record r (0 to 4: M-1 to M-5).
  TcxGridMasterDataRow* MeterRow(int ARecordIndex) {
    return dynamic_cast<TcxGridMasterDataRow*>(Rows()->GetRecordByRecordIndex(ARecordIndex));
  }
  // Reading j of meter record m's open detail.
  TcxCustomGridRecord* Reading(int AMeter, int AReading) {
    auto* clone = dynamic_cast<TcxGridTableView*>(MeterRow(AMeter)->GetActiveDetailGridView());
    return clone->ViewData()->GetRecordByRecordIndex(AReading);
  }
  void Show() {
    ShowGrid();
    View->DataController()->Groups()->FullExpand();
    Pump();
  }
  void Build() {
    Link->RebuildReport();
    ASSERT_NE(Link->ReportCells(), nullptr);
  }
  TdxReportCell* Body() { return Link->ReportCells()->Cells(); }
  // The row cell of a body row: the host's one child cell (indents are data items).
  static TdxReportCell* RowCell(TdxReportCell* AHost) { return AHost->GetCell(0); }

  int Depth(TdxReportCell* AHost) {
    auto* view = static_cast<TcxCustomGridView*>(AHost->Creator().Object);
    if (view == View) return 0;
    if (view->GetPatternView() == Pattern) return 1;
    if (Nested && view->GetPatternView() == Nested) return 2;
    return -1;
  }
  // The text of the meter's cell in a master row, else of the first text item. Creators are
  // compared, never followed: the clones a build opened are gone after it.
  std::string FirstText(TdxReportCell* ARow) {
    std::string first;
    for (int i = 0; i < ARow->GetDataItemCount(); ++i)
      if (auto* text = dynamic_cast<TdxReportCellString*>(ARow->GetDataItem(i))) {
        if (text->Creator().IsObject() && text->Creator().Object == Meter)
          return text->GetText().c_str();
        if (first.empty()) first = text->GetText().c_str();
      }
    return first;
  }
  // The detail rows printed, told by their texts: readings "D..." and samples "N...".
  size_t CountTexts(char APrefix) {
    size_t count = 0;
    for (int i = 0; i < Body()->GetCellCount(); ++i) {
      const std::string text = FirstText(RowCell(Body()->GetCell(i)));
      count += !text.empty() && text[0] == APrefix;
    }
    return count;
  }
  static std::string Kind(TdxReportCell* AHost) {
    TdxReportCell* row = RowCell(AHost);
    const TdxReportItemCreator& c = row->Creator();
    if (c.IsClass(TdxGridHeader::StaticClass())) return "headers";
    if (c.IsObject()) {
      auto* record = static_cast<TcxCustomGridRecord*>(c.Object);
      if (record->Is<TcxGridGroupRow>()) return "group";
      return record->Is<TcxGridMasterDataRow>() ? "master" : "data";
    }
    if (row->GetDataItemCount() == 1) {
      if (row->GetDataItem(0)->Creator().IsClass(TdxGridLevelCaption::StaticClass()))
        return "caption";
      if (dynamic_cast<TdxReportCellBox*>(row->GetDataItem(0)))
        return row->Height() == 1 ? "terminator" : "frame";
    }
    return "?";
  }
  std::vector<TBodyRow> BodyRows() {
    std::vector<TBodyRow> rows;
    for (int i = 0; i < Body()->GetCellCount(); ++i) {
      TdxReportCell* host = Body()->GetCell(i);
      const std::string kind = Kind(host);
      rows.push_back(
          {kind, Depth(host), host->Top(), kind == "headers" ? "" : FirstText(RowCell(host))});
    }
    return rows;
  }
  // The kinds and first texts alone.
  std::vector<std::string> Outline() {
    std::vector<std::string> outline;
    for (const TBodyRow& r : BodyRows())
      outline.push_back(std::string(size_t(r.Depth) * 2, ' ') + r.Kind +
                        (r.Text.empty() ? "" : " " + r.Text));
    return outline;
  }
  int IndentWidth(TcxGridTableView* AView) {
    return static_cast<TcxGridTableViewInfo*>(AView->ViewInfo())->ExpandButtonAreaWidth;
  }
};

// Each expanded master row is followed at once by its detail view's rows (frame, caption,
// headers, records, frame), before the master's next row; every row starts where the one above
// ends.
TEST_F(MasterLinkTest, EachExpandedMasterRowIsFollowedByItsDetailsRows) {
  Level->Options()->SetDetailFrameWidth(3);
  Readings.Counts[3] = 1;
  Show();
  MeterRow(0)->Expand(false);
  MeterRow(3)->Expand(false);
  Build();
  // On the fixed-metric font a line of text is 15 pixels: captions 19, headers and records 15;
  // group rows are 20, the frames as thick as the master level says, the terminator 1.
  const std::vector<TBodyRow> expected = {
      {"caption", 0, 0, "Readings"},
      {"headers", 0, 19, ""},
      {"group", 0, 34, "Region : Ege"},
      {"master", 0, 54, "M-1"},
      {"frame", 1, 69, ""},
      {"caption", 1, 72, "Okumalar"},
      {"headers", 1, 91, ""},
      {"data", 1, 106, "D0.0"},
      {"data", 1, 121, "D0.1"},
      {"frame", 1, 136, ""},
      {"master", 0, 139, "M-2"},
      {"master", 0, 154, "M-3"},
      {"group", 0, 169, "Region : Marmara"},
      {"master", 0, 189, "M-4"},
      {"frame", 1, 204, ""},
      {"caption", 1, 207, "Okumalar"},
      {"headers", 1, 226, ""},
      {"data", 1, 241, "D3.0"},
      {"frame", 1, 256, ""},
      {"master", 0, 259, "M-5"},
      {"terminator", 0, 274, ""},
  };
  EXPECT_EQ(BodyRows(), expected);
  EXPECT_EQ(Body()->GetCell(Body()->GetCellCount() - 1)->Height(), 1);
}

// A collapsed master row prints alone; the details of a view with frames off end with the
// detail's own terminator line.
TEST_F(MasterLinkTest, WithoutFramesADetailEndsWithItsTerminatorAndCollapsedRowsStandAlone) {
  Level->Options()->SetDetailFrameWidth(0);
  Show();
  MeterRow(4)->Expand(false);
  Build();
  const std::vector<std::string> expected = {"caption Readings",
                                             "headers",
                                             "group Region : Ege",
                                             "master M-1",
                                             "master M-2",
                                             "master M-3",
                                             "group Region : Marmara",
                                             "master M-4",
                                             "master M-5",
                                             "  caption Okumalar",
                                             "  headers",
                                             "  data D4.0",
                                             "  data D4.1",
                                             "  terminator",
                                             "terminator"};
  EXPECT_EQ(Outline(), expected);
}

// Two levels deep: every row carries on the left the outer master's indents (its group indent
// and its own expand button), the inner level's frame and expand button, then its own frame; on
// the right its own frame, then the outer one. Every row of every depth ends at the same right
// edge.
TEST_F(MasterLinkTest, RowsTwoLevelsDeepCarryTheFramesAndIndentsOfEveryLevel) {
  AddNestedLevel();
  Level->Options()->SetDetailFrameWidth(3);
  PatternLevel->Options()->SetDetailFrameWidth(2);
  Readings.Counts[0] = 1;
  Samples.PerMaster = 2;
  Show();
  MeterRow(0)->Expand(false);
  Reading(0, 0)->Expand(false);
  Build();
  const std::vector<std::string> expected = {"caption Readings",
                                             "headers",
                                             "group Region : Ege",
                                             "master M-1",
                                             "  frame",
                                             "  caption Okumalar",
                                             "  headers",
                                             "  master D0.0",
                                             "    frame",
                                             "    caption Ornekler",
                                             "    headers",
                                             "    data N0.0.0",
                                             "    data N0.0.1",
                                             "    frame",
                                             "  frame",
                                             "master M-2",
                                             "master M-3",
                                             "group Region : Marmara",
                                             "master M-4",
                                             "master M-5",
                                             "terminator"};
  ASSERT_EQ(Outline(), expected);

  auto* clone = static_cast<TcxGridTableView*>(MeterRow(0)->GetActiveDetailGridView());
  const int w0 = IndentWidth(View), w1 = IndentWidth(clone);
  ASSERT_GT(w0, 0);
  ASSERT_GT(w1, 0);
  TdxReportCell* sample = Body()->GetCell(11);
  TdxReportCell* row = RowCell(sample);
  struct TIndent {
    std::string Kind; // "box" (a frame) or "button" (an expand-button indent)
    int Left, Width;
    bool operator==(const TIndent&) const = default;
  };
  std::vector<TIndent> indents;
  for (int i = 0; i < sample->GetDataItemCount(); ++i) {
    TdxReportVisualItem* item = sample->GetDataItem(i);
    indents.push_back({dynamic_cast<TdxExpandButtonDataItem*>(item) ? "button" : "box",
                       item->Left(), item->Width()});
  }
  const int left = 2 * w0 + 3 + w1 + 2, right = left + row->Width();
  const std::vector<TIndent> expectedIndents = {
      {"button", 0, w0},          {"button", w0, w0},          {"box", 2 * w0, 3},
      {"button", 2 * w0 + 3, w1}, {"box", 2 * w0 + 3 + w1, 2}, {"box", right, 2},
      {"box", right + 2, 3}};
  EXPECT_EQ(indents, expectedIndents);
  EXPECT_EQ(row->Left(), left);
  EXPECT_EQ(sample->Width(), right + 5);

  // The nested view's top frame: its own boxes are upper corners, the outer level's plain sides.
  TdxReportCell* top = Body()->GetCell(8);
  std::vector<int> sides;
  for (int i = 0; i < top->GetDataItemCount(); ++i)
    if (!dynamic_cast<TdxExpandButtonDataItem*>(top->GetDataItem(i)))
      sides.push_back(top->GetDataItem(i)->CellSides());
  EXPECT_EQ(sides, (std::vector<int>{dxSideLeft | dxSideRight, dxSideLeft | dxSideTop,
                                     dxSideTop | dxSideRight, dxSideLeft | dxSideRight}));
}

// A master row's own expand-button indent (after its group indent): the button shown in the
// row's state, the indent closed at the bottom while the row is collapsed. The expand buttons
// of a detail's master rows take the look of the detail's master record.
TEST_F(MasterLinkTest, AMasterRowsExpandButtonIndentShowsItsState) {
  AddNestedLevel();
  Readings.Counts[0] = 2;
  TcxStyleRepository repository(nullptr);
  auto* red = static_cast<TcxStyle*>(repository.NewItem(TcxStyle::StaticClass()));
  red->SetColor(clRed);
  // The readings' style event colours what it is asked for a meter (the readings' master).
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                    TcxStyle*&)>
      meterRed([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem*,
                   TcxStyle*& AStyle) {
        if (ARecord && ARecord->GridView() == View) AStyle = red;
      });
  Pattern->Styles()->SetOnGetContentStyle(meterRed.Event());
  // The clones copy the event: they go before the handler does.
  TScopeExit unhook([&] {
    MeterRow(0)->Collapse(true);
    Pattern->Styles()->SetOnGetContentStyle(nullptr);
  });
  Show();
  MeterRow(0)->Expand(false);
  Reading(0, 1)->Expand(false);
  Build();
  const std::vector<std::string> outline = Outline();
  struct TCase {
    const char* Row; // as the outline shows it
    int Indent;      // the own indent among the row cell's indents
    bool Expanded, ClosedBelow, Red;
  };
  const TCase cases[] = {
      {"master M-1", 1, true, false, false}, // after its group indent
      {"master M-2", 1, false, true, false},
      {"  master D0.0", 0, false, true, true}, // no groups in the readings
      {"  master D0.1", 0, true, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Row);
    const auto at = std::find(outline.begin(), outline.end(), c.Row);
    ASSERT_NE(at, outline.end());
    TdxReportCell* row = RowCell(Body()->GetCell(int(at - outline.begin())));
    std::vector<TdxExpandButtonDataItem*> buttons;
    for (int i = 0; i < row->GetDataItemCount(); ++i)
      if (auto* b = dynamic_cast<TdxExpandButtonDataItem*>(row->GetDataItem(i)))
        buttons.push_back(b);
    ASSERT_EQ(buttons.size(), size_t(c.Indent + 1));
    TdxExpandButtonDataItem* own = buttons.back();
    EXPECT_TRUE(own->ShowButton());
    EXPECT_EQ(own->ButtonExpanded(), c.Expanded);
    EXPECT_EQ((own->CellSides() & dxSideBottom) != 0, c.ClosedBelow);
    EXPECT_EQ(own->Color() == TColor(ColorToRGB(clRed)), c.Red);
  }
}

// With auto width the page's width is shared out: a detail is narrower than its master by the
// indents and frames of every level above it, so rows of every depth end at the same edge.
TEST_F(MasterLinkTest, WithAutoWidthRowsOfEveryDepthEndAtThePagesEdge) {
  AddNestedLevel();
  Level->Options()->SetDetailFrameWidth(3);
  PatternLevel->Options()->SetDetailFrameWidth(2);
  for (TcxGridTableView* v : {View, Pattern, Nested}) v->OptionsView()->SetColumnAutoWidth(true);
  Link->OptionsSize()->SetAutoWidth(true);
  Readings.Counts[0] = 1;
  Show();
  MeterRow(0)->Expand(false);
  Reading(0, 0)->Expand(false);
  Build();
  std::map<int, int> rightEdges; // by depth
  for (int i = 0; i < Body()->GetCellCount(); ++i) {
    TdxReportCell* host = Body()->GetCell(i);
    SCOPED_TRACE(i);
    const int depth = Depth(host), right = host->Left() + host->Width();
    if (rightEdges.count(depth) == 0) rightEdges[depth] = right;
    EXPECT_EQ(right, rightEdges[depth]);
  }
  ASSERT_EQ(rightEdges.size(), 3u);
  EXPECT_EQ(rightEdges[1], rightEdges[0]);
  EXPECT_EQ(rightEdges[2], rightEdges[0]);
}

// Expanding master rows before the build: every expandable master row and, below the printed
// level unless only the focused view is asked, the detail views' master rows. The rows stay
// open after the build, as the grid then shows them.
TEST_F(MasterLinkTest, ExpandingMasterRowsPrintsEveryDetailAndLeavesThemOpen) {
  AddNestedLevel();
  Readings.Counts = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 1}};
  Samples.PerMaster = 1;
  struct TCase {
    const char* Name;
    bool StartFromFocused, OnlyFocused;
    size_t Readings, Samples; // detail data rows printed
    bool HasExpandedDetails;
  };
  const TCase cases[] = {
      // Meter M-2 has no readings: it is expanded and printed without rows.
      {"recursive", false, false, 4, 4, true},
      // Only the printed level's rows are expanded: the readings stay closed.
      {"start from the focused view", true, false, 4, 4, true},
      {"the focused view alone", true, true, 0, 0, false},
  };
  Show();
  Link->OptionsExpanding()->SetExpandMasterRows(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int m = 0; m < 5; ++m) MeterRow(m)->Collapse(false);
    MeterRow(2)->Expand(false); // open before the build
    Link->OptionsDetails()->SetStartFromFocusedView(c.StartFromFocused);
    Link->OptionsDetails()->SetOnlyFocusedView(c.OnlyFocused);
    Build();
    const size_t readings = CountTexts('D'), samples = CountTexts('N');
    EXPECT_EQ(readings, c.Readings);
    EXPECT_EQ(samples, c.Samples);
    EXPECT_EQ(Link->HasExpandedDetails(), c.HasExpandedDetails);
    EXPECT_TRUE(Link->IsMasterDetailView());
    // Every meter stays open with its clone.
    for (int m = 0; m < 5; ++m) EXPECT_TRUE(MeterRow(m)->GetExpanded()) << m;
    EXPECT_EQ(Pattern->CloneCount(), 5);
  }
}

// Started from a focused detail clone, the report prints that clone at the top and what is
// open below it: its own rows carry no master's indents, its details only its own.
TEST_F(MasterLinkTest, StartedFromAFocusedDetailTheDetailPrintsAtTheTop) {
  AddNestedLevel();
  Level->Options()->SetDetailFrameWidth(0);
  PatternLevel->Options()->SetDetailFrameWidth(0);
  Readings.Counts[1] = 2;
  Samples.PerMaster = 1;
  Show();
  MeterRow(1)->Expand(false);
  Reading(1, 1)->Expand(false);
  auto* clone = static_cast<TcxGridTableView*>(MeterRow(1)->GetActiveDetailGridView());
  Grid->SetFocusedView(clone);
  Pump();
  Link->OptionsDetails()->SetStartFromFocusedView(true);
  Build();
  // (The outline indents by level: readings two, samples four.)
  const std::vector<std::string> expected = {
      "  caption Okumalar",   "  headers",   "  master D1.0",   "  master D1.1",
      "    caption Ornekler", "    headers", "    data N1.1.0", "    terminator",
      "  terminator"};
  ASSERT_EQ(Outline(), expected);
  // The readings' rows start at the page's left edge; the samples' after the readings' one
  // expand-button indent.
  EXPECT_EQ(RowCell(Body()->GetCell(2))->Left(), 0);
  EXPECT_EQ(RowCell(Body()->GetCell(6))->Left(), IndentWidth(clone));
}

// With only the focused view asked for and started from, expanded rows print without details
// (the focused view is the master here).
TEST_F(MasterLinkTest, TheFocusedViewAlonePrintsNoDetails) {
  Show();
  MeterRow(0)->Expand(false);
  struct TCase {
    bool StartFromFocused, OnlyFocused, Details;
  };
  for (const TCase& c :
       {TCase{false, false, true}, TCase{true, false, true}, TCase{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.StartFromFocused) + std::to_string(c.OnlyFocused));
    Link->OptionsDetails()->SetStartFromFocusedView(c.StartFromFocused);
    Link->OptionsDetails()->SetOnlyFocusedView(c.OnlyFocused);
    Build();
    bool details = false;
    for (const TBodyRow& r : BodyRows()) details |= r.Depth == 1;
    EXPECT_EQ(details, c.Details);
    EXPECT_EQ(Link->HasExpandedDetails(), c.Details);
  }
}

// The view-state flags: a plain view is no master-detail view; a master view with every row
// collapsed has no expanded details.
TEST_F(MasterLinkTest, TheViewStateFlagsFollowTheMasterRows) {
  Show();
  Build();
  EXPECT_TRUE(Link->IsMasterDetailView());
  EXPECT_FALSE(Link->HasExpandedDetails());
  std::unique_ptr<TdxCustomGridViewAdapter> adapter =
      TdxGridViewAdaptersFactory::Instance()->CreateAdapter(nullptr, View);
  EXPECT_TRUE(adapter->AllMasterRowsCollapsed());
  MeterRow(4)->Expand(false);
  EXPECT_FALSE(adapter->AllMasterRowsCollapsed());
  Build();
  EXPECT_TRUE(Link->HasExpandedDetails());
  // A master view has one more indent than its groups: its rows' expand buttons.
  EXPECT_EQ(adapter->GetIndentCount(), 2);
  // The detail level gone: the view is a plain one.
  MeterRow(4)->Collapse(false);
  PatternLevel->SetVisible(false);
  Pump();
  Build();
  EXPECT_FALSE(Link->IsMasterDetailView());
  EXPECT_FALSE(Link->HasExpandedDetails());
  EXPECT_EQ(adapter->GetIndentCount(), 1);
}

// The record helpers: a master row has details while expanded, and a selected record below it
// while a record of its expanded detail is selected.
TEST_F(MasterLinkTest, AMasterRowsHelperAnswersThroughItsDetail) {
  Pattern->OptionsSelection()->SetMultiSelect(true);
  Show();
  std::unique_ptr<TdxCustomGridViewAdapter> owned =
      TdxGridViewAdaptersFactory::Instance()->CreateAdapter(nullptr, View);
  auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(owned.get());
  auto helper = [&](int AMeter) {
    return dynamic_cast<TdxGridMasterDataRowHelper*>(adapter->GetRecordHelper(MeterRow(AMeter)));
  };
  ASSERT_NE(helper(3), nullptr);
  EXPECT_FALSE(helper(3)->HasDetails());
  EXPECT_EQ(helper(3)->GetDetailView(), nullptr);
  EXPECT_FALSE(helper(3)->HasSelectedChildren());
  MeterRow(3)->Expand(false);
  EXPECT_TRUE(helper(3)->HasDetails());
  EXPECT_EQ(helper(3)->GetDetailView(), MeterRow(3)->GetActiveDetailGridView());
  EXPECT_FALSE(helper(3)->HasSelectedChildren());
  EXPECT_FALSE(adapter->HasSelection());
  Reading(3, 1)->SetSelected(true);
  EXPECT_TRUE(helper(3)->HasSelectedChildren());
  EXPECT_FALSE(helper(4)->HasSelectedChildren());
  EXPECT_TRUE(adapter->HasSelection());
  // The helper stays bound to its row across the question.
  TdxGridMasterDataRowHelper* h = helper(3);
  h->HasSelectedChildren();
  EXPECT_EQ(h->GridRecord(), MeterRow(3));
  // Collapsed, the selection below is out of sight.
  MeterRow(3)->Collapse(false);
  EXPECT_FALSE(helper(3)->HasSelectedChildren());
  // Preparing the details makes the clones of the expanded rows only.
  MeterRow(1)->Expand(false);
  ASSERT_TRUE(adapter->PrepareDetails());
  for (int m = 0; m < 5; ++m)
    EXPECT_EQ(View->DataController()->HasDetailLinkObject(m, -1), m == 1) << m;
}

// Printing the selection: a master row whose detail holds the selected record is printed with
// its group row and, in its detail, that record alone; without exact selection the other rows
// of the group come too.
TEST_F(MasterLinkTest, TheSelectionInsideADetailPrintsItsMasterAndGroup) {
  Pattern->OptionsSelection()->SetMultiSelect(true);
  Level->Options()->SetDetailFrameWidth(3);
  Show();
  MeterRow(0)->Expand(false);
  MeterRow(3)->Expand(false);
  Reading(3, 1)->SetSelected(true);
  Link->OptionsSelection()->SetProcessSelection(true);
  struct TCase {
    bool Exact;
    std::vector<std::string> Outline;
  };
  const TCase cases[] = {
      {true,
       {"caption Readings", "headers", "group Region : Marmara", "master M-4", "  frame",
        "  caption Okumalar", "  headers", "  data D3.1", "  frame", "terminator"}},
      {false,
       {"caption Readings", "headers", "group Region : Marmara", "master M-4", "  frame",
        "  caption Okumalar", "  headers", "  data D3.1", "  frame", "master M-5", "terminator"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Exact);
    Link->OptionsSelection()->SetProcessExactSelection(c.Exact);
    Build();
    EXPECT_EQ(Outline(), c.Outline);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Installations and their meter readings in a SQLite file, printed through the component printer
// to a PDF file with every master row expanded: read back by pdftotext, each installation's line
// is followed by the lines of its readings, as sqlite3 lists them for its key, before the next
// installation's.

namespace {

std::vector<std::string> InstallationsWithReadings() {
  const TReportSchema schema(false);
  std::vector<std::string> sql = schema.Statements;
  const char* const firms[] = {"Mavi Enerji", "Akdeniz Un", "Toros Tekstil", "Kuzey Metal"};
  for (int i = 0; i < 4; ++i) {
    sql.push_back(schema.Installation(i + 1, firms[i], true));
    // The third has no readings; the others are inserted out of date order.
    for (int k = 0; i != 2 && k < 2 + i % 2; ++k)
      sql.push_back(
          TReportSchema::Index("sayacokuma", i + 1, "2024-03-" + std::to_string(25 - 4 * k - i),
                               k % 2 ? "14:45" : "08:30", 5000 + 100 * i + 7 * k, 60 + k, 20 + k));
  }
  return sql;
}

class MasterDetailPrintTest : public FormsTest {};

TcxGridDBColumn* AddField(TcxGridDBTableView* AView, const char* AField, int AWidth) {
  TcxGridDBColumn* c = AView->CreateColumn();
  c->DataBinding()->SetFieldName(AField);
  c->SetWidth(AWidth);
  return c;
}

} // namespace

TEST_F(MasterDetailPrintTest, EachInstallationIsFollowedByItsReadingsInThePrintedFile) {
  if (std::system("command -v sqlite3 >/dev/null && command -v pdftotext >/dev/null") != 0)
    GTEST_SKIP() << "sqlite3 or pdftotext is missing";
  TSqliteQueryFile db(InstallationsWithReadings(), "installations.db");
  ASSERT_TRUE(db.Connect()) << db.Said;
  TADOQuery masters(nullptr), readings(nullptr);
  for (TADOQuery* q : {&masters, &readings}) q->SetConnection(&db.Conn);
  masters.SQL()->Add("SELECT id, serino, firma FROM cihazlar ORDER BY id");
  readings.SQL()->Add(
      "SELECT id, tarih, saat, aktiftoplam FROM sayacokuma ORDER BY id, tarih, saat");
  masters.Open();
  readings.Open();
  TDataSource masterSource(nullptr), readingSource(nullptr);
  masterSource.SetDataSet(&masters);
  readingSource.SetDataSet(&readings);

  TForm* form = MakeForm(0, 0, 620, 420);
  auto* grid = new TcxGrid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 600, 400);
  auto newView = [&](const char* AName, const char* ACaption, TComponent* AParentLevel) {
    auto* v = static_cast<TcxGridDBTableView*>(
        grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
    v->SetName(AName);
    auto* level = new TcxGridLevel(form);
    level->SetParentComponent(AParentLevel);
    level->SetGridView(v);
    level->SetCaption(ACaption);
    return std::make_pair(v, level);
  };
  auto [master, top] = newView("Installations", "Tesisler", grid);
  AddField(master, "id", 50);
  AddField(master, "serino", 80);
  AddField(master, "firma", 160);
  auto [reading, readingLevel] = newView("Readings", "Okumalar", top);
  AddField(reading, "tarih", 100);
  AddField(reading, "saat", 70);
  AddField(reading, "aktiftoplam", 100);
  reading->DataController()->SetDetailKeyFieldNames("id");
  reading->DataController()->SetMasterKeyFieldNames("id");
  master->DataController()->SetKeyFieldNames("id");
  reading->DataController()->SetDataSource(&readingSource);
  master->DataController()->SetDataSource(&masterSource);
  TScopeExit unbind([&] { master->DataController()->SetDataSource(nullptr); });
  grid->SetFocusedView(master);
  form->Show();
  Pump();
  ASSERT_EQ(master->ViewData()->GetRowCount(), 4);

  auto* printer = new TdxComponentPrinter(form);
  auto* link = new TdxGridReportLink(form);
  link->SetComponent(grid);
  link->OptionsExpanding()->SetExpandMasterRows(true);
  printer->AddLink(link);
  TPrintToFileScope printing;
  TempDir dir;
  const std::string file = dir.File("installations.pdf");
  printing.PrintTo(file);
  ASSERT_TRUE(printer->Print(false, nullptr, link));
  const std::string text = RunCommand("pdftotext -layout '" + file + "' -");
  ASSERT_FALSE(text.empty());

  // The lines of the file, and the line where a text first stands from a line on.
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  auto find = [&](const std::string& AText, size_t AFrom) {
    for (size_t i = AFrom; i < lines.size(); ++i)
      if (lines[i].find(AText) != std::string::npos) return i;
    return lines.size();
  };
  const std::vector<std::string> installations =
      SplitSqliteRow(SqliteSaid(db.File, "SELECT id, firma FROM cihazlar ORDER BY id"), '\n');
  ASSERT_EQ(installations.size(), 4u);
  size_t at = 0;
  for (size_t m = 0; m < installations.size(); ++m) {
    const std::vector<std::string> row = SplitSqliteRow(installations[m], '|');
    SCOPED_TRACE(row[1]);
    const size_t line = find(row[1], at);
    ASSERT_LT(line, lines.size()) << text;
    const size_t next = m + 1 < installations.size()
                            ? find(SplitSqliteRow(installations[m + 1], '|')[1], line + 1)
                            : lines.size();
    // Its readings, in order, each on a line of its own between it and the next installation.
    std::string printed;
    for (size_t i = line + 1; i < next; ++i) {
      std::istringstream words(lines[i]);
      std::string date, time, value;
      words >> date >> time >> value;
      if (date.size() == 10 && date[4] == '-')
        printed += (printed.empty() ? "" : "\n") + date + "|" + time + "|" + value;
    }
    EXPECT_EQ(printed, SqliteSaid(db.File,
                                  "SELECT tarih, saat, printf('%g', aktiftoplam) FROM "
                                  "sayacokuma WHERE id = " +
                                      row[0] + " ORDER BY tarih, saat"));
    at = line + 1;
  }
  // The rows the build opened stay open.
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(master->ViewData()->GetRow(r)->GetExpanded()) << r;
}
