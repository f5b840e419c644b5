#pragma once
// The table view's column header strip and its cells.
//
// A column container (the header here; the group-by box and the footer build on the same base)
// holds one cell per column, made on first use. A header cell carries small areas inside it,
// placed from its edges inwards in a fixed order: the sizing edge straddling the right border,
// the filter drop-down button at the right edge, the sorting mark to its left and the glyph;
// every area that takes space takes it from the caption's text area.
//
// The header computes the columns' cell widths: the columns' own widths (the first column as
// much wider as the rows' level indent), or, with ColumnAutoWidth, widths fitted to the view's
// client width by the foundation's auto-width object. The header keeps calculating its cells
// while hidden, since the rows take their cell positions from them.
//
// The painters draw through the view's look-and-feel painter: the container paints its cells
// and its background in the order the look-and-feel asks for, a cell paints the header shape
// and then its areas (sorting mark, filter button, glyph).

#include <memory>
#include <vector>

#include "grid/views/cxGridRows.h"

class TcxGridColumnContainerViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridHeaderViewInfo;

// A bitmap that holds a picture, else nil: an empty background bitmap draws nothing.
TBitmap* NonEmptyBitmap(TBitmap* ABitmap);
// The background handler a look-and-feel drawing gets for a cell: it tiles the cell's background
// bitmap; empty when the cell has none, so that the drawing fills its colour.
TcxDrawBackgroundProc CellBackgroundProc(TcxCustomGridCellPainter* APainter,
                                         TcxCustomGridCellViewInfo* ACell);
// The parts of ABounds no rectangle of ACovered overlaps, as rectangles that do not overlap
// each other: what a background fills so that no pixel is painted twice.
std::vector<TRect> UncoveredRects(const TRect& ABounds, const std::vector<TRect>& ACovered);

// ---------------------------------------------------------------------------------------------
// Hit tests of columns

class TcxCustomGridColumnHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxCustomGridColumnHitTest, TcxCustomGridViewHitTest)
public:
  void Clear() override {
    TcxCustomGridViewHitTest::Clear();
    Column = nullptr;
    ColumnContainerKind = 0;
  }
  TcxGridColumn* Column = nullptr;
  // 1 header, 2 group-by box, 4 footer.
  int ColumnContainerKind = 0;
};

class TcxGridColumnHeaderHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS(TcxGridColumnHeaderHitTest, TcxCustomGridColumnHitTest)
public:
  int GetHitTestCode() const override { return 202; }
  // The controller's column moving class when the column may move.
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderHorzSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS(TcxGridColumnHeaderHorzSizingEdgeHitTest, TcxCustomGridColumnHitTest)
public:
  int GetHitTestCode() const override { return 203; }
  TCursor Cursor() const override;
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderFilterButtonHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS(TcxGridColumnHeaderFilterButtonHitTest, TcxCustomGridColumnHitTest)
public:
  int GetHitTestCode() const override { return 204; }
};

// The header strip where no cell lies.
class TcxGridHeaderHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridHeaderHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 218; }
};

// ---------------------------------------------------------------------------------------------
// Areas of a header cell

class TcxGridColumnHeaderAreaViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderAreaViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AHeader);
  TcxGridColumnHeaderViewInfo* Header() const { return FHeader; }
  TcxGridColumn* Column() const;
  // The area takes its width out of the caption's text area.
  virtual bool OccupiesSpace() { return true; }
  // Places the area in the cell (ACellBounds) against the text area left so far, and takes its
  // room from ATextArea when it occupies space. A width or height of 0 keeps that extent.
  virtual void CalculateArea(const TRect& ACellBounds, TRect& ATextArea);

  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxCanvas* GetCanvas() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  TcxCustomGridHitTestClass GetHitTestClass() override { return {}; }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The cell's match, for the same column in the same kind of container.
  bool IsHitTestMine(const TcxCustomGridHitTest* AHitTest) override;

private:
  TcxGridColumnHeaderViewInfo* FHeader;
};

using TcxGridColumnHeaderAreaViewInfoClass =
    TClassRef<TcxGridColumnHeaderAreaViewInfo, TcxGridColumnHeaderViewInfo>;

class TcxGridColumnHeaderHorzSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool OccupiesSpace() override { return false; }
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateWidth() override { return 8; }
  int CalculateHeight() override { return 0; }
  // Placed at the right edge, then moved right by half its width: it straddles the border.
  void CalculateArea(const TRect& ACellBounds, TRect& ATextArea) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridColumnHeaderHorzSizingEdgeHitTest>();
  }
  // A left-button double click fits the column to its contents.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas*) override { return nullptr; }
};

class TcxGridColumnHeaderFilterButtonViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderFilterButtonViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  // The controller's filter drop-down forgets a button that goes.
  ~TcxGridColumnHeaderFilterButtonViewInfo() override;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateWidth() override;
  int CalculateHeight() override;
  bool GetHotTrack() override { return true; }
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridColumnHeaderFilterButtonHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // The column's filter has a condition of its own.
  bool IsFilterActive();

protected:
  // Pressed, it drops the controller's filter drop-down down for itself.
  void StateChanged() override;
};

class TcxGridColumnHeaderSortingMarkViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderSortingMarkViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateWidth() override;
  int CalculateHeight() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridColumnHeaderGlyphViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderGlyphViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// ---------------------------------------------------------------------------------------------
// A header cell

class TcxGridColumnHeaderViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderViewInfo, TcxCustomGridViewCellViewInfo)
public:
  TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer, TcxGridColumn* AColumn);
  ~TcxGridColumnHeaderViewInfo() override;
  TcxGridColumnContainerViewInfo* Container() const { return FContainer; }
  TcxGridColumn* Column() const { return FColumn; }
  TcxGridTableView* GridView() const;
  int AreaCount() const { return int(FAreas.size()); }
  TcxGridColumnHeaderAreaViewInfo* Areas(int AIndex) const {
    return FAreas.at(size_t(AIndex)).get();
  }

  TcxBorders Neighbors;
  bool HasLeftAreas = false;
  bool HasRightAreas = false;
  TRect TextAreaBounds;

  virtual bool CalculateHasLeftAreas();
  virtual bool CalculateHasRightAreas();
  virtual void CalculateAreas();
  // Visible while it overlaps the view's client area horizontally; the answer is stored.
  virtual void CalculateVisible(int ALeft, int AWidth);
  virtual bool CanFilter();
  virtual bool CanHorzSize();
  virtual bool CanPress() { return true; }
  virtual bool CanShowSortingMark();
  void CheckWidth(int& AWidth);
  // The area classes in placement order: sizing edge, filter button, sorting mark, glyph.
  virtual std::vector<TClass> EnumAreaClasses();
  // The left edge of the column's data cells.
  int GetDataLeft() { return Bounds.Right - RealWidth(); }
  bool IsPressed();
  // The widest the column may be sized to: MaxInt without automatic widths.
  virtual int GetMaxWidth();
  virtual int GetMinWidth();
  virtual bool HasGlyph();
  // Borders drawn, the caption's width and margins, and every area that takes space.
  virtual int GetBestFitWidth();

  // The cell's width without the column indent: the width of the column's data cells.
  int RealWidth();
  // The cell's width: the container's column width unless one was set (automatic widths).
  int Width();
  void SetWidth(int Value);
  // Lays out the cell and its areas; a width of -1 is the cell's own.
  void CalculateCell(int ALeft, int ATop, int AHeight, int AWidth = -1);
  // The areas first, then the cell; nil outside the cell.
  TcxCustomGridHitTest* GetCellHitTest(const TPoint& P);

  int CalculateHeight() override;
  int CalculateWidth() override { return Width(); }
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  // The look-and-feel's header sides for the cell's neighbours.
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder) override;
  bool GetHotTrack() override;
  bool GetMultiLine() override;
  bool GetShowEndEllipsis() override;
  AnsiString GetText() override;
  TRect GetTextAreaBounds() override { return TextAreaBounds; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridColumnHeaderHitTest>();
  }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  void AfterCalculateBounds(TRect& ABounds) override;
  void StateChanged() override;
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;

private:
  void CheckAreas();
  TcxGridColumnContainerViewInfo* FContainer;
  TcxGridColumn* FColumn;
  std::vector<std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>> FAreas;
  int FRealWidth = 0;
  int FWidth = -1;
};

