// The grid control, its handlers and its top details site.
//
// Sections: tabs (the drag-open record; the tabs and the top details site are details-site
// classes, cxGridDetailsSite.cpp); grid handlers (controller with drag opening, painter, view
// info); the grid (construction, views, focus and tabs, the runner's grid-wide operations, input,
// names). Flow of a tab click: grid MouseDown -> controller MouseDown -> tab cell MouseDown -> the
// top site's ChangeActiveTab -> SetActiveLevel -> SizeChanged -> (at once or at EndUpdate) the
// whole grid's layout -> top details site Calculate -> the active view's MainCalculate.

#include "grid/views/cxGrid.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/views/cxGridDetailsSite.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Passes a window's input, drag, paint and focus events on to three helper objects and keeps two
// linked pieces of state, the active top-level level and the focused view. The controller finds
// the cell under a point through the view info, which builds its site anew on every layout, and
// the painter draws from that site. SetActiveLevel and SetFocusedView call each other; each stores
// its new value before the call, and that ends the recursion. The helpers exist from
// CreateHandlers in the constructor until DestroyHandlers in BeforeDestruction, and a layout
// requested outside that span does nothing.
IMPLEMENT_CLASS_FACTORY(TcxGridDetailsSiteTabHitTest, TcxCustomGridHitTest)
IMPLEMENT_CLASS(TcxGridDragOpenInfoTab, TcxCustomGridDragOpenInfo)
IMPLEMENT_CLASS(TcxCustomGridHandler, TObject)
IMPLEMENT_CLASS_FACTORY(TcxGridController, TcxCustomGridHandler)
IMPLEMENT_CLASS_FACTORY(TcxGridPainter, TcxCustomGridHandler)
IMPLEMENT_CLASS_FACTORY(TcxGridViewInfo, TcxCustomGridHandler)
BEGIN_PUBLISHED(TcxCustomGrid, TcxControl)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
END_PUBLISHED(TcxCustomGrid, TcxControl)
BEGIN_PUBLISHED(TcxGrid, TcxCustomGrid)
  PUBLISH_PROPERTY_DEFAULT(BevelEdges, (TBevelEdges{beLeft, beTop, beRight, beBottom}))
  PUBLISH_PROPERTY_DEFAULT(BevelInner, bvRaised)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvLowered)
  PUBLISH_PROPERTY_DEFAULT(BevelKind, bkNone)
  PUBLISH_PROPERTY_DEFAULT_AS(BevelWidth, 1, BevelWidthTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderWidth, 0, BorderWidthTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(BorderStyle, cxcbsDefault)
  PUBLISH_DRAG_PROPERTIES
  PUBLISH_PROPERTY_DEFAULT(DragOpening, true)
  PUBLISH_PROPERTY_DEFAULT(DragOpeningWaitTime, 500)
  PUBLISH_PROPERTY_READONLY(LookAndFeel)
  PUBLISH_PROPERTY_READONLY(RootLevelOptions)
  PUBLISH_PROPERTY_READONLY(RootLevelStyles)
  PUBLISH_PROPERTY(RootLevelStylesEvents)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(OnActiveTabChanged)
  PUBLISH_PROPERTY(OnFocusedViewChanged)
  PUBLISH_PROPERTY(OnLayoutChanged)
END_PUBLISHED(TcxGrid, TcxCustomGrid)

// The grid's class, known to the form reader.
void RegisterGrid() { RegisterClass(TcxGrid::StaticClass()); }

// ---------------------------------------------------------------------------------------------
// Tabs

bool TcxGridDragOpenInfoTab::SameAs(const TcxCustomGridDragOpenInfo& AOther) const {
  // The inherited test has to stay first: the cast behind it is valid only for a record of this
  // class.
  return TcxCustomGridDragOpenInfo::SameAs(AOther) &&
         static_cast<const TcxGridDragOpenInfoTab&>(AOther).FLevel == FLevel;
}

void TcxGridDragOpenInfoTab::Open() { FLevel->SetActive(true); }

// ---------------------------------------------------------------------------------------------
// Controller

TcxGridController::TcxGridController(TcxCustomGrid* AControl) : TcxCustomGridHandler(AControl) {}

// Defined here and not in the header, where TTimer is only declared: the unique_ptr that holds the
// timer needs the complete type to delete it.
TcxGridController::~TcxGridController() = default;

void TcxGridController::DoCancelMode() {
  if (TcxGridLevel* level = Control()->ActiveLevel())
    if (TcxCustomGridView* view = level->GridView()) view->Controller()->DoCancelMode();
}

void TcxGridController::FocusChanged() {
  if (TcxGridLevel* level = Control()->ActiveLevel())
    if (TcxCustomGridView* view = level->GridView())
      view->AddChange(std::make_unique<TcxGridControlFocusChange>(view));
}

TCursor TcxGridController::GetCursor(int, int) { return crDefault; }

std::unique_ptr<TcxCustomGridDragOpenInfo>
TcxGridController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  if (auto* tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest))
    return std::make_unique<TcxGridDragOpenInfoTab>(tab->Level);
  return nullptr;
}

