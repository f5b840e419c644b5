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

#include <array>
#include <memory>
#include <vector>

#include "grid/data/cxData.h"
#include "grid/editors/cxEdit.h"
#include "grid/filter/cxFilterControl.h"
#include "grid/views/cxGridCustomView.h"
#include "grid/views/cxNavigator.h"

class TcxCustomDataSummaryItem;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridRecord;
class TcxCustomGridTableViewData;
class TcxGridItemDataBinding;
class TcxCustomGridTableController;
class TcxCustomGridRecordViewInfo;
class TcxGridTableDataCellViewInfo;
class TcxGridTableCellViewInfo;
class TcxCustomGridTableOptionsBehavior;
class TcxCustomGridTableOptionsCustomize;
class TcxCustomGridTableOptionsData;
class TcxCustomGridTableOptionsSelection;
class TcxCustomGridTableFiltering;
class TcxCustomEditData;

// ---------------------------------------------------------------------------------------------
// The interfaces of the grid's data controllers (plain interfaces: no reference counting).

using TcxGridItemDataBindingClass = TClassRef<TcxGridItemDataBinding, TcxCustomGridTableItem>;
// The class of the default values provider an item data binding owns (its owner: the binding).
using TcxGridDefaultValuesProviderClass =
    TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>;

class IcxGridDataControllerServices {
public:
  virtual void CheckGridModeBufferCount() = 0;
  virtual bool ScrollRecords(bool AForward) = 0;
  virtual bool ScrollPage(bool AForward) = 0;
  virtual TcxGridItemDataBindingClass GetItemDataBindingClass() = 0;
  virtual TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() = 0;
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
  // The provider comes from the view's data controller services (none when it offers none).
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem);
  ~TcxGridItemDataBinding() override;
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
  // The defaults (alignment, display format, limits, read-only) the item's editor properties
  // take; owned by the binding, nil when the data controller offers no services.
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const {
    return FDefaultValuesProvider.get();
  }
  // The data controller stores display texts for the item's field, or the item has its own
  // OnGetDisplayText: the editors then take the text as formatted.
  bool IsDisplayFormatDefined() const;
  // A value owned by the caller, copied by Assign.
  Variant Data;

private:
  TcxCustomGridTableItem* FItem;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

// A default values provider of a grid binding (its owner): TBase's answers, except that a
// display format counts as defined by the binding's rule (IsDisplayFormatDefined above).
template <class TBase> class TcxGridBindingValuesProvider : public TBase {
public:
  explicit TcxGridBindingValuesProvider(TPersistent* AOwner) : TBase(AOwner) {}
  bool IsDisplayFormatDefined(bool) override {
    return static_cast<TcxGridItemDataBinding*>(this->GetOwner())->IsDisplayFormatDefined();
  }
};

class TcxGridDefaultValuesProvider
    : public TcxGridBindingValuesProvider<TcxCustomEditDefaultValuesProvider> {
  DECLARE_CLASS(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  using FactoryArg = TPersistent;
  using TcxGridBindingValuesProvider::TcxGridBindingValuesProvider;
};

// The repository item whose properties an item without editor settings of its own uses for a
// value type: the value-type registry's item for it, the text item for a value type without a
// default editor (and for none). Never nil.
TcxEditRepositoryItem* cxGridDefaultRepositoryItem(TcxValueTypeClass AValueTypeClass);

// ---------------------------------------------------------------------------------------------
// Styles. A request fires its event first (the style it answers wins for every value it sets),
// then takes the style in the slot, then the defaults of the slot.

// An event that may answer a style for a cell (ARecord nil: no particular record).
using TcxGridGetCellStyleEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                TcxCustomGridTableItem* AItem, TcxStyle*& AStyle)>;

// The styles of one item; AData of a request is the record (nil for none).
class TcxCustomGridTableItemStyles : public TcxStyles {
  DECLARE_CLASS(TcxCustomGridTableItemStyles, TcxStyles)
public:
  static constexpr int isContent = 0;
  using FactoryArg = TPersistent;
  explicit TcxCustomGridTableItemStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxCustomGridTableItem* Item() const;
  TcxCustomGridTableView* GridView() const;

  TcxStyle* Content() const { return GetIndexedStyle(isContent); }
  void SetContent(TcxStyle* Value) { SetIndexedStyle(isContent, Value); }
  TcxGridGetCellStyleEvent OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(TcxGridGetCellStyleEvent Value) { FOnGetContentStyle = Value; }

  // The item's OnGetContentStyle (with a record), then Content, then the view's content for the
  // record and item.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);
  // Whether the content of two records may differ (an event or an even/odd style answers).
  bool ContentVariesByRecord();

protected:
  void Changed(int AIndex) override;
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetCellStyleEvent FOnGetContentStyle;
};

using TcxCustomGridTableItemStylesClass = TClassRef<TcxCustomGridTableItemStyles, TPersistent>;

// The record styles of a record-based view; AData of a request is the record (nil for none).
class TcxCustomGridTableViewStyles : public TcxCustomGridViewStyles {
  DECLARE_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
public:
  static constexpr int vsContent = 1, vsContentEven = 2, vsContentOdd = 3, vsInactive = 4,
                       vsIncSearch = 5, vsSelection = 6;
  using FactoryArg = TPersistent;
  explicit TcxCustomGridTableViewStyles(TPersistent* AOwner) : TcxCustomGridViewStyles(AOwner) {}
  void Assign(TPersistent* Source) override;
  // The owner when it is a record-based view; nil in a style sheet.
  TcxCustomGridTableView* GetTableView();

