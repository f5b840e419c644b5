// The table view's controller: horizontal scrolling and its clamping, paging over rows, the keys
// of rows, cells and the new-item row, automatic scrolling on the manual clock; column header
// moving (new positions, the column order, drop arrows, the hot spot of the drag image, hiding
// off the header), column sizing applied on release, and the customization form; the group-by
// box's staircase and hint text, and grouping and ungrouping by dragging into and out of it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxControls.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridCustomizationForm_internal.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableController.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

// Counts the view's column events.
struct TColumnEvents : TObject {
  std::vector<std::string> Log;
  void Pos(TcxGridTableView*, TcxGridColumn* C) { Log.push_back("pos " + C->Caption()); }
  void Size(TcxGridTableView*, TcxGridColumn* C) { Log.push_back("size " + C->Caption()); }
  void Left(TObject*) { Log.push_back("left"); }
  void Customization(TObject*) { Log.push_back("customization"); }
};

class TableViewControllerTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TColumnEvents Events;

  void MakeView(int AColumns, int ARows, int AWidth = 60) {
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    View->OptionsView()->SetGroupByBox(false);
    NewLevel(Grid, "Level1", View);
    for (int c = 0; c < AColumns; ++c) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(("Column" + std::to_string(c)).c_str());
      column->SetCaption(("C" + std::to_string(c)).c_str());
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(AWidth);
    }
    TcxDataControllerUpdate update(View->DataController());
    for (int r = 0; r < ARows; ++r) {
      const int i = View->DataController()->AppendRecord();
      for (int c = 0; c < AColumns; ++c)
        View->DataController()->SetValue(i, c, Variant(AnsiString("r" + std::to_string(r))));
    }
    View->SetOnColumnPosChanged(MakeEvent<&TColumnEvents::Pos>(&Events));
    View->SetOnColumnSizeChanged(MakeEvent<&TColumnEvents::Size>(&Events));
    View->SetOnLeftPosChanged(MakeEvent<&TColumnEvents::Left>(&Events));
    View->SetOnCustomization(MakeEvent<&TColumnEvents::Customization>(&Events));
  }
  TcxGridTableController* Controller() {
    return static_cast<TcxGridTableController*>(View->Controller());
  }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridHeaderViewInfo* Header() { return Layout()->HeaderViewInfo(); }
  TcxGridColumnHeaderViewInfo* Cell(int AIndex) { return Header()->Items(AIndex); }
  void Relayout() {
    View->LayOutInSite();
    Pump();
  }
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
  // A press apart in time from the one before, so that no two make a double click.
  void Press(TPoint P) {
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    Mouse(TInjectMouse::Down, P);
  }
  // Moves in a few steps, as a hand does, so that a drag starts past its threshold.
  void MoveTo(TPoint AFrom, TPoint ATo) {
    for (int i = 1; i <= 4; ++i)
      Mouse(TInjectMouse::Move,
            TPoint(AFrom.X + (ATo.X - AFrom.X) * i / 4, AFrom.Y + (ATo.Y - AFrom.Y) * i / 4));
  }
  std::vector<std::string> VisibleCaptions() {
    std::vector<std::string> c;
    for (int i = 0; i < View->VisibleColumnCount(); ++i)
      c.push_back(View->VisibleColumns(i)->Caption().c_str());
    return c;
  }
  static TPoint Centre(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

// ---------------------------------------------------------------------------------------------
// Horizontal scrolling

TEST_F(TableViewControllerTest, LeftPosIsClampedToTheDataBeyondTheClientAndShiftsTheHeader) {
  MakeView(4, 3, 200);
  ShowForm();
  const int beyond = Layout()->DataWidth() - Layout()->GetClientBounds().Width();
  ASSERT_GT(beyond, 40) << "the columns must be wider than the client area";
  const int firstLeft = Cell(0)->Bounds.Left;
  struct {
    int Value, Expected;
  } cases[] = {{-5, 0}, {30, 30}, {beyond + 500, beyond}, {beyond, beyond}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    Controller()->SetLeftPos(c.Value);
    EXPECT_EQ(Controller()->LeftPos(), c.Expected);
    Relayout();
    EXPECT_EQ(Cell(0)->Bounds.Left, firstLeft - c.Expected);
  }
  // Only real changes fire: 30, beyond, 0.
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"left", "left", "left"}));

  // The horizontal bar counts pixels: lines of 10, pages of the client width, the thumb.
  EXPECT_TRUE(Controller()->IsPixelScrollBar(sbHorizontal));
  EXPECT_FALSE(Controller()->IsPixelScrollBar(sbVertical));
  int pos = 0;
  Controller()->Scroll(sbHorizontal, scLineDown, pos);
  EXPECT_EQ(pos, 10);
  Controller()->Scroll(sbHorizontal, scPageDown, pos);
  EXPECT_EQ(pos, std::min(10 + Layout()->GetClientBounds().Width(), beyond));
  pos = 25;
  Controller()->Scroll(sbHorizontal, scTrack, pos);
  EXPECT_EQ(pos, 25);
  Controller()->Scroll(sbHorizontal, scLineUp, pos);
  EXPECT_EQ(Controller()->LeftPos(), 15);

  // A narrow view cannot scroll at all.
  View->OptionsView()->SetColumnAutoWidth(true);
  Relayout();
  Controller()->SetLeftPos(50);
  EXPECT_EQ(Controller()->LeftPos(), 0);
}

TEST_F(TableViewControllerTest, MakingAColumnVisibleScrollsItsHeaderIntoTheContent) {
  MakeView(5, 3, 150);
  ShowForm();
  const int client = Layout()->GetClientBounds().Width();
  ASSERT_LT(client, 5 * 150);
  // A column half hidden on the right: its right edge meets the content's right edge.
  const int column = client / 150; // the first column that does not fit entirely
  const int right = Cell(column)->Bounds.Right;
  Controller()->MakeItemVisible(View->Columns(column));
  EXPECT_EQ(Controller()->LeftPos(), right - Layout()->GetClientBounds().Right);
  Relayout();
  EXPECT_EQ(Cell(column)->Bounds.Right, Layout()->GetClientBounds().Right);
  // Back to the first column: its left edge meets the content's left edge.
  Controller()->MakeItemVisible(View->Columns(0));
  EXPECT_EQ(Controller()->LeftPos(), 0);
  // A column wider than the content is aligned by its left edge.
  View->Columns(3)->SetWidth(client + 100);
  Relayout();
  const int left = Cell(3)->Bounds.Left;
  Controller()->MakeItemVisible(View->Columns(3));
  EXPECT_EQ(Controller()->LeftPos(), left - Layout()->GetClientBounds().Left);
}

// ---------------------------------------------------------------------------------------------
// Paging

struct TPageCase {
  const char* Name;
  int Visible; // rows fully visible
  int Top, ExpectedDown, ExpectedUp;
};

