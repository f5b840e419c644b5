// Speed buttons and bitmap buttons.

#include "platform/forms/Buttons.h"

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

// Draws and runs two kinds of button that show a picture beside a caption, both through the helper
// DrawGlyphAndCaption. Each button owns its glyph bitmap and listens to its OnChange, so a change
// of the picture arrives in GlyphChanged and ends in a repaint. TBitBtn adds a kind and its own
// caption drawing to TButton. TSpeedButton keeps state flags instead: the mouse methods, Click and
// SetDown change them, and Paint and GlyphCell turn them into an edge and a cell of the strip.
BEGIN_PUBLISHED(TBitBtn, TButton)
  PUBLISH_PROPERTY_DEFAULT(Kind, bkCustom)
  PUBLISH_PROPERTY(Glyph)
  PUBLISH_PROPERTY_DEFAULT(Layout, blGlyphLeft)
END_PUBLISHED(TBitBtn, TButton)
BEGIN_PUBLISHED(TSpeedButton, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(GroupIndex, 0)
  PUBLISH_PROPERTY_DEFAULT(Down, false)
  PUBLISH_PROPERTY_DEFAULT(AllowAllUp, false)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
  PUBLISH_PROPERTY(Glyph)
  PUBLISH_PROPERTY_DEFAULT(NumGlyphs, 1)
END_PUBLISHED(TSpeedButton, TGraphicControl)

namespace {
struct TKindDef {
  const char* Caption;
  TModalResult Result;
};
// SetKind indexes this table with the TBitBtnKind value, so the entries must stay in the order of
// the enum, one for each kind.
const TKindDef KindDefs[] = {
    {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

// Cell Cell (of Cells equal pictures side by side) of Glyph and the caption T in Rect, the pair
// centred, 4 pixels apart, the glyph left or right of the caption; the glyph's bottom-left pixel
// is left out. The canvas's font and colour are the caption's.
void DrawGlyphAndCaption(TCanvas* C, TRect Rect, TBitmap* Glyph, int Cells, int Cell,
                         const AnsiString& T, TButtonLayout Layout) {
  if (!Glyph->Empty()) {
    const int gw = Glyph->Width() / Cells, gh = Glyph->Height();
    // tw is the caption plus the 4 pixel gap. In a Rect from 0 to 75 with a picture 16 wide and a
    // caption 30 wide, tw is 34 and pairLeft 12. A left glyph is drawn at 12 and its caption from
    // 32 to 62; with the glyph right, the caption takes 12 to 42 and the glyph starts at 46.
    const int tw = T.empty() ? 0 : C->TextWidth(T) + 4;
    const bool right = Layout == blGlyphRight && !T.empty();
    const int pairLeft = Rect.Left + (Rect.Width() - gw - tw) / 2;
    const int gx = right ? pairLeft + tw : pairLeft, gy = Rect.Top + (Rect.Height() - gh) / 2;
    TBitmap work;
    work.SetSize(gw, gh);
    BitBlt(work.Canvas()->Handle(), 0, 0, gw, gh, Glyph->Canvas()->Handle(), Cell * gw, 0, SRCCOPY);
    const COLORREF transparent = ColorToRGB(Glyph->Canvas()->Pixels(Cell * gw, gh - 1));
    TransparentBlt(C->Handle(), gx, gy, gw, gh, work.Canvas()->Handle(), 0, 0, gw, gh, transparent);
    if (T.empty()) return;
    Rect.Left = right ? pairLeft : gx + gw + 4;
    Rect.Right = Rect.Left + tw - 4;
  }
  SetBkMode(C->Handle(), TRANSPARENT);
  DrawText(C->Handle(), T.c_str(), int(T.size()), &Rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
} // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(new TBitmap) {
  FGlyph->SetOnChange(MakeEvent<&TBitBtn::GlyphChanged>(this));
}

TBitBtn::~TBitBtn() {
  // Unhooked before the delete, so that nothing the bitmap does on its way out can call into a
  // button already being destroyed.
  FGlyph->SetOnChange(nullptr);
  delete FGlyph;
}

void TBitBtn::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::GlyphChanged(TObject*) { Invalidate(); }

void TBitBtn::DrawCaption(TCanvas* Canvas, const TRect& Rect) {
  const int w = FGlyph->Width(), h = FGlyph->Height();
  // A 32 by 16 glyph is read as two cells and a disabled button shows cell 1; a 16 by 16 glyph is
  // a single cell shown in both states.
  const int cells = h > 0 && w == 2 * h ? 2 : 1;
  DrawGlyphAndCaption(Canvas, Rect, FGlyph, cells, cells == 2 && !Enabled() ? 1 : 0, Caption(),
                      FLayout);
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  // bkCustom returns here, so the caption and modal result already set stay as they are.
  if (Value == bkCustom) return;
  SetCaption(KindDefs[Value].Caption);
  SetModalResult(KindDefs[Value].Result);
  if (Value == bkOK || Value == bkYes) SetDefault(true);
  if (Value == bkCancel || Value == bkNo) SetCancel(true);
}

void TBitBtn::Click() {
  // The inherited TButton::Click is skipped once the form has been closed, and
  // TButtonControl::Click runs in its place. A bkClose button without a parent form clicks like
  // any other.
  if (FKind == bkClose) {
    if (TCustomForm* f = GetParentForm(this)) {
      f->Close();
      TButtonControl::Click();
      return;
    }
  }
  TButton::Click();
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 23;
  FHeight = 22;
  FGlyph->SetOnChange(MakeEvent<&TSpeedButton::GlyphChanged>(this));
}

TSpeedButton::~TSpeedButton() {
  FGlyph->SetOnChange(nullptr);
  delete FGlyph;
}

void TSpeedButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TSpeedButton::SetNumGlyphs(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

// Derives the cell count from the shape: 64 by 16 gives 4, while 80 by 16 would give 5 and so
// falls back to 1. A width that is no multiple of the height leaves FNumGlyphs alone.
void TSpeedButton::GlyphChanged(TObject*) {
  const int w = FGlyph->Width(), h = FGlyph->Height();
  if (h > 0 && w % h == 0) {
    const int n = w / h;
    FNumGlyphs = n > 4 || n < 1 ? 1 : n;
  }
  Invalidate();
}

// Disabled wins over pressed, and pressed over down. With a strip of two cells a pressed button
// asks for cell 2 and gets cell 0.
int TSpeedButton::GlyphCell() const {
  // Cells: 0 up, 1 disabled, 2 pressed, 3 down; a state without its cell shows the first.
  const int cell = !FEnabled ? 1 : FPressed ? 2 : FDown ? 3 : 0;
  return cell < FNumGlyphs ? cell : 0;
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  if (FDown && !Value && !FAllowAllUp) return; // one of the group stays down
  FDown = Value;
  if (Value && FParent)
    for (int i = 0; i < FParent->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
          b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) {
        // The flag is written directly because SetDown(false) on the sibling would refuse when its
        // AllowAllUp is false, leaving two buttons down.
        b->FDown = false;
        b->Invalidate();
      }
  Invalidate();
}

void TSpeedButton::Click() {
  // The group state changes before the inherited Click, so whatever that runs sees the new Down.
  // Clicking the button that is down without AllowAllUp changes nothing but still counts as a
  // click.
  if (FGroupIndex != 0) {
    if (!FDown) SetDown(true);
    else if (FAllowAllUp) SetDown(false);
  }
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FEnabled) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseEnter() {
  FHot = true;
  // Paint looks at FHot only for flat buttons, so others need no repaint here.
  if (FFlat) Invalidate();
  TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
  FHot = false;
  if (FFlat) Invalidate();
  TGraphicControl::MouseLeave();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  if (FDown || FPressed) DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  else if (!FFlat || FHot)
    DrawEdge(c->Handle(), &r, FFlat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  TRect tr = r;
  if (FDown || FPressed) OffsetRect(tr, 1, 1);
  c->Font()->Assign(FFont.get());
  // Set after the Assign, which would otherwise put the font's own colour back over the grey.
  c->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
  DrawGlyphAndCaption(c, tr, FGlyph, FNumGlyphs, GlyphCell(), Caption(), FLayout);
}
