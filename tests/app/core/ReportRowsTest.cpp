#include <gtest/gtest.h>

#include "app/core/ReportRows.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"

namespace {

TFormatSettings Turkish() {
  TFormatSettings fs;
  GetLocaleFormatSettings(1055, fs); // tr-TR
  return fs;
}

TEST(ReportRows, ARowTakesTheClassOfItsRatiosTheCapacitiveOneFirst) {
  using C = TRatioClass;
  struct Case {
    const char* Ind;
    const char* Kap;
    C Class;
  };
  const Case cases[] = {
      {"0,16", "0,05", C::Kritik}, // yellow
      {"0,16", "0,13", C::Alarm},  // fuchsia: the capacitive class replaces the inductive one
      {"0,25", "0", C::Ceza},      // red
      {"0,149", "0,099", C::Normal},
      {"", "", C::Normal}, // no readings
      {"0,15", "", C::Kritik},
      {"0,17", "0,1", C::Kritik}, // inductive ALARM replaced by
                                  // capacitive KRİTİK
      {"0,2", "0,099", C::Ceza},
      {"0,199", "0,12", C::Alarm},
      {"", "0,15", C::Ceza},
      {"-0,5", "0", C::Normal},
      {"yok", "0,11", C::Kritik}, // a text that is no number adds
                                  // nothing
  };
  const TFormatSettings tr = Turkish();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.Ind) + " / " + k.Kap);
    EXPECT_EQ(ReportRowClass(k.Ind, k.Kap, tr), k.Class);
  }
  // The settings' separator counts: "0.16" is no number with the Turkish comma.
  EXPECT_EQ(ReportRowClass("0.16", "", tr), C::Normal);
  TFormatSettings en = tr;
  en.DecimalSeparator = '.';
  en.ThousandSeparator = ',';
  EXPECT_EQ(ReportRowClass("0.16", "", en), C::Kritik);
}

TEST(ReportRows, TheWorkbookIsNamedByTheProgramFolderAndTheDay) {
  const TDateTime day = EncodeDate(2026, 12, 10);
  EXPECT_EQ(ReportWorkbookName("/opt/tavro/", day, Turkish()),
            "/opt/tavro/10.12.2026Tüketim.xls"_a);
  TFormatSettings us = Turkish();
  us.ShortDateFormat = "M/d/yyyy";
  us.DateSeparator = '/';
  // A format with a path separator names a file in a folder that does not exist: the export
  // then fails, and the tab stays silent.
  EXPECT_EQ(ReportWorkbookName("/opt/tavro/", day, us), "/opt/tavro/12/10/2026Tüketim.xls"_a);
}

} // namespace
