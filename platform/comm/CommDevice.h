#pragma once
// What a serial port stands on: a device that moves bytes through a non-blocking descriptor and
// answers line-control calls. The real one is a terminal device driven by termios and ioctl; tests
// install a fake one (tests/support/FakeCommDevice.h) through the device table. Both deliver input
// in the marked form of the terminal driver (0xFF 0x00 c for a byte received with an error,
// 0xFF 0x00 0x00 for a break, 0xFF 0xFF for a data byte 0xFF), which the port decodes.

#include <memory>
#include <string>

#include "platform/comm/CommTypes.h"

// Counts of line events since the device was opened (the driver's interrupt counters).
struct TCommCounters {
  DWORD Cts = 0, Dsr = 0, Ring = 0, Rlsd = 0;
  DWORD Frame = 0, Parity = 0, Overrun = 0, Break = 0;
};

class TCommDevice {
public:
  virtual ~TCommDevice() = default;
  // Non-blocking descriptor for read and write; polled by the port's worker.
  virtual int Fd() const = 0;
  // A descriptor that becomes readable when modem lines or counters changed without data, or
  // -1 when the device has none (then the port samples the counters while it needs them).
  virtual int SignalFd() const { return -1; }
  // Drains SignalFd after it was reported readable.
  virtual void AckSignal() {}

  // Each call returns 0 or an errno value. ENOTTY and EINVAL mean the device lacks the function
  // (a pseudo-terminal has no modem lines); the port treats that as "nothing to do".
  virtual int ApplyState(const DCB& Dcb) = 0;
  // Reads the present line settings into Dcb (speed, byte size, parity, stop bits, flow).
  virtual int ReadState(DCB& Dcb) = 0;
  virtual int ModemStatus(DWORD& Status) = 0; // MS_* bits
  virtual int SetDtr(bool On) = 0;
  virtual int SetRts(bool On) = 0;
  virtual int SetBreak(bool On) = 0;
  virtual int Counters(TCommCounters& Counters) = 0;
  virtual int OutputQueue(DWORD& Bytes) = 0;
  virtual int Flush(bool Input, bool Output) = 0;
  // Suspends (false) or resumes (true) output as if XOFF or XON had been received.
  virtual int SetOutputFlow(bool On) = 0;
};

// Opens a terminal device by path, exclusively (TIOCEXCL and an exclusive flock), in raw mode.
// Returns null and sets Error to a Windows code: 2 when the path does not exist, 5 when the
// device is in use or not accessible, 87 when the path is not a terminal.
std::unique_ptr<TCommDevice> OpenTermiosDevice(const std::string& Path, DWORD& Error);
