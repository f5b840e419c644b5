// ICO data through the reader, the icon class and the writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/rtl/Streams.h"

// Input refused with EInvalidGraphic ends quietly as a normal run; accepted images have their
// buffer sizes checked and go through WriteIco and back before TIcon loads the original bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    std::vector<TImageData> images = ReadIco(bytes);
    // A 2 x 3 image must hold 6 pixels and a mask of either 0 or 6 entries; any other size traps.
    for (const TImageData& i : images)
      if (i.Pixels.size() != size_t(i.Width) * size_t(i.Height) ||
          (!i.Mask.empty() && i.Mask.size() != i.Pixels.size()))
        __builtin_trap();
    ReadIco(WriteIco(images));
    TIcon icon;
    TStringStream s(bytes);
    icon.LoadFromStream(&s);
  } catch (const EInvalidGraphic&) {}
  return 0;
}
