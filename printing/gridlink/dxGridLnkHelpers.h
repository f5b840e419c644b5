#pragma once
// What tells the grid report link which grid part a report item shows, and what answers
// questions per record class.
//
// Attribute classes name the printed parts of a view (caption, headers, footers ...); they have
// no instances and serve as class references: as the creator of an item that stands for a whole
// part, and in the lists of what a kind of view supports. Every report item carries a creator
// tagged with its kind (an object, a class or a small number), so an item made for a group level
// is told from one made for a record by the tag, never by the value.
//
// View helpers classify an item into an attribute kind (the custom-draw dispatch of the link) and
// find its view, record, column and level. Record helpers answer per record class whether a
// selected record lies below a row and which group row encloses it; a record-based adapter keeps
// one helper per record class in its cache.

#include <memory>
#include <unordered_map>
#include <vector>

#include "printing/engine/dxBase.h"
#include "printing/gridlink/dxGridLnkClassMaps.h"

class TcxCustomGridView;
class TcxCustomGridTableView;
class TcxGridTableView;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxGridColumn;
class TcxGridGroupRow;
class TdxReportItem;
struct TdxReportItemCreator;
class TdxCustomGridTableViewAdapter;

// ---------------------------------------------------------------------------------------------
// Attribute classes.
class TdxGridAttribute : public TObject {
  DECLARE_CLASS(TdxGridAttribute, TObject)
};
#define DX_GRID_ATTRIBUTE(Name)                                                                    \
  class Name : public TdxGridAttribute {                                                           \
    DECLARE_CLASS(Name, TdxGridAttribute)                                                          \
  };
DX_GRID_ATTRIBUTE(TdxGridBand)
DX_GRID_ATTRIBUTE(TdxGridCardRowCaption)
DX_GRID_ATTRIBUTE(TdxGridDetails)
DX_GRID_ATTRIBUTE(TdxGridExpandButton)
DX_GRID_ATTRIBUTE(TdxGridFilterBar)
DX_GRID_ATTRIBUTE(TdxGridFooter)
DX_GRID_ATTRIBUTE(TdxGridGrouping)
DX_GRID_ATTRIBUTE(TdxGridGroupFooter)
DX_GRID_ATTRIBUTE(TdxGridHeader)
DX_GRID_ATTRIBUTE(TdxGridLevelCaption)
DX_GRID_ATTRIBUTE(TdxGridPreview)
#undef DX_GRID_ATTRIBUTE
using TdxGridAttributeClasses = std::vector<TClass>;

// The attribute kinds of the custom-draw dispatch.
enum : int {
  dxGridAttributeNone = 0,
  dxGridAttributeBandHeader = 1,
  dxGridAttributeCardRowCaption = 2,
  dxGridAttributeCardRowData = 3,
  dxGridAttributeFilterBar = 4,
  dxGridAttributeFooterCell = 5,
  dxGridAttributeGroupFooterCell = 6,
  dxGridAttributeHeaderCell = 7,
  dxGridAttributeLevelCaption = 8,
  dxGridAttributeCell = 9,
};

// What a view helper finds out about an item; the fields not named for a kind stay null or 0.
struct TdxGridAttributeInfo {
  int Kind = 0;
  TcxCustomGridView* GridView = nullptr;
  TcxCustomGridRecord* Record = nullptr;    // group footer and data cells; cards
  TcxCustomGridTableItem* Column = nullptr; // footer, group footer, header and data cells
  int Level = 0;                            // group footers: the level; footers and headers -1
  TObject* Band = nullptr;                  // band header cells
};

// The largest group level a group footer row's creator can carry.
constexpr int dxGridMaxGroupLevel = 254;

// ---------------------------------------------------------------------------------------------
// View helpers: one family per kind of view, found by the view's class (nearest ancestor).
class TdxCustomGridViewHelper : public TdxCustomClassMapItem {
  DECLARE_CLASS(TdxCustomGridViewHelper, TdxCustomClassMapItem)
public:
  using FactoryArg = TcxCustomGridView;
  explicit TdxCustomGridViewHelper(TcxCustomGridView* AGridView) : FGridView(AGridView) {}
  static TClass PairClass() { return ViewClass(); }
  static TClass ViewClass();
  TcxCustomGridView* GridView() const { return FGridView; }