// Drops the record, the timer and the posted mark together. A CXM_GRIDDRAGOPEN still in the
// message queue cannot be called back; when it arrives, DragOpen finds no record and opens
// nothing.
void TcxGridController::StopDragOpen() {
  FDragOpenTimer.reset();
  FDragOpenInfo.reset();
  FDragOpenPosted = false;
}

void TcxGridController::DragOver(TObject*, int X, int Y, TDragState AState, bool&) {
  if (!Control()->DragOpening()) return;
  if (AState == dsDragLeave) {
    StopDragOpen();
    return;
  }
  // Over anything but a tab GetDragOpenInfo gives nil, so moving off a tab cancels the wait
  // without a dsDragLeave. The accept flag is left alone: a tab opens whether or not the grid
  // would take the drop.
  SetDragOpenInfo(GetDragOpenInfo(Control()->ViewInfo()->GetHitTest(X, Y)));
}

void TcxGridController::SetDragOpenInfo(std::unique_ptr<TcxCustomGridDragOpenInfo> info) {
  if (!info) {
    StopDragOpen();
    return;
  }
  // Resting over the same place: the wait goes on undisturbed.
  if (FDragOpenInfo && FDragOpenInfo->SameAs(*info)) return;
  // The new record replaces the old one before any wait starts, so a timer tick or message already
  // on its way can open only the newest place.
  FDragOpenInfo = std::move(info);
  const int wait = Control()->DragOpeningWaitTime();
  if (wait == 0) {
    // A window timer of 0 ms never fires: the record opens when the message loop next comes
    // round, and a newer record posted meanwhile replaces it.
    if (!FDragOpenPosted && Control()->HandleAllocated())
      FDragOpenPosted = PostMessage(Control()->Handle(), CXM_GRIDDRAGOPEN, 0, 0);
    return;
  }
  // Switching the timer off and on starts the full wait again for the new place. With a wait of
  // 500 ms, a drag that reaches tab A at 0 ms and tab B at 300 ms opens B at about 800 ms and
  // never opens A.
  if (FDragOpenTimer) {
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetInterval(Cardinal(wait));
    FDragOpenTimer->SetEnabled(true);
  } else {
    // Created without an owner component, because the unique_ptr alone frees it.
    FDragOpenTimer = std::make_unique<TTimer>(nullptr);
    FDragOpenTimer->SetInterval(Cardinal(wait));
    FDragOpenTimer->SetOnTimer(MakeEvent<&TcxGridController::DragOpenTimerHandler>(this));
  }
}

void TcxGridController::DragOpen() {
  if (!FDragOpenInfo) {
    StopDragOpen();
    return;
  }
  // The record is moved to a local first, so a StopDragOpen reached from inside Open cannot free
  // the record that is running. The scope exit then clears the timer and the posted mark, and also
  // drops a record that was set while Open ran.
  std::unique_ptr<TcxCustomGridDragOpenInfo> info = std::move(FDragOpenInfo);
  TScopeExit done([this] { StopDragOpen(); });
  info->Open();
}

void TcxGridController::EndDrag(TObject*, int, int) { StopDragOpen(); }

