#pragma once
// The base of every grid view, its handler bases and its site window.
//
// A view lives inside a grid control (its TcxControlChildComponent control, which is the grid's
// TcxGridChangeRunner) and routes every re-layout and repaint to it as a change record. The
// records call back into the view through the change hooks below.
//
// Handlers. A view asks class factories for its collaborators (controller, data controller,
// painter, view data, view info with the site window, view info cache) and for its options and
// styles, so that a descendant replaces one collaborator at a time. A factory is a virtual call,
// which a constructor cannot make on behalf of its descendant: the collaborators are made on
// first use (EnsureHandlers; every accessor calls it), in the order options, controller, data
// controller, painter, view data, view info, cache, and freed in BeforeDestruction while the
// view is still whole.
//
// Roles. A view is shown (on a visible top-level level), a pattern (on a deeper or hidden level,
// or on none: it shows no data itself) or a clone (made from its pattern for one master record).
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

class TcxCustomDataController;
class TcxCustomGrid;
class TcxGridLevel;
class TcxGridSite;
class TcxGridViewHandler;
class TcxCustomGridController;
class TcxCustomGridPainter;
class TcxCustomGridViewData;
class TcxCustomGridViewInfo;
class TcxCustomGridViewInfoCache;
class TcxCustomGridOptions;
class TcxCustomGridOptionsSelection;
class TcxCustomGridOptionsView;
class TcxCustomGridBackgroundBitmaps;
class TcxCustomGridViewStyles;
class TcxUpdateControlInfo;
class TBasicAction;
class TcxCustomGridView;

using TcxCustomGridControllerClass = TClassRef<TcxCustomGridController, TcxCustomGridView>;
using TcxCustomGridPainterClass = TClassRef<TcxCustomGridPainter, TcxCustomGridView>;
using TcxCustomGridViewDataClass = TClassRef<TcxCustomGridViewData, TcxCustomGridView>;
using TcxCustomGridViewInfoClass = TClassRef<TcxCustomGridViewInfo, TcxCustomGridView>;
using TcxCustomGridViewInfoCacheClass = TClassRef<TcxCustomGridViewInfoCache, TcxCustomGridView>;
// Data controllers are built with their owner, the view.
using TcxGridDataControllerClass = TClassRef<TcxCustomDataController, TPersistent>;
using TcxCustomGridOptionsClass = TClassRef<TcxCustomGridOptions, TcxCustomGridView>;
using TcxCustomGridViewStylesClass = TClassRef<TcxCustomGridViewStyles, TPersistent>;

class TcxRegisteredClasses;
// The registry of view classes by their description ("Table", ...); the classes are registered
// for stored descriptions too.
TcxRegisteredClasses& cxGridRegisteredViews();

class TcxCustomGridView : public TcxControlChildComponent {
  DECLARE_CLASS(TcxCustomGridView, TcxControlChildComponent)
public:
  explicit TcxCustomGridView(TComponent* AOwner);
  ~TcxCustomGridView() override;
  // Destruction steps that need the whole view: focus given up, clone and level links cut, the
  // handlers and options freed, the destroy guards cleared.
  void BeforeDestruction() override;

