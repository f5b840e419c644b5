// The suite starts as a program that prints grids does: the start-ups of the grid's libraries, the
// report engine, the printing dialogs and the grid link run once, in layer order, before the first
// test.

#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridRegister.h"
#include "platform/forms/Forms.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/gridlink/dxGridLnkRegister.h"
#include "printing/ui/dxPSRegister.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp =
    AddSuiteStartUp({&RegisterFormsClasses, &RegisterFoundationClasses, &RegisterEditorsClasses,
                     &RegisterEditorsAdvancedClasses, &RegisterFilterClasses, &RegisterGridClasses,
                     &RegisterPrintingEngine, &RegisterPrintingDialogs, &RegisterGridReportLinks});
} // namespace
