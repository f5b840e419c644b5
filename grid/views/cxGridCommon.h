#pragma once
// What every grid unit shares: the change records through which all re-layouts and repaints go,
// the grid's update lock with its change queue, drag-open records, the cell hot-tracking state
// and a few small helpers.
//
// Change protocol. Code that notices a change builds a record and hands it to its view, which
// passes it to its grid's TcxGridChangeRunner. The runner executes the record at once, or, while
// its update lock is held and the record may wait, queues it. At the outermost EndUpdate the
// queue is compacted in two passes and the survivors run in order:
//   1. a record whose MayDropDuplicate is True is dropped when an earlier kept record is SameAs
//      it (the first of equal records survives);
//   2. a record is dropped when IsCoveredBy is True for any record after it.
// Compaction is linear: SameAs is an equivalence, SameAsHash agrees with it (equal records hash
// alike), and NoteAsLater / IsCoveredByLater must together answer what IsCoveredBy answers
// pairwise. A kind that overrides one side overrides the other.
//
// Ownership: a record belongs to the queue while queued, to the runner while it runs, and is
// freed after it runs (also when it raises), when compaction drops it and when it is refused.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/System.h"

class TComponent;
class TcxCustomGridView;
class TcxGridChangeRunner;

namespace detail {
class TcxGridChangeCompactor;
}

// ---------------------------------------------------------------------------------------------
// Cell state

enum TcxGridCellState { gcsNone, gcsHot, gcsPressed };

TcxButtonState GridCellStateToButtonState(TcxGridCellState AState);
// A cell's text gets 2 pixels on each side.
int AddCellTextMargin(int ASize);

// ---------------------------------------------------------------------------------------------
// Sizes

// A size that the grid's options, items or a stored description set stays within the window
// layer's drawing space, as a control's size does: beyond it, it is brought to the space's edge.
int cxBoundSize(int AValue, int AMinimum = 0);
// Sums and products of sizes, computed wide and saturated at the edges of that space, so that
// laying out sizes at its edge overflows nowhere.
int cxSizeSum(int64_t A, int64_t B);
int cxSizeProduct(int64_t A, int64_t B);

// ---------------------------------------------------------------------------------------------
// Change records

// The records that stand later in a queue, summarised for the covering rules: which views have a
// later layout, size or data change, and whether the whole grid has one.
struct TcxGridChangeCoverage {
  bool WholeGridLayout = false;
  bool WholeGridSize = false;
  std::unordered_set<const TcxCustomGridView*> LayoutViews;
  std::unordered_set<const TcxCustomGridView*> SizeViews;
  std::unordered_set<const TcxCustomGridView*> DataViews;
};

class TcxCustomGridChange : public TObject {
  DECLARE_CLASS(TcxCustomGridChange, TObject)
public:
  // The runner that executes the record; set just before Execute.
  TcxGridChangeRunner* Control() const { return FControl; }
  void SetControl(TcxGridChangeRunner* Value) { FControl = Value; }

  // Records come from the thread's change pool (cxGridCommon.cpp): many are made while updates
  // are locked and freed together when the queue runs.
  static void* operator new(size_t ASize);
  static void operator delete(void* APtr, size_t ASize) noexcept;

  virtual void Execute() = 0;
  // True when a record that stands later in the queue makes this one unnecessary.
  virtual bool IsCoveredBy(const TcxCustomGridChange& ALater) const;
  // Whether the record may be dropped when an equal record stands earlier in the queue.
  virtual bool MayDropDuplicate() const { return true; }
  // Equality: the same class in the base.
  virtual bool SameAs(const TcxCustomGridChange& AOther) const;
  // Whether the record may wait in the queue while updates are locked.
  virtual bool CanBeQueued() const { return true; }

  // The compaction's fast forms of SameAs and IsCoveredBy (see the file comment).
  virtual size_t SameAsHash() const;
  virtual void NoteAsLater(TcxGridChangeCoverage& ACoverage) const;
  virtual bool IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const;
  // The view the record concerns; nil for the grid-wide kinds.
  virtual const TcxCustomGridView* ConcernedView() const { return nullptr; }

private:
  TcxGridChangeRunner* FControl = nullptr;
};

using TcxGridChangePtr = std::unique_ptr<TcxCustomGridChange>;

// The grid's update lock and change queue, and the grid-wide operations that records without a
// view call. The grid control derives from it; so do the test runners.
class TcxGridChangeRunner {
public:
  TcxGridChangeRunner();
  TcxGridChangeRunner(const TcxGridChangeRunner&) = delete;
  TcxGridChangeRunner& operator=(const TcxGridChangeRunner&) = delete;
  virtual ~TcxGridChangeRunner();

