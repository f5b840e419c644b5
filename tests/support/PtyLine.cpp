/*
 * Plays the device end of a pseudo-terminal: TPtyLine owns the master and moves bytes over it, and
 * TPtyPeer runs a thread that hands what arrives to an answer function and sends back the reply.
 * The master is non-blocking, so Send polls for room when the terminal is full and Drain ends when
 * nothing is left to read. The peer's destructor sets the flag, wakes the thread through the pipe
 * and joins it before the pipe and the line are closed.
 */
#include "tests/support/PtyLine.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <unistd.h>

TPtyLine::TPtyLine() {
  int slave = -1;
  char name[256];
  if (::openpty(&FMaster, &slave, name, nullptr, nullptr) < 0)
    throw std::runtime_error("openpty failed");
  FSlavePath = name;
  ::close(slave); // the port opens the slave itself
  ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
}

TPtyLine::~TPtyLine() { CloseMaster(); }

void TPtyLine::CloseMaster() {
  if (FMaster >= 0) ::close(FMaster);
  // The -1 keeps the destructor from closing the descriptor again after a test has hung up early.
  FMaster = -1;
}

void TPtyLine::Send(const std::string& Bytes) {
  size_t off = 0;
  while (off < Bytes.size()) {
    // A write may take only part of the bytes, so off advances by n and the rest goes in the next
    // round.
    ssize_t n = ::write(FMaster, Bytes.data() + off, Bytes.size() - off);
    if (n > 0) off += size_t(n);
    else if (n < 0 && errno == EAGAIN) {
      pollfd p{FMaster, POLLOUT, 0};
      ::poll(&p, 1, 1000);
    } else if (!(n < 0 && errno == EINTR)) {
      throw std::runtime_error("pty write failed");
    }
  }
}

std::string TPtyLine::Receive(size_t Count, int TimeoutMs) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (out.size() < Count) {
    // The time left is worked out anew each round, so trickling bytes cannot stretch the total: of
    // 5000 ms, a chunk after 1200 leaves the next poll 3800.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) break;
    pollfd p{FMaster, POLLIN, 0};
    if (::poll(&p, 1, int(left)) <= 0) continue;
    char buf[4096];
    // Bytes beyond Count stay in the terminal for the next call.
    ssize_t n = ::read(FMaster, buf, std::min(sizeof buf, Count - out.size()));
    if (n > 0) out.append(buf, size_t(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR)) break;
  }
  return out;
}

std::string TPtyLine::Drain() {
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(FMaster, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  return out;
}

TPtyPeer::TPtyPeer(TAnswer Answer) : FAnswer(std::move(Answer)) {
  if (::pipe(FStopPipe) < 0) throw std::runtime_error("pipe failed");
  FThread = std::thread([this] { Run(); });
}

TPtyPeer::~TPtyPeer() {
  FStop = true;
  char c = 0;
  (void)!::write(FStopPipe[1], &c, 1);
  FThread.join();
  ::close(FStopPipe[0]);
  ::close(FStopPipe[1]);
}

void TPtyPeer::Run() {
  std::string pending;
  char buf[4096];
  while (!FStop) {
    pollfd p[2] = {{FLine.Master(), POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
    if (::poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN)) continue;
    // A hang-up makes poll return at once, so the 1 ms wait on the stop pipe alone keeps this loop
    // from spinning.
    if (!(p[0].revents & POLLIN)) {
      // No slave open yet (or any more): the master reports a hang-up until one is.
      ::poll(&p[1], 1, 1);
      continue;
    }
    ssize_t n = ::read(FLine.Master(), buf, sizeof buf);
    if (n <= 0) continue;
    pending.append(buf, size_t(n));
    std::string reply = FAnswer(pending);
    try {
      if (!reply.empty()) FLine.Send(reply);
    } catch (const std::runtime_error&) {
      pending.clear(); // the slave went away while answering: the next opener starts afresh
    }
  }
}
