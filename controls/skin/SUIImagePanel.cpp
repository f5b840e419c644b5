// Sections: the picture panel; the collapsing caption panel.

#include "controls/skin/SUIImagePanel.h"

#include <algorithm>

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Provides two panels that paint themselves through an off-screen bitmap: one shows a picture, the
// other folds up under a caption bar. In the picture panel, changes to picture or style lead to an
// optional resize and a repaint, and Paint builds the result in layers. The folding panel keeps
// its full height in FExpandedHeight, apart from the control's current height, and a click on the
// caption button steps between that height and the bar's. FExpanded and FAnimating decide when a
// resize may update the remembered height, so their order of change matters.
BEGIN_PUBLISHED(TsuiCustomPanel, TCustomPanel)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvNone)
END_PUBLISHED(TsuiCustomPanel, TCustomPanel)
BEGIN_PUBLISHED(TsuiImagePanel, TsuiCustomPanel)
  PUBLISH_PROPERTY(Picture)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
  PUBLISH_PROPERTY_DEFAULT(DrawStyle, suiNormal)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taCenter)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_DEFAULT(TabStop, false)
  PUBLISH_PROPERTY(PopupMenu)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnDblClick)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnResize)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TsuiImagePanel, TsuiCustomPanel)

BEGIN_PUBLISHED(TsuiPanel, TCustomPanel)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY(UIStyle)
  PUBLISH_PROPERTY_AS(BorderColor, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(ShowButton, true)
  PUBLISH_PROPERTY(Height)
  PUBLISH_PROPERTY_AS(CaptionFontColor, ColorTypeInfo)
  PUBLISH_PROPERTY(OnPush)
  PUBLISH_PROPERTY(OnPop)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnResize)
END_PUBLISHED(TsuiPanel, TCustomPanel)

namespace {

// KeySideChannelBar fetches a bitmap through ThemeBitmap; the other two keys fetch colours.
constexpr int KeyCaptionFont = 20;
constexpr int KeyBorder = 25;
constexpr int KeySideChannelBar = 42;
// The caption strip's height when the theme supplies no bar bitmap.
constexpr int NoBarHeight = 20;
// "PANEL_BUTTON": four pictures of 13 x 12 (expanded, expanded hot, collapsed, collapsed hot).
constexpr int ButtonPictureWidth = 13, ButtonPictureHeight = 12;

} // namespace

// ---------------------------------------------------------------------------------------------
// The picture panel

TsuiCustomPanel::TsuiCustomPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FPicture(std::make_unique<TPicture>()) {
  // Changes made directly on the Picture object arrive here too, not only those made through
  // SetPicture.
  FPicture->SetOnChange(TNotifyEvent::Bind<&TsuiCustomPanel::PictureChange>(this));
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  Invalidate();
}

// The picture is destroyed after this body, so the handler is taken off first and cannot call into
// a panel being torn down.
TsuiCustomPanel::~TsuiCustomPanel() { FPicture->SetOnChange(TNotifyEvent()); }

void TsuiCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Paint covers the whole panel from its buffer, so erasing first would only cause flicker.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case CM_TEXTCHANGED:
    TCustomPanel::Dispatch(Message);
    CaptionChanged();
    Invalidate();
    return;
  default: break;
  }
  TCustomPanel::Dispatch(Message);
}

void TsuiCustomPanel::SetPicture(TPicture* Value) {
  // The panel keeps its own TPicture and assigns Value into it; it does not take over the caller's
  // object.
  FPicture->Assign(Value);
  RefreshBackground();
  Invalidate();
}

void TsuiCustomPanel::SetDrawStyle(TsuiDrawStyle Value) {
  FDrawStyle = Value;
  RefreshBackground();
  Invalidate();
}

// Turning this on resizes at once; turning it off leaves the present size.
void TsuiCustomPanel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  SizeToPicture();
}

// The flag is kept apart from the graphic, so PictureChanged can apply it to a picture loaded
// later.
void TsuiCustomPanel::SetTransparent(bool Value) {
  FTransparent = Value;
  if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(Value);
  Invalidate();
}

// A dimension governed by the alignment is kept and the other follows the picture. With a 200 x 50
// picture, an alTop panel keeps its width and becomes 50 high, an alClient panel keeps both, and
// an unaligned one becomes 200 x 50.
void TsuiCustomPanel::SizeToPicture() {
  if (!FAutoSize || !FPicture->Graphic() || FPicture->Graphic()->Empty()) return;
  const TAlign a = Align();
  const int w = a == alTop || a == alBottom || a == alClient ? Width() : FPicture->Width();
  const int h = a == alLeft || a == alRight || a == alClient ? Height() : FPicture->Height();
  SetBounds(Left(), Top(), w, h);
}

void TsuiCustomPanel::PictureChange(TObject*) { PictureChanged(); }

