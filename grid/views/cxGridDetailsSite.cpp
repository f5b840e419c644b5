/*
 * Measures, places and draws the area in which a grid shows detail views: a frame, an optional
 * strip of tabs and the active view. A site builds its strip in Initialize, the strip builds its
 * tabs, and a tab asks back through the strip for the site's painter, canvas and active level.
 * Sizes are measured first, Calculate then stores the bounds, and painting and hit testing read
 * them, so they need a finished layout. A master row's site keeps its sizes in the row's cache
 * entry, while the grid's own site takes the grid's client area. A left press on a tab goes to the
 * site, which passes the level on to the row or the grid.
 */
#include "grid/views/cxGridDetailsSite.h"

#include <algorithm>
#include <limits>

#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS_FACTORY(TcxGridMasterRowDetailsTabHitTest, TcxGridDetailsSiteTabHitTest)
IMPLEMENT_CLASS(TcxCustomGridDetailsSiteTabViewInfo, TcxCustomGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteLeftTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteTopTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo)
IMPLEMENT_CLASS(TcxCustomGridDetailsSiteTabsViewInfo, TObject)
IMPLEMENT_CLASS(TcxGridDetailsSiteLeftTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteTopTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)
IMPLEMENT_CLASS(TcxCustomGridDetailsSiteViewInfo, TComponent)
IMPLEMENT_CLASS(TcxGridDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
IMPLEMENT_CLASS(TcxGridTopDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteTabPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridDetailsSitePainter, TObject)

namespace {
// Counts which of two opposite sides carry a border, so that a tab grows by 0, 1 or 2 border
// widths in that direction.
int BorderCount(TcxBorders ABorders, TcxBorder A, TcxBorder B) {
  return (ABorders.Contains(A) ? 1 : 0) + (ABorders.Contains(B) ? 1 : 0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Tab hit test

TcxCustomGridRecord* TcxGridMasterRowDetailsTabHitTest::MasterRow() const {
  // A view that is not a table view, a negative index and an index the view data no longer has all
  // give null, so the result must be tested. The lookup goes by index alone: the row returned is
  // the one that holds the index now.
  auto* view = dynamic_cast<TcxCustomGridTableView*>(MasterView);
  if (!view || MasterRowIndex < 0) return nullptr;
  TcxCustomGridTableViewData* data = view->TableViewData();
  return data->IsValidRecordIndex(MasterRowIndex) ? data->GetRecord(MasterRowIndex) : nullptr;
}

void TcxGridMasterRowDetailsTabHitTest::Clear() {
  TcxGridDetailsSiteTabHitTest::Clear();
  Level = nullptr;
  Grid = nullptr;
  MasterView = nullptr;
  // The empty value is -1 because 0 is the index of a real row; MasterRow answers null for it.
  MasterRowIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Tabs

TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo(
    TcxCustomGridDetailsSiteTabsViewInfo* ATabs, TcxGridLevel* ALevel)
    : FTabs(ATabs), FLevel(ALevel) {}

TcxCustomGridDetailsSiteViewInfo* TcxCustomGridDetailsSiteTabViewInfo::Site() const {
  return FTabs->Site();
}

// The strip makes its tabs from the visible child levels in order, so the level's visible index is
// also the tab's place in FItems, provided that the visible levels are still those the strip was
// built from.
int TcxCustomGridDetailsSiteTabViewInfo::Index() const { return FLevel->VisibleIndex(); }

bool TcxCustomGridDetailsSiteTabViewInfo::IsActive() const {
  return Site()->GetActiveLevel() == FLevel;
}

// A place outside the strip counts as not active, so the first and the last tab keep their outer
// border.
bool TcxCustomGridDetailsSiteTabViewInfo::IsNeighbourActive(int ADelta) const {
  const int i = Index() + ADelta;
  return i >= 0 && i < FTabs->Count() && FTabs->Items(i)->IsActive();
}

int TcxCustomGridDetailsSiteTabViewInfo::TabBorderSize() const {
  return Site()->GetLookAndFeelPainter()->TabFrameWidth(FTabs->GetIsVertical());
}

TcxCanvas* TcxCustomGridDetailsSiteTabViewInfo::GetCanvas() { return Site()->GetCanvas(); }

TcxControl* TcxCustomGridDetailsSiteTabViewInfo::GetControl() { return Site()->GetControl(); }

TcxCustomGridHitTestClass TcxCustomGridDetailsSiteTabViewInfo::GetHitTestClass() {
  return Site()->GetTabHitTestClass();
}

bool TcxCustomGridDetailsSiteTabViewInfo::GetHotTrack() {
  return Site()->GetLookAndFeelPainter()->TabHotTracks(FTabs->GetIsVertical());
}

AnsiString TcxCustomGridDetailsSiteTabViewInfo::GetText() { return FLevel->Caption(); }

TRect TcxCustomGridDetailsSiteTabViewInfo::GetTextAreaBounds() {
  TRect r = TcxCustomGridCellViewInfo::GetTextAreaBounds();
  r.Left += 5;
  r.Right -= 5;
  return r;
}

void TcxCustomGridDetailsSiteTabViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  Site()->Level()->Styles()->GetTabParams(FLevel, AParams);
  // The styles may leave the font unset, and the control's font then stands in. Without a control
  // it stays null, which is why TextWidth tests the font before selecting it.
  if (!AParams.Font)
    if (TcxControl* control = GetControl()) AParams.Font = control->Font();
}

void TcxCustomGridDetailsSiteTabViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  // The cast rests on GetTabHitTestClass, which answers TcxGridDetailsSiteTabHitTest or a class
  // derived from it. An override must keep to that family.
  auto* tab = static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
  tab->Level = FLevel;
  tab->Grid = FLevel->Grid();
  // The site comes last, as it adds what the tab does not know (the master view and row index) and
  // may replace the grid set above.
  Site()->InitTabHitTest(AHitTest);
}

bool TcxCustomGridDetailsSiteTabViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest,
                                                    TMouseButton AButton, TShiftState AShift) {
  // The base cell sees the press of each button first and its result is dropped; whether the press
  // counts as handled depends on the left button alone.
  TcxCustomGridCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton != mbLeft) return false;
  // The change lays the row out anew: this tab may be gone when it returns.
  Site()->ChangeActiveTab(FLevel);
  // A constant is returned and no member is read here, since the tab may already have been freed
  // by the change of level.
  return true;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxCustomGridDetailsSiteTabViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDetailsSiteTabPainter>(ACanvas, this);
}

int TcxCustomGridDetailsSiteTabViewInfo::TextHeight() {
  EnsureParams();
  return AddCellTextMargin(GetCanvas()->GetFontHeight(Params.Font));
}

// The 5 pixels kept free on each side of the text, and the cell's own text margin of 2 on each
// side inside which they lie: a tab only as wide as text + 10 would cut its last letters.
int TcxCustomGridDetailsSiteTabViewInfo::TextMargins() { return 2 * 5 + 2 * 2; }

// The canvas measures with the font selected into it, so the tab's own font has to be set before
// the text is measured. The canvas keeps that font afterwards.
int TcxCustomGridDetailsSiteTabViewInfo::TextWidth() {
  EnsureParams();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  return canvas->TextWidth(GetText());
}

// The active tab has no right border and so opens towards the view. An inactive tab leaves out the
// top or bottom border on the side of the active tab, which draws its own there; two inactive tabs
// side by side both keep theirs.
TcxBorders TcxGridDetailsSiteLeftTabViewInfo::CalculateBorders() {
  if (IsActive()) return {bLeft, bTop, bBottom};
  TcxBorders borders{bLeft, bRight};
  if (!IsNeighbourActive(-1)) borders.Include(bTop);
  if (!IsNeighbourActive(1)) borders.Include(bBottom);
  return borders;
}

// The active tab is two border widths longer than its text and borders need. With a text height of
// 17 and a border of 1, the active tab takes 17 + 2 + 2 = 21, an inactive one beside it 17 + 1 =
// 18, and one with no active neighbour 17 + 2 = 19.
int TcxGridDetailsSiteLeftTabViewInfo::CalculateAlong() {
  const int border = TabBorderSize();
  int height = TextHeight() + BorderCount(CalculateBorders(), bTop, bBottom) * border;
  if (IsActive()) height += 2 * border;
  return height;
}

// The active tab has one border in this direction and an inactive one two. A text 40 wide with a
// border of 1 needs 40 + 14 + 1 = 55 when active and 56 when not.
int TcxGridDetailsSiteLeftTabViewInfo::CalculateNaturalAcross() {
  return TextWidth() + TextMargins() +
         BorderCount(CalculateBorders(), bLeft, bRight) * TabBorderSize();
}

// Takes off the 5 that CalculateAcross added. What remains is the full width of an active tab; the
// strip's Calculate makes an inactive one narrower by the offset.
int TcxGridDetailsSiteLeftTabViewInfo::CalculateWidth() { return Tabs()->Width() - 5; }

// The rule of the left tabs turned to the top: the active tab is open at the bottom, towards the
// view, and an inactive one leaves out the left or right border next to the active tab.
TcxBorders TcxGridDetailsSiteTopTabViewInfo::CalculateBorders() {
  if (IsActive()) return {bLeft, bTop, bRight};
  TcxBorders borders{bTop, bBottom};
  if (!IsNeighbourActive(-1)) borders.Include(bLeft);
  if (!IsNeighbourActive(1)) borders.Include(bRight);
  return borders;
}

// Along a top strip the size follows the text, so tabs differ in width. A text 60 wide with a
// border of 1 gives 60 + 14 + 2 + 2 = 78 for the active tab and 60 + 14 + 1 = 75 for an inactive
// one beside it.
int TcxGridDetailsSiteTopTabViewInfo::CalculateAlong() {
  const int border = TabBorderSize();
  int width = TextWidth() + TextMargins() + BorderCount(CalculateBorders(), bLeft, bRight) * border;
  if (IsActive()) width += 2 * border;
  return width;
}

int TcxGridDetailsSiteTopTabViewInfo::CalculateNaturalAcross() {
  return TextHeight() + BorderCount(CalculateBorders(), bTop, bBottom) * TabBorderSize();
}

int TcxGridDetailsSiteTopTabViewInfo::CalculateHeight() { return Tabs()->Height() - 5; }

// --- The strip ---

TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo(
    TcxCustomGridDetailsSiteViewInfo* ASite)
    : FSite(ASite) {}

TcxCustomGridDetailsSiteTabsViewInfo::~TcxCustomGridDetailsSiteTabsViewInfo() = default;

// The descendants' constructors call this, because CreateTab is pure virtual here and cannot be
// reached from the base constructor. The tabs are a snapshot: levels shown or hidden later appear
// only in a newly built strip.
void TcxCustomGridDetailsSiteTabsViewInfo::CreateItems() {
  TcxGridLevel* level = FSite->Level();
  for (int i = 0; i < level->VisibleCount(); ++i)
    FItems.push_back(CreateTab(level->VisibleItems(i)));
}

// The 4 stands for the 2 pixels before the first tab, where Calculate starts, and 2 after the
// last. Tabs of 21, 18 and 19 make a strip of 62.
int TcxCustomGridDetailsSiteTabsViewInfo::CalculateAlong() {
  int along = 4;
  for (auto& tab : FItems) along += tab->CalculateAlong();
  return along;
}

// The tabs share the largest natural size. In a left strip, tabs of 55 and 56 give 56 + 5 + 3 =
// 64; a single tab of 55 gives 60, with no offset because there is no second tab to set apart.
int TcxCustomGridDetailsSiteTabsViewInfo::CalculateAcross() {
  int across = 0;
  for (auto& tab : FItems) across = std::max(across, tab->CalculateNaturalAcross());
  across += 5;
  if (Count() >= 2) across += GetInactiveTabOffset();
  return across;
}

// Even a strip without tabs measures 4 along and 5 across, so 0 can mark a size not measured yet.
// The size is kept for the life of the strip and does not follow a later change of caption, font
// or active tab.
int TcxCustomGridDetailsSiteTabsViewInfo::Height() {
  if (FHeight == 0) FHeight = GetIsVertical() ? CalculateAlong() : CalculateAcross();
  return FHeight;
}

int TcxCustomGridDetailsSiteTabsViewInfo::Width() {
  if (FWidth == 0) FWidth = GetIsVertical() ? CalculateAcross() : CalculateAlong();
  return FWidth;
}

TColor TcxCustomGridDetailsSiteTabsViewInfo::GetBackgroundColor() {
  TcxViewStyleParams params;
  FSite->Level()->Styles()->GetViewParams(TcxGridLevelStyles::lsTabsBackground, nullptr, nullptr,
                                          params);
  return params.Color;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& ABounds) {
  const bool vertical = GetIsVertical();
  Bounds = ABounds;
  // Only the extent across the tabs is the strip's own. Along them it keeps the bounds it was
  // given, even where the tabs need less or more.
  if (vertical) Bounds.Right = Bounds.Left + Width();
  else Bounds.Bottom = Bounds.Top + Height();
  const int across = (vertical ? Width() : Height()) - 5;
  const int offset = GetInactiveTabOffset();
  int x = Bounds.Left + 2, y = Bounds.Top + 2;
  // An active first tab begins one border earlier. Being two borders longer, it also ends one
  // border further than an inactive tab with both its end borders would.
  if (!FItems.empty() && FItems.front()->IsActive()) {
    if (vertical) y -= FItems.front()->TabBorderSize();
    else x -= FItems.front()->TabBorderSize();
  }
  // Active and inactive tabs end on the same edge beside the view, because the shift is taken off
  // the size again. In a left strip 64 wide, across is 59: the active tab runs from 2 to 61 and an
  // inactive one from 5 to 61.
  for (auto& tab : FItems) {
    const int along = tab->CalculateAlong();
    const int shift = tab->IsActive() ? 0 : offset;
    if (vertical) {
      tab->Calculate(x + shift, y, across - shift, along);
      y += along;
    } else {
      tab->Calculate(x, y + shift, along, across - shift);
      x += along;
    }
  }
}

// Null means that no tab claims the point, which includes the empty part of the strip; the site
// then goes on to ask the view.
TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTest(const TPoint& P) {
  for (auto& tab : FItems)
    if (TcxCustomGridHitTest* h = tab->GetHitTest(P)) return h;
  return nullptr;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Paint(TcxCanvas* ACanvas) {
  std::unique_ptr<TcxRegion> saved = ACanvas->GetClipRegion();
  // The former clip region returns on every way out, exceptions included. The site's painter
  // relies on it, since it fills the client area next and that lies outside the strip.
  TScopeExit restore([&] { ACanvas->SetClipRegion(std::move(saved), roSet); });
  ACanvas->IntersectClipRect(Bounds);
  ACanvas->SetBrushColor(GetBackgroundColor());
  ACanvas->FillRect(Bounds);
  FSite->GetLookAndFeelPainter()->DrawTabsFrame(ACanvas, GetRootBounds(), GetRootBorders(),
                                                GetIsVertical());
  // The tabs come after the frame because they reach one pixel into its band. The active tab, open
  // on that side, thus interrupts the frame's line.
  for (auto& tab : FItems) tab->Paint(ACanvas);
}

TcxGridDetailsSiteLeftTabsViewInfo::TcxGridDetailsSiteLeftTabsViewInfo(
    TcxCustomGridDetailsSiteViewInfo* ASite)
    : TcxCustomGridDetailsSiteTabsViewInfo(ASite) {
  CreateItems();
}

std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo>
TcxGridDetailsSiteLeftTabsViewInfo::CreateTab(TcxGridLevel* ALevel) {
  return std::make_unique<TcxGridDetailsSiteLeftTabViewInfo>(this, ALevel);
}

// A left strip can be longer than the view is high, so the site grows until all tabs fit;
// CalculateHeight may still cut the result to the maximum. The strip's width is not handled here,
// as NonClientWidth already counts it.
void TcxGridDetailsSiteLeftTabsViewInfo::AdjustSiteHeight(int& AHeight) {
  AHeight = std::max(AHeight, Height());
}

// The band of 4 pixels next to the view. The tabs end 3 pixels before the strip's edge, so they
// overlap the band by one pixel: in a strip 64 wide the band starts at 60 and the tabs end at 61.
TRect TcxGridDetailsSiteLeftTabsViewInfo::GetRootBounds() {
  return TRect(Bounds.Right - 4, Bounds.Top, Bounds.Right, Bounds.Bottom);
}

TcxGridDetailsSiteTopTabsViewInfo::TcxGridDetailsSiteTopTabsViewInfo(
    TcxCustomGridDetailsSiteViewInfo* ASite)
    : TcxCustomGridDetailsSiteTabsViewInfo(ASite) {
  CreateItems();
}

std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo>
TcxGridDetailsSiteTopTabsViewInfo::CreateTab(TcxGridLevel* ALevel) {
  return std::make_unique<TcxGridDetailsSiteTopTabViewInfo>(this, ALevel);
}

void TcxGridDetailsSiteTopTabsViewInfo::AdjustSiteWidth(int& AWidth) {
  AWidth = std::max(AWidth, Width());
}

TRect TcxGridDetailsSiteTopTabsViewInfo::GetRootBounds() {
  return TRect(Bounds.Left, Bounds.Bottom - 4, Bounds.Right, Bounds.Bottom);
}

// ---------------------------------------------------------------------------------------------
// The site

TcxCustomGridDetailsSiteViewInfo::TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel)
    : TComponent(nullptr), FLevel(ALevel) {}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo() {
  // The flag goes up before the tabs are freed, so that GetActiveGridView no longer fetches. By
  // now the descendant is gone, and its GetActiveGridViewValue is a pure virtual that must not be
  // called.
  FDestroying = true;
  FTabs.reset();
}

void TcxCustomGridDetailsSiteViewInfo::Initialize() { FTabs = CreateTabsViewInfo(); }

std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo>
TcxCustomGridDetailsSiteViewInfo::CreateTabsViewInfo() {
  // Without tabs the result is null, and the measuring, layout, hit test and paint steps test for
  // that.
  switch (FLevel->Options()->DetailTabsPosition()) {
  case dtpLeft: return std::make_unique<TcxGridDetailsSiteLeftTabsViewInfo>(this);
  case dtpTop: return std::make_unique<TcxGridDetailsSiteTopTabsViewInfo>(this);
  case dtpNone: break;
  }
  return nullptr;
}

void TcxCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The view is not owned here, so the notice is passed on to let the reference drop a view that
  // is being freed.
  FActiveView.Notification(AComponent, Operation);
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBackgroundColor() {
  TcxCustomGrid* grid = FLevel->Grid();
  return grid ? grid->Color() : clBtnFace;
}

TColor TcxCustomGridDetailsSiteViewInfo::GetFrameColor() { return FLevel->GetDetailFrameColor(); }

int TcxCustomGridDetailsSiteViewInfo::GetFrameWidth() {
  return FLevel->Options()->DetailFrameWidth();
}

// The strip is applied to an empty rectangle, so r.Top ends up as just what it takes from the
// height. With a frame of 1, a top strip of 24 gives 24 + 2 = 26, while a left strip moves only
// r.Left and gives 2.
int TcxCustomGridDetailsSiteViewInfo::NonClientHeight() {
  TRect r;
  if (FTabs) FTabs->AdjustClientBounds(r);
  return r.Top + 2 * GetFrameWidth();
}

int TcxCustomGridDetailsSiteViewInfo::NonClientWidth() {
  TRect r;
  if (FTabs) FTabs->AdjustClientBounds(r);
  return r.Left + 2 * GetFrameWidth();
}

// The strip is taken off before the frame, so the frame surrounds the view and not the tabs.
// Bounds of (0, 0, 300, 200) with a top strip of 24 and a frame of 1 leave (1, 25, 299, 199).
TRect TcxCustomGridDetailsSiteViewInfo::GetClientBounds() {
  TRect r = Bounds;
  if (FTabs) FTabs->AdjustClientBounds(r);
  const int frame = GetFrameWidth();
  InflateRect(r, -frame, -frame);
  return r;
}

// Looks at the reference as it stands and fetches nothing, so before the first GetActiveGridView
// the base answer is false.
bool TcxCustomGridDetailsSiteViewInfo::GetActiveGridViewExists() {
  TcxCustomGridView* view = FActiveView.Get();
  return view && !view->GetIsDestroying();
}

// The view is fetched once per site and a null answer is remembered as well. The flag is set
// before the fetch, so a call that comes back here meanwhile gets null instead of fetching again.
// A view already being destroyed is held back from callers.
TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::GetActiveGridView() {
  if (!FActiveViewFetched && !FDestroying) {
    FActiveViewFetched = true;
    FActiveView.Set(GetActiveGridViewValue());
  }
  TcxCustomGridView* view = FActiveView.Get();
  return view && !view->GetIsDestroying() ? view : nullptr;
}

void TcxCustomGridDetailsSiteViewInfo::CalculateViewSize(int& AWidth, int& AHeight,
                                                         bool& AFullyVisible, bool AWithHeight) {
  TcxCustomGridView* view = GetActiveGridView();
  if (!view) return;
  // The view is offered the site's maximum less tabs and frame: a maximum width of 400 with a left
  // strip of 64 and a frame of 1 leaves 334. Without a view the caller's values stay as they were.
  const TPoint max(GetMaxWidth() - NonClientWidth(), GetMaxHeight() - NonClientHeight());
  TcxCustomGridViewInfo* viewInfo = view->ViewInfo();
  // Measured aside: the detail's site is neither shown nor hidden meanwhile.
  const bool sizing = viewInfo->IsSizing();
  viewInfo->SetSizing(true);
  // The earlier value is put back rather than false, so that a measurement nested in another does
  // not end the outer one.
  TScopeExit restore([viewInfo, sizing] { viewInfo->SetSizing(sizing); });
  if (AWithHeight) viewInfo->CalculateHeight(max, AHeight, AFullyVisible);
  else viewInfo->CalculateWidth(max, AWidth);
}

int TcxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  int height = 0, width = 0;
  bool fully = true;
  if (GetActiveGridView()) CalculateViewSize(width, height, fully, true);
  else height = GetEmptyClientHeight();
  height += NonClientHeight();
  if (FTabs) FTabs->AdjustSiteHeight(height);
  // NormalHeight is the height wanted before the available room cuts it. With a frame of 1, no
  // tabs, no normal limit and a maximum of 300, a view reporting 120 and fully visible gives 122
  // for both; one reporting 500 and not fully visible gives a normal height of 502 and a height of
  // 300.
  NormalHeight = std::min(height, GetMaxNormalHeight());
  if (fully) height = std::max(std::min(height, GetMaxHeight()), 0);
  else height = GetMaxHeight();
  // A view that is not fully visible takes the whole maximum, which can be more than it reported,
  // and the normal height must not be less than the height in use.
  NormalHeight = std::max(NormalHeight, height);
  FullyVisible = fully;
  return height;
}

int TcxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  int width = 0, height = 0;
  bool fully = true;
  if (GetActiveGridView()) CalculateViewSize(width, height, fully, false);
  else width = GetEmptyClientWidth();
  width += NonClientWidth();
  if (FTabs) FTabs->AdjustSiteWidth(width);
  // GetMinWidth answers GetMaxWidth unless overridden, so the site normally takes the full width:
  // a need of 202 with a maximum of 400 gives 400. The maximum is applied last and wins over a
  // larger minimum.
  width = std::max(width, GetMinWidth());
  return std::min(width, GetMaxWidth());
}

int TcxCustomGridDetailsSiteViewInfo::GetNormalHeight() {
  GetHeight();
  return NormalHeight;
}

TcxCustomGridHitTestClass TcxCustomGridDetailsSiteViewInfo::GetTabHitTestClass() {
  return TcxCustomGridHitTestClass::Of<TcxGridDetailsSiteTabHitTest>();
}

void TcxCustomGridDetailsSiteViewInfo::Calculate(int ALeft, int ATop) {
  // Bounds has to be set first, because the strip is laid out in it and GetClientBounds derives
  // the view's rectangle from it.
  Bounds = TRect(ALeft, ATop, ALeft + GetWidth(), ATop + GetHeight());
  if (FTabs) FTabs->Calculate(Bounds);
  if (TcxCustomGridView* view = GetActiveGridView())
    view->ViewInfo()->MainCalculate(GetClientBounds());
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P) {
  if (FTabs)
    if (TcxCustomGridHitTest* h = FTabs->GetHitTest(P)) return h;
  if (!GetActiveGridViewExists()) return nullptr;
  TcxCustomGridView* view = GetActiveGridView();
  TcxGridSite* site = view->GetSite();
  // The view expects a point relative to its own site. With that site at (20, 30), the point (120,
  // 80) becomes (100, 50).
  return view->ViewInfo()->GetHitTest(TPoint(P.X - site->Left(), P.Y - site->Top()));
}

