#include "grid/views/cxGridCommon.h"

#include <unordered_map>

#include "grid/views/cxGridCommon_internal.h"
#include "grid/views/cxGridCustomView.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxCustomGridChange, TObject)
IMPLEMENT_CLASS(TcxCustomGridDragOpenInfo, TObject)

TcxButtonState GridCellStateToButtonState(TcxGridCellState AState) {
  switch (AState) {
  case gcsHot: return cxbsHot;
  case gcsPressed: return cxbsPressed;
  case gcsNone: break;
  }
  return cxbsNormal;
}

int AddCellTextMargin(int ASize) { return ASize + 4; }

// ---------------------------------------------------------------------------------------------

bool TcxCustomGridChange::IsCoveredBy(const TcxCustomGridChange&) const { return false; }

bool TcxCustomGridChange::SameAs(const TcxCustomGridChange& AOther) const {
  return ClassType() == AOther.ClassType();
}

size_t TcxCustomGridChange::SameAsHash() const { return std::hash<const void*>()(ClassType()); }

void TcxCustomGridChange::NoteAsLater(TcxGridChangeCoverage&) const {}

bool TcxCustomGridChange::IsCoveredByLater(const TcxGridChangeCoverage&) const { return false; }

// ---------------------------------------------------------------------------------------------

namespace detail {

std::vector<TcxGridChangePtr> CompactChanges(std::vector<TcxGridChangePtr> AQueue) {
  // Pass 1: the first of equal records survives. Equal records share a hash, so only the kept
  // records of the same bucket are compared.
  std::vector<TcxGridChangePtr> kept;
  kept.reserve(AQueue.size());
  std::unordered_multimap<size_t, const TcxCustomGridChange*> byHash;
  byHash.reserve(AQueue.size());
  for (auto& change : AQueue) {
    const size_t hash = change->SameAsHash();
    if (change->MayDropDuplicate()) {
      bool duplicate = false;
      for (auto [it, end] = byHash.equal_range(hash); it != end && !duplicate; ++it)
        duplicate = it->second->SameAs(*change);
      if (duplicate) {
        change.reset();
        continue;
      }
    }
    byHash.emplace(hash, change.get());
    kept.push_back(std::move(change));
  }
  // Pass 2: a record is dropped when any record after it covers it. Every later record counts,
  // also one that a still later record drops, so the summary is filled from the end.
  std::vector<bool> covered(kept.size(), false);
  TcxGridChangeCoverage coverage;
  for (size_t i = kept.size(); i-- > 0;) {
    covered[i] = kept[i]->IsCoveredByLater(coverage);
    kept[i]->NoteAsLater(coverage);
  }
  std::vector<TcxGridChangePtr> result;
  result.reserve(kept.size());
  for (size_t i = 0; i < kept.size(); ++i)
    if (!covered[i]) result.push_back(std::move(kept[i]));
  return result;
}

std::vector<TcxGridChangePtr> CompactChangesNaive(std::vector<TcxGridChangePtr> AQueue) {
  std::vector<TcxGridChangePtr> list;
  for (auto& change : AQueue) {
    bool duplicate = false;
    if (change->MayDropDuplicate())
      for (const auto& k : list)
        if (k->SameAs(*change)) {
          duplicate = true;
          break;
        }
    if (!duplicate) list.push_back(std::move(change));
  }
  size_t i = 0;
  while (i < list.size()) {
    bool isCovered = false;
    for (size_t j = i + 1; j < list.size() && !isCovered; ++j)
      isCovered = list[i]->IsCoveredBy(*list[j]);
    if (isCovered) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  return list;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------

TcxGridChangeRunner::~TcxGridChangeRunner() = default;

void TcxGridChangeRunner::EndUpdate() {
  if (FUpdateLockCount == 0) return;
  if (--FUpdateLockCount == 0) RunQueue();
}

void TcxGridChangeRunner::CancelUpdate() {
  if (FUpdateLockCount == 0) return;
  if (--FUpdateLockCount == 0) FQueue.clear();
}

void TcxGridChangeRunner::AddChange(TcxGridChangePtr AChange) {
  if (!AChange) return;
  if (AChange->CanBeQueued() && FUpdateLockCount > 0) FQueue.push_back(std::move(AChange));
  else RunChange(std::move(AChange));
}

void TcxGridChangeRunner::RemoveViewChanges(const TcxCustomGridView* AView) {
  std::erase_if(FQueue, [AView](const TcxGridChangePtr& c) { return c->ConcernedView() == AView; });
}

void TcxGridChangeRunner::LayoutChanged() {
  if (!IsRunnerLoading()) AddChange(std::make_unique<TcxGridLayoutChange>(nullptr));
}

void TcxGridChangeRunner::SizeChanged() {
  if (!IsRunnerLoading()) AddChange(std::make_unique<TcxGridSizeChange>(nullptr, false, false));
}

void TcxGridChangeRunner::RunChange(TcxGridChangePtr AChange) {
  // The record is freed on every way out, also when Execute raises.
  if (IsRunnerDestroying()) return;
  AChange->SetControl(this);
  AChange->Execute();
}

void TcxGridChangeRunner::RunQueue() {
  // The queue is emptied before anything runs: records that running records make meet a count
  // of 0 and run at once, and a record that raises leaves no half-run queue behind. The records
  // after a raising one are discarded with the local list.
  std::vector<TcxGridChangePtr> changes = detail::CompactChanges(std::move(FQueue));
  FQueue.clear();
  for (auto& change : changes) RunChange(std::move(change));
}

// ---------------------------------------------------------------------------------------------

bool TcxCustomGridDragOpenInfo::SameAs(const TcxCustomGridDragOpenInfo& AOther) const {
  return ClassType() == AOther.ClassType();
}

// ---------------------------------------------------------------------------------------------

void ReplaceNamePrefix(TObject* ACaller, TComponent* AOwner, const AnsiString& ANewPrefix,
                       const AnsiString& AOldPrefix, int ACount,
                       const std::function<TComponent*(TObject*, int)>& AGetComponent) {
  const AnsiString oldUpper = UpperCase(AOldPrefix);
  for (int i = 0; i < ACount; ++i) {
    TComponent* component = AGetComponent(ACaller, i);
    if (!component || component->Owner() != AOwner) continue;
    const AnsiString& name = component->Name();
    if (name.size() <= AOldPrefix.size()) continue;
    if (UpperCase(name.substr(0, AOldPrefix.size())) != oldUpper) continue;
    try {
      component->SetName(ANewPrefix + name.substr(AOldPrefix.size()));
    } catch (const EComponentError&) {
      // A duplicate or invalid new name keeps the old one; the other children are renamed.
    }
  }
}
