/*
 * Turns what a grid view's adapter reports (styles, captions, texts, column places) into the look,
 * text and bounds of report cells. Three formatter layers, for any view, for views with records
 * and for column tables, mostly pair a method that fills a TdxGridItemParams from the adapter's
 * style with one that puts it on a cell. The factory picks the layer by the view's class, and
 * TdxGridViewBuildScope brackets the build. BeforeBuild measures the line heights that the cell
 * bounds rest on; cells register their edges and buttons as they are initialized; AfterBuild then
 * gives those the look-and-feel and adds the page breaks.
 */
#include "printing/gridlink/dxGridLnkFormatters.h"

#include <algorithm>

#include "grid/views/cxGridTableView.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"

IMPLEMENT_CLASS(TdxCustomGridViewFormatter, TObject)
IMPLEMENT_CLASS(TdxGridCustomTableViewFormatter, TdxCustomGridViewFormatter)
IMPLEMENT_CLASS(TdxGridTableViewFormatter, TdxGridCustomTableViewFormatter)
IMPLEMENT_CLASS(TdxGridViewFormattersFactory, TBasedxPSSingleton)

namespace {

// Every alignment but right and centre falls to the left.
TdxTextAlignX AlignX(TAlignment A) {
  return A == taRightJustify ? taRight : A == taCenter ? taCenterX : taLeft;
}

TdxTextAlignY AlignY(TcxAlignmentVert A) {
  return A == vaBottom ? taBottom : A == vaCenter ? taCenterY : taTop;
}

// The screen context formatters measure on outside a build (a link's build lends its own), taken
// once and given back when the program ends.
struct TOwnScreenDC {
  // Zero until the first measuring needs it; the destructor releases only a context that was
  // really taken.
  HDC DC = 0;
  ~TOwnScreenDC() {
    if (DC) ReleaseDC(0, DC);
  }
};

} // namespace

// ---------------------------------------------------------------------------------------------
TdxCustomGridViewFormatter::TdxCustomGridViewFormatter(TdxGridReportLink* ALink,
                                                       TdxCustomGridViewAdapter* AAdapter)
    : FReportLink(ALink), FAdapter(AAdapter), FFont(std::make_unique<TFont>()) {}

TdxCustomGridViewFormatter::~TdxCustomGridViewFormatter() = default;

// The link's context wins, so that a build measures on one context. The fallback is a function
// static shared by all formatters; if GetDC fails, the handle stays 0 and the next call tries
// again.
HDC TdxCustomGridViewFormatter::GetScreenDC() const {
  if (FReportLink->MeasureDC()) return FReportLink->MeasureDC();
  static TOwnScreenDC own;
  if (!own.DC) own.DC = GetDC(0);
  return own.DC;
}

// The names cross over: breaks between columns are the horizontal ones, breaks between rows the
// vertical ones. Each kind has its own pagination option.
void TdxCustomGridViewFormatter::AddPageBreaks() {
  if (FReportLink->OptionsPagination()->Column()) AddHorizontalPageBreaks();
  if (FReportLink->OptionsPagination()->Row()) AddVerticalPageBreaks();
}

// BodyRows has to be filled by the time AfterBuild runs, as the breaks are taken from the row
// cells themselves.
void TdxCustomGridViewFormatter::AddVerticalPageBreaks() {
  for (TdxReportCell* row : BodyRows) FReportLink->AddRowPageBreaks(row);
}

// The adapter comes first, so it has had its AfterBuild even if a later step throws. The looks
// need every edge item and button registered, and the page breaks still ask the adapter for column
// places, which must therefore outlast its AfterBuild.
void TdxCustomGridViewFormatter::AfterBuild() {
  FAdapter->AfterBuild();
  ApplyEdgeLook();
  ApplyExpandButtonLook();
  AddPageBreaks();
}

// The adapter is prepared before the heights are measured, because measuring asks it for the
// styles and, in table views, for the columns.
void TdxCustomGridViewFormatter::BeforeBuild() {
  FAdapter->BeforeBuild();
  CalculateLineHeights();
}

// GetFontHeight already holds the text insets; the 4 and 6 pixels come on top. A font height of 17
// gives a caption of 21 and a filter bar of 23.
void TdxCustomGridViewFormatter::CalculateLineHeights() {
  TdxGridItemParams params;
  GetCaptionParams(params);
  CaptionHeight = GetFontHeight(params) + 4;
  GetFilterBarParams(params);
  FilterBarHeight = GetFontHeight(params) + 6;
}

TColor TdxCustomGridViewFormatter::GetDetailsFrameColor() const {
  return FAdapter->GetDetailsFrameColor();
}
int TdxCustomGridViewFormatter::GetDetailsFrameWidth() const {
  return FAdapter->GetDetailsFrameWidth();
}
bool TdxCustomGridViewFormatter::HasDetailsFrame() const { return FAdapter->HasDetailsFrame(); }

int TdxCustomGridViewFormatter::GetPageContentHeight() const {
  return FReportLink->GetRealPrinterPage()->GetContentRectPixels().Height() - 1;
}
int TdxCustomGridViewFormatter::GetPageContentWidth() const {
  return FReportLink->GetRealPrinterPage()->GetContentRectPixels().Width() - 1;
}
int TdxCustomGridViewFormatter::GetViewWidth() { return FAdapter->GetViewWidth(); }

// With auto width the view gets the page, otherwise the width of the grid on screen. A detail view
// loses what its masters' indents and frames take: a content rectangle 700 wide gives 699, and
// with indents of 20 and frames of 4 there remain 675.
int TdxCustomGridViewFormatter::GetAvailableWidth() {
  const int base = IsAutoWidth() ? GetPageContentWidth() : FAdapter->GetGridClientWidth();
  return base - GetMasterIndentsWidth() - GetMasterFramesWidth();
}