  TcxStyle* Content() const { return GetIndexedStyle(vsContent); }
  void SetContent(TcxStyle* Value) { SetIndexedStyle(vsContent, Value); }
  TcxStyle* ContentEven() const { return GetIndexedStyle(vsContentEven); }
  void SetContentEven(TcxStyle* Value) { SetIndexedStyle(vsContentEven, Value); }
  TcxStyle* ContentOdd() const { return GetIndexedStyle(vsContentOdd); }
  void SetContentOdd(TcxStyle* Value) { SetIndexedStyle(vsContentOdd, Value); }
  TcxStyle* Inactive() const { return GetIndexedStyle(vsInactive); }
  void SetInactive(TcxStyle* Value) { SetIndexedStyle(vsInactive, Value); }
  TcxStyle* IncSearch() const { return GetIndexedStyle(vsIncSearch); }
  void SetIncSearch(TcxStyle* Value) { SetIndexedStyle(vsIncSearch, Value); }
  TcxStyle* Selection() const { return GetIndexedStyle(vsSelection); }
  void SetSelection(TcxStyle* Value) { SetIndexedStyle(vsSelection, Value); }
  TcxGridGetCellStyleEvent OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(TcxGridGetCellStyleEvent Value) { FOnGetContentStyle = Value; }

  // With a record, OnGetContentStyle first; then ContentEven for a record at an even position
  // of the view data (0, 2, ...) or ContentOdd for an odd one when that slot has a style, else
  // Content.
  virtual void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                TcxViewStyleParams& AParams);
  // Without an item the view's content; with one the item's styles (its event, its Content,
  // then the view's content for the record and the item).
  void GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                              TcxViewStyleParams& AParams);
  // Whether AItem's content (nil: any item's) may differ from record to record.
  virtual bool ContentVariesByRecord(TcxCustomGridTableItem* AItem);
  // The parameters of a data cell: Selection (the record drawn active) or Inactive for a cell
  // drawn selected, else the record's content for the item. With AIsForDrawing the cell's own
  // cached answer decides, otherwise the view's DrawDataCellSelected for the record and item.
  void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                         TcxGridTableCellViewInfo* ACell, bool AIsForDrawing,
                         TcxViewStyleParams& AParams);

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetCellStyleEvent FOnGetContentStyle;
};

// The background bitmaps of a record-based view: Content (1) falls back to the Content style.
class TcxCustomGridTableBackgroundBitmaps : public TcxCustomGridBackgroundBitmaps {
  DECLARE_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
public:
  static constexpr int bbContent = 1;
  using FactoryArg = TcxCustomGridView;
  using TcxCustomGridBackgroundBitmaps::TcxCustomGridBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  TBitmap* Content() { return GetValue(bbContent); }
  void SetContent(TBitmap* Value) { SetValue(bbContent, Value); }
  int GetBitmapStyleIndex(int AIndex) override;
};

// ---------------------------------------------------------------------------------------------
// Items

