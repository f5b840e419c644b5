#pragma once
// Drawing calls of printer DCs for a report's pages: a page holds thousands of small cells, each
// drawn through several GDI calls, and these do the common ones in one call. What they draw is
// what the GDI calls named in each would draw, in the same order; on any other DC they draw
// nothing and say false, and the caller draws through those calls.

#include "platform/gdi/Gdi.h"

// Fills Rects (logical coordinates) one after another in Color, as FillRect with a solid brush
// of that colour fills each on a DC without pixels (a printer's page). False on a DC with pixels,
// without a surface or recording its calls.
bool FillPrinterRects(HDC DC, const TRect* Rects, int Count, COLORREF Color);
