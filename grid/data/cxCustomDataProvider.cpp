// The data provider and the record source of provider mode.
//
// Sections: record source | provider: construction and source | states and navigation |
// edit cycle | records through the source | notifications
//
// Call flow of an edit: the controller's Edit/Insert/Append -> BeginEditing / BeginInserting
// (backup copy, template grouping values) -> SetEditValue (modified) -> Post (a new-item record
// becomes a real one; an untouched insertion is cancelled) or Cancel (backup restored, insertion
// deleted) -> EndEditing -> the controller's DataChanged.

#include <algorithm>
#include <unordered_map>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataConsts.h"
#include "platform/rtl/SysUtils.h"

// Serves a data controller's records from an external record source and keeps the state of the
// controller's current edit. Storage holds a handle for each record in the controller's
// RecordHandleField; value calls arrive with a record index and a field, are translated to a
// record handle and an item handle, and go to the source through PrepareSource. A hash map leads
// back from handle to index and is rebuilt on lookup once it is stale. The edit state lives in
// FEditingRecordIndex, FInserting, FChanging and FModified, which EndEditing clears together. The
// source is not owned: provider and source hold plain pointers that are unlinked on replacement
// and destruction.
IMPLEMENT_CLASS(TcxCustomRecordSource, TObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomDataProvider, TObject)

// ---------------------------------------------------------------------------------------------
// Record source

TcxCustomRecordSource::TcxDataRecordHandle TcxCustomRecordSource::AppendRecord() { return 0; }
void TcxCustomRecordSource::DeleteRecord(TcxDataRecordHandle) {}
bool TcxCustomRecordSource::GetDetailHasChildren(int, int) { return false; }
AnsiString TcxCustomRecordSource::GetDisplayText(TcxDataRecordHandle RecordHandle,
                                                 TcxDataItemHandle ItemHandle) {
  return VarToStr(GetValue(RecordHandle, ItemHandle));
}
// Raises instead of returning false, because CompareRecordValues reads false as a null value and
// would quietly order the records as nulls. A source whose records are compared that way has to
// override this.
bool TcxCustomRecordSource::GetInfoForCompare(TcxDataRecordHandle, TcxDataItemHandle,
                                              const void*&) {
  cxDataControllerError(cxSDataCustomDataSourceInvalidCompare);
}
// By default a field's index doubles as its item handle, so the field with index 3 is asked for as
// item 3.
TcxCustomRecordSource::TcxDataItemHandle TcxCustomRecordSource::GetItemHandle(int ItemIndex) {
  return ItemIndex;
}
bool TcxCustomRecordSource::IsInsertSupported() { return false; }
Variant TcxCustomRecordSource::GetValue(TcxDataRecordHandle, TcxDataItemHandle) { return Null(); }
// The provider calls this only when IsInsertSupported answers true, and then places the storage
// record at the requested index. A source that turns insertion on should override this too, since
// the fallback adds its record through AppendRecord.
TcxCustomRecordSource::TcxDataRecordHandle
TcxCustomRecordSource::InsertRecord(TcxDataRecordHandle) {
  return AppendRecord();
}
bool TcxCustomRecordSource::IsInfoForCompareSupported() { return false; }
bool TcxCustomRecordSource::IsNativeCompare() { return false; }
void TcxCustomRecordSource::LoadRecordHandles() {}
int TcxCustomRecordSource::NativeCompare(TcxDataRecordHandle, TcxDataRecordHandle,
                                         TcxDataItemHandle) {
  return 0;
}
void TcxCustomRecordSource::SetRecordCount(int) {}
// Written values are dropped by default, so a source stays read-only until it overrides this.
void TcxCustomRecordSource::SetValue(TcxDataRecordHandle, TcxDataItemHandle, const Variant&) {}

TcxCustomDataController* TcxCustomRecordSource::DataController() const {
  TcxCustomDataProvider* provider = Provider();
  return provider ? provider->DataController() : nullptr;
}

