#pragma once
// The table view: records as rows, items as columns. Its rows are made lazily by its view data:
// a group row for every group header, a data row for every record, and the new-item row when
// the view shows one.

#include "grid/views/cxGridCustomTableView.h"

class TcxGridTableView;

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
  // Whether the view data keeps a new-item row; the data controller is told as well.
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool Value);

protected:
  TcxCustomGridControllerClass GetControllerClass() override;
  TcxCustomGridPainterClass GetPainterClass() override;
  TcxCustomGridViewDataClass GetViewDataClass() override;
  TcxCustomGridViewInfoClass GetViewInfoClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;

private:
  bool FNewItemRow = false;
};
