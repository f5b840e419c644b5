/*
 * Connects a platform main menu to the skin that displays it. The constructor offers the menu to a
 * TsuiForm on the owning form, Loaded hooks the streamed items, and later item changes are passed
 * on to the skin's bar while FForm is set. Item measuring and painting go through FSkin, whose
 * colours are recomputed whenever the style or the file theme changes.
 */
#include "controls/skin/SUIMainMenu.h"

#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"

BEGIN_PUBLISHED(TsuiMainMenu, TMainMenu)
  SUI_MENU_PUBLISHED_SETTINGS
  PUBLISH_PROPERTY(Images)
END_PUBLISHED(TsuiMainMenu, TMainMenu)

TsuiMainMenu::TsuiMainMenu(TComponent* AOwner)
    : TMainMenu(AOwner), FCheckMarks(std::make_unique<TImageList>(16, 16)) {
  RegisterSkinBitmaps();
  TBitmap check;
  check.LoadFromResourceName(0, "MENU_CHECKED");
  FCheckMarks->AddMasked(&check, clWhite);
  TMainMenu::SetImages(FCheckMarks.get());
  // Must name the base: this class's own SetOwnerDraw is empty, so an unqualified call would leave
  // owner drawing unset.
  TMainMenu::SetOwnerDraw(true);
  SetUIStyle(FormUIStyle(AOwner));
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form) return;
  form->SetMenu(nullptr);
  // Looks only at the form's direct children that exist by now; the first skin found takes the
  // menu.
  for (int i = 0; i < form->ControlCount(); ++i)
    if (auto* skin = dynamic_cast<TsuiForm*>(form->Controls(i))) {
      skin->SetMenu(this);
      break;
    }
}

TsuiMainMenu::~TsuiMainMenu() {
  // The skin shows this menu's items: it drops its bar first.
  if (FForm) FForm->SetMenu(nullptr);
  // FCheckMarks is destroyed before the base destructor runs, so the base must not keep pointing
  // at it.
  TMainMenu::SetImages(nullptr);
}

void TsuiMainMenu::Loaded() {
  TMainMenu::Loaded();
  HookItems();
  if (FForm) FForm->RebuildMenuBar();
}

void TsuiMainMenu::HookItems() {
  HookMenuItems(Items(), TsuiMenuMeasureEvent::Bind<&TsuiMainMenu::MeasureItem>(this),
                TsuiMenuDrawEvent::Bind<&TsuiMainMenu::DrawItem>(this));
}

void TsuiMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  TMainMenu::MenuChanged(Sender, Source, Rebuild);
  if (FForm && dynamic_cast<TCustomForm*>(Owner())) FForm->SyncMenuBar();
}

void TsuiMainMenu::SetUseSystemFont(bool Value) {
  FSkin.UseSystemFont = Value;
  if (FForm) FForm->UpdateMenuBarFont();
}

TCustomImageList* TsuiMainMenu::Images() const {
  TCustomImageList* images = TMainMenu::Images();
  // DrawItem passes this result on, so an item with image index 0 does not get the check mark as
  // its picture.
  return images == FCheckMarks.get() ? nullptr : images;
}

void TsuiMainMenu::SetImages(TCustomImageList* Value) {
  TMainMenu::SetImages(Value ? Value : FCheckMarks.get());
}

void TsuiMainMenu::SetUIStyle(TsuiUIStyle Value) { FSkin.ApplyUIStyle(Value); }

void TsuiMainMenu::SetFileTheme(TsuiFileTheme* Value) {
  FSkin.FileTheme.Set(Value);
  // The colours are copies taken from the theme, so the current style is applied again to refresh
  // them; colours set individually are overwritten.
  SetUIStyle(FSkin.UIStyle);
}

void TsuiMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (FSkin.FileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

void TsuiMainMenu::MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
  FSkin.Measure(static_cast<TMenuItem*>(Sender), ACanvas, Width, Height);
}

void TsuiMainMenu::DrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
  FSkin.Draw(static_cast<TMenuItem*>(Sender), ACanvas, ARect, Selected, Images(), nullptr);
}
