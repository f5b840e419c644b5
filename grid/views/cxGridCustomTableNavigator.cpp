/*
 * Connects a record view's layout to the navigator drawn inside the view's own window. The owner
 * object answers the navigator's questions about rectangle, buttons, canvas and look and feel from
 * the layout and its grid view, and passes size changes back to the layout. The site cell takes
 * the mouse and forwards it to the navigator's layout, with a point far off the buttons when the
 * mouse is not over the cell. A press captures the mouse; the release gives the capture back
 * before the navigator hears of it, since the click may destroy the cell.
 */
#include "grid/views/cxGridCustomTableNavigator.h"

#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridCustomTableView.h"
#include "grid/views/cxGridRows.h"

IMPLEMENT_CLASS(TcxGridViewNavigatorOwner, TObject)
IMPLEMENT_CLASS(TcxNavigatorSiteViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxNavigatorSitePainter, TcxCustomGridCellPainter)

namespace {
// A point no button lies at.
constexpr int Away = -30000;
} // namespace

// ---------------------------------------------------------------------------------------------
// TcxGridViewNavigatorOwner

HRESULT TcxGridViewNavigatorOwner::QueryInterface(const TGUID& IID, void** Obj) {
  // A failed cast is stored too, so a caller that gets E_NOINTERFACE finds a null pointer in Obj
  // and not an old value.
  void* p = detail::CastToInterface(this, IID);
  *Obj = p;
  return p ? S_OK : E_NOINTERFACE;
}

TcxNavigatorControlButtons* TcxGridViewNavigatorOwner::GetNavigatorButtons() {
  return FViewInfo->GridView()->NavigatorButtons();
}

TCanvas* TcxGridViewNavigatorOwner::GetNavigatorCanvas() {
  // The site is tested first: a layout without a site window answers null here and is not asked
  // for a canvas.
  TcxCanvas* canvas = FViewInfo->Site() ? FViewInfo->GetCanvas() : nullptr;
  return canvas ? canvas->Canvas() : nullptr;
}

TWinControl* TcxGridViewNavigatorOwner::GetNavigatorControl() { return FViewInfo->Site(); }

bool TcxGridViewNavigatorOwner::IsNavigatorFocused() {
  return FViewInfo->Site() && FViewInfo->Site()->Focused();
}

TcxLookAndFeel* TcxGridViewNavigatorOwner::GetNavigatorLookAndFeel() {
  TcxControl* grid = FViewInfo->GridView()->Control();
  return grid ? grid->LookAndFeel() : nullptr;
}

TPersistent* TcxGridViewNavigatorOwner::GetNavigatorOwner() { return FViewInfo->GridView(); }

bool TcxGridViewNavigatorOwner::GetNavigatorShowHints() {
  return FViewInfo->GridView()->OptionsBehavior()->NavigatorHints();
}

void TcxGridViewNavigatorOwner::RefreshNavigatorButtons() {
  if (FViewInfo->IsNavigatorSiteVisible())
    if (TcxNavigatorViewInfo* navigator = FViewInfo->NavigatorViewInfo())
      navigator->UpdateEnabledStates();
}

void TcxGridViewNavigatorOwner::NavigatorLayoutChanged() { FViewInfo->NavigatorSizeChanged(); }

// ---------------------------------------------------------------------------------------------
// TcxNavigatorSiteViewInfo

TcxNavigatorSiteViewInfo::TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AViewInfo)
    : TcxCustomGridViewCellViewInfo(AViewInfo), FTableViewInfo(AViewInfo) {}

TcxNavigatorViewInfo* TcxNavigatorSiteViewInfo::NavigatorViewInfo() const {
  return FTableViewInfo->NavigatorViewInfo();
}

TcxCustomGridHitTestClass TcxNavigatorSiteViewInfo::GetHitTestClass() {
  return TcxCustomGridHitTestClass::Of<TcxGridNavigatorHitTest>();
}

void TcxNavigatorSiteViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  if (TcxGridSite* site = FTableViewInfo->Site()) AParams.Font = site->Font();
  AParams.Color = clBtnFace;
  AParams.TextColor = clBtnText;
}

bool TcxNavigatorSiteViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                         TShiftState) {
  if (AButton != mbLeft) return false;
  SetMouseCapture(true);
  SetState(gcsPressed);
  NavigatorViewInfo()->MouseDown(AHitTest->Pos.X, AHitTest->Pos.Y);
  return true;
}

bool TcxNavigatorSiteViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState) {
  const bool mine = AHitTest && IsHitTestMine(AHitTest);
  // While a press holds the capture the state stays gcsPressed, even with the mouse outside the
  // cell.
  if (!GetMouseCapture()) SetState(mine ? gcsHot : gcsNone);
  if (mine) NavigatorViewInfo()->MouseMove(AHitTest->Pos.X, AHitTest->Pos.Y);
  else NavigatorViewInfo()->MouseMove(Away, Away);
  return true;
}

bool TcxNavigatorSiteViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                       TShiftState) {
  if (AButton != mbLeft) return false;
  const bool mine = AHitTest && IsHitTestMine(AHitTest);
  const TPoint p = mine ? AHitTest->Pos : TPoint(Away, Away);
  // Fetched while this cell still exists: the final call uses locals alone, because the cell may
  // be gone before it returns.
  TcxNavigatorViewInfo* navigator = NavigatorViewInfo();
  FReleasing = true; // the capture given back is no cancelled press
  SetMouseCapture(false);
  FReleasing = false;
  SetState(mine ? gcsHot : gcsNone);
  // Last: the click may lay the view out anew (this cell goes) or free the view.
  navigator->MouseUp(p.X, p.Y);
  return true;
}

void TcxNavigatorSiteViewInfo::MouseLeave() {
  TcxCustomGridViewCellViewInfo::MouseLeave();
  if (!GetMouseCapture()) NavigatorViewInfo()->MouseMove(Away, Away);
}

void TcxNavigatorSiteViewInfo::CancelMode() {
  TcxCustomGridViewCellViewInfo::CancelMode();
  // MouseUp gives the capture back with FReleasing set. If that leads here, a release at Away
  // would end the press before the real click is delivered.
  if (FReleasing) return;
  NavigatorViewInfo()->MouseUp(Away, Away);
  NavigatorViewInfo()->MouseMove(Away, Away);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxNavigatorSiteViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxNavigatorSitePainter>(ACanvas, this);
}
