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

// Moves R's corners to the logical points of the device pixels they fall on, as LPtoDP and then
// DPtoLP of its top left and bottom right corners do, on any DC; false without a DC.
bool SnapToDevicePixels(HDC DC, TRect* R);

// A text in a font of its own, the DC's font staying selected. GetPrinterTextMetrics and
// GetPrinterCharWidths answer as GetTextMetrics and GetCharWidth32 with Font selected.
// PrinterTextOut draws one line as SelectObject(Font), SetTextColor(Color),
// SetBkMode(TRANSPARENT) and SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP), then, when
// RectVisible(Band), TabbedTextOut(X, Y, Text, Count, 0, nullptr, X) with ExpandTabs, else
// TextOut(X, Y, Text, Count), and the DC's font, colour, mode and alignment put back. False on
// the DCs FillPrinterRects refuses and for a font that is not one.
bool GetPrinterTextMetrics(HDC DC, HFONT Font, TEXTMETRIC* Metrics);
bool GetPrinterCharWidths(HDC DC, HFONT Font, unsigned First, unsigned Last, int* Widths);
bool PrinterTextOut(HDC DC, HFONT Font, COLORREF Color, const TRect& Band, int X, int Y,
                    const char* Text, int Count, bool ExpandTabs);
