/*
 * Decides how the focus travels through the columns of a banded view and how the view follows a
 * horizontal scroll. For sideways moves, FindNextItem picks the first focusable column from the
 * list GetNextItemsList builds by walking the bands line by line. For Up and Down, KeyDown tries
 * the band rows of the current record first, and the inherited handling gets the key only when
 * that search fails. Scrolling goes through DoMakeLeftPosVisible, which prefers shifting the
 * laid-out cells and falls back to the inherited layout when ShiftScrolledParts declines. The
 * shift depends on the scroll position recorded in the view info, so each successful shift has to
 * update it.
 */
#include "grid/views/cxGridBandedTableController.h"

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"

#include <algorithm>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS_FACTORY(TcxGridBandedTableController, TcxGridTableController)

void TcxGridBandedTableController::DoMakeLeftPosVisible() {
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  const bool fixed = view->Bands()->FixedBandKinds() != fbkNone;
  if (fixed && view->Preview()->Active() && view->Preview()->AutoHeight()) {
    view->SizeChanged();
    return;
  }
  // True means the scroll is fully dealt with, including the case where nothing had to move; false
  // leaves the work to the inherited method.
  if (fixed && ShiftScrolledParts()) return;
  TcxGridTableController::DoMakeLeftPosVisible();
}

bool TcxGridBandedTableController::ShiftScrolledParts() {
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  auto* layout = dynamic_cast<TcxGridBandedTableViewInfo*>(ViewInfo());
  TcxGridSite* site = view->GetSite();
  if (!layout || !site || !site->HandleAllocated() || !layout->IsLaidOut()) return false;
  // Parts that follow the columns' places in their own ways are laid out anew.
  if (view->OptionsView()->Footer() || view->GroupedColumnCount() > 0 ||
      view->Preview()->Active() || view->OptionsView()->NewItemRow())
    return false;
  TcxGridBandedRowsViewInfo* rows = layout->BandedRowsViewInfo();
  // All rows are checked before anything is changed, so a refusal leaves the layout untouched for
  // the full relayout. The static_cast in the loop below relies on this check.
  for (int p = 0; p < rows->Count(); ++p)
    if (!dynamic_cast<TcxGridBandedDataRowViewInfo*>(rows->Items(p))) return false;
  // The delta only tells whether there is work to do. The distance each cell moves comes from its
  // own target position.
  const int delta = LeftPos() - layout->LaidOutLeftPos();
  if (delta == 0) return true;
  // The header has to come first, because the cells below are placed under their headers' new
  // positions.
  layout->HeaderViewInfo()->CalculatePart();
  for (int p = 0; p < rows->Count(); ++p) {
    auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(rows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i) {
      // Under its header again: a plain text cell as wide as before moves with its text by the
      // header's shift; other cells are laid out anew, their editors' parts taking their places.
      TcxGridTableDataCellViewInfo* cell = row->Cells(i);
      if (!cell || !cell->Calculated || !view->VisibleColumns(i)->CanScroll()) continue;
      TcxCustomEditViewInfo* edit = cell->EditViewInfo();
      // The class must match exactly, so an editor view info derived from the text one is
      // calculated anew. A cell at 300 whose place is now 260 is offset by -40.
      if (edit && edit->ClassType() == TcxCustomTextEditViewInfo::StaticClass() &&
          row->GetCellWidth(i) == cell->Bounds.Width())
        cell->OffsetCell(row->GetCellLeft(i) - cell->Bounds.Left, 0);
      else row->CalculateCell(i);
    }
    if (row->BandedCellsArea()->GetVisible()) row->BandedCellsArea()->FollowBands();
  }
  // The next call measures its delta from here. With a stale value, scrolling back to the old
  // position would give 0 and leave the cells where they are.
  layout->SetLaidOutLeftPos(LeftPos());
  view->InvalidateRect(layout->GetScrollableAreaBounds());
  site->UpdateScrollBars();
  return true;
}

