// The table views' common part: the data controller and item data bindings, styles and options,
// the items (columns and card rows), the records, the view data that makes records on demand,
// and the view itself (its items, navigator, events and stored properties).
//
// Sections: TcxGridDataController | item data bindings | styles | item options |
// TcxCustomGridTableItem, then its editor properties | capabilities | notifications | storage |
// records | TcxCustomGridTableViewData | TcxCustomGridTableView, then its stored-object interface
//
// Call flow of a data change: the data controller's OnUpdateControl -> UpdateControl, by the kind
// of change: data -> each item's DataChanged and a TcxGridDataChange (-> DataChanged ->
// RecordsChanged: record layouts forgotten, the records dropped for the new row count and made
// again on demand); layout -> LayoutChangedByController; focus ->
// FocusedRecordChangedByController; selection or one record -> their records invalidated; then
// the navigator's buttons are refreshed.

#include "grid/views/cxGridCustomTableView.h"

#include <algorithm>
#include <cstring>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataPublished.h"
#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridCommon.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxStorage.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

BEGIN_PUBLISHED(TcxGridDataController, TcxDataController)
  PUBLISH_DATA_CONTROLLER_PROPERTIES
END_PUBLISHED(TcxGridDataController, TcxDataController)
IMPLEMENT_CLASS_FACTORY(TcxGridItemDataBinding, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
BEGIN_PUBLISHED(TcxCustomGridTableItemOptions, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(Editing, true)
  PUBLISH_PROPERTY_DEFAULT(Filtering, true)
  PUBLISH_PROPERTY_DEFAULT(Focusing, true)
  PUBLISH_PROPERTY_DEFAULT(IncSearch, true)
  PUBLISH_PROPERTY_DEFAULT(ShowEditButtons, isebDefault)
END_PUBLISHED(TcxCustomGridTableItemOptions, TPersistent)
BEGIN_PUBLISHED(TcxCustomGridTableItemStyles, TcxStyles)
  PUBLISH_PROPERTY(Content)
  PUBLISH_PROPERTY(OnGetContentStyle)
END_PUBLISHED(TcxCustomGridTableItemStyles, TcxStyles)
BEGIN_PUBLISHED(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
  PUBLISH_PROPERTY(Content)
  PUBLISH_PROPERTY(ContentEven)
  PUBLISH_PROPERTY(ContentOdd)
  PUBLISH_PROPERTY(Inactive)
  PUBLISH_PROPERTY(IncSearch)
  PUBLISH_PROPERTY(Selection)
  PUBLISH_PROPERTY(OnGetContentStyle)
END_PUBLISHED(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
BEGIN_PUBLISHED(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
  PUBLISH_PROPERTY_EX_STORED(Content, Bitmap<Self::bbContent>, SetBitmap<Self::bbContent>,
                             IsBitmapStored<Self::bbContent>)
END_PUBLISHED(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
// The item's own settings; a descendant publishes the sorting, grouping, alignment and width
// settings it shows. PropertiesClassName stands before Properties: reading it makes them.
BEGIN_PUBLISHED(TcxCustomGridTableItem, TComponent)
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionStored)
  PUBLISH_PROPERTY_DEFAULT(PropertiesClassName, "")
  PUBLISH_PROPERTY(Properties)
  PUBLISH_PROPERTY(RepositoryItem)
  PUBLISH_PROPERTY_STORED(Visible, IsVisibleStored)
  PUBLISH_PROPERTY(PropertiesEvents)
  PUBLISH_PROPERTY(StylesEvents)
  PUBLISH_PROPERTY(OnCustomDrawCell)
  PUBLISH_PROPERTY(OnGetDisplayText)
  PUBLISH_PROPERTY(OnGetProperties)
END_PUBLISHED(TcxCustomGridTableItem, TComponent)
IMPLEMENT_CLASS(TcxCustomGridRecord, TObject)
IMPLEMENT_CLASS_FACTORY(TcxGridRecordHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridRecordCellHitTest, TcxGridRecordHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridExpandButtonHitTest, TcxGridRecordHitTest)
IMPLEMENT_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
// The data controller and the navigator buttons are edited in place; the events of every
// table-like view.
BEGIN_PUBLISHED(TcxCustomGridTableView, TcxCustomGridView)
  PUBLISH_PROPERTY_READONLY(DataController)
  PUBLISH_PROPERTY(NavigatorButtons)
  PUBLISH_PROPERTY(OnCanSelectRecord)
  PUBLISH_PROPERTY(OnCellClick)
  PUBLISH_PROPERTY(OnCustomDrawCell)
  PUBLISH_PROPERTY(OnEditChanged)
  PUBLISH_PROPERTY(OnEditValueChanged)
  PUBLISH_PROPERTY(OnEditing)
  PUBLISH_PROPERTY(OnFocusedItemChanged)
  PUBLISH_PROPERTY(OnFocusedRecordChanged)
  PUBLISH_PROPERTY(OnInitEdit)
  PUBLISH_PROPERTY(OnSelectionChanged)
  PUBLISH_PROPERTY(OnTopRecordIndexChanged)
END_PUBLISHED(TcxCustomGridTableView, TcxCustomGridView)

// ---------------------------------------------------------------------------------------------
// TcxGridDataController

TcxGridItemDataBindingClass TcxGridDataController::GetItemDataBindingClass() {
  return TcxGridItemDataBindingClass::Of<TcxGridItemDataBinding>();
}

TcxGridDefaultValuesProviderClass TcxGridDataController::GetItemDefaultValuesProviderClass() {
  return TcxGridDefaultValuesProviderClass::Of<TcxGridDefaultValuesProvider>();
}

// ---------------------------------------------------------------------------------------------
// Item data bindings

// A column bound to in-memory data edits, by default, with the editor the value-type registry
// gives its value type.
TcxEditRepositoryItem* cxGridDefaultRepositoryItem(TcxValueTypeClass AValueTypeClass) {
  return GetValueTypeEditorRegistry()->GetItemByValueType(AValueTypeClass);
}

// The item must already have its view, because the services are reached through it; SetGridView
// stores the view before it makes the binding. A data controller without the services interface
// leaves the provider empty, and InitProperties then hands the editor properties a null provider.
TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem) {
  if (IcxGridDataControllerServices* services = GetGridView()->DataControllerServices())
    FDefaultValuesProvider = services->GetItemDefaultValuesProviderClass().Create(this);
}

TcxGridItemDataBinding::~TcxGridItemDataBinding() = default;

bool TcxGridItemDataBinding::IsDisplayFormatDefined() const {
  return GetDataController()->GetItemTextStored(FItem->Index()) || bool(FItem->OnGetDisplayText());
}

void TcxGridItemDataBinding::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxGridItemDataBinding*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  Data = source->Data;
  SetValueTypeClass(source->GetValueTypeClass());
}

TcxEditRepositoryItem* TcxGridItemDataBinding::GetDefaultRepositoryItem() {
  return cxGridDefaultRepositoryItem(GetValueTypeClass());
}

TcxCustomGridTableView* TcxGridItemDataBinding::GetGridView() const { return FItem->GridView(); }
TcxCustomDataController* TcxGridItemDataBinding::GetDataController() const {
  return GetGridView()->DataController();
}
TcxDataFilterCriteria* TcxGridItemDataBinding::GetFilter() const {
  return GetDataController()->Filter();
}
// The value type is kept by the data controller under the item's index, not in the binding, so the
// index must be up to date whenever the type is read or set.
TcxValueTypeClass TcxGridItemDataBinding::GetValueTypeClass() const {
  return GetDataController()->GetItemValueTypeClass(FItem->Index());
}
void TcxGridItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value) {
  GetDataController()->ChangeValueTypeClass(FItem->Index(), Value);
}

TcxFilterCriteriaItem* TcxGridItemDataBinding::GetFilterCondition() const {
  return GetFilter()->FindConditionByLink(FItem);
}

// Clearing is what this setter can do: true returns at once, because a condition needs an operator
// and a value, which AddToFilter takes. False on a filtered item removes the item's condition from
// the criteria.
void TcxGridItemDataBinding::SetFiltered(bool Value) {
  if (Value == IsFiltered() || Value) return;
  GetFilter()->RemoveItemByItemLink(FItem);
}

// The shown text is settled in steps: the caller's text, or one made from the value when that is
// empty, which the item's OnGetFilterDisplayText handler may then replace. With AReplaceExisting
// the old condition goes before the new one is added. A null AParent puts the new condition under
// the filter's root.
TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(TcxFilterCriteriaItemList* AParent,
                                                           TcxFilterOperatorKind AOperatorKind,
                                                           const Variant& AValue,
                                                           const AnsiString& ADisplayText,
                                                           bool AReplaceExisting) {
  AnsiString text = ADisplayText;
  if (text.empty()) text = OperandDisplayText(AValue);
  FItem->DoGetFilterDisplayText(AValue, text);
  TcxDataFilterCriteria* filter = GetFilter();
  if (AReplaceExisting) filter->RemoveItemByItemLink(FItem);
  return filter->AddCondition(AParent ? AParent : filter->Root(), FItem, AOperatorKind, AValue,
                              text);
}

// ---------------------------------------------------------------------------------------------
// Styles

void TcxCustomGridTableItemStyles::Assign(TPersistent* Source) {
  TcxStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridTableItemStyles*>(Source)) {
    SetContent(source->Content());
    FOnGetContentStyle = source->FOnGetContentStyle;
  }
}

TcxCustomGridTableItem* TcxCustomGridTableItemStyles::Item() const {
  return ClassCast<TcxCustomGridTableItem>(
      const_cast<TcxCustomGridTableItemStyles*>(this)->GetOwner());
}

TcxCustomGridTableView* TcxCustomGridTableItemStyles::GridView() const {
  TcxCustomGridTableItem* item = Item();
  return item ? item->GridView() : nullptr;
}

// A style can bring another font and so other cell sizes, which is why a style change asks for a
// new sizing (ckSize) and not just a repaint. Styles whose item stands in no view have nothing to
// size.
void TcxCustomGridTableItemStyles::Changed(int AIndex) {
  TcxStyles::Changed(AIndex);
  if (TcxCustomGridTableItem* item = Item(); item && item->GridView())
    item->Changed(TcxCustomGridTableItem::ckSize);
}

void TcxCustomGridTableItemStyles::GetContentParams(TcxCustomGridRecord* ARecord,
                                                    TcxViewStyleParams& AParams) {
  // As the view's event: asked only for a record, so that handlers may read it.
  TcxStyle* style = nullptr;
  if (ARecord && FOnGetContentStyle) FOnGetContentStyle(GridView(), ARecord, Item(), style);
  GetViewParams(isContent, ARecord, style, AParams);
}

// Tells whether one answer serves all records: true when the item has a style event, or the view
// has one or holds an even or odd style. CalculateBestFitWidth relies on it to ask for the content
// style once instead of record by record, so a new source of per-record styles must be added here
// or in the view's counterpart.
bool TcxCustomGridTableItemStyles::ContentVariesByRecord() {
  TcxCustomGridTableView* view = GridView();
  return FOnGetContentStyle || (view && view->Styles()->ContentVariesByRecord(Item()));
}

// For the content style the defaults are the view's content for the same record and item, so the
// view's event and its even and odd styles stand behind the item's own style. AData carries the
// record as a TObject and is null when the content is wanted for no record.
void TcxCustomGridTableItemStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                        TcxViewStyleParams& AParams) {
  TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TcxCustomGridTableView* view = GridView();
  if (AIndex == isContent && view)
    view->Styles()->GetContentParams(ClassCast<TcxCustomGridRecord>(AData), Item(), AParams);
}

void TcxCustomGridTableViewStyles::Assign(TPersistent* Source) {
  TcxCustomGridViewStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridTableViewStyles*>(Source)) {
    // Relies on the style indexes from vsContent to vsSelection being consecutive; a style
    // numbered outside that range would not be copied here.
    for (int i = vsContent; i <= vsSelection; ++i) SetIndexedStyle(i, source->GetIndexedStyle(i));
    FOnGetContentStyle = source->FOnGetContentStyle;
  }
}

TcxCustomGridTableView* TcxCustomGridTableViewStyles::GetTableView() {
  return ClassCast<TcxCustomGridTableView>(GetGridView());
}

