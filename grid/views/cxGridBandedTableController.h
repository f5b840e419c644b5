#pragma once
// The banded view's controller. The focus moves across bands along visual lines: at the end of a
// band row it goes on in the row of the next band that starts on the same line, and after the
// last band one line further down in the first; Up and Down move between the band rows of a
// record before they leave it. A horizontal scroll beside fixed bands moves only what scrolls:
// the header is laid out again (a few cells), the scrolled cells of the rows shift, and only the
// area between the fixed bands is repainted; anything more involved lays the view out anew.

#include <vector>

#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableController.h"

class TcxGridBandedColumn;

class TcxGridBandedTableController : public TcxGridTableController {
  DECLARE_CLASS(TcxGridBandedTableController, TcxGridTableController)
public:
  using TcxGridTableController::TcxGridTableController;
  // With fixed bands and a preview of automatic height the view is laid out anew; with fixed
  // bands and plain data rows the scrolled parts shift; otherwise the table's rule.
  void DoMakeLeftPosVisible() override;

  // The columns in navigation order after AItem (nil: from the start, or the end going back),
  // until one would come again or the walk ends below the last line.
  virtual void GetNextItemsList(TcxGridBandedColumn* AItem, bool AGoForward,
                                std::vector<TcxGridBandedColumn*>& AList);
  // The first focusable column of that order; with AGoOnCycle the walk starts again from no
  // column (ACycled set) when none is found.
  int FindNextItem(int AFromVisibleIndex, bool AForward, bool& ACycled, bool AGoOnCycle) override;
  // The column of the band row below (above) at the same column index, or the row's last column
  // when the row is shorter; -1 when none (wrapping with AGoOnCycle).
  virtual int FindNextItemVertically(int AItemIndex, bool AGoDown, bool AGoOnCycle);
  bool FocusNextItemVertically(bool AGoDown, bool AGoOnCycle);
  // Up and Down go to the band row above or below in the record first; a record entered from
  // above starts in its first band row, one entered from below in its last.
  void KeyDown(Word& AKey, TShiftState AShift) override;
  // While a column is sized: the column itself keeps its width, and, unless it is the last of
  // its band row, so do the columns left of it in that row.
  bool IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) override;
  // The column whose height is being sized; nil otherwise.
  TcxGridBandedColumn* VertSizingColumn() const { return FVertSizingColumn; }
  void SetVertSizingColumn(TcxGridBandedColumn* Value) { FVertSizingColumn = Value; }

private:
  TcxGridBandedColumn* FVertSizingColumn = nullptr;
  // Shifts the scrolled parts to the new scroll position; False when the layout cannot.
  bool ShiftScrolledParts();
};

// Sizing a column's height: the mark snaps to whole lines of the header, at least one.
class TcxGridColumnVertSizingObject : public TcxCustomGridColumnSizingObject {
  DECLARE_CLASS(TcxGridColumnVertSizingObject, TcxCustomGridColumnSizingObject)
public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  bool GetIsHorizontal() override { return false; }
  // The header line height.
  int LineHeight();
  // The dragged height rounded to whole lines, at least one, in pixels.
  int GetCurrentSize() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};
