// The event thread under each delivery method: input that was already waiting when the thread
// set its event mask, and a receive handler that fails, silently or not.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/comm/Comm.h"
#include "platform/rtl/Sync.h"
#include "platform/user/WinUser.h"
#include "serial/CPort.h"
#include "tests/support/FakeCommDevice.h"
#include "tests/support/PtyLine.h"
#include "tests/support/Pump.h"

namespace {

const TSyncMethod AllMethods[] = {smThreadSync, smWindowSync, smNone};

std::string MethodName(TSyncMethod M) {
  return GetEnumName(TypeInfoOf(static_cast<TSyncMethod*>(nullptr)), M);
}

// A port whose opening lets bytes arrive after the line is set up and before the event thread
// sets its event mask, as a device that talks first does.
class TEarlyPort : public TComPort {
public:
  TEarlyPort(TPtyLine& Line, std::string Early) : TComPort(nullptr), FLine(Line), FEarly(Early) {}

protected:
  void ApplyAllSettings() override {
    TComPort::ApplyAllSettings();
    if (FEarly.empty()) return;
    FLine.Send(FEarly);
    // The line's worker queues them on its own; the event thread does not exist yet.
    const UInt64 guard = GetTickCount64() + 10000;
    while (PendingInput() < Integer(FEarly.size()) && GetTickCount64() < guard)
      std::this_thread::yield();
  }

private:
  TPtyLine& FLine;
  std::string FEarly;
};

// Collects what OnRxChar reads; handlers may run on the event thread (smNone).
class TReceiver : public TObject {
public:
  TCustomComPort* Port = nullptr;
  std::atomic<int> Calls{0};
  std::atomic<int> FailFirst{0}; // this many calls fail their read
  std::atomic<bool> AbortAfterFailure{true};

  void RxChar(TObject*, Integer Count) {
    int call = ++Calls;
    if (call <= FailFirst) {
      try {
        // A read the line refuses, as ReadText reports it.
        throw EComPort::CreateWithSystemError(CError_ReadFailed, 5);
      } catch (const EComPort&) {
        SetStatus("Hatatata");
        if (AbortAfterFailure) Abort();
        throw;
      }
    }
    AnsiString s;
    Port->ReadText(s, Count);
    std::lock_guard<std::mutex> g(FLock);
    FReceived += s;
    FStatus = "Normal";
    FShown.push_back(FStatus);
  }
  void Reset() {
    Calls = 0;
    FailFirst = 0;
    AbortAfterFailure = true;
    std::lock_guard<std::mutex> g(FLock);
    FReceived.clear();
    FStatus.clear();
    FShown.clear();
  }
  std::string Received() const {
    std::lock_guard<std::mutex> g(FLock);
    return FReceived;
  }
  std::string Status() const {
    std::lock_guard<std::mutex> g(FLock);
    return FStatus;
  }
  bool Showed(const std::string& S) const {
    std::lock_guard<std::mutex> g(FLock);
    return std::find(FShown.begin(), FShown.end(), S) != FShown.end();
  }

private:
  void SetStatus(const char* S) {
    std::lock_guard<std::mutex> g(FLock);
    FStatus = S;
    FShown.push_back(FStatus);
  }
  mutable std::mutex FLock;
  std::string FReceived, FStatus;
  std::vector<std::string> FShown; // every status in turn
};

class EventThreadTest : public ::testing::Test {
protected:
  void SetUp() override { SetCommDevicePath(5, Pty.SlavePath()); }
  void TearDown() override {
    while (CheckSynchronize()) {}
    ResetCommDeviceTable();
  }
  void Bind(TCustomComPort& Port, TSyncMethod Method) {
    Port.SetPort("COM5");
    Port.SetSyncMethod(Method);
    Rx.Port = &Port;
    Port.SetOnRxChar(MakeEvent<&TReceiver::RxChar>(&Rx));
  }
  TPtyLine Pty;
  TReceiver Rx;
  class TEarlyErrorPort* Early = nullptr;
};

} // namespace

