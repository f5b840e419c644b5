// The bevel and the border of a window control's non-client area: their room taken from the
// client area (WM_NCCALCSIZE), their painting (WM_NCPAINT) and the frame recalculated when one of
// them changes (CM_BORDERCHANGED).

#include <algorithm>
#include <climits>

#include "platform/forms/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

PTypeInfo BevelWidthTypeInfo() {
  static const TTypeInfo Info = detail::MakeIntegerTypeInfo("TBevelWidth", 1, INT_MAX);
  return &Info;
}

PTypeInfo BorderWidthTypeInfo() {
  static const TTypeInfo Info = detail::MakeIntegerTypeInfo("TBorderWidth", 0, INT_MAX);
  return &Info;
}

void TWinControl::SetBevelEdges(TBevelEdges Value) {
  if (SetIfChanged(FBevelEdges, Value)) Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelInner(TBevelCut Value) {
  if (SetIfChanged(FBevelInner, Value)) Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelOuter(TBevelCut Value) {
  if (SetIfChanged(FBevelOuter, Value)) Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelKind(TBevelKind Value) {
  if (SetIfChanged(FBevelKind, Value)) Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelWidth(int Value) {
  if (SetIfChanged(FBevelWidth, std::max(1, Value))) Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBorderWidth(int Value) {
  if (SetIfChanged(FBorderWidth, std::max(0, Value))) Perform(CM_BORDERCHANGED, 0, 0);
}

TRect TWinControl::BevelBorderInsets() const {
  // The sums stop at the largest int: a stored width may be as large as an int holds.
  auto sum = [](long long A, long long B) { return int(std::min<long long>(A + B, INT_MAX)); };
  int edge = 0;
  if (FBevelKind != bkNone) {
    if (FBevelInner != bvNone) edge = sum(edge, FBevelWidth);
    if (FBevelOuter != bvNone) edge = sum(edge, FBevelWidth);
  }
  auto side = [&](TBevelEdge E) { return sum(FBorderWidth, FBevelEdges.Contains(E) ? edge : 0); };
  return TRect(side(beLeft), side(beTop), side(beRight), side(beBottom));
}

TRect TWinControl::DeflateByBevelBorder(const TRect& R) const {
  // A window smaller than its bevel and border has no client area left, at its top left.
  const TRect insets = BevelBorderInsets();
  TRect r = R;
  r.Left = int(std::min<long long>(0LL + R.Left + insets.Left, R.Right));
  r.Top = int(std::min<long long>(0LL + R.Top + insets.Top, R.Bottom));
  r.Right = int(std::max<long long>(0LL + R.Right - insets.Right, r.Left));
  r.Bottom = int(std::max<long long>(0LL + R.Bottom - insets.Bottom, r.Top));
  return r;
}

void TWinControl::BevelBorderCalcSize(TMessage& Message) {
  DefaultHandler(Message);
  TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                            : reinterpret_cast<TRect*>(Message.LParam);
  if (r && BevelBorderInsets() != TRect()) *r = DeflateByBevelBorder(*r);
}

void TWinControl::PaintBevelBorder() {
  if (!FHandle || (FBevelKind == bkNone && FBorderWidth <= 0)) return;
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  // The client area and the whole window, both in window coordinates.
  TRect client, window;
  ::GetClientRect(FHandle, &client);
  GetWindowRect(FHandle, &window);
  MapWindowPoints(nullptr, FHandle, &window);
  OffsetRect(client, -window.Left, -window.Top);
  OffsetRect(window, -window.Left, -window.Top);
  ExcludeClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
  // Outward from the client area, around the scroll bars the window shows beside it: the
  // border, then the bevel.
  const TRect insets = BevelBorderInsets();
  const DWORD style = DWORD(GetWindowLong(FHandle, GWL_STYLE));
  auto at = [](long long V) { return int(std::clamp<long long>(V, INT_MIN, INT_MAX)); };
  TRect r(at(0LL + client.Left - insets.Left), at(0LL + client.Top - insets.Top),
          at(0LL + client.Right + insets.Right +
             ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0)),
          at(0LL + client.Bottom + insets.Bottom +
             ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0)));
  // The rings lie on the rectangle's outermost two pixels: one reaching farther beyond the
  // window (a bevel wider than the window) is brought in to two pixels beyond it, where its
  // rings stay as unseen as they were.
  r.Left = std::max(r.Left, window.Left - 2);
  r.Top = std::max(r.Top, window.Top - 2);
  r.Right = std::min(r.Right, window.Right + 2);
  r.Bottom = std::min(r.Bottom, window.Bottom + 2);
  if (FBevelKind != bkNone) {
    auto ring = [](TBevelCut Cut, UINT Sunken, UINT Raised) {
      return Cut == bvLowered ? Sunken : Cut == bvRaised ? Raised : 0u;
    };
    const UINT edge = ring(FBevelInner, BDR_SUNKENINNER, BDR_RAISEDINNER) |
                      ring(FBevelOuter, BDR_SUNKENOUTER, BDR_RAISEDOUTER);
    UINT flags = BF_ADJUST;
    if (FBevelEdges.Contains(beLeft)) flags |= BF_LEFT;
    if (FBevelEdges.Contains(beTop)) flags |= BF_TOP;
    if (FBevelEdges.Contains(beRight)) flags |= BF_RIGHT;
    if (FBevelEdges.Contains(beBottom)) flags |= BF_BOTTOM;
    if (FBevelKind == bkSoft) flags |= BF_SOFT;
    else if (FBevelKind == bkFlat) flags |= BF_FLAT;
    if (!Ctl3D()) flags |= BF_MONO;
    DrawEdge(dc, &r, edge, flags);
  }
  // What the rings left (the border, a wider bevel's inner pixels, a space cut) in the
  // control's colour; the scroll bars are the frame's to paint after this.
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  FillRect(dc, &window, FBrush->Handle());
  ReleaseDC(FHandle, dc);
}

void TWinControl::BorderChanged() {
  const TRect before = GetClientRect();
  if (FHandle)
    ::SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  const TRect after = GetClientRect();
  if (before.Width() == after.Width() && before.Height() == after.Height()) return;
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}
