// The table view's controller beyond header clicks: horizontal scrolling in pixels, paging over
// rows, the keys of rows, cells and the new-item row, automatic scrolling while a column is
// dragged, and the customization form.

#include "grid/views/cxGridTableController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/foundation/cxControls.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridFilterDropDown.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Turns scroll bar codes, keys, drag timer ticks and changes of the column set into a scroll
// offset, a focused row or cell, and fitting column widths. Horizontal moves meet in SetLeftPos,
// which clamps the pixel offset FLeftPos, lays the view out and then raises the event. Keys pass
// through a first choice here, then the base class, then the defaults here, and a key set to 0
// counts as used up. Layout, focus changes and events can end the view's life, so the longer
// methods hold a TcxGridViewDestroyGuard and ask it before touching the view again.
BEGIN_PUBLISHED(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
  PUBLISH_PROPERTY_DEFAULT(ColumnFiltering, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnGrouping, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnHiding, false)
  PUBLISH_PROPERTY_DEFAULT(ColumnHidingOnGrouping, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnHorzSizing, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnMoving, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnSorting, true)
  PUBLISH_PROPERTY_DEFAULT(DataRowSizing, false)
  PUBLISH_PROPERTY_DEFAULT(GroupRowSizing, false)
END_PUBLISHED(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
BEGIN_PUBLISHED(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)
  PUBLISH_PROPERTY_DEFAULT(ExpandMasterRowOnDblClick, true)
END_PUBLISHED(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)

namespace {
constexpr int cxAutoScrollInterval = 35; // ms between automatic scroll steps
constexpr int cxAutoScrollZone = 15;     // pixels at the content's left and right edges
constexpr int cxHorzScrollStep = 10;     // pixels of one horizontal scroll step
} // namespace

// Filtering and horizontal sizing go through their setters because a change of either needs a new
// layout; the other fields are written directly. The base class is called for a source of any
// class, even when the cast fails and nothing is copied here.
void TcxGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableOptionsCustomize*>(Source)) {
    SetColumnFiltering(source->FColumnFiltering);
    FColumnHiding = source->FColumnHiding;
    FColumnHidingOnGrouping = source->FColumnHidingOnGrouping;
    SetColumnHorzSizing(source->FColumnHorzSizing);
    FDataRowSizing = source->FDataRowSizing;
    FGroupRowSizing = source->FGroupRowSizing;
  }
  TcxCustomGridTableOptionsCustomize::Assign(Source);
}

void TcxGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableOptionsBehavior*>(Source))
    FExpandMasterRowOnDblClick = source->FExpandMasterRowOnDblClick;
  TcxCustomGridTableOptionsBehavior::Assign(Source);
}

// The layout is redone only when SetIfChanged reports a change, so assigning equal options costs
// nothing.
void TcxGridTableOptionsCustomize::SetColumnFiltering(bool Value) {
  if (SetIfChanged(FColumnFiltering, Value)) LayoutChanged();
}

void TcxGridTableOptionsCustomize::SetColumnHorzSizing(bool Value) {
  if (SetIfChanged(FColumnHorzSizing, Value)) LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Hit tests naming the table view's drag objects

TcxDragAndDropObjectClass TcxGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  // A footer cell of the column (kind 4) never moves it: only headers and the customization
  // form's items do.
  if (!Column || !Column->CanMove() || ColumnContainerKind == 4) return nullptr;
  // The class is asked of the controller, so a view with another kind of controller yields null
  // and its headers start no drag.
  auto* controller = dynamic_cast<TcxGridTableController*>(Column->GridView()->Controller());
  return controller ? controller->GetColumnHeaderDragAndDropObjectClass() : nullptr;
}

TCursor TcxGridColumnHeaderHorzSizingEdgeHitTest::Cursor() const { return crcxHorzSize; }

TcxDragAndDropObjectClass TcxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxDragAndDropObjectClass::Of<TcxGridColumnHorzSizingObject>();
}

TCursor TcxGridRowSizingEdgeHitTest::Cursor() const { return crcxVertSize; }

TcxDragAndDropObjectClass TcxGridRowSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxDragAndDropObjectClass::Of<TcxGridRowSizingObject>();
}

