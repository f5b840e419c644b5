#pragma once
// The windowed base control of the grid family and the small services it shares with the
// container and the popups.
//
// Sections: control-owned scroll bar and size grip; child components; the settings controller
// (system metric changes); mouse-leave tracking; wait cursor and named cursors; geometry, window
// and region routines; TcxControl.
//
// TcxControl settles its own painted scroll bars in a layout pass: a descendant states what it
// wants in InitScrollBarsParameters through SetScrollBarInfo, the pass repeats that until the
// wanted visibilities stop changing (at most MaxWantPasses times), drops both bars when pixel
// scrolling would fit without them, ends a visibility oscillation by showing the disputed bars
// disabled, and only then applies the result. A handler that may free the control under it
// registers a destroy guard: a pointer variable the control clears when it is destroyed.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxScrollBar.h"
#include "platform/forms/StdCtrls.h"

class TcxControl;
class TcxCanvas;
class TcxScreenCanvas;
class IcxControlFontObserver;
class TTimer;

// Private messages of the control family.
constexpr UINT CXM_NCSIZECHANGED = 0x8131;

// ---------------------------------------------------------------------------------------------
// The scroll bar a TcxControl owns. Besides the bar's own state it holds the wanted state that
// the control's layout pass fills before anything is applied.
class TcxControlScrollBar : public TcxScrollBar {
  DECLARE_CLASS(TcxControlScrollBar, TcxScrollBar)
public:
  struct TWantedState {
    int Min = 0, Max = 0, Position = 0, PageSize = 0;
    TScrollBarInc SmallChange = 1, LargeChange = 1;
    bool Visible = false, Enabled = false, AllowShow = false, AllowHide = false;
  };
  // Button face, not focusable, hidden; its look-and-feel follows the owner control's when the
  // owner is a TcxControl.
  explicit TcxControlScrollBar(TComponent* AOwner);
  TWantedState Data;
  // When wanted visible: the range, page and position (repainting), then both steps; in every
  // case the wanted enabled state and then the wanted visibility.
  void ApplyWantedState();
  void WndProc(TMessage& Message) override;

protected:
  // A press on the bar: a TcxControl parent is focused when its CanFocusOnChildClick agrees,
  // any other parent when it can focus.
  virtual void FocusParent();
};

// The square between the two bars: filled with its colour.
class TcxSizeGrip : public TCustomControl {
  DECLARE_CLASS(TcxSizeGrip, TCustomControl)
public:
  explicit TcxSizeGrip(TComponent* AOwner);

protected:
  void Paint() override;
};

