#pragma once
// The standard preview window for the grid link's tests, in a unit of its own: the preview form's
// header and the grid's headers cannot share one translation unit (both name an enumerator
// sbpNone).

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class IdxPSPreviewWindow;

// The standard preview form registered as the preview window class while the scope lasts.
class TStdPreviewScope {
public:
  TStdPreviewScope();
  ~TStdPreviewScope();
  TStdPreviewScope(const TStdPreviewScope&) = delete;
  TStdPreviewScope& operator=(const TStdPreviewScope&) = delete;

private:
  bool FRegistered = false;
};

// Pixels (0xRRGGBB), row by row.
struct TPagePixels {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint32_t At(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
};
// The page the preview window shows, as its preview control shows it: the control's pixels (the
// window's border included) and the bounds of the first page in them.
struct TPreviewPagePixels : TPagePixels {
  TRect Page;
};
// The window set to W x H, its first page at the zoom in per cent, painted.
TPreviewPagePixels ShownPage(IdxPSPreviewWindow* AWindow, int W, int H, int Zoom);
void ClosePreview(IdxPSPreviewWindow* AWindow);
