/*
 * Evaluates filter conditions over a plain in-memory table. A condition reaches its cell through
 * its owning criteria and its linked column, whose Id is at once the position in Columns, the
 * index into a row and the id used for streaming. Columns therefore have to keep their positions
 * once added. Text views are a separate copy of the cells, taken when EnableTextViews runs.
 */
#include "tests/grid/data/FilterTestSupport.h"

Variant TTestCondition::RecordValue(int RecordIndex) {
  auto* criteria = static_cast<TTestCriteria*>(OwnerCriteria());
  auto* column = static_cast<TTestColumn*>(LinkedObject());
  if (!column) return Null();
  return criteria->Rows[size_t(RecordIndex)][size_t(column->Id)];
}

// The result tells whether a text view exists; a null Text with a true result means the cell is
// Null.
bool TTestCondition::RecordTextRef(int RecordIndex, const AnsiString*& Text) {
  auto* column = static_cast<TTestColumn*>(LinkedObject());
  bool available = false;
  Text = column ? static_cast<TTestCriteria*>(OwnerCriteria())
                      ->TextView(RecordIndex, column->Id, available)
                : nullptr;
  return available;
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

// Takes a snapshot: rows or columns added afterwards are not covered by FTexts and FTextColumns
// until this is called again.
void TTestCriteria::EnableTextViews(bool On) {
  FTextViews = On;
  FTextColumns.assign(Columns.size(), true);
  FTexts.assign(Rows.size(), std::vector<AnsiString>(Columns.size()));
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t c = 0; c < Columns.size() && c < Rows[r].size(); ++c) {
      const Variant& value = Rows[r][c];
      // One value that is neither text nor Null, such as a number, rules out its whole column; a
      // Null leaves the column eligible and its text empty.
      if (VarType(value) == varString) FTexts[r][c] = value.AsString();
      else if (!value.IsNull()) FTextColumns[c] = false;
    }
}

// Available is decided per column, before the cell is looked at, so a Null in a text column
// answers nullptr with Available still true.
const AnsiString* TTestCriteria::TextView(int RecordIndex, int ColumnId, bool& Available) const {
  Available = FTextViews && FTextColumns[size_t(ColumnId)];
  if (!Available || Rows[size_t(RecordIndex)][size_t(ColumnId)].IsNull()) return nullptr;
  return &FTexts[size_t(RecordIndex)][size_t(ColumnId)];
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
