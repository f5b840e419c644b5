/*
 * Lays out, measures and paints the total strip below a table view's rows and the group totals
 * beneath individual rows. Both take column positions, widths and on-screen state from the header,
 * so the header has to be laid out before them. Heights run from cell to line to strip: a cell
 * measures its font and frame, the strip takes the tallest and adds offsets, borders and
 * separator. The view's strip is placed through CalculatePart, while a row's set stacks its strips
 * itself and caches their total height. Text comes from the data controller's summary by an item
 * index, which the group cells override to look up their own group level. Painters then hand the
 * finished bounds and params to the look-and-feel.
 */
#include "grid/views/cxGridTableViewFooters.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridTableViewPainters.h"

IMPLEMENT_CLASS_FACTORY(TcxGridFooterHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridFooterCellHitTest, TcxCustomGridColumnHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridGroupFooterHitTest, TcxGridFooterHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridGroupFooterCellHitTest, TcxGridFooterCellHitTest)
IMPLEMENT_CLASS(TcxGridFooterCellViewInfo, TcxGridColumnHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridFooterViewInfo, TcxGridHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridRowFooterCellViewInfo, TcxGridFooterCellViewInfo)
IMPLEMENT_CLASS(TcxGridRowFooterViewInfo, TcxGridFooterViewInfo)
IMPLEMENT_CLASS(TcxGridRowFootersViewInfo, TObject)
IMPLEMENT_CLASS(TcxGridFooterPainter, TcxGridColumnContainerPainter)
IMPLEMENT_CLASS(TcxGridFooterCellPainter, TcxCustomGridCellPainter)

bool RowHasGroupFooter(TcxCustomGridRecord* ARecord, int AFooterIndex,
                       TcxGridGroupFootersMode AMode) {
  if (!ARecord || AMode == gfInvisible) return false;
  // A collapsed group row shows none of its children, so it carries its own group's footer itself,
  // at index 0.
  if (AMode == gfAlwaysVisible && AFooterIndex == 0 && !ARecord->GetIsData() &&
      !ARecord->GetExpanded())
    return true;
  // With gfAlwaysVisible index 0 is taken by the row's own group, so enclosing groups start at
  // index 1. For a record at level 2, indexes 1 and 2 become j = 0 and 1; in the other mode
  // indexes 0 and 1 map straight to j.
  const int j = AFooterIndex - (AMode == gfAlwaysVisible ? 1 : 0);
  // The range test comes first so that IsLastInGroup is only asked about groups that enclose the
  // record. A data row at index 0 with gfAlwaysVisible gives j = -1 and stops here.
  return j >= 0 && j < ARecord->Level() && ARecord->IsLastInGroup(j);
}

// ---------------------------------------------------------------------------------------------
// Column

TAlignment TcxGridColumn::FooterAlignmentHorz() {
  if (FIsFooterAlignmentHorzAssigned) return FFooterAlignmentHorz;
  // Until a value is assigned, the alignment follows the column's edit properties, so it changes
  // with them.
  return TcxGridCellData::AlignmentHorz(GetProperties(nullptr));
}

// An assigned value equal to the one derived from the properties is not stored. The cast is needed
// because GetProperties is called on a non-const column.
bool TcxGridColumn::IsFooterAlignmentHorzStored() const {
  return FIsFooterAlignmentHorzAssigned &&
         FFooterAlignmentHorz != TcxGridCellData::AlignmentHorz(
                                     const_cast<TcxGridColumn*>(this)->GetProperties(nullptr));
}

void TcxGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  // The flag is part of the test: a first assignment must go through even if the value equals what
  // the field already holds, otherwise the column would keep following its properties.
  if (FIsFooterAlignmentHorzAssigned && Value == FFooterAlignmentHorz) return;
  FFooterAlignmentHorz = Value;
  FIsFooterAlignmentHorzAssigned = true;
  Changed(ckLayout);
}

// ---------------------------------------------------------------------------------------------
// Footer cell

namespace {

TcxCustomLookAndFeelPainterClass PainterOf(TcxGridTableView* AView) {
  return AView->GetLookAndFeelPainter();
}

// Styles without a font leave the site's.
void FallBackToSiteFont(TcxCustomGridViewInfo* AViewInfo, TcxViewStyleParams& AParams) {
  // A font set by the style wins. Without a site the font stays unset.
  if (!AParams.Font)
    if (TcxGridSite* site = AViewInfo->Site()) AParams.Font = site->Font();
}

} // namespace

TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo(TcxGridFooterViewInfo* AFooter,
                                                     TcxGridColumn* AColumn)
    : TcxGridColumnHeaderViewInfo(AFooter, AColumn) {}

// The cast holds because footer cells are created by the footer's CreateItem, which passes itself
// as the container.
TcxGridFooterViewInfo* TcxGridFooterCellViewInfo::Footer() const {
  return static_cast<TcxGridFooterViewInfo*>(Container());
}

// Virtual, so CalculateVisible below also works for group footer cells, which look the item up by
// group level.
int TcxGridFooterCellViewInfo::GetSummaryItemIndex() {
  TcxCustomDataController* controller = GridView()->DataController();
  if (!controller) return -1;
  return controller->Summary()->FooterSummaryItems()->IndexOfItemLink(Column());
}

void TcxGridFooterCellViewInfo::CalculateVisible(int ALeft, int AWidth) {
  TcxGridColumnHeaderViewInfo::CalculateVisible(ALeft, AWidth);
  // The inherited call has to come first, since it sets the Visible that is narrowed here.
  Visible = Visible && GetSummaryItemIndex() != -1;
}

int TcxGridFooterCellViewInfo::GetBestFitWidth() {
  // Adds back the margin that AfterCalculateBounds takes off on the left and right, so a
  // best-fitted column still has room for its text.
  return TcxGridColumnHeaderViewInfo::GetBestFitWidth() +
         2 * PainterOf(GridView())->FooterCellOffset();
}

int TcxGridFooterCellViewInfo::CalculateHeight() {
  // Params.Font is read on the next line, so the params must exist before measuring.
  EnsureParams();
  // With a font height of 13 and a frame width of 1 this gives 13 + 4 + 2 = 19. The offset around
  // the cell is not included; the strip's CalculateItemHeight adds it once for the whole line.
  return GridViewInfo()->GetFontHeight(Params.Font) + 4 +
         2 * PainterOf(GridView())->FooterCellFrameWidth();
}

AnsiString TcxGridFooterCellViewInfo::GetText() {
  const int index = GetSummaryItemIndex();
  if (index == -1) return AnsiString();
  return GridView()->DataController()->Summary()->GetFooterSummaryText(index);
}

TAlignment TcxGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

int TcxGridFooterCellViewInfo::GetBorderWidth(TcxBorder) {
  return PainterOf(GridView())->FooterCellFrameWidth();
}

void TcxGridFooterCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  Column()->Styles()->GetFooterParams(nullptr, AParams);
  FallBackToSiteFont(GridViewInfo(), AParams);
}

bool TcxGridFooterCellViewInfo::HasCustomDraw() {
  return bool(Column()->OnCustomDrawFooterCell()) || GridView()->HasCustomDrawFooterCell();
}

bool TcxGridFooterCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = false;
  // The column's handler is asked first; the view's runs only if the column's left done false.
  // When both leave it false, the result tells the caller that nothing has been drawn in place of
  // the default.
  Column()->DoCustomDrawFooterCell(ACanvas, this, done);
  if (!done) GridView()->DoCustomDrawFooterCell(ACanvas, this, done);
  return done;
}

