#pragma once
// The base of every grid view and the change records that concern one view.
//
// A view lives inside a grid control (its TcxControlChildComponent control, which is the grid's
// TcxGridChangeRunner) and routes every re-layout and repaint to it as a change record. The
// records call back into the view through the change hooks below; the view kinds and their
// handlers fill them in.
//
// Record changes are keyed by record index and the view's data generation, never by a record
// object: a data change frees the view's records and bumps the generation, and a queued record
// change of an older generation then does nothing.

#include <cstdint>

#include "grid/foundation/cxControls.h"
#include "grid/views/cxGridCommon.h"
#include "platform/gdi/GdiTypes.h"

class TcxCustomGridView : public TcxControlChildComponent {
  DECLARE_CLASS(TcxCustomGridView, TcxControlChildComponent)
public:
  explicit TcxCustomGridView(TComponent* AOwner);
  ~TcxCustomGridView() override;

  // The grid's runner, nil while the view has no grid control.
  TcxGridChangeRunner* GridRunner() const;

  // Master-detail: the master view of a detail, else nil.
  virtual TcxCustomGridView* GetMasterView() const { return nullptr; }
  // True when AView is the master of this view or of one of its masters.
  bool HasMaster(const TcxCustomGridView* AView) const;

  // Whether records that concern the view do their work: while it is visible or a pattern.
  virtual bool AcceptsChanges() const { return true; }
  // True while the view info calculates: records handed to the view then are refused.
  virtual bool IsCalculating() const { return false; }
  bool GetIsDestroying() const override;
  // Leaving a grid takes the view's queued records out of its queue.
  void SetControl(TcxControl* Value) override;

  // Bumped by every data change; record changes of an older generation do nothing.
  uint64_t DataGeneration() const { return FDataGeneration; }

  // Hands the record to the grid (or, without one, runs it at once). Refused (freed, False) while
  // the view loads, is being destroyed or calculates.
  bool AddChange(TcxGridChangePtr AChange);
  // A layout change of this view, or of the whole grid when AThisViewOnly is False.
  bool LayoutChanged(bool AThisViewOnly);
  // A size change of the view; ThisViewOnly is set when asked or without a grid control.
  bool SizeChanged(bool AThisViewOnly, bool AMasterSizesKept);
  void ViewChanged();
  // Nothing for an empty rectangle.
  void InvalidateRect(const TRect& R);

  // The change hooks the records run. None does anything in the base.
  // The data changed: the records are rebuilt (the generation is bumped before DoDataChanged).
  void DataChanged();
  // Recalculates the laid-out record at ARecordIndex in place and invalidates it (the item's part
  // when AItem is set). Nothing when the record is not laid out or the item is gone.
  virtual void RecalculateRecord(TObject* AItem, int ARecordIndex) {
    (void)AItem;
    (void)ARecordIndex;
  }
  // Makes the focused record visible and repaints the previous and new focused records.
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                    bool ANewItemRecordFocusingChanged) {
    (void)APrevFocusedRecordIndex;
    (void)AFocusedRecordIndex;
    (void)ANewItemRecordFocusingChanged;
  }
  // The grid control gained or lost the focus: repaint what shows it.
  virtual void ControlFocusChanged() {}
  // Lays the view out again in its site's bounds and invalidates the site (when not empty).
  virtual void LayOutInSite() {}
  // Invalidates the whole site (an empty rectangle) or that rectangle of it, without erasing.
  virtual void InvalidateSite(const TRect& R) { (void)R; }
  // The view info cache forgets its cached sizes.
  virtual void ResetSizes(bool AMasterSizesKept) { (void)AMasterSizesKept; }
  // Forgets the cached size of the master record that holds ADetail.
  virtual void ResetDetailRecordSize(const TcxCustomGridView* ADetail) { (void)ADetail; }

protected:
  virtual void DoDataChanged() {}

private:
  uint64_t FDataGeneration = 0;
};

// ---------------------------------------------------------------------------------------------
// Change records of one view (the view may be nil for the layout and size kinds: the whole grid)

