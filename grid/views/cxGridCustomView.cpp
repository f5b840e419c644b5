/*
 * Makes a view's handlers on first use, joins the view to its grid control, and turns requests for
 * layout, resizing and repainting into change records. A request such as LayoutChanged or
 * InvalidateRect goes through AddChange to the grid's runner, or runs at once when there is none;
 * the record's Execute then calls back into view hooks such as LayOutInSite, ResetSizes or
 * InvalidateSite. The records also say when they equal or are covered by a later one, so that a
 * queue can drop redundant work. Teardown happens in BeforeDestruction and its order matters:
 * focus and grid first, then clone and level links, then handlers, options and destroy guards. The
 * data generation, bumped by each data change, lets a record change tell whether its index is
 * still good.
 */
#include "grid/views/cxGridCustomView.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "platform/classes/Actions.h"
#include "platform/rtl/ScopeExit.h"

// Kept on the view's site, which fires the events.
BEGIN_PUBLISHED(TcxCustomGridView, TcxControlChildComponent)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDblClick)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnKeyDown)
  PUBLISH_PROPERTY(OnKeyPress)
  PUBLISH_PROPERTY(OnKeyUp)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnMouseWheel)
  PUBLISH_PROPERTY(OnMouseWheelDown)
  PUBLISH_PROPERTY(OnMouseWheelUp)
  PUBLISH_PROPERTY(OnStartDrag)
  PUBLISH_PROPERTY(DataControllerEvents)
  PUBLISH_PROPERTY(StylesEvents)
END_PUBLISHED(TcxCustomGridView, TcxControlChildComponent)

TcxRegisteredClasses& cxGridRegisteredViews() {
  // A function-local static is built at the first call, so code that runs during the static
  // initialisation of another unit already finds the registry constructed.
  static TcxRegisteredClasses registry(true);
  return registry;
}
IMPLEMENT_CLASS(TcxCustomGridViewChange, TcxCustomGridChange)
IMPLEMENT_CLASS(TcxGridDataChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridControlFocusChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridLayoutChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridSizeChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridViewChange, TcxCustomGridViewChange)

