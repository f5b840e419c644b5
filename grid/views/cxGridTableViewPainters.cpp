/*
 * Paints record-based grid views from their laid-out view infos. The view painter draws the fixed
 * parts and then the records, a row painter draws its cells, and a cell passes its content to its
 * editor's view info. What is already drawn can be taken out of the clip, so that later drawing
 * does not cover it. Plain text cells of one colour are filled together, and grid lines are
 * gathered during PaintContent and drawn in one call near its end. For scrolling, the table view
 * painter moves pixels where it can; otherwise a change is queued.
 */
#include "grid/views/cxGridTableViewPainters.h"

#include <cassert>
#include <cstdint>
#include <span>

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridCustomTableNavigator.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridFilterBar.h"
#include "grid/views/cxGridGroupRows.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TcxGridTableDataCellPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxCustomGridRecordPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxCustomGridRecordsPainter, TObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridTablePainter, TcxCustomGridPainter)
IMPLEMENT_CLASS_FACTORY(TcxGridTablePainter, TcxCustomGridTablePainter)
IMPLEMENT_CLASS(TcxGridRowsPainter, TcxCustomGridRecordsPainter)
IMPLEMENT_CLASS(TcxCustomGridRowPainter, TcxCustomGridRecordPainter)
IMPLEMENT_CLASS(TcxGridDataRowPainter, TcxCustomGridRowPainter)
IMPLEMENT_CLASS(TcxGridDataCellPainter, TcxGridTableDataCellPainter)

