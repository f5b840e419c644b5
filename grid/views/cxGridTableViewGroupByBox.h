#pragma once
// The group-by box: the strip above the column headers that shows the grouped columns as a
// staircase of header buttons, each half a button lower than the one before and 4 pixels right
// of its end, joined by connector lines; with nothing grouped it shows a hint text. It is a
// column container (kind 2) whose columns are the view's grouped columns in grouping order.

#include <utility>

#include "grid/views/cxGridTableViewHeaders.h"

// The group-by box where no cell lies.
class TcxGridGroupByBoxHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridGroupByBoxHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 201; }
};

// A grouped column's button: as high as the box's item height and as wide as its caption needs.
class TcxGridGroupByBoxColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  DECLARE_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  int CalculateHeight() override;
  // The ordinary header cell height, which the box's item height takes the largest of.
  int CalculateHeaderCellHeight() { return TcxGridColumnHeaderViewInfo::CalculateHeight(); }
};

class TcxGridGroupByBoxViewInfo : public TcxGridColumnContainerViewInfo {
  DECLARE_CLASS(TcxGridGroupByBoxViewInfo, TcxGridColumnContainerViewInfo)
public:
  using TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo;
  static constexpr int cxTextIndent = 6;   // the hint text and the first cell from the left
  static constexpr int cxTopOffset = 8;    // the first cell from the top
  static constexpr int cxItemSpacing = 4;  // between a cell's end and the next cell
  static constexpr int cxVertMargins = 16; // above and below the cells together

  int GetAlignment() override { return 0; }
  bool GetIsAutoWidth() override { return true; }
  bool GetIsScrollable() override { return false; }
  bool IsPartVisible() override;
  // (h div 2) x (n + 1) + (h mod 2) + 16 for n grouped columns of item height h; one text
  // line + 22 with none.
  int CalculateHeight() override;
  // The part, then the cells of the staircase.
  void CalculatePart() override;

  TcxGridColumn* GetColumn(int AIndex) override;
  int GetColumnCount() override;
  int GetKind() override { return 2; }
  int GetColumnIndent(TcxGridColumn*) override { return 0; }
  // The largest ordinary header cell height over the cells; the container's rule without any.
  int CalculateItemHeight() override;

  // The hint text when no column is grouped, else empty.
  AnsiString GetText() override;
  TRect GetTextAreaBounds() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridGroupByBoxHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

  // The two rectangles of the line that joins cell AIndex to cell AIndex + 1: the vertical
  // piece down from the cell's bottom, then the horizontal piece to the next cell.
  std::pair<TRect, TRect> GetConnectorRects(int AIndex);

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> CreateItem(TcxGridColumn* AColumn) override;

private:
  void CalculateItems();
};

// The container's cells and background, the connectors between the cells, then the hint text.
class TcxGridGroupByBoxPainter : public TcxGridColumnContainerPainter {
  DECLARE_CLASS(TcxGridGroupByBoxPainter, TcxGridColumnContainerPainter)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  void DrawContent() override;
  void DrawBackgroundPart(const TRect& R) override;
  virtual void DrawConnectors();
};

// "Drag a column header here to group by that column"
extern const TResStringRec scxGridGroupByBoxCaption;
