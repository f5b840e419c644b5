// Serial reply bytes, arriving in pieces, accumulated and decoded into the register table.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/core/DeviceRegisterTable.h"
#include "app/core/ModbusRtu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const size_t Piece = 1 + Data[0] % 16;
  TModbusReplyAccumulator Reply;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  for (size_t Pos = 0; Pos < Bytes.size(); Pos += Piece) Reply.Append(Bytes.substr(Pos, Piece));
  if (Reply.ByteCount() > TModbusReplyAccumulator::MaxBytes) std::abort();
  static const std::unique_ptr<TDeviceRegisterTable> Table =
      std::make_unique<TDeviceRegisterTable>();
  Table->SetCurrentRegister(0);
  try {
    Table->DecodeRegisterFrame(Reply.ReceiveText());
  } catch (const EAbort&) {
    // not a frame the decoder can read; nothing more to check
  }
  // A reply checks to zero exactly when its last two bytes are its CRC.
  if (Bytes.size() >= 2 && Bytes.size() <= TModbusReplyAccumulator::MaxBytes) {
    const Word Crc = ModbusCrc(Bytes.substr(0, Bytes.size() - 2));
    const Word Sent = Word(uint8_t(Bytes[Bytes.size() - 2]) | uint8_t(Bytes.back()) << 8);
    if ((ModbusCrc(Bytes) == 0) != (Crc == Sent)) std::abort();
  }
  return 0;
}
