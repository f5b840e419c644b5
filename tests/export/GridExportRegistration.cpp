// The suite starts as a program that exports grids does: the start-ups of the grid's libraries and
// the export run once, in layer order, before the first test.

#include "export/cxGridExportRegister.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridRegister.h"
#include "platform/forms/Forms.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp =
    AddSuiteStartUp({&RegisterFormsClasses, &RegisterFoundationClasses, &RegisterEditorsClasses,
                     &RegisterEditorsAdvancedClasses, &RegisterFilterClasses, &RegisterGridClasses,
                     &RegisterGridExport});
} // namespace