void TcxGridFooterCellViewInfo::AfterCalculateBounds(TRect& ABounds) {
  TcxGridColumnHeaderViewInfo::AfterCalculateBounds(ABounds);
  // Set after the inherited call so that these borders and the text area replace whatever it left.
  Borders = cxBordersAll;
  const int offset = PainterOf(GridView())->FooterCellOffset();
  // Works from Bounds, which must already be final. With an offset of 2, a cell from 100 to 180
  // gets text from 102 to 178; DrawContent fills the margin in between.
  TextAreaBounds = TRect(Bounds.Left + offset, Bounds.Top + offset, Bounds.Right - offset,
                         Bounds.Bottom - offset);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridFooterCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFooterCellPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Footer

TcxGridFooterViewInfo::TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridHeaderViewInfo(AGridViewInfo) {}

TcxGridHeaderViewInfo* TcxGridFooterViewInfo::Header() const {
  return TableViewInfo()->HeaderViewInfo();
}

// Governs the view's own strip only; group footers override this and depend on RowHasGroupFooter
// instead.
bool TcxGridFooterViewInfo::IsPartVisible() { return GridView()->OptionsView()->Footer(); }

int TcxGridFooterViewInfo::GetPartWidth() { return Header()->GetPartWidth(); }

bool TcxGridFooterViewInfo::GetIsScrollable() { return Header()->GetIsScrollable(); }

TcxBorders TcxGridFooterViewInfo::GetBorders() { return PainterOf(GridView())->FooterSides(); }

int TcxGridFooterViewInfo::GetBorderWidth(TcxBorder) {
  return PainterOf(GridView())->FooterFrameWidth();
}

int TcxGridFooterViewInfo::CalculateHeight() {
  CheckItems();
  // Cell heights depend on their fonts, so the params of all cells are refreshed before the line
  // height is reset and measured again. Reversing these steps could measure with old fonts.
  for (int i = 0; i < Count(); ++i) Items(i)->CalculateParams();
  ResetItemHeight();
  const TcxBorders borders = GetBorders();
  // These additions mirror what GetItemsAreaBounds takes off again. A change to one must be made
  // in the other, or the cells will not fit the strip.
  int height = GetItemsHeight();
  if (borders.Contains(bTop)) height += GetBorderWidth(bTop);
  if (borders.Contains(bBottom)) height += GetBorderWidth(bBottom);
  return height + GetSeparatorWidth();
}

int TcxGridFooterViewInfo::CalculateItemHeight() {
  int height = 0;
  for (int i = 0; i < Count(); ++i) height = std::max(height, Items(i)->CalculateHeight());
  // A strip without columns has no cell to measure and would otherwise shrink to the offsets
  // alone.
  if (Count() == 0) height = TcxGridColumnContainerViewInfo::CalculateItemHeight();
  return height + 2 * PainterOf(GridView())->FooterCellOffset();
}

TRect TcxGridFooterViewInfo::GetBoundsBelowSeparator() {
  TRect r = Bounds;
  r.Top += GetSeparatorWidth();
  return r;
}

TRect TcxGridFooterViewInfo::GetItemsAreaBounds() {
  // Peels the strip from outside in: the separator first, then the frame on those sides the
  // look-and-feel draws. What remains is where cells may lie.
  TRect r = GetBoundsBelowSeparator();
  const TcxBorders borders = GetBorders();
  if (borders.Contains(bLeft)) r.Left += GetBorderWidth(bLeft);
  if (borders.Contains(bTop)) r.Top += GetBorderWidth(bTop);
  if (borders.Contains(bRight)) r.Right -= GetBorderWidth(bRight);
  if (borders.Contains(bBottom)) r.Bottom -= GetBorderWidth(bBottom);
  return r;
}

void TcxGridFooterViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  GridView()->Styles()->GetFooterParams(nullptr, nullptr, AParams);
  FallBackToSiteFont(GridViewInfo(), AParams);
}

TBitmap* TcxGridFooterViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter));
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return TableViewInfo()->CreateFooterPainter(ACanvas, this);
}

std::unique_ptr<TcxGridColumnHeaderViewInfo>
TcxGridFooterViewInfo::CreateItem(TcxGridColumn* AColumn) {
  return std::make_unique<TcxGridFooterCellViewInfo>(this, AColumn);
}

void TcxGridFooterViewInfo::CalculatePart() {
  CheckItems();
  if (!IsPartVisible()) {
    CalculateInvisible();
    // Empty bounds keep an old rectangle from outliving a footer that was switched off.
    Bounds = TRect();
    return;
  }
  // The strip's own bounds come first, because the cells are positioned from them.
  CalculateVisible();
  CalculateItems();
}

void TcxGridFooterViewInfo::CalculateItems() {
  for (int i = 0; i < Count(); ++i) {
    // Cells whose header cell is off screen are not laid out at all, only hidden; OffsetFooter
    // catches up on them when scrolling brings them in.
    if (IsItemVisible(i)) CalculateItem(i);
    else Items(i)->Visible = false;
  }
}

void TcxGridFooterViewInfo::CalculateItem(int AIndex) {
  TcxGridColumnHeaderViewInfo* item = Items(AIndex);
  // CalculateCell takes no width, so it has to be set beforehand. Call this only for an index that
  // passed IsItemVisible, since GetItemLeft reads the header cell without testing it.
  item->SetWidth(GetItemWidth(AIndex));
  item->CalculateCell(GetItemLeft(AIndex), GetItemTop(AIndex), GetItemHeightAt(AIndex));
}

int TcxGridFooterViewInfo::GetItemHeightAt(int AIndex) {
  return TableViewInfo()->GetFooterItemHeight(AIndex, GetItemHeight());
}

