// The record views' cell options (automatic height, end ellipsis, line limit) and editor
// buttons in cells that are not being edited: the view's and the item's options and the answer
// a data cell takes from them.

#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridCustomTableView.h"
#include "grid/views/cxGridRows.h"
#include "platform/rtl/System.h"

BEGIN_PUBLISHED(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
  PUBLISH_PROPERTY_DEFAULT(CellAutoHeight, false)
  PUBLISH_PROPERTY_DEFAULT(CellEndEllipsis, false)
  PUBLISH_PROPERTY_DEFAULT(CellTextMaxLineCount, 0)
  PUBLISH_PROPERTY_DEFAULT(ShowEditButtons, gsebNever)
END_PUBLISHED(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)

void TcxCustomGridTableOptionsView::Assign(TPersistent* Source) {
  // A source of another class skips this block and goes straight to the inherited Assign. The
  // setters are used instead of the fields, so each option that really differs notifies the view
  // by itself.
  if (auto* source = dynamic_cast<TcxCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(source->FCellAutoHeight);
    SetCellEndEllipsis(source->FCellEndEllipsis);
    SetCellTextMaxLineCount(source->FCellTextMaxLineCount);
    SetShowEditButtons(source->FShowEditButtons);
  }
  TcxCustomGridOptionsView::Assign(Source);
}

// Cell heights depend on this option, so a change reports a new size, while the ellipsis and
// button setters ask only for a new layout.
void TcxCustomGridTableOptionsView::SetCellAutoHeight(bool Value) {
  if (SetIfChanged(FCellAutoHeight, Value)) GridView()->SizeChanged();
}

void TcxCustomGridTableOptionsView::SetCellEndEllipsis(bool Value) {
  if (SetIfChanged(FCellEndEllipsis, Value)) LayoutChanged();
}

void TcxCustomGridTableOptionsView::SetCellTextMaxLineCount(int Value) {
  // The value is clamped before the comparison: -3 becomes 0, and if 0 is already stored nothing
  // is notified.
  if (SetIfChanged(FCellTextMaxLineCount, std::max(Value, 0))) GridView()->SizeChanged();
}

void TcxCustomGridTableOptionsView::SetShowEditButtons(TcxGridShowEditButtons Value) {
  if (!SetIfChanged(FShowEditButtons, Value)) return;
  LayoutChanged();
}

// The item's own setting wins and only isebDefault falls through to the view's. For example,
// isebNever hides the buttons even under gsebAlways, while isebDefault under gsebForFocusedRecord
// returns AIsFocusedRecord.
bool TcxCustomGridTableItem::ShowButtons(bool AIsFocusedRecord) {
  switch (Options()->ShowEditButtons()) {
  case isebAlways: return true;
  case isebNever: return false;
  case isebDefault: break;
  }
  TcxCustomGridTableView* view = GridView();
  auto* options = view ? ClassCast<TcxCustomGridTableOptionsView>(view->OptionsView()) : nullptr;
  // An item without a view, or whose view has options of another class, shows no buttons.
  if (!options) return false;
  switch (options->ShowEditButtons()) {
  case gsebAlways: return true;
  case gsebForFocusedRecord: return AIsFocusedRecord;
  case gsebNever: return false;
  }
  return false;
}

// The view's DrawRecordFocused decides what counts as focused here, so the buttons follow how the
// record is drawn.
bool TcxGridTableDataCellViewInfo::ShowButtons() {
  return FItem->ShowButtons(TableView()->DrawRecordFocused(GridRecord()));
}
