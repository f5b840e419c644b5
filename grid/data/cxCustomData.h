#pragma once
// The custom data controller: the model behind every grid view, lookup list, filter dialog,
// report link and export. It owns a typed record storage, the items (one data field per column of
// its view), a provider that connects it to where the records come from, and the row structure
// (the controller info) that turns records into the rows a view shows: filtered, sorted,
// grouped, focused, expanded and selected.
//
// Index spaces (see also the style guide):
//   record index     storage order, 0 .. GetRecordCount()-1; internal records are negative
//                    (the new-item record, the edit backup); cxNullRecordIndex means none.
//   record position  index into the controller info's record list: the records that pass the
//                    filter, in display (sorted) order.
//   row index        a line of the view: with grouping, group rows and the data rows of
//                    expanded groups in tree order; without, the record list position.
//   group index      index of a group record in TcxDataGroups (depth first).
//   item index       a non-internal field's position in the field list (its column).
//
// Change protocol: requests only mark pending changes; one update step at lock count zero
// rebuilds them (filter, sort, group, restore expansion and selection, restore focus, summaries)
// and the controller then sends its notifications in a fixed order to the view's update-control
// handler (TcxUpdateControlInfo objects, freed after the call). Operations that call event
// handlers which may free the controller register a destroy watch (AddDestroyWatch).
//
// Files: cxCustomData.cpp (the controller), cxCustomDataFields.cpp (fields, relations, detail
// objects), cxCustomDataProvider.cpp (provider and record source), cxCustomDataInfo.cpp (sorting
// and grouping lists, group tree, focus, expansion, selection, the controller info),
// cxCustomDataSupport.cpp (update infos, value readers, locate objects, the data filter
// criteria, the groups object), cxCustomDataFilter.cpp (the filter value list, the criteria's
// stored property), cxCustomDataSummary.cpp (summaries, declared in cxCustomDataSummary.h),
// cxCustomDataSearch.cpp (the incremental search, the notifier of cxCustomDataNotifier.h).
//
// Everything here belongs to the GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxDataUtils.h"
#include "grid/data/cxFilter.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"

class TComponent;
struct TResStringRec;
class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxCustomDataRelation;
class TcxCustomDataRelationList;
class TcxDataControllerGroups;
class TcxDataFilterCriteria;
class TcxDataSelection;
class TcxDataSummary;
class TcxDataSummaryGroupItemLink;
class TcxDataSummaryItem;
class TcxDataControllerNotifier;
class TCollection;

// The class families the controller makes its parts from. The class-returning virtuals return
// these typed references: an override naming a class of another family fails to compile when it
// returns Of<C>(), and fails when run through the checked conversion from a plain TClass.
using TcxCustomDataProviderClass = TClassRef<TcxCustomDataProvider, TcxCustomDataController>;
using TcxDataSelectionClass = TClassRef<TcxDataSelection, TcxCustomDataController>;
using TcxCustomDataFieldClass = TClassRef<TcxCustomDataField, TcxCustomDataFieldList>;
using TcxDataFilterCriteriaClass = TClassRef<TcxDataFilterCriteria, TcxCustomDataController>;
using TcxDataSummaryClass = TClassRef<TcxDataSummary, TcxCustomDataController>;
using TcxDataSummaryItemClass = TClassRef<TcxDataSummaryItem, TCollection>;
using TcxDataSummaryGroupItemLinkClass = TClassRef<TcxDataSummaryGroupItemLink, TCollection>;
using TcxCustomDataRelationClass = TClassRef<TcxCustomDataRelation, TcxCustomDataRelationList>;
using TcxValueDefReaderClass = TClassRef<TcxValueDefReader, TcxCustomDataProvider>;

// The "none" record index of the provider and the controller (not the minimum integer).
constexpr int cxNullRecordIndex = -2147483647;

DECLARE_EXCEPTION(EcxInvalidDataControllerOperation, Exception)

// Raises EcxInvalidDataControllerOperation with one of the data layer's message texts.
[[noreturn]] void cxDataControllerError(const TResStringRec& Message);

enum TcxDataSortOrder : Byte { soNone, soAscending, soDescending };
// The names a column's stored SortOrder uses.
DECLARE_ENUM_TYPEINFO(TcxDataSortOrder, soNone, soAscending, soDescending)

enum TcxDataChangeKind : Byte { dckValue, dckRecord, dckNewRecord, dckDeleteRecord, dckAll };

enum TcxDataControllerChange {
  dccLayout,
  dccData,
  dccFocus,
  dccSelection,
  dccDetails,
  dccSummary,
  dccSearch,
  dccSorting,
  dccGrouping,
  dccDetailLoaded,
  dccBookmark,
  dccUpdateRecord
};
using TcxDataControllerChanges = Set<TcxDataControllerChange>;

enum TcxDataControllerOption {
  dcoAnsiSort,
  dcoCaseInsensitive,
  dcoAssignGroupingValues,
  dcoAssignMasterDetailKeys,
  dcoSaveExpanding,
  dcoSortByDisplayText
};
DECLARE_ENUM_TYPEINFO(TcxDataControllerOption, dcoAnsiSort, dcoCaseInsensitive,
                      dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding,
                      dcoSortByDisplayText)
using TcxDataControllerOptions = Set<TcxDataControllerOption>;

enum TcxDataControllerEditOperation { dceoAppend, dceoDelete, dceoEdit, dceoInsert, dceoShowEdit };
using TcxDataControllerEditOperations = Set<TcxDataControllerEditOperation>;

enum TcxDataControllerEditStateItem { dceInsert, dceEdit, dceChanging, dceModified };
using TcxDataControllerEditState = Set<TcxDataControllerEditStateItem>;

// ---------------------------------------------------------------------------------------------
// Data fields (one per item, plus the controller's internal ones). A field owns the value
// definition under which the storage keeps its values, unless it references another field: it
// then shares the root of the reference chain's definition, type and text-stored setting.
class TcxCustomDataField : public TObject {
  DECLARE_CLASS(TcxCustomDataField, TObject)
public:
  using FactoryArg = TcxCustomDataFieldList;
  // Only stores the list; the list's Add adds the field.
  explicit TcxCustomDataField(TcxCustomDataFieldList* AFieldList);
  // Leaves the list (referrers inherit the definition), then frees an owned definition.
  ~TcxCustomDataField() override;

  virtual void TakeOverDefinition(TcxCustomDataField* Source);
  virtual void RemoveNotification(TComponent* AComponent);
  virtual bool CanModify(TcxEditValueKind Kind);
  virtual bool IsUnbound(); // the internal flag here

  void BeginDefinitionRebuild();
  void EndDefinitionRebuild();
  void AssignValueTypeClass(TcxValueTypeClass Value);
  void SetStoresText(bool Value);
  // Shares the root of Field's reference chain; a chain leading back here is ignored.
  void SetSourceField(TcxCustomDataField* Field);
  void SetIndex(int Index);
  void SetInternalFlag(bool Value);
  void Changed(); // a layout change through the provider, unless its notify lock is on

  TcxCustomDataFieldList* FieldList() const { return FFieldList; }
  TcxCustomDataController* DataController() const;
  int Index() const; // position in the field list
  bool IsInternal() const { return FInternal; }
  TObject* Item() const { return FItem; }
  void SetItem(TObject* Value) { FItem = Value; }
  TcxCustomDataField* ReferenceField() const { return FReferenceField; }
  // Following the reference chain to its root:
  TcxValueDef* ValueDef() const;
  TcxValueTypeClass ValueTypeClass() const;
  bool TextStored() const;

  bool GenericCompare() const { return FGenericCompare; }
  void SetGenericCompare(bool Value) { FGenericCompare = Value; }
  // Set for one sort only: 0 not prepared, -1 raw, 1 by value, 2 by display text.
  int SortConversion() const { return FSortConversion; }
  void SetSortConversion(int Value) { FSortConversion = Value; }
  bool Visited() const { return FVisited; }
  void SetVisited(bool Value) { FVisited = Value; }

private:
  friend class TcxCustomDataFieldList;
  const TcxCustomDataField* Root() const;
  TcxCustomDataFieldList* FFieldList; // the owner
  bool FInternal = false;
  TObject* FItem = nullptr; // not owned
  int FRecreateLock = 0;
  bool FGenericCompare = false;
  int FSortConversion = 0;
  bool FVisited = false;
  TcxCustomDataField* FReferenceField = nullptr; // not owned
  bool FTextStored = false;
  TcxValueDef* FValueDef = nullptr; // owned (the storage's family frees it with us) unless shared
  TcxValueTypeClass FValueTypeClass = nullptr;
};

// The fields in item order: every non-internal field first, the internal ones after them. Owns
// the fields (deleting a field removes it).
class TcxCustomDataFieldList : public TObject {
  DECLARE_CLASS(TcxCustomDataFieldList, TObject)
public:
  explicit TcxCustomDataFieldList(TcxCustomDataController* ADataController);
  ~TcxCustomDataFieldList() override; // frees every field, last first

  virtual void RemoveNotification(TComponent* AComponent);