// The host only holds the row's parts: without sides and transparent, it leaves all drawing to the
// cells inside it.
void TdxCustomGridViewFormatter::InitializeRowHost(TdxReportCell* ARow) {
  ARow->SetCellSides(0);
  ARow->SetCreator(TdxReportItemCreator::OfObject(FAdapter->GridView()));
  ARow->SetTransparent(true);
}

void TdxCustomGridViewFormatter::InitializeCaption(TdxReportCellString* AItem) {
  TdxGridItemParams params;
  GetCaptionParams(params);
  ApplyParams(AItem, params);
  // Raised; whether the edge is drawn in 3D at all is settled in ApplyEdgeLook, after the build.
  RegisterEdgeItem(AItem, 0);
  AItem->SetCreator(TdxReportItemCreator::OfClass(TdxGridLevelCaption::StaticClass()));
  AItem->SetText(FAdapter->GetCaption());
}

TdxReportItemClass TdxCustomGridViewFormatter::CaptionCellClass() const {
  return TdxReportItemClass::Of<TdxReportCellString>();
}

void TdxCustomGridViewFormatter::GetCaptionParams(TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  FAdapter->GetCaptionParams(style);
  ResetParams(AParams, style);
}

// Takes either cell class that FilterBarCellClass can choose; the cast below finds out which one
// was made. Both methods ask IsFilterEmpty, so the filter must not change between making the cell
// and filling it.
void TdxCustomGridViewFormatter::InitializeFilterBar(TdxReportCellString* AItem) {
  TdxGridItemParams params;
  GetFilterBarParams(params);
  ApplyParams(AItem, params);
  AItem->SetCreator(TdxReportItemCreator::OfClass(TdxGridFilterBar::StaticClass()));
  AItem->SetEndEllipsis(true);
  // The check goes to the left first: a centred check box keeps no text.
  if (auto* check = dynamic_cast<TdxReportCellCheck*>(AItem); check && !FAdapter->IsFilterEmpty()) {
    check->SetChecked(FAdapter->IsFilterActive());
    check->SetCheckPos(ccpLeft);
  }
  AItem->SetText(FAdapter->GetFilterText());
}

// An empty filter has no active state to show and gets a plain text cell; any other gets a check
// box that tells whether the filter is active.
TdxReportItemClass TdxCustomGridViewFormatter::FilterBarCellClass() const {
  return FAdapter->IsFilterEmpty() ? TdxReportItemClass::Of<TdxReportCellString>()
                                   : TdxReportItemClass::Of<TdxReportCellCheck>();
}

void TdxCustomGridViewFormatter::GetFilterBarParams(TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  FAdapter->GetFilterBoxParams(style);
  ResetParams(AParams, style);
}

// Filled with the details frame's colour and never transparent. The ends carry no side lines, so
// the bar runs on into the corner cells beside it.
void TdxCustomGridViewFormatter::InitializeSeparator(TdxReportVisualItem* AItem) {
  AItem->SetCellSides(dxSideTop | dxSideBottom);
  AItem->SetColor(GetDetailsFrameColor());
  AItem->SetTransparent(false);
}

void TdxCustomGridViewFormatter::InitializeFrameSide(TdxReportVisualItem* AItem) {
  AItem->SetCellSides(dxSideLeft | dxSideRight);
  AItem->SetColor(GetDetailsFrameColor());
  AItem->SetTransparent(false);
}

// Side 0 is the left corner, any other value the right one. InitializeFrameSide gives the colour
// and the fill; its side lines are then replaced, so the order of the two calls matters.
void TdxCustomGridViewFormatter::InitializeTopSeparatorCorner(TdxReportVisualItem* AItem,
                                                              int ASide) {
  InitializeFrameSide(AItem);
  AItem->SetCellSides(ASide == 0 ? dxSideLeft | dxSideTop : dxSideTop | dxSideRight);
}

// The mirror of the top corner: the outer side line and the bottom one, with 0 again for the left.
void TdxCustomGridViewFormatter::InitializeBottomSeparatorCorner(TdxReportVisualItem* AItem,
                                                                 int ASide) {
  InitializeFrameSide(AItem);
  AItem->SetCellSides(ASide == 0 ? dxSideLeft | dxSideBottom : dxSideRight | dxSideBottom);
}

TdxReportItemClass TdxCustomGridViewFormatter::SeparatorCellClass() const {
  return TdxReportItemClass::Of<TdxReportCellBox>();
}
TdxReportItemClass TdxCustomGridViewFormatter::ExpandButtonClass() const {
  return TdxReportItemClass::Of<TdxExpandButtonDataItem>();
}
void TdxCustomGridViewFormatter::InitializeTerminator(TdxReportVisualItem* AItem) {
  AItem->SetCellSides(dxSideBottom);
}

void TdxCustomGridViewFormatter::InitializePartRow(TdxReportCell* ARow) {
  ARow->SetCellSides(0);
  ARow->SetTransparent(true);
}

// The common last step of the cell initializers. Colours are resolved to plain RGB here, so a
// system colour in a style becomes a fixed one in the report, and the font becomes an index in the
// link's pool.
void TdxCustomGridViewFormatter::ApplyParams(TdxReportVisualItem* AItem,
                                             const TdxGridItemParams& AParams) {
  AItem->SetCellSides(AParams.CellSides);
  AItem->SetColor(TColor(ColorToRGB(AParams.Color)));
  AItem->SetFontIndex(RegisterFont(AParams));
  AItem->SetTransparent(AParams.Transparent);
}

TFont* TdxCustomGridViewFormatter::PrintedFont(const TdxGridItemParams& AParams) {
  FFont->Assign(AParams.Font);
  FFont->SetName(FReportLink->Font()->Name());
  FFont->SetColor(TColor(ColorToRGB(AParams.TextColor)));
  FFont->SetStyle(FFont->Style() + AParams.FontStyle);
  return FFont.get();
}

