// The navigator's layout, painting, press repeat and hints (TcxNavigatorViewInfo).

#include <algorithm>
#include <limits>

#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/views/cxNavigator.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Lays out a host's visible navigator buttons, paints them, and turns mouse events and two timers
// into clicks and hints. Painting, pressing and moving first go through CheckLayout, which
// rebuilds a dirty layout and then records each button's enabled state and hint. The hot, pressed
// and focused indexes are places in that list of shown buttons, not NBDI_ values, so a rebuild
// clears the first two and maps the third to its button's new place. Clicks run in MouseUp and in
// the press timer's tick.
IMPLEMENT_CLASS(TcxNavigatorViewInfo, TObject)

namespace {
constexpr Cardinal FirstRepeatDelay = 400;
constexpr Cardinal NextRepeatDelay = 100;
constexpr Cardinal HintDelay = 500;

// The part of a hint before "|".
AnsiString ShortHint(const AnsiString& AHint) {
  // "Next|Go to the next record" gives "Next"; a hint that starts with the bar gives an empty
  // text, and ShowHint then shows nothing.
  const size_t bar = AHint.find('|');
  return bar == AnsiString::npos ? AHint : AHint.substr(0, bar);
}

// Tests the button's own index, since its place in the layout shifts with hidden buttons: with
// First and Prior page hidden, Prior is entry 0 but still has index 2.
bool Repeats(const TcxNavigatorButton* AButton) {
  return AButton->Index() == NBDI_PRIOR || AButton->Index() == NBDI_NEXT;
}
} // namespace

// Both timers start disabled and have no owner component, so the unique pointers alone free them.
// The canvas wrapper is empty until Paint gives it the host's canvas.
TcxNavigatorViewInfo::TcxNavigatorViewInfo(IcxNavigatorOwner* AOwner)
    : FOwner(AOwner), FPressTimer(std::make_unique<TTimer>(nullptr)),
      FHintTimer(std::make_unique<TTimer>(nullptr)), FCanvas(std::make_unique<TcxCanvas>(nullptr)) {
  FPressTimer->SetEnabled(false);
  FPressTimer->SetOnTimer(MakeEvent<&TcxNavigatorViewInfo::PressTimerTick>(this));
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(HintDelay);
  FHintTimer->SetOnTimer(MakeEvent<&TcxNavigatorViewInfo::HintTimerTick>(this));
}

// Defined here, where the timer and hint window classes are complete; the header only declares
// them, and the unique pointers need the full types to delete them.
TcxNavigatorViewInfo::~TcxNavigatorViewInfo() = default;

// AIndex counts the shown buttons only, so the valid range shrinks as buttons are hidden.
const TcxNavigatorButtonViewInfo& TcxNavigatorViewInfo::ButtonInfo(int AIndex) const {
  if (AIndex < 0 || AIndex >= ButtonCount())
    throw EListError("Navigator button view info index out of bounds");
  return FButtons[size_t(AIndex)];
}

TcxCustomLookAndFeelPainterClass TcxNavigatorViewInfo::Painter() const {
  TcxLookAndFeel* lookAndFeel = FOwner->GetNavigatorLookAndFeel();
  return lookAndFeel ? lookAndFeel->GetPainter() : TcxStandardLookAndFeelPainter::Instance();
}

TCustomImageList* TcxNavigatorViewInfo::GetButtonImages(const TcxNavigatorButton* AButton,
                                                        int& AImageIndex) const {
  TCustomImageList* own = AButton->Buttons()->Images();
  // Both conditions are needed: with an own list but ImageIndex -1, Delete still shows default
  // image 7.
  if (own && AButton->ImageIndex() >= 0) {
    AImageIndex = AButton->ImageIndex();
    return own;
  }
  AImageIndex = AButton->Index();
  return NavigatorImages();
}

// ---------------------------------------------------------------------------------------------
// Layout

