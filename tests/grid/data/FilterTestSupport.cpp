#include "tests/grid/data/FilterTestSupport.h"

Variant TTestCondition::RecordValue(int RecordIndex) {
  auto* criteria = static_cast<TTestCriteria*>(OwnerCriteria());
  auto* column = static_cast<TTestColumn*>(LinkedObject());
  if (!column) return Null();
  return criteria->Rows[size_t(RecordIndex)][size_t(column->Id)];
}

AnsiString TTestCondition::FieldCaption() {
  auto* column = static_cast<TTestColumn*>(LinkedObject());
  return column ? column->Name : AnsiString("?");
}

AnsiString TTestCondition::ExpressionFieldName() { return FieldCaption(); }

TTestCriteria::TTestCriteria() { SetOnChanged(MakeEvent<&TTestCriteria::Changed>(this)); }

TTestColumn* TTestCriteria::AddColumn(const AnsiString& Name) {
  Columns.push_back(std::make_unique<TTestColumn>(Name, int(Columns.size())));
  return Columns.back().get();
}

TTestColumn* TTestCriteria::Column(const AnsiString& Name) const {
  for (const auto& c : Columns)
    if (c->Name == Name) return c.get();
  return nullptr;
}

int TTestCriteria::AddRow(std::vector<Variant> Values) {
  Rows.push_back(std::move(Values));
  return int(Rows.size()) - 1;
}

std::vector<int> TTestCriteria::MatchingRows() {
  std::vector<int> rows;
  for (int r = 0; r < int(Rows.size()); ++r)
    if (MatchesRecord(r)) rows.push_back(r);
  return rows;
}

Integer TTestCriteria::ItemLinkToID(TObject* LinkedObject) {
  auto* column = static_cast<TTestColumn*>(LinkedObject);
  return column ? column->Id : -1;
}

TObject* TTestCriteria::IDToItemLink(Integer ID) {
  return ID >= 0 && ID < int(Columns.size()) ? Columns[size_t(ID)].get() : nullptr;
}

TcxFilterCriteriaItem* TTestCriteria::CreateCondition(TcxFilterCriteriaItemList* Parent,
                                                      const AnsiString& DisplayText,
                                                      const Variant& Operand,
                                                      TcxFilterOperatorKind Kind,
                                                      TObject* LinkedObject) {
  return new TTestCondition(Parent, DisplayText, Operand, Kind, LinkedObject);
}
