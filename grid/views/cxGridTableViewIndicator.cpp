/*
 * Lays out, hit-tests and paints the strip of cells beside a table view's header, rows and footer.
 * Each cell enters the strip's list in its constructor and leaves it in its destructor; hit
 * testing and painting both walk that list. Calculate replaces the header and footer cells, while
 * row cells come from AddRowItem and stay tied to a row view info. A mouse point goes through
 * GetIndicatorHitTest to a row cell, which chooses between the row and its sizing band. Drawing
 * goes from the strip's painter to a painter for each cell.
 */
#include "grid/views/cxGridTableViewIndicator.h"

#include <algorithm>

#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/gdi/Graphics.h"

IMPLEMENT_CLASS_FACTORY(TcxGridRowIndicatorHitTest, TcxGridRecordHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridRowSizingEdgeHitTest, TcxGridRecordHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridIndicatorHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorPainter, TcxGridCellsStripPainter)
IMPLEMENT_CLASS(TcxCustomGridIndicatorItemPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemPainter, TcxCustomGridIndicatorItemPainter)
IMPLEMENT_CLASS(TcxGridIndicatorRowItemPainter, TcxCustomGridIndicatorItemPainter)
IMPLEMENT_CLASS(TcxGridIndicatorFooterItemPainter, TcxCustomGridIndicatorItemPainter)

// ---------------------------------------------------------------------------------------------
// Items

TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo(
    TcxGridIndicatorViewInfo* AIndicator)
    : TcxCustomGridViewCellViewInfo(AIndicator->GridViewInfo()), FIndicator(AIndicator) {
  // The list holds plain pointers, matched by RemoveItem in the destructor. Only the base part
  // exists at this point: the row cell's FRow is not yet set.
  FIndicator->AddItem(this);
}

TcxCustomGridIndicatorItemViewInfo::~TcxCustomGridIndicatorItemViewInfo() {
  FDestroying = true;
  FIndicator->RemoveItem(this);
}

TcxGridTableView* TcxCustomGridIndicatorItemViewInfo::GridView() const {
  return FIndicator->GridView();
}

int TcxCustomGridIndicatorItemViewInfo::CalculateWidth() { return FIndicator->CalculateWidth(); }

// The style is asked for without a record or item, so all cells share it. A style without a font
// takes the site's; with no site the font stays null.
void TcxCustomGridIndicatorItemViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  GridView()->Styles()->GetViewParams(TcxGridTableViewStyles::vsIndicator, nullptr, nullptr,
                                      AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

bool TcxCustomGridIndicatorItemViewInfo::HasCustomDraw() {
  return GridView()->HasCustomDrawIndicatorCell();
}

bool TcxCustomGridIndicatorItemViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = TcxCustomGridViewCellViewInfo::CustomDraw(ACanvas);
  if (!done) GridView()->DoCustomDrawIndicatorCell(ACanvas, this, done);
  return done;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridIndicatorHeaderItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorHeaderItemPainter>(ACanvas, this);
}

TcxGridIndicatorRowItemViewInfo::TcxGridIndicatorRowItemViewInfo(
    TcxGridIndicatorViewInfo* AIndicator, TcxCustomGridRowViewInfo* ARow)
    : TcxCustomGridIndicatorItemViewInfo(AIndicator), FRow(ARow) {}

// Row and cell point at each other, so a cell that dies first clears the row's pointer, which
// would otherwise dangle. A row that already points to another cell is left alone.
TcxGridIndicatorRowItemViewInfo::~TcxGridIndicatorRowItemViewInfo() {
  if (FRow && FRow->IndicatorItem() == this) FRow->ForgetIndicatorItem();
}

// The first test that fits wins, so a record that is edited, selected and focused gives 2, not 5.
// Selection counts only with MultiSelect on: without it a focused record gives 1 even when it is
// selected. A row without a record gives 0.
int TcxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  TcxCustomGridRecord* record = FRow->GridRecord();
  if (!record) return 0;
  TcxCustomGridTableViewData* data = record->ViewData();
  if (record == data->NewItemRecord()) return 3;
  // The editing record as the data controller has it now: the view data takes it over only at
  // its next refresh, and the glyph must change as soon as editing starts.
  TcxCustomDataController* dc = GridView()->DataController();
  if (record == data->EditingRecord() || (dc->IsEditing() && !record->IsNewItemRecord() &&
                                          dc->GetEditingRecordIndex() == record->RecordIndex()))
    return dc->GetEditState().Contains(dceInsert) ? 3 : 2;
  if (GridView()->OptionsSelection()->MultiSelect() && record->GetSelected())
    return record->Focused() ? 5 : 4;
  return record->Focused() ? 1 : 0;
}

