// The draw grid. Sections: axes (positions of columns and rows); properties; current cell and
// selection; scrolling; painting; mouse (selection and sizing) and keys.

#include "platform/forms/Grids.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Draws and drives a scrollable cell grid with fixed leading columns and rows. Counts, sizes and
// line width feed a prefix-sum structure for each direction, and a short-lived axis value combines
// those sums with the fixed count, the first scrolled index and the client extent to turn indexes
// into pixels and back. Painting, hit testing, scrolling and sizing all work through that axis, so
// the sums must be rebuilt or adjusted before anything asks for a position. Mouse and keys end in
// one routine that moves the current cell, which a handler may refuse; the selection is the
// rectangle between that cell and an anchor. Changes of count or size pass through one clamping
// step that also refreshes scroll bars and repaints.
IMPLEMENT_CLASS(EInvalidGridOperation, Exception)
BEGIN_PUBLISHED(TCustomGrid, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT(ColCount, 5)
  PUBLISH_PROPERTY_DEFAULT(DefaultColWidth, 64)
  PUBLISH_PROPERTY_DEFAULT(DefaultRowHeight, 24)
  PUBLISH_PROPERTY_DEFAULT(FixedCols, 1)
  PUBLISH_PROPERTY_DEFAULT(RowCount, 5)
  PUBLISH_PROPERTY_DEFAULT(FixedRows, 1)
  PUBLISH_PROPERTY_DEFAULT(GridLineWidth, 1)
  PUBLISH_PROPERTY_DEFAULT_AS(FixedColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Options, (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine,
                                                  goHorzLine, goRangeSelect}))
  PUBLISH_PROPERTY_DEFAULT(DefaultDrawing, true)
  PUBLISH_PROPERTY(OnDrawCell)
  PUBLISH_PROPERTY(OnSelectCell)
  PUBLISH_PROPERTY(OnTopLeftChanged)
END_PUBLISHED(TCustomGrid, TCustomControl)
BEGIN_PUBLISHED(TDrawGrid, TCustomGrid)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TDrawGrid, TCustomGrid)

