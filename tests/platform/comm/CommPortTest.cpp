/*
 * Drives a serial port object through its request calls, first over a pseudo-terminal and later
 * over a fake device that can raise modem changes and line errors. A request that cannot finish at
 * once returns ERROR_IO_PENDING and is settled through its OVERLAPPED record, by polling Result or
 * by blocking in Await. In the pty fixture, request time-outs run on a manual clock, so they
 * expire when a test advances it, while the hang guard runs on real time. The last test feeds
 * marked input straight to the decoder, without a port.
 */
#include <gtest/gtest.h>

#include <future>

#include "platform/comm/CommDevice_internal.h"
#include "platform/comm/CommPort.h"
#include "platform/comm/CommPort_internal.h"
#include "tests/support/FakeCommDevice.h"
#include "tests/support/PtyLine.h"

namespace {

// A hang guard, not a timing assertion: a request that should complete is given ample time.
constexpr auto Guard = std::chrono::seconds(10);

// Opens the device and hands its ownership to the port. Failures are recorded with EXPECT because
// ASSERT cannot be used in a function that returns a value, so callers must check for null
// themselves.
std::unique_ptr<TCommPort> OpenPath(const std::string& Path) {
  DWORD err = 0;
  auto dev = OpenTermiosDevice(Path, err);
  EXPECT_EQ(err, ERROR_SUCCESS);
  if (!dev) return nullptr;
  auto port = TCommPort::Open(std::move(dev), err);
  EXPECT_EQ(err, ERROR_SUCCESS);
  return port;
}

// Waits for a pending request; fails the test instead of hanging when it never completes.
DWORD Await(TCommPort& Port, OVERLAPPED& Ov, DWORD& Bytes) {
  // The blocking Result call runs on a second thread so that this one can limit how long it waits.
  // Ov and the request's buffer must stay alive until it returns.
  auto f = std::async(std::launch::async, [&] {
    DWORD n = 0;
    DWORD e = Port.Result(&Ov, n, true);
    return std::make_pair(e, n);
  });
  if (f.wait_for(Guard) != std::future_status::ready) {
    ADD_FAILURE() << "request did not complete";
    // Without the cancel, the get() below would block for as long as the request stays pending,
    // and the guard would have no effect.
    Port.CancelIo();
  }
  auto [e, n] = f.get();
  // The count is passed out for failed requests too: an aborted write, for instance, still tells
  // how many bytes it had sent.
  Bytes = n;
  return e;
}

// Arguments are in milliseconds, the multipliers per requested byte. All zero means a read waits
// for its full count; a MAXDWORD interval with zero read totals means it returns what is queued at
// once.
COMMTIMEOUTS Timeouts(DWORD Interval, DWORD Mult, DWORD Const, DWORD WMult = 0, DWORD WConst = 0) {
  COMMTIMEOUTS t;
  t.ReadIntervalTimeout = Interval;
  t.ReadTotalTimeoutMultiplier = Mult;
  t.ReadTotalTimeoutConstant = Const;
  t.WriteTotalTimeoutMultiplier = WMult;
  t.WriteTotalTimeoutConstant = WConst;
  return t;
}

// Gives each test a fresh pty with an open port on its slave side. Pty plays the remote unit: what
// it sends the port receives, and what the port writes it can read back.
class PtyPort : public ::testing::Test {
protected:
  void SetUp() override {
    Port = OpenPath(Pty.SlavePath());
    ASSERT_TRUE(Port);
  }
  // Waits until the port's input queue holds Count bytes (driven by comm events, no sleeps).
  void WaitQueued(DWORD Count) {
    DWORD old = 0;
    Port->GetMask(old);
    // The mask is set before the queue is looked at. Bytes that arrive between the look and
    // WaitEvent are then remembered as an event and end that wait at once, so no arrival is
    // missed.
    Port->SetMask(EV_RXCHAR);
    for (;;) {
      COMSTAT st;
      ASSERT_EQ(Port->ClearError(nullptr, &st), ERROR_SUCCESS);
      if (st.cbInQue >= Count) break;
      DWORD ev = 0;
      OVERLAPPED ov;
      // Success here means that an earlier arrival satisfied the wait. Either way the loop looks
      // at the count again, since one event may stand for fewer bytes than are wanted.
      DWORD r = Port->WaitEvent(&ev, &ov);
      if (r == ERROR_IO_PENDING) {
        DWORD n;
        ASSERT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
      }
    }
    // Setting the mask also forgets recorded events, so a test that wants to see an arrival
    // through WaitEvent has to set its mask and send after this helper.
    Port->SetMask(old);
  }

  // Request time-outs run on the process clock; here it moves only when a test advances it.
  TManualClockScope Time;
  // Members are destroyed in reverse order: the port goes first, while its line and the manual
  // clock still exist.
  TPtyLine Pty;
  std::unique_ptr<TCommPort> Port;
};

} // namespace

