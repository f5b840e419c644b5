#pragma once
// The printing library's enumerations and process-wide flags.

#include "platform/rtl/System.h"

enum TdxPageOrder { poOverThenDown, poDownThenOver };
enum TdxPageNumberFormat { pnfNumeral, pnfChars, pnfUpperChars, pnfRoman, pnfUpperRoman };
enum TdxTextAlignX { taLeft, taCenterX, taRight, taJustifyX, taDistributeX };
enum TdxTextAlignY { taTop, taCenterY, taBottom, taDistributeY };

// True only inside a form designer; this program has no design time, so nothing sets it. The
// engine's registry path reads it.
extern bool IsDesignTime;

// The platform is never Windows 9x; it presents itself as Windows NT 6.
constexpr bool IsWin9X = false;
constexpr bool IsWin2KOrLater = true;

// The size of one check-box glyph: a quarter of the width and a third of the height of the
// system's check-box bitmap. Read on first use.
int CheckGlyphWidth();
int CheckGlyphHeight();
