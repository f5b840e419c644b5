#pragma once
// The dataset-bound data controller: its records are the records of a platform dataset (TDataSet)
// reached through a data source.
//
// Call flow. The dataset's events reach TcxDBDataLink, which hands each to TcxDBDataProvider: a
// change of the data reloads the controller (normal mode: every record copied into storage
// through TcxValueDefDBReader; grid mode: only a buffer of records around the cursor, read on
// demand), a scroll moves the focus to the provider's current record. The other way round, a
// focus change moves the dataset (TcxDBDataController::CanFocusRecord: by key values, or by the
// distance in records), and editing in the controller edits the dataset's current record.
// Items are TcxDBDataField objects bound by name to the dataset's fields; key field names
// (KeyFieldNames) identify records, so that a reload keeps the selection (TcxSaveObject) and a
// post re-reads only the posted record (smart refresh). A detail clone linked by keys
// (DetailKeyFieldNames, MasterKeyFieldNames) takes its master record's key values and loads only
// the records of its dataset that carry them (the dataset ordered by its detail key, or
// re-queried per master in SQL mode); the clone that loaded last is the one the shared detail
// dataset is positioned for (detail-synchronised).
//
// Index spaces are the controller's (cxCustomData.h). In grid mode the records of the storage
// are the slots of the data link's buffer: record index = buffer row.
//
// Everything here belongs to the GUI thread.

#include <memory>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDB.h"
#include "platform/db/DB.h"

class TcxDBDataController;
class TcxDBDataField;
class TcxDBDataProvider;
class TcxSaveObject;

// ---------------------------------------------------------------------------------------------
// Dataset helpers

// Whether the key fields of a lookup field can all be written (False without a dataset or keys).
bool CanModifyLookupField(TField* Field);
// No fields: Null; one: its value; several: a Variant array (0..n-1) of their values in order.
Variant GetKeyFieldValues(TDataSet* DataSet, const std::vector<TField*>& Fields);
// The reverse of GetKeyFieldValues: element i goes to field i (several fields).
void SetKeyFieldValues(TDataSet* DataSet, const std::vector<TField*>& Fields, const Variant& Value);
// The field's name in a filter expression: its Origin unless IgnoreOrigin or empty, else its
// FieldName quoted when it is not an identifier; empty for no field.
AnsiString GetFieldExpressionName(TField* Field, bool IgnoreOrigin);
// Whether a text (or, with PlainValue, a value) can be written into the field: binary and
// structured types take text only through an OnSetText handler.
bool CanEditFieldText(TField* Field, bool PlainValue);
// Whether the field's display text differs from its value's own text, so that the controller
// keeps it: ForBlobLike answers for binary types and Boolean fields.
bool FieldNeedsDisplayText(TField* Field, bool ForBlobLike);
// The value type under which the controller stores a field's values (strings for no field).
// Typed, when given: whether that type takes the field's typed values (TField::Data) whole.
TcxValueTypeClass GetValueTypeClassByField(const TField* Field, bool* Typed = nullptr);
// A field's key fields: its sub-fields when it has any, else itself; nothing for null.
void GetKeyFieldsList(TcxDBDataField* Field, std::vector<TcxDBDataField*>& List);
// A record's key value over Fields, read with the controller's GetFieldValue (as
// GetKeyFieldValues shapes it).
Variant GetRecordKeyValues(TcxCustomDataController* Controller, int RecordIndex,
                           const std::vector<TcxDBDataField*>& Fields);

// ---------------------------------------------------------------------------------------------
// Keys saved across a reload: entries sorted by key value; restoring finds a record's entry by a
// binary search over them.
class TcxKeys : public TObject {
  DECLARE_CLASS(TcxKeys, TObject)
public:
  ~TcxKeys() override;
  virtual void RestoreKeys();
  virtual void SaveKeys();
  virtual void Clear();

  void Save(TcxDBDataController* Controller);
  void Restore(TcxDBDataController* Controller);
  // The entry of a record's key value (an equal key); False when none. With several equal keys
  // the first of them answers.
  bool FindRecordKey(int RecordIndex, int& Index);
  void Delete(int Index);
  int Count() const { return int(FKeys.size()); }

protected:
  struct TKey {
    Variant Value;
    int Position = -1;            // selected keys: the selection entry the key came from
    int ActiveRelationIndex = -1; // detail keys: the record's active detail relation
    std::unique_ptr<TcxSaveObject> SaveObject; // detail keys: the state of its detail clone
  };
  void Bind(TcxDBDataController* Controller);
  Variant RecordKey(int RecordIndex);
  std::vector<TKey> FKeys;
  std::vector<TcxDBDataField*> FKeyFields; // not owned
  TcxDBDataController* FController = nullptr;
};

