#pragma once
// The formatters: the look of every report item the producers make for a view, and the place of
// the cells of columns in their rows. A formatter gives an item its sides, colour, font (in the
// report's font pool), transparency, alignment, ellipsis, word wrap, sort mark and the creator
// the custom drawing recognises; it measures the line heights of the view's parts, the width the
// view may take, the rows printed when only the selection is, and after the build the page-break
// candidates and the three-dimensional look of header-like cells by the link's look and feel.
//
// One formatter serves one view's build, over that view's adapter; everything is measured in
// screen pixels on the link's measuring context.

#include <memory>
#include <vector>

#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPSSngltn.h"
#include "printing/gridlink/dxGridLnkClassMaps.h"
#include "printing/gridlink/dxGridLnkDataMaps.h"

class TFont;
class TcxCustomGridView;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxGridColumn;
class TdxGridReportLink;
class TdxCustomGridViewAdapter;
class TdxCustomGridTableViewAdapter;
class TdxGridTableViewAdapter;
class TdxReportCellString;
class TdxExpandButtonDataItem;

// The text layout insets a report item's text by 2 pixels on every side: the height a line of
// text takes in an item is the font's line height and these.
constexpr int dxGridTextInsets = 4;

// Sides of TdxGridItemParams::CellSides.
enum : int { dxSideLeft = 1, dxSideTop = 2, dxSideRight = 4, dxSideBottom = 8, dxSideAll = 15 };

class TdxCustomGridViewFormatter;
template <class C> struct TdxGridViewFormatterSide;

// The class side of a formatter class: its virtual constructor.
struct TdxGridViewFormatterClassSide {
  virtual ~TdxGridViewFormatterClassSide() = default;
  // A formatter of the class over the adapter; EInvalidCast when the adapter is not of the kind
  // the class takes (TAdapter).
  virtual std::unique_ptr<TdxCustomGridViewFormatter>
  Create(TdxGridReportLink* ALink, TdxCustomGridViewAdapter* AAdapter) const = 0;
};

class TdxCustomGridViewFormatter : public TObject {
  DECLARE_CLASS(TdxCustomGridViewFormatter, TObject)
public:
  using ClassSide = TdxGridViewFormatterClassSide;
  template <class C> using ClassSideFor = TdxGridViewFormatterSide<C>;
  // The adapter kind the constructor takes.
  using TAdapter = TdxCustomGridViewAdapter;

  TdxCustomGridViewFormatter(TdxGridReportLink* ALink, TdxCustomGridViewAdapter* AAdapter);
  ~TdxCustomGridViewFormatter() override;
  TdxGridReportLink* GetReportLink() const { return FReportLink; }
  TdxCustomGridViewAdapter* GetAdapter() const { return FAdapter; }

  int CaptionHeight = 0, FilterBarHeight = 0;
  TColor ReportColor = clWindow;
  // The rows of the report body, in order, as the producers make them: the row page breaks.
  std::vector<TdxReportCell*> BodyRows;
  const std::vector<TdxReportVisualItem*>& EdgeItems() const { return FEdgeItems; }
  const std::vector<TdxExpandButtonDataItem*>& ExpandButtons() const { return FExpandButtons; }

  virtual void AddPageBreaks();
  virtual void AddHorizontalPageBreaks() {}
  virtual void AddVerticalPageBreaks();
  // The adapter's AfterBuild, the look-and-feel edges, the page breaks.
  virtual void AfterBuild();
  // The adapter's BeforeBuild, the line heights.
  virtual void BeforeBuild();
  virtual void CalculateLineHeights();
  TColor GetDetailsFrameColor() const;
  int GetDetailsFrameWidth() const;
  bool HasDetailsFrame() const;
  int GetPageContentHeight() const;
  int GetPageContentWidth() const;
  virtual int GetViewWidth();
  // The frames of the printed master levels and this view's own (on the right of its rows).
  virtual int GetMasterFramesWidth();
  // The masters' indents and frames and this view's own frame (on the left of its rows).
  virtual int GetMasterIndentsWidth();
  // The depth of the view's level below the printed view's (below the root level unless the
  // link starts from the focused view).
  int GetMasterLevelCount();
  // The printable page width (auto width) or the grid's client width, less the masters' share.
  int GetAvailableWidth();