  void Add(TcxCustomDataField* Field); // takes ownership
  // Called by the field's destructor: referrers are re-pointed, the field leaves the list.
  void Remove(TcxCustomDataField* Field);
  TcxCustomDataField* FieldByItem(TObject* Item) const; // the first, or null
  void Clear();
  int Count() const { return int(FItems.size()); }
  TcxCustomDataField* Items(int Index) const; // null outside the list
  int ItemCount() const { return Count() - FInternalCount; }
  int IndexOf(const TcxCustomDataField* Field) const;
  void Move(int CurIndex, int NewIndex);
  void RecountInternal();
  TcxCustomDataController* DataController() const { return FDataController; }
  bool FieldDestroyed() const { return FFieldDestroyed; }
  void SetFieldDestroyed(bool Value) { FFieldDestroyed = Value; }

private:
  std::vector<TcxCustomDataField*> FItems;
  TcxCustomDataController* FDataController;
  bool FFieldDestroyed = false;
  int FInternalCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Detail state of one master record, kept in the relation list's internal object field.
class TcxDetailInfoObject : public TObject {
  DECLARE_CLASS(TcxDetailInfoObject, TObject)
public:
  ~TcxDetailInfoObject() override;
  TObject* LinkObject = nullptr; // owned
  bool HasChildren = false;
  bool HasChildrenAssigned = false;
};

class TcxDetailObject : public TObject {
  DECLARE_CLASS(TcxDetailObject, TObject)
public:
  ~TcxDetailObject() override;
  void ClearInfoObjects();
  void ClearInfoObject(int Index); // leaves a null slot
  // Grows the slots to RelationCount (never shrinks); fixes the active relation index.
  void CorrectCount(int RelationCount);
  TcxDetailInfoObject* InfoObjects(int Index) const; // null outside
  void SetInfoObject(int Index, TcxDetailInfoObject* Info);
  TObject* LinkObjects(int Index) const;
  void SetLinkObject(int Index, TObject* Link);
  bool IsEmpty() const;    // no slot holds a link object
  bool ResetHasChildren(); // True when any answer was cached
  int Count() const { return int(FInfoObjects.size()); }

  int ActiveRelationIndex = -1; // -1: no info slots
  bool Expanded = false;

private:
  std::vector<std::unique_ptr<TcxDetailInfoObject>> FInfoObjects;
};

class TcxCustomDataRelation : public TObject {
  DECLARE_CLASS(TcxCustomDataRelation, TObject)
public:
  using FactoryArg = TcxCustomDataRelationList;
  // Adds itself to the list (the list applies the change unless locked); the list's Add then
  // gives it its item.
  explicit TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList);
  ~TcxCustomDataRelation() override;

  virtual void DetachDataField(TcxCustomDataField* Field);
  virtual void Assign(TcxCustomDataRelation* Source);

  void Changed();
  TcxCustomDataController* GetDataController() const; // the master
  int GetIndex() const;
  TObject* Item() const { return FItem; }
  TcxCustomDataController* DetailDataController() const { return FDetailDataController; }
  void SetDetailDataController(TcxCustomDataController* Value) { FDetailDataController = Value; }
  TcxCustomDataRelationList* RelationList() const { return FRelationList; }

private:
  friend class TcxCustomDataRelationList;
  TcxCustomDataController* FDetailDataController = nullptr; // not owned
  TObject* FItem = nullptr;                                 // not owned
  TcxCustomDataRelationList* FRelationList;                 // not owned
};

class TcxCustomDataRelationList : public TObject {
  DECLARE_CLASS(TcxCustomDataRelationList, TObject)
public:
  explicit TcxCustomDataRelationList(TcxCustomDataController* ADataController);
  ~TcxCustomDataRelationList() override;

  TcxCustomDataRelation* Add(TObject* Item);
  void Assign(TcxCustomDataRelationList* Source);
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int Count() const { return int(FItems.size()); }
  TcxCustomDataRelation* Items(int Index) const;
  TcxCustomDataRelation* FindByItem(TObject* Item) const;
  TcxDetailObject* GetDetailObject(int RecordIndex);
  bool ClearDetailObject(int RecordIndex, int RelationIndex);
  bool HasDetailLinkObject(int RecordIndex, int RelationIndex);
  bool IsEmptyDetails() const;
  // The record's detail object when it has one (none is made).
  TcxDetailObject* FindDetailObject(int RecordIndex) const {
    return StoredDetailObject(RecordIndex);
  }
  void DetachDataField(TcxCustomDataField* Field);
  TcxCustomDataField* DetailObjectField() const { return FDetailObjectField; }
  TcxCustomDataController* DataController() const { return FDataController; }

private:
  friend class TcxCustomDataRelation;
  void AddRelation(TcxCustomDataRelation* Relation);
  void RemoveRelation(TcxCustomDataRelation* Relation);
  void Changed();
  TcxDetailObject* StoredDetailObject(int RecordIndex) const;
  void StoreDetailObject(int RecordIndex, std::unique_ptr<TcxDetailObject> Object);

  std::vector<TcxCustomDataRelation*> FItems; // owned
  TcxCustomDataController* FDataController;
  int FLockCount = 0;
  TcxCustomDataField* FDetailObjectField = nullptr; // a field of the controller
};

// ---------------------------------------------------------------------------------------------
// The application's record source of provider mode: records are handles it chooses; the
// controller keeps each record's handle in a hidden integer item.
class TcxCustomRecordSource : public TObject {
  DECLARE_CLASS(TcxCustomRecordSource, TObject)
public:
  using TcxDataRecordHandle = Integer;
  using TcxDataItemHandle = Integer;

  virtual TcxDataRecordHandle AppendRecord();
  virtual void DeleteRecord(TcxDataRecordHandle RecordHandle);
  virtual bool GetDetailHasChildren(int RecordIndex, int RelationIndex);
  virtual AnsiString GetDisplayText(TcxDataRecordHandle RecordHandle, TcxDataItemHandle ItemHandle);
  // True with Data pointing to the value's raw bytes (laid out as the field's value type keeps
  // them) when the value is present. Base: EcxInvalidDataControllerOperation.
  virtual bool GetInfoForCompare(TcxDataRecordHandle RecordHandle, TcxDataItemHandle ItemHandle,
                                 const void*& Data);
  virtual TcxDataItemHandle GetItemHandle(int ItemIndex); // the item index here
  virtual bool IsInsertSupported();                       // False
  virtual Variant GetValue(TcxDataRecordHandle RecordHandle, TcxDataItemHandle ItemHandle);
  virtual TcxDataRecordHandle InsertRecord(TcxDataRecordHandle RecordHandle);
  virtual bool IsInfoForCompareSupported(); // False
  virtual bool IsNativeCompare();           // False
  virtual void LoadRecordHandles();         // fills the controller (AddLoadedRecordHandle)
  virtual int NativeCompare(TcxDataRecordHandle RecordHandle1, TcxDataRecordHandle RecordHandle2,
                            TcxDataItemHandle ItemHandle);
  virtual void SetRecordCount(int Count);
  virtual void SetValue(TcxDataRecordHandle RecordHandle, TcxDataItemHandle ItemHandle,
                        const Variant& Value);

  // The controller through the current provider, else the owning one; null when detached.
  TcxCustomDataController* DataController() const;
  TcxCustomDataProvider* Provider() const {
    return FCurrentProvider ? FCurrentProvider : FProvider;
  }
  // Appends a controller record for a handle (from LoadRecordHandles).
  int AddLoadedRecordHandle(TcxDataRecordHandle RecordHandle);

private:
  friend class TcxCustomDataProvider;
  TcxCustomDataProvider* FProvider = nullptr;        // the owning provider, not owned
  TcxCustomDataProvider* FCurrentProvider = nullptr; // set before every call
};

// ---------------------------------------------------------------------------------------------
// The bridge to where the records come from. The base serves the controller's own storage and
// provider mode (a record source attached).
class TcxCustomDataProvider : public TObject {
  DECLARE_CLASS(TcxCustomDataProvider, TObject)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxCustomDataProvider(TcxCustomDataController* ADataController);
  ~TcxCustomDataProvider() override; // frees the edit backup, detaches the source

  virtual bool IsCustomDataSourceSupported();
  virtual bool IsGridMode();
  virtual bool IsDataSetOpen();
  virtual bool IsOtherInsert();
  virtual bool IsSyncMode();
  virtual bool IsActive(); // a source is attached
  virtual bool HasItemsStructure();
  virtual bool IsBOF();
  virtual bool IsChanging();
  virtual bool IsEditing();
  virtual bool IsEOF();
  virtual bool IsInserting();
  virtual bool IsModified();
  virtual void RecordLoaded(int RecordIndex);
  virtual void First();
  virtual void Prior();
  virtual void Next();
  virtual void Last();
  virtual void MoveBy(int Distance);
  virtual void Scroll(int Distance);
  virtual void SavePos();
  virtual void RestorePos();
  virtual bool CanAppend();
  virtual bool CanDelete();
  virtual bool BeginValueChange(int RecordIndex);
  virtual bool CanInsert();
  virtual bool CanModify();
  virtual void Append();
  virtual void Cancel();
  virtual void Delete();
  // Deletes the records of RecordIndexes, highest first; the list is sorted and made unique
  // first, so that deleting by index from the end removes exactly the records named.
  virtual void DeleteRecords(std::vector<int> RecordIndexes);
  virtual void DeleteSelection();
  virtual void Edit();
  virtual Variant GetEditValue(int RecordIndex, TcxCustomDataField* Field, TcxEditValueKind Kind);
  virtual void Insert();
  virtual void Post();
  virtual void UpdateData();
  virtual bool SetEditValue(int RecordIndex, TcxCustomDataField* Field, const Variant& Value,
                            TcxEditValueKind Kind);
  virtual void SetValue(int RecordIndex, TcxCustomDataField* Field, const Variant& Value);
  virtual void AssignGroupingValues(int RecordIndex, const std::vector<Variant>& Values);
  virtual void BeginEditing();
  virtual void BeginInserting(bool AAppend);
  virtual void ResetChanging();
  virtual void EndEditing();
  virtual void ResetModified();
  virtual void SetChanging();
  virtual void EditRecord();
  virtual void SetModified();
  virtual void Lock();
  virtual void Unlock();
  virtual void LockNotify();
  virtual void UnlockNotify();
  virtual int AppendRecord();
  virtual void DeleteRecord(int RecordIndex);
  virtual bool GetDetailHasChildren(int RecordIndex, int RelationIndex);
  virtual AnsiString GetRecordDisplayText(int RecordIndex, TcxCustomDataField* Field);
  virtual AnsiString GetGridModeDisplayText(int RecordIndex, TcxCustomDataField* Field);
  virtual Variant GetGridModeValue(int RecordIndex, TcxCustomDataField* Field);
  virtual int GetCurrentRecordIndex(); // -1
  virtual Variant GetRecordValue(int RecordIndex, TcxCustomDataField* Field);
  // The reader class with which the load routine reads one source record; EAbstractError here.
  virtual TcxValueDefReaderClass GetValueDefReaderClass();
  virtual int InsertRecord(int RecordIndex);
  virtual void LoadGridModeBuffer();
  virtual int CompareRecordValues(int RecordIndex1, int RecordIndex2, TcxCustomDataField* Field);
  virtual int NativeCompare(int RecordIndex1, int RecordIndex2, TcxCustomDataField* Field);
  virtual void SetRecordValueData(int RecordIndex, TcxCustomDataField* Field,
                                  const AnsiString& Data);
  virtual void SetRecordCount(int Count);
  virtual void SetRecordValue(int RecordIndex, TcxCustomDataField* Field, const Variant& Value);
  virtual void ActiveChanged(bool Active);
  virtual void DataChanged(TcxDataChangeKind Kind, int ItemIndex, int RecordIndex);
  virtual void DataScrolled(int Distance);
  virtual void LayoutChanged(int Kind);

