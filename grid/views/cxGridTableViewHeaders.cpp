/*
 * Implements the column header cells, the small areas inside them, the containers that line them
 * up, their painters, and the controller's sorting by header click. A container keeps one cell per
 * column, made on demand and kept between layouts until the column list changes. Layout runs from
 * widths to cell bounds to areas, each area taking its share of the cell and leaving the rest to
 * the caption. Painting and hit testing then read those stored bounds. A mouse press records the
 * pressed column in the controller, and the release decides whether it was a click that changes
 * the sorting.
 */
#include "grid/views/cxGridTableViewHeaders.h"

#include <algorithm>
#include <climits>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS(TcxCustomGridColumnHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnHeaderHitTest, TcxCustomGridColumnHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnHeaderHorzSizingEdgeHitTest, TcxCustomGridColumnHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnHeaderFilterButtonHitTest, TcxCustomGridColumnHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridHeaderHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxGridColumnHeaderAreaViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonViewInfo, TcxGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderSortingMarkViewInfo, TcxGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderGlyphViewInfo, TcxGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridColumnContainerZone, TObject)
IMPLEMENT_CLASS(TcxGridColumnContainerViewInfo, TcxCustomGridPartViewInfo)
IMPLEMENT_CLASS(TcxGridHeaderViewInfoSpecific, TObject)
IMPLEMENT_CLASS(TcxGridHeaderViewInfo, TcxGridColumnContainerViewInfo)
IMPLEMENT_CLASS(TcxGridCellsStripPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridColumnContainerPainter, TcxGridCellsStripPainter)
IMPLEMENT_CLASS(TcxGridHeaderPainter, TcxGridColumnContainerPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderSortingMarkPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderGlyphPainter, TcxCustomGridCellPainter)

TBitmap* NonEmptyBitmap(TBitmap* ABitmap) {
  // A bitmap object that holds no image counts as no bitmap, so callers fall back to their plain
  // colour.
  return ABitmap && !ABitmap->Empty() ? ABitmap : nullptr;
}

TcxDrawBackgroundProc CellBackgroundProc(TcxCustomGridCellPainter* APainter,
                                         TcxCustomGridCellViewInfo* ACell) {
  // An empty callback tells the receiver that there is no bitmap to draw behind the cell.
  if (!ACell->GetBackgroundBitmap()) return {};
  return MakeEvent<&TcxCustomGridCellPainter::DrawBackgroundBitmap>(APainter);
}