  // --- Grid and level ---
  // The grid control, nil while the view belongs to none.
  TcxCustomGrid* Grid() const;
  // The grid's runner, nil while the view has no grid control.
  TcxGridChangeRunner* GridRunner() const;
  // The level that shows the view; nil when none.
  TcxGridLevel* Level() const { return FLevel; }
  virtual void SetLevel(TcxGridLevel* Value);
  // Leaving a grid takes the view's queued records and its site out of the grid; joining one
  // inserts the site into the grid's components and listens to the grid's font.
  void SetControl(TcxControl* Value) override;
  // The first grid control the view was given (its parent component when stored).
  TcxControl* HomeControl() const { return FHomeControl; }
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FHomeControl != nullptr; }

  // --- Handlers (made on first use) ---
  void EnsureHandlers();
  TcxCustomGridController* Controller();
  TcxCustomDataController* DataController();
  TcxCustomGridPainter* Painter();
  TcxCustomGridViewData* ViewData();
  TcxCustomGridViewInfo* ViewInfo();
  TcxCustomGridViewInfoCache* ViewInfoCache();
  // The view info's site; nil while there is no view info.
  TcxGridSite* GetSite();
  TcxCustomGridBackgroundBitmaps* BackgroundBitmaps();
  TcxCustomGridOptionsSelection* OptionsSelection();
  TcxCustomGridOptionsView* OptionsView();
  TcxCustomGridViewStyles* Styles();
  void SetBackgroundBitmaps(TcxCustomGridBackgroundBitmaps* Value);
  void SetOptionsSelection(TcxCustomGridOptionsSelection* Value);
  void SetOptionsView(TcxCustomGridOptionsView* Value);
  void SetStyles(TcxCustomGridViewStyles* Value);
  // The option objects made for the view (they receive component notifications).
  void RegisterOptions(TcxCustomGridOptions* AOptions);
  void UnregisterOptions(TcxCustomGridOptions* AOptions);

  // --- Master, detail, pattern and clones ---
  // The data controller has a master relation.
  bool IsDetail();
  // Master-detail: the master view of a detail, else nil.
  virtual TcxCustomGridView* GetMasterView() const;
  // True when AView is the master of this view or of one of its masters.
  bool HasMaster(const TcxCustomGridView* AView) const;
  // -1 when the view has no master record.
  int GetMasterRecordIndex();
  int GetMasterRowIndex();
  // The view's level has at least one visible child level.
  bool IsMaster() const;
  bool IsPattern() const;
  // The pattern a clone was made from, or the view itself.
  TcxCustomGridView* GetPatternView() { return FPatternView ? FPatternView : this; }
  void AddClone(TcxCustomGridView* AClone);
  void RemoveClone(TcxCustomGridView* AClone);
  int CloneCount() const { return int(FClones.size()); }
  TcxCustomGridView* Clones(int Index) const { return FClones.at(size_t(Index)); }
  bool AssigningFromPattern() const { return FAssigningFromPattern; }
  void SetAssigningFromPattern(bool Value) { FAssigningFromPattern = Value; }

  // --- Visibility and focus ---
  virtual bool CanFocus();
  virtual bool IsTabStop();
  virtual void DetailVisibleChanged(TcxGridLevel* ADetailLevel, int AOldCount, int ANewCount) {
    (void)ADetailLevel;
    (void)AOldCount;
    (void)ANewCount;
  }
  // Whether records that concern the view do their work: while it is visible or a pattern.
  virtual bool AcceptsChanges() const;
  virtual bool GetVisibleFor(bool ALevelShown) const;
  virtual bool IsFocused();
  virtual bool IsSizeDependent() { return false; }
  virtual bool IsVisible() const;
  virtual bool IsDetailVisible(TcxCustomGridView* ADetail) {
    (void)ADetail;
    return false;
  }
  virtual void FocusedChanged(bool AFocused);
  virtual void LookAndFeelChanged();
  virtual void SetTabStop(bool Value);
  virtual void UpdateControl(TcxUpdateControlInfo* AInfo) { (void)AInfo; }
  virtual void UpdateItems() {}
  // The grid's focused view is this view.
  bool IsFocusedView();
  void SetFocused(bool Value);
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() const;
  bool GetIsDestroying() const override;
  // True while the view info calculates: records handed to the view then are refused.
  virtual bool IsCalculating() const;

  // --- Updates and changes ---
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  // Bumped by every data change; record changes of an older generation do nothing.
  uint64_t DataGeneration() const { return FDataGeneration; }
  // Hands the record to the grid (or, without one, runs it at once). Refused (freed, False) while
  // the view loads, is being destroyed or calculates.
  bool AddChange(TcxGridChangePtr AChange);
  // A layout change of this view, or of the whole grid when AThisViewOnly is False.
  bool LayoutChanged(bool AThisViewOnly);
  // A size change of the view; ThisViewOnly is set when asked or without a grid control.
  bool SizeChanged(bool AThisViewOnly, bool AMasterSizesKept);
  void SizeChanged() { SizeChanged(false, false); }
  void ViewChanged();
  // Nothing for an empty rectangle.
  void InvalidateRect(const TRect& R);
  // SizeChanged when the view is size dependent, else a layout change of the view alone.
  virtual void SiteSizeChanged(bool AThisViewOnly, bool AMasterSizesKept);
  // A pattern passes the call to its clones.
  void RefreshView(bool ALayout);

  // The change hooks the records run.
  // The data changed: the records are rebuilt (the generation is bumped before DoDataChanged).
  void DataChanged();
  // Recalculates the laid-out record at ARecordIndex in place and invalidates it (the item's part
  // when AItem is set). Nothing in the base: record views lay records out.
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
  // The grid control gained or lost the focus: the controller's ControlFocusChanged.
  virtual void ControlFocusChanged();
  // Lays the view out again in its site's bounds and invalidates the site (when not empty).
  virtual void LayOutInSite();
  // Invalidates the whole site (an empty rectangle) or that rectangle of it, without erasing.
  virtual void InvalidateSite(const TRect& R);
  // The view info cache forgets its cached sizes.
  virtual void ResetSizes(bool AMasterSizesKept);
  // Forgets the cached size of the master record that holds ADetail.
  virtual void ResetDetailRecordSize(const TcxCustomGridView* ADetail);

  // --- Destroy guards: every registered variable is set to nil when the view is freed ---
  void AddDestroyGuard(TcxCustomGridView** ARef);
  void RemoveDestroyGuard(TcxCustomGridView** ARef);

  // --- Copying ---
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The data controller's action handling (the site passes actions of the focused view).
  bool ExecuteDataControllerAction(TBasicAction* Action);
  bool UpdateDataControllerAction(TBasicAction* Action);

  // --- Storage hooks of a layout storage ---
  virtual AnsiString GetStoredName() { return Name(); }
  virtual bool GetStoredProperties() { return true; }
  // Text empty by default; set by none of the grid's components.
  AnsiString StorageName() const { return FStorageName; }
  void SetStorageName(const AnsiString& Value) { FStorageName = Value; }

  // --- Properties kept on the site ---
  TDragMode DragMode();
  void SetDragMode(TDragMode Value);
  TNotifyEvent OnDblClick();
  void SetOnDblClick(TNotifyEvent Value);
  TDragDropEvent OnDragDrop();
  void SetOnDragDrop(TDragDropEvent Value);
  TDragOverEvent OnDragOver();
  void SetOnDragOver(TDragOverEvent Value);
  TEndDragEvent OnEndDrag();
  void SetOnEndDrag(TEndDragEvent Value);
  TKeyEvent OnKeyDown();
  void SetOnKeyDown(TKeyEvent Value);
  TKeyPressEvent OnKeyPress();
  void SetOnKeyPress(TKeyPressEvent Value);
  TKeyEvent OnKeyUp();
  void SetOnKeyUp(TKeyEvent Value);
  TMouseEvent OnMouseDown();
  void SetOnMouseDown(TMouseEvent Value);
  TMouseMoveEvent OnMouseMove();
  void SetOnMouseMove(TMouseMoveEvent Value);
  TMouseEvent OnMouseUp();
  void SetOnMouseUp(TMouseEvent Value);
  TMouseWheelEvent OnMouseWheel();
  void SetOnMouseWheel(TMouseWheelEvent Value);
  TMouseWheelUpDownEvent OnMouseWheelDown();
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value);
  TMouseWheelUpDownEvent OnMouseWheelUp();
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value);
  TStartDragEvent OnStartDrag();
  void SetOnStartDrag(TStartDragEvent Value);
  // Placeholders through which designers show the data controller's and the styles' events;
  // they hold a value and are never fired.
  TNotifyEvent DataControllerEvents() const { return FDataControllerEvents; }
  void SetDataControllerEvents(TNotifyEvent Value) { FDataControllerEvents = Value; }
  TNotifyEvent StylesEvents() const { return FStylesEvents; }
  void SetStylesEvents(TNotifyEvent Value) { FStylesEvents = Value; }
  // A new layout object of the view's layout class, not yet initialised: exports lay a detail
  // view out apart from its window.
  std::unique_ptr<TcxCustomGridViewInfo> NewViewInfo() { return GetViewInfoClass().Create(this); }

