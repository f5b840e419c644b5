#include "grid/views/cxGridCustomTableView.h"

#include <algorithm>

#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxStorage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS_FACTORY(TcxGridDataController, TcxDataController)
IMPLEMENT_CLASS_FACTORY(TcxGridItemDataBinding, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridTableItemOptions, TPersistent)
IMPLEMENT_CLASS(TcxCustomGridTableItem, TComponent)
IMPLEMENT_CLASS(TcxCustomGridRecord, TObject)
IMPLEMENT_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
IMPLEMENT_CLASS(TcxCustomGridTableView, TcxCustomGridView)

// ---------------------------------------------------------------------------------------------
// TcxGridDataController

TcxGridItemDataBindingClass TcxGridDataController::GetItemDataBindingClass() {
  return TcxGridItemDataBindingClass::Of<TcxGridItemDataBinding>();
}

// ---------------------------------------------------------------------------------------------
// Item data bindings

namespace {
// The editor settings of a value type without a registered editor kind: the value is shown,
// sorted, grouped, filtered and searched as the data controller's text.
class TcxGridDefaultEditProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxGridDefaultEditProperties, TcxCustomEditProperties)
public:
  using FactoryArg = TPersistent;
  explicit TcxGridDefaultEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  int GetValueSource(bool) override { return evsText; }
  int GetSupportedOperations() override {
    return TcxCustomEditProperties::GetSupportedOperations() | esoFiltering | esoIncSearch |
           esoSorting;
  }
};
IMPLEMENT_CLASS_FACTORY(TcxGridDefaultEditProperties, TcxCustomEditProperties)

class TcxGridDefaultRepositoryItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxGridDefaultRepositoryItem, TcxEditRepositoryItem)
public:
  TcxGridDefaultRepositoryItem()
      : TcxEditRepositoryItem(nullptr,
                              TcxCustomEditPropertiesClass::Of<TcxGridDefaultEditProperties>()) {}
};
IMPLEMENT_CLASS(TcxGridDefaultRepositoryItem, TcxEditRepositoryItem)
} // namespace

TcxEditRepositoryItem* cxGridDefaultRepositoryItem(TcxValueTypeClass) {
  static TcxGridDefaultRepositoryItem item;
  return &item;
}

TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem) {}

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
TcxValueTypeClass TcxGridItemDataBinding::GetValueTypeClass() const {
  return GetDataController()->GetItemValueTypeClass(FItem->Index());
}
void TcxGridItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value) {
  GetDataController()->ChangeValueTypeClass(FItem->Index(), Value);
}

TcxFilterCriteriaItem* TcxGridItemDataBinding::GetFilterCondition() const {
  return GetFilter()->FindConditionByLink(FItem);
}

void TcxGridItemDataBinding::SetFiltered(bool Value) {
  if (Value == IsFiltered() || Value) return;
  GetFilter()->RemoveItemByItemLink(FItem);
}

TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(TcxFilterCriteriaItemList* AParent,
                                                           TcxFilterOperatorKind AOperatorKind,
                                                           const Variant& AValue,
                                                           const AnsiString& ADisplayText,
                                                           bool AReplaceExisting) {
  AnsiString text = ADisplayText;
  if (text.empty()) text = VarIsNull(AValue) ? AnsiString() : VarToStr(AValue);
  FItem->DoGetFilterDisplayText(AValue, text);
  TcxDataFilterCriteria* filter = GetFilter();
  if (AReplaceExisting) filter->RemoveItemByItemLink(FItem);
  return filter->AddCondition(AParent ? AParent : filter->Root(), FItem, AOperatorKind, AValue,
                              text);
}

// ---------------------------------------------------------------------------------------------
// Item options

void TcxCustomGridTableItemOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomGridTableItemOptions*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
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

TcxCustomGridTableItem::~TcxCustomGridTableItem() {
  delete FEditData;
  SetRepositoryItem(nullptr);
  if (FGridView) FGridView->RemoveItem(this);
  ReleaseDefaultRepositoryItem();
}