// With Bounds.Bottom at 100 the band runs from 96 up to but not including 104, so its lower half
// lies below this cell.
TRect TcxGridIndicatorRowItemViewInfo::GetSizingEdgeBounds() {
  TRect r = Bounds;
  r.Top = r.Bottom - 4;
  r.Bottom += 4;
  return r;
}

TBitmap* TcxGridIndicatorRowItemViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbIndicator));
}

void TcxGridIndicatorRowItemViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridIndicatorItemViewInfo::InitHitTest(AHitTest);
  if (auto* h = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) {
    h->SetGridRecord(FRow->GridRecord());
    h->ViewInfo = FRow;
  }
}

TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::GetItemHitTest(const TPoint& P) {
  if (PtInRect(GetSizingEdgeBounds(), P) && FRow->CanSize()) {
    auto* h = GetHitTestInstance<TcxGridRowSizingEdgeHitTest>(P);
    // This points ViewInfo at the row, so it has to come before the assignment below, which it
    // would otherwise undo.
    InitHitTest(h);
    // The band's double click comes back to this cell.
    h->ViewInfo = this;
    return h;
  }
  return GetHitTest(P);
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest,
                                                TMouseButton AButton, TShiftState AShift) {
  // The inherited handling runs for every press, and its answer stands unless a left double click
  // hits the sizing band. GetItemHitTest gives out that hit test only for a row that can be sized,
  // so CanSize is not asked again.
  bool result = TcxCustomGridIndicatorItemViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton == mbLeft && AShift.Contains(ssDouble) &&
      dynamic_cast<TcxGridRowSizingEdgeHitTest*>(AHitTest)) {
    FRow->SetRowHeight(0);
    result = true;
  }
  return result;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridIndicatorRowItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorRowItemPainter>(ACanvas, this);
}

TBitmap* TcxGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter));
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridIndicatorFooterItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorFooterItemPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Indicator

TcxGridIndicatorViewInfo::TcxGridIndicatorViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo), FTableViewInfo(AGridViewInfo) {}

// The loop ends only because each deleted cell takes itself out through RemoveItem. Row cells
// still listed are deleted too, and their destructor makes the row forget them.
TcxGridIndicatorViewInfo::~TcxGridIndicatorViewInfo() {
  FDestroying = true;
  while (!FItems.empty()) delete FItems.back(); // each item leaves the list
}

TcxGridTableView* TcxGridIndicatorViewInfo::GridView() const { return FTableViewInfo->GridView(); }

// Runs inside the cell's destructor, so AItem may be compared but no longer used as its derived
// class. Clearing the two members keeps them from pointing at a freed cell, which Calculate would
// delete a second time.
void TcxGridIndicatorViewInfo::RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
  if (AItem == FHeaderItem) FHeaderItem = nullptr;
  if (AItem == FFooterItem) FFooterItem = nullptr;
}

// The cell lists itself while it is constructed. Adding it here as well would leave a dangling
// entry, since RemoveItem erases just one.
TcxGridIndicatorRowItemViewInfo*
TcxGridIndicatorViewInfo::AddRowItem(TcxCustomGridRowViewInfo* ARow) {
  return new TcxGridIndicatorRowItemViewInfo(this, ARow);
}

TRect TcxGridIndicatorViewInfo::GetRowItemBounds(TcxCustomGridRecord* ARecord) {
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item))
      if (row->RowViewInfo()->GridRecord() == ARecord) return row->Bounds;
  return TRect();
}

bool TcxGridIndicatorViewInfo::GetVisible() { return GridView()->OptionsView()->Indicator(); }

int TcxGridIndicatorViewInfo::CalculateWidth() {
  return GetVisible() ? GridView()->OptionsView()->IndicatorWidth() : 0;
}

// The three heights are stacked: 20, 300 and 25 make 345. In a strip of that height Calculate puts
// the footer cell 345 - 25 = 320 below the top.
int TcxGridIndicatorViewInfo::CalculateHeight() {
  return FTableViewInfo->HeaderViewInfo()->Height + FTableViewInfo->GetClientBounds().Height() +
         FTableViewInfo->FooterViewInfo()->Height;
}

void TcxGridIndicatorViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  AParams.Color = FTableViewInfo->GetBackgroundColor();
  if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridIndicatorViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(FTableViewInfo->GetBackgroundBitmap());
}

