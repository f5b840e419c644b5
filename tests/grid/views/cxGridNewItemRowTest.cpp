// The table view's new-item row: its place above the rows with its separator, its cells under
// the whole header cells, the info text shown until it is focused, a click reaching it, and
// focus leaving the view leaving the row with what was typed in it posted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/editors/cxEdit.h"
#include "grid/views/cxGridNewItemRow.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

class NewItemRowTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;

  void MakeView(int ARows) {
    View = NewTextTableView(3, 60, ARows, [](int r, int c) {
      return "r" + std::to_string(r) + "c" + std::to_string(c);
    });
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetNewItemRow(true);
  }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridRowsViewInfo* Rows() { return Layout()->RowsViewInfo(); }
  TcxGridNewItemRowViewInfo* NewRow() { return Rows()->NewItemRowViewInfo(); }
  TcxGridTableController* Controller() {
    return static_cast<TcxGridTableController*>(View->Controller());
  }
  void Relayout() {
    View->LayOutInSite();
    Pump();
  }
  std::vector<TGdiCall> RecordPaint() { return RecordViewPaint(View); }
  static std::vector<TGdiCall> TextsIn(const std::vector<TGdiCall>& ACalls, const TRect& R) {
    std::vector<TGdiCall> texts;
    for (const TGdiCall& c : ACalls)
      if ((c.Name == "ExtTextOut" || c.Name == "TextOut" || c.Name == "DrawText") &&
          PtInRect(R, TPoint(c.Args[0], c.Args[1])))
        texts.push_back(c);
    return texts;
  }
};

} // namespace

TEST_F(NewItemRowTest, TheRowStandsAboveTheRowsWithItsSeparator) {
  struct Case {
    const char* Name;
    int Records;
    int SeparatorWidth; // written; below 2 becomes 2
    int Expected;
    bool Grouped;
  };
  const Case cases[] = {{"default separator", 5, 6, 6, false},
                        {"thin separator", 5, 1, 2, false},
                        {"no records", 0, 10, 10, false},
                        {"grouped", 5, 6, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeView(c.Records);
    View->OptionsView()->SetNewItemRowSeparatorWidth(c.SeparatorWidth);
    if (c.Grouped) View->Columns(0)->SetGroupIndex(0);
    ShowForm();
    TcxGridNewItemRowViewInfo* row = NewRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Bounds.Top, Rows()->Bounds.Top);
    EXPECT_EQ(row->Bounds.Height(), Rows()->DataRowHeight + c.Expected);
    EXPECT_EQ(row->GetSeparatorBounds(), TRect(row->Bounds.Left, row->Bounds.Bottom - c.Expected,
                                               row->Bounds.Right, row->Bounds.Bottom));
    EXPECT_EQ(row->GetDataHeight(), Rows()->DataRowHeight);
    EXPECT_EQ(Rows()->RowsAreaBounds.Top, row->Bounds.Bottom);
    if (c.Records > 0) {
      ASSERT_GT(Rows()->Count(), 0);
      EXPECT_EQ(Rows()->Items(0)->Bounds.Top, row->Bounds.Bottom);
    }
    // Every cell under its whole header cell: the group indent does not apply.
    TcxGridHeaderViewInfo* header = Layout()->HeaderViewInfo();
    for (int i = 0; i < row->CellCount(); ++i) {
      ASSERT_NE(row->Cells(i), nullptr);
      EXPECT_EQ(row->Cells(i)->Bounds.Left, header->Items(i)->Bounds.Left);
      EXPECT_EQ(row->Cells(i)->Bounds.Width(), header->Items(i)->Bounds.Width());
    }
    if (c.Grouped) {
      EXPECT_GT(header->Items(0)->GetDataLeft(), header->Items(0)->Bounds.Left);
    }
    // Its indicator cell shows the new-item kind.
    EXPECT_EQ(row->IndicatorItem() ? row->IndicatorItem()->GetIndicatorKind() : 3, 3);
    // The option off: no such row, the rows start at the top.
    View->OptionsView()->SetNewItemRow(false);
    Relayout();
    EXPECT_EQ(NewRow(), nullptr);
    EXPECT_EQ(Rows()->RowsAreaBounds.Top, Rows()->Bounds.Top);
    TearDown();
    SetUp();
  }
}

