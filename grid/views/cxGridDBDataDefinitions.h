#pragma once
// The dataset-bound data controller of grid views and the dataset item data binding (an item's
// FieldName).

#include "grid/data/cxDBData.h"
#include "grid/editors-advanced/cxDBEdit.h"
#include "grid/views/cxGridCustomTableView.h"

class TField;

class TcxGridDBDataController : public TcxGridDataControllerAnswers<TcxDBDataController>,
                                public IcxGridDataControllerServices {
  DECLARE_CLASS(TcxGridDBDataController, TcxDBDataController)
public:
  using FactoryArg = TPersistent;
  explicit TcxGridDBDataController(TPersistent* AOwner)
      : TcxGridDataControllerAnswers<TcxDBDataController>(AOwner) {}

  // Grid mode over a sequenced dataset whose visible record count the view's layout gives.
  virtual bool IsGridModeScrollable();

  // IcxGridDataControllerServices: the dataset answers (in grid mode), else the in-memory ones.
  void CheckGridModeBufferCount() override { UpdateGridModeBufferCount(); }
  bool ScrollRecords(bool AForward) override;
  bool ScrollPage(bool AForward) override;
  TcxGridItemDataBindingClass GetItemDataBindingClass() override;
  TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override;
  bool IsBOF() override;
  bool IsEOF() override;
  // "FilterAutoDataSetFilter" only.
  bool GetStoredValue(const AnsiString& AName, Variant& AValue) override;
  int GetScrollBarPos() override;
  int GetScrollBarRecordCount() override;
  bool SetStoredValue(const AnsiString& AName, const Variant& AValue) override;
  bool SetScrollBarPos(int APosition) override;
  // IcxGridDataControllerOwner: the data source's form when it is not the view's.
  void AddLinkedForms(std::vector<TComponent*>& AList) override;
  int GetDefaultGridModeBufferCount() override;
};

// The dataset binding's provider: the field's alignment, display format, limits and read-only
// state.
class TcxGridDBDefaultValuesProvider
    : public TcxGridBindingValuesProvider<TcxCustomDBEditDefaultValuesProvider> {
  DECLARE_CLASS(TcxGridDBDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  using FactoryArg = TPersistent;
  using TcxGridBindingValuesProvider::TcxGridBindingValuesProvider;
};

class TcxGridItemDBDataBinding : public TcxGridItemDataBinding {
  DECLARE_CLASS(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
public:
  using TcxGridItemDataBinding::TcxGridItemDataBinding;
  void Assign(TPersistent* Source) override;
  // The provider follows the field now bound, and so does the default editor.
  void DataChanged() override;
  // The field registry's item for the bound field (its default without a field).
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // The field's display name, else the field name.
  AnsiString GetDefaultCaption() override;
  // "0" in the item's font times the field's DisplayWidth, plus 4; 64 without a field; at least
  // the item's MinWidth.
  int GetDefaultWidth() override;
  TcxGridDBDataController* GetDataController() const;
  // Nil when the name binds no field.
  TField* Field() const;
  AnsiString FieldName() const;
  void SetFieldName(const AnsiString& Value);
};

// The data-aware item binding, known to the form reader.
// Called once by the library's start-up.
void RegisterDBDataDefinitions();
