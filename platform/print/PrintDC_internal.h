#pragma once
// What the tests read of printer contexts.

#include <string>

#include "platform/print/WinSpool.h"

namespace detail {
// The text of the last failure (UTF-8): what PrintErrorText answers.
const std::string& LastPrintError();
// The settings the context's next page takes; false for a context that is not a printer's.
bool PrinterContextMode(HDC DC, DEVMODE& Mode);
} // namespace detail
