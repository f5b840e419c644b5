// The table view's group rows: their heights (from the group font and the expand button, or
// fixed), sizing one row setting the height of all, the group cell's caption and text area
// after the expand button, the expanded row's bottom border and separator starting one level
// further right, a collapsed row's own group footer painted, the custom draw of the group cell,
// and expanding and collapsing by the expand button and by keys.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridGroupRows.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/Pump.h"

namespace {

TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

class GroupRowsTest : public GroupedValuesTest {
protected:
  // Grouped by G1 (and by G2 when ATwoLevels), the groups collapsed.
  void MakeView(bool ATwoLevels) {
    GroupedValuesTest::MakeView(kNested);
    G1->SetGroupIndex(0);
    if (ATwoLevels) G2->SetGroupIndex(1);
  }
  TcxGridGroupRowViewInfo* GroupRowOf(int ARowIndex) {
    return dynamic_cast<TcxGridGroupRowViewInfo*>(RowOf(ARowIndex));
  }
  // A click at P of the site, apart in time from the one before unless it makes a double click
  // with it (ASecondOfDouble); the changes it queues run.
  void Click(TPoint P, bool ASecondOfDouble = false) {
    if (!ASecondOfDouble) Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, TInjectMouse::Down);
    InjectMouse(s.X, s.Y, TInjectMouse::Up);
    Pump();
    PumpPending();
  }
  std::vector<TGdiCall> RecordPaint() { return RecordViewPaint(View); }
  // The texts drawn with their top inside R's rows.
  static std::vector<std::string> TextsIn(const std::vector<TGdiCall>& ACalls, const TRect& R) {
    std::vector<std::string> texts;
    for (const TGdiCall& c : ACalls)
      if (c.Name == "ExtTextOut" && c.Args.size() >= 2 && c.Args[1] >= R.Top &&
          c.Args[1] < R.Bottom)
        texts.push_back(c.Text);
    return texts;
  }
  // The colours of the fills that cover P, in paint order, up to the view's background (which
  // fills the whole site through a clip region the recorder does not follow).
  std::vector<COLORREF> FillsAt(const std::vector<TGdiCall>& ACalls, const TPoint& P) {
    const TRect site = View->GetSite()->ClientRect();
    std::vector<COLORREF> colours;
    for (const TGdiCall& c : ACalls) {
      if (c.Name != "FillRect") continue;
      const TRect r(c.Args[0], c.Args[1], c.Args[2], c.Args[3]);
      if (r == site) break;
      if (PtInRect(r, P)) colours.push_back(c.Color);
    }
    return colours;
  }
  TcxViewStyleParams GroupParams(int ALevel) {
    TcxViewStyleParams params;
    static_cast<TcxGridTableViewStyles*>(View->Styles())->GetGroupParams(nullptr, ALevel, params);
    return params;
  }
};

} // namespace

// --- Heights and sizing --------------------------------------------------------------------------

TEST_F(GroupRowsTest, GroupRowHeightFollowsTheGroupFontAndTheExpandButtonUnlessFixed) {
  MakeView(false);
  auto* big = new TcxStyle(Form);
  big->Font()->SetHeight(-30);
  struct Case {
    const char* Name;
    int Fixed;          // OptionsView.GroupRowHeight
    TcxGridLines Lines; // the horizontal grid line adds a pixel
    bool BigFont;       // the group style's font much taller than the expand button
  };
  const Case cases[] = {{"automatic, both lines", 0, glBoth, false},
                        {"automatic, no lines", 0, glNone, false},
                        {"automatic, big font", 0, glBoth, true},
                        {"fixed", 33, glBoth, false},
                        {"fixed, big font", 33, glNone, true}};
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsView()->SetGroupRowHeight(c.Fixed);
    View->OptionsView()->SetGridLines(c.Lines);
    static_cast<TcxGridTableViewStyles*>(View->Styles())->SetGroup(c.BigFont ? big : nullptr);
    Relayout();
    int expected = c.Fixed;
    if (expected == 0) {
      const int text = Layout()->GetFontHeight(GroupParams(0).Font ? GroupParams(0).Font
                                                                   : View->GetSite()->Font());
      expected = std::max(text, Layout()->ExpandButtonSide()) + 4 + (c.Lines == glBoth ? 1 : 0);
      if (c.BigFont) EXPECT_GT(text, Layout()->ExpandButtonSide());
      else EXPECT_GE(expected, Layout()->ExpandButtonSide() + 4);
    }
    for (int index : {0, 1}) {
      TcxGridGroupRowViewInfo* row = GroupRowOf(index);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Bounds.Height(), expected);
      EXPECT_EQ(row->GroupCellViewInfo()->Bounds.Height(), expected);
    }
  }
}