namespace {

// Folds one more value into a hash. The shifted seed makes the order of the folds matter, and the
// added constant makes a zero or nil value change the hash too: MixHash(0, 0) gives
// 0x9E3779B97F4A7C15 with a 64-bit size_t, not 0. The sum is formed in 64 bits and narrowed to
// size_t on return.
size_t MixHash(size_t ASeed, size_t AValue) {
  return ASeed ^ (AValue + 0x9E3779B97F4A7C15ull + (ASeed << 6) + (ASeed >> 2));
}

// True for descendants of T as well, so a record class derived from the layout change covers
// others just as the layout change does.
template <class T> bool IsA(const TcxCustomGridChange& AChange) {
  return AChange.InheritsFrom(T::StaticClass());
}

// One of the view's masters (at any depth) is in the set.
bool MasterIn(const TcxCustomGridView* AView,
              const std::unordered_set<const TcxCustomGridView*>& ASet) {
  // The empty-set test spares the walk up the master chain when no later record named a view.
  if (!AView || ASet.empty()) return false;
  // The walk starts at the master, so a view that is itself in the set does not count.
  for (const TcxCustomGridView* m = AView->GetMasterView(); m; m = m->GetMasterView())
    if (ASet.count(m)) return true;
  return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The view: construction and destruction

TcxCustomGridView::TcxCustomGridView(TComponent* AOwner) : TcxControlChildComponent(AOwner) {}

// Virtual calls made from a destructor stop at this class. The teardown steps that descendants
// extend therefore sit in BeforeDestruction, which normally runs while the object is still whole.
TcxCustomGridView::~TcxCustomGridView() {
  // Freed without delete (a local): the cleanup delete would have run first.
  if (!ComponentState().Contains(csDestroying)) BeforeDestruction();
  // Freed while still bound (the base destructor's unbinding no longer reaches SetControl
  // below): no queued record may outlive the view.
  if (TcxGridChangeRunner* runner = GridRunner()) runner->RemoveViewChanges(this);
}

void TcxCustomGridView::BeforeDestruction() {
  // Marked destroying first, so that the grid's search for a view to focus instead skips it.
  Destroying();
  // Focus is given up while the view still has its grid: SetFocused finds the grid through
  // Control(), which is nil once the inherited step has left it. A grid that is being destroyed
  // itself needs no other view to focus.
  if (TcxCustomGrid* grid = Grid())
    if (grid->FocusedView() == this && !grid->IsDestroying()) SetFocused(false);
  TcxControlChildComponent::BeforeDestruction(); // leaves the grid (RemoveChildComponent)
  // A clone leaves its pattern's list whatever its controller became: a clone whose level was
  // hidden has no master relation left and may answer that it is a pattern.
  if (FPatternView) FPatternView->RemoveClone(this);
  // The clones are not freed here, they only lose their back pointer. Otherwise a clone that
  // outlives its pattern would call RemoveClone on a freed view.
  for (TcxCustomGridView* clone : std::vector<TcxCustomGridView*>(FClones))
    clone->FPatternView = nullptr;
  FClones.clear();
  // A level that already shows another view keeps it.
  if (FLevel && FLevel->GridView() == this) FLevel->SetGridView(nullptr);
  // Handlers go before options, the reverse of their making, and DestroyHandlers still reads
  // FStyles to drop the font listener. Once the flag is False an accessor would build everything
  // anew, so the steps after this block use none.
  if (FHandlersMade) {
    DestroyHandlers();
    DestroyOptions();
    FHandlersMade = false;
  }
  while (!FDestroyGuards.empty()) {
    // Each guard is unlisted before its variable is written. The variable must still exist at this
    // point, so whoever adds a guard removes it before the variable goes out of scope.
    TcxCustomGridView** ref = FDestroyGuards.back();
    FDestroyGuards.pop_back();
    *ref = nullptr;
  }
}

// Builds options and handlers once. A factory or constructor that calls an accessor meanwhile
// comes back here and returns at the first test, so it gets what is made so far, which is null for
// anything later in the order.
void TcxCustomGridView::EnsureHandlers() {
  if (FHandlersMade || FMakingHandlers) return;
  FMakingHandlers = true;
  // Resets the flag also when a factory throws. FHandlersMade is then still False, and the next
  // accessor starts the whole making again.
  TScopeExit done([this] { FMakingHandlers = false; });
  CreateOptions();
  CreateHandlers();
  FHandlersMade = true;
  // Bound before the handlers existed: the site joins the grid now.
  if (Control()) InsertSiteInto(Control());
}

void TcxCustomGridView::CreateOptions() {
  // Create answers a pointer to the options base, which the casts below narrow without a check: an
  // override of GetOptionsViewClass, for instance, must name a descendant of
  // TcxCustomGridOptionsView. Styles have a class reference of their own and need no cast.
  auto make = [this](TcxCustomGridOptionsClass AClass) { return AClass.Create(this); };
  FBackgroundBitmaps.reset(
      static_cast<TcxCustomGridBackgroundBitmaps*>(make(GetBackgroundBitmapsClass()).release()));
  FOptionsSelection.reset(
      static_cast<TcxCustomGridOptionsSelection*>(make(GetOptionsSelectionClass()).release()));
  FOptionsView.reset(static_cast<TcxCustomGridOptionsView*>(make(GetOptionsViewClass()).release()));
  FStyles = GetStylesClass().Create(this);
}

void TcxCustomGridView::DestroyOptions() {
  // The control must forget the styles before they are freed, or its next font change would reach
  // a dead object.
  if (FStyles && Control()) Control()->RemoveFontListener(FStyles.get());
  FStyles.reset();
  FOptionsView.reset();
  FOptionsSelection.reset();
  FBackgroundBitmaps.reset();
  // These pointers do not own their objects, which are gone by now; none may stay behind for
  // Notification to call.
  FOptions.clear();
}

void TcxCustomGridView::CreateHandlers() {
  FController = GetControllerClass().Create(this);
  FDataController = GetDataControllerClass().Create(this);
  // From here on the data controller can call UpdateControl although the painter, view data and
  // view info are still null, so an override has to allow for that.
  InitDataController();
  FPainter = GetPainterClass().Create(this);
  FViewData = GetViewDataClass().Create(this);
  FViewInfo = GetViewInfoClass().Create(this);
  // The site is made in this step; until then GetSite answers nil.
  FViewInfo->Initialize();
  FViewInfoCache = GetViewInfoCacheClass().Create(this);
}

// FHandlersMade stays True throughout, so an accessor called by an object being freed answers null
// for what is already gone instead of building it again. The data controller goes first, and from
// then on GetMasterView answers nil.
void TcxCustomGridView::DestroyHandlers() {
  FDataController.reset();
  FViewInfoCache.reset();
  // The site belongs to the view info, so it has to leave the control's components before the view
  // info is reset.
  if (Control()) RemoveSiteFrom(Control());
  if (FViewInfo) FViewInfo->Finalize();
  FViewInfo.reset();
  FViewData.reset();
  FPainter.reset();
  FController.reset();
}

void TcxCustomGridView::InitDataController() {
  // The event is bound to a private forwarder that calls the virtual UpdateControl, so descendants
  // override that method and leave the binding alone.
  FDataController->SetOnUpdateControl(MakeEvent<&TcxCustomGridView::UpdateControlHandler>(this));
}

// This factory and the four below name base classes as defaults. An override should name a class
// derived from the default, because the view stores the result under the base type.
TcxCustomGridViewInfoCacheClass TcxCustomGridView::GetViewInfoCacheClass() {
  return TcxCustomGridViewInfoCacheClass::Of<TcxCustomGridViewInfoCache>();
}
TcxCustomGridOptionsClass TcxCustomGridView::GetBackgroundBitmapsClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridBackgroundBitmaps>();
}
TcxCustomGridOptionsClass TcxCustomGridView::GetOptionsSelectionClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridOptionsSelection>();
}
TcxCustomGridOptionsClass TcxCustomGridView::GetOptionsViewClass() {
  return TcxCustomGridOptionsClass::Of<TcxCustomGridOptionsView>();
}
TcxCustomGridViewStylesClass TcxCustomGridView::GetStylesClass() {
  return TcxCustomGridViewStylesClass::Of<TcxCustomGridViewStyles>();
}

TcxCustomGridController* TcxCustomGridView::Controller() {
  EnsureHandlers();
  return FController.get();
}

TcxCustomDataController* TcxCustomGridView::DataController() {
  EnsureHandlers();
  return FDataController.get();
}

TcxCustomGridPainter* TcxCustomGridView::Painter() {
  EnsureHandlers();
  return FPainter.get();
}

