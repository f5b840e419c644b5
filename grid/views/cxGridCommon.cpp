#include "grid/views/cxGridCommon.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "grid/views/cxGridCommon_internal.h"
#include "grid/views/cxGridCustomView.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

RESOURCESTRING(cxSGridNone, "None")
RESOURCESTRING(cxSGridSortColumnAsc, "Sort Ascending")
RESOURCESTRING(cxSGridSortColumnDesc, "Sort Descending")
RESOURCESTRING(cxSGridGroupByThisField, "Group By This Field")
RESOURCESTRING(cxSGridGroupByBox, "Group By Box")
RESOURCESTRING(cxSGridAlignmentSubMenu, "Alignment")
RESOURCESTRING(cxSGridAlignLeft, "Align Left")
RESOURCESTRING(cxSGridAlignRight, "Align Right")
RESOURCESTRING(cxSGridAlignCenter, "Align Center")
RESOURCESTRING(cxSGridRemoveColumn, "Remove This Column")
RESOURCESTRING(cxSGridFieldChooser, "Field Chooser")
RESOURCESTRING(cxSGridBestFit, "Best Fit")
RESOURCESTRING(cxSGridBestFitAllColumns, "Best Fit (all columns)")
RESOURCESTRING(cxSGridShowFooter, "Footer")
RESOURCESTRING(cxSGridShowGroupFooter, "Group Footers")
RESOURCESTRING(cxSGridSumMenuItem, "Sum")
RESOURCESTRING(cxSGridMinMenuItem, "Min")
RESOURCESTRING(cxSGridMaxMenuItem, "Max")
RESOURCESTRING(cxSGridCountMenuItem, "Count")
RESOURCESTRING(cxSGridAvgMenuItem, "Average")
RESOURCESTRING(cxSGridNoneMenuItem, "None")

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

int AddCellTextMargin(int ASize) { return cxSizeSum(ASize, 4); }

int cxBoundSize(int AValue, int AMinimum) { return std::clamp(AValue, AMinimum, MaxCoordinate); }

namespace {
int SaturatedSize(int64_t AValue) {
  return int(std::clamp<int64_t>(AValue, -MaxCoordinate, MaxCoordinate));
}
} // namespace

int cxSizeSum(int64_t A, int64_t B) { return SaturatedSize(A + B); }

int cxSizeProduct(int64_t A, int64_t B) { return SaturatedSize(A * B); }

// ---------------------------------------------------------------------------------------------

// The change pool. A thread lays its records one after the other in blocks of 64 KB, in the
// order they are made, so that a queue's passes walk memory forward, and freeing one costs a
// count: a block goes back to a shared spare list (or to the system) when its last record is
// freed, on whatever thread. A block's count is the records not yet freed, plus a bias less
// the records made in it while it is a thread's current block; the thread takes the bias off
// when it moves to a new block, and whichever brings the count to 0 frees the block.
namespace {
// Under the address sanitizer a block's free space and freed records are marked unusable, so
// that a record used after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_poison_memory_region(void const volatile*, size_t);
extern "C" void __asan_unpoison_memory_region(void const volatile*, size_t);
inline void PoisonPool(void* APtr, size_t ASize) { __asan_poison_memory_region(APtr, ASize); }
inline void UnpoisonPool(void* APtr, size_t ASize) { __asan_unpoison_memory_region(APtr, ASize); }
#else
inline void PoisonPool(void*, size_t) {}
inline void UnpoisonPool(void*, size_t) {}
#endif

constexpr size_t PoolBlockSize = 64 * 1024, PoolLargest = 512, PoolSpareBlocks = 256;
constexpr int64_t PoolBias = int64_t(1) << 40;

struct alignas(64) TPoolBlock {
  std::atomic<int64_t> Count;
};

struct TPoolSpares {
  std::mutex Lock;
  std::vector<void*> Blocks;
};
TPoolSpares& PoolSpares() {
  static TPoolSpares* spares = new TPoolSpares; // never freed: records may outlive statics
  return *spares;
}

void ReleasePoolBlock(TPoolBlock* ABlock) {
  TPoolSpares& spares = PoolSpares();
  {
    std::lock_guard<std::mutex> hold(spares.Lock);
    if (spares.Blocks.size() < PoolSpareBlocks) {
      spares.Blocks.push_back(ABlock);
      return;
    }
  }
  std::free(ABlock);
}

struct TPoolCursor {
  TPoolBlock* Block = nullptr;
  size_t Next = 0;
  int64_t Made = 0;
  void Retire() {
    if (!Block) return;
    TPoolBlock* block = Block;
    Block = nullptr;
    if (block->Count.fetch_sub(PoolBias - Made, std::memory_order_acq_rel) == PoolBias - Made)
      ReleasePoolBlock(block);
  }
  void Start() {
    void* memory = nullptr;
    {
      TPoolSpares& spares = PoolSpares();
      std::lock_guard<std::mutex> hold(spares.Lock);
      if (!spares.Blocks.empty()) {
        memory = spares.Blocks.back();
        spares.Blocks.pop_back();
      }
    }
    if (!memory) memory = std::aligned_alloc(PoolBlockSize, PoolBlockSize);
    if (!memory) throw std::bad_alloc();
    UnpoisonPool(memory, sizeof(TPoolBlock));
    Block = new (memory) TPoolBlock{PoolBias};
    PoisonPool(static_cast<char*>(memory) + sizeof(TPoolBlock), PoolBlockSize - sizeof(TPoolBlock));
    Next = sizeof(TPoolBlock);
    Made = 0;
  }
  ~TPoolCursor() { Retire(); }
};
thread_local TPoolCursor tPoolCursor;
} // namespace