// Takes over one record from the source: the provider appends a storage record carrying the
// handle, then the controller is told its index. Returns that index, or -1 when there is no
// provider or the provider has no source set.
int TcxCustomRecordSource::AddLoadedRecordHandle(TcxDataRecordHandle RecordHandle) {
  TcxCustomDataProvider* provider = Provider();
  if (!provider) return -1;
  const int index = provider->AddRecordHandle(RecordHandle);
  if (index >= 0) provider->DataController()->RecordLoaded(index);
  return index;
}

// ---------------------------------------------------------------------------------------------
// Provider: construction and source

struct TcxCustomDataProvider::THandleIndex {
  // Maps a handle to the lowest record index that carries it. Handles 5, 7, 5 in records 0, 1, 2
  // give 5 -> 0 and 7 -> 1, because emplace leaves an existing key alone.
  std::unordered_map<Integer, int> FirstRecord;
  int RecordCount = -1; // the storage's count the map covers; -1: to be rebuilt
};

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* ADataController)
    : FDataController(ADataController), FHandleIndex(std::make_unique<THandleIndex>()) {}

// The edit backup goes first, as removing it needs the controller and its storage. The source's
// pointers are cleared only where they name this provider, since the same source may be linked to
// another one.
TcxCustomDataProvider::~TcxCustomDataProvider() {
  DeleteEditBackup();
  if (FRecordSource) {
    if (FRecordSource->FProvider == this) FRecordSource->FProvider = nullptr;
    if (FRecordSource->FCurrentProvider == this) FRecordSource->FCurrentProvider = nullptr;
    FRecordSource = nullptr;
  }
}

// The old source is unlinked, not deleted, and a null Source just detaches. A source that already
// has a provider keeps it in FProvider; PrepareSource then names the one being served. The handle
// map is marked stale because its handles came from the old source.
void TcxCustomDataProvider::SetCustomDataSource(TcxCustomRecordSource* Source) {
  if (!IsCustomDataSourceSupported() || Source == FRecordSource) return;
  if (FRecordSource) {
    if (FRecordSource->FProvider == this) FRecordSource->FProvider = nullptr;
    if (FRecordSource->FCurrentProvider == this) FRecordSource->FCurrentProvider = nullptr;
  }
  FRecordSource = Source;
  if (Source && !Source->FProvider) Source->FProvider = this;
  RecordHandlesChanged(false);
  if (!FDataController->IsDestroying()) FDataController->Restructure();
}

// Marks this provider as the one being served before a call into the source, which matters when
// several providers share it. Returns null without a source, so callers test the result.
TcxCustomRecordSource* TcxCustomDataProvider::PrepareSource() {
  if (FRecordSource) FRecordSource->FCurrentProvider = this;
  return FRecordSource;
}

// Uses FRecordSource without a test: call it only after PrepareSource has returned a source.
TcxCustomRecordSource::TcxDataItemHandle
TcxCustomDataProvider::ItemHandleOf(TcxCustomDataField* Field) {
  return FRecordSource->GetItemHandle(Field->Index());
}

int TcxCustomDataProvider::AddRecordHandle(TcxCustomRecordSource::TcxDataRecordHandle Handle) {
  if (!FRecordSource) return -1;
  TcxDataStorage* storage = FDataController->DataStorage();
  // Must be read before the append, which changes the storage's count and would make a current map
  // look stale. With 3 records and a map covering 3, the new record gets index 3, is added to the
  // map, and the covered count becomes 4. A stale map stays stale, so a bulk load costs one
  // rebuild at the first lookup.
  const bool indexed = FHandleIndex->RecordCount == storage->RecordCount();
  const int index = storage->AppendRecord();
  if (TcxCustomDataField* field = FDataController->RecordHandleField())
    storage->SetValue(index, field->ValueDef(), Handle);
  if (indexed) {
    FHandleIndex->FirstRecord.emplace(Handle, index); // an earlier record keeps the handle
    FHandleIndex->RecordCount = storage->RecordCount();
  } else RecordHandlesChanged(false);
  return index;
}

void TcxCustomDataProvider::LoadRecordHandles() {
  if (TcxCustomRecordSource* source = PrepareSource()) source->LoadRecordHandles();
}