  virtual void InitializeRowHost(TdxReportCell* ARow);
  virtual void InitializeCaption(TdxReportCellString* AItem);
  virtual TdxReportItemClass CaptionCellClass() const;
  virtual void GetCaptionParams(TdxGridItemParams& AParams);
  virtual void InitializeFilterBar(TdxReportCellString* AItem);
  virtual TdxReportItemClass FilterBarCellClass() const;
  virtual void GetFilterBarParams(TdxGridItemParams& AParams);
  virtual void InitializeSeparator(TdxReportVisualItem* AItem);
  virtual void InitializeFrameSide(TdxReportVisualItem* AItem);
  virtual void InitializeTopSeparatorCorner(TdxReportVisualItem* AItem, int ASide);
  virtual void InitializeBottomSeparatorCorner(TdxReportVisualItem* AItem, int ASide);
  virtual TdxReportItemClass SeparatorCellClass() const;
  virtual void InitializeIndent(TdxReportVisualItem*, int) {}
  virtual TdxReportItemClass ExpandButtonClass() const;
  virtual void InitializeTerminator(TdxReportVisualItem* AItem);
  // The row cell of a caption, filter bar or frame row: no borders, transparent.
  virtual void InitializePartRow(TdxReportCell* ARow);

  // Parameters to items.
  void ApplyParams(TdxReportVisualItem* AItem, const TdxGridItemParams& AParams);
  // The style's font in the link font's typeface, the style's text colour and the added styles,
  // in the report's font pool; 0 without a font.
  int RegisterFont(const TdxGridItemParams& AParams);
  int GetFontHeight(const TdxGridItemParams& AParams);
  void UpdateMaxFontHeight(const TdxGridItemParams& AParams, int& AMax);
  bool IsReportColor(TColor AColor) const;
  // All sides, no added font style, transparent exactly on the report's colour.
  void ResetParams(TdxGridItemParams& AParams, const TcxViewStyleParams& AStyle);
  // Edge style 0 raised, 1 sunken.
  void RegisterEdgeItem(TdxReportVisualItem* AItem, int AEdgeStyle);
  void RegisterExpandButton(TdxExpandButtonDataItem* AButton);
  void ApplyEdgeLook();
  void ApplyExpandButtonLook();
  bool ShowCaption() const;
  bool ShowFilterBar() const;
  bool IsAutoWidth() const;
  HDC GetScreenDC() const;

private:
  // The style's font in the link font's typeface with the style's colour and added styles.
  TFont* PrintedFont(const TdxGridItemParams& AParams);
  std::vector<TdxCustomGridViewAdapter*> GetMasterAdapters();

  TdxGridReportLink* FReportLink;
  TdxCustomGridViewAdapter* FAdapter;
  std::unique_ptr<TFont> FFont;
  std::vector<TdxReportVisualItem*> FEdgeItems;
  std::vector<TdxExpandButtonDataItem*> FExpandButtons;
};

class TdxGridCustomTableViewFormatter : public TdxCustomGridViewFormatter {
  DECLARE_CLASS(TdxGridCustomTableViewFormatter, TdxCustomGridViewFormatter)
public:
  using TAdapter = TdxCustomGridTableViewAdapter;
  TdxGridCustomTableViewFormatter(TdxGridReportLink* ALink,
                                  TdxCustomGridTableViewAdapter* AAdapter);
  TdxCustomGridTableViewAdapter* GetTableAdapter() const;
  void AfterBuild() override;
  // The selected rows, with the group rows that hold them and (unless exact) the rows below a
  // selected group row; empty: every row is printed.
  virtual void BuildSelectedRows();
  const std::vector<TcxCustomGridRecord*>& SelectedRows() const { return FSelectedRows; }
  // The map of the column's editor properties fills the item, the parameters are applied and
  // the item's creator becomes the column.
  virtual void FillCellData(TAbstractdxReportCellData* AItem, TcxCustomGridTableItem* AColumn,
                            TcxCustomGridRecord* ARecord);
  // The value and the given parameters.
  void FillItemData(TAbstractdxReportCellData* AItem, TcxCustomGridTableItem* AColumn,
                    TcxCustomGridRecord* ARecord, TdxGridItemParams& AParams);
  virtual TdxReportItemClass GetCellDataClass(TcxCustomGridTableItem* AColumn,
                                              TcxCustomGridRecord* ARecord);
  virtual void GetCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AColumn,
                             TdxGridItemParams& AParams);
  TColor GetGridLineColor();
  int GetRowCount();
  TcxCustomGridRecord* GetRow(int AIndex);

