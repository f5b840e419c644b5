// The wave reader on arbitrary bytes: it must either refuse with EMCIDeviceError or return
// whole frames within the input.
#include <cstdlib>

#include "platform/media/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    TWaveData w = ParseWave(Data, Size);
    if (w.Samples.size() > Size || w.Samples.size() % w.Format.BlockAlign() != 0) std::abort();
  } catch (const EMCIDeviceError&) {}
  return 0;
}
