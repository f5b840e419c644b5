// The status bar: panels, simple text, the size grip, hints from the application.

#include <algorithm>
#include <climits>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

// The bar paints either one simple text or a row of panels, with a size grip on top when the form
// can be sized. The panels live in a collection the bar owns, and a change to one reaches Update,
// which repaints the whole bar. Panel and grip rectangles are not stored but worked out from the
// current state at each use, so painting and hit testing agree. Application hints arrive as a
// message and end in the event, the simple text or the first panel.
BEGIN_PUBLISHED(TStatusPanel, TCollectionItem)
  PUBLISH_PROPERTY(Text)
  PUBLISH_PROPERTY_DEFAULT(Width, 50)
  PUBLISH_PROPERTY_DEFAULT(Style, psText)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
  PUBLISH_PROPERTY_DEFAULT(Bevel, pbLowered)
END_PUBLISHED(TStatusPanel, TCollectionItem)
IMPLEMENT_CLASS(TStatusPanels, TOwnedCollection)
// The base publishes only the defaults its constructor gives the inherited properties.
BEGIN_PUBLISHED(TCustomStatusBar, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Align, alBottom)
  PUBLISH_PROPERTY_DEFAULT(Anchors, (TAnchors{akLeft, akRight, akBottom}))
END_PUBLISHED(TCustomStatusBar, TCustomControl)
BEGIN_PUBLISHED(TStatusBar, TCustomStatusBar)
  PUBLISH_PROPERTY(Panels)
  PUBLISH_PROPERTY_DEFAULT(SimplePanel, false)
  PUBLISH_PROPERTY(SimpleText)
  PUBLISH_PROPERTY_DEFAULT(SizeGrip, true)
  PUBLISH_PROPERTY_DEFAULT(AutoHint, false)
  PUBLISH_PROPERTY(OnDrawPanel)
  PUBLISH_PROPERTY(OnHint)
END_PUBLISHED(TStatusBar, TCustomStatusBar)

void TStatusPanel::SetText(const AnsiString& Value) {
  FText = Value;
  Changed(false);
}
void TStatusPanel::SetWidth(int Value) {
  // Negative widths become 0, so the running offset in PanelRect never moves backwards.
  FWidth = std::max(0, Value);
  Changed(true);
}
void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}
void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}
void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed(false);
}
void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
    // The fields are copied directly, not through the setters, so the whole copy reports a single
    // change.
    FText = p->FText;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FAlignment = p->FAlignment;
    FBevel = p->FBevel;
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

TStatusPanels::TStatusPanels(TCustomStatusBar* Owner)
    : TOwnedCollection(Owner, TStatusPanel::StaticClass()), FBar(Owner) {}

// The item is ignored: a new width moves the panels after it, so the whole bar is repainted.
void TStatusPanels::Update(TCollectionItem*) { FBar->Invalidate(); }

// ---------------------------------------------------------------------------------------------
TCustomStatusBar::TCustomStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csAcceptsControls};
  FWidth = 200;
  FHeight = 19;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
  // The collection must exist before SetAlign, since Paint and SetSimpleText use it without a null
  // check.
  FPanels.reset(new TStatusPanels(this));
  SetAlign(alBottom);
}

TCustomStatusBar::~TCustomStatusBar() = default;

// The contents are copied into the bar's own collection; the pointer passed in is not kept.
void TCustomStatusBar::SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }

void TCustomStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  Invalidate();
}

void TCustomStatusBar::SetSimpleText(const AnsiString& Value) {
  FSimpleText = Value;
  // While panels are showing, the simple text is only stored; SetSimplePanel repaints when it
  // comes into view.
  if (FSimplePanel || FPanels->Count() == 0) Invalidate();
}

void TCustomStatusBar::SetSizeGrip(bool Value) {
  FSizeGrip = Value;
  Invalidate();
}

// The grip sizes the form the bar sits on: only a sizeable one that is not maximised.
bool TCustomStatusBar::GripShown() const {
  if (!FSizeGrip) return false;
  // The cast gives null for a missing parent and for one that is not a form, so a bar placed
  // inside another control has no grip.
  auto* form = dynamic_cast<TCustomForm*>(FParent);
  if (!form) return false;
  TFormBorderStyle b = form->BorderStyle();
  return (b == bsSizeable || b == bsSizeToolWin) && form->WindowState() != wsMaximized;
}

TRect TCustomStatusBar::GripRect() const {
  // An empty rectangle stands for "no grip", which Paint and the hit test check with IsEmpty.
  if (!GripShown()) return TRect();
  TRect r = ClientRect();
  return TRect(r.Right - GripSize, r.Bottom - GripSize, r.Right, r.Bottom);
}

