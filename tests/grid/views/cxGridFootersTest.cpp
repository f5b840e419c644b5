// The table view's footer and group footers: the footer cells' texts against the data
// controller's summaries, the strip's height and place under the rows, the cells under their
// header cells, the group footers each row shows per mode with their levels and indents, the
// rows made taller by them, and the hit tests on footer cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// A number text with the locale's decimal separator in place of '.'.
std::string Local(const char* AText) {
  // Expected texts pass through here, while the formats handed to SetFormat keep their '.';
  // "50.25" becomes "50,25" where the separator is a comma.
  std::string s = AText;
  for (char& c : s)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

// Summary items go straight into the data controller, and the tests then read the cells laid out
// from them. Footer() and Header() ask the layout anew at each call, so a call made after
// Relayout() or Pump() gets the view info the layout holds at that time.
class FootersTest : public GroupedValuesTest {
protected:
  TcxDataSummaryItem* AddFooterItem(TcxGridColumn* AColumn, TcxSummaryKind AKind,
                                    const char* AFormat) {
    auto* item = static_cast<TcxDataSummaryItem*>(
        View->DataController()->Summary()->FooterSummaryItems()->Add());
    item->SetItemLink(AColumn);
    item->SetKind(AKind);
    item->SetFormat(AFormat);
    return item;
  }
  // The item joins the default group summaries, and spFooter is what puts its text into the group
  // footers; with spGroup it would belong to the group row's caption.
  TcxDataSummaryItem* AddGroupFooterItem(TcxGridColumn* AColumn, TcxSummaryKind AKind,
                                         const char* AFormat) {
    auto* item = static_cast<TcxDataSummaryItem*>(
        View->DataController()->Summary()->DefaultGroupSummaryItems()->Add());
    item->SetItemLink(AColumn);
    item->SetKind(AKind);
    item->SetFormat(AFormat);
    item->SetPosition(spFooter);
    return item;
  }
  TcxGridFooterViewInfo* Footer() { return Layout()->FooterViewInfo(); }
  TcxGridHeaderViewInfo* Header() { return Layout()->HeaderViewInfo(); }
};

// One tuple for each record: G1, G2 and Value, which are columns 0, 1 and 2. The sums by G1 are
// 19.75 for A and 30.5 for B.
const std::vector<std::tuple<const char*, const char*, double>> kFlat = {
    {"A", "x", 12.5}, {"A", "x", 7.25}, {"B", "y", 30}, {"B", "z", 0.5}};

// --- The footer ---------------------------------------------------------------------------------

TEST_F(FootersTest, FooterCellsShowTheControllersFormattedSummaries) {
  MakeView(kFlat);
  View->OptionsView()->SetFooter(true);
  struct Case {
    TcxSummaryKind Kind;
    const char* Format;
    const char* Expected; // over 12.5, 7.25, 30 and 0.5
  };
  // The average is 50.25 / 4 = 12.5625, cut to two places by its format. "0.##" leaves out empty
  // decimals, so 30 shows without a separator.
  const Case cases[] = {
      {skSum, "0.00", "50.25"}, {skCount, "0", "4"},          {skMin, "0.00", "0.50"},
      {skMax, "0.##", "30"},    {skAverage, "0.00", "12.56"},
  };
  TcxDataSummaryItem* item = AddFooterItem(Value, skSum, "0.00");
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    // The same item is changed for each case, so it stays the only footer summary and index 0
    // below keeps meaning it.
    item->SetKind(c.Kind);
    item->SetFormat(c.Format);
    Relayout();
    TcxGridFooterCellViewInfo* cell = Footer()->FooterItems(2);
    EXPECT_TRUE(cell->Visible);
    EXPECT_EQ(cell->Text, Local(c.Expected));
    EXPECT_EQ(cell->Text, View->DataController()->Summary()->GetFooterSummaryText(0));
  }
  // Columns without a footer summary show no cell.
  EXPECT_FALSE(Footer()->FooterItems(0)->Visible);
  EXPECT_EQ(Footer()->FooterItems(0)->GetText(), "");
  // A changed value changes the text.
  View->DataController()->SetValue(3, 2, Variant(10.0));
  // Record 3 held 0.5, the minimum so far. With 10 in its place the least of 12.5, 7.25, 30 and 10
  // is 7.25, so a stale summary would show.
  item->SetKind(skMin);
  item->SetFormat("0.00");
  Relayout();
  EXPECT_EQ(Footer()->FooterItems(2)->Text, Local("7.25"));
}