// ---------------------------------------------------------------------------------------------
// A component that belongs to a TcxControl (the control is also its parent component). The
// control is told of its going first.
class TcxControlChildComponent : public TcxComponent {
  DECLARE_CLASS(TcxControlChildComponent, TcxComponent)
public:
  // Owned by the control's owner when ATakeOwner, else by nobody; bound to AControl.
  TcxControlChildComponent(TcxControl* AControl, bool ATakeOwner);
  // The same for a descendant T (constructed with its owner), bound to AControl through T's own
  // SetControl, which a constructor cannot reach.
  template <class T> static T* CreateForControl(TcxControl* AControl, bool ATakeOwner) {
    T* component = new T(OwnerFor(AControl, ATakeOwner));
    component->SetControl(AControl);
    return component;
  }
  static TComponent* OwnerFor(TcxControl* AControl, bool ATakeOwner);
  explicit TcxControlChildComponent(TComponent* AOwner) : TcxComponent(AOwner) {}
  ~TcxControlChildComponent() override;
  // The control is told of the going while the component is still whole, so that a
  // descendant's SetControl sees the unbinding.
  void BeforeDestruction() override;
  TcxControl* Control() const { return FControl; }
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FControl != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  virtual bool GetIsDestroying() const { return ComponentState().Contains(csDestroying); }
  // Stores the control (the control's AddChildComponent and RemoveChildComponent call this).
  virtual void SetControl(TcxControl* Value) { FControl = Value; }

private:
  TcxControl* FControl = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The watcher of system metric changes: while at least one control is registered it keeps a
// utility window, and a WM_SETTINGCHANGE for the non-client metrics reaches every registered
// control with a window as CXM_NCSIZECHANGED, in registration order.
class TcxSettingsController : public TObject {
  DECLARE_CLASS(TcxSettingsController, TObject)
public:
  TcxSettingsController() = default;
  ~TcxSettingsController() override;
  void AddControl(TWinControl* AControl);
  void RemoveControl(TWinControl* AControl);
  HWND Window() const { return FWindow; }
  int ControlCount() const { return int(FControls.size()); }

protected:
  virtual void MainWndProc(TMessage& Message);

private:
  std::vector<TWinControl*> FControls;
  HWND FWindow = nullptr;
};
// Created on first call; freed with FreeSettingsController (tests) or at program end.
TcxSettingsController* GetSettingsController();
void FreeSettingsController();

// ---------------------------------------------------------------------------------------------
// Mouse-leave tracking: a 10 ms timer per caller watches a screen rectangle and, once the cursor
// is outside, sends CM_MOUSELEAVE to the control (when it has a window), tells the caller and
// ends the tracking.
class IcxMouseTrackingCaller : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxMouseTrackingCaller, "{84A4BCBE-E001-4D60-B7A6-75E2B0DCD3E9}")
public:
  virtual void MouseLeave() = 0;

protected:
  ~IcxMouseTrackingCaller() = default;
};
// Nothing when ACaller is tracked already (the first rectangle stays). AControl may be null: R
// is then in screen coordinates, else in AControl's client coordinates.
void BeginMouseTracking(TWinControl* AControl, const TRect& R, IcxMouseTrackingCaller* ACaller);
void EndMouseTracking(IcxMouseTrackingCaller* ACaller);
bool IsMouseTracking(IcxMouseTrackingCaller* ACaller);
int MouseTrackingCount();
// Stops and frees every running tracking timer quietly (program end).
void EndAllMouseTracking();

// ---------------------------------------------------------------------------------------------
// Wait cursor: the outermost BeginWaitCursor saves Screen's cursor and shows the hourglass; the
// matching EndWaitCursor restores it. An unmatched EndWaitCursor does nothing.
void BeginWaitCursor();
void EndWaitCursor();

// The family's cursor ids in Screen's cursor table.
constexpr TCursor crDragCopy = 2100, crFullScroll = 2101, crHorScroll = 2102, crVerScroll = 2103,
                  crUpScroll = 2104, crRightScroll = 2105, crDownScroll = 2106, crLeftScroll = 2107,
                  crcxRemove = 2108, crcxVertSize = 2109, crcxHorzSize = 2110, crcxMultiDrag = 2111,
                  crcxNoDrop = 2112, crcxDrag = 2113;

