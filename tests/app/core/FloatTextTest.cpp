/*
 * Formats sample doubles with GeneralFloatText, reads each text back with TryStrToFloat and
 * compares without tolerance, then holds four values to their expected text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/FloatText.h"
#include "platform/rtl/SysUtils.h"

TEST(FloatText, ShortestTextThatReadsBackTheSameDouble) {
  const double values[] = {0.0,           10.0,        -7.25,  1.0 / 3,
                           0.1,           2.0 / 7e5,   1e-300, 1.7976931348623157e308,
                           123456789.125, -0.000173043};
  for (double v : values) {
    SCOPED_TRACE(v);
    const AnsiString t = GeneralFloatText(v);
    // No sample is -1, so a conversion that left back untouched could not pass as a match.
    double back = -1;
    ASSERT_TRUE(TryStrToFloat(t, back)) << t;
    EXPECT_EQ(back, v) << t;
  }
  EXPECT_EQ(GeneralFloatText(10.0), "10");
  EXPECT_EQ(GeneralFloatText(0.0), "0");
  EXPECT_EQ(GeneralFloatText(0.1), FloatToStr(0.1)) << "no digits beyond those needed";
  EXPECT_EQ(GeneralFloatText(-7.25), FloatToStr(-7.25));
}
