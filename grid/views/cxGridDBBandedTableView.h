#pragma once
// The banded table view bound to a dataset ("DB Banded Table"): its columns are bound to fields
// by name, and its footer summary items name their column in stored layouts.

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridDBDataDefinitions.h"

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
  DECLARE_CLASS(TcxGridDBBandedColumn, TcxGridBandedColumn)
public:
  using TcxGridBandedColumn::TcxGridBandedColumn;
  TcxGridItemDBDataBinding* DataBinding() const {
    return static_cast<TcxGridItemDBDataBinding*>(TcxGridBandedColumn::DataBinding());
  }
  // Copies the binding into the column's own.
  void SetDataBinding(TcxGridItemDBDataBinding* Value) { DataBinding()->Assign(Value); }
  // "FieldName" after the banded column's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  TClass GetRequiredDataBindingClass() const override {
    return TcxGridItemDBDataBinding::StaticClass();
  }
};

// A footer summary item of the dataset banded view, computed for one of its columns.
class TcxGridDBBandedTableSummaryItem
    : public TcxGridSummaryColumnLink<TcxDBDataSummaryItem, TcxGridDBBandedColumn> {
  DECLARE_CLASS(TcxGridDBBandedTableSummaryItem, TcxDBDataSummaryItem)
public:
  using TcxGridSummaryColumnLink::TcxGridSummaryColumnLink;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
  DECLARE_CLASS(TcxGridDBBandedTableView, TcxGridBandedTableView)
public:
  explicit TcxGridDBBandedTableView(TComponent* AOwner) : TcxGridBandedTableView(AOwner) {}
  TcxGridDBDataController* DataController() {
    return static_cast<TcxGridDBDataController*>(TcxGridBandedTableView::DataController());
  }
  TcxGridDBBandedColumn* CreateColumn() {
    return static_cast<TcxGridDBBandedColumn*>(CreateItem());
  }
  TcxGridDBBandedColumn* Columns(int Index) const {
    return static_cast<TcxGridDBBandedColumn*>(TcxGridBandedTableView::Columns(Index));
  }

protected:
  TcxGridDataControllerClass GetDataControllerClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
  TcxDataSummaryItemClass GetSummaryItemClass() override;
};

// The data-aware banded table view in the view registry; its columns with the form reader.
// Called once by the library's start-up.
void RegisterDBBandedTableView();
