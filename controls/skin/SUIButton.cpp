// Sections: background helper; TsuiCustomButton (pictures, paint, mouse and repeat, keys);
// TsuiButton (nine-grid, glyph layout); TsuiCheckBox.

#include "controls/skin/SUIButton.h"

#include <algorithm>

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TsuiCustomButton, TCustomControl)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, true)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, true)
  PUBLISH_PROPERTY(PopupMenu)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY(OnEnter)
  PUBLISH_PROPERTY(OnExit)
END_PUBLISHED(TsuiCustomButton, TCustomControl)

BEGIN_PUBLISHED(TsuiButton, TsuiCustomButton)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY_DEFAULT(Cancel, false)
  PUBLISH_PROPERTY_DEFAULT(Default, false)
  PUBLISH_PROPERTY(Action)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY(TabOrder)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY_DEFAULT(ModalResult, 0)
  PUBLISH_PROPERTY_DEFAULT(FocusedRectMargin, 2)
  PUBLISH_PROPERTY(Glyph)
  PUBLISH_PROPERTY_DEFAULT(Layout, blGlyphLeft)
  PUBLISH_PROPERTY_DEFAULT(Spacing, 4)
  PUBLISH_PROPERTY_DEFAULT(MouseContinuouslyDownInterval, 100)
  PUBLISH_PROPERTY_DEFAULT(ResHandle, Cardinal(0))
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnKeyDown)
  PUBLISH_PROPERTY(OnKeyUp)
  PUBLISH_PROPERTY(OnKeyPress)
  PUBLISH_PROPERTY(OnMouseEnter)
  PUBLISH_PROPERTY(OnMouseExit)
  PUBLISH_PROPERTY(OnMouseContinuouslyDown)
  PUBLISH_PROPERTY_NOT_STORED(Width)
  PUBLISH_PROPERTY_NOT_STORED(Height)
END_PUBLISHED(TsuiButton, TsuiCustomButton)

BEGIN_PUBLISHED(TsuiCheckBox, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, true)
  PUBLISH_PROPERTY_DEFAULT(Checked, false)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY(TabOrder)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, true)
  PUBLISH_PROPERTY_NOT_STORED(State)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnKeyDown)
  PUBLISH_PROPERTY(OnKeyUp)
  PUBLISH_PROPERTY(OnKeyPress)
  PUBLISH_PROPERTY(OnEnter)
  PUBLISH_PROPERTY(OnExit)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TsuiCheckBox, TCustomControl)

namespace {

bool Loading(const TComponent* C) {
  if (C->ComponentState().Contains(csLoading)) return true;
  const TComponent* owner = C->Owner();
  return owner && owner->ComponentState().Contains(csLoading);
}

// An off-screen bitmap of the control's size in the device's format.
std::unique_ptr<TBitmap> OffScreen(TControl* C) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(std::max(C->Width(), 0), std::max(C->Height(), 0));
  return b;
}

// The picture drawn through a one-picture image list: masked with its pixel (0, 0) when
// Masked, greyed when not Enabled.
void DrawListed(TCanvas* ACanvas, int X, int Y, TBitmap* Picture, bool Masked, bool Enabled) {
  if (!Picture || Picture->Empty()) return;
  TImageList list(Picture->Width(), Picture->Height());
  if (Masked) list.AddMasked(Picture, Picture->Canvas()->Pixels(0, 0));
  else list.Add(Picture, nullptr);
  list.Draw(ACanvas, X, Y, 0, Enabled);
}

} // namespace

void DrawSkinBackground(TCanvas* ACanvas, TControl* Control) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  if (dynamic_cast<TTabSheet*>(parent) && parent->Parent()) {
    DrawControlBackground(ACanvas, parent->Parent(),
                          Point(parent->Left() + Control->Left(), parent->Top() + Control->Top()));
    return;
  }
  DrawParentBackground(ACanvas, Control);
}

// ---------------------------------------------------------------------------------------------
TsuiCustomButton::TsuiCustomButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls, csDoubleClicks};
  SetTabStop(true);
  FUIStyle = FormUIStyle(AOwner);
}

TsuiCustomButton::~TsuiCustomButton() = default;

void TsuiCustomButton::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AutoSizeToPicture();
  Invalidate();
}

void TsuiCustomButton::SetTransparent(bool Value) {
  FTransparent = Value;
  TransparentChanged();
  Invalidate();
}

void TsuiCustomButton::SetFocusedRectMargin(Integer Value) {
  FFocusedRectMargin = Value;
  Invalidate();
}

void TsuiCustomButton::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  UIStyleChanged();
  Invalidate();
}

