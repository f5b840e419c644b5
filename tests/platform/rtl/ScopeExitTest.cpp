// The scope guards: the clean-up runs exactly once, when the scope is left normally and when it
// is left by an exception, and not before.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/ScopeExit.h"

namespace {
// Runs Body inside a scope that a guard resets Flag on leaving; says whether Body raised.
bool RunGuarded(bool& Flag, int& Runs, bool Raise) {
  try {
    Flag = true;
    TScopeExit reset([&] {
      Flag = false;
      ++Runs;
    });
    EXPECT_TRUE(Flag); // not run before the scope ends
    if (Raise) throw std::runtime_error("handler failed");
  } catch (const std::runtime_error&) {
    return true;
  }
  return false;
}
} // namespace

TEST(ScopeExitTest, RunsOnceOnEveryWayOut) {
  struct Case {
    const char* Name;
    bool Raise;
  } cases[] = {{"left normally", false}, {"left by an exception", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bool flag = false;
    int runs = 0;
    EXPECT_EQ(RunGuarded(flag, runs, c.Raise), c.Raise);
    EXPECT_FALSE(flag);
    EXPECT_EQ(runs, 1);
  }
}

TEST(ScopeExitTest, GuardsUnwindInReverseOrder) {
  std::string log;
  {
    TScopeExit first([&] { log += "1"; });
    TScopeExit second([&] { log += "2"; });
  }
  EXPECT_EQ(log, "21");
}

TEST(ScopeExitTest, RestoreOnExitPutsBackTheValueItFound) {
  char delimiter = ';';
  std::string text = "kept";
  try {
    TRestoreOnExit keepDelimiter(delimiter);
    TRestoreOnExit keepText(text);
    delimiter = ',';
    text = "changed";
    throw std::runtime_error("parse failed");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(delimiter, ';');
  EXPECT_EQ(text, "kept");
  {
    TRestoreOnExit keepDelimiter(delimiter);
    delimiter = '|';
  }
  EXPECT_EQ(delimiter, ';');
}
