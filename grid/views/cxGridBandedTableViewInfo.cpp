/*
 * Turns the visible bands of a banded grid view into screen geometry, hit tests and painters. The
 * header builds one view info per visible band, each band collects and sorts its column headers
 * and splits them into rows, and widths are settled for bands first and for columns inside them
 * second. Only then are bounds assigned, and the data rows take the places of their cells and band
 * backgrounds from that result. Calculated values are kept in the bands' view info until the next
 * height calculation replaces it, so the header has to be calculated before the rows.
 */
#include "grid/views/cxGridBandedTableViewInfo.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <typeinfo>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableViewPainters.h"
#include "grid/views/cxGridTableController.h"

IMPLEMENT_CLASS_FACTORY(TcxGridBandHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridBandHeaderHitTest, TcxGridBandHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridBandHeaderSizingEdgeHitTest, TcxGridBandHitTest)
IMPLEMENT_CLASS(TcxGridBandedColumnContainerZone, TcxGridColumnContainerZone)
IMPLEMENT_CLASS(TcxGridBandedColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnHeaderVertSizingEdgeHitTest, TcxCustomGridColumnHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridBandedColumnHeaderVertSizingEdgeViewInfo,
                        TcxGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnVertSizingObject, TcxCustomGridColumnSizingObject)
IMPLEMENT_CLASS(TcxGridBandHeaderViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridBandViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridBandedHeaderViewInfoSpecific, TcxGridHeaderViewInfoSpecific)
IMPLEMENT_CLASS(TcxGridBandedHeaderViewInfo, TcxGridHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridBandedDataRowCellsAreaItemViewInfo, TcxGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridBandedDataRowCellsAreaViewInfo, TcxGridDataRowCellsAreaViewInfo)
IMPLEMENT_CLASS(TcxGridBandedDataRowViewInfo, TcxGridDataRowViewInfo)
IMPLEMENT_CLASS(TcxGridBandedRowsViewInfo, TcxGridRowsViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridBandedTableViewInfo, TcxGridTableViewInfo)