void TsuiCustomButton::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (FFileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

void TsuiCustomButton::GetNormalPicture(TBitmap* Graphic) {
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::BUTTON_IMAGE, Graphic, 1, 3);
}
void TsuiCustomButton::GetHoverPicture(TBitmap* Graphic) {
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::BUTTON_IMAGE, Graphic, 2, 3);
}
void TsuiCustomButton::GetPressedPicture(TBitmap* Graphic) {
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::BUTTON_IMAGE, Graphic, 3, 3);
}
void TsuiCustomButton::GetDisabledPicture(TBitmap* Graphic) { GetNormalPicture(Graphic); }

void TsuiCustomButton::AutoSizeToPicture() {
  if (!FAutoSize) return;
  TBitmap picture;
  if (FUIStyle != FromThemeFile) BuiltInBitmap(FUIStyle, SUI_THEME::BUTTON_IMAGE, &picture);
  if (picture.Empty()) picture.SetSize(74, 21);
  SetBounds(Left(), Top(), picture.Width() / 3, picture.Height());
}

void TsuiCustomButton::DrawBackground(TCanvas* ACanvas) {
  if (FTransparent && Parent()) {
    DrawSkinBackground(ACanvas, this);
    return;
  }
  ACanvas->Brush()->SetColor(Color());
  ACanvas->FillRect(TRect(0, 0, Width(), Height()));
}

void TsuiCustomButton::Paint() {
  TBitmap picture;
  try {
    if (!Enabled()) GetDisabledPicture(&picture);
    else if (FPressed) GetPressedPicture(&picture);
    else if (FMouseOver) GetHoverPicture(&picture);
    else GetNormalPicture(&picture);
  } catch (const Exception&) {
    // A theme picture that cannot be decoded paints as no picture: the button still shows
    // its background, glyph and caption.
    picture.SetSize(0, 0);
  }
  if (picture.Empty()) picture.SetSize(74, 21);
  picture.SetTransparent(FPictureTransparent);
  auto buffer = OffScreen(this);
  TCanvas* c = buffer->Canvas();
  DrawBackground(c);
  c->Font()->Assign(Font());
  DrawPicture(c, &picture);
  if (Focused() && TabStop()) DrawFocus(c);
  if (!Trim(Caption()).empty()) DrawCaption(c, Caption());
  Canvas()->Draw(0, 0, buffer.get());
}

void TsuiCustomButton::DrawPicture(TCanvas* ACanvas, TBitmap* Picture) {
  DrawListed(ACanvas, 0, 0, Picture, FPictureTransparent, Enabled());
}

void TsuiCustomButton::DrawCaptionText(TCanvas* ACanvas, const AnsiString& Text, TRect R,
                                       UINT Flags) {
  ACanvas->Brush()->SetStyle(bsClear);
  TFontStyles style = Font()->Style();
  if (FBoldCaption) style = style + TFontStyles{fsBold};
  ACanvas->Font()->SetStyle(style);
  if (FPressed) OffsetRect(R, 1, 1);
  HDC dc = ACanvas->Handle();
  if (!Enabled()) {
    TRect shadow = R;
    OffsetRect(shadow, 1, 1);
    ACanvas->Font()->SetColor(clWhite);
    dc = ACanvas->Handle();
    DrawText(dc, Text.c_str(), int(Text.size()), &shadow, Flags);
    ACanvas->Font()->SetColor(TColor(0x808080));
    dc = ACanvas->Handle();
  }
  DrawText(dc, Text.c_str(), int(Text.size()), &R, Flags);
  FBoldCaption = false;
}

