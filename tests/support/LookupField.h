#pragma once
// A lookup field made from code, as the dataset and data-controller suites need one: the field
// named Name of D shows LookupDataSet's ResultField for the record whose LookupKeyFields equal
// D's KeyFields (";"-separated for several keys). D owns the field.

#include "platform/db/DB.h"

inline TStringField* AddLookupField(TDataSet* D, const AnsiString& Name, TDataSet* LookupDataSet,
                                    const AnsiString& KeyFields, const AnsiString& LookupKeyFields,
                                    const AnsiString& ResultField) {
  auto* field = new TStringField(D);
  field->SetFieldName(Name);
  field->SetFieldKind(fkLookup);
  field->SetLookupDataSet(LookupDataSet);
  field->SetKeyFields(KeyFields);
  field->SetLookupKeyFields(LookupKeyFields);
  field->SetLookupResultField(ResultField);
  field->SetDataSet(D);
  return field;
}
