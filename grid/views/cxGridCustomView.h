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

#include <memory>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCommon.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StdCtrls.h"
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

// ---------------------------------------------------------------------------------------------
// Hit tests: what lies under a point. One instance per hit-test class lives in a process-wide
// cache; GetHitTestInstance answers it with the point set, so a hit test is valid only until the
// next one of its class is asked for. Callers use it at once and never keep it.

class TcxCustomGridCellViewInfo;
class TcxCustomGridHitTest;
using TcxCustomGridHitTestClass = TClassRef<TcxCustomGridHitTest>;

class TcxCustomGridHitTest : public TObject {
  DECLARE_CLASS(TcxCustomGridHitTest, TObject)
public:
  virtual int GetHitTestCode() const { return -1; }
  virtual TCursor Cursor() const { return crDefault; }
  // The class drag-and-drop objects are made from at the place; nil when nothing may be dragged.
  virtual TcxDragAndDropObjectClass DragAndDropObjectClass() const { return nullptr; }
  TPoint Pos;
  // The cell that produced the hit test; nil when no cell did.
  TcxCustomGridCellViewInfo* ViewInfo = nullptr;
};

// Where nothing else lies in the grid.
class TcxGridNoneHitTest : public TcxCustomGridHitTest {
  DECLARE_CLASS(TcxGridNoneHitTest, TcxCustomGridHitTest)
public:
  int GetHitTestCode() const override { return 0; }
};

class TcxCustomGridViewHitTest : public TcxCustomGridHitTest {
  DECLARE_CLASS(TcxCustomGridViewHitTest, TcxCustomGridHitTest)
public:
  TcxCustomGridView* GridView = nullptr;
};

// Where no cell lies in a view.
class TcxGridViewNoneHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridViewNoneHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 0; }
};

class TcxGridNavigatorHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridNavigatorHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 104; }
};

// The cached instance of AClass, made on first use (EInvalidCast for an abstract class), with
// its point set and its cell cleared.
TcxCustomGridHitTest* GetHitTestInstance(TcxCustomGridHitTestClass AClass, const TPoint& P);
template <class T> T* GetHitTestInstance(const TPoint& P) {
  return static_cast<T*>(GetHitTestInstance(TcxCustomGridHitTestClass::Of<T>(), P));
}

// ---------------------------------------------------------------------------------------------
// Cells. A cell view info knows its bounds, params, borders, text and hot-tracking state and
// answers hit tests; a painter is made for one paint of one cell.
//
// Borders lie inside Bounds: the content bounds plus the border strips make up Bounds exactly,
// so every pixel of a cell is painted once (the left and right strips take the corners).

class TcxCustomGridCellPainter;

