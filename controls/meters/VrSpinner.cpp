/*
 * Builds a spinner from two windowless arrow buttons and turns mouse presses, held presses and
 * keys into its two click events. A button's press and release handling decides when Click runs,
 * and the timer subclass adds repeats between the two. Both mouse and keyboard clicks pass through
 * the button's Click to the spinner's ButtonClick, which picks the event by sender. The spinner
 * keeps one button as current for Space and the focus frame. Each button has its own palette,
 * filled from the spinner's.
 */
#include "controls/meters/VrSpinner.h"

#include <algorithm>

#include "controls/meters/VrThreads.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TVrSpinButton, TVrGraphicControl)
IMPLEMENT_CLASS(TVrTimerSpinButton, TVrSpinButton)

BEGIN_PUBLISHED(TVrSpinner, TWinControl)
  PUBLISH_PROPERTY(FocusControl)
  PUBLISH_PROPERTY_DEFAULT(Orientation, voVertical)
  PUBLISH_PROPERTY(Palette)
  PUBLISH_PROPERTY(OnUpClick)
  PUBLISH_PROPERTY(OnDownClick)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TVrSpinner, TWinControl)

namespace {
// Indexed by a button's Kind, so the order must stay up, down, left, right. The sizes must match
// the strips that RegisterArrowBitmaps draws, since LoadImages cuts the strip by them.
struct TArrowKind {
  const char* Resource;
  int Width, Height; // one picture
};
const TArrowKind ArrowKinds[4] = {
    {"ARROWS_UP", 21, 16},
    {"ARROWS_DOWN", 21, 16},
    {"ARROWS_LEFT", 17, 21},
    {"ARROWS_RIGHT", 17, 21},
};
// Milliseconds: the wait before the first repeated click, then the gap between later ones.
constexpr DWORD FirstRepeatDelay = 400, RepeatInterval = 100;
} // namespace

// ---------------------------------------------------------------------------------------------
// TVrSpinButton

TVrSpinButton::TVrSpinButton(TComponent* AOwner)
    : TVrGraphicControl(AOwner), FPalette(new TVrPalette), FMask(new TBitmap) {
  // The click comes from this button's own release handling, not the platform's.
  SetControlStyle(TControlStyle{csOpaque, csCaptureMouse});
  SetBounds(Left(), Top(), 25, 25);
  SetColor(clBtnFace);
  // Must follow SetColor, because setting a colour turns ParentColor off.
  SetParentColor(true);
  FPalette->SetOnChange(MakeEvent<&TVrSpinButton::PaletteChanged>(this));
  LoadImages();
}

// The handler points at this button, so it is removed before the members are destroyed.
TVrSpinButton::~TVrSpinButton() { FPalette->SetOnChange(nullptr); }

void TVrSpinButton::SetKind(Integer Value) {
  // FKind indexes ArrowKinds without a further check, so it has to stay within 0 to 3: -1 becomes
  // 0 and 7 becomes 3.
  Value = std::clamp(Value, 0, 3);
  if (Value == FKind) return;
  FKind = Value;
  LoadImages();
  UpdateControl();
}

void TVrSpinButton::PaletteChanged(TObject*) {
  LoadImages();
  UpdateControl();
}

// Rebuilds the image list and the hit mask from the resource strip for the current kind and
// palette. Starting from a fresh strip matters: recolouring looks for the original green and lime,
// which an already recoloured picture may no longer hold.
void TVrSpinButton::LoadImages() {
  RegisterArrowBitmaps();
  const TArrowKind& kind = ArrowKinds[FKind];
  auto strip = std::make_unique<TBitmap>();
  strip->LoadFromResourceName(0, kind.Resource);
  FPalette->RecolorBitmap(strip.get(), clGreen, clLime);
  const TColor transparent = strip->TransparentColor();
  FImages = std::make_unique<TCustomImageList>(kind.Width, kind.Height);
  FImages->SetDrawingStyle(dsTransparent);
  FImages->AddMasked(strip.get(), transparent);
  FMask = std::make_unique<TBitmap>();
  FMask->SetSize(kind.Width, kind.Height);
  // Copies only the first picture. The normal picture has the same outline, while the pressed one
  // is shifted by a pixel, so the clickable area does not move during a press.
  BitBlt(FMask->Canvas()->Handle(), 0, 0, kind.Width, kind.Height, strip->Canvas()->Handle(), 0, 0,
         SRCCOPY);
  // Turns the background white and the rest black, which is what HitTest compares against.
  FMask->Mask(transparent);
}

// Disabled wins over pressed. The numbers follow the order of the pictures in the strip.
int TVrSpinButton::PictureIndex() const { return !Enabled() ? 0 : FPressed ? 2 : 1; }

void TVrSpinButton::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, Width(), Height()));
  FImages->Draw(c, (Width() - FImages->Width()) / 2, (Height() - FImages->Height()) / 2,
                PictureIndex());
}