namespace {
TcxCustomGridTablePainter* TablePainterOf(TcxCustomGridView* AView) {
  return ClassCast<TcxCustomGridTablePainter>(AView->Painter());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Data cell

TcxGridTableDataCellPainter::TcxGridTableDataCellPainter(TcxCanvas* ACanvas,
                                                         TcxGridTableDataCellViewInfo* AViewInfo)
    : TcxCustomGridCellPainter(ACanvas, AViewInfo) {}

TcxGridTableDataCellViewInfo* TcxGridTableDataCellPainter::DataCell() const {
  return static_cast<TcxGridTableDataCellViewInfo*>(ViewInfo());
}

TcxCustomGridTablePainter* TcxGridTableDataCellPainter::ViewPainter() const {
  return TablePainterOf(DataCell()->TableView());
}

// Without an editor view info the inherited drawing does all the work. Otherwise the bitmap goes
// first, and the cell's colours and font are copied over at each paint because the editor draws
// from its own fields. A null font leaves the editor the one it has.
void TcxGridTableDataCellPainter::DrawContent() {
  TcxGridTableDataCellViewInfo* cell = DataCell();
  TcxCustomEditViewInfo* edit = cell->EditViewInfo();
  if (!edit) {
    TcxCustomGridCellPainter::DrawContent();
    return;
  }
  DrawBackgroundBitmap(Canvas(), cell->GetContentBounds());
  // What a custom-draw handler left on the canvas is what the editor paints with.
  edit->SetBackgroundColor(cell->Params.Color);
  edit->TextColor = cell->Params.TextColor;
  if (cell->Params.Font) edit->Font = cell->Params.Font;
  edit->Paint(Canvas());
}

void TcxGridTableDataCellPainter::Paint() {
  TcxCustomGridCellPainter::Paint();
  DrawFocusRect();
}

// Shares the work with the record painter's DrawFocusRect: this one stops when InvertSelect is on,
// that one when it is off, so a focused cell and its record do not both get a rectangle. A cell
// being edited or drawn selected gets none.
void TcxGridTableDataCellPainter::DrawFocusRect() {
  TcxGridTableDataCellViewInfo* cell = DataCell();
  TcxCustomGridTableView* view = cell->TableView();
  auto* options = view->OptionsSelection();
  if (!cell->IsFocusedCell() || options->InvertSelect() || cell->IsEditingCell()) return;
  if (!view->DrawRecordFocused(cell->GridRecord()) || cell->CalculateSelected()) return;
  if (TcxCustomGridTablePainter* painter = ViewPainter())
    painter->PaintFocusRect(cell->Bounds, options->HideFocusRect());
}

// ---------------------------------------------------------------------------------------------
// Record

TcxCustomGridRecordPainter::TcxCustomGridRecordPainter(TcxCanvas* ACanvas,
                                                       TcxCustomGridRecordViewInfo* AViewInfo)
    : TcxCustomGridCellPainter(ACanvas, AViewInfo) {}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordPainter::Record() const {
  return static_cast<TcxCustomGridRecordViewInfo*>(ViewInfo());
}

TcxCustomGridTablePainter* TcxCustomGridRecordPainter::ViewPainter() const {
  return TablePainterOf(Record()->TableView());
}

void TcxCustomGridRecordPainter::BeforePaint() {
  if (TcxCustomGridTablePainter* painter = ViewPainter())
    painter->ExcludeFromBackground(Record()->Bounds);
}

// The focus rectangle lies over what the record and its cells drew: drawn before them, they
// would paint it over.
void TcxCustomGridRecordPainter::AfterPaint() { DrawFocusRect(); }

void TcxCustomGridRecordPainter::DrawContent() {
  TcxCustomGridRecordViewInfo* record = Record();
  if (record->GridRecord() && record->GridRecord()->GetExpandable()) DrawExpandButton();
  DrawBackground();
}

void TcxCustomGridRecordPainter::DrawBackground() {
  DrawBackgroundBitmap(Canvas(), Record()->GetContentBounds());
}

void TcxCustomGridRecordPainter::DrawExpandButton() {
  TcxCustomGridRecordViewInfo* record = Record();
  // A framed box with the plus or minus sign.
  const TRect r = record->ExpandButtonBounds;
  Canvas()->SetBrushColor(clWindow);
  Canvas()->FillRect(r);
  Canvas()->FrameRect(r, clBtnShadow);
  DrawExpandSign(Canvas(), r, record->GridRecord()->GetExpanded(), clBtnText);
}

TRect TcxCustomGridRecordPainter::GetFocusRectBounds() { return Record()->Bounds; }

void TcxCustomGridRecordPainter::DrawFocusRect() {
  TcxCustomGridRecordViewInfo* record = Record();
  TcxCustomGridTableView* view = record->TableView();
  if (!view->OptionsSelection()->InvertSelect()) return;
  if (!view->DrawRecordFocused(record->GridRecord())) return;
  if (TcxCustomGridTablePainter* painter = ViewPainter())
    painter->PaintFocusRect(GetFocusRectBounds(), view->OptionsSelection()->HideFocusRect());
}

// ---------------------------------------------------------------------------------------------
// Records

void TcxCustomGridRecordsPainter::Paint() {
  // A record painter paints nothing of a record outside the clip: those outside the clip's
  // bounds are passed over without one (a paint after a key meets a row or two of the page).
  // The records painted only take themselves out of the clip, so the bounds taken once hold.
  // Only under the plain mapping, where the bounds are the clip's own pixels, not rounded.
  TRect clip;
  const HDC dc = FCanvas->StateHandle();
  // Under another mapping, or when GetClipBox fails, no record is passed over for its position. An
  // empty clip is not a failure: it gives an empty box, which no record meets, so nothing is
  // painted.
  const bool bounded = GetMapMode(dc) == MM_TEXT && GetClipBox(dc, &clip) != ERROR;
  for (int i = 0; i < FViewInfo->Count(); ++i) {
    TcxCustomGridRecordViewInfo* record = FViewInfo->Items(i);
    // A last row that only partly fits is not counted visible, yet its visible part is drawn.
    if (!record || !record->GridRecord() || !record->Calculated) continue;
    TRect meets;
    if (bounded && !IntersectRect(&meets, &record->Bounds, &clip)) continue;
    if (std::unique_ptr<TcxCustomGridCellPainter> painter = record->CreatePainter(FCanvas))
      painter->MainPaint();
  }
}

// ---------------------------------------------------------------------------------------------
// View painter of record-based views

bool TcxCustomGridTablePainter::CanOffset(int, int, int) {
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  // Scrolling moves pixels already on the screen, and a background bitmap among them would be
  // carried along with the content.
  if (ViewInfo()->GetBackgroundBitmap()) return false;
  return !view->BackgroundBitmaps()->GetBitmap(TcxCustomGridTableBackgroundBitmaps::bbContent);
}

void TcxCustomGridTablePainter::Offset(int APixelDistance, int DX, int DY) {
  TcxGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  // Where pixels cannot be moved, a view change is queued instead. With a nonzero APixelDistance
  // the records move and DX and DY are not used further; zero hands both to OffsetContent.
  if (!CanOffset(APixelDistance, DX, DY)) {
    GridView()->AddChange(std::make_unique<TcxGridViewChange>(GridView()));
    return;
  }
  if (APixelDistance != 0) OffsetRecords(APixelDistance);
  else OffsetContent(DX, DY);
}

void TcxCustomGridTablePainter::PaintContent() {
  TcxCustomGridPainter::PaintContent();
  DrawNavigator();
  DrawRecords();
}

void TcxCustomGridTablePainter::DrawNavigator() {
  auto* layout = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  TcxNavigatorSiteViewInfo* site = layout->NavigatorSiteViewInfo();
  if (!site || !site->Visible || !site->Calculated) return;
  layout->NavigatorViewInfo()->Paint();
  site->Paint(GetCanvas());
  ExcludeFromBackground(site->Bounds);
}

std::unique_ptr<TcxCustomGridRecordsPainter> TcxCustomGridTablePainter::CreateRecordsPainter() {
  auto* layout = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  return std::make_unique<TcxCustomGridRecordsPainter>(GetCanvas(), layout->RecordsViewInfo());
}

void TcxCustomGridTablePainter::DrawRecords() {
  auto* layout = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  // The factory passes the records view info on without a test of its own, so null has to be
  // caught here.
  if (!layout->RecordsViewInfo()) return;
  CreateRecordsPainter()->Paint();
}

void TcxCustomGridTablePainter::OffsetRecords(int) { InvalidateAll(); }

void TcxCustomGridTablePainter::OffsetContent(int, int) { InvalidateAll(); }

// ---------------------------------------------------------------------------------------------
// Table view painter

TcxGridTablePainter::~TcxGridTablePainter() = default;

TcxGridTableViewInfo* TcxGridTablePainter::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(ViewInfo());
}

bool TcxGridTablePainter::CanOffset(int APixelDistance, int DX, int DY) {
  if (!TcxCustomGridTablePainter::CanOffset(APixelDistance, DX, DY)) return false;
  auto* view = static_cast<TcxGridTableView*>(GridView());
  TcxGridTableBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  if (bitmaps->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter)) return false;
  // Zero means that OffsetContent will run, which can also move the view sideways. Only then does
  // a master view or a header bitmap rule out moving pixels; a footer bitmap rules it out in both
  // cases.
  if (APixelDistance == 0) {
    if (view->IsMaster()) return false;
    if (bitmaps->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader)) return false;
  }
  return true;
}

