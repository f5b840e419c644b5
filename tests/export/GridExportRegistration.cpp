// The suite starts as a program that exports grids does: the walkers are registered once,
// before the first test.

#include <gtest/gtest.h>

#include "export/cxGridExport.h"

namespace {

class TGridExportRegistration : public ::testing::Environment {
public:
  void SetUp() override { RegisterGridExport(); }
};

const ::testing::Environment* const Registration =
    ::testing::AddGlobalTestEnvironment(new TGridExportRegistration);

} // namespace
