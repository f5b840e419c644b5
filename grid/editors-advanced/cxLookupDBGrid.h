#pragma once
// The dataset lookup grid: the lookup grid over a dataset-bound data controller reading a
// dataset through a data source. Its columns name dataset fields, and their captions, widths and
// editors come from those fields. The list follows neither the dataset's current record nor its
// inserted records. In grid mode on a sequenced dataset the vertical scroll bar maps to the
// dataset's record numbers. GUI thread only.

#include "grid/data/cxDBData.h"
#include "grid/editors-advanced/cxDBEdit.h"
#include "grid/editors-advanced/cxLookupGrid.h"

class TDataSource;
class TField;
class TStrings;

class TcxLookupGridDBDataController : public TcxDBDataController {
  DECLARE_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
public:
  using FactoryArg = TPersistent;
  explicit TcxLookupGridDBDataController(TPersistent* AOwner);
  TObject* GetItem(int Index) override;
  void UpdateScrollBars() override;
  TcxCustomLookupGrid* Grid();
};

// The column's field is its provider's field; the display format is the controller's text store.
class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  DECLARE_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  using FactoryArg = TPersistent;
  using TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  DECLARE_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
public:
  using FactoryArg = TCollection;
  explicit TcxLookupDBGridColumn(TCollection* Collection) : TcxLookupGridColumn(Collection) {}
  void Assign(TPersistent* Source) override;

  AnsiString FieldName();
  void SetFieldName(const AnsiString& Value);
  // Nil when the dataset has no such field or is closed.
  TField* Field();

  // The field's display name, else the field name.
  AnsiString GetDefaultCaption() override;
  // The field registry's item for the field.
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // 64 without a field; else the width of DisplayWidth zeros plus 4, at least the caption's
  // header width when headers show, never below MinWidth.
  int GetDefaultWidth() override;
  TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>
  GetDefaultValuesProviderClass() const override;
  // The default values provider takes the column's current field.
  void LinkProviderToField();
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  DECLARE_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
public:
  using TcxLookupGridColumns::TcxLookupGridColumns;
  TcxLookupDBGridColumn* Add() {
    return static_cast<TcxLookupDBGridColumn*>(TcxLookupGridColumns::Add());
  }
  TcxLookupDBGridColumn* Items(int Index) const {
    return static_cast<TcxLookupDBGridColumn*>(TcxLookupGridColumns::Items(Index));
  }
  // The first column showing the field (names compared without regard to case); nil when none.
  TcxLookupDBGridColumn* FindColumnByFieldName(const AnsiString& AName) const;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  DECLARE_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomLookupDBGrid(TComponent* AOwner);

  TcxLookupDBGridColumns* DBColumns() const {
    return static_cast<TcxLookupDBGridColumns*>(Columns());
  }
  TcxLookupGridDBDataController* DBDataController() const {
    return static_cast<TcxLookupGridDBDataController*>(DataController());
  }
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  AnsiString KeyFieldNames() const;
  void SetKeyFieldNames(const AnsiString& Value);

  // One new column per name, in the list's order.
  virtual void CreateColumnsForFieldNames(TStrings* ANames);
  // The columns cleared, then one per ";"-separated name.
  void RecreateColumnsFromFieldNames(const AnsiString& ANames);

protected:
  TClass GetColumnClass() const override;
  void AddColumnItem(TcxLookupGridColumn* AColumn) override;
  // The columns' providers take their fields again (they may be new after a reopen).
  void DoDataChanged() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override;

private:
  bool IsRecordNumberScrolling();
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
  DECLARE_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)
public:
  using FactoryArg = TComponent;
  using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};
