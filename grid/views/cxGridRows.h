#pragma once
// Layout of record-based views and of the table view's rows.
//
// TcxCustomGridTableViewInfo owns the records layout and knows where records start (the first
// record index and the direction); the records layout keeps one record layout per record shown,
// made lazily, and shifts and recycles them when the view scrolls by whole records, so that a
// scroll by n records costs n new record layouts, not a new layout of the whole page.
//
// TcxGridTableViewInfo stacks the table's horizontal strips (group-by box and header at the top,
// footer at the bottom) around the rows area, which TcxGridRowsViewInfo fills from the top record
// down: every data row is DataRowHeight high (at least 1 pixel), group rows GroupRowHeight. The
// data cells of a row lie left to right in the visible columns' widths; a data cell knows the
// rectangle its in-place editor takes (its content less 1 pixel, clipped to the data area).
//
// Layouts hold geometry and state only: the header cells, the row painters and the strips'
// pictures are drawn by the table view's painters.

#include <memory>
#include <vector>

#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridTableView.h"

class TcxCustomGridRecordsViewInfo;
class TcxCustomGridRecordViewInfo;
class TcxGridTableViewInfo;
class TcxGridRowsViewInfo;
class TcxGridHeaderViewInfo;
class TcxGridGroupByBoxViewInfo;
class TcxGridIndicatorViewInfo;
class TcxGridFooterViewInfo;
class TcxGridFilterViewInfo;
class TcxGridRowFootersViewInfo;
class TcxGridIndicatorRowItemViewInfo;
class TcxCustomEditViewInfo;
class TcxEditStyle;
class TcxGridViewNavigatorOwner;
class TcxNavigatorSiteViewInfo;
class TcxNavigatorViewInfo;

// ---------------------------------------------------------------------------------------------
// The layout cache: one entry per row with its calculated height.

class TcxCustomGridTableViewInfoCacheItem : public TcxCustomGridViewInfoCacheItem {
  DECLARE_CLASS(TcxCustomGridTableViewInfoCacheItem, TcxCustomGridViewInfoCacheItem)
public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  void UnassignValues(bool AKeepMaster) override;
  int Height() const { return FHeight; }
  bool IsHeightAssigned() const { return FHeightAssigned; }
  void SetHeight(int Value) {
    FHeight = Value;
    FHeightAssigned = true;
  }
  // The height of the record's preview, kept once measured.
  int PreviewHeight() const { return FPreviewHeight; }
  bool IsPreviewHeightAssigned() const { return FPreviewHeightAssigned; }
  void SetPreviewHeight(int Value) {
    FPreviewHeight = Value;
    FPreviewHeightAssigned = true;
  }

  // A master row's details site: its height (with its height without a limit and whether the
  // view fitted, found with it) and its width, each kept once calculated.
  struct TDetailsSiteSizes {
    int Height = 0, NormalHeight = 0, Width = 0;
    bool FullyVisible = true;
    bool HeightAssigned = false, WidthAssigned = false;
  };
  TDetailsSiteSizes DetailsSite;

private:
  int FHeight = 0;
  bool FHeightAssigned = false;
  int FPreviewHeight = 0;
  bool FPreviewHeightAssigned = false;
};

class TcxCustomGridTableViewInfoCache : public TcxCustomGridViewInfoCache {
  DECLARE_CLASS(TcxCustomGridTableViewInfoCache, TcxCustomGridViewInfoCache)
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
  std::unique_ptr<TcxCustomGridViewInfoCacheItem> CreateItem(int AIndex) override;
};

// ---------------------------------------------------------------------------------------------
// Cells of records

class TcxGridTableCellViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridTableCellViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo);
  TcxCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TcxCustomGridRecord* GridRecord() const;
  TcxCustomGridTableView* TableView() const;
  bool Selected();
  // The view's DrawDataCellSelected for this cell with the layout's answers; cached by Selected.
  virtual bool CalculateSelected();
  virtual bool IsAlwaysSelected() { return false; }
  // Only cells that allow it are ever drawn selected.
  virtual bool CanDrawSelected() { return false; }
  // A new calculation of the parameters asks Selected again.
  void ResetSelected() { FSelected = -1; }
  // The site's font in the window colours until the view's styles answer.
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TcxCustomGridHitTestClass GetHitTestClass() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder) override { return 1; }
  int CalculateWidth() override { return Bounds.Width(); }

private:
  TcxCustomGridRecordViewInfo* FRecordViewInfo;
  int FSelected = -1; // -1 not known yet
};

// The cell of one item in one record: its edit view info and the in-place editor's place.
class TcxGridTableDataCellViewInfo : public TcxGridTableCellViewInfo {
  DECLARE_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)