void TcxGridController::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = Control()->ViewInfo()->GetHitTest(X, Y);
  if (hitTest && hitTest->ViewInfo) hitTest->ViewInfo->MouseDown(hitTest, AButton, AShift);
}

// ---------------------------------------------------------------------------------------------
// Painter

void TcxGridPainter::PaintDetailsSite() {
  TcxGridTopDetailsSiteViewInfo* site = Control()->ViewInfo()->DetailsSiteViewInfo();
  if (site && site->GetVisible()) site->Paint(Control()->GetActiveCanvas());
}

void TcxGridPainter::DrawBackground() {
  TcxCanvas* canvas = Control()->GetActiveCanvas();
  canvas->SetBrushColor(Control()->ViewInfo()->GetBackgroundColor());
  canvas->FillRect(Control()->ViewInfo()->Bounds());
}

namespace {
// The view and, through the visible child levels, every view below it.
void InvalidateViews(TcxCustomGridView* AView) {
  // A level without a view passes nil here, which ends that branch. A pattern is not marked
  // itself, its clones are; with three clones, ViewChanged is called three times and the pattern's
  // own not at all. The descent then goes on through the levels once, not once per clone.
  if (!AView) return;
  if (AView->IsPattern())
    for (int i = 0; i < AView->CloneCount(); ++i) AView->Clones(i)->ViewChanged();
  else AView->ViewChanged();
  if (TcxGridLevel* level = AView->Level())
    for (int i = 0; i < level->VisibleCount(); ++i)
      InvalidateViews(level->VisibleItems(i)->GridView());
}
} // namespace

void TcxGridPainter::Invalidate(bool AWithSites) {
  TcxCustomGrid* grid = Control();
  grid->Invalidate();
  // Only views below the active level are marked; those of the other tabs are not on show. The
  // loop over the child windows further down reaches the sites by their class, so other child
  // controls are left out.
  if (TcxGridLevel* level = grid->ActiveLevel()) InvalidateViews(level->GridView());
  if (!AWithSites) return;
  for (int i = 0; i < grid->ControlCount(); ++i)
    if (auto* site = dynamic_cast<TcxGridSite*>(grid->Controls(i))) site->Invalidate();
}

void TcxGridPainter::InvalidateRect(const TRect& R) { Control()->InvalidateRect(R, false); }

void TcxGridPainter::Paint() {
  PaintDetailsSite();
  DrawBackground();
}

// ---------------------------------------------------------------------------------------------
// View info

TcxGridViewInfo::TcxGridViewInfo(TcxCustomGrid* AControl) : TcxCustomGridHandler(AControl) {}

// Defined here because the header only declares the top details site's class, and deleting it
// needs the complete type.
TcxGridViewInfo::~TcxGridViewInfo() = default;

void TcxGridViewInfo::CreateViewInfos() {
  FDetailsSiteViewInfo = std::make_unique<TcxGridTopDetailsSiteViewInfo>(Control());
}

void TcxGridViewInfo::DestroyViewInfos() { FDetailsSiteViewInfo.reset(); }

// Builds the site from scratch on each layout, so a pointer taken from DetailsSiteViewInfo is not
// valid past the next call. A site that is not visible still exists afterwards, but without
// calculated positions, which is why PaintDetailsSite asks for visibility again.
void TcxGridViewInfo::Calculate() {
  DestroyViewInfos();
  CreateViewInfos();
  if (FDetailsSiteViewInfo->GetVisible()) {
    const TRect bounds = Bounds();
    FDetailsSiteViewInfo->Calculate(bounds.Left, bounds.Top);
  }
}

// A point that hits nothing, or one asked for while no site exists, still gets a hit test object,
// the none kind. IsDesignHitTest relies on this and uses the result without a nil test.
TcxCustomGridHitTest* TcxGridViewInfo::GetHitTest(int X, int Y) {
  const TPoint p(X, Y);
  if (FDetailsSiteViewInfo)
    if (TcxCustomGridHitTest* hitTest = FDetailsSiteViewInfo->GetHitTest(p)) return hitTest;
  return GetHitTestInstance<TcxGridNoneHitTest>(p);
}

TColor TcxGridViewInfo::GetBackgroundColor() const { return Control()->Color(); }

