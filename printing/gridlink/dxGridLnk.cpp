/*
 * Builds a printable report from a grid view and routes the drawing of its cells to user handlers.
 * PrepareFonts drives a build: PrepareBuild acquires resources and reads the view's state,
 * BuildView lets a builder create the cells, FitRootCell sizes the root cells, and UnprepareBuild
 * gives the resources back. GetPrintedView decides which view all of this works on. At drawing
 * time an item is classified by the helper of its view, and the resulting kind selects the event
 * to fire. The settings live in option groups owned by the link, which must exist before nearly
 * anything else here is called.
 */
#include "printing/gridlink/dxGridLnk.h"

#include <algorithm>

#include "grid/views/cxGrid.h"
// view kinds: the link's custom-draw events and its option defaults name the banded view's bands
// and the card view's cards and rows.
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableView.h"
#include "platform/classes/TypInfo.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkDesign.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"

// The default stated for SupportedCustomDraw has to agree with the false that RestoreDefaults
// sets, so the two should be changed together.
BEGIN_PUBLISHED(TdxGridReportLink, TBasedxReportLink)
  PUBLISH_PROPERTY(OptionsCards)
  PUBLISH_PROPERTY(OptionsDetails)
  PUBLISH_PROPERTY(OptionsExpanding)
  PUBLISH_PROPERTY(OptionsFormatting)
  PUBLISH_PROPERTY(OptionsOnEveryPage)
  PUBLISH_PROPERTY(OptionsPagination)
  PUBLISH_PROPERTY(OptionsPreview)
  PUBLISH_PROPERTY(OptionsRefinements)
  PUBLISH_PROPERTY(OptionsSelection)
  PUBLISH_PROPERTY(OptionsSize)
  PUBLISH_PROPERTY(OptionsView)
  PUBLISH_PROPERTY_DEFAULT(SupportedCustomDraw, false)
  PUBLISH_PROPERTY_EX(ScaleFonts, ScaleFonts, SetScaleFonts, true)
  PUBLISH_PROPERTY_EX(Font, GetFont, SetFont)
  PUBLISH_PROPERTY(OnCustomDrawBandCell)
  PUBLISH_PROPERTY(OnCustomDrawCell)
  PUBLISH_PROPERTY(OnCustomDrawCardRowCaptionCell)
  PUBLISH_PROPERTY(OnCustomDrawCardRowDataCell)
  PUBLISH_PROPERTY(OnCustomDrawFilterBar)
  PUBLISH_PROPERTY(OnCustomDrawFooterCell)
  PUBLISH_PROPERTY(OnCustomDrawHeaderCell)
  PUBLISH_PROPERTY(OnCustomDrawLevelCaption)
END_PUBLISHED(TdxGridReportLink, TBasedxReportLink)

void dxGridLinkRegisterReportLink() {
  // Ties three classes together: this link, the grid component it prints and the window that edits
  // its options. The component class named is TcxGrid, although Grid() accepts any TcxCustomGrid.
  dxPSRegisterReportLink(TdxReportLinkClass::Of<TdxGridReportLink>(), TcxGrid::StaticClass(),
                         TdxReportLinkDesignerClass::Of<TdxfmGridReportLinkDesignWindow>());
}

TdxGridReportLink::TdxGridReportLink(TComponent* AOwner)
    : TBasedxReportLink(AOwner),
      FAttributeHostInfoServices(std::make_unique<TdxGridAttributeHostInfoServices>(this)) {
  // The groups must be created first, because RestoreDefaults calls into each of them through its
  // pointer. The rebuild flag is cleared last, so a request raised while the defaults were being
  // set does not survive construction.
  CreateOptions();
  RestoreDefaults();
  SetRebuildNeeded(false);
}

TdxGridReportLink::~TdxGridReportLink() { DestroyOptions(); }

namespace {
// Creates an option group from a class reference and stores it in a field of the more specific
// type G. A class that does not derive from G raises EInvalidCast, and the unique_ptr still owns
// the new object then, so it is freed.
template <class G>
void MakeGroup(std::unique_ptr<G>& AField, TdxGridReportLinkOptionsClass AClass,
               TdxGridReportLink* ALink) {
  std::unique_ptr<TdxGridReportLinkOptions> group = AClass.Create(ALink);
  auto* typed = dynamic_cast<G*>(group.get());
  if (!typed)
    throw EInvalidCast(AnsiString("The option group class ") + AClass->Name + " is not a " +
                       G::StaticClass()->Name);
  // Ownership moves from the base pointer to the typed one. The release must wait until the cast
  // has succeeded, and without it both pointers would delete the same object.
  group.release();
  AField.reset(typed);
}
} // namespace

