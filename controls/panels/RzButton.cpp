/*
 * Paints a small windowless button and turns mouse presses into clicks. Paint picks a drawing
 * routine by FStyle, and each routine branches again on themes and the flat look; a glyph is laid
 * over the face only in style cbsNone. MouseDown sets FDown and may start the repeat timer,
 * TimerExpired clicks while the button is held, and MouseUp clears the state before it clicks.
 * FDown, FMouseOver and FEnabled together choose the look, so code that changes one of them has to
 * ask for a repaint as well.
 */
#include "controls/panels/RzButton.h"

#include <memory>

#include "controls/panels/RzGrafx.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

// The defaults listed here repeat the starting values set by the constructor and the field
// initialisers, such as 100 for Delay and 400 for InitialDelay; keep both places in step.
BEGIN_PUBLISHED(TRzControlButton, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
  PUBLISH_PROPERTY(Glyph)
  PUBLISH_PROPERTY_DEFAULT(NumGlyphs, TNumGlyphs(1))
  PUBLISH_PROPERTY_DEFAULT(Delay, Word(100))
  PUBLISH_PROPERTY_DEFAULT(InitialDelay, Word(400))
  PUBLISH_PROPERTY_DEFAULT(RepeatClicks, false)
  PUBLISH_PROPERTY_DEFAULT(Style, cbsNone)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzControlButton, TGraphicControl)

TRzControlButton::TRzControlButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(new TBitmap) {
  // Repeating depends on this style: TimerExpired clicks only while the button holds the mouse
  // capture.
  SetControlStyle(TControlStyle{csCaptureMouse});
  FWidth = 17;
  FHeight = 21;
  FColor = clBtnFace;
  FParentColor = false;
  FGlyph->SetOnChange(MakeEvent<&TRzControlButton::GlyphChanged>(this));
}

TRzControlButton::~TRzControlButton() {
  // The handler is unhooked first so that no change event can reach the button while its bitmap is
  // being destroyed.
  FGlyph->SetOnChange(nullptr);
  delete FGlyph;
}

bool TRzControlButton::Themed() const { return ThemeServices().ThemesEnabled(); }

// The designer counts as hot so that a flat button shows its frame there.
bool TRzControlButton::Hot() const {
  return FDown || (FMouseOver && FEnabled) || ComponentState().Contains(csDesigning);
}

void TRzControlButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Repaint();
}

void TRzControlButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TRzControlButton::SetNumGlyphs(TNumGlyphs Value) {
  // The lower bound matters most, because GetGlyphSize divides by this count.
  Value = TNumGlyphs(std::clamp<int>(Value, 1, 4));
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TRzControlButton::SetStyle(TRzControlButtonStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

// Guesses the cell count from square cells: 64 x 16 gives 4, while 80 x 16 would give 5 and falls
// back to 1. A width that is no multiple of the height keeps the old count. Since a new picture
// can overwrite the count, set NumGlyphs after Glyph.
void TRzControlButton::GlyphChanged(TObject*) {
  const int w = FGlyph->Width(), h = FGlyph->Height();
  if (h != 0 && w % h == 0) {
    const int n = w / h;
    FNumGlyphs = TNumGlyphs(n < 5 && n > 0 ? n : 1);
  }
  Invalidate();
}

TSize TRzControlButton::GetGlyphSize() const {
  if (FGlyph->Empty()) return TSize(0, 0);
  return TSize(FGlyph->Width() / FNumGlyphs, FGlyph->Height());
}

// ---------------------------------------------------------------------------------------------
// Painting

void TRzControlButton::DrawFace(TRect& Rect) {
  TCanvas* c = Canvas();
  if (Themed()) {
    if (FFlat && !Hot()) {
      c->Brush()->SetColor(FColor);
      c->FillRect(Rect);
    } else {
      constexpr int SBP_THUMBBTNHORZ = 2;
      // Pressed wins over hot and hot over disabled, so a disabled button in the designer gets
      // state 2, not 4.
      const int state = FDown ? 3 : Hot() ? 2 : !FEnabled ? 4 : 1;
      TRect r(Rect.Left - 1, Rect.Top - 2, Rect.Right + 2, Rect.Bottom + 2);
      // Drawn through a work bitmap so that the element's own border lies outside the button.
      TBitmap work;
      work.SetSize(Rect.Width(), Rect.Height());
      // The present background is copied in first, so pixels the theme element leaves undrawn keep
      // it.
      BitBlt(work.Canvas()->Handle(), 0, 0, Rect.Width(), Rect.Height(), c->Handle(), Rect.Left,
             Rect.Top, SRCCOPY);
      // Moves the enlarged rectangle into bitmap coordinates: for a 17 x 21 button at the origin
      // it is (-1, -2, 19, 23), and the bitmap cuts off the overhang.
      OffsetRect(r, -Rect.Left, -Rect.Top);
      ThemeServices().DrawElement(work.Canvas()->Handle(), {teScrollBar, SBP_THUMBBTNHORZ, state},
                                  r);
      BitBlt(c->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), work.Canvas()->Handle(),
             0, 0, SRCCOPY);
    }
    InflateRect(Rect, -2, -2);
    return;
  }
  if (FFlat) {
    // An idle flat button has no frame, so Rect stays at full size; a hot one loses a pixel on
    // each side.
    if (Hot()) Rect = PaintStyledFrameAll(c, Rect, FDown ? fsStatus : fsPopup);
    c->Brush()->SetColor(FColor);
    c->FillRect(Rect);
    return;
  }
  if (FDown) Rect = PaintFrameSides(c, Rect, clBtnShadow, clBtnShadow, sdAllSides());
  else Rect = PaintStyledFrameAll(c, Rect, fsButtonUp);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect);
}

