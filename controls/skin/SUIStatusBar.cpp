/*
 * Colours a status bar from the current look and lets the user resize the form by a grip in its
 * corner. Style and theme changes all end in SetUIStyle, which fetches the colour and repaints.
 * Paint draws the grip and records its hot area, MouseMove tests the pointer against that area,
 * and the button flag kept by MouseDown and MouseUp turns further moves into resizing.
 */
#include "controls/skin/SUIStatusBar.h"

#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

BEGIN_PUBLISHED(TsuiStatusBar, TCustomStatusBar)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY(UIStyle)
  PUBLISH_PROPERTY_AS(PanelColor, ColorTypeInfo)
  PUBLISH_PROPERTY(Action)
  PUBLISH_PROPERTY_DEFAULT(AutoHint, false)
  PUBLISH_PROPERTY_DEFAULT(Align, alBottom)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY(Panels)
  PUBLISH_PROPERTY_DEFAULT(SimplePanel, false)
  PUBLISH_PROPERTY(SimpleText)
  PUBLISH_PROPERTY_DEFAULT(SizeGrip, true)
  PUBLISH_PROPERTY_DEFAULT(UseSystemFont, true)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnDblClick)
  PUBLISH_PROPERTY(OnHint)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnResize)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TsuiStatusBar, TCustomStatusBar)

namespace {
constexpr int KeyFormBackground = 15;
}

TsuiStatusBar::TsuiStatusBar(TComponent* AOwner) : TCustomStatusBar(AOwner) {
  // Lets other controls be placed on the bar.
  FControlStyle.Include(csAcceptsControls);
  SetUIStyle(FormUIStyle(AOwner));
}

void TsuiStatusBar::SetUIStyle(TsuiUIStyle Value) {
  // Keeps the style as requested, even when ThemeColor falls back to DeepBlue for want of a loaded
  // theme. A theme assigned later then takes effect through SetFileTheme.
  FUIStyle = Value;
  SetPanelColor(ThemeColor(FFileTheme, Value, KeyFormBackground));
  Invalidate();
}

void TsuiStatusBar::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomStatusBar::Notification(AComponent, Operation);
  if (FFileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

bool TsuiStatusBar::SkinGripShown() const {
  auto* skin = dynamic_cast<TsuiForm*>(Parent());
  if (!skin || !skin->CreatedSizeable() || !skin->OwnerForm()) return false;
  return skin->OwnerForm()->WindowState() != wsMaximized;
}

void TsuiStatusBar::Paint() {
  TCustomStatusBar::Paint();
  if (!SkinGripShown()) return;
  // The picture is loaded by name, so it must be registered first; calls after the first do
  // nothing.
  RegisterSkinBitmaps();
  TBitmap grip;
  grip.LoadFromResourceName(0, "STATUSBAR_HANDLE");
  grip.SetTransparentColor(SkinTransparentColor);
  grip.SetTransparent(true);
  const int w = Width(), h = Height();
  Canvas()->Draw(w - GripPicture - 1, h - GripPicture - 1, &grip);
  // The hot area is smaller than the picture but reaches the corner. On a bar 200 by 20 the
  // picture is drawn at (188, 8), while the area runs from (193, 13) to (200, 20).
  FGripRect = TRect(w - GripPicture / 2 - 2, h - GripPicture / 2 - 2, w, h);
}

void TsuiStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseDown = true;
  TCustomStatusBar::MouseDown(Button, Shift, X, Y);
}

void TsuiStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseDown = false;
  TCustomStatusBar::MouseUp(Button, Shift, X, Y);
}

void TsuiStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomStatusBar::MouseMove(Shift, X, Y);
  // During a drag the method returns before the hover test below, so the grip stays held even when
  // the pointer leaves its area.
  if (FMouseDown && FMouseOverGrip) {
    auto* skin = dynamic_cast<TsuiForm*>(Parent());
    TCustomForm* form = skin ? skin->OwnerForm() : nullptr;
    if (!form) return;
    TPoint p;
    GetCursorPos(&p);
    // An MDI child's corner follows the pointer as the main form's client area places it.
    TCustomForm* main = Application->MainForm();
    if (form->FormStyle() == fsMDIChild && main && main->FormStyle() == fsMDIForm) {
      p = main->ScreenToClient(p);
      p.Y -= 40;
      p.X += 2;
    }
    // The corner lands 5 beyond the pointer: with the form at (100, 50) and the pointer at (500,
    // 350), the size becomes 405 by 305.
    form->SetBounds(form->Left(), form->Top(), p.X - form->Left() + 5, p.Y - form->Top() + 5);
    return;
  }
  // FGripRect may date from an earlier paint, for example before the form was maximised, so
  // SkinGripShown is asked again.
  FMouseOverGrip = !FGripRect.IsEmpty() && SkinGripShown() && InRect(X, Y, FGripRect);
  SetCursor(FMouseOverGrip ? crSizeNWSE : crDefault);
}
