// The formatters over a real table view on the fixed-metric font: transparency and fonts from
// the grid's styles, line heights, the caption and filter bar cells, header, footer and group
// footer cells with their bounds, the expand button, the look-and-feel edges, the rows printed
// with the selection, and the page-break candidates.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/data/cxFilter.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridFilterBar.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// An adapter whose view draws expand buttons of a given size.
class TButtonSizeAdapter : public TdxGridTableViewAdapter {
public:
  using TdxGridTableViewAdapter::TdxGridTableViewAdapter;
  // An even default: a look that makes even buttons odd turns it into 11, one that does not leaves
  // 12. The formatter asks for the size whenever it initialises a button, so a test can change it
  // without another Make.
  int Size = 12;
  int GetExpandButtonSize() override { return Size; }
};

// The adapter measures the view, the formatter works from the link and the adapter, and report
// items are made below Cells. Tests call the formatter's initialising methods one at a time,
// without building a whole report. A test that changes the grouping, the selection or the look and
// feel calls Make again, so that adapter and formatter start from the new state.
class FormatterTest : public GridLinkTest {
protected:
  std::unique_ptr<TButtonSizeAdapter> Adapter;
  std::unique_ptr<TdxGridTableViewFormatter> Formatter;
  std::unique_ptr<TdxReportCells> Cells;
  // Parent of the items New creates. It is a plain pointer to a cell created under Cells, so it is
  // valid only until TearDown resets them.
  TdxReportCell* Row = nullptr;

  // The readings exist and the grid is shown before Make runs, because Make calculates the
  // adapter's geometry from the view.
  void SetUp() override {
    GridLinkTest::SetUp();
    MakeReadings();
    ShowGrid();
    Cells = std::make_unique<TdxReportCells>(Link.get());
    Row = new TdxReportCell(Cells->Cells());
    Make();
  }
  // Released in reverse order of dependence: the formatter was given a plain pointer to the
  // adapter, and the cells were built on the base fixture's link, so all three go before the base
  // tears down.
  void TearDown() override {
    Formatter.reset();
    Adapter.reset();
    Cells.reset();
    GridLinkTest::TearDown();
  }
  // The old formatter is dropped first, since assigning the new adapter destroys the one it points
  // to. The geometry, for a width of 1000, is ready before the new formatter sees the adapter.
  void Make() {
    Formatter.reset();
    Adapter = std::make_unique<TButtonSizeAdapter>(View);
    Adapter->CalculateGeometry(1000);
    Formatter = std::make_unique<TdxGridTableViewFormatter>(Link.get(), Adapter.get());
  }
  // T needs a constructor taking the parent cell. The caller gets a plain pointer and nothing here
  // deletes the item.
  template <class T> T* New() { return new T(Row); }
  TcxStyle* Style(TColor AColor) {
    auto* style = new TcxStyle(Form);
    style->SetColor(AColor);
    return style;
  }
};

// The system colour clWindow and the RGB value it resolves to must be treated alike, so the
// comparison has to work on resolved colours. A transparent item still carries its resolved
// colour, as the check on Color shows for each case.
TEST_F(FormatterTest, AStyleOfTheReportsColourIsTransparentAndAnyOtherOpaque) {
  const std::vector<std::pair<TColor, bool>> cases = {
      {clWindow, true}, {TColor(ColorToRGB(clWindow)), true}, {clYellow, false}};
  for (const auto& [color, transparent] : cases) {
    Meter->Styles()->SetContent(Style(color));
    auto* item = New<TdxReportCellString>();
    Formatter->FillCellData(item, Meter, Rows()->GetRow(0));
    EXPECT_EQ(item->Transparent(), transparent) << color;
    EXPECT_EQ(item->Color(), TColor(ColorToRGB(color)));
    EXPECT_EQ(item->GetText(), "M-1");
    // The link tells later which column an item shows from this creator and those of the rows
    // around it. An item with another creator would reach the wrong draw event or none.
    EXPECT_TRUE(item->Creator().IsObject() && item->Creator().Object == Meter);
    EXPECT_EQ(item->CellSides(), dxSideAll); // grid lines both ways
  }
  // FillCellData reads the grid lines when it is called, so no new Make is needed. Horizontal
  // lines alone leave the item its top and bottom and take away left and right.
  View->OptionsView()->SetGridLines(glHorizontal);
  auto* item = New<TdxReportCellString>();
  Formatter->FillCellData(item, Meter, Rows()->GetRow(0));
  EXPECT_EQ(item->CellSides(), dxSideTop | dxSideBottom);
}

