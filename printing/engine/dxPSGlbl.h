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
