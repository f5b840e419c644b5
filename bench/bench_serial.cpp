// Round trip of an 8-byte request and its 8-byte reply over a pseudo-terminal pair: through the
// serial port component (WriteText, then ReadText waiting for the 8 bytes), through the serial
// API of platform/comm beneath it, and on raw file descriptors. A thread on the master side
// plays the device and echoes each request back.

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

#include "platform/comm/Comm.h"
#include "serial/CPort.h"
#include "tests/support/PtyEcho.h"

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

} // namespace

BENCHMARK(BM_RoundTripComPort)->UseRealTime();
BENCHMARK(BM_RoundTripCommApi)->UseRealTime();
BENCHMARK(BM_RoundTripRawFd)->UseRealTime();
BENCHMARK_MAIN();