// A cell prints in the colour it has on screen, wherever the style comes from: the column's
// content, the view's content and parity styles, and the events of the view and the column.
// Rows 1 (odd) and 2 (even) are unselected on screen.
TEST_F(FormatterTest, ACellPrintsInTheColourItShowsOnScreen) {
  TcxStyle* red = Style(clRed);
  TcxStyle* green = Style(clGreen);
  using TStyleEvent =
      void(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*, TcxStyle*&);
  // Changes the style for one row and leaves AStyle as it came for the others, which therefore
  // keep whatever the content styles give them. The object must live as long as its event is
  // assigned.
  TLambdaEvent<TStyleEvent> redOnRow2([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                          TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    if (ARecord->Index() == 2) AStyle = red;
  });
  TLambdaEvent<TStyleEvent> greenOnRow1([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                            TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    if (ARecord->Index() == 1) AStyle = green;
  });
  TcxGridTableViewStyles* view = View->Styles();
  // Set assigns one style source or two competing ones. Row1 and Row2 are the colours then
  // expected both in the report item and on screen.
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    TColor Row1, Row2;
  };
  const TCase cases[] = {
      {"column content", [&] { Meter->Styles()->SetContent(Style(clYellow)); }, clYellow, clYellow},
      {"view content", [&] { view->SetContent(Style(clAqua)); }, clAqua, clAqua},
      {"parity",
       [&] {
         // Parity goes by the row's index: row 1 takes the odd style and prints in fuchsia, row 2
         // the even one and prints in lime.
         view->SetContentEven(Style(clLime));
         view->SetContentOdd(Style(clFuchsia));
       },
       clFuchsia, clLime},
      {"column over view",
       [&] {
         view->SetContent(Style(clAqua));
         Meter->Styles()->SetContent(Style(clYellow));
       },
       clYellow, clYellow},
      {"view event over content",
       [&] {
         // Row 1 is not touched by the event and stays aqua; row 2 is given red, which shows that
         // the event has the last word over the content style.
         view->SetContent(Style(clAqua));
         view->SetOnGetContentStyle(redOnRow2.Event());
       },
       clAqua, clRed},
      {"column event", [&] { Meter->Styles()->SetOnGetContentStyle(greenOnRow1.Event()); }, clGreen,
       clWindow},
  };
  auto* rows = static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    const std::pair<int, TColor> expected[] = {{1, c.Row1}, {2, c.Row2}};
    for (const auto& [row, color] : expected) {
      SCOPED_TRACE(row);
      auto* item = New<TdxReportCellString>();
      Formatter->FillCellData(item, Meter, Rows()->GetRow(row));
      EXPECT_EQ(item->Color(), TColor(ColorToRGB(color)));
      // Fatal, because the row's index is used on the view info's items next: a row that is not
      // laid out on screen has nothing to compare with.
      ASSERT_LT(row, rows->Count());
      TcxViewStyleParams shown;
      // The cast relies on the view being ungrouped here, which makes rows 1 and 2 data rows. The
      // cells are addressed by the column's visible index.
      static_cast<TcxGridDataRowViewInfo*>(rows->Items(row))
          ->Cells(Meter->VisibleIndex())
          ->GetViewParams(shown);
      EXPECT_EQ(ColorToRGB(shown.Color), ColorToRGB(color)) << "on screen";
    }
    // Each case starts from a view without styles or events. A leftover column style, for example,
    // would win over the view content set by a later case. The events are also detached before
    // their handler objects go out of scope.
    Meter->Styles()->SetContent(nullptr);
    Meter->Styles()->SetOnGetContentStyle(nullptr);
    view->SetContent(nullptr);
    view->SetContentEven(nullptr);
    view->SetContentOdd(nullptr);
    view->SetOnGetContentStyle(nullptr);
  }
}