// Subtracts the covered rectangles one after another, each from all the pieces left so far. For
// bounds (0, 0, 100, 20) and one covered rectangle (10, 0, 30, 20), the result is (0, 0, 10, 20)
// and (30, 0, 100, 20). The pieces never overlap, so no pixel is filled twice.
std::vector<TRect> UncoveredRects(const TRect& ABounds, const std::vector<TRect>& ACovered) {
  std::vector<TRect> result;
  if (ABounds.IsEmpty()) return result;
  result.push_back(ABounds);
  for (const TRect& c : ACovered) {
    std::vector<TRect> next;
    for (const TRect& r : result) {
      const TRect cut(std::max(r.Left, c.Left), std::max(r.Top, c.Top), std::min(r.Right, c.Right),
                      std::min(r.Bottom, c.Bottom));
      // An empty intersection, which includes rectangles that merely touch, leaves the piece
      // whole.
      if (cut.Left >= cut.Right || cut.Top >= cut.Bottom) {
        next.push_back(r);
        continue;
      }
      // The bands above and below the cut over the whole width, then its left and right.
      if (r.Top < cut.Top) next.emplace_back(r.Left, r.Top, r.Right, cut.Top);
      if (cut.Bottom < r.Bottom) next.emplace_back(r.Left, cut.Bottom, r.Right, r.Bottom);
      // The side pieces span only the height of the cut, because the bands above and below already
      // took the corners.
      if (r.Left < cut.Left) next.emplace_back(r.Left, cut.Top, cut.Left, cut.Bottom);
      if (cut.Right < r.Right) next.emplace_back(cut.Right, cut.Top, r.Right, cut.Bottom);
    }
    result = std::move(next);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// The column's header glyph

TBitmap* TcxGridColumn::HeaderGlyph() {
  // Created at first use, so merely asking for the glyph allocates an empty bitmap. HasHeaderGlyph
  // looks at the field directly and allocates nothing.
  if (!FHeaderGlyph) FHeaderGlyph = std::make_shared<TBitmap>();
  return FHeaderGlyph.get();
}

void TcxGridColumn::SetHeaderGlyph(TBitmap* Value) {
  if (Value) HeaderGlyph()->Assign(Value);
  else FHeaderGlyph.reset(); // nil empties the glyph
  // A glyph can change the height and the areas of a cell, so a repaint alone would not do.
  Changed(ckLayout);
}

bool TcxGridColumn::HasHeaderGlyph() const { return FHeaderGlyph && !FHeaderGlyph->Empty(); }

// ---------------------------------------------------------------------------------------------
// Header click sorting

void TcxGridTableController::SetPressedColumn(TcxGridColumn* Value) {
  if (FPressedColumn == Value) return;
  auto* layout = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  auto invalidate = [&](TcxGridColumn* AColumn) {
    if (!AColumn || !layout || !layout->HeaderViewInfo()) return;
    TcxGridHeaderViewInfo* header = layout->HeaderViewInfo();
    for (int i = 0; i < header->Count(); ++i)
      if (header->GetColumn(i) == AColumn) header->Items(i)->Invalidate();
  };
  // The old column is repainted as well as the new one; otherwise its cell would keep its pressed
  // look on screen.
  invalidate(FPressedColumn);
  FPressedColumn = Value;
  invalidate(FPressedColumn);
}

void TcxGridTableController::DoColumnHeaderClick(TcxGridColumn* AColumn, TShiftState AShift) {
  if (!AColumn->CanSort()) return;
  // Sorting can run code that destroys the view, so the guard is asked before each later use of
  // it.
  TcxGridViewDestroyGuard guard(GridView());
  BeginWaitCursor();
  GridView()->BeginUpdate();
  {
    // Runs at the end of the inner block, also on an exception, so the update is closed before the
    // focused record is scrolled into view. The wait cursor is ended even if the view has gone.
    TScopeExit end([&] {
      if (guard.Alive()) GridView()->EndUpdate();
      EndWaitCursor();
    });
    // Ctrl removes this column from the sorting and leaves the others as they are.
    if (AShift.Contains(ssCtrl)) AColumn->SetSortOrder(soNone);
    else {
      // Read before the other columns' sorting goes: clearing it clears this column's too.
      const bool wasAscending = AColumn->SortOrder() == soAscending;
      // A plain click on an ungrouped column replaces the whole sorting. With Shift, or on a
      // grouped column, the other columns keep theirs.
      if (!AShift.Contains(ssShift) && AColumn->GroupIndex() == -1)
        DataController()->ClearSorting(true);
      // An ascending column turns descending; an unsorted or descending one turns ascending.
      AColumn->SetSortOrder(wasAscending ? soDescending : soAscending);
    }
  }
  if (guard.Alive()) MakeFocusedRecordVisible();
}

void TcxGridTableController::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // The inherited handler may destroy the view, and this controller's fields must not be touched
  // after that.
  TcxGridViewDestroyGuard guard(GridView());
  TcxCustomGridTableController::MouseUp(AButton, AShift, X, Y);
  if (!guard.Alive()) return;
  TcxGridColumn* column = FPressedColumn;
  TcxGridSite* site = Site();
  // The column may have gone while it was held down.
  bool stillThere = false;
  // Compares pointers only, without following the remembered one, since the column it points to
  // may already be deleted.
  for (int i = 0; column && !stillThere && i < GridView()->ItemCount(); ++i)
    stillThere = GridView()->Items(i) == column;
  // A release too far from where the button went down is a drag, not a click, and leaves the
  // sorting alone.
  if (stillThere && site && IsWithinDragThreshold(site->MouseDownPos(), X, Y))
    DoColumnHeaderClick(column, AShift);
  // Cleared whether or not the release counted as a click, so the header does not stay pressed.
  if (guard.Alive()) SetPressedColumn(nullptr);
}

void TcxGridTableController::DoCancelMode() {
  TcxCustomGridTableController::DoCancelMode();
  SetPressedColumn(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Areas

TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo(
    TcxGridColumnHeaderViewInfo* AHeader)
    : TcxCustomGridViewCellViewInfo(AHeader->GridViewInfo()), FHeader(AHeader) {}

TcxGridColumn* TcxGridColumnHeaderAreaViewInfo::Column() const { return FHeader->Column(); }

TcxCanvas* TcxGridColumnHeaderAreaViewInfo::GetCanvas() { return FHeader->GetCanvas(); }

void TcxGridColumnHeaderAreaViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  // The header fills in the column and the container kind first. The area's own call comes second,
  // so where both write the same field the area's value stands.
  FHeader->InitHitTest(AHitTest);
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}

bool TcxGridColumnHeaderAreaViewInfo::IsHitTestMine(const TcxCustomGridHitTest* AHitTest) {
  if (!TcxCustomGridViewCellViewInfo::IsHitTestMine(AHitTest)) return false;
  // The same hit test class serves every column, and one column can have a cell both in the header
  // and in the group-by box. Only column and container kind together identify the area.
  auto* h = dynamic_cast<const TcxCustomGridColumnHitTest*>(AHitTest);
  return h && h->Column == Column() && h->ColumnContainerKind == FHeader->Container()->GetKind();
}

// Places the area and cuts it out of the text area when it occupies space. Two such right-aligned
// areas, 17 and 10 wide, in a text area of 0..100 land at 83..100 and 73..83 and leave 0..73. An
// area that occupies no space is placed against the whole cell and leaves the text area untouched.
void TcxGridColumnHeaderAreaViewInfo::CalculateArea(const TRect& ACellBounds, TRect& ATextArea) {
  EnsureParams();
  TRect r = OccupiesSpace() ? ATextArea : ACellBounds;
  const int width = CalculateWidth(), height = CalculateHeight();
  // A width of 0 means no width of its own: the area then spans all that is available. The height
  // below works the same way.
  if (width > 0) {
    switch (GetAlignmentHorz()) {
    case taLeftJustify:
      r.Right = r.Left + width;
      if (OccupiesSpace()) ATextArea.Left = r.Right;
      break;
    case taRightJustify:
      r.Left = r.Right - width;
      if (OccupiesSpace()) ATextArea.Right = r.Left;
      break;
    // A centred area takes nothing from the text area, even when it occupies space, because the
    // rest would not be one rectangle.
    case taCenter:
      r.Left += (r.Width() - width) / 2;
      r.Right = r.Left + width;
      break;
    }
  }
  if (height > 0) {
    switch (GetAlignmentVert()) {
    case vaTop: r.Bottom = r.Top + height; break;
    case vaBottom: r.Top = r.Bottom - height; break;
    case vaCenter:
      r.Top += (r.Height() - height) / 2;
      r.Bottom = r.Top + height;
      break;
    }
  }
  CalculateRect(r);
}

void TcxGridColumnHeaderHorzSizingEdgeViewInfo::CalculateArea(const TRect& ACellBounds,
                                                              TRect& ATextArea) {
  TcxGridColumnHeaderAreaViewInfo::CalculateArea(ACellBounds, ATextArea);
  // Moves the placed zone right by half its width: one of 8 pixels at 92..100 ends at 96..104, so
  // it can be grabbed on both sides of the border.
  const int half = CalculateWidth() / 2;
  Bounds.Left += half;
  Bounds.Right += half;
}

bool TcxGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest,
                                                          TMouseButton AButton,
                                                          TShiftState AShift) {
  // A double click fits the column to its content and is reported as handled, so the inherited
  // handling is skipped.
  if (AButton == mbLeft && AShift.Contains(ssDouble)) {
    Column()->ApplyBestFit();
    return true;
  }
  return TcxGridColumnHeaderAreaViewInfo::MouseDown(AHitTest, AButton, AShift);
}

int TcxGridColumnHeaderFilterButtonViewInfo::CalculateWidth() {
  // The size comes from the look and feel painter, which also draws the button, so the reserved
  // room and the drawing agree.
  return GridView()->GetLookAndFeelPainter()->FilterDropDownButtonExtent().X;
}

int TcxGridColumnHeaderFilterButtonViewInfo::CalculateHeight() {
  return GridView()->GetLookAndFeelPainter()->FilterDropDownButtonExtent().Y;
}

bool TcxGridColumnHeaderFilterButtonViewInfo::IsFilterActive() {
  return Column()->DataBinding()->IsFiltered();
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridColumnHeaderFilterButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderFilterButtonPainter>(ACanvas, this);
}

int TcxGridColumnHeaderSortingMarkViewInfo::CalculateWidth() {
  return GridView()->GetLookAndFeelPainter()->SortMarkAreaSize().X;
}

int TcxGridColumnHeaderSortingMarkViewInfo::CalculateHeight() {
  return GridView()->GetLookAndFeelPainter()->SortMarkAreaSize().Y;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridColumnHeaderSortingMarkViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderSortingMarkPainter>(ACanvas, this);
}

TAlignment TcxGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() {
  return Column()->HeaderGlyphAlignmentHorz();
}

TcxAlignmentVert TcxGridColumnHeaderGlyphViewInfo::GetAlignmentVert() {
  return Column()->HeaderGlyphAlignmentVert();
}

// The bitmap's size is the area's size. EnumAreaClasses asks for this area only while the column
// has a non-empty glyph, so neither is taken from an empty one.
int TcxGridColumnHeaderGlyphViewInfo::CalculateWidth() { return Column()->HeaderGlyph()->Width(); }

int TcxGridColumnHeaderGlyphViewInfo::CalculateHeight() {
  return Column()->HeaderGlyph()->Height();
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridColumnHeaderGlyphViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderGlyphPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Header cell

TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer,
                                                         TcxGridColumn* AColumn)
    : TcxCustomGridViewCellViewInfo(AContainer->GridViewInfo()), FContainer(AContainer),
      FColumn(AColumn) {
  // Gives the cell its areas before its first layout. An override in a descendant is not reached
  // from a constructor; it takes effect at the next CheckAreas.
  CheckAreas();
}

TcxGridColumnHeaderViewInfo::~TcxGridColumnHeaderViewInfo() {
  // Raised before the areas go, while they still point back to this header.
  FDestroying = true;
  FAreas.clear();
}

TcxGridTableView* TcxGridColumnHeaderViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridViewCellViewInfo::GridView());
}

