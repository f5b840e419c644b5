#pragma once
// The displays filled from a meter readout: each value follows its code and an opening
// parenthesis, and the first occurrence of a code in the readout text wins.

#include <vector>

#include "platform/rtl/System.h"

struct TReadoutDisplay {
  const char* Display; // component name of the display on the main form
  AnsiString Text;     // its new caption
};

// The displays of the "Sayaç Okuma" tab, in table order, for the codes present in the text.
std::vector<TReadoutDisplay> ReadMainReadout(const AnsiString& Text);
// The displays of the "Sayaç Okuma Ayrıntı" tab, in table order, for the codes present. The day
// code gives a day name only for the digits 1..7 and the battery code "DOLU" or "BOŞ" only for
// "1" or "0"; other values leave those displays as they are.
std::vector<TReadoutDisplay> ReadDetailReadout(const AnsiString& Text);

// The display names of both tables, for clearing.
std::vector<const char*> ReadoutDisplayNames(bool Detail);

// Inductive and capacitive totals in percent of the active total, from the three total captions
// with their first "." turned into ",", parsed with the locale's decimal separator. Returns false
// when the capacitive caption is "00000000", a caption does not parse or the active total is 0.
bool ReadoutTotalRatios(const AnsiString& Active, const AnsiString& Inductive,
                        const AnsiString& Capacitive, char DecimalSep, double& InductivePercent,
                        double& CapacitivePercent);
// The caption with its first "." turned into ",".
AnsiString ReadoutCommaCaption(const AnsiString& Caption);
