#pragma once
// The banded view's painters. The painting order keeps fixed bands fixed: the cells of the
// left-fixed and right-fixed bands are drawn first, and every cell painter takes its rectangle
// out of the clip after drawing, so that cells of the scrolled bands lying under the fixed areas
// are clipped away.

#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewPainters.h"

enum TcxGridBandFixedKind : Byte;
class TcxGridBandHeaderViewInfo;
class TcxGridBandViewInfo;
class TcxGridBandedHeaderViewInfo;
class TcxGridBandedDataRowViewInfo;
class TcxGridBandedDataRowCellsAreaItemViewInfo;

// A band's caption cell through the look-and-feel's header drawing.
class TcxGridBandHeaderPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridBandHeaderPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  TcxGridBandHeaderViewInfo* Header() const;
  TcxButtonState DrawingState();
  void DrawContent() override;
  void DrawBorders() override {}
  virtual void DrawPressed();
  bool ExcludeFromClipRect() override { return true; }
  void Paint() override;
};

// A band: its header, its column headers row by row, then its background and the fixed band
// separator as its border.
class TcxGridBandPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridBandPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  TcxGridBandViewInfo* Band() const;
  void DrawContent() override;
  virtual void DrawBandHeader();
  virtual void DrawColumnHeaders();
  bool ExcludeFromClipRect() override { return true; }
};

// The banded header: left-fixed bands, then right-fixed bands, then the others.
class TcxGridBandedHeaderPainter : public TcxGridHeaderPainter {
  DECLARE_CLASS(TcxGridBandedHeaderPainter, TcxGridHeaderPainter)
public:
  using TcxGridHeaderPainter::TcxGridHeaderPainter;

protected:
  TcxGridBandedHeaderViewInfo* BandedHeader() const;
  void DrawItems() override;
  std::vector<TRect> GetItemsBounds() override;
  virtual void DrawBands();
};

// The footer and the group footers: the cells of the fixed bands first, then the others clipped
// away from the fixed areas, so that a scrolled footer cell never covers a fixed band's footer.
class TcxGridBandedFooterPainter : public TcxGridFooterPainter {
  DECLARE_CLASS(TcxGridBandedFooterPainter, TcxGridFooterPainter)
public:
  using TcxGridFooterPainter::TcxGridFooterPainter;

protected:
  // fkLeft: the footer's bounds up to the right edge of the last left-fixed band; fkRight: from
  // the left edge of the first right-fixed band; empty without such a band.
  TRect GetFixedArea(TcxGridBandFixedKind AKind);
  void DrawItems() override;
  // The parts of the cells they paint: a scrolled cell's part under a fixed area belongs to the
  // fixed area's background.
  std::vector<TRect> GetItemsBounds() override;
};

// One band's cells area item, painted after its band's cells (which the row painter has
// finished): the separator, then the lines, then the background, each taken out of the clip
// before the next.
class TcxGridBandedDataRowCellsAreaItemPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridBandedDataRowCellsAreaItemPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  TcxGridBandedDataRowCellsAreaItemViewInfo* Item() const;
  void Paint() override;
  void DrawContent() override;
  virtual void DrawFixedBandSeparator();
  virtual void DrawLines();
  bool ExcludeFromClipRect() override { return true; }
};

// A data row: its cells band by band in fixed order, each band's cells area after its cells.
class TcxGridBandedDataRowPainter : public TcxGridDataRowPainter {
  DECLARE_CLASS(TcxGridBandedDataRowPainter, TcxGridDataRowPainter)
public:
  TcxGridBandedDataRowPainter(TcxCanvas* ACanvas, TcxGridBandedDataRowViewInfo* AViewInfo);

protected:
  void Paint() override;
  virtual void DrawCells();
  // After a band's cells, before its cells area item: the cells the row painted that the area
  // finishes get their borders (in one colour while it does not change), then all of them leave
  // the clip together.
  virtual void FinishCells(TcxGridBandViewInfo* ABand);
};

// The view: a sideways shift of the painted image is refused where it would move fixed parts.
class TcxGridBandedTablePainter : public TcxGridTablePainter {
  DECLARE_CLASS(TcxGridBandedTablePainter, TcxGridTablePainter)
public:
  using TcxGridTablePainter::TcxGridTablePainter;
  bool CanOffset(int APixelDistance, int DX, int DY) override;
};
