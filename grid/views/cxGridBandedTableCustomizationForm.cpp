/*
 * Fills a list with the bands the user may bring back and offers it as a page of the table's
 * customization form. The list box rebuilds itself from the view's band collection and keeps the
 * band pointer as the object of its line, so a line index leads straight to the band when a drag
 * starts. The form makes the page and the list in its constructor and refills the list after the
 * inherited RefreshData.
 */
#include "grid/views/cxGridBandedTableCustomizationForm.h"
#include "grid/views/cxGridCustomizationForm_internal.h"

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridTableController.h"
#include "platform/classes/ResStrings.h"

IMPLEMENT_CLASS(TcxGridBandedTableBandsListBox, TcxCustomGridTableItemsListBox)
IMPLEMENT_CLASS_FACTORY(TcxGridBandedTableCustomizationForm, TcxGridTableCustomizationForm)

// Defined with the grid's other resource texts.
extern const TResStringRec scxGridCustomizationFormBandsPageCaption;

void TcxGridBandedTableBandsListBox::RefreshItems() {
  TcxGridTableController* controller = Form()->Controller();
  Items()->BeginUpdate();
  Items()->Clear();
  if (controller) {
    TcxGridBands* bands = static_cast<TcxGridBandedTableView*>(controller->GridView())->Bands();
    for (int i = 0; i < bands->Count(); ++i) {
      TcxGridBand* band = bands->Items(i);
      if (!band->Visible() && !band->Hidden()) Items()->AddObject(band->Caption(), band);
    }
  }
  Items()->EndUpdate();
  // Without a window handle the lines are still refilled, but the item height is left as it was.
  if (controller && HandleAllocated()) SetItemHeight(CalculateItemHeight());
}

int TcxGridBandedTableBandsListBox::IndexOfBand(TcxGridBand* ABand) const {
  return Items()->IndexOfObject(ABand);
}

TcxCustomGridHitTest* TcxGridBandedTableBandsListBox::CreateHitTest(int AIndex) {
  if (AIndex < 0 || AIndex >= Items()->Count()) return nullptr;
  auto* band = static_cast<TcxGridBand*>(Items()->Objects(AIndex));
  auto* h = GetHitTestInstance<TcxGridBandHeaderHitTest>(TPoint(0, 0));
  h->GridView = band->GridView();
  h->Band = band;
  // The band moving object copies this kind from the hit test in its Init, and CanRemove later
  // asks for it.
  h->BandContainerKind = 1;
  return h;
}

TcxGridBandedTableCustomizationForm::TcxGridBandedTableCustomizationForm(
    TcxGridTableController* AController)
    : TcxGridTableCustomizationForm(AController) {
  auto* view = static_cast<TcxGridBandedTableView*>(AController->GridView());
  FBandsPage = AddCustomizationPage(PageControl(),
                                    GetResourceString(&scxGridCustomizationFormBandsPageCaption),
                                    view->OptionsCustomize()->BandMoving());
  SetCustomizationPageIndex(FBandsPage, 0);
  FBandsListBox = new TcxGridBandedTableBandsListBox(this);
  FBandsListBox->SetParent(FBandsPage);
  FBandsListBox->SetAlign(alClient);
  FBandsListBox->RefreshItems();
  ActivatePage(FBandsPage);
}

void TcxGridBandedTableCustomizationForm::RefreshData() {
  TcxGridTableCustomizationForm::RefreshData();
  // The pointer stays null until the constructor body has made the list.
  if (FBandsListBox) FBandsListBox->RefreshItems();
}
