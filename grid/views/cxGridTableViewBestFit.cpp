// A column's best fit: the widest of its data cells (measured by the item), its header with the
// sorting mark, filter button and glyph beside the caption, its footer's summary text and its
// group footers' summary texts on screen. Fitting a column only to its cells would clip a caption
// wider than every value under it.

#include <algorithm>

#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "grid/views/cxGridTableViewHeaders.h"

namespace {
// The cell of AColumn in a column container (the header, the footer, a group footer): nil when
// the container holds no cell of it.
TcxGridColumnHeaderViewInfo* CellOf(TcxGridColumnContainerViewInfo* AContainer,
                                    TcxGridColumn* AColumn, int* AIndex = nullptr) {
  if (!AContainer) return nullptr;
  AContainer->CheckItems();
  for (int i = 0; i < AContainer->Count(); ++i)
    if (AContainer->GetColumn(i) == AColumn) {
      if (AIndex) *AIndex = i;
      return AContainer->Items(i);
    }
  return nullptr;
}
} // namespace

int TcxGridColumn::CalculateBestFitWidth() {
  int width = TcxCustomGridTableItem::CalculateBestFitWidth();
  TcxGridTableView* view = GridView();
  auto* layout = view ? dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  if (!layout) return width;
  const bool last = VisibleIndex() >= 0 && VisibleIndex() == view->VisibleColumnCount() - 1;
  const TcxBorders borders = layout->GetCellBorders(last, false);
  for (TcxBorder side : {bLeft, bRight})
    if (borders.Contains(side)) width += layout->GetGridLineWidth();
  if (VisibleIndex() < 0) return width;
  if (view->OptionsView()->Header())
    if (TcxGridColumnHeaderViewInfo* header = CellOf(layout->HeaderViewInfo(), this))
      width = std::max(width, header->GetBestFitWidth());
  int index = -1;
  if (view->OptionsView()->Footer())
    if (TcxGridColumnHeaderViewInfo* footer = CellOf(layout->FooterViewInfo(), this, &index))
      width = std::max(width, footer->GetBestFitWidth());
  if (index < 0) CellOf(layout->HeaderViewInfo(), this, &index);
  if (index < 0) return width;
  TcxGridRowsViewInfo* rows = layout->RowsViewInfo();
  for (int i = 0; i < rows->Count(); ++i)
    if (auto* row = dynamic_cast<TcxCustomGridRowViewInfo*>(rows->Items(i)))
      if (TcxGridRowFootersViewInfo* footers = row->FootersViewInfo())
        width = std::max(width, footers->GetBestFitWidth(index));
  return width;
}
