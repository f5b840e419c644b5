#pragma once
// A suite that starts as a program using its library does: the library's start-up (its
// registration function) runs once, before the first test.
//
//   const ::testing::Environment* const StartUp = AddSuiteStartUp(&RegisterGridExport);

#include <gtest/gtest.h>

class TSuiteStartUp : public ::testing::Environment {
public:
  explicit TSuiteStartUp(void (*AStartUp)()) : FStartUp(AStartUp) {}
  void SetUp() override { FStartUp(); }

private:
  void (*FStartUp)();
};

// The environment, owned by GoogleTest.
inline const ::testing::Environment* AddSuiteStartUp(void (*AStartUp)()) {
  return ::testing::AddGlobalTestEnvironment(new TSuiteStartUp(AStartUp));
}
