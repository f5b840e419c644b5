/*
 * A static flag, set before the two registrations run, limits them to the first call.
 */
#include "grid/filter/cxFilterRegister.h"

#include "grid/filter/cxDBFilterControl.h"
#include "grid/filter/cxFilterControl.h"

void RegisterFilterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFilterControl();
  RegisterDBFilterControl();
}