void TcxNavigatorViewInfo::CalcLayout(int& AWidth, int& AHeight) {
  // Starts every layout from the host's rectangle; the incoming values of AWidth and AHeight are
  // not read.
  TRect rect;
  FOwner->GetNavigatorRect(rect);
  AWidth = rect.Width();
  AHeight = rect.Height();
  // Stays dirty on purpose: the new entries carry no enabled state or hint yet, and CheckLayout,
  // which reads them, clears the flag.
  FDirty = true;
  // Old indexes would point at other buttons after the rebuild. A press under way is dropped with
  // them, so the following MouseUp clicks nothing.
  FHotIndex = -1;
  FPressedIndex = -1;
  TcxNavigatorControlButtons* buttons = FOwner->GetNavigatorButtons();
  // Remembers the button itself before the entries are cleared, because its index may change when
  // other buttons are shown or hidden.
  const TcxNavigatorButton* focused = FFocusedIndex >= 0 && FFocusedIndex < ButtonCount()
                                          ? FButtons[size_t(FFocusedIndex)].Button
                                          : nullptr;
  FButtons.clear();
  if (buttons)
    for (int i = 0; i < buttons->ButtonCount(); ++i)
      if (buttons->Buttons(i)->Visible()) FButtons.push_back({buttons->Buttons(i), {}, false, {}});
  // The focused entry follows its button; a hidden one gives way to the first button.
  FFocusedIndex = FButtons.empty() ? -1 : 0;
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[size_t(i)].Button == focused) FFocusedIndex = i;

  const TcxCustomLookAndFeelPainterClass painter = Painter();
  const int count = ButtonCount();
  std::vector<int> widths(static_cast<size_t>(count));
  int total = 0, height = 0;
  for (int i = 0; i < count; ++i) {
    int imageIndex;
    TCustomImageList* images = GetButtonImages(FButtons[size_t(i)].Button, imageIndex);
    const TRect borders = painter->NavigatorButtonBorders(i, count);
    // The extra pixel leaves room for the shift of a pressed image. A 12 pixel image with borders
    // of 2 and 2 needs 17: it lies at 2 to 14, and pressed at 3 to 15, still clear of the right
    // border.
    widths[size_t(i)] = images->Width() + borders.Left + borders.Right + 1;
    total += widths[size_t(i)];
    height = std::max(height, images->Height() + borders.Top + borders.Bottom + 1);
  }
  AHeight = std::max(AHeight, height);
  int extra = 0;
  if (count > 0) {
    if (AWidth < total) AWidth = total;
    else {
      // The division drops the remainder, and the navigator gets narrower by it. Three buttons of
      // 20 in a width of 100 get 13 more each, so AWidth becomes 99.
      extra = (AWidth - total) / count;
      AWidth = count * extra + total;
    }
  } else AWidth = std::max(AWidth, 0);
  int left = rect.Left;
  for (int i = 0; i < count; ++i) {
    const int w = widths[size_t(i)] + extra;
    FButtons[size_t(i)].Bounds = TRect(left, rect.Top, left + w, rect.Top + AHeight);
    left += w;
  }
  FNavigatorBounds = TRect(rect.Left, rect.Top, rect.Left + AWidth, rect.Top + AHeight);
}

// Must run before entries are used for painting or hit testing. The states are read after
// CalcLayout because it creates the entries disabled and without hints.
void TcxNavigatorViewInfo::CheckLayout() {
  if (!FDirty) return;
  int width, height;
  CalcLayout(width, height);
  for (TcxNavigatorButtonViewInfo& b : FButtons) {
    b.Enabled = b.Button->GetInternalEnabled();
    b.Hint = b.Button->GetInternalHint();
  }
  FDirty = false;
}

void TcxNavigatorViewInfo::UpdateEnabledStates() {
  if (FDirty) return; // the next paint lays out and reads every state anyway
  for (int i = 0; i < ButtonCount(); ++i) {
    TcxNavigatorButtonViewInfo& b = FButtons[size_t(i)];
    const bool enabled = b.Button->GetInternalEnabled();
    const AnsiString hint = b.Button->GetInternalHint();
    if (enabled == b.Enabled && hint == b.Hint) continue;
    b.Enabled = enabled;
    b.Hint = hint;
    InvalidateButton(i);
  }
}

int TcxNavigatorViewInfo::GetButtonAt(const TPoint& P) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (PtInRect(FButtons[size_t(i)].Bounds, P)) return i;
  return -1;
}

// Disabled wins over everything. A pressed button looks pressed only while the mouse is over it,
// so sliding off releases its look and sliding back restores it.
TcxButtonState TcxNavigatorViewInfo::GetButtonState(int AIndex) const {
  if (!ButtonInfo(AIndex).Enabled) return cxbsDisabled;
  if (AIndex == FPressedIndex && AIndex == FHotIndex) return cxbsPressed;
  if (AIndex == FHotIndex) return cxbsHot;
  return cxbsNormal;
}

// ---------------------------------------------------------------------------------------------
// Painting