// True tells the caller not to draw the line itself. That holds for an empty rectangle too, which
// is simply dropped. Outside PaintContent the answer is false, since no DrawGridLines would follow
// to draw what was gathered.
bool TcxGridTablePainter::AddGridLine(const TRect& R) {
  if (!FGatheringGridLines) return false;
  if (!R.IsEmpty()) FGridLines.push_back(R);
  return true;
}

// The fixed parts come first and leave the clip, so a row reaching under the header or footer
// cannot paint over them. Cells add their lines while the inherited method draws the records, so
// DrawGridLines has to follow it. The scope exit ends the gathering even when a paint throws;
// otherwise cells painted later on their own would lose their lines.
void TcxGridTablePainter::PaintContent() {
  FGridLines.clear();
  FGatheringGridLines = true;
  TScopeExit done([this] {
    FGatheringGridLines = false;
    FGridLines.clear();
  });
  DrawGroupByBox();
  DrawFilterBar();
  DrawIndicator();
  DrawHeader();
  DrawFooter();
  TcxCustomGridTablePainter::PaintContent();
  // Before the background: the background ends by clipping the whole client area out.
  DrawGridLines();
}

// The cast is unchecked, so only part view infos may be passed. A part that is null, has no height
// or is not laid out changes nothing. A drawn part leaves the canvas clip, which keeps the rows
// off it, and is reported separately for the background.
void TcxGridTablePainter::DrawPart(TcxCustomGridCellViewInfo* APart) {
  auto* part = static_cast<TcxCustomGridPartViewInfo*>(APart);
  if (!part || part->Height <= 0 || !part->Calculated) return;
  part->Paint(GetCanvas());
  GetCanvas()->ExcludeClipRect(part->Bounds);
  ExcludeFromBackground(part->Bounds);
}