TEST_F(TableViewControllerTest, PagingMovesTheTopRowByAllButOneOfTheVisibleRows) {
  MakeView(2, 40);
  ShowForm();
  const TPageCase cases[] = {
      {"five rows visible", 5, 10, 14, 10},
      {"a single tall row", 1, 10, 11, 10},
      {"two rows", 2, 0, 1, 0},
  };
  for (const TPageCase& k : cases) {
    SCOPED_TRACE(k.Name);
    const int area = Layout()->RowsViewInfo()->Bounds.Height();
    View->OptionsView()->SetDataRowHeight(area / k.Visible);
    Relayout();
    Controller()->SetTopRecordIndex(k.Top);
    Relayout();
    ASSERT_EQ(Layout()->VisibleRecordCount(), k.Visible);
    Controller()->ScrollPageDown();
    EXPECT_EQ(Controller()->TopRecordIndex(), k.ExpectedDown);
    Relayout();
    Controller()->ScrollPageUp();
    EXPECT_EQ(Controller()->TopRecordIndex(), k.ExpectedUp);
  }
  // Paging up at the top row does nothing outside grid mode.
  Controller()->SetTopRecordIndex(0);
  Controller()->ScrollPageUp();
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(TableViewControllerTest, KeysMoveThroughCellsRowsAndTheNewItemRow) {
  MakeView(3, 6, 200);
  ShowForm();
  auto key = [&](Word AKey, TShiftState AShift = {}) { Controller()->KeyDown(AKey, AShift); };
  Controller()->FocusRecordByIndex(2, true);
  Controller()->SetFocusedItem(View->Columns(1));
  struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
    int Row, Item; // expected focused row and item index
  } cases[] = {
      {"Up", VK_UP, {}, 1, 1},
      {"Down", VK_DOWN, {}, 2, 1},
      {"Right: the next cell", VK_RIGHT, {}, 2, 2},
      {"Left: the previous cell", VK_LEFT, {}, 2, 1},
      {"Home: the first cell", VK_HOME, {}, 2, 0},
      {"End: the last cell", VK_END, {}, 2, 2},
      {"Ctrl+Home: the first row", VK_HOME, {ssCtrl}, 0, 2},
      {"Ctrl+End: the last row", VK_END, {ssCtrl}, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    key(c.Key, c.Shift);
    EXPECT_EQ(Controller()->FocusedRowIndex(), c.Row);
    EXPECT_EQ(Controller()->FocusedItem(), View->Columns(c.Item));
  }
  // Without cell selection Left and Right scroll the view by 10 pixels, Home goes to the first
  // row.
  View->OptionsSelection()->SetCellSelect(false);
  Controller()->SetLeftPos(0);
  Relayout();
  key(VK_RIGHT);
  key(VK_RIGHT);
  EXPECT_EQ(Controller()->LeftPos(), 20);
  key(VK_LEFT);
  EXPECT_EQ(Controller()->LeftPos(), 10);
  key(VK_HOME);
  EXPECT_EQ(Controller()->FocusedRowIndex(), 0);
  // Up and Down extend a selection; Home and End too without cell selection.
  EXPECT_TRUE(Controller()->IsSelectionKey(VK_UP, {}, false));
  EXPECT_TRUE(Controller()->IsSelectionKey(VK_HOME, {}, false));
  View->OptionsSelection()->SetCellSelect(true);
  EXPECT_FALSE(Controller()->IsSelectionKey(VK_HOME, {}, false));
}

TEST_F(TableViewControllerTest, UpAndPageUpFromTheFirstRowReachTheNewItemRowAndDownLeavesIt) {
  MakeView(2, 4);
  View->OptionsView()->SetNewItemRow(true);
  ShowForm();
  TcxCustomDataController* dc = View->DataController();
  Controller()->FocusRecordByIndex(0, true);
  EXPECT_FALSE(Controller()->CanAppend()) << "records come through the new-item row";
  EXPECT_TRUE(Controller()->CanDelete(false));
  Word k = VK_UP;
  Controller()->KeyDown(k, {});
  EXPECT_TRUE(dc->IsNewItemRowFocused());
  EXPECT_FALSE(Controller()->CanDelete(false)) << "the new-item row cannot be deleted";
  k = VK_DOWN;
  Controller()->KeyDown(k, {});
  EXPECT_FALSE(dc->IsNewItemRowFocused());
  EXPECT_EQ(Controller()->FocusedRowIndex(), Controller()->TopRecordIndex());
  k = VK_PRIOR;
  Controller()->KeyDown(k, {});
  EXPECT_TRUE(dc->IsNewItemRowFocused());
  // Page Up on the new-item row stays there; Page Down goes to the top row.
  k = VK_PRIOR;
  Controller()->KeyDown(k, {});
  EXPECT_TRUE(dc->IsNewItemRowFocused());
  k = VK_NEXT;
  Controller()->KeyDown(k, {});
  EXPECT_FALSE(dc->IsNewItemRowFocused());
  EXPECT_EQ(Controller()->FocusedRowIndex(), 0);
  // Focusing the new-item record focuses the new-item row; another record leaves it.
  Controller()->SetFocusedRecord(View->ViewData()->NewItemRecord());
  EXPECT_TRUE(dc->IsNewItemRowFocused());
  Controller()->SetFocusedRecord(View->ViewData()->GetRecord(2));
  EXPECT_FALSE(dc->IsNewItemRowFocused());
  EXPECT_EQ(Controller()->FocusedRowIndex(), 2);
}

// ---------------------------------------------------------------------------------------------
// Automatic scrolling

TEST_F(TableViewControllerTest, AHeaderDraggedToTheLeftEdgeScrollsTenPixelsEvery35Milliseconds) {
  MakeView(4, 3, 200);
  ShowForm();
  Controller()->SetLeftPos(25);
  Relayout();
  const TRect content = Layout()->GetClientBounds();
  struct {
    int X, Direction;
  } zones[] = {{content.Left + 14, 1},
               {content.Left + 15, 0},
               {content.Right - 16, 0},
               {content.Right - 15, 2},
               {content.Left - 1, 0}};
  for (const auto& z : zones) {
    SCOPED_TRACE(z.X);
    EXPECT_EQ(Controller()->GetHorzAutoScrollDirection(TPoint(z.X, content.Top + 5)), z.Direction);
  }
  const TPoint start = Centre(Cell(0)->Bounds);
  Press(start);
  MoveTo(start, TPoint(content.Left + 5, start.Y));
  ASSERT_TRUE(Controller()->IsDragging());
  ASSERT_EQ(Controller()->ScrollDirection(), 1);
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) {
    Clock.Advance(35);
    Pump();
    steps.push_back(Controller()->LeftPos());
  }
  EXPECT_EQ(steps, (std::vector<int>{15, 5, 0, 0}));
  Mouse(TInjectMouse::Up, TPoint(content.Left + 5, start.Y));
  EXPECT_FALSE(Controller()->IsAutoScrolling()) << "the drag's end stops the scrolling";
}

// ---------------------------------------------------------------------------------------------
// Column moving

struct TPositionCase {
  int Column, Drop;
  bool NewPosition;
  std::vector<std::string> Order; // after ChangeColumnPosition
};

