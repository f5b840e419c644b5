#include "grid/views/cxGridTableView.h"

#include "grid/views/cxGridRows.h"

#include <algorithm>

#include "grid/data/cxCustomDataSummary.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS_FACTORY(TcxGridTableOptionsView, TcxCustomGridOptionsView)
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
// Options

TcxGridTableOptionsView::TcxGridTableOptionsView(TcxCustomGridView* AGridView)
    : TcxCustomGridOptionsView(AGridView) {}

TcxGridTableView* TcxGridTableOptionsView::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridOptionsView::GridView());
}

void TcxGridTableOptionsView::SizeChanged() { GridView()->SizeChanged(); }

void TcxGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(source->FColumnAutoWidth);
    SetDataRowHeight(source->FDataRowHeight);
    SetExpandButtonsForEmptyDetails(source->FExpandButtonsForEmptyDetails);
    SetFooter(source->FFooter);
    SetGridLineColor(source->FGridLineColor);
    SetGridLines(source->FGridLines);
    SetGroupByBox(source->FGroupByBox);
    SetGroupFooters(source->FGroupFooters);
    SetGroupRowHeight(source->FGroupRowHeight);
    SetHeader(source->FHeader);
    SetHeaderAutoHeight(source->FHeaderAutoHeight);
    SetHeaderEndEllipsis(source->FHeaderEndEllipsis);
    SetHeaderHeight(source->FHeaderHeight);
    SetIndicator(source->FIndicator);
    SetIndicatorWidth(source->FIndicatorWidth);
    SetNewItemRow(source->FNewItemRow);
    SetNewItemRowSeparatorColor(source->FNewItemRowSeparatorColor);
    SetNewItemRowSeparatorWidth(source->FNewItemRowSeparatorWidth);
    SetRowSeparatorColor(source->FRowSeparatorColor);
    SetRowSeparatorWidth(source->FRowSeparatorWidth);
  }
  TcxCustomGridOptionsView::Assign(Source);
}

void TcxGridTableOptionsView::SetColumnAutoWidth(bool Value) {
  if (!SetIfChanged(FColumnAutoWidth, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetDataRowHeight(int Value) {
  if (!SetIfChanged(FDataRowHeight, std::max(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {
  if (!SetIfChanged(FExpandButtonsForEmptyDetails, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetFooter(bool Value) {
  if (!SetIfChanged(FFooter, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGridLineColor(TColor Value) {
  if (!SetIfChanged(FGridLineColor, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetGridLines(TcxGridLines Value) {
  if (!SetIfChanged(FGridLines, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupByBox(bool Value) {
  if (!SetIfChanged(FGroupByBox, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupFooters(TcxGridGroupFootersMode Value) {
  if (!SetIfChanged(FGroupFooters, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupRowHeight(int Value) {
  if (!SetIfChanged(FGroupRowHeight, std::max(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetHeader(bool Value) {
  if (!SetIfChanged(FHeader, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetHeaderAutoHeight(bool Value) {
  if (!SetIfChanged(FHeaderAutoHeight, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetHeaderEndEllipsis(bool Value) {
  if (!SetIfChanged(FHeaderEndEllipsis, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetHeaderHeight(int Value) {
  if (!SetIfChanged(FHeaderHeight, std::max(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetIndicator(bool Value) {
  if (!SetIfChanged(FIndicator, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetIndicatorWidth(int Value) {
  if (!SetIfChanged(FIndicatorWidth, std::max(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetNewItemRow(bool Value) {
  if (!SetIfChanged(FNewItemRow, Value)) return;
  GridView()->ViewData()->CheckNewItemRecord();
  GridView()->DataController()->SetUseNewItemRow(Value);
}

void TcxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {
  if (!SetIfChanged(FNewItemRowSeparatorColor, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetNewItemRowSeparatorWidth(int Value) {
  if (!SetIfChanged(FNewItemRowSeparatorWidth, std::max(Value, 2))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetRowSeparatorColor(TColor Value) {
  if (!SetIfChanged(FRowSeparatorColor, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetRowSeparatorWidth(int Value) {
  if (!SetIfChanged(FRowSeparatorWidth, std::max(Value, 0))) return;
  SizeChanged();
}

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
  return static_cast<TcxGridTableView*>(GridView())->OptionsView()->NewItemRow();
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

TcxCustomGridOptionsClass TcxGridTableView::GetOptionsViewClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridTableOptionsView>();
}

void TcxGridTableView::GetStoredProperties(std::vector<AnsiString>& AList) {
  AList.push_back("GroupByBox");
  AList.push_back("NewItemRow");
  TcxCustomGridTableView::GetStoredProperties(AList);
}

bool TcxGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "GroupByBox") AValue = Variant(OptionsView()->GroupByBox());
  else if (AName == "NewItemRow") AValue = Variant(OptionsView()->NewItemRow());
  else return TcxCustomGridTableView::GetStoredPropertyValue(AName, AValue);
  return true;
}

void TcxGridTableView::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "GroupByBox") OptionsView()->SetGroupByBox(AValue.AsBoolean());
  else if (AName == "NewItemRow") OptionsView()->SetNewItemRow(AValue.AsBoolean());
  else TcxCustomGridTableView::SetStoredPropertyValue(AName, AValue);
}

// The table's own controller, painter and layout are built on these bases.
TcxCustomGridControllerClass TcxGridTableView::GetControllerClass() {
  return TcxCustomGridControllerClass::Of<TcxGridTableController>();
}
TcxCustomGridPainterClass TcxGridTableView::GetPainterClass() {
  return TcxCustomGridPainterClass::Of<TcxCustomGridPainter>();
}
TcxCustomGridViewDataClass TcxGridTableView::GetViewDataClass() {
  return TcxCustomGridViewDataClass::Of<TcxGridViewData>();
}
TcxCustomGridViewInfoClass TcxGridTableView::GetViewInfoClass() {
  return TcxCustomGridViewInfoClass::Of<TcxGridTableViewInfo>();
}
TcxCustomGridViewInfoCacheClass TcxGridTableView::GetViewInfoCacheClass() {
  return TcxCustomGridViewInfoCacheClass::Of<TcxCustomGridTableViewInfoCache>();
}
TcxCustomGridTableItemClass TcxGridTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridColumn>();
}
