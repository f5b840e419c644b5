#pragma once
// The controller of every record-based view: the focused item and record, the top record index
// and paging, moves between cells and records (appending at the end, leaving an untouched new
// record cancelled and a modified one posted), the keys that act on the whole view, record
// creation and deletion, multi-selection with an anchor, incremental search, drag reactions and
// pull focusing; and the editing controller that shows, places, feeds, posts and hides the
// in-place editor of the focused cell.
//
// Refused requests answer False and change nothing; only a value the in-place editor rejects
// raises. Every path that fires a user event keeps a destroy guard on the view and stops quietly
// when a handler freed it.
//
// Timers: 1 ms for the grid-mode buffer re-check, 10 ms for pull focusing, 20 ms for drag
// scrolling, and the system double-click time for the delayed editor start.

#include <functional>
#include <memory>

#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridCustomTableView.h"

class TTimer;
class TcxCustomGridHitTest;
class TcxCustomGridDragOpenInfo;
class TcxCustomEdit;
class TcxCustomEditData;
class TcxInplaceEditList;
class TcxCustomGridTableController;
class TcxCustomGridTableViewInfo;
class TcxGridTableDataCellViewInfo;

// Keeps a watch on a view for the duration of a call: Alive() turns False once the view is freed.
class TcxGridViewDestroyGuard {
public:
  explicit TcxGridViewDestroyGuard(TcxCustomGridView* AView);
  ~TcxGridViewDestroyGuard();
  TcxGridViewDestroyGuard(const TcxGridViewDestroyGuard&) = delete;
  TcxGridViewDestroyGuard& operator=(const TcxGridViewDestroyGuard&) = delete;
  bool Alive() const { return FView != nullptr; }

private:
  TcxCustomGridView* FView;
};

// Holds the view's record recalculations for its lifetime (see
// TcxCustomGridTableView::HoldRecordRecalculations); the view may be freed meanwhile.
class TcxGridRecordRecalculationHold {
public:
  explicit TcxGridRecordRecalculationHold(TcxCustomGridTableView* AView);
  ~TcxGridRecordRecalculationHold();
  TcxGridRecordRecalculationHold(const TcxGridRecordRecalculationHold&) = delete;
  TcxGridRecordRecalculationHold& operator=(const TcxGridRecordRecalculationHold&) = delete;

private:
  TcxCustomGridTableView* FView;
  TcxGridViewDestroyGuard FGuard;
  int FUncaught;
};

class TcxGridEditingController : public TObject {
  DECLARE_CLASS(TcxGridEditingController, TObject)
public:
  using FactoryArg = TcxCustomGridTableController;
  explicit TcxGridEditingController(TcxCustomGridTableController* AController);
  ~TcxGridEditingController() override;

  TcxCustomGridTableController* Controller() const { return FController; }
  TcxCustomGridTableView* GridView() const;
  TcxInplaceEditList* EditList() const { return FEditList.get(); }
  TcxCustomEdit* Edit() const { return FEdit; }
  TcxCustomGridTableItem* EditingItem() const { return FEditingItem; }
  void SetEditingItem(TcxCustomGridTableItem* AItem);
  bool IsEditing() const { return FEditingItem != nullptr; }
  bool IsErrorOnExit() const { return FErrorOnExit; }
  bool IsUpdateNeeded() const { return FUpdateNeeded; }
  TcxCustomEditProperties* GetEditProperties() const;

  void ShowEditForItem(TcxCustomGridTableItem* AItem = nullptr);
  void ShowEditByKey(TcxCustomGridTableItem* AItem, char AKey);
  void ShowEditByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, int X, int Y);
  // With AAccept the editor's value must validate: a rejected one raises EAbort and the editor
  // stays open.
  virtual void HideEdit(bool AAccept);
  virtual void RemoveEdit(TcxCustomEditProperties* AProperties);
  void StartDelayedShowEdit(TcxCustomGridTableItem* AItem);
  void CancelDelayedShowEdit();
  // An item leaves the view: no editing of it, no delayed start for it.
  void ItemRemoving(TcxCustomGridTableItem* AItem);
  bool IsDelayedShowEditPending() const { return FDelayedShowTimer != nullptr; }
  void UpdateEditValue();
  // Writes a modified editor value through the item; an invalid value raises.
  void UpdateValue();
  void PlaceEdit();
  void UpdateEditBounds();
  void ApplyPendingEditUpdate();

  virtual void HideOffscreenIfNeeded();
  virtual void ResetPlaced() { FPlaced = false; }
  virtual bool CanReleaseFocus();
  virtual bool CanHideOnEditExit();
  virtual bool NeedsHideOnRecordChange();

