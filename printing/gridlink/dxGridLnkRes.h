#pragma once
// The grid report link's user-visible texts.

#include "platform/classes/ResStrings.h"

extern const TResStringRec sdxGraphicAsTextValue;       // "(GRAPHIC)"
extern const TResStringRec sdxCannotUseOnEveryPageMode; // collapse the master records
extern const TResStringRec sdxCannotUseBandHeadersOnEveryPageMode;
extern const TResStringRec sdxCannotUseHeadersOnEveryPageMode;
extern const TResStringRec sdxCannotUseFootersOnEveryPageMode;
