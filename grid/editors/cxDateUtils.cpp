#include "grid/editors/cxDateUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxFormats.h"
#include "grid/foundation/cxClasses.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

void StepMonthBack(Word& Year, Word& Month) {
  if (Month == 1) {
    Month = 12;
    --Year;
  } else --Month;
}

void StepMonthForward(Word& Year, Word& Month) {
  if (Month == 12) {
    Month = 1;
    ++Year;
  } else ++Month;
}

Integer ShiftYearMonth(Word& Year, Word& Month, Integer Delta) {
  const Integer years = Delta / 12;
  Integer month = Integer(Month) + Delta % 12;
  Integer year = Integer(Year) + years;
  if (month <= 0) {
    month += 12;
    --year;
  } else if (month > 12) {
    month -= 12;
    ++year;
  }
  Year = Word(year);
  Month = Word(month);
  return years;
}

Integer GetDateElement(TcxDateElement Kind, TDateTime Date) {
  Word y, m, d;
  DecodeDate(Date, y, m, d);
  switch (Kind) {
  case deYear: return y;
  case deMonth: return m;
  default: return d;
  }
}

bool IsLeapYearNumber(Word Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

Word GetMonthDayCount(Word Year, Word Month) {
  static const Word days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Word(days[Month - 1] + (Month == 2 && IsLeapYearNumber(Year) ? 1 : 0));
}

Word ClampDayToMonth(Word Year, Word Month, Integer Day) {
  if (Day <= 0) return 1;
  const Word count = GetMonthDayCount(Year, Month);
  return Day > count ? count : Word(Day);
}

Int64 GetDateOnly(TDateTime Date) {
  const double v = Date < 0 ? Date - 1e-11 : Date + 1e-11;
  // Far outside the calendar (or NaN) there is no day to give.
  if (!(std::fabs(v) < 9.0e18)) return 0;
  return Int64(std::trunc(v));
}

TDateTime GetTimeOnly(TDateTime Date) {
  Word h, m, s, ms;
  DecodeTime(Date, h, m, s, ms);
  TDateTime t;
  return TryEncodeTime(h, m, s, ms, t) ? t : 0.0;
}

AnsiString DateToEditText(bool Masked, TDateTime Date) {
  if (Date == NullDate) return "";
  if (Masked) return FormatDateTime(GetFormatController()->MaskDateEditFormat(), Date);
  return DateToLocaleText(Date);
}

AnsiString DateToLocaleText(TDateTime Date) {
  if (Date == NullDate) return "";
  SYSTEMTIME st;
  DateTimeToSystemTime(Date, st);
  char buffer[100];
  AnsiString r;
  if (GetDateFormat(GetThreadLocale(), 0, &st, nullptr, buffer, int(sizeof buffer)) == 0) {
    try {
      return VarToStr(VarFromDateTime(Date));
    } catch (const Exception&) {
      // A value without a text form shows as empty.
      return "";
    }
  }
  r = buffer;
  if (GetTimeOnly(Date) != 0 &&
      GetTimeFormat(GetThreadLocale(), 0, &st, nullptr, buffer, int(sizeof buffer)) > 0)
    r += AnsiString(" ") + buffer;
  return r;
}

namespace {

struct TSmartWord {
  AnsiString Text;
  AnsiString Upper; // by the locale
  int Index;
};

// Longer words first; words of one length in reverse alphabetical order by the locale, case
// folded.
bool CompareWordsLongestFirst(const TSmartWord& A, const TSmartWord& B) {
  if (A.Text.size() != B.Text.size()) return A.Text.size() > B.Text.size();
  return AnsiCompareStr(A.Upper, B.Upper) > 0;
}

// The words as the resource texts give them now, in index order and in search order. They are
// read again whenever a text may have changed or the locale's casing is another one, which
// answers as reading them at every parse would, without the cost.
struct TSmartWords {
  UInt64 Generation = ~UInt64(0);
  LCID Locale = 0;
  std::vector<TSmartWord> InOrder, LongestFirst;
  char Upper[256] = {};  // the locale's upper-casing of each byte
  bool Starts[256] = {}; // the upper-cased first letters of the words
};

// GUI thread only, as the editors are.
const TSmartWords& LoadSmartDateWords() {
  static TSmartWords words;
  const UInt64 generation = ResourceTextsGeneration();
  if (words.Generation == generation && words.Locale == GetThreadLocale()) return words;
  for (int b = 0; b < 256; ++b) words.Upper[b] = LocaleUpperChar(char(b));
  std::fill(std::begin(words.Starts), std::end(words.Starts), false);
  words.InOrder.clear();
  for (int i = 0; i < SmartDateWordCount; ++i) {
    const AnsiString text = GetResourceString(scxSmartDateWords[i]);
    words.InOrder.push_back({text, LocaleUpperCase(text), i});
    if (!text.empty())
      words.Starts[static_cast<unsigned char>(words.InOrder.back().Upper[0])] = true;
  }
  words.LongestFirst = words.InOrder;
  std::stable_sort(words.LongestFirst.begin(), words.LongestFirst.end(), CompareWordsLongestFirst);
  words.Generation = generation;
  words.Locale = GetThreadLocale();
  return words;
}

// The first word, in search order, that begins Text (case folded by the locale).
const TSmartWord* FindSmartDateWord(const AnsiString& Text) {
  if (Text.empty()) return nullptr;
  const TSmartWords& words = LoadSmartDateWords();
  auto upper = [&words](char C) { return words.Upper[static_cast<unsigned char>(C)]; };
  const char first = upper(Text[0]);
  if (!words.Starts[static_cast<unsigned char>(first)]) return nullptr; // a date, most often
  for (const auto& w : words.LongestFirst) {
    if (w.Text.empty() || w.Text.size() > Text.size() || w.Upper[0] != first) continue;
    size_t i = 1;
    while (i < w.Upper.size() && upper(Text[i]) == w.Upper[i]) ++i;
    if (i == w.Upper.size()) return &w;
  }
  return nullptr;
}

// The first and last days the calendar holds.
const TDateTime MinDate = -693593.0;    // 0001-01-01
const TDateTime MaxDateEnd = 2958466.0; // the day after 9999-12-31

AnsiString QuotedWord(const AnsiString& S) { return AnsiQuotedStr(S, '\''); }

bool ParseTrimmedSmartDate(const AnsiString& text, TDateTime& Date) {
  const TSmartWord* found = FindSmartDateWord(text);
  if (!found) return false;
  const TSmartWord word = *found;
  const TDateTime today = ::Date();
  const int w = DayOfWeek(today);
  Word y, m, d;
  DecodeDate(today, y, m, d);
  TDateTime r;
  if (word.Index == 0) r = today;
  else if (word.Index == 1) r = today - 1;
  else if (word.Index == 2) r = today + 1;
  else if (word.Index <= 9) {
    const int t = word.Index - 2; // 1 = Sunday
    r = t >= w ? today + (t - w) : today + 7 + (t - w);
  } else if (word.Index <= 16) r = today - w + (word.Index - 9);
  else if (word.Index == 17) r = EncodeDate(y, m, 1);
  else if (word.Index == 18) r = EncodeDate(y, m, MonthDays[IsLeapYear(y)][m]);
  else r = Now();
  const AnsiString rest = Trim(text.substr(word.Text.size()));
  if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
    Integer n;
    if (TryStrToInt(Trim(rest.substr(1)), n)) r += rest[0] == '+' ? double(n) : -double(n);
  }
  if (r < MinDate || r >= MaxDateEnd) return false;
  Date = r;
  return true;
}

} // namespace

