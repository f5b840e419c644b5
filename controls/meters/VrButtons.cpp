/*
 * Two buttons that track the press themselves and draw into BitmapCanvas, between
 * PrepareBackground and the inherited Paint. FTracking says that a mouse press began on the
 * button, FDown that it is shown pressed; a move off the button lifts it, so a release there is no
 * click. The shadow button takes its hit area from the last Paint, while the power button computes
 * its LED and caption rectangles in UpdateLayout and Paint only reads them. The power button also
 * toggles FActive on a click or on the space key.
 */
#include "controls/meters/VrButtons.h"

#include "controls/meters/VrSysUtils.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TVrShadowBrush, TBrush)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clBlack, ColorTypeInfo)
END_PUBLISHED(TVrShadowBrush, TBrush)
BEGIN_PUBLISHED(TVrShadowPen, TPen)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clLime, ColorTypeInfo)
END_PUBLISHED(TVrShadowPen, TPen)

BEGIN_PUBLISHED(TVrShadowButton, TVrGraphicImageControl)
  PUBLISH_PROPERTY(Brush)
  PUBLISH_PROPERTY(Pen)
  PUBLISH_PROPERTY_DEFAULT(Depth, 4)
  PUBLISH_PROPERTY_DEFAULT(DepthAdjust, 2)
  PUBLISH_PROPERTY_DEFAULT_AS(ShadowColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(ShadowOutline, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Style, ssRoundRect)
  PUBLISH_PROPERTY_DEFAULT(Direction, sdBottomRight)
  PUBLISH_PROPERTY_DEFAULT(TextAlign, vtaCenter)
  PUBLISH_PROPERTY_DEFAULT_AS(DisabledTextColor, clInactiveCaption, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TVrShadowButton, TVrGraphicImageControl)

BEGIN_PUBLISHED(TVrPowerButton, TVrCustomImageControl)
  PUBLISH_PROPERTY_DEFAULT(Active, false)
  PUBLISH_PROPERTY_DEFAULT(LedWidth, 12)
  PUBLISH_PROPERTY_DEFAULT(LedHeight, 12)
  PUBLISH_PROPERTY_DEFAULT(Layout, ImageLeft)
  PUBLISH_PROPERTY_DEFAULT(Margin, -1)
  PUBLISH_PROPERTY_DEFAULT(Spacing, 5)
  PUBLISH_PROPERTY(Palette)
  PUBLISH_PROPERTY_DEFAULT_AS(FocusColor, clBlue, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(OutlineColor, clBlack, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(OutlineWidth, Byte(1))
  PUBLISH_PROPERTY_DEFAULT_AS(HighlightColor, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(ShadowColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, Byte(2))
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TVrPowerButton, TVrCustomImageControl)

namespace {
// DrawText placement of each caption alignment (always one line).
const UINT AlignmentFlags[] = {
    DT_LEFT | DT_VCENTER, DT_CENTER | DT_VCENTER, DT_RIGHT | DT_VCENTER,
    DT_LEFT | DT_TOP,     DT_CENTER | DT_TOP,     DT_RIGHT | DT_TOP,
    DT_LEFT | DT_BOTTOM,  DT_CENTER | DT_BOTTOM,  DT_RIGHT | DT_BOTTOM,
};

// The direction of the shadow from the face, one unit per axis.
struct TShadowSide {
  // Each is -1 or 1 and is multiplied by a distance in Paint; negative means left or up.
  int DX, DY;
};
// Indexed by FDirection, so the rows must keep the order of that enum: up-left, up-right,
// down-left, down-right.
const TShadowSide ShadowSides[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
} // namespace

// ---------------------------------------------------------------------------------------------
// TVrShadowButton

TVrShadowButton::TVrShadowButton(TComponent* AOwner)
    : TVrGraphicImageControl(AOwner), FBrush(new TVrShadowBrush), FPen(new TVrShadowPen) {
  // The release is handled here, not by the platform's click dispatch; a double click is a
  // second press.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque} -
                  TControlStyle{csDoubleClicks, csClickEvents});
  SetBounds(Left(), Top(), 110, 30);
  Font()->SetColor(clWhite);
  SetParentColor(true);
  SetParentFont(false);
  // Brush and pen can be changed in place through their own setters, so the repaint has to come
  // from their change events.
  FBrush->SetOnChange(MakeEvent<&TVrShadowButton::StyleChanged>(this));
  FPen->SetOnChange(MakeEvent<&TVrShadowButton::StyleChanged>(this));
}

TVrShadowButton::~TVrShadowButton() {
  // The handlers point at this object, so they are taken off before its members are destroyed.
  FBrush->SetOnChange(nullptr);
  FPen->SetOnChange(nullptr);
}

void TVrShadowButton::StyleChanged(TObject*) { UpdateControl(); }

void TVrShadowButton::SetDepth(Integer Value) {
  // A depth of 2 or less is ignored, not clamped: the old depth stays, and 3 is the smallest that
  // can be set.
  if (Value <= 2 || Value == FDepth) return;
  FDepth = Value;
  UpdateControl();
}

void TVrShadowButton::SetShadowColor(TColor Value) {
  if (!SetIfChanged(FShadowColor, Value)) return;
  UpdateControl();
}

void TVrShadowButton::SetShadowOutline(TColor Value) {
  if (!SetIfChanged(FShadowOutline, Value)) return;
  UpdateControl();
}

void TVrShadowButton::SetStyle(TVrShadowButtonStyle Value) {
  if (!SetIfChanged(FStyle, Value)) return;
  UpdateControl();
}

void TVrShadowButton::SetDirection(TVrShadowDirection Value) {
  if (!SetIfChanged(FDirection, Value)) return;
  UpdateControl();
}

void TVrShadowButton::SetTextAlign(TVrTextAlignment Value) {
  if (!SetIfChanged(FTextAlign, Value)) return;
  UpdateControl();
}

void TVrShadowButton::SetDisabledTextColor(TColor Value) {
  if (!SetIfChanged(FDisabledTextColor, Value)) return;
  UpdateControl();
}

// Lays out the face so that the shadow still fits in the control. At 110 x 30 with a pen of 1,
// depth 4 and the shadow at the bottom right, the face is (1, 1, 105, 25) and the shadow (5, 5,
// 109, 29). The shadow is drawn first, so the face covers the part they share.
void TVrShadowButton::Paint() {
  PrepareBackground();
  TCanvas* c = BitmapCanvas();
  const Integer pen = FPen->Width();
  TRect face(0, 0, Width(), Height());
  InflateRect(face, -pen, -pen);
  const TShadowSide side = ShadowSides[FDirection];
  // Room for the shadow on its side.
  if (side.DX < 0) face.Left = CheckedAdd(face.Left, FDepth);
  else face.Right = CheckedSub(face.Right, FDepth);
  if (side.DY < 0) face.Top = CheckedAdd(face.Top, FDepth);
  else face.Bottom = CheckedSub(face.Bottom, FDepth);
  const Integer shape = FStyle == ssRectangle ? 0 : 2;

  // Every pen attribute is set, as the canvas may still hold the pen assigned for the face in the
  // last paint.
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(FShadowOutline);
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FShadowColor);
  TRect shadow = face;
  OffsetRect(shadow, side.DX * FDepth, side.DY * FDepth);
  // Pressed, the shadow moves back towards the face and the face moves towards the shadow. With
  // depth 4 and an adjustment of 2 both are displaced by 2 and coincide, so the shadow vanishes
  // under the face.
  if (FDown) OffsetRect(shadow, -side.DX * FDepthAdjust, -side.DY * FDepthAdjust);
  DrawShape(c, shape, shadow.Left, shadow.Top, shadow.Width(), shadow.Height());

  if (FDown) OffsetRect(face, side.DX * FDepthAdjust, side.DY * FDepthAdjust);
  c->Brush()->Assign(FBrush.get());
  c->Pen()->Assign(FPen.get());
  c->Font()->Assign(Font());
  // Changes the canvas's copy of the font only; the control's own Font keeps its colour for when
  // it is enabled again.
  if (!Enabled()) c->Font()->SetColor(FDisabledTextColor);
  DrawShape(c, shape, face.Left, face.Top, face.Width(), face.Height());

  // Inset once more by the pen, so that the caption and the hit area stay inside the outline.
  InflateRect(face, -pen, -pen);
  c->Brush()->SetStyle(bsClear);
  const AnsiString caption = Caption();
  TRect text = face;
  // AlignmentFlags is indexed by FTextAlign, so its order must match that enum: left, centre,
  // right for the middle, then the top, then the bottom.
  DrawText(c->Handle(), caption.c_str(), int(caption.size()), &text,
           DT_SINGLELINE | AlignmentFlags[FTextAlign]);
  // The mouse handlers test against this rectangle, which moves with the pressed face: in the 110
  // x 30 example it is (2, 2, 104, 24) when up and (4, 4, 106, 26) when down.
  FHitRect = face;
  TVrGraphicImageControl::Paint();
}

void TVrShadowButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on the shadow or the outline starts no tracking, but still reaches the inherited
  // handler.
  if (Button == mbLeft && PtInRect(FHitRect, Point(X, Y))) {
    FTracking = true;
    FDown = true;
    // The capture keeps moves and the release coming here when the pointer leaves the control, so
    // that tracking can end.
    SetMouseCapture(true);
    UpdateControl();
  }
  TVrGraphicImageControl::MouseDown(Button, Shift, X, Y);
}

void TVrShadowButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (FTracking) {
    const bool over = PtInRect(FHitRect, Point(X, Y));
    if (over != FDown) {
      FDown = over;
      UpdateControl();
    }
  }
  TVrGraphicImageControl::MouseMove(Shift, X, Y);
}

void TVrShadowButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    SetMouseCapture(false);
    // Saved because both flags are cleared before Click, whose handler thus finds the button up.
    // After a release off the face MouseMove has already lifted and repainted it, so nothing is
    // left to draw.
    const bool clicked = FTracking && FDown;
    FTracking = false;
    FDown = false;
    if (clicked) {
      UpdateControl();
      Click();
    }
  }
  TVrGraphicImageControl::MouseUp(Button, Shift, X, Y);
}

void TVrShadowButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_DIALOGCHAR:
    if (Enabled() && IsAccel(Word(Message.WParam), Caption())) {
      Click();
      Message.Result = 1;
    }
    // The message ends here whether or not the key matched; Result tells the sender which it was.
    return;
  case CM_ENABLEDCHANGED: UpdateControl(); return;
  default: TVrGraphicImageControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TVrPowerButton

TVrPowerButton::TVrPowerButton(TComponent* AOwner)
    : TVrCustomImageControl(AOwner), FPalette(new TVrPalette) {
  // Without csDoubleClicks a quick second press arrives as an ordinary press, so fast clicking
  // toggles each time.
  SetControlStyle(
      TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable});
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(false);
  FPalette->SetOnChange(MakeEvent<&TVrPowerButton::PaletteChanged>(this));
  SetBounds(Left(), Top(), 125, 25);
}