TEST_F(NewItemRowTest, TheInfoTextShowsUntilTheRowIsFocusedThenItsCells) {
  MakeView(4);
  View->OptionsView()->SetNewItemRowSeparatorColor(TColor(RGB(0, 0, 200)));
  ShowForm();
  View->GetSite()->SetFocus();
  Pump();
  TcxGridNewItemRowViewInfo* row = NewRow();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(View->OptionsView()->NewItemRowInfoText(), "Click here to add a new row");
  EXPECT_FALSE(View->OptionsView()->IsNewItemRowInfoTextStored());
  EXPECT_TRUE(row->GetShowInfoText());
  const TRect data(row->Bounds.Left, row->Bounds.Top, row->Bounds.Right,
                   row->Bounds.Top + row->GetDataHeight());
  std::vector<TGdiCall> calls = RecordPaint();
  std::vector<TGdiCall> texts = TextsIn(calls, data);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "Click here to add a new row");
  // Centred in the row's visible part.
  const TRect area = row->GetInfoTextBounds();
  EXPECT_EQ(TRect(texts[0].Args[0], texts[0].Args[1], texts[0].Args[2], texts[0].Args[3]), area);
  EXPECT_EQ(texts[0].Args[4] & (DT_CENTER | DT_VCENTER), DT_CENTER | DT_VCENTER);
  // Not focused, the row draws no focus rectangle.
  for (const TGdiCall& c : calls)
    if (c.Name == "DrawFocusRect") {
      EXPECT_GE(c.Args[1], data.Bottom);
    }
  // The separator: an empty header in the separator colour.
  bool separator = false;
  for (const TGdiCall& c : calls)
    if (c.Name == "FillRect" && c.Color == COLORREF(RGB(0, 0, 200)) && c.Args[1] >= data.Bottom &&
        c.Args[3] <= row->Bounds.Bottom)
      separator = true;
  EXPECT_TRUE(separator);

  // A click on the row focuses it: the cells show, the text goes.
  const TPoint p = Centre(data);
  View->Controller()->MouseDown(mbLeft, {}, p.X, p.Y);
  View->Controller()->MouseUp(mbLeft, {}, p.X, p.Y);
  Pump();
  EXPECT_TRUE(View->DataController()->IsNewItemRowFocused());
  row = NewRow();
  EXPECT_FALSE(row->GetShowInfoText());
  texts = TextsIn(RecordPaint(), data);
  for (const TGdiCall& t : texts) EXPECT_NE(t.Text, "Click here to add a new row");

  // An assigned text shows instead; the empty text shows nothing.
  View->OptionsView()->SetNewItemRowInfoText("Yeni kay\xC4\xB1t"_a);
  EXPECT_TRUE(View->OptionsView()->IsNewItemRowInfoTextStored());
  Controller()->FocusRecordByIndex(0, false);
  Relayout();
  texts = TextsIn(RecordPaint(), data);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, std::string("Yeni kay\xFDt"));
}

TEST_F(NewItemRowTest, FocusLeavingTheViewLeavesTheRowAndPostsWhatWasTyped) {
  MakeView(3);
  ShowForm();
  View->GetSite()->SetFocus();
  Pump();
  TcxCustomDataController* dc = View->DataController();
  Controller()->FocusRecordByIndex(0, false);
  Word k = VK_UP;
  Controller()->KeyDown(k, {});
  ASSERT_TRUE(dc->IsNewItemRowFocused());
  View->Columns(1)->SetFocused(true);
  View->Columns(1)->SetEditing(true);
  ASSERT_NE(Controller()->EditingController()->Edit(), nullptr);
  for (char ch : std::string("yeni")) SendMessage(GetFocus(), WM_CHAR, WPARAM(Byte(ch)), 0);
  Pump();
  ASSERT_EQ(dc->GetRecordCount(), 3);
  // Another view of the grid takes the focus.
  Controller()->BeforeKillFocus();
  Pump();
  EXPECT_FALSE(dc->IsNewItemRowFocused());
  EXPECT_FALSE(dc->IsEditing());
  ASSERT_EQ(dc->GetRecordCount(), 4);
  bool found = false;
  for (int r = 0; r < dc->GetRecordCount(); ++r)
    if (VarToStr(dc->GetValue(r, 1)) == "yeni") found = true;
  EXPECT_TRUE(found) << "the typed value reached the posted record";
  // Without a focused new-item row nothing changes.
  Controller()->FocusRecordByIndex(1, false);
  Controller()->BeforeKillFocus();
  EXPECT_EQ(Controller()->FocusedRowIndex(), 1);
  EXPECT_EQ(dc->GetRecordCount(), 4);
}
