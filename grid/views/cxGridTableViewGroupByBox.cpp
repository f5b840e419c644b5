/*
 * Lays out and paints the strip of grouped columns, on top of the generic column container. Layout
 * first measures: CalculateHeight refreshes the cell list, the styles and the shared item height.
 * CalculatePart then sets the text and bounds and steps through the cells, giving each its
 * best-fit width and its place. The painter later reads those finished bounds to draw the cells,
 * the background and the connector lines, so it depends on a layout having run. The cached item
 * height ties both stages together.
 */
#include "grid/views/cxGridTableViewGroupByBox.h"

#include <algorithm>

#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGridTableView.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"

RESOURCESTRING(scxGridGroupByBoxCaption, "Drag a column header here to group by that column")

IMPLEMENT_CLASS_FACTORY(TcxGridGroupByBoxHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridGroupByBoxViewInfo, TcxGridColumnContainerViewInfo)
IMPLEMENT_CLASS(TcxGridGroupByBoxPainter, TcxGridColumnContainerPainter)

// ---------------------------------------------------------------------------------------------
// A grouped column's button

int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() {
  // Returns the shared height, which CalculateItemHeight derives from CalculateHeaderCellHeight;
  // measuring through this method there would lead straight back here.
  return Container()->GetItemHeight();
}

// ---------------------------------------------------------------------------------------------
// The box

bool TcxGridGroupByBoxViewInfo::IsPartVisible() { return GridView()->OptionsView()->GroupByBox(); }

TcxGridColumn* TcxGridGroupByBoxViewInfo::GetColumn(int AIndex) {
  return GridView()->GroupedColumns(AIndex);
}

int TcxGridGroupByBoxViewInfo::GetColumnCount() { return GridView()->GroupedColumnCount(); }

std::unique_ptr<TcxGridColumnHeaderViewInfo>
TcxGridGroupByBoxViewInfo::CreateItem(TcxGridColumn* AColumn) {
  return std::make_unique<TcxGridGroupByBoxColumnHeaderViewInfo>(this, AColumn);
}

int TcxGridGroupByBoxViewInfo::CalculateItemHeight() {
  const int count = Count();
  if (count == 0) return TcxGridColumnContainerViewInfo::CalculateItemHeight();
  int height = 0;
  for (int i = 0; i < count; ++i)
    height = std::max(
        height,
        static_cast<TcxGridGroupByBoxColumnHeaderViewInfo*>(Items(i))->CalculateHeaderCellHeight());
  return height;
}

int TcxGridGroupByBoxViewInfo::CalculateHeight() {
  CheckItems();
  // The cells live from layout to layout: their styles are asked again at every one.
  for (int i = 0; i < Count(); ++i) Items(i)->CalculateParams();
  // The cached height was measured with the old styles, so it is dropped once the cells have their
  // new ones.
  ResetItemHeight();
  const int n = Count();
  if (n == 0)
    return AddCellTextMargin(GridViewInfo()->GetFontHeight(Params.Font)) + 2 + cxVertMargins;
  const int h = GetItemHeight();
  // With h = 21 and n = 3 this gives 10 * 4 + 1 + 16 = 57: the tops lie at 8, 18 and 28, the last
  // cell ends at 49, and 8 pixels remain below.
  return h / 2 * (n + 1) + h % 2 + cxVertMargins;
}

void TcxGridGroupByBoxViewInfo::CalculatePart() {
  // The text follows the grouping, which changes without the params being asked again.
  Text = GetText();
  TcxGridColumnContainerViewInfo::CalculatePart();
  if (IsPartVisible()) CalculateItems();
}

void TcxGridGroupByBoxViewInfo::CalculateItems() {
  const int h = GetItemHeight();
  int x = Bounds.Left + cxTextIndent, y = Bounds.Top + cxTopOffset;
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    // Stores the best-fit width in the cell, so CalculateCell and the step to the next cell use it
    // instead of the column's own width.
    item->SetWidth(item->GetBestFitWidth());
    item->CalculateCell(x, y, h);
    y += h / 2;
    x += item->Width() + cxItemSpacing;
  }
}

std::pair<TRect, TRect> TcxGridGroupByBoxViewInfo::GetConnectorRects(int AIndex) {
  const TRect& b = Items(AIndex)->Bounds;
  const int R = b.Right, B = b.Bottom;
  // For a cell ending at right 100 and bottom 29, the pieces are 92..93 by 29..33 and 92..104 by
  // 32..33. The reach of 4 past the right edge equals cxItemSpacing, so the line stops where the
  // next cell begins.
  return {TRect(R - 8, B, R - 7, B + 4), TRect(R - 8, B + 3, R + 4, B + 4)};
}

AnsiString TcxGridGroupByBoxViewInfo::GetText() {
  return GetColumnCount() > 0 ? AnsiString() : GetResourceString(&scxGridGroupByBoxCaption);
}

TRect TcxGridGroupByBoxViewInfo::GetTextAreaBounds() {
  TRect r = GetContentBounds();
  r.Left += cxTextIndent;
  return r;
}

void TcxGridGroupByBoxViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  GridView()->Styles()->GetViewParams(TcxGridTableViewStyles::vsGroupByBox, nullptr, nullptr,
                                      AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroupByBox));
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridGroupByBoxViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridGroupByBoxPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painter

void TcxGridGroupByBoxPainter::DrawContent() {
  TcxGridColumnContainerPainter::DrawContent();
  TcxCanvas* canvas = Canvas();
  // The inherited call has already put its own clip back, so the connectors and the text need a
  // clip to the box of their own.
  std::shared_ptr<TcxRegion> saved(canvas->GetClipRegion());
  TScopeExit restore([&] { canvas->SetClipRegion(saved.get(), roSet); });
  canvas->IntersectClipRect(ViewInfo()->Bounds);
  DrawConnectors();
  DrawText();
}

void TcxGridGroupByBoxPainter::DrawBackgroundPart(const TRect& R) {
  // The direct base paints plain colour only, so the bitmap has to be tried here first.
  if (DrawBackgroundBitmap(Canvas(), R)) return;
  TcxGridColumnContainerPainter::DrawBackgroundPart(R);
}

void TcxGridGroupByBoxPainter::DrawConnectors() {
  auto* box = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
  Canvas()->SetBrushColor(clBtnText);
  // Stops one short of the end, since a connector needs a following cell; a single cell gets none.
  for (int i = 0; i + 1 < box->Count(); ++i) {
    const auto [vert, horz] = box->GetConnectorRects(i);
    Canvas()->FillRect(vert);
    Canvas()->FillRect(horz);
  }
}
