// Sections: TcxCustomInnerListBox (construction, forwarding to the container, the painted bars
// laid over the system bars, messages).

#include <algorithm>

#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/cxScrollBar.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"

// Shows a list box inside a container control, with two painted scroll bars laid over its system
// bars. Mouse, drag and keyboard input is shared with the container, with positions shifted into
// its coordinates. Messages that can change the system bars lead from WndProc or Dispatch to
// UpdateScrollBars, which copies their place, range and state to the painted bars. A move of a
// painted bar comes back through BarScroll as an ordinary scroll message. FScrollBarsLock and
// FUpdatingScrollBars keep messages caused by an update from starting another one.
IMPLEMENT_CLASS(TcxCustomInnerListBox, TListBox)

namespace {
// Raises a counter for the life of a scope.
struct TLock {
  int& Count;
  explicit TLock(int& C) : Count(C) { ++Count; }
  // Runs on every way out of the scope, so the count drops again even if an exception leaves it.
  ~TLock() { --Count; }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TListBox(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The bars are made with no owner, so no owner frees them: the destructor deletes a bar that was
  // not yet placed on a parent.
  for (auto [bar, kind] : {std::pair{&FHScrollBar, sbHorizontal}, {&FVScrollBar, sbVertical}}) {
    *bar = new TcxScrollBar(nullptr);
    (*bar)->SetKind(kind);
    (*bar)->SetSmallChange(1);
    (*bar)->SetVisible(false);
    (*bar)->SetOnScroll(MakeEvent<&TcxCustomInnerListBox::BarScroll>(this));
    (*bar)->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    // own link: the list box owns its bars; the link only tells it when their parent frees them
    // first
    (*bar)->FreeNotification(this);
  }
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(false);
  SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // The loop goes over the addresses of the fields so that it can clear them. A null field means
  // Notification has already seen that bar freed.
  for (TcxScrollBar** bar : {&FHScrollBar, &FVScrollBar}) {
    if (!*bar) continue;
    // own link: the list box owns its bars; the link only tells it when their parent frees them
    // first
    (*bar)->RemoveFreeNotification(this);
    // A bar living on the list box's parent goes with that parent.
    if (!(*bar)->Parent()) delete *bar;
    else (*bar)->LookAndFeel()->SetMasterLookAndFeel(nullptr);
    *bar = nullptr;
  }
  // The bars point to this object as their master, so it goes only after each bar is deleted or
  // unlinked from it.
  FLookAndFeel.reset();
  FCanvas.reset();
}

void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clears the field when a bar is freed from outside, so that UpdateBar, Click and the destructor
  // skip it by their null checks.
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

void TcxCustomInnerListBox::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  // No border of its own: the container draws the frame.
  Params.Style &= ~WS_BORDER;
  // The sunken edge is a separate extended style: clearing WS_BORDER alone would leave it in
  // place.
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// ---------------------------------------------------------------------------------------------
// Forwarding to the container

namespace {
// Left and Top are relative to the parent, so adding them gives parent coordinates. With the list
// box at (2, 3), a click at (10, 5) becomes (12, 8).
TPoint InContainer(TControl* Inner, int X, int Y) {
  return Point(X + Inner->Left(), Y + Inner->Top());
}
} // namespace

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  ContainerMouseDown(Button, Shift, X, Y);
}

// Passes a press to the container alone, without the list box's own handling that MouseDown runs
// first.
void TcxCustomInnerListBox::ContainerMouseDown(TMouseButton Button, TShiftState Shift, int X,
                                               int Y) {
  if (!FContainer) return;
  TPoint p = InContainer(this, X, Y);
  FContainer->InnerControlMouseDown(Button, Shift, p.X, p.Y);
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TListBox::MouseMove(Shift, X, Y);
  if (!FContainer) return;
  TPoint p = InContainer(this, X, Y);
  FContainer->MouseMove(Shift, p.X, p.Y);
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  if (!FContainer) return;
  TPoint p = InContainer(this, X, Y);
  FContainer->MouseUp(Button, Shift, p.X, p.Y);
}

void TcxCustomInnerListBox::Click() {
  TListBox::Click();
  // The bar's position is the index of the top visible item: with item 7 at the top the bar stands
  // at 7.
  if (FVScrollBar) FVScrollBar->SetPosition(TopIndex());
  if (FContainer) FContainer->Click();
}

void TcxCustomInnerListBox::DblClick() {
  TListBox::DblClick();
  if (FContainer) FContainer->DblClick();
}

void TcxCustomInnerListBox::DragOver(TObject* Source, int X, int Y, TDragState State,
                                     bool& Accept) {
  // The drop is refused unless the container accepts it, so a list box without a container takes
  // no drops.
  Accept = false;
  if (!FContainer) return;
  TPoint p = InContainer(this, X, Y);
  FContainer->DragOver(Source, p.X, p.Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, int X, int Y) {
  if (!FContainer) return;
  TPoint p = InContainer(this, X, Y);
  FContainer->DragDrop(Source, p.X, p.Y);
}

// The container gets the wheel first and the list box only when the container declines. The result
// reported is the container's answer.
bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!FContainer) return TListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  bool handled = FContainer->DoMouseWheel(Shift, WheelDelta, MousePos);
  if (!handled) TListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  return handled;
}

