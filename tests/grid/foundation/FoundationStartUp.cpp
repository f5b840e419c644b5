// The suite starts as a program using the grid's foundation does: the start-ups of the forms layer
// and the foundation run once, before the first test.

#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp =
    AddSuiteStartUp({&RegisterFormsClasses, &RegisterFoundationClasses});
} // namespace