TEST_F(FootersTest, FooterAlignmentFollowsTheEditorUntilAssigned) {
  MakeView(kFlat);
  View->OptionsView()->SetFooter(true);
  AddFooterItem(Value, skSum, "0");
  ShowForm();
  EXPECT_EQ(Footer()->FooterItems(2)->AlignmentHorz, taLeftJustify);
  // This sets the editor's alignment, not the footer's; the footer cell takes it over at the next
  // layout because the column has no footer alignment of its own yet.
  Value->Properties()->Alignment()->SetHorz(taRightJustify);
  Relayout();
  EXPECT_EQ(Footer()->FooterItems(2)->AlignmentHorz, taRightJustify);
  // Centre differs from the editor's right alignment, so the result shows that the column's own
  // value now wins.
  Value->SetFooterAlignmentHorz(taCenter);
  Relayout();
  EXPECT_EQ(Footer()->FooterItems(2)->AlignmentHorz, taCenter);
  EXPECT_TRUE(Value->IsFooterAlignmentHorzAssigned());
}

TEST_F(FootersTest, FooterLiesUnderTheRowsWithItsCellsUnderTheHeaderCells) {
  MakeView(kFlat);
  AddFooterItem(G1, skCount, "0");
  AddFooterItem(Value, skSum, "0.00");
  ShowForm();
  // A copy taken while the footer is off, to measure later how much height the rows give up. The
  // summary items exist already, yet without the option the footer has no height.
  const TRect rowsOff = Layout()->RowsViewInfo()->Bounds;
  EXPECT_EQ(Footer()->Height, 0);
  View->OptionsView()->SetFooter(true);
  Relayout();
  TcxCustomLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
  TcxGridFooterViewInfo* footer = Footer();
  const int frame = painter->FooterFrameWidth();
  const TcxBorders sides = painter->FooterSides();
  const int font = Layout()->GetFontHeight(footer->FooterItems(0)->Params.Font);
  // A cell's frame and offset count twice, once above and once below the text.
  const int item = font + 4 + 2 * painter->FooterCellFrameWidth() + 2 * painter->FooterCellOffset();
  // The leading 1 is the separator line. The strip's own frame counts only on the sides the
  // painter names, so the sum holds for painters that leave out the top or the bottom.
  const int height =
      1 + item + (sides.Contains(bTop) ? frame : 0) + (sides.Contains(bBottom) ? frame : 0);
  EXPECT_EQ(footer->Height, height);
  EXPECT_EQ(footer->Bounds.Height(), height);
  // At the bottom of the client area, right under the rows, which lost its height.
  EXPECT_EQ(footer->Bounds.Bottom, Layout()->ClientBounds.Bottom);
  EXPECT_EQ(Layout()->RowsViewInfo()->Bounds.Bottom, footer->Bounds.Top);
  EXPECT_EQ(rowsOff.Bottom - Layout()->RowsViewInfo()->Bounds.Bottom, height);
  EXPECT_EQ(footer->Bounds.Left, Header()->Bounds.Left);
  EXPECT_EQ(footer->Bounds.Width(), Header()->GetPartWidth());
  // The separator is the top line, in the grid line colour.
  EXPECT_EQ(footer->GetSeparatorBounds(), TRect(footer->Bounds.Left, footer->Bounds.Top,
                                                footer->Bounds.Right, footer->Bounds.Top + 1));
  EXPECT_EQ(footer->GetSeparatorColor(), Layout()->GetGridLineColor());
  // Cells: the header cell's extent, the outer borders taken off at the ends.
  const int left = sides.Contains(bLeft) ? frame : 0;
  const int right = sides.Contains(bRight) ? frame : 0;
  // Columns 0 and 2 have summaries and are also the two ends of the strip, where its outer borders
  // take room from the cells.
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    const TRect h = Header()->Items(i)->Bounds;
    const TRect f = footer->FooterItems(i)->Bounds;
    // Just the first cell gives up the left border and just the last the right one; their inner
    // edges stay in line with the header cells.
    EXPECT_EQ(f.Left, i == 0 ? h.Left + left : h.Left);
    EXPECT_EQ(f.Right, i == 2 ? h.Right - right : h.Right);
    EXPECT_EQ(f.Top, footer->Bounds.Top + 1 + (sides.Contains(bTop) ? frame : 0));
    EXPECT_EQ(f.Height(), item);
  }
  // A hit on a cell names its column and the footer; between cells, the footer itself.
  TcxCustomGridHitTest* hit = Layout()->GetHitTest(Centre(footer->FooterItems(2)->Bounds));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetHitTestCode(), 206);
  auto* cellHit = dynamic_cast<TcxCustomGridColumnHitTest*>(hit);
  ASSERT_NE(cellHit, nullptr);
  EXPECT_EQ(cellHit->Column, Value);
  EXPECT_EQ(cellHit->ColumnContainerKind, 4);
  // The cell is not visible, but its bounds still serve to aim a point at the strip between the
  // two shown cells.
  const TRect g2 = footer->FooterItems(1)->Bounds; // no summary: no cell
  hit = Layout()->GetHitTest(Centre(g2));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetHitTestCode(), 205);
}