protected:
  // Factories. The controller, data controller, painter, view data and view info classes are the
  // descendant's to name.
  virtual TcxCustomGridControllerClass GetControllerClass() = 0;
  virtual TcxGridDataControllerClass GetDataControllerClass() = 0;
  virtual TcxCustomGridPainterClass GetPainterClass() = 0;
  virtual TcxCustomGridViewDataClass GetViewDataClass() = 0;
  virtual TcxCustomGridViewInfoClass GetViewInfoClass() = 0;
  virtual TcxCustomGridViewInfoCacheClass GetViewInfoCacheClass();
  virtual TcxCustomGridOptionsClass GetBackgroundBitmapsClass();
  virtual TcxCustomGridOptionsClass GetOptionsSelectionClass();
  virtual TcxCustomGridOptionsClass GetOptionsViewClass();
  virtual TcxCustomGridViewStylesClass GetStylesClass();

  // Descendants extend these, calling the inherited step first.
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void InitDataController();
  virtual void BeforeAssign(TcxCustomGridView* ASource);
  virtual void AssignPattern(TcxCustomGridView* ASource);
  virtual void AfterAssign(TcxCustomGridView* ASource);
  virtual void AfterLoadingOrAssigning() {}
  virtual void DoDataChanged() {}

private:
  void UpdateControlHandler(TcxUpdateControlInfo* AInfo) { UpdateControl(AInfo); }
  void InsertSiteInto(TcxControl* AControl);
  void RemoveSiteFrom(TcxControl* AControl);

  uint64_t FDataGeneration = 0;
  bool FAssigningFromPattern = false;
  bool FHandlersMade = false;
  bool FMakingHandlers = false;
  std::vector<TcxCustomGridView*> FClones;
  std::vector<TcxCustomGridView**> FDestroyGuards;
  std::vector<TcxCustomGridOptions*> FOptions; // not owned: each option object is a member below
  TcxGridLevel* FLevel = nullptr;
  TcxCustomGridView* FPatternView = nullptr;
  TcxControl* FHomeControl = nullptr;
  AnsiString FStorageName;
  TNotifyEvent FDataControllerEvents;
  TNotifyEvent FStylesEvents;
  std::unique_ptr<TcxCustomGridBackgroundBitmaps> FBackgroundBitmaps;
  std::unique_ptr<TcxCustomGridOptionsSelection> FOptionsSelection;
  std::unique_ptr<TcxCustomGridOptionsView> FOptionsView;
  std::unique_ptr<TcxCustomGridViewStyles> FStyles;
  std::unique_ptr<TcxCustomGridController> FController;
  std::unique_ptr<TcxCustomDataController> FDataController;
  std::unique_ptr<TcxCustomGridPainter> FPainter;
  std::unique_ptr<TcxCustomGridViewData> FViewData;
  std::unique_ptr<TcxCustomGridViewInfo> FViewInfo;
  std::unique_ptr<TcxCustomGridViewInfoCache> FViewInfoCache;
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
  // Forgets what the last cell put in: the cached instance is handed out again for another
  // point, maybe after the view it described is gone.
  virtual void Clear() { ViewInfo = nullptr; }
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
// its point set and cleared (Clear).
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
  // The params are calculated again at the next Calculate (the cell's state changed).
  void ResetParams() { FParamsCalculated = false; }
  bool ParamsCalculated() const { return FParamsCalculated; }
  // Within Calculate: whether it calculated the params (Text among them) just now.
  bool ParamsJustCalculated() const { return FParamsJustCalculated; }
  // No state the mouse gave it: not hot or pressed, no capture, no mouse tracking.
  bool IsAtRest();
  int GetBorderWidthOf(TcxBorder ASide) {
    return Borders.Contains(ASide) ? GetBorderWidth(ASide) : 0;
  }
  // The strip of Bounds that the side's border takes.
  TRect GetBorderBounds(TcxBorder ASide);
  // Bounds less the border strips.
  TRect GetContentBounds();
  TcxTextFlags GetTextFlags(bool APainting);
  // Text measurement in the params font: the height the text takes inside the text area (with
  // the measuring flags) and its width; the WithMargins forms add the cell text margin.
  int GetTextHeight();
  int GetTextWidth();
  int GetTextHeightWithMargins() { return AddCellTextMargin(GetTextHeight()); }
  int GetTextWidthWithMargins() { return AddCellTextMargin(GetTextWidth()); }
  // A cell's height for a text height: the text plus the cell text margin.
  static int GetCellHeight(int ATextHeight, int AExtra) {
    (void)AExtra;
    return AddCellTextMargin(ATextHeight);
  }
  // The height of a text cell: one line of the params font (AViewInfo's "Qq" height), or the
  // measured text when multi-line.
  int GetTextCellHeight(TcxCustomGridViewInfo* AViewInfo, int AExtra = 0);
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
  bool FParamsJustCalculated = false;
};

