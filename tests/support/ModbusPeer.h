#pragma once
// A Modbus RTU unit served by libmodbus on the master side of a pty pair, for the serial
// port's tests and benchmarks: unit 1 with 64 holding registers (register i holds 0x4100 + i).
// libmodbus frames each request and builds each reply; the unit then sends the reply as its
// Reply mode says: whole, in two parts with a pause between, with its CRC spoiled, or not at
// all. Stopped and joined with the object.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "tests/support/PtyLine.h"

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

// CRC-16 of Modbus RTU; a frame followed by its own CRC gives 0.
uint16_t ModbusRtuCrc(const std::string& Bytes);
// Unit, function 3, Count registers from First, and the CRC.
std::string ModbusReadRequest(int Unit, int First, int Count);

class TModbusPeer {
public:
  enum TReply { rpWhole, rpSplit, rpBadCrc, rpSilent };
  TModbusPeer();
  ~TModbusPeer();
  TModbusPeer(const TModbusPeer&) = delete;
  TModbusPeer& operator=(const TModbusPeer&) = delete;

  const std::string& SlavePath() const { return FLine.SlavePath(); }
  // How the next replies go out; rpSplit sends the first SplitAt bytes, waits PauseMs, then
  // the rest.
  void SetReply(TReply Mode, size_t SplitAt = 0, int PauseMs = 0);
  int Requests() const { return FRequests.load(); } // requests libmodbus framed

private:
  void Run();

  TPtyLine FLine;
  modbus_t* FCtx;   // reads the requests from the line
  modbus_t* FReply; // writes the replies into FPipe, from where the unit sends them
  modbus_mapping_t* FMap;
  int FPipe[2] = {-1, -1};
  std::atomic<int> FMode{rpWhole};
  std::atomic<size_t> FSplitAt{0};
  std::atomic<int> FPauseMs{0};
  std::atomic<int> FRequests{0};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};
