/*
 * Checks the Turkish and English format tables, the choice of locale, the raw queries and the
 * translation of Windows date pictures. It also covers the two-step change: SetThreadLocale only
 * switches the locale, and LocaleChanged then reloads the global FormatSettings and calls the
 * listeners. Tests that alter the thread's locale do so inside a LocaleScope, so the next test
 * finds the former one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Locale.h"
#include "tests/platform/rtl/LocaleScope.h"

TEST(Locale, TurkishTable) {
  TFormatSettings s;
  GetLocaleFormatSettings(LANG_TURKISH_TR, s);
  EXPECT_EQ(s.ShortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(s.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(s.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(s.LongDateFormat, "dd MMMM yyyy dddd");
  EXPECT_EQ(s.DecimalSeparator, ',');
  EXPECT_EQ(s.ThousandSeparator, '.');
  EXPECT_EQ(s.DateSeparator, '.');
  EXPECT_EQ(s.TimeSeparator, ':');
  EXPECT_EQ(s.ListSeparator, ';');
  EXPECT_EQ(s.CurrencyString, "TL");
  EXPECT_EQ(s.CurrencyFormat, 3);
  EXPECT_EQ(s.NegCurrFormat, 8);
  EXPECT_EQ(s.CurrencyDecimals, 2);
  EXPECT_EQ(s.FirstWeekDay, 0); // Monday
  EXPECT_EQ(s.Measurement, 0);  // metric
  EXPECT_TRUE(s.HourLeadingZero);
  // The name arrays count from 0, so index 1 is February, 7 is August and 11 is December.
  EXPECT_EQ(s.LongMonthNames[1], "Şubat"_a);
  EXPECT_EQ(s.LongMonthNames[11], "Aralık"_a);
  EXPECT_EQ(s.ShortMonthNames[7], "Ağu"_a);
  EXPECT_EQ(s.LongDayNames[0], "Pazar"); // Sunday first in the record
  EXPECT_EQ(s.LongDayNames[3], "Çarşamba"_a);
  EXPECT_EQ(s.ShortDayNames[6], "Cts");
  EXPECT_EQ(s.TimeAMString, "ÖÖ"_a);
}

TEST(Locale, EnglishTable) {
  TFormatSettings s;
  GetLocaleFormatSettings(LANG_ENGLISH_US, s);
  EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(s.LongDateFormat, "dddd, MMMM d, yyyy");
  EXPECT_EQ(s.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(s.ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(s.DecimalSeparator, '.');
  EXPECT_EQ(s.ThousandSeparator, ',');
  EXPECT_EQ(s.CurrencyString, "$");
  EXPECT_EQ(s.CurrencyFormat, 0);
  // The first weekday counts from Monday as 0, while the day names start at Sunday. Sunday is
  // therefore 6 here but index 0 in LongDayNames.
  EXPECT_EQ(s.FirstWeekDay, 6); // Sunday
  EXPECT_EQ(s.Measurement, 1);
  EXPECT_FALSE(s.HourLeadingZero);
  EXPECT_EQ(s.LongDayNames[1], "Monday");
  EXPECT_EQ(s.TimePMString, "PM");
}

TEST(Locale, UnknownIdFallsBackToTheThreadLocale) {
  // Both locales are tried because with one alone a fixed fallback would pass as well.
  for (LCID thread : {LANG_TURKISH_TR, LANG_ENGLISH_US}) {
    LocaleScope scope(thread);
    TFormatSettings unknown, known;
    GetLocaleFormatSettings(1, unknown);
    GetLocaleFormatSettings(thread, known);
    EXPECT_EQ(unknown.ShortDateFormat, known.ShortDateFormat);
    EXPECT_EQ(unknown.DecimalSeparator, known.DecimalSeparator);
    EXPECT_EQ(GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, "?"),
              thread == LANG_TURKISH_TR ? "TL" : "$");
  }
  EXPECT_FALSE(SetThreadLocale(1));
}

TEST(Locale, LangChoosesTheTable) {
  struct Case {
    const char* Lang;
    LCID Want;
  };
  // Letter case, country and encoding do not matter for English, so EN_GB also gets the US table.
  // A lone "e" is too short to match, and unset, empty or other languages get the Turkish table.
  const Case cases[] = {{nullptr, LANG_TURKISH_TR},
                        {"", LANG_TURKISH_TR},
                        {"tr_TR.UTF-8", LANG_TURKISH_TR},
                        {"en_US.UTF-8", LANG_ENGLISH_US},
                        {"en", LANG_ENGLISH_US},
                        {"EN_GB", LANG_ENGLISH_US},
                        {"C.UTF-8", LANG_TURKISH_TR},
                        {"de_DE", LANG_TURKISH_TR},
                        {"e", LANG_TURKISH_TR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lang ? c.Lang : "(unset)");
    EXPECT_EQ(LocaleFromLang(c.Lang), c.Want);
  }
}

TEST(Locale, GetLocaleInfoBufferRules) {
  char buf[16];
  // The picture has 10 characters, and the NUL makes 11. A buffer of 10 is one short and gives 0.
  EXPECT_EQ(GetLocaleInfo(LANG_TURKISH_TR, LOCALE_SSHORTDATE, nullptr, 0), 11); // with the NUL
  EXPECT_EQ(GetLocaleInfo(LANG_TURKISH_TR, LOCALE_SSHORTDATE, buf, 10), 0);     // too small
  ASSERT_EQ(GetLocaleInfo(LANG_TURKISH_TR, LOCALE_SSHORTDATE, buf, 11), 11);
  EXPECT_STREQ(buf, "dd.MM.yyyy");
  EXPECT_EQ(GetLocaleInfo(LANG_TURKISH_TR, 0x7777, buf, 16), 0); // unknown type
  EXPECT_EQ(GetLocaleStr(LANG_ENGLISH_US, LOCALE_IFIRSTDAYOFWEEK, ""), "6");
  EXPECT_EQ(GetLocaleStr(LANG_TURKISH_TR, 0x7777, "def"), "def");
  EXPECT_EQ(GetLocaleChar(LANG_TURKISH_TR, LOCALE_SDECIMAL, '?'), ',');
  // The system's day names start at Monday, unlike the record's LongDayNames, where index 0 is
  // Sunday.
  EXPECT_EQ(GetLocaleStr(LANG_TURKISH_TR, LOCALE_SDAYNAME1, ""), "Pazartesi");
}

TEST(Locale, WindowsPicturesBecomeClassLibraryTokens) {
  struct Case {
    const char* Picture;
    const char* Want;
  };
  // Month M becomes m, so minutes have to become n to stay distinct. The tt marker turns into AMPM
  // and a single t into A/P. Quoted text moves from single to double quotes, with a doubled quote
  // inside it reduced to one. The era mark gg is dropped but the blank after it stays, and a lone
  // y becomes yy.
  const Case cases[] = {
      {"dd.MM.yyyy", "dd.mm.yyyy"},
      {"M/d/yy", "m/d/yy"},
      {"h:mm:ss tt", "h:nn:ss AMPM"},
      {"HH:mm", "hh:nn"},
      {"H:m:s t", "h:n:s A/P"},
      {"dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
      {"yyyy'-nci yıl' d", "yyyy\"-nci yıl\" d"},
      {"'o''clock' h", "\"o'clock\" h"},
      {"gg yyyy", " yyyy"},
      {"y", "yy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    EXPECT_EQ(WindowsPictureToFormat(c.Picture), c.Want);
  }
}

namespace {
// Notes the global decimal separator at the moment of each call, which shows whether the settings
// had already been reloaded when the listener ran.
struct Recorder {
  std::vector<char> Seen;
  char Separator() { return FormatSettings.DecimalSeparator; }
  static void Proc(void* Data) {
    auto* self = static_cast<Recorder*>(Data);
    self->Seen.push_back(self->Separator());
  }
};
} // namespace

TEST(Locale, LocaleChangedReloadsSettingsThenNotifies) {
  // Declared before the recorders, so it is destroyed after them. Its destructor calls
  // LocaleChanged, which also wipes out the '#' edit.
  LocaleScope tr(LANG_TURKISH_TR);
  Recorder a, b;
  int ha = AddLocaleChangeListener(&Recorder::Proc, &a);
  int hb = AddLocaleChangeListener(&Recorder::Proc, &b);
  FormatSettings.DecimalSeparator = '#'; // a local edit is overwritten by the reload
  SetThreadLocale(LANG_ENGLISH_US);
  EXPECT_EQ(FormatSettings.DecimalSeparator, '#'); // switching alone does not reload
  LocaleChanged();
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  // From here only b listens, so the change back to Turkish adds ',' to b and nothing to a.
  RemoveLocaleChangeListener(ha);
  SetThreadLocale(LANG_TURKISH_TR);
  LocaleChanged();
  // Has to happen before the test ends: the scope's destructor notifies again when a and b are
  // already gone, and a listener still registered would be given a dangling pointer.
  RemoveLocaleChangeListener(hb);
  EXPECT_EQ(a.Seen, (std::vector<char>{'.'}));
  EXPECT_EQ(b.Seen, (std::vector<char>{'.', ','}));
}
