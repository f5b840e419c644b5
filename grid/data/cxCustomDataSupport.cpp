// Collaborators of the data controller: the error, the notification objects, the value readers,
// the locate objects, the controller's filter criteria and its Groups object.
//
// Sections: error | notification objects | value readers | locate objects | filter criteria |
// groups

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataConsts.h"

// Gives a data controller its helper objects, which mostly keep little state and work through a
// controller pointer. The value readers supply values by value definition, either from a keyed
// list or from a record of a controller. A locate object copies a reader's values into an internal
// record of the storage and then searches for a record that matches it, so ReadData has to come
// before FindRecordIndex. The filter criteria link their conditions to fields, and each condition
// fetches its values through the controller of the criteria that own it. The groups object turns
// item, row and group indexes into calls on the controller's info object.
IMPLEMENT_CLASS(EcxInvalidDataControllerOperation, Exception)
IMPLEMENT_CLASS(TcxUpdateControlInfo, TObject)
IMPLEMENT_CLASS(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxLayoutChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxUpdateRecordInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxDataChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxBookmarkChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxSelectionChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxSearchChangedInfo, TcxUpdateControlInfo)
IMPLEMENT_CLASS(TcxValueDefUnboundReader, TcxValueDefReader)
IMPLEMENT_CLASS(TcxValueDefRecordReader, TcxValueDefReader)
IMPLEMENT_CLASS(TcxDataControllerLocateObject, TObject)
IMPLEMENT_CLASS(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
IMPLEMENT_CLASS(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)
IMPLEMENT_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
IMPLEMENT_CLASS(TcxDataControllerGroups, TObject)

// ---------------------------------------------------------------------------------------------
// Error

void cxDataControllerError(const TResStringRec& Message) {
  // Control never comes back to the caller, so code after a call to this function runs only when
  // the call was not made.
  throw EcxInvalidDataControllerOperation(cxDataText(Message));
}

// ---------------------------------------------------------------------------------------------
// Notification objects

TcxSelectionChangedInfo::TcxSelectionChangedInfo(int ARowIndex1, int ARowIndex2) {
  // An index of -1 stands for no row, and a row given twice is stored once: (3, 3) leaves {3},
  // (-1, 4) leaves {4} and (-1, -1) leaves the list empty.
  if (ARowIndex1 != -1) FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) FRowIndexes.push_back(ARowIndex2);
}

// ---------------------------------------------------------------------------------------------
// Value readers

const TObject* TcxValueDefUnboundReader::KeyOf(TcxValueDef* ValueDef) const {
  // An internal value definition is replaced by its twin, so a value stored under either of the
  // two is found through both. SetValue and ReadValue must both go through here, or their keys
  // would not match.
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(ValueDef)) return internal->Twin();
  return ValueDef;
}

Variant TcxValueDefUnboundReader::ReadValue(TcxValueDef* ValueDef) {
  const TObject* key = KeyOf(ValueDef);
  // A linear search over parallel vectors: slot i of FKeys, FValues and FSet describes one key. A
  // slot that Truncate emptied reads as Null, just like a key that was never set.
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == key) return FSet[i] ? FValues[i] : Null();
  return Null();
}

bool TcxValueDefUnboundReader::IsInternalValueDef(TcxValueDef* ValueDef) {
  auto* field = dynamic_cast<TcxCustomDataField*>(ValueDef->GetLink());
  return field && field->IsUnbound();
}

void TcxValueDefUnboundReader::SetValue(TcxValueDef* ValueDef, const Variant& Value) {
  const TObject* key = KeyOf(ValueDef);
  // A known key takes its old slot again, even one that Truncate emptied, so each key has at most
  // one slot and slots stay in the order of first use.
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == key) {
      FValues[i] = Value;
      FSet[i] = true;
      return;
    }
  // The three vectors must grow together, since the other methods use one index for all of them.
  FKeys.push_back(key);
  FValues.push_back(Value);
  FSet.push_back(true);
}

