// The paint panel, the bitmap animator, the warning pane and its glyph.

#include "printing/ui/dxExtCtrls.h"

#include "platform/gdi/Graphics.h"
#include "platform/rtl/Clock.h"

// The panel draws its own edges: it has no bevel until one is set.
BEGIN_PUBLISHED(TdxPSPaintPanel, TCustomPanel)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvNone)
  PUBLISH_PROPERTY_DEFAULT(EdgeBorders, (TdxEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}))
  PUBLISH_PROPERTY_DEFAULT(EdgeInner, esRaised)
  PUBLISH_PROPERTY_DEFAULT(EdgeOuter, esSunken)
  PUBLISH_PROPERTY_DEFAULT(DoubleBuffered, true)
  PUBLISH_PROPERTY(OnMouseEnter)
  PUBLISH_PROPERTY(OnMouseLeave)
  PUBLISH_PROPERTY(OnPaint)
END_PUBLISHED(TdxPSPaintPanel, TCustomPanel)

BEGIN_PUBLISHED(TdxPSBitmapAnimator, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(AnimationSpeed, 10)
  PUBLISH_PROPERTY_DEFAULT(AnimationStepCount, 10)
  PUBLISH_PROPERTY_DEFAULT(State, false)
END_PUBLISHED(TdxPSBitmapAnimator, TGraphicControl)

// The pane's font is its own (Tahoma in the tooltip text colour), not its parent's.
BEGIN_PUBLISHED(TdxPSWarningPane, TdxPSBitmapAnimator)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_PROPERTY(Text)
END_PUBLISHED(TdxPSWarningPane, TdxPSBitmapAnimator)

// ---------------------------------------------------------------------------------------------
// Paint panel

TdxPSPaintPanel::TdxPSPaintPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  // Both values agree with the defaults published above; change them together.
  SetDoubleBuffered(true);
  SetBevelOuter(bvNone);
}

// With the default raised inner and sunken outer styles a listed side takes 2 pixels. Without
// Ctl3D it takes 1 even when both styles are esNone, and DrawFrame then supplies a line to fill
// it.
int TdxPSPaintPanel::EdgeWidth(TdxEdgeBorder Side) const {
  if (!FEdgeBorders.Contains(Side)) return 0;
  if (!Ctl3D()) return 1;
  return (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
}

void TdxPSPaintPanel::SetEdgeBorders(TdxEdgeBorders Value) {
  if (SetIfChanged(FEdgeBorders, Value) && FEdgeInner != esNone && FEdgeOuter != esNone &&
      HandleAllocated())
    RecreateWnd();
}

// The edge styles decide how much WM_NCCALCSIZE takes from the client area, so an existing window
// is made again. Before there is a handle, storing the value is enough.
void TdxPSPaintPanel::SetEdgeInner(TdxEdgeStyle Value) {
  if (SetIfChanged(FEdgeInner, Value) && HandleAllocated()) RecreateWnd();
}

void TdxPSPaintPanel::SetEdgeOuter(TdxEdgeStyle Value) {
  if (SetIfChanged(FEdgeOuter, Value) && HandleAllocated()) RecreateWnd();
}

void TdxPSPaintPanel::Paint() { DoPaint(); }

void TdxPSPaintPanel::DoPaint() {
  if (FOnPaint) FOnPaint(this);
}

void TdxPSPaintPanel::DoMouseEnter() {
  if (OnMouseEnter()) OnMouseEnter()(this);
}

void TdxPSPaintPanel::DoMouseLeave() {
  if (OnMouseLeave()) OnMouseLeave()(this);
}

void TdxPSPaintPanel::DrawFrame() {
  if (FEdgeBorders.Empty() || !HandleAllocated()) return;
  UINT edge = 0;
  if (FEdgeOuter == esRaised) edge |= BDR_RAISEDOUTER;
  else if (FEdgeOuter == esSunken) edge |= BDR_SUNKENOUTER;
  if (FEdgeInner == esRaised) edge |= BDR_RAISEDINNER;
  else if (FEdgeInner == esSunken) edge |= BDR_SUNKENINNER;
  UINT flags = 0;
  if (FEdgeBorders.Contains(ebLeft)) flags |= BF_LEFT;
  if (FEdgeBorders.Contains(ebTop)) flags |= BF_TOP;
  if (FEdgeBorders.Contains(ebRight)) flags |= BF_RIGHT;
  if (FEdgeBorders.Contains(ebBottom)) flags |= BF_BOTTOM;
  if (!Ctl3D()) {
    flags |= BF_MONO | BF_FLAT;
    if (edge == 0) edge = BDR_SUNKENOUTER; // one flat line even without edge styles
  }
  // The window DC covers the non-client area too and starts at the window's corner, so the
  // rectangle is the full control size, not the client area.
  HDC dc = GetWindowDC(Handle());
  TRect r(0, 0, Width(), Height());
  DrawEdge(dc, &r, edge, flags);
  ReleaseDC(Handle(), dc);
}

void TdxPSPaintPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_NCCALCSIZE: {
    TCustomPanel::Dispatch(Message);
    // With a nonzero WParam the rectangle to shrink is the first of the structure's three;
    // otherwise LParam points at the rectangle itself. The base has run already, so the edges come
    // off what it left: a width of 100 becomes 96 with the default styles.
    TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                              : reinterpret_cast<TRect*>(Message.LParam);
    r->Left += EdgeWidth(ebLeft);
    r->Top += EdgeWidth(ebTop);
    r->Right -= EdgeWidth(ebRight);
    r->Bottom -= EdgeWidth(ebBottom);
    return;
  }
  case WM_NCPAINT:
    TCustomPanel::Dispatch(Message);
    // Drawn after the base so that its own non-client painting cannot cover the frame.
    DrawFrame();
    return;
  case CM_CTL3DCHANGED:
    TCustomPanel::Dispatch(Message);
    // EdgeWidth depends on Ctl3D (2 pixels against 1 with the default styles), so the client area
    // has to be computed again.
    if (!FEdgeBorders.Empty() && HandleAllocated()) RecreateWnd();
    return;
  case CM_TEXTCHANGED: return; // no caption is shown
  default: TCustomPanel::Dispatch(Message); return;
  }
}

