#pragma once
// Entry points for the layers that own surfaces: the windowing layer creates the DC of a window
// on the cairo surface of its top-level window, the printing layer on a page surface. Only
// platform code includes this header.

#include <functional>

#include "platform/gdi/Gdi.h"

typedef struct _cairo_surface cairo_surface_t;

// A DC drawing on Surface (an ARGB32 image surface; the DC holds a reference). Device point (0,0)
// of the DC is Origin on the surface. VisibleRgn, in the DC's device coordinates, bounds every
// drawing on top of the clip region; null means the whole surface. The region is copied.
// Released with DeleteDC.
HDC CreateDCForSurface(cairo_surface_t* Surface, TPoint Origin, HRGN VisibleRgn);
// Moves the origin or replaces the visible region of such a DC (window moved, siblings changed).
void SetDCOrigin(HDC DC, TPoint Origin);
void SetDCVisibleRgn(HDC DC, HRGN VisibleRgn);
TPoint GetDCOrigin(HDC DC);
// The surface a DC draws on (the selected bitmap's for a memory DC); borrowed.
cairo_surface_t* GetDCSurface(HDC DC);
// The ARGB32 image surface of a bitmap; borrowed. A bitmap made from a surface holds a reference.
cairo_surface_t* GetBitmapSurface(HBITMAP Bitmap);
HBITMAP CreateBitmapFromSurface(cairo_surface_t* Surface);
// A printer DC: LOGPIXELS and page sizes as given; drawing goes to Surface (a PDF page surface
// supplied by the printing layer) through cairo, raster operations other than copy excepted.
HDC CreatePrinterDCForSurface(cairo_surface_t* Surface, int PixelsPerInch, TSize PageSize);
// The page of a printer DC: Physical is the sheet in device pixels at PixelsPerInch, Printable
// the printable area on it. Device point (0,0) is Printable's top-left corner (PHYSICALOFFSETX/Y),
// HORZRES and VERTRES are Printable's size and drawing is clipped to it. The surface counts in
// points (72 per inch).
struct TPrinterPage {
  int PixelsPerInch = 600;
  TSize Physical;
  TRect Printable;
};
HDC CreatePrinterDC(cairo_surface_t* Surface, const TPrinterPage& Page);
// A new page geometry, from the next drawing on (the printing layer calls it between pages).
void SetPrinterDCPage(HDC DC, const TPrinterPage& Page);
// The surface a printer DC draws on from now on (the DC takes a reference and drops the old one).
void SetPrinterDCSurface(HDC DC, cairo_surface_t* Surface);
// Draws what a printer DC holds back onto its surface. A printer DC gathers solid fills and
// texts into few operations and draws them before any other drawing, when its page geometry or
// surface changes, when GetDCSurface is asked and when it is deleted; the printing layer calls
// this before it shows the page.
void FlushPrinterDC(HDC DC);
// Lets a DC on a surface with pixels hold back the texts it draws inside its clip, in runs of
// one font and colour drawn at once, as a printer DC does: the windowing layer asks it for the DC
// of a paint, whose texts are many and short. What the DC paints stays the same: the held texts
// are drawn before any drawing through cairo, before a fill or copy on the DC that meets them,
// before the DC's pixels are read and when the DC is deleted. Off again: what is held is drawn.
void SetDCHoldsTexts(HDC DC, bool Hold);
// Draws what the DCs on Surface hold, for a layer about to read or move the surface's pixels
// itself (a window scrolled); a new DC on a surface does so first too.
void FlushSurfaceTexts(cairo_surface_t* Surface);
// Called once when DeleteDC releases DC, before the DC goes (the printing layer ends the DC's job
// there). Replaces an earlier hook.
void SetDCDeleteHook(HDC DC, std::function<void()> Hook);
// Makes a memory DC stand for the screen: HORZRES and VERTRES answer ScreenSize instead of the
// size of the selected bitmap (the windowing layer's GetDC(0)).
void SetScreenDCSize(HDC DC, TSize ScreenSize);
