/*
 * Checks the conversions between TDateTime and calendar fields, text and Windows date pictures. A
 * TDateTime counts days from 1899-12-30 and holds the time as a fraction of a day, whose sign is
 * ignored before the epoch. The tests first settle encoding and decoding, and the later ones use
 * EncodeDate and EncodeTime to build expected values for formatting and parsing. Whatever depends
 * on the current date runs under a manual clock, and whatever depends on separators, names or
 * field order runs under a LocaleScope. Non-ASCII texts are converted between UTF-8 and code page
 * 1254 around the calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/LocaleScope.h"

// Day numbers and weekdays: python3 datetime, (date(y, m, d) - date(1899, 12, 30)).days and
// isoweekday() % 7 + 1, computed once.
TEST(DateEncoding, DayNumbersAroundTheEpochAndLeapYears) {
  struct Case {
    Word Y, M, D;
    int Serial;
    // 1 is Sunday and 7 is Saturday.
    int Weekday;
  };
  // 1900-03-01 is day 61 because February 1900 has 28 days: 2 + 31 + 28. The first and last
  // supported days, in years 1 and 9999, are here too.
  const Case cases[] = {
      {1899, 12, 30, 0, 7},  {1899, 12, 29, -1, 6},      {1900, 1, 1, 2, 2},
      {1900, 3, 1, 61, 5},   {2000, 2, 29, 36585, 3},    {2026, 12, 16, 46372, 4},
      {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6}, {1752, 9, 14, -53797, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Y << "-" << c.M << "-" << c.D);
    EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Serial);
    // A negative day keeps its time as a positive fraction: the day of -1.75 is -1.
    const TDateTime withTime = c.Serial < 0 ? c.Serial - 0.75 : c.Serial + 0.75;
    // The added time must not shift the day: -53797.75 still belongs to day -53797.
    EXPECT_EQ(DayOfWeek(withTime), c.Weekday);
    Word y, m, d;
    DecodeDate(withTime, y, m, d);
    EXPECT_EQ(y, c.Y);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(d, c.D);
  }
}

TEST(DateEncoding, InvalidFieldsRaise) {
  struct Case {
    Word Y, M, D;
  };
  // 1900 and 2100 are divisible by 100 but not by 400, so neither has a 29 February. Years 0 and
  // 10000 lie just outside the supported range.
  const Case bad[] = {{1900, 2, 29}, {2100, 2, 29}, {2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
                      {2024, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2024, 1, 0}};
  for (const auto& c : bad) {
    SCOPED_TRACE(::testing::Message() << c.Y << "-" << c.M << "-" << c.D);
    // A marker value: a failed Try call must leave the output as it was.
    TDateTime v = 5;
    EXPECT_FALSE(TryEncodeDate(c.Y, c.M, c.D, v));
    EXPECT_EQ(v, 5);
    EXPECT_THROW(EncodeDate(c.Y, c.M, c.D), EConvertError);
  }
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  // The first index is 1 for a leap year, the second is the month counted from 1.
  EXPECT_EQ(MonthDays[1][2], 29);
  EXPECT_EQ(MonthDays[0][2], 28);
  // Each limit is exclusive, so 24:00 is not accepted as midnight and there is no second 60.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateEncoding, TimesNegativeDatesAndCarries) {
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // The last millisecond of a day of 86,400,000.
  EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
  Word h, n, s, z, y, m, d;
  // -1.25: the day before the epoch at 06:00 (the fraction is the time, whatever the sign).
  DecodeTime(-1.25, h, n, s, z);
  DecodeDate(-1.25, y, m, d);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(d, 29);
  // 23:59:59.9996 rounds to the millisecond and carries into the next day.
  const TDateTime almost = 10 + 86399999.6 / 86400000.0;
  // Time and date must round alike. If only the time carried, this value would read as midnight at
  // the start of the 9th, almost a day too early.
  DecodeTime(almost, h, n, s, z);
  DecodeDate(almost, y, m, d);
  EXPECT_EQ(h * 10000 + n * 100 + s, 0);
  EXPECT_EQ(d, 10); // 1900-01-10 instead of 1900-01-09
  DecodeTime(EncodeTime(13, 5, 9, 250), h, n, s, z);
  // Packs the fields into one number: 13 * 1000000 + 5 * 10000 + 9 * 100.
  EXPECT_EQ(h * 1000000 + n * 10000 + s * 100, 13050900);
  EXPECT_EQ(z, 250);
  DecodeDate(NullDate, y, m, d); // outside the calendar: all fields 0
  EXPECT_EQ(y + m + d, 0);
  DecodeDate(NAN, y, m, d);
  EXPECT_EQ(y + m + d, 0);
}

TEST(DateEncoding, IncMonthClipsTheDayAndKeepsTheTime) {
  struct Case {
    TDateTime From;
    int Months;
    TDateTime Want;
  };
  // The day is clipped only when the target month is shorter: 31 January plus one month gives 29
  // February in 2024 and 28 in 2023. Minus 13 months from January 2024 crosses two year ends and
  // lands in December 2022.
  const Case cases[] = {
      {EncodeDate(2024, 1, 31) + 0.5, 1, EncodeDate(2024, 2, 29) + 0.5},
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 12, 15), 1, EncodeDate(2025, 1, 15)},
      {EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {EncodeDate(2024, 5, 10), 120, EncodeDate(2034, 5, 10)},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(IncMonth(c.From, c.Months), c.Want);
  // The result would fall in year 10000, so it raises instead of wrapping or clipping.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DateEncoding, NowDateAndTimeReadTheProcessClock) {
  TManualClockScope clock(1000000, EncodeDate(2026, 12, 16) + EncodeTime(8, 30, 0, 0));
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2026, 12, 16));
  EXPECT_DOUBLE_EQ(Time(), EncodeTime(8, 30, 0, 0));
  // Advance takes milliseconds, and the wall clock moves along with the ticks: 3,600,000 ms turn
  // 08:30 into 09:30.
  clock.Advance(60 * 60 * 1000);
  EXPECT_EQ(FormatDateTime("hh:nn", Now()), "09:30");
}

TEST(FormatDateTime, TokensInBothLocales) {
  // Single-digit day, month, minute and second, and 45 ms, make padded and unpadded tokens give
  // different text.
  const TDateTime v = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 45);
  // Five past midnight, the hour that a 12-hour clock must show as 12 rather than 0.
  const TDateTime morning = EncodeDate(2026, 3, 5) + EncodeTime(0, 5, 0, 0);
  struct Case {
    const char* Format;
    TDateTime Value;
    AnsiString Turkish, English;
  };
  // Some tokens depend on context. "mm" after an hour means minutes, even with quoted text between
  // them, and otherwise the month. "/" becomes the locale's date separator, so "d/m/yy" gives
  // "5.3.26" in Turkish. "am/pm" and "a/p" write those letters in the case given, while "ampm"
  // writes the locale's own designator. "c" leaves the time out when it is zero.
  const Case cases[] = {
      {"d/m/yy", v, "5.3.26", "5/3/26"},
      {"dd.mm.yyyy", v, "05.03.2026", "05.03.2026"},
      {"e ee", EncodeDate(7, 1, 1), "7 07", "7 07"},
      {"gg yyyy", v, " 2026", " 2026"},
      {"ddd dddd", v, "Per Perşembe"_a, "Thu Thursday"},
      {"mmm mmmm", v, "Mar Mart", "Mar March"},
      {"ddddd", v, "05.03.2026", "3/5/2026"},
      {"dddddd", v, "05 Mart 2026 Perşembe"_a, "Thursday, March 5, 2026"},
      {"h:n:s.z", v, "14:7:9.45", "14:7:9.45"},
      {"hh:nn:ss.zzz", v, "14:07:09.045", "14:07:09.045"},
      {"hh:mm", v, "14:07", "14:07"},
      {"hh 'saat' mm", v, "14 saat 07", "14 saat 07"},
      {"h:nn am/pm", v, "2:07 pm", "2:07 pm"},
      {"h:nn AM/PM", morning, "12:05 AM", "12:05 AM"},
      {"h:nn a/p", morning, "12:05 a", "12:05 a"},
      {"h:nn ampm", v, "2:07 ÖS"_a, "2:07 PM"},
      {"t", v, "14:07", "2:07 PM"},
      {"tt", v, "14:07:09", "2:07:09 PM"},
      {"c", v, "05.03.2026 14:07:09", "3/5/2026 2:07:09 PM"},
      {"c", EncodeDate(2026, 3, 5), "05.03.2026", "3/5/2026"},
      {"\"dd\" yyyy", v, "dd 2026", "dd 2026"},
      {"yyyy-mm-dd\"T\"hh:nn", v, "2026-03-05T14:07", "2026-03-05T14:07"},
  };
  for (LCID locale : {LANG_TURKISH_TR, LANG_ENGLISH_US}) {
    LocaleScope scope(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Format);
      const AnsiString& want = locale == LANG_TURKISH_TR ? c.Turkish : c.English;
      // Both sides are turned into UTF-8, so a mismatch prints readable Turkish letters.
      EXPECT_EQ(Cp1254ToUtf8(FormatDateTime(c.Format, c.Value)), Cp1254ToUtf8(want));
    }
  }
}

TEST(FormatDateTime, ShortcutsOmitAZeroTime) {
  LocaleScope tr(LANG_TURKISH_TR);
  // Day 0 is a real date, the epoch itself, and not an empty value.
  EXPECT_EQ(DateToStr(0), "30.12.1899");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2000, 2, 29)), "29.02.2000");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2000, 2, 29) + 0.5), "29.02.2000 12:00:00");
  EXPECT_EQ(TimeToStr(0.75), "18:00:00");
  EXPECT_EQ(DateTimeToStr(-1.25), "29.12.1899 06:00:00");
  // Outside the calendar every field is zero and there is no day or month name.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy dddd mmmm|", NullDate), "00.00.0000  |");
}

// Parsing rules of the header, as a table per locale. Current year under the manual clock: 2025.
TEST(DateParsing, AcceptedTexts) {
  // "16.12" and "12/16" take their year from the clock, so without a fixed one these cases would
  // change with the calendar.
  TManualClockScope clock(1000000, EncodeDate(2025, 6, 1) + 0.5);
  struct Case {
    const char* Text;
    TDateTime Want;
  };
  const Case turkish[] = {
      {"16.12.2026", EncodeDate(2026, 12, 16)},
      {" 1.2.2024 ", EncodeDate(2024, 2, 1)},
      {"16.12.29", EncodeDate(2029, 12, 16)},
      {"16.12.30", EncodeDate(1930, 12, 16)},
      {"1.1.00", EncodeDate(2000, 1, 1)},
      {"1.1.99", EncodeDate(1999, 1, 1)},
      {"1.1.099", EncodeDate(99, 1, 1)},
      {"16.12", EncodeDate(2025, 12, 16)},
      {"16 Aralık 2026", EncodeDate(2026, 12, 16)},
      {"16 aralık 2026", EncodeDate(2026, 12, 16)},
      {"16 ARALIK 2026", EncodeDate(2026, 12, 16)},
      {"16.Ara.2026", EncodeDate(2026, 12, 16)},
      {"1 Mart 2026", EncodeDate(2026, 3, 1)},
      {"29.02.2000", EncodeDate(2000, 2, 29)},
  };
  // The field order follows the locale: month first here, day first in the Turkish table, also
  // when the month is a name.
  const Case english[] = {
      {"12/16/2026", EncodeDate(2026, 12, 16)},
      {"2/1/24", EncodeDate(2024, 2, 1)},
      {"12/16", EncodeDate(2025, 12, 16)},
      {"Dec 16 2026", EncodeDate(2026, 12, 16)},
      {"december/16/2026", EncodeDate(2026, 12, 16)},
  };
  for (LCID locale : {LANG_TURKISH_TR, LANG_ENGLISH_US}) {
    LocaleScope scope(locale);
    // The two arrays differ in length and so in type; copying both into vectors gives the
    // conditional one type. The const reference keeps the temporary vector alive through the loop.
    const auto& table = locale == LANG_TURKISH_TR
                            ? std::vector<Case>(std::begin(turkish), std::end(turkish))
                            : std::vector<Case>(std::begin(english), std::end(english));
    for (const auto& c : table) {
      SCOPED_TRACE(c.Text);
      const AnsiString text = Utf8ToCp1254(c.Text);
      EXPECT_DOUBLE_EQ(StrToDate(text), c.Want);
    }
  }
}

TEST(DateParsing, TimesAndDesignators) {
  struct Case {
    const char* Text;
    TDateTime Want;
  };
  // Digits after the seconds are a decimal fraction, so ".5" is 500 ms and ",045" is 45 ms. 12 AM
  // is hour 0 and 12 PM stays 12. A designator may stand before or after the time, and only with
  // one is a bare hour such as "3 ÖS" enough. PM is understood under the Turkish locale as well.
  const Case cases[] = {
      {"14:07", EncodeTime(14, 7, 0, 0)},
      {"14:07:09", EncodeTime(14, 7, 9, 0)},
      {"14:07:09.5", EncodeTime(14, 7, 9, 500)},
      {"14:07:09,045", EncodeTime(14, 7, 9, 45)},
      {"0:00", 0},
      {"2:07 PM", EncodeTime(14, 7, 0, 0)},
      {"2:07pm", EncodeTime(14, 7, 0, 0)},
      {"12:30 AM", EncodeTime(0, 30, 0, 0)},
      {"12:30 PM", EncodeTime(12, 30, 0, 0)},
      {"ÖS 3:15", EncodeTime(15, 15, 0, 0)},
      {"3 ÖS", EncodeTime(15, 0, 0, 0)},
      {"öö 11:00", EncodeTime(11, 0, 0, 0)},
  };
  LocaleScope tr(LANG_TURKISH_TR);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_DOUBLE_EQ(StrToTime(Utf8ToCp1254(c.Text)), c.Want);
  }
  EXPECT_DOUBLE_EQ(StrToDateTime("16.12.2026 14:07:09"),
                   EncodeDate(2026, 12, 16) + EncodeTime(14, 7, 9, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("16.12.2026"), EncodeDate(2026, 12, 16));
  // With no date the day part is 0, so the result is the bare time fraction.
  EXPECT_DOUBLE_EQ(StrToDateTime("  08:00  "), EncodeTime(8, 0, 0, 0));
  // Before the epoch the time is subtracted: day -1 and 0.25 combine to -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(StrToDateTime("29.12.1899 06:00"), -1.25);
  // What DateTimeToStr writes reads back.
  const TDateTime v = EncodeDate(2031, 7, 4) + EncodeTime(23, 59, 58, 0);
  // The value has whole seconds because the written text carries no milliseconds, which would be
  // lost on the way.
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v);
  LocaleScope en(LANG_ENGLISH_US);
  // Under this locale the same value passes through a month-first date and a 12-hour time with PM.
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v);
}

TEST(DateParsing, MalformedTextsRaiseClearErrors) {
  LocaleScope tr(LANG_TURKISH_TR);
  // Each text breaks one rule of the Turkish format, such as a missing field, a day or month out
  // of range, a foreign separator or the month name first. A valid date followed by a time is
  // refused too, since StrToDate must use up the whole text.
  const char* badDates[] = {"",
                            "16",
                            "16.",
                            "16.12.",
                            "32.12.2026",
                            "29.02.2023",
                            "16.13.2026",
                            "0.12.2026",
                            "16.12.20266",
                            "16/12/2026",
                            "16.12.2026x",
                            "16..12.2026",
                            "Aralık 16 2026",
                            "16 Aralıkk 2026",
                            "16.12.2026 14:07",
                            "123.1.2026",
                            "a.b.c"};
  for (const char* s : badDates) {
    SCOPED_TRACE(s);
    const AnsiString text = Utf8ToCp1254(s);
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDate(text, v));
    EXPECT_EQ(v, 7);
    try {
      StrToDate(text);
      // Reached only when StrToDate returns normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid date");
    }
  }
  // A bare "14" is no time without a designator, 13 cannot be combined with PM, and a fraction may
  // have at most three digits.
  const char* badTimes[] = {"",         "14",      "24:00",  "14:60",         "14:07:60",
                            "13:00 PM", "1:2:3:4", "14:07x", "14:07:09.1234", "PM",
                            "14:",      ":07",     "3 PMx"};
  for (const char* s : badTimes) {
    SCOPED_TRACE(s);
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToTime(s, v));
    EXPECT_EQ(v, 7);
    EXPECT_THROW(StrToTime(s), EConvertError);
  }
  // The date has to come first, with a blank between it and the time.
  const char* badDateTimes[] = {"16.12.2026 25:00", "16.12.202614:00", "16.12.2026 x",
                                "14:00 16.12.2026"};
  for (const char* s : badDateTimes) {
    SCOPED_TRACE(s);
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDateTime(s, v));
    EXPECT_THROW(StrToDateTime(s), EConvertError);
  }
}

TEST(DateParsing, SlidingCenturyWindow) {
  TManualClockScope clock(1000000, EncodeDate(2025, 6, 1));
  TFormatSettings s;
  GetLocaleFormatSettings(LANG_TURKISH_TR, s);
  // Set after the locale settings are loaded, so that loading cannot replace it. The window starts
  // 50 years before the clock's 2025, which makes 74 and 75 the two sides of its edge.
  s.TwoDigitYearCenturyWindow = 50; // years within 1975..2074
  EXPECT_DOUBLE_EQ(StrToDate("1.1.74", s), EncodeDate(2074, 1, 1));
  EXPECT_DOUBLE_EQ(StrToDate("1.1.75", s), EncodeDate(1975, 1, 1));
}

TEST(WindowsPictures, GetDateFormatAndGetTimeFormat) {
  // The day of the week stays at zero, which is Sunday in this structure, yet the long formats
  // below expect Thursday: the name has to come from the date fields.
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = 14;
  t.wMinute = 7;
  t.wSecond = 9;
  char buf[64];
  auto date = [&](LCID l, DWORD f, const char* fmt) {
    // Emptied first so that no text from an earlier call remains; a return of 0 becomes the text
    // "<0>", which matches no expected picture.
    buf[0] = 0;
    return GetDateFormat(l, f, &t, fmt, buf, sizeof buf) ? AnsiString(buf) : AnsiString("<0>");
  };
  auto time = [&](LCID l, DWORD f, const char* fmt) {
    buf[0] = 0;
    return GetTimeFormat(l, f, &t, fmt, buf, sizeof buf) ? AnsiString(buf) : AnsiString("<0>");
  };
  EXPECT_EQ(date(LANG_TURKISH_TR, 0, nullptr), "05.03.2026");
  EXPECT_EQ(date(LANG_ENGLISH_US, 0, nullptr), "3/5/2026");
  EXPECT_EQ(date(LANG_ENGLISH_US, DATE_LONGDATE, nullptr), "Thursday, March 5, 2026");
  EXPECT_EQ(date(LANG_TURKISH_TR, 0, "d MMMM yyyy, dddd"), Utf8ToCp1254("5 Mart 2026, Perşembe"));
  EXPECT_EQ(date(LANG_TURKISH_TR, 0, "yy/MM/dd"), "26/03/05"); // picture separators are literal
  EXPECT_EQ(time(LANG_TURKISH_TR, 0, nullptr), "14:07:09");
  EXPECT_EQ(time(LANG_ENGLISH_US, 0, nullptr), "2:07:09 PM");
  // The flags change the locale's default picture: dropping the seconds keeps the PM marker, and
  // forcing 24 hours removes it.
  EXPECT_EQ(time(LANG_ENGLISH_US, TIME_NOSECONDS, nullptr), "2:07 PM");
  EXPECT_EQ(time(LANG_ENGLISH_US, TIME_FORCE24HOURFORMAT, nullptr), "14:07:09");
  EXPECT_EQ(time(LANG_ENGLISH_US, TIME_NOTIMEMARKER, nullptr), "2:07:09");
  EXPECT_EQ(time(LANG_ENGLISH_US, TIME_NOMINUTESORSECONDS, nullptr), "2 PM");
  EXPECT_EQ(time(LANG_TURKISH_TR, 0, "H' saat 'mm"), "14 saat 07");
  // With no buffer the call returns the size needed: ten characters of "05.03.2026" plus the
  // terminating NUL.
  EXPECT_EQ(GetDateFormat(LANG_TURKISH_TR, 0, &t, nullptr, nullptr, 0), 11);
  // Ten bytes leave no room for the NUL, so the call fails rather than cutting the text short.
  EXPECT_EQ(GetDateFormat(LANG_TURKISH_TR, 0, &t, nullptr, buf, 10), 0);
  t.wMonth = 13;
  EXPECT_EQ(GetDateFormat(LANG_TURKISH_TR, 0, &t, nullptr, buf, sizeof buf), 0);
}