  virtual int GetAttributeKind(TdxReportItem* AItem);
  // Kind 0 (and the other fields cleared) when a step fails.
  virtual void GetAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo);
  // The creator of the item's top-level parent cell: the view it was built for.
  static TcxCustomGridView* GetGridView(TdxReportItem* AItem);
  bool IsAttributeSupported(TClass AAttribute);
  virtual void GetSupportedAttributes(TdxGridAttributeClasses& AList);
  static int AddAttribute(TdxGridAttributeClasses& AList, TClass AAttribute) {
    AList.push_back(AAttribute);
    return int(AList.size());
  }

protected:
  virtual void FillAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo);
  // The item's creator; an empty one for nil.
  static TdxReportItemCreator CreatorOf(const TdxReportItem* AItem);
  // The object the item's creator names when it is a T; nil otherwise.
  template <class T> static T* CreatorObject(const TdxReportItem* AItem) {
    return dynamic_cast<T*>(CreatorObjectOf(AItem));
  }

private:
  static TObject* CreatorObjectOf(const TdxReportItem* AItem);
  TcxCustomGridView* FGridView;
};
using TdxGridViewHelperClass = TClassRef<TdxCustomGridViewHelper, TcxCustomGridView>;

class TdxCustomGridTableViewHelper : public TdxCustomGridViewHelper {
  DECLARE_CLASS(TdxCustomGridTableViewHelper, TdxCustomGridViewHelper)
public:
  using TdxCustomGridViewHelper::TdxCustomGridViewHelper;
  static TClass PairClass() { return ViewClass(); }
  static TClass ViewClass();
  int GetAttributeKind(TdxReportItem* AItem) override;
  void GetSupportedAttributes(TdxGridAttributeClasses& AList) override;
  virtual TcxCustomGridRecord* GetRecord(TdxReportItem*) { return nullptr; }
};

class TdxGridTableViewHelper : public TdxCustomGridTableViewHelper {
  DECLARE_CLASS(TdxGridTableViewHelper, TdxCustomGridTableViewHelper)
public:
  using TdxCustomGridTableViewHelper::TdxCustomGridTableViewHelper;
  static TClass PairClass() { return ViewClass(); }
  static TClass ViewClass();
  int GetAttributeKind(TdxReportItem* AItem) override;
  void GetSupportedAttributes(TdxGridAttributeClasses& AList) override;
  // The creator of the item's parent (its row).
  TcxCustomGridRecord* GetRecord(TdxReportItem* AItem) override;
  // The item's creator.
  static TcxCustomGridTableItem* GetColumn(TdxReportItem* AItem);
  // The number its parent's parent (a group footer row) carries.
  static int GetGroupLevel(TdxReportItem* AItem);

protected:
  void FillAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) override;
};

// The registry of view helpers (each registered for its ViewClass).
class TdxViewHelpersFactory
    : public TBasedxPSSingleton,
      public TdxGridLinkClassMap<TcxCustomGridView, TdxCustomGridViewHelper, TcxCustomGridView> {
  DECLARE_PS_SINGLETON(TdxViewHelpersFactory, TBasedxPSSingleton)
public:
  static TdxViewHelpersFactory* Instance() {
    return TBasedxPSSingleton::Instance<TdxViewHelpersFactory>();
  }
  // The helper class for the view's class; nil for nil or a view kind without one.
  TdxGridViewHelperClass GetHelperClass(TcxCustomGridView* AView) const;
  // For an item: through its top-level parent's creator.
  TdxGridViewHelperClass GetHelperClass(TdxReportItem* AItem) const;
  void RegisterHelper(TdxGridViewHelperClass AClass);
};