// Two things are passed on: the style the event returned and an index to fall back on. The index
// turns to even or odd only when that parity has a style. Record 0 counts as even, so record 3
// asks for vsContentOdd and, with no odd style set, stays with vsContent. Without a record the
// event is not raised and the plain content index serves.
void TcxCustomGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord,
                                                    TcxCustomGridTableItem* AItem,
                                                    TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  int index = vsContent;
  if (ARecord) {
    if (FOnGetContentStyle) FOnGetContentStyle(GetTableView(), ARecord, AItem, style);
    const int parity = ARecord->Index() % 2 == 0 ? vsContentEven : vsContentOdd;
    if (GetIndexedStyle(parity)) index = parity;
  }
  GetViewParams(index, ARecord, style, AParams);
}

bool TcxCustomGridTableViewStyles::ContentVariesByRecord(TcxCustomGridTableItem*) {
  return FOnGetContentStyle || GetIndexedStyle(vsContentEven) || GetIndexedStyle(vsContentOdd);
}

// Starts at the more specific level: an item answers through its own styles, whose defaults lead
// back to GetContentParams of this class. Without an item the view's content is asked directly.
void TcxCustomGridTableViewStyles::GetRecordContentParams(TcxCustomGridRecord* ARecord,
                                                          TcxCustomGridTableItem* AItem,
                                                          TcxViewStyleParams& AParams) {
  if (AItem) AItem->Styles()->GetContentParams(ARecord, AParams);
  else GetContentParams(ARecord, nullptr, AParams);
}

// A cell being drawn uses the selection it holds itself; measuring, or asking without a cell, goes
// to the view's DrawDataCellSelected. An unselected cell gets the record's content, a selected one
// the selection or inactive style by whether its record is drawn as active. The flag can be true
// only when there is a view, so the view pointer is not null after the early return.
void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord,
                                                     TcxCustomGridTableItem* AItem,
                                                     TcxGridTableCellViewInfo* ACell,
                                                     bool AIsForDrawing,
                                                     TcxViewStyleParams& AParams) {
  TcxCustomGridTableView* view = GetTableView();
  bool selected = false;
  if (view) {
    if (AIsForDrawing && ACell) selected = ACell->Selected();
    else selected = view->DrawDataCellSelected(ARecord, AItem, nullptr, false);
  }
  if (!selected) {
    GetRecordContentParams(ARecord, AItem, AParams);
    return;
  }
  const int index = view->DrawRecordActive(ARecord) ? vsSelection : vsInactive;
  GetViewParams(index, ARecord, nullptr, AParams);
}

// Selection and inactive first take the content of the record and then replace the two colours, so
// the font still follows the content. Even and odd take over the content's parameters whole. The
// chain of calls ends at vsContent, whose own defaults come from the painter and ask for no
// further style; making vsContent depend on one of the others would turn the chain into a loop.
void TcxCustomGridTableViewStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                        TcxViewStyleParams& AParams) {
  TcxCustomGridViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TcxCustomGridView* view = GetGridView();
  if (!view) return;
  auto* record = ClassCast<TcxCustomGridRecord>(AData);
  const TcxCustomLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  switch (AIndex) {
  case vsContent:
    AParams.Color = painter->DefaultContentColor();
    AParams.TextColor = painter->DefaultContentTextColor();
    break;
  case vsContentEven:
  case vsContentOdd: GetViewParams(vsContent, AData, nullptr, AParams); break;
  case vsInactive:
    GetRecordContentParams(record, nullptr, AParams);
    AParams.Color = painter->DefaultInactiveColor();
    AParams.TextColor = painter->DefaultInactiveTextColor();
    break;
  case vsIncSearch:
    AParams.Color = clDefault;
    AParams.TextColor = clDefault;
    break;
  case vsSelection:
    GetRecordContentParams(record, nullptr, AParams);
    AParams.Color = painter->DefaultSelectionColor();
    AParams.TextColor = painter->DefaultSelectionTextColor();
    break;
  default: break;
  }
}

void TcxCustomGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridTableBackgroundBitmaps*>(Source))
    SetContent(source->Content());
  TcxCustomGridBackgroundBitmaps::Assign(Source);
}

int TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) {
  return AIndex == bbContent ? TcxCustomGridTableViewStyles::vsContent
                             : TcxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(AIndex);
}

// ---------------------------------------------------------------------------------------------
// Item options

void TcxCustomGridTableItemOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomGridTableItemOptions*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Settings that have setters go through them, so a changed Filtering or ShowEditButtons lays the
  // view out again. Grouping, Moving and Sorting are written straight to their fields and announce
  // nothing.
  SetEditing(source->FEditing);
  SetFiltering(source->FFiltering);
  SetFocusing(source->FFocusing);
  FGrouping = source->FGrouping;
  SetIncSearch(source->FIncSearch);
  FMoving = source->FMoving;
  SetShowEditButtons(source->FShowEditButtons);
  FSorting = source->FSorting;
}

void TcxCustomGridTableItemOptions::Changed() { FItem->Changed(TcxCustomGridTableItem::ckLayout); }

// Ending an edit, moving the focus on and cancelling the incremental search belong to the
// view's controllers; the flags are what they read.
void TcxCustomGridTableItemOptions::SetEditing(bool Value) { SetIfChanged(FEditing, Value); }
void TcxCustomGridTableItemOptions::SetFocusing(bool Value) { SetIfChanged(FFocusing, Value); }
void TcxCustomGridTableItemOptions::SetIncSearch(bool Value) { SetIfChanged(FIncSearch, Value); }

void TcxCustomGridTableItemOptions::SetFiltering(bool Value) {
  if (!SetIfChanged(FFiltering, Value)) return;
  // The list is marked stale before the layout is asked for, so a layout that reads the filterable
  // items finds this one already added or gone.
  if (FItem->GridView()) FItem->GridView()->RefreshFilterableItems();
  Changed();
}

void TcxCustomGridTableItemOptions::SetShowEditButtons(TcxGridItemShowEditButtons Value) {
  if (!SetIfChanged(FShowEditButtons, Value)) return;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableItem

TcxCustomGridTableItem::TcxCustomGridTableItem(TComponent* AOwner) : TComponent(AOwner) {}

// Repository items hold this item as a listener and must let go of it before its memory goes.
// RemoveItem takes it out of the view's lists while its fields still exist, and through
// SetGridView(nullptr) also frees the data binding. The release at the end covers a default
// repository item still registered by then.
TcxCustomGridTableItem::~TcxCustomGridTableItem() {
  delete FEditData;
  SetRepositoryItem(nullptr);
  if (FGridView) FGridView->RemoveItem(this);
  ReleaseDefaultRepositoryItem();
}

TcxCustomGridTableItemOptionsClass TcxCustomGridTableItem::GetOptionsClass() {
  return TcxCustomGridTableItemOptionsClass::Of<TcxCustomGridTableItemOptions>();
}

TcxCustomGridTableItemStylesClass TcxCustomGridTableItem::GetStylesClass() {
  return TcxCustomGridTableItemStylesClass::Of<TcxCustomGridTableItemStyles>();
}

// SetGridView calls this when the item enters a view. The tests keep the options and styles made
// the first time, so an item that leaves one view and enters another keeps its settings.
void TcxCustomGridTableItem::CreateSubClasses() {
  if (!FOptions) FOptions = GetOptionsClass().Create(this);
  if (!FStyles) FStyles = GetStylesClass().Create(this);
}

// The item's own flag or its view's is enough. While it holds, SetWidth marks a width as assigned
// even when it equals the default, and SetMinWidth does not widen the item.
bool TcxCustomGridTableItem::IsLoading() const {
  return ComponentState().Contains(csLoading) ||
         (FGridView && FGridView->ComponentState().Contains(csLoading));
}

void TcxCustomGridTableItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomGridTableItem*>(Source);
  if (!source) {
    TComponent::Assign(Source);
    return;
  }
  if (FDataBinding && source->FDataBinding) FDataBinding->Assign(source->FDataBinding.get());
  FIsCaptionAssigned = source->FIsCaptionAssigned;
  FCaption = source->FCaption;
  SetGroupIndex(source->GroupIndex());
  SetMinWidth(source->FMinWidth);
  Options()->Assign(source->Options());
  // Must come before the copy on the next line, since it makes the FProperties object that is
  // copied into. When the source has no class, FProperties is null afterwards and the copy is
  // skipped.
  SetPropertiesClass(source->FPropertiesClass);
  if (FProperties && source->FProperties) FProperties->Assign(source->FProperties.get());
  SetRepositoryItem(source->FRepositoryItem);
  SetSortOrder(source->SortOrder());
  Styles()->Assign(source->Styles());
  SetVisible(source->FVisible);
  // Width and flag are copied as fields so that a default width stays a default. SetWidth would
  // mark it as assigned, and the item would no longer follow GetDefaultWidth.
  FIsWidthAssigned = source->FIsWidthAssigned;
  FWidth = source->FWidth;
  FHeaderAlignmentHorz = source->FHeaderAlignmentHorz;
  FHeaderAlignmentVert = source->FHeaderAlignmentVert;
  FIsHeaderAlignmentHorzAssigned = source->FIsHeaderAlignmentHorzAssigned;
  FIsHeaderAlignmentVertAssigned = source->FIsHeaderAlignmentVertAssigned;
  FOnCustomDrawCell = source->FOnCustomDrawCell;
  FOnGetDisplayText = source->FOnGetDisplayText;
  FOnGetFilterDisplayText = source->FOnGetFilterDisplayText;
  FOnGetFilterValues = source->FOnGetFilterValues;
  SetOnGetProperties(source->FOnGetProperties);
}

TComponent* TcxCustomGridTableItem::GetParentComponent() const { return FGridView; }

void TcxCustomGridTableItem::SetParentComponent(TComponent* Value) {
  // AddItem refuses an item of another kind than the view's: the reader then drops it.
  auto* view = dynamic_cast<TcxCustomGridTableView*>(Value);
  if (view && view != FGridView) view->AddItem(this);
}

// CheckItemClass compares this class with the view's binding class, so an item that needs a
// special binding is refused by a view that makes a plainer one.
TClass TcxCustomGridTableItem::GetRequiredDataBindingClass() const {
  return TcxGridItemDataBinding::StaticClass();
}

// The view is stored before the binding is made, because the binding's constructor goes through it
// to the data controller. Recalculating the properties can then read the value type at the item's
// index, so AddItem numbers the item and registers it with the data controller before it calls
// this. When the item leaves a view, the binding is freed first and the actual properties become
// null.
void TcxCustomGridTableItem::SetGridView(TcxCustomGridTableView* Value) {
  if (FGridView == Value) return;
  FGridView = Value;
  if (FGridView) {
    CreateSubClasses();
    FDataBinding = FGridView->GetItemDataBindingClass().Create(this);
  } else {
    FDataBinding.reset();
  }
  RecalculateActualProperties();
}

void TcxCustomGridTableItem::SetIndex(int Value) {
  if (FGridView) FGridView->ChangeItemIndex(this, Value);
}

AnsiString TcxCustomGridTableItem::Caption() const {
  return FIsCaptionAssigned ? FCaption
                            : const_cast<TcxCustomGridTableItem*>(this)->GetDefaultCaption();
}

void TcxCustomGridTableItem::SetCaption(const AnsiString& Value) {
  // Compared with the caption shown, the default included: setting the default text on an item
  // without a caption of its own leaves it unassigned, so it goes on following the default.
  if (Value == Caption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  CaptionChanged();
}

void TcxCustomGridTableView::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TcxCustomGridView::GetChildren(Proc, Root);
  // Items of another owner are left out, so the stream of Root holds just the items that belong to
  // it.
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TcxCustomGridTableView::SetName(const AnsiString& NewName) {
  const AnsiString oldName = Name();
  TcxCustomGridView::SetName(NewName);
  // Items named after the view follow its renaming. Nothing is done when the name stayed the same,
  // or when the view had no name before, since there is then no prefix to look for in the items'
  // names.
  if (oldName == Name() || oldName.empty()) return;
  ReplaceNamePrefix(this, Owner(), Name(), oldName, ItemCount(),
                    [](TObject* ACaller, int AIndex) -> TComponent* {
                      return static_cast<TcxCustomGridTableView*>(ACaller)->Items(AIndex);
                    });
}

bool TcxCustomGridTableItem::IsCaptionStored() const {
  return FIsCaptionAssigned &&
         FCaption != const_cast<TcxCustomGridTableItem*>(this)->GetDefaultCaption();
}

void TcxCustomGridTableItem::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Written just for a caption assigned as the empty text, so that this case is told apart from a
  // caption not assigned, where the default shows.
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* Reader) { FIsCaptionAssigned = Reader->ReadBoolean(); },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, FIsCaptionAssigned && FCaption.empty());
}