TEST_F(TableViewControllerTest, ANewPositionIsOneNotJustBeforeOrAfterTheColumn) {
  MakeView(4, 2);
  ShowForm();
  const TPositionCase cases[] = {
      {2, 3, false, {"C0", "C1", "C2", "C3"}}, {2, 2, false, {"C0", "C1", "C2", "C3"}},
      {2, 0, true, {"C2", "C0", "C1", "C3"}},  {2, 1, true, {"C0", "C2", "C1", "C3"}},
      {0, 4, true, {"C1", "C2", "C3", "C0"}},  {0, 2, true, {"C1", "C0", "C2", "C3"}},
      {3, 0, true, {"C3", "C0", "C1", "C2"}},  {1, 3, true, {"C0", "C2", "C1", "C3"}},
  };
  std::vector<TcxGridColumn*> columns;
  for (int i = 0; i < 4; ++i) columns.push_back(View->Columns(i));
  for (const TPositionCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.Column) + " to " + std::to_string(k.Drop));
    for (int i = 0; i < 4; ++i) columns[size_t(i)]->SetIndex(i);
    Relayout();
    TcxGridColumnHeaderMovingObject object(View->GetSite());
    object.Column = columns[size_t(k.Column)];
    object.SourceItemContainerKind = ckHeader;
    object.DestItemContainerKind = ckHeader;
    object.DestZone = std::make_unique<TcxGridColumnContainerZone>(k.Drop);
    EXPECT_EQ(object.IsNewPosition(), k.NewPosition);
    EXPECT_EQ(object.CanDrop(), k.NewPosition);
    if (k.NewPosition) object.ChangeColumnPosition();
    EXPECT_EQ(VisibleCaptions(), k.Order);
  }
  // In the group-by box the column's group index counts.
  TcxGridColumnHeaderMovingObject object(View->GetSite());
  object.Column = View->Columns(1);
  object.DestItemContainerKind = ckGroupByBox;
  View->Columns(1)->SetGroupIndex(0);
  View->Columns(0)->SetGroupIndex(1);
  const struct {
    int Drop;
    bool NewPosition;
  } grouped[] = {{0, false}, {1, false}, {2, true}};
  for (const auto& g : grouped) {
    object.DestZone = std::make_unique<TcxGridColumnContainerZone>(g.Drop);
    EXPECT_EQ(object.IsNewPosition(), g.NewPosition) << g.Drop;
  }
}

TEST_F(TableViewControllerTest, ArrowsAreSevenPointPolygonsMirroredForTheSecondPlace) {
  const TRect r(10, 20, 21, 29); // 11 x 9
  using P = TPoint;
  const std::array<TPoint, 7> down = {P(13, 20), P(17, 20), P(17, 23), P(20, 23),
                                      P(15, 28), P(10, 23), P(13, 23)};
  const std::array<TPoint, 7> up = {P(13, 28), P(17, 28), P(17, 25), P(20, 25),
                                    P(15, 20), P(10, 25), P(13, 25)};
  EXPECT_EQ(TcxCustomGridMovingObject::GetArrowPoints(r, true, gapLeft), down);
  EXPECT_EQ(TcxCustomGridMovingObject::GetArrowPoints(r, true, gapRight), up);
  const TRect h(10, 20, 19, 31); // 9 x 11
  const std::array<TPoint, 7> right = {P(13, 20), P(13, 23), P(10, 23), P(10, 27),
                                       P(13, 27), P(13, 30), P(18, 25)};
  const std::array<TPoint, 7> left = {P(15, 20), P(15, 23), P(18, 23), P(18, 27),
                                      P(15, 27), P(15, 30), P(10, 25)};
  EXPECT_EQ(TcxCustomGridMovingObject::GetArrowPoints(h, false, gapLeft), right);
  EXPECT_EQ(TcxCustomGridMovingObject::GetArrowPoints(h, false, gapRight), left);
}

TEST_F(TableViewControllerTest, TheArrowsStandAboveAndBelowTheDropPlaceInTheHeader) {
  MakeView(3, 2);
  ShowForm();
  TcxGridColumnHeaderMovingObject object(View->GetSite());
  object.Column = View->Columns(2);
  object.SourceItemContainerKind = ckHeader;
  object.DestItemContainerKind = ckHeader;
  object.DestZone = std::make_unique<TcxGridColumnContainerZone>(1);
  const TRect cell = Cell(1)->Bounds;
  EXPECT_EQ(object.GetArrowBounds(gapLeft),
            TRect(cell.Left - 5, cell.Top - 9, cell.Left + 6, cell.Top));
  EXPECT_EQ(object.GetArrowBounds(gapRight),
            TRect(cell.Left - 5, cell.Bottom, cell.Left + 6, cell.Bottom + 9));
  // After the last cell: a zero-width area at its right edge.
  object.DestZone = std::make_unique<TcxGridColumnContainerZone>(3);
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft).Left, Cell(2)->Bounds.Right);
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft).Width(), 0);
}

TEST_F(TableViewControllerTest, TheHotSpotScalesTheSourcePointAndIsTheCornerForEmptyBounds) {
  struct {
    TPoint Source;
    TRect Bounds;
    TSize Image;
    TPoint Expected;
  } cases[] = {
      {TPoint(30, 15), TRect(10, 10, 110, 30), {100, 20}, TPoint(20, 5)},
      {TPoint(30, 15), TRect(10, 10, 110, 30), {50, 10}, TPoint(10, 3)}, // 2.5 rounds up
      {TPoint(11, 10), TRect(10, 10, 13, 13), {2, 2}, TPoint(1, 0)},     // 0.67 rounds up
      {TPoint(30, 15), TRect(10, 10, 10, 30), {0, 20}, TPoint(0, 0)},    // no width
      {TPoint(30, 15), TRect(), {0, 0}, TPoint(0, 0)},                   // no bounds at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(TcxCustomGridMovingObject::CalculateHotSpot(c.Source, c.Bounds, c.Image), c.Expected);
}

TEST_F(TableViewControllerTest, AHeaderDroppedBeforeAnotherMovesAndJustBeforeTheNextDoesNothing) {
  MakeView(4, 2);
  ShowForm();
  // The third header dropped on the left half of the fourth: its own place.
  TPoint from = Centre(Cell(2)->Bounds);
  Press(from);
  MoveTo(from, TPoint(Cell(3)->Bounds.Left + 5, from.Y));
  auto* object =
      dynamic_cast<TcxGridColumnHeaderMovingObject*>(Controller()->GetDragAndDropObject());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(Controller()->MovingColumn(), View->Columns(2));
  EXPECT_FALSE(object->ArrowsVisible());
  EXPECT_TRUE(object->DragImageVisible());
  Mouse(TInjectMouse::Up, TPoint(Cell(3)->Bounds.Left + 5, from.Y));
  EXPECT_EQ(VisibleCaptions(), (std::vector<std::string>{"C0", "C1", "C2", "C3"}));
  EXPECT_TRUE(Events.Log.empty());
  EXPECT_EQ(Controller()->MovingColumn(), nullptr);
  // Before the first header: it becomes the first.
  from = Centre(Cell(2)->Bounds);
  Press(from);
  MoveTo(from, TPoint(Cell(0)->Bounds.Left + 3, from.Y));
  object = dynamic_cast<TcxGridColumnHeaderMovingObject*>(Controller()->GetDragAndDropObject());
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->ArrowsVisible());
  Mouse(TInjectMouse::Up, TPoint(Cell(0)->Bounds.Left + 3, from.Y));
  EXPECT_EQ(VisibleCaptions(), (std::vector<std::string>{"C2", "C0", "C1", "C3"}));
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"pos C2"}));
}

