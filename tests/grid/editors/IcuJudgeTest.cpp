// ICU as the judge of the locale data the editors' engines read: the Turkish and English month
// and day names (the date masks and texts) and the Windows-1254 upper-casing by the locale (the
// smart words and the case-insensitive literals of mask expressions).
#include <gtest/gtest.h>

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

#include "grid/editors/cxEditConsts.h"
#include "grid/foundation/cxClasses.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

std::string Utf8(const icu::UnicodeString& S) {
  std::string r;
  S.toUTF8String(r);
  return r;
}

// The names ICU gives, as UTF-8.
std::vector<std::string> IcuNames(const char* Locale, bool Months, bool Short) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icu::Locale(Locale), status);
  EXPECT_TRUE(U_SUCCESS(status));
  int32_t count = 0;
  const icu::UnicodeString* names =
      Months ? (Short ? symbols.getShortMonths(count) : symbols.getMonths(count))
             : (Short ? symbols.getShortWeekdays(count) : symbols.getWeekdays(count));
  std::vector<std::string> r;
  // Weekdays are numbered from 1 (Sunday); index 0 is empty.
  for (int32_t i = Months ? 0 : 1; i < count; ++i) r.push_back(Utf8(names[i]));
  return r;
}

std::string StripDot(std::string S) {
  if (!S.empty() && S.back() == '.') S.pop_back();
  return S;
}

} // namespace

TEST(IcuJudge, MonthAndDayNamesOfBothLocales) {
  struct Case {
    LCID Locale;
    const char* IcuLocale;
  };
  for (const Case c : {Case{LANG_TURKISH_TR, "tr_TR"}, Case{LANG_ENGLISH_US, "en_US"}}) {
    SCOPED_TRACE(c.IcuLocale);
    LocaleScope locale(c.Locale);
    const auto longMonths = IcuNames(c.IcuLocale, true, false);
    const auto shortMonths = IcuNames(c.IcuLocale, true, true);
    const auto longDays = IcuNames(c.IcuLocale, false, false);
    ASSERT_EQ(longMonths.size(), 12u);
    ASSERT_EQ(longDays.size(), 7u);
    for (int m = 0; m < 12; ++m) {
      EXPECT_EQ(Cp1254ToUtf8(FormatSettings.LongMonthNames[m]), longMonths[size_t(m)]);
      EXPECT_EQ(Cp1254ToUtf8(FormatSettings.ShortMonthNames[m]), StripDot(shortMonths[size_t(m)]));
    }
    for (int d = 0; d < 7; ++d)
      EXPECT_EQ(Cp1254ToUtf8(FormatSettings.LongDayNames[d]), longDays[size_t(d)]);
  }
}

TEST(IcuJudge, SmartWeekdayWordsAreTheEnglishDayNames) {
  const auto days = IcuNames("en_US", false, false);
  for (int d = 0; d < 7; ++d)
    EXPECT_EQ(Cp1254ToUtf8(GetResourceString(scxSmartDateWords[3 + d])), days[size_t(d)]);
}

TEST(IcuJudge, UpperCasingByTheLocaleOfEveryWindows1254Letter) {
  for (const auto& [locale, icuLocale] :
       {std::pair{LANG_TURKISH_TR, "tr"}, std::pair{LANG_ENGLISH_US, "en"}}) {
    LocaleScope scope(locale);
    int letters = 0;
    for (int b = 0x20; b < 0x100; ++b) {
      const AnsiString one(1, char(b));
      icu::UnicodeString u = icu::UnicodeString::fromUTF8(Cp1254ToUtf8(one));
      if (u.length() != 1) continue;
      const std::string upper = Utf8(icu::UnicodeString(u).toUpper(icu::Locale(icuLocale)));
      const AnsiString mine = LocaleUpperCase(one);
      // A capital the code page lacks (µ, ß) leaves the letter as it is.
      const AnsiString asByte = Utf8ToCp1254(upper);
      const bool representable = asByte.size() == 1 && Cp1254ToUtf8(asByte) == upper;
      const AnsiString expected = representable ? asByte : one;
      SCOPED_TRACE(icuLocale + std::string(" ") + Cp1254ToUtf8(one));
      EXPECT_EQ(mine, expected);
      if (mine != one) ++letters;
    }
    EXPECT_EQ(letters, 59); // a-z, the 0xE0 block with ı, and š œ ÿ
  }
}