AnsiString TcxCustomGridTableItem::GetDefaultCaption() {
  return FDataBinding ? FDataBinding->GetDefaultCaption() : AnsiString();
}

int TcxCustomGridTableItem::GetDefaultWidth() {
  return FDataBinding ? FDataBinding->GetDefaultWidth() : 64;
}

void TcxCustomGridTableItem::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  if (FGridView) FGridView->ItemVisibilityChanged(this, Value);
}

int TcxCustomGridTableItem::Width() const {
  return FIsWidthAssigned ? FWidth : const_cast<TcxCustomGridTableItem*>(this)->GetDefaultWidth();
}

// The minimum counts where the item can be sized; elsewhere 0 is passed to cxBoundSize. Outside
// loading the new value is compared with the width shown, so setting the default width on an item
// without a width of its own leaves it unassigned. With a minimum of 20, a request for 5 becomes
// 20 where the item can be sized.
void TcxCustomGridTableItem::SetWidth(int Value) {
  auto* self = const_cast<TcxCustomGridTableItem*>(this);
  const int minimum = self->CanHorzSize() ? FMinWidth : 0;
  Value = cxBoundSize(Value, minimum);
  if (!IsLoading() && Value == Width()) return;
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed(ckSize);
}

void TcxCustomGridTableItem::ApplyBestFit() {
  if (!FGridView || FGridView->DataController()->IsPattern()) return;
  BeginWaitCursor();
  TScopeExit endWait([] { EndWaitCursor(); });
  ForceWidth(CalculateBestFitWidth());
  // Asked for explicitly, because SetWidth returns early and announces nothing when the best width
  // equals the present one.
  Changed(ckSize);
}

bool TcxCustomGridTableItem::IsForcingWidth() {
  TcxCustomGridTableController* c = FGridView ? FGridView->TableController() : nullptr;
  return c && c->ForcingWidthItem() == this;
}

// The controller remembers this item while SetWidth runs, so that code reached from there can ask
// IsForcingWidth. The scope exit puts the earlier item back, also when SetWidth throws, so forcing
// one width inside another leaves the outer mark intact. Without a controller this is a plain
// SetWidth.
void TcxCustomGridTableItem::ForceWidth(int AValue) {
  TcxCustomGridTableController* c = FGridView ? FGridView->TableController() : nullptr;
  if (!c) {
    SetWidth(AValue);
    return;
  }
  TcxCustomGridTableItem* previous = c->ForcingWidthItem();
  c->SetForcingWidthItem(this);
  TScopeExit restore([c, previous] { c->SetForcingWidthItem(previous); });
  SetWidth(AValue);
}

// Finds the widest content among the measured records and adds the part of the editor that does
// not depend on the content. A record is measured in one of three ways: its stored text in place
// with the line meter, the text its editor would display, or the value as it stands. The order is
// one of cost, and a record the meter cannot serve falls through to the general way. Without
// properties or a site nothing can be measured and the result is 0.
int TcxCustomGridTableItem::CalculateBestFitWidth() {
  TcxCustomEditProperties* properties = GetActualProperties();
  TcxGridSite* site = FGridView ? FGridView->GetSite() : nullptr;
  if (!properties || !site) return 0;
  TcxCanvas* canvas = site->GetActiveCanvas();
  std::unique_ptr<TcxCustomEditStyle> style = properties->GetStyleClass().Create(nullptr);
  std::unique_ptr<TcxCustomEditViewData> viewData = properties->CreateViewData(style.get(), true);
  const TcxEditSizeLimits limits; // any number of lines, no width
  TcxCustomGridTableViewData* data = FGridView->TableViewData();
  // The meter of stored texts (below), prepared for the style's font when it first measures.
  TcxTextEditLineMeter meter;
  // mNone says that the view data could not prepare a meter for the present font, so it is not
  // tried again for each record. A new font puts the state back to mUnprepared, since the answer
  // may then differ.
  enum { mUnprepared, mPrepared, mNone } meterState = mUnprepared;
  // The style takes each record's content colour and font (measuring needs no text colour); a
  // font is copied only when another one comes.
  const TFont* styleFont = nullptr;
  auto initStyle = [&](const TcxViewStyleParams& AParams) {
    style->SetColor(AParams.Color);
    if (AParams.Font && AParams.Font != styleFont) {
      style->SetFont(AParams.Font);
      styleFont = AParams.Font;
      meterState = mUnprepared;
    }
  };
  // Editors that format their value (numbers, currencies, dates, times) measure in a cell what
  // they are given as it stands; they are given the text they display.
  std::unique_ptr<TcxCustomTextEditViewInfo> shownText;
  if (TcxGridCellData::HasNativeValue(properties))
    shownText.reset(dynamic_cast<TcxCustomTextEditViewInfo*>(
        properties->GetViewInfoClass().Create().release()));
  // Editors that take the record's display text, where it is the stored text itself: each data
  // row's text is read in place in the storage and measured by the font's advances, as
  // GetEditContentSize would measure it (the meter is prepared again for each new font).
  auto* textViewData = dynamic_cast<TcxCustomTextEditViewData*>(viewData.get());
  TcxCustomDataController* dataController = FGridView->DataController();
  // Each condition rules out a case where the text in the storage differs from the text in the
  // cell: an editor that formats its value, one that is no text editor or does not show the
  // record's text, or an item whose text is changed on the way (IsItemDisplayTextStored). If one
  // of them were dropped, the width could be that of a text the cell does not show.
  const bool storedTexts =
      !shownText && textViewData && TcxGridCellData::ShowsRecordText(properties) &&
      properties->GetValueSource(false) == evsText && FGridView->IsItemDisplayTextStored(Index());
  const int groupingLevels = dataController->Groups()->GetGroupingItemCount();
  // Without anything that answers per record the content of every record is that of the first.
  const bool perRecord = Styles()->ContentVariesByRecord();
  bool styled = false;
  int widest = 0;
  // Every record, or BestFitMaxRecordCount of them from the top record on.
  int first = 0, end = data->GetRecordCount();
  if (const int most = FGridView->OptionsBehavior()->BestFitMaxRecordCount(); most > 0) {
    TcxCustomGridTableController* controller = FGridView->TableController();
    // With top record 90, a limit of 50 and 100 records, first is 90 and end is 90 + min(50, 10) =
    // 100. The inner max keeps the count at 0 when the top index lies past the last record.
    first = std::max(controller ? controller->TopRecordIndex() : 0, 0);
    end = first + std::min(most, std::max(end - first, 0));
  }
  for (int i = first; i < end; ++i) {
    TcxCustomGridRecord* record = data->GetRecord(i);
    if (!record->GetHasCells()) continue;
    // The styled flag makes the first record with cells set the style even when the content does
    // not vary by record; after that a uniform style is not asked for again.
    if (perRecord || !styled) {
      TcxViewStyleParams params;
      Styles()->GetContentParams(record, params);
      initStyle(params);
      styled = true;
    }
    // Data rows stand below the grouping levels: with two grouping items, group rows have levels 0
    // and 1 and data rows level 2, so a level of 2 or more may be read from the storage.
    if (storedTexts && record->Level() >= groupingLevels) {
      if (meterState == mUnprepared)
        meterState = textViewData->PrepareLineMeter(canvas, limits, meter) ? mPrepared : mNone;
      const AnsiString* text = nullptr;
      if (meterState == mPrepared &&
          dataController->GetDisplayTextRef(record->RecordIndex(), Index(), text)) {
        // A found text may still be a null pointer and is then measured as the empty text. When
        // the lookup itself fails, the record goes on to the general way below.
        widest = std::max(widest, text ? meter.Width(*text) : meter.Width({}));
        continue;
      }
    }
    Variant value = TcxGridCellData(record, this, properties).DisplayValue();
    if (shownText) {
      // The text the cell shows: the value run through the editor's display format, as the
      // cell computes it. The raw value (0.011434649647653 for "0,011") would fit the column
      // to digits no cell shows.
      try {
        viewData->CalculateDisplayValue(canvas, value, shownText.get());
        value = Variant(shownText->Text);
      } catch (const EConvertError&) { // a value the editor cannot show: measured as it stands
      }
    }
    TSize size{0, 0};
    viewData->GetEditContentSize(canvas, value, size, limits);
    widest = std::max(widest, int(size.cx));
  }
  TcxViewStyleParams params;
  // The style is set back to the content of no record, so the constant part does not depend on
  // which record happened to be measured last.
  Styles()->GetContentParams(nullptr, params);
  initStyle(params);
  TSize constant{0, 0};
  TSize minContent{0, 0};
  viewData->GetEditConstantPartSize(canvas, limits, constant, minContent);
  // With a widest text of 80, a minimum content of 20 and a constant part of 6 the sum is max(80,
  // 20) + 6 = 86, and the item gets 86 + 2 = 88. A sum of 0 stays 0 and gets no margin.
  const int result = std::max(widest, int(minContent.cx)) + int(constant.cx);
  return result == 0 ? 0 : result + 2;
}

// An item that cannot be sized gives its present width as the minimum, so code that fits items
// into a space finds no room to shrink it.
int TcxCustomGridTableItem::MinWidth() const {
  return const_cast<TcxCustomGridTableItem*>(this)->CanHorzSize() ? FMinWidth : Width();
}

void TcxCustomGridTableItem::SetMinWidth(int Value) {
  Value = cxBoundSize(Value);
  if (Value == FMinWidth) return;
  // Read before the minimum changes, so that the comparison below uses the width from before. A
  // width of 50 with a new minimum of 60 becomes 60, while a width of 80 is left as it is,
  // assigned or not.
  const int oldWidth = Width();
  FMinWidth = Value;
  if (IsLoading()) return;
  if (oldWidth < Value) SetWidth(Value);
}

void TcxCustomGridTableItem::RestoreDefaults() {
  FIsCaptionAssigned = false;
  FIsWidthAssigned = false;
  Changed(ckSize);
}

// Sorting and grouping are kept by the data controller under the item's index. Outside a view the
// getters here and below answer soNone or -1, and the setters do nothing.
TcxDataSortOrder TcxCustomGridTableItem::SortOrder() const {
  return FGridView ? FGridView->DataController()->GetItemSortOrder(FIndex) : soNone;
}

void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder Value) {
  if (!FGridView || Value == SortOrder()) return;
  FGridView->DataController()->SetSortOrderOf(FIndex, Value);
}

