#pragma once
// Text and value conversions of the class library: string functions with Windows-1254 casing,
// integer and floating-point conversions, Format, FormatFloat, rounding helpers, dates and file
// names. Every conversion reads the global FormatSettings unless given a TFormatSettings.
// A malformed text raises EConvertError; the Try* forms return false instead.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------------
// Strings (SysUtils.cpp)

enum class TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag>;
constexpr TReplaceFlag rfReplaceAll = TReplaceFlag::rfReplaceAll;
constexpr TReplaceFlag rfIgnoreCase = TReplaceFlag::rfIgnoreCase;

AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern,
                         const AnsiString& NewPattern, TReplaceFlags Flags);
AnsiString Trim(const AnsiString& S); // strips bytes <= 0x20 on both sides
AnsiString TrimLeft(const AnsiString& S);
AnsiString TrimRight(const AnsiString& S);
AnsiString UpperCase(const AnsiString& S); // ASCII letters only
AnsiString LowerCase(const AnsiString& S);
// Windows-1254 casing: i <-> İ, ı <-> I, ğ, ş, ç, ö, ü and the other Latin letters.
AnsiString AnsiUpperCase(const AnsiString& S);
AnsiString AnsiLowerCase(const AnsiString& S);
char AnsiUpperChar(char C);
char AnsiLowerChar(char C);
// Upper-casing by the thread locale, as the locale's string mapping does it: the Turkish dotted
// and dotless i under tr-TR (AnsiUpperCase), i -> I under en-US; every other letter alike.
AnsiString LocaleUpperCase(const AnsiString& S);
char LocaleUpperChar(char C);
// Byte comparisons: < 0, 0, > 0. CompareText folds ASCII case only.
int CompareStr(const AnsiString& S1, const AnsiString& S2);
int CompareText(const AnsiString& S1, const AnsiString& S2);
// Turkish collation (a b c ç d e f g ğ h ı i j ... o ö ... s ş ... u ü ...); accents and then
// case (lower before upper, AnsiCompareStr only) break ties. Returns -1, 0 or 1.
int AnsiCompareStr(const AnsiString& S1, const AnsiString& S2);
int AnsiCompareText(const AnsiString& S1, const AnsiString& S2);
bool SameText(const AnsiString& S1, const AnsiString& S2);
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2);
bool AnsiSameStr(const AnsiString& S1, const AnsiString& S2);
AnsiString QuotedStr(const AnsiString& S); // 'it''s'
AnsiString AnsiQuotedStr(const AnsiString& S, char Quote);
// Reverses AnsiQuotedStr: the text between the quotes with doubled quotes made single; S
// unchanged when it does not start with Quote.
AnsiString AnsiDequotedStr(const AnsiString& S, char Quote);
bool IsValidIdent(const AnsiString& Ident);     // letter or '_' then letters, digits, '_'
AnsiString IntToHex(Integer Value, int Digits); // upper-case, at least Digits digits
AnsiString IntToHex(Int64 Value, int Digits);

// ---------------------------------------------------------------------------------------------
// Integers (SysUtils.cpp). Accepted: leading blanks, a sign, decimal digits or hexadecimal after
// '$' or "0x"; nothing after the digits. Hexadecimal fills the unsigned range of the type and
// wraps ("$FFFFFFFF" is -1). Anything else, or overflow: EConvertError
// "'<text>' is not a valid integer value".
AnsiString IntToStr(Integer Value);
AnsiString IntToStr(Int64 Value);
Integer StrToInt(const AnsiString& S);
Integer StrToIntDef(const AnsiString& S, Integer Default);
bool TryStrToInt(const AnsiString& S, Integer& Value);
Int64 StrToInt64(const AnsiString& S);
Int64 StrToInt64Def(const AnsiString& S, Int64 Default);
bool TryStrToInt64(const AnsiString& S, Int64& Value);

// Overflow-checked arithmetic: EIntOverflow "Integer overflow" instead of wrapping.
Integer CheckedAdd(Integer A, Integer B);
Integer CheckedSub(Integer A, Integer B);
Integer CheckedMul(Integer A, Integer B);
Int64 CheckedAdd(Int64 A, Int64 B);
Int64 CheckedSub(Int64 A, Int64 B);
Int64 CheckedMul(Int64 A, Int64 B);
Integer CheckedToInteger(Int64 V); // range check into Integer

