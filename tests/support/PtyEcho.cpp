/*
 * Echoes fixed-size requests on a pseudo-terminal's master from a thread, and gives the client
 * side a raw open and an exact read. The constructor makes the stop pipe, then the terminal pair,
 * then the thread; the destructor raises the flag, writes to the pipe and joins before it closes
 * the descriptors the thread polls.
 */
#include "tests/support/PtyEcho.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

TPtyEchoDevice::TPtyEchoDevice(size_t RequestSize) : FRequestSize(RequestSize) {
  if (RequestSize == 0) throw std::invalid_argument("TPtyEchoDevice: RequestSize is 0");
  if (::pipe2(FStopPipe, O_CLOEXEC) < 0) throw std::runtime_error("pipe failed");
  int slave = -1;
  char name[256];
  termios raw{};
  cfmakeraw(&raw);
  if (::openpty(&FMaster, &slave, name, &raw, nullptr) < 0) {
    ::close(FStopPipe[0]);
    ::close(FStopPipe[1]);
    throw std::runtime_error("openpty failed");
  }
  FSlavePath = name;
  ::close(slave); // the code under test opens the slave itself
  FThread = std::thread([this] { Run(); });
}

TPtyEchoDevice::~TPtyEchoDevice() {
  FStop = true;
  char c = 0;
  (void)!::write(FStopPipe[1], &c, 1);
  FThread.join();
  ::close(FMaster);
  ::close(FStopPipe[0]);
  ::close(FStopPipe[1]);
}

void TPtyEchoDevice::Run() {
  std::vector<char> request(FRequestSize);
  size_t have = 0;
  while (!FStop) {
    pollfd p[2] = {{FMaster, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
    // The poll has no timeout, so the stop byte is what ends it; FStop was set before that byte
    // was written, so the loop condition sees it.
    if (::poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN)) continue;
    const ssize_t n = ::read(FMaster, request.data() + have, request.size() - have);
    if (n <= 0) continue;
    have += size_t(n);
    // With RequestSize 8, reads of 5 and 3 bytes give one echo of 8; each read asks only for what
    // is missing, so the buffer cannot overflow.
    if (have == request.size()) {
      (void)!::write(FMaster, request.data(), request.size());
      have = 0;
    }
  }
}

int OpenRawLine(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios raw{};
  if (::tcgetattr(fd, &raw) < 0) { // the line's own speeds: a zeroed one is refused
    ::close(fd);
    return -1;
  }
  cfmakeraw(&raw);
  if (::tcsetattr(fd, TCSANOW, &raw) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadExactly(int Fd, char* Buffer, size_t Count) {
  size_t have = 0;
  while (have < Count) {
    pollfd p{Fd, POLLIN, 0};
    // An interrupted poll falls through to the read, where EAGAIN leads back to waiting.
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) return false;
    const ssize_t n = ::read(Fd, Buffer + have, Count - have);
    if (n > 0) have += size_t(n);
    else if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
  }
  return true;
}
