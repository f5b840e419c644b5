/*
 * Handles the row that takes a new record at the top of the rows area: its option text, its
 * layout, its painting and what happens when focus leaves it. CalculateNewItemRow builds the
 * layout while the rows are calculated and moves RowsAreaBounds.Top down by its height, so the
 * records start under it. GetShowInfoText is the switch the painter asks for both the background
 * and the choice between cells and info text. The rows painter draws this row and then the
 * records. On loss of focus the controller ends the edit before it takes the focus off the row.
 */
#include "grid/views/cxGridNewItemRow.h"

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/classes/ResStrings.h"

IMPLEMENT_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)
IMPLEMENT_CLASS(TcxGridNewItemRowPainter, TcxGridDataRowPainter)

RESOURCESTRING(scxGridNewItemRowInfoText, "Click here to add a new row")

// ---------------------------------------------------------------------------------------------
// Option

AnsiString TcxGridTableOptionsView::NewItemRowInfoText() const {
  return FIsNewItemRowInfoTextAssigned ? FNewItemRowInfoText
                                       : GetResourceString(&scxGridNewItemRowInfoText);
}

void TcxGridTableOptionsView::SetNewItemRowInfoText(const AnsiString& Value) {
  // Compared with the text in force before the fields change. Assigning the default text while
  // none is assigned therefore marks it as assigned but causes no new layout.
  const bool changed = Value != NewItemRowInfoText();
  FNewItemRowInfoText = Value;
  FIsNewItemRowInfoTextAssigned = true;
  if (changed) LayoutChanged();
}

bool TcxGridTableOptionsView::IsNewItemRowInfoTextStored() const {
  return FIsNewItemRowInfoTextAssigned &&
         FNewItemRowInfoText != GetResourceString(&scxGridNewItemRowInfoText);
}

// ---------------------------------------------------------------------------------------------
// Rows layout: the new-item row's place

void TcxGridRowsViewInfo::Clear() {
  // The row is held apart from the base class's items, so it has to be dropped here.
  FNewItemRow.reset();
  TcxCustomGridRecordsViewInfo::Clear();
}

int TcxGridRowsViewInfo::NewItemRowHeight() { return FNewItemRow ? FNewItemRow->GetHeight() : 0; }

void TcxGridRowsViewInfo::CalculateNewItemRow() {
  TcxCustomGridRecord* record = TableView()->OptionsView()->NewItemRow()
                                    ? TableView()->TableViewData()->NewItemRecord()
                                    : nullptr;
  // Made anew with every calculation, as the rows are: its height follows the options.
  FNewItemRow.reset();
  if (!record) return;
  // The reset above must come first. A record layout made while its record still has one does not
  // register with the record, and a plain assignment would build the new layout before the old one
  // goes.
  FNewItemRow = std::make_unique<TcxGridNewItemRowViewInfo>(this, record);
  // Clamped so that a row higher than the area leaves a rows area of height 0 instead of an
  // inverted one. With Bounds from 0 to 20 and a row of 25, Top becomes 20 and Calculate lays out
  // no records.
  RowsAreaBounds.Top = std::min(RowsAreaBounds.Top + FNewItemRow->GetHeight(), Bounds.Bottom);
  // A layout that only counts the rows of a page upwards places nothing.
  if (GridViewInfo()->CalculateDown) FNewItemRow->MainCalculate(GetItemLeftBound(0), Bounds.Top);
}

TcxCustomGridHitTest* TcxGridRowsViewInfo::GetNewItemRowHitTest(const TPoint& P) {
  // A row made during an upward count exists but has no bounds, so Calculated is tested as well.
  if (!FNewItemRow || !FNewItemRow->Calculated || !PtInRect(FNewItemRow->Bounds, P)) return nullptr;
  return FNewItemRow->GetRecordHitTest(P);
}

// ---------------------------------------------------------------------------------------------
// Layout

int TcxGridNewItemRowViewInfo::CalculateHeight() {
  // The value lasts as long as this layout object, which each calculation replaces. A data row of
  // 20 and a separator of 6 give 26.
  if (FHeight == 0)
    FHeight =
        RowsViewInfo()->DataRowHeight + TableView()->OptionsView()->NewItemRowSeparatorWidth();
  return FHeight;
}

int TcxGridNewItemRowViewInfo::GetBottomPartHeight() {
  return TableView()->OptionsView()->NewItemRowSeparatorWidth();
}

TRect TcxGridNewItemRowViewInfo::GetSeparatorBounds() {
  TRect r = Bounds;
  // In a row lower than the separator is wide, the strip stops at the row's top.
  r.Top = std::max(r.Bottom - TableView()->OptionsView()->NewItemRowSeparatorWidth(), r.Top);
  return r;
}

// Pairs with GetCellWidth: both take the whole header cell, where the base class takes the data
// left edge and real width.
int TcxGridNewItemRowViewInfo::GetCellLeft(int AIndex) {
  return RowsViewInfo()->TableViewInfo()->HeaderViewInfo()->Items(AIndex)->Bounds.Left;
}

int TcxGridNewItemRowViewInfo::GetCellWidth(int AIndex) {
  return RowsViewInfo()->TableViewInfo()->HeaderViewInfo()->Items(AIndex)->Bounds.Width();
}

bool TcxGridNewItemRowViewInfo::GetShowInfoText() {
  // Both conditions count: when the view loses the focus, the row shows its info text again even
  // if it is still the focused row.
  return !(TableView()->DataController()->IsNewItemRowFocused() && TableView()->IsFocusedView());
}

