// Theme files: any bytes either parse within the file's bounds or are refused as malformed;
// a parsed image decodes or raises the bitmap loader's error, never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controls/skin/SUIThemeFile.h"
#include "controls/skin/SUIThemes.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::unique_ptr<TsuiThemeFileReader> r;
  try {
    r = TsuiThemeFileReader::FromBytes(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EsuiThemeFile&) {
    return 0; // refused as malformed: the expected outcome for most inputs
  }
  for (int key = 1; key <= SUI_THEME::KEY_COUNT; ++key) {
    (void)r->GetInt(ThemeKeyName(key));
    (void)r->GetBool(ThemeKeyName(key));
    if (TMemoryStream* s = r->GetImage(ThemeKeyName(key))) {
      try {
        TBitmap b;
        b.LoadFromStream(s);
      } catch (const Exception&) {
        // Bytes that are no bitmap raise the loader's error; that is its contract.
      }
    }
  }
  return 0;
}
