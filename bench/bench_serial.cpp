// Round trip of an 8-byte request and its 8-byte reply over a pseudo-terminal pair: through the
// serial port component (WriteText, then ReadText waiting for the 8 bytes), through the serial
// API of platform/comm beneath it, and on raw file descriptors. A thread on the master side
// plays the device and echoes each request back.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/comm/Comm.h"
#include "serial/CPort.h"
#include "tests/support/PtyLine.h"

namespace {

// Echoes each request of eight bytes back whole.
std::string EchoEight(std::string& Pending) {
  if (Pending.size() < 8) return "";
  std::string reply = Pending.substr(0, 8);
  Pending.erase(0, 8);
  return reply;
}

const char Request[8] = {1, 3, 0, 0, 0, 0x46, char(0xC4), 0x38};

void BM_RoundTripComPort(benchmark::State& State) {
  TPtyPeer peer(EchoEight);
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
  TPtyPeer peer(EchoEight);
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
  TPtyPeer peer(EchoEight);
  int fd = ::open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios raw{};
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  char reply[8];
  for (auto _ : State) {
    (void)!::write(fd, Request, 8);
    size_t have = 0;
    while (have < 8) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, -1);
      ssize_t n = ::read(fd, reply + have, 8 - have);
      if (n > 0) have += size_t(n);
    }
  }
  ::close(fd);
}

} // namespace

BENCHMARK(BM_RoundTripComPort)->UseRealTime();
BENCHMARK(BM_RoundTripCommApi)->UseRealTime();
BENCHMARK(BM_RoundTripRawFd)->UseRealTime();
BENCHMARK_MAIN();
