#pragma once
// The container of the editors and the list box: a TcxControl that frames an optional windowed
// inner control, its style with the style controller many containers share, the focus-aware
// drop-down window with the thread hooks that close it, and the list box that lives inside a
// container.
//
// Sections: container style and style controller; free notificator and window routines;
// container view info and TcxContainer; custom popup window and its hooks; inner list box.
//
// Style values resolve lazily: a value assigned in a style wins; else the style's controller's
// shared style answers (which may have a controller of its own); else the style's default. The
// font alone is resolved eagerly: the style's own font always holds the effective font. A style
// in direct-access mode (containers that draw without a window of their own) stores
// assignments but never notifies.
//
// The container refreshes through RefreshContainer: the view info is recomputed from the style
// and the hot and focus state, the inner control is laid out and coloured, the window region cut
// to the visible frame, and the frame invalidated. A refresh caused by a mouse move repaints only
// when the computed frame changed, so hot tracking across many containers repaints only the two
// whose state flips.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "grid/foundation/cxControls.h"
#include "platform/forms/StdCtrls.h"

class TcxContainer;
class TcxStyleController;
class TcxCustomPopupWindow;
class TcxScrollBar;
class TFont;
class TdxThemeChangedNotificator;
class TPopupMenu;

// Private messages of the popups.
constexpr UINT CXM_CLOSEPOPUPWINDOW = 0x8065;
constexpr UINT CXM_SHOWPOPUPWINDOW = 0x8066;

// ---------------------------------------------------------------------------------------------
// Container style and style controller

enum TcxContainerBorderStyle { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat };
DECLARE_ENUM_TYPEINFO(TcxContainerBorderStyle, cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D,
                      cbsUltraFlat)
// Descendants continue the numbering past csvTransparentBorder (the set holds 256 values).
enum TcxContainerStyleValue {
  csvBorderColor,
  csvBorderStyle,
  csvColor,
  csvEdges,
  csvFont,
  csvHotTrack,
  csvShadow,
  csvTransparentBorder
};
DECLARE_ENUM_TYPEINFO(TcxContainerStyleValue, csvBorderColor, csvBorderStyle, csvColor, csvEdges,
                      csvFont, csvHotTrack, csvShadow, csvTransparentBorder)
using TcxContainerStyleValues = Set<TcxContainerStyleValue>;

class TcxContainerStyle : public TPersistent {
  DECLARE_CLASS(TcxContainerStyle, TPersistent)
public:
  using TChangedEvent = TEvent<void(TObject* Sender)>;
  TcxContainerStyle(TPersistent* AOwner, bool ADirectAccess);
  ~TcxContainerStyle() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }
  TPersistent* Owner() const { return FOwner; }
  bool DirectAccess() const { return FDirectAccess; }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  TColor BorderColor() const;
  void SetBorderColor(TColor Value);
  TcxContainerBorderStyle BorderStyle() const;
  void SetBorderStyle(TcxContainerBorderStyle Value);
  // With a container owner that has ParentColor and a parent: the parent's colour first.
  virtual TColor GetColor() const;
  TColor Color() const { return GetColor(); }
  void SetColor(TColor Value);
  // Color without the owner's ParentColor rule.
  virtual TColor GetOwnColor() const;
  TcxBorders Edges() const;
  void SetEdges(TcxBorders Value);
  TFont* Font() const;
  void SetFont(TFont* Value);
  bool HotTrack() const;
  void SetHotTrack(bool Value);
  bool Shadow() const;
  void SetShadow(bool Value);
  bool TransparentBorder() const;
  void SetTransparentBorder(bool Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // Null while the controller is the class's default one.
  TcxStyleController* StyleController() const;
  // Null means the default controller; a controller among the style's owners, or one whose
  // chain leads back to this style, is refused silently.
  void SetStyleController(TcxStyleController* Value);
  TcxStyleController* ActiveStyleController() const { return FStyleController; }
  TcxContainerStyleValues AssignedValues() const;
  void SetAssignedValues(TcxContainerStyleValues Value);
  // Assigned here or anywhere up the controller chain.
  virtual bool IsValueAssigned(int Index) const;
  // Stored in a form description: assigned here and not excluded by the owner container class.
  bool IsValueStored(int Index) const;
  bool IsBorderColorStored() const { return IsValueStored(csvBorderColor); }
  bool IsBorderStyleStored() const { return IsValueStored(csvBorderStyle); }
  bool IsColorStored() const { return IsValueStored(csvColor); }
  bool IsEdgesStored() const { return IsValueStored(csvEdges); }
  bool IsFontStored() const { return IsValueStored(csvFont); }
  bool IsHotTrackStored() const { return IsValueStored(csvHotTrack); }
  bool IsShadowStored() const { return IsValueStored(csvShadow); }
  bool IsTransparentBorderStored() const { return IsValueStored(csvTransparentBorder); }
  virtual void RestoreDefaults();

  virtual int GetStyleValueCount() const { return 8; }
  virtual bool GetStyleValueName(int Index, AnsiString& Name) const;
  virtual TcxStyleController* GetDefaultStyleController() const { return nullptr; }

  TChangedEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TChangedEvent Value) { FOnChanged = Value; }

  virtual void Changed();
  virtual void ControllerStyleChanged();
  virtual void ControllerFreeNotification(TcxStyleController* AController);
  virtual void ControllerChanged();

