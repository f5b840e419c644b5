/*
 * Supplies the base classes of the library's controls, windowed and window-less, with mouse, font
 * and text hooks, repaint helpers and off-screen drawing. In the image controls a paint runs in
 * three steps: PrepareBackground fills the buffer, the descendant draws on BitmapCanvas, and the
 * base Paint copies the result to the screen. The window-less image control can also be
 * transparent; it then keeps a copy of what the parent painted beneath it. FCapturePending and the
 * csOpaque style together decide whether a paint takes a new copy or reuses the old one.
 */
#include "controls/meters/VrControls.h"

#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"

const char* const VrLibraryVersion = "1.3";

BEGIN_PUBLISHED(TVrComponent, TComponent)
  PUBLISH_PROPERTY(Version)
END_PUBLISHED(TVrComponent, TComponent)
BEGIN_PUBLISHED(TVrCustomControl, TCustomControl)
  PUBLISH_PROPERTY(Version)
END_PUBLISHED(TVrCustomControl, TCustomControl)
IMPLEMENT_CLASS(TVrCustomImageControl, TVrCustomControl)
BEGIN_PUBLISHED(TVrGraphicControl, TGraphicControl)
  PUBLISH_PROPERTY(Version)
END_PUBLISHED(TVrGraphicControl, TGraphicControl)
IMPLEMENT_CLASS(TVrGraphicImageControl, TVrGraphicControl)

namespace {
// Binds a control's canvas to the device context of one paint, with the control's font and
// colour, and unbinds it when the paint ends (also when it raises).
class TPaintBinding {
public:
  // The lock is taken before the canvas is touched and released last in the destructor, so the
  // handle is set and cleared while it is held.
  TPaintBinding(TCanvas* Canvas, HDC DC, TFont* Font, TColor Color) : FCanvas(Canvas) {
    FCanvas->Lock();
    FCanvas->SetHandle(DC);
    FCanvas->Font()->Assign(Font);
    FCanvas->Brush()->SetColor(Color);
  }
  ~TPaintBinding() {
    // Detaches the canvas from the device context without releasing the context, which came with
    // the paint message and belongs to its sender.
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  }
  TPaintBinding(const TPaintBinding&) = delete;
  TPaintBinding& operator=(const TPaintBinding&) = delete;

private:
  TCanvas* FCanvas;
};

// An unassigned hook is simply skipped, so callers need no test of their own.
void Notify(const TNotifyEvent& Hook, TObject* Sender) {
  if (Hook) Hook(Sender);
}
} // namespace

// ---------------------------------------------------------------------------------------------
TVrComponent::TVrComponent(TComponent* AOwner) : TComponent(AOwner), FVersion(VrLibraryVersion) {}

// ---------------------------------------------------------------------------------------------
// TVrCustomControl

TVrCustomControl::TVrCustomControl(TComponent* AOwner)
    : TCustomControl(AOwner), FVersion(VrLibraryVersion) {}

void TVrCustomControl::UpdateControl() {
  // While a form description is being read the properties arrive one by one, and a repaint for
  // each would show a half-configured control.
  if (!ComponentState().Contains(csLoading)) Repaint();
}

void TVrCustomControl::MouseEnter() {
  TCustomControl::MouseEnter();
  Notify(FOnMouseEnterHook, this);
}

void TVrCustomControl::MouseLeave() {
  TCustomControl::MouseLeave();
  Notify(FOnMouseLeaveHook, this);
}

// These base versions do nothing but call the hook, so an override that wants the hook to fire has
// to call them.
void TVrCustomControl::FontChanged() { Notify(FOnFontChangedHook, this); }
void TVrCustomControl::TextChanged() { Notify(FOnTextChangedHook, this); }

void TVrCustomControl::Dispatch(TMessage& Message) {
  // The inherited handling comes first, so FontChanged and TextChanged run once the platform has
  // dealt with the message.
  TCustomControl::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED) FontChanged();
  else if (Message.Msg == CM_TEXTCHANGED) TextChanged();
}

// ---------------------------------------------------------------------------------------------
// TVrCustomImageControl

TVrCustomImageControl::TVrCustomImageControl(TComponent* AOwner)
    : TVrCustomControl(AOwner), FBitmap(new TBitmap) {}

TVrCustomImageControl::~TVrCustomImageControl() = default;

TCanvas* TVrCustomImageControl::BitmapCanvas() { return FBitmap->Canvas(); }

// Has to come before any drawing of the same paint, because the fill wipes the whole buffer. It
// also fits the buffer to the control's present size.
void TVrCustomImageControl::PrepareBackground() {
  FBitmap->SetSize(Width(), Height());
  TCanvas* c = FBitmap->Canvas();
  // Drawing on this canvas may have left the brush clear or hatched, and the fill needs it solid.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, Width(), Height()));
}

