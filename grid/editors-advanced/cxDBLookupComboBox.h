#pragma once
// The lookup combo box: a combo box whose drop-down is a dataset lookup grid showing the
// records of a list data source in columns, whose edit value is the key of the chosen record and
// whose text is the list field of that record. Its properties answer every operation the lookup
// base and the dataset binding leave open from their grid, which they own. GUI thread only.

#include <memory>

#include "grid/editors-advanced/cxDBLookupEdit.h"

class TcxLookupDBGrid;
class TcxLookupDBGridColumns;
class TcxLookupGridOptions;
class TDataSource;

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  DECLARE_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
public:
  explicit TcxLookupComboBoxProperties(TPersistent* AOwner);
  ~TcxLookupComboBoxProperties() override;
  // From other lookup combo box properties as one change: GridMode, ListOptions, then (unless
  // bound to a lookup field) ListSource and ListColumns, OnSortingChanged, then the dataset
  // lookup settings.
  void Assign(TPersistent* Source) override;
  TcxCustomEditClass GetContainerClass() const override;

  // Made on first use: a default item's settings are made at start-up, before any window may be.
  TcxLookupDBGrid* Grid() const;
  TcxLookupDBGridColumns* ListColumns() const;
  void SetListColumns(TcxLookupDBGridColumns* Value);
  TcxLookupGridOptions* ListOptions() const;
  void SetListOptions(TcxLookupGridOptions* Value);
  // Nil while bound to a lookup field.
  TDataSource* ListSource();
  // "Property already defined by lookup field" while bound; "Circular datalinks are not
  // allowed" for a source the edited field's dataset depends on.
  void SetListSource(TDataSource* Value);
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(TNotifyEvent Value);

  // The operations the lookup base and the binding leave open, answered by the grid.
  int GetListColumnCount() override;
  TWinControl* GetLookupGrid() override;
  TcxCustomDataController* GetListDataController() override;
  TcxDBDataController* GetListDBDataController() override;
  // The sum of the columns' widths.
  int GetListPreferredWidth() override;
  int RoundListHeight(int AHeight) override;
  int GetListHeightForRows(int ARowCount) override;
  bool IsPointOnListRow(const TPoint& P) override;
  void SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocus,
                     TcxLookupListCloseUpEvent ACloseUp) override;
  void InitListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) override;
  void ListShowing() override;
  void MakeFocusedListRowVisible() override;
  void ListHidden() override;
  void BeginListColumnsUpdate() override;
  void EndListColumnsUpdate() override;
  void EnsureListFieldColumn(const AnsiString& AFieldName) override;
  void CreateListColumns(const AnsiString& AFieldNames) override;
  TField* GetListField(int AIndex) override;
  void GetListFieldName(int AIndex, AnsiString& AName) override;
  int GetListColumnIndexOfField(const AnsiString& AFieldName) override;

protected:
  // The grid's options changed: every editor refreshes.
  virtual void ListOptionsChanged(TObject* Sender);

private:
  mutable std::unique_ptr<TcxLookupDBGrid> FGrid;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  DECLARE_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomLookupComboBox(TComponent* AOwner);
  TcxLookupComboBoxProperties* Properties() const;

protected:
  TcxCustomLookupComboBox(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  DECLARE_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
  using FactoryArg = TComponent;
  using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
};

// The lookup combo box: its properties class in the editors' registry, its control class and the
// lookup grid with the form reader.
// Called once by the library's start-up.
void RegisterLookupComboBox();