// (A * B) / C with a 64-bit product, rounded half away from zero; -1 when C is 0 or the result
// does not fit an Integer.
Integer MulDiv(Integer A, Integer B, Integer C);

// Rounding of floating values: Round ties to even; Trunc toward zero; both raise EInvalidOp for
// NaN, infinities and values outside Int64.
Int64 Round(Extended X);
Int64 Trunc(Extended X);
Extended Frac(Extended X);
Extended Int(Extended X);

// ---------------------------------------------------------------------------------------------
// Floating point (SysUtilsFormat.cpp)

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Text to number: blanks around the number are ignored; an optional sign, digits with at most
// one locale decimal separator, an optional exponent (E or e, optional sign, digits). No
// thousands separators, no hexadecimal. EConvertError "'<text>' is not a valid floating point
// value".
Extended StrToFloat(const AnsiString& S);
Extended StrToFloat(const AnsiString& S, const TFormatSettings& Settings);
Extended StrToFloatDef(const AnsiString& S, Extended Default);
Extended StrToFloatDef(const AnsiString& S, Extended Default, const TFormatSettings& Settings);
bool TryStrToFloat(const AnsiString& S, Extended& Value);
bool TryStrToFloat(const AnsiString& S, Extended& Value, const TFormatSettings& Settings);
bool TryStrToFloat(const AnsiString& S, double& Value);
bool TryStrToFloat(const AnsiString& S, double& Value, const TFormatSettings& Settings);
// NUL-terminated text; false on malformed text (no exception).
bool TextToFloat(const char* Buffer, Extended& Value);
bool TextToFloat(const char* Buffer, Extended& Value, const TFormatSettings& Settings);
Currency StrToCurr(const AnsiString& S);
Currency StrToCurr(const AnsiString& S, const TFormatSettings& Settings);
Currency StrToCurrDef(const AnsiString& S, Currency Default);
bool TryStrToCurr(const AnsiString& S, Currency& Value);

// 15 significant digits; exponent form ("1E20", "1,5E-7") outside 0.0001 .. 1E15.
AnsiString FloatToStr(Extended Value);
AnsiString FloatToStr(Extended Value, const TFormatSettings& Settings);
// Precision: significant digits (2..18). Digits: ffGeneral/ffExponent minimum exponent digits
// (0..4), ffFixed/ffNumber/ffCurrency decimals (0..18).
AnsiString FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits);
AnsiString FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits,
                       const TFormatSettings& Settings);
// Picture formatting: 0 digit, # optional digit, . decimal point, , thousands grouping, E+ E- e+
// e- exponent, "x" or 'x' literal text, \x one literal character; up to three sections
// "positive;negative;zero". The value is taken to 15 significant digits and then rounded half
// away from zero at the last digit shown. A negative value that shows as zero is written
// without its minus sign, in the zero section when there is one.
AnsiString FormatFloat(const AnsiString& Format, Extended Value);
AnsiString FormatFloat(const AnsiString& Format, Extended Value, const TFormatSettings& Settings);
AnsiString FormatCurr(const AnsiString& Format, Currency Value);
AnsiString FormatCurr(const AnsiString& Format, Currency Value, const TFormatSettings& Settings);
// Up to four decimals, trailing zeros dropped ("1,5", "-0,0001").
AnsiString CurrToStr(Currency Value);
AnsiString CurrToStr(Currency Value, const TFormatSettings& Settings);
AnsiString CurrToStrF(Currency Value, TFloatFormat Format, int Digits);
AnsiString CurrToStrF(Currency Value, TFloatFormat Format, int Digits,
                      const TFormatSettings& Settings);

// ---------------------------------------------------------------------------------------------
// Format (SysUtilsFormat.cpp)

// One argument of Format: built implicitly from integers, floats, Currency, strings, chars,
// Booleans and pointers. It refers to string arguments without copying them, so it lives no
// longer than the full expression it appears in.
struct TVarRec {
  enum TKind {
    vtInteger,
    vtBoolean,
    vtChar,
    vtExtended,
    vtString,
    vtPChar,
    vtPointer,
    vtCurrency,
    vtInt64,
    vtWideString
  };
  TKind VType;
  union {
    Integer VInteger;
    bool VBoolean;
    char VChar;
    Extended VExtended;
    const AnsiString* VString;
    const char* VPChar;
    const void* VPointer;
    Int64 VCurrency; // raw ten-thousandths
    Int64 VInt64;
    const WideString* VWideString;
  };