// ---------------------------------------------------------------------------------------------
// Record helpers: one per record class, bound to one record at a time.
class TdxCustomGridRecordHelper : public TdxCustomClassMapItem {
  DECLARE_CLASS(TdxCustomGridRecordHelper, TdxCustomClassMapItem)
public:
  using FactoryArg = TdxCustomGridTableViewAdapter;
  explicit TdxCustomGridRecordHelper(TdxCustomGridTableViewAdapter* AAdapter)
      : FAdapter(AAdapter) {}
  static TClass PairClass() { return RecordClass(); }
  static TClass RecordClass();
  TdxCustomGridTableViewAdapter* GetAdapter() const { return FAdapter; }
  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  void Bind(TcxCustomGridRecord* ARecord) { FRecord = ARecord; }

  virtual bool HasDetails() { return false; }
  virtual bool HasSelectedChildren() { return false; }
  // From the row before the bound record back to the first row: the first group row with child
  // rows on a level below the record's; nil when none.
  virtual TcxCustomGridRecord* GetParentGroupRow();

private:
  TdxCustomGridTableViewAdapter* FAdapter;
  TcxCustomGridRecord* FRecord = nullptr;
};
using TdxGridRecordHelperClass =
    TClassRef<TdxCustomGridRecordHelper, TdxCustomGridTableViewAdapter>;

class TdxCustomGridRowHelper : public TdxCustomGridRecordHelper {
  DECLARE_CLASS(TdxCustomGridRowHelper, TdxCustomGridRecordHelper)
public:
  using TdxCustomGridRecordHelper::TdxCustomGridRecordHelper;
  static TClass PairClass() { return RecordClass(); }
  static TClass RecordClass();
};

class TdxGridDataRowHelper : public TdxCustomGridRowHelper {
  DECLARE_CLASS(TdxGridDataRowHelper, TdxCustomGridRowHelper)
public:
  using TdxCustomGridRowHelper::TdxCustomGridRowHelper;
  static TClass PairClass() { return RecordClass(); }
  static TClass RecordClass();
};

class TdxGridGroupRowHelper : public TdxCustomGridRowHelper {
  DECLARE_CLASS(TdxGridGroupRowHelper, TdxCustomGridRowHelper)
public:
  using TdxCustomGridRowHelper::TdxCustomGridRowHelper;
  static TClass PairClass() { return RecordClass(); }
  static TClass RecordClass();
  // A row after the group row, while their level is above the group row's, that is selected or
  // whose own helper says so.
  bool HasSelectedChildren() override;
};

// The registry of record helpers (each registered for its RecordClass).
class TdxRecordHelpersFactory
    : public TBasedxPSSingleton,
      public TdxGridLinkClassMap<TcxCustomGridRecord, TdxCustomGridRecordHelper,
                                 TdxCustomGridTableViewAdapter> {
  DECLARE_PS_SINGLETON(TdxRecordHelpersFactory, TBasedxPSSingleton)
public:
  static TdxRecordHelpersFactory* Instance() {
    return TBasedxPSSingleton::Instance<TdxRecordHelpersFactory>();
  }
  TdxGridRecordHelperClass GetHelperClass(TcxCustomGridRecord* ARecord) const;
  void RegisterHelper(TdxGridRecordHelperClass AClass);
};

// The helpers of one adapter, one per record class: a record class met again finds its helper
// at once, whether or not a helper is registered for exactly that class.
class TdxRecordHelpersCache : public TdxCustomCache {
  DECLARE_CLASS(TdxRecordHelpersCache, TdxCustomCache)
public:
  explicit TdxRecordHelpersCache(TdxCustomGridTableViewAdapter* AAdapter) : FAdapter(AAdapter) {}
  TdxCustomGridTableViewAdapter* Adapter() const { return FAdapter; }
  // -1 for a record class without any helper.
  int GetHelperIndex(TcxCustomGridRecord* ARecord);
  // The cached helper, bound to the record; the same object serves every record of its class.
  TdxCustomGridRecordHelper* GetHelper(TcxCustomGridRecord* ARecord);
  TdxCustomGridRecordHelper* GetItem(int Index) const {
    return static_cast<TdxCustomGridRecordHelper*>(Items(Index));
  }

private:
  TdxCustomGridTableViewAdapter* FAdapter;
  std::unordered_map<TClass, int> FIndexByRecordClass;
};

// The helpers of this unit: the view helpers of every view, record-based views and table
// views, and the record helpers of every record, rows, data rows and group rows.
void dxGridLinkRegisterHelpers();