void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (GetActiveGridViewExists()) GetActiveGridView()->ViewInfo()->UpdateSiteVisibility(AVisible);
}

void TcxCustomGridDetailsSiteViewInfo::Paint(TcxCanvas* ACanvas) {
  TcxGridDetailsSitePainter(ACanvas, this).Paint();
}

// --- The site of a master row ---

TcxGridDetailsSiteViewInfo::TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterRow)
    : TcxCustomGridDetailsSiteViewInfo(AMasterRow->TableView()->Level()), FMasterRow(AMasterRow) {
  Initialize();
}

TcxCanvas* TcxGridDetailsSiteViewInfo::GetCanvas() { return FMasterRow->GetCanvas(); }

TcxControl* TcxGridDetailsSiteViewInfo::GetControl() { return FMasterRow->GetControl(); }

TcxCustomLookAndFeelPainterClass TcxGridDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FMasterRow->TableView()->GetLookAndFeelPainter();
}

int TcxGridDetailsSiteViewInfo::GetMaxHeight() {
  int height = FMasterRow->MaxDetailsSiteHeight();
  if (TcxGridLevel* level = GetActiveLevel()) level->CheckHeight(height);
  return height;
}

// Starting from the largest int leaves the level's own limit as the only one; the room in the
// master row is deliberately not counted, unlike in GetMaxHeight.
int TcxGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  int height = std::numeric_limits<int>::max();
  if (TcxGridLevel* level = GetActiveLevel()) level->CheckHeight(height);
  return height;
}

