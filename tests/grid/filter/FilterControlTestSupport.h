#pragma once
// Filterable components for the builder's tests: a link over a data controller of the test's
// own columns (its criteria is the controller's filter, so applying a filter filters records),
// with item identifiers that need not be the items' positions.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "grid/editors/cxEdit.h"
#include "grid/filter/cxFilterControlModel.h"
#include "tests/grid/data/ControllerTestSupport.h"

// A data controller whose item identifiers are 100 + the column's position when asked, so that
// identifiers and positions differ.
class TFilterTestController : public TTestDataController {
public:
  int IdBase = 0;
  int GetItemID(TObject* Item) override;
};

// A component that offers the controller's columns to the builder.
class TTestFilterable : public TComponent, public IcxFilterControl {
public:
  explicit TTestFilterable(TComponent* AOwner = nullptr, int IdBase = 0);

  AnsiString GetItemCaption(int Index) override;
  int GetItemCount() override;
  TcxFilterCriteria* GetCriteria() override;
  TcxFilterItemLink GetItemLink(int Index) override;
  AnsiString GetItemFieldName(int Index) override;
  TcxCustomEditProperties* GetItemProperties(int Index) override;
  TcxValueTypeClass GetItemValueType(int Index) override;

  // Adds a column; answers its item index. Properties (owned) are what the item is edited with;
  // null leaves the item without properties.
  int AddColumn(TcxValueTypeClass Type, const AnsiString& Name,
                std::unique_ptr<TcxCustomEditProperties> Properties = nullptr);
  std::vector<std::unique_ptr<TcxCustomEditProperties>> Properties; // by item index
  TFilterTestController DC;
  bool NoCriteria = false;            // GetCriteria answers null
  TcxFilterItemLink LinkOverride = 0; // when not 0, the identifier of every item
};

// A model whose blank tests are written IS NULL / IS NOT NULL, as SQL reads them (as a dataset's
// filter control writes them).
class TSqlModel : public TcxFilterControlModel {
public:
  using TcxFilterControlModel::TcxFilterControlModel;
  void CorrectOperatorClass(TcxFilterOperatorClass& OperatorClass) override;
};

// Counts the firings of a notify event and runs an action on each.
class TEventProbe : public TObject {
public:
  int Count = 0;
  std::function<void()> Action;
  TNotifyEvent Event() { return MakeEvent<&TEventProbe::Fired>(this); }

private:
  void Fired(TObject*) {
    ++Count;
    if (Action) Action();
  }
};

// The operator set of ranges of operator numbers ({1, 6}: 1 to 6), and its numbers as text.
TcxFilterControlOperators Ops(std::initializer_list<std::pair<int, int>> Ranges);
std::string OpsText(TcxFilterControlOperators S);

class TcxCheckBoxProperties;
// Check-box properties storing 'Y' checked and 'N' unchecked, shown as "Yes" and "No".
std::unique_ptr<TcxCheckBoxProperties> YesNoCheck();

// A component that answers no filter interface.
class TPlainComponent : public TComponent {
public:
  using TComponent::TComponent;
};