// The master records whose details are expanded, by key, with their active relation and the
// saved state of their detail clone (recursively, so details of details survive a reload).
// Restoring expands every record whose key is found and restores its clone's state.
class TcxDetailKeys : public TcxKeys {
  DECLARE_CLASS(TcxDetailKeys, TcxKeys)
public:
  void RestoreKeys() override;
  void SaveKeys() override;
};

// The selected records by key: a reload gives the selection entries their new record indexes;
// entries whose record is gone are removed.
class TcxSelectedKeys : public TcxKeys {
  DECLARE_CLASS(TcxSelectedKeys, TcxKeys)
public:
  void RestoreKeys() override;
  void SaveKeys() override;
};

// Saves the expanded details and the selection by keys before a reload and restores them
// afterwards (nothing without usable key fields: then the row structure keeps what it keeps
// itself; nothing while the controller is making a detail link object).
class TcxSaveObject : public TObject {
  DECLARE_CLASS(TcxSaveObject, TObject)
public:
  TcxSaveObject();
  ~TcxSaveObject() override;
  void Save(TcxDBDataController* Controller);
  void Restore(TcxDBDataController* Controller);
  TcxDetailKeys* DetailKeys() const { return FDetailKeys.get(); }
  TcxSelectedKeys* SelectedKeys() const { return FSelectedKeys.get(); }

private:
  std::unique_ptr<TcxDetailKeys> FDetailKeys;
  std::unique_ptr<TcxSelectedKeys> FSelectedKeys;
};

// ---------------------------------------------------------------------------------------------
// Detail positioning for one master record: locate the first detail record, or re-query a
// dataset with parameters ("Params") in SQL mode. Registered for TDataSet.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  DECLARE_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
public:
  virtual bool IsCurrentQuery(TDataSet* DataSet, const AnsiString& KeyFieldNames,
                              const Variant& KeyValues);
  virtual void ReopenSQL(TDataSet* DataSet, const AnsiString& KeyFieldNames,
                         const Variant& KeyValues, bool& Reopened);
  virtual void DetailFirst(TDataSet* DataSet, const AnsiString& KeyFieldNames,
                           const Variant& KeyValues, bool SQLMode, bool& Reopened);
};

// The detail positioning adapters of the process (TDataSet's registered at start).
TcxDBAdapterList* DetailFilterAdapters();

class TcxDBDataModeController;
using TcxDBDataModeControllerDetailFirstEvent = TEvent<void(
    TcxDBDataModeController* Sender, TDataSet* DataSet, const AnsiString& MasterDetailKeyFieldNames,
    const Variant& MasterDetailKeyValues, bool& Reopened)>;
using TcxDBDataModeControllerDetailIsCurrentQueryEvent =
    TEvent<bool(TcxDBDataModeController* Sender, TDataSet* DataSet,
                const AnsiString& MasterDetailKeyFieldNames, const Variant& MasterDetailKeyValues)>;

// The data mode settings of a dataset controller.
class TcxDBDataModeController : public TPersistent {
  DECLARE_CLASS(TcxDBDataModeController, TPersistent)
public:
  explicit TcxDBDataModeController(TcxDBDataController* ADataController);
  void Assign(TPersistent* Source) override;
  virtual bool DetailIsCurrentQuery(const AnsiString& KeyFieldNames, const Variant& KeyValues);
  virtual void DetailFirst(const AnsiString& KeyFieldNames, const Variant& KeyValues,
                           bool& Reopened);

  bool DetailInSQLMode() const { return FDetailInSQLMode; }
  void SetDetailInSQLMode(bool Value) { FDetailInSQLMode = Value; }
  bool DetailInSyncMode() const { return FDetailInSyncMode; }
  void SetDetailInSyncMode(bool Value) { FDetailInSyncMode = Value; }
  // Only a buffer of records is loaded; the controller restructures when its effective grid mode
  // changes (a grouped or pattern controller, or a unidirectional dataset, refuses it).
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool Value);
  int GridModeBufferCount() const { return FGridModeBufferCount; } // 0: the default size
  void SetGridModeBufferCount(int Value);                          // negative: 0
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool Value);
  bool SyncInsert() const { return FSyncInsert; }
  void SetSyncInsert(bool Value) { FSyncInsert = Value; }
  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool Value);
  // Replaces the detail positioning.
  TcxDBDataModeControllerDetailFirstEvent OnDetailFirst() const { return FOnDetailFirst; }
  void SetOnDetailFirst(TcxDBDataModeControllerDetailFirstEvent Value) { FOnDetailFirst = Value; }
  // Replaces the current-query test.
  TcxDBDataModeControllerDetailIsCurrentQueryEvent OnDetailIsCurrentQuery() const {
    return FOnDetailIsCurrentQuery;
  }
  void SetOnDetailIsCurrentQuery(TcxDBDataModeControllerDetailIsCurrentQueryEvent Value) {
    FOnDetailIsCurrentQuery = Value;
  }
  TcxDBDataController* DataController() const { return FDataController; }