// Draws one cell once: content (unless custom drawn), then the borders.
class TcxCustomGridCellPainter : public TObject {
  DECLARE_CLASS(TcxCustomGridCellPainter, TObject)
public:
  TcxCustomGridCellPainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  void MainPaint();
  // Tiles the cell's background bitmap over R on ACanvas; False when the cell has none.
  virtual bool DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R);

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

// ---------------------------------------------------------------------------------------------
// A cell of a view: drawn on the view's site, repainted through the view's change queue.

class TcxCustomGridViewCellViewInfo : public TcxCustomGridCellViewInfo {
  DECLARE_CLASS(TcxCustomGridViewCellViewInfo, TcxCustomGridCellViewInfo)
public:
  explicit TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* AGridViewInfo);
  ~TcxCustomGridViewCellViewInfo() override;
  int GetTextCellHeight(int AExtra = 0) {
    return TcxCustomGridCellViewInfo::GetTextCellHeight(FGridViewInfo, AExtra);
  }
  TcxCustomGridViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridView* GridView() const;

  TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  bool IsHitTestMine(const TcxCustomGridHitTest* AHitTest) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // A queued repaint of Bounds; nothing while the cell is being destroyed.
  void Invalidate() override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;

  // A cell laid out under the resting mouse pointer becomes hot at once when this is True.
  virtual bool TracksMouseAfterLayout() { return false; }
  virtual bool HasHint() { return false; }
  virtual TRect GetHintBounds() { return Bounds; }
  virtual bool NeedShowHint(const TPoint& P, AnsiString& AText, TRect& ATextArea,
                            bool& AMultiLine) {
    (void)P;
    (void)AText;
    (void)ATextArea;
    (void)AMultiLine;
    return false;
  }

protected:
  void AfterCalculateBounds(TRect& ABounds) override;

private:
  TcxCustomGridViewInfo* FGridViewInfo;
};

// ---------------------------------------------------------------------------------------------
// Handler bases. Each serves one view, which owns it.

