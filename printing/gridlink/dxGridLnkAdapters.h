#pragma once
// The adapters: the one part of the grid report link that reads a grid view. An adapter answers
// in the report's terms: which records there are, the printed width and place of every column,
// the indent area left of the data, the styles of each part, the grid options that matter to
// printing, summary and filter texts, and the frame a detail view is drawn in. The link also
// uses adapters alone to expand rows before a build and to ask a view a question.
//
// An adapter is found by the class of its view (nearest ancestor) in TdxGridViewAdaptersFactory.
// A dataset view is taken out of grid mode between BeforeBuild and AfterBuild, so that the view
// holds every record of its dataset while the report is built (TdxGridViewBuildScope of the
// formatters restores it however the build ends).

#include <memory>
#include <vector>

#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridTableView.h"
#include "printing/engine/dxBase.h"
#include "printing/gridlink/dxGridLnkClassMaps.h"

class TcxCustomGrid;
class TcxCustomGridView;
class TcxCustomGridTableView;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomEditProperties;
class TcxCustomDataController;
class TcxDataFilterCriteria;
class TcxGridLevel;
class TcxGridTableView;
class TcxGridColumn;
class TcxGridHeaderViewInfo;
class TcxDBDataModeController;
class TcxAutoWidthItem;
class TdxRecordHelpersCache;
class TdxCustomGridRecordHelper;
class TdxCustomGridViewAdapter;

using TdxGridViewAdapterClass = TClassRef<TdxCustomGridViewAdapter, TcxCustomGridView>;

class TdxCustomGridViewAdapter : public TdxCustomClassMapItem {
  DECLARE_CLASS(TdxCustomGridViewAdapter, TdxCustomClassMapItem)
public:
  using FactoryArg = TcxCustomGridView;
  explicit TdxCustomGridViewAdapter(TcxCustomGridView* AGridView) : FGridView(AGridView) {}
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  // An adapter of the view's kind with the given master; nil for a view kind without one.
  static std::unique_ptr<TdxCustomGridViewAdapter> Create(TdxCustomGridViewAdapter* AMaster,
                                                          TcxCustomGridView* AView);

  TcxCustomGridView* GridView() const { return FGridView; }
  TdxCustomGridViewAdapter* MasterViewAdapter() const { return FMasterViewAdapter; }
  int AvailableWidth() const { return FAvailableWidth; }

  virtual void AfterBuild() {}
  virtual void AfterCalculate() {}
  virtual void BeforeBuild() {}
  virtual void BeforeCalculate() {}
  virtual void Calculate() {}
  // Stores the width, then BeforeCalculate, Calculate and AfterCalculate (also when Calculate
  // raises).
  void CalculateGeometry(int AAvailableWidth);
  virtual void ExpandClones(bool AExpandMasterRows, bool AExpandGroupRows);
  // Record-based views make the detail clones of their expanded master rows; true when done.
  virtual bool PrepareDetails() { return true; }
  virtual void ExpandRecords(bool, bool) {}
  virtual bool AllMasterRowsCollapsed() { return true; }
  virtual bool HasSelection() { return false; }
  virtual int GetIndentCount() { return IsMaster() ? 1 : 0; }
  virtual int GetIndentWidth() { return 20; }
  virtual int GetRowCount() { return 0; }
  virtual int GetViewWidth() { return 0; }
  virtual int GetIndentsWidth() { return GetIndentWidth() * (IsMaster() ? 1 : 0); }
  virtual void GetCaptionParams(TcxViewStyleParams& AParams);
  virtual void GetFilterBoxParams(TcxViewStyleParams& AParams);
  virtual void GetRootLevelTabParams(TcxViewStyleParams& AParams);
  // Inside one grid update: the view's level and, when recursive, every visible level below it,
  // depth first.
  void ExpandRows(bool AExpandMasterRows, bool AExpandGroupRows, bool ARecursive);

  // An adapter of a detail view printed below this one: this adapter is its master.
  std::unique_ptr<TdxCustomGridViewAdapter> CreateDetailAdapter(TcxCustomGridView* AView);
  int GetLevelDepth() const;
  AnsiString GetCaption() const;
  TColor GetDetailsFrameColor() const;
  int GetDetailsFrameWidth() const;
  bool HasDetailsFrame() const { return GetDetailsFrameWidth() != 0; }
  bool IsMaster() const;
  TcxCustomGrid* GetGrid() const;
  TcxGridLevel* GetLevel() const;
  TcxGridLevel* GetParentLevel() const;
  int GetGridClientWidth() const;
  TcxCustomDataController* GetDataController() const;
  TcxDataFilterCriteria* GetFilter() const;
  bool IsFilterActive() const;
  bool IsFilterEmpty() const;
  // The filter's display text; for an empty one the grid filter bar's "<Filter is Empty>".
  AnsiString GetFilterText() const;

private:
  friend class TdxGridViewAdaptersFactory;
  TcxCustomGridView* FGridView;
  TdxCustomGridViewAdapter* FMasterViewAdapter = nullptr;
  int FAvailableWidth = 0;
};