namespace {
constexpr int kSizingSlack = 3; // a sizing press answers this far around a line

// Gives the canvas the control's font. Assigning always drops the realised font, so an unchanged
// description only takes the colour: realising a font per cell costs more than the cell.
void UseFont(TCanvas* Canvas, TFont* Font) {
  // The orientation and charset belong in the comparison: a difference left out here would keep
  // the old realised font and draw the text wrongly.
  TFont* f = Canvas->Font();
  if (f->Name() == Font->Name() && f->Height() == Font->Height() && f->Style() == Font->Style() &&
      f->Charset() == Font->Charset() && f->Pitch() == Font->Pitch() &&
      f->Orientation() == Font->Orientation())
    f->SetColor(Font->Color());
  else f->Assign(Font);
}

[[noreturn]] void GridError(const AnsiString& Message) { throw EInvalidGridOperation(Message); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Spans: prefix sums of the cells with their lines.

void TGridAxisSpans::Reset(int Count, int Size, int Line) {
  // The uniform case keeps no tree: an empty FTree tells Offset and LastAt to multiply and divide
  // by FSpan, so a million equal cells cost no memory.
  FCount = std::max(Count, 0);
  FSpan = Int64(Size) + Line;
  FTree.clear();
  FTree.shrink_to_fit();
  FTopBit = 0;
}

// Builds a binary indexed tree in one pass. Entry i, counted from 1, holds the sum of the last (i
// & -i) cells up to i, and entry 0 stays unused. Even an empty size list leaves one entry, so the
// tree is never mistaken for the uniform case.
void TGridAxisSpans::Assign(const std::vector<int>& Sizes, int Line) {
  FCount = int(Sizes.size());
  FTree.assign(Sizes.size() + 1, 0);
  for (size_t i = 1; i <= Sizes.size(); ++i) {
    FTree[i] += Int64(Sizes[i - 1]) + Line;
    // Adding the lowest set bit gives the next block that contains this one: 1 feeds 2, 2 feeds 4,
    // 3 feeds 4. Entry i is complete when it is reached, since the blocks feeding it have smaller
    // indexes.
    const size_t up = i + (i & (~i + 1));
    if (up <= Sizes.size()) FTree[up] += FTree[i];
  }
  // The largest power of two not above the count, where LastAt starts its descent: 5 cells give 4.
  // With no cells it stays 1, and the bounds test in LastAt rejects that step.
  FTopBit = 1;
  while (FTopBit <= FCount / 2) FTopBit *= 2;
}

// Adds Delta to the blocks that cover the cell, in logarithmic time. With an empty tree the loop
// does nothing, so a uniform axis must go through Assign first.
void TGridAxisSpans::Change(int Index, int Delta) {
  for (size_t i = size_t(Index) + 1; i < FTree.size(); i += i & (~i + 1)) FTree[i] += Delta;
}

Int64 TGridAxisSpans::Offset(int I) const {
  if (FTree.empty()) return FSpan * I;
  Int64 sum = 0;
  // Dropping the lowest set bit walks over adjoining blocks: the sum of 6 cells is entry 6 (cells
  // 5 and 6) plus entry 4 (cells 1 to 4).
  for (size_t i = size_t(I); i > 0; i -= i & (~i + 1)) {
    ++FSteps;
    sum += FTree[i];
  }
  return sum;
}

int TGridAxisSpans::LastAt(Int64 P) const {
  if (P < 0) return -1;
  if (FTree.empty()) return FSpan == 0 ? FCount : int(std::min<Int64>(FCount, P / FSpan));
  // Down the tree from the largest block: every block that still fits under P is taken.
  size_t at = 0;
  // P shrinks by each block taken, so it always holds what remains after the first `at` cells.
  // Taking blocks that equal P exactly is what assigns a boundary to the cell that begins there.
  for (size_t step = size_t(FTopBit); step > 0; step /= 2) {
    ++FSteps;
    if (at + step < FTree.size() && FTree[at + step] <= P) {
      at += step;
      P -= FTree[at];
    }
  }
  return int(at);
}

// ---------------------------------------------------------------------------------------------
// Axes. Positions are summed in 64 bits and cut at the extent: a description may ask for a
// million columns of the largest size, or a million of no size at all.

Int64 TCustomGrid::TAxis::ClientStart(int I) const {
  // Fixed cells ignore scrolling; the others are shifted so that First begins right after the
  // fixed part. With spans of 65, one fixed cell and First = 3, cell 4 starts at 65 + 260 - 195 =
  // 130. The caller must not pass an index between Fixed and First, which is scrolled out of
  // sight.
  if (I < Fixed) return Spans->Offset(I);
  return Spans->Offset(Fixed) + Spans->Offset(I) - Spans->Offset(First);
}

// Maps a client position to the shown cell under it, with the line counted as part of the cell
// before it. With spans of 65, one fixed cell and First = 3, P = 140 becomes 140 - 65 + 195 = 270
// and gives cell 4. The result may be the count, which callers have to test. Both lower bounds
// serve the sizing test, which can pass a slightly negative P.
int TCustomGrid::TAxis::FirstEndingAfter(Int64 P) const {
  const Int64 fixedEnd = Spans->Offset(Fixed);
  if (Fixed > 0 && P < fixedEnd) return std::max(0, Spans->LastAt(P));
  return std::max(First, Spans->LastAt(P - fixedEnd + Spans->Offset(First)));
}

int TCustomGrid::TAxis::FixedExtent() const {
  // The cap keeps the 64-bit sum within int when many fixed cells are very large.
  return int(std::min<Int64>(Spans->Offset(Fixed), Int64(INT32_MAX / 2)));
}

int TCustomGrid::TAxis::Start(int I) const {
  // Three cases share -1: an index outside the axis, one scrolled away behind the fixed cells,
  // and, below, one that begins at or past the client edge.
  if (I < 0 || I >= Count || (I >= Fixed && I < First)) return -1;
  const Int64 pos = ClientStart(I);
  return pos < Extent ? int(pos) : -1;
}

int TCustomGrid::TAxis::At(int P) const {
  if (P < 0 || P >= Extent) return -1;
  const int i = FirstEndingAfter(P);
  return i < Count ? i : -1;
}

int TCustomGrid::TAxis::FullyShown() const {
  // Counts the scrollable cells that fit with their lines into what the fixed cells leave. An
  // extent of 320 with spans of 65, one fixed cell and First = 1 leaves 255; LastAt(65 + 255) is
  // 4, so 3 cells are whole. A cell whose trailing line is cut off does not count.
  const Int64 avail = Int64(Extent) - Spans->Offset(Fixed);
  if (avail < 0) return 0;
  return std::max(0, Spans->LastAt(Spans->Offset(First) + avail) - First);
}

int TCustomGrid::TAxis::MaxFirst() const {
  // The first index from which the rest fits into what the fixed cells leave.
  const Int64 avail = Int64(Extent) - Spans->Offset(Fixed);
  // Finds the smallest index whose start is at least total minus available. Five spans of 65 in
  // 320 pixels with one fixed cell give 325 - 255 = 70; LastAt(69) is 1, so the answer is 2. When
  // everything fits, start is zero or less and the answer falls back to Fixed.
  const Int64 start = Spans->Offset(Count) - avail;
  const int i = std::max(Fixed, Spans->LastAt(start - 1) + 1);
  // A last cell larger than the view would push the index past the end, so it stops at the last
  // cell. The inner max keeps the clamp's bounds in order.
  return std::clamp(i, Fixed, std::max(Fixed, Count - 1));
}

// A snapshot of the scroll position and client size with pointers into the grid's own size lists.
// Take a new one after anything that scrolls or resizes, and do not keep it longer than the grid.
TCustomGrid::TAxis TCustomGrid::ColAxis() const {
  return TAxis{FColCount,   FFixedCols, FLeftCol,      FDefaultColWidth,
               &FColWidths, &FColSpans, ClientWidth(), FGridLineWidth};
}

TCustomGrid::TAxis TCustomGrid::RowAxis() const {
  return TAxis{FRowCount,    FFixedRows, FTopRow,        FDefaultRowHeight,
               &FRowHeights, &FRowSpans, ClientHeight(), FGridLineWidth};
}

// ---------------------------------------------------------------------------------------------
// Properties

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 320;
  FHeight = 120;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FFixedColor = clBtnFace;
  FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  // Positions are read from the spans from the first layout on, so both directions are set up here
  // from the default counts and sizes.
  ResetColSpans();
  ResetRowSpans();
}

TCustomGrid::~TCustomGrid() = default;

// Must run after a change of count, default size or line width. An empty width list means that
// each column has the default width.
void TCustomGrid::ResetColSpans() {
  if (FColWidths.empty()) FColSpans.Reset(FColCount, FDefaultColWidth, FGridLineWidth);
  else FColSpans.Assign(FColWidths, FGridLineWidth);
}

void TCustomGrid::ResetRowSpans() {
  if (FRowHeights.empty()) FRowSpans.Reset(FRowCount, FDefaultRowHeight, FGridLineWidth);
  else FRowSpans.Assign(FRowHeights, FGridLineWidth);
}

// Too large a count raises, while zero or a negative one silently becomes 1, so the grid has at
// least one column.
void TCustomGrid::SetColCount(int Value) {
  if (Value > MaxGridCount)
    GridError("Grid too large for operation: " + IntToStr(Value) + " columns (at most " +
              IntToStr(MaxGridCount) + ")");
  Value = std::max(1, Value);
  if (Value == FColCount) return;
  // The width list must have the new length before the spans are rebuilt from it; added columns
  // take the default width.
  if (!FColWidths.empty()) FColWidths.resize(size_t(Value), FDefaultColWidth);
  FColCount = Value;
  ResetColSpans();
  // Keeps at least one scrollable column: cutting a grid with 3 fixed columns to 3 columns leaves
  // 2 fixed. The field is set directly because SetFixedCols would reset the current cell and the
  // scroll position.
  if (FFixedCols >= Value) FFixedCols = Value - 1;
  SizeChanged();
}

// Works as SetColCount does, for rows.
void TCustomGrid::SetRowCount(int Value) {
  if (Value > MaxGridCount)
    GridError("Grid too large for operation: " + IntToStr(Value) + " rows (at most " +
              IntToStr(MaxGridCount) + ")");
  Value = std::max(1, Value);
  if (Value == FRowCount) return;
  if (!FRowHeights.empty()) FRowHeights.resize(size_t(Value), FDefaultRowHeight);
  FRowCount = Value;
  ResetRowSpans();
  if (FFixedRows >= Value) FFixedRows = Value - 1;
  SizeChanged();
}

void TCustomGrid::SetFixedCols(int Value) {
  if (Value < 0) GridError("Fixed column count cannot be negative");
  // The count has to be raised first: with 5 columns a request for 6 fixed ones raises, whatever
  // is set afterwards.
  if (Value >= FColCount) GridError("Fixed column count must be less than column count");
  if (!SetIfChanged(FFixedCols, Value)) return;
  // Resets both directions, so changing the fixed columns also sends the current row and the top
  // row back to the first scrollable row.
  Initialize();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) GridError("Fixed row count cannot be negative");
  if (Value >= FRowCount) GridError("Fixed row count must be less than row count");
  if (!SetIfChanged(FFixedRows, Value)) return;
  Initialize();
}