// The class of each group comes from a getter, and MakeGroup checks it against the field. If one
// creation throws, the groups made before it are freed by their own fields.
void TdxGridReportLink::CreateOptions() {
  MakeGroup(FOptionsCards, GetOptionsCardsClass(), this);
  MakeGroup(FOptionsDetails, GetOptionsDetailsClass(), this);
  MakeGroup(FOptionsExpanding, GetOptionsExpandingClass(), this);
  MakeGroup(FOptionsFormatting, GetOptionsFormattingClass(), this);
  MakeGroup(FOptionsOnEveryPage, GetOptionsOnEveryPageClass(), this);
  MakeGroup(FOptionsPagination, GetOptionsPaginationClass(), this);
  MakeGroup(FOptionsPreview, GetOptionsPreviewClass(), this);
  MakeGroup(FOptionsRefinements, GetOptionsRefinementsClass(), this);
  MakeGroup(FOptionsSelection, GetOptionsSelectionClass(), this);
  MakeGroup(FOptionsSize, GetOptionsSizeClass(), this);
  MakeGroup(FOptionsView, GetOptionsViewClass(), this);
}

// Frees the groups in the reverse of their creation order, whatever order the fields are declared
// in. Afterwards the pointers are null, so methods that read options, such as GetPrintedView, must
// not be called any more.
void TdxGridReportLink::DestroyOptions() {
  FOptionsView.reset();
  FOptionsSize.reset();
  FOptionsSelection.reset();
  FOptionsRefinements.reset();
  FOptionsPreview.reset();
  FOptionsPagination.reset();
  FOptionsOnEveryPage.reset();
  FOptionsFormatting.reset();
  FOptionsExpanding.reset();
  FOptionsDetails.reset();
  FOptionsCards.reset();
}

// Defines one class getter for each group: the name OptionsCards yields GetOptionsCardsClass. The
// second argument must be the type of the matching field or a descendant, or MakeGroup throws
// during construction.
#define DX_OPTIONS_CLASS(Name, Cls)                                                                \
  TdxGridReportLinkOptionsClass TdxGridReportLink::Get##Name##Class() const {                      \
    return TdxGridReportLinkOptionsClass::Of<Cls>();                                               \
  }
DX_OPTIONS_CLASS(OptionsCards, TdxGridReportLinkOptionsCards)
DX_OPTIONS_CLASS(OptionsDetails, TdxGridReportLinkOptionsDetails)
DX_OPTIONS_CLASS(OptionsExpanding, TdxGridReportLinkOptionsExpanding)
DX_OPTIONS_CLASS(OptionsFormatting, TdxGridReportLinkOptionsFormatting)
DX_OPTIONS_CLASS(OptionsOnEveryPage, TdxGridReportLinkOptionsOnEveryPage)
DX_OPTIONS_CLASS(OptionsPagination, TdxGridReportLinkOptionsPagination)
DX_OPTIONS_CLASS(OptionsPreview, TdxGridReportLinkOptionsPreview)
DX_OPTIONS_CLASS(OptionsRefinements, TdxGridReportLinkOptionsRefinements)
DX_OPTIONS_CLASS(OptionsSelection, TdxGridReportLinkOptionsSelection)
DX_OPTIONS_CLASS(OptionsSize, TdxGridReportLinkOptionsSize)
DX_OPTIONS_CLASS(OptionsView, TdxGridReportLinkOptionsView)
#undef DX_OPTIONS_CLASS

void TdxGridReportLink::SetSupportedCustomDraw(bool Value) {
  // An unchanged value leaves here, so setting the same state again does not cost a rebuild.
  if (!SetIfChanged(FSupportedCustomDraw, Value)) return;
  SetRebuildNeeded(true);
}

template <class E> void TdxGridReportLink::SetHandler(E& AField, const E& AValue) {
  if (AField.Method().Code == AValue.Method().Code) return;
  AField = AValue;
  // With custom drawing off, IsSupportedCustomDraw answers false for any item, so a new handler
  // cannot affect the report and no rebuild is asked for. Switching the option on later requests
  // one by itself.
  if (FSupportedCustomDraw) SetRebuildNeeded(true);
}

