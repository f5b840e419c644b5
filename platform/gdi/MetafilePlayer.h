#pragma once
// Playing Windows metafiles (WMF, with or without the placeable header, and EMF) on a DC of the
// drawing layer. Only the drawing layer's sources include this header.

#include <string_view>

#include "platform/gdi/Gdi.h"

// The picture frame a metafile's header gives, in pixels at 96 per inch. Enhanced is true for an
// EMF. Throws EInvalidGraphic for a frame whose width or height does not fit an Integer in the
// units of the header; a frame whose right or bottom lies before its left or top has no size.
// Without a frame (a WMF without the placeable header) Size is 0 x 0.
struct TMetafileFrame {
  bool Enhanced = false;
  TSize Size;
};
TMetafileFrame ReadMetafileFrame(std::string_view Data);

// Draws the records of Data so that the picture's frame fills Rect (logical coordinates of DC),
// clipped to Rect and to the DC's clip. Records it does not know are skipped; every length, count
// and index is checked against the data, and shapes far outside the visible area are cut to it
// first, so hostile data neither reads outside Data nor allocates beyond what the visible area
// needs. The DC's state is left as it was.
void PlayMetafileData(HDC DC, std::string_view Data, const TRect& Rect);