// Custom drawing of a data cell; ADone stops the default drawing.
using TcxGridTableDataCellCustomDrawEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;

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
  // Items are written and read inside their view.
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;

  // --- Identity ---
  TcxCustomGridTableView* GridView() const { return FGridView; }
  int Index() const { return FIndex; }
  void SetIndex(int Value);
  int ID() const { return FID; }
  int VisibleIndex() const { return FVisibleIndex; }
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  // The binding class the item takes its binding for (the dataset items read theirs as a
  // dataset binding): a view whose data controller makes bindings of another class refuses it.
  virtual TClass GetRequiredDataBindingClass() const;
  // Made on first use (the options class is the descendant's), also outside a view.
  TcxCustomGridTableItemOptions* Options() const {
    if (!FOptions) const_cast<TcxCustomGridTableItem*>(this)->CreateSubClasses();
    return FOptions.get();
  }
  // Made with the options.
  TcxCustomGridTableItemStyles* Styles() const {
    if (!FStyles) const_cast<TcxCustomGridTableItem*>(this)->CreateSubClasses();
    return FStyles.get();
  }
  void SetStyles(TcxCustomGridTableItemStyles* Value) { Styles()->Assign(Value); }

  // --- Caption, visibility, widths ---
  AnsiString Caption() const;
  void SetCaption(const AnsiString& Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  // Stored when assigned and other than the default caption (an assigned empty caption is
  // stored as IsCaptionAssigned).
  bool IsCaptionStored() const;
  bool Visible() const { return FVisible; }
  // Stored only when False.
  virtual bool IsVisibleStored() const { return !FVisible; }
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
  // Fits the width to the widest content of the item's cells (nothing in a pattern view), under
  // the wait cursor; the width stays at least the minimum.
  void ApplyBestFit();
  // The widest content of the data cells over every record, measured by the editor of the
  // properties in effect in each record's content font, plus the editor's constant part and 2;
  // 0 when nothing was measured. Columns add their header and footer (their layout's part).
  virtual int CalculateBestFitWidth();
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
  // Copies Value into the own properties when both exist; never replaces them.
  void SetProperties(TcxCustomEditProperties* Value);
  // The class name of the own properties ("" when none); a name that is not a registered
  // editor properties class sets none.
  AnsiString PropertiesClassName() const;
  void SetPropertiesClassName(const AnsiString& Value);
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
  // The editor kind filters and the item's Filtering option; AVisually asks for the header's
  // filter button (columns add the view's ColumnFiltering then).
  virtual bool CanFilter(bool AVisually);
  // The editor kind sorts, the view's customization switch and the item's own option.
  virtual bool CanGroup();
  virtual bool CanSort();
  virtual bool CanMove();
  virtual bool CanIncSearch();
  // Listed for the filter builder.
  virtual bool IsFilterable() { return CanFilter(false); }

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
  using TGetFilterValuesEvent =
      TEvent<void(TcxCustomGridTableItem* Sender, TcxDataFilterValueList* AValueList)>;
  using TGetPropertiesEvent =
      TEvent<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                  TcxCustomEditProperties*& AProperties)>;
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(TcxGridTableDataCellCustomDrawEvent Value) { FOnCustomDrawCell = Value; }
  TGetFilterValuesEvent OnGetFilterValues() const { return FOnGetFilterValues; }
  void SetOnGetFilterValues(TGetFilterValuesEvent Value) { FOnGetFilterValues = Value; }
  TGetPropertiesEvent OnGetProperties() const { return FOnGetProperties; }
  // Placeholders through which designers show the properties' and the styles' events; never
  // fired.
  TNotifyEvent PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(TNotifyEvent Value) { FPropertiesEvents = Value; }
  TNotifyEvent StylesEvents() const { return FStylesEvents; }
  void SetStylesEvents(TNotifyEvent Value) { FStylesEvents = Value; }
  // Another handler changes the cells' sizes: the view's size change.
  void SetOnGetProperties(TGetPropertiesEvent Value);
  void DoGetDisplayText(TcxCustomGridRecord* ARecord, AnsiString& AText);
  void DoGetFilterDisplayText(const Variant& AValue, AnsiString& AText);
  // With the view as Sender.
  void DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
  void DoGetFilterValues(TcxDataFilterValueList* AValueList);
  // The properties of one record: the properties in effect, which OnGetProperties may replace;
  // the binding's default values provider is handed to them. Cells and their editors use this.
  TcxCustomEditProperties* GetProperties(TcxCustomGridRecord* ARecord);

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
  // Whether a cell of the item draws its editor's buttons while no editor is open over it: the
  // item's ShowEditButtons, or for isebDefault the view's (for the focused record only, when
  // the view says so).
  bool ShowButtons(bool AIsFocusedRecord);
  bool Focused();
  void SetFocused(bool Value);
  // The item's in-place editor is shown (setting it starts or ends editing).
  bool Editing();
  void SetEditing(bool Value);
  // The focused record's value as the editor takes it, and the editor's value written back.
  Variant GetEditValue();
  void SetEditValue(const Variant& Value);
  // Kept between activations of the in-place editor.
  TcxCustomEditData*& EditData() { return FEditData; }
  // A text line of AFont with the cell's margins.
  virtual int CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont);
  // The editor kind of the properties in effect measures its content's height.
  virtual bool CanAutoHeight();
  // The height a cell of the item needs for ARecord's value wrapped in a text area ATextWidth
  // wide, in AFont and at most AMaxLineCount lines (0: any number), with the cell's margins; the
  // default cell height when the record's editor kind does not measure heights.
  int CalculateCellAutoHeight(TcxCanvas* ACanvas, TcxCustomGridRecord* ARecord, TFont* AFont,
                              int ATextWidth, int AMaxLineCount);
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

  // --- Header captions and width distribution ---
  // The stored header alignments when assigned, else taLeftJustify and vaTop; a different value
  // is stored, marked assigned and causes a layout change.
  TAlignment HeaderAlignmentHorz() const {
    return FIsHeaderAlignmentHorzAssigned ? FHeaderAlignmentHorz : taLeftJustify;
  }
  void SetHeaderAlignmentHorz(TAlignment Value) {
    if (Value == HeaderAlignmentHorz()) return;
    FHeaderAlignmentHorz = Value;
    FIsHeaderAlignmentHorzAssigned = true;
    Changed(ckLayout);
  }
  TcxAlignmentVert HeaderAlignmentVert() const {
    return FIsHeaderAlignmentVertAssigned ? FHeaderAlignmentVert : vaTop;
  }
  void SetHeaderAlignmentVert(TcxAlignmentVert Value) {
    if (Value == HeaderAlignmentVert()) return;
    FHeaderAlignmentVert = Value;
    FIsHeaderAlignmentVertAssigned = true;
    Changed(ckLayout);
  }
  bool IsHeaderAlignmentHorzAssigned() const { return FIsHeaderAlignmentHorzAssigned; }
  bool IsHeaderAlignmentVertAssigned() const { return FIsHeaderAlignmentVertAssigned; }
  // The item keeps its width when the view fits its items to the available width: while its
  // width is forced.
  virtual bool IsForcingWidth();
  // Width takes AValue while the controller holds the item as the one whose width is forced.
  virtual void ForceWidth(int AValue);
  // The first of the visible items.
  virtual bool IsMostLeft() { return FVisibleIndex == 0; }

protected:
  virtual TcxCustomGridTableItemOptionsClass GetOptionsClass();
  virtual TcxCustomGridTableItemStylesClass GetStylesClass();
  virtual void CreateSubClasses();
  bool IsLoading() const;
  // IsCaptionAssigned: written only for an assigned empty caption, so that it survives loading.
  void DefineProperties(TFiler* Filer) override;

  // The view's customization switch ASwitch allows it (True outside a view).
  bool ViewAllows(bool (TcxCustomGridTableOptionsCustomize::*ASwitch)() const) const;