bool TVrSpinButton::HitTest(int X, int Y) {
  // Uses the same centring as Paint, so the two must change together. In a 25 x 25 button the 21 x
  // 16 up arrow starts at (2, 4), and a click at (12, 10) tests mask pixel (10, 6).
  const int px = X - (Width() - FImages->Width()) / 2, py = Y - (Height() - FImages->Height()) / 2;
  if (px < 0 || py < 0 || px >= FImages->Width() || py >= FImages->Height()) return false;
  if (FMask->Canvas()->Pixels(px, py) != clBlack) return false;
  // What the screen shows there: a black pixel counts as a gap in the arrow.
  if (!Parent() || !Parent()->HandleAllocated()) return true;
  HWND wnd = Parent()->Handle();
  HDC dc = GetDC(wnd);
  // The button has no window of its own, so its pixels are read from the parent's client area at
  // the button's offset.
  const COLORREF under = GetPixel(dc, Left() + X, Top() + Y);
  ReleaseDC(wnd, dc);
  return under != 0x000000;
}

void TVrSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled() && HitTest(X, Y)) {
    FPressed = true;
    // With the capture the release arrives here even when the pointer has left the button.
    SetMouseCapture(true);
    UpdateControl();
    PressStarted();
  }
  TVrGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TVrSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Saved because FPressed is cleared first, so that the repaint and any click handler already see
  // the button as up.
  const bool wasPressed = FPressed;
  FPressed = false;
  SetMouseCapture(false);
  // Stops the repeat timer before the click below can run a handler.
  PressEnded();
  UpdateControl();
  // Only a release that ends a press and lies on the arrow clicks.
  if (wasPressed && HitTest(X, Y)) Click();
  TVrGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TVrSpinButton::Dispatch(TMessage& Message) {
  TVrGraphicControl::Dispatch(Message);
  // The picture depends on Enabled, so a change needs a repaint.
  if (Message.Msg == CM_ENABLEDCHANGED) UpdateControl();
}

// ---------------------------------------------------------------------------------------------
// TVrTimerSpinButton

TVrTimerSpinButton::~TVrTimerSpinButton() { FTimer.reset(); }

void TVrTimerSpinButton::SetFocusFrame(bool Value) {
  if (Value == FFocusFrame) return;
  FFocusFrame = Value;
  UpdateControl();
}

void TVrTimerSpinButton::Paint() {
  TVrSpinButton::Paint();
  if (!FFocusFrame) return;
  TCanvas* c = Canvas();
  TRect r(0, 0, Width(), Height());
  // Leaves a margin of three pixels: a 25 x 25 button is framed from 3 to 22 on both axes.
  InflateRect(r, -3, -3);
  c->Brush()->SetColor(clBlack);
  c->FrameRect(r);
}

// Starts the repeat cycle for a new press. The timer is made once and reused, so its interval has
// to go back to the first delay: the previous press may have left it at the short one.
void TVrTimerSpinButton::PressStarted() {
  if (!FRepeat) return;
  if (!FTimer) {
    FTimer = std::make_unique<TVrTimer>(nullptr);
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer(MakeEvent<&TVrTimerSpinButton::TimerExpired>(this));
  }
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeatDelay);
  FTimer->SetTimerType(ttSystem);
  FTimer->SetEnabled(true);
}

void TVrTimerSpinButton::PressEnded() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TVrTimerSpinButton::TimerExpired(TObject*) {
  // The first expiry switches from the long delay to the short one; later expiries set the same
  // value again.
  FTimer->SetInterval(RepeatInterval);
  // A tick that finds the button released or the capture lost does not click.
  if (!Pressed() || !MouseCapture()) return;
  // A failing click ends the repetition; the failure goes on to be reported.
  TScopeExit stop([this] { FTimer->SetEnabled(false); });
  Click();
  stop.Dismiss();
}

// ---------------------------------------------------------------------------------------------
// TVrSpinner

TVrSpinner::TVrSpinner(TComponent* AOwner) : TWinControl(AOwner), FPalette(new TVrPalette) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque} -
                  TControlStyle{csAcceptsControls, csFramed, csSetCaption});
  // The buttons do not exist yet, so the layout this triggers returns at once; the constructor
  // lays them out after creating them.
  SetBounds(Left(), Top(), 35, 40);
  SetColor(clBtnFace);
  SetParentColor(true);
  FPalette->SetOnChange(MakeEvent<&TVrSpinner::PaletteChanged>(this));
  CreateButtons();
  LayoutButtons();
}

TVrSpinner::~TVrSpinner() { FPalette->SetOnChange(nullptr); }

// Makes the pair for the current orientation: kinds 0 and 1 when vertical, 2 and 3 when
// horizontal. The spinner owns the buttons. They are set up before they get a parent, and the
// first becomes current.
void TVrSpinner::CreateButtons() {
  const Integer firstKind = FOrientation == voVertical ? 0 : 2;
  for (int i = 0; i < 2; ++i) {
    auto* b = new TVrTimerSpinButton(this);
    b->SetKind(firstKind + i);
    b->SetRepeating(true);
    b->SetPalette(FPalette.get());
    b->SetEnabled(Enabled());
    b->SetOnClick(MakeEvent<&TVrSpinner::ButtonClick>(this));
    b->SetOnMouseDown(MakeEvent<&TVrSpinner::ButtonMouseDown>(this));
    b->SetParent(this);
    FButtons[i] = b;
  }
  FCurrent = FButtons[0];
}