// Discards widths set for single columns, even when the value equals the old default, so
// individual widths have to be set after this.
void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = std::clamp(Value, 0, MaxGridCellSize);
  FColWidths.clear();
  ResetColSpans();
  SizeChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::clamp(Value, 0, MaxGridCellSize);
  FRowHeights.clear();
  ResetRowSpans();
  SizeChanged();
}

int TCustomGrid::ColWidths(int Index) const {
  if (Index < 0 || Index >= FColCount) GridError("Column index out of range: " + IntToStr(Index));
  return FColWidths.empty() ? FDefaultColWidth : FColWidths[size_t(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= FColCount) GridError("Column index out of range: " + IntToStr(Index));
  Value = std::clamp(Value, 0, MaxGridCellSize);
  // The first individual width turns the uniform axis into a listed one. The tree has to be built
  // here, since Change has no effect on an empty one.
  if (FColWidths.empty()) {
    FColWidths.assign(size_t(FColCount), FDefaultColWidth);
    ResetColSpans();
  }
  if (FColWidths[size_t(Index)] == Value) return;
  // The difference needs the old width, so the spans are adjusted before the list is overwritten:
  // 64 to 100 adds 36. The line width is already in the sums and does not change.
  FColSpans.Change(Index, Value - FColWidths[size_t(Index)]);
  FColWidths[size_t(Index)] = Value;
  SizeChanged();
}

int TCustomGrid::RowHeights(int Index) const {
  if (Index < 0 || Index >= FRowCount) GridError("Row index out of range: " + IntToStr(Index));
  return FRowHeights.empty() ? FDefaultRowHeight : FRowHeights[size_t(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= FRowCount) GridError("Row index out of range: " + IntToStr(Index));
  Value = std::clamp(Value, 0, MaxGridCellSize);
  if (FRowHeights.empty()) {
    FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
    ResetRowSpans();
  }
  if (FRowHeights[size_t(Index)] == Value) return;
  FRowSpans.Change(Index, Value - FRowHeights[size_t(Index)]);
  FRowHeights[size_t(Index)] = Value;
  SizeChanged();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  FGridLineWidth = std::clamp(Value, 0, MaxGridCellSize);
  // The line is part of each cell's span, so both directions are rebuilt.
  ResetColSpans();
  ResetRowSpans();
  SizeChanged();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  FOptions = Value;
  // Without range selection the selection is a single cell, so the anchor joins the current cell
  // at once.
  if (!Value.Contains(goRangeSelect)) {
    FAnchorCol = FCol;
    FAnchorRow = FRow;
  }
  Invalidate();
}

// The fixed counts changed: the first scrollable cell becomes the top-left and current one.
void TCustomGrid::Initialize() {
  // Compared before the fields are overwritten, so the event fires only for a real move. The
  // current cell is reset here without asking SelectCell.
  bool moved = FLeftCol != FFixedCols || FTopRow != FFixedRows;
  FLeftCol = FCol = FAnchorCol = FFixedCols;
  FTopRow = FRow = FAnchorRow = FFixedRows;
  if (moved) TopLeftChanged();
  SizeChanged();
}

// Counts or sizes changed: keep the current cell, the anchor and the top-left inside the grid.
void TCustomGrid::SizeChanged() {
  // A clamp needs its lower bound no greater than its upper one; the min guarantees that even if
  // the fixed count reached the cell count.
  int minCol = std::min(FFixedCols, FColCount - 1), minRow = std::min(FFixedRows, FRowCount - 1);
  FCol = std::clamp(FCol, minCol, FColCount - 1);
  FRow = std::clamp(FRow, minRow, FRowCount - 1);
  FAnchorCol = std::clamp(FAnchorCol, minCol, FColCount - 1);
  FAnchorRow = std::clamp(FAnchorRow, minRow, FRowCount - 1);
  // MaxFirst also pulls the grid back when the view grows. Ten spans of 65 with one fixed allow a
  // first column of 7 at 320 pixels, but only 1 at 650, so hidden columns return instead of empty
  // space appearing at the end.
  int left = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, ColAxis().MaxFirst()));
  int top = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, RowAxis().MaxFirst()));
  left = std::min(left, FColCount - 1);
  top = std::min(top, FRowCount - 1);
  if (left != FLeftCol || top != FTopRow) {
    FLeftCol = left;
    FTopRow = top;
    TopLeftChanged();
  }
  UpdateScrollBars();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Current cell and selection

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (FOnSelectCell) FOnSelectCell(this, ACol, ARow, can);
  return can;
}