// Only the typeface comes from the link: a style of DejaVu Sans, size 9, bold and maroon prints as
// Liberation Serif, size 9, bold and maroon.
TEST_F(FormatterTest, TheStyleFontPrintsInTheLinkTypefaceWithItsSizeStyleAndTextColour) {
  TcxStyle* style = Style(clWhite);
  TFont font;
  font.SetName("DejaVu Sans");
  font.SetSize(9);
  font.SetStyle(TFontStyles{fsBold});
  style->SetFont(&font);
  style->SetTextColor(clMaroon);
  Kwh->Styles()->SetContent(style);
  Link->Font()->SetName("Liberation Serif");
  auto* item = New<TdxReportCellString>();
  Formatter->FillCellData(item, Kwh, Rows()->GetRow(0));
  // The item holds just an index, so its font has to be looked up in the link's pool.
  TFont* printed = Link->FontPool()->GetFont(item->FontIndex());
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(printed->Name(), "Liberation Serif");
  EXPECT_EQ(printed->Size(), 9);
  EXPECT_TRUE(printed->Style().Contains(fsBold));
  EXPECT_EQ(printed->Color(), TColor(ColorToRGB(clMaroon)));
  // Parameters without a font use the pool's first font.
  TdxGridItemParams none;
  EXPECT_EQ(Formatter->RegisterFont(none), 0);
}

TEST_F(FormatterTest, LineHeightsFollowTheFontsOfEachPart) {
  TFont big;
  big.SetSize(20);
  TcxStyle* style = Style(clWhite);
  style->SetFont(&big);
  // Only one of the columns gets the big header font, yet the whole header takes its height. The
  // data cells keep their own font, so the data line must stay lower.
  Meter->Styles()->SetHeader(style);
  // Works out the line heights read below. AfterBuild on the adapter at the end of the test closes
  // what this call opens.
  Formatter->BeforeBuild();
  EXPECT_EQ(Formatter->GroupRowLineHeight, 20);
  TdxGridItemParams header;
  Formatter->GetHeaderParams(Meter, header);
  EXPECT_EQ(Formatter->HeaderLineHeight, Formatter->GetFontHeight(header));
  TdxGridItemParams cell;
  // Without a record the parameters are those of the column in general, which is what a height
  // shared by the data lines is based on.
  Formatter->GetCellParams(nullptr, Meter, cell);
  EXPECT_GT(Formatter->HeaderLineHeight, Formatter->GetFontHeight(cell));
  EXPECT_EQ(Formatter->DataLineHeight, Formatter->GetFontHeight(cell));
  TdxGridItemParams footer;
  Formatter->GetFooterParams(Meter, footer);
  // The 6 extra units are the 3 above and 3 below that GetFooterCellBounds leaves free around a
  // footer cell.
  EXPECT_EQ(Formatter->FooterLineHeight, Formatter->GetFontHeight(footer) + 6);
  TdxGridItemParams caption;
  Formatter->GetCaptionParams(caption);
  EXPECT_EQ(Formatter->CaptionHeight, Formatter->GetFontHeight(caption) + 4);
  Formatter->GetAdapter()->AfterBuild();
}