int TdxCustomGridViewFormatter::RegisterFont(const TdxGridItemParams& AParams) {
  // Without a font of its own the cell takes index 0 of the pool.
  if (!AParams.Font) return 0;
  return FReportLink->AddFontToPool(PrintedFont(AParams));
}

// A line as the items draw it: in the face they are printed in (a line of the grid's own face
// may be lower), with the text layout's inset above and below; without either the printed text
// would lose its descenders.
int TdxCustomGridViewFormatter::GetFontHeight(const TdxGridItemParams& AParams) {
  TFont* font = AParams.Font ? PrintedFont(AParams) : nullptr;
  return TdxPSReportRenderer::CalcFontLineHeight(GetScreenDC(), font) + dxGridTextInsets;
}

// AMax only grows, so the caller sets its starting value, usually 0, before going through the
// columns.
void TdxCustomGridViewFormatter::UpdateMaxFontHeight(const TdxGridItemParams& AParams, int& AMax) {
  AMax = std::max(AMax, GetFontHeight(AParams));
}

// Both sides are resolved first: a system colour and a literal one of the same RGB value count as
// equal.
bool TdxCustomGridViewFormatter::IsReportColor(TColor AColor) const {
  return ColorToRGB(AColor) == ColorToRGB(ReportColor);
}

// Overwrites everything in AParams, so one variable can serve many cells with nothing left over
// from the last. It also sets all four sides; a method that wants other sides has to set them
// after this call.
void TdxCustomGridViewFormatter::ResetParams(TdxGridItemParams& AParams,
                                             const TcxViewStyleParams& AStyle) {
  AParams = TdxGridItemParams();
  AParams.CellSides = dxSideAll;
  AParams.SetViewParams(AStyle);
  // Read after SetViewParams, which brings the colour. A background equal to the report's own is
  // not filled.
  AParams.Transparent = IsReportColor(AParams.Color);
}

// Style 1 is sunken, anything else raised. The list keeps a bare pointer that ApplyEdgeLook
// follows in AfterBuild, so the item must live until then.
void TdxCustomGridViewFormatter::RegisterEdgeItem(TdxReportVisualItem* AItem, int AEdgeStyle) {
  AItem->SetEdge3DStyle(AEdgeStyle == 1 ? cesSunken : cesRaised);
  FEdgeItems.push_back(AItem);
}

void TdxCustomGridViewFormatter::RegisterExpandButton(TdxExpandButtonDataItem* AButton) {
  FExpandButtons.push_back(AButton);
}

// UltraFlat turns the 3D edge off. Sunken edges are soft under every kind, raised ones only under
// Flat: with Standard a header gets a hard raised edge, while a footer cell keeps a soft sunken
// one.
void TdxCustomGridViewFormatter::ApplyEdgeLook() {
  const TcxLookAndFeelKind kind = FReportLink->OptionsFormatting()->LookAndFeelKind();
  for (TdxReportVisualItem* item : FEdgeItems) {
    item->SetEdge3D(kind != lfUltraFlat);
    item->SetEdge3DSoft(item->Edge3DStyle() == cesSunken || kind == lfFlat);
  }
}

// Buttons follow the same rule as raised edges: no 3D for UltraFlat, soft for Flat, hard for the
// rest.
void TdxCustomGridViewFormatter::ApplyExpandButtonLook() {
  const TcxLookAndFeelKind kind = FReportLink->OptionsFormatting()->LookAndFeelKind();
  for (TdxExpandButtonDataItem* button : FExpandButtons) {
    button->SetButton3D(kind != lfUltraFlat);
    button->SetButtonSoft3D(kind == lfFlat);
  }
}

bool TdxCustomGridViewFormatter::ShowCaption() const {
  return FReportLink->OptionsView()->Caption();
}
bool TdxCustomGridViewFormatter::ShowFilterBar() const {
  return FReportLink->OptionsView()->FilterBar();
}
bool TdxCustomGridViewFormatter::IsAutoWidth() const {
  return FReportLink->OptionsSize()->AutoWidth();
}

// ---------------------------------------------------------------------------------------------
TdxGridCustomTableViewFormatter::TdxGridCustomTableViewFormatter(
    TdxGridReportLink* ALink, TdxCustomGridTableViewAdapter* AAdapter)
    : TdxCustomGridViewFormatter(ALink, AAdapter) {
  // Done at construction, before the adapter's BeforeBuild: the selection is the one the grid has
  // when the formatter is made.
  if (ALink->OptionsSelection()->ProcessSelection()) BuildSelectedRows();
}

// The cast needs no check, as the constructor accepts only an adapter of this type.
TdxCustomGridTableViewAdapter* TdxGridCustomTableViewFormatter::GetTableAdapter() const {
  return static_cast<TdxCustomGridTableViewAdapter*>(GetAdapter());
}

// The grid line colour is set once for the whole report, not cell by cell; without report cells
// there is nothing to colour.
void TdxGridCustomTableViewFormatter::AfterBuild() {
  TdxCustomGridViewFormatter::AfterBuild();
  if (TdxReportCells* cells = GetReportLink()->ReportCells())
    cells->SetBorderColor(GetGridLineColor());
}

