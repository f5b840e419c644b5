#pragma once
// The skinned popup menu: a platform popup menu whose items the menu measures and paints in the
// colours of its look (SUIMenu.h). Items present when the form description has been read are
// hooked (Loaded); a menu built in code calls HookItems once its items exist. Items added later
// are drawn by the platform.

#include "controls/skin/SUIMenu.h"
#include "platform/forms/Menus.h"

class TsuiPopupMenu : public TPopupMenu {
  DECLARE_CLASS(TsuiPopupMenu, TPopupMenu)
public:
  using FactoryArg = TComponent;
  explicit TsuiPopupMenu(TComponent* AOwner);
  ~TsuiPopupMenu() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Points every item's measure and draw handlers at this menu.
  void HookItems();
  void SetUseSystemFont(bool Value) { FSkin.UseSystemFont = Value; }
  SUI_MENU_SETTINGS_ACCESSORS

  // The owner-draw handlers of the items (Sender: the item).
  void MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
  void DrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected);

protected:
  TsuiMenuSettings FSkin{this};
};
