#pragma once
// Modbus RTU as the local device screen speaks it: a function 3 read request, a function 6 write
// that carries four value bytes (the device's 32-bit registers), CRC-16/MODBUS, and the reply
// bytes accumulated as frame text ("$"-terminated decimal bytes) for the register table.

#include <string_view>

#include "platform/rtl/System.h"

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final xor. The low byte goes on
// the line first.
Word ModbusCrc(std::string_view Bytes);

// Address, 3, 0, first register (low 8 bits), 0, count (low 8 bits), CRC low, CRC high.
AnsiString BuildModbusReadRequest(Integer Address, Integer FirstRegister, Integer Count);
// 1, 6, 0, register (low 8 bits), the four value bytes (low 8 bits each), CRC low, CRC high.
AnsiString BuildModbusWriteRequest(Integer Register, const Integer (&Values)[4]);

// The received bytes of one reply, as the frame text the register table decodes.
class TModbusReplyAccumulator {
public:
  // A reply of function 3 is at most 5 + 255 bytes; bytes beyond this limit are not kept.
  static constexpr size_t MaxBytes = 1024;

  // Appends each byte as its decimal value and "$". Returns false when bytes had to be dropped.
  bool Append(std::string_view Bytes);
  const AnsiString& ReceiveText() const { return FText; }
  size_t ByteCount() const { return FCount; }
  bool Pending() const { return FCount > 0; }
  void Clear();

private:
  AnsiString FText;
  size_t FCount = 0;
};
