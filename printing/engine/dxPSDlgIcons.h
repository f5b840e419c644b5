#pragma once
// The icons of the printing windows, drawn in code as the toolbar pictures are and kept as the
// program's bitmap resources "#30001" (the print dialog: a printer), "#30002" (the preview: a
// page under a magnifier), "#30003" (the page set-up: a page with its margins) and "#30005" (the
// report designer: a page and a pencil), 32 x 32 with clFuchsia as the transparent colour. The
// icons made of them are the process's, freed at exit. GUI thread only.

class TIcon;

constexpr int dxPrintDialogIconId = 30001, dxPreviewIconId = 30002, dxPageSetupIconId = 30003,
              dxDesignerIconId = 30005;
// The standard print style's glyph, "#30021": a page of text, 16 x 16 on clFuchsia.
constexpr int dxStandardStyleGlyphId = 30021;

// The icon of that resource (the bitmaps registered on the first call); null for another id.
TIcon* dxPSDialogIcon(int ResId);
// Registers the drawn bitmaps as the program's resources (once; every call after the first
// does nothing).
void dxPSRegisterDialogBitmaps();
