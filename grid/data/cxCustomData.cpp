// The custom data controller: construction, items, records and values, the edit cycle, loading
// and the change protocol, and the row, focus, bookmark, sorting, grouping and selection
// operations a view calls.
//
// Sections: construction | collaborators | items | values | records | editing | new-item row |
// update bracket and notifications | structure and loading | rows and focus | bookmark |
// sorting and comparison | grouping and filtering hooks | selection | master-detail hooks
//
// Destroy watches: a handler called from a notification may free the controller. Every frame
// that calls out (SendPendingNotifications, EndUpdate, DataChanged, CheckChanges, Post) watches
// a local copy of `this` and touches nothing once it was cleared.

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataNotifier.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataConsts.h"
#include "grid/data/cxDataGuards.h"
#include "grid/data/cxVariants.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/SysUtils.h"

// Sits between a view and its data: records live in the controller's storage or are reached
// through the provider, and the row structure in FInfo turns them into sorted, grouped and
// filtered rows. Value access picks between provider mode, grid mode and the storage. Changing
// operations gather what happened in FChanges and the FPending fields, and CheckChanges sends it
// on as merged notifications when no update is open. Structural changes run from Restructure
// through LayoutChanged, CheckStructure and UpdateStructure to LoadData. Most collaborators are
// made at first use, and none of those once FDestroying is set.
IMPLEMENT_CLASS(TcxCustomDataController, TPersistent)

namespace {
// Watches the controller for the life of the scope: Alive() is False once it was destroyed.
class TDestroyWatch {
public:
  // What is registered is the address of the member, not of the argument: ClearDestroyWatches
  // writes null through it, and that is how this object learns that the controller went.
  explicit TDestroyWatch(TcxCustomDataController* AController) : FController(AController) {
    FController->AddDestroyWatch(&FController);
  }
  ~TDestroyWatch() {
    // After the controller is gone its list of watches is gone too, so deregistering then would
    // touch freed memory.
    if (FController) FController->RemoveDestroyWatch(&FController);
  }
  bool Alive() const { return FController != nullptr; }
  // A copy would hold a second pointer whose address was not registered; it would stay non-null
  // after the controller was destroyed.
  TDestroyWatch(const TDestroyWatch&) = delete;
  TDestroyWatch& operator=(const TDestroyWatch&) = delete;

private:
  TcxCustomDataController* FController;
};

// The classes the controller builds from its class-returning factories.
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TcxCustomDataController::TcxCustomDataController(TPersistent* AOwner) : FOwner(AOwner) {
  // The provider, summary, filter, relations and row structure are not made here. Their getters
  // make them on the first request, so the constructor calls none of the factory methods that name
  // their classes.
  FOptions = {dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
  FStorage = std::make_unique<TcxDataStorage>();
  FGroups = std::make_unique<TcxDataControllerGroups>(this);
  FSearch = std::make_unique<TcxDataControllerSearch>(this);
  FFields = std::make_unique<TcxCustomDataFieldList>(this);
  // The storage reports when it drops its internal records, because FNewItemRecordIndex names one
  // of them and would otherwise go on naming a record that no longer exists.
  FStorage->SetOnInternalRecordsCleared(
      MakeEvent<&TcxCustomDataController::InternalRecordsCleared>(this));
}

TcxCustomDataController::~TcxCustomDataController() {
  // Set before anything is freed: from here on the getters return what still exists and make
  // nothing new, and CheckChanges sends nothing.
  FDestroying = true;
  // A pattern going before its master's relation: the relation no longer names it.
  if (FMasterRelation && FMasterRelation->DetailDataController() == this)
    FMasterRelation->SetDetailDataController(nullptr);
  // The relations, summary, row structure and filter go before the fields. Deleting a field leads
  // to FieldRemoved, which tests these pointers, so it finds them null and has nothing to update
  // in an object half taken down.
  FNotifier.reset();
  FRelations.reset();
  FSummary.reset();
  FInfo.reset();
  FFilter.reset();
  FStorage->ClearRecords(false);
  FGroups.reset();
  FFields.reset();
  FStorage.reset();
  FProvider.reset();
  FDataChangedListeners.clear();
  // Frames further up the stack may be waiting for a handler that freed this controller. Clearing
  // their pointers is what makes their Alive() answer False when control returns to them.
  ClearDestroyWatches();
}

// Copies the filter, the summary and five event handlers. Items, records and sorting stay as they
// are. A source of another class, or a null one, is left to the inherited Assign.
void TcxCustomDataController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  Filter()->Assign(source->Filter());
  Summary()->Assign(source->Summary());
  FOnCompare = source->FOnCompare;
  FOnDataChanged = source->FOnDataChanged;
  FOnGroupingChanged = source->FOnGroupingChanged;
  FOnRecordChanged = source->FOnRecordChanged;
  FOnSortingChanged = source->FOnSortingChanged;
}

// ---------------------------------------------------------------------------------------------
// Collaborators

TcxCustomDataProvider* TcxCustomDataController::Provider() const {
  if (!FProvider && !FDestroying) {
    auto* self = const_cast<TcxCustomDataController*>(this);
    FProvider = self->GetDataProviderClass().Create(self);
    // An activation that was noted before there was a provider is carried out now. FProvider is
    // already set and the flag already cleared, so the Provider() call inside ActiveChanged
    // returns at once instead of coming back through here.
    if (self->FActivationPending) {
      self->FActivationPending = false;
      self->ActiveChanged(true);
    }
  }
  return FProvider.get();
}

TcxDataSummary* TcxCustomDataController::Summary() const {
  if (!FSummary && !FDestroying) {
    auto* self = const_cast<TcxCustomDataController*>(this);
    FSummary = self->GetSummaryClass().Create(self);
  }
  return FSummary.get();
}

void TcxCustomDataController::SetSummary(TcxDataSummary* Value) { Summary()->Assign(Value); }

// Looks at the member and not at Summary(), so that asking the question does not make a summary;
// without one the answer is False.
bool TcxCustomDataController::SummaryFollowsSelection() const {
  return FSummary && FSummary->Options().Contains(soSelectedRecords);
}

TcxDataFilterCriteria* TcxCustomDataController::Filter() const {
  if (!FFilter && !FDestroying) {
    auto* self = const_cast<TcxCustomDataController*>(this);
    FFilter = self->GetFilterCriteriaClass().Create(self);
  }
  return FFilter.get();
}

void TcxCustomDataController::SetFilter(TcxDataFilterCriteria* Value) { Filter()->Assign(Value); }

TcxCustomDataControllerInfo* TcxCustomDataController::DataControllerInfo() const {
  if (!FInfo && !FDestroying) {
    Provider(); // made before the row structure (its making may activate, which may build it)
    if (!FInfo)
      FInfo =
          std::make_unique<TcxCustomDataControllerInfo>(const_cast<TcxCustomDataController*>(this));
  }
  return FInfo.get();
}

TcxCustomDataRelationList* TcxCustomDataController::Relations() {
  if (!FRelations && !FDestroying) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return FRelations.get();
}

TcxCustomDataProviderClass TcxCustomDataController::GetDataProviderClass() {
  return TcxCustomDataProviderClass::Of<TcxCustomDataProvider>();
}
TcxDataSelectionClass TcxCustomDataController::GetDataSelectionClass() {
  return TcxDataSelectionClass::Of<TcxDataSelection>();
}
TcxCustomDataFieldClass TcxCustomDataController::GetFieldClass() {
  return TcxCustomDataFieldClass::Of<TcxCustomDataField>();
}
TcxDataFilterCriteriaClass TcxCustomDataController::GetFilterCriteriaClass() {
  return TcxDataFilterCriteriaClass::Of<TcxDataFilterCriteria>();
}
TcxDataSummaryClass TcxCustomDataController::GetSummaryClass() {
  return TcxDataSummaryClass::Of<TcxDataSummary>();
}
TcxDataSummaryItemClass TcxCustomDataController::GetSummaryItemClass() {
  return TcxDataSummaryItemClass::Of<TcxDataSummaryItem>();
}
TcxDataSummaryGroupItemLinkClass TcxCustomDataController::GetSummaryGroupItemLinkClass() {
  return TcxDataSummaryGroupItemLinkClass::Of<TcxDataSummaryGroupItemLink>();
}
TcxCustomDataRelationClass TcxCustomDataController::GetRelationClass() {
  return TcxCustomDataRelationClass::Of<TcxCustomDataRelation>();
}

TComponent* TcxCustomDataController::OwnerComponent() const {
  return dynamic_cast<TComponent*>(FOwner);
}

// The owner need not be a component. One that is not has no component state and counts as not
// reading, and likewise as not loading and not being destroyed in the two methods below.
bool TcxCustomDataController::IsOwnerReading() const {
  TComponent* owner = OwnerComponent();
  return owner && owner->ComponentState().Contains(csReading);
}

bool TcxCustomDataController::IsDestroying() {
  TComponent* owner = OwnerComponent();
  return FDestroying || (owner && owner->ComponentState().Contains(csDestroying));
}

bool TcxCustomDataController::IsLoading() {
  TComponent* owner = OwnerComponent();
  return owner && owner->ComponentState().Contains(csLoading);
}

bool TcxCustomDataController::IsSingleSelect() { return !FMultiSelect; }

void TcxCustomDataController::SetCustomDataSource(TcxCustomRecordSource* Source) {
  Provider()->SetCustomDataSource(Source);
}

TcxCustomRecordSource* TcxCustomDataController::CustomDataSource() const {
  return Provider()->CustomDataSource();
}

bool TcxCustomDataController::IsProviderMode() {
  // Asks FProvider directly, so testing the mode does not create the provider; until one exists
  // the controller is not in provider mode. IsGridMode below does create it, and tests the result
  // because Provider() may give null during destruction.
  return FProvider ? FProvider->CustomDataSource() != nullptr : false;
}
bool TcxCustomDataController::IsProviderAppendMode() { return false; }
bool TcxCustomDataController::IsGridMode() { return Provider() && FProvider->IsGridMode(); }
// In provider mode every structure check loads the data again. Otherwise that happens only after
// Restructure has set FRestructurePending, so a plain layout check leaves the stored records
// alone.
bool TcxCustomDataController::IsReloadNeeded() { return IsProviderMode() || FRestructurePending; }

// ---------------------------------------------------------------------------------------------
// Items

TcxCustomDataField* TcxCustomDataController::AddInternalField() {
  // The smart pointer owns the field until the list has taken it, so an exception in Add frees it.
  // After release() a field can be deleted through its plain pointer, as RemoveItem and
  // Restructure do.
  auto field = GetFieldClass().Create(FFields.get());
  field->SetInternalFlag(true);
  FFields->Add(field.get());
  return field.release();
}

TcxCustomDataField* TcxCustomDataController::AddField() {
  auto field = GetFieldClass().Create(FFields.get());
  FFields->Add(field.get());
  return field.release();
}

void TcxCustomDataController::AddItem(TObject* Item) {
  // Only a real item is tested for being there already. Null may be added repeatedly, giving
  // fields that belong to no item.
  if (Item && FFields->FieldByItem(Item)) cxDataControllerError(cxSDataItemExistError);
  AddField()->SetItem(Item);
}

void TcxCustomDataController::RemoveItem(TObject* Item) {
  TcxCustomDataField* field = FFields->FieldByItem(Item);
  if (!field) return;
  {
    // The row structure lets go of the field first, and this update closes while the field still
    // exists, since closing it may rebuild rows and call the view. The delete afterwards detaches
    // the field from the other holders through FieldRemoved.
    TcxDataControllerUpdate update(this);
    DataControllerInfo()->RemoveField(field);
  }
  delete field;
}

// Brings the fields into the order of the items. Each field is looked up by its item and not by
// position, because until SetIndex has run the two orders may differ.
void TcxCustomDataController::UpdateItemIndexes() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TcxCustomDataField* field = FFields->FieldByItem(GetItem(i))) field->SetIndex(i);
  Changed({dccLayout});
}

