#pragma once
// The table view's footer strip and the group footers of its rows.
//
// The footer is a column container under the rows: it takes its columns and their horizontal
// places from the header and shows, under each column, the text of the column's footer summary
// as the data controller computes and formats it. A column without a footer summary leaves its
// cell unshown. The strip has a one-pixel separator along its top in the grid line colour and
// the look-and-feel's footer frame around the cells.
//
// Group footers are the same strip under the last row of a group, one per group that ends at
// that row, indented to the group's level and showing the group's summaries. A row lays its
// group footers out under its data part: the innermost group's footer first, each outer one a
// level indent further left.

#include <memory>
#include <vector>

#include "grid/views/cxGridTableViewHeaders.h"

class TcxGridRowFootersViewInfo;

// Whether ARecord's row shows the group footer AFooterIndex (0 = innermost) in AMode: with
// gfVisibleWhenExpanded the footer of each enclosing group the row is the last of; with
// gfAlwaysVisible the same one index further, and index 0 for a collapsed group row.
bool RowHasGroupFooter(TcxCustomGridRecord* ARecord, int AFooterIndex,
                       TcxGridGroupFootersMode AMode);

// ---------------------------------------------------------------------------------------------
// Hit tests

class TcxGridFooterHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridFooterHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 205; }
};

class TcxGridFooterCellHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS(TcxGridFooterCellHitTest, TcxCustomGridColumnHitTest)
public:
  int GetHitTestCode() const override { return 206; }
};

class TcxGridGroupFooterHitTest : public TcxGridFooterHitTest {
  DECLARE_CLASS(TcxGridGroupFooterHitTest, TcxGridFooterHitTest)
public:
  int GetHitTestCode() const override { return 207; }
};

class TcxGridGroupFooterCellHitTest : public TcxGridFooterCellHitTest {
  DECLARE_CLASS(TcxGridGroupFooterCellHitTest, TcxGridFooterCellHitTest)
public:
  int GetHitTestCode() const override { return 208; }
};

// ---------------------------------------------------------------------------------------------
// The footer and its cells

class TcxGridFooterViewInfo;

// One footer cell: the column's footer summary text, inside the look-and-feel's cell offset.
class TcxGridFooterCellViewInfo : public TcxGridColumnHeaderViewInfo {
  DECLARE_CLASS(TcxGridFooterCellViewInfo, TcxGridColumnHeaderViewInfo)
public:
  TcxGridFooterCellViewInfo(TcxGridFooterViewInfo* AFooter, TcxGridColumn* AColumn);
  TcxGridFooterViewInfo* Footer() const;
  // The first footer summary item of the column; -1 when it has none.
  virtual int GetSummaryItemIndex();
  // Shown only with a summary item, and only while on screen.
  void CalculateVisible(int ALeft, int AWidth) override;
  bool CanPress() override { return false; }
  std::vector<TClass> EnumAreaClasses() override { return {}; }
  int GetBestFitWidth() override;
  int CalculateHeight() override;
  AnsiString GetText() override;
  TAlignment GetAlignmentHorz() override;
  TcxBorders GetBorders() override { return cxBordersAll; }
  int GetBorderWidth(TcxBorder) override;
  bool GetMultiLine() override { return false; }
  bool GetShowEndEllipsis() override { return true; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridFooterCellHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  // The text lies inside the cell shrunk by the look-and-feel's footer cell offset.
  void AfterCalculateBounds(TRect& ABounds) override;
};

class TcxGridFooterViewInfo : public TcxGridHeaderViewInfo {
  DECLARE_CLASS(TcxGridFooterViewInfo, TcxGridHeaderViewInfo)
public:
  explicit TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  TcxGridHeaderViewInfo* Header() const;
  TcxGridFooterCellViewInfo* FooterItems(int AIndex) {
    return static_cast<TcxGridFooterCellViewInfo*>(Items(AIndex));
  }

