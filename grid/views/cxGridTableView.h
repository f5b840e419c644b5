#pragma once
// The table view: records as rows, items as columns. Its rows are made lazily by its view data:
// a group row for every group header, a data row for every record, and the new-item row when
// the view shows one.

#include "grid/data/cxCustomDataSummary.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridCustomTableView.h"

class TcxCanvas;
class TcxCustomGridCellViewInfo;
class TcxCustomGridIndicatorItemViewInfo;
class TcxGridColumn;
class TcxGridColumnHeaderViewInfo;
class TcxGridTableCellViewInfo;
class TcxGridTableView;

enum TcxGridGroupFootersMode : Byte { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
DECLARE_ENUM_TYPEINFO(TcxGridGroupFootersMode, gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible)

// What the table shows besides its rows. Writers do nothing for the value held; a change of what
// takes room queues a size change, one of looks a layout change; negative sizes become 0.
class TcxGridTableOptionsView : public TcxCustomGridTableOptionsView {
  DECLARE_CLASS(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
public:
  explicit TcxGridTableOptionsView(TcxCustomGridView* AGridView);
  void Assign(TPersistent* Source) override;
  TcxGridTableView* GridView() const;

  bool ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool Value);
  int DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(int Value);
  // A height sized with the mouse for the data (group) rows' sizable part: at least 1 pixel.
  void CheckDataRowHeight(int& AValue) const { AValue = std::max(AValue, 1); }
  void CheckGroupRowHeight(int& AValue) const { AValue = std::max(AValue, 1); }
  bool ExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool Value);
  bool Footer() const { return FFooter; }
  void SetFooter(bool Value);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool Value);
  TcxGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TcxGridGroupFootersMode Value);
  int GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(int Value);
  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  bool HeaderAutoHeight() const { return FHeaderAutoHeight; }
  void SetHeaderAutoHeight(bool Value);
  bool HeaderEndEllipsis() const { return FHeaderEndEllipsis; }
  void SetHeaderEndEllipsis(bool Value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool Value);
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int Value);
  // The record navigator left of the horizontal scroll bar, NavigatorOffset pixels away from it.
  bool Navigator() const { return FNavigator; }
  void SetNavigator(bool Value);
  int NavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(int Value);
  // The view data makes or frees its new-item row; the data controller is told.
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool Value);
  TColor NewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor Value);
  // At least 2.
  int NewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(int Value);
  // The text the new-item row shows until it is focused: the resource text until assigned.
  AnsiString NewItemRowInfoText() const;
  void SetNewItemRowInfoText(const AnsiString& Value);
  // Stored only when it differs from the resource text.
  bool IsNewItemRowInfoTextStored() const;
  TColor RowSeparatorColor() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor Value);
  int RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(int Value);

private:
  void SizeChanged();
  bool FColumnAutoWidth = false;
  int FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  TColor FGridLineColor = clDefault;
  TcxGridLines FGridLines = glBoth;
  bool FGroupByBox = true;
  TcxGridGroupFootersMode FGroupFooters = gfInvisible;
  int FGroupRowHeight = 0;
  bool FHeader = true;
  bool FHeaderAutoHeight = false;
  bool FHeaderEndEllipsis = false;
  int FHeaderHeight = 0;
  bool FIndicator = false;
  int FIndicatorWidth = 12;
  bool FNavigator = false;
  int FNavigatorOffset = 50;
  bool FNewItemRow = false;
  TColor FNewItemRowSeparatorColor = clDefault;
  int FNewItemRowSeparatorWidth = 6;
  AnsiString FNewItemRowInfoText;
  bool FIsNewItemRowInfoTextAssigned = false;
  TColor FRowSeparatorColor = clDefault;
  int FRowSeparatorWidth = 0;
};

