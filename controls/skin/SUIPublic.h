#pragma once
// The stateless drawing and support routines every skinned control shares: the nine-grid
// stretch of a skin picture, three-part pictures, cutting a piece out of a strip, tiling, the
// parent's background under a see-through control, and handing a look to child controls.
//
// Magenta (FF00FF) is the transparent colour of every skin picture.

#include "controls/skin/SUIThemes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TBitmap;
class TCanvas;
class TComponent;
class TControl;
class TGraphic;
class TWinControl;
class TsuiFileTheme;

constexpr TColor SkinTransparentColor = 0xFF00FF;
extern const char* const SUI_FILETHEME_PROPERTY; // "FileTheme"
extern const char* const SUI_UISTYLE_PROPERTY;   // "UIStyle"

// Draws Source over R (R.Left and R.Top are 0: a client rectangle) with its four quarters as
// unstretched corners and the edges and centre stretched between them. Corners are masked with
// magenta when Masked, else opaque; edges and centre always treat magenta as transparent. A
// target smaller than the source cuts each corner to its half of the target.
void NineGridStretch(TBitmap* Source, TCanvas* Canvas, const TRect& R, bool Masked);
// Source holds three equal parts side by side: the left part at R's left, the right part at
// its right, the middle stretched between. Transparent colour: Source's pixel (0, 0) when
// MaskFromCorner, else magenta.
void DrawThreePart(TBitmap* Source, TCanvas* Canvas, const TRect& R, bool MaskFromCorner);
// Target becomes piece Index (1-based) of Count equal vertical pieces of Source; a remainder
// at the right is lost. Nothing happens for Count < 1 or Index outside 1..Count.
void CutSubImage(TBitmap* Source, TBitmap* Target, int Count, int Index);
// Repeats Picture from the canvas origin over R's size (tiles may overhang it); returns at
// once for an empty picture.
void TileDraw(TCanvas* Canvas, TGraphic* Picture, const TRect& R);
// Paints the parent's background and content into Canvas as they lie under Control: the
// parent is sent WM_ERASEBKGND and WM_PAINT with the canvas's DC, its origin moved to the
// control's position and clipped to the parent's client area. Nothing without a parent.
void DrawParentBackground(TCanvas* Canvas, TControl* Control);
// As DrawParentBackground, painting Parent as it lies at Offset (Parent's client coordinates
// that land at the canvas origin).
void DrawControlBackground(TCanvas* Canvas, TWinControl* Parent, TPoint Offset);
// Every direct child control of Container that publishes both FileTheme and UIStyle gets
// Theme, then Look, through their published setters.
void PropagateTheme(TWinControl* Container, TsuiUIStyle Look, TsuiFileTheme* Theme);
bool HasPublishedProperty(const TComponent* Component, const AnsiString& Name);
// Right and bottom edges count as inside.
bool InRect(int X, int Y, const TRect& R);
inline bool InRect(TPoint P, const TRect& R) { return InRect(P.X, P.Y, R); }
void GetWorkAreaRect(TRect& R);
// Left, Top, Width and Height, in that order, one at a time.
void SetControlBounds(TControl* Control, const TRect& R);

// Registers the bitmaps of the built-in looks as resources (once).
void RegisterSkinBitmaps();
