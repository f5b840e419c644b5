#pragma once
// The texts of the editors' engines: the mask expression messages, the "Line" and "Char" of
// their positions, and the smart-date words. Each is read through the grid family's
// resource-text loader (GetResourceString), so the localisation component can replace it.

#include "platform/classes/ResStrings.h"

extern const TResStringRec scxRegExprLine;
extern const TResStringRec scxRegExprChar;
extern const TResStringRec scxRegExprNotAssignedSourceStream;
extern const TResStringRec scxRegExprEmptySourceStream;
extern const TResStringRec scxRegExprMissing;
extern const TResStringRec scxRegExprUnnecessary;
extern const TResStringRec scxRegExprSpaceAfterBackslash;
extern const TResStringRec scxRegExprHexNumberExpected;
extern const TResStringRec scxRegExprHexNumberExpected0;
extern const TResStringRec scxRegExprIllegal;
extern const TResStringRec scxRegExprIllegalQuantifier;
extern const TResStringRec scxRegExprIncorrectParameterQuantifier;
extern const TResStringRec scxRegExprCantUseParameterQuantifier;
extern const TResStringRec scxRegExprCantUseStarQuantifier;
extern const TResStringRec scxRegExprCantUsePlusQuantifier;
extern const TResStringRec scxRegExprIllegalIntegerValue;
extern const TResStringRec scxRegExprTooBigReferenceNumber;
extern const TResStringRec scxRegExprCantCreateEmptyEnum;
extern const TResStringRec scxRegExprSubrangeOrder;
extern const TResStringRec scxRegExprEmptyAlternative;
extern const TResStringRec scxRegExprEmptyBlock;
extern const TResStringRec scxRegExprTooComplex;
extern const TResStringRec scxRegExprNotCompiled;

// The smart-date words in their index order (today, yesterday, tomorrow, Sunday..Saturday,
// first..seventh, bom, eom, now).
constexpr int SmartDateWordCount = 20;
extern const TResStringRec* const scxSmartDateWords[SmartDateWordCount];

// The editor framework's texts.
extern const TResStringRec cxSEditInvalidInputValue;
extern const TResStringRec cxSEditRepositoryItemNotAcceptable;

// The drop-down editors' texts.
extern const TResStringRec cxSEditPopupCircularReferencingError;
extern const TResStringRec scxSEditRepositoryComboBoxItem;
extern const TResStringRec scxSEditRepositoryPopupItem;

// The text editor's texts.
extern const TResStringRec cxSEditValueOutOfBounds;
extern const TResStringRec scxSEditRepositoryTextItem;
extern const TResStringRec scxSEditRepositoryMemoItem;
