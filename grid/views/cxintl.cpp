/*
 * Replaces built-in texts of the grid family at run time and takes the replacements back. Fixed
 * tables tie property names to resource records; each group object holds its own copy of one
 * table's texts, and TcxIntl owns eight groups plus the flags that select among them. Connecting
 * writes the selected groups' texts into the resource strings and remembers in FSaved what each
 * record held before its first write; disconnecting or destroying the component plays that list
 * back. Assigning a group or the flags writes nothing by itself: the change shows after the next
 * Apply. The default instance never writes.
 */
#include "grid/views/cxintl.h"

#include <cstring>

#include "grid/data/cxDataConsts.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxFormats.h"
#include "grid/filter/cxFilterControlStrs.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/foundation/cxClasses.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCommon.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxNavigator.h"
#include "platform/classes/ResStrings.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"

// The records of the grid family that the groups replace which no header declares (they are
// defined where they are read).

extern const TResStringRec scxGridConfirmationCaption;
// Only the addresses of these records are used here, by the tables below. Their definitions need
// external linkage, which a const object at namespace scope does not have by default; a renamed
// record, or one defined without that linkage, shows up as an unresolved symbol at link time and
// not as a compile error here.
extern const TResStringRec scxGridDeletingFocusedConfirmationText;
extern const TResStringRec scxGridDeletingSelectedConfirmationText;
extern const TResStringRec scxGridCustomizationFormCaption;
extern const TResStringRec scxGridCustomizationFormColumnsPageCaption;
extern const TResStringRec cxSEditNumericValueConvertError;
extern const TResStringRec cxSEditTimeConvertError;
extern const TResStringRec cxSEditCheckBoxChecked;
extern const TResStringRec cxSEditCheckBoxGrayed;
extern const TResStringRec cxSEditCheckBoxUnchecked;
extern const TResStringRec cxSRadioGroupDefaultCaption;
extern const TResStringRec cxSBlobButtonOK;
extern const TResStringRec cxSBlobButtonCancel;
extern const TResStringRec cxSBlobButtonClose;
extern const TResStringRec cxSBlobMemo;
extern const TResStringRec cxSBlobMemoEmpty;
extern const TResStringRec cxSBlobPicture;
extern const TResStringRec cxSBlobPictureEmpty;
extern const TResStringRec scxMenuItemCaptionCut;
extern const TResStringRec scxMenuItemCaptionCopy;
extern const TResStringRec scxMenuItemCaptionPaste;
extern const TResStringRec scxMenuItemCaptionDelete;
extern const TResStringRec scxMenuItemCaptionLoad;
extern const TResStringRec scxMenuItemCaptionSave;
extern const TResStringRec cxSDateError;
// Not the same record as cxSDateToday, which Editors4Texts uses as well: this one stands behind
// the property DateToday, the other behind DatePopupToday. The two names differ by one leading
// letter, so check the table entry when changing either.
extern const TResStringRec scxSDateToday;
extern const TResStringRec scxSDateYesterday;
extern const TResStringRec scxSDateTomorrow;
extern const TResStringRec scxSDateSunday;
extern const TResStringRec scxSDateMonday;
extern const TResStringRec scxSDateTuesday;
extern const TResStringRec scxSDateWednesday;
extern const TResStringRec scxSDateThursday;
extern const TResStringRec scxSDateFriday;
extern const TResStringRec scxSDateSaturday;
extern const TResStringRec scxSDateFirst;
extern const TResStringRec scxSDateSecond;
extern const TResStringRec scxSDateThird;
extern const TResStringRec scxSDateFourth;
extern const TResStringRec scxSDateFifth;
extern const TResStringRec scxSDateSixth;
extern const TResStringRec scxSDateSeventh;
extern const TResStringRec scxSDateBOM;
extern const TResStringRec scxSDateEOM;
extern const TResStringRec scxSDateNow;
extern const TResStringRec scxSCalcError;
extern const TResStringRec scxSEditRepositoryBlobItem;
extern const TResStringRec scxSEditRepositoryCalcItem;
extern const TResStringRec scxSEditRepositoryCurrencyItem;
extern const TResStringRec scxSEditRepositoryDateItem;
extern const TResStringRec scxSEditRepositoryImageItem;
extern const TResStringRec scxSEditRepositoryMaskItem;
extern const TResStringRec scxSEditRepositorySpinItem;
extern const TResStringRec scxSEditRepositoryTimeItem;
extern const TResStringRec scxMaskEditRegExprError;
// Published under the name MaskEditInvalidEditValue. A property name and its record name need not
// match, so the way from one to the other is the table entry, not a search for a similar name.
extern const TResStringRec cxSEditMaskInvalid;
extern const TResStringRec cxSFilterDialogCaption;
extern const TResStringRec cxSFilterDialogUse;
extern const TResStringRec cxSFilterDialogSingleCharacter;
extern const TResStringRec cxSFilterDialogCharactersSeries;
extern const TResStringRec cxSFilterDialogOperationAnd;
extern const TResStringRec cxSFilterDialogOperationOr;
extern const TResStringRec cxSFilterDialogRows;
extern const TResStringRec scxGridNewItemRowInfoText;
extern const TResStringRec scxGridFilterCustomizeButtonCaption;
extern const TResStringRec scxGridFilterIsEmpty;

// The texts of parts of the library this program does not contain (converters, further
// editors, the export's style manager ...): records of their own, so that
// a replacement has a record to belong to.
RESOURCESTRING(scxCantCreateRegistryKey, "Can't create the registry key: \\%s")
RESOURCESTRING(scxGridRecursiveLevels, "You cannot create recursive levels")
RESOURCESTRING(scxGridCustomizationFormBandsPageCaption, "Bands")
RESOURCESTRING(scxGridConverterIntermediaryMissing,
               "Missing an intermediary component!\nPlease add a %s component to the form.")
RESOURCESTRING(scxGridConverterNotExistGrid, "cxGrid does not exist")
RESOURCESTRING(scxGridConverterNotExistComponent, "Component does not exist")
RESOURCESTRING(scxImportErrorCaption, "Import error")
RESOURCESTRING(scxEditRepositoryExtLookupComboBoxItem,
               "ExtLookupComboBox|Represents an ultra-advanced lookup using the QuantumGrid as its "
               "drop down control")
RESOURCESTRING(scxEditPostError, "An error occured during posting edit value")
RESOURCESTRING(scxTextTrue, "True")
RESOURCESTRING(scxTextFalse, "False")
RESOURCESTRING(scxEditRepositoryButtonItem,
               "ButtonEdit|Represents an edit control with embedded buttons")
RESOURCESTRING(scxEditRepositoryCheckBoxItem,
               "CheckBox|Represents a check box control that allows selecting an option")
RESOURCESTRING(scxEditRepositoryHyperLinkItem,
               "HyperLink|Represents a text editor with hyperlink functionality")
RESOURCESTRING(scxEditRepositoryImageComboBoxItem,
               "ImageComboBox|Represents an editor displaying the list of images and text strings "
               "within the dropdown window")
RESOURCESTRING(scxEditRepositoryLookupComboBoxItem,
               "LookupComboBox|Represents a lookup combo box control")
RESOURCESTRING(scxEditRepositoryMRUItem,
               "MRUEdit|Represents a text editor displaying the list of most recently used items "
               "(MRU) within a dropdown window")
