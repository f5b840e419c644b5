// A request and its reply on the caller's thread (Transact) against a Modbus RTU unit served by
// libmodbus on a pty: whole replies, replies in two parts, a spoiled CRC and a silent unit; the
// frame gap of the line's settings; and the event thread, which leaves the reply alone and goes
// on announcing input that comes outside a transaction.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/comm/Comm.h"
#include "platform/rtl/Sync.h"
#include "serial/CPort.h"
#include "tests/support/ModbusPeer.h"
#include "tests/support/Pump.h"

namespace {

// Input the received-data step announces, on the event thread (smNone).
class TAnnounced : public TObject {
public:
  TCustomComPort* Port = nullptr;
  std::mutex Lock;
  std::string Bytes;
  void RxChar(TObject*, Integer Count) {
    AnsiString s;
    Port->ReadText(s, Count);
    std::lock_guard<std::mutex> g(Lock);
    Bytes += s;
  }
  std::string Take() {
    std::lock_guard<std::mutex> g(Lock);
    return std::move(Bytes);
  }
};

class Transact : public ::testing::Test {
protected:
  void SetUp() override {
    SetCommDevicePath(5, Unit.SlavePath());
    Port.SetPort("COM5");
    Port.SetEvents({evRxChar});
    Port.SetSyncMethod(smNone);
    Announced.Port = &Port;
    Port.SetOnRxChar(MakeEvent<&TAnnounced::RxChar>(&Announced));
    Port.OpenPort();
  }
  void TearDown() override {
    Port.ClosePort();
    ResetCommDeviceTable();
  }
  TModbusPeer Unit;
  TComPort Port{nullptr};
  TAnnounced Announced;
};

std::string Registers(int First, int Count) { // the unit's reply to a read, CRC included
  std::string r = {1, 3, char(2 * Count)};
  for (int i = First; i < First + Count; ++i) {
    r += char(0x41);
    r += char(i);
  }
  const uint16_t crc = ModbusRtuCrc(r);
  r += char(crc & 0xFF);
  r += char(crc >> 8);
  return r;
}

} // namespace

TEST_F(Transact, RepliesWholeSplitSpoiledAndMissing) {
  const std::string request = ModbusReadRequest(1, 2, 10), full = Registers(2, 10);
  struct TCase {
    const char* Name;
    TModbusPeer::TReply Mode;
    size_t SplitAt;
    int PauseMs;
    size_t Got;       // bytes of the reply the transaction returns
    bool Checks;      // the CRC of what it returns checks
    size_t Announced; // bytes the event thread announces afterwards
  };
  const TCase Cases[] = {
      {"whole", TModbusPeer::rpWhole, 0, 0, full.size(), true, 0},
      {"split by less than the frame gap", TModbusPeer::rpSplit, 7, 2, full.size(), true, 0},
      {"split by more than the gap: the frame ends", TModbusPeer::rpSplit, 7, 400, 7, false,
       full.size() - 7},
      {"spoiled CRC", TModbusPeer::rpBadCrc, 0, 0, full.size(), false, 0},
      {"silent unit", TModbusPeer::rpSilent, 0, 0, 0, false, 0},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    Unit.SetReply(c.Mode, c.SplitAt, c.PauseMs);
    AnsiString reply;
    const auto start = std::chrono::steady_clock::now();
    const Integer n = Port.Transact(request, reply, Integer(full.size()), 300, 40);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_EQ(size_t(n), c.Got);
    EXPECT_EQ(reply.size(), c.Got);
    if (c.Checks) {
      EXPECT_EQ(reply, full);
      EXPECT_EQ(ModbusRtuCrc(reply), 0);
    } else if (c.Got > 0) {
      EXPECT_EQ(reply.substr(0, c.Got - 1), full.substr(0, c.Got - 1));
      EXPECT_NE(ModbusRtuCrc(reply), 0);
    }
    if (c.Mode == TModbusPeer::rpSilent) {
      EXPECT_GE(ms, 250) << "it waited for the unit";
    }
    // What came after the transaction is announced on the event thread, and nothing else.
    if (c.Announced > 0) {
      EXPECT_TRUE(PumpUntil([&] { return Announced.Bytes.size() >= c.Announced; }));
      EXPECT_EQ(Announced.Take(), full.substr(c.Got));
    } else {
      Sleep(20);
      EXPECT_EQ(Announced.Take(), "") << "the event thread took reply bytes";
    }
  }
  EXPECT_EQ(Unit.Requests(), int(std::size(Cases)));
}