int TcxCustomDataController::GetItemCount() { return FFields->ItemCount(); }

void TcxCustomDataController::CheckItemIndex(int ItemIndex) {
  if (ItemIndex < 0 || ItemIndex >= GetItemCount()) cxDataControllerError(cxSDataItemIndexError);
}

TcxCustomDataField* TcxCustomDataController::FieldOfItemIndex(int ItemIndex) const {
  return FFields->Items(ItemIndex);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  return FieldOfItemIndex(ItemIndex)->ValueTypeClass();
}

bool TcxCustomDataController::GetItemTextStored(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  return FieldOfItemIndex(ItemIndex)->TextStored();
}

bool TcxCustomDataController::GetItemNeedsConversion(int) { return false; }

void TcxCustomDataController::ChangeValueTypeClass(int ItemIndex, TcxValueTypeClass Value) {
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  if (field->ValueTypeClass() == Value) return;
  field->AssignValueTypeClass(Value);
  // In provider mode the records are dropped and loaded again under the new type. The new type is
  // assigned first so that the reload already works with it.
  if (IsProviderMode()) Restructure();
  DataControllerInfo()->ItemChanged(field);
  ValueTypeClassChanged(ItemIndex);
}

void TcxCustomDataController::ChangeTextStored(int ItemIndex, bool Value) {
  CheckItemIndex(ItemIndex);
  if (GetItemTextStored(ItemIndex) == Value) return;
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  field->SetStoresText(Value);
  DataControllerInfo()->ItemChanged(field);
}

void TcxCustomDataController::ChangeItemNeedsConversion(int ItemIndex, bool Value) {
  CheckItemIndex(ItemIndex);
  if (GetItemNeedsConversion(ItemIndex) == Value) return;
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  field->SetGenericCompare(Value);
  DataControllerInfo()->ItemChanged(field);
}

TObject* TcxCustomDataController::FindItemByID(int ID) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TObject* item = GetItem(i); GetItemID(item) == ID) return item;
  return nullptr;
}

// Only the ID is compared, so Item may belong to another controller with the same numbering. This
// needs distinct IDs from GetItemID; with the -1 that the version below gives for each item, the
// first item would be the answer.
TObject* TcxCustomDataController::FindCorrespondingItem(TObject* Item) {
  return FindItemByID(GetItemID(Item));
}

int TcxCustomDataController::GetItemID(TObject*) { return -1; }
AnsiString TcxCustomDataController::GetItemName(TObject*) { return AnsiString(); }
AnsiString TcxCustomDataController::GetFilterItemFieldName(TObject* Item) {
  return GetItemName(Item);
}
bool TcxCustomDataController::GetItemSortByDisplayText(int) { return false; }
TcxEditValueKind TcxCustomDataController::GetItemValueSource(int) { return evkText; }

void TcxCustomDataController::ComponentRemoved(TComponent* Component) {
  FFields->RemoveNotification(Component);
}

// Everything that may hold a pointer to the field lets go of it here. The members are tested
// instead of calling the getters, so that no filter, summary or row structure is made merely to
// forget a field.
void TcxCustomDataController::FieldRemoved(TcxCustomDataField* Field) {
  if (Field == FRecordHandleField) FRecordHandleField = nullptr;
  if (FRelations) FRelations->DetachDataField(Field);
  if (FFilter) FFilter->RemoveItemByField(Field);
  if (FSummary) FSummary->RemoveField(Field);
  if (Field == FSearchField) {
    if (FSearch) FSearch->Cancel();
    FSearchField = nullptr;
  }
  // Noted here but acted on at the end: the refresh in ResetIncrementalFilter then runs over a row
  // structure that has already dropped the field.
  const bool incrementalFilter = Field == FIncrementalFilterField;
  if (FInfo && !FDestroying) FInfo->RemoveField(Field);
  // The rows its incremental filter hid come back.
  if (incrementalFilter) ResetIncrementalFilter();
}

void TcxCustomDataController::UpdateField(TcxCustomDataField*) {}
void TcxCustomDataController::ValueTypeClassChanged(int) {}

// An internal field counts as the provider's when it refers to a field that is not internal,
// because its value then comes from there. Other internal fields, such as the record handle, are
// read from the storage even in provider mode.
bool TcxCustomDataController::IsProviderField(TcxCustomDataField* Field) {
  if (!Field->IsInternal()) return true;
  TcxCustomDataField* reference = Field->ReferenceField();
  return reference && !reference->IsInternal();
}

// ---------------------------------------------------------------------------------------------
// Values

void TcxCustomDataController::CheckRecordIndex(int RecordIndex) {
  // Valid are 0 to count - 1 and, besides, the internal record of the new-item row. The value 0 in
  // FNewItemRecordIndex means there is none, so it has to be ruled out first, or record 0 would
  // pass in an empty controller.
  const bool newItem = FNewItemRecordIndex != 0 && RecordIndex == FNewItemRecordIndex;
  if (!newItem && (RecordIndex < 0 || RecordIndex >= GetRecordCount()))
    cxDataControllerError(cxSDataRecordIndexError);
}

Variant TcxCustomDataController::GetFieldValue(int RecordIndex, TcxCustomDataField* Field) {
  // Negative indexes name internal records, which live in the storage even in provider mode, so
  // they pass this branch by. Next comes the grid-mode buffer, then the storage. A field without a
  // value definition reads as Null.
  if (RecordIndex >= 0 && IsProviderMode() && IsProviderField(Field))
    return Provider()->GetRecordValue(RecordIndex, Field);
  if (IsProviderField(Field) && IsGridMode())
    return Provider()->GetGridModeValue(RecordIndex, Field);
  TcxValueDef* def = Field->ValueDef();
  return def ? FStorage->GetValue(RecordIndex, def) : Null();
}

AnsiString TcxCustomDataController::GetFieldDisplayText(int RecordIndex,
                                                        TcxCustomDataField* Field) {
  if (RecordIndex >= 0 && IsProviderMode() && IsProviderField(Field))
    return Provider()->GetRecordDisplayText(RecordIndex, Field);
  if (IsProviderField(Field) && IsGridMode())
    return Provider()->GetGridModeDisplayText(RecordIndex, Field);
  TcxValueDef* def = Field->ValueDef();
  return def ? FStorage->GetValueText(RecordIndex, def) : AnsiString();
}

Variant TcxCustomDataController::GetValue(int RecordIndex, int ItemIndex) {
  CheckRecordIndex(RecordIndex);
  CheckItemIndex(ItemIndex);
  return GetFieldValue(RecordIndex, FieldOfItemIndex(ItemIndex));
}

AnsiString TcxCustomDataController::GetDisplayText(int RecordIndex, int ItemIndex) {
  CheckRecordIndex(RecordIndex);
  CheckItemIndex(ItemIndex);
  return GetFieldDisplayText(RecordIndex, FieldOfItemIndex(ItemIndex));
}

bool TcxCustomDataController::GetDisplayTextRef(int RecordIndex, int ItemIndex,
                                                const AnsiString*& Text) {
  CheckRecordIndex(RecordIndex);
  CheckItemIndex(ItemIndex);
  return GetFieldDisplayTextRef(RecordIndex, FieldOfItemIndex(ItemIndex), Text);
}

Variant TcxCustomDataController::GetFilterValue(int RecordIndex, TcxCustomDataField* Field) {
  return GetFieldValue(RecordIndex, Field);
}

// On success Text points at the text where it is stored, with no copy made. False only means that
// it cannot be read in place and the caller has to use GetFieldDisplayText. Provider and grid
// modes take that way because their texts are not read from the storage.
bool TcxCustomDataController::GetFieldDisplayTextRef(int RecordIndex, TcxCustomDataField* Field,
                                                     const AnsiString*& Text) {
  Text = nullptr;
  if (RecordIndex < 0 || IsProviderMode() || IsGridMode()) return false;
  TcxValueDef* def = Field->ValueDef();
  return def && FStorage->GetValueTextRef(RecordIndex, def, Text);
}

bool TcxCustomDataController::GetFilterTextRef(int RecordIndex, TcxCustomDataField* Field,
                                               const AnsiString*& Text) {
  Text = nullptr;
  if (IsProviderMode() || IsGridMode()) return false;
  TcxValueDef* def = Field->ValueDef();
  return def && FStorage->GetTextRef(RecordIndex, def, Text);
}

bool TcxCustomDataController::GetFilterNumberSource(TcxCustomDataField* Field,
                                                    TcxFilterNumberSource& Source) {
  // This has to stay in step with GetFilterValue: if that method gives anything other than the
  // field value, the numbers offered here would no longer be the ones the filter is meant to
  // compare.
  return GetFieldNumberSource(Field, Source); // GetFilterValue is GetFieldValue here
}

bool TcxCustomDataController::GetFilterTextSource(TcxCustomDataField* Field,
                                                  TcxFilterTextSource& Source) {
  if (IsProviderMode() || IsGridMode()) return false; // as GetFilterTextRef
  return FilterTextSourceOf(FStorage.get(), Field->ValueDef(), Source);
}

bool TcxCustomDataController::GetFieldNumberSource(TcxCustomDataField* Field,
                                                   TcxFilterNumberSource& Source) {
  if (IsProviderMode() || IsGridMode()) return false;
  return FilterNumberSourceOf(FStorage.get(), Field->ValueDef(), Source);
}

Variant TcxCustomDataController::GetGroupValue(int RecordIndex, TcxCustomDataField* Field) {
  return GetFieldValue(RecordIndex, Field);
}

void TcxCustomDataController::GetGroupValues(int RecordIndex, std::vector<Variant>& Values) {
  TcxGroupingFieldList* grouping = DataControllerInfo()->GroupingFieldList.get();
  // Sized before the record is checked, so the caller gets one entry per grouping level in any
  // case. With two levels and a record index of -1 the result is two Nulls.
  Values.assign(size_t(grouping->Count()), Null());
  if (RecordIndex < 0 || RecordIndex >= GetRecordCount()) return;
  for (int level = 0; level < grouping->Count(); ++level)
    Values[size_t(level)] = GetGroupValue(RecordIndex, grouping->Items(level).Field);
}

AnsiString TcxCustomDataController::GetIncrementalSearchText(int RecordIndex, int ItemIndex) {
  return GetDisplayText(RecordIndex, ItemIndex);
}

AnsiString TcxCustomDataController::GetFilterDisplayText(int RecordIndex, int ItemIndex) {
  return GetDisplayText(RecordIndex, ItemIndex);
}

// SetValue and SetDisplayText both end here. In grid mode the call is ignored before the indexes
// are looked at, so a bad index raises nothing there. A negative record, such as the one of the
// new-item row, is written to the storage even in provider mode.
void TcxCustomDataController::DoSetValue(int RecordIndex, int ItemIndex, const Variant& Value,
                                         bool AsText) {
  if (IsGridMode()) return;
  CheckRecordIndex(RecordIndex);
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  if (IsProviderMode() && RecordIndex >= 0) {
    if (AsText) Provider()->SetRecordValueData(RecordIndex, field, VarToStr(Value));
    else Provider()->SetRecordValue(RecordIndex, field, Value);
  } else if (TcxValueDef* def = field->ValueDef()) {
    if (AsText) FStorage->SetValueText(RecordIndex, def, VarToStr(Value));
    else FStorage->SetValue(RecordIndex, def, Value);
  }
  // DataChanged takes the item before the record, the reverse of this method's own order. Both are
  // plain integers, so the compiler would not notice a swap.
  DataChanged(dckValue, ItemIndex, RecordIndex);
}

void TcxCustomDataController::SetValue(int RecordIndex, int ItemIndex, const Variant& Value) {
  DoSetValue(RecordIndex, ItemIndex, Value, false);
}

void TcxCustomDataController::SetDisplayText(int RecordIndex, int ItemIndex,
                                             const AnsiString& Value) {
  DoSetValue(RecordIndex, ItemIndex, Variant(Value), true);
}

