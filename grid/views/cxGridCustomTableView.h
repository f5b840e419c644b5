#pragma once
// The record-based grid view: its in-memory data controller, the item data bindings, the table
// items (columns and card rows) with their options and editor properties, the view that keeps
// them, and the lazy records of the view data.
//
// Items. Every item has an Index (its position in the view and its data controller item index),
// a VisibleIndex (-1 when hidden) and an ID, unique while the view exists. IDs are issued by a
// counter of the view; removing the item that holds the last ID issued gives that ID back, so
// the next new item gets it again. Stored layouts and stored filters name items by ID and rely
// on that: a stored filter keyed by the ID of a removed item attaches to the item that reuses it.
//
// Editor properties. An item's properties in effect are, in this order: its RepositoryItem's,
// its own Properties, or the default repository item for the value type of its field
// (cxGridDefaultRepositoryItem, the one place the default-editor registry answers).
//
// Records. The view data holds one slot per data controller row; a record object is made when a
// row is first asked for and lives until the next data change (Refresh), so code that keeps a
// record across a data change looks it up again by record index.
//
// Names used elsewhere for the same things: the row's record is RowRecord, an item's value in a
// record is ColumnValue, and fitting the widths to their contents is ApplyBestFit.

#include <memory>
#include <vector>

#include "grid/data/cxData.h"
#include "grid/editors/cxEdit.h"
#include "grid/views/cxGridCustomView.h"

class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridRecord;
class TcxCustomGridTableViewData;
class TcxGridItemDataBinding;
class TcxCustomGridTableController;
class TcxCustomGridRecordViewInfo;
class TcxGridTableDataCellViewInfo;
class TcxCustomGridTableOptionsBehavior;
class TcxCustomGridTableOptionsData;
class TcxCustomGridTableOptionsSelection;
class TcxCustomEditData;

// ---------------------------------------------------------------------------------------------
// The interfaces of the grid's data controllers (plain interfaces: no reference counting).

using TcxGridItemDataBindingClass = TClassRef<TcxGridItemDataBinding, TcxCustomGridTableItem>;

class IcxGridDataControllerServices {
public:
  virtual void CheckGridModeBufferCount() = 0;
  virtual bool ScrollRecords(bool AForward) = 0;
  virtual bool ScrollPage(bool AForward) = 0;
  virtual TcxGridItemDataBindingClass GetItemDataBindingClass() = 0;
  virtual bool IsBOF() = 0;
  virtual bool IsEOF() = 0;
  virtual bool GetStoredValue(const AnsiString& AName, Variant& AValue) = 0;
  // -1: the caller uses its own calculation.
  virtual int GetScrollBarPos() = 0;
  virtual int GetScrollBarRecordCount() = 0;
  virtual bool SetStoredValue(const AnsiString& AName, const Variant& AValue) = 0;
  virtual bool SetScrollBarPos(int APosition) = 0;

protected:
  ~IcxGridDataControllerServices() = default;
};

class IcxGridDataControllerOwner {
public:
  // Forms the designer must know besides the view's own.
  virtual void AddLinkedForms(std::vector<TComponent*>& AList) = 0;
  virtual TcxCustomGridTableView* GetGridView() = 0;

protected:
  ~IcxGridDataControllerOwner() = default;
};

// ---------------------------------------------------------------------------------------------
// Item data bindings: an item's tie to a field of its view's data controller.

class TcxGridItemDataBinding : public TPersistent {
  DECLARE_CLASS(TcxGridItemDataBinding, TPersistent)
public:
  using FactoryArg = TcxCustomGridTableItem;
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem);
  void Assign(TPersistent* Source) override;

  virtual void DataChanged() {}
  virtual AnsiString GetDefaultCaption() { return AnsiString(); }
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual int GetDefaultWidth() { return 64; }

  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GetGridView() const;
  TcxCustomDataController* GetDataController() const;
  TcxDataFilterCriteria* GetFilter() const;
  TcxValueTypeClass GetValueTypeClass() const;
  void SetValueTypeClass(TcxValueTypeClass Value);
  // The first condition on the item in the view's filter; nil when none.
  TcxFilterCriteriaItem* GetFilterCondition() const;
  bool IsFiltered() const { return GetFilterCondition() != nullptr; }
  // False removes every condition on the item; True changes nothing.
  void SetFiltered(bool Value);
  // A condition on the item in AParent (nil: the root); with AReplaceExisting the item's other
  // conditions go first. An empty display text becomes the value's text.
  TcxFilterCriteriaItem* AddToFilter(TcxFilterCriteriaItemList* AParent,
                                     TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                     const AnsiString& ADisplayText, bool AReplaceExisting);
  // A value owned by the caller, copied by Assign.
  Variant Data;

