/*
 * Builds request frames as raw bytes closed by their CRC, and turns reply bytes into decimal text
 * while counting them.
 */
#include "app/core/ModbusRtu.h"

#include "platform/rtl/SysUtils.h"

Word ModbusCrc(std::string_view Bytes) {
  Word Crc = 0xFFFF;
  for (unsigned char B : Bytes) {
    Crc ^= B;
    // Bits leave at the low end; the polynomial is applied only when the bit shifted out was 1.
    for (int i = 0; i < 8; ++i) Crc = (Crc & 1) ? Word((Crc >> 1) ^ 0xA001) : Word(Crc >> 1);
  }
  return Crc;
}

namespace {

// With the low byte first, ModbusCrc over the whole frame gives 0, which is how the session checks
// a reply.
AnsiString WithCrc(AnsiString Request) {
  const Word Crc = ModbusCrc(Request);
  Request += char(Crc & 0xFF);
  Request += char(Crc >> 8);
  return Request;
}

} // namespace

AnsiString BuildModbusReadRequest(Integer Address, Integer FirstRegister, Integer Count) {
  const char Bytes[] = {char(Address & 0xFF),       3, 0,
                        char(FirstRegister & 0xFF), 0, char(Count & 0xFF)};
  // The explicit size is needed because the frame contains zero bytes, which would end a C string.
  return WithCrc(AnsiString(Bytes, sizeof Bytes));
}

AnsiString BuildModbusWriteRequest(Integer Register, const Integer (&Values)[4]) {
  const char Bytes[] = {1,
                        6,
                        0,
                        char(Register & 0xFF),
                        char(Values[0] & 0xFF),
                        char(Values[1] & 0xFF),
                        char(Values[2] & 0xFF),
                        char(Values[3] & 0xFF)};
  return WithCrc(AnsiString(Bytes, sizeof Bytes));
}

bool TModbusReplyAccumulator::Append(std::string_view Bytes) {
  bool All = true;
  for (unsigned char B : Bytes) {
    // Bytes before the limit stay stored even when the rest of the same call is dropped.
    if (FCount >= MaxBytes) {
      All = false;
      break;
    }
    // Bytes 1, 3 and 200 become "1$3$200$", while FCount rises by 3, not by the text's length.
    FText += IntToStr(Int64(B));
    FText += '$';
    ++FCount;
  }
  return All;
}

void TModbusReplyAccumulator::Clear() {
  FText.clear();
  FCount = 0;
}
