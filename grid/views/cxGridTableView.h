#pragma once
// The table view: records as rows, items as columns. Its rows are made lazily by its view data:
// a group row for every group header, a data row for every record, and the new-item row when
// the view shows one.

#include "grid/views/cxGridCustomTableView.h"

class TcxGridTableView;

enum TcxGridGroupFootersMode : Byte { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };

// What the table shows besides its rows. Writers do nothing for the value held; a change of what
// takes room queues a size change, one of looks a layout change; negative sizes become 0.
class TcxGridTableOptionsView : public TcxCustomGridOptionsView {
  DECLARE_CLASS(TcxGridTableOptionsView, TcxCustomGridOptionsView)
public:
  explicit TcxGridTableOptionsView(TcxCustomGridView* AGridView);
  void Assign(TPersistent* Source) override;
  TcxGridTableView* GridView() const;

  bool ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool Value);
  int DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(int Value);
  bool ExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool Value);
  bool Footer() const { return FFooter; }
  void SetFooter(bool Value);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool Value);
  TcxGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TcxGridGroupFootersMode Value);
  int GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(int Value);
  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  bool HeaderAutoHeight() const { return FHeaderAutoHeight; }
  void SetHeaderAutoHeight(bool Value);
  bool HeaderEndEllipsis() const { return FHeaderEndEllipsis; }
  void SetHeaderEndEllipsis(bool Value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool Value);
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int Value);
  // The view data makes or frees its new-item row; the data controller is told.
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool Value);
  TColor NewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor Value);
  // At least 2.
  int NewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(int Value);
  TColor RowSeparatorColor() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor Value);
  int RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(int Value);

private:
  void SizeChanged();
  bool FColumnAutoWidth = false;
  int FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  TColor FGridLineColor = clDefault;
  TcxGridLines FGridLines = glBoth;
  bool FGroupByBox = true;
  TcxGridGroupFootersMode FGroupFooters = gfInvisible;
  int FGroupRowHeight = 0;
  bool FHeader = true;
  bool FHeaderAutoHeight = false;
  bool FHeaderEndEllipsis = false;
  int FHeaderHeight = 0;
  bool FIndicator = false;
  int FIndicatorWidth = 12;
  bool FNewItemRow = false;
  TColor FNewItemRowSeparatorColor = clDefault;
  int FNewItemRowSeparatorWidth = 6;
  TColor FRowSeparatorColor = clDefault;
  int FRowSeparatorWidth = 0;
};

class TcxGridColumnOptions : public TcxCustomGridTableItemOptions {
  DECLARE_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
public:
  using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  bool HorzSizing() const { return FHorzSizing; }
  void SetHorzSizing(bool Value);

private:
  bool FHorzSizing = true;
};

class TcxGridColumn : public TcxCustomGridTableItem {
  DECLARE_CLASS(TcxGridColumn, TcxCustomGridTableItem)
public:
  using TcxCustomGridTableItem::TcxCustomGridTableItem;
  TcxGridColumnOptions* Options() const {
    return static_cast<TcxGridColumnOptions*>(TcxCustomGridTableItem::Options());
  }
  TcxGridTableView* GridView() const;
  bool CanHorzSize() override { return Options()->HorzSizing(); }
  // "GroupIndex" and "Width" after the item's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;

protected:
  TcxCustomGridTableItemOptionsClass GetOptionsClass() override;
};

class TcxCustomGridRow : public TcxCustomGridRecord {
  DECLARE_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  virtual bool GetExpandOnDblClick() { return GetExpandable(); }
};

class TcxGridDataRow : public TcxCustomGridRow {
  DECLARE_CLASS(TcxGridDataRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool) override {}
  void DoExpand(bool) override {}
  bool GetHasCells() override { return true; }
};

class TcxGridNewItemRow : public TcxGridDataRow {
  DECLARE_CLASS(TcxGridNewItemRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
};

class TcxGridGroupRow : public TcxCustomGridRow {
  DECLARE_CLASS(TcxGridGroupRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool ARecursive) override;
  void DoExpand(bool ARecursive) override;
  bool GetDestroyingOnExpanding() override { return true; }
  bool GetExpandable() override { return true; }
  bool GetExpanded() override { return RowInfo().Expanded; }
  bool GetIsData() override { return false; }
  bool GetIsParent() override;
  // "caption : value", and the group summary's text after a blank when there is one.
  AnsiString GetDisplayCaption();
};

class TcxGridViewData : public TcxCustomGridTableViewData {
  DECLARE_CLASS(TcxGridViewData, TcxCustomGridTableViewData)
public:
  using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  bool HasNewItemRecord() override;
  int GetRowCount() const { return GetRecordCount(); }
  TcxCustomGridRow* GetRow(int AIndex) { return static_cast<TcxCustomGridRow*>(GetRecord(AIndex)); }

protected:
  std::unique_ptr<TcxCustomGridRecord> CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                    int AIndex) override;
  std::unique_ptr<TcxCustomGridRecord> CreateNewItemRecord() override;
};

class TcxGridTableView : public TcxCustomGridTableView {
  DECLARE_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
  explicit TcxGridTableView(TComponent* AOwner) : TcxCustomGridTableView(AOwner) {}
  TcxGridColumn* CreateColumn() { return static_cast<TcxGridColumn*>(CreateItem()); }
  int ColumnCount() const { return ItemCount(); }
  TcxGridColumn* Columns(int Index) const { return static_cast<TcxGridColumn*>(Items(Index)); }
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TcxGridColumn* VisibleColumns(int Index) const {
    return static_cast<TcxGridColumn*>(VisibleItems(Index));
  }
  int GroupedColumnCount();
  TcxGridColumn* GroupedColumns(int Index);
  TcxGridViewData* ViewData() { return static_cast<TcxGridViewData*>(TableViewData()); }
  TcxGridTableOptionsView* OptionsView() {
    return static_cast<TcxGridTableOptionsView*>(TcxCustomGridTableView::OptionsView());
  }
  // "GroupByBox" and "NewItemRow" of OptionsView ahead of the view's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;

protected:
  TcxCustomGridControllerClass GetControllerClass() override;
  TcxCustomGridPainterClass GetPainterClass() override;
  TcxCustomGridViewDataClass GetViewDataClass() override;
  TcxCustomGridViewInfoClass GetViewInfoClass() override;
  TcxCustomGridViewInfoCacheClass GetViewInfoCacheClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
  TcxCustomGridOptionsClass GetOptionsViewClass() override;
};