int TcxCustomGridTableItem::SortIndex() const {
  return FGridView ? FGridView->DataController()->GetItemSortIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetSortIndex(int Value) {
  if (!FGridView || Value == SortIndex()) return;
  FGridView->DataController()->ChangeSortIndex(FIndex, Value);
}

int TcxCustomGridTableItem::GroupIndex() const {
  return FGridView ? FGridView->DataController()->Groups()->GetItemGroupIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetGroupIndex(int Value) {
  if (!FGridView || Value == GroupIndex()) return;
  // Noted only on the step from ungrouped (-1) to grouped, and before the grouping changes. Moving
  // a grouped item from level 0 to level 1 must not replace the remembered value with the
  // visibility it has while grouped.
  if (GroupIndex() == -1) FWasVisibleBeforeGrouping = FVisible;
  FGridView->DataController()->Groups()->ChangeGrouping(FIndex, Value);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableItem: editor properties

void TcxCustomGridTableItem::SetPropertiesClass(TcxCustomEditPropertiesClass Value) {
  if (FPropertiesClass == Value) return;
  FPropertiesClass = Value;
  // FActualProperties may still point at the object freed here, so RecalculateActualProperties has
  // to run before the item is asked for its properties again. A null class ends with no properties
  // of its own, and the item falls back on a repository item.
  FProperties.reset();
  if (Value) {
    FProperties = Value.Create(this);
    FProperties->SetOnPropertiesChanged(
        MakeEvent<&TcxCustomGridTableItem::PropertiesChangedHandler>(this));
  }
  RecalculateActualProperties();
  PropertiesChanged();
}

void TcxCustomGridTableItem::SetProperties(TcxCustomEditProperties* Value) {
  // The content is copied and the pointer is not kept, so Value still belongs to the caller. An
  // item without a properties class has nothing to copy into and ignores the call: the class must
  // be set first.
  if (FProperties && Value) FProperties->Assign(Value);
}

AnsiString TcxCustomGridTableItem::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : AnsiString();
}

void TcxCustomGridTableItem::SetPropertiesClassName(const AnsiString& Value) {
  SetPropertiesClass(GetRegisteredEditProperties()->FindByClassName(Value));
}

// The item does not own the repository item. It registers as a listener, so that ItemRemoved can
// clear the pointer in time, and moves the registration from the old item to the new. Clearing it
// lets the item's own properties or the default of its value type take over.
void TcxCustomGridTableItem::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  RecalculateActualProperties();
  PropertiesChanged();
}

void TcxCustomGridTableItem::ReleaseDefaultRepositoryItem() {
  if (!FDefaultRepositoryItem) return;
  FDefaultRepositoryItem->RemoveListener(this);
  FDefaultRepositoryItem = nullptr;
}

// An assigned repository item wins; otherwise the binding gives the default for the present value
// type. When that default is another one than last time, the listener registration moves with it.
// An item being destroyed gets null, because registering it again would leave the repository item
// with a listener that is about to go.
TcxEditRepositoryItem* TcxCustomGridTableItem::GetRepositoryItem() {
  if (FRepositoryItem) return FRepositoryItem;
  if (ComponentState().Contains(csDestroying) || !FDataBinding) return nullptr;
  TcxEditRepositoryItem* item = FDataBinding->GetDefaultRepositoryItem();
  if (item != FDefaultRepositoryItem) {
    ReleaseDefaultRepositoryItem();
    FDefaultRepositoryItem = item;
    if (item) item->AddListener(this);
  }
  return item;
}

// Works out the properties in force: those of an assigned repository item, else the item's own,
// else the default for the value type. The default is released at the start and registered again
// by GetRepositoryItem when it is needed. FActualProperties is a borrowed pointer, so this has to
// run whenever one of its sources changes; outside a view it is null.
void TcxCustomGridTableItem::RecalculateActualProperties() {
  ReleaseDefaultRepositoryItem();
  FActualProperties = nullptr;
  if (!FGridView) return;
  if (!FRepositoryItem && FProperties) {
    FActualProperties = FProperties.get();
    return;
  }
  TcxEditRepositoryItem* item = GetRepositoryItem();
  FActualProperties = item ? item->Properties() : nullptr;
}

void TcxCustomGridTableItem::InitProperties(TcxCustomEditProperties* AProperties) {
  if (!AProperties) return;
  IcxEditDefaultValuesProvider* provider = nullptr;
  if (FDataBinding && FDataBinding->DefaultValuesProvider())
    provider = FDataBinding->DefaultValuesProvider();
  // Asked for every cell: nothing to do while the properties hold this item's provider.
  if (AProperties->GetIDefaultValuesProvider() == provider) return;
  // The change notice is locked because another provider is no change of settings. Properties from
  // a repository can serve several items, and without the lock a mere request for them could ask
  // the view for a new sizing.
  AProperties->SetChangedLocked(true);
  AProperties->SetIDefaultValuesProvider(provider);
  AProperties->SetChangedLocked(false);
}

TcxCustomEditProperties* TcxCustomGridTableItem::GetActualProperties() {
  InitProperties(FActualProperties);
  return FActualProperties;
}

// The handler may replace the properties for one record; the result is not stored, so the next
// record starts again from the actual ones. Whatever the handler returns is given this item's
// provider too. The result is null when neither source has properties.
TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties(TcxCustomGridRecord* ARecord) {
  TcxCustomEditProperties* properties = FActualProperties;
  if (FOnGetProperties) FOnGetProperties(this, ARecord, properties);
  InitProperties(properties);
  return properties;
}

void TcxCustomGridTableItem::SetOnGetProperties(TGetPropertiesEvent Value) {
  if (FOnGetProperties == Value) return;
  FOnGetProperties = Value;
  if (FGridView) FGridView->SizeChanged();
}

void TcxCustomGridTableItem::DoCustomDrawCell(TcxCanvas* ACanvas,
                                              TcxGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (FOnCustomDrawCell) FOnCustomDrawCell(FGridView, ACanvas, AViewInfo, ADone);
}

void TcxCustomGridTableItem::DoGetFilterValues(TcxDataFilterValueList* AValueList) {
  if (FOnGetFilterValues) FOnGetFilterValues(this, AValueList);
}

// For the default item the pointer is cleared before the recalculation, so that
// ReleaseDefaultRepositoryItem does not call the object that is going away. For an assigned item
// the setter does both the release and the recalculation.
void TcxCustomGridTableItem::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FDefaultRepositoryItem) {
    FDefaultRepositoryItem = nullptr;
    RecalculateActualProperties();
  } else if (Sender == FRepositoryItem) {
    SetRepositoryItem(nullptr);
  }
}

void TcxCustomGridTableItem::ItemPropertiesChanged(TcxEditRepositoryItem*) { PropertiesChanged(); }

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableItem: capabilities

bool TcxCustomGridTableItem::CanFilter(bool) {
  // Three things must agree: there are actual properties, they support filtering, and the item's
  // own option is on. Unlike for grouping and sorting, no customization switch of the view is
  // asked.
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoFiltering) &&
         Options()->Filtering();
}

// The view's customization switch, and the item's own option (outside a view: the option alone).
bool TcxCustomGridTableItem::ViewAllows(bool (TcxCustomGridTableOptionsCustomize::*ASwitch)()
                                            const) const {
  // The switch comes as a pointer to a member function, so that grouping, sorting and moving share
  // one rule for items without a view.
  return !FGridView || (FGridView->OptionsCustomize()->*ASwitch)();
}

bool TcxCustomGridTableItem::CanGroup() {
  // Grouping asks the editor for its sorting support: values that cannot be ordered cannot be
  // brought together into groups.
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoSorting) &&
         ViewAllows(&TcxCustomGridTableOptionsCustomize::ItemGrouping) && Options()->Grouping();
}

bool TcxCustomGridTableItem::CanSort() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoSorting) &&
         ViewAllows(&TcxCustomGridTableOptionsCustomize::ItemSorting) && Options()->Sorting();
}

bool TcxCustomGridTableItem::CanMove() {
  // Moving concerns the item's place and not its values, so the editor properties have no say
  // here, and an item without them can be moved.
  return ViewAllows(&TcxCustomGridTableOptionsCustomize::ItemMoving) && Options()->Moving();
}

bool TcxCustomGridTableItem::CanIncSearch() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoIncSearch) &&
         Options()->IncSearch();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableItem: notifications

void TcxCustomGridTableItem::Changed(TChangeKind AKind) {
  if (!FGridView) return;
  if (AKind == ckLayout) FGridView->LayoutChanged(true);
  else FGridView->SizeChanged();
}

void TcxCustomGridTableItem::CaptionChanged() {
  // A hidden item that is grouped still counts as shown. For one that is neither visible nor
  // grouped the new caption needs no new layout.
  if (FVisible || GroupIndex() != -1) Changed(ckLayout);
}

void TcxCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->DataChanged();
}

// New properties can change what the item supports, hence the list of filterable items, as well as
// the size of its cells, hence ckSize. The early return matters in the destructor, where
// SetRepositoryItem(nullptr) leads here.
void TcxCustomGridTableItem::PropertiesChanged() {
  if (ComponentState().Contains(csDestroying) || !FGridView) return;
  FGridView->RefreshFilterableItems();
  Changed(ckSize);
}

// The default editor depends on the value type, so the actual properties are worked out first. The
// item's own properties are told afterwards, when the item already answers with the new ones.
void TcxCustomGridTableItem::ValueTypeClassChanged() {
  RecalculateActualProperties();
  if (FProperties) FProperties->Changed();
}

void TcxCustomGridTableItem::DoGetDisplayText(TcxCustomGridRecord* ARecord, AnsiString& AText) {
  if (FOnGetDisplayText) FOnGetDisplayText(this, ARecord, AText);
}

void TcxCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, AnsiString& AText) {
  if (FOnGetFilterDisplayText) FOnGetFilterDisplayText(this, AValue, AText);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableItem: storage

AnsiString TcxCustomGridTableItem::GetStoredName() {
  // A view with a storage name stores its items under their IDs. AssignPattern copies the IDs, so
  // an item and its copy in a cloned view are stored under the same name. Otherwise the
  // component's name is used, which CreateStoredObject gives back to the item it makes.
  if (FGridView && !FGridView->StorageName().empty()) return IntToStr(FID);
  return Name();
}

void TcxCustomGridTableItem::GetStoredProperties(std::vector<AnsiString>& AList) {
  // The names must match the branches of GetStoredPropertyValue and SetStoredPropertyValue below;
  // a new property has to be added in all three places.
  for (const char* name : {"Index", "Visible", "Caption", "SortOrder", "SortIndex"})
    AList.push_back(name);
}

bool TcxCustomGridTableItem::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "Index") AValue = Variant(FIndex);
  else if (AName == "Visible") AValue = Variant(FVisible);
  else if (AName == "Caption") AValue = Variant(Caption());
  else if (AName == "SortOrder") AValue = Variant(Byte(SortOrder()));
  else if (AName == "SortIndex") AValue = Variant(SortIndex());
  else return false;
  return true;
}

void TcxCustomGridTableItem::SetStoredPropertyValue(const AnsiString& AName,
                                                    const Variant& AValue) {
  if (AName == "Index") {
    SetIndex(AValue.AsInteger());
  } else if (AName == "Visible") {
    SetVisible(AValue.AsBoolean());
  } else if (AName == "Caption") {
    SetCaption(AValue.AsString());
  } else if (AName == "SortOrder") {
    // Checked as a number before the cast, so that a stored value outside soNone to soDescending
    // raises an error and does not become an enum value that names no order. Names without a
    // branch here are passed over in silence.
    const int order = AValue.AsInteger();
    if (order < soNone || order > soDescending)
      throw EPropertyConvertError("Invalid sort order " + IntToStr(order));
    SetSortOrder(TcxDataSortOrder(order));
  } else if (AName == "SortIndex") {
    SetSortIndex(AValue.AsInteger());
  }
}

// ---------------------------------------------------------------------------------------------
// Records

TcxCustomGridRecord::TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData,
                                         const TcxDataRowInfo& ARowInfo, int AIndex)
    : FViewData(AViewData), FRowInfo(ARowInfo), FIndex(AIndex) {}

TcxCustomGridTableView* TcxCustomGridRecord::GridView() const { return FViewData->GridView(); }
TcxCustomDataController* TcxCustomGridRecord::DataController() const {
  return FViewData->DataController();
}

bool TcxCustomGridRecord::GetIsLast() const { return FIndex + 1 == FViewData->GetRecordCount(); }

// Walks back to the nearest record of a lower level: for a record of level 2 preceded by levels 0,
// 1, 2, 2 that is the one of level 1. Records passed on the way are made if they do not exist yet,
// so the walk costs more the longer the group is. At level 0 the parent is the master view's
// record, or null when the master is no table view or there is none.
TcxCustomGridRecord* TcxCustomGridRecord::GetParentRecord() {
  if (Level() == 0) {
    TcxCustomGridView* master = GridView()->GetMasterView();
    auto* masterView = dynamic_cast<TcxCustomGridTableView*>(master);
    if (!masterView) return nullptr;
    return masterView->TableViewData()->GetRecordByRecordIndex(GridView()->GetMasterRecordIndex());
  }
  for (int i = FIndex - 1; i >= 0; --i) {
    TcxCustomGridRecord* record = FViewData->GetRecord(i);
    if (record->Level() < Level()) return record;
  }
  return nullptr;
}

bool TcxCustomGridRecord::GetSelected() {
  if (IsNewItemRecord()) return DataController()->IsNewItemRowFocused();
  return DataController()->IsRowSelected(FIndex);
}