// ---------------------------------------------------------------------------------------------
// Bitmap animator

TdxPSBitmapAnimator::TdxPSBitmapAnimator(TComponent* AOwner)
    : TGraphicControl(AOwner), FBitmap(std::make_unique<TBitmap>()) {}

// Defined here, where TBitmap is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TdxPSBitmapAnimator::~TdxPSBitmapAnimator() = default;

void TdxPSBitmapAnimator::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  FBitmap->SetSize(Width(), Height());
}

void TdxPSBitmapAnimator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // An empty bitmap is not sized, because StateChanged and Paint take emptiness to mean there is
  // nothing to show.
  if (FBitmap && !FBitmap->Empty()) FBitmap->SetSize(Width(), Height());
}

void TdxPSBitmapAnimator::SetState(bool Value) {
  if (SetIfChanged(FState, Value)) StateChanged();
}

// FState already holds the new value, and Animate takes its direction from it. The steps draw
// straight onto the canvas; the Invalidate afterwards has Paint settle the final picture, the
// bitmap at the top or nothing.
void TdxPSBitmapAnimator::StateChanged() {
  if (!FBitmap->Empty()) Animate();
  Invalidate();
}

void TdxPSBitmapAnimator::Paint() {
  if (FState && !FBitmap->Empty()) Canvas()->Draw(0, 0, FBitmap.get());
}

void TdxPSBitmapAnimator::DrawFrame(int Y) {
  // Recorded before the window check, so the steps can be read back even when nothing is drawn.
  FLastAnimation.push_back(Y);
  if (!Parent() || !Parent()->HandleAllocated()) return;
  TCanvas* canvas = Canvas();
  canvas->Draw(0, Y, FBitmap.get());
  if (FBitmap->Width() < Width()) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect(FBitmap->Width(), Y, Width(), Height()));
  }
}