protected:
  virtual TColor DefaultBorderColor() const { return clWindowFrame; }
  virtual TcxContainerBorderStyle DefaultBorderStyle() const;
  virtual TColor DefaultColor() const { return clWindow; }
  virtual TcxBorders DefaultEdges() const { return cxBordersAll; }
  virtual bool DefaultHotTrack() const { return true; }
  virtual bool DefaultShadow() const { return false; }
  virtual bool DefaultTransparentBorder() const { return true; }
  virtual void FontChanged(TObject* Sender);
  // The shared style of the controller, or null.
  TcxContainerStyle* ParentStyle() const;
  bool IsDestroying() const { return FDestroying; }

private:
  template <class T, class F> T Resolve(TcxContainerStyleValue V, F Own, T Default) const;
  template <class T> void SetValue(T& Field, const T& Value, TcxContainerStyleValue V);
  void RefreshFontFromChain();
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);

  TPersistent* FOwner;
  bool FDirectAccess;
  bool FDestroying = false;
  bool FFontCopying = false;
  bool FChangePending = false;
  int FUpdateCount = 0;
  TFont* FFont = nullptr; // owned unless in direct-access mode
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxStyleController* FStyleController = nullptr;
  TcxContainerStyleValues FAssignedValues;
  TColor FBorderColor = clWindowFrame;
  TcxContainerBorderStyle FBorderStyle = cbsUltraFlat;
  TColor FColor = clWindow;
  TcxBorders FEdges = cxBordersAll;
  bool FHotTrack = true, FShadow = false, FTransparentBorder = true;
  TChangedEvent FOnChanged;
};

class TcxStyleController : public TComponent {
  DECLARE_CLASS(TcxStyleController, TComponent)
public:
  using TStyleChangedEvent = TEvent<void(TObject* Sender, TcxContainerStyle* AStyle)>;
  explicit TcxStyleController(TComponent* AOwner);
  ~TcxStyleController() override;
  void BeforeDestruction() override;
  void Loaded() override;
  TcxContainerStyle* Style() const { return FStyle.get(); }
  void SetStyle(TcxContainerStyle* Value) { FStyle->Assign(Value); }
  int ListenerCount() const { return int(FListeners.size()); }
  virtual void AddListener(TcxContainerStyle* AStyle);
  virtual void RemoveListener(TcxContainerStyle* AStyle);
  TStyleChangedEvent OnStyleChanged() const { return FOnStyleChanged; }
  void SetOnStyleChanged(TStyleChangedEvent Value) { FOnStyleChanged = Value; }

protected:
  virtual void NotifyListener(TcxContainerStyle* AStyle);
  // Descendants name a style class of their own; call InitStyle from their constructor then.
  virtual std::unique_ptr<TcxContainerStyle> CreateStyle();
  void InitStyle();

private:
  void Changed(TObject* Sender);
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::vector<TcxContainerStyle*> FListeners;
  bool FDestroying = false;
  TStyleChangedEvent FOnStyleChanged;
};

// ---------------------------------------------------------------------------------------------
// Free notificator and window routines