// For the new item record selection is the same as focus, so both getter and setter turn to the
// data controller's new item focus. An ordinary record passes the change on by its row index,
// except in single selection, where the call does nothing.
void TcxCustomGridRecord::SetSelected(bool Value) {
  if (IsNewItemRecord()) {
    if (Value != GetSelected()) DataController()->SetNewItemRowFocused(Value);
    return;
  }
  if (!DataController()->IsSingleSelect()) DataController()->ChangeRowSelection(FIndex, Value);
}

AnsiString TcxCustomGridRecord::GetDisplayText(int AItemIndex) {
  return DataController()->GetRowDisplayText(CurrentRowInfo(), AItemIndex);
}

Variant TcxCustomGridRecord::GetValue(int AItemIndex) {
  return DataController()->GetRowValue(CurrentRowInfo(), AItemIndex);
}

int TcxCustomGridRecord::GetValueCount() const { return DataController()->GetItemCount(); }

void TcxCustomGridRecord::Expand(bool ARecursive) {
  // The test stands here so that DoExpand and DoCollapse, when reached through these two methods,
  // can take the record as expandable.
  if (GetExpandable()) DoExpand(ARecursive);
}

void TcxCustomGridRecord::Collapse(bool ARecursive) {
  if (GetExpandable()) DoCollapse(ARecursive);
}

void TcxCustomGridRecord::SetExpanded(bool Value) {
  if (Value == GetExpanded()) return;
  if (Value) Expand(false);
  else Collapse(false);
}

bool TcxCustomGridRecord::IsNewItemRecord() const { return FViewData->NewItemRecord() == this; }

bool TcxCustomGridRecord::IsValid() const {
  return RecordIndex() >= 0 && RecordIndex() < DataController()->GetRecordCount();
}

bool TcxCustomGridRecord::IsEditing() const { return FViewData->EditingRecord() == this; }

// The last record of the view ends its groups at whatever level. Otherwise the next record
// decides: at level 2 with ALevels 0, a next level of 1 or 0 ends the innermost group, while with
// ALevels 1 the next level must be 0, so that the group around it ends as well.
bool TcxCustomGridRecord::IsLastInGroup(int ALevels) {
  if (GetIsLast()) return true;
  return FViewData->GetRecord(FIndex + 1)->Level() < Level() - ALevels;
}

// The new item record outlives changes of its record index, so the kept info is compared with the
// data controller's index and read again when they differ. Other records depend on
// RefreshRecordInfos, or on being made anew by Refresh.
const TcxDataRowInfo& TcxCustomGridRecord::CurrentRowInfo() {
  if (IsNewItemRecord() && FRowInfo.RecordIndex != DataController()->GetNewItemRecordIndex())
    RefreshRecordInfo();
  return FRowInfo;
}

void TcxCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord()) {
    // The new item row is not taken from the controller's rows: its info starts empty and gets
    // just the record index. The other records read their info by row index.
    FRowInfo = TcxDataRowInfo();
    FRowInfo.RecordIndex = DataController()->GetNewItemRecordIndex();
  } else {
    FRowInfo = DataController()->GetRowInfo(FIndex);
  }
}

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem) {
  // Handed to the view as a change that names the record by its index and not by a pointer, so the
  // change does not depend on this object still existing when it is carried out.
  GridView()->AddChange(std::make_unique<TcxGridRecordChange>(GridView(), AItem, RecordIndex()));
}

// Left and Right are taken when they really collapse or expand the record; otherwise AKey is left
// for the caller to use in another way. On an expandable record the numeric keypad's *, + and -
// are taken even when nothing changes: they expand with all levels below, expand and collapse. A
// key that was taken is reported by setting AKey to 0.
void TcxCustomGridRecord::KeyDown(Word& AKey, TShiftState) {
  // Asked before anything is expanded, because an expansion may free this record, and no member
  // can be read after that.
  const bool destroying = GetDestroyingOnExpanding();
  switch (AKey) {
  case VK_LEFT:
    if (GetExpandable() && GetExpanded()) {
      Collapse(false);
      AKey = 0;
    }
    break;
  case VK_RIGHT:
    if (GetExpandable() && !GetExpanded()) {
      Expand(false);
      AKey = 0;
    }
    break;
  case VK_MULTIPLY:
  case VK_ADD:
  case VK_SUBTRACT:
    if (!GetExpandable()) break;
    {
      const Word key = AKey;
      AKey = 0;
      // An expanding group row is freed on the way: the flag is set before, never after.
      if (!destroying) FKeyHandled = true;
      if (key == VK_MULTIPLY) Expand(true);
      else if (key == VK_ADD) Expand(false);
      else Collapse(false);
    }
    break;
  default: break;
  }
}

// The keypad keys handled in KeyDown are followed by a character message. One such character is
// swallowed and the flag cleared with it, so the next character is typed as usual.
bool TcxCustomGridRecord::SwallowKeyPress(char&) {
  if (!FKeyHandled) return false;
  FKeyHandled = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableViewData

TcxCustomGridRecord* TcxGridRecordHitTest::GetGridRecord() const {
  // The record is looked up again by its index at each call, because Refresh may have freed the
  // object that was hit. An index past the present record count gives null. The new item record
  // has no place in the pages and is therefore found by its flag. The view data itself must still
  // exist.
  if (!FViewData) return nullptr;
  if (FIsNewItemRecord) return FViewData->NewItemRecord();
  return FViewData->IsValidRecordIndex(FRecordIndex) ? FViewData->GetRecord(FRecordIndex) : nullptr;
}

void TcxGridRecordHitTest::Clear() {
  TcxCustomGridViewHitTest::Clear();
  SetGridRecord(nullptr);
}

void TcxGridRecordHitTest::SetGridRecord(TcxCustomGridRecord* Value) {
  FViewData = Value ? Value->ViewData() : nullptr;
  FRecordIndex = Value ? Value->Index() : -1;
  FIsNewItemRecord = Value && Value->IsNewItemRecord();
}

TcxCustomGridTableViewData::TcxCustomGridTableViewData(TcxCustomGridView* AGridView)
    : TcxCustomGridViewData(AGridView) {}

TcxCustomGridTableViewData::~TcxCustomGridTableViewData() {
  FNewItemRecord.reset();
  FRecordPages.clear();
}

// The index must already have been checked by the caller. Record i stands in page i /
// RecordPageSize at place i % RecordPageSize; a page that is missing means that none of its
// records has been made yet.
TcxCustomGridRecord* TcxCustomGridTableViewData::MadeRecord(int AIndex) const {
  const auto& page = FRecordPages[size_t(AIndex / RecordPageSize)];
  return page ? (*page)[size_t(AIndex % RecordPageSize)].get() : nullptr;
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewData::GridView());
}

// Page and record are made at the first request, so a view with many rows holds objects for the
// records that were asked for and no others. The pointer is good until Refresh or the destructor
// drops the pages; code that works across a data change must ask again by index.
TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecord(int AIndex) {
  if (!IsValidRecordIndex(AIndex))
    throw EListError("Record index out of bounds (" + IntToStr(AIndex) + " of " +
                     IntToStr(GetRecordCount()) + ")");
  auto& page = FRecordPages[size_t(AIndex / RecordPageSize)];
  if (!page) page = std::make_unique<TRecordPage>();
  auto& slot = (*page)[size_t(AIndex % RecordPageSize)];
  if (!slot) slot = CreateRecord(DataController()->GetRowInfo(AIndex), AIndex);
  return slot.get();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::RecordAtIndex(int AIndex) {
  return IsValidRecordIndex(AIndex) ? GetRecord(AIndex) : nullptr;
}

bool TcxCustomGridTableViewData::IsRecordMade(int AIndex) const {
  return IsValidRecordIndex(AIndex) && MadeRecord(AIndex) != nullptr;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int ARecordIndex) {
  // Tested before the row lookup, because the new item record is not found among the rows. For an
  // index that has no row at present the second return gives null, which callers must expect.
  if (FNewItemRecord && ARecordIndex == DataController()->GetNewItemRecordIndex())
    return FNewItemRecord.get();
  return RecordAtIndex(DataController()->GetRowIndexByRecordIndex(ARecordIndex, false));
}

// Replaces all record objects, so pointers fetched earlier are void afterwards. The new pages
// start empty, and their number is rounded up: with pages of 100 records, 250 rows need (250 + 99)
// / 100 = 3. The editing record is looked up again after the resize, since that may make a record
// in the new pages. A negative row count is taken as 0.
void TcxCustomGridTableViewData::Refresh(int ARowCount) {
  // The records go: nothing may keep pointing at one of them.
  if (TcxCustomGridTableController* c = GridView()->TableController())
    c->ForgetDragHighlightedRecord();
  CheckNewItemRecord();
  FEditingRecord = nullptr;
  FRecordPages.clear();
  FRecordCount = std::max(ARowCount, 0);
  FRecordPages.resize(size_t((FRecordCount + RecordPageSize - 1) / RecordPageSize));
  RefreshEditingRecord();
  GridView()->SizeChanged(GridView()->IsPattern(), false);
}

// Keeps the record objects and reads their row infos again, so pointers to them stay good. Records
// not made yet need nothing, as GetRecord reads the info when it makes them. The record count is
// left alone: a change in the number of rows has to go through Refresh.
void TcxCustomGridTableViewData::RefreshRecordInfos() {
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  for (auto& page : FRecordPages)
    if (page)
      for (auto& record : *page)
        if (record) record->RefreshRecordInfo();
  RefreshEditingRecord();
}

void TcxCustomGridTableViewData::CheckNewItemRecord() {
  if (HasNewItemRecord()) {
    FNewItemRecord = CreateNewItemRecord();
    // Done after the record is stored, not in the constructor, because RefreshRecordInfo
    // recognizes the new item record by comparing itself with the one the view data holds. Earlier
    // it would be taken for an ordinary row.
    FNewItemRecord->RefreshRecordInfo();
  } else {
    FNewItemRecord.reset();
  }
}

void TcxCustomGridTableViewData::Expand(bool ARecursive) {
  // The count is read on each turn, since expanding a record may add records after it, and those
  // are then visited too.
  for (int i = 0; i < GetRecordCount(); ++i) GetRecord(i)->Expand(ARecursive);
}

void TcxCustomGridTableViewData::Collapse(bool ARecursive) {
  // Runs backwards, so that the records a collapse takes away lie behind the ones still to be
  // visited. The test inside covers an index that has fallen past the end in the meantime.
  for (int i = GetRecordCount() - 1; i >= 0; --i)
    if (i < GetRecordCount()) GetRecord(i)->Collapse(ARecursive);
}

void TcxCustomGridTableViewData::RefreshEditingRecord() {
  FEditingRecord = DataController()->IsEditing()
                       ? GetRecordByRecordIndex(DataController()->GetEditingRecordIndex())
                       : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableView

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* AOwner) : TcxCustomGridView(AOwner) {}

// Freed without delete (a local): see ~TcxGridTableView; this one serves the other table views.
TcxCustomGridTableView::~TcxCustomGridTableView() {
  if (!ComponentState().Contains(csDestroying)) BeforeDestruction();
}

void TcxCustomGridTableView::BeforeDestruction() {
  // The items go while the view is still whole: deleting one calls RemoveItem, which turns to the
  // controller and the data controller.
  ClearItems();
  TcxCustomGridView::BeforeDestruction();
}

void TcxCustomGridTableView::SetControl(TcxControl* Value) {
  // The editors kept by the editing controller let go of their parent windows before the view
  // moves to another control. The controller, and its editing controller, may not exist at this
  // point, hence the tests on the way.
  if (Value != Control())
    if (TcxCustomGridTableController* c = Controller() ? TableController() : nullptr)
      if (TcxGridEditingController* e = c->EditingController()) e->EditList()->ReleaseParents();
  TcxCustomGridView::SetControl(Value);
}

TcxCustomGridOptionsClass TcxCustomGridTableView::GetBackgroundBitmapsClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridTableBackgroundBitmaps>();
}

TcxCustomGridViewStylesClass TcxCustomGridTableView::GetStylesClass() {
  return TcxCustomGridViewStylesClass::Of<TcxCustomGridTableViewStyles>();
}

TcxGridDataControllerClass TcxCustomGridTableView::GetDataControllerClass() {
  return TcxGridDataControllerClass::Of<TcxGridDataController>();
}