namespace {
// The rows of a band: 20 pixels taller at the bottom while a column is dragged over them.
constexpr int cxBandRowsDragExtra = 20;
// A band caption's sizing edge reaches this far on each side of its right edge.
constexpr int cxBandSizingEdgeHalf = 4;
// A band without a visible row is this wide.
constexpr int cxEmptyBandWidth = 50;

// Fits the widths of AItems (width, minimum, fixed) into AAvailable; answers the fitted widths.
struct TWidthItem {
  int MinWidth, Width;
  bool Fixed;
};
// The answer has one entry per item in the order given, and callers write the widths back by the
// same index. An empty list gives an empty answer.
std::vector<int> FitWidths(const std::vector<TWidthItem>& AItems, int AAvailable) {
  TcxAutoWidthObject widths(int(AItems.size()));
  for (const TWidthItem& item : AItems) {
    TcxAutoWidthItem* w = widths.AddItem();
    w->MinWidth = item.MinWidth;
    w->Width = item.Width;
    w->Fixed = item.Fixed;
  }
  widths.SetAvailableWidth(AAvailable);
  widths.Calculate();
  std::vector<int> result;
  for (int i = 0; i < widths.Count(); ++i) result.push_back(widths.Items(i)->AutoWidth);
  return result;
}

// The cast is unchecked, so this may only be given headers whose column is a TcxGridBandedColumn.
TcxGridBandedColumn* ColumnOf(const TcxGridColumnHeaderViewInfo* AHeader) {
  return static_cast<TcxGridBandedColumn*>(AHeader->Column());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Column headers

int TcxGridBandedColumnHeaderViewInfo::GetMaxWidth() {
  // INT_MAX stands for no limit. It is answered when the band has no width of its own and so
  // follows its columns, or when the column has no place in a visible band row. Otherwise the
  // limit is the band's content width less what the other columns of the row need.
  TcxGridBandedColumnPosition* position = BandedColumn()->Position();
  TcxGridBand* band = position->Band();
  auto* header = dynamic_cast<TcxGridBandedHeaderViewInfo*>(Container());
  if (!band || band->Width() == 0 || !header) return INT_MAX;
  const int visibleBand = position->VisibleBandIndex();
  const int visibleRow = position->VisibleRowIndex();
  TcxGridBandsViewInfo* bands = header->BandsViewInfo();
  if (!bands || visibleBand < 0 || visibleBand >= bands->GetCount() || visibleRow < 0)
    return INT_MAX;
  TcxGridBandRowsViewInfo* rows = bands->GetItem(visibleBand)->RowsViewInfo();
  if (visibleRow >= rows->GetCount()) return INT_MAX;
  TcxGridBandRowViewInfo* row = rows->GetItem(visibleRow);
  const int index = position->VisibleColIndex();
  int result = bands->GetItem(visibleBand)->GetContentWidth();
  const bool last = index + 1 == row->GetCount();
  for (int i = 0; i < row->GetCount(); ++i) {
    if (i == index) continue;
    TcxGridColumnHeaderViewInfo* other = row->GetItem(i);
    // Columns to the left keep their width and those to the right may shrink to their minimum.
    // With content 300, widths 100, 80, 120 and minimums of 20, the middle column may reach 300 -
    // 100 - 20 = 180. The last column has nothing to its right, so the left ones give way instead:
    // 300 - 20 - 20 = 260.
    if (i < index) result -= last ? other->GetMinWidth() : other->Width();
    else result -= other->GetMinWidth();
  }
  // The others can use up the whole band, so the result is kept from falling below the column's
  // own minimum.
  return std::max(result, GetMinWidth());
}

bool TcxGridBandedColumnHeaderViewInfo::GetMultiLinePainting() {
  return TcxGridColumnHeaderViewInfo::GetMultiLinePainting() ||
         BandedColumn()->Position()->LineCount() > 1;
}

bool TcxGridBandedColumnHeaderViewInfo::HasVertSizingEdge() {
  return BandedColumn()->CanVertSize() && Container()->GetKind() == 1;
}

std::vector<TClass> TcxGridBandedColumnHeaderViewInfo::EnumAreaClasses() {
  std::vector<TClass> classes = TcxGridColumnHeaderViewInfo::EnumAreaClasses();
  if (HasVertSizingEdge())
    classes.push_back(TcxGridBandedColumnHeaderVertSizingEdgeViewInfo::StaticClass());
  return classes;
}

void TcxGridBandedColumnHeaderVertSizingEdgeViewInfo::CalculateArea(const TRect& ACellBounds,
                                                                    TRect& ATextArea) {
  // The inherited call places the area first, and the shift below works on the bounds it leaves.
  TcxGridColumnHeaderAreaViewInfo::CalculateArea(ACellBounds, ATextArea);
  const int half = CalculateHeight() / 2;
  // Both edges move by the same half, so the height stays and the area straddles its former
  // bottom: a height of 8 moves it 4 pixels down.
  Bounds.Top += half;
  Bounds.Bottom += half;
}

TCursor TcxGridColumnHeaderVertSizingEdgeHitTest::Cursor() const { return crcxVertSize; }

TcxDragAndDropObjectClass TcxGridBandHeaderHitTest::DragAndDropObjectClass() const {
  // A null class means there is nothing to drag, either because the hit has no band or because the
  // band may not move.
  if (!Band || !Band->CanMove()) return nullptr;
  return TcxDragAndDropObjectClass::Of<TcxGridBandHeaderMovingObject>();
}

TCursor TcxGridBandHeaderSizingEdgeHitTest::Cursor() const { return crcxHorzSize; }

TcxDragAndDropObjectClass TcxGridBandHeaderSizingEdgeHitTest::DragAndDropObjectClass() const {
  // CanSize is not asked again here, since GetCellHitTest makes this hit test only for a band that
  // can be sized.
  return TcxDragAndDropObjectClass::Of<TcxGridBandSizingObject>();
}

bool TcxGridBandedColumnContainerZone::IsEqual(const TcxGridColumnContainerZone* AZone) const {
  // GetZone gives the column index -1 to each zone in the free space of a band, so band, row and
  // column have to be compared as well to tell such places apart. A zone of another type fails the
  // cast and is unequal.
  auto* other = dynamic_cast<const TcxGridBandedColumnContainerZone*>(AZone);
  return TcxGridColumnContainerZone::IsEqual(AZone) && other && other->Band == Band &&
         other->RowIndex == RowIndex && other->ColIndex == ColIndex;
}

TcxDragAndDropObjectClass TcxGridColumnHeaderVertSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxDragAndDropObjectClass::Of<TcxGridColumnVertSizingObject>();
}

int TcxGridColumnVertSizingObject::LineHeight() {
  // At least 1, because GetCurrentSize and EndDragAndDrop divide by it.
  TcxGridTableViewInfo* vi = TableViewInfo();
  return vi ? std::max(vi->HeaderViewInfo()->GetItemHeight(), 1) : 1;
}

int TcxGridColumnVertSizingObject::GetCurrentSize() {
  // The dragged height snaps to the nearest whole number of lines, never less than one. With a
  // line of 20, a height of 49 gives (49 + 10) / 20 = 2 lines or 40, a height of 50 gives 60, and
  // a height of 5 still gives 20.
  const int line = LineHeight();
  const int dragged = TcxCustomGridColumnSizingObject::GetCurrentSize();
  const int lines = std::max((dragged + line / 2) / line, 1);
  return cxSizeProduct(lines, line);
}

void TcxGridColumnVertSizingObject::BeginDragAndDrop() {
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  // This drag measures heights, so the start size is the header's height, or 0 when the column has
  // no header cell.
  StartSize = cell ? cell->Bounds.Height() : 0;
  if (auto* c = dynamic_cast<TcxGridBandedTableController*>(Controller()))
    c->SetVertSizingColumn(dynamic_cast<TcxGridBandedColumn*>(Column));
  TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

void TcxGridColumnVertSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  auto* c = dynamic_cast<TcxGridBandedTableController*>(Controller());
  auto* column = dynamic_cast<TcxGridBandedColumn*>(Column);
  const int size = GetCurrentSize();
  // The controller's mark is taken off before the early return, so a cancelled drag clears it too.
  if (c) c->SetVertSizingColumn(nullptr);
  if (!Accepted || !column) return;
  TcxGridTableView* view = TableView();
  // Changing the line count may lead to the view being destroyed, so the view is told of the new
  // size only if it is still there. The size is already a whole number of lines, so the division
  // is exact: 60 / 20 gives 3.
  TcxGridViewDestroyGuard guard(view);
  column->Position()->SetLineCount(size / LineHeight());
  if (guard.Alive()) view->DoColumnSizeChanged(column);
}

// ---------------------------------------------------------------------------------------------
// Band rows

TcxGridBandRowViewInfo::TcxGridBandRowViewInfo(TcxGridBandRowsViewInfo* ARows, int AIndex)
    : FRows(ARows), FIndex(AIndex) {
  // The band's headers are already sorted by row and column when its rows are made, so picking the
  // matching ones keeps them in left to right order.
  TcxGridBandViewInfo* band = ARows->BandViewInfo();
  for (int i = 0; i < band->GetColumnViewInfoCount(); ++i) {
    TcxGridColumnHeaderViewInfo* header = band->GetColumnViewInfo(i);
    if (ColumnOf(header)->Position()->VisibleRowIndex() == AIndex) FHeaders.push_back(header);
  }
}

TcxGridBandRow* TcxGridBandRowViewInfo::BandRow() const {
  // The row is looked up by its visible index on each call and not held. Once rows are shown or
  // hidden the index may name another row, until the bands' view info is built anew.
  return FRows->BandViewInfo()->Band()->Rows()->GetVisibleItem(FIndex);
}

int TcxGridBandRowViewInfo::LineCount() const { return BandRow()->LineCount(); }

int TcxGridBandRowViewInfo::LineOffset() const { return BandRow()->LineOffset(); }

int TcxGridBandRowViewInfo::LineHeight() const {
  return FRows->BandViewInfo()->Header()->GetItemHeight();
}

int TcxGridBandRowViewInfo::MinWidth() const {
  int result = 0;
  for (TcxGridColumnHeaderViewInfo* header : FHeaders) result += header->GetMinWidth();
  return result;
}

int TcxGridBandRowViewInfo::CalculateWidth() const {
  int result = 0;
  for (TcxGridColumnHeaderViewInfo* header : FHeaders) result += header->Width();
  return result;
}

void TcxGridBandRowViewInfo::AssignColumnWidths() {
  // A row without headers has nothing to share the width among.
  if (FHeaders.empty()) return;
  std::vector<TWidthItem> items;
  for (TcxGridColumnHeaderViewInfo* header : FHeaders)
    items.push_back({header->GetMinWidth(), header->Width(), header->Column()->IsForcingWidth()});
  // The headers are stretched or shrunk towards the band's content width, with columns that force
  // their width entered as fixed. The band's own width must be final by now, or the columns would
  // be fitted to an outdated one.
  const std::vector<int> widths = FitWidths(items, FRows->BandViewInfo()->GetContentWidth());
  for (size_t i = 0; i < FHeaders.size(); ++i) FHeaders[i]->SetWidth(widths[i]);
}

void TcxGridBandRowViewInfo::Calculate(const TRect& ABounds) {
  // Headers are set side by side from the left edge, so their widths must be assigned beforehand.
  // From 100, widths of 60 and 40 give left edges of 100 and 160. Each height comes from the
  // column's own line count, not from the row: 2 lines of 18 make 36.
  Bounds = ABounds;
  int left = ABounds.Left;
  const int line = LineHeight();
  for (TcxGridColumnHeaderViewInfo* header : FHeaders) {
    header->CalculateCell(left, ABounds.Top,
                          cxSizeProduct(ColumnOf(header)->Position()->LineCount(), line));
    left = cxSizeSum(left, header->Width());
  }
}

void TcxGridBandRowViewInfo::Offset(int DX, int DY) {
  OffsetRect(Bounds, DX, DY);
  for (TcxGridColumnHeaderViewInfo* header : FHeaders) header->Offset(DX, DY);
}

void TcxGridBandRowViewInfo::ApplyWidths() {
  // Stores the widths on screen as the columns' own widths. The update lock spans the whole loop,
  // and the scope exit releases it even if a setter throws.
  TcxGridBandedTableView* view = FRows->BandViewInfo()->BandsViewInfo()->GridView();
  view->BeginUpdate();
  TScopeExit end([view] { view->EndUpdate(); });
  for (TcxGridColumnHeaderViewInfo* header : FHeaders)
    header->Column()->SetWidth(header->RealWidth());
}

TcxGridBandRowsViewInfo::TcxGridBandRowsViewInfo(TcxGridBandViewInfo* ABand) : FBand(ABand) {
  // Each row picks its headers from the band while it is constructed, so the band's sorted header
  // list must be complete before this runs.
  const int count = ABand->Band()->Rows()->GetVisibleCount();
  for (int i = 0; i < count; ++i)
    FRows.push_back(std::make_unique<TcxGridBandRowViewInfo>(this, i));
}

int TcxGridBandRowsViewInfo::LineCount() const {
  int result = 0;
  for (const auto& row : FRows) result += row->LineCount();
  return result;
}

int TcxGridBandRowsViewInfo::MinWidth() const {
  int result = 0;
  // The rows lie beneath each other, so the band needs the widest of them and not their sum:
  // minimums of 100 and 120 give 120.
  for (const auto& row : FRows) result = std::max(result, row->MinWidth());
  return result;
}

int TcxGridBandRowsViewInfo::CalculateWidth() const {
  // With no row there is no column to measure, and the fixed width keeps the empty band visible.
  if (FRows.empty()) return cxEmptyBandWidth;
  int result = 0;
  for (const auto& row : FRows) result = std::max(result, row->CalculateWidth());
  return result;
}

void TcxGridBandRowsViewInfo::AssignColumnWidths() {
  for (const auto& row : FRows) row->AssignColumnWidths();
}

void TcxGridBandRowsViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  int top = ABounds.Top;
  // Heights come from the rows and are not cut to the given bounds. This lets a hidden header pass
  // a rectangle of zero height and still get places for its columns.
  for (const auto& row : FRows) {
    const int height = row->Height();
    row->Calculate(TRect(ABounds.Left, top, ABounds.Right, top + height));
    top += height;
  }
}

void TcxGridBandRowsViewInfo::Offset(int DX, int DY) {
  OffsetRect(Bounds, DX, 0);
  for (const auto& row : FRows) row->Offset(DX, DY);
}

int TcxGridBandRowsViewInfo::GetRowIndexAtPos(const TPoint& P) const {
  // Answers the row under the point, the row count for a point in the area but below the last row,
  // and -1 outside. With two rows the answers are 0, 1, 2 or -1. The extra strip at the bottom
  // during a column drag gives room to aim at a new last row.
  TRect r = Bounds;
  auto* controller =
      dynamic_cast<TcxGridTableController*>(FBand->BandsViewInfo()->GridView()->Controller());
  if (controller && controller->MovingColumn()) r.Bottom += cxBandRowsDragExtra;
  if (!PtInRect(r, P)) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (PtInRect(FRows[size_t(i)]->Bounds, P)) return i;
  return GetCount();
}

// ---------------------------------------------------------------------------------------------
// Band header

TcxGridBandHeaderViewInfo::TcxGridBandHeaderViewInfo(TcxGridBandViewInfo* ABand)
    : TcxCustomGridViewCellViewInfo(ABand->GridViewInfo()), FBand(ABand) {}

TcxGridBand* TcxGridBandHeaderViewInfo::Band() const { return FBand->Band(); }

TcxGridBandedTableView* TcxGridBandHeaderViewInfo::GridView() const {
  return FBand->BandsViewInfo()->GridView();
}

int TcxGridBandHeaderViewInfo::CalculateHeight() {
  // The font is read from Params, so they have to be filled first. The height is one line of text
  // plus the frame above and below: a frame of 2 adds 4.
  EnsureParams();
  return TcxCustomGridCellViewInfo::GetCellHeight(GridViewInfo()->GetFontHeight(Params.Font), 0) +
         2 * GridView()->GetLookAndFeelPainter()->HeaderFrameWidth();
}