public:
  TcxGridTableDataCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo,
                               TcxCustomGridTableItem* AItem);
  ~TcxGridTableDataCellViewInfo() override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomEditViewInfo* EditViewInfo() const { return FEditViewInfo.get(); }
  TcxCustomEditProperties* Properties() const { return FProperties; }
  bool WasFocusedCell() const { return FWasFocusedCell; }
  // Readies the cell of a kept row layout to be laid out again as a new one would be: False
  // (nothing changed) when the cell no longer shows AItem with the properties the record has,
  // or the mouse holds it.
  bool PrepareForReuse(TcxCustomGridTableItem* AItem);
  // The focused item's cell in the focused record.
  bool IsFocusedCell();
  bool IsEditingCell();
  bool CanDrawSelected() override { return true; }

  int CalculateHeight() override;
  TcxBorders GetBorders() override { return FBorders; }
  void SetBorders(TcxBorders Value) { FBorders = Value; }
  // The item's content style for the record (its event, the view's even and odd slots, then
  // Content), with the site's font where the styles give none.
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TcxCustomGridHitTestClass GetHitTestClass() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  bool GetHotTrack() override;
  // The item's ShowButtons for this cell's record as it is drawn (focused or not).
  bool ShowButtons();
  AnsiString GetText() override;
  virtual Variant GetDisplayValue();
  // The content less 1 on each side; right and bottom clipped to the view's data area.
  virtual TRect GetEditBounds();
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool InvalidateOnStateChange() override { return false; }
  // The most lines a wrapped text shows (OptionsView.CellTextMaxLineCount; 0: any number).
  int GetMaxLineCount();
  // Recalculates when asked, then repaints; nothing while the cell is being destroyed.
  void Invalidate(bool ARecalculate);
  using TcxGridTableCellViewInfo::Invalidate;
  bool IsIncSearchCell();
  // The edit view info for the content bounds at a mouse position, with the cell's value.
  virtual void CalculateEditViewInfo(const TPoint& AMousePos);
  // Moves the cell and its edit view info with it.
  void OffsetCell(int DX, int DY);
  // The margins the editor's painting keeps inside the content.
  virtual TRect GetEditContentOffsets() { return TRect(1, 1, 1, 1); }
  // The editor lays its text out on several lines.
  virtual bool IsMultiLineEdit() { return false; }
  // A text cut at the cell's end ends in "..." (OptionsView.CellEndEllipsis).
  bool GetShowEndEllipsis() override;
  // Custom draw: the item's OnCustomDrawCell first, then the view's when the item's left it.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

  // Hot tracking: a move over the cell, or the mouse leaving it while something in it is hot or
  // pressed, recalculates the edit view info at the mouse position; what changed (a hot
  // button) is repainted.
  bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
  void MouseLeave() override;
  // Hints (OptionsBehavior.CellHints): the full text of a clipped cell text, while the grid's
  // form is active, over the cell clipped to the records area.
  bool HasHint() override;
  TRect GetHintBounds() override;
  bool NeedShowHint(const TPoint& P, AnsiString& AText, TRect& ATextArea,
                    bool& AMultiLine) override;
  // The incremental-search match of this cell: the first IncSearchLength characters of its text
  // (0 unless it is the searching item's cell in the focused record), drawn in the IncSearch
  // style's colours (clDefault: the highlight colours).
  int IncSearchLength();
  void GetIncSearchParams(TcxViewStyleParams& AParams);
  // Hands the match to a text edit view info (its selection range and colours).
  virtual void InitIncSearchParams();

protected:
  void AfterCalculateBounds(TRect& ABounds) override;

private:
  void UpdateHotTrackState(const TPoint& P);
  // The view info shows the mouse: a hot state, a hot or pressed button.
  static bool HasMouseState(const TcxCustomEditViewInfo& AViewInfo);
  TcxCustomGridTableItem* FItem;
  TcxCustomEditProperties* FProperties;
  std::unique_ptr<TcxCustomEditViewInfo> FEditViewInfo;
  TcxBorders FBorders;
  bool FWasFocusedCell = false;
  // Set while the layout calculates the edit view info just after formatting Text: a
  // text-sourced editor then takes Text rather than formatting the value again.
  bool FTextJustFormatted = false;
};

// ---------------------------------------------------------------------------------------------
// Record layouts

class TcxCustomGridRecordViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridRecordViewInfo, TcxCustomGridViewCellViewInfo)
public:
  TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                              TcxCustomGridRecord* ARecord);
  ~TcxCustomGridRecordViewInfo() override;
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  TcxCustomGridTableView* TableView() const;
  void ForgetRecord() { FRecord = nullptr; }
  TRect ExpandButtonBounds;

  // The cached height of the record's cache entry; calculated and stored on first use.
  int GetHeight();
  // The height the rows layout counts when it decides whether the record is fully visible.
  virtual int GetFullHeight() { return GetHeight(); }
  virtual int GetWidth() { return 0; }
  virtual void MainCalculate(int ALeft, int ATop);
  virtual void CalculateExpandButtonBounds(TRect& R);
  virtual bool GetSelected();
  bool SelectedDrawn();
  virtual void ControlFocusChanged() {}
  virtual void VisibilityChanged(bool AVisible) { (void)AVisible; }
  virtual TRect GetCellBounds(TcxCustomGridTableItem* AItem);
  virtual TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) {
    (void)AItem;
    return nullptr;
  }
  bool GetVisible() override;
  virtual void OffsetRecord(int DX, int DY);
  // Asks the controller to focus the record; False when that destroyed the view.
  bool FocusRecordOnClick(TShiftState AShift);
  // A click at the hit test focuses the record (not in a row's level indent).
  virtual bool FocusesRecordOnClick(TcxCustomGridHitTest* AHitTest);
  TcxCustomGridHitTestClass GetHitTestClass() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  int CalculateWidth() override { return GetWidth(); }
  // A subordinate cell at P, else the record itself; nil outside it.
  virtual TcxCustomGridHitTest* GetRecordHitTest(const TPoint& P);
  // Readies the layout of the previous pass for its record to be laid out again in place of a
  // new one; False when a new layout must be made (the default: no kind keeps its layouts).
  virtual bool PrepareForReuse() { return false; }

private:
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo;
  TcxCustomGridRecord* FRecord;
  bool FNotOwning;
  int FSelected = -1;
};

class TcxCustomGridRecordsViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomGridRecordsViewInfo, TObject)
public:
  explicit TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  ~TcxCustomGridRecordsViewInfo() override;
  TcxCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridTableView* GridView() const;
  TRect Bounds;
  int VisibleCount = 0;
  int PixelOffset = 0;

  int Count() const { return int(FItems.size()); }
  // The layout at a position; made for the record there when the list ends at APosition.
  TcxCustomGridRecordViewInfo* GetItem(int APosition);
  TcxCustomGridRecordViewInfo* Items(int APosition) const {
    return FItems.at(size_t(APosition)).get();
  }
  int GetRecordIndex(int APosition) const;
  int GetPosition(int ARecordIndex) const;
  int MaxCount() const;
  TcxCustomGridRecordViewInfo* GetItemByRecordIndex(int ARecordIndex);
  void MainCalculate();
  virtual void Calculate() {}
  virtual void BeforeCalculate();
  virtual void AfterCalculate();
  virtual void BeforeOffset() { FIncSearchCellKnown = false; }
  virtual void CalculateBounds() { Bounds = GetBounds(); }
  virtual TRect GetBounds();
  virtual void CalculateVisibleCount() { VisibleCount = 0; }
  virtual int GetItemLeftBound(int APosition) = 0;
  virtual int GetItemTopBound(int APosition) = 0;
  virtual int GetPixelScrollSize(int ARecordCount) = 0;
  virtual void OffsetItem(int APosition, int APixelOffset) = 0;
  virtual int AdjustRowHeight(int AHeight) { return AHeight; }
  virtual void ControlFocusChanged();
  virtual void VisibilityChanged(bool AVisible);
  // Records are laid out and the shift is smaller than their number.
  bool CanOffset(int ARecordCount) const;
  // Shifts by whole records: the leaving layouts go, the kept ones move, new ones come.
  void Offset(int ARecordCount);
  virtual void OffsetPixels(int DX, int DY) { OffsetRect(Bounds, DX, DY); }
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  TcxGridTableDataCellViewInfo* GetIncSearchCell();
  void ForgetIncSearchCell() { FIncSearchCellKnown = false; }
  // Every record layout goes (their records are about to be rebuilt).
  virtual void Clear() {
    FKeptItems.clear();
    FItems.clear();
    VisibleCount = 0;
    FIncSearchCellKnown = false;
  }
  // The style the cells' edit view data draw with, made on first use.
  TcxEditStyle* EditStyle();
  // Layout objects made since construction (recycling frees and makes only what changes).
  int CreatedCount() const { return FCreatedCount; }
  // The content parameters of the unselected data cells of AItem, kept for the length of one
  // layout pass (a calculation or an offset) once a cell has computed them, when AItem's content
  // cannot differ from record to record. False (AParams untouched) outside a pass, before the
  // first cell of AItem or when its content may vary: the cell computes them itself.
  bool KeptContentParams(TcxCustomGridTableItem* AItem, TcxViewStyleParams& AParams) const;
  void KeepContentParams(TcxCustomGridTableItem* AItem, const TcxViewStyleParams& AParams);

protected:
  virtual std::unique_ptr<TcxCustomGridRecordViewInfo>
  CreateRecordViewInfo(TcxCustomGridRecord* ARecord) = 0;
  void ClearItems() { FItems.clear(); }
  // The layouts of the previous pass are kept aside for their records: GetItem lays a record
  // out again in its kept layout when the layout agrees (PrepareForReuse) rather than making a
  // new one. DropKeptItems frees those left over.
  void KeepItemsForReuse();
  void DropKeptItems() { FKeptItems.clear(); }
  void TruncateItems(int ACount) {
    if (ACount < Count()) FItems.resize(size_t(ACount));
  }

private:
  TcxCustomGridTableViewInfo* FGridViewInfo;
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> FItems;
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> FKeptItems;
  // The kept layout of ARecord ready to be laid out again; nil when a new one is to be made
  // (a kept layout of ARecord that cannot be reused is freed first, so that the new one owns
  // the record).
  std::unique_ptr<TcxCustomGridRecordViewInfo> TakeKeptItem(TcxCustomGridRecord* ARecord);
  TcxGridTableDataCellViewInfo* FIncSearchCell = nullptr;
  std::unique_ptr<TcxEditStyle> FEditStyle;
  bool FIncSearchCellKnown = false;
  int FCreatedCount = 0;
  struct TKeptContentParams {
    TcxCustomGridTableItem* Item;
    bool Varies;
    TcxViewStyleParams Params;
  };
  std::vector<TKeptContentParams> FKeptContentParams;
  bool FKeepingContentParams = false;
  // Keeps content parameters from its making until the pass ends.
  friend class TContentParamsPass;
};

// ---------------------------------------------------------------------------------------------
// Layout of a record-based view