// What the user may rearrange with the mouse. ColumnFiltering and ColumnHorzSizing lay the view
// out anew (the headers lose or get their filter buttons and sizing edges); the others store.
class TcxGridTableOptionsCustomize : public TcxCustomGridTableOptionsCustomize {
  DECLARE_CLASS(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
public:
  using TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
  void Assign(TPersistent* Source) override;
  // The headers show filter buttons (the filter builder lists the columns either way).
  bool ColumnFiltering() const { return FColumnFiltering; }
  void SetColumnFiltering(bool Value);
  // A header dragged into the group-by box groups by its column.
  bool ColumnGrouping() const { return ItemGrouping(); }
  void SetColumnGrouping(bool Value) { SetItemGrouping(Value); }
  // A header dragged off the header hides its column (also while the customization form is
  // open, whatever this says).
  bool ColumnHiding() const { return FColumnHiding; }
  void SetColumnHiding(bool Value) { FColumnHiding = Value; }
  // A column dragged into the group-by box leaves the header.
  bool ColumnHidingOnGrouping() const { return FColumnHidingOnGrouping; }
  void SetColumnHidingOnGrouping(bool Value) { FColumnHidingOnGrouping = Value; }
  // The headers' right edges size their columns.
  bool ColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(bool Value);
  // Headers may be dragged; the customization form shows its columns page.
  bool ColumnMoving() const { return ItemMoving(); }
  void SetColumnMoving(bool Value) { SetItemMoving(Value); }
  // A header click sorts by its column.
  bool ColumnSorting() const { return ItemSorting(); }
  void SetColumnSorting(bool Value) { SetItemSorting(Value); }
  // A data row's bottom edge in the indicator sizes every data row (OptionsView.DataRowHeight).
  bool DataRowSizing() const { return FDataRowSizing; }
  void SetDataRowSizing(bool Value) { FDataRowSizing = Value; }
  // A group row's bottom edge sizes every group row (OptionsView.GroupRowHeight).
  bool GroupRowSizing() const { return FGroupRowSizing; }
  void SetGroupRowSizing(bool Value) { FGroupRowSizing = Value; }

private:
  bool FColumnFiltering = true;
  bool FColumnHiding = false;
  bool FColumnHidingOnGrouping = true;
  bool FColumnHorzSizing = true;
  bool FDataRowSizing = false;
  bool FGroupRowSizing = false;
};

// How the table reacts besides what every record view does.
class TcxGridTableOptionsBehavior : public TcxCustomGridTableOptionsBehavior {
  DECLARE_CLASS(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)
public:
  using TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
  void Assign(TPersistent* Source) override;
  // A double click on a master row expands or collapses its details (group rows always).
  bool ExpandMasterRowOnDblClick() const { return FExpandMasterRowOnDblClick; }
  void SetExpandMasterRowOnDblClick(bool Value) { FExpandMasterRowOnDblClick = Value; }

private:
  bool FExpandMasterRowOnDblClick = true;
};

class TcxGridColumnOptions : public TcxCustomGridTableItemOptions {
  DECLARE_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
public:
  using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  bool HorzSizing() const { return FHorzSizing; }
  void SetHorzSizing(bool Value);

private:
  bool FHorzSizing = true;
};

class TcxGridColumnStyles;

// Custom drawing of a header or footer cell; ADone stops the default drawing.
using TcxGridColumnCustomDrawHeaderEvent =
    TEvent<void(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone)>;
using TcxGridColumnEvent = TEvent<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridColumnUserFilteringEvent =
    TEvent<void(TcxGridColumn* Sender, const Variant& AValue, const AnsiString& ADisplayText)>;

class TcxGridColumn : public TcxCustomGridTableItem {
  DECLARE_CLASS(TcxGridColumn, TcxCustomGridTableItem)
public:
  using TcxCustomGridTableItem::TcxCustomGridTableItem;
  // The preview forgets the column first.
  ~TcxGridColumn() override;
  void Assign(TPersistent* Source) override;
  TcxGridColumnOptions* Options() const {
    return static_cast<TcxGridColumnOptions*>(TcxCustomGridTableItem::Options());
  }
  TcxGridColumnStyles* Styles() const;
  TcxGridTableView* GridView() const;
  // The view's ColumnHorzSizing (outside a view: the option alone) and Options.HorzSizing.
  bool CanHorzSize() override;
  // With AVisually (the header's filter button) also the view's ColumnFiltering.
  bool CanFilter(bool AVisually) override;
  // The data cells' width and their vertical grid lines, and, for a visible column, at least the
  // best-fit width of its header cell (OptionsView.Header), of its footer cell (OptionsView.Footer)
  // and of its widest group footer cell among the rows laid out.
  int CalculateBestFitWidth() override;
  // False for the only visible column and for a column that cannot move.
  virtual bool CanHide();
  // Grouping by the column hides its header: the view's ColumnHidingOnGrouping.
  virtual bool HideOnGrouping();
  // Ungrouping the column from the group-by box shows it again when it was visible before.
  virtual bool ShowOnUngrouping() { return true; }
  // "GroupIndex" and "Width" after the item's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;

