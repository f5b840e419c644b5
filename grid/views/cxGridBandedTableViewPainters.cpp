#include "grid/views/cxGridBandedTableViewPainters.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS(TcxGridBandHeaderPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridBandPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridBandedHeaderPainter, TcxGridHeaderPainter)
IMPLEMENT_CLASS(TcxGridBandedFooterPainter, TcxGridFooterPainter)
IMPLEMENT_CLASS(TcxGridBandedDataRowCellsAreaItemPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridBandedDataRowPainter, TcxGridDataRowPainter)
IMPLEMENT_CLASS_FACTORY(TcxGridBandedTablePainter, TcxGridTablePainter)

namespace {
// Each group of bands in visible order: left-fixed, right-fixed, then the scrolled ones.
template <class F> void ForBandsInPaintOrder(TcxGridBandsViewInfo* ABands, F AProc) {
  TcxGridBands* bands = ABands->GridView()->Bands();
  for (TcxGridBandFixedKind kind : {fkLeft, fkRight, fkNone})
    for (int i = bands->GetFirstVisibleIndex(kind); i <= bands->GetLastVisibleIndex(kind); ++i)
      AProc(ABands->GetItem(i));
}

TcxGridBandFixedKind FixedKindOf(TcxGridColumnHeaderViewInfo* AItem) {
  TcxGridBand* band = static_cast<TcxGridBandedColumn*>(AItem->Column())->Position()->Band();
  return band ? band->FixedKind() : fkNone;
}

// R without the part inside the strip ALeft (from the left) and the strip ARight (to the right).
TRect OutsideFixedAreas(TRect R, const TRect& ALeft, const TRect& ARight) {
  if (!ALeft.IsEmpty()) R.Left = std::max(R.Left, ALeft.Right);
  if (!ARight.IsEmpty()) R.Right = std::min(R.Right, ARight.Left);
  return R;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Band header

TcxGridBandHeaderViewInfo* TcxGridBandHeaderPainter::Header() const {
  return static_cast<TcxGridBandHeaderViewInfo*>(ViewInfo());
}

TcxButtonState TcxGridBandHeaderPainter::DrawingState() {
  TcxGridBandHeaderViewInfo* header = Header();
  if (Canvas() != header->GetCanvas()) return cxbsNormal;
  if (header->IsPressed()) return cxbsPressed;
  return header->State == gcsHot ? cxbsHot : cxbsNormal;
}

void TcxGridBandHeaderPainter::DrawContent() {
  TcxGridBandHeaderViewInfo* h = Header();
  const TRect& b = h->Bounds;
  const TRect text(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2);
  h->GridView()->GetLookAndFeelPainter()->DrawHeader(
      Canvas(), b, text, {}, h->Borders, DrawingState(), h->AlignmentHorz, h->AlignmentVert,
      h->MultiLinePainting, h->GetShowEndEllipsis(), h->Text, h->Params.Font, h->Params.TextColor,
      h->Params.Color, CellBackgroundProc(this, h));
}

void TcxGridBandHeaderPainter::DrawPressed() {
  Header()->GridView()->GetLookAndFeelPainter()->DrawHeaderPressed(Canvas(), Header()->Bounds);
}

void TcxGridBandHeaderPainter::Paint() {
  TcxCustomGridCellPainter::Paint();
  if (Header()->IsPressed() && Canvas() == Header()->GetCanvas()) DrawPressed();
}

// ---------------------------------------------------------------------------------------------
// Band

TcxGridBandViewInfo* TcxGridBandPainter::Band() const {
  return static_cast<TcxGridBandViewInfo*>(ViewInfo());
}

void TcxGridBandPainter::DrawContent() {
  DrawBandHeader();
  DrawColumnHeaders();
  TcxCustomGridCellPainter::DrawContent();
}

void TcxGridBandPainter::DrawBandHeader() {
  TcxGridBandHeaderViewInfo* header = Band()->HeaderViewInfo();
  if (header->Calculated && header->GetVisible()) header->Paint(Canvas());
}

void TcxGridBandPainter::DrawColumnHeaders() {
  if (!Band()->BandsViewInfo()->GetShowColumnHeaders()) return;
  TcxGridBandRowsViewInfo* rows = Band()->RowsViewInfo();
  for (int r = 0; r < rows->GetCount(); ++r) {
    TcxGridBandRowViewInfo* row = rows->GetItem(r);
    for (int i = 0; i < row->GetCount(); ++i)
      if (row->GetItem(i)->Calculated) row->GetItem(i)->Paint(Canvas());
  }
}

// ---------------------------------------------------------------------------------------------
// Banded header

TcxGridBandedHeaderViewInfo* TcxGridBandedHeaderPainter::BandedHeader() const {
  return static_cast<TcxGridBandedHeaderViewInfo*>(ViewInfo());
}

void TcxGridBandedHeaderPainter::DrawItems() { DrawBands(); }

void TcxGridBandedHeaderPainter::DrawBands() {
  TcxGridBandsViewInfo* bands = BandedHeader()->BandsViewInfo();
  if (!bands) return;
  ForBandsInPaintOrder(bands, [this](TcxGridBandViewInfo* ABand) {
    if (ABand->Calculated) ABand->Paint(Canvas());
  });
}

std::vector<TRect> TcxGridBandedHeaderPainter::GetItemsBounds() {
  std::vector<TRect> result;
  if (TcxGridBandsViewInfo* bands = BandedHeader()->BandsViewInfo())
    for (int i = 0; i < bands->GetCount(); ++i)
      if (bands->GetItem(i)->Calculated) result.push_back(bands->GetItem(i)->Bounds);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Footer

TRect TcxGridBandedFooterPainter::GetFixedArea(TcxGridBandFixedKind AKind) {
  auto* layout = static_cast<TcxGridBandedTableViewInfo*>(Footer()->TableViewInfo());
  TcxGridBandsViewInfo* bands = layout->BandedHeaderViewInfo()->BandsViewInfo();
  TcxGridBandViewInfo* band = bands ? bands->GetFixedBandViewInfo(AKind) : nullptr;
  if (!band) return TRect();
  TRect r = Footer()->Bounds;
  if (AKind == fkLeft) r.Right = std::min(r.Right, band->Bounds.Right);
  else r.Left = std::max(r.Left, band->Bounds.Left);
  return r.Right > r.Left ? r : TRect();
}

// The cells stand in the view's display order: left-fixed, right-fixed, then the others. On
// leaving a group the clip is saved and the fixed areas drawn so far are taken out of it; the
// right-fixed group first gets the left area back and the clip saved before it, so that the
// scrolled cells lose both areas. At the end both areas come back within the saved clip.
void TcxGridBandedFooterPainter::DrawItems() {
  TcxCanvas* canvas = Canvas();
  const TRect left = GetFixedArea(fkLeft), right = GetFixedArea(fkRight);
  std::unique_ptr<TcxRegion> saved;
  TcxGridBandFixedKind group = fkLeft;
  TcxGridFooterViewInfo* footer = Footer();
  for (int i = 0; i < footer->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = footer->Items(i);
    if (!item->Calculated || !item->Visible) continue;
    const TcxGridBandFixedKind kind = FixedKindOf(item);
    if (kind != group) {
      if (saved) {
        canvas->SetClipRegion(std::make_unique<TcxRegion>(left), roAdd);
        canvas->SetClipRegion(std::move(saved), roIntersect);
      }
      saved = canvas->GetClipRegion();
      canvas->ExcludeClipRect(left);
      if (kind == fkNone) canvas->ExcludeClipRect(right);
      group = kind;
    }
    item->Paint(canvas);
  }
  if (!saved) return;
  canvas->SetClipRegion(std::make_unique<TcxRegion>(left), roAdd);
  canvas->SetClipRegion(std::make_unique<TcxRegion>(right), roAdd);
  canvas->SetClipRegion(std::move(saved), roIntersect);
}

std::vector<TRect> TcxGridBandedFooterPainter::GetItemsBounds() {
  std::vector<TRect> result;
  const TRect left = GetFixedArea(fkLeft), right = GetFixedArea(fkRight);
  TcxGridFooterViewInfo* footer = Footer();
  for (int i = 0; i < footer->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = footer->Items(i);
    if (!item->Calculated || !item->Visible) continue;
    TRect r = item->Bounds;
    switch (FixedKindOf(item)) {
    case fkLeft: break;
    case fkRight: r = OutsideFixedAreas(r, left, TRect()); break;
    case fkNone: r = OutsideFixedAreas(r, left, right); break;
    }
    if (r.Right > r.Left && r.Bottom > r.Top) result.push_back(r);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Cells area item

TcxGridBandedDataRowCellsAreaItemViewInfo* TcxGridBandedDataRowCellsAreaItemPainter::Item() const {
  return static_cast<TcxGridBandedDataRowCellsAreaItemViewInfo*>(ViewInfo());
}

void TcxGridBandedDataRowCellsAreaItemPainter::Paint() {
  DrawFixedBandSeparator();
  TcxCustomGridCellPainter::Paint();
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawFixedBandSeparator() {
  const TRect r = Item()->GetFixedBandSeparatorBounds();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  Canvas()->SetBrushColor(Item()->BandViewInfo()->TableViewInfo()->FixedBandSeparatorColor());
  Canvas()->FillRect(r);
  Canvas()->ExcludeClipRect(r);
}

namespace {
// Takes ARects (logical coordinates) out of the canvas's clip region, as ExcludeClipRect of each
// does: at once, through a region of them all, where logical coordinates are device ones moved.
void ExcludeFromClip(TcxCanvas* ACanvas, const TRect* ARects, int ACount) {
  constexpr int Most = 32;
  HDC dc = ACanvas->StateHandle();
  if (ACount < 2 || GetMapMode(dc) != MM_TEXT) {
    for (int i = 0; i < ACount; ++i) ACanvas->ExcludeClipRect(ARects[i]);
    return;
  }
  struct {
    RGNDATAHEADER Header;
    TRect Rects[Most];
  } data{};
  for (int done = 0; done < ACount;) {
    const int n = std::min(ACount - done, Most);
    std::copy(ARects + done, ARects + done + n, data.Rects);
    LPtoDP(dc, reinterpret_cast<TPoint*>(data.Rects), 2 * n);
    data.Header.dwSize = sizeof(RGNDATAHEADER);
    data.Header.iType = 1; // RDH_RECTANGLES
    data.Header.nCount = DWORD(n);
    data.Header.nRgnSize = DWORD(n * sizeof(TRect));
    HRGN region = ExtCreateRegion(nullptr, DWORD(sizeof(RGNDATAHEADER) + n * sizeof(TRect)),
                                  reinterpret_cast<const RGNDATA*>(&data));
    ExtSelectClipRgn(dc, region, RGN_DIFF);
    DeleteObject(region);
    done += n;
  }
}
} // namespace

// The lines share one colour: filled one after another, then taken out of the clip together.
void TcxGridBandedDataRowCellsAreaItemPainter::DrawLines() {
  const std::vector<TRect>& lines = Item()->Lines();
  if (lines.empty()) return;
  Canvas()->SetBrushColor(Item()->TableViewInfo()->GetGridLineColor());
  Canvas()->FillRects(lines);
  ExcludeFromClip(Canvas(), lines.data(), int(lines.size()));
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawContent() {
  DrawLines();
  TcxCustomGridCellPainter::DrawContent();
}

// ---------------------------------------------------------------------------------------------
// Data row

TcxGridBandedDataRowPainter::TcxGridBandedDataRowPainter(TcxCanvas* ACanvas,
                                                         TcxGridBandedDataRowViewInfo* AViewInfo)
    : TcxGridDataRowPainter(ACanvas, AViewInfo) {}

void TcxGridBandedDataRowPainter::DrawCells() {
  auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(DataRow());
  TcxGridBandedDataRowCellsAreaViewInfo* area = row->BandedCellsArea();
  const bool showArea = area->GetVisible() && area->Calculated;
  TcxGridBandedTableViewInfo* layout = row->BandedRowsViewInfo()->BandedViewInfo();
  if (showArea) {
    // Within the client too: the area runs the whole data width, and a clip inside the window
    // is one the canvas keeps up to date at once however many cells leave it.
    TRect clip;
    const TRect client = layout->GetClientBounds();
    if (!IntersectRect(&clip, &area->Bounds, &client)) clip = TRect();
    Canvas()->IntersectClipRect(clip);
  }
  TcxGridBandsViewInfo* bands = layout->BandedHeaderViewInfo()->BandsViewInfo();
  // While a band's item is shown, the band's cells leave their borders and their place in the
  // clip to it: it is painted right after them.
  TScopeExit finished([area] { area->SetFinishingCells(false); });
  ForBandsInPaintOrder(bands, [&](TcxGridBandViewInfo* ABand) {
    TcxGridBandedDataRowCellsAreaItemViewInfo* item =
        showArea && ABand->Index() < area->GetItemCount() ? area->GetItem(ABand->Index()) : nullptr;
    area->SetFinishingCells(item && item->GetVisible());
    TcxGridDataCellsRun run(Canvas());
    for (int i = 0; i < ABand->GetColumnViewInfoCount(); ++i) {
      const int index = ABand->GetColumnViewInfo(i)->Column()->VisibleIndex();
      if (row->IsCellVisible(index)) run.Add(row->Cells(index));
    }
    run.Flush();
    if (!item) return;
    FinishCells(ABand);
    item->Paint(Canvas());
  });
}

// The cells as DrawCells chose them (visible in the row, calculated, shown) and painted them
// (inside the clip). Which ones were inside is kept from the borders' pass for the first 64: the
// exclusions change the clip, the question is asked again for the others (the cells do not
// overlap, so the answer is the same).
void TcxGridBandedDataRowPainter::FinishCells(TcxGridBandViewInfo* ABand) {
  auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(DataRow());
  TcxGridDataRowCellsAreaViewInfo* area = row->CellsAreaViewInfo();
  if (!area->FinishesCells()) return;
  TcxCanvas* canvas = Canvas();
  auto cellAt = [&](int I) -> TcxGridTableDataCellViewInfo* {
    const int index = ABand->GetColumnViewInfo(I)->Column()->VisibleIndex();
    if (!row->IsCellVisible(index)) return nullptr;
    TcxGridTableDataCellViewInfo* cell = row->Cells(index);
    return cell && cell->Calculated && cell->GetVisible() ? cell : nullptr;
  };
  const int count = ABand->GetColumnViewInfoCount();
  uint64_t inside = 0;
  // The borders are filled in their order, those of one colour in a row by one call.
  TRect borders[32];
  int held = 0;
  TColor color = clNone;
  auto fillHeld = [&] {
    if (held == 0) return;
    canvas->SetBrushColor(color);
    canvas->FillRects(std::span<const TRect>(borders, size_t(held)));
    held = 0;
  };
  for (int i = 0; i < count; ++i) {
    TcxGridTableDataCellViewInfo* cell = cellAt(i);
    if (!cell || !canvas->RectVisible(cell->Bounds)) continue;
    if (i < 64) inside |= uint64_t(1) << i;
    if (!area->FinishesBordersOf(cell)) continue;
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
      if (cell->Borders.Contains(side)) {
        const TColor c = cell->GetBorderColor(side);
        if (c != color || held == int(std::size(borders))) {
          fillHeld();
          color = c;
        }
        borders[held++] = cell->GetBorderBounds(side);
      }
  }
  fillHeld();
  // The cells leave the clip together, as one region taken out of it.
  TRect cells[32];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    TcxGridTableDataCellViewInfo* cell = cellAt(i);
    if (!cell) continue;
    if (i < 64 ? (inside >> i & 1) != 0 : canvas->RectVisible(cell->Bounds)) {
      if (n == int(std::size(cells))) {
        ExcludeFromClip(canvas, cells, n);
        n = 0;
      }
      cells[n++] = cell->Bounds;
    }
  }
  ExcludeFromClip(canvas, cells, n);
}

void TcxGridBandedDataRowPainter::Paint() {
  if (GetShowCells()) {
    TcxGridDataRowViewInfo* row = DataRow();
    {
      std::unique_ptr<TcxRegion> clip = Canvas()->GetClipRegion();
      TScopeExit restore([&] { Canvas()->SetClipRegion(std::move(clip), roSet); });
      DrawCells();
    }
    TcxGridPreviewCellViewInfo* preview = row->PreviewViewInfo();
    if (preview && preview->Calculated && preview->Bounds.Height() > 0) {
      std::unique_ptr<TcxRegion> clip = Canvas()->GetClipRegion();
      TScopeExit restore([&] { Canvas()->SetClipRegion(std::move(clip), roSet); });
      preview->Paint(Canvas());
    }
  }
  TcxCustomGridRowPainter::Paint();
}

// ---------------------------------------------------------------------------------------------
// View

bool TcxGridBandedTablePainter::CanOffset(int APixelDistance, int DX, int DY) {
  if (!TcxGridTablePainter::CanOffset(APixelDistance, DX, DY)) return false;
  if (APixelDistance != 0) return true;
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  TcxGridBandedTableBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  if (bitmaps->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandBackground) ||
      bitmaps->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandHeader))
    return false;
  if (view->Bands()->FixedBandKinds() != fbkNone &&
      (view->GroupedColumnCount() > 0 || view->Preview()->Active()))
    return false;
  return true;
}