// The common path for keys, mouse and the Col and Row properties. The target is clamped to the
// scrollable cells, and a refusal returns false with the cell, anchor and scroll position
// untouched. Moving to the cell already current asks nobody but can still collapse the selection.
bool TCustomGrid::MoveCurrent(int ACol, int ARow, bool Extend, bool Show) {
  if (FFixedCols >= FColCount || FFixedRows >= FRowCount) return false;
  ACol = std::clamp(ACol, FFixedCols, FColCount - 1);
  ARow = std::clamp(ARow, FFixedRows, FRowCount - 1);
  if (!FOptions.Contains(goRangeSelect)) Extend = false;
  if (ACol != FCol || ARow != FRow) {
    if (!SelectCell(ACol, ARow)) return false;
    FCol = ACol;
    FRow = ARow;
  }
  // When extending, the anchor stays where it was, and so the selection stretches from it to the
  // new cell.
  if (!Extend) {
    FAnchorCol = FCol;
    FAnchorRow = FRow;
  }
  if (Show) ScrollInView(FCol, FRow);
  Invalidate();
  return true;
}

void TCustomGrid::SetCol(int Value) {
  // Only indexes outside the grid raise. A fixed column is accepted and moved by MoveCurrent to
  // the first scrollable one: 0 becomes 1 with one fixed column.
  if (Value < 0 || Value >= FColCount) GridError("Column index out of range: " + IntToStr(Value));
  MoveCurrent(Value, FRow, false, true);
}

void TCustomGrid::SetRow(int Value) {
  if (Value < 0 || Value >= FRowCount) GridError("Row index out of range: " + IntToStr(Value));
  MoveCurrent(FCol, Value, false, true);
}

TGridRect TCustomGrid::Selection() const {
  // The anchor may lie on either side of the current cell, so the corners are sorted here. Row
  // selection then widens the result to all scrollable columns, leaving the stored cells as they
  // are.
  TGridRect r{std::min(FCol, FAnchorCol), std::min(FRow, FAnchorRow), std::max(FCol, FAnchorCol),
              std::max(FRow, FAnchorRow)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = std::min(FFixedCols, FColCount - 1);
    r.Right = FColCount - 1;
  }
  return r;
}