class TcxCustomGridTableViewInfo : public TcxCustomGridViewInfo {
  DECLARE_CLASS(TcxCustomGridTableViewInfo, TcxCustomGridViewInfo)
public:
  explicit TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableViewInfo() override;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableController* TableController() const;
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo.get(); }

  bool CalculateDown = true;
  int ExpandButtonOffset = 3;
  int ExpandButtonAreaWidth = 0;
  int FirstRecordIndexOverride = -1;
  bool TopIndexCheck = true;
  int FirstRecordIndex() const;
  int VisibleRecordCount() const { return FRecordsViewInfo ? FRecordsViewInfo->VisibleCount : 0; }
  int ExpandButtonSide() const;

  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  void BeforeCalculate() override;
  void AfterCalculate() override;
  void Calculate() override;
  void ControlFocusChanged() override;
  bool IsLaidOutByMaster() const override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  // An internal calculation: a detail its master lays out or a temporary layout.
  bool IsInternalCalculation() const { return IsLaidOutByMasterChain(); }

  virtual void CalculateParams();
  virtual int GetRecordsCountFromLayout() { return -1; }
  virtual TRect GetContentAreaBounds() { return GetClientBounds(); }
  virtual TRect GetDataAreaBounds() { return GetContentAreaBounds(); }
  virtual TRect GetHorzScrollingBounds() { return GetContentAreaBounds(); }
  virtual TRect GetVertScrollingBounds() { return GetContentAreaBounds(); }
  virtual bool NeedsTopIndexCheck() const;
  virtual bool CanOffset(int ARecordCount, int DX, int DY);
  bool CanOffsetRecords(int ARecordCount) const;
  // Shifts the laid-out records by ARecordCount, or by pixels for 0.
  void Offset(int ARecordCount, int DX, int DY);
  virtual void OffsetRecords(int ARecordCount) { FRecordsViewInfo->Offset(ARecordCount); }
  virtual void OffsetPixels(int DX, int DY) { FRecordsViewInfo->OffsetPixels(DX, DY); }
  virtual int FitHeightToRecords(int AHeight, int AExtra) {
    (void)AExtra;
    return AHeight;
  }
  virtual int GetHeightForRecordCount(int ACount) {
    (void)ACount;
    return 0;
  }
  // How many records fit in the records area from AFirst in the given direction; a count of
  // the records whose layouts would be made, without making them.
  virtual int CountRecordsFrom(int AFirst, bool ADown) {
    (void)AFirst;
    (void)ADown;
    return 0;
  }

  // --- Navigator: a site in the scroll-bar row, left of the horizontal scroll bar ---
  TcxNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSite.get(); }
  // Kept across rebuilds of the layout, so that its hot and pressed buttons stay.
  TcxNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo.get(); }
  TcxGridViewNavigatorOwner* NavigatorOwner() const { return FNavigatorOwner.get(); }
  // The navigator's calculated width and height.
  TSize NavigatorSize;
  virtual bool IsNavigatorSiteVisible() { return false; }
  virtual int GetNavigatorOffset() { return 50; }
  // The site: from the left of the scroll-bar row, the navigator's width plus the offset wide.
  virtual TRect GetNavigatorSiteBounds();
  // The navigator: the site less the offset at the right.
  virtual TRect GetNavigatorBounds();
  // The scroll bar starts right of the navigator site.
  void AdjustHScrollBarBounds(TRect& R) override;
  // The navigator asks to be measured again: an unchanged size repaints the view, a changed
  // one lays it out anew.
  void NavigatorSizeChanged();

protected:
  virtual std::unique_ptr<TcxCustomGridRecordsViewInfo> CreateRecordsViewInfo() = 0;
  void CalculateNavigator();

private:
  std::unique_ptr<TcxCustomGridRecordsViewInfo> FRecordsViewInfo;
  std::unique_ptr<TcxGridViewNavigatorOwner> FNavigatorOwner;
  std::unique_ptr<TcxNavigatorViewInfo> FNavigatorViewInfo;
  std::unique_ptr<TcxNavigatorSiteViewInfo> FNavigatorSite;
};

// ---------------------------------------------------------------------------------------------
// The table view's strips

class TcxCustomGridPartViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridPartViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxCustomGridPartViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxCustomGridPartViewInfo() override;
  TcxGridTableViewInfo* TableViewInfo() const { return FTableViewInfo; }
  int Height = 0;
  // 0: stacked from the top; 1: from the bottom.
  virtual int GetAlignment() = 0;
  virtual bool GetIsAutoWidth() = 0;
  virtual bool GetIsScrollable() = 0;
  virtual bool GetIsPart() { return true; }
  virtual bool IsPartVisible() = 0;
  virtual int GetPartWidth();
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TRect GetBounds();
  void CalculateInvisible();
  void CalculateVisible();
  virtual void CalculatePart();
  // What the part shows at P; the part's own hit test unless its cells answer.
  virtual TcxCustomGridHitTest* GetPartHitTest(const TPoint& P) { return GetHitTest(P); }
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder) override { return 1; }
  int CalculateWidth() override { return GetPartWidth(); }
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridViewNoneHitTest>();
  }

private:
  TcxGridTableViewInfo* FTableViewInfo;
};

// ---------------------------------------------------------------------------------------------
// Rows