TcxBorders TcxGridBandHeaderViewInfo::GetBorders() {
  return GridView()->GetLookAndFeelPainter()->HeaderSides({});
}

int TcxGridBandHeaderViewInfo::GetBorderWidth(TcxBorder) {
  return GridView()->GetLookAndFeelPainter()->HeaderFrameWidth();
}

bool TcxGridBandHeaderViewInfo::GetHotTrack() {
  return GridView()->GetLookAndFeelPainter()->HeaderHotTracks();
}

bool TcxGridBandHeaderViewInfo::GetMultiLinePainting() {
  // A caption also wraps when the options give it a set height or more than one line, since there
  // is then room for it.
  return TcxCustomGridViewCellViewInfo::GetMultiLinePainting() ||
         GridView()->OptionsView()->BandHeaderHeight() != 0 ||
         GridView()->OptionsView()->BandHeaderLineCount() > 1;
}

bool TcxGridBandHeaderViewInfo::GetShowEndEllipsis() {
  return GridView()->OptionsView()->BandHeaderEndEllipsis();
}

AnsiString TcxGridBandHeaderViewInfo::GetText() { return Band()->Caption(); }

TAlignment TcxGridBandHeaderViewInfo::GetAlignmentHorz() { return Band()->HeaderAlignmentHorz(); }

TcxAlignmentVert TcxGridBandHeaderViewInfo::GetAlignmentVert() {
  return Band()->HeaderAlignmentVert();
}

bool TcxGridBandHeaderViewInfo::GetVisible() {
  return GridView()->OptionsView()->BandHeaders() && TcxCustomGridViewCellViewInfo::GetVisible();
}

void TcxGridBandHeaderViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  Band()->Styles()->GetHeaderParams(AParams);
  // A style without a font falls back to the site's font. With no site either, the font stays
  // null.
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridBandHeaderViewInfo::GetBackgroundBitmap() {
  return FBand->BandsViewInfo()->GetBandHeaderBackgroundBitmap();
}

bool TcxGridBandHeaderViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawBandHeader(); }

bool TcxGridBandHeaderViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = false;
  GridView()->DoCustomDrawBandHeader(ACanvas, this, done);
  return done;
}

void TcxGridBandHeaderViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  // Both calls run the same inherited code, first for the band and then for this cell. The cell
  // comes last so that its values replace the band's, while the band fields filled by the first
  // call remain.
  FBand->InitHitTest(AHitTest);
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}

bool TcxGridBandHeaderViewInfo::IsPressed() {
  // The cell's own state is enough. Otherwise the band counts as pressed while the controller
  // holds it as the pressed band.
  if (State == gcsPressed) return true;
  auto* c = dynamic_cast<TcxGridBandedTableController*>(GridView()->Controller());
  return c && c->PressedBand() == Band();
}

TRect TcxGridBandHeaderViewInfo::GetSizingEdgeBounds() {
  // A caption ending at 200 has its edge from 196 to 204, so the edge reaches over the start of
  // the next caption.
  return TRect(Bounds.Right - cxBandSizingEdgeHalf, Bounds.Top, Bounds.Right + cxBandSizingEdgeHalf,
               Bounds.Bottom);
}

TcxCustomGridHitTest* TcxGridBandHeaderViewInfo::GetCellHitTest(const TPoint& P) {
  // The edge overlaps the end of the caption and so must be tested first, or that part would
  // answer as plain caption. A band that cannot be sized skips the test and leaves the whole width
  // to the caption.
  if (Band()->CanSize() && PtInRect(GetSizingEdgeBounds(), P)) {
    TcxCustomGridHitTest* hit = GetHitTestInstance<TcxGridBandHeaderSizingEdgeHitTest>(P);
    InitHitTest(hit);
    return hit;
  }
  return GetHitTest(P);
}

bool TcxGridBandHeaderViewInfo::IsHitTestMine(const TcxCustomGridHitTest* AHitTest) {
  // The sizing edge has a hit test class of its own, so it is accepted separately, provided it was
  // made for this very cell.
  if (TcxCustomGridViewCellViewInfo::IsHitTestMine(AHitTest)) return true;
  return AHitTest && AHitTest->ViewInfo == this &&
         dynamic_cast<const TcxGridBandHeaderSizingEdgeHitTest*>(AHitTest);
}

bool TcxGridBandHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                          TShiftState AShift) {
  bool result = TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton != mbLeft || !AHitTest) return result;
  const int code = AHitTest->GetHitTestCode();
  // The controller learns the pressed band before the click is raised. A double press fails this
  // test and does not raise another click here.
  if (code == 253 && !AShift.Contains(ssDouble)) {
    if (auto* c = dynamic_cast<TcxGridBandedTableController*>(GridView()->Controller()))
      c->SetPressedBand(Band());
    Band()->DoHeaderClick();
    return true;
  }
  // Only the double press does something here. A single press on this code returns what the
  // inherited handler answered.
  if (code == 254 && AShift.Contains(ssDouble)) {
    Band()->ApplyBestFit();
    return true;
  }
  return result;
}

void TcxGridBandHeaderViewInfo::StateChanged() {
  TcxCustomGridViewCellViewInfo::StateChanged();
  // The capture is held from the press until the state falls back to none. Other states leave it
  // as it is.
  if (State == gcsPressed) SetMouseCapture(true);
  else if (State == gcsNone) SetMouseCapture(false);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridBandHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandHeaderPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Band

TcxGridBandViewInfo::TcxGridBandViewInfo(TcxGridBandsViewInfo* ABands, int AIndex)
    : TcxCustomGridViewCellViewInfo(ABands->Header()->GridViewInfo()), FBands(ABands),
      FIndex(AIndex) {
  // The band's column headers in band, row, column and visible order.
  TcxGridBandedHeaderViewInfo* header = ABands->Header();
  // Columns of other bands and columns in no visible row are left out here, so they take no part
  // in the band's widths or places. The header's items must exist by now.
  for (int i = 0; i < header->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = header->Items(i);
    TcxGridBandedColumnPosition* p = ColumnOf(item)->Position();
    if (p->Band() == Band() && p->VisibleRowIndex() != -1) FColumnHeaders.push_back(item);
  }
  // The rows rely on this order to set their columns from left to right.
  std::stable_sort(
      FColumnHeaders.begin(), FColumnHeaders.end(),
      [](TcxGridColumnHeaderViewInfo* A, TcxGridColumnHeaderViewInfo* B) {
        TcxGridBandedColumnPosition* a = ColumnOf(A)->Position();
        TcxGridBandedColumnPosition* b = ColumnOf(B)->Position();
        // Tuples compare from the first element on, so row 0, column 1 comes before row 1, column
        // 0. The visible index decides only when row and column are equal.
        return std::tuple(a->VisibleRowIndex(), a->VisibleColIndex(), A->Column()->VisibleIndex()) <
               std::tuple(b->VisibleRowIndex(), b->VisibleColIndex(), B->Column()->VisibleIndex());
      });
  FHeaderViewInfo = std::make_unique<TcxGridBandHeaderViewInfo>(this);
  // Must follow the sorting, because the row objects copy their headers from the finished list.
  FRowsViewInfo = std::make_unique<TcxGridBandRowsViewInfo>(this);
}

TcxGridBandViewInfo::~TcxGridBandViewInfo() {
  // The parts point back to this band, so they are released while its other fields still exist.
  FDestroying = true;
  FRowsViewInfo.reset();
  FHeaderViewInfo.reset();
}

TcxGridBandedHeaderViewInfo* TcxGridBandViewInfo::Header() const { return FBands->Header(); }

TcxGridBand* TcxGridBandViewInfo::Band() const {
  return FBands->GridView()->Bands()->GetVisibleItem(FIndex);
}

TcxGridBandedTableViewInfo* TcxGridBandViewInfo::TableViewInfo() const {
  return Header()->BandedViewInfo();
}

bool TcxGridBandViewInfo::IsLast() const { return FIndex + 1 == FBands->GetCount(); }

int TcxGridBandViewInfo::SeparatorWidthOf(TcxBorder ASide) {
  // A side without a separator takes no room. Only the fixed bands next to the scrolled ones have
  // such a side.
  return GetBorders().Contains(ASide) ? GetBorderWidth(ASide) : 0;
}

int TcxGridBandViewInfo::GetMinWidth() {
  // The widest row of minimums plus the separators. The first band also has to cover the level
  // indent: rows needing 30 and a separator of 2 make 32, but an indent of 40 raises it to 40.
  int result = SeparatorWidthOf(bLeft) + FRowsViewInfo->MinWidth() + SeparatorWidthOf(bRight);
  if (FIndex == 0) result = std::max(result, TableViewInfo()->GetLevelIndent());
  return result;
}

int TcxGridBandViewInfo::GetMaxWidth() {
  // Without automatic widths the bands may grow past the client area, so there is no limit.
  if (!FBands->GridView()->OptionsView()->ColumnAutoWidth()) return INT_MAX;
  int result = TableViewInfo()->GetClientBounds().Width();
  for (int i = 0; i < FBands->GetCount(); ++i) {
    if (i == FIndex) continue;
    TcxGridBandViewInfo* other = FBands->GetItem(i);
    // Bands before this one keep their width and those after it may shrink to their minimum. With
    // a client width of 600, widths 200, 150, 250 and minimums of 50, the middle band may reach
    // 600 - 200 - 50 = 350. The last band makes the earlier ones shrink and may reach 600 - 50 -
    // 50 = 500.
    if (i < FIndex) result -= IsLast() ? other->GetMinWidth() : other->CalculateWidth();
    else result -= other->GetMinWidth();
  }
  return std::max(result, GetMinWidth());
}

void TcxGridBandViewInfo::CheckWidth(int& AValue) {
  // GetMaxWidth never answers less than GetMinWidth, so applying the maximum last cannot push the
  // value below the minimum.
  AValue = std::min(std::max(AValue, GetMinWidth()), GetMaxWidth());
}

int TcxGridBandViewInfo::CalculateWidth() {
  // A value of -1 marks the width as not yet calculated, and later calls answer the kept value.
  // The band's own width counts the content only: a width of 100 with one separator of 2 gives
  // 102. A band width of 0 means that the widest row decides.
  if (FWidth == -1) {
    const int content = Band()->Width() != 0 ? Band()->Width() : FRowsViewInfo->CalculateWidth();
    FWidth = std::max(SeparatorWidthOf(bLeft) + content + SeparatorWidthOf(bRight), GetMinWidth());
  }
  return FWidth;
}

bool TcxGridBandViewInfo::AreColumnWidthsFixed() {
  // An empty band would pass the loop unchecked, so it is answered first as not fixed.
  if (FColumnHeaders.empty()) return false;
  for (TcxGridColumnHeaderViewInfo* header : FColumnHeaders)
    if (!header->Column()->IsForcingWidth()) return false;
  return true;
}

bool TcxGridBandViewInfo::IsWidthFixed() {
  // A fixed band keeps its width when the bands are fitted to the client area. The controller can
  // also hold bands fixed for the time of a sizing drag.
  if (!Band()->Options()->Sizing()) return true;
  auto* c = dynamic_cast<TcxGridBandedTableController*>(GridView()->Controller());
  return c && c->IsBandFixedDuringSizing(Band());
}

int TcxGridBandViewInfo::GetContentWidth() {
  // Undoes the addition in CalculateWidth, so 102 with a separator of 2 gives 100. The columns
  // share this width, and it is also what ApplyWidths stores in the band.
  return CalculateWidth() - SeparatorWidthOf(bLeft) - SeparatorWidthOf(bRight);
}

void TcxGridBandViewInfo::AssignColumnWidths() { FRowsViewInfo->AssignColumnWidths(); }

TcxBorders TcxGridBandViewInfo::GetBorders() {
  // Separators stand only where fixed and scrolled bands meet: on the right of the last left-fixed
  // band and on the left of the first right-fixed one. Other bands have no border.
  TcxBorders result;
  if (FBands->GetFixedBandViewInfo(fkLeft) == this) result.Include(bRight);
  if (FBands->GetFixedBandViewInfo(fkRight) == this) result.Include(bLeft);
  return result;
}

TColor TcxGridBandViewInfo::GetBorderColor(TcxBorder) {
  return TableViewInfo()->FixedBandSeparatorColor();
}

int TcxGridBandViewInfo::GetBorderWidth(TcxBorder) {
  return TableViewInfo()->FixedBandSeparatorWidth();
}

void TcxGridBandViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  Band()->Styles()->GetBackgroundParams(AParams);
}

