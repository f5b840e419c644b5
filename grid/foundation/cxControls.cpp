// Sections: control scroll bar and size grip; child components; settings controller; mouse
// tracking; wait cursor; geometry, window and region routines; TcxControl (construction,
// scroll-bar layout, window procedure and messages, mouse and keys, painting).

#include "grid/foundation/cxControls.h"

#include <algorithm>

#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxStyles.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Supplies a windowed base control with its own scroll bars, size grip, border, focus, drag and
// mouse handling, together with a popup form and the helpers both rely on. A descendant states its
// scrolling needs through SetScrollBarInfo; UpdateScrollBars turns these wants into real bars and,
// when a bar appears or vanishes, has the layout run again until it settles. Messages arrive
// through WndProc and Dispatch, and methods that call out to code able to free the control hold a
// destroy guard and test it before going on. The settings controller, the tracking timers and the
// wait-cursor count are shared by the whole program.
IMPLEMENT_CLASS(TcxControlScrollBar, TcxScrollBar)
IMPLEMENT_CLASS(TcxSizeGrip, TCustomControl)
IMPLEMENT_CLASS(TcxControlChildComponent, TcxComponent)
IMPLEMENT_CLASS(TcxSettingsController, TObject)
IMPLEMENT_CLASS(TcxControl, TCustomControl)

// ---------------------------------------------------------------------------------------------
// Control scroll bar and size grip

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Exclude(csFramed);
  // A bar that is set invisible stays hidden in the designer too, where hidden controls are
  // otherwise shown.
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetTabStop(false);
  // The bar starts hidden; ApplyWantedState shows it once a layout pass has found it necessary.
  SetVisible(false);
  if (auto* control = dynamic_cast<TcxControl*>(AOwner))
    LookAndFeel()->SetMasterLookAndFeel(control->LookAndFeel());
}

// Carries the wants that SetScrollBarInfo left in Data over to the real bar. Range and position go
// first, so the bar appears with its final values; a bar about to be hidden keeps its old range.
void TcxControlScrollBar::ApplyWantedState() {
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  SetVisible(Data.Visible);
}

void TcxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DESIGNHITTEST) {
    Message.Result = 1; // a design-time click reaches the bar
    return;
  }
  // The parent takes the focus before the bar handles the press, since the bar itself is no tab
  // stop.
  if (Message.Msg == WM_LBUTTONDOWN) FocusParent();
  TcxScrollBar::WndProc(Message);
}

// A TcxControl parent decides for itself through CanFocusOnChildClick; a parent of another class
// gets the focus whenever it can take it.
void TcxControlScrollBar::FocusParent() {
  TWinControl* parent = Parent();
  if (!parent) return;
  if (auto* control = dynamic_cast<TcxControl*>(parent)) {
    if (control->CanFocusOnChildClick(this)) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
}

// The grip is a plain filled square that covers the corner between the two bars, so that no
// content shows through there.
void TcxSizeGrip::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------------------------
// Child components

TcxControlChildComponent::TcxControlChildComponent(TcxControl* AControl, bool ATakeOwner)
    : TcxComponent(OwnerFor(AControl, ATakeOwner)) {
  SetControl(AControl);
}

// Runs while the base class is still being built, so it works from its arguments alone. The
// component belongs to the control's owner, not to the control; without ATakeOwner or without a
// control it has no owner and its creator must free it.
TComponent* TcxControlChildComponent::OwnerFor(TcxControl* AControl, bool ATakeOwner) {
  return ATakeOwner && AControl ? AControl->Owner() : nullptr;
}

// The component leaves its control here, while the object is still whole. RemoveChildComponent
// answers with SetControl(nullptr).
void TcxControlChildComponent::BeforeDestruction() {
  TcxComponent::BeforeDestruction();
  if (FControl) FControl->RemoveChildComponent(this);
}

// Detaches a component that still has its control at this late point.
TcxControlChildComponent::~TcxControlChildComponent() {
  if (FControl) FControl->RemoveChildComponent(this);
}

TComponent* TcxControlChildComponent::GetParentComponent() const { return FControl; }

// Streaming hands over the parent through this method; a parent that is not a TcxControl adds no
// link here.
void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  TcxComponent::SetParentComponent(Value);
  if (auto* control = dynamic_cast<TcxControl*>(Value)) control->AddChildComponent(this);
}

// ---------------------------------------------------------------------------------------------
// Settings controller

namespace {
std::unique_ptr<TcxSettingsController> GSettingsController;
}

// Creates the controller on first use. A control destroyed after FreeSettingsController gets a
// fresh, empty one here, and its RemoveControl then simply finds nothing to remove.
TcxSettingsController* GetSettingsController() {
  if (!GSettingsController) GSettingsController = std::make_unique<TcxSettingsController>();
  return GSettingsController.get();
}

void FreeSettingsController() { GSettingsController.reset(); }

TcxSettingsController::~TcxSettingsController() {
  if (FWindow) DeallocateHWnd(FWindow);
}

// Registering the same control twice has no effect. The utility window lives from the first
// registration to the last removal; it is needed because Windows sends WM_SETTINGCHANGE to
// top-level windows, not to child controls.
void TcxSettingsController::AddControl(TWinControl* AControl) {
  if (std::find(FControls.begin(), FControls.end(), AControl) != FControls.end()) return;
  FControls.push_back(AControl);
  if (!FWindow) FWindow = AllocateHWnd(MakeEvent<&TcxSettingsController::MainWndProc>(this));
}