void* TcxCustomGridChange::operator new(size_t ASize) {
  if (ASize > PoolLargest) return ::operator new(ASize);
  ASize = (ASize + 15) & ~size_t(15);
  TPoolCursor& cursor = tPoolCursor;
  if (!cursor.Block || cursor.Next + ASize > PoolBlockSize) {
    cursor.Retire();
    cursor.Start();
  }
  void* p = reinterpret_cast<char*>(cursor.Block) + cursor.Next;
  UnpoisonPool(p, ASize);
  cursor.Next += ASize;
  ++cursor.Made;
  return p;
}

void TcxCustomGridChange::operator delete(void* APtr, size_t ASize) noexcept {
  if (!APtr) return;
  if (ASize > PoolLargest) {
    ::operator delete(APtr);
    return;
  }
  PoisonPool(APtr, (ASize + 15) & ~size_t(15));
  auto* block = reinterpret_cast<TPoolBlock*>(reinterpret_cast<uintptr_t>(APtr) &
                                              ~uintptr_t(PoolBlockSize - 1));
  if (block->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) ReleasePoolBlock(block);
}

bool TcxCustomGridChange::IsCoveredBy(const TcxCustomGridChange&) const { return false; }

bool TcxCustomGridChange::SameAs(const TcxCustomGridChange& AOther) const {
  return ClassType() == AOther.ClassType();
}

size_t TcxCustomGridChange::SameAsHash() const { return std::hash<const void*>()(ClassType()); }

void TcxCustomGridChange::NoteAsLater(TcxGridChangeCoverage&) const {}

bool TcxCustomGridChange::IsCoveredByLater(const TcxGridChangeCoverage&) const { return false; }

// ---------------------------------------------------------------------------------------------

namespace detail {

void TcxGridChangeCompactor::Compact(std::vector<TcxGridChangePtr>& AQueue) {
  // Pass 1: the first of equal records survives. Equal records share a hash, so only kept
  // records of the same hash are compared. The table is open-addressed (linear probing, at most
  // half full) and, like the other buffers, kept from run to run: no allocation per record.
  // A slot holds the kept record itself and its hash, so a probe reads the table and, for an
  // equal hash, that record alone. The hashes are taken first, in queue order, so that the slot
  // of a record some places ahead, and then the record it holds, are fetched while earlier
  // records are looked up: a long queue's table and records are beyond the caches, and every
  // duplicate compares with a record queued anywhere before it.
  const size_t count = AQueue.size();
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  const size_t mask = capacity - 1;
  FSlots.assign(capacity, TSlot()); // a null record: free
  FHashes.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Spread the bits: view pointers and record indices are poor in the low ones.
    uint64_t spread = uint64_t(AQueue[i]->SameAsHash()) * 0x9E3779B97F4A7C15ull;
    spread ^= spread >> 29;
    FHashes[i] = spread;
  }
  constexpr size_t SlotAhead = 16, RecordAhead = 8;
  size_t keptCount = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + SlotAhead < count) __builtin_prefetch(&FSlots[FHashes[i + SlotAhead] & mask]);
    if (i + RecordAhead < count) {
      const uint64_t ahead = FHashes[i + RecordAhead];
      const TSlot& home = FSlots[ahead & mask];
      if (home.Change && home.Hash == ahead) __builtin_prefetch(home.Change);
    }
    TcxGridChangePtr& change = AQueue[i];
    const uint64_t hash = FHashes[i];
    size_t slot = hash & mask;
    bool found = false;
    for (; FSlots[slot].Change; slot = (slot + 1) & mask)
      if (FSlots[slot].Hash == hash && FSlots[slot].Change->SameAs(*change)) {
        found = true;
        break;
      }
    if (found && change->MayDropDuplicate()) {
      change.reset();
      continue;
    }
    // An equal record that may not be dropped is kept, but its earlier equal stays the one the
    // table answers with (SameAs is an equivalence), so equal records make no probe chains.
    if (!found) FSlots[slot] = {change.get(), hash};
    AQueue[keptCount++] = std::move(change);
  }
  AQueue.resize(keptCount);
  // Pass 2: a record is dropped when any record after it covers it. Every later record counts,
  // also one that a still later record drops, so the summary is filled from the end.
  FCovered.assign(keptCount, 0);
  TcxGridChangeCoverage coverage;
  for (size_t i = keptCount; i-- > 0;) {
    FCovered[i] = AQueue[i]->IsCoveredByLater(coverage);
    AQueue[i]->NoteAsLater(coverage);
  }
  size_t w = 0;
  for (size_t i = 0; i < keptCount; ++i)
    if (!FCovered[i]) AQueue[w++] = std::move(AQueue[i]);
  AQueue.resize(w);
}

std::vector<TcxGridChangePtr> CompactChanges(std::vector<TcxGridChangePtr> AQueue) {
  TcxGridChangeCompactor compactor;
  compactor.Compact(AQueue);
  return AQueue;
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

TcxGridChangeRunner::TcxGridChangeRunner() = default;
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
  std::vector<TcxGridChangePtr> changes;
  changes.swap(FQueue);
  if (!FCompactor) FCompactor = std::make_unique<detail::TcxGridChangeCompactor>();
  FCompactor->Compact(changes);
  for (auto& change : changes) RunChange(std::move(change));
  // The emptied list keeps its capacity for the next lock, unless records queued meanwhile.
  changes.clear();
  if (FQueue.empty()) FQueue.swap(changes);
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
