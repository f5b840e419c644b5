// The local device screen's session on a real serial line: a pty pair whose far end is a Modbus
// RTU device built on libmodbus (its replies and their CRCs come from libmodbus), or the test
// itself playing the device byte by byte. Time on the manual clock: a reply is decoded only
// after the line has been quiet for more than a second.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <modbus/modbus.h>
#include <mutex>
#include <thread>

#include "app/core/DeviceRegisterTable.h"
#include "app/core/FloatText.h"
#include "app/core/LocalModbusSession.h"
#include "app/core/ModbusRtu.h"
#include "platform/comm/Comm.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Sync.h"
#include "platform/rtl/SysUtils.h"
#include "serial/CPort.h"
#include "tests/app/modbus/ModbusDevice.h"
#include "tests/support/PtyLine.h"
#include "tests/support/Pump.h"

namespace {

// Builds a frame from numbers, so zero bytes stay part of the text, where a string literal would
// end at the first one. Each number is narrowed to one byte: 200 is stored as 0xC8.
AnsiString Bytes(std::initializer_list<int> List) {
  AnsiString s;
  for (int b : List) s += char(b);
  return s;
}

// Modbus RTU sends the check low byte first, the reverse of the order of its data words. The frame
// is taken by value, so the caller's text stays without a check and can be used again.
AnsiString WithCrc(AnsiString Frame) {
  const Word crc = ModbusCrc(Frame);
  Frame += char(crc & 0xFF);
  Frame += char(crc >> 8);
  return Frame;
}

// Copies the bits instead of casting the pointer, which the aliasing rules forbid. 10.0f gives
// 0x41200000, the words 0x4120 and 0x0000 on the line.
uint32_t FloatBits(float F) {
  uint32_t u;
  std::memcpy(&u, &F, 4);
  return u;
}

// The device data form's side: the port as stored on the form, the register table, and what
// the session shows.
class TScreen : public TObject {
public:
  explicit TScreen(const std::string& Path) : Port(nullptr), Session(Port, Table) {
    // The port is addressed by a COM name, so COM5 has to lead to the pty's path before a read or
    // write opens it. The mapping is shared by the process, and the destructor resets it for the
    // next test.
    SetCommDevicePath(5, Path);
    Port.SetPort("COM5");
    Port.FlowControl()->SetControlDTR(dtrEnable);
    Port.FlowControl()->SetControlRTS(rtsEnable);
    Port.SetOnRxChar(MakeEvent<&TScreen::RxChar>(this));
    Session.OnStatus = [this](const AnsiString& S) { Statuses.push_back(S); };
    Session.OnActivity = [this] { ++Activity; };
    Session.OnDiagnostic = [this](const AnsiString& S) { Memo3.push_back(S); };
    Session.OnDecodeTimer = [this](bool On) { Timer5.push_back(On); };
  }
  // The order matters: the port is closed first, so that it announces no more bytes, then the
  // calls already queued for this thread are run while Session and the logs still exist.
  ~TScreen() {
    Port.ClosePort();
    while (CheckSynchronize()) {}
    ResetCommDeviceTable();
  }
  // ComPort1RxChar: the silent abort of a failed receive ends the handler quietly.
  void RxChar(TObject*, Integer Count) {
    // Counted before the session reads, because ReceiveEvent can leave by an exception.
    ++RxEvents;
    Session.ReceiveEvent(Count);
  }
  // N is the total the session holds, not the number of new bytes, so a caller sending pieces
  // passes a running sum.
  bool ReceivedAtLeast(size_t N) {
    return PumpUntil([&] { return Session.ReceivedBytes() >= N; });
  }