TRect TcxGridViewInfo::Bounds() const {
  TRect r;
  Control()->GetClientBounds(r);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The grid: construction, views

TcxCustomGrid::TcxCustomGrid(TComponent* AOwner) : TcxControl(AOwner) {
  SetBorderStyle(cxcbsDefault);
  // The root level has no owner component; FRootLevel alone frees it. It must exist before its
  // options are set and before CreateHandlers, whose site is built for that level.
  FRootLevel.reset(GetLevelClass().Create(nullptr).release());
  FRootLevel->SetGrid(this);
  FRootLevel->Options()->SetDetailFrameWidth(0);
  FRootLevel->Options()->SetDetailTabsPosition(dtpNone);
  CreateHandlers();
  // The size is set last because a bounds change asks for a layout, and WholeGridLayoutChanged
  // skips a layout as long as there is no view info.
  SetBounds(Left(), Top(), 250, 200);
}

TcxCustomGrid::~TcxCustomGrid() = default;

// The inherited call comes first because the destroying state changes what the later steps do:
// SetActiveLevel no longer picks a replacement for nil, SetFocusedView seeks no substitute, and
// FocusedViewChanged tells no listener. The views go last, and the loop ends only because each
// deleted view takes itself off the list.
void TcxCustomGrid::BeforeDestruction() {
  TcxControl::BeforeDestruction(); // the grid counts as destroying from here on
  DestroyHandlers();
  FRootLevel.reset();
  while (!FViews.empty()) delete FViews.back(); // each leaves FViews on its way
}

void TcxCustomGrid::CreateHandlers() {
  FController.reset(GetControllerClass().Create(this).release());
  FPainter.reset(GetPainterClass().Create(this).release());
  FViewInfo.reset(GetViewInfoClass().Create(this).release());
  // Called on the finished object and not from its constructor, where C++ would run the base
  // version of this virtual method even if a descendant overrides it.
  FViewInfo->CreateViewInfos();
  FNavigatorNotifier = std::make_unique<TcxNavigatorControlNotifier>();
}

// The reverse of the order of creation. The painter is made before the view info and freed after
// it, so a view info that exists implies a painter; WholeGridLayoutChanged tests only the first
// and uses both.
void TcxCustomGrid::DestroyHandlers() {
  FNavigatorNotifier.reset();
  FViewInfo.reset();
  FPainter.reset();
  FController.reset();
}

TcxGridControllerClass TcxCustomGrid::GetControllerClass() const {
  return TcxGridControllerClass::Of<TcxGridController>();
}
TcxGridPainterClass TcxCustomGrid::GetPainterClass() const {
  return TcxGridPainterClass::Of<TcxGridPainter>();
}
TcxGridViewInfoClass TcxCustomGrid::GetViewInfoClass() const {
  return TcxGridViewInfoClass::Of<TcxGridViewInfo>();
}
TcxGridLevelClass TcxCustomGrid::GetLevelClass() const {
  return TcxGridLevelClass::Of<TcxGridLevel>();
}

TcxCustomGridView* TcxCustomGrid::CreateView(TcxCustomGridViewClass AViewClass) {
  // The release gives up the smart pointer's hold, as the view belongs to the grid's owner from
  // here on. A view still listed when the grid is destroyed is deleted by the grid, whoever owns
  // it.
  auto* view = AViewClass.Create(Owner()).release();
  AddChildComponent(view);
  return view;
}

void TcxCustomGrid::ViewJoined(TcxCustomGridView* AView) {
  if (std::find(FViews.begin(), FViews.end(), AView) != FViews.end()) return;
  FViews.push_back(AView);
  // A stand-alone pattern until a level shows it.
  AView->DataController()->SetMasterRelation(nullptr, true);
}

// Erases the view from every place where the grid or its queue could still reach it. The focused
// view is cleared directly, with no FocusedChanged call and no event, since the view may be in the
// middle of its destruction.
void TcxCustomGrid::ViewLeft(TcxCustomGridView* AView) {
  FViews.erase(std::remove(FViews.begin(), FViews.end(), AView), FViews.end());
  RemoveViewChanges(AView);
  if (FFocusedView == AView) FFocusedView = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Focus and tabs

void TcxCustomGrid::SetActiveLevel(TcxGridLevel* Value) {
  // Nil passes this first test even when no level is active, because it is a request to choose
  // one. The test after the choice catches the case where the choice is the level already active,
  // so no layout or event follows.
  if (FActiveLevel == Value && Value) return;
  if (!Value && !IsDestroying()) Value = FRootLevel ? FRootLevel->FirstVisibleChild() : nullptr;
  if (FActiveLevel == Value) return;
  FActiveLevel = Value;
  SizeChanged();
  if (!IsLoading() && FActiveLevel) ActiveTabChanged(FActiveLevel);
  // A level without a view clears the focused view. When the call came from SetFocusedView, the
  // view is already stored there and this call returns at once.
  SetFocusedView(FActiveLevel ? FActiveLevel->GridView() : nullptr);
}

void TcxCustomGrid::ActiveTabChanged(TcxGridLevel* ALevel) {
  if (FOnActiveTabChanged) FOnActiveTabChanged(this, ALevel);
}

// Moves the focus role from one view to another: refuses a view that cannot take it, replaces an
// unusable request by a substitute, deactivates the old view, activates the new one, switches the
// tab if needed and reports the change last.
void TcxCustomGrid::SetFocusedView(TcxCustomGridView* Value) {
  if (Value && !Value->CanFocus()) return;
  if (Value == FFocusedView) return;
  // Nil is taken literally only if the active level has no view or the grid is being destroyed.
  // Otherwise the search climbs from the current view to its nearest master that is not being
  // destroyed, then tries the top-level levels in order. If a detail view's master is going away,
  // for example, the master's own master is chosen.
  if (!IsDestroying() && ((!Value && FActiveLevel && FActiveLevel->GridView()) ||
                          (Value && Value->GetIsDestroying()))) {
    TcxCustomGridView* substitute = nullptr;
    for (TcxCustomGridView* m = FFocusedView ? FFocusedView->GetMasterView() : nullptr; m;
         m = m->GetMasterView())
      if (!m->GetIsDestroying()) {
        substitute = m;
        break;
      }
    if (!substitute && FRootLevel)
      for (int i = 0; i < FRootLevel->Count() && !substitute; ++i) {
        TcxCustomGridView* view = FRootLevel->Items(i)->GridView();
        if (view && !view->GetIsDestroying()) substitute = view;
      }
    Value = substitute;
    if (Value == FFocusedView) return;
  }
  TcxCustomGridView* prev = FFocusedView;
  FFocusedView = Value;
  if (prev) {
    // Read before the deactivation, which may move the window focus out of the grid. If it did,
    // the grid window takes the focus for the moment, so that it does not stay outside the grid.
    const bool wasFocused = IsFocused();
    {
      // A deactivation that raises leaves the previous view the focused one: the field is
      // restored without deactivating it again (a second deactivation could raise the same way
      // and recurse), and the exception passes on.
      TScopeExit restore([this, prev] { FFocusedView = prev; });
      prev->FocusedChanged(false);
      restore.Dismiss();
    }
    if (wasFocused && !IsFocused() && CanFocus()) TWinControl::SetFocus();
  }
  if (FFocusedView) {
    FFocusedView->FocusedChanged(true);
    // Focusing a view on another tab brings that tab forward. SetActiveLevel then calls back with
    // this same view, which is already stored, so the nested call ends at the equality test.
    if (TcxGridLevel* level = FFocusedView->Level())
      if (level->IsTopLevel()) SetActiveLevel(level);
  } else if (IsFocused() && CanFocusInForm()) TWinControl::SetFocus();
  FocusedViewChanged(prev, FFocusedView);
}

void TcxCustomGrid::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TcxCustomGridView* active = FActiveLevel ? FActiveLevel->GridView() : nullptr;
  if (active && active->CanFocus()) SetFocusedView(active);
  else {
    // The field is cleared here directly because SetFocusedView(nil) would look for a substitute
    // as long as the active level has a view, even one that cannot be focused.
    TcxCustomGridView* prev = FFocusedView;
    FFocusedView = nullptr;
    prev->FocusedChanged(false);
    FocusedViewChanged(prev, nullptr);
  }
}

void TcxCustomGrid::FocusedViewChanged(TcxCustomGridView* APrevFocusedView,
                                       TcxCustomGridView* AFocusedView) {
  if (IsDestroying()) return;
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigatorButtons();
  SendNotifications(gnkFocusedViewChanged, AFocusedView);
  if (FOnFocusedViewChanged) FOnFocusedViewChanged(this, APrevFocusedView, AFocusedView);
}

// ---------------------------------------------------------------------------------------------
// The grid as a navigator target

IcxNavigator* TcxCustomGrid::FocusedNavigator() const {
  // The cast gives nil both for no focused view and for a view that does not implement the
  // navigator interface, so callers need one test for the two cases.
  return dynamic_cast<IcxNavigator*>(FFocusedView);
}

bool TcxCustomGrid::FocusedNavigatorSays(bool (IcxNavigator::*AQuestion)()) const {
  IcxNavigator* n = FocusedNavigator();
  // A call through a member pointer is still virtual, so the focused view's own override answers.
  return n && (n->*AQuestion)();
}

bool TcxCustomGrid::DeleteAllowed() { return FocusedNavigatorSays(&IcxNavigator::DeleteAllowed); }
bool TcxCustomGrid::EditAllowed() { return FocusedNavigatorSays(&IcxNavigator::EditAllowed); }
bool TcxCustomGrid::InsertAllowed() { return FocusedNavigatorSays(&IcxNavigator::InsertAllowed); }
bool TcxCustomGrid::AtFirstRecord() { return FocusedNavigatorSays(&IcxNavigator::AtFirstRecord); }
bool TcxCustomGrid::HasSavedBookmark() {
  return FocusedNavigatorSays(&IcxNavigator::HasSavedBookmark);
}
bool TcxCustomGrid::InEditMode() { return FocusedNavigatorSays(&IcxNavigator::InEditMode); }
bool TcxCustomGrid::AtLastRecord() { return FocusedNavigatorSays(&IcxNavigator::AtLastRecord); }
void TcxCustomGrid::DropSavedBookmark() {
  if (IcxNavigator* n = FocusedNavigator()) n->DropSavedBookmark();
}
void TcxCustomGrid::PerformButtonAction(int AButtonIndex) {
  if (IcxNavigator* n = FocusedNavigator()) n->PerformButtonAction(AButtonIndex);
}

void TcxCustomGrid::AddNotificationHandler(IcxGridNotificationHandler* AHandler) {
  // Nil and repeated registrations are ignored, so a handler is told once per notification and a
  // single removal is enough.
  if (AHandler && std::find(FNotificationHandlers.begin(), FNotificationHandlers.end(), AHandler) ==
                      FNotificationHandlers.end())
    FNotificationHandlers.push_back(AHandler);
}

void TcxCustomGrid::RemoveNotificationHandler(IcxGridNotificationHandler* AHandler) {
  auto it = std::find(FNotificationHandlers.begin(), FNotificationHandlers.end(), AHandler);
  if (it != FNotificationHandlers.end()) FNotificationHandlers.erase(it);
}

void TcxCustomGrid::SendNotifications(TcxGridNotificationKind AKind, TObject* AData) {
  // A copy: a handler may leave (or others join) while it is told.
  const std::vector<IcxGridNotificationHandler*> handlers = FNotificationHandlers;
  // Each handler is looked up in the live list before it is called, since one that has left may no
  // longer exist. One that joins during the round is first told in the next.
  for (IcxGridNotificationHandler* handler : handlers)
    if (std::find(FNotificationHandlers.begin(), FNotificationHandlers.end(), handler) !=
        FNotificationHandlers.end())
      handler->Notify(AKind, AData);
}

void TcxCustomGrid::FocusChanged() {
  TcxControl::FocusChanged();
  // Hands the focus on from the grid window to the focused view. Without the FLosingFocus test
  // this would also run while the window is losing the focus, when Focused still answers true, and
  // would pull the focus back.
  if (!IsDestroying() && !FLosingFocus && Focused() && FFocusedView)
    FFocusedView->FocusedChanged(true);
}

void TcxCustomGrid::WndProc(TMessage& Message) {
  // The window still holds the focus while it is told it loses it: FocusChanged and IsFocused
  // answer for after the loss.
  TRestoreOnExit<bool> losing(FLosingFocus);
  FLosingFocus = Message.Msg == WM_KILLFOCUS;
  TcxControl::WndProc(Message);
}

void TcxCustomGrid::SetControlFocused(bool Value) {
  if (IsDestroying() || (!Value && FInnerFocusMoves > 0)) return;
  // A gain is ignored if it is already recorded, a loss if the grid still holds the focus
  // somewhere among its windows. Reports from several sites therefore do not disturb the state
  // while the focus stays inside.
  if (Value ? FFocused : IsFocused()) return;
  FFocused = Value;
  FController->FocusChanged();
}

void TcxCustomGrid::EndInnerFocusMove() {
  // Moves may nest: after two begins the first end leaves the count at 1 and does nothing, and the
  // second brings it to 0 and settles the state. If the focus ended inside the grid nothing
  // changes; if it went elsewhere, the loss held back until now is recorded.
  if (--FInnerFocusMoves == 0) SetControlFocused(IsFocused());
}

// The grid counts as focused if its own window has the focus or if the form's active control lies
// inside it and is focused. A TcxControl inside must also confirm this through its own IsFocused;
// for any other window the platform's answer is enough.
bool TcxCustomGrid::IsFocused() const {
  if (!FLosingFocus && TcxControl::IsFocused()) return true;
  TCustomForm* form = GetParentForm(this);
  TWinControl* active = form ? form->ActiveControl() : nullptr;
  if (!active || active == this || !ContainsControl(active) || !active->Focused()) return false;
  auto* control = ClassCast<TcxControl>(active);
  return !control || control->IsFocused();
}

void TcxCustomGrid::SetTabStop(bool Value) {
  if (!SetIfChanged(FTabStop, Value)) return;
  if (FFocusedView) FFocusedView->SetTabStop(Value);
}

// ---------------------------------------------------------------------------------------------
// The runner's grid-wide operations

void TcxCustomGrid::WholeGridLayoutChanged() {
  if (!FViewInfo) return;
  FViewInfo->Calculate();
  FPainter->Invalidate(true);
}

void TcxCustomGrid::WholeGridSizeChanged(bool AMasterSizesKept) {
  TcxCustomGridView* view = FActiveLevel ? FActiveLevel->GridView() : nullptr;
  // With no active view there is nothing to measure, so a plain layout request takes the place of
  // the size change.
  if (view) view->SizeChanged(false, AMasterSizesKept);
  else LayoutChanged();
}

void TcxCustomGrid::DoLayoutChanged(TcxCustomGridView* AView) {
  if (FOnLayoutChanged) FOnLayoutChanged(this, AView);
}

// ---------------------------------------------------------------------------------------------
// Painting, input, loading, names

void TcxCustomGrid::Paint() {
  TcxControl::Paint();
  if (FPainter) FPainter->Paint();
}

void TcxCustomGrid::BoundsChanged() {
  SizeChanged();
  TcxControl::BoundsChanged();
}

void TcxCustomGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged) {
  TcxControl::LookAndFeelChanged(Sender, AChanged);
  for (TcxCustomGridView* view : FViews) view->LookAndFeelChanged();
  SizeChanged();
}

void TcxCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  FController->KeyDown(Key, Shift);
}

void TcxCustomGrid::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  FController->KeyUp(Key, Shift);
}

void TcxCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call can run user code that destroys the grid; the guard keeps the controller
  // from being reached through a dead object.
  TcxControlDestroyGuard guard(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (guard.Alive()) FController->MouseDown(Button, Shift, X, Y);
}

void TcxCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  FController->MouseMove(Shift, X, Y);
}

void TcxCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  FController->MouseUp(Button, Shift, X, Y);
}

TCursor TcxCustomGrid::GetCurrentCursor(int X, int Y) {
  const TCursor cursor = FController->GetCursor(X, Y);
  // The default cursor from the controller means that it has no wish of its own, and the inherited
  // choice applies.
  return cursor == crDefault ? TcxControl::GetCurrentCursor(X, Y) : cursor;
}

bool TcxCustomGrid::IsDesignHitTest(int X, int Y, TShiftState Shift) {
  if (TcxControl::IsDesignHitTest(X, Y, Shift)) return true;
  // At design time a left press on a detail tab (code 50) goes to the grid and not to the form
  // designer, so tabs can be switched there too.
  return Shift.Contains(ssLeft) && FViewInfo && FViewInfo->GetHitTest(X, Y)->GetHitTestCode() == 50;
}

