// The serial port component against a real Modbus RTU server (libmodbus) on the far end of a pty
// pair: requests go out through WriteText, replies come back through OnRxChar. The frames carry
// the client's own CRC (app/core), so the server accepting them and its replies checking to zero
// also hold that CRC against an implementation nobody here wrote.

#include <gtest/gtest.h>

#include <atomic>
#include <modbus/modbus.h>
#include <thread>

#include "app/core/ModbusRtu.h"
#include "platform/comm/Comm.h"
#include "serial/CPort.h"
#include "tests/support/PtyLine.h"
#include "tests/support/Pump.h"

namespace {

AnsiString WithCrc(AnsiString Frame) {
  Word crc = ModbusCrc(Frame);
  Frame += char(crc & 0xFF);
  Frame += char(crc >> 8);
  return Frame;
}

// A Modbus RTU server, unit 1, answering on the master side of a pty until destroyed.
class TModbusServer {
public:
  explicit TModbusServer(int Fd) {
    FCtx = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1); // the descriptor is set below
    FMap = modbus_mapping_new(0, 0, 16, 0);
    for (int i = 0; i < 16; ++i) FMap->tab_registers[i] = uint16_t(0x1000 + i);
    modbus_set_slave(FCtx, 1);
    modbus_set_socket(FCtx, Fd);
    modbus_set_indication_timeout(FCtx, 0, 50000); // lets the loop see the stop flag
    FThread = std::thread([this] { Run(); });
  }
  ~TModbusServer() {
    FStop = true;
    FThread.join();
    modbus_mapping_free(FMap);
    modbus_free(FCtx); // does not close the pty, which the test owns
  }
  TModbusServer(const TModbusServer&) = delete;
  TModbusServer& operator=(const TModbusServer&) = delete;

  uint16_t Register(int I) const { return FRegs[I].load(); }

private:
  void Run() {
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!FStop) {
      int rc = modbus_receive(FCtx, query);
      if (rc > 0) {
        modbus_reply(FCtx, query, rc, FMap);
        for (int i = 0; i < 16; ++i) FRegs[i] = FMap->tab_registers[i];
      }
    }
  }

  modbus_t* FCtx;
  modbus_mapping_t* FMap;
  std::atomic<uint16_t> FRegs[16]{};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

class TReplyCollector : public TObject {
public:
  TCustomComPort* Port = nullptr;
  AnsiString Reply;
  void RxChar(TObject*, Integer Count) {
    AnsiString s;
    Port->ReadText(s, Count);
    Reply += s;
  }
};

} // namespace

TEST(ModbusPeer, ReadAndWriteRegistersThroughTheComponent) {
  TPtyLine pty;
  SetCommDevicePath(5, pty.SlavePath());
  TModbusServer server(pty.Master());
  TComPort port(nullptr);
  port.SetPort("COM5");
  TReplyCollector rx;
  rx.Port = &port;
  port.SetOnRxChar(MakeEvent<&TReplyCollector::RxChar>(&rx));
  port.OpenPort();

  struct Case {
    const char* Name;
    AnsiString Request; // without CRC
    AnsiString Reply;   // without CRC
  } cases[] = {
      {"function 3, two registers from 0", AnsiString("\x01\x03\x00\x00\x00\x02", 6),
       AnsiString("\x01\x03\x04\x10\x00\x10\x01", 7)},
      {"function 6 writes 0xFFFF: 0xFF bytes on the line",
       AnsiString("\x01\x06\x00\x05\xFF\xFF", 6), AnsiString("\x01\x06\x00\x05\xFF\xFF", 6)},
      {"function 6 echo", AnsiString("\x01\x06\x00\x07\xAB\xCD", 6),
       AnsiString("\x01\x06\x00\x07\xAB\xCD", 6)},
      {"function 3 reads what was written", AnsiString("\x01\x03\x00\x05\x00\x03", 6),
       AnsiString("\x01\x03\x06\xFF\xFF\x10\x06\xAB\xCD", 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    rx.Reply.clear();
    AnsiString want = WithCrc(c.Reply);
    ASSERT_EQ(port.WriteText(WithCrc(c.Request)), Length(c.Request) + 2);
    ASSERT_TRUE(PumpUntil([&] { return rx.Reply.size() >= want.size(); }));
    EXPECT_EQ(rx.Reply, want);
    EXPECT_EQ(ModbusCrc(rx.Reply), 0) << "a frame with its CRC checks to zero";
  }
  EXPECT_EQ(server.Register(7), 0xABCD);
  port.ClosePort();
  ResetCommDeviceTable();
}
