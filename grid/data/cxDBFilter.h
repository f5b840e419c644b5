#pragma once
// Filter operators for datasets: "is blank" and "is not blank" written as IS NULL and IS NOT NULL
// for query datasets, chosen by the filter-operator adapter registered for the dataset's class.

#include "grid/data/cxDB.h"
#include "grid/data/cxFilter.h"

class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
  DECLARE_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
public:
  using TcxFilterNullOperator::TcxFilterNullOperator;
  AnsiString GetExpressionText() override; // "IS"
};

class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
  DECLARE_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
public:
  using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
  AnsiString GetExpressionText() override; // "IS NOT"
};

class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  DECLARE_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
public:
  // The null operators become their SQL forms when the dataset's class name, upper-cased,
  // contains "QUERY"; other classes stay.
  virtual void AdaptOperatorClass(TcxFilterCriteriaItem* Condition, const TObject* DataSet,
                                  TcxFilterOperatorClass& OperatorClass);
};

// The filter-operator adapters of the process. The dataset layer registers the adapter of its
// dataset base class here when it starts, so that every dataset finds one.
TcxDBAdapterList* FilterOperatorAdapters();
// The adapter for the dataset's class; null for no dataset or no registration.
TcxDBFilterOperatorAdapter* GetDBFilterOperatorAdapter(const TObject* DataSet);