RESOURCESTRING(scxEditRepositoryRadioGroupItem, "RadioGroup|Represents a group of radio buttons")
RESOURCESTRING(scxRegExprNotSupportQuantifier, "The parameter quantifiers are not supported")
RESOURCESTRING(scxMaskEditNoMask, "None")
RESOURCESTRING(scxMaskEditIllegalFileFormat, "Illegal file format")
RESOURCESTRING(scxMaskEditEmptyMaskCollectionFile, "The mask collection file is empty")
RESOURCESTRING(scxMaskEditMaskCollectionFiles, "Mask collection files")
RESOURCESTRING(scxStyleManagerCreate, "Can't create style manager")
RESOURCESTRING(scxEmptyExportCache, "Export cache is empty")

namespace {
// An entry holds the published name, the address of the record or null, the record's key for a
// look-up at run time, and a default text. Each entry gives either an address or a default text,
// so the group constructor has a text to store in both cases. The position in the table is the
// index that Record, Text and FTexts share.
const TcxIntlText cxLibraryTexts[] = {
    {"CantCreateRegistryKey", &scxCantCreateRegistryKey, "scxCantCreateRegistryKey", nullptr},
};
// NotExistGridView, NotExistGridLevel and CantCreateExportOutputFile give no address: their
// records are looked up by key, so the program links whether or not something defines them. As
// long as no record is registered under the key, the group still holds the default text, but Apply
// has nowhere to write it and passes over the entry.
const TcxIntlText QuantumGrid4Texts[] = {
    {"GridRecursiveLevels", &scxGridRecursiveLevels, "scxGridRecursiveLevels", nullptr},
    {"GridDeletingConfirmationCaption", &scxGridConfirmationCaption, "scxGridConfirmationCaption",
     nullptr},
    {"GridDeletingFocusedConfirmationText", &scxGridDeletingFocusedConfirmationText,
     "scxGridDeletingFocusedConfirmationText", nullptr},
    {"GridDeletingSelectedConfirmationText", &scxGridDeletingSelectedConfirmationText,
     "scxGridDeletingSelectedConfirmationText", nullptr},
    {"GridNewItemRowInfoText", &scxGridNewItemRowInfoText, "scxGridNewItemRowInfoText", nullptr},
    {"GridFilterIsEmpty", &scxGridFilterIsEmpty, "scxGridFilterIsEmpty", nullptr},
    {"GridCustomizationFormCaption", &scxGridCustomizationFormCaption,
     "scxGridCustomizationFormCaption", nullptr},
    {"GridCustomizationFormColumnsPageCaption", &scxGridCustomizationFormColumnsPageCaption,
     "scxGridCustomizationFormColumnsPageCaption", nullptr},
    {"GridGroupByBoxCaption", &scxGridGroupByBoxCaption, "scxGridGroupByBoxCaption", nullptr},
    {"GridFilterCustomizeButtonCaption", &scxGridFilterCustomizeButtonCaption,
     "scxGridFilterCustomizeButtonCaption", nullptr},
    {"GridCustomizationFormBandsPageCaption", &scxGridCustomizationFormBandsPageCaption,
     "scxGridCustomizationFormBandsPageCaption", nullptr},
    {"GridConverterIntermediaryMissing", &scxGridConverterIntermediaryMissing,
     "scxGridConverterIntermediaryMissing", nullptr},
    {"GridConverterNotExistGrid", &scxGridConverterNotExistGrid, "scxGridConverterNotExistGrid",
     nullptr},
    {"GridConverterNotExistComponent", &scxGridConverterNotExistComponent,
     "scxGridConverterNotExistComponent", nullptr},
    {"ImportErrorCaption", &scxImportErrorCaption, "scxImportErrorCaption", nullptr},
    {"NotExistGridView", nullptr, "scxNotExistGridView", "Grid view does not exist"},
    {"NotExistGridLevel", nullptr, "scxNotExistGridLevel", "Active grid level does not exist"},
    {"CantCreateExportOutputFile", nullptr, "scxCantCreateExportOutputFile",
     "Can't create the export output file"},
    {"EditRepositoryExtLookupComboBoxItem", &scxEditRepositoryExtLookupComboBoxItem,
     "scxEditRepositoryExtLookupComboBoxItem", nullptr},
};
// Every entry here has its record's address, so the default text column stays null and Record does
// not go on to the look-up by key. Apply therefore writes the whole table when the Navigator flag
// is set.
const TcxIntlText NavigatorTexts[] = {
    {"NavigatorHint_First", &cxNavigatorHint_First, "cxNavigatorHint_First", nullptr},
    {"NavigatorHint_Prior", &cxNavigatorHint_Prior, "cxNavigatorHint_Prior", nullptr},
    {"NavigatorHint_PriorPage", &cxNavigatorHint_PriorPage, "cxNavigatorHint_PriorPage", nullptr},
    {"NavigatorHint_Next", &cxNavigatorHint_Next, "cxNavigatorHint_Next", nullptr},
    {"NavigatorHint_NextPage", &cxNavigatorHint_NextPage, "cxNavigatorHint_NextPage", nullptr},
    {"NavigatorHint_Last", &cxNavigatorHint_Last, "cxNavigatorHint_Last", nullptr},
    {"NavigatorHint_Insert", &cxNavigatorHint_Insert, "cxNavigatorHint_Insert", nullptr},
    {"NavigatorHint_Delete", &cxNavigatorHint_Delete, "cxNavigatorHint_Delete", nullptr},
    {"NavigatorHint_Edit", &cxNavigatorHint_Edit, "cxNavigatorHint_Edit", nullptr},
    {"NavigatorHint_Post", &cxNavigatorHint_Post, "cxNavigatorHint_Post", nullptr},
    {"NavigatorHint_Cancel", &cxNavigatorHint_Cancel, "cxNavigatorHint_Cancel", nullptr},
    {"NavigatorHint_Refresh", &cxNavigatorHint_Refresh, "cxNavigatorHint_Refresh", nullptr},
    {"NavigatorHint_SaveBookmark", &cxNavigatorHint_SaveBookmark, "cxNavigatorHint_SaveBookmark",
     nullptr},
    {"NavigatorHint_GotoBookmark", &cxNavigatorHint_GotoBookmark, "cxNavigatorHint_GotoBookmark",
     nullptr},
    {"NavigatorHint_Filter", &cxNavigatorHint_Filter, "cxNavigatorHint_Filter", nullptr},
    {"Navigator_DeleteRecordQuestion", &cxNavigator_DeleteRecordQuestion,
     "cxNavigator_DeleteRecordQuestion", nullptr},
};
// Several published names differ from their records: EditInvalidRepositoryItem leads to
// cxSEditRepositoryItemNotAcceptable, EditValidateErrorText to cxSEditInvalidInputValue,
// RegExprCantCreateEmptyAlt to scxRegExprEmptyAlternative. Some repository item texts have two
// parts with a bar between them, such as "CheckBox|Represents a check box control ...". Nothing
// here splits them, so a replacement is passed on whole and has to bring its own bar.
const TcxIntlText Editors4Texts[] = {
    {"EditInvalidRepositoryItem", &cxSEditRepositoryItemNotAcceptable,
     "cxSEditRepositoryItemNotAcceptable", nullptr},
    {"EditNumericValueConvertError", &cxSEditNumericValueConvertError,
     "cxSEditNumericValueConvertError", nullptr},
    {"EditPopupCircularReferencingError", &cxSEditPopupCircularReferencingError,
     "cxSEditPopupCircularReferencingError", nullptr},
    {"EditPostError", &scxEditPostError, "scxEditPostError", nullptr},
    {"EditTimeConvertError", &cxSEditTimeConvertError, "cxSEditTimeConvertError", nullptr},
    {"EditValidateErrorText", &cxSEditInvalidInputValue, "cxSEditInvalidInputValue", nullptr},
    {"EditValueOutOfBounds", &cxSEditValueOutOfBounds, "cxSEditValueOutOfBounds", nullptr},
    {"EditCheckBoxChecked", &cxSEditCheckBoxChecked, "cxSEditCheckBoxChecked", nullptr},
    {"EditCheckBoxGrayed", &cxSEditCheckBoxGrayed, "cxSEditCheckBoxGrayed", nullptr},
    {"EditCheckBoxUnchecked", &cxSEditCheckBoxUnchecked, "cxSEditCheckBoxUnchecked", nullptr},
    {"RadioGroupDefaultCaption", &cxSRadioGroupDefaultCaption, "cxSRadioGroupDefaultCaption",
     nullptr},
    {"TextTrue", &scxTextTrue, "scxTextTrue", nullptr},
    {"TextFalse", &scxTextFalse, "scxTextFalse", nullptr},
    {"BlobButtonOK", &cxSBlobButtonOK, "cxSBlobButtonOK", nullptr},
    {"BlobButtonCancel", &cxSBlobButtonCancel, "cxSBlobButtonCancel", nullptr},
    {"BlobButtonClose", &cxSBlobButtonClose, "cxSBlobButtonClose", nullptr},
    {"BlobMemo", &cxSBlobMemo, "cxSBlobMemo", nullptr},
    {"BlobMemoEmpty", &cxSBlobMemoEmpty, "cxSBlobMemoEmpty", nullptr},
    {"BlobPicture", &cxSBlobPicture, "cxSBlobPicture", nullptr},
    {"BlobPictureEmpty", &cxSBlobPictureEmpty, "cxSBlobPictureEmpty", nullptr},
    {"MenuItemCaptionCut", &scxMenuItemCaptionCut, "scxMenuItemCaptionCut", nullptr},
    {"MenuItemCaptionCopy", &scxMenuItemCaptionCopy, "scxMenuItemCaptionCopy", nullptr},
    {"MenuItemCaptionPaste", &scxMenuItemCaptionPaste, "scxMenuItemCaptionPaste", nullptr},
    {"MenuItemCaptionDelete", &scxMenuItemCaptionDelete, "scxMenuItemCaptionDelete", nullptr},
    {"MenuItemCaptionLoad", &scxMenuItemCaptionLoad, "scxMenuItemCaptionLoad", nullptr},
    {"MenuItemCaptionSave", &scxMenuItemCaptionSave, "scxMenuItemCaptionSave", nullptr},
    {"DatePopupToday", &cxSDateToday, "cxSDateToday", nullptr},
    {"DatePopupClear", &cxSDateClear, "cxSDateClear", nullptr},
    {"DateError", &cxSDateError, "cxSDateError", nullptr},
    {"DateToday", &scxSDateToday, "scxSDateToday", nullptr},
    {"DateYesterday", &scxSDateYesterday, "scxSDateYesterday", nullptr},
    {"DateTomorrow", &scxSDateTomorrow, "scxSDateTomorrow", nullptr},
    {"DateSunday", &scxSDateSunday, "scxSDateSunday", nullptr},
    {"DateMonday", &scxSDateMonday, "scxSDateMonday", nullptr},
    {"DateTuesday", &scxSDateTuesday, "scxSDateTuesday", nullptr},
    {"DateWednesday", &scxSDateWednesday, "scxSDateWednesday", nullptr},
    {"DateThursday", &scxSDateThursday, "scxSDateThursday", nullptr},
    {"DateFriday", &scxSDateFriday, "scxSDateFriday", nullptr},
    {"DateSaturday", &scxSDateSaturday, "scxSDateSaturday", nullptr},
    {"DateFirst", &scxSDateFirst, "scxSDateFirst", nullptr},
    {"DateSecond", &scxSDateSecond, "scxSDateSecond", nullptr},
    {"DateThird", &scxSDateThird, "scxSDateThird", nullptr},
    {"DateFourth", &scxSDateFourth, "scxSDateFourth", nullptr},
    {"DateFifth", &scxSDateFifth, "scxSDateFifth", nullptr},
    {"DateSixth", &scxSDateSixth, "scxSDateSixth", nullptr},
    {"DateSeventh", &scxSDateSeventh, "scxSDateSeventh", nullptr},
    {"DateBOM", &scxSDateBOM, "scxSDateBOM", nullptr},
    {"DateEOM", &scxSDateEOM, "scxSDateEOM", nullptr},
    {"DateNow", &scxSDateNow, "scxSDateNow", nullptr},
    {"CalcError", &scxSCalcError, "scxSCalcError", nullptr},
    {"EditRepositoryBlobItem", &scxSEditRepositoryBlobItem, "scxSEditRepositoryBlobItem", nullptr},
    {"EditRepositoryButtonItem", &scxEditRepositoryButtonItem, "scxEditRepositoryButtonItem",
     nullptr},
    {"EditRepositoryCalcItem", &scxSEditRepositoryCalcItem, "scxSEditRepositoryCalcItem", nullptr},
    {"EditRepositoryCheckBoxItem", &scxEditRepositoryCheckBoxItem, "scxEditRepositoryCheckBoxItem",
     nullptr},
    {"EditRepositoryComboBoxItem", &scxSEditRepositoryComboBoxItem,
     "scxSEditRepositoryComboBoxItem", nullptr},
    {"EditRepositoryCurrencyItem", &scxSEditRepositoryCurrencyItem,
     "scxSEditRepositoryCurrencyItem", nullptr},
    {"EditRepositoryDateItem", &scxSEditRepositoryDateItem, "scxSEditRepositoryDateItem", nullptr},
    {"EditRepositoryHyperLinkItem", &scxEditRepositoryHyperLinkItem,
     "scxEditRepositoryHyperLinkItem", nullptr},
    {"EditRepositoryImageComboBoxItem", &scxEditRepositoryImageComboBoxItem,
     "scxEditRepositoryImageComboBoxItem", nullptr},
    {"EditRepositoryImageItem", &scxSEditRepositoryImageItem, "scxSEditRepositoryImageItem",
     nullptr},
    {"EditRepositoryLookupComboBoxItem", &scxEditRepositoryLookupComboBoxItem,
     "scxEditRepositoryLookupComboBoxItem", nullptr},
    {"EditRepositoryMaskItem", &scxSEditRepositoryMaskItem, "scxSEditRepositoryMaskItem", nullptr},
    {"EditRepositoryMemoItem", &scxSEditRepositoryMemoItem, "scxSEditRepositoryMemoItem", nullptr},
    {"EditRepositoryMRUItem", &scxEditRepositoryMRUItem, "scxEditRepositoryMRUItem", nullptr},
    {"EditRepositoryPopupItem", &scxSEditRepositoryPopupItem, "scxSEditRepositoryPopupItem",
     nullptr},
    {"EditRepositorySpinItem", &scxSEditRepositorySpinItem, "scxSEditRepositorySpinItem", nullptr},
    {"EditRepositoryRadioGroupItem", &scxEditRepositoryRadioGroupItem,
     "scxEditRepositoryRadioGroupItem", nullptr},
    {"EditRepositoryTextItem", &scxSEditRepositoryTextItem, "scxSEditRepositoryTextItem", nullptr},
    {"EditRepositoryTimeItem", &scxSEditRepositoryTimeItem, "scxSEditRepositoryTimeItem", nullptr},
    {"RegExprLine", &scxRegExprLine, "scxRegExprLine", nullptr},
    {"RegExprChar", &scxRegExprChar, "scxRegExprChar", nullptr},
    {"RegExprNotAssignedSourceStream", &scxRegExprNotAssignedSourceStream,
     "scxRegExprNotAssignedSourceStream", nullptr},
    {"RegExprEmptySourceStream", &scxRegExprEmptySourceStream, "scxRegExprEmptySourceStream",
     nullptr},
    {"RegExprCantUsePlusQuantifier", &scxRegExprCantUsePlusQuantifier,
     "scxRegExprCantUsePlusQuantifier", nullptr},
    {"RegExprCantUseStarQuantifier", &scxRegExprCantUseStarQuantifier,
     "scxRegExprCantUseStarQuantifier", nullptr},
    {"RegExprCantCreateEmptyAlt", &scxRegExprEmptyAlternative, "scxRegExprEmptyAlternative",
     nullptr},
    {"RegExprCantCreateEmptyBlock", &scxRegExprEmptyBlock, "scxRegExprEmptyBlock", nullptr},
    {"RegExprIllegalSymbol", &scxRegExprIllegal, "scxRegExprIllegal", nullptr},
    {"RegExprIllegalQuantifier", &scxRegExprIllegalQuantifier, "scxRegExprIllegalQuantifier",
     nullptr},
    {"RegExprNotSupportQuantifier", &scxRegExprNotSupportQuantifier,
     "scxRegExprNotSupportQuantifier", nullptr},
    {"RegExprIllegalIntegerValue", &scxRegExprIllegalIntegerValue, "scxRegExprIllegalIntegerValue",
     nullptr},
    {"RegExprTooBigReferenceNumber", &scxRegExprTooBigReferenceNumber,
     "scxRegExprTooBigReferenceNumber", nullptr},
    {"RegExprCantCreateEmptyEnum", &scxRegExprCantCreateEmptyEnum, "scxRegExprCantCreateEmptyEnum",
     nullptr},
    {"RegExprSubrangeOrder", &scxRegExprSubrangeOrder, "scxRegExprSubrangeOrder", nullptr},
    {"RegExprHexNumberExpected0", &scxRegExprHexNumberExpected, "scxRegExprHexNumberExpected",
     nullptr},
    {"RegExprHexNumberExpected", &scxRegExprHexNumberExpected0, "scxRegExprHexNumberExpected0",
     nullptr},
    {"RegExprMissing", &scxRegExprMissing, "scxRegExprMissing", nullptr},
    {"RegExprUnnecessary", &scxRegExprUnnecessary, "scxRegExprUnnecessary", nullptr},
    {"RegExprIncorrectSpace", &scxRegExprSpaceAfterBackslash, "scxRegExprSpaceAfterBackslash",
     nullptr},
    {"RegExprNotCompiled", &scxRegExprNotCompiled, "scxRegExprNotCompiled", nullptr},
    {"RegExprIncorrectParameterQuantifier", &scxRegExprIncorrectParameterQuantifier,
     "scxRegExprIncorrectParameterQuantifier", nullptr},
    {"RegExprCantUseParameterQuantifier", &scxRegExprCantUseParameterQuantifier,
     "scxRegExprCantUseParameterQuantifier", nullptr},
    {"MaskEditRegExprError", &scxMaskEditRegExprError, "scxMaskEditRegExprError", nullptr},
    {"MaskEditInvalidEditValue", &cxSEditMaskInvalid, "cxSEditMaskInvalid", nullptr},
    {"MaskEditNoMask", &scxMaskEditNoMask, "scxMaskEditNoMask", nullptr},
    {"MaskEditIllegalFileFormat", &scxMaskEditIllegalFileFormat, "scxMaskEditIllegalFileFormat",
     nullptr},
    {"MaskEditEmptyMaskCollectionFile", &scxMaskEditEmptyMaskCollectionFile,
     "scxMaskEditEmptyMaskCollectionFile", nullptr},
    {"MaskEditMaskCollectionFiles", &scxMaskEditMaskCollectionFiles,
     "scxMaskEditMaskCollectionFiles", nullptr},
};
// Here the published name is the record's name without the leading cxS throughout, so either one
// can be derived from the other. That does not hold for the editors' table.
const TcxIntlText DatacontrollerTexts[] = {
    {"DataReadError", &cxSDataReadError, "cxSDataReadError", nullptr},
    {"DataWriteError", &cxSDataWriteError, "cxSDataWriteError", nullptr},
    {"DataItemExistError", &cxSDataItemExistError, "cxSDataItemExistError", nullptr},
    {"DataRecordIndexError", &cxSDataRecordIndexError, "cxSDataRecordIndexError", nullptr},
    {"DataItemIndexError", &cxSDataItemIndexError, "cxSDataItemIndexError", nullptr},
    {"DataProviderModeError", &cxSDataProviderModeError, "cxSDataProviderModeError", nullptr},
    {"DataInvalidStreamFormat", &cxSDataInvalidStreamFormat, "cxSDataInvalidStreamFormat", nullptr},
    {"DataRowIndexError", &cxSDataRowIndexError, "cxSDataRowIndexError", nullptr},
    {"DataCustomDataSourceInvalidCompare", &cxSDataCustomDataSourceInvalidCompare,
     "cxSDataCustomDataSourceInvalidCompare", nullptr},
    {"DBDetailFilterControllerNotFound", &cxSDBDetailFilterControllerNotFound,
     "cxSDBDetailFilterControllerNotFound", nullptr},
    {"DBNotInGridMode", &cxSDBNotInGridMode, "cxSDBNotInGridMode", nullptr},
};
// The words for "and" and "or" occur in separate records: FilterAndCaption, FilterBoolOperatorAnd
// and FilterDialogOperationAnd are three texts, and the "or" texts are set up alike. Replacing one
// leaves the others as they were. FilterDialogInvalidValue is the entry whose record,
// cxSFilterInvalidValue, does not repeat the published name.
const TcxIntlText FilterTexts[] = {
    {"FilterOperatorEqual", &cxSFilterOperatorEqual, "cxSFilterOperatorEqual", nullptr},
    {"FilterOperatorNotEqual", &cxSFilterOperatorNotEqual, "cxSFilterOperatorNotEqual", nullptr},
    {"FilterOperatorLess", &cxSFilterOperatorLess, "cxSFilterOperatorLess", nullptr},
    {"FilterOperatorLessEqual", &cxSFilterOperatorLessEqual, "cxSFilterOperatorLessEqual", nullptr},
    {"FilterOperatorGreater", &cxSFilterOperatorGreater, "cxSFilterOperatorGreater", nullptr},
    {"FilterOperatorGreaterEqual", &cxSFilterOperatorGreaterEqual, "cxSFilterOperatorGreaterEqual",
     nullptr},
    {"FilterOperatorLike", &cxSFilterOperatorLike, "cxSFilterOperatorLike", nullptr},
    {"FilterOperatorNotLike", &cxSFilterOperatorNotLike, "cxSFilterOperatorNotLike", nullptr},
    {"FilterOperatorBetween", &cxSFilterOperatorBetween, "cxSFilterOperatorBetween", nullptr},
    {"FilterOperatorNotBetween", &cxSFilterOperatorNotBetween, "cxSFilterOperatorNotBetween",
     nullptr},
    {"FilterOperatorInList", &cxSFilterOperatorInList, "cxSFilterOperatorInList", nullptr},
    {"FilterOperatorNotInList", &cxSFilterOperatorNotInList, "cxSFilterOperatorNotInList", nullptr},
    {"FilterOperatorYesterday", &cxSFilterOperatorYesterday, "cxSFilterOperatorYesterday", nullptr},
    {"FilterOperatorToday", &cxSFilterOperatorToday, "cxSFilterOperatorToday", nullptr},
    {"FilterOperatorTomorrow", &cxSFilterOperatorTomorrow, "cxSFilterOperatorTomorrow", nullptr},
    {"FilterOperatorLastWeek", &cxSFilterOperatorLastWeek, "cxSFilterOperatorLastWeek", nullptr},
    {"FilterOperatorLastMonth", &cxSFilterOperatorLastMonth, "cxSFilterOperatorLastMonth", nullptr},
    {"FilterOperatorLastYear", &cxSFilterOperatorLastYear, "cxSFilterOperatorLastYear", nullptr},
    {"FilterOperatorThisWeek", &cxSFilterOperatorThisWeek, "cxSFilterOperatorThisWeek", nullptr},
    {"FilterOperatorThisMonth", &cxSFilterOperatorThisMonth, "cxSFilterOperatorThisMonth", nullptr},
    {"FilterOperatorThisYear", &cxSFilterOperatorThisYear, "cxSFilterOperatorThisYear", nullptr},
    {"FilterOperatorNextWeek", &cxSFilterOperatorNextWeek, "cxSFilterOperatorNextWeek", nullptr},
    {"FilterOperatorNextMonth", &cxSFilterOperatorNextMonth, "cxSFilterOperatorNextMonth", nullptr},
    {"FilterOperatorNextYear", &cxSFilterOperatorNextYear, "cxSFilterOperatorNextYear", nullptr},
    {"FilterAndCaption", &cxSFilterAndCaption, "cxSFilterAndCaption", nullptr},
    {"FilterOrCaption", &cxSFilterOrCaption, "cxSFilterOrCaption", nullptr},
    {"FilterNotCaption", &cxSFilterNotCaption, "cxSFilterNotCaption", nullptr},
    {"FilterBlankCaption", &cxSFilterBlankCaption, "cxSFilterBlankCaption", nullptr},
    {"FilterOperatorIsNull", &cxSFilterOperatorIsNull, "cxSFilterOperatorIsNull", nullptr},
    {"FilterOperatorIsNotNull", &cxSFilterOperatorIsNotNull, "cxSFilterOperatorIsNotNull", nullptr},
    {"FilterOperatorBeginsWith", &cxSFilterOperatorBeginsWith, "cxSFilterOperatorBeginsWith",
     nullptr},
    {"FilterOperatorDoesNotBeginWith", &cxSFilterOperatorDoesNotBeginWith,
     "cxSFilterOperatorDoesNotBeginWith", nullptr},
    {"FilterOperatorEndsWith", &cxSFilterOperatorEndsWith, "cxSFilterOperatorEndsWith", nullptr},
    {"FilterOperatorDoesNotEndWith", &cxSFilterOperatorDoesNotEndWith,
     "cxSFilterOperatorDoesNotEndWith", nullptr},
    {"FilterOperatorContains", &cxSFilterOperatorContains, "cxSFilterOperatorContains", nullptr},
    {"FilterOperatorDoesNotContain", &cxSFilterOperatorDoesNotContain,
     "cxSFilterOperatorDoesNotContain", nullptr},
    {"FilterBoxAllCaption", &cxSFilterBoxAllCaption, "cxSFilterBoxAllCaption", nullptr},
    {"FilterBoxCustomCaption", &cxSFilterBoxCustomCaption, "cxSFilterBoxCustomCaption", nullptr},
    {"FilterBoxBlanksCaption", &cxSFilterBoxBlanksCaption, "cxSFilterBoxBlanksCaption", nullptr},
    {"FilterBoxNonBlanksCaption", &cxSFilterBoxNonBlanksCaption, "cxSFilterBoxNonBlanksCaption",
     nullptr},
    {"FilterBoolOperatorAnd", &cxSFilterBoolOperatorAnd, "cxSFilterBoolOperatorAnd", nullptr},
    {"FilterBoolOperatorOr", &cxSFilterBoolOperatorOr, "cxSFilterBoolOperatorOr", nullptr},
    {"FilterBoolOperatorNotAnd", &cxSFilterBoolOperatorNotAnd, "cxSFilterBoolOperatorNotAnd",
     nullptr},
    {"FilterBoolOperatorNotOr", &cxSFilterBoolOperatorNotOr, "cxSFilterBoolOperatorNotOr", nullptr},
    {"FilterRootButtonCaption", &cxSFilterRootButtonCaption, "cxSFilterRootButtonCaption", nullptr},
    {"FilterAddCondition", &cxSFilterAddCondition, "cxSFilterAddCondition", nullptr},
    {"FilterAddGroup", &cxSFilterAddGroup, "cxSFilterAddGroup", nullptr},
    {"FilterRemoveRow", &cxSFilterRemoveRow, "cxSFilterRemoveRow", nullptr},
    {"FilterClearAll", &cxSFilterClearAll, "cxSFilterClearAll", nullptr},
    {"FilterFooterAddCondition", &cxSFilterFooterAddCondition, "cxSFilterFooterAddCondition",
     nullptr},
    {"FilterGroupCaption", &cxSFilterGroupCaption, "cxSFilterGroupCaption", nullptr},
    {"FilterRootGroupCaption", &cxSFilterRootGroupCaption, "cxSFilterRootGroupCaption", nullptr},
    {"FilterControlNullString", &cxSFilterControlNullString, "cxSFilterControlNullString", nullptr},
    {"FilterErrorBuilding", &cxSFilterErrorBuilding, "cxSFilterErrorBuilding", nullptr},
    {"FilterDialogCaption", &cxSFilterDialogCaption, "cxSFilterDialogCaption", nullptr},
    {"FilterDialogInvalidValue", &cxSFilterInvalidValue, "cxSFilterInvalidValue", nullptr},
    {"FilterDialogUse", &cxSFilterDialogUse, "cxSFilterDialogUse", nullptr},
    {"FilterDialogSingleCharacter", &cxSFilterDialogSingleCharacter,
     "cxSFilterDialogSingleCharacter", nullptr},
    {"FilterDialogCharactersSeries", &cxSFilterDialogCharactersSeries,
     "cxSFilterDialogCharactersSeries", nullptr},
    {"FilterDialogOperationAnd", &cxSFilterDialogOperationAnd, "cxSFilterDialogOperationAnd",
     nullptr},
    {"FilterDialogOperationOr", &cxSFilterDialogOperationOr, "cxSFilterDialogOperationOr", nullptr},
    {"FilterDialogRows", &cxSFilterDialogRows, "cxSFilterDialogRows", nullptr},
    {"FilterControlDialogCaption", &cxSFilterControlDialogCaption, "cxSFilterControlDialogCaption",
     nullptr},
    {"FilterControlDialogNewFile", &cxSFilterControlDialogNewFile, "cxSFilterControlDialogNewFile",
     nullptr},
    {"FilterControlDialogOpenDialogCaption", &cxSFilterControlDialogOpenDialogCaption,
     "cxSFilterControlDialogOpenDialogCaption", nullptr},
    {"FilterControlDialogSaveDialogCaption", &cxSFilterControlDialogSaveDialogCaption,
     "cxSFilterControlDialogSaveDialogCaption", nullptr},
    {"FilterControlDialogActionSaveCaption", &cxSFilterControlDialogActionSaveCaption,
     "cxSFilterControlDialogActionSaveCaption", nullptr},
    {"FilterControlDialogActionOpenCaption", &cxSFilterControlDialogActionOpenCaption,
     "cxSFilterControlDialogActionOpenCaption", nullptr},
    {"FilterControlDialogActionApplyCaption", &cxSFilterControlDialogActionApplyCaption,
     "cxSFilterControlDialogActionApplyCaption", nullptr},
    {"FilterControlDialogActionOkCaption", &cxSFilterControlDialogActionOkCaption,
     "cxSFilterControlDialogActionOkCaption", nullptr},
    {"FilterControlDialogActionCancelCaption", &cxSFilterControlDialogActionCancelCaption,
     "cxSFilterControlDialogActionCancelCaption", nullptr},
    {"FilterControlDialogFileExt", &cxSFilterControlDialogFileExt, "cxSFilterControlDialogFileExt",
     nullptr},
    {"FilterControlDialogFileFilter", &cxSFilterControlDialogFileFilter,
     "cxSFilterControlDialogFileFilter", nullptr},
};
// GridNone and GridNoneMenuItem are two records, and so are GridGroupByBox here and
// GridGroupByBoxCaption in QuantumGrid4Texts. The last two also hang on different flags of
// TcxTranslate, so selecting one group does not change the other group's text.
const TcxIntlText GridPopupMenuTexts[] = {
    {"GridNone", &cxSGridNone, "cxSGridNone", nullptr},
    {"GridSortColumnAsc", &cxSGridSortColumnAsc, "cxSGridSortColumnAsc", nullptr},
    {"GridSortColumnDesc", &cxSGridSortColumnDesc, "cxSGridSortColumnDesc", nullptr},
    {"GridGroupByThisField", &cxSGridGroupByThisField, "cxSGridGroupByThisField", nullptr},
    {"GridGroupByBox", &cxSGridGroupByBox, "cxSGridGroupByBox", nullptr},
    {"GridAlignmentSubMenu", &cxSGridAlignmentSubMenu, "cxSGridAlignmentSubMenu", nullptr},
    {"GridAlignLeft", &cxSGridAlignLeft, "cxSGridAlignLeft", nullptr},
    {"GridAlignRight", &cxSGridAlignRight, "cxSGridAlignRight", nullptr},
    {"GridAlignCenter", &cxSGridAlignCenter, "cxSGridAlignCenter", nullptr},
    {"GridRemoveColumn", &cxSGridRemoveColumn, "cxSGridRemoveColumn", nullptr},
    {"GridFieldChooser", &cxSGridFieldChooser, "cxSGridFieldChooser", nullptr},
    {"GridBestFit", &cxSGridBestFit, "cxSGridBestFit", nullptr},
    {"GridBestFitAllColumns", &cxSGridBestFitAllColumns, "cxSGridBestFitAllColumns", nullptr},
    {"GridShowFooter", &cxSGridShowFooter, "cxSGridShowFooter", nullptr},
    {"GridShowGroupFooter", &cxSGridShowGroupFooter, "cxSGridShowGroupFooter", nullptr},
    {"GridSumMenuItem", &cxSGridSumMenuItem, "cxSGridSumMenuItem", nullptr},
    {"GridMinMenuItem", &cxSGridMinMenuItem, "cxSGridMinMenuItem", nullptr},
    {"GridMaxMenuItem", &cxSGridMaxMenuItem, "cxSGridMaxMenuItem", nullptr},
    {"GridCountMenuItem", &cxSGridCountMenuItem, "cxSGridCountMenuItem", nullptr},
    {"GridAvgMenuItem", &cxSGridAvgMenuItem, "cxSGridAvgMenuItem", nullptr},
    {"GridNoneMenuItem", &cxSGridNoneMenuItem, "cxSGridNoneMenuItem", nullptr},
};
// Only StyleManagerCreate and EmptyExportCache have a record address; the other entries are looked
// up by key and fall back to the default text given here. Markers such as %d in "Invalid style
// index %d" belong to the text, and a replacement is passed on as it stands, so it should carry
// the same markers. BoolTrue and BoolFalse are separate from TextTrue and TextFalse of the
// editors' table, although the words are equal.
const TcxIntlText GridExportTexts[] = {
    {"UnsupportedExport", nullptr, "scxUnsupportedExport", "Unsupported export type: %1"},
    {"StyleManagerKill", nullptr, "scxStyleManagerKill",
     "The Style Manager is currently being used elsewhere and can not be released at this stage"},
    {"StyleManagerCreate", &scxStyleManagerCreate, "scxStyleManagerCreate", nullptr},
    {"ExportToHtml", nullptr, "scxExportToHtml", "Export to Web page (*.html)"},
    {"ExportToXml", nullptr, "scxExportToXml", "Export to XML document (*.xml)"},
    {"ExportToText", nullptr, "scxExportToText", "Export to text format (*.txt)"},
    {"EmptyExportCache", &scxEmptyExportCache, "scxEmptyExportCache", nullptr},
    {"IncorrectUnion", nullptr, "scxIncorrectUnion", "Incorrect union of cells"},
    {"IllegalWidth", nullptr, "scxIllegalWidth", "Illegal width of the column"},
    {"InvalidColumnRowCount", nullptr, "scxInvalidColumnRowCount", "Invalid column or row count"},
    {"IllegalHeight", nullptr, "scxIllegalHeight", "Illegal height of the row"},
    {"InvalidColumnIndex", nullptr, "scxInvalidColumnIndex", "The column index %d out of bounds"},
    {"InvalidRowIndex", nullptr, "scxInvalidRowIndex", "The row index %d out of bounds"},
    {"InvalidStyleIndex", nullptr, "scxInvalidStyleIndex", "Invalid style index %d"},
    {"ExportToExcel", nullptr, "scxExportToExcel", "Export to MS Excel (*.xls)"},
    {"WorkbookWrite", nullptr, "scxWorkbookWrite", "Error write XLS file"},
    {"InvalidCellDimension", nullptr, "scxInvalidCellDimension", "Invalid cell dimension"},
    {"BoolTrue", nullptr, "scxBoolTrue", "True"},
    {"BoolFalse", nullptr, "scxBoolFalse", "False"},
};
} // namespace