// Returns 0 when the controller has no handle field, the field has no value definition, or the
// stored handle is null.
TcxCustomRecordSource::TcxDataRecordHandle
TcxCustomDataProvider::GetRecordHandleByIndex(int RecordIndex) {
  TcxCustomDataField* field = FDataController->RecordHandleField();
  if (!field || !field->ValueDef()) return 0;
  const Variant v = FDataController->DataStorage()->GetValue(RecordIndex, field->ValueDef());
  return v.IsNull() ? 0 : v.AsInteger();
}

int TcxCustomDataProvider::GetRecordIndexByHandle(
    TcxCustomRecordSource::TcxDataRecordHandle Handle) {
  TcxDataStorage* storage = FDataController->DataStorage();
  // The count is the only sign of staleness seen here. A change that leaves it equal, such as a
  // rewritten handle or a deletion paired with an insertion, has to be announced with
  // RecordHandlesChanged(false), or lookups return old indexes.
  if (FHandleIndex->RecordCount != storage->RecordCount()) {
    FHandleIndex->FirstRecord.clear();
    for (int r = 0; r < storage->RecordCount(); ++r)
      FHandleIndex->FirstRecord.emplace(GetRecordHandleByIndex(r), r);
    FHandleIndex->RecordCount = storage->RecordCount();
  }
  auto it = FHandleIndex->FirstRecord.find(Handle);
  return it == FHandleIndex->FirstRecord.end() ? -1 : it->second;
}

// Appended records need no action: existing entries stay right, and the changed count makes the
// next lookup rebuild the map. Any other change may shift indexes, and -1 matches no storage
// count.
void TcxCustomDataProvider::RecordHandlesChanged(bool AppendedOnly) {
  if (!AppendedOnly) FHandleIndex->RecordCount = -1;
}

// ---------------------------------------------------------------------------------------------
// States and navigation

bool TcxCustomDataProvider::IsCustomDataSourceSupported() { return true; }
bool TcxCustomDataProvider::IsGridMode() { return false; }
bool TcxCustomDataProvider::IsDataSetOpen() { return false; }
bool TcxCustomDataProvider::IsOtherInsert() { return false; }
bool TcxCustomDataProvider::IsSyncMode() { return false; }
bool TcxCustomDataProvider::IsActive() { return FRecordSource != nullptr; }
bool TcxCustomDataProvider::HasItemsStructure() { return false; }
bool TcxCustomDataProvider::IsBOF() { return true; }
bool TcxCustomDataProvider::IsChanging() { return FChanging; }
// Compares with the null index rather than testing the sign, because the new-item record is edited
// under a negative index.
bool TcxCustomDataProvider::IsEditing() { return FEditingRecordIndex != cxNullRecordIndex; }
bool TcxCustomDataProvider::IsEOF() { return true; }
bool TcxCustomDataProvider::IsInserting() { return IsEditing() && FInserting; }
bool TcxCustomDataProvider::IsModified() { return FModified; }
void TcxCustomDataProvider::RecordLoaded(int) {}
void TcxCustomDataProvider::First() { FStructureLost = false; }
void TcxCustomDataProvider::Prior() {}
void TcxCustomDataProvider::Next() {}
void TcxCustomDataProvider::Last() {}
void TcxCustomDataProvider::MoveBy(int) {}
void TcxCustomDataProvider::Scroll(int) {}
void TcxCustomDataProvider::SavePos() {}
void TcxCustomDataProvider::RestorePos() {}
bool TcxCustomDataProvider::CanAppend() { return CanModify(); }
bool TcxCustomDataProvider::CanDelete() { return FDataController->GetRecordCount() > 0; }
bool TcxCustomDataProvider::CanInsert() { return CanModify(); }
bool TcxCustomDataProvider::CanModify() { return true; }
void TcxCustomDataProvider::ResetChanging() { FChanging = false; }
void TcxCustomDataProvider::ResetModified() { FModified = false; }
void TcxCustomDataProvider::SetChanging() { FChanging = true; }
void TcxCustomDataProvider::SetModified() { FModified = true; }
void TcxCustomDataProvider::Lock() { ++FLockCount; }
void TcxCustomDataProvider::Unlock() { --FLockCount; }
// Nested locks are counted. While the count is above zero, DataChanged does not pass changes to
// the controller but still updates the edit state.
void TcxCustomDataProvider::LockNotify() { ++FNotifyLockCount; }
void TcxCustomDataProvider::UnlockNotify() { --FNotifyLockCount; }