protected:
  virtual void InitEdit();
  virtual bool PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent);
  virtual void EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void EditChanged(TObject* Sender);
  virtual void EditEditing(TObject* Sender, bool& CanEdit);
  virtual void EditExit(TObject* Sender);
  virtual void EditFocusChanged(TObject* Sender);
  virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void EditPostEditValue(TObject* Sender);
  virtual void EditValueChanged(TObject* Sender);

private:
  void DelayedShowTimer(TObject* Sender);
  TcxGridTableDataCellViewInfo* FocusedCell() const;
  void UnbindEdit();

  TcxCustomGridTableController* FController;
  std::unique_ptr<TcxInplaceEditList> FEditList;
  TcxCustomGridTableItem* FEditingItem = nullptr;
  TcxCustomEdit* FEdit = nullptr;
  std::unique_ptr<TTimer> FDelayedShowTimer;
  TcxCustomGridTableItem* FDelayedShowItem = nullptr;
  bool FHiding = false;
  bool FPreparing = false;
  bool FSetting = false;
  bool FUpdateNeeded = false;
  bool FInitiating = false;
  bool FPlaced = false;
  bool FErrorOnExit = false;
  TNotifyEvent FSavedOnChange;
  TNotifyEvent FSavedOnEditValueChanged;
};

using TcxGridEditingControllerClass =
    TClassRef<TcxGridEditingController, TcxCustomGridTableController>;

// Expands a view's record (not its children) that a drag rested over; names the record by its
// row, so that a data change meanwhile leaves nothing dangling.
class TcxGridDragOpenInfoExpand : public TcxCustomGridDragOpenInfo {
  DECLARE_CLASS(TcxGridDragOpenInfoExpand, TcxCustomGridDragOpenInfo)
public:
  TcxGridDragOpenInfoExpand(TcxCustomGridTableView* AView, int ARowIndex)
      : FView(AView), FRowIndex(ARowIndex) {}
  TcxCustomGridTableView* View() const { return FView; }
  int RowIndex() const { return FRowIndex; }
  bool SameAs(const TcxCustomGridDragOpenInfo& AOther) const override;
  void Open() override;

private:
  TcxCustomGridTableView* FView;
  int FRowIndex;
};

class TcxCustomGridTableController : public TcxCustomGridController {
  DECLARE_CLASS(TcxCustomGridTableController, TcxCustomGridController)
public:
  explicit TcxCustomGridTableController(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableController() override;
  TcxCustomGridTableView* GridView() const;
  TcxGridEditingController* EditingController() const { return FEditingController.get(); }

  // --- State ---
  TcxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TcxCustomGridTableItem* AItem);
  // The item whose width is being forced (ForceWidth); nil otherwise. The width distribution
  // keeps it as it is.
  TcxCustomGridTableItem* ForcingWidthItem() const { return FForcingWidthItem; }
  void SetForcingWidthItem(TcxCustomGridTableItem* AItem) { FForcingWidthItem = AItem; }
  int FocusedItemVisibleIndex() const;
  int FocusedRowIndex();
  TcxCustomGridRecord* FocusedRecord();
  void SetFocusedRecord(TcxCustomGridRecord* ARecord) { FocusRecord(ARecord); }
  bool IsEditing() const;
  bool MultiSelect();
  int SelectedRecordCount();
  TcxCustomGridRecord* SelectedRecords(int AIndex);
  int TopRecordIndex() const { return FTopRecordIndex; }
  void SetTopRecordIndex(int AValue);
  bool AllowShowEditor() const { return FAllowShowEditor; }
  void SetAllowShowEditor(bool Value) { FAllowShowEditor = Value; }
  bool IsPendingAutoShow() const { return FPendingAutoShow; }
  void SetPendingAutoShow(bool Value) { FPendingAutoShow = Value; }
  bool IsKeyToRecordBlocked() const { return FKeyToRecordBlocked; }
  bool MakeVisibleFlag() const { return FMakeVisible; }
  void SetMakeVisibleFlag(bool Value) { FMakeVisible = Value; }
  TcxCustomGridRecord* DragHighlightedRecord() const { return FDragHighlightedRecord; }

  // --- Layout pass hooks ---
  virtual void BeforeLayoutPass();
  virtual void AfterLayoutPass();
  bool IsNavigatorHidden();