class TcxCustomGridRowViewInfo : public TcxCustomGridRecordViewInfo {
  DECLARE_CLASS(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo)
public:
  TcxCustomGridRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxCustomGridRowViewInfo() override;
  TcxGridRowsViewInfo* RowsViewInfo() const;
  // The row's cell in the indicator, made by the indicator with the row; nil once it is gone.
  TcxGridIndicatorRowItemViewInfo* IndicatorItem() const { return FIndicatorItem; }
  void ForgetIndicatorItem() { FIndicatorItem = nullptr; }
  // The row's bottom edge in the indicator sizes the rows of its kind.
  virtual bool CanSize() { return false; }
  // Corrects a height dragged for the row's sizable part (GetDataHeight).
  virtual void CheckRowHeight(int& AHeight) { AHeight = std::max(AHeight, 1); }
  // Gives the rows of the row's kind the sizable part AValue high; 0 gives them back the view's
  // own height.
  virtual void SetRowHeight(int Value) { (void)Value; }
  // The record layout, then the row's indicator cell beside it.
  void MainCalculate(int ALeft, int ATop) override;
  void OffsetRecord(int DX, int DY) override;
  // The row and its indicator cell: the cell shows the row's focus and editing state.
  void Invalidate() override;
  TcxGridTableView* TableView() const;
  int LevelIndent();
  virtual int GetContentLeft() { return Bounds.Left + LevelIndent(); }
  virtual int GetContentWidth() { return GetWidth() - LevelIndent(); }
  int GetWidth() override;
  int SeparatorWidth();
  virtual bool HasSeparator() { return true; }
  bool HasLastHorzGridLine();
  virtual int GetBottomPartHeight();
  virtual int GetDataHeight() { return Bounds.Height() - GetBottomPartHeight(); }
  virtual TRect GetSeparatorBounds();
  int CalculateHeight() override;
  // The row's group footers under its data part; nil before the row is laid out.
  TcxGridRowFootersViewInfo* FootersViewInfo() const { return FFooters.get(); }
  int FootersHeight();
  // The group footers, then the record; a point of the row itself in its level indent gives a
  // level indent hit test.
  TcxCustomGridHitTest* GetRecordHitTest(const TPoint& P) override;
  // A left double click that the record handled toggles the expansion of a row that expands on
  // double clicks (not on its expand button, whose own clicks toggle it).
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // The expand button in the area AArea beside the row's data: the table's button side, its
  // offset right of the area's left and centred in the area's height.
  TRect ExpandButtonIn(const TRect& AArea);

private:
  TcxGridIndicatorRowItemViewInfo* FIndicatorItem = nullptr; // owned
  std::unique_ptr<TcxGridRowFootersViewInfo> FFooters;
};

// The indent left of a row's content, where the group rows above it stand: a click there does
// not act on the row.
class TcxGridRowLevelIndentHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS(TcxGridRowLevelIndentHitTest, TcxGridRecordHitTest)
public:
  int GetHitTestCode() const override { return 216; }
  bool CanClick() const override { return false; }
  bool CanStartSelection() const override { return false; }
};

// A point of the view that the open customization form covers.
class TcxGridCustomozationFormHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridCustomozationFormHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 217; }
};

class TcxGridDataRowViewInfo;

// A cell of a row that shows no item (the cells area).
class TcxGridCellViewInfo : public TcxGridTableCellViewInfo {
  DECLARE_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
public:
  using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
  TcxGridTableViewInfo* TableViewInfo() const;
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override;
  TcxBorders GetBorders() override { return FBorders; }
  void SetBorders(TcxBorders Value) { FBorders = Value; }
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 0; }

private:
  TcxBorders FBorders;
};

// The row's data part when the view has no columns: one empty cell across the content.
class TcxGridDataRowCellsAreaViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARow);
  TcxGridDataRowViewInfo* Row() const;
  // Only while the view shows no columns.
  bool GetVisible() override;
  TcxBorders GetBorders() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  // True while the cells are finished for the area after they are painted, before the area is
  // painted behind them: their borders drawn and their bounds taken out of the clip in one go.
  // The cells then leave both alone.
  virtual bool FinishesCells() { return false; }
  // Whether the area draws ACell's borders: not the focused cell's, which come before the focus
  // rectangle the cell draws over them.
  bool FinishesBordersOf(TcxGridTableDataCellViewInfo* ACell);
};

// The data cell of a table row: its borders are the grid lines.
class TcxGridDataCellViewInfo : public TcxGridTableDataCellViewInfo {
  DECLARE_CLASS(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo)
public:
  TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* ARow, TcxCustomGridTableItem* AItem);
  TcxGridDataRowViewInfo* Row() const;
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // Wrapped while the rows' heights are automatic.
  bool IsMultiLineEdit() override;
  // An unselected cell takes the parameters its item's cells share in the current layout pass.
  void GetViewParams(TcxViewStyleParams& AParams) override;
};

class TcxGridPreviewHitTest : public TcxGridRecordCellHitTest {
  DECLARE_CLASS(TcxGridPreviewHitTest, TcxGridRecordCellHitTest)
public:
  int GetHitTestCode() const override { return 231; }
};

// The preview of a data row: the preview column's text across the row, on several lines.
class TcxGridPreviewCellViewInfo : public TcxGridDataCellViewInfo {
  DECLARE_CLASS(TcxGridPreviewCellViewInfo, TcxGridDataCellViewInfo)
public:
  using TcxGridDataCellViewInfo::TcxGridDataCellViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool GetMultiLine() override { return true; }
  bool IsMultiLineEdit() override { return true; }
  TBitmap* GetBackgroundBitmap() override;
  // The text margin widened by 2 on each side, then the preview's indents.
  TRect GetTextAreaBounds() override;
  TRect GetEditContentOffsets() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridPreviewHitTest>();
  }
};

class TcxGridDataRowViewInfo : public TcxCustomGridRowViewInfo {
  DECLARE_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)
