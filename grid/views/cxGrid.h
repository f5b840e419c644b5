#pragma once
// The grid control: a window that owns a tree of levels, the views attached to them (each in its
// own site window), and three handlers of its own (controller, painter, view info). It runs the
// change records of all its views through one update lock and queue (TcxGridChangeRunner), keeps
// track of the focused view and the active top-level tab, and opens tabs while something is
// dragged over them.
//
// Layout: the grid's view info holds the top details site (TcxGridTopDetailsSiteViewInfo, in
// cxGridDetailsSite.h): a details site of the root level as large as the grid's client area, with
// the tabs of the root level's visible children (when the root level's DetailTabsPosition asks
// for them), the root level's frame and, inside, the site of the active level's view, laid out
// with MainCalculate. It is laid out and painted as the sites of master rows are.
//
// Focus: the grid window itself never takes the focus for long; it lives in the focused view's
// site, and the grid moves it there whenever the grid window receives it.
//
// Factories: the grid asks for its root level's class and its handlers' classes in its
// constructor, where C++ answers with this class's own factories; a descendant that replaces a
// handler class must make that handler anew itself (DestroyHandlers, CreateHandlers). The views'
// handlers, in contrast, are made on first use and follow every override.
//
// GUI thread only; the drag-open wait is a window timer (a wait of 0 ms opens at the next idle).

#include <memory>
#include <vector>

#include "grid/views/cxGridCustomView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxNavigator.h"

class TTimer;
class TcxCustomGrid;
class TcxGridTopDetailsSiteViewInfo;

// Private message of the grid: the drag-open wait of 0 ms has run out.
constexpr UINT CXM_GRIDDRAGOPEN = WM_USER + 2;

// ---------------------------------------------------------------------------------------------
// Detail tabs

// A detail tab (code 50): the tab's level.
class TcxGridDetailsSiteTabHitTest : public TcxCustomGridHitTest {
  DECLARE_CLASS(TcxGridDetailsSiteTabHitTest, TcxCustomGridHitTest)
public:
  int GetHitTestCode() const override { return 50; }
  TcxGridLevel* Level = nullptr;
  TcxCustomGrid* Grid = nullptr;
};

// Opens a tab: makes the level the active level of its parent.
class TcxGridDragOpenInfoTab : public TcxCustomGridDragOpenInfo {
  DECLARE_CLASS(TcxGridDragOpenInfoTab, TcxCustomGridDragOpenInfo)
public:
  explicit TcxGridDragOpenInfoTab(TcxGridLevel* ALevel) : FLevel(ALevel) {}
  TcxGridLevel* Level() const { return FLevel; }
  bool SameAs(const TcxCustomGridDragOpenInfo& AOther) const override;
  void Open() override;

private:
  TcxGridLevel* FLevel;
};

// ---------------------------------------------------------------------------------------------
// Handlers of the grid

class TcxCustomGridHandler : public TObject {
  DECLARE_CLASS(TcxCustomGridHandler, TObject)
public:
  using FactoryArg = TcxCustomGrid;
  explicit TcxCustomGridHandler(TcxCustomGrid* AControl) : FControl(AControl) {}
  TcxCustomGrid* Control() const { return FControl; }

private:
  TcxCustomGrid* FControl;
};

