// The suite starts as a program that prints does: the start-ups of the forms layer and the report
// engine run once, before the first test.

#include "platform/forms/Forms.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp =
    AddSuiteStartUp({&RegisterFormsClasses, &RegisterPrintingEngine});
} // namespace
