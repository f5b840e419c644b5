#pragma once
// The banded view's layout. The header is a strip of bands: each band shows its caption on top
// and below it its band rows, each row holding its column headers side by side. Widths work at
// two levels: a band is as wide as its Width or, at 0, as its widest row (with ColumnAutoWidth
// the bands are fitted to the client width), and the columns of every row are always fitted to
// their band's content width. Heights count lines: a band row is as many lines high as its
// tallest column, and the header's column area as many as the band with the most lines.
//
// Left-fixed bands stand at the left edge and right-fixed bands at the right edge while the
// others scroll; the edge bands carry the fixed band separators. A data row draws one block of
// cells per band, each cell under its column header, as high as the column's lines, at its
// band row's line offset.

#include <memory>
#include <vector>

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridTableViewHeaders.h"

class TcxGridBandsViewInfo;
class TcxGridBandViewInfo;
class TcxGridBandRowsViewInfo;
class TcxGridBandedHeaderViewInfo;
class TcxGridBandedTableViewInfo;

// ---------------------------------------------------------------------------------------------
// Hit tests of bands

class TcxGridBandHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridBandHitTest, TcxCustomGridViewHitTest)
public:
  void Clear() override {
    TcxCustomGridViewHitTest::Clear();
    Band = nullptr;
    BandContainerKind = 0;
    VisibleRowIndex = -1;
  }
  int GetHitTestCode() const override { return 252; }
  TcxGridBand* Band = nullptr;
  // 0 the header, 1 the customization form.
  int BandContainerKind = 0;
  // The band row under the point; the row count below the last row; -1 outside the rows.
  int VisibleRowIndex = -1;
};

// A band's caption: dragging it moves the band when the band may move.
class TcxGridBandHeaderHitTest : public TcxGridBandHitTest {
  DECLARE_CLASS(TcxGridBandHeaderHitTest, TcxGridBandHitTest)
public:
  int GetHitTestCode() const override { return 253; }
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// The right edge of a band's caption: dragging it sizes the band.
class TcxGridBandHeaderSizingEdgeHitTest : public TcxGridBandHitTest {
  DECLARE_CLASS(TcxGridBandHeaderSizingEdgeHitTest, TcxGridBandHitTest)
public:
  int GetHitTestCode() const override { return 254; }
  TCursor Cursor() const override;
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// Where a dragged column would go in the banded header: before the column at ColIndex of the
// visible row RowIndex of Band, or, with ItemIndex -1, into a new row inserted before the visible
// row RowIndex (at the end when RowIndex is the visible row count).
class TcxGridBandedColumnContainerZone : public TcxGridColumnContainerZone {
  DECLARE_CLASS(TcxGridBandedColumnContainerZone, TcxGridColumnContainerZone)
public:
  TcxGridBandedColumnContainerZone(int AItemIndex, TcxGridBand* ABand, int ARowIndex, int AColIndex)
      : TcxGridColumnContainerZone(AItemIndex), Band(ABand), RowIndex(ARowIndex),
        ColIndex(AColIndex) {}
  bool IsEqual(const TcxGridColumnContainerZone* AZone) const override;
  TcxGridBand* Band;
  int RowIndex;
  int ColIndex;
};

// ---------------------------------------------------------------------------------------------
// Column headers in bands

// The bottom edge of a column header: dragging it sets the column's height in whole lines.
class TcxGridColumnHeaderVertSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS(TcxGridColumnHeaderVertSizingEdgeHitTest, TcxCustomGridColumnHitTest)
public:
  int GetHitTestCode() const override { return 251; }
  TCursor Cursor() const override;
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// 8 pixels high across the header, straddling its bottom edge; it paints nothing.
class TcxGridBandedColumnHeaderVertSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridBandedColumnHeaderVertSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using FactoryArg = TcxGridColumnHeaderViewInfo;
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool OccupiesSpace() override { return false; }
  TcxAlignmentVert GetAlignmentVert() override { return vaBottom; }
  int CalculateWidth() override { return 0; }
  int CalculateHeight() override { return 8; }
  void CalculateArea(const TRect& ACellBounds, TRect& ATextArea) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridColumnHeaderVertSizingEdgeHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas*) override { return nullptr; }
};

class TcxGridBandedColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  DECLARE_CLASS(TcxGridBandedColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  TcxGridBandedColumn* BandedColumn() const { return static_cast<TcxGridBandedColumn*>(Column()); }
  // MaxInt for a band of Width 0; otherwise what the row leaves the column.
  int GetMaxWidth() override;
  // A column several lines high paints its caption on several lines.
  bool GetMultiLinePainting() override;
  // The column may be sized in lines and the header is the view's header.
  virtual bool HasVertSizingEdge();
  std::vector<TClass> EnumAreaClasses() override;
};

// ---------------------------------------------------------------------------------------------
// Band rows

class TcxGridBandRowViewInfo {
public:
  TcxGridBandRowViewInfo(TcxGridBandRowsViewInfo* ARows, int AIndex);
  TcxGridBandRowsViewInfo* RowsViewInfo() const { return FRows; }
  TcxGridBandRow* BandRow() const;
  int Index() const { return FIndex; }
  int GetCount() const { return int(FHeaders.size()); }
  TcxGridColumnHeaderViewInfo* GetItem(int AIndex) const { return FHeaders.at(size_t(AIndex)); }
  int LineCount() const;
  int LineOffset() const;
  // The header's line height.
  int LineHeight() const;
  int Height() const { return cxSizeProduct(LineCount(), LineHeight()); }
  int MinWidth() const;
  // The sum of its headers' widths.
  int CalculateWidth() const;
  // Fits the headers to the band's content width.
  void AssignColumnWidths();
  void Calculate(const TRect& ABounds);
  void Offset(int DX, int DY);
  // Writes each header's width into its column's Width.
  void ApplyWidths();
  TRect Bounds;

private:
  TcxGridBandRowsViewInfo* FRows;
  int FIndex;
  std::vector<TcxGridColumnHeaderViewInfo*> FHeaders; // owned by the header
};

class TcxGridBandRowsViewInfo {
public:
  explicit TcxGridBandRowsViewInfo(TcxGridBandViewInfo* ABand);
  TcxGridBandViewInfo* BandViewInfo() const { return FBand; }
  int GetCount() const { return int(FRows.size()); }
  TcxGridBandRowViewInfo* GetItem(int AIndex) const { return FRows.at(size_t(AIndex)).get(); }
  int LineCount() const;
  int MinWidth() const;
  // The widest row; 50 when the band has no visible row.
  int CalculateWidth() const;
  void AssignColumnWidths();
  void Calculate(const TRect& ABounds);
  void Offset(int DX, int DY);
  // The visible row at P: the row count below the last row (20 pixels further while a column is
  // dragged), -1 outside.
  int GetRowIndexAtPos(const TPoint& P) const;
  TRect Bounds;

private:
  TcxGridBandViewInfo* FBand;
  std::vector<std::unique_ptr<TcxGridBandRowViewInfo>> FRows;
};

// ---------------------------------------------------------------------------------------------
// One band

class TcxGridBandHeaderViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridBandHeaderViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxGridBandHeaderViewInfo(TcxGridBandViewInfo* ABand);
  TcxGridBandViewInfo* BandViewInfo() const { return FBand; }
  TcxGridBand* Band() const;
  TcxGridBandedTableView* GridView() const;
  // One line of the header font with the cell margin, and the look-and-feel's frame twice.
  int CalculateHeight() override;
  int CalculateWidth() override { return Bounds.Width(); }
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder) override;
  bool GetHotTrack() override;
  bool GetMultiLinePainting() override;
  bool GetShowEndEllipsis() override;
  AnsiString GetText() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  bool GetVisible() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridBandHeaderHitTest>();
  }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // Pressed by the mouse, or the controller's pressed band.
  virtual bool IsPressed();
  // 8 pixels wide, centred on the right edge.
  TRect GetSizingEdgeBounds();
  // The sizing edge when the band may be sized, else the header itself.
  TcxCustomGridHitTest* GetCellHitTest(const TPoint& P);
  // The header's own hit tests: the caption's and its sizing edge's.
  bool IsHitTestMine(const TcxCustomGridHitTest* AHitTest) override;
  // A left press on the caption presses the band and clicks it; a double click on the sizing
  // edge fits the band to its columns.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  void StateChanged() override;

private:
  TcxGridBandViewInfo* FBand;
};

class TcxGridBandViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridBandViewInfo, TcxCustomGridViewCellViewInfo)
public:
  TcxGridBandViewInfo(TcxGridBandsViewInfo* ABands, int AIndex);
  ~TcxGridBandViewInfo() override;
  TcxGridBandsViewInfo* BandsViewInfo() const { return FBands; }
  TcxGridBandedHeaderViewInfo* Header() const;
  TcxGridBand* Band() const;
  TcxGridBandFixedKind FixedKind() const { return Band()->FixedKind(); }
  int Index() const { return FIndex; }
  bool IsLast() const;
  int GetColumnViewInfoCount() const { return int(FColumnHeaders.size()); }
  TcxGridColumnHeaderViewInfo* GetColumnViewInfo(int AIndex) const {
    return FColumnHeaders.at(size_t(AIndex));
  }
  TcxGridBandHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo.get(); }
  TcxGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo.get(); }
  int LineCount() const { return FRowsViewInfo->LineCount(); }
  int RowCount() const { return FRowsViewInfo->GetCount(); }

  // The band's Width or its widest row, with its borders, at least the minimum; cached.
  int CalculateWidth() override;
  int CalculateHeight() override { return Bounds.Height(); }
  void SetWidth(int Value) { FWidth = Value; }
  int GetMinWidth();
  int GetMaxWidth();
  // The fixed band separator's width on ASide (known before the band is placed).
  int SeparatorWidthOf(TcxBorder ASide);
  void CheckWidth(int& AValue);
  bool AreColumnWidthsFixed();
  // The band keeps its width when the bands are fitted to the client width.
  bool IsWidthFixed();
  int GetContentWidth();
  void AssignColumnWidths();
  TcxGridBandedTableViewInfo* TableViewInfo() const;
  // The fixed band separator's sides: the right side of the last left-fixed band, the left side
  // of the first right-fixed band.
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridBandHitTest>();
  }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The header cell, the band itself, with the band row under the point.
  TcxCustomGridHitTest* GetBandHitTest(const TPoint& P);
  bool CanSize() { return Band()->CanSize(); }
  void OffsetBand(int DX, int DY);
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  void AfterCalculateBounds(TRect& ABounds) override;

private:
  TcxGridBandsViewInfo* FBands;
  int FIndex;
  std::vector<TcxGridColumnHeaderViewInfo*> FColumnHeaders; // owned by the header
  std::unique_ptr<TcxGridBandHeaderViewInfo> FHeaderViewInfo;
  std::unique_ptr<TcxGridBandRowsViewInfo> FRowsViewInfo;
  int FWidth = -1;
};

// ---------------------------------------------------------------------------------------------
// The bands

