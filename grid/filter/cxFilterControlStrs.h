/*
 * Declares the text records of the filter builder and the one function that turns a record into
 * its text. Each record is defined by a RESOURCESTRING line of the same name in
 * cxFilterControlStrs.cpp, so a new text needs a line in both places.
 */
#pragma once
// The texts of the filter builder. Each is read through the grid family's resource-text loader
// (cxFilterControlText), so the localisation component can replace it.

#include "platform/classes/ResStrings.h"

extern const TResStringRec cxSFilterErrorBuilding;
extern const TResStringRec cxSFilterRootButtonCaption;
extern const TResStringRec cxSFilterRootGroupCaption;
extern const TResStringRec cxSFilterGroupCaption;
extern const TResStringRec cxSFilterAddCondition;
extern const TResStringRec cxSFilterAddGroup;
extern const TResStringRec cxSFilterRemoveRow;
extern const TResStringRec cxSFilterClearAll;
extern const TResStringRec cxSFilterFooterAddCondition;
extern const TResStringRec cxSFilterControlNullString;
extern const TResStringRec cxSFilterBoolOperatorAnd;
extern const TResStringRec cxSFilterBoolOperatorOr;
extern const TResStringRec cxSFilterBoolOperatorNotAnd;
extern const TResStringRec cxSFilterBoolOperatorNotOr;
extern const TResStringRec cxSFilterInvalidValue;
// The builder dialog.
extern const TResStringRec cxSFilterControlDialogCaption;
// Has no dot, whereas the pattern in the file filter is "*.flt".
extern const TResStringRec cxSFilterControlDialogFileExt;
// A description and a pattern separated by a bar; the bar has to survive translation.
extern const TResStringRec cxSFilterControlDialogFileFilter;
extern const TResStringRec cxSFilterControlDialogOpenDialogCaption;
extern const TResStringRec cxSFilterControlDialogSaveDialogCaption;
extern const TResStringRec cxSFilterControlDialogActionSaveCaption;
extern const TResStringRec cxSFilterControlDialogActionOpenCaption;
extern const TResStringRec cxSFilterControlDialogActionApplyCaption;
extern const TResStringRec cxSFilterControlDialogActionOkCaption;
extern const TResStringRec cxSFilterControlDialogActionCancelCaption;
extern const TResStringRec cxSFilterControlDialogNewFile;
// Takes two strings in order: "Filter builder" and "untitled.flt" give "Filter builder -
// [untitled.flt]".
extern const TResStringRec cxSFilterControlDialogCaptionFormat;

AnsiString cxFilterControlText(const TResStringRec& ResString);