// ---------------------------------------------------------------------------------------------
// Horizontal scrolling

TcxGridTableController::~TcxGridTableController() {
  // The timer's event is bound to this controller, so the timer goes before the controller does.
  delete FFilterPopup;
  FFilterPopup = nullptr;
  FScrollTimer.reset();
  if (FCustomizationForm) {
    // The field is cleared and the form told to forget the controller before the delete, so the
    // form's own teardown does not call back into a controller that is half destroyed.
    TcxGridTableCustomizationForm* form = FCustomizationForm;
    FCustomizationForm = nullptr;
    form->ForgetController();
    delete form;
  }
}

// Limits an offset to what can be scrolled. With 1000 pixels of columns in a 300 pixel client area
// the limit is 700, so 750 becomes 700. With 200 pixels of columns the limit is -100, and taking
// the maximum with 0 last still gives 0.
int TcxGridTableController::CheckLeftPos(int Value) {
  auto* vi = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  if (!vi) return 0;
  const int limit = vi->DataWidth() - vi->GetClientBounds().Width();
  return std::max(std::min(Value, limit), 0);
}

void TcxGridTableController::SetLeftPos(int Value) {
  // Clamping comes before the comparison, so a scroll past either end ends here without a layout
  // or an event.
  Value = CheckLeftPos(Value);
  if (Value == FLeftPos) return;
  FLeftPos = Value;
  TcxGridViewDestroyGuard guard(GridView());
  DoMakeLeftPosVisible();
  if (guard.Alive()) static_cast<TcxGridTableView*>(GridView())->DoLeftPosChanged();
}

void TcxGridTableController::DoMakeLeftPosVisible() { GridView()->SizeChanged(); }

void TcxGridTableController::CheckCoordinates() {
  TcxCustomGridTableController::CheckCoordinates();
  // Looks pointless but clamps the old offset against the current sizes. When the columns shrink
  // from 1000 to 900 pixels in a 300 pixel client area, an offset of 700 drops to 600.
  SetLeftPos(FLeftPos);
}

void TcxGridTableController::InitScrollBars() {
  TcxCustomGridTableController::InitScrollBars();
  auto* vi = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  if (!vi) return;
  // The range is inclusive, hence the -1. With a range of 0 to 999 and a page of 300, the thumb
  // stops at 700, the same limit CheckLeftPos gives.
  SetScrollBarInfo(sbHorizontal, 0, vi->DataWidth() - 1, cxHorzScrollStep,
                   vi->GetClientBounds().Width(), FLeftPos, true, IsNavigatorHidden());
}

void TcxGridTableController::Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) {
  if (AKind == sbHorizontal) {
    auto* vi = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
    const int page = vi ? vi->GetClientBounds().Width() : 0;
    switch (ACode) {
    case scLineUp: SetLeftPos(FLeftPos - cxHorzScrollStep); break;
    case scLineDown: SetLeftPos(FLeftPos + cxHorzScrollStep); break;
    case scPageUp: SetLeftPos(FLeftPos - page); break;
    case scPageDown: SetLeftPos(FLeftPos + page); break;
    case scTrack: SetLeftPos(APosition); break;
    default: break;
    }
    // The caller gets the clamped offset back, so the thumb rests where the content really is.
    // scPosition needs no case, as scTrack has already moved the content during the drag.
    APosition = FLeftPos;
    return;
  }
  // The thumb is applied at its release in grid mode (each step reloads the buffer) and while
  // it is dragged otherwise.
  const bool gridMode = DataController()->IsGridMode();
  if ((ACode == scTrack && gridMode) || (ACode == scPosition && !gridMode)) {
    // A code that is not applied hands back the position in force instead of the thumb's.
    APosition = GetScrollBarPos();
    return;
  }
  TcxCustomGridTableController::Scroll(AKind, ACode, APosition);
}

// ---------------------------------------------------------------------------------------------
// Paging

