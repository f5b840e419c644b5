#pragma once
// Code-page conversions with the Windows API's contracts: MultiByteToWideChar and
// WideCharToMultiByte for the single-byte pages 874 and 1250-1258, the double-byte pages 932,
// 949 and 950, and UTF-8; the system's ANSI page is 1254 (Turkish). Plus the WideString helpers
// the rest of the system uses to move text between AnsiString and UTF-16.

#include "platform/rtl/System.h"

using UINT = uint32_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPCWSTR = const WideChar*;
using LPWSTR = WideChar*;
using LPBOOL = BOOL*;

constexpr UINT CP_ACP = 0;        // the ANSI page: 1254
constexpr UINT CP_OEMCP = 1;      // not provided: conversions fail with ERROR_INVALID_PARAMETER
constexpr UINT CP_THREAD_ACP = 3; // 1254
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

constexpr Byte ANSI_CHARSET = 0;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte SYMBOL_CHARSET = 2;
constexpr Byte SHIFTJIS_CHARSET = 128;
constexpr Byte HANGEUL_CHARSET = 129;
constexpr Byte GB2312_CHARSET = 134;
constexpr Byte CHINESEBIG5_CHARSET = 136;
constexpr Byte GREEK_CHARSET = 161;
constexpr Byte TURKISH_CHARSET = 162;
constexpr Byte VIETNAMESE_CHARSET = 163;
constexpr Byte HEBREW_CHARSET = 177;
constexpr Byte ARABIC_CHARSET = 178;
constexpr Byte BALTIC_CHARSET = 186;
constexpr Byte RUSSIAN_CHARSET = 204;
constexpr Byte THAI_CHARSET = 222;
constexpr Byte EASTEUROPE_CHARSET = 238;

UINT GetACP(); // 1254
UINT GetOEMCP();
bool IsValidCodePage(UINT CodePage);
bool IsDBCSLeadByte(Byte TestChar); // of the ANSI page: always false
bool IsDBCSLeadByteEx(UINT CodePage, Byte TestChar);
Byte GetDefFontCharSet(); // TURKISH_CHARSET
// The code page of a font character set (TURKISH_CHARSET -> 1254, SHIFTJIS_CHARSET -> 932, ...);
// DEFAULT_CHARSET and unknown sets give the ANSI page.
UINT CharSetToCodePage(Byte CharSet);

// Windows contracts. Source length -1: NUL-terminated, the NUL converted too and counted.
// Destination size 0: the size needed is returned and nothing written. A destination too small:
// 0 and ERROR_INSUFFICIENT_BUFFER; nothing beyond the given size is written. A source length of
// 0, a null source, an unknown page: 0 and ERROR_INVALID_PARAMETER.
// Bytes the page leaves undefined become the C1 control of the same value (single-byte pages) or
// U+FFFD (an undefined or cut double-byte sequence, invalid UTF-8); with MB_ERR_INVALID_CHARS
// the call fails with ERROR_NO_UNICODE_TRANSLATION instead.
int MultiByteToWideChar(UINT CodePage, DWORD Flags, LPCSTR MultiByteStr, int MultiByte,
                        LPWSTR WideCharStr, int WideChar);
// Characters without a byte sequence in the page become DefaultChar ("?" when null) and set
// *UsedDefaultChar. No best-fit substitutes: a character maps only to its own sequence. For
// CP_UTF8 DefaultChar and UsedDefaultChar must be null (ERROR_INVALID_PARAMETER otherwise); a
// lone surrogate becomes U+FFFD there, or fails with WC_ERR_INVALID_CHARS.
int WideCharToMultiByte(UINT CodePage, DWORD Flags, LPCWSTR WideCharStr, int WideChar,
                        LPSTR MultiByteStr, int MultiByte, LPCSTR DefaultChar,
                        LPBOOL UsedDefaultChar);

// WideString helpers. AnsiString is Windows-1254; characters outside it become '?'.
WideString AnsiToWide(const AnsiString& S);
AnsiString WideToAnsi(const WideString& S);
WideString StringToWide(std::string_view S, UINT CodePage); // EConvertError for an unknown page
std::string WideToString(const WideString& S, UINT CodePage);
WideString Utf8ToWide(std::string_view S);
std::string WideToUtf8(const WideString& S);