public:
  TcxGridDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridDataRowViewInfo() override;
  int CellCount() const { return int(FCells.size()); }
  TcxGridTableDataCellViewInfo* Cells(int AIndex) const { return FCells.at(size_t(AIndex)).get(); }
  TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) override;
  TRect GetCellBounds(TcxCustomGridTableItem* AItem) override;
  // A plain data row (no preview) that the mouse does not hold is laid out again in place: its
  // cells follow the visible columns, each kept while it shows the same column and properties.
  bool PrepareForReuse() override;
  void MainCalculate(int ALeft, int ATop) override;
  void OffsetRecord(int DX, int DY) override;
  int CalculateHeight() override;
  TcxCustomGridHitTest* GetRecordHitTest(const TPoint& P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

  // The rectangle of the data cells (the row less its preview and bottom part).
  TRect CellsAreaBounds;
  // The height each data cell gets.
  int CellHeight = 0;
  // The cell of the visible column at AIndex, made on first use.
  TcxGridTableDataCellViewInfo* GetCellViewInfo(int AIndex);
  TcxGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsArea.get(); }
  // The preview cell; nil unless the preview is shown.
  TcxGridPreviewCellViewInfo* PreviewViewInfo() const { return FPreview.get(); }
  int PreviewHeight();
  virtual void CalculateCell(int AIndex);
  virtual int GetCellHeight(int AIndex);
  virtual int GetCellsHeight();
  virtual int GetCellLeft(int AIndex);
  virtual int GetCellTop(int AIndex);
  virtual int GetCellWidth(int AIndex);
  virtual bool GetShowPreview();
  virtual bool IsCellVisible(int AIndex);
  virtual void CellsAreaBeforeRecalculation() {}
  virtual TcxBorders GetCellBorders(bool AIsRight, bool AIsBottom);
  // No preview of non-zero height lies below the cells.
  bool CellsAreaHasBottomBorder();
  // The focus rectangle: the row less its bottom part; with a preview background bitmap only
  // the cells area's height.
  TRect GetFocusRectBounds();
  // OptionsCustomize.DataRowSizing; never the new-item row.
  bool CanSize() override;
  // The preview is no sizable part: it is taken off, the height checked by OptionsView and the
  // preview added back.
  void CheckRowHeight(int& AHeight) override;
  // OptionsView.DataRowHeight becomes AValue less the preview (0: the measured height again).
  void SetRowHeight(int Value) override;

protected:
  // PrepareForReuse for a row of the kind its records layout makes: the mouse holds none of
  // it; the cells of the columns shown kept while they agree, the others freed.
  bool PrepareDataRowForReuse();
  // Descendants put their own cells area in place from their constructor.
  void SetCellsAreaViewInfo(std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> Value) {
    FCellsArea = std::move(Value);
  }

private:
  std::vector<std::unique_ptr<TcxGridTableDataCellViewInfo>> FCells;
  std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> FCellsArea;
  std::unique_ptr<TcxGridPreviewCellViewInfo> FPreview;
};

class TcxGridNewItemRowViewInfo;

class TcxGridRowsViewInfo : public TcxCustomGridRecordsViewInfo {
  DECLARE_CLASS(TcxGridRowsViewInfo, TcxCustomGridRecordsViewInfo)
public:
  explicit TcxGridRowsViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridRowsViewInfo() override;
  // The new-item row's layout above the rows while OptionsView.NewItemRow; nil otherwise.
  TcxGridNewItemRowViewInfo* NewItemRowViewInfo() const { return FNewItemRow.get(); }
  // The new-item row's layout goes with the rows'.
  void Clear() override;
  // Its height (0 without one): the rows area starts that much lower.
  int NewItemRowHeight();
  // Makes or frees the new-item row's layout for the view data's new-item record, takes its
  // height off the top of the rows area and lays it out when the layout runs downwards.
  void CalculateNewItemRow();
  // The new-item row's hit test at P; nil outside it.
  TcxCustomGridHitTest* GetNewItemRowHitTest(const TPoint& P);
  TcxGridTableViewInfo* TableViewInfo() const;
  TcxGridTableView* TableView() const;
  TRect RowsAreaBounds;
  int DataRowHeight = 0;
  int RowHeight = 0;
  int GroupRowHeight = 0;
  int RestHeight = 0;
  // The height of one group footer (0 while group footers are off).
  int GroupFooterHeight = 0;

  void Calculate() override;
  void CalculateRowHeights();
  virtual int CalculateDataRowHeight();
  // One line of cells measured in the site's font (with the grid line), whatever DataRowHeight
  // says.
  int MeasureDataRowHeight();
  virtual int CalculateGroupRowHeight();
  int CalculateRowHeight() { return DataRowHeight; }
  // Data rows grow to fit their cells' wrapped texts: OptionsView.CellAutoHeight while no
  // DataRowHeight is set (in a banded view only while every band has one line).
  virtual bool IsAutoHeight();
  // Whether the data rows have a cell of the visible column at AIndex (what an automatic
  // height measures).
  virtual bool HasCellOfColumn(int) { return true; }
  // The height of an automatic-height data row of ARecord: its tallest cell, with the grid line,
  // at least DataRowHeight; its preview and bottom part not included.
  int CalculateAutoDataRowHeight(TcxCustomGridRecord* ARecord);
  // The text area width of the cells of the visible column at AIndex.
  int CellTextWidth(int AIndex);
  int GetRowHeightWithSeparator() { return GetSeparatorWidth() + RowHeight; }
  int GetSeparatorWidth();
  bool IsDataRowHeightAssigned();
  bool HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow);
  int AdjustRowHeight(int AHeight) override;
  int GetDataWidth();
  // The height of the row of the record at a view data index, without laying it out.
  int RecordHeight(int ARecordIndex);
  // The height RecordHeight gives every row but the last when no row has one of its own (no
  // details, automatic heights, preview, grouping or group footers), -1 otherwise; the last
  // row's is LastRowExtraHeight more.
  int PlainRecordHeight();
  int LastRowExtraHeight();
  // The preview's height in a data row of ARecord (0 without a shown preview); measured once
  // and kept in the record's layout cache entry.
  int GetPreviewHeight(TcxCustomGridRecord* ARecord);
  int GetItemLeftBound(int APosition) override;
  int GetItemTopBound(int APosition) override;
  int GetPixelScrollSize(int ARecordCount) override;
  void OffsetItem(int APosition, int APixelOffset) override;
  void CalculateVisibleCount() override;