class TcxCustomGridViewChange : public TcxCustomGridChange {
  DECLARE_CLASS(TcxCustomGridViewChange, TcxCustomGridChange)
public:
  explicit TcxCustomGridViewChange(TcxCustomGridView* AView) : FView(AView) {}
  TcxCustomGridView* View() const { return FView; }
  bool SameAs(const TcxCustomGridChange& AOther) const override;
  size_t SameAsHash() const override;
  const TcxCustomGridView* ConcernedView() const override { return FView; }

private:
  TcxCustomGridView* FView;
};

// Runs at once, even while updates are locked.
class TcxGridDataChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridDataChange, TcxCustomGridViewChange)
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  bool CanBeQueued() const override { return false; }
  void NoteAsLater(TcxGridChangeCoverage& ACoverage) const override;
};

class TcxGridRecordChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)
public:
  // The record at ARecordIndex of the view's current data generation; AItem may be nil (the
  // whole record).
  TcxGridRecordChange(TcxCustomGridView* AView, TObject* AItem, int ARecordIndex);
  TObject* Item() const { return FItem; }
  int RecordIndex() const { return FRecordIndex; }
  uint64_t DataGeneration() const { return FDataGeneration; }
  void Execute() override;
  bool IsCoveredBy(const TcxCustomGridChange& ALater) const override;
  bool SameAs(const TcxCustomGridChange& AOther) const override;
  size_t SameAsHash() const override;
  bool IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const override;

private:
  TObject* FItem;
  int FRecordIndex;
  uint64_t FDataGeneration;
};

class TcxGridFocusedRecordChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)
public:
  TcxGridFocusedRecordChange(TcxCustomGridView* AView, bool ANewItemRecordFocusingChanged,
                             int AFocusedRecordIndex, int APrevFocusedRecordIndex)
      : TcxCustomGridViewChange(AView), FPrevFocusedRecordIndex(APrevFocusedRecordIndex),
        FFocusedRecordIndex(AFocusedRecordIndex),
        FNewItemRecordFocusingChanged(ANewItemRecordFocusingChanged) {}
  void Execute() override;

private:
  int FPrevFocusedRecordIndex;
  int FFocusedRecordIndex;
  bool FNewItemRecordFocusingChanged;
};

class TcxGridControlFocusChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridControlFocusChange, TcxCustomGridViewChange)
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
};

class TcxGridLayoutChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridLayoutChange, TcxCustomGridViewChange)
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  bool IsCoveredBy(const TcxCustomGridChange& ALater) const override;
  void NoteAsLater(TcxGridChangeCoverage& ACoverage) const override;
  bool IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const override;
};

class TcxGridSizeChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridSizeChange, TcxCustomGridViewChange)
public:
  TcxGridSizeChange(TcxCustomGridView* AView, bool AMasterSizesKept, bool AThisViewOnly)
      : TcxCustomGridViewChange(AView), FMasterSizesKept(AMasterSizesKept),
        FThisViewOnly(AThisViewOnly) {}
  bool MasterSizesKept() const { return FMasterSizesKept; }
  bool ThisViewOnly() const { return FThisViewOnly; }
  void Execute() override;
  bool IsCoveredBy(const TcxCustomGridChange& ALater) const override;
  bool SameAs(const TcxCustomGridChange& AOther) const override;
  size_t SameAsHash() const override;
  void NoteAsLater(TcxGridChangeCoverage& ACoverage) const override;
  bool IsCoveredByLater(const TcxGridChangeCoverage& ACoverage) const override;

private:
  bool FMasterSizesKept;
  bool FThisViewOnly;
};

// A repaint of the view: never dropped as a duplicate, so that two rectangles both reach the
// screen.
class TcxGridViewChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridViewChange, TcxCustomGridViewChange)
public:
  explicit TcxGridViewChange(TcxCustomGridView* AView) : TcxCustomGridViewChange(AView) {}
  // An empty rectangle means the whole view.
  TcxGridViewChange(TcxCustomGridView* AView, const TRect& R)
      : TcxCustomGridViewChange(AView), FUpdateBounds(R) {}
  const TRect& UpdateBounds() const { return FUpdateBounds; }
  void Execute() override;
  bool MayDropDuplicate() const override { return false; }

private:
  TRect FUpdateBounds;
};