TRect TcxGridNewItemRowViewInfo::GetInfoTextBounds() {
  const TRect client = RowsViewInfo()->TableViewInfo()->ClientBounds;
  const TRect rows = RowsViewInfo()->Bounds;
  TRect r(std::max(Bounds.Left, std::max(client.Left, rows.Left)), Bounds.Top,
          std::min(Bounds.Right, client.Right), Bounds.Top + GetDataHeight());
  // A row scrolled out to the left gives a right edge before the left one. With the row ending at
  // -100 and the client starting at 0, the width becomes 0.
  if (r.Right < r.Left) r.Right = r.Left;
  return r;
}

void TcxGridNewItemRowViewInfo::GetInfoTextParams(TcxViewStyleParams& AParams) {
  static_cast<TcxGridTableViewStyles*>(TableView()->Styles())
      ->GetViewParams(TcxGridTableViewStyles::vsNewItemRowInfoText, GridRecord(), nullptr, AParams);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridNewItemRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridNewItemRowPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painters

TcxGridNewItemRowPainter::TcxGridNewItemRowPainter(TcxCanvas* ACanvas,
                                                   TcxGridNewItemRowViewInfo* AViewInfo)
    : TcxGridDataRowPainter(ACanvas, AViewInfo) {}

TcxGridNewItemRowViewInfo* TcxGridNewItemRowPainter::NewItemRow() const {
  return static_cast<TcxGridNewItemRowViewInfo*>(ViewInfo());
}

bool TcxGridNewItemRowPainter::GetShowCells() { return !NewItemRow()->GetShowInfoText(); }

void TcxGridNewItemRowPainter::DrawBackground() {
  TcxGridNewItemRowViewInfo* row = NewItemRow();
  if (!row->GetShowInfoText()) {
    TcxGridDataRowPainter::DrawBackground();
    return;
  }
  // The separator strip is left out here, since DrawNewItemRowSeparator paints it.
  const TRect r(row->Bounds.Left, row->Bounds.Top, row->Bounds.Right,
                row->Bounds.Top + row->GetDataHeight());
  if (DrawBackgroundBitmap(Canvas(), r)) return;
  TcxViewStyleParams params;
  row->GetInfoTextParams(params);
  Canvas()->SetBrushColor(params.Color);
  Canvas()->FillRect(r);
}

void TcxGridNewItemRowPainter::Paint() {
  // The base class paints first, so the text and the separator land on top of what it draws.
  TcxGridDataRowPainter::Paint();
  if (NewItemRow()->GetShowInfoText()) DrawInfoText();
  DrawNewItemRowSeparator();
}

void TcxGridNewItemRowPainter::DrawInfoText() {
  TcxGridNewItemRowViewInfo* row = NewItemRow();
  const AnsiString text = row->TableView()->OptionsView()->NewItemRowInfoText();
  if (text.empty()) return;
  TcxViewStyleParams params;
  row->GetInfoTextParams(params);
  if (params.Font) Canvas()->SetFont(params.Font);
  Canvas()->Font()->SetColor(params.TextColor);
  // A clear brush keeps the text output from filling its rectangle. The solid style is put back
  // afterwards, because later fills on this canvas would otherwise paint nothing.
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->DrawText(text, row->GetInfoTextBounds(),
                     cxAlignHCenter | cxAlignVCenter | cxSingleLine | cxShowEndEllipsis);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TcxGridNewItemRowPainter::DrawNewItemRowSeparator() {
  TcxGridNewItemRowViewInfo* row = NewItemRow();
  TcxGridTableView* view = row->TableView();
  TcxCustomLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  TColor color = view->OptionsView()->NewItemRowSeparatorColor();
  if (color == clDefault) color = painter->DefaultHeaderColor();
  const TRect r = row->GetSeparatorBounds();
  painter->DrawHeader(Canvas(), r, r, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false,
                      false, "", nullptr, painter->DefaultHeaderTextColor(), color);
}

// ---------------------------------------------------------------------------------------------
// Rows painter: the new-item row before the others

void TcxGridRowsPainter::Paint() {
  // This row is not among the record items, so it gets its painter here.
  auto* rows = static_cast<TcxGridRowsViewInfo*>(ViewInfo());
  if (TcxGridNewItemRowViewInfo* row = rows->NewItemRowViewInfo())
    if (row->Calculated)
      if (std::unique_ptr<TcxCustomGridCellPainter> painter = row->CreatePainter(Canvas()))
        painter->MainPaint();
  TcxCustomGridRecordsPainter::Paint();
}

// ---------------------------------------------------------------------------------------------
// Controller: focus leaving the view leaves the new-item row

// The editor gives its value to the record first, so that leaving the row posts what was typed;
// then the row loses the focus (posting the new record) and the base hides the editor.
void TcxGridTableController::BeforeKillFocus() {
  TcxGridTableView* view = static_cast<TcxGridTableView*>(GridView());
  if (IsNewItemRowFocused() && !view->GetIsDestroying()) {
    TcxGridViewDestroyGuard guard(view);
    // Ending the edit and leaving the row can both run handlers that free the view, so the guard
    // is asked after each before anything else is touched.
    EditingController()->HideEdit(true);
    if (!guard.Alive()) return;
    DataController()->SetNewItemRowFocused(false);
    if (!guard.Alive()) return;
  }
  TcxCustomGridTableController::BeforeKillFocus();
}
