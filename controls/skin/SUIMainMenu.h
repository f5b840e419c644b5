#pragma once
// The skinned main menu: a platform main menu whose items the menu measures and paints in the
// colours of its look (SUIMenu.h). On a form it gives up the form's platform menu bar and makes
// itself the Menu of the form's TsuiForm, which shows its top-level items as a flat bar of
// buttons. It owns a one-picture list with the check mark, the menu's image list whenever no
// other is assigned: Images reads null while it is in use, and writing null brings it back.

#include <memory>

#include "controls/skin/SUIMenu.h"
#include "platform/forms/Menus.h"

class TImageList;
class TsuiForm;

class TsuiMainMenu : public TMainMenu {
  DECLARE_CLASS(TsuiMainMenu, TMainMenu)
public:
  using FactoryArg = TComponent;
  explicit TsuiMainMenu(TComponent* AOwner);
  ~TsuiMainMenu() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void HookItems();
  SUI_MENU_SETTINGS_ACCESSORS
  // Stores and lets a linked form skin update its menu-bar font.
  void SetUseSystemFont(bool Value);
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* Value);

  // The form skin this menu is shown by (null: none); set by the skin.
  TsuiForm* Form() const { return FForm; }
  void LinkForm(TsuiForm* Value) { FForm = Value; }

  void MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
  void DrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected);

protected:
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;

private:
  TsuiMenuSettings FSkin{this};
  std::unique_ptr<TImageList> FCheckMarks;
  TsuiForm* FForm = nullptr;
};
