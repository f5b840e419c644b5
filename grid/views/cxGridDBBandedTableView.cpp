/*
 * Binds the banded table view to a dataset by answering its base's class queries with the dataset
 * versions of the controller, column and summary item. A column's field name travels to and from
 * storage through its data binding, while other property names go on to the banded column.
 */
#include "grid/views/cxGridDBBandedTableView.h"

#include "platform/rtl/Variants.h"

BEGIN_PUBLISHED(TcxGridDBBandedColumn, TcxGridBandedColumn)
  PUBLISH_PROPERTY(DataBinding)
END_PUBLISHED(TcxGridDBBandedColumn, TcxGridBandedColumn)
BEGIN_PUBLISHED(TcxGridDBBandedTableView, TcxGridBandedTableView)
  PUBLISH_PROPERTY_READONLY(DataController)
END_PUBLISHED(TcxGridDBBandedTableView, TcxGridBandedTableView)
BEGIN_PUBLISHED(TcxGridDBBandedTableSummaryItem, TcxDBDataSummaryItem)
  PUBLISH_PROPERTY(Column)
END_PUBLISHED(TcxGridDBBandedTableSummaryItem, TcxDBDataSummaryItem)

// The data-aware banded table view in the view registry; its columns with the form reader.
void RegisterDBBandedTableView() {
  cxGridRegisteredViews().Register(TcxGridDBBandedTableView::StaticClass(), "DB Banded Table");
  RegisterClass(TcxGridDBBandedColumn::StaticClass());
}

void TcxGridDBBandedColumn::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxGridBandedColumn::GetStoredProperties(AList);
  AList.push_back("FieldName");
}

// Returns true for "FieldName" whether or not the name currently matches a field; for other names
// the base decides.
bool TcxGridDBBandedColumn::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName != "FieldName") return TcxGridBandedColumn::GetStoredPropertyValue(AName, AValue);
  AValue = Variant(DataBinding()->FieldName());
  return true;
}

void TcxGridDBBandedColumn::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  // VarToStr turns a Null value into empty text instead of raising an error.
  if (AName == "FieldName") DataBinding()->SetFieldName(VarToStr(AValue));
  else TcxGridBandedColumn::SetStoredPropertyValue(AName, AValue);
}

// DataController() in the header casts without a check and relies on this class.
TcxGridDataControllerClass TcxGridDBBandedTableView::GetDataControllerClass() {
  return TcxGridDataControllerClass::Of<TcxGridDBDataController>();
}

TcxDataSummaryItemClass TcxGridDBBandedTableView::GetSummaryItemClass() {
  return TcxDataSummaryItemClass::Of<TcxGridDBBandedTableSummaryItem>();
}

// CreateColumn and Columns cast items to this column class unchecked, so an override must return
// it or a descendant.
TcxCustomGridTableItemClass TcxGridDBBandedTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridDBBandedColumn>();
}