// ---------------------------------------------------------------------------------------------
// Edit cycle

bool TcxCustomDataProvider::BeginValueChange(int RecordIndex) {
  FDataController->CheckRecordIndex(RecordIndex);
  if (!IsEditing()) EditRecord();
  // EditRecord may find no record to edit, so the state is tested again before the flag is set.
  // The result is true in both cases.
  if (IsEditing()) SetChanging();
  return true;
}

void TcxCustomDataProvider::Append() { BeginInserting(true); }
void TcxCustomDataProvider::Insert() { BeginInserting(false); }
void TcxCustomDataProvider::Edit() { EditRecord(); }
void TcxCustomDataProvider::EditRecord() { BeginEditing(); }

void TcxCustomDataProvider::BeginEditing() {
  TcxCustomDataController* dc = FDataController;
  // Editing the focused new-item row starts an insertion. The FInserting test keeps an insertion
  // already under way from being started again.
  if (dc->UseNewItemRow() && dc->IsNewItemRowFocused() && !FInserting) {
    Insert();
    return;
  }
  FEditingRecordIndex = dc->GetRecordIndexToEdit();
  if (FEditingRecordIndex == cxNullRecordIndex) return;
  // The backup is an internal storage record, created once and reused while FEditBackupRecord is
  // not 0. An insertion needs none, because Cancel discards the record instead of restoring it,
  // and none is made while a dataset is open.
  if (!IsDataSetOpen() && !FInserting) {
    if (FEditBackupRecord == 0) FEditBackupRecord = dc->DataStorage()->AddInternalRecord();
    dc->CopyRecordValues(FEditingRecordIndex, FEditBackupRecord);
  }
  dc->Changed({dccUpdateRecord});
}

void TcxCustomDataProvider::BeginInserting(bool AAppend) {
  TcxCustomDataController* dc = FDataController;
  // A second insert request on a record nobody has touched keeps that record instead of adding
  // another.
  if (!IsDataSetOpen() && IsInserting() && !FChanging && !FModified) return;
  if (IsEditing() && (FChanging || FModified) && !IsDataSetOpen()) {
    // UpdateData fetches the editor's value and clears FChanging, so Post does not fetch it a
    // second time.
    if (FChanging) UpdateData();
    Post();
  }
  {
    TcxDataControllerUpdate update(dc);
    // The template's grouping values are read before a record is added in front of it.
    std::vector<Variant> values;
    if (dc->UseNewItemRow()) {
      // The template is the focused row, else the first row, else none (-1). No real record is
      // added in this mode until Post; the edit runs on the new-item record.
      int row = dc->GetFocusedRowIndex();
      if (row < 0 && dc->GetRowCount() > 0) row = 0;
      dc->GetGroupValues(row >= 0 ? dc->GetRowInfo(row).RecordIndex : -1, values);
      FEditingRecordIndex = dc->GetNewItemRecordIndex();
      dc->SetNewItemRowFocused(true);
    } else {
      if (!AAppend) dc->ClearSelection();
      if (IsGridMode()) {
        FEditingRecordIndex = dc->GetActiveRecordIndex();
        dc->GetGroupValues(FEditingRecordIndex, values);
      } else if (AAppend) {
        // Appending takes its grouping values from the last row: with 4 rows, from row 3. The new
        // record then falls into the same group when those values are assigned.
        const int rows = dc->GetRowCount();
        dc->GetGroupValues(rows > 0 ? dc->GetRowInfo(rows - 1).RecordIndex : -1, values);
        FEditingRecordIndex = dc->AppendRecord();
      } else {
        const int row = dc->GetFocusedRowIndex();
        // The focused row's record is both the template and the insert position. Without a focused
        // row, record 0 serves as both.
        const int templateRecord = row >= 0 ? dc->GetRowInfo(row).RecordIndex : 0;
        dc->GetGroupValues(templateRecord, values);
        FEditingRecordIndex = dc->InsertRecord(templateRecord);
      }
    }
    AssignGroupingValues(FEditingRecordIndex, values);
    ResetChanging();
    FInserting = true;
  }
  // The new-item row was focused above; otherwise the focus moves here, after the update scope has
  // closed.
  if (!dc->UseNewItemRow()) dc->ChangeFocusedRecordIndex(FEditingRecordIndex);
}