private:
  void RecalculateActualProperties();
  void ReleaseDefaultRepositoryItem();
  void PropertiesChangedHandler(TObject*) { PropertiesChanged(); }

  TcxCustomGridTableView* FGridView = nullptr;
  std::unique_ptr<TcxGridItemDataBinding> FDataBinding;
  std::unique_ptr<TcxCustomGridTableItemOptions> FOptions;
  std::unique_ptr<TcxCustomGridTableItemStyles> FStyles;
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
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderAlignmentVert = vaTop;
  bool FIsHeaderAlignmentHorzAssigned = false;
  bool FIsHeaderAlignmentVertAssigned = false;
  TGetDisplayTextEvent FOnGetDisplayText;
  TGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  TcxGridTableDataCellCustomDrawEvent FOnCustomDrawCell;
  TGetFilterValuesEvent FOnGetFilterValues;
  TGetPropertiesEvent FOnGetProperties;
  TNotifyEvent FPropertiesEvents;
  TNotifyEvent FStylesEvents;
  void InitProperties(TcxCustomEditProperties* AProperties);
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
  // The row information values are read with: the new-item record's internal record goes when
  // the controller's records are cleared (a column added after the new-item row was made, as
  // while a description loads), and is then taken again from the controller.
  const TcxDataRowInfo& CurrentRowInfo();

  virtual void DoCollapse(bool ARecursive) = 0;
  virtual void DoExpand(bool ARecursive) = 0;
  // Expanding or collapsing frees this record (the row list is rebuilt).
  virtual bool GetDestroyingOnExpanding() { return false; }
  virtual bool GetExpandable() { return false; }
  virtual bool GetExpanded() { return false; }
  virtual bool GetHasCells() { return false; }
  virtual bool GetIsData() { return true; }
  virtual bool GetIsParent() { return false; }
  // The records of an expanded master's active detail that the focus enters first and last.
  virtual TcxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) {
    (void)ARecursive;
    return nullptr;
  }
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

// Hit tests over records. The record is kept as its view data, row index and new-item flag, not
// as a pointer: the instance is cached and outlives the records, which a data change frees.
class TcxGridRecordHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridRecordHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 101; }
  // The new-item record when the flag is set, else the record at the index while it lies within
  // the view data's records, else nil.
  TcxCustomGridRecord* GetGridRecord() const;
  // Nil stores no view data, index -1 and no new-item flag.
  void SetGridRecord(TcxCustomGridRecord* Value);
  // Whether a mouse-down here may start selecting records.
  virtual bool CanStartSelection() const { return true; }
  // Whether a click here acts on the record (focuses it).
  virtual bool CanClick() const { return true; }
  void Clear() override;

private:
  TcxCustomGridTableViewData* FViewData = nullptr;
  int FRecordIndex = -1; // the row in the view data; -1: none
  bool FIsNewItemRecord = false;
};

// A cell of a record; Item is the cell's item.
class TcxGridRecordCellHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS(TcxGridRecordCellHitTest, TcxGridRecordHitTest)
public:
  int GetHitTestCode() const override { return 102; }
  void Clear() override {
    TcxGridRecordHitTest::Clear();
    Item = nullptr;
  }
  TcxCustomGridTableItem* Item = nullptr;
};

class TcxGridExpandButtonHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS(TcxGridExpandButtonHitTest, TcxGridRecordHitTest)
public:
  int GetHitTestCode() const override { return 103; }
  bool CanStartSelection() const override { return false; }
};

class TcxCustomGridTableViewData : public TcxCustomGridViewData {
  DECLARE_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
public:
  explicit TcxCustomGridTableViewData(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableViewData() override;
  TcxCustomGridTableView* GridView() const;

  int GetRecordCount() const { return FRecordCount; }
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
  // The record slots in pages made when a record of the page is first made: a million rows of
  // which a screenful is shown take a few kilobytes, not a pointer each.
  static constexpr int RecordPageSize = 256;
  using TRecordPage = std::array<std::unique_ptr<TcxCustomGridRecord>, RecordPageSize>;
  // Nil while the page of AIndex (within the rows) is not made.
  TcxCustomGridRecord* MadeRecord(int AIndex) const;
  std::vector<std::unique_ptr<TRecordPage>> FRecordPages;
  int FRecordCount = 0;
  std::unique_ptr<TcxCustomGridRecord> FNewItemRecord;
  TcxCustomGridRecord* FEditingRecord = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The view

// The events of a record-based view.
using TcxGridCanSelectRecordEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;
using TcxGridCellClickEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridEditingEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
using TcxGridCustomTableItemEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem)>;
using TcxGridFocusedItemChangedEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* APrevFocusedItem,
                TcxCustomGridTableItem* AFocusedItem)>;
using TcxGridFocusedRecordChangedEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridInitEditEvent = TEvent<void(TcxCustomGridTableView* Sender,
                                         TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit)>;

