// The drop-down editors' popup window: its view info (frame, system panel, grip and close
// button), size and placement against the editor, user sizing by the grip and the borders, the
// close button, the window region; and the look-and-feel the popup's controls follow.
//
// Sections: painting helpers; view info; popup window (size and position, layout, messages,
// user sizing and the close button); the popup's look-and-feel.

#include <algorithm>
#include <utility>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Sizes, places, paints and resizes the window that drops down from an editor. The view info holds
// the frame geometry, which Calculate fills and which painting, hit testing and the window region
// then read, so it has to be recalculated after a change of size, as Resize does. CalculateSize
// and CalculatePosition set the bounds and pick the grip corner. A drag starts in MouseDown, moves
// just an outline kept in the shared GSizing state during MouseMove, and reaches the window in
// MouseUp, which applies the last outline and lays out the content again.
IMPLEMENT_CLASS_FACTORY(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
IMPLEMENT_CLASS_FACTORY(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
IMPLEMENT_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)

namespace {
// The one user-sizing operation of the process.
struct TSizingState {
  TcxCustomEditPopupWindow* Window = nullptr; // the window being sized; nil while none is
  // Also set while the pointer merely hovers over a sizing border; it tells that the cursor still
  // has to be put back to the default.
  bool CursorShown = false;
  // Horz -1 moves the left side and +1 the right; Vert -1 moves the top and +1 the bottom; 0
  // leaves that axis alone.
  int Horz = 0, Vert = 0;  // -1, 0, +1
  TPoint Grab;             // the pointer's screen position at the grab
  TRect GrabBounds;        // the window's bounds at the grab
  TRect Frame;             // the sizing frame's bounds last asked for (screen coordinates)
  bool Releasing = false;  // the button's release is handled (it takes the capture first)
  HWND FrameWnd = nullptr; // the window showing the sizing frame; 0 while it is hidden
  int FrameWidth = 0;      // the frame's band, in pixels
};
// Shared by the popups, so the window methods compare Window with this before they treat a drag as
// their own.
TSizingState GSizing;

// The sizing frame shows in a top-level window of its own above every other: its region keeps
// the frame's band only, and the pointer passes through it, so the popup beneath goes on
// getting the drag's mouse messages. (The screen's device context draws on no window.)
const char* const SizingFrameClass = "TcxSizingFrameWindow";

LRESULT SizingFrameWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
  case WM_NCHITTEST: return HTTRANSPARENT;
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  // WM_PAINT fills the whole client area itself, so erasing first would just add flicker.
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: {
    // Nested dotted rectangles on white: black and white pixels alternate, so the frame shows
    // on any colour beneath.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, &ps);
    TRect r;
    GetClientRect(Wnd, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The rings go inwards one pixel at a time: a 100 by 80 client area with a band of 2 gets
    // rectangles of 100 by 80 and 98 by 78. An outline too thin for its band ends the loop early.
    for (int i = 0; i < GSizing.FrameWidth && r.Width() > 0 && r.Height() > 0; ++i) {
      DrawFocusRect(dc, &r);
      InflateRect(r, -1, -1);
    }
    EndPaint(Wnd, &ps);
    return 0;
  }
  default: return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

// The handle is cleared before the window goes, so messages sent during DestroyWindow find no
// frame, and a second call does nothing.
void HideSizingFrame() {
  if (HWND wnd = std::exchange(GSizing.FrameWnd, nullptr)) DestroyWindow(wnd);
}

// The frame's window made, moved and sized to R (screen coordinates) with a band of AWidth
// pixels, and shown.
void ShowSizingFrame(const TRect& R, int AWidth) {
  if (R.IsEmpty()) {
    HideSizingFrame();
    return;
  }
  // The initializer of a static local runs once, so the window class is registered at the first
  // frame and not again.
  static const bool registered = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = &SizingFrameWndProc;
    wc.lpszClassName = SizingFrameClass;
    RegisterClass(wc);
    return true;
  }();
  (void)registered;
  // Set before the window is made or invalidated, because WM_PAINT reads the band width from here.
  GSizing.FrameWidth = AWidth;
  if (!GSizing.FrameWnd) {
    GSizing.FrameWnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT |
                                          WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                      SizingFrameClass, "", WS_POPUP, R.Left, R.Top, R.Width(),
                                      R.Height(), nullptr, nullptr, nullptr, nullptr);
    // Without a window the drag still goes on, with no outline shown.
    if (!GSizing.FrameWnd) return;
  } else {
    SetWindowPos(GSizing.FrameWnd, HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(),
                 SWP_NOACTIVATE);
  }
  // Region coordinates start at the window's own corner, not the screen's. For R of 200 by 150 and
  // a band of 2 the hole is (2, 2, 198, 148); an outline 4 pixels wide or high, or less, stays
  // solid because no hole would be left.
  HRGN band = CreateRectRgn(0, 0, R.Width(), R.Height());
  if (R.Width() > 2 * AWidth && R.Height() > 2 * AWidth) {
    HRGN inner = CreateRectRgn(AWidth, AWidth, R.Width() - AWidth, R.Height() - AWidth);
    CombineRgn(band, band, inner, RGN_DIFF);
    DeleteObject(inner);
  }
  // The system owns the region once SetWindowRgn has taken it, so band is not deleted here, unlike
  // inner.
  SetWindowRgn(GSizing.FrameWnd, band, true);
  InvalidateRect(GSizing.FrameWnd, nullptr, false);
  ShowWindow(GSizing.FrameWnd, SW_SHOWNA);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Painting helpers

TRect DrawPopupEditPopupBorder(TcxCanvas* ACanvas, const TRect& R, const TcxPopupFrameInfo& AInfo) {
  // Just the 3D frame that is not native is drawn here. Its four one-pixel rings shrink the
  // rectangle step by step, so (0, 0, 100, 80) comes back as (4, 4, 96, 76), the area left for the
  // content.
  if (AInfo.Native || AInfo.BorderStyle != epbsFrame3D) return DrawPopupBorder(ACanvas, R, AInfo);
  TRect r = R;
  ACanvas->DrawEdge(r, false, true);
  InflateRect(r, -1, -1);
  ACanvas->DrawEdge(r, false, false);
  InflateRect(r, -1, -1);
  ACanvas->FrameRect(r, clInactiveBorder);
  InflateRect(r, -1, -1);
  ACanvas->FrameRect(r, clBtnFace);
  InflateRect(r, -1, -1);
  return r;
}

void DrawPopupCloseButton(TcxCanvas* ACanvas, const TRect& R, int AState,
                          TcxLookAndFeelKind AKind) {
  TcxCustomLookAndFeelPainterClass painter = GetEditPainterClass(false, AKind);
  // States outside 1 to 3 are pulled to the nearest end before the cast: 0 becomes 1 and 5 becomes
  // 3.
  painter->DrawFilterCloseButton(ACanvas, R, TcxButtonState(std::clamp(AState, 1, 3)));
}

void UpdatePopupWindowRegion(TcxCustomEditPopupWindow* APopup) {
  if (!APopup->HandleAllocated()) return;
  const TcxPopupFrameInfo& f = APopup->GetViewInfo()->Frame;
  TRect r(0, 0, APopup->Width(), APopup->Height());
  TRect excluded;
  // A shadow that the system does not draw takes the last 3 pixels at the right and bottom of the
  // window: a window of 203 by 153 has a body of 200 by 150.
  if (!f.Native && f.Shadow) {
    r.Right -= 3;
    r.Bottom -= 3;
    if (f.SizeGripCorner < 2 && APopup->GetEdit() && APopup->GetEdit()->Parent()) {
      // Above the editor: no shadow over it.
      const TRect owner = APopup->GetEdit()->GetPopupWindowOwnerScreenBounds();
      const TPoint p = APopup->ScreenToClient(Point(owner.Left, owner.Top));
      // The strip lies right under the body and ends 3 pixels short of the editor's right side.
      // With the body's bottom at 150 and an editor 120 wide starting at client X 0 it is (0, 150,
      // 117, 153).
      excluded = TRect(p.X, r.Bottom, p.X + owner.Width() - 3, r.Bottom + 3);
    }
  }
  UpdateWindowRegion(APopup->Handle(), r, f.Shadow, f.Native, excluded);
}

// ---------------------------------------------------------------------------------------------
// View info

void TcxCustomEditPopupWindowViewInfo::Calculate() { CalculatePopupFrameInfo(Frame); }

TRect TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, const TRect& R) {
  return DrawPopupBorder(ACanvas, R, Frame);
}

TRect TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, const TRect& R) {
  return DrawPopupEditPopupBorder(ACanvas, R, Frame);
}