TEST(CommOpen, AbsentBusyAndNonTerminalPathsGiveTheirCodes) {
  TPtyLine pty;
  // This port stays open through the table, which is what makes the "busy" case fail; it is
  // released only after the loop.
  auto first = OpenPath(pty.SlavePath());
  ASSERT_TRUE(first);
  struct Case {
    const char* Name;
    std::string Path;
    DWORD Error;
  } cases[] = {
      {"absent", "/dev/ttyNoSuchPort99", ERROR_FILE_NOT_FOUND},
      {"absent directory", "/nonexistent-dir/tty", ERROR_FILE_NOT_FOUND},
      {"busy", pty.SlavePath(), ERROR_ACCESS_DENIED},
      {"not a terminal", "/dev/null", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DWORD err = 0;
    // A refused open returns no device and puts the reason into err, which is reset for each case
    // so that an old code cannot pass for a new one.
    EXPECT_EQ(OpenTermiosDevice(c.Path, err), nullptr);
    EXPECT_EQ(err, c.Error);
  }
  first.reset();
  DWORD err = 0;
  EXPECT_NE(OpenTermiosDevice(pty.SlavePath(), err), nullptr) << "closing frees the port";
}

TEST_F(PtyPort, OpeningPutsTheLineInRawModeWithErrorMarking) {
  TLineView v = ViewLine(Pty.Master());
  // With PARMRK the driver puts FF 00 before a bad byte and doubles a genuine FF, the form decoded
  // in the MarkedInput test. INPCK stays off until the settings ask for parity checking with
  // DCB_fParity.
  EXPECT_TRUE(v.Parmrk);
  EXPECT_FALSE(v.Inpck);
  DCB d;
  ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
  EXPECT_EQ(d.DCBlength, 28u);
  EXPECT_EQ(d.BaudRate, v.Speed);
  EXPECT_EQ(d.ByteSize, v.DataBits);
}

TEST_F(PtyPort, SettingsReachTheDriver) {
  struct Case {
    const char* Name;
    DWORD Baud;
    Byte Size, Parity, Stop;
    DWORD Flags;
    // The line as the driver should see it. 1.5 stop bits are expected as TwoStop, because termios
    // has one flag for the longer stop and the 5-bit character size makes it 1.5. CTS flow alone
    // leaves CRTSCTS off, since that flag covers both directions.
    TLineView Want;
  } cases[] = {
      {"9600 8N1",
       9600,
       8,
       NOPARITY,
       ONESTOPBIT,
       0,
       {9600, 8, 'N', false, false, false, false, false, true}},
      {"110 7E2",
       110,
       7,
       EVENPARITY,
       TWOSTOPBITS,
       0,
       {110, 7, 'E', true, false, false, false, false, true}},
      {"115200 8O1 checked",
       115200,
       8,
       ODDPARITY,
       ONESTOPBIT,
       DCB_fParity,
       {115200, 8, 'O', false, false, false, false, true, true}},
      {"custom 250000 mark",
       250000,
       8,
       MARKPARITY,
       ONESTOPBIT,
       0,
       {250000, 8, 'M', false, false, false, false, false, true}},
      {"custom 31250 space",
       31250,
       6,
       SPACEPARITY,
       TWOSTOPBITS,
       0,
       {31250, 6, 'S', true, false, false, false, false, true}},
      {"5 bits 1.5 stop",
       1200,
       5,
       NOPARITY,
       ONE5STOPBITS,
       0,
       {1200, 5, 'N', true, false, false, false, false, true}},
      {"RTS/CTS",
       19200,
       8,
       NOPARITY,
       ONESTOPBIT,
       DCB_fOutxCtsFlow | RTS_CONTROL_HANDSHAKE,
       {19200, 8, 'N', false, true, false, false, false, true}},
      {"CTS flow alone is not RTS/CTS",
       19200,
       8,
       NOPARITY,
       ONESTOPBIT,
       DCB_fOutxCtsFlow,
       {19200, 8, 'N', false, false, false, false, false, true}},
      {"XON/XOFF both ways",
       4800,
       8,
       NOPARITY,
       ONESTOPBIT,
       DCB_fOutX | DCB_fInX,
       {4800, 8, 'N', false, false, true, true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DCB d;
    ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
    d.BaudRate = c.Baud;
    d.ByteSize = c.Size;
    d.Parity = c.Parity;
    d.StopBits = c.Stop;
    // The whole flag word is replaced, so flow control or parity checking from one case does not
    // leak into the next on the shared port.
    d.Flags = DCB_fBinary | c.Flags;
    d.XonChar = 17;
    d.XoffChar = 19;
    ASSERT_EQ(Port->SetState(d), ERROR_SUCCESS);
    // The mapping in full; a pty keeps all of it except data bits and parity enable.
    auto bits = detail::TermiosFromDcb(d);
    // m is decoded from the computed termios bits and v from the pty itself. Data bits and parity
    // are compared on m alone; the loop below checks the remaining settings on both.
    TLineView m = DecodeLine(bits.IFlag, bits.CFlag, bits.Speed);
    EXPECT_EQ(m.DataBits, c.Want.DataBits);
    EXPECT_EQ(m.Parity, c.Want.Parity);
    EXPECT_EQ(bits.Start, 17);
    EXPECT_EQ(bits.Stop, 19);
    TLineView v = ViewLine(Pty.Master());
    for (const TLineView& got : {m, v}) {
      EXPECT_EQ(got.Speed, c.Want.Speed);
      EXPECT_EQ(got.TwoStop, c.Want.TwoStop);
      EXPECT_EQ(got.Crtscts, c.Want.Crtscts);
      EXPECT_EQ(got.Ixon, c.Want.Ixon);
      EXPECT_EQ(got.Ixoff, c.Want.Ixoff);
      EXPECT_EQ(got.Inpck, c.Want.Inpck);
      EXPECT_TRUE(got.Parmrk);
    }
    DCB back;
    ASSERT_EQ(Port->GetState(back), ERROR_SUCCESS);
    EXPECT_EQ(back.BaudRate, c.Baud);
    EXPECT_EQ(back.Flags, DCB_fBinary | c.Flags) << "stored as given";
  }
}

TEST_F(PtyPort, InvalidSettingsAreRefusedAndChangeNothing) {
  DCB good;
  ASSERT_EQ(Port->GetState(good), ERROR_SUCCESS);
  // A known valid state to fall back on. Each case copies it and spoils only what its name says,
  // so a refusal can have just that one cause.
  good.BaudRate = 38400;
  good.ByteSize = 8;
  good.StopBits = ONESTOPBIT;
  ASSERT_EQ(Port->SetState(good), ERROR_SUCCESS);
  struct Case {
    const char* Name;
    void (*Spoil)(DCB&);
  } cases[] = {
      {"speed 0", [](DCB& d) { d.BaudRate = 0; }},
      {"4 data bits", [](DCB& d) { d.ByteSize = 4; }},
      {"9 data bits", [](DCB& d) { d.ByteSize = 9; }},
      {"parity 5", [](DCB& d) { d.Parity = 5; }},
      {"stop bits 3", [](DCB& d) { d.StopBits = 3; }},
      {"1.5 stop with 8 bits", [](DCB& d) { d.StopBits = ONE5STOPBITS; }},
      {"2 stop with 5 bits",
       [](DCB& d) {
         // Stop bits depend on the character size: 1.5 is refused with 8 data bits and 2 is
         // refused with 5.
         d.ByteSize = 5;
         d.StopBits = TWOSTOPBITS;
       }},
      {"XON equals XOFF",
       [](DCB& d) {
         // The equal characters are tried with XON/XOFF input flow switched on, where the two must
         // be told apart.
         d.Flags |= DCB_fInX;
         d.XonChar = d.XoffChar = 17;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DCB d = good;
    c.Spoil(d);
    EXPECT_EQ(Port->SetState(d), ERROR_INVALID_PARAMETER);
    // A refused state must leave both copies alone: the DCB that the port keeps and the speed set
    // in the driver.
    DCB now;
    ASSERT_EQ(Port->GetState(now), ERROR_SUCCESS);
    EXPECT_EQ(now.BaudRate, 38400u);
    EXPECT_EQ(now.ByteSize, 8);
    EXPECT_EQ(ViewLine(Pty.Master()).Speed, 38400u);
  }
}

// SetState accepts these flags although the driver cannot honour them, and Unenforced names the
// gap as a bit set. DCB_fInX alone gives two bits, the limits and the stop on XOFF; adding
// DCB_fTXContinueOnXoff removes the second.
TEST_F(PtyPort, SettingsTheDriverCannotCarryOutAreReported) {
  struct Case {
    const char* Name;
    DWORD Flags;
    DWORD Unenforced;
  } cases[] = {
      {"plain", 0, 0},
      {"RTS/CTS together", DCB_fOutxCtsFlow | RTS_CONTROL_HANDSHAKE, 0},
      {"CTS alone", DCB_fOutxCtsFlow, COMM_UNENFORCED_PARTIAL_RTSCTS},
      {"RTS handshake alone", RTS_CONTROL_HANDSHAKE, COMM_UNENFORCED_PARTIAL_RTSCTS},
      {"DSR flow", DCB_fOutxDsrFlow, COMM_UNENFORCED_DSR_FLOW},
      {"DSR sensitivity", DCB_fDsrSensitivity, COMM_UNENFORCED_DSR_SENSITIVITY},
      {"DTR handshake", DTR_CONTROL_HANDSHAKE, COMM_UNENFORCED_DTR_HANDSHAKE},
      {"RTS toggle", RTS_CONTROL_TOGGLE, COMM_UNENFORCED_RTS_TOGGLE},
      {"XOFF input, stop on XOFF", DCB_fInX,
       COMM_UNENFORCED_XONXOFF_LIMITS | COMM_UNENFORCED_TX_STOP_ON_XOFF},
      {"XOFF input, continue", DCB_fInX | DCB_fTXContinueOnXoff, COMM_UNENFORCED_XONXOFF_LIMITS},
      {"abort on error", DCB_fAbortOnError, COMM_UNENFORCED_ABORT_ON_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DCB d;
    ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
    d.Flags = DCB_fBinary | c.Flags;
    d.XonChar = 17;
    d.XoffChar = 19;
    ASSERT_EQ(Port->SetState(d), ERROR_SUCCESS);
    DWORD u = 0;
    ASSERT_EQ(Port->Unenforced(u), ERROR_SUCCESS);
    EXPECT_EQ(u, c.Unenforced);
  }
}

TEST_F(PtyPort, WrittenBytesReachTheFarSideIntact) {
  std::string data;
  // All 256 byte values go out, including line feed, XON and XOFF, which output processing or flow
  // control on the line could change or swallow.
  for (int i = 0; i < 256; ++i) data += char(i);
  DWORD n = 0;
  // Without an OVERLAPPED record the call itself waits, so the count is final when it returns.
  ASSERT_EQ(Port->Write(data.data(), DWORD(data.size()), &n, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(n, data.size());
  EXPECT_EQ(Pty.Receive(data.size()), data);
}

TEST_F(PtyPort, ReceivedBytesIncludingFFAndNulSurviveDecoding) {
  // The explicit length 5 keeps the leading NUL, which would otherwise end the string. The data is
  // 8 bytes, 3 of them FF; with each FF doubled by the driver, 11 bytes come in and must decode to
  // 8.
  std::string data = std::string("\x00\xFF\xFF\x01\xFF", 5) + "end";
  Pty.Send(data);
  WaitQueued(DWORD(data.size()));
  // This mode returns what is queued, so asking for 32 bytes does not wait for the 24 that never
  // come.
  ASSERT_EQ(Port->SetTimeouts(Timeouts(MAXDWORD, 0, 0)), ERROR_SUCCESS);
  char buf[32];
  DWORD n = 0;
  ASSERT_EQ(Port->Read(buf, sizeof buf, &n, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf, n), data);
}

TEST_F(PtyPort, ReadTimeoutModes) {
  // All with 4 bytes waiting and a request for 10.
  struct Case {
    const char* Name;
    COMMTIMEOUTS T;
    UInt64 Pending; // ms of the clock during which the request must stay pending (0: at once)
  } cases[] = {
      {"MAXDWORD interval, no totals: what is queued, at once", Timeouts(MAXDWORD, 0, 0), 0},
      {"total time-out expires with fewer bytes", Timeouts(0, 2, 30), 50},
      {"interval time-out after the last byte", Timeouts(20, 0, 0), 20},
      {"wait for the first byte, then return", Timeouts(MAXDWORD, MAXDWORD, 5000), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts each case with an empty queue, so the 4 bytes awaited below are the ones this case
    // sends.
    ASSERT_EQ(Port->Purge(PURGE_RXCLEAR), ERROR_SUCCESS);
    ASSERT_EQ(Port->SetTimeouts(c.T), ERROR_SUCCESS);
    Pty.Send("abcd");
    WaitQueued(4);
    char buf[10];
    OVERLAPPED ov;
    DWORD n = 0;
    DWORD r = Port->Read(buf, 10, &n, &ov);
    // The total time-out is 2 ms for each of the 10 requested bytes plus 30, so 50 ms; the
    // interval case waits 20 ms. The clock stands still until Advance, so the request must be
    // pending 1 ms before the limit and end on the next step. An expired read counts as success
    // with the 4 bytes it has.
    if (c.Pending) {
      ASSERT_EQ(r, ERROR_IO_PENDING);
      Time.Advance(c.Pending - 1);
      EXPECT_EQ(Port->Result(&ov, n, false), ERROR_IO_INCOMPLETE);
      Time.Advance(1);
      r = Await(*Port, ov, n);
    }
    ASSERT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(std::string(buf, n), "abcd");
  }
}

TEST_F(PtyPort, ReadWithoutTimeoutsWaitsForEveryByte) {
  ASSERT_EQ(Port->SetTimeouts(Timeouts(0, 0, 0)), ERROR_SUCCESS);
  char buf[6];
  OVERLAPPED ov;
  DWORD n = 0;
  ASSERT_EQ(Port->Read(buf, 6, &n, &ov), ERROR_IO_PENDING);
  Pty.Send("abc");
  // A count of 0 is met by the first look at the queue, so this does not wait for "abc". The check
  // that follows holds either way, because with none or three of its six bytes the read stays
  // pending.
  WaitQueued(0);
  EXPECT_EQ(Port->Result(&ov, n, false), ERROR_IO_INCOMPLETE);
  Pty.Send("def");
  ASSERT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf, n), "abcdef");
}

TEST_F(PtyPort, WaitForFirstByteStaysPendingOnAnEmptyQueue) {
  // The clock is not advanced here, so the 60000 ms cannot run out and only the arriving byte can
  // end the read. It then returns 1 byte of the 8 requested.
  ASSERT_EQ(Port->SetTimeouts(Timeouts(MAXDWORD, MAXDWORD, 60000)), ERROR_SUCCESS);
  char buf[8];
  OVERLAPPED ov;
  DWORD n = 0;
  ASSERT_EQ(Port->Read(buf, 8, &n, &ov), ERROR_IO_PENDING);
  Pty.Send("x");
  ASSERT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf, n), "x");
}

TEST_F(PtyPort, WriteTimeoutCompletesWithTheBytesThatWentOut) {
  // Nobody reads the master, so the driver's buffer fills and the rest cannot be sent.
  ASSERT_EQ(Port->SetTimeouts(Timeouts(MAXDWORD, 0, 0, 0, 50)), ERROR_SUCCESS);
  // One mebibyte is more than the pty buffers, so the write stays pending. The repeating alphabet
  // makes a lost or repeated piece show up when the prefix is compared.
  std::string data(1 << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
  OVERLAPPED ov;
  DWORD n = 0;
  ASSERT_EQ(Port->Write(data.data(), DWORD(data.size()), &n, &ov), ERROR_IO_PENDING);
  // The write limit is 0 ms per byte plus a constant 50, whatever the size: still pending at 49,
  // over at 50.
  Time.Advance(49);
  EXPECT_EQ(Port->Result(&ov, n, false), ERROR_IO_INCOMPLETE);
  Time.Advance(1);
  // A write that times out also ends with success; only the count, above zero and below the full
  // size, shows that it was cut short.
  ASSERT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, data.size());
  EXPECT_EQ(Pty.Receive(n), data.substr(0, n)) << "exactly the reported prefix went out";
  // Nothing is left beyond the n bytes already taken, so the port did not send more than it
  // reported.
  EXPECT_EQ(Pty.Drain(), "");
}

TEST_F(PtyPort, PurgeAbortsPendingRequestsAndClearsTheQueue) {
  ASSERT_EQ(Port->SetTimeouts(Timeouts(0, 0, 0)), ERROR_SUCCESS);
  char rbuf[100];
  OVERLAPPED rov;
  DWORD n = 0;
  // With all time-outs zero and nothing sent to the port, neither request can end by itself; the
  // aborts below must end them.
  ASSERT_EQ(Port->Read(rbuf, 100, &n, &rov), ERROR_IO_PENDING);
  std::string big(1 << 20, 'w');
  OVERLAPPED wov;
  ASSERT_EQ(Port->Write(big.data(), DWORD(big.size()), &n, &wov), ERROR_IO_PENDING);

  // The two directions are aborted one after the other, so that the read's end can be seen while
  // the write is still pending.
  ASSERT_EQ(Port->Purge(PURGE_RXABORT), ERROR_SUCCESS);
  EXPECT_EQ(Await(*Port, rov, n), ERROR_OPERATION_ABORTED);
  EXPECT_EQ(Port->Result(&wov, n, false), ERROR_IO_INCOMPLETE) << "the write is not touched";
  ASSERT_EQ(Port->Purge(PURGE_TXABORT), ERROR_SUCCESS);
  EXPECT_EQ(Await(*Port, wov, n), ERROR_OPERATION_ABORTED);
  EXPECT_LT(n, big.size());
  // Takes the part of the aborted write that had already gone out off the line before the queue is
  // tested.
  Pty.Drain();

  Pty.Send("queued");
  WaitQueued(6);
  ASSERT_EQ(Port->Purge(PURGE_RXCLEAR), ERROR_SUCCESS);
  COMSTAT st;
  ASSERT_EQ(Port->ClearError(nullptr, &st), ERROR_SUCCESS);
  EXPECT_EQ(st.cbInQue, 0u);
  // 0x10 lies outside the four PURGE bits, and an unknown bit makes the whole call fail.
  EXPECT_EQ(Port->Purge(0x10), ERROR_INVALID_PARAMETER);
}

TEST_F(PtyPort, CommEvents) {
  DCB d;
  ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
  // EV_RXFLAG is raised for this character, so the cases that expect it end their input with a
  // line feed.
  d.EvtChar = '\n';
  ASSERT_EQ(Port->SetState(d), ERROR_SUCCESS);
  // The 100-byte input queue size is what makes 80 bytes count as 80 per cent full.
  ASSERT_EQ(Port->Setup(100, 100), ERROR_SUCCESS);

  struct Case {
    const char* Name;
    DWORD Mask;
    std::string Incoming;
    bool WriteSomething;
    DWORD Want;
  } cases[] = {
      {"data", EV_RXCHAR, "ab", false, EV_RXCHAR},
      {"event character", EV_RXCHAR | EV_RXFLAG, "ab\n", false, EV_RXCHAR | EV_RXFLAG},
      {"flag only when asked", EV_RXFLAG, "x\n", false, EV_RXFLAG},
      {"80 per cent full", EV_RX80FULL, std::string(80, 'f'), false, EV_RX80FULL},
      {"output sent", EV_TXEMPTY, "", true, EV_TXEMPTY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Earlier cases leave their bytes unread, and those would count towards the 80 per cent. The
    // purge must come before SetMask, which then forgets old events so that the wait below starts
    // out pending.
    ASSERT_EQ(Port->Purge(PURGE_RXCLEAR), ERROR_SUCCESS);
    ASSERT_EQ(Port->SetMask(c.Mask), ERROR_SUCCESS);
    DWORD ev = 0, n = 0;
    OVERLAPPED ov;
    DWORD r = Port->WaitEvent(&ev, &ov);
    ASSERT_EQ(r, ERROR_IO_PENDING);
    if (!c.Incoming.empty()) Pty.Send(c.Incoming);
    if (c.WriteSomething) {
      ASSERT_EQ(Port->Write("out", 3, &n, nullptr), ERROR_SUCCESS);
    }
    ASSERT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
    // Events of one arrival may be split over two wake-ups; collect until the expected set.
    DWORD all = ev;
    // For "ab\n" the first wake-up may carry EV_RXCHAR alone and the next one EV_RXFLAG, so
    // results are merged until the wanted bits are there.
    while ((all & c.Want) != c.Want) {
      DWORD more = 0;
      r = Port->WaitEvent(&more, &ov);
      if (r == ERROR_IO_PENDING) {
        ASSERT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
      }
      all |= more;
    }
    // Equality also shows that unrequested events stay out: "x\n" with only EV_RXFLAG in the mask
    // must not report EV_RXCHAR.
    EXPECT_EQ(all, c.Want);
    Pty.Drain();
  }
}

TEST_F(PtyPort, EventsBeforeTheWaitAreKeptAndSetMaskEndsAWait) {
  // An arrival while nobody waits is remembered and satisfies the next wait at once; a new
  // mask forgets it. A read that waits for its first byte tells that the byte has arrived.
  ASSERT_EQ(Port->SetTimeouts(Timeouts(MAXDWORD, MAXDWORD, 60000)), ERROR_SUCCESS);
  char c;
  DWORD got = 0;
  ASSERT_EQ(Port->SetMask(EV_RXCHAR), ERROR_SUCCESS);
  Pty.Send("z");
  // The read returns once "z" is in, so the arrival is certain to come before the SetMask that has
  // to forget it.
  ASSERT_EQ(Port->Read(&c, 1, &got, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(Port->SetMask(EV_RXCHAR), ERROR_SUCCESS);
  DWORD ev = 0;
  OVERLAPPED ov;
  ASSERT_EQ(Port->WaitEvent(&ev, &ov), ERROR_IO_PENDING) << "history forgotten";
  // Ends the wait just made and starts an empty history, which frees ov for the next wait and
  // leaves "y" as the only recorded arrival.
  ASSERT_EQ(Port->SetMask(EV_RXCHAR), ERROR_SUCCESS);
  Pty.Send("y");
  ASSERT_EQ(Port->Read(&c, 1, &got, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(Port->WaitEvent(&ev, &ov), ERROR_SUCCESS) << "the earlier arrival satisfies it";
  EXPECT_EQ(ev, EV_RXCHAR);

  // A value no event set here would give, so the zero checked below must have been written by the
  // ending wait.
  ev = 0xDEAD;
  ASSERT_EQ(Port->WaitEvent(&ev, &ov), ERROR_IO_PENDING);
  DWORD again;
  OVERLAPPED ov2;
  EXPECT_EQ(Port->WaitEvent(&again, &ov2), ERROR_INVALID_PARAMETER) << "one wait at a time";
  // Changing the mask completes the pending wait with success and an empty event set, so a caller
  // must be ready for a wake-up without events.
  ASSERT_EQ(Port->SetMask(EV_BREAK), ERROR_SUCCESS);
  DWORD n;
  EXPECT_EQ(Await(*Port, ov, n), ERROR_SUCCESS);
  EXPECT_EQ(ev, 0u);
  ASSERT_EQ(Port->SetMask(0), ERROR_SUCCESS);
  EXPECT_EQ(Port->WaitEvent(&ev, &ov), ERROR_INVALID_PARAMETER) << "no mask, nothing to wait for";
}

TEST_F(PtyPort, ClosingDuringWaitsEndsThemAborted) {
  ASSERT_EQ(Port->SetMask(EV_RXCHAR), ERROR_SUCCESS);
  ASSERT_EQ(Port->SetTimeouts(Timeouts(0, 0, 0)), ERROR_SUCCESS);
  DWORD ev = 0, n = 0;
  OVERLAPPED wov, rov;
  char buf[4];
  ASSERT_EQ(Port->WaitEvent(&ev, &wov), ERROR_IO_PENDING);
  ASSERT_EQ(Port->Read(buf, 4, &n, &rov), ERROR_IO_PENDING);
  // The thread may already be blocked in Result or may get there only after Close; both orders
  // must give the aborted code.
  auto waiter = std::async(std::launch::async, [&] {
    DWORD b;
    return Port->Result(&wov, b, true);
  });
  Port->Close();
  ASSERT_EQ(waiter.wait_for(Guard), std::future_status::ready);
  EXPECT_EQ(waiter.get(), ERROR_OPERATION_ABORTED);
  // The outcome of a request ended by Close can still be asked for, whereas a new request is
  // refused as an invalid handle.
  EXPECT_EQ(Port->Result(&rov, n, false), ERROR_OPERATION_ABORTED);
  EXPECT_EQ(Port->Read(buf, 4, &n, &rov), ERROR_INVALID_HANDLE);
  DWORD err = 0;
  EXPECT_NE(OpenTermiosDevice(Pty.SlavePath(), err), nullptr) << "the device was released";
}

TEST_F(PtyPort, ADeviceThatDisappearsEndsTheWaitOnceWithAnError) {
  ASSERT_EQ(Port->SetMask(EV_RXCHAR | EV_CTS), ERROR_SUCCESS);
  DWORD ev = 0, n = 0;
  OVERLAPPED ov;
  ASSERT_EQ(Port->WaitEvent(&ev, &ov), ERROR_IO_PENDING);
  // Closing the master hangs up the slave side, much like pulling out a USB adapter.
  Pty.CloseMaster();
  EXPECT_EQ(Await(*Port, ov, n), ERROR_ACCESS_DENIED);
  // Later calls fail at once instead of waiting on a dead line.
  EXPECT_EQ(Port->WaitEvent(&ev, &ov), ERROR_ACCESS_DENIED);
  char c;
  EXPECT_EQ(Port->Read(&c, 1, &n, &ov), ERROR_ACCESS_DENIED);
  DWORD errors = 0;
  EXPECT_EQ(Port->ClearError(&errors, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Port->Purge(PURGE_TXABORT | PURGE_RXABORT), ERROR_SUCCESS)
      << "aborting needs no device";
  EXPECT_EQ(Port->Purge(PURGE_RXCLEAR), ERROR_ACCESS_DENIED);
}

TEST_F(PtyPort, ModemCallsThatAPtyLacksAreIgnored) {
  // Starts non-zero, so the zero below proves that the call stored a result and did not just
  // return success.
  DWORD ms = 0xFF;
  EXPECT_EQ(Port->ModemStatus(ms), ERROR_SUCCESS);
  EXPECT_EQ(ms, 0u);
  for (DWORD f : {SETDTR, CLRDTR, SETRTS, CLRRTS, SETBREAK, CLRBREAK, SETXOFF, SETXON})
    EXPECT_EQ(Port->Escape(f), ERROR_SUCCESS) << f;
  EXPECT_EQ(Port->Escape(RESETDEV), ERROR_INVALID_PARAMETER);
  DCB d;
  ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
  // Applying a state that switches DTR and RTS on must tolerate the missing lines just as the
  // single escapes do.
  d.Flags = DCB_fBinary | DTR_CONTROL_ENABLE | RTS_CONTROL_ENABLE;
  EXPECT_EQ(Port->SetState(d), ERROR_SUCCESS);
}

TEST_F(PtyPort, TransmitCommCharAndQueueCounts) {
  ASSERT_EQ(Port->TransmitChar('!'), ERROR_SUCCESS);
  EXPECT_EQ(Pty.Receive(1), "!");
  Pty.Send("12345");
  WaitQueued(5);
  COMSTAT st;
  DWORD errors = 0xFFFF;
  ASSERT_EQ(Port->ClearError(&errors, &st), ERROR_SUCCESS);
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(st.cbInQue, 5u);
  EXPECT_EQ(st.cbOutQue, 0u);
}

// ---------------------------------------------------------------------------------------------
// Fake device: modem lines and line errors a pty cannot produce.

namespace {

// Runs the port over a scripted device. The port owns it and Fake only points into it, so Fake is
// valid no longer than Port is.
class FakePort : public ::testing::Test {
protected:
  void SetUp() override {
    auto dev = std::make_unique<TFakeCommDevice>();
    // The pointer has to be taken before the move, which leaves dev empty.
    Fake = dev.get();
    DWORD err = 0;
    Port = TCommPort::Open(std::move(dev), err);
    ASSERT_TRUE(Port);
  }
  // The events of the next wake-up (or two, when one action's events arrive in two batches).
  DWORD NextEvents(DWORD Want) {
    DWORD all = 0;
    // Extra events are kept in the result, so callers that compare it for equality also catch
    // events they did not expect. If a wanted event never comes, Await cancels the wait and the
    // error ends the loop.
    while ((all & Want) != Want) {
      DWORD ev = 0, n = 0;
      OVERLAPPED ov;
      DWORD r = Port->WaitEvent(&ev, &ov);
      if (r == ERROR_IO_PENDING) r = Await(*Port, ov, n);
      if (r != ERROR_SUCCESS) {
        ADD_FAILURE() << "wait failed with " << r;
        break;
      }
      all |= ev;
    }
    return all;
  }
  std::string ReadAll() {
    // Leaves the port in the mode that returns at once; a test that needs other read time-outs
    // must set them again. One call takes at most 64 bytes.
    Port->SetTimeouts(Timeouts(MAXDWORD, 0, 0));
    char buf[64];
    DWORD n = 0;
    Port->Read(buf, sizeof buf, &n, nullptr);
    return std::string(buf, n);
  }

  TFakeCommDevice* Fake = nullptr;
  std::unique_ptr<TCommPort> Port;
};

} // namespace

TEST_F(FakePort, ModemLineChangesRaiseTheirEvents) {
  ASSERT_EQ(Port->SetMask(EV_CTS | EV_DSR | EV_RLSD | EV_RING), ERROR_SUCCESS);
  struct Case {
    const char* Name;
    DWORD Lines;
    DWORD Want;
    DWORD Status;
  } cases[] = {
      {"CTS on", MS_CTS_ON, EV_CTS, MS_CTS_ON},
      {"DSR and RLSD on", MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON, EV_DSR | EV_RLSD,
       MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON},
      {"CTS off", MS_DSR_ON | MS_RLSD_ON, EV_CTS, MS_DSR_ON | MS_RLSD_ON},
      // A ring counts when it ends; its start alone raises nothing besides the CTS change.
      {"ring starts, CTS on", MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON | MS_RING_ON, EV_CTS,
       MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON | MS_RING_ON},
      {"ring ends", MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON, EV_RING,
       MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON},
  };
  // The cases build on each other: Lines is the complete new set, and events come from its
  // difference to the previous one. Going from CTS, DSR and RLSD to DSR and RLSD raises EV_CTS
  // alone, as switching off counts as a change too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fake->SetModemLines(c.Lines);
    EXPECT_EQ(NextEvents(c.Want), c.Want);
    DWORD ms = 0;
    ASSERT_EQ(Port->ModemStatus(ms), ERROR_SUCCESS);
    EXPECT_EQ(ms, c.Status);
  }
}

TEST_F(FakePort, LineErrorsAreClassifiedAndCleared) {
  DCB d;
  ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
  d.Flags |= DCB_fParity;
  ASSERT_EQ(Port->SetState(d), ERROR_SUCCESS);
  // EV_RXCHAR is left out, so the arrival of the faulty bytes themselves does not mix into the
  // event sets compared below.
  ASSERT_EQ(Port->SetMask(EV_ERR | EV_BREAK), ERROR_SUCCESS);
  struct Case {
    const char* Name;
    void (*Act)(TFakeCommDevice&);
    DWORD Event;
    DWORD Error;
  } cases[] = {
      {"parity", [](TFakeCommDevice& f) { f.SendWithParityError('p'); }, EV_ERR, CE_RXPARITY},
      {"framing", [](TFakeCommDevice& f) { f.SendWithFramingError('f'); }, EV_ERR, CE_FRAME},
      {"overrun", [](TFakeCommDevice& f) { f.Overrun(); }, EV_ERR, CE_OVERRUN},
      {"break", [](TFakeCommDevice& f) { f.SendBreak(); }, EV_BREAK, CE_BREAK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Act(*Fake);
    EXPECT_EQ(NextEvents(c.Event), c.Event);
    DWORD errors = 0;
    ASSERT_EQ(Port->ClearError(&errors, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(errors, c.Error);
    // Reading the errors clears them, so a second call must give zero; this also keeps one case's
    // error out of the next.
    ASSERT_EQ(Port->ClearError(&errors, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(errors, 0u) << "cleared by the first call";
  }
  EXPECT_EQ(ReadAll(), "pf") << "bytes with errors are kept, a break adds none";
}

TEST_F(FakePort, ErrorCharacterAndNulStripping) {
  DCB d;
  ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
  d.Flags |= DCB_fParity | DCB_fErrorChar | DCB_fNull;
  d.ErrorChar = '?';
  ASSERT_EQ(Port->SetState(d), ERROR_SUCCESS);
  ASSERT_EQ(Port->SetMask(EV_RXCHAR), ERROR_SUCCESS);
  // The NUL is dropped, 'x' with its parity error becomes '?', and the good FF passes unchanged:
  // "a\0b", 'x' and FF come out as the 4 bytes "ab?\xFF".
  Fake->Send(std::string("a\0b", 3));
  Fake->SendWithParityError('x');
  Fake->Send(std::string("\xFF", 1));
  std::string got;
  // The three sends may arrive in separate batches, so events and reads alternate until 4 bytes
  // are together.
  while (got.size() < 4) {
    NextEvents(EV_RXCHAR);
    got += ReadAll();
  }
  EXPECT_EQ(got, "ab?\xFF");
}

TEST_F(FakePort, ModemOutputLinesFollowTheStateAndEscapes) {
  DCB d;
  ASSERT_EQ(Port->GetState(d), ERROR_SUCCESS);
  d.Flags = DCB_fBinary | DTR_CONTROL_ENABLE | RTS_CONTROL_DISABLE;
  ASSERT_EQ(Port->SetState(d), ERROR_SUCCESS);
  EXPECT_TRUE(Fake->Dtr());
  EXPECT_FALSE(Fake->Rts());
  // Escapes act on the lines directly and override what the state had set: DTR was on and RTS off,
  // and both are now reversed.
  ASSERT_EQ(Port->Escape(SETRTS), ERROR_SUCCESS);
  ASSERT_EQ(Port->Escape(CLRDTR), ERROR_SUCCESS);
  EXPECT_FALSE(Fake->Dtr());
  EXPECT_TRUE(Fake->Rts());
  ASSERT_EQ(Port->Escape(SETBREAK), ERROR_SUCCESS);
  EXPECT_TRUE(Fake->BreakOn());
  ASSERT_EQ(Port->Escape(CLRBREAK), ERROR_SUCCESS);
  EXPECT_FALSE(Fake->BreakOn());

  // A device without modem lines is tolerated; a failing one is reported.
  Fake->SetModemError(ENOTTY);
  // ENOTTY means that the device has no such lines and counts as success, as on a pty; EIO is a
  // real failure and must reach the caller.
  EXPECT_EQ(Port->Escape(SETDTR), ERROR_SUCCESS);
  Fake->SetModemError(EIO);
  EXPECT_NE(Port->Escape(SETDTR), ERROR_SUCCESS);
  DWORD ms;
  EXPECT_NE(Port->ModemStatus(ms), ERROR_SUCCESS);
}

TEST_F(FakePort, HangupEndsAPendingWaitAndRead) {
  ASSERT_EQ(Port->SetMask(EV_RXCHAR), ERROR_SUCCESS);
  ASSERT_EQ(Port->SetTimeouts(Timeouts(0, 0, 0)), ERROR_SUCCESS);
  DWORD ev = 0, n = 0;
  OVERLAPPED wov, rov;
  char buf[4];
  ASSERT_EQ(Port->WaitEvent(&ev, &wov), ERROR_IO_PENDING);
  ASSERT_EQ(Port->Read(buf, 4, &n, &rov), ERROR_IO_PENDING);
  // One hangup must end both requests, each with its own error, though neither had received
  // anything.
  Fake->Hangup();
  EXPECT_EQ(Await(*Port, wov, n), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Await(*Port, rov, n), ERROR_ACCESS_DENIED);
}

TEST(MarkedInput, DecodesDataErrorsAndBreaks) {
  using Item = detail::TMarkedItem;
  struct Case {
    const char* Name;
    std::string In;
    std::string Want; // D<c> data, E<c> error byte, B break
    int State;        // left over for the next chunk
  } cases[] = {
      {"plain", "ab", "DaDb", 0},
      {"escaped FF", "\xFF\xFF", "D\xFF", 0},
      {"error byte", std::string("\xFF\x00x", 3), "Ex", 0},
      {"break", std::string("\xFF\x00\x00", 3), "B", 0},
      {"unescaped FF passes", "\xFFz",
       "D\xFF"
       "Dz",
       0},
      {"dangling FF waits", "a\xFF", "Da", 1},
      {"dangling mark waits", std::string("\xFF\x00", 2), "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Item> out;
    // State carries an unfinished mark from one chunk to the next: 0 for none, 1 after FF, 2 after
    // FF 00. "a\xFF" yields only 'a' and state 1, because the next byte decides what the FF means.
    int state = 0;
    detail::DecodeMarked(state, reinterpret_cast<const unsigned char*>(c.In.data()), c.In.size(),
                         out);
    std::string got;
    for (const Item& i : out) {
      got += i.Kind == Item::Data ? 'D' : i.Kind == Item::ErrorByte ? 'E' : 'B';
      // A break carries no byte, so only its letter is added: FF 00 00 gives "B", while FF 00 x
      // gives "Ex".
      if (i.Kind != Item::Break) got += i.Byte;
    }
    EXPECT_EQ(got, c.Want);
    EXPECT_EQ(state, c.State);
  }
}