class TcxCustomGridTableView : public TcxCustomGridView,
                               public IcxNavigator,
                               public IcxFilterControl {
  DECLARE_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
  explicit TcxCustomGridTableView(TComponent* AOwner);
  ~TcxCustomGridTableView() override;
  void BeforeDestruction() override;
  // The in-place editors kept on the grid control being left come off it first.
  void SetControl(TcxControl* Value) override;
  // The visible items, left alone while the items were read, are listed once before the rest.
  void Loaded() override;
  // For storing: inherited, then every item (in Index order) whose owner is the root stored.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Items of the view's owner whose names begin with the old name take the new one in its place.
  void SetName(const AnsiString& NewName) override;

  TcxCustomGridTableViewData* TableViewData() {
    return static_cast<TcxCustomGridTableViewData*>(ViewData());
  }
  TcxCustomGridTableViewStyles* Styles() {
    return static_cast<TcxCustomGridTableViewStyles*>(TcxCustomGridView::Styles());
  }
  TcxCustomGridTableBackgroundBitmaps* BackgroundBitmaps() {
    return static_cast<TcxCustomGridTableBackgroundBitmaps*>(
        TcxCustomGridView::BackgroundBitmaps());
  }
  IcxGridDataControllerServices* DataControllerServices();

  // --- Items ---
  int ItemCount() const { return int(FItems.size()); }
  TcxCustomGridTableItem* Items(int Index) const { return FItems.at(size_t(Index)); }
  int VisibleItemCount() const { return int(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  // The items the filter offers, in item order; rebuilt on first use after a change.
  int FilterableItemCount() const { return int(GetFilterableItems().size()); }
  TcxCustomGridTableItem* FilterableItems(int Index) const {
    return GetFilterableItems().at(size_t(Index));
  }
  // Item visits made to number the items and to rebuild the filterable items: the upkeep of
  // the item lists, which grows with the number of items added, not with its square.
  int64_t ItemUpkeepCount() const { return FItemUpkeepCount; }
  // A new item of the item class, owned by the view's owner.
  TcxCustomGridTableItem* CreateItem();
  // Frees every item, last first, and starts the IDs again at 0.
  void ClearItems();
  TcxCustomGridTableItem* FindItemByID(int AID) const;
  TcxCustomGridTableItem* FindItemByName(const AnsiString& AName) const;
  int NextID() const { return FNextID; }

  // Raises EInvalidOperation, naming the item, its class and the view, for an item that is not
  // of the view's item class (or a descendant) or takes another kind of data binding.
  void CheckItemClass(TcxCustomGridTableItem* AItem);
  virtual void AddItem(TcxCustomGridTableItem* AItem);
  virtual void RemoveItem(TcxCustomGridTableItem* AItem);
  virtual void ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex);
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool Value);
  virtual void RefreshVisibleItems();
  // Marks the filterable items for a rebuild on their next use: a view that takes many items or
  // changes many of them (while read, or inside BeginUpdate/EndUpdate) asks each item once.
  void RefreshFilterableItems();
  virtual TcxCustomGridTableItemClass GetItemClass() = 0;
  virtual TcxGridItemDataBindingClass GetItemDataBindingClass();
  virtual TcxNavigatorControlButtonsClass GetNavigatorButtonsClass();

  // --- Answers for the data controller ---
  virtual bool DoCanSelectRecord(TcxCustomGridRecord* ARecord);
  virtual void FocusItemOnRequest(int AItemIndex, bool& ADone);
  virtual int GetMasterRelationIndex();
  // AText comes in as the data controller's own text; editor properties that show values
  // rather than texts replace it, then the item's OnGetDisplayText may change it.
  void GetItemDisplayText(int ARecordIndex, int AItemIndex, AnsiString& AText);
  // Whether GetItemDisplayText leaves the controller's own text as it is for every record (no
  // properties that show values, no OnGetDisplayText): readers of many texts may then take the
  // stored texts in place (TcxCustomDataController::GetDisplayTextRef).
  bool IsItemDisplayTextStored(int AItemIndex);
  bool IsItemSortedByDisplayText(int AItemIndex);
  TcxEditValueKind GetItemValueSource(int AItemIndex);
  virtual void ValueTypeClassChanged(int AItemIndex);
  // The summary item class of the view's data controller; nil: the controller's own.
  virtual TcxDataSummaryItemClass GetSummaryItemClass() { return TcxDataSummaryItemClass(); }
  // Whether the layout tells how many records are visible (none does before it is built).
  virtual bool IsRecordsCountFromLayout() { return false; }
  // The number of records the layout shows; 0 without a layout.
  virtual int GetVisibleRecordCount() { return 0; }
  // AItem's best fit; nil: every visible item's in visible order.
  void ApplyBestFit(TcxCustomGridTableItem* AItem = nullptr);
  // The width of AChar on the view's canvas in the font of AItem's content (for no particular
  // record); without an item, of the view's content.
  int GetContentCharWidth(char AChar, TcxCustomGridTableItem* AItem = nullptr);

  // --- Notifications from the data controller ---
  void UpdateControl(TcxUpdateControlInfo* AInfo) override;
  virtual void RecordsChanged();
  virtual void RecordChanged(int ARecordIndex);
  void RestoreDefaults();

  // --- Navigator ---
  // Made after the base handlers, with ConfirmDelete off; writing copies.
  TcxNavigatorControlButtons* NavigatorButtons();
  void SetNavigatorButtons(TcxNavigatorControlButtons* Value) { NavigatorButtons()->Assign(Value); }
  // Told after every notification of the data controller.
  TcxNavigatorControlNotifier* NavigatorNotifier() { return &FNavigatorNotifier; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // IcxNavigator. Delete and insert are allowed by the data controller's edit operations and the
  // view's OptionsData; edit needs both edit and modify, OptionsData.Editing and a focused item
  // (the table controller's answers). The first and last states come from the data
  // controller's services (False without them).
  bool DeleteAllowed() override;
  bool EditAllowed() override;
  bool InsertAllowed() override;
  bool AtFirstRecord() override;
  bool HasSavedBookmark() override;
  bool InEditMode() override;
  bool AtLastRecord() override;
  void DropSavedBookmark() override;
  // 0-5 move the focus (first, page back, back, forward, page forward, last; a page is the
  // layout's visible record count, at least 1); 6 inserts, 7 deletes the selection, 8 edits,
  // 9 posts, 10 cancels, 11 refreshes, 12 saves and 13 goes to the bookmark; 14 opens the filter
  // builder dialog (Filtering()->ShowFilterDialog without an item).
  void PerformButtonAction(int AButtonIndex) override;
  TcxNavigatorControlNotifier* GetChangeNotifier() override { return &FNavigatorNotifier; }
  // The data controller has data to navigate.
  bool IsNavigatorActive() override;

  // --- Events. Each firer does nothing without a handler or while the view is destroyed ---
  TcxGridCanSelectRecordEvent OnCanSelectRecord() const { return FOnCanSelectRecord; }
  void SetOnCanSelectRecord(TcxGridCanSelectRecordEvent Value) { FOnCanSelectRecord = Value; }
  TcxGridCellClickEvent OnCellClick() const { return FOnCellClick; }
  void SetOnCellClick(TcxGridCellClickEvent Value) { FOnCellClick = Value; }
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(TcxGridTableDataCellCustomDrawEvent Value) { FOnCustomDrawCell = Value; }
  TcxGridEditingEvent OnEditing() const { return FOnEditing; }
  void SetOnEditing(TcxGridEditingEvent Value) { FOnEditing = Value; }
  TcxGridCustomTableItemEvent OnEditChanged() const { return FOnEditChanged; }
  void SetOnEditChanged(TcxGridCustomTableItemEvent Value) { FOnEditChanged = Value; }
  TcxGridCustomTableItemEvent OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(TcxGridCustomTableItemEvent Value) { FOnEditValueChanged = Value; }
  TNotifyEvent OnFilterControlDialogShow() const { return FOnFilterControlDialogShow; }
  void SetOnFilterControlDialogShow(TNotifyEvent Value) { FOnFilterControlDialogShow = Value; }
  TcxGridFocusedItemChangedEvent OnFocusedItemChanged() const { return FOnFocusedItemChanged; }
  void SetOnFocusedItemChanged(TcxGridFocusedItemChangedEvent Value) {
    FOnFocusedItemChanged = Value;
  }
  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged() const {
    return FOnFocusedRecordChanged;
  }
  void SetOnFocusedRecordChanged(TcxGridFocusedRecordChangedEvent Value) {
    FOnFocusedRecordChanged = Value;
  }
  TcxGridInitEditEvent OnInitEdit() const { return FOnInitEdit; }
  void SetOnInitEdit(TcxGridInitEditEvent Value) { FOnInitEdit = Value; }
  TNotifyEvent OnSelectionChanged() const { return FOnSelectionChanged; }
  void SetOnSelectionChanged(TNotifyEvent Value) { FOnSelectionChanged = Value; }
  TNotifyEvent OnTopRecordIndexChanged() const { return FOnTopRecordIndexChanged; }
  void SetOnTopRecordIndexChanged(TNotifyEvent Value) { FOnTopRecordIndexChanged = Value; }

  // AHandled starts False.
  virtual bool DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                           TShiftState AShift);
  virtual void DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                                bool& ADone);
  // AAllow starts True.
  virtual bool DoEditing(TcxCustomGridTableItem* AItem);
  virtual void DoEditChanged(TcxCustomGridTableItem* AItem);
  virtual void DoEditValueChanged(TcxCustomGridTableItem* AItem);
  virtual void DoFocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem,
                                    TcxCustomGridTableItem* AFocusedItem);
  void DoFocusedRecordChanged(TcxCustomGridRecord* APrevFocusedRecord,
                              TcxCustomGridRecord* AFocusedRecord,
                              bool ANewItemRecordFocusingChanged);
  virtual void DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit);
  void DoSelectionChanged();
  virtual void DoTopRecordIndexChanged();

  // A detail clone copies its pattern: items (with their IDs), the next ID and the events, then
  // the settings of the base.
  void AssignPattern(TcxCustomGridView* ASource) override;
  // The summary group item link class of the view's data controller; nil: the controller's own.
  virtual TcxDataSummaryGroupItemLinkClass GetSummaryGroupItemLinkClass() {
    return TcxDataSummaryGroupItemLinkClass();
  }

  // --- Stored-object interface ---
  static constexpr int sgFilter = 1, sgSummary = 2;
  void SetStorageGroups(int Value) { FStorageGroups = Value; }
  virtual void GetStoredProperties(std::vector<AnsiString>& AList);
  // False for a name the view does not store.
  virtual bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue);
  // A malformed value raises and leaves what it would have set as it was.
  virtual void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue);
  // A stored child: an object name and its class name.
  struct TcxStoredChild {
    AnsiString Name;
    AnsiString ClassName;
    TPersistent* Object;
  };
  // The items (under their stored names), then with the summary group "FooterSummaryItem" n and
  // "DefaultGroupSummaryItem" n, "SummaryGroup" n with "SummaryGroup" n "_Item" m and
  // "SummaryGroup" n "_Link" m.
  virtual void GetStoredChildren(std::vector<TcxStoredChild>& AList);
  // The child a stored layout names: a new item for the item class (named by AName unless the
  // view's storage name is set); with the summary group a new footer or default group summary
  // item, a summary group, or an item or link of summary group n. Nil for anything else,
  // including a group number that is not a number or names no group.
  virtual TPersistent* CreateStoredObject(const AnsiString& AName, const AnsiString& AClassName);

  // --- Filtering ---
  TcxCustomGridTableFiltering* Filtering() { return FFiltering.get(); }
  void SetFiltering(TcxCustomGridTableFiltering* Value);
  virtual TClassRef<TcxCustomGridTableFiltering, TcxCustomGridView> GetFilteringClass();
  // IcxFilterControl over the filterable items: the item's ID as link, no field names.
  AnsiString GetItemCaption(int Index) override;
  int GetItemCount() override { return FilterableItemCount(); }
  TcxFilterCriteria* GetCriteria() override;
  TcxFilterItemLink GetItemLink(int Index) override;
  AnsiString GetItemFieldName(int Index) override;
  TcxCustomEditProperties* GetItemProperties(int Index) override;
  TcxValueTypeClass GetItemValueType(int Index) override;

  // --- Controller, behaviour, data and selection options, focus reactions ---
  // The controller as a table controller (nil if it is not one); the class check is made once a
  // controller, not on every call of the layout and paint loops.
  TcxCustomGridTableController* TableController();
  TcxCustomGridTableOptionsBehavior* OptionsBehavior() { return FOptionsBehavior.get(); }
  TcxCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize.get(); }
  TcxCustomGridTableOptionsData* OptionsData() { return FOptionsData.get(); }
  TcxCustomGridTableOptionsSelection* OptionsSelection();
  // The data controller focused another row: the editor, the anchor, the queued repaint, the
  // auto-shown editor and OnFocusedRecordChanged, in that order.
  virtual void FocusedRecordChangedByController(int APrevFocusedRowIndex, int AFocusedRowIndex,
                                                bool ANewItemRecordFocusingChanged);
  void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                            bool ANewItemRecordFocusingChanged) override;
  void RecalculateRecord(TObject* AItem, int ARecordIndex) override;
  // While held (TcxGridRecordRecalculationHold: a key handled), the records RecalculateRecord is
  // asked for wait, merged: a record invalidated several times meanwhile is recalculated once,
  // when the outermost hold ends, or sooner when its parameters are about to be read (the view
  // painted, an editor shown: RecalculateHeldRecords).
  void HoldRecordRecalculations() { ++FRecalculationsHeld; }
  void ReleaseRecordRecalculations();
  void RecalculateHeldRecords();
  bool IsFocused() override;
  // The layout can shift the painted records by ACount.
  virtual bool CanOffsetRecords(int ACount);
  virtual void OffsetRecords(int ACount);
  // The data controller's incremental search changed its text or ended.
  virtual void SearchChanged();
  bool DrawRecordActive(TcxCustomGridRecord* ARecord);
  bool DrawRecordFocused(TcxCustomGridRecord* ARecord);
  bool DrawRecordSelected(TcxCustomGridRecord* ARecord);
  // Whether the cell of AItem in ARecord is drawn selected (ACell may be nil; its item stands
  // for a nil AItem). AUseLayoutAnswers takes the record layout's cached selection.
  virtual bool DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                    TcxGridTableCellViewInfo* ACell, bool AUseLayoutAnswers);
  // Around a rebuild of the records: the record layouts go before their records, and the view
  // is laid out again afterwards.
  void ForgetRecordLayouts();
  void RecordsLaidOutAgain();