void TcxGridTableController::ScrollPageDown() {
  if (TopRecordIndex() == -1) return;
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  const int visible = vi ? vi->VisibleRecordCount() : 0;
  // One record is kept as an overlap: with 10 visible from index 20 the new top is 29, the last
  // one seen before. With one or none visible the step is still 1, so paging always asks for a
  // move.
  SetTopRecordIndex(TopRecordIndex() + (visible > 1 ? visible - 1 : 1));
}

void TcxGridTableController::ScrollPageUp() {
  const int top = TopRecordIndex();
  if (top == -1) return;
  const bool gridMode = DataController()->IsGridMode();
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  const int visible = vi ? vi->VisibleRecordCount() : 0;
  int count;
  // Index 0 is the true beginning only outside grid mode. In grid mode it is the start of the
  // loaded buffer, so a page is still requested, through an index below 0.
  if (top == 0) {
    if (!gridMode) return;
    count = visible;
  } else {
    // Counts the rows that fit upwards from the top one, itself included. With top 20 and a count
    // of 8 the new top is 13, and the old top row ends up last on the page.
    count = GetPageRowCount(top, false);
    // A count of top + 1 means the counting ran out at index 0, not that the page was full. With
    // top 3, count 4 and 10 visible, the count becomes 10 and the requested top -6, which reaches
    // beyond the buffer.
    if (gridMode && count == top + 1 && count < visible) count = visible;
  }
  if (count <= 1) SetTopRecordIndex(top - 1);
  else if (gridMode) SetTopRecordIndex(top - count + 1);
  else SetTopRecordIndexInternal(top - count + 1);
}