// Record-based views.
class TdxCustomGridTableViewAdapter : public TdxCustomGridViewAdapter {
  DECLARE_CLASS(TdxCustomGridTableViewAdapter, TdxCustomGridViewAdapter)
public:
  explicit TdxCustomGridTableViewAdapter(TcxCustomGridView* AGridView);
  ~TdxCustomGridTableViewAdapter() override;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  TcxCustomGridTableView* TableView() const;

  void BeforeCalculate() override;
  void ExpandRecords(bool AExpandMasterRows, bool AExpandGroupRows) override;
  bool PrepareDetails() override;
  // No row is an expanded master row.
  bool AllMasterRowsCollapsed() override;
  // Every expandable master row expanded, and the active detail view of each with records
  // expanded in turn. The rows stay expanded after the build, as the grid shows them.
  virtual void ExpandMasterRows(bool AExpandGroupRows);
  // The record of the master view whose detail clone this view is; nil for other views.
  TcxCustomGridRecord* GetMasterRecord() const;
  bool HasSelection() override;
  int GetRowCount() override;
  virtual void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                TcxViewStyleParams& AParams);
  virtual void ExpandGroupRows();
  virtual bool CellAutoHeight();
  virtual TColor GetGridLineColor();
  // The editor properties in effect for the item and record; the repository item's when none.
  virtual TcxCustomEditProperties* GetItemProperties(TcxCustomGridTableItem* AItem,
                                                     TcxCustomGridRecord* ARecord);

  TcxCustomGridRecord* GetRow(int AIndex);
  int GetSelectedCount();
  bool CellEndEllipsis();
  // The view's record options of what it shows.
  TcxCustomGridTableOptionsView* Options() const;
  TdxRecordHelpersCache* RecordHelpersCache() const { return FRecordHelpersCache.get(); }
  // The cached helper bound to the row.
  TdxCustomGridRecordHelper* GetRecordHelper(TcxCustomGridRecord* ARow);
  // Calls AProc for every row (every selected one with ASelectedOnly) until it clears its
  // continue flag; false when it did.
  template <class F> bool ForEachRow(bool ASelectedOnly, F AProc);
  // An adapter of the view alone expands its records, then its clones'.
  static void ExpandView(TcxCustomGridView* AView, bool AExpandMasterRows, bool AExpandGroupRows);

private:
  std::unique_ptr<TdxRecordHelpersCache> FRecordHelpersCache;
};

// Where a visible column lies: pixels from the data area's left edge (Right exclusive), its band
// row and the lines it spans.
struct TdxGridColumnPlace {
  int Left = 0, Right = 0, RowIndex = 0, LineCount = 1;
};

class TdxGridTableViewAdapter : public TdxCustomGridTableViewAdapter {
  DECLARE_CLASS(TdxGridTableViewAdapter, TdxCustomGridTableViewAdapter)
public:
  explicit TdxGridTableViewAdapter(TcxCustomGridView* AGridView);
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  TcxGridTableView* TableView() const;

  void BeforeBuild() override;
  void Calculate() override;
  int GetIndentCount() override;
  int GetIndentWidth() override;
  int GetViewWidth() override;
  int GetIndentsWidth() override;
  void GetFilterBoxParams(TcxViewStyleParams& AParams) override;
  bool CellAutoHeight() override;
  TColor GetGridLineColor() override;

  // Auto width (the view's ColumnAutoWidth): the available width spread over the columns, none
  // below its minimum, fixed ones kept; else the widths of the screen's header.
  virtual void CalculateColumnWidths();
  virtual void CalculateColumnPlaces();
  int GetColumnWidth(int AIndex) const { return FColumnWidths.at(size_t(AIndex)); }
  const TdxGridColumnPlace& GetColumnPlace(int AIndex) const {
    return FColumnPlaces.at(size_t(AIndex));
  }
  bool HeaderAutoHeight();
  int GetIndicatorWidth();
  TcxGridHeaderViewInfo* GetHeaderViewInfo();
  int RecordLineCount() const { return FRecordLineCount; }
  int BandRowCount() const { return FBandRowCount; }

