// JPEG data through the decoder: errors must come back as exceptions, never end the process.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    TImageData img = ReadJpeg(bytes);
    if (img.Pixels.size() != size_t(img.Width) * size_t(img.Height)) __builtin_trap();
  } catch (const EInvalidGraphic&) {}
  return 0;
}
