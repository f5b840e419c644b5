#pragma once
// Date arithmetic and smart date input (unit cxDateUtils), shared by the time editor, the
// calendar and the date editor: month stepping and day counts, whole-day and time-of-day parts,
// the text a date editor shows, typed text back to a date, and the "smart" words (today, a
// weekday's name, bom, eom, now ...) with an optional day offset.
//
// Dates count days from 1899-12-30 with the time as fraction; NullDate (-700000.0) is the empty
// date and the result of a failed conversion. "Today" is the platform clock's date (a manual
// clock in tests). The smart words are resource texts, read again whenever one of them may have
// changed (a replacement set, a catalogue registered) or the locale did. GUI thread only.

#include "platform/rtl/System.h"

enum TcxDateElement { deYear = 0, deMonth = 1, deDay = 2 };

void StepMonthBack(Word& Year, Word& Month);
void StepMonthForward(Word& Year, Word& Month);
// Moves by Delta months (either sign); answers the whole years moved (Delta div 12).
Integer ShiftYearMonth(Word& Year, Word& Month, Integer Delta);
Integer GetDateElement(TcxDateElement Kind, TDateTime Date);
bool IsLeapYearNumber(Word Year);
Word GetMonthDayCount(Word Year, Word Month);
// 1 for a day of 0 or less, the month's length for a larger day.
Word ClampDayToMonth(Word Year, Word Month, Integer Day);
// The whole day; a value a hair below a whole day counts as that day (-0.5 is day 0).
Int64 GetDateOnly(TDateTime Date);
// The time of day, rounded to the millisecond.
TDateTime GetTimeOnly(TDateTime Date);

// The shown text: empty for the null date; masked editors use the controller's
// MaskDateEditFormat, the others DateToLocaleText.
AnsiString DateToEditText(bool Masked, TDateTime Date);
// The locale's short date, followed by a blank and the locale's time when there is a time.
AnsiString DateToLocaleText(TDateTime Date);
// Typed text to a date: empty text answers false and leaves Date; a smart word; else the
// variant text-to-date rules (a failure gives NullDate and false).
bool ParseDateText(const AnsiString& Text, TDateTime& Date);
// A smart word at the start of Text, then an optional "+N" or "-N" days. False (Date unchanged)
// when no word begins the text or the result falls outside 0001-01-01..9999-12-31.
bool ParseSmartDate(const AnsiString& Text, TDateTime& Date);
// VariantRules: the variant text-to-date rules (their failure propagates); else the short date
// conversion (a failure answers false). Date is NullDate unless converted.
bool ConvertTextToDate(const AnsiString& Text, bool VariantRules, TDateTime& Date);

// The regular-expression date mask of the process-wide controller's DateEditFormat, optionally
// with the smart words ("word" followed by a sign and 1 to 4 digits). Empty for an era picture.
// Month names and words are quoted, so blanks and mask characters in them stand for themselves.
AnsiString BuildRegExprDateMask(bool WithWords);
AnsiString BuildRegExprDateMask(const AnsiString& DateEditFormat, bool WithWords);
