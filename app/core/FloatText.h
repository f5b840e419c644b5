#pragma once
// The general float form the client shows values in: the shortest decimal text (15 to 17
// significant digits) that reads back as the same double, with the locale's decimal separator.

#include "platform/rtl/System.h"

AnsiString GeneralFloatText(double Value);