// An unknown control is ignored, so calling this twice does no harm. Removing the last control
// also gives back the utility window.
void TcxSettingsController::RemoveControl(TWinControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  FControls.erase(it);
  if (FControls.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TcxSettingsController::MainWndProc(TMessage& Message) {
  try {
    if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
      // A control told may free others (or itself): tell only those still registered.
      std::vector<TWinControl*> controls = FControls;
      // SendNotifyMessage calls a window of this thread at once, so the registered list can shrink
      // during the loop. The search compares pointers alone, and c is used only after it has been
      // found. The message makes each control compare its bar sizes with the system's.
      for (TWinControl* c : controls)
        if (std::find(FControls.begin(), FControls.end(), c) != FControls.end() &&
            c->HandleAllocated())
          SendNotifyMessage(c->Handle(), CXM_NCSIZECHANGED, 0, 0);
      Message.Result = 0;
    } else {
      Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
    }
  } catch (...) {
    // The utility window has no caller to report to: the application's handler shows it.
    Application->HandleException(this);
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse tracking

// Outside the unnamed namespace: with internal linkage the compiler sees the whole class and
// takes its class-specific deletion for a mismatch with the allocation.
class TMouseTrackingTimer : public TTimer {
public:
  // Polls the cursor every 10 milliseconds rather than waiting for a mouse message, because none
  // arrives once the cursor is over another window.
  TMouseTrackingTimer(TWinControl* AControl, const TRect& R, IcxMouseTrackingCaller* ACaller)
      : TTimer(nullptr), Bounds(R), Caller(ACaller) {
    Control.Set(AControl);
    SetInterval(10);
    SetOnTimer(MakeEvent<&TMouseTrackingTimer::Tick>(this));
  }
  // Notification passes component removals on to this reference, which lets Tick test whether the
  // tracked control is still there.
  TComponentRef<TWinControl> Control{this};
  TRect Bounds; // screen coordinates
  // A plain pointer that is not owned. The caller must stay valid until tracking ends, so it has
  // to call EndMouseTracking before it goes away.
  IcxMouseTrackingCaller* Caller;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TTimer::Notification(AComponent, Operation);
    Control.Notification(AComponent, Operation);
  }

private:
  void Tick(TObject* Sender);
};

namespace {

std::vector<std::unique_ptr<TMouseTrackingTimer>>& TrackingTimers() {
  // Left-over timers at program end are let go without touching the window layer, which may be
  // gone by then.
  struct TList {
    std::vector<std::unique_ptr<TMouseTrackingTimer>> Items;
    ~TList() {
      // Releasing gives up ownership without running the timer's destructor.
      for (auto& t : Items) (void)t.release();
    }
  };
  static TList list;
  return list.Items;
}

// Timers that ended inside their own tick: freed at the next tracking call, never under the
// tick that is still running. Let go like the running ones at program end.
std::vector<std::unique_ptr<TMouseTrackingTimer>>& RetiredTimers() {
  struct TList {
    std::vector<std::unique_ptr<TMouseTrackingTimer>> Items;
    ~TList() {
      for (auto& t : Items) (void)t.release();
    }
  };
  static TList list;
  return list.Items;
}

// The caller is the key of the list: BeginMouseTracking allows one timer per caller. The result is
// the end of the list when the caller is not tracking.
auto FindTimer(IcxMouseTrackingCaller* ACaller) {
  auto& list = TrackingTimers();
  return std::find_if(list.begin(), list.end(), [&](auto& t) { return t->Caller == ACaller; });
}
} // namespace

void TMouseTrackingTimer::Tick(TObject*) {
  TPoint p;
  GetCursorPos(&p);
  // PtInRect leaves out the right and bottom edges: with bounds from 10 to 50 across, x = 49 is
  // still inside and x = 50 ends the tracking.
  if (PtInRect(Bounds, p)) return;
  IcxMouseTrackingCaller* caller = Caller;
  // Leave the list first: the notifications below may begin or end tracking.
  auto& list = TrackingTimers();
  auto it = FindTimer(caller);
  if (it == list.end()) return;
  // The timer object outlives its place in the list, so it is switched off first to stop further
  // ticks. Moving the pointer to the retired list changes its owner but not the object whose
  // method is running.
  SetEnabled(false);
  RetiredTimers().push_back(std::move(*it));
  list.erase(it);
  // The control hears of the leave before the caller does. LParam carries the control itself,
  // which TcxControl::Dispatch reads back as the control to name in its event.
  if (Control && Control->HandleAllocated())
    SendMessage(Control->Handle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Control.Get()));
  caller->MouseLeave();
}

void BeginMouseTracking(TWinControl* AControl, const TRect& R, IcxMouseTrackingCaller* ACaller) {
  if (!RetiredTimers().empty()) RetiredTimers().clear();
  // A second call for a caller already being tracked is ignored, and the first rectangle stays in
  // force.
  if (!ACaller || IsMouseTracking(ACaller)) return;
  TRect r = R;
  // With a control, R is in its client coordinates and is moved to the screen; without one it is
  // taken as screen coordinates already. With the client origin at (100, 200), R of (5, 5, 25, 15)
  // becomes (105, 205, 125, 215).
  if (AControl) {
    TPoint tl = AControl->ClientToScreen(Point(r.Left, r.Top));
    r = TRect(tl.X, tl.Y, tl.X + R.Width(), tl.Y + R.Height());
  }
  std::unique_ptr<TMouseTrackingTimer> timer(new TMouseTrackingTimer(AControl, r, ACaller));
  TMouseTrackingTimer* t = timer.get();
  // Tick finds its own timer through this list, so the timer is listed before it is switched on.
  TrackingTimers().push_back(std::move(timer));
  t->SetEnabled(true);
}

// Ends tracking silently: the caller gets no MouseLeave. The timer leaves the list first and is
// destroyed when t goes out of scope. An unknown caller is ignored.
void EndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  auto& list = TrackingTimers();
  auto it = FindTimer(ACaller);
  if (it == list.end()) return;
  std::unique_ptr<TMouseTrackingTimer> t = std::move(*it);
  list.erase(it);
}

bool IsMouseTracking(IcxMouseTrackingCaller* ACaller) {
  return FindTimer(ACaller) != TrackingTimers().end();
}

int MouseTrackingCount() { return int(TrackingTimers().size()); }

// Drops the running and the retired timers without telling their callers.
void EndAllMouseTracking() {
  TrackingTimers().clear();
  RetiredTimers().clear();
}

// ---------------------------------------------------------------------------------------------
// Wait cursor

namespace {
int GWaitCursorCount = 0;
TCursor GSavedCursor = crDefault;
} // namespace

// Calls may nest. In the order Begin, Begin, End, End the cursor is saved by the first call and
// put back by the fourth; the two in between just move the count.
void BeginWaitCursor() {
  if (GWaitCursorCount++ == 0) {
    GSavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
}

void EndWaitCursor() {
  // A surplus call is ignored, which keeps the count from going below zero and spoiling the next
  // pair.
  if (GWaitCursorCount == 0) return;
  if (--GWaitCursorCount == 0) Screen->SetCursor(GSavedCursor);
}

// ---------------------------------------------------------------------------------------------
// Geometry, input, window and region routines

TSize GetSystemScrollBarSize() {
  return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

// A point off all screens still gets the work area of the nearest monitor. When the monitor cannot
// be queried, the work area of the primary one is used.
void GetMonitorWorkArea(TPoint P, TRect& R) {
  MONITORINFO info;
  if (HMONITOR m = MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST); m && GetMonitorInfo(m, &info))
    R = info.rcWork;
  else SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0);
}

TPoint GetMouseCursorPos() {
  TPoint p;
  GetCursorPos(&p);
  return p;
}

int GetDoubleClickInterval() { return int(GetDoubleClickTime()); }

bool IsSameString(const AnsiString& A, const AnsiString& B, bool ACaseSensitive) {
  if (ACaseSensitive) return AnsiCompareStr(A, B) == 0;
  return AnsiCompareStr(LocaleUpperCase(A), LocaleUpperCase(B)) == 0;
}

// A negative result means that the top bit is set, which marks the key as down. This asks for the
// key's state right now, while GetCurrentShiftState uses GetKeyState, which follows the messages
// already taken from the queue.
bool IsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0; }

// Both distances must stay below the threshold: with a threshold of 5, a move of (4, 4) is still
// within it and (5, 0) is not.
bool IsWithinDragThreshold(TPoint DownPoint, int X, int Y) {
  return std::abs(X - DownPoint.X) < Mouse->DragThreshold() &&
         std::abs(Y - DownPoint.Y) < Mouse->DragThreshold();
}