class TcxCustomGridCellViewInfo : public TObject,
                                  public IcxMouseTrackingCaller,
                                  public IcxMouseCaptureNotify {
  DECLARE_CLASS(TcxCustomGridCellViewInfo, TObject)
public:
  TcxCustomGridCellViewInfo() = default;
  ~TcxCustomGridCellViewInfo() override;

  // IInterface: cells are not reference counted.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Capture lost, and the mouse left the tracked bounds.
  void MouseCaptureLost() override { CancelMode(); }
  void MouseLeave() override;

  virtual void CancelMode() { SetState(gcsNone); }
  virtual int CalculateHeight() = 0;
  virtual int CalculateWidth() = 0;
  virtual void Click() {}
  virtual TcxAlignmentVert GetAlignmentVert() { return vaTop; }
  virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
  virtual TBitmap* GetBackgroundBitmap() { return nullptr; }
  virtual TColor GetBorderColor(TcxBorder ASide) = 0;
  virtual TcxBorders GetBorders() { return {}; }
  virtual int GetBorderWidth(TcxBorder ASide) = 0;
  virtual TcxCanvas* GetCanvas() = 0;
  // The control whose window the cell is drawn on; nil for a cell without one.
  virtual TcxControl* GetControl() { return nullptr; }
  // The hit-test class of the cell; nil when it answers none.
  virtual TcxCustomGridHitTestClass GetHitTestClass() = 0;
  virtual bool GetHotTrack() { return false; }
  virtual bool GetIsCheck() { return false; }
  virtual bool GetMultiLine() { return false; }
  virtual bool GetMultiLinePainting() { return MultiLine; }
  virtual bool GetShowEndEllipsis() { return false; }
  virtual AnsiString GetText() { return ""; }
  virtual TRect GetTextAreaBounds();
  virtual void GetViewParams(TcxViewStyleParams& AParams) { (void)AParams; }
  virtual bool GetVisible() { return Visible; }
  // Custom-draw events: True when the handler drew the cell (or its background) itself.
  virtual bool HasCustomDraw() { return false; }
  virtual bool HasCustomDrawBackground() { return false; }
  virtual bool CustomDraw(TcxCanvas* ACanvas) {
    (void)ACanvas;
    return false;
  }
  virtual bool CustomDrawBackground(TcxCanvas* ACanvas) {
    (void)ACanvas;
    return false;
  }
  virtual bool InvalidateOnStateChange() { return true; }
  virtual void Invalidate();
  virtual void InitHitTest(TcxCustomGridHitTest* AHitTest) { AHitTest->ViewInfo = this; }
  virtual bool IsHitTestMine(const TcxCustomGridHitTest* AHitTest);
  // Hot tracking and pressing: nothing, False, unless GetHotTrack.
  virtual bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  virtual bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
  virtual bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);

  void CalculateParams();
  // CalculateParams once until the next Recalculate (also when it raised).
  void EnsureParams();
  // A width or height of exactly -1 is calculated.
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1);
  void CalculateRect(const TRect& R) { Calculate(R.Left, R.Top, R.Width(), R.Height()); }
  void Recalculate();
  int GetBorderWidthOf(TcxBorder ASide) {
    return Borders.Contains(ASide) ? GetBorderWidth(ASide) : 0;
  }
  // The strip of Bounds that the side's border takes.
  TRect GetBorderBounds(TcxBorder ASide);
  // Bounds less the border strips.
  TRect GetContentBounds();
  TcxTextFlags GetTextFlags(bool APainting);
  // The cached hit test of the cell's class at P when P lies in Bounds; nil otherwise.
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  bool GetMouseCapture();
  void SetMouseCapture(bool Value);
  void SetState(TcxGridCellState Value);
  void Offset(int DX, int DY);
  // Custom draw: the canvas gets the params first and gives back what the handler changed.
  bool DoCustomDraw(TcxCanvas* ACanvas);
  bool DoCustomDrawBackground(TcxCanvas* ACanvas);
  // Paints through a painter of GetPainterClass on ACanvas (GetCanvas when nil).
  void Paint(TcxCanvas* ACanvas = nullptr);
  virtual std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas);

  TAlignment AlignmentHorz = taLeftJustify;
  TcxAlignmentVert AlignmentVert = vaTop;
  TcxBorders Borders;
  TRect Bounds;
  bool Calculated = false;
  bool MultiLine = false;
  bool MultiLinePainting = false;
  TcxViewStyleParams Params;
  TcxGridCellState State = gcsNone;
  AnsiString Text;
  bool Visible = true;

protected:
  virtual void AfterCalculateBounds(TRect& ABounds) { (void)ABounds; }
  virtual void BeforeStateChange() {}
  virtual void StateChanged();
  void BeforeCustomDraw(TcxCanvas* ACanvas);
  void AfterCustomDraw(TcxCanvas* ACanvas);
  bool FDestroying = false;

private:
  // The handler (when there is one) draws on the canvas prepared with the params; when it
  // leaves the drawing to the cell, what it changed on the canvas becomes the params.
  bool RunCustomDraw(TcxCanvas* ACanvas, bool AHasHandler,
                     bool (TcxCustomGridCellViewInfo::*ADraw)(TcxCanvas*));

  bool FCalculatingParams = false;
  bool FParamsCalculated = false;
};

// Draws one cell once: content (unless custom drawn), then the borders.
class TcxCustomGridCellPainter : public TObject {
  DECLARE_CLASS(TcxCustomGridCellPainter, TObject)
public:
  TcxCustomGridCellPainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  void MainPaint();

protected:
  virtual void AfterPaint() {}
  virtual void BeforePaint() {}
  virtual void DrawBackground();
  virtual void DrawBorder(TcxBorder ASide);
  virtual void DrawBorders();
  virtual void DrawContent();
  virtual void DrawText();
  virtual bool ExcludeFromClipRect() { return false; }
  virtual bool IsCellVisible();
  virtual void Paint();
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }

private:
  TcxCanvas* FCanvas;
  TcxCustomGridCellViewInfo* FViewInfo;
};