TEST_F(TableViewControllerTest, AHeaderDraggedOffTheHeaderHidesOnlyWhenHidingIsAllowed) {
  MakeView(3, 2);
  ShowForm();
  const TPoint from = Centre(Cell(1)->Bounds);
  const TPoint off(from.X, Layout()->RowsViewInfo()->Bounds.Bottom - 5);
  struct {
    const char* Name;
    bool Hiding;
    TCursor Cursor;
    std::vector<std::string> Order;
  } cases[] = {
      {"hiding not allowed", false, crcxNoDrop, {"C0", "C1", "C2"}},
      {"hiding allowed", true, crcxRemove, {"C0", "C2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsCustomize()->SetColumnHiding(c.Hiding);
    Press(from);
    MoveTo(from, off);
    EXPECT_EQ(Screen->Cursor(), c.Cursor);
    Mouse(TInjectMouse::Up, off);
    EXPECT_EQ(VisibleCaptions(), c.Order);
  }
}

// ---------------------------------------------------------------------------------------------
// Sizing

TEST_F(TableViewControllerTest, AColumnTakesItsNewWidthOnlyAtTheReleaseAndNotBelowItsMinimum) {
  MakeView(3, 2, 80);
  ShowForm();
  auto edge = [&] { return TPoint(Cell(0)->Bounds.Right - 1, Centre(Cell(0)->Bounds).Y); };
  TPoint p = edge();
  ASSERT_EQ(Layout()->GetHitTest(p)->GetHitTestCode(), 203);
  Press(p);
  auto* object = dynamic_cast<TcxGridColumnHorzSizingObject*>(Controller()->GetDragAndDropObject());
  ASSERT_NE(object, nullptr) << "sizing starts at the press";
  EXPECT_EQ(Controller()->SizingColumn(), View->Columns(0));
  Mouse(TInjectMouse::Move, TPoint(p.X + 30, p.Y));
  EXPECT_EQ(View->Columns(0)->Width(), 80) << "nothing is sized while the mouse moves";
  EXPECT_TRUE(object->MarkVisible());
  EXPECT_EQ(object->GetSizingMarkBounds().Right, Cell(0)->Bounds.Left + 110);
  EXPECT_EQ(Screen->Cursor(), crcxHorzSize);
  Mouse(TInjectMouse::Up, TPoint(p.X + 30, p.Y));
  EXPECT_EQ(View->Columns(0)->Width(), 110);
  EXPECT_EQ(Controller()->SizingColumn(), nullptr);
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"size C0"}));
  // Far to the left: the minimum width.
  Relayout();
  p = edge();
  Press(p);
  Mouse(TInjectMouse::Move, TPoint(p.X - 200, p.Y));
  Mouse(TInjectMouse::Up, TPoint(p.X - 200, p.Y));
  EXPECT_EQ(View->Columns(0)->Width(), View->Columns(0)->MinWidth());
  // Released where it started: no change, no event.
  Events.Log.clear();
  Relayout();
  p = edge();
  Press(p);
  Mouse(TInjectMouse::Move, TPoint(p.X + 20, p.Y));
  Mouse(TInjectMouse::Move, p);
  Mouse(TInjectMouse::Up, p);
  EXPECT_TRUE(Events.Log.empty());
}

TEST_F(TableViewControllerTest, UnderAutoWidthsASizedColumnKeepsTheWidthItWasDraggedTo) {
  MakeView(4, 2, 60);
  View->OptionsView()->SetColumnAutoWidth(true);
  ShowForm();
  const int client = Layout()->GetClientBounds().Width();
  auto widths = [&] {
    std::vector<int> w;
    for (int i = 0; i < Header()->Count(); ++i) w.push_back(Cell(i)->Width());
    return w;
  };
  auto total = [](const std::vector<int>& AWidths) {
    int sum = 0;
    for (int w : AWidths) sum += w;
    return sum;
  };
  ASSERT_EQ(total(widths()), client);
  struct {
    const char* Name;
    int Column, Delta;
  } cases[] = {
      {"the first wider", 0, 30},    {"the second narrower", 1, -25},   {"the third wider", 2, 40},
      {"the last narrower", 3, -10}, {"the second wider again", 1, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Relayout();
    const std::vector<int> before = widths();
    const TPoint edge(Cell(c.Column)->Bounds.Right - 1, Centre(Cell(c.Column)->Bounds).Y);
    Press(edge);
    Mouse(TInjectMouse::Move, TPoint(edge.X + c.Delta, edge.Y));
    Mouse(TInjectMouse::Up, TPoint(edge.X + c.Delta, edge.Y));
    Relayout();
    const std::vector<int> after = widths();
    // The sized column is as wide as the mark showed at the release; the columns left of it
    // keep their widths (the last one sized: the others share the rest); every pixel is used.
    EXPECT_EQ(after[size_t(c.Column)], before[size_t(c.Column)] + c.Delta);
    if (c.Column < 3) {
      for (int i = 0; i < c.Column; ++i) EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << i;
    }
    EXPECT_EQ(total(after), client);
    // Laid out once more, nothing moves: the widths are the columns' own now.
    Relayout();
    EXPECT_EQ(widths(), after);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(View->VisibleColumns(i)->Width(), after[size_t(i)]) << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Customization form

TEST_F(TableViewControllerTest, TheCustomizationFormListsTheHiddenColumnsByCaption) {
  // The last column stays visible: the only visible column could not be hidden.
  MakeView(5, 2);
  View->Columns(3)->SetCaption("Alpha");
  View->Columns(3)->SetVisible(false);
  View->Columns(1)->SetCaption("Zulu");
  View->Columns(1)->SetVisible(false);
  View->Columns(2)->SetVisible(false);
  View->Columns(2)->SetHidden(true);
  ShowForm();
  Controller()->SetCustomization(true);
  Pump();
  TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"customization"}));
  // 180 by 300 at the grid's bottom-right corner.
  const TPoint corner = Grid->ClientToScreen(TPoint(Grid->ClientWidth(), Grid->ClientHeight()));
  EXPECT_EQ(form->BoundsRect(), TRect(corner.X - 180, corner.Y - 300, corner.X, corner.Y));
  EXPECT_EQ(form->Caption(), "Customization");
  TcxGridTableColumnsListBox* list = form->ColumnsListBox();
  ASSERT_EQ(list->Items()->Count(), 2) << "a Hidden column is never listed";
  EXPECT_EQ(list->Items()->Strings(0), "Alpha");
  EXPECT_EQ(list->Items()->Strings(1), "Zulu");
  EXPECT_TRUE(IsCustomizationPageTabVisible(form->ColumnsPage()));
  // A header dragged onto the form hides its column, which the list then shows in its place.
  const TPoint from = Centre(Cell(0)->Bounds);
  Press(from);
  const TPoint onForm = View->GetSite()->ScreenToClient(
      TPoint(form->BoundsRect().Left + 40, form->BoundsRect().Top + 60));
  MoveTo(from, onForm);
  Mouse(TInjectMouse::Up, onForm);
  EXPECT_FALSE(View->Columns(0)->Visible());
  ASSERT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(list->Items()->Strings(0), "Alpha");
  EXPECT_EQ(list->Items()->Strings(1), "C0");
  // Closing the form frees it and ends the customization.
  form->Close();
  Pump();
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
  EXPECT_FALSE(Controller()->Customization());
  // Without column moving the columns page shows no tab.
  View->OptionsCustomize()->SetColumnMoving(false);
  Controller()->SetCustomization(true);
  EXPECT_FALSE(IsCustomizationPageTabVisible(Controller()->CustomizationForm()->ColumnsPage()));
  Controller()->SetCustomization(false);
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
}