  template <class T>
  requires std::is_integral_v<T> TVarRec(T V) {
    if constexpr (std::is_same_v<T, bool>) {
      VType = vtBoolean;
      VBoolean = V;
    } else if constexpr (std::is_same_v<T, char>) {
      VType = vtChar;
      VChar = V;
    } else if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      VType = vtInteger;
      VInteger = Integer(V);
    } else if constexpr (!std::is_signed_v<T> && sizeof(T) < 4) {
      VType = vtInteger;
      VInteger = Integer(V);
    } else {
      VType = vtInt64; // Cardinal and wider; UInt64 above the Int64 range shows as negative
      VInt64 = Int64(V);
    }
  }
  template <class T>
  requires std::is_floating_point_v<T> TVarRec(T V) : VType(vtExtended), VExtended(V) {}
  template <class E>
  requires std::is_enum_v<E> TVarRec(E V) : TVarRec(static_cast<std::underlying_type_t<E>>(V)) {}
  TVarRec(Currency V) : VType(vtCurrency), VCurrency(V.Value) {}
  TVarRec(const AnsiString& V) : VType(vtString), VString(&V) {}
  TVarRec(const WideString& V) : VType(vtWideString), VWideString(&V) {}
  TVarRec(const char* V) : VType(vtPChar), VPChar(V) {}
  TVarRec(const void* V) : VType(vtPointer), VPointer(V) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
};

// The class library's Format. Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type,
// where index, width and precision may be "*" (taken from the arguments); types d u x (integers;
// precision = minimum digits), e f g n m (floats and Currency; n groups thousands, m is money), s
// (strings and chars; precision = maximum length), p (pointer); "%%" is a percent sign. A
// malformed specifier, a missing argument or an argument of the wrong kind raises EConvertError.
// The format is the caller's own text: never pass user or device text as Fmt.
// Arguments go in braces: Format("%d: %s", {Count, Name}).
AnsiString Format(const AnsiString& Fmt, std::initializer_list<TVarRec> Args);
AnsiString Format(const AnsiString& Fmt, std::initializer_list<TVarRec> Args,
                  const TFormatSettings& Settings);
AnsiString Format(const AnsiString& Fmt, const TVarRec* Args, int Count,
                  const TFormatSettings& Settings);

// ---------------------------------------------------------------------------------------------
// Dates and times (SysUtilsDate.cpp). TDateTime counts days from 1899-12-30; the fraction is the
// time of day. A negative value keeps its time as a positive fraction: -1.25 is 1899-12-29 06:00.
// Years 1..9999.

extern const Word MonthDays[2][13]; // [IsLeapYear][1..12]; [x][0] is 0

constexpr Word HoursPerDay = 24;
constexpr Word MinsPerDay = 24 * 60;
constexpr DWORD SecsPerDay = 24 * 60 * 60;
constexpr DWORD MSecsPerDay = SecsPerDay * 1000;
constexpr Integer DateDelta = 693594; // days from 0001-01-01 to 1899-12-30

bool IsLeapYear(Word Year);
// EConvertError "Invalid argument to date encode" / "... time encode" for fields out of range.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
// Outside 0001-01-01..9999-12-31 (or NaN) every field is 0, as in the class library.
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
int DayOfWeek(TDateTime Date); // 1 = Sunday .. 7 = Saturday
// Same day of the month NumberOfMonths later (or earlier), clipped to the month's length; the
// time of day is kept.
TDateTime IncMonth(TDateTime Date, int NumberOfMonths = 1);
TDateTime DateOf(TDateTime Value); // the whole day
TDateTime TimeOf(TDateTime Value); // the time of day

// The process clock's wall time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

