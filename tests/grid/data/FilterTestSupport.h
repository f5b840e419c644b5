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

  Integer ItemLinkToID(TObject* LinkedObject) override;
  TObject* IDToItemLink(Integer ID) override;
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override;

private:
  void Changed(TObject*) { ++Changes; }
};