// ---------------------------------------------------------------------------------------------
// Geometry, input and window routines. Given no control or no window they do nothing or answer
// false.
TSize GetSystemScrollBarSize(); // cx: a vertical bar's width, cy: a horizontal bar's height
// The work area of the monitor nearest to screen point P.
void GetMonitorWorkArea(TPoint P, TRect& R);
TPoint GetMouseCursorPos();
inline TPoint GetCursorScreenPos() { return GetMouseCursorPos(); }
// Key codes and window handles need no translation on this platform; callers that may meet
// another platform's codes go through these.
inline Word TranslateKeyCode(Word Key) { return Key; }
inline HWND AsWindowHandle(HWND H) { return H; }
int GetDoubleClickInterval(); // the system double-click time in ms
// Equal by the locale's case-sensitive comparison, or with both upper-cased by the locale.
bool IsSameString(const AnsiString& A, const AnsiString& B, bool ACaseSensitive);
bool IsCtrlPressed();
bool IsWithinDragThreshold(TPoint DownPoint, int X, int Y);
// Maps client coordinates of From to those of To (null window: the screen).
TPoint MapWindowPoint(HWND From, HWND To, TPoint P);
void MapWindowRect(HWND From, HWND To, TRect& R);
int TranslateMouseButton(TMouseButton Button); // mbLeft 1, mbRight 2, mbMiddle 3
TShiftState GetCurrentShiftState();
TRect GetControlRect(TControl* AControl);
bool IsControlWindow(TWinControl* AControl, HWND Wnd);
bool IsChildWindowOf(TWinControl* AControl, HWND Wnd);
bool IsControlWindowVisible(TWinControl* AControl);
// No region when R is null.
void SetControlWindowRegion(TWinControl* AControl, const TRect* R);
// The region Bounds (united with Bounds moved by (3, 3) with AShadow, less AExclude when that is
// not empty); none with ANativePainting. Set only when it differs from the window's current one.
// Answers whether the window's region was set.
bool UpdateWindowRegion(HWND Wnd, const TRect& ABounds, bool AShadow, bool ANativePainting,
                        const TRect& AExclude);
void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool AErase);
// R without Inner, as the bands left of, above, right of and below Inner (all of R when Inner is
// empty).
void InvalidateRectExcept(HWND Wnd, const TRect& R, const TRect& Inner, bool AErase);
void FillRectExcept(TcxCanvas* ACanvas, const TRect& R, const TRect& Inner, TColor AColor);
// A 3-pixel shadow in clBtnShadow below and right of R, starting 3 pixels in from the left and
// top corners; both bands are then excluded from the canvas clipping.
void DrawContainerShadow(TcxCanvas* ACanvas, const TRect& R);

// ---------------------------------------------------------------------------------------------
enum TcxControlBorderStyle { cxcbsNone, cxcbsDefault };
DECLARE_ENUM_TYPEINFO(TcxControlBorderStyle, cxcbsNone, cxcbsDefault)
enum TcxControlKey { cxkAll, cxkArrows, cxkChars, cxkTab };
using TcxControlKeys = Set<TcxControlKey>;

// The object owning the mouse capture is told when it loses it.
class IcxMouseCaptureNotify : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxMouseCaptureNotify, "{ACB73657-6066-4564-9A3D-D4D0273AA82F}")
public:
  virtual void MouseCaptureLost() = 0;

protected:
  ~IcxMouseCaptureNotify() = default;
};

// ---------------------------------------------------------------------------------------------
// Drag and drop inside a control, the platform drag of a whole control, the scrolling anchor.

enum TcxDragAndDropState { ddsNone, ddsStarting, ddsInProcess };

// Carries out one of a control's own drag-and-drop operations (moving or sizing something inside
// it). The points are client points of the control, (-1, -1) before the first step.
class TcxDragAndDropObject : public TObject {
  DECLARE_CLASS(TcxDragAndDropObject, TObject)
public:
  using FactoryArg = TcxControl; // built by its class reference with the control
  explicit TcxDragAndDropObject(TcxControl* AControl);
  TcxControl* Control() const { return FControl; }
  TcxCanvas* Canvas() const;
  TPoint CurMousePos = TPoint(-1, -1), PrevMousePos = TPoint(-1, -1);
  bool FeedbackHidden() const { return FFeedbackHidden; }
  // Calls FeedbackHiddenChanged only on a change.
  void SetFeedbackHidden(bool Value);

  virtual void FeedbackHiddenChanged() {}
  virtual TCursor GetDragAndDropCursor(bool Accepted) const { return Accepted ? crDrag : crNoDrop; }
  virtual bool GetImmediateStart() const { return false; }
  // Called last; a descendant applies an accepted drop here.
  virtual void AfterDragAndDrop(bool Accepted) { (void)Accepted; }
  virtual void BeginDragAndDrop() { FeedbackHiddenChanged(); }
  virtual void DragAndDrop(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted) {
    (void)Accepted;
    SetFeedbackHidden(true);
  }

private:
  TcxControl* FControl;
  bool FFeedbackHidden = false;
};
// The class of a control's drag-and-drop object, built with the control.
using TcxDragAndDropObjectClass = TClassRef<TcxDragAndDropObject, TcxControl>;