void TcxCustomDataProvider::AssignGroupingValues(int RecordIndex,
                                                 const std::vector<Variant>& Values) {
  TcxCustomDataController* dc = FDataController;
  TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
  if (info->GroupingFieldList->Count() == 0 || !dc->GetOptions().Contains(dcoAssignGroupingValues))
    return;
  // Values[level] belongs to the grouping field of the same level, and the shorter list ends the
  // loop: 3 grouping fields with 2 values fill levels 0 and 1. SetValue is used rather than
  // SetEditValue so that these presets do not set FModified, which would stop Post from cancelling
  // an untouched insertion.
  for (int level = 0; level < info->GroupingFieldList->Count() && level < int(Values.size());
       ++level)
    SetValue(RecordIndex, info->GroupingFieldList->Items(level).Field, Values[size_t(level)]);
}

void TcxCustomDataProvider::Post() {
  TcxCustomDataController* dc = FDataController;
  // The notifications wait for the end, the last thing done here: a handler may free the
  // controller, and this provider with it.
  TUpdateGuard update(dc);
  // Fetched before FModified is tested, since storing the editor's value can be what marks the
  // record as modified.
  if (FChanging) dc->UpdateEditingValue();
  int reported;
  if (!IsInserting() || FModified) {
    reported = FEditingRecordIndex;
    // The new-item record is internal, so its values are copied to a real record. Editing -1 in a
    // controller with 10 records appends record 10, copies -1 into it and reports 10.
    if (dc->UseNewItemRow() && IsEditing() && FEditingRecordIndex == dc->FNewItemRecordIndex &&
        FEditingRecordIndex < 0) {
      int added;
      {
        TRestoreOnExit keep(FPostingFromSource);
        // Appending can make the source call DataChanged, which normally ends the edit and would
        // delete the new-item record before its values are copied. With this flag set, DataChanged
        // only clears FChanging.
        FPostingFromSource = dc->IsProviderMode();
        added = dc->AppendRecord();
      }
      FLastPostedRecordIndex = added;
      dc->CopyRecordValues(FEditingRecordIndex, added);
      reported = added;
    }
    // Has to follow the copy, because it deletes the new-item record and the backup.
    EndEditing();
  } else {
    Cancel();
    reported = -1;
  }
  dc->DataChanged(dckRecord, -1, reported);
}

void TcxCustomDataProvider::Cancel() {
  TcxCustomDataController* dc = FDataController;
  if (!IsEditing()) return;
  const bool real = FEditingRecordIndex >= 0 && FEditingRecordIndex < dc->GetRecordCount();
  // An FNewItemRecordIndex of 0 means there is no new-item record, so the second test keeps real
  // record 0 from being taken for one.
  const bool newItem = FEditingRecordIndex == dc->FNewItemRecordIndex && FEditingRecordIndex != 0;
  if (!real && !newItem) return;
  {
    TcxDataControllerUpdate update(dc);
    // A real inserted record is deleted here, while a new-item record is left for EndEditing to
    // remove. A plain edit gets its old values back from the backup.
    if (FInserting) {
      const int focused = dc->GetFocusedRecordIndex();
      if (real) {
        const int editing = FEditingRecordIndex;
        FEditingRecordIndex = cxNullRecordIndex; // DeleteRecord must not end the editing first
        dc->DeleteRecord(editing);
      }
      // Steps the focus back when the deleted record was the last: with 5 records and focus on 4,
      // the count drops to 4 and the focus moves to 3. Index 0 has nothing before it and is left
      // alone.
      if (real && focused >= dc->GetRecordCount() && focused > 0)
        dc->ChangeFocusedRecordIndex(focused - 1);
    } else if (FEditBackupRecord != 0) {
      dc->CopyRecordValues(FEditBackupRecord, FEditingRecordIndex);
    }
  }
  EndEditing();
}

