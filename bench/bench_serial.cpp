// Round trip of an 8-byte request and its 8-byte reply over a pseudo-terminal pair: through the
// serial port component (WriteText, then ReadText waiting for the 8 bytes), through the serial
// API of platform/comm beneath it, and on raw file descriptors. A thread on the master side
// plays the device and echoes each request back.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/comm/Comm.h"
#include "serial/CPort.h"

namespace {

class TEchoPeer {
public:
  TEchoPeer(const TEchoPeer&) = delete;
  TEchoPeer& operator=(const TEchoPeer&) = delete;
  TEchoPeer() {
    if (::pipe(FStopPipe) < 0) std::abort();
    int slave = -1;
    char name[256];
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&FMaster, &slave, name, &raw, nullptr) < 0) std::abort();
    FSlavePath = name;
    ::close(slave);
    FThread = std::thread([this] { Run(); });
  }
  ~TEchoPeer() {
    FStop = true;
    char c = 0;
    (void)!::write(FStopPipe[1], &c, 1);
    FThread.join();
    ::close(FMaster);
    ::close(FStopPipe[0]);
    ::close(FStopPipe[1]);
  }
  const std::string& SlavePath() const { return FSlavePath; }

private:
  void Run() {
    char buf[8];
    size_t have = 0;
    while (!FStop) {
      pollfd p[2] = {{FMaster, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
      if (::poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN)) continue;
      ssize_t n = ::read(FMaster, buf + have, sizeof buf - have);
      if (n <= 0) continue;
      have += size_t(n);
      if (have == sizeof buf) {
        (void)!::write(FMaster, buf, sizeof buf);
        have = 0;
      }
    }
  }

  int FMaster = -1;
  int FStopPipe[2] = {-1, -1};
  std::string FSlavePath;
  std::thread FThread;
  std::atomic<bool> FStop{false};
};

const char Request[8] = {1, 3, 0, 0, 0, 0x46, char(0xC4), 0x38};

void BM_RoundTripComPort(benchmark::State& State) {
  TEchoPeer peer;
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
  TEchoPeer peer;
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
  TEchoPeer peer;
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
