#include "grid/editors/cxDateUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxFormats.h"
#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxControls.h"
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
  int Index;
};

// Longer words first; words of one length in reverse alphabetical order by the locale, case
// folded.
bool CompareWordsLongestFirst(const TSmartWord& A, const TSmartWord& B) {
  if (A.Text.size() != B.Text.size()) return A.Text.size() > B.Text.size();
  return AnsiCompareStr(LocaleUpperCase(A.Text), LocaleUpperCase(B.Text)) > 0;
}

std::vector<TSmartWord> LoadSmartDateWords() {
  std::vector<TSmartWord> words;
  words.reserve(SmartDateWordCount);
  for (int i = 0; i < SmartDateWordCount; ++i)
    words.push_back({GetResourceString(scxSmartDateWords[i]), i});
  return words;
}

bool FindSmartDateWord(const AnsiString& Text, TSmartWord& Found) {
  std::vector<TSmartWord> words = LoadSmartDateWords();
  std::stable_sort(words.begin(), words.end(), CompareWordsLongestFirst);
  for (const auto& w : words)
    if (!w.Text.empty() && w.Text.size() <= Text.size() &&
        IsSameString(Text.substr(0, w.Text.size()), w.Text, false)) {
      Found = w;
      return true;
    }
  return false;
}

// The first and last days the calendar holds.
const TDateTime MinDate = -693593.0;    // 0001-01-01
const TDateTime MaxDateEnd = 2958466.0; // the day after 9999-12-31

AnsiString QuotedWord(const AnsiString& S) { return AnsiQuotedStr(S, '\''); }

} // namespace

bool ParseSmartDate(const AnsiString& Text, TDateTime& Date) {
  const AnsiString text = Trim(Text);
  TSmartWord word;
  if (!FindSmartDateWord(text, word)) return false;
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
  AnsiString text = Trim(Text);
  if (text.empty()) return false;
  if (FormatSettings.DateSeparator == '.') {
    int replaced = 0;
    for (char& c : text)
      if (c == '.' && replaced < 2) {
        c = ' ';
        ++replaced;
      }
  }
  if (ParseSmartDate(text, Date)) return true;
  try {
    return ConvertTextToDate(text, true, Date);
  } catch (const EConvertError&) {
  } catch (const EVariantError&) {}
  // Not a date by any rule.
  Date = NullDate;
  return false;
}

AnsiString BuildRegExprDateMask(bool WithWords) {
  return BuildRegExprDateMask(GetFormatController()->DateEditFormat(), WithWords);
}

AnsiString BuildRegExprDateMask(const AnsiString& DateEditFormat, bool WithWords) {
  AnsiString format = LowerCase(DateEditFormat);
  if (format.find('g') != AnsiString::npos) return "";
  const std::vector<TSmartWord> words = LoadSmartDateWords();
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
      mask += "((0?[1-9]|1[012])|(";
      bool firstName = true;
      for (int i = 0; i < 12; ++i) {
        const AnsiString& name =
            longMonths ? FormatSettings.LongMonthNames[i] : FormatSettings.ShortMonthNames[i];
        if (name.empty()) continue;
        if (!firstName) mask += "|";
        firstName = false;
        mask += QuotedWord(name);
      }
      mask += "))";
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