void TcxNavigatorViewInfo::Paint() {
  TCanvas* canvas = FOwner->GetNavigatorCanvas();
  // Returns before the layout check, so a dirty layout stays dirty until there is a canvas.
  if (!canvas) return;
  CheckLayout();
  FCanvas->SetCanvas(canvas);
  TcxCanvas* c = FCanvas.get();
  const TcxCustomLookAndFeelPainterClass painter = Painter();
  const int count = ButtonCount();
  const bool showFocus = FOwner->GetNavigatorShowFocus() && FOwner->IsNavigatorFocused();
  for (int i = 0; i < count; ++i) {
    const TcxNavigatorButtonViewInfo& b = FButtons[size_t(i)];
    if (!c->RectVisible(b.Bounds)) continue;
    const TcxButtonState state = GetButtonState(i);
    int imageIndex;
    TCustomImageList* images = GetButtonImages(b.Button, imageIndex);
    const TRect borders = painter->NavigatorButtonBorders(i, count);
    TRect image(0, 0, images->Width(), images->Height());
    // Centres the image in the whole button, not between its borders, so unequal borders can make
    // the test below fail even when the size would do.
    const int left = (b.Bounds.Left + b.Bounds.Right - image.Right) / 2;
    const int top = (b.Bounds.Top + b.Bounds.Bottom - image.Bottom) / 2;
    OffsetRect(image, left, top);
    const bool fits = image.Left >= b.Bounds.Left + borders.Left &&
                      image.Top >= b.Bounds.Top + borders.Top &&
                      image.Right <= b.Bounds.Right - borders.Right - 1 &&
                      image.Bottom <= b.Bounds.Bottom - borders.Bottom - 1;
    if (!fits)
      image = TRect(b.Bounds.Left + borders.Left, b.Bounds.Top + borders.Top,
                    b.Bounds.Right - borders.Right - 1, b.Bounds.Bottom - borders.Bottom - 1);
    // Shifted after the fit test, so pressing a button does not change which way its image is
    // drawn.
    if (state == cxbsPressed) OffsetRect(image, 1, 1);
    // The frame and face first, the image over them.
    painter->DrawNavigatorButton(c, b.Bounds, clWindow, i, count, state);
    if (fits)
      DrawImageListGlyph(c, images, imageIndex, image, painter->ButtonFaceColor(state),
                         state != cxbsDisabled);
    else // the image keeps to its rectangle when the button is too small for it
      DrawClippedImageListGlyph(c, images, imageIndex, image, image, false,
                                painter->ButtonFaceColor(state), state != cxbsDisabled);
    if (showFocus && i == FFocusedIndex)
      c->DrawFocusRect(TRect(image.Left - 1, image.Top - 1, image.Right + 1, image.Bottom + 1));
  }
  // Drawn after the buttons so that they do not cover the frame. An enabled in-place navigator
  // keeps the text colour even when selected.
  if (painter->PainterKind() == pkUltraFlat) {
    TWinControl* control = FOwner->GetNavigatorControl();
    const bool enabled = !control || control->Enabled();
    TColor color = clBtnShadow;
    if (InPlace && enabled) color = clBtnText;
    else if (FSelected ||
             (!InPlace && enabled && control && control->ComponentState().Contains(csDesigning)))
      color = clHighlight;
    c->FrameRect(FNavigatorBounds, color);
  }
  // Takes the navigator out of the clip region, so what the host paints later on this canvas does
  // not overwrite it; it must therefore come last.
  if (InPlace) c->ExcludeClipRect(FNavigatorBounds);
}

// Does nothing before the host has a window handle. The background is not erased.
void TcxNavigatorViewInfo::InvalidateRect(const TRect& R) {
  TWinControl* control = FOwner->GetNavigatorControl();
  if (control && control->HandleAllocated()) ::InvalidateRect(control->Handle(), &R, false);
}

// Ignores -1 and other indexes outside the list, so callers can pass the hot, pressed or focused
// index unchecked.
void TcxNavigatorViewInfo::InvalidateButton(int AIndex) {
  if (AIndex >= 0 && AIndex < ButtonCount()) InvalidateRect(FButtons[size_t(AIndex)].Bounds);
}

