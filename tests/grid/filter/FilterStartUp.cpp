// The suite starts as a program using the filter control does: the start-ups of the libraries up to
// it run once, in layer order, before the first test.

#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp =
    AddSuiteStartUp({&RegisterFormsClasses, &RegisterFoundationClasses, &RegisterEditorsClasses,
                     &RegisterEditorsAdvancedClasses, &RegisterFilterClasses});
} // namespace