  void SetCustomDataSource(TcxCustomRecordSource* Source);
  TcxCustomRecordSource* CustomDataSource() const { return FRecordSource; }
  int AddRecordHandle(TcxCustomRecordSource::TcxDataRecordHandle Handle); // -1 without a source
  void LoadRecordHandles();
  TcxCustomRecordSource::TcxDataRecordHandle GetRecordHandleByIndex(int RecordIndex);
  // The first record holding Handle, -1 when none: a hash of handles to their first record,
  // rebuilt when records were inserted, deleted or rewritten since it was made.
  int GetRecordIndexByHandle(TcxCustomRecordSource::TcxDataRecordHandle Handle);
  // Records were appended, inserted, deleted or their handles rewritten: the handle index is
  // brought up to date (appends) or dropped (anything else) before the next lookup.
  void RecordHandlesChanged(bool AppendedOnly);

  TcxCustomDataController* DataController() const { return FDataController; }
  int EditingRecordIndex() const { return FEditingRecordIndex; } // cxNullRecordIndex: none
  void SetEditingRecordIndex(int Value) { FEditingRecordIndex = Value; }
  int LastPostedRecordIndex() const { return FLastPostedRecordIndex; } // -1 none
  void SetLastPostedRecordIndex(int Value) { FLastPostedRecordIndex = Value; }
  int EditBackupRecord() const { return FEditBackupRecord; } // 0 none, else internal record
  void ForgetEditBackup() { FEditBackupRecord = 0; }
  int LockCount() const { return FLockCount; }
  int NotifyLockCount() const { return FNotifyLockCount; }
  bool StructureLost() const { return FStructureLost; }
  void SetStructureLost(bool Value) { FStructureLost = Value; }
  bool InsertingInStep() const { return FInsertingInStep; }
  void SetInsertingInStep(bool Value) { FInsertingInStep = Value; }
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  bool PostingFromSource() const { return FPostingFromSource; }

protected:
  TcxCustomRecordSource* PrepareSource(); // the source with this provider as current, or null
  TcxCustomRecordSource::TcxDataItemHandle ItemHandleOf(TcxCustomDataField* Field);

private:
  void DeleteEditBackup();
  bool FChanging = false;
  TcxCustomRecordSource* FRecordSource = nullptr; // not owned
  bool FPostingFromSource = false;
  TcxCustomDataController* FDataController; // the owner
  int FEditingRecordIndex = cxNullRecordIndex;
  int FLastPostedRecordIndex = -1;
  bool FInserting = false;
  int FLockCount = 0;
  int FNotifyLockCount = 0;
  bool FModified = false;
  bool FStructureLost = false;
  int FEditBackupRecord = 0;
  bool FInsertingInStep = false;
  bool FGrouped = false;
  // Handle -> first record holding it; valid while FHandleIndexValid.
  struct THandleIndex;
  std::unique_ptr<THandleIndex> FHandleIndex;
};

// ---------------------------------------------------------------------------------------------
// Sorting and grouping lists. Entries are unique by field; every mutating operation fires
// OnChanged (TouchField only for a present field).
struct TcxSortingFieldInfo {
  TcxCustomDataField* Field; // not owned
  TcxDataSortOrder SortOrder;
};

class TcxSortingFieldList : public TObject {
  DECLARE_CLASS(TcxSortingFieldList, TObject)
public:
  virtual void SetSortOrderOf(TcxCustomDataField* Field, TcxDataSortOrder SortOrder);

  void Add(TcxCustomDataField* Field, TcxDataSortOrder SortOrder);
  void Insert(int Index, TcxCustomDataField* Field, TcxDataSortOrder SortOrder);
  void Delete(int Index);
  void Remove(TcxCustomDataField* Field);
  void Clear(); // one notification per entry deleted
  void Move(int CurIndex, int NewIndex);
  void SetSortOrder(int Index, TcxDataSortOrder SortOrder);
  int Find(TcxCustomDataField* Field) const; // -1 when absent
  int SortPositionOf(TcxCustomDataField* Field) const { return Find(Field); }
  TcxDataSortOrder GetSortOrder(TcxCustomDataField* Field) const; // soNone when absent
  void ChangeSortIndex(TcxCustomDataField* Field, int Index);
  void AppendFields(const TcxSortingFieldList* List);
  void TouchField(TcxCustomDataField* Field);
  int Count() const { return int(FItems.size()); }
  const TcxSortingFieldInfo& Items(int Index) const; // EListError out of range

  TNotifyEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

protected:
  void Changed();

private:
  std::vector<TcxSortingFieldInfo> FItems;
  TNotifyEvent FOnChanged;
};

class TcxGroupingFieldList : public TcxSortingFieldList {
  DECLARE_CLASS(TcxGroupingFieldList, TcxSortingFieldList)
public:
  void SetSortOrderOf(TcxCustomDataField* Field, TcxDataSortOrder SortOrder) override;
  int GroupIndexByField(TcxCustomDataField* Field) const { return Find(Field); }
  // Every entry takes the field's order in SortingList (ascending when it is not sorted).
  void SyncSorting(const TcxSortingFieldList* SortingList);
};

// One group record of the tree.
struct TcxDataGroupInfo {
  int RowIndex = 0; // of the row showing it (a hidden group: its visible collapsed ancestor's)
  bool Expanded = false;
  int Level = 0;
  // Deepest level: first and last record position; upper levels: index of the first child group
  // record, and an index at or after the last child and before the next group record of its own
  // or a shallower level.
  int First = 0;
  int Last = 0;
  Variant SummaryValues; // one element per summary item of the level (filled by the summary)
};

struct TcxDataRowInfo {
  bool Expanded = false;
  int Level = 0;       // the grouping level count for a data row
  int RecordIndex = 0; // for a group row, a record of the group
  int RecordListIndex = 0;
};

// The group tree as a flat depth-first list, with the row numbering of the visible tree.
class TcxDataGroups : public TObject {
  DECLARE_CLASS(TcxDataGroups, TObject)
public:
  void AddField(TcxCustomDataField* Field);
  TcxCustomDataField* Fields(int Level) const;
  int LevelCount() const { return int(FFields.size()); }
  TcxDataGroupInfo& AddGroupInfo();
  int Count() const { return int(FItems.size()); }
  TcxDataGroupInfo& Items(int Index) { return FItems[size_t(Index)]; }
  const TcxDataGroupInfo& Items(int Index) const { return FItems[size_t(Index)]; }
  void Clear();
  int LevelAt(int Index) const; // -1 outside
  int RowCount() const;
  // The group shown on ARowIndex, or -1 for a data row (GroupInfo: the group holding it, null
  // without groups).
  int FindByRowIndex(int RowIndex, const TcxDataGroupInfo** GroupInfo = nullptr) const;
  int GetIndexByRowIndex(int RowIndex, int Level = -1) const;
  void GetRowInfo(int RowIndex, TcxDataRowInfo& RowInfo) const; // record index left as it is
  int ChildCount(int Index) const;
  int ChildIndex(int Index, int Child) const;
  int ChildRecordListIndex(int Index, int Child) const;
  int GetIndexByRecordListIndex(int RecordListIndex, int Level) const;
  // The deepest group whose range holds the position (binary search), -1 when none.
  int DeepestGroupOf(int RecordListIndex) const;
  bool IsVisible(int Index) const;
  bool MakeVisible(int Index, bool ExpandSelf);
  void ChangeExpanding(int RowIndex, bool Expanded, bool Recursive);
  void FullExpand(bool Expanded);
  void UpdateRowIndexes();
  int ParentOf(int Index) const; // -1 for a level-0 group

private:
  std::vector<TcxCustomDataField*> FFields; // not owned
  std::vector<TcxDataGroupInfo> FItems;
  // Made on demand, dropped when groups are added or cleared: the indexes of the deepest-level
  // groups in list order (their ranges ascend), and each group's parent (-1 for level 0).
  mutable std::vector<int> FDeepest, FParents;
  mutable bool FDerivedValid = false;
  void MakeDerived() const;
  const std::vector<int>& Deepest() const;
};

// ---------------------------------------------------------------------------------------------
// Focus, expansion snapshot and selection.
class TcxDataFocusingInfo : public TObject {
  DECLARE_CLASS(TcxDataFocusingInfo, TObject)
public:
  explicit TcxDataFocusingInfo(TcxCustomDataControllerInfo* AInfo);
  void Assign(const TcxDataFocusingInfo* Source);
  bool IsEqual(const TcxDataFocusingInfo* Other) const;
  void ResetByRecord();
  void UpdateFromRow();

  bool NewItemRowFocusingChanged = false;
  int Level = -1; // a grouping level, the level count for a data row, -1: set by record
  int PrevRecordIndex = -1;
  int RecordIndex = -1; // -1 none
  int RowIndex = -1;    // -1 none

private:
  TcxCustomDataControllerInfo* FInfo; // the owner
};