class TcxGridBandsViewInfo {
public:
  explicit TcxGridBandsViewInfo(TcxGridBandedHeaderViewInfo* AHeader);
  ~TcxGridBandsViewInfo();
  TcxGridBandedHeaderViewInfo* Header() const { return FHeader; }
  TcxGridBandedTableView* GridView() const;
  int GetCount() const { return int(FItems.size()); }
  TcxGridBandViewInfo* GetItem(int AIndex);
  // The largest sum of the visible rows' lines of a band; computed once.
  int GetLineCount();
  int GetRowCount();
  int BandHeaderHeight();
  int ColumnHeadersHeight();
  int CalculateHeight() { return BandHeaderHeight() + ColumnHeadersHeight(); }
  // The sum of the band widths.
  int CalculateWidth();
  // fkLeft: the last left-fixed band; fkRight: the first right-fixed band; else nil.
  TcxGridBandViewInfo* GetFixedBandViewInfo(TcxGridBandFixedKind AKind);
  // Where a dragged band would be dropped: a visible band position, -1 outside.
  int GetBandIndexAtPos(const TPoint& P);
  // Fits the bands to the client width when the columns are fitted.
  void CalculateAutoWidths();
  void AssignColumnWidths();
  void Calculate(const TRect& ABounds);
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  void Offset(int DX, int DY);
  // Writes every band's content width into its Width, inside one view update.
  void ApplyWidths();
  TBitmap* GetBandBackgroundBitmap();
  TBitmap* GetBandHeaderBackgroundBitmap();
  bool GetShowBandHeaders();
  bool GetShowColumnHeaders();

private:
  TcxGridBandedHeaderViewInfo* FHeader;
  std::vector<std::unique_ptr<TcxGridBandViewInfo>> FItems;
  int FBandHeaderHeight = -1;
  int FLineCount = -1;
  int FRowCount = -1;
};

class TcxGridBandedHeaderViewInfoSpecific : public TcxGridHeaderViewInfoSpecific {
  DECLARE_CLASS(TcxGridBandedHeaderViewInfoSpecific, TcxGridHeaderViewInfoSpecific)
public:
  using TcxGridHeaderViewInfoSpecific::TcxGridHeaderViewInfoSpecific;
  // The column area: the bands' line count times the item height.
  int Height() override;
};

class TcxGridBandedHeaderViewInfo : public TcxGridHeaderViewInfo {
  DECLARE_CLASS(TcxGridBandedHeaderViewInfo, TcxGridHeaderViewInfo)
public:
  explicit TcxGridBandedHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridBandedHeaderViewInfo() override;
  TcxGridBandedTableView* BandedView() const {
    return static_cast<TcxGridBandedTableView*>(GridView());
  }
  TcxGridBandedTableViewInfo* BandedViewInfo() const;
  TcxGridBandsViewInfo* BandsViewInfo() const { return FBands.get(); }

  bool IsPartVisible() override;
  // The bands layout is made anew for every layout pass.
  int CalculateHeight() override;
  // With left-fixed bands the bands place the scrolled ones themselves.
  bool GetIsScrollable() override;
  // The width the strip takes in the view: the bands' width, less the scroll position when only
  // left-fixed bands stand still, widened by it when only right-fixed bands do, the client width
  // when both do and the bands are wider than the client.
  int GetPartWidth() override;
  // The bands' width: what the view scrolls over.
  int GetDataWidth() override;
  bool GetAutoHeight() override;
  bool IsHeightAssigned() override;
  int CalculateItemHeight() override;
  TcxBorders GetColumnNeighbors(TcxGridColumn* AColumn) override;
  void CalculateColumnWidths() override;
  void CalculateItems() override;
  void CalculatePart() override;
  TcxCustomGridHitTest* GetPartHitTest(const TPoint& P) override;
  // The band, row and column place under P from the view's hit test there.
  std::unique_ptr<TcxGridColumnContainerZone> GetZone(const TPoint& P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> CreateItem(TcxGridColumn* AColumn) override;

private:
  std::unique_ptr<TcxGridBandsViewInfo> FBands;
};

// ---------------------------------------------------------------------------------------------
// Rows

class TcxGridBandedDataRowViewInfo;

// One band's part of a data row's cells area: the band's content behind its cells, the lines
// between the cells of a band several lines high and the fixed band separator.
class TcxGridBandedDataRowCellsAreaItemViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridBandedDataRowCellsAreaItemViewInfo, TcxGridCellViewInfo)
public:
  TcxGridBandedDataRowCellsAreaItemViewInfo(TcxGridBandedDataRowViewInfo* ARow,
                                            TcxGridBandViewInfo* ABand);
  TcxGridBandViewInfo* BandViewInfo() const { return FBand; }
  TcxGridBandedDataRowViewInfo* Row() const;
  const std::vector<TRect>& Lines() const { return FLines; }
  bool CanDrawSelected() override { return true; }
  void CalculateLines();
  // The separator strip inside the item; empty without one.
  TRect GetFixedBandSeparatorBounds();
  void GetViewParams(TcxViewStyleParams& AParams) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  TcxGridBandViewInfo* FBand;
  std::vector<TRect> FLines;
};