private:
  TcxCustomGridTableItem* FItem;
};

// The repository item whose properties an item without editor settings of its own uses for a
// value type. Until the editors of every value type are registered, every value type answers one
// shared item whose properties show, sort and filter the data controller's text. Never nil.
TcxEditRepositoryItem* cxGridDefaultRepositoryItem(TcxValueTypeClass AValueTypeClass);

// ---------------------------------------------------------------------------------------------
// Items

enum TcxGridItemShowEditButtons : Byte { isebDefault, isebNever, isebAlways };
DECLARE_ENUM_TYPEINFO(TcxGridItemShowEditButtons, isebDefault, isebNever, isebAlways)

class TcxCustomGridTableItemOptions : public TPersistent {
  DECLARE_CLASS(TcxCustomGridTableItemOptions, TPersistent)
public:
  using FactoryArg = TcxCustomGridTableItem;
  explicit TcxCustomGridTableItemOptions(TcxCustomGridTableItem* AItem) : FItem(AItem) {}
  void Assign(TPersistent* Source) override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  // The item reports a layout change.
  void Changed();

  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  bool Filtering() const { return FFiltering; }
  void SetFiltering(bool Value);
  bool Focusing() const { return FFocusing; }
  void SetFocusing(bool Value);
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value);
  TcxGridItemShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridItemShowEditButtons Value);
  // Plain stores, published by the columns.
  bool Grouping() const { return FGrouping; }
  void SetGrouping(bool Value) { FGrouping = Value; }
  bool Moving() const { return FMoving; }
  void SetMoving(bool Value) { FMoving = Value; }
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value) { FSorting = Value; }

private:
  TcxCustomGridTableItem* FItem;
  bool FEditing = true;
  bool FFiltering = true;
  bool FFocusing = true;
  bool FGrouping = true;
  bool FIncSearch = true;
  bool FMoving = true;
  bool FSorting = true;
  TcxGridItemShowEditButtons FShowEditButtons = isebDefault;
};

using TcxCustomGridTableItemOptionsClass =
    TClassRef<TcxCustomGridTableItemOptions, TcxCustomGridTableItem>;
using TcxCustomGridTableItemClass = TClassRef<TcxCustomGridTableItem, TComponent>;