void TRzControlButton::DrawArrowButton(TRect& Rect) {
  // Directions of the shared arrow: 0 up, 1 down, 2 left, 3 right.
  static const int Directions[] = {0, 2, 0, 3, 1, 0};
  // Indexed by the order of TRzControlButtonStyle: cbsDown is 4 and gives 1, down. Reordering the
  // enum breaks this table and Parts below.
  const int dir = Directions[FStyle];
  TCanvas* c = Canvas();
  if (Themed()) {
    if (FFlat && !Hot()) {
      c->Brush()->SetColor(FColor);
      c->FillRect(Rect);
      PaintDirectionGlyph(c, Rect, true, dir, false, FEnabled);
      return;
    }
    constexpr int SPNP_UP = 1, SPNP_DOWN = 2, SPNP_UPHORZ = 3, SPNP_DOWNHORZ = 4;
    // The first and last entries are fillers, since Paint sends cbsNone and cbsDropDown to other
    // routines.
    static const int Parts[] = {0, SPNP_DOWNHORZ, SPNP_UP, SPNP_UPHORZ, SPNP_DOWN, 0};
    const int state = FDown ? 3 : Hot() ? 2 : !FEnabled ? 4 : 1;
    ThemeServices().DrawElement(c->Handle(), {teSpin, Parts[FStyle], state}, Rect);
    return;
  }
  DrawFace(Rect);
  PaintDirectionGlyph(c, Rect, false, dir, FDown, FEnabled);
}

void TRzControlButton::DrawDropDownButton(TRect& Rect) {
  TCanvas* c = Canvas();
  if (Themed()) {
    if (FFlat && !Hot()) {
      c->Brush()->SetColor(FColor);
      c->FillRect(Rect);
      PaintDropDownGlyph(c, Rect, true, false, FEnabled);
      return;
    }
    constexpr int CP_DROPDOWNBUTTON = 1;
    const int state = FDown ? 3 : Hot() ? 2 : !FEnabled ? 4 : 1;
    InflateRect(Rect, 1, 1);
    ThemeServices().DrawElement(c->Handle(), {teComboBox, CP_DROPDOWNBUTTON, state}, Rect);
    return;
  }
  DrawFace(Rect);
  PaintDropDownGlyph(c, Rect, false, FDown, FEnabled);
}