struct TcxDataExpandingInfo {
  int Level;
  Variant Value;
  Byte State; // bit 0 expanded, bit 1 selected
};

enum TcxDataExpandingInfoState { eisExpanded, eisSelected };
using TcxDataExpandingInfoStates = Set<TcxDataExpandingInfoState>;

class TcxDataExpandingInfos : public TObject {
  DECLARE_CLASS(TcxDataExpandingInfos, TObject)
public:
  void AddField(TcxCustomDataField* Field); // "Item already exists" when present
  void AddItem(int Level, const Variant& Value, Byte State);
  void TouchField(TcxCustomDataField* Field); // everything goes when Field is a saved field
  void Clear();
  void ClearFields();
  void ClearItems();
  int FieldCount() const { return int(FFields.size()); }
  TcxCustomDataField* Fields(int Index) const { return FFields[size_t(Index)]; }
  int IndexOfField(TcxCustomDataField* Field) const;
  int ItemCount() const { return int(FItems.size()); }
  const TcxDataExpandingInfo& Items(int Index) const { return FItems[size_t(Index)]; }
  TcxDataExpandingInfoStates SaveStates;

private:
  std::vector<TcxCustomDataField*> FFields; // not owned
  std::vector<TcxDataExpandingInfo> FItems;
};

struct TcxDataSelectionInfo {
  int Level;       // -1: a group entry
  int RecordIndex; // a group entry: the group's index in TcxDataGroups
  int RowIndex;    // -1: hidden in a collapsed group (kept out of the ordered search)
};

// The selected rows, ascending by row index; entries whose row is -1 (hidden) stand first and
// take no part in the searches by row.
class TcxDataSelection : public TObject {
  DECLARE_CLASS(TcxDataSelection, TObject)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxDataSelection(TcxCustomDataController* ADataController);

  virtual void ClearAnchor();
  virtual void InternalAdd(int Index, int RowIndex, int Level, int RecordIndex); // -1 appends
  virtual void InternalClear();
  virtual void InternalDelete(int Index);
  virtual void SetEntryCount(int Count);
  // False when the entries stand for something other than rows (a descendant's list of dataset
  // bookmarks): the row structure then leaves them alone when it rebuilds.
  virtual bool EntriesAreRows() const { return true; }
  void Add(int Index, int RowIndex, int Level, int RecordIndex);
  // Binary search over the entries with a row (-1 entries excluded); on a miss Index is the
  // insertion position.
  virtual bool FindByRowIndex(int RowIndex, int& Index) const;
  void Clear();
  void ClearWithAnchor();
  void Delete(int Index);
  int Count() const { return int(FItems.size()); }
  const TcxDataSelectionInfo& Items(int Index) const { return FItems[size_t(Index)]; }
  TcxDataSelectionInfo& MutableItems(int Index) { return FItems[size_t(Index)]; }
  bool IsRowSelected(int RowIndex) const;
  int FindGroupEntry(int GroupIndex) const;   // -1 when none
  int FindRecordEntry(int RecordIndex) const; // -1 when none
  bool IsRecordSelected(int RecordIndex) const { return FindRecordEntry(RecordIndex) >= 0; }
  void SortByRowIndex();
  void Changed();
  // Removes the entries matching Pred (one notification when any went).
  template <class TPred> bool RemoveIf(TPred Pred);

  int AnchorRowIndex = -1; // -1 none
  TcxCustomDataController* DataController() const { return FDataController; }
  TNotifyEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

private:
  TcxCustomDataController* FDataController;
  std::vector<TcxDataSelectionInfo> FItems;
  TNotifyEvent FOnChanged;
};

template <class TPred> bool TcxDataSelection::RemoveIf(TPred Pred) {
  bool removed = false;
  for (int i = Count() - 1; i >= 0; --i)
    if (Pred(FItems[size_t(i)])) {
      InternalDelete(i);
      removed = true;
    }
  if (removed) Changed();
  return removed;
}

// ---------------------------------------------------------------------------------------------
// The controller info: the row structure.
enum TcxControllerInfoChange {
  icLoad,
  icGrouping,
  icSorting,
  icFocusedRow,
  icView,
  icExpanding,
  icResetFocusedRow,
  icSelection,
  icSummary,
  icFocusedRecord
};
using TcxControllerInfoChanges = Set<TcxControllerInfoChange>;

class TcxCustomDataControllerInfo : public TObject {
  DECLARE_CLASS(TcxCustomDataControllerInfo, TObject)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxCustomDataControllerInfo(TcxCustomDataController* ADataController);
  ~TcxCustomDataControllerInfo() override;

  virtual void CheckSelectionRecords();
  virtual void Update();

  // Change requests
  void BeginUpdate();
  void EndUpdate();
  void CheckUpdate();
  void Refresh();
  // Whether a Refresh now would add nothing: the info is locked (not updating) and the changes
  // a Refresh asks for are already pending.
  bool RefreshPending() const;
  void ResetFocusedRow();
  void ChangeSummary(bool ViewOnly);
  void ExpandingChanged();
  void FocusedRecordChanged(bool NewItemRowChanged);
  void RemoveField(TcxCustomDataField* Field);
  void ItemChanged(TcxCustomDataField* Field);
  // Moves a sorted field to Index (clamped to the sorted fields); a field not sorted yet joins the
  // sorting ascending there.
  void ChangeSortIndex(TcxCustomDataField* Field, int Index);
  void SetSortOrderOf(TcxCustomDataField* Field, TcxDataSortOrder Order);
  void ClearSorting(bool KeepGrouped);
  void ChangeGrouping(TcxCustomDataField* Field, int GroupIndex);
  void ChangeExpanding(int RowIndex, bool Expanded, bool Recursive);
  void FullExpand();

  // Rows
  void CheckRowIndex(int RowIndex) const; // "RowIndex out of range"
  int GetRowCount() const;
  void GetRowInfo(int RowIndex, TcxDataRowInfo& RowInfo) const;
  int GetRowIndexByRecordIndex(int RecordIndex, bool MakeVisible);
  int GetRecordListCount() const { return int(FRecordList.size()); }
  int GetRecordListItem(int Position) const { return FRecordList[size_t(Position)]; }
  // The position of a record in the record list, -1 when filtered out (an index of positions,
  // rebuilt after every change of the list).
  int GetRecordListIndex(int RecordIndex) const;
  bool IsGrouped() const { return DataGroups->Count() > 0; }
  int GetGroupIndexByRecordListIndex(int Position) const;

  // Focus and selection
  void ChangeFocusedRowIndex(int RowIndex);
  void DoChangeFocusedRowIndex(int RowIndex, bool Force);
  void ChangeRowSelection(int RowIndex, bool Select);
  void ClearSelection();
  void ClearSelectionAnchor();
  int GetSelectedCount() const;
  int GetSelectedRowIndex(int Index) const;
  bool IsRowSelected(int RowIndex) const;
  int GetFocusedRowIndex() const { return FocusingInfo->RowIndex; }
  int GetFocusedRecordIndex() const;
  int GetPrevFocusedRowIndex() const { return PrevFocusingInfo->RowIndex; }
  int GetPrevFocusedRecordIndex() const { return PrevFocusingInfo->RecordIndex; }
  // Drops selection entries of records at or beyond the record count (of groups: the group
  // count).
  void RecordsChanged();
  // Records from From on moved by Delta in the storage (one inserted at From, or the one before
  // From deleted): until the next rebuild the record list, the focus and the selected data rows
  // name them by their new indexes, so that what is saved by value reads the right records; a
  // deleted record leaves the selection.
  void RecordsMoved(int From, int Delta);

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxControllerInfoChanges Changes;
  std::unique_ptr<TcxDataGroups> DataGroups;
  std::unique_ptr<TcxDataExpandingInfos> ExpandingInfo;
  bool ExpandingFlag = false;
  bool FocusingFlag = false;
  std::unique_ptr<TcxDataFocusingInfo> FocusingInfo;
  std::unique_ptr<TcxGroupingFieldList> GroupingFieldList;
  int LockCount = 0;
  std::unique_ptr<TcxDataFocusingInfo> PrevFocusingInfo;
  std::unique_ptr<TcxDataSelection> Selection;
  std::unique_ptr<TcxSortingFieldList> SortingFieldList;
  std::unique_ptr<TcxSortingFieldList> TotalSortingFieldList;

  // An update step is running (its notifications wait for its end).
  bool InUpdate() const { return FInUpdate; }
  // Test and benchmark access to the record list.
  const std::vector<int>& RecordList() const { return FRecordList; }
  // Saves the groups by value with the given states whatever the pending changes (a controller
  // that reloads its records before the rebuild saves them while the old records are there).
  void SaveExpanding(TcxDataExpandingInfoStates States);

private:
  void SortingChanged(TObject*);
  void GroupingChanged(TObject*);
  void SelectionChanged(TObject*);
  void DoLoad();
  void DoFilter();
  void DoSort();
  void DoGroup();
  void SaveExpanding();
  void RestoreExpanding();
  void RestoreFocus(bool Expanding);
  int LocateFocusRow(bool Expanding, bool& ExpandedAny);
  void RelocateFocusToCurrentRecord();
  void RecalcSelectionRows(bool DropHidden);
  void RecordListChanged();
  void CheckFocusingInfo();
  void ReportChanges(TcxControllerInfoChanges Done);
  TcxControllerInfoChanges RefreshChanges() const; // what a Refresh asks for
  int DataRowOf(int GroupIndex, int Position) const;

  TcxCustomDataController* FDataController; // the owner
  // The sort keys of the running update's sort, in record list order, for the grouping step.
  struct TSortKeysHolder;
  std::unique_ptr<TSortKeysHolder> FSortKeys;
  std::vector<int> FRecordList;         // record indexes in display order
  mutable std::vector<int> FPositionOf; // record index -> position, -1 filtered out
  mutable bool FPositionsValid = false;
  bool FInUpdate = false;
};

