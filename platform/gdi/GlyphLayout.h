#pragma once
// The classic button layout of a glyph and its caption: side by side (glyph left or right) or
// one above the other (glyph on top or below), centred across the other axis. Along the layout's
// axis a Margin of -1 centres the pair and a Spacing of -1 spreads the space; both -1 give three
// equal gaps. Without a caption or a glyph there is no spacing.

#include "platform/gdi/GdiTypes.h"

struct TGlyphPlacement {
  TPoint Glyph; // top left of the glyph, relative to the client's top left
  TPoint Text;  // top left of the caption, likewise
};

TGlyphPlacement PlaceGlyphAndText(const TSize& Client, const TSize& Glyph, const TSize& Text,
                                  bool Horizontal, bool GlyphFirst, int Margin, int Spacing);