void TcxCustomGrid::DoCancelMode() {
  TcxControl::DoCancelMode();
  FController->DoCancelMode();
}

bool TcxCustomGrid::StartDragAndDrop(const TPoint& P) { return FController->StartDragAndDrop(P); }

void TcxCustomGrid::DragAndDrop(const TPoint& P, bool& Accepted) {
  FController->DragAndDrop(P, Accepted);
}

void TcxCustomGrid::EndDragAndDrop(bool Accepted) { FController->EndDragAndDrop(Accepted); }

void TcxCustomGrid::DoStartDrag(TDragObject*& DragObject) {
  TcxControl::DoStartDrag(DragObject);
  FController->StartDrag(DragObject);
}

void TcxCustomGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  FController->DragOver(Source, X, Y, State, Accept);
}

void TcxCustomGrid::DoEndDrag(TObject* Target, int X, int Y) {
  // The pending opening is cancelled before the inherited call, so no tab opens once the drag is
  // over, whatever the end-drag handlers do.
  FController->EndDrag(Target, X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
}

void TcxCustomGrid::Dispatch(TMessage& Message) {
  if (Message.Msg == CXM_GRIDDRAGOPEN) {
    // A posted message can arrive after the handlers have been freed, hence the test.
    if (FController) FController->DragOpen();
    return;
  }
  TcxControl::Dispatch(Message);
}

void TcxCustomGrid::Loaded() {
  TcxControl::Loaded();
  // The lock gathers the layout requests made up to EndUpdate, and the scope exit releases it even
  // if a request raises.
  BeginUpdate();
  TScopeExit done([this] { EndUpdate(); });
  LayoutChanged();
}

void TcxCustomGrid::SetName(const AnsiString& NewName) {
  const AnsiString oldName = Name();
  TcxControl::SetName(NewName);
  // Without an old name there is no prefix to replace, and an unchanged name needs no work.
  if (oldName == Name() || oldName.empty()) return;
  ReplaceNamePrefix(this, Owner(), Name(), oldName, ViewCount(),
                    [](TObject* ACaller, int AIndex) -> TComponent* {
                      return static_cast<TcxCustomGrid*>(ACaller)->Views(AIndex);
                    });
  // Levels form a tree, but ReplaceNamePrefix asks for its components by index, so they are first
  // collected into a flat list. Only levels with the grid's own owner are listed, yet the walk
  // goes below the others too. The root level itself is not included.
  std::vector<TcxGridLevel*> levels;
  std::function<void(TcxGridLevel*)> collect = [&](TcxGridLevel* ALevel) {
    for (int i = 0; i < ALevel->Count(); ++i) {
      TcxGridLevel* child = ALevel->Items(i);
      if (child->Owner() == Owner()) levels.push_back(child);
      collect(child);
    }
  };
  collect(FRootLevel.get());
  ReplaceNamePrefix(
      this, Owner(), Name(), oldName, int(levels.size()),
      [&levels](TObject*, int AIndex) -> TComponent* { return levels[size_t(AIndex)]; });
}

// Reports to the streaming system only what Root owns, so components of another owner are not
// written twice. Views come before levels, and of the levels only the root's direct children are
// given here.
void TcxCustomGrid::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TcxControl::GetChildren(Proc, Root);
  for (TcxCustomGridView* view : FViews)
    if (view->Owner() == Root) Proc(view);
  for (int i = 0; i < FRootLevel->Count(); ++i)
    if (FRootLevel->Items(i)->Owner() == Root) Proc(FRootLevel->Items(i));
}