// The list macro names the published properties and the table above names the texts. These are two
// lists of the same names: IndexOf raises for a name its table lacks, so a new text needs an entry
// in both.
BEGIN_PUBLISHED(TcxLibraryIntl, TcxIntlGroup)
  CXINTL_CXLIBRARY(PUBLISH_PROPERTY)
END_PUBLISHED(TcxLibraryIntl, TcxIntlGroup)
TcxLibraryIntl::TcxLibraryIntl() : TcxIntlGroup(cxLibraryTexts, int(std::size(cxLibraryTexts))) {}

// The length comes from the array itself, so an entry can be added to the table without a number
// to update. std::size would not compile on a plain pointer, which rules out passing a wrong
// length by accident.
BEGIN_PUBLISHED(TcxQuantumGrid4Intl, TcxIntlGroup)
  CXINTL_QUANTUMGRID4(PUBLISH_PROPERTY)
END_PUBLISHED(TcxQuantumGrid4Intl, TcxIntlGroup)
TcxQuantumGrid4Intl::TcxQuantumGrid4Intl()
    : TcxIntlGroup(QuantumGrid4Texts, int(std::size(QuantumGrid4Texts))) {}

BEGIN_PUBLISHED(TcxNavigatorIntl, TcxIntlGroup)
  CXINTL_NAVIGATOR(PUBLISH_PROPERTY)
