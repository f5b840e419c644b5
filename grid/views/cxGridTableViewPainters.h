#pragma once
// Painters of record-based views and of the table view.
//
// A painter lives for one paint: a cell view info makes it with the canvas, it draws what the
// layout calculated, and it goes. The view painter orders the parts (group-by box, filter bar,
// indicator, header, footer, then the rows); each part and each record leaves the background
// region, so the view's background fills only what nothing else covers. While the view has
// columns, the data cells hand their border strips to the view painter, which draws all of them
// at the end of the content in one multi-polyline call, before the background.
//
// Scrolling: when nothing tiles a bitmap under the rows, a shift by whole rows moves the window's
// pixels (ScrollWindowEx) and repaints only what came into view; otherwise the view repaints.

#include <memory>
#include <vector>

#include "grid/views/cxGridCustomView.h"

class TcxCanvas;
class TcxCustomGridRecordViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridRowViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridDataRowCellsAreaViewInfo;
class TcxGridTableDataCellViewInfo;
class TcxCustomTextEditViewInfo;
class TcxGridTableViewInfo;
class TcxCustomGridTablePainter;
class TcxGridTablePainter;

// ---------------------------------------------------------------------------------------------
// Record painters, shared by the record-based views

// The data cell: the editor's view info draws the value on the cell's background.
class TcxGridTableDataCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridTableDataCellPainter, TcxCustomGridCellPainter)
public:
  TcxGridTableDataCellPainter(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo);

protected:
  TcxGridTableDataCellViewInfo* DataCell() const;
  TcxCustomGridTablePainter* ViewPainter() const;
  void DrawContent() override;
  void Paint() override;
  // The focused item's cell of the focused record, when the record draws no focus rectangle
  // of its own and no editor is open over it.
  virtual void DrawFocusRect();
};

// A record: its cells paint themselves; it draws its expand button and background bitmap and
// the focus rectangle of a record drawn whole (InvertSelect).
class TcxCustomGridRecordPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxCustomGridRecordPainter, TcxCustomGridCellPainter)
public:
  TcxCustomGridRecordPainter(TcxCanvas* ACanvas, TcxCustomGridRecordViewInfo* AViewInfo);

protected:
  TcxCustomGridRecordViewInfo* Record() const;
  TcxCustomGridTablePainter* ViewPainter() const;
  void BeforePaint() override;
  void AfterPaint() override;
  void DrawContent() override;
  void DrawBackground() override;
  virtual void DrawExpandButton();
  virtual void DrawFocusRect();
  // The rectangle the record's focus rectangle surrounds.
  virtual TRect GetFocusRectBounds();
};

