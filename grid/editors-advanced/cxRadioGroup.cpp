// The owner-drawn radio button.

#include "grid/editors-advanced/cxRadioGroup.h"

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/user/WinUser.h"

// Paints a radio button itself and tracks its hot and pressed look. Mouse, enable and leave events
// end in UpdateButtonState, which derives the state from the pointer and invalidates the glyph
// area when it changes. PaintButton then draws glyph, background, caption and focus rectangle, and
// stores FGlyphRect, which the later partial repaints depend on. A helper object registered with
// the mouse tracking reports the pointer leaving, and it must be unregistered before the button
// goes.
BEGIN_PUBLISHED(TcxRadioButton, TRadioButton)
  PUBLISH_PROPERTY_READONLY(LookAndFeel)
  PUBLISH_PROPERTY_DEFAULT(ParentBackground, true)
  PUBLISH_PROPERTY_DEFAULT(WordWrap, false)
END_PUBLISHED(TcxRadioButton, TRadioButton)

namespace {
// The themed radio part and its states, by radio button state: unchecked normal 1, hot 2,
// pressed 3, disabled 4; checked the same plus 4.
constexpr int BP_RADIOBUTTON = 2;
// The table is indexed by the enumeration's order, so reordering TcxRadioButtonState means
// reordering it too. Checked and hot gives Unchecked[1] + 4 = 6.
int ThemedRadioState(TcxRadioButtonState AState, bool AChecked) {
  static const int Unchecked[] = {4, 2, 1, 3}; // disabled, hot, normal, pressed
  return Unchecked[AState] + (AChecked ? 4 : 0);
}
} // namespace

// Maps by name rather than by cast, so the two enumerations need not share an order. rbsNormal
// takes the default branch.
TcxButtonState RadioButtonStateToButtonState(TcxRadioButtonState AState) {
  switch (AState) {
  case rbsDisabled: return cxbsDisabled;
  case rbsHot: return cxbsHot;
  case rbsPressed: return cxbsPressed;
  default: return cxbsNormal;
  }
}

// Answers the mouse-tracking timer: the pointer left the button.
class TcxRadioButtonMouseTracker : public TInterfacedPersistent, public IcxMouseTrackingCaller {
public:
  explicit TcxRadioButtonMouseTracker(TcxRadioButton* AButton) : FButton(AButton) {}
  void MouseLeave() override { FButton->DoMouseLeave(); }

private:
  // Not owned: the button owns this tracker and therefore outlives it.
  TcxRadioButton* FButton;
};

TcxRadioButton::TcxRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  style.Include(csParentBackground);
  SetControlStyle(style);
  FControlCanvas = std::make_unique<TControlCanvas>();
  FControlCanvas->SetControl(this);
  // Wraps the control canvas by plain pointer, so that canvas must be created first and destroyed
  // last, which the order of the fields ensures.
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(MakeEvent<&TcxRadioButton::LookAndFeelChangedHandler>(this));
  FMouseTracker = std::make_unique<TcxRadioButtonMouseTracker>(this);
}

TcxRadioButton::~TcxRadioButton() {
  // Ends the tracking while the tracker still exists, since the fields are destroyed only after
  // this body.
  EndMouseTracking(FMouseTracker.get());
  FLookAndFeel->SetOnChanged(nullptr);
}

void TcxRadioButton::SetWordWrap(bool Value) {
  if (SetIfChanged(FWordWrap, Value)) Invalidate();
}

void TcxRadioButton::LookAndFeelChangedHandler(TcxLookAndFeel*, TcxLookAndFeelValues) {
  LookAndFeelChanged();
}

void TcxRadioButton::LookAndFeelChanged() { Invalidate(); }

void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  if (!Checked()) {
    // Entering by the keyboard checks the button, with one Click for it.
    FClicksDisabled = true;
    SetChecked(true);
    FClicksDisabled = false;
    if (!ComponentState().Contains(csLoading)) TButtonControl::Click();
  }
}