TcxCustomGridTableItemOptionsClass TcxCustomGridTableItem::GetOptionsClass() {
  return TcxCustomGridTableItemOptionsClass::Of<TcxCustomGridTableItemOptions>();
}

void TcxCustomGridTableItem::CreateSubClasses() {
  if (!FOptions) FOptions = GetOptionsClass().Create(this);
}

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
  SetPropertiesClass(source->FPropertiesClass);
  if (FProperties && source->FProperties) FProperties->Assign(source->FProperties.get());
  SetRepositoryItem(source->FRepositoryItem);
  SetSortOrder(source->SortOrder());
  SetVisible(source->FVisible);
  FIsWidthAssigned = source->FIsWidthAssigned;
  FWidth = source->FWidth;
  FOnGetDisplayText = source->FOnGetDisplayText;
  FOnGetFilterDisplayText = source->FOnGetFilterDisplayText;
}

TComponent* TcxCustomGridTableItem::GetParentComponent() const { return FGridView; }

void TcxCustomGridTableItem::SetParentComponent(TComponent* Value) {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(Value);
  if (view && view != FGridView) view->AddItem(this);
}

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
  if (Value == Caption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  CaptionChanged();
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

void TcxCustomGridTableItem::SetWidth(int Value) {
  auto* self = const_cast<TcxCustomGridTableItem*>(this);
  const int minimum = self->CanHorzSize() ? FMinWidth : 0;
  Value = std::max(Value, minimum);
  if (!IsLoading() && Value == Width()) return;
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed(ckSize);
}

int TcxCustomGridTableItem::MinWidth() const {
  return const_cast<TcxCustomGridTableItem*>(this)->CanHorzSize() ? FMinWidth : Width();
}

void TcxCustomGridTableItem::SetMinWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMinWidth) return;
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
  if (GroupIndex() == -1) FWasVisibleBeforeGrouping = FVisible;
  FGridView->DataController()->Groups()->ChangeGrouping(FIndex, Value);
}

// --- Editor properties ---

void TcxCustomGridTableItem::SetPropertiesClass(TcxCustomEditPropertiesClass Value) {
  if (FPropertiesClass == Value) return;
  FPropertiesClass = Value;
  FProperties.reset();
  if (Value) {
    FProperties = Value.Create(this);
    FProperties->SetOnPropertiesChanged(
        MakeEvent<&TcxCustomGridTableItem::PropertiesChangedHandler>(this));
  }
  RecalculateActualProperties();
  PropertiesChanged();
}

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

TcxCustomEditProperties* TcxCustomGridTableItem::GetActualProperties() {
  if (FActualProperties) {
    FActualProperties->SetChangedLocked(true);
    FActualProperties->SetIDefaultValuesProvider(nullptr);
    FActualProperties->SetChangedLocked(false);
  }
  return FActualProperties;
}

void TcxCustomGridTableItem::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FDefaultRepositoryItem) {
    FDefaultRepositoryItem = nullptr;
    RecalculateActualProperties();
  } else if (Sender == FRepositoryItem) {
    SetRepositoryItem(nullptr);
  }
}

void TcxCustomGridTableItem::ItemPropertiesChanged(TcxEditRepositoryItem*) { PropertiesChanged(); }

// --- Capabilities ---

bool TcxCustomGridTableItem::CanFilter() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoFiltering) &&
         Options()->Filtering();
}

bool TcxCustomGridTableItem::CanGroup() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoSorting) && Options()->Grouping();
}

bool TcxCustomGridTableItem::CanSort() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoSorting) && Options()->Sorting();
}

bool TcxCustomGridTableItem::CanMove() { return Options()->Moving(); }

bool TcxCustomGridTableItem::CanIncSearch() {
  TcxCustomEditProperties* properties = GetActualProperties();
  return properties && (properties->GetSupportedOperations() & esoIncSearch) &&
         Options()->IncSearch();
}

// --- Notifications ---

void TcxCustomGridTableItem::Changed(TChangeKind AKind) {
  if (!FGridView) return;
  if (AKind == ckLayout) FGridView->LayoutChanged(true);
  else FGridView->SizeChanged();
}