TPopupMenu* TcxCustomInnerListBox::GetPopupMenu() {
  if (FContainer)
    if (TPopupMenu* menu = FContainer->GetPopupMenu()) return menu;
  return TListBox::GetPopupMenu();
}

// Key is passed by reference: a container that sets it to 0 has used it up, and the list box does
// not see it.
void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (Key) TListBox::KeyDown(Key, Shift);
}

// Tab is dropped before the container sees it. Enter still reaches the container but is then
// cleared, so the list box does not get it.
void TcxCustomInnerListBox::KeyPress(char& Key) {
  if (Key == '\t') Key = 0;
  if (FContainer && Key) FContainer->KeyPress(Key);
  if (Key == '\r') Key = 0;
  if (Key) TListBox::KeyPress(Key);
}

// The release of Tab is dropped for both, while KeyDown lets the press of Tab through to the
// container.
void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (FContainer && Key) FContainer->KeyUp(Key, Shift);
  if (Key) TListBox::KeyUp(Key, Shift);
}

void TcxCustomInnerListBox::MouseLeaveInner(TControl*) {
  if (FContainer) FContainer->ShortRefreshContainer(true);
}

// ---------------------------------------------------------------------------------------------
// Painted bars over the system bars

void TcxCustomInnerListBox::BarScroll(TObject* Sender, TScrollCode Code, int& Position) {
  if (!HandleAllocated()) return;
  auto* bar = static_cast<TcxScrollBar*>(Sender);
  if (!bar->HandleAllocated()) return;
  bool vertical = bar == FVScrollBar;
  // WParam holds the scroll code in its low word and the position in its high word: code 4 with
  // position 30 gives 0x001E0004. The cast relies on TScrollCode being numbered like the SB_
  // codes.
  Perform(vertical ? WM_VSCROLL : WM_HSCROLL, WPARAM(MakeLParam(int(Code), Position)),
          reinterpret_cast<LPARAM>(bar->Handle()));
  // The list box may stop short of the position asked for, so the painted bar is given the one
  // really reached.
  Position = GetScrollPos(Handle(), vertical ? SB_VERT : SB_HORZ);
}

void TcxCustomInnerListBox::UpdateBar(TcxScrollBar* Bar, LONG ObjectId) {
  if (!Bar) return;
  bool visible = false;
  SCROLLBARINFO info{};
  TWinControl* parent = Parent();
  // Entry 0 of rgstate describes the bar as a whole. If it is invisible or off screen there is
  // nothing to cover, and the painted bar is hidden below.
  if (parent && HandleAllocated() && GetScrollBarInfo(Handle(), ObjectId, &info) &&
      !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
    Bar->SetEnabled(!(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE));
    TRect r = info.rcScrollBar;
    // The system reports the rectangle in screen coordinates, but the painted bar is a child of
    // the list box's parent and needs that window's coordinates.
    MapWindowRect(nullptr, parent->Handle(), r);
    // A bar that starts left of or above the parent's client area, or is larger than the list box,
    // is not shown: a left edge of -3 is enough.
    if (r.Left < 0 || r.Top < 0 || r.Width() > Width() || r.Height() > Height()) {
      // Not shown: no size across, the system thickness along.
      TSize size = GetSystemScrollBarSize();
      if (ObjectId == OBJID_VSCROLL) Bar->SetBounds(r.Left, r.Top, 0, size.cx);
      else Bar->SetBounds(r.Left, r.Top, size.cy, 0);
    } else {
      if (Bar->Parent() != parent) {
        // While the count is above zero UpdateScrollBars returns at once, so messages raised by
        // the change of parent cannot start another pass.
        TLock lock(FScrollBarsLock);
        Bar->SetParent(parent);
      }
      Bar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      Bar->SetCtl3D(false);
      // The bar and the list box are siblings, so the bar must be above it in the window order to
      // cover the system bar.
      Bar->BringToFront();
      visible = true;
    }
  }
  if (!visible) Bar->SetBounds(0, 0, 0, 0);
  Bar->SetVisible(visible);
  if (!visible) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  // The page is capped at the top of the range: nMax 4 with nPage 10 gives a page of 4. If the
  // call fails, the bar keeps its earlier range.
  if (GetScrollInfo(Handle(), ObjectId == OBJID_VSCROLL ? SB_VERT : SB_HORZ, &si))
    Bar->SetScrollParams(si.nMin, si.nMax, si.nPos, std::min<int>(int(si.nPage), si.nMax), true);
}

