#pragma once
// Gradient fills, the glyphs of drop-down and arrow buttons, font queries and bitmap routines of
// the panel library. All stateless: each call draws on the canvas it is given and frees every
// temporary object before it returns, also when drawing raises.

#include "controls/panels/RzCommon.h"

class TBitmap;
class TControl;
class TFont;
struct OSVERSIONINFO;

// Colors: the minimum band width control; every caller of this library passes 1 (one band per
// distinct colour). Both colours are resolved to RGB.
void FillGradientRect(TCanvas* Canvas, const TRect& Rect, TGradientDirection Direction,
                      TColor StartColor, TColor StopColor, Byte Colors = 1);
// With ThemeAware and visual themes on, the theme's explorer-bar background fills Rect instead.
void PaintGroupBarBackground(TCanvas* Canvas, const TRect& Rect, bool ThemeAware,
                             TRzGroupBarGradientPath Path, TColor Color, Integer Adjustment);

void PaintDropDownGlyph(TCanvas* Canvas, const TRect& Rect, bool Themed, bool Down, bool Enabled);
// Direction: 0 up, 1 down, 2 left, 3 right.
void PaintDirectionGlyph(TCanvas* Canvas, const TRect& Rect, bool Themed, Integer Direction,
                         bool Down, bool Enabled);

// A new font handle, the caller's to delete, with the font's description turned by Angle degrees.
HFONT CreateRotatedFont(TFont* Font, Integer Angle);
bool IsTrueTypeFont(TFont* Font);
Integer FontLineHeight(TFont* Font);

// Paints Control's parent (background, then content) into DC as if DC were Control's own client
// area, for controls that show their parent through themselves. InvalidateParent also invalidates
// a parent that is neither a custom control nor a form (those repaint their children anyway).
void PaintParentBackground(TControl* Control, HDC DC, bool InvalidateParent);

// Draws SourceRect of Bitmap stretched to DestRect's size at (0, 0) of the canvas; pixels of
// TransparentColor leave the canvas unchanged.
void StretchDrawTransparent(TCanvas* Canvas, TBitmap* Bitmap, const TRect& DestRect,
                            const TRect& SourceRect, TColor TransparentColor);
void FlipBitmapVertically(TBitmap* Bitmap);
TRect CenteredRect(const TRect& Rect, Integer Width, Integer Height);

// Whether the system is the given release: 0 Windows 95, 1 Windows NT 4 or older, 2 Windows 98,
// 3 Windows ME, 4 Windows 2000, 5 Windows XP, 6 NT 5.2; any other number answers false.
// IsWindowsReleaseOf answers the same for the version record given.
bool IsWindowsRelease(Byte Release);
bool IsWindowsReleaseOf(const OSVERSIONINFO& Version, Byte Release);