void TdxGridReportLink::SetOnCustomDrawBandCell(TdxGridReportLinkCustomDrawBandCellEvent Value) {
  SetHandler(FOnCustomDrawBandCell, Value);
}
void TdxGridReportLink::SetOnCustomDrawCell(TdxGridReportLinkCustomDrawCellEvent Value) {
  SetHandler(FOnCustomDrawCell, Value);
}
void TdxGridReportLink::SetOnCustomDrawCardRowCaptionCell(
    TdxGridReportLinkCustomDrawCardRowCaptionCellEvent Value) {
  SetHandler(FOnCustomDrawCardRowCaptionCell, Value);
}
void TdxGridReportLink::SetOnCustomDrawCardRowDataCell(
    TdxGridReportLinkCustomDrawCardRowDataCellEvent Value) {
  SetHandler(FOnCustomDrawCardRowDataCell, Value);
}
void TdxGridReportLink::SetOnCustomDrawFilterBar(TdxGridReportLinkCustomDrawFilterBarEvent Value) {
  SetHandler(FOnCustomDrawFilterBar, Value);
}
void TdxGridReportLink::SetOnCustomDrawFooterCell(
    TdxGridReportLinkCustomDrawFooterCellEvent Value) {
  SetHandler(FOnCustomDrawFooterCell, Value);
}
void TdxGridReportLink::SetOnCustomDrawHeaderCell(
    TdxGridReportLinkCustomDrawHeaderCellEvent Value) {
  SetHandler(FOnCustomDrawHeaderCell, Value);
}
void TdxGridReportLink::SetOnCustomDrawLevelCaption(
    TdxGridReportLinkCustomDrawLevelCaptionEvent Value) {
  SetHandler(FOnCustomDrawLevelCaption, Value);
}

// Null both when no component is set and when the component is not a grid, so callers have to test
// the result.
TcxCustomGrid* TdxGridReportLink::Grid() const { return dynamic_cast<TcxCustomGrid*>(Component()); }

// Starts from the focused view and, unless the options say to start there, climbs to the view of
// the top level. With the focus in a detail two levels down, the loop passes the parent level and
// stops at the top one, whose view is printed. If that level has no view, the focused one is used,
// and null comes back when there is no grid or no focused view.
TcxCustomGridView* TdxGridReportLink::GetPrintedView() const {
  TcxCustomGrid* grid = Grid();
  TcxCustomGridView* view = grid ? grid->FocusedView() : nullptr;
  if (!view || FOptionsDetails->StartFromFocusedView()) return view;
  TcxGridLevel* level = view->Level();
  while (level && !level->IsTopLevel()) level = level->Parent();
  return level && level->GridView() ? level->GridView() : view;
}

std::unique_ptr<TdxCustomGridViewAdapter>
TdxGridReportLink::CreateViewAdapter(TdxCustomGridViewAdapter* AMaster, TcxCustomGridView* AView) {
  // AMaster is null for the view a report starts from. The result can be null, and the callers
  // here test for it.
  return TdxGridViewAdaptersFactory::Instance()->CreateAdapter(AMaster, AView);
}

// Derives the four flags from the printed view. PrepareBuild and DoBeforeDesignReport both call
// it, since the grid may have changed since the last time.
void TdxGridReportLink::CalculateViewState() {
  // Cleared before the view is looked up, so that a link without a view reports false for all of
  // them instead of keeping old answers.
  FHasExpandedDetails = FIsMasterDetailView = FIsCardView = FCanUseOnEveryPageMode = false;
  TcxCustomGridView* view = GetPrintedView();
  if (!view) return;
  FIsMasterDetailView = view->IsDetail() || view->IsMaster();
  std::unique_ptr<TdxCustomGridViewAdapter> adapter = CreateViewAdapter(nullptr, view);
  // Both options are needed: OnlyFocusedView has no effect on this flag unless printing also
  // starts from the focused view.
  const bool focusedOnly =
      FOptionsDetails->StartFromFocusedView() && FOptionsDetails->OnlyFocusedView();
  // Details count as expanded when the view is a master, printing is not limited to the focused
  // view and at least one master row is open.
  FHasExpandedDetails =
      view->IsMaster() && !focusedOnly && adapter && !adapter->AllMasterRowsCollapsed();
  FIsCardView = view->Is<TcxGridCardView>();
  // Depends on the flag set just above. A master view with one open row cannot use the mode, but
  // the same view can once printing is limited to the focused view, provided that it has rows.
  FCanUseOnEveryPageMode = !FHasExpandedDetails && adapter && adapter->GetRowCount() > 0;
}