void TcxValueDefUnboundReader::Truncate(int Count) {
  // Count refers to slots in order of first use, not to keys. With five slots, Truncate(3) empties
  // slots 3 and 4. The keys stay, so later values return to the same slots. Clamping matters
  // because a negative Count cast to size_t would become huge and the loop would clear nothing.
  for (size_t i = size_t(std::max(Count, 0)); i < FValues.size(); ++i) {
    FValues[i] = Variant();
    FSet[i] = false;
  }
}

TcxCustomDataField* TcxValueDefRecordReader::FieldOf(TcxValueDef* ValueDef) const {
  return dynamic_cast<TcxCustomDataField*>(ValueDef->GetLink());
}

AnsiString TcxValueDefRecordReader::ReadText(TcxValueDef* ValueDef) {
  TcxCustomDataField* field = FieldOf(ValueDef);
  // A definition without a field, or with an internal field, gives empty text and the controller
  // is not asked.
  if (!field || field->IsInternal()) return AnsiString();
  return FDataController->GetFieldDisplayText(FRecordIndex, field);
}

Variant TcxValueDefRecordReader::ReadValue(TcxValueDef* ValueDef) {
  TcxCustomDataField* field = FieldOf(ValueDef);
  return field ? FDataController->GetFieldValue(FRecordIndex, field) : Null();
}

bool TcxValueDefRecordReader::IsInternalValueDef(TcxValueDef* ValueDef) {
  TcxCustomDataField* field = FieldOf(ValueDef);
  return field && field->IsUnbound();
}

// ---------------------------------------------------------------------------------------------
// Locate objects