TEST_F(TableViewControllerTest, TheFormFollowsCaptionsVisibilityAndRemovedColumns) {
  MakeView(4, 2);
  View->Columns(1)->SetVisible(false);
  View->Columns(2)->SetVisible(false);
  ShowForm();
  Controller()->SetCustomization(true);
  TcxGridTableColumnsListBox* list = Controller()->CustomizationForm()->ColumnsListBox();
  auto items = [&] {
    std::vector<std::string> s;
    for (int i = 0; i < list->Items()->Count(); ++i) s.push_back(list->Items()->Strings(i).c_str());
    return s;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"C1", "C2"}));
  View->Columns(2)->SetCaption("A2");
  EXPECT_EQ(items(), (std::vector<std::string>{"A2", "C1"}));
  View->Columns(3)->SetVisible(false);
  EXPECT_EQ(items(), (std::vector<std::string>{"A2", "C1", "C3"}));
  View->Columns(1)->SetHidden(true);
  EXPECT_EQ(items(), (std::vector<std::string>{"A2", "C3"}));
  // A freed column leaves the list (no item keeps it).
  delete View->Columns(2);
  EXPECT_EQ(items(), (std::vector<std::string>{"C3"}));
  // A column freed while its header is dragged ends the drag.
  const TPoint from = Centre(Cell(0)->Bounds);
  Press(from);
  MoveTo(from, TPoint(from.X + 40, from.Y));
  ASSERT_TRUE(Controller()->IsDragging());
  delete View->Columns(0);
  EXPECT_FALSE(Controller()->IsDragging());
  EXPECT_EQ(Controller()->MovingColumn(), nullptr);
  Mouse(TInjectMouse::Up, TPoint(from.X + 40, from.Y));
  Controller()->SetCustomization(false);
}

TEST_F(TableViewControllerTest, AColumnDraggedFromTheFormToTheHeaderIsShownThere) {
  MakeView(3, 2);
  View->Columns(1)->SetVisible(false);
  ShowForm();
  Controller()->SetCustomization(true);
  Pump();
  TcxGridTableColumnsListBox* list = Controller()->CustomizationForm()->ColumnsListBox();
  ASSERT_EQ(list->Items()->Count(), 1);
  const TRect item = list->ItemRect(0);
  const TPoint start = list->ClientToScreen(Centre(item));
  // A short click does not start a drag.
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  InjectMouse(start.X, start.Y, TInjectMouse::Click);
  Pump();
  EXPECT_FALSE(Controller()->IsDragging());
  // Pressed on the item and moved over the header: the column goes before the drop place.
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  InjectMouse(start.X, start.Y, TInjectMouse::Down);
  Pump();
  const TPoint target =
      View->GetSite()->ClientToScreen(TPoint(Cell(1)->Bounds.Left + 3, Centre(Cell(1)->Bounds).Y));
  for (int i = 1; i <= 6; ++i) {
    InjectMouse(start.X + (target.X - start.X) * i / 6, start.Y + (target.Y - start.Y) * i / 6);
    Pump();
  }
  EXPECT_TRUE(Controller()->IsDragging());
  InjectMouse(target.X, target.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(VisibleCaptions(), (std::vector<std::string>{"C0", "C1", "C2"}));
  EXPECT_EQ(list->Items()->Count(), 0);
  Controller()->SetCustomization(false);
}

// ---------------------------------------------------------------------------------------------
// Group-by box

class GroupByBoxTest : public TableViewControllerTest {
protected:
  std::vector<TcxGridColumn*> Original;
  void MakeBoxView(int AColumns = 4) {
    MakeView(AColumns, 4, 80);
    View->OptionsView()->SetGroupByBox(true);
    for (int i = 0; i < AColumns; ++i) Original.push_back(View->Columns(i));
    ShowForm();
  }
  TcxGridGroupByBoxViewInfo* Box() { return Layout()->GroupByBoxViewInfo(); }
  TcxGridColumnHeaderViewInfo* BoxCell(int AIndex) { return Box()->Items(AIndex); }
  std::vector<std::string> GroupedCaptions() {
    std::vector<std::string> c;
    for (int i = 0; i < View->GroupedColumnCount(); ++i)
      c.push_back(View->GroupedColumns(i)->Caption().c_str());
    return c;
  }
  // The colour of a site pixel as the headless backend holds it.
  uint32_t PixelAt(TPoint P) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    TRect form;
    GetWindowRect(Form->Handle(), &form);
    const TPoint s = View->GetSite()->ClientToScreen(P);
    return px.at(size_t((s.Y - form.Top) * w + (s.X - form.Left))) & 0xFFFFFFu;
  }
  static uint32_t Rgb(TColor AColor) {
    const COLORREF c = ColorToRGB(AColor);
    return (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
};

TEST_F(GroupByBoxTest, GroupedColumnsStandAsAStaircaseOfButtonsAsWideAsTheirCaptions) {
  MakeBoxView();
  // Header buttons of a 10-point font are 21 pixels high.
  Grid->Font()->SetSize(10);
  struct {
    int Grouped, Height;
    std::vector<int> Tops;
  } cases[] = {
      {1, 10 * 2 + 1 + 16, {8}}, {2, 10 * 3 + 1 + 16, {8, 18}}, {3, 10 * 4 + 1 + 16, {8, 18, 28}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Grouped);
    // Grouped from the last column back, so that the grouping order is not the column order.
    View->Columns(c.Grouped - 1)->SetGroupIndex(0);
    Relayout();
    ASSERT_EQ(Box()->GetItemHeight(), 21);
    ASSERT_EQ(Box()->Count(), c.Grouped);
    const TRect box = Box()->Bounds;
    EXPECT_EQ(box.Height(), c.Height);
    EXPECT_EQ(Header()->Bounds.Top, box.Bottom) << "the header follows the box";
    int left = box.Left + 6;
    for (int i = 0; i < c.Grouped; ++i) {
      TcxGridColumnHeaderViewInfo* cell = BoxCell(i);
      EXPECT_EQ(cell->Column(), View->Columns(c.Grouped - 1 - i));
      EXPECT_EQ(cell->Bounds.Left, left) << i;
      EXPECT_EQ(cell->Bounds.Top - box.Top, c.Tops[size_t(i)]) << i;
      EXPECT_EQ(cell->Bounds.Height(), 21);
      // As wide as the caption needs, not as the column's 80 pixels.
      EXPECT_EQ(cell->Bounds.Width(), cell->GetBestFitWidth());
      EXPECT_LT(cell->Bounds.Width(), 80);
      left = cell->Bounds.Right + 4;
    }
  }
  // The connectors between neighbours are painted in the button text colour.
  Relayout();
  View->GetSite()->Update();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TRect b = BoxCell(i)->Bounds;
    for (int y = b.Bottom; y < b.Bottom + 4; ++y)
      EXPECT_EQ(PixelAt(TPoint(b.Right - 8, y)), Rgb(clBtnText)) << y;
    for (int x = b.Right - 8; x < b.Right + 4; ++x)
      EXPECT_EQ(PixelAt(TPoint(x, b.Bottom + 3)), Rgb(clBtnText)) << x;
    EXPECT_EQ(PixelAt(TPoint(b.Right, b.Bottom + 1)), Rgb(Box()->Params.Color));
  }
}

TEST_F(GroupByBoxTest, WithoutGroupingTheBoxShowsItsHintSixPixelsFromItsLeftEdge) {
  MakeBoxView();
  TcxGridGroupByBoxViewInfo* box = Box();
  EXPECT_EQ(box->Text, "Drag a column header here to group by that column");
  EXPECT_EQ(box->Bounds.Height(), Layout()->GetFontHeight(box->Params.Font) + 22);
  View->GetSite()->Update();
  auto textColumns = [&] {
    // The leftmost column of the box holding a text pixel, else -1.
    const TRect b = Box()->Bounds;
    for (int x = b.Left; x < b.Right; ++x)
      for (int y = b.Top + 1; y < b.Bottom - 1; ++y)
        if (PixelAt(TPoint(x, y)) == Rgb(Box()->Params.TextColor)) return x - b.Left;
    return -1;
  };
  const int first = textColumns();
  EXPECT_GE(first, 6);
  EXPECT_LE(first, 9) << "the hint begins at the text indent";
  // Grouped, the hint gives way to the buttons; hidden, the box gives its height to the rows.
  View->Columns(1)->SetGroupIndex(0);
  Relayout();
  EXPECT_EQ(Box()->Text, "");
  // The box answers its own hit test, a button the column's header hit test in kind 2, and a
  // click on the button sorts the grouped column the other way.
  EXPECT_EQ(Layout()
                ->GetHitTest(TPoint(Box()->Bounds.Right - 5, Box()->Bounds.Top + 3))
                ->GetHitTestCode(),
            201);
  const TPoint button = Centre(BoxCell(0)->Bounds);
  auto* hit = dynamic_cast<TcxGridColumnHeaderHitTest*>(Layout()->GetHitTest(button));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Column, View->Columns(1));
  EXPECT_EQ(hit->ColumnContainerKind, 2);
  ASSERT_EQ(View->Columns(1)->SortOrder(), soAscending);
  Press(button);
  Mouse(TInjectMouse::Up, button);
  EXPECT_EQ(View->Columns(1)->SortOrder(), soDescending);
  EXPECT_EQ(View->Columns(1)->GroupIndex(), 0);
  const int rowsTop = Layout()->RowsViewInfo()->RowsAreaBounds.Top;
  View->OptionsView()->SetGroupByBox(false);
  Relayout();
  EXPECT_EQ(Box()->Height, 0);
  const int h = Box()->GetItemHeight();
  EXPECT_EQ(Layout()->RowsViewInfo()->RowsAreaBounds.Top, rowsTop - (h / 2 * 2 + h % 2 + 16));
  EXPECT_EQ(View->GroupedColumnCount(), 1);
}