TEST_F(EventThreadTest, InputWaitingBeforeTheEventMaskGetsAReceivedDataStep) {
  for (TSyncMethod m : AllMethods) {
    SCOPED_TRACE(MethodName(m));
    TEarlyPort port(Pty, "early");
    Bind(port, m);
    port.OpenPort();
    ASSERT_TRUE(PumpUntil([&] { return Rx.Received().size() >= 5; }));
    EXPECT_EQ(Rx.Received(), "early");
    Pty.Send("later");
    ASSERT_TRUE(PumpUntil([&] { return Rx.Received().size() >= 10; }));
    EXPECT_EQ(Rx.Received(), "earlylater") << "the line goes on as usual";
    port.ClosePort();
    while (CheckSynchronize()) {}
    Rx.Reset();
  }
}

namespace {

// A port on the fake device that receives a byte with a parity error before the event thread
// sets its mask. The port's own look at the line waits for the byte without taking the error.
class TEarlyErrorPort : public TComPort {
public:
  TEarlyErrorPort() : TComPort(nullptr) {}
  TFakeCommDevice* Fake = nullptr;
  TComErrors Errors;
  void Error(TObject*, TComErrors E) { Errors += E; }

protected:
  void ApplyAllSettings() override {
    TComPort::ApplyAllSettings();
    SetCommMask(PortHandle(), EV_RXCHAR);
    Fake->SendWithParityError('p');
    DWORD ev = 0;
    WaitCommEvent(PortHandle(), &ev, nullptr); // the byte is in the queue
    SetCommMask(PortHandle(), 0);
  }
};

} // namespace

TEST_F(EventThreadTest, ALineErrorBeforeTheEventMaskIsReportedWithItsByte) {
  SetCommDeviceFactory(7, [this] {
    auto d = std::make_unique<TFakeCommDevice>();
    Early->Fake = d.get();
    return d;
  });
  TEarlyErrorPort port;
  Early = &port;
  Bind(port, smThreadSync);
  port.SetPort("COM7");
  port.Parity()->SetCheck(true);
  port.SetOnError(MakeEvent<&TEarlyErrorPort::Error>(&port));
  port.OpenPort();
  ASSERT_TRUE(PumpUntil([&] { return Rx.Received() == "p"; }));
  EXPECT_EQ(port.Errors, TComErrors{ceRxParity})
      << "looking at the queue for the early byte does not lose the line's error";
  port.ClosePort();
}

TEST_F(EventThreadTest, NothingWaitingAtOpenFiresNothing) {
  for (TSyncMethod m : AllMethods) {
    SCOPED_TRACE(MethodName(m));
    TEarlyPort port(Pty, "");
    Bind(port, m);
    port.OpenPort();
    // A byte through the line marks the point after which any step of the opening has run.
    Pty.Send("x");
    ASSERT_TRUE(PumpUntil([&] { return Rx.Received() == "x"; }));
    EXPECT_EQ(Rx.Calls.load(), 1) << "no OnRxChar for an empty queue";
    port.ClosePort();
    while (CheckSynchronize()) {}
    Rx.Reset();
  }
}

TEST_F(EventThreadTest, AFailedReceiveIsShownAndTheThreadGoesOn) {
  struct Case {
    const char* Name;
    bool Abort;            // the handler ends with the silent abort after showing the failure
    size_t ReportedErrors; // what reaches the application's error handling
  } cases[] = {
      {"silent abort after the status", true, 0},
      {"the read error itself", false, 1},
  };
  for (TSyncMethod m : AllMethods) {
    for (const Case& c : cases) {
      SCOPED_TRACE(MethodName(m) + ": " + c.Name);
      TComPort port(nullptr);
      Bind(port, m);
      Rx.FailFirst = 1;
      Rx.AbortAfterFailure = c.Abort;
      port.OpenPort();
      std::vector<std::string> raised;
      Pty.Send("1");
      ASSERT_TRUE(PumpUntil([&] { return Rx.Showed("Hatatata"); }, &raised));
      // The byte the failed read left in the queue comes with the next one.
      Pty.Send("2");
      ASSERT_TRUE(PumpUntil([&] { return Rx.Received() == "12"; }, &raised));
      EXPECT_EQ(Rx.Status(), "Normal");
      EXPECT_TRUE(port.Connected());
      ASSERT_NE(port.WatchThread(), nullptr);
      EXPECT_FALSE(port.WatchThread()->Finished());
      PumpUntil([&] { return raised.size() >= c.ReportedErrors; }, &raised);
      EXPECT_EQ(raised.size(), c.ReportedErrors);
      port.ClosePort();
      while (CheckSynchronize()) {}
      Rx.Reset();
    }
  }
}