TEST_F(FormatterTest, TheCaptionAndTheFilterBarShowTheirTexts) {
  auto* caption = New<TdxReportCellString>();
  Formatter->InitializeCaption(caption);
  EXPECT_EQ(caption->GetText(), "Readings");
  EXPECT_TRUE(caption->Creator().IsClass(TdxGridLevelCaption::StaticClass()));

  // The cell class depends on the filter: a plain string while there are no conditions, a check
  // cell once there is one. The class has to be asked for before the cell is made, as the tests do
  // below.
  EXPECT_EQ(Formatter->FilterBarCellClass().Class(), TdxReportCellString::StaticClass());
  auto* empty = New<TdxReportCellString>();
  Formatter->InitializeFilterBar(empty);
  EXPECT_EQ(empty->GetText(), "<Filter is Empty>") << "the grid's filter bar says the same";
  EXPECT_TRUE(empty->EndEllipsis());
  EXPECT_TRUE(empty->Creator().IsClass(TdxGridFilterBar::StaticClass()));
  // One text: translating the grid's translates the report's.
  SetResourceString(&scxGridFilterIsEmpty, "<Süzgeç boş>"_a);
  // Takes the translation back at the end of the test; otherwise it would stay in force for tests
  // that run later in the same process.
  TScopeExit untranslated([] { RemoveResourceString(&scxGridFilterIsEmpty); });
  auto* translated = New<TdxReportCellString>();
  Formatter->InitializeFilterBar(translated);
  EXPECT_EQ(translated->GetText(), "<Süzgeç boş>"_a);

  // The condition is added while the filter is not active. That is enough for the check cell and
  // the condition's text, but the box stays unchecked until SetActive.
  View->DataController()->Filter()->Root()->AddItem(Region, foEqual, Variant("Ege"), "Ege");
  EXPECT_EQ(Formatter->FilterBarCellClass().Class(), TdxReportCellCheck::StaticClass());
  auto* inactive = New<TdxReportCellCheck>();
  Formatter->InitializeFilterBar(inactive);
  EXPECT_NE(inactive->GetText(), "<Süzgeç boş>"_a);
  EXPECT_NE(inactive->GetText().find("Ege"), std::string::npos) << inactive->GetText();
  EXPECT_FALSE(inactive->GetFormatBit(dxFormat::Checked));
  View->DataController()->Filter()->SetActive(true);
  auto* active = New<TdxReportCellCheck>();
  Formatter->InitializeFilterBar(active);
  EXPECT_TRUE(active->GetFormatBit(dxFormat::Checked));
}

// Expected look for one kind: the Raised fields are for header cells, the Sunken ones for footer
// cells, the Button ones for expand buttons. The soft flag is separate from the 3D flag:
// ultra-flat footers have the soft bit without the 3D one.
struct TEdgeCase {
  TcxLookAndFeelKind Kind;
  bool Raised3D, RaisedSoft, Sunken3D, SunkenSoft, Button3D, ButtonSoft;
};

TEST_F(FormatterTest, EdgesAndExpandButtonsTakeTheLookAndFeelOfTheLink) {
  const std::vector<TEdgeCase> cases = {
      {lfUltraFlat, false, false, false, true, false, false},
      {lfFlat, true, true, true, true, true, true},
      {lfStandard, true, false, true, true, true, false},
  };
  for (const TEdgeCase& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    Link->OptionsFormatting()->SetLookAndFeelKind(c.Kind);
    // Adapter and formatter are made anew for each kind, so no items initialised under the
    // previous look are carried into this round.
    Make();
    auto* header = New<TdxReportCellImage>();
    Formatter->InitializeHeaderCell(header, 1);
    auto* footer = New<TdxReportCellString>();
    Formatter->InitializeFooterCell(footer, 1);
    auto* button = New<TdxExpandButtonDataItem>();
    Formatter->InitializeExpandButton(button, Rows()->GetRow(0));
    // The edges and the button look are applied in a second step, after the cells have been
    // initialised. Items initialised after these two calls would miss them.
    Formatter->ApplyEdgeLook();
    Formatter->ApplyExpandButtonLook();
    EXPECT_EQ(header->Edge3D(), c.Raised3D);
    EXPECT_EQ(header->Edge3DSoft(), c.RaisedSoft);
    EXPECT_EQ(header->Edge3DStyle(), cesRaised);
    EXPECT_EQ(footer->Edge3D(), c.Sunken3D);
    EXPECT_EQ(footer->Edge3DSoft(), c.SunkenSoft);
    EXPECT_EQ(footer->Edge3DStyle(), cesSunken);
    EXPECT_EQ(button->GetFormatBit(dxFormat::Button3D), c.Button3D);
    EXPECT_EQ(button->GetFormatBit(dxFormat::ButtonSoft3D), c.ButtonSoft);
    // An even button is made odd, except in the standard look.
    EXPECT_EQ(button->ButtonSize(), c.Kind == lfStandard ? 12 : 11);
  }
  // An odd size is left alone, so 9 stays 9. The null record shows that a button can be
  // initialised without a row.
  Adapter->Size = 9;
  auto* odd = New<TdxExpandButtonDataItem>();
  Formatter->InitializeExpandButton(odd, nullptr);
  EXPECT_EQ(odd->ButtonSize(), 9);
}