// The look was chosen by CalculateViewInfo and the state by the mouse handlers; painting decides
// neither.
void TcxCustomEditPopupWindowViewInfo::DrawCloseButton(TcxCanvas* ACanvas, const TRect& R) {
  DrawPopupCloseButton(ACanvas, R, CloseButtonState, CloseButtonLook);
}

int TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight() const {
  return std::max(GetPopupSysPanelItemSize(), Frame.MinSysPanelHeight);
}

// DrawPopupWindow calls back into this object for the button and the border. Frame has to match
// the current window size by then, since nothing is recalculated while painting.
void TcxCustomEditPopupWindowViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  DrawPopupWindow(ACanvas, Frame,
                  MakeEvent<&TcxCustomEditPopupWindowViewInfo::DrawCloseButton>(this),
                  MakeEvent<&TcxCustomEditPopupWindowViewInfo::DrawBorder>(this));
}

// Tells which sides a press at X, Y (window coordinates) would move. The result can be true with
// both directions 0, at a border away from the grip corner, so MouseMove also looks at the
// directions before it shows a sizing cursor.
bool TcxCustomEditPopupWindowViewInfo::GetSizingDirection(int X, int Y, int& AHorz,
                                                          int& AVert) const {
  AHorz = AVert = 0;
  if (!Frame.Sizeable) return false;
  TRect bounds = Frame.Bounds;
  OffsetRect(bounds, -bounds.Left, -bounds.Top);
  const TPoint p(X, Y);
  if (!PtInRect(bounds, p)) return false;
  // The corner number is two bits: 1 stands for right and 2 for bottom, so 0 is top left, 1 top
  // right, 2 bottom left and 3 bottom right.
  const bool right = Frame.SizeGripCorner == 1 || Frame.SizeGripCorner == 3;
  const bool bottom = Frame.SizeGripCorner >= 2;
  // The grip is tested before the inner region and the borders, because it sizes both ways
  // wherever it lies.
  if (Frame.SysPanel && PtInRect(Frame.SizeGripSizingRect, p)) {
    AHorz = right ? 1 : -1;
    AVert = bottom ? 1 : -1;
    return true;
  }
  if (PtInRect(Frame.SizingRegionBounds, p)) return false;
  // The border band: only the two borders that meet at the grip corner size the window.
  const int offset = Frame.SizingOffset;
  // With the grip at corner 3, an offset of 4 and a window 200 wide and 150 high, the point (197,
  // 60) gives AHorz 1 and AVert 0, while (2, 60) gives 0 and 0 because the left side stays fixed.
  if (X < offset && !right) AHorz = -1;
  else if (X >= bounds.Width() - offset && right) AHorz = 1;
  if (Y < offset && !bottom) AVert = -1;
  else if (Y >= bounds.Height() - offset && bottom) AVert = 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Popup window: construction

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AOwnerEdit)
    : TcxCustomPopupWindow(AOwnerEdit), FEdit(AOwnerEdit) {
  GetViewInfo()->CloseButtonState = epcbNormal;
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() {
  if (GSizing.Window == this) {
    // A window freed in the middle of a drag must leave no pointer to itself behind. The frame is
    // hidden first, since the reset below also wipes the handle needed to destroy it.
    HideSizingFrame();
    GSizing = TSizingState();
  }
}

TcxCustomEditPopupWindowViewInfo* TcxCustomEditPopupWindow::GetViewInfo() const {
  // Made on first use: the class of a descendant is known only once its constructor runs.
  if (!FViewInfo) FViewInfo = GetViewInfoClass().Create();
  return FViewInfo.get();
}

bool TcxCustomEditPopupWindow::IsSizing() const { return GSizing.Window == this; }

HWND TcxCustomEditPopupWindow::SizingFrameWindow() const {
  return GSizing.Window == this ? GSizing.FrameWnd : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Popup window: size and position

void TcxCustomEditPopupWindow::GetMinSize(TSize& Size) {
  const TRect e = GetViewInfo()->GetBorderExtent();
  Size = TSize{e.Left + e.Right, e.Top + e.Bottom};
  // Without a system panel the borders alone set the minimum. With one, an item size of 16 adds 12
  // + 14 + 10 = 36 pixels of width.
  if (Sizeable() && ShowSysPanel()) {
    const int item = GetPopupSysPanelItemSize();
    Size.cx += (item - 4) + (item - 2) + 10; // close button, grip, room between them
  }
}

// Works out the window size from the content, the fixed popup size or the editor's width, then
// raises it to the minimums. It also refreshes the anchor bounds, so it does more than answer a
// question.
TSize TcxCustomEditPopupWindow::PreferredSize() {
  TRect owner;
  FEdit->GetPopupWindowOwnerBounds(owner);
  SetAnchorBounds(owner);
  const TRect e = GetViewInfo()->GetClientExtent();
  TSize minSize;
  GetMinSize(minSize);
  TSize content{0, 0};
  FEdit->GetPopupWindowClientPreferredSize(content);
  int w, h;
  // Without auto size a popup width of 0 means the editor's width: an editor 120 wide gives 120,
  // which a minimum width of 150 then raises to 150 if the popup is sizeable.
  if (FAutoSize) w = e.Left + e.Right + content.cx;
  else w = FPopupWidth != 0 ? FPopupWidth : owner.Width();
  if (Sizeable() && FMinWidth > 0) w = std::max(w, FMinWidth);
  // Without auto size and without a popup height there is nothing to measure, so the height falls
  // back to the larger of the two minimums.
  if (FAutoSize) h = e.Top + e.Bottom + content.cy;
  else h = FPopupHeight > 0 ? FPopupHeight : std::max(FMinHeight, minSize.cy);
  if (Sizeable() && FMinHeight > 0) h = std::max(h, FMinHeight);
  // Applied last and to fixed-size popups as well, so the borders fit whatever was asked for.
  return TSize{std::max(w, minSize.cx), std::max(h, minSize.cy)};
}

void TcxCustomEditPopupWindow::CalculateSize() {
  // A starting value, as the window has no place yet; CalculatePosition picks the corner again
  // once it knows on which side of the editor the popup lies.
  SetSizeGripCorner(3);
  const TSize s = PreferredSize();
  SetBounds(Left(), Top(), s.cx, s.cy);
}

void TcxCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  TRect owner;
  FEdit->GetPopupWindowOwnerBounds(owner);
  SetAnchorBounds(owner);
  SetAnchorParent(FEdit->Parent());
  // With no parent there is no place on screen to align to, so the popup stays where it is and
  // keeps its grip corner.
  if (!FEdit->Parent()) {
    P = TPoint(Left(), Top());
    return;
  }
  TcxCustomPopupWindow::CalculatePosition(P);
  const TRect o = FEdit->GetPopupWindowOwnerScreenBounds();
  TRect work;
  GetMonitorWorkArea(Point(o.Left, o.Top), work);
  const int align = HorzPlacement();
  // The grip goes to the side that is free to grow. It is the right one when the left sides are
  // aligned, when the editor starts at or before the work area's left edge, when placement 2 could
  // not line up the right sides, or when placement 1 has at least as much room at the right. With
  // a work area from 0 to 1920 and an editor from 100 to 300, that last test compares 1620 with
  // 100 and picks the right.
  const bool right = (align == 0 && P.X == o.Left) || work.Left >= o.Left ||
                     (align == 2 && P.X + Width() != o.Right) ||
                     (align == 1 && work.Right - o.Right >= o.Left - work.Left);
  const bool below = P.Y > o.Top;
  // Uses the same bits that GetSizingDirection reads: below the editor and growing right gives 2 +
  // 1 = 3.
  SetSizeGripCorner((below ? 2 : 0) + (right ? 1 : 0));
  // Above the editor the 3 shadow pixels would leave a gap between body and editor. Moving down by
  // 3 closes it, and UpdatePopupWindowRegion cuts the strip that now covers the editor out of the
  // region.
  if (!below && Shadow()) P.Y += 3;
}

// Corrects the proposed size in place: first up to the minimums, then to what the lookup data
// accepts. A window that is not sizeable, or an unchanged size, goes straight to the inherited
// check.
bool TcxCustomEditPopupWindow::CanResize(int& NewWidth, int& NewHeight) {
  if (!Sizeable() || (NewWidth == Width() && NewHeight == Height()))
    return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
  TSize minSize;
  GetMinSize(minSize);
  if (FMinWidth > 0) minSize.cx = std::max(minSize.cx, FMinWidth);
  if (FMinHeight > 0) minSize.cy = std::max(minSize.cy, FMinHeight);
  NewWidth = std::max(NewWidth, minSize.cx);
  NewHeight = std::max(NewHeight, minSize.cy);
  auto* p = FEdit->GetProperties();
  if ((NewWidth != Width() || NewHeight != Height()) && p->UseLookupData() &&
      p->IsLookupDataVisual() && FEdit->GetILookupData()) {
    const TRect e = GetViewInfo()->GetClientExtent();
    TSize content{NewWidth - e.Left - e.Right, NewHeight - e.Top - e.Bottom};
    // The lookup data judges the content area and may alter it, so the extents are taken off
    // before and added back after. With 4 pixels on either side a width of 200 asks for 192; an
    // answer of 180 makes the window 188 wide.
    if (FEdit->GetILookupData()->CanResizeVisualArea(content)) {
      NewWidth = std::max(e.Left + e.Right + content.cx, minSize.cx);
      NewHeight = std::max(e.Top + e.Bottom + content.cy, minSize.cy);
    } else {
      // A refusal turns into the current size instead of a false result, so SizingBounds still
      // gets a size to work with.
      NewWidth = Width();
      NewHeight = Height();
    }
  }
  return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
}

// ---------------------------------------------------------------------------------------------
// Popup window: layout and messages

void TcxCustomEditPopupWindow::CalculateViewInfo() {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  // The bounds go in first, because Calculate derives the other rectangles from this frame.
  vi->Frame.Bounds = TRect(0, 0, Width(), Height());
  vi->Calculate();
  // Indexed by the border style's ordinal, so the entries must follow the order of that
  // enumeration, with one for each of its values.
  static const TcxLookAndFeelKind CloseLook[] = {lfStandard, lfUltraFlat, lfStandard, lfFlat};
  vi->CloseButtonLook = CloseLook[vi->Frame.BorderStyle];
}

// Needed after the size has changed. The view info is recalculated before the content is placed,
// or the content would go into the client rectangle of the old size.
void TcxCustomEditPopupWindow::Relayout() {
  TRect owner;
  FEdit->GetPopupWindowOwnerBounds(owner);
  SetAnchorBounds(owner);
  CalculateViewInfo();
  FEdit->PositionPopupContent(GetViewInfo()->Frame.ClientRect);
  if (HandleAllocated()) {
    InvalidateRect(Handle(), nullptr, false);
    Update();
  }
}

void TcxCustomEditPopupWindow::AdjustClientRect(TRect& Rect) {
  const TRect& client = GetViewInfo()->Frame.ClientRect;
  // While the client rectangle is empty the caller's rectangle stays, so the children are not
  // squeezed into nothing.
  if (!IsRectEmpty(&client)) Rect = client;
}

void TcxCustomEditPopupWindow::Paint() { GetViewInfo()->Paint(PopupCanvas()); }

void TcxCustomEditPopupWindow::PopupControlKey(char AKey) {
  // The key goes to whichever control has the focus, and is dropped when none has. The cast
  // through unsigned char stops sign extension: a char of -32 is sent as 224.
  if (HWND focus = GetFocus())
    SendMessage(focus, WM_CHAR, WPARAM(static_cast<unsigned char>(AKey)), 0);
}

void TcxCustomEditPopupWindow::DoClosed() {
  // Clearing Window keeps a button release that arrives late from applying the size to a closed
  // popup.
  if (GSizing.Window == this) {
    HideSizingFrame();
    GSizing.Window = nullptr;
    GSizing.CursorShown = false;
  }
  TcxCustomPopupWindow::DoClosed();
}

void TcxCustomEditPopupWindow::DoClosing() {
  TcxCustomPopupWindow::DoClosing();
  // Takes the outline down as soon as closing starts; the drag itself is given up in DoClosed.
  if (GSizing.Window == this) HideSizingFrame();
}

// The order matters: UpdatePopupWindowRegion reads the frame that CalculateViewInfo has just
// worked out for the new size.
void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  CalculateViewInfo();
  if (HandleAllocated()) UpdatePopupWindowRegion(this);
}

void TcxCustomEditPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_LBUTTONUP: {
    // The release takes the capture before MouseUp applies the size: that is no loss of it.
    const bool releasing = std::exchange(GSizing.Releasing, GSizing.Window == this);
    // Puts the earlier value back however the dispatch ends. A flag left set would make a later
    // loss of the capture look like a release, and the drag would not be cancelled.
    TScopeExit restore([releasing] { GSizing.Releasing = releasing; });
    TcxCustomPopupWindow::Dispatch(Message);
    return;
  }
  case WM_CAPTURECHANGED:
    TcxCustomPopupWindow::Dispatch(Message);
    // Another window took the mouse: the sizing ends and the window keeps its size.
    if (GSizing.Window == this && !GSizing.Releasing &&
        (!HandleAllocated() || GetCapture() != Handle()))
      CancelSizing();
    return;
  case CXM_POPUPCONTROLKEY:
    if (IsShown()) PopupControlKey(char(Message.WParam));
    return;
  case CXM_SHOWPOPUPWINDOW: {
    // What to focus is asked of the editor again: the control named when the message was
    // posted may be gone, and an editor that can no longer drop down shows nothing.
    if (IsShown()) return;
    if (!FEdit || FEdit->IsInDestruction() || !FEdit->CanDropDown()) {
      if (FEdit && !FEdit->IsInDestruction()) FEdit->ShowDropped();
      return;
    }
    Message.WParam = reinterpret_cast<WPARAM>(FEdit->GetPopupFocusedControl());
    TcxCustomPopupWindow::Dispatch(Message);
    return;
  }
  default: TcxCustomPopupWindow::Dispatch(Message);
  }
}