// The anchor takes the top-left corner and the current cell the bottom-right, whichever way the
// rectangle was given. Unlike MoveCurrent, this neither asks SelectCell nor scrolls.
void TCustomGrid::SetSelection(TGridRect Value) {
  int minCol = std::min(FFixedCols, FColCount - 1), minRow = std::min(FFixedRows, FRowCount - 1);
  FAnchorCol = std::clamp(std::min(Value.Left, Value.Right), minCol, FColCount - 1);
  FAnchorRow = std::clamp(std::min(Value.Top, Value.Bottom), minRow, FRowCount - 1);
  FCol = std::clamp(std::max(Value.Left, Value.Right), minCol, FColCount - 1);
  FRow = std::clamp(std::max(Value.Top, Value.Bottom), minRow, FRowCount - 1);
  if (!FOptions.Contains(goRangeSelect)) {
    FAnchorCol = FCol;
    FAnchorRow = FRow;
  }
  Invalidate();
}

bool TCustomGrid::IsSelected(int ACol, int ARow) const {
  TGridRect s = Selection();
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

int TCustomGrid::VisibleColCount() const { return ColAxis().FullyShown(); }
int TCustomGrid::VisibleRowCount() const { return RowAxis().FullyShown(); }

void TCustomGrid::TopLeftChanged() {
  if (FOnTopLeftChanged) FOnTopLeftChanged(this);
}

void TCustomGrid::SetTopLeft(int ALeftCol, int ATopRow) {
  // Callers may pass any index, such as one before the fixed cells or the count itself; the clamp
  // here is what stops scrolling at both ends.
  int left = std::clamp(ALeftCol, std::min(FFixedCols, FColCount - 1),
                        std::max(std::min(FFixedCols, FColCount - 1), ColAxis().MaxFirst()));
  int top = std::clamp(ATopRow, std::min(FFixedRows, FRowCount - 1),
                       std::max(std::min(FFixedRows, FRowCount - 1), RowAxis().MaxFirst()));
  if (left == FLeftCol && top == FTopRow) return;
  FLeftCol = left;
  FTopRow = top;
  // The bars are updated before the event, so a handler finds fields and bars already in
  // agreement.
  UpdateScrollBars();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(int Value) { SetTopLeft(FLeftCol, Value); }
void TCustomGrid::SetLeftCol(int Value) { SetTopLeft(Value, FTopRow); }

void TCustomGrid::ScrollInView(int ACol, int ARow) {
  // The first index to show so that I is whole in view (or first when it is wider than the view).
  auto firstFor = [](const TAxis& a, int I) {
    // Fixed cells are in view at any scroll position, and a cell hidden before First simply
    // becomes the first one.
    if (I < a.Fixed) return a.First;
    if (I < a.First) return I;
    const TGridAxisSpans& spans = *a.Spans;
    const Int64 avail = Int64(a.Extent) - spans.Offset(a.Fixed);
    // With spans of 65, one fixed column and First = 1 in 320 pixels, column 5 ends at 390, and
    // 390 - 65 exceeds the available 255. LastAt(390 - 255 - 1) is 2, so 3 becomes the first
    // column, the smallest shift that shows column 5 whole.
    const Int64 end = spans.Offset(I + 1);
    if (end - spans.Offset(a.First) <= avail) return a.First;
    // The first index from which I still ends inside what the fixed cells leave; I itself when
    // it is larger than that.
    return std::min(I, std::max(a.Fixed, spans.LastAt(end - avail - 1) + 1));
  };
  SetTopLeft(firstFor(ColAxis(), ACol), firstFor(RowAxis(), ARow));
}

void TCustomGrid::UpdateScrollBars() {
  // Without a window there are no bars to set. Changing a bar can resize the client area and come
  // back here through WM_SIZE and SizeChanged; the flag turns that inner call away, and the second
  // pass picks up the new size.
  if (!FHandle || FUpdatingBars) return;
  FUpdatingBars = true;
  // Showing one bar narrows the other direction: settle in two passes.
  for (int pass = 0; pass < 2; ++pass) {
    for (bool vert : {true, false}) {
      TAxis a = vert ? RowAxis() : ColAxis();
      SCROLLINFO si;
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      si.nMin = 0;
      // Bar positions count from the first scrollable cell. Ten columns, one fixed, with MaxFirst
      // 7 give a range of 9, nMax 8 and a page of 3, so the thumb ends at 8 - 3 + 1 = 6, which is
      // column 7. When everything fits, the page covers the whole range.
      int range = std::max(0, a.Count - a.Fixed);
      int maxPos = std::max(0, a.MaxFirst() - a.Fixed);
      si.nMax = std::max(0, range - 1);
      // The page makes the thumb's last position the last first index that fills the view.
      si.nPage = UINT(std::max(1, range - maxPos));
      si.nPos = a.First - a.Fixed;
      SetScrollInfo(FHandle, vert ? SB_VERT : SB_HORZ, &si, true);
    }
  }
  FUpdatingBars = false;
}

void TCustomGrid::ScrollMessage(TMessage& Message, bool Vertical) {
  TAxis a = Vertical ? RowAxis() : ColAxis();
  int first = a.First;
  // At least one, so that paging still moves when a single cell is larger than the view.
  int page = std::max(1, a.FullyShown());
  switch (LoWord(Message.WParam)) {
  case SB_LINEUP: --first; break;
  case SB_LINEDOWN: ++first; break;
  case SB_PAGEUP: first -= page; break;
  case SB_PAGEDOWN: first += page; break;
  case SB_THUMBTRACK: {
    // The thumb position is read even without goThumbTracking; the grid then stays still until the
    // thumb is released.
    int pos = FThumb.Position(FHandle, Vertical ? SB_VERT : SB_HORZ, Message.WParam);
    if (!FOptions.Contains(goThumbTracking)) return;
    first = a.Fixed + pos;
    break;
  }
  case SB_THUMBPOSITION:
    // The end of a drag: where the thumb was let go.
    first = a.Fixed + FThumb.Position(FHandle, Vertical ? SB_VERT : SB_HORZ, Message.WParam);
    break;
  case SB_TOP: first = a.Fixed; break;
  // The count is one past the last cell; SetTopLeft cuts it back to the last useful first index.
  case SB_BOTTOM: first = a.Count; break;
  default: return;
  }
  if (Vertical) SetTopLeft(FLeftCol, first);
  else SetTopLeft(first, FTopRow);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  TAxis ca = ColAxis(), ra = RowAxis();
  int x = ca.Start(ACol), y = ra.Start(ARow);
  // A cell that is scrolled away or past the edge gives an empty rectangle. A partly visible one
  // is cut at the client edge, and the grid line after the cell is left out.
  if (x < 0 || y < 0) return TRect();
  return TRect(x, y, std::min(x + ca.Size(ACol), ca.Extent),
               std::min(y + ra.Size(ARow), ra.Extent));
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  int c = ColAxis().At(X), r = RowAxis().At(Y);
  // A point beyond the cells in either direction gives -1 for both, so callers never see half a
  // coordinate.
  if (c < 0 || r < 0) return TGridCoord{-1, -1};
  return TGridCoord{c, r};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  TGridCoord g = MouseCoord(X, Y);
  ACol = g.X;
  ARow = g.Y;
}

void TCustomGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollBars does nothing without a window, so counts and positions set earlier reach the
  // bars here.
  UpdateScrollBars();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  if (FOnDrawCell) FOnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::Paint() {
  TCanvas* c = Canvas();
  TAxis ca = ColAxis(), ra = RowAxis();
  TRect client = ClientRect();
  bool focused = Focused();
  int lw = FGridLineWidth;
  // Only cells that meet the area being painted are drawn: a huge grid paints what is seen.
  const TRect clip = c->ClipRect();
  // The visible indexes of one axis up to End: the fixed ones, then the scrollable ones from
  // First.
  // Cells of no size with no line after them show nothing and are passed over.
  auto shown = [](const TAxis& a, int End) {
    std::vector<std::pair<int, int>> v; // index, start
    // Stops at the clip edge, so the work depends on the painted area and not on the cell count.
    const Int64 limit = std::min<Int64>(a.Extent, End);
    Int64 pos = 0;
    while (pos < limit) {
      // The cell found ends after pos, so its size plus line is above zero and the loop always
      // advances. At the end of the fixed part the next index jumps to First: with spans of 65,
      // one fixed and First = 3, the list is 0 at 0, 3 at 65, 4 at 130.
      const int i = a.FirstEndingAfter(pos);
      if (i >= a.Count) break;
      v.emplace_back(i, int(pos));
      pos += a.Size(i) + a.Line;
    }
    return std::make_pair(v, int(std::min<Int64>(pos, a.Extent)));
  };
  // If the clip ended the walk early, right and bottom lie at or past the clip edge, so the
  // background fills below do not touch cells that were not listed.
  auto [cols, right] = shown(ca, clip.Right);
  auto [rows, bottom] = shown(ra, clip.Bottom);
  // Beyond the last cells: the grid's colour.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FColor);
  if (right < client.Right) c->FillRect(TRect(right, 0, client.Right, client.Bottom));
  if (bottom < client.Bottom) c->FillRect(TRect(0, bottom, right, client.Bottom));

  for (auto [r, y] : rows) {
    int h = ra.Size(r);
    // The walk starts at the client origin, so cells wholly before the clip are listed and have to
    // be skipped here.
    if (Int64(y) + h + lw <= clip.Top) continue;
    for (auto [col, x] : cols) {
      int w = ca.Size(col);
      if (Int64(x) + w + lw <= clip.Left) continue;
      TRect cell(x, y, x + w, y + h);
      bool fixed = col < FFixedCols || r < FFixedRows;
      TGridDrawState state;
      // A fixed cell is never marked selected or focused, even when row selection spans its row.
      if (fixed) state.Include(gdFixed);
      else {
        if (IsSelected(col, r)) state.Include(gdSelected);
        if (focused && col == FCol && r == FRow) state.Include(gdFocused);
      }
      // Grid lines after the cell: right of it and below it, line corner included.
      if (lw > 0) {
        // A line that is switched off still takes its space, which is filled with the cell's own
        // background colour so that positions do not depend on the options.
        bool vert = FOptions.Contains(fixed ? goFixedVertLine : goVertLine);
        bool horz = FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine);
        TColor line = fixed ? clBlack : clSilver;
        c->Brush()->SetColor(vert ? line : (fixed ? FFixedColor : FColor));
        c->FillRect(TRect(x + w, y, x + w + lw, y + h + lw));
        c->Brush()->SetColor(horz ? line : (fixed ? FFixedColor : FColor));
        c->FillRect(TRect(x, y + h, x + w, y + h + lw));
      }
      // The test comes after the lines, because a cell of no size still shows the line that
      // follows it.
      if (w <= 0 || h <= 0) continue;
      // Repeated for each cell, since the highlight below and the handler can leave another font
      // or colour on the canvas.
      UseFont(c, FFont.get());
      c->Pen()->SetColor(clBlack);
      c->Brush()->SetStyle(bsSolid);
      if (FDefaultDrawing) {
        // The current cell keeps the normal background within a range, unless goDrawFocusSelected
        // or goRowSelect asks for the highlight.
        bool highlight = state.Contains(gdSelected) &&
                         (!(col == FCol && r == FRow) || FOptions.Contains(goDrawFocusSelected) ||
                          FOptions.Contains(goRowSelect));
        c->Brush()->SetColor(fixed ? FFixedColor : (highlight ? clHighlight : FColor));
        if (highlight) c->Font()->SetColor(clHighlightText);
        c->FillRect(cell);
        if (fixed) {
          TRect e = cell;
          DrawEdge(c->Handle(), &e, BDR_RAISEDINNER, BF_RECT);
        }
      } else {
        // Nothing is filled without default drawing; the brush is only prepared, and the handler
        // paints the background itself.
        c->Brush()->SetColor(fixed ? FFixedColor : FColor);
      }
      // The handler draws inside the cell only.
      {
        int saved = SaveDC(c->Handle());
        // Restores the clip region even if the handler throws; otherwise later cells would be
        // clipped to this one.
        TScopeExit restore([c, saved] { RestoreDC(c->Handle(), saved); });
        IntersectClipRect(c->Handle(), cell.Left, cell.Top, cell.Right, cell.Bottom);
        DrawCell(col, r, cell, state);
      }
      // Comes after the handler so that its drawing cannot cover the focus rectangle. In row
      // selection no single cell is framed.
      if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect)) {
        c->Brush()->SetColor(FColor);
        c->Font()->SetColor(clWindowText);
        DrawFocusRect(c->Handle(), &cell);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

int TCustomGrid::SizingIndex(const TAxis& Axis, int P) const {
  // The first shown cell whose line ends after the slack before P: a later one's edge lies
  // further on, so it is the only one that can be in reach.
  const int i = Axis.FirstEndingAfter(Int64(P) - kSizingSlack);
  if (i >= Axis.Count) return -1;
  const Int64 start = Axis.ClientStart(i);
  if (start >= Axis.Extent) return -1;
  return P >= start + Axis.Size(i) - kSizingSlack ? i : -1;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft) {
    TAxis ca = ColAxis(), ra = RowAxis();
    // Sizing happens on the lines of the fixed cells.
    if (FOptions.Contains(goColSizing) && Y >= 0 && Y < ra.FixedExtent()) {
      int i = SizingIndex(ca, X);
      if (i >= 0) {
        FGridState = gsColSizing;
        FSizingIndex = i;
        // The start of the cell stays as the origin of the drag; MouseMove takes the pointer's
        // distance from it as the new size.
        FSizingStart = ca.Start(i);
      }
    }
    // Column sizing is tried first and wins in the corner where both fixed areas overlap.
    if (FGridState == gsNormal && FOptions.Contains(goRowSizing) && X >= 0 &&
        X < ca.FixedExtent()) {
      int i = SizingIndex(ra, Y);
      if (i >= 0) {
        FGridState = gsRowSizing;
        FSizingIndex = i;
        FSizingStart = ra.Start(i);
      }
    }
    if (FGridState == gsNormal) {
      TGridCoord g = MouseCoord(X, Y);
      // Presses on fixed cells or beyond the last cell, where the coordinate is -1, leave the
      // selection alone.
      if (g.X >= FFixedCols && g.Y >= FFixedRows) {
        bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
        MoveCurrent(g.X, g.Y, extend, true);
        if (FOptions.Contains(goRangeSelect)) FGridState = gsSelecting;
      }
    }
  }
  // The inherited part runs last, so whatever it calls sees the state already decided, as
  // BeginAutoDrag needs to tell sizing from dragging.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::BeginAutoDrag() {
  // A press that sizes a column or a row drags nothing.
  if (FGridState != gsColSizing && FGridState != gsRowSizing) TCustomControl::BeginAutoDrag();
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  switch (FGridState) {
  case gsColSizing:
    // The index is checked again because the column count may have shrunk during the drag. With
    // the column starting at 65, a pointer at 165 gives width 100; a pointer left of the start is
    // clamped to 0.
    if (FSizingIndex < FColCount) SetColWidths(FSizingIndex, X - FSizingStart);
    break;
  case gsRowSizing:
    if (FSizingIndex < FRowCount) SetRowHeights(FSizingIndex, Y - FSizingStart);
    break;
  case gsSelecting: {
    TGridCoord g = MouseCoord(X, Y);
    // Movement within the same cell is ignored, which avoids a repaint for each mouse message.
    // Outside the cells the coordinate is -1, so the selection keeps its last extent.
    if (g.X >= FFixedCols && g.Y >= FFixedRows && (g.X != FCol || g.Y != FRow))
      MoveCurrent(g.X, g.Y, true, true);
    break;
  }
  default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FGridState = gsNormal;
    FSizingIndex = -1;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // Inherited handling comes first and may set Key to 0 to keep the grid from acting on it.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  bool rowSelect = FOptions.Contains(goRowSelect);
  int c = FCol, r = FRow;
  int page = std::max(1, VisibleRowCount());
  switch (Key) {
  case VK_UP: --r; break;
  case VK_DOWN: ++r; break;
  case VK_LEFT:
    // With whole rows selected a column move would show nothing, so the arrows scroll sideways
    // instead.
    if (rowSelect) {
      SetLeftCol(FLeftCol - 1);
      Key = 0;
      return;
    }
    --c;
    break;
  case VK_RIGHT:
    if (rowSelect) {
      SetLeftCol(FLeftCol + 1);
      Key = 0;
      return;
    }
    ++c;
    break;
  // A page key turns the page: the top row moves with the current one.
  case VK_PRIOR:
    r -= page;
    // Scrolling first keeps the current row at the same height in the view: with a page of 10, top
    // row 1 and row 3 become 11 and 13. ScrollInView alone would scroll just far enough to show
    // the row.
    SetTopRow(FTopRow - page);
    break;
  case VK_NEXT:
    r += page;
    SetTopRow(FTopRow + page);
    break;
  case VK_HOME:
    if (Shift.Contains(ssCtrl)) r = FFixedRows;
    c = FFixedCols;
    break;
  case VK_END:
    if (Shift.Contains(ssCtrl)) r = FRowCount - 1;
    c = FColCount - 1;
    break;
  case VK_TAB:
    // Key is left as it is, so a Tab the grid does not want remains unhandled.
    if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt)) return;
    extend = false;
    if (Shift.Contains(ssShift)) {
      // Tab wraps through the rows and, past the last cell, to the first; Shift+Tab goes the other
      // way. Shift means direction here, which is why extend was cleared.
      if (--c < FFixedCols) {
        c = FColCount - 1;
        if (--r < FFixedRows) r = FRowCount - 1;
      }
    } else if (++c >= FColCount) {
      c = FFixedCols;
      if (++r >= FRowCount) r = FFixedRows;
    }
    break;
  default: return;
  }
  // The key counts as used even if the move is stopped at an edge or refused by the handler.
  Key = 0;
  // Moves stop at the edges.
  c = std::clamp(c, FFixedCols, FColCount - 1);
  r = std::clamp(r, FFixedRows, FRowCount - 1);
  MoveCurrent(c, r, extend, true);
}

void TCustomGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    Message.Result = DLGC_WANTARROWS | (FOptions.Contains(goTabs) ? DLGC_WANTTAB : 0);
    return;
  case WM_SETFOCUS:
  // The focus rectangle depends on the focus, so a change of focus needs a repaint.
  case WM_KILLFOCUS: Invalidate(); break;
  case WM_SIZE:
    // Inherited handling runs first so that SizeChanged measures the new client size.
    TCustomControl::Dispatch(Message);
    SizeChanged();
    return;
  case WM_VSCROLL: ScrollMessage(Message, true); return;
  case WM_HSCROLL: ScrollMessage(Message, false); return;
  case WM_MOUSEWHEEL:
    // One row for each full notch: a delta of 120 scrolls up one row, -240 down two. SetTopLeft
    // stops it at the ends.
    SetTopRow(FTopRow - GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA);
    return;
  case WM_SETCURSOR:
    // Over a line that sizes (or while sizing) the pointer shows the sizing cursor.
    if (LoWord(uintptr_t(Message.LParam)) == HTCLIENT && Screen && Screen->Cursor() == crDefault) {
      TPoint p;
      GetCursorPos(&p);
      p = ScreenToClient(p);
      TCursor cur = crDefault;
      TAxis ca = ColAxis(), ra = RowAxis();
      if (FGridState == gsColSizing) cur = crHSplit;
      else if (FGridState == gsRowSizing) cur = crVSplit;
      else if (FGridState == gsNormal && FOptions.Contains(goColSizing) && p.Y >= 0 &&
               p.Y < ra.FixedExtent() && SizingIndex(ca, p.X) >= 0)
        cur = crHSplit;
      else if (FGridState == gsNormal && FOptions.Contains(goRowSizing) && p.X >= 0 &&
               p.X < ca.FixedExtent() && SizingIndex(ra, p.Y) >= 0)
        cur = crVSplit;
      if (cur != crDefault) {
        ::SetCursor(Screen->Cursors(cur));
        // Marks the message as handled and skips the inherited code, which could otherwise set the
        // control's own cursor.
        Message.Result = 1;
        return;
      }
    }
    break;
  case WM_CANCELMODE:
    // No button release may follow a cancelled capture, so sizing or selecting ends here as it
    // does in MouseUp.
    FGridState = gsNormal;
    FSizingIndex = -1;
    break;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}