class TcxGridViewHandler : public TcxInterfacedPersistent {
  DECLARE_CLASS(TcxGridViewHandler, TcxInterfacedPersistent)
public:
  using FactoryArg = TcxCustomGridView;
  explicit TcxGridViewHandler(TcxCustomGridView* AGridView);
  TcxCustomGridView* GridView() const { return FGridView; }
  // The grid control; nil while the view has none.
  TcxCustomGrid* Control() const;
  TcxCustomGridController* Controller() const;
  TcxCustomDataController* DataController() const;
  TcxGridSite* Site() const;
  TcxCustomGridViewData* ViewData() const;
  TcxCustomGridViewInfo* ViewInfo() const;
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  void BeginUpdate() const;
  void EndUpdate() const;

private:
  TcxCustomGridView* FGridView;
};

// Record-based views derive their record lists from it.
class TcxCustomGridViewData : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridViewData, TcxGridViewHandler)
public:
  using TcxGridViewHandler::TcxGridViewHandler;
};

class TcxCustomGridDragAndDropObject;

// Keyboard, mouse, focus, the view's drag-and-drop objects and cell hints.
class TcxCustomGridController : public TcxGridViewHandler, public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxCustomGridController, TcxGridViewHandler)
public:
  explicit TcxCustomGridController(TcxCustomGridView* AGridView);
  ~TcxCustomGridController() override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TcxGridViewHandler::QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // IcxMouseTrackingCaller: the mouse left the cell whose hint shows.
  void MouseLeave() override;
  virtual void AfterPaint();
  virtual void BeforeKillFocus() {}
  virtual void BeforePaint();
  // False only for a view hit test of another view.
  virtual bool IsHitTestForThisView(const TcxCustomGridHitTest* AHitTest);
  virtual void DetailFocused(TcxCustomGridView* ADetail) { (void)ADetail; }
  virtual void DoExit() {}
  virtual bool IsDesignHitTest(const TcxCustomGridHitTest* AHitTest);
  virtual int GetMouseWheelScrollingKind() { return 0; }
  virtual bool IsPixelScrollBar(TScrollBarKind AKind) {
    (void)AKind;
    return false;
  }
  virtual bool MayFocus() { return true; }
  virtual void FocusedViewDeactivated();
  virtual void FocusedViewActivated();
  virtual void ControlFocusChanged();
  virtual void DoCancelMode() {}
  virtual TCursor GetCursor(int X, int Y);
  // True when an inner editor holds the focus; False in the base.
  virtual bool IsFocused() { return false; }
  virtual void InitScrollBars() {}
  virtual bool IsDataFullyVisible() { return true; }
  virtual void Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) {
    (void)AKind;
    (void)ACode;
    (void)APosition;
  }
  virtual void BeginDragAndDrop() {}
  virtual void DragAndDrop(const TPoint& P, bool& AAccepted) {
    (void)P;
    (void)AAccepted;
  }
  virtual void EndDragAndDrop(bool AAccepted) { (void)AAccepted; }
  // Sets the site's drag-and-drop object class from the hit test at P; True when there was one.
  virtual bool StartDragAndDrop(const TPoint& P);
  virtual void BeforeStartDrag() {}
  virtual bool CanDrag(int X, int Y) {
    (void)X;
    (void)Y;
    return true;
  }
  virtual void DragDrop(TObject* ASource, int X, int Y) {
    (void)ASource;
    (void)X;
    (void)Y;
  }
  virtual void DragOver(TObject* ASource, int X, int Y, TDragState AState, bool& AAccept) {
    (void)ASource;
    (void)X;
    (void)Y;
    (void)AState;
    (void)AAccept;
  }
  virtual void EndDrag(TObject* ATarget, int X, int Y) {
    (void)ATarget;
    (void)X;
    (void)Y;
  }
  virtual void StartDrag(TDragObject*& ADragObject) { (void)ADragObject; }
  virtual TClass GetHintWindowClass();
  virtual void KeyDown(Word& AKey, TShiftState AShift) { DoKeyDown(AKey, AShift); }
  virtual void DoKeyDown(Word& AKey, TShiftState AShift) {
    (void)AKey;
    (void)AShift;
  }
  virtual void KeyPress(char& AKey) { (void)AKey; }
  virtual void KeyUp(Word& AKey, TShiftState AShift) {
    (void)AKey;
    (void)AShift;
  }
  virtual void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  virtual void MouseMove(TShiftState AShift, int X, int Y);
  virtual void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y);
  // Every message of the site is shown here before the site handles it.
  virtual void WndProc(TMessage& Message) { (void)Message; }

  TcxCustomGridDragAndDropObject* GetDragAndDropObject();
  bool IsDragging();
  // The site's mouse-capture object when it is a cell, else nil.
  TcxCustomGridCellViewInfo* GetMouseCaptureCell();
  void SetDragAndDropObjectClass(TcxDragAndDropObjectClass AClass);
  // The wanted state of one of the site's scroll bars (inside InitScrollBars).
  void SetScrollBarInfo(TScrollBarKind AKind, int AMin, int AMax, int AStep, int APage,
                        int APosition, bool AAllowShow, bool AAllowHide);
  void UpdateScrollBars();
  bool IsDoubleClick() const { return FIsDoubleClick; }

  // Shows AText for the cell at ACellBounds (site coordinates) over ATextArea; once for the same
  // cell and text.
  void ShowHint(const TRect& ACellBounds, const TRect& ATextArea, TFont* AFont, bool AMultiLine,
                const AnsiString& AText);
  void HideHint();
  THintWindow* HintWindow() const { return FHintWindow.get(); }