// The inherited handling comes first, so a handler that sets Key to 0 keeps Escape from closing
// the popup. Otherwise the key is used up here, and the popup closes through the same call as with
// the close button.
void TcxCustomEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomPopupWindow::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && IsShown() && FEdit && !FEdit->IsInDestruction()) {
    Key = 0;
    FEdit->CloseUp(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Popup window: user sizing and the close button

TCursor TcxCustomEditPopupWindow::SizingCursor(int AHorz, int AVert) const {
  // Equal signs mean the top left or bottom right corner, hence the NW-SE cursor; (1, -1) is the
  // top right corner and gets NE-SW. Two zeros give the default cursor, which MouseUp relies on to
  // reset it.
  if (AHorz != 0 && AVert != 0) return AHorz == AVert ? crSizeNWSE : crSizeNESW;
  if (AHorz != 0) return crSizeWE;
  if (AVert != 0) return crSizeNS;
  return crDefault;
}

void TcxCustomEditPopupWindow::DrawSizingFrame(const TRect& R) {
  // The frame's band is as wide as the border, at least 2; the shadow stays outside it.
  TRect r = R;
  if (Shadow()) {
    r.Right -= 3;
    r.Bottom -= 3;
  }
  TcxPopupFrameInfo f = GetViewInfo()->Frame;
  ShowSizingFrame(r, std::max(2, GetPopupBorderWidth(f, false)));
}

// Drops the drag without calling SetBounds, so the outline's last position is lost. The capture is
// left alone here.
void TcxCustomEditPopupWindow::CancelSizing() {
  if (GSizing.Window != this) return;
  HideSizingFrame();
  GSizing.Window = nullptr;
  if (GSizing.CursorShown) SetCursor(crDefault);
  GSizing.CursorShown = false;
}

void TcxCustomEditPopupWindow::SetCloseButtonState(int Value) {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  // Mouse moves ask for the same state again and again; returning here saves a repaint for each.
  if (vi->CloseButtonState == Value) return;
  vi->CloseButtonState = Value;
  InvalidateCloseButton();
}

void TcxCustomEditPopupWindow::InvalidateCloseButton() {
  if (HandleAllocated()) InvalidateRect(Handle(), &GetViewInfo()->Frame.CloseButtonRect, false);
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !HandleAllocated()) return;
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  const TPoint p(X, Y);
  // Tested before the sizing areas, so a press on the button does not start a drag.
  if (vi->Frame.SysPanel && PtInRect(vi->Frame.CloseButtonRect, p)) {
    if (vi->CloseButtonState != epcbPressed) {
      SetCapture(Handle());
      SetCloseButtonState(epcbPressed);
    }
    return;
  }
  int horz, vert;
  if (!vi->GetSizingDirection(X, Y, horz, vert)) return;
  // With the capture, moves and the release still arrive when the pointer leaves the window.
  if (GetCapture() != Handle()) SetCapture(Handle());
  GSizing.Window = this;
  GSizing.Horz = horz;
  GSizing.Vert = vert;
  // Kept in screen coordinates, so that the distance dragged does not depend on where the window
  // lies.
  GSizing.Grab = ClientToScreen(p);
  GSizing.GrabBounds = BoundsRect();
  SetCursor(SizingCursor(horz, vert));
  GSizing.CursorShown = true;
  GSizing.Frame = BoundsRect();
  DrawSizingFrame(GSizing.Frame);
}

// Turns the pointer's position into the bounds the window would get. The distance is measured from
// the grab, not from the last move, so rounding by CanResize does not add up. R is left unset when
// CanResize refuses.
bool TcxCustomEditPopupWindow::SizingBounds(const TPoint& P, TRect& R) {
  int dx = P.X - GSizing.Grab.X, dy = P.Y - GSizing.Grab.Y;
  const TRect start = GSizing.GrabBounds;
  // Growing towards the grip while the pointer is still inside the window counts only on the
  // grip itself (the pointer has not reached the border yet).
  const bool inside = PtInRect(BoundsRect(), P);
  TRect grip = GetViewInfo()->Frame.SizeGripSizingRect;
  OffsetRect(grip, Left(), Top());
  const bool onGrip = PtInRect(grip, P);
  if (inside && !onGrip) {
    if (GSizing.Horz == 1 && dx > 0) dx = 0;
    if (GSizing.Vert == 1 && dy > 0) dy = 0;
  }
  TRect r = start;
  if (GSizing.Horz < 0) r.Left += dx;
  else if (GSizing.Horz > 0) r.Right += dx;
  if (GSizing.Vert < 0) r.Top += dy;
  else if (GSizing.Vert > 0) r.Bottom += dy;
  int w = r.Width(), h = r.Height();
  // CanResize may correct the size, after which the moving side is placed again. Dragging the left
  // side of a window from 100 to 300 by 150 leaves a width of 50; if the minimum is 80, Left
  // becomes 300 - 80 = 220 and Right stays at 300.
  if (!CanResize(w, h)) return false;
  // Anchored at the sides away from the grip.
  if (GSizing.Horz >= 0) r.Right = r.Left + w;
  else r.Left = r.Right - w;
  if (GSizing.Vert >= 0) r.Bottom = r.Top + h;
  else r.Top = r.Bottom - h;
  const TRect owner = FEdit->GetPopupWindowOwnerScreenBounds();
  // Keeps at least one pixel column of the popup under or above the editor, however far a side is
  // dragged.
  r.Left = std::min(r.Left, owner.Right - 1);
  r.Right = std::max(r.Right, owner.Left + 1);
  TRect work;
  GetMonitorWorkArea(Point(owner.Left, owner.Top), work);
  TRect clipped;
  // Clipped to the work area of the monitor that shows the editor's top left corner, even if the
  // pointer is on another one. Nothing left means false, and the caller keeps its last outline.
  IntersectRect(&clipped, &r, &work);
  R = clipped;
  return !IsRectEmpty(&R);
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  if (GSizing.Window != this) {
    // A pressed button changes in neither branch, so it stays pressed while the pointer wanders
    // off, until the release. With the left button held a normal button does not turn hot, because
    // that press began elsewhere.
    if (vi->Frame.SysPanel && !vi->Frame.CloseButtonRect.IsEmpty()) {
      const bool over = PtInRect(vi->Frame.CloseButtonRect, Point(X, Y));
      if (vi->CloseButtonState == epcbHot && !over) SetCloseButtonState(epcbNormal);
      else if (vi->CloseButtonState == epcbNormal && over && !Shift.Contains(ssLeft))
        SetCloseButtonState(epcbHot);
    }
    int horz, vert;
    const bool sizing = vi->GetSizingDirection(X, Y, horz, vert);
    if (sizing && (horz != 0 || vert != 0)) {
      SetCursor(SizingCursor(horz, vert));
      GSizing.CursorShown = true;
    } else if (GSizing.CursorShown) {
      SetCursor(crDefault);
      GSizing.CursorShown = false;
    }
    return;
  }
  TRect r;
  // An unchanged outline is not drawn again, which spares the frame window a new region on moves
  // that change nothing.
  if (!SizingBounds(ClientToScreen(Point(X, Y)), r) || r == GSizing.Frame) return;
  // Set once the outline departs from the real bounds, so a mere click on the border does not
  // count as resizing.
  if (r != BoundsRect()) FEdit->SetPopupResized(true);
  GSizing.Frame = r;
  DrawSizingFrame(r);
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  if (GSizing.Window == this) {
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and that message must not find a drag to cancel.
    GSizing.Window = nullptr;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    HideSizingFrame();
    // The last accepted outline is applied, not the release position, which may lie outside the
    // limits.
    const TRect r = GSizing.Frame;
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Relayout();
    int horz, vert;
    vi->GetSizingDirection(X, Y, horz, vert);
    SetCursor(SizingCursor(horz, vert));
    GSizing.CursorShown = horz != 0 || vert != 0;
    return;
  }
  if (vi->CloseButtonState != epcbPressed) return;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  const bool over = PtInRect(vi->Frame.CloseButtonRect, Point(X, Y));
  // Reset before CloseQuery and CloseUp run other code, so the button is not left pressed if the
  // closing is refused.
  SetCloseButtonState(epcbNormal);
  if (!over || !CloseQuery()) return;
  // CloseUp can lead to the editor's end, and the popup may go with it; the guard is asked before
  // a member is touched again. A popup that stayed open still has the pointer over its button,
  // hence the hot state.
  TcxControlDestroyGuard guard(FEdit);
  FEdit->CloseUp(false);
  if (guard.Alive() && Visible()) SetCloseButtonState(epcbHot);
}

void TcxCustomEditPopupWindow::MouseLeave() {
  TcxCustomPopupWindow::MouseLeave();
  if (GetViewInfo()->CloseButtonState == epcbHot) SetCloseButtonState(epcbNormal);
  // During a drag the pointer may leave the window, and the sizing cursor has to stay.
  if (GSizing.Window != this && GSizing.CursorShown) {
    SetCursor(crDefault);
    GSizing.CursorShown = false;
  }
}

// ---------------------------------------------------------------------------------------------
// The popup's look-and-feel

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit) {}

TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::CalculateKind() const {
  if (!FEdit) return TcxLookAndFeel::CalculateKind();
  // An in-place editor follows its own style; a standalone one follows the look of its first
  // button, and is standard when it has none.
  if (FEdit->IsInplace()) return FEdit->Style()->LookAndFeel()->Kind();
  TcxCustomEditViewInfo* vi = FEdit->ViewInfo();
  if (!vi || vi->ButtonCount() == 0) return lfStandard;
  switch (vi->Button(0)->Style) {
  case btsFlat:
  case btsSimple:
  case btsHotFlat: return lfFlat;
  case btsUltraFlat: return lfUltraFlat;
  default: return lfStandard;
  }
}

bool TcxEditPopupControlLookAndFeel::CalculateNativeStyle() const {
  if (!FEdit || !FEdit->ViewInfo()) return TcxLookAndFeel::CalculateNativeStyle();
  return FEdit->ViewInfo()->NativeStyle;
}

// Compares what the editor asks for now with the values in force and reports just those that
// differ, so a call without a change causes no notification.
void TcxEditPopupControlLookAndFeel::Refresh() {
  TcxLookAndFeelValues changed;
  if (CalculateKind() != Kind()) changed.Include(lfvKind);
  if (CalculateNativeStyle() != NativeStyle()) changed.Include(lfvNativeStyle);
  if (!changed.Empty()) Changed(changed);
}