TBitmap* TcxGridBandViewInfo::GetBackgroundBitmap() { return FBands->GetBandBackgroundBitmap(); }

void TcxGridBandViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* band = dynamic_cast<TcxGridBandHitTest*>(AHitTest)) {
    band->Band = Band();
    band->BandContainerKind = 0;
    // -1 means no row. GetBandHitTest sets the row afterwards, so it must not be called before
    // this initialisation.
    band->VisibleRowIndex = -1;
  }
}

void TcxGridBandViewInfo::AfterCalculateBounds(TRect& ABounds) {
  TcxCustomGridViewCellViewInfo::AfterCalculateBounds(ABounds);
  Borders = GetBorders();
  // The caption and the rows are placed between the separators, so no column header covers one.
  const TRect content(ABounds.Left + GetBorderWidthOf(bLeft), ABounds.Top,
                      ABounds.Right - GetBorderWidthOf(bRight), ABounds.Bottom);
  const int bandHeader = FBands->BandHeaderHeight();
  // A hidden caption gets empty bounds. BandHeaderHeight is 0 in that case, so the rows begin at
  // the very top.
  if (FBands->GetShowBandHeaders())
    FHeaderViewInfo->Calculate(content.Left, content.Top, content.Width(), bandHeader);
  else FHeaderViewInfo->Bounds = TRect();
  FRowsViewInfo->Calculate(
      TRect(content.Left, content.Top + bandHeader, content.Right, content.Bottom));
}

TcxCustomGridHitTest* TcxGridBandViewInfo::GetBandHitTest(const TPoint& P) {
  TcxCustomGridHitTest* result = nullptr;
  // The caption is asked before the band because it lies within the band's bounds and carries the
  // more exact answer, including the sizing edge.
  if (FHeaderViewInfo->GetVisible()) result = FHeaderViewInfo->GetCellHitTest(P);
  if (!result) result = GetHitTest(P);
  const int row = FRowsViewInfo->GetRowIndexAtPos(P);
  if (row != -1) {
    // During a column drag the rows' area reaches below the band, where the band itself reports no
    // hit. A band hit is then made by hand so that the row can still be passed on.
    if (!result) {
      TcxCustomGridHitTest* hit = GetHitTestInstance(GetHitTestClass(), P);
      InitHitTest(hit);
      result = hit;
    }
    if (auto* band = dynamic_cast<TcxGridBandHitTest*>(result)) band->VisibleRowIndex = row;
  }
  return result;
}