int TcxGridDetailsSiteViewInfo::GetMaxWidth() {
  TcxGridTableViewInfo* layout = FMasterRow->RowsViewInfo()->TableViewInfo();
  return layout->GetClientBounds().Width() - FMasterRow->LevelIndent() -
         layout->ExpandButtonAreaWidth;
}

// Measuring lays out the detail view, so the result is kept in the row's cache entry. FullyVisible
// and NormalHeight are side results of CalculateHeight and are stored with it, then copied back
// each time, so that a new site finding a filled entry has them too. The flag is set last: a
// measurement that throws leaves the entry unassigned. A row without an entry is measured on each
// call.
int TcxGridDetailsSiteViewInfo::GetHeight() {
  TcxCustomGridTableViewInfoCacheItem* entry = FMasterRow->CacheItem();
  if (!entry) return CalculateHeight();
  auto& sizes = entry->DetailsSite;
  if (!sizes.HeightAssigned) {
    sizes.Height = CalculateHeight();
    sizes.FullyVisible = FullyVisible;
    sizes.NormalHeight = NormalHeight;
    sizes.HeightAssigned = true;
  }
  FullyVisible = sizes.FullyVisible;
  NormalHeight = sizes.NormalHeight;
  return sizes.Height;
}

// GetHeight is called for what it leaves behind: NormalHeight, either just measured or copied from
// the cache entry.
int TcxGridDetailsSiteViewInfo::GetNormalHeight() {
  GetHeight();
  return NormalHeight;
}