// Reports the destruction of the components it watches.
class TcxFreeNotificator : public TComponent {
  DECLARE_CLASS(TcxFreeNotificator, TComponent)
public:
  using TFreeNotificationEvent = TEvent<void(TComponent* Sender)>;
  explicit TcxFreeNotificator(TComponent* AOwner) : TComponent(AOwner) {}
  void AddWatchedComponent(TComponent* C) {
    // own link: a watcher of any number of components
    if (C) C->FreeNotification(this);
  }
  void RemoveWatchedComponent(TComponent* C) {
    // own link: a watcher of any number of components
    if (C) C->RemoveFreeNotification(this);
  }
  TFreeNotificationEvent OnFreeNotification() const { return FOnFreeNotification; }
  void SetOnFreeNotification(TFreeNotificationEvent Value) { FOnFreeNotification = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TFreeNotificationEvent FOnFreeNotification;
};

// Wnd is inside APopup: a child window of it, the window of one of its windowed controls or a
// window inside one, or (for a custom popup) inside another shown popup opened from a control on
// APopup. False for no popup, no window, or the popup's own window.
bool IsPopupRelatedWindow(TWinControl* APopup, HWND Wnd);
// Wnd is the window of AControl's parent form or related to it; for a top-level form that is the
// child of foreign windows, also the outermost of those or a window inside it.
bool IsOwnerFormWindow(TControl* AControl, HWND Wnd);
// The theme of that kind opens and ANativeStyle asks for it.
bool IsNativeThemeAvailable(bool ANativeStyle, int AThemeObjectKind);
namespace detail {
// Wnd is inside a shown custom popup opened from a control on AForm.
bool IsInPopupsOpenedFrom(TWinControl* AForm, HWND Wnd);
} // namespace detail
// Whether the window layer offers GetScrollBarInfo.
bool CanGetScrollBarInfo();
// A screen canvas for measuring without a window; created on first use.
TcxCanvas* GetSharedScreenCanvas();
// Posts WM_MOUSEMOVE (no keys) for client point P, or for the cursor's client position.
void PostMouseMove(TWinControl* AControl, const TPoint* P = nullptr);
void DeflateRectByMargins(TRect& R, const TRect& Margins);

// ---------------------------------------------------------------------------------------------
// Container view info and container

// ContainerState flags.
constexpr int csFocusedFlag = 1, csDisabledFlag = 2, csHotFlag = 4, csNormalFlag = 8;

// The computed frame of a container (what a refresh compares to decide on repainting).
struct TcxContainerFrame {
  TColor FillColor = clWindow;
  TColor BackgroundColor2 = 0; // for descendants; reset by SetBackgroundColor
  TColor BorderColor = clWindowFrame;
  TRect BorderRect, Bounds, ClientRect;
  TcxContainerBorderStyle BorderStyle = cbsNone; // the painted style
  int BorderThickness = 0;
  int ContainerState = csNormalFlag;
  TcxBorders Edges = cxBordersAll;
  bool NativeStyle = false;
  int NativeThemeObject = 0, ThemePart = 0, ThemeState = 0;
  bool Shadow = false;
  bool operator==(const TcxContainerFrame&) const = default;
};

class TcxContainerViewInfo : public TObject, public TcxContainerFrame {
  DECLARE_CLASS(TcxContainerViewInfo, TObject)
public:
  TcxContainerViewInfo() = default;
  virtual void Assign(TcxContainerViewInfo* Source) { ClientRect = Source->ClientRect; }
  // A new empty region owned by the caller.
  virtual std::unique_ptr<TcxRegion> GetUpdateRegion(TcxContainerViewInfo* Old);
  virtual void Offset(int DX, int DY);
  void Paint(TcxCanvas* ACanvas) { InternalPaint(ACanvas); }
  void SetBackgroundColor(TColor Value) {
    FillColor = Value;
    BackgroundColor2 = 0;
  }
  // Whether the frame differs from Before (descendants with state of their own add theirs).
  virtual bool FrameChanged(const TcxContainerFrame& Before) const {
    return !(Before == static_cast<const TcxContainerFrame&>(*this));
  }

protected:
  virtual void InternalPaint(TcxCanvas* ACanvas);
};

// The border widths of the painted styles, and the painted style by the style's border style
// and whether hot tracking lights the frame up (focused or hot with HotTrack).
int ContainerBorderWidth(TcxContainerBorderStyle Style);
TcxContainerBorderStyle PaintedBorderStyle(TcxContainerBorderStyle Style, bool Lit);

class TcxContainer : public TcxControl {
  DECLARE_CLASS(TcxContainer, TcxControl)
public:
  // AOwnScrollBars: descendants with scroll bars of their own (memo, image) pass true.
  explicit TcxContainer(TComponent* AOwner, bool AOwnScrollBars = false);
  ~TcxContainer() override;
  void BeforeDestruction() override;

