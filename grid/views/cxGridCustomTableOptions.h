#pragma once
// The behaviour, data and selection options of a record-based view. Writers do nothing for the
// value held; the others take effect at once on the view's controller or data controller.

#include "grid/views/cxGridCustomView.h"

class TcxCustomGridTableItem;
class TcxCustomGridTableView;

enum TcxGridDragFocusing : Byte { dfNone, dfDragOver, dfDragDrop };
DECLARE_ENUM_TYPEINFO(TcxGridDragFocusing, dfNone, dfDragOver, dfDragDrop)

// Which records draw their cells' editor buttons while no editor is open over them.
enum TcxGridShowEditButtons : Byte { gsebNever, gsebForFocusedRecord, gsebAlways };
DECLARE_ENUM_TYPEINFO(TcxGridShowEditButtons, gsebNever, gsebForFocusedRecord, gsebAlways)

// What every record-based view shows; the table and card views add their own.
class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
  DECLARE_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
public:
  using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
  void Assign(TPersistent* Source) override;
  // Data cells wrap their texts and records grow to fit them (the items whose editors measure
  // their height); a change sizes the view anew.
  bool CellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool Value);
  // A text cut at the end of its cell ends in "..."; a change lays the view out anew.
  bool CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool Value);
  // The most lines a wrapped cell shows; 0: no limit, never negative. A change sizes the view.
  int CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(int Value);
  // What an item whose own ShowEditButtons is isebDefault does; a change lays the view out anew.
  TcxGridShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridShowEditButtons Value);

private:
  bool FCellAutoHeight = false;
  bool FCellEndEllipsis = false;
  int FCellTextMaxLineCount = 0;
  TcxGridShowEditButtons FShowEditButtons = gsebNever;
};

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  TcxCustomGridTableView* GridView() const;

  bool AlwaysShowEditor() const { return FAlwaysShowEditor; }
  void SetAlwaysShowEditor(bool Value) { FAlwaysShowEditor = Value; }
  // The records a best fit measures, from the top record on; 0: every record. Never negative.
  int BestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(int Value) { FBestFitMaxRecordCount = Value < 0 ? 0 : Value; }
  bool CellHints() const { return FCellHints; }
  void SetCellHints(bool Value) { FCellHints = Value; }
  TcxGridDragFocusing DragFocusing() const { return FDragFocusing; }
  void SetDragFocusing(TcxGridDragFocusing Value) { FDragFocusing = Value; }
  bool DragHighlighting() const { return FDragHighlighting; }
  void SetDragHighlighting(bool Value) { FDragHighlighting = Value; }
  bool DragOpening() const { return FDragOpening; }
  void SetDragOpening(bool Value) { FDragOpening = Value; }
  bool DragScrolling() const { return FDragScrolling; }
  void SetDragScrolling(bool Value) { FDragScrolling = Value; }
  bool FocusCellOnCycle() const { return FFocusCellOnCycle; }
  void SetFocusCellOnCycle(bool Value) { FFocusCellOnCycle = Value; }
  // The grid control is asked for the Tab key while this is set.
  bool FocusCellOnTab() const { return FFocusCellOnTab; }
  void SetFocusCellOnTab(bool Value);
  bool FocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
  void SetFocusFirstCellOnNewRecord(bool Value) { FFocusFirstCellOnNewRecord = Value; }
  bool GoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
  void SetGoToNextCellOnEnter(bool Value) { FGoToNextCellOnEnter = Value; }
  bool ImmediateEditor() const { return FImmediateEditor; }
  void SetImmediateEditor(bool Value) { FImmediateEditor = Value; }
  // Turning it off ends a running search first.
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value);
  TcxCustomGridTableItem* IncSearchItem() const { return FIncSearchItem; }
  void SetIncSearchItem(TcxCustomGridTableItem* Value);
  bool NavigatorHints() const { return FNavigatorHints; }
  void SetNavigatorHints(bool Value) { FNavigatorHints = Value; }
  bool PullFocusing() const { return FPullFocusing; }
  void SetPullFocusing(bool Value) { FPullFocusing = Value; }

private:
  bool FAlwaysShowEditor = false;
  int FBestFitMaxRecordCount = 0;
  bool FCellHints = false;
  TcxGridDragFocusing FDragFocusing = dfNone;
  bool FDragHighlighting = true;
  bool FDragOpening = true;
  bool FDragScrolling = true;
  bool FFocusCellOnCycle = false;
  bool FFocusCellOnTab = false;
  bool FFocusFirstCellOnNewRecord = false;
  bool FGoToNextCellOnEnter = false;
  bool FImmediateEditor = true;
  bool FIncSearch = false;
  TcxCustomGridTableItem* FIncSearchItem = nullptr;
  bool FNavigatorHints = false;
  bool FPullFocusing = false;
};

// What the user may rearrange in every record-based view: its items' grouping, moving and
// sorting (the table view publishes them as ColumnGrouping, ColumnMoving and ColumnSorting). Each
// combines with the item's own option; writers store.
class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool ItemGrouping() const { return FItemGrouping; }
  void SetItemGrouping(bool Value) { FItemGrouping = Value; }
  bool ItemMoving() const { return FItemMoving; }
  void SetItemMoving(bool Value) { FItemMoving = Value; }
  bool ItemSorting() const { return FItemSorting; }
  void SetItemSorting(bool Value) { FItemSorting = Value; }

private:
  bool FItemGrouping = true;
  bool FItemMoving = true;
  bool FItemSorting = true;
};

class TcxCustomGridTableOptionsData : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  TcxCustomGridTableView* GridView() const;

  bool Appending() const { return FAppending; }
  void SetAppending(bool Value) { FAppending = Value; }
  bool CancelOnExit() const { return FCancelOnExit; }
  void SetCancelOnExit(bool Value) { FCancelOnExit = Value; }
  bool Deleting() const { return FDeleting; }
  // Deleting, Editing and Inserting refresh the navigator's buttons.
  void SetDeleting(bool Value);
  bool DeletingConfirmation() const { return FDeletingConfirmation; }
  void SetDeletingConfirmation(bool Value) { FDeletingConfirmation = Value; }
  // False ends a running edit.
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  bool Inserting() const { return FInserting; }
  void SetInserting(bool Value);

private:
  bool FAppending = false;
  bool FCancelOnExit = true;
  bool FDeleting = true;
  bool FDeletingConfirmation = true;
  bool FEditing = true;
  bool FInserting = true;
};

class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
  DECLARE_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
public:
  using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
  void Assign(TPersistent* Source) override;
  TcxCustomGridTableView* GridView() const;

  // True focuses the first focusable item; False leaves no item focused.
  bool CellSelect() const { return FCellSelect; }
  void SetCellSelect(bool Value);
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool InvertSelect() const { return FInvertSelect; }
  void SetInvertSelect(bool Value);
  // Kept by the data controller.
  bool MultiSelect() const;
  void SetMultiSelect(bool Value);
  bool UnselectFocusedRecordOnExit() const { return FUnselectFocusedRecordOnExit; }
  void SetUnselectFocusedRecordOnExit(bool Value) { FUnselectFocusedRecordOnExit = Value; }

private:
  bool FCellSelect = true;
  bool FHideFocusRect = true;
  bool FHideSelection = false;
  bool FInvertSelect = true;
  bool FUnselectFocusedRecordOnExit = true;
};
