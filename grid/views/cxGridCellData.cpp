/*
 * Answers what a cell shows and holds by combining the record's value and display text with the
 * editor properties. Nothing is cached: each call reads the record again through the item's
 * current index. The static rules accept null properties and the instance methods build on them,
 * so a cell without an editor falls back to the record's text.
 */
#include "grid/views/cxGridCellData.h"

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCustomTableView.h"

TcxGridCellData::TcxGridCellData(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem)
    : TcxGridCellData(ARecord, AItem, AItem->GetProperties(ARecord)) {}

Variant TcxGridCellData::Value() const { return FRecord->GetValue(FItem->Index()); }

AnsiString TcxGridCellData::DisplayText() const {
  // Null properties take this branch too, which is why FProperties can be used below without a
  // check.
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

Variant TcxGridCellData::DrawnValue() const { return DrawnValue(FProperties, DisplayValue()); }

Variant TcxGridCellData::DrawnValue(TcxCustomEditProperties* AProperties,
                                    const Variant& ADisplayValue) {
  // An editor with value source evsText gets the display value back unprepared, even when
  // DrawsPreparedValue is true.
  if (!AProperties || !AProperties->DrawsPreparedValue() ||
      AProperties->GetValueSource(false) == evsText)
    return ADisplayValue;
  Variant prepared;
  AProperties->PrepareDisplayValue(ADisplayValue, prepared, false);
  return prepared;
}

void TcxGridCellData::GetContentParams(TcxViewStyleParams& AParams) const {
  FItem->GridView()->Styles()->GetRecordContentParams(FRecord, FItem, AParams);
}

Variant TcxGridCellData::TypedValue() const {
  // Without a native value the result is a string Variant, also when the record's own value is a
  // number.
  return HasNativeValue(FProperties) ? Value() : Variant(DisplayText());
}

bool TcxGridCellData::ShowsRecordText(TcxCustomEditProperties* AProperties) {
  return !AProperties || AProperties->Is<TcxCustomTextEditProperties>();
}

bool TcxGridCellData::HasNativeValue(TcxCustomEditProperties* AProperties) {
  return AProperties && AProperties->HasNativeValue();
}

TAlignment TcxGridCellData::AlignmentHorz(TcxCustomEditProperties* AProperties) {
  return AProperties ? AProperties->Alignment()->Horz() : taLeftJustify;
}

TcxEditVertAlignment TcxGridCellData::AlignmentVert(TcxCustomEditProperties* AProperties) {
  return AProperties ? AProperties->Alignment()->Vert() : taTopJustify;
}