// Null when the data controller does not implement the services. The callers allow for that: the
// binding class is then empty, and the tests for the first and last record answer false.
IcxGridDataControllerServices* TcxCustomGridTableView::DataControllerServices() {
  return dynamic_cast<IcxGridDataControllerServices*>(DataController());
}

TcxGridItemDataBindingClass TcxCustomGridTableView::GetItemDataBindingClass() {
  IcxGridDataControllerServices* services = DataControllerServices();
  return services ? services->GetItemDataBindingClass() : TcxGridItemDataBindingClass();
}

void TcxCustomGridTableView::CreateHandlers() {
  TcxCustomGridView::CreateHandlers();
  FNavigatorButtons = GetNavigatorButtonsClass().Create(this);
  FNavigatorButtons->SetNavigator(this);
  // The buttons ask for no confirmation by default, since the delete button leads to the
  // controller's DeleteSelection and the view's data options have a DeletingConfirmation of their
  // own.
  FNavigatorButtons->SetDefaultConfirmDelete(false);
}

void TcxCustomGridTableView::DestroyHandlers() {
  // Repeated here for views whose handlers are destroyed with items still in them; with an empty
  // list it just sets the next ID back to 0. The base handlers go last because removing an item
  // needs them.
  ClearItems();
  FNavigatorButtons.reset();
  TcxCustomGridView::DestroyHandlers();
}

TcxNavigatorControlButtonsClass TcxCustomGridTableView::GetNavigatorButtonsClass() {
  return TcxNavigatorControlButtonsClass::Of<TcxNavigatorControlButtons>();
}

TcxNavigatorControlButtons* TcxCustomGridTableView::NavigatorButtons() {
  EnsureHandlers();
  return FNavigatorButtons.get();
}

void TcxCustomGridTableView::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomGridView::Notification(AComponent, Operation);
  // Notifications can arrive before the handlers are made or after they are gone, so the field is
  // tested and not fetched through NavigatorButtons(), which would make them.
  if (FNavigatorButtons) FNavigatorButtons->Notification(AComponent, Operation);
}

// The controller's answers, which also ask the view's data options (and, to edit, a focused
// item): a button the options forbid is drawn disabled.
bool TcxCustomGridTableView::DeleteAllowed() { return TableController()->CanDelete(true); }

bool TcxCustomGridTableView::EditAllowed() { return TableController()->CanEdit(); }

bool TcxCustomGridTableView::InsertAllowed() { return TableController()->CanInsert(true); }

bool TcxCustomGridTableView::AtFirstRecord() {
  IcxGridDataControllerServices* services = DataControllerServices();
  return services && services->IsBOF();
}

bool TcxCustomGridTableView::AtLastRecord() {
  IcxGridDataControllerServices* services = DataControllerServices();
  return services && services->IsEOF();
}

bool TcxCustomGridTableView::HasSavedBookmark() { return DataController()->IsBookmarkAvailable(); }

bool TcxCustomGridTableView::InEditMode() { return DataController()->IsEditing(); }

void TcxCustomGridTableView::DropSavedBookmark() { DataController()->ClearBookmark(); }

bool TcxCustomGridTableView::IsNavigatorActive() { return DataController()->Active(); }

void TcxCustomGridTableView::PerformButtonAction(int AButtonIndex) {
  // The moves go through the controller (the new focused record is made visible, the selection
  // follows it); none of them goes into details.
  TcxCustomGridTableController* c = TableController();
  TcxCustomDataController* data = DataController();
  switch (AButtonIndex) {
  case NBDI_FIRST: c->GoToFirst(); break;
  case NBDI_PRIORPAGE: c->FocusPrevPage(true); break;
  case NBDI_PRIOR: c->GoToPrev(false, true); break;
  case NBDI_NEXT: c->GoToNext(false, true); break;
  case NBDI_NEXTPAGE: c->FocusNextPage(true); break;
  case NBDI_LAST: c->GoToLast(false); break;
  case NBDI_INSERT: c->CreateNewRecord(false); break;
  case NBDI_DELETE: c->DeleteSelection(); break;
  case NBDI_EDIT:
    // The data goes into edit mode first, and then the editor is opened on the focused item.
    data->Edit();
    c->EditingController()->SetEditingItem(c->FocusedItem());
    break;
  case NBDI_POST:
    // The open editor may still hold a typed value. It is handed to the data before the record is
    // posted, or the posted record would lack it.
    c->EditingController()->UpdateValue();
    data->Post();
    break;
  case NBDI_CANCEL: data->Cancel(); break;
  case NBDI_REFRESH: data->Refresh(); break;
  case NBDI_SAVEBOOKMARK: data->SaveBookmark(); break;
  case NBDI_GOTOBOOKMARK: data->GotoBookmark(); break;
  case NBDI_FILTER: Filtering()->ShowFilterDialog(nullptr); break;
  default: break; // indexes of no button
  }
}

TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  // Held by a unique_ptr until AddItem has succeeded: CheckItemClass may throw, and the item is
  // then freed and not left behind with the owner.
  std::unique_ptr<TcxCustomGridTableItem> item = GetItemClass().Create(Owner());
  AddItem(item.get());
  return item.release(); // owned by the view's owner
}

// Deleting an item makes its destructor call RemoveItem, which takes it out of FItems; that is
// what ends the loop. Working from the back means that no later items have to be renumbered. While
// FClearingItems is set, visibility changes just mark the visible list as stale, and one refresh
// at the end replaces them. The next ID starts from 0 again.
void TcxCustomGridTableView::ClearItems() {
  if (FItems.empty()) {
    FNextID = 0;
    return;
  }
  BeginUpdate();
  {
    // No item is visible any more: the list is emptied first, not rebuilt after every item.
    FVisibleItems.clear();
    FClearingItems = true;
    TScopeExit cleared([this] { FClearingItems = false; });
    while (!FItems.empty()) delete FItems.back();
    FNextID = 0;
  }
  FVisibleItemsStale = false;
  RefreshVisibleItems();
  SizeChanged();
  EndUpdate();
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(int AID) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->ID() == AID) return item;
  return nullptr;
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByName(const AnsiString& AName) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Name() == AName) return item;
  return nullptr;
}

// Two tests must pass: the item is of the view's item class, and the view's binding class is the
// one the item requires or a descendant of it. AddItem calls this before it changes anything, so a
// refused item leaves the view as it was.
void TcxCustomGridTableView::CheckItemClass(TcxCustomGridTableItem* AItem) {
  // The view's layout, painters and data bindings take every item as one of its own item class
  // (a banded column's position, a card row's kind, a dataset column's field binding).
  const TcxCustomGridTableItemClass itemClass = GetItemClass();
  if (AItem->ClassType()->InheritsFrom(itemClass) &&
      GetItemDataBindingClass().InheritsFrom(AItem->GetRequiredDataBindingClass()))
    return;
  throw EInvalidOperation(
      Format("Item %s (%s) cannot be an item of %s: a %s takes %s items only",
             {AItem->Name(), AItem->ClassName(), Name(), ClassName(), itemClass.Name()}));
}

void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* AItem) {
  CheckItemClass(AItem);
  FItems.push_back(AItem);
  RenumberItems(FItems.size() - 1); // the items before keep their indexes
  AItem->SetIDField(FNextID++);
  // The data controller must know the item before SetGridView runs, because the new binding and
  // the default editor ask it for the value type at the item's index.
  DataController()->AddItem(AItem);
  AItem->SetGridView(this);
  // Comes after SetGridView, because a visibility change is reported to the view the item stands
  // in, and without a view the report would be lost.
  AItem->SetVisible(true);
  RefreshFilterableItems();
}

// Takes back what AddItem did, in an order where each step still finds what it needs: the
// controller lets go of the item and the item is hidden while it has its view and index. The
// iterator found at the start is used after those two calls, so neither of them may change FItems.
// An item not in the list is ignored.
void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  if (auto* controller = dynamic_cast<TcxCustomGridTableController*>(Controller()))
    controller->ItemRemoving(AItem);
  AItem->SetVisible(false);
  const size_t from = size_t(it - FItems.begin());
  FItems.erase(it);
  AItem->SetIndexField(-1);
  RenumberItems(from);
  AItem->SetGridView(nullptr);
  if (TcxCustomDataController* controller = DataController()) controller->RemoveItem(AItem);
  // The ID is given back if it was the last one handed out: with IDs 0, 1 and 2, removing 2 makes
  // 2 the next again, while after removing 1 the next stays 3. A gap is not filled, as stored
  // settings may name items by their ID.
  if (AItem->ID() == FNextID - 1) --FNextID;
  RefreshFilterableItems();
}

void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex) {
  // A target outside the list is brought to its nearest end: in a view of five items, 9 means 4
  // and -1 means 0.
  AIndex = std::clamp(AIndex, 0, ItemCount() - 1);
  if (AIndex == AItem->Index()) return;
  // Items before both the old and the new place keep their index, so moving item 4 to place 2
  // renumbers from 2 on. The data controller is told at the end, when the indexes are final.
  const size_t from = size_t(std::min(AIndex, AItem->Index()));
  FItems.erase(FItems.begin() + AItem->Index());
  FItems.insert(FItems.begin() + AIndex, AItem);
  RenumberItems(from);
  RefreshFilterableItems(); // they follow the item order
  if (AItem->Visible()) RefreshVisibleItems();
  DataController()->UpdateItemIndexes();
}

void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem*, bool) {
  // Listing the visible items goes over every item: done once when reading or clearing ends.
  if (IsLoading() || FClearingItems) {
    FVisibleItemsStale = true;
    return;
  }
  RefreshVisibleItems();
  SizeChanged();
}

void TcxCustomGridTableView::Loaded() {
  // The visible list is brought up to date before the base finishes loading, so that whatever the
  // base starts finds the right items in it.
  if (FVisibleItemsStale) {
    FVisibleItemsStale = false;
    RefreshVisibleItems();
  }
  TcxCustomGridView::Loaded();
}

// The visible index is the place among the visible items in item order, and -1 for the rest. With
// items 0 and 2 visible out of three, they get 0 and 1, and item 1 gets -1. The test is
// GetActuallyVisible and not the Visible flag.
void TcxCustomGridTableView::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (TcxCustomGridTableItem* item : FItems) {
    if (item->GetActuallyVisible()) {
      item->SetVisibleIndexField(int(FVisibleItems.size()));
      FVisibleItems.push_back(item);
    } else {
      item->SetVisibleIndexField(-1);
    }
  }
}

void TcxCustomGridTableView::RefreshFilterableItems() { FFilterableItemsStale = true; }

// The list is built at the first request after a change, so a run of changes costs one pass over
// the items and not one for each. FItemUpkeepCount counts the items visited here and in
// RenumberItems. The result refers to the kept list, which a later request may rebuild; code that
// changes items while it walks the list needs a copy.
const std::vector<TcxCustomGridTableItem*>& TcxCustomGridTableView::GetFilterableItems() const {
  if (!FFilterableItemsStale) return FFilterableItems;
  FFilterableItemsStale = false;
  FFilterableItems.clear();
  // Items being freed with the view are asked nothing.
  if (ComponentState().Contains(csDestroying)) return FFilterableItems;
  for (TcxCustomGridTableItem* item : FItems) {
    ++FItemUpkeepCount;
    if (item->GridView() && item->IsFilterable()) FFilterableItems.push_back(item);
  }
  return FFilterableItems;
}

// An item's index is its place in FItems, so AFrom has to be the first place that changed; a
// larger number would leave wrong indexes behind.
void TcxCustomGridTableView::RenumberItems(size_t AFrom) {
  for (size_t i = AFrom; i < FItems.size(); ++i) {
    ++FItemUpkeepCount;
    FItems[i]->SetIndexField(int(i));
  }
}

bool TcxCustomGridTableView::DoCanSelectRecord(TcxCustomGridRecord* ARecord) {
  // Starts as true, so a record can be selected unless a handler forbids it. As in the event
  // methods that follow, the handler runs while IsFiring answers true.
  bool allow = true;
  if (FOnCanSelectRecord && IsFiring()) FOnCanSelectRecord(this, ARecord, allow);
  return allow;
}