class TcxCustomGridTableItem : public TComponent, public IcxRepositoryItemObserver {
  DECLARE_CLASS(TcxCustomGridTableItem, TComponent)
public:
  explicit TcxCustomGridTableItem(TComponent* AOwner);
  ~TcxCustomGridTableItem() override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TComponent::QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void Assign(TPersistent* Source) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FGridView != nullptr; }
  void SetParentComponent(TComponent* Value) override;

  // --- Identity ---
  TcxCustomGridTableView* GridView() const { return FGridView; }
  int Index() const { return FIndex; }
  void SetIndex(int Value);
  int ID() const { return FID; }
  int VisibleIndex() const { return FVisibleIndex; }
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  // Made on first use (the options class is the descendant's), also outside a view.
  TcxCustomGridTableItemOptions* Options() const {
    if (!FOptions) const_cast<TcxCustomGridTableItem*>(this)->CreateSubClasses();
    return FOptions.get();
  }

  // --- Caption, visibility, widths ---
  AnsiString Caption() const;
  void SetCaption(const AnsiString& Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  virtual bool GetVisible() const { return FVisible; }
  virtual bool GetActuallyVisible() const { return GetVisible(); }
  int Width() const;
  void SetWidth(int Value);
  bool IsWidthAssigned() const { return FIsWidthAssigned; }
  int MinWidth() const;
  void SetMinWidth(int Value);
  // The minimum as set, whether or not the item can be sized.
  int StoredMinWidth() const { return FMinWidth; }
  virtual bool CanHorzSize() { return true; }
  virtual AnsiString GetDefaultCaption();
  virtual int GetDefaultWidth();
  virtual void RestoreDefaults();

  // --- Sorting and grouping, kept by the data controller ---
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder Value);
  int SortIndex() const;
  void SetSortIndex(int Value);
  int GroupIndex() const;
  void SetGroupIndex(int Value);
  bool WasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }

  // --- Editor properties ---
  TcxCustomEditPropertiesClass PropertiesClass() const { return FPropertiesClass; }
  void SetPropertiesClass(TcxCustomEditPropertiesClass Value);
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  // The repository item in effect: RepositoryItem, else the default one for the value type.
  TcxEditRepositoryItem* GetRepositoryItem();
  // The properties in effect, with the binding's default values provider handed to them.
  TcxCustomEditProperties* GetActualProperties();
  // The default repository item the item holds and observes; nil when none.
  TcxEditRepositoryItem* DefaultRepositoryItem() const { return FDefaultRepositoryItem; }
  // IcxRepositoryItemObserver
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override;

  // --- Capabilities ---
  virtual bool CanFilter();
  virtual bool CanGroup();
  virtual bool CanSort();
  virtual bool CanMove();
  virtual bool CanIncSearch();
  virtual bool IsFilterable() { return CanFilter(); }

  // --- Notifications ---
  enum TChangeKind { ckLayout, ckSize };
  void Changed(TChangeKind AKind);
  virtual void CaptionChanged();
  virtual void DataChanged();
  virtual void PropertiesChanged();
  virtual void ValueTypeClassChanged();

  // --- Events ---
  using TGetDisplayTextEvent =
      TEvent<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, AnsiString& AText)>;
  using TGetFilterDisplayTextEvent =
      TEvent<void(TcxCustomGridTableItem* Sender, const Variant& AValue, AnsiString& ADisplayText)>;
  TGetDisplayTextEvent OnGetDisplayText() const { return FOnGetDisplayText; }
  void SetOnGetDisplayText(TGetDisplayTextEvent Value) { FOnGetDisplayText = Value; }
  TGetFilterDisplayTextEvent OnGetFilterDisplayText() const { return FOnGetFilterDisplayText; }
  void SetOnGetFilterDisplayText(TGetFilterDisplayTextEvent Value) {
    FOnGetFilterDisplayText = Value;
  }
  void DoGetDisplayText(TcxCustomGridRecord* ARecord, AnsiString& AText);
  void DoGetFilterDisplayText(const Variant& AValue, AnsiString& AText);

  // --- Stored-object interface of a layout storage ---
  virtual AnsiString GetStoredName();
  virtual void GetStoredProperties(std::vector<AnsiString>& AList);
  // False for a name the item does not store.
  virtual bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue);
  virtual void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue);

  // --- Focus and editing ---
  // The item is visible and its Focusing option is on.
  virtual bool CanFocus();
  // CanFocus, the item's and the view's Editing options, and the data controller's edit and
  // modify operations.
  virtual bool CanEdit();
  // Whether the focused record may change: puts it into edit state when it can.
  bool CanModify();
  bool Focused();
  void SetFocused(bool Value);
  // The item's in-place editor is shown (setting it starts or ends editing).
  bool Editing();
  void SetEditing(bool Value);
  // The focused record's value as the editor takes it, and the editor's value written back.
  Variant GetEditValue();
  void SetEditValue(const Variant& Value);
  TcxCustomEditProperties* GetProperties(TcxCustomGridRecord* ARecord) {
    (void)ARecord;
    return GetActualProperties();
  }
  // Kept between activations of the in-place editor.
  TcxCustomEditData*& EditData() { return FEditData; }
  // A text line of AFont with the cell's margins.
  virtual int CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont);
  // The laid-out data cells of the item; the focused record's one.
  void AddCell(TcxGridTableDataCellViewInfo* ACell) { FCells.push_back(ACell); }
  void RemoveCell(TcxGridTableDataCellViewInfo* ACell);
  TcxGridTableDataCellViewInfo* FocusedCellViewInfo();

  // Called by the view only.
  void SetGridView(TcxCustomGridTableView* Value);
  void SetIndexField(int Value) { FIndex = Value; }
  void SetIDField(int Value) { FID = Value; }
  void SetVisibleIndexField(int Value) { FVisibleIndex = Value; }
  void SetVisibleField(bool Value) { FVisible = Value; }

protected:
  virtual TcxCustomGridTableItemOptionsClass GetOptionsClass();
  virtual void CreateSubClasses();
  bool IsLoading() const;