TEST_F(GroupByBoxTest, TheArrowsMarkTheDropPlaceAmongTheButtons) {
  MakeBoxView();
  Grid->Font()->SetSize(10); // buttons 21 high: steps of 10
  Relayout();
  TcxGridColumnHeaderMovingObject object(View->GetSite());
  object.Column = View->Columns(3);
  object.SourceItemContainerKind = ckHeader;
  object.DestItemContainerKind = ckGroupByBox;
  object.DestZone = std::make_unique<TcxGridColumnContainerZone>(0);
  // An empty box: its bounds 6 in from the left and 8 in from the top and the bottom.
  TRect box = Box()->Bounds;
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft),
            TRect(box.Left + 6, box.Top + 8, box.Right, box.Bottom - 8));
  View->Columns(0)->SetGroupIndex(0);
  View->Columns(1)->SetGroupIndex(1);
  Relayout();
  const TRect first = BoxCell(0)->Bounds, second = BoxCell(1)->Bounds;
  struct {
    int Drop;
    TRect Expected;
  } cases[] = {
      {0, TRect(first.Left - 2, first.Top, first.Right, first.Bottom)},
      // Raised by half the step of 10.
      {1, TRect(second.Left - 2, second.Top - 5, second.Right, second.Bottom)},
      {2, TRect(second.Right + 2, second.Top, second.Right + 2, second.Bottom)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Drop);
    object.DestZone = std::make_unique<TcxGridColumnContainerZone>(c.Drop);
    EXPECT_EQ(object.GetArrowAreaBounds(gapLeft), c.Expected);
  }
}

