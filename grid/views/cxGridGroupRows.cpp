/*
 * Lays out and paints group rows, each made of one caption cell plus the parts inherited from the
 * plain row. MainCalculate places the row first and the cell inside it, and neither moving nor
 * painting touches a cell that has not been calculated. In an expanded row the bottom border and
 * the separator are split one expand-button area from the left. The two indent-bounds methods give
 * the left pieces, and the painters fill them through FillGridRowIndent.
 */
#include "grid/views/cxGridGroupRows.h"

#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGridTableViewHeaders.h"

IMPLEMENT_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)
IMPLEMENT_CLASS(TcxGridGroupRowPainter, TcxCustomGridRowPainter)
IMPLEMENT_CLASS(TcxGridGroupCellPainter, TcxCustomGridCellPainter)

void FillGridRowIndent(TcxCanvas* ACanvas, TcxGridTableView* AView, int ALevel, const TRect& R) {
  // An empty rectangle is the normal case for a collapsed row, and it saves looking up the style.
  if (R.IsEmpty()) return;
  TcxViewStyleParams params;
  // No record is passed, so the level alone selects the colour. The group cell does the opposite
  // in GetViewParams: it passes its record and -1 as the level.
  static_cast<TcxGridTableViewStyles*>(AView->Styles())->GetGroupParams(nullptr, ALevel, params);
  ACanvas->SetBrushColor(params.Color);
  ACanvas->FillRect(R);
}

// ---------------------------------------------------------------------------------------------
// Group cell

TcxGridGroupCellViewInfo::TcxGridGroupCellViewInfo(TcxGridGroupRowViewInfo* ARow)
    : TcxGridCellViewInfo(ARow) {}

TcxGridGroupRowViewInfo* TcxGridGroupCellViewInfo::Row() const {
  // The cast holds because the constructor takes nothing but a group row.
  return static_cast<TcxGridGroupRowViewInfo*>(RecordViewInfo());
}

AnsiString TcxGridGroupCellViewInfo::GetText() {
  // A missing record or one that is not a group row gives an empty text.
  auto* row = dynamic_cast<TcxGridGroupRow*>(GridRecord());
  return row ? row->GetDisplayCaption() : AnsiString();
}

TRect TcxGridGroupCellViewInfo::GetTextAreaBounds() {
  TRect r = TcxGridCellViewInfo::GetTextAreaBounds();
  // With an expand-button area of 20 and borders of 1, the text starts 20 further right and ends 1
  // earlier on the right and at the bottom.
  r.Left += TableViewInfo()->ExpandButtonAreaWidth;
  // The borders are the cell's own: the text stays off them.
  r.Right -= GetBorderWidthOf(bRight);
  r.Bottom -= GetBorderWidthOf(bBottom);
  return r;
}

TBitmap* TcxGridGroupCellViewInfo::GetBackgroundBitmap() { return Row()->GetBackgroundBitmap(); }

TcxBorders TcxGridGroupCellViewInfo::GetBorders() {
  return TableViewInfo()->GetCellBorders(true, true);
}

void TcxGridGroupCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  static_cast<TcxGridTableViewStyles*>(TableView()->Styles())
      ->GetGroupParams(GridRecord(), -1, AParams);
}

bool TcxGridGroupCellViewInfo::HasCustomDraw() {
  return TcxGridCellViewInfo::HasCustomDraw() ||
         static_cast<TcxGridTableView*>(TableView())->HasCustomDrawGroupCell();
}

bool TcxGridGroupCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  // The general cell drawing goes first, and the group cell event is called only if that did not
  // finish the job. A false result leaves the cell to the default painting.
  if (TcxGridCellViewInfo::HasCustomDraw() && TcxGridCellViewInfo::CustomDraw(ACanvas)) return true;
  bool done = false;
  static_cast<TcxGridTableView*>(TableView())->DoCustomDrawGroupCell(ACanvas, this, done);
  return done;
}

TRect TcxGridGroupCellViewInfo::GetBottomBorderIndentBounds() {
  if (!Borders.Contains(bBottom) || !Row()->IsExpanded()) return TRect();
  TRect r = GetBorderBounds(bBottom);
  // Cuts the border after the expand-button area: a border at 40..300 with an area of 20 leaves
  // 40..60. A cell narrower than the area keeps its own right edge.
  r.Right = std::min(r.Right, Bounds.Left + TableViewInfo()->ExpandButtonAreaWidth);
  return r.Right > r.Left ? r : TRect();
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridGroupCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridGroupCellPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Group row

TcxGridGroupRowViewInfo::TcxGridGroupRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo,
                                                 TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARowsViewInfo, ARecord),
      FGroupCell(std::make_unique<TcxGridGroupCellViewInfo>(this)) {}

