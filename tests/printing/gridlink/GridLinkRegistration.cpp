// The suite starts as a program that prints grids does: the library's registrations are made
// once, before the first test.

#include "printing/gridlink/dxGridLnk.h"
#include "tests/support/SuiteStartUp.h"

namespace {
const ::testing::Environment* const StartUp = AddSuiteStartUp(&RegisterGridReportLinks);
} // namespace