// A row is taken when it is selected, when its helper finds selected children or, unless the exact
// option is on, when its parent group row was taken. Take a group G with rows A and B, where only
// B is selected: G is taken for its child, then A because G was, and B for itself. With the exact
// option only G and B are taken.
void TdxGridCustomTableViewFormatter::BuildSelectedRows() {
  FSelectedRows.clear();
  TdxCustomGridTableViewAdapter* adapter = GetTableAdapter();
  const bool exact = GetReportLink()->OptionsSelection()->ProcessExactSelection();
  const int count = adapter->GetRowCount();
  // The group rows that enclose the current row, outermost first (levels strictly rising),
  // each with whether it was taken: the parent group row of a row is the innermost of them on
  // a level below the row's, found without scanning back over the rows.
  struct TGroup {
    int Level;
    bool Taken;
  };
  std::vector<TGroup> groups;
  for (int i = 0; i < count; ++i) {
    TcxCustomGridRecord* row = adapter->GetRow(i);
    const int level = row->Level();
    bool take = row->GetSelected();
    // A record without a helper is judged by its own selection alone: neither its children nor its
    // parent group are asked.
    TdxCustomGridRecordHelper* helper = adapter->GetRecordHelper(row);
    if (!take && helper) take = helper->HasSelectedChildren();
    if (!take && !exact && helper) {
      const TGroup* parent = nullptr;
      // Searched from the innermost group outwards. With groups of levels 0 and 1 on the stack, a
      // row of level 1 passes over the group of its own level, which has ended, and finds the one
      // of level 0.
      for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        if (g->Level < level) {
          parent = &*g;
          break;
        }
      take = parent && parent->Taken;
    }
    // A new group ends those of its own level and deeper: with levels 0, 1 and 2 open, a group of
    // level 1 leaves only level 0 and then goes on top. This keeps the levels strictly rising,
    // which the search above relies on.
    if (row->Is<TcxGridGroupRow>() && row->GetIsParent()) {
      while (!groups.empty() && groups.back().Level >= level) groups.pop_back();
      // Pushed whether taken or not, so that the rows under it find their real parent and its
      // answer.
      groups.push_back({level, take});
    }
    if (take) FSelectedRows.push_back(row);
  }
}

// GetCellParams is asked through the formatter's own override, so a table view's grid line sides
// get here as well.
void TdxGridCustomTableViewFormatter::FillCellData(TAbstractdxReportCellData* AItem,
                                                   TcxCustomGridTableItem* AColumn,
                                                   TcxCustomGridRecord* ARecord) {
  TdxGridItemParams params;
  GetCellParams(ARecord, AColumn, params);
  FillItemData(AItem, AColumn, ARecord, params);
}

// Fills a cell whose look the caller has already worked out, as the preview cell does with its own
// params. The cell should be of the class GetCellDataClass gives for the same column and record,
// since both choose the data map by the same edit properties.
void TdxGridCustomTableViewFormatter::FillItemData(TAbstractdxReportCellData* AItem,
                                                   TcxCustomGridTableItem* AColumn,
                                                   TcxCustomGridRecord* ARecord,
                                                   TdxGridItemParams& AParams) {
  TcxCustomEditProperties* props = GetTableAdapter()->GetItemProperties(AColumn, ARecord);
  if (TdxPSDataMapClass map = TdxGridColumnTypeMaps::Instance()->GetMapClass(props)) {
    TdxPSDataMapContext context;
    context.ReportLink = GetReportLink();
    context.Adapter = GetTableAdapter();
    context.DC = GetScreenDC();
    // The map gets the params themselves, not a constant view of them.
    context.Params = &AParams;
    context.Record = ARecord;
    context.Column = AColumn;
    map->FillData(context, AItem);
  }
  // After the map, so that whatever it changed in the params still reaches the cell. Without a map
  // the cell gets just its look and its creator.
  ApplyParams(AItem, AParams);
  AItem->SetCreator(TdxReportItemCreator::OfObject(AColumn));
}

TdxReportItemClass
TdxGridCustomTableViewFormatter::GetCellDataClass(TcxCustomGridTableItem* AColumn,
                                                  TcxCustomGridRecord* ARecord) {
  TcxCustomEditProperties* props = GetTableAdapter()->GetItemProperties(AColumn, ARecord);
  TdxPSDataMapClass map = TdxGridColumnTypeMaps::Instance()->GetMapClass(props);
  // Properties that no map is found for print as a plain text cell.
  return map ? map->DataClass(props) : TdxReportItemClass::Of<TdxReportCellString>();
}

// ARecord may be null, as when the line heights are measured: the style is then asked for the
// column alone.
void TdxGridCustomTableViewFormatter::GetCellParams(TcxCustomGridRecord* ARecord,
                                                    TcxCustomGridTableItem* AColumn,
                                                    TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetTableAdapter()->GetContentParams(ARecord, AColumn, style);
  ResetParams(AParams, style);
}

// clDefault in the link's options means no colour of its own; the view's grid line colour is used
// then.
TColor TdxGridCustomTableViewFormatter::GetGridLineColor() {
  const TColor color = GetReportLink()->OptionsFormatting()->GridLineColor();
  return color != clDefault ? color : GetTableAdapter()->GetGridLineColor();
}

// An empty selection list stands for the whole view. That covers both the option being off and a
// selection that took no row, so printing with nothing selected prints all rows. GetRow makes the
// same test, and the two must stay in step.
int TdxGridCustomTableViewFormatter::GetRowCount() {
  return FSelectedRows.empty() ? GetTableAdapter()->GetRowCount() : int(FSelectedRows.size());
}

TcxCustomGridRecord* TdxGridCustomTableViewFormatter::GetRow(int AIndex) {
  // Within the selection AIndex counts the taken rows, not the view's: with rows 3 and 7 taken,
  // index 1 is row 7. An index out of range throws there.
  return FSelectedRows.empty() ? GetTableAdapter()->GetRow(AIndex)
                               : FSelectedRows.at(size_t(AIndex));
}

// ---------------------------------------------------------------------------------------------
TdxGridTableViewFormatter::TdxGridTableViewFormatter(TdxGridReportLink* ALink,
                                                     TdxGridTableViewAdapter* AAdapter)
    : TdxGridCustomTableViewFormatter(ALink, AAdapter) {}

TdxGridTableViewAdapter* TdxGridTableViewFormatter::GetTableViewAdapter() const {
  return static_cast<TdxGridTableViewAdapter*>(GetAdapter());
}

