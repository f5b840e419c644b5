#pragma once
// Strict decimal readers for the numbers that arrive as text in server records, device frames and
// meter readouts. They never throw: a caller decides whether a bad number is an error or the end
// of what it reads.

#include <string_view>

#include "platform/rtl/System.h"

// Optional '+' or '-', then one or more ASCII digits, and nothing else; the value must fit an
// Integer. Returns false (leaving Value untouched) otherwise.
bool TryParseDecimalInt(std::string_view Text, Integer& Value);

// Optional sign, digits, optionally DecimalSep followed by digits (at least one digit in all).
// Returns false (leaving Value untouched) otherwise.
bool TryParseDecimalFloat(std::string_view Text, char DecimalSep, double& Value);

// Decimal text of an integer, as the records carry it: no leading zeros, "-" for negatives.
AnsiString DecimalText(Int64 Value);