void TVrCustomImageControl::Paint() {
  // The extent comes from the buffer and not from the control, so what is copied is what the last
  // PrepareBackground sized.
  BitBlt(Canvas()->Handle(), 0, 0, FBitmap->Width(), FBitmap->Height(), FBitmap->Canvas()->Handle(),
         0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------
// TVrGraphicControl

TVrGraphicControl::TVrGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner), FVersion(VrLibraryVersion) {}

void TVrGraphicControl::UpdateControl() {
  if (!ComponentState().Contains(csLoading)) Repaint();
}

void TVrGraphicControl::UpdateAutoSize() {
  // With alClient or alCustom the size is not the control's own to choose, so only a repaint is
  // asked for.
  if (AutoSize() && Align() != alClient && Align() != alCustom) {
    if (ComponentState().Contains(csLoading)) return;
    const TRect before = BoundsRect();
    // The present bounds go in unchanged, so a difference afterwards comes from SetBounds
    // adjusting the size itself.
    SetBounds(Left(), Top(), Width(), Height());
    // If an 80 by 20 control is still 80 by 20, nothing else would show the changed content, so it
    // is repainted here. If it has become 95 by 20, the redraw is left to the change of bounds.
    if (BoundsRect() == before) UpdateControl();
    return;
  }
  UpdateControl();
}

// Does the same bounds round trip as UpdateAutoSize, but without asking about AutoSize, alignment
// or loading.
void TVrGraphicControl::UpdateBounds() {
  const TRect before = BoundsRect();
  SetBounds(Left(), Top(), Width(), Height());
  if (BoundsRect() == before) UpdateControl();
}

void TVrGraphicControl::MouseEnter() {
  TGraphicControl::MouseEnter();
  Notify(FOnMouseEnterHook, this);
}

void TVrGraphicControl::MouseLeave() {
  TGraphicControl::MouseLeave();
  Notify(FOnMouseLeaveHook, this);
}

void TVrGraphicControl::FontChanged() { Notify(FOnFontChangedHook, this); }
void TVrGraphicControl::TextChanged() { Notify(FOnTextChangedHook, this); }

void TVrGraphicControl::Dispatch(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED) FontChanged();
  else if (Message.Msg == CM_TEXTCHANGED) TextChanged();
}

// ---------------------------------------------------------------------------------------------
// TVrGraphicImageControl

TVrGraphicImageControl::TVrGraphicImageControl(TComponent* AOwner)
    : TVrGraphicControl(AOwner), FBackground(new TBitmap), FBitmap(new TBitmap) {}

TVrGraphicImageControl::~TVrGraphicImageControl() = default;

TCanvas* TVrGraphicImageControl::BitmapCanvas() { return FBitmap->Canvas(); }

void TVrGraphicImageControl::Dispatch(TMessage& Message) {
  // A window-less control is painted with the device context passed in WParam. Only that case is
  // handled here, and it does not reach the inherited Dispatch; everything else does.
  if (Message.Msg != WM_PAINT || !Message.WParam) {
    TVrGraphicControl::Dispatch(Message);
    return;
  }
  // The buffer is sized here, before Paint, because this class's PrepareBackground, unlike the
  // windowed one, does not size it.
  FBitmap->SetSize(Width(), Height());
  TPaintBinding bound(Canvas(), WParamToHdc(Message.WParam), Font(), Color());
  Paint();
}

void TVrGraphicImageControl::PrepareBackground() {
  TCanvas* c = FBitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  const TRect all(0, 0, Width(), Height());
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(all);
    return;
  }
  if (FCapturePending) {
    // What the parent has just painted under the control, within this paint's clip.
    FBackground->SetSize(Width(), Height());
    // Pixels outside the clip need not have been repainted by the parent, so they are not taken. A
    // clip from (10, 5) to (40, 25) copies 30 by 20 pixels to the same position in the background.
    const TRect clip = Canvas()->ClipRect();
    BitBlt(FBackground->Canvas()->Handle(), clip.Left, clip.Top, clip.Width(), clip.Height(),
           Canvas()->Handle(), clip.Left, clip.Top, SRCCOPY);
  }
  // With no capture pending this restores the stored background, which removes the control's
  // previous drawing from the buffer.
  BitBlt(c->Handle(), 0, 0, Width(), Height(), FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TVrGraphicImageControl::Paint() {
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  // A paint caused from outside (the parent repainting) captures the background afresh.
  FCapturePending = true;
  // Without csOpaque the parent paints the area under the control again before the next outside
  // paint, which is what the new capture relies on.
  if (FTransparent) SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
}

void TVrGraphicImageControl::UpdateControl() {
  // Reuse needs an earlier capture: before the first one the background is empty, and the paint
  // must go the ordinary way and take it.
  if (!ComponentState().Contains(csDesigning) && FTransparent && !FBackground->Empty()) {
    // The control's own repaint reuses the captured background, so the parent need not erase
    // under it first.
    FCapturePending = false;
    // Both settings must be made before the inherited call, which starts the repaint. If a capture
    // stayed pending here, the control's own old drawing would be taken for background. Paint puts
    // both settings back afterwards.
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  }
  TVrGraphicControl::UpdateControl();
}

void TVrGraphicImageControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // csOpaque promises that the control covers its whole rectangle, so it has to follow the
  // property in both directions.
  if (Value) SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  else SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  // At design time the area is invalidated, so the parent draws beneath the control again;
  // UpdateControl does not reuse a background there either.
  if (ComponentState().Contains(csDesigning)) Invalidate();
  else UpdateControl();
}
