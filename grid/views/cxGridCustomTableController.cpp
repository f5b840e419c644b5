// The table views' controllers: the options they read, the editing controller of the in-place
// editor and the table controller (focus, navigation, scrolling, keys, selection, incremental
// search, dragging, grid mode).
//
// Sections: helpers | options | destroy guard | items, records and the view: their part in focus
// and editing | TcxGridEditingController | TcxCustomGridTableController, then its layout pass
// hooks | editing state queries | focused record | searching | top record and scrolling | record
// creation and deletion | keys | focus of the site and the view | selection | incremental search |
// drag reactions and pull focusing | grid mode | records and their layouts
//
// Call flow of a key: the grid's KeyDown -> KeyDown (the incremental search first) -> DoKeyDown
// (the focused record, then paging, Tab, Enter, F2, Insert, Delete) -> FocusNextCell or
// ChangeFocusedRowIndex -> the data controller moves the focus -> back in KeyDown, DoKeySelection
// brings the selection along and the site is updated when the top record moved. The records
// the key invalidates meanwhile are recalculated once each, after the key (or before a paint, an
// editor shown or a handler that may read them).
// Call flow of the records a key invalidates: KeyDown holds them -> RecalculateRecord merges them
// -> RecalculateHeldRecords -> DoRecalculateRecord.

#include "grid/views/cxGridCustomTableController.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "grid/data/cxCustomData.h"
#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxContainer.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// The behaviour settings of the table-like views.
BEGIN_PUBLISHED(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
  PUBLISH_PROPERTY_DEFAULT(AlwaysShowEditor, false)
  PUBLISH_PROPERTY_DEFAULT(BestFitMaxRecordCount, 0)
  PUBLISH_PROPERTY_DEFAULT(CellHints, false)
  PUBLISH_PROPERTY_DEFAULT(DragFocusing, dfNone)
  PUBLISH_PROPERTY_DEFAULT(DragHighlighting, true)
  PUBLISH_PROPERTY_DEFAULT(DragOpening, true)
  PUBLISH_PROPERTY_DEFAULT(DragScrolling, true)
  PUBLISH_PROPERTY_DEFAULT(FocusCellOnCycle, false)
  PUBLISH_PROPERTY_DEFAULT(FocusCellOnTab, false)
  PUBLISH_PROPERTY_DEFAULT(FocusFirstCellOnNewRecord, false)
  PUBLISH_PROPERTY_DEFAULT(GoToNextCellOnEnter, false)
  PUBLISH_PROPERTY_DEFAULT(ImmediateEditor, true)
  PUBLISH_PROPERTY_DEFAULT(IncSearch, false)
  PUBLISH_PROPERTY(IncSearchItem)
  PUBLISH_PROPERTY_DEFAULT(NavigatorHints, false)
  PUBLISH_PROPERTY_DEFAULT(PullFocusing, false)
END_PUBLISHED(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
BEGIN_PUBLISHED(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
  PUBLISH_PROPERTY_DEFAULT(Appending, false)
  PUBLISH_PROPERTY_DEFAULT(CancelOnExit, true)
  PUBLISH_PROPERTY_DEFAULT(Deleting, true)
  PUBLISH_PROPERTY_DEFAULT(DeletingConfirmation, true)
  PUBLISH_PROPERTY_DEFAULT(Editing, true)
  PUBLISH_PROPERTY_DEFAULT(Inserting, true)
END_PUBLISHED(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
// The table view publishes the rearranging switches under its column names.
IMPLEMENT_CLASS_FACTORY(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
BEGIN_PUBLISHED(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
  PUBLISH_PROPERTY_DEFAULT(CellSelect, true)
  PUBLISH_PROPERTY_DEFAULT(HideFocusRect, true)
  PUBLISH_PROPERTY_DEFAULT(HideSelection, false)
  PUBLISH_PROPERTY_DEFAULT(InvertSelect, true)
  PUBLISH_PROPERTY_DEFAULT(MultiSelect, false)
  PUBLISH_PROPERTY_DEFAULT(UnselectFocusedRecordOnExit, true)
END_PUBLISHED(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
IMPLEMENT_CLASS(TcxGridDragOpenInfoExpand, TcxCustomGridDragOpenInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridEditingController, TObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridTableController, TcxCustomGridController)

RESOURCESTRING(scxGridConfirmationCaption, "Confirm")
RESOURCESTRING(scxGridDeletingSelectedConfirmationText, "Delete all selected records?")
RESOURCESTRING(scxGridDeletingFocusedConfirmationText, "Delete record?")

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {
// Periods for MakeTimer, in the milliseconds that TTimer takes: the grid mode buffer check, the
// pull-focusing step while the pointer is beyond the records, and the scroll step of a drag near
// the edge.
constexpr int cxGridModeCheckInterval = 1;
constexpr int cxPullFocusingInterval = 10;
constexpr int cxDragScrollInterval = 20;

// The shift state without the mouse-button and double-click bits.
bool IsCtrlAlone(TShiftState AShift) {
  return AShift.Contains(ssCtrl) && !AShift.Contains(ssShift) && !AShift.Contains(ssAlt);
}
bool IsNoModifier(TShiftState AShift) {
  return !AShift.Contains(ssCtrl) && !AShift.Contains(ssShift) && !AShift.Contains(ssAlt);
}
// Shift is left out of the test on purpose: Tab and Enter pass both plain and with Shift, and the
// callers then read ssShift to choose the direction.
bool IsShiftEmptyOrAlone(TShiftState AShift) {
  return !AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
}

// The focus moving between the grid's site and its in-place editor: the grid stays focused, so
// the focused record is not repainted for the site's (or editor's) loss and again for the gain.
class TcxGridInnerFocusMove {
public:
  // Begin and End must stay paired on the same grid. The guard is made first, because a focus
  // handler run between the two may free the grid, and then End must not be called on it.
  explicit TcxGridInnerFocusMove(TcxCustomGrid* AGrid) : FGuard(AGrid) {
    if (AGrid) AGrid->BeginInnerFocusMove();
  }
  ~TcxGridInnerFocusMove() {
    if (FGuard.Alive()) static_cast<TcxCustomGrid*>(FGuard.Control())->EndInnerFocusMove();
  }
  TcxGridInnerFocusMove(const TcxGridInnerFocusMove&) = delete;
  TcxGridInnerFocusMove& operator=(const TcxGridInnerFocusMove&) = delete;

private:
  // Holds no control when there is no grid.
  struct TGuard {
    explicit TGuard(TcxControl* AControl) {
      // Without a grid the optional stays empty, so Alive answers false. Control dereferences the
      // optional and may therefore be called only after Alive has answered True.
      if (AControl) FGuard.emplace(AControl);
    }
    bool Alive() const { return FGuard && FGuard->Alive(); }
    TcxControl* Control() const { return FGuard->Control(); }
    std::optional<TcxControlDestroyGuard> FGuard;
  } FGuard;
};

// In-place editors whose view was freed by a handler of one of their own events: they are freed
// once the messages queued now are handled, after the editor's call has returned.
class TcxGridFreedEditLists : public TObject {
public:
  static TcxGridFreedEditLists& Instance() {
    static auto* instance = new TcxGridFreedEditLists; // lives as long as the process
    return *instance;
  }
  // The message is posted, not sent, so the list is freed when the message loop next runs and not
  // inside the editor's call that led here. Several lists may wait together: the first message
  // frees them all and the later ones find nothing.
  void Add(std::unique_ptr<TcxInplaceEditList> AList) {
    FLists.push_back(std::move(AList));
    PostMessage(FHandle, cxmFreeEditLists, 0, 0);
  }

private:
  static constexpr UINT cxmFreeEditLists = WM_USER + 1;
  TcxGridFreedEditLists() {
    FHandle = AllocateHWnd(MakeEvent<&TcxGridFreedEditLists::WndProc>(this));
  }
  void WndProc(TMessage& Message) {
    if (Message.Msg == cxmFreeEditLists) {
      // The waiting lists are moved into a local first. Freeing an editor can run code that adds
      // another list, and that one then goes into the emptied member instead of a vector being
      // destroyed.
      std::vector<std::unique_ptr<TcxInplaceEditList>> lists;
      lists.swap(FLists);
      return;
    }
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
  }
  HWND FHandle = nullptr;
  std::vector<std::unique_ptr<TcxInplaceEditList>> FLists;
};

// The editor events being handled, in every grid: while one runs, editors outlive a handler
// that frees their view.
int EditEventDepth = 0;
// Counts by construction and destruction, so a handler that raises leaves the depth right as well.
// Events nest, for instance a key event that causes an exit event, hence a counter and not a flag.
// The editing controller's destructor reads it.
class TcxEditEventScope {
public:
  TcxEditEventScope() { ++EditEventDepth; }
  ~TcxEditEventScope() { --EditEventDepth; }
  TcxEditEventScope(const TcxEditEventScope&) = delete;
  TcxEditEventScope& operator=(const TcxEditEventScope&) = delete;
};

// The timer is already running when it is returned. The caller owns it, and resetting the pointer
// is how the controllers stop it; a non-null pointer therefore also means that the timer is
// active.
std::unique_ptr<TTimer> MakeTimer(int AInterval, TNotifyEvent AHandler) {
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(Cardinal(AInterval));
  timer->SetOnTimer(AHandler);
  timer->SetEnabled(true);
  return timer;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Options

TcxCustomGridTableView* TcxCustomGridTableOptionsBehavior::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridOptions::GridView());
}

// Two settings go through their setters because they act outside this object: FocusCellOnTab
// changes the grid's key set and IncSearch may have to end a running search. The others are read
// when they are needed and are copied plainly. IncSearchItem is not copied, since it points to an
// item of one particular view. A source of another class goes to the base.
void TcxCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridTableOptionsBehavior*>(Source)) {
    FAlwaysShowEditor = s->FAlwaysShowEditor;
    FBestFitMaxRecordCount = s->FBestFitMaxRecordCount;
    FCellHints = s->FCellHints;
    FDragFocusing = s->FDragFocusing;
    FDragHighlighting = s->FDragHighlighting;
    FDragOpening = s->FDragOpening;
    FDragScrolling = s->FDragScrolling;
    FFocusCellOnCycle = s->FFocusCellOnCycle;
    SetFocusCellOnTab(s->FFocusCellOnTab);
    FFocusFirstCellOnNewRecord = s->FFocusFirstCellOnNewRecord;
    FGoToNextCellOnEnter = s->FGoToNextCellOnEnter;
    FImmediateEditor = s->FImmediateEditor;
    SetIncSearch(s->FIncSearch);
    FNavigatorHints = s->FNavigatorHints;
    FPullFocusing = s->FPullFocusing;
    return;
  }
  TcxCustomGridOptions::Assign(Source);
}

// The flag is mirrored in the grid control's key set, where cxkTab is put in or taken out. That
// set belongs to the grid and not to the view, and without a grid just the flag is kept.
void TcxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value) {
  if (!SetIfChanged(FFocusCellOnTab, Value)) return;
  if (TcxCustomGrid* grid = GridView()->Grid()) {
    TcxControlKeys keys = grid->Keys();
    if (Value) keys.Include(cxkTab);
    else keys.Exclude(cxkTab);
    grid->SetKeys(keys);
  }
}

void TcxCustomGridTableOptionsBehavior::SetIncSearch(bool Value) {
  if (FIncSearch == Value) return;
  // A search in progress is ended while the option is still on; afterwards KeyPress would no
  // longer feed it, yet IsIncSearching would go on diverting keys to it.
  if (!Value)
    if (TcxCustomGridTableController* c = GridView()->TableController()) c->CancelIncSearching();
  FIncSearch = Value;
}

void TcxCustomGridTableOptionsBehavior::SetIncSearchItem(TcxCustomGridTableItem* Value) {
  if (FIncSearchItem == Value) return;
  // A running search stands on the item chosen earlier, so it ends before another one takes over.
  // The controller can be nil, as TableController casts whatever controller the view has.
  if (TcxCustomGridTableController* c = GridView()->TableController()) c->CancelIncSearching();
  FIncSearchItem = Value;
}

void TcxCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridTableOptionsCustomize*>(Source)) {
    FItemGrouping = s->FItemGrouping;
    FItemMoving = s->FItemMoving;
    FItemSorting = s->FItemSorting;
    return;
  }
  TcxCustomGridOptions::Assign(Source);
}

TcxCustomGridTableView* TcxCustomGridTableOptionsData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridOptions::GridView());
}

void TcxCustomGridTableOptionsData::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridTableOptionsData*>(Source)) {
    FAppending = s->FAppending;
    FCancelOnExit = s->FCancelOnExit;
    FDeleting = s->FDeleting;
    FDeletingConfirmation = s->FDeletingConfirmation;
    // Editing is copied by its setter, so that an editor open in the receiving view is closed when
    // the source does not allow editing.
    SetEditing(s->FEditing);
    FInserting = s->FInserting;
    return;
  }
  TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridTableOptionsData::SetEditing(bool Value) {
  if (!SetIfChanged(FEditing, Value)) return;
  // An open editor is closed through SetEditingItem(nil), which hides it without taking its value.
  // The navigator is refreshed last, when the editing state is already settled.
  if (!Value)
    if (TcxCustomGridTableController* c = GridView()->TableController())
      c->EditingController()->SetEditingItem(nullptr);
  GridView()->NavigatorNotifier()->RefreshNavigatorButtons();
}

void TcxCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (SetIfChanged(FDeleting, Value)) GridView()->NavigatorNotifier()->RefreshNavigatorButtons();
}

void TcxCustomGridTableOptionsData::SetInserting(bool Value) {
  if (SetIfChanged(FInserting, Value)) GridView()->NavigatorNotifier()->RefreshNavigatorButtons();
}

TcxCustomGridTableView* TcxCustomGridTableOptionsSelection::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridOptions::GridView());
}

// The setters are used so that a changed drawing option causes a re-layout and CellSelect moves
// the cell focus. MultiSelect is read from the source's data controller and written to this
// view's, because this object keeps no copy of it.
void TcxCustomGridTableOptionsSelection::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(s->FCellSelect);
    SetHideFocusRect(s->FHideFocusRect);
    SetHideSelection(s->FHideSelection);
    SetInvertSelect(s->FInvertSelect);
    SetMultiSelect(s->MultiSelect());
    FUnselectFocusedRecordOnExit = s->FUnselectFocusedRecordOnExit;
    return;
  }
  TcxCustomGridOptionsSelection::Assign(Source);
}

// The focused item follows the option: switched on, the first focusable visible item takes the
// focus; switched off, no item has it, so that navigation goes by whole records.
void TcxCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (!SetIfChanged(FCellSelect, Value)) return;
  TcxCustomGridTableController* c = GridView()->TableController();
  if (!c) return;
  if (Value) c->FocusFirstItem();
  else c->SetFocusedItem(nullptr);
}

void TcxCustomGridTableOptionsSelection::SetHideFocusRect(bool Value) {
  if (SetIfChanged(FHideFocusRect, Value)) LayoutChanged();
}
void TcxCustomGridTableOptionsSelection::SetHideSelection(bool Value) {
  if (SetIfChanged(FHideSelection, Value)) LayoutChanged();
}
void TcxCustomGridTableOptionsSelection::SetInvertSelect(bool Value) {
  if (SetIfChanged(FInvertSelect, Value)) LayoutChanged();
}
bool TcxCustomGridTableOptionsSelection::MultiSelect() const {
  return GridView()->DataController()->MultiSelect();
}
void TcxCustomGridTableOptionsSelection::SetMultiSelect(bool Value) {
  GridView()->DataController()->SetMultiSelect(Value);
}

// ---------------------------------------------------------------------------------------------
// Destroy guard

