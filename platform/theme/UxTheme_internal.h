#pragma once
// Text conversions for the theme units. They live in a unit of their own because the code-page
// header and the drawing header of the lower layers cannot yet share one translation unit.

#include "platform/rtl/System.h"

namespace detail {
AnsiString ThemeWideToAnsi(const WideString& S);
WideString ThemeAnsiToWide(const AnsiString& S);
} // namespace detail
