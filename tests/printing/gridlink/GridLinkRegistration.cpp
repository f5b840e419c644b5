// The suite starts as a program that prints grids does: the library's registrations are made
// once, before the first test.

#include <gtest/gtest.h>

#include "printing/gridlink/dxGridLnk.h"

namespace {

class TGridLinkRegistration : public ::testing::Environment {
public:
  void SetUp() override { RegisterGridReportLinks(); }
};

const ::testing::Environment* const Registration =
    ::testing::AddGlobalTestEnvironment(new TGridLinkRegistration);

} // namespace