// Tests run from strongest to weakest: disabled beats design time, which beats capture. With the
// mouse captured, dragging off the button turns pressed into hot, and dragging back makes it
// pressed again.
void TcxRadioButton::UpdateButtonState(int, TShiftState AShift, TPoint P) {
  TcxRadioButtonState state;
  const bool inside = PtInRect(ClientRect(), P);
  if (!Enabled()) state = rbsDisabled;
  else if (ComponentState().Contains(csDesigning)) state = rbsNormal;
  else if (MouseCapture()) state = inside ? rbsPressed : rbsHot;
  else {
    const bool held =
        AShift.Contains(ssLeft) || AShift.Contains(ssRight) || AShift.Contains(ssMiddle);
    state = !inside || held ? rbsNormal : rbsHot;
  }
  // Mouse moves arrive in quick succession, so an unchanged state must not cause a repaint.
  if (state == FButtonState) return;
  FButtonState = state;
  TRect r = FGlyphRect;
  // One pixel more on each side than the glyph; the caption is left alone because its look does
  // not depend on this state.
  InflateRect(r, 1, 1);
  if (HandleAllocated()) InvalidateRect(Handle(), &r, false);
}

// For messages that carry no pointer position: it asks the system for the cursor and converts the
// point to client coordinates.
void TcxRadioButton::RecomputeStateFromCursor() {
  TPoint p;
  GetCursorPos(&p);
  UpdateButtonState(0, GetCurrentShiftState(), ScreenToClient(p));
}

void TcxRadioButton::DoMouseLeave() {
  // The point (-1, -1) lies outside every client rectangle, so an enabled button without capture
  // becomes normal.
  UpdateButtonState(0, {}, TPoint(-1, -1));
  EndMouseTracking(FMouseTracker.get());
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  // Runs after the inherited handling, because the state depends on the mouse capture, which that
  // handling can change.
  UpdateButtonState(TranslateMouseButton(Button), Shift, Point(X, Y));
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateButtonState(TranslateMouseButton(Button), Shift, Point(X, Y));
}

void TcxRadioButton::MouseMove(TShiftState Shift, int X, int Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateButtonState(0, Shift, Point(X, Y));
  // Renewed on each move, so that the leave is noticed even when no CM_MOUSELEAVE arrives.
  BeginMouseTracking(this, ClientRect(), FMouseTracker.get());
}

void TcxRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Claims the background as erased: PaintButton covers the whole client area, and a separate
  // erase would flicker.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case CM_ENABLEDCHANGED:
    TRadioButton::Dispatch(Message);
    RecomputeStateFromCursor();
    // The state change alone repaints just the glyph, but the caption colour depends on Enabled as
    // well.
    Invalidate();
    return;
  case CM_MOUSEENTER:
    TRadioButton::Dispatch(Message);
    RecomputeStateFromCursor();
    BeginMouseTracking(this, ClientRect(), FMouseTracker.get());
    return;
  case CM_MOUSELEAVE:
    TRadioButton::Dispatch(Message);
    DoMouseLeave();
    return;
  case BM_SETCHECK: {
    // The inherited code must store the new check first, then the glyph is enough to repaint.
    TRadioButton::Dispatch(Message);
    TRect r = FGlyphRect;
    if (HandleAllocated()) InvalidateRect(Handle(), &r, false);
    return;
  }
  case CM_SYSCOLORCHANGE:
    TRadioButton::Dispatch(Message);
    // The images are shared and were rendered in the old system colours, so they are dropped to be
    // rendered anew.
    RadioButtonImageList()->ClearImages();
    Invalidate();
    return;
  default: TRadioButton::Dispatch(Message);
  }
}

// A negative margin widens the rectangle. For a single-line caption right of a non-native glyph,
// (13, 0, 100, 20) becomes (18, -1, 100, 20).
void TcxRadioButton::AdjustCaptionRect(TRect& R, bool ANative) {
  struct TMargins {
    int L, T, R, B;
  };
  TMargins m;
  const bool right = Alignment() == taRightJustify;
  if (IsInplace()) m = ANative ? TMargins{3, 0, 0, 0} : TMargins{5, 0, 1, 0};
  else if (!FWordWrap)
    m = right ? (ANative ? TMargins{3, -1, 0, 0} : TMargins{5, -1, 0, 0})
              : (ANative ? TMargins{0, -1, 1, 0} : TMargins{2, -1, 1, 0});
  else
    m = right ? (ANative ? TMargins{3, -1, 0, 0} : TMargins{5, -1, 2, 0})
              : (ANative ? TMargins{0, -1, 3, 0} : TMargins{2, -1, 6, 0});
  R.Left += m.L;
  R.Top += m.T;
  R.Right -= m.R;
  R.Bottom -= m.B;
}

void TcxRadioButton::DrawButton(TCanvas* Canvas) {
  // The wrapper is lent to the canvas being painted on and afterwards returned to the control's
  // own.
  FCanvas->SetCanvas(Canvas);
  PaintButton(FCanvas.get());
  FCanvas->SetCanvas(FControlCanvas.get());
}