TEST_F(GroupRowsTest, SizingOneGroupRowSetsTheHeightOfEveryGroupRow) {
  MakeView(false);
  View->OptionsView()->SetIndicator(true);
  ShowForm();
  TcxGridGroupRowViewInfo* row = GroupRowOf(0);
  ASSERT_NE(row, nullptr);
  const int automatic = row->Bounds.Height();
  // The indicator's band on the row's bottom edge sizes only while the option allows it.
  const TPoint edge(Centre(row->IndicatorItem()->Bounds).X, row->Bounds.Bottom - 1);
  EXPECT_FALSE(row->CanSize());
  EXPECT_NE(View->ViewInfo()->GetHitTest(edge)->GetHitTestCode(), 214);
  View->OptionsCustomize()->SetGroupRowSizing(true);
  Relayout();
  row = GroupRowOf(0);
  EXPECT_TRUE(row->CanSize());
  EXPECT_EQ(View->ViewInfo()->GetHitTest(edge)->GetHitTestCode(), 214);

  row->SetRowHeight(automatic + 15);
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), automatic + 15);
  Relayout();
  for (int index : {0, 1}) EXPECT_EQ(GroupRowOf(index)->Bounds.Height(), automatic + 15);
  // A double click on the band gives the automatic height back.
  GroupRowOf(1)->SetRowHeight(0);
  Relayout();
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), 0);
  for (int index : {0, 1}) EXPECT_EQ(GroupRowOf(index)->Bounds.Height(), automatic);
}

TEST_F(GroupRowsTest, ADoubleClickOnTheCaptionTogglesTheGroupAndOneOnTheButtonTogglesTwice) {
  MakeView(false);
  ShowForm();
  struct {
    const char* Name;
    bool OnButton;
    std::vector<bool> After; // expanded after the first press and after the second
  } cases[] = {
      // The first press of the pair focuses the row; the second, a double click, toggles it.
      {"caption", false, {false, true}},
      // Each press on the button toggles it; the double click adds nothing more.
      {"expand button", true, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int twice = 0; twice < 2; ++twice) {
      TcxGridGroupRowViewInfo* row = GroupRowOf(1);
      ASSERT_NE(row, nullptr);
      const bool was = View->ViewData()->GetRow(1)->GetExpanded();
      const TPoint p =
          c.OnButton ? Centre(row->ExpandButtonBounds)
                     : TPoint(row->GroupCellViewInfo()->Bounds.Left + 60, Centre(row->Bounds).Y);
      Click(p);
      EXPECT_EQ(View->ViewData()->GetRow(1)->GetExpanded(), was != c.After[0]);
      row = GroupRowOf(1);
      ASSERT_NE(row, nullptr);
      const TPoint again = c.OnButton ? Centre(row->ExpandButtonBounds) : p;
      Click(again, true);
      EXPECT_EQ(View->ViewData()->GetRow(1)->GetExpanded(), was != c.After[1]);
    }
  }
}