TcxGridViewDestroyGuard::TcxGridViewDestroyGuard(TcxCustomGridView* AView) : FView(AView) {
  // The view is given the address of FView, not of the guard's owner. The destructor unregisters
  // only while FView is still set, so a view that goes earlier has to clear the field. The address
  // must stay valid, which is why guards live on the stack around calls that may run handlers.
  if (FView) FView->AddDestroyGuard(&FView);
}
TcxGridViewDestroyGuard::~TcxGridViewDestroyGuard() {
  if (FView) FView->RemoveDestroyGuard(&FView);
}

TcxGridRecordRecalculationHold::TcxGridRecordRecalculationHold(TcxCustomGridTableView* AView)
    : FView(AView), FGuard(AView), FUncaught(std::uncaught_exceptions()) {
  // Raises the view's hold count; the destructor gives it back. Holds nest, and the records
  // collected meanwhile are recalculated when the outermost one ends.
  if (FView) FView->HoldRecordRecalculations();
}

TcxGridRecordRecalculationHold::~TcxGridRecordRecalculationHold() {
  // When the view has been freed, its counter and its held records went with it, and nothing may
  // be released.
  if (!FView || !FGuard.Alive()) return;
  // The count is compared with the one at construction instead of with zero, because the hold may
  // itself be made while another exception unwinds. With 1 on entry and 1 on exit the scope ended
  // normally; with 0 and then 1 it is being left by an error.
  if (std::uncaught_exceptions() == FUncaught) {
    FView->ReleaseRecordRecalculations();
    return;
  }
  // Unwinding: the records are recalculated all the same.
  try {
    FView->ReleaseRecordRecalculations();
  } catch (...) { // the error on its way is the one reported; a second would end the program
  }
}

// ---------------------------------------------------------------------------------------------
// Items, records and the view: their part in focus and editing

bool TcxCustomGridTableItem::CanFocus() {
  // An item without a place among the visible ones has a negative visible index and is refused,
  // even if its own visibility flag is set.
  return FGridView && GetActuallyVisible() && FVisibleIndex >= 0 && Options()->Focusing();
}

// Editing must be allowed at three levels: by the item, by the view's data options and by the data
// controller. The last must offer both operations, dceoEdit and dceoShowEdit. This asks only and
// changes nothing, unlike CanModify.
bool TcxCustomGridTableItem::CanEdit() {
  if (!CanFocus() || !Options()->Editing() || !FGridView->OptionsData()->Editing()) return false;
  const TcxDataControllerEditOperations ops = FGridView->DataController()->GetEditOperations();
  return ops.Contains(dceoEdit) && ops.Contains(dceoShowEdit);
}

// This query has an effect: when the record is not being edited yet, it asks the data controller
// to start. The answer is whether the editing state was really reached, as Edit may decline. It is
// called from EditEditing, when the user is about to change the editor's value.
bool TcxCustomGridTableItem::CanModify() {
  if (!CanEdit()) return false;
  TcxCustomEditProperties* p = GetProperties(nullptr);
  if (p && p->ReadOnly()) return false;
  TcxCustomDataController* dc = FGridView->DataController();
  if (!dc->IsEditing()) dc->Edit();
  return dc->IsEditing();
}

bool TcxCustomGridTableItem::Focused() {
  return FGridView && FGridView->TableController()->FocusedItem() == this;
}

// Taking the focus away works only for the item that has it, so SetFocused(False) on some other
// item leaves the focused one alone.
void TcxCustomGridTableItem::SetFocused(bool Value) {
  TcxCustomGridTableController* c = FGridView ? FGridView->TableController() : nullptr;
  if (!c) return;
  if (Value) c->SetFocusedItem(this);
  else if (c->FocusedItem() == this) c->SetFocusedItem(nullptr);
}

bool TcxCustomGridTableItem::Editing() {
  return FGridView && FGridView->TableController()->EditingController()->EditingItem() == this;
}

// As with the focus, False closes the editor only when this very item is being edited.
void TcxCustomGridTableItem::SetEditing(bool Value) {
  if (!FGridView) return;
  TcxGridEditingController* ec = FGridView->TableController()->EditingController();
  if (Value) ec->SetEditingItem(this);
  else if (ec->EditingItem() == this) ec->SetEditingItem(nullptr);
}

Variant TcxCustomGridTableItem::GetEditValue() {
  if (!FGridView) return Variant();
  return FGridView->DataController()->GetEditValue(FIndex, FGridView->GetItemValueSource(FIndex));
}

void TcxCustomGridTableItem::SetEditValue(const Variant& Value) {
  FGridView->DataController()->SetEditValue(FIndex, Value, FGridView->GetItemValueSource(FIndex));
}

int TcxCustomGridTableItem::CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont) {
  return AddCellTextMargin(ACanvas->GetFontHeight(AFont));
}

bool TcxCustomGridTableItem::CanAutoHeight() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoAutoHeight);
}

int TcxCustomGridTableItem::CalculateCellAutoHeight(TcxCanvas* ACanvas,
                                                    TcxCustomGridRecord* ARecord, TFont* AFont,
                                                    int ATextWidth, int AMaxLineCount) {
  // Properties may depend on the record, so the height is measured with those of this record.
  // Without a record, without properties or with an editor that cannot size itself, the default
  // height of one text line is used.
  TcxCustomEditProperties* properties = GetProperties(ARecord);
  if (!ARecord || !properties || !(properties->GetSupportedOperations() & esoAutoHeight))
    return CalculateDefaultCellHeight(ACanvas, AFont);
  std::unique_ptr<TcxCustomEditStyle> style = properties->GetStyleClass().Create(nullptr);
  if (AFont) style->SetFont(AFont);
  // In place and without the cell's content offsets: the editor's text area is the cell's.
  std::unique_ptr<TcxCustomEditViewData> data = properties->CreateViewData(style.get(), true);
  // The edit view data was given a pointer to the style. It is declared after the style and so
  // destroyed before it; keep that order.
  const Variant value = TcxGridCellData(ARecord, this, properties).DisplayValue();
  TcxEditSizeLimits limits;
  limits.MaxLineCount = AMaxLineCount;
  // The width handed to the editor is 2 more than the text width and the height found is raised by
  // 2 as well. With a text width of 80 the limit is 82, and a measured height of 30 gives 32. A
  // width of -5 would give -3 and is brought to 0. A measured height of 0 stays 0, without the
  // addition.
  limits.Width = std::max(ATextWidth + 2, 0);
  TSize size{0, 0};
  data->GetEditSize(ACanvas, value, size, limits);
  return size.cy == 0 ? 0 : int(size.cy) + 2;
}

void TcxCustomGridTableItem::RemoveCell(TcxGridTableDataCellViewInfo* ACell) {
  auto it = std::find(FCells.begin(), FCells.end(), ACell);
  if (it != FCells.end()) FCells.erase(it);
}

// Nil is a normal answer here: no record is focused, the focused record has no layout, for example
// because it is scrolled away, or the item has no cell in it. Editor placing takes nil to mean
// that there is no cell on the screen.
TcxGridTableDataCellViewInfo* TcxCustomGridTableItem::FocusedCellViewInfo() {
  if (!FGridView) return nullptr;
  TcxCustomGridRecord* record = FGridView->TableController()->FocusedRecord();
  if (!record || !record->ViewInfo()) return nullptr;
  return record->ViewInfo()->GetCellViewInfoByItem(this);
}

bool TcxCustomGridRecord::CanFocus() {
  if (IsNewItemRecord()) return true;
  // Rows that are not data rows may take the focus without the data controller being asked; for
  // data rows it has the last word.
  return !GetIsData() || DataController()->CanFocusRecord(RecordIndex());
}

bool TcxCustomGridRecord::Focused() {
  // The new-item record stands outside the rows: it is focused through the data controller,
  // not whenever no row is.
  if (IsNewItemRecord()) return DataController()->IsNewItemRowFocused();
  return GridView()->TableController()->FocusedRowIndex() == FIndex;
}

void TcxCustomGridRecord::SetFocused(bool Value) {
  TcxCustomGridTableController* c = GridView()->TableController();
  // False moves the focus to no record, row index -1, but only when this record is the focused
  // one.
  if (Value) c->FocusRecord(this);
  else if (Focused()) c->FocusRecord(nullptr);
}

TcxCustomGridTableController* TcxCustomGridTableView::TableController() {
  TcxCustomGridController* controller = Controller();
  // Keyed by object and class: a controller made anew in the same place may be of another class.
  const TClass cls = controller ? controller->ClassType() : nullptr;
  if (controller != FTableControllerOf || cls != FTableControllerClass) {
    FTableControllerOf = controller;
    FTableControllerClass = cls;
    FTableController = dynamic_cast<TcxCustomGridTableController*>(controller);
  }
  return FTableController;
}

TcxCustomGridTableOptionsSelection* TcxCustomGridTableView::OptionsSelection() {
  // The plain cast holds because GetOptionsSelectionClass below names the class that is created.
  // An override must name a class derived from TcxCustomGridTableOptionsSelection.
  return static_cast<TcxCustomGridTableOptionsSelection*>(TcxCustomGridView::OptionsSelection());
}

TcxCustomGridOptionsClass TcxCustomGridTableView::GetOptionsSelectionClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridTableOptionsSelection>();
}

void TcxCustomGridTableView::CreateOptions() {
  TcxCustomGridView::CreateOptions();
  FFiltering = GetFilteringClass().Create(this);
  // The factory returns the options as their base class, so ownership is released and taken up
  // again under the concrete type. As with the selection options, an overridden class function has
  // to name a descendant of the type cast to.
  FOptionsBehavior.reset(static_cast<TcxCustomGridTableOptionsBehavior*>(
      GetOptionsBehaviorClass().Create(this).release()));
  FOptionsCustomize.reset(static_cast<TcxCustomGridTableOptionsCustomize*>(
      GetOptionsCustomizeClass().Create(this).release()));
  FOptionsData.reset(
      static_cast<TcxCustomGridTableOptionsData*>(GetOptionsDataClass().Create(this).release()));
}

TcxCustomGridOptionsClass TcxCustomGridTableView::GetOptionsBehaviorClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridTableOptionsBehavior>();
}

TcxCustomGridOptionsClass TcxCustomGridTableView::GetOptionsCustomizeClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridTableOptionsCustomize>();
}

TcxCustomGridOptionsClass TcxCustomGridTableView::GetOptionsDataClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridTableOptionsData>();
}

// Undone in the reverse order of CreateOptions. From here on the accessors return nil, which is
// why the controller's ItemRemoving tests OptionsBehavior before using it.
void TcxCustomGridTableView::DestroyOptions() {
  FOptionsData.reset();
  FOptionsCustomize.reset();
  FOptionsBehavior.reset();
  FFiltering.reset();
  TcxCustomGridView::DestroyOptions();
}

// Runs when the data controller has moved the focused row. An editor that cannot serve the next
// row is closed first, then the change record is handed over, the editor is shown again if it
// should stand open, and the event comes last. Closing and showing an editor both run handlers
// that may free the view, hence the guard after them.
void TcxCustomGridTableView::FocusedRecordChangedByController(int APrevFocusedRowIndex,
                                                              int AFocusedRowIndex,
                                                              bool ANewItemRecordFocusingChanged) {
  TcxCustomGridTableController* c = TableController();
  if (!c) return;
  TcxGridViewDestroyGuard guard(this);
  if (c->EditingController()->NeedsHideOnRecordChange()) c->EditingController()->HideEdit(true);
  if (!guard.Alive()) return;
  TcxCustomDataController* dc = DataController();
  // With no anchor yet, the newly focused row becomes it, so that a later Shift selection has a
  // row to start from.
  if (!dc->IsSelectionAnchorExist() && AFocusedRowIndex >= 0)
    dc->SetSelectionAnchor(AFocusedRowIndex);
  // Scrolling and repainting go through a change record, so under an update lock they may wait for
  // the end of the lock instead of running for every move of the focus.
  AddChange(std::make_unique<TcxGridFocusedRecordChange>(this, ANewItemRecordFocusingChanged,
                                                         AFocusedRowIndex, APrevFocusedRowIndex));
  // In grid mode the scroll bar depends on whether the dataset stands at its beginning or end, and
  // a move of the focus can change that without any scrolling.
  if (dc->IsGridMode())
    if (TcxGridSite* site = GetSite()) site->UpdateScrollBars();
  c->AutoShowEdit();
  if (!guard.Alive()) return;
  // An editor that stayed open across the change, as NeedsHideOnRecordChange allows, still shows
  // the former row's value and is loaded with the new one here.
  c->EditingController()->UpdateEditValue();
  DoFocusedRecordChanged(TableViewData()->RecordAtIndex(APrevFocusedRowIndex),
                         TableViewData()->RecordAtIndex(AFocusedRowIndex),
                         ANewItemRecordFocusingChanged);
}

void TcxCustomGridTableView::FocusedRecordChanged(int APrevFocusedRecordIndex,
                                                  int AFocusedRecordIndex, bool) {
  TcxCustomGridTableController* c = TableController();
  if (!c) return;
  {
    // The focused record is repainted below, after the scroll.
    const int before = c->FocusedRowRepaintFollows();
    // The former value is put back when the scope is left, even by an error, and only if the view
    // still lives, since the controller that holds it would be gone too.
    c->SetFocusedRowRepaintFollows(AFocusedRecordIndex);
    TcxGridViewDestroyGuard guard(this);
    TScopeExit restore([&] {
      if (guard.Alive()) c->SetFocusedRowRepaintFollows(before);
    });
    // The row to show is asked for now and not taken from the argument, as the focus may have
    // moved on while the change was waiting.
    c->MakeRowVisible(c->FocusedRowIndex());
  }
  // Rows not made yet are not laid out either: nothing of them is on the screen. A focus synced
  // to the record it was on already (a row posted in place) shows that record anew once.
  TcxCustomGridTableViewData* data = TableViewData();
  if (APrevFocusedRecordIndex != AFocusedRecordIndex &&
      data->IsValidRecordIndex(APrevFocusedRecordIndex) &&
      data->IsRecordMade(APrevFocusedRecordIndex))
    data->GetRecord(APrevFocusedRecordIndex)->Invalidate();
  if (data->IsValidRecordIndex(AFocusedRecordIndex) && data->IsRecordMade(AFocusedRecordIndex))
    data->GetRecord(AFocusedRecordIndex)->Invalidate();
}

void TcxCustomGridTableView::RecalculateRecord(TObject* AItem, int ARecordIndex) {
  if (FRecalculationsHeld == 0) {
    DoRecalculateRecord(AItem, ARecordIndex);
    return;
  }
  // Merged with one held for the record already: a part asked for besides another part, or
  // besides the whole record, makes it the whole record.
  for (THeldRecalculation& held : FHeldRecalculations)
    if (held.RecordIndex == ARecordIndex && held.DataGeneration == DataGeneration()) {
      if (held.Item != AItem) held.Item = nullptr;
      return;
    }
  FHeldRecalculations.push_back({AItem, ARecordIndex, DataGeneration()});
}

void TcxCustomGridTableView::ReleaseRecordRecalculations() {
  // The count reaches zero before the held records are worked off, so a recalculation asked for
  // during that work is done at once and not stored again. A release without a hold is ignored.
  if (FRecalculationsHeld > 0 && --FRecalculationsHeld == 0) RecalculateHeldRecords();
}

void TcxCustomGridTableView::RecalculateHeldRecords() {
  if (FHeldRecalculations.empty()) return; // at every paint: nothing made for nothing
  // Those of an older data generation were laid out anew with their records; each one left is
  // recalculated as it is now.
  std::vector<THeldRecalculation> held;
  // The list is emptied before the loop. PrepareEdit calls this while a hold is still active, and
  // requests arriving meanwhile are then collected in a fresh list for the next round.
  held.swap(FHeldRecalculations);
  TcxGridViewDestroyGuard guard(this);
  for (const THeldRecalculation& h : held) {
    if (!guard.Alive()) return;
    // The conditions are tested for each entry and not once before the loop, since recalculating
    // one record may change the data generation.
    if (h.DataGeneration == DataGeneration() && AcceptsChanges())
      DoRecalculateRecord(h.Item, h.RecordIndex);
  }
}