TRect TCustomStatusBar::PanelRect(int Index) {
  TRect r = ClientRect();
  // In 64 bits: many wide panels cannot overflow; what lies past the integers is cut there.
  Int64 x = 0;
  for (int i = 0; i < FPanels->Count(); ++i) {
    bool last = i == FPanels->Count() - 1;
    // The last panel's own Width is not used. In a bar 200 wide with panels of 50, 80 and 50, the
    // third runs from 130 to 200; if the earlier ones already fill the bar, it gets 0.
    Int64 w = last ? std::max<Int64>(0, r.Right - x) : FPanels->Items(i)->Width();
    if (i == Index) {
      auto cut = [](Int64 v) { return int(std::min<Int64>(v, INT_MAX)); };
      return TRect(cut(x), r.Top, cut(x + w), r.Bottom);
    }
    x += w;
  }
  // An index outside the collection matches no panel and gives an empty rectangle.
  return TRect();
}

void TCustomStatusBar::Resize() {
  // The last panel takes what is left: its size changes with the bar's.
  Invalidate();
  TCustomControl::Resize();
}

void TCustomStatusBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  SetBkMode(c->Handle(), TRANSPARENT);
  c->Font()->SetColor(FFont->Color());
  TRect grip = GripRect();
  auto text = [&](TRect tr, const AnsiString& t, TAlignment a) {
    InflateRect(tr, -2, -1);
    // Only text is kept clear of the grip; the panel's edge and an owner-draw handler get the full
    // rectangle.
    if (!grip.IsEmpty()) tr.Right = std::min(tr.Right, grip.Left);
    UINT f = a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT;
    // An owner-draw handler's fills may have left the background mode opaque.
    SetBkMode(c->Handle(), TRANSPARENT);
    DrawText(c->Handle(), t.c_str(), int(t.size()), &tr,
             f | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  // A bar without panels shows the simple text even when SimplePanel is off, but then without the
  // sunken edge.
  if (FSimplePanel || FPanels->Count() == 0) {
    TRect pr = r;
    if (FSimplePanel) DrawEdge(c->Handle(), &pr, BDR_SUNKENOUTER, BF_RECT);
    text(pr, FSimpleText, taLeftJustify);
  } else {
    for (int i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* p = FPanels->Items(i);
      TRect pr = PanelRect(i);
      if (pr.Left >= r.Right) break; // the rest lies past the bar's right edge
      if (p->Bevel() != pbNone)
        DrawEdge(c->Handle(), &pr, p->Bevel() == pbRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
                 BF_RECT);
      if (p->Style() == psOwnerDraw) {
        DrawPanel(p, pr);
      } else {
        text(pr, p->Text(), p->Alignment());
      }
    }
  }
  // The grip is drawn last so that it covers panel edges and owner-drawn content beneath it.
  if (!grip.IsEmpty()) {
    c->Brush()->SetColor(FColor);
    c->FillRect(grip);
    DrawFrameControl(c->Handle(), &grip, DFC_SCROLL, UINT(DFCS_SCROLLSIZEGRIP));
  }
}

void TCustomStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_NCHITTEST: {
    TRect grip = GripRect();
    if (!grip.IsEmpty()) {
      // The message carries screen coordinates, and the GET_ macros keep their sign, which matters
      // on a monitor left of or above the primary one.
      TPoint p = ScreenToClient(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      if (PtInRect(grip, p)) {
        // With this answer Windows shows the diagonal sizing cursor and reports a press there as
        // WM_NCLBUTTONDOWN, handled below.
        Message.Result = HTBOTTOMRIGHT;
        return;
      }
    }
    break;
  }
  case WM_NCLBUTTONDOWN:
    // A press on the grip sizes the form from its bottom-right corner.
    if (Message.WParam == WPARAM(HTBOTTOMRIGHT) && GripShown()) {
      // The press is passed to the form, because handled here it would apply to the bar's own
      // window. GripShown has already established that FParent is a form.
      Message.Result =
          SendMessage(FParent->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, Message.LParam);
      return;
    }
    break;
  case CM_APPHINT:
    // LParam points to the sender's string, which is only borrowed for the length of this call.
    if (FAutoHint && Message.LParam) {
      const AnsiString& hint = *reinterpret_cast<const AnsiString*>(Message.LParam);
      // An assigned handler replaces the built-in display entirely. Otherwise the hint goes where
      // it can be seen, and the count test ensures that panel 0 exists.
      if (FOnHint) FOnHint(this);
      else if (FSimplePanel || FPanels->Count() == 0) SetSimpleText(hint);
      else FPanels->Items(0)->SetText(hint);
      Message.Result = 1;
      return;
    }
    break;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}