private:
  TRect FHintCellBounds;
  AnsiString FHintText;
  std::unique_ptr<THintWindow> FHintWindow;
  bool FIsDoubleClick = false;
};

// The paint sequence of a view: BeforePaint, PaintContent (cells exclude themselves from the
// background), AfterPaint (the background, then the clip restored).
class TcxCustomGridPainter : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridPainter, TcxGridViewHandler)
public:
  using TcxGridViewHandler::TcxGridViewHandler;
  ~TcxCustomGridPainter() override;
  TcxCanvas* GetCanvas() const;
  void ExcludeFromBackground(const TRect& R);
  void Paint();
  void InvalidateAll();
  void InvalidateRect(const TRect& R);

protected:
  virtual void DrawBackground();
  virtual void AfterPaint();
  virtual void BeforePaint();
  virtual void PaintContent() {}
  virtual void DrawFocusRect(const TRect& R, bool AHideFocusRect);

private:
  std::unique_ptr<TcxRegion> FBackgroundRegion;
  std::unique_ptr<TcxRegion> FSavedClipRegion;
};

using TcxGridSiteClass = TClassRef<TcxGridSite, TcxCustomGridViewInfo>;

// The layout of a whole view, the site window that shows it, hit testing.
class TcxCustomGridViewInfo : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridViewInfo, TcxGridViewHandler)
public:
  explicit TcxCustomGridViewInfo(TcxCustomGridView* AGridView);
  ~TcxCustomGridViewInfo() override;
  // After construction (a virtual call): the site from GetSiteClass, then CreateViewInfos.
  void Initialize();
  // Before destruction: DestroyViewInfos(False).
  void Finalize();

  virtual void CreateViewInfos() {}
  virtual void DestroyViewInfos(bool AIsRecreating) { (void)AIsRecreating; }
  virtual void RecreateViewInfos();
  virtual TcxGridSiteClass GetSiteClass();
  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  virtual void Calculate() {}
  virtual TRect GetClientBounds() { return ClientBounds; }
  virtual void CalculateHeight(const TPoint& AMaxSize, int& AHeight, bool& AFullyVisible);
  virtual void CalculateWidth(const TPoint& AMaxSize, int& AWidth);
  virtual void ControlFocusChanged() {}
  // False while calculating or while the site's visibility is being updated.
  virtual bool CanRecalculate() const;
  virtual TBitmap* GetBackgroundBitmap();
  virtual TColor GetBackgroundColor();
  virtual void AdjustHScrollBarBounds(TRect& R) { (void)R; }
  virtual bool IsLaidOutByMaster() const { return FLaidOutByMaster; }
  virtual void InitHitTest(TcxCustomGridHitTest* AHitTest);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  TcxCustomGridHitTest* GetHitTestAt(int X, int Y) { return GetHitTest(TPoint(X, Y)); }

  TcxGridSite* Site() const { return FSite.get(); }
  TcxCanvas* GetCanvas() const;
  TRect GetContentBounds() const { return FContentBoundsAssigned ? FContentBounds : ClientBounds; }
  void SetContentBounds(const TRect& R) {
    FContentBounds = R;
    FContentBoundsAssigned = true;
  }
  int GetContentHeight() const { return GetContentBounds().Height(); }
  int GetContentWidth() const { return GetContentBounds().Width(); }
  // The height of "Qq" in AFont on the view's canvas.
  int GetFontHeight(TFont* AFont) const;
  // The layout of the whole view in R (site bounds in its parent); not re-entrant.
  void MainCalculate(const TRect& R);
  void Recalculate();
  // The master view's site for a detail, else the grid control.
  TWinControl* GetSiteParent() const;
  bool IsLaidOutByMasterChain() const;
  void SetLaidOutByMaster(bool Value) { FLaidOutByMaster = Value; }
  bool IsCalculating() const { return FCalculating; }
  bool IsUpdatingSiteVisibility() const { return FUpdatingSiteVisibility; }
  bool IsSizing() const { return FSizing; }
  void SetSizing(bool Value) { FSizing = Value; }
  void UpdateMousePos();
  TPoint MousePos() const { return FMousePos; }
  // Shows the site when AVisibleIfPossible and the view is visible, else hides or parks it.
  void UpdateSiteVisibility(bool AVisibleIfPossible);
  // Cells processing a mouse event (see IsCellAlive).
  void AddCellGuard(TcxCustomGridCellViewInfo* ACell);
  bool IsCellAlive(TcxCustomGridCellViewInfo* ACell) const;
  void RemoveCellGuard(TcxCustomGridCellViewInfo* ACell);

  TRect ClientBounds;