TEST_F(FormatterTest, HeaderFooterAndGroupFooterCellsKeepTheirColumnsPlaces) {
  Kwh->SetSortOrder(soDescending);
  Kwh->SetHeaderAlignmentHorz(taRightJustify);
  Kwh->SetFooterAlignmentHorz(taCenter);
  // The header, footer and group footer line heights used for the bounds below are worked out
  // here, so the call has to come before they are read.
  Formatter->BeforeBuild();
  auto* header = New<TdxReportCellImage>();
  // Columns are addressed by position: 0 is Region, 1 is Meter and 2 is kWh.
  Formatter->InitializeHeaderCell(header, 2);
  EXPECT_EQ(header->GetText(), "kWh");
  EXPECT_EQ(header->SortOrder(), csoDown);
  EXPECT_EQ(header->TextAlignX(), taRight);
  EXPECT_EQ(header->TextAlignY(), taCenterY);
  EXPECT_TRUE(header->Creator().IsObject() && header->Creator().Object == Kwh);
  auto* footer = New<TdxReportCellString>();
  Formatter->InitializeFooterCell(footer, 2);
  EXPECT_EQ(footer->TextAlignX(), taCenterX);

  const int h = Formatter->HeaderLineHeight, f = Formatter->FooterLineHeight,
            g = Formatter->GroupFooterLineHeight;
  // Places: Region 0-80, Meter 80-170, kWh 170-240.
  EXPECT_EQ(Formatter->GetHeaderCellBounds(1), TRect(80, 0, 170, h));
  // A footer cell lies 2 inside its column at each side and 3 inside the line at top and bottom,
  // so Meter's 80 to 170 becomes 82 to 168. The leftmost cell starts at 4 instead of 2.
  EXPECT_EQ(Formatter->GetFooterCellBounds(1), TRect(82, 3, 168, f - 3));
  EXPECT_EQ(Formatter->GetFooterCellBounds(0), TRect(4, 3, 78, f - 3));
  EXPECT_EQ(Formatter->GetCellBounds(0).Left, Adapter->GetIndentsWidth());
  // A group footer of level 1 lies in a box one indent in: its cells move left by it, the
  // leftmost keeps its left edge and is narrower.
  const int indent = Adapter->GetIndentWidth();
  // With an indent of 12, for example, Meter's cell would run from 80 - 12 + 2 = 70 to 170 - 12 -
  // 2 = 156, while Region's would keep its left edge at 4 and end at 80 - 12 - 2 = 66.
  EXPECT_EQ(Formatter->GetGroupFooterCellBounds(1, 1),
            TRect(80 - indent + 2, 3, 170 - indent - 2, g - 3));
  EXPECT_EQ(Formatter->GetGroupFooterCellBounds(0, 1), TRect(4, 3, 80 - indent - 2, g - 3));
  Formatter->GetAdapter()->AfterBuild();
}