void TcxCustomGridTableView::DoRecalculateRecord(TObject* AItem, int ARecordIndex) {
  TcxCustomGridRecord* record = TableViewData()->GetRecordByRecordIndex(ARecordIndex);
  // A record that is not there or has no layout needs nothing: it is not on the screen, and its
  // next layout starts from its current state.
  if (!record) return;
  TcxCustomGridRecordViewInfo* layout = record->ViewInfo();
  if (!layout) return;
  // Its own parameters, then its cached answers (selection) and cells placed again, and the
  // cells' parameters and edit view infos: a focus or selection change recolours them. A record
  // not laid out yet is left to its first layout.
  if (TcxCustomGridRecordsViewInfo* records = layout->RecordsViewInfo())
    records->ForgetIncSearchCell();
  if (layout->Calculated) {
    layout->Recalculate();
    // The cells whose parameters the record's own layout calculates anew (a data row does it for
    // each shown cell) are not calculated a second time.
    for (int i = 0; i < VisibleItemCount(); ++i)
      if (TcxGridTableDataCellViewInfo* cell = layout->GetCellViewInfoByItem(VisibleItems(i)))
        cell->ResetParams();
    // The layout is calculated at its own present left and top, so the record keeps its place
    // while its cached answers are made anew.
    layout->MainCalculate(layout->Bounds.Left, layout->Bounds.Top);
    for (int i = 0; i < VisibleItemCount(); ++i)
      if (TcxGridTableDataCellViewInfo* cell = layout->GetCellViewInfoByItem(VisibleItems(i)))
        if (cell->Calculated && !cell->ParamsCalculated()) cell->Recalculate();
  }
  // With an item whose cell is found, only that cell is repainted, although the whole record was
  // recalculated. Otherwise, also for an item without a cell here, the whole record is repainted.
  if (auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem))
    if (TcxGridTableDataCellViewInfo* cell = layout->GetCellViewInfoByItem(item)) {
      cell->Invalidate();
      return;
    }
  layout->Invalidate();
}

// The focus counts as the view's also when it is in the in-place editor, which is a window of its
// own lying on the grid control.
bool TcxCustomGridTableView::IsFocused() {
  if (TcxCustomGridView::IsFocused()) return true;
  TcxCustomGridTableController* c = TableController();
  return c && c->IsFocused();
}

// Asks whether the records on the screen can be shifted by ACount instead of laid out anew.
// OffsetRecords may be called only after this has answered True; SetTopRecordIndexInternal does
// both.
bool TcxCustomGridTableView::CanOffsetRecords(int ACount) {
  auto* vi = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  return vi && vi->CanOffsetRecords(ACount);
}

void TcxCustomGridTableView::OffsetRecords(int ACount) {
  if (auto* vi = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo())) vi->Offset(ACount, 0, 0);
}

bool TcxCustomGridTableView::DrawRecordActive(TcxCustomGridRecord* ARecord) {
  TcxCustomGridTableController* c = TableController();
  return (Grid() && Grid()->IsFocused()) || (c && c->DragHighlightedRecord() == ARecord);
}

bool TcxCustomGridTableView::DrawRecordFocused(TcxCustomGridRecord* ARecord) {
  return ARecord && ARecord->Focused() && IsFocusedView();
}

// With single selection the selected record is shown as such only in the focused view; with
// MultiSelect it stays marked in the others too. The record highlighted by a drag is drawn as
// selected whether it is or not.
bool TcxCustomGridTableView::DrawRecordSelected(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  TcxCustomGridTableController* c = TableController();
  return (ARecord->GetSelected() && (IsFocusedView() || OptionsSelection()->MultiSelect())) ||
         (c && c->DragHighlightedRecord() == ARecord);
}

bool TcxCustomGridTableView::DrawDataCellSelected(TcxCustomGridRecord* ARecord,
                                                  TcxCustomGridTableItem* AItem,
                                                  TcxGridTableCellViewInfo* ACell,
                                                  bool AUseLayoutAnswers) {
  if (ACell && !ACell->CanDrawSelected()) return false;
  if (!ARecord) return false;
  auto* dataCell = ClassCast<TcxGridTableDataCellViewInfo>(ACell);
  if (!AItem && dataCell) AItem = dataCell->Item();
  TcxCustomGridRecordViewInfo* layout = ACell ? ACell->RecordViewInfo() : ARecord->ViewInfo();
  // The record layout remembers whether it is drawn selected, which saves asking for each cell.
  // That answer is taken only if the caller allows it and the layout really belongs to this
  // record.
  const bool selected = AUseLayoutAnswers && layout && layout->GridRecord() == ARecord
                            ? layout->SelectedDrawn()
                            : DrawRecordSelected(ARecord);
  if (!selected) return false;
  if (!IsFocused() && OptionsSelection()->HideSelection()) return false;
  if (ACell && ACell->IsAlwaysSelected()) return true;
  TcxCustomGridTableController* c = TableController();
  const bool focusedCell = AItem && c && c->FocusedItem() == AItem && DrawRecordFocused(ARecord);
  // Take a selected record with three cells, the second one focused. With InvertSelect the first
  // and third are drawn selected and the second stands out by being left plain. Without
  // InvertSelect and without MultiSelect only the second is drawn selected, and not while its
  // editor is open. With MultiSelect all three are, again except a cell being edited.
  if (OptionsSelection()->InvertSelect()) return !focusedCell;
  if (!OptionsSelection()->MultiSelect() && !focusedCell) return false;
  // The cell whose in-place editor is open shows the editor's own colours.
  const bool editing = AItem && c && ARecord->Focused() &&
                       c->EditingController()->EditingItem() == AItem &&
                       c->EditingController()->Edit();
  return !editing;
}

// ---------------------------------------------------------------------------------------------
// TcxGridEditingController

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* AController)
    : FController(AController), FEditList(std::make_unique<TcxInplaceEditList>()) {}

TcxGridEditingController::~TcxGridEditingController() {
  // The timer is stopped and the editor's events are unbound first, as both are tied to this
  // object. The editors are then taken off the grid control. If an editor event is running
  // somewhere up the call stack, the list is handed to TcxGridFreedEditLists, because the editor
  // whose method is executing may be in it; otherwise it is freed here.
  FDelayedShowTimer.reset();
  if (FEdit) UnbindEdit();
  FEdit = nullptr;
  FEditList->ReleaseParents();
  if (EditEventDepth > 0) TcxGridFreedEditLists::Instance().Add(std::move(FEditList));
  FEditList.reset();
}

TcxCustomGridTableView* TcxGridEditingController::GridView() const {
  return FController->GridView();
}

TcxCustomEditProperties* TcxGridEditingController::GetEditProperties() const {
  // The properties are those for the focused record, so the answer may change when the focus moves
  // to another row, even though the edited item stays the same.
  return FEditingItem ? FEditingItem->GetProperties(FController->FocusedRecord()) : nullptr;
}

TcxGridTableDataCellViewInfo* TcxGridEditingController::FocusedCell() const {
  return FEditingItem ? FEditingItem->FocusedCellViewInfo() : nullptr;
}

// Works hand in hand with PrepareEdit, and either may come first. Started here, FSetting is on and
// ShowEditForItem leads to PrepareEdit, which makes the editor. Started from ShowEditForItem,
// PrepareEdit calls back to here with FPreparing on; the nested ShowEditForItem then does nothing
// and PrepareEdit goes on to make the editor itself.
void TcxGridEditingController::SetEditingItem(TcxCustomGridTableItem* AItem) {
  if (AItem == FEditingItem || FSetting) return;
  TRestoreOnExit<bool> setting(FSetting);
  FSetting = true;
  if (AItem) {
    // Permission is asked before anything changes: a refusal leaves the present editor open and
    // the editing item as it was.
    if (!AItem->CanEdit() || !GridView()->DoEditing(AItem)) return;
    // The item must hold the focus before it is edited. Moving the focus closes the editor of
    // another item and takes its value; if the focus did not arrive, editing does not start. An
    // automatic show triggered by the move ends without effect because FSetting is on.
    AItem->SetFocused(true);
    if (!AItem->Focused()) return;
  }
  // Whatever is still open is closed without taking its value. When another item takes over, the
  // focus change above has already accepted the former value.
  HideEdit(false);
  FEditingItem = AItem;
  if (!FEditingItem) return;
  // A failure clears the editing state before it passes on.
  bool shown = false;
  TScopeExit failed([&] {
    if (!shown) FEditingItem = nullptr;
  });
  ShowEditForItem(AItem);
  shown = true;
  // No editor came of it, for instance because the grid has no focus, so the item does not count
  // as edited. While PrepareEdit is the caller, the missing editor is expected: it is made after
  // this returns.
  if (!FEdit && !FPreparing) FEditingItem = nullptr;
}

// Answers whether the caller may activate FEdit. Calls nested in another preparation or made while
// an editor is being hidden are refused. A pending automatic show is dropped in either case, as
// this attempt replaces it.
bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent) {
  FController->SetPendingAutoShow(false);
  if (FPreparing || FHiding || !AItem) return false;
  // The editor takes the cell's parameters: the cell's record is recalculated first.
  GridView()->RecalculateHeldRecords();
  TcxCustomGrid* grid = GridView()->Grid();
  bool answer;
  // The item already has its editor. A mouse click may go to it at any time, otherwise it is
  // activated only when the grid has the focus but the editor does not. With FSetting on the item
  // has just been set and its editor is still to be made, so the other branch runs.
  if (AItem == FEditingItem && !FSetting) {
    answer = FEdit && (AIsMouseEvent || (grid && grid->IsFocused() && !FEdit->IsFocused()));
  } else {
    TRestoreOnExit<bool> preparing(FPreparing);
    FPreparing = true;
    // No editor is opened in a grid without the focus, since showing one would draw the focus
    // there.
    if (!grid || !grid->IsFocused()) return false;
    AItem->SetEditing(true);
    // SetEditing may be refused by the item's options, by the view's event or by a failed move of
    // the focus. The editing item tells whether it went through.
    if (FEditingItem != AItem) return false;
    {
      // The item stops editing before a failure passes on.
      bool made = false;
      TScopeExit failed([&] {
        if (!made) FEditingItem = nullptr;
      });
      FEdit = FEditList->GetEdit(GetEditProperties());
      made = true;
    }
    if (TcxGridTableDataCellViewInfo* cell = FocusedCell()) cell->Invalidate(true);
    InitEdit();
    answer = true;
  }
  // While an editor is open, the site leaves the tab order, so that Tab does not stop at the site
  // beside its own editor. HideEdit puts it back.
  if (answer)
    if (TcxGridSite* site = GridView()->GetSite()) site->SetTabStop(false);
  return answer;
}

// The order matters. The item's own handlers are saved and taken off the properties first, so that
// loading the initial value does not fire them. Then the editor is placed and filled, and only
// after that are this controller's handlers attached. The view's event comes last and meets a
// complete editor.
void TcxGridEditingController::InitEdit() {
  TcxCustomEditProperties* p = FEdit->ActiveProperties();
  FSavedOnChange = p->OnChange();
  FSavedOnEditValueChanged = p->OnEditValueChanged();
  p->SetOnChange(TNotifyEvent());
  p->SetOnEditValueChanged(TNotifyEvent());
  // The editor's parent is the grid control and not the site that draws the cell, so
  // UpdateEditBounds has to convert between the two.
  FEdit->SetParent(GridView()->Grid());
  PlaceEdit();
  UpdateEditValue();
  FEdit->SetOnAfterKeyDown(MakeEvent<&TcxGridEditingController::EditAfterKeyDown>(this));
  FEdit->SetOnEditing(MakeEvent<&TcxGridEditingController::EditEditing>(this));
  FEdit->SetOnPostEditValue(MakeEvent<&TcxGridEditingController::EditPostEditValue>(this));
  FEdit->SetOnChange(MakeEvent<&TcxGridEditingController::EditChanged>(this));
  p->SetOnEditValueChanged(MakeEvent<&TcxGridEditingController::EditValueChanged>(this));
  FEdit->SetOnExit(MakeEvent<&TcxGridEditingController::EditExit>(this));
  FEdit->SetOnFocusChanged(MakeEvent<&TcxGridEditingController::EditFocusChanged>(this));
  FEdit->SetOnKeyDown(MakeEvent<&TcxGridEditingController::EditKeyDown>(this));
  GridView()->DoInitEdit(FEditingItem, FEdit);
}

// The counterpart of InitEdit, to be called once for each of its calls and before FEdit is
// dropped. A second InitEdit without it would save this controller's own EditValueChanged as the
// item's handler, and that handler would then call itself.
void TcxGridEditingController::UnbindEdit() {
  FEdit->SetOnAfterKeyDown(TcxEditKeyEvent());
  FEdit->SetOnEditing(TcxEditEditingEvent());
  FEdit->SetOnPostEditValue(TNotifyEvent());
  FEdit->SetOnChange(TNotifyEvent());
  FEdit->SetOnExit(TNotifyEvent());
  FEdit->SetOnFocusChanged(TNotifyEvent());
  FEdit->SetOnKeyDown(TKeyEvent());
  TcxCustomEditProperties* p = FEdit->ActiveProperties();
  p->SetOnChange(FSavedOnChange);
  p->SetOnEditValueChanged(FSavedOnEditValueChanged);
}

void TcxGridEditingController::ShowEditForItem(TcxCustomGridTableItem* AItem) {
  // Without an item the focused one is meant; if there is none either, PrepareEdit refuses. The
  // by-key and by-mouse forms below differ just in how the editor is activated.
  if (!AItem) AItem = FController->FocusedItem();
  if (!PrepareEdit(AItem, false)) return;
  TcxGridInnerFocusMove move(GridView()->Grid());
  FEdit->Activate(AItem->EditData());
}

void TcxGridEditingController::ShowEditByKey(TcxCustomGridTableItem* AItem, char AKey) {
  if (!AItem) AItem = FController->FocusedItem();
  if (!PrepareEdit(AItem, false)) return;
  TcxGridInnerFocusMove move(GridView()->Grid());
  // The character that opened the editor is passed along, so that the first key typed over a cell
  // is not lost.
  FEdit->ActivateByKey(AKey, AItem->EditData());
}

void TcxGridEditingController::ShowEditByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift,
                                               int X, int Y) {
  if (!AItem) AItem = FController->FocusedItem();
  if (!PrepareEdit(AItem, true)) return;
  TcxGridInnerFocusMove move(GridView()->Grid());
  FEdit->ActivateByMouse(AShift, X, Y, AItem->EditData());
}