protected:
  virtual void DoUpdateSiteVisibility(bool AVisibleIfPossible, bool AViewVisible);

private:
  std::vector<TcxCustomGridCellViewInfo*> FLiveCells;
  TRect FContentBounds;
  bool FContentBoundsAssigned = false;
  bool FCalculating = false;
  bool FLaidOutByMaster = false;
  TPoint FMousePos;
  bool FSizing = false;
  bool FUpdatingSiteVisibility = false;
  std::unique_ptr<TcxGridSite> FSite;
};

class TcxCustomGridViewInfoCache;

// Cached sizes of one row.
class TcxCustomGridViewInfoCacheItem : public TObject {
  DECLARE_CLASS(TcxCustomGridViewInfoCacheItem, TObject)
public:
  TcxCustomGridViewInfoCacheItem(TcxCustomGridViewInfoCache* ACache, int AIndex)
      : FCache(ACache), FIndex(AIndex) {}
  TcxCustomGridViewInfoCache* Cache() const { return FCache; }
  int Index() const { return FIndex; }
  // Forgets the cached sizes; nothing in the base.
  virtual void UnassignValues(bool AKeepMaster) { (void)AKeepMaster; }

private:
  TcxCustomGridViewInfoCache* FCache;
  int FIndex;
};

class TcxCustomGridViewInfoCache : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridViewInfoCache, TcxGridViewHandler)
public:
  using TcxGridViewHandler::TcxGridViewHandler;
  ~TcxCustomGridViewInfoCache() override;
  // The class of the items GetItem makes.
  virtual std::unique_ptr<TcxCustomGridViewInfoCacheItem> CreateItem(int AIndex);
  // Every item forgets its sizes; without AMasterSizesKept the master rows that hold this view
  // forget theirs too, up the chain. Not re-entrant.
  virtual void ResetSizes(bool AMasterSizesKept);
  int Count() const { return int(FItems.size()); }
  // Nil when not made yet.
  TcxCustomGridViewInfoCacheItem* Items(int Index) const;
  // Made on first use.
  TcxCustomGridViewInfoCacheItem* GetItem(int Index);
  // Frees every item; Count empty entries remain.
  void SetCount(int Value);
  void Clear();

private:
  // A slot a row, null until its item is made; the made items apart, so that resetting, clearing
  // and freeing visit only those (a million rows hold a few dozen) and never the whole list.
  std::vector<TcxCustomGridViewInfoCacheItem*> FItems;
  std::vector<std::unique_ptr<TcxCustomGridViewInfoCacheItem>> FMade;
  bool FResetting = false;
};

// The base of a view's own drag-and-drop objects.
class TcxCustomGridDragAndDropObject : public TcxDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridDragAndDropObject, TcxDragAndDropObject)
public:
  explicit TcxCustomGridDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}
  virtual void ShowFeedback() { SetFeedbackHidden(false); }
  virtual void HideFeedback() { SetFeedbackHidden(true); }
  // Stores the source point; answers the object.
  virtual TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest);
  TPoint SourcePoint;
  TcxGridSite* Site() const;
  TcxCustomGridView* GridView() const;
};

// ---------------------------------------------------------------------------------------------
// Options and styles of a view. Each option object registers itself with its view.

class TcxCustomGridOptions : public TPersistent {
  DECLARE_CLASS(TcxCustomGridOptions, TPersistent)
public:
  using FactoryArg = TcxCustomGridView;
  explicit TcxCustomGridOptions(TcxCustomGridView* AGridView);
  ~TcxCustomGridOptions() override;
  void Assign(TPersistent* Source) override;
  virtual void Notification(TComponent* AComponent, TOperation Operation) {
    (void)AComponent;
    (void)Operation;
  }
  TcxCustomGridView* GridView() const { return FGridView; }
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  // The view's layout change for the view alone.
  void LayoutChanged();

private:
  TcxCustomGridView* FGridView;
};

class TcxCustomGridOptionsSelection : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridOptionsSelection, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
};

class TcxCustomGridOptionsView : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridOptionsView, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  // Kept on the view's site.
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
};

