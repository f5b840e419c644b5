#pragma once
// The preview control's user-visible texts.

#include "platform/classes/ResStrings.h"

extern const TResStringRec sdxNoPages;               // "[No pages]"
extern const TResStringRec sdxLeftMargin;            // "Left Margin"
extern const TResStringRec sdxTopMargin;             // "Top Margin"
extern const TResStringRec sdxRightMargin;           // "Right Margin"
extern const TResStringRec sdxBottomMargin;          // "Bottom Margin"
extern const TResStringRec sdxGutterMargin;          // "Gutter"
extern const TResStringRec sdxHeaderMargin;          // "Header"
extern const TResStringRec sdxFooterMargin;          // "Footer"
extern const TResStringRec sdxUnitsInches;           // the inch sign
extern const TResStringRec sdxUnitsMillimeters;      // "mm"
extern const TResStringRec sdxUnitsCentimeters;      // "cm"
extern const TResStringRec sdxUnitsPoints;           // "pt"
extern const TResStringRec sdxUnitsPicas;            // "pi"
extern const TResStringRec sdxPreviewOutOfResources; // "Out of Resources"