TEST_F(GroupRowsTest, AClickInARowsLevelIndentDoesNothingAndTheOpenFormCoversWhatLiesUnderIt) {
  MakeView(true);
  ShowForm();
  View->DataController()->Groups()->FullExpand();
  Relayout();
  // Rows expanded: A, x, 1, 2, y, 3, B, z, 4.
  const int indent = Layout()->ExpandButtonAreaWidth;
  ASSERT_GT(indent, 0);
  View->TableController()->FocusRecordByIndex(6, true); // "B"
  PumpPending();
  struct {
    const char* Name;
    int Row, X; // X: pixels from the row's left edge
    int Code;
    int Focused; // the focused row after a click there
  } cases[] = {
      {"a data row's outer indent", 2, indent / 2, 216, 6},
      {"a data row's inner indent", 2, indent + indent / 2, 216, 6},
      {"a group row's indent", 1, indent / 2, 216, 6},
      {"a data row's cell", 3, 2 * indent + 10, 102, 3},
      {"again the indent beside it", 5, indent / 2, 216, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomGridRowViewInfo* row = RowOf(c.Row);
    ASSERT_NE(row, nullptr);
    const TPoint p(row->Bounds.Left + c.X, Centre(row->Bounds).Y);
    TcxCustomGridHitTest* h = Layout()->GetHitTest(p);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetHitTestCode(), c.Code);
    if (auto* r = dynamic_cast<TcxGridRecordHitTest*>(h)) {
      EXPECT_EQ(r->GetGridRecord(), row->GridRecord());
    }
    Click(p);
    EXPECT_EQ(View->TableController()->FocusedRowIndex(), c.Focused);
    EXPECT_TRUE(View->ViewData()->GetRow(2)->GetIsData());
  }
  // With the customization form open, the points it covers are the form's; the others the view's.
  auto* controller = static_cast<TcxGridTableController*>(View->Controller());
  controller->CustomizationFormBounds = TRect(View->GetSite()->ClientToScreen(TPoint(100, 0)),
                                              View->GetSite()->ClientToScreen(TPoint(160, 200)));
  controller->SetCustomization(true);
  PumpPending();
  TcxCustomGridRowViewInfo* row = RowOf(3);
  EXPECT_EQ(Layout()->GetHitTest(TPoint(120, Centre(row->Bounds).Y))->GetHitTestCode(), 217);
  EXPECT_EQ(Layout()->GetHitTest(TPoint(2 * indent + 10, Centre(row->Bounds).Y))->GetHitTestCode(),
            102);
  controller->SetCustomization(false);
  PumpPending();
  EXPECT_NE(Layout()->GetHitTest(TPoint(120, Centre(row->Bounds).Y))->GetHitTestCode(), 217);
}

// --- The group cell ------------------------------------------------------------------------------

TEST_F(GroupRowsTest, TheGroupCellShowsTheCaptionAfterTheExpandButton) {
  MakeView(true);
  ShowForm();
  View->DataController()->Groups()->FullExpand();
  Relayout();
  const int indent = Layout()->ExpandButtonAreaWidth;
  struct Case {
    int RowIndex, Level;
    const char* Caption;
  };
  // Rows expanded: A, x, 1, 2, y, 3, B, z, 4.
  const Case cases[] = {{0, 0, "G1 : A"}, {1, 1, "G2 : x"}, {6, 0, "G1 : B"}, {7, 1, "G2 : z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    TcxGridGroupRowViewInfo* row = GroupRowOf(c.RowIndex);
    ASSERT_NE(row, nullptr);
    TcxGridGroupCellViewInfo* cell = row->GroupCellViewInfo();
    EXPECT_EQ(std::string(cell->Text.c_str()), c.Caption);
    EXPECT_EQ(cell->Text, static_cast<TcxGridGroupRow*>(row->GridRecord())->GetDisplayCaption());
    EXPECT_EQ(cell->Bounds.Left, row->Bounds.Left + c.Level * indent);
    EXPECT_EQ(cell->Bounds.Right, row->Bounds.Right);
    EXPECT_EQ(cell->AlignmentVert, vaCenter);
    const TRect area = row->GetExpandButtonAreaBounds();
    EXPECT_EQ(area, TRect(cell->Bounds.Left, row->Bounds.Top, cell->Bounds.Left + indent,
                          row->Bounds.Top + row->GetDataHeight()));
    EXPECT_GE(cell->GetTextAreaBounds().Left, area.Right);
    // The button lies in its area, centred vertically.
    const TRect button = row->ExpandButtonBounds;
    EXPECT_EQ(button.Left, area.Left + Layout()->ExpandButtonOffset);
    EXPECT_LE(button.Right, area.Right);
    EXPECT_LE(std::abs((button.Top - area.Top) - (area.Bottom - button.Bottom)), 1);
    // The caption is painted in the text area.
    const std::vector<TGdiCall> calls = RecordPaint();
    bool drawn = false;
    for (const TGdiCall& call : calls)
      if (call.Name == "ExtTextOut" && call.Text == c.Caption) {
        drawn = true;
        EXPECT_GE(call.Args[0], area.Right);
      }
    EXPECT_TRUE(drawn);
  }
}

TEST_F(GroupRowsTest, AnExpandedRowsBorderAndSeparatorStartAtTheChildIndent) {
  MakeView(false);
  View->OptionsView()->SetRowSeparatorWidth(3);
  View->OptionsView()->SetGridLineColor(TColor(RGB(200, 0, 0)));
  View->OptionsView()->SetRowSeparatorColor(TColor(RGB(0, 0, 200)));
  ShowForm();
  View->DataController()->Groups()->ChangeExpanding(0, true, false);
  Relayout();
  const int indent = Layout()->ExpandButtonAreaWidth;
  // Rows: A (expanded), 1, 2, 3, B (collapsed).
  TcxGridGroupRowViewInfo* open = GroupRowOf(0);
  TcxGridGroupRowViewInfo* closed = GroupRowOf(4);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(closed, nullptr);
  ASSERT_TRUE(open->IsExpanded());
  ASSERT_FALSE(closed->IsExpanded());

  const int left = open->GetContentLeft();
  EXPECT_EQ(open->GetSeparatorBounds().Left, left + indent);
  EXPECT_EQ(open->GetSeparatorIndentBounds(),
            TRect(left, open->Bounds.Bottom - 3, left + indent, open->Bounds.Bottom));
  EXPECT_EQ(closed->GetSeparatorBounds().Left, closed->GetContentLeft());
  EXPECT_TRUE(closed->GetSeparatorIndentBounds().IsEmpty());
  const TRect border = open->GroupCellViewInfo()->GetBottomBorderIndentBounds();
  EXPECT_EQ(border.Left, left);
  EXPECT_EQ(border.Right, left + indent);
  EXPECT_EQ(border.Bottom, open->GroupCellViewInfo()->Bounds.Bottom);
  EXPECT_TRUE(closed->GroupCellViewInfo()->GetBottomBorderIndentBounds().IsEmpty());

  // Painted: the indent parts take the group colour last; right of them the grid line and the
  // separator colours stay.
  const std::vector<TGdiCall> calls = RecordPaint();
  const COLORREF group = ColorToRGB(GroupParams(0).Color);
  const COLORREF gridLine = RGB(200, 0, 0), separator = RGB(0, 0, 200);
  const int lineY = border.Top, sepY = open->Bounds.Bottom - 1;
  std::vector<COLORREF> f = FillsAt(calls, TPoint(left + 2, lineY));
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), group);
  f = FillsAt(calls, TPoint(left + indent + 2, lineY));
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), gridLine);
  f = FillsAt(calls, TPoint(left + 2, sepY));
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), group);
  f = FillsAt(calls, TPoint(left + indent + 2, sepY));
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), separator);
  // The collapsed row's bottom border is grid line across.
  f = FillsAt(calls,
              TPoint(closed->GetContentLeft() + 2, closed->GroupCellViewInfo()->Bounds.Bottom - 1));
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), gridLine);
}

