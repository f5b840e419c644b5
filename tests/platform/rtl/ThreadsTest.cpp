/*
 * Drives worker threads, calls handed to the main thread, library lookup by name and ordered unit
 * start-up, with the test body itself running on the main thread. Calls handed over by a worker
 * run only while the main thread is inside WaitFor or CheckSynchronize, so the tests pump one of
 * these wherever a worker depends on it. Where timing matters, a test spins until the worker
 * reaches a known state instead of sleeping. The library and unit tables outlive a single test, so
 * those tests restore or guard what they register.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/Sync.h"
#include "platform/rtl/Threads.h"

namespace {

// A thread running a function, the way most tests need one.
class TFnThread : public TThread {
public:
  // FBody is built only after the TThread constructor returns, so a thread already running by then
  // could call an empty body. That is why the tests pass true here and start later, or create
  // through NewThread.
  TFnThread(bool Suspended, std::function<void(TFnThread*)> Body)
      : TThread(Suspended), FBody(std::move(Body)) {}
  ~TFnThread() override {
    // Execute uses FBody: stop before it goes (a thread never started has nothing to stop).
    if (!Suspended() || Finished()) {
      // Terminate comes first so that a body polling Terminated() leaves its loop; WaitFor alone
      // could wait forever on it.
      Terminate();
      WaitFor();
    }
  }
  using TThread::Queue;
  using TThread::SetReturnValue;
  using TThread::Synchronize;

protected:
  void Execute() override { FBody(this); }

private:
  std::function<void(TFnThread*)> FBody;
};

} // namespace

TEST(Threads, SynchronizeFromSeveralThreadsRunsOnTheMainThreadAndReraises) {
  ASSERT_EQ(GetCurrentThreadId(), MainThreadID);
  constexpr int Workers = 6, CallsEach = 20;
  int counter = 0; // touched only on the main thread
  std::atomic<int> caught{0};
  std::atomic<int> wrongThread{0};
  std::vector<std::unique_ptr<TFnThread>> threads;
  for (int w = 0; w < Workers; ++w) {
    threads.push_back(std::make_unique<TFnThread>(true, [&, w](TFnThread* self) {
      for (int i = 0; i < CallsEach; ++i) {
        try {
          // Synchronize returns only after the main thread has run the lambda, so capturing
          // counter by reference is enough, and an exception thrown there comes out of this call
          // in the worker.
          self->Synchronize([&, i] {
            if (GetCurrentThreadId() != MainThreadID) ++wrongThread;
            ++counter;
            // Throws for i = 0, 5, 10 and 15, four of the 20 calls, so 6 workers catch 24 in
            // total. The counter is raised before the throw and still reaches 120.
            if (i % 5 == 0) throw EConvertError("bad value " + std::to_string(w));
          });
        } catch (const EConvertError& e) {
          // The worker's own number in the message proves that each exception returned to the
          // thread that caused it.
          if (e.Message() == "bad value " + std::to_string(w)) ++caught;
        }
      }
    }));
  }
  for (auto& t : threads) t->Start();
  for (auto& t : threads) t->WaitFor(); // keeps running the hand-overs meanwhile
  EXPECT_EQ(counter, Workers * CallsEach);
  EXPECT_EQ(caught, Workers * CallsEach / 5);
  EXPECT_EQ(wrongThread, 0);
}

TEST(Threads, QueueRunsInOrderAndAnExceptionLeavesCheckSynchronize) {
  std::vector<int> order;
  int wakes = 0;
  SetWakeMainThread([&] { ++wakes; });
  std::thread worker([&] {
    // Queue does not wait for the call to run, which lets the worker finish and be joined before
    // the main thread has run any of the three.
    TThread::Queue(nullptr, [&] { order.push_back(1); });
    TThread::Queue(nullptr, [&] { throw EAbort("stop"); });
    TThread::Queue(nullptr, [&] { order.push_back(3); });
  });
  worker.join();
  SetWakeMainThread(nullptr);
  EXPECT_EQ(wakes, 3);
  // The first pass runs entry 1 and leaves through the exception of entry 2. Entry 3 stays queued
  // for the second pass, which returns true, and the third pass finds nothing and returns false.
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, CheckSynchronizeRefusesWorkerThreads) {
  bool refused = false;
  std::thread([&] {
    // An exception escaping a std::thread ends the process, so the refusal is caught here and
    // carried out as a flag that is read after the join.
    try {
      CheckSynchronize();
    } catch (const EThread&) {
      refused = true;
    }
  }).join();
  EXPECT_TRUE(refused);
}

TEST(Threads, SuspendAndResumeNestAndStartRunsOnlyOnce) {
  std::atomic<int> runs{0};
  // Being created suspended counts as 1. Suspend makes it 2, the first Resume 1, and only the
  // second Resume reaches 0 and lets the body run.
  TFnThread t(true, [&](TFnThread* self) {
    ++runs;
    self->SetReturnValue(42);
  });
  t.Suspend(); // count 2
  t.Resume();
  EXPECT_TRUE(t.Suspended());
  EXPECT_EQ(runs, 0);
  t.Resume();
  EXPECT_FALSE(t.Suspended());
  EXPECT_EQ(t.WaitFor(), 42u);
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(t.Start(), EThread);
}

TEST(Threads, SelfSuspendParksUntilResumed) {
  std::atomic<int> stage{0};
  TFnThread t(true, [&](TFnThread* self) {
    stage = 1;
    self->Suspend();
    stage = 2;
  });
  // The loop below needs both conditions: stage becomes 1 just before the thread parks, so a
  // Resume sent on stage alone could come too early.
  t.Start();
  while (!(stage == 1 && t.Suspended())) std::this_thread::yield();
  EXPECT_EQ(stage, 1);
  t.Resume();
  t.WaitFor();
  EXPECT_EQ(stage, 2);
}

TEST(Threads, SuspendFromOutsideTakesEffectAtTheNextWait) {
  TManualClockScope clock;
  HANDLE ev = CreateEvent(false, false);
  std::atomic<int> ticks{0};
  TFnThread t(true, [&](TFnThread* self) {
    while (!self->Terminated()) {
      if (WaitForSingleObject(ev, 10) == WAIT_TIMEOUT) ++ticks;
    }
  });
  // Read before the start, because the thread's first wait is recognised by its deadline, start +
  // 10, on a clock that moves only through Advance.
  UInt64 start = GetTickCount64();
  t.Start();
  while (ClockNextDeadline() != start + 10) std::this_thread::yield();
  t.Suspend(); // in the middle of the wait
  clock.Advance(10);
  // The wait completed, then the thread parked before counting the tick.
  while (ClockNextDeadline() != NoDeadline) std::this_thread::yield();
  // A running thread would use this time for further waits and ticks; a parked one changes
  // nothing.
  clock.Advance(100);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(ClockNextDeadline(), NoDeadline) << "a suspended thread waits again";
  // Terminate goes before Resume: the woken thread counts the one timeout it already had, then
  // sees Terminated and leaves, so ticks ends at exactly 1.
  t.Terminate();
  t.Resume();
  SetEvent(ev);
  t.WaitFor();
  EXPECT_EQ(ticks, 1);
  CloseHandle(ev);
}

TEST(Threads, OnTerminateRunsOnTheMainThreadAndFreeOnTerminateFrees) {
  struct TListener : TObject {
    DWORD RanOn = 0;
    TObject* Sender = nullptr;
    void Done(TObject* S) {
      RanOn = GetCurrentThreadId();
      Sender = S;
    }
  } listener;
  // Static because a local class cannot use the automatic variables of its function; it is
  // therefore reset by hand on each run.
  static std::atomic<bool> destroyed;
  destroyed = false;
  struct TSelfFreeing : TThread {
    TSelfFreeing() : TThread(true) {}
    ~TSelfFreeing() override { destroyed = true; }
    void Execute() override {}
  };
  auto* t = new TSelfFreeing;
  t->SetOnTerminate(MakeEvent<&TListener::Done>(&listener));
  t->SetFreeOnTerminate(true);
  t->Start();
  while (!destroyed) CheckSynchronize();
  EXPECT_EQ(listener.RanOn, MainThreadID);
  // The thread object is already freed here, so only its address is compared.
  EXPECT_EQ(listener.Sender, static_cast<TObject*>(t));
}

TEST(Threads, ExecuteExceptionIsKeptAsFatalException) {
  TFnThread t(true, [](TFnThread*) { throw EInOutError("disk gone"); });
  t.Start();
  t.WaitFor();
  ASSERT_TRUE(t.FatalException());
  EXPECT_THROW(std::rethrow_exception(t.FatalException()), EInOutError);
}

TEST(Threads, CreatedRunningStartsAfterConstruction) {
  std::atomic<bool> ran{false};
  std::unique_ptr<TFnThread> t(NewThread<TFnThread>(false, [&](TFnThread*) { ran = true; }));
  t->WaitFor();
  EXPECT_TRUE(ran);
}

namespace {
void ProcA() {}
void ProcB() {}
} // namespace

TEST(Libraries, LoadByNameAndSwitchEntriesOff) {
  RegisterLibraryProc("testlib", "ProcA", &ProcA);
  RegisterLibraryProc("testlib", "ProcB", &ProcB);
  // The lookup ignores folder, letter case and extension, so this path finds "testlib".
  HMODULE m = LoadLibrary("C:\\Windows\\TESTLIB.DLL");
  ASSERT_TRUE(m);
  EXPECT_EQ(GetProcAddress(m, "ProcA"), &ProcA);
  EXPECT_EQ(GetProcAddress(m, "Missing"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  // A switched-off entry looks missing even through a module handle obtained earlier, and comes
  // back when switched on again.
  SetLibraryProcEnabled("testlib", "ProcB", false);
  EXPECT_EQ(GetProcAddress(m, "ProcB"), nullptr);
  SetLibraryProcEnabled("testlib", "ProcB", true);
  EXPECT_EQ(GetProcAddress(m, "ProcB"), &ProcB);
  EXPECT_TRUE(FreeLibrary(m));

  SetLibraryProcEnabled("testlib", "", false);
  EXPECT_EQ(LoadLibrary("testlib"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  SetLibraryProcEnabled("testlib", "", true);
  EXPECT_EQ(LoadLibrary("nosuchlib"), nullptr);
}

namespace {
// The registered functions stay in the process-wide table after the test returns, so they log here
// and not to a local.
std::vector<std::string> gUnitLog;
} // namespace

TEST(Units, InitialiseByOrderKeyFinaliseInReverse) {
  gUnitLog.clear();
  static bool registered = false; // the table is process-wide; --gtest_repeat runs this again
  if (!registered) {
    registered = true;
    RegisterUnit(
        30, "UnitTestC", [] { gUnitLog.push_back("+C"); }, [] { gUnitLog.push_back("-C"); });
    RegisterUnit(
        10, "UnitTestA", [] { gUnitLog.push_back("+A"); }, [] { gUnitLog.push_back("-A"); });
    RegisterUnit(
        20, "UnitTestB", [] { gUnitLog.push_back("+B"); }, nullptr);
  }
  InitUnits();
  InitUnits(); // nothing runs twice
  FinalizeUnits();
  // Registered as C, A, B but run by key 10, 20, 30. B has no finaliser, so the way back holds
  // only -C and -A.
  EXPECT_EQ(gUnitLog, (std::vector<std::string>{"+A", "+B", "+C", "-C", "-A"}));
}