void TcxRadioButton::PaintButton(TcxCanvas* ACanvas) {
  // A null handle, from a non-native look or a theme that does not open, selects the image branch
  // throughout.
  const HTHEME theme = FLookAndFeel->NativeStyle() ? OpenTheme(totButton) : HTHEME();
  const bool native = bool(theme);
  const int themedState = ThemedRadioState(FButtonState, Checked());
  // The shared image size stands in when the theme gives no part size.
  TSize glyph{RadioButtonGeometry().Width, RadioButtonGeometry().Height};
  if (native) {
    SIZE s{};
    if (GetThemePartSize(theme, ACanvas->Handle(), BP_RADIOBUTTON, themedState, nullptr, TS_TRUE,
                         &s) == S_OK)
      glyph = TSize{int(s.cx), int(s.cy)};
  }
  const TRect client = ClientRect();
  const bool captionRight = Alignment() == taRightJustify;
  // Centres the glyph vertically: a height of 21 and a glyph of 13 give y = 4. With the caption on
  // the left, a client width of 100 puts x at 87.
  const int y = (Height() - glyph.cy) / 2;
  const int x = captionRight ? (native || IsInplace() ? 0 : 1) : client.Right - glyph.cx;
  FGlyphRect = TRect(x, y, x + glyph.cx, y + glyph.cy);

  if (native) {
    if (IsInplace() || !ParentBackground()) {
      ACanvas->Brush()->SetColor(Color());
      ACanvas->FillRect(client);
    } else {
      // Themed glyphs may be partly transparent, so the parent's background has to be in place
      // before the part is drawn.
      DrawThemeParentBackground(Handle(), ACanvas->Handle(), &client);
    }
    DrawThemeBackground(theme, ACanvas->Handle(), BP_RADIOBUTTON, themedState, &FGlyphRect,
                        nullptr);
  } else {
    const TcxPainterKind kind = TcxPainterKind(FLookAndFeel->Kind());
    RadioButtonImageList()->DrawGlyph(ACanvas, x, y, false, Color(),
                                      ComponentState().Contains(csDesigning), Focused(), Checked(),
                                      RadioButtonStateToButtonState(FButtonState), kind);
    std::unique_ptr<TcxRegion> saved = ACanvas->GetClipRegion();
    // The glyph is already drawn, so it is cut out of the clip region to keep the fill from wiping
    // it. The saved region is put back before the caption is drawn.
    ACanvas->ExcludeClipRect(FGlyphRect);
    ACanvas->Brush()->SetColor(Color());
    ACanvas->FillRect(client);
    ACanvas->SetClipRegion(saved.get(), roSet);
  }

  const AnsiString caption = Caption();
  ACanvas->SetFont(Font());
  // Must follow SetFont, which would overwrite the grey; the control's own font is not written to.
  if (!Enabled()) ACanvas->Font()->SetColor(clBtnShadow);
  TRect r = captionRight ? TRect(FGlyphRect.Right, 0, client.Right, client.Bottom)
                         : TRect(0, 0, FGlyphRect.Left, client.Bottom);
  AdjustCaptionRect(r, native);
  const TcxTextFlags flags = cxAlignLeft | cxAlignVCenter | cxShowPrefix |
                             (FWordWrap ? cxWordBreak | cxDontClip : cxSingleLine);
  // A clear brush lets the background painted above show behind the letters; the solid style is
  // restored for later drawing.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(caption, r, flags, true);
  ACanvas->Brush()->SetStyle(bsSolid);

  if (Focused() && !caption.empty()) {
    TRect f = r;
    // Shrinks the frame from the caption area to the measured text, using the same flags so that
    // it matches the drawn lines.
    ACanvas->CalculateTextRect(caption, f, flags);
    InflateRect(f, 1, 1);
    ++f.Bottom;
    if (IsInplace()) {
      // In place, the frame keeps one pixel off the cell's top and bottom: at a height of 20 it
      // stays within 1 and 19.
      f.Top = std::max(f.Top, 1);
      f.Bottom = std::min(f.Bottom, Height() - 1);
    } else {
      f.Left = std::max(f.Left, 0);
      f.Top = std::max(f.Top, 0);
      // A caption on the left may measure wider than its room, and the frame must not run into the
      // glyph.
      if (!captionRight) f.Right = std::min(f.Right, FGlyphRect.Left);
    }
    ACanvas->Brush()->SetColor(Color());
    ACanvas->DrawFocusRect(f);
  }
}
