// Editor buttons in cells without an open editor: the item's ShowButtons answer from its own and
// the view's ShowEditButtons, the button rectangles and text area of the cells' edit view infos
// in a focused grid, the relayout when either option changes, a hot button left by a cell a
// scroll moves, and whether an always-shown editor must leave a record.

#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

struct TShowButtonsCase {
  TcxGridItemShowEditButtons Item;
  TcxGridShowEditButtons View;
  bool Focused, Want;
};

const TShowButtonsCase ShowButtonsCases[] = {
    {isebDefault, gsebNever, false, false},
    {isebDefault, gsebNever, true, false},
    {isebDefault, gsebForFocusedRecord, false, false},
    {isebDefault, gsebForFocusedRecord, true, true},
    {isebDefault, gsebAlways, false, true},
    {isebDefault, gsebAlways, true, true},
    {isebNever, gsebNever, false, false},
    {isebNever, gsebNever, true, false},
    {isebNever, gsebForFocusedRecord, false, false},
    {isebNever, gsebForFocusedRecord, true, false},
    {isebNever, gsebAlways, false, false},
    {isebNever, gsebAlways, true, false},
    {isebAlways, gsebNever, false, true},
    {isebAlways, gsebNever, true, true},
    {isebAlways, gsebForFocusedRecord, false, true},
    {isebAlways, gsebForFocusedRecord, true, true},
    {isebAlways, gsebAlways, false, true},
    {isebAlways, gsebAlways, true, true},
};

std::string Name(const TShowButtonsCase& C) {
  static const char* const items[] = {"isebDefault", "isebNever", "isebAlways"};
  static const char* const views[] = {"gsebNever", "gsebForFocusedRecord", "gsebAlways"};
  return std::string(items[C.Item]) + " " + views[C.View] + (C.Focused ? " focused" : "");
}

class CellButtonsTest : public GridTest {};

TEST_F(CellButtonsTest, ShowButtonsTakesTheItemsOptionBeforeTheViews) {
  TcxGridTableView* table = NewTextTableView(1, 90, 1, [](int, int) { return "a"; });
  auto* card = static_cast<TcxGridCardView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
  TcxCustomGridTableItem* cardItem = card->CreateItem();
  // The defaults: the item leaves it to the view, the view shows none.
  EXPECT_EQ(table->Columns(0)->Options()->ShowEditButtons(), isebDefault);
  EXPECT_EQ(table->OptionsView()->ShowEditButtons(), gsebNever);
  EXPECT_EQ(card->OptionsView()->ShowEditButtons(), gsebNever);
  for (const TShowButtonsCase& c : ShowButtonsCases) {
    SCOPED_TRACE(Name(c));
    table->Columns(0)->Options()->SetShowEditButtons(c.Item);
    table->OptionsView()->SetShowEditButtons(c.View);
    EXPECT_EQ(table->Columns(0)->ShowButtons(c.Focused), c.Want);
    cardItem->Options()->SetShowEditButtons(c.Item);
    card->OptionsView()->SetShowEditButtons(c.View);
    EXPECT_EQ(cardItem->ShowButtons(c.Focused), c.Want);
  }
}

TEST_F(CellButtonsTest, AssigningTheViewOptionsCopiesShowEditButtons) {
  TcxGridTableView* table = NewTextTableView(1, 90, 1, [](int, int) { return "a"; });
  auto* other = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  other->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
  table->OptionsView()->Assign(other->OptionsView());
  EXPECT_EQ(table->OptionsView()->ShowEditButtons(), gsebForFocusedRecord);
}

