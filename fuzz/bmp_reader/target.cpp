// BMP data through the reader and, when it reads, through a bitmap and the writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    TImageData img = ReadBmp(bytes);
    if (img.Pixels.size() != size_t(img.Width) * size_t(img.Height)) __builtin_trap();
    TBitmap b;
    TStringStream s(bytes);
    b.LoadFromStream(&s);
    TStringStream out("");
    b.SaveToStream(&out);
  } catch (const EInvalidGraphic&) {}
  return 0;
}