  void GetFooterParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                       TcxViewStyleParams& AParams);
  void GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel, TcxViewStyleParams& AParams);
  void GetHeaderParams(TcxGridColumn* AColumn, TcxViewStyleParams& AParams);
  void GetPreviewParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                        TcxViewStyleParams& AParams);

  TcxGridColumn* GetColumn(int AIndex) const; // a visible column
  int GetColumnCount() const;
  TcxGridColumn* GetGroupedColumn(int ALevel) const;
  int GetGroupedColumnCount() const;
  AnsiString GetFooterSummaryText(int AColumnIndex);
  bool HasFooterSummary(int AColumnIndex);
  AnsiString GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AColumnIndex);
  bool HasGroupFooterSummary(int ALevel, int AColumnIndex);
  // Group footers below the row: see the view's GroupFooters mode.
  bool HasGroupFooter(TcxCustomGridRecord* ARow, int AIndex);
  int GetGroupFooterCount(TcxCustomGridRecord* ARow);
  bool HasGroupFooters(TcxCustomGridRecord* ARow) { return GetGroupFooterCount(ARow) > 0; }
  virtual int GetExpandButtonSize();
  TColor GetExpandButtonColor() const { return clBtnFace; }
  TcxGridLines GetGridLines() const;
  bool HasHorzGridLines() const;
  bool HasVertGridLines() const;
  TcxGridGroupFootersMode GetGroupFootersMode() const;
  bool HeaderEndEllipsis() const;
  TcxGridColumn* GetPreviewColumn() const;
  int GetPreviewLeftIndent() const;
  int GetPreviewRightIndent() const;
  TcxGridPreviewPlace GetPreviewPlace() const;
  TColor GetRowSeparatorColor() const;
  int GetRowSeparatorWidth() const;
  bool HasRowSeparators() const { return GetRowSeparatorWidth() > 0; }
  bool HasPreview() const { return GetPreviewColumn() != nullptr; }

protected:
  virtual void InitAutoWidthItem(TcxAutoWidthItem* AItem, TcxGridColumn* AColumn, int AIndex);
  // For views that lay their columns out otherwise (bands).
  std::vector<int>& ColumnWidths() { return FColumnWidths; }
  std::vector<TdxGridColumnPlace>& ColumnPlaces() { return FColumnPlaces; }
  int FRecordLineCount = 1, FBandRowCount = 1;

private:
  std::vector<int> FColumnWidths;
  std::vector<TdxGridColumnPlace> FColumnPlaces;
};

// A dataset view's grid mode, switched off for a build and back on after it when it was on.
class TdxGridModeKeeper {
public:
  void SaveAndClear(TcxDBDataModeController* AController);
  void Restore(TcxDBDataModeController* AController);

private:
  bool FWasOn = false;
};

// The dataset table view: out of grid mode between BeforeBuild and AfterBuild.
class TdxGridDBTableViewAdapter : public TdxGridTableViewAdapter {
  DECLARE_CLASS(TdxGridDBTableViewAdapter, TdxGridTableViewAdapter)
public:
  using TdxGridTableViewAdapter::TdxGridTableViewAdapter;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  void BeforeBuild() override;
  void AfterBuild() override;
  TcxDBDataModeController* GetDataModeController() const;
  void SaveAndClearGridMode() { FGridMode.SaveAndClear(GetDataModeController()); }
  void RestoreGridMode() { FGridMode.Restore(GetDataModeController()); }

private:
  TdxGridModeKeeper FGridMode;
};

// The adapters by view class (each registered for its GridViewClass).
class TdxGridViewAdaptersFactory
    : public TBasedxPSSingleton,
      public TdxGridLinkClassMap<TcxCustomGridView, TdxCustomGridViewAdapter, TcxCustomGridView> {
  DECLARE_PS_SINGLETON(TdxGridViewAdaptersFactory, TBasedxPSSingleton)
public:
  static TdxGridViewAdaptersFactory* Instance() {
    return TBasedxPSSingleton::Instance<TdxGridViewAdaptersFactory>();
  }
  TdxGridViewAdapterClass GetAdapterClass(TcxCustomGridView* AView) const;
  std::unique_ptr<TdxCustomGridViewAdapter> CreateAdapter(TdxCustomGridViewAdapter* AMaster,
                                                          TcxCustomGridView* AView) const;
};

// The adapters of this unit: every view, record-based views, table views and dataset table
// views.
void dxGridLinkRegisterAdapters();

// ---------------------------------------------------------------------------------------------
template <class F> bool TdxCustomGridTableViewAdapter::ForEachRow(bool ASelectedOnly, F AProc) {
  const int count = GetRowCount();
  for (int i = 0; i < count; ++i) {
    TcxCustomGridRecord* row = GetRow(i);
    if (ASelectedOnly && !row->GetSelected()) continue;
    bool goOn = true;
    AProc(row, goOn);
    if (!goOn) return false;
  }
  return true;
}