// A spin column (the client's time columns are spin editors) beside a text column, five rows,
// the grid focused on the second row.
class SpinCellButtonsTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Spin = nullptr;
  void SetUp() override {
    GridTest::SetUp();
    View = NewTextTableView(1, 90, 0, [](int, int) { return ""; });
    View->OptionsView()->SetGroupByBox(false);
    Spin = View->CreateColumn();
    Spin->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
    Spin->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>());
    Spin->SetWidth(100);
    {
      TcxDataControllerUpdate update(View->DataController());
      for (int r = 0; r < 5; ++r) {
        const int i = View->DataController()->AppendRecord();
        View->DataController()->SetValue(i, 0, Variant(AnsiString("t" + std::to_string(r))));
        View->DataController()->SetValue(i, 1, Variant(10 * r));
      }
    }
    ShowForm();
    View->GetSite()->SetFocus();
    View->TableController()->FocusRecordByIndex(1, false);
    View->Columns(0)->SetFocused(true);
    Pump();
  }
  TcxGridRowsViewInfo* Rows() {
    return static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
  }
  TcxCustomEditViewInfo* SpinInfo(int ARow) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(ARow));
    return row->Cells(1)->EditViewInfo();
  }
  // The rows whose spin cell draws buttons, as "0 1 ...".
  std::string RowsWithButtons() {
    std::string s;
    for (int r = 0; r < 5; ++r)
      if (SpinInfo(r)->ButtonCount() > 0) s += (s.empty() ? "" : " ") + std::to_string(r);
    return s;
  }
};

TEST_F(SpinCellButtonsTest, OnlyTheFocusedRowsCellHasButtonsAndTheOthersTextTakesTheirRoom) {
  ASSERT_GE(Rows()->Count(), 5);
  ASSERT_TRUE(View->DrawRecordFocused(View->TableController()->FocusedRecord()));
  // The default: no row draws buttons.
  EXPECT_EQ(RowsWithButtons(), "");
  View->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
  Pump();
  EXPECT_EQ(RowsWithButtons(), "1");

  TcxCustomEditViewInfo* focused = SpinInfo(1);
  TcxCustomEditViewInfo* plain = SpinInfo(0);
  ASSERT_GT(focused->ButtonCount(), 0);
  int left = focused->Bounds.Right, right = focused->Bounds.Left;
  for (int b = 0; b < focused->ButtonCount(); ++b) {
    const TRect& r = focused->Button(b)->Bounds;
    SCOPED_TRACE(b);
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_TRUE(r.Left >= focused->Bounds.Left && r.Right <= focused->Bounds.Right);
    left = std::min(left, int(r.Left));
    right = std::max(right, int(r.Right));
  }
  // The buttons stand at the right edge; the text ends before them. Without them the text
  // reaches as far as the buttons did, and starts where it did.
  EXPECT_LE(focused->TextRect.Right, left);
  EXPECT_EQ(plain->TextRect.Left, focused->TextRect.Left);
  EXPECT_EQ(plain->TextRect.Width(), focused->TextRect.Width() + (right - left));

  // The buttons follow the focused record.
  View->TableController()->FocusRecordByIndex(3, false);
  Pump();
  EXPECT_EQ(RowsWithButtons(), "3");
}

TEST_F(SpinCellButtonsTest, EitherOptionChangedLaysTheCellsOutAnew) {
  struct Case {
    TcxGridItemShowEditButtons Item;
    TcxGridShowEditButtons View;
    const char* Want;
  };
  const Case cases[] = {
      {isebDefault, gsebAlways, "0 1 2 3 4"}, {isebNever, gsebAlways, ""},
      {isebAlways, gsebNever, "0 1 2 3 4"},   {isebDefault, gsebForFocusedRecord, "1"},
      {isebDefault, gsebNever, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Item) + " " + std::to_string(c.View));
    Spin->Options()->SetShowEditButtons(c.Item);
    View->OptionsView()->SetShowEditButtons(c.View);
    Pump();
    EXPECT_EQ(RowsWithButtons(), c.Want);
  }
}

TEST_F(SpinCellButtonsTest, ACellWithButtonsHotTracks) {
  auto* row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(0));
  // A spin editor does not hot-track by itself; with ImmediateEditor off only shown buttons
  // make an unfocused cell track the mouse.
  View->OptionsBehavior()->SetImmediateEditor(false);
  EXPECT_FALSE(row->Cells(1)->GetHotTrack());
  Spin->Options()->SetShowEditButtons(isebAlways);
  Pump();
  row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(0));
  EXPECT_TRUE(row->Cells(1)->GetHotTrack());
}