void TcxGridTablePainter::DrawFilterBar() { DrawPart(TableViewInfo()->FilterViewInfo()); }

void TcxGridTablePainter::DrawFooter() { DrawPart(TableViewInfo()->FooterViewInfo()); }

void TcxGridTablePainter::DrawGroupByBox() { DrawPart(TableViewInfo()->GroupByBoxViewInfo()); }

void TcxGridTablePainter::DrawHeader() { DrawPart(TableViewInfo()->HeaderViewInfo()); }

// The indicator's painter keeps its drawing inside the strip and takes the strip out of the
// clip region when done.
void TcxGridTablePainter::DrawIndicator() {
  TcxGridIndicatorViewInfo* indicator = TableViewInfo()->IndicatorViewInfo();
  if (!indicator || !indicator->GetVisible()) return;
  indicator->Paint(GetCanvas());
  ExcludeFromBackground(indicator->Bounds);
}

std::unique_ptr<TcxCustomGridRecordsPainter> TcxGridTablePainter::CreateRecordsPainter() {
  return std::make_unique<TcxGridRowsPainter>(GetCanvas(), TableViewInfo()->RowsViewInfo());
}

// Each rectangle becomes a line of two points. One that is a single pixel high is horizontal:
// 10,50 to 110,51 gives 10,50 and 110,50. Others are taken as vertical: 109,30 to 110,50 gives
// 109,30 and 109,50. GDI leaves out a line's end point, so pixels 10 to 109 and 30 to 49 are
// drawn, just those of the rectangles.
void TcxGridTablePainter::DrawGridLines() {
  if (FGridLines.empty()) return;
  std::vector<TPoint> points;
  std::vector<DWORD> counts(FGridLines.size(), 2);
  points.reserve(FGridLines.size() * 2);
  for (const TRect& r : FGridLines) {
    points.emplace_back(r.Left, r.Top);
    if (r.Top + 1 == r.Bottom) points.emplace_back(r.Right, r.Top);
    else points.emplace_back(r.Left, r.Bottom);
  }
  TcxCanvas* canvas = GetCanvas();
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(TableViewInfo()->GetGridLineColor());
  PolyPolyline(canvas->Handle(), points.data(), counts.data(), DWORD(counts.size()));
}

void TcxGridTablePainter::OffsetRecords(int APixelDistance) { OffsetRows(APixelDistance); }

void TcxGridTablePainter::OffsetContent(int DX, int DY) {
  if (DX != 0) OffsetHorz(DX);
  else if (DY != 0) OffsetRows(DY);
}

