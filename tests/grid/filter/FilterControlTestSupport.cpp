/*
 * Presents a data controller's columns to a filter builder as items, and gives tests helpers for
 * operator sets and check-box values. Items are addressed by index; captions, names, identifiers
 * and value types are read from the controller on each call, while edit properties sit in a
 * parallel vector that AddColumn keeps in step. The criteria handed out is the controller's own
 * filter, switched on at construction.
 */
#include "tests/grid/filter/FilterControlTestSupport.h"

#include "grid/data/cxDBFilter.h"
#include "grid/data/cxData.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxEdit.h"

int TFilterTestController::GetItemID(TObject* Item) {
  // A negative identifier passes through unshifted and so stays negative: with IdBase 100, 2
  // becomes 102 but -1 stays -1.
  const int id = TTestDataController::GetItemID(Item);
  return id < 0 ? id : IdBase + id;
}

TTestFilterable::TTestFilterable(TComponent* AOwner, int IdBase) : TComponent(AOwner) {
  DC.IdBase = IdBase;
  DC.Filter()->SetActive(true);
}

AnsiString TTestFilterable::GetItemCaption(int Index) {
  return "Caption " + DC.GetItemName(DC.GetItem(Index));
}

int TTestFilterable::GetItemCount() { return DC.GetItemCount(); }

TcxFilterCriteria* TTestFilterable::GetCriteria() { return NoCriteria ? nullptr : DC.Filter(); }

TcxFilterItemLink TTestFilterable::GetItemLink(int Index) {
  return LinkOverride ? LinkOverride : DC.GetItemID(DC.GetItem(Index));
}

AnsiString TTestFilterable::GetItemFieldName(int Index) {
  return DC.GetItemName(DC.GetItem(Index));
}

TcxCustomEditProperties* TTestFilterable::GetItemProperties(int Index) {
  // An index past the vector gives null, as for a column added on DC directly; the vector keeps
  // ownership of what is returned.
  return Index >= 0 && Index < int(Properties.size()) ? Properties[Index].get() : nullptr;
}

TcxValueTypeClass TTestFilterable::GetItemValueType(int Index) {
  return DC.GetItemValueTypeClass(Index);
}

int TTestFilterable::AddColumn(TcxValueTypeClass Type, const AnsiString& Name,
                               std::unique_ptr<TcxCustomEditProperties> AProperties) {
  const int index = DC.AddColumn(Type, Name);
  if (int(Properties.size()) <= index) Properties.resize(index + 1);
  Properties[index] = std::move(AProperties);
  return index;
}

void TSqlModel::CorrectOperatorClass(TcxFilterOperatorClass& OperatorClass) {
  if (OperatorClass == TcxFilterOperatorClass::Of<TcxFilterNullOperator>())
    OperatorClass = TcxFilterOperatorClass::Of<TcxFilterSQLNullOperator>();
  else if (OperatorClass == TcxFilterOperatorClass::Of<TcxFilterNotNullOperator>())
    OperatorClass = TcxFilterOperatorClass::Of<TcxFilterSQLNotNullOperator>();
}

TcxFilterControlOperators Ops(std::initializer_list<std::pair<int, int>> Ranges) {
  TcxFilterControlOperators s;
  for (auto [a, b] : Ranges)
    for (int op = a; op <= b; ++op) s.IncludeOrd(op);
  return s;
}

std::string OpsText(TcxFilterControlOperators S) {
  std::string r;
  // Starts at 1, so operator 0 is never listed; ranges {1, 3} and {6, 6} through Ops give "1 2 3 6
  // ", trailing space included.
  for (int op = 1; op < cxFilterControlOperatorCount; ++op)
    if (S.ContainsOrd(op)) r += std::to_string(op) + " ";
  return r;
}

std::unique_ptr<TcxCheckBoxProperties> YesNoCheck() {
  auto p = std::make_unique<TcxCheckBoxProperties>(nullptr);
  p->SetValueChecked(Variant("Y"));
  p->SetValueUnchecked(Variant("N"));
  p->SetDisplayChecked("Yes");
  p->SetDisplayUnchecked("No");
  return p;
}