TcxDataControllerLocateObject::TcxDataControllerLocateObject(
    TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

// Clear uses the controller's storage whenever a record is held, so the controller must still be
// alive when a locate object that has read data is destroyed.
TcxDataControllerLocateObject::~TcxDataControllerLocateObject() { Clear(); }

void TcxDataControllerLocateObject::Clear() {
  // Zero means that no record is held. Internal records have negative indexes, so the index is
  // negated to compare it with the count: with index -2 and only one internal record left, 2 <= 1
  // fails and nothing is deleted. This covers a storage that dropped its internal records in the
  // meantime.
  if (FInternalRecordIndex != 0 &&
      -FInternalRecordIndex <= FDataController->DataStorage()->InternalRecordCount())
    FDataController->DataStorage()->DeleteRecord(FInternalRecordIndex);
  FInternalRecordIndex = 0;
}

void TcxDataControllerLocateObject::ReadData(TcxValueDefReader* Reader) {
  // The internal record is created on the first read and refilled on later ones, so repeated
  // searches with one object don't add further records to the storage.
  if (FInternalRecordIndex == 0)
    FInternalRecordIndex = FDataController->DataStorage()->AddInternalRecord();
  FDataController->DataStorage()->FillRecord(FInternalRecordIndex, Reader, false);
}

int TcxDataControllerKeyLocateObject::FindRecordIndex() {
  // Without a preceding ReadData, or after Clear, there is nothing to compare with, and the answer
  // is -1.
  if (FInternalRecordIndex == 0) return -1;
  return FDataController->LocateRecordIndexByScan(FInternalRecordIndex, Fields);
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(
    TcxCustomDataController* ADataController)
    : TcxDataControllerLocateObject(ADataController) {
  const TcxGroupingFieldList* list = ADataController->DataControllerInfo()->GroupingFieldList.get();
  // The grouping fields are copied here once, so a later change of grouping doesn't reach this
  // object. A single field compared by display text is enough to turn off the sorted search for
  // all levels.
  for (int i = 0; i < list->Count(); ++i) {
    FGroupingFields.push_back(list->Items(i).Field);
    if (ADataController->IsDisplayTextCompare(list->Items(i).Field)) FSortedSearch = false;
  }
  // Must follow the loop, because SetLevel reads both FGroupingFields and FSortedSearch.
  SetLevel(0);
}

void TcxDataControllerGroupLocateObject::SetLevel(int Level) {
  FLevel = Level;
  FFindFields.clear();
  // Only the scan needs a field list; the sorted search works from FLevel alone. For grouping
  // fields A, B, C, level 1 gives A and B, since a group is identified by its own value together
  // with those of its parents. A level beyond the last field takes all of them.
  if (!FSortedSearch)
    for (int i = 0; i <= Level && i < int(FGroupingFields.size()); ++i)
      FFindFields.push_back(FGroupingFields[size_t(i)]);
}

int TcxDataControllerGroupLocateObject::FindRecordIndex() {
  if (FInternalRecordIndex == 0) return -1;
  // Levels count from 0 while the search takes a number of fields, hence the + 1: level 0 compares
  // one field.
  if (FSortedSearch)
    return FDataController->LocateRecordIndexBySorting(FInternalRecordIndex, FLevel + 1);
  // The old state is put back, not simply false, so a search nested in another leaves the outer
  // one's flag set. The scope guard does this on an exception as well.
  const bool old = FDataController->Locating();
  FDataController->SetLocating(true);
  TScopeExit restore([this, old] { FDataController->SetLocating(old); });
  return FDataController->LocateRecordIndexByScan(FInternalRecordIndex, FFindFields);
}

// ---------------------------------------------------------------------------------------------
// Filter criteria

// The class checks of the class references rather than dynamic_cast: these run once a record
// and condition in a filter pass.
TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() const {
  // Null when the condition has no owner or the owner is another kind of criteria. The class check
  // is what makes the static_cast valid, so the two must stay together.
  TcxFilterCriteria* criteria = OwnerCriteria();
  return criteria && criteria->Is<TcxDataFilterCriteria>()
             ? static_cast<TcxDataFilterCriteria*>(criteria)->DataController()
             : nullptr;
}

TcxCustomDataField* TcxDataFilterCriteriaItem::Field() const {
  TObject* link = LinkedObject();
  return link && link->Is<TcxCustomDataField>() ? static_cast<TcxCustomDataField*>(link) : nullptr;
}

Variant TcxDataFilterCriteriaItem::RecordValue(int RecordIndex) {
  // Both lookups may give null, and the value is then Null instead of an error. The other record
  // accessors below follow the same pattern.
  TcxCustomDataField* field = Field();
  TcxCustomDataController* dc = DataController();
  return field && dc ? dc->GetFilterValue(RecordIndex, field) : Null();
}

bool TcxDataFilterCriteriaItem::RecordTextRef(int RecordIndex, const AnsiString*& Text) {
  // Cleared before the checks, so that a false answer due to a missing field or controller doesn't
  // leave the caller's old pointer in place.
  Text = nullptr;
  TcxCustomDataField* field = Field();
  TcxCustomDataController* dc = DataController();
  return field && dc && dc->GetFilterTextRef(RecordIndex, field, Text);
}

bool TcxDataFilterCriteriaItem::RecordNumberSource(TcxFilterNumberSource& Source) {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* dc = DataController();
  // Source is left untouched when the field or the controller is missing, so the caller must look
  // at the result before using it.
  return field && dc && dc->GetFilterNumberSource(field, Source);
}

bool TcxDataFilterCriteriaItem::RecordTextSource(TcxFilterTextSource& Source) {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* dc = DataController();
  return field && dc && dc->GetFilterTextSource(field, Source);
}

AnsiString TcxDataFilterCriteriaItem::FieldCaption() {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* dc = DataController();
  return field && dc && field->Item() ? dc->GetItemName(field->Item()) : AnsiString();
}

AnsiString TcxDataFilterCriteriaItem::ExpressionFieldName() {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* dc = DataController();
  return field && dc ? dc->GetFilterItemFieldName(field->Item()) : AnsiString();
}

TObject* TcxDataFilterCriteriaItem::LinkedItem() const {
  TcxCustomDataField* field = Field();
  return field ? field->Item() : nullptr;
}

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  // From here on ReportChange returns at once. FActive is written directly because SetActive would
  // send a notification.
  FDestroying = true;
  FActive = false;
}

void TcxDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source);
  // Other criteria have no active flag to copy, so only the base part is assigned.
  if (!source) {
    TcxFilterCriteria::Assign(Source);
    return;
  }
  // Lives until the end of the method and so spans both the copying of the conditions and the
  // change of the active flag, which notifies on its own.
  TcxFilterCriteriaUpdate update(this);
  TcxFilterCriteria::Assign(Source);
  SetActive(source->FActive);
}