private:
  TcxDBDataController* FDataController; // the owner
  bool FDetailInSQLMode = false, FDetailInSyncMode = true, FGridMode = false;
  int FGridModeBufferCount = 0;
  bool FSmartRefresh = false, FSyncInsert = true, FSyncMode = true;
  TcxDBDataModeControllerDetailFirstEvent FOnDetailFirst;
  TcxDBDataModeControllerDetailIsCurrentQueryEvent FOnDetailIsCurrentQuery;
};

// ---------------------------------------------------------------------------------------------
// The selection in grid mode: only a window of the dataset is loaded, so the selected records are
// a list of dataset bookmarks, kept in dataset order, one per selection entry. Outside grid mode
// it is the base selection.
class TcxDBDataSelection : public TcxDataSelection {
  DECLARE_CLASS(TcxDBDataSelection, TcxDataSelection)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxDBDataSelection(TcxCustomDataController* ADataController);
  void ClearAnchor() override;
  void InternalAdd(int Index, int RowIndex, int Level, int RecordIndex) override;
  void InternalClear() override;
  void InternalDelete(int Index) override;
  // In grid mode each entry is a placeholder (row -1, record -1) of the bookmark at its position.
  bool EntriesAreRows() const override;

  // Every record of the dataset (not only the buffered ones).
  void SelectAll();
  // The records from the anchor bookmark to Bookmark; KeepSelection adds them to the selection.
  void SelectFromAnchor(const TBookmark& Bookmark, bool KeepSelection);
  TBookmark GetRowBookmark(int RowIndex); // empty outside grid mode
  int CompareBookmarks(const TBookmark& A, const TBookmark& B);
  // Halving search over the bookmarks; a miss answers the insertion position.
  bool FindBookmark(const TBookmark& Bookmark, int& Index);
  bool FindByRowIndex(int RowIndex, int& Index) const override;
  bool RemoveInvalidBookmarks(); // True when any entry went
  const TBookmark& AnchorBookmark() const { return FAnchorBookmark; }
  void SetAnchorBookmark(const TBookmark& Value) { FAnchorBookmark = Value; }
  int BookmarkCount() const { return int(FBookmarks.size()); }
  const TBookmark& Bookmarks(int Index) const { return FBookmarks[size_t(Index)]; }

private:
  bool InGridMode();
  TcxDBDataProvider* DBProvider();
  void SyncCount(); // the entries follow the bookmark list after a bulk change
  std::vector<TBookmark> FBookmarks;
  TBookmark FAnchorBookmark; // empty: none
  bool FSelectAll = false;   // entries are being made for bookmarks already listed
  template <class TWalk> void WalkWithPositionKept(TWalk Walk);
};

// ---------------------------------------------------------------------------------------------
// The data link: the dataset's events to the provider.
class TcxDBDataLink : public TDataLink {
  DECLARE_CLASS(TcxDBDataLink, TDataLink)
public:
  explicit TcxDBDataLink(TcxDBDataProvider* AProvider);
  TcxDBDataProvider* Provider() const { return FProvider; }

protected:
  void ActiveChanged() override;
  void DataEvent(TDataEvent Event, intptr_t Info) override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  friend class TcxDBDataProvider;
  void InsertingSync();
  TcxDBDataProvider* FProvider; // the owner
  bool FLayoutChanged = false;
  bool FRecordPostedInPlace = false; // the dataset change being told is such a post
};

// Reads the dataset's current record for the storage. A data field whose value type is the one
// its field type maps to, and takes typed values (GetValueTypeClassByField), is read without a
// Variant (TField::Data); lookup and calculated fields, memos, blobs, wide texts, FMT BCD and
// any other value type the Variant. One reader serves a whole load.
class TcxValueDefDBReader : public TcxValueDefReader {
  DECLARE_CLASS(TcxValueDefDBReader, TcxValueDefReader)
public:
  using FactoryArg = TcxCustomDataProvider;
  // Typed reads follow the provider's TypedLoad (a null or other provider: on).
  explicit TcxValueDefDBReader(TcxCustomDataProvider* AProvider = nullptr);
  AnsiString ReadText(TcxValueDef* ValueDef) override;
  Variant ReadValue(TcxValueDef* ValueDef) override;
  bool ReadData(TcxValueDef* ValueDef, TFieldData& Data) override;
  bool IsInternalValueDef(TcxValueDef* ValueDef) override;

private:
  // Whether Field's values are read typed into ValueDef, decided once for each pair: the
  // definitions come in the same order for every record, so the next entry is the usual match.
  bool IsTypedRead(const TcxValueDef* ValueDef, const TField* Field);
  struct TTypedRead {
    const TcxValueDef* Def;
    const TField* Field;
    TcxValueTypeClass Type;
    bool Typed;
  };
  std::vector<TTypedRead> FTypedReads;
  size_t FNextTypedRead = 0;
  bool FTypedLoad = true;
};