bool TcxCustomGridTableView::DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo,
                                         TMouseButton AButton, TShiftState AShift) {
  bool handled = false;
  if (FOnCellClick && IsFiring()) FOnCellClick(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

void TcxCustomGridTableView::DoCustomDrawCell(TcxCanvas* ACanvas,
                                              TcxGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (FOnCustomDrawCell && IsFiring()) FOnCustomDrawCell(this, ACanvas, AViewInfo, ADone);
}

bool TcxCustomGridTableView::DoEditing(TcxCustomGridTableItem* AItem) {
  bool allow = true;
  if (FOnEditing && IsFiring()) FOnEditing(this, AItem, allow);
  return allow;
}

void TcxCustomGridTableView::DoEditChanged(TcxCustomGridTableItem* AItem) {
  if (FOnEditChanged && IsFiring()) FOnEditChanged(this, AItem);
}

void TcxCustomGridTableView::DoEditValueChanged(TcxCustomGridTableItem* AItem) {
  if (FOnEditValueChanged && IsFiring()) FOnEditValueChanged(this, AItem);
}

void TcxCustomGridTableView::DoFocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem,
                                                  TcxCustomGridTableItem* AFocusedItem) {
  if (FOnFocusedItemChanged && IsFiring())
    FOnFocusedItemChanged(this, APrevFocusedItem, AFocusedItem);
}

void TcxCustomGridTableView::DoFocusedRecordChanged(TcxCustomGridRecord* APrevFocusedRecord,
                                                    TcxCustomGridRecord* AFocusedRecord,
                                                    bool ANewItemRecordFocusingChanged) {
  if (FOnFocusedRecordChanged && IsFiring()) {
    // The handler sees the records as they are painted now.
    RecalculateHeldRecords();
    FOnFocusedRecordChanged(this, APrevFocusedRecord, AFocusedRecord,
                            ANewItemRecordFocusingChanged);
  }
}

void TcxCustomGridTableView::DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit) {
  if (FOnInitEdit && IsFiring()) FOnInitEdit(this, AItem, AEdit);
}

void TcxCustomGridTableView::DoSelectionChanged() {
  if (FOnSelectionChanged && IsFiring()) {
    RecalculateHeldRecords(); // the handler sees the records as they are painted now
    FOnSelectionChanged(this);
  }
}

void TcxCustomGridTableView::DoTopRecordIndexChanged() {
  if (FOnTopRecordIndexChanged && IsFiring()) {
    RecalculateHeldRecords();
    FOnTopRecordIndexChanged(this);
  }
}

// Makes this view a copy of the source within one update, so that the layout is not redone for
// each step. The old items are deleted and new ones made, so pointers to them are void afterwards.
// The base copies its own part in either case, also for a source that is no table view, and the
// focus then goes to the first item.
void TcxCustomGridTableView::AssignPattern(TcxCustomGridView* ASource) {
  if (auto* source = dynamic_cast<TcxCustomGridTableView*>(ASource)) {
    BeginUpdate();
    TScopeExit endUpdate([this] { EndUpdate(); });
    ClearItems();
    for (TcxCustomGridTableItem* sourceItem : source->FItems) {
      TcxCustomGridTableItem* item = CreateItem();
      item->SetIDField(sourceItem->ID());
      item->Assign(sourceItem);
    }
    // CreateItem counted its own IDs, which may fall short of the source's: with source IDs 0, 2
    // and 4 the count here stands at 3, and the next item but one would get 4 a second time. The
    // source's counter prevents that.
    FNextID = source->FNextID;
    FFiltering->Assign(source->FFiltering.get());
    NavigatorButtons()->Assign(source->NavigatorButtons());
    FOptionsBehavior->Assign(source->FOptionsBehavior.get());
    FOptionsCustomize->Assign(source->FOptionsCustomize.get());
    FOptionsData->Assign(source->FOptionsData.get());
    FOnCanSelectRecord = source->FOnCanSelectRecord;
    FOnCellClick = source->FOnCellClick;
    FOnCustomDrawCell = source->FOnCustomDrawCell;
    FOnEditing = source->FOnEditing;
    FOnEditChanged = source->FOnEditChanged;
    FOnEditValueChanged = source->FOnEditValueChanged;
    FOnFilterControlDialogShow = source->FOnFilterControlDialogShow;
    FOnFocusedItemChanged = source->FOnFocusedItemChanged;
    FOnFocusedRecordChanged = source->FOnFocusedRecordChanged;
    FOnInitEdit = source->FOnInitEdit;
    FOnSelectionChanged = source->FOnSelectionChanged;
    FOnTopRecordIndexChanged = source->FOnTopRecordIndexChanged;
  }
  TcxCustomGridView::AssignPattern(ASource);
  if (TcxCustomGridTableController* controller = TableController()) controller->FocusFirstItem();
}

void TcxCustomGridTableView::FocusItemOnRequest(int AItemIndex, bool& ADone) {
  if (!TableController() || AItemIndex < 0 || AItemIndex >= ItemCount()) return;
  TcxCustomGridTableItem* item = Items(AItemIndex);
  // The editor may be refused, so the item's state is read back and ADone says whether editing
  // really began. For an index of no item ADone stays as the caller set it.
  item->SetEditing(true);
  ADone = item->Editing();
}

// The first visible child level is the relation in force. The result is -1 when there is no level,
// no visible child, or the grid is being destroyed.
int TcxCustomGridTableView::GetMasterRelationIndex() {
  TcxGridLevel* level = Level();
  if (!level || (Grid() && Grid()->ComponentState().Contains(csDestroying))) return -1;
  for (int i = 0; i < level->Count(); ++i)
    if (level->Items(i)->Visible()) return i;
  return -1;
}

// The text passes two stations: an editor whose text comes from the value formats it, and then the
// item's handler may change the result. Without either AText stays as it was passed in. The
// handler's record is made on demand, and it is null when the record index has no row at present.
void TcxCustomGridTableView::GetItemDisplayText(int ARecordIndex, int AItemIndex,
                                                AnsiString& AText) {
  TcxCustomGridTableItem* item = Items(AItemIndex);
  TcxCustomEditProperties* properties = item->GetActualProperties();
  if (properties && properties->GetValueSource(false) == evsValue)
    properties->GetDisplayText(DataController()->GetValue(ARecordIndex, AItemIndex), AText);
  if (item->OnGetDisplayText()) {
    const int row = DataController()->GetRowIndexByRecordIndex(ARecordIndex, false);
    item->DoGetDisplayText(TableViewData()->RecordAtIndex(row), AText);
  }
}

// The counterpart of GetItemDisplayText: true exactly when that method would leave the text as it
// is. The two must be changed together, because the best fit measures the stored text in place on
// the strength of this answer.
bool TcxCustomGridTableView::IsItemDisplayTextStored(int AItemIndex) {
  TcxCustomGridTableItem* item = Items(AItemIndex);
  TcxCustomEditProperties* properties = item->GetActualProperties();
  return !item->OnGetDisplayText() &&
         (!properties || properties->GetValueSource(false) != evsValue);
}

bool TcxCustomGridTableView::IsItemSortedByDisplayText(int AItemIndex) {
  TcxCustomGridTableItem* item = Items(AItemIndex);
  TcxCustomEditProperties* properties = item->GetActualProperties();
  // A handler can make the shown text differ from the value, and rows sorted by value would then
  // look out of order. Having one is therefore enough, whatever the editor supports.
  return (properties && (properties->GetSupportedOperations() & esoSortingByDisplayText)) ||
         bool(item->OnGetDisplayText());
}

TcxEditValueKind TcxCustomGridTableView::GetItemValueSource(int AItemIndex) {
  TcxCustomEditProperties* properties = Items(AItemIndex)->GetActualProperties();
  // Without editor properties the item is treated as text. GetValueSource is asked with true here
  // and with false in the display text methods above, so one answer must not be taken for the
  // other.
  if (!properties) return evkText;
  return properties->GetValueSource(true) == evsText ? evkText : evkValue;
}

void TcxCustomGridTableView::ApplyBestFit(TcxCustomGridTableItem* AItem) {
  if (AItem) {
    AItem->ApplyBestFit();
    return;
  }
  // Goes over a copy, because a best fit changes a width and asks for a new sizing, in the course
  // of which FVisibleItems may be rebuilt.
  for (TcxCustomGridTableItem* item : std::vector<TcxCustomGridTableItem*>(FVisibleItems))
    item->ApplyBestFit();
}

int TcxCustomGridTableView::GetContentCharWidth(char AChar, TcxCustomGridTableItem* AItem) {
  TcxGridSite* site = GetSite();
  TcxCanvas* canvas = site->GetActiveCanvas();
  TcxViewStyleParams params;
  Styles()->GetRecordContentParams(nullptr, AItem, params);
  // The content style may name no font, and the site's is used then. The canvas keeps this font
  // after the call, so code that draws on it must set its own.
  canvas->SetFont(params.Font ? params.Font : site->Font());
  return canvas->TextWidth(AnsiString(1, AChar));
}

void TcxCustomGridTableView::ValueTypeClassChanged(int AItemIndex) {
  Items(AItemIndex)->ValueTypeClassChanged();
}

void TcxCustomGridTableView::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (ComponentState().Contains(csDestroying)) return;
  // A handler of the events fired below may free the view.
  TcxGridViewDestroyGuard guard(this);
  // The short way needs three things: the controller kept the rows, the layout holds as many
  // records as there are rows, so that no earlier change is still outstanding, and record heights
  // do not depend on values. If one fails, records may have moved or changed in number, and the
  // full data change below is needed.
  if (auto* info = dynamic_cast<TcxDataChangedInfo*>(AInfo);
      info && info->RowsKept && ViewInfoCache()->Count() == DataController()->GetRowCount() &&
      !RecordSizeFollowsValues()) {
    // One record's values changed and every row stayed where it was: that record is shown anew.
    RecordChanged(info->RecordIndex);
  } else if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) {
    for (TcxCustomGridTableItem* item : FItems) item->DataChanged();
    AddChange(std::make_unique<TcxGridDataChange>(this));
  } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) {
    LayoutChangedByController();
  } else if (auto* info = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
    FocusedRecordChangedByController(info->PrevFocusedRowIndex, info->FocusedRowIndex,
                                     info->NewItemRowFocusingChanged);
  } else if (auto* info = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
    // A change that names no rows gives nothing to invalidate one by one, so the view is laid out
    // as a whole. Named rows that no longer have a record are passed over.
    if (info->Count() == 0) {
      LayoutChanged(true);
    } else {
      for (int i = 0; i < info->Count(); ++i)
        if (TcxCustomGridRecord* record = TableViewData()->RecordAtIndex(info->RowIndexes(i)))
          record->Invalidate();
    }
    DoSelectionChanged();
  } else if (auto* info = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) {
    RecordChanged(info->RecordIndex);
  } else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo)) {
    SearchChanged();
  }
  if (!guard.Alive()) return;
  FNavigatorNotifier.RefreshNavigatorButtons();
  // A navigator attached to the grid navigates its focused view.
  if (TcxCustomGrid* grid = Grid())
    if (grid->FocusedView() == this && grid->GetChangeNotifier())
      grid->GetChangeNotifier()->RefreshNavigatorButtons();
}

void TcxCustomGridTableView::SearchChanged() {
  // The match is drawn in the focused record: its cells are recalculated with the new text.
  if (TcxCustomGridRecord* record = TableController()->FocusedRecord()) record->Invalidate();
}

// With CellAutoHeight a changed text can change the height of its record and move the ones below
// it, so UpdateControl may not take its short way. Views whose options are of another class answer
// false.
bool TcxCustomGridTableView::RecordSizeFollowsValues() {
  auto* options = dynamic_cast<TcxCustomGridTableOptionsView*>(OptionsView());
  return options && options->CellAutoHeight();
}

void TcxCustomGridTableView::LayoutChangedByController() {
  // The infos are read again before the sizing, which may depend on the records' levels and
  // expansion.
  TableViewData()->RefreshRecordInfos();
  SizeChanged();
}

void TcxCustomGridTableView::RecordChanged(int ARecordIndex) {
  // A record without a row cannot be invalidated by itself, so the whole view is laid out in that
  // case.
  if (TcxCustomGridRecord* record = TableViewData()->GetRecordByRecordIndex(ARecordIndex))
    record->Invalidate();
  else LayoutChanged(true);
}

