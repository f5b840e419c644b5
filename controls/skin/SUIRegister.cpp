// The library's start-up: its classes registered for stored descriptions and its look bitmaps
// in the resource table.

#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIComboBox.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIMainMenu.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPageControl.h"
#include "controls/skin/SUIPopupMenu.h"
#include "controls/skin/SUIPublic.h"
#include "controls/skin/SUIStatusBar.h"
#include "controls/skin/SUITabControl.h"
#include "controls/skin/SUITitleBar.h"
#include "platform/forms/Forms.h"

void RegisterSkinClasses() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call made during registration returns at once.
  done = true;
  // The bitmaps are registered along with the classes, so a control created from a description
  // finds its pictures by resource name.
  RegisterSkinBitmaps();
  // A stored description names its classes as text, and the reader can create only those
  // registered. A new control that forms may store therefore has to be added to one of these two
  // lists, including helper classes such as the tab strip's panel and the title bar's sections and
  // buttons.
  RegisterClasses({TsuiFileTheme::StaticClass(), TsuiButton::StaticClass(),
                   TsuiCheckBox::StaticClass(), TsuiTabControl::StaticClass(),
                   TsuiPageControl::StaticClass(), TsuiTabSheet::StaticClass(),
                   TsuiTabControlTopPanel::StaticClass()});
  RegisterClasses({TsuiForm::StaticClass(), TsuiTitleBar::StaticClass(),
                   TsuiImagePanel::StaticClass(), TsuiPanel::StaticClass(),
                   TsuiComboBox::StaticClass(), TsuiStatusBar::StaticClass(),
                   TsuiPopupMenu::StaticClass(), TsuiMainMenu::StaticClass(),
                   TsuiTitleBarSection::StaticClass(), TsuiTitleBarButton::StaticClass()});
}
