/*
 * Ties the grid's table view to a dataset by answering the class questions its base asks: which
 * data controller, column and summary item to use. Columns add one stored property, the name of
 * the bound field, and leave the other names to the base column.
 */
#include "grid/views/cxGridDBTableView.h"

#include "platform/rtl/Variants.h"

BEGIN_PUBLISHED(TcxGridDBColumn, TcxGridColumn)
  PUBLISH_PROPERTY(DataBinding)
END_PUBLISHED(TcxGridDBColumn, TcxGridColumn)
BEGIN_PUBLISHED(TcxGridDBTableView, TcxGridTableView)
  PUBLISH_PROPERTY_READONLY(DataController)
END_PUBLISHED(TcxGridDBTableView, TcxGridTableView)
BEGIN_PUBLISHED(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)
  PUBLISH_PROPERTY(Column)
END_PUBLISHED(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)

// The data-aware table view in the view registry; its columns with the form reader.
void RegisterDBTableView() {
  cxGridRegisteredViews().Register(TcxGridDBTableView::StaticClass(), "DB Table");
  RegisterClass(TcxGridDBColumn::StaticClass());
}

void TcxGridDBColumn::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxGridColumn::GetStoredProperties(AList);
  AList.push_back("FieldName");
}

// The field name is answered here and reported as found; for any other name the base column
// decides both value and result.
bool TcxGridDBColumn::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName != "FieldName") return TcxGridColumn::GetStoredPropertyValue(AName, AValue);
  AValue = Variant(DataBinding()->FieldName());
  return true;
}

void TcxGridDBColumn::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "FieldName") DataBinding()->SetFieldName(VarToStr(AValue));
  else TcxGridColumn::SetStoredPropertyValue(AName, AValue);
}

TcxGridDataControllerClass TcxGridDBTableView::GetDataControllerClass() {
  return TcxGridDataControllerClass::Of<TcxGridDBDataController>();
}

TcxDataSummaryItemClass TcxGridDBTableView::GetSummaryItemClass() {
  return TcxDataSummaryItemClass::Of<TcxGridDBTableSummaryItem>();
}

// The static casts in CreateColumn and Columns rest on this answer: items of another class would
// make them invalid.
TcxCustomGridTableItemClass TcxGridDBTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridDBColumn>();
}