  // The footer cells' alignment when assigned, else the editor's horizontal alignment; a different
  // value is stored, marked assigned and causes a layout change.
  TAlignment FooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment Value);
  bool IsFooterAlignmentHorzAssigned() const { return FIsFooterAlignmentHorzAssigned; }
  // Stored when assigned and other than the editor's horizontal alignment.
  bool IsFooterAlignmentHorzStored() const;

  // The column the view's preview shows: never visible in the rows, always Hidden.
  bool IsPreview() const;
  bool GetVisible() const override;
  // Visible is stored as the item's rule says, never for the preview column.
  bool IsVisibleStored() const override {
    return TcxCustomGridTableItem::IsVisibleStored() && !IsPreview();
  }
  // Hidden from the customization lists (and the filter builder); True for the preview column.
  bool Hidden() const { return FHidden || IsPreview(); }
  void SetHidden(bool Value);
  bool IsHiddenStored() const { return FHidden && !IsPreview(); }
  bool IsFilterable() override { return TcxCustomGridTableItem::IsFilterable() && !Hidden(); }
  virtual void HiddenChanged();
  // The customization form lists the caption anew.
  void CaptionChanged() override;

  // --- Events ---
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell() const {
    return FOnCustomDrawFooterCell;
  }
  void SetOnCustomDrawFooterCell(TcxGridColumnCustomDrawHeaderEvent Value) {
    FOnCustomDrawFooterCell = Value;
  }
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawHeader() const { return FOnCustomDrawHeader; }
  void SetOnCustomDrawHeader(TcxGridColumnCustomDrawHeaderEvent Value) {
    FOnCustomDrawHeader = Value;
  }
  TNotifyEvent OnHeaderClick() const { return FOnHeaderClick; }
  void SetOnHeaderClick(TNotifyEvent Value) { FOnHeaderClick = Value; }
  TcxGridColumnUserFilteringEvent OnUserFiltering() const { return FOnUserFiltering; }
  void SetOnUserFiltering(TcxGridColumnUserFilteringEvent Value) { FOnUserFiltering = Value; }
  void DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo,
                              bool& ADone);
  void DoCustomDrawHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  // OnHeaderClick (Sender: the column), then the view's OnColumnHeaderClick.
  void DoHeaderClick();
  void DoUserFiltering(const Variant& AValue, const AnsiString& ADisplayText);

  // --- Header glyph ---
  // The picture shown in the header beside the caption; empty until one is written. Writing
  // copies the picture and causes a layout change.
  TBitmap* HeaderGlyph();
  void SetHeaderGlyph(TBitmap* Value);
  bool HasHeaderGlyph() const;
  TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment Value) {
    if (Value == FHeaderGlyphAlignmentHorz) return;
    FHeaderGlyphAlignmentHorz = Value;
    Changed(ckLayout);
  }
  TcxAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value) {
    if (Value == FHeaderGlyphAlignmentVert) return;
    FHeaderGlyphAlignmentVert = Value;
    Changed(ckLayout);
  }
  // A column that cannot be sized keeps its width under automatic widths, and, while a width is
  // forced, so do the columns the controller holds for the column sized.
  bool IsForcingWidth() override;
  // Under automatic widths the widths shown become the columns' own before and after the forced
  // one, so that the columns keep what the view shows and the forced column the width given.
  void ForceWidth(int AValue) override;
  // OptionsView.ColumnAutoWidth: every visible column's Width becomes the width its cells have.
  virtual void ApplyAutoWidths();