TEST_F(FootersTest, ScrollingRightLaysOutTheCellsThatComeIntoView) {
  MakeView(kFlat);
  // The two wide columns push Value past the right edge of the view, so its footer cell starts out
  // of sight although it has a summary.
  Value->SetWidth(400);
  G2->SetWidth(400);
  View->OptionsView()->SetFooter(true);
  AddFooterItem(Value, skSum, "0.00");
  ShowForm();
  EXPECT_FALSE(Footer()->FooterItems(2)->Visible);
  auto* controller = static_cast<TcxGridTableController*>(View->Controller());
  // No Relayout() follows: the scroll itself, with the messages pumped, has to lay out the cell
  // and fill in its text.
  controller->SetLeftPos(500);
  Pump();
  TcxGridFooterCellViewInfo* cell = Footer()->FooterItems(2);
  EXPECT_TRUE(cell->Visible);
  EXPECT_EQ(cell->Text, Local("50.25"));
  EXPECT_EQ(cell->Bounds.Left, Header()->Items(2)->Bounds.Left);
}

TEST_F(FootersTest, CustomDrawAsksTheColumnThenTheViewForEveryPaintedFooterCell) {
  MakeView(kFlat);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  AddFooterItem(Value, skSum, "0.00");
  AddGroupFooterItem(Value, skSum, "0.00");
  G1->SetGroupIndex(0);
  // The size leaves room for both opened groups, as each group footer must really be painted to
  // reach the log.
  Form->SetBounds(0, 0, 400, 400);
  Grid->SetBounds(0, 0, 390, 360);
  ShowForm();
  View->DataController()->Groups()->FullExpand();
  Pump();
  std::vector<std::string> log;
  // Both kinds of cell arrive as the header cell's type; the cast tells a group footer's cell from
  // one of the view's footer.
  auto name = [](TcxGridColumnHeaderViewInfo* ACell) {
    return std::string(dynamic_cast<TcxGridRowFooterCellViewInfo*>(ACell) ? "group " : "footer ") +
           ACell->Text.c_str();
  };
  // The column's handler runs first, and the view's is asked only where ADone stays false. That is
  // why the expected log has no "view group" entry.
  TLambdaEvent<void(TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&)> column(
      [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo* ACell, bool& ADone) {
        log.push_back("column " + name(ACell));
        // The group footers' cells are drawn by the column alone.
        ADone = dynamic_cast<TcxGridRowFooterCellViewInfo*>(ACell) != nullptr;
      });
  TLambdaEvent<void(TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&)> view(
      [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo* ACell, bool&) {
        log.push_back("view " + name(ACell));
      });
  Value->SetOnCustomDrawFooterCell(column.Event());
  View->SetOnCustomDrawFooterCell(view.Event());
  EXPECT_TRUE(Footer()->FooterItems(2)->HasCustomDraw());
  // Drops what earlier paints may have logged, so that the entries come from the one repaint
  // below.
  log.clear();
  View->GetSite()->Repaint();
  Pump();
  // Sorting takes the paint order out of the comparison, while a cell painted twice or not at all
  // still fails it.
  std::sort(log.begin(), log.end());
  // A: 12.5 + 7.25; B: 30 + 0.5.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "column footer " + Local("50.25"), "column group " + Local("19.75"),
                     "column group " + Local("30.50"), "view footer " + Local("50.25")}));
}