class TcxGridBandedDataRowCellsAreaViewInfo : public TcxGridDataRowCellsAreaViewInfo {
  DECLARE_CLASS(TcxGridBandedDataRowCellsAreaViewInfo, TcxGridDataRowCellsAreaViewInfo)
public:
  explicit TcxGridBandedDataRowCellsAreaViewInfo(TcxGridBandedDataRowViewInfo* ARow);
  ~TcxGridBandedDataRowCellsAreaViewInfo() override;
  int GetItemCount() const { return int(FItems.size()); }
  TcxGridBandedDataRowCellsAreaItemViewInfo* GetItem(int AIndex) const {
    return FItems.at(size_t(AIndex)).get();
  }
  // Where the rows say the view needs one.
  bool GetVisible() override;
  // While the row painter paints the cells of a band whose item it paints: it finishes them
  // between the band's cells and the item.
  bool FinishesCells() override { return FFinishingCells; }
  void SetFinishingCells(bool Value) { FFinishingCells = Value; }
  // The area, then each band's item from the band's left edge to its right edge.
  void CalculateItems();
  void OffsetItems(int DX, int DY);
  // After a horizontal scroll beside fixed bands, which moves the scrolled bands whole: each
  // item follows its band; laid out anew (CalculateItems) when a band changed otherwise.
  void FollowBands();
  // The bands' items go (a kept row's items point at the bands of an earlier layout).
  void ClearItems() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TcxGridBandedDataRowCellsAreaItemViewInfo>> FItems;
  bool FFinishingCells = false;
};

class TcxGridBandedRowsViewInfo;

class TcxGridBandedDataRowViewInfo : public TcxGridDataRowViewInfo {
  DECLARE_CLASS(TcxGridBandedDataRowViewInfo, TcxGridDataRowViewInfo)
public:
  TcxGridBandedDataRowViewInfo(TcxGridBandedRowsViewInfo* ARows, TcxCustomGridRecord* ARecord);
  TcxGridBandedRowsViewInfo* BandedRowsViewInfo() const;
  TcxGridBandedDataRowCellsAreaViewInfo* BandedCellsArea() const {
    return static_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(CellsAreaViewInfo());
  }
  // The column's lines, or the whole row's height while rows follow their cells' texts.
  int GetCellHeight(int AIndex) override;
  int GetCellTop(int AIndex) override;
  // Only the columns standing in a band row have cells.
  bool IsCellVisible(int AIndex) override;
  // The banded data row is laid out again in place like the plain one, its bands' items made
  // anew.
  bool PrepareForReuse() override;
  void MainCalculate(int ALeft, int ATop) override;
  void OffsetRecord(int DX, int DY) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridBandedRowsViewInfo : public TcxGridRowsViewInfo {
  DECLARE_CLASS(TcxGridBandedRowsViewInfo, TcxGridRowsViewInfo)
public:
  explicit TcxGridBandedRowsViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo);
  TcxGridBandedTableViewInfo* BandedViewInfo() const;
  // One line of cells times the bands' line count; DataRowHeight applies only to one line.
  int CalculateDataRowHeight() override;
  // Rows follow their cells' texts as the table's do while every band has one line; rows of
  // several lines keep their lines' heights.
  bool IsAutoHeight() override;
  // Only the columns standing in a band row have cells.
  bool HasCellOfColumn(int AIndex) override;
  // The height of one line of cells.
  int LineHeight() const { return FLineHeight; }
  bool NeedsCellsArea();
  bool ShowCellsArea() const { return FShowCellsArea; }
  bool HasVertCellLines();
  bool HasHorzCellLines();
  void Calculate() override;

protected:
  std::unique_ptr<TcxCustomGridRecordViewInfo>
  CreateRecordViewInfo(TcxCustomGridRecord* ARecord) override;

private:
  int FLineHeight = 0;
  bool FShowCellsArea = false;
};