// The platform drag object of a TcxControl: the copy cursor while the target accepts and Ctrl is
// held down.
class TcxDragControlObject : public TDragControlObject {
  DECLARE_CLASS(TcxDragControlObject, TDragControlObject)
public:
  using TDragControlObject::TDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
};

// Drag-start detection on a window holding the capture: 0 released, 1 moved out of the drag
// rectangle (Mouse->DragThreshold around the cursor), 2 cancelled (Escape, capture lost, quit).
int DetectDragStart(HWND Wnd);

// The scrolling anchor's motion for screen point P: the dead zone is the square of AWidth
// centred on the anchor, stretched over the screen's width without a horizontal bar and over its
// height without a vertical bar. Direction 0 none, 1 left, 2 right, 3 up, 4 down (as
// ScrollContent); speed 1..12.
struct TcxAnchorMotion {
  int Direction = 0;
  int Speed = 0;
  bool Outside = false; // the point left the dead zone
};
TcxAnchorMotion CalculateAnchorMotion(TPoint Anchor, TPoint P, int AWidth, bool AHBar, bool AVBar,
                                      const TRect& AScreen);
// Screen's cursor table gets the family's cursors (ids crDragCopy .. crcxDrag) once.
void LoadFamilyCursors();

class TcxControl : public TCustomControl {
  DECLARE_CLASS(TcxControl, TCustomControl)
public:
  // The most InitScrollBarsParameters calls of one visibility calculation.
  static constexpr int MaxWantPasses = 4;

  explicit TcxControl(TComponent* AOwner) : TcxControl(AOwner, true) {}
  ~TcxControl() override;
  void BeforeDestruction() override;

  void AddFontListener(IcxControlFontObserver* AListener);
  void RemoveFontListener(IcxControlFontObserver* AListener);
  // ARef holds this control; it is set to null when the control is destroyed (last registered
  // first) and unregistered then.
  void AddDestroyGuard(TcxControl** ARef);
  void RemoveDestroyGuard(TcxControl** ARef);