TcxCustomGridViewData* TcxCustomGridView::ViewData() {
  EnsureHandlers();
  return FViewData.get();
}

TcxCustomGridViewInfo* TcxCustomGridView::ViewInfo() {
  EnsureHandlers();
  return FViewInfo.get();
}

TcxCustomGridViewInfoCache* TcxCustomGridView::ViewInfoCache() {
  EnsureHandlers();
  return FViewInfoCache.get();
}

TcxCustomGridBackgroundBitmaps* TcxCustomGridView::BackgroundBitmaps() {
  EnsureHandlers();
  return FBackgroundBitmaps.get();
}

TcxCustomGridOptionsSelection* TcxCustomGridView::OptionsSelection() {
  EnsureHandlers();
  return FOptionsSelection.get();
}

TcxCustomGridOptionsView* TcxCustomGridView::OptionsView() {
  EnsureHandlers();
  return FOptionsView.get();
}

TcxCustomGridViewStyles* TcxCustomGridView::Styles() {
  EnsureHandlers();
  return FStyles.get();
}

// Asking for the site makes all the handlers when there are none yet. Nil comes back only while
// the view info is not made or already freed.
TcxGridSite* TcxCustomGridView::GetSite() {
  TcxCustomGridViewInfo* viewInfo = ViewInfo();
  return viewInfo ? viewInfo->Site() : nullptr;
}

// The setters copy the contents into the view's own object; the argument stays the caller's.
void TcxCustomGridView::SetBackgroundBitmaps(TcxCustomGridBackgroundBitmaps* Value) {
  BackgroundBitmaps()->Assign(Value);
}
void TcxCustomGridView::SetOptionsSelection(TcxCustomGridOptionsSelection* Value) {
  OptionsSelection()->Assign(Value);
}
void TcxCustomGridView::SetOptionsView(TcxCustomGridOptionsView* Value) {
  OptionsView()->Assign(Value);
}
void TcxCustomGridView::SetStyles(TcxCustomGridViewStyles* Value) { Styles()->Assign(Value); }

void TcxCustomGridView::RegisterOptions(TcxCustomGridOptions* AOptions) {
  FOptions.push_back(AOptions);
}

// Does nothing when the object is not listed.
void TcxCustomGridView::UnregisterOptions(TcxCustomGridOptions* AOptions) {
  FOptions.erase(std::remove(FOptions.begin(), FOptions.end(), AOptions), FOptions.end());
}

// ---------------------------------------------------------------------------------------------
// Grid, level and site

TcxCustomGrid* TcxCustomGridView::Grid() const { return ClassCast<TcxCustomGrid>(Control()); }

// A cross cast from the control to the runner interface: nil without a control, and also for a
// control that is not a change runner.
TcxGridChangeRunner* TcxCustomGridView::GridRunner() const {
  return dynamic_cast<TcxGridChangeRunner*>(Control());
}

void TcxCustomGridView::InsertSiteInto(TcxControl* AControl) {
  // Joining a grid does not force the handlers into being. A view without them is skipped here,
  // and EnsureHandlers calls this method again once they exist.
  if (!FHandlersMade && !FMakingHandlers) return;
  if (TcxGridSite* site = FViewInfo ? FViewInfo->Site() : nullptr)
    if (!site->Owner()) AControl->InsertComponent(site);
  if (FStyles) AControl->AddFontListener(FStyles.get());
}

void TcxCustomGridView::RemoveSiteFrom(TcxControl* AControl) {
  if (FStyles) AControl->RemoveFontListener(FStyles.get());
  // The site is taken out only if this control is its component owner; one owned elsewhere is left
  // alone.
  if (TcxGridSite* site = FViewInfo ? FViewInfo->Site() : nullptr)
    if (site->Owner() == AControl) AControl->RemoveComponent(site);
}

void TcxCustomGridView::SetControl(TcxControl* Value) {
  if (Value == Control()) return;
  // The old grid is left while Control() still names it, because GridRunner and Grid read it. For
  // the same reason the new grid is joined only after the inherited call has stored the new value.
  if (TcxControl* old = Control()) {
    if (TcxGridChangeRunner* runner = GridRunner()) runner->RemoveViewChanges(this);
    if (TcxCustomGrid* grid = Grid()) grid->ViewLeft(this);
    RemoveSiteFrom(old);
  }
  TcxControlChildComponent::SetControl(Value);
  if (Value) {
    // Set once, by the first control. Moving the view to a second grid, or out of any, leaves the
    // parent component as it was.
    if (!FHomeControl) FHomeControl = Value;
    if (TcxCustomGrid* grid = Grid()) grid->ViewJoined(this);
    InsertSiteInto(Value);
  }
}

TComponent* TcxCustomGridView::GetParentComponent() const { return FHomeControl; }

void TcxCustomGridView::SetLevel(TcxGridLevel* Value) {
  if (FLevel == Value) return;
  FLevel = Value;
  TcxGridSite* site = GetSite();
  // The tab stop follows the level only once the site has a parent. Clearing the level leaves the
  // tab stop unchanged.
  if (site && site->Parent() && FLevel) SetTabStop(FLevel->IsTopLevel());
}

// ---------------------------------------------------------------------------------------------
// Master, detail, pattern and clones

bool TcxCustomGridView::IsDetail() { return DataController()->IsDetailMode(); }