void TcxGridBandViewInfo::OffsetBand(int DX, int DY) {
  Offset(DX, DY);
  FHeaderViewInfo->Offset(DX, DY);
  FRowsViewInfo->Offset(DX, DY);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Bands

TcxGridBandsViewInfo::TcxGridBandsViewInfo(TcxGridBandedHeaderViewInfo* AHeader)
    : FHeader(AHeader) {
  // Only the empty slots are made here, and GetItem fills them on first use. The count stays as it
  // is now, which lets CalculateColumnWidths notice that bands were shown or hidden.
  FItems.resize(size_t(GridView()->Bands()->GetVisibleCount()));
}

TcxGridBandsViewInfo::~TcxGridBandsViewInfo() = default;

TcxGridBandedTableView* TcxGridBandsViewInfo::GridView() const { return FHeader->BandedView(); }

TcxGridBandViewInfo* TcxGridBandsViewInfo::GetItem(int AIndex) {
  // An index outside the visible bands throws. The slot is still empty while the band is being
  // constructed, so the band's constructor must not ask for its own item, or it would construct
  // another without end.
  std::unique_ptr<TcxGridBandViewInfo>& slot = FItems.at(size_t(AIndex));
  if (!slot) slot = std::make_unique<TcxGridBandViewInfo>(this, AIndex);
  return slot.get();
}

int TcxGridBandsViewInfo::GetLineCount() {
  // The tallest band decides for the whole header: bands of 1, 3 and 2 lines give 3. The answer is
  // kept, with -1 meaning not yet counted.
  if (FLineCount == -1) {
    FLineCount = 0;
    for (int i = 0; i < GetCount(); ++i) FLineCount = std::max(FLineCount, GetItem(i)->LineCount());
  }
  return FLineCount;
}

int TcxGridBandsViewInfo::GetRowCount() {
  if (FRowCount == -1) {
    FRowCount = 0;
    for (int i = 0; i < GetCount(); ++i) FRowCount = std::max(FRowCount, GetItem(i)->RowCount());
  }
  return FRowCount;
}

int TcxGridBandsViewInfo::BandHeaderHeight() {
  if (FBandHeaderHeight == -1) {
    // Set to 0 first, so hidden captions take no height and the kept value is no longer -1.
    FBandHeaderHeight = 0;
    if (GetShowBandHeaders()) {
      TcxGridBandedTableOptionsView* options = GridView()->OptionsView();
      if (options->BandHeaderHeight() != 0) {
        FBandHeaderHeight = options->BandHeaderHeight();
      } else {
        // All captions share one height, taken from the tallest. The line count multiplies that
        // whole height, frame included: heights of 18 and 22 with 2 lines give 44. A height set in
        // the options takes precedence and is not multiplied.
        int height = 0;
        for (int i = 0; i < GetCount(); ++i)
          height = std::max(height, GetItem(i)->HeaderViewInfo()->CalculateHeight());
        FBandHeaderHeight = cxSizeProduct(height, options->BandHeaderLineCount());
      }
    }
  }
  return FBandHeaderHeight;
}

int TcxGridBandsViewInfo::ColumnHeadersHeight() {
  return GetShowColumnHeaders() ? cxSizeProduct(GetLineCount(), FHeader->GetItemHeight()) : 0;
}

int TcxGridBandsViewInfo::CalculateWidth() {
  int result = 0;
  for (int i = 0; i < GetCount(); ++i) result = cxSizeSum(result, GetItem(i)->CalculateWidth());
  return result;
}

TcxGridBandViewInfo* TcxGridBandsViewInfo::GetFixedBandViewInfo(TcxGridBandFixedKind AKind) {
  // Answers the fixed band that borders the scrolled ones, or null if none is fixed on that side.
  // Left-fixed bands come first in visible order, so with two of them it is item 1.
  TcxGridBands* bands = GridView()->Bands();
  if (AKind == fkLeft && bands->LeftCount() > 0) return GetItem(bands->LeftCount() - 1);
  if (AKind == fkRight && bands->RightCount() > 0)
    return GetItem(bands->GetFirstVisibleIndex(fkRight));
  return nullptr;
}

int TcxGridBandsViewInfo::GetBandIndexAtPos(const TPoint& P) {
  // Answers the index at which a dragged band would be inserted, with borders at the middle of
  // each caption. For captions at 0 to 100 and 100 to 200, a point at 30 gives 0, at 120 gives 1,
  // and at 180 gives 2, which is after the last band.
  if (GetCount() == 0) return -1;
  TRect segment = GetItem(0)->HeaderViewInfo()->Bounds;
  // Points slightly above or below the captions still count, so the pointer need not stay exactly
  // on them.
  segment.Top -= 20;
  segment.Bottom += 20;
  for (int i = 0; i <= GetCount(); ++i) {
    if (i < GetCount()) {
      const TRect& b = GetItem(i)->HeaderViewInfo()->Bounds;
      segment.Right = b.Left + b.Width() / 2;
    } else {
      segment.Right = FHeader->TableViewInfo()->ClientBounds.Right;
    }
    if (PtInRect(segment, P)) return i;
    segment.Left = segment.Right;
  }
  return -1;
}

void TcxGridBandsViewInfo::CalculateAutoWidths() {
  std::vector<TWidthItem> items;
  for (int i = 0; i < GetCount(); ++i) {
    TcxGridBandViewInfo* band = GetItem(i);
    // The minimums and wished widths of all bands are collected before the first one is changed,
    // so the fitting works on one consistent set.
    items.push_back({band->GetMinWidth(), band->CalculateWidth(), band->IsWidthFixed()});
  }
  const std::vector<int> widths =
      FitWidths(items, FHeader->TableViewInfo()->GetClientBounds().Width());
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->SetWidth(widths[size_t(i)]);
}

void TcxGridBandsViewInfo::AssignColumnWidths() {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->AssignColumnWidths();
}

void TcxGridBandsViewInfo::Calculate(const TRect& ABounds) {
  // Left-fixed bands are set from the left edge, right-fixed ones from the right edge, and the
  // scrolled ones follow the left-fixed. The widths must be final, since each band's place depends
  // on those before it.
  TcxGridBands* bands = GridView()->Bands();
  const int height = ABounds.Height();
  int left = ABounds.Left;
  for (int i = 0; i < bands->LeftCount(); ++i) {
    TcxGridBandViewInfo* band = GetItem(i);
    band->Calculate(left, ABounds.Top, band->CalculateWidth(), height);
    left += band->CalculateWidth();
  }
  int right = ABounds.Right;
  // Runs backwards because the places grow from the right edge: with the edge at 800 and widths of
  // 60 for the last band and 100 for the one before, the left edges are 740 and 640.
  for (int i = GetCount() - 1; i >= bands->GetFirstVisibleIndex(fkRight); --i) {
    TcxGridBandViewInfo* band = GetItem(i);
    right -= band->CalculateWidth();
    band->Calculate(right, ABounds.Top, band->CalculateWidth(), height);
  }
  // With left-fixed bands the header stands still and the scrolled bands move by LeftPos.
  if (bands->LeftCount() > 0) left -= FHeader->TableViewInfo()->LeftPos();
  // With left-fixed bands ending at 150 and a LeftPos of 40, the first scrolled band starts at
  // 110, partly beneath the fixed ones.
  for (int i = bands->GetFirstVisibleIndex(fkNone); i <= bands->GetLastVisibleIndex(fkNone); ++i) {
    TcxGridBandViewInfo* band = GetItem(i);
    band->Calculate(left, ABounds.Top, band->CalculateWidth(), height);
    left += band->CalculateWidth();
  }
}

TcxCustomGridHitTest* TcxGridBandsViewInfo::GetHitTest(const TPoint& P) {
  // Fixed bands are asked before the scrolled ones, because a scrolled band can lie beneath them
  // at the same point. Within one kind the earlier band is asked first, so its sizing edge also
  // wins over the start of the next caption.
  TcxGridBands* bands = GridView()->Bands();
  for (TcxGridBandFixedKind kind : {fkLeft, fkRight, fkNone})
    for (int i = bands->GetFirstVisibleIndex(kind); i <= bands->GetLastVisibleIndex(kind); ++i)
      if (TcxCustomGridHitTest* hit = GetItem(i)->GetBandHitTest(P)) return hit;
  return nullptr;
}

void TcxGridBandsViewInfo::Offset(int DX, int DY) {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->OffsetBand(DX, DY);
}

void TcxGridBandsViewInfo::ApplyWidths() {
  // The content width is stored, without separators, as CalculateWidth adds them again. Storing
  // the full width would make a fixed band grow by its separator each time.
  TcxGridBandedTableView* view = GridView();
  view->BeginUpdate();
  TScopeExit end([view] { view->EndUpdate(); });
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->Band()->SetWidth(GetItem(i)->GetContentWidth());
}

TBitmap* TcxGridBandsViewInfo::GetBandBackgroundBitmap() {
  return NonEmptyBitmap(GridView()->BackgroundBitmaps()->GetBitmap(
      TcxGridBandedTableBackgroundBitmaps::bbBandBackground));
}

TBitmap* TcxGridBandsViewInfo::GetBandHeaderBackgroundBitmap() {
  return NonEmptyBitmap(GridView()->BackgroundBitmaps()->GetBitmap(
      TcxGridBandedTableBackgroundBitmaps::bbBandHeader));
}

bool TcxGridBandsViewInfo::GetShowBandHeaders() { return GridView()->OptionsView()->BandHeaders(); }

bool TcxGridBandsViewInfo::GetShowColumnHeaders() { return GridView()->OptionsView()->Header(); }

// ---------------------------------------------------------------------------------------------
// Banded header

int TcxGridBandedHeaderViewInfoSpecific::Height() {
  // The bands' view info is used without a test, so the header's CalculateHeight must have made it
  // before this is asked.
  auto* header = static_cast<TcxGridBandedHeaderViewInfo*>(Header());
  return header->BandsViewInfo()->CalculateHeight();
}

TcxGridBandedHeaderViewInfo::TcxGridBandedHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridHeaderViewInfo(AGridViewInfo) {
  SetSpecific(std::make_unique<TcxGridBandedHeaderViewInfoSpecific>(this));
}

// The bands hold plain pointers to the column headers, so they go before the inherited part of the
// header is destroyed.
TcxGridBandedHeaderViewInfo::~TcxGridBandedHeaderViewInfo() { FBands.reset(); }

TcxGridBandedTableViewInfo* TcxGridBandedHeaderViewInfo::BandedViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(TableViewInfo());
}

std::unique_ptr<TcxGridColumnHeaderViewInfo>
TcxGridBandedHeaderViewInfo::CreateItem(TcxGridColumn* AColumn) {
  return std::make_unique<TcxGridBandedColumnHeaderViewInfo>(this, AColumn);
}

bool TcxGridBandedHeaderViewInfo::IsPartVisible() {
  return BandedView()->OptionsView()->BandHeaders() || BandedView()->OptionsView()->Header();
}

int TcxGridBandedHeaderViewInfo::CalculateHeight() {
  // The items must be there first, because the bands collect their headers from them. The bands
  // are then made anew before the inherited calculation, which depends on their line count. This
  // drops the kept widths and heights, and pointers to the former band view infos are no longer
  // valid.
  CheckItems();
  FBands = std::make_unique<TcxGridBandsViewInfo>(this);
  return TcxGridHeaderViewInfo::CalculateHeight();
}

bool TcxGridBandedHeaderViewInfo::GetIsScrollable() {
  // With left-fixed bands the header cannot move as a whole. TcxGridBandsViewInfo::Calculate then
  // moves the scrolled bands itself, so exactly one of the two applies the scroll position.
  return BandedView()->Bands()->LeftCount() == 0;
}

int TcxGridBandedHeaderViewInfo::GetDataWidth() { return FBands ? FBands->CalculateWidth() : 0; }