// ---------------------------------------------------------------------------------------------
// Notification objects handed to the view's update-control handler (freed after the call).
class TcxUpdateControlInfo : public TObject {
  DECLARE_CLASS(TcxUpdateControlInfo, TObject)
};

class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
public:
  TcxFocusedRecordChangedInfo(int APrevRecordIndex, int ARecordIndex, int APrevRowIndex,
                              int ARowIndex, bool ANewItemRowFocusingChanged)
      : PrevFocusedRecordIndex(APrevRecordIndex), FocusedRecordIndex(ARecordIndex),
        FocusedRowIndex(ARowIndex), PrevFocusedRowIndex(APrevRowIndex),
        NewItemRowFocusingChanged(ANewItemRowFocusingChanged) {}
  int PrevFocusedRecordIndex, FocusedRecordIndex, FocusedRowIndex, PrevFocusedRowIndex;
  bool NewItemRowFocusingChanged;
};

class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
public:
  TcxFocusedRowChangedInfo(int APrevRowIndex, int ARowIndex)
      : FocusedRowIndex(ARowIndex), PrevFocusedRowIndex(APrevRowIndex) {}
  int FocusedRowIndex, PrevFocusedRowIndex;
};

class TcxLayoutChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxLayoutChangedInfo, TcxUpdateControlInfo)
};

class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxUpdateRecordInfo, TcxUpdateControlInfo)
public:
  explicit TcxUpdateRecordInfo(int ARecordIndex) : RecordIndex(ARecordIndex) {}
  int RecordIndex;
};

class TcxDataChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxDataChangedInfo, TcxUpdateControlInfo)
public:
  TcxDataChangedInfo(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex)
      : Kind(AKind), ItemIndex(AItemIndex), RecordIndex(ARecordIndex) {}
  TcxDataChangeKind Kind;
  int ItemIndex, RecordIndex;
  // The change touched the values of RecordIndex alone and left every row where it was (no
  // sorting, filtering, grouping or summary depends on it): only that record is shown anew.
  bool RowsKept = false;
};

class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxBookmarkChangedInfo, TcxUpdateControlInfo)
};

class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxSelectionChangedInfo, TcxUpdateControlInfo)
public:
  TcxSelectionChangedInfo() = default; // any row may have changed
  // Carries ARowIndex1 unless -1, and ARowIndex2 unless -1 or equal to the first.
  TcxSelectionChangedInfo(int ARowIndex1, int ARowIndex2);
  int Count() const { return int(FRowIndexes.size()); }
  int RowIndexes(int Index) const { return FRowIndexes[size_t(Index)]; }

private:
  std::vector<int> FRowIndexes;
};

class TcxSearchChangedInfo : public TcxUpdateControlInfo {
  DECLARE_CLASS(TcxSearchChangedInfo, TcxUpdateControlInfo)
};

// ---------------------------------------------------------------------------------------------
// Value readers that feed TcxDataStorage::FillRecord.
class TcxValueDefUnboundReader : public TcxValueDefReader {
  DECLARE_CLASS(TcxValueDefUnboundReader, TcxValueDefReader)
public:
  Variant ReadValue(TcxValueDef* ValueDef) override;
  bool IsInternalValueDef(TcxValueDef* ValueDef) override;
  void SetValue(TcxValueDef* ValueDef, const Variant& Value);
  void Truncate(int Count); // values from Count on read Null until set again; keys stay
  void Clear() { Truncate(0); }

private:
  const TObject* KeyOf(TcxValueDef* ValueDef) const;
  std::vector<const TObject*> FKeys; // value definitions (internal ones: their links)
  std::vector<Variant> FValues;
  std::vector<bool> FSet;
};

class TcxValueDefRecordReader : public TcxValueDefReader {
  DECLARE_CLASS(TcxValueDefRecordReader, TcxValueDefReader)
public:
  TcxValueDefRecordReader(TcxCustomDataController* ADataController, int ARecordIndex)
      : FDataController(ADataController), FRecordIndex(ARecordIndex) {}
  AnsiString ReadText(TcxValueDef* ValueDef) override;
  Variant ReadValue(TcxValueDef* ValueDef) override;
  bool IsInternalValueDef(TcxValueDef* ValueDef) override;

private:
  TcxCustomDataField* FieldOf(TcxValueDef* ValueDef) const;
  TcxCustomDataController* FDataController;
  int FRecordIndex;
};

// Locate objects: find a record whose values equal those read into an internal record.
class TcxDataControllerLocateObject : public TObject {
  DECLARE_CLASS(TcxDataControllerLocateObject, TObject)
public:
  explicit TcxDataControllerLocateObject(TcxCustomDataController* ADataController);
  ~TcxDataControllerLocateObject() override;
  virtual void Clear();
  virtual int FindRecordIndex() = 0;
  void ReadData(TcxValueDefReader* Reader);
  int InternalRecordIndex() const { return FInternalRecordIndex; } // 0 none

protected:
  TcxCustomDataController* FDataController;
  int FInternalRecordIndex = 0;
};

class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
  DECLARE_CLASS(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
public:
  using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
  int FindRecordIndex() override;
  std::vector<TcxCustomDataField*> Fields;
};

class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
  DECLARE_CLASS(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)
public:
  explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController);
  int FindRecordIndex() override;
  void SetLevel(int Level);
  int Level() const { return FLevel; }
  bool SortedSearch() const { return FSortedSearch; }

private:
  std::vector<TcxCustomDataField*> FGroupingFields;
  std::vector<TcxCustomDataField*> FFindFields;
  bool FSortedSearch = true;
  int FLevel = 0;
};

// ---------------------------------------------------------------------------------------------
// The controller's filter: a criteria bound to the controller, on while Active. Its conditions'
// linked objects are data fields.
class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
  DECLARE_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant RecordValue(int RecordIndex) override; // the controller's GetFilterValue
  bool RecordTextRef(int RecordIndex, const AnsiString*& Text) override;
  bool RecordNumberSource(TcxFilterNumberSource& Source) override;
  bool RecordTextSource(TcxFilterTextSource& Source) override;
  AnsiString FieldCaption() override;
  AnsiString ExpressionFieldName() override;
  TObject* LinkedItem() const override; // the field's item
  TcxCustomDataController* DataController() const;
  TcxCustomDataField* Field() const;
};

class TcxDataFilterValueList;
using TcxDataFilterGetValueListEvent =
    TEvent<void(TcxFilterCriteria* Sender, int AItemIndex, TcxDataFilterValueList* AValueList)>;

class TcxDataFilterCriteria : public TcxFilterCriteria {
  DECLARE_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxDataFilterCriteria(TcxCustomDataController* ADataController);
  ~TcxDataFilterCriteria() override;

  void Assign(TPersistent* Source) override;
  Integer ItemLinkToID(TObject* LinkedObject) override;
  TObject* IDToItemLink(Integer ID) override;
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override;
  TcxFilterCriteriaItem* AddCondition(TcxFilterCriteriaItemList* Group, TObject* LinkedObject,
                                      TcxFilterOperatorKind Kind, const Variant& Operand,
                                      const AnsiString& DisplayText) override;
  TcxFilterCriteriaItem* FindConditionByLink(TObject* LinkedObject) override;
  void ReportChange() override;
  void CopyEvents(TcxFilterCriteria* Source) override;            // OnGetValueList too
  std::unique_ptr<TcxFilterValueList> CreateValueList() override; // a TcxDataFilterValueList
  // The binary property "Criteria": the criteria stream, always written.
  void DefineProperties(TFiler* Filer) override;
  TcxDataFilterGetValueListEvent OnGetValueList() const { return FOnGetValueList; }
  void SetOnGetValueList(TcxDataFilterGetValueListEvent Value) { FOnGetValueList = Value; }

  virtual bool IsFiltering() const;
  bool IsRecordPassed(int RecordIndex) { return MatchesRecord(RecordIndex); }
  void RemoveItemByField(TcxCustomDataField* Field) { RemoveItemByItemLink(Field); }
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TcxCustomDataController* DataController() const { return FDataController; }
  // The criteria read from a description while the controller's owner was reading, read again
  // now that the owner's items exist: their links were read before the items themselves.
  void LoadStoredCriteria();

private:
  TObject* FieldOfLink(TObject* LinkedObject) const;
  AnsiString FStoredCriteria; // the stream kept while the owner reads; empty when none
  bool FActive = false;
  TcxCustomDataController* FDataController;
  bool FDestroying = false;
  TcxDataFilterGetValueListEvent FOnGetValueList;
};

// The choices of a filter drop-down for one item of the controller.
class TcxDataFilterValueList : public TcxFilterValueList {
  DECLARE_CLASS(TcxDataFilterValueList, TcxFilterValueList)
public:
  using TcxFilterValueList::TcxFilterValueList;
  // (All), (Custom...), then every distinct non-blank filter value of the item over all records
  // (filtered-out ones too) with its filter display text, sorted; (Blanks) and (NonBlanks) when
  // a blank was seen (always in grid mode, where no values are read); then OnGetValueList.
  virtual void Load(int AItemIndex);
  TcxCustomDataController* DataController() const;
};

