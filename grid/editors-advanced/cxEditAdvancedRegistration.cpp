/*
 * Runs the registration function of each advanced editor unit in a fixed sequence, at most once
 * per program run; a new editor unit joins by adding its include and its call here.
 */
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"

#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxButtonEdit.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors-advanced/cxMRUEdit.h"
#include "grid/editors-advanced/cxRadioGroup.h"

void RegisterEditorsAdvancedClasses() {
  static bool done = false;
  if (done) return;
  // Set before the calls below, so a nested call returns at once; if one of them throws, the flag
  // stays set and a later call does not run the rest.
  done = true;
  RegisterEditRepositoryItems();
  RegisterButtonEdit();
  RegisterImage();
  RegisterBlobEdit();
  RegisterCalcEdit();
  RegisterDateEdit();
  RegisterCurrencyEdit();
  RegisterHyperLinkEdit();
  RegisterImageComboBox();
  RegisterMRUEdit();
  RegisterRadioGroup();
  RegisterLookupComboBox();
}
