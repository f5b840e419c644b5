#include "grid/views/cxGridCellData.h"

#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "grid/views/cxGridCustomTableView.h"

TcxGridCellData::TcxGridCellData(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem)
    : TcxGridCellData(ARecord, AItem, AItem->GetProperties(ARecord)) {}

Variant TcxGridCellData::Value() const { return FRecord->GetValue(FItem->Index()); }

AnsiString TcxGridCellData::DisplayText() const {
  if (ShowsRecordText(FProperties)) return FRecord->GetDisplayText(FItem->Index());
  AnsiString text;
  FProperties->GetDisplayText(Value(), text);
  return text;
}

Variant TcxGridCellData::DisplayValue() const {
  if (FProperties && FProperties->GetValueSource(false) == evsText)
    return Variant(FRecord->GetDisplayText(FItem->Index()));
  return Value();
}

void TcxGridCellData::GetContentParams(TcxViewStyleParams& AParams) const {
  FItem->GridView()->Styles()->GetRecordContentParams(FRecord, FItem, AParams);
}

Variant TcxGridCellData::TypedValue() const {
  return HasNativeValue(FProperties) ? Value() : Variant(DisplayText());
}

bool TcxGridCellData::ShowsRecordText(TcxCustomEditProperties* AProperties) {
  return !AProperties || AProperties->Is<TcxCustomTextEditProperties>();
}

bool TcxGridCellData::HasNativeValue(TcxCustomEditProperties* AProperties) {
  if (!AProperties) return false;
  return AProperties->Is<TcxDateEditProperties>() || AProperties->Is<TcxCurrencyEditProperties>() ||
         AProperties->Is<TcxSpinEditProperties>() || AProperties->Is<TcxCalcEditProperties>() ||
         AProperties->Is<TcxTimeEditProperties>();
}

TAlignment TcxGridCellData::AlignmentHorz(TcxCustomEditProperties* AProperties) {
  return AProperties ? AProperties->Alignment()->Horz() : taLeftJustify;
}

TcxEditVertAlignment TcxGridCellData::AlignmentVert(TcxCustomEditProperties* AProperties) {
  return AProperties ? AProperties->Alignment()->Vert() : taTopJustify;
}