  // Session is built from references to Port and Table, so both must be declared before it. They
  // are then also destroyed after it.
  TComPort Port;
  TDeviceRegisterTable Table;
  TLocalModbusSession Session;
  std::vector<AnsiString> Statuses, Memo3;
  // Each switch of the decode timer in order: true when a request starts it, false when a decode
  // ends it.
  std::vector<bool> Timer5;
  int Activity = 0;
  int RxEvents = 0;
};

const AnsiString Ff[4] = {"255", "255", "255", "255"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Against the libmodbus device

TEST(LocalSession, ReadsFillTheRegisterTableWithTheDevicesValues) {
  TManualClockScope clock;
  TModbusDevice device;
  for (int k = 0; k < 35; ++k) { // register k of the table: two words, a big-endian single
    // Register 0 holds -7.25, register 5 holds 0.25. Steps of 1.5 are exact in a single, so the
    // values can later be compared with plain equality. The high word goes to the even address.
    const uint32_t u = FloatBits(float(k) * 1.5f - 7.25f);
    device.SetRegister(2 * k, uint16_t(u >> 16));
    device.SetRegister(2 * k + 1, uint16_t(u));
  }
  // The integer is read low byte first, unlike the floats: 208 + 7 * 256 + 1 * 65536 = 67536, the
  // value expected below.
  device.SetRegister(70, 0xD007); // table register 35 holds an integer: 208, 7, 1, 0
  device.SetRegister(71, 0x0100);

  struct Case {
    const char* Name;
    const char* Address;
    const char* Count;
    // A table register takes two words, so 70 words fill 35 registers and 72 words fill 36.
    int Registers; // table registers filled from 0
    bool Answered; // the device answers unit 1 only
  } cases[] = {
      {"the stored defaults: 70 words of unit 1", "1", "70", 35, true},
      {"72 words reach the integer register 35", "1", "72", 36, true},
      {"another unit: no answer", "2", "70", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScreen screen(device.SlavePath());
    ASSERT_TRUE(screen.Session.Read(c.Address, "0", c.Count));
    EXPECT_EQ(screen.Session.Request(),
              BuildModbusReadRequest(StrToInt(c.Address), 0, StrToInt(c.Count)));
    EXPECT_EQ(screen.Timer5, std::vector<bool>{true}) << "the decode timer runs for the request";
    if (!c.Answered) {
      // The device lives through all the cases and each sends one request, so the unanswered one
      // is its third. Waiting for it proves that the request did arrive and the silence is the
      // device's choice.
      ASSERT_TRUE(PumpUntil([&] { return device.Requests().size() == 3; }));
      clock.Advance(5000);
      screen.Session.DecodeTick();
      EXPECT_EQ(screen.Session.ReceivedBytes(), 0u);
      EXPECT_EQ(screen.Table.Value(1, 0), -1.0);
      EXPECT_TRUE(screen.Memo3.empty());
      EXPECT_TRUE(screen.Session.DecodeTimerEnabled()) << "still waiting for the reply";
      continue;
    }
    // Address, function, byte count and two check bytes make 5, and each word adds 2: 70 words
    // give 145 bytes, 72 give 149.
    const size_t replySize = 5 + 2 * size_t(StrToInt(c.Count));
    ASSERT_TRUE(screen.ReceivedAtLeast(replySize));
    EXPECT_EQ(screen.Session.ReceivedBytes(), replySize);
    EXPECT_EQ(screen.Statuses.back(), "Normal");
    EXPECT_GE(screen.Activity, 1);
    // The clock has not moved since the last byte, so this tick must leave the table alone; -1 is
    // what a register without a value reads as.
    screen.Session.DecodeTick();
    EXPECT_EQ(screen.Table.Value(1, 0), -1.0) << "not before a quiet second";
    clock.Advance(1001);
    screen.Session.DecodeTick();
    for (int k = 0; k < 35 && k < c.Registers; ++k)
      ASSERT_EQ(screen.Table.Value(1, k), double(float(k) * 1.5f - 7.25f)) << "register " << k;
    EXPECT_EQ(screen.Table.Value(1, 35), c.Registers > 35 ? 67536.0 : -1.0);
    // The read started at 0 and the current register moves on by one for each value stored, so it
    // ends just past the last one filled.
    EXPECT_EQ(screen.Table.CurrentRegister(), c.Registers);
    ASSERT_EQ(screen.Memo3.size(), size_t(c.Registers)) << "one diagnostic line a register";
    EXPECT_EQ(screen.Memo3[0], "toplam:" + GeneralFloatText(-7.25) + "=" + GeneralFloatText(-7.25));
    EXPECT_EQ(screen.Timer5, (std::vector<bool>{true, false}));
    EXPECT_FALSE(screen.Session.RxPending());
  }
}

TEST(LocalSession, TheFormsWaitReadsTheReplyOnItsOwnThread) {
  TManualClockScope clock; // the reply ends at its length: no time needs to pass
  TModbusDevice device;
  // Four words are asked for, which gives 8 data bytes and a reply of 13. The value 10.0 needs
  // just its high word set, as its low word is zero.
  device.SetRegister(0, 0x4120); // 10.0
  TScreen screen(device.SlavePath());
  ASSERT_TRUE(screen.Session.Read("1", "0", "4"));
  screen.Session.ReceiveReply(TLocalModbusSession::ReadWaitMs);
  EXPECT_EQ(screen.Session.ReceivedBytes(), 5u + 8u) << "the whole reply, without pumping";
  EXPECT_EQ(screen.Statuses.back(), "Normal");
  screen.Session.ReceiveReply(TLocalModbusSession::ReadWaitMs); // nothing more is due
  EXPECT_EQ(screen.Session.ReceivedBytes(), 13u);
  clock.Advance(1001);
  screen.Session.DecodeTick();
  EXPECT_EQ(screen.Table.Value(1, 0), 10.0);
  EXPECT_FALSE(screen.Session.RequestPending());
  screen.Session.ReceiveReply(TLocalModbusSession::ReadWaitMs); // no request: returns at once
  // The decode has emptied the receive buffer, hence 0 and no longer 13.
  EXPECT_EQ(screen.Session.ReceivedBytes(), 0u);
}

TEST(LocalSession, AWriteOfFourBytesReachesTheDevicesRegister) {
  TManualClockScope clock;
  TModbusDevice device;
  TScreen screen(device.SlavePath());
  // The edits hold decimal texts, one for each byte: 18, 52 and 86 are 0x12, 0x34 and 0x56, and
  // 376 is 0x178.
  const AnsiString values[4] = {"18", "52", "86", "376"}; // 376 sends its low 8 bits, 0x78
  // Starts from another register, so that the 100 seen below can come from nothing but the write.
  screen.Table.SetCurrentRegister(9);
  ASSERT_TRUE(screen.Session.Write("100", values));
  EXPECT_EQ(screen.Table.CurrentRegister(), 100);
  // Function 6 goes out here with four data bytes, 10 bytes in all with the check. The device puts
  // the first two in register 100 and the other two in 101.
  const AnsiString request = WithCrc(Bytes({1, 6, 0, 100, 0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(screen.Session.Request(), request);
  ASSERT_TRUE(screen.ReceivedAtLeast(10)) << "the device echoes the request ";
  EXPECT_EQ(device.Register(100), 0x1234);
  EXPECT_EQ(device.Register(101), 0x5678);
  clock.Advance(1001);
  screen.Session.DecodeTick();
  EXPECT_TRUE(screen.Memo3.empty()) << "the echo checks and carries no register values";
  // A write does not fill the table: the value stays unknown until a read brings it back.
  EXPECT_EQ(screen.Table.Value(1, 100), -1.0);

  // 255 in every byte: the edge case of the stored edits.
  ASSERT_TRUE(screen.Session.Write("100", Ff));
  // The check bytes are written out as literals, so this expectation does not lean on ModbusCrc as
  // the one above does.
  EXPECT_EQ(screen.Session.Request(), Bytes({1, 6, 0, 0x64, 255, 255, 255, 255, 0x97, 0x9B}));
  // Register 101 still held 0x5678 from the first write, so the wait cannot be met by the old
  // value.
  ASSERT_TRUE(PumpUntil([&] { return device.Register(101) == 0xFFFF; }));
  EXPECT_EQ(device.Register(100), 0xFFFF);
}

// ---------------------------------------------------------------------------------------------
// The test plays the device: replies in pieces, and replies that do not check

namespace {

// Register 0 = 10.0 and register 1 = 100.0, the reply to a read of four words from 0.
const AnsiString TwoRegisters = Bytes({1, 3, 8, 0x41, 0x20, 0, 0, 0x42, 0xC8, 0, 0});

// Line comes first because Screen is initialised with its path. The screen is also destroyed
// first, closing its port while the line is still there.
struct TPlayed {
  TPtyLine Line;
  TScreen Screen{Line.SlavePath()};
  // Sends a read of four words and takes it off the line, so that a reply can follow. False means
  // that the read failed or the request did not turn up.
  bool Request() {
    if (!Screen.Session.Read("1", "0", "4")) return false;
    // The request is the last thing on the line (a terminal nobody has set up yet may echo what
    // came before).
    const std::string want = BuildModbusReadRequest(1, 0, 4);
    std::string got = Line.Receive(want.size());
    // Compares the tail of what came, adding one byte at a time. With 3 stray bytes in front, the
    // first 8 bytes hold 5 of the request and the match comes at 11. The 64 byte limit and the
    // empty receive keep a wrong stream from looping forever.
    while (got.size() < 64 && (got.size() < want.size() ||
                               got.compare(got.size() - want.size(), want.size(), want) != 0)) {
      const std::string more = Line.Receive(1, 2000);
      if (more.empty()) break;
      got += more;
    }
    // The size is tested first, since the subtraction would wrap round on a shorter text.
    return got.size() >= want.size() &&
           got.compare(got.size() - want.size(), want.size(), want) == 0;
  }
  // Each piece arrives on its own: the next goes once the session has read the last.
  bool Play(const AnsiString& Reply, const std::vector<size_t>& Pieces) {
    size_t at = 0;
    for (size_t n : Pieces) {
      Line.Send(Reply.substr(at, n));
      at += n;
      if (!Screen.ReceivedAtLeast(at)) return false;
    }
    // The pieces must add up to the whole reply, or a test would go on with part of it unsent.
    return at == Reply.size();
  }
};

} // namespace

TEST(LocalSession, AReplySplitOverSeveralReceiveEventsDecodesOnce) {
  TManualClockScope clock;
  const AnsiString reply = WithCrc(TwoRegisters);
  struct Case {
    const char* Name;
    std::vector<size_t> Pieces;
  } cases[] = {
      {"in one piece", {13}},
      {"address, function, the rest", {1, 1, 11}},
      {"header, data, check bytes", {3, 8, 2}},
      {"the check bytes one by one", {11, 1, 1}},
      {"byte by byte", std::vector<size_t>(13, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlayed dev;
    ASSERT_TRUE(dev.Request());
    // Each piece comes 600 ms after the last: the line is never quiet for a second.
    size_t at = 0;
    for (size_t n : c.Pieces) {
      // Byte by byte this adds up to 7800 ms, so the quiet time has to count from the latest byte
      // and not from the first.
      clock.Advance(600);
      dev.Line.Send(reply.substr(at, n));
      at += n;
      ASSERT_TRUE(dev.Screen.ReceivedAtLeast(at));
      dev.Screen.Session.DecodeTick();
      ASSERT_EQ(dev.Screen.Table.Value(1, 0), -1.0) << "decoded while the reply was coming";
    }
    // A lower bound, because the port may announce one piece in several events.
    EXPECT_GE(dev.Screen.RxEvents, int(c.Pieces.size()));
    // The text shows each byte in decimal followed by a dollar sign: 0x41 is 65 and 0xC8 is 200.
    // The cast to Byte keeps check bytes above 127 from showing as negative.
    EXPECT_EQ(dev.Screen.Session.ReceiveText(), "1$3$8$65$32$0$0$66$200$0$0$" +
                                                    IntToStr(Int64(Byte(reply[11]))) + "$" +
                                                    IntToStr(Int64(Byte(reply[12]))) + "$");
    clock.Advance(1000);
    dev.Screen.Session.DecodeTick();
    EXPECT_EQ(dev.Screen.Table.Value(1, 0), -1.0) << "a second is not yet more than a second";
    clock.Advance(1);
    dev.Screen.Session.DecodeTick();
    EXPECT_EQ(dev.Screen.Table.Value(1, 0), 10.0);
    EXPECT_EQ(dev.Screen.Table.Value(1, 1), 100.0);
    // Register 1 arrived as 0x42, 0xC8, 0, 0. Its byte 1 is 200, which shows that raw bytes are
    // kept unsigned.
    EXPECT_EQ(dev.Screen.Table.RawByte(1, 1, 1), 200);
    EXPECT_EQ(dev.Screen.Memo3, (std::vector<AnsiString>{"toplam:10=10", "toplam:100=100"}));
    EXPECT_EQ(dev.Screen.Session.ReceiveText(), "");
    dev.Screen.Session.DecodeTick();
    EXPECT_EQ(dev.Screen.Memo3.size(), 2u) << "a reply is decoded once";
  }
}

TEST(LocalSession, AReplyThatDoesNotCheckStoresNothing) {
  TManualClockScope clock;
  const AnsiString good = WithCrc(TwoRegisters);
  // Inverts the lowest bit of one byte of the 13: 11 and 12 are the check, 5 lies in the data of
  // register 0, and 2 is the byte count, which turns from 8 into 9.
  auto flip = [&](size_t I) {
    AnsiString s = good;
    s[I] = char(s[I] ^ 0x01);
    return s;
  };
  struct Case {
    const char* Name;
    AnsiString Reply;
  } cases[] = {
      {"CRC low byte wrong", flip(11)},
      {"CRC high byte wrong", flip(12)},
      {"a data bit flipped on the line", flip(5)},
      {"the byte count changed", flip(2)},
      {"check bytes missing", TwoRegisters},
      {"one byte of noise after the frame", good + char(0x55)},
      {"a lone byte", Bytes({1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlayed dev;
    ASSERT_TRUE(dev.Request());
    ASSERT_TRUE(dev.Play(c.Reply, {c.Reply.size()}));
    clock.Advance(1001);
    dev.Screen.Session.DecodeTick();
    EXPECT_EQ(dev.Screen.Table.Value(1, 0), -1.0);
    EXPECT_EQ(dev.Screen.Table.Value(1, 1), -1.0);
    EXPECT_EQ(dev.Screen.Table.RawByte(1, 0, 0), -1);
    // A refused reply does not move the current register, which stays where the request put it.
    EXPECT_EQ(dev.Screen.Table.CurrentRegister(), 0);
    ASSERT_EQ(dev.Screen.Memo3.size(), 1u);
    // Searching backwards from position 0 can match nowhere but at the start, so this tests a
    // prefix and leaves the rest of the line open.
    EXPECT_EQ(dev.Screen.Memo3[0].rfind("CRC hatası: "_a, 0), 0u) << dev.Screen.Memo3[0];
    // A bad reply ends the wait just as a good one does, whereas no reply at all leaves the timer
    // running.
    EXPECT_FALSE(dev.Screen.Session.DecodeTimerEnabled());
    // The next good reply is decoded as usual.
    ASSERT_TRUE(dev.Request());
    ASSERT_TRUE(dev.Play(good, {good.size()}));
    clock.Advance(1001);
    dev.Screen.Session.DecodeTick();
    EXPECT_EQ(dev.Screen.Table.Value(1, 1), 100.0);
  }
}

TEST(LocalSession, BytesLeftOnTheLineWhileClosedDoNotJoinTheNextReply) {
  TManualClockScope clock;
  TPlayed dev;
  dev.Line.Send("\x55\xAA\x55"); // noise while nobody has the port open
  ASSERT_TRUE(dev.Request());
  ASSERT_TRUE(dev.Play(WithCrc(TwoRegisters), {13}));
  clock.Advance(1001);
  dev.Screen.Session.DecodeTick();
  // Had the noise stayed in front, the buffer would start with 0x55 and the check would fail,
  // giving one error line instead of the two register lines.
  EXPECT_EQ(dev.Screen.Table.Value(1, 1), 100.0);
  EXPECT_EQ(dev.Screen.Memo3.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Failures and the timers

TEST(LocalSession, AFailedReceiveShowsHatatataAndAbortsSilently) {
  TManualClockScope clock;
  TPlayed dev;
  ASSERT_FALSE(dev.Screen.Port.Connected());
  // Called directly, since a closed port raises no receive event of its own.
  EXPECT_THROW(dev.Screen.Session.ReceiveEvent(4), EAbort) << "the closed port cannot be read";
  EXPECT_EQ(dev.Screen.Statuses, std::vector<AnsiString>{"Hatatata"});
  // The receive is noted as pending, with its time, even though the read failed. The ticks can be
  // compared exactly because the manual clock stands still.
  EXPECT_TRUE(dev.Screen.Session.RxPending());
  EXPECT_EQ(dev.Screen.Session.LastRxTick(), GetTickCount());
  // The port keeps announcing bytes after such a failure.
  ASSERT_TRUE(dev.Request());
  ASSERT_TRUE(dev.Play(WithCrc(TwoRegisters), {3, 10}));
  EXPECT_EQ(dev.Screen.Statuses.back(), "Normal");
}

TEST(LocalSession, RequestsThatCannotBeBuiltOrSentSendNothing) {
  TManualClockScope clock;
  {
    TPlayed dev;
    dev.Screen.Table.SetCurrentRegister(7);
    // The first register is taken over before the bad unit address stops the request, so the table
    // moves from 7 to 12 although nothing is sent.
    EXPECT_FALSE(dev.Screen.Session.Read("x", "12", "70"));
    EXPECT_EQ(dev.Screen.Table.CurrentRegister(), 12) << "the first register was taken";
    // The count ends in the letter O, not a zero, so it is no number.
    EXPECT_FALSE(dev.Screen.Session.Read("1", "12", "7O"));
    const AnsiString bad[4] = {"1", "2", "", "4"};
    EXPECT_FALSE(dev.Screen.Session.Write("5", bad));
    EXPECT_EQ(dev.Line.Receive(1, 200), "") << "nothing reached the line";
    EXPECT_TRUE(dev.Screen.Timer5.empty());
    // The register byte is the low 8 bits, the table's register the whole number.
    ASSERT_TRUE(dev.Screen.Session.Read("1", "300", "70"));
    // 300 is 256 + 44, so the line carries 44 while the table goes on with 300.
    EXPECT_EQ(dev.Line.Receive(8), std::string(BuildModbusReadRequest(1, 44, 70)));
    EXPECT_EQ(dev.Screen.Table.CurrentRegister(), 300);
  }
  {
    TScreen screen("/nonexistent/tty");
    EXPECT_FALSE(screen.Session.Read("1", "0", "70")) << "the port does not open";
    EXPECT_FALSE(screen.Port.Connected());
  }
}

TEST(LocalSession, ReopenClosesWaitsASecondAndOpens) {
  TManualClockScope clock;
  TPlayed dev;
  ASSERT_TRUE(dev.Request());
  // Two bytes of a longer reply leave the receive unfinished, which is the state that Reopen has
  // to clear.
  ASSERT_TRUE(dev.Play(Bytes({1, 3}), {2}));
  ASSERT_TRUE(dev.Screen.Session.RxPending());
  const UInt64 before = GetTickCount64();
  std::atomic<bool> done{false};
  // Reopen waits on this thread by the manual clock, which moves only when told to. Without a
  // second thread advancing it, the wait would never end.
  std::thread ticker([&] {
    while (!done) {
      clock.Advance(50);
      std::this_thread::yield();
    }
  });
  dev.Screen.Session.Reopen();
  done = true;
  // Joined before the clock and the flag it uses go out of scope.
  ticker.join();
  EXPECT_GE(GetTickCount64() - before, 1000u);
  EXPECT_FALSE(dev.Screen.Session.RxPending());
  EXPECT_TRUE(dev.Screen.Port.Connected());
  dev.Line.Send("\x07");
  // One byte is sent after the reopening, yet 3 are expected: the two received before it are still
  // counted.
  ASSERT_TRUE(dev.Screen.ReceivedAtLeast(3)) << "the reopened port announces bytes";
}

TEST(LocalSession, PollAddresses) {
  TPtyLine line;
  TScreen screen(line.SlavePath());
  TLocalModbusSession& s = screen.Session;
  EXPECT_EQ(s.NextPollAddress(), "1");
  EXPECT_EQ(s.NextPollAddress(), "1") << "one address: always that one";
  s.SetPollAddress(7);
  EXPECT_EQ(s.NextPollAddress(), "7");
  // With more than one address the round starts at 1, not at the 7 set before, and returns to 1
  // after 3.
  s.SetPollCount(3);
  std::vector<AnsiString> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(s.NextPollAddress());
  EXPECT_EQ(seen, (std::vector<AnsiString>{"1", "2", "3", "1", "2", "3", "1"}));
}