void TdxPSBitmapAnimator::Animate() {
  FLastAnimation.clear();
  const int height = Height();
  // Rounded up so that the last step reaches the end. Height 45 in 10 steps gives 5: sliding in,
  // the tops run 40, 35 and so on to 0 at the ninth step, and the clamp holds 0 at the tenth.
  // Rounding down to 4 would stop at 5. The setter keeps the step count at 1 or more, so the
  // division is defined.
  const int step = (height + FAnimationStepCount - 1) / FAnimationStepCount;
  UInt64 last = GetTickCount64();
  for (int i = 1; i <= FAnimationStepCount; ++i) {
    // The steps are paced by the clock, without handling messages; a manual clock stands
    // still, so its steps follow at once.
    if (!Clock().IsManual())
      while (GetTickCount64() - last < UInt64(std::max(0, FAnimationSpeed))) {}
    // Taken before drawing, so the time spent drawing counts towards the next wait.
    last = GetTickCount64();
    if (FState) {
      DrawFrame(std::max(0, height - i * step));
    } else {
      const int y = std::min(height, i * step);
      if (Parent() && Parent()->HandleAllocated()) {
        // The parent paints again what the bitmap leaves uncovered.
        TRect strip(Left(), Top() + y - step, Left() + Width(), Top() + y);
        // The strip is in the parent's coordinates and covers the rows uncovered by this step.
        // UpdateWindow paints it at once, since this loop handles no messages; FState is already
        // false, so Paint does not put the bitmap back.
        InvalidateRect(Parent()->Handle(), &strip, true);
        UpdateWindow(Parent()->Handle());
      }
      DrawFrame(y);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Warning pane

TBitmap* dxPSWarningGlyph() {
  // Built once and owned by this static; callers borrow the pointer and must not free it.
  static std::unique_ptr<TBitmap> glyph = [] {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clFuchsia); // the transparent colour
    c->FillRect(TRect(0, 0, 16, 16));
    const TPoint triangle[] = {{7, 1}, {8, 1}, {15, 14}, {0, 14}};
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clYellow);
    c->Polygon(triangle, 4);
    c->Brush()->SetColor(clBlack);
    c->FillRect(TRect(7, 5, 9, 10));
    c->FillRect(TRect(7, 11, 9, 13));
    b->SetTransparentColor(clFuchsia);
    b->SetTransparent(true);
    return b;
  }();
  return glyph.get();
}

TdxPSWarningPane::TdxPSWarningPane(TComponent* AOwner) : TdxPSBitmapAnimator(AOwner) {
  Font()->SetName("Tahoma");
  Font()->SetColor(clInfoText);
}

TdxPSWarningPane::~TdxPSWarningPane() = default;

void TdxPSWarningPane::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TdxPSBitmapAnimator::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The frame, glyph position and text wrapping depend on the size, so resizing the bitmap is not
  // enough; it is drawn anew.
  if (Bitmap()) UpdateBitmap();
}

void TdxPSWarningPane::UpdateBitmap() {
  TBitmap* b = Bitmap();
  b->SetSize(Width(), Height());
  if (b->Empty()) return;
  TCanvas* c = b->Canvas();
  TRect r(0, 0, Width(), Height());
  c->Pen()->SetColor(clBtnShadow);
  c->Brush()->SetColor(clInfoBk);
  c->Rectangle(r);
  TBitmap* glyph = dxPSWarningGlyph();
  TRect inner = r;
  InflateRect(inner, -1, -1);
  // Centred inside the one-pixel border: in a pane 20 high the inner height is 18, so the 16-pixel
  // glyph starts at 1 + 1 = 2.
  c->Draw(2, inner.Top + (inner.Height() - glyph->Height()) / 2, glyph);
  TRect text = r;
  InflateRect(text, -2, -2);
  // Text starts at 2 + 16 + 6 = 24, six pixels right of the glyph.
  text.Left += glyph->Width() + 6;
  DrawText(text);
}

void TdxPSWarningPane::DrawText(TRect& ARect) {
  TCanvas* c = Bitmap()->Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  // A text narrower than the rectangle is centred on one line; one of equal or greater width is
  // wrapped from the top. In a pane 200 wide the rectangle runs from 24 to 198, so 173 pixels
  // still count as one line and 174 do not. DT_NOPREFIX below prints ampersands as they are.
  const UINT flags =
      c->TextWidth(FText) < ARect.Width() ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK | DT_TOP;
  ::DrawText(c->Handle(), FText.c_str(), int(FText.size()), &ARect, flags | DT_NOPREFIX);
  c->Brush()->SetStyle(bsSolid);
}

void TdxPSWarningPane::SetText(const AnsiString& Value) {
  if (!SetIfChanged(FText, Value)) return;
  // Drawn even while hidden, so that the next slide-in shows the current text.
  UpdateBitmap();
  if (State()) Invalidate();
}

void TdxPSWarningPane::StateChanged() {
  TdxPSBitmapAnimator::StateChanged();
  MessageBeep(0);
}

// With the state unchanged only the text is updated, without animation or beep. When showing, the
// text must come first, because SetState runs the whole animation with the bitmap as it stands.
void TdxPSWarningPane::SetStateAndText(bool AState, const AnsiString& AText) {
  if (AState == State()) {
    SetText(AText);
  } else if (!AState) {
    SetState(false); // the text stays for the next time
  } else {
    SetText(AText);
    SetState(true);
  }
}

void RegisterExtControls() {
  RegisterClasses({TdxPSPaintPanel::StaticClass(), TdxPSWarningPane::StaticClass(),
                   TdxPSColorCombo::StaticClass(), TdxUpDown::StaticClass(),
                   TdxPSSpinEdit::StaticClass(), TdxPSValueEdit::StaticClass()});
}