// Reads FDataController directly rather than through the accessor, so the question never builds
// handlers and stays usable during teardown. A master data controller whose owner is not a view
// gives nil.
TcxCustomGridView* TcxCustomGridView::GetMasterView() const {
  auto* self = const_cast<TcxCustomGridView*>(this);
  if (!self->FDataController) return nullptr;
  TcxCustomDataController* master = self->FDataController->GetMasterDataController();
  return master ? dynamic_cast<TcxCustomGridView*>(master->GetOwner()) : nullptr;
}

// With C a detail of B and B a detail of A, C has the masters B and A, but C is not its own
// master.
bool TcxCustomGridView::HasMaster(const TcxCustomGridView* AView) const {
  if (!AView) return false;
  for (const TcxCustomGridView* m = GetMasterView(); m; m = m->GetMasterView())
    if (m == AView) return true;
  return false;
}

int TcxCustomGridView::GetMasterRecordIndex() { return DataController()->GetMasterRecordIndex(); }

int TcxCustomGridView::GetMasterRowIndex() {
  const int record = GetMasterRecordIndex();
  TcxCustomGridView* master = GetMasterView();
  if (record == -1 || !master) return -1;
  // The master's record index is turned into its row index because the view info cache holds sizes
  // by row.
  return master->DataController()->GetRowIndexByRecordIndex(record, false);
}

bool TcxCustomGridView::IsMaster() const { return FLevel && FLevel->VisibleCount() > 0; }

// Const for the caller, yet it builds the handlers, unlike GetMasterView. While they are being
// made and there is no data controller yet, the answer is False.
bool TcxCustomGridView::IsPattern() const {
  auto* self = const_cast<TcxCustomGridView*>(this);
  self->EnsureHandlers();
  return self->FDataController && self->FDataController->IsPattern();
}

// The pattern's list and the clone's back pointer are two ends of one link, and AddClone and
// RemoveClone change both together.
void TcxCustomGridView::AddClone(TcxCustomGridView* AClone) {
  FClones.push_back(AClone);
  AClone->FPatternView = this;
}