void TVrSpinner::LayoutButtons() {
  if (ComponentState().Contains(csLoading) || !FButtons[0]) return;
  const int w = Width(), h = Height();
  if (FOrientation == voVertical) {
    // At height 40 the up button takes rows 0 to 19 and the down button rows 19 to 39; the extra
    // row in its height makes up for the overlap.
    const int upHeight = h / 2;
    FButtons[0]->SetBounds(0, 0, w, upHeight);
    // The buttons overlap by one row.
    FButtons[1]->SetBounds(0, upHeight - 1, w, h - upHeight + 1);
  } else {
    FButtons[0]->SetBounds(0, 0, w / 2, h);
    FButtons[1]->SetBounds(w / 2, 0, w / 2, h);
  }
}

void TVrSpinner::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The minimum width waits until loading is over; Loaded calls SetBounds again to apply it.
  if (!ComponentState().Contains(csLoading)) AWidth = std::max(AWidth, 15);
  const bool sized = AWidth != Width() || AHeight != Height();
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (sized) LayoutButtons();
}

void TVrSpinner::Loaded() {
  TWinControl::Loaded();
  SetBounds(Left(), Top(), Width(), Height());
  // Needed even after SetBounds, which lays out only when the size changes, while layouts asked
  // for during loading were skipped.
  LayoutButtons();
}

void TVrSpinner::SetFocusControl(TWinControl* Value) { FFocusControl.Set(Value); }

void TVrSpinner::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  FFocusControl.Notification(AComponent, Operation);
}

void TVrSpinner::SetOrientation(TVrOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  for (TVrTimerSpinButton*& b : FButtons) {
    delete b;
    // Cleared at once, as other methods test these pointers for null while the pair is being
    // replaced.
    b = nullptr;
  }
  FCurrent = nullptr;
  CreateButtons();
}

void TVrSpinner::PaletteChanged(TObject*) {
  // The buttons hold separate palettes, so a change to the spinner's has to be assigned to both.
  for (TVrTimerSpinButton* b : FButtons)
    if (b) b->SetPalette(FPalette.get());
}

// Moves the current button and its frame. Without a tab stop, or when the spinner cannot take the
// focus, the current button stays as it is. The frame appears only while the spinner has the
// focus; otherwise WM_SETFOCUS adds it later.
void TVrSpinner::SetCurrent(TVrTimerSpinButton* Button) {
  if (!TabStop() || !CanFocus() || Button == FCurrent) return;
  FCurrent->SetFocusFrame(false);
  FCurrent = Button;
  if (Focused()) FCurrent->SetFocusFrame(true);
  Invalidate();
}

void TVrSpinner::ButtonClick(TObject* Sender) {
  if (Sender == FButtons[0]) {
    if (FOnUpClick) FOnUpClick(this);
  } else if (FOnDownClick) {
    FOnDownClick(this);
  }
}

void TVrSpinner::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  // Comes before any focus change, so that WM_SETFOCUS frames the button just pressed.
  SetCurrent(static_cast<TVrTimerSpinButton*>(Sender));
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
      !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && CanFocus()) SetFocus();
}

// Space clicks the current button; an arrow key along the orientation makes its button current and
// then clicks it. Arrow keys across the orientation pick no target and only reach the base class.
void TVrSpinner::KeyDown(Word& Key, TShiftState Shift) {
  const bool vertical = FOrientation == voVertical;
  TVrTimerSpinButton* target = nullptr;
  if (Key == VK_SPACE) target = FCurrent;
  else if (Key == (vertical ? VK_UP : VK_LEFT)) target = FButtons[0];
  else if (Key == (vertical ? VK_DOWN : VK_RIGHT)) target = FButtons[1];
  if (target) {
    if (Key != VK_SPACE) SetCurrent(target);
    target->Click();
  }
  TWinControl::KeyDown(Key, Shift);
}

void TVrSpinner::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Asks the dialog handling to deliver arrow keys to KeyDown instead of moving the focus with
  // them. The base class is skipped so that this result stands.
  case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
  case WM_SETFOCUS:
    TWinControl::Dispatch(Message);
    if (FCurrent) FCurrent->SetFocusFrame(true);
    return;
  case WM_KILLFOCUS:
    TWinControl::Dispatch(Message);
    if (FCurrent) FCurrent->SetFocusFrame(false);
    return;
  case CM_ENABLEDCHANGED:
    // The buttons have their own Enabled state, which selects the grey picture and blocks presses.
    for (TVrTimerSpinButton* b : FButtons)
      if (b) b->SetEnabled(Enabled());
    break;
  case CM_SYSCOLORCHANGE: PaletteChanged(this); break;
  default: break;
  }
  TWinControl::Dispatch(Message);
}