int TcxGridDetailsSiteViewInfo::GetWidth() {
  TcxCustomGridTableViewInfoCacheItem* entry = FMasterRow->CacheItem();
  if (!entry) return CalculateWidth();
  auto& sizes = entry->DetailsSite;
  // The width has its own flag, since either size may be asked for first and measuring one does
  // not store the other.
  if (!sizes.WidthAssigned) {
    sizes.Width = CalculateWidth();
    sizes.WidthAssigned = true;
  }
  return sizes.Width;
}

TcxCustomGridView* TcxGridDetailsSiteViewInfo::GetActiveGridViewValue() {
  TcxGridMasterDataRow* row = FMasterRow->MasterRow();
  return row ? row->GetActiveDetailGridView() : nullptr;
}

// Also finds a view that the row already has but this site has not fetched. The row is asked
// whether the view exists before it is asked for the view itself, and during destruction it is not
// asked at all.
bool TcxGridDetailsSiteViewInfo::GetActiveGridViewExists() {
  if (TcxCustomGridDetailsSiteViewInfo::GetActiveGridViewExists()) return true;
  if (IsSiteDestroying()) return false;
  TcxGridMasterDataRow* row = FMasterRow->MasterRow();
  if (!row || !row->GetActiveDetailGridViewExists()) return false;
  TcxCustomGridView* view = row->GetActiveDetailGridView();
  return view && !view->GetIsDestroying();
}