// Finds the column's header cell and scrolls by the distance its bounds stick out of the client
// area. A column with no cell in the header, such as a hidden one, leaves the offset and the
// focused record's position alone.
void TcxGridTableController::MakeItemVisible(TcxCustomGridTableItem* AItem) {
  auto* vi = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  if (!AItem || !vi || !vi->HeaderViewInfo()) return;
  TcxGridHeaderViewInfo* header = vi->HeaderViewInfo();
  int position = -1;
  for (int i = 0; i < header->Count() && position == -1; ++i)
    if (header->GetColumn(i) == AItem) position = i;
  if (position == -1) return;
  MakeFocusedRecordVisible();
  TRect h = header->Items(position)->Bounds;
  const TRect c = vi->GetClientBounds();
  // A column at least as wide as the client area cannot show both edges, so its left edge is
  // aligned. At offset 50, with the cell at 120 and the client area at 0, the offset becomes 170.
  if (h.Width() >= c.Width()) {
    SetLeftPos(FLeftPos + h.Left - c.Left);
    return;
  }
  if (h.Right > c.Right) {
    const int before = FLeftPos;
    // The offset may be clamped, so the real shift is measured rather than assumed. A right edge
    // at 350 against 300 asks for 50 pixels more.
    SetLeftPos(FLeftPos + h.Right - c.Right);
    // The cell as the next layout places it.
    const int shift = FLeftPos - before;
    h.Left -= shift;
    h.Right -= shift;
  }
  // This acts only on a cell that began left of the client area: a narrower cell moved in from the
  // right still has its left edge inside.
  if (h.Left < c.Left) SetLeftPos(FLeftPos - (c.Left - h.Left));
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TcxGridTableController::IsNewItemRowFocused() {
  return GridView()->TableViewData()->NewItemRecord() && DataController()->IsNewItemRowFocused();
}

bool TcxGridTableController::FocusNewItemRow() {
  if (!GridView()->TableViewData()->NewItemRecord()) return false;
  DataController()->SetNewItemRowFocused(true);
  // The answer is read back from the data controller, because the request alone does not prove
  // that the row took the focus.
  return DataController()->IsNewItemRowFocused();
}

// The first switch takes the cases that must win over the base class, the second supplies what the
// base class left unused. AKey set to 0 tells the caller that the key is spent.
void TcxGridTableController::DoKeyDown(Word& AKey, TShiftState AShift) {
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  const bool hasNewItemRow = view->TableViewData()->NewItemRecord() != nullptr;
  const bool gridMode = DataController()->IsGridMode();
  TcxCustomGridRecord* focused = FocusedRecord();
  const bool cellSelect =
      view->OptionsSelection()->CellSelect() && focused && focused->GetHasCells();
  switch (AKey) {
  case VK_PRIOR:
    // Nothing lies above the new-item row, so Page Up is swallowed there.
    if (IsNewItemRowFocused()) {
      AKey = 0;
      return;
    }
    // In grid mode the first loaded record need not be the first of the data, so the data
    // controller is asked for the beginning instead.
    if (hasNewItemRow && (gridMode ? DataController()->IsBOF() : IsFirstRecordFocused())) {
      FocusNewItemRow();
      AKey = 0;
      return;
    }
    break;
  case VK_NEXT:
    // Page Down from the new-item row goes to the first row on screen, not a whole page further.
    if (IsNewItemRowFocused() && TopRecordIndex() != -1) {
      DataController()->SetNewItemRowFocused(false);
      if (guard.Alive() && FocusRecordByIndex(TopRecordIndex(), true)) {
        AKey = 0;
        return;
      }
    }
    break;
  case VK_LEFT:
  case VK_RIGHT:
    // With a cell focus the arrows move between cells and the key is used up, whether or not the
    // focus could move. On rows without cells, or with cell selection off, they reach the second
    // switch and scroll by pixels.
    if (cellSelect) {
      const bool cycle = view->OptionsBehavior()->FocusCellOnCycle();
      FocusNextItem(FocusedItemVisibleIndex(), AKey == VK_RIGHT, cycle, cycle);
      AKey = 0;
      return;
    }
    break;
  default: break;
  }
  TcxCustomGridTableController::DoKeyDown(AKey, AShift);
  if (!guard.Alive() || AKey == 0) return;
  const bool sync = !IsMultiSelectActive(true);
  switch (AKey) {
  case VK_LEFT: SetLeftPos(FLeftPos - cxHorzScrollStep); break;
  case VK_RIGHT: SetLeftPos(FLeftPos + cxHorzScrollStep); break;
  case VK_HOME:
  case VK_END:
    // The search starts just outside the row: from -1 forwards for Home, and for End from the item
    // count backwards, so with 5 visible items the first one tried is 4. Ctrl, or a row without
    // cells, makes these keys go to the first or last record.
    if (!AShift.Contains(ssCtrl) && cellSelect) {
      if (AKey == VK_HOME) FocusNextItem(-1, true, false, false);
      else FocusNextItem(view->VisibleItemCount(), false, false, false);
    } else if (gridMode) {
      if (AKey == VK_HOME) DataController()->GotoFirst();
      else DataController()->GotoLast();
    } else if (AKey == VK_HOME) {
      GoToFirst();
    } else {
      GoToLast(false);
    }
    break;
  case VK_UP:
    if (hasNewItemRow && !IsNewItemRowFocused() && IsFirstRecordFocused()) FocusNewItemRow();
    else GoToPrev(!AShift.Contains(ssShift), sync);
    break;
  case VK_DOWN:
    // The row on screen below the new-item row is the top one, which need not be the first record
    // when the view is scrolled.
    if (IsNewItemRowFocused()) {
      DataController()->SetNewItemRowFocused(false);
      if (guard.Alive()) FocusRecordByIndex(TopRecordIndex(), sync);
    } else {
      GoToNext(!AShift.Contains(ssShift), sync);
    }
    break;
  // Other keys leave with AKey intact, so they remain available to the caller.
  default: return;
  }
  if (guard.Alive()) AKey = 0;
}

void TcxGridTableController::FocusRecord(TcxCustomGridRecord* ARecord) {
  TcxCustomGridRecord* newItem = GridView()->TableViewData()->NewItemRecord();
  if (newItem && ARecord == newItem) {
    FocusNewItemRow();
    return;
  }
  if (newItem && ARecord && IsNewItemRowFocused()) {
    // The index is taken while the record is certain to exist; leaving the new-item row can change
    // the data and with it the record objects.
    const int index = ARecord->Index();
    TcxGridViewDestroyGuard guard(GridView());
    DataController()->SetNewItemRowFocused(false);
    if (guard.Alive()) ChangeFocusedRowIndex(index);
    return;
  }
  TcxCustomGridTableController::FocusRecord(ARecord);
}

// While the view has a new-item row, new records are entered there and not by appending.
bool TcxGridTableController::CanAppend() {
  return !GridView()->TableViewData()->NewItemRecord() && TcxCustomGridTableController::CanAppend();
}

bool TcxGridTableController::CanDelete(bool ACheckOptions) {
  return !IsNewItemRowFocused() && TcxCustomGridTableController::CanDelete(ACheckOptions);
}

bool TcxGridTableController::IsSelectionKey(Word AKey, TShiftState AShift, bool ARowChanged) {
  if (TcxCustomGridTableController::IsSelectionKey(AKey, AShift, ARowChanged)) return true;
  if (AKey == VK_UP || AKey == VK_DOWN) return true;
  if (AKey == VK_HOME || AKey == VK_END) {
    TcxCustomGridRecord* focused = FocusedRecord();
    // Without a cell focus Home and End move between records in DoKeyDown, and so affect the
    // selection as Up and Down do.
    return !(GridView()->OptionsSelection()->CellSelect() && focused && focused->GetHasCells());
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Automatic scrolling while dragging

int TcxGridTableController::GetHorzAutoScrollDirection(const TPoint& P) {
  auto* vi = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  if (!vi) return 0;
  // The content's columns, from the top of the view to its bottom: headers are dragged above
  // the rows.
  TRect c = vi->GetClientBounds();
  c.Top = vi->ClientBounds.Top;
  c.Bottom = vi->ClientBounds.Bottom;
  if (!PtInRect(c, P)) return 0;
  // The result is a direction code for AutoScrollStep: 1 is left, 2 is right. For content from 0
  // to 300, X below 15 gives 1 and X from 285 gives 2.
  if (P.X < c.Left + cxAutoScrollZone) return 1;
  if (P.X >= c.Right - cxAutoScrollZone) return 2;
  return 0;
}

int TcxGridTableController::GetAutoScrollDirection(int X, int Y) {
  // A direction found by the base class wins, so where both zones overlap the horizontal one has
  // to wait.
  const int direction = TcxCustomGridTableController::GetAutoScrollDirection(X, Y);
  return direction != 0 ? direction : GetHorzAutoScrollDirection(TPoint(X, Y));
}

void TcxGridTableController::SetScrollDirection(int Value) {
  // Mouse moves within one zone repeat the same value; returning here keeps them from restarting
  // the interval, which would hold back the next step.
  if (Value == FScrollDirection) return;
  FScrollTimer.reset();
  FScrollDirection = Value;
  if (Value == 0) return;
  FScrollTimer = std::make_unique<TTimer>(nullptr);
  FScrollTimer->SetInterval(Cardinal(cxAutoScrollInterval));
  FScrollTimer->SetOnTimer(MakeEvent<&TcxGridTableController::ScrollTimerTick>(this));
  FScrollTimer->SetEnabled(true);
}

// Makes one scroll step and returns false if there is nowhere left to go. The first switch only
// tests, so a drag object is not told of a scroll that will not happen.
bool TcxGridTableController::AutoScrollStep() {
  const int top = TopRecordIndex();
  int next = top + 1;
  switch (FScrollDirection) {
  case 1:
    if (FLeftPos <= 0) return false;
    break;
  case 2:
    // A last, shorter step is allowed: with a limit of 700, offset 695 still moves to 700, and
    // only at 700 does the clamped value equal the present one.
    if (CheckLeftPos(FLeftPos + cxHorzScrollStep) == FLeftPos) return false;
    break;
  case 3:
    if (top <= 0) return false;
    break;
  case 4:
    // The index is corrected in place; if it comes back as the old top, the last page is already
    // shown.
    CheckTopRecordIndex(next);
    if (next == top) return false;
    break;
  default: return false;
  }
  TcxGridViewDestroyGuard guard(GridView());
  auto* object =
      IsDragging() ? dynamic_cast<TcxGridDragAndDropObject*>(GetDragAndDropObject()) : nullptr;
  if (object) object->BeforeScrolling();
  switch (FScrollDirection) {
  case 1: SetLeftPos(FLeftPos - cxHorzScrollStep); break;
  case 2: SetLeftPos(FLeftPos + cxHorzScrollStep); break;
  case 3: SetTopRecordIndex(top - 1); break;
  default: SetTopRecordIndex(top + 1); break;
  }
  if (!guard.Alive()) return true;
  TcxGridSite* site = Site();
  if (object && site) {
    // Pending painting is finished before AfterScrolling, so the drag object meets the scrolled
    // picture on the screen.
    site->Update();
    if (!guard.Alive()) return true;
    object->AfterScrolling();
    // The drag goes on at the new scroll position.
    const TPoint p = site->ScreenToClient(GetMouseCursorPos());
    // The pointer may be resting, in which case Windows sends no move of its own. The message
    // carries the left button as held, because the drag is still on.
    site->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(p.X, p.Y));
  }
  return true;
}

// The result is ignored: at the end of the content the timer goes on ticking without effect until
// SetScrollDirection gets another value.
void TcxGridTableController::ScrollTimerTick(TObject*) { AutoScrollStep(); }

void TcxGridTableController::EndDragAndDrop(bool AAccepted) {
  TcxCustomGridTableController::EndDragAndDrop(AAccepted);
  SetPressedColumn(nullptr);
  // Direction 0 destroys the timer, so no step follows the end of the drag.
  SetScrollDirection(0);
}

// ---------------------------------------------------------------------------------------------
// Sizing support and the drag object classes

bool TcxGridColumn::IsForcingWidth() {
  // A column keeps its width in the layout if the base class says so or if it may not be sized;
  // otherwise only while another width is being forced and the column counts as fixed for that
  // sizing.
  if (TcxCustomGridTableItem::IsForcingWidth() || !Options()->HorzSizing()) return true;
  auto* controller =
      GridView() ? dynamic_cast<TcxGridTableController*>(GridView()->Controller()) : nullptr;
  return controller && controller->ForcingWidthItem() &&
         controller->IsColumnFixedDuringHorzSizing(this);
}

void TcxGridColumn::ForceWidth(int AValue) {
  // The widths on screen are stored first, so that the new width is applied to what the user sees.
  // The second call stores what the automatic layout then made of the other columns. Without
  // automatic widths both calls do nothing.
  ApplyAutoWidths();
  TcxCustomGridTableItem::ForceWidth(AValue);
  ApplyAutoWidths();
}

void TcxGridColumn::ApplyAutoWidths() {
  TcxGridTableView* view = GridView();
  if (!view || !view->OptionsView()->ColumnAutoWidth()) return;
  auto* layout = dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  if (!layout || !layout->HeaderViewInfo()) return;
  TcxGridHeaderViewInfo* header = layout->HeaderViewInfo();
  // The widths are read first: each write lays the view out anew once the update ends.
  std::vector<std::pair<TcxGridColumn*, int>> widths;
  for (int i = 0; i < header->Count(); ++i)
    widths.emplace_back(header->Items(i)->Column(), header->Items(i)->RealWidth());
  view->BeginUpdate();
  // Ends the update on every way out, including an exception from SetWidth.
  TScopeExit endUpdate([view] { view->EndUpdate(); });
  for (const auto& [column, width] : widths) column->SetWidth(width);
}

// Tells which columns hold still while one is sized. With A, B, C and D visible and C being sized,
// A, B and C are fixed and D absorbs the difference.
bool TcxGridTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) {
  if (!FSizingColumn || !AColumn) return false;
  if (AColumn == FSizingColumn) return true;
  auto* view = static_cast<TcxGridTableView*>(GridView());
  const int count = view->VisibleColumnCount();
  // Nothing lies to the right of the last column to absorb the difference, so when it is sized the
  // columns before it must give way.
  if (count > 0 && view->VisibleColumns(count - 1) == FSizingColumn) return false;
  // A hidden column has index -1, which would pass as being to the left, so it is excluded first.
  return AColumn->VisibleIndex() != -1 && AColumn->VisibleIndex() < FSizingColumn->VisibleIndex();
}

TcxDragAndDropObjectClass TcxGridTableController::GetColumnHeaderDragAndDropObjectClass() {
  return TcxDragAndDropObjectClass::Of<TcxGridColumnHeaderMovingObject>();
}

// ---------------------------------------------------------------------------------------------
// Customization

TcxGridTableCustomizationFormClass TcxGridTableController::GetCustomizationFormClass() {
  return TcxGridTableCustomizationFormClass::Of<TcxGridTableCustomizationForm>();
}

TRect TcxGridTableController::GetCustomizationFormBounds() {
  // Bounds already remembered win. Otherwise the form is 180 by 300 pixels in the grid's lower
  // right corner: a corner at 800, 600 on the screen gives 620, 300 to 800, 600.
  if (!CustomizationFormBounds.IsEmpty()) return CustomizationFormBounds;
  TcxCustomGrid* grid = GridView()->Grid();
  TPoint corner(0, 0);
  if (grid) {
    const TRect client = grid->ClientRect();
    corner = grid->ClientToScreen(TPoint(client.Right, client.Bottom));
  }
  return TRect(corner.X - 180, corner.Y - 300, corner.X, corner.Y);
}

void TcxGridTableController::SetCustomization(bool Value) {
  if (Value == FCustomization) return;
  // The flag changes before the form is created or deleted, so a nested call with the same value
  // returns at once.
  FCustomization = Value;
  TcxGridViewDestroyGuard guard(GridView());
  if (Value) {
    std::unique_ptr<TcxGridTableCustomizationForm> form = GetCustomizationFormClass().Create(this);
    // From here the controller owns the form through a plain pointer and must delete it, unless
    // the form reports its own destruction first.
    FCustomizationForm = form.release();
    FCustomizationForm->SetBoundsRect(GetCustomizationFormBounds());
    FCustomizationForm->Show();
  } else if (FCustomizationForm && !FCustomizationForm->ComponentState().Contains(csDestroying)) {
    TcxGridTableCustomizationForm* form = FCustomizationForm;
    // Cleared before the delete, so nothing called during the form's destruction can reach it
    // through the controller.
    FCustomizationForm = nullptr;
    delete form;
  }
  if (!guard.Alive()) return;
  if (TcxCustomGrid* grid = GridView()->Grid())
    grid->SendNotifications(gnkCustomization, GridView());
  if (guard.Alive()) static_cast<TcxGridTableView*>(GridView())->DoCustomization();
}

void TcxGridTableController::CustomizationFormDestroying() {
  // The form is already being destroyed by someone else. Dropping the pointer first keeps
  // SetCustomization from deleting it again, while the flag, the notification and the event still
  // follow.
  FCustomizationForm = nullptr;
  SetCustomization(false);
}

void TcxGridTableView::RefreshCustomizationForm() {
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  if (controller && controller->CustomizationForm()) controller->CustomizationForm()->RefreshData();
}

void TcxGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool Value) {
  TcxCustomGridTableView::ItemVisibilityChanged(AItem, Value);
  RefreshCustomizationForm();
}

void TcxGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  if (controller) {
    TcxCustomGridDragAndDropObject* object = controller->GetDragAndDropObject();
    auto* moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(object);
    auto* sizing = dynamic_cast<TcxCustomGridColumnSizingObject*>(object);
    // A drag holding this column is cancelled before the base class removes it, as the drag object
    // would otherwise keep a pointer to a column that is gone.
    if ((moving && moving->Column == AItem) || (sizing && sizing->Column == AItem))
      if (TcxGridSite* site = GetSite()) site->FinishDragAndDrop(false);
    // The controller's own pointers are cleared for the same reason, also when no drag is running.
    if (controller->MovingColumn() == AItem) controller->SetMovingColumn(nullptr);
    if (controller->SizingColumn() == AItem) controller->SetSizingColumn(nullptr);
  }
  TcxCustomGridTableView::RemoveItem(AItem);
  // Refreshed last, so the form's list is rebuilt without the removed column.
  RefreshCustomizationForm();
}

void TcxGridColumn::CaptionChanged() {
  TcxCustomGridTableItem::CaptionChanged();
  // A column that belongs to no view has no form to refresh.
  if (TcxGridTableView* view = GridView()) view->RefreshCustomizationForm();
}