private:
  void RecalculateActualProperties();
  void ReleaseDefaultRepositoryItem();
  void PropertiesChangedHandler(TObject*) { PropertiesChanged(); }

  TcxCustomGridTableView* FGridView = nullptr;
  std::unique_ptr<TcxGridItemDataBinding> FDataBinding;
  std::unique_ptr<TcxCustomGridTableItemOptions> FOptions;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxCustomEditPropertiesClass FPropertiesClass;
  TcxCustomEditProperties* FActualProperties = nullptr;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  TcxEditRepositoryItem* FDefaultRepositoryItem = nullptr;
  AnsiString FCaption;
  int FID = -1;
  int FIndex = -1;
  int FVisibleIndex = -1;
  int FMinWidth = 20;
  int FWidth = 0;
  bool FIsCaptionAssigned = false;
  bool FIsWidthAssigned = false;
  bool FVisible = false;
  bool FWasVisibleBeforeGrouping = false;
  bool FCreatingSubClasses = false;
  TGetDisplayTextEvent FOnGetDisplayText;
  TGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  std::vector<TcxGridTableDataCellViewInfo*> FCells; // not owned
  TcxCustomEditData* FEditData = nullptr;            // owned
};

// ---------------------------------------------------------------------------------------------
// Records

class TcxCustomGridRecord : public TObject {
  DECLARE_CLASS(TcxCustomGridRecord, TObject)
public:
  TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, const TcxDataRowInfo& ARowInfo,
                      int AIndex);
  // A layout still showing the record forgets it.
  ~TcxCustomGridRecord() override;
  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomDataController* DataController() const;
  int Index() const { return FIndex; }
  int Level() const { return FRowInfo.Level; }
  int RecordIndex() const { return FRowInfo.RecordIndex; }
  const TcxDataRowInfo& RowInfo() const { return FRowInfo; }

  virtual void DoCollapse(bool ARecursive) = 0;
  virtual void DoExpand(bool ARecursive) = 0;
  // Expanding or collapsing frees this record (the row list is rebuilt).
  virtual bool GetDestroyingOnExpanding() { return false; }
  virtual bool GetExpandable() { return false; }
  virtual bool GetExpanded() { return false; }
  virtual bool GetHasCells() { return false; }
  virtual bool GetIsData() { return true; }
  virtual bool GetIsParent() { return false; }
  bool GetIsFirst() const { return FIndex == 0; }
  bool GetIsLast() const;
  // For Level 0 the master view's record that holds this detail; else the nearest record before
  // this one on a lower level.
  TcxCustomGridRecord* GetParentRecord();
  virtual bool GetSelected();
  virtual void SetSelected(bool Value);
  virtual AnsiString GetDisplayText(int AItemIndex);
  virtual Variant GetValue(int AItemIndex);
  int GetValueCount() const;

  void Expand(bool ARecursive);
  void Collapse(bool ARecursive);
  void SetExpanded(bool Value);
  bool IsNewItemRecord() const;
  bool IsValid() const;
  bool IsEditing() const;
  // The last record, or the next one ends this record's group (ALevels more groups with 1..).
  bool IsLastInGroup(int ALevels = 0);
  void RefreshRecordInfo();
  // Queues a repaint of the record (AItem: one item's part; nil the whole record).
  void Invalidate(TcxCustomGridTableItem* AItem = nullptr);

  // Keys that act on one record (Windows virtual-key codes). A consumed key sets AKey to 0.
  virtual void KeyDown(Word& AKey, TShiftState AShift);
  // Drops the character that follows a key this record consumed; answers whether it did.
  bool SwallowKeyPress(char& AKey);

  // --- Layout and focus ---
  // The record's layout object while it is laid out; nil otherwise.
  TcxCustomGridRecordViewInfo* ViewInfo() const { return FLayout; }
  void SetViewInfo(TcxCustomGridRecordViewInfo* Value) { FLayout = Value; }
  virtual bool CanFocus();
  bool Focused();
  void SetFocused(bool Value);

protected:
  bool FKeyHandled = false;

private:
  TcxCustomGridRecordViewInfo* FLayout = nullptr;
  TcxCustomGridTableViewData* FViewData;
  TcxDataRowInfo FRowInfo;
  int FIndex;
};

