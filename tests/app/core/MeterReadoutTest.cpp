/*
 * Feeds meter readout text to ReadDetailReadout and ReadMainReadout and checks which display gets
 * which text, then the ratios formed from three totals. Both readers return display and text
 * pairs, which the tests put in a map to look them up by name. A display that gets no pair differs
 * from one that gets empty text: the first stays as it is, the second is set to nothing.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/core/MeterReadout.h"

namespace {

std::map<std::string, std::string> Detail(const std::string& Text) {
  std::map<std::string, std::string> M;
  for (const TReadoutDisplay& D : ReadDetailReadout(Text)) M.emplace(D.Display, D.Text);
  return M;
}

TEST(MeterReadout, LinesToDisplays) {
  struct Case {
    const char* Line;
    const char* Display;
    const char* Text; // nullptr: the display is left as it is
  };
  // The text ends at * or at the closing parenthesis, so (000123.45*kWh) gives 000123.45. String
  // literals are split after \xC7 and \xFE because the letter a would otherwise count as a further
  // hex digit.
  const Case Cases[] = {
      {"0.9.1(12:34:56)", "sycsaat", "12:34:56"},
      {"0.9.2(24-05-17)", "syctarih", "24-05-17"},
      {"96.71(24-05-17,10:20)(03)", "klemenstarihi", "24-05-17,10:20"},
      {"96.71(24-05-17,10:20)(03)", "klemesacilmaadedi", "03"},
      {"96.6.1(1)", "pildurumu", "DOLU"},
      {"96.6.1(0)", "pildurumu", "BO\xDE"},
      {"96.6.1(7)", "pildurumu", nullptr},
      {"0.9.5(1)", "sycgun", "Pazartesi"},
      {"0.9.5(3)", "sycgun",
       "\xC7"
       "ar\xFE"
       "amba"},
      {"0.9.5(7)", "sycgun", "Pazar"},
      {"0.9.5(8)", "sycgun", nullptr},
      {"0.9.5(x)", "sycgun", nullptr}, // a non-digit leaves the day, and the rest is still read
      {"96.7.0(0012)", "ucfazbirdenkesilme", "0012"},
      {"96.77.5(7)", "akimuyari", "7"},
      {"1.8.0(000123.45*kWh)", "tplaktif", "000123.45"},
      {"8.8.3(000001.00*kvarh)", "t3kap", "000001.00"},
      {"0.8.0(15*min)", "enyuksekolcu", "15"},
      {"96.2.2(24-01-01,00:00)", "tarifedegistarihi", "24-01-01,00:00"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    // The date line that follows shows that reading goes on after a value that sets no display.
    const auto M = Detail(std::string(C.Line) + "\r\n96.1.3(23-11-02)\r\n");
    if (C.Text) EXPECT_EQ(M.at(C.Display), C.Text);
    else EXPECT_EQ(M.count(C.Display), 0u);
    EXPECT_EQ(M.at("uretimtarihi"), "23-11-02");
  }
}

TEST(MeterReadout, ShortReadouts) {
  EXPECT_EQ(Detail("96.77.5(7").at("akimuyari"), ""); // no closing parenthesis
  EXPECT_EQ(Detail("0.9.1(12:3").at("sycsaat"), "12:3");
  EXPECT_EQ(Detail("0.9.5(").count("sycgun"), 0u);
  EXPECT_EQ(Detail("96.71(24-05-17").at("klemesacilmaadedi"), "");
  EXPECT_TRUE(ReadMainReadout("").empty());
}

TEST(MeterReadout, FirstOccurrenceWinsAndSplitReadoutsAgree) {
  const std::string Lines =
      "0.0.0(12345678)\r\n1.8.0(000123.45)\r\n5.8.0(000010.00)\r\n"
      "8.8.0(000002.00)\r\n1.8.1(000100.00)\r\n1.8.0(999999.99)\r\n";
  const auto Main = ReadMainReadout(Lines);
  std::map<std::string, std::string> M;
  for (const auto& D : Main) M.emplace(D.Display, D.Text);
  EXPECT_EQ(M.at("Rzsycakttop"), "000123.45");
  EXPECT_EQ(M.at("Rzsyckaptop"), "000002.00");
  EXPECT_EQ(M.at("Sayacserino"), "12345678");
  EXPECT_EQ(M.count("RzsycT2"), 0u);
  // Order of the table, not of the text.
  ASSERT_GE(Main.size(), 2u);
  EXPECT_STREQ(Main[0].Display, "Rzsycakttop");
}

TEST(MeterReadout, TotalRatios) {
  double Ind = 0, Cap = 0;
  // The second and third totals in percent of the first: 30 of 200 is 15, 10 of 200 is 5.
  ASSERT_TRUE(ReadoutTotalRatios("000200.00", "000030.00", "000010.00", ',', Ind, Cap));
  EXPECT_DOUBLE_EQ(Ind, 15.0);
  EXPECT_DOUBLE_EQ(Cap, 5.0);
  EXPECT_EQ(ReadoutCommaCaption("000200.00"), "000200,00");
  // The first total is the divisor, so zero has no ratio; a zero third total and a text that is
  // not a number are refused as well.
  EXPECT_FALSE(ReadoutTotalRatios("00000000", "000030.00", "000010.00", ',', Ind, Cap));
  EXPECT_FALSE(ReadoutTotalRatios("000200.00", "000030.00", "00000000", ',', Ind, Cap));
  EXPECT_FALSE(ReadoutTotalRatios("000200.00", "abc", "000010.00", ',', Ind, Cap));
}

} // namespace
