// Round trip of an 8-byte request and its 8-byte reply over a pseudo-terminal pair: through the
// serial port component (WriteText, then ReadText waiting for the 8 bytes), through the serial
// API of platform/comm beneath it, and on raw file descriptors. A thread on the master side
// plays the device and echoes each request back.
//
// A Modbus read of 10 registers from a libmodbus RTU server on the master side: by the
// component's Transact, which waits for the reply on the caller's thread as a master does
// (BM_ModbusReadComPort, the goal: at most the time of libmodbus's master), and by gathering
// the reply from the component's OnRxChar events on the event thread
// (BM_ModbusReadComPortEvents), beside a libmodbus master doing the same read from the same
// server (BM_ModbusReadLibmodbus). BM_ModbusReadComPortQuiet: Transact on a port without the
// event thread, the floor of the read with it. Beside them, the hand-over of an event between
// two threads, which the read through the events needs once more than the master's.

#include <benchmark/benchmark.h>

#include <atomic>
#include <modbus/modbus.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/comm/Comm.h"
#include "platform/rtl/Sync.h"
#include "serial/CPort.h"
#include "tests/support/ModbusPeer.h"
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

constexpr int ReadCount = 10;
constexpr size_t ReplySize = 5 + 2 * ReadCount;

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
    Ok = Reply.size() == ReplySize && ModbusRtuCrc(Reply) == 0;
    SetEvent(Done);
  }
};

// Counts the bytes the received-data step announces: none while a transaction waits.
class TUnsolicited : public TObject {
public:
  std::atomic<int> Bytes{0};
  void RxChar(TObject*, Integer Count) { Bytes += Count; }
};

// Transact reads of 10 registers from a libmodbus unit, one an iteration, on a port with the
// events Events (the event thread runs when there are any, as for unsolicited input).
void TransactReads(benchmark::State& State, TComEvents Events) {
  TModbusPeer unit;
  SetCommDevicePath(5, unit.SlavePath());
  TComPort port(nullptr);
  port.SetPort("COM5");
  port.SetEvents(Events);
  port.SetSyncMethod(smNone);
  TUnsolicited unsolicited;
  port.SetOnRxChar(MakeEvent<&TUnsolicited::RxChar>(&unsolicited));
  port.OpenPort();
  const AnsiString request = ModbusReadRequest(1, 0, ReadCount);
  AnsiString reply;
  for (auto _ : State) {
    if (port.Transact(request, reply, Integer(ReplySize), 1000) != Integer(ReplySize) ||
        ModbusRtuCrc(reply) != 0) {
      State.SkipWithError("no checked reply");
      break;
    }
  }
  port.ClosePort();
  ResetCommDeviceTable();
  if (unsolicited.Bytes != 0) State.SkipWithError("the event thread took reply bytes");
}

void BM_ModbusReadComPort(benchmark::State& State) { TransactReads(State, {evRxChar}); }

void BM_ModbusReadComPortQuiet(benchmark::State& State) { TransactReads(State, {}); }

void BM_ModbusReadComPortEvents(benchmark::State& State) {
  TModbusPeer unit;
  SetCommDevicePath(5, unit.SlavePath());
  TComPort port(nullptr);
  port.SetPort("COM5");
  port.SetEvents({evRxChar});
  port.SetSyncMethod(smNone); // the handler runs on the event thread: no GUI loop here
  TReplyWaiter rx;
  rx.Port = &port;
  port.SetOnRxChar(MakeEvent<&TReplyWaiter::RxChar>(&rx));
  port.OpenPort();
  const AnsiString request = ModbusReadRequest(1, 0, ReadCount);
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
  TModbusPeer unit;
  modbus_t* master = modbus_new_rtu(unit.SlavePath().c_str(), 9600, 'N', 8, 1);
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
BENCHMARK(BM_ModbusReadComPortEvents)->UseRealTime();
BENCHMARK(BM_ModbusReadComPortQuiet)->UseRealTime();
BENCHMARK(BM_ModbusReadLibmodbus)->UseRealTime();
BENCHMARK(BM_RoundTripComPort)->UseRealTime();
BENCHMARK(BM_RoundTripCommApi)->UseRealTime();
BENCHMARK(BM_RoundTripRawFd)->UseRealTime();
BENCHMARK(BM_EventHandOver)->UseRealTime();
BENCHMARK_MAIN();