END_PUBLISHED(TcxNavigatorIntl, TcxIntlGroup)
TcxNavigatorIntl::TcxNavigatorIntl()
    : TcxIntlGroup(NavigatorTexts, int(std::size(NavigatorTexts))) {}

// The base class keeps the pointer to the table and does not copy the entries, so the table has to
// outlive every group object. The namespace-scope arrays above do.
BEGIN_PUBLISHED(TcxEditors4Intl, TcxIntlGroup)
  CXINTL_EDITORS4(PUBLISH_PROPERTY)
END_PUBLISHED(TcxEditors4Intl, TcxIntlGroup)
TcxEditors4Intl::TcxEditors4Intl() : TcxIntlGroup(Editors4Texts, int(std::size(Editors4Texts))) {}

// The group classes differ here in their published list and their table. At run time it is the
// table's address that tells TcxIntlGroup::Assign which kind of group it has.
BEGIN_PUBLISHED(TcxDatacontrollerIntl, TcxIntlGroup)
  CXINTL_DATACONTROLLER(PUBLISH_PROPERTY)
END_PUBLISHED(TcxDatacontrollerIntl, TcxIntlGroup)
TcxDatacontrollerIntl::TcxDatacontrollerIntl()
    : TcxIntlGroup(DatacontrollerTexts, int(std::size(DatacontrollerTexts))) {}