class TcxGridController : public TcxCustomGridHandler {
  DECLARE_CLASS(TcxGridController, TcxCustomGridHandler)
public:
  explicit TcxGridController(TcxCustomGrid* AControl);
  ~TcxGridController() override;
  // The passes to the active level's view's controller.
  virtual void DoCancelMode();
  // Queues a control-focus change for the active level's view.
  virtual void FocusChanged();
  virtual TCursor GetCursor(int X, int Y);
  // Drag opening: the pending record waits while the drag rests over the same tab.
  virtual void DragOver(TObject* ASource, int X, int Y, TDragState AState, bool& AAccept);
  virtual void EndDrag(TObject* ATarget, int X, int Y);
  virtual void StartDrag(TDragObject*& ADragObject) { (void)ADragObject; }
  // A detail tab gives a record for its level; anything else nil.
  virtual std::unique_ptr<TcxCustomGridDragOpenInfo> GetDragOpenInfo(TcxCustomGridHitTest* AHit);
  virtual TcxDragAndDropObjectClass GetDragAndDropObjectClass() { return nullptr; }
  void KeyDown(Word& AKey, TShiftState AShift) {
    (void)AKey;
    (void)AShift;
  }
  void KeyUp(Word& AKey, TShiftState AShift) {
    (void)AKey;
    (void)AShift;
  }
  // The cell under the point gets the press (a click on a tab activates it).
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void MouseMove(TShiftState AShift, int X, int Y) {
    (void)AShift;
    (void)X;
    (void)Y;
  }
  void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    (void)AButton;
    (void)AShift;
    (void)X;
    (void)Y;
  }
  bool StartDragAndDrop(const TPoint& P) {
    (void)P;
    return false;
  }
  void DragAndDrop(const TPoint& P, bool& AAccepted) {
    (void)P;
    (void)AAccepted;
  }
  void EndDragAndDrop(bool AAccepted) { (void)AAccepted; }

  TcxCustomGridDragOpenInfo* DragOpenInfo() const { return FDragOpenInfo.get(); }
  TTimer* DragOpenTimer() const { return FDragOpenTimer.get(); }
  // The wait ran out: the pending record opens, then it and the timer are freed (also when
  // Open raises).
  void DragOpen();
  void StopDragOpen();
  // A place to open (a tab, a view's collapsed record) the drag rests over; nil stops the
  // pending opening. The same place again lets the wait go on undisturbed.
  void SetDragOpenInfo(std::unique_ptr<TcxCustomGridDragOpenInfo> AInfo);

private:
  void DragOpenTimerHandler(TObject*) { DragOpen(); }
  std::unique_ptr<TcxCustomGridDragOpenInfo> FDragOpenInfo;
  std::unique_ptr<TTimer> FDragOpenTimer;
  bool FDragOpenPosted = false;
};

class TcxGridPainter : public TcxCustomGridHandler {
  DECLARE_CLASS(TcxGridPainter, TcxCustomGridHandler)
public:
  using TcxCustomGridHandler::TcxCustomGridHandler;
  virtual void PaintDetailsSite();
  virtual void DrawBackground();
  // The grid, every shown view below the active level (patterns pass it to their clones) and,
  // with AWithSites, every site window of the grid.
  virtual void Invalidate(bool AWithSites);
  virtual void InvalidateRect(const TRect& R);
  virtual void Paint();
};

class TcxGridViewInfo : public TcxCustomGridHandler {
  DECLARE_CLASS(TcxGridViewInfo, TcxCustomGridHandler)
public:
  explicit TcxGridViewInfo(TcxCustomGrid* AControl);
  ~TcxGridViewInfo() override;
  virtual void CreateViewInfos();
  virtual void DestroyViewInfos();
  virtual void Calculate();
  virtual TcxCustomGridHitTest* GetHitTest(int X, int Y);
  TcxGridTopDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSiteViewInfo.get(); }
  TColor GetBackgroundColor() const;
  TRect Bounds() const;

private:
  std::unique_ptr<TcxGridTopDetailsSiteViewInfo> FDetailsSiteViewInfo;
};

using TcxGridControllerClass = TClassRef<TcxGridController, TcxCustomGrid>;
using TcxGridPainterClass = TClassRef<TcxGridPainter, TcxCustomGrid>;
using TcxGridViewInfoClass = TClassRef<TcxGridViewInfo, TcxCustomGrid>;
using TcxCustomGridViewClass = TClassRef<TcxCustomGridView, TComponent>;

using TcxGridActiveTabChangedEvent = TEvent<void(TcxCustomGrid* Sender, TcxGridLevel* ALevel)>;
using TcxGridFocusedViewChangedEvent = TEvent<void(
    TcxCustomGrid* Sender, TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView)>;
using TcxGridLayoutChangedEvent = TEvent<void(TcxCustomGrid* Sender, TcxCustomGridView* AGridView)>;

// ---------------------------------------------------------------------------------------------

// What the grid tells the objects that listen to it: the focused view changed (AData the new
// focused view, nil for none), or a view's customization form opened or closed (AData the view).
enum TcxGridNotificationKind { gnkFocusedViewChanged, gnkCustomization };

class IcxGridNotificationHandler {
public:
  virtual void Notify(TcxGridNotificationKind AKind, TObject* AData) = 0;

protected:
  ~IcxGridNotificationHandler() = default;
};

