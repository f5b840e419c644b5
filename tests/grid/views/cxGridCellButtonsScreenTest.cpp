// Editor buttons in cells on the private X server: a table view with a spin and a combo column
// that shows its editors' buttons for the focused record only. A click on a row through xdotool
// gives that row the buttons and takes them from every other; the Down key moves them on. The
// screen shows the button faces where the layout put them and the plain cell colour in the rows
// left behind; it equals the headless capture and the golden picture (UPDATE_GOLDEN=1 writes it
// anew).

#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class GridCellButtonsScreenTest : public GridXTest {
protected:
  TcxGridTableView* View = nullptr;
  TcxGridRowsViewInfo* Rows() {
    return static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
  }
  TcxGridTableDataCellViewInfo* Cell(int ARow, int AColumn) {
    return static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(ARow))->Cells(AColumn);
  }
  // The rows whose spin and combo cells both draw buttons, as "0 1 ...".
  std::string RowsWithButtons() {
    std::string s;
    for (int r = 0; r < Rows()->Count(); ++r)
      if (Cell(r, 1)->EditViewInfo()->ButtonCount() > 0 &&
          Cell(r, 2)->EditViewInfo()->ButtonCount() > 0)
        s += (s.empty() ? "" : " ") + std::to_string(r);
    return s;
  }
};

const char* const kSites[] = {"Mavi Enerji", "Akdeniz Un", "Toros Tekstil", "Bereket Gida",
                              "Kuzey Metal"};
const char* const kStates[] = {"Acik", "Kapali", "Arizali"};

} // namespace

TEST_F(GridCellButtonsScreenTest, OnlyTheFocusedRowDrawsItsEditorsButtons) {
  SKIP_WITHOUT_SCREEN();

  Form->SetBounds(0, 0, 420, 200);
  Grid->SetBounds(4, 4, 400, 160);
  View = NewViewOnLevel<TcxGridTableView>("Sites");
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
  // A click focuses the cell and leaves it closed: the buttons are the cells' own.
  View->OptionsBehavior()->SetImmediateEditor(false);
  TcxGridColumn* site = AddTextColumn(View, "Tesis", 140);
  TcxGridColumn* hour = View->CreateColumn();
  hour->SetCaption("Saat");
  hour->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
  hour->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>());
  hour->SetWidth(90);
  TcxGridColumn* state = View->CreateColumn();
  state->SetCaption("Durum");
  state->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
  state->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>());
  for (const char* s : kStates)
    static_cast<TcxComboBoxProperties*>(state->Properties())->Items()->Add(AnsiString(s));
  state->SetWidth(110);
  {
    TcxDataControllerUpdate update(View->DataController());
    for (int r = 0; r < 5; ++r) {
      const int i = View->DataController()->AppendRecord();
      View->DataController()->SetValue(i, 0, Variant(AnsiString(kSites[r])));
      View->DataController()->SetValue(i, 1, Variant(8 + r));
      View->DataController()->SetValue(i, 2, Variant(AnsiString(kStates[r % 3])));
    }
  }
  TScopeExit headless([&] { LeaveScreen(); });
  ShowForm();
  PumpPending();
  TcxCustomGridTableController* c = View->TableController();
  ASSERT_GE(Rows()->Count(), 5);
  TcxGridSite* gridSite = View->GetSite();

  // Nothing focused yet: no row draws buttons.
  EXPECT_EQ(RowsWithButtons(), "");
  ExpectScreenMatches("the view laid out");

  // A click on the third row's site name focuses the grid on that row.
  ClickAt(gridSite, Centre(Cell(2, 0)->Bounds));
  ASSERT_TRUE(
      PumpUntil([&] { return c->FocusedRowIndex() == 2 && site->Focused(); }, nullptr, 10000))
      << c->FocusedRowIndex() << " " << (c->FocusedItem() ? c->FocusedItem()->Index() : -1) << " "
      << Cell(2, 0)->Bounds.Left << "," << Cell(2, 0)->Bounds.Top;
  ASSERT_TRUE(PumpUntil([&] { return RowsWithButtons() == "2"; }, nullptr, 5000))
      << RowsWithButtons();
  EXPECT_FALSE(c->IsEditing());
  PumpPending();
  ExpectScreenMatches("the third row focused");
  // The spin's and the combo's button faces stand where the layout put them in the focused row;
  // the row above shows its cell colour at the same places.
  const TcxViewStyleParams& plain = Cell(1, 1)->Params;
  for (int column : {1, 2}) {
    SCOPED_TRACE(column);
    const TRect button = Cell(2, column)->EditViewInfo()->Button(0)->Bounds;
    const TPoint face(button.Left + 2, (button.Top + button.Bottom) / 2);
    EXPECT_NE(ScreenPixel(gridSite, face), Hex(plain.Color));
    const int rowHeight = Cell(2, column)->Bounds.Top - Cell(1, column)->Bounds.Top;
    EXPECT_EQ(ScreenPixel(gridSite, TPoint(face.X, face.Y - rowHeight)), Hex(plain.Color));
  }
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_cell_buttons.png", 200);

  // Down moves the focus and the buttons to the fourth row.
  Xdo("key Down");
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 3; }, nullptr, 10000));
  ASSERT_TRUE(PumpUntil([&] { return RowsWithButtons() == "3"; }, nullptr, 5000))
      << RowsWithButtons();
  PumpPending();
  ExpectScreenMatches("the fourth row focused");
  const TRect moved = Cell(3, 1)->EditViewInfo()->Button(0)->Bounds;
  const TPoint face(moved.Left + 2, (moved.Top + moved.Bottom) / 2);
  EXPECT_NE(ScreenPixel(gridSite, face), Hex(plain.Color));
  const int rowHeight = Cell(3, 1)->Bounds.Top - Cell(2, 1)->Bounds.Top;
  EXPECT_EQ(ScreenPixel(gridSite, TPoint(face.X, face.Y - rowHeight)), Hex(plain.Color));
}