TEST_F(FormatterTest, GroupRowsAndTheirIndentsCarryTheirRecordAndButton) {
  // Row 0 becomes a group row through this. Pump and Make follow in that order, so that the
  // adapter measures the view as it is after grouping.
  Region->SetGroupIndex(0);
  Pump();
  Make();
  Rows()->Collapse(true);
  TcxCustomGridRecord* group = Rows()->GetRow(0);
  auto* cell = New<TdxReportCellString>();
  Formatter->InitializeGroupRowCell(cell, group);
  EXPECT_EQ(cell->GetText(), static_cast<TcxGridGroupRow*>(group)->GetDisplayCaption());
  EXPECT_TRUE(cell->Creator().IsObject() && cell->Creator().Object == Region);
  // The left side is left to the indent cell, which carries it below; a left side here as well
  // would put a line between the indent and the caption.
  EXPECT_EQ(cell->CellSides(), dxSideAll & ~dxSideLeft); // the first record gets its top
  auto* indent = New<TdxExpandButtonDataItem>();
  Formatter->InitializeGroupRowIndent(indent, 0, group, 1);
  EXPECT_TRUE(indent->GetFormatBit(dxFormat::ShowButton));
  EXPECT_FALSE(indent->GetFormatBit(dxFormat::ButtonExpanded));
  EXPECT_EQ(indent->CellSides(), dxSideLeft | dxSideTop);
  // Initialising the indent also enters its button in the formatter's list of expand buttons.
  EXPECT_EQ(Formatter->ExpandButtons().size(), 1u);
  // The option is the link's, not the grid's, and is read at each call, so it works on the
  // formatter already made.
  Link->OptionsView()->SetExpandButtons(false);
  auto* hidden = New<TdxExpandButtonDataItem>();
  Formatter->InitializeGroupRowIndent(hidden, 0, group, 1);
  EXPECT_FALSE(hidden->GetFormatBit(dxFormat::ShowButton));
  auto* row = new TdxReportCell(Cells->Cells());
  // A group footer row is marked with its group level as a number, here 0 for the only grouping
  // column. The link reads that number to tell group footer cells from data cells.
  Formatter->InitializeGroupFooterRow(row, Rows()->GetRow(0));
  EXPECT_TRUE(row->Creator().IsNumber());
  EXPECT_EQ(row->Creator().Number, 0);
}

