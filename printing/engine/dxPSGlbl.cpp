/*
 * Holds the design-time flag and measures the check-box glyph once, on the first call of either
 * size function; both sizes stay 0 if the system bitmap cannot be loaded or queried.
 */
#include "printing/engine/dxPSGlbl.h"

#include "platform/gdi/Gdi.h"

bool IsDesignTime = false;

namespace {

struct TCheckGlyphSize {
  int Width = 0, Height = 0;
  TCheckGlyphSize() {
    HBITMAP bitmap = LoadBitmap(0, OBM_CHECKBOXES);
    BITMAP info{};
    if (bitmap && GetObject(bitmap, sizeof info, &info)) {
      Width = info.bmWidth / 4;
      Height = info.bmHeight / 3;
    }
    if (bitmap) DeleteObject(bitmap);
  }
};

const TCheckGlyphSize& CheckGlyphSize() {
  static const TCheckGlyphSize size;
  return size;
}

} // namespace

int CheckGlyphWidth() { return CheckGlyphSize().Width; }
int CheckGlyphHeight() { return CheckGlyphSize().Height; }