bool TdxGridReportLink::HasPageFooterCells() const {
  return FAttributeHostInfoServices->UsesPageFooterCell();
}

bool TdxGridReportLink::HasPageHeaderCells() const {
  return FAttributeHostInfoServices->UsesPageHeaderCell();
}

// Together with GetSoft3D this gives three cases: lfUltraFlat has no 3D effects, lfFlat has soft
// ones, and any other kind has 3D effects that are not soft.
bool TdxGridReportLink::GetEffects3D() const {
  return FOptionsFormatting->LookAndFeelKind() != lfUltraFlat;
}

bool TdxGridReportLink::GetSoft3D() const {
  return FOptionsFormatting->LookAndFeelKind() == lfFlat;
}

void TdxGridReportLink::AddRowPageBreaks(TdxReportItem* AItem) {
  auto* visual = dynamic_cast<TdxReportVisualItem*>(AItem);
  if (!visual) return;
  // Absolute coordinates are needed because the positions from all items go into one list for the
  // whole report. They stay in screen pixels until ConvertCoords scales them.
  const TRect r = visual->GetAbsoluteRect();
  AddRowPageBreak(r.Top);
  AddRowPageBreak(r.Bottom);
}

void TdxGridReportLink::AddHardPageBreaks(TdxReportCells* Cells, std::vector<int>& Horz,
                                          std::vector<int>& Vert) {
  TBasedxReportLink::AddHardPageBreaks(Cells, Horz, Vert);
  // These assignments replace what the inherited call left in the two lists. Column positions go
  // to Horz and row positions to Vert.
  Horz = FColumnPageBreaks;
  Vert = FRowPageBreaks;
}

// The break positions have to be scaled by the same ratio as the report's coordinates, or pages
// would be cut in the wrong places. At 96 pixels per inch, position 48 becomes half of the report
// units per inch. MulDiv multiplies in 64 bits and rounds to the nearest unit. The lists are
// overwritten in place, so this may run once per build.
void TdxGridReportLink::ConvertCoords() {
  TBasedxReportLink::ConvertCoords();
  const int numerator = GetReportUnitsPerInch(), denominator = GetScreenPixelsPerInch();
  for (int& x : FColumnPageBreaks) x = MulDiv(x, numerator, denominator);
  for (int& y : FRowPageBreaks) y = MulDiv(y, numerator, denominator);
}

// ---------------------------------------------------------------------------------------------
void TdxGridReportLink::PrepareBuild() {
  // The screen's device context, held for the length of the build. It has to be given back with
  // ReleaseDC, which UnprepareBuild does.
  FMeasureDC = GetDC(0);
  // The lists still hold the last build's positions, already converted to report units, which must
  // not mix with new ones in pixels.
  FColumnPageBreaks.clear();
  FRowPageBreaks.clear();
  // Rows are expanded before CalculateViewState, which looks at collapsed master rows and the row
  // count. In the other order the flags would describe the grid as it was before the expansion.
  if (FOptionsExpanding->ExpandMasterRows() || FOptionsExpanding->ExpandGroupRows()) ExpandRows();
  // The map goes into a shared registry, not into this link, so it would outlast the build if it
  // were not taken out again. The flag records that this build put it there.
  if (FOptionsRefinements->DisplayGraphicsAsText()) {
    TdxGridColumnTypeMaps::Instance()->RegisterMap(
        TdxPSDataMapClass::Of<TdxPSGraphicAsTextDataMap>());
    FGraphicsAsTextRegistered = true;
  }
  CalculateViewState();
  // Comes last, when the rows are expanded and the view flags are up to date.
  FAttributeHostInfoServices->Initialize();
}