BEGIN_PUBLISHED(TcxFilterIntl, TcxIntlGroup)
  CXINTL_FILTER(PUBLISH_PROPERTY)
END_PUBLISHED(TcxFilterIntl, TcxIntlGroup)
TcxFilterIntl::TcxFilterIntl() : TcxIntlGroup(FilterTexts, int(std::size(FilterTexts))) {}

BEGIN_PUBLISHED(TcxGridPopupMenuIntl, TcxIntlGroup)
  CXINTL_GRIDPOPUPMENU(PUBLISH_PROPERTY)
END_PUBLISHED(TcxGridPopupMenuIntl, TcxIntlGroup)
TcxGridPopupMenuIntl::TcxGridPopupMenuIntl()
    : TcxIntlGroup(GridPopupMenuTexts, int(std::size(GridPopupMenuTexts))) {}

// For this group the base constructor goes to the look-up by key for nearly every entry. If a
// record is found, its default text is taken and the one in the table is not used.
BEGIN_PUBLISHED(TcxGridExportIntl, TcxIntlGroup)
  CXINTL_GRIDEXPORT(PUBLISH_PROPERTY)
END_PUBLISHED(TcxGridExportIntl, TcxIntlGroup)
TcxGridExportIntl::TcxGridExportIntl()
    : TcxIntlGroup(GridExportTexts, int(std::size(GridExportTexts))) {}