int TcxGridFooterViewInfo::GetItemsHeight() {
  const int line = GetItemHeight();
  // Starting from one line keeps the height of an empty footer at a full line. With a line of 20,
  // a cell of height 20 at top offset 20 raises the result to 40.
  int height = line;
  for (int i = 0; i < Count(); ++i)
    height =
        std::max(height, GetItemHeightAt(i) + TableViewInfo()->GetFooterItemTopOffset(i, line));
  return height;
}

int TcxGridFooterViewInfo::GetItemLeft(int AIndex) {
  // The cell at the left edge starts inside the frame instead of under its header cell.
  // GetItemWidth takes the same border off its width, so its right end still meets the next
  // column.
  if (TableViewInfo()->IsFooterItemAtLeftEdge(AIndex)) return GetItemsAreaBounds().Left;
  return Header()->Items(AIndex)->Bounds.Left;
}

int TcxGridFooterViewInfo::GetItemTop(int AIndex) {
  return GetItemsAreaBounds().Top +
         TableViewInfo()->GetFooterItemTopOffset(AIndex, GetItemHeight());
}

int TcxGridFooterViewInfo::GetItemWidth(int AIndex) {
  TcxGridColumnHeaderViewInfo* header = Header()->Items(AIndex);
  int width = header ? header->Width() : 0;
  const TcxBorders borders = GetBorders();
  // With a border of 1, a leftmost header cell of width 100 gives a footer cell of 99 that starts
  // 1 further right. A single column can be at both edges and then loses both borders.
  if (TableViewInfo()->IsFooterItemAtLeftEdge(AIndex) && borders.Contains(bLeft))
    width -= GetBorderWidth(bLeft);
  if (TableViewInfo()->IsFooterItemAtRightEdge(AIndex) && borders.Contains(bRight))
    width -= GetBorderWidth(bRight);
  // A column narrower than the borders gets width 0, not a negative one.
  return std::max(width, 0);
}

TRect TcxGridFooterViewInfo::GetSeparatorBounds() {
  TRect r = Bounds;
  r.Bottom = r.Top + GetSeparatorWidth();
  return r;
}

TColor TcxGridFooterViewInfo::GetSeparatorColor() { return TableViewInfo()->GetGridLineColor(); }

// Despite the word width, this is the line's vertical thickness, added to the height and taken off
// the top.
int TcxGridFooterViewInfo::GetSeparatorWidth() { return HasSeparator() ? 1 : 0; }

bool TcxGridFooterViewInfo::IsItemVisible(int AIndex) {
  TcxGridColumnHeaderViewInfo* header = Header()->Items(AIndex);
  return header && header->Visible;
}

// DX only tells whether anything moved. Cells already laid out must have been shifted by the
// caller, as OffsetFooterBy does; here cells are hidden or given their first layout.
void TcxGridFooterViewInfo::OffsetFooter(int DX) {
  if (DX == 0) return;
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    if (!IsItemVisible(i)) item->Visible = false;
    else if (!item->Calculated) CalculateItem(i);
  }
}

// ---------------------------------------------------------------------------------------------
// Group footers

TcxGridRowFooterViewInfo* TcxGridRowFooterCellViewInfo::RowFooter() const {
  return static_cast<TcxGridRowFooterViewInfo*>(Container());
}

int TcxGridRowFooterCellViewInfo::GetSummaryItemIndex() {
  TcxCustomDataController* controller = GridView()->DataController();
  if (!controller) return -1;
  // Looks among the summaries of the footer's own group level, so the same column can have a cell
  // in one group footer and none in another.
  return controller->Summary()->GetGroupFooterSummaryIndex(RowFooter()->GroupLevel(), Column());
}

AnsiString TcxGridRowFooterCellViewInfo::GetText() {
  const int index = GetSummaryItemIndex();
  if (index == -1) return AnsiString();
  TcxCustomGridRecord* record = RowFooter()->Row()->GridRecord();
  // The record index picks the group whose values are shown, the level picks which of its
  // enclosing groups.
  return GridView()->DataController()->Summary()->GetGroupFooterSummaryText(
      record->Index(), RowFooter()->GroupLevel(), index);
}

void TcxGridRowFooterCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  Column()->Styles()->GetFooterParams(RowFooter()->Row()->GridRecord(), AParams);
  FallBackToSiteFont(GridViewInfo(), AParams);
}

TcxGridRowFooterViewInfo::TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AContainer,
                                                   int AFooterIndex)
    : TcxGridFooterViewInfo(AContainer->Row()->RowsViewInfo()->TableViewInfo()),
      FContainer(AContainer), FFooterIndex(AFooterIndex) {}