void TcxCustomDataController::CopyRecordValues(int SourceRecordIndex, int DestRecordIndex) {
  TcxValueDefRecordReader reader(this, SourceRecordIndex);
  if (IsProviderMode() && DestRecordIndex >= 0) {
    TcxValueDefs* defs = FStorage->ValueDefs();
    for (int i = 0; i < defs->Count(); ++i)
      CopyStoredValueToProvider(defs->Items(i), SourceRecordIndex, DestRecordIndex, &reader);
  } else {
    // The controller's own values (record handles, detail objects) stay with their record.
    FStorage->FillRecord(DestRecordIndex, &reader, true);
  }
  // No record is named, so the rows are made again and SendDataNotification widens the change to
  // dckAll. A copy into an internal record, whose index is negative, is not announced.
  if (DestRecordIndex >= 0) DataChanged(dckRecord, -1, -1);
}

void TcxCustomDataController::CopyStoredValueToProvider(TcxValueDef* ValueDef, int,
                                                        int DestRecordIndex,
                                                        TcxValueDefReader* Reader) {
  auto* field = dynamic_cast<TcxCustomDataField*>(ValueDef->GetLink());
  // Only definitions linked to a bound field have a place in the source to be written to; the
  // others are passed over.
  if (!field || field->IsUnbound()) return;
  Provider()->SetRecordValue(DestRecordIndex, field, Reader->ReadValue(ValueDef));
  if (ValueDef->KeepsText())
    Provider()->SetRecordValueData(DestRecordIndex, field, Reader->ReadText(ValueDef));
}

// ---------------------------------------------------------------------------------------------
// Records

int TcxCustomDataController::GetRecordCount() { return FStorage ? FStorage->RecordCount() : 0; }

// The three ways differ in who speaks up. A record added to the storage is announced here, while
// in provider mode the index comes straight from the provider and this method sends nothing
// itself.
int TcxCustomDataController::AppendRecord() {
  if (IsProviderAppendMode()) {
    AppendRecordFromProvider();
    return GetRecordCount() - 1;
  }
  if (IsProviderMode()) return Provider()->AppendRecord();
  const int index = FStorage->AppendRecord();
  DataChanged(dckNewRecord, -1, -1);
  return index;
}

int TcxCustomDataController::InsertRecord(int RecordIndex) {
  // An index equal to the record count is allowed and means insertion at the end; with 3 records
  // the valid positions are 0 to 3.
  if (RecordIndex < 0 || RecordIndex > GetRecordCount())
    cxDataControllerError(cxSDataRecordIndexError);
  if (IsProviderAppendMode()) {
    AppendRecordFromProvider();
    return GetRecordCount() - 1;
  }
  // What refers to the records that move up follows them: the rows, the bookmark, a record
  // being edited and the clones of master records.
  auto recordsMoveUp = [this, RecordIndex] {
    DataControllerInfo()->RecordsMoved(RecordIndex, 1);
    // With an insertion at 2 a bookmark on record 4 moves to 5 and one on record 1 stays. No
    // bookmark is -1, which lies below every valid position, so it is not moved either.
    if (FBookmarkRecordIndex >= RecordIndex) ++FBookmarkRecordIndex;
    if (const int editing = Provider()->EditingRecordIndex(); editing >= RecordIndex)
      Provider()->SetEditingRecordIndex(editing + 1);
  };
  if (IsProviderMode()) {
    // A source that inserts puts the record in place (one that cannot appends it).
    const int count = GetRecordCount();
    const int index = Provider()->InsertRecord(RecordIndex);
    // Both conditions are needed before anything is shifted. If a source holding 5 records appends
    // instead of inserting at 2, it returns 5 and records 2 to 4 keep their places. An unchanged
    // count means that no record came in at all.
    if (index == RecordIndex && GetRecordCount() > count) {
      recordsMoveUp();
      RecordInserted(RecordIndex);
    }
    return index;
  }
  FStorage->InsertRecord(RecordIndex);
  // Rows, bookmark and the edited record are shifted before RecordInserted and DataChanged, so
  // that whatever these set off already finds indexes that match the storage.
  recordsMoveUp();
  RecordInserted(RecordIndex);
  DataChanged(dckNewRecord, -1, -1);
  return RecordIndex;
}

void TcxCustomDataController::DeleteRecord(int RecordIndex) {
  CheckRecordIndex(RecordIndex);
  // The notifications go out once the rows agree with the records again.
  TcxDataControllerUpdate update(this);
  // While a record is being appended through the provider, a deletion only takes the record out of
  // the source and the storage. The shifting of rows and bookmark and the change notice below are
  // left out.
  if (IsProviderAppendMode() && FAppendingThroughProvider) {
    DeleteRecordInProvider(RecordIndex);
    return;
  }
  // The index would otherwise pass to the record that moves into the gap, and an edit of the
  // deleted record would carry on in its neighbour.
  if (Provider()->EditingRecordIndex() == RecordIndex)
    Provider()->SetEditingRecordIndex(cxNullRecordIndex);
  if (IsProviderMode() && RecordIndex >= 0) {
    Provider()->DeleteRecord(RecordIndex);
  } else {
    FStorage->DeleteRecord(RecordIndex);
    Provider()->RecordHandlesChanged(false);
    // The rows follow the records that moved down (a focus on the deleted record passes to the
    // record that takes its place).
    if (RecordIndex >= 0) DataControllerInfo()->RecordsMoved(RecordIndex + 1, -1);
    RecordDeleted(RecordIndex);
    // A bookmark on a later record moves down with it (the check of RecordsChanged then looks
    // only at whether it is still shown); one on the deleted record goes.
    const bool bookmarkMoves = FBookmarkRecordIndex > RecordIndex;
    if (bookmarkMoves) --FBookmarkRecordIndex;
    RecordsChanged(bookmarkMoves ? -1 : RecordIndex);
    CheckNewItemRecord(RecordIndex);
  }
  DataChanged(dckDeleteRecord, -1, -1);
}

void TcxCustomDataController::DeleteRecordInProvider(int RecordIndex) {
  if (IsProviderMode() && RecordIndex >= 0) Provider()->DeleteRecord(RecordIndex);
  FStorage->DeleteRecord(RecordIndex);
  Provider()->RecordHandlesChanged(false);
}

void TcxCustomDataController::SetRecordCount(int Value) {
  if (IsGridMode()) return;
  // A negative count is taken as 0. The comparison with the old count comes after this, so -3 on
  // an empty controller changes nothing and tells nothing.
  Value = std::max(Value, 0);
  const int old = GetRecordCount();
  if (Value == old) return;
  if (IsProviderMode()) {
    Provider()->SetRecordCount(Value);
    return;
  }
  TcxDataControllerUpdate update(this);
  FStorage->SetRecordCount(Value);
  Provider()->RecordHandlesChanged(false);
  RecordsChanged(-1);
  CheckEditingRecord(-1);
  DataChanged(Value > old ? dckNewRecord : dckDeleteRecord, -1, -1);
}

void TcxCustomDataController::RecordsChanged(int RecordIndex) {
  // The row structure is told first, because the bookmark check looks the record up in the list of
  // shown records.
  DataControllerInfo()->RecordsChanged();
  CheckBookmarkValid(RecordIndex);
}

void TcxCustomDataController::CheckNewItemRecord(int RecordIndex) {
  // Once the record of the new-item row is deleted its index is forgotten, and
  // GetNewItemRecordIndex adds a fresh record the next time one is asked for.
  if (FNewItemRecordIndex != 0 && RecordIndex == FNewItemRecordIndex) FNewItemRecordIndex = 0;
}

void TcxCustomDataController::CheckEditingRecord(int RecordIndex) {
  const int editing = Provider()->EditingRecordIndex();
  if (editing == cxNullRecordIndex) return;
  // An edit ends when the named record lies at or before the edited one, or when the edited one is
  // past the end. With -1, as SetRecordCount passes, only the second test counts: cutting the list
  // to 5 records ends an edit of record 5 but not of record 4.
  if ((RecordIndex >= 0 && RecordIndex <= editing) || GetRecordCount() <= editing)
    Provider()->EndEditing();
}

// A member of the row structure kept with the record operations that call it.
void TcxCustomDataControllerInfo::RecordsMoved(int From, int Delta) {
  // For a deletion From is the first record that moved down, so the deleted one is just before it.
  // DeleteRecord(3) calls this with From 4 and Delta -1, and a list of 5, 3, 1, 4 becomes 4, -1,
  // 1, 3.
  const int deleted = Delta < 0 ? From - 1 : -1;
  for (int& record : FRecordList)
    if (record >= From) record += Delta;
    else if (record == deleted) record = -1; // none until the rebuild
  // The list was changed in place, so positions worked out from it earlier no longer hold and must
  // be worked out again before use.
  FPositionsValid = false;
  if (FocusingInfo->RecordIndex >= From) FocusingInfo->RecordIndex += Delta;
  if (!Selection->EntriesAreRows()) return;
  // Data entries name records; group entries (level -1) name groups.
  if (deleted >= 0)
    Selection->RemoveIf([deleted](const TcxDataSelectionInfo& Entry) {
      return Entry.Level != -1 && Entry.RecordIndex == deleted;
    });
  // The shift comes after the removal above. When record 3 is deleted, record 4 becomes 3; in the
  // other order its selection entry would be taken for that of the deleted record and dropped.
  for (int i = 0; i < Selection->Count(); ++i) {
    TcxDataSelectionInfo& entry = Selection->MutableItems(i);
    if (entry.Level != -1 && entry.RecordIndex >= From) entry.RecordIndex += Delta;
  }
}

void TcxCustomDataController::RecordLoaded(int RecordIndex) {
  Provider()->RecordLoaded(RecordIndex);
}

void TcxCustomDataController::AppendRecordFromProvider() {
  // While this flag is set, LoadData keeps the stored records in append mode and DeleteRecord
  // takes its short path. The scope exit clears it even when the source or the reader throws.
  FAppendingThroughProvider = true;
  TScopeExit reset([this] { FAppendingThroughProvider = false; });
  if (IsProviderMode()) {
    Provider()->AddRecordHandle(Provider()->CustomDataSource()->AppendRecord());
  } else {
    auto reader = Provider()->GetValueDefReaderClass().Create(Provider());
    AddLoadedRecord(reader.get());
    DataChanged(dckNewRecord, -1, -1);
  }
}

int TcxCustomDataController::AddLoadedRecord(TcxValueDefReader* Reader) {
  // In provider mode nothing is stored but the handle by which the source knows the record, taken
  // from the record handle field; a missing or Null handle is passed on as 0.
  if (IsProviderMode()) {
    TcxCustomDataField* field = FRecordHandleField;
    const Variant handle =
        field && field->ValueDef() ? Reader->ReadValue(field->ValueDef()) : Null();
    return Provider()->AddRecordHandle(handle.IsNull() ? 0 : handle.AsInteger());
  }
  const int index = FStorage->AppendRecord();
  FStorage->FillRecord(index, Reader, false);
  // Called after the record has been filled, so that the provider can rely on the values being
  // there.
  RecordLoaded(index);
  return index;
}

void TcxCustomDataController::BeginLoadRecords() {
  Provider()->LockNotify();
  Provider()->SavePos();
  FStorage->BeginLoad();
}

void TcxCustomDataController::EndLoadRecords() {
  // Undoes BeginLoadRecords in reverse order: storage, cursor position, notify lock. Focus and
  // rows follow once all three are settled. No scope guard ties the two methods together, so a
  // caller must reach this one for each call of the other.
  FStorage->EndLoad();
  Provider()->RestorePos();
  Provider()->UnlockNotify();
  SyncFocused();
  Refresh();
}

// ---------------------------------------------------------------------------------------------
// Editing