void TcxCustomGridView::RemoveClone(TcxCustomGridView* AClone) {
  FClones.erase(std::remove(FClones.begin(), FClones.end(), AClone), FClones.end());
  AClone->FPatternView = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Visibility and focus

bool TcxCustomGridView::GetVisibleFor(bool ALevelShown) const {
  // A pattern is never visible, even on a shown level. A detail needs its level shown and its
  // master's consent, which the base IsDetailVisible refuses.
  if (!ALevelShown || IsPattern()) return false;
  if (TcxCustomGridView* master = GetMasterView())
    return master->IsDetailVisible(const_cast<TcxCustomGridView*>(this));
  return true;
}

bool TcxCustomGridView::IsVisible() const {
  // Tested first because GetVisibleFor asks IsPattern, which could build handlers for a view on
  // its way out.
  if (GetIsDestroying()) return false;
  return GetVisibleFor(FLevel && FLevel->IsShown());
}

// Asks the level for IsVisibleInTree where IsVisible asks for IsShown, so the two answers can
// differ for one view.
bool TcxCustomGridView::CanFocus() { return GetVisibleFor(FLevel && FLevel->IsVisibleInTree()); }

// Patterns need a clause of their own, since GetVisibleFor always answers False for them.
bool TcxCustomGridView::AcceptsChanges() const { return IsVisible() || IsPattern(); }

bool TcxCustomGridView::IsTabStop() {
  TcxCustomGrid* grid = Grid();
  return grid && grid->TabStop();
}

bool TcxCustomGridView::IsFocused() {
  TcxCustomGrid* grid = Grid();
  return grid && grid->IsFocused();
}

bool TcxCustomGridView::IsFocusedView() {
  TcxCustomGrid* grid = Grid();
  return grid && grid->FocusedView() == this;
}

void TcxCustomGridView::SetFocused(bool Value) {
  // Comparing first means that False clears the grid's focused view only when it is this one;
  // another view's focus is not disturbed.
  if (Value == IsFocusedView()) return;
  if (TcxCustomGrid* grid = Grid()) grid->SetFocusedView(Value ? this : nullptr);
}

void TcxCustomGridView::FocusedChanged(bool AFocused) {
  if (AFocused) Controller()->FocusedViewActivated();
  else Controller()->FocusedViewDeactivated();
}

void TcxCustomGridView::SetTabStop(bool Value) {
  // A True value takes effect only if the grid itself is a tab stop.
  if (TcxGridSite* site = GetSite()) site->SetTabStop(Value && IsTabStop());
}

void TcxCustomGridView::LookAndFeelChanged() {
  for (TcxCustomGridView* clone : FClones) clone->LookAndFeelChanged();
}

TcxCustomLookAndFeelPainterClass TcxCustomGridView::GetLookAndFeelPainter() const {
  if (TcxControl* control = Control()) return control->LookAndFeel()->GetPainter();
  return TcxCustomLookAndFeelPainterClass::Of<TcxStandardLookAndFeelPainter>();
}

// A detail counts as being destroyed as soon as any master above it is, so AddChange refuses its
// records from then on.
bool TcxCustomGridView::GetIsDestroying() const {
  if (TcxControlChildComponent::GetIsDestroying()) return true;
  const TcxCustomGridView* master = GetMasterView();
  return master && master->GetIsDestroying();
}

// Reads the field directly, so asking does not build handlers; without a view info nothing can be
// calculating.
bool TcxCustomGridView::IsCalculating() const { return FViewInfo && FViewInfo->IsCalculating(); }

// ---------------------------------------------------------------------------------------------
// Updates and changes

void TcxCustomGridView::BeginUpdate() {
  // The grid's lock is the outer one and the data controller's the inner. Both calls look the grid
  // up anew, so the view must not change grids between BeginUpdate and EndUpdate.
  if (TcxGridChangeRunner* runner = GridRunner()) runner->BeginUpdate();
  DataController()->BeginUpdate();
}

void TcxCustomGridView::EndUpdate() {
  // The data controller unlocks first, so that what it reports while doing so still meets a locked
  // grid.
  DataController()->EndUpdate();
  if (TcxGridChangeRunner* runner = GridRunner()) runner->EndUpdate();
}

void TcxCustomGridView::CancelUpdate() {
  // Only the grid's side is cancelled; the data controller's lock ends in the ordinary way.
  DataController()->EndUpdate();
  if (TcxGridChangeRunner* runner = GridRunner()) runner->CancelUpdate();
}

bool TcxCustomGridView::AddChange(TcxGridChangePtr AChange) {
  // A refused record is freed on return, since the pointer was passed by value. Callers that need
  // the effect must look at the result, as TcxGridSizeChange::Execute does with its master.
  if (IsLoading() || GetIsDestroying() || IsCalculating()) return false;
  if (TcxGridChangeRunner* runner = GridRunner()) runner->AddChange(std::move(AChange));
  else {
    // No grid, no queue: the record runs at once and is freed however Execute ends.
    AChange->SetControl(nullptr);
    // With no control set, a record without a view has nothing to act on: LayoutChanged(false)
    // outside a grid does no work and still answers True.
    AChange->Execute();
  }
  // True means accepted, not done: with a grid the record may still be waiting in the queue.
  return true;
}

bool TcxCustomGridView::LayoutChanged(bool AThisViewOnly) {
  // The whole grid is expressed by a nil view, whereas SizeChanged always names this view and
  // carries a flag instead.
  return AddChange(std::make_unique<TcxGridLayoutChange>(AThisViewOnly ? this : nullptr));
}

bool TcxCustomGridView::SizeChanged(bool AThisViewOnly, bool AMasterSizesKept) {
  return AddChange(
      std::make_unique<TcxGridSizeChange>(this, AMasterSizesKept, AThisViewOnly || !GridRunner()));
}

void TcxCustomGridView::ViewChanged() { AddChange(std::make_unique<TcxGridViewChange>(this)); }

void TcxCustomGridView::InvalidateRect(const TRect& R) {
  // The record reads an empty rectangle as the whole view, so without this test a request to
  // repaint nothing would repaint everything.
  if (R.IsEmpty()) return;
  AddChange(std::make_unique<TcxGridViewChange>(this, R));
}

void TcxCustomGridView::SiteSizeChanged(bool AThisViewOnly, bool AMasterSizesKept) {
  if (IsSizeDependent()) SizeChanged(AThisViewOnly, AMasterSizesKept);
  else LayoutChanged(true);
}

void TcxCustomGridView::RefreshView(bool ALayout) {
  // A pattern shows nothing itself, so its clones do the work, each by its own layout or repaint.
  if (IsPattern()) {
    for (TcxCustomGridView* clone : FClones) clone->RefreshView(ALayout);
  } else if (ALayout) LayoutChanged(true);
  else ViewChanged();
}

void TcxCustomGridView::DataChanged() {
  // Bumped before DoDataChanged so that records queued by that step carry the new number. A record
  // change for index 7 queued at generation 4 finds 5 when it runs and does nothing.
  ++FDataGeneration;
  DoDataChanged();
}

void TcxCustomGridView::ControlFocusChanged() { Controller()->ControlFocusChanged(); }

void TcxCustomGridView::LayOutInSite() {
  TcxGridSite* site = GetSite();
  // A site without an area is not laid out at all; the view waits for a layout after the site has
  // been given bounds.
  if (!site || site->BoundsRect().IsEmpty()) return;
  ViewInfo()->MainCalculate(site->BoundsRect());
  Painter()->InvalidateAll();
}

void TcxCustomGridView::InvalidateSite(const TRect& R) {
  if (R.IsEmpty()) Painter()->InvalidateAll();
  else Painter()->InvalidateRect(R);
}

void TcxCustomGridView::ResetSizes(bool AMasterSizesKept) {
  // The masters' rows are forgotten by the size change itself, one step per master.
  ViewInfoCache()->ResetSizes(true);
  (void)AMasterSizesKept;
}

void TcxCustomGridView::ResetDetailRecordSize(const TcxCustomGridView* ADetail) {
  // The row is looked up in ADetail's own master, so this view must be that direct master; on a
  // view further up, the index would name an unrelated row. A detail without a master gives -1 and
  // nothing is reset.
  const int row = const_cast<TcxCustomGridView*>(ADetail)->GetMasterRowIndex();
  if (row >= 0) ViewInfoCache()->GetItem(row)->UnassignValues(false);
}

// ---------------------------------------------------------------------------------------------
// Destroy guards, copying, loading

void TcxCustomGridView::AddDestroyGuard(TcxCustomGridView** ARef) {
  FDestroyGuards.push_back(ARef);
}

void TcxCustomGridView::RemoveDestroyGuard(TcxCustomGridView** ARef) {
  // Searches from the back, so nested guards on one variable are undone last first. In the list a,
  // b, a the third entry is found; the base of the iterator one step further in reverse points at
  // that same entry, which is what erase needs.
  auto it = std::find(FDestroyGuards.rbegin(), FDestroyGuards.rend(), ARef);
  if (it != FDestroyGuards.rend()) FDestroyGuards.erase(std::next(it).base());
}

void TcxCustomGridView::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomGridView*>(Source);
  // Sources that are not views are left to the inherited method.
  if (!source) {
    TcxControlChildComponent::Assign(Source);
    return;
  }
  BeginUpdate();
  // Unlocks also when a step below throws, which would otherwise leave the grid and the data
  // controller locked.
  TScopeExit done([this] { EndUpdate(); });
  BeforeAssign(source);
  AssignPattern(source);
  AfterAssign(source);
}