// Offset has already made sure of a site with a handle. ScrollWindowEx moves the pixels inside
// clip and invalidates what it uncovers; the area from CalculateVertScrollRects is added to that.
// The focused record is invalidated as well, unless the controller reports that the repaint of its
// index follows.
void TcxGridTablePainter::OffsetRows(int DY) {
  TcxGridSite* site = Site();
  TRect invalid, scroll;
  TableViewInfo()->CalculateVertScrollRects(DY, invalid, scroll);
  const TRect clip = TableViewInfo()->GetVertScrollingBounds();
  ScrollWindowEx(site->Handle(), 0, DY, &scroll, &clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  if (!invalid.IsEmpty()) site->InvalidateRect(invalid, true);
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  TcxCustomGridTableController* controller = view->TableController();
  if (TcxCustomGridRecord* focused = controller->FocusedRecord())
    if (focused->ViewInfo() && focused->Index() != controller->FocusedRowRepaintFollows())
      focused->Invalidate();
}

// The scroll rectangle also serves as the clip, so no pixels land outside it. Unlike OffsetRows,
// this ends with an Update as soon as the areas are invalidated.
void TcxGridTablePainter::OffsetHorz(int DX) {
  TcxGridSite* site = Site();
  TRect invalid, scroll;
  TableViewInfo()->CalculateHorzScrollRects(DX, invalid, scroll);
  ScrollWindowEx(site->Handle(), DX, 0, &scroll, &scroll, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE);
  if (!invalid.IsEmpty()) site->InvalidateRect(invalid, true);
  site->Update();
}

// ---------------------------------------------------------------------------------------------
// Rows

void TcxGridRowsPainter::PaintDataCell(TcxGridTableDataCellViewInfo* ACell, TcxCanvas* ACanvas) {
  // Only the exact class takes the short way, with a painter on the stack. A derived cell class
  // may create another painter, so it goes through its own Paint, as does a cell without a canvas.
  if (ACell->ClassType() != TcxGridDataCellViewInfo::StaticClass() || !ACanvas) {
    ACell->Paint(ACanvas);
    return;
  }
  if (!ACell->GetVisible()) return;
  TcxGridDataCellPainter painter(ACanvas, ACell);
  painter.MainPaint();
}

void TcxGridRowsPainter::PaintDataCells(TcxGridTableDataCellViewInfo* const* ACells, int ACount,
                                        TcxCanvas* ACanvas) {
  // The limit comes from the 64 bits of shown and the 64 entries of fills. TcxGridDataCellsRun
  // keeps to it by passing the cells on in portions.
  assert(ACount <= 64);
  // The cells up to filledTo are plain text cells of the run laid down last; those of them
  // inside the clip (bits of shown) had their fills made with it. The cells do not overlap, so
  // the clip each leaves behind does not change whether another is inside it.
  int filledTo = -1;
  uint64_t shown = 0;
  // Take five plain cells, three white, one grey and one white, with the second outside the clip.
  // At i = 0 the run takes cells 0 to 2: filledTo becomes 2, shown becomes binary 101 and two
  // rectangles are filled. Cells 0 and 2 get their text and borders, cell 1 gets nothing. Cells 3
  // and 4 then each start a run of their own.
  for (int i = 0; i < ACount; ++i) {
    TcxGridTableDataCellViewInfo* cell = ACells[i];
    if (!cell) continue;
    // Cells up to filledTo passed PlainTextEdit when their run was laid down, so the cast is
    // enough. Without a canvas edit is null and each cell takes the ordinary way.
    TcxCustomTextEditViewInfo* edit =
        !ACanvas        ? nullptr
        : i <= filledTo ? static_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo())
                        : TcxGridDataCellPainter::PlainTextEdit(cell);
    if (!edit) {
      PaintDataCell(cell, ACanvas);
      continue;
    }
    if (i > filledTo) {
      // The run: the next cells as long as each is plain and of this colour. Their editors'
      // bounds do not overlap and nothing is drawn between their fills, so filled together
      // ahead of the cells' texts and borders they leave the pixels the cells' own fills would
      // (a cell outside the clip draws nothing, and is left out).
      TRect fills[64];
      int n = 0;
      const TColor color = cell->Params.Color;
      for (int j = i; j < ACount; ++j) {
        TcxGridTableDataCellViewInfo* next = ACells[j];
        TcxCustomTextEditViewInfo* e = edit;
        if (j > i) {
          if (!next || next->Params.Color != color) break;
          if (!(e = TcxGridDataCellPainter::PlainTextEdit(next))) break;
        }
        // Set ahead of the clip test, so a cell out of view still belongs to the run and does not
        // break it.
        filledTo = j;
        if (!ACanvas->RectVisible(next->Bounds)) continue;
        shown |= uint64_t(1) << j;
        fills[n++] = e->Bounds;
      }
      if (n > 0) {
        ACanvas->SetBrushColor(color);
        ACanvas->FillRects(std::span<const TRect>(fills, size_t(n)));
      }
    }
    if (shown >> i & 1) TcxGridDataCellPainter(ACanvas, cell).PaintFilled(edit);
  }
}

void TcxGridDataCellsRun::Add(TcxGridTableDataCellViewInfo* ACell) {
  if (!ACell || !ACell->Calculated) return;
  // A full buffer is painted before the next cell is stored, so FCells is not written past its
  // end.
  if (FCount == MaxCells) Flush();
  FCells[FCount++] = ACell;
}

void TcxGridDataCellsRun::Flush() {
  TcxGridRowsPainter::PaintDataCells(FCells, FCount, FCanvas);
  FCount = 0;
}

void TcxGridRowsPainter::DrawDataRowCells(TcxGridDataRowViewInfo* ARow, TcxCanvas* ACanvas) {
  TcxGridDataCellsRun run(ACanvas);
  for (int i = 0; i < ARow->CellCount(); ++i) run.Add(ARow->Cells(i));
  // Paints the cells left in the buffer, which would otherwise stay undrawn. It has to come before
  // the cells area, which is painted after all the cells.
  run.Flush();
  TcxGridDataRowCellsAreaViewInfo* area = ARow->CellsAreaViewInfo();
  if (area->GetVisible() && area->Calculated) area->Paint(ACanvas);
}