  // Direction 0 none, 1 left, 2 right, 3 up, 4 down: one line step through Scroll.
  void ScrollContent(int ADirection);
  // The canvas wrapper with a window, else a screen canvas made on first need.
  TcxCanvas* GetActiveCanvas();
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  void InvalidateRect(const TRect& R, bool AErase);
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* Value);

  TcxControlBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxControlBorderStyle Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TcxControlKeys Keys() const { return FKeys; }
  void SetKeys(TcxControlKeys Value) { FKeys = Value; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TcxControlScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxControlScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxSizeGrip* SizeGrip() const { return FSizeGrip; }
  bool HScrollBarVisible() const;
  bool VScrollBarVisible() const;
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  TPoint MouseDownPos() const { return FMouseDownPos; }

  virtual bool CanFocusOnClick() const;
  virtual bool CanFocusOnChildClick(TControl* AChild) const {
    (void)AChild;
    return CanFocusOnClick();
  }
  virtual bool IsFocused() const { return Focused(); }
  virtual bool MayFocus() const { return true; }
  virtual bool CanFocusInForm() const;
  // Whether a release at client point (X, Y) counts as a click: always with manual dragging;
  // with automatic dragging only while the point is within the drag threshold of the press (a
  // press that moved farther started a drag instead).
  virtual bool CanClick(int X, int Y);
  virtual void GetBounds(TRect& R);
  virtual void GetClientBounds(TRect& R);
  virtual int GetBorderSize();
  virtual TcxCustomLookAndFeelPainterClass GetPainter() const;
  virtual void AddChildComponent(TcxControlChildComponent* AComponent);
  virtual void RemoveChildComponent(TcxControlChildComponent* AComponent);
  // The scroll-bar layout pass.
  virtual void UpdateScrollBars();
  bool ScrollBarsOnTop() const; // the bars and the grip are the topmost children, in order

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnFocusChanged() const { return FOnFocusChanged; }
  void SetOnFocusChanged(TNotifyEvent Value) { FOnFocusChanged = Value; }

  // Own drag and drop.
  TcxDragAndDropState DragAndDropState() const { return FDragAndDropState; }
  // Safe from any state and not re-entrant: ends an active operation (EndDragAndDrop), drops a
  // pending one, then frees the object.
  void FinishDragAndDrop(bool Accepted);
  // Made from GetDragAndDropObjectClass on first use.
  TcxDragAndDropObject* GetDragAndDropObject();
  TcxDragAndDropObjectClass DragAndDropObjectClass() const { return FDragAndDropObjectClass; }
  void SetDragAndDropObjectClass(TcxDragAndDropObjectClass Value) {
    FDragAndDropObjectClass = Value;
  }
  // Whether the scrolling anchor is up (its message loop runs).
  bool AnchorScrolling() const { return FAnchorScrolling; }
  // True while UpdateScrollBars lays the own bars out.
  bool IsUpdatingScrollBars() const { return FUpdatingScrollBars; }

protected:
  // AOwnScrollBars: whether the control makes its own bars and grip (what HasScrollBars answers
  // for the class; the constructor cannot ask the descendant).
  TcxControl(TComponent* AOwner, bool AOwnScrollBars);
  virtual void AfterMouseDown(TMouseButton Button, int X, int Y);
  // The descendant's own press handling.
  virtual void InternalMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void EndMouseOperations() {
    FinishDragAndDrop(true);
    SetMouseCaptureObject(nullptr);
  }
  virtual TCursor GetCurrentCursor(int X, int Y) {
    (void)X;
    (void)Y;
    return FDefaultCursor;
  }
  virtual bool GetIsDesigning() const { return ComponentState().Contains(csDesigning); }
  // 2 vertical while the vertical bar shows, else 0 none; 1 is horizontal.
  virtual int GetMouseWheelScrollingKind() const;
  virtual bool HasBackground() const { return false; }
  virtual void InitControl();
  virtual bool IsInternalControl(TControl* AControl) const;
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
    (void)Sender;
    (void)AChangedValues;
  }
  virtual void GetHScrollBarBounds(TRect& R);
  virtual void GetSizeGripBounds(TRect& R);
  virtual void GetVScrollBarBounds(TRect& R);
  // Descendants call SetScrollBarInfo for each kind here.
  virtual void InitScrollBarsParameters() {}
  virtual bool IsPixelScrollBar(TScrollBarKind Kind) const {
    (void)Kind;
    return false;
  }
  virtual bool HasScrollBars() const { return true; }
  // The one place where a descendant moves its content.
  virtual void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
    (void)Kind;
    (void)Code;
    (void)Position;
  }
  virtual void SetScrollBarsBounds();
  virtual void DoColorChanged() {}
  virtual void VisibleChanged() {}
  virtual bool AllowUnfocusedMouseDown() const { return false; }
  virtual void BoundsChanged() { UpdateScrollBars(); }
  virtual void CursorChanged() { FDefaultCursor = Cursor(); }
  virtual void DoCancelMode() { SetMouseCaptureObject(nullptr); }
  virtual void FocusChanged();
  virtual void ControlFontChanged();
  // True while an own drag-and-drop operation is pending or active.
  virtual bool IsDesignHitTest(int X, int Y, TShiftState Shift) {
    (void)X;
    (void)Y;
    (void)Shift;
    return FDragAndDropState != ddsNone;
  }
  // Whether a left press at client point P starts an own operation.
  virtual bool StartDragAndDrop(const TPoint& P) {
    (void)P;
    return false;
  }
  virtual void BeginDragAndDrop();
  virtual void DragAndDrop(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  virtual TcxDragAndDropObjectClass GetDragAndDropObjectClass();
  void SetDragAndDropState(TcxDragAndDropState Value);
  // Whether the automatic platform drag may start: only with no own operation going.
  virtual bool CanDrag(int X, int Y) {
    (void)X;
    (void)Y;
    return FDragAndDropState == ddsNone;
  }
  // Whether the automatic platform drag may start while the control is designed. The platform
  // starts no drag of a designed control, so the detection loop is not run for nothing.
  virtual bool AllowAutoDragAndDropAtDesignTime(int X, int Y, TShiftState Shift) {
    (void)X;
    (void)Y;
    (void)Shift;
    return false;
  }
  virtual std::unique_ptr<TDragControlObject> CreateDragObject();
  virtual bool CanStartDrag(TDragObject* DragObject) {
    (void)DragObject;
    return true;
  }
  void DoStartDrag(TDragObject*& DragObject) override;
  // The automatic drag starts from AfterMouseDown (after drag-start detection) instead.
  void BeginAutoDrag() override {}
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Middle-button scrolling until released (after leaving the dead zone), Escape or another
  // button; nothing without a visible own bar.
  virtual void RunScrollingAnchor();
  // CM_MOUSEENTER / CM_MOUSELEAVE: OnMouseEnter / OnMouseLeave with AControl (the control named
  // by the message, else this one) as the sender.
  virtual void MouseEnterControl(TControl* AControl);
  virtual void MouseLeaveControl(TControl* AControl);

  // Records what the bar of AKind should become; only inside InitScrollBarsParameters.
  void SetScrollBarInfo(TScrollBarKind AKind, int AMin, int AMax, int AStep, int APage,
                        int APosition, bool AAllowShow, bool AAllowHide);

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Paint() override;

private:
  friend struct TcxPopupHooks; // tells an owner control of a popup closed by the hooks
  void ScrollBarScroll(TObject* Sender, TScrollCode Code, int& Position);
  void CalculateWantedVisibility();
  void ApplyWants(bool Nested);
  void LookAndFeelChangedHandler(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);

  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxScreenCanvas> FScreenCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxControlScrollBar* FHScrollBar = nullptr; // owned (freed by the destructor)
  TcxControlScrollBar* FVScrollBar = nullptr;
  TcxSizeGrip* FSizeGrip = nullptr;
  std::vector<IcxControlFontObserver*> FFontListeners;
  std::vector<TcxControl**> FDestroyGuards;
  TcxControlBorderStyle FBorderStyle = cxcbsNone;
  TScrollStyle FScrollBars = ssBoth;
  TcxControlKeys FKeys;
  TCursor FDefaultCursor = crDefault;
  TObject* FMouseCaptureObject = nullptr;
  TPoint FMouseDownPos;
  bool FUpdatingScrollBars = false;
  bool FCalculatingVisibility = false;
  bool FScrollBarsCycle = false;
  bool FStartHVisible = false, FStartVVisible = false;
  TNotifyEvent FOnFocusChanged;
  TcxDragAndDropState FDragAndDropState = ddsNone;
  std::unique_ptr<TcxDragAndDropObject> FDragAndDropObject;
  TcxDragAndDropObjectClass FDragAndDropObjectClass = nullptr;
  TCursor FSavedScreenCursor = crDefault;
  bool FFinishingDragAndDrop = false;
  bool FAnchorScrolling = false;
  std::unique_ptr<TDragControlObject> FDragObject; // the last platform drag's object
};