class TcxCustomGridBackgroundBitmaps : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)
public:
  static constexpr int bbBackground = 0;
  using TcxCustomGridOptions::TcxCustomGridOptions;
  ~TcxCustomGridBackgroundBitmaps() override;
  void Assign(TPersistent* Source) override;
  // Grows the list to AIndex and makes an empty bitmap there when none exists.
  TBitmap* GetValue(int AIndex);
  // Copies ABitmap into the one at AIndex.
  void SetValue(int AIndex, TBitmap* ABitmap);
  TBitmap* Background() { return GetValue(bbBackground); }
  void SetBackground(TBitmap* Value) { SetValue(bbBackground, Value); }
  // A bitmap by its index, as the published properties read, write and store it: stored only
  // when it holds a picture.
  template <int I> TBitmap* Bitmap() { return GetValue(I); }
  template <int I> void SetBitmap(TBitmap* Value) { SetValue(I, Value); }
  template <int I> bool IsBitmapStored() const {
    return size_t(I) < FBitmaps.size() && FBitmaps[size_t(I)] && !FBitmaps[size_t(I)]->Empty();
  }
  // The style index a bitmap falls back to: Background's for index 0, else -1.
  virtual int GetBitmapStyleIndex(int AIndex);
  virtual TBitmap* GetDefaultBitmap(int AIndex);
  // The own bitmap when it is not empty, else the default.
  virtual TBitmap* GetBitmap(int AIndex);

private:
  void BitmapChanged(TObject* Sender);
  std::vector<std::unique_ptr<TBitmap>> FBitmaps;
};

class TcxCustomGridViewStyles : public TcxStyles {
  DECLARE_CLASS(TcxCustomGridViewStyles, TcxStyles)
public:
  static constexpr int vsBackground = 0;
  using TcxStyles::TcxStyles;
  void Assign(TPersistent* Source) override;
  TcxStyle* Background() const { return GetIndexedStyle(vsBackground); }
  void SetBackground(TcxStyle* Value) { SetIndexedStyle(vsBackground, Value); }
  // The owner when it is a view.
  TcxCustomGridView* GetGridView();

protected:
  void Changed(int AIndex) override;
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;
};

// ---------------------------------------------------------------------------------------------
// The window a view paints in and takes input through. It routes the control hooks to the view's
// controller, painter and view info, turns changes of its own client size into a deferred
// re-layout (CXM_GRIDSITERELAYOUT, coalesced) and keeps the grid informed about focus. Owned by
// the view info; its component owner is the grid control.

// The site's private message: re-lay the view out once, however many were posted.
constexpr UINT CXM_GRIDSITERELAYOUT = WM_USER + 1;
// A site parked here (while it must vanish but holds the focus) neither paints nor counts as
// shown.
constexpr int cxGridSiteParkingLeft = 30000;

class TcxGridSite : public TcxControl {
  DECLARE_CLASS(TcxGridSite, TcxControl)
public:
  // Begins the drag of the current drag-and-drop object at once: a drag that started in another
  // window (the customization form's list) goes on in the site.
  void BeginDragAndDropNow() { BeginDragAndDrop(); }
  using FactoryArg = TcxCustomGridViewInfo;
  explicit TcxGridSite(TcxCustomGridViewInfo* AViewInfo);
  TcxCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TcxCustomGridView* GridView() const;
  TcxCustomGridController* Controller() const;
  TcxCustomGrid* Grid() const;
  bool IsParked() const { return Left() == cxGridSiteParkingLeft; }

  bool IsFocused() const override;
  bool MayFocus() const override;
  bool CanFocusOnChildClick(TControl* AChild) const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetFocus() override;
  void SetParent(TWinControl* AParent) override;
  void WndProc(TMessage& Message) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // Nothing while the view info calculates.
  void UpdateScrollBars() override;
  // The controller states the bars it wants through the site.
  using TcxControl::SetScrollBarInfo;
  // The client size last reported.
  int ReportedClientWidth() const { return FClientWidth; }
  int ReportedClientHeight() const { return FClientHeight; }

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void InternalMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TCursor GetCurrentCursor(int X, int Y) override;
  bool GetIsDesigning() const override;
  bool AllowAutoDragAndDropAtDesignTime(int X, int Y, TShiftState Shift) override;
  bool CanDrag(int X, int Y) override;
  void DoCancelMode() override;
  void DoExit() override;
  int GetMouseWheelScrollingKind() const override;
  bool IsPixelScrollBar(TScrollBarKind Kind) const override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override;
  void GetHScrollBarBounds(TRect& R) override;
  void BeginDragAndDrop() override;
  bool StartDragAndDrop(const TPoint& P) override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void BoundsChanged() override;
  void FocusChanged() override;

private:
  void ReadClientSize();
  TcxCustomGridViewInfo* FViewInfo;
  bool FLosingFocus = false; // WM_KILLFOCUS is being handled
  int FClientWidth = 0;
  int FClientHeight = 0;
};
