/*
 * Centres glyph and caption across the layout axis, resolves Margin and Spacing along it, then
 * places the pair from the near or the far edge.
 */
#include "platform/gdi/GlyphLayout.h"

TGlyphPlacement PlaceGlyphAndText(const TSize& Client, const TSize& Glyph, const TSize& Text,
                                  bool Horizontal, bool GlyphFirst, int Margin, int Spacing) {
  TGlyphPlacement p;
  if (Horizontal) {
    p.Glyph.Y = (Client.cy - Glyph.cy + 1) / 2;
    p.Text.Y = (Client.cy - Text.cy + 1) / 2;
  } else {
    p.Glyph.X = (Client.cx - Glyph.cx + 1) / 2;
    p.Text.X = (Client.cx - Text.cx + 1) / 2;
  }
  // Done before the -1 tests, so that with a Margin of -1 a lone part is centred, not set at a
  // third.
  if (Text.cx == 0 || Glyph.cx == 0) Spacing = 0;
  // The sizes along the layout's axis.
  const int client = Horizontal ? Client.cx : Client.cy;
  const int glyph = Horizontal ? Glyph.cx : Glyph.cy;
  const int text = Horizontal ? Text.cx : Text.cy;
  if (Margin == -1) {
    if (Spacing == -1) {
      // Client 100, glyph 16 and text 40 give two gaps of 44 / 3 = 14 and leave 16 at the end.
      Margin = (client - (glyph + text)) / 3;
      Spacing = Margin;
    } else {
      Margin = (client - (glyph + Spacing + text) + 1) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = (client - Margin - glyph - text) / 2;
  }
  int& glyphAt = Horizontal ? p.Glyph.X : p.Glyph.Y;
  int& textAt = Horizontal ? p.Text.X : p.Text.Y;
  if (GlyphFirst) {
    glyphAt = Margin;
    textAt = glyphAt + glyph + Spacing;
  } else {
    glyphAt = client - Margin - glyph;
    textAt = glyphAt - Spacing - text;
  }
  return p;
}
