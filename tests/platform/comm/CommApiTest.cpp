#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "platform/comm/Comm.h"
#include "platform/rtl/Sync.h"
#include "tests/support/FakeCommDevice.h"
#include "tests/support/PtyLine.h"

namespace {

constexpr DWORD GuardMs = 10000; // hang guard for waits that must end

HANDLE OpenCom(const AnsiString& Name) {
  return CreateFile(Name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OVERLAPPED, nullptr);
}

class CommApi : public ::testing::Test {
protected:
  void SetUp() override { SetCommDevicePath(5, Pty.SlavePath()); }
  void TearDown() override {
    ResetCommDeviceTable();
    EXPECT_EQ(OpenHandleCount(), HandlesBefore) << "every handle closed";
  }
  size_t HandlesBefore = OpenHandleCount();
  TPtyLine Pty;
};

struct TEventGuard {
  HANDLE H = CreateEvent(true, false);
  ~TEventGuard() { CloseHandle(H); }
};

} // namespace

TEST(CommDeviceTable, NamesMapToPaths) {
  SetCommDevicePath(7, "/dev/ttyUSB0");
  struct Case {
    AnsiString Name, Path;
  } cases[] = {
      {"COM1", "/dev/ttyS0"},
      {"\\\\.\\COM12", "/dev/ttyS11"},
      {"com3", "/dev/ttyS2"},
      {"\\\\.\\COM7", "/dev/ttyUSB0"},
      {"/dev/pts/9", "/dev/pts/9"},
      {"COM0", ""},
      {"COM", ""},
      {"COM1x", ""},
      {"LPT1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CommDevicePath(c.Name), c.Path);
  }
  ResetCommDeviceTable();
  EXPECT_EQ(CommDevicePath("COM7"), "/dev/ttyS6");
}

TEST_F(CommApi, OpenFailuresSetTheLastError) {
  HANDLE h = OpenCom("\\\\.\\COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetCommDevicePath(6, "/dev/ttyNoSuchDevice42");
  struct Case {
    const char* Name;
    AnsiString Port;
    DWORD Share;
    DWORD Error;
  } cases[] = {
      {"absent", "\\\\.\\COM6", 0, ERROR_FILE_NOT_FOUND},
      {"not a port name", "PRN", 0, ERROR_FILE_NOT_FOUND},
      {"busy", "COM5", 0, ERROR_ACCESS_DENIED},
      {"busy by path", AnsiString(Pty.SlavePath()), 0, ERROR_ACCESS_DENIED},
      {"shared open refused", "COM5", 3, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetLastError(0);
    HANDLE b = CreateFile(c.Port, GENERIC_READ | GENERIC_WRITE, c.Share, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
    EXPECT_EQ(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.Error);
  }
  EXPECT_TRUE(CloseHandle(h));
  HANDLE again = OpenCom("COM5");
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "closing the handle frees the port";
  CloseHandle(again);
}

TEST_F(CommApi, OverlappedReadSignalsItsEvent) {
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  COMMTIMEOUTS t;
  ASSERT_TRUE(SetCommTimeouts(h, &t)); // all zero: wait for every byte
  TEventGuard ev;
  SetEvent(ev.H); // a request resets it
  OVERLAPPED ov;
  ov.hEvent = ev.H;
  char buf[5];
  DWORD n = 77;
  EXPECT_FALSE(ReadFile(h, buf, 5, &n, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(WaitForSingleObject(ev.H, 0), WAIT_TIMEOUT);
  EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, 0));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  Pty.Send("hello");
  ASSERT_EQ(WaitForSingleObject(ev.H, GuardMs), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(h, &ov, &n, 0));
  EXPECT_EQ(std::string(buf, n), "hello");

  DWORD w = 0;
  ASSERT_TRUE(WriteFile(h, "reply", 5, &w, &ov)) << "a write the driver takes at once";
  EXPECT_EQ(w, 5u);
  EXPECT_EQ(WaitForSingleObject(ev.H, 0), WAIT_OBJECT_0) << "signalled on completion at once";
  EXPECT_EQ(Pty.Receive(5), "reply");
  CloseHandle(h);
}

TEST_F(CommApi, ClosingTheHandleEndsAWaitPromptly) {
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(h, EV_RXCHAR | EV_CTS | EV_DSR));
  TEventGuard ev;
  OVERLAPPED ov;
  ov.hEvent = ev.H;
  DWORD mask = 0;
  ASSERT_FALSE(WaitCommEvent(h, &mask, &ov));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  // As a port's event thread does: wait for the record's event together with a stop event.
  TEventGuard stop;
  HANDLE both[2] = {stop.H, ev.H};
  auto waiter =
      std::async(std::launch::async, [&] { return WaitForMultipleObjects(2, both, 0, GuardMs); });
  ASSERT_TRUE(CloseHandle(h));
  ASSERT_EQ(waiter.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
  EXPECT_EQ(waiter.get(), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(ov.Internal, ERROR_OPERATION_ABORTED);

  SetStaleHandleAssertions(false);
  EXPECT_FALSE(SetCommMask(h, EV_RXCHAR));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetStaleHandleAssertions(true);
}

TEST_F(CommApi, SettingsAndQueriesThroughTheHandle) {
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetupComm(h, 1024, 1024));
  DCB d;
  ASSERT_TRUE(GetCommState(h, &d));
  d.BaudRate = 57600;
  d.Flags = DCB_fBinary | DCB_fOutxDsrFlow | DTR_CONTROL_ENABLE;
  ASSERT_TRUE(SetCommState(h, &d));
  EXPECT_EQ(ViewLine(Pty.Master()).Speed, 57600u);
  DWORD u = 0;
  ASSERT_TRUE(GetCommUnenforced(h, &u));
  EXPECT_EQ(u, COMM_UNENFORCED_DSR_FLOW);
  d.ByteSize = 9;
  EXPECT_FALSE(SetCommState(h, &d));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  COMMTIMEOUTS t{MAXDWORD, 0, 0, 100, 1000}, back;
  ASSERT_TRUE(SetCommTimeouts(h, &t));
  ASSERT_TRUE(GetCommTimeouts(h, &back));
  EXPECT_EQ(back.WriteTotalTimeoutConstant, 1000u);
  EXPECT_EQ(back.ReadIntervalTimeout, MAXDWORD);

  DWORD ms = 1;
  ASSERT_TRUE(GetCommModemStatus(h, &ms));
  EXPECT_EQ(ms, 0u) << "a pty has no modem lines";
  EXPECT_TRUE(SetCommBreak(h));
  EXPECT_TRUE(ClearCommBreak(h));
  EXPECT_TRUE(TransmitCommChar(h, 'T'));
  EXPECT_EQ(Pty.Receive(1), "T");
  EXPECT_FALSE(PurgeComm(h, 0x100));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(h);
}

TEST_F(CommApi, AFactoryEntryOpensAFakeDevice) {
  TFakeCommDevice* fake = nullptr;
  SetCommDeviceFactory(9, [&] {
    auto d = std::make_unique<TFakeCommDevice>();
    fake = d.get();
    return d;
  });
  HANDLE h = OpenCom("\\\\.\\COM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_NE(fake, nullptr);
  fake->SetModemLines(MS_CTS_ON | MS_RLSD_ON);
  DWORD ms = 0;
  ASSERT_TRUE(GetCommModemStatus(h, &ms));
  EXPECT_EQ(ms, MS_CTS_ON | MS_RLSD_ON);
  CloseHandle(h);
}

TEST_F(CommApi, CancelIoExEndsTheRequestOfOneRecord) {
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(h, EV_RXCHAR));
  COMMTIMEOUTS t; // all zero: a read waits for every byte
  ASSERT_TRUE(SetCommTimeouts(h, &t));
  TEventGuard wev, rev;
  OVERLAPPED wov, rov;
  wov.hEvent = wev.H;
  rov.hEvent = rev.H;
  DWORD mask = 0, n = 0;
  char buf[4];
  ASSERT_FALSE(WaitCommEvent(h, &mask, &wov));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  ASSERT_FALSE(ReadFile(h, buf, 4, &n, &rov));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  // The waiter watches the line inside GetOverlappedResult; cancelling from here ends it.
  auto waiter = std::async(std::launch::async, [&] {
    DWORD b = 0;
    BOOL ok = GetOverlappedResult(h, &wov, &b, 1);
    return ok ? ERROR_SUCCESS : GetLastError();
  });
  ASSERT_TRUE(CancelIoEx(h, &wov));
  ASSERT_EQ(waiter.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
  EXPECT_EQ(waiter.get(), ERROR_OPERATION_ABORTED);
  EXPECT_EQ(WaitForSingleObject(wev.H, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(CancelIoEx(h, &wov));
  EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND) << "nothing pending with that record any more";
  EXPECT_FALSE(GetOverlappedResult(h, &rov, &n, 0));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE) << "the read was not touched";
  ASSERT_TRUE(CancelIoEx(h, nullptr)) << "no record: every request";
  EXPECT_FALSE(GetOverlappedResult(h, &rov, &n, 0));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  CloseHandle(h);
}

TEST_F(CommApi, AfterAWaiterWatchedTheLineTheWorkerTakesTheInputAgain) {
  // A thread waiting in GetOverlappedResult reads the line itself, and the port's worker stays
  // off the input meanwhile. Once it has gone, arrivals must reach a request that nobody
  // waits for inside the port (here: only its event is awaited).
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(h, EV_RXCHAR));
  COMMTIMEOUTS t; // all zero: a read waits for every byte
  ASSERT_TRUE(SetCommTimeouts(h, &t));
  TEventGuard ev;
  OVERLAPPED ov;
  ov.hEvent = ev.H;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    DWORD mask = 0, n = 0;
    ASSERT_FALSE(WaitCommEvent(h, &mask, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    auto waiter = std::async(std::launch::async, [&] {
      DWORD b = 0;
      return GetOverlappedResult(h, &ov, &b, 1);
    });
    Pty.Send("a");
    ASSERT_EQ(waiter.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
    ASSERT_TRUE(waiter.get());
    EXPECT_EQ(mask, DWORD(EV_RXCHAR));

    char buf[3];
    ASSERT_FALSE(ReadFile(h, buf, 3, &n, &ov)) << "one byte of three is there";
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    Pty.Send("bc");
    ASSERT_EQ(WaitForSingleObject(ev.H, GuardMs), WAIT_OBJECT_0);
    ASSERT_TRUE(GetOverlappedResult(h, &ov, &n, 0));
    EXPECT_EQ(std::string(buf, n), "abc");
    // The arrival of "bc" raised EV_RXCHAR with nobody waiting: the next wait ends at once.
    EXPECT_TRUE(WaitCommEvent(h, &mask, &ov));
    EXPECT_EQ(mask, DWORD(EV_RXCHAR));
  }
  CloseHandle(h);
}

TEST_F(CommApi, AReaderTakesTheLineFromAnEventWaiterAndGivesItBack) {
  // A thread waits for line events inside GetOverlappedResult (so it watches the line); a
  // second caller then waits for a read, and takes the line over. Whether its read is served
  // or times out, the event waiter still gets its events, then and afterwards.
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(h, EV_RXCHAR));
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = 5;
  t.ReadTotalTimeoutConstant = 200;
  ASSERT_TRUE(SetCommTimeouts(h, &t));
  TEventGuard waitEvent, readEvent;
  for (const char* reply : {"abc", ""}) { // served, then timed out (a silent unit)
    SCOPED_TRACE(*reply ? "served" : "timed out");
    OVERLAPPED wait;
    wait.hEvent = waitEvent.H;
    DWORD mask = 0;
    ASSERT_FALSE(WaitCommEvent(h, &mask, &wait));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    auto waiter = std::async(std::launch::async, [&] {
      DWORD b = 0;
      return GetOverlappedResult(h, &wait, &b, 1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // it watches the line now
    char buf[3];
    OVERLAPPED read;
    read.hEvent = readEvent.H;
    DWORD n = 0;
    ASSERT_FALSE(ReadFile(h, buf, 3, &n, &read));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    auto reader = std::async(std::launch::async, [&] {
      DWORD b = 0;
      return GetOverlappedResult(h, &read, &b, 1) ? b : DWORD(-1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the reader took the line
    if (*reply) Pty.Send(reply);
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
    const DWORD got = reader.get();
    EXPECT_EQ(std::string(buf, got == DWORD(-1) ? 0 : got), reply);
    if (*reply) {
      ASSERT_EQ(waiter.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
      EXPECT_TRUE(waiter.get());
      EXPECT_EQ(mask, DWORD(EV_RXCHAR)) << "the reply's arrival is announced all the same";
    } else {
      // The waiter has the line again (it was told the read was over): input reaches it.
      Pty.Send("e");
      ASSERT_EQ(waiter.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
      EXPECT_TRUE(waiter.get());
      EXPECT_EQ(mask, DWORD(EV_RXCHAR));
    }
  }
  // And later input reaches a new wait as before.
  OVERLAPPED wait;
  wait.hEvent = waitEvent.H;
  DWORD mask = 0, b = 0;
  if (!WaitCommEvent(h, &mask, &wait)) {
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    Pty.Send("d");
    ASSERT_EQ(WaitForSingleObject(waitEvent.H, GuardMs), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(h, &wait, &b, 0));
  }
  EXPECT_EQ(mask & EV_RXCHAR, DWORD(EV_RXCHAR));
  CloseHandle(h);
}

TEST_F(CommApi, InputAfterAReadWaitedInsideTheCallReachesWhatFollows) {
  // A read waited inside ReadFile (no record) watches the line itself; when it ends with nothing
  // else waiting for input, the worker's watch stays off and arrivals wait in the device. Each
  // way of asking for input afterwards still gets what came meanwhile.
  HANDLE h = OpenCom("COM5");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(h, EV_RXCHAR));
  TEventGuard ev;
  const struct {
    const char* Name;
    std::function<std::string()> Take; // what reaches the asking, "?" when nothing did
  } cases[] = {
      {"the queue's size",
       [&]() -> std::string {
         for (int i = 0; i < 1000; ++i) {
           COMSTAT st;
           DWORD errors = 0;
           if (!ClearCommError(h, &errors, &st)) return "?";
           if (st.cbInQue >= 2) return std::string(st.cbInQue, 'x');
           Sleep(5);
         }
         return "?";
       }},
      {"a read that ends at once",
       [&]() -> std::string {
         COMMTIMEOUTS at{};
         at.ReadIntervalTimeout = MAXDWORD;
         SetCommTimeouts(h, &at);
         std::string got;
         for (int i = 0; i < 1000 && got.size() < 2; ++i) {
           char buf[2];
           DWORD n = 0;
           if (!ReadFile(h, buf, DWORD(2 - got.size()), &n, nullptr)) return "?";
           got.append(buf, n);
           if (got.size() < 2) Sleep(5);
         }
         return got;
       }},
      {"a read awaited through its event alone",
       [&]() -> std::string {
         OVERLAPPED ov;
         ov.hEvent = ev.H;
         char buf[2];
         DWORD n = 0;
         if (!ReadFile(h, buf, 2, &n, &ov)) {
           if (GetLastError() != ERROR_IO_PENDING ||
               WaitForSingleObject(ev.H, GuardMs) != WAIT_OBJECT_0 ||
               !GetOverlappedResult(h, &ov, &n, 0))
             return "?";
         }
         return std::string(buf, n);
       }},
      {"a line-event wait awaited through its event alone",
       [&]() -> std::string {
         OVERLAPPED ov;
         ov.hEvent = ev.H;
         DWORD mask = 0, n = 0;
         if (!WaitCommEvent(h, &mask, &ov) &&
             (GetLastError() != ERROR_IO_PENDING ||
              WaitForSingleObject(ev.H, GuardMs) != WAIT_OBJECT_0 ||
              !GetOverlappedResult(h, &ov, &n, 0)))
           return "?";
         return mask == EV_RXCHAR ? "xx" : "?";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    COMMTIMEOUTS t{}; // all zero: a read waits for every byte
    ASSERT_TRUE(SetCommTimeouts(h, &t));
    auto reader = std::async(std::launch::async, [&] {
      char b;
      DWORD n = 0;
      return ReadFile(h, &b, 1, &n, nullptr) && n == 1 && b == 'a';
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // it watches the line now
    Pty.Send("a");
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(GuardMs)), std::future_status::ready);
    ASSERT_TRUE(reader.get());
    DWORD mask = 0;
    OVERLAPPED drop;
    drop.hEvent = ev.H;
    // The reply's own event is in the history: taken, so that only later input counts.
    if (!WaitCommEvent(h, &mask, &drop)) {
      ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
      ASSERT_TRUE(CancelIoEx(h, &drop));
    }
    Pty.Send("yz"); // nobody watches the line now
    const std::string got = c.Take();
    EXPECT_TRUE(got == "yz" || got == "xx") << got;
    PurgeComm(h, PURGE_RXCLEAR);
  }
  CloseHandle(h);
}
