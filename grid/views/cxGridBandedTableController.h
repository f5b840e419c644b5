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

class TcxGridBand;
class TcxGridBandedColumn;
class TcxGridBandedColumnContainerZone;
class TcxGridBandHeaderViewInfo;
class TcxGridBandViewInfo;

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

  // The band whose caption is held down; the captions of the old and the new one are repainted.
  TcxGridBand* PressedBand() const { return FPressedBand; }
  void SetPressedBand(TcxGridBand* Value);
  // The band being dragged, and the one being sized; nil otherwise.
  TcxGridBand* MovingBand() const { return FMovingBand; }
  void SetMovingBand(TcxGridBand* Value) { FMovingBand = Value; }
  TcxGridBand* SizingBand() const { return FSizingBand; }
  void SetSizingBand(TcxGridBand* Value) { FSizingBand = Value; }
  // While a band is sized, it and the bands left of it keep their widths when the bands are
  // fitted to the client, unless it is the last visible band.
  virtual bool IsBandFixedDuringSizing(TcxGridBand* ABand);
  // A band going away ends the drag that moves or sizes it and is no longer pressed.
  void BandRemoving(TcxGridBand* ABand);
  TcxDragAndDropObjectClass GetColumnHeaderDragAndDropObjectClass() override;
  TcxGridTableCustomizationFormClass GetCustomizationFormClass() override;
  // A release, a cancel and the end of a drag let go of the pressed band.
  void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void DoCancelMode() override;
  void EndDragAndDrop(bool AAccepted) override;

private:
  TcxGridBandedColumn* FVertSizingColumn = nullptr;
  TcxGridBand* FPressedBand = nullptr;
  TcxGridBand* FMovingBand = nullptr;
  TcxGridBand* FSizingBand = nullptr;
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

// A column header dragged in the banded header: it goes into a band, into one of its rows at a
// column place, or into a new row between rows, above the first or below the last.
class TcxGridBandedColumnHeaderMovingObject : public TcxGridColumnHeaderMovingObject {
  DECLARE_CLASS(TcxGridBandedColumnHeaderMovingObject, TcxGridColumnHeaderMovingObject)
public:
  using TcxGridColumnHeaderMovingObject::TcxGridColumnHeaderMovingObject;
  // The drop zone in the header; nil elsewhere.
  TcxGridBandedColumnContainerZone* BandedZone() const;
  TcxGridBandedColumn* BandedColumn() const;
  // A new row shows arrows pointing right and left at the gap between rows.
  bool GetVerticalArrows() override;
  TRect GetHeaderArrowAreaBounds(TcxGridArrowPlace APlace) override;
  // A band holding its own columns only takes none from another band and lets none go.
  bool CanDrop() override;
  bool IsNewPosition() override;
  void ChangeColumnPosition() override;
};

// Where a dragged band is: its caption, the customization form or nowhere.
enum TcxGridBandContainerKind { bckHeader = 0, bckCustomizationForm = 1 };

// A band caption dragged along the captions (within the band's fixed group), onto the
// customization form to hide it, or from the form back into the view.
class TcxGridBandHeaderMovingObject : public TcxCustomGridMovingObject {
  DECLARE_CLASS(TcxGridBandHeaderMovingObject, TcxCustomGridMovingObject)
public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
  TcxGridBand* Band = nullptr;
  int BandContainerKind = bckHeader;
  // A visible band place: before the visible band at this index; -1 for none.
  int DestBandIndex = -1;
  bool DestIsCustomizationForm = false;

  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  TcxGridBandViewInfo* BandViewInfo(TcxGridBand* ABand);
  // The collection index a drop at DestBandIndex gives the band.
  int GetDropIndex();
  bool CanRemove() override;
  bool CanDrop() override;
  TRect GetArrowAreaBounds(TcxGridArrowPlace APlace) override;
  TcxCustomGridTableItemsListBox* GetSourceItemsListBox() override;
  TObject* GetSourceItem() override;
  TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  bool IsSourceCustomizationForm() override { return BandContainerKind == bckCustomizationForm; }
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
};

// Sizing a band by its caption's right edge, between the band's minimum and maximum width.
class TcxGridBandSizingObject : public TcxCustomGridSizingObject {
  DECLARE_CLASS(TcxGridBandSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridBand* Band = nullptr;
  TcxGridBandViewInfo* BandViewInfo();
  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  // The content width the mouse gives, clamped so that the band stays within its limits.
  int GetCurrentSize() override;
  bool GetIsHorizontal() override { return true; }
  int GetSizingMarkWidth() override { return 2; }
  TRect GetSizedObjectBounds() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};