// ---------------------------------------------------------------------------------------------
// The provider over a dataset.
class TcxDBDataProvider : public TcxCustomDataProvider {
  DECLARE_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxDBDataProvider(TcxCustomDataController* ADataController);
  ~TcxDBDataProvider() override;

  bool IsCustomDataSourceSupported() override;
  bool IsGridMode() override;
  bool IsDataSetOpen() override;
  bool IsOtherInsert() override;
  bool IsSyncMode() override;
  bool IsActive() override;
  bool HasItemsStructure() override;
  bool IsBOF() override;
  bool IsEditing() override;
  bool IsEOF() override;
  bool IsInserting() override;
  bool IsModified() override;
  void RecordLoaded(int RecordIndex) override;
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(int Distance) override;
  void Scroll(int Distance) override;
  void SavePos() override;
  void RestorePos() override; // a bookmark that cannot be reached leaves the cursor as it is
  bool CanDelete() override;
  bool BeginValueChange(int RecordIndex) override;
  bool CanModify() override;
  void Append() override;
  void Cancel() override;
  void Delete() override;
  void DeleteRecords(std::vector<int> RecordIndexes) override;
  void DeleteSelection() override;
  void Edit() override;
  Variant GetEditValue(int RecordIndex, TcxCustomDataField* Field, TcxEditValueKind Kind) override;
  void Insert() override;
  void Post() override;
  void UpdateData() override;
  bool SetEditValue(int RecordIndex, TcxCustomDataField* Field, const Variant& Value,
                    TcxEditValueKind Kind) override;
  void SetValue(int RecordIndex, TcxCustomDataField* Field, const Variant& Value) override;
  void AssignGroupingValues(int RecordIndex, const std::vector<Variant>& Values) override;
  void Lock() override;
  void LockNotify() override;
  void UnlockNotify() override;
  AnsiString GetGridModeDisplayText(int RecordIndex, TcxCustomDataField* Field) override;
  Variant GetGridModeValue(int RecordIndex, TcxCustomDataField* Field) override;
  int GetCurrentRecordIndex() override;
  TcxValueDefReaderClass GetValueDefReaderClass() override;
  void LoadGridModeBuffer() override;
  // The grid-mode incremental search over the dataset: the controller's incremental-search text
  // of the search item for each record reached (asked with record index -1, the dataset's
  // current record) matches Text case-insensitively from its start. Unless Next
  // the current record is tried first; a new search wraps once round the data. Found: the
  // dataset stays on the record and the focus follows; not found: the dataset goes back.
  bool GridModeLocate(const AnsiString& Text, bool Forward, bool Next);
  // Whether a master record has detail records: the detail dataset is located on the master's
  // key values (the position kept), unless the master's OnDetailHasChildren answers; a detail in
  // grid mode or SQL mode answers True.
  bool GetDetailHasChildren(int RecordIndex, int RelationIndex) override;
  void ActiveChanged(bool Active) override;
  void DataScrolled(int Distance) override;
  void LayoutChanged(int Kind) override;
  virtual void RecordChanged(TField* Field);