protected:
  TcxCustomGridTableItemOptionsClass GetOptionsClass() override;
  TcxCustomGridTableItemStylesClass GetStylesClass() override;

private:
  bool FHidden = false;
  TcxGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TcxGridColumnCustomDrawHeaderEvent FOnCustomDrawHeader;
  TAlignment FFooterAlignmentHorz = taLeftJustify;
  bool FIsFooterAlignmentHorzAssigned = false;
  TNotifyEvent FOnHeaderClick;
  std::shared_ptr<TBitmap> FHeaderGlyph; // made on first use
  TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
  TcxGridColumnUserFilteringEvent FOnUserFiltering;
};

// ---------------------------------------------------------------------------------------------
// Styles of the table and its columns, background bitmaps, the style sheet

using TcxGridGetHeaderStyleEvent =
    TEvent<void(TcxGridTableView* Sender, TcxGridColumn* AColumn, TcxStyle*& AStyle)>;
using TcxGridGetGroupStyleEvent = TEvent<void(
    TcxGridTableView* Sender, TcxCustomGridRecord* ARecord, int ALevel, TcxStyle*& AStyle)>;

// A column's Footer and Header fall back to the view's footer and header requests.
class TcxGridColumnStyles : public TcxCustomGridTableItemStyles {
  DECLARE_CLASS(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
public:
  static constexpr int isFooter = 1, isHeader = 2;
  using FactoryArg = TPersistent;
  using TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
  void Assign(TPersistent* Source) override;
  TcxGridColumn* Item() const {
    return static_cast<TcxGridColumn*>(TcxCustomGridTableItemStyles::Item());
  }

  TcxStyle* Footer() const { return GetIndexedStyle(isFooter); }
  void SetFooter(TcxStyle* Value) { SetIndexedStyle(isFooter, Value); }
  TcxStyle* Header() const { return GetIndexedStyle(isHeader); }
  void SetHeader(TcxStyle* Value) { SetIndexedStyle(isHeader, Value); }
  TcxGridGetCellStyleEvent OnGetFooterStyle() const { return FOnGetFooterStyle; }
  void SetOnGetFooterStyle(TcxGridGetCellStyleEvent Value) { FOnGetFooterStyle = Value; }
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(TcxGridGetHeaderStyleEvent Value) { FOnGetHeaderStyle = Value; }

  // ARecord may be nil (the view's footer).
  void GetFooterParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);
  void GetHeaderParams(TcxViewStyleParams& AParams);

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetCellStyleEvent FOnGetFooterStyle;
  TcxGridGetHeaderStyleEvent FOnGetHeaderStyle;
};