void TcxCustomGridTableItem::CaptionChanged() {
  if (FVisible || GroupIndex() != -1) Changed(ckLayout);
}

void TcxCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->DataChanged();
}

void TcxCustomGridTableItem::PropertiesChanged() {
  if (ComponentState().Contains(csDestroying) || !FGridView) return;
  FGridView->RefreshFilterableItems();
  Changed(ckSize);
}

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

// --- Storage ---

AnsiString TcxCustomGridTableItem::GetStoredName() {
  if (FGridView && !FGridView->StorageName().empty()) return IntToStr(FID);
  return Name();
}

void TcxCustomGridTableItem::GetStoredProperties(std::vector<AnsiString>& AList) {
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

void TcxCustomGridRecord::SetSelected(bool Value) {
  if (IsNewItemRecord()) {
    if (Value != GetSelected()) DataController()->SetNewItemRowFocused(Value);
    return;
  }
  if (!DataController()->IsSingleSelect()) DataController()->ChangeRowSelection(FIndex, Value);
}

AnsiString TcxCustomGridRecord::GetDisplayText(int AItemIndex) {
  return DataController()->GetRowDisplayText(FRowInfo, AItemIndex);
}

Variant TcxCustomGridRecord::GetValue(int AItemIndex) {
  return DataController()->GetRowValue(FRowInfo, AItemIndex);
}

int TcxCustomGridRecord::GetValueCount() const { return DataController()->GetItemCount(); }

void TcxCustomGridRecord::Expand(bool ARecursive) {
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

bool TcxCustomGridRecord::IsLastInGroup(int ALevels) {
  if (GetIsLast()) return true;
  return FViewData->GetRecord(FIndex + 1)->Level() < Level() - ALevels;
}

void TcxCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord()) {
    FRowInfo = TcxDataRowInfo();
    FRowInfo.RecordIndex = DataController()->GetNewItemRecordIndex();
  } else {
    FRowInfo = DataController()->GetRowInfo(FIndex);
  }
}

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem) {
  GridView()->AddChange(std::make_unique<TcxGridRecordChange>(GridView(), AItem, RecordIndex()));
}