int TcxGridBandedHeaderViewInfo::GetPartWidth() {
  // Without bands there is no width yet. When all bands fit the client area, their total is the
  // answer and scrolling plays no part.
  if (!FBands) return 0;
  const int a = FBands->CalculateWidth();
  const int b = TableViewInfo()->GetClientBounds().Width();
  if (b >= a) return a;
  const int leftPos = TableViewInfo()->LeftPos();
  // For bands of 1000, a client width of 600 and a LeftPos of 100: with left-fixed bands the
  // header stands still and its content ends at 900. With right-fixed ones the header itself is
  // scrolled by 100 and must reach 700 to end at the client edge. With both it fills exactly 600,
  // and with none it keeps 1000.
  switch (BandedView()->Bands()->FixedBandKinds()) {
  case fbkLeft: return a - leftPos;
  case fbkRight: return b + leftPos;
  case fbkBoth: return b;
  case fbkNone: break;
  }
  return a;
}

bool TcxGridBandedHeaderViewInfo::GetAutoHeight() {
  // Automatic height works only for a single line of headers. Before the bands are made, the
  // header counts as having one line.
  return TcxGridHeaderViewInfo::GetAutoHeight() && (!FBands || FBands->GetLineCount() <= 1);
}

bool TcxGridBandedHeaderViewInfo::IsHeightAssigned() {
  return TcxGridHeaderViewInfo::IsHeightAssigned() && (!FBands || FBands->GetLineCount() <= 1);
}

int TcxGridBandedHeaderViewInfo::CalculateItemHeight() {
  // With several lines the header's own rule is passed over and the one of the general column
  // container is used, so the result is the height of one line.
  if (FBands && FBands->GetLineCount() > 1)
    return TcxGridColumnContainerViewInfo::CalculateItemHeight();
  return TcxGridHeaderViewInfo::CalculateItemHeight();
}

TcxBorders TcxGridBandedHeaderViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn) {
  auto* column = static_cast<TcxGridBandedColumn*>(AColumn);
  TcxBorders result;
  if (!column->IsFirst()) result.Include(bLeft);
  if (!column->IsLast()) result.Include(bRight);
  return result;
}

void TcxGridBandedHeaderViewInfo::CalculateColumnWidths() {
  CheckItems();
  // Only the headers standing in a band row are placed; the others show nowhere.
  for (int i = 0; i < Count(); ++i) {
    // Clears what an earlier layout left behind. Headers outside the band rows are not placed
    // again, so they keep Calculated false and GetPartHitTest passes over them.
    Items(i)->SetWidth(-1);
    Items(i)->Calculated = false;
  }
  // A band shown or hidden since the height was calculated (one added to a laid-out view)
  // makes the bands' view info anew.
  if (!FBands || FBands->GetCount() != BandedView()->Bands()->GetVisibleCount())
    FBands = std::make_unique<TcxGridBandsViewInfo>(this);
  // The bands get their final widths before the columns are fitted into them. In the opposite
  // order the columns would fill the width the band had before.
  if (IsColumnAutoWidth()) FBands->CalculateAutoWidths();
  FBands->AssignColumnWidths();
}

void TcxGridBandedHeaderViewInfo::CalculateItems() { FBands->Calculate(GetItemsAreaBounds()); }

void TcxGridBandedHeaderViewInfo::CalculatePart() {
  // Widths come first in both cases, since placing a header needs its width and that of each
  // header to its left.
  CalculateColumnWidths();
  if (IsPartVisible()) {
    CalculateVisible();
    CalculateItems();
    return;
  }
  // The rows and the footer take their cells' places from the headers.
  TRect b = TableViewInfo()->GetPartBounds(this);
  // The part takes no height, but left edges and widths are still worked out for the cells below.
  b.Bottom = b.Top;
  FBands->Calculate(b);
  CalculateInvisible();
  // Emptied last, after the columns have their places. With empty bounds GetPartHitTest finds
  // nothing in the hidden header.
  Bounds = TRect();
}

TcxCustomGridHitTest* TcxGridBandedHeaderViewInfo::GetPartHitTest(const TPoint& P) {
  if (!PtInRect(Bounds, P) || !FBands) return nullptr;
  // The band is found first and the column headers are then tried within it, because a column
  // header is the more exact answer. Without one the band's hit stands, and without a band the
  // header itself answers.
  TcxCustomGridHitTest* hit = FBands->GetHitTest(P);
  auto* band = dynamic_cast<TcxGridBandHitTest*>(hit);
  if (band && FBands->GetShowColumnHeaders()) {
    for (int i = 0; i < Count(); ++i) {
      TcxGridColumnHeaderViewInfo* item = Items(i);
      if (!item->Calculated || !item->Visible) continue;
      // Only columns of the band under the point are tried. A scrolled column lying beneath a
      // fixed band would otherwise take the hit from it.
      if (ColumnOf(item)->Position()->Band() != band->Band) continue;
      if (TcxCustomGridHitTest* h = item->GetCellHitTest(P)) return h;
    }
  }
  return hit ? hit : GetHitTest(P);
}

std::unique_ptr<TcxGridColumnContainerZone> TcxGridBandedHeaderViewInfo::GetZone(const TPoint& P) {
  if (!IsPartVisible()) return nullptr;
  TcxCustomGridHitTest* hit = TableViewInfo()->GetHitTest(P);
  auto* viewHit = dynamic_cast<TcxCustomGridViewHitTest*>(hit);
  if (!viewHit || viewHit->GridView != GridView()) return nullptr;
  if (auto* column = dynamic_cast<TcxCustomGridColumnHitTest*>(hit)) {
    // Only a header of the header strip names a place (footer cells are column hit tests too).
    auto* banded = dynamic_cast<TcxGridBandedColumn*>(column->Column);
    if (!banded || column->ColumnContainerKind != GetKind()) return nullptr;
    TcxGridBandedColumnPosition* p = banded->Position();
    if (!p->Band() || p->VisibleRowIndex() == -1) return nullptr;
    // The place is counted in columns of the band row and means insertion before that column. The
    // right half of a header stands for the place after it: for column 2 at 100 to 180, a point at
    // 139 gives 2 and one at 140 gives 3.
    int col = p->VisibleColIndex();
    for (int i = 0; i < Count(); ++i)
      if (GetColumn(i) == banded) {
        const TRect& b = Items(i)->Bounds;
        if (P.X >= b.Left + b.Width() / 2) ++col;
        break;
      }
    return std::make_unique<TcxGridBandedColumnContainerZone>(banded->VisibleIndex(), p->Band(),
                                                              p->VisibleRowIndex(), col);
  }
  if (auto* band = dynamic_cast<TcxGridBandHitTest*>(hit)) {
    // Over a caption the hit carries no row, so there is no place to drop a column.
    if (band->VisibleRowIndex == -1 || !band->Band) return nullptr;
    int row = band->VisibleRowIndex;
    // Over the free space of a row the place is a new row after it, while below the last row the
    // index already is that of a new row. With two rows, 0 becomes 1, 1 becomes 2, and 2 stays 2.
    if (row != band->Band->Rows()->GetVisibleCount()) ++row;
    return std::make_unique<TcxGridBandedColumnContainerZone>(-1, band->Band, row, 0);
  }
  return nullptr;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridBandedHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandedHeaderPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Rows: the cells areas

TcxGridBandedDataRowCellsAreaItemViewInfo::TcxGridBandedDataRowCellsAreaItemViewInfo(
    TcxGridBandedDataRowViewInfo* ARow, TcxGridBandViewInfo* ABand)
    : TcxGridCellViewInfo(ARow), FBand(ABand) {}

TcxGridBandedDataRowViewInfo* TcxGridBandedDataRowCellsAreaItemViewInfo::Row() const {
  return static_cast<TcxGridBandedDataRowViewInfo*>(RecordViewInfo());
}

void TcxGridBandedDataRowCellsAreaItemViewInfo::CalculateLines() {
  // The lines are rebuilt from the present bounds of the cells, so the cells must be placed first
  // and the lines must be made again after each move.
  FLines.clear();
  if (GetBorders().Empty()) return;
  TcxGridBandedRowsViewInfo* rows = Row()->BandedRowsViewInfo();
  const bool vert = rows->HasVertCellLines(), horz = rows->HasHorzCellLines();
  const int line = TableViewInfo()->GetGridLineWidth();
  for (int i = 0; i < FBand->GetColumnViewInfoCount(); ++i) {
    TcxGridColumnHeaderViewInfo* header = FBand->GetColumnViewInfo(i);
    const int index = header->Column()->VisibleIndex();
    // A column without a visible cell in this row has no bounds to draw along.
    if (!Row()->IsCellVisible(index)) continue;
    const TRect cell = Row()->GetCellViewInfo(index)->Bounds;
    TcxGridBandedColumnPosition* p = ColumnOf(header)->Position();
    // Lines separate cells only within a band, so the first column and the first row get none. A
    // line takes the strip just before its cell: with a width of 1 and a cell starting at 100 it
    // lies from 99 to 100.
    if (vert && p->VisibleColIndex() >= 1)
      FLines.push_back(TRect(cell.Left - line, cell.Top, cell.Left, cell.Bottom));
    if (horz && p->VisibleRowIndex() >= 1)
      FLines.push_back(TRect(cell.Left, cell.Top - line, cell.Right, cell.Top));
  }
}

TRect TcxGridBandedDataRowCellsAreaItemViewInfo::GetFixedBandSeparatorBounds() {
  // Empty when separators have no width or this band has none. Otherwise it is a strip along the
  // side facing the scrolled bands: for content from 100 to 300 and a width of 2, a right
  // separator lies from 298 to 300.
  const int width = FBand->TableViewInfo()->FixedBandSeparatorWidth();
  TRect r = GetContentBounds();
  const TcxBorders separator = FBand->GetBorders();
  if (width == 0 || separator.Empty()) return TRect();
  if (separator.Contains(bLeft)) r.Right = r.Left + width;
  else r.Left = r.Right - width;
  return r;
}

void TcxGridBandedDataRowCellsAreaItemViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  // A selected row looks the same across all bands, so it takes the style of the whole cells area
  // in place of the band's own.
  if (Row()->GetSelected()) {
    Row()->CellsAreaViewInfo()->GetViewParams(AParams);
    return;
  }
  FBand->Band()->Styles()->GetContentParams(Row()->GridRecord(), nullptr, AParams);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridBandedDataRowCellsAreaItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandedDataRowCellsAreaItemPainter>(ACanvas, this);
}

