#pragma once
// The filtering options of a record-based view and the choice of the dialog that edits its
// filter: the custom filter dialog for one item whose conditions it can show, the filter
// builder dialog (over the view as IcxFilterControl) otherwise.

#include "grid/views/cxGridCustomTableView.h"

enum TcxGridTableFilterVisible : Byte { fvNever, fvNonEmpty, fvAlways };
DECLARE_ENUM_TYPEINFO(TcxGridTableFilterVisible, fvNever, fvNonEmpty, fvAlways)

class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  TcxCustomGridTableView* GridView() const;

  // The filter bar's customize button is shown.
  bool CustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(bool Value);
  // The filter drop-down's client width; 0: as wide as its texts.
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value); // negative becomes 0
  // The most rows the filter drop-down shows at once; 0: all.
  int MaxDropDownCount() const { return FMaxDropDownCount; }
  void SetMaxDropDownCount(int Value); // negative becomes 0
  // When the filter bar is shown.
  TcxGridTableFilterVisible Visible() const { return FVisible; }
  void SetVisible(TcxGridTableFilterVisible Value);
  // Whether the view shows its filter bar now: fvAlways, or fvNonEmpty while the filter has a
  // condition (what the report link prints, too).
  bool IsFilterBoxShown() const;

  // The rows a drop-down of ACount entries shows.
  int GetDropDownCount(int ACount) const;
  // Opens the dialog for AItem (null: the builder) as the filter needs. True after OK, which
  // switches the filter on; the builder's Apply switches it on too.
  virtual bool ShowFilterDialog(TcxCustomGridTableItem* AItem);

private:
  void BuilderApplied(TObject*);
  bool FCustomizeDialog = true;
  int FDropDownWidth = 0;
  int FMaxDropDownCount = 15;
  TcxGridTableFilterVisible FVisible = fvNonEmpty;
};

// The table view's filtering: no behaviour of its own.
class TcxGridTableFiltering : public TcxCustomGridTableFiltering {
  DECLARE_CLASS(TcxGridTableFiltering, TcxCustomGridTableFiltering)
public:
  using TcxCustomGridTableFiltering::TcxCustomGridTableFiltering;
};
