#pragma once
// Group rows of the table view: their layout and their painters.
//
// A group row is one group cell across the row's content, right of the row's level indent. The
// cell shows the group's caption ("column : value" with the group summary) after the expand
// button's area, vertically centred, in the group style of the row's level. While the row is
// expanded its bottom border and its separator start one level further right, where the child
// rows' indent begins; the part left of that start is painted as indent. A collapsed row shows
// its own group footer under it when the view's group footers are always visible.
//
// Sizing a group row (OptionsCustomize.GroupRowSizing) sets OptionsView.GroupRowHeight, so every
// group row of the view takes the new height.

#include <memory>

#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewPainters.h"

class TcxGridGroupRowViewInfo;

// The group cell: the row's caption after the expand-button area.
class TcxGridGroupCellViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridGroupCellViewInfo(TcxGridGroupRowViewInfo* ARow);
  TcxGridGroupRowViewInfo* Row() const;
  AnsiString GetText() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  // The cell less the expand-button area on the left and the text margins.
  TRect GetTextAreaBounds() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxBorders GetBorders() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  // The view's OnCustomDrawGroupCell.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  // The part of the bottom border left of the child level's indent while the row is expanded;
  // empty otherwise.
  TRect GetBottomBorderIndentBounds();
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridGroupRowViewInfo : public TcxCustomGridRowViewInfo {
  DECLARE_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)
public:
  TcxGridGroupRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridGroupRowViewInfo() override;
  TcxGridGroupCellViewInfo* GroupCellViewInfo() const { return FGroupCell.get(); }
  bool IsExpanded();

  void MainCalculate(int ALeft, int ATop) override;
  void OffsetRecord(int DX, int DY) override;
  // The left part of the group cell, one expand-button area wide and the data part high.
  TRect GetExpandButtonAreaBounds();
  void CalculateExpandButtonBounds(TRect& R) override;
  // An expanded row's separator starts one level indent further right.
  TRect GetSeparatorBounds() override;
  // The part of the inherited separator left of where an expanded row's separator starts.
  virtual TRect GetSeparatorIndentBounds();
  TBitmap* GetBackgroundBitmap() override;
  // OptionsCustomize.GroupRowSizing.
  bool CanSize() override;
  // Value less the row's part that sizing leaves alone becomes OptionsView.GroupRowHeight.
  void SetRowHeight(int Value) override;
  // OptionsView's check of a group row height.
  void CheckRowHeight(int& AHeight) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  std::unique_ptr<TcxGridGroupCellViewInfo> FGroupCell;
};

// The group row: the group cell gives the background and the caption; the row adds its indent,
// footers, separator and expand button.
class TcxGridGroupRowPainter : public TcxCustomGridRowPainter {
  DECLARE_CLASS(TcxGridGroupRowPainter, TcxCustomGridRowPainter)
public:
  TcxGridGroupRowPainter(TcxCanvas* ACanvas, TcxGridGroupRowViewInfo* AViewInfo);

protected:
  TcxGridGroupRowViewInfo* GroupRow() const;
  void Paint() override;
  void DrawBackground() override {}
  void DrawSeparator() override;
};

// The group cell: its bottom border left of the child indent is indent, not grid line.
class TcxGridGroupCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridGroupCellPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawBorder(TcxBorder ASide) override;
};

// The indent fill of a row's level: the group colour of that level. Shared by the row indents,
// the separator indent and the group cell's bottom border.
void FillGridRowIndent(TcxCanvas* ACanvas, TcxGridTableView* AView, int ALevel, const TRect& R);