// The controller's Groups: grouping, expansion and group enumeration.
class TcxDataControllerGroups : public TObject {
  DECLARE_CLASS(TcxDataControllerGroups, TObject)
public:
  explicit TcxDataControllerGroups(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  void ChangeExpanding(int RowIndex, bool Expanded, bool Recursive);
  void ChangeGrouping(int ItemIndex, int GroupIndex);
  void FullExpand();
  int GetItemGroupIndex(int ItemIndex) const;
  int GetGroupingItemCount() const;
  int GetGroupingItemIndex(int Level) const;
  int GetDataGroupIndexByRowIndex(int RowIndex) const;
  int GetLevel(int GroupIndex) const;
  int GetChildCount(int GroupIndex) const;
  int GetChildDataGroupIndex(int GroupIndex, int Child) const;
  int GetChildRecordIndex(int GroupIndex, int Child) const;
  void LoadRecordIndexes(std::vector<int>& List, int GroupIndex) const;
  void LoadRecordIndexesByRowIndex(std::vector<int>& List, int RowIndex) const;

private:
  const TcxCustomDataControllerInfo* Info() const;
  TcxCustomDataController* FDataController;
};

// The incremental search of a view: typing the beginning of a value focuses the next row whose
// text for the search item starts with it (ignoring case). The state (searching, text, item)
// is the controller's; a focus change the search did not make itself cancels it.
class TcxDataControllerSearch : public TObject {
  DECLARE_CLASS(TcxDataControllerSearch, TObject)
public:
  explicit TcxDataControllerSearch(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  // From the focused record's position to the end, then from the start (once around). On a
  // match the record is focused, the search runs with Text and the selection is the focused row.
  // No match: False, the item stays the search item and nothing else changes.
  bool Locate(int AItemIndex, const AnsiString& AText);
  // The next (or previous) match after the focused record while searching; no wrap-around.
  bool LocateNext(bool AForward);
  void Cancel(); // nothing while locked or not searching
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool Locked() const { return FLockCount > 0; }
  int GetItemIndex() const; // -1 without search item
  bool GetSearching() const;
  AnsiString GetSearchText() const;
  void SetItemIndex(int AItemIndex); // "ItemIndex out of range"

private:
  bool Matches(int Position, int ItemIndex, const AnsiString& Text);
  void FocusPosition(int Position);
  TcxCustomDataController* FDataController;
  int FLockCount = 0;
};

// ---------------------------------------------------------------------------------------------
using TcxDataControllerCompareEvent =
    TEvent<void(TcxCustomDataController* ADataController, int ARecordIndex1, int ARecordIndex2,
                int AItemIndex, const Variant& V1, const Variant& V2, int& Compare)>;
using TcxDataRecordChangedEvent =
    TEvent<void(TcxCustomDataController* ADataController, int ARecordIndex, int AItemIndex)>;
using TcxUpdateControlEvent = TEvent<void(TcxUpdateControlInfo* Info)>;
using TcxDataChangedEvent = TEvent<void(TObject* Sender)>;

// The controller. Items are the view's columns (GetItem is the view's); fields are their data
// fields (the field list). See the unit comment for the index spaces and the change protocol.
class TcxCustomDataController : public TPersistent {
  DECLARE_CLASS(TcxCustomDataController, TPersistent)
public:
  explicit TcxCustomDataController(TPersistent* AOwner);
  ~TcxCustomDataController() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  // --- Items (virtual operations in the order of their slots) ---
  virtual TcxCustomDataField* AddInternalField();
  virtual TcxCustomDataField* AddField();
  virtual void AppendRecordFromProvider();
  virtual int GetRecordIndexToEdit();
  virtual bool CanChangeDetailExpanding(int RecordIndex, bool Expanded);
  virtual bool CanFocusRecord(int RecordIndex);
  virtual bool CanSelectRow(int RowIndex);
  virtual void CheckBookmarkValid(int RecordIndex);
  virtual void CheckBrowseMode();
  virtual void CheckEditingRecord(int RecordIndex);
  virtual bool CanChangeFocusedRow();
  virtual void CopyRecordValues(int SourceRecordIndex, int DestRecordIndex);
  virtual void RecordInserted(int RecordIndex);
  virtual void RecordDeleted(int RecordIndex);
  virtual void DeleteRecordInProvider(int RecordIndex);
  virtual void NotifyDataChanged();
  virtual bool IsIncrementalFilterMatch(int RecordIndex);
  virtual void RecordLoaded(int RecordIndex);
  virtual bool GridModeSearch(const AnsiString& Text, bool Forward, bool Next);
  virtual TObject* FindItemByID(int ID);
  virtual TObject* FindCorrespondingItem(TObject* Item);
  virtual int GetActiveRecordIndex();
  virtual TcxCustomDataProviderClass GetDataProviderClass();
  virtual TcxDataSelectionClass GetDataSelectionClass();
  virtual TcxDataControllerEditOperations GetEditOperations();
  virtual TcxDataControllerEditState GetEditState();
  virtual int GetDefaultActiveRelationIndex();
  virtual TcxCustomDataFieldClass GetFieldClass();
  virtual TcxDataFilterCriteriaClass GetFilterCriteriaClass();
  virtual AnsiString GetFieldDisplayText(int RecordIndex, TcxCustomDataField* Field);
  // GetFieldDisplayText seen in place where it is a stored single-byte text (Text null for an
  // empty one); false where it must be made. A descendant that changes GetFieldDisplayText
  // answers False here or gives the same text.
  virtual bool GetFieldDisplayTextRef(int RecordIndex, TcxCustomDataField* Field,
                                      const AnsiString*& Text);
  virtual int GetItemID(TObject* Item); // -1
  virtual Variant GetFieldValue(int RecordIndex, TcxCustomDataField* Field);
  virtual int GetFocusingRecordIndex();
  virtual TcxCustomDataRelationClass GetRelationClass();
  virtual bool IsBookmarkRecordAffected(int RecordIndex);
  virtual void DoClearBookmark();
  virtual void DoGotoBookmark();
  virtual bool DoSaveBookmark();
  virtual bool IsProviderField(TcxCustomDataField* Field);
  virtual bool IsDestroying();
  virtual bool IsSingleSelect();
  virtual bool IsLoading();
  virtual bool IsReloadNeeded();
  virtual bool IsProviderMode();
  virtual bool IsProviderAppendMode();
  virtual void LoadData();
  virtual void DataLoaded();
  virtual void UpdateField(TcxCustomDataField* Field);
  virtual void CopyStoredValueToProvider(TcxValueDef* ValueDef, int SourceRecordIndex,
                                         int DestRecordIndex, TcxValueDefReader* Reader);
  virtual void ComponentRemoved(TComponent* Component);
  virtual void Restructure();
  virtual void AfterLoadData();
  virtual void UpdateFields();
  virtual void SyncFocused();
  virtual void RelationsChanged();
  virtual void InternalRecordsCleared(TcxDataStorage* Sender);
  virtual void FieldRemoved(TcxCustomDataField* Field);
  virtual void DataRefreshed();
  virtual void UpdateInfo(bool View);
  virtual void ActiveChanged(bool Active);
  virtual void DataChanged(TcxDataChangeKind Kind, int ItemIndex, int RecordIndex);
  // Whether a change of one record's values leaves every row in place and every summary as it
  // was: nothing sorts, filters, groups or sums the records.
  bool RecordChangeKeepsRows(int RecordIndex);
  // After a data change: the master's has-children flags are reset unless this detail is being
  // edited or inserted into.
  void ResetMasterHasChildren();
  virtual void DataScrolled(int Distance);
  virtual void LayoutChanged(int Kind);
  virtual void BeforeFocusedRowChange(int RowIndex);
  virtual void ValueTypeClassChanged(int ItemIndex);
  virtual void UpdateControl(TcxUpdateControlInfo* Info);
  virtual AnsiString GetIncrementalSearchText(int RecordIndex, int ItemIndex);
  virtual AnsiString GetFilterDisplayText(int RecordIndex, int ItemIndex);
  virtual int CompareByField(int RecordIndex1, int RecordIndex2, TcxCustomDataField* Field);
  virtual int CompareEqualRecords(int RecordIndex1, int RecordIndex2);
  virtual int CompareRecordsBySortInfo(int RecordIndex1, int RecordIndex2,
                                       const TcxSortingFieldInfo& SortInfo);
  virtual Variant GetComparedValue(int RecordIndex, TcxCustomDataField* Field);
  virtual bool IsConversionNeeded(TcxCustomDataField* Field);
  virtual bool IsStringCompare(TcxCustomDataField* Field);
  virtual bool IsDisplayTextCompare(TcxCustomDataField* Field);
  virtual void BeginLoadRecords();
  virtual void EndLoadRecords();
  virtual int AddLoadedRecord(TcxValueDefReader* Reader);
  virtual void AddItem(TObject* Item);
  virtual void Loaded();
  virtual void RemoveItem(TObject* Item);
  virtual void UpdateItemIndexes();
  virtual bool ExecuteAction(TObject* Action);
  virtual bool UpdateAction(TObject* Action);
  virtual void ChangeItemNeedsConversion(int ItemIndex, bool Value);
  virtual void ChangeTextStored(int ItemIndex, bool Value);
  virtual void ChangeValueTypeClass(int ItemIndex, TcxValueTypeClass Value);
  virtual TObject* GetItem(int Index) = 0; // the view's item (column) at an item index
  virtual int GetItemCount();
  virtual bool GetItemNeedsConversion(int ItemIndex); // False
  virtual bool GetItemTextStored(int ItemIndex);
  virtual Variant GetGroupValue(int RecordIndex, TcxCustomDataField* Field);
  // One value per grouping level: Null, or the record's group value when the record is a real
  // record in range (a template outside the records gives Null at every level).
  virtual void GetGroupValues(int RecordIndex, std::vector<Variant>& Values);
  virtual AnsiString GetDisplayText(int RecordIndex, int ItemIndex);
  // This class's GetDisplayText seen in place where it is a stored single-byte text (Text null
  // for an empty one), for readers that take many texts; false where it must be made. The
  // indexes are checked as GetDisplayText checks them. A descendant's GetDisplayText that
  // changes the text (the grid's adds the column's own) is not asked: its callers check that.
  bool GetDisplayTextRef(int RecordIndex, int ItemIndex, const AnsiString*& Text);
  virtual int GetRecordCount();
  virtual Variant GetValue(int RecordIndex, int ItemIndex);
  virtual void Refresh();
  virtual void SetDisplayText(int RecordIndex, int ItemIndex, const AnsiString& Value);
  virtual void SetRecordCount(int Value);
  virtual void SetValue(int RecordIndex, int ItemIndex, const Variant& Value);
  virtual void Append();
  virtual void Cancel();
  virtual bool CanInitEditing(int ItemIndex);
  virtual void DeleteFocused();
  virtual void DeleteSelection();
  virtual void Edit();
  virtual void FocusControl(int ItemIndex, bool& Done);
  virtual Variant GetEditValue(int ItemIndex, TcxEditValueKind Kind);
  virtual TcxEditValueKind GetItemValueSource(int ItemIndex);
  virtual void Insert();
  virtual void Post();
  virtual void UpdateData();
  virtual void RefreshExternalData();
  virtual bool SetEditValue(int ItemIndex, const Variant& Value, TcxEditValueKind Kind);
  virtual void UpdateEditingValue();
  virtual int GetEditingRecordIndex();
  virtual int GetNewItemRecordIndex();
  virtual TcxCustomDataController* GetMasterDataController();
  virtual int GetMasterRecordIndex();
  virtual TcxCustomDataRelation* GetMasterRelation();
  virtual bool IsDetailMode();
  // The controller of this level's definition: itself without a master relation.
  virtual TcxCustomDataController* GetPatternDataController();
  // Frees the link objects (detail views) of every record; dccDetails when any went.
  virtual void ClearDetails();
  // A detail controller whose master record's details go: it forgets its master relation.
  virtual void DetachFromMaster();
  // Every record's detail object forgets its cached has-children answers; dccLayout when any
  // was cached.
  void ResetHasChildrenFlags();