void TcxCustomGridRecord::KeyDown(Word& AKey, TShiftState) {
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

bool TcxCustomGridRecord::SwallowKeyPress(char&) {
  if (!FKeyHandled) return false;
  FKeyHandled = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableViewData

TcxCustomGridTableViewData::TcxCustomGridTableViewData(TcxCustomGridView* AGridView)
    : TcxCustomGridViewData(AGridView) {}

TcxCustomGridTableViewData::~TcxCustomGridTableViewData() {
  FNewItemRecord.reset();
  FRecords.clear();
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewData::GridView());
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecord(int AIndex) {
  if (!IsValidRecordIndex(AIndex))
    throw EListError("Record index out of bounds (" + IntToStr(AIndex) + " of " +
                     IntToStr(GetRecordCount()) + ")");
  auto& slot = FRecords[size_t(AIndex)];
  if (!slot) slot = CreateRecord(DataController()->GetRowInfo(AIndex), AIndex);
  return slot.get();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::RecordAtIndex(int AIndex) {
  return IsValidRecordIndex(AIndex) ? GetRecord(AIndex) : nullptr;
}

bool TcxCustomGridTableViewData::IsRecordMade(int AIndex) const {
  return IsValidRecordIndex(AIndex) && FRecords[size_t(AIndex)] != nullptr;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int ARecordIndex) {
  if (FNewItemRecord && ARecordIndex == DataController()->GetNewItemRecordIndex())
    return FNewItemRecord.get();
  return RecordAtIndex(DataController()->GetRowIndexByRecordIndex(ARecordIndex, false));
}

void TcxCustomGridTableViewData::Refresh(int ARowCount) {
  CheckNewItemRecord();
  FEditingRecord = nullptr;
  FRecords.clear();
  FRecords.resize(size_t(std::max(ARowCount, 0)));
  RefreshEditingRecord();
  GridView()->SizeChanged(GridView()->IsPattern(), false);
}

void TcxCustomGridTableViewData::RefreshRecordInfos() {
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  for (auto& record : FRecords)
    if (record) record->RefreshRecordInfo();
  RefreshEditingRecord();
}

void TcxCustomGridTableViewData::CheckNewItemRecord() {
  if (HasNewItemRecord()) {
    FNewItemRecord = CreateNewItemRecord();
    FNewItemRecord->RefreshRecordInfo();
  } else {
    FNewItemRecord.reset();
  }
}

void TcxCustomGridTableViewData::Expand(bool ARecursive) {
  for (int i = 0; i < GetRecordCount(); ++i) GetRecord(i)->Expand(ARecursive);
}

void TcxCustomGridTableViewData::Collapse(bool ARecursive) {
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

TcxCustomGridTableView::~TcxCustomGridTableView() = default;

void TcxCustomGridTableView::BeforeDestruction() {
  ClearItems();
  TcxCustomGridView::BeforeDestruction();
}

TcxGridDataControllerClass TcxCustomGridTableView::GetDataControllerClass() {
  return TcxGridDataControllerClass::Of<TcxGridDataController>();
}

IcxGridDataControllerServices* TcxCustomGridTableView::DataControllerServices() {
  return dynamic_cast<IcxGridDataControllerServices*>(DataController());
}

TcxGridItemDataBindingClass TcxCustomGridTableView::GetItemDataBindingClass() {
  IcxGridDataControllerServices* services = DataControllerServices();
  return services ? services->GetItemDataBindingClass() : TcxGridItemDataBindingClass();
}

void TcxCustomGridTableView::CreateHandlers() { TcxCustomGridView::CreateHandlers(); }

void TcxCustomGridTableView::DestroyHandlers() {
  ClearItems();
  TcxCustomGridView::DestroyHandlers();
}

TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  std::unique_ptr<TcxCustomGridTableItem> item = GetItemClass().Create(Owner());
  AddItem(item.get());
  return item.release(); // owned by the view's owner
}

void TcxCustomGridTableView::ClearItems() {
  if (FItems.empty()) {
    FNextID = 0;
    return;
  }
  BeginUpdate();
  {
    while (!FItems.empty()) delete FItems.back();
    FNextID = 0;
  }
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

void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* AItem) {
  FItems.push_back(AItem);
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->SetIndexField(int(i));
  AItem->SetIDField(FNextID++);
  DataController()->AddItem(AItem);
  AItem->SetGridView(this);
  AItem->SetVisible(true);
  RefreshFilterableItems();
}

void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  if (auto* controller = dynamic_cast<TcxCustomGridTableController*>(Controller()))
    controller->ItemRemoving(AItem);
  AItem->SetVisible(false);
  FItems.erase(it);
  AItem->SetIndexField(-1);
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->SetIndexField(int(i));
  AItem->SetGridView(nullptr);
  if (TcxCustomDataController* controller = DataController()) controller->RemoveItem(AItem);
  if (AItem->ID() == FNextID - 1) --FNextID;
  RefreshFilterableItems();
}

void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex) {
  AIndex = std::clamp(AIndex, 0, ItemCount() - 1);
  if (AIndex == AItem->Index()) return;
  FItems.erase(FItems.begin() + AItem->Index());
  FItems.insert(FItems.begin() + AIndex, AItem);
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->SetIndexField(int(i));
  if (AItem->Visible()) RefreshVisibleItems();
  DataController()->UpdateItemIndexes();
}

void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem*, bool) {
  RefreshVisibleItems();
  SizeChanged();
}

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

void TcxCustomGridTableView::RefreshFilterableItems() {
  if (ComponentState().Contains(csDestroying)) return;
  FFilterableItems.clear();
  for (TcxCustomGridTableItem* item : FItems)
    if (item->GridView() && item->IsFilterable()) FFilterableItems.push_back(item);
}

bool TcxCustomGridTableView::DoCanSelectRecord(TcxCustomGridRecord*) { return true; }

void TcxCustomGridTableView::FocusItemOnRequest(int, bool&) {}