protected:
  std::unique_ptr<TcxCustomGridRecordViewInfo>
  CreateRecordViewInfo(TcxCustomGridRecord* ARecord) override;

private:
  std::unique_ptr<TcxGridNewItemRowViewInfo> FNewItemRow;
};

class TcxGridTableViewInfo : public TcxCustomGridTableViewInfo {
  DECLARE_CLASS(TcxGridTableViewInfo, TcxCustomGridTableViewInfo)
public:
  explicit TcxGridTableViewInfo(TcxCustomGridView* AGridView);
  ~TcxGridTableViewInfo() override;
  TcxGridTableView* GridView() const;
  TcxGridRowsViewInfo* RowsViewInfo() const;
  TcxGridGroupByBoxViewInfo* GroupByBoxViewInfo() const { return FGroupByBox.get(); }
  TcxGridHeaderViewInfo* HeaderViewInfo() const { return FHeader.get(); }
  TcxGridFooterViewInfo* FooterViewInfo() const { return FFooter.get(); }
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicator.get(); }
  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilter.get(); }
  virtual TClassRef<TcxGridFilterViewInfo, TcxGridTableViewInfo> GetFilterViewInfoClass();
  int PartCount() const { return int(FParts.size()); }
  TcxCustomGridPartViewInfo* Parts(int AIndex) const { return FParts.at(size_t(AIndex)); }
  void AddPart(TcxCustomGridPartViewInfo* APart) { FParts.push_back(APart); }
  void RemovePart(TcxCustomGridPartViewInfo* APart);

  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  void Calculate() override;
  TRect GetClientBounds() override { return FTableClientBounds; }
  // OptionsView.Navigator and NavigatorOffset.
  bool IsNavigatorSiteVisible() override;
  int GetNavigatorOffset() override;
  TRect GetDataAreaBounds() override;
  TRect GetHorzScrollingBounds() override;
  TRect GetVertScrollingBounds() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  int GetRecordsCountFromLayout() override;
  int FitHeightToRecords(int AHeight, int AExtra) override;
  int GetHeightForRecordCount(int ACount) override;
  int CountRecordsFrom(int AFirst, bool ADown) override;
  // The height the view needs for at most AMaxSize (a details site asks), laid out aside.
  void CalculateHeight(const TPoint& AMaxSize, int& AHeight, bool& AFullyVisible) override;
  void CalculateWidth(const TPoint& AMaxSize, int& AWidth) override;
  // The sites of the detail clones whose master rows are not laid out leave the screen.
  void UpdateDetailSitesVisibility();

  int DataWidth();
  int IndicatorWidth();
  int GetGridLineWidth() { return 1; }
  // OptionsView.GridLineColor, the look-and-feel's default for clDefault.
  TColor GetGridLineColor();
  TcxBorders GetCellBorders(bool AIsRight, bool AIsBottom);
  // The height of the footer cell of the column at header index AIndex, and its offset below the
  // footer's items top, for cells ALineHeight high: one line at the top here; a banded view
  // answers by the column's band row.
  virtual int GetFooterItemHeight(int AIndex, int ALineHeight);
  virtual int GetFooterItemTopOffset(int AIndex, int ALineHeight);
  // Whether the footer cell of the column at header index AIndex stands at the left (right) edge
  // of the strip, inside its border: the first (last) column here.
  virtual bool IsFooterItemAtLeftEdge(int AIndex);
  virtual bool IsFooterItemAtRightEdge(int AIndex);
  // The painter of the footer and of the group footers.
  virtual std::unique_ptr<TcxCustomGridCellPainter>
  CreateFooterPainter(TcxCanvas* ACanvas, TcxGridFooterViewInfo* AFooter);
  TRect GetPartBounds(TcxCustomGridPartViewInfo* APart);
  int GetTopPartsHeight();
  int GetBottomPartsHeight();
  int GetNonRecordsAreaHeight(bool AWithScrollBar);
  int GetLevelIndent();
  // The controller's horizontal scroll offset: scrollable parts and the rows start that far left.
  int LeftPos();
  // Whole data rows that fit in the records area (0 while the row height is unknown).
  int RowsPerPage();
  // The scrolled areas and the rectangles a scroll by ADelta pixels moves and uncovers.
  void CalculateVertScrollRects(int ADelta, TRect& AInvalidRect, TRect& AScrollRect);
  void CalculateHorzScrollRects(int ADelta, TRect& AInvalidRect, TRect& AScrollRect);

protected:
  std::unique_ptr<TcxCustomGridRecordsViewInfo> CreateRecordsViewInfo() override;
  // The header strip's layout class; descendants answer their own.
  virtual std::unique_ptr<TcxGridHeaderViewInfo> CreateHeaderViewInfo();

private:
  std::unique_ptr<TcxGridGroupByBoxViewInfo> FGroupByBox;
  std::unique_ptr<TcxGridHeaderViewInfo> FHeader;
  std::unique_ptr<TcxGridFooterViewInfo> FFooter;
  std::unique_ptr<TcxGridIndicatorViewInfo> FIndicator;
  std::unique_ptr<TcxGridFilterViewInfo> FFilter;
  std::vector<TcxCustomGridPartViewInfo*> FParts; // not owned
  TRect FTableClientBounds;
  int FDataWidth = 0;
};