bool ParseSmartDate(const AnsiString& Text, TDateTime& Date) {
  return ParseTrimmedSmartDate(Trim(Text), Date);
}

bool ConvertTextToDate(const AnsiString& Text, bool VariantRules, TDateTime& Date) {
  Date = NullDate;
  if (VariantRules) {
    Date = VarToDateTime(Variant(Text));
    return true;
  }
  TDateTime v;
  if (!TryStrToDate(Text, v)) return false;
  Date = v;
  return true;
}

bool ParseDateText(const AnsiString& Text, TDateTime& Date) {
  // The working copy keeps its storage from one call to the next (GUI thread only): a date
  // editor parses its text at every change.
  static AnsiString text;
  size_t begin = 0, end = Text.size();
  while (begin < end && static_cast<unsigned char>(Text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(Text[end - 1]) <= 0x20) --end;
  text.assign(Text, begin, end - begin);
  if (text.empty()) return false;
  if (FormatSettings.DateSeparator == '.') {
    int replaced = 0;
    for (char& c : text)
      if (c == '.' && replaced < 2) {
        c = ' ';
        ++replaced;
      }
  }
  if (ParseTrimmedSmartDate(text, Date)) return true;
  // The variant rules for a text are the platform's date and time parsing; their failure is
  // the variant's conversion error, answered here as the null date.
  TDateTime v;
  if (!TryStrToDateTime(text, v)) {
    Date = NullDate;
    return false;
  }
  Date = v;
  return true;
}

AnsiString BuildRegExprDateMask(bool WithWords) {
  return BuildRegExprDateMask(GetFormatController()->DateEditFormat(), WithWords);
}

AnsiString BuildRegExprDateMask(const AnsiString& DateEditFormat, bool WithWords) {
  AnsiString format = LowerCase(DateEditFormat);
  if (format.find('g') != AnsiString::npos) return "";
  const std::vector<TSmartWord> words = LoadSmartDateWords().InOrder;
  const bool y4 = format.find("yyyy") != AnsiString::npos;
  const bool longMonths = format.find("mmmm") != AnsiString::npos;
  const AnsiString separator = QuotedWord(AnsiString(1, FormatSettings.DateSeparator));
  auto isElement = [](char C) { return C == 'd' || C == 'm' || C == 'y' || C == 'e'; };
  AnsiString mask;
  bool first = true;
  size_t at = 0;
  while (at < format.size() && isElement(format[at])) {
    // NextFormatElement: the element's letter, then its run and what follows up to the next
    // different element letter.
    const char element = format[at++];
    while (at < format.size() && !(isElement(format[at]) && format[at] != element)) ++at;
    if (!first) mask += separator;
    first = false;
    switch (element) {
    case 'd': mask += "([012]?[1-9]|[123]0|31)"; break;
    case 'm': {
      AnsiString names;
      for (int i = 0; i < 12; ++i) {
        const AnsiString& name =
            longMonths ? FormatSettings.LongMonthNames[i] : FormatSettings.ShortMonthNames[i];
        if (name.empty()) continue; // an empty alternative would not compile
        if (!names.empty()) names += "|";
        names += QuotedWord(name);
      }
      mask += names.empty() ? "((0?[1-9]|1[012]))" : "((0?[1-9]|1[012])|(" + names + "))";
      break;
    }
    case 'y': mask += y4 ? "\\d\\d\\d\\d" : "\\d\\d"; break;
    default: // 'e'
      if (y4) mask += "\\d\\d\\d\\d";
      else if (FormatSettings.ShortDateFormat.find("ee") != AnsiString::npos) mask += "\\d\\d";
      else mask += "([1-9]?\\d)";
    }
  }
  if (WithWords) {
    AnsiString list;
    for (const auto& w : words) {
      if (w.Text.empty()) continue;
      if (!list.empty()) list += "|";
      list += QuotedWord(w.Text);
    }
    if (!list.empty()) mask = "(" + mask + ")|((" + list + ")((\\+|-)\\d(\\d(\\d(\\d?)?)?)?))";
  }
  return mask;
}