TcxCustomLookAndFeelPainterClass TcxGridColumnHeaderViewInfo::LookAndFeelPainter() const {
  return GridView()->GetLookAndFeelPainter();
}

// The order matters: areas are placed, hit tested and painted in it. The sizing edge comes first
// and so wins the mouse over a filter button it overlaps, and of two areas aligned to the same
// side the earlier one lies further out.
std::vector<TClass> TcxGridColumnHeaderViewInfo::EnumAreaClasses() {
  std::vector<TClass> classes;
  if (CanHorzSize()) classes.push_back(TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  if (CanFilter()) classes.push_back(TcxGridColumnHeaderFilterButtonViewInfo::StaticClass());
  if (CanShowSortingMark())
    classes.push_back(TcxGridColumnHeaderSortingMarkViewInfo::StaticClass());
  if (HasGlyph()) classes.push_back(TcxGridColumnHeaderGlyphViewInfo::StaticClass());
  return classes;
}

// The cell outlives changes of its column's sorting, filtering and glyph: the areas follow
// what the column asks for at every calculation.
void TcxGridColumnHeaderViewInfo::CheckAreas() {
  const std::vector<TClass> classes = EnumAreaClasses();
  bool same = classes.size() == FAreas.size();
  // Compares class by class in order. Unchanged areas are kept, and with them their mouse state;
  // rebuilding at every layout would lose a hot or pressed filter button.
  for (size_t i = 0; same && i < classes.size(); ++i) same = FAreas[i]->ClassType() == classes[i];
  if (same) return;
  FAreas.clear();
  for (TClass c : classes) {
    if (c == TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass())
      FAreas.push_back(std::make_unique<TcxGridColumnHeaderHorzSizingEdgeViewInfo>(this));
    else if (c == TcxGridColumnHeaderFilterButtonViewInfo::StaticClass())
      FAreas.push_back(std::make_unique<TcxGridColumnHeaderFilterButtonViewInfo>(this));
    else if (c == TcxGridColumnHeaderSortingMarkViewInfo::StaticClass())
      FAreas.push_back(std::make_unique<TcxGridColumnHeaderSortingMarkViewInfo>(this));
    else if (c != TcxGridColumnHeaderGlyphViewInfo::StaticClass() && c->Factory)
      // A descendant's own area, made through its class.
      FAreas.push_back(TcxGridColumnHeaderAreaViewInfoClass(c).Create(this));
    else FAreas.push_back(std::make_unique<TcxGridColumnHeaderGlyphViewInfo>(this));
  }
}

// Decides whether the caption gets a gap on its left. Areas that occupy no space do not count,
// since they do not push the caption aside.
bool TcxGridColumnHeaderViewInfo::CalculateHasLeftAreas() {
  for (auto& area : FAreas)
    if (area->OccupiesSpace() && area->GetAlignmentHorz() == taLeftJustify) return true;
  return false;
}

bool TcxGridColumnHeaderViewInfo::CalculateHasRightAreas() {
  for (auto& area : FAreas)
    if (area->OccupiesSpace() && area->GetAlignmentHorz() == taRightJustify) return true;
  return false;
}

void TcxGridColumnHeaderViewInfo::CalculateAreas() {
  // Starts again from the full content bounds at each call, because every area below shrinks the
  // rectangle it is handed.
  TextAreaBounds = GetContentBounds();
  for (auto& area : FAreas) area->CalculateArea(Bounds, TextAreaBounds);
  // Keeps 2 pixels between the areas and the caption, once per side however many areas lie there.
  // GetBestFitWidth adds the same amounts.
  if (HasLeftAreas) TextAreaBounds.Left += 2;
  if (HasRightAreas) TextAreaBounds.Right -= 2;
}

void TcxGridColumnHeaderViewInfo::CalculateVisible(int ALeft, int AWidth) {
  const TRect client = FContainer->TableViewInfo()->GetClientBounds();
  // Any overlap with the client area makes the cell visible; touching edges do not. With a client
  // area of 0..500, a cell starting at 500 is hidden and one starting at 499 is visible.
  Visible = ALeft < client.Right && client.Left < ALeft + AWidth;
}

bool TcxGridColumnHeaderViewInfo::CanFilter() { return FColumn->CanFilter(true); }

bool TcxGridColumnHeaderViewInfo::CanHorzSize() {
  // Only a container of kind 1 offers sizing; the group-by box has kind 2, so its cells get no
  // sizing edge.
  return FColumn->CanHorzSize() && FContainer->GetKind() == 1;
}

bool TcxGridColumnHeaderViewInfo::CanShowSortingMark() { return FColumn->SortOrder() != soNone; }

void TcxGridColumnHeaderViewInfo::CheckWidth(int& AWidth) {
  // The upper limit is applied last. GetMaxWidth does not return less than GetMinWidth, so the
  // lower limit still holds.
  AWidth = std::min(std::max(AWidth, GetMinWidth()), GetMaxWidth());
}

bool TcxGridColumnHeaderViewInfo::IsPressed() {
  // The controller is asked too, because its pressed column is kept until the button is released,
  // even if the cell's own state has changed meanwhile.
  if (State == gcsPressed) return true;
  auto* c = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return c && c->PressedColumn() == FColumn;
}

// With automatic widths the columns share the client width, so a cell may grow only as far as the
// others can give way. With a client width of 500, minimum widths of 50 and a first column of 120,
// the second of three columns may reach 500 - 120 - 50 = 330.
int TcxGridColumnHeaderViewInfo::GetMaxWidth() {
  if (!GridView()->OptionsView()->ColumnAutoWidth()) return INT_MAX;
  int width = FContainer->TableViewInfo()->GetClientBounds().Width();
  const int count = FContainer->Count();
  int index = 0;
  while (index < count && FContainer->Items(index) != this) ++index;
  // The last cell has nothing to its right to take room from, so its limit assumes that the cells
  // before it shrink to their minimum.
  if (index == count - 1) {
    for (int i = 0; i < index; ++i) width -= FContainer->Items(i)->GetMinWidth();
  } else {
    for (int i = 0; i < index; ++i) width -= FContainer->Items(i)->Width();
    for (int i = index + 1; i < count; ++i) width -= FContainer->Items(i)->GetMinWidth();
  }
  // When the others already need more than the client width, the difference may even be negative;
  // the cell's own minimum is the floor.
  return std::max(width, GetMinWidth());
}

int TcxGridColumnHeaderViewInfo::GetMinWidth() { return FContainer->GetColumnMinWidth(FColumn); }

bool TcxGridColumnHeaderViewInfo::HasGlyph() { return FColumn->HasHeaderGlyph(); }

// Refreshes neighbours, text and areas itself, since it can be called before the cell has been
// laid out. With borders of 1, a caption of 40 and one right area of 17, the width is 1 + 40 + 4 +
// 1 + 2 + 17 = 65. The 4 covers the 2 pixels that DrawContent leaves on each side of the caption.
int TcxGridColumnHeaderViewInfo::GetBestFitWidth() {
  EnsureParams();
  Neighbors = FContainer->GetColumnNeighbors(FColumn);
  Borders = LookAndFeelPainter()->HeaderSides(Neighbors);
  Text = GetText();
  CheckAreas();
  HasLeftAreas = CalculateHasLeftAreas();
  HasRightAreas = CalculateHasRightAreas();
  int width = GetBorderWidthOf(bLeft) + GetTextWidth() + 4 + GetBorderWidthOf(bRight);
  if (HasLeftAreas) width += 2;
  if (HasRightAreas) width += 2;
  for (auto& area : FAreas)
    if (area->OccupiesSpace()) {
      // The area may not have been laid out yet, so its params are made ready before it is
      // measured.
      area->EnsureParams();
      width += area->CalculateWidth();
    }
  return width;
}

int TcxGridColumnHeaderViewInfo::RealWidth() {
  // Zero stands for "not calculated yet". The real width is the cell's width without the indent of
  // the leftmost column.
  if (FRealWidth == 0) FRealWidth = Width() - FContainer->GetColumnIndent(FColumn);
  return FRealWidth;
}

int TcxGridColumnHeaderViewInfo::Width() {
  // The value -1 stands for "unknown" and makes the container supply the column's width plus its
  // indent.
  if (FWidth == -1) FWidth = FContainer->GetColumnWidth(FColumn);
  return FWidth;
}

void TcxGridColumnHeaderViewInfo::SetWidth(int Value) {
  FWidth = Value;
  // The real width is derived from the width and would otherwise keep the old value.
  FRealWidth = 0;
}

void TcxGridColumnHeaderViewInfo::CalculateCell(int ALeft, int ATop, int AHeight, int AWidth) {
  // Without an explicit width the cell uses its own; one that is passed in is not stored in
  // FWidth.
  if (AWidth == -1) AWidth = Width();
  CalculateVisible(ALeft, AWidth);
  Calculate(ALeft, ATop, AWidth, AHeight);
}

// Refreshes all that depends on the column once the bounds are known. The neighbours come first
// because the borders, and through them the content bounds, follow from them. The areas must be up
// to date before the left and right flags are read, and CalculateAreas needs both.
void TcxGridColumnHeaderViewInfo::AfterCalculateBounds(TRect& ABounds) {
  TcxCustomGridViewCellViewInfo::AfterCalculateBounds(ABounds);
  Neighbors = FContainer->GetColumnNeighbors(FColumn);
  Borders = LookAndFeelPainter()->HeaderSides(Neighbors);
  AlignmentHorz = GetAlignmentHorz();
  AlignmentVert = GetAlignmentVert();
  MultiLine = GetMultiLine();
  MultiLinePainting = MultiLine;
  Text = GetText();
  CheckAreas();
  HasLeftAreas = CalculateHasLeftAreas();
  HasRightAreas = CalculateHasRightAreas();
  CalculateAreas();
}

int TcxGridColumnHeaderViewInfo::CalculateHeight() {
  // The font, the line mode and the text must be current before the text is measured. The frame is
  // added twice, for top and bottom.
  EnsureParams();
  MultiLine = GetMultiLine();
  Text = GetText();
  return GetTextCellHeight() + 2 * LookAndFeelPainter()->HeaderFrameWidth();
}

TAlignment TcxGridColumnHeaderViewInfo::GetAlignmentHorz() {
  return FColumn->HeaderAlignmentHorz();
}

TcxAlignmentVert TcxGridColumnHeaderViewInfo::GetAlignmentVert() {
  return FColumn->HeaderAlignmentVert();
}

TcxBorders TcxGridColumnHeaderViewInfo::GetBorders() {
  // Depends on Neighbors, so it gives the right sides only after that field has been refreshed.
  return LookAndFeelPainter()->HeaderSides(Neighbors);
}

int TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder) {
  return LookAndFeelPainter()->HeaderFrameWidth();
}

