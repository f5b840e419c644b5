/*
 * Keeps the fixed texts of the filter builder as resource strings and answers them one at a time.
 * A caller passes a record to cxFilterControlText, which hands the record's address to the
 * resource loader and returns the text that comes back.
 */
#include "grid/filter/cxFilterControlStrs.h"

#include "grid/foundation/cxClasses.h"

// An ampersand makes the next letter the access key, C in "Add &Condition", so captions shown
// together need different letters.
RESOURCESTRING(cxSFilterErrorBuilding, "Can't build filter from source")
RESOURCESTRING(cxSFilterRootButtonCaption, "Filter")
RESOURCESTRING(cxSFilterRootGroupCaption, "<root>")
RESOURCESTRING(cxSFilterGroupCaption, "applies to the following conditions")
RESOURCESTRING(cxSFilterAddCondition, "Add &Condition")
RESOURCESTRING(cxSFilterAddGroup, "Add &Group")
RESOURCESTRING(cxSFilterRemoveRow, "&Remove Row")
RESOURCESTRING(cxSFilterClearAll, "Clear &All")
RESOURCESTRING(cxSFilterFooterAddCondition, "press the button to add a new condition")
RESOURCESTRING(cxSFilterControlNullString, "<empty>")
RESOURCESTRING(cxSFilterBoolOperatorAnd, "AND")
RESOURCESTRING(cxSFilterBoolOperatorOr, "OR")
RESOURCESTRING(cxSFilterBoolOperatorNotAnd, "NOT AND")
RESOURCESTRING(cxSFilterBoolOperatorNotOr, "NOT OR")

AnsiString cxFilterControlText(const TResStringRec& ResString) {
  // The lookup runs at each call. An AnsiString that a caller keeps does not follow a later change
  // of the text; the caller has to ask again.
  return GetResourceString(&ResString);
}
RESOURCESTRING(cxSFilterInvalidValue, "Invalid value")
RESOURCESTRING(cxSFilterControlDialogCaption, "Filter builder")
RESOURCESTRING(cxSFilterControlDialogFileExt, "flt")
RESOURCESTRING(cxSFilterControlDialogFileFilter, "Filters (*.flt)|*.flt")
RESOURCESTRING(cxSFilterControlDialogOpenDialogCaption, "Open an existing filter")
RESOURCESTRING(cxSFilterControlDialogSaveDialogCaption, "Save the active filter to file")
RESOURCESTRING(cxSFilterControlDialogActionSaveCaption, "&Save As...")
RESOURCESTRING(cxSFilterControlDialogActionOpenCaption, "&Open...")
RESOURCESTRING(cxSFilterControlDialogActionApplyCaption, "&Apply")
RESOURCESTRING(cxSFilterControlDialogActionOkCaption, "OK")
RESOURCESTRING(cxSFilterControlDialogActionCancelCaption, "Cancel")
RESOURCESTRING(cxSFilterControlDialogNewFile, "untitled.flt")
RESOURCESTRING(cxSFilterControlDialogCaptionFormat, "%s - [%s]")