protected:
  TcxGridDataControllerClass GetDataControllerClass() override;
  TcxCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TcxCustomGridViewStylesClass GetStylesClass() override;
  void CreateHandlers() override;
  void DestroyHandlers() override;
  void DoDataChanged() override;
  virtual void LayoutChangedByController();
  // Whether a record's size follows its values (cells of automatic height), so that a change of
  // one record's values may move the records after it.
  virtual bool RecordSizeFollowsValues();
  TcxCustomGridOptionsClass GetOptionsSelectionClass() override;
  // The classes of the behaviour, customization and data options.
  virtual TcxCustomGridOptionsClass GetOptionsBehaviorClass();
  virtual TcxCustomGridOptionsClass GetOptionsCustomizeClass();
  virtual TcxCustomGridOptionsClass GetOptionsDataClass();
  void CreateOptions() override;
  void DestroyOptions() override;
  // The visible items as RefreshVisibleItems collected them; descendants that order them
  // differently sort this list and renumber the visible indexes.
  std::vector<TcxCustomGridTableItem*>& VisibleItemList() { return FVisibleItems; }

private:
  TcxCustomGridController* FTableControllerOf = nullptr;
  TClass FTableControllerClass = nullptr;
  TcxCustomGridTableController* FTableController = nullptr;
  std::unique_ptr<TcxCustomGridTableOptionsBehavior> FOptionsBehavior;
  std::unique_ptr<TcxCustomGridTableOptionsCustomize> FOptionsCustomize;
  std::unique_ptr<TcxCustomGridTableOptionsData> FOptionsData;
  std::unique_ptr<TcxCustomGridTableFiltering> FFiltering;
  std::vector<TcxCustomGridTableItem*> FItems; // the items are owned by the view's owner
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  const std::vector<TcxCustomGridTableItem*>& GetFilterableItems() const;
  void RenumberItems(size_t AFrom);
  mutable std::vector<TcxCustomGridTableItem*> FFilterableItems;
  mutable bool FFilterableItemsStale = false;
  // While the view is read or frees its items, the visible items are listed once at the end.
  bool FVisibleItemsStale = false;
  bool FClearingItems = false;
  mutable int64_t FItemUpkeepCount = 0;
  int FNextID = 0;
  int FStorageGroups = 0;
  // The recalculations held: a record (with the item of its part, nil for the whole record) of
  // the data generation it was asked for in.
  struct THeldRecalculation {
    TObject* Item;
    int RecordIndex;
    uint64_t DataGeneration;
  };
  void DoRecalculateRecord(TObject* AItem, int ARecordIndex);
  int FRecalculationsHeld = 0;
  std::vector<THeldRecalculation> FHeldRecalculations;
  TcxNavigatorControlNotifier FNavigatorNotifier;
  std::unique_ptr<TcxNavigatorControlButtons> FNavigatorButtons;
  bool IsFiring() const { return !ComponentState().Contains(csDestroying); }
  TcxGridCanSelectRecordEvent FOnCanSelectRecord;
  TcxGridCellClickEvent FOnCellClick;
  TcxGridTableDataCellCustomDrawEvent FOnCustomDrawCell;
  TcxGridEditingEvent FOnEditing;
  TcxGridCustomTableItemEvent FOnEditChanged;
  TcxGridCustomTableItemEvent FOnEditValueChanged;
  TNotifyEvent FOnFilterControlDialogShow;
  TcxGridFocusedItemChangedEvent FOnFocusedItemChanged;
  TcxGridFocusedRecordChangedEvent FOnFocusedRecordChanged;
  TcxGridInitEditEvent FOnInitEdit;
  TNotifyEvent FOnSelectionChanged;
  TNotifyEvent FOnTopRecordIndexChanged;
};

