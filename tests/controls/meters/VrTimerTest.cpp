// The thread or window timer on the manual clock: when it ticks and when it does not, how a
// failing handler is reported, and how its worker is paused, replaced and ended without
// deadlocks. No test sleeps: the worker's waits end when the test advances the clock.

#include <gtest/gtest.h>

#include "MetersTestSupport.h"
#include "controls/meters/VrThreads.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Sync.h"
#include "platform/rtl/Threads.h"
#include "platform/user/UserBackend.h"

namespace {

struct TTickLog : TObject {
  int Count = 0;
  DWORD Thread = 0;
  std::function<void()> Hook; // runs inside the handler
  void Tick(TObject*) {
    ++Count;
    Thread = GetCurrentThreadId();
    if (Hook) Hook();
  }
};

struct TExceptionLog : TObject {
  std::vector<std::string> Messages;
  DWORD Thread = 0;
  void Handle(TObject*, Exception* E) {
    Messages.push_back(E->Message());
    Thread = GetCurrentThreadId();
  }
};

class VrTimerTest : public MetersTest {
protected:
  TTickLog Ticks;
  TExceptionLog Errors;
  void SetUp() override {
    MetersTest::SetUp();
    Application->SetOnException(MakeEvent<&TExceptionLog::Handle>(&Errors));
  }
  // A timer of the given type with OnTimer set and then started at Interval.
  std::unique_ptr<TVrTimer> Running(TVrTimerType Type, Cardinal Interval) {
    auto t = std::make_unique<TVrTimer>(nullptr);
    t->SetTimerType(Type);
    t->SetOnTimer(MakeEvent<&TTickLog::Tick>(&Ticks));
    t->SetInterval(Interval);
    t->SetEnabled(false); // re-enabling updates the timer whatever the interval was
    t->SetEnabled(true);
    Settle(t.get());
    return t;
  }
  // A running worker goes back to its timed wait after each tick; the clock may move on once
  // it is there. (A window timer needs nothing.)
  static void Settle(TVrTimer* T) {
    if (T->TimerType() == ttThread) WaitForTimerWorker();
  }
  // Moves the clock Ms milliseconds in steps of Step, delivering the ticks due after each; a
  // running worker is let back into its wait each time.
  void Run(TVrTimer* T, UInt64 Ms, UInt64 Step, bool Running = true) {
    for (UInt64 done = 0; done < Ms; done += Step) {
      Clock.Advance(Step);
      Pump();
      if (Running) Settle(T);
    }
  }
};

class VrTimerKindTest : public VrTimerTest, public ::testing::WithParamInterface<TVrTimerType> {};

TEST_P(VrTimerKindTest, AssigningOnTimerStartsNothingUntilASetterUpdatesTheTimer) {
  TVrTimer t(nullptr);
  t.SetTimerType(GetParam());
  t.SetInterval(50); // no handler yet: created, idle
  t.SetOnTimer(MakeEvent<&TTickLog::Tick>(&Ticks));
  t.SetEnabled(true); // already true: nothing happens
  Run(&t, 200, 50, false);
  EXPECT_EQ(Ticks.Count, 0);
  t.SetEnabled(false);
  t.SetEnabled(true);
  Settle(&t);
  Run(&t, 150, 50);
  EXPECT_EQ(Ticks.Count, 3);
  EXPECT_EQ(Ticks.Thread, MainThreadID); // delivered on the GUI thread
}

TEST_P(VrTimerKindTest, IntervalZeroIdlesUntilAnIntervalIsGivenAgain) {
  auto t = Running(GetParam(), 50);
  Run(t.get(), 100, 50);
  EXPECT_EQ(Ticks.Count, 2);
  t->SetInterval(0);
  Run(t.get(), 200, 50, false);
  EXPECT_EQ(Ticks.Count, 2);
  t->SetInterval(50);
  Settle(t.get());
  Run(t.get(), 100, 50);
  EXPECT_EQ(Ticks.Count, 4);
}

TEST_P(VrTimerKindTest, DisablingSilencesTheHandlerAtOnceWhileTheScheduleGoesOn) {
  auto t = Running(GetParam(), 50);
  Run(t.get(), 100, 50);
  EXPECT_EQ(Ticks.Count, 2);
  t->SetEnabled(false);
  Run(t.get(), 200, 50);
  EXPECT_EQ(Ticks.Count, 2);
  // The worker keeps waking, its ticks doing nothing.
  if (GetParam() == ttThread) {
    EXPECT_NE(ClockNextDeadline(), NoDeadline);
  }
  t->SetEnabled(true);
  Run(t.get(), 100, 50);
  EXPECT_EQ(Ticks.Count, 4);
}

TEST_P(VrTimerKindTest, AFailingHandlerIsReportedAndTheTimerTicksOn) {
  auto t = Running(GetParam(), 50);
  Ticks.Hook = [&] {
    if (Ticks.Count == 1) throw EConvertError("tick failed");
  };
  Run(t.get(), 150, 50);
  EXPECT_EQ(Ticks.Count, 3);
  ASSERT_EQ(Errors.Messages.size(), 1u);
  EXPECT_EQ(Errors.Messages[0], "tick failed");
  EXPECT_EQ(Errors.Thread, MainThreadID);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, VrTimerKindTest, ::testing::Values(ttThread, ttSystem),
                         [](const auto& Info) {
                           return std::string(Info.param == ttThread ? "Thread" : "Window");
                         });

TEST_F(VrTimerTest, ANewIntervalTakesEffectFromTheNextWaitOfTheWorker) {
  auto t = Running(ttThread, 100);
  Run(t.get(), 100, 100);
  EXPECT_EQ(Ticks.Count, 1);
  Clock.Advance(10);
  t->SetInterval(30);
  Clock.Advance(89);
  Pump();
  EXPECT_EQ(Ticks.Count, 1);
  Run(t.get(), 1, 1); // the wait in progress ends with its old time-out
  EXPECT_EQ(Ticks.Count, 2);
  Run(t.get(), 30, 30);
  EXPECT_EQ(Ticks.Count, 3);
}

TEST_F(VrTimerTest, AWindowTimerRestartsItsFullIntervalWhenSetAgain) {
  auto t = Running(ttSystem, 100);
  Clock.Advance(60);
  t->SetInterval(50);
  Run(t.get(), 40, 40);
  EXPECT_EQ(Ticks.Count, 0);
  Run(t.get(), 10, 10);
  EXPECT_EQ(Ticks.Count, 1);
}

TEST_F(VrTimerTest, ChangingTheKindReleasesTheOldMechanismFirst) {
  auto t = Running(ttThread, 50);
  Run(t.get(), 50, 50);
  EXPECT_EQ(Ticks.Count, 1);
  t->SetTimerType(ttSystem);
  EXPECT_EQ(ClockNextDeadline(), NoDeadline); // the worker has ended
  Run(t.get(), 100, 50);
  EXPECT_EQ(Ticks.Count, 3);
  t->SetTimerType(ttThread);
  Settle(t.get());
  // One tick per interval: the window timer is gone.
  Run(t.get(), 100, 50);
  EXPECT_EQ(Ticks.Count, 5);
}

TEST_F(VrTimerTest, DestroyingARunningTimerEndsItsWorkerAtOnce) {
  {
    auto t = Running(ttThread, 1000);
    Clock.Advance(10); // the worker is inside a long wait
  }
  EXPECT_EQ(ClockNextDeadline(), NoDeadline);
  // A tick already handed to the GUI thread when the timer goes does not reach the handler.
  {
    auto t = Running(ttThread, 50);
    Clock.Advance(50);
  }
  Pump();
  EXPECT_EQ(Ticks.Count, 0);
  EXPECT_EQ(ClockNextDeadline(), NoDeadline);
}

TEST_F(VrTimerTest, WithoutSyncEventTheHandlerRunsOnTheWorkerAndFailuresReachTheGuiThread) {
  auto t = std::make_unique<TVrTimer>(nullptr);
  t->SetSyncEvent(false);
  t->SetOnTimer(MakeEvent<&TTickLog::Tick>(&Ticks));
  Ticks.Hook = [&] {
    if (Ticks.Count == 2) throw EConvertError("worker tick failed");
  };
  t->SetInterval(50);
  Settle(t.get());
  Clock.Advance(50); // the worker runs the tick itself before it waits again
  EXPECT_EQ(Ticks.Count, 1);
  EXPECT_NE(Ticks.Thread, MainThreadID);
  Settle(t.get());
  Clock.Advance(50); // this one fails; its report waits for the GUI thread
  EXPECT_TRUE(Errors.Messages.empty());
  Pump();
  ASSERT_EQ(Errors.Messages.size(), 1u);
  EXPECT_EQ(Errors.Messages[0], "worker tick failed");
  EXPECT_EQ(Errors.Thread, MainThreadID);
  Settle(t.get());
  Clock.Advance(50);
  EXPECT_EQ(Ticks.Count, 3);
}

TEST_F(VrTimerTest, PausingAWorkerThatHoldsALockNeverDeadlocks) {
  // The handler runs on the worker and holds a lock until the test lets it go; pausing the
  // timer meanwhile must neither block nor halt the worker inside the lock.
  TCriticalSection lock;
  HANDLE inside = CreateEvent(true, false), go = CreateEvent(true, false);
  auto t = std::make_unique<TVrTimer>(nullptr);
  t->SetSyncEvent(false);
  t->SetOnTimer(MakeEvent<&TTickLog::Tick>(&Ticks));
  Ticks.Hook = [&] {
    lock.Acquire();
    SetEvent(inside);
    WaitForSingleObject(go, INFINITE);
    lock.Release();
  };
  t->SetInterval(50);
  Settle(t.get());
  Clock.Advance(50);
  ASSERT_EQ(WaitForSingleObject(inside, INFINITE), WAIT_OBJECT_0);
  t->SetInterval(0); // pause while the worker holds the lock
  SetEvent(go);
  lock.Acquire(); // the worker finishes its tick and lets go
  lock.Release();
  Run(t.get(), 200, 50, false);
  EXPECT_EQ(Ticks.Count, 1);
  t.reset();
  CloseHandle(inside);
  CloseHandle(go);
}

TEST_F(VrTimerTest, AWindowTimerThePlatformRefusesRaisesOutOfResources) {
  struct TLimit {
    TLimit() { SetTimerLimit(0); }
    ~TLimit() { SetTimerLimit(SIZE_MAX); }
  } limit;
  TVrTimer t(nullptr);
  t.SetTimerType(ttSystem);
  t.SetOnTimer(MakeEvent<&TTickLog::Tick>(&Ticks));
  try {
    t.SetInterval(50);
    FAIL() << "no exception";
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "No timer resources left.");
  }
  EXPECT_EQ(t.Interval(), 50u);
}

TEST_F(VrTimerTest, PublishesItsSettingsWithTheirDefaults) {
  TVrTimer t(nullptr);
  EXPECT_EQ(GetEnumProp(&t, "TimerType"), "ttThread");
  EXPECT_EQ(GetEnumProp(&t, "Priority"), "tpNormal");
  EXPECT_EQ(GetOrdProp(&t, "Interval"), 1000);
  for (const char* name : {"Enabled", "Interval", "SyncEvent", "TimerType", "Priority"})
    EXPECT_TRUE(IsDefaultPropValue(&t, GetPropInfo(&t, name))) << name;
  SetEnumProp(&t, "Priority", "tpHighest");
  EXPECT_EQ(t.Priority(), tpHighest);
  EXPECT_FALSE(IsDefaultPropValue(&t, GetPropInfo(&t, "Priority")));
}

} // namespace
