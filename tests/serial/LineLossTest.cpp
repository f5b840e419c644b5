// A device that vanishes under an open port (the pty's far end closes), in each of the three
// ways of delivering events: the loss is reported once, where the delivery way says, and
// closing the port right after the loss, before the GUI thread's loop has run, returns at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/comm/Comm.h"
#include "platform/rtl/Sync.h"
#include "platform/user/WinUser.h"
#include "serial/CPort.h"
#include "tests/support/PtyLine.h"

namespace {

// Ends the test program when a call that must return at once has not returned by the deadline:
// a hang would otherwise keep the suite waiting for its time-out.
class TWatchdog {
public:
  TWatchdog(const char* What, DWORD Ms) : FDone(CreateEvent(true, false)) {
    FThread = std::thread([this, What, Ms] {
      if (WaitForSingleObject(FDone, Ms) == WAIT_OBJECT_0) return;
      std::fprintf(stderr, "%s did not return within %u ms\n", What, unsigned(Ms));
      std::abort();
    });
  }
  ~TWatchdog() {
    SetEvent(FDone);
    FThread.join();
    CloseHandle(FDone);
  }

private:
  HANDLE FDone;
  std::thread FThread;
};

class TLossLog : public TObject {
public:
  std::vector<std::string> Log;
  std::vector<DWORD> ErrorThreads;
  TComErrors Errors;
  void BeforeClose(TObject*) { Log.push_back("BeforeClose"); }
  void AfterClose(TObject*) { Log.push_back("AfterClose"); }
  void Error(TObject*, TComErrors E) {
    // smNone runs this on the event thread while the test thread reads the log only after the
    // thread has finished (or the port is closed, which waits for it).
    Log.push_back("Error");
    ErrorThreads.push_back(GetCurrentThreadId());
    Errors += E;
  }
};

class LineLossTest : public ::testing::TestWithParam<TSyncMethod> {
protected:
  void SetUp() override {
    SetCommDevicePath(5, Pty.SlavePath());
    Port.SetPort("COM5");
    Port.SetSyncMethod(GetParam());
    Port.SetOnBeforeClose(MakeEvent<&TLossLog::BeforeClose>(&Rec));
    Port.SetOnAfterClose(MakeEvent<&TLossLog::AfterClose>(&Rec));
    Port.SetOnError(MakeEvent<&TLossLog::Error>(&Rec));
    Wake = CreateEvent(false, false);
    // A hand-over to the GUI thread (Synchronize) is seen here before anything runs it. This
    // hook takes the place of the window layer's (set up by the first look at the queue), so
    // a look at the queue no longer runs the hand-overs that come after it: only what
    // ClosePort serves itself runs during the close.
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    SetWakeMainThread([this] {
      HandedOver = true;
      SetEvent(Wake);
    });
  }
  void TearDown() override {
    Port.ClosePort();
    SetWakeMainThread(nullptr);
    Serve();
    CloseHandle(Wake);
    ResetCommDeviceTable();
  }
  // What the GUI thread's loop does: the calls handed over, sent and posted messages.
  static void Serve() {
    for (bool more = true; more;) {
      more = CheckSynchronize();
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&m);
        more = true;
      }
    }
  }
  // Waits (serving the loop when asked) until Done holds; false at the deadline.
  bool WaitUntil(const std::function<bool()>& Done, bool ServeLoop) {
    UInt64 deadline = GetTickCount64() + 10000;
    for (;;) {
      if (ServeLoop) Serve();
      if (Done()) return true;
      if (GetTickCount64() >= deadline) return false;
      WaitForSingleObject(Wake, 10);
    }
  }

  TPtyLine Pty;
  TComPort Port{nullptr};
  TLossLog Rec;
  HANDLE Wake = nullptr;
  std::atomic<bool> HandedOver{false};
};

TEST_P(LineLossTest, TheLossIsReportedOnceWhereTheDeliveryWaySays) {
  Port.OpenPort();
  Pty.CloseMaster();
  ASSERT_TRUE(WaitUntil([&] { return Port.WatchThread()->Finished() && !Rec.Log.empty(); }, true));
  Serve();
  EXPECT_EQ(Rec.Log, std::vector<std::string>{"Error"});
  EXPECT_EQ(Rec.Errors, TComErrors{ceIO});
  ASSERT_EQ(Rec.ErrorThreads.size(), 1u);
  if (GetParam() == smNone) EXPECT_NE(Rec.ErrorThreads[0], GetCurrentThreadId());
  else EXPECT_EQ(Rec.ErrorThreads[0], GetCurrentThreadId()) << "on the GUI thread";
  EXPECT_TRUE(Port.Connected()) << "closing stays the owner's decision";
}

TEST_P(LineLossTest, ClosingRightAfterTheLossReturnsAndNothingFiresInsideOrAfter) {
  Port.OpenPort();
  Rec.Log.clear();
  Pty.CloseMaster();
  // The event thread has met the loss and handed it on: it waits for the GUI thread, or it has
  // delivered it and ended. The loop has not run.
  ASSERT_TRUE(WaitUntil([&] { return HandedOver || Port.WatchThread()->Finished(); }, false));
  {
    TWatchdog guard("ClosePort right after the device vanished", 10000);
    Port.ClosePort();
  }
  EXPECT_FALSE(Port.Connected());
  EXPECT_EQ(Port.WatchThread(), nullptr);
  EXPECT_EQ(Port.PortHandle(), INVALID_HANDLE_VALUE);
  Serve();
  // smNone reports the loss on the event thread before the close; the other ways drop what
  // had not reached the GUI thread when the close began.
  std::vector<std::string> expected{"BeforeClose", "AfterClose"};
  if (GetParam() == smNone) expected.insert(expected.begin(), "Error");
  EXPECT_EQ(Rec.Log, expected);
}

INSTANTIATE_TEST_SUITE_P(EachDeliveryWay, LineLossTest,
                         ::testing::Values(smThreadSync, smWindowSync, smNone),
                         [](const ::testing::TestParamInfo<TSyncMethod>& Info) {
                           return std::string(GetEnumName(
                               TypeInfoOf(static_cast<TSyncMethod*>(nullptr)), Info.param));
                         });

} // namespace