class TcxCustomGridTableViewData : public TcxCustomGridViewData {
  DECLARE_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
public:
  explicit TcxCustomGridTableViewData(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableViewData() override;
  TcxCustomGridTableView* GridView() const;

  int GetRecordCount() const { return int(FRecords.size()); }
  // Made on first request; an index outside the rows raises EListError.
  TcxCustomGridRecord* GetRecord(int AIndex);
  // Nil outside the rows.
  TcxCustomGridRecord* RecordAtIndex(int AIndex);
  // Whether the record object of a row exists.
  bool IsRecordMade(int AIndex) const;
  TcxCustomGridRecord* GetRecordByRecordIndex(int ARecordIndex);
  bool IsValidRecordIndex(int AIndex) const { return AIndex >= 0 && AIndex < GetRecordCount(); }
  static int GetRecordIndexOf(const TcxCustomGridRecord* ARecord) {
    return ARecord ? ARecord->RecordIndex() : -1;
  }
  TcxCustomGridRecord* EditingRecord() const { return FEditingRecord; }
  TcxCustomGridRecord* NewItemRecord() const { return FNewItemRecord.get(); }

  // After a data change: every record object goes; ARowCount empty slots remain.
  virtual void Refresh(int ARowCount);
  // After a layout change: every record refreshes its row information; the objects stay.
  void RefreshRecordInfos();
  void CheckNewItemRecord();
  virtual bool HasNewItemRecord() { return false; }
  // Every record in turn over the growing list.
  void Expand(bool ARecursive);
  void Collapse(bool ARecursive);

protected:
  using TcxGridRecordFactory = std::unique_ptr<TcxCustomGridRecord> (*)(TcxCustomGridTableViewData*,
                                                                        const TcxDataRowInfo&, int);
  virtual std::unique_ptr<TcxCustomGridRecord> CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                            int AIndex) = 0;
  virtual std::unique_ptr<TcxCustomGridRecord> CreateNewItemRecord() = 0;

private:
  void RefreshEditingRecord();
  std::vector<std::unique_ptr<TcxCustomGridRecord>> FRecords;
  std::unique_ptr<TcxCustomGridRecord> FNewItemRecord;
  TcxCustomGridRecord* FEditingRecord = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The view

class TcxCustomGridTableView : public TcxCustomGridView {
  DECLARE_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
  explicit TcxCustomGridTableView(TComponent* AOwner);
  ~TcxCustomGridTableView() override;
  void BeforeDestruction() override;

  TcxCustomGridTableViewData* TableViewData() {
    return static_cast<TcxCustomGridTableViewData*>(ViewData());
  }
  IcxGridDataControllerServices* DataControllerServices();

  // --- Items ---
  int ItemCount() const { return int(FItems.size()); }
  TcxCustomGridTableItem* Items(int Index) const { return FItems.at(size_t(Index)); }
  int VisibleItemCount() const { return int(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  int FilterableItemCount() const { return int(FFilterableItems.size()); }
  TcxCustomGridTableItem* FilterableItems(int Index) const {
    return FFilterableItems.at(size_t(Index));
  }
  // A new item of the item class, owned by the view's owner.
  TcxCustomGridTableItem* CreateItem();
  // Frees every item, last first, and starts the IDs again at 0.
  void ClearItems();
  TcxCustomGridTableItem* FindItemByID(int AID) const;
  TcxCustomGridTableItem* FindItemByName(const AnsiString& AName) const;
  int NextID() const { return FNextID; }

  virtual void AddItem(TcxCustomGridTableItem* AItem);
  virtual void RemoveItem(TcxCustomGridTableItem* AItem);
  virtual void ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex);
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool Value);
  virtual void RefreshVisibleItems();
  void RefreshFilterableItems();
  virtual TcxCustomGridTableItemClass GetItemClass() = 0;
  virtual TcxGridItemDataBindingClass GetItemDataBindingClass();

  // --- Answers for the data controller ---
  virtual bool DoCanSelectRecord(TcxCustomGridRecord* ARecord);
  virtual void FocusItemOnRequest(int AItemIndex, bool& ADone);
  virtual int GetMasterRelationIndex();
  // AText comes in as the data controller's own text; editor properties that show values
  // rather than texts replace it, then the item's OnGetDisplayText may change it.
  void GetItemDisplayText(int ARecordIndex, int AItemIndex, AnsiString& AText);
  bool IsItemSortedByDisplayText(int AItemIndex);
  TcxEditValueKind GetItemValueSource(int AItemIndex);
  virtual void ValueTypeClassChanged(int AItemIndex);
  // The summary item class of the view's data controller; nil: the controller's own.
  virtual TcxDataSummaryItemClass GetSummaryItemClass() { return TcxDataSummaryItemClass(); }
  // Whether the layout tells how many records are visible (none does before it is built).
  virtual bool IsRecordsCountFromLayout() { return false; }
  // The number of records the layout shows; 0 without a layout.
  virtual int GetVisibleRecordCount() { return 0; }
  // The width of AChar in the font of the view's contents on the view's canvas.
  int GetContentCharWidth(char AChar);

