// Reading order and 3-D look inherited from the parent, the wheel's notch events, docking clients
// into dock sites, and the standard dock tree.

#include <algorithm>

#include "platform/forms/DockTree.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

// Handles settings inherited from the parent, and docking with its layout. For reading order and
// 3-D look, an explicit set stops the inheriting and sends a change message, while a parent's
// change is copied into children that still inherit. ManualDock asks the old site for permission,
// moves the control to the new site and informs that site's dock tree. The tree hooks the site's
// window procedure, and on a resize or a change of clients it divides the site's client area
// evenly among the visible clients.
IMPLEMENT_CLASS(TDragDockObject, TBaseDragControlObject)
IMPLEMENT_CLASS(TDockTree, TObject)

// ---------------------------------------------------------------------------------------------
// Reading order

void TControl::SetBiDiMode(TBiDiMode Value) {
  // Cleared before the comparison, so that assigning even the present value ends the inheriting.
  FParentBiDiMode = false;
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (Value == FParentBiDiMode) return;
  FParentBiDiMode = Value;
  // During reading no message is sent; otherwise the parent's value is fetched at once through
  // ParentBiDiModeChanged.
  if (Value && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

unsigned TControl::DrawTextBiDiModeFlagsReadingOnly() const {
  return UseRightToLeftReading() ? unsigned(DT_RTLREADING) : 0u;
}

void TControl::ParentBiDiModeChanged() {
  if (!FParentBiDiMode || !FParent) return;
  if (FParent->BiDiMode() == FBiDiMode) return;
  // Written straight to the field, because SetBiDiMode would clear FParentBiDiMode and end the
  // inheriting.
  FBiDiMode = FParent->BiDiMode();
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// 3-D look

void TWinControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (Value == FParentCtl3D) return;
  FParentCtl3D = Value;
  if (Value && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::ParentCtl3DChanged() {
  if (!FParentCtl3D || !FParent) return;
  if (FParent->Ctl3D() == FCtl3D) return;
  // As with the reading order, the field is set directly; SetCtl3D would cut the tie to the
  // parent.
  FCtl3D = FParent->Ctl3D();
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::Ctl3DChanged() {
  if (!FHandle) return;
  // A control whose border follows the 3-D look gets a window of the new style; others only
  // repaint their frame.
  TCreateParams params;
  // Filled in afresh to learn which style a window made now would get. It is compared with the
  // live window in the two border bits alone.
  CreateParams(params);
  const DWORD frameBits = WS_BORDER;
  const bool styleDiffers =
      (DWORD(GetWindowLong(FHandle, GWL_STYLE)) & frameBits) != (params.Style & frameBits) ||
      (DWORD(GetWindowLong(FHandle, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE) !=
          (params.ExStyle & WS_EX_CLIENTEDGE);
  if (styleDiffers) RecreateWnd();
  else RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TWinControl::NotifyChildren(UINT Msg) {
  TMessage m;
  m.Msg = Msg;
  // Runs over a copy, as a handler that adds or removes a child would invalidate iterators into
  // FControls.
  for (TControl* c : std::vector<TControl*>(FControls)) c->WindowProc()(m);
}

// ---------------------------------------------------------------------------------------------
// Wheel notches

bool TWinControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheelDown) FOnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TWinControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheelUp) FOnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

// ---------------------------------------------------------------------------------------------
// Docking

bool TControl::ManualDock(TWinControl* NewDockSite) {
  TWinControl* old = FHostDockSite;
  if (old && old != NewDockSite) {
    // The old site's OnUnDock may refuse. Nothing has been changed by then, so the control stays
    // docked where it was.
    if (!old->DoUnDock(NewDockSite, this)) return false;
    old->DockClientLeft(this);
  }
  // Docking to the present site skips all this and just reports the end of the dock. A null site
  // does too, after the old site has been left.
  if (NewDockSite && old != NewDockSite) {
    SetParent(NewDockSite);
    FHostDockSite = NewDockSite;
    NewDockSite->FDockClients.push_back(this);
    // The tree places a visible control here, so the dock rectangle and the position passed to
    // DockDrop below are those after the layout.
    if (NewDockSite->FDockManager) NewDockSite->FDockManager->InsertControl(this);
    // Lives on the stack until DockDrop returns, so an OnDockDrop handler must not keep the
    // pointer.
    TDragDockObject source(this);
    source.SetDockRect(BoundsRect());
    NewDockSite->DockDrop(&source, FLeft, FTop);
  }
  DoEndDock(NewDockSite, FLeft, FTop);
  return true;
}

void TWinControl::DockClientLeft(TControl* Client) {
  // RemoveControl calls this for every child it removes, docked or not; one hosted elsewhere is
  // left alone.
  if (Client->FHostDockSite != this) return;
  Client->FHostDockSite = nullptr;
  FDockClients.erase(std::remove(FDockClients.begin(), FDockClients.end(), Client),
                     FDockClients.end());
  if (FDockManager) FDockManager->RemoveControl(Client);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  if (FOnDockDrop) FOnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (FOnUnDock) FOnUnDock(this, Client, NewTarget, allow);
  return allow;
}

TDockTree* TWinControl::CreateDockManager() { return new TDockTree(this); }

void TWinControl::UpdateDockManager() {
  const bool wanted = FDockSite && FUseDockManager;
  // Keeps the rule that a manager exists exactly while the site is a dock site and uses one.
  if (wanted == (FDockManager != nullptr)) return;
  if (!wanted) {
    delete FDockManager;
    FDockManager = nullptr;
    return;
  }
  FDockManager = CreateDockManager();
  // Clients docked before the manager existed are handed over now; each insertion lays the site
  // out again.
  for (TControl* c : FDockClients) FDockManager->InsertControl(c);
}

// ---------------------------------------------------------------------------------------------
// TDockTree

TDockTree::TDockTree(TWinControl* DockSite) : FDockSite(DockSite) {
  FOldWndProc = FDockSite->WindowProc();
  FDockSite->SetWindowProc(MakeEvent<&TDockTree::SiteWndProc>(this));
}

// Puts back the procedure found at construction, so the site must still exist, and a hook
// installed later has to be removed first.
TDockTree::~TDockTree() { FDockSite->SetWindowProc(FOldWndProc); }

void TDockTree::SiteWndProc(TMessage& Message) {
  // The site handles the message first, so the layout works with its updated client area.
  FOldWndProc(Message);
  if (Message.Msg == WM_SIZE) ResetBounds(false);
}

void TDockTree::SetGrabberSize(int Value) {
  FGrabberSize = std::max(Value, 0);
  ResetBounds(true);
}

// A site along the top or bottom lays its clients side by side, with the grabbers at their left;
// other sites stack them, with the grabbers on top.
bool TDockTree::GrabbersOnLeft() const {
  return FDockSite->Align() == alTop || FDockSite->Align() == alBottom;
}

void TDockTree::InsertControl(TControl* Control) {
  if (std::find(FClients.begin(), FClients.end(), Control) != FClients.end()) return;
  FClients.push_back(Control);
  ResetBounds(true);
}

void TDockTree::RemoveControl(TControl* Control) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Control), FClients.end());
  ResetBounds(true);
  FDockSite->Invalidate();
}

// Hidden clients take no share, and a hidden or unknown control gets an empty rectangle.
// Multiplying before dividing leaves no gaps: a width of 100 for three clients gives edges at 0,
// 33, 66 and 100.
TRect TDockTree::GetZoneRect(TControl* Control) const {
  std::vector<TControl*> shown;
  for (TControl* c : FClients)
    if (c->Visible()) shown.push_back(c);
  auto it = std::find(shown.begin(), shown.end(), Control);
  if (it == shown.end()) return TRect();
  TRect r = FDockSite->ClientRect();
  FDockSite->AdjustClientRect(r);
  const int n = int(shown.size()), i = int(it - shown.begin());
  if (GrabbersOnLeft()) {
    const int w = r.Width();
    return TRect(r.Left + w * i / n, r.Top, r.Left + w * (i + 1) / n, r.Bottom);
  }
  const int h = r.Height();
  return TRect(r.Left, r.Top + h * i / n, r.Right, r.Top + h * (i + 1) / n);
}

void TDockTree::ResetBounds(bool Force) {
  const TRect client = FDockSite->ClientRect();
  // Force is for changes that leave the client area as it was, such as a new client or grabber
  // size.
  if (!Force && client == FLastClient) return;
  FLastClient = client;
  for (TControl* c : FClients) {
    if (!c->Visible()) continue;
    TRect r = GetZoneRect(c);
    AdjustDockRect(c, r);
    // A zone thinner than its grabber would get a negative extent: height 8 less a grabber of 12
    // gives -4, which becomes 0.
    c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
  }
}

void TDockTree::AdjustDockRect(TControl*, TRect& ARect) {
  if (GrabbersOnLeft()) ARect.Left += FGrabberSize;
  else ARect.Top += FGrabberSize;
}

void TDockTree::PaintDockFrame(TCanvas* Canvas, TControl*, const TRect& ARect) {
  HDC dc = Canvas->Handle();
  if (GrabbersOnLeft()) {
    for (int i = 0; i < 2; ++i) {
      TRect line(ARect.Left + 3 + 3 * i, ARect.Top + 2, ARect.Left + 6 + 3 * i, ARect.Bottom - 2);
      DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
    }
  } else {
    for (int i = 0; i < 2; ++i) {
      TRect line(ARect.Left + 2, ARect.Top + 3 + 3 * i, ARect.Right - 2, ARect.Top + 6 + 3 * i);
      DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
    }
  }
}

void TDockTree::PaintSite(HDC DC) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  for (TControl* c : FClients) {
    if (!c->Visible()) continue;
    PaintDockFrame(&canvas, c, GetZoneRect(c));
  }
  // The device context belongs to the caller, so it is detached before the canvas goes out of
  // scope.
  canvas.SetHandle(HDC());
}
