/*
 * Forwards the theme units' text conversions to the code-page layer's WideToAnsi and AnsiToWide.
 */
#include "platform/rtl/CodePages.h"
#include "platform/theme/UxTheme_internal.h"

namespace detail {
AnsiString ThemeWideToAnsi(const WideString& S) { return WideToAnsi(S); }
WideString ThemeAnsiToWide(const AnsiString& S) { return AnsiToWide(S); }
} // namespace detail