TEST_F(GroupByBoxTest, DraggingIntoTheBoxGroupsAtTheDropPlaceAndOutOfItUngroups) {
  MakeBoxView();
  enum TFrom { FromHeader, FromBox };
  enum TTo { ToBoxItem, ToBoxEnd, ToHeaderCell, ToRows };
  struct {
    const char* Name;
    std::vector<int> Grouped; // grouped before the drag, in order
    bool HideOnGrouping;
    TFrom From;
    int Source; // a column index (from the header) or a button index (from the box)
    TTo To;
    int Target; // the button or header cell dropped before
    int Kind, Drop;
    bool Arrows;
    std::vector<std::string> ExpectedGrouped, ExpectedVisible, ExpectedLog;
  } cases[] = {
      // clang-format off
      {"into the empty box, hidden", {}, true, FromHeader, 1, ToBoxItem, 0,
       ckGroupByBox, 0, true, {"C1"}, {"C0", "C2", "C3"}, {"pos C1"}},
      {"into the empty box, kept", {}, false, FromHeader, 1, ToBoxItem, 0,
       ckGroupByBox, 0, true, {"C1"}, {"C0", "C1", "C2", "C3"}, {"pos C1"}},
      {"before the first button", {0}, false, FromHeader, 2, ToBoxItem, 0,
       ckGroupByBox, 0, true, {"C2", "C0"}, {"C0", "C1", "C2", "C3"}, {"pos C2"}},
      {"after the last button", {0}, false, FromHeader, 2, ToBoxEnd, 0,
       ckGroupByBox, 1, true, {"C0", "C2"}, {"C0", "C1", "C2", "C3"}, {"pos C2"}},
      {"a button after the last", {0, 1}, false, FromBox, 0, ToBoxEnd, 0,
       ckGroupByBox, 2, true, {"C1", "C0"}, {"C0", "C1", "C2", "C3"}, {"pos C0"}},
      {"a button before the first", {0, 1}, false, FromBox, 1, ToBoxItem, 0,
       ckGroupByBox, 0, true, {"C1", "C0"}, {"C0", "C1", "C2", "C3"}, {"pos C1"}},
      {"a button just after itself", {0, 1}, false, FromBox, 0, ToBoxItem, 1,
       ckGroupByBox, 1, false, {"C0", "C1"}, {"C0", "C1", "C2", "C3"}, {}},
      {"a button into the header", {0}, true, FromBox, 0, ToHeaderCell, 2,
       ckHeader, 2, true, {}, {"C1", "C2", "C0", "C3"}, {"pos C0"}},
      {"a button onto the rows, hidden", {0}, true, FromBox, 0, ToRows, 0,
       ckNone, -1, false, {}, {"C0", "C1", "C2", "C3"}, {"pos C0"}},
      {"a button onto the rows, kept", {1}, false, FromBox, 0, ToRows, 0,
       ckNone, -1, false, {}, {"C0", "C1", "C2", "C3"}, {"pos C1"}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Back to four visible columns in their first order, nothing grouped.
    for (int i = 0; i < 4; ++i) {
      Original[size_t(i)]->SetGroupIndex(-1);
      Original[size_t(i)]->SetVisible(true);
      View->ChangeItemIndex(Original[size_t(i)], i);
    }
    View->OptionsCustomize()->SetColumnHidingOnGrouping(c.HideOnGrouping);
    for (size_t g = 0; g < c.Grouped.size(); ++g) {
      TcxGridColumn* column = Original[size_t(c.Grouped[g])];
      column->SetGroupIndex(int(g));
      if (c.HideOnGrouping) column->SetVisible(false);
    }
    Relayout();
    Events.Log.clear();
    const TPoint from =
        Centre(c.From == FromHeader ? Cell(c.Source)->Bounds : BoxCell(c.Source)->Bounds);
    TPoint to;
    switch (c.To) {
    case ToBoxItem:
      to = Box()->Count() == 0
               ? TPoint(Box()->Bounds.Left + 20, Centre(Box()->Bounds).Y)
               : TPoint(BoxCell(c.Target)->Bounds.Left + 3, Centre(BoxCell(c.Target)->Bounds).Y);
      break;
    case ToBoxEnd: {
      const TRect last = BoxCell(Box()->Count() - 1)->Bounds;
      to = TPoint(last.Right + 10, Centre(last).Y);
      break;
    }
    case ToHeaderCell:
      to = TPoint(Cell(c.Target)->Bounds.Left + 3, Centre(Cell(c.Target)->Bounds).Y);
      break;
    case ToRows: to = TPoint(100, Header()->Bounds.Bottom + 40); break;
    }
    Press(from);
    MoveTo(from, to);
    auto* object =
        dynamic_cast<TcxGridColumnHeaderMovingObject*>(Controller()->GetDragAndDropObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->DestItemContainerKind, c.Kind);
    EXPECT_EQ(object->DestZone ? object->DestZone->ItemIndex : -1, c.Drop);
    EXPECT_EQ(object->ArrowsVisible(), c.Arrows);
    if (c.To == ToRows) {
      EXPECT_EQ(object->GetDragAndDropCursor(false), crcxRemove);
    }
    Mouse(TInjectMouse::Up, to);
    EXPECT_EQ(GroupedCaptions(), c.ExpectedGrouped);
    EXPECT_EQ(VisibleCaptions(), c.ExpectedVisible);
    EXPECT_EQ(Events.Log, c.ExpectedLog);
  }
}

TEST_F(GroupByBoxTest, TheOnlyVisibleColumnStaysWhenDraggedOffOrGrouped) {
  MakeBoxView(2);
  View->Columns(1)->SetVisible(false);
  View->OptionsCustomize()->SetColumnHiding(true);
  Relayout();
  TPoint from = Centre(Cell(0)->Bounds);
  TPoint to(100, Header()->Bounds.Bottom + 40);
  Press(from);
  MoveTo(from, to);
  auto* object =
      dynamic_cast<TcxGridColumnHeaderMovingObject*>(Controller()->GetDragAndDropObject());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetDragAndDropCursor(false), crcxNoDrop);
  Mouse(TInjectMouse::Up, to);
  EXPECT_TRUE(View->Columns(0)->Visible());
  // Grouped by it, it keeps its header.
  from = Centre(Cell(0)->Bounds);
  to = TPoint(Box()->Bounds.Left + 20, Centre(Box()->Bounds).Y);
  Press(from);
  MoveTo(from, to);
  Mouse(TInjectMouse::Up, to);
  EXPECT_EQ(GroupedCaptions(), (std::vector<std::string>{"C0"}));
  EXPECT_TRUE(View->Columns(0)->Visible());
}

// ---------------------------------------------------------------------------------------------
// Customization switches

TEST_F(GroupByBoxTest, EachCustomizationSwitchCombinesWithTheColumnsOwnOption) {
  MakeBoxView(2);
  TcxGridTableOptionsCustomize* customize = View->OptionsCustomize();
  TcxGridColumn* column = View->Columns(0);
  TcxGridColumnOptions* options = column->Options();
  struct {
    const char* Name;
    std::function<void(bool)> SetView, SetColumn;
    std::function<bool()> Answer;
  } cases[] = {
      {"filter button", [&](bool v) { customize->SetColumnFiltering(v); },
       [&](bool v) { options->SetFiltering(v); }, [&] { return column->CanFilter(true); }},
      {"grouping", [&](bool v) { customize->SetColumnGrouping(v); },
       [&](bool v) { options->SetGrouping(v); }, [&] { return column->CanGroup(); }},
      {"sorting", [&](bool v) { customize->SetColumnSorting(v); },
       [&](bool v) { options->SetSorting(v); }, [&] { return column->CanSort(); }},
      {"moving", [&](bool v) { customize->SetColumnMoving(v); },
       [&](bool v) { options->SetMoving(v); }, [&] { return column->CanMove(); }},
      {"hiding needs moving", [&](bool v) { customize->SetColumnMoving(v); },
       [&](bool v) { options->SetMoving(v); }, [&] { return column->CanHide(); }},
      {"horizontal sizing", [&](bool v) { customize->SetColumnHorzSizing(v); },
       [&](bool v) { options->SetHorzSizing(v); }, [&] { return column->CanHorzSize(); }},
  };
  for (const auto& c : cases)
    for (bool view : {true, false})
      for (bool own : {true, false}) {
        SCOPED_TRACE(std::string(c.Name) + (view ? " view on" : " view off") +
                     (own ? " column on" : " column off"));
        c.SetView(view);
        c.SetColumn(own);
        EXPECT_EQ(c.Answer(), view && own);
        c.SetView(true);
        c.SetColumn(true);
      }
  // The filter builder lists the column whatever the header shows; a column that cannot be
  // sized keeps its width as its minimum.
  customize->SetColumnFiltering(false);
  EXPECT_TRUE(column->IsFilterable());
  EXPECT_EQ(View->FilterableItemCount(), 2);
  customize->SetColumnHorzSizing(false);
  EXPECT_EQ(column->MinWidth(), column->Width());
  // A copy of the options carries every switch.
  customize->SetColumnGrouping(false);
  customize->SetDataRowSizing(true);
  TcxGridTableOptionsCustomize copy(View);
  copy.Assign(customize);
  EXPECT_FALSE(copy.ColumnFiltering());
  EXPECT_FALSE(copy.ColumnHorzSizing());
  EXPECT_FALSE(copy.ColumnGrouping());
  EXPECT_TRUE(copy.ColumnSorting());
  EXPECT_TRUE(copy.DataRowSizing());
}