void TcxGridEditingController::HideEdit(bool AAccept) {
  // Pending work is called off even when no editor is open: the automatic show, the delayed show
  // and a placing that was put off. Callers can therefore use HideEdit to make sure that no editor
  // appears a moment later.
  FController->SetPendingAutoShow(false);
  FUpdateNeeded = false;
  FDelayedShowTimer.reset();
  if (FHiding || !IsEditing()) return;
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  FHiding = true;
  // Reset by hand: a handler may free the view, and this controller with it.
  TScopeExit hiding([&] {
    if (guard.Alive()) FHiding = false;
  });
  if (AAccept && FEdit) {
    // An editor that will not let go ends the operation with a silent exception. Everything after
    // it is skipped, the editor stays open with its item, and the caller's own next steps, such as
    // moving the focus, do not happen.
    if (!FEdit->Deactivate()) Abort();
    if (!guard.Alive()) return;
    // The value travels in two steps: from the editor into the item's field, then by UpdateData
    // from the controller's edit state onward. Either may run handlers, so the view is checked
    // after each.
    UpdateValue();
    if (!guard.Alive()) return;
    view->DataController()->UpdateData();
    if (!guard.Alive()) return;
  }
  // Cleared before the focus moves below: from here on IsEditing is expected to be False, and
  // handlers run by the focus change do not take the closing editor for an active one.
  FEditingItem = nullptr;
  if (view->IsFocusedView())
    if (TcxGridSite* site = view->GetSite()) site->SetTabStop(true);
  if (FEdit) {
    TcxCustomEdit* edit = FEdit;
    UnbindEdit();
    // The focus goes back to the site only if it was in the editor and this view is the focused
    // one; otherwise it would be taken from whatever the user went to. Then a repaint of the
    // record is enough.
    if (edit->IsFocused() && view->IsFocusedView()) {
      TcxGridInnerFocusMove move(view->Grid());
      edit->SetModifiedAfterEnter(false);
      // With AlwaysShowEditor on, activating the view could bring an editor up again in the middle
      // of hiding this one. Showing is blocked for that one call.
      FController->SetAllowShowEditor(false);
      FController->FocusedViewActivated();
      if (!guard.Alive()) return;
      FController->SetAllowShowEditor(true);
      if (TcxGridSite* site = view->GetSite())
        if (site->HandleAllocated() && site->CanFocus()) site->SetFocus();
      if (!guard.Alive()) return;
    } else if (TcxCustomGridRecord* record = FController->FocusedRecord()) {
      record->Invalidate();
    }
    // The hidden editor stays on the grid control: the next edit moves it to its cell instead
    // of making its windows again (ReleaseParents takes it off when the view leaves).
    edit->SetVisible(false);
    FEdit = nullptr;
  }
  FErrorOnExit = false;
}

void TcxGridEditingController::RemoveEdit(TcxCustomEditProperties* AProperties) {
  // The properties are about to go, and with them the editors made for them. An open editor that
  // uses them is closed first, without taking its value, and then the list drops its entry.
  if (AProperties && AProperties == GetEditProperties()) {
    HideEdit(false);
    SetEditingItem(nullptr);
  }
  FEditList->RemoveItem(AProperties);
}

// Waits for the double-click interval, so that a second click can still be taken as part of a
// double click. The next mouse press cancels the wait. A second call replaces both the item and
// the running timer.
void TcxGridEditingController::StartDelayedShowEdit(TcxCustomGridTableItem* AItem) {
  FDelayedShowItem = AItem;
  FDelayedShowTimer = MakeTimer(GetDoubleClickInterval(),
                                MakeEvent<&TcxGridEditingController::DelayedShowTimer>(this));
}

void TcxGridEditingController::CancelDelayedShowEdit() { FDelayedShowTimer.reset(); }

// Drops the bare pointers to an item that leaves the view. The controller has already hidden its
// editor; what remains is the delayed show, which would otherwise fire for an item that no longer
// exists.
void TcxGridEditingController::ItemRemoving(TcxCustomGridTableItem* AItem) {
  if (FDelayedShowItem == AItem) {
    FDelayedShowTimer.reset();
    FDelayedShowItem = nullptr;
  }
  if (FEditingItem == AItem) FEditingItem = nullptr;
}

void TcxGridEditingController::DelayedShowTimer(TObject*) {
  TcxCustomGridTableItem* item = FDelayedShowItem;
  // The timer serves once: it is stopped before the editor is shown, so an error or a long-running
  // handler does not let it fire a second time.
  FDelayedShowTimer.reset();
  if (item) item->SetEditing(true);
}

void TcxGridEditingController::UpdateEditValue() {
  // The value is not loaded while the editor is being hidden, while the record is just entering
  // its editing state or while the editor itself is posting. In these moments the editor holds the
  // newer value and would be overwritten.
  if (!IsEditing() || !FEdit || FHiding || FInitiating || FEdit->IsPosting()) return;
  FEdit->SetEditValue(FEditingItem->GetEditValue());
  // Setting the value counts as a change, so the mark is cleared; otherwise UpdateValue would
  // write a value back that the user never touched.
  FEdit->SetEditModified(false);
  if (FEdit->IsFocused()) FEdit->SelectAll();
}

void TcxGridEditingController::UpdateValue() {
  // An editor that was not changed writes nothing, which keeps mere visits to a cell from
  // modifying the record. The mark is cleared after writing, so HideEdit and FocusNextRecord may
  // both call this and the value is stored once.
  if (!IsEditing() || !FEdit || !FEdit->EditModified()) return;
  // Validation comes before the write and may raise; the record's value and the modified mark are
  // then left as they are.
  FEdit->ValidateEdit(true);
  FEditingItem->SetEditValue(FEdit->EditValue());
  FEdit->SetEditModified(false);
}

void TcxGridEditingController::PlaceEdit() {
  if (!FEdit) return;
  TcxGridTableDataCellViewInfo* cell = FocusedCell();
  if (!cell || cell->Bounds.IsEmpty()) return;
  // During preparation the editor is positioned at once, as it is about to be shown. After a
  // layout pass the move is only noted and is made before the next paint, so several passes in a
  // row move the window once. While the record enters its editing state the editor is left where
  // it is.
  if (!FInitiating) {
    if (FPreparing) UpdateEditBounds();
    else FUpdateNeeded = true;
  }
  // Notes that the focused cell was found in this layout pass. BeforeLayoutPass clears the mark
  // and HideOffscreenIfNeeded reads it.
  FPlaced = true;
}

void TcxGridEditingController::UpdateEditBounds() {
  FUpdateNeeded = false;
  TcxGridTableDataCellViewInfo* cell = FocusedCell();
  if (!FEdit || !cell || cell->Bounds.IsEmpty()) return;
  TRect r = cell->GetEditBounds();
  // The cell is in the site's coordinates; the editor lies on the grid control.
  TcxGridSite* site = GridView()->GetSite();
  TWinControl* parent = FEdit->Parent();
  if (site && parent && parent != site && site->HandleAllocated() && parent->HandleAllocated()) {
    // The top left corner goes through screen coordinates and the size is kept. If the site lies
    // at 10, 20 inside the grid control and the cell's editor area begins at 5, 40, the corner
    // becomes 15, 60 and the rectangle is shifted by 10 and 20.
    const TPoint p = parent->ScreenToClient(site->ClientToScreen(TPoint(r.Left, r.Top)));
    OffsetRect(r, p.X - r.Left, p.Y - r.Top);
  }
  FEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TcxGridEditingController::ApplyPendingEditUpdate() {
  if (FUpdateNeeded) UpdateEditBounds();
}

void TcxGridEditingController::HideOffscreenIfNeeded() {
  // Runs after PlaceEdit in a layout pass. The editor may stay only if its cell was laid out and
  // lies completely inside the data area; a cell that reaches over an edge would let the editor's
  // window cover headers or other parts.
  if (!IsEditing() || !FEdit) return;
  bool partVisible = false;
  if (TcxGridTableDataCellViewInfo* cell = FocusedCell())
    if (auto* vi = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo())) {
      const TRect data = vi->GetDataAreaBounds();
      const TRect& b = cell->Bounds;
      partVisible =
          b.Left < data.Left || b.Top < data.Top || b.Right > data.Right || b.Bottom > data.Bottom;
    }
  if (FPlaced && !partVisible) return;
  // A placing noted earlier is dropped, or the next paint would bring the editor back. The editor
  // is moved out of sight and not hidden, because a window that is hidden loses the keyboard
  // focus.
  FUpdateNeeded = false;
  if (!FPreparing) FEdit->SetLeft(cxGridSiteParkingLeft);
}

bool TcxGridEditingController::CanReleaseFocus() {
  // The focus stays with a focused editor unless that editor is just being hidden, when it has to
  // be let go.
  return !(IsEditing() && FEdit && FEdit->IsFocused() && !FHiding);
}

bool TcxGridEditingController::CanHideOnEditExit() {
  TcxCustomGrid* grid = GridView()->Grid();
  // With AlwaysShowEditor the editor remains open when the focus leaves the grid altogether. If
  // the focus merely moves inside the grid, it may close.
  return !(GridView()->OptionsBehavior()->AlwaysShowEditor() && grid && !grid->IsFocused());
}

bool TcxGridEditingController::NeedsHideOnRecordChange() {
  TcxCustomGridTableView* view = GridView();
  // Without AlwaysShowEditor an editor closes with every change of the record. With it, the same
  // editor may stay and just receive the new value, unless one of the tests below shows that the
  // next record could need a different editor or that the former cell would look different without
  // it.
  if (!view->OptionsBehavior()->AlwaysShowEditor()) return true;
  if (!FEditingItem) return true;
  // Properties chosen per record may give the next record another editor.
  if (FEditingItem->OnGetProperties()) return true;
  // The cell left behind draws its buttons itself only when the item shows them there.
  if (FEditingItem->ShowButtons(false)) return true;
  TcxCustomEditProperties* p = GetEditProperties();
  if (p && (p->GetSupportedOperations() & esoHotTrack)) return true;
  // Handlers that allow editing or set up the editor must be asked anew for the next record, which
  // happens only when the editor is closed and opened again.
  return bool(view->OnEditing()) || bool(view->OnInitEdit());
}

void TcxGridEditingController::EditAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  TcxEditEventScope scope;
  // Key is 0 when the editor has used it. Of the rest, only those named by IsKeyForEditor go on to
  // the grid, so that typing keys stay in the editor.
  if (Key != 0 && FController->IsKeyForEditor(Key, Shift)) FController->KeyDown(Key, Shift);
}

void TcxGridEditingController::EditChanged(TObject* Sender) {
  TcxEditEventScope scope;
  TcxGridViewDestroyGuard guard(GridView());
  // The item's own handler, taken off the properties by InitEdit, is called first and then the
  // view's event. The first may free the view or end the editing, so both are checked in between.
  if (FSavedOnChange) FSavedOnChange(Sender);
  if (guard.Alive() && FEditingItem) GridView()->DoEditChanged(FEditingItem);
}

void TcxGridEditingController::EditValueChanged(TObject* Sender) {
  TcxEditEventScope scope;
  TcxGridViewDestroyGuard guard(GridView());
  if (FSavedOnEditValueChanged) FSavedOnEditValueChanged(Sender);
  if (guard.Alive() && FEditingItem) GridView()->DoEditValueChanged(FEditingItem);
}

void TcxGridEditingController::EditEditing(TObject*, bool& CanEdit) {
  TcxEditEventScope scope;
  if (!FEditingItem) return;
  // The record put in its editing state is recalculated once.
  TcxGridRecordRecalculationHold hold(GridView());
  TRestoreOnExit<bool> initiating(FInitiating);
  // Putting the record into its editing state makes the data controller report a change. With this
  // flag on, UpdateEditValue and the placing leave the editor alone, so its contents are not
  // reloaded just as the user starts to type.
  FInitiating = true;
  CanEdit = FEditingItem->CanModify();
}

void TcxGridEditingController::EditExit(TObject*) {
  TcxEditEventScope scope;
  if (!CanHideOnEditExit() || !IsEditing()) return;
  // An invalid value keeps the editor: it takes the focus back, then the error passes on.
  bool hidden = false;
  TScopeExit failed([&] {
    if (hidden) return;
    if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
    FErrorOnExit = true;
  });
  // A freshly inserted record that nobody has filled in is about to be cancelled, so the editor's
  // value is not taken then; in the other cases it is. If HideEdit raises, hidden is still False
  // and the exit code above brings the focus back.
  HideEdit(!FController->CancelOnExitApplies());
  hidden = true;
}

void TcxGridEditingController::EditFocusChanged(TObject*) {
  TcxEditEventScope scope;
  // The editor is a window of its own on the grid control. When the focus enters or leaves it, the
  // grid's focus state has to be worked out again.
  if (TcxCustomGrid* grid = GridView()->Grid()) grid->SetControlFocused(grid->IsFocused());
}

void TcxGridEditingController::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  TcxEditEventScope scope;
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  // The record an Enter or Esc takes the value into and leaves the editor of is recalculated
  // once (sooner when an editor is shown again).
  TcxGridRecordRecalculationHold hold(view);
  if (FEditingItem) FController->MakeItemVisible(FEditingItem);
  switch (Key) {
  case VK_RETURN:
    // Enter is taken over plain or with Shift; the direction is later read from Shift. With Ctrl
    // or Alt alone it remains the editor's.
    if (!IsNoModifier(Shift) && !Shift.Contains(ssShift)) break;
    HideEdit(true);
    if (!guard.Alive()) return;
    if (view->OptionsBehavior()->GoToNextCellOnEnter()) {
      // A copy of the key is processed, so the change to it does not decide about Key. The record
      // is bypassed, the focus goes to the next cell and an editor is opened there, as nil stands
      // for the item focused by then.
      Word key = VK_RETURN;
      FController->ProcessKeyBlockingRecord(key, Shift);
      if (!guard.Alive()) return;
      ShowEditForItem(nullptr);
    } else {
      FController->AutoShowEdit();
    }
    Key = 0;
    break;
  case VK_ESCAPE: {
    // Asked before HideEdit, which drops the editor. An Esc that discarded a change ends here;
    // without a change the key is left set for further handling.
    const bool changed = FEdit && FEdit->ModifiedAfterEnter();
    HideEdit(false);
    if (!guard.Alive()) return;
    FController->AutoShowEdit();
    if (changed) Key = 0;
    break;
  }
  // Ctrl+Delete goes to the grid and deletes records even while an editor is open. Plain Delete
  // belongs to the text in the editor.
  case VK_DELETE:
    if (IsCtrlAlone(Shift)) FController->KeyDown(Key, Shift);
    break;
  default: break;
  }
}

void TcxGridEditingController::EditPostEditValue(TObject*) {
  TcxEditEventScope scope;
  UpdateValue();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* AGridView)
    : TcxCustomGridController(AGridView) {
  FEditingController = GetEditingControllerClass().Create(this);
}

// The timers call back into this object, so they are stopped before the rest is taken down, and
// the editing controller is freed while its owner is still there.
TcxCustomGridTableController::~TcxCustomGridTableController() {
  FGridModeCheckTimer.reset();
  FDragScrollTimer.reset();
  FPullFocusingTimer.reset();
  FEditingController.reset();
}

TcxGridEditingControllerClass TcxCustomGridTableController::GetEditingControllerClass() {
  return TcxGridEditingControllerClass::Of<TcxGridEditingController>();
}

TcxCustomGridTableView* TcxCustomGridTableController::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridController::GridView());
}

TcxCustomGridTableViewInfo* TcxCustomGridTableController::TableViewInfo() const {
  return dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
}

int TcxCustomGridTableController::FocusedItemVisibleIndex() const {
  // The answer -1 for no focused item is also what FindNextItem understands as starting outside
  // the row of items.
  return FFocusedItem ? FFocusedItem->VisibleIndex() : -1;
}

int TcxCustomGridTableController::FocusedRowIndex() {
  return DataController()->GetFocusedRowIndex();
}

TcxCustomGridRecord* TcxCustomGridTableController::FocusedRecord() {
  return GridView()->TableViewData()->RecordAtIndex(FocusedRowIndex());
}

bool TcxCustomGridTableController::IsEditing() const { return FEditingController->IsEditing(); }
bool TcxCustomGridTableController::MultiSelect() {
  return GridView()->OptionsSelection()->MultiSelect();
}
int TcxCustomGridTableController::SelectedRecordCount() {
  return DataController()->GetSelectedCount();
}
TcxCustomGridRecord* TcxCustomGridTableController::SelectedRecords(int AIndex) {
  const int row = DataController()->GetSelectedRowIndex(AIndex);
  return row < 0 ? nullptr : GridView()->TableViewData()->RecordAtIndex(row);
}