TEST_F(FormatterTest, IndentsAndPreviewsTakeTheirSidesFromTheGridLines) {
  Region->SetGroupIndex(0);
  Pump();
  Make();
  // Indents follow the vertical lines alone and have no sides without them. Previews keep left and
  // right in each mode and gain top and bottom when horizontal lines are shown.
  struct TCase {
    TcxGridLines Lines;
    int Indent, Preview;
  };
  const std::vector<TCase> cases = {
      {glBoth, dxSideLeft | dxSideRight, dxSideAll},
      {glNone, 0, dxSideLeft | dxSideRight},
      {glVertical, dxSideLeft | dxSideRight, dxSideLeft | dxSideRight},
      {glHorizontal, 0, dxSideAll},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Lines));
    View->OptionsView()->SetGridLines(c.Lines);
    // Three methods of the same signature share one expectation, so they run through a member
    // pointer.
    for (auto init : {&TdxGridTableViewFormatter::InitializeDataRowIndent,
                      &TdxGridTableViewFormatter::InitializeGroupFooterIndent,
                      &TdxGridTableViewFormatter::InitializeRowSeparatorIndent}) {
      auto* indent = New<TdxExpandButtonDataItem>();
      (Formatter.get()->*init)(indent, 0);
      EXPECT_EQ(indent->CellSides(), c.Indent);
    }
    TdxGridItemParams preview;
    Formatter->GetPreviewParams(Rows()->GetRow(0), Meter, preview);
    EXPECT_EQ(preview.CellSides, c.Preview);
  }
  // A master row's indent closes at the bottom while the row is collapsed.
  View->OptionsView()->SetGridLines(glBoth);
  Rows()->Collapse(true);
  auto* collapsed = New<TdxExpandButtonDataItem>();
  Formatter->InitializeMasterRowIndent(collapsed, 0, Rows()->GetRow(0), 1);
  EXPECT_EQ(collapsed->CellSides(), dxSideLeft | dxSideTop | dxSideBottom);
  Rows()->Expand(true);
  auto* expanded = New<TdxExpandButtonDataItem>();
  Formatter->InitializeMasterRowIndent(expanded, 0, Rows()->GetRow(0), 1);
  EXPECT_EQ(expanded->CellSides(), dxSideLeft | dxSideTop);
  EXPECT_TRUE(expanded->GetFormatBit(dxFormat::ButtonExpanded));
  auto* plain = New<TdxExpandButtonDataItem>();
  // A null record stands for a line without a button: the indent gets plain vertical sides and
  // neither a top nor a bottom.
  Formatter->InitializeMasterRowIndent(plain, 0, nullptr, 1);
  EXPECT_EQ(plain->CellSides(), dxSideLeft | dxSideRight);
  EXPECT_FALSE(plain->GetFormatBit(dxFormat::ShowButton));
  auto* row = new TdxReportCell(Cells->Cells());
  // Row 1 is a reading only because the rows were expanded above; while collapsed it would be the
  // next group row.
  Formatter->InitializePreviewRow(row, Rows()->GetRow(1));
  EXPECT_EQ(row->CellSides(), dxSideLeft | dxSideRight);
  EXPECT_TRUE(row->Creator().IsObject() && row->Creator().Object == Rows()->GetRow(1));
}