  TDataSet* GetDataSet() const; // null without a data source
  TDataSource* GetDataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TcxDBDataLink* DataLink() const { return FDataLink.get(); }
  TcxDBDataController* DBDataController() const;
  bool IsSmartRefresh();
  int GetGridModeBufferCount();
  void SetCurrentRecordIndex(int Value) { FCurrentRecordIndex = Value; }
  // Smart refresh after a post: re-reads the edited record (or drops it when its key changed).
  void SmartRefreshEditedRecord();
  // The dataset posted its current record in place: that record is read again into the record
  // it was loaded as. False (nothing done) when that record is not known to be it.
  bool RefreshPostedRecord();
  void ResetSmartRefresh();
  // Once the dataset left its insertion of the new-item row's record: a real record of the
  // controller takes that record's values (remembered for smart refresh).
  void NewItemRecordPosted();
  bool RefreshPending() const { return FRefreshPending; }
  void SetRefreshPending(bool Value) { FRefreshPending = Value; }
  // Every provider of the dataset but the patterns' must reload after the edit is resolved.
  void MarkRefreshPending();
  bool InLinkEdit() const { return FInLinkEdit; }
  bool InActiveChange() const { return FInActiveChange; }
  bool InFirst() const { return FInFirst; }
  bool InAppendInsert() const { return FInAppendInsert; }
  // Set while the grid-mode search reads the dataset's current record (record index -1).
  bool ReadingCurrentRecord() const { return FReadingCurrentRecord; }
  int EditedRecordIndex() const { return FEditedRecordIndex; } // cxNullRecordIndex: none
  void SetEditedRecord(int RecordIndex, bool Inserted);
  int DeletingRecordIndex() const { return FDeletingRecordIndex; } // -1: none
  void SetDeletingRecordIndex(int Value) { FDeletingRecordIndex = Value; }
  void SetPostedRecordIndex(int Value) { FPostedRecordIndex = Value; }
  // Providers of the same dataset: the first one holding a notify lock (or a lock, when
  // CountLock), null for none.
  TcxDBDataProvider* FindLockingProvider(bool CountLock);
  bool IsChangeAsScroll(); // the dataset's change is taken as a scroll, not a reload
  void AddDependent(TcxDBDataProvider* Provider);
  void NotifyDependents();
  // Reloads the grid-mode buffer after the dataset changed.
  void RefreshGridModeBuffer();
  // Grid mode: the bookmarks of the buffer's records, kept only while the controller has detail
  // levels; when they changed, the details are collapsed.
  std::vector<TBookmark> WindowBookmarks();
  void CloseDetailsOfMovedWindow();
  // A detail clone is the one its shared dataset is positioned for. The stored mark answers for a
  // controller that is no detail, in SQL mode or out of sync mode. Otherwise a clone editing
  // through the link is synchronised; none is while another provider of the dataset edits
  // through its link; and, unless this clone is appending or inserting (itself or through a
  // focused new-item row), none is while another provider inserts, nor a clone without a focused
  // row and without the mark.
  bool IsDetailSynchronized();
  bool DetailSynchronizedMark() const { return FDetailSynchronized; }
  // Marking this clone synchronised clears the mark and the focus of every other clone of its
  // level (they share the detail dataset).
  void SetDetailSynchronized(bool Value);
  // A detail clone linked by keys (not in grid mode): it loads only its master record's details.
  bool IsKeyLinkedClone();
  // A detail in SQL mode whose dataset holds another master's details (always so without
  // DetailInSyncMode): its dataset-changed events are not its own and are skipped.
  bool IsDetailQueryElsewhere();
  // Whether loads read typed values where the value types take them (TcxValueDefDBReader); on by
  // default. Off, every value is read as a Variant: the reference the typed reads must equal.
  bool TypedLoad() const { return FTypedLoad; }
  void SetTypedLoad(bool Value) { FTypedLoad = Value; }

private:
  friend class TcxDBDataLink;
  // Append (AtEnd) or Insert: a pending edit is resolved first (smart refresh: posted or
  // cancelled and the edited record refreshed, with the dataset's controls disabled; otherwise
  // the dataset's CheckBrowseMode).
  void StartNewRecord(bool AtEnd);
  std::unique_ptr<TcxDBDataLink> FDataLink;
  bool FInActiveChange = false, FInLinkEdit = false, FReadingCurrentRecord = false;
  bool FInFirst = false, FInAppendInsert = false, FInGridRefresh = false;
  bool FNotifyingDependents = false, FRefreshPending = false, FDetailSynchronized = false;
  bool FTypedLoad = true;
  std::vector<TcxDBDataProvider*> FDependents; // not owned
  int FCurrentRecordIndex = -1;
  struct TSavedPos {
    TBookmark Bookmark;
    int ActiveRecord = 0;
    bool Bof = false, Eof = false;
  } FSavedPos;
  int FDeletingRecordIndex = -1;
  int FEditedRecordIndex = cxNullRecordIndex;
  bool FEditedRecordInserted = false;
  int FPostedRecordIndex = -1;
  std::vector<TBookmark> FWindowBookmarks; // grid mode with detail levels: the buffer's records
};

// ---------------------------------------------------------------------------------------------
// Items bound to dataset fields.
class TcxDBDataField : public TcxCustomDataField {
  DECLARE_CLASS(TcxDBDataField, TcxCustomDataField)
public:
  using FactoryArg = TcxCustomDataFieldList;
  explicit TcxDBDataField(TcxCustomDataFieldList* AFieldList);
  ~TcxDBDataField() override;

  void TakeOverDefinition(TcxCustomDataField* Source) override;
  void RemoveNotification(TComponent* AComponent) override;
  bool CanModify(TcxEditValueKind Kind) override;
  bool IsUnbound() override; // no dataset field bound, or grid mode