void TcxCustomDataProvider::DeleteEditBackup() {
  // Internal records have negative indexes, and -n exists only while there are at least n of them.
  // With backup -3 and two internal records left there is nothing to delete, and only the index is
  // reset.
  if (FEditBackupRecord != 0 && FDataController && FDataController->DataStorage() &&
      -FEditBackupRecord <= FDataController->DataStorage()->InternalRecordCount())
    FDataController->DataStorage()->DeleteRecord(FEditBackupRecord);
  FEditBackupRecord = 0;
}

// The common end of Post, Cancel and a change reported by the source. Values must be copied out of
// the new-item record, or back from the backup, before this runs, since both records are deleted.
void TcxCustomDataProvider::EndEditing() {
  TcxCustomDataController* dc = FDataController;
  if (FEditingRecordIndex != cxNullRecordIndex && FEditingRecordIndex < 0 &&
      FEditingRecordIndex == dc->FNewItemRecordIndex) {
    if (-FEditingRecordIndex <= dc->DataStorage()->InternalRecordCount())
      dc->DataStorage()->DeleteRecord(FEditingRecordIndex);
    dc->FNewItemRecordIndex = 0;
  }
  FEditingRecordIndex = cxNullRecordIndex;
  FInserting = false;
  ResetChanging();
  ResetModified();
  DeleteEditBackup();
}

void TcxCustomDataProvider::UpdateData() {
  if (FChanging) FDataController->UpdateEditingValue();
  ResetChanging();
}

Variant TcxCustomDataProvider::GetEditValue(int RecordIndex, TcxCustomDataField* Field,
                                            TcxEditValueKind) {
  if (RecordIndex == cxNullRecordIndex) cxDataControllerError(cxSDataRecordIndexError);
  return FDataController->GetFieldValue(RecordIndex, Field);
}

bool TcxCustomDataProvider::SetEditValue(int RecordIndex, TcxCustomDataField* Field,
                                         const Variant& Value, TcxEditValueKind Kind) {
  Variant value = Value;
  // Empty text typed by the user is stored as null. For other kinds an empty string is kept as a
  // value.
  if (Kind == evkText && VarToStr(value).empty()) value = Null();
  FDataController->SetValue(RecordIndex, Field->Index(), value);
  // Set after the value is stored, so a SetValue that raises does not by itself mark the record as
  // modified.
  SetModified();
  return true;
}

void TcxCustomDataProvider::SetValue(int RecordIndex, TcxCustomDataField* Field,
                                     const Variant& Value) {
  FDataController->SetValue(RecordIndex, Field->Index(), Value);
}

void TcxCustomDataProvider::Delete() {
  const int record = FDataController->GetFocusedRecordIndex();
  if (record < 0) return;
  FDataController->DeleteRecord(record);
  FDataController->CheckFocusedRow();
}

void TcxCustomDataProvider::DeleteRecords(std::vector<int> RecordIndexes) {
  // Deleting by index from the last entry down removes the records named only when the list
  // ascends without repeats: sort and de-duplicate first.
  std::sort(RecordIndexes.begin(), RecordIndexes.end());
  // {5, 2, 5} becomes {2, 5}, and 5 is deleted before 2. Left in, the repeat would also delete the
  // record that moved from 6 to 5.
  RecordIndexes.erase(std::unique(RecordIndexes.begin(), RecordIndexes.end()), RecordIndexes.end());
  {
    TcxDataControllerUpdate update(FDataController);
    for (auto it = RecordIndexes.rbegin(); it != RecordIndexes.rend(); ++it)
      FDataController->DeleteRecord(*it);
  }
  // While an outer update still holds the lock, the focused row is not checked here.
  if (FDataController->DataControllerInfo()->LockCount == 0) FDataController->CheckFocusedRow();
}