private:
  std::vector<TcxCustomGridRecord*> FSelectedRows;
};

class TdxGridTableViewFormatter : public TdxGridCustomTableViewFormatter {
  DECLARE_CLASS(TdxGridTableViewFormatter, TdxGridCustomTableViewFormatter)
public:
  using TAdapter = TdxGridTableViewAdapter;
  TdxGridTableViewFormatter(TdxGridReportLink* ALink, TdxGridTableViewAdapter* AAdapter);
  TdxGridTableViewAdapter* GetTableViewAdapter() const;

  int DataLineHeight = 0, FooterLineHeight = 0, GroupFooterLineHeight = 0, GroupRowLineHeight = 0,
      HeaderLineHeight = 0;

  void AddHorizontalPageBreaks() override;
  void CalculateLineHeights() override;
  void InitializeIndent(TdxReportVisualItem* AItem, int AIndex) override;
  void GetCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AColumn,
                     TdxGridItemParams& AParams) override;

  void InitializeFooterCell(TdxReportCellString* AItem, int AColumnIndex);
  void InitializeFootersRow(TdxReportCell* ARow);
  TRect GetFooterCellBounds(int AColumnIndex) const;
  void GetFooterParams(TcxGridColumn* AColumn, TdxGridItemParams& AParams);
  void InitializeGroupFooterBox(TdxReportCell* ACell, TcxCustomGridRecord* ARecord);
  void InitializeGroupFooterCell(TdxReportCellString* AItem, int AColumnIndex, int ALevel,
                                 TcxCustomGridRecord* ARecord);
  void InitializeGroupFooterRow(TdxReportCell* ARow, TcxCustomGridRecord* ARecord);
  TRect GetGroupFooterCellBounds(int AColumnIndex, int ALevel) const;
  void GetGroupFooterParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                            TdxGridItemParams& AParams);
  void InitializeGroupRowCell(TdxReportCellString* AItem, TcxCustomGridRecord* ARecord);
  void InitializeGroupRow(TdxReportCell* ARow, TcxCustomGridRecord* ARecord);
  void GetGroupRowParams(TcxCustomGridRecord* ARecord, int ALevel, TdxGridItemParams& AParams);
  void InitializeHeaderCell(TdxReportCellString* AItem, int AColumnIndex);
  void InitializeHeadersRow(TdxReportCell* ARow);
  TRect GetHeaderCellBounds(int AColumnIndex) const;
  void GetHeaderParams(TcxGridColumn* AColumn, TdxGridItemParams& AParams);
  // The indent cells of data rows, group footer rows and row separators: the indent's
  // parameters.
  void InitializeDataRowIndent(TdxReportVisualItem* AItem, int AIndex);
  void InitializeGroupFooterIndent(TdxReportVisualItem* AItem, int AIndex);
  void InitializeRowSeparatorIndent(TdxReportVisualItem* AItem, int AIndex);
  // As a group row's indent, closed at the bottom while the row is collapsed; without a row
  // only the parameters.
  void InitializeMasterRowIndent(TdxExpandButtonDataItem* AItem, int AIndex,
                                 TcxCustomGridRecord* ARow, int ALevel);
  void InitializePreviewRow(TdxReportCell* ARow, TcxCustomGridRecord* ARecord);
  void GetPreviewParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                        TdxGridItemParams& AParams);
  // The preview column's value: the item class its map gives, and the item filled in the
  // preview's look, word-wrapped, with the view's preview left indent.
  TdxReportItemClass PreviewCellClass(TcxCustomGridRecord* ARecord);
  void InitializePreviewCell(TAbstractdxReportCellData* AItem, TcxCustomGridRecord* ARecord);
  void InitializeExpandButton(TdxExpandButtonDataItem* AButton, TcxCustomGridRecord* ARow);
  void InitializeGroupRowIndent(TdxExpandButtonDataItem* AItem, int AIndex,
                                TcxCustomGridRecord* ARow, int ALevel);
  void InitializeRowSeparator(TdxReportVisualItem* AItem);
  TRect GetCellBounds(int AColumnIndex) const;
  // The line of a record a column's cells start at (its band row in table views), and whether
  // its cells start at the data area's left edge, after the indents (the first column).
  virtual int GetColumnLineIndex(int AColumnIndex) const;
  virtual bool IsLeftmostColumn(int AColumnIndex) const { return AColumnIndex == 0; }
  void GetIndentParams(int AIndex, TdxGridItemParams& AParams);
  TdxReportItemClass HeaderCellClass() const;
  TdxReportItemClass FooterCellClass() const;
  TdxReportItemClass GroupRowCellClass() const;
  TdxReportItemClass IndentCellClass() const;
  TdxReportItemClass RowSeparatorClass() const;