class TcxGridTableViewStyles : public TcxCustomGridTableViewStyles {
  DECLARE_CLASS(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
public:
  static constexpr int vsFilterBox = 7, vsFooter = 8, vsGroup = 9, vsGroupByBox = 10, vsHeader = 11,
                       vsNewItemRowInfoText = 12, vsIndicator = 13, vsPreview = 14;
  using FactoryArg = TPersistent;
  using TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  // The owner when it is a table view; nil in a style sheet.
  TcxGridTableView* GetTableGridView();

  TcxStyle* FilterBox() const { return GetIndexedStyle(vsFilterBox); }
  void SetFilterBox(TcxStyle* Value) { SetIndexedStyle(vsFilterBox, Value); }
  TcxStyle* Footer() const { return GetIndexedStyle(vsFooter); }
  void SetFooter(TcxStyle* Value) { SetIndexedStyle(vsFooter, Value); }
  TcxStyle* Group() const { return GetIndexedStyle(vsGroup); }
  void SetGroup(TcxStyle* Value) { SetIndexedStyle(vsGroup, Value); }
  TcxStyle* GroupByBox() const { return GetIndexedStyle(vsGroupByBox); }
  void SetGroupByBox(TcxStyle* Value) { SetIndexedStyle(vsGroupByBox, Value); }
  TcxStyle* Header() const { return GetIndexedStyle(vsHeader); }
  void SetHeader(TcxStyle* Value) { SetIndexedStyle(vsHeader, Value); }
  TcxStyle* NewItemRowInfoText() const { return GetIndexedStyle(vsNewItemRowInfoText); }
  void SetNewItemRowInfoText(TcxStyle* Value) { SetIndexedStyle(vsNewItemRowInfoText, Value); }
  TcxStyle* Indicator() const { return GetIndexedStyle(vsIndicator); }
  void SetIndicator(TcxStyle* Value) { SetIndexedStyle(vsIndicator, Value); }
  TcxStyle* Preview() const { return GetIndexedStyle(vsPreview); }
  void SetPreview(TcxStyle* Value) { SetIndexedStyle(vsPreview, Value); }
  TcxGridGetCellStyleEvent OnGetFooterStyle() const { return FOnGetFooterStyle; }
  void SetOnGetFooterStyle(TcxGridGetCellStyleEvent Value) { FOnGetFooterStyle = Value; }
  TcxGridGetGroupStyleEvent OnGetGroupStyle() const { return FOnGetGroupStyle; }
  void SetOnGetGroupStyle(TcxGridGetGroupStyleEvent Value) { FOnGetGroupStyle = Value; }
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(TcxGridGetHeaderStyleEvent Value) { FOnGetHeaderStyle = Value; }
  TcxGridGetCellStyleEvent OnGetPreviewStyle() const { return FOnGetPreviewStyle; }
  void SetOnGetPreviewStyle(TcxGridGetCellStyleEvent Value) { FOnGetPreviewStyle = Value; }

  // The preview column's content is the preview's, a group row's the group's of its level.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                        TcxViewStyleParams& AParams) override;
  // The preview's event and style too, for the preview column.
  bool ContentVariesByRecord(TcxCustomGridTableItem* AItem) override;
  void GetFooterParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                       TcxViewStyleParams& AParams);
  // A record given answers its own level in place of ALevel.
  void GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel, TcxViewStyleParams& AParams);
  void GetHeaderParams(TcxGridColumn* AColumn, TcxViewStyleParams& AParams);
  void GetPreviewParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                        TcxViewStyleParams& AParams);

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetCellStyleEvent FOnGetFooterStyle;
  TcxGridGetGroupStyleEvent FOnGetGroupStyle;
  TcxGridGetHeaderStyleEvent FOnGetHeaderStyle;
  TcxGridGetCellStyleEvent FOnGetPreviewStyle;
};

// Each bitmap of a part falls back to the bitmap of that part's style.
class TcxGridTableBackgroundBitmaps : public TcxCustomGridTableBackgroundBitmaps {
  DECLARE_CLASS(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
public:
  static constexpr int bbFilterBox = 2, bbFooter = 3, bbHeader = 4, bbGroup = 5, bbGroupByBox = 6,
                       bbIndicator = 7, bbPreview = 8;
  using FactoryArg = TcxCustomGridView;
  using TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  int GetBitmapStyleIndex(int AIndex) override;
};

class TcxGridTableViewStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
public:
  using FactoryArg = TComponent;
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TcxGridTableViewStyles* Styles() { return static_cast<TcxGridTableViewStyles*>(GetStyles()); }
  void SetStyles(TcxGridTableViewStyles* Value) { GetStyles()->Assign(Value); }
  TClass GetStylesObjectClass() const override { return TcxGridTableViewStyles::StaticClass(); }
};

// ---------------------------------------------------------------------------------------------
// Summaries that name their column

class TcxGridTableSummaryItem : public TcxGridSummaryColumnLink<TcxDataSummaryItem, TcxGridColumn> {
  DECLARE_CLASS(TcxGridTableSummaryItem, TcxDataSummaryItem)
public:
  using TcxGridSummaryColumnLink::TcxGridSummaryColumnLink;
};