// A page may break at either edge of each column, shifted by the indents of the masters. Columns
// at 0 to 100 and 100 to 180 under an indent of 20 give 20, 120, 120 and 200, so a shared edge is
// reported twice.
void TdxGridTableViewFormatter::AddHorizontalPageBreaks() {
  TdxGridTableViewAdapter* adapter = GetTableViewAdapter();
  const int indents = GetMasterIndentsWidth();
  for (int i = 0; i < adapter->GetColumnCount(); ++i) {
    const TdxGridColumnPlace& place = adapter->GetColumnPlace(i);
    GetReportLink()->AddColumnPageBreak(indents + place.Left);
    GetReportLink()->AddColumnPageBreak(indents + place.Right);
  }
}

// Each kind of line is as high as its tallest column needs, so all columns share one grid of lines
// and the bounds methods can simply multiply by a line index. Group rows alone start from a fixed
// 20.
void TdxGridTableViewFormatter::CalculateLineHeights() {
  TdxGridCustomTableViewFormatter::CalculateLineHeights();
  GroupRowLineHeight = 20;
  // Zero first, as the maximum only grows. In a view without columns, data and header lines stay
  // at 0.
  DataLineHeight = FooterLineHeight = GroupFooterLineHeight = HeaderLineHeight = 0;
  TdxGridTableViewAdapter* adapter = GetTableViewAdapter();
  TdxGridItemParams params;
  for (int i = 0; i < adapter->GetColumnCount(); ++i) {
    TcxGridColumn* column = adapter->GetColumn(i);
    GetCellParams(nullptr, column, params);
    UpdateMaxFontHeight(params, DataLineHeight);
    GetFooterParams(column, params);
    UpdateMaxFontHeight(params, FooterLineHeight);
    GetGroupFooterParams(nullptr, column, params);
    UpdateMaxFontHeight(params, GroupFooterLineHeight);
    GetHeaderParams(column, params);
    UpdateMaxFontHeight(params, HeaderLineHeight);
  }
  // Makes room for the 3 pixels that the footer cell bounds leave free above and below. A font
  // height of 17 gives a line of 23 and a cell from 3 to 20, again 17 high.
  FooterLineHeight += 6;
  GroupFooterLineHeight += 6;
}

int TdxGridTableViewFormatter::GridLinesSides() const {
  switch (GetTableViewAdapter()->GetGridLines()) {
  case glBoth: return dxSideAll;
  case glVertical: return dxSideLeft | dxSideRight;
  case glHorizontal: return dxSideTop | dxSideBottom;
  default: return 0;
  }
}

void TdxGridTableViewFormatter::InitializeIndent(TdxReportVisualItem* AItem, int AIndex) {
  TdxGridItemParams params;
  GetIndentParams(AIndex, params);
  ApplyParams(AItem, params);
}

// Replaces the four sides set by ResetParams with those the view draws its grid lines on.
void TdxGridTableViewFormatter::GetCellParams(TcxCustomGridRecord* ARecord,
                                              TcxCustomGridTableItem* AColumn,
                                              TdxGridItemParams& AParams) {
  TdxGridCustomTableViewFormatter::GetCellParams(ARecord, AColumn, AParams);
  AParams.CellSides = GridLinesSides();
}

void TdxGridTableViewFormatter::InitializeFooterCell(TdxReportCellString* AItem, int AColumnIndex) {
  TcxGridColumn* column = GetTableViewAdapter()->GetColumn(AColumnIndex);
  TdxGridItemParams params;
  GetFooterParams(column, params);
  ApplyParams(AItem, params);
  RegisterEdgeItem(AItem, 1);
  AItem->SetCreator(TdxReportItemCreator::OfObject(column));
  AItem->SetText(GetTableViewAdapter()->GetFooterSummaryText(AColumnIndex));
  AItem->SetTextAlignX(AlignX(column->FooterAlignmentHorz()));
  AItem->SetTextAlignY(taCenterY);
}

// Asked without a column, the style is that of the footer as a whole. The band is raised and the
// cells in it are sunken.
void TdxGridTableViewFormatter::InitializeFootersRow(TdxReportCell* ARow) {
  TdxGridItemParams params;
  GetFooterParams(nullptr, params);
  ApplyParams(ARow, params);
  RegisterEdgeItem(ARow, 0);
  ARow->SetCreator(TdxReportItemCreator::OfClass(TdxGridFooter::StaticClass()));
}

TRect TdxGridTableViewFormatter::GetFooterCellBounds(int AColumnIndex) const {
  const TdxGridColumnPlace& p = GetTableViewAdapter()->GetColumnPlace(AColumnIndex);
  const int line = GetColumnLineIndex(AColumnIndex);
  TRect r(p.Left + 2, line * FooterLineHeight + 3, p.Right - 2,
          (line + p.LineCount) * FooterLineHeight - 3);
  if (IsLeftmostColumn(AColumnIndex)) r.Left += 2;
  return r;
}

void TdxGridTableViewFormatter::GetFooterParams(TcxGridColumn* AColumn,
                                                TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetTableViewAdapter()->GetFooterParams(nullptr, AColumn, style);
  ResetParams(AParams, style);
}

// The box takes the footer style without a record, while the cells in it ask for the style of
// their record.
void TdxGridTableViewFormatter::InitializeGroupFooterBox(TdxReportCell* ACell,
                                                         TcxCustomGridRecord* ARecord) {
  TdxGridItemParams params;
  GetGroupFooterParams(nullptr, nullptr, params);
  ApplyParams(ACell, params);
  RegisterEdgeItem(ACell, 0);
  ACell->SetCreator(TdxReportItemCreator::OfObject(ARecord));
}