// ---------------------------------------------------------------------------------------------
// Column containers

// The insertion place of a dragged column: before the cell ItemIndex.
class TcxGridColumnContainerZone : public TObject {
  DECLARE_CLASS(TcxGridColumnContainerZone, TObject)
public:
  explicit TcxGridColumnContainerZone(int AItemIndex) : ItemIndex(AItemIndex) {}
  virtual bool IsEqual(const TcxGridColumnContainerZone* AZone) const {
    return AZone && AZone->ItemIndex == ItemIndex;
  }
  int ItemIndex;
};

class TcxGridColumnContainerViewInfo : public TcxCustomGridPartViewInfo {
  DECLARE_CLASS(TcxGridColumnContainerViewInfo, TcxCustomGridPartViewInfo)
public:
  explicit TcxGridColumnContainerViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridColumnContainerViewInfo() override;
  TcxGridTableView* GridView() const;

  // One slot per column; the cell is made when first asked for.
  int Count();
  TcxGridColumnHeaderViewInfo* Items(int AIndex);
  // Made again when the container's columns have changed since the slots were made.
  void CheckItems();

  int GetItemHeight();
  void ResetItemHeight() { FItemHeight = -1; }
  // A cell's height for the "Qq" line of the container's font.
  virtual int CalculateItemHeight();
  virtual bool GetAutoHeight() { return false; }
  virtual TcxGridColumn* GetColumn(int AIndex) = 0;
  virtual int GetColumnCount() = 0;
  // The column indent is the level indent of the rows, for the first visible column only.
  virtual int GetColumnIndent(TcxGridColumn* AColumn);
  virtual int GetColumnMinWidth(TcxGridColumn* AColumn);
  virtual TcxBorders GetColumnNeighbors(TcxGridColumn* AColumn) {
    (void)AColumn;
    return {};
  }
  virtual int GetColumnWidth(TcxGridColumn* AColumn);
  virtual bool IsHeightAssigned() { return false; }
  virtual TRect GetItemsAreaBounds() { return Bounds; }
  // 1 header, 2 group-by box, 4 footer.
  virtual int GetKind() = 0;
  virtual TRect GetZonesAreaBounds();
  // The insertion zone at P: nil when the container is hidden or P lies outside its zones.
  virtual std::unique_ptr<TcxGridColumnContainerZone> GetZone(const TPoint& P);

  TcxCustomGridHitTest* GetPartHitTest(const TPoint& P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  virtual std::unique_ptr<TcxGridColumnHeaderViewInfo> CreateItem(TcxGridColumn* AColumn);

private:
  std::vector<std::unique_ptr<TcxGridColumnHeaderViewInfo>> FItems;
  std::vector<TcxGridColumn*> FItemColumns; // the column of each slot
  int FItemHeight = -1;
};

class TcxGridHeaderViewInfoSpecific : public TObject {
  DECLARE_CLASS(TcxGridHeaderViewInfoSpecific, TObject)
public:
  explicit TcxGridHeaderViewInfoSpecific(TcxGridHeaderViewInfo* AHeader) : FHeader(AHeader) {}
  TcxGridHeaderViewInfo* Header() const { return FHeader; }
  virtual int ItemHeight();
  virtual int Height() { return ItemHeight(); }

private:
  TcxGridHeaderViewInfo* FHeader;
};

class TcxGridHeaderViewInfo : public TcxGridColumnContainerViewInfo {
  DECLARE_CLASS(TcxGridHeaderViewInfo, TcxGridColumnContainerViewInfo)
public:
  explicit TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridHeaderViewInfo() override;
  TcxGridHeaderViewInfoSpecific* Specific() const { return FSpecific.get(); }

  int GetAlignment() override { return 0; }
  bool GetIsAutoWidth() override { return false; }
  bool GetIsScrollable() override { return true; }
  bool IsPartVisible() override;
  // The specific object's height.
  int CalculateHeight() override;
  // The sum of the cells' widths as the last layout made them.
  int GetPartWidth() override;
  // The width the view scrolls over; the strip's own width unless a descendant says otherwise.
  virtual int GetDataWidth() { return GetPartWidth(); }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridHeaderHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

