/*
 * Defines the texts that the editors show in errors, captions and date entry, one record per text,
 * under the names the header declares as external constants. Other code takes the address of a
 * record and loads its text when it is needed, as SetRepositoryItem does through LoadResString, so
 * no text is fetched here. The smart-date words are also gathered in a table of pointers, which
 * lets a caller reach a word by number. That table has to keep the index order given in the
 * header, because position is the only link between a number and its word.
 */
#include "grid/editors/cxEditConsts.h"

// A text with '%s' has one placeholder, which the code that reports the error fills with one
// string: "Missing '%s'" filled with a closing bracket reads Missing ')'. A changed wording has to
// keep the placeholder, or the detail is lost. The doubled backslash in
// scxRegExprSpaceAfterBackslash is a C++ escape and stands for a single one in the text.
RESOURCESTRING(scxRegExprLine, "Line")
RESOURCESTRING(scxRegExprChar, "Char")
RESOURCESTRING(scxRegExprNotAssignedSourceStream, "The source stream is not assigned")
RESOURCESTRING(scxRegExprEmptySourceStream, "The source stream is empty")
RESOURCESTRING(scxRegExprMissing, "Missing '%s'")
RESOURCESTRING(scxRegExprUnnecessary, "Unnecessary '%s'")
RESOURCESTRING(scxRegExprSpaceAfterBackslash, "The space character is not allowed after '\\'")
RESOURCESTRING(scxRegExprHexNumberExpected, "Hexadecimal number expected")
RESOURCESTRING(scxRegExprHexNumberExpected0, "Hexadecimal number expected but '%s' found")
RESOURCESTRING(scxRegExprIllegal, "Illegal '%s'")
RESOURCESTRING(scxRegExprIllegalQuantifier, "Illegal quantifier '%s'")
RESOURCESTRING(scxRegExprIncorrectParameterQuantifier, "Incorrect parameter quantifier")
RESOURCESTRING(scxRegExprCantUseParameterQuantifier,
               "The parameter quantifier cannot be applied here")
RESOURCESTRING(scxRegExprCantUseStarQuantifier, "The '*' quantifier cannot be applied here")
RESOURCESTRING(scxRegExprCantUsePlusQuantifier, "The '+' quantifier cannot be applied here")
RESOURCESTRING(scxRegExprIllegalIntegerValue, "Illegal integer value")
RESOURCESTRING(scxRegExprTooBigReferenceNumber, "Too big reference number")
RESOURCESTRING(scxRegExprCantCreateEmptyEnum, "Can't create empty enumeration")
RESOURCESTRING(scxRegExprSubrangeOrder,
               "The starting character of the subrange must be less than the finishing one")
RESOURCESTRING(scxRegExprEmptyAlternative, "The alternative should not be empty")
RESOURCESTRING(scxRegExprEmptyBlock, "The block should not be empty")
RESOURCESTRING(scxRegExprTooComplex, "The expression is too complex")
RESOURCESTRING(scxRegExprNotCompiled, "Regular expression is not compiled")

RESOURCESTRING(scxSDateToday, "today")
RESOURCESTRING(scxSDateYesterday, "yesterday")
RESOURCESTRING(scxSDateTomorrow, "tomorrow")
RESOURCESTRING(scxSDateSunday, "Sunday")
RESOURCESTRING(scxSDateMonday, "Monday")
RESOURCESTRING(scxSDateTuesday, "Tuesday")
RESOURCESTRING(scxSDateWednesday, "Wednesday")
RESOURCESTRING(scxSDateThursday, "Thursday")
RESOURCESTRING(scxSDateFriday, "Friday")
RESOURCESTRING(scxSDateSaturday, "Saturday")
RESOURCESTRING(scxSDateFirst, "first")
RESOURCESTRING(scxSDateSecond, "second")
RESOURCESTRING(scxSDateThird, "third")
RESOURCESTRING(scxSDateFourth, "fourth")
RESOURCESTRING(scxSDateFifth, "fifth")
RESOURCESTRING(scxSDateSixth, "sixth")
RESOURCESTRING(scxSDateSeventh, "seventh")
RESOURCESTRING(scxSDateBOM, "bom")
RESOURCESTRING(scxSDateEOM, "eom")
RESOURCESTRING(scxSDateNow, "now")

const TResStringRec* const scxSmartDateWords[SmartDateWordCount] = {
    &scxSDateToday,   &scxSDateYesterday, &scxSDateTomorrow, &scxSDateSunday, &scxSDateMonday,
    &scxSDateTuesday, &scxSDateWednesday, &scxSDateThursday, &scxSDateFriday, &scxSDateSaturday,
    &scxSDateFirst,   &scxSDateSecond,    &scxSDateThird,    &scxSDateFourth, &scxSDateFifth,
    &scxSDateSixth,   &scxSDateSeventh,   &scxSDateBOM,      &scxSDateEOM,    &scxSDateNow};

// The repository item texts carry two parts split by a bar, a short name and then a description:
// "ComboBox" and "Represents the combo box editor". A new wording has to keep the bar. The other
// texts from here on are plain messages.
RESOURCESTRING(cxSEditInvalidInputValue, "Invalid input value. Use escape key to abandon changes")
RESOURCESTRING(cxSEditRepositoryItemNotAcceptable, "The repository item is not acceptable")

RESOURCESTRING(cxSEditPopupCircularReferencingError, "Circular referencing is not allowed")
RESOURCESTRING(scxSEditRepositoryComboBoxItem, "ComboBox|Represents the combo box editor")
RESOURCESTRING(scxSEditRepositoryPopupItem,
               "PopupEdit|Represents an edit control with a dropdown list")

RESOURCESTRING(cxSEditValueOutOfBounds, "Value out of bounds")
RESOURCESTRING(scxSEditRepositoryTextItem, "TextEdit|Represents a single line text editor")
RESOURCESTRING(scxSEditRepositoryMemoItem,
               "Memo|Represents an edit control that allows editing memo data")