void TsuiCustomPanel::PictureChanged() {
  if (TGraphic* g = FPicture->Graphic()) {
    SizeToPicture();
    // Set only on a difference, so a change reported by SetTransparent itself would find nothing
    // left to do instead of recursing.
    if (g->Transparent() != FTransparent) g->SetTransparent(FTransparent);
  }
  RefreshBackground();
  Invalidate();
}

void TsuiCustomPanel::Resize() {
  TCustomPanel::Resize();
  // A stretched picture and a centred caption depend on the size, so the whole panel is redrawn.
  Invalidate();
}

void TsuiCustomPanel::Paint() {
  TBitmap buffer;
  buffer.SetSize(std::max(Width(), 0), std::max(Height(), 0));
  TCanvas* c = buffer.Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // The parent's background goes over the fill colour and under the picture, so it shows through
  // where the picture leaves gaps.
  if (FTransparent) DrawParentBackground(c, this);
  TGraphic* g = FPicture->Graphic();
  if (g && !g->Empty()) {
    switch (FDrawStyle) {
    case suiStretch: c->StretchDraw(r, g); break;
    case suiTile: TileDraw(c, g, r); break;
    case suiNormal: c->Draw(0, 0, g); break;
    }
  }
  const AnsiString caption = Caption();
  // Trim serves only the test: a caption of blanks draws nothing, while any other is drawn with
  // its spaces.
  if (!Trim(caption).empty()) {
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    const UINT align = Alignment() == taLeftJustify    ? DT_LEFT
                       : Alignment() == taRightJustify ? DT_RIGHT
                                                       : DT_CENTER;
    TRect t = r;
    DrawText(c->Handle(), caption.c_str(), int(caption.size()), &t,
             align | DT_VCENTER | DT_SINGLELINE);
  }
  Canvas()->Draw(0, 0, &buffer);
}

// ---------------------------------------------------------------------------------------------
// The collapsing caption panel

TsuiPanel::TsuiPanel(TComponent* AOwner) : TCustomPanel(AOwner), FBar(std::make_unique<TBitmap>()) {
  TControl::SetBounds(Left(), Top(), 100, 100);
  // Must be set before SetUIStyle, which sets the height from this field.
  FExpandedHeight = 100;
  SetUIStyle(FormUIStyle(AOwner));
}

TsuiPanel::~TsuiPanel() = default;

int TsuiPanel::BarHeight() const { return FBar->Empty() ? NoBarHeight : FBar->Height(); }

void TsuiPanel::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  SetColor(clWhite);
  TsuiUIStyle look;
  const bool file = UseFileTheme(FFileTheme, Value, look);
  ThemeBitmap(FFileTheme, Value, KeySideChannelBar, FBar.get());
  FBorderColor = ThemeColor(FFileTheme, Value, KeyBorder);
  FCaptionFontColor = ThemeColor(FFileTheme, Value, KeyCaptionFont);
  // Black replaces the theme's caption colour only for the built-in MacOS look; a file theme keeps
  // its own.
  if (!file && look == MacOS) FCaptionFontColor = clBlack;
  // The second call reads the field the first one has lowered: 100 becomes 99, then 99 + 1 = 100.
  // An expanded panel thus really changes size and is laid out again for a bar of another height,
  // yet ends as tall as before.
  SetHeight(FExpandedHeight - 1);
  SetHeight(FExpandedHeight + 1);
  Realign();
  Invalidate();
}

void TsuiPanel::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  // When the theme component goes away, the children and then the panel return to DeepBlue without
  // a file theme.
  if (FFileTheme.Notification(AComponent, Operation)) {
    PropagateTheme(this, DeepBlue, nullptr);
    SetUIStyle(DeepBlue);
  }
}

void TsuiPanel::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}
void TsuiPanel::SetCaptionFontColor(TColor Value) {
  FCaptionFontColor = Value;
  Invalidate();
}
void TsuiPanel::SetShowButton(bool Value) {
  FShowButton = Value;
  Invalidate();
}

// A collapsed panel outside the designer only remembers the value, and Expand later grows to it.
void TsuiPanel::SetHeight(int Value) {
  FExpandedHeight = Value;
  if (ComponentState().Contains(csDesigning) || FExpanded) TControl::SetHeight(Value);
}

// Keeps child controls below the bar and 3 pixels off the edges. A 200 x 100 area with a bar of 20
// leaves (3, 23) to (197, 97).
void TsuiPanel::AdjustClientRect(TRect& Rect) {
  Rect.Left += 3;
  Rect.Right -= 3;
  Rect.Bottom -= 3;
  Rect.Top += BarHeight() + 3;
}