TcxGridBandedDataRowCellsAreaViewInfo::TcxGridBandedDataRowCellsAreaViewInfo(
    TcxGridBandedDataRowViewInfo* ARow)
    : TcxGridDataRowCellsAreaViewInfo(ARow) {}

TcxGridBandedDataRowCellsAreaViewInfo::~TcxGridBandedDataRowCellsAreaViewInfo() { FItems.clear(); }

bool TcxGridBandedDataRowCellsAreaViewInfo::GetVisible() {
  return static_cast<TcxGridBandedDataRowViewInfo*>(Row())->BandedRowsViewInfo()->ShowCellsArea();
}

void TcxGridBandedDataRowCellsAreaViewInfo::CalculateItems() {
  // Makes one background item per band, in band order. The bands must have their bounds already,
  // so the header is laid out before the rows.
  auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(Row());
  TcxGridBandsViewInfo* bands =
      row->BandedRowsViewInfo()->BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo();
  FItems.clear();
  const TRect area = Bounds;
  TcxGridBandedTableViewInfo* viewInfo = row->BandedRowsViewInfo()->BandedViewInfo();
  const int separatorWidth = viewInfo->FixedBandSeparatorWidth();
  for (int i = 0; i < bands->GetCount(); ++i) {
    TcxGridBandViewInfo* band = bands->GetItem(i);
    auto item = std::make_unique<TcxGridBandedDataRowCellsAreaItemViewInfo>(row, band);
    TcxBorders borders = row->GetCellBorders(band->IsLast(), row->CellsAreaHasBottomBorder());
    // Where a band has a separator, that side gives up its grid line, so the two are not drawn
    // next to each other. With a separator width of 0 the grid line stays.
    if (separatorWidth != 0) {
      if (band->GetBorders().Contains(bLeft)) borders.Exclude(bLeft);
      if (band->GetBorders().Contains(bRight)) borders.Exclude(bRight);
    }
    item->SetBorders(borders);
    // The first item begins at the edge of the area and not of its band, which leaves no uncovered
    // strip before the band. With the area at 0 and the band from 20 to 120, the item is 120 wide.
    const int left = i == 0 ? area.Left : band->Bounds.Left;
    item->Calculate(left, area.Top, band->Bounds.Right - left, area.Height());
    // Needs the borders set above, because an item without borders gets no lines.
    item->CalculateLines();
    FItems.push_back(std::move(item));
  }
}

void TcxGridBandedDataRowCellsAreaViewInfo::FollowBands() {
  auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(Row());
  TcxGridBandsViewInfo* bands =
      row->BandedRowsViewInfo()->BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo();
  // The same rule for the left edge as in CalculateItems. If the two differed, the width test
  // below would fail for the first item and the items would be built anew on each call.
  auto leftOf = [&](int I) { return I == 0 ? Bounds.Left : bands->GetItem(I)->Bounds.Left; };
  // Despite its name this stays true while the items can be kept: the same band objects in the
  // same order, with unchanged widths, tops and heights. The first difference ends the loop and
  // leads to a full calculation.
  bool moved = int(FItems.size()) == bands->GetCount();
  for (int i = 0; moved && i < bands->GetCount(); ++i) {
    const TcxGridBandedDataRowCellsAreaItemViewInfo* item = FItems[size_t(i)].get();
    const TRect& band = bands->GetItem(i)->Bounds;
    moved = item->BandViewInfo() == bands->GetItem(i) &&
            item->Bounds.Width() == band.Right - leftOf(i) && item->Bounds.Top == Bounds.Top &&
            item->Bounds.Height() == Bounds.Height();
  }
  if (!moved) {
    CalculateItems();
    return;
  }
  for (int i = 0; i < int(FItems.size()); ++i) {
    TcxGridBandedDataRowCellsAreaItemViewInfo* item = FItems[size_t(i)].get();
    // Only the horizontal place can differ by now, so a band that went from 300 to 260 moves its
    // item by -40. The lines are made anew even without a shift, since they follow the cells and
    // not the item.
    if (const int dx = leftOf(i) - item->Bounds.Left) item->Offset(dx, 0);
    item->CalculateLines();
  }
}

void TcxGridBandedDataRowCellsAreaViewInfo::OffsetItems(int DX, int DY) {
  for (auto& item : FItems) {
    item->Offset(DX, DY);
    // The lines come from the cells' bounds, so OffsetRecord moves the row through the inherited
    // call before it gets here.
    item->CalculateLines();
  }
}

// ---------------------------------------------------------------------------------------------
// Rows

TcxGridBandedDataRowViewInfo::TcxGridBandedDataRowViewInfo(TcxGridBandedRowsViewInfo* ARows,
                                                           TcxCustomGridRecord* ARecord)
    : TcxGridDataRowViewInfo(ARows, ARecord) {
  SetCellsAreaViewInfo(std::make_unique<TcxGridBandedDataRowCellsAreaViewInfo>(this));
}

TcxGridBandedRowsViewInfo* TcxGridBandedDataRowViewInfo::BandedRowsViewInfo() const {
  return static_cast<TcxGridBandedRowsViewInfo*>(RowsViewInfo());
}

bool TcxGridBandedDataRowViewInfo::IsCellVisible(int AIndex) {
  // A visible column may still stand in no visible band row, and then it has no cell.
  if (!TcxGridDataRowViewInfo::IsCellVisible(AIndex)) return false;
  return BandedRowsViewInfo()->BandedViewInfo()->ColumnPlace(AIndex).InRow;
}

int TcxGridBandedDataRowViewInfo::GetCellHeight(int AIndex) {
  TcxGridBandedRowsViewInfo* rows = BandedRowsViewInfo();
  // Automatic height is possible only with a single line of headers, so the inherited measuring
  // fits there. Otherwise the column's line count decides: 2 lines of 20 give 40.
  if (rows->IsAutoHeight()) return TcxGridDataRowViewInfo::GetCellHeight(AIndex);
  return rows->BandedViewInfo()->GetFooterItemHeight(AIndex, rows->LineHeight());
}

int TcxGridBandedDataRowViewInfo::GetCellTop(int AIndex) {
  // The column's first line within the band sets the top: with the area at 200, a line offset of 1
  // and a line height of 20, the cell starts at 220.
  TcxGridBandedRowsViewInfo* rows = BandedRowsViewInfo();
  return CellsAreaBounds.Top +
         rows->BandedViewInfo()->GetFooterItemTopOffset(AIndex, rows->LineHeight());
}

bool TcxGridBandedDataRowViewInfo::PrepareForReuse() {
  // The exact type is compared, so a derived row class is not reused through this code and must
  // provide its own way.
  if (typeid(*this) != typeid(TcxGridBandedDataRowViewInfo) || !GridRecord()->GetHasCells())
    return false;
  if (!PrepareDataRowForReuse()) return false;
  // The items point to the band view infos of the former layout, which may have been replaced
  // since, so they must not be carried over.
  BandedCellsArea()->ClearItems();
  return true;
}

void TcxGridBandedDataRowViewInfo::MainCalculate(int ALeft, int ATop) {
  // The inherited calculation comes first, because the grid lines of the items are taken from the
  // cells' bounds.
  TcxGridDataRowViewInfo::MainCalculate(ALeft, ATop);
  if (BandedCellsArea()->GetVisible()) BandedCellsArea()->CalculateItems();
}

void TcxGridBandedDataRowViewInfo::OffsetRecord(int DX, int DY) {
  TcxGridDataRowViewInfo::OffsetRecord(DX, DY);
  if (BandedCellsArea()->Calculated) BandedCellsArea()->OffsetItems(DX, DY);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridBandedDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandedDataRowPainter>(ACanvas, this);
}

TcxGridBandedRowsViewInfo::TcxGridBandedRowsViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo)
    : TcxGridRowsViewInfo(AGridViewInfo) {}

