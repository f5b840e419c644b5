/*
 * Checks the date helpers in two groups. The DateArithmetic tests need no fixture: they feed
 * numbers to the month, day and time functions and compare them with tables or with std::chrono.
 * The DateInput tests run under a stopped clock and the Turkish locale, because parsing,
 * formatting and the date mask depend on the current day, the locale's names and separators, and
 * the formats kept by GetFormatController(). Those formats are shared state, so they are
 * recomputed after a locale change that the formatting tests rely on, and once more when each
 * fixture goes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxFormats.h"
#include "grid/editors/cxRegExpr.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/editors/RegExprTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// The manual clock stands on Wednesday 2026-12-09, 14:30.
const TDateTime Today = EncodeDate(2026, 12, 9);
// Built from Today, so it has to stay below it: constants of one source file are initialized in
// the order they are written.
const TDateTime ClockTime = Today + EncodeTime(14, 30, 0, 0);

// Recomputes the process-wide formats when the test's locale has been restored.
struct TFormatsRefresh {
  ~TFormatsRefresh() { GetFormatController()->GetFormats(); }
};

// The order of the members matters. They are destroyed in reverse, so FLocale puts the old locale
// back first, then FClock goes, and FRefresh comes last and recomputes the formats under the
// restored locale. With FRefresh declared last, the Turkish formats would leak into later tests.
class DateInput : public ::testing::Test {
protected:
  DateInput() : FClock(1000000, ClockTime), FLocale(LANG_TURKISH_TR) {
    // The members are already built here, so the formats are computed for Turkish.
    GetFormatController()->GetFormats();
  }

private:
  TFormatsRefresh FRefresh;
  TManualClockScope FClock;
  LocaleScope FLocale;
};

// Turns code page 1254 text into UTF-8 so that Turkish letters are readable in the trace of a
// failure.
std::string Utf8(const AnsiString& S) { return Cp1254ToUtf8(S); }

} // namespace

TEST(DateArithmetic, MonthSteppingAndShifting) {
  struct Case {
    Word Year, Month;
    Integer Delta;
    Word NewYear, NewMonth;
    Integer Years;
  };
  // The result is the whole years contained in Delta, cut toward zero, and not the difference of
  // the year numbers: 2026-03 by -5 lands in 2025 but answers 0, while by 14 it lands in 2027-05
  // and answers 1.
  const Case cases[] = {
      {2026, 3, -5, 2025, 10, 0}, {2026, 3, 14, 2027, 5, 1},    {2026, 12, 1, 2027, 1, 0},
      {2026, 1, -1, 2025, 12, 0}, {2026, 1, -13, 2024, 12, -1}, {2026, 6, -24, 2024, 6, -2},
      {2026, 6, 0, 2026, 6, 0},   {2026, 11, 25, 2028, 12, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + " by " +
                 std::to_string(c.Delta));
    Word y = c.Year, m = c.Month;
    EXPECT_EQ(ShiftYearMonth(y, m, c.Delta), c.Years);
    EXPECT_EQ(y, c.NewYear);
    EXPECT_EQ(m, c.NewMonth);
  }
  Word y = 2026, m = 1;
  StepMonthBack(y, m);
  // Year and month are packed into one number, so that a step across the turn of the year is
  // checked in both parts: 2026-01 back gives 202512, and two steps forward give 202602.
  EXPECT_EQ(y * 100 + m, 202512);
  StepMonthForward(y, m);
  StepMonthForward(y, m);
  EXPECT_EQ(y * 100 + m, 202602);
  EXPECT_EQ(ClampDayToMonth(2024, 2, 31), 29);
  EXPECT_EQ(ClampDayToMonth(2023, 2, 0), 1);
  EXPECT_EQ(ClampDayToMonth(2023, 4, 17), 17);
  EXPECT_EQ(GetDateElement(deYear, Today), 2026);
  EXPECT_EQ(GetDateElement(deMonth, Today), 12);
  EXPECT_EQ(GetDateElement(deDay, Today), 9);
}

TEST(DateArithmetic, WholeDaysAndTimesOfDay) {
  struct Case {
    TDateTime Date;
    Int64 Day;
    TDateTime Time;
  };
  // The time is the size of the fraction, even before day zero: -1.25 is day -1 at 0.25, not day
  // -2 at 0.75. A value closer to the next day than a millisecond can tell belongs to that day, so
  // 3 - 1e-13 is day 3 at time 0.
  const Case cases[] = {
      {-0.5, 0, 0.5},      {3 - 1e-13, 3, 0.0},     {2.75, 2, 0.75},       {-1.25, -1, 0.25},
      {46000.0, 46000, 0}, {-693593.0, -693593, 0}, {1.0 / 3, 0, 1.0 / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Date);
    EXPECT_EQ(GetDateOnly(c.Date), c.Day);
    // Half a millisecond, expressed in days, is the tolerance.
    EXPECT_NEAR(GetTimeOnly(c.Date), c.Time, 0.5 / MSecsPerDay);
  }
}

// The judge of the calendar: C++20 std::chrono, over every month from 0001 to 9999.
TEST(DateArithmetic, CalendarAgreesWithStdChrono) {
  using namespace std::chrono;
  // Day 0 of TDateTime, from which std::chrono's days are counted for the comparison.
  const sys_days epoch = year{1899} / December / 30;
  for (int yy = 1; yy <= 9999; ++yy) {
    ASSERT_EQ(IsLeapYearNumber(Word(yy)), year{yy}.is_leap()) << yy;
    for (unsigned mm = 1; mm <= 12; ++mm) {
      const year_month ym = year{yy} / month{mm};
      // The qualified name is needed: a plain "last" would already mean the variable being
      // declared here.
      const unsigned last = unsigned((ym / std::chrono::last).day());
      ASSERT_EQ(GetMonthDayCount(Word(yy), Word(mm)), last) << yy << "-" << mm;
      for (unsigned dd : {1u, 13u, last}) {
        const sys_days when = ym / day{dd};
        const TDateTime date = EncodeDate(Word(yy), Word(mm), Word(dd));
        ASSERT_EQ(GetDateOnly(date), (when - epoch).count()) << yy << "-" << mm << "-" << dd;
        // c_encoding() counts from Sunday as 0, DayOfWeek from Sunday as 1.
        ASSERT_EQ(DayOfWeek(date), int(weekday{when}.c_encoding()) + 1);
      }
      // Shifting by up to four years either way, as std::chrono adds months.
      for (int delta : {-49, -12, -5, -1, 1, 7, 12, 30}) {
        const year_month expected = ym + months{delta};
        // Shifts that leave the years 1 to 9999 are skipped, such as 0001-01 by -1.
        if (!expected.ok() || int(expected.year()) < 1 || int(expected.year()) > 9999) continue;
        Word y = Word(yy), m = Word(mm);
        ShiftYearMonth(y, m, delta);
        ASSERT_EQ(y, int(expected.year())) << yy << "-" << mm << " by " << delta;
        ASSERT_EQ(m, unsigned(expected.month()));
      }
    }
  }
}

TEST_F(DateInput, SmartWordsOnTheClock) {
  struct Case {
    const char* Text;
    bool Parsed;
    TDateTime Expected;
  };
  // A weekday's name means its next occurrence, today included: on this Wednesday "Tuesday" is six
  // days ahead. The ordinals instead pick a day of the current week, which starts on Sunday, so
  // "first" is three days back and "fourth" is today. A tail that is not a sign with a number is
  // ignored, as in "today5".
  const Case cases[] = {
      {"today", true, Today},
      {"  Today ", true, Today},
      {"yesterday", true, Today - 1},
      {"tomorrow", true, Today + 1},
      {"tomorrow +2", true, Today + 3},
      {"TODAY-1", true, Today - 1},
      {"today - 10", true, Today - 10},
      {"today+", true, Today},
      {"today5", true, Today},
      {"today+x", true, Today},
      {"now", true, ClockTime},
      {"now+1", true, ClockTime + 1},
      {"Wednesday", true, Today},
      {"Tuesday", true, Today + 6},
      {"thursday", true, Today + 1},
      {"Sunday", true, Today + 4},
      {"first", true, Today - 3},
      {"fourth", true, Today},
      {"seventh", true, Today + 3},
      {"bom", true, EncodeDate(2026, 12, 1)},
      {"eom", true, EncodeDate(2026, 12, 31)},
      {"eom+1", true, EncodeDate(2027, 1, 1)},
      // not a word, or a result outside the calendar
      {"tod", false, NullDate},
      {"10.12.2026", false, NullDate},
      {"today+999999999", false, NullDate},
      {"today-2147483647", false, NullDate},
      {"yesterday-739958", false, NullDate},
      {"yesterday-739957", true, EncodeDate(1, 1, 1)},
      {"tomorrow+2912099", true, EncodeDate(9999, 12, 31)},
      {"tomorrow+2912100", false, NullDate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A marker value: a refused text must leave the variable as it was.
    TDateTime date = 12345;
    EXPECT_EQ(ParseSmartDate(c.Text, date), c.Parsed);
    EXPECT_DOUBLE_EQ(date, c.Parsed ? c.Expected : 12345);
  }
}

TEST_F(DateInput, SmartWordsCompareByTheLocaleUpperCasing) {
  TDateTime date = 0;
  // Under tr-TR the capital of "i" is "İ": "FRIDAY" is no spelling of "Friday".
  EXPECT_FALSE(ParseSmartDate("FRIDAY", date));
  // Both sides are upper-cased to "FRİDAY" with the dotted capital, so they match.
  EXPECT_TRUE(ParseSmartDate("friday", date));
  EXPECT_DOUBLE_EQ(date, Today + 2);
  EXPECT_TRUE(ParseSmartDate("FRİDAY"_a, date));
  LocaleScope en(LANG_ENGLISH_US);
  EXPECT_TRUE(ParseSmartDate("FRIDAY", date));
  EXPECT_DOUBLE_EQ(date, Today + 2);
}

TEST_F(DateInput, ReplacedWordsAreSeenAtTheNextParse) {
  TDateTime date = 0;
  // The replacement outlasts this test unless it is put back. The checks up to the restoring call
  // are EXPECTs, which do not end the test when they fail.
  SetResourceString(scxSmartDateWords[0], "bugün"_a);
  EXPECT_TRUE(ParseSmartDate("BUGÜN+1"_a, date));
  EXPECT_DOUBLE_EQ(date, Today + 1);
  EXPECT_FALSE(ParseSmartDate("today", date));
  EXPECT_NE(BuildRegExprDateMask(true).find("'bugün'"_a), AnsiString::npos);
  SetResourceString(scxSmartDateWords[0], "today"); // there is no removal: the default again
  EXPECT_TRUE(ParseSmartDate("today", date));
  EXPECT_DOUBLE_EQ(date, Today);
}

TEST_F(DateInput, ParseDateTextOfGoodBlankAndBadTexts) {
  struct Case {
    LCID Locale;
    const char* Text;
    bool Parsed;
    TDateTime Expected; // 777 stands for "unchanged"
  };
  // Both blank and bad texts answer false, but only a bad one writes NullDate; a blank one leaves
  // the variable alone. An impossible offset such as "today+999999999" also gives NullDate here,
  // whereas ParseSmartDate does not touch its variable.
  const Case cases[] = {
      {LANG_TURKISH_TR, "", false, 777},
      {LANG_TURKISH_TR, "   ", false, 777},
      {LANG_TURKISH_TR, "10.12.2026", true, EncodeDate(2026, 12, 10)},
      {LANG_TURKISH_TR, " 10.12.2026 14:30:15 ", true,
       EncodeDate(2026, 12, 10) + EncodeTime(14, 30, 15, 0)},
      {LANG_TURKISH_TR, "10 Ara 2026", true, EncodeDate(2026, 12, 10)},
      {LANG_TURKISH_TR, "tomorrow", true, Today + 1},
      {LANG_TURKISH_TR, "31.02.2026", false, NullDate},
      {LANG_TURKISH_TR, "xyz", false, NullDate},
      {LANG_TURKISH_TR, "today+999999999", false, NullDate},
      {LANG_ENGLISH_US, "12/10/2026", true, EncodeDate(2026, 12, 10)},
      {LANG_ENGLISH_US, "10.12.2026", false, NullDate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    LocaleScope locale(c.Locale);
    TDateTime date = 777;
    EXPECT_EQ(ParseDateText(c.Text, date), c.Parsed);
    EXPECT_DOUBLE_EQ(date, c.Expected);
  }
  TDateTime date = 1;
  // The flag chooses how a bad text is reported: false gives a false result and NullDate, true
  // raises an exception.
  EXPECT_FALSE(ConvertTextToDate("32.01.2026", false, date));
  EXPECT_EQ(date, NullDate);
  EXPECT_TRUE(ConvertTextToDate("01.02.2026", false, date));
  EXPECT_EQ(date, EncodeDate(2026, 2, 1));
  EXPECT_THROW(ConvertTextToDate("nonsense", true, date), Exception);
}

TEST_F(DateInput, DateToLocaleAndEditTexts) {
  struct Case {
    LCID Locale;
    TDateTime Date;
    bool Masked;
    const char* Text;
  };
  const TDateTime afternoon = EncodeTime(14, 5, 9, 0);
  // The masked text drops the time and pads day and month to two digits: 12/9/2026 becomes
  // 12/09/2026 in the US locale. NullDate gives an empty text either way.
  const Case cases[] = {
      {LANG_TURKISH_TR, NullDate, false, ""},
      {LANG_TURKISH_TR, NullDate, true, ""},
      {LANG_TURKISH_TR, Today, false, "09.12.2026"},
      {LANG_TURKISH_TR, Today + afternoon, false, "09.12.2026 14:05:09"},
      {LANG_TURKISH_TR, Today + afternoon, true, "09.12.2026"},
      {LANG_ENGLISH_US, Today, false, "12/9/2026"},
      {LANG_ENGLISH_US, Today + afternoon, false, "12/9/2026 2:05:09 PM"},
      {LANG_ENGLISH_US, Today, true, "12/09/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    LocaleScope locale(c.Locale);
    // The locale has just changed, so the formats are recomputed before they are used for this
    // case.
    GetFormatController()->GetFormats();
    EXPECT_EQ(DateToEditText(c.Masked, c.Date), c.Text);
    if (!c.Masked) {
      EXPECT_EQ(DateToLocaleText(c.Date), c.Text);
    }
  }
}

TEST_F(DateInput, RegularExpressionDateMask) {
  const AnsiString mask = BuildRegExprDateMask(true);
  EXPECT_EQ(mask.substr(0, 46), "(([012]?[1-9]|[123]0|31)'.'((0?[1-9]|1[012])|(");
  // The length counts one byte per letter, "Ş" included, as the text is in code page 1254: five
  // for each quoted name and one for each bar.
  EXPECT_EQ(mask.substr(46, 12), "'Oca'|'Şub'|"_a);
  EXPECT_EQ(GetFormatController()->RegExprDateMask(), mask);
  TcxRegExpr e;
  ASSERT_EQ(CompileText(e, mask), "");
  e.SetCaseInsensitive(true);
  struct Case {
    AnsiString Text;
    int Accepted;
    bool Complete;
  };
  // Accepted is the number of characters taken before the first refusal. In "32" the 3 may begin
  // 30 or 31, but no day continues with 2, so one is taken. A word alone, like "today", is taken
  // whole yet stays incomplete, since the mask wants a sign and a number after it.
  const Case cases[] = {
      {"09.12.2026", 10, true}, {"9.Ara.2026", 10, true}, {"9.ara.2026", 10, true},
      {"32", 1, false},         {"today+12", 8, true},    {"today", 5, false},
      {"now-1234", 8, true},    {"now-12345", 8, true},   {"09/12", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    // One compiled expression serves all cases, so its progress through the previous text has to
    // be cleared.
    e.Restart();
    int n = 0;
    for (char ch : c.Text) {
      if (!e.AcceptChar(ch)) break;
      ++n;
    }
    EXPECT_EQ(n, c.Accepted);
    EXPECT_EQ(e.IsComplete(), c.Complete);
  }
  // Without words, and for other pictures.
  EXPECT_EQ(BuildRegExprDateMask("dd.MM.yy", false).substr(0, 27), "([012]?[1-9]|[123]0|31)'.'(");
  EXPECT_EQ(BuildRegExprDateMask("yy.MM.dd", false).substr(0, 8), "\\d\\d'.'(");
  // A picture that cannot be turned into a mask gives an empty string, even when words are asked
  // for.
  EXPECT_EQ(BuildRegExprDateMask("gg yyyy.MM.dd", true), "");
}

TEST_F(DateInput, MonthNamesAndWordsStandForThemselvesInTheMask) {
  // Names with a blank, a full stop, a bar and a quote: each is matched as written.
  FormatSettings.ShortMonthNames[0] = "o c";
  FormatSettings.ShortMonthNames[1] = "Şu."_a;
  FormatSettings.ShortMonthNames[2] = "m|r";
  FormatSettings.ShortMonthNames[3] = "n's";
  TcxRegExpr e;
  ASSERT_EQ(CompileText(e, BuildRegExprDateMask("dd.MM.yyyy", false)), "");
  struct Case {
    AnsiString Text;
    bool Complete;
  };
  // Each false case would pass if a special character kept its meaning in the expression: "m"
  // alone if the bar separated alternatives, "Şux" if the full stop stood for any character.
  // "Şu.." has two stops, the name's own and the separator.
  const Case cases[] = {
      {"01.o c.2026", true},    {"01.oc.2026", false}, {"01.Şu..2026"_a, true},
      {"01.Şux.2026"_a, false}, {"01.m|r.2026", true}, {"01.m.2026", false},
      {"01.n's.2026", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    e.Restart();
    // FilterText must run first, as IsComplete then tells whether the text it took reached the end
    // of the mask; the equality shows that nothing was dropped or altered.
    EXPECT_EQ(e.FilterText(c.Text) == c.Text && e.IsComplete(), c.Complete);
  }
}