void TcxGridIndicatorViewInfo::Calculate(int ALeft, int ATop) {
  TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop);
  // Deleting a cell sets its member to null through RemoveItem, so a part that is now hidden ends
  // up without a cell. On the first layout both are null and the deletes do nothing. Without them
  // each layout would list another pair of cells.
  delete FHeaderItem;
  delete FFooterItem;
  const int width = Bounds.Width();
  TcxGridHeaderViewInfo* header = FTableViewInfo->HeaderViewInfo();
  if (header->IsPartVisible()) {
    FHeaderItem = new TcxGridIndicatorHeaderItemViewInfo(this);
    FHeaderItem->Calculate(Bounds.Left, Bounds.Top, width, header->Height);
  }
  TcxGridFooterViewInfo* footer = FTableViewInfo->FooterViewInfo();
  if (footer->IsPartVisible()) {
    FFooterItem = new TcxGridIndicatorFooterItemViewInfo(this);
    FFooterItem->Calculate(Bounds.Left, Bounds.Bottom - footer->Height, width, footer->Height);
  }
}

// Cells are asked in the order they were listed, and those not laid out are skipped. Where a row's
// band overlaps the cell below, whichever is listed first answers. A null answer lets the search
// go on, and a point that no cell claims gets the strip's own hit test.
TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetIndicatorHitTest(const TPoint& P) {
  if (!GetVisible() || !PtInRect(Bounds, P)) return nullptr;
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems) {
    if (!item->Calculated) continue;
    if (auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item)) {
      // The sizing band reaches 4 pixels below the row's cell.
      if (PtInRect(row->GetSizingEdgeBounds(), P) || PtInRect(row->Bounds, P))
        if (TcxCustomGridHitTest* h = row->GetItemHitTest(P)) return h;
    } else if (TcxCustomGridHitTest* h = item->GetHitTest(P)) return h;
  }
  return GetHitTest(P);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridIndicatorViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painters

bool TcxGridIndicatorPainter::DrawItemsFirst() {
  return Indicator()->GridView()->GetLookAndFeelPainter()->PaintsIndicatorItemsFirst();
}

// The loop picks out the row cells, since header and footer are painted through their own members.
// Those two need no Calculated test: Calculate lays them out as soon as it makes them.
void TcxGridIndicatorPainter::DrawItems() {
  TcxGridIndicatorViewInfo* indicator = Indicator();
  if (TcxGridIndicatorHeaderItemViewInfo* header = indicator->HeaderItem()) header->Paint(Canvas());
  if (TcxGridIndicatorFooterItemViewInfo* footer = indicator->FooterItem()) footer->Paint(Canvas());
  for (int i = 0; i < indicator->Count(); ++i) {
    auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(indicator->Items(i));
    if (row && row->Calculated) row->Paint(Canvas());
  }
}

std::vector<TRect> TcxGridIndicatorPainter::GetItemsBounds() {
  std::vector<TRect> result;
  TcxGridIndicatorViewInfo* indicator = Indicator();
  for (int i = 0; i < indicator->Count(); ++i)
    if (TcxCustomGridIndicatorItemViewInfo* item = indicator->Items(i))
      if (item->Calculated) result.push_back(item->Bounds);
  return result;
}

TcxCustomLookAndFeelPainterClass TcxCustomGridIndicatorItemPainter::LookAndFeelPainter() const {
  return static_cast<TcxCustomGridIndicatorItemViewInfo*>(ViewInfo())
      ->GridView()
      ->GetLookAndFeelPainter();
}

void TcxGridIndicatorHeaderItemPainter::DrawContent() {
  TcxCustomGridCellViewInfo* cell = ViewInfo();
  LookAndFeelPainter()->DrawHeader(Canvas(), cell->Bounds, cell->Bounds, {}, cxBordersAll,
                                   cxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr,
                                   clNone, cell->Params.Color);
}

// The number from GetIndicatorKind is cast straight to the glyph enumeration, so the two must keep
// the same numbering.
void TcxGridIndicatorRowItemPainter::DrawContent() {
  auto* cell = static_cast<TcxGridIndicatorRowItemViewInfo*>(ViewInfo());
  const TcxDrawBackgroundProc background = CellBackgroundProc(this, cell);
  LookAndFeelPainter()->DrawIndicatorItem(Canvas(), cell->Bounds,
                                          TcxIndicatorGlyph(cell->GetIndicatorKind()),
                                          cell->Params.Color, background);
}

// The fill covers the whole cell, so the frame has to come after it.
void TcxGridIndicatorFooterItemPainter::DrawContent() {
  TcxCustomGridCellViewInfo* cell = ViewInfo();
  Canvas()->SetBrushColor(cell->Params.Color);
  Canvas()->FillRect(cell->Bounds);
  LookAndFeelPainter()->DrawFooterFrame(Canvas(), cell->Bounds);
}