namespace {
// The most lines a band of the view holds.
int MaxLineCount(TcxGridBands* ABands) {
  int result = 0;
  for (int i = 0; i < ABands->GetVisibleCount(); ++i) {
    TcxGridBandRows* rows = ABands->GetVisibleItem(i)->Rows();
    int lines = 0;
    for (int r = 0; r < rows->GetVisibleCount(); ++r) lines += rows->GetVisibleItem(r)->LineCount();
    result = std::max(result, lines);
  }
  return result;
}

// The visible row of ABand that starts on ALine; nil when none does. Every row starts on one
// line only, so a walk line by line enters each row once.
TcxGridBandRow* RowStartingAt(TcxGridBand* ABand, int ALine) {
  const int index = ABand->Rows()->GetRowIndexAtLine(ALine);
  if (index == -1) return nullptr;
  TcxGridBandRow* row = ABand->Rows()->GetVisibleItem(index);
  return row->LineOffset() == ALine ? row : nullptr;
}
} // namespace

// Take band A with one-line rows (a1 a2) and (a3), and band B with the row (b1). Going forward
// from a1 gives a2, b1, a3; going back from nil gives a3, b1, a2, a1. The list may hold columns
// that cannot take the focus, which callers must filter out. It stays empty when AItem itself
// cannot take it or has no visible place.
void TcxGridBandedTableController::GetNextItemsList(TcxGridBandedColumn* AItem, bool AGoForward,
                                                    std::vector<TcxGridBandedColumn*>& AList) {
  AList.clear();
  if (AItem && !AItem->CanFocus()) return;
  TcxGridBands* bands = static_cast<TcxGridBandedTableView*>(GridView())->Bands();
  const int lines = MaxLineCount(bands);
  const int bandCount = bands->GetVisibleCount();
  TcxGridBandRow* row = nullptr;
  int col = -1, line = 0, bandIndex = 0;
  if (AItem) {
    TcxGridBand* band = AItem->Position()->Band();
    row = AItem->Position()->BandRow();
    col = AItem->Position()->VisibleColIndex();
    if (!band || !row || col == -1 || band->VisibleIndex() == -1) return;
    line = row->LineOffset();
    bandIndex = band->VisibleIndex();
  } else {
    // From before the first band on the first line, or after the last band on the last line.
    if (!bands->FirstVisibleNonEmpty()) return;
    // One step outside the bands, since the search below moves bandIndex before it looks at a
    // band.
    bandIndex = AGoForward ? -1 : bandCount;
    line = AGoForward ? 0 : lines - 1;
  }
  for (;;) {
    // Within the row.
    const int next = col + (AGoForward ? 1 : -1);
    if (row && next >= 0 && next < row->GetVisibleCount()) {
      TcxGridBandedColumn* column = row->GetVisibleItem(next);
      if (column == AItem || std::find(AList.begin(), AList.end(), column) != AList.end()) return;
      AList.push_back(column);
      col = next;
      continue;
    }
    // On to the row of the next band starting on this line; after the last band one line on.
    TcxGridBandRow* found = nullptr;
    while (!found) {
      bandIndex += AGoForward ? 1 : -1;
      if (bandIndex >= bandCount || bandIndex < 0) {
        bandIndex = AGoForward ? 0 : bandCount - 1;
        line += AGoForward ? 1 : -1;
        if (line >= lines || line < 0) return;
      }
      found = RowStartingAt(bands->GetVisibleItem(bandIndex), line);
    }
    row = found;
    // One place outside the row, so that the next pass starts at its first or last column. A row
    // without visible columns fails the range test there and the walk moves on.
    col = AGoForward ? -1 : row->GetVisibleCount();
  }
}

int TcxGridBandedTableController::FindNextItem(int AFromVisibleIndex, bool AForward, bool& ACycled,
                                               bool AGoOnCycle) {
  ACycled = false;
  TcxCustomGridTableView* view = GridView();
  auto* from = AFromVisibleIndex >= 0 && AFromVisibleIndex < view->VisibleItemCount()
                   ? static_cast<TcxGridBandedColumn*>(view->VisibleItems(AFromVisibleIndex))
                   : nullptr;
  std::vector<TcxGridBandedColumn*> list;
  GetNextItemsList(from, AForward, list);
  for (TcxGridBandedColumn* column : list)
    if (column->CanFocus()) return column->VisibleIndex();
  // Without a starting column the first walk already covered the whole order, so a second would
  // find nothing new.
  if (!AGoOnCycle || !from) return -1;
  ACycled = true;
  // This walk starts from the edge and can come back to the starting column itself.
  GetNextItemsList(nullptr, AForward, list);
  for (TcxGridBandedColumn* column : list)
    if (column->CanFocus()) return column->VisibleIndex();
  return -1;
}