  TWinControl* InnerControl() const { return FInnerControl; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  void SetStyle(TcxContainerStyle* Value) { FStyle->Assign(Value); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool IsInDestruction() const { return FInDestruction || IsDestroying(); }
  void ShortRefreshContainer(bool AIsMouseEvent);
  // Recomputes the frame at client point P; answers True.
  virtual bool RefreshContainer(const TPoint& P, int Button, TShiftState Shift, bool AIsMouseEvent);
  void UpdateWindowShape();
  void LockContainerAlignment(bool ALock);
  bool IsAlignLocked() const { return FAlignLock > 0; }
  virtual void GetVisibleBounds(TRect& R);
  virtual void GetBorderExtent(TRect& Margins);
  virtual void SynchronizeScrollBars();
  virtual void AdjustInnerControlBounds();
  virtual bool HandlesTab() const { return false; }
  // A press on the inner control, at (X, Y) in the container's coordinates: MouseDown with the
  // inner-control-click flag set around it (the container then leaves the focus where it is).
  void InnerControlMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void UpdateData() {}
  virtual void DataChange() {}
  virtual void DataSetChange() {}
  // How many repaints refreshes have asked for (benchmarks and tests).
  int InvalidationCount() const { return FInvalidations; }

  bool IsFocused() const override;
  void SetFocus() override;
  bool MayFocus() const override;
  bool CanFocusOnClick() const override;
  void GetClientBounds(TRect& R) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void AdjustClientRect(TRect& Rect) override;
  void SetDragMode(TDragMode Value) override;
  virtual void SetDragKind(TDragKind Value);
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;

protected:
  friend class TcxCustomInnerListBox;
  friend class TcxContainerMouseTrackingHelper;
  void SetInnerControl(TWinControl* Value);
  // The base constructor builds the base style and view info (the factories below are not yet
  // overridden then): a descendant with classes of its own calls this from its constructor,
  // before anything is assigned to the style.
  void RecreateStyleAndViewInfo();
  virtual std::unique_ptr<TcxContainerStyle> CreateStyle();
  virtual std::unique_ptr<TcxContainerViewInfo> CreateViewInfo();
  virtual bool UsesDirectAccessStyle() const { return false; }
  virtual void AdjustInnerControl();
  virtual void CalculateViewInfo(const TPoint& P, bool AHotTrackable);
  virtual void ResetChildRegionRect() { FHasChildRegion = false; }
  virtual void ContainerStyleChanged(TObject* Sender);
  virtual void MouseTrackingCallerMouseLeave();
  virtual void CalculateChildRegionRect(const TRect& AVisibleBounds, TControl* AChild, TRect& R,
                                        bool& AHasRegion);
  virtual bool IsChildRegionChanged(TControl* AChild, const TRect& R, bool AHasRegion) const;
  virtual void StoreChildRegionRect(TControl* AChild, const TRect& R, bool AHasRegion);
  virtual int GetNativeThemeObject() const;
  virtual int GetNativePart() const { return 1; }
  virtual int GetNativeState() const;
  virtual void ThemeChanged() { ShortRefreshContainer(false); }
  virtual void EnabledChanged();
  // The style values whose assignment is never stored for this class.
  virtual TcxContainerStyleValues GetNotPublishedStyleValues() const { return {}; }
  friend class TcxContainerStyle;

  bool HasScrollBars() const override { return FOwnScrollBars; }
  bool IsInternalControl(TControl* AControl) const override;
  void DoColorChanged() override;
  void ControlFontChanged() override;
  void CursorChanged() override;
  void FocusChanged() override;
  void MouseEnterControl(TControl* AControl) override;
  void MouseLeaveControl(TControl* AControl) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  void StyleChangedHandler(TObject* Sender);
  void ThemeChangedHandler() { ThemeChanged(); }
  bool InnerHasFocus() const;
  bool IsOwnFocusWindow() const;

  TWinControl* FInnerControl = nullptr;
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  std::unique_ptr<class TcxContainerMouseTrackingHelper> FTrackingHelper;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  TRect FChildRegion;
  bool FHasChildRegion = false;
  bool FOwnScrollBars;
  int FAlignLock = 0;
  int FInvalidations = 0;
  bool FCreating = true;
  bool FInDestruction = false;
  bool FAdjustingInnerBounds = false;
  bool FAssigningFromStyle = false;
  bool FInnerClick = false;
  bool FSynchronizingScrollBars = false;
};

// ---------------------------------------------------------------------------------------------
// Custom popup window

class TcxCustomPopupWindow : public TcxPopupWindow {
  DECLARE_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
  explicit TcxCustomPopupWindow(TControl* AHostControl);
  ~TcxCustomPopupWindow() override;

  TControl* HostControl() const { return FHostControl; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool TakesFocus() const { return FTakesFocus; }
  void SetTakesFocus(bool Value);
  bool RunsModal() const { return FRunsModal; }
  void SetRunsModal(bool Value) { FRunsModal = Value; }
  bool KeepsTopMost() const { return FKeepsTopMost; }
  void SetKeepsTopMost(bool Value);
  TWinControl* FocusedControl() const { return FFocusedControl; }
  bool IsShown() const;
  bool ClosingLocked() const { return FClosingLock; }
  void SetClosingLock(bool Value) { FClosingLock = Value; }

  virtual void ShowPopup(TWinControl* AFocusControl);
  virtual void ClosePopup(bool AAskCloseQuery);
  void PostClosePopup();
  bool CanFocus() const override { return Visible(); }
  bool PopupFocused() const;
  TWinControl* GetFirstFocusableControl(TWinControl* AControl);
  virtual bool IsSysKeyAccepted(Word Key) const;
  // Whether the popup is being destroyed.
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnShowing() const { return FOnShowing; }
  void SetOnShowing(TNotifyEvent Value) { FOnShowing = Value; }
  TNotifyEvent OnShown() const { return FOnShown; }
  void SetOnShown(TNotifyEvent Value) { FOnShown = Value; }
  TNotifyEvent OnClosing() const { return FOnClosing; }
  void SetOnClosing(TNotifyEvent Value) { FOnClosing = Value; }
  TNotifyEvent OnClosed() const { return FOnClosed; }
  void SetOnClosed(TNotifyEvent Value) { FOnClosed = Value; }

protected:
  virtual void DoClosed();
  virtual void DoClosing();
  virtual void DoShown();
  void DoShowing();
  virtual bool HasPopupBackground() const { return false; }
  virtual void StyleChanged() {}
  virtual std::unique_ptr<TcxContainerStyle> CreateStyle();
  virtual std::unique_ptr<TcxContainerViewInfo> CreateViewInfo();
  void InitPopup() override {}
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Deactivate() override;
  void VisibleChanged() override;

private:
  friend struct TcxPopupHooks;
  void StyleChangedHandler(TObject*) { StyleChanged(); }
  void RecreatePopup();
  bool CapturesFocus() const { return FTakesFocus; }
  bool IsModalCapturing() const { return FTakesFocus && FRunsModal; }

  TComponentRef<TControl> FHostControl{this};
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  TWinControl* FFocusedControl = nullptr;
  bool FTakesFocus = true, FRunsModal = true, FKeepsTopMost = false;
  bool FClosingLock = false;
  HWND FActivatingWindow = nullptr;
  TNotifyEvent FOnShowing, FOnShown, FOnClosing, FOnClosed;
};

// The popups shown now, the topmost last.
const std::vector<TcxCustomPopupWindow*>& ShownPopups();
// The three thread hooks (window procedure, get message, mouse): installed when the first
// custom popup is made and removed by RemovePopupHooks (program end, tests).
void InstallPopupHooks();
void RemovePopupHooks();
bool PopupHooksInstalled();

// ---------------------------------------------------------------------------------------------
// Inner list box

class IcxContainerInnerControl : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxContainerInnerControl, "{1B111318-D9C9-4C35-9EFF-5D95793C0106}")
public:
  virtual TWinControl* GetControl() = 0;
  virtual TcxContainer* GetControlContainer() = 0;

protected:
  ~IcxContainerInnerControl() = default;
};

class TcxCustomInnerListBox : public TListBox, public IcxContainerInnerControl {
  DECLARE_CLASS(TcxCustomInnerListBox, TListBox)
public:
  explicit TcxCustomInnerListBox(TComponent* AOwner);
  ~TcxCustomInnerListBox() override;
  TcxContainer* Container() const { return FContainer; }
  void SetContainer(TcxContainer* Value) { FContainer = Value; }
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  // The drawing wrapper over the list's canvas (owner drawing hands it on).
  TcxCanvas* cxCanvas() const { return FCanvas.get(); }
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return FContainer; }
  void GetSizeGripRect(TRect& R);
  void RepaintSizeGrip();
  // Lays the painted bars over the system bars (Algorithms of the bar update).
  void UpdateScrollBars();
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  TPopupMenu* GetPopupMenu() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void MouseEnterInner(TControl* AControl) { (void)AControl; }
  virtual void MouseLeaveInner(TControl* AControl);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The container's MouseDown with the point in its coordinates and its inner-click flag set
  // around the call (what MouseDown adds to the list's own handling).
  void ContainerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

private:
  void BarScroll(TObject* Sender, TScrollCode Code, int& Position);
  void UpdateBar(TcxScrollBar* Bar, LONG ObjectId);

  TcxContainer* FContainer = nullptr;
  std::unique_ptr<TcxCanvas> FCanvas;
  TcxScrollBar* FHScrollBar = nullptr; // owned until given a parent (then the parent frees it)
  TcxScrollBar* FVScrollBar = nullptr;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  int FScrollBarsLock = 0;
  bool FUpdatingScrollBars = false;
};