// The grid is a navigator target: a navigator attached to it navigates its focused view.
class TcxCustomGrid : public TcxControl, public TcxGridChangeRunner, public IcxNavigator {
  DECLARE_CLASS(TcxCustomGrid, TcxControl)
public:
  explicit TcxCustomGrid(TComponent* AOwner);
  ~TcxCustomGrid() override;
  void BeforeDestruction() override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TcxControl::QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // --- IcxNavigator: the focused view's answers (False, or nothing, without a focused view
  // that navigates) ---
  bool DeleteAllowed() override;
  bool EditAllowed() override;
  bool InsertAllowed() override;
  bool AtFirstRecord() override;
  bool HasSavedBookmark() override;
  bool InEditMode() override;
  bool AtLastRecord() override;
  void DropSavedBookmark() override;
  void PerformButtonAction(int AButtonIndex) override;
  // Told when the focused view changes and after each data notification of the focused view.
  TcxNavigatorControlNotifier* GetChangeNotifier() override { return FNavigatorNotifier.get(); }
  bool IsNavigatorActive() override { return true; }

  // --- Listeners ---
  void AddNotificationHandler(IcxGridNotificationHandler* AHandler);
  void RemoveNotificationHandler(IcxGridNotificationHandler* AHandler);
  // Every handler, in the order they came (one that leaves meanwhile is not told).
  void SendNotifications(TcxGridNotificationKind AKind, TObject* AData = nullptr);

  // --- Levels and views ---
  TcxGridLevel* Levels() const { return FRootLevel.get(); }
  TcxGridLevel* RootLevel() const { return FRootLevel.get(); }
  TcxGridLevelOptions* RootLevelOptions() const { return FRootLevel->Options(); }
  TcxGridLevelStyles* RootLevelStyles() const { return FRootLevel->Styles(); }
  TNotifyEvent RootLevelStylesEvents() const { return FRootLevel->StylesEvents(); }
  void SetRootLevelStylesEvents(TNotifyEvent Value) { FRootLevel->SetStylesEvents(Value); }
  int ViewCount() const { return int(FViews.size()); }
  TcxCustomGridView* Views(int Index) const { return FViews.at(size_t(Index)); }
  // A view of the class for the grid, owned by the grid's owner.
  TcxCustomGridView* CreateView(TcxCustomGridViewClass AViewClass);
  // A view joined or left the grid (its SetControl): the views list, its queued records.
  void ViewJoined(TcxCustomGridView* AView);
  void ViewLeft(TcxCustomGridView* AView);

  // --- Focus and tabs ---
  TcxGridLevel* ActiveLevel() const { return FActiveLevel; }
  // Nil means the first visible top-level level.
  void SetActiveLevel(TcxGridLevel* Value);
  TcxCustomGridView* FocusedView() const { return FFocusedView; }
  void SetFocusedView(TcxCustomGridView* Value);
  // The focused view no longer focusable: the active level's view when it can be, else none.
  void CheckFocusedView();
  // A view site reports whether the grid counts as focused.
  void SetControlFocused(bool Value);
  bool ControlFocused() const { return FFocused; }
  // While the focus moves between the grid's own windows (a site and its in-place editor) the
  // grid stays focused: the loss the window left reports does not count, and the state is
  // settled once, when the last move ends.
  void BeginInnerFocusMove() { ++FInnerFocusMoves; }
  void EndInnerFocusMove();
  bool IsFocused() const override;
  bool MayFocus() const override { return false; }
  // The grid's TabStop, passed on to the focused view's site (the grid window is no tab stop).
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  // --- Options ---
  bool DragOpening() const { return FDragOpening; }
  void SetDragOpening(bool Value) { FDragOpening = Value; }
  // Milliseconds; negative values are stored as 0 (0 opens at the next idle).
  int DragOpeningWaitTime() const { return FDragOpeningWaitTime; }
  void SetDragOpeningWaitTime(int Value) { FDragOpeningWaitTime = Value < 0 ? 0 : Value; }

  // --- Handlers ---
  TcxGridController* Controller() const { return FController.get(); }
  TcxGridPainter* Painter() const { return FPainter.get(); }
  TcxGridViewInfo* ViewInfo() const { return FViewInfo.get(); }