void TcxCustomGridTableView::DoDataChanged() { RecordsChanged(); }

void TcxCustomGridTableView::RecordsChanged() {
  // The layouts go before Refresh frees the records they belong to. The layout cache and the
  // record list then take their size from the same row count; UpdateControl compares the cache
  // with that count later to see whether a single record can be updated.
  ForgetRecordLayouts();
  ViewInfoCache()->SetCount(DataController()->GetRowCount());
  TableViewData()->Refresh(DataController()->GetRowCount());
  RecordsLaidOutAgain();
}

void TcxCustomGridTableView::RestoreDefaults() {
  BeginUpdate();
  for (TcxCustomGridTableItem* item : FItems) item->RestoreDefaults();
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableView: stored-object interface

namespace {
// The place of a name in the list is its bit number in the stored set, so the names must stand in
// the order of the enum's values. The same holds for the filter options below.
const TcxEnumNames SummaryOptionNames = {"soNullIgnore", "soSelectedRecords"};

const TcxEnumNames FilterOptionNames = {"fcoCaseInsensitive", "fcoShowOperatorDescription",
                                        "fcoSoftNull", "fcoSoftCompare"};

// The options as the set text reads and writes them: one bit per member, in ordinal order.
Byte FilterOptionBits(TcxFilterCriteriaOptions AOptions) {
  Byte bits = 0;
  // The names at places 0 and 2 give 1 + 4 = 5, and FilterOptionsOfBits turns 5 back into the same
  // two options. The set is a Byte, so no more than eight names fit.
  for (size_t i = 0; i < FilterOptionNames.size(); ++i)
    if (AOptions.Contains(TcxFilterCriteriaOption(i))) bits |= Byte(1u << i);
  return bits;
}

TcxFilterCriteriaOptions FilterOptionsOfBits(Byte ABits) {
  TcxFilterCriteriaOptions options;
  for (size_t i = 0; i < FilterOptionNames.size(); ++i)
    if (ABits & (1u << i)) options.Include(TcxFilterCriteriaOption(i));
  return options;
}
} // namespace

AnsiString cxGridSummaryLinkToStoredText(TcxCustomDataSummaryItem* ALink) {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(ALink->ItemLink());
  return item ? item->Name() : AnsiString();
}

void cxGridSummaryLinkFromStoredText(TcxCustomDataSummaryItem* ALink, const Variant& AValue,
                                     TClass AItemClass) {
  const AnsiString AText = VarToStr(AValue);
  // Cleared before the lookup, so an unknown or empty name leaves the summary without a link and
  // not with its old one. An item of the wrong class raises an error before the new link is set.
  ALink->SetItemLink(nullptr);
  auto* owner = dynamic_cast<IcxGridDataControllerOwner*>(ALink->DataController());
  TcxCustomGridTableView* view = owner ? owner->GetGridView() : nullptr;
  // An empty text names no item, not the first item without a name.
  TcxCustomGridTableItem* item = view && !AText.empty() ? view->FindItemByName(AText) : nullptr;
  if (!item) return;
  if (!item->InheritsFrom(AItemClass))
    throw EInvalidCast("A summary names an item of another class: " + item->Name());
  ALink->SetItemLink(item);
}

AnsiString cxGridFilterToStoredText(TcxDataFilterCriteria* AFilter) {
  TMemoryStream stream;
  AFilter->SaveCriteria(&stream);
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  return "Hex:" + BufferToHexText(std::vector<uint8_t>(bytes, bytes + stream.Size()));
}

void cxGridFilterFromStoredText(TcxDataFilterCriteria* AFilter, const AnsiString& AText) {
  // The length is tested before the prefix is cut out, and the prefix is compared without regard
  // to case. The prefix alone is accepted and gives the criteria an empty stream.
  if (AText.size() < 4 || !SameText(AText.substr(0, 4), "Hex:"))
    throw EcxHexStringConvertError("A stored filter begins with \"Hex:\"");
  // Every digit is checked before the criteria change.
  const std::vector<uint8_t> bytes = HexTextToBuffer(AText.substr(4));
  TMemoryStream stream;
  if (!bytes.empty()) stream.Write(bytes.data(), Integer(bytes.size()));
  stream.SetPosition(0);
  // The criteria read the whole stream before their tree changes: a stream cut short leaves
  // the filter as it was.
  AFilter->LoadCriteria(&stream);
}

void TcxCustomGridTableView::GetStoredProperties(std::vector<AnsiString>& AList) {
  if (FStorageGroups & sgFilter)
    for (const char* name : {"FilterActive", "FilterAutoDataSetFilter", "FilterDateTimeFormat",
                             "FilterMaxValueListCount", "FilterOptions", "FilterPercentWildcard",
                             "FilterUnderscoreWildcard", "Filter"})
      AList.push_back(name);
  if (FStorageGroups & sgSummary) AList.push_back("SummaryOptions");
}

// CreateStoredObject takes these names apart again, so the two methods must stay in step: the
// second link of the first group is listed as SummaryGroup0_Link1. A group comes before its items
// and links, because on restoring it must exist before anything can be added to it.
void TcxCustomGridTableView::GetStoredChildren(std::vector<TcxStoredChild>& AList) {
  for (TcxCustomGridTableItem* item : FItems)
    AList.push_back({item->GetStoredName(), item->ClassName(), item});
  if (!(FStorageGroups & sgSummary)) return;
  TcxDataSummary* summary = DataController()->Summary();
  auto collection = [&AList](const AnsiString& APrefix, TCollection* AItems) {
    for (int i = 0; i < AItems->Count(); ++i)
      AList.push_back({APrefix + IntToStr(i), AItems->Items(i)->ClassName(), AItems->Items(i)});
  };
  collection("FooterSummaryItem", summary->FooterSummaryItems());
  collection("DefaultGroupSummaryItem", summary->DefaultGroupSummaryItems());
  TcxDataSummaryGroups* groups = summary->SummaryGroups();
  for (int n = 0; n < groups->Count(); ++n) {
    auto* group = static_cast<TcxDataSummaryGroup*>(groups->Items(n));
    const AnsiString name = "SummaryGroup" + IntToStr(n);
    AList.push_back({name, group->ClassName(), group});
    collection(name + "_Item", group->SummaryItems());
    collection(name + "_Link", group->Links());
  }
}

TPersistent* TcxCustomGridTableView::CreateStoredObject(const AnsiString& AName,
                                                        const AnsiString& AClassName) {
  if (SameText(AClassName, GetItemClass().Name())) {
    TcxCustomGridTableItem* item = CreateItem();
    // With a storage name AName is the item's ID as text, as GetStoredName writes it, and does not
    // serve as a component name.
    if (StorageName().empty()) item->SetName(AName);
    return item;
  }
  if (!(FStorageGroups & sgSummary)) return nullptr;
  TcxDataSummary* summary = DataController()->Summary();
  auto startsWith = [&AName](const char* APrefix) {
    return AName.compare(0, std::strlen(APrefix), APrefix) == 0;
  };
  if (startsWith("FooterSummaryItem")) return summary->FooterSummaryItems()->Add();
  if (startsWith("DefaultGroupSummaryItem")) return summary->DefaultGroupSummaryItems()->Add();
  if (!startsWith("SummaryGroup")) return nullptr;
  // The part after the group number tells what to make: an item or a link goes into an existing
  // group, and a name with neither word stands for a group itself.
  const bool isItem = AName.find("Item") != AnsiString::npos;
  const bool isLink = AName.find("Link") != AnsiString::npos;
  if (!isItem && !isLink) return summary->SummaryGroups()->Add();
  // The group number: the digits after "SummaryGroup" up to the "_".
  const size_t digits = std::strlen("SummaryGroup");
  // In SummaryGroup3_Link0 the digits begin at place 12 and the underscore stands at 13, so one
  // character, "3", is read as the group number. A text that is no number, or a group that does
  // not exist, gives null and nothing is made.
  const size_t end = AName.find('_', digits);
  int n = 0;
  if (!TryStrToInt(AName.substr(digits, end == AnsiString::npos ? end : end - digits), n) ||
      n < 0 || n >= summary->SummaryGroups()->Count())
    return nullptr;
  auto* group = static_cast<TcxDataSummaryGroup*>(summary->SummaryGroups()->Items(n));
  if (isItem) return group->SummaryItems()->Add();
  return group->Links()->Add();
}

bool TcxCustomGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  // Handled before the test for the filter group, so the summary options are stored and restored
  // even when the view's filter is not.
  if ((FStorageGroups & sgSummary) && AName == "SummaryOptions") {
    Byte bits = 0;
    const TcxSummaryOptions options = DataController()->Summary()->Options();
    for (size_t i = 0; i < SummaryOptionNames.size(); ++i)
      if (options.Contains(TcxSummaryOption(i))) bits |= Byte(1u << i);
    AValue = Variant(SetToText(&bits, sizeof(bits), SummaryOptionNames));
    return true;
  }
  if (!(FStorageGroups & sgFilter)) return false;
  TcxDataFilterCriteria* filter = DataController()->Filter();
  if (AName == "FilterActive") {
    AValue = Variant(AnsiString(filter->Active() ? "TRUE" : "FALSE"));
  } else if (AName == "FilterDateTimeFormat") {
    AValue = Variant(filter->DateTimeFormat());
  } else if (AName == "FilterMaxValueListCount") {
    AValue = Variant(int(filter->MaxValueListCount()));
  } else if (AName == "FilterOptions") {
    const Byte bits = FilterOptionBits(filter->GetOptions());
    AValue = Variant(SetToText(&bits, sizeof(bits), FilterOptionNames));
  } else if (AName == "FilterPercentWildcard") {
    AValue = Variant(AnsiString(1, filter->PercentWildcard()));
  } else if (AName == "FilterUnderscoreWildcard") {
    AValue = Variant(AnsiString(1, filter->UnderscoreWildcard()));
  } else if (AName == "Filter") {
    AValue = Variant(cxGridFilterToStoredText(filter));
  } else {
    // Reached by names without a branch above, such as FilterAutoDataSetFilter, which the view
    // lists but leaves to the data controller. False tells the caller that there is no value under
    // the name.
    IcxGridDataControllerServices* services = DataControllerServices();
    return services && services->GetStoredValue(AName, AValue);
  }
  return true;
}

void TcxCustomGridTableView::SetStoredPropertyValue(const AnsiString& AName,
                                                    const Variant& AValue) {
  if ((FStorageGroups & sgSummary) && AName == "SummaryOptions") {
    Byte bits = 0;
    TextToSet(AValue.AsString(), &bits, sizeof(bits), SummaryOptionNames);
    // Starts empty, so an option missing from the stored text is switched off and not left as it
    // was.
    TcxSummaryOptions options;
    for (size_t i = 0; i < SummaryOptionNames.size(); ++i)
      if (bits & (1u << i)) options.Include(TcxSummaryOption(i));
    DataController()->Summary()->SetOptions(options);
    return;
  }
  if (!(FStorageGroups & sgFilter)) return;
  TcxDataFilterCriteria* filter = DataController()->Filter();
  auto wildcard = [](const Variant& V) {
    const AnsiString text = V.AsString();
    // An empty text gives the zero character, and of a longer text the first character counts.
    return text.empty() ? '\0' : text[0];
  };
  if (AName == "FilterActive") {
    filter->SetActive(TextToBoolean(AValue.AsString()));
  } else if (AName == "FilterDateTimeFormat") {
    filter->SetDateTimeFormat(AValue.AsString());
  } else if (AName == "FilterMaxValueListCount") {
    filter->SetMaxValueListCount(AValue.AsInteger());
  } else if (AName == "FilterOptions") {
    Byte bits = 0;
    TextToSet(AValue.AsString(), &bits, sizeof(bits), FilterOptionNames);
    filter->SetOptions(FilterOptionsOfBits(bits));
  } else if (AName == "FilterPercentWildcard") {
    filter->SetPercentWildcard(wildcard(AValue));
  } else if (AName == "FilterUnderscoreWildcard") {
    filter->SetUnderscoreWildcard(wildcard(AValue));
  } else if (AName == "Filter") {
    cxGridFilterFromStoredText(filter, AValue.AsString());
  } else if (IcxGridDataControllerServices* services = DataControllerServices()) {
    services->SetStoredValue(AName, AValue);
  }
}
