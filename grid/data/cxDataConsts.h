#pragma once
// The messages of the data layer. Each is read through the grid family's resource-text loader
// (GetResourceString), so the localisation component can replace it.

#include "platform/classes/ResStrings.h"

extern const TResStringRec cxSDataReadError;
extern const TResStringRec cxSDataWriteError;
extern const TResStringRec cxSDataItemExistError;
extern const TResStringRec cxSDataRecordIndexError;
extern const TResStringRec cxSDataItemIndexError;
extern const TResStringRec cxSDataProviderModeError;
extern const TResStringRec cxSDataInvalidStreamFormat;
extern const TResStringRec cxSDataRowIndexError;
extern const TResStringRec cxSDataCustomDataSourceInvalidCompare;
extern const TResStringRec cxSDBDetailFilterControllerNotFound;
extern const TResStringRec cxSDBNotInGridMode;

// The text of one of the records above, through the loader.
AnsiString cxDataText(const TResStringRec& ResString);

// The stream errors of the data layer: EReadError "Stream read error" and EWriteError "Stream
// write error", both with the data layer's (replaceable) texts.
[[noreturn]] void cxDataReadError();
[[noreturn]] void cxDataWriteError();