bool TcxGridColumnHeaderViewInfo::GetHotTrack() { return LookAndFeelPainter()->HeaderHotTracks(); }

// Captions wrap exactly when the container sizes its height automatically, as only then can the
// cell grow to fit them.
bool TcxGridColumnHeaderViewInfo::GetMultiLine() { return FContainer->GetAutoHeight(); }

bool TcxGridColumnHeaderViewInfo::GetShowEndEllipsis() {
  return GridView()->OptionsView()->HeaderEndEllipsis();
}

AnsiString TcxGridColumnHeaderViewInfo::GetText() { return FColumn->Caption(); }

void TcxGridColumnHeaderViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  FColumn->Styles()->GetHeaderParams(AParams);
  // Styles without a font fall back to the site's font; without a site it stays unset.
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridColumnHeaderViewInfo::GetBackgroundBitmap() {
  // Cells share the container's bitmap, so their background matches the strip around them.
  return FContainer->GetBackgroundBitmap();
}

bool TcxGridColumnHeaderViewInfo::HasCustomDraw() {
  return bool(FColumn->OnCustomDrawHeader()) || GridView()->HasCustomDrawColumnHeader();
}

bool TcxGridColumnHeaderViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = false;
  // The column's handler goes first, and the view's handler runs only if the column's left the
  // drawing undone.
  FColumn->DoCustomDrawHeader(ACanvas, this, done);
  if (!done) GridView()->DoCustomDrawColumnHeader(ACanvas, this, done);
  return done;
}

void TcxGridColumnHeaderViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  // Other kinds of hit test have no column fields, so they pass through with just the inherited
  // setup.
  if (auto* h = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) {
    h->Column = FColumn;
    h->ColumnContainerKind = FContainer->GetKind();
  }
}

TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::GetCellHitTest(const TPoint& P) {
  // Areas are asked before the cell because they lie on top of it; asked the other way round, the
  // cell would hide its own filter button.
  for (auto& area : FAreas)
    if (TcxCustomGridHitTest* h = area->GetHitTest(P)) return h;
  return GetHitTest(P);
}

bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  bool result = TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  // Records the press and raises the column's click event. The sorting waits for the controller's
  // MouseUp, so that a drag can still cancel it. The second press of a double click is left out.
  if (AButton == mbLeft && !AShift.Contains(ssDouble) && CanPress()) {
    if (auto* c = dynamic_cast<TcxGridTableController*>(GridView()->Controller()))
      c->SetPressedColumn(FColumn);
    FColumn->DoHeaderClick();
    result = true;
  }
  return result;
}

void TcxGridColumnHeaderViewInfo::StateChanged() {
  TcxCustomGridViewCellViewInfo::StateChanged();
  // While pressed, the cell captures the mouse so that it also receives a release outside its
  // bounds. The hot state leaves the capture as it is.
  if (State == gcsPressed) SetMouseCapture(true);
  else if (State == gcsNone) SetMouseCapture(false);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridColumnHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Container

TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo) {}

// The cells hold a pointer to this container, so they are destroyed while its members still exist.
TcxGridColumnContainerViewInfo::~TcxGridColumnContainerViewInfo() { FItems.clear(); }

TcxGridTableView* TcxGridColumnContainerViewInfo::GridView() const {
  return TableViewInfo()->GridView();
}

// Rebuilds the cells only if the columns or their order have changed. A rebuild destroys every
// cell, so pointers obtained from Items and widths stored in the cells do not survive it.
void TcxGridColumnContainerViewInfo::CheckItems() {
  const int count = GetColumnCount();
  bool same = int(FItemColumns.size()) == count;
  for (int i = 0; same && i < count; ++i) same = FItemColumns[size_t(i)] == GetColumn(i);
  if (same) return;
  FItems.clear();
  FItemColumns.clear();
  // Creates empty slots only; Items fills each one when it is first asked for.
  FItems.resize(size_t(count));
  for (int i = 0; i < count; ++i) FItemColumns.push_back(GetColumn(i));
  // The cached height belonged to the old cells.
  FItemHeight = -1;
}