  TField* GetField() const; // a referencing field answers its reference's
  void SetField(TField* Value);
  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& Value) { FFieldName = Value; }
  void AddSubField(TcxDBDataField* Field); // "ADataField.FParentField <> nil" for another's
  void RemoveSubField(TcxDBDataField* Field);
  void ClearSubFields();
  int GetSubFieldCount() const;
  TcxDBDataField* GetSubField(int Index) const;
  TcxDBDataField* ParentField() const { return FParentField; }
  bool IsLookup() const;
  // The value type and the text-stored setting the bound field asks for.
  void UpdateValueType(TField* Field);
  TcxDBDataProvider* GetProvider() const;
  TcxDBDataController* GetDBDataController() const;

private:
  const TcxDBDataField* Source() const;
  TField* FField = nullptr; // not owned
  AnsiString FFieldName;
  std::vector<TcxDBDataField*> FSubFields; // owned
  TcxDBDataField* FParentField = nullptr;  // not owned
};

// A relation that knows the master key field (internal to the master controller, bound to the
// detail's MasterKeyFieldNames).
class TcxDBDataRelation : public TcxCustomDataRelation {
  DECLARE_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
public:
  using FactoryArg = TcxCustomDataRelationList;
  explicit TcxDBDataRelation(TcxCustomDataRelationList* ARelationList);
  ~TcxDBDataRelation() override;
  void DetachDataField(TcxCustomDataField* Field) override;
  virtual bool HasKeyLink();

  // Unassigned without a key link; "RecordIndex out of range" for an invalid master record.
  Variant GetMasterKeyValues(int MasterRecordIndex);
  void CollectMasterKeyFields(std::vector<TcxDBDataField*>& List);
  AnsiString GetDetailKeyFieldNames();
  AnsiString GetMasterKeyFieldNames();
  void RefreshKeyFieldNames();
  void DropMasterKeyField();
  TcxDBDataField*& MasterKeyField() { return FMasterKeyField; }
  TcxDBDataController* GetDBDataController() const;
  // The dataset controller that defines this relation's level: its detail controller, or for a
  // clone's relation the one of its pattern's relation; null when none is a dataset controller.
  TcxDBDataController* DefiningDetail() const;

private:
  TcxDBDataField* FMasterKeyField = nullptr; // a field of the master controller
};

// ---------------------------------------------------------------------------------------------
// The filter of a dataset controller.
class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  DECLARE_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  TcxFilterOperatorClass GetFilterOperatorClass() override; // adapted for the dataset's class
};

class TcxDBDataFilterCriteria;
using TcxDBDataFilterBeforeChangeEvent =
    TEvent<void(TcxDBDataFilterCriteria* Sender, TDataSet* DataSet, const AnsiString& FilterText)>;

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  DECLARE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxDBDataFilterCriteria(TcxCustomDataController* ADataController);
  void Assign(TPersistent* Source) override;
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override;
  void ReportChange() override;
  void CopyEvents(TcxFilterCriteria* Source) override;
  void ResetOptions() override;
  // A filter that goes to the application (OnBeforeChange) or to the dataset
  // (IsAutoDataSetFilter) does not also filter the controller's records.
  bool IsFiltering() const override;

  // The filter is also written into the dataset's Filter, FilterOptions (case) and Filtered
  // (False while the criteria are not Active). A change reported while it is not in force
  // (switched off, or smart refresh on) takes the filter it wrote off the dataset again.
  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool Value);
  // AutoDataSetFilter, unless the provider is in smart refresh (then the controller filters).
  bool IsAutoDataSetFilter() const;
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool Value);
  // Told the new filter expression before it is applied.
  TcxDBDataFilterBeforeChangeEvent OnBeforeChange() const { return FOnBeforeChange; }
  void SetOnBeforeChange(TcxDBDataFilterBeforeChangeEvent Value) { FOnBeforeChange = Value; }

private:
  void WriteDataSetFilter(TDataSet* DataSet);
  void TakeDataSetFilterOff();
  TcxDBDataFilterBeforeChangeEvent FOnBeforeChange;
  bool FAutoDataSetFilter = false, FIgnoreOrigin = true;
  bool FFilterWritten = false; // FWrittenFilter went into the dataset's Filter
  AnsiString FWrittenFilter;
};

// ---------------------------------------------------------------------------------------------
// A summary item that may name a dataset field of its own (FieldName): it then sums that field
// (an internal field of the controller, bound by name) instead of its item's.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  DECLARE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
  using FactoryArg = TCollection;
  explicit TcxDBDataSummaryItem(TCollection* Collection) : TcxDataSummaryItem(Collection) {}
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  TcxCustomDataField* GetField() const override; // its own field when it has one

  const AnsiString& FieldName() const { return FFieldName; }
  // A changed name binds the item's own field to it (created when missing); empty frees it.
  void SetFieldName(const AnsiString& Value);
  TcxDBDataController* GetDBDataController() const;