  // --- Notifications from the data controller ---
  void UpdateControl(TcxUpdateControlInfo* AInfo) override;
  virtual void RecordsChanged();
  virtual void RecordChanged(int ARecordIndex);
  void RestoreDefaults();

  // --- Stored-object interface ---
  static constexpr int sgFilter = 1, sgSummary = 2;
  void SetStorageGroups(int Value) { FStorageGroups = Value; }
  virtual void GetStoredProperties(std::vector<AnsiString>& AList);
  // False for a name the view does not store.
  virtual bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue);
  // A malformed value raises and leaves what it would have set as it was.
  virtual void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue);

  // --- Controller, behaviour, data and selection options, focus and editing events ---
  TcxCustomGridTableController* TableController();
  TcxCustomGridTableOptionsBehavior* OptionsBehavior() { return FOptionsBehavior.get(); }
  TcxCustomGridTableOptionsData* OptionsData() { return FOptionsData.get(); }
  TcxCustomGridTableOptionsSelection* OptionsSelection();
  using TEditingEvent =
      TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
  using TItemEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem)>;
  using TInitEditEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                     TcxCustomEdit* AEdit)>;
  using TFocusedItemChangedEvent =
      TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* APrevFocusedItem,
                  TcxCustomGridTableItem* AFocusedItem)>;
  using TFocusedRecordChangedEvent =
      TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                  TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
  TEditingEvent OnEditing;
  TItemEvent OnEditChanged;
  TItemEvent OnEditValueChanged;
  TInitEditEvent OnInitEdit;
  TFocusedItemChangedEvent OnFocusedItemChanged;
  TFocusedRecordChangedEvent OnFocusedRecordChanged;
  TNotifyEvent OnTopRecordIndexChanged;
  bool DoEditing(TcxCustomGridTableItem* AItem);
  void DoEditChanged(TcxCustomGridTableItem* AItem);
  void DoEditValueChanged(TcxCustomGridTableItem* AItem);
  void DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit);
  void DoFocusedItemChanged(TcxCustomGridTableItem* APrev, TcxCustomGridTableItem* AFocused);
  void DoTopRecordIndexChanged();
  // The data controller focused another row: the editor, the anchor, the queued repaint, the
  // auto-shown editor and OnFocusedRecordChanged, in that order.
  virtual void DoFocusedRecordChanged(int APrevFocusedRowIndex, int AFocusedRowIndex,
                                      bool ANewItemRecordFocusingChanged);
  void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                            bool ANewItemRecordFocusingChanged) override;
  void RecalculateRecord(TObject* AItem, int ARecordIndex) override;
  bool IsFocused() override;
  // The layout can shift the painted records by ACount.
  virtual bool CanOffsetRecords(int ACount);
  virtual void OffsetRecords(int ACount);
  bool DrawRecordActive(TcxCustomGridRecord* ARecord);
  bool DrawRecordFocused(TcxCustomGridRecord* ARecord);
  bool DrawRecordSelected(TcxCustomGridRecord* ARecord);
  // Around a rebuild of the records: the record layouts go before their records, and the view
  // is laid out again afterwards.
  void ForgetRecordLayouts();
  void RecordsLaidOutAgain();

protected:
  TcxGridDataControllerClass GetDataControllerClass() override;
  void CreateHandlers() override;
  void DestroyHandlers() override;
  void DoDataChanged() override;
  virtual void LayoutChangedByController();
  TcxCustomGridOptionsClass GetOptionsSelectionClass() override;
  void CreateOptions() override;
  void DestroyOptions() override;

private:
  std::unique_ptr<TcxCustomGridTableOptionsBehavior> FOptionsBehavior;
  std::unique_ptr<TcxCustomGridTableOptionsData> FOptionsData;
  std::vector<TcxCustomGridTableItem*> FItems; // the items are owned by the view's owner
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  std::vector<TcxCustomGridTableItem*> FFilterableItems;
  int FNextID = 0;
  int FStorageGroups = 0;
};

