#pragma once
// The report tab's decisions that need no grid: the class a report row is painted in, from the
// texts of its two ratios, and the name of the workbook the tab writes.

#include "app/core/EnergyRatio.h"
#include "platform/rtl/System.h"

struct TFormatSettings;

// The row's class from the texts of its inductive and capacitive ratios (fractions: "0,15" is
// 15 %, read with the settings' decimal separator). An empty text (no readings) or one that is
// not a number adds nothing; a capacitive class other than NORMAL replaces the inductive one.
TRatioClass ReportRowClass(const AnsiString& InductiveText, const AnsiString& CapacitiveText,
                           const TFormatSettings& Settings);

// The workbook's name: the program's folder (with its trailing delimiter), the day in the
// settings' short date format, then "Tüketim.xls".
AnsiString ReportWorkbookName(const AnsiString& ProgramFolder, TDateTime Day,
                              const TFormatSettings& Settings);