  void BeginUpdate() { ++FUpdateLockCount; }
  // Nothing at count 0; the outermost one runs the queue.
  void EndUpdate();
  // Like EndUpdate, but the outermost one frees every queued record unrun.
  void CancelUpdate();
  int UpdateLockCount() const { return FUpdateLockCount; }
  // Queues the record while locked when it may wait; otherwise runs it at once.
  void AddChange(TcxGridChangePtr AChange);
  // Frees every queued record that concerns the view (the view leaves the grid).
  void RemoveViewChanges(const TcxCustomGridView* AView);
  size_t QueuedChangeCount() const { return FQueue.size(); }

  // Grid-wide operations of the records without a view; nothing in the base.
  virtual bool IsRunnerDestroying() const { return false; }
  // Recalculates the grid's own view info and invalidates the grid and every view in it.
  virtual void WholeGridLayoutChanged() {}
  // The active level's view's SizeChanged, or the grid's LayoutChanged without one.
  virtual void WholeGridSizeChanged(bool AMasterSizesKept) {
    (void)AMasterSizesKept;
    LayoutChanged();
  }
  // Fires the grid's OnLayoutChanged (nil for the whole grid).
  virtual void DoLayoutChanged(TcxCustomGridView* AView) { (void)AView; }
  virtual bool IsRunnerLoading() const { return false; }
  // Unless loading: a layout change or a size change of the whole grid.
  void LayoutChanged();
  void SizeChanged();

private:
  void RunChange(TcxGridChangePtr AChange);
  void RunQueue();

  std::vector<TcxGridChangePtr> FQueue;
  std::unique_ptr<detail::TcxGridChangeCompactor> FCompactor; // made at the first run
  int FUpdateLockCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Drag opening

// What to open when a dragged object rests long enough over a place of the grid.
class TcxCustomGridDragOpenInfo : public TObject {
  DECLARE_CLASS(TcxCustomGridDragOpenInfo, TObject)
public:
  virtual bool SameAs(const TcxCustomGridDragOpenInfo& AOther) const;
  virtual void Open() = 0;
};

// ---------------------------------------------------------------------------------------------
// Names

// For each index below ACount, the component AGetComponent(ACaller, index) whose owner is AOwner
// and whose name is longer than AOldPrefix and begins with it (letter case ignored) has that
// beginning replaced by ANewPrefix. A name the owner refuses (EComponentError) is skipped.
void ReplaceNamePrefix(TObject* ACaller, TComponent* AOwner, const AnsiString& ANewPrefix,
                       const AnsiString& AOldPrefix, int ACount,
                       const std::function<TComponent*(TObject*, int)>& AGetComponent);

// ---------------------------------------------------------------------------------------------
// The texts of the column popup menu, read through the grid family's resource-text loader
// (GetResourceString) so that the localisation component can replace them. The export's texts
// are the export library's own.

extern const TResStringRec cxSGridNone;              // "None"
extern const TResStringRec cxSGridSortColumnAsc;     // "Sort Ascending"
extern const TResStringRec cxSGridSortColumnDesc;    // "Sort Descending"
extern const TResStringRec cxSGridGroupByThisField;  // "Group By This Field"
extern const TResStringRec cxSGridGroupByBox;        // "Group By Box"
extern const TResStringRec cxSGridAlignmentSubMenu;  // "Alignment"
extern const TResStringRec cxSGridAlignLeft;         // "Align Left"
extern const TResStringRec cxSGridAlignRight;        // "Align Right"
extern const TResStringRec cxSGridAlignCenter;       // "Align Center"
extern const TResStringRec cxSGridRemoveColumn;      // "Remove This Column"
extern const TResStringRec cxSGridFieldChooser;      // "Field Chooser"
extern const TResStringRec cxSGridBestFit;           // "Best Fit"
extern const TResStringRec cxSGridBestFitAllColumns; // "Best Fit (all columns)"
extern const TResStringRec cxSGridShowFooter;        // "Footer"
extern const TResStringRec cxSGridShowGroupFooter;   // "Group Footers"
extern const TResStringRec cxSGridSumMenuItem;       // "Sum"
extern const TResStringRec cxSGridMinMenuItem;       // "Min"
extern const TResStringRec cxSGridMaxMenuItem;       // "Max"
extern const TResStringRec cxSGridCountMenuItem;     // "Count"
extern const TResStringRec cxSGridAvgMenuItem;       // "Average"
extern const TResStringRec cxSGridNoneMenuItem;      // "None" (no summary)