// The stored "Column" of a summary item or group item link: the linked item's component name,
// empty without one.
AnsiString cxGridSummaryLinkToStoredText(TcxCustomDataSummaryItem* ALink);
// Clears the link, then links the first item of the owning view, in item order, whose component
// name is AText (none: no link). An item that is not of AItemClass is refused with EInvalidCast.
void cxGridSummaryLinkFromStoredText(TcxCustomDataSummaryItem* ALink, const Variant& AText,
                                     TClass AItemClass);

// A summary item or group item link (TBase) computed for a column of class TColumn, which it
// names in stored layouts: no object name of its own, the property "Column" with the column's
// component name. A name no column of the view has leaves it without a column; a column of
// another class is refused with EInvalidCast.
template <class TBase, class TColumn> class TcxGridSummaryColumnLink : public TBase {
public:
  using TBase::TBase;
  TColumn* Column() const { return dynamic_cast<TColumn*>(this->ItemLink()); }
  void SetColumn(TColumn* Value) { this->SetItemLink(Value); }
  AnsiString GetStoredName() const { return AnsiString(); }
  void GetStoredProperties(std::vector<AnsiString>& AList) const { AList.push_back("Column"); }
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) const {
    if (AName != "Column") return false;
    AValue = Variant(cxGridSummaryLinkToStoredText(const_cast<TcxGridSummaryColumnLink*>(this)));
    return true;
  }
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
    if (AName == "Column") cxGridSummaryLinkFromStoredText(this, AValue, TColumn::StaticClass());
  }
};