TcxDataControllerEditOperations TcxCustomDataController::GetEditOperations() {
  TcxDataControllerEditOperations result;
  TcxCustomDataProvider* provider = Provider();
  if (provider->CanAppend()) result.Include(dceoAppend);
  if (provider->CanDelete()) result.Include(dceoDelete);
  if (provider->CanModify()) result.Include(dceoEdit);
  if (provider->CanInsert()) result.Include(dceoInsert);
  // Showing an editor is withheld in one case only: a data set is open and the provider is not in
  // sync mode.
  if (!provider->IsDataSetOpen() || provider->IsSyncMode()) result.Include(dceoShowEdit);
  return result;
}

TcxDataControllerEditState TcxCustomDataController::GetEditState() {
  TcxDataControllerEditState result;
  TcxCustomDataProvider* provider = Provider();
  // Inserting is asked first and excludes dceEdit, so a provider that reports both counts as
  // inserting. The changing and modified flags are added only to one of these two states and do
  // not appear alone.
  if (provider->IsInserting()) result.Include(dceInsert);
  else if (provider->IsEditing()) result.Include(dceEdit);
  if (!result.Empty()) {
    if (provider->IsChanging()) result.Include(dceChanging);
    if (provider->IsModified()) result.Include(dceModified);
  }
  return result;
}

// The provider's state alone is not enough: a record must also be named as the one being edited.
bool TcxCustomDataController::IsEditing() {
  const TcxDataControllerEditState state = GetEditState();
  return (state.Contains(dceInsert) || state.Contains(dceEdit)) &&
         Provider()->EditingRecordIndex() != cxNullRecordIndex;
}

void TcxCustomDataController::Append() {
  if (Provider()->CanAppend()) Provider()->Append();
}
void TcxCustomDataController::Insert() {
  if (Provider()->CanInsert()) Provider()->Insert();
}
void TcxCustomDataController::Edit() {
  if (Provider()->CanModify()) Provider()->Edit();
}
void TcxCustomDataController::Cancel() {
  if (Provider()->IsEditing()) Provider()->Cancel();
}
void TcxCustomDataController::UpdateData() { Provider()->UpdateData(); }
void TcxCustomDataController::UpdateEditingValue() {}

void TcxCustomDataController::Post() {
  // A handler called while posting may free the controller: nothing is touched then.
  TDestroyWatch watch(this);
  if (Provider()->IsEditing()) Provider()->Post();
  if (watch.Alive()) Provider()->SetLastPostedRecordIndex(-1);
}

int TcxCustomDataController::GetEditingRecordIndex() {
  // Gives the record under edit or, outside an edit, the one an edit would start on, so callers
  // can use the same index before and after the edit begins.
  const int editing = Provider()->EditingRecordIndex();
  return editing != cxNullRecordIndex ? editing : GetRecordIndexToEdit();
}

int TcxCustomDataController::GetRecordIndexToEdit() {
  // The new-item row is asked about first because it has no row index, and the test on the row
  // below would answer that there is nothing to edit. This question may add the internal record,
  // since GetNewItemRecordIndex makes it on demand.
  if (IsNewItemRowFocused()) return GetNewItemRecordIndex();
  const int row = GetFocusedRowIndex();
  if (row < 0) return cxNullRecordIndex;
  return GetRowInfo(row).RecordIndex;
}

// This is more than a question: when the other tests pass, it ends by calling BeginValueChange on
// the provider. That call stands last so that a refused item or a provider that cannot modify
// leaves the record alone.
bool TcxCustomDataController::CanInitEditing(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  if (!Provider()->CanModify()) return false;
  if (!FieldOfItemIndex(ItemIndex)->CanModify(GetItemValueSource(ItemIndex))) return false;
  return Provider()->BeginValueChange(GetEditingRecordIndex());
}

bool TcxCustomDataController::SetEditValue(int ItemIndex, const Variant& Value,
                                           TcxEditValueKind Kind) {
  if (!CanInitEditing(ItemIndex)) return false;
  return Provider()->SetEditValue(GetEditingRecordIndex(), FieldOfItemIndex(ItemIndex), Value,
                                  Kind);
}

Variant TcxCustomDataController::GetEditValue(int ItemIndex, TcxEditValueKind Kind) {
  CheckItemIndex(ItemIndex);
  // The new-item row shows empty cells until an edit begins. Without this line, merely showing an
  // editor there would make GetEditingRecordIndex add the internal record.
  if (FUseNewItemRow && IsNewItemRowFocused() && !Provider()->IsEditing()) return Null();
  // Outside an edit the editor shows the record it would edit (the focused one).
  return Provider()->GetEditValue(GetEditingRecordIndex(), FieldOfItemIndex(ItemIndex), Kind);
}

// The answer is True in each case; the point is the side effect. Without an open data set, an edit
// of another record is posted before the focus moves on.
bool TcxCustomDataController::CanFocusRecord(int RecordIndex) {
  if (!Provider()->IsDataSetOpen() && Provider()->IsEditing() &&
      Provider()->EditingRecordIndex() != RecordIndex)
    Post();
  return true;
}

void TcxCustomDataController::DeleteFocused() {
  const int row = GetFocusedRowIndex();
  if (row < 0 || !Provider()->CanDelete()) return;
  const TcxDataRowInfo info = GetRowInfo(row);
  // Group rows have levels 0 to LevelCount - 1 and data rows have LevelCount, so with two grouping
  // levels a row of level 2 is a single record.
  if (info.Level == DataControllerInfo()->DataGroups->LevelCount()) Provider()->Delete();
  else {
    // For a group row all its records are collected before the first one is deleted, because
    // deletions change the rows from which they are found.
    std::vector<int> records;
    FGroups->LoadRecordIndexesByRowIndex(records, row);
    Provider()->DeleteRecords(std::move(records));
  }
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !Provider()->CanDelete()) return;
  if (IsSingleSelect()) Provider()->Delete();
  else Provider()->DeleteSelection();
}

void TcxCustomDataController::FocusControl(int, bool& Done) { Done = false; }
void TcxCustomDataController::RefreshExternalData() {}
bool TcxCustomDataController::ExecuteAction(TObject*) { return false; }
bool TcxCustomDataController::UpdateAction(TObject*) { return false; }
void TcxCustomDataController::CheckBrowseMode() {}

// ---------------------------------------------------------------------------------------------
// New-item row

void TcxCustomDataController::SetUseNewItemRow(bool Value) {
  if (FUseNewItemRow == Value) return;
  // An edit in progress is cancelled and not posted, so what was typed in it is lost when the
  // new-item row is switched on or off.
  Cancel();
  ClearSelection();
  FUseNewItemRow = Value;
  Changed({dccData});
}

void TcxCustomDataController::SetNewItemRowFocused(bool Value) {
  if (FNewItemRowFocused == Value) return;
  TcxDataControllerUpdate update(this);
  // The flag still has its old value here. When the new-item row gains the focus, the focused row
  // is given up; when it loses it, the typed values are posted. The flag changes only after this,
  // so that Post still finds the new-item row focused, and the update holds back the notifications
  // until then.
  if (!FNewItemRowFocused) ChangeFocusedRowIndex(-1);
  else if (!IsDestroying()) Post();
  DataControllerInfo()->FocusedRecordChanged(true);
  FNewItemRowFocused = Value;
}

bool TcxCustomDataController::IsNewItemRowFocused() {
  // The flag may outlast its meaning: the row must also be in use, and no real record may have the
  // focus.
  return FNewItemRowFocused && FUseNewItemRow && GetFocusedRecordIndex() < 0;
}

void TcxCustomDataController::ResetNewItemRowFocusing() {
  if (!FNewItemRowFocused) return;
  FNewItemRowFocused = false;
  DataControllerInfo()->FocusedRecordChanged(true);
}

// The record is made at the first request and then reused until it is deleted or the storage drops
// its internal records. The index 0 stands for none.
int TcxCustomDataController::GetNewItemRecordIndex() {
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FStorage->AddInternalRecord();
  return FNewItemRecordIndex;
}

void TcxCustomDataController::InternalRecordsCleared(TcxDataStorage*) {
  FNewItemRecordIndex = 0;
  // The provider's backup for an edit is forgotten together with the internal records. FProvider
  // is tested directly, so clearing records does not create a provider.
  if (FProvider) FProvider->ForgetEditBackup();
}

// ---------------------------------------------------------------------------------------------
// Update bracket and notifications

// The storage's update follows the controller's, so that the items removed in one update (a view
// cleared or freed) leave the records moved once at its end.
void TcxCustomDataController::BeginUpdate() {
  if (FStorage) FStorage->BeginUpdate();
  DataControllerInfo()->BeginUpdate();
}

void TcxCustomDataController::EndUpdate() {
  TDestroyWatch watch(this);
  // The storage closes first, so the row structure makes its rows from records that already lie in
  // their final places.
  if (FStorage) FStorage->EndUpdate();
  DataControllerInfo()->EndUpdate();
  if (watch.Alive()) CheckChanges();
}

int TcxCustomDataController::LockCount() const { return FInfo ? FInfo->LockCount : 0; }

bool TcxCustomDataController::IsUpdateOpen() const {
  return FInfo && (FInfo->LockCount > 0 || FInfo->InUpdate());
}

// Outside an update the changes go out at once. Inside one they are united in FChanges and wait
// for the EndUpdate that closes it, so several changes of one kind give one notification.
void TcxCustomDataController::Changed(TcxDataControllerChanges Changes) {
  FChanges = FChanges + Changes;
  CheckChanges();
}

void TcxCustomDataController::CheckChanges() {
  if (FChanges.Empty() || IsUpdateOpen() || FDestroying) return;
  if (FReloadDeferred) {
    TDestroyWatch watch(this);
    // Cleared before LayoutChanged, because UpdateStructure skips LoadData while the flag is set.
    // No update is open at this point, so CheckStructure does not set it again.
    FReloadDeferred = false;
    LayoutChanged(1);
    // The reload opens and closes updates of its own and may have sent the changes already. In
    // that case FChanges is empty, and the call below finds nothing to tell.
    if (!watch.Alive() || IsUpdateOpen()) return;
  }
  SendPendingNotifications();
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* Info) {
  if (FOnUpdateControl) FOnUpdateControl(Info);
}

bool TcxCustomDataController::SendUpdateInfo(std::unique_ptr<TcxUpdateControlInfo> Info) {
  TDestroyWatch watch(this);
  UpdateControl(Info.get());
  return watch.Alive();
}

void TcxCustomDataController::SendDataNotification(bool& Alive, bool RowsKept) {
  TcxDataChangeKind kind = FPendingKind;
  const int item = FPendingItemIndex, record = FPendingRecordIndex;
  // A change that does not say exactly what it touched is widened in two steps. A value without an
  // item becomes a change of its record, so item -1 with record 5 gives dckRecord for 5. Without a
  // record it becomes dckAll, as with item 2 and record -1.
  if (kind == dckValue && item == -1) kind = dckRecord;
  if ((kind == dckValue || kind == dckRecord) && record == -1) kind = dckAll;
  TDestroyWatch watch(this);
  // The pending change is reset however the notification ends (when the controller still exists).
  TScopeExit reset([this, &watch] {
    // This scope exit is declared after the watch and so runs before it, while Alive() can still
    // be asked.
    if (!watch.Alive()) return;
    FPendingKind = dckAll;
    FPendingItemIndex = FPendingRecordIndex = -1;
    FDataChangePending = FPendingRowsKept = false;
  });
  auto info = std::make_unique<TcxDataChangedInfo>(kind, item, record);
  // The view may keep its rows only if DataChanged recorded the change as one that keeps them,
  // nothing wider was pending beside it, and the kind was not widened to dckAll above.
  info->RowsKept = RowsKept && FDataChangePending && FPendingRowsKept && kind != dckAll;
  Alive = SendUpdateInfo(std::move(info));
  // Reads the pending kind, record and item again for the record event, which is why they are
  // reset only at the end of the scope and not straight after the update info has been sent.
  if (Alive) NotifyDataChanged();
  Alive = watch.Alive();
}