class TcxGridTableSummaryGroupItemLink
    : public TcxGridSummaryColumnLink<TcxDataSummaryGroupItemLink, TcxGridColumn> {
  DECLARE_CLASS(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
public:
  using TcxGridSummaryColumnLink::TcxGridSummaryColumnLink;
};

// ---------------------------------------------------------------------------------------------
// The preview: a text area under (or above) each data row showing one column's value. Active
// when Visible and a Column is set.

enum TcxGridPreviewPlace : Byte { ppBottom, ppTop };
DECLARE_ENUM_TYPEINFO(TcxGridPreviewPlace, ppBottom, ppTop)

class TcxGridPreview : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxGridPreview, TcxCustomGridOptions)
public:
  using FactoryArg = TcxCustomGridView;
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  // A removed column is forgotten.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TcxGridTableView* GridView() const;
  bool Active() const { return FVisible && FColumn; }

  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  // A column of another view is taken as nil. The previous column gets its visibility back.
  TcxGridColumn* Column() const { return FColumn; }
  void SetColumn(TcxGridColumn* Value);
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int Value);
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int Value);
  TcxGridPreviewPlace Place() const { return FPlace; }
  void SetPlace(TcxGridPreviewPlace Value);
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  // A size change of the view while the preview shows.
  void PropertyChanged();
  bool FAutoHeight = true;
  TcxGridColumn* FColumn = nullptr; // a column of the view; cleared when it goes
  int FLeftIndent = 20;
  int FMaxLineCount = 3;
  TcxGridPreviewPlace FPlace = ppBottom;
  int FRightIndent = 5;
  bool FVisible = false;
};
using TcxGridPreviewClass = TClassRef<TcxGridPreview, TcxCustomGridView>;

// Custom drawing of the table's parts; ADone stops the default drawing.
using TcxGridTableCellCustomDrawEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                TcxGridTableCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridIndicatorCellCustomDrawEvent =
    TEvent<void(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone)>;
using TcxGridPartCustomDrawBackgroundEvent =
    TEvent<void(TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo,
                bool& ADone)>;

class TcxCustomGridRow : public TcxCustomGridRecord {
  DECLARE_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  // A double click on the row toggles its expansion: every expandable row.
  virtual bool GetExpandOnDblClick() { return GetExpandable(); }
};

class TcxGridDataRow : public TcxCustomGridRow {
  DECLARE_CLASS(TcxGridDataRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool) override {}
  void DoExpand(bool) override {}
  bool GetHasCells() override { return true; }
};

class TcxGridNewItemRow : public TcxGridDataRow {
  DECLARE_CLASS(TcxGridNewItemRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
};

class TcxGridGroupRow : public TcxCustomGridRow {
  DECLARE_CLASS(TcxGridGroupRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool ARecursive) override;
  void DoExpand(bool ARecursive) override;
  bool GetDestroyingOnExpanding() override { return true; }
  bool GetExpandable() override { return true; }
  bool GetExpanded() override { return RowInfo().Expanded; }
  bool GetIsData() override { return false; }
  bool GetIsParent() override;
  // "caption : value", and the group summary's text after a blank when there is one.
  AnsiString GetDisplayCaption();
};

class TcxGridViewData : public TcxCustomGridTableViewData {
  DECLARE_CLASS(TcxGridViewData, TcxCustomGridTableViewData)
public:
  using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  bool HasNewItemRecord() override;
  int GetRowCount() const { return GetRecordCount(); }
  TcxCustomGridRow* GetRow(int AIndex) { return static_cast<TcxCustomGridRow*>(GetRecord(AIndex)); }

protected:
  std::unique_ptr<TcxCustomGridRecord> CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                    int AIndex) override;
  std::unique_ptr<TcxCustomGridRecord> CreateNewItemRecord() override;
};

class TcxGridTableView : public TcxCustomGridTableView {
  DECLARE_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
  explicit TcxGridTableView(TComponent* AOwner) : TcxCustomGridTableView(AOwner) {}
  ~TcxGridTableView() override;
  TcxGridColumn* CreateColumn() { return static_cast<TcxGridColumn*>(CreateItem()); }
  int ColumnCount() const { return ItemCount(); }
  TcxGridColumn* Columns(int Index) const { return static_cast<TcxGridColumn*>(Items(Index)); }
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TcxGridColumn* VisibleColumns(int Index) const {
    return static_cast<TcxGridColumn*>(VisibleItems(Index));
  }
  int GroupedColumnCount();
  TcxGridColumn* GroupedColumns(int Index);
  TcxGridViewData* ViewData() { return static_cast<TcxGridViewData*>(TableViewData()); }
  TcxGridTableOptionsView* OptionsView() {
    return static_cast<TcxGridTableOptionsView*>(TcxCustomGridTableView::OptionsView());
  }
  // "GroupByBox" and "NewItemRow" of OptionsView ahead of the view's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;