TcxCustomGridRowViewInfo* TcxGridRowFooterViewInfo::Row() const { return FContainer->Row(); }

int TcxGridRowFooterViewInfo::GroupLevel() {
  const bool expanded = GridView()->OptionsView()->GroupFooters() == gfVisibleWhenExpanded;
  // Undoes the index shift of RowHasGroupFooter. For a record at level 2, gfVisibleWhenExpanded
  // gives levels 1 and 0 for indexes 0 and 1; gfAlwaysVisible gives 2, 1 and 0 for indexes 0, 1
  // and 2, where 2 is the collapsed row's own group.
  return Row()->GridRecord()->Level() - (expanded ? 1 : 0) - FFooterIndex;
}

int TcxGridRowFooterViewInfo::Indent() {
  // With an expand button area of 20 and a record at level 2, index 0 is indented by 40, index 1
  // by 20 and index 2 by 0.
  return TableViewInfo()->ExpandButtonAreaWidth * (Row()->GridRecord()->Level() - FFooterIndex);
}

// What the indent takes from the left comes off the width, so all footers of a row end at the same
// right edge. With a header of 500 and indents of 40 and 20 the widths are 460 and 480, the second
// starting 20 further left.
int TcxGridRowFooterViewInfo::GetPartWidth() { return Header()->GetPartWidth() - Indent(); }

int TcxGridRowFooterViewInfo::GetItemWidth(int AIndex) {
  const int width = TcxGridFooterViewInfo::GetItemWidth(AIndex);
  // Only the cell at the left edge absorbs the indent; the others stay under their header cells.
  // An indent wider than the column leaves width 0.
  return TableViewInfo()->IsFooterItemAtLeftEdge(AIndex) ? std::max(width - Indent(), 0) : width;
}

void TcxGridRowFooterViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  GridView()->Styles()->GetFooterParams(Row()->GridRecord(), nullptr, AParams);
  FallBackToSiteFont(GridViewInfo(), AParams);
}

std::unique_ptr<TcxGridColumnHeaderViewInfo>
TcxGridRowFooterViewInfo::CreateItem(TcxGridColumn* AColumn) {
  return std::make_unique<TcxGridRowFooterCellViewInfo>(this, AColumn);
}

void TcxGridRowFooterViewInfo::CalculateFooter(int ALeft, int ATop) {
  // The order matters: items and params are needed to measure the height, and Calculate must set
  // the bounds before CalculateItems places cells inside them.
  CheckItems();
  EnsureParams();
  Height = CalculateHeight();
  Calculate(ALeft, ATop, GetPartWidth(), Height);
  CalculateItems();
}

void TcxGridRowFooterViewInfo::OffsetFooterBy(int DX, int DY) {
  Offset(DX, DY);
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    // Cells never laid out have no position to move. They are skipped here and, if now on screen,
    // placed by OffsetFooter, which must run after the strip and its cells have moved.
    if (item->Calculated) item->Offset(DX, DY);
  }
  OffsetFooter(DX);
}

TcxGridRowFootersViewInfo::TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARow) : FRow(ARow) {
  TcxCustomGridRecord* record = ARow->GridRecord();
  const TcxGridGroupFootersMode mode = ARow->TableView()->OptionsView()->GroupFooters();
  // The loop includes Level() itself because gfAlwaysVisible shifts the indexes up by one. Indexes
  // can be skipped: a last data row at level 1 in that mode has only footer index 1, held at
  // position 0.
  for (int i = 0; i <= record->Level(); ++i)
    if (RowHasGroupFooter(record, i, mode))
      FItems.push_back(std::make_unique<TcxGridRowFooterViewInfo>(this, i));
}

TcxGridRowFootersViewInfo::~TcxGridRowFootersViewInfo() { ClearItems(); }

void TcxGridRowFootersViewInfo::ClearItems() {
  FItems.clear();
  // -1 means not measured, so the next Height() call adds up the footers again.
  FHeight = -1;
}

// Searches by footer index, which can differ from the position that Items takes.
TcxGridRowFooterViewInfo* TcxGridRowFootersViewInfo::GetItemByLevel(int AFooterIndex) const {
  for (const auto& item : FItems)
    if (item->FooterIndex() == AFooterIndex) return item.get();
  return nullptr;
}