// "Hex:" and the criteria stream in hexadecimal; reading requires the prefix (in any letter
// case) and well-formed digits, raising EcxHexStringConvertError otherwise before the criteria
// change.
AnsiString cxGridFilterToStoredText(TcxDataFilterCriteria* AFilter);
void cxGridFilterFromStoredText(TcxDataFilterCriteria* AFilter, const AnsiString& AText);

// ---------------------------------------------------------------------------------------------
// The grid's data controllers answer the data controller's questions by asking their owner, the
// view; TBase is the in-memory or the dataset controller.

template <class TBase>
class TcxGridDataControllerAnswers : public TBase, public IcxGridDataControllerOwner {
public:
  explicit TcxGridDataControllerAnswers(TPersistent* AOwner) : TBase(AOwner) {}

  TcxCustomGridTableView* GetGridView() override {
    return dynamic_cast<TcxCustomGridTableView*>(this->GetOwner());
  }
  TObject* GetItem(int Index) override { return GetGridView()->Items(Index); }
  int GetItemID(TObject* Item) override {
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(Item);
    return item ? item->ID() : -1;
  }
  AnsiString GetItemName(TObject* Item) override {
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(Item);
    return item ? item->Caption() : AnsiString();
  }
  bool CanSelectRow(int RowIndex) override {
    TcxCustomGridTableView* view = GetGridView();
    return view->DoCanSelectRecord(view->TableViewData()->RecordAtIndex(RowIndex));
  }
  int GetDefaultActiveRelationIndex() override { return GetGridView()->GetMasterRelationIndex(); }
  void ValueTypeClassChanged(int ItemIndex) override {
    TBase::ValueTypeClassChanged(ItemIndex);
    GetGridView()->ValueTypeClassChanged(ItemIndex);
  }
  AnsiString GetDisplayText(int RecordIndex, int ItemIndex) override {
    AnsiString text = TBase::GetDisplayText(RecordIndex, ItemIndex);
    GetGridView()->GetItemDisplayText(RecordIndex, ItemIndex, text);
    return text;
  }
  TcxEditValueKind GetItemValueSource(int ItemIndex) override {
    return GetGridView()->GetItemValueSource(ItemIndex);
  }
  bool GetItemSortByDisplayText(int ItemIndex) override {
    return GetGridView()->IsItemSortedByDisplayText(ItemIndex);
  }
  TcxDataSummaryItemClass GetSummaryItemClass() override {
    TcxDataSummaryItemClass viewClass = GetGridView()->GetSummaryItemClass();
    return viewClass ? viewClass : TBase::GetSummaryItemClass();
  }
  void FocusControl(int ItemIndex, bool& Done) override {
    TBase::FocusControl(ItemIndex, Done);
    GetGridView()->FocusItemOnRequest(ItemIndex, Done);
  }
  // Without the dataset's grid mode: no record before, or after, the focused one.
  bool IsFocusedRowFirst() { return this->GetFocusedRowIndex() <= 0; }
  bool IsFocusedRowLast() {
    const int row = this->GetFocusedRowIndex();
    return row < 0 || row >= this->GetRowCount() - 1;
  }
};

// Records held in memory.
class TcxGridDataController : public TcxGridDataControllerAnswers<TcxDataController>,
                              public IcxGridDataControllerServices {
  DECLARE_CLASS(TcxGridDataController, TcxDataController)
public:
  using FactoryArg = TPersistent;
  explicit TcxGridDataController(TPersistent* AOwner)
      : TcxGridDataControllerAnswers<TcxDataController>(AOwner) {}

  // IcxGridDataControllerServices: the in-memory answers.
  void CheckGridModeBufferCount() override {}
  bool ScrollRecords(bool) override { return false; }
  bool ScrollPage(bool) override { return false; }
  TcxGridItemDataBindingClass GetItemDataBindingClass() override;
  bool IsBOF() override { return IsFocusedRowFirst(); }
  bool IsEOF() override { return IsFocusedRowLast(); }
  bool GetStoredValue(const AnsiString&, Variant&) override { return false; }
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetStoredValue(const AnsiString&, const Variant&) override { return false; }
  bool SetScrollBarPos(int) override { return false; }
  // IcxGridDataControllerOwner
  void AddLinkedForms(std::vector<TComponent*>&) override {}
};