void TcxCustomDataProvider::DeleteSelection() {
  TcxCustomDataController* dc = FDataController;
  // All record indexes are gathered before anything is deleted, because deletions change the rows
  // the selection refers to.
  std::vector<int> records;
  for (int i = 0; i < dc->GetSelectedCount(); ++i) {
    const int row = dc->GetSelectedRowIndex(i);
    if (row < 0) continue;
    const TcxDataRowInfo info = dc->GetRowInfo(row);
    // With 2 grouping levels, rows of level 0 and 1 are groups and level 2 holds data. A group row
    // contributes the records under it; selecting a group together with one of its records gives
    // repeats, which DeleteRecords removes.
    if (info.Level < dc->DataControllerInfo()->DataGroups->LevelCount())
      dc->Groups()->LoadRecordIndexesByRowIndex(records, row);
    else records.push_back(info.RecordIndex);
  }
  DeleteRecords(std::move(records));
  dc->ClearSelection();
}

// ---------------------------------------------------------------------------------------------
// Records through the source

int TcxCustomDataProvider::AppendRecord() {
  TcxCustomRecordSource* source = PrepareSource();
  if (!source) return -1;
  // The source adds its record first because it supplies the handle. The index returned is the
  // first one carrying that handle.
  const auto handle = source->AppendRecord();
  AddRecordHandle(handle);
  return GetRecordIndexByHandle(handle);
}

// Deletes in the source only. The handle is read from storage, so this must run while the storage
// record still exists.
void TcxCustomDataProvider::DeleteRecord(int RecordIndex) {
  if (TcxCustomRecordSource* source = PrepareSource())
    source->DeleteRecord(GetRecordHandleByIndex(RecordIndex));
}

bool TcxCustomDataProvider::GetDetailHasChildren(int RecordIndex, int RelationIndex) {
  TcxCustomRecordSource* source = PrepareSource();
  // The source receives the record index itself here, not a handle as in the value calls.
  return source && source->GetDetailHasChildren(RecordIndex, RelationIndex);
}

AnsiString TcxCustomDataProvider::GetRecordDisplayText(int RecordIndex, TcxCustomDataField* Field) {
  TcxCustomRecordSource* source = PrepareSource();
  return source ? source->GetDisplayText(GetRecordHandleByIndex(RecordIndex), ItemHandleOf(Field))
                : AnsiString();
}

AnsiString TcxCustomDataProvider::GetGridModeDisplayText(int, TcxCustomDataField*) {
  return AnsiString();
}
Variant TcxCustomDataProvider::GetGridModeValue(int, TcxCustomDataField*) { return Null(); }
int TcxCustomDataProvider::GetCurrentRecordIndex() { return -1; }

Variant TcxCustomDataProvider::GetRecordValue(int RecordIndex, TcxCustomDataField* Field) {
  TcxCustomRecordSource* source = PrepareSource();
  return source ? source->GetValue(GetRecordHandleByIndex(RecordIndex), ItemHandleOf(Field))
                : Null();
}

TClass TcxCustomDataProvider::GetValueDefReaderClass() {
  throw EAbstractError("TcxCustomDataProvider.GetValueDefReaderClass");
}

int TcxCustomDataProvider::InsertRecord(int RecordIndex) {
  TcxCustomRecordSource* source = PrepareSource();
  if (!source) return -1;
  // Inserting after the last record (into an empty source, say) has no record to insert before:
  // the source appends, never sees a handle it did not give.
  if (!source->IsInsertSupported() || RecordIndex >= FDataController->GetRecordCount()) {
    const auto handle = source->AppendRecord();
    AddRecordHandle(handle);
    return GetRecordIndexByHandle(handle);
  }
  // The handle of the record now at RecordIndex must be read before the storage insertion, after
  // which that index belongs to the new record.
  const auto handle = source->InsertRecord(GetRecordHandleByIndex(RecordIndex));
  TcxDataStorage* storage = FDataController->DataStorage();
  storage->InsertRecord(RecordIndex);
  if (TcxCustomDataField* field = FDataController->RecordHandleField())
    storage->SetValue(RecordIndex, field->ValueDef(), handle);
  // Records behind the insertion moved up by one (index 3 is now 4), so the map's entries for them
  // are wrong and it must be rebuilt.
  RecordHandlesChanged(false);
  return GetRecordIndexByHandle(handle);
}