TPoint MapWindowPoint(HWND From, HWND To, TPoint P) {
  MapWindowPoints(From, To, &P, 1);
  return P;
}

void MapWindowRect(HWND From, HWND To, TRect& R) {
  TPoint pts[2] = {Point(R.Left, R.Top), Point(R.Right, R.Bottom)};
  // Both corners go through in one call, which lets Windows keep left and right in order when one
  // of the windows is mirrored.
  MapWindowPoints(From, To, pts, 2);
  R = TRect(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
}

int TranslateMouseButton(TMouseButton Button) {
  // Indexed by the enumeration value, so the table must keep the order of TMouseButton and needs
  // an entry for any value added to it.
  static const int Codes[] = {1, 2, 3}; // mbLeft, mbRight, mbMiddle
  return Codes[int(Button)];
}

TShiftState GetCurrentShiftState() {
  TShiftState s;
  static const struct {
    int Key;
    TShiftStateItem Item;
  } Keys[] = {{VK_SHIFT, ssShift},  {VK_CONTROL, ssCtrl},  {VK_MENU, ssAlt},
              {VK_LBUTTON, ssLeft}, {VK_RBUTTON, ssRight}, {VK_MBUTTON, ssMiddle}};
  for (auto& k : Keys)
    if (GetKeyState(k.Key) < 0) s.Include(k.Item);
  return s;
}

TRect GetControlRect(TControl* AControl) {
  return TRect(0, 0, AControl->Width(), AControl->Height());
}

bool IsControlWindow(TWinControl* AControl, HWND Wnd) {
  return AControl && AControl->Handle() == Wnd;
}

// HandleAllocated is asked first, because in the class library reading Handle creates a missing
// window.
bool IsChildWindowOf(TWinControl* AControl, HWND Wnd) {
  return AControl && AControl->HandleAllocated() && IsChild(AControl->Handle(), Wnd);
}

bool IsControlWindowVisible(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

void SetControlWindowRegion(TWinControl* AControl, const TRect* R) {
  if (!AControl) return;
  // Windows owns the region after this call, so it is not deleted here. A null R takes the region
  // off the window again.
  SetWindowRgn(AControl->Handle(), R ? CreateRectRgnIndirect(R) : nullptr, false);
}

bool UpdateWindowRegion(HWND Wnd, const TRect& ABounds, bool AShadow, bool ANativePainting,
                        const TRect& AExclude) {
  // Builds the wanted region, compares it with the present one and sets it only when they differ,
  // which saves a needless redraw. The result tells whether the window was changed.
  if (!Wnd) return false;
  HRGN next = nullptr;
  // With native painting no region is wanted: next stays null, and a region left from before is
  // removed further down.
  if (!ANativePainting) {
    next = CreateRectRgnIndirect(&ABounds);
    if (AShadow) {
      TRect shadow = ABounds;
      // The shadow is the same rectangle moved by 3 pixels: bounds of (0, 0, 100, 50) add (3, 3,
      // 103, 53), and the union leaves small notches at the top right and bottom left.
      OffsetRect(shadow, 3, 3);
      HRGN s = CreateRectRgnIndirect(&shadow);
      CombineRgn(next, next, s, RGN_OR);
      DeleteObject(s);
    }
    if (!IsRectEmpty(&AExclude)) {
      HRGN e = CreateRectRgnIndirect(&AExclude);
      CombineRgn(next, next, e, RGN_DIFF);
      DeleteObject(e);
    }
  }
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
  // ERROR for a window that has no region.
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  bool hasCurrent = GetWindowRgn(Wnd, current) != ERROR;
  TRect box;
  bool currentNonEmpty = hasCurrent && GetRgnBox(current, &box) != NULLREGION;
  bool changed = false;
  if (next || currentNonEmpty) {
    // A wanted region must equal the present one; when none is wanted, a missing or empty present
    // region counts as the same.
    bool same = next ? hasCurrent && EqualRgn(next, current) : !currentNonEmpty;
    if (!same) {
      SetWindowRgn(Wnd, next, true); // the window owns it now
      // Clearing the handle keeps the deletion below away from a region that now belongs to the
      // window.
      next = nullptr;
      changed = true;
    }
  }
  // Still set only when the window already had an equal region, in which case this copy was never
  // handed over.
  if (next) DeleteObject(next);
  DeleteObject(current);
  return changed;
}

void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool AErase) {
  if (AControl && AControl->HandleAllocated()) InvalidateRect(AControl->Handle(), &R, AErase);
}

namespace {
// R without Inner as bands: left and right full height, top and bottom between them.
std::vector<TRect> BandsExcept(const TRect& R, const TRect& Inner) {
  if (IsRectEmpty(&Inner)) return {R};
  // The bands do not overlap. For R (0, 0, 100, 50) and Inner (10, 10, 90, 40) they are (0, 0, 10,
  // 50), (10, 0, 90, 10), (90, 0, 100, 50) and (10, 40, 90, 50). Inner is expected to lie within
  // R, as nothing is clipped here.
  std::vector<TRect> bands = {TRect(R.Left, R.Top, Inner.Left, R.Bottom),
                              TRect(Inner.Left, R.Top, Inner.Right, Inner.Top),
                              TRect(Inner.Right, R.Top, R.Right, R.Bottom),
                              TRect(Inner.Left, Inner.Bottom, Inner.Right, R.Bottom)};
  // Where Inner touches an edge of R the band there has no area and is dropped.
  std::erase_if(bands, [](const TRect& B) { return IsRectEmpty(&B); });
  return bands;
}
} // namespace

void InvalidateRectExcept(HWND Wnd, const TRect& R, const TRect& Inner, bool AErase) {
  if (!Wnd) return;
  for (const TRect& b : BandsExcept(R, Inner)) InvalidateRect(Wnd, &b, AErase);
}

void FillRectExcept(TcxCanvas* ACanvas, const TRect& R, const TRect& Inner, TColor AColor) {
  // When R equals Inner nothing would be left to fill, so the brush colour is not touched either.
  if (IsRectEmpty(&R) || R == Inner) return;
  ACanvas->SetBrushColor(AColor);
  for (const TRect& b : BandsExcept(R, Inner)) ACanvas->FillRect(b);
}

// Draws a 3-pixel shadow below and to the right: for R (0, 0, 100, 50) it fills (3, 50, 100, 53)
// and (100, 3, 103, 53). The excluded strips start at R's own left and top, so they also cover the
// unpainted corners. The clipping stays in force afterwards and keeps later painting off the
// shadow.
void DrawContainerShadow(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->FillRect(TRect(R.Left + 3, R.Bottom, R.Right, R.Bottom + 3));
  ACanvas->ExcludeClipRect(TRect(R.Left, R.Bottom, R.Right, R.Bottom + 3));
  ACanvas->FillRect(TRect(R.Right, R.Top + 3, R.Right + 3, R.Bottom + 3));
  ACanvas->ExcludeClipRect(TRect(R.Right, R.Top, R.Right + 3, R.Bottom + 3));
}

// ---------------------------------------------------------------------------------------------
// TcxControl: construction

TcxControl::TcxControl(TComponent* AOwner, bool AOwnScrollBars) : TCustomControl(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  FDefaultCursor = Cursor();
  LoadFamilyCursors();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(MakeEvent<&TcxControl::LookAndFeelChangedHandler>(this));
  // Without own bars the three pointers stay null, and a null FHScrollBar is the test used
  // elsewhere for a control that has none. The bars are only created here; InitControl gives them
  // their parent once the window exists.
  if (AOwnScrollBars) {
    FHScrollBar = new TcxControlScrollBar(this);
    FHScrollBar->SetKind(sbHorizontal);
    FHScrollBar->SetOnScroll(MakeEvent<&TcxControl::ScrollBarScroll>(this));
    FVScrollBar = new TcxControlScrollBar(this);
    FVScrollBar->SetKind(sbVertical);
    FVScrollBar->SetOnScroll(MakeEvent<&TcxControl::ScrollBarScroll>(this));
    TSize size = GetSystemScrollBarSize();
    FHScrollBar->SetHeight(size.cy);
    FVScrollBar->SetWidth(size.cx);
    FSizeGrip = new TcxSizeGrip(this);
    FSizeGrip->SetVisible(false);
    GetSettingsController()->AddControl(this);
  }
  SetTabStop(MayFocus());
}

// Marks the control and the components it owns as being destroyed while the descendant parts still
// exist.
void TcxControl::BeforeDestruction() {
  TCustomControl::BeforeDestruction();
  Destroying();
}

TcxControl::~TcxControl() {
  // A drag still under way is ended as not accepted while the bars and canvases it may use are
  // still there.
  FinishDragAndDrop(false);
  FDragObject.reset();
  if (FHScrollBar) {
    // The control leaves the settings controller before its bars go, so no further size notice is
    // sent to it from there.
    GetSettingsController()->RemoveControl(this);
    delete FSizeGrip;
    delete FVScrollBar;
    delete FHScrollBar;
    // Calls that still arrive during the rest of the destruction test these pointers and treat the
    // control as one without bars.
    FSizeGrip = nullptr;
    FVScrollBar = FHScrollBar = nullptr;
  }
  FFontListeners.clear();
  FScreenCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  // Last registered first.
  while (!FDestroyGuards.empty()) {
    *FDestroyGuards.back() = nullptr;
    FDestroyGuards.pop_back();
  }
}

// A null listener is refused. One added twice is also told twice, while RemoveFontListener takes
// out all of its entries at once.
void TcxControl::AddFontListener(IcxControlFontObserver* AListener) {
  if (AListener) FFontListeners.push_back(AListener);
}

void TcxControl::RemoveFontListener(IcxControlFontObserver* AListener) {
  std::erase(FFontListeners, AListener);
}

// The guard registers the address of its own pointer to the control. The destructor writes null
// there, so the holder can learn that the control is gone without touching it.
void TcxControl::AddDestroyGuard(TcxControl** ARef) { FDestroyGuards.push_back(ARef); }

void TcxControl::RemoveDestroyGuard(TcxControl** ARef) {
  // Searches from the back, because guards nest and the one being removed is usually the newest.
  // The base of a reverse iterator lies one place further on, so next(it).base() is the element
  // that was found.
  auto it = std::find(FDestroyGuards.rbegin(), FDestroyGuards.rend(), ARef);
  if (it != FDestroyGuards.rend()) FDestroyGuards.erase(std::next(it).base());
}

using TDestroyGuard = TcxControlDestroyGuard;

// Directions 1 and 2 scroll horizontally back and forward, 3 and 4 vertically up and down: 4 picks
// the vertical bar and scLineDown. Zero, or a control without bars, does nothing.
void TcxControl::ScrollContent(int ADirection) {
  if (ADirection == 0 || !FHScrollBar) return;
  bool vertical = ADirection >= 3;
  TcxControlScrollBar* bar = vertical ? FVScrollBar : FHScrollBar;
  int pos = bar->Position();
  Scroll(vertical ? sbVertical : sbHorizontal,
         ADirection == 1 || ADirection == 3 ? scLineUp : scLineDown, pos);
}

// Gives the control's own canvas when there is a window and a screen canvas otherwise, so text can
// be measured early. The screen canvas is freed on the first call after the window appears; the
// returned pointer should therefore not be kept.
TcxCanvas* TcxControl::GetActiveCanvas() {
  if (HandleAllocated()) {
    FScreenCanvas.reset();
    return FCanvas.get();
  }
  if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
  return FScreenCanvas.get();
}

void TcxControl::InvalidateRect(const TRect& R, bool AErase) {
  if (HandleAllocated()) ::InvalidateRect(Handle(), &R, AErase);
}

void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  TObject* previous = FMouseCaptureObject;
  // The new holder is stored before the old one is told, so a call back into this method already
  // sees it. The old holder is examined after that, which means an object must give up the capture
  // before it is destroyed.
  FMouseCaptureObject = Value;
  if (auto* notify = dynamic_cast<IcxMouseCaptureNotify*>(previous)) notify->MouseCaptureLost();
  SetMouseCapture(Value != nullptr);
}

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border takes room from the client area, so the layout has to be redone as well as the
  // picture.
  BoundsChanged();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

