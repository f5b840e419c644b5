/*
 * Plays a serial device in memory. One end of a socket pair is the port's descriptor, the other is
 * the test's far side, and an eventfd announces changes that bring no bytes. Received data travels
 * in the marked form that termios produces with PARMRK, where 0xFF introduces an error or a break.
 * One mutex guards settings, line states and counters; the injecting methods update a counter
 * under it, release it, and only then write or signal, so whoever wakes up finds the new count.
 */
#include "tests/support/FakeCommDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

TFakeCommDevice::TFakeCommDevice() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) < 0) throw std::bad_alloc();
  FFd = sv[0];
  // Only the port's end is made non-blocking. The peer end still blocks, so a test's write waits
  // when the socket is full.
  FPeer = sv[1];
  ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) | O_NONBLOCK);
  FSignal = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  FDcb.BaudRate = 9600;
  FDcb.Flags = DCB_fBinary;
  FDcb.ByteSize = 8;
}

TFakeCommDevice::~TFakeCommDevice() {
  ::close(FFd);
  ::close(FPeer);
  ::close(FSignal);
}

void TFakeCommDevice::AckSignal() {
  uint64_t v;
  // Reading an eventfd returns its whole count and resets it, so several signals are acknowledged
  // together. The next read fails because the descriptor is non-blocking, which ends the loop.
  while (::read(FSignal, &v, sizeof v) > 0) {}
}

void TFakeCommDevice::Signal() {
  uint64_t one = 1;
  (void)!::write(FSignal, &one, sizeof one);
}

int TFakeCommDevice::ApplyState(const DCB& Dcb) {
  std::lock_guard<std::mutex> g(FLock);
  FDcb = Dcb;
  return 0;
}

int TFakeCommDevice::ReadState(DCB& Dcb) {
  std::lock_guard<std::mutex> g(FLock);
  Dcb = FDcb;
  return 0;
}

int TFakeCommDevice::ModemStatus(DWORD& Status) {
  std::lock_guard<std::mutex> g(FLock);
  // The error leaves before Status is assigned, so the caller's value stays as it was.
  if (FModemError) return FModemError;
  Status = FModem;
  return 0;
}

int TFakeCommDevice::SetDtr(bool On) {
  std::lock_guard<std::mutex> g(FLock);
  if (FModemError) return FModemError;
  FDtr = On;
  return 0;
}

int TFakeCommDevice::SetRts(bool On) {
  std::lock_guard<std::mutex> g(FLock);
  if (FModemError) return FModemError;
  FRts = On;
  return 0;
}

int TFakeCommDevice::SetBreak(bool On) {
  std::lock_guard<std::mutex> g(FLock);
  FBreak = On;
  return 0;
}

int TFakeCommDevice::Counters(TCommCounters& C) {
  std::lock_guard<std::mutex> g(FLock);
  C = FCounters;
  return 0;
}

int TFakeCommDevice::OutputQueue(DWORD& Bytes) {
  Bytes = 0;
  return 0;
}

int TFakeCommDevice::Flush(bool, bool) { return 0; }
int TFakeCommDevice::SetOutputFlow(bool) { return 0; }

void TFakeCommDevice::WriteMarked(const std::string& Bytes) {
  size_t off = 0;
  while (off < Bytes.size()) {
    // A write may take only part of the bytes; off remembers how far it came and the loop sends
    // the rest.
    ssize_t n = ::write(FPeer, Bytes.data() + off, Bytes.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return; // the port side is gone
    off += size_t(n);
  }
}

void TFakeCommDevice::Send(const std::string& Bytes) {
  std::string marked;
  marked.reserve(Bytes.size());
  for (char c : Bytes) {
    marked += c;
    // A data byte 0xFF is doubled so that it is not taken for a mark: 41 FF goes out as 41 FF FF.
    if (static_cast<unsigned char>(c) == 0xFF) marked += c;
  }
  WriteMarked(marked);
}

void TFakeCommDevice::SendWithParityError(char C) {
  {
    std::lock_guard<std::mutex> g(FLock);
    ++FCounters.Parity;
  }
  // The length 2 is needed because the zero byte would end a C string. For 'A' the port receives
  // FF 00 41.
  WriteMarked(std::string("\xFF\x00", 2) + C);
}

void TFakeCommDevice::SendWithFramingError(char C) {
  {
    std::lock_guard<std::mutex> g(FLock);
    ++FCounters.Frame;
  }
  // These are the same bytes as for a parity error; only the counter raised above tells the two
  // apart.
  WriteMarked(std::string("\xFF\x00", 2) + C);
}

void TFakeCommDevice::SendBreak() {
  {
    std::lock_guard<std::mutex> g(FLock);
    ++FCounters.Break;
  }
  WriteMarked(std::string("\xFF\x00\x00", 3));
}

void TFakeCommDevice::Overrun() {
  {
    std::lock_guard<std::mutex> g(FLock);
    ++FCounters.Overrun;
  }
  // A loss puts no bytes on the socket, so without the signal nothing would wake the port.
  Signal();
}

void TFakeCommDevice::SetModemLines(DWORD Status) {
  {
    std::lock_guard<std::mutex> g(FLock);
    // XOR leaves the bits that differ. CTS going on and off again counts twice, while a ring
    // counts once, when it ends; repeating the same status counts nothing.
    DWORD changed = Status ^ FModem;
    if (changed & MS_CTS_ON) ++FCounters.Cts;
    if (changed & MS_DSR_ON) ++FCounters.Dsr;
    if (changed & MS_RLSD_ON) ++FCounters.Rlsd;
    if ((changed & MS_RING_ON) && !(Status & MS_RING_ON)) ++FCounters.Ring; // trailing edge
    FModem = Status;
  }
  Signal();
}

// Shuts the connection down but keeps the descriptor, which the destructor still closes.
void TFakeCommDevice::Hangup() { ::shutdown(FPeer, SHUT_RDWR); }

bool TFakeCommDevice::Dtr() const {
  std::lock_guard<std::mutex> g(FLock);
  return FDtr;
}

bool TFakeCommDevice::Rts() const {
  std::lock_guard<std::mutex> g(FLock);
  return FRts;
}

bool TFakeCommDevice::BreakOn() const {
  std::lock_guard<std::mutex> g(FLock);
  return FBreak;
}

DCB TFakeCommDevice::AppliedState() const {
  std::lock_guard<std::mutex> g(FLock);
  return FDcb;
}

void TFakeCommDevice::SetModemError(int Errno) {
  std::lock_guard<std::mutex> g(FLock);
  FModemError = Errno;
}