void TcxCustomInnerListBox::UpdateScrollBars() {
  // Placing a bar can send messages that lead back here, and the flag ends such a nested call
  // before it touches the bars.
  if (ComponentState().Contains(csDestroying) || FScrollBarsLock > 0 || FUpdatingScrollBars ||
      !CanGetScrollBarInfo())
    return;
  FUpdatingScrollBars = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FUpdatingScrollBars};
  UpdateBar(FHScrollBar, OBJID_HSCROLL);
  UpdateBar(FVScrollBar, OBJID_VSCROLL);
}

// Gives the corner square relative to the list box, or an empty rectangle unless both bars show.
// With the list box at (10, 20), a vertical bar at Left 93 and a horizontal bar at Top 103, both
// 17 thick, the result is (83, 83, 100, 100).
void TcxCustomInnerListBox::GetSizeGripRect(TRect& R) {
  R = TRect();
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible()) return;
  TPoint tl(FVScrollBar->Left() - Left(), FHScrollBar->Top() - Top());
  R = TRect(tl.X, tl.Y, tl.X + FVScrollBar->Width(), tl.Y + FHScrollBar->Height());
}

// ---------------------------------------------------------------------------------------------
// Window procedure and messages

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  // With automatic dragging the press starts the container's drag and stops here, so it does not
  // change the selection. At design time the press takes the normal way.
  if (FContainer && FContainer->DragMode() == dmAutomatic &&
      !FContainer->ComponentState().Contains(csDesigning) &&
      (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)) {
    FContainer->BeginDrag(false);
    return;
  }
  // The list box handles the message first, so the bars are then read in the state the message
  // left.
  TListBox::WndProc(Message);
  switch (Message.Msg) {
  case WM_WINDOWPOSCHANGED:
  case WM_HSCROLL:
  case WM_VSCROLL:
  case LB_ADDSTRING:
  case LB_INSERTSTRING:
  case LB_DELETESTRING:
  case LB_RESETCONTENT:
  case LB_SETCURSEL:
  case LB_SETHORIZONTALEXTENT:
  case LB_SETTOPINDEX:
  case LB_SETCARETINDEX:
  case WM_MOUSEWHEEL:
  case CM_WININICHANGE: UpdateScrollBars(); break;
  default: break;
  }
  // This comes after UpdateScrollBars because the square is worked out from the new places of the
  // painted bars.
  if (Message.Msg == WM_WINDOWPOSCHANGED) RepaintSizeGrip();
}

// The corner square between the two painted bars is part of the list box's non-client area;
// after a move or resize it is painted again at once.
void TcxCustomInnerListBox::RepaintSizeGrip() {
  if (ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  TRect r;
  GetSizeGripRect(r);
  // 1: the whole non-client area (the window layer takes no region here); the handler paints
  // the square over what the list box draws there.
  if (!IsRectEmpty(&r)) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TcxCustomInnerListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    TListBox::Dispatch(Message);
    if (FContainer) {
      Message.Result |= DLGC_WANTCHARS;
      // GetKeyState is negative while the key is down, so Tab is asked for as input only when Ctrl
      // is not held.
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
    }
    return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: {
    TListBox::Dispatch(Message);
    if (!FContainer || FContainer->IsInDestruction()) return;
    // WParam of WM_SETFOCUS names the window that lost the focus. Focus coming from the container
    // itself stays within it, so FocusChanged is not called.
    if (Message.Msg == WM_SETFOCUS && FContainer->HandleAllocated() &&
        reinterpret_cast<HWND>(Message.WParam) == FContainer->Handle())
      return;
    FContainer->FocusChanged();
    return;
  }
  case WM_NCCALCSIZE:
    TListBox::Dispatch(Message);
    if (!FUpdatingScrollBars) UpdateScrollBars();
    return;
  case WM_NCPAINT: {
    TListBox::Dispatch(Message);
    // The range may have changed without any of the messages above (items added through the
    // item list): the bars follow here as well.
    UpdateScrollBars();
    TRect r;
    GetSizeGripRect(r);
    if (!IsRectEmpty(&r) && HandleAllocated()) {
      // The square lies outside the client area, so a window DC is needed: a client DC would clip
      // it away.
      HDC dc = GetWindowDC(Handle());
      TRect window;
      GetWindowRect(Handle(), &window);
      TPoint origin = ClientToScreen(Point(0, 0));
      OffsetRect(r, origin.X - window.Left, origin.Y - window.Top);
      HBRUSH b = CreateSolidBrush(ColorToRGB(clBtnFace));
      FillRect(dc, &r, b);
      DeleteObject(b);
      ReleaseDC(Handle(), dc);
    }
    return;
  }
  case CM_MOUSEENTER:
    TListBox::Dispatch(Message);
    MouseEnterInner(reinterpret_cast<TControl*>(Message.LParam));
    return;
  case CM_MOUSELEAVE:
    TListBox::Dispatch(Message);
    MouseLeaveInner(reinterpret_cast<TControl*>(Message.LParam));
    return;
  default: TListBox::Dispatch(Message); return;
  }
}