void TdxGridReportLink::UnprepareBuild() {
  // The registration made by PrepareBuild is undone whatever the option says now.
  if (FGraphicsAsTextRegistered) {
    TdxGridColumnTypeMaps::Instance()->UnregisterMap(
        TdxPSDataMapClass::Of<TdxPSGraphicAsTextDataMap>());
    FGraphicsAsTextRegistered = false;
  }
  // Testing and then zeroing the handle makes a second call harmless.
  if (FMeasureDC) ReleaseDC(0, FMeasureDC);
  FMeasureDC = 0;
}

void TdxGridReportLink::ExpandRows() {
  // The adapter gets the printed view itself, not a copy, and UnprepareBuild does not collapse the
  // rows again.
  std::unique_ptr<TdxCustomGridViewAdapter> adapter = CreateViewAdapter(nullptr, GetPrintedView());
  if (!adapter) return;
  adapter->ExpandRows(FOptionsExpanding->ExpandMasterRows(), FOptionsExpanding->ExpandGroupRows(),
                      !FOptionsDetails->OnlyFocusedView());
}

// Does more than its name says: after the inherited work it builds the whole report into Cells.
// Without a component nothing happens at all, and without a view to print only the inherited part
// runs.
void TdxGridReportLink::PrepareFonts(TdxReportCells* Cells) {
  if (!Component()) return;
  TBasedxReportLink::PrepareFonts(Cells);
  TcxCustomGridView* view = GetPrintedView();
  if (!view) return;
  PrepareBuild();
  // Ensures that the device context and the map registration are given back even if building or
  // fitting throws.
  TScopeExit unprepare([this] { UnprepareBuild(); });
  BuildView(view);
  // Fitting must follow BuildView, because the size of a root cell is taken from the children
  // created there. The footer and header roots are fitted only when they exist.
  FitRootCell(Cells->Cells());
  if (Cells->HasFooterCell()) FitRootCell(Cells->GetFooterCell());
  if (Cells->HasHeaderCell()) FitRootCell(Cells->GetHeaderCell());
}

// Creates the builder for the view and runs it inside a formatter scope. A view for which the
// factory has no builder leaves the report without rows, and no error is raised.
void TdxGridReportLink::BuildView(TcxCustomGridView* AView) {
  std::unique_ptr<TdxCustomGridViewBuilder> builder =
      TdxGridViewBuildersFactory::Instance()->CreateBuilder(this, nullptr, AView);
  if (!builder) return;
  // A borrowed pointer to the local builder. The scope guard resets it on every way out, and since
  // locals are destroyed in reverse order, this happens before the builder itself is gone.
  FRootBuilder = builder.get();
  TScopeExit forget([this] { FRootBuilder = nullptr; });
  TdxGridViewBuildScope build(builder->GetFormatter());
  ProduceRows(builder->GetFormatter());
  // Reached only when the rows were produced without an exception. After a throw, just the
  // destructor of the scope runs.
  build.Finish();
}

void TdxGridReportLink::ProduceRows(TdxCustomGridViewFormatter*) {
  // The pointer is set only while BuildView is running, so a call at any other time does nothing.
  if (FRootBuilder) FRootBuilder->Build();
}

// Sizes a root cell to its children: the widest one gives the width and the last one the bottom.
// With widths 300, 500 and 400 and a last bottom of 900, the result is (0, 0, 500, 900). This
// relies on the children starting at the left edge and being stacked in order.
void TdxGridReportLink::FitRootCell(TdxReportCell* ACell) {
  // An empty cell keeps its bounds. Without this test the index of the last child would be -1.
  if (!ACell || ACell->GetCellCount() == 0) return;
  int width = 0;
  for (int i = 0; i < ACell->GetCellCount(); ++i)
    width = std::max(width, ACell->GetCell(i)->Width());
  TdxReportCell* last = ACell->GetCell(ACell->GetCellCount() - 1);
  ACell->SetBoundsRect(TRect(0, 0, width, last->BoundsRect().Bottom));
}

// ---------------------------------------------------------------------------------------------
int TdxGridReportLink::GetItemCustomDrawInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) {
  // Resets the record, so a caller may reuse one and nothing from an earlier item shows through.
  // This is also the answer when no helper is found.
  AInfo = TdxGridAttributeInfo();
  // The view is found from the item, not from GetPrintedView, because a report with expanded
  // details holds cells of several views.
  TcxCustomGridView* view = TdxCustomGridViewHelper::GetGridView(AItem);
  TdxGridViewHelperClass helper = TdxViewHelpersFactory::Instance()->GetHelperClass(view);
  if (!helper) return AInfo.Kind;
  helper.Create(view)->GetAttributeInfo(AItem, AInfo);
  return AInfo.Kind;
}