TEST_F(Transact, ManyTransactionsLeaveTheTimeoutsAndTheEventsAsTheyWere) {
  Port.Timeouts()->SetReadTotalConstant(20); // what a plain read waits for
  const std::string request = ModbusReadRequest(1, 0, 4), full = Registers(0, 4);
  AnsiString reply;
  for (int i = 0; i < 200; ++i) {
    // A reply that does not come says whether the event thread took it.
    ASSERT_EQ(Port.Transact(request, reply, Integer(full.size()), 1000), Integer(full.size()))
        << i << ", announced so far: " << Announced.Take().size() << " bytes";
    ASSERT_EQ(reply, full) << i;
  }
  // A plain read uses Timeouts again: nothing comes, it ends after 20 ms.
  char c;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Port.ReadBytes(&c, 1), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  COMMTIMEOUTS t;
  ASSERT_TRUE(GetCommTimeouts(Port.PortHandle(), &t));
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 20u);
  EXPECT_EQ(t.ReadIntervalTimeout, DWORD(-1));
  EXPECT_EQ(Announced.Take(), "");
}

// Transactions one after another (a master polling): the event thread stands aside until they
// pause, so their replies and sent requests (which raise received-data and output-empty events)
// do not wake it once a transaction; what the burst raised reaches the handlers once, after it.
// A port closed meanwhile closes at once.
class TEmptied : public TObject {
public:
  std::atomic<int> Steps{0};
  void TxEmpty(TObject*) { ++Steps; }
};

TEST_F(Transact, ABurstWakesTheEventThreadOnlyAfterItPauses) {
  Port.ClosePort();
  Port.SetEvents({evRxChar, evTxEmpty});
  TEmptied emptied;
  Port.SetOnTxEmpty(MakeEvent<&TEmptied::TxEmpty>(&emptied));
  Port.OpenPort();
  const std::string request = ModbusReadRequest(1, 0, 4), full = Registers(0, 4);
  AnsiString reply;
  constexpr int Burst = 60;
  for (int i = 0; i < Burst; ++i)
    ASSERT_EQ(Port.Transact(request, reply, Integer(full.size()), 1000), Integer(full.size()));
  EXPECT_TRUE(PumpUntil([&] { return emptied.Steps.load() > 0; })) << "announced after the burst";
  Sleep(100);
  EXPECT_LE(emptied.Steps.load(), 3) << "the output-empty steps of " << Burst << " transactions";
  EXPECT_EQ(Announced.Take(), "");
  // Closed right after a transaction, while the event thread waits for the line to be quiet:
  // the close ends the wait, and nothing is announced once the port is closed.
  ASSERT_EQ(Port.Transact(request, reply, Integer(full.size()), 1000), Integer(full.size()));
  Port.ClosePort();
  EXPECT_FALSE(Port.Connected());
  const int closed = emptied.Steps.load();
  Sleep(60);
  EXPECT_EQ(emptied.Steps.load(), closed) << "an event after the close";
}

TEST(TransactFrameGap, ThreeAndAHalfCharactersOfTheLinesSettings) {
  struct TCase {
    TBaudRate Rate;
    Integer Custom;
    TDataBits Data;
    TParityBits Parity;
    TStopBits Stop;
    Integer Ms;
  };
  const TCase Cases[] = {
      {br9600, 0, dbEight, prNone, sbOneStopBit, 4},      // 10 bits: 3.65 ms
      {br19200, 0, dbEight, prEven, sbOneStopBit, 3},     // 11 bits: 2.005 ms
      {br1200, 0, dbSeven, prEven, sbTwoStopBits, 33},    // 11 bits: 32.08 ms
      {br300, 0, dbEight, prNone, sbOne5StopBits, 123},   // 10.5 bits: 122.5 ms
      {br38400, 0, dbEight, prNone, sbOneStopBit, 2},     // above 19,200 baud: 1.75 ms
      {brCustom, 4800, dbEight, prNone, sbOneStopBit, 8}, // 7.29 ms
  };
  for (const TCase& c : Cases) {
    TComPort port(nullptr);
    port.SetBaudRate(c.Rate);
    port.SetCustomBaudRate(c.Custom);
    port.SetDataBits(c.Data);
    port.Parity()->SetBits(c.Parity);
    port.SetStopBits(c.Stop);
    EXPECT_EQ(port.RtuFrameGapMs(), c.Ms) << c.Rate << " " << c.Custom;
  }
}
