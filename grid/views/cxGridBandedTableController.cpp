#include "grid/views/cxGridBandedTableController.h"

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"

IMPLEMENT_CLASS_FACTORY(TcxGridBandedTableController, TcxGridTableController)

void TcxGridBandedTableController::DoMakeLeftPosVisible() {
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  const bool fixed = view->Bands()->FixedBandKinds() != fbkNone;
  if (fixed && view->Preview()->Active() && view->Preview()->AutoHeight()) {
    view->SizeChanged();
    return;
  }
  if (fixed && ShiftScrolledParts()) return;
  TcxGridTableController::DoMakeLeftPosVisible();
}

bool TcxGridBandedTableController::ShiftScrolledParts() {
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  auto* layout = dynamic_cast<TcxGridBandedTableViewInfo*>(ViewInfo());
  TcxGridSite* site = view->GetSite();
  if (!layout || !site || !site->HandleAllocated() || !layout->IsLaidOut()) return false;
  // Parts that follow the columns' places in their own ways are laid out anew.
  if (view->OptionsView()->Footer() || view->GroupedColumnCount() > 0 ||
      view->Preview()->Active() || view->OptionsView()->NewItemRow())
    return false;
  TcxGridBandedRowsViewInfo* rows = layout->BandedRowsViewInfo();
  for (int p = 0; p < rows->Count(); ++p)
    if (!dynamic_cast<TcxGridBandedDataRowViewInfo*>(rows->Items(p))) return false;
  const int delta = LeftPos() - layout->LaidOutLeftPos();
  if (delta == 0) return true;
  layout->HeaderViewInfo()->CalculatePart();
  for (int p = 0; p < rows->Count(); ++p) {
    auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(rows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i) {
      // Laid out again under its header: the editor's parts take their places anew.
      TcxGridTableDataCellViewInfo* cell = row->Cells(i);
      if (cell && cell->Calculated && view->VisibleColumns(i)->CanScroll()) row->CalculateCell(i);
    }
    if (row->BandedCellsArea()->GetVisible()) row->BandedCellsArea()->CalculateItems();
  }
  layout->SetLaidOutLeftPos(LeftPos());
  view->InvalidateRect(layout->GetScrollableAreaBounds());
  site->UpdateScrollBars();
  return true;
}