void TcxCustomGridView::BeforeAssign(TcxCustomGridView* ASource) {
  DataController()->Assign(ASource->DataController());
}

void TcxCustomGridView::AfterAssign(TcxCustomGridView* ASource) {
  // The data controller was already assigned in BeforeAssign. Doing it again applies the source's
  // settings once more, after AssignPattern has run.
  DataController()->Assign(ASource->DataController());
}

// Copies options, styles, drag mode and site events. The level, the grid and the clone links are
// not touched. Since the events live on the sites, both views get their handlers built.
void TcxCustomGridView::AssignPattern(TcxCustomGridView* ASource) {
  SetBackgroundBitmaps(ASource->BackgroundBitmaps());
  SetDragMode(ASource->DragMode());
  SetOptionsSelection(ASource->OptionsSelection());
  SetOptionsView(ASource->OptionsView());
  SetStyles(ASource->Styles());
  SetOnDblClick(ASource->OnDblClick());
  SetOnDragDrop(ASource->OnDragDrop());
  SetOnDragOver(ASource->OnDragOver());
  SetOnEndDrag(ASource->OnEndDrag());
  SetOnKeyDown(ASource->OnKeyDown());
  SetOnKeyPress(ASource->OnKeyPress());
  SetOnKeyUp(ASource->OnKeyUp());
  SetOnMouseDown(ASource->OnMouseDown());
  SetOnMouseMove(ASource->OnMouseMove());
  SetOnMouseUp(ASource->OnMouseUp());
  SetOnMouseWheel(ASource->OnMouseWheel());
  SetOnMouseWheelDown(ASource->OnMouseWheelDown());
  SetOnMouseWheelUp(ASource->OnMouseWheelUp());
  SetOnStartDrag(ASource->OnStartDrag());
  AfterLoadingOrAssigning();
}

void TcxCustomGridView::Loaded() {
  // The inherited step comes first because it ends the loading state; AddChange refuses records
  // while IsLoading, and the size change below would be lost.
  TcxControlChildComponent::Loaded();
  SizeChanged();
  DataController()->Loaded();
  AfterLoadingOrAssigning();
}

void TcxCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControlChildComponent::Notification(AComponent, Operation);
  // Walks a copy, since an option object may register or unregister itself while it is being
  // notified.
  for (TcxCustomGridOptions* options : std::vector<TcxCustomGridOptions*>(FOptions))
    options->Notification(AComponent, Operation);
}

bool TcxCustomGridView::ExecuteDataControllerAction(TBasicAction* Action) {
  return DataController()->ExecuteAction(Action);
}

bool TcxCustomGridView::UpdateDataControllerAction(TBasicAction* Action) {
  return DataController()->UpdateAction(Action);
}

// ---------------------------------------------------------------------------------------------
// Properties kept on the site

TDragMode TcxCustomGridView::DragMode() { return GetSite()->DragMode(); }
// The site holds the only copy of this value and of the events below. GetSite builds the handlers
// when needed, so these properties can be set before the view has a grid, but not from within
// CreateOptions, where no site exists yet.
void TcxCustomGridView::SetDragMode(TDragMode Value) { GetSite()->SetDragMode(Value); }

TNotifyEvent TcxCustomGridView::OnDblClick() { return GetSite()->OnDblClick(); }
void TcxCustomGridView::SetOnDblClick(TNotifyEvent Value) { GetSite()->SetOnDblClick(Value); }

TDragDropEvent TcxCustomGridView::OnDragDrop() { return GetSite()->OnDragDrop(); }
void TcxCustomGridView::SetOnDragDrop(TDragDropEvent Value) { GetSite()->SetOnDragDrop(Value); }

TDragOverEvent TcxCustomGridView::OnDragOver() { return GetSite()->OnDragOver(); }
void TcxCustomGridView::SetOnDragOver(TDragOverEvent Value) { GetSite()->SetOnDragOver(Value); }

TEndDragEvent TcxCustomGridView::OnEndDrag() { return GetSite()->OnEndDrag(); }
void TcxCustomGridView::SetOnEndDrag(TEndDragEvent Value) { GetSite()->SetOnEndDrag(Value); }

TKeyEvent TcxCustomGridView::OnKeyDown() { return GetSite()->OnKeyDown(); }
void TcxCustomGridView::SetOnKeyDown(TKeyEvent Value) { GetSite()->SetOnKeyDown(Value); }

TKeyPressEvent TcxCustomGridView::OnKeyPress() { return GetSite()->OnKeyPress(); }
void TcxCustomGridView::SetOnKeyPress(TKeyPressEvent Value) { GetSite()->SetOnKeyPress(Value); }

TKeyEvent TcxCustomGridView::OnKeyUp() { return GetSite()->OnKeyUp(); }
void TcxCustomGridView::SetOnKeyUp(TKeyEvent Value) { GetSite()->SetOnKeyUp(Value); }

