#include "grid/views/cxGridCustomView.h"

IMPLEMENT_CLASS(TcxCustomGridView, TcxControlChildComponent)
IMPLEMENT_CLASS(TcxCustomGridViewChange, TcxCustomGridChange)
IMPLEMENT_CLASS(TcxGridDataChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridControlFocusChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridLayoutChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridSizeChange, TcxCustomGridViewChange)
IMPLEMENT_CLASS(TcxGridViewChange, TcxCustomGridViewChange)

namespace {

size_t MixHash(size_t ASeed, size_t AValue) {
  return ASeed ^ (AValue + 0x9E3779B97F4A7C15ull + (ASeed << 6) + (ASeed >> 2));
}

template <class T> bool IsA(const TcxCustomGridChange& AChange) {
  return AChange.InheritsFrom(T::StaticClass());
}

// One of the view's masters (at any depth) is in the set.
bool MasterIn(const TcxCustomGridView* AView,
              const std::unordered_set<const TcxCustomGridView*>& ASet) {
  if (!AView || ASet.empty()) return false;
  for (const TcxCustomGridView* m = AView->GetMasterView(); m; m = m->GetMasterView())
    if (ASet.count(m)) return true;
  return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TcxCustomGridView::TcxCustomGridView(TComponent* AOwner) : TcxControlChildComponent(AOwner) {}

TcxCustomGridView::~TcxCustomGridView() {
  // Freed while still bound (the base destructor's unbinding no longer reaches SetControl
  // below): no queued record may outlive the view.
  if (TcxGridChangeRunner* runner = GridRunner()) runner->RemoveViewChanges(this);
}

void TcxCustomGridView::SetControl(TcxControl* Value) {
  if (Value == Control()) return;
  if (TcxGridChangeRunner* runner = GridRunner()) runner->RemoveViewChanges(this);
  TcxControlChildComponent::SetControl(Value);
}

TcxGridChangeRunner* TcxCustomGridView::GridRunner() const {
  return dynamic_cast<TcxGridChangeRunner*>(Control());
}

bool TcxCustomGridView::HasMaster(const TcxCustomGridView* AView) const {
  if (!AView) return false;
  for (const TcxCustomGridView* m = GetMasterView(); m; m = m->GetMasterView())
    if (m == AView) return true;
  return false;
}

bool TcxCustomGridView::GetIsDestroying() const {
  if (TcxControlChildComponent::GetIsDestroying()) return true;
  const TcxCustomGridView* master = GetMasterView();
  return master && master->GetIsDestroying();
}

bool TcxCustomGridView::AddChange(TcxGridChangePtr AChange) {
  if (IsLoading() || GetIsDestroying() || IsCalculating()) return false;
  if (TcxGridChangeRunner* runner = GridRunner()) runner->AddChange(std::move(AChange));
  else {
    // No grid, no queue: the record runs at once and is freed however Execute ends.
    AChange->SetControl(nullptr);
    AChange->Execute();
  }
  return true;
}

bool TcxCustomGridView::LayoutChanged(bool AThisViewOnly) {
  return AddChange(std::make_unique<TcxGridLayoutChange>(AThisViewOnly ? this : nullptr));
}

bool TcxCustomGridView::SizeChanged(bool AThisViewOnly, bool AMasterSizesKept) {
  return AddChange(
      std::make_unique<TcxGridSizeChange>(this, AMasterSizesKept, AThisViewOnly || !GridRunner()));
}

void TcxCustomGridView::ViewChanged() { AddChange(std::make_unique<TcxGridViewChange>(this)); }

void TcxCustomGridView::InvalidateRect(const TRect& R) {
  if (R.IsEmpty()) return;
  AddChange(std::make_unique<TcxGridViewChange>(this, R));
}

void TcxCustomGridView::DataChanged() {
  ++FDataGeneration;
  DoDataChanged();
}

// ---------------------------------------------------------------------------------------------

bool TcxCustomGridViewChange::SameAs(const TcxCustomGridChange& AOther) const {
  return TcxCustomGridChange::SameAs(AOther) &&
         static_cast<const TcxCustomGridViewChange&>(AOther).FView == FView;
}

size_t TcxCustomGridViewChange::SameAsHash() const {
  return MixHash(TcxCustomGridChange::SameAsHash(), std::hash<const void*>()(FView));
}

// ---------------------------------------------------------------------------------------------

void TcxGridDataChange::Execute() {
  if (View()) View()->DataChanged();
}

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
  if (!View() || ALater.ConcernedView() != View()) return false;
  return IsA<TcxGridLayoutChange>(ALater) || IsA<TcxGridSizeChange>(ALater) ||
         IsA<TcxGridDataChange>(ALater);
}

bool TcxGridRecordChange::SameAs(const TcxCustomGridChange& AOther) const {
  if (!TcxCustomGridViewChange::SameAs(AOther)) return false;
  const auto& other = static_cast<const TcxGridRecordChange&>(AOther);
  return other.FRecordIndex == FRecordIndex && other.FItem == FItem &&
         other.FDataGeneration == FDataGeneration;
}

size_t TcxGridRecordChange::SameAsHash() const {
  size_t h = MixHash(TcxCustomGridViewChange::SameAsHash(), std::hash<int>()(FRecordIndex));
  h = MixHash(h, std::hash<const void*>()(FItem));
  return MixHash(h, std::hash<uint64_t>()(FDataGeneration));
}

bool TcxGridRecordChange::IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const {
  const TcxCustomGridView* view = View();
  return view && (ACoverage.LayoutViews.count(view) || ACoverage.SizeViews.count(view) ||
                  ACoverage.DataViews.count(view));
}

// ---------------------------------------------------------------------------------------------

void TcxGridFocusedRecordChange::Execute() {
  if (View() && View()->AcceptsChanges())
    View()->FocusedRecordChanged(FPrevFocusedRecordIndex, FFocusedRecordIndex,
                                 FNewItemRecordFocusingChanged);
}

void TcxGridControlFocusChange::Execute() {
  if (View() && View()->AcceptsChanges()) View()->ControlFocusChanged();
}

// ---------------------------------------------------------------------------------------------

void TcxGridLayoutChange::Execute() {
  if (!View()) {
    if (Control()) Control()->WholeGridLayoutChanged();
  } else if (View()->AcceptsChanges()) View()->LayOutInSite();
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
  return View() && View()->HasMaster(laterView);
}

void TcxGridLayoutChange::NoteAsLater(TcxGridChangeCoverage& ACoverage) const {
  if (View()) ACoverage.LayoutViews.insert(View());
  else ACoverage.WholeGridLayout = true;
}

bool TcxGridLayoutChange::IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const {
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
    const TcxCustomGridView* detail = view;
    for (TcxCustomGridView* m = view->GetMasterView(); m; detail = m, m = m->GetMasterView())
      m->ResetDetailRecordSize(detail);
  }
  if (FThisViewOnly && FMasterSizesKept) {
    view->LayoutChanged(true);
    return;
  }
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

size_t TcxGridSizeChange::SameAsHash() const {
  return MixHash(TcxCustomGridViewChange::SameAsHash(), FThisViewOnly ? 1 : 0);
}

void TcxGridSizeChange::NoteAsLater(TcxGridChangeCoverage& ACoverage) const {
  if (View()) ACoverage.SizeViews.insert(View());
  else ACoverage.WholeGridSize = true;
}

bool TcxGridSizeChange::IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const {
  return ACoverage.DataViews.count(View()) > 0;
}

// ---------------------------------------------------------------------------------------------

void TcxGridViewChange::Execute() {
  if (View()) View()->InvalidateSite(FUpdateBounds);
}