TcxGridLevel* TcxGridDetailsSiteViewInfo::GetActiveLevel() {
  TcxGridMasterDataRow* row = FMasterRow->MasterRow();
  return row ? row->GetActiveDetailLevel() : nullptr;
}

bool TcxGridDetailsSiteViewInfo::GetVisible() {
  TcxGridMasterDataRow* row = FMasterRow->MasterRow();
  return row && row->GetExpanded() && TcxCustomGridDetailsSiteViewInfo::GetVisible();
}

void TcxGridDetailsSiteViewInfo::InitTabHitTest(TcxCustomGridHitTest* AHitTest) {
  if (auto* tab = dynamic_cast<TcxGridMasterRowDetailsTabHitTest*>(AHitTest)) {
    TcxCustomGridRecord* row = FMasterRow->GridRecord();
    tab->MasterView = FMasterRow->TableView();
    // A row that is no longer there is stored as -1, which the hit test's MasterRow turns into
    // null.
    tab->MasterRowIndex = row ? row->Index() : -1;
  }
}

TcxCustomGridHitTestClass TcxGridDetailsSiteViewInfo::GetTabHitTestClass() {
  return TcxCustomGridHitTestClass::Of<TcxGridMasterRowDetailsTabHitTest>();
}

void TcxGridDetailsSiteViewInfo::ChangeActiveTab(TcxGridLevel* ALevel) {
  // The row is given the level's Index, not the tab's place in the strip. If the first of three
  // levels is hidden, the second level has tab 0 but index 1.
  if (TcxGridMasterDataRow* row = FMasterRow->MasterRow())
    row->SetActiveDetailIndex(ALevel->Index());
}