TMouseEvent TcxCustomGridView::OnMouseDown() { return GetSite()->OnMouseDown(); }
void TcxCustomGridView::SetOnMouseDown(TMouseEvent Value) { GetSite()->SetOnMouseDown(Value); }

TMouseMoveEvent TcxCustomGridView::OnMouseMove() { return GetSite()->OnMouseMove(); }
void TcxCustomGridView::SetOnMouseMove(TMouseMoveEvent Value) { GetSite()->SetOnMouseMove(Value); }

TMouseEvent TcxCustomGridView::OnMouseUp() { return GetSite()->OnMouseUp(); }
void TcxCustomGridView::SetOnMouseUp(TMouseEvent Value) { GetSite()->SetOnMouseUp(Value); }

TMouseWheelEvent TcxCustomGridView::OnMouseWheel() { return GetSite()->OnMouseWheel(); }
void TcxCustomGridView::SetOnMouseWheel(TMouseWheelEvent Value) {
  GetSite()->SetOnMouseWheel(Value);
}

TMouseWheelUpDownEvent TcxCustomGridView::OnMouseWheelDown() {
  return GetSite()->OnMouseWheelDown();
}
void TcxCustomGridView::SetOnMouseWheelDown(TMouseWheelUpDownEvent Value) {
  GetSite()->SetOnMouseWheelDown(Value);
}

TMouseWheelUpDownEvent TcxCustomGridView::OnMouseWheelUp() { return GetSite()->OnMouseWheelUp(); }
void TcxCustomGridView::SetOnMouseWheelUp(TMouseWheelUpDownEvent Value) {
  GetSite()->SetOnMouseWheelUp(Value);
}

TStartDragEvent TcxCustomGridView::OnStartDrag() { return GetSite()->OnStartDrag(); }
void TcxCustomGridView::SetOnStartDrag(TStartDragEvent Value) { GetSite()->SetOnStartDrag(Value); }

// ---------------------------------------------------------------------------------------------

bool TcxCustomGridViewChange::SameAs(const TcxCustomGridChange& AOther) const {
  // The inherited test must come first: the cast is valid only once records of another class have
  // been turned away.
  return TcxCustomGridChange::SameAs(AOther) &&
         static_cast<const TcxCustomGridViewChange&>(AOther).FView == FView;
}

// Records that are SameAs must have equal hashes, so each level mixes in only fields that its
// SameAs compares.
size_t TcxCustomGridViewChange::SameAsHash() const {
  return MixHash(TcxCustomGridChange::SameAsHash(), std::hash<const void*>()(FView));
}

// ---------------------------------------------------------------------------------------------

void TcxGridDataChange::Execute() {
  if (View()) View()->DataChanged();
}

// Lets earlier size and record changes of this view be seen as covered.
void TcxGridDataChange::NoteAsLater(TcxGridChangeCoverage& ACoverage) const {
  ACoverage.DataViews.insert(View());
}

// ---------------------------------------------------------------------------------------------

TcxGridRecordChange::TcxGridRecordChange(TcxCustomGridView* AView, TObject* AItem, int ARecordIndex)
    : TcxCustomGridViewChange(AView), FItem(AItem), FRecordIndex(ARecordIndex),
      FDataGeneration(AView ? AView->DataGeneration() : 0) {}

void TcxGridRecordChange::Execute() {
  TcxCustomGridView* view = View();
  // A data change since the record was queued rebuilt the records: the index may name another
  // record now, or none, so the change is stale.
  if (!view || view->DataGeneration() != FDataGeneration || !view->AcceptsChanges()) return;
  view->RecalculateRecord(FItem, FRecordIndex);
}

bool TcxGridRecordChange::IsCoveredBy(const TcxCustomGridChange& ALater) const {
  // Only a change of this very view covers it. A later whole-grid layout has a nil view and does
  // not count here.
  if (!View() || ALater.ConcernedView() != View()) return false;
  return IsA<TcxGridLayoutChange>(ALater) || IsA<TcxGridSizeChange>(ALater) ||
         IsA<TcxGridDataChange>(ALater);
}

bool TcxGridRecordChange::SameAs(const TcxCustomGridChange& AOther) const {
  if (!TcxCustomGridViewChange::SameAs(AOther)) return false;
  const auto& other = static_cast<const TcxGridRecordChange&>(AOther);
  // The generation takes part because the same index can name different records before and after a
  // data change; treating the two as duplicates could keep the stale one.
  return other.FRecordIndex == FRecordIndex && other.FItem == FItem &&
         other.FDataGeneration == FDataGeneration;
}

size_t TcxGridRecordChange::SameAsHash() const {
  size_t h = MixHash(TcxCustomGridViewChange::SameAsHash(), std::hash<int>()(FRecordIndex));
  h = MixHash(h, std::hash<const void*>()(FItem));
  return MixHash(h, std::hash<uint64_t>()(FDataGeneration));
}

// The same rule as IsCoveredBy, asked of all later records at once through the collected sets. A
// change to one of the two methods must be made in the other.
bool TcxGridRecordChange::IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const {
  const TcxCustomGridView* view = View();
  return view && (ACoverage.LayoutViews.count(view) || ACoverage.SizeViews.count(view) ||
                  ACoverage.DataViews.count(view));
}

// ---------------------------------------------------------------------------------------------