struct SYSTEMTIME {
  Word wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
void DateTimeToSystemTime(TDateTime DateTime, SYSTEMTIME& SystemTime);
TDateTime SystemTimeToDateTime(const SYSTEMTIME& SystemTime); // EConvertError when invalid

// Class-library tokens: c, d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an
// hour), yy yyyy, e ee (year of the era; the calendar is Gregorian, so era names g/gg are not
// written), h hh (12-hour when an am/pm token is present), n nn, s ss, z zzz, t tt, am/pm,
// a/p, ampm, / and : (locale separators), "text" and 'text'. Other characters are copied.
AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime);
AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime,
                          const TFormatSettings& Settings);
AnsiString DateToStr(TDateTime Date); // short date
AnsiString DateToStr(TDateTime Date, const TFormatSettings& Settings);
AnsiString TimeToStr(TDateTime Time); // long time
AnsiString TimeToStr(TDateTime Time, const TFormatSettings& Settings);
AnsiString DateTimeToStr(TDateTime DateTime); // short date [+ long time when not 0]
AnsiString DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings);

// Parsing rules (blanks around the text are ignored):
// Date: two or three fields in the order of the short date format (d, m, y by first
//   appearance), separated by the locale date separator or by blanks. A field is a number, or
//   for the month a month name (long or short, any case). Two fields are day and month of the
//   current year. A year of one or two digits: 00-29 -> 20xx, 30-99 -> 19xx (or the sliding
//   window of TwoDigitYearCenturyWindow); three or four digits are taken as written.
// Time: hour [sep minute [sep second [. or decimal separator milliseconds]]] with the locale time
//   separator, the hour alone only when a designator follows; an optional AM/PM designator (the
//   locale's strings or AM/PM, any case) before or after, blanks allowed around it. With a
//   designator the hour is 0..12 (12 AM is midnight); without, 0..23.
// Date and time: a date, then blanks, then an optional time; or a time alone (date 0).
// Fields out of range, extra text or a missing field: EConvertError "'<text>' is not a valid
// date" ("time", "date and time").
TDateTime StrToDate(const AnsiString& S);
TDateTime StrToDate(const AnsiString& S, const TFormatSettings& Settings);
TDateTime StrToTime(const AnsiString& S);
TDateTime StrToTime(const AnsiString& S, const TFormatSettings& Settings);
TDateTime StrToDateTime(const AnsiString& S);
TDateTime StrToDateTime(const AnsiString& S, const TFormatSettings& Settings);
bool TryStrToDate(const AnsiString& S, TDateTime& Value);
bool TryStrToDate(const AnsiString& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToTime(const AnsiString& S, TDateTime& Value);
bool TryStrToTime(const AnsiString& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToDateTime(const AnsiString& S, TDateTime& Value);
bool TryStrToDateTime(const AnsiString& S, TDateTime& Value, const TFormatSettings& Settings);
TDateTime StrToDateDef(const AnsiString& S, TDateTime Default);
TDateTime StrToDateTimeDef(const AnsiString& S, TDateTime Default);

// Windows date and time pictures (d dd ddd dddd M MM MMM MMMM y yy yyyy, h hh H HH m mm s ss t
// tt, 'text'). Format null: the locale's picture (DATE_LONGDATE: the long one; TIME_NOSECONDS:
// the short time). Date null: now. Returns the count of chars with the NUL, the size needed when
// Size is 0, and 0 when the buffer is too small.
constexpr DWORD DATE_SHORTDATE = 0x1;
constexpr DWORD DATE_LONGDATE = 0x2;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;
int GetDateFormat(LCID Locale, DWORD Flags, const SYSTEMTIME* Date, const char* Format,
                  char* DateStr, int Size);
int GetTimeFormat(LCID Locale, DWORD Flags, const SYSTEMTIME* Time, const char* Format,
                  char* TimeStr, int Size);

// ---------------------------------------------------------------------------------------------
// File names. Both '/' and '\' delimit; results use '/' ("dir\file.txt" -> path "dir/").
AnsiString ExtractFilePath(const AnsiString& FileName); // with the trailing delimiter
AnsiString ExtractFileDir(const AnsiString& FileName);  // without it ("/" stays "/")
AnsiString ExtractFileName(const AnsiString& FileName);
AnsiString ExtractFileExt(const AnsiString& FileName); // ".txt"; "" when none
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& S);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S);
// '\' becomes '/'.
AnsiString ToUnixPath(const AnsiString& S);