int TcxCustomGridTableView::GetMasterRelationIndex() {
  TcxGridLevel* level = Level();
  if (!level || (Grid() && Grid()->ComponentState().Contains(csDestroying))) return -1;
  for (int i = 0; i < level->Count(); ++i)
    if (level->Items(i)->Visible()) return i;
  return -1;
}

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

bool TcxCustomGridTableView::IsItemSortedByDisplayText(int AItemIndex) {
  TcxCustomGridTableItem* item = Items(AItemIndex);
  TcxCustomEditProperties* properties = item->GetActualProperties();
  return (properties && (properties->GetSupportedOperations() & esoSortingByDisplayText)) ||
         bool(item->OnGetDisplayText());
}

TcxEditValueKind TcxCustomGridTableView::GetItemValueSource(int AItemIndex) {
  TcxCustomEditProperties* properties = Items(AItemIndex)->GetActualProperties();
  if (!properties) return evkText;
  return properties->GetValueSource(true) == evsText ? evkText : evkValue;
}

int TcxCustomGridTableView::GetContentCharWidth(char AChar) {
  TcxGridSite* site = GetSite();
  TcxCanvas* canvas = site->GetActiveCanvas();
  canvas->SetFont(site->Font());
  return canvas->TextWidth(AnsiString(1, AChar));
}

void TcxCustomGridTableView::ValueTypeClassChanged(int AItemIndex) {
  Items(AItemIndex)->ValueTypeClassChanged();
}

void TcxCustomGridTableView::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (ComponentState().Contains(csDestroying)) return;
  if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) {
    for (TcxCustomGridTableItem* item : FItems) item->DataChanged();
    AddChange(std::make_unique<TcxGridDataChange>(this));
  } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) {
    LayoutChangedByController();
  } else if (auto* info = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
    DoFocusedRecordChanged(info->PrevFocusedRowIndex, info->FocusedRowIndex,
                           info->NewItemRowFocusingChanged);
  } else if (auto* info = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
    if (info->Count() == 0) {
      LayoutChanged(true);
    } else {
      for (int i = 0; i < info->Count(); ++i)
        if (TcxCustomGridRecord* record = TableViewData()->RecordAtIndex(info->RowIndexes(i)))
          record->Invalidate();
    }
  } else if (auto* info = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) {
    RecordChanged(info->RecordIndex);
  }
}

void TcxCustomGridTableView::LayoutChangedByController() {
  TableViewData()->RefreshRecordInfos();
  SizeChanged();
}

void TcxCustomGridTableView::RecordChanged(int ARecordIndex) {
  if (TcxCustomGridRecord* record = TableViewData()->GetRecordByRecordIndex(ARecordIndex))
    record->Invalidate();
  else LayoutChanged(true);
}

void TcxCustomGridTableView::DoDataChanged() { RecordsChanged(); }

void TcxCustomGridTableView::RecordsChanged() {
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

// --- Stored-object interface ---

namespace {
const TcxEnumNames FilterOptionNames = {"fcoCaseInsensitive", "fcoShowOperatorDescription",
                                        "fcoSoftNull", "fcoSoftCompare"};

// The options as the set text reads and writes them: one bit per member, in ordinal order.
Byte FilterOptionBits(TcxFilterCriteriaOptions AOptions) {
  Byte bits = 0;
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

AnsiString cxGridFilterToStoredText(TcxDataFilterCriteria* AFilter) {
  TMemoryStream stream;
  AFilter->SaveCriteria(&stream);
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  return "Hex:" + BufferToHexText(std::vector<uint8_t>(bytes, bytes + stream.Size()));
}

void cxGridFilterFromStoredText(TcxDataFilterCriteria* AFilter, const AnsiString& AText) {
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
}

bool TcxCustomGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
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
    IcxGridDataControllerServices* services = DataControllerServices();
    return services && services->GetStoredValue(AName, AValue);
  }
  return true;
}

void TcxCustomGridTableView::SetStoredPropertyValue(const AnsiString& AName,
                                                    const Variant& AValue) {
  if (!(FStorageGroups & sgFilter)) return;
  TcxDataFilterCriteria* filter = DataController()->Filter();
  auto wildcard = [](const Variant& V) {
    const AnsiString text = V.AsString();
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