TcxGridBandedTableViewInfo* TcxGridBandedRowsViewInfo::BandedViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(TableViewInfo());
}

int TcxGridBandedRowsViewInfo::CalculateDataRowHeight() {
  // The line height is kept apart from the row height because GetCellHeight and GetCellTop
  // multiply it by a column's lines. Three lines of 20 give a row of 60, while up to one line both
  // heights are the same. The header's height must have been calculated before, as that makes the
  // bands.
  const int lines = BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo()->GetLineCount();
  if (lines <= 1) {
    FLineHeight = TcxGridRowsViewInfo::CalculateDataRowHeight();
    return FLineHeight;
  }
  FLineHeight = MeasureDataRowHeight();
  return cxSizeProduct(FLineHeight, lines);
}

bool TcxGridBandedRowsViewInfo::IsAutoHeight() {
  if (!TcxGridRowsViewInfo::IsAutoHeight()) return false;
  TcxGridBandsViewInfo* bands = BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo();
  // Several lines of headers rule automatic height out, and it also counts as off until the bands
  // exist.
  return bands && bands->GetLineCount() <= 1;
}

bool TcxGridBandedRowsViewInfo::HasCellOfColumn(int AIndex) {
  return BandedViewInfo()->ColumnPlace(AIndex).InRow;
}

bool TcxGridBandedRowsViewInfo::NeedsCellsArea() {
  TcxGridBandsViewInfo* bands = BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo();
  // Several lines can leave parts of a band without a cell, so the backgrounds of the bands are
  // needed to fill them.
  if (bands->GetLineCount() > 1) return true;
  for (int i = 0; i < bands->GetCount(); ++i) {
    TcxGridBandViewInfo* band = bands->GetItem(i);
    // An empty band has no cells to show it, a fixed band has a separator beside its cells, and
    // columns that all force their width may not fill their band. One such band is enough to need
    // the area for all.
    if (band->GetColumnViewInfoCount() == 0 || band->FixedKind() != fkNone ||
        band->AreColumnWidthsFixed())
      return true;
  }
  return false;
}

bool TcxGridBandedRowsViewInfo::HasVertCellLines() {
  // Vertical lines go by the number of lines and horizontal ones by the number of band rows. A
  // single band row three lines tall therefore gets vertical lines but no horizontal ones.
  const TcxGridLines lines = TableView()->OptionsView()->GridLines();
  return BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo()->GetLineCount() > 1 &&
         (lines == glBoth || lines == glVertical);
}

bool TcxGridBandedRowsViewInfo::HasHorzCellLines() {
  return BandedViewInfo()->BandedHeaderViewInfo()->BandsViewInfo()->GetRowCount() >= 2 &&
         TableView()->OptionsView()->GridLines() == glBoth;
}

void TcxGridBandedRowsViewInfo::Calculate() {
  // Decided before the rows are laid out, because each row asks whether its cells area is visible
  // during its own calculation.
  FShowCellsArea = NeedsCellsArea();
  TcxGridRowsViewInfo::Calculate();
}

std::unique_ptr<TcxCustomGridRecordViewInfo>
TcxGridBandedRowsViewInfo::CreateRecordViewInfo(TcxCustomGridRecord* ARecord) {
  // Only records with cells are divided into bands. The others are shown as in the plain table
  // view.
  if (ARecord->GetHasCells()) return std::make_unique<TcxGridBandedDataRowViewInfo>(this, ARecord);
  return TcxGridRowsViewInfo::CreateRecordViewInfo(ARecord);
}

// ---------------------------------------------------------------------------------------------
// View info

std::unique_ptr<TcxGridHeaderViewInfo> TcxGridBandedTableViewInfo::CreateHeaderViewInfo() {
  return std::make_unique<TcxGridBandedHeaderViewInfo>(this);
}

std::unique_ptr<TcxCustomGridRecordsViewInfo> TcxGridBandedTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridBandedRowsViewInfo>(this);
}

TColor TcxGridBandedTableViewInfo::FixedBandSeparatorColor() {
  return BandedView()->OptionsView()->GetFixedBandSeparatorColor();
}

int TcxGridBandedTableViewInfo::FixedBandSeparatorWidth() {
  return BandedView()->OptionsView()->FixedBandSeparatorWidth();
}

TRect TcxGridBandedTableViewInfo::GetScrollableAreaBounds() {
  // The inherited method is named explicitly, because this class's own GetHorzScrollingBounds
  // calls back here and a plain call would never end.
  TRect r = TcxGridTableViewInfo::GetHorzScrollingBounds();
  TcxGridBandsViewInfo* bands = BandedHeaderViewInfo()->BandsViewInfo();
  if (!bands) return r;
  // The scrolled part lies between the inner edges of the fixed bands, so their bounds must be
  // laid out. A side without a fixed band keeps the inherited edge.
  if (TcxGridBandViewInfo* left = bands->GetFixedBandViewInfo(fkLeft)) r.Left = left->Bounds.Right;
  if (TcxGridBandViewInfo* right = bands->GetFixedBandViewInfo(fkRight))
    r.Right = right->Bounds.Left;
  return r;
}

TRect TcxGridBandedTableViewInfo::GetHorzScrollingBounds() { return GetScrollableAreaBounds(); }

TRect TcxGridBandedTableViewInfo::GetDataAreaBounds() {
  TRect r = TcxGridTableViewInfo::GetDataAreaBounds();
  // Only the left and right edges follow the fixed bands. Top and bottom stay as the inherited
  // method gives them.
  const TRect scrollable = GetScrollableAreaBounds();
  r.Left = scrollable.Left;
  r.Right = scrollable.Right;
  return r;
}

TcxGridBandedTableViewInfo::TColumnPlace TcxGridBandedTableViewInfo::FindColumnPlace(int AIndex) {
  TColumnPlace place;
  TcxGridBandedColumnPosition* p =
      static_cast<TcxGridBandedColumn*>(GridView()->VisibleColumns(AIndex))->Position();
  place.LineCount = p->LineCount();
  TcxGridBand* band = p->Band();
  TcxGridBandRow* row = band ? p->BandRow() : nullptr;
  // A column without a band or row keeps the default place and carries just its line count.
  if (!row) return place;
  place.LineOffset = row->LineOffset();
  place.InRow = row->VisibleIndex() != -1;
  const int col = row->VisibleIndexOf(p->Column());
  // An edge of the view needs both conditions: the outermost band and the outermost column in its
  // row. Each row of the first band thus has a column of its own at the left edge.
  place.AtLeftEdge = band->IsFirst() && col == 0;
  place.AtRightEdge = band->IsLast() && col == row->GetVisibleCount() - 1;
  return place;
}

TcxGridBandedTableViewInfo::TColumnPlace TcxGridBandedTableViewInfo::ColumnPlace(int AIndex) {
  // The prepared list counts only while its length matches the visible columns. After a column was
  // shown or hidden, the place is looked up directly until the next layout.
  if (AIndex >= 0 && AIndex < int(FColumnPlaces.size()) &&
      int(FColumnPlaces.size()) == GridView()->VisibleColumnCount())
    return FColumnPlaces[size_t(AIndex)];
  return FindColumnPlace(AIndex);
}

void TcxGridBandedTableViewInfo::Calculate() {
  // The places are collected before the inherited layout, because rows and footer ask for them for
  // many cells while they are being laid out.
  FColumnPlaces.clear();
  for (int i = 0; i < GridView()->VisibleColumnCount(); ++i)
    FColumnPlaces.push_back(FindColumnPlace(i));
  TcxGridTableViewInfo::Calculate();
  FLaidOut = true;
  FLaidOutLeftPos = LeftPos();
}

int TcxGridBandedTableViewInfo::GetFooterItemHeight(int AIndex, int ALineHeight) {
  // Shared by footer and data rows, each passing its own line height, so a column spans the same
  // number of lines in both.
  return cxSizeProduct(ColumnPlace(AIndex).LineCount, ALineHeight);
}

int TcxGridBandedTableViewInfo::GetFooterItemTopOffset(int AIndex, int ALineHeight) {
  return ColumnPlace(AIndex).LineOffset * ALineHeight;
}

bool TcxGridBandedTableViewInfo::IsFooterItemAtLeftEdge(int AIndex) {
  return ColumnPlace(AIndex).AtLeftEdge;
}

bool TcxGridBandedTableViewInfo::IsFooterItemAtRightEdge(int AIndex) {
  return ColumnPlace(AIndex).AtRightEdge;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridBandedTableViewInfo::CreateFooterPainter(TcxCanvas* ACanvas,
                                                TcxGridFooterViewInfo* AFooter) {
  return std::make_unique<TcxGridBandedFooterPainter>(ACanvas, AFooter);
}

bool TcxGridBandedTableViewInfo::CanOffset(int ARecordCount, int DX, int DY) {
  // With no records to scroll by, the move is sideways, and fixed bands must then stay where they
  // are. Shifting the finished picture would carry them along, so the shift is refused.
  if (ARecordCount == 0 && BandedView()->Bands()->FixedBandKinds() != fbkNone) return false;
  return TcxGridTableViewInfo::CanOffset(ARecordCount, DX, DY);
}
