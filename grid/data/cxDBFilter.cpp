/*
 * Swaps a filter's null operators for SQL-worded ones: the adapter looked up for a dataset
 * rewrites the caller's operator class in place.
 */
#include "grid/data/cxDBFilter.h"

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS_FACTORY(TcxFilterSQLNullOperator, TcxFilterNullOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
IMPLEMENT_CLASS_FACTORY(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)

AnsiString TcxFilterSQLNullOperator::GetExpressionText() { return "IS"; }
AnsiString TcxFilterSQLNotNullOperator::GetExpressionText() { return "IS NOT"; }

void TcxDBFilterOperatorAdapter::AdaptOperatorClass(TcxFilterCriteriaItem*, const TObject* DataSet,
                                                    TcxFilterOperatorClass& OperatorClass) {
  if (!DataSet || !OperatorClass.InheritsFrom<TcxFilterNullOperator>()) return;
  // Pos counts from 1 and gives 0 for no match: "TMyQuery" becomes "TMYQUERY", matches at 4 and
  // goes on.
  if (Pos(AnsiUpperCase("Query"), AnsiUpperCase(DataSet->ClassName())) == 0) return;
  // The null base is already established here, so only the not-null test tells the two apart.
  OperatorClass = OperatorClass.InheritsFrom<TcxFilterNotNullOperator>()
                      ? TcxFilterOperatorClass::Of<TcxFilterSQLNotNullOperator>()
                      : TcxFilterOperatorClass::Of<TcxFilterSQLNullOperator>();
}

TcxDBAdapterList* FilterOperatorAdapters() {
  static TcxDBAdapterList list;
  return &list;
}

TcxDBFilterOperatorAdapter* GetDBFilterOperatorAdapter(const TObject* DataSet) {
  // The cast is unchecked, so register only TcxDBFilterOperatorAdapter descendants in this list.
  return static_cast<TcxDBFilterOperatorAdapter*>(FilterOperatorAdapters()->FindAdapter(DataSet));
}