  // --- Master-detail (cxCustomDataDetails.cpp) ---
  // Kinds: 0 an ordinary controller, 1 a pattern (the definition of a detail level; a master
  // relation and no master record, or no master relation and the pattern flag), 2 a detail clone
  // bound to one master record.
  // Binds a clone (AMasterRecordIndex >= 0) or a pattern (-1) to ARelation, or detaches (null).
  virtual void SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex);
  // The controller of a level's pattern view: inside one update SetMasterMode(ARelation, -1),
  // then the pattern flag.
  void SetMasterRelation(TcxCustomDataRelation* ARelation, bool AIsPattern);
  void SetIsPattern(bool Value); // a changed kind restructures
  bool IsPattern();
  int GetDetailKind(); // 0: not a detail, 1: a pattern (a level's definition), 2: a clone
  TcxCustomDataController* GetRootDataController(); // up the master relations
  bool GetDetailExpanding(int RecordIndex);
  bool ChangeDetailExpanding(int RecordIndex, bool Expanded); // True when changed
  int GetDetailActiveRelationIndex(int RecordIndex);
  void ChangeDetailActiveRelationIndex(int RecordIndex, int RelationIndex);
  // With a clone: it has records. Else, in provider mode or with an open dataset, the provider's
  // answer, asked once per record and relation until ResetHasChildrenFlags.
  bool GetDetailHasChildren(int RecordIndex, int RelationIndex);
  // The relation's link object (the clone's view object) of the record, made on first use by
  // CreateDetailLinkObject. A request while this controller is making one answers null (and is
  // retried once); an object made for a record whose detail object went meanwhile is freed.
  TObject* GetDetailLinkObject(int RecordIndex, int RelationIndex);
  bool IsCreatingLinkObject() const { return FCreatingLinkObject; } // inside the call above
  bool HasDetailLinkObject(int RecordIndex, int RelationIndex);     // -1: any relation
  TcxCustomDataController* GetDetailDataController(int RecordIndex, int RelationIndex);
  void CollapseDetails();
  // On the root: clears the details of the relation of AItem wherever it is in the hierarchy.
  virtual void ClearDetailLinkObjects(TObject* AItem);
  // Calls AProc for every clone of ARelation's level in the hierarchy below the root.
  void ForEachDetailController(TcxCustomDataRelation* ARelation,
                               const std::function<void(TcxCustomDataController*)>& AProc);
  // Every clone of the relation forgets it (the relation is going).
  void DetachDetailControllers(TcxCustomDataRelation* ARelation);
  virtual TObject* CreateDetailLinkObject(TcxCustomDataRelation* Relation, int RecordIndex);
  virtual TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* LinkObject);
  virtual void ForEachRow(bool SelectedOnly,
                          const std::function<void(int RowIndex, const TcxDataRowInfo&)>& Proc);
  virtual bool IsBookmarkAvailable();
  virtual bool IsBookmarkRow(int RowIndex);
  virtual Variant GetFilterValue(int RecordIndex, TcxCustomDataField* Field);
  // The filter value seen in place when it is a stored single-byte text (see
  // TcxFilterCriteriaItem::RecordTextRef): a descendant that changes GetFilterValue answers False
  // here or gives the same text.
  virtual bool GetFilterTextRef(int RecordIndex, TcxCustomDataField* Field,
                                const AnsiString*& Text);
  // Where the filter values are seen in place when they are stored numbers or dates (see
  // TcxFilterCriteriaItem::RecordNumberSource): a descendant that changes GetFilterValue answers
  // False here or gives the same numbers.
  virtual bool GetFilterNumberSource(TcxCustomDataField* Field, TcxFilterNumberSource& Source);
  // Where the filter values are seen in place when they are stored single-byte texts (see
  // TcxFilterCriteriaItem::RecordTextSource): a descendant that changes GetFilterValue or
  // GetFilterTextRef answers False here or reads the same texts.
  virtual bool GetFilterTextSource(TcxCustomDataField* Field, TcxFilterTextSource& Source);
  // Where GetFieldValue's values are seen in place when they are stored numbers or dates (the
  // summaries' typed sweep): a descendant that changes GetFieldValue answers False here.
  virtual bool GetFieldNumberSource(TcxCustomDataField* Field, TcxFilterNumberSource& Source);
  virtual AnsiString GetItemName(TObject* Item); // empty
  virtual AnsiString GetFilterItemFieldName(TObject* Item);
  virtual int FindRecordIndexByText(int StartIndex, int ItemIndex, const AnsiString& Text,
                                    bool PartialCompare, bool Circular, bool Forward);
  virtual AnsiString GetIncrementalFilterText();
  virtual bool HasIncrementalFilter();
  virtual void ResetIncrementalFilter();
  virtual int SetIncrementalFilter(int ItemIndex, const AnsiString& Text);
  virtual bool GetItemSortByDisplayText(int ItemIndex); // False
  virtual void ChangeRowSelection(int RowIndex, bool Selected);
  virtual void ClearSelectionAnchor();
  virtual int GetSelectedRowIndex(int Index);
  virtual int GetSelectionAnchorRowIndex();
  virtual bool IsSelectionAnchorExist();
  virtual void SelectAll();
  virtual void SelectFromAnchor(int RowIndex, bool KeepSelection);
  virtual void SetSelectionAnchor(int RowIndex);
  virtual void ResetSelectionToFocusedRow();
  // The hook of the summaries: recalculates footer and group values (nothing here; the summary
  // object does it). The row structure calls it at the end of an update with summary pending.
  virtual void CalculateSummaries();
  // The summary's classes (cxCustomDataSummary.h): the summary, its items and its group links.
  virtual TcxDataSummaryClass GetSummaryClass();
  virtual TcxDataSummaryItemClass GetSummaryItemClass();
  virtual TcxDataSummaryGroupItemLinkClass GetSummaryGroupItemLinkClass();

  // --- Items ---
  TcxCustomDataFieldList* Fields() const { return FFields.get(); }
  TcxCustomDataField* FieldOfItemIndex(int ItemIndex) const; // after CheckItemIndex
  TcxValueTypeClass GetItemValueTypeClass(int ItemIndex);
  void CheckItemIndex(int ItemIndex);
  void CheckRecordIndex(int RecordIndex);

  // --- Update bracket and notifications ---
  void BeginUpdate();
  void EndUpdate();
  void Changed(TcxDataControllerChanges Changes);
  void LockChangeNotify() { ++FChangeNotifyLock; }
  void UnlockChangeNotify() { --FChangeNotifyLock; }
  bool IsChangeNotifyLocked() const { return FChangeNotifyLock > 0; }
  void LockProvider();
  void UnlockProvider();
  void CheckStructure(bool AUpdateFields);
  void UpdateStructure(bool AUpdateFields);
  void CheckChanges();
  void SendPendingNotifications();
  void AddDataChangedListener(TcxDataChangedEvent Method);
  void RemoveDataChangedListener(TcxDataChangedEvent Method);
  // The destructor writes nil into every registered variable.
  void AddDestroyWatch(TcxCustomDataController** Address);
  void RemoveDestroyWatch(TcxCustomDataController** Address);
  int LockCount() const;

  // --- Records ---
  int AppendRecord();
  int InsertRecord(int RecordIndex);
  void DeleteRecord(int RecordIndex);
  void RecordsChanged(int RecordIndex);
  void CheckNewItemRecord(int RecordIndex);
  bool IsEditing();
  void SetUseNewItemRow(bool Value);
  bool UseNewItemRow() const { return FUseNewItemRow; }
  void SetNewItemRowFocused(bool Value);
  bool IsNewItemRowFocused();
  void ResetNewItemRowFocusing();
  // The row structure is locked or rebuilding: notifications wait.
  bool IsUpdateOpen() const;
  TcxDataStorage* DataStorage() const { return FStorage.get(); }
  // The provider, filter and row structure come from the class factories (a descendant's
  // classes), so they are made on first use, once the object is complete; while the controller
  // is being destroyed they are never made again (null once freed).
  TcxCustomDataProvider* Provider() const;
  TcxDataFilterCriteria* Filter() const;
  void SetFilter(TcxDataFilterCriteria* Value);
  TcxDataSummary* Summary() const; // made on first use, like the filter
  void SetSummary(TcxDataSummary* Value);
  bool HasSummary() const { return FSummary != nullptr; }
  // The summary counts selected records only: selection and focus changes recalculate it.
  bool SummaryFollowsSelection() const;
  bool AfterSummaryPending() const { return FAfterSummaryPending; }
  void SetAfterSummaryPending(bool Value) { FAfterSummaryPending = Value; }
  TcxDataControllerGroups* Groups() const { return FGroups.get(); }
  TcxDataControllerSearch* Search() const { return FSearch.get(); }
  // The search state (the search object reads and changes it).
  bool Searching() const { return FSearching; }
  const AnsiString& SearchText() const { return FSearchText; }
  TcxCustomDataField* SearchField() const { return FSearchField; }
  void SetSearchState(bool Searching, const AnsiString& Text);
  void SetSearchField(TcxCustomDataField* Field) { FSearchField = Field; }
  // The record the search focused: a focus notification delivered later (at the end of an
  // outer update) for that focus does not end the search.
  void NoteSearchFocus(int RecordIndex) { FSearchFocusRecord = RecordIndex; }
  // The component that receives free notifications for the controller (cxCustomDataNotifier.h):
  // objects the controller depends on register with it; their removal reaches ComponentRemoved.
  TcxDataControllerNotifier* Notifier();
  TcxCustomDataControllerInfo* DataControllerInfo() const;
  TcxCustomDataRelationList* Relations();
  bool HasRelations() const { return FRelations != nullptr; }
  TcxCustomDataField* RecordHandleField() const { return FRecordHandleField; }
  void SetCustomDataSource(TcxCustomRecordSource* Source);
  TcxCustomRecordSource* CustomDataSource() const;
  bool IsGridMode();
  bool Active() const { return FActive; }