  // --- Events ---
  TcxGridActiveTabChangedEvent OnActiveTabChanged() const { return FOnActiveTabChanged; }
  void SetOnActiveTabChanged(TcxGridActiveTabChangedEvent Value) { FOnActiveTabChanged = Value; }
  TcxGridFocusedViewChangedEvent OnFocusedViewChanged() const { return FOnFocusedViewChanged; }
  void SetOnFocusedViewChanged(TcxGridFocusedViewChangedEvent Value) {
    FOnFocusedViewChanged = Value;
  }
  TcxGridLayoutChangedEvent OnLayoutChanged() const { return FOnLayoutChanged; }
  void SetOnLayoutChanged(TcxGridLayoutChangedEvent Value) { FOnLayoutChanged = Value; }

  // --- The runner's grid-wide operations ---
  bool IsRunnerDestroying() const override { return IsDestroying(); }
  bool IsRunnerLoading() const override { return IsLoading(); }
  void WholeGridLayoutChanged() override;
  void WholeGridSizeChanged(bool AMasterSizesKept) override;
  void DoLayoutChanged(TcxCustomGridView* AView) override;
  using TcxGridChangeRunner::LayoutChanged;
  using TcxGridChangeRunner::SizeChanged;

  void Loaded() override;
  void SetName(const AnsiString& NewName) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

  virtual TcxGridLevelClass GetLevelClass() const;

protected:
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void ActiveTabChanged(TcxGridLevel* ALevel);
  virtual void FocusedViewChanged(TcxCustomGridView* APrevFocusedView,
                                  TcxCustomGridView* AFocusedView);
  virtual TcxGridControllerClass GetControllerClass() const;
  virtual TcxGridPainterClass GetPainterClass() const;
  virtual TcxGridViewInfoClass GetViewInfoClass() const;

  void Paint() override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TCursor GetCurrentCursor(int X, int Y) override;
  bool IsDesignHitTest(int X, int Y, TShiftState Shift) override;
  void DoCancelMode() override;
  bool StartDragAndDrop(const TPoint& P) override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;

private:
  // The focused view's navigator; nil when there is none.
  IcxNavigator* FocusedNavigator() const;
  // The focused view's navigator's answer to AQuestion; False without one.
  bool FocusedNavigatorSays(bool (IcxNavigator::*AQuestion)()) const;
  std::unique_ptr<TcxGridController> FController;
  std::unique_ptr<TcxGridPainter> FPainter;
  std::unique_ptr<TcxGridViewInfo> FViewInfo;
  std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
  std::vector<IcxGridNotificationHandler*> FNotificationHandlers; // not owned
  std::unique_ptr<TcxGridLevel> FRootLevel;
  std::vector<TcxCustomGridView*> FViews; // not owned: components of the form (or the grid)
  bool FDragOpening = true;
  int FDragOpeningWaitTime = 500;
  TcxGridLevel* FActiveLevel = nullptr;
  TcxCustomGridView* FFocusedView = nullptr;
  bool FFocused = false;
  int FInnerFocusMoves = 0;
  bool FLosingFocus = false; // WM_KILLFOCUS is being handled
  bool FTabStop = true;
  TcxGridActiveTabChangedEvent FOnActiveTabChanged;
  TcxGridFocusedViewChangedEvent FOnFocusedViewChanged;
  TcxGridLayoutChangedEvent FOnLayoutChanged;
};

// Adds nothing; publishes the grid's properties.
class TcxGrid : public TcxCustomGrid {
  DECLARE_CLASS(TcxGrid, TcxCustomGrid)
public:
  using TcxCustomGrid::TcxCustomGrid;
  // The window control's bevel and border, published.
  using TcxCustomGrid::BevelEdges;
  using TcxCustomGrid::BevelInner;
  using TcxCustomGrid::BevelKind;
  using TcxCustomGrid::BevelOuter;
  using TcxCustomGrid::BevelWidth;
  using TcxCustomGrid::BorderWidth;
  using TcxCustomGrid::SetBevelEdges;
  using TcxCustomGrid::SetBevelInner;
  using TcxCustomGrid::SetBevelKind;
  using TcxCustomGrid::SetBevelOuter;
  using TcxCustomGrid::SetBevelWidth;
  using TcxCustomGrid::SetBorderWidth;
};

// The grid's class, known to the form reader.
// Called once by the library's start-up.
void RegisterGrid();
