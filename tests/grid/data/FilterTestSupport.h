#pragma once
// A criteria over a small table of rows: each column is a linked object with a name (its
// expression name and caption) and an id (its stream id).

#include <memory>
#include <vector>

#include "grid/data/cxFilter.h"

class TTestColumn : public TObject {
public:
  TTestColumn(AnsiString AName, int AId) : Name(std::move(AName)), Id(AId) {}
  AnsiString Name;
  int Id;
};

class TTestCriteria;

class TTestCondition : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant RecordValue(int RecordIndex) override;
  bool RecordTextRef(int RecordIndex, const AnsiString*& Text) override;
  AnsiString FieldCaption() override;
  AnsiString ExpressionFieldName() override;
};

class TTestCriteria : public TcxFilterCriteria {
public:
  std::vector<std::unique_ptr<TTestColumn>> Columns;
  std::vector<std::vector<Variant>> Rows;
  int Changes = 0;

  TTestCriteria();
  TTestColumn* AddColumn(const AnsiString& Name);
  TTestColumn* Column(const AnsiString& Name) const;
  int AddRow(std::vector<Variant> Values);
  // The indices of the rows that pass.
  std::vector<int> MatchingRows();
  // From now on (On) or no longer, conditions on a column holding only texts and Nulls see its
  // texts in place (RecordTextRef), as conditions over stored records do. Call once the rows
  // are complete.
  void EnableTextViews(bool On = true);
  const AnsiString* TextView(int RecordIndex, int ColumnId, bool& Available) const;

  Integer ItemLinkToID(TObject* LinkedObject) override;
  TObject* IDToItemLink(Integer ID) override;
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override;

private:
  void Changed(TObject*) { ++Changes; }
  bool FTextViews = false;
  std::vector<bool> FTextColumns;
  std::vector<std::vector<AnsiString>> FTexts; // of the text columns, row by row
};
