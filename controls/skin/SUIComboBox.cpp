#include "controls/skin/SUIComboBox.h"

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

BEGIN_PUBLISHED(TsuiCustomComboBox, TCustomComboBox)
  PUBLISH_PROPERTY_AS(BorderColor, ColorTypeInfo)
  PUBLISH_PROPERTY_AS(ArrowColor, ColorTypeInfo)
  PUBLISH_PROPERTY_AS(ButtonColor, ColorTypeInfo)
  PUBLISH_PROPERTY(UIStyle)
  PUBLISH_PROPERTY(FileTheme)
END_PUBLISHED(TsuiCustomComboBox, TCustomComboBox)
BEGIN_PUBLISHED(TsuiComboBox, TsuiCustomComboBox)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnDblClick)
  PUBLISH_PROPERTY(OnEnter)
  PUBLISH_PROPERTY(OnExit)
  PUBLISH_PROPERTY(OnKeyDown)
  PUBLISH_PROPERTY(OnKeyPress)
  PUBLISH_PROPERTY(OnKeyUp)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TsuiComboBox, TsuiCustomComboBox)

namespace {
constexpr int KeyFormBackground = 15;
constexpr int KeyControlBorder = 25;
} // namespace

TsuiCustomComboBox::TsuiCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FControlStyle.Include(csOpaque);
  SetUIStyle(FormUIStyle(AOwner));
}

void TsuiCustomComboBox::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}
void TsuiCustomComboBox::SetArrowColor(TColor Value) {
  FArrowColor = Value;
  Invalidate();
}
void TsuiCustomComboBox::SetButtonColor(TColor Value) {
  FButtonColor = Value;
  Invalidate();
}

void TsuiCustomComboBox::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  FArrowColor = clBlack;
  FBorderColor = ThemeColor(FFileTheme, Value, KeyControlBorder);
  FButtonColor = ThemeColor(FFileTheme, Value, KeyFormBackground);
  Invalidate();
}

void TsuiCustomComboBox::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomComboBox::Notification(AComponent, Operation);
  if (FFileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

void TsuiCustomComboBox::Dispatch(TMessage& Message) {
  TCustomComboBox::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED) Invalidate();
}

void TsuiCustomComboBox::CloseUp() {
  TCustomComboBox::CloseUp();
  if (Parent()) Parent()->Invalidate();
}

void TsuiCustomComboBox::PaintWindow(HDC DC) {
  TCustomComboBox::PaintWindow(DC);
  PaintSkin(DC);
}

void TsuiCustomComboBox::PaintSkin(HDC DC) {
  if (Style() == csSimple || !HandleAllocated()) return;
  COMBOBOXINFO info;
  if (!GetComboBoxInfo(Handle(), &info)) return;
  TCanvas c;
  c.SetHandle(DC);
  TRect r = ClientRect();
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(FBorderColor);
  c.FrameRect(r);
  InflateRect(r, -1, -1);
  c.Brush()->SetColor(Color());
  c.FrameRect(r);
  // The open list gets the border colour too, framed over its whole window.
  if (DroppedDown() && info.hwndList) {
    HDC list = GetWindowDC(info.hwndList);
    TRect lr;
    GetWindowRect(info.hwndList, &lr);
    TCanvas lc;
    lc.SetHandle(list);
    lc.Brush()->SetColor(FBorderColor);
    lc.FrameRect(TRect(0, 0, lr.Width(), lr.Height()));
    lc.SetHandle(nullptr);
    ReleaseDC(info.hwndList, list);
  }
  const TRect b = info.rcButton;
  if (FUIStyle == MacOS || FUIStyle == WinXP) {
    RegisterSkinBitmaps();
    TBitmap picture;
    picture.LoadFromResourceName(0, FUIStyle == MacOS ? "MACOS_COMBOBOX_BUTTON"
                                                      : "WINXP_COMBOBOX_BUTTON");
    c.StretchDraw(b, &picture);
  } else {
    c.Brush()->SetColor(FButtonColor);
    c.FillRect(b);
    c.Pen()->SetColor(FBorderColor);
    c.MoveTo(b.Left, b.Top - 1);
    c.LineTo(b.Left, b.Bottom + 1);
  }
  if (FUIStyle != WinXP) {
    const int x = b.Left + b.Width() / 2 - 3, y = b.Height() / 2;
    auto triangle = [&](int dx, int dy, TColor colour) {
      const TPoint p[] = {Point(x + dx, y + dy), Point(x + 6 + dx, y + dy),
                          Point(x + 3 + dx, y + 3 + dy)};
      c.Pen()->SetColor(colour);
      c.Brush()->SetColor(colour);
      c.Polygon(p, 3);
    };
    if (Enabled()) {
      triangle(0, 0, FArrowColor);
    } else {
      triangle(1, 1, clWhite);
      triangle(0, 0, TColor(0x808080));
    }
  }
  c.SetHandle(nullptr);
}