// --- Footers of collapsed rows
// ---------------------------------------------------------------------

TEST_F(GroupRowsTest, ACollapsedRowPaintsItsOwnFooterWhenFootersAreAlwaysVisible) {
  MakeView(false);
  auto* item = static_cast<TcxDataSummaryItem*>(
      View->DataController()->Summary()->DefaultGroupSummaryItems()->Add());
  item->SetItemLink(Value);
  item->SetKind(skSum);
  item->SetFormat("0");
  item->SetPosition(spFooter);
  struct Case {
    TcxGridGroupFootersMode Mode;
    bool Painted;
  };
  const Case cases[] = {
      {gfAlwaysVisible, true}, {gfVisibleWhenExpanded, false}, {gfInvisible, false}};
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    View->OptionsView()->SetGroupFooters(c.Mode);
    Relayout();
    TcxGridGroupRowViewInfo* row = GroupRowOf(0);
    ASSERT_NE(row, nullptr);
    TcxGridRowFooterViewInfo* footer =
        row->FootersViewInfo() ? row->FootersViewInfo()->GetItemByLevel(0) : nullptr;
    EXPECT_EQ(footer != nullptr, c.Painted);
    const std::vector<TGdiCall> calls = RecordPaint();
    // The sums of A (1 + 2 + 3) and of B (4) under their collapsed rows.
    const TRect under(row->Bounds.Left, row->Bounds.Top + row->GetDataHeight(), row->Bounds.Right,
                      row->Bounds.Bottom);
    const std::vector<std::string> texts = TextsIn(calls, under);
    EXPECT_EQ(texts, c.Painted ? std::vector<std::string>{"6"} : std::vector<std::string>{});
    if (c.Painted) {
      TcxGridGroupRowViewInfo* second = GroupRowOf(1);
      const TRect under2(second->Bounds.Left, second->Bounds.Top + second->GetDataHeight(),
                         second->Bounds.Right, second->Bounds.Bottom);
      EXPECT_EQ(TextsIn(calls, under2), std::vector<std::string>{"4"});
    }
  }
}

