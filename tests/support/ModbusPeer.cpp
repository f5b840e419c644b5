/*
 * Serves Modbus requests on a thread of its own and can spoil the answers on their way out. Run
 * takes a request from the line with one libmodbus context, has a second one write the answer into
 * a pipe, reads it back and sends it on as SetReply chose. The detour through the pipe lets a
 * finished frame be cut or altered before the line sees it.
 */
#include "tests/support/ModbusPeer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <modbus/modbus.h>
#include <stdexcept>

uint16_t ModbusRtuCrc(const std::string& Bytes) {
  uint16_t crc = 0xFFFF;
  for (unsigned char b : Bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i)
      crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

std::string ModbusReadRequest(int Unit, int First, int Count) {
  std::string r = {char(Unit),        3, char(First >> 8), char(First & 0xFF), char(Count >> 8),
                   char(Count & 0xFF)};
  const uint16_t crc = ModbusRtuCrc(r);
  // Low byte first, unlike the address and the count above.
  r += char(crc & 0xFF);
  r += char(crc >> 8);
  return r;
}

TModbusPeer::TModbusPeer() {
  FCtx = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1); // the descriptors are set below
  FReply = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
  FMap = modbus_mapping_new(0, 0, 64, 0);
  for (int i = 0; i < 64; ++i) FMap->tab_registers[i] = uint16_t(0x4100 + i);
  if (::pipe2(FPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ::fcntl(FPipe[0], F_SETFL, O_NONBLOCK);
  modbus_set_slave(FCtx, 1);
  modbus_set_slave(FReply, 1);
  modbus_set_socket(FCtx, FLine.Master());
  modbus_set_socket(FReply, FPipe[1]);
  modbus_set_indication_timeout(FCtx, 0, 50000); // lets the loop see the stop flag
  FThread = std::thread([this] { Run(); });
}

TModbusPeer::~TModbusPeer() {
  // The loop uses both contexts, the map and the pipe, so it is joined before they go.
  FStop = true;
  FThread.join();
  modbus_mapping_free(FMap);
  modbus_free(FCtx); // the pty belongs to FLine
  modbus_free(FReply);
  ::close(FPipe[0]);
  ::close(FPipe[1]);
}

void TModbusPeer::SetReply(TReply Mode, size_t SplitAt, int PauseMs) {
  // The mode is stored last: a loop that sees the new mode also finds its split point and pause.
  FSplitAt = SplitAt;
  FPauseMs = PauseMs;
  FMode = Mode;
}

void TModbusPeer::Run() {
  uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
  while (!FStop) {
    const int rc = modbus_receive(FCtx, query);
    if (rc <= 0) continue;
    ++FRequests;
    if (modbus_reply(FReply, query, rc, FMap) <= 0) continue; // not for this unit
    char buf[MODBUS_RTU_MAX_ADU_LENGTH];
    // The read end is non-blocking: an empty pipe gives -1 instead of holding the thread away from
    // FStop.
    const ssize_t n = ::read(FPipe[0], buf, sizeof buf);
    if (n <= 0) continue;
    std::string reply(buf, size_t(n));
    const int fd = FLine.Master();
    switch (TReply(FMode.load())) {
    case rpWhole: (void)!::write(fd, reply.data(), reply.size()); break;
    case rpSplit: {
      // Clamped to the frame: with SplitAt 100, a 7-byte reply goes out whole before the pause and
      // nothing follows it.
      const size_t at = std::min(FSplitAt.load(), reply.size());
      (void)!::write(fd, reply.data(), at);
      std::this_thread::sleep_for(std::chrono::milliseconds(FPauseMs.load()));
      (void)!::write(fd, reply.data() + at, reply.size() - at);
      break;
    }
    case rpBadCrc:
      reply.back() = char(reply.back() ^ 0x5A);
      (void)!::write(fd, reply.data(), reply.size());
      break;
    case rpSilent: break;
    }
  }
}
