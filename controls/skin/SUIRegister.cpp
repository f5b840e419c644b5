// The library's start-up: its classes registered for stored descriptions and its look bitmaps
// in the resource table.

#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPageControl.h"
#include "controls/skin/SUIPublic.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Threads.h"

namespace {
void InitSkinUnit() { RegisterSkinClasses(); }
const TUnitRegistration SkinUnit(51, "SUIMgr", &InitSkinUnit, nullptr);
} // namespace

void RegisterSkinClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSkinBitmaps();
  RegisterClasses({TsuiFileTheme::StaticClass(), TsuiButton::StaticClass(),
                   TsuiCheckBox::StaticClass(), TsuiTabControl::StaticClass(),
                   TsuiPageControl::StaticClass(), TsuiTabSheet::StaticClass()});
}