int TcxGridColumnContainerViewInfo::Count() {
  // Checks the columns only while the list is empty. Otherwise it reports the cells of the last
  // CheckItems, even if the view has gained or lost columns since; layout therefore calls
  // CheckItems first.
  if (FItemColumns.empty()) CheckItems();
  return int(FItems.size());
}

TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::Items(int AIndex) {
  // An index out of range yields a null pointer, so callers that compute an index must test the
  // result.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  auto& slot = FItems[size_t(AIndex)];
  if (!slot) slot = CreateItem(FItemColumns[size_t(AIndex)]);
  return slot.get();
}

std::unique_ptr<TcxGridColumnHeaderViewInfo>
TcxGridColumnContainerViewInfo::CreateItem(TcxGridColumn* AColumn) {
  return std::make_unique<TcxGridColumnHeaderViewInfo>(this, AColumn);
}

int TcxGridColumnContainerViewInfo::GetItemHeight() {
  // The value -1 marks the height as unknown. It is then kept until the columns change or a layout
  // resets it.
  if (FItemHeight == -1) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

int TcxGridColumnContainerViewInfo::CalculateItemHeight() {
  // Height of a single text line in the container's own font plus the frame at top and bottom; the
  // fallback when no cell can be measured.
  EnsureParams();
  return TcxCustomGridCellViewInfo::GetCellHeight(GridViewInfo()->GetFontHeight(Params.Font), 0) +
         2 * GridView()->GetLookAndFeelPainter()->HeaderFrameWidth();
}

int TcxGridColumnContainerViewInfo::GetColumnIndent(TcxGridColumn* AColumn) {
  // The leftmost column also covers the indent of the group levels, so its cell is wider than the
  // column itself.
  return AColumn->IsMostLeft() ? TableViewInfo()->GetLevelIndent() : 0;
}

int TcxGridColumnContainerViewInfo::GetColumnMinWidth(TcxGridColumn* AColumn) {
  return GetColumnIndent(AColumn) + AColumn->MinWidth();
}

int TcxGridColumnContainerViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  return GetColumnIndent(AColumn) + AColumn->Width();
}

TRect TcxGridColumnContainerViewInfo::GetZonesAreaBounds() {
  TRect r = Bounds;
  // Extends to the right end of the client area, so that a column can also be dropped behind the
  // last cell.
  r.Right = TableViewInfo()->GetClientBounds().Right;
  return r;
}

std::unique_ptr<TcxGridColumnContainerZone>
TcxGridColumnContainerViewInfo::GetZone(const TPoint& P) {
  const TRect area = GetZonesAreaBounds();
  if (!IsPartVisible() || !PtInRect(area, P)) return nullptr;
  const int count = Count();
  auto middle = [&](int AIndex) {
    const TRect& b = Items(AIndex)->Bounds;
    return b.Left + b.Width() / 2;
  };
  // For n cells there are n + 1 drop positions, parted at the cells' middles. With cells at 0..100
  // and 100..160 and an area ending at 400, x below 50 gives 0, 50 to 129 gives 1, and 130 onwards
  // gives 2. Without cells the whole area is position 0.
  for (int i = 0; i <= count; ++i) {
    const int left = i == 0 ? area.Left : middle(i - 1);
    const int right = i == count ? area.Right : middle(i);
    if (P.X >= left && P.X < right) return std::make_unique<TcxGridColumnContainerZone>(i);
  }
  return nullptr;
}

TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetPartHitTest(const TPoint& P) {
  if (!PtInRect(Bounds, P)) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    // Cells not laid out, or outside the client area, are skipped, matching what the painter
    // draws.
    if (item->Calculated && item->Visible)
      if (TcxCustomGridHitTest* h = item->GetCellHitTest(P)) return h;
  }
  // A point inside the container but on no cell belongs to the container itself.
  return GetHitTest(P);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridColumnContainerViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnContainerPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Header

int TcxGridHeaderViewInfoSpecific::ItemHeight() { return FHeader->GetItemHeight(); }

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo),
      FSpecific(std::make_unique<TcxGridHeaderViewInfoSpecific>(this)) {}

TcxGridHeaderViewInfo::~TcxGridHeaderViewInfo() = default;

bool TcxGridHeaderViewInfo::IsPartVisible() { return GridView()->OptionsView()->Header(); }

int TcxGridHeaderViewInfo::CalculateHeight() {
  // The cells must match the current columns before their styles are refreshed, and the height is
  // reset after that because the fonts may have changed.
  CheckItems();
  // The cells live from layout to layout: their styles are asked again at every one.
  for (int i = 0; i < Count(); ++i) Items(i)->CalculateParams();
  ResetItemHeight();
  return FSpecific->Height();
}

TcxGridColumn* TcxGridHeaderViewInfo::GetColumn(int AIndex) {
  return GridView()->VisibleColumns(AIndex);
}

int TcxGridHeaderViewInfo::GetColumnCount() { return GridView()->VisibleColumnCount(); }

bool TcxGridHeaderViewInfo::GetAutoHeight() {
  return GridView()->OptionsView()->HeaderAutoHeight();
}

bool TcxGridHeaderViewInfo::IsHeaderHeightAssigned() {
  return GridView()->OptionsView()->HeaderHeight() != 0;
}