// "Hex:" and the criteria stream in hexadecimal; reading requires the prefix (in any letter
// case) and well-formed digits, raising EcxHexStringConvertError otherwise before the criteria
// change.
AnsiString cxGridFilterToStoredText(TcxDataFilterCriteria* AFilter);
void cxGridFilterFromStoredText(TcxDataFilterCriteria* AFilter, const AnsiString& AText);

// ---------------------------------------------------------------------------------------------
// The grid's data controllers answer the data controller's questions by asking their owner, the
// view; TBase is the in-memory or the dataset controller.

// The detail clone that the relation's level makes for a master record (nil for an item that
// is no level); the data controller of a detail clone.
TObject* cxGridCreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex);
TcxCustomDataController* cxGridGetDetailDataController(TObject* ALinkObject);

template <class TBase>
class TcxGridDataControllerAnswers : public TBase, public IcxGridDataControllerOwner {
public:
  explicit TcxGridDataControllerAnswers(TPersistent* AOwner) : TBase(AOwner) {}

  // The owner's cast is kept while the owner stays (asked for every cell's text).
  TcxCustomGridTableView* GetGridView() override {
    const void* owner = this->GetOwner();
    if (owner != FCastOwner) {
      FCastOwner = owner;
      FGridView = dynamic_cast<TcxCustomGridTableView*>(this->GetOwner());
    }
    return FGridView;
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
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* Relation, int RecordIndex) override {
    return cxGridCreateDetailLinkObject(Relation, RecordIndex);
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* LinkObject) override {
    return cxGridGetDetailDataController(LinkObject);
  }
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
  TcxDataSummaryGroupItemLinkClass GetSummaryGroupItemLinkClass() override {
    TcxDataSummaryGroupItemLinkClass viewClass = GetGridView()->GetSummaryGroupItemLinkClass();
    return viewClass ? viewClass : TBase::GetSummaryGroupItemLinkClass();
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

private:
  const void* FCastOwner = nullptr;
  TcxCustomGridTableView* FGridView = nullptr;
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
  TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override;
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
