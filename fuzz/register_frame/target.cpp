// Frame texts through the register decoder. The first two bytes set the start register.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/core/DeviceRegisterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  const int Start = int(int16_t(uint16_t(Data[0] | Data[1] << 8)));
  // One table for every run: the decoder writes address 1 only, which is reset before each run.
  static const std::unique_ptr<TDeviceRegisterTable> Table =
      std::make_unique<TDeviceRegisterTable>();
  Table->ResetAddress(1);
  Table->SetCurrentRegister(Start);
  size_t Stored = 0;
  try {
    Stored =
        Table->DecodeRegisterFrame(AnsiString(reinterpret_cast<const char*>(Data + 2), Size - 2))
            .size();
  } catch (const EAbort&) {
    // a malformed field ends the frame; what was stored stays
    Stored = size_t(Table->CurrentRegister() - Start);
  }
  if (Table->CurrentRegister() - Start != int(Stored)) std::abort();
  if (Stored > 0 && (Start < 0 || Table->CurrentRegister() > 256)) std::abort();
  for (int a = 2; a <= 250; a += 31)
    if (Table->Value(a, 0) != -1.0) std::abort();
  return 0;
}