void TcxGridDetailsSiteViewInfo::ControlFocusChanged() {
  if (GetVisible() && GetActiveGridViewExists())
    GetActiveGridView()->Controller()->ControlFocusChanged();
}

// --- The grid control's own site ---

TcxGridTopDetailsSiteViewInfo::TcxGridTopDetailsSiteViewInfo(TcxCustomGrid* AGrid)
    : TcxCustomGridDetailsSiteViewInfo(AGrid->RootLevel()), FGrid(AGrid) {
  Initialize();
}

TcxCanvas* TcxGridTopDetailsSiteViewInfo::GetCanvas() { return FGrid->GetActiveCanvas(); }

TcxControl* TcxGridTopDetailsSiteViewInfo::GetControl() { return FGrid; }

TcxCustomLookAndFeelPainterClass TcxGridTopDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FGrid->LookAndFeel()->GetPainter();
}

int TcxGridTopDetailsSiteViewInfo::GetHeight() {
  TRect client;
  FGrid->GetClientBounds(client);
  // A negative client size is raised to 0, so Bounds is not turned inside out.
  return std::max(client.Height(), 0);
}

int TcxGridTopDetailsSiteViewInfo::GetWidth() {
  TRect client;
  FGrid->GetClientBounds(client);
  return std::max(client.Width(), 0);
}

TcxGridLevel* TcxGridTopDetailsSiteViewInfo::GetActiveLevel() { return FGrid->ActiveLevel(); }

TcxCustomGridView* TcxGridTopDetailsSiteViewInfo::GetActiveGridViewValue() {
  TcxGridLevel* level = GetActiveLevel();
  return level ? level->GridView() : nullptr;
}