  // --- Rows, focus, bookmark ---
  int GetRowCount();
  TcxDataRowInfo GetRowInfo(int RowIndex);
  int GetRowIndexByRecordIndex(int RecordIndex, bool MakeVisible);
  AnsiString GetRowDisplayText(const TcxDataRowInfo& RowInfo, int ItemIndex);
  Variant GetRowValue(const TcxDataRowInfo& RowInfo, int ItemIndex);
  int GetFilteredRecordCount();
  int GetFilteredRecordIndex(int Index);
  int GetFilteredIndexByRecordIndex(int RecordIndex);
  int GetFocusedRowIndex();
  int GetFocusedRecordIndex();
  bool ChangeFocusedRowIndex(int RowIndex);
  bool ChangeFocusedRecordIndex(int RecordIndex);
  void GotoFirst();
  void GotoLast();
  void GotoNext();
  void GotoPrev();
  void MoveBy(int Distance);
  void Scroll(int Distance);
  bool IsBOF();
  bool IsEOF();
  void CheckFocusedRow();
  void SaveBookmark();
  void GotoBookmark();
  void ClearBookmark();
  int BookmarkRecordIndex() const { return FBookmarkRecordIndex; }

  // --- Sorting and grouping ---
  void SetSortOrderOf(int ItemIndex, TcxDataSortOrder SortOrder);
  void ChangeSortIndex(int ItemIndex, int SortIndex);
  void ClearSorting(bool KeepGroupedItems);
  TcxDataSortOrder GetItemSortOrder(int ItemIndex);
  int GetItemSortIndex(int ItemIndex);
  void SetSortingChanged() { FSortingChanged = true; }
  void SetGroupingChanged() { FGroupingChanged = true; }
  bool SortingChangedFlag() const { return FSortingChanged; }
  bool GroupingChangedFlag() const { return FGroupingChanged; }
  void ClearChangedFlags() { FSortingChanged = FGroupingChanged = false; }
  void CheckGridModeGrouping();
  void SaveSelectionState();
  bool Locating() const { return FLocating; }
  void SetLocating(bool Value) { FLocating = Value; }
  int LocateRecordIndexBySorting(int LocateRecordIndex, int FieldCount);
  int LocateRecordIndexByScan(int LocateRecordIndex,
                              const std::vector<TcxCustomDataField*>& Fields);
  bool ChangeIncrementalFilterText(const AnsiString& Text);
  TcxCustomDataField* IncrementalFilterField() const { return FIncrementalFilterField; }

  // --- Selection ---
  void SetMultiSelect(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void ClearSelection();
  void SelectRows(int FromRowIndex, int ToRowIndex);
  bool IsRowSelected(int RowIndex);
  int GetSelectedCount();
  void SetFocusedSelected(bool Value);
  void SelectFocusedRowOnly();

  // --- Options and events ---
  TcxDataControllerOptions GetOptions() const { return FOptions; }
  void SetOptions(TcxDataControllerOptions Value);
  TcxUpdateControlEvent OnUpdateControl() const { return FOnUpdateControl; }
  void SetOnUpdateControl(TcxUpdateControlEvent Value) { FOnUpdateControl = Value; }
  TcxDataControllerCompareEvent OnCompare() const { return FOnCompare; }
  void SetOnCompare(TcxDataControllerCompareEvent Value);
  TNotifyEvent OnDataChanged() const { return FOnDataChanged; }
  void SetOnDataChanged(TNotifyEvent Value) { FOnDataChanged = Value; }
  TNotifyEvent OnGroupingChanged() const { return FOnGroupingChanged; }
  void SetOnGroupingChanged(TNotifyEvent Value) { FOnGroupingChanged = Value; }
  TcxDataRecordChangedEvent OnRecordChanged() const { return FOnRecordChanged; }
  void SetOnRecordChanged(TcxDataRecordChangedEvent Value) { FOnRecordChanged = Value; }
  TNotifyEvent OnSortingChanged() const { return FOnSortingChanged; }
  void SetOnSortingChanged(TNotifyEvent Value) { FOnSortingChanged = Value; }

  // The owner as a component (its loading, reading and destroying states); null otherwise.
  TComponent* OwnerComponent() const;
  bool IsOwnerReading() const;

protected:
  void DestroyingBegins() { FDestroying = true; }
  // Active from now on. ActiveChanged(True) itself runs when the provider is first made, once
  // the object is complete, so that a descendant's provider class and overrides take part (a
  // constructor's virtual calls would reach only the class being constructed).
  void ActivateOnFirstUse() {
    FActive = true;
    FActivationPending = true;
  }

private:
  friend class TcxCustomDataProvider;
  friend class TcxCustomDataControllerInfo;
  void ClearDestroyWatches();
  void DoSetValue(int RecordIndex, int ItemIndex, const Variant& Value, bool AsText);
  int StringCompare(const Variant& V1, const Variant& V2);
  int RawCompare(int RecordIndex1, int RecordIndex2, TcxValueDef* ValueDef);
  bool SendUpdateInfo(std::unique_ptr<TcxUpdateControlInfo> Info); // False: the controller went
  void SendDataNotification(bool& Alive, bool RowsKept);

  // Created in the constructor in this order, freed in the destructor's order.
  std::vector<TcxDataChangedEvent> FDataChangedListeners;
  std::unique_ptr<TcxDataStorage> FStorage;
  std::unique_ptr<TcxDataControllerGroups> FGroups;
  std::unique_ptr<TcxDataControllerSearch> FSearch;
  std::unique_ptr<TcxDataControllerNotifier> FNotifier; // on first use
  bool FSearching = false;
  AnsiString FSearchText;
  TcxCustomDataField* FSearchField = nullptr;
  int FSearchFocusRecord = cxNullRecordIndex;
  std::unique_ptr<TcxCustomDataFieldList> FFields;
  mutable std::unique_ptr<TcxDataFilterCriteria> FFilter;
  mutable std::unique_ptr<TcxDataSummary> FSummary;
  mutable std::unique_ptr<TcxCustomDataProvider> FProvider;
  mutable std::unique_ptr<TcxCustomDataControllerInfo> FInfo;
  std::unique_ptr<TcxCustomDataRelationList> FRelations; // on first use
  TcxCustomDataRelation* FMasterRelation = nullptr;      // not owned
  int FMasterRecordIndex = -1;
  bool FIsPattern = false;
  bool FCreatingLinkObject = false, FRetryingLinkObject = false;
  std::vector<TcxCustomDataController**> FDestroyWatches;

  TPersistent* FOwner; // not owned
  bool FActive = false;
  bool FActivationPending = false; // see ActivateOnFirstUse
  bool FDestroying = false;
  bool FAfterSummaryPending = false;
  int FBookmarkRecordIndex = -1;
  bool FDataChangedPending = false;
  TcxDataControllerChanges FChanges;
  bool FFocusedRowSelected = true;
  TcxCustomDataField* FIncrementalFilterField = nullptr;
  AnsiString FIncrementalFilterText;
  AnsiString FIncrementalFilterFolded; // the text upper-cased once for the pass over the records
  TcxCustomDataField* FRecordHandleField = nullptr; // provider mode's hidden item
  bool FSortingEventRunning = false;
  bool FLocating = false;
  bool FAppendingThroughProvider = false;
  int FProviderLockCount = 0;
  int FNewItemRecordIndex = 0; // 0 none
  bool FNewItemRowFocused = false;
  bool FMultiSelect = false;
  TcxDataControllerOptions FOptions;
  int FPrevSelectedCount = 0, FPrevSelectedRow = -1;
  bool FSortingChanged = false, FGroupingChanged = false;
  bool FReloadDeferred = false, FRestructurePending = false, FCheckingStructure = false;
  bool FUseNewItemRow = false;
  int FChangeNotifyLock = 0;
  TcxDataControllerCompareEvent FOnCompare;
  TNotifyEvent FOnDataChanged;
  TNotifyEvent FOnGroupingChanged;
  TcxDataRecordChangedEvent FOnRecordChanged;
  TNotifyEvent FOnSortingChanged;
  TcxUpdateControlEvent FOnUpdateControl;
  bool FDataChangePending = false; // a data change was merged since the last notification
  bool FPendingRowsKept = false;   // ... and every merged change left the rows as they were
  TcxDataChangeKind FPendingKind = dckAll;
  int FPendingItemIndex = -1, FPendingRecordIndex = -1;
};

// Holds the controller's update for a scope (BeginUpdate now, EndUpdate at the end, also when an
// exception passes). EndUpdate may send notifications, whose handlers may raise: that exception
// goes to the caller, unless the scope is already left by another one.
class TcxDataControllerUpdate : public TUpdateGuard<TcxCustomDataController> {
public:
  using TUpdateGuard::TUpdateGuard;
};
