#pragma once
// A serial device without hardware, for the tests of the serial line and of its callers; a port
// opens it through the device table (SetCommDeviceFactory) or OpenCommDevice.

#include <mutex>
#include <string>

#include "platform/comm/CommDevice.h"

// The far side is a socket: bytes written by the port arrive at PeerFd(), bytes sent with Send()
// arrive at the port. Line events are injected.
class TFakeCommDevice : public TCommDevice {
public:
  TFakeCommDevice();
  ~TFakeCommDevice() override;

  int Fd() const override { return FFd; }
  int SignalFd() const override { return FSignal; }
  void AckSignal() override;
  int ApplyState(const DCB& Dcb) override;
  int ReadState(DCB& Dcb) override;
  int ModemStatus(DWORD& Status) override;
  int SetDtr(bool On) override;
  int SetRts(bool On) override;
  int SetBreak(bool On) override;
  int Counters(TCommCounters& Counters) override;
  int OutputQueue(DWORD& Bytes) override;
  int Flush(bool Input, bool Output) override;
  int SetOutputFlow(bool On) override;

  // The test's side.
  int PeerFd() const { return FPeer; }
  void Send(const std::string& Bytes); // data bytes as the line delivered them
  void SendWithParityError(char C);    // one byte received with a parity error
  void SendWithFramingError(char C);   // one byte received with a framing error
  void SendBreak();                    // a break condition on the line
  void Overrun();                      // the receiver lost bytes
  void SetModemLines(DWORD Status);    // MS_* bits; changes count; ring counts when it ends
  void Hangup();                       // the device disappears: the port sees a hang-up
  // Output side seen by the test.
  bool Dtr() const;
  bool Rts() const;
  bool BreakOn() const;
  DCB AppliedState() const;
  // When set, calls that touch modem lines fail with this errno (0 = they work).
  void SetModemError(int Errno);

private:
  void Signal();
  void WriteMarked(const std::string& Bytes);

  mutable std::mutex FLock;
  int FFd = -1, FPeer = -1, FSignal = -1;
  DCB FDcb;
  DWORD FModem = 0;
  TCommCounters FCounters;
  bool FDtr = false, FRts = false, FBreak = false;
  int FModemError = 0;
};
