/*
 * Checks Win32-style events, waits, handles, last-error codes and critical sections. Handles made
 * for a test usually go into THandles, which closes them when the scope ends. Time-outs run on a
 * manual clock: a second thread blocks, AwaitDeadline sees its deadline appear, and only then does
 * the test advance time, so nothing sleeps for real. Tests that use closed handles on purpose
 * first switch the stale-handle assertion off, because it would end the process instead of letting
 * the call return an error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/rtl/Sync.h"

namespace {

// Closes the handles it holds at the end of a test.
struct THandles {
  std::vector<HANDLE> List;
  // Returns the handle it was given, so creating and registering fit in one expression.
  HANDLE Add(HANDLE H) {
    List.push_back(H);
    return H;
  }
  ~THandles() {
    for (HANDLE h : List) CloseHandle(h);
  }
};

// Turns stale-handle assertions off for a test of the error path.
struct TNoStaleAssertions {
  // Member initialisers run before the constructor body, so this holds the setting as it was
  // before being switched off.
  bool Old = StaleHandleAssertions();
  TNoStaleAssertions() { SetStaleHandleAssertions(false); }
  ~TNoStaleAssertions() { SetStaleHandleAssertions(Old); }
};

// Spins until the waiting thread has registered its deadline. Advancing the clock earlier would
// let that thread count from the later time: after Advance(499) a 500 ms wait would end at start +
// 999, not start + 500.
void AwaitDeadline(UInt64 Deadline) {
  while (ClockNextDeadline() != Deadline) std::this_thread::yield();
}

} // namespace

TEST(Events, ManualStaysSignalledAutoReleasesOneWait) {
  THandles h;
  // The arguments are manual-reset, then initially signalled.
  HANDLE manual = h.Add(CreateEvent(true, true));
  HANDLE autoReset = h.Add(CreateEvent(false, true));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(autoReset));
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
}

TEST(Events, WaitForMultipleObjectsReportsTheLowestSignalledIndex) {
  THandles h;
  // Index 0 is unsignalled, and 1 and 2 are signalled. A wait consumes only the event it reports,
  // so index 2 is untouched by the first call.
  HANDLE ev[3] = {h.Add(CreateEvent(true, false)), h.Add(CreateEvent(false, true)),
                  h.Add(CreateEvent(true, true))};
  EXPECT_EQ(WaitForMultipleObjects(3, ev, false, 0), WAIT_OBJECT_0 + 1);
  // The auto-reset event was consumed by that wait; the manual one at index 2 is next.
  EXPECT_EQ(WaitForMultipleObjects(3, ev, false, 0), WAIT_OBJECT_0 + 2);
  ResetEvent(ev[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, ev, false, 0), WAIT_TIMEOUT);
}

TEST(Events, BadArgumentsFailWithTheirError) {
  TNoStaleAssertions quiet;
  THandles h;
  HANDLE ok = h.Add(CreateEvent(true, true));
  // Kept out of THandles because it is closed right here and must not be closed again at scope
  // end.
  HANDLE closed = CreateEvent(true, true);
  ASSERT_TRUE(CloseHandle(closed));
  struct Case {
    const char* Name;
    // Bad handles are paired with a signalled one, so a wait that returned at the first signalled
    // handle without checking the rest would fail the test.
    std::vector<HANDLE> Handles;
    // Waiting for all is refused as a parameter error, even with one signalled handle.
    BOOL WaitAll;
    DWORD Error;
  } cases[] = {
      {"null handle", {ok, HANDLE()}, false, ERROR_INVALID_HANDLE},
      {"invalid handle value", {INVALID_HANDLE_VALUE}, false, ERROR_INVALID_HANDLE},
      {"closed handle", {ok, closed}, false, ERROR_INVALID_HANDLE},
      {"wait all", {ok}, true, ERROR_INVALID_PARAMETER},
      {"no handles", {}, false, ERROR_INVALID_PARAMETER},
      {"too many", std::vector<HANDLE>(MAXIMUM_WAIT_OBJECTS + 1, ok), false,
       ERROR_INVALID_PARAMETER},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared so that the code left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(DWORD(c.Handles.size()), c.Handles.data(), c.WaitAll, 0),
              WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.Error);
  }
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(closed));
}

TEST(Events, SetEventFromAnotherThreadEndsAnInfiniteWait) {
  THandles h;
  HANDLE ev[2] = {h.Add(CreateEvent(true, false)), h.Add(CreateEvent(false, false))};
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForMultipleObjects(2, ev, false, INFINITE); });
  // It does not matter whether the waiter is already blocked: an auto-reset event stays signalled
  // until a wait takes it.
  SetEvent(ev[1]);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(ev[1], 0), WAIT_TIMEOUT) << "auto reset not consumed";
}

TEST(Events, WaitTimeOutFollowsTheManualClock) {
  TManualClockScope clock;
  THandles h;
  HANDLE ev = h.Add(CreateEvent(false, false));
  UInt64 start = GetTickCount64();
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(ev, 500); });
  AwaitDeadline(start + 500);
  clock.Advance(499);
  // The deadline is still registered at 499 ms, which shows the thread is still waiting.
  EXPECT_EQ(ClockNextDeadline(), start + 500) << "the wait ended before its time-out";
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);

  // Signalled before the time-out: the object wins and the clock does not move.
  std::thread waiter2([&] { result = WaitForSingleObject(ev, 500); });
  // The clock now stands at start + 500, so another 500 ms wait ends at start + 1000.
  AwaitDeadline(start + 1000);
  SetEvent(ev);
  waiter2.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount64(), start + 500);
}

namespace {
// Counts Close calls through a pointer, so the counter must outlive the object.
class TCountingObject : public TKernelObject {
public:
  explicit TCountingObject(int* Closes) : FCloses(Closes) {}
  void Close() override { ++*FCloses; }

private:
  int* FCloses;
};
} // namespace

TEST(Handles, OtherLayersRegisterObjectsLookedUpByType) {
  TNoStaleAssertions quiet;
  int closes = 0;
  // A baseline rather than zero, so handles left open elsewhere in the process do not matter.
  size_t before = OpenHandleCount();
  HANDLE port = RegisterHandle(std::make_shared<TCountingObject>(&closes));
  HANDLE event = CreateEvent(true, false);
  EXPECT_EQ(OpenHandleCount(), before + 2);
  EXPECT_NE(port, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(LookupHandleAs<TCountingObject>(port));
  // A live handle of another type fails the lookup in the same way as an invalid one, last error
  // included.
  EXPECT_FALSE(LookupHandleAs<TCountingObject>(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(port)) << "a port is not an event";
  EXPECT_EQ(WaitForSingleObject(port, 0), WAIT_FAILED) << "a port is not waitable";

  ASSERT_TRUE(CloseHandle(port));
  EXPECT_EQ(closes, 1);
  // The slot is reused with a new generation: the old copy stays dead.
  HANDLE again = RegisterHandle(std::make_shared<TCountingObject>(&closes));
  EXPECT_NE(again, port);
  EXPECT_FALSE(LookupHandle(port));
  EXPECT_TRUE(LookupHandle(again));
  CloseHandle(again);
  CloseHandle(event);
  EXPECT_EQ(OpenHandleCount(), before);
}

TEST(HandlesDeathTest, StaleHandleAssertsInTests) {
  // This style runs the test again in a fresh process instead of only forking, which matters when
  // other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HANDLE h = CreateEvent(true, false);
  CloseHandle(h);
  SetStaleHandleAssertions(true);
  EXPECT_DEATH(SetEvent(h), "stale HANDLE");
}

TEST(LastError, IsPerThreadAndMapsErrno) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD other = 1;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Several errno values share one code (EACCES and EPERM give 5, EAGAIN and EINPROGRESS give
  // 997), so the mapping cannot be reversed.
  const std::pair<int, DWORD> map[] = {
      {ENOENT, 2},   {EACCES, 5},        {EPERM, 5},   {EBADF, 6},    {ECANCELED, 995},
      {EAGAIN, 997}, {EINPROGRESS, 997}, {EINVAL, 87}, {EEXIST, 183}, {EIO, 1117},
  };
  for (auto [e, w] : map) {
    SCOPED_TRACE(e);
    EXPECT_EQ(ErrnoToWinError(e), w);
  }
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  TCriticalSection cs;
  cs.Enter();
  ASSERT_TRUE(cs.TryEnter());
  bool otherGot = true;
  // Needs a second thread, because the owner's own TryEnter succeeds, as the line above shows.
  std::thread([&] { otherGot = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGot);
  // Entered twice, so it takes two Leave calls before another thread can get in.
  cs.Leave();
  cs.Leave();
  std::thread([&] {
    otherGot = cs.TryEnter();
    if (otherGot) cs.Leave();
  }).join();
  EXPECT_TRUE(otherGot);
}