// --- Group footers ------------------------------------------------------------------------------

struct TFooterShown {
  // IndentLevels comes from Indent() and LeftLevels from the distance between the footer's and the
  // row's left edges, both counted in expand button areas. Keeping both checks the indent reported
  // against the place laid out.
  int FooterIndex, GroupLevel, IndentLevels, LeftLevels;
  bool operator==(const TFooterShown&) const = default;
};

TEST_F(FootersTest, GroupFootersPerModeHaveTheirLevelsAndIndents) {
  MakeView(kNested);
  G1->SetGroupIndex(0);
  G2->SetGroupIndex(1);
  AddGroupFooterItem(Value, skSum, "0");
  // Tall enough for all nine rows with their footers, since RowOf must find a row even at index 8.
  Form->SetBounds(0, 0, 400, 600);
  Grid->SetBounds(0, 0, 390, 560);
  ShowForm();
  View->DataController()->Groups()->FullExpand();
  Pump();
  struct Case {
    const char* Name;
    TcxGridGroupFootersMode Mode;
    int Row; // A, x, 1, 2, y, 3, B, z, 4
    // From top to bottom, so the inner group's footer comes before the outer one's.
    std::vector<TFooterShown> Footers;
    std::vector<std::string> Texts;
  };
  // Row 5 holds the value 3 and ends both y and A, so it shows y's sum 3 and then A's 1 + 2 + 3 =
  // 6. Row 3 ends x alone: 1 + 2 = 3. In expanded mode the indent is one more than the group level
  // and the indices start at 0; in always mode the indent equals the level and these rows' indices
  // start at 1.
  const Case cases[] = {
      {"off", gfInvisible, 5, {}, {}},
      {"inner group ends, expanded mode", gfVisibleWhenExpanded, 3, {{0, 1, 2, 2}}, {"3"}},
      {"both groups end, expanded mode",
       gfVisibleWhenExpanded,
       5,
       {{0, 1, 2, 2}, {1, 0, 1, 1}},
       {"3", "6"}},
      {"a middle row shows none", gfVisibleWhenExpanded, 2, {}, {}},
      {"a group row shows none, expanded mode", gfVisibleWhenExpanded, 1, {}, {}},
      {"inner group ends, always", gfAlwaysVisible, 3, {{1, 1, 1, 1}}, {"3"}},
      {"both groups end, always", gfAlwaysVisible, 5, {{1, 1, 1, 1}, {2, 0, 0, 0}}, {"3", "6"}},
      {"last row of the view", gfAlwaysVisible, 8, {{1, 1, 1, 1}, {2, 0, 0, 0}}, {"4", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsView()->SetGroupFooters(c.Mode);
    Relayout();
    const int w = Layout()->ExpandButtonAreaWidth;
    // The width divides the indents below, so a zero must stop the test here.
    ASSERT_GT(w, 0);
    TcxCustomGridRowViewInfo* row = RowOf(c.Row);
    ASSERT_NE(row, nullptr);
    TcxGridRowFootersViewInfo* footers = row->FootersViewInfo();
    ASSERT_NE(footers, nullptr);
    std::vector<TFooterShown> shown;
    std::vector<std::string> texts;
    // The first footer starts where the row's bottom part does, and each next one must start where
    // the last ended, with no gap or overlap.
    int top = row->Bounds.Bottom - row->GetBottomPartHeight();
    for (int i = 0; i < footers->Count(); ++i) {
      TcxGridRowFooterViewInfo* f = footers->Items(i);
      EXPECT_EQ(f->Bounds.Top, top) << i;
      top = f->Bounds.Bottom;
      // The indent moves only the left edge; at every level the right edge stays at the end of the
      // header.
      EXPECT_EQ(f->Bounds.Right, Header()->Bounds.Left + Header()->GetPartWidth()) << i;
      shown.push_back({f->FooterIndex(), f->GroupLevel(), f->Indent() / w,
                       (f->Bounds.Left - row->Bounds.Left) / w});
      texts.push_back(f->FooterItems(2)->Text);
      EXPECT_FALSE(f->FooterItems(0)->Visible) << i;
    }
    EXPECT_EQ(shown, c.Footers);
    EXPECT_EQ(texts, c.Texts);
    // The row is as much taller as its footers, which sit above its separator.
    EXPECT_EQ(row->Bounds.Height(), Layout()->RowsViewInfo()->RecordHeight(c.Row));
    EXPECT_EQ(footers->Height(),
              int(c.Footers.size()) * Layout()->RowsViewInfo()->GroupFooterHeight);
  }
}

TEST_F(FootersTest, ACollapsedGroupRowShowsItsFooterOnlyWhenAlwaysVisible) {
  MakeView(kNested);
  // Grouping by G1 alone and expanding nothing leaves two rows: A with three records and B with
  // one, hence the counts "3" and "1".
  G1->SetGroupIndex(0);
  AddGroupFooterItem(Value, skCount, "0");
  ShowForm();
  // Collapsed: rows A and B.
  const struct {
    TcxGridGroupFootersMode Mode;
    int Footers;
  } cases[] = {{gfInvisible, 0}, {gfVisibleWhenExpanded, 0}, {gfAlwaysVisible, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    View->OptionsView()->SetGroupFooters(c.Mode);
    Relayout();
    TcxCustomGridRowViewInfo* a = RowOf(0);
    ASSERT_NE(a, nullptr);
    // An assertion rather than an expectation, because Items(0) is read next and needs a footer to
    // be there.
    ASSERT_EQ(a->FootersViewInfo()->Count(), c.Footers);
    if (c.Footers == 0) continue;
    TcxGridRowFooterViewInfo* f = a->FootersViewInfo()->Items(0);
    // A's own footer belongs to level 0 and starts without an indent, at the level of the group
    // row itself.
    EXPECT_EQ(f->GroupLevel(), 0);
    EXPECT_EQ(f->Indent(), 0);
    EXPECT_EQ(f->FooterItems(2)->Text, "3");
    EXPECT_EQ(RowOf(1)->FootersViewInfo()->Items(0)->FooterItems(2)->Text, "1");
    // A hit on the group footer's cell names the group footer cell.
    TcxCustomGridHitTest* hit = Layout()->GetHitTest(Centre(f->FooterItems(2)->Bounds));
    ASSERT_NE(hit, nullptr);
    // The code differs from the 206 of the view footer's cells, so the two kinds of footer cell
    // can be told apart by a hit.
    EXPECT_EQ(hit->GetHitTestCode(), 208);
  }
}

} // namespace
