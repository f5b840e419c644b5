// Speed buttons and bitmap buttons.

#include "platform/forms/Buttons.h"

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

BEGIN_PUBLISHED(TBitBtn, TButton)
  PUBLISH_PROPERTY_DEFAULT(Kind, bkCustom)
END_PUBLISHED(TBitBtn, TButton)
BEGIN_PUBLISHED(TSpeedButton, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(GroupIndex, 0)
  PUBLISH_PROPERTY_DEFAULT(Down, false)
  PUBLISH_PROPERTY_DEFAULT(AllowAllUp, false)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
END_PUBLISHED(TSpeedButton, TGraphicControl)

namespace {
struct TKindDef {
  const char* Caption;
  TModalResult Result;
};
const TKindDef KindDefs[] = {
    {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};
} // namespace

void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  if (Value == bkCustom) return;
  SetCaption(KindDefs[Value].Caption);
  SetModalResult(KindDefs[Value].Result);
  if (Value == bkOK || Value == bkYes) SetDefault(true);
  if (Value == bkCancel || Value == bkNo) SetCancel(true);
}

void TBitBtn::Click() {
  if (FKind == bkClose) {
    if (TCustomForm* f = GetParentForm(this)) {
      f->Close();
      TButtonControl::Click();
      return;
    }
  }
  TButton::Click();
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 23;
  FHeight = 22;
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
        b->FDown = false;
        b->Invalidate();
      }
  Invalidate();
}

void TSpeedButton::Click() {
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
  AnsiString t = Caption();
  TRect tr = r;
  if (FDown || FPressed) OffsetRect(tr, 1, 1);
  c->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), t.c_str(), int(t.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