// ---------------------------------------------------------------------------------------------
// TcxIntlGroup

IMPLEMENT_CLASS(TcxIntlGroup, TPersistent)

TcxIntlGroup::TcxIntlGroup(const TcxIntlText* ATexts, int ACount) : FEntries(ATexts) {
  FTexts.reserve(size_t(ACount));
  // Stores one text for each entry, in table order, even where no record is found. FTexts and
  // FEntries are read with the same index, so leaving out an entry would move the later texts onto
  // the wrong records.
  for (int i = 0; i < ACount; ++i) {
    // The program's own text: what the module holds, without any replacement.
    const TResStringRec* rec = Record(i);
    // Reading DefaultText and not the text in force means that a component created while another
    // one is connected still starts from the built-in words. The source texts are UTF-8 and are
    // stored in code page 1254: the letter U+015F, for example, goes from the two bytes C5 9F to
    // the single byte FE.
    FTexts.push_back(Utf8ToCp1254(rec ? rec->DefaultText : FEntries[i].DefaultText));
  }
}

// An address in the table wins; the look-up by key is made only without one. The result can be
// null, and both callers deal with that: the constructor takes the table's default text, Apply
// skips the entry. The look-up is repeated at each call, so a record registered after the group
// was built is still found by the next Apply. AIndex is not checked and has to lie between 0 and
// the table's last index.
const TResStringRec* TcxIntlGroup::Record(int AIndex) const {
  const TcxIntlText& e = FEntries[AIndex];
  return e.Rec ? e.Rec : FindRegisteredResourceString(e.Key);
}