void TsuiCustomButton::DrawCaption(TCanvas* ACanvas, const AnsiString& Text) {
  DrawCaptionText(ACanvas, Text, TRect(0, 0, Width(), Height()),
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TsuiCustomButton::DrawFocus(TCanvas* ACanvas) {
  const int m = FFocusedRectMargin;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->DrawFocusRect(TRect(m, m, Width() - m, Height() - m));
}

void TsuiCustomButton::StopTimer() { FTimer.reset(); }

void TsuiCustomButton::TimerTick(TObject*) {
  if (FOnMouseContinuouslyDown) FOnMouseContinuouslyDown(this);
}

void TsuiCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FPressed = true;
    if (!FTimer) {
      FTimer = std::make_unique<TTimer>(nullptr);
      FTimer->SetInterval(Cardinal(std::max(FMouseContinuouslyDownInterval, 0)));
      FTimer->SetOnTimer(TNotifyEvent::Bind<&TsuiCustomButton::TimerTick>(this));
      FTimer->SetEnabled(true);
    }
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TsuiCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (X < 0 || Y < 0 || X > Width() || Y > Height()) {
    FMouseOver = false;
    FPressed = false; // the repeat timer keeps running until the mouse leaves
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TsuiCustomButton::MouseEnter() {
  if (ComponentState().Contains(csDesigning)) return;
  FMouseOver = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TsuiCustomButton::MouseLeave() {
  FMouseOver = false;
  FPressed = false;
  StopTimer();
  Invalidate();
  TCustomControl::MouseLeave();
  if (FOnMouseExit) FOnMouseExit(this);
}

void TsuiCustomButton::Click() {
  if (FPressed) {
    StopTimer();
    FPressed = false;
    Invalidate();
  }
  if (TabStop() && CanFocus() && Enabled()) SetFocus();
  if (TCustomForm* f = GetParentForm(this, false)) f->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TsuiCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  if ((Key == VK_SPACE || Key == VK_RETURN) && Focused() && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TsuiCustomButton::KeyUp(Word& Key, TShiftState Shift) {
  if ((Key == VK_SPACE || Key == VK_RETURN) && Focused() && FPressed && Enabled()) {
    FPressed = false;
    Invalidate();
    Click();
  }
  TCustomControl::KeyUp(Key, Shift);
}

void TsuiCustomButton::FontChanged(TObject* Sender) {
  TCustomControl::FontChanged(Sender);
  Invalidate();
}

void TsuiCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_ERASEBKGND: Message.Result = 1; return;
  case CM_DIALOGKEY:
    if (((Message.WParam == WPARAM(VK_RETURN) && FDefault) ||
         (Message.WParam == WPARAM(VK_ESCAPE) && FCancel)) &&
        KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
      Click();
      Message.Result = 1;
      return;
    }
    break;
  case CM_DIALOGCHAR:
    if (Enabled() && IsAccel(Word(Message.WParam), Caption())) {
      Click();
      Message.Result = 1;
    } else {
      Message.Result = 0;
    }
    return;
  case CM_TEXTCHANGED:
    TCustomControl::Dispatch(Message);
    CaptionChanged();
    Invalidate();
    return;
  case CM_ENABLEDCHANGED:
    TCustomControl::Dispatch(Message);
    EnabledChanged();
    Invalidate();
    return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
  case CM_FOCUSCHANGED:
    TCustomControl::Dispatch(Message);
    Invalidate();
    return;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
TsuiButton::TsuiButton(TComponent* AOwner)
    : TsuiCustomButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(Left(), Top(), 80, 27);
  UIStyleChanged();
}

TsuiButton::~TsuiButton() = default;

void TsuiButton::SetDefault(bool Value) {
  TsuiCustomButton::SetDefault(Value);
  if (!HandleAllocated()) return;
  if (TCustomForm* f = GetParentForm(this, false))
    f->Perform(CM_FOCUSCHANGED, 0, LPARAM(f->ActiveControl()));
}

void TsuiButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Invalidate();
}

void TsuiButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TsuiButton::SetSpacing(Integer Value) {
  FSpacing = Value;
  Invalidate();
}

void TsuiButton::UIStyleChanged() {
  SetTransparent(ThemeBool(FFileTheme, FUIStyle, SUI_THEME::BUTTON_TRANSPARENT_BOOL));
}

void TsuiButton::DrawPicture(TCanvas* ACanvas, TBitmap* Picture) {
  NineGridStretch(Picture, ACanvas, TRect(0, 0, Width(), Height()), FPictureTransparent);
  if (FGlyph->Empty()) return;
  const bool twoPictures = FGlyph->Width() == 2 * FGlyph->Height();
  const int gw = twoPictures ? FGlyph->Height() : FGlyph->Width(), gh = FGlyph->Height();
  const TSize text = ACanvas->TextExtent(Caption());
  const int tw = text.cx, th = text.cy, W = Width(), H = Height(), s = FSpacing;
  struct TPlacement {
    int GX, GY, CX, CY;
  };
  TPlacement p{};
  switch (FLayout) {
  case blGlyphLeft:
    p.GX = (W - gw - tw - s) / 2, p.GY = (H - gh) / 2;
    p.CX = p.GX + gw + s, p.CY = (H - th) / 2;
    break;
  case blGlyphRight:
    p.GX = (W + tw + s - gw) / 2, p.GY = (H - gh) / 2;
    p.CX = p.GX - tw - s, p.CY = (H - th) / 2;
    break;
  case blGlyphTop:
    p.GX = (W - gw) / 2, p.GY = (H - th - gh - s) / 2;
    p.CX = (W - tw) / 2, p.CY = p.GY + gh + s;
    break;
  case blGlyphBottom:
    p.GX = (W - gw) / 2, p.GY = (H + th + s - gh) / 2;
    p.CX = (W - tw) / 2, p.CY = p.GY - th - s;
    break;
  }
  FCaptionPos = Point(p.CX, p.CY);
  if (Pressed()) ++p.GX, ++p.GY;
  TImageList list(gw, gh);
  list.AddMasked(FGlyph.get(), FGlyph->Canvas()->Pixels(0, 0));
  if (twoPictures) list.Draw(ACanvas, p.GX, p.GY, Enabled() ? 0 : 1, true);
  else list.Draw(ACanvas, p.GX, p.GY, 0, Enabled());
}

void TsuiButton::DrawCaption(TCanvas* ACanvas, const AnsiString& Text) {
  if (FGlyph->Empty()) {
    TsuiCustomButton::DrawCaption(ACanvas, Text);
    return;
  }
  DrawCaptionText(ACanvas, Text, TRect(FCaptionPos.X, FCaptionPos.Y, Width(), Height()),
                  DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void TsuiButton::DrawFocus(TCanvas* ACanvas) {
  TsuiUIStyle look;
  UseFileTheme(FFileTheme, FUIStyle, look);
  if (look == MacOS || look == BlueGlass) FBoldCaption = true;
  else TsuiCustomButton::DrawFocus(ACanvas);
}

// ---------------------------------------------------------------------------------------------
TsuiCheckBox::TsuiCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = FControlStyle - TControlStyle{csDoubleClicks};
  FAutoSize = true;
  FParentColor = false;
  FColor = clWindow;
  SetBounds(Left(), Top(), 93, 17);
  SetTabStop(true);
  FUIStyle = FormUIStyle(AOwner);
}

TsuiCheckBox::~TsuiCheckBox() = default;

void TsuiCheckBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  Invalidate();
  DoClick();
}

void TsuiCheckBox::DoClick() {
  if (Loading(this)) return;
  if (FOnCheckClick) FOnCheckClick(this);
}

void TsuiCheckBox::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TsuiCheckBox::SetAutoSize(bool Value) {
  FAutoSize = Value;
  Invalidate();
}

void TsuiCheckBox::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  Invalidate();
}

void TsuiCheckBox::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (FFileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

int TsuiCheckBox::PictureIndex() const {
  if (Enabled()) return FChecked ? 1 : 2;
  return FChecked ? 3 : 4;
}

void TsuiCheckBox::Paint() {
  TBitmap picture;
  ThemeBitmap(FFileTheme, FUIStyle, PictureKey(), &picture, PictureIndex(), 4);
  picture.SetTransparent(PictureTransparent());
  Canvas()->Font()->Assign(Font());
  const int wh = Canvas()->TextHeight("W");
  if (FAutoSize) {
    const int h = std::max(wh + 2, picture.Height()) + 4;
    const int w = picture.Width() + Canvas()->TextWidth(Caption()) + 8;
    if (w != Width() || h != Height()) {
      SetBounds(Left(), Top(), w, h);
      return; // the new size paints again
    }
  }
  auto buffer = OffScreen(this);
  TCanvas* c = buffer->Canvas();
  if (FTransparent && Parent()) {
    DrawSkinBackground(c, this);
  } else {
    c->Brush()->SetColor(Color());
    c->FillRect(TRect(0, 0, Width(), Height()));
  }
  c->Draw(1, (ClientHeight() - picture.Height()) / 2, &picture);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const int cy = (ClientHeight() - wh) / 2;
  TRect r(picture.Width() + 4, cy, Width(), Height());
  DrawText(c->Handle(), Caption().c_str(), int(Caption().size()), &r,
           DT_LEFT | DT_TOP | DT_SINGLELINE);
  if (IsFocusVisible()) {
    c->Brush()->SetStyle(bsSolid);
    c->DrawFocusRect(TRect(picture.Width() + 3, cy, Width(), cy + wh + 2));
  }
  Canvas()->Draw(0, 0, buffer.get());
}

void TsuiCheckBox::Toggle() {
  BeforeToggle();
  SetChecked(!FChecked);
}

void TsuiCheckBox::Click() {
  if (!Enabled()) return;
  if (CanFocus()) SetFocus();
  Toggle();
  TCustomControl::Click();
}

void TsuiCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  if ((Key == VK_SPACE || Key == VK_RETURN) && Focused() && Enabled() && KeyToggles()) {
    Invalidate();
    Click();
  }
  TCustomControl::KeyUp(Key, Shift);
}

void TsuiCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_ERASEBKGND: Message.Result = 1; return;
  case CM_DIALOGCHAR:
    if (Enabled() && IsAccel(Word(Message.WParam), Caption())) {
      if (CanFocus()) SetFocus();
      Click();
      Message.Result = 1;
    } else {
      Message.Result = 0;
    }
    return;
  case CM_TEXTCHANGED:
  case CM_FONTCHANGED:
  case CM_ENABLEDCHANGED:
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    TCustomControl::Dispatch(Message);
    Invalidate();
    return;
  default: TCustomControl::Dispatch(Message);
  }
}
