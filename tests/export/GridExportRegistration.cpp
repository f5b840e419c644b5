// The suite starts as a program that exports grids does: the walkers are registered once,
// before the first test.

#include "export/cxGridExport.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp = AddSuiteStartUp(&RegisterGridExport);
} // namespace