TEST_F(GroupByBoxTest, WithASwitchOffTheMouseLeavesTheHeaderAsItIs) {
  MakeBoxView(3);
  TcxGridTableOptionsCustomize* customize = View->OptionsCustomize();
  auto drag = [&](TPoint AFrom, TPoint ATo) {
    Press(AFrom);
    MoveTo(AFrom, ATo);
    Mouse(TInjectMouse::Up, ATo);
    Relayout();
  };
  auto filterButtons = [&] {
    int n = 0;
    for (int i = 0; i < Header()->Count(); ++i)
      for (int a = 0; a < Cell(i)->AreaCount(); ++a)
        if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(Cell(i)->Areas(a))) ++n;
    return std::to_string(n) + " filter buttons";
  };
  // Each action does what the mouse does to the header now and answers what it shows after.
  struct {
    const char* Name;
    std::function<void(bool)> Set;
    std::function<std::string()> Act;
    std::string Off, On;
  } cases[] = {
      {"filtering", [&](bool v) { customize->SetColumnFiltering(v); }, filterButtons,
       "0 filter buttons", "3 filter buttons"},
      {"sizing", [&](bool v) { customize->SetColumnHorzSizing(v); },
       [&] {
         const TPoint edge(Cell(0)->Bounds.Right - 1, Centre(Cell(0)->Bounds).Y);
         const int code = Layout()->GetHitTest(edge)->GetHitTestCode();
         drag(edge, TPoint(edge.X + 30, edge.Y));
         return "code " + std::to_string(code) + ", width " +
                std::to_string(View->VisibleColumns(0)->Width());
       },
       "code 202, width 80", "code 203, width 110"},
      {"sorting", [&](bool v) { customize->SetColumnSorting(v); },
       [&] {
         const TPoint p(Cell(1)->Bounds.Left + 8, Centre(Cell(1)->Bounds).Y);
         Press(p);
         Mouse(TInjectMouse::Up, p);
         Relayout();
         return std::string(View->VisibleColumns(1)->SortOrder() == soAscending ? "sorted"
                                                                                : "unsorted");
       },
       "unsorted", "sorted"},
      {"moving", [&](bool v) { customize->SetColumnMoving(v); },
       [&] {
         const TPoint from = Centre(Cell(2)->Bounds);
         Press(from);
         MoveTo(from, TPoint(Cell(0)->Bounds.Left + 4, from.Y));
         const bool dragging = Controller()->IsDragging();
         Mouse(TInjectMouse::Up, TPoint(Cell(0)->Bounds.Left + 4, from.Y));
         Relayout();
         std::string order;
         for (const std::string& c : VisibleCaptions()) order += c + " ";
         return order + (dragging ? "dragged" : "not dragged");
       },
       "C0 C1 C2 not dragged", "C2 C0 C1 dragged"},
      {"grouping", [&](bool v) { customize->SetColumnGrouping(v); },
       [&] {
         drag(Centre(Cell(1)->Bounds), TPoint(Box()->Bounds.Left + 20, Centre(Box()->Bounds).Y));
         return std::to_string(View->GroupedColumnCount()) + " grouped";
       },
       "0 grouped", "1 grouped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set(false);
    Relayout();
    EXPECT_EQ(c.Act(), c.Off);
    c.Set(true);
    Relayout();
    EXPECT_EQ(c.Act(), c.On);
  }
}

// Rows edited and left one by one as an operator does it (F2, the text, Enter, Down), past the
// bottom so that every Down scrolls: the window then shows what a full repaint of it draws,
// and the vertical scroll bar's thumb has followed the focused row. Rows wider than the window,
// the same scrolled sideways, and rows narrower than it (the background right of them is not
// moved by the scroll).
struct TEditDownCase {
  const char* Name;
  int Width;
  bool ScrolledSideways;
};
class EditDownTest : public TableViewControllerTest,
                     public ::testing::WithParamInterface<TEditDownCase> {};
INSTANTIATE_TEST_SUITE_P(Widths, EditDownTest,
                         ::testing::Values(TEditDownCase{"wider", 90, false},
                                           TEditDownCase{"wider_scrolled", 90, true},
                                           TEditDownCase{"narrower", 40, false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_P(EditDownTest, EditingRowsDownPastTheBottomShowsWhatAFullRepaintDraws) {
  MakeView(4, 300, GetParam().Width);
  ShowForm();
  if (GetParam().ScrolledSideways) {
    Controller()->SetLeftPos(50);
    Pump();
    ASSERT_EQ(Controller()->LeftPos(), 50);
  }
  Controller()->FocusRecordByIndex(0, true);
  Controller()->SetFocusedItem(View->Columns(1));
  View->GetSite()->SetFocus();
  Pump();
  const TRect thumbBefore = View->GetSite()->VScrollBar()->ThumbRect();
  for (int row = 0; row < 60; ++row) {
    InjectKeyPress(VK_F2);
    Pump();
    InjectText(AnsiString("e" + std::to_string(row)));
    InjectKeyPress(VK_RETURN);
    Pump();
    InjectKeyPress(VK_DOWN);
    Pump();
  }
  // A burst of keys before the next paint.
  for (int k = 0; k < 25; ++k) InjectKeyPress(VK_DOWN);
  Pump();
  ASSERT_EQ(Controller()->FocusedRowIndex(), 85);
  EXPECT_GT(Controller()->TopRecordIndex(), 40) << "the rows did not scroll";
  EXPECT_EQ(View->DataController()->GetValue(59, 1).AsString(), AnsiString("e59"));
  int w = 0, h = 0;
  const std::vector<uint32_t> shown = WindowPixels(Form->Handle(), &w, &h);
  EXPECT_GT(View->GetSite()->VScrollBar()->ThumbRect().Top, thumbBefore.Top) << "the thumb stayed";
  RedrawWindow(Form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  const std::vector<uint32_t> repainted = WindowPixels(Form->Handle(), &w, &h);
  ASSERT_EQ(shown.size(), repainted.size());
  int differ = 0;
  for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != repainted[i] ? 1 : 0;
  EXPECT_EQ(differ, 0) << "pixels that differ from a full repaint";
}

} // namespace