// While the wanted visibility is being worked out, this answers from Data instead of the real bar.
// GetClientBounds then leaves room for the bars as wanted, although nothing on the screen has
// changed yet.
bool TcxControl::HScrollBarVisible() const {
  if (!FHScrollBar) return false;
  return FCalculatingVisibility ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

bool TcxControl::VScrollBarVisible() const {
  if (!FVScrollBar) return false;
  return FCalculatingVisibility ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

bool TcxControl::CanFocusOnClick() const { return !GetIsDesigning() && MayFocus() && CanFocus(); }

// A control without a parent form counts as focusable here if it can take the focus itself.
bool TcxControl::CanFocusInForm() const {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm(this);
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

// With automatic dragging, a press that has moved as far as the drag threshold no longer counts as
// a click.
bool TcxControl::CanClick(int X, int Y) {
  return DragMode() != dmAutomatic || IsWithinDragThreshold(FMouseDownPos, X, Y);
}

// The client area, with or without a window: inside the window control's bevel and border.
void TcxControl::GetBounds(TRect& R) { R = ClientRect(); }

// Takes the border off all sides and then the visible bars off the bottom and right. A 200 by 100
// control with a border of 2 and both bars 17 thick gives (2, 2, 181, 81).
void TcxControl::GetClientBounds(TRect& R) {
  GetBounds(R);
  int border = GetBorderSize();
  InflateRect(R, -border, -border);
  if (HScrollBarVisible()) R.Bottom -= FHScrollBar->Height();
  if (VScrollBarVisible()) R.Right -= FVScrollBar->Width();
}

int TcxControl::GetBorderSize() {
  return FBorderStyle == cxcbsNone ? 0 : GetPainter()->BorderWidth();
}

TcxCustomLookAndFeelPainterClass TcxControl::GetPainter() const {
  return FLookAndFeel->GetPainter();
}

void TcxControl::AddChildComponent(TcxControlChildComponent* AComponent) {
  AComponent->SetControl(this);
}

void TcxControl::RemoveChildComponent(TcxControlChildComponent* AComponent) {
  AComponent->SetControl(nullptr);
}

// DoMouseWheel reads 1 as horizontal, 2 as vertical and 0 as no scrolling.
int TcxControl::GetMouseWheelScrollingKind() const { return VScrollBarVisible() ? 2 : 0; }

void TcxControl::InitControl() {
  if (!FHScrollBar) return;
  // The order horizontal, vertical, grip is the one ScrollBarsOnTop expects at the end of the
  // control list.
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

bool TcxControl::IsInternalControl(TControl* AControl) const {
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

// The strip lies just outside the client bounds, which makes the result right only while the bar
// is visible. In the 200 by 100 example the horizontal bar gets (2, 81, 181, 98), the vertical one
// (181, 2, 198, 81) and the grip (181, 81, 198, 98).
void TcxControl::GetHScrollBarBounds(TRect& R) {
  GetClientBounds(R);
  R.Top = R.Bottom;
  R.Bottom += FHScrollBar->Height();
}

void TcxControl::GetVScrollBarBounds(TRect& R) {
  GetClientBounds(R);
  R.Left = R.Right;
  R.Right += FVScrollBar->Width();
}

void TcxControl::GetSizeGripBounds(TRect& R) {
  TRect h, v;
  GetHScrollBarBounds(h);
  GetVScrollBarBounds(v);
  R = TRect(v.Left, h.Top, v.Right, h.Bottom);
}

void TcxControl::SetScrollBarsBounds() {
  TRect r;
  if (FHScrollBar->Visible()) {
    GetHScrollBarBounds(r);
    FHScrollBar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
  if (FVScrollBar->Visible()) {
    GetVScrollBarBounds(r);
    FVScrollBar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
  if (FSizeGrip->Visible()) {
    GetSizeGripBounds(r);
    FSizeGrip->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

// ---------------------------------------------------------------------------------------------
// TcxControl: scroll-bar layout

void TcxControl::SetScrollBarInfo(TScrollBarKind AKind, int AMin, int AMax, int AStep, int APage,
                                  int APosition, bool AAllowShow, bool AAllowHide) {
  // Records wants in Data and leaves the real bar alone, so it can be called repeatedly while the
  // layout is being tried out.
  if (!FHScrollBar) return;
  TcxControlScrollBar* bar = AKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  TScrollStyle own = AKind == sbHorizontal ? ssHorizontal : ssVertical;
  auto& d = bar->Data;
  // The ScrollBars property has the last word: a bar it does not include is neither shown nor
  // enabled, whatever the caller allows.
  d.AllowShow = AAllowShow && (FScrollBars == own || FScrollBars == ssBoth);
  d.AllowHide = AAllowHide;
  if (d.AllowShow) {
    // The range includes both ends. From 0 to 99 there are 100 positions: a page of 20 leaves
    // something to scroll, a page of 100 does not. A position below the minimum also counts as not
    // scrollable.
    bool scrollable = AMin <= AMax && APage < AMax - AMin + 1 && APosition >= AMin;
    if (scrollable) {
      d.Visible = d.Enabled = true;
      d.Min = AMin;
      d.Max = AMax;
      d.PageSize = APage;
      d.LargeChange = TScrollBarInc(APage);
      d.SmallChange = TScrollBarInc(AStep);
      d.Position = APosition;
    } else {
      // With nothing to scroll, a bar that may not be hidden stays in view but disabled, and Data
      // keeps its earlier range.
      d.Visible = !AAllowHide;
      d.Enabled = false;
    }
  } else {
    d.Visible = d.Enabled = false;
  }
}

void TcxControl::CalculateWantedVisibility() {
  if (FCalculatingVisibility) return;
  FCalculatingVisibility = true;
  auto& h = FHScrollBar->Data;
  auto& v = FVScrollBar->Data;
  // Starting from no bars lets each one prove that it is needed. Say content 100 wide and 200 high
  // fills a 100 by 100 client area and the horizontal bar is set first: the first call wants the
  // vertical bar, the second has 17 pixels less width and wants the horizontal one too, and the
  // third changes nothing.
  h.Visible = v.Visible = false;
  // Each call sees the bars the previous one wanted; the result is settled once a call leaves
  // both visibilities as they were. A bounded number of calls: an oscillating descendant keeps
  // the last wants, and the cycle rule of the layout pass settles them.
  for (int pass = 0; pass < MaxWantPasses; ++pass) {
    bool hBefore = h.Visible, vBefore = v.Visible;
    InitScrollBarsParameters();
    if (h.Visible == hBefore && v.Visible == vBefore) break;
  }
  // Pixel scrolling: when the content would fit with neither bar, drop both.
  if (h.Visible && v.Visible && h.Enabled && v.Enabled && h.AllowHide && v.AllowHide &&
      IsPixelScrollBar(sbHorizontal) && IsPixelScrollBar(sbVertical) &&
      h.PageSize + FVScrollBar->Width() >= h.Max - h.Min + 1 &&
      v.PageSize + FHScrollBar->Height() >= v.Max - v.Min + 1) {
    // Each bar may be there only because the other takes its room. With content of 100 by 100 and
    // pages of 83, adding back bars of 17 gives pages of 100, which fail the scrollable test in
    // SetScrollBarInfo, so both bars are dropped.
    auto hs = h, vs = v;
    SetScrollBarInfo(sbHorizontal, hs.Min, hs.Max, hs.SmallChange,
                     hs.PageSize + FVScrollBar->Width(), hs.Position, hs.AllowShow, hs.AllowHide);
    SetScrollBarInfo(sbVertical, vs.Min, vs.Max, vs.SmallChange,
                     vs.PageSize + FHScrollBar->Height(), vs.Position, vs.AllowShow, vs.AllowHide);
  }
  FCalculatingVisibility = false;
}

void TcxControl::UpdateScrollBars() {
  if (!FHScrollBar) return;
  // Showing or hiding a bar calls BoundsChanged, which can lead back into this method. The
  // outermost call notes the visibility it began with, and nested calls compare their wants
  // against it to detect a cycle.
  bool outermost = !FUpdatingScrollBars;
  if (outermost) {
    FStartHVisible = FHScrollBar->Visible();
    FStartVVisible = FVScrollBar->Visible();
  }
  bool savedUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  bool hWas = FHScrollBar->Visible(), vWas = FVScrollBar->Visible();
  // Restoring in a destructor covers the early return below and exceptions alike. The cycle mark
  // lasts until the outermost call ends, so a later layout starts afresh.
  struct TRestore {
    TcxControl* Self;
    bool Saved, Outermost;
    ~TRestore() {
      Self->FUpdatingScrollBars = Saved;
      if (Outermost) Self->FScrollBarsCycle = false;
    }
  } restore{this, savedUpdating, outermost};

  // Once a cycle has been found the wants are not worked out again, and the bars stay as they were
  // settled.
  if (!FScrollBarsCycle) {
    CalculateWantedVisibility();
    auto& h = FHScrollBar->Data;
    auto& v = FVScrollBar->Data;
    // Suppose the outermost call began without bars and showed the vertical one, and the new
    // layout wants none again. Following the wants would switch the bar on and off without end, so
    // it is kept visible and disabled instead.
    if (!outermost && h.Visible == FStartHVisible && v.Visible == FStartVVisible) {
      // The wants lead back to where the outermost pass began: show what changed, disabled.
      FScrollBarsCycle = true;
      for (auto [bar, start] :
           {std::pair{FHScrollBar, FStartHVisible}, {FVScrollBar, FStartVVisible}})
        if (bar->Visible() != start) {
          bar->SetEnabled(false);
          bar->SetVisible(true);
        }
    } else {
      FHScrollBar->ApplyWantedState();
      FVScrollBar->ApplyWantedState();
    }
  }
  // The client area has changed, so the bounds worked out so far no longer hold. A pass that finds
  // the visibility unchanged places the bars and the grip.
  if (FHScrollBar->Visible() != hWas || FVScrollBar->Visible() != vWas) {
    BoundsChanged();
    return;
  }
  FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
  SetScrollBarsBounds();
  // The bars and the grip stay above the content; bringing them to the front invalidates them,
  // so that is done only when something has come above them.
  if (!ScrollBarsOnTop()) {
    FHScrollBar->BringToFront();
    FVScrollBar->BringToFront();
    FSizeGrip->BringToFront();
  }
}

// Checks the control list and the real window order, since the two can differ. In the list the
// last control is the front one; GW_HWNDPREV returns the window above, and null for the topmost. A
// bar without a window gives false, which makes the caller bring all three to the front.
bool TcxControl::ScrollBarsOnTop() const {
  const int n = ControlCount();
  if (n < 3 || Controls(n - 3) != FHScrollBar || Controls(n - 2) != FVScrollBar ||
      Controls(n - 1) != FSizeGrip)
    return false;
  if (!FHScrollBar->HandleAllocated() || !FVScrollBar->HandleAllocated() ||
      !FSizeGrip->HandleAllocated())
    return false;
  // The first window of the sibling list is the topmost.
  return GetWindow(FSizeGrip->Handle(), GW_HWNDPREV) == nullptr &&
         GetWindow(FVScrollBar->Handle(), GW_HWNDPREV) == FSizeGrip->Handle() &&
         GetWindow(FHScrollBar->Handle(), GW_HWNDPREV) == FVScrollBar->Handle();
}

// Both bars share this handler, and the sender decides the direction.
void TcxControl::ScrollBarScroll(TObject* Sender, TScrollCode Code, int& Position) {
  Scroll(Sender == FHScrollBar ? sbHorizontal : sbVertical, Code, Position);
}

// ---------------------------------------------------------------------------------------------
// TcxControl: window procedure and messages

void TcxControl::WndProc(TMessage& Message) {
  // The inherited handling runs event handlers that may free this control, so the guard is tested
  // before any member is used again.
  TDestroyGuard guard(this);
  // The message holds each coordinate in 16 signed bits, which is too few for a control this
  // large; the cursor position is used instead. It is read before the inherited handling, during
  // which the cursor may move.
  bool large = Width() > 32768 || Height() > 32768;
  TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (large) p = ScreenToClient(GetMouseCursorPos());
  TCustomControl::WndProc(Message);
  if (!guard.Alive()) return;
  switch (Message.Msg) {
  case WM_SETFOCUS:
  case WM_KILLFOCUS: FocusChanged(); break;
  case WM_LBUTTONDOWN: AfterMouseDown(mbLeft, p.X, p.Y); break;
  case WM_RBUTTONDOWN: AfterMouseDown(mbRight, p.X, p.Y); break;
  case WM_MBUTTONDOWN: AfterMouseDown(mbMiddle, p.X, p.Y); break;
  default: break;
  }
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_CANCELMODE:
    // The inherited handling comes first, then an unfinished drag is ended as not accepted.
    TCustomControl::Dispatch(Message);
    FinishDragAndDrop(false);
    DoCancelMode();
    return;
  case WM_ERASEBKGND:
    // A result of 1 tells Windows that the background is done, which avoids a flash before a
    // control that covers its whole area paints.
    if (HasBackground()) TCustomControl::Dispatch(Message);
    else Message.Result = 1;
    return;
  case WM_GETDLGCODE: {
    static const struct {
      TcxControlKey Key;
      LRESULT Code;
    } Codes[] = {{cxkAll, DLGC_WANTALLKEYS},
                 {cxkArrows, DLGC_WANTARROWS},
                 {cxkChars, DLGC_WANTCHARS},
                 {cxkTab, DLGC_WANTTAB}};
    // The answer comes from FKeys alone and the inherited one is not asked. Each code is a
    // separate bit and is added at most once, so the sum equals their combination.
    LRESULT r = 0;
    for (auto& c : Codes)
      if (FKeys.Contains(c.Key)) r += c.Code;
    Message.Result = r;
    return;
  }
  case WM_NCCALCSIZE:
    TCustomControl::Dispatch(Message);
    // Posted rather than handled here, because the window is still in the middle of its size
    // calculation.
    if (HandleAllocated()) PostMessage(Handle(), CXM_NCSIZECHANGED, 0, 0);
    return;
  case WM_SETCURSOR:
    // While designed, a point the control answers itself shows the control's own cursor
    // instead of the designer's.
    if (GetIsDesigning() && FDragAndDropState == ddsNone) {
      // WM_SETCURSOR does not carry the mouse position, so the cursor is asked for it.
      TPoint p = ScreenToClient(GetMouseCursorPos());
      if (IsDesignHitTest(p.X, p.Y, {ssLeft})) {
        ::SetCursor(Screen->Cursors(GetCurrentCursor(p.X, p.Y)));
        Message.Result = 1;
        return;
      }
    }
    TCustomControl::Dispatch(Message);
    return;
  case CM_COLORCHANGED:
    DoColorChanged();
    TCustomControl::Dispatch(Message);
    return;
  case CM_CURSORCHANGED:
    CursorChanged();
    TCustomControl::Dispatch(Message);
    return;
  case CM_DESIGNHITTEST:
    // The inherited handling answers first, and the control's own test is asked only when that
    // result is 0.
    TCustomControl::Dispatch(Message);
    if (Message.Result == 0)
      Message.Result = IsDesignHitTest(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam),
                                       KeysToShiftState(Message.WParam));
    return;
  case CM_FONTCHANGED:
    TCustomControl::Dispatch(Message);
    ControlFontChanged();
    return;
  case CM_MOUSEENTER:
  case CM_MOUSELEAVE: {
    // The class library's own event is replaced by the one naming the control.
    auto* named = reinterpret_cast<TControl*>(Message.LParam);
    if (Message.Msg == CM_MOUSEENTER) MouseEnterControl(named ? named : this);
    else MouseLeaveControl(named ? named : this);
    return;
  }
  case CXM_NCSIZECHANGED:
    if (FHScrollBar) {
      TSize size = GetSystemScrollBarSize();
      // A new layout is started only when the system's bar size really differs, as this message
      // also follows each WM_NCCALCSIZE.
      if (size.cy != FHScrollBar->Height() || size.cx != FVScrollBar->Width()) {
        FHScrollBar->SetHeight(size.cy);
        FVScrollBar->SetWidth(size.cx);
        BoundsChanged();
      }
    }
    return;
  case CM_VISIBLECHANGED:
    TCustomControl::Dispatch(Message);
    VisibleChanged();
    return;
  default: TCustomControl::Dispatch(Message); return;
  }
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's own painting from running over its bars and other child windows.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  TCustomControl::CreateWnd();
  InitControl();
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

void TcxControl::FocusChanged() {
  if (FOnFocusChanged) FOnFocusChanged(this);
}

void TcxControl::ControlFontChanged() {
  // A listener may remove itself while told.
  std::vector<IcxControlFontObserver*> listeners = FFontListeners;
  // Walks through the copy but looks each listener up in the live list: one removed meanwhile is
  // skipped, and one added meanwhile is not told of this change.
  for (IcxControlFontObserver* l : listeners)
    if (std::find(FFontListeners.begin(), FFontListeners.end(), l) != FFontListeners.end())
      l->ControlFontChanged(this, Font());
  Invalidate();
}

void TcxControl::MouseEnterControl(TControl* AControl) {
  if (OnMouseEnter()) OnMouseEnter()(AControl);
}

void TcxControl::MouseLeaveControl(TControl* AControl) {
  if (OnMouseLeave()) OnMouseLeave()(AControl);
}

void TcxControl::LookAndFeelChangedHandler(TcxLookAndFeel* Sender,
                                           TcxLookAndFeelValues AChangedValues) {
  LookAndFeelChanged(Sender, AChangedValues);
}

// ---------------------------------------------------------------------------------------------
// TcxControl: mouse and keys

void TcxControl::InternalMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Button;
  (void)Shift;
  (void)X;
  (void)Y;
}

namespace {
// The client point of the cursor for controls too large for the message's 16-bit coordinates.
void FixLargeCoordinates(TControl* C, int& X, int& Y) {
  // Uses the same limit as WndProc. In a control 40000 high, a click at y = 35000 would arrive as
  // 35000 - 65536 = -30536.
  if (C->Width() <= 32768 && C->Height() <= 32768) return;
  TPoint p = C->ScreenToClient(GetMouseCursorPos());
  X = p.X;
  Y = p.Y;
}
} // namespace

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FixLargeCoordinates(this, X, Y);
  // Kept as the starting point for the drag threshold in MouseMove and for CanClick.
  FMouseDownPos = Point(X, Y);
  TDestroyGuard guard(this);
  // The second press of a double click does not ask for the focus again.
  if (CanFocusOnClick() && !Shift.Contains(ssDouble)) {
    SetFocus();
    if (!guard.Alive()) return;
    // When the focus was refused, the mouse is released and the press is dropped, unless the
    // control accepts presses without focus.
    if (!IsFocused() && !AllowUnfocusedMouseDown()) {
      SetMouseCapture(false);
      return;
    }
  }
  // A single left press may start a drag. It either begins at once or waits in ddsStarting until
  // MouseMove finds the pointer beyond the threshold; any other press ends a drag still open.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && StartDragAndDrop(Point(X, Y))) {
    if (!guard.Alive()) return;
    if (GetDragAndDropObject()->GetImmediateStart()) BeginDragAndDrop();
    else SetDragAndDropState(ddsStarting);
  } else {
    if (!guard.Alive()) return;
    FinishDragAndDrop(false);
  }
  if (!guard.Alive()) return;
  InternalMouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TcxControl::MouseMove(TShiftState Shift, int X, int Y) {
  FixLargeCoordinates(this, X, Y);
  // The cursor set here belongs to the point under the mouse. Putting FDefaultCursor back keeps it
  // from becoming the control's default.
  TCursor remembered = FDefaultCursor;
  SetCursor(GetCurrentCursor(X, Y));
  FDefaultCursor = remembered;
  TDestroyGuard guard(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!guard.Alive()) return;
  if (FDragAndDropState == ddsStarting && !IsWithinDragThreshold(FMouseDownPos, X, Y))
    BeginDragAndDrop();
  else if (FDragAndDropState == ddsInProcess) {
    bool accepted = false;
    DragAndDrop(Point(X, Y), accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FixLargeCoordinates(this, X, Y);
  TDestroyGuard guard(this);
  // Mouse operations are closed before the inherited handling raises its events, and their end may
  // already free the control.
  EndMouseOperations();
  if (!guard.Alive()) return;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TcxControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int kind = GetMouseWheelScrollingKind();
  if (kind == 0) return false;
  // Turning the wheel away from the user gives a positive delta and scrolls back. With kind 2, a
  // delta of -120 and 3 wheel lines, ScrollContent(4) runs three times. The size of the delta does
  // not matter, only its sign.
  int direction = kind == 1 ? (WheelDelta > 0 ? 1 : 2) : (WheelDelta > 0 ? 3 : 4);
  TDestroyGuard guard(this);
  for (int i = 0; i < Mouse->WheelScrollLines() && guard.Alive(); ++i) ScrollContent(direction);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TcxControl: painting

void TcxControl::Paint() {
  // The border is drawn before the clipping is narrowed, since it lies outside the client bounds.
  // From then on the inherited painting cannot reach the border or the strips of the bars.
  if (FBorderStyle == cxcbsDefault) {
    TRect bounds, client;
    GetBounds(bounds);
    GetPainter()->DrawControlBorder(FCanvas.get(), bounds);
    GetClientBounds(client);
    FCanvas->IntersectClipRect(client);
  }
  TCustomControl::Paint();
}

// ---------------------------------------------------------------------------------------------
// Popup window

IMPLEMENT_CLASS(TcxPopupWindow, TForm)

TcxPopupWindow::TcxPopupWindow() : TForm(nullptr, 0) {
  SetBorderStyle(bsNone);
  // The form is not moved to a particular monitor by the class library; CalculatePosition chooses
  // the place.
  SetDefaultMonitor(dmDesktop);
  SetFormStyle(fsStayOnTop);
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
}

TcxPopupWindow::~TcxPopupWindow() = default;

void TcxPopupWindow::SetPopupBorderStyle(TcxPopupBorderStyle Value) {
  if (FPopupBorderStyle == Value) return;
  // The offsets are read while the old style is still set, since they must undo the shift made for
  // it. CalculateSize shifts the children for the style in force when the popup opens.
  int dx = GetClientOffset(0), dy = GetClientOffset(1);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
  }
  FPopupBorderStyle = Value;
}

int TcxPopupWindow::GetBorderWidth(int Side) {
  (void)Side;
  // Indexed by the style value, so the table must follow the order of TcxPopupBorderStyle. All
  // sides share one width.
  static const int Widths[] = {0, 1, 1, 2}; // none, single, raised, double raised
  return Widths[FPopupBorderStyle];
}

void TcxPopupWindow::InitPopup() {
  if (FAnchorParent && FAnchorParent->Parent()) Font()->Assign(FAnchorParent->Font());
}

void TcxPopupWindow::CalculateSize() {
  // The size is fitted to the children only on request; otherwise the popup keeps the size it was
  // given.
  if (!FFitsChildren) return;
  int right = 0, bottom = 0;
  int dx = GetClientOffset(0), dy = GetClientOffset(1);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // The bounds are taken before the child moves, so right and bottom measure the unshifted
    // content. A single child of 80 by 20 at (0, 0) with offsets of 2 moves to (2, 2), and the
    // popup becomes 84 by 24.
    TRect b = c->BoundsRect();
    right = std::max(right, b.Right);
    bottom = std::max(bottom, b.Bottom);
    c->SetBounds(b.Left + dx, b.Top + dy, b.Width(), b.Height());
  }
  // Without children the extent stays 0 and the present size is kept.
  if (right != 0) SetWidth(dx + right + GetClientOffset(2));
  if (bottom != 0) SetHeight(dy + bottom + GetClientOffset(3));
}

void TcxPopupWindow::CalculatePosition(TPoint& P) {
  // In both placements 0 is the near side, 1 the centre and 2 the far side. Axis 1 puts the popup
  // above or below the anchor, another value puts it to the left or right. FAnchorParent must be
  // set, as its coordinates are mapped to the screen here.
  int horz = FHorzPlacement, vert = FVertPlacement;
  TPoint tl = FAnchorParent->ClientToScreen(Point(FAnchorBounds.Left, FAnchorBounds.Top));
  TPoint br = FAnchorParent->ClientToScreen(Point(FAnchorBounds.Right, FAnchorBounds.Bottom));
  TRect r(tl.X, tl.Y, br.X, br.Y);
  int w = Width(), h = Height();
  TPoint anchor = P;
  if (horz == 1) anchor.X = P.X = (r.Left + r.Right - w) / 2;
  if (vert == 1) anchor.Y = P.Y = (r.Top + r.Bottom - h) / 2;
  bool vertical = FPlacementAxis == 1;
  // These two read the placement by reference, so they can be called again after it has been
  // flipped.
  auto placeX = [&] {
    if (horz == 0) {
      P.X = vertical ? r.Left : r.Left - w;
      anchor.X = r.Left;
    } else if (horz == 2) {
      P.X = vertical ? r.Right - w : r.Right;
      anchor.X = r.Right;
    }
  };
  auto placeY = [&] {
    if (vert == 0) {
      P.Y = vertical ? r.Top - h : r.Top;
      anchor.Y = r.Top;
    } else if (vert == 2) {
      P.Y = vertical ? r.Bottom : r.Bottom - h;
      anchor.Y = r.Bottom;
    }
  };
  placeX();
  placeY();
  TRect work;
  // The monitor is chosen by the anchor point, not by the popup's corner, which may already lie on
  // a neighbouring screen.
  GetMonitorWorkArea(anchor, work);
  if (vertical) {
    // The popup flips only when it does not fit and the other side offers enough reason. With an
    // anchor from y 200 to 220, a popup 150 high and a work area from 0 to 300, below ends at 370;
    // 80 pixels below against 200 above moves it up to y = 50.
    bool moreRoomAbove = work.Bottom - r.Bottom < r.Top - work.Top;
    if (vert == 2 && P.Y + h > work.Bottom && moreRoomAbove) vert = 0;
    else if (vert == 0 && P.Y < work.Top && !moreRoomAbove) vert = 2;
    placeY();
  } else {
    bool moreRoomLeft = work.Right - r.Right < r.Left - work.Left;
    if (horz == 2 && P.X + w > work.Right && moreRoomLeft) horz = 0;
    else if (horz == 0 && P.X < work.Left && !moreRoomLeft) horz = 2;
    placeX();
  }
  // Back so that the far edge is inside, then forward so that the near edge is.
  auto clamp = [](int& V, int Size, int Near, int Far) {
    // The near edge is corrected last and wins: a popup of 500 in an area from 0 to 400 first goes
    // to -100 and then to 0, so its beginning stays visible.
    if (V + Size > Far) V = Far - Size;
    if (V < Near) V = Near;
  };
  // Along the placement axis the popup is shifted only when centred; otherwise sliding it back
  // could cover its anchor.
  if (vertical || horz == 1) clamp(P.X, w, work.Left, work.Right);
  if (!vertical || vert == 1) clamp(P.Y, h, work.Top, work.Bottom);
}

void TcxPopupWindow::Popup() {
  // The order matters: the font may affect the children, their bounds give the size, the position
  // depends on the size, and all of it is set before the popup is shown.
  InitPopup();
  CalculateSize();
  TPoint p;
  CalculatePosition(p);
  SetBounds(p.X, p.Y, Width(), Height());
  Show();
}

void TcxPopupWindow::DrawFrame() {
  TRect r(0, 0, Width(), Height());
  switch (FPopupBorderStyle) {
  case pbsNone: break;
  case pbsSingle: FCanvas->FrameRect(r, FPopupFrameColor); break;
  case pbsRaised: FCanvas->DrawEdge(r, false, false); break;
  case pbsDoubleRaised:
    FCanvas->DrawEdge(r, false, true);
    // The second edge lies one pixel further in, which gives the width of 2 that GetBorderWidth
    // reports for this style.
    InflateRect(r, -1, -1);
    FCanvas->DrawEdge(r, false, false);
    break;
  }
}

void TcxPopupWindow::Paint() {
  TForm::Paint();
  // The frame is drawn after the inherited painting, so it stays on top.
  DrawFrame();
}

void TcxPopupWindow::Deactivate() {
  TForm::Deactivate();
  // Losing the activation closes the popup, so a click in another window is enough to dismiss it.
  CloseUp();
}

void TcxPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_ACTIVATE:
    TForm::Dispatch(Message);
    // On activation LParam holds the window that is losing it, which may be null.
    if (LoWord(Message.WParam) != WA_INACTIVE) {
      // The window the popup came from keeps its caption drawn active.
      FPrevActiveWindow = reinterpret_cast<HWND>(Message.LParam);
      if (FPrevActiveWindow) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 1, 0);
    }
    return;
  case WM_ACTIVATEAPP:
    TForm::Dispatch(Message);
    // The whole application is losing the activation, so the caption that was kept active is now
    // drawn inactive. The window may have been destroyed since, hence the IsWindow test.
    if (!Message.WParam) {
      if (FPrevActiveWindow && IsWindow(FPrevActiveWindow))
        SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 0, 0);
      CloseUp();
    }
    return;
  case CM_VISIBLECHANGED:
    TForm::Dispatch(Message);
    VisibleChanged();
    return;
  default: TForm::Dispatch(Message); return;
  }
}