// FSelected affects only the ultra-flat frame, so other painters skip it, and a change excludes
// the buttons' inner area from the repaint.
void TcxNavigatorViewInfo::UpdateSelected() {
  if (Painter()->PainterKind() != pkUltraFlat) return;
  const bool selected = FHotIndex >= 0 || FPressedIndex >= 0 || FOwner->IsNavigatorFocused();
  if (!SetIfChanged(FSelected, selected)) return;
  TWinControl* control = FOwner->GetNavigatorControl();
  if (control && control->HandleAllocated()) {
    const TRect& r = FNavigatorBounds;
    InvalidateRectExcept(control->Handle(), r,
                         TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), false);
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TcxNavigatorViewInfo::MouseDown(int X, int Y) {
  CheckLayout();
  HideHint();
  const int index = GetButtonAt(TPoint(X, Y));
  // A press on a disabled button still hides the hint but takes neither the press nor the focus.
  if (index >= 0 && FButtons[size_t(index)].Enabled) {
    FPressedIndex = index;
    // A press can arrive without a move before it, and both the pressed look and the repeat need
    // the hot index to match.
    FHotIndex = index;
    InvalidateButton(FFocusedIndex);
    FFocusedIndex = index;
    // Earlier ticks leave the interval at 100 ms, so the longer first delay is set again for each
    // press.
    FPressTimer->SetInterval(FirstRepeatDelay);
    FPressTimer->SetEnabled(true);
    InvalidateButton(index);
  }
  UpdateSelected();
}

void TcxNavigatorViewInfo::MouseMove(int X, int Y) {
  CheckLayout();
  const int index = GetButtonAt(TPoint(X, Y));
  if (index != FHotIndex) {
    // Disabled buttons look the same hot or not, so they are not repainted.
    if (FHotIndex >= 0 && FButtons[size_t(FHotIndex)].Enabled) InvalidateButton(FHotIndex);
    if (index >= 0 && FButtons[size_t(index)].Enabled) InvalidateButton(index);
    FHotIndex = index;
    if (FHotIndex < 0) HideHint();
    else if (FHintWindow) ShowHint();
    else {
      FHintTimer->SetEnabled(false);
      FHintTimer->SetEnabled(true);
    }
  }
  UpdateSelected();
}

void TcxNavigatorViewInfo::MouseUp(int X, int Y) {
  // Clears the press before the click runs, and clicks last, because a click handler may cause a
  // new layout that replaces the entries.
  FPressTimer->SetEnabled(false);
  const int pressed = FPressedIndex;
  FPressedIndex = -1;
  InvalidateButton(pressed);
  FHintTimer->SetEnabled(true);
  UpdateSelected();
  // Released away from the button it was pressed on: the operator changed his mind.
  if (pressed < 0 || GetButtonAt(TPoint(X, Y)) != pressed) return;
  FButtons[size_t(pressed)].Button->Click();
}

void TcxNavigatorViewInfo::PressTimerTick(TObject*) {
  // The timer runs for any pressed button, but only Prior and Next act on it. Next held for 650 ms
  // clicks at 400, 500 and 600 ms and once more on release, if no layout drops the press. Off the
  // button the ticks go on without clicking, so the repeat resumes when the mouse returns.
  FPressTimer->SetInterval(NextRepeatDelay);
  if (FPressedIndex < 0 || FPressedIndex != FHotIndex) return;
  const TcxNavigatorButtonViewInfo& b = FButtons[size_t(FPressedIndex)];
  if (!b.Enabled || !Repeats(b.Button)) return;
  // A failing action stops the repeat; the failure goes on to the caller.
  TScopeExit stop([this] { FPressTimer->SetEnabled(false); });
  b.Button->Click();
  stop.Dismiss();
}

// ---------------------------------------------------------------------------------------------
// Hints

void TcxNavigatorViewInfo::HideHint() {
  // Stops the delay too, otherwise a pending tick would bring the hint back.
  FHintTimer->SetEnabled(false);
  FHintWindow.reset();
  FShownHint = AnsiString();
}

void TcxNavigatorViewInfo::HintTimerTick(TObject*) { ShowHint(); }

void TcxNavigatorViewInfo::ShowHint() {
  // Hides first, so each early return below leaves no hint showing, and the timer fires once per
  // delay instead of repeating.
  HideHint();
  if (FHotIndex < 0 || FHotIndex >= ButtonCount() || !FOwner->GetNavigatorShowHints()) return;
  // Asks the button again instead of using the entry's stored hint, which may be out of date.
  const AnsiString text = ShortHint(FButtons[size_t(FHotIndex)].Button->GetInternalHint());
  if (text.empty()) return;
  TWinControl* control = FOwner->GetNavigatorControl();
  // A host in an inactive form shows no hint; a host without a parent form is not held back.
  if (TCustomForm* form = control ? GetParentForm(control) : nullptr)
    if (form->HandleAllocated() && !form->Active()) return;
  TClass cls = Application ? Application->HintWindowClass() : nullptr;
  // The application may supply its own hint window class, which must descend from THintWindow for
  // the cast below. Created without an owner, the window belongs to FHintWindow alone.
  std::unique_ptr<TObject> made =
      TClassRef<THintWindow, TComponent>(cls ? cls : THintWindow::StaticClass()).Create(nullptr);
  FHintWindow.reset(static_cast<THintWindow*>(made.release()));
  if (Application) FHintWindow->SetColor(Application->HintColor());
  TPoint p;
  GetCursorPos(&p);
  TRect r =
      FHintWindow->CalcHintRect(Screen ? Screen->Width() : std::numeric_limits<int>::max(), text);
  // Moves the hint below the cursor: with the mouse at Y 300 and a cursor height of 32, it is
  // moved down by 332.
  OffsetRect(r, p.X, p.Y + GetSystemMetrics(SM_CYCURSOR));
  FHintWindow->ActivateHint(r, text);
  FShownHint = text;
}