TEST_F(FormatterTest, WithTheSelectionOnlySelectedRowsAndTheirGroupsArePrinted) {
  Region->SetGroupIndex(0);
  View->OptionsSelection()->SetMultiSelect(true);
  Pump();
  // Expanded, the rows are group 0 with readings 1 to 3 and group 4 with readings 5 and 6, seven
  // in all. The indices below rely on this.
  Rows()->Expand(true);
  Link->OptionsSelection()->SetProcessSelection(true);
  Make();
  EXPECT_TRUE(Formatter->SelectedRows().empty()); // nothing selected: every row
  EXPECT_EQ(Formatter->GetRowCount(), 7);
  // Goes through the fixture's Formatter at each call, so it sees the one from the latest Make.
  // The indices are those of the grid's rows, not positions in the printout.
  auto printed = [&] {
    std::vector<int> rows;
    for (int i = 0; i < Formatter->GetRowCount(); ++i)
      rows.push_back(Formatter->GetRow(i)->Index());
    return rows;
  };
  // A selected reading of Marmara (rows 4 to 6) brings its group row, and the group's other
  // readings unless the selection is exact.
  Rows()->GetRow(5)->SetSelected(true);
  // The rows to print are settled for a new formatter, so each change of the selection or its
  // options is followed by Make.
  Make();
  EXPECT_EQ(printed(), (std::vector<int>{4, 5, 6}));
  Link->OptionsSelection()->SetProcessExactSelection(true);
  Make();
  EXPECT_EQ(printed(), (std::vector<int>{4, 5}));
  // A selected group row alone, exactly, or with the rows below it.
  Rows()->GetRow(5)->SetSelected(false);
  Rows()->GetRow(0)->SetSelected(true);
  Make();
  EXPECT_EQ(printed(), (std::vector<int>{0}));
  Link->OptionsSelection()->SetProcessExactSelection(false);
  // Without exact selection the selected group row 0 brings its readings 1 to 3, but nothing of
  // the group at row 4.
  Make();
  EXPECT_EQ(printed(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FormatterTest, PageBreaksFallOnColumnEdgesAndRowBounds) {
  auto* first = new TdxReportCell(Cells->Cells());
  first->SetBoundsRect(TRect(0, 0, 240, 18));
  auto* second = new TdxReportCell(Cells->Cells());
  second->SetBoundsRect(TRect(0, 18, 240, 36));
  // The body rows are put in by hand in place of a build; their bounds are what the row breaks are
  // taken from.
  Formatter->BodyRows = {first, second};
  Formatter->AddPageBreaks();
  // Each column gives its left and right edge and each row its top and bottom, so an edge shared
  // by two neighbours appears twice: 80 ends Region and starts Meter.
  EXPECT_EQ(Link->ColumnPageBreaks(), (std::vector<int>{0, 80, 80, 170, 170, 240}));
  EXPECT_EQ(Link->RowPageBreaks(), (std::vector<int>{0, 18, 18, 36}));
  // Without column breaks only the rows count.
  Link->OptionsPagination()->SetColumn(false);
  // The link goes through the start and end of a build before the second run. The four row breaks
  // expected below, not eight, require that those of the first run are gone by then.
  Link->PrepareBuild();
  Link->UnprepareBuild();
  Formatter->AddPageBreaks();
  EXPECT_TRUE(Link->ColumnPageBreaks().empty());
  EXPECT_EQ(Link->RowPageBreaks().size(), 4u);
}

TEST_F(FormatterTest, TheAvailableWidthIsThePagesWithAutoWidthElseTheGrids) {
  EXPECT_EQ(Formatter->GetAvailableWidth(),
            Grid->ClientWidth() - 2 * Adapter->GetDetailsFrameWidth());
  // With auto width the page's content width counts, less one pixel and less the details frame on
  // both sides. The grid's width plays no part then.
  Link->OptionsSize()->SetAutoWidth(true);
  EXPECT_EQ(Formatter->GetAvailableWidth(),
            Link->GetRealPrinterPage()->GetContentRectPixels().Width() - 1 -
                2 * Adapter->GetDetailsFrameWidth());
}

} // namespace

namespace {

// Line heights are measured in the typeface the items are printed in (the link's), at the size
// of the grid's style, with the text layout's insets: a face with taller lines than the grid's
// own, or a row without the insets, would lose the text's descenders.
TEST_F(FormatterTest, LineHeightsAreThoseOfThePrintedTypeface) {
  // Real metrics are needed here, as the test depends on two typefaces differing in line height.
  // The scope exit switches the fixed-metric font back on for the tests that follow.
  UseFixedMetricTestFont(false);
  TScopeExit fixed([] { UseFixedMetricTestFont(true); });
  auto* style = Style(clWindow);
  style->Font()->SetName("DejaVu Sans");
  style->Font()->SetSize(12);
  // Every column gets the style for both header and content, so no column left on a default font
  // can decide a line height.
  for (TcxGridColumn* c : {Region, Meter, Kwh}) {
    c->Styles()->SetContent(style);
    c->Styles()->SetHeader(style);
  }
  HDC dc = GetDC(0);
  TScopeExit release([&] { ReleaseDC(0, dc); });
  auto height = [&](const char* AFace) {
    TFont f;
    f.Assign(style->Font());
    f.SetName(AFace);
    return TdxPSReportRenderer::CalcFontLineHeight(dc, &f) + dxGridTextInsets;
  };
  // If both faces had one height, the loop below would pass even with the wrong face, so the test
  // stops here.
  ASSERT_NE(height("Liberation Serif"), height("DejaVu Sans")) << "faces of one line height";
  for (const char* face : {"Liberation Serif", "DejaVu Sans"}) {
    // The style stays on DejaVu Sans throughout. In the first round the heights must nevertheless
    // be those of Liberation Serif, the link's face.
    Link->Font()->SetName(face);
    Make();
    Formatter->CalculateLineHeights();
    EXPECT_EQ(Formatter->DataLineHeight, height(face)) << face;
    EXPECT_EQ(Formatter->HeaderLineHeight, height(face)) << face;
  }
}

} // namespace
