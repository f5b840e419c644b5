#include "grid/views/cxGridDBBandedTableView.h"

#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS_FACTORY(TcxGridDBBandedColumn, TcxGridBandedColumn)
IMPLEMENT_CLASS_FACTORY(TcxGridDBBandedTableView, TcxGridBandedTableView)
IMPLEMENT_CLASS_FACTORY(TcxGridDBBandedTableSummaryItem, TcxDBDataSummaryItem)

namespace {
const bool Registered = [] {
  cxGridRegisteredViews().Register(TcxGridDBBandedTableView::StaticClass(), "DB Banded Table");
  RegisterClass(TcxGridDBBandedColumn::StaticClass());
  return true;
}();
} // namespace

void TcxGridDBBandedColumn::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxGridBandedColumn::GetStoredProperties(AList);
  AList.push_back("FieldName");
}

bool TcxGridDBBandedColumn::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName != "FieldName") return TcxGridBandedColumn::GetStoredPropertyValue(AName, AValue);
  AValue = Variant(DataBinding()->FieldName());
  return true;
}

void TcxGridDBBandedColumn::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "FieldName") DataBinding()->SetFieldName(VarToStr(AValue));
  else TcxGridBandedColumn::SetStoredPropertyValue(AName, AValue);
}

TcxGridDataControllerClass TcxGridDBBandedTableView::GetDataControllerClass() {
  return TcxGridDataControllerClass::Of<TcxGridDBDataController>();
}

TcxDataSummaryItemClass TcxGridDBBandedTableView::GetSummaryItemClass() {
  return TcxDataSummaryItemClass::Of<TcxGridDBBandedTableSummaryItem>();
}

TcxCustomGridTableItemClass TcxGridDBBandedTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridDBBandedColumn>();
}