class TcxGridBandedTableViewInfo : public TcxGridTableViewInfo {
  DECLARE_CLASS(TcxGridBandedTableViewInfo, TcxGridTableViewInfo)
public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  TcxGridBandedTableView* BandedView() const {
    return static_cast<TcxGridBandedTableView*>(GridView());
  }
  TcxGridBandedHeaderViewInfo* BandedHeaderViewInfo() const {
    return static_cast<TcxGridBandedHeaderViewInfo*>(HeaderViewInfo());
  }
  TcxGridBandedRowsViewInfo* BandedRowsViewInfo() const {
    return static_cast<TcxGridBandedRowsViewInfo*>(RowsViewInfo());
  }
  TColor FixedBandSeparatorColor();
  int FixedBandSeparatorWidth();
  // The part of the content the scrolled bands show in: between the fixed bands.
  TRect GetScrollableAreaBounds();
  TRect GetDataAreaBounds() override;
  TRect GetHorzScrollingBounds() override;
  // Moving the painted image sideways would move the fixed bands too.
  bool CanOffset(int ARecordCount, int DX, int DY) override;
  // A cell of the column at header index AIndex is as many lines high as the column and stands
  // at its band row's line offset, in the data rows and in the footers alike.
  int GetFooterItemHeight(int AIndex, int ALineHeight) override;
  int GetFooterItemTopOffset(int AIndex, int ALineHeight) override;
  // The first column of a row of the leftmost band; the last of a row of the rightmost band.
  bool IsFooterItemAtLeftEdge(int AIndex) override;
  bool IsFooterItemAtRightEdge(int AIndex) override;
  std::unique_ptr<TcxCustomGridCellPainter>
  CreateFooterPainter(TcxCanvas* ACanvas, TcxGridFooterViewInfo* AFooter) override;
  // The scroll position of the last layout, and whether one ran.
  void Calculate() override;
  bool IsLaidOut() const { return FLaidOut; }
  int LaidOutLeftPos() const { return FLaidOutLeftPos; }
  void SetLaidOutLeftPos(int Value) { FLaidOutLeftPos = Value; }
  // Where the column at visible index AIndex stands in its band: whether it is in a visible band
  // row, its lines, its row's line offset, and whether it opens a row of the leftmost band or
  // closes a row of the rightmost one. Taken from the bands once per layout (cells and footers
  // ask for every cell) and found anew before the first layout or for an unknown index.
  struct TColumnPlace {
    bool InRow = false;
    int LineCount = 1;
    int LineOffset = 0;
    bool AtLeftEdge = false;
    bool AtRightEdge = false;
  };
  TColumnPlace ColumnPlace(int AIndex);

protected:
  std::unique_ptr<TcxCustomGridRecordsViewInfo> CreateRecordsViewInfo() override;
  std::unique_ptr<TcxGridHeaderViewInfo> CreateHeaderViewInfo() override;

private:
  TColumnPlace FindColumnPlace(int AIndex);
  bool FLaidOut = false;
  int FLaidOutLeftPos = 0;
  std::vector<TColumnPlace> FColumnPlaces;
};
