// Columns moved, sized and hidden with the mouse on the private X server, driven by xdotool: a
// header dragged to a new place, a column sized by its header's right edge, a header dragged
// onto the customization form hides its column and the form's item dragged back shows it again.
// After each step the screen is compared with the headless capture and a golden picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableController.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The header strip is what this test looks at: the view painter paints it alone.
class TMovingPainter : public TcxCustomGridPainter {
  DECLARE_CLASS(TMovingPainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;

protected:
  void PaintContent() override {
    TcxGridHeaderViewInfo* header =
        static_cast<TcxGridTableViewInfo*>(ViewInfo())->HeaderViewInfo();
    if (header->Height > 0) {
      header->Paint(GetCanvas());
      ExcludeFromBackground(header->Bounds);
    }
  }
};
IMPLEMENT_CLASS_FACTORY(TMovingPainter, TcxCustomGridPainter)

class TMovingTableView : public TcxGridTableView {
  DECLARE_CLASS(TMovingTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;

protected:
  TcxCustomGridPainterClass GetPainterClass() override {
    return TcxCustomGridPainterClass::Of<TMovingPainter>();
  }
};
IMPLEMENT_CLASS_FACTORY(TMovingTableView, TcxGridTableView)

class ColumnMovingScreenTest : public GridXTest {
protected:
  TcxGridTableView* View = nullptr;

  void MakeView() {
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TMovingTableView>()));
    View->SetName("TableView1");
    View->OptionsView()->SetGroupByBox(false);
    NewLevel(Grid, "Level1", View);
    const char* captions[] = {"Firma", "City", "Amount"};
    for (const char* caption : captions) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetCaption(caption);
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(80);
    }
    TcxDataControllerUpdate update(View->DataController());
    for (const char* firma : {"Delta", "Alpha"}) {
      const int i = View->DataController()->AppendRecord();
      View->DataController()->SetValue(i, 0, Variant(AnsiString(firma)));
    }
  }
  TcxGridTableController* Controller() {
    return static_cast<TcxGridTableController*>(View->Controller());
  }
  TcxGridColumnHeaderViewInfo* Cell(int AIndex) {
    return static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->HeaderViewInfo()->Items(AIndex);
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> c;
    for (int i = 0; i < View->VisibleColumnCount(); ++i)
      c.push_back(View->VisibleColumns(i)->Caption().c_str());
    return c;
  }
  // Presses at AFrom of AFromControl, moves in steps to ATo of AToControl and releases there.
  void Drag(TControl* AFromControl, TPoint AFrom, TControl* AToControl, TPoint ATo) {
    MoveTo(AFromControl, AFrom);
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    Xdo("mousedown 1");
    PumpPending();
    const TPoint a = AFromControl->ClientToScreen(AFrom), b = AToControl->ClientToScreen(ATo);
    for (int i = 1; i <= 5; ++i) {
      const TPoint p(a.X + (b.X - a.X) * i / 5, a.Y + (b.Y - a.Y) * i / 5);
      Xdo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
      PumpUntil([&] { return GetMouseCursorPos() == p; }, nullptr, 5000);
      PumpPending();
    }
    Xdo("mouseup 1");
  }
};

TEST_F(ColumnMovingScreenTest, AColumnIsMovedSizedHiddenAndShownAgainWithTheMouse) {
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the grid is not shown on a display";
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  TDisplayScope display(x.Display());
  Display = x.Display();
#ifdef __SANITIZE_ADDRESS__
  // SDL and the X libraries it loads keep allocations they never free.
  __lsan::ScopedDisabler systemLibraries;
#endif
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  // Tall enough that the customization form, standing in the grid's bottom-right corner, leaves
  // the header free.
  Form->SetBounds(20, 40, 360, 480);
  Grid->SetBounds(10, 10, 300, 440);
  ShowForm();
  // The first comparison puts the form on the X server.
  ExpectScreenMatches(x, "shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  TcxGridSite* site = View->GetSite();
  TcxGridColumn* firmaColumn = View->Columns(0);
  TcxGridColumn* cityColumn = View->Columns(1);

  // "Amount" dragged onto the left half of "Firma" becomes the first column.
  Drag(site, Centre(Cell(2)->Bounds), site,
       TPoint(Cell(0)->Bounds.Left + 4, Centre(Cell(0)->Bounds).Y));
  ASSERT_TRUE(PumpUntil([&] { return Captions()[0] == "Amount"; }, nullptr, 10000))
      << "the drop did not move the column";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Amount", "Firma", "City"}));
  PumpPending();
  ExpectScreenMatches(x, "moved");
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "grid_column_moved.png", 40);

  // The right edge of "Firma" dragged 40 pixels to the right: 120 pixels wide at the release.
  const TRect firma = Cell(1)->Bounds;
  const TPoint edge(firma.Right - 1, Centre(firma).Y);
  Drag(site, edge, site, TPoint(edge.X + 40, edge.Y));
  ASSERT_TRUE(PumpUntil([&] { return firmaColumn->Width() == 120; }, nullptr, 10000))
      << "the release did not size the column: " << firmaColumn->Width();
  PumpPending();
  ExpectScreenMatches(x, "sized");
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "grid_column_sized.png", 40);

  // With the customization form open, "City" dragged onto it is hidden and listed there ...
  Controller()->SetCustomization(true);
  TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
  ASSERT_NE(form, nullptr);
  PumpPending();
  TcxGridTableColumnsListBox* list = form->ColumnsListBox();
  Drag(site, Centre(Cell(2)->Bounds), list, TPoint(list->ClientWidth() / 2, 10));
  ASSERT_TRUE(PumpUntil([&] { return !cityColumn->Visible(); }, nullptr, 10000))
      << "the drop on the form did not hide the column";
  ASSERT_EQ(list->Items()->Count(), 1);
  EXPECT_EQ(list->Items()->Strings(0), "City");
  PumpPending();
  ExpectScreenMatches(x, "hidden");
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "grid_column_hidden.png", 40);
  ExpectWindowMatchesGolden(form->Handle(), "grid_customization_form.png");

  // ... and its item dragged back to the end of the header shows it there again.
  const TRect item = list->ItemRect(0);
  const TRect last = Cell(1)->Bounds;
  Drag(list, Centre(item), site, TPoint(last.Right - 4, Centre(last).Y));
  ASSERT_TRUE(PumpUntil([&] { return cityColumn->Visible(); }, nullptr, 10000))
      << "the item dragged from the form did not show the column";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Amount", "Firma", "City"}));
  EXPECT_EQ(list->Items()->Count(), 0);
  Controller()->SetCustomization(false);
  PumpPending();
  ExpectScreenMatches(x, "shown again");
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "grid_column_shown.png", 40);
}

} // namespace
