// FIXME: placeholder bridge until the drawing layer's DC and region calls are merged; it
// draws nothing and treats every region as empty.

#include "platform/user/WinUserDC_internal.h"

namespace detail {
TRectSet RegionRects(HRGN) { return TRectSet(); }
void SetRegionRects(HRGN, const TRectSet&) {}
HDC CreateWindowDCFor(TWnd*, bool, const TRectSet&) { return nullptr; }
HDC CreateScreenDC() { return nullptr; }
void ReleaseWindowDC(TWnd*, HDC) {}
void ScrollWindowPixels(TWnd*, const TRectSet&, int, int) {}
bool RegionContains(HRGN, TPoint) { return true; }
void InvertCaretRect(TWnd*, const TRect&) {}
void DestroyRegion(HRGN) {}
bool EraseBackground(TWnd*, HDC) { return false; }
void PaintNonClient(TWnd*) {}
} // namespace detail