// A scroll moves each cell of the page: a cell whose button the mouse made hot leaves the mouse
// with it (its button drawn normal again, nothing hot), and one with nothing hot keeps its look.
TEST_F(SpinCellButtonsTest, ACellMovedByAScrollLeavesTheMouseWithItsHotButton) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  Spin->Options()->SetShowEditButtons(isebAlways);
  Pump();
  auto* hotRow = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(0));
  auto* restRow = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(3));
  TcxGridTableDataCellViewInfo* hot = hotRow->Cells(1);
  TcxGridTableDataCellViewInfo* rest = restRow->Cells(1);
  ASSERT_GT(hot->EditViewInfo()->ButtonCount(), 0);
  const TRect button = hot->EditViewInfo()->Button(0)->Bounds;
  const TPoint over((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  hot->MouseMove(hot->GetHitTest(over), {});
  ASSERT_EQ(hot->EditViewInfo()->HotButton, 0);
  ASSERT_EQ(hot->EditViewInfo()->Button(0)->State, ebsSelected);
  const int restButtons = rest->EditViewInfo()->ButtonCount();
  const TRect restText = rest->EditViewInfo()->TextRect;

  for (TcxGridTableDataCellViewInfo* cell : {hot, rest}) cell->OffsetCell(0, 17);
  EXPECT_EQ(hot->EditViewInfo()->HotButton, -1);
  EXPECT_EQ(hot->EditViewInfo()->Button(0)->State, ebsNormal);
  EXPECT_EQ(hot->EditViewInfo()->ContainerState & evsHot, 0);
  // The one at rest moved with its cell and kept its buttons.
  EXPECT_EQ(rest->EditViewInfo()->ButtonCount(), restButtons);
  EXPECT_EQ(rest->EditViewInfo()->HotButton, -1);
  TRect moved = restText;
  OffsetRect(moved, 0, 17);
  EXPECT_EQ(rest->EditViewInfo()->TextRect, moved);
}

TEST_F(SpinCellButtonsTest, AnAlwaysShownEditorLeavesARecordWhoseOtherRecordsDrawItsButtons) {
  View->OptionsBehavior()->SetAlwaysShowEditor(true);
  TcxGridEditingController* e = View->TableController()->EditingController();
  struct Case {
    TcxGridItemShowEditButtons Item;
    TcxGridShowEditButtons View;
    bool Want;
  };
  const Case cases[] = {
      {isebDefault, gsebNever, false}, {isebDefault, gsebForFocusedRecord, false},
      {isebDefault, gsebAlways, true}, {isebAlways, gsebNever, true},
      {isebNever, gsebAlways, false},
  };
  View->Columns(0)->SetEditing(true);
  Pump();
  ASSERT_EQ(e->EditingItem(), View->Columns(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Item) + " " + std::to_string(c.View));
    View->Columns(0)->Options()->SetShowEditButtons(c.Item);
    View->OptionsView()->SetShowEditButtons(c.View);
    EXPECT_EQ(e->NeedsHideOnRecordChange(), c.Want);
  }
}

// The card view's cells take the same answer: a spin row shows its buttons in the focused card.
TEST_F(CellButtonsTest, CardCellsShowButtonsInTheFocusedCardOnly) {
  Form->SetBounds(0, 0, 640, 440);
  Grid->SetBounds(0, 0, 600, 400);
  auto* view = static_cast<TcxGridCardView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
  view->SetName("Cards");
  NewLevel(Grid, "Level1", view);
  TcxGridCardViewRow* row = view->CreateRow();
  row->SetCaption("Saat");
  row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
  row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>());
  {
    TcxDataControllerUpdate update(view->DataController());
    for (int i = 0; i < 3; ++i)
      view->DataController()->SetValue(view->DataController()->AppendRecord(), 0, Variant(i));
  }
  view->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
  ShowForm();
  view->GetSite()->SetFocus();
  view->TableController()->FocusRecordByIndex(1, false);
  Pump();
  TcxGridCardsViewInfo* cards = view->GetViewInfo()->GetCardsViewInfo();
  ASSERT_GE(cards->Count(), 3);
  std::string withButtons;
  for (int p = 0; p < 3; ++p) {
    auto* card = static_cast<TcxGridCardViewInfo*>(cards->Items(p));
    TcxCustomEditViewInfo* info = card->GetRow(0)->DataViewInfo()->EditViewInfo();
    ASSERT_NE(info, nullptr);
    if (info->ButtonCount() > 0) withButtons += std::to_string(card->GridRecord()->Index());
  }
  EXPECT_EQ(withButtons, "1");
}

} // namespace