  int GetAlignment() override { return 1; }
  bool IsPartVisible() override;
  int GetKind() override { return 4; }
  bool GetAutoHeight() override { return false; }
  bool IsHeightAssigned() override { return false; }
  bool IsAlwaysCalculated() override { return false; }
  // The header's width and scrolling: the footer spans the same columns, in the same places.
  int GetPartWidth() override;
  bool GetIsScrollable() override;
  // Borders, the cells' height and the separator.
  int CalculateHeight() override;
  // The tallest cell (all columns, so that scrolling keeps the height), else the container's
  // rule; then the look-and-feel's cell offset above and below.
  int CalculateItemHeight() override;
  TRect GetItemsAreaBounds() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder) override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridFooterHitTest>();
  }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // The strip and its cells; the column widths are the header's.
  void CalculatePart() override;
  void CalculateItems() override;

  virtual void CalculateItem(int AIndex);
  TRect GetBoundsBelowSeparator();
  virtual int GetItemHeightAt(int AIndex);
  // The cells' lines: the lowest cell's bottom below the items top (one cell height in a table
  // view, every band row's in a banded view).
  int GetItemsHeight();
  virtual int GetItemLeft(int AIndex);
  virtual int GetItemTop(int AIndex);
  // The width of the column's cell: the header cell's, less the outer borders at the ends.
  virtual int GetItemWidth(int AIndex);
  TRect GetSeparatorBounds();
  TColor GetSeparatorColor();
  virtual int GetSeparatorWidth();
  virtual bool HasSeparator() { return true; }
  // The header cell with that index is on screen.
  bool IsItemVisible(int AIndex);
  // After the strip moved by DX: cells that left the screen hide, cells that came in are laid
  // out now.
  void OffsetFooter(int DX);

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> CreateItem(TcxGridColumn* AColumn) override;
};

// ---------------------------------------------------------------------------------------------
// Group footers

class TcxGridRowFooterViewInfo;

// A group footer's cell: the group's summary for the column.
class TcxGridRowFooterCellViewInfo : public TcxGridFooterCellViewInfo {
  DECLARE_CLASS(TcxGridRowFooterCellViewInfo, TcxGridFooterCellViewInfo)
public:
  using TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo;
  TcxGridRowFooterViewInfo* RowFooter() const;
  int GetSummaryItemIndex() override;
  AnsiString GetText() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridGroupFooterCellHitTest>();
  }
};

// The footer of one group under a row; placed by the row's footers, not by the view.
class TcxGridRowFooterViewInfo : public TcxGridFooterViewInfo {
  DECLARE_CLASS(TcxGridRowFooterViewInfo, TcxGridFooterViewInfo)
public:
  TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AContainer, int AFooterIndex);
  TcxGridRowFootersViewInfo* Container() const { return FContainer; }
  TcxCustomGridRowViewInfo* Row() const;
  int FooterIndex() const { return FFooterIndex; }
  // The grouping level whose summaries the footer shows.
  int GroupLevel();
  // One level indent per level between the footer and the row's content.
  int Indent();
  bool GetIsPart() override { return false; }
  bool IsPartVisible() override { return true; }
  bool HasSeparator() override { return false; }
  int GetPartWidth() override;
  int GetItemWidth(int AIndex) override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridGroupFooterHitTest>();
  }
  // Lays the footer and its cells out at (ALeft, ATop).
  void CalculateFooter(int ALeft, int ATop);
  void OffsetFooterBy(int DX, int DY);

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> CreateItem(TcxGridColumn* AColumn) override;

private:
  TcxGridRowFootersViewInfo* FContainer;
  int FFooterIndex;
};

// The group footers of one row, innermost first.
class TcxGridRowFootersViewInfo : public TObject {
  DECLARE_CLASS(TcxGridRowFootersViewInfo, TObject)
public:
  explicit TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARow);
  ~TcxGridRowFootersViewInfo() override;
  TcxCustomGridRowViewInfo* Row() const { return FRow; }
  int Count() const { return int(FItems.size()); }
  TcxGridRowFooterViewInfo* Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  // The footer with that footer index; nil when the row has none.
  TcxGridRowFooterViewInfo* GetItemByLevel(int AFooterIndex) const;
  void ClearItems();
  void Calculate(int ALeft, int ATop);
  int Height();
  int GetBestFitWidth(int AColumnIndex);
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  void Offset(int DX, int DY);
  void Paint(TcxCanvas* ACanvas);

private:
  int CalculateHeight();
  TcxCustomGridRowViewInfo* FRow;
  std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>> FItems;
  int FHeight = -1;
};

// ---------------------------------------------------------------------------------------------
// Painters

// The cells and the background, then the separator and the look-and-feel's footer frame.
class TcxGridFooterPainter : public TcxGridColumnContainerPainter {
  DECLARE_CLASS(TcxGridFooterPainter, TcxGridColumnContainerPainter)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  TcxGridFooterViewInfo* Footer() const { return static_cast<TcxGridFooterViewInfo*>(ViewInfo()); }
  bool DrawItemsFirst() override;
  void DrawBackgroundPart(const TRect& R) override;
  void DrawBorders() override;
  virtual void DrawSeparator();
};

// The look-and-feel's footer cell with the cell's text, font and colours.
class TcxGridFooterCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridFooterCellPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};