  TcxGridTableViewStyles* Styles() {
    return static_cast<TcxGridTableViewStyles*>(TcxCustomGridTableView::Styles());
  }
  TcxGridTableBackgroundBitmaps* BackgroundBitmaps() {
    return static_cast<TcxGridTableBackgroundBitmaps*>(TcxCustomGridTableView::BackgroundBitmaps());
  }
  // Made right after the base options, freed before them.
  TcxGridPreview* Preview();
  void SetPreview(TcxGridPreview* Value) { Preview()->Assign(Value); }
  TcxGridTableOptionsCustomize* OptionsCustomize() const {
    return static_cast<TcxGridTableOptionsCustomize*>(TcxCustomGridTableView::OptionsCustomize());
  }
  TcxGridTableOptionsBehavior* OptionsBehavior() {
    return static_cast<TcxGridTableOptionsBehavior*>(TcxCustomGridTableView::OptionsBehavior());
  }
  // Whether AItem is the preview's column; makes nothing (also asked while the view is freed).
  bool IsPreviewColumn(const TcxCustomGridTableItem* AItem) const {
    return AItem && FPreview && FPreview->Column() == AItem;
  }
  // The items (with their IDs) and events of a table view pattern, its preview after the base's
  // settings.
  void AssignPattern(TcxCustomGridView* ASource) override;

  // --- Events; each firer does nothing without a handler or while the view is destroyed ---
  TcxGridColumnEvent OnColumnHeaderClick() const { return FOnColumnHeaderClick; }
  void SetOnColumnHeaderClick(TcxGridColumnEvent Value) { FOnColumnHeaderClick = Value; }
  TcxGridColumnEvent OnColumnPosChanged() const { return FOnColumnPosChanged; }
  void SetOnColumnPosChanged(TcxGridColumnEvent Value) { FOnColumnPosChanged = Value; }
  TcxGridColumnEvent OnColumnSizeChanged() const { return FOnColumnSizeChanged; }
  void SetOnColumnSizeChanged(TcxGridColumnEvent Value) { FOnColumnSizeChanged = Value; }
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawColumnHeader() const {
    return FOnCustomDrawColumnHeader;
  }
  void SetOnCustomDrawColumnHeader(TcxGridColumnCustomDrawHeaderEvent Value) {
    FOnCustomDrawColumnHeader = Value;
  }
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell() const {
    return FOnCustomDrawFooterCell;
  }
  void SetOnCustomDrawFooterCell(TcxGridColumnCustomDrawHeaderEvent Value) {
    FOnCustomDrawFooterCell = Value;
  }
  TcxGridTableCellCustomDrawEvent OnCustomDrawGroupCell() const { return FOnCustomDrawGroupCell; }
  void SetOnCustomDrawGroupCell(TcxGridTableCellCustomDrawEvent Value) {
    FOnCustomDrawGroupCell = Value;
  }
  TcxGridIndicatorCellCustomDrawEvent OnCustomDrawIndicatorCell() const {
    return FOnCustomDrawIndicatorCell;
  }
  void SetOnCustomDrawIndicatorCell(TcxGridIndicatorCellCustomDrawEvent Value) {
    FOnCustomDrawIndicatorCell = Value;
  }
  TcxGridPartCustomDrawBackgroundEvent OnCustomDrawPartBackground() const {
    return FOnCustomDrawPartBackground;
  }
  void SetOnCustomDrawPartBackground(TcxGridPartCustomDrawBackgroundEvent Value) {
    FOnCustomDrawPartBackground = Value;
  }
  TNotifyEvent OnCustomization() const { return FOnCustomization; }
  void SetOnCustomization(TNotifyEvent Value) { FOnCustomization = Value; }
  TNotifyEvent OnLeftPosChanged() const { return FOnLeftPosChanged; }
  void SetOnLeftPosChanged(TNotifyEvent Value) { FOnLeftPosChanged = Value; }