void TcxGridRowFootersViewInfo::Calculate(int ALeft, int ATop) {
  const int indent = FRow->RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
  int top = ATop;
  for (const auto& item : FItems) {
    // ALeft is the place of footer index 0. The shift uses the footer index and not the position
    // in the list, so a skipped index still counts as a level.
    item->CalculateFooter(ALeft - item->FooterIndex() * indent, top);
    // Height is valid here only because CalculateFooter has just set it.
    top += item->Height;
  }
}

int TcxGridRowFootersViewInfo::CalculateHeight() {
  int height = 0;
  for (const auto& item : FItems) {
    // A row's height may be wanted before its footers are placed, so the preparation done in
    // CalculateFooter is repeated here without setting any bounds.
    item->CheckItems();
    item->EnsureParams();
    height += item->CalculateHeight();
  }
  return height;
}

int TcxGridRowFootersViewInfo::Height() {
  // The sum is cached, so later changes to fonts or columns show up only after ClearItems resets
  // it; that call also drops the footers.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

int TcxGridRowFootersViewInfo::GetBestFitWidth(int AColumnIndex) {
  int width = 0;
  // Takes the widest cell of this column over all the row's footers; a row without footers gives
  // 0.
  for (const auto& item : FItems)
    if (TcxGridColumnHeaderViewInfo* cell = item->Items(AColumnIndex))
      width = std::max(width, cell->GetBestFitWidth());
  return width;
}

TcxCustomGridHitTest* TcxGridRowFootersViewInfo::GetHitTest(const TPoint& P) {
  // Footers not yet laid out have no usable bounds and are passed over. The first one that reports
  // a hit wins.
  for (const auto& item : FItems)
    if (item->Calculated)
      if (TcxCustomGridHitTest* h = item->GetPartHitTest(P)) return h;
  return nullptr;
}

void TcxGridRowFootersViewInfo::Offset(int DX, int DY) {
  for (const auto& item : FItems)
    if (item->Calculated) item->OffsetFooterBy(DX, DY);
}

void TcxGridRowFootersViewInfo::Paint(TcxCanvas* ACanvas) {
  for (const auto& item : FItems)
    if (item->Calculated) item->Paint(ACanvas);
}

// ---------------------------------------------------------------------------------------------
// Painters

bool TcxGridFooterPainter::DrawItemsFirst() {
  return PainterOf(Footer()->GridView())->PaintsFooterItemsFirst();
}

void TcxGridFooterPainter::DrawBackgroundPart(const TRect& R) {
  // Calls the strip painter's version directly, passing over the immediate base class.
  TcxGridCellsStripPainter::DrawBackgroundPart(R);
}

void TcxGridFooterPainter::DrawBorders() {
  if (Footer()->HasSeparator()) DrawSeparator();
  // The frame starts below the separator, so the two do not overdraw each other; a group footer
  // has no separator and its frame covers the full bounds.
  PainterOf(Footer()->GridView())->DrawFooterFrame(Canvas(), Footer()->GetBoundsBelowSeparator());
}

void TcxGridFooterPainter::DrawSeparator() {
  Canvas()->SetBrushColor(Footer()->GetSeparatorColor());
  Canvas()->FillRect(Footer()->GetSeparatorBounds());
}

void TcxGridFooterCellPainter::DrawContent() {
  auto* cell = static_cast<TcxGridFooterCellViewInfo*>(ViewInfo());
  // The look-and-feel draws inside the text area; the cell's margin around it is the cell's too
  // (the strip leaves the whole cell to it), so it is filled here, once.
  for (const TRect& r : UncoveredRects(cell->Bounds, {cell->TextAreaBounds}))
    if (!DrawBackgroundBitmap(Canvas(), r)) {
      // The plain colour is used only for pieces the background bitmap did not fill.
      Canvas()->SetBrushColor(cell->Params.Color);
      Canvas()->FillRect(r);
    }
  // Gets the text area and not the whole cell, so the frame drawn here lies inside the margin
  // filled above.
  PainterOf(cell->GridView())
      ->DrawFooterCell(Canvas(), cell->TextAreaBounds, cell->AlignmentHorz, cell->AlignmentVert,
                       cell->MultiLine, cell->Text, cell->Params.Font, cell->Params.TextColor,
                       cell->Params.Color, CellBackgroundProc(this, cell));
}

// The row's group footers, under its data part.
void TcxCustomGridRowPainter::DrawFooters() {
  // A row may have no footers object at all, in which case nothing is painted.
  if (TcxGridRowFootersViewInfo* footers = Row()->FootersViewInfo()) footers->Paint(Canvas());
}