int TcxGridBandedTableController::FindNextItemVertically(int AItemIndex, bool AGoDown,
                                                         bool AGoOnCycle) {
  TcxCustomGridTableView* view = GridView();
  if (AItemIndex < 0 || AItemIndex >= view->VisibleItemCount()) return -1;
  auto* item = static_cast<TcxGridBandedColumn*>(view->VisibleItems(AItemIndex));
  TcxGridBand* band = item->Position()->Band();
  const int col = item->Position()->VisibleColIndex();
  if (!band || col == -1) return -1;
  std::vector<TcxGridBandedColumn*> list;
  for (int r = 0; r < band->Rows()->GetVisibleCount(); ++r) {
    TcxGridBandRow* row = band->Rows()->GetVisibleItem(r);
    if (row->GetVisibleCount() == 0) continue;
    // From column 2, a row of two columns gives its column 1. The item's own row gives the item
    // itself, which is how its place in the list is found below.
    list.push_back(row->GetVisibleItem(std::min(col, row->GetVisibleCount() - 1)));
  }
  const int at = int(std::find(list.begin(), list.end(), item) - list.begin());
  const int count = int(list.size());
  // When cycling, the steps stop at count - 1, just before the item would be reached again.
  for (int step = 1; step < count + (AGoOnCycle ? 0 : 1); ++step) {
    int i = at + (AGoDown ? step : -step);
    if (i < 0 || i >= count) {
      if (!AGoOnCycle) return -1;
      // The added count keeps the remainder from being negative: with three rows, -1 becomes 2 and
      // 3 becomes 0.
      i = (i % count + count) % count;
    }
    if (list[size_t(i)] != item && list[size_t(i)]->CanFocus())
      return list[size_t(i)]->VisibleIndex();
  }
  return -1;
}

bool TcxGridBandedTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) {
  auto* sizing = dynamic_cast<TcxGridBandedColumn*>(SizingColumn());
  auto* column = dynamic_cast<TcxGridBandedColumn*>(AColumn);
  if (!sizing || !column) return false;
  if (column == sizing) return true;
  // With columns A B C D in a row, sizing C holds A, B and C, while sizing D holds D alone.
  if (sizing->IsLast()) return false;
  TcxGridBandedColumnPosition* p = column->Position();
  return p->BandRow() && p->BandRow() == sizing->Position()->BandRow() &&
         p->VisibleColIndex() < sizing->Position()->VisibleColIndex();
}

bool TcxGridBandedTableController::FocusNextItemVertically(bool AGoDown, bool AGoOnCycle) {
  TcxCustomGridTableItem* focused = FocusedItem();
  const int index =
      FindNextItemVertically(focused ? focused->VisibleIndex() : -1, AGoDown, AGoOnCycle);
  if (index == -1) return false;
  SetFocusedItem(GridView()->VisibleItems(index));
  return true;
}

void TcxGridBandedTableController::KeyDown(Word& AKey, TShiftState AShift) {
  const bool vertical = AKey == VK_UP || AKey == VK_DOWN;
  TcxCustomGridRecord* record = FocusedRecord();
  const bool cells = vertical && record && record->GetHasCells() &&
                     GridView()->OptionsSelection()->CellSelect() && FocusedItem();
  if (cells && FocusNextItemVertically(AKey == VK_DOWN, false)) {
    AKey = 0;
    return;
  }
  // Read before the inherited call, which takes AKey by reference and may change it.
  const bool down = AKey == VK_DOWN;
  // The inherited handling may destroy the view, and this controller must not be touched after
  // that, so the guard is asked first.
  TcxGridViewDestroyGuard guard(GridView());
  TcxGridTableController::KeyDown(AKey, AShift);
  if (!guard.Alive() || !cells) return;
  // A record entered from above starts in its first band row, from below in its last.
  if (FocusedRecord() != record && FocusedItem()) FocusNextItemVertically(down, true);
}
