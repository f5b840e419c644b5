// The suite starts as a program that shows the preview does: the start-ups of the forms layer, the
// report engine and the printing dialogs run once, in layer order, before the first test.

#include "platform/forms/Forms.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/ui/dxPSRegister.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp =
    AddSuiteStartUp({&RegisterFormsClasses, &RegisterPrintingEngine, &RegisterPrintingDialogs});
} // namespace
