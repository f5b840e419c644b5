// Round trip of an 8-byte request and its 8-byte reply over a pseudo-terminal pair: through the
// serial port component (WriteText, then ReadText waiting for the 8 bytes), through the serial
// API of platform/comm beneath it, and on raw file descriptors. A thread on the master side
// plays the device and echoes each request back.
//
// A Modbus read of 10 registers from a libmodbus RTU server on the master side: sent by the
// component and received through its OnRxChar events until the reply checks, beside a libmodbus
// master doing the same read from the same server. Beside them, the hand-over of an event
// between two threads, which the component's read needs once more than the master's.

#include <benchmark/benchmark.h>

#include <atomic>
#include <modbus/modbus.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/comm/Comm.h"
#include "platform/rtl/Sync.h"
#include "serial/CPort.h"
#include "tests/support/PtyEcho.h"
#include "tests/support/PtyLine.h"

namespace {

const char Request[8] = {1, 3, 0, 0, 0, 0x46, char(0xC4), 0x38};

void BM_RoundTripComPort(benchmark::State& State) {
  TPtyEchoDevice peer(8);
  SetCommDevicePath(5, peer.SlavePath());
  TComPort port(nullptr);
  port.SetPort("COM5");
  port.SetEvents({}); // replies are read directly, not announced
  port.Timeouts()->SetReadInterval(0);
  port.Timeouts()->SetWriteTotalMultiplier(0);
  port.Timeouts()->SetWriteTotalConstant(0); // all zero: a read waits for every byte
  port.OpenPort();
  const AnsiString request(Request, 8);
  AnsiString reply;
  for (auto _ : State) {
    port.WriteText(request);
    if (port.ReadText(reply, 8) != 8) State.SkipWithError("short reply");
  }
  port.ClosePort();
  ResetCommDeviceTable();
}

void BM_RoundTripCommApi(benchmark::State& State) {
  TPtyEchoDevice peer(8);
  HANDLE h = CreateFile(peer.SlavePath(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    State.SkipWithError("cannot open the pty");
    return;
  }
  COMMTIMEOUTS t; // all zero: a read waits for every byte
  SetCommTimeouts(h, &t);
  char reply[8];
  for (auto _ : State) {
    DWORD n = 0;
    WriteFile(h, Request, 8, &n, nullptr);
    ReadFile(h, reply, 8, &n, nullptr);
    if (n != 8) State.SkipWithError("short reply");
  }
  CloseHandle(h);
}

void BM_RoundTripRawFd(benchmark::State& State) {
  TPtyEchoDevice peer(8);
  const int fd = OpenRawLine(peer.SlavePath());
  if (fd < 0) {
    State.SkipWithError("cannot open the pty");
    return;
  }
  char reply[8];
  for (auto _ : State) {
    (void)!::write(fd, Request, 8);
    if (!ReadExactly(fd, reply, 8)) {
      State.SkipWithError("short reply");
      break;
    }
  }
  ::close(fd);
}

// ---------------------------------------------------------------------------------------------
// Modbus read of 10 registers

// A libmodbus RTU server, unit 1, answering on the master side of a pty until destroyed.
class TBenchModbusServer {
public:
  explicit TBenchModbusServer(int Fd) {
    FCtx = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1); // the descriptor is set below
    FMap = modbus_mapping_new(0, 0, 64, 0);
    for (int i = 0; i < 64; ++i) FMap->tab_registers[i] = uint16_t(0x4100 + i);
    modbus_set_slave(FCtx, 1);
    modbus_set_socket(FCtx, Fd);
    modbus_set_indication_timeout(FCtx, 0, 50000); // lets the loop see the stop flag
    FThread = std::thread([this] {
      uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
      while (!FStop) {
        int rc = modbus_receive(FCtx, query);
        if (rc > 0) modbus_reply(FCtx, query, rc, FMap);
      }
    });
  }
  ~TBenchModbusServer() {
    FStop = true;
    FThread.join();
    modbus_mapping_free(FMap);
    modbus_free(FCtx); // the pty belongs to the caller
  }
  TBenchModbusServer(const TBenchModbusServer&) = delete;
  TBenchModbusServer& operator=(const TBenchModbusServer&) = delete;

private:
  modbus_t* FCtx;
  modbus_mapping_t* FMap;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

constexpr int ReadCount = 10;
constexpr size_t ReplySize = 5 + 2 * ReadCount;
// Unit 1, function 3, 10 registers from 0, and its CRC.
const char ReadRequest[8] = {1, 3, 0, 0, 0, ReadCount, char(0xC5), char(0xCD)};

// CRC-16 of Modbus RTU; a frame followed by its own CRC gives 0.
Word Crc16(const AnsiString& Bytes) {
  Word crc = 0xFFFF;
  for (unsigned char b : Bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? Word((crc >> 1) ^ 0xA001) : Word(crc >> 1);
  }
  return crc;
}

// Gathers the reply from the port's receive events; signals once it is complete and checks.
class TReplyWaiter : public TObject {
public:
  TCustomComPort* Port = nullptr;
  HANDLE Done = CreateEvent(true, false);
  AnsiString Reply;
  std::atomic<bool> Ok{false};
  ~TReplyWaiter() override { CloseHandle(Done); }
  void Reset() {
    Reply.clear();
    Ok = false;
    ResetEvent(Done);
  }
  void RxChar(TObject*, Integer Count) {
    AnsiString s;
    Port->ReadText(s, Count);
    Reply += s;
    if (Reply.size() < ReplySize) return;
    Ok = Reply.size() == ReplySize && Crc16(Reply) == 0;
    SetEvent(Done);
  }
};

void BM_ModbusReadComPort(benchmark::State& State) {
  TPtyLine line;
  TBenchModbusServer server(line.Master());
  SetCommDevicePath(5, line.SlavePath());
  TComPort port(nullptr);
  port.SetPort("COM5");
  port.SetEvents({evRxChar});
  port.SetSyncMethod(smNone); // the handler runs on the event thread: no GUI loop here
  TReplyWaiter rx;
  rx.Port = &port;
  port.SetOnRxChar(MakeEvent<&TReplyWaiter::RxChar>(&rx));
  port.OpenPort();
  const AnsiString request(ReadRequest, sizeof ReadRequest);
  for (auto _ : State) {
    rx.Reset();
    port.WriteText(request);
    if (WaitForSingleObject(rx.Done, 5000) != WAIT_OBJECT_0 || !rx.Ok) {
      State.SkipWithError("no checked reply");
      break;
    }
  }
  port.ClosePort();
  ResetCommDeviceTable();
}

void BM_ModbusReadLibmodbus(benchmark::State& State) {
  TPtyLine line;
  TBenchModbusServer server(line.Master());
  modbus_t* master = modbus_new_rtu(line.SlavePath().c_str(), 9600, 'N', 8, 1);
  modbus_set_slave(master, 1);
  if (modbus_connect(master) < 0) {
    State.SkipWithError("cannot open the pty");
    modbus_free(master);
    return;
  }
  uint16_t regs[ReadCount];
  for (auto _ : State) {
    if (modbus_read_registers(master, 0, ReadCount, regs) != ReadCount) {
      State.SkipWithError("no reply");
      break;
    }
  }
  modbus_close(master);
  modbus_free(master);
}

// What the component's read costs beyond the reference master's at the least: the reply is
// taken on the port's event thread, which then wakes the waiting thread (an event set on one
// thread and awaited on another). Here two threads hand an event to and fro: one iteration is
// two such hand-overs.
void BM_EventHandOver(benchmark::State& State) {
  HANDLE ping = CreateEvent(false, false), pong = CreateEvent(false, false);
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    while (WaitForSingleObject(ping, INFINITE) == WAIT_OBJECT_0 && !stop) SetEvent(pong);
  });
  for (auto _ : State) {
    SetEvent(ping);
    WaitForSingleObject(pong, INFINITE);
  }
  stop = true;
  SetEvent(ping);
  peer.join();
  CloseHandle(ping);
  CloseHandle(pong);
}

} // namespace

BENCHMARK(BM_ModbusReadComPort)->UseRealTime();
BENCHMARK(BM_ModbusReadLibmodbus)->UseRealTime();
BENCHMARK(BM_RoundTripComPort)->UseRealTime();
BENCHMARK(BM_RoundTripCommApi)->UseRealTime();
BENCHMARK(BM_RoundTripRawFd)->UseRealTime();
BENCHMARK(BM_EventHandOver)->UseRealTime();
BENCHMARK_MAIN();
