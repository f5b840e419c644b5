#pragma once
// The draw grid: a table of cells whose contents the program paints (OnDrawCell). The first
// FixedCols columns and FixedRows rows stay in place; the others scroll so that TopRow and
// LeftCol are the first scrollable row and column shown.
//
// Index spaces: columns and rows count from 0 including the fixed ones; -1 means "no cell".
// Cell geometry (client pixels): a column's cell is ColWidths(c) wide and followed by a grid line
// of GridLineWidth pixels (drawn when the options ask for lines); the fixed columns start at 0,
// the scrollable ones after them from LeftCol on. Rows likewise.
//
// Bounds: ColCount and RowCount are at most MaxGridCount; larger values (a stored description
// included) raise EInvalidGridOperation and leave the grid as it was. Sizes of columns and rows
// are kept inside 0..MaxGridCellSize.

#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/Exceptions.h"

DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

constexpr int MaxGridCount = 1000000;
constexpr int MaxGridCellSize = 32767;

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
DECLARE_ENUM_TYPEINFO(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                      goRangeSelect, goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving,
                      goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor,
                      goThumbTracking)
using TGridOptions = Set<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Set<TGridDrawStateItem>;

struct TGridCoord {
  int X = 0, Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

// A block of cells, inclusive on all sides.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

// The positions along one axis of a grid: every index's cell with the grid line after it (its
// span), summed in 64 bits. Spans all alike are answered by arithmetic; sizes set one by one are
// kept in a Fenwick tree, so that a position, or the index at a position, costs the logarithm of
// the count however many cells of no size lie between.
class TGridAxisSpans {
public:
  // Count spans of Size + Line each.
  void Reset(int Count, int Size, int Line);
  // A span of Sizes[i] + Line for every index.
  void Assign(const std::vector<int>& Sizes, int Line);
  // The span of Index grew by Delta (after Assign).
  void Change(int Index, int Delta);
  int Count() const { return FCount; }
  // The sum of the spans before index I (0 <= I <= Count).
  Int64 Offset(int I) const;
  // The largest index I in 0 .. Count with Offset(I) <= P; -1 when P < 0.
  int LastAt(Int64 P) const;
  // The steps Offset and LastAt have taken, to judge their cost by counting.
  Int64 Steps() const { return FSteps; }

private:
  int FCount = 0;
  Int64 FSpan = 0;          // every span, while FTree is empty
  std::vector<Int64> FTree; // 1-based: FTree[i] sums the spans of (i - lowbit(i), i]
  int FTopBit = 0;          // the largest power of two not above FCount
  mutable Int64 FSteps = 0;
};

using TDrawCellEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

class TCustomGrid : public TCustomControl {
  DECLARE_CLASS(TCustomGrid, TCustomControl)
public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int FixedCols() const { return FFixedCols; }
  // Must stay below ColCount (EInvalidGridOperation otherwise); the first scrollable cell becomes
  // the current one.
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  // Resets every column to the new width.
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) {
    FDefaultDrawing = Value;
    Invalidate();
  }

  // The current cell; moving it asks OnSelectCell and selects that one cell.
  int Col() const { return FCol; }
  void SetCol(int Value);
  int Row() const { return FRow; }
  void SetRow(int Value);
  TGridRect Selection() const;
  void SetSelection(TGridRect Value);
  int TopRow() const { return FTopRow; }
  void SetTopRow(int Value);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int Value);
  // Scrollable columns and rows shown whole.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // The cell's rectangle in client coordinates, cut to the client area; empty when not shown.
  TRect CellRect(int ACol, int ARow) const;
  // The cell under a client point (a grid line belongs to the cell before it); -1, -1 outside.
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

  TDrawCellEvent OnDrawCell() const { return FOnDrawCell; }
  void SetOnDrawCell(TDrawCellEvent Value) { FOnDrawCell = Value; }
  TSelectCellEvent OnSelectCell() const { return FOnSelectCell; }
  void SetOnSelectCell(TSelectCellEvent Value) { FOnSelectCell = Value; }
  TNotifyEvent OnTopLeftChanged() const { return FOnTopLeftChanged; }
  void SetOnTopLeftChanged(TNotifyEvent Value) { FOnTopLeftChanged = Value; }
  // The positions of the columns and of the rows.
  const TGridAxisSpans& ColSpans() const { return FColSpans; }
  const TGridAxisSpans& RowSpans() const { return FRowSpans; }
  using TCustomControl::Canvas;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void BeginAutoDrag() override;
  virtual void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState);
  virtual bool SelectCell(int ACol, int ARow);
  virtual void TopLeftChanged();

private:
  enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing };
  // One direction of the grid: counts, sizes and the first scrollable index shown. Positions
  // come from the axis's spans, so no answer walks the cells one by one.
  struct TAxis {
    int Count, Fixed, First, Default;
    const std::vector<int>* Sizes; // empty: every size is Default
    const TGridAxisSpans* Spans;
    int Extent; // client pixels along the axis
    int Line;
    int Size(int I) const { return Sizes->empty() ? Default : (*Sizes)[size_t(I)]; }
    // The client position of index I's start; -1 when hidden by scrolling or past the extent.
    int Start(int I) const;
    // The index at client position P; -1 past the last one.
    int At(int P) const;
    int FixedExtent() const;
    int FullyShown() const;
    int MaxFirst() const;
    // The client position of a shown index (fixed, or First and after), past the extent too.
    Int64 ClientStart(int I) const;
    // The first shown index whose cell and line end after client position P; Count when none.
    int FirstEndingAfter(Int64 P) const;
  };
  TAxis ColAxis() const;
  TAxis RowAxis() const;
  // Moves the current cell (OnSelectCell may refuse); Extend keeps the anchor for a range.
  bool MoveCurrent(int ACol, int ARow, bool Extend, bool Show);
  void ScrollInView(int ACol, int ARow);
  void SetTopLeft(int ALeftCol, int ATopRow);
  void UpdateScrollBars();
  void ScrollMessage(TMessage& Message, bool Vertical);
  void SizeChanged();
  void Initialize();
  // The line a sizing press is on: the column (or row) whose far edge is within reach; -1 none.
  int SizingIndex(const TAxis& Axis, int P) const;
  bool IsSelected(int ACol, int ARow) const;
  // The spans again from the counts, sizes and line width.
  void ResetColSpans();
  void ResetRowSpans();
  void InvalidateGrid() { Invalidate(); }

  int FColCount = 5, FRowCount = 5;
  int FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  std::vector<int> FColWidths;  // empty: every column DefaultColWidth wide
  std::vector<int> FRowHeights; // empty: every row DefaultRowHeight high
  TGridAxisSpans FColSpans, FRowSpans;
  int FGridLineWidth = 1;
  TColor FFixedColor;
  TGridOptions FOptions;
  bool FDefaultDrawing = true;
  int FCol = 1, FRow = 1;             // the current cell
  int FAnchorCol = 1, FAnchorRow = 1; // the other corner of a range selection
  int FTopRow = 1, FLeftCol = 1;
  TGridState FGridState = gsNormal;
  int FSizingIndex = -1; // the column or row being sized; -1: none
  int FSizingStart = 0;  // its start in client pixels
  bool FUpdatingBars = false;
  TScrollThumb FThumb;
  TDrawCellEvent FOnDrawCell;
  TSelectCellEvent FOnSelectCell;
  TNotifyEvent FOnTopLeftChanged;
};

class TDrawGrid : public TCustomGrid {
  DECLARE_CLASS(TDrawGrid, TCustomGrid)
public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
};