// Tells whether an item of this kind has a handler to call. The cases must match those of
// CustomDrawItem, which does the calling. Both footer kinds share one event, and an unlisted kind
// counts as having none.
bool TdxGridReportLink::IsCustomDrawHandlerAssigned(int AKind) const {
  switch (AKind) {
  case dxGridAttributeBandHeader: return FOnCustomDrawBandCell.Assigned();
  case dxGridAttributeCardRowCaption: return FOnCustomDrawCardRowCaptionCell.Assigned();
  case dxGridAttributeCardRowData: return FOnCustomDrawCardRowDataCell.Assigned();
  case dxGridAttributeFilterBar: return FOnCustomDrawFilterBar.Assigned();
  case dxGridAttributeFooterCell:
  case dxGridAttributeGroupFooterCell: return FOnCustomDrawFooterCell.Assigned();
  case dxGridAttributeHeaderCell: return FOnCustomDrawHeaderCell.Assigned();
  case dxGridAttributeLevelCaption: return FOnCustomDrawLevelCaption.Assigned();
  case dxGridAttributeCell: return FOnCustomDrawCell.Assigned();
  default: return false;
  }
}

bool TdxGridReportLink::IsSupportedCustomDraw(TAbstractdxReportCellData* AItem) {
  // The cheap tests come first, so nothing is classified while custom drawing is off.
  if (!FSupportedCustomDraw || !AItem) return false;
  TdxGridAttributeInfo info;
  return IsCustomDrawHandlerAssigned(GetItemCustomDrawInfo(AItem, info));
}

// Classifies the item again, this time keeping the details, and fires the event for its kind. The
// details come in general types and are cast to what the event expects, so a handler receives null
// wherever the object is of another class.
void TdxGridReportLink::CustomDrawItem(TAbstractdxReportCellData* AItem, TCanvas* ACanvas,
                                       bool& ADone) {
  TdxGridAttributeInfo info;
  // Null when the item is not a text cell. The two data cell events pass AItem itself instead, so
  // their handlers get the item whatever its class is.
  auto* text = dynamic_cast<TdxReportCellString*>(AItem);
  TcxGridColumn* column = nullptr;
  switch (GetItemCustomDrawInfo(AItem, info)) {
  case dxGridAttributeBandHeader:
    DoCustomDrawBandCell(ACanvas, dynamic_cast<TcxGridBandedTableView*>(info.GridView),
                         dynamic_cast<TcxGridBand*>(info.Band), text, ADone);
    break;
  case dxGridAttributeCardRowCaption:
    // For card views the general fields are used in their own way: Record carries the card and
    // Column the card row.
    DoCustomDrawCardRowCaptionCell(ACanvas, dynamic_cast<TcxGridCardView*>(info.GridView),
                                   dynamic_cast<TcxGridCard*>(info.Record),
                                   dynamic_cast<TcxGridCardViewRow*>(info.Column), text, ADone);
    break;
  case dxGridAttributeCardRowData:
    DoCustomDrawCardRowDataCell(ACanvas, dynamic_cast<TcxGridCardView*>(info.GridView),
                                dynamic_cast<TcxGridCard*>(info.Record),
                                dynamic_cast<TcxGridCardViewRow*>(info.Column), AItem, ADone);
    break;
  case dxGridAttributeFilterBar:
    DoCustomDrawFilterBar(ACanvas, dynamic_cast<TcxCustomGridTableView*>(info.GridView), text,
                          ADone);
    break;
  case dxGridAttributeFooterCell:
  case dxGridAttributeGroupFooterCell:
    column = dynamic_cast<TcxGridColumn*>(info.Column);
    // One event serves both footer kinds, so the record and the level are passed along with the
    // column.
    DoCustomDrawFooterCell(ACanvas, dynamic_cast<TcxGridTableView*>(info.GridView), info.Record,
                           column, info.Level, text, ADone);
    break;
  case dxGridAttributeHeaderCell:
    column = dynamic_cast<TcxGridColumn*>(info.Column);
    DoCustomDrawHeaderCell(ACanvas, dynamic_cast<TcxGridTableView*>(info.GridView), column, text,
                           ADone);
    break;
  case dxGridAttributeLevelCaption:
    DoCustomDrawLevelCaption(ACanvas, info.GridView, text, ADone);
    break;
  case dxGridAttributeCell:
    column = dynamic_cast<TcxGridColumn*>(info.Column);
    DoCustomDrawCell(ACanvas, dynamic_cast<TcxCustomGridTableView*>(info.GridView), info.Record,
                     column, AItem, ADone);
    break;
  // ADone keeps the value it came with, as it also does when the matching event has no handler.
  default: break;
  }
}

