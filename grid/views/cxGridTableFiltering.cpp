/*
 * Keeps a table view's filtering options, decides whether the filter box shows, and opens the
 * dialog that edits the filter. The options hold no conditions themselves: these live in the
 * filter of the view's data controller, which is reached through the view each time. The view's
 * own methods here describe its filterable items by index for the filter builder and name the
 * options class to create.
 */
#include "grid/views/cxGridTableFiltering.h"

#include "grid/data/cxCustomData.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/filter/cxFilterDialog.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridTableView.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomGridTableFiltering, TcxCustomGridOptions)
BEGIN_PUBLISHED(TcxGridTableFiltering, TcxCustomGridTableFiltering)
  PUBLISH_PROPERTY_DEFAULT(CustomizeDialog, true)
  PUBLISH_PROPERTY_DEFAULT(DropDownWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxDropDownCount, 15)
  PUBLISH_PROPERTY_DEFAULT(Visible, fvNonEmpty)
END_PUBLISHED(TcxGridTableFiltering, TcxCustomGridTableFiltering)

TcxCustomGridTableView* TcxCustomGridTableFiltering::GridView() const {
  // The cast is unchecked, so these options may belong only to a table view.
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridOptions::GridView());
}

void TcxCustomGridTableFiltering::Assign(TPersistent* Source) {
  // Values go through the setters, so a copied change updates the layout just as a direct one
  // does. A source of another type skips this block and reaches only the inherited Assign.
  if (auto* source = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
    SetCustomizeDialog(source->FCustomizeDialog);
    SetDropDownWidth(source->FDropDownWidth);
    SetMaxDropDownCount(source->FMaxDropDownCount);
    SetVisible(source->FVisible);
  }
  TcxCustomGridOptions::Assign(Source);
}

bool TcxCustomGridTableFiltering::IsFilterBoxShown() const {
  switch (FVisible) {
  case fvAlways: return true;
  case fvNonEmpty: return !GridView()->DataController()->Filter()->HasNoConditions();
  case fvNever: return false;
  }
  return false;
}

void TcxCustomGridTableFiltering::SetCustomizeDialog(bool Value) {
  if (!SetIfChanged(FCustomizeDialog, Value)) return;
  LayoutChanged();
}

void TcxCustomGridTableFiltering::SetDropDownWidth(int Value) {
  SetIfChanged(FDropDownWidth, cxBoundSize(Value));
}

void TcxCustomGridTableFiltering::SetMaxDropDownCount(int Value) {
  // A negative count becomes 0, which GetDropDownCount treats as no limit.
  SetIfChanged(FMaxDropDownCount, std::max(Value, 0));
}

void TcxCustomGridTableFiltering::SetVisible(TcxGridTableFilterVisible Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  LayoutChanged();
}

int TcxCustomGridTableFiltering::GetDropDownCount(int ACount) const {
  // With a maximum of 15, 40 values give 15 and 10 give 10; with a maximum of 0, 40 stay 40.
  return FMaxDropDownCount != 0 && ACount >= FMaxDropDownCount ? FMaxDropDownCount : ACount;
}

void TcxCustomGridTableFiltering::BuilderApplied(TObject*) {
  // The builder calls this through the event passed in ShowFilterDialog, so the filter is switched
  // on from here and not from that method's result.
  GridView()->DataController()->Filter()->SetActive(true);
}

bool TcxCustomGridTableFiltering::ShowFilterDialog(TcxCustomGridTableItem* AItem) {
  TcxCustomGridTableView* view = GridView();
  TcxDataFilterCriteria* filter = view->DataController()->Filter();
  TcxCustomGrid* grid = view->Grid();
  TcxLookAndFeel* lookAndFeel = grid ? grid->LookAndFeel() : nullptr;
  // Without an item there is no single column to edit, so the builder opens for the whole filter;
  // it also opens when NeedsFilterBuilder says so for the current criteria.
  if (!AItem || NeedsFilterBuilder(filter))
    return ShowFilterControlDialog(view, lookAndFeel, clDefault, "",
                                   view->OnFilterControlDialogShow(),
                                   MakeEvent<&TcxCustomGridTableFiltering::BuilderApplied>(this));
  // The leading :: is needed because this method hides the free function of the same name.
  const bool ok = ::ShowFilterDialog(filter, AItem, AItem->GetActualProperties(), lookAndFeel,
                                     AItem->DataBinding()->GetValueTypeClass(), AItem->Caption());
  // A dialog that returns false leaves the filter's active state as it was.
  if (ok) filter->SetActive(true);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// The view as the filter builder's link

TClassRef<TcxCustomGridTableFiltering, TcxCustomGridView>
TcxCustomGridTableView::GetFilteringClass() {
  return TClassRef<TcxCustomGridTableFiltering,
                   TcxCustomGridView>::Of<TcxCustomGridTableFiltering>();
}

void TcxCustomGridTableView::SetFiltering(TcxCustomGridTableFiltering* Value) {
  // The values are copied into the view's existing options object; the pointer passed in is not
  // kept.
  FFiltering->Assign(Value);
}

AnsiString TcxCustomGridTableView::GetItemCaption(int Index) {
  return Index >= 0 && Index < FilterableItemCount() ? FilterableItems(Index)->Caption()
                                                     : AnsiString();
}

TcxFilterCriteria* TcxCustomGridTableView::GetCriteria() { return DataController()->Filter(); }

TcxFilterItemLink TcxCustomGridTableView::GetItemLink(int Index) {
  // The link is the item's ID, not its position among the filterable items; -1 stands for an index
  // out of range.
  return Index >= 0 && Index < FilterableItemCount() ? FilterableItems(Index)->ID() : -1;
}

AnsiString TcxCustomGridTableView::GetItemFieldName(int) { return AnsiString(); }

TcxCustomEditProperties* TcxCustomGridTableView::GetItemProperties(int Index) {
  return Index >= 0 && Index < FilterableItemCount() ? FilterableItems(Index)->GetActualProperties()
                                                     : nullptr;
}

TcxValueTypeClass TcxCustomGridTableView::GetItemValueType(int Index) {
  return Index >= 0 && Index < FilterableItemCount()
             ? FilterableItems(Index)->DataBinding()->GetValueTypeClass()
             : TcxValueTypeClass();
}

TClassRef<TcxCustomGridTableFiltering, TcxCustomGridView> TcxGridTableView::GetFilteringClass() {
  return TClassRef<TcxCustomGridTableFiltering, TcxCustomGridView>::Of<TcxGridTableFiltering>();
}