private:
  int GridLinesSides() const;
};

// Brackets a view's build: the formatter's BeforeBuild at once; Finish runs its AfterBuild.
// A build that ends early still runs the adapter's AfterBuild, so a dataset view is never left
// out of grid mode.
class TdxGridViewBuildScope {
public:
  explicit TdxGridViewBuildScope(TdxCustomGridViewFormatter* AFormatter);
  ~TdxGridViewBuildScope();
  TdxGridViewBuildScope(const TdxGridViewBuildScope&) = delete;
  TdxGridViewBuildScope& operator=(const TdxGridViewBuildScope&) = delete;
  void Finish();

private:
  TdxCustomGridViewFormatter* FFormatter;
  bool FFinished = false;
};

// A grid alignment as a report item's text alignment.
TdxTextAlignX dxGridTextAlignX(TAlignment AAlignment);
TdxTextAlignY dxGridTextAlignY(TcxAlignmentVert AAlignment);

// EInvalidCast naming the formatter class and the adapter's.
[[noreturn]] void dxGridLinkRaiseAdapterMismatch(TClass AFormatterClass,
                                                 TdxCustomGridViewAdapter* AAdapter);

template <class C> struct TdxGridViewFormatterSide : TdxGridViewFormatterClassSide {
  std::unique_ptr<TdxCustomGridViewFormatter>
  Create(TdxGridReportLink* ALink, TdxCustomGridViewAdapter* AAdapter) const override {
    auto* adapter = dynamic_cast<typename C::TAdapter*>(AAdapter);
    if (!adapter) dxGridLinkRaiseAdapterMismatch(C::StaticClass(), AAdapter);
    return std::make_unique<C>(ALink, adapter);
  }
};

using TdxGridViewFormatterClass = TClassRef<TdxCustomGridViewFormatter>;

// The formatters by view class.
class TdxGridViewFormattersFactory
    : public TBasedxPSSingleton,
      public TdxGridLinkClassMap<TcxCustomGridView, TdxCustomGridViewFormatter> {
  DECLARE_PS_SINGLETON(TdxGridViewFormattersFactory, TBasedxPSSingleton)
public:
  static TdxGridViewFormattersFactory* Instance() {
    return TBasedxPSSingleton::Instance<TdxGridViewFormattersFactory>();
  }
  TdxGridViewFormatterClass GetFormatterClass(TcxCustomGridView* AView) const;
};

// The formatter of the class registered for the adapter's view (nearest ancestor); nil for a
// view kind without one.
std::unique_ptr<TdxCustomGridViewFormatter>
dxGridLinkCreateFormatter(TdxGridReportLink* ALink, TdxCustomGridViewAdapter* AAdapter);

// The formatters of this unit: of every view, record-based views and table views.
void dxGridLinkRegisterFormatters();