// The clickable area, centred vertically in the bar. For a width of 200 and a bar of 20, left is
// 199 - 13 - 4 = 182 and top is (20 - 12) / 2 = 4.
TRect TsuiPanel::ButtonBox() const {
  const int w = TControl::Width();
  const int left = (w - 1) - ButtonPictureWidth - 4;
  const int top = (BarHeight() - ButtonPictureHeight) / 2;
  return TRect(left, top, left + ButtonPictureWidth, top + ButtonPictureHeight);
}

void TsuiPanel::Resize() {
  // Intermediate heights must not replace the height Expand returns to. FExpanded alone is not
  // enough, as it stays true while Collapse is running.
  if (!FAnimating && FExpanded) FExpandedHeight = TControl::Height();
  TCustomPanel::Resize();
}

void TsuiPanel::Paint() {
  const int w = TControl::Width();
  TBitmap buffer;
  // The buffer has the full expanded height even while less is visible; the frame below uses the
  // current client area, so the bottom border follows the animation.
  buffer.SetSize(std::max(w, 0), std::max(FExpandedHeight, 0));
  TCanvas* c = buffer.Canvas();
  c->Pen()->SetColor(FBorderColor);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->Rectangle(ClientRect());
  const int barHeight = BarHeight();
  // One pixel is left free on each side for the border.
  if (!FBar->Empty()) c->StretchDraw(TRect(1, 0, w - 1, barHeight), FBar.get());
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  c->Font()->SetColor(FCaptionFontColor);
  const AnsiString caption = Caption();
  TRect t(10, 0, w - 1, barHeight);
  DrawText(c->Handle(), caption.c_str(), int(caption.size()), &t, DT_SINGLELINE | DT_VCENTER);
  if (FShowButton) {
    const TRect box = ButtonBox();
    TPoint cursor;
    // Hovering is worked out from the cursor while painting, so there is no mouse state to go
    // stale between paints.
    GetCursorPos(&cursor);
    FMouseOverButton = InRect(ScreenToClient(cursor), box);
    // Pictures are numbered from 1: an expanded panel uses 1, or 2 when hot, and a collapsed one 3
    // or 4.
    const int picture = FExpanded ? (FMouseOverButton ? 2 : 1) : (FMouseOverButton ? 4 : 3);
    RegisterSkinBitmaps();
    TBitmap strip, piece;
    strip.LoadFromResourceName(0, "PANEL_BUTTON");
    CutSubImage(&strip, &piece, 4, picture);
    piece.SetTransparentColor(SkinTransparentColor);
    piece.SetTransparent(true);
    c->Draw(w - ButtonPictureWidth - 4, (box.Bottom - ButtonPictureHeight) / 2 + 2, &piece);
  }
  Canvas()->Draw(0, 0, &buffer);
}

void TsuiPanel::MouseMove(TShiftState Shift, int X, int Y) {
  // Any move repaints, because Paint is what decides whether the button looks hot.
  if (FShowButton) Invalidate();
  TCustomPanel::MouseMove(Shift, X, Y);
}

void TsuiPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  // The base class has already handled the click, so only a left release inside the button's box
  // goes on to fold or unfold.
  if (Button != mbLeft || !FShowButton || !InRect(X, Y, ButtonBox())) return;
  if (FExpanded) Collapse();
  else Expand();
  Invalidate();
}

void TsuiPanel::Collapse() {
  const int target = BarHeight();
  FAnimating = true;
  // Stops while the next step would still reach or pass the target, and the exact height is set
  // after the loop. If Step were 10, going from 100 to 20 would step down to 30 and then jump to
  // 20.
  while (target < TControl::Height() - Step) {
    // TControl's setter is used on purpose: the panel's own SetHeight would overwrite
    // FExpandedHeight.
    TControl::SetHeight(TControl::Height() - Step);
    Refresh();
    // Keeps the application responding during the animation, so other handlers can run between two
    // steps.
    Application->ProcessMessages();
  }
  TControl::SetHeight(target);
  Refresh();
  // Cleared before FAnimating, so at no point does Resize take the collapsed height for the
  // expanded one.
  FExpanded = false;
  FAnimating = false;
  Invalidate();
  // Called last, when size and flags are settled, so the handler sees a finished collapse.
  if (FOnPush) FOnPush(this);
}

void TsuiPanel::Expand() {
  FAnimating = true;
  // Mirrors Collapse, with FExpandedHeight as the goal. It is read anew at each step, so a height
  // set meanwhile is respected.
  while (TControl::Height() + Step < FExpandedHeight) {
    TControl::SetHeight(TControl::Height() + Step);
    Refresh();
    Application->ProcessMessages();
  }
  TControl::SetHeight(FExpandedHeight);
  Refresh();
  // Only now does the panel count as expanded; until then Paint shows the collapsed button and the
  // resizes go unrecorded.
  FExpanded = true;
  FAnimating = false;
  Invalidate();
  if (FOnPop) FOnPop(this);
}
