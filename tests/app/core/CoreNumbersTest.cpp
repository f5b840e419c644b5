/*
 * Checks the strict parsing of decimal text into integers and floating-point numbers. Both parsers
 * return whether the whole text was a number and leave the caller's variable alone when it was
 * not. The float parser takes the decimal separator as an argument and is also compared with
 * std::from_chars on random digit strings.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <random>

#include "app/core/CoreNumbers.h"

namespace {

TEST(CoreNumbers, Integers) {
  struct Case {
    const char* Text;
    bool Ok;
    Integer Value;
  };
  // The lowest Integer is written as -2147483647 - 1 because 2147483648 does not fit an int
  // literal. One past the highest value must be refused, not wrapped.
  const Case Cases[] = {{"0", true, 0},           {"-5", true, -5},      {"+7", true, 7},
                        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
                        {"2147483648", false, 0}, {"", false, 0},        {"-", false, 0},
                        {" 1", false, 0},         {"1 ", false, 0},      {"0x10", false, 0},
                        {"99999999999999", false, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // 123 occurs in no row, so a failed parse that writes to V is noticed.
    Integer V = 123;
    EXPECT_EQ(TryParseDecimalInt(C.Text, V), C.Ok);
    EXPECT_EQ(V, C.Ok ? C.Value : 123);
  }
}

TEST(CoreNumbers, FloatsWithTheLocaleSeparator) {
  double V = 0;
  EXPECT_TRUE(TryParseDecimalFloat("12345,678", ',', V));
  EXPECT_EQ(V, 12345.678);
  EXPECT_TRUE(TryParseDecimalFloat("-0,5", ',', V));
  EXPECT_EQ(V, -0.5);
  EXPECT_TRUE(TryParseDecimalFloat("5,", ',', V));
  EXPECT_EQ(V, 5.0);
  for (const char* Bad : {"", ",", "1.5", "1,2,3", "1e5", "--1", "12a"}) {
    SCOPED_TRACE(Bad);
    V = 42;
    EXPECT_FALSE(TryParseDecimalFloat(Bad, ',', V));
    EXPECT_EQ(V, 42);
  }
  // Short numbers take a shortcut; it must give the correctly rounded value, as the full
  // conversion does, and so must long ones.
  std::mt19937_64 Rng(5);
  for (int i = 0; i < 20000; ++i) {
    const int Digits = 1 + int(Rng() % 19);
    std::string Text;
    for (int d = 0; d < Digits; ++d) Text += char('0' + Rng() % 10);
    // The point may land before the first digit or after the last, so forms such as ".12" and
    // "12." are compared too.
    Text.insert(Rng() % (Text.size() + 1), ".");
    double Expected = 0;
    std::from_chars(Text.data(), Text.data() + Text.size(), Expected);
    ASSERT_TRUE(TryParseDecimalFloat(Text, '.', V)) << Text;
    ASSERT_EQ(V, Expected) << Text;
  }
}

} // namespace
