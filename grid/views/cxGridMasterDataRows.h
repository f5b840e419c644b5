#pragma once
// Master data rows of the table view: the row kind a view with visible detail levels shows for
// every record, its layout and its painters.
//
// A master row's record asks the data controller for its details: expanded or not, the active
// relation (the detail tab), and the detail view clone of each relation, which the controller
// makes on first use through the level (a detail clone). Collapsing frees the clones, so what a
// clone held unposted goes with it.
//
// Layout of an expanded master row, top to bottom: the data part (the cells, as a data row's),
// the details site (indented by one expand-button area), then the row's bottom part (group
// footers, separator). The expand-button cell runs down the left of the data part and of the
// details; the details area under the site carries the row's bottom grid line.
//
//   +--------+------------------------------+
//   |  [+]   | cells ...                    |   data height
//   |        +------------------------------+
//   | expand | details site (tabs, frame,   |   site height (cached in the row's cache entry)
//   |  cell  |   the detail clone's window) |
//   +--------+------------------------------+

#include <memory>

#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewPainters.h"

class TcxGridDetailsSiteViewInfo;
class TcxGridMasterDataRowViewInfo;

// ---------------------------------------------------------------------------------------------
// The record

class TcxGridMasterDataRow : public TcxGridDataRow {
  DECLARE_CLASS(TcxGridMasterDataRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
  TcxGridTableView* TableView() const;
  // ExpandButtonsForEmptyDetails, or details with records, or expanded already.
  bool GetExpandable() override;
  bool GetExpanded() override;
  // Only with OptionsBehavior.ExpandMasterRowOnDblClick.
  bool GetExpandOnDblClick() override;
  void DoExpand(bool ARecursive) override;
  // Collapses, then frees the record's detail clones.
  void DoCollapse(bool ARecursive) override;
  TcxCustomGridRecord* GetFirstFocusableChild() override;
  TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) override;
  // A child level's relation has detail records for this record.
  virtual bool GetHasChildren();

  int GetDetailGridViewCount();
  // The clone for relation AIndex, made on first use.
  TcxCustomGridView* GetDetailGridView(int AIndex);
  int GetStoredActiveDetailIndex();
  // The stored index, moved to the first visible detail level when its level is hidden.
  int GetActiveDetailIndex();
  void SetActiveDetailIndex(int Value);
  TcxGridLevel* GetActiveDetailLevel();
  TcxCustomGridView* GetActiveDetailGridView();
  // The clone of the active detail exists (never makes one).
  bool GetActiveDetailGridViewExists();
};

// ---------------------------------------------------------------------------------------------
// Cells of the master row

// The cell under the expand button: as high as the data part and the details.
class TcxGridExpandButtonCellViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridExpandButtonCellViewInfo(TcxGridMasterDataRowViewInfo* ARow);
  TcxGridMasterDataRowViewInfo* Row() const;
  int CalculateHeight() override;
  // Its right edge stays where the view's client area puts it, however far the row scrolls.
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  // Where the right border starts: the data part's bottom (less the bottom border).
  int GetRightBorderTop();
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// The strip under the details site: the row's horizontal grid line.
class TcxGridDetailsAreaViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridDetailsAreaViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridDetailsAreaViewInfo(TcxGridMasterDataRowViewInfo* ARow);
  TcxGridMasterDataRowViewInfo* Row() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
};

// ---------------------------------------------------------------------------------------------
// The row's layout

class TcxGridMasterDataRowViewInfo : public TcxGridDataRowViewInfo {
  DECLARE_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)
public:
  TcxGridMasterDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridMasterDataRowViewInfo() override;
  TcxGridMasterDataRow* MasterRow() const;
  TcxGridDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSite.get(); }
  TcxGridExpandButtonCellViewInfo* ExpandButtonViewInfo() const { return FExpandButton.get(); }
  TcxGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsArea.get(); }
  // The height left for the details site below the data part (set by CalculateHeight).
  int MaxDetailsSiteHeight() const { return FMaxDetailsSiteHeight; }
  bool DetailsSiteVisible();

  int GetContentLeft() override;
  int GetContentWidth() override;
  int GetDataHeight() override;
  TRect GetExpandButtonAreaBounds();
  void CalculateExpandButtonBounds(TRect& R) override;
  int CalculateHeight() override;
  // 1,073,741,823 while the details do not fit, the row is not the first and the layout is no
  // forward count of a page; else the height the row would take with its site unlimited.
  int GetFullHeight() override;
  void MainCalculate(int ALeft, int ATop) override;
  void OffsetRecord(int DX, int DY) override;
  TcxCustomGridHitTest* GetRecordHitTest(const TPoint& P) override;
  // The details site shows DetailView's level.
  bool IsDetailVisible(TcxCustomGridView* ADetailView);
  void ControlFocusChanged() override;
  void VisibilityChanged(bool AVisible) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

  // The row's cache entry.
  TcxCustomGridTableViewInfoCacheItem* CacheItem();

protected:
  virtual int CalculateMaxDetailsSiteHeight();

private:
  std::unique_ptr<TcxGridDetailsAreaViewInfo> FDetailsArea;
  std::unique_ptr<TcxGridDetailsSiteViewInfo> FDetailsSite;
  std::unique_ptr<TcxGridExpandButtonCellViewInfo> FExpandButton;
  int FMaxDetailsSiteHeight = 0;
  int FDataRowHeight = 0; // the data row's height, without the site
};

// ---------------------------------------------------------------------------------------------
// Painters

class TcxGridMasterDataRowPainter : public TcxGridDataRowPainter {
  DECLARE_CLASS(TcxGridMasterDataRowPainter, TcxGridDataRowPainter)
public:
  TcxGridMasterDataRowPainter(TcxCanvas* ACanvas, TcxGridMasterDataRowViewInfo* AViewInfo);

protected:
  TcxGridMasterDataRowViewInfo* MasterRow() const;
  void Paint() override;
  // The row also counts as visible when only its details area meets the clip.
  bool IsCellVisible() override;
  virtual void DrawDetailsSite();
  virtual void DrawDetailsArea();
  virtual void DrawExpandButtonCell();
};

class TcxGridExpandButtonCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridExpandButtonCellPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  // The right border runs only alongside the details: beside the data part it is background.
  void DrawBorder(TcxBorder ASide) override;
};

// Opens a master row's detail tab while something is dragged over it.
class TcxGridDragOpenInfoMasterDataRowTab : public TcxCustomGridDragOpenInfo {
  DECLARE_CLASS(TcxGridDragOpenInfoMasterDataRowTab, TcxCustomGridDragOpenInfo)
public:
  TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* ALevel, TcxCustomGridView* AView, int ARow)
      : FLevel(ALevel), FView(AView), FRowIndex(ARow) {}
  bool SameAs(const TcxCustomGridDragOpenInfo& AOther) const override;
  void Open() override;

private:
  TcxGridLevel* FLevel;
  TcxCustomGridView* FView;
  int FRowIndex;
};