// Registers a destroy guard on a control for its own life: Alive answers whether the control
// still exists; removed again unless the control is gone.
class TcxControlDestroyGuard {
public:
  explicit TcxControlDestroyGuard(TcxControl* AControl) : FControl(AControl) {
    FControl->AddDestroyGuard(&FControl);
  }
  ~TcxControlDestroyGuard() {
    if (FControl) FControl->RemoveDestroyGuard(&FControl);
  }
  TcxControlDestroyGuard(const TcxControlDestroyGuard&) = delete;
  TcxControlDestroyGuard& operator=(const TcxControlDestroyGuard&) = delete;
  bool Alive() const { return FControl != nullptr; }
  TcxControl* Control() const { return FControl; }

private:
  TcxControl* FControl;
};

// ---------------------------------------------------------------------------------------------
// The borderless form drop-downs are shown on. It sizes itself around its children, draws its
// own thin frame and places itself against AnchorBounds (in AnchorParent's client coordinates)
// on the work area of the monitor nearest to the anchor point, flipping once on its main axis
// when the other side has more room and clamping into the work area on the cross axis (and on
// the main axis when centred). Popup without an AnchorParent is not allowed.
enum TcxPopupBorderStyle { pbsNone, pbsSingle, pbsRaised, pbsDoubleRaised };