// ARecord must not be null, as its index selects the summary text. ALevel says which level's
// summary is meant, apart from the record's own level.
void TdxGridTableViewFormatter::InitializeGroupFooterCell(TdxReportCellString* AItem,
                                                          int AColumnIndex, int ALevel,
                                                          TcxCustomGridRecord* ARecord) {
  TcxGridColumn* column = GetTableViewAdapter()->GetColumn(AColumnIndex);
  TdxGridItemParams params;
  GetGroupFooterParams(ARecord, column, params);
  ApplyParams(AItem, params);
  RegisterEdgeItem(AItem, 1);
  AItem->SetCreator(TdxReportItemCreator::OfObject(column));
  AItem->SetText(
      GetTableViewAdapter()->GetGroupFooterSummaryText(ARecord->Index(), ALevel, AColumnIndex));
  AItem->SetTextAlignX(AlignX(column->FooterAlignmentHorz()));
  AItem->SetTextAlignY(taCenterY);
}

void TdxGridTableViewFormatter::InitializeGroupFooterRow(TdxReportCell* ARow,
                                                         TcxCustomGridRecord* ARecord) {
  ARow->SetCellSides(dxSideLeft | dxSideRight);
  ARow->SetCreator(TdxReportItemCreator::OfNumber(ARecord->Level()));
  ARow->SetTransparent(true);
}

TRect TdxGridTableViewFormatter::GetGroupFooterCellBounds(int AColumnIndex, int ALevel) const {
  const TdxGridColumnPlace& p = GetTableViewAdapter()->GetColumnPlace(AColumnIndex);
  const int shift = ALevel * GetTableViewAdapter()->GetIndentWidth();
  // The cells lie in a box that starts after the level's indents: each keeps its place on the
  // page, and the leftmost keeps its left edge, narrower by the indents.
  const int line = GetColumnLineIndex(AColumnIndex);
  const bool leftmost = IsLeftmostColumn(AColumnIndex);
  // With an indent width of 20 and level 1, a column from 100 to 180 moves to 80 to 160 and,
  // inset, to 82 to 158. A leftmost one from 0 to 100 becomes 0 to 80, then 4 to 78.
  TRect r(leftmost ? p.Left : p.Left - shift, line * GroupFooterLineHeight, p.Right - shift,
          (line + p.LineCount) * GroupFooterLineHeight);
  r = TRect(r.Left + 2, r.Top + 3, r.Right - 2, r.Bottom - 3);
  if (leftmost) r.Left += 2;
  return r;
}

void TdxGridTableViewFormatter::GetGroupFooterParams(TcxCustomGridRecord* ARecord,
                                                     TcxGridColumn* AColumn,
                                                     TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetTableViewAdapter()->GetFooterParams(ARecord, AColumn, style);
  ResetParams(AParams, style);
}

void TdxGridTableViewFormatter::InitializeGroupRowCell(TdxReportCellString* AItem,
                                                       TcxCustomGridRecord* ARecord) {
  TdxGridItemParams params;
  GetGroupRowParams(ARecord, ARecord->Level(), params);
  ApplyParams(AItem, params);
  AItem->SetCreator(
      TdxReportItemCreator::OfObject(GetTableViewAdapter()->GetGroupedColumn(ARecord->Level())));
  // A record that is not a group row gets no text here.
  if (auto* group = dynamic_cast<TcxGridGroupRow*>(ARecord))
    AItem->SetText(group->GetDisplayCaption());
  AItem->SetTextAlignX(taLeft);
}

void TdxGridTableViewFormatter::InitializeGroupRow(TdxReportCell* ARow,
                                                   TcxCustomGridRecord* ARecord) {
  ARow->SetCellSides(0);
  ARow->SetCreator(TdxReportItemCreator::OfObject(ARecord));
  ARow->SetTransparent(true);
}

void TdxGridTableViewFormatter::GetGroupRowParams(TcxCustomGridRecord* ARecord, int ALevel,
                                                  TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetTableViewAdapter()->GetGroupParams(ARecord, ALevel, style);
  ResetParams(AParams, style);
  // The left side stays open towards the indent that holds the expand button, which in turn drops
  // its right side. The first record gets a top line even when the view has no horizontal lines.
  AParams.CellSides = GridLinesSides() & ~dxSideLeft;
  if (ARecord && ARecord->Index() == 0) AParams.CellSides |= dxSideTop;
}

void TdxGridTableViewFormatter::InitializeHeaderCell(TdxReportCellString* AItem, int AColumnIndex) {
  TdxGridTableViewAdapter* adapter = GetTableViewAdapter();
  TcxGridColumn* column = adapter->GetColumn(AColumnIndex);
  TdxGridItemParams params;
  GetHeaderParams(column, params);
  ApplyParams(AItem, params);
  RegisterEdgeItem(AItem, 0);
  AItem->SetCreator(TdxReportItemCreator::OfObject(column));
  AItem->SetEndEllipsis(adapter->HeaderEndEllipsis());
  // Only headers of automatic height wrap, and only they follow the column's vertical alignment; a
  // single line is always centred.
  const bool wrap = adapter->HeaderAutoHeight();
  AItem->SetMultiline(wrap);
  const TcxDataSortOrder order = column->SortOrder();
  AItem->SetSortOrder(order == soAscending ? csoUp : order == soDescending ? csoDown : csoNone);
  AItem->SetText(column->Caption());
  AItem->SetTextAlignX(AlignX(column->HeaderAlignmentHorz()));
  AItem->SetTextAlignY(wrap ? AlignY(column->HeaderAlignmentVert()) : taCenterY);
}

void TdxGridTableViewFormatter::InitializeHeadersRow(TdxReportCell* ARow) {
  TdxGridItemParams params;
  GetHeaderParams(nullptr, params);
  ApplyParams(ARow, params);
  ARow->SetCreator(TdxReportItemCreator::OfClass(TdxGridHeader::StaticClass()));
}

TRect TdxGridTableViewFormatter::GetHeaderCellBounds(int AColumnIndex) const {
  const TdxGridColumnPlace& p = GetTableViewAdapter()->GetColumnPlace(AColumnIndex);
  const int line = GetColumnLineIndex(AColumnIndex);
  return TRect(p.Left, line * HeaderLineHeight, p.Right, (line + p.LineCount) * HeaderLineHeight);
}

