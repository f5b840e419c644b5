/*
 * Paints a container panel and keeps its children inside the bevel: the fill or the tiled picture
 * goes down first, the bevel over it, and the bevel also narrows the rectangle the children are
 * aligned in. Changes to the bevel or the picture arrive through their OnChange events. SetBounds
 * invalidates by the old size before the inherited call applies the new one. While a client is
 * docked, FDocking makes CanAutoSize refuse.
 */
#include "controls/meters/VrBlotter.h"

#include "controls/meters/VrSysUtils.h"
#include "platform/forms/DockTree.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TCustomVrBlotter, TVrCustomControl)
BEGIN_PUBLISHED(TVrBlotter, TCustomVrBlotter)
  PUBLISH_PROPERTY(Bevel)
  PUBLISH_PROPERTY(BackImage)
  PUBLISH_PROPERTY_DEFAULT(FullRepaint, true)
  PUBLISH_PROPERTY_DEFAULT(Locked, false)
  PUBLISH_PROPERTY_DEFAULT(UseDockManager, true)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TVrBlotter, TCustomVrBlotter)

TCustomVrBlotter::TCustomVrBlotter(TComponent* AOwner)
    : TVrCustomControl(AOwner), FBevel(new TVrBevel), FBackImage(new TBitmap) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque,
                                csDoubleClicks, csReplicatable});
  SetBounds(Left(), Top(), 185, 75);
  SetColor(clBlack);
  SetUseDockManager(true);
  FBevel->SetInnerShadow(clGreen);
  FBevel->SetInnerHighlight(clLime);
  FBevel->SetInnerColor(clBlack);
  FBevel->SetOuterShadow(clGreen);
  FBevel->SetOuterHighlight(clLime);
  // Hooked up after the colours are set, so that those do not yet run Realign and Invalidate.
  FBevel->SetOnChange(MakeEvent<&TCustomVrBlotter::BevelChanged>(this));
  FBackImage->SetOnChange(MakeEvent<&TCustomVrBlotter::PictureChanged>(this));
}

TCustomVrBlotter::~TCustomVrBlotter() {
  // Unhooked before the members are destroyed, so that no late change calls into a control that is
  // going away.
  FBevel->SetOnChange(nullptr);
  FBackImage->SetOnChange(nullptr);
}

void TCustomVrBlotter::BevelChanged(TObject*) {
  // A new bevel width changes what AdjustClientRect returns, so the children have to be placed
  // again as well.
  Realign();
  Invalidate();
}

void TCustomVrBlotter::PictureChanged(TObject*) { Invalidate(); }

void TCustomVrBlotter::SetBackImage(TBitmap* Value) { FBackImage->Assign(Value); }

void TCustomVrBlotter::CreateParams(TCreateParams& Params) {
  TVrCustomControl::CreateParams(Params);
  // A resize repaints the bevel strips it needs, not the whole window.
  Params.WindowClassStyle &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomVrBlotter::AdjustClientRect(TRect& Rect) {
  TVrCustomControl::AdjustClientRect(Rect);
  FBevel->AdjustRect(Rect);
}

void TCustomVrBlotter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldWidth = Width(), oldHeight = Height();
  const bool moved = ALeft != Left() || ATop != Top();
  const bool sized = AWidth != oldWidth || AHeight != oldHeight;
  // With FFullRepaint off, a pure move invalidates nothing, as neither strip test below holds.
  if (HandleAllocated() && (moved || sized)) {
    if (FFullRepaint) {
      Invalidate();
    } else if (const Integer b = FBevel->TotalWidth(); b > 0) {
      // The old bevel's right and bottom strips, border included, now lie inside the panel.
      if (AWidth != oldWidth) {
        // For an old width of 185 and a bevel of 4, the strip covers x from 180 up to, but not
        // including, 185.
        const TRect strip(oldWidth - b - 1, 0, oldWidth, oldHeight);
        InvalidateRect(Handle(), &strip, true);
      }
      if (AHeight != oldHeight) {
        const TRect strip(0, oldHeight - b - 1, oldWidth, oldHeight);
        InvalidateRect(Handle(), &strip, true);
      }
    }
  }
  TVrCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A size change has fired OnResize already; a move fires it too.
  if (moved && !sized && !ComponentState().Contains(csLoading)) Resize();
}

void TCustomVrBlotter::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_ISTOOLCONTROL) {
    Message.Result = FLocked ? 0 : 1;
    return;
  }
  TVrCustomControl::Dispatch(Message);
}

void TCustomVrBlotter::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  if (FBackImage->Empty()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
  } else {
    TileBitmap(c, client, FBackImage.get());
  }
  TRect frame = client;
  FBevel->PaintBevel(c, frame);
}

void TCustomVrBlotter::DockDrop(TDragDockObject* Source, int X, int Y) {
  if (!AutoSize()) {
    TVrCustomControl::DockDrop(Source, X, Y);
    return;
  }
  // The destructor clears the flag on each way out, an exception from the inherited DockDrop
  // included.
  struct TDockingFlag {
    bool& Flag;
    explicit TDockingFlag(bool& F) : Flag(F) { Flag = true; }
    ~TDockingFlag() { Flag = false; }
  } docking(FDocking);
  const TRect dock = Source->DockRect();
  const int h = dock.Height(), w = dock.Width();
  switch (Align()) {
  case alTop:
    if (Height() == 0) SetBounds(Left(), Top(), Width(), h);
    break;
  case alBottom:
    // Top moves up by the new height, so the bottom edge stays: Top 300 and a client 80 high give
    // Top 220, Height 80.
    if (Height() == 0) SetBounds(Left(), Top() - h, Width(), h);
    break;
  case alLeft:
    if (Width() == 0) SetBounds(Left(), Top(), w, Height());
    break;
  case alRight:
    if (Width() == 0) SetBounds(Left() - w, Top(), w, Height());
    break;
  default: break;
  }
  TVrCustomControl::DockDrop(Source, X, Y);
}

bool TCustomVrBlotter::CanAutoSize(int& NewWidth, int& NewHeight) {
  // Without the flag, auto-sizing could shrink the still empty panel again between DockDrop's
  // SetBounds and the docking itself.
  return !FDocking && TVrCustomControl::CanAutoSize(NewWidth, NewHeight);
}