class TcxPopupWindow : public TForm {
  DECLARE_CLASS(TcxPopupWindow, TForm)
public:
  TcxPopupWindow();
  ~TcxPopupWindow() override;

  TControl* AnchorParent() const { return FAnchorParent; }
  void SetAnchorParent(TControl* Value) { FAnchorParent = Value; }
  TRect AnchorBounds() const { return FAnchorBounds; }
  void SetAnchorBounds(const TRect& Value) { FAnchorBounds = Value; }
  // 1 vertical (above or below the anchor), 0 horizontal (left or right of it).
  int PlacementAxis() const { return FPlacementAxis; }
  void SetPlacementAxis(int Value) { FPlacementAxis = Value; }
  // 0 left / above, 1 centred, 2 right / below.
  int HorzPlacement() const { return FHorzPlacement; }
  void SetHorzPlacement(int Value) { FHorzPlacement = Value; }
  int VertPlacement() const { return FVertPlacement; }
  void SetVertPlacement(int Value) { FVertPlacement = Value; }
  bool FitsChildren() const { return FFitsChildren; }
  void SetFitsChildren(bool Value) { FFitsChildren = Value; }
  int ChildSpacing() const { return FChildSpacing; }
  void SetChildSpacing(int Value) { FChildSpacing = Value; }
  TcxPopupBorderStyle PopupBorderStyle() const { return FPopupBorderStyle; }
  // Moves the children back by the current frame's left and top offsets at once.
  void SetPopupBorderStyle(TcxPopupBorderStyle Value);
  TColor PopupFrameColor() const { return FPopupFrameColor; }
  void SetPopupFrameColor(TColor Value) { FPopupFrameColor = Value; }
  TcxCanvas* PopupCanvas() const { return FCanvas.get(); }
  int GetNonClientWidth() { return GetClientOffset(0) + GetClientOffset(2); }

  // Screen position by the placement rules.
  virtual void CalculatePosition(TPoint& P);
  // Around the children, which move by the frame's offsets (on every run).
  virtual void CalculateSize();
  // Side 0 left, 1 top, 2 right, 3 bottom.
  virtual int GetClientOffset(int Side) { return GetBorderWidth(Side) + FChildSpacing; }
  virtual int GetBorderWidth(int Side);
  virtual void CloseUp() { Hide(); }
  virtual void Popup();
  void Dispatch(TMessage& Message) override;

protected:
  virtual void InitPopup();
  virtual void DrawFrame();
  virtual void VisibleChanged() {}
  void Paint() override;
  void Deactivate() override;

private:
  std::unique_ptr<TcxCanvas> FCanvas;
  TControl* FAnchorParent = nullptr;
  TRect FAnchorBounds;
  int FPlacementAxis = 1, FHorzPlacement = 0, FVertPlacement = 2;
  bool FFitsChildren = true;
  int FChildSpacing = 0;
  TcxPopupBorderStyle FPopupBorderStyle = pbsNone;
  TColor FPopupFrameColor = clWindowText;
  HWND FPrevActiveWindow = nullptr;
};
