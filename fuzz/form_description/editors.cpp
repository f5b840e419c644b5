// The start-ups of the grid's libraries, in layer order, and the dataset family's classes: a
// description read by the target may name any class they register.
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridRegister.h"
#include "platform/db/DB.h"

void RegisterFuzzEditorClasses() {
  RegisterDBClasses();
  RegisterFoundationClasses();
  RegisterEditorsClasses();
  RegisterEditorsAdvancedClasses();
  RegisterFilterClasses();
  RegisterGridClasses();
}