int TcxGridHeaderViewInfo::CalculateItemHeight() {
  // An assigned height overrides all measuring; 0 means that the height is calculated.
  if (IsHeaderHeightAssigned()) return GridView()->OptionsView()->HeaderHeight();
  int height = 0;
  bool any = false;
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    // Cells outside the client area do not count, so a tall caption scrolled out of view does not
    // raise the header.
    if (!item->Visible) continue;
    any = true;
    height = std::max(height, item->CalculateHeight());
  }
  // With no visible cell there is nothing to measure, and the height of one text line is used.
  return any ? height : TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

TcxBorders TcxGridHeaderViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn) {
  TcxBorders result;
  // The first visible column has no left neighbour and the last no right one, so a single column
  // has neither.
  const int index = AColumn->VisibleIndex();
  if (index > 0) result.Include(bLeft);
  if (index < GetColumnCount() - 1) result.Include(bRight);
  return result;
}

TRect TcxGridHeaderViewInfo::GetZonesAreaBounds() {
  TRect r = TcxGridColumnContainerViewInfo::GetZonesAreaBounds();
  // Widens the drop area by 15 pixels above and below, so a dragged column need not be held
  // exactly over the header.
  r.Top -= 15;
  r.Bottom += 15;
  return r;
}

int TcxGridHeaderViewInfo::GetPartWidth() {
  int width = 0;
  for (int i = 0; i < Count(); ++i) width += Items(i)->Width();
  return width;
}

void TcxGridHeaderViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  GridView()->Styles()->GetHeaderParams(nullptr, AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridHeaderViewInfo::GetBackgroundBitmap() {
  return NonEmptyBitmap(
      GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader));
}

bool TcxGridHeaderViewInfo::DrawBackground(TcxCanvas* ACanvas, const TRect& R) {
  // The result tells the painter whether it still has to fill the rectangle with colour.
  TBitmap* bitmap = GetBackgroundBitmap();
  if (bitmap) ACanvas->FillRectWithBitmap(R, bitmap);
  return bitmap != nullptr;
}

bool TcxGridHeaderViewInfo::IsColumnAutoWidth() {
  return GridView()->OptionsView()->ColumnAutoWidth();
}

// Distributes the client width over the cells. Minimum and current width go in, and the calculated
// width is stored back in each cell. Columns that force their width are passed as fixed.
void TcxGridHeaderViewInfo::CalculateColumnAutoWidths() {
  const int count = Count();
  TcxAutoWidthObject widths(count);
  for (int i = 0; i < count; ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    TcxAutoWidthItem* w = widths.AddItem();
    w->MinWidth = item->GetMinWidth();
    w->Width = item->Width();
    w->Fixed = item->Column()->IsForcingWidth();
  }
  widths.SetAvailableWidth(TableViewInfo()->GetClientBounds().Width());
  widths.Calculate();
  // Written back in a separate pass, because Calculate needs all the items before any result
  // exists.
  for (int i = 0; i < count; ++i) Items(i)->SetWidth(widths.Items(i)->AutoWidth);
}

void TcxGridHeaderViewInfo::CalculateColumnWidths() {
  CheckItems();
  // Forgets the widths of the last layout, so that the distribution starts from the columns' own
  // widths and not from its previous result.
  for (int i = 0; i < Count(); ++i) Items(i)->SetWidth(-1);
  if (IsColumnAutoWidth()) CalculateColumnAutoWidths();
}

void TcxGridHeaderViewInfo::CalculateItems() {
  const TRect area = GetItemsAreaBounds();
  int left = area.Left;
  // One height serves all the cells, which keeps the bottom edge of the header straight.
  const int height = GetItemHeight();
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    item->CalculateCell(left, area.Top, height);
    left += item->Width();
  }
}