private:
  AnsiString FFieldName;
  TcxDBDataField* FDataField = nullptr; // an internal field of the controller
};

// ---------------------------------------------------------------------------------------------
using TcxDBDataDetailHasChildrenEvent =
    TEvent<void(TcxDBDataController* Sender, int RecordIndex, int RelationIndex,
                const AnsiString& MasterDetailKeyFieldNames, const Variant& MasterDetailKeyValues,
                bool& HasChildren)>;

// The controller of every dataset-bound view. GetItem stays the view's.
class TcxDBDataController : public TcxCustomDataController {
  DECLARE_CLASS(TcxDBDataController, TcxCustomDataController)
public:
  explicit TcxDBDataController(TPersistent* AOwner);
  ~TcxDBDataController() override;
  void Assign(TPersistent* Source) override;

  bool CanChangeDetailExpanding(int RecordIndex, bool Expanded) override;
  bool CanFocusRecord(int RecordIndex) override;
  // A clone of a dataset relation takes its master record's key values and reloads with them.
  void SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) override;
  void CheckBrowseMode() override;
  bool CanChangeFocusedRow() override;
  void RecordDeleted(int RecordIndex) override;
  bool GridModeSearch(const AnsiString& Text, bool Forward, bool Next) override;
  int GetActiveRecordIndex() override;
  TcxCustomDataProviderClass GetDataProviderClass() override;
  TcxDataSelectionClass GetDataSelectionClass() override;
  TcxCustomDataFieldClass GetFieldClass() override;
  TcxDataFilterCriteriaClass GetFilterCriteriaClass() override;
  TcxCustomDataRelationClass GetRelationClass() override;
  TcxDataSummaryItemClass GetSummaryItemClass() override;
  bool IsBookmarkRecordAffected(int RecordIndex) override;
  void DoClearBookmark() override;
  void DoGotoBookmark() override;
  bool DoSaveBookmark() override;
  bool IsProviderField(TcxCustomDataField* Field) override;
  bool IsReloadNeeded() override;
  void LoadData() override;
  void DataLoaded() override;
  void UpdateField(TcxCustomDataField* Field) override;
  void ComponentRemoved(TComponent* Component) override;
  void Restructure() override;
  void UpdateFields() override;
  void SyncFocused() override;
  // Binds each dataset relation's master key field to its detail's MasterKeyFieldNames.
  void RelationsChanged() override;
  void Loaded() override;
  void ChangeValueTypeClass(int ItemIndex, TcxValueTypeClass Value) override;
  Variant GetGroupValue(int RecordIndex, TcxCustomDataField* Field) override;
  // While the grid-mode search reads the dataset's current record, record index -1 stands for
  // it (so a view's GetIncrementalSearchText is asked with -1); otherwise the base's check.
  AnsiString GetDisplayText(int RecordIndex, int ItemIndex) override;
  Variant GetValue(int RecordIndex, int ItemIndex) override;
  void RefreshExternalData() override;
  void ForEachRow(bool SelectedOnly,
                  const std::function<void(int RowIndex, const TcxDataRowInfo&)>& Proc) override;
  bool IsBookmarkAvailable() override;
  bool IsBookmarkRow(int RowIndex) override;
  Variant GetFilterValue(int RecordIndex, TcxCustomDataField* Field) override;
  bool GetFilterTextRef(int RecordIndex, TcxCustomDataField* Field,
                        const AnsiString*& Text) override;
  bool GetFilterNumberSource(TcxCustomDataField* Field, TcxFilterNumberSource& Source) override;
  bool GetFilterTextSource(TcxCustomDataField* Field, TcxFilterTextSource& Source) override;
  AnsiString GetFilterItemFieldName(TObject* Item) override;
  int GetSelectedRowIndex(int Index) override;
  int GetSelectionAnchorRowIndex() override;
  bool IsSelectionAnchorExist() override;
  void SelectAll() override;
  void SelectFromAnchor(int RowIndex, bool KeepSelection) override;
  void SetSelectionAnchor(int RowIndex) override;
  // An action the base does not handle goes to the data link: dataset actions work on the view.
  bool ExecuteAction(TObject* Action) override;
  bool UpdateAction(TObject* Action) override;

  virtual void DataSourceChanged();
  virtual void InitNewRecord(int RecordIndex);
  virtual int GetDefaultGridModeBufferCount(); // 100
  virtual void GridModeBufferChanged();
  // The record whose key values equal the dataset's current record's; -1 when none.
  virtual int LocateByKeyFields();
  virtual void UpdateScrollBars();
  virtual TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();

  // --- Binding ---
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }
  void SetDataModeController(TcxDBDataModeController* Value);
  TcxDBDataProvider* DBProvider() const;
  TcxDBDataFilterCriteria* DBFilter() const;
  TcxDBDataSelection* DBSelection() const;
  const AnsiString& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const AnsiString& Value);
  const AnsiString& DetailKeyFieldNames() const { return FDetailKeyFieldNames; }
  void SetDetailKeyFieldNames(const AnsiString& Value);
  const AnsiString& MasterKeyFieldNames() const { return FMasterKeyFieldNames; }
  void SetMasterKeyFieldNames(const AnsiString& Value);
  // DetailKeyFieldNames when MasterKeyFieldNames is set, else empty.
  AnsiString GetMasterDetailKeyFieldNames() const;
  const Variant& MasterKeyValues() const { return FMasterKeyValues; }
  // Set while this clone's detail-synchronised mark is being reset by another clone.
  bool DetailSyncSuppressed() const { return FDetailSyncSuppressed; }
  void SetDetailSyncSuppressed(bool Value) { FDetailSyncSuppressed = Value; }
  TcxDBDataDetailHasChildrenEvent OnDetailHasChildren() const { return FOnDetailHasChildren; }
  void SetOnDetailHasChildren(TcxDBDataDetailHasChildrenEvent Value) {
    FOnDetailHasChildren = Value;
  }

  // --- Items ---
  TField* GetItemField(int ItemIndex);
  AnsiString GetItemFieldName(int ItemIndex);
  void ChangeFieldName(int ItemIndex, const AnsiString& FieldName);
  // Binds a field (created as an internal one when missing) to names; empty names free it.
  void SetKeyField(const AnsiString& Names, TcxDBDataField*& Field);
  void BindFieldNames(TcxDBDataField* Field, const AnsiString& Names, bool AlwaysSplit);
  TcxDBDataField* KeyField() const { return FKeyField; }
  bool IsKeyNavigation(); // a key field and not grid mode
  bool IsUnbindingFields() const { return FUnbindingFields; }
  void UnbindAllFields(); // every item loses its dataset field (default fields closed)
  // The component through which the bound dataset fields report their destruction.
  TComponent* Notifier() const;

  // --- Keys ---
  Variant GetKeyFieldsValues(int RecordIndex);
  int FindRecordIndexByKey(const Variant& KeyValue);
  bool LocateByKey(const Variant& KeyValue);

  // --- Dataset ---
  int GetDataSetRecordCount(); // 0 when inactive
  int GetRecNo();              // -1 when inactive
  void SetRecNo(int Value);
  bool IsDataSetSequenced();
  void UpdateGridModeBufferCount();
  // "DataController not in GridMode" outside; EListError for an index beyond the selection.
  TBookmark GetSelectedBookmark(int Index);
  TBookmark GetSelectionAnchorBookmark(); // likewise
  const TBookmark& GridModeBookmark() const { return FGridModeBookmark; }

  // A detail in SQL mode whose dataset was queried for another master record is queried again
  // for its own (the provider's First), and the cursor stands on its first record.
  void CheckDetailQuery();
  // Set while this detail re-queries its dataset for its master record.
  bool IsReopeningDetailQuery() const { return FReopeningDetailQuery; }
  // The master follows this detail's dataset: when the dataset's detail key values are not the
  // master dataset's current master key values, the master dataset is located on them (and so
  // on up to the root); the master record that holds them gets its details expanded with this
  // relation active. Answers the detail controller the view shows for the dataset's record:
  // this controller when it is no key-linked detail, else the clone of the new master record;
  // null when nothing can follow (sync mode off up the chain, a master editing or making a
  // clone, the master record not found, or its details not expanded) and while this controller
  // is already following or checking browse mode.
  TcxDBDataController* MasterFollowsDetail();

  // --- Editing ---
  void UpdateEditingRecord();
  void RefreshRecordFromDataSet(int RecordIndex);

private:
  class TNotifier;
  std::unique_ptr<TNotifier> FNotifier;
  TBookmark FGridModeBookmark;
  std::unique_ptr<TcxDBDataModeController> FDataModeController;
  AnsiString FDetailKeyFieldNames, FKeyFieldNames, FMasterKeyFieldNames;
  bool FInCheckBrowseMode = false, FReopeningDetailQuery = false, FDetailSyncSuppressed = false;
  TcxDBDataField* FKeyField = nullptr; // a field of the list
  TcxDBDataDetailHasChildrenEvent FOnDetailHasChildren;
  Variant FMasterKeyValues;
  bool FUnbindingFields = false, FSyncingMaster = false;
  // A pattern: the dataset's record it last saw, so that a move of the detail dataset is told
  // from a re-sync on the same record (a clone loading puts the cursor back where it was).
  TBookmark FSeenBookmark;
  bool DetailDataSetMoved();
};
