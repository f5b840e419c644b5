/*
 * Exercises the serial port component against two kinds of line: a pseudo terminal standing in for
 * COM5 and a scripted fake device for COM7. The fixture builds a closed port and binds a recorder
 * to it, so a test sets options, opens, drives the far end of the line, and then compares the
 * recorded events or the device state read back. With the synchronizing methods the handlers run
 * on the test's own thread, so a test has to pump until a condition holds before it checks
 * results. Options such as the sync method must be set before opening. The later tests hook sent
 * messages to watch delivery through the hidden window.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/comm/Comm.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Sync.h"
#include "platform/user/WinUser.h"
#include "serial/CPort.h"
#include "tests/support/FakeCommDevice.h"
#include "tests/support/PtyLine.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// Records what the port fires. Handlers run where the port's SyncMethod says.
class TRecorder : public TObject {
public:
  // Names in firing order. The CTS and RLSD handlers put the line state into the name, so
  // comparing the log also compares the reported state.
  std::vector<std::string> Log;
  std::vector<DWORD> Threads; // thread of each OnRxChar
  // Filled by both receive paths, RxChar and RxBuf, so a test can wait on it whichever way the
  // port delivers.
  AnsiString Received;
  // A union of everything reported so far. It can't show a repeat; for that, count the "Error"
  // entries in Log.
  TComErrors Errors;
  TCustomComPort* Port = nullptr;
  std::function<void(Integer)> OnRx; // extra action inside OnRxChar

  void BeforeOpen(TObject*) { Log.push_back("BeforeOpen"); }
  void AfterOpen(TObject*) { Log.push_back("AfterOpen"); }
  void BeforeClose(TObject*) { Log.push_back("BeforeClose"); }
  void AfterClose(TObject*) { Log.push_back("AfterClose"); }
  // OnRx replaces the default read instead of adding to it, so a test that sets it must read the
  // bytes and extend Received itself. The Connected check keeps the default path from reading a
  // port that has been closed by the time the handler runs.
  void RxChar(TObject*, Integer Count) {
    Log.push_back("RxChar");
    Threads.push_back(GetCurrentThreadId());
    if (OnRx) OnRx(Count);
    else if (Port && Port->Connected()) {
      AnsiString s;
      Port->ReadText(s, Count);
      Received += s;
    }
  }
  void RxBuf(TObject*, const void* Buf, Integer Count) {
    Log.push_back("RxBuf");
    Received.append(static_cast<const char*>(Buf), size_t(Count));
  }
  void Break(TObject*) { Log.push_back("Break"); }
  void Ring(TObject*) { Log.push_back("Ring"); }
  void Error(TObject*, TComErrors E) {
    Log.push_back("Error");
    Errors += E;
  }
  void Cts(TObject*, bool On) { Log.push_back(On ? "CTS on" : "CTS off"); }
  void Rlsd(TObject*, bool On) { Log.push_back(On ? "RLSD on" : "RLSD off"); }

  // Leaves the CTS and RLSD events unhooked. Tests that want them hook them before opening;
  // elsewhere the logs therefore hold no line state entries between "BeforeOpen" and "AfterClose".
  void Bind(TCustomComPort* P) {
    Port = P;
    P->SetOnBeforeOpen(MakeEvent<&TRecorder::BeforeOpen>(this));
    P->SetOnAfterOpen(MakeEvent<&TRecorder::AfterOpen>(this));
    P->SetOnBeforeClose(MakeEvent<&TRecorder::BeforeClose>(this));
    P->SetOnAfterClose(MakeEvent<&TRecorder::AfterClose>(this));
    P->SetOnRxChar(MakeEvent<&TRecorder::RxChar>(this));
    P->SetOnRxBuf(MakeEvent<&TRecorder::RxBuf>(this));
    P->SetOnBreak(MakeEvent<&TRecorder::Break>(this));
    P->SetOnRing(MakeEvent<&TRecorder::Ring>(this));
    P->SetOnError(MakeEvent<&TRecorder::Error>(this));
  }
  // Matches whole entries, so "CTS on" and "CTS off" are counted apart.
  int Count(const std::string& What) const { return int(std::count(Log.begin(), Log.end(), What)); }
};

// Hands each test a closed port on COM5 with the recorder already bound. The port is deleted in
// TearDown, while Rec and Pty are still alive, because its handlers point into Rec.
class SerialTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetCommDevicePath(5, Pty.SlavePath());
    Port = new TComPort(nullptr);
    Port->SetName("ComPort1");
    Port->SetPort("COM5");
    Rec.Bind(Port);
  }
  void TearDown() override {
    delete Port;
    // Runs calls still queued for this thread until none is left, so nothing from this test's port
    // is carried into the next test.
    while (CheckSynchronize()) {}
    ResetCommDeviceTable();
  }
  // Moves the port to COM7. The factory gives the device away and Fake keeps only a plain pointer
  // to it, so Fake is null until a device has been made, is replaced whenever another is made, and
  // must not be used after the device is gone.
  void UseFake() {
    SetCommDeviceFactory(7, [this] {
      auto d = std::make_unique<TFakeCommDevice>();
      Fake = d.get();
      return d;
    });
    Port->SetPort("COM7");
  }

  TPtyLine Pty;
  TComPort* Port = nullptr;
  TRecorder Rec;
  TFakeCommDevice* Fake = nullptr;
};

// Reads the settings back through the device handle, so it shows what reached the line and not
// what the component has stored. The port must be open.
DCB StateOf(TCustomComPort* P) {
  DCB d;
  EXPECT_TRUE(GetCommState(P->PortHandle(), &d));
  return d;
}

} // namespace

// The flow control kind is worked out from the single fields when read. Hardware means RTS
// handshake plus CTS output flow; adding XonXoffIn on top of these matches no preset, so it reads
// as fcCustom.
TEST(ComPortSettings, FlowControlIsDerivedAndWritable) {
  TComFlowControl f;
  f.SetFlowControl(fcHardware);
  EXPECT_EQ(f.ControlRTS(), rtsHandshake);
  EXPECT_TRUE(f.OutCTSFlow());
  f.SetControlDTR(dtrHandshake);
  EXPECT_EQ(f.FlowControl(), fcHardware) << "DTR is not looked at";
  f.SetXonXoffIn(true);
  EXPECT_EQ(f.FlowControl(), fcCustom);
  f.SetFlowControl(fcSoftware);
  EXPECT_EQ(f.ControlRTS(), rtsDisable);
  EXPECT_FALSE(f.OutCTSFlow());
  EXPECT_TRUE(f.XonXoffIn() && f.XonXoffOut());
  EXPECT_EQ(f.FlowControl(), fcSoftware);
  f.SetFlowControl(fcCustom);
  EXPECT_EQ(f.FlowControl(), fcSoftware) << "fcCustom changes nothing";
  f.SetFlowControl(fcNone);
  EXPECT_EQ(f.FlowControl(), fcNone);
  // The DTR handshake set near the start has survived fcSoftware and fcNone: choosing a preset
  // leaves DTR as it was.
  EXPECT_EQ(f.ControlDTR(), dtrHandshake);

  TComBuffer b;
  // Odd buffer sizes are rounded down to even ones: 4097 becomes 4096 and 1025 becomes 1024.
  b.SetInputSize(4097);
  b.SetOutputSize(1025);
  EXPECT_EQ(b.InputSize(), 4096);
  EXPECT_EQ(b.OutputSize(), 1024);

  TComParity p1, p2;
  p1.SetBits(prMark);
  p1.SetReplaceChar('?');
  p2.Assign(&p1);
  EXPECT_EQ(p2.Bits(), prMark);
  EXPECT_EQ(p2.ReplaceChar(), '?');
  // Assigning from an unrelated settings class raises instead of being ignored.
  EXPECT_THROW(p2.Assign(&b), EConvertError);
}

TEST_F(SerialTest, OpeningAnAbsentPortRaisesNumberOne) {
  // Replaces the path that SetUp gave COM5 with a device node that does not exist.
  SetCommDevicePath(5, "/dev/ttyNoSuchPort77");
  try {
    Port->OpenPort();
    FAIL() << "no exception";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorNumber(), 1);
    EXPECT_EQ(e.SystemError(), 2);
    EXPECT_EQ(e.Message(), "Unable to open com port (win error code: 2)");
  }
  EXPECT_FALSE(Port->Connected());
  // BeforeOpen fires before the device is tried. A failed open adds neither AfterOpen nor any
  // closing event.
  EXPECT_EQ(Rec.Log, std::vector<std::string>{"BeforeOpen"});
}

TEST_F(SerialTest, ErrorTextsComeFromTheTurkishCatalogue) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returns.
  std::string oldLocale = std::setlocale(LC_MESSAGES, nullptr);
  // LANGUAGE is ignored while the message locale is plain "C", so another locale has to be active
  // before the Turkish texts can be found.
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
  setenv("LANGUAGE", "tr", 1);
  SetCommDevicePath(5, "/dev/ttyNoSuchPort77");
  try {
    Port->OpenPort();
    ADD_FAILURE() << "no exception";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.Message(), "Seri port açılamıyor (sistem hata kodu: 2)"_a);
  }
  EXPECT_EQ(ComErrorText(14), "Bağlıyken bu özellik değiştirilemez"_a);
  // Both settings belong to the whole process and would leak into later tests. Undoing them also
  // shows that texts are looked up at each call: number 14, Turkish a moment ago, is English
  // again.
  unsetenv("LANGUAGE");
  std::setlocale(LC_MESSAGES, oldLocale.c_str());
  EXPECT_EQ(ComErrorText(14), "Cannot set property while connected");
  // A number without a text gives an empty string, not an exception.
  EXPECT_EQ(ComErrorText(24), "");
}

TEST_F(SerialTest, OpenAppliesStoredSettingsAndCloseReleases) {
  Port->SetBaudRate(br57600);
  Port->Buffer()->SetInputSize(4097);
  Port->Parity()->SetBits(prOdd);
  Port->Parity()->SetCheck(true);
  Port->FlowControl()->SetControlDTR(dtrEnable);
  Port->SetEventChar('\n');
  EXPECT_EQ(Port->PortHandle(), INVALID_HANDLE_VALUE) << "closed: only stored";
  Port->OpenPort();
  ASSERT_TRUE(Port->Connected());
  EXPECT_TRUE(Port->ThreadStarted());
  DCB d = StateOf(Port);
  EXPECT_EQ(d.BaudRate, 57600u);
  // The whole flag word is compared, so a flag set by mistake fails the test just as a missing one
  // does.
  EXPECT_EQ(d.Flags, DCB_fBinary | DCB_fParity | DTR_CONTROL_ENABLE);
  // The limits follow the rounded input buffer size: 4097 is stored as 4096, and a quarter of that
  // is 1024.
  EXPECT_EQ(d.XonLim, 1024);
  EXPECT_EQ(d.XoffLim, 1024);
  EXPECT_EQ(d.Parity, ODDPARITY);
  EXPECT_EQ(d.ByteSize, 8);
  EXPECT_EQ(d.EvtChar, '\n');
  // Looks at the line from the master end, which confirms the speed without relying on the port's
  // own report.
  EXPECT_EQ(ViewLine(Pty.Master()).Speed, 57600u);
  COMMTIMEOUTS t;
  ASSERT_TRUE(GetCommTimeouts(Port->PortHandle(), &t));
  EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);

  // Applied at once while open.
  Port->SetBaudRate(brCustom);
  // CustomBaudRate is what the line runs at while brCustom is selected, so changing it on an open
  // port reaches the line immediately.
  Port->SetCustomBaudRate(250000);
  EXPECT_EQ(ViewLine(Pty.Master()).Speed, 250000u);
  Port->Port(); // same name: no reopen
  // Kept to prove that setting the same name again leaves the open handle in place.
  HANDLE h = Port->PortHandle();
  Port->SetPort("COM5");
  EXPECT_EQ(Port->PortHandle(), h);

  // The inner catch checks the fields and then rethrows; without the rethrow EXPECT_THROW would
  // see no exception and fail.
  EXPECT_THROW(
      {
        try {
          Port->SetSyncMethod(smNone);
        } catch (const EComPort& e) {
          EXPECT_EQ(e.ErrorNumber(), 14);
          // No system call failed here, and -1 takes the place of a system error code. The refused
          // BeginWrite further down reports the same.
          EXPECT_EQ(e.SystemError(), -1);
          EXPECT_EQ(e.Message(), "Cannot set property while connected");
          throw;
        }
      },
      EComPort);
  EXPECT_EQ(Port->SyncMethod(), smThreadSync);

  Port->ClosePort();
  EXPECT_FALSE(Port->Connected());
  EXPECT_EQ(Port->PortHandle(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Rec.Log,
            (std::vector<std::string>{"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose"}));
  DWORD err = 0;
  // Opening the same path a second time serves as the probe for a released device; other closing
  // tests use it too.
  EXPECT_NE(OpenTermiosDevice(Pty.SlavePath(), err), nullptr) << "the device was released";
  // The setter that raised on the open port is accepted now that it is closed.
  Port->SetSyncMethod(smNone);
  EXPECT_EQ(Port->SyncMethod(), smNone);
}

// Each row changes a few settings and lists the complete flag word plus the fields expected to
// follow. To cover another setting, add a row; fields that no row changes are checked against
// fixed values at the end of the loop.
TEST_F(SerialTest, TheDeviceControlBlockFollowsEverySetting) {
  UseFake();
  struct Case {
    const char* Name;
    std::function<void(TCustomComPort&)> Set;
    DWORD Flags;
    char ErrorChar;
    Byte ByteSize, Parity, StopBits;
  };
  const Case cases[] = {
      {"defaults", [](TCustomComPort&) {}, DCB_fBinary, 0, 8, NOPARITY, ONESTOPBIT},
      {"hardware flow control",
       [](TCustomComPort& P) { P.FlowControl()->SetFlowControl(fcHardware); },
       DCB_fBinary | DCB_fOutxCtsFlow | RTS_CONTROL_HANDSHAKE, 0, 8, NOPARITY, ONESTOPBIT},
      {"software flow control",
       [](TCustomComPort& P) { P.FlowControl()->SetFlowControl(fcSoftware); },
       DCB_fBinary | DCB_fOutX | DCB_fInX, 0, 8, NOPARITY, ONESTOPBIT},
      {"the other line flags",
       [](TCustomComPort& P) {
         P.SetDiscardNull(true);
         TComFlowControl* f = P.FlowControl();
         f->SetDSRSensitivity(true);
         f->SetTxContinueOnXoff(true);
         f->SetOutDSRFlow(true);
         f->SetControlDTR(dtrHandshake);
         f->SetControlRTS(rtsToggle);
       },
       DCB_fBinary | DCB_fNull | DCB_fDsrSensitivity | DCB_fTXContinueOnXoff | DCB_fOutxDsrFlow |
           DTR_CONTROL_HANDSHAKE | RTS_CONTROL_TOGGLE,
       0, 8, NOPARITY, ONESTOPBIT},
      {"checked parity with replacement",
       [](TCustomComPort& P) {
         P.Parity()->SetCheck(true);
         P.Parity()->SetReplace(true);
         P.Parity()->SetReplaceChar('?');
       },
       DCB_fBinary | DCB_fParity | DCB_fErrorChar, '?', 8, NOPARITY, ONESTOPBIT},
      {"replacement without the check replaces nothing",
       [](TCustomComPort& P) {
         // The replacement character is stored but held back as well: ErrorChar is expected to be
         // 0 here, not '?'.
         P.Parity()->SetReplace(true);
         P.Parity()->SetReplaceChar('?');
       },
       DCB_fBinary, 0, 8, NOPARITY, ONESTOPBIT},
      {"five bits, mark parity, one and a half stop bits",
       [](TCustomComPort& P) {
         P.SetDataBits(dbFive);
         // The parity kind and the parity check are independent. MARKPARITY reaches the Parity
         // field although DCB_fParity stays clear, since Check was not set.
         P.Parity()->SetBits(prMark);
         P.SetStopBits(sbOne5StopBits);
       },
       DCB_fBinary, 0, 5, MARKPARITY, ONE5STOPBITS},
      {"seven bits, space parity, two stop bits",
       [](TCustomComPort& P) {
         P.SetDataBits(dbSeven);
         P.Parity()->SetBits(prSpace);
         P.SetStopBits(sbTwoStopBits);
       },
       DCB_fBinary, 0, 7, SPACEPARITY, TWOSTOPBITS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new component for each row, so settings from one row can't reach the next; it is destroyed
    // at the end of the pass, before COM7 is opened again.
    TComPort p(nullptr);
    p.SetPort("COM7");
    // With no events chosen no event thread is started, which these rows don't need.
    p.SetEvents({});
    c.Set(p);
    p.OpenPort();
    const DCB d = StateOf(&p);
    EXPECT_EQ(d.Flags, c.Flags);
    EXPECT_EQ(d.ErrorChar, c.ErrorChar);
    EXPECT_EQ(d.ByteSize, c.ByteSize);
    EXPECT_EQ(d.Parity, c.Parity);
    EXPECT_EQ(d.StopBits, c.StopBits);
    EXPECT_EQ(d.BaudRate, 9600u);
    EXPECT_EQ(d.XonLim, 256);
    EXPECT_EQ(d.XoffLim, 256);
    EXPECT_EQ(d.XonChar, 17);
    EXPECT_EQ(d.XoffChar, 19);
    EXPECT_EQ(d.EofChar, 0);
    EXPECT_EQ(d.EvtChar, 0);
    EXPECT_EQ(d.wReserved, 0);
    EXPECT_EQ(d.wReserved1, 0);
  }
}

// Here the device itself opens and the failure comes while settings are applied. That is told
// apart by error 7 instead of 1, with system code 87 (invalid parameter), and the handle already
// obtained has to be given back.
TEST_F(SerialTest, ARefusedSettingOnOpenLeavesThePortClosed) {
  Port->SetBaudRate(brCustom);
  Port->SetCustomBaudRate(0); // the line refuses speed 0
  try {
    Port->OpenPort();
    ADD_FAILURE() << "no exception";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorNumber(), 7);
    EXPECT_EQ(e.SystemError(), 87);
  }
  EXPECT_FALSE(Port->Connected());
  EXPECT_EQ(Port->PortHandle(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Rec.Count("AfterOpen"), 0);
  DWORD err = 0;
  EXPECT_NE(OpenTermiosDevice(Pty.SlavePath(), err), nullptr) << "handle released";
}

TEST_F(SerialTest, SettingsChangedOnAnOpenPortApplyAtOnceAndARefusalKeepsItOpen) {
  Port->SetEvents({});
  Port->OpenPort();
  // Loading goes through the setters: the open line takes the loaded speed at once.
  TempDir dir;
  TMemIniFile ini(dir.File("port.ini"));
  // The section name is the component name assigned in SetUp; the value is read straight from the
  // object in memory.
  ini.WriteString("ComPort1", "BaudRate", "19200");
  Port->LoadFromIni(&ini);
  EXPECT_EQ(Port->BaudRate(), br19200);
  EXPECT_EQ(ViewLine(Pty.Master()).Speed, 19200u);

  // A value the line refuses raises; the port stays open with the value stored.
  Port->SetBaudRate(brCustom);
  // No custom speed has been set yet, so selecting brCustom puts the line at the initial custom
  // value, 9600.
  EXPECT_EQ(ViewLine(Pty.Master()).Speed, 9600u);
  try {
    Port->SetCustomBaudRate(0);
    ADD_FAILURE() << "no exception";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorNumber(), 7);
  }
  EXPECT_TRUE(Port->Connected());
  // The refused 0 stays stored, unlike the refused sync method in the earlier test. A later valid
  // value replaces it and is applied normally.
  EXPECT_EQ(Port->CustomBaudRate(), 0);
  Port->SetCustomBaudRate(38400);
  EXPECT_EQ(ViewLine(Pty.Master()).Speed, 38400u);
}

// The event thread exists only if there is something to watch, so WatchThread can be null on an
// open port and closing must cope with that.
TEST_F(SerialTest, NoEventsNoThread) {
  Port->SetEvents({});
  Port->OpenPort();
  EXPECT_FALSE(Port->ThreadStarted());
  EXPECT_EQ(Port->WatchThread(), nullptr);
  Port->ClosePort();
  EXPECT_FALSE(Port->Connected());
}

TEST_F(SerialTest, ReadingAndWriting) {
  // Without this the recorder's RxChar handler could consume the bytes that the test wants to read
  // itself.
  Port->SetEvents({});
  Port->OpenPort();
  EXPECT_EQ(Port->WriteText(""), 0);
  EXPECT_EQ(Port->WriteText("hello"), 5);
  EXPECT_EQ(Pty.Receive(5), "hello");

  Pty.Send("abcd");
  // Default time-outs return what has arrived; wait until all four are there.
  ASSERT_TRUE(PumpUntil([&] { return Port->PendingInput() == 4; }));
  // Starts non-empty to show that ReadText replaces the content and doesn't append. Even a read of
  // zero bytes leaves the string empty.
  AnsiString s = "old";
  EXPECT_EQ(Port->ReadText(s, 10), 4);
  EXPECT_EQ(s, "abcd");
  EXPECT_EQ(Port->ReadText(s, 0), 0);
  EXPECT_EQ(s, "");
  EXPECT_EQ(Port->ReadText(s, 10), 0) << "nothing waiting: at once, empty";

  try {
    // A null request is refused with error 4 before anything is sent; the Drain below confirms
    // that no byte reached the other end.
    Port->BeginWrite("x", 1, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorNumber(), 4);
    EXPECT_EQ(e.SystemError(), -1);
  }
  EXPECT_EQ(Pty.Drain(), "");

  TComRequest* r = nullptr;
  // Creates the request and stores it in r; FreeRequest later sets r back to null. The buffer must
  // stay alive until AwaitRequest returns, which here reports 0 bytes because nothing is waiting.
  NewRequest(r);
  char buf[3];
  Port->BeginRead(buf, 3, r);
  EXPECT_EQ(Port->AwaitRequest(r), 0);
  FreeRequest(r);
  EXPECT_EQ(r, nullptr);
}

TEST_F(SerialTest, TransfersOnAClosedPortFail) {
  // Turned off only around the deliberate use of a closed port, then on again so that other tests
  // keep the check.
  SetStaleHandleAssertions(false);
  for (int kind = 0; kind < 2; ++kind) {
    try {
      AnsiString s;
      if (kind == 0) Port->WriteText("x");
      else Port->ReadText(s, 1);
      ADD_FAILURE() << "no exception";
    } catch (const EComPort& e) {
      // Writing fails with 2 and reading with 3, while the system code is 6, invalid handle, in
      // both cases.
      EXPECT_EQ(e.ErrorNumber(), kind == 0 ? 2 : 3);
      EXPECT_EQ(e.SystemError(), 6);
    }
  }
  SetStaleHandleAssertions(true);
}

TEST_F(SerialTest, LineQueriesOnTheFakeDevice) {
  UseFake();
  Port->SetEvents({});
  Port->OpenPort();
  ASSERT_NE(Fake, nullptr);
  Fake->SetModemLines(MS_CTS_ON | MS_RLSD_ON);
  EXPECT_EQ(Port->ModemSignals(), (TComLineSignals{lsCTS, lsRLSD}));

  struct Case {
    const char* Name;
    bool Check;
    TComErrors Want;
  } cases[] = {{"parity not checked", false, {}}, {"parity checked", true, {ceRxParity}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Port->Parity()->SetCheck(c.Check);
    // Wait for the line's error event on the handle itself (the port runs no event thread).
    ASSERT_TRUE(SetCommMask(Port->PortHandle(), EV_ERR));
    Fake->SendWithParityError('p');
    DWORD ev = 0;
    ASSERT_TRUE(WaitCommEvent(Port->PortHandle(), &ev, nullptr));
    EXPECT_EQ(ev, EV_ERR);
    // The event is raised in both cases, but the parity error is listed only when checking is on.
    EXPECT_EQ(Port->TakeLineErrors(), c.Want);
    EXPECT_EQ(Port->TakeLineErrors(), TComErrors{}) << "cleared by the first call";
  }
}

// ---------------------------------------------------------------------------------------------
// Event delivery

TEST_F(SerialTest, ThreadSyncDeliversReceivedDataOnTheGuiThread) {
  Port->OpenPort();
  Pty.Send("abc");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received == "abc"; }));
  for (DWORD t : Rec.Threads) EXPECT_EQ(t, GetCurrentThreadId());
  // The length is passed explicitly because the zero byte would otherwise end the literal. These
  // two bytes after "abc" make the five awaited below.
  Pty.Send(std::string("\x00\xFF", 2));
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received.size() == 5; }));
  EXPECT_EQ(Rec.Received, std::string("abc\x00\xFF", 5));
}

TEST_F(SerialTest, WithoutRxCharTriggerTheBytesComeThroughOnRxBuf) {
  Port->SetRxCharTrigger(false);
  Port->OpenPort();
  Pty.Send("0123456789");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received.size() == 10; }));
  EXPECT_EQ(Rec.Received, "0123456789");
  EXPECT_EQ(Rec.Count("RxChar"), 0);
  // The ten bytes may arrive in one piece or several, so only a lower bound on the number of calls
  // can be checked.
  EXPECT_GE(Rec.Count("RxBuf"), 1);
}

TEST_F(SerialTest, OnlyTheChosenEventsFire) {
  UseFake();
  // The break and the parity error are sent ahead of "x". Once "ex" has arrived, the zero counts
  // below mean they were passed over, not that they are still to come. The byte with the error is
  // delivered like any other.
  Port->SetEvents({evRxChar});
  Port->OpenPort();
  Fake->SendBreak();
  Fake->SendWithParityError('e');
  Fake->Send("x");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received == "ex"; }));
  EXPECT_EQ(Rec.Count("Break"), 0);
  EXPECT_EQ(Rec.Count("Error"), 0);
}

TEST_F(SerialTest, LineAndModemEvents) {
  UseFake();
  // Hooked before opening so that the first report of the line states is recorded too.
  Port->SetOnCTSChange(MakeEvent<&TRecorder::Cts>(&Rec));
  Port->SetOnRLSDChange(MakeEvent<&TRecorder::Rlsd>(&Rec));
  Port->Parity()->SetCheck(true);
  Port->OpenPort();
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "CTS off", "RLSD off"}))
      << "the present lines are reported after opening";
  // Each change is awaited before the next is made, so every step is seen separately.
  Fake->SetModemLines(MS_CTS_ON);
  ASSERT_TRUE(PumpUntil([&] { return Rec.Count("CTS on") == 1; }));
  Fake->SetModemLines(MS_CTS_ON | MS_RLSD_ON);
  ASSERT_TRUE(PumpUntil([&] { return Rec.Count("RLSD on") == 1; }));
  Fake->SendBreak();
  ASSERT_TRUE(PumpUntil([&] { return Rec.Count("Break") == 1; }));
  Fake->SendWithParityError('p');
  ASSERT_TRUE(PumpUntil([&] { return Rec.Errors.Contains(ceRxParity); }));
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received == "p"; }));
  // One batch with an error and data: the error step runs first.
  auto firstError = std::find(Rec.Log.begin(), Rec.Log.end(), "Error");
  auto firstRx = std::find(Rec.Log.begin(), Rec.Log.end(), "RxChar");
  EXPECT_LT(firstError - Rec.Log.begin(), firstRx - Rec.Log.begin());
  // Closing reports the lines off, without reading them (both are still on), before the close.
  Rec.Log.clear();
  Port->ClosePort();
  EXPECT_EQ(Rec.Log,
            (std::vector<std::string>{"CTS off", "RLSD off", "BeforeClose", "AfterClose"}));
}

TEST_F(SerialTest, SmNoneRunsHandlersOnTheEventThread) {
  Port->SetSyncMethod(smNone);
  // A manual-reset event that starts unsignalled.
  HANDLE got = CreateEvent(true, false);
  std::atomic<DWORD> thread{0};
  AnsiString data; // written by the event thread until `got` is set
  Rec.OnRx = [&](Integer Count) {
    AnsiString s;
    Port->ReadText(s, Count);
    data += s;
    thread = GetCurrentThreadId();
    // The three bytes may come in several calls, so the event is set only once all are there.
    if (data.size() >= 3) SetEvent(got);
  };
  Port->OpenPort();
  Pty.Send("xyz");
  // Blocks this thread without pumping. That works only because smNone needs nothing from it; a
  // synchronized handler could not run during this wait.
  ASSERT_EQ(WaitForSingleObject(got, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(data, "xyz");
  EXPECT_NE(thread.load(), GetCurrentThreadId());
  // Closed before the locals go away, because the handler captures them by reference.
  Port->ClosePort();
  CloseHandle(got);
}

TEST_F(SerialTest, AFailingHandlerIsReportedAndDeliveryGoesOn) {
  int calls = 0;
  Rec.OnRx = [&](Integer Count) {
    AnsiString s;
    Port->ReadText(s, Count);
    Rec.Received += s;
    ++calls;
    // The first call raises an ordinary exception, which must be reported; the second uses Abort,
    // which must stay silent. Both read their byte first, so Received shows all three deliveries.
    if (calls == 1) throw Exception("handler failed");
    if (calls == 2) Abort();
  };
  Port->OpenPort();
  std::vector<std::string> raised;
  Pty.Send("1");
  // Waiting for the call count alone could stop too early, since the exception is reported only
  // after the handler has been left.
  ASSERT_TRUE(PumpUntil([&] { return calls == 1 && !raised.empty(); }, &raised));
  EXPECT_EQ(raised, std::vector<std::string>{"handler failed"});
  Pty.Send("2");
  ASSERT_TRUE(PumpUntil([&] { return calls == 2; }, &raised));
  Pty.Send("3");
  ASSERT_TRUE(PumpUntil([&] { return calls == 3; }, &raised));
  EXPECT_EQ(Rec.Received, "123") << "events keep coming after a failure and a silent abort";
  EXPECT_EQ(raised.size(), 1u) << "the silent abort is not reported";
  EXPECT_TRUE(Port->Connected());
}

TEST_F(SerialTest, ClosingFromInsideAHandlerDoesNotDeadlock) {
  for (TSyncMethod m : {smThreadSync, smWindowSync, smNone}) {
    // The null pointer only selects the type; the enumeration name labels failures with the method
    // being tried.
    SCOPED_TRACE(GetEnumName(TypeInfoOf(static_cast<TSyncMethod*>(nullptr)), m));
    Port->SetSyncMethod(m);
    HANDLE closed = CreateEvent(true, false);
    Rec.OnRx = [&](Integer) {
      // With smNone this runs on the event thread itself, and otherwise that thread is waiting for
      // the handler to finish. If ClosePort waited for the thread here, neither could proceed.
      Port->ClosePort();
      SetEvent(closed);
    };
    Port->OpenPort();
    Pty.Send("q");
    // The zero timeout only polls, so this thread keeps pumping and the synchronized handlers get
    // to run.
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(closed, 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(Port->Connected());
    EXPECT_EQ(Port->PortHandle(), INVALID_HANDLE_VALUE);
    // The event thread lets go of the device once the handler has returned.
    ASSERT_TRUE(PumpUntil([&] {
      DWORD err = 0;
      return OpenTermiosDevice(Pty.SlavePath(), err) != nullptr;
    }));
    Pty.Drain();
    CloseHandle(closed);
    // The lambda refers to this pass's event handle, which has just been closed, so it must be
    // gone before the port opens again.
    Rec.OnRx = nullptr;
  }
  Port->SetSyncMethod(smThreadSync);
  Port->OpenPort(); // and the port opens again
  Pty.Send("again");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received == "again"; }));
}

TEST_F(SerialTest, ADeviceThatDisappearsIsReportedOnceAndTheThreadStops) {
  UseFake();
  Port->OpenPort();
  Fake->Hangup();
  ASSERT_TRUE(PumpUntil([&] { return Rec.Errors.Contains(ceIO); }));
  ASSERT_TRUE(PumpUntil([&] { return Port->WatchThread()->Finished(); }));
  // The count is final only when the thread has finished and its queued calls have run; checked
  // sooner, a second report could be missed.
  while (CheckSynchronize()) {}
  EXPECT_EQ(Rec.Count("Error"), 1);
  EXPECT_TRUE(Port->Connected()) << "closing stays the owner's decision";
  Port->ClosePort();
  EXPECT_EQ(Rec.Count("AfterClose"), 1);
}

TEST_F(SerialTest, ClosingWhileAnEventIsAwaitedReturnsAndNothingFiresAfter) {
  Port->OpenPort();
  Port->ClosePort();
  // Sent after the close, so the log must still end with "AfterClose" once queued calls have been
  // run.
  Pty.Send("late");
  DWORD err = 0;
  EXPECT_NE(OpenTermiosDevice(Pty.SlavePath(), err), nullptr);
  while (CheckSynchronize()) {}
  EXPECT_EQ(Rec.Log.back(), "AfterClose");
}

TEST_F(SerialTest, EventStepsRunInTheirFixedOrder) {
  UseFake();
  Port->SetEvents({}); // the test runs the steps itself
  Port->Parity()->SetCheck(true);
  Port->OpenPort();
  Rec.Log.clear();
  Port->RunEvents({evRxChar});
  EXPECT_EQ(Rec.Count("RxChar"), 0) << "nothing waiting: nothing fires";

  // No event thread runs in this test, so it sets the mask itself and waits for the event, making
  // sure the error has arrived before the steps run.
  ASSERT_TRUE(SetCommMask(Port->PortHandle(), EV_ERR));
  Fake->SendWithParityError('p');
  DWORD ev = 0;
  ASSERT_TRUE(WaitCommEvent(Port->PortHandle(), &ev, nullptr));
  // The steps take their order from RunEvents, not from this list. Break fires merely because it
  // is named, though no break was sent, whereas the receive step above stayed quiet with nothing
  // waiting.
  Port->RunEvents({evRxChar, evBreak, evError});
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"Error", "RxChar", "Break"}));
  EXPECT_EQ(Rec.Errors, TComErrors{ceRxParity});
  EXPECT_EQ(Rec.Received, "p");
}

TEST(ComPortPublished, PropertiesReachableByName) {
  TComPort p(nullptr);
  SetEnumProp(&p, "BaudRate", "br19200");
  EXPECT_EQ(p.BaudRate(), br19200);
  SetStrProp(&p, "Port", "COM9");
  EXPECT_EQ(p.Port(), "COM9");
  // A new component has all ten events switched on.
  EXPECT_EQ(GetSetProp(&p, "Events"),
            "[evRxChar,evTxEmpty,evRxFlag,evRing,evBreak,evCTS,evDSR,evError,evRLSD,evRx80Full]");
  EXPECT_EQ(GetEnumProp(&p, "SyncMethod"), "smThreadSync");
  // Settings grouped in a sub-object are reached through that object, not through the port.
  SetEnumProp(p.Parity(), "Bits", "prEven");
  EXPECT_EQ(p.Parity()->Bits(), prEven);
  EXPECT_NE(GetPropInfo(&p, "OnRxChar"), nullptr);
  EXPECT_NE(GetPropInfo(&p, "FlowControl"), nullptr);
  EXPECT_EQ(GetPropInfo(&p, "CustomBaudRate"), nullptr) << "not published";
}

// ---------------------------------------------------------------------------------------------
// Delivery through the hidden window

namespace {
// A hook procedure gets no context argument, so the running fixture is reached through these
// globals. SyncSends points at its Sends while a test runs and is null otherwise.
std::vector<std::pair<HWND, WPARAM>>* SyncSends = nullptr;
HHOOK SyncHook = nullptr;
// Records only the port's own message and leaves out the other sent messages. Each call is passed
// on to the next hook, recorded or not.
LRESULT RecordSyncSends(int Code, WPARAM WParam, LPARAM LParam) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && SyncSends && cwp->message == TCustomComPort::SyncMessage)
    SyncSends->push_back({cwp->hwnd, cwp->wParam});
  return CallNextHookEx(SyncHook, Code, WParam, LParam);
}
} // namespace

class WindowSyncTest : public SerialTest {
protected:
  // The base comes first because it creates Port, and the method is chosen while the port is
  // closed, since an open port refuses the change.
  void SetUp() override {
    SerialTest::SetUp();
    Port->SetSyncMethod(smWindowSync);
    SyncSends = &Sends;
    SyncHook = SetWindowsHookEx(WH_CALLWNDPROC, &RecordSyncSends, nullptr, 0);
  }
  // The hook is removed before its target pointer is cleared, and both before the base deletes the
  // port, so nothing is recorded during teardown.
  void TearDown() override {
    UnhookWindowsHookEx(SyncHook);
    SyncSends = nullptr;
    SerialTest::TearDown();
  }
  std::vector<WPARAM> SentBits() const {
    std::vector<WPARAM> bits;
    for (auto& s : Sends) bits.push_back(s.second);
    return bits;
  }
  std::vector<std::pair<HWND, WPARAM>> Sends;
};

TEST_F(WindowSyncTest, ReceivedDataArrivesOnTheGuiThreadThroughTheHiddenWindow) {
  Port->OpenPort();
  HWND wnd = Port->SyncWindow();
  ASSERT_NE(wnd, nullptr);
  Pty.Send("abc");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received == "abc"; }));
  for (DWORD t : Rec.Threads) EXPECT_EQ(t, GetCurrentThreadId());
  ASSERT_FALSE(Sends.empty());
  for (auto& s : Sends) {
    EXPECT_EQ(s.first, wnd);
    EXPECT_EQ(s.second, WPARAM(EV_RXCHAR)) << "one message a present event, its mask bit";
  }
  Port->ClosePort();
  EXPECT_EQ(Port->SyncWindow(), nullptr);
  EXPECT_FALSE(IsWindow(wnd)) << "the hidden window goes with the open port";
}

TEST_F(WindowSyncTest, ModemEventsSendTheirBitsAndFireOnlyTheirSteps) {
  UseFake();
  Port->SetOnRLSDChange(MakeEvent<&TRecorder::Rlsd>(&Rec));
  Port->OpenPort();
  // Drops what opening may have sent, so the next comparison covers the modem change alone.
  Sends.clear();
  Fake->SetModemLines(MS_RLSD_ON);
  ASSERT_TRUE(PumpUntil([&] { return Rec.Count("RLSD on") == 1; }));
  // 32 is EV_RLSD and 256, below, is EV_RING. Comparing the entire list also proves that no other
  // bit was sent.
  EXPECT_EQ(SentBits(), std::vector<WPARAM>{32});
  Sends.clear();
  // RLSD stays on in both calls, so the ring is the only change on the line.
  Fake->SetModemLines(MS_RLSD_ON | MS_RING_ON);
  Fake->SetModemLines(MS_RLSD_ON); // the ring ends: one ring event
  ASSERT_TRUE(PumpUntil([&] { return Rec.Count("Ring") == 1; }));
  EXPECT_EQ(SentBits(), std::vector<WPARAM>{256});
  EXPECT_EQ(Rec.Count("RLSD on"), 1) << "a ring fires OnRing only";
}

TEST_F(WindowSyncTest, AnUnknownOrCombinedBitRunsNothing) {
  UseFake();
  Port->OpenPort();
  Fake->Send("zz");
  // The line's worker queues the bytes on its own; the GUI thread is not pumped here, so the
  // event thread's own message waits while the test sends its own.
  UInt64 deadline = GetTickCount64() + 10000;
  while (Port->PendingInput() < 2 && GetTickCount64() < deadline) std::this_thread::yield();
  ASSERT_EQ(Port->PendingInput(), 2);
  // None of these is exactly one known event: 0 has no bit, 3 and EV_RXCHAR | EV_ERR have two
  // each, and 512 is a single bit with no step behind it.
  for (WPARAM bad : {WPARAM(0), WPARAM(3), WPARAM(512), WPARAM(EV_RXCHAR | EV_ERR)})
    SendMessage(Port->SyncWindow(), TCustomComPort::SyncMessage, bad, 0);
  EXPECT_EQ(Rec.Received, "") << "no step ran for a value that is not one event bit";
  // The counterpart with a valid bit shows that the message does work. It is sent from the
  // window's own thread, so the handler has finished when SendMessage returns and no pumping is
  // needed.
  SendMessage(Port->SyncWindow(), TCustomComPort::SyncMessage, EV_RXCHAR, 0);
  EXPECT_EQ(Rec.Received, "zz");
}

TEST_F(WindowSyncTest, OpeningAndClosingUnderAFloodNeverDeadlocks) {
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    // Raw non-blocking writes: while the port is closed nobody reads the line, and a full
    // buffer must not keep this thread from seeing the end of the flood.
    while (flooding)
      if (::write(Pty.Master(), "0123456789", 10) < 0) std::this_thread::yield();
  });
  // A failed ASSERT returns early, and destroying a thread that is still joinable ends the
  // program. Being declared after the thread, this guard is destroyed first, stops the flood and
  // joins it.
  struct TJoin {
    std::atomic<bool>& Flag;
    std::thread& T;
    ~TJoin() {
      Flag = false;
      if (T.joinable()) T.join();
    }
  } join{flooding, flood};
  for (int i = 0; i < 20; ++i) {
    Port->OpenPort();
    // Let events flow for a moment (whatever they are), then close in the middle of them.
    PumpUntil([&] { return !Rec.Received.empty(); }, nullptr, 100);
    Port->ClosePort();
    ASSERT_FALSE(Port->Connected());
  }
  flooding = false;
  // After this join the guard finds the thread no longer joinable and does nothing more.
  flood.join();
  // The port still works after the storm. What the flood left in the line's buffers arrived
  // before the event mask was set and raises no event of its own: clear it first.
  Port->OpenPort();
  ASSERT_TRUE(PurgeComm(Port->PortHandle(), PURGE_RXCLEAR));
  Rec.Received.clear();
  Pty.Send("end");
  // Searches for "end" instead of comparing the whole text, so leftover flood digits in front of
  // it do no harm.
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received.find("end") != std::string::npos; }));
  Port->ClosePort();
}