// Every calculated record layout of the records layout, in list order.
class TcxCustomGridRecordsPainter : public TObject {
  DECLARE_CLASS(TcxCustomGridRecordsPainter, TObject)
public:
  TcxCustomGridRecordsPainter(TcxCanvas* ACanvas, TcxCustomGridRecordsViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  virtual void Paint();

protected:
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridRecordsViewInfo* ViewInfo() const { return FViewInfo; }

private:
  TcxCanvas* FCanvas;
  TcxCustomGridRecordsViewInfo* FViewInfo;
};

// The painter of a record-based view: the records after the base's parts, and whether
// scrolling may move pixels.
class TcxCustomGridTablePainter : public TcxCustomGridPainter {
  DECLARE_CLASS(TcxCustomGridTablePainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  // No background bitmap under the view or its records.
  virtual bool CanOffset(int APixelDistance, int DX, int DY);
  // After the layout shifted: by APixelDistance for whole records, else by DX, DY pixels.
  void Offset(int APixelDistance, int DX, int DY);
  // The view's focus rectangle over R (dotted while focused, else an inverted frame unless
  // AHideFocusRect).
  void PaintFocusRect(const TRect& R, bool AHideFocusRect) { DrawFocusRect(R, AHideFocusRect); }

protected:
  void PaintContent() override;
  // The navigator, then its site around it, when the site is shown.
  virtual void DrawNavigator();
  virtual void DrawRecords();
  virtual std::unique_ptr<TcxCustomGridRecordsPainter> CreateRecordsPainter();
  // Both repaint the whole view here; the table view moves pixels.
  virtual void OffsetRecords(int APixelDistance);
  virtual void OffsetContent(int DX, int DY);
};

// ---------------------------------------------------------------------------------------------
// Table view painters

class TcxGridTablePainter : public TcxCustomGridTablePainter {
  DECLARE_CLASS(TcxGridTablePainter, TcxCustomGridTablePainter)
public:
  using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  ~TcxGridTablePainter() override;
  TcxGridTableViewInfo* TableViewInfo() const;
  // Also no bitmap under the rows or the footer; a horizontal shift also needs a view that is
  // no master and a header without a bitmap.
  bool CanOffset(int APixelDistance, int DX, int DY) override;
  // A one-pixel line of a cell border, drawn with the others at the end of the content; False
  // when no paint gathers lines (the caller fills the strip itself).
  bool AddGridLine(const TRect& R);
  bool IsGatheringGridLines() const { return FGatheringGridLines; }

protected:
  void PaintContent() override;
  // The parts, each painting its view info and leaving the clip and the background region.
  virtual void DrawFilterBar();
  virtual void DrawFooter();
  virtual void DrawGroupByBox();
  virtual void DrawHeader();
  virtual void DrawIndicator();
  std::unique_ptr<TcxCustomGridRecordsPainter> CreateRecordsPainter() override;
  void OffsetRecords(int APixelDistance) override;
  void OffsetContent(int DX, int DY) override;
  virtual void OffsetRows(int DY);
  virtual void OffsetHorz(int DX);
  void DrawGridLines();

private:
  void DrawPart(TcxCustomGridCellViewInfo* APart);
  std::vector<TRect> FGridLines;
  bool FGatheringGridLines = false;
};

// The rows area: each row in order; a data row's cells before the row itself.
class TcxGridRowsPainter : public TcxCustomGridRecordsPainter {
  DECLARE_CLASS(TcxGridRowsPainter, TcxCustomGridRecordsPainter)
public:
  using TcxCustomGridRecordsPainter::TcxCustomGridRecordsPainter;
  // The new-item row first, then the rows.
  void Paint() override;
  static void DrawDataRowCells(TcxGridDataRowViewInfo* ARow, TcxCanvas* ACanvas);
  // One data cell of a row, as its Paint draws it; the plain data cell's painter is made on the
  // stack, since a page paints hundreds of cells (other cell classes make their own).
  static void PaintDataCell(TcxGridTableDataCellViewInfo* ACell, TcxCanvas* ACanvas);
  // The cells ACells holds (nulls skipped) in order, each as PaintDataCell draws it; a run of
  // plain text cells of one colour (TcxGridDataCellPainter::PlainTextEdit) has its fills made
  // by one call before its cells draw their texts and borders. At most 64 cells.
  static void PaintDataCells(TcxGridTableDataCellViewInfo* const* ACells, int ACount,
                             TcxCanvas* ACanvas);
};

// A row's (or a band's) data cells gathered in their order and painted by PaintDataCells, in
// groups of up to 64 (a run of fills ends with its group). Cells not calculated are left out.
class TcxGridDataCellsRun {
public:
  explicit TcxGridDataCellsRun(TcxCanvas* ACanvas) : FCanvas(ACanvas) {}
  void Add(TcxGridTableDataCellViewInfo* ACell);
  void Flush(); // paints the cells gathered

private:
  static constexpr int MaxCells = 64;
  TcxCanvas* FCanvas;
  TcxGridTableDataCellViewInfo* FCells[MaxCells];
  int FCount = 0;
};

class TcxCustomGridRowPainter : public TcxCustomGridRecordPainter {
  DECLARE_CLASS(TcxCustomGridRowPainter, TcxCustomGridRecordPainter)
public:
  TcxCustomGridRowPainter(TcxCanvas* ACanvas, TcxCustomGridRowViewInfo* AViewInfo);

protected:
  TcxCustomGridRowViewInfo* Row() const;
  void Paint() override;
  // The row's group footers paint themselves.
  virtual void DrawFooters();
  virtual void DrawIndent();
  virtual void DrawIndentPart(int ALevel, const TRect& R);
  virtual void DrawLastHorzGridLine();
  virtual void DrawSeparator();
};

class TcxGridDataRowPainter : public TcxCustomGridRowPainter {
  DECLARE_CLASS(TcxGridDataRowPainter, TcxCustomGridRowPainter)
public:
  TcxGridDataRowPainter(TcxCanvas* ACanvas, TcxGridDataRowViewInfo* AViewInfo);

protected:
  TcxGridDataRowViewInfo* DataRow() const;
  TRect GetFocusRectBounds() override;
  void Paint() override;
  virtual bool GetShowCells() { return true; }
};

// A table data cell: its borders are grid lines, gathered while the view has columns.
class TcxGridDataCellPainter : public TcxGridTableDataCellPainter {
  DECLARE_CLASS(TcxGridDataCellPainter, TcxGridTableDataCellPainter)
public:
  using TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;
  // The text editor's view data of a cell that paints as its editor's fill, text and the cell's
  // borders alone: a plain data cell at rest and not focused, without custom draw or background
  // bitmap, whose text editor draws in place, opaque, without buttons, frame or shadow, filling
  // its bounds, which are the cell's content bounds. Null for any other cell.
  static TcxCustomTextEditViewInfo* PlainTextEdit(TcxGridTableDataCellViewInfo* ACell);
  // MainPaint of a cell inside the clip that PlainTextEdit answered AEdit for, whose editor's
  // fill was made already.
  void PaintFilled(TcxCustomTextEditViewInfo* AEdit);

protected:
  void DrawBorder(TcxBorder ASide) override;
  bool ExcludeFromClipRect() override;

private:
  TcxGridDataRowCellsAreaViewInfo* CellsArea() const;
  bool GathersGridLines();
};