// This and the following methods fire one event each, with the link as the sender. The assignment
// test is needed here because CustomDrawItem does not check for a handler before calling.
void TdxGridReportLink::DoCustomDrawBandCell(TCanvas* ACanvas, TcxGridBandedTableView* AView,
                                             TcxGridBand* ABand, TdxReportCellString* AnItem,
                                             bool& ADone) {
  if (FOnCustomDrawBandCell) FOnCustomDrawBandCell(this, ACanvas, AView, ABand, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawCell(TCanvas* ACanvas, TcxCustomGridTableView* AView,
                                         TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                         TAbstractdxReportCellData* AnItem, bool& ADone) {
  if (FOnCustomDrawCell) FOnCustomDrawCell(this, ACanvas, AView, ARecord, AColumn, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawCardRowCaptionCell(TCanvas* ACanvas, TcxGridCardView* AView,
                                                       TcxGridCard* ACard, TcxGridCardViewRow* ARow,
                                                       TdxReportCellString* AnItem, bool& ADone) {
  if (FOnCustomDrawCardRowCaptionCell)
    FOnCustomDrawCardRowCaptionCell(this, ACanvas, AView, ACard, ARow, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawCardRowDataCell(TCanvas* ACanvas, TcxGridCardView* AView,
                                                    TcxGridCard* ACard, TcxGridCardViewRow* ARow,
                                                    TAbstractdxReportCellData* AnItem,
                                                    bool& ADone) {
  if (FOnCustomDrawCardRowDataCell)
    FOnCustomDrawCardRowDataCell(this, ACanvas, AView, ACard, ARow, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawFilterBar(TCanvas* ACanvas, TcxCustomGridTableView* AView,
                                              TdxReportCellString* AnItem, bool& ADone) {
  if (FOnCustomDrawFilterBar) FOnCustomDrawFilterBar(this, ACanvas, AView, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawFooterCell(TCanvas* ACanvas, TcxGridTableView* AView,
                                               TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                               int ALevel, TdxReportCellString* AnItem,
                                               bool& ADone) {
  if (FOnCustomDrawFooterCell)
    FOnCustomDrawFooterCell(this, ACanvas, AView, ARecord, AColumn, ALevel, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawHeaderCell(TCanvas* ACanvas, TcxGridTableView* AView,
                                               TcxGridColumn* AColumn, TdxReportCellString* AnItem,
                                               bool& ADone) {
  if (FOnCustomDrawHeaderCell)
    FOnCustomDrawHeaderCell(this, ACanvas, AView, AColumn, AnItem, ADone);
}
void TdxGridReportLink::DoCustomDrawLevelCaption(TCanvas* ACanvas, TcxCustomGridView* AView,
                                                 TdxReportCellString* AnItem, bool& ADone) {
  if (FOnCustomDrawLevelCaption) FOnCustomDrawLevelCaption(this, ACanvas, AView, AnItem, ADone);
}

bool TdxGridReportLink::GetRebuildOnPageParamsChange(int UpdateCodes) const {
  // Both lay the view out to the page width.
  TcxCustomGridView* view = GetPrintedView();
  const bool cards = view && view->Is<TcxGridCardView>();
  // Other bits alone never cause a rebuild: 6 contains the 4 and passes the mask, while 2 gives
  // zero. Passing is not enough, since a view that is not a card view also needs AutoWidth to be
  // on.
  return (UpdateCodes & (1 | 4)) && (cards || FOptionsSize->AutoWidth());
}

// ---------------------------------------------------------------------------------------------
void TdxGridReportLink::Assign(TPersistent* Source) {
  // The groups are copied by value into the link's existing ones, so both links keep their own
  // objects. The event handlers are not copied here.
  if (auto* link = dynamic_cast<TdxGridReportLink*>(Source)) {
    FOptionsCards->Assign(link->FOptionsCards.get());
    FOptionsDetails->Assign(link->FOptionsDetails.get());
    FOptionsExpanding->Assign(link->FOptionsExpanding.get());
    FOptionsFormatting->Assign(link->FOptionsFormatting.get());
    FOptionsOnEveryPage->Assign(link->FOptionsOnEveryPage.get());
    FOptionsPagination->Assign(link->FOptionsPagination.get());
    FOptionsPreview->Assign(link->FOptionsPreview.get());
    FOptionsRefinements->Assign(link->FOptionsRefinements.get());
    FOptionsSelection->Assign(link->FOptionsSelection.get());
    FOptionsSize->Assign(link->FOptionsSize.get());
    FOptionsView->Assign(link->FOptionsView.get());
    // Uses the setter and not the field, so a difference also requests a rebuild.
    SetSupportedCustomDraw(link->FSupportedCustomDraw);
  }
  // Runs for any source, because a link of another kind may still have the common settings to
  // offer.
  TBasedxReportLink::Assign(Source);
}

// Needs all the groups to exist, which is why the constructor creates them before calling it.
void TdxGridReportLink::RestoreDefaults() {
  TBasedxReportLink::RestoreDefaults();
  FOptionsCards->RestoreDefaults();
  FOptionsDetails->RestoreDefaults();
  FOptionsExpanding->RestoreDefaults();
  FOptionsFormatting->RestoreDefaults();
  FOptionsOnEveryPage->RestoreDefaults();
  FOptionsPagination->RestoreDefaults();
  FOptionsPreview->RestoreDefaults();
  FOptionsRefinements->RestoreDefaults();
  FOptionsSelection->RestoreDefaults();
  FOptionsSize->RestoreDefaults();
  FOptionsView->RestoreDefaults();
  SetSupportedCustomDraw(false);
}

// Takes the options over from the grid's current settings, as far as the printed view has them.
// Each early return leaves the remaining options as they were: without a grid only the inherited
// part applies, and a view that is not a TcxGridTableView gets no preview, footer or header
// settings.
void TdxGridReportLink::RestoreFromOriginal() {
  TBasedxReportLink::RestoreFromOriginal();
  TcxCustomGrid* grid = Grid();
  if (!grid) return;
  FOptionsFormatting->SetLookAndFeelKind(grid->LookAndFeel()->Kind());
  // Captions are switched on when the grid shows detail tabs at any position.
  FOptionsView->SetCaption(grid->RootLevelOptions()->DetailTabsPosition() != dtpNone);
  TcxCustomGridView* printed = GetPrintedView();
  // Set here because the code further down, which reads the filter box state, handles table views
  // only.
  if (printed && printed->Is<TcxGridCardView>()) FOptionsView->SetFilterBar(false);
  auto* table = dynamic_cast<TcxGridTableView*>(printed);
  if (!table) return;
  TcxGridPreview* preview = table->Preview();
  FOptionsPreview->SetAutoHeight(preview->AutoHeight());
  FOptionsPreview->SetMaxLineCount(preview->MaxLineCount());
  FOptionsPreview->SetVisible(preview->Visible());
  // The filter bar where the view shows its filter box.
  FOptionsView->SetFilterBar(table->Filtering()->IsFilterBoxShown());
  FOptionsView->SetFooters(table->OptionsView()->Footer());
  // The grid has several modes for group footers but the report has a single switch, so any mode
  // other than gfInvisible turns it on.
  FOptionsView->SetGroupFooters(table->OptionsView()->GroupFooters() != gfInvisible);
  FOptionsView->SetHeaders(table->OptionsView()->Header());
  // Band headers exist only in banded views. For a plain table view the option keeps its value.
  if (auto* banded = dynamic_cast<TcxGridBandedTableView*>(table))
    FOptionsView->SetBandHeaders(banded->OptionsView()->BandHeaders());
}

void TdxGridReportLink::DoBeforeDesignReport(TComponent* Designer) {
  // Refreshes the flags before the designer starts, so they describe the grid as it is now and not
  // as it was at the last build.
  CalculateViewState();
  // The designer opens on its first page.
  if (auto* window = dynamic_cast<TdxfmGridReportLinkDesignWindow*>(Designer))
    window->SetActivePageIndex(0);
  TBasedxReportLink::DoBeforeDesignReport(Designer);
}