void TRzControlButton::DrawGlyph(const TRect& Rect) {
  const TSize sz = GetGlyphSize();
  if (sz.cx <= 0 || sz.cy <= 0) return;
  // Cell 1 is the disabled picture when the strip has one; otherwise a disabled button shows cell
  // 0. Further cells are not drawn here.
  const int cell = FNumGlyphs >= 2 && !FEnabled ? 1 : 0;
  const TRect src(cell * sz.cx, 0, (cell + 1) * sz.cx, sz.cy);
  // The cell's bottom-left pixel is its transparent colour.
  const TColor transparent = FGlyph->Canvas()->Pixels(src.Left, src.Bottom - 1);
  TCanvas* c = Canvas();
  TBitmap work;
  work.SetSize(sz.cx, sz.cy);
  // The face is copied in first so that it shows through the transparent pixels, and the finished
  // cell reaches the screen in one step.
  BitBlt(work.Canvas()->Handle(), 0, 0, sz.cx, sz.cy, c->Handle(), Rect.Left, Rect.Top, SRCCOPY);
  StretchDrawTransparent(work.Canvas(), FGlyph, TRect(0, 0, sz.cx, sz.cy), src, transparent);
  BitBlt(c->Handle(), Rect.Left, Rect.Top, sz.cx, sz.cy, work.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TRzControlButton::Paint() {
  TRect r = ClientRect();
  switch (FStyle) {
  case cbsNone: DrawFace(r); break;
  case cbsDropDown: DrawDropDownButton(r); break;
  default: DrawArrowButton(r); break;
  }
  if (FStyle != cbsNone || FGlyph->Empty()) return;
  InflateRect(r, -1, -1);
  const TSize sz = GetGlyphSize();
  TRect g = CenteredRect(r, sz.cx, sz.cy);
  // A pressed glyph moves one pixel right, and also one down on the classic face.
  if (FDown) OffsetRect(g, 1, Themed() ? 0 : 1);
  DrawGlyph(g);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TRzControlButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && FEnabled) {
    if (!FDown) {
      FDown = true;
      Invalidate();
    }
    FDragging = true;
  }
  if (FRepeatClicks) {
    if (!FRepeatTimer) {
      FRepeatTimer = new TTimer(this);
      FRepeatTimer->SetOnTimer(MakeEvent<&TRzControlButton::TimerExpired>(this));
    }
    // Stopping the timer before setting the interval makes each press wait the full initial delay.
    // With the defaults, a button held for 650 ms clicks at about 400, 500 and 600 ms.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(FInitialDelay);
    FRepeatTimer->SetEnabled(true);
  }
}

void TRzControlButton::TimerExpired(TObject*) {
  // The first tick switches from the initial delay to the repeat delay; later ticks pick up a
  // changed Delay.
  FRepeatTimer->SetInterval(FDelay);
  if (FDown && MouseCapture()) {
    // The timer must not keep firing into a handler that failed; the error goes on up.
    TScopeExit stop([this] { FRepeatTimer->SetEnabled(false); });
    Click();
    // Reached only when Click returns normally; an exception leaves the guard armed, and it stops
    // the timer.
    stop.Dismiss();
  }
}

void TRzControlButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (FDragging) {
    FDragging = false;
    // The state is reset and repainted before Click, so the handler sees a released button.
    // Letting go outside the bounds cancels this click.
    FDown = false;
    FMouseOver = false;
    Repaint();
    if (X >= 0 && X < FWidth && Y >= 0 && Y < FHeight) Click();
    SyncHover();
  }
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TRzControlButton::SyncHover() {
  // A classic face that is not flat looks the same with or without the pointer, so there is
  // nothing to bring up to date.
  if (!(FFlat || Themed()) || !FEnabled) return;
  TPoint p;
  GetCursorPos(&p);
  // The click handler may have moved or covered the button, so hover is worked out from the
  // cursor's actual position.
  if (FindDragTarget(p, false) == this) Perform(CM_MOUSEENTER, 0, 0);
  else Perform(CM_MOUSELEAVE, 0, 0);
}

void TRzControlButton::MouseEnter() {
  if (ComponentState().Contains(csDesigning)) return;
  FMouseOver = true;
  TGraphicControl::MouseEnter();
  if (FFlat || Themed()) Repaint();
}

void TRzControlButton::MouseLeave() {
  if (ComponentState().Contains(csDesigning)) return;
  FMouseOver = false;
  TGraphicControl::MouseLeave();
  if (FFlat || Themed()) Repaint();
}
