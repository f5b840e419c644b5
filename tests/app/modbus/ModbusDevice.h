#pragma once
// A Modbus RTU device on the far end of a pty pair, served by libmodbus, for the tests of the
// local device screen: its session and its form.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <modbus/modbus.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/ModbusRtu.h"
#include "tests/support/PtyLine.h"

// The device at the far end of the line: unit 1 with 256 sixteen-bit registers served by
// libmodbus. Requests are framed by their function: 3 is the standard eight-byte read, 6 the
// device's ten-byte write of a 32-bit register (register r takes the first two value bytes and
// r + 1 the last two, each stored by libmodbus's handling of function 6; the device echoes the
// request). A frame whose CRC does not check is dropped, as a device drops noise.
class TModbusDevice {
public:
  TModbusDevice() {
    FCtx = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1); // the descriptor is set below
    FMap = modbus_mapping_new(0, 0, 256, 0);
    modbus_set_slave(FCtx, 1);
    modbus_set_socket(FCtx, FLine.Master());
    FSink = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
    modbus_set_slave(FSink, 1);
    FSinkFd = ::open("/dev/null", O_WRONLY);
    modbus_set_socket(FSink, FSinkFd);
    FThread = std::thread([this] { Run(); });
  }
  ~TModbusDevice() {
    FStop = true;
    FThread.join();
    modbus_mapping_free(FMap);
    modbus_free(FCtx); // the pty belongs to FLine
    modbus_free(FSink);
    ::close(FSinkFd);
  }
  TModbusDevice(const TModbusDevice&) = delete;
  TModbusDevice& operator=(const TModbusDevice&) = delete;

  const std::string& SlavePath() const { return FLine.SlavePath(); }
  void SetRegister(int I, uint16_t V) {
    std::lock_guard<std::mutex> g(FLock);
    FMap->tab_registers[I] = V;
  }
  uint16_t Register(int I) const {
    std::lock_guard<std::mutex> g(FLock);
    return FMap->tab_registers[I];
  }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> g(FLock);
    return FRequests;
  }

private:
  void Run() {
    std::string pending;
    while (!FStop) {
      pollfd p{FLine.Master(), POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[512];
      ssize_t n = ::read(FLine.Master(), buf, sizeof buf);
      if (n <= 0) continue;
      pending.append(buf, size_t(n));
      for (;;) {
        if (pending.size() < 2) break;
        const size_t len = pending[1] == 3 ? 8 : pending[1] == 6 ? 10 : 0;
        if (len == 0) {
          pending.clear(); // a function this device does not know: resync on silence
          break;
        }
        if (pending.size() < len) break;
        std::string frame = pending.substr(0, len);
        pending.erase(0, len);
        Answer(frame);
      }
    }
  }
  void Answer(const std::string& Frame) {
    std::lock_guard<std::mutex> g(FLock);
    FRequests.push_back(Frame);
    if (ModbusCrc(Frame) != 0 || Frame[0] != 1) return;
    const auto* req = reinterpret_cast<const uint8_t*>(Frame.data());
    if (req[1] == 3) {
      modbus_reply(FCtx, req, int(Frame.size()), FMap); // the reply goes out on the line
      return;
    }
    // The 32-bit write: libmodbus's own handling of function 6 stores each half (its standard
    // replies go to the sink), and the device echoes the whole request.
    uint8_t half[8] = {1, 6, 0, req[3], req[4], req[5], 0, 0};
    modbus_reply(FSink, half, 8, FMap);
    half[3] = uint8_t(req[3] + 1);
    half[4] = req[6];
    half[5] = req[7];
    modbus_reply(FSink, half, 8, FMap);
    (void)!::write(FLine.Master(), Frame.data(), Frame.size());
  }

  TPtyLine FLine;
  modbus_t* FCtx;
  modbus_t* FSink; // replies nobody reads
  int FSinkFd;
  modbus_mapping_t* FMap;
  mutable std::mutex FLock;
  std::vector<std::string> FRequests;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};