TVrPowerButton::~TVrPowerButton() { FPalette->SetOnChange(nullptr); }

void TVrPowerButton::PaletteChanged(TObject*) { UpdateControl(); }

void TVrPowerButton::SetActive(bool Value) {
  // Only the LED's colour depends on FActive, so a repaint is enough and no layout is needed.
  // Click is left to the callers.
  if (Value == FActive) return;
  FActive = Value;
  UpdateControl();
}

void TVrPowerButton::SetLedWidth(TVrMaxInt Value) {
  if (!SetIfChanged(FLedWidth, Value)) return;
  // The LED's size also moves the caption, so both rectangles are computed again; UpdateLayout
  // ends with the repaint.
  UpdateLayout();
}

void TVrPowerButton::SetLedHeight(TVrMaxInt Value) {
  if (!SetIfChanged(FLedHeight, Value)) return;
  UpdateLayout();
}

void TVrPowerButton::SetLayout(TVrImageTextLayout Value) {
  if (!SetIfChanged(FLayout, Value)) return;
  UpdateLayout();
}

void TVrPowerButton::SetMargin(Integer Value) {
  if (!SetIfChanged(FMargin, Value)) return;
  UpdateLayout();
}

void TVrPowerButton::SetSpacing(Integer Value) {
  if (!SetIfChanged(FSpacing, Value)) return;
  UpdateLayout();
}