// Replaces the grid that the tab took from its level; this site keeps the base hit test class, so
// the cast holds.
void TcxGridTopDetailsSiteViewInfo::InitTabHitTest(TcxCustomGridHitTest* AHitTest) {
  static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest)->Grid = FGrid;
}

void TcxGridTopDetailsSiteViewInfo::Calculate(int ALeft, int ATop) {
  Bounds = TRect(ALeft, ATop, ALeft + GetWidth(), ATop + GetHeight());
  // A grid being destroyed measures no tabs and lays out no view.
  if (FGrid->IsDestroying()) return;
  // The sites of the other top-level views leave (or, holding the focus, are parked).
  TcxCustomGridView* active = GetActiveGridView();
  TcxGridLevel* root = Level();
  // The loop runs over all child levels, not just the visible ones, because the view of a hidden
  // level must leave the grid too.
  for (int i = 0; i < root->Count(); ++i) {
    TcxCustomGridView* view = root->Items(i)->GridView();
    if (view && view != active) view->ViewInfo()->UpdateSiteVisibility(false);
  }
  if (TcxCustomGridDetailsSiteTabsViewInfo* tabs = TabsViewInfo()) tabs->Calculate(Bounds);
  const TRect client = GetClientBounds();
  // A grid smaller than its tabs and frame has no client area left, and its view is then not laid
  // out.
  if (active && !client.IsEmpty()) active->ViewInfo()->MainCalculate(client);
}

void TcxGridTopDetailsSiteViewInfo::ChangeActiveTab(TcxGridLevel* ALevel) {
  FGrid->SetActiveLevel(ALevel);
}

int TcxGridTopDetailsSiteViewInfo::TabCount() const {
  return TabsViewInfo() ? TabsViewInfo()->Count() : 0;
}

// AIndex must be below TabCount. That is 0 without a strip, in which case there is nothing to
// index and this must not be called.
TcxCustomGridDetailsSiteTabViewInfo* TcxGridTopDetailsSiteViewInfo::Tabs(int AIndex) const {
  return TabsViewInfo()->Items(AIndex);
}

// ---------------------------------------------------------------------------------------------
// Painters

TcxCustomGridDetailsSiteTabViewInfo* TcxGridDetailsSiteTabPainter::Tab() const {
  return static_cast<TcxCustomGridDetailsSiteTabViewInfo*>(ViewInfo());
}

void TcxGridDetailsSiteTabPainter::Paint() {
  TcxCustomGridDetailsSiteTabViewInfo* tab = Tab();
  const bool vertical = tab->Tabs()->GetIsVertical();
  TcxCustomLookAndFeelPainterClass painter = tab->Site()->GetLookAndFeelPainter();
  // A look and feel that paints whole tabs gets everything in one call. Otherwise the base cell
  // painter does the work, with DrawBorder supplying the tab's sides.
  if (painter->PaintsTabItem(vertical)) {
    // Being active is tested before being hot, so the active tab keeps its pressed look under the
    // mouse.
    const TcxButtonState state = tab->IsActive()        ? cxbsPressed
                                 : tab->State == gcsHot ? cxbsHot
                                                        : cxbsNormal;
    painter->DrawTab(Canvas(), tab->Bounds, tab->Borders, tab->Text, state, vertical,
                     tab->Params.Font, tab->Params.TextColor, tab->Params.Color);
    return;
  }
  TcxCustomGridCellPainter::Paint();
}

void TcxGridDetailsSiteTabPainter::DrawBorder(TcxBorder ASide) {
  TcxCustomGridDetailsSiteTabViewInfo* tab = Tab();
  tab->Site()->GetLookAndFeelPainter()->DrawTabSide(Canvas(), tab->GetBorderBounds(ASide), ASide,
                                                    tab->Borders, tab->Tabs()->GetIsVertical());
}

void TcxGridDetailsSitePainter::Paint() {
  const TRect client = FSite->GetClientBounds();
  // GetClientBounds has already taken the frame off, so inflating by the same width finds its
  // outer edge: a client of (1, 25, 299, 199) with a frame of 1 gives (0, 24, 300, 200). A width
  // of 0 draws no frame.
  if (const int frame = FSite->GetFrameWidth()) {
    TRect outer = client;
    InflateRect(outer, frame, frame);
    FCanvas->FrameRect(outer, FSite->GetFrameColor(), frame);
  }
  if (TcxCustomGridDetailsSiteTabsViewInfo* tabs = FSite->TabsViewInfo()) tabs->Paint(FCanvas);
  FCanvas->SetBrushColor(FSite->GetBackgroundColor());
  FCanvas->FillRect(client);
  // This comes last: whatever is painted later under this clip region leaves the site alone,
  // whereas excluding it earlier would cut off the site's own tabs and background.
  FCanvas->ExcludeClipRect(FSite->Bounds);
}