void TcxCustomGridTableController::ItemRemoving(TcxCustomGridTableItem* AItem) {
  // The editor is closed first, while the item still exists, and its value is not taken. Then the
  // remaining pointers are cleared and the layouts with the item's cells are dropped. The search
  // item goes through its setter, which also ends a running search.
  if (FEditingController->EditingItem() == AItem) FEditingController->HideEdit(false);
  FEditingController->ItemRemoving(AItem);
  if (FFocusedItem == AItem) FFocusedItem = nullptr;
  // The item's cells go with the record layouts; the next layout pass makes new ones.
  GridView()->ForgetRecordLayouts();
  if (GridView()->OptionsBehavior() && GridView()->OptionsBehavior()->IncSearchItem() == AItem)
    GridView()->OptionsBehavior()->SetIncSearchItem(nullptr);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: layout pass hooks

void TcxCustomGridTableController::BeforeLayoutPass() { FEditingController->ResetPlaced(); }

void TcxCustomGridTableController::AfterLayoutPass() {
  // The content under a resting pointer may be different after a layout, so a mouse move is posted
  // to bring the hot state up to date.
  if (TcxCustomGrid* grid = GridView()->Grid())
    if (grid->HandleAllocated()) PostMouseMove(grid);
  // Order matters: PlaceEdit marks whether the edited cell was laid out in this pass, and
  // HideOffscreenIfNeeded decides by that mark. The scroll bars follow, when the number of visible
  // records is known.
  FEditingController->PlaceEdit();
  FEditingController->HideOffscreenIfNeeded();
  UpdateScrollBars();
  // The dataset's record buffer is fitted to the rows once the layout has settled.
  StartGridModeBufferCountCheck();
}

bool TcxCustomGridTableController::IsNavigatorHidden() {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  return !vi || !vi->IsNavigatorSiteVisible();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: editing state queries

bool TcxCustomGridTableController::CanAppend() {
  // Appending is refused while an inserted record is still pending, so that holding the Down key
  // at the end does not pile up empty records.
  return DataController()->GetEditOperations().Contains(dceoAppend) &&
         !DataController()->GetEditState().Contains(dceInsert);
}

// ACheckOptions tells a user's action from a program's: the Delete key passes True and respects
// the Deleting option, while DeleteSelection passes False and asks just the data controller.
bool TcxCustomGridTableController::CanDelete(bool ACheckOptions) {
  return DataController()->GetEditOperations().Contains(dceoDelete) &&
         (!ACheckOptions || GridView()->OptionsData()->Deleting());
}

bool TcxCustomGridTableController::CanEdit() {
  const TcxDataControllerEditOperations ops = DataController()->GetEditOperations();
  return FFocusedItem && GridView()->OptionsData()->Editing() && ops.Contains(dceoEdit) &&
         ops.Contains(dceoShowEdit);
}

bool TcxCustomGridTableController::CanInsert(bool ACheckOptions) {
  return DataController()->GetEditOperations().Contains(dceoInsert) &&
         (!ACheckOptions || GridView()->OptionsData()->Inserting());
}

bool TcxCustomGridTableController::CancelOnExitApplies() {
  TcxDataControllerEditState state = DataController()->GetEditState();
  // Of the state only insert, modified and changing are looked at. A new record with nothing
  // entered leaves exactly insert, and the answer is True; once a field was changed, insert and
  // modified remain and the record is kept. A record that is merely being edited leaves out insert
  // and is not cancelled either.
  state = state * TcxDataControllerEditState{dceInsert, dceModified, dceChanging};
  return GridView()->OptionsData()->CancelOnExit() &&
         state == TcxDataControllerEditState{dceInsert};
}

bool TcxCustomGridTableController::IsDataFullyVisible() {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  return vi && vi->VisibleRecordCount() == GridView()->TableViewData()->GetRecordCount();
}

void TcxCustomGridTableController::AutoShowEdit() {
  // The pending mark is dropped even if no editor may be shown, so AfterPaint does not try again
  // at every paint.
  FPendingAutoShow = false;
  if (FAllowShowEditor && GridView()->OptionsBehavior()->AlwaysShowEditor())
    FEditingController->ShowEditForItem(FFocusedItem);
}

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* AItem) {
  // An item that cannot take the focus changes nothing; in particular the present item keeps it.
  if (AItem && !AItem->CanFocus()) return;
  if (AItem == FFocusedItem) {
    // The item has the focus already, but it may have been scrolled out of sight.
    if (AItem) MakeItemVisible(AItem);
    return;
  }
  TcxGridViewDestroyGuard guard(GridView());
  TcxCustomGridTableItem* prev = FFocusedItem;
  // The value of the editor left behind is accepted before the focus moves. If the editor refuses,
  // HideEdit raises and the focused item stays as it was.
  if (prev && FEditingController->IsEditing() && FEditingController->EditingItem() != AItem)
    FEditingController->HideEdit(true);
  if (!guard.Alive()) return;
  FFocusedItem = AItem;
  FocusedItemChanged(prev);
  if (!guard.Alive()) return;
  AutoShowEdit();
}

void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) {
  TcxCustomGridTableView* view = GridView();
  // While the view is loading or being destroyed the field changes quietly: there is nothing to
  // draw, and no event is fired.
  if (view->ComponentState().Contains(csLoading) || view->GetIsDestroying()) return;
  // The search belongs to the item that had the focus; its text means nothing in another column.
  CancelIncSearching();
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
  if (TcxCustomGridRecord* record = FocusedRecord()) {
    // Only the two cells concerned are repainted, the one that lost the focus and the one that got
    // it.
    if (APrevFocusedItem) record->Invalidate(APrevFocusedItem);
    if (FFocusedItem) record->Invalidate(FFocusedItem);
  }
  // Whether there is an item to edit may have changed.
  if (!APrevFocusedItem || !FFocusedItem) view->NavigatorNotifier()->RefreshNavigatorButtons();
  view->DoFocusedItemChanged(APrevFocusedItem, FFocusedItem);
}

void TcxCustomGridTableController::FocusFirstItem() { FocusNextItem(-1, true, false, false); }

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: focused record

void TcxCustomGridTableController::ChangeFocusedRowIndex(int ARowIndex) {
  TcxCustomGridTableViewData* data = GridView()->TableViewData();
  // A valid row that cannot take the focus is refused. An index outside the rows, such as -1,
  // passes this test on purpose: it is the way to remove the focus.
  if (data->IsValidRecordIndex(ARowIndex) && !data->GetRecord(ARowIndex)->CanFocus()) return;
  const int before = FocusedRowIndex();
  TcxGridViewDestroyGuard guard(GridView());
  if (!DataController()->ChangeFocusedRowIndex(ARowIndex) || !guard.Alive() || !FMakeVisible)
    return;
  // If the row was focused already, the usual path of a focus change has nothing to report and
  // does not scroll, so the record is brought into view here.
  if (ARowIndex == before) MakeFocusedRecordVisible();
  if (FocusedRecord() && GridView()->Grid()) GridView()->SetFocused(true);
}

void TcxCustomGridTableController::FocusRecord(TcxCustomGridRecord* ARecord) {
  ChangeFocusedRowIndex(ARecord ? ARecord->Index() : -1);
}