void TcxCustomDataController::SendPendingNotifications() {
  TcxDataControllerChanges changes = FChanges;
  // Taken and emptied before any handler runs. What a handler changes goes into a fresh set and is
  // sent in its own right instead of being mixed into, or lost with, this round.
  FChanges = TcxDataControllerChanges();
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  bool alive = true;
  // Of these notifications only the widest is sent: a data change makes a layout notice needless,
  // and either of them the repainting of a single record.
  if (changes.Contains(dccData))
    SendDataNotification(alive, !changes.Contains(dccLayout) && !changes.Contains(dccDetails) &&
                                    !changes.Contains(dccSummary));
  else if (changes.Contains(dccLayout) || changes.Contains(dccDetails) ||
           changes.Contains(dccSummary))
    alive = SendUpdateInfo(std::make_unique<TcxLayoutChangedInfo>());
  else if (changes.Contains(dccUpdateRecord))
    alive = SendUpdateInfo(std::make_unique<TcxUpdateRecordInfo>(GetFocusedRecordIndex()));
  if (!alive) return;

  if (changes.Contains(dccFocus)) {
    // A focus change the search did not make ends the search.
    const bool searchFocus = FSearchFocusRecord != cxNullRecordIndex &&
                             FSearchFocusRecord == info->FocusingInfo->RecordIndex;
    // The note that a search moved the focus holds for one focus notification. Left standing, it
    // could later excuse a move to the same record that the search did not make.
    FSearchFocusRecord = cxNullRecordIndex;
    if (FSearching && !searchFocus && !(FSearch && FSearch->Locked())) {
      FSearching = false;
      FSearchText.clear();
      // Added to the local set and not to FChanges, so the search notice still goes out further
      // down in this same round.
      changes.Include(dccSearch);
    }
    const TcxDataFocusingInfo* prev = info->PrevFocusingInfo.get();
    const TcxDataFocusingInfo* now = info->FocusingInfo.get();
    if (prev->RowIndex != now->RowIndex &&
        !SendUpdateInfo(std::make_unique<TcxFocusedRowChangedInfo>(prev->RowIndex, now->RowIndex)))
      return;
    // Sent whenever there is or was a focused record, even if its index is the same: after a
    // deletion the same number may stand for another record. It also goes out when just the focus
    // of the new-item row changed.
    if ((prev->RecordIndex != -1 || now->RecordIndex != -1 || prev->NewItemRowFocusingChanged) &&
        !SendUpdateInfo(std::make_unique<TcxFocusedRecordChangedInfo>(
            prev->RecordIndex, now->RecordIndex, prev->RowIndex, now->RowIndex,
            prev->NewItemRowFocusingChanged)))
      return;
    // The old focus is replaced only after both notices have gone out, since both are built from
    // it.
    info->PrevFocusingInfo->Assign(info->FocusingInfo.get());
  }
  if (changes.Contains(dccSelection)) {
    const int count = GetSelectedCount();
    // The short form names the old and the new row and fits when at most one row was selected both
    // before and now. Going from row 3 to row 5 gives 3 and 5; going from two selected rows to one
    // uses the form without rows.
    const int row = count == 1 ? GetSelectedRowIndex(0) : -1;
    std::unique_ptr<TcxSelectionChangedInfo> selection =
        count <= 1 && FPrevSelectedCount <= 1
            ? std::make_unique<TcxSelectionChangedInfo>(
                  FPrevSelectedCount == 1 ? FPrevSelectedRow : -1, row)
            : std::make_unique<TcxSelectionChangedInfo>();
    // Remembered before sending, so that a handler which changes the selection again is compared
    // with the present state and not with the one before it.
    FPrevSelectedCount = count;
    FPrevSelectedRow = row;
    if (!SendUpdateInfo(std::move(selection))) return;
  }
  if (changes.Contains(dccSearch) && !SendUpdateInfo(std::make_unique<TcxSearchChangedInfo>()))
    return;
  if (changes.Contains(dccBookmark) && !SendUpdateInfo(std::make_unique<TcxBookmarkChangedInfo>()))
    return;
  TDestroyWatch watch(this);
  if (changes.Contains(dccGrouping) && !IsOwnerReading() && FOnGroupingChanged) {
    FOnGroupingChanged(this);
    if (!watch.Alive()) return;
  }
  // A handler that sorts again leads back here, and the flag keeps it from being called inside
  // itself. While the owner is being read from its stream the event is not raised.
  if (changes.Contains(dccSorting) && !IsOwnerReading() && !FSortingEventRunning &&
      FOnSortingChanged) {
    FSortingEventRunning = true;
    {
      // The re-entry flag is cleared however the handler ends (when the controller still exists).
      TScopeExit clear([this, &watch] {
        if (watch.Alive()) FSortingEventRunning = false;
      });
      FOnSortingChanged(this);
    }
    if (!watch.Alive()) return;
  }
  // A clone loaded its records: the pattern's focus follows its source.
  if (changes.Contains(dccDetailLoaded))
    if (TcxCustomDataController* pattern = GetPatternDataController(); pattern != this)
      pattern->SyncFocused();
}

void TcxCustomDataController::NotifyDataChanged() {
  if (IsDestroying()) return;
  if (!FOnDataChanged && !FOnRecordChanged && FDataChangedListeners.empty()) return;
  if (IsLoading()) {
    // While the owner is loading, any number of changes leave just this mark, and Loaded raises
    // the events once for all of them.
    FDataChangedPending = true;
    return;
  }
  TDestroyWatch watch(this);
  // A pattern only defines a detail level: the record events are its clones'.
  if (!IsPattern()) {
    if ((FPendingKind == dckValue || FPendingKind == dckRecord) && FPendingRecordIndex != -1 &&
        FOnRecordChanged) {
      FOnRecordChanged(this, FPendingRecordIndex, FPendingItemIndex);
      if (!watch.Alive()) return;
    }
    if (FOnDataChanged) {
      FOnDataChanged(this);
      if (!watch.Alive()) return;
    }
  }
  // In grid mode with the provider locked the listeners are not called; the two events above have
  // been raised by then.
  if (IsGridMode() && Provider()->LockCount() > 0) return;
  // The loop runs over a copy because a listener may add or remove listeners. One that is removed
  // during the round may therefore still be called in it.
  const std::vector<TcxDataChangedEvent> listeners = FDataChangedListeners;
  for (const TcxDataChangedEvent& listener : listeners) {
    listener(this);
    if (!watch.Alive()) return;
  }
}

void TcxCustomDataController::Loaded() {
  // The stored filter criteria are taken up before the delayed data event, so that its handlers
  // find the filter in place.
  if (FFilter) FFilter->LoadStoredCriteria();
  if (FDataChangedPending) {
    FDataChangedPending = false;
    NotifyDataChanged();
  }
  if (FAfterSummaryPending && FSummary) FSummary->DoAfterSummary();
  FAfterSummaryPending = false;
}

void TcxCustomDataController::DataChanged(TcxDataChangeKind Kind, int ItemIndex, int RecordIndex) {
  // Merged into the pending change: a full change pending stays full (a later change of one
  // record must not narrow it), another record makes it full, another item of the same record
  // makes it a record change.
  const bool rowsRemade = FDataChangePending && !FPendingRowsKept;
  // For example, a change of item 2 in record 5 is followed by one of item 3 in record 5: the
  // pending change becomes dckRecord for record 5 with item -1. A further change in record 6 makes
  // it dckAll, and it stays so until it has been sent.
  if (!FDataChangePending) {
    FPendingKind = Kind;
    FPendingItemIndex = ItemIndex;
    FPendingRecordIndex = RecordIndex;
  } else if (FPendingKind == dckAll || RecordIndex != FPendingRecordIndex) {
    FPendingKind = dckAll;
    FPendingItemIndex = ItemIndex;
    FPendingRecordIndex = RecordIndex;
  } else if (Kind != dckValue || (FPendingKind == dckValue && ItemIndex == FPendingItemIndex)) {
    FPendingKind = Kind;
    FPendingItemIndex = ItemIndex;
  } else {
    FPendingKind = dckRecord;
    FPendingItemIndex = -1;
  }
  // Inside an open update whose pending change already makes the rows again (a record appended
  // or deleted, or a value changed under a sort or a filter), a further change of a record's
  // values adds nothing but the merge above: the refresh at the update's end and the data
  // notification are asked for already, and the rows stay unkept. Filling the records appended
  // in one update so costs their values alone.
  if ((Kind == dckValue || Kind == dckRecord) && rowsRemade && FStorage && FStorage->InUpdate() &&
      DataControllerInfo()->RefreshPending() &&
      (FChanges.Contains(dccData) || !RecordChangeKeepsRows(RecordIndex))) {
    ResetMasterHasChildren();
    return;
  }
  // Rows can be kept only for a change of values inside an existing record. The result is joined
  // with that of the earlier pending changes, so a single change that remakes the rows settles it
  // for the whole batch.
  const bool kept = (Kind == dckValue || Kind == dckRecord) && RecordChangeKeepsRows(RecordIndex);
  // (Rows made again since the last notification are not kept.)
  FPendingRowsKept = kept && (FDataChangePending ? FPendingRowsKept : !FChanges.Contains(dccData));
  FDataChangePending = true;

  TDestroyWatch watch(this);
  if (Kind == dckAll) UpdateStructure(false);
  else if (kept) {
    // The record list stays as it is: the change is only told (the rows are not made again).
    Changed({dccData});
  } else {
    if (Kind == dckNewRecord || Kind == dckDeleteRecord)
      DataControllerInfo()->FocusedRecordChanged(false);
    TcxDataControllerUpdate update(this);
    DataControllerInfo()->Refresh();
  }
  if (watch.Alive()) ResetMasterHasChildren();
}

void TcxCustomDataController::ResetMasterHasChildren() {
  if (TcxCustomDataController* master = GetMasterDataController()) {
    const TcxDataControllerEditState state = GetEditState();
    // While a record is being inserted or edited here, the master's knowledge of which records
    // have details is left alone; it is reset by changes outside an edit.
    if (!state.Contains(dceInsert) && !state.Contains(dceEdit)) master->ResetHasChildrenFlags();
  }
}

// True only when no value can influence which rows exist or in what order: a stored record, no
// sorting, grouping or filter, no relations and no summary items. A new feature that makes rows
// depend on values needs its own test here, or the view would keep outdated rows.
bool TcxCustomDataController::RecordChangeKeepsRows(int RecordIndex) {
  if (RecordIndex < 0 || RecordIndex >= GetRecordCount() || IsGridMode() || IsProviderMode())
    return false;
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  if (info->SortingFieldList->Count() > 0 || info->GroupingFieldList->Count() > 0 ||
      HasIncrementalFilter() || (Filter() && Filter()->IsFiltering()))
    return false;
  // A detail level hangs on its master's values; a summary sums them.
  if (HasRelations() && Relations()->Count() > 0) return false;
  if (HasSummary() && (Summary()->FooterSummaryItems()->Count() > 0 ||
                       Summary()->DefaultGroupSummaryItems()->Count() > 0 ||
                       Summary()->SummaryGroups()->Count() > 0))
    return false;
  return true;
}

void TcxCustomDataController::DataScrolled(int) { SyncFocused(); }

void TcxCustomDataController::DataRefreshed() {
  Cancel();
  Refresh();
  CheckBookmarkValid(-1);
  // The present selection becomes the starting point for the next selection notice, so that the
  // notice does not name a row from before the refresh.
  SaveSelectionState();
}

void TcxCustomDataController::Refresh() {
  TcxDataControllerUpdate update(this);
  DataControllerInfo()->Refresh();
}

void TcxCustomDataController::UpdateInfo(bool View) { DataControllerInfo()->ChangeSummary(View); }

void TcxCustomDataController::CalculateSummaries() {
  if (FSummary) FSummary->Calculate();
}

void TcxCustomDataController::AddDataChangedListener(TcxDataChangedEvent Method) {
  FDataChangedListeners.push_back(Method);
}