  // --- Editing state queries ---
  virtual bool CanAppend();
  virtual bool CanDelete(bool ACheckOptions);
  virtual bool CanEdit();
  virtual bool CanInsert(bool ACheckOptions);
  virtual bool CancelOnExitApplies();
  bool IsDataFullyVisible() override;
  virtual void AutoShowEdit();
  virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem);
  void FocusFirstItem();

  // --- Focused record ---
  void ChangeFocusedRowIndex(int ARowIndex);
  virtual void FocusRecord(TcxCustomGridRecord* ARecord);
  bool FocusRecordByIndex(int AIndex, bool ASyncSelection);

  // --- Searching for the next item or record ---
  // The next index from AFrom (-1: from the start) among ACount accepted by ACanFocus; -1 when
  // none. ACycled tells whether the search wrapped.
  static int FindNext(int AFrom, int ACount, bool& ACycled, bool AGoOnCycle, bool AForward,
                      const std::function<bool(int)>& ACanFocus);
  virtual int FindNextItem(int AFromVisibleIndex, bool AForward, bool& ACycled, bool AGoOnCycle);
  int FindNextRecord(int AFromRow, bool AForward, bool AGoOnCycle, bool& ACycled);
  bool FocusNextItem(int AFromVisibleIndex, bool AForward, bool AGoOnCycle,
                     bool AGoToNextRecordOnCycle);
  bool FocusNextCell(bool AForward, bool ARecordsOnly = false);
  virtual bool FocusNextRecord(int AFromRow, bool AForward, bool AGoOnCycle, bool AGoIntoDetail);
  bool FocusRecordEx(int AFromRow, bool AForward, bool AGoOnCycle, bool AGoIntoDetail,
                     bool ASyncSelection);
  bool GoToFirst();
  bool GoToLast(bool AGoIntoDetail);
  bool GoToNext(bool AGoIntoDetail, bool ASyncSelection = true);
  bool GoToPrev(bool AGoIntoDetail, bool ASyncSelection = true);
  bool IsFirstRecordFocused();
  bool IsLastRecordFocused();

  // --- Top record and scrolling ---
  void SetTopRecordIndexInternal(int AValue);
  virtual void CheckTopRecordIndex(int& AValue);
  virtual int GetMaxTopRecordIndex();
  virtual int GetPageRowCount(int AFirst, bool ADown);
  virtual void CheckCoordinates();
  virtual bool IsRecordsScrollHorizontal() { return false; }
  virtual void MakeItemVisible(TcxCustomGridTableItem* AItem) { (void)AItem; }
  virtual void MakeRecordVisible(TcxCustomGridRecord* ARecord);
  void MakeFocusedRecordVisible() { MakeRowVisible(FocusedRowIndex()); }
  // The same for the row at a view data index, without making its record.
  void MakeRowVisible(int ARowIndex);
  // The view data index of the record a focus change repaints once it has made it visible (-1
  // for none): a scroll meanwhile leaves that record's repaint to the change.
  int FocusedRowRepaintFollows() const { return FFocusedRowRepaintFollows; }
  void SetFocusedRowRepaintFollows(int Value) { FFocusedRowRepaintFollows = Value; }
  virtual void FocusNextPage(bool ASyncSelection);
  virtual void FocusPrevPage(bool ASyncSelection);
  virtual void ScrollPage(bool AForward);
  virtual void ScrollRecords(bool AForward, int ACount);
  virtual void ScrollPageDown();
  virtual void ScrollPageUp();
  // The records a page moves by: those fully shown, at least one (a record taller than the
  // site, or no layout yet, still pages forward rather than back).
  int GetPageRecordCount();
  int GetScrollBarRecordsBefore();
  int GetScrollBarRecordsAfter();
  int GetScrollBarPos();
  int GetScrollBarRecordCount();
  void SetScrollBarPos(int AValue);
  // The vertical bar over the records: one step a record, a page the visible records.
  void InitScrollBars() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) override;

  // --- Record creation and deletion ---
  virtual void CreateNewRecord(bool AAppend);
  // False when refused or cancelled at the confirmation.
  virtual bool DeleteSelection();

  // --- Keys ---
  void KeyDown(Word& AKey, TShiftState AShift) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  void KeyPress(char& AKey) override;
  virtual bool IsKeyForEditor(Word AKey, TShiftState AShift);
  // The controller handles Enter itself with the record's key handling blocked.
  void ProcessKeyBlockingRecord(Word& AKey, TShiftState AShift);

  // --- Focus of the site and the view ---
  void DoExit() override;
  void BeforeKillFocus() override;
  void FocusedViewActivated() override;
  void FocusedViewDeactivated() override;
  void ControlFocusChanged() override;
  void BeforePaint() override;
  void AfterPaint() override;
  bool MayFocus() override;
  bool IsFocused() override;
  void BeforeStartDrag() override;
  void BeginDragAndDrop() override;
  void DoCancelMode() override;

  // --- Selection ---
  virtual bool IsMultiSelectActive(bool ACheckFocusedView);
  void SetAnchorAndSelectFocused(bool ASelectFocusedOnly);
  void SelectFocusedOnly();
  void ExtendSelectionToFocused(bool AKeepOthers);
  void ToggleFocusedSelection();
  void ApplyUnselectOnExit(TcxCustomGridRecord* ARecord);
  virtual void InvalidateSelection();
  void InvalidateFocusedRecord();
  virtual bool IsSelectionKey(Word AKey, TShiftState AShift, bool ARowChanged);
  virtual bool CanKeySelect(Word AKey, TShiftState AShift, bool ARowChanged);
  virtual void DoKeySelection(Word& AKey, TShiftState AShift);
  // Mouse selection on a record the mouse down focused; a press on a selected record is decided
  // at mouse up, so that a multi-selection can be dragged.
  virtual void DoMouseDownSelection(TcxCustomGridRecord* ARecord, TShiftState AShift);
  virtual void DoMouseUpSelection(TcxCustomGridRecord* ARecord, TShiftState AShift);
  void CancelPendingSelection() { FPendingMouseSelection = false; }
  bool IsMouseSelectionPending() const { return FPendingMouseSelection; }

  // --- Incremental search ---
  bool IsIncSearching();
  TcxCustomGridTableItem* IncSearchingItem();
  AnsiString IncSearchingText();
  virtual TcxCustomGridTableItem* GetIncSearchItem();
  void SetIncSearchingText(const AnsiString& AText);
  void CancelIncSearching();
  virtual void IncSearchKeyDown(Word& AKey, TShiftState AShift);

  // --- Drag reactions and pull focusing ---
  // Scroll codes of ScrollContent: 0 none, 1 left, 2 right, 3 up, 4 down.
  virtual int GetAutoScrollDirection(int X, int Y);
  void FocusAtPoint(int X, int Y);
  // An expand button under the drag: its record to expand; nil anywhere else.
  virtual std::unique_ptr<TcxCustomGridDragOpenInfo> GetDragOpenInfo(TcxCustomGridHitTest* AHit);
  // Dragging starts only over a record.
  bool CanDrag(int X, int Y) override;
  // The single-record or, with two or more selected, the multi-record drag cursor.
  void StartDrag(TDragObject*& ADragObject) override;
  void DragOver(TObject* ASource, int X, int Y, TDragState AState, bool& AAccept) override;
  void DragDrop(TObject* ASource, int X, int Y) override;
  void EndDrag(TObject* ATarget, int X, int Y) override;
  void SetDragHighlightedRecord(TcxCustomGridRecord* ARecord);
  // The view data rebuilds its records: the highlighted one is gone without a repaint.
  void ForgetDragHighlightedRecord() { FDragHighlightedRecord = nullptr; }
  bool IsDragScrolling() const { return FDragScrollTimer != nullptr; }
  virtual bool IsPullScrollNeeded(int X, int Y, bool& AForward);
  void StartPullFocusing();
  void StopPullFocusing();
  bool IsPullFocusing() const { return FPullFocusing; }
  bool IsPullScrolling() const { return FPullFocusingTimer != nullptr; }
  void MouseMove(TShiftState AShift, int X, int Y) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) override;

  // An item leaves the view: it stops being focused and edited.
  void ItemRemoving(TcxCustomGridTableItem* AItem);

  // --- Grid mode ---
  void StartGridModeBufferCountCheck();
  bool IsGridModeCheckPending() const { return FGridModeCheckTimer != nullptr; }

