#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/Clock.h"

namespace {
// Waits (in real time, without asserting any duration) until some thread is blocked on the
// clock with a deadline: the point where a test may advance the manual clock.
void AwaitDeadline(UInt64 Deadline) {
  while (ClockNextDeadline() != Deadline) std::this_thread::yield();
}
} // namespace

TEST(ManualClock, TickCountWrapsAt32BitsAndNowFollows) {
  TManualClockScope clock(0xFFFFFFF0u, 45000.0);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  clock.Advance(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(GetTickCount64(), 0x100000010u);
  clock.Advance(86400000 / 2 - 0x20);
  EXPECT_DOUBLE_EQ(ClockNow(), 45000.5);
}

TEST(ManualClock, SleepEndsOnlyWhenTheClockPassesItsDeadline) {
  TManualClockScope clock;
  UInt64 start = GetTickCount64();
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    Sleep(100);
    woke = true;
  });
  AwaitDeadline(start + 100);
  clock.Advance(99);
  EXPECT_EQ(ClockNextDeadline(), start + 100) << "the sleeper left its sleep too early";
  EXPECT_FALSE(woke);
  clock.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(ClockNextDeadline(), NoDeadline);
}

TEST(ManualClock, OneAdvanceWakesTheSleepersDueWithinItInDeadlineOrder) {
  TManualClockScope clock;
  UInt64 start = GetTickCount64();
  std::mutex lock;
  std::vector<std::pair<int, UInt64>> woke; // sleeper, tick it saw on waking
  auto sleeper = [&](int Id, DWORD Ms) {
    return std::thread([&, Id, Ms] {
      Sleep(Ms);
      std::lock_guard g(lock);
      woke.emplace_back(Id, GetTickCount64() - start);
    });
  };
  // Registered latest deadline first: the clock must still take them by deadline.
  std::thread a = sleeper(3, 300);
  AwaitDeadline(start + 300);
  std::thread c = sleeper(2, 200);
  AwaitDeadline(start + 200);
  std::thread b = sleeper(1, 100);
  AwaitDeadline(start + 100);
  clock.Advance(250);
  EXPECT_EQ(woke, (std::vector<std::pair<int, UInt64>>{{1, 100}, {2, 200}}));
  EXPECT_EQ(ClockNextDeadline(), start + 300);
  EXPECT_EQ(GetTickCount64(), start + 250);
  clock.Advance(50);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(woke.size(), 3u);
}

TEST(ManualClock, AThreadSleepingAgainWithinTheStepIsWokenAgain) {
  TManualClockScope clock;
  UInt64 start = GetTickCount64();
  std::vector<UInt64> ticks; // written by the sleeper only while the test waits in Advance
  std::thread periodic([&] {
    for (int i = 0; i < 4; ++i) {
      Sleep(10);
      ticks.push_back(GetTickCount64() - start);
    }
  });
  AwaitDeadline(start + 10);
  clock.Advance(35);
  EXPECT_EQ(ticks, (std::vector<UInt64>{10, 20, 30}));
  clock.Advance(5);
  periodic.join();
  EXPECT_EQ(ticks.back(), 40u);
}

TEST(ManualClock, AdvanceRunsTheHooksAndDeadlinesConvert) {
  TManualClockScope clock;
  int calls = 0;
  int id = AddClockAdvanceHook([&] { ++calls; });
  UInt64 deadline = DeadlineAfter(40);
  EXPECT_EQ(TimeoutUntil(deadline), 40u);
  clock.Advance(30);
  EXPECT_EQ(TimeoutUntil(deadline), 10u);
  clock.Advance(30);
  EXPECT_EQ(TimeoutUntil(deadline), 0u);
  EXPECT_EQ(calls, 2);
  RemoveClockAdvanceHook(id);
  clock.Advance(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(DeadlineAfter(INFINITE), NoDeadline);
  EXPECT_EQ(TimeoutUntil(NoDeadline), INFINITE);
}

// An owner removes its hook and is destroyed while another thread's Advance is calling it (a
// serial port closed while a test's ticker thread advances the clock): the removal waits for the
// call, and a hook removed before its call began is not called at all.
TEST(ManualClock, RemovingAHookWaitsForItsCallOnAnotherThread) {
  TManualClockScope clock;
  std::atomic<bool> inHook{false}, release{false}, removed{false};
  std::atomic<int> callsAfterRemoval{0};
  const int id = AddClockAdvanceHook([&] {
    if (removed) ++callsAfterRemoval;
    inHook = true;
    while (!release) std::this_thread::yield();
    inHook = false;
  });
  std::thread advancing([&] { clock.Advance(1); });
  while (!inHook) std::this_thread::yield();
  std::thread removing([&] {
    RemoveClockAdvanceHook(id);
    removed = true;
  });
  // Real time for the removal to finish too early, had it not waited.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(removed) << "the removal returned while the hook was running";
  release = true;
  removing.join();
  advancing.join();
  EXPECT_TRUE(removed);
  EXPECT_FALSE(inHook) << "the removal returned before the call ended";
  clock.Advance(1);
  EXPECT_EQ(callsAfterRemoval, 0);

  // A hook may remove itself from inside its call.
  int selfId = -1, selfCalls = 0;
  selfId = AddClockAdvanceHook([&] {
    ++selfCalls;
    RemoveClockAdvanceHook(selfId);
  });
  clock.Advance(1);
  clock.Advance(1);
  EXPECT_EQ(selfCalls, 1);
}

TEST(RealClock, NowIsTheLocalDateOfTheSystem) {
  time_t t = time(nullptr);
  struct tm local;
  localtime_r(&t, &local);
  // Days since 1899-12-30 of today's local date, by the civil calendar.
  int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
  y -= m <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int days1970 = era * 146097 + doe - 719468;
  TDateTime now = TRealClock().Now();
  // A test running across midnight sees the next day.
  EXPECT_TRUE(int(now) == days1970 + 25569 || int(now) == days1970 + 25570) << now;
}