void TdxGridTableViewFormatter::GetHeaderParams(TcxGridColumn* AColumn,
                                                TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetTableViewAdapter()->GetHeaderParams(AColumn, style);
  ResetParams(AParams, style);
}

void TdxGridTableViewFormatter::InitializeDataRowIndent(TdxReportVisualItem* AItem, int AIndex) {
  InitializeIndent(AItem, AIndex);
}

void TdxGridTableViewFormatter::InitializeGroupFooterIndent(TdxReportVisualItem* AItem,
                                                            int AIndex) {
  InitializeIndent(AItem, AIndex);
}

void TdxGridTableViewFormatter::InitializeRowSeparatorIndent(TdxReportVisualItem* AItem,
                                                             int AIndex) {
  InitializeIndent(AItem, AIndex);
}

// Without a record this is a plain indent with no button. Otherwise it is a group row's indent,
// closed by a bottom line while the row is collapsed.
void TdxGridTableViewFormatter::InitializeMasterRowIndent(TdxExpandButtonDataItem* AItem,
                                                          int AIndex, TcxCustomGridRecord* ARow,
                                                          int ALevel) {
  if (!ARow) {
    InitializeIndent(AItem, AIndex);
    return;
  }
  InitializeGroupRowIndent(AItem, AIndex, ARow, ALevel);
  if (!ARow->GetExpanded()) AItem->SetCellSides(AItem->CellSides() | dxSideBottom);
}

void TdxGridTableViewFormatter::InitializePreviewRow(TdxReportCell* ARow,
                                                     TcxCustomGridRecord* ARecord) {
  ARow->SetCellSides(dxSideLeft | dxSideRight);
  ARow->SetCreator(TdxReportItemCreator::OfObject(ARecord));
  ARow->SetTransparent(true);
}

// The side lines are drawn whatever the view's vertical grid lines are; the top and bottom ones
// follow its horizontal setting.
void TdxGridTableViewFormatter::GetPreviewParams(TcxCustomGridRecord* ARecord,
                                                 TcxGridColumn* AColumn,
                                                 TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetTableViewAdapter()->GetPreviewParams(ARecord, AColumn, style);
  ResetParams(AParams, style);
  AParams.CellSides = dxSideLeft | dxSideRight;
  if (GetTableViewAdapter()->HasHorzGridLines()) AParams.CellSides |= dxSideTop | dxSideBottom;
}

// Uses the same column and record as InitializePreviewCell, so that the cell fits the data it is
// filled with.
TdxReportItemClass TdxGridTableViewFormatter::PreviewCellClass(TcxCustomGridRecord* ARecord) {
  return GetCellDataClass(GetTableViewAdapter()->GetPreviewColumn(), ARecord);
}

void TdxGridTableViewFormatter::InitializePreviewCell(TAbstractdxReportCellData* AItem,
                                                      TcxCustomGridRecord* ARecord) {
  TcxGridColumn* column = GetTableViewAdapter()->GetPreviewColumn();
  TdxGridItemParams params;
  GetPreviewParams(ARecord, column, params);
  FillItemData(AItem, column, ARecord, params);
  // Set after FillItemData, so that wrapping and top alignment hold whatever the data map chose.
  AItem->SetMultiline(true);
  AItem->SetTextAlignY(taTop);
  if (auto* text = dynamic_cast<TdxReportCellText*>(AItem))
    text->SetIndent(GetTableViewAdapter()->GetPreviewLeftIndent());
}

// Without a row the button shows as collapsed. The 3D look is left to AfterBuild, for which the
// button is registered at the end.
void TdxGridTableViewFormatter::InitializeExpandButton(TdxExpandButtonDataItem* AButton,
                                                       TcxCustomGridRecord* ARow) {
  AButton->SetButtonExpanded(ARow && ARow->GetExpanded());
  // A size of 12 becomes 11 in every look but the standard one, which keeps 12; an odd size such
  // as 9 is left alone.
  int size = GetTableViewAdapter()->GetExpandButtonSize();
  // The button is drawn around a centre pixel; only the standard look draws an even one.
  if (size % 2 == 0 && GetReportLink()->OptionsFormatting()->LookAndFeelKind() != lfStandard)
    --size;
  AButton->SetButtonSize(size);
  AButton->SetButtonInteriorColor(clBtnFace);
  AButton->SetButtonTransparent(IsReportColor(clBtnFace));
  RegisterExpandButton(AButton);
}

void TdxGridTableViewFormatter::InitializeGroupRowIndent(TdxExpandButtonDataItem* AItem, int AIndex,
                                                         TcxCustomGridRecord* ARow, int ALevel) {
  TdxGridItemParams params;
  GetIndentParams(AIndex, params);
  ApplyParams(AItem, params);
  // Only the innermost indent carries the button: a row of level 2 has it at index 1, while index
  // 0 stays plain.
  if (ALevel != AIndex + 1) return;
  // Open to the right, so the button's indent and the row's cell read as one piece.
  int sides = AItem->CellSides() & ~dxSideRight;
  if (GetTableViewAdapter()->HasHorzGridLines()) sides |= dxSideTop;
  AItem->SetCellSides(sides);
  AItem->SetShowButton(GetReportLink()->OptionsView()->ExpandButtons());
  InitializeExpandButton(AItem, ARow);
}

void TdxGridTableViewFormatter::InitializeRowSeparator(TdxReportVisualItem* AItem) {
  const TColor color = GetTableViewAdapter()->GetRowSeparatorColor();
  AItem->SetCellSides(dxSideAll);
  AItem->SetColor(TColor(ColorToRGB(color)));
  AItem->SetTransparent(IsReportColor(color));
}