void TVrPowerButton::SetFocusColor(TColor Value) {
  if (!SetIfChanged(FFocusColor, Value)) return;
  UpdateControl();
}

void TVrPowerButton::SetOutlineColor(TColor Value) {
  if (!SetIfChanged(FOutlineColor, Value)) return;
  UpdateControl();
}

void TVrPowerButton::SetOutlineWidth(TVrByteInt Value) {
  if (!SetIfChanged(FOutlineWidth, Value)) return;
  UpdateControl();
}

void TVrPowerButton::SetHighlightColor(TColor Value) {
  if (!SetIfChanged(FHighlightColor, Value)) return;
  UpdateControl();
}

void TVrPowerButton::SetShadowColor(TColor Value) {
  if (!SetIfChanged(FShadowColor, Value)) return;
  UpdateControl();
}

void TVrPowerButton::SetBevelWidth(TVrByteInt Value) {
  if (!SetIfChanged(FBevelWidth, Value)) return;
  UpdateControl();
}

void TVrPowerButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the inherited call overwrites the old size. A mere move keeps the layout,
  // whose rectangles are relative to the client area.
  const bool sized = AWidth != Width() || AHeight != Height();
  TVrCustomImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (sized) UpdateLayout();
}

void TVrPowerButton::Loaded() {
  // The inherited call has to come first, as it ends the csLoading state in which UpdateLayout
  // returns at once.
  TVrCustomImageControl::Loaded();
  UpdateLayout();
}

// Computes FLedRect and FCaptionRect for Paint. While loading it does nothing, so the properties
// being read cause no layout each; Loaded runs it once for all of them.
void TVrPowerButton::UpdateLayout() {
  if (ComponentState().Contains(csLoading)) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  TRect area = ClientRect();
  // A bevel of 2 and an outline of 1 give an inset of 3, which leaves (3, 3, 122, 22) of a 125 x
  // 25 button.
  const Integer inset = Integer(FBevelWidth) + FOutlineWidth;
  InflateRect(area, -inset, -inset);
  TPoint ledPos;
  // The LED takes the place of the image, and the call fills in ledPos and FCaptionRect. The
  // layout number passed is one above the enum's value.
  CalcImageTextLayout(c, area, TPoint(0, 0), Caption(), Integer(FLayout) + 1, FMargin, FSpacing,
                      TPoint(FLedWidth, FLedHeight), ledPos, FCaptionRect);
  FLedRect =
      TRect(ledPos.X, ledPos.Y, CheckedAdd(ledPos.X, FLedWidth), CheckedAdd(ledPos.Y, FLedHeight));
  FCanvas->FreeHandle(); // measured only: the window's DC goes back
  UpdateControl();
}

void TVrPowerButton::Paint() {
  PrepareBackground();
  TCanvas* c = BitmapCanvas();
  const TRect client(0, 0, Width(), Height());
  TRect r = client;
  const TColor outline = FFocused ? FFocusColor : FOutlineColor;
  DrawBevelFrame(c, r, outline, outline, FOutlineWidth);
  if (FDown) {
    // Starts again from the whole client area, so this frame covers the one just drawn and the
    // focus colour does not show while the button is pressed.
    r = client;
    DrawBevelFrame(c, r, FOutlineColor, FHighlightColor, FOutlineWidth);
    DrawBevelFrame(c, r, FShadowColor, FOutlineColor, FBevelWidth);
  } else {
    DrawBevelFrame(c, r, FHighlightColor, FShadowColor, FBevelWidth);
  }
  // A copy, as the frames narrow the rectangle and FLedRect must last until the next layout. Two
  // frames of 1 leave 8 x 8 of a 12 x 12 LED for the colour.
  TRect led = FLedRect;
  DrawBevelFrame(c, led, FShadowColor, FHighlightColor, 1);
  DrawBevelFrame(c, led, clBlack, clBlack, 1);
  c->Brush()->SetStyle(bsSolid);
  // Palette entry 1 is the active colour and 0 the inactive one; a disabled button's LED takes the
  // control's own colour whatever FActive is.
  c->Brush()->SetColor(Enabled() ? FPalette->GetColor(FActive ? 1 : 0) : Color());
  c->FillRect(led);
  c->Font()->Assign(Font());
  DrawCaption(c, Caption(), FCaptionRect, Enabled());
  TVrCustomImageControl::Paint();
}

