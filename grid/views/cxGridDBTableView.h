#pragma once
// The table view bound to a dataset ("DB Table"): its columns are bound to fields by name, and
// its footer summary items name their column in stored layouts.

#include "grid/views/cxGridDBDataDefinitions.h"
#include "grid/views/cxGridTableView.h"

class TcxGridDBColumn : public TcxGridColumn {
  DECLARE_CLASS(TcxGridDBColumn, TcxGridColumn)
public:
  using TcxGridColumn::TcxGridColumn;
  TcxGridItemDBDataBinding* DataBinding() const {
    return static_cast<TcxGridItemDBDataBinding*>(TcxGridColumn::DataBinding());
  }
  // Copies the binding into the column's own.
  void SetDataBinding(TcxGridItemDBDataBinding* Value) { DataBinding()->Assign(Value); }
  // "FieldName" after the column's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  TClass GetRequiredDataBindingClass() const override {
    return TcxGridItemDBDataBinding::StaticClass();
  }
};

// A footer summary item of the dataset view, computed for one of its columns.
class TcxGridDBTableSummaryItem
    : public TcxGridSummaryColumnLink<TcxDBDataSummaryItem, TcxGridDBColumn> {
  DECLARE_CLASS(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)
public:
  using TcxGridSummaryColumnLink::TcxGridSummaryColumnLink;
};

class TcxGridDBTableView : public TcxGridTableView {
  DECLARE_CLASS(TcxGridDBTableView, TcxGridTableView)
public:
  explicit TcxGridDBTableView(TComponent* AOwner) : TcxGridTableView(AOwner) {}
  TcxGridDBDataController* DataController() {
    return static_cast<TcxGridDBDataController*>(TcxGridTableView::DataController());
  }
  TcxGridDBColumn* CreateColumn() { return static_cast<TcxGridDBColumn*>(CreateItem()); }
  TcxGridDBColumn* Columns(int Index) const {
    return static_cast<TcxGridDBColumn*>(TcxGridTableView::Columns(Index));
  }

protected:
  TcxGridDataControllerClass GetDataControllerClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
  TcxDataSummaryItemClass GetSummaryItemClass() override;
};

// The data-aware table view in the view registry; its columns with the form reader.
// Called once by the library's start-up.
void RegisterDBTableView();