void TcxCustomDataProvider::LoadGridModeBuffer() {}

int TcxCustomDataProvider::CompareRecordValues(int RecordIndex1, int RecordIndex2,
                                               TcxCustomDataField* Field) {
  TcxDataStorage* storage = FDataController->DataStorage();
  TcxValueDef* def = Field->ValueDef();
  if (!def) return 0;
  // Internal records keep their values under their own definitions, linked to the real ones. Two
  // internal records are compared entirely in storage; a field without a linked definition counts
  // as equal.
  if (RecordIndex1 < 0 && RecordIndex2 < 0) {
    TcxValueDef* twin = storage->InternalValueDefs()->FindByLink(def);
    return twin ? storage->CompareRecords(RecordIndex1, RecordIndex2, twin) : 0;
  }
  // Fetches a pointer to one side's value, from storage for an internal record and from the source
  // for a real one. This lets a new-item or backup record be compared with a source record.
  auto raw = [&](int RecordIndex, const void*& Ref) -> bool { // True: null
    Ref = nullptr;
    if (RecordIndex < 0) {
      TcxValueDef* twin = storage->InternalValueDefs()->FindByLink(def);
      if (!twin || !storage->RecordBufferOf(RecordIndex)) return true;
      return storage->GetValueRef(RecordIndex, twin, Ref);
    }
    TcxCustomRecordSource* source = PrepareSource();
    if (!source) return true;
    // GetInfoForCompare answers true when there is a value, while this lambda answers true for
    // null, hence the negation.
    return !source->GetInfoForCompare(GetRecordHandleByIndex(RecordIndex), ItemHandleOf(Field),
                                      Ref);
  };
  const void *ref1, *ref2;
  // Both pointers are used together in the comparison, so the source must keep the first value's
  // data in place while it is asked for the second.
  const bool null1 = raw(RecordIndex1, ref1), null2 = raw(RecordIndex2, ref2);
  return def->CompareRefsWithNulls(null1, null2, ref1, ref2);
}

int TcxCustomDataProvider::NativeCompare(int RecordIndex1, int RecordIndex2,
                                         TcxCustomDataField* Field) {
  TcxCustomRecordSource* source = PrepareSource();
  return source ? source->NativeCompare(GetRecordHandleByIndex(RecordIndex1),
                                        GetRecordHandleByIndex(RecordIndex2), ItemHandleOf(Field))
                : 0;
}

void TcxCustomDataProvider::SetRecordValueData(int, TcxCustomDataField*, const AnsiString&) {}

void TcxCustomDataProvider::SetRecordCount(int Count) {
  if (TcxCustomRecordSource* source = PrepareSource()) source->SetRecordCount(Count);
}

void TcxCustomDataProvider::SetRecordValue(int RecordIndex, TcxCustomDataField* Field,
                                           const Variant& Value) {
  if (TcxCustomRecordSource* source = PrepareSource())
    source->SetValue(GetRecordHandleByIndex(RecordIndex), ItemHandleOf(Field), Value);
}

// ---------------------------------------------------------------------------------------------
// Notifications from the source

void TcxCustomDataProvider::ActiveChanged(bool Active) {
  FDataController->ActiveChanged(Active);
  ResetChanging();
}

void TcxCustomDataProvider::DataChanged(TcxDataChangeKind Kind, int ItemIndex, int RecordIndex) {
  if (FNotifyLockCount == 0) FDataController->DataChanged(Kind, ItemIndex, RecordIndex);
  // While Post is appending a real record, the edit must outlive the source's notification, so
  // only FChanging is cleared. At other times a reported change ends the edit without restoring
  // the backup.
  if (FPostingFromSource) ResetChanging();
  else EndEditing();
}

// Scrolling clears only FChanging; the edited record and FModified are left as they are.
void TcxCustomDataProvider::DataScrolled(int Distance) {
  FDataController->DataScrolled(Distance);
  ResetChanging();
}

void TcxCustomDataProvider::LayoutChanged(int Kind) { FDataController->LayoutChanged(Kind); }