void TcxGridFocusedRecordChange::Execute() {
  // A hidden view skips the work unless it is a pattern. The hook takes the previous index first,
  // while the record's constructor takes the focused one before it.
  if (View() && View()->AcceptsChanges())
    View()->FocusedRecordChanged(FPrevFocusedRecordIndex, FFocusedRecordIndex,
                                 FNewItemRecordFocusingChanged);
}

void TcxGridControlFocusChange::Execute() {
  if (View() && View()->AcceptsChanges()) View()->ControlFocusChanged();
}

// ---------------------------------------------------------------------------------------------

void TcxGridLayoutChange::Execute() {
  // A nil view stands for the whole grid, which lays itself out; without a control there is
  // nothing to do.
  if (!View()) {
    if (Control()) Control()->WholeGridLayoutChanged();
  } else if (View()->AcceptsChanges()) View()->LayOutInSite();
  // The control is told even when the view did not accept the change.
  if (Control()) Control()->DoLayoutChanged(View());
}

bool TcxGridLayoutChange::IsCoveredBy(const TcxCustomGridChange& ALater) const {
  if (!IsA<TcxGridLayoutChange>(ALater) && !IsA<TcxGridSizeChange>(ALater)) return false;
  const TcxCustomGridView* laterView = ALater.ConcernedView();
  if (!laterView) {
    // A later whole-grid layout change is this very record's kind and view when this one is
    // whole-grid too: the duplicate rule handles that, not covering.
    return View() || IsA<TcxGridSizeChange>(ALater);
  }
  // A later change of any master covers this one, since laying a master out takes in its details.
  // With B a detail of A, a layout of B followed by one of A is redundant; in the opposite order
  // both stay. A later change of the same view is not covering.
  return View() && View()->HasMaster(laterView);
}

void TcxGridLayoutChange::NoteAsLater(TcxGridChangeCoverage& ACoverage) const {
  if (View()) ACoverage.LayoutViews.insert(View());
  else ACoverage.WholeGridLayout = true;
}

bool TcxGridLayoutChange::IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const {
  // A whole-grid size change covers whole-grid layouts too; a second whole-grid layout does not,
  // which is why the nil test comes before WholeGridLayout.
  if (ACoverage.WholeGridSize) return true;
  if (!View()) return false;
  return ACoverage.WholeGridLayout || MasterIn(View(), ACoverage.LayoutViews) ||
         MasterIn(View(), ACoverage.SizeViews);
}

// ---------------------------------------------------------------------------------------------

void TcxGridSizeChange::Execute() {
  TcxCustomGridView* view = View();
  if (!view) {
    if (Control()) Control()->WholeGridSizeChanged(FMasterSizesKept);
    return;
  }
  if (!view->AcceptsChanges()) return;
  view->ResetSizes(FMasterSizesKept);
  if (!FMasterSizesKept) {
    // Each step pairs a master with its direct detail. For C inside B inside A, first B forgets
    // the row holding C, then A forgets the row holding B.
    const TcxCustomGridView* detail = view;
    for (TcxCustomGridView* m = view->GetMasterView(); m; detail = m, m = m->GetMasterView())
      m->ResetDetailRecordSize(detail);
  }
  // Both flags are needed to stop here. When the master sizes are not kept, the rows above have to
  // be laid out again even if only this view was asked for.
  if (FThisViewOnly && FMasterSizesKept) {
    view->LayoutChanged(true);
    return;
  }
  // The change climbs one master per record: C passes it to B and B to A, and A, having no master,
  // has the runner lay out the grid. Without a grid each record runs inside the previous one and
  // the topmost view is laid out alone.
  if (TcxCustomGridView* master = view->GetMasterView()) {
    // A master that is loading, being destroyed or calculating refuses: lay this view out alone.
    if (!master->SizeChanged(false, FMasterSizesKept)) view->LayoutChanged(true);
  } else if (TcxGridChangeRunner* runner = view->GridRunner()) runner->LayoutChanged();
  else view->LayoutChanged(true);
}

bool TcxGridSizeChange::IsCoveredBy(const TcxCustomGridChange& ALater) const {
  return IsA<TcxGridDataChange>(ALater) && ALater.ConcernedView() == View();
}

bool TcxGridSizeChange::SameAs(const TcxCustomGridChange& AOther) const {
  return TcxCustomGridViewChange::SameAs(AOther) &&
         static_cast<const TcxGridSizeChange&>(AOther).FThisViewOnly == FThisViewOnly;
}

// Mixes in 1 or 0 for the one field that SameAs adds to the inherited comparison.
size_t TcxGridSizeChange::SameAsHash() const {
  return MixHash(TcxCustomGridViewChange::SameAsHash(), FThisViewOnly ? 1 : 0);
}

void TcxGridSizeChange::NoteAsLater(TcxGridChangeCoverage& ACoverage) const {
  // A nil view cannot be looked up in the set as a master, so the whole-grid case has its own
  // flag, which layout changes test first.
  if (View()) ACoverage.SizeViews.insert(View());
  else ACoverage.WholeGridSize = true;
}

// The counterpart of IsCoveredBy: only a later data change of the same view makes the size change
// redundant.
bool TcxGridSizeChange::IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const {
  return ACoverage.DataViews.count(View()) > 0;
}

// ---------------------------------------------------------------------------------------------

void TcxGridViewChange::Execute() {
  // A record made without a rectangle passes on an empty one, which InvalidateSite takes as the
  // whole site.
  if (View()) View()->InvalidateSite(FUpdateBounds);
}
