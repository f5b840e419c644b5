#pragma once
// Locale data: the class library's format-settings record, the global `FormatSettings` every
// conversion uses by default, and the Windows locale queries over our own built-in tables
// (tr-TR, the default, and en-US). No system locale is consulted: the tables are the data.

#include "platform/rtl/System.h"

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LANG_TURKISH_TR = 1055; // tr-TR
constexpr LCID LANG_ENGLISH_US = 1033; // en-US
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// LCTYPE values answered by GetLocaleInfo (Windows numbering).
constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
constexpr LCTYPE LOCALE_ICOUNTRY = 0x0005;
constexpr LCTYPE LOCALE_SCOUNTRY = 0x0006;
constexpr LCTYPE LOCALE_SLIST = 0x000C;
constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
constexpr LCTYPE LOCALE_ILZERO = 0x0012;
constexpr LCTYPE LOCALE_SCURRENCY = 0x0014;
constexpr LCTYPE LOCALE_SMONDECIMALSEP = 0x0016;
constexpr LCTYPE LOCALE_SMONTHOUSANDSEP = 0x0017;
constexpr LCTYPE LOCALE_ICURRDIGITS = 0x0019;
constexpr LCTYPE LOCALE_ICURRENCY = 0x001B;
constexpr LCTYPE LOCALE_INEGCURR = 0x001C;
constexpr LCTYPE LOCALE_SDATE = 0x001D;
constexpr LCTYPE LOCALE_STIME = 0x001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
constexpr LCTYPE LOCALE_IDATE = 0x0021;
constexpr LCTYPE LOCALE_ITIME = 0x0023;
constexpr LCTYPE LOCALE_ITLZERO = 0x0025;
constexpr LCTYPE LOCALE_S1159 = 0x0028;
constexpr LCTYPE LOCALE_S2359 = 0x0029;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;       // Monday; ..7 = Sunday at 0x0030
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031; // Monday; ..7 = Sunday at 0x0037
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;     // January; ..12 at 0x0043
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044;
constexpr LCTYPE LOCALE_SSHORTTIME = 0x0079;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C; // 0 = Monday .. 6 = Sunday
constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR = 0x100D;
constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;

// The class library's record, plus the three values the editors read from the locale directly.
struct TFormatSettings {
  AnsiString CurrencyString;
  Byte CurrencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 0;  // 0..15, Windows LOCALE_INEGCURR
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  Byte CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  // Class-library pictures. The date ones keep the locale's letters ("dd.MM.yyyy", "M/d/yyyy");
  // the time ones are "hh:mm:ss" or "h:mm:ss AMPM" style.
  AnsiString ShortDateFormat;
  AnsiString LongDateFormat;
  AnsiString TimeAMString;
  AnsiString TimePMString;
  AnsiString ShortTimeFormat;
  AnsiString LongTimeFormat;
  AnsiString ShortMonthNames[12];
  AnsiString LongMonthNames[12];
  AnsiString ShortDayNames[7]; // [0] = Sunday
  AnsiString LongDayNames[7];  // [0] = Sunday
  // 0: two-digit years 00-29 are 20xx and 30-99 are 19xx (the system's fixed window).
  // N > 0: the class library's sliding window, a year within N years before the current one.
  Word TwoDigitYearCenturyWindow = 0;
  Byte FirstWeekDay = 0;        // LOCALE_IFIRSTDAYOFWEEK: 0 = Monday .. 6 = Sunday
  Byte Measurement = 0;         // LOCALE_IMEASURE: 0 metric, 1 U.S.
  bool HourLeadingZero = false; // LOCALE_ITLZERO
};

// The settings in force, filled from the thread locale at start-up and by LocaleChanged().
extern TFormatSettings FormatSettings;

// Fills Settings from the built-in table of Locale; an unknown id (such as 1) takes the thread
// locale's table.
void GetLocaleFormatSettings(LCID Locale, TFormatSettings& Settings);

// The locale in force: LANG starting with "en" gives en-US; anything else, or no LANG, tr-TR.
LCID GetThreadLocale();
// Switches the thread locale (for tests and the settings dialogs); false for an id without a
// table. FormatSettings is not touched: LocaleChanged() reloads it.
bool SetThreadLocale(LCID Locale);
bool IsKnownLocale(LCID Locale);

// Windows semantics: copies the value with its NUL into Data and returns the count of chars
// including the NUL; with Size 0 returns the size needed; 0 when the buffer is too small or the
// type unknown. LOCALE_USER_DEFAULT/SYSTEM_DEFAULT and unknown ids mean the thread locale.
int GetLocaleInfo(LCID Locale, LCTYPE Type, char* Data, int Size);
// The value as a string, or Default when the table has none.
AnsiString GetLocaleStr(LCID Locale, LCTYPE Type, const AnsiString& Default);
// A single character value (separators); Default when absent or empty.
char GetLocaleChar(LCID Locale, LCTYPE Type, char Default);

// Converts a Windows date/time picture ("dd.MM.yyyy", "h:mm:ss tt", 'quoted') to class-library
// tokens ("dd.mm.yyyy" style is accepted by both; "tt" becomes "AMPM", quotes become ").
AnsiString WindowsPictureToFormat(const AnsiString& Picture);

// Locale-change broadcast. LocaleChanged() reloads FormatSettings from the thread locale and then
// calls every listener in registration order.
using TLocaleChangeProc = void (*)(void* Data);
int AddLocaleChangeListener(TLocaleChangeProc Proc, void* Data); // returns a handle
void RemoveLocaleChangeListener(int Handle);
void LocaleChanged();