// --- Custom draw ---------------------------------------------------------------------------------

TEST_F(GroupRowsTest, CustomDrawOfTheGroupCellComesBeforeItsBordersAndTheExpandButton) {
  MakeView(false);
  View->OptionsView()->SetGridLineColor(TColor(RGB(200, 0, 0)));
  ShowForm();
  struct Case {
    const char* Name;
    bool Done;
  };
  for (const Case c : {Case{"handler paints", true}, Case{"handler colours", false}}) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> seen;
    using TDraw =
        TLambdaEvent<void(TcxCustomGridTableView*, TcxCanvas*, TcxGridTableCellViewInfo*, bool&)>;
    TDraw draw([&](TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxGridTableCellViewInfo* ACell,
                   bool& ADone) {
      seen.push_back(std::string(ACell->Text.c_str()));
      ACanvas->SetBrushColor(TColor(RGB(0, 160, 0)));
      if (c.Done) {
        ACanvas->FillRect(ACell->Bounds);
        ADone = true;
      }
    });
    View->SetOnCustomDrawGroupCell(draw.Event());
    Relayout();
    TcxGridGroupRowViewInfo* row = GroupRowOf(0);
    const TRect cell = row->GroupCellViewInfo()->Bounds;
    seen.clear();
    const std::vector<TGdiCall> calls = RecordPaint();
    EXPECT_EQ(seen, (std::vector<std::string>{"G1 : A", "G1 : B"}));
    // The handler's colour fills the cell (its own fill or the default background in it).
    std::vector<COLORREF> f = FillsAt(calls, TPoint(cell.Left + 40, cell.Top + 3));
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), COLORREF(RGB(0, 160, 0)));
    // The caption only when the default drawing runs; the borders and the button either way.
    EXPECT_EQ(TextsIn(calls, cell).size(), c.Done ? 0u : 1u);
    f = FillsAt(calls, TPoint(cell.Left + 40, cell.Bottom - 1));
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), COLORREF(RGB(200, 0, 0)));
    f = FillsAt(calls, Centre(row->ExpandButtonBounds));
    ASSERT_FALSE(f.empty());
    EXPECT_NE(f.back(), COLORREF(RGB(0, 160, 0)));
    View->SetOnCustomDrawGroupCell({});
  }
}

// --- Expanding and collapsing --------------------------------------------------------------------

TEST_F(GroupRowsTest, TheExpandButtonAndTheKeysExpandAndCollapse) {
  MakeView(true);
  ShowForm();
  View->GetSite()->SetFocus();
  auto expanded = [&](int ARowIndex) {
    return View->TableViewData()->GetRecord(ARowIndex)->GetExpanded();
  };
  // A click on the button of B (row 1 while all are collapsed) opens it; a second click closes it.
  TcxGridGroupRowViewInfo* b = GroupRowOf(1);
  ASSERT_NE(b, nullptr);
  const TPoint button = Centre(b->ExpandButtonBounds);
  auto click = [&](const TPoint& P) {
    View->Controller()->MouseDown(mbLeft, {}, P.X, P.Y);
    View->Controller()->MouseUp(mbLeft, {}, P.X, P.Y);
    Pump();
  };
  click(button);
  EXPECT_TRUE(expanded(1));
  EXPECT_EQ(View->TableViewData()->GetRecordCount(), 3); // A, B, z
  click(Centre(GroupRowOf(1)->ExpandButtonBounds));
  EXPECT_FALSE(expanded(1));
  // Keys on the focused group row: Right opens, Left closes, the keypad's multiply opens all
  // levels below it.
  View->TableController()->FocusRecord(View->TableViewData()->GetRecord(0));
  struct Step {
    Word Key;
    int Count; // rows afterwards
  };
  const Step steps[] = {{VK_RIGHT, 4}, {VK_LEFT, 2}, {VK_MULTIPLY, 7}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Key);
    Word key = s.Key;
    View->Controller()->KeyDown(key, {});
    Pump();
    EXPECT_EQ(View->TableViewData()->GetRecordCount(), s.Count);
  }
}