bool TcxCustomGridTableController::FocusRecordByIndex(int AIndex, bool ASyncSelection) {
  TcxGridViewDestroyGuard guard(GridView());
  ChangeFocusedRowIndex(AIndex);
  if (!guard.Alive()) return false;
  // The result comes from the state afterwards, since the data controller may refuse the move or
  // end up at another row. Selection and anchor follow only a move that succeeded.
  const bool result = FocusedRowIndex() == AIndex;
  if (result && ASyncSelection && IsMultiSelectActive(true)) SetAnchorAndSelectFocused(true);
  return result;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: searching

int TcxCustomGridTableController::FindNext(int AFrom, int ACount, bool& ACycled, bool AGoOnCycle,
                                           bool AForward,
                                           const std::function<bool(int)>& ACanFocus) {
  // Walks from AFrom in one direction and returns the first index that ACanFocus accepts, or -1.
  // With 5 entries, AFrom 4, forward and cycling, it steps to 5, wraps to 0, sets ACycled, tries 0
  // to 3 and gives up on coming back to 4.
  ACycled = false;
  if (ACount <= 0) return -1;
  int i;
  // Starting outside, forward begins at the first entry. Backward begins at the last one, but only
  // with AGoOnCycle; without it the index is -1 and the search fails at once. ACycled stays False
  // in both cases, because nothing was wrapped.
  if (AFrom == -1) i = AForward ? 0 : (AGoOnCycle ? ACount - 1 : -1);
  else i = AForward ? AFrom + 1 : AFrom - 1;
  // Every index is looked at once at most: the search fails when it comes round again.
  for (int examined = 0;; ++examined) {
    if (AForward ? i > ACount - 1 : i < 0) {
      if (!AGoOnCycle) return -1;
      i = AForward ? 0 : ACount - 1;
      ACycled = true;
    }
    // The first test stops at the starting entry. The second is needed when AFrom is -1 and there
    // is no entry to come back to: it stops after ACount tries.
    if ((ACycled && i == AFrom) || examined >= ACount) return -1;
    if (ACanFocus(i)) return i;
    i += AForward ? 1 : -1;
  }
}

int TcxCustomGridTableController::FindNextItem(int AFromVisibleIndex, bool AForward, bool& ACycled,
                                               bool AGoOnCycle) {
  TcxCustomGridTableView* view = GridView();
  return FindNext(AFromVisibleIndex, view->VisibleItemCount(), ACycled, AGoOnCycle, AForward,
                  [view](int I) { return view->VisibleItems(I)->CanFocus(); });
}

int TcxCustomGridTableController::FindNextRecord(int AFromRow, bool AForward, bool AGoOnCycle,
                                                 bool& ACycled) {
  TcxCustomDataController* dc = DataController();
  TcxCustomGridTableViewData* data = GridView()->TableViewData();
  // In grid mode the rows are a window onto the dataset. At its last row the dataset is scrolled
  // by one before searching. With 20 rows and AFromRow 19, the old row has moved to 18 if the end
  // is still not reached, and the search goes on at 19. Upward from row 0 it is the mirror image:
  // the old row is now 1 and the search looks at 0.
  if (dc->IsGridMode()) {
    if (AForward && AFromRow == data->GetRecordCount() - 1 && !dc->IsEOF()) {
      dc->Scroll(1);
      if (!dc->IsEOF()) AFromRow = AFromRow - 1;
    } else if (!AForward && AFromRow == 0 && !dc->IsBOF()) {
      dc->Scroll(-1);
      if (!dc->IsBOF()) AFromRow = 1;
    }
  }
  return FindNext(AFromRow, data->GetRecordCount(), ACycled, AGoOnCycle, AForward,
                  [data](int I) { return data->GetRecord(I)->CanFocus(); });
}

bool TcxCustomGridTableController::IsFirstRecordFocused() {
  bool cycled;
  // True when no focusable record comes before the focused one, even if rows that refuse the focus
  // do.
  return FindNextRecord(FocusedRowIndex(), false, false, cycled) == -1;
}

bool TcxCustomGridTableController::IsLastRecordFocused() {
  bool cycled;
  return FindNextRecord(FocusedRowIndex(), true, false, cycled) == -1;
}

bool TcxCustomGridTableController::FocusNextItem(int AFromVisibleIndex, bool AForward,
                                                 bool AGoOnCycle, bool AGoToNextRecordOnCycle) {
  bool cycled;
  // Wrapping is allowed for either flag: for one it means going round in the same record, for the
  // other it is the signal to change the record.
  const int index =
      FindNextItem(AFromVisibleIndex, AForward, cycled, AGoOnCycle || AGoToNextRecordOnCycle);
  if (index == -1) return false;
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridTableItem* item = view->VisibleItems(index);
  // Without a wrap, or with one that should stay in the record, only the item changes.
  if (!cycled || !AGoToNextRecordOnCycle) {
    SetFocusedItem(item);
    return true;
  }
  TcxGridViewDestroyGuard guard(view);
  TcxCustomGridRecord* record = FocusedRecord();
  if (record && record->IsNewItemRecord()) {
    // On the new-item record the wrap finishes the entry: the record is posted, the new-item row
    // takes the focus again and its cell after the wrap is focused, ready for the next record.
    DataController()->Post();
    if (!guard.Alive()) return true;
    DataController()->SetNewItemRowFocused(true);
    if (!guard.Alive()) return true;
    SetFocusedItem(item);
    return true;
  }
  if (FocusNextRecord(FocusedRowIndex(), AForward, false, false) && guard.Alive()) {
    TcxCustomGridRecord* focused = FocusedRecord();
    // The cell is set only when the record reached has cells; on a row without them the focus
    // stays with the row as a whole.
    if (focused && focused->GetHasCells() && view->OptionsSelection()->CellSelect())
      SetFocusedItem(item);
  }
  return true;
}

bool TcxCustomGridTableController::FocusNextCell(bool AForward, bool ARecordsOnly) {
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridRecord* record = FocusedRecord();
  const bool cycle = view->OptionsBehavior()->FocusCellOnCycle();
  // With cells to walk through, the move goes from item to item and changes the record at the end
  // of the row if FocusCellOnCycle is on. Otherwise the second half moves by records, and only
  // with that option.
  if (!ARecordsOnly && record && record->GetHasCells() && view->OptionsSelection()->CellSelect())
    return FocusNextItem(FocusedItemVisibleIndex(), AForward, false, cycle);
  if (ARecordsOnly || !cycle) return false;
  TcxGridViewDestroyGuard guard(view);
  const bool result = FocusNextRecord(FocusedRowIndex(), AForward, false, false);
  if (!guard.Alive()) return result;
  TcxCustomGridRecord* focused = FocusedRecord();
  if (result && focused && focused->GetHasCells() && view->OptionsSelection()->CellSelect())
    FocusNextItem(-1, AForward, true, false);
  return result;
}

bool TcxCustomGridTableController::FocusNextRecord(int AFromRow, bool AForward, bool AGoOnCycle,
                                                   bool AGoIntoDetail) {
  TcxCustomGridTableView* view = GridView();
  TcxCustomDataController* dc = DataController();
  TcxGridViewDestroyGuard guard(view);
  if (dc->IsEditing()) {
    // What the user typed is taken into the data controller first; otherwise the state read next
    // would not show the record as modified.
    FEditingController->UpdateValue();
    if (!guard.Alive()) return true;
    const TcxDataControllerEditState state = dc->GetEditState();
    if (state.Contains(dceModified)) {
      dc->Post();
      if (!guard.Alive()) return true;
      // Posting can move the record, for instance in a sorted view, so the starting row is read
      // again.
      AFromRow = FocusedRowIndex();
    } else if (state == TcxDataControllerEditState{dceInsert}) {
      // Leaving an untouched new record cancels it, and the cancelling is the whole move. At the
      // end of the data, going up gives True against False, so it is cancelled. Going down there
      // gives False and the code runs on, as does going up when the record is not at the end.
      const bool leave = dc->IsEOF() != AForward;
      if (leave) {
        dc->Cancel();
        return true;
      }
    }
  }
  if (!guard.Alive()) return true;
  // The start outside the rows refers to the whole dataset and not to the window loaded now, so
  // the dataset itself is moved to its first or last record.
  if (dc->IsGridMode() && AFromRow == -1) {
    if (AForward) dc->GotoFirst();
    else if (AGoOnCycle) dc->GotoLast();
    if (!guard.Alive()) return true;
  }
  TcxCustomGridTableViewData* data = view->TableViewData();
  TcxCustomGridRecord* target = nullptr;
  // Forward into the details of an expanded master row: its active detail's first record.
  if (AForward && AGoIntoDetail && view->IsMaster() && data->IsValidRecordIndex(AFromRow))
    target = data->GetRecord(AFromRow)->GetFirstFocusableChild();
  if (!guard.Alive()) return true;
  if (!target) {
    bool cycled = false;
    const int i = FindNextRecord(AFromRow, AForward, AGoOnCycle, cycled);
    if (i != -1) {
      target = data->GetRecord(i);
      // Backward into a master row above: the last record of its details, however deep.
      if (!AForward && AGoIntoDetail && view->IsMaster())
        if (TcxCustomGridRecord* child = target->GetLastFocusableChild(true)) target = child;
      if (!guard.Alive()) return true;
    } else if (AForward && view->OptionsData()->Appending() && CanAppend()) {
      CreateNewRecord(true);
      // Down from the last record starts a new one. The answer is False because no existing record
      // was focused; the callers then leave the selection as it is.
      return false;
    } else if (view->IsDetail()) {
      // Past either end of a detail: backward the master row itself, else the master's next.
      auto* master = dynamic_cast<TcxCustomGridTableView*>(view->GetMasterView());
      if (!master) return false;
      const int masterRow = view->GetMasterRowIndex();
      TcxCustomGridTableViewData* masterData = master->TableViewData();
      if (!AForward && masterData->IsValidRecordIndex(masterRow) &&
          masterData->GetRecord(masterRow)->CanFocus())
        target = masterData->GetRecord(masterRow);
      else if (dc->IsGridMode()) return false;
      else
        return master->TableController()->FocusNextRecord(masterRow, AForward, AGoOnCycle,
                                                          !AForward);
    } else return false;
  }
  const bool wasFocusedView = view->IsFocusedView();
  TcxCustomGridRecord* prev = FocusedRecord();
  // Indexes are remembered instead of the records: focusing the target can run handlers and
  // rebuild the rows, after which these record pointers may be stale.
  const int prevIndex = prev ? prev->Index() : -1;
  TcxCustomGridTableView* targetView = target->GridView();
  const int targetIndex = target->Index();
  TcxGridViewDestroyGuard targetGuard(targetView);
  target->SetFocused(true);
  if (!guard.Alive()) return true;
  // If the focus went to another view, the record left behind loses its selection when the options
  // ask for it. It is looked up again by its index.
  if (view->IsFocusedView() != wasFocusedView && prevIndex >= 0)
    ApplyUnselectOnExit(data->RecordAtIndex(prevIndex));
  // Success is judged by where the focus really is, in this view or in the target's, and not by
  // the call having returned.
  if (targetView == view) return FocusedRowIndex() == targetIndex;
  return targetGuard.Alive() && targetView->IsFocusedView() &&
         targetView->TableController()->FocusedRowIndex() == targetIndex;
}

bool TcxCustomGridTableController::FocusRecordEx(int AFromRow, bool AForward, bool AGoOnCycle,
                                                 bool AGoIntoDetail, bool ASyncSelection) {
  TcxGridViewDestroyGuard guard(GridView());
  const bool result = FocusNextRecord(AFromRow, AForward, AGoOnCycle, AGoIntoDetail);
  // Only with MultiSelect in the focused view is the selection set anew, to the focused record
  // alone, with the anchor on it.
  if (result && guard.Alive() && ASyncSelection && IsMultiSelectActive(true))
    SetAnchorAndSelectFocused(true);
  return result;
}

bool TcxCustomGridTableController::GoToFirst() {
  return FocusRecordEx(-1, true, false, false, true);
}
bool TcxCustomGridTableController::GoToLast(bool AGoIntoDetail) {
  // Cycling must be on here: a backward search from -1 fails without it, as FindNext then has no
  // last entry to begin at.
  return FocusRecordEx(-1, false, true, AGoIntoDetail, true);
}
bool TcxCustomGridTableController::GoToNext(bool AGoIntoDetail, bool ASyncSelection) {
  return FocusRecordEx(FocusedRowIndex(), true, false, AGoIntoDetail, ASyncSelection);
}
bool TcxCustomGridTableController::GoToPrev(bool AGoIntoDetail, bool ASyncSelection) {
  return FocusRecordEx(FocusedRowIndex(), false, false, AGoIntoDetail, ASyncSelection);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: top record and scrolling

void TcxCustomGridTableController::SetTopRecordIndexInternal(int AValue) {
  if (AValue == FTopRecordIndex) return;
  const int delta = AValue - FTopRecordIndex;
  // The index is set before the records are moved, since the layout that follows reads it. The
  // value is taken as it comes; SetTopRecordIndex is the form that limits it.
  FTopRecordIndex = AValue;
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  {
    // The layout pass must not check the top index while it is being changed. Without a view info
    // there is nothing to switch off, and the object just saves and restores a flag that this
    // block leaves alone.
    TRestoreOnExit<bool> check(vi ? vi->TopIndexCheck : FCheckingTopRecordIndex);
    if (vi) vi->TopIndexCheck = false;
    // The cheapest way is tried first: shifting the records already laid out. If that is
    // impossible, a master view reports a size change, because its details move too, and a simple
    // view is laid out again.
    if (view->CanOffsetRecords(delta)) view->OffsetRecords(delta);
    else if (view->IsMaster()) view->SizeChanged(view->IsDetail(), false);
    else view->LayoutChanged(true);
  }
  view->DoTopRecordIndexChanged();
}

void TcxCustomGridTableController::SetTopRecordIndex(int AValue) {
  CheckTopRecordIndex(AValue);
  SetTopRecordIndexInternal(AValue);
}

// Sets the index to itself, so that it is checked against the present number of records and the
// page size.
void TcxCustomGridTableController::CheckCoordinates() { SetTopRecordIndex(FTopRecordIndex); }

void TcxCustomGridTableController::CheckTopRecordIndex(int& AValue) {
  // Scrolling the dataset below can cause a layout that checks the index again. The nested call
  // leaves its value alone.
  if (FCheckingTopRecordIndex) return;
  TRestoreOnExit<bool> guard(FCheckingTopRecordIndex);
  FCheckingTopRecordIndex = true;
  TcxCustomDataController* dc = DataController();
  const int count = GridView()->TableViewData()->GetRecordCount();
  int maxTop = GetMaxTopRecordIndex();
  if (dc->IsGridMode()) {
    // Take 20 loaded rows of which 5 fit, so the highest top is 15. A wish of -3 scrolls the
    // dataset back by 3 and ends at 0. A wish of 25 scrolls it by 6, and 17 by 2 unless a record
    // is being inserted; both end at the highest top of the window then loaded.
    if (AValue < 0) {
      if (!dc->IsBOF()) dc->Scroll(AValue);
    } else if (AValue > count - 1) {
      if (!dc->IsEOF()) dc->Scroll(AValue - (count - 1));
    } else if (AValue > maxTop && !dc->IsEOF() && !dc->GetEditState().Contains(dceInsert)) {
      dc->Scroll(AValue - maxTop);
      maxTop = GetMaxTopRecordIndex();
    }
  }
  // Counted again, as the scrolling may have changed the number of rows. The limits are applied in
  // this order so that an empty view ends at 0 and not at a negative index.
  const int recordCount = GridView()->TableViewData()->GetRecordCount();
  AValue = std::max(AValue, 0);
  AValue = std::min(AValue, std::max(recordCount - 1, 0));
  AValue = std::min(AValue, std::max(maxTop, 0));
}

int TcxCustomGridTableController::GetMaxTopRecordIndex() {
  const int count = GridView()->TableViewData()->GetRecordCount();
  // Counts upward from the last record how many fit on a page. With 100 records of which the last
  // 8 fit, the highest top is 92 and rows 92 to 99 are shown.
  return count - GetPageRowCount(count - 1, false);
}

int TcxCustomGridTableController::GetPageRowCount(int AFirst, bool ADown) {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  if (!vi || vi->GetClientBounds().IsEmpty()) return 0;
  const int count = GridView()->TableViewData()->GetRecordCount();
  if (GridView()->IsRecordsCountFromLayout()) {
    const int fromLayout = vi->GetRecordsCountFromLayout();
    // The layout's figure is for a full page and is cut to the rows that exist in that direction.
    // With 10 a page and 100 records, going down from row 97 leaves 3, and going up from row 4
    // leaves 5. A negative figure means that the layout has no answer, and the records are counted
    // one by one.
    if (fromLayout >= 0) return std::min(fromLayout, ADown ? count - AFirst : AFirst + 1);
  }
  return vi->CountRecordsFrom(AFirst, ADown);
}

void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord) {
  if (ARecord) MakeRowVisible(ARecord->Index());
}

void TcxCustomGridTableController::MakeRowVisible(int i) {
  if (i < 0 || i >= GridView()->TableViewData()->GetRecordCount() || !GridView()->Grid()) return;
  if (i < FTopRecordIndex) SetTopRecordIndex(i);
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  const int visible = vi ? vi->VisibleRecordCount() : 0;
  if (visible > 0) {
    // With 10 rows a page and the top at 0, row 25 asks for a top of 25 - 10 + 1 = 16, which shows
    // rows 16 to 25. Row heights can differ, so the new page may hold fewer rows than expected and
    // the test is repeated. It ends when the top no longer moves, for example at its limit.
    while (i >= FTopRecordIndex + (vi ? vi->VisibleRecordCount() : visible)) {
      const int before = FTopRecordIndex;
      SetTopRecordIndex(i - GetPageRowCount(i, false) + 1);
      if (FTopRecordIndex == before) break;
    }
  } else if (FTopRecordIndex < i) {
    SetTopRecordIndex(i);
  }
}

void TcxCustomGridTableController::FocusNextPage(bool ASyncSelection) {
  MakeFocusedRecordVisible();
  // The first press goes to the last row of the page, the next one turns the page. With the top at
  // 0 and 10 rows, row 3 leads to row 9; from there 0 + 10 equals 9 + 1, the top moves to 10 and
  // row 19 is focused. At the end of the data the last record limits the target.
  if (FTopRecordIndex + GetPageRecordCount() == FocusedRowIndex() + 1) ScrollPageDown();
  const int last = std::min(FTopRecordIndex + GetPageRecordCount() - 1,
                            GridView()->TableViewData()->GetRecordCount() - 1);
  FocusRecordByIndex(last, ASyncSelection);
}

void TcxCustomGridTableController::FocusPrevPage(bool ASyncSelection) {
  MakeFocusedRecordVisible();
  // The mirror image of FocusNextPage: with the top at 10, row 15 leads to row 10, and from there
  // the page turns back to 0 and row 0 is focused.
  if (FocusedRowIndex() == FTopRecordIndex) ScrollPageUp();
  FocusRecordByIndex(FTopRecordIndex, ASyncSelection);
}

void TcxCustomGridTableController::ScrollPage(bool AForward) {
  IcxGridDataControllerServices* services = GridView()->DataControllerServices();
  // The data controller's services, where there are any, may do the scrolling themselves and
  // answer True; then the top record is not touched here. Single steps and the scroll bar position
  // below follow the same pattern.
  if (services && services->ScrollPage(AForward)) return;
  if (AForward) ScrollPageDown();
  else ScrollPageUp();
}

void TcxCustomGridTableController::ScrollRecords(bool AForward, int ACount) {
  IcxGridDataControllerServices* services = GridView()->DataControllerServices();
  if (services && services->ScrollRecords(AForward)) return;
  SetTopRecordIndex(FTopRecordIndex + (AForward ? ACount : -ACount));
}

int TcxCustomGridTableController::GetPageRecordCount() {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  // At least one, so that paging moves on even when not a single record counts as visible.
  return std::max(vi ? vi->VisibleRecordCount() : 0, 1);
}

void TcxCustomGridTableController::ScrollPageDown() {
  SetTopRecordIndex(FTopRecordIndex + GetPageRecordCount());
}

void TcxCustomGridTableController::ScrollPageUp() {
  SetTopRecordIndex(FTopRecordIndex - GetPageRecordCount());
}

int TcxCustomGridTableController::GetScrollBarRecordsBefore() {
  // In grid mode the total number of records is not shown by the loaded rows. One extra record
  // stands in before and one after them while the dataset goes on there, so the scroll thumb does
  // not touch an end that is not the real one.
  return DataController()->IsGridMode() && !DataController()->IsBOF() ? 1 : 0;
}
int TcxCustomGridTableController::GetScrollBarRecordsAfter() {
  return DataController()->IsGridMode() && !DataController()->IsEOF() ? 1 : 0;
}
int TcxCustomGridTableController::GetScrollBarPos() {
  if (IcxGridDataControllerServices* s = GridView()->DataControllerServices()) {
    const int pos = s->GetScrollBarPos();
    // The answer -1 means that the services leave the matter to the view.
    if (pos != -1) return pos;
  }
  return GetScrollBarRecordsBefore() + FTopRecordIndex;
}
int TcxCustomGridTableController::GetScrollBarRecordCount() {
  if (IcxGridDataControllerServices* s = GridView()->DataControllerServices()) {
    const int count = s->GetScrollBarRecordCount();
    if (count != -1) return count;
  }
  // With 20 loaded rows and more data on both sides this makes 22 records, and a top index of 0
  // gives position 1.
  return GetScrollBarRecordsBefore() + GridView()->TableViewData()->GetRecordCount() +
         GetScrollBarRecordsAfter();
}
void TcxCustomGridTableController::SetScrollBarPos(int AValue) {
  IcxGridDataControllerServices* s = GridView()->DataControllerServices();
  if (s && s->SetScrollBarPos(AValue)) return;
  // The inverse of GetScrollBarPos. In grid mode position 0 can become top index -1, and the check
  // in SetTopRecordIndex then scrolls the dataset back by one. Outside grid mode the value is
  // taken directly.
  if (DataController()->IsGridMode()) SetTopRecordIndex(AValue - GetScrollBarRecordsBefore());
  else SetTopRecordIndexInternal(AValue);
}

void TcxCustomGridTableController::InitScrollBars() {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  const int count = GetScrollBarRecordCount();
  const int page = vi ? vi->VisibleRecordCount() : 0;
  // Positions run from 0 to the last record, and a page is as long as the records shown. With 100
  // records and 10 to a page the range is 0 to 99, and a standard scroll bar lets its thumb go up
  // to 90, the highest top record.
  SetScrollBarInfo(IsRecordsScrollHorizontal() ? sbHorizontal : sbVertical, 0,
                   std::max(count - 1, 0), 1, std::max(page, 1), GetScrollBarPos(), true, true);
}

void TcxCustomGridTableController::Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) {
  // The bar across the records' direction is not the controller's concern here: a vertical one is
  // skipped when records run sideways, and a horizontal one when they run down.
  if ((AKind == sbVertical) == IsRecordsScrollHorizontal()) return;
  switch (ACode) {
  case scLineUp: ScrollRecords(false, 1); break;
  case scLineDown: ScrollRecords(true, 1); break;
  case scPageUp: ScrollPage(false); break;
  case scPageDown: ScrollPage(true); break;
  case scTrack:
  case scPosition: SetScrollBarPos(APosition); break;
  default: break;
  }
  // The real position is reported back, as the wish may have been limited or, in grid mode,
  // answered by scrolling the dataset.
  APosition = GetScrollBarPos();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: record creation and deletion

void TcxCustomGridTableController::CreateNewRecord(bool AAppend) {
  TcxCustomDataController* dc = DataController();
  TcxGridViewDestroyGuard guard(GridView());
  // Remembered beforehand, because inserting can close the editor. If the user was editing, the
  // editor is opened again in the first cell of the new record.
  const bool wasEditing = FEditingController->IsEditing();
  if (AAppend && CanAppend()) dc->Append();
  else if (CanInsert(false)) dc->Insert();
  if (!guard.Alive()) return;
  if (dc->GetEditState().Contains(dceInsert) &&
      GridView()->OptionsBehavior()->FocusFirstCellOnNewRecord()) {
    FocusFirstItem();
    if (guard.Alive() && wasEditing) FEditingController->ShowEditForItem(FFocusedItem);
  }
}

bool TcxCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return false;
  TcxCustomDataController* dc = DataController();
  const int selected = dc->GetSelectedCount();
  // The selection is deleted as such when it holds more than one record, and also when its single
  // record is not the focused one. With row 5 selected and row 3 focused, row 5 goes. The same
  // flag chooses the question, so text and deed agree.
  const bool several =
      MultiSelect() &&
      (selected > 1 || (selected == 1 && dc->GetSelectedRowIndex(0) != FocusedRowIndex()));
  if (GridView()->OptionsData()->DeletingConfirmation()) {
    const AnsiString text = GetResourceString(several ? &scxGridDeletingSelectedConfirmationText
                                                      : &scxGridDeletingFocusedConfirmationText);
    // Anything but OK leaves the data untouched and answers False.
    if (MessageBox(text, GetResourceString(&scxGridConfirmationCaption),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
      return false;
  }
  if (several) dc->DeleteSelection();
  else dc->DeleteFocused();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: keys

bool TcxCustomGridTableController::IsKeyForEditor(Word AKey, TShiftState) {
  // The keys that the grid handles although an editor is open, provided the editor has left them
  // unused. Left and Right change cells only when editors are permanently shown; otherwise they
  // stay with the editor.
  switch (AKey) {
  case VK_TAB:
  case VK_ESCAPE:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_UP:
  case VK_DOWN:
  case VK_INSERT: return true;
  case VK_LEFT:
  case VK_RIGHT: return GridView()->OptionsBehavior()->AlwaysShowEditor();
  default: return false;
  }
}

void TcxCustomGridTableController::ProcessKeyBlockingRecord(Word& AKey, TShiftState AShift) {
  // While this is on, DoKeyDown does not offer the key to the focused record, and Enter does not
  // open an editor. The former value returns on the way out, so nested calls keep theirs.
  TRestoreOnExit<bool> blocked(FKeyToRecordBlocked);
  FKeyToRecordBlocked = true;
  KeyDown(AKey, AShift);
}

void TcxCustomGridTableController::KeyDown(Word& AKey, TShiftState AShift) {
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  const int top = FTopRecordIndex;
  // The records the key invalidates (a record left, posted, focused, scrolled) are recalculated
  // once each, after the key; the view is painted after that.
  if (!HandleKeyDown(AKey, AShift)) return;
  if (!guard.Alive()) {
    AKey = 0;
    return;
  }
  // Painting at once lets the user follow the rows while a key is held down, when the repeated key
  // messages would put normal painting off.
  if (FTopRecordIndex != top)
    if (TcxGridSite* site = view->GetSite()) site->Update();
}

bool TcxCustomGridTableController::HandleKeyDown(Word& AKey, TShiftState AShift) {
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  // This function exists apart from KeyDown so that the hold ends when it returns: the collected
  // records are recalculated before KeyDown paints the site.
  TcxGridRecordRecalculationHold hold(view);
  if (IsIncSearching()) {
    // A running search sees the key first. If it sets the key to 0, neither navigation nor
    // selection takes place.
    IncSearchKeyDown(AKey, AShift);
    if (!guard.Alive()) {
      AKey = 0;
      return false;
    }
    if (AKey == 0) return false;
  }
  const int rowBefore = FocusedRowIndex();
  // Handling may set AKey to 0, yet the selection step still has to know which key it was, so a
  // copy is kept.
  const Word key = AKey;
  TcxCustomGridController::KeyDown(AKey, AShift);
  if (!guard.Alive()) {
    AKey = 0;
    return false;
  }
  const bool rowChanged = FocusedRowIndex() != rowBefore;
  if (CanKeySelect(key, AShift, rowChanged)) {
    Word k = key;
    DoKeySelection(k, AShift);
    if (!guard.Alive()) {
      AKey = 0;
      return false;
    }
  }
  return true;
}

void TcxCustomGridTableController::DoKeyDown(Word& AKey, TShiftState AShift) {
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  TcxCustomGridController::DoKeyDown(AKey, AShift);
  if (!guard.Alive() || AKey == 0) return;
  // The focused record comes before the view's own keys and may use the key up. Its handler can
  // also free the view, which is why the guard is asked before AKey.
  if (!FKeyToRecordBlocked)
    if (TcxCustomGridRecord* record = FocusedRecord()) {
      record->KeyDown(AKey, AShift);
      if (!guard.Alive()) {
        AKey = 0;
        return;
      }
      if (AKey == 0) return;
    }
  switch (AKey) {
  // Paging is called without setting the selection: DoKeySelection does that once the key is
  // through and then takes Shift and Ctrl into account.
  case VK_NEXT: FocusNextPage(false); break;
  case VK_PRIOR: FocusPrevPage(false); break;
  case VK_TAB:
    if (view->OptionsBehavior()->FocusCellOnTab() && IsShiftEmptyOrAlone(AShift)) {
      // Shift reverses the direction. The key counts as used even if there was no further cell, so
      // the focus does not leave the grid.
      FocusNextCell(!AShift.Contains(ssShift));
      AKey = 0;
    }
    break;
  case VK_RETURN:
    if (view->OptionsBehavior()->GoToNextCellOnEnter() && IsShiftEmptyOrAlone(AShift)) {
      FocusNextCell(!AShift.Contains(ssShift));
      AKey = 0;
    } else if (!FKeyToRecordBlocked && FFocusedItem && IsNoModifier(AShift) &&
               FFocusedItem->CanEdit()) {
      // Enter, like F2, opens the focused cell's editor.
      FFocusedItem->SetEditing(true);
      AKey = 0;
    }
    break;
  case VK_F2:
    if (FFocusedItem && IsNoModifier(AShift) && FFocusedItem->CanEdit()) {
      FFocusedItem->SetEditing(true);
      AKey = 0;
    }
    break;
  case VK_ESCAPE: DataController()->Cancel(); break;
  case VK_INSERT:
    if (IsNoModifier(AShift) && CanInsert(true)) CreateNewRecord(false);
    break;
  case VK_DELETE:
    if ((IsNoModifier(AShift) || IsCtrlAlone(AShift)) && CanDelete(true)) {
      DeleteSelection();
      AKey = 0;
    }
    break;
  case 'A':
    if (IsCtrlAlone(AShift)) DataController()->SelectAll();
    break;
  default: break;
  }
}

void TcxCustomGridTableController::KeyPress(char& AKey) {
  TcxCustomGridTableView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  TcxCustomGridController::KeyPress(AKey);
  if (!guard.Alive() || AKey == 0) return;
  // Ctrl+Space was dealt with as a key already, and the character that follows it is swallowed.
  // Otherwise it would start a search or open an editor with a blank in it.
  if (FSpaceHandled) {
    FSpaceHandled = false;
    AKey = 0;
    return;
  }
  // Taken as unsigned, so that letters above 127 count as printable and do not turn negative where
  // char is signed.
  const unsigned char c = static_cast<unsigned char>(AKey);
  if (c == VK_BACK || c >= 32) {
    TcxCustomGridTableItem* item = IncSearchingItem() ? IncSearchingItem() : GetIncSearchItem();
    if (view->OptionsBehavior()->IncSearch() && item && item->CanIncSearch() &&
        !DataController()->IsEditing()) {
      // Backspace is used up here without changing the text, since IncSearchKeyDown has already
      // shortened it on the key press. While a record is being edited, the characters are not
      // searched for.
      if (c != VK_BACK) SetIncSearchingText(IncSearchingText() + AnsiString(1, AKey));
      AKey = 0;
      return;
    }
  }
  if (TcxCustomGridRecord* record = FocusedRecord()) {
    if (record->SwallowKeyPress(AKey)) return;
    // A printable character over a cell opens its editor and is handed to it as the first input.
    if (c >= 32 && record->GetHasCells() && FFocusedItem && FFocusedItem->CanEdit() &&
        !FEditingController->IsEditing()) {
      FEditingController->ShowEditByKey(FFocusedItem, AKey);
      AKey = 0;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: focus of the site and the view

void TcxCustomGridTableController::DoExit() {
  // An inserted record without entries is thrown away on leaving; otherwise the pending values are
  // passed to the data.
  if (CancelOnExitApplies()) DataController()->Cancel();
  else DataController()->UpdateData();
  TcxCustomGridController::DoExit();
}

void TcxCustomGridTableController::BeforeKillFocus() {
  TcxCustomGridTableView* view = GridView();
  const bool destroying = view->GetIsDestroying();
  // The editor's value is accepted and the record posted before the focus goes, so an error can
  // still keep the user here. During destruction the value is dropped and nothing is posted.
  FEditingController->HideEdit(!destroying);
  if (!destroying && DataController()->IsEditing()) DataController()->Post();
  TcxCustomGridController::BeforeKillFocus();
}

void TcxCustomGridTableController::FocusedViewActivated() {
  // A focused editor belongs to this view and its activation is no news. HideEdit is let through,
  // because it counts as releasing the focus.
  if (!FEditingController->CanReleaseFocus()) return;
  TcxCustomGridController::FocusedViewActivated();
  InvalidateFocusedRecord();
  // The editor is not shown at once but after the next paint, when the layout of the cell it has
  // to cover is in place.
  FPendingAutoShow = true;
}

void TcxCustomGridTableController::FocusedViewDeactivated() {
  TcxCustomGridController::FocusedViewDeactivated();
  ApplyUnselectOnExit(FocusedRecord());
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::ControlFocusChanged() {
  TcxCustomGridController::ControlFocusChanged();
  // The colours of selected records depend on whether the grid has the focus, so more than the
  // focused record has to be repainted.
  InvalidateSelection();
}

void TcxCustomGridTableController::BeforePaint() {
  TcxCustomGridController::BeforePaint();
  FEditingController->ApplyPendingEditUpdate();
}

void TcxCustomGridTableController::AfterPaint() {
  TcxCustomGridController::AfterPaint();
  if (FPendingAutoShow) AutoShowEdit();
}

bool TcxCustomGridTableController::MayFocus() {
  if (!TcxCustomGridController::MayFocus()) return false;
  TcxCustomGrid* grid = GridView()->Grid();
  // With the focus elsewhere or no editor open there is nothing to object to. Otherwise an always
  // shown editor keeps the focus, and another one gives it up only if its value is valid.
  if (!grid || !grid->IsFocused() || !FEditingController->Edit()) return true;
  return !GridView()->OptionsBehavior()->AlwaysShowEditor() &&
         FEditingController->Edit()->ValidateEdit(true);
}

bool TcxCustomGridTableController::IsFocused() {
  TcxCustomEdit* edit = FEditingController->Edit();
  return edit && edit->IsFocused();
}

void TcxCustomGridTableController::BeforeStartDrag() {
  TcxCustomGridController::BeforeStartDrag();
  // A drag should not begin with a half-edited record: changes are posted, while an edit or insert
  // without changes is cancelled.
  if (DataController()->GetEditState().Contains(dceModified)) DataController()->Post();
  else DataController()->Cancel();
}

void TcxCustomGridTableController::BeginDragAndDrop() {
  FEditingController->HideEdit(true);
  TcxCustomGridController::BeginDragAndDrop();
}

void TcxCustomGridTableController::DoCancelMode() {
  TcxCustomGridController::DoCancelMode();
  FPendingMouseSelection = false;
  StopPullFocusing();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: selection

bool TcxCustomGridTableController::IsMultiSelectActive(bool ACheckFocusedView) {
  return MultiSelect() && (!ACheckFocusedView || GridView()->IsFocusedView());
}

void TcxCustomGridTableController::SetAnchorAndSelectFocused(bool ASelectFocusedOnly) {
  DataController()->SetSelectionAnchor(FocusedRowIndex());
  if (ASelectFocusedOnly) SelectFocusedOnly();
}

void TcxCustomGridTableController::SelectFocusedOnly() {
  TcxCustomDataController* dc = DataController();
  TcxCustomGridRecord* record = FocusedRecord();
  // Nothing is done when the focused record is already the only one selected, which spares a
  // change notice for each plain click on it.
  if (dc->GetSelectedCount() == 1 && record && dc->GetSelectedRowIndex(0) == record->Index())
    return;
  // Clearing and selecting are bracketed, so that listeners see one change and not an empty
  // selection in between. The end of the bracket also runs if something raises.
  dc->BeginUpdate();
  TScopeExit end([dc] { dc->EndUpdate(); });
  dc->ClearSelection();
  if (record) record->SetSelected(true);
}

void TcxCustomGridTableController::ExtendSelectionToFocused(bool AKeepOthers) {
  // Without a focused row there is no far end for the range, and a record still being inserted is
  // not taken into one.
  if (FocusedRowIndex() < 0 || DataController()->GetEditState().Contains(dceInsert)) return;
  DataController()->SelectFromAnchor(FocusedRowIndex(), AKeepOthers);
}

void TcxCustomGridTableController::ToggleFocusedSelection() {
  if (TcxCustomGridRecord* record = FocusedRecord()) record->SetSelected(!record->GetSelected());
}

void TcxCustomGridTableController::ApplyUnselectOnExit(TcxCustomGridRecord* ARecord) {
  if (!ARecord || !GridView()->OptionsSelection()->UnselectFocusedRecordOnExit() ||
      !IsMultiSelectActive(false))
    return;
  // Only a selection that consists of just this record is removed; several selected records
  // remain, as they were chosen on purpose.
  if (DataController()->GetSelectedCount() == 1 && ARecord->GetSelected())
    ARecord->SetSelected(false);
}

void TcxCustomGridTableController::InvalidateSelection() {
  for (int i = 0; i < SelectedRecordCount(); ++i)
    if (TcxCustomGridRecord* record = SelectedRecords(i)) record->Invalidate();
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::InvalidateFocusedRecord() {
  if (TcxCustomGridRecord* record = FocusedRecord()) record->Invalidate();
}

bool TcxCustomGridTableController::IsSelectionKey(Word AKey, TShiftState, bool ARowChanged) {
  // Space and the paging keys count even if the focus did not move, for example at the last page.
  // Other keys affect the selection only through a change of the row.
  return AKey == VK_SPACE || AKey == VK_PRIOR || AKey == VK_NEXT || ARowChanged;
}

bool TcxCustomGridTableController::CanKeySelect(Word AKey, TShiftState AShift, bool ARowChanged) {
  return IsMultiSelectActive(true) && IsSelectionKey(AKey, AShift, ARowChanged);
}

void TcxCustomGridTableController::DoKeySelection(Word& AKey, TShiftState AShift) {
  // Ctrl+Space toggles the focused record, and its character is to be swallowed later. With Shift
  // the range from the anchor to the focused row is selected. With Ctrl alone the focus and anchor
  // wander while the selection stays. Any other key leaves just the focused record selected.
  if (IsCtrlAlone(AShift) && AKey == VK_SPACE) {
    ToggleFocusedSelection();
    FSpaceHandled = true;
  } else if (AShift.Contains(ssShift) && AKey != 0) {
    ExtendSelectionToFocused(false);
  } else {
    SetAnchorAndSelectFocused(!IsCtrlAlone(AShift));
  }
}

void TcxCustomGridTableController::DoMouseDownSelection(TcxCustomGridRecord* ARecord,
                                                        TShiftState AShift) {
  // The record must have received the focus by now: if the move was refused, a click does not
  // select either.
  if (!ARecord || !IsMultiSelectActive(false) || ARecord != FocusedRecord()) return;
  const bool ctrl = AShift.Contains(ssCtrl), shift = AShift.Contains(ssShift),
             alt = AShift.Contains(ssAlt);
  const bool ctrlAlone = ctrl && !shift && !alt;
  const bool none = !ctrl && !shift && !alt;
  const bool doubleClick = AShift.Contains(ssDouble);
  // Clicks without Shift set the start for a later range. With Shift the anchor has to stay, as it
  // is the range's other end.
  if (none || ctrlAlone) DataController()->SetSelectionAnchor(ARecord->Index());
  if (ctrlAlone) {
    if (ARecord->GetSelected() && !doubleClick) {
      // The record is selected already, so the toggling waits for the button's release: until then
      // the press may turn into a drag of the whole selection.
      FPendingMouseSelection = true;
      FPendingRowIndex = ARecord->Index();
    } else {
      ToggleFocusedSelection();
    }
  } else if (shift && !alt) {
    // Shift selects from the anchor to this record; with Ctrl as well, what was selected before is
    // kept.
    ExtendSelectionToFocused(ctrl);
  } else if (ARecord->GetSelected() && !doubleClick) {
    // With rows 2, 3 and 4 selected, a plain press on row 3 does not reduce the selection yet, so
    // that all three can be dragged. Released on the same row, it leaves only row 3 selected.
    FPendingMouseSelection = true;
    FPendingRowIndex = ARecord->Index();
  } else {
    SelectFocusedOnly();
  }
}

void TcxCustomGridTableController::DoMouseUpSelection(TcxCustomGridRecord* ARecord,
                                                      TShiftState AShift) {
  // Carried out only over the row that was pressed. A drag or capture loss drops the pending step
  // through DoCancelMode, and a release elsewhere drops it here.
  if (FPendingMouseSelection && ARecord && ARecord->Index() == FPendingRowIndex) {
    if (IsCtrlAlone(AShift)) ToggleFocusedSelection();
    else SelectFocusedOnly();
  }
  FPendingMouseSelection = false;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: incremental search

bool TcxCustomGridTableController::IsIncSearching() {
  return DataController()->Search()->GetSearching();
}

TcxCustomGridTableItem* TcxCustomGridTableController::IncSearchingItem() {
  if (!IsIncSearching()) return nullptr;
  const int index = DataController()->Search()->GetItemIndex();
  // The search keeps an index of its own, which is checked against the present items before use.
  return index >= 0 && index < GridView()->ItemCount() ? GridView()->Items(index) : nullptr;
}

AnsiString TcxCustomGridTableController::IncSearchingText() {
  return DataController()->Search()->GetSearchText();
}

TcxCustomGridTableItem* TcxCustomGridTableController::GetIncSearchItem() {
  TcxCustomGridTableView* view = GridView();
  // With cell selection the search runs in the focused column, even if that means none. Otherwise
  // the chosen search item is used, and failing that the first visible one.
  if (view->OptionsSelection()->CellSelect()) return FFocusedItem;
  if (TcxCustomGridTableItem* item = view->OptionsBehavior()->IncSearchItem()) return item;
  return view->VisibleItemCount() > 0 ? view->VisibleItems(0) : nullptr;
}

void TcxCustomGridTableController::SetIncSearchingText(const AnsiString& AText) {
  if (AText == IncSearchingText()) return;
  TcxCustomGridTableItem* item = IncSearchingItem() ? IncSearchingItem() : GetIncSearchItem();
  if (!item) return;
  // An empty text ends the search; it does not look for an empty value. This is how Backspace on
  // the last character leaves the search.
  if (AText.empty()) CancelIncSearching();
  else DataController()->Search()->Locate(item->Index(), AText);
}

void TcxCustomGridTableController::CancelIncSearching() {
  if (TcxCustomDataController* dc = DataController()) dc->Search()->Cancel();
}

void TcxCustomGridTableController::IncSearchKeyDown(Word& AKey, TShiftState AShift) {
  switch (AKey) {
  case VK_BACK: {
    const AnsiString text = IncSearchingText();
    // "abc" becomes "ab", and a single letter becomes the empty text, which cancels the search.
    SetIncSearchingText(text.empty() ? text : text.substr(0, text.size() - 1));
    AKey = 0;
    break;
  }
  case VK_ESCAPE:
    CancelIncSearching();
    AKey = 0;
    break;
  case VK_UP:
  case VK_DOWN:
    // Ctrl+Up and Ctrl+Down go to the previous and next match. Without Ctrl the arrows are left
    // set and move the focus as usual.
    if (IsCtrlAlone(AShift)) {
      DataController()->Search()->LocateNext(AKey == VK_DOWN);
      AKey = 0;
    }
    break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: drag reactions and pull focusing

TcxCustomGridRecord* TcxCustomGridTableController::GetRecordAt(int X, int Y) {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  if (!vi || !vi->RecordsViewInfo()) return nullptr;
  TcxCustomGridRecordsViewInfo* records = vi->RecordsViewInfo();
  // The part of a last row that reaches past the records area is not shown.
  if (!PtInRect(records->Bounds, TPoint(X, Y))) return nullptr;
  for (int i = 0; i < records->Count(); ++i) {
    TcxCustomGridRecordViewInfo* r = records->Items(i);
    // A place without a layout may be empty in the list and is skipped. Points between records or
    // below the last one give nil.
    if (r && PtInRect(r->Bounds, TPoint(X, Y))) return r->GridRecord();
  }
  return nullptr;
}

int TcxCustomGridTableController::GetAutoScrollDirection(int X, int Y) {
  TcxCustomGridRecord* record = GetRecordAt(X, Y);
  if (!record) return 0;
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  const bool horz = IsRecordsScrollHorizontal();
  // Answers the direction code that DragScrollTimer passes to the site. Over the top record it is
  // 3, or 1 when records run sideways; over the last one laid out it is 4, or 2; elsewhere 0 stops
  // the scrolling. If a single record fills the view, it counts as the top one.
  if (record->Index() == FTopRecordIndex) return horz ? 1 : 3;
  const int position = vi->RecordsViewInfo()->GetPosition(record->Index());
  if (position >= vi->RecordsViewInfo()->Count() - 1) return horz ? 2 : 4;
  return 0;
}

void TcxCustomGridTableController::FocusAtPoint(int X, int Y) {
  if (TcxCustomGridRecord* record = GetRecordAt(X, Y)) record->SetFocused(true);
}

void TcxCustomGridTableController::SetDragHighlightedRecord(TcxCustomGridRecord* ARecord) {
  if (ARecord == FDragHighlightedRecord) return;
  // Both records change their look, since DrawRecordSelected and DrawRecordActive ask for the
  // highlighted one: the former is repainted here, the new one after the change.
  if (FDragHighlightedRecord) FDragHighlightedRecord->Invalidate();
  FDragHighlightedRecord = ARecord;
  if (FDragHighlightedRecord) FDragHighlightedRecord->Invalidate();
}

void TcxCustomGridTableController::DragOver(TObject* ASource, int X, int Y, TDragState AState,
                                            bool& AAccept) {
  TcxCustomGridController::DragOver(ASource, X, Y, AState, AAccept);
  TcxCustomGridTableOptionsBehavior* options = GridView()->OptionsBehavior();
  const bool leaving = AState == dsDragLeave;
  if (options->DragScrolling()) {
    // Leaving the view is treated like a place without scrolling, which ends the timer. While the
    // pointer stays at an edge the timer keeps running and only its direction is renewed, so small
    // mouse moves do not restart the interval.
    const int direction = leaving ? 0 : GetAutoScrollDirection(X, Y);
    if (direction != 0) {
      FDragScrollDirection = direction;
      if (!FDragScrollTimer)
        FDragScrollTimer = MakeTimer(
            cxDragScrollInterval, MakeEvent<&TcxCustomGridTableController::DragScrollTimer>(this));
    } else {
      FDragScrollTimer.reset();
    }
  }
  if (options->DragOpening())
    if (TcxCustomGrid* grid = GridView()->Grid()) {
      if (leaving) grid->Controller()->StopDragOpen();
      else grid->Controller()->SetDragOpenInfo(GetDragOpenInfo(ViewInfo()->GetHitTestAt(X, Y)));
    }
  if (options->DragHighlighting()) SetDragHighlightedRecord(leaving ? nullptr : GetRecordAt(X, Y));
  if (options->DragFocusing() == dfDragOver && !leaving) FocusAtPoint(X, Y);
}

std::unique_ptr<TcxCustomGridDragOpenInfo>
TcxCustomGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHit) {
  auto* expand = dynamic_cast<TcxGridExpandButtonHitTest*>(AHit);
  TcxCustomGridRecord* record = expand ? expand->GetGridRecord() : nullptr;
  if (!record) return nullptr;
  // The row is remembered by its index, because the record object may be rebuilt before the
  // waiting time is over.
  return std::make_unique<TcxGridDragOpenInfoExpand>(GridView(), record->Index());
}

bool TcxCustomGridTableController::CanDrag(int X, int Y) {
  return TcxCustomGridController::CanDrag(X, Y) &&
         dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTestAt(X, Y)) != nullptr;
}

void TcxCustomGridTableController::StartDrag(TDragObject*& ADragObject) {
  TcxCustomGridController::StartDrag(ADragObject);
  // Fewer than two selected records, also none, show the single cursor.
  const TCursor cursor = SelectedRecordCount() < 2 ? TCursor(crcxDrag) : TCursor(crcxMultiDrag);
  // The site is the control being dragged: its drag cursor is the one the drag shows.
  if (TcxGridSite* site = Site()) site->SetDragCursor(cursor);
  if (TcxCustomGrid* grid = GridView()->Grid()) grid->SetDragCursor(cursor);
}

bool TcxGridDragOpenInfoExpand::SameAs(const TcxCustomGridDragOpenInfo& AOther) const {
  // The cast below relies on the base having compared the classes.
  if (!TcxCustomGridDragOpenInfo::SameAs(AOther)) return false;
  auto& other = static_cast<const TcxGridDragOpenInfoExpand&>(AOther);
  return other.FView == FView && other.FRowIndex == FRowIndex;
}

void TcxGridDragOpenInfoExpand::Open() {
  TcxCustomGridTableViewData* data = FView->TableViewData();
  // The rows may have become fewer since the pointer came to rest, so the index is checked before
  // it is used.
  if (!data || !data->IsValidRecordIndex(FRowIndex)) return;
  data->GetRecord(FRowIndex)->Expand(false);
}

void TcxCustomGridTableController::DragScrollTimer(TObject*) {
  if (TcxGridSite* site = Site()) {
    site->ScrollContent(FDragScrollDirection);
    // Painted at once: each step should be seen although the drag keeps messages coming.
    site->Update();
  }
}

void TcxCustomGridTableController::DragDrop(TObject* ASource, int X, int Y) {
  // The focus is moved before the base handles the drop, so code that reacts to the drop finds the
  // target record focused.
  if (GridView()->OptionsBehavior()->DragFocusing() == dfDragDrop) FocusAtPoint(X, Y);
  TcxCustomGridController::DragDrop(ASource, X, Y);
}

void TcxCustomGridTableController::EndDrag(TObject* ATarget, int X, int Y) {
  SetDragHighlightedRecord(nullptr);
  if (TcxCustomGrid* grid = GridView()->Grid()) grid->Controller()->StopDragOpen();
  FDragScrollTimer.reset();
  TcxCustomGridController::EndDrag(ATarget, X, Y);
}

bool TcxCustomGridTableController::IsPullScrollNeeded(int X, int Y, bool& AForward) {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  if (!vi || !vi->RecordsViewInfo()) return false;
  const TRect r = vi->RecordsViewInfo()->Bounds;
  const int value = IsRecordsScrollHorizontal() ? X : Y;
  const int start = IsRecordsScrollHorizontal() ? r.Left : r.Top;
  const int end = IsRecordsScrollHorizontal() ? r.Right : r.Bottom;
  // The start belongs to the area and the end does not, just as in PtInRect. With records from 20
  // to 220, a pointer at 19 pulls backward, 20 to 219 do nothing and 220 pulls forward.
  if (value < start) AForward = false;
  else if (value >= end) AForward = true;
  else return false;
  return true;
}

void TcxCustomGridTableController::StartPullFocusing() { FPullFocusing = true; }

void TcxCustomGridTableController::StopPullFocusing() {
  FPullFocusingTimer.reset();
  FPullFocusing = false;
}

void TcxCustomGridTableController::PullFocusingTimer(TObject*) {
  TcxGridViewDestroyGuard guard(GridView());
  // One record is stepped per tick while the pointer stays beyond the records; focusing it scrolls
  // it into view. Details are not entered and the ends stop the movement.
  FocusNextRecord(FocusedRowIndex(), FPullForward, false, false);
  if (guard.Alive())
    if (TcxCustomGrid* grid = GridView()->Grid()) grid->Update();
}

void TcxCustomGridTableController::MouseDown(TMouseButton AButton, TShiftState AShift, int X,
                                             int Y) {
  // A press cancels an editor that was waiting to open, before the base handles the click and
  // perhaps arranges another.
  FEditingController->CancelDelayedShowEdit();
  TcxGridViewDestroyGuard guard(GridView());
  TcxCustomGridController::MouseDown(AButton, AShift, X, Y);
  if (!guard.Alive()) return;
  // Tested after the base has handled the press, because that may focus a record, scroll or free
  // the view.
  if (GridView()->OptionsBehavior()->PullFocusing() && GetRecordAt(X, Y) && AButton == mbLeft)
    StartPullFocusing();
}

void TcxCustomGridTableController::MouseMove(TShiftState AShift, int X, int Y) {
  TcxCustomGridController::MouseMove(AShift, X, Y);
  if (!FPullFocusing) return;
  bool forward = true;
  if (TcxCustomGridRecord* record = GetRecordAt(X, Y)) {
    // Back over a record the pointer decides directly, so the timed stepping ends. When the
    // pointer leaves past an end, the timer takes over; its direction is refreshed even if it is
    // already running.
    FPullFocusingTimer.reset();
    TcxGridViewDestroyGuard guard(GridView());
    record->SetFocused(true);
    if (guard.Alive())
      if (TcxCustomGrid* grid = GridView()->Grid()) grid->Update();
  } else if (IsPullScrollNeeded(X, Y, forward)) {
    FPullForward = forward;
    if (!FPullFocusingTimer)
      FPullFocusingTimer =
          MakeTimer(cxPullFocusingInterval,
                    MakeEvent<&TcxCustomGridTableController::PullFocusingTimer>(this));
  }
}

void TcxCustomGridTableController::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TcxGridViewDestroyGuard guard(GridView());
  TcxCustomGridController::MouseUp(AButton, AShift, X, Y);
  if (!guard.Alive()) return;
  // The pending selection is finished before pull focusing stops, and only for the left button.
  // Other buttons still end the pull.
  if (AButton == mbLeft) DoMouseUpSelection(GetRecordAt(X, Y), AShift);
  StopPullFocusing();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableController: grid mode

void TcxCustomGridTableController::StartGridModeBufferCountCheck() {
  // One check at a time is enough: requests made while the timer waits are covered by it, so a
  // series of layouts leads to a single check.
  if (FGridModeCheckTimer || !DataController()->IsGridMode()) return;
  FGridModeCheckTimer = MakeTimer(
      cxGridModeCheckInterval, MakeEvent<&TcxCustomGridTableController::GridModeCheckTimer>(this));
}

void TcxCustomGridTableController::GridModeCheckTimer(TObject*) {
  TcxCustomGridTableViewInfo* vi = TableViewInfo();
  // During a layout the timer is left running and the check is tried again at the next tick.
  if (vi && vi->IsCalculating()) return;
  // Stopped before the check, because a changed buffer causes another layout, and that layout must
  // be able to start a new check.
  FGridModeCheckTimer.reset();
  if (IcxGridDataControllerServices* s = GridView()->DataControllerServices())
    s->CheckGridModeBufferCount();
}

// ---------------------------------------------------------------------------------------------
// Records and their layouts

TcxCustomGridRecord::~TcxCustomGridRecord() {
  // The layout may outlive its record and holds a pointer to it, so it is told to let go.
  if (FLayout) FLayout->ForgetRecord();
}

void TcxCustomGridTableView::ForgetRecordLayouts() {
  // Drops the record layouts but not the records; the next layout pass makes them anew. Any
  // pointer to a cell or record layout is stale after this.
  if (auto* vi = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo()))
    if (vi->RecordsViewInfo()) vi->RecordsViewInfo()->Clear();
}

void TcxCustomGridTableView::RecordsLaidOutAgain() {
  if (!dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo())) return;
  // One re-layout after a burst of data changes: the site coalesces its posted requests.
  TcxGridSite* site = GetSite();
  // Without a window there is nowhere to post to, and the size change is made directly.
  if (site && site->HandleAllocated()) PostMessage(site->Handle(), CXM_GRIDSITERELAYOUT, 0, 0);
  else SizeChanged();
}
