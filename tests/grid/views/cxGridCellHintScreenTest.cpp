// A table view's data cells on the private X server: the pointer resting on a cell whose text
// is clipped shows the hint window with the whole text, moving on to a cell that shows its text
// in full hides it, and a click reaches OnCellClick with the cell clicked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/support/LambdaEvent.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class CellHintScreenTest : public GridXTest {};

constexpr const char* LongText = "Karadeniz Eregli, a town name far wider than its column";

TEST_F(CellHintScreenTest, HoveringAClippedCellShowsItsTextAndAClickReachesOnCellClick) {
  SKIP_WITHOUT_SCREEN();

  auto* view = NewViewOnLevel<TcxGridTableView>("Towns");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsBehavior()->SetCellHints(true);
  view->OptionsBehavior()->SetImmediateEditor(false);
  TcxGridColumn* columns[2];
  const char* captions[] = {"Town", "Code"};
  for (int i = 0; i < 2; ++i) columns[i] = AddTextColumn(view, captions[i], 110);
  {
    TcxCustomDataController* data = view->DataController();
    TcxDataControllerUpdate update(data);
    const char* towns[] = {"Rize", LongText, "Ordu"};
    for (int r = 0; r < 3; ++r) {
      data->AppendRecord();
      data->SetValue(r, 0, Variant(AnsiString(towns[r])));
      data->SetValue(r, 1, Variant(AnsiString("5" + std::to_string(r))));
    }
  }
  std::vector<std::string> clicks;
  TLambdaEvent<void(TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton,
                    TShiftState, bool&)>
      onClick([&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell, TMouseButton,
                  TShiftState, bool&) {
        clicks.push_back(std::to_string(ACell->GridRecord()->Index()) + " " +
                         ACell->Item()->Caption().c_str() + " " + ACell->GetText().c_str());
      });
  view->SetOnCellClick(onClick.Event());
  TScopeExit headless([&] { LeaveScreen(); });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxCustomGridController* c = view->Controller();
  auto cellCentre = [&](int ARow, TcxGridColumn* AColumn) {
    return Centre(layout->RowsViewInfo()->Items(ARow)->GetCellBounds(AColumn));
  };

  ExpectScreenMatches("the view laid out");

  // Resting on the clipped town: the hint window shows the whole name on the screen.
  MoveTo(view->GetSite(), cellCentre(1, columns[0]));
  ASSERT_TRUE(PumpUntil([&] { return c->HintWindow() != nullptr; }, nullptr, 10000));
  THintWindow* hint = c->HintWindow();
  EXPECT_EQ(hint->Caption(), LongText);
  ASSERT_TRUE(hint->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  // Wider than the cell, starting over it.
  EXPECT_GT(hint->Width(), layout->RowsViewInfo()->Items(1)->GetCellBounds(columns[0]).Width());
  PumpPending();
  // Its background shows above the text line.
  EXPECT_EQ(ScreenPixel(hint, TPoint(hint->ClientWidth() / 2, 1)), Hex(Application->HintColor()));

  // On a town that fits its cell: no hint.
  MoveTo(view->GetSite(), cellCentre(2, columns[0]));
  ASSERT_TRUE(PumpUntil([&] { return c->HintWindow() == nullptr; }, nullptr, 10000));

  // A click on Ordu's code reaches OnCellClick with that cell.
  ClickAt(view->GetSite(), cellCentre(2, columns[1]));
  ASSERT_TRUE(PumpUntil([&] { return !clicks.empty(); }, nullptr, 10000));
  EXPECT_EQ(clicks, std::vector<std::string>{"2 Code 52"});
  EXPECT_EQ(view->TableController()->FocusedRowIndex(), 2);
  EXPECT_EQ(view->TableController()->FocusedItem(), columns[1]);
}

} // namespace