void TcxGridHeaderViewInfo::CalculatePart() {
  // Comes before the visibility test because the widths are needed even when the header is hidden.
  CalculateColumnWidths();
  if (IsPartVisible()) {
    CalculateVisible();
    CalculateItems();
  } else {
    // A hidden header still gives its cells a left edge and a width, with height 0, for the parts
    // that align with them.
    if (IsAlwaysCalculated()) {
      // Widths and horizontal places of the cells: the rows and the footer follow them.
      const TRect b = GetBounds();
      int left = b.Left;
      for (int i = 0; i < Count(); ++i) {
        TcxGridColumnHeaderViewInfo* item = Items(i);
        item->CalculateCell(left, b.Top, 0);
        left += item->Width();
      }
    }
    CalculateInvisible();
    // Empty bounds keep a hidden header from being hit.
    Bounds = TRect();
  }
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridHeaderPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painters

void TcxGridCellsStripPainter::DrawContent() {
  TcxCanvas* canvas = Canvas();
  // Saved before narrowing and restored by the scope exit, so the caller gets its clip region back
  // even if drawing throws.
  std::shared_ptr<TcxRegion> saved(canvas->GetClipRegion());
  TScopeExit restore([&] { canvas->SetClipRegion(saved.get(), roSet); });
  canvas->IntersectClipRect(ViewInfo()->Bounds);
  // The background leaves out the cells' bounds in either order. The order shows only where a cell
  // paints outside its bounds: the later step ends on top.
  if (DrawItemsFirst()) {
    DrawItems();
    DrawBackground();
  } else {
    DrawBackground();
    DrawItems();
  }
}

void TcxGridCellsStripPainter::DrawBackground() {
  // Filling only what the cells leave free avoids painting pixels twice, and with it flicker.
  for (const TRect& r : UncoveredRects(ViewInfo()->Bounds, GetItemsBounds())) DrawBackgroundPart(r);
}

void TcxGridCellsStripPainter::DrawBackgroundPart(const TRect& R) {
  if (DrawBackgroundBitmap(Canvas(), R)) return;
  Canvas()->SetBrushColor(ViewInfo()->Params.Color);
  Canvas()->FillRect(R);
}

void TcxGridColumnContainerPainter::DrawItems() {
  TcxGridColumnContainerViewInfo* container = Container();
  for (int i = 0; i < container->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = container->Items(i);
    // The test must stay the same as in GetItemsBounds: a cell reported there but not painted here
    // would leave a hole in the background.
    if (item->Calculated && item->Visible) item->Paint(Canvas());
  }
}

std::vector<TRect> TcxGridColumnContainerPainter::GetItemsBounds() {
  std::vector<TRect> result;
  TcxGridColumnContainerViewInfo* container = Container();
  for (int i = 0; i < container->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = container->Items(i);
    if (item->Calculated && item->Visible) result.push_back(item->Bounds);
  }
  return result;
}

// The container's own colour, without a bitmap: only the header has one.
void TcxGridColumnContainerPainter::DrawBackgroundPart(const TRect& R) {
  Canvas()->SetBrushColor(ViewInfo()->Params.Color);
  Canvas()->FillRect(R);
}

void TcxGridHeaderPainter::DrawBackgroundPart(const TRect& R) {
  auto* header = static_cast<TcxGridHeaderViewInfo*>(ViewInfo());
  if (!header->DrawBackground(Canvas(), R)) TcxGridColumnContainerPainter::DrawBackgroundPart(R);
}

bool TcxGridHeaderPainter::DrawItemsFirst() {
  // Left to the look and feel, since it decides whether header cells paint beyond their bounds.
  return Container()->GridView()->GetLookAndFeelPainter()->PaintsHeaderItemsFirst();
}

TcxButtonState TcxGridColumnHeaderPainter::DrawingState() {
  TcxGridColumnHeaderViewInfo* header = Header();
  // On a canvas other than the header's own, mouse states have no meaning, so the cell is drawn in
  // its normal state.
  if (Canvas() != header->GetCanvas()) return cxbsNormal;
  // Asked before the cell's state, because the controller's pressed column must win over a merely
  // hot cell.
  if (header->IsPressed()) return cxbsPressed;
  switch (header->State) {
  case gcsHot: return cxbsHot;
  case gcsPressed: return cxbsPressed;
  case gcsNone: break;
  }
  return cxbsNormal;
}

// Called back by the look and feel painter while it draws the header. Visible filter buttons are
// left out because they paint themselves; filling under them first would make them flicker.
bool TcxGridColumnHeaderPainter::DrawContentBackground(TcxCanvas* ACanvas, const TRect& R) {
  TcxGridColumnHeaderViewInfo* h = Header();
  std::vector<TRect> buttons;
  for (int i = 0; i < h->AreaCount(); ++i) {
    TcxGridColumnHeaderAreaViewInfo* area = h->Areas(i);
    if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(area) && area->GetVisible())
      buttons.push_back(area->Bounds);
  }
  for (const TRect& r : UncoveredRects(R, buttons)) {
    if (DrawBackgroundBitmap(ACanvas, r)) continue;
    ACanvas->SetBrushColor(h->Params.Color);
    ACanvas->FillRect(r);
  }
  // Reports the background as done in every case, since the colour is filled wherever no bitmap
  // was drawn.
  return true;
}

void TcxGridColumnHeaderPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* h = Header();
  const TcxDrawBackgroundProc background =
      MakeEvent<&TcxGridColumnHeaderPainter::DrawContentBackground>(this);
  // The caption keeps the cell text margin of 2 pixels on every side of its text area (the
  // room the cell's height and best-fit width make for it).
  const TRect& t = h->TextAreaBounds;
  const TRect text(t.Left + 2, t.Top + 2, t.Right - 2, t.Bottom - 2);
  h->GridView()->GetLookAndFeelPainter()->DrawHeader(
      Canvas(), h->Bounds, text, h->Neighbors, h->Borders, DrawingState(), h->AlignmentHorz,
      h->AlignmentVert, h->MultiLinePainting, h->GetShowEndEllipsis(), h->Text, h->Params.Font,
      h->Params.TextColor, h->Params.Color, background);
  // Comes after the header so that the areas land on top of its background.
  DrawAreas();
}

void TcxGridColumnHeaderPainter::DrawAreas() {
  TcxGridColumnHeaderViewInfo* h = Header();
  for (int i = 0; i < h->AreaCount(); ++i) h->Areas(i)->Paint(Canvas());
}

void TcxGridColumnHeaderPainter::DrawPressed() {
  Header()->GridView()->GetLookAndFeelPainter()->DrawHeaderPressed(Canvas(), Header()->Bounds);
}

void TcxGridColumnHeaderPainter::Paint() {
  TcxCustomGridCellPainter::Paint();
  // Drawn last, over the caption and the areas. The canvas test matches DrawingState, so other
  // canvases show no pressed effect.
  if (Header()->IsPressed() && Canvas() == Header()->GetCanvas()) DrawPressed();
}

void TcxGridColumnHeaderSortingMarkPainter::Paint() {
  auto* area = static_cast<TcxGridColumnHeaderAreaViewInfo*>(ViewInfo());
  // The area exists only while the column is sorted, so "not ascending" here means descending.
  area->GridView()->GetLookAndFeelPainter()->DrawSortMark(
      Canvas(), area->Bounds, area->Column()->SortOrder() == soAscending);
}

void TcxGridColumnHeaderFilterButtonPainter::Paint() {
  auto* area = static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(ViewInfo());
  TcxButtonState state = cxbsNormal;
  // The button follows its own mouse state, not the header's, so pressing the caption does not
  // press the button.
  if (area->State == gcsPressed) state = cxbsPressed;
  else if (area->State == gcsHot) state = cxbsHot;
  area->GridView()->GetLookAndFeelPainter()->DrawFilterDropDownButton(Canvas(), area->Bounds, state,
                                                                      area->IsFilterActive());
}

void TcxGridColumnHeaderGlyphPainter::Paint() {
  auto* area = static_cast<TcxGridColumnHeaderAreaViewInfo*>(ViewInfo());
  Canvas()->DrawGlyph(area->Bounds.Left, area->Bounds.Top, area->Column()->HeaderGlyph(), true,
                      clNone);
}
