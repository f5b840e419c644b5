#pragma once
// The bridge between the window layer and the drawing layer: window surfaces, window DCs,
// regions as rectangle sets, and the default painting of backgrounds and frames.

#include "platform/user/WinUser_internal.h"

typedef struct _cairo_surface cairo_surface_t;

namespace detail {
// The surface of a top-level window, created or resized to the window's size on demand.
cairo_surface_t* WindowSurface(TWnd* Top);
// The rectangles of a drawing-layer region; SetRegionRects replaces a region's contents.
TRectSet RegionRects(HRGN Rgn);
void SetRegionRects(HRGN Rgn, const TRectSet& Rects);
// A DC on W's top-level surface with its origin at W's client (Client) or window top-left,
// clipped to Visible (in the same coordinates).
HDC CreateWindowDCFor(TWnd* W, bool Client, const TRectSet& Visible);
HDC CreateScreenDC();
void ReleaseWindowDC(TWnd* W, HDC DC);
// Moves the pixels that land on Dest (W's client coordinates) by DX, DY on W's surface.
void ScrollWindowPixels(TWnd* W, const TRectSet& Dest, int DX, int DY);
} // namespace detail