TObject* TcxDataFilterCriteria::FieldOfLink(TObject* LinkedObject) const {
  // Callers may pass a field or an item, but conditions are linked to fields. Null and fields pass
  // unchanged; anything else is taken as an item and looked up.
  if (!LinkedObject || dynamic_cast<TcxCustomDataField*>(LinkedObject)) return LinkedObject;
  return FDataController->Fields()->FieldByItem(LinkedObject);
}

Integer TcxDataFilterCriteria::ItemLinkToID(TObject* LinkedObject) {
  // IDs belong to items, so a field is first turned back into its item. IDToItemLink goes the
  // other way, from ID to item to field.
  auto* field = dynamic_cast<TcxCustomDataField*>(LinkedObject);
  return FDataController->GetItemID(field ? field->Item() : LinkedObject);
}

TObject* TcxDataFilterCriteria::IDToItemLink(Integer ID) {
  return FieldOfLink(FDataController->FindItemByID(ID));
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::CreateCondition(TcxFilterCriteriaItemList* Parent,
                                                              const AnsiString& DisplayText,
                                                              const Variant& Operand,
                                                              TcxFilterOperatorKind Kind,
                                                              TObject* LinkedObject) {
  return new TcxDataFilterCriteriaItem(Parent, DisplayText, Operand, Kind, LinkedObject);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddCondition(TcxFilterCriteriaItemList* Group,
                                                           TObject* LinkedObject,
                                                           TcxFilterOperatorKind Kind,
                                                           const Variant& Operand,
                                                           const AnsiString& DisplayText) {
  // The link is converted here just as in FindConditionByLink, so a condition added by item can be
  // found by that item or by its field.
  return TcxFilterCriteria::AddCondition(Group, FieldOfLink(LinkedObject), Kind, Operand,
                                         DisplayText);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindConditionByLink(TObject* LinkedObject) {
  return TcxFilterCriteria::FindConditionByLink(FieldOfLink(LinkedObject));
}

void TcxDataFilterCriteria::ReportChange() {
  if (FDestroying || FDataController->IsLoading() || FDataController->IsDestroying()) return;
  // The date ranges are updated before the refresh, and the event comes last, when DataRefreshed
  // has already returned. While the controller is loading or being destroyed none of the three
  // steps happens.
  UpdateDateRanges();
  FDataController->DataRefreshed();
  if (OnChanged()) OnChanged()(this);
}

bool TcxDataFilterCriteria::IsFiltering() const {
  // Being active is not enough: criteria without conditions, or a controller in grid mode, count
  // as not filtering. The const_cast is there because HasNoConditions is not a const method.
  return FActive && !const_cast<TcxDataFilterCriteria*>(this)->HasNoConditions() &&
         !FDataController->IsGridMode();
}

void TcxDataFilterCriteria::SetActive(bool Value) {
  // Setting the current value again sends no notification.
  if (FActive == Value) return;
  FActive = Value;
  NotifyIfUnlocked();
}

// ---------------------------------------------------------------------------------------------
// Groups

const TcxCustomDataControllerInfo* TcxDataControllerGroups::Info() const {
  return FDataController->DataControllerInfo();
}

void TcxDataControllerGroups::ChangeExpanding(int RowIndex, bool Expanded, bool Recursive) {
  FDataController->DataControllerInfo()->ChangeExpanding(RowIndex, Expanded, Recursive);
}

void TcxDataControllerGroups::ChangeGrouping(int ItemIndex, int GroupIndex) {
  FDataController->CheckItemIndex(ItemIndex);
  // An unchanged group index returns before SetGroupingChanged, so the controller isn't marked for
  // a change that didn't happen.
  if (GetItemGroupIndex(ItemIndex) == GroupIndex) return;
  FDataController->SetGroupingChanged();
  FDataController->DataControllerInfo()->ChangeGrouping(
      FDataController->FieldOfItemIndex(ItemIndex), GroupIndex);
}

void TcxDataControllerGroups::FullExpand() { FDataController->DataControllerInfo()->FullExpand(); }

int TcxDataControllerGroups::GetItemGroupIndex(int ItemIndex) const {
  FDataController->CheckItemIndex(ItemIndex);
  return Info()->GroupingFieldList->Find(FDataController->FieldOfItemIndex(ItemIndex));
}

int TcxDataControllerGroups::GetGroupingItemCount() const {
  return Info()->GroupingFieldList->Count();
}

int TcxDataControllerGroups::GetGroupingItemIndex(int Level) const {
  return Info()->GroupingFieldList->Items(Level).Field->Index();
}

int TcxDataControllerGroups::GetDataGroupIndexByRowIndex(int RowIndex) const {
  return Info()->DataGroups->GetIndexByRowIndex(RowIndex);
}

int TcxDataControllerGroups::GetLevel(int GroupIndex) const {
  return Info()->DataGroups->LevelAt(GroupIndex);
}

int TcxDataControllerGroups::GetChildCount(int GroupIndex) const {
  return Info()->DataGroups->ChildCount(GroupIndex);
}

int TcxDataControllerGroups::GetChildDataGroupIndex(int GroupIndex, int Child) const {
  return Info()->DataGroups->ChildIndex(GroupIndex, Child);
}

int TcxDataControllerGroups::GetChildRecordIndex(int GroupIndex, int Child) const {
  // Two steps: the groups give a position in the record list, and the info object turns it into a
  // record index. A negative position is reported as -1 without a lookup.
  const int position = Info()->DataGroups->ChildRecordListIndex(GroupIndex, Child);
  return position < 0 ? -1 : Info()->GetRecordListItem(position);
}

void TcxDataControllerGroups::LoadRecordIndexes(std::vector<int>& List, int GroupIndex) const {
  const TcxDataGroups* groups = Info()->DataGroups.get();
  if (groups->Count() == 0) return;
  // -1 asks for all groups: each one at level 0 is loaded, and the recursion brings in what lies
  // below. Results are appended, so the caller clears List if it needs to.
  if (GroupIndex == -1) {
    for (int i = 0; i < groups->Count(); ++i)
      if (groups->Items(i).Level == 0) LoadRecordIndexes(List, i);
    return;
  }
  if (GroupIndex < 0 || GroupIndex >= groups->Count()) return;
  const TcxDataGroupInfo& g = groups->Items(GroupIndex);
  // First and Last change meaning with the level. In the deepest groups they are positions in the
  // record list; in the others they are indexes of groups.
  if (g.Level == groups->LevelCount() - 1) {
    for (int p = g.First; p <= g.Last; ++p) List.push_back(Info()->GetRecordListItem(p));
    return;
  }
  // The level test keeps to direct children. If groups 0 to 4 have levels 0, 1, 2, 2, 1 and group
  // 0 spans 1 to 4, only 1 and 4 are entered from here; 2 and 3 are reached through group 1, so
  // their records are not added twice.
  for (int i = g.First; i <= g.Last && i < groups->Count(); ++i)
    if (groups->Items(i).Level == g.Level + 1) LoadRecordIndexes(List, i);
}

void TcxDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<int>& List,
                                                          int RowIndex) const {
  LoadRecordIndexes(List, GetDataGroupIndexByRowIndex(RowIndex));
}