protected:
  virtual TcxGridEditingControllerClass GetEditingControllerClass();
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  // The record under a point of the site; nil when none.
  TcxCustomGridRecord* GetRecordAt(int X, int Y);

private:
  // KeyDown's handling of the key, the records' recalculations held meanwhile; false when it
  // ended early (the key taken by the incremental search, or the view freed).
  bool HandleKeyDown(Word& AKey, TShiftState AShift);
  void DragScrollTimer(TObject* Sender);
  void PullFocusingTimer(TObject* Sender);
  void GridModeCheckTimer(TObject* Sender);

  bool FAllowShowEditor = true;
  bool FKeyToRecordBlocked = false;
  bool FPendingAutoShow = false;
  int FFocusedRowRepaintFollows = -1;
  bool FCheckingTopRecordIndex = false;
  int FDragScrollDirection = 0;
  std::unique_ptr<TTimer> FDragScrollTimer;
  std::unique_ptr<TTimer> FPullFocusingTimer;
  TcxCustomGridRecord* FDragHighlightedRecord = nullptr;
  bool FSpaceHandled = false;
  std::unique_ptr<TcxGridEditingController> FEditingController;
  TcxCustomGridTableItem* FFocusedItem = nullptr;
  TcxCustomGridTableItem* FForcingWidthItem = nullptr;
  bool FMakeVisible = true;
  std::unique_ptr<TTimer> FGridModeCheckTimer;
  bool FPullFocusing = false;
  bool FPullForward = true;
  bool FPendingMouseSelection = false;
  int FPendingRowIndex = -1;
  int FTopRecordIndex = 0;
};