// The leftmost column's place includes the group and master indents, which in a data row are cells
// of their own. With indents of 40, a leftmost place from 0 to 100 leaves 40 to 100 for the data.
TRect TdxGridTableViewFormatter::GetCellBounds(int AColumnIndex) const {
  TdxGridTableViewAdapter* adapter = GetTableViewAdapter();
  const TdxGridColumnPlace& p = adapter->GetColumnPlace(AColumnIndex);
  const int line = GetColumnLineIndex(AColumnIndex);
  TRect r(p.Left, line * DataLineHeight, p.Right, (line + p.LineCount) * DataLineHeight);
  if (IsLeftmostColumn(AColumnIndex)) r.Left += adapter->GetIndentsWidth();
  return r;
}

int TdxGridTableViewFormatter::GetColumnLineIndex(int AColumnIndex) const {
  return GetTableViewAdapter()->GetColumnPlace(AColumnIndex).RowIndex;
}

// Indexes below the number of grouped columns take that group level's style, later ones the
// content style of the master record. With two grouped columns, 0 and 1 are group indents and 2 is
// a content one. Only vertical lines are drawn here; callers add horizontal ones.
void TdxGridTableViewFormatter::GetIndentParams(int AIndex, TdxGridItemParams& AParams) {
  TdxGridTableViewAdapter* adapter = GetTableViewAdapter();
  TcxViewStyleParams style;
  if (AIndex < adapter->GetGroupedColumnCount()) adapter->GetGroupParams(nullptr, AIndex, style);
  else adapter->GetContentParams(adapter->GetMasterRecord(), nullptr, style);
  ResetParams(AParams, style);
  AParams.CellSides = adapter->HasVertGridLines() ? dxSideLeft | dxSideRight : 0;
}

TdxReportItemClass TdxGridTableViewFormatter::HeaderCellClass() const {
  return TdxReportItemClass::Of<TdxReportCellImage>();
}
TdxReportItemClass TdxGridTableViewFormatter::FooterCellClass() const {
  return TdxReportItemClass::Of<TdxReportCellString>();
}
TdxReportItemClass TdxGridTableViewFormatter::GroupRowCellClass() const {
  return TdxReportItemClass::Of<TdxReportCellString>();
}
// Each indent is an expand button item, even a plain one, so the same class serves whether or not
// the button is shown.
TdxReportItemClass TdxGridTableViewFormatter::IndentCellClass() const {
  return TdxReportItemClass::Of<TdxExpandButtonDataItem>();
}
TdxReportItemClass TdxGridTableViewFormatter::RowSeparatorClass() const {
  return TdxReportItemClass::Of<TdxReportCellBox>();
}

// ---------------------------------------------------------------------------------------------
TdxGridViewBuildScope::TdxGridViewBuildScope(TdxCustomGridViewFormatter* AFormatter)
    : FFormatter(AFormatter) {
  // A BeforeBuild that fails half way still gives the adapter its AfterBuild.
  TScopeExit undo([this] { FFormatter->GetAdapter()->AfterBuild(); });
  FFormatter->BeforeBuild();
  // From here the destructor takes over. It does not run for a constructor that throws, which is
  // why the guard is needed up to this point.
  undo.Dismiss();
}

// A build left before Finish, as by an exception, gives only the adapter its AfterBuild; looks and
// page breaks are not applied to half-made cells.
TdxGridViewBuildScope::~TdxGridViewBuildScope() {
  if (!FFinished) FFormatter->GetAdapter()->AfterBuild();
}

void TdxGridViewBuildScope::Finish() {
  // Set before the call: the formatter's AfterBuild starts with the adapter's, so if a later step
  // throws, the destructor must not run that a second time.
  FFinished = true;
  FFormatter->AfterBuild();
}

// ---------------------------------------------------------------------------------------------
TdxGridViewFormattersFactory::TdxGridViewFormattersFactory(TInstanceKey Key)
    : TBasedxPSSingleton(Key) {}

TdxGridViewFormatterClass
TdxGridViewFormattersFactory::GetFormatterClass(TcxCustomGridView* AView) const {
  return FindClass(AView);
}

// Always throws. A null adapter is allowed and is named nil in the message.
void dxGridLinkRaiseAdapterMismatch(TClass AFormatterClass, TdxCustomGridViewAdapter* AAdapter) {
  throw EInvalidCast(AnsiString("the formatter ") + AFormatterClass->Name + " takes no adapter " +
                     (AAdapter ? AAdapter->ClassName() : AnsiString("nil")));
}

// Null when the factory has no formatter class for the view, so callers have to test the result.
// The adapter itself must not be null, as its view is what the class is chosen by.
std::unique_ptr<TdxCustomGridViewFormatter>
dxGridLinkCreateFormatter(TdxGridReportLink* ALink, TdxCustomGridViewAdapter* AAdapter) {
  TdxGridViewFormatterClass cls =
      TdxGridViewFormattersFactory::Instance()->GetFormatterClass(AAdapter->GridView());
  if (!cls) return nullptr;
  return cls->Create(ALink, AAdapter);
}

// Pairs each view class with the formatter layer written for it. It has to run before the first
// formatter is created, as the factory does not know these pairs until then.
void dxGridLinkRegisterFormatters() {
  TdxGridViewFormattersFactory* f = TdxGridViewFormattersFactory::Instance();
  f->Register(TcxCustomGridView::StaticClass(),
              TdxGridViewFormatterClass::Of<TdxCustomGridViewFormatter>());
  f->Register(TcxCustomGridTableView::StaticClass(),
              TdxGridViewFormatterClass::Of<TdxGridCustomTableViewFormatter>());
  f->Register(TcxGridTableView::StaticClass(),
              TdxGridViewFormatterClass::Of<TdxGridTableViewFormatter>());
}

// The two alignment mappings above are local to this unit; these give other units the same rules.
TdxTextAlignX dxGridTextAlignX(TAlignment AAlignment) { return AlignX(AAlignment); }
TdxTextAlignY dxGridTextAlignY(TcxAlignmentVert AAlignment) { return AlignY(AAlignment); }
