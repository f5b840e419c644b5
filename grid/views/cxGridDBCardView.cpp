/*
 * Binds the card view to a dataset by naming the dataset controller and row class for its base to
 * use. Each row stores its field name through its data binding and leaves other property names to
 * the plain card row.
 */
#include "grid/views/cxGridDBCardView.h"

#include "platform/rtl/Variants.h"

BEGIN_PUBLISHED(TcxGridDBCardViewRow, TcxGridCardViewRow)
  PUBLISH_PROPERTY(DataBinding)
END_PUBLISHED(TcxGridDBCardViewRow, TcxGridCardViewRow)
BEGIN_PUBLISHED(TcxGridDBCardView, TcxGridCardView)
  PUBLISH_PROPERTY_READONLY(DataController)
END_PUBLISHED(TcxGridDBCardView, TcxGridCardView)

// The data-aware card view in the view registry; its rows with the form reader.
void RegisterDBCardView() {
  cxGridRegisteredViews().Register(TcxGridDBCardView::StaticClass(), "DB Card View");
  RegisterClass(TcxGridDBCardViewRow::StaticClass());
}

void TcxGridDBCardViewRow::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxGridCardViewRow::GetStoredProperties(AList);
  AList.push_back("FieldName");
}

// The name is read from the binding, so it is returned even while no field matches it.
bool TcxGridDBCardViewRow::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName != "FieldName") return TcxGridCardViewRow::GetStoredPropertyValue(AName, AValue);
  AValue = Variant(DataBinding()->FieldName());
  return true;
}

// Setting the name goes through the binding to the data controller; the row keeps no copy.
void TcxGridDBCardViewRow::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "FieldName") DataBinding()->SetFieldName(VarToStr(AValue));
  else TcxGridCardViewRow::SetStoredPropertyValue(AName, AValue);
}

TcxGridDataControllerClass TcxGridDBCardView::GetDataControllerClass() {
  return TcxGridDataControllerClass::Of<TcxGridDBDataController>();
}

// CreateRow and GetRow cast unchecked to this class, so an override must return it or a
// descendant.
TcxCustomGridTableItemClass TcxGridDBCardView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridDBCardViewRow>();
}