// Walks the table from the start and returns the first entry whose name equals AName. The names
// are compared as they are, without the conversion to upper case that FindEnumName makes.
int TcxIntlGroup::IndexOf(const AnsiString& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (AName == FEntries[i].Name) return i;
  // A miss raises instead of giving -1, so a caller can use the result as an index without testing
  // it. "DataReadError" gives 0 in a group over DatacontrollerTexts and raises in a group over any
  // of the other tables.
  throw EPropertyError("Property " + AName + " does not exist");
}

// Copies the texts of another group of the same kind. Only this object's copy changes; resource
// strings that were already written keep their text until the owning component applies again.
void TcxIntlGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxIntlGroup*>(Source);
  // The cast accepts every kind of group, so the table address decides. Equal tables mean equal
  // length and order of FTexts, which makes the plain copy below correct; without this test the
  // texts of a filter group could end up under the names of a navigator group, with a different
  // count.
  if (source && source->FEntries == FEntries) {
    FTexts = source->FTexts;
    return;
  }
  // A null source, a group over another table and an object of another class all come here, and
  // the base class decides what happens.
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TcxTranslate

BEGIN_PUBLISHED(TcxTranslate, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(cxLibrary, false)
  PUBLISH_PROPERTY_DEFAULT(QuantumGrid4, false)
  PUBLISH_PROPERTY_DEFAULT(Editors4, false)
  PUBLISH_PROPERTY_DEFAULT(Datacontroller, false)
  PUBLISH_PROPERTY_DEFAULT(Filter, false)
  PUBLISH_PROPERTY_DEFAULT(GridPopupMenu, false)
  PUBLISH_PROPERTY_DEFAULT(GridExport, false)
  PUBLISH_PROPERTY_DEFAULT(Navigator, false)
END_PUBLISHED(TcxTranslate, TPersistent)

void TcxTranslate::Assign(TPersistent* Source) {
  // Copies the selection only. Neither Apply nor Restore runs, so texts already written stay in
  // force; a newly set flag counts from the next Apply, and clearing a flag does not take that
  // group's texts back, which happens on disconnection.
  if (auto* source = dynamic_cast<TcxTranslate*>(Source)) {
    // The size is taken from FFlags itself, so FFlags has to stay an array member. If it became a
    // pointer, sizeof would give the size of the pointer and the copy would share or cut the
    // flags.
    std::memcpy(FFlags, source->FFlags, sizeof FFlags);
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TcxIntl

BEGIN_PUBLISHED(TcxIntl, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Connected, false)
  PUBLISH_PROPERTY_READONLY(cxLibrary)
  PUBLISH_PROPERTY_READONLY(QuantumGrid4)
  PUBLISH_PROPERTY_READONLY(Navigator)
  PUBLISH_PROPERTY_READONLY(Editors4)
  PUBLISH_PROPERTY_READONLY(Datacontroller)
  PUBLISH_PROPERTY_READONLY(Filter)
  PUBLISH_PROPERTY_READONLY(GridPopupMenu)
  PUBLISH_PROPERTY_READONLY(GridExport)
  PUBLISH_PROPERTY_READONLY(Translate)
  PUBLISH_PROPERTY_NOT_STORED(Version)
END_PUBLISHED(TcxIntl, TComponent)

// The localisation component's class, known to the form reader.
void RegisterIntl() { RegisterClass(TcxIntl::StaticClass()); }

namespace {

// Holds the address of the default instance without owning it. Being a local static, it is ready
// whenever it is first asked for, whatever the order in which globals are set up. It is returned
// by reference so that Default can fill it and the destructor can clear it.
TcxIntl*& DefaultInstance() {
  static TcxIntl* instance = nullptr;
  return instance;
}
} // namespace

// Builds all eight groups at once, each of them loaded with the built-in texts. No resource string
// is changed here: writing starts with SetConnected or Loaded, so a component that is created and
// never connected leaves the program's texts alone.
TcxIntl::TcxIntl(TComponent* AOwner)
    : TComponent(AOwner), FVersion("4.5"), FLibrary(std::make_unique<TcxLibraryIntl>()),
      FQuantumGrid4(std::make_unique<TcxQuantumGrid4Intl>()),
      FNavigator(std::make_unique<TcxNavigatorIntl>()),
      FEditors4(std::make_unique<TcxEditors4Intl>()),
      FDatacontroller(std::make_unique<TcxDatacontrollerIntl>()),
      FFilter(std::make_unique<TcxFilterIntl>()),
      FGridPopupMenu(std::make_unique<TcxGridPopupMenuIntl>()),
      FGridExport(std::make_unique<TcxGridExportIntl>()),
      FTranslate(std::make_unique<TcxTranslate>()) {}

// Leaves no replacement behind, even if the component was never disconnected. It calls PutBack and
// not Restore, so neither the format controller nor the forms are touched during destruction.
TcxIntl::~TcxIntl() {
  // Without this the pointer would go on naming a destroyed object. With it, Default returns null
  // once its instance is gone, and Apply can still make its comparison.
  if (DefaultInstance() == this) DefaultInstance() = nullptr;
  // Its texts go with it; the controls read them at their next layout.
  PutBack();
}

// Returns each saved record to its state before this component's first write. A record that had an
// override gets that text again; one that had none has its override removed, so that its default
// text shows. Writing the default back as an override would look the same but leave the record
// marked as replaced, and a later Apply would then save it as such. FSaved holds a record once, so
// the order of the loop does not matter.
void TcxIntl::PutBack() {
  for (const TSaved& s : FSaved)
    if (s.HadOverride) SetResourceString(s.Rec, s.Text);
    else RemoveResourceString(s.Rec);
  // An empty list means that nothing of this component's is in force. Restore relies on that to
  // return early, and the next Apply relies on it to save the then current state afresh instead of
  // keeping old entries.
  FSaved.clear();
}

// Creates the shared instance at the first call; later calls skip the initialiser, which the
// language runs once even when several threads arrive together. The static unique_ptr owns the
// object, so callers must not delete the result.
TcxIntl* TcxIntl::Default() {
  // Freed with the program; it never writes a text.
  static std::unique_ptr<TcxIntl> instance = [] {
    auto made = std::make_unique<TcxIntl>(nullptr);
    // Registered before any caller can get hold of the object. From then on Apply recognises it
    // and returns at once, even if its Connected property is set to true.
    DefaultInstance() = made.get();
    return made;
  }();
  // Returns the registered pointer and not instance.get(), because the destructor sets the former
  // to null. A call late in the program's shutdown therefore gets null and not the address of a
  // destroyed object, and has to be ready for that.
  return DefaultInstance();
}

void TcxIntl::SetConnected(bool Value) {
  // True writes again each time (texts changed since are taken); while loading, the stored
  // texts may not be read yet: applied now with what there is, and again when loading ends.
  if (!Value && !FConnected) return;
  // Set before the texts are handled and kept during loading, since Loaded looks at it to decide
  // whether a second Apply is due. Going from true to false leads to Restore; false on a component
  // that is not connected has already returned above and causes no refresh.
  FConnected = Value;
  if (FConnected) Apply();
  else Restore();
}

void TcxIntl::Loaded() {
  // The base class ends its own loading first, so that Apply runs on a component that is fully
  // read.
  TComponent::Loaded();
  // Takes the texts and flags that were read after Connected. Applying twice does no harm to the
  // saved state: records written by the first run are already in FSaved, so the second run
  // replaces their texts only and saves just the records it meets for the first time.
  if (FConnected) Apply();
}

// Writes the texts of the selected groups into the resource strings, then has the formats and the
// controls follow. Suppose a record has the default "True" and no override. The first run saves
// {rec, false, ""} and writes "Yes"; after the group's text changes to "Ja", a second run finds
// the record in FSaved and only writes "Ja". Disconnecting removes the override and "True" shows
// again. It may be called any number of times.
void TcxIntl::Apply() {
  // The default instance stands for the program's own texts. If it wrote them, it would override
  // the replacements of a connected component with the built-in words.
  if (DefaultInstance() == this) return;
  // This array and the one below belong together by position: selected[g] decides about groups[g].
  // A new group has to go into both at the same place, or a flag would switch the wrong group.
  TcxIntlGroup* const groups[] = {FLibrary.get(),        FQuantumGrid4.get(), FEditors4.get(),
                                  FDatacontroller.get(), FFilter.get(),       FGridPopupMenu.get(),
                                  FGridExport.get(),     FNavigator.get()};
  const bool selected[] = {FTranslate->cxLibrary(),  FTranslate->QuantumGrid4(),
                           FTranslate->Editors4(),   FTranslate->Datacontroller(),
                           FTranslate->Filter(),     FTranslate->GridPopupMenu(),
                           FTranslate->GridExport(), FTranslate->Navigator()};
  for (size_t g = 0; g < std::size(groups); ++g) {
    // An unselected group is neither written nor saved. With no flag set, the loop changes no text
    // at all, yet the formats are still read again and the controls refreshed.
    if (!selected[g]) continue;
    for (int i = 0; i < groups[g]->Count(); ++i) {
      const TResStringRec* rec = groups[g]->Record(i);
      if (!rec) continue; // its library is not in the program
      // The first write keeps what was there before, for the disconnection.
      bool known = false;
      // A plain search through FSaved for each text. The work grows with the square of the number
      // of records, but the tables hold only a couple of hundred in all and Apply runs on
      // connection and loading, not while drawing.
      for (const TSaved& s : FSaved) known = known || s.Rec == rec;
      if (!known) {
        // Starts as "no override, empty text". The look-up below fills in the text if the record
        // has been replaced already, for example by another connected component, and its result
        // tells PutBack whether to set that text again or to remove the override.
        TSaved saved{rec, false, AnsiString()};
        saved.HadOverride = FindResourceStringOverride(rec, saved.Text);
        // Has to come before the write that follows. Saved after it, the entry would hold this
        // component's own text, and disconnecting would put the replacement back instead of the
        // earlier state.
        FSaved.push_back(saved);
      }
      // Every text of a selected group is written, including those nobody changed. Those become
      // overrides equal to the built-in text, and they also cover a replacement that was in force
      // before, until the saved state is put back.
      SetResourceString(rec, groups[g]->Text(i));
    }
  }
  // Placed after the loop so that whatever it reads from the resource strings is already the new
  // text. The controls come last for the same reason: their refresh should meet both the new texts
  // and the new formats.
  GetFormatController()->GetFormats();
  RefreshControls();
}

// Undoes Apply while the component lives on. The steps after PutBack are the same as at the end of
// Apply and in the same order, so the formats and the controls go back to the earlier texts as
// well.
void TcxIntl::Restore() {
  // Nothing was written, as with a component connected with no flag set or the default instance,
  // so there is nothing to put back and the forms are spared a layout.
  if (FSaved.empty()) return;
  PutBack();
  GetFormatController()->GetFormats();
  RefreshControls();
}

// Tells the controls that keep something derived from the texts to build it again. It reaches
// components owned directly by a form that Application itself owns. A grid owned by something
// else, such as another component on the form, is not visited here and takes the new texts when it
// next reads them.
void TcxIntl::RefreshControls() {
  // The texts can be written without an application object, for instance before it is created.
  // There are then no forms to visit through it.
  if (!Application) return;
  for (int f = 0; f < Application->ComponentCount(); ++f) {
    auto* form = dynamic_cast<TCustomForm*>(Application->Components(f));
    // Application can own components that are not forms; the cast gives null for them.
    if (!form) continue;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* c = form->Components(i);
      // A grid gets a new layout, while a filter control has its captions loaded again. Other
      // kinds of components are passed over, so a new control that keeps copies of replaceable
      // texts needs a branch of its own here.
      if (auto* grid = dynamic_cast<TcxCustomGrid*>(c)) grid->LayoutChanged();
      else if (auto* filter = dynamic_cast<TcxCustomFilterControl*>(c)) filter->LoadCaptions();
    }
  }
}