void TcxCustomDataController::RemoveDataChangedListener(TcxDataChangedEvent Method) {
  // Removes one entry per call; a listener that was added twice needs two removals. An unknown one
  // is ignored.
  auto it = std::find(FDataChangedListeners.begin(), FDataChangedListeners.end(), Method);
  if (it != FDataChangedListeners.end()) FDataChangedListeners.erase(it);
}

void TcxCustomDataController::AddDestroyWatch(TcxCustomDataController** Address) {
  if (std::find(FDestroyWatches.begin(), FDestroyWatches.end(), Address) == FDestroyWatches.end())
    FDestroyWatches.push_back(Address);
}

void TcxCustomDataController::RemoveDestroyWatch(TcxCustomDataController** Address) {
  auto it = std::find(FDestroyWatches.begin(), FDestroyWatches.end(), Address);
  if (it != FDestroyWatches.end()) FDestroyWatches.erase(it);
}

void TcxCustomDataController::ClearDestroyWatches() {
  // Writes through every registered address, so each must still be valid. Whoever registers a
  // pointer has to deregister it before the pointer goes out of scope, as TDestroyWatch does in
  // its destructor.
  for (TcxCustomDataController** address : FDestroyWatches) *address = nullptr;
  FDestroyWatches.clear();
}

void TcxCustomDataController::LockProvider() {
  // The controller keeps a count of its own beside the provider's lock, so each call needs a
  // matching UnlockProvider.
  ++FProviderLockCount;
  Provider()->Lock();
}

void TcxCustomDataController::UnlockProvider() {
  Provider()->Unlock();
  --FProviderLockCount;
}

// ---------------------------------------------------------------------------------------------
// Structure and loading

void TcxCustomDataController::ActiveChanged(bool Active) {
  FActive = Active;
  CheckStructure(Provider()->IsActive());
  // With the activation the records of this detail may have come or gone, so the master has to
  // find out again which of its records have children.
  if (TcxCustomDataController* master = GetMasterDataController()) master->ResetHasChildrenFlags();
}

void TcxCustomDataController::LayoutChanged(int) { CheckStructure(Provider()->IsActive()); }

void TcxCustomDataController::CheckStructure(bool AUpdateFields) {
  // Updating fields or loading may lead back here through LayoutChanged; the inner call returns at
  // once and the outer one finishes the work.
  if (FCheckingStructure) return;
  FCheckingStructure = true;
  TScopeExit reset([this] { FCheckingStructure = false; });
  // Under an open update the load is put off: UpdateStructure still brings the fields up to date
  // but skips LoadData, and CheckChanges starts the check again once the update has closed.
  if (LockCount() > 0) FReloadDeferred = true;
  if (IsReloadNeeded()) UpdateStructure(AUpdateFields);
}

void TcxCustomDataController::UpdateStructure(bool AUpdateFields) {
  {
    TcxDataControllerUpdate update(this);
    if (IsReloadNeeded()) {
      // Fields come before data, because records are read into the value definitions of the
      // fields.
      if (AUpdateFields || Provider()->HasItemsStructure()) UpdateFields();
      if (!FReloadDeferred) LoadData();
    }
    DataControllerInfo()->Refresh();
    FRestructurePending = false;
  }
}

void TcxCustomDataController::Restructure() {
  TcxDataControllerUpdate update(this);
  // The edit is ended and the records, handles and bookmark are dropped before the storage changes
  // its mode, so that nothing goes on pointing into records of the old form.
  Provider()->EndEditing();
  FStorage->ClearRecords(false);
  Provider()->RecordHandlesChanged(false);
  DoClearBookmark();
  RecordsChanged(-1);
  FStorage->SetStoredOnly(IsProviderMode() || IsGridMode());
  // The record handle field exists in provider mode only. It holds the integer by which the source
  // knows each record and is internal, so it does not count as one of the view's items.
  if (!IsProviderMode()) {
    delete FRecordHandleField; // clears the reference through FieldRemoved
    FRecordHandleField = nullptr;
  } else if (!FRecordHandleField) {
    FRecordHandleField = AddInternalField();
    FRecordHandleField->AssignValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
  }
  // Makes IsReloadNeeded answer True outside provider mode too; without it the LayoutChanged call
  // below would leave the controller empty. UpdateStructure clears it.
  FRestructurePending = true;
  LayoutChanged(2);
}

void TcxCustomDataController::UpdateFields() {
  for (int i = 0; i < FFields->Count(); ++i) FFields->Items(i)->SetVisited(false);
  // Updating a field may delete others and shift the list. With fields A, B and C, if updating B
  // deletes A, the next index would step over C. The walk then starts again from 0, and the
  // visited marks keep a field from being updated twice.
  bool restart = true;
  while (restart) {
    restart = false;
    for (int i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* field = FFields->Items(i);
      if (field->Visited()) continue;
      field->SetVisited(true);
      // Cleared before each call, so that afterwards it tells whether this very field's update
      // deleted one.
      FFields->SetFieldDestroyed(false);
      UpdateField(field);
      if (FFields->FieldDestroyed()) {
        restart = true;
        break;
      }
    }
  }
}

void TcxCustomDataController::LoadData() {
  TcxCustomDataProvider* provider = Provider();
  // During an append through the provider in append mode the records already stored are kept;
  // every other load starts by emptying the storage.
  if (!(IsProviderAppendMode() && FAppendingThroughProvider)) {
    FStorage->ClearRecords(provider->PostingFromSource());
    provider->RecordHandlesChanged(false);
  }
  if (provider->IsActive() && !IsProviderAppendMode()) {
    if (IsPattern()) {
      // A pattern loads none; the records it held are gone all the same.
    } else if (IsGridMode()) {
      FStorage->BeginLoad();
      TScopeExit endLoad([this] { FStorage->EndLoad(); });
      provider->LoadGridModeBuffer();
    } else {
      // A failed load releases the notify lock but leaves the cursor where the failure left it.
      TNotifyLock lock(provider);
      provider->SavePos();
      provider->First();
      // Going to the first record may show that the source has lost its structure. The fields are
      // then updated before any record is read into them.
      if (provider->StructureLost()) UpdateFields();
      {
        // The storage ends loading however the load ends (the records read so far stay).
        FStorage->BeginLoad();
        TScopeExit endLoad([this] { FStorage->EndLoad(); });
        // In provider mode only the handles are loaded, and values are fetched from the source
        // when asked for. Otherwise every record up to the end is copied into the storage through
        // one shared reader.
        if (IsProviderMode()) provider->LoadRecordHandles();
        else {
          auto reader = provider->GetValueDefReaderClass().Create(provider);
          while (!provider->IsEOF()) {
            AddLoadedRecord(reader.get());
            provider->Next();
          }
        }
      }
      provider->RestorePos();
    }
    // Reached even for a pattern, which loads nothing. The rows are brought in line first, since
    // the focus is then looked up among them.
    RecordsChanged(-1);
    SyncFocused();
  }
  // Also told when the provider is not active, because the records cleared above are gone and the
  // view must learn of it.
  Changed({dccData});
  AfterLoadData();
}

void TcxCustomDataController::DataLoaded() {}

// ---------------------------------------------------------------------------------------------
// Rows and focus

int TcxCustomDataController::GetRowCount() { return DataControllerInfo()->GetRowCount(); }

TcxDataRowInfo TcxCustomDataController::GetRowInfo(int RowIndex) {
  TcxDataRowInfo info;
  DataControllerInfo()->GetRowInfo(RowIndex, info);
  return info;
}

int TcxCustomDataController::GetRowIndexByRecordIndex(int RecordIndex, bool MakeVisible) {
  CheckRecordIndex(RecordIndex);
  return DataControllerInfo()->GetRowIndexByRecordIndex(RecordIndex, MakeVisible);
}

AnsiString TcxCustomDataController::GetRowDisplayText(const TcxDataRowInfo& RowInfo,
                                                      int ItemIndex) {
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  // On a group row the item asked for gives way to the field the row is grouped by. With two
  // grouping levels a row of level 1 shows the second grouping field, and a data row of level 2
  // keeps ItemIndex. The new-item record is no group row, whatever its level says.
  if ((FNewItemRecordIndex == 0 || RowInfo.RecordIndex != FNewItemRecordIndex) &&
      RowInfo.Level < info->GroupingFieldList->Count())
    ItemIndex = info->GroupingFieldList->Items(RowInfo.Level).Field->Index();
  return GetDisplayText(RowInfo.RecordIndex, ItemIndex);
}

Variant TcxCustomDataController::GetRowValue(const TcxDataRowInfo& RowInfo, int ItemIndex) {
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  if ((FNewItemRecordIndex == 0 || RowInfo.RecordIndex != FNewItemRecordIndex) &&
      RowInfo.Level < info->GroupingFieldList->Count())
    ItemIndex = info->GroupingFieldList->Items(RowInfo.Level).Field->Index();
  return GetValue(RowInfo.RecordIndex, ItemIndex);
}

int TcxCustomDataController::GetFilteredRecordCount() {
  return DataControllerInfo()->GetRecordListCount();
}

int TcxCustomDataController::GetFilteredRecordIndex(int Index) {
  return DataControllerInfo()->GetRecordListItem(Index);
}

int TcxCustomDataController::GetFilteredIndexByRecordIndex(int RecordIndex) {
  return DataControllerInfo()->GetRecordListIndex(RecordIndex);
}

void TcxCustomDataController::ForEachRow(
    bool SelectedOnly, const std::function<void(int RowIndex, const TcxDataRowInfo&)>& Proc) {
  if (SelectedOnly) {
    // The count is read again on each pass, so a Proc that changes the selection changes the walk.
    // Selected entries without a row at present give -1 and are skipped.
    for (int i = 0; i < GetSelectedCount(); ++i)
      if (const int row = GetSelectedRowIndex(i); row >= 0) Proc(row, GetRowInfo(row));
  } else
    for (int row = 0; row < GetRowCount(); ++row) Proc(row, GetRowInfo(row));
}

int TcxCustomDataController::GetFocusedRowIndex() {
  return DataControllerInfo()->GetFocusedRowIndex();
}

int TcxCustomDataController::GetFocusedRecordIndex() {
  return DataControllerInfo()->GetFocusedRecordIndex();
}

bool TcxCustomDataController::ChangeFocusedRowIndex(int RowIndex) {
  TcxCustomDataProvider* provider = Provider();
  // The focus change can be refused only in sync mode, outside an insertion step, and when the row
  // really differs. False means refused; asking for the row that has the focus already returns
  // True.
  if (provider->IsSyncMode() && !provider->InsertingInStep() && RowIndex != GetFocusedRowIndex() &&
      !CanChangeFocusedRow())
    return false;
  DataControllerInfo()->ChangeFocusedRowIndex(RowIndex);
  return true;
}

bool TcxCustomDataController::ChangeFocusedRecordIndex(int RecordIndex) {
  return ChangeFocusedRowIndex(GetRowIndexByRecordIndex(RecordIndex, true));
}

void TcxCustomDataController::GotoFirst() {
  if (IsGridMode()) Provider()->First();
  else ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::GotoLast() {
  if (IsGridMode()) Provider()->Last();
  else ChangeFocusedRowIndex(GetRowCount() - 1);
}

void TcxCustomDataController::GotoNext() {
  if (IsGridMode()) Provider()->Next();
  else ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
}

void TcxCustomDataController::GotoPrev() {
  if (IsGridMode()) Provider()->Prior();
  else ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() - 1, 0));
}

void TcxCustomDataController::MoveBy(int Distance) {
  if (IsGridMode()) Provider()->MoveBy(Distance);
  else ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() + Distance, 0));
}

void TcxCustomDataController::Scroll(int Distance) {
  if (IsGridMode()) Provider()->Scroll(Distance);
}

bool TcxCustomDataController::IsBOF() {
  if (IsGridMode()) return Provider()->IsBOF();
  // With no rows the controller is at its beginning and at its end at the same time, so loops that
  // run until either one stop at once.
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}