void TVrPowerButton::Toggle() { SetActive(!FActive); }

void TVrPowerButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FTracking = true;
    FDown = true;
    UpdateControl();
    // The constructor turns TabStop off, so by default a press does not move the focus.
    if (TabStop() && CanFocus()) SetFocus();
  }
  TVrCustomImageControl::MouseDown(Button, Shift, X, Y);
}

void TVrPowerButton::MouseMove(TShiftState Shift, int X, int Y) {
  // The capture keeps the pointer's moves here: leaving and re-entering the button while
  // tracking lifts and presses it.
  if (FTracking) {
    const bool over = PtInRect(ClientRect(), Point(X, Y));
    if (over != FDown) {
      FDown = over;
      UpdateControl();
    }
  }
  TVrCustomImageControl::MouseMove(Shift, X, Y);
}

void TVrPowerButton::MouseEnter() {
  TVrCustomImageControl::MouseEnter();
  // Enter and leave do the same as MouseMove; each acts only if FDown differs, so whichever comes
  // first repaints and the others do nothing.
  if (FTracking && !FDown) {
    FDown = true;
    UpdateControl();
  }
}

void TVrPowerButton::MouseLeave() {
  TVrCustomImageControl::MouseLeave();
  if (FTracking && FDown) {
    FDown = false;
    UpdateControl();
  }
}

// Ends a press for each of the three mouse buttons. The order is fixed: Toggle, then OnMouseUp,
// then Click, so both handlers already see the new Active.
void TVrPowerButton::ButtonUp(TMessage& Message, TMouseButton Button) {
  FTracking = false;
  const bool clicked = FDown;
  if (clicked) {
    // Needs no repaint of its own: Toggle always changes FActive, and SetActive then repaints.
    FDown = false;
    Toggle();
  }
  if (Button == mbLeft) {
    // Not the platform's release, which would click on its own: capture and OnMouseUp only.
    SetControlState(ControlState() - TControlState{csClicked});
    DoMouseUp(Message, Button);
  } else {
    TVrCustomImageControl::Dispatch(Message); // OnMouseUp, and the context menu of a right click
  }
  if (clicked) Click();
}

void TVrPowerButton::KeyDown(Word& Key, TShiftState Shift) {
  // The test of FDown drops the key's auto-repeat, which would otherwise repaint again and again.
  if (Key == VK_SPACE && !FDown) {
    FDown = true;
    UpdateControl();
  }
  TVrCustomImageControl::KeyDown(Key, Shift);
}

void TVrPowerButton::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    SetMouseCapture(false);
    FDown = false;
    // Toggling on the release, not on the press, makes a held key count once.
    Toggle();
    Click();
  }
  TVrCustomImageControl::KeyUp(Key, Shift);
}

void TVrPowerButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Releases are taken before the inherited Dispatch, so that ButtonUp decides what the platform
  // still gets to see of them.
  case WM_LBUTTONUP: ButtonUp(Message, mbLeft); return;
  case WM_RBUTTONUP: ButtonUp(Message, mbRight); return;
  case WM_MBUTTONUP: ButtonUp(Message, mbMiddle); return;
  case WM_SETFOCUS:
    // Paint picks the outline colour by this flag. The message still goes on to the inherited
    // Dispatch, as the break leads there.
    FFocused = true;
    UpdateControl();
    break;
  case WM_KILLFOCUS:
    FFocused = false;
    UpdateControl();
    break;
  case CM_DIALOGCHAR:
    if (Enabled() && IsAccel(Word(Message.WParam), Caption())) {
      Click();
      Message.Result = 1;
    }
    return;
  case CM_ENABLEDCHANGED: UpdateControl(); break;
  default: break;
  }
  TVrCustomImageControl::Dispatch(Message);
}