  virtual void DoColumnHeaderClick(TcxGridColumn* AColumn);
  virtual void DoColumnPosChanged(TcxGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TcxGridColumn* AColumn);
  virtual void DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo,
                                        bool& ADone);
  virtual void DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo,
                                      bool& ADone);
  virtual void DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo,
                                     bool& ADone);
  virtual void DoCustomDrawIndicatorCell(TcxCanvas* ACanvas,
                                         TcxCustomGridIndicatorItemViewInfo* AViewInfo,
                                         bool& ADone);
  virtual void DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo,
                                          bool& ADone);
  virtual void DoCustomization();
  virtual void DoLeftPosChanged();
  // The layout objects ask before painting.
  bool HasCustomDrawColumnHeader() const { return bool(FOnCustomDrawColumnHeader); }
  bool HasCustomDrawFooterCell() const { return bool(FOnCustomDrawFooterCell); }
  bool HasCustomDrawGroupCell() const { return bool(FOnCustomDrawGroupCell); }
  bool HasCustomDrawIndicatorCell() const { return bool(FOnCustomDrawIndicatorCell); }
  bool HasCustomDrawPartBackground() const { return bool(FOnCustomDrawPartBackground); }

  TcxDataSummaryItemClass GetSummaryItemClass() override;
  TcxDataSummaryGroupItemLinkClass GetSummaryGroupItemLinkClass() override;
  // TcxGridTableFiltering.
  TClassRef<TcxCustomGridTableFiltering, TcxCustomGridView> GetFilteringClass() override;
  // Also while the column filter drop-down is shown.
  bool IsFocused() override;

  // A removed column ends a drag or sizing of it; the customization form follows removals and
  // visibility changes.
  void RemoveItem(TcxCustomGridTableItem* AItem) override;
  void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool Value) override;
  // Refills the customization form's lists when it is open.
  void RefreshCustomizationForm();
  // The master row of ADetail's master record is laid out and its details site shows ADetail.
  bool IsDetailVisible(TcxCustomGridView* ADetail) override;

protected:
  TcxCustomGridControllerClass GetControllerClass() override;
  TcxCustomGridPainterClass GetPainterClass() override;
  TcxCustomGridViewDataClass GetViewDataClass() override;
  TcxCustomGridViewInfoClass GetViewInfoClass() override;
  TcxCustomGridViewInfoCacheClass GetViewInfoCacheClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
  TcxCustomGridOptionsClass GetOptionsViewClass() override;
  TcxCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TcxCustomGridViewStylesClass GetStylesClass() override;
  virtual TcxGridPreviewClass GetPreviewClass();
  bool RecordSizeFollowsValues() override; // the preview's automatic height too
  TcxCustomGridOptionsClass GetOptionsBehaviorClass() override;
  TcxCustomGridOptionsClass GetOptionsCustomizeClass() override;
  void CreateOptions() override;
  void DestroyOptions() override;

private:
  bool IsFiring() const { return !ComponentState().Contains(csDestroying); }
  std::unique_ptr<TcxGridPreview> FPreview;
  TcxGridColumnEvent FOnColumnHeaderClick;
  TcxGridColumnEvent FOnColumnPosChanged;
  TcxGridColumnEvent FOnColumnSizeChanged;
  TcxGridColumnCustomDrawHeaderEvent FOnCustomDrawColumnHeader;
  TcxGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TcxGridTableCellCustomDrawEvent FOnCustomDrawGroupCell;
  TcxGridIndicatorCellCustomDrawEvent FOnCustomDrawIndicatorCell;
  TcxGridPartCustomDrawBackgroundEvent FOnCustomDrawPartBackground;
  TNotifyEvent FOnCustomization;
  TNotifyEvent FOnLeftPosChanged;
};

// The table view in the view registry; its items and style sheet with the form reader.
// Called once by the library's start-up.
void RegisterTableView();