bool TcxCustomDataController::IsEOF() {
  if (IsGridMode()) return Provider()->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

int TcxCustomDataController::GetFocusingRecordIndex() {
  TcxCustomDataProvider* provider = Provider();
  // With an open data set in sync mode the cursor of the set decides which record should have the
  // focus; otherwise the row structure keeps the one it has.
  if (provider->IsDataSetOpen() && provider->IsSyncMode()) return provider->GetCurrentRecordIndex();
  return DataControllerInfo()->GetFocusedRecordIndex();
}

void TcxCustomDataController::SyncFocused() {
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  // With the provider locked and the row structure in the middle of moving the focus, this call
  // would reset the very focus that is being set.
  if (Provider()->LockCount() > 0 && info->FocusingFlag) return;
  info->ResetFocusedRow();
}

int TcxCustomDataController::GetActiveRecordIndex() { return GetFocusedRecordIndex(); }
bool TcxCustomDataController::CanChangeFocusedRow() { return true; }
void TcxCustomDataController::BeforeFocusedRowChange(int) {}

void TcxCustomDataController::CheckFocusedRow() {
  if (GetFocusedRecordIndex() < 0 && GetRowCount() > 0) ChangeFocusedRowIndex(GetRowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Bookmark

void TcxCustomDataController::SaveBookmark() {
  if (DoSaveBookmark()) Changed({dccBookmark});
}

bool TcxCustomDataController::DoSaveBookmark() {
  const int record = GetFocusedRecordIndex();
  // Saving with no record focused (-1) takes an existing bookmark away, which counts as a change.
  // Marking the same record again does not.
  if (record == FBookmarkRecordIndex) return false;
  FBookmarkRecordIndex = record;
  return true;
}

void TcxCustomDataController::GotoBookmark() {
  if (IsBookmarkAvailable()) DoGotoBookmark();
}

void TcxCustomDataController::DoGotoBookmark() { ChangeFocusedRecordIndex(FBookmarkRecordIndex); }

void TcxCustomDataController::ClearBookmark() {
  // Asked before clearing, so that a notice goes out only if there was a bookmark to lose.
  const bool was = IsBookmarkAvailable();
  DoClearBookmark();
  if (was != IsBookmarkAvailable()) Changed({dccBookmark});
}

void TcxCustomDataController::DoClearBookmark() { FBookmarkRecordIndex = -1; }
bool TcxCustomDataController::IsBookmarkAvailable() { return FBookmarkRecordIndex != -1; }

bool TcxCustomDataController::IsBookmarkRow(int RowIndex) {
  return IsBookmarkAvailable() && GetRowInfo(RowIndex).RecordIndex == FBookmarkRecordIndex;
}

void TcxCustomDataController::CheckBookmarkValid(int RecordIndex) {
  if (IsBookmarkAvailable() && IsBookmarkRecordAffected(RecordIndex)) {
    DoClearBookmark();
    Changed({dccBookmark});
  }
}

bool TcxCustomDataController::IsBookmarkRecordAffected(int RecordIndex) {
  // A named record affects the bookmark if it is the same one. Beyond that the bookmark is lost
  // when its record no longer exists (record 5 of 5) or is not among the shown records, as when a
  // filter hides it. With -1 only these last two tests apply.
  if (RecordIndex != -1 && RecordIndex == FBookmarkRecordIndex) return true;
  return FBookmarkRecordIndex >= GetRecordCount() ||
         DataControllerInfo()->GetRecordListIndex(FBookmarkRecordIndex) < 0;
}

// ---------------------------------------------------------------------------------------------
// Sorting and comparison

void TcxCustomDataController::SetSortOrderOf(int ItemIndex, TcxDataSortOrder SortOrder) {
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  if (info->SortingFieldList->GetSortOrder(field) == SortOrder) return;
  FSortingChanged = true;
  info->SetSortOrderOf(field, SortOrder);
}

void TcxCustomDataController::ChangeSortIndex(int ItemIndex, int SortIndex) {
  CheckItemIndex(ItemIndex);
  if (SortIndex == GetItemSortIndex(ItemIndex)) return;
  DataControllerInfo()->ChangeSortIndex(FieldOfItemIndex(ItemIndex), SortIndex);
}

void TcxCustomDataController::ClearSorting(bool KeepGroupedItems) {
  DataControllerInfo()->ClearSorting(KeepGroupedItems);
}

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  const TcxDataSortOrder grouped = info->GroupingFieldList->GetSortOrder(field);
  // Grouping sorts the records too, so for a grouped field the order of the grouping is given
  // before that of the sorting list.
  return grouped != soNone ? grouped : info->SortingFieldList->GetSortOrder(field);
}

int TcxCustomDataController::GetItemSortIndex(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  return DataControllerInfo()->SortingFieldList->Find(FieldOfItemIndex(ItemIndex));
}

int TcxCustomDataController::CompareRecordsBySortInfo(int RecordIndex1, int RecordIndex2,
                                                      const TcxSortingFieldInfo& SortInfo) {
  const int c = CompareByField(RecordIndex1, RecordIndex2, SortInfo.Field);
  // The sign is turned for a descending order after the comparison, so the results of an OnCompare
  // handler are turned as well; the handler always compares as if ascending.
  return SortInfo.SortOrder == soDescending ? -c : c;
}

int TcxCustomDataController::CompareEqualRecords(int RecordIndex1, int RecordIndex2) {
  // Records equal in every sort field keep the order in which they are stored: 3 against 7 gives
  // -4, so 3 comes first.
  return RecordIndex1 - RecordIndex2;
}

int TcxCustomDataController::RawCompare(int RecordIndex1, int RecordIndex2, TcxValueDef* ValueDef) {
  // Two stored records are compared directly in the storage. Only when an internal record takes
  // part, as when values to be located are held in one, is the longer way below needed.
  if (RecordIndex1 >= 0 && RecordIndex2 >= 0)
    return FStorage->CompareRecords(RecordIndex1, RecordIndex2, ValueDef);
  // An internal record is read through its family's twin definition.
  auto read = [&](int RecordIndex, const void*& Ref) -> bool { // True: null
    Ref = nullptr;
    // Internal records have their own set of definitions, each linked to the one it stands for.
    // The two values are read through different definitions but compared by the rules of ValueDef.
    TcxValueDef* def =
        RecordIndex < 0 ? FStorage->InternalValueDefs()->FindByLink(ValueDef) : ValueDef;
    if (!def || !FStorage->RecordBufferOf(RecordIndex)) return true;
    return FStorage->GetValueRef(RecordIndex, def, Ref);
  };
  const void *ref1, *ref2;
  const bool null1 = read(RecordIndex1, ref1), null2 = read(RecordIndex2, ref2);
  if (!FStorage->RecordBufferOf(RecordIndex1) || !FStorage->RecordBufferOf(RecordIndex2)) {
    const bool none1 = !FStorage->RecordBufferOf(RecordIndex1),
               none2 = !FStorage->RecordBufferOf(RecordIndex2);
    // A record without a buffer comes before any record that has one, even one whose value is
    // null; two without a buffer are equal.
    return none1 ? (none2 ? 0 : -1) : 1;
  }
  return ValueDef->CompareRefsWithNulls(null1, null2, ref1, ref2);
}

int TcxCustomDataController::StringCompare(const Variant& V1, const Variant& V2) {
  // Null before every text, the empty one included, as in every other comparison of a sort.
  if (V1.IsNull() || V2.IsNull()) return V1.IsNull() ? (V2.IsNull() ? 0 : -1) : 1;
  const AnsiString a = VarToStr(V1), b = VarToStr(V2);
  if (FOptions.Contains(dcoAnsiSort))
    return FOptions.Contains(dcoCaseInsensitive) ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
  if (FOptions.Contains(dcoCaseInsensitive)) {
    // The result of compare() may be any positive or negative number and is brought down to -1, 0
    // or 1. Folding both sides to upper case makes "abc" and "ABC" equal here.
    const int c = AnsiUpperCase(a).compare(AnsiUpperCase(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return CompareVariants(Variant(a), Variant(b));
}

int TcxCustomDataController::CompareByField(int RecordIndex1, int RecordIndex2,
                                            TcxCustomDataField* Field) {
  // The quick way: with no handler and no conversion the values are compared where they lie,
  // without making Variants. A field without a value definition makes all records equal.
  if (!FOnCompare && !IsConversionNeeded(Field)) {
    TcxValueDef* def = Field->ValueDef();
    if (!def) return 0;
    if (IsProviderMode()) return Provider()->CompareRecordValues(RecordIndex1, RecordIndex2, Field);
    return RawCompare(RecordIndex1, RecordIndex2, def);
  }
  // The source's own comparison knows only its own records, so both indexes must be stored ones;
  // an internal record falls through to the comparison of Variants.
  if (!FOnCompare && IsProviderMode() && RecordIndex1 >= 0 && RecordIndex2 >= 0 &&
      Provider()->CustomDataSource()->IsNativeCompare())
    return Provider()->NativeCompare(RecordIndex1, RecordIndex2, Field);
  const Variant v1 = GetComparedValue(RecordIndex1, Field);
  const Variant v2 = GetComparedValue(RecordIndex2, Field);
  if (FOnCompare) {
    // A handler that does not set the result leaves 0, so the two records count as equal.
    int compare = 0;
    FOnCompare(this, RecordIndex1, RecordIndex2, Field->Index(), v1, v2, compare);
    return compare;
  }
  if (IsStringCompare(Field)) return StringCompare(v1, v2);
  return CompareVariants(v1, v2);
}

Variant TcxCustomDataController::GetComparedValue(int RecordIndex, TcxCustomDataField* Field) {
  if (Field->SortConversion() == 2) return Variant(GetFieldDisplayText(RecordIndex, Field));
  return GetFieldValue(RecordIndex, Field);
}

bool TcxCustomDataController::IsConversionNeeded(TcxCustomDataField* Field) {
  // A non-zero setting on the field decides alone: positive means convert, negative means compare
  // the raw values. With 2, GetComparedValue takes the display text. At 0 the field's flags, the
  // text options and the abilities of the source decide.
  if (Field->SortConversion() != 0) return Field->SortConversion() > 0;
  if (Field->GenericCompare() || IsStringCompare(Field) || IsDisplayTextCompare(Field)) return true;
  return IsProviderMode() && !Provider()->CustomDataSource()->IsInfoForCompareSupported();
}

bool TcxCustomDataController::IsStringCompare(TcxCustomDataField* Field) {
  // Text needs its own comparison only when one of the two options asks for it; otherwise the raw
  // comparison serves for text fields as well.
  if (!FOptions.Contains(dcoAnsiSort) && !FOptions.Contains(dcoCaseInsensitive)) return false;
  TcxValueTypeClass type = Field->ValueTypeClass();
  return type && type->HoldsText();
}

bool TcxCustomDataController::IsDisplayTextCompare(TcxCustomDataField* Field) {
  return FOptions.Contains(dcoSortByDisplayText) && !FLocating && !Field->IsInternal() &&
         GetItemSortByDisplayText(Field->Index());
}

void TcxCustomDataController::SetOnCompare(TcxDataControllerCompareEvent Value) {
  FOnCompare = Value;
}

// A binary search over the shown records, which must be sorted by the total sorting list.
// Comparing the first FieldCount sort fields is enough. Where several records match, the one the
// halving meets first is returned, not necessarily the topmost. With 7 rows the first probe is
// position 3.
int TcxCustomDataController::LocateRecordIndexBySorting(int LocateRecordIndex, int FieldCount) {
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  const TcxSortingFieldList* sorting = info->TotalSortingFieldList.get();
  FieldCount = std::min(FieldCount, sorting->Count());
  int low = 0, high = info->GetRecordListCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int record = info->GetRecordListItem(middle);
    int c = 0;
    for (int i = 0; i < FieldCount && c == 0; ++i)
      c = CompareRecordsBySortInfo(record, LocateRecordIndex, sorting->Items(i));
    // With no fields to compare c stays 0 at the first probe; that is no match, so the answer is
    // -1.
    if (c == 0) return FieldCount > 0 ? record : -1;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

int TcxCustomDataController::LocateRecordIndexByScan(
    int LocateRecordIndex, const std::vector<TcxCustomDataField*>& Fields) {
  // Without this test an empty list would make the first record match, as nothing could differ.
  if (Fields.empty()) return -1;
  // Runs over all records, including those a filter hides, and needs no sorted order. The first
  // match in storage order is returned.
  for (int r = 0; r < GetRecordCount(); ++r) {
    bool equal = true;
    for (TcxCustomDataField* field : Fields)
      if (CompareByField(r, LocateRecordIndex, field) != 0) {
        equal = false;
        break;
      }
    if (equal) return r;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Grouping and filtering hooks

void TcxCustomDataController::CheckGridModeGrouping() {
  TcxCustomDataProvider* provider = Provider();
  // Read before SetGrouped, which may switch the provider into or out of grid mode. Only a real
  // switch is worth a Restructure, since that drops all records.
  const bool wasGridMode = provider->IsGridMode();
  provider->SetGrouped(DataControllerInfo()->GroupingFieldList->Count() > 0);
  if (provider->IsGridMode() != wasGridMode) Restructure();
}

bool TcxCustomDataController::HasIncrementalFilter() {
  return FIncrementalFilterField && !FIncrementalFilterText.empty();
}

bool TcxCustomDataController::IsIncrementalFilterMatch(int RecordIndex) {
  // Read in place where it can be: the filter runs over every record for each typed key.
  const AnsiString* text = nullptr;
  const size_t n = FIncrementalFilterFolded.size();
  if (n != 0 && GetFieldDisplayTextRef(RecordIndex, FIncrementalFilterField, text)) {
    // Matching is by the start of the text, so anything shorter than the filter cannot match. With
    // "an" typed, "Anna" matches and "Jan" does not.
    if (!text || text->size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (AnsiUpperChar((*text)[i]) != FIncrementalFilterFolded[i]) return false;
    return true;
  }
  // The way for provider and grid modes, and for an empty filter text. It has to give the same
  // answers as the loop above, since which of the two runs depends only on where the text lies.
  return MatchTextCaseInsensitive(GetFieldDisplayText(RecordIndex, FIncrementalFilterField),
                                  FIncrementalFilterText, true);
}

AnsiString TcxCustomDataController::GetIncrementalFilterText() { return FIncrementalFilterText; }

int TcxCustomDataController::SetIncrementalFilter(int ItemIndex, const AnsiString& Text) {
  CheckItemIndex(ItemIndex);
  FIncrementalFilterField = FieldOfItemIndex(ItemIndex);
  FIncrementalFilterText = Text;
  // Folded once per change of the filter and not once per record, which is what lets the match
  // read the stored text in place.
  FIncrementalFilterFolded = AnsiUpperCase(Text);
  Refresh();
  // The editing record stays in the rows whether it matches or not: the answer is a match.
  for (int i = 0; i < GetFilteredRecordCount(); ++i) {
    const int record = GetFilteredRecordIndex(i);
    // With an empty text there is no filter, so the first shown record is the answer; -1 means
    // that no shown record matches.
    if (!HasIncrementalFilter() || IsIncrementalFilterMatch(record)) return record;
  }
  return -1;
}

bool TcxCustomDataController::ChangeIncrementalFilterText(const AnsiString& Text) {
  if (!FIncrementalFilterField || Text == FIncrementalFilterText) return false;
  SetIncrementalFilter(FIncrementalFilterField->Index(), Text);
  return true;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  // Noted before the fields are cleared, because HasIncrementalFilter reads them. With no filter
  // in force no rows were hidden, and no refresh is needed.
  const bool active = HasIncrementalFilter();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  FIncrementalFilterFolded.clear();
  if (active && !IsDestroying()) Refresh();
}

int TcxCustomDataController::FindRecordIndexByText(int StartIndex, int ItemIndex,
                                                   const AnsiString& Text, bool PartialCompare,
                                                   bool Circular, bool Forward) {
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  const int count = GetFilteredRecordCount();
  // StartIndex is a position among the shown records, while the result is a record index; the two
  // differ as soon as the rows are sorted or filtered.
  if (StartIndex < 0 || StartIndex >= count) return -1;
  auto walk = [&](int From, int To, int Step) {
    // Both ends are included, and stopping one step past To works in either direction.
    for (int p = From; p != To + Step; p += Step) {
      const int record = GetFilteredRecordIndex(p);
      if (MatchTextCaseInsensitive(GetFieldDisplayText(record, field), Text, PartialCompare))
        return record;
    }
    return -1;
  };
  int found = Forward ? walk(StartIndex, count - 1, 1) : walk(StartIndex, 0, -1);
  // The wrapped walk covers just the part not looked at yet. With 5 shown records and a start at
  // 2, forward looks at 2, 3, 4 and then 0, 1; backward looks at 2, 1, 0 and then 4, 3.
  if (found < 0 && StartIndex != 0 && Circular)
    found = Forward ? walk(0, StartIndex - 1, 1)
                    : (StartIndex + 1 <= count - 1 ? walk(count - 1, StartIndex + 1, -1) : -1);
  return found;
}

bool TcxCustomDataController::GridModeSearch(const AnsiString&, bool, bool) { return false; }

// ---------------------------------------------------------------------------------------------
// Selection

void TcxCustomDataController::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // In single selection the focused row is the selected one. Setting this on each change of mode
  // makes it count as selected again after a return from multiple selection.
  FFocusedRowSelected = true;
  if (!Value) ClearSelection();
}

int TcxCustomDataController::GetSelectedCount() {
  if (FMultiSelect) return DataControllerInfo()->GetSelectedCount();
  // Without multiple selection no list is consulted: the count is 1 when a row has the focus and
  // that focus counts as selected, otherwise 0.
  return FFocusedRowSelected && GetFocusedRowIndex() >= 0 ? 1 : 0;
}

int TcxCustomDataController::GetSelectedRowIndex(int Index) {
  if (FMultiSelect) return DataControllerInfo()->GetSelectedRowIndex(Index);
  return FFocusedRowSelected && Index == 0 ? GetFocusedRowIndex() : -1;
}

bool TcxCustomDataController::IsRowSelected(int RowIndex) {
  if (FMultiSelect) return DataControllerInfo()->IsRowSelected(RowIndex);
  return FFocusedRowSelected && RowIndex == GetFocusedRowIndex();
}

void TcxCustomDataController::ChangeRowSelection(int RowIndex, bool Selected) {
  if (FMultiSelect) DataControllerInfo()->ChangeRowSelection(RowIndex, Selected);
}

bool TcxCustomDataController::CanSelectRow(int) { return true; }

void TcxCustomDataController::ClearSelection() { DataControllerInfo()->ClearSelection(); }

void TcxCustomDataController::SelectRows(int FromRowIndex, int ToRowIndex) {
  if (!FMultiSelect) return;
  // The two ends may come in either order, as they do when a range is drawn upwards from the
  // anchor; both are included. The update joins all the row changes into one notification.
  if (FromRowIndex > ToRowIndex) std::swap(FromRowIndex, ToRowIndex);
  TcxDataControllerUpdate update(this);
  for (int row = FromRowIndex; row <= ToRowIndex; ++row) ChangeRowSelection(row, true);
}

void TcxCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SetSelectionAnchor(int RowIndex) {
  TcxCustomDataControllerInfo* info = DataControllerInfo();
  info->CheckRowIndex(RowIndex);
  info->Selection->AnchorRowIndex = RowIndex;
}

void TcxCustomDataController::ClearSelectionAnchor() {
  DataControllerInfo()->ClearSelectionAnchor();
}

int TcxCustomDataController::GetSelectionAnchorRowIndex() {
  return DataControllerInfo()->Selection->AnchorRowIndex;
}

bool TcxCustomDataController::IsSelectionAnchorExist() {
  return GetSelectionAnchorRowIndex() != -1;
}

void TcxCustomDataController::SelectFromAnchor(int RowIndex, bool KeepSelection) {
  // Without an anchor nothing happens at all; the selection is not cleared either.
  if (!IsSelectionAnchorExist()) return;
  TcxDataControllerUpdate update(this);
  if (!KeepSelection) ClearSelection();
  SelectRows(GetSelectionAnchorRowIndex(), RowIndex);
}

void TcxCustomDataController::ResetSelectionToFocusedRow() {
  TcxDataControllerUpdate update(this);
  ClearSelection();
  if (GetFocusedRowIndex() >= 0) SelectRows(GetFocusedRowIndex(), GetFocusedRowIndex());
}

void TcxCustomDataController::SelectFocusedRowOnly() {
  if (!FMultiSelect) return;
  TcxDataControllerUpdate update(this);
  ClearSelection();
  if (GetFocusedRowIndex() >= 0) ChangeRowSelection(GetFocusedRowIndex(), true);
}

void TcxCustomDataController::SetFocusedSelected(bool Value) {
  if (FMultiSelect || FFocusedRowSelected == Value) return;
  FFocusedRowSelected = Value;
  const int row = GetFocusedRowIndex();
  if (row < 0) return;
  // A summary of the selected records changes with the selection, so it is asked for again before
  // the selection notice.
  if (SummaryFollowsSelection()) UpdateInfo(false);
  // The earlier state is written as this row being selected, so that the notice names it in both
  // cases. Taking the selection off row 4 sends 4 and -1; putting it on sends 4 and 4.
  FPrevSelectedCount = 1;
  FPrevSelectedRow = row;
  Changed({dccSelection});
}

void TcxCustomDataController::SaveSelectionState() {
  FPrevSelectedCount = GetSelectedCount();
  FPrevSelectedRow = FPrevSelectedCount == 1 ? GetSelectedRowIndex(0) : -1;
}

void TcxCustomDataController::SetOptions(TcxDataControllerOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  // The options steer how records are compared, so the rows are made again under the new ones.
  Refresh();
}

// ---------------------------------------------------------------------------------------------
// Master-detail hooks (the detail views build on them)

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() {
  return FMasterRelation ? FMasterRelation->GetDataController() : nullptr;
}
int TcxCustomDataController::GetMasterRecordIndex() { return FMasterRecordIndex; }
TcxCustomDataRelation* TcxCustomDataController::GetMasterRelation() { return FMasterRelation; }
bool TcxCustomDataController::IsDetailMode() { return FMasterRelation != nullptr; }
// This class makes no detail controllers itself: the hooks here and below give null, allow each
// expansion and name relation 0 as the active one.
TObject* TcxCustomDataController::CreateDetailLinkObject(TcxCustomDataRelation*, int) {
  return nullptr;
}
TcxCustomDataController* TcxCustomDataController::GetDetailDataControllerByLinkObject(TObject*) {
  return nullptr;
}
bool TcxCustomDataController::CanChangeDetailExpanding(int, bool) { return true; }
int TcxCustomDataController::GetDefaultActiveRelationIndex() { return 0; }

void TcxCustomDataController::ClearDetails() {
  if (!FRelations || !FRelations->DetailObjectField()) return;
  bool any = false;
  {
    TcxDataControllerUpdate update(this);
    // The call stands to the left of the test on purpose: with the operands swapped, the first
    // cleared record would stop the calls for all that follow.
    for (int r = 0; r < GetRecordCount(); ++r) any = FRelations->ClearDetailObject(r, -1) || any;
  }
  if (any) Changed({dccDetails});
}

void TcxCustomDataController::ResetHasChildrenFlags() {
  if (!FRelations || !FRelations->DetailObjectField()) return;
  bool any = false;
  // Only details that already exist are reset; as in ClearDetails, the call comes before the test
  // on any so that no record is left out. A layout notice goes out if at least one flag changed,
  // and no data change is reported.
  for (int r = 0; r < GetRecordCount(); ++r)
    if (TcxDetailObject* detail = FRelations->FindDetailObject(r))
      any = detail->ResetHasChildren() || any;
  if (any) Changed({dccLayout});
}
