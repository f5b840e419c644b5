/*
 * Links a popup menu's items to shared menu settings that measure and paint them. The constructor
 * turns on owner drawing and takes the style of the owner form, and HookItems then binds each
 * item's events to the two handlers here, which pass the work to FSkin.
 */
#include "controls/skin/SUIPopupMenu.h"

#include "controls/skin/SUIMgr.h"
#include "platform/classes/TypInfo.h"
#include "platform/gdi/Graphics.h"

BEGIN_PUBLISHED(TsuiPopupMenu, TPopupMenu)
  SUI_MENU_PUBLISHED_SETTINGS
END_PUBLISHED(TsuiPopupMenu, TPopupMenu)

TsuiPopupMenu::TsuiPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  TPopupMenu::SetOwnerDraw(true);
  SetUIStyle(FormUIStyle(AOwner));
}

TsuiPopupMenu::~TsuiPopupMenu() = default;

void TsuiPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  // Runs after the base has finished loading, when the items from the description exist to be
  // hooked.
  HookItems();
}

void TsuiPopupMenu::HookItems() {
  HookMenuItems(Items(), TsuiMenuMeasureEvent::Bind<&TsuiPopupMenu::MeasureItem>(this),
                TsuiMenuDrawEvent::Bind<&TsuiPopupMenu::DrawItem>(this));
}

void TsuiPopupMenu::SetUIStyle(TsuiUIStyle Value) { FSkin.ApplyUIStyle(Value); }

void TsuiPopupMenu::SetFileTheme(TsuiFileTheme* Value) {
  FSkin.FileTheme.Set(Value);
  // The style is applied again even for an unchanged theme, so that values from a newly loaded
  // file are picked up.
  SetUIStyle(FSkin.UIStyle);
}

void TsuiPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (FSkin.FileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

void TsuiPopupMenu::MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
  // The cast is unchecked: these handlers may be bound to menu items only, as HookItems does.
  FSkin.Measure(static_cast<TMenuItem*>(Sender), ACanvas, Width, Height);
}

void TsuiPopupMenu::DrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
  FSkin.Draw(static_cast<TMenuItem*>(Sender), ACanvas, ARect, Selected, Images(), nullptr);
}