  TcxGridColumn* GetColumn(int AIndex) override;
  int GetColumnCount() override;
  int GetKind() override { return 1; }
  bool GetAutoHeight() override;
  bool IsHeightAssigned() override { return IsHeaderHeightAssigned(); }
  // HeaderHeight when set, else the tallest visible cell, else the container's rule.
  int CalculateItemHeight() override;
  TcxBorders GetColumnNeighbors(TcxGridColumn* AColumn) override;
  // 15 pixels taller above and below than the container's.
  TRect GetZonesAreaBounds() override;

  virtual void CalculateColumnAutoWidths();
  // Each cell's width from its column, then fitted when IsColumnAutoWidth.
  virtual void CalculateColumnWidths();
  virtual void CalculateItems();
  virtual bool IsColumnAutoWidth();
  // Fills R with the header background bitmap when there is one; True when it did.
  virtual bool DrawBackground(TcxCanvas* ACanvas, const TRect& R);
  virtual bool IsAlwaysCalculated() { return true; }
  bool IsHeaderHeightAssigned();

  // The part's calculation: column widths, the strip, then its cells; a hidden header still
  // places its cells horizontally.
  void CalculatePart() override;

protected:
  // Descendants that count the strip's height differently put their own companion in place.
  void SetSpecific(std::unique_ptr<TcxGridHeaderViewInfoSpecific> Value) {
    FSpecific = std::move(Value);
  }

private:
  std::unique_ptr<TcxGridHeaderViewInfoSpecific> FSpecific;
};

// ---------------------------------------------------------------------------------------------
// Painters

// Paints a strip of cells (a column container, the indicator): the cells and the background in
// the order DrawItemsFirst says, with the clip limited to the strip. The background fills only
// what no cell covers, so each pixel of the strip is painted once; the strip is then excluded
// from the clip.
class TcxGridCellsStripPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridCellsStripPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
  void DrawBackground() override;
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
  virtual void DrawItems() = 0;
  virtual bool DrawItemsFirst() { return true; }
  // The bounds of the cells DrawItems paints, which the background leaves out.
  virtual std::vector<TRect> GetItemsBounds() = 0;
  // One piece of the uncovered background: the strip's bitmap, else its colour.
  virtual void DrawBackgroundPart(const TRect& R);
};

// Paints a container's cells and its background.
class TcxGridColumnContainerPainter : public TcxGridCellsStripPainter {
  DECLARE_CLASS(TcxGridColumnContainerPainter, TcxGridCellsStripPainter)
public:
  using TcxGridCellsStripPainter::TcxGridCellsStripPainter;

protected:
  TcxGridColumnContainerViewInfo* Container() const {
    return static_cast<TcxGridColumnContainerViewInfo*>(ViewInfo());
  }
  void DrawItems() override;
  std::vector<TRect> GetItemsBounds() override;
  void DrawBackgroundPart(const TRect& R) override;
};

class TcxGridHeaderPainter : public TcxGridColumnContainerPainter {
  DECLARE_CLASS(TcxGridHeaderPainter, TcxGridColumnContainerPainter)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  void DrawBackgroundPart(const TRect& R) override;
  bool DrawItemsFirst() override;
};

// The header shape through the look-and-feel painter, then the areas; pressed headers get the
// pressed look over them.
class TcxGridColumnHeaderPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridColumnHeaderPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  TcxGridColumnHeaderViewInfo* Header() const {
    return static_cast<TcxGridColumnHeaderViewInfo*>(ViewInfo());
  }
  TcxButtonState DrawingState();
  // The content's background without the filter button, which paints its whole face itself.
  bool DrawContentBackground(TcxCanvas* ACanvas, const TRect& R);
  void DrawContent() override;
  void DrawBorders() override {}
  virtual void DrawAreas();
  virtual void DrawPressed();
  bool ExcludeFromClipRect() override { return true; }
  void Paint() override;
};

class TcxGridColumnHeaderSortingMarkPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridColumnHeaderSortingMarkPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override;
};

class TcxGridColumnHeaderFilterButtonPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridColumnHeaderFilterButtonPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override;
};

class TcxGridColumnHeaderGlyphPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridColumnHeaderGlyphPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override;
};

// The footer strip's layout: every user of FooterViewInfo() reaches its cells.
#include "grid/views/cxGridTableViewFooters.h" // IWYU pragma: export
