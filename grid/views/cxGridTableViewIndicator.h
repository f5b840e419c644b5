#pragma once
// The indicator: the narrow column at the left edge of a table view, with a cell beside the
// header, one beside each row (showing whether the row is focused, edited, new or selected, and
// offering the row sizing band on its bottom edge) and one beside the footer. It is shown with
// OptionsView.Indicator, IndicatorWidth pixels wide.

#include <vector>

#include "grid/views/cxGridRows.h"

class TcxGridIndicatorViewInfo;

// ---------------------------------------------------------------------------------------------
// Hit tests

class TcxGridRowIndicatorHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS(TcxGridRowIndicatorHitTest, TcxGridRecordHitTest)
public:
  int GetHitTestCode() const override { return 213; }
};

class TcxGridRowSizingEdgeHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS(TcxGridRowSizingEdgeHitTest, TcxGridRecordHitTest)
public:
  int GetHitTestCode() const override { return 214; }
  TCursor Cursor() const override;
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TcxGridIndicatorHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridIndicatorHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 215; }
};

// ---------------------------------------------------------------------------------------------
// Cells

class TcxCustomGridIndicatorItemViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AIndicator);
  // Leaves the indicator's list.
  ~TcxCustomGridIndicatorItemViewInfo() override;
  TcxGridIndicatorViewInfo* Indicator() const { return FIndicator; }
  TcxGridTableView* GridView() const;

  int CalculateWidth() override;
  int CalculateHeight() override { return 0; }
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  // The view's Indicator style.
  void GetViewParams(TcxViewStyleParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridIndicatorHitTest>();
  }

private:
  TcxGridIndicatorViewInfo* FIndicator;
};

class TcxGridIndicatorHeaderItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridIndicatorRowItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  TcxGridIndicatorRowItemViewInfo(TcxGridIndicatorViewInfo* AIndicator,
                                  TcxCustomGridRowViewInfo* ARow);
  // The row forgets its cell.
  ~TcxGridIndicatorRowItemViewInfo() override;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return FRow; }
  // 0 nothing, 1 focused, 2 focused and edited, 3 new, 4 selected, 5 focused and selected.
  virtual int GetIndicatorKind();
  // An 8-pixel band centred on the row's bottom edge.
  virtual TRect GetSizingEdgeBounds();

  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridRowIndicatorHitTest>();
  }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The sizing band of a row that can be sized, else the row's indicator hit test.
  TcxCustomGridHitTest* GetItemHitTest(const TPoint& P);
  // A left-button double click on the sizing band gives the row back its default height.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  TcxCustomGridRowViewInfo* FRow;
};

class TcxGridIndicatorFooterItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  TBitmap* GetBackgroundBitmap() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// ---------------------------------------------------------------------------------------------
// The indicator

class TcxGridIndicatorViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridIndicatorViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxGridIndicatorViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  // Frees the items still there, last first.
  ~TcxGridIndicatorViewInfo() override;
  TcxGridTableViewInfo* TableViewInfo() const { return FTableViewInfo; }
  TcxGridTableView* GridView() const;
  int Count() const { return int(FItems.size()); }
  TcxCustomGridIndicatorItemViewInfo* Items(int AIndex) const { return FItems.at(size_t(AIndex)); }

  // Items register here when made and leave when freed.
  void AddItem(TcxCustomGridIndicatorItemViewInfo* AItem) { FItems.push_back(AItem); }
  void RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem);
  // The cell of a row layout; the row owns it.
  TcxGridIndicatorRowItemViewInfo* AddRowItem(TcxCustomGridRowViewInfo* ARow);
  // The bounds of the row cell showing ARecord; empty when none does.
  TRect GetRowItemBounds(TcxCustomGridRecord* ARecord);
  TcxGridIndicatorHeaderItemViewInfo* HeaderItem() const { return FHeaderItem; }
  TcxGridIndicatorFooterItemViewInfo* FooterItem() const { return FFooterItem; }

  bool GetVisible() override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridIndicatorHitTest>();
  }
  // The strip, then its header and footer cells at its top and bottom.
  void Calculate(int ALeft, int ATop);
  // The items first, then the indicator itself; nil outside it or while it is hidden.
  TcxCustomGridHitTest* GetIndicatorHitTest(const TPoint& P);
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  TcxGridTableViewInfo* FTableViewInfo;
  std::vector<TcxCustomGridIndicatorItemViewInfo*> FItems; // the header and footer cells owned
  TcxGridIndicatorHeaderItemViewInfo* FHeaderItem = nullptr;
  TcxGridIndicatorFooterItemViewInfo* FFooterItem = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Painters

// The header, footer and row cells and the background in the order the look-and-feel asks
// for. The indicator is then excluded from the clip.
class TcxGridIndicatorPainter : public TcxGridCellsStripPainter {
  DECLARE_CLASS(TcxGridIndicatorPainter, TcxGridCellsStripPainter)
public:
  using TcxGridCellsStripPainter::TcxGridCellsStripPainter;

protected:
  TcxGridIndicatorViewInfo* Indicator() const {
    return static_cast<TcxGridIndicatorViewInfo*>(ViewInfo());
  }
  void DrawItems() override;
  bool DrawItemsFirst() override;
  std::vector<TRect> GetItemsBounds() override;
};

class TcxCustomGridIndicatorItemPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxCustomGridIndicatorItemPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};

// An empty header shape with all four borders.
class TcxGridIndicatorHeaderItemPainter : public TcxCustomGridIndicatorItemPainter {
  DECLARE_CLASS(TcxGridIndicatorHeaderItemPainter, TcxCustomGridIndicatorItemPainter)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

protected:
  void DrawContent() override;
};

// The row's indicator glyph.
class TcxGridIndicatorRowItemPainter : public TcxCustomGridIndicatorItemPainter {
  DECLARE_CLASS(TcxGridIndicatorRowItemPainter, TcxCustomGridIndicatorItemPainter)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

protected:
  void DrawContent() override;
};

class TcxGridIndicatorFooterItemPainter : public TcxCustomGridIndicatorItemPainter {
  DECLARE_CLASS(TcxGridIndicatorFooterItemPainter, TcxCustomGridIndicatorItemPainter)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

protected:
  void DrawContent() override;
};
