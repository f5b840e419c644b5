/*
 * Registers the look-and-feel controller, scroll bar and style classes, with a static flag that
 * stops repeats.
 */
#include "grid/foundation/cxFoundationRegister.h"

#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/cxScrollBar.h"
#include "grid/foundation/cxStyles.h"

void RegisterFoundationClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLookAndFeelController();
  RegisterScrollBar();
  RegisterStyleClasses();
}
