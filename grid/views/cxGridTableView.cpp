#include "grid/views/cxGridTableView.h"

#include "grid/data/cxCustomDataSummary.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS_FACTORY(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
IMPLEMENT_CLASS_FACTORY(TcxGridColumn, TcxCustomGridTableItem)
IMPLEMENT_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
IMPLEMENT_CLASS(TcxGridDataRow, TcxCustomGridRow)
IMPLEMENT_CLASS(TcxGridNewItemRow, TcxGridDataRow)
IMPLEMENT_CLASS(TcxGridGroupRow, TcxCustomGridRow)
IMPLEMENT_CLASS_FACTORY(TcxGridViewData, TcxCustomGridTableViewData)
IMPLEMENT_CLASS_FACTORY(TcxGridTableView, TcxCustomGridTableView)

namespace {
// The view's class is known to the view registry and its items to stored form descriptions.
const bool Registered = [] {
  cxGridRegisteredViews().Register(TcxGridTableView::StaticClass(), "Table");
  RegisterClass(TcxGridColumn::StaticClass());
  RegisterClass(TcxGridItemDataBinding::StaticClass());
  return true;
}();
} // namespace

// ---------------------------------------------------------------------------------------------
// Columns

void TcxGridColumnOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridColumnOptions*>(Source))
    SetHorzSizing(source->FHorzSizing);
  TcxCustomGridTableItemOptions::Assign(Source);
}

void TcxGridColumnOptions::SetHorzSizing(bool Value) {
  if (!SetIfChanged(FHorzSizing, Value)) return;
  Changed();
}

TcxGridTableView* TcxGridColumn::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableItem::GridView());
}

TcxCustomGridTableItemOptionsClass TcxGridColumn::GetOptionsClass() {
  return TcxCustomGridTableItemOptionsClass::Of<TcxGridColumnOptions>();
}

void TcxGridColumn::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxCustomGridTableItem::GetStoredProperties(AList);
  AList.push_back("GroupIndex");
  AList.push_back("Width");
}

bool TcxGridColumn::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "GroupIndex") AValue = Variant(GroupIndex());
  else if (AName == "Width") AValue = Variant(Width());
  else return TcxCustomGridTableItem::GetStoredPropertyValue(AName, AValue);
  return true;
}

void TcxGridColumn::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "GroupIndex") SetGroupIndex(AValue.AsInteger());
  else if (AName == "Width") SetWidth(AValue.AsInteger());
  else TcxCustomGridTableItem::SetStoredPropertyValue(AName, AValue);
}

// ---------------------------------------------------------------------------------------------
// Rows

void TcxGridGroupRow::DoCollapse(bool ARecursive) {
  DataController()->Groups()->ChangeExpanding(Index(), false, ARecursive);
}

void TcxGridGroupRow::DoExpand(bool ARecursive) {
  DataController()->Groups()->ChangeExpanding(Index(), true, ARecursive);
}

bool TcxGridGroupRow::GetIsParent() {
  return Level() < DataController()->Groups()->GetGroupingItemCount();
}

AnsiString TcxGridGroupRow::GetDisplayCaption() {
  TcxCustomGridTableView* view = GridView();
  const int item = DataController()->Groups()->GetGroupingItemIndex(Level());
  AnsiString text = Format("%s : %s", {view->Items(item)->Caption(), GetDisplayText(-1)});
  if (DataController()->HasSummary()) {
    const AnsiString summary = DataController()->Summary()->GetGroupSummaryText(Index());
    if (!summary.empty()) text += " " + summary;
  }
  return text;
}

bool TcxGridViewData::HasNewItemRecord() {
  return static_cast<TcxGridTableView*>(GridView())->NewItemRow();
}

std::unique_ptr<TcxCustomGridRecord> TcxGridViewData::CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                                   int AIndex) {
  if (ARowInfo.Level < DataController()->Groups()->GetGroupingItemCount())
    return std::make_unique<TcxGridGroupRow>(this, ARowInfo, AIndex);
  return std::make_unique<TcxGridDataRow>(this, ARowInfo, AIndex);
}

std::unique_ptr<TcxCustomGridRecord> TcxGridViewData::CreateNewItemRecord() {
  return std::make_unique<TcxGridNewItemRow>(this, TcxDataRowInfo(), -1);
}

// ---------------------------------------------------------------------------------------------
// TcxGridTableView

int TcxGridTableView::GroupedColumnCount() {
  return DataController()->Groups()->GetGroupingItemCount();
}

TcxGridColumn* TcxGridTableView::GroupedColumns(int Index) {
  return Columns(DataController()->Groups()->GetGroupingItemIndex(Index));
}

void TcxGridTableView::SetNewItemRow(bool Value) {
  if (!SetIfChanged(FNewItemRow, Value)) return;
  ViewData()->CheckNewItemRecord();
  DataController()->SetUseNewItemRow(Value);
}

// The table's own controller, painter and layout are built on these bases.
TcxCustomGridControllerClass TcxGridTableView::GetControllerClass() {
  return TcxCustomGridControllerClass::Of<TcxCustomGridController>();
}
TcxCustomGridPainterClass TcxGridTableView::GetPainterClass() {
  return TcxCustomGridPainterClass::Of<TcxCustomGridPainter>();
}
TcxCustomGridViewDataClass TcxGridTableView::GetViewDataClass() {
  return TcxCustomGridViewDataClass::Of<TcxGridViewData>();
}
TcxCustomGridViewInfoClass TcxGridTableView::GetViewInfoClass() {
  return TcxCustomGridViewInfoClass::Of<TcxCustomGridViewInfo>();
}
TcxCustomGridTableItemClass TcxGridTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridColumn>();
}
