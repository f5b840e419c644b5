/*
 * Paints a text label that can be framed, turned, bent along an arc, embossed, shadowed, blinked
 * or recoloured under the mouse, and builds on it a label that opens a link when clicked. Property
 * writers store a value and ask for a repaint; Paint then draws the frame and hands the caption to
 * the arc routine or the straight and turned one. Enabled text is drawn in FCurrentColor, not
 * directly in the font's colour, so a colour set on the font reaches the screen through the
 * CM_FONTCHANGED handler, while blink messages swap that same field. Font handling waits during
 * loading and is settled in Loaded.
 */
#include "controls/panels/RzLabel.h"

#include <cmath>
#include <memory>

#include "controls/panels/RzGrafx.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellAPI.h"
#include "platform/user/WinUser.h"

// A default listed here has to agree with what a newly built label holds, because streaming leaves
// out a property that equals its default and the reader then keeps the constructed value.
BEGIN_PUBLISHED(TRzLabel, TLabel)
  PUBLISH_PROPERTY_DEFAULT(Angle, 0)
  PUBLISH_PROPERTY_DEFAULT(Rotation, roNone)
  PUBLISH_PROPERTY_DEFAULT(CenterPoint, cpCenter)
  PUBLISH_PROPERTY_DEFAULT(TextStyle, tsNormal)
  PUBLISH_PROPERTY_DEFAULT(LightTextStyle, false)
  PUBLISH_PROPERTY_DEFAULT_AS(HighlightColor, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(ShadowColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ShadowDepth, 2)
  PUBLISH_PROPERTY_DEFAULT(TextMargin, 0)
  PUBLISH_PROPERTY_DEFAULT(CondenseCaption, ccNone)
  PUBLISH_PROPERTY_DEFAULT(Blinking, false)
  PUBLISH_PROPERTY_DEFAULT_AS(BlinkColor, clHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(BlinkIntervalOn, Word(500))
  PUBLISH_PROPERTY_DEFAULT(BlinkIntervalOff, Word(500))
  PUBLISH_PROPERTY_DEFAULT(FlyByEnabled, false)
  PUBLISH_PROPERTY_DEFAULT_AS(FlyByColor, clHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Layout, tlTop)
  PUBLISH_PROPERTY_DEFAULT(BorderOuter, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderInner, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, 1)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderHighlight, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderShadow, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FlatColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FlatColorAdjustment, 30)
  PUBLISH_PROPERTY(FrameController)
END_PUBLISHED(TRzLabel, TLabel)

BEGIN_PUBLISHED(TRzURLLabel, TRzLabel)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_PROPERTY_DEFAULT(URL, "")
  PUBLISH_PROPERTY_DEFAULT(Visited, false)
  PUBLISH_PROPERTY_DEFAULT_AS(VisitedColor, TColor(0x800080), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(UnvisitedColor, clHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(Cursor, crRzHandPoint, CursorTypeInfo)
END_PUBLISHED(TRzURLLabel, TRzLabel)

Integer NormalizeAngle(Integer Angle) { return ((Angle % 360) + 360) % 360; }

namespace {
constexpr double Pi = 3.14159265358979323846;
// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
Integer RoundEven(double V) { return Integer(std::nearbyint(V)); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Life

TRzLabel::TRzLabel(TComponent* AOwner) : TLabel(AOwner) {
  TRzBlinkingControlsList::EnlistControl(this);
  SetColor(clBtnFace);
  SetParentColor(true);
  FNormalColor = FCurrentColor = Font()->Color();
  // Cleared last, so that CM_PARENTCOLORCHANGED messages raised by the colour calls above are
  // dropped in Dispatch while the label is half built.
  FConstructing = false;
}

TRzLabel::~TRzLabel() {
  // The controller and the blink list both refer to this label, so both links are undone before
  // the base class is torn down.
  if (FFrameController) FFrameController->UnlinkControl(this);
  TRzBlinkingControlsList::DelistControl(this);
}

void TRzLabel::Loaded() {
  TLabel::Loaded();
  if (FRotation == roNone && FAngle != 0) FRotation = roFlat;
  // The typeface check is put off until here because during loading the font may not have been
  // read yet; SetAngle and SetRotation skip it in that state.
  if (FRotation != roNone) EnsureTrueType();
  // Font changes are not tracked while loading, so the streamed colour is picked up here. Without
  // this, Paint would go on using the colour taken in the constructor.
  FNormalColor = FCurrentColor = Font()->Color();
  if (ComponentState().Contains(csDesigning)) Repaint();
}

void TRzLabel::EnsureTrueType() {
  // Turned text needs an outline font.
  if (!IsTrueTypeFont(Font())) Font()->SetName("Verdana");
}

void TRzLabel::DefineProperties(TFiler* Filer) {
  TLabel::DefineProperties(Filer);
  // Lets forms that still carry FrameSides be read. There is no writer and the last argument is
  // false, so the property is not saved again.
  Filer->DefineProperty("FrameSides", &TRzOldPropReader::ReadOldSetProp, nullptr, false);
}

// ---------------------------------------------------------------------------------------------
// Writers

void TRzLabel::SetAngle(Integer Value) {
  // Compares the raw value, before it is reduced: on a label at 270, setting -90 passes this test
  // and then stores 270 again.
  if (Value == FAngle) return;
  // A true modulo: every angle lands in 0 .. 359, however negative.
  FAngle = NormalizeAngle(Value);
  if (!ComponentState().Contains(csLoading) && Value != 0) EnsureTrueType();
  // An angle has no effect on plain text, so a nonzero one switches roNone to roFlat. roCurve is
  // kept, since there the angle places the first character. Going back to 0 does not restore
  // roNone.
  if (FAngle != 0 && FRotation == roNone) FRotation = roFlat;
  AdjustSize();
  Repaint();
}

void TRzLabel::SetRotation(TRotation Value) {
  // Also protects the angle while loading: a nonzero Angle read earlier has already made the label
  // roFlat, so a following Rotation of roFlat returns here and does not reset it.
  if (Value == FRotation) return;
  if (!ComponentState().Contains(csLoading) && Value != roNone) EnsureTrueType();
  FRotation = Value;
  // roNone and roFlat both clear the angle, and only roCurve keeps it. Code that sets both
  // properties must therefore set Rotation first and Angle second.
  if (Value == roNone) FAngle = 0;
  else if (Value == roFlat) {
    FAngle = 0;
    FCenterPoint = cpCenter;
  }
  Invalidate();
}

void TRzLabel::SetCondenseCaption(TRzCondenseCaption Value) {
  if (Value == FCondenseCaption) return;
  FCondenseCaption = Value;
  // An ellipsis appears only when the text is too long for fixed bounds; with automatic sizing the
  // bounds would follow the text.
  if (Value != ccNone) SetAutoSize(false);
  Invalidate();
}

void TRzLabel::SetBlinking(bool Value) {
  if (Value == FBlinking) return;
  FBlinking = Value;
  // Switching off may happen in the lit phase, so the resting colour is put back at once.
  // Switching on changes nothing until the next CM_BLINKSTATE arrives.
  if (!Value) {
    FCurrentColor = FNormalColor;
    Repaint();
  }
}

// The intervals live in the shared blink list, not in the label, so setting one through any label
// changes what all of them report. With no list the getters answer 500, the published default, and
// the setters do nothing.
Word TRzLabel::BlinkIntervalOn() const {
  const TRzBlinkingControlsList* l = TRzBlinkingControlsList::Instance();
  return l ? l->IntervalOn() : 500;
}

void TRzLabel::SetBlinkIntervalOn(Word Value) {
  if (TRzBlinkingControlsList* l = TRzBlinkingControlsList::Instance()) l->SetIntervalOn(Value);
}
Word TRzLabel::BlinkIntervalOff() const {
  const TRzBlinkingControlsList* l = TRzBlinkingControlsList::Instance();
  return l ? l->IntervalOff() : 500;
}

void TRzLabel::SetBlinkIntervalOff(Word Value) {
  if (TRzBlinkingControlsList* l = TRzBlinkingControlsList::Instance()) l->SetIntervalOff(Value);
}

void TRzLabel::SetFlyByEnabled(bool Value) {
  if (Value == FFlyByEnabled) return;
  FFlyByEnabled = Value;
  // Before any mouse entry nothing was saved, and the font keeps its colour.
  if (!Value && FHasSavedColor) Font()->SetColor(FSavedColor);
  Invalidate();
}

void TRzLabel::SetLayout(TTextLayout Value) { TLabel::SetLayout(Value); }

// Matters only for roCurve: OriginPoint uses the middle of the label for roFlat, and plain text
// does not use the origin.
void TRzLabel::SetCenterPoint(TCenterPoint Value) {
  if (!SetIfChanged(FCenterPoint, Value)) return;
  Invalidate();
}

void TRzLabel::SetTextStyle(TTextStyle Value) {
  if (!SetIfChanged(FTextStyle, Value)) return;
  Invalidate();
}

// Affects raised and recessed text only, where it drops the shadow-coloured copy and keeps the
// highlight one.
void TRzLabel::SetLightTextStyle(bool Value) {
  if (!SetIfChanged(FLightTextStyle, Value)) return;
  Invalidate();
}

void TRzLabel::SetHighlightColor(TColor Value) {
  if (!SetIfChanged(FHighlightColor, Value)) return;
  Invalidate();
}

void TRzLabel::SetShadowColor(TColor Value) {
  if (!SetIfChanged(FShadowColor, Value)) return;
  Invalidate();
}

void TRzLabel::SetShadowDepth(Integer Value) {
  if (!SetIfChanged(FShadowDepth, Value)) return;
  Invalidate();
}

void TRzLabel::SetTextMargin(Integer Value) {
  if (!SetIfChanged(FTextMargin, Value)) return;
  Invalidate();
}

void TRzLabel::SetBlinkColor(TColor Value) {
  if (!SetIfChanged(FBlinkColor, Value)) return;
  Invalidate();
}

void TRzLabel::SetFlyByColor(TColor Value) {
  if (!SetIfChanged(FFlyByColor, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderOuter(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderOuter, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderInner(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderInner, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderSides(TSides Value) {
  if (!SetIfChanged(FBorderSides, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderWidth(Integer Value) {
  if (!SetIfChanged(FBorderWidth, Value)) return;
  Invalidate();
}

void TRzLabel::SetBevelWidth(Integer Value) {
  if (!SetIfChanged(FBevelWidth, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderHighlight(TColor Value) {
  if (!SetIfChanged(FBorderHighlight, Value)) return;
  Invalidate();
}

void TRzLabel::SetBorderShadow(TColor Value) {
  if (!SetIfChanged(FBorderShadow, Value)) return;
  Invalidate();
}

void TRzLabel::SetFlatColor(TColor Value) {
  if (!SetIfChanged(FFlatColor, Value)) return;
  Invalidate();
}

void TRzLabel::SetFlatColorAdjustment(Integer Value) {
  if (!SetIfChanged(FFlatColorAdjustment, Value)) return;
  Invalidate();
}

void TRzLabel::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(FFrameController, Value);
}

void TRzLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TLabel::Notification(AComponent, Operation);
  // Passed on so that the link to the controller also hears when a component is removed.
  FFrameController.Notification(AComponent, Operation);
}

void TRzLabel::ReadFrameControllerSettings() {
  // The inner border, border width, bevel width and border colour are not in this list; they stay
  // the label's own settings.
  ReadFrameController(this, FFrameController,
                      {FBorderOuter, FBorderSides, FFlatColor, FFlatColorAdjustment,
                       FBorderHighlight, FBorderShadow});
}

// ---------------------------------------------------------------------------------------------
// Blinking, fly-by, messages

void TRzLabel::BlinkPerform(TMessage& Message) {
  // The query lets the sender ask whether this label blinks. State messages are ignored unless it
  // does, so a label that has stopped blinking keeps its resting colour.
  if (Message.Msg == CM_BLINKQUERY) {
    Message.Result = FBlinking ? 1 : 0;
  } else if (Message.Msg == CM_BLINKSTATE && FBlinking) {
    SetBlinkState(Integer(Message.WParam));
  }
}

void TRzLabel::SetBlinkState(Integer State) {
  // Only state 1 shows the blink colour; any other value shows the resting one.
  FCurrentColor = State == 1 ? FBlinkColor : FNormalColor;
  Repaint();
}

void TRzLabel::MouseEnter() {
  if (ComponentState().Contains(csDesigning)) return;
  if (FFlyByEnabled) {
    // The colour must be saved before it is replaced. Setting it on the font triggers
    // CM_FONTCHANGED, which copies it to FCurrentColor; while the label blinks that copy is
    // skipped and the blink colours stay in charge.
    FSavedColor = Font()->Color();
    FHasSavedColor = true;
    Font()->SetColor(FFlyByColor);
  }
  // Runs after the recolouring, so inherited mouse handling already sees the fly-by colour; on
  // leaving, it likewise sees the restored one.
  DoMouseEnter();
}

void TRzLabel::MouseLeave() {
  if (ComponentState().Contains(csDesigning)) return;
  if (FFlyByEnabled && FHasSavedColor) Font()->SetColor(FSavedColor);
  DoMouseLeave();
}

void TRzLabel::DoMouseEnter() { TLabel::MouseEnter(); }
void TRzLabel::DoMouseLeave() { TLabel::MouseLeave(); }

void TRzLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_FONTCHANGED:
    TLabel::Dispatch(Message);
    if (!ComponentState().Contains(csLoading)) {
      // While blinking, FCurrentColor may hold the blink colour, and the resting colour has to
      // survive to be swapped back in.
      if (!FBlinking) FNormalColor = FCurrentColor = Font()->Color();
      // Only outline fonts can be turned, so choosing a bitmap font sets the angle back to 0.
      if (FAngle != 0 && !IsTrueTypeFont(Font())) FAngle = 0;
    }
    return;
  case CM_TEXTCHANGED:
    TLabel::Dispatch(Message);
    Repaint();
    return;
  case CM_PARENTCOLORCHANGED:
    if (FConstructing) return;
    TLabel::Dispatch(Message);
    return;
  default: TLabel::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TRzLabel::ShrinkByFrame(TRect& Rect, bool WithBorderWidth) {
  // Border width is taken off all four sides, but the two frame widths only off the sides in
  // FBorderSides. With border width 3, frames of 2 and 1 and only left and top set, 0,0,100,20
  // becomes 6,6,97,17.
  if (WithBorderWidth) InflateRect(Rect, -FBorderWidth, -FBorderWidth);
  for (TFrameStyleEx style : {FBorderOuter, FBorderInner}) {
    const Integer w = FrameStyleWidth(style, FBevelWidth);
    if (FBorderSides.Contains(sdLeft)) Rect.Left += w;
    if (FBorderSides.Contains(sdTop)) Rect.Top += w;
    if (FBorderSides.Contains(sdRight)) Rect.Right -= w;
    if (FBorderSides.Contains(sdBottom)) Rect.Bottom -= w;
  }
}

void TRzLabel::GrowByFrame(TRect& Rect) {
  // Everything is added at the right and bottom, because the caller keeps the text at the origin
  // and reads those two edges as the size. With frames of 2 and 1, border width 3 and all sides
  // set, width and height each grow by 12.
  const Integer per = FrameStyleWidth(FBorderOuter, FBevelWidth) + FBorderWidth +
                      FrameStyleWidth(FBorderInner, FBevelWidth);
  for (TSide s : {sdLeft, sdRight})
    if (FBorderSides.Contains(s)) Rect.Right += per;
  for (TSide s : {sdTop, sdBottom})
    if (FBorderSides.Contains(s)) Rect.Bottom += per;
  // Leaves room for the shadow copy, which plain text draws FShadowDepth to the right and below.
  if (FTextStyle == tsShadow && FRotation == roNone) {
    Rect.Right += FShadowDepth;
    Rect.Bottom += FShadowDepth;
  }
  if (FRotation == roFlat && FAngle != 0 && FAngle != 180) {
    if (FTextStyle == tsShadow) {
      Rect.Right += FShadowDepth / 2;
      Rect.Bottom += FShadowDepth / 2;
    }
    const double w = Rect.Width(), h = Rect.Height();
    double d = (FAngle % 90) * Pi / 180;
    // At 90 and 270 the remainder is 0, which would leave width and height unswapped. The added
    // quarter turn swaps them: 60 by 12 becomes 12 by 60.
    if (FAngle == 90 || FAngle == 270) d += Pi / 2;
    const Integer nw = RoundEven(w * std::cos(d) + h * std::sin(d));
    const Integer nh = RoundEven(h * std::cos(d) + w * std::sin(d));
    Rect.Right = Rect.Left + std::abs(nw);
    Rect.Bottom = Rect.Top + std::abs(nh);
  }
}

UINT TRzLabel::EllipsisFlag() const {
  // Indexed by the enum's value, so the entries must stay in the order of TRzCondenseCaption.
  static const UINT Flags[] = {0, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS};
  return Flags[FCondenseCaption];
}

bool TRzLabel::CanAutoSize(int& NewWidth, int& NewHeight) {
  TRect r(0, 0, Width(), Height());
  ShrinkByFrame(r, true);
  // Moved to the origin so that, after measuring, Right and Bottom are the text's width and
  // height.
  OffsetRect(r, -r.Left, -r.Top);
  // An empty caption is measured as one space, which keeps the label one text line high.
  const AnsiString text = Caption().empty() ? AnsiString(" ") : Caption();
  // DT_CALCRECT only measures, so a memory device context is enough and the label's canvas is not
  // needed. The old font is selected back before the context is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  UINT flags = DT_CALCRECT | DT_EXPANDTABS | EllipsisFlag();
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  DrawText(dc, text.c_str(), int(text.size()), &r, flags);
  SelectObject(dc, old);
  DeleteDC(dc);
  GrowByFrame(r);
  NewWidth = r.Right;
  NewHeight = r.Bottom;
  return true;
}

void TRzLabel::AdjustSize() {
  // While properties are still being read, the caption, font or frame may be incomplete and the
  // measured size would be wrong.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !AutoSize())
    return;
  int w = Width(), h = Height();
  CanAutoSize(w, h);
  TAlignment a = Alignment();
  if (UseRightToLeftAlignment() && a != taCenter)
    a = a == taLeftJustify ? taRightJustify : taLeftJustify;
  // Right-aligned text keeps its right edge in place: with Left 100 and Width 80, a new width of
  // 50 moves Left to 130.
  const int left = a == taRightJustify ? Left() + Width() - w : Left();
  SetBounds(left, Top(), w, h);
}

TPoint TRzLabel::OriginPoint() const {
  const int b = FBorderWidth, w = Width(), h = Height();
  if (FRotation == roFlat) return TPoint(w / 2, h / 2);
  // The two tables split the CenterPoint value into column and row, so the enum must run row by
  // row from the top left. In a 100 by 40 label with border width 2, value 5 gives column 2 and
  // row 1, the point (98, 20).
  static const int Xs[] = {0, 1, 2, 0, 1, 2, 0, 1, 2}; // 0: B, 1: W div 2, 2: W - B
  static const int Ys[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const int xs[] = {b, w / 2, w - b}, ys[] = {b, h / 2, h - b};
  return TPoint(xs[Xs[FCenterPoint]], ys[Ys[FCenterPoint]]);
}

// The arc may be an ellipse, with separate radii across and down. A centre on an edge or corner
// leaves the whole side free, a central one only half: with no border, 200 by 100 gives (100, 100)
// for cpUpperCenter and (100, 50) for cpCenter.
TPoint TRzLabel::ArcRadii() const {
  const int b = FBorderWidth, w = Width(), h = Height();
  switch (FCenterPoint) {
  case cpUpperCenter:
  case cpLowerCenter: return TPoint(w / 2 - 2 * b, h - 2 * b);
  case cpLeftCenter:
  case cpRightCenter: return TPoint(w - 2 * b, h / 2 - 2 * b);
  case cpCenter: return TPoint(w / 2 - 2 * b, h / 2 - 2 * b);
  default: return TPoint(w - 2 * b, h - 2 * b);
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

void TRzLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r(0, 0, Width(), Height());
  const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
  r = PaintBorderStack(c, r, FBorderOuter, FBorderInner, FBorderWidth, FBorderSides, FBevelWidth,
                       FBorderColor, FBorderHighlight, FBorderShadow, FFlatColor,
                       FFlatColorAdjustment, Color(), parentColor, Transparent(), false);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  if (!Transparent()) c->FillRect(r);
  // A clear brush keeps the text output from filling the background behind the characters, which
  // would cover the frame or, on a transparent label, what lies beneath.
  c->Brush()->SetStyle(bsClear);
  if (FRotation == roCurve) DrawArcText();
  else DrawRotatedOrPlainText();
}

void TRzLabel::DrawRotatedOrPlainText() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const AnsiString text = Caption();
  TRect r = ClientRect();
  r = TRect(0, 0, Width(), Height());
  ShrinkByFrame(r, true);
  InflateRect(r, -FTextMargin, -FTextMargin);
  TAlignment align = Alignment();
  if (UseRightToLeftAlignment() && align != taCenter)
    align = align == taLeftJustify ? taRightJustify : taLeftJustify;
  // Follows the order of TAlignment, in which right comes before centre.
  static const UINT AlignFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags =
      AlignFlags[align] | DT_EXPANDTABS | DrawTextBiDiModeFlagsReadingOnly() | EllipsisFlag();
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  c->Font()->Assign(Font());
  TPoint p = OriginPoint();
  const bool rotated = FRotation == roFlat;
  Integer e = 0;
  UINT textAlign = TA_LEFT | TA_TOP;
  if (rotated) {
    // Height and width must be measured here, while the canvas still holds the unturned font.
    const Integer th = c->TextHeight("Pp");
    e = FTextStyle == tsShadow ? FShadowDepth / 2 : 0;
    const Integer tw = c->TextWidth(text) + e, th2 = th + e;
    // Turned text is placed by its baseline, so the origin is moved a quarter of the text height
    // towards the foot of the letters to centre them. At 45 degrees and height 16, q is 4 and the
    // point moves 3 right and 3 down.
    const double q = th / 4.0, a = FAngle * Pi / 180 + Pi / 2;
    switch (FAngle) {
    case 0:
    case 360:
      if (align == taCenter) textAlign = TA_CENTER | TA_TOP;
      else if (align == taRightJustify) p.X = r.Right - c->TextWidth(text) - 2 * e;
      else p.X = r.Left + e;
      p.Y -= th2 / 2;
      break;
    case 90:
      p.X -= RoundEven(std::cos(a) * q);
      // Text at 90 degrees starts low and runs upwards. With Top 0, Bottom 100 and a width of 60,
      // centring starts it at 80 and it ends at 20; at 270 it runs down from 20 to 80.
      p.Y = align == taCenter         ? r.Bottom - (r.Bottom - tw) / 2
            : align == taRightJustify ? r.Top + tw + e
                                      : r.Bottom - e;
      textAlign = TA_BASELINE;
      break;
    case 180:
      p.X = align == taCenter         ? r.Right - (r.Right - tw) / 2
            : align == taRightJustify ? r.Left + tw
                                      : r.Right - e;
      p.Y -= th2 / 4;
      textAlign = TA_BASELINE;
      break;
    case 270:
      p.X -= RoundEven(std::cos(a) * q);
      p.Y = align == taCenter         ? (r.Bottom - tw) / 2
            : align == taRightJustify ? r.Bottom - tw - e
                                      : r.Top + e;
      textAlign = TA_BASELINE;
      break;
    default:
      p.X -= RoundEven(std::cos(a) * q);
      p.Y += RoundEven(std::sin(a) * q);
      // Slanted text is always centred on the label; Alignment counts only at the four right
      // angles.
      textAlign = TA_BASELINE | TA_CENTER;
      break;
    }
    HFONT f = CreateRotatedFont(Font(), FAngle);
    c->Font()->SetHandle(f);
    DeleteObject(f);
  }
  // One copy of the text, offset by (Dx, Dy), in Color.
  auto draw = [&](Integer Dx, Integer Dy, TColor Color) {
    c->Font()->SetColor(Color);
    dc = c->Handle(); // selects the font in its new colour
    SetBkMode(dc, TRANSPARENT);
    if (rotated) {
      const UINT old = SetTextAlign(dc, textAlign);
      c->TextRect(r, p.X + Dx, p.Y + Dy, text);
      SetTextAlign(dc, old);
      return;
    }
    TRect tr = r;
    if (Layout() != tlTop) {
      TRect calc = tr;
      DrawText(dc, text.c_str(), int(text.size()), &calc, flags | DT_CALCRECT);
      // Free space below the text. With height 40, border width 2 and text from 2 to 18 it is 20:
      // bottom layout moves the text down by 20, centred layout by 10.
      const Integer shift = Height() - FBorderWidth - calc.Bottom;
      OffsetRect(tr, 0, Layout() == tlBottom ? shift : shift / 2);
    }
    if (FTextStyle == tsShadow) {
      // The shadow falls to the right and below, so text set against either of those edges is
      // pulled back by the depth to keep its shadow inside.
      if (align == taRightJustify) OffsetRect(tr, -FShadowDepth, 0);
      if (Layout() == tlBottom) OffsetRect(tr, 0, -FShadowDepth);
    }
    OffsetRect(tr, Dx, Dy);
    DrawText(dc, text.c_str(), int(text.size()), &tr, flags);
  };
  // Disabled text ignores the text style. The light copy goes first so that the dark one covers it
  // and leaves only a lit edge.
  if (!Enabled()) {
    draw(1, 1, clBtnHighlight);
    draw(0, 0, clBtnShadow);
    return;
  }
  if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
    const bool raised = FTextStyle == tsRaised;
    // The side copies come before the main text, which has to lie on top. Raised text has its
    // shadow below right and highlight above left; recessed text swaps the colours.
    if (!raised || !FLightTextStyle) draw(1, 1, raised ? FShadowColor : FHighlightColor);
    if (raised || !FLightTextStyle) draw(-1, -1, raised ? FHighlightColor : FShadowColor);
  } else if (FTextStyle == tsShadow) {
    if (rotated) draw(e, e, FShadowColor);
    else draw(FShadowDepth, FShadowDepth, FShadowColor);
  }
  // Turned text shares the offset between both copies so that the pair stays centred: depth 2
  // gives e = 1, with the shadow at +1 and the text at -1.
  if (rotated && FTextStyle == tsShadow) draw(-e, -e, FCurrentColor);
  else draw(0, 0, FCurrentColor);
}

void TRzLabel::DrawArcText() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const AnsiString text = Caption();
  c->Font()->Assign(Font());
  const TPoint p = OriginPoint(), radii = ArcRadii();
  const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_CENTER);
  SetBkMode(dc, TRANSPARENT);
  const Integer th = c->TextHeight("Yy");
  // Every character gets the same step in radians, based on the width of "w". With a width of 10
  // and a radius of 100 it is 0.12, about 7 degrees. A zero radius gives step 0 and avoids the
  // division.
  const double step = radii.X != 0 ? (c->TextWidth("w") + 2) / double(radii.X) : 0;
  double r = FAngle * Pi / 180;
  // Each turned font is derived from this unturned copy, because the canvas font is replaced for
  // every character.
  std::unique_ptr<TFont> base(new TFont);
  base->Assign(Font());
  for (char ch : text) {
    const AnsiString s(1, ch);
    // Angle 0 lies straight above the centre and positive angles to its left, so lowering r after
    // each character makes the text run clockwise. Taking th off the radii leaves room for the
    // letters outside the baseline.
    const Integer x = p.X - RoundEven(std::sin(r) * (radii.X - th));
    const Integer y = p.Y - RoundEven(std::cos(r) * (radii.Y - th));
    HFONT f = CreateRotatedFont(base.get(), RoundEven(r * 180 / Pi));
    c->Font()->SetHandle(f);
    DeleteObject(f);
    auto out = [&](Integer X, Integer Y, TColor Color) {
      c->Font()->SetColor(Color);
      c->TextOut(X, Y, s);
    };
    if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
      const bool raised = FTextStyle == tsRaised;
      if (!raised || !FLightTextStyle) out(x + 1, y + 1, raised ? FShadowColor : FHighlightColor);
      if (raised || !FLightTextStyle) out(x - 1, y - 1, raised ? FHighlightColor : FShadowColor);
    } else if (FTextStyle == tsShadow) {
      out(x + FShadowDepth, y + FShadowDepth, FShadowColor);
    }
    if (!Enabled()) {
      out(x + 1, y + 1, clBtnHighlight);
      out(x, y, clBtnShadow);
    } else {
      out(x, y, FCurrentColor);
    }
    r -= step;
  }
  SetTextAlign(dc, oldAlign);
}

// ---------------------------------------------------------------------------------------------
// TRzURLLabel

TRzURLLabel::TRzURLLabel(TComponent* AOwner) : TRzLabel(AOwner) {
  // The system's hand: the older shells that lacked one are not a platform here.
  if (Screen) Screen->SetCursors(crRzHandPoint, LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND)));
  // Set after the hand has been registered with the screen, so that the cursor number already has
  // a shape behind it.
  SetCursor(crRzHandPoint);
  SetTextStyle(tsNormal);
  Font()->SetColor(clHighlight);
  Font()->SetStyle(TFontStyles{fsUnderline});
}

void TRzURLLabel::UpdateLinkColor() {
  // Goes through the font so that CM_FONTCHANGED updates the painted colour as well. It replaces
  // any colour set on the font by hand.
  Font()->SetColor(FVisited ? FVisitedColor : FUnvisitedColor);
}

void TRzURLLabel::SetVisited(bool Value) {
  if (Value == FVisited) return;
  FVisited = Value;
  UpdateLinkColor();
  Invalidate();
}

void TRzURLLabel::SetUnvisitedColor(TColor Value) {
  if (Value == FUnvisitedColor) return;
  FUnvisitedColor = Value;
  UpdateLinkColor();
  Invalidate();
}

void TRzURLLabel::SetVisitedColor(TColor Value) {
  if (Value == FVisitedColor) return;
  FVisitedColor = Value;
  UpdateLinkColor();
  Invalidate();
}

void TRzURLLabel::Click() {
  TRzLabel::Click();
  // Read after the inherited click, so a click handler can still change the URL. A blank URL falls
  // back to the caption, and if that is blank too nothing is opened.
  const AnsiString target = Trim(FURL).empty() ? Caption() : FURL;
  if (Trim(target).empty()) return;
  SHELLEXECUTEINFO info;
  info.fMask = 0x540; // no error interface, wait for DDE, process handle (unused)
  info.lpVerb = "Open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  // Only a successful launch marks the link as visited and changes its colour.
  if (ShellExecuteEx(&info)) {
    SetVisited(true);
    return;
  }
  // No handler: for a web page the user may choose a program; other failures stay silent.
  if (AnsiUpperCase(ExtractFileExt(Trim(target))) == ".HTM")
    ShellExecute(nullptr, "open", "RunDLL32.exe", "Shell32.dll,OpenAs_RunDLL *.htm", nullptr,
                 SW_SHOWNORMAL);
}
