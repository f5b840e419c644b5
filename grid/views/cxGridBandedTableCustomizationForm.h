#pragma once
// The banded view's customization form: a bands page before the columns page lists the bands
// that are not shown (unless Hidden), so that they can be dragged back among the captions; a
// caption dragged onto the form hides its band.

#include "grid/views/cxGridCustomizationForm.h"

class TcxGridBand;

class TcxGridBandedTableBandsListBox : public TcxCustomGridTableItemsListBox {
  DECLARE_CLASS(TcxGridBandedTableBandsListBox, TcxCustomGridTableItemsListBox)
public:
  using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  // Every band neither visible nor Hidden, by caption.
  void RefreshItems() override;
  // A band caption hit test marked as coming from the form.
  TcxCustomGridHitTest* CreateHitTest(int AIndex) override;
  int IndexOfBand(TcxGridBand* ABand) const;
};

class TcxGridBandedTableCustomizationForm : public TcxGridTableCustomizationForm {
  DECLARE_CLASS(TcxGridBandedTableCustomizationForm, TcxGridTableCustomizationForm)
public:
  using FactoryArg = TcxGridTableController;
  // The bands page comes first and is the active one; its tab shows with BandMoving.
  explicit TcxGridBandedTableCustomizationForm(TcxGridTableController* AController);
  TWinControl* BandsPage() const { return FBandsPage; }
  TcxGridBandedTableBandsListBox* BandsListBox() const { return FBandsListBox; }
  void RefreshData() override;

private:
  TWinControl* FBandsPage = nullptr;
  TcxGridBandedTableBandsListBox* FBandsListBox = nullptr;
};