TcxGridGroupRowViewInfo::~TcxGridGroupRowViewInfo() = default;

// A row without a record counts as collapsed.
bool TcxGridGroupRowViewInfo::IsExpanded() { return GridRecord() && GridRecord()->GetExpanded(); }

void TcxGridGroupRowViewInfo::MainCalculate(int ALeft, int ATop) {
  // Has to run first, as the cell is placed from the row's bounds and content. The cell takes the
  // data height only, so whatever the row adds below the data stays outside it.
  TcxCustomGridRowViewInfo::MainCalculate(ALeft, ATop);
  FGroupCell->ResetParams();
  FGroupCell->Calculate(GetContentLeft(), Bounds.Top, GetContentWidth(), GetDataHeight());
}

void TcxGridGroupRowViewInfo::OffsetRecord(int DX, int DY) {
  TcxCustomGridRowViewInfo::OffsetRecord(DX, DY);
  // A cell that was not calculated has no place to shift; MainCalculate will give it one.
  if (FGroupCell->Calculated) FGroupCell->Offset(DX, DY);
}

TRect TcxGridGroupRowViewInfo::GetExpandButtonAreaBounds() {
  const int left = GetContentLeft();
  return TRect(left, Bounds.Top, left + RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth,
               Bounds.Top + GetDataHeight());
}

void TcxGridGroupRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  R = Bounds.IsEmpty() ? TRect() : ExpandButtonIn(GetExpandButtonAreaBounds());
}

TRect TcxGridGroupRowViewInfo::GetSeparatorBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetSeparatorBounds();
  if (IsExpanded()) r.Left += RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
  return r;
}

TRect TcxGridGroupRowViewInfo::GetSeparatorIndentBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetSeparatorBounds();
  // The indent ends where the row's own separator starts. For an inherited separator at 40..300
  // and an area of 20, an expanded row gets an indent of 40..60 and a separator of 60..300. A
  // collapsed row gets 40..40, which is returned as empty.
  r.Right = GetSeparatorBounds().Left;
  return r.Right > r.Left && r.Bottom > r.Top ? r : TRect();
}

TBitmap* TcxGridGroupRowViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      TableView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroup));
}

bool TcxGridGroupRowViewInfo::CanSize() {
  return TableView()->OptionsCustomize()->GroupRowSizing();
}

void TcxGridGroupRowViewInfo::CheckRowHeight(int& AHeight) {
  TableView()->OptionsView()->CheckGroupRowHeight(AHeight);
}

// The sizing object measures the data part, which is what GroupRowHeight gives a group row.
void TcxGridGroupRowViewInfo::SetRowHeight(int Value) {
  TableView()->OptionsView()->SetGroupRowHeight(Value);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridGroupRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridGroupRowPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painters

TcxGridGroupRowPainter::TcxGridGroupRowPainter(TcxCanvas* ACanvas,
                                               TcxGridGroupRowViewInfo* AViewInfo)
    : TcxCustomGridRowPainter(ACanvas, AViewInfo) {}

TcxGridGroupRowViewInfo* TcxGridGroupRowPainter::GroupRow() const {
  return static_cast<TcxGridGroupRowViewInfo*>(ViewInfo());
}

void TcxGridGroupRowPainter::Paint() {
  TcxGridGroupCellViewInfo* cell = GroupRow()->GroupCellViewInfo();
  // The cell goes first because it serves as the row's background; painted later, it would cover
  // the inherited parts.
  if (cell->Calculated) cell->Paint(Canvas());
  TcxCustomGridRowPainter::Paint();
}

void TcxGridGroupRowPainter::DrawSeparator() {
  TcxGridGroupRowViewInfo* row = GroupRow();
  FillGridRowIndent(Canvas(), row->TableView(), row->GridRecord()->Level(),
                    row->GetSeparatorIndentBounds());
  TcxCustomGridRowPainter::DrawSeparator();
}

void TcxGridGroupCellPainter::DrawBorder(TcxBorder ASide) {
  TcxCustomGridCellPainter::DrawBorder(ASide);
  // The inherited border is drawn in full, then its left piece is painted over with the indent
  // colour. The other sides have no such piece.
  if (ASide != bBottom) return;
  auto* cell = static_cast<TcxGridGroupCellViewInfo*>(ViewInfo());
  FillGridRowIndent(Canvas(), static_cast<TcxGridTableView*>(cell->TableView()),
                    cell->GridRecord()->Level(), cell->GetBottomBorderIndentBounds());
}
