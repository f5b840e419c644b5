#pragma once
// A suite that starts as a program using its libraries does: the start-ups of the libraries (each
// library's registration function) run once, in layer order, before the first test.
//
//   const ::testing::Environment* const StartUp =
//       AddSuiteStartUp({&RegisterFormsClasses, &RegisterFoundationClasses});

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

class TSuiteStartUp : public ::testing::Environment {
public:
  explicit TSuiteStartUp(std::initializer_list<void (*)()> AStartUps) : FStartUps(AStartUps) {}
  void SetUp() override {
    for (void (*startUp)() : FStartUps) startUp();
  }

private:
  std::vector<void (*)()> FStartUps;
};

// The environment, owned by GoogleTest.
inline const ::testing::Environment* AddSuiteStartUp(std::initializer_list<void (*)()> AStartUps) {
  return ::testing::AddGlobalTestEnvironment(new TSuiteStartUp(AStartUps));
}
