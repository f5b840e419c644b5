/*
 * Defines the data layer's message records and turns them into text or exceptions. The loader is
 * asked on each call and no text is kept here, so a replaced message can take effect without
 * touching the callers.
 */
#include "grid/data/cxDataConsts.h"

#include "grid/foundation/cxClasses.h"
#include "platform/rtl/Exceptions.h"

RESOURCESTRING(cxSDataReadError, "Stream read error")
RESOURCESTRING(cxSDataWriteError, "Stream write error")
RESOURCESTRING(cxSDataItemExistError, "Item already exists")
RESOURCESTRING(cxSDataRecordIndexError, "RecordIndex out of range")
RESOURCESTRING(cxSDataItemIndexError, "ItemIndex out of range")
RESOURCESTRING(cxSDataProviderModeError, "This operation is not supported in provider mode")
RESOURCESTRING(cxSDataInvalidStreamFormat, "Invalid stream format")
RESOURCESTRING(cxSDataRowIndexError, "RowIndex out of range")
RESOURCESTRING(cxSDataCustomDataSourceInvalidCompare, "GetInfoForCompare not implemented")
RESOURCESTRING(cxSDBDetailFilterControllerNotFound, "DetailFilterController not found")
RESOURCESTRING(cxSDBNotInGridMode, "DataController not in GridMode")

AnsiString cxDataText(const TResStringRec& ResString) { return GetResourceString(&ResString); }

// Separate exception classes let a handler tell a failed read from a failed write without
// comparing replaceable texts.
void cxDataReadError() { throw EReadError(cxDataText(cxSDataReadError)); }
void cxDataWriteError() { throw EWriteError(cxDataText(cxSDataWriteError)); }