class TcxGridTableController;
class TcxGridTableCustomizationForm;
class TcxGridFilterPopup;
using TcxGridTableCustomizationFormClass =
    TClassRef<TcxGridTableCustomizationForm, TcxGridTableController>;

// The table view's controller: records scroll vertically.
class TcxGridTableController : public TcxCustomGridTableController {
  DECLARE_CLASS(TcxGridTableController, TcxCustomGridTableController)
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  bool IsRecordsScrollHorizontal() override { return false; }

  // The column whose header is held down by the left button; a change repaints both headers.
  TcxGridColumn* PressedColumn() const { return FPressedColumn; }
  void SetPressedColumn(TcxGridColumn* Value);
  // A click on a sortable column's header: Ctrl removes the column from the sorting; otherwise,
  // unless Shift is held or the column is grouped, the other columns' sorting goes (grouped ones
  // keep theirs), and the column turns from ascending to descending, else to ascending.
  virtual void DoColumnHeaderClick(TcxGridColumn* AColumn, TShiftState AShift);
  // A release near the press point on a pressed header clicks it; the pressed column goes.
  void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void DoCancelMode() override;

  // The rest of the table controller: horizontal scrolling, paging, keys, automatic scrolling
  // while dragging, the moved and sized columns, and the customization form.
  ~TcxGridTableController() override;
  int LeftPos() const { return FLeftPos; }
  void SetLeftPos(int Value);
  // 0 .. data width - client width, never below 0.
  int CheckLeftPos(int Value);
  virtual void DoMakeLeftPosVisible();
  virtual bool IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn);
  virtual TcxDragAndDropObjectClass GetColumnHeaderDragAndDropObjectClass();
  virtual TcxGridTableCustomizationFormClass GetCustomizationFormClass();
  int GetMouseWheelScrollingKind() override { return 2; }
  bool IsPixelScrollBar(TScrollBarKind AKind) override { return AKind == sbHorizontal; }
  void CheckCoordinates() override;
  void InitScrollBars() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) override;
  void ScrollPageDown() override;
  void ScrollPageUp() override;
  void MakeItemVisible(TcxCustomGridTableItem* AItem) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // Records are added through the new-item row while it shows; the new-item row itself cannot
  // be deleted.
  bool CanAppend() override;
  bool CanDelete(bool ACheckOptions) override;
  // The new-item record is focused through the data controller's new-item row; leaving it for
  // another row focuses that row by its place, since the rows may be made again.
  void FocusRecord(TcxCustomGridRecord* ARecord) override;
  // Another view takes the focus: a focused new-item row is left first.
  void BeforeKillFocus() override;
  bool IsSelectionKey(Word AKey, TShiftState AShift, bool ARowChanged) override;
  int GetAutoScrollDirection(int X, int Y) override;
  // A master row's detail tab opens while something is dragged over it.
  std::unique_ptr<TcxCustomGridDragOpenInfo> GetDragOpenInfo(TcxCustomGridHitTest* AHit) override;
  // Detail tabs (50) and expand buttons (103) take the mouse while the form is designed too.
  bool IsDesignHitTest(const TcxCustomGridHitTest* AHitTest) override;
  // A detail took the focus: its master row is focused, without scrolling the master.
  void DetailFocused(TcxCustomGridView* ADetail) override;
  void EndDragAndDrop(bool AAccepted) override;

  // Automatic scrolling while a column is dragged: 0 none, 1 left, 2 right, 3 up, 4 down; a
  // direction other than none runs a 35 ms timer.
  int ScrollDirection() const { return FScrollDirection; }
  void SetScrollDirection(int Value);
  bool IsAutoScrolling() const { return FScrollTimer != nullptr; }
  // The 15-pixel zones at the content's left and right edges.
  int GetHorzAutoScrollDirection(const TPoint& P);
  // One step of the automatic scroll; False when the view cannot scroll that way.
  bool AutoScrollStep();

  TcxGridColumn* MovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TcxGridColumn* Value) { FMovingColumn = Value; }
  TcxGridColumn* SizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TcxGridColumn* Value) { FSizingColumn = Value; }

  bool Customization() const { return FCustomization; }
  void SetCustomization(bool Value);
  TcxGridTableCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  TRect CustomizationFormBounds;
  // The form's bounds: CustomizationFormBounds when set, else 180 by 300 at the bottom-right
  // corner of the grid's client area, in screen coordinates.
  TRect GetCustomizationFormBounds();
  // The form tells the controller it is being freed.
  void CustomizationFormDestroying();

  // The column filter drop-down, made on first request and freed with the controller.
  TcxGridFilterPopup* FilterPopup();
  bool HasFilterPopup() const { return FFilterPopup != nullptr; }
  virtual TClassRef<TcxGridFilterPopup, TcxGridTableView> GetFilterPopupClass();

private:
  void ScrollTimerTick(TObject* Sender);
  bool FocusNewItemRow();
  bool IsNewItemRowFocused();
  TcxGridColumn* FPressedColumn = nullptr;
  int FLeftPos = 0;
  int FScrollDirection = 0;
  std::unique_ptr<TTimer> FScrollTimer;
  TcxGridColumn* FMovingColumn = nullptr;
  TcxGridColumn* FSizingColumn = nullptr;
  bool FCustomization = false;
  TcxGridTableCustomizationForm* FCustomizationForm = nullptr; // owned; freed when closed
  TcxGridFilterPopup* FFilterPopup = nullptr;                  // owned
};

// The header strip's layout: every user of HeaderViewInfo() reaches its cells.
#include "grid/views/cxGridTableViewHeaders.h" // IWYU pragma: export
