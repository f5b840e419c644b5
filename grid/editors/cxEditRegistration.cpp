/*
 * Runs the editor units' registration routines one after another, behind a flag that lets only the
 * first call through.
 */
#include "grid/editors/cxEditRegistration.h"

#include "grid/editors/cxButtons.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxListBox.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"

void RegisterEditorsClasses() {
  static bool done = false;
  if (done) return;
  // Set before the routines run, so a nested call from one of them returns at once instead of
  // recursing.
  done = true;
  RegisterEditClasses();
  RegisterTextEdit();
  RegisterMaskEdit();
  RegisterMemo();
  RegisterDropDownEdits();
  RegisterSpinEdit();
  RegisterTimeEdit();
  RegisterCheckBox();
  RegisterListBoxes();
  RegisterButtons();
}