TcxCustomGridRowPainter::TcxCustomGridRowPainter(TcxCanvas* ACanvas,
                                                 TcxCustomGridRowViewInfo* AViewInfo)
    : TcxCustomGridRecordPainter(ACanvas, AViewInfo) {}

TcxCustomGridRowViewInfo* TcxCustomGridRowPainter::Row() const {
  return static_cast<TcxCustomGridRowViewInfo*>(ViewInfo());
}

void TcxCustomGridRowPainter::Paint() {
  DrawFooters();
  DrawIndent();
  if (Row()->HasLastHorzGridLine()) DrawLastHorzGridLine();
  if (Row()->SeparatorWidth() > 0) DrawSeparator();
  TcxCustomGridRecordPainter::Paint();
}

// Draws one strip for each level above the row: with a width of 18, a row of level 2 starting at 0
// gets strips from 0 to 18 and from 18 to 36. They stop above the row's bottom part. A row of
// level 0 gets none.
void TcxCustomGridRowPainter::DrawIndent() {
  TcxCustomGridRowViewInfo* row = Row();
  const int width = row->RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
  if (width <= 0) return;
  const int bottom = row->Bounds.Bottom - row->GetBottomPartHeight();
  for (int level = 0; level < row->GridRecord()->Level(); ++level) {
    const int left = row->Bounds.Left + level * width;
    DrawIndentPart(level, TRect(left, row->Bounds.Top, left + width, bottom));
  }
}

void TcxCustomGridRowPainter::DrawIndentPart(int ALevel, const TRect& R) {
  FillGridRowIndent(Canvas(), Row()->TableView(), ALevel, R);
}

// The line lies just above the separator: with the row's bottom at 100, a separator of 5 and a
// line width of 1, it fills 94 to 95.
void TcxCustomGridRowPainter::DrawLastHorzGridLine() {
  TcxCustomGridRowViewInfo* row = Row();
  TcxGridTableViewInfo* layout = row->RowsViewInfo()->TableViewInfo();
  const int bottom = row->Bounds.Bottom - row->SeparatorWidth();
  Canvas()->SetBrushColor(layout->GetGridLineColor());
  Canvas()->FillRect(TRect(row->GetContentLeft(), bottom - layout->GetGridLineWidth(),
                           row->GetContentLeft() + row->GetContentWidth(), bottom));
}

void TcxCustomGridRowPainter::DrawSeparator() {
  TcxCustomGridRowViewInfo* row = Row();
  TcxGridTableView* view = row->TableView();
  TColor color = view->OptionsView()->RowSeparatorColor();
  // clDefault stands for no colour chosen in the options, so the look-and-feel supplies one.
  if (color == clDefault) color = view->GetLookAndFeelPainter()->DefaultRowSeparatorColor();
  Canvas()->SetBrushColor(color);
  Canvas()->FillRect(row->GetSeparatorBounds());
}

TcxGridDataRowPainter::TcxGridDataRowPainter(TcxCanvas* ACanvas, TcxGridDataRowViewInfo* AViewInfo)
    : TcxCustomGridRowPainter(ACanvas, AViewInfo) {}

TcxGridDataRowViewInfo* TcxGridDataRowPainter::DataRow() const {
  return static_cast<TcxGridDataRowViewInfo*>(ViewInfo());
}

TRect TcxGridDataRowPainter::GetFocusRectBounds() { return DataRow()->GetFocusRectBounds(); }

void TcxGridDataRowPainter::Paint() {
  if (GetShowCells()) {
    TcxGridDataRowViewInfo* row = DataRow();
    std::unique_ptr<TcxRegion> clip = Canvas()->GetClipRegion();
    // Cells may take themselves out of the clip as they are painted. The saved region returns at
    // the end of this block, before the inherited Paint, so the row's own drawing is not cut off
    // where the cells are. Being declared after clip, restore runs before clip is destroyed.
    TScopeExit restore([&] { Canvas()->SetClipRegion(std::move(clip), roSet); });
    TcxGridRowsPainter::DrawDataRowCells(row, Canvas());
    if (TcxGridPreviewCellViewInfo* preview = row->PreviewViewInfo())
      if (preview->Calculated && preview->Bounds.Height() > 0) preview->Paint(Canvas());
  }
  TcxCustomGridRowPainter::Paint();
}

