/*
 * Keeps a dataset's rows in a vector in memory and serves them to the base class by row number or
 * by row id. Creating the dataset derives any column definitions it needs and then opens it, after
 * which the row overrides edit the vector. A map from id to row number is built on demand and
 * dropped when positions may have shifted.
 */
#include "platform/db/DBClient.h"

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS_FACTORY(TClientDataSet, TDataSet)

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() { Close(); }

void TClientDataSet::CreateDataSet() {
  CheckInactive();
  if (FieldDefs()->Count() == 0)
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields(i);
      if (f->FieldKind() != fkData) continue;
      TFieldDef* d = FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
      // Add takes no precision, so it is copied separately.
      if (auto* b = dynamic_cast<TBCDField*>(f)) d->SetPrecision(b->Precision());
    }
  FRows.clear();
  FIndexValid = false;
  FCreated = true;
  Open();
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  Cancel();
  // FNextId keeps counting, so removed ids cannot match later rows.
  FRows.clear();
  FIndexValid = false;
  First();
}

void TClientDataSet::InternalOpen() {
  if (!FCreated) DatabaseError("Missing data provider or data packet", this);
}

Variant TClientDataSet::RowValue(int Row, int Column) const {
  return FRows[size_t(Row)].Values[size_t(Column)];
}

int TClientDataSet::RowOfId(Int64 Id) const {
  if (!FIndexValid) {
    FIndexOfId.clear();
    for (size_t i = 0; i < FRows.size(); ++i) FIndexOfId[FRows[i].Id] = int(i);
    FIndexValid = true;
  }
  auto it = FIndexOfId.find(Id);
  return it == FIndexOfId.end() ? -1 : it->second;
}

void TClientDataSet::InternalInsertRow(int Row, const std::vector<Variant>& Values) {
  TRow r{FNextId, Values};
  FRows.insert(FRows.begin() + Row, std::move(r));
  ++FNextId;
  // A row added at the end moves no other row, so a valid map just gains one entry.
  if (FIndexValid && Row == int(FRows.size()) - 1) FIndexOfId[FRows.back().Id] = Row;
  else FIndexValid = false;
}

void TClientDataSet::InternalUpdateRow(int Row, const std::vector<Variant>& Values) {
  FRows[size_t(Row)].Values = Values;
}

void TClientDataSet::InternalDeleteRow(int Row) {
  FRows.erase(FRows.begin() + Row);
  FIndexValid = false;
}
