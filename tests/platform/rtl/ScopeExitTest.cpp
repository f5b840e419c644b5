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

TEST(ScopeExitTest, DismissedUndoRunsOnFailureOnly) {
  struct Case {
    const char* Name;
    bool Raise;
    int Undone;
  } cases[] = {{"step succeeded", false, 0}, {"step failed", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int undone = 0;
    try {
      TScopeExit undo([&] { ++undone; });
      if (c.Raise) throw std::runtime_error("step failed");
      undo.Dismiss();
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(undone, c.Undone);
  }
}

namespace {
struct TRaisingCleanUp {
  std::string Log;
  void Enter() { Log += "<"; }
  void Leave() {
    Log += ">";
    throw std::logic_error("clean-up failed");
  }
};
} // namespace

// A clean-up that fails on a normal exit reaches the caller, as the statement after a try block
// would; one that fails while another exception leaves the scope is dropped, that first
// exception reaches the caller, and the guards made before it still run.
TEST(ScopeExitTest, FailingCleanUpPropagatesOnlyOnANormalExit) {
  int earlier = 0;
  try {
    TScopeExit first([&] { ++earlier; });
    TScopeExit failing([] { throw std::logic_error("clean-up failed"); });
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "clean-up failed");
  }
  EXPECT_EQ(earlier, 1);
  try {
    TScopeExit first([&] { ++earlier; });
    TScopeExit failing([] { throw std::logic_error("clean-up failed"); });
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "step failed");
  } catch (const std::logic_error&) {
    ADD_FAILURE() << "the clean-up's exception replaced the step's";
  }
  EXPECT_EQ(earlier, 2);
  // A guard made inside a handler counts the exception being handled as its baseline: its
  // failing clean-up on a normal exit of that scope still reaches the caller.
  try {
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
      TScopeExit failing([] { throw std::logic_error("clean-up failed"); });
    }
    ADD_FAILURE() << "the clean-up's exception was dropped";
  } catch (const std::logic_error&) {}
}

TEST(ScopeExitTest, PairGuardsCallEnterNowAndLeaveByTheSameRule) {
  struct TCalls {
    static void Enter(TRaisingCleanUp* O) { O->Enter(); }
    static void Leave(TRaisingCleanUp* O) { O->Leave(); }
  };
  TRaisingCleanUp obj;
  try {
    TPairGuard<TRaisingCleanUp, TCalls> guard(&obj);
    EXPECT_EQ(obj.Log, "<");
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(obj.Log, "<>");
  {
    TPairGuard<TRaisingCleanUp, TCalls> guard(&obj);
    guard.Dismiss();
  }
  EXPECT_EQ(obj.Log, "<><");
}

TEST(ScopeExitTest, UpdateGuardsNest) {
  struct TCounted {
    int Count = 0, Ends = 0;
    void BeginUpdate() { ++Count; }
    void EndUpdate() {
      --Count;
      ++Ends;
    }
  } obj;
  try {
    TUpdateGuard outer(&obj);
    TUpdateGuard inner(&obj);
    EXPECT_EQ(obj.Count, 2);
    throw std::runtime_error("update failed");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(obj.Count, 0);
  EXPECT_EQ(obj.Ends, 2);
}