// ---------------------------------------------------------------------------------------------
// Table data cell

TcxCustomTextEditViewInfo*
TcxGridDataCellPainter::PlainTextEdit(TcxGridTableDataCellViewInfo* ACell) {
  // A result other than null promises that a fill of the editor's bounds followed by PaintFilled
  // looks the same as the ordinary paint. A null result costs only speed, so a new way of drawing
  // a cell or its editor needs a test here.
  if (ACell->ClassType() != TcxGridDataCellViewInfo::StaticClass() || ACell->State != gcsNone)
    return nullptr;
  TcxCustomEditViewInfo* e = ACell->EditViewInfo();
  // The class itself: its kinds draw otherwise.
  if (!e || e->ClassType() != TcxCustomTextEditViewInfo::StaticClass()) return nullptr;
  auto* edit = static_cast<TcxCustomTextEditViewInfo*>(e);
  // As DrawTextEdit draws it: an in-place editor's fill of its bounds, then its text.
  if (!edit->IsInplace || edit->NativeStyle || edit->Transparent || edit->DrawSelectedWhole ||
      edit->InnerEditShown || edit->Shadow || edit->BorderStyle != cbsNone ||
      edit->ButtonCount() > 0 || edit->Bounds.IsEmpty())
    return nullptr;
  // The editor's bounds must equal the content bounds, because the fill made ahead covers just the
  // editor and would leave the rest of a larger cell unpainted.
  if (!ACell->GetVisible() || ACell->HasCustomDraw() || ACell->GetBackgroundBitmap() ||
      ACell->IsFocusedCell() || edit->Bounds != ACell->GetContentBounds())
    return nullptr;
  return edit;
}

// The fill must already be on the canvas, as PaintDataCells sees to, so only the text is asked of
// the editor. The cell leaves the clip last, since its text and borders could not be drawn after
// that.
void TcxGridDataCellPainter::PaintFilled(TcxCustomTextEditViewInfo* AEdit) {
  // MainPaint, Paint and DrawContent for such a cell: no custom draw changes its params, no
  // bitmap lies under it, no focus rectangle over it.
  BeforePaint();
  TcxGridTableDataCellViewInfo* cell = DataCell();
  AEdit->SetBackgroundColor(cell->Params.Color);
  AEdit->TextColor = cell->Params.TextColor;
  if (cell->Params.Font) AEdit->Font = cell->Params.Font;
  AEdit->DrawText(Canvas());
  DrawBorders();
  AfterPaint();
  if (ExcludeFromClipRect()) Canvas()->ExcludeClipRect(cell->Bounds);
}

bool TcxGridDataCellPainter::GathersGridLines() { return !CellsArea()->GetVisible(); }

// The record view info is cast without a check, so this painter may serve only the cells of data
// rows.
TcxGridDataRowCellsAreaViewInfo* TcxGridDataCellPainter::CellsArea() const {
  return static_cast<TcxGridDataRowViewInfo*>(DataCell()->RecordViewInfo())->CellsAreaViewInfo();
}

// With the cells area hidden, a border is offered to the view painter and drawn here only when
// AddGridLine refuses it. With the area visible, a border that the area finishes is left to it.
// What remains is drawn by the inherited method.
void TcxGridDataCellPainter::DrawBorder(TcxBorder ASide) {
  if (GathersGridLines()) {
    if (auto* painter = ClassCast<TcxGridTablePainter>(DataCell()->TableView()->Painter()))
      if (painter->AddGridLine(DataCell()->GetBorderBounds(ASide))) return;
  } else if (CellsArea()->FinishesBordersOf(DataCell())) {
    return;
  }
  TcxGridTableDataCellPainter::DrawBorder(ASide);
}

// DrawDataRowCells paints the cells area after the cells. A cell leaves the clip only when that
// area is visible and does not finish the cells, which keeps the area's drawing off it. In the
// other cases the clip stays open over the cell.
bool TcxGridDataCellPainter::ExcludeFromClipRect() {
  TcxGridDataRowCellsAreaViewInfo* area = CellsArea();
  return area->GetVisible() && !area->FinishesCells();
}
