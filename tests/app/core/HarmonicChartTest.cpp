// The harmonic bar chart drawn from a known two-tone waveform, judged by its pixels.

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/HarmonicChart.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int W = 240, H = 100;

// 16 x sin(t) + 8 x sin(3t) over one period of 64 samples.
TWave TwoTones() {
  TWave w{};
  for (int i = 0; i < WaveSamples; ++i) {
    // Dividing by WaveSamples stops the last sample one step short of 2 pi, so the array holds a
    // whole period with no point repeated.
    const double t = 2 * M_PI * i / WaveSamples;
    w[size_t(i)] = 16 * std::sin(t) + 8 * std::sin(3 * t);
  }
  return w;
}

struct TChart {
  TBitmap Bitmap;
  explicit TChart(const TWave& Wave, const AnsiString& Corner = "") {
    Bitmap.SetSize(W, H);
    DrawHarmonicChart(*Bitmap.Canvas(), W, H, HarmonicAmplitudes(Wave), "V2 için H1: "_a, Corner);
  }
  TColor Pixel(int X, int Y) { return Bitmap.Canvas()->Pixels(X, Y); }
  // The yellow run standing on the bottom edge in column X.
  int BarHeight(int X) {
    // Counts upwards from row H - 1; the bound is tested before the pixel, so a column that is
    // yellow to the top does not ask for row -1.
    int h = 0;
    while (h < H && Pixel(X, H - 1 - h) == clYellow) ++h;
    return h;
  }
  // X2 and Y2 are excluded, so W and H can be passed as limits.
  int Count(TColor C, int X1, int Y1, int X2, int Y2) {
    int n = 0;
    for (int y = Y1; y < Y2; ++y)
      for (int x = X1; x < X2; ++x) n += Pixel(x, y) == C;
    return n;
  }
};

} // namespace

TEST(HarmonicChart, BarsStandAsTallAsTheAmplitudeTimesTheFundamentalOverFour) {
  const THarmonicAmplitudes a = HarmonicAmplitudes(TwoTones());
  ASSERT_NEAR(a[0], 16, 0.05);
  ASSERT_NEAR(a[2], 8, 0.05);
  // Amplitude times fundamental over four: 16 * 16 / 4 = 64 and 8 * 16 / 4 = 32, both within the
  // 100 rows of H.
  ASSERT_EQ(HarmonicBarHeight(a[0], a[0]), 64);
  ASSERT_EQ(HarmonicBarHeight(a[2], a[0]), 32);
  TChart chart(TwoTones());
  for (int c = 0; c < HarmonicCount; ++c) {
    SCOPED_TRACE(c + 1);
    const int expected = HarmonicBarHeight(a[size_t(c)], a[0]);
    // The bar's middle column; the 2-pixel pen may add one row on top.
    const int h = chart.BarHeight(7 * c + 7);
    EXPECT_GE(h, expected);
    EXPECT_LE(h, expected + 1);
    if (expected > 0) {
      // Five pixels wide from 7c + 5, and the pen's width beyond: black between the bars.
      for (int x = 7 * c + 5; x < 7 * c + 10; ++x) EXPECT_EQ(chart.Pixel(x, H - 2), clYellow);
      // For a height of 64 the bar fills rows 36 to 99, or from 35 with the extra row, and the row
      // read is 100 - 64 - 3 = 33.
      EXPECT_EQ(chart.Pixel(7 * c + 7, H - expected - 3), clBlack) << "nothing above the bar";
    }
  }
  EXPECT_EQ(chart.BarHeight(7 * 1 + 7), 0) << "no second harmonic in the wave";
  EXPECT_EQ(chart.Pixel(7 * 0 + 12, H - 2), clBlack) << "a gap between bars 1 and 2";
  // A 32nd bar would start at 7 * 31 + 5 = 222, still inside the width of 240, so its absence is
  // not clipping.
  EXPECT_EQ(chart.Count(clYellow, 7 * 31 + 5, 0, W, H), 0) << "31 bars, no more";
}

TEST(HarmonicChart, CaptionInRedAndTheCornerLabelInLime) {
  TChart plain(TwoTones());
  EXPECT_GT(plain.Count(clRed, 20, 8, W - 60, 36), 20);
  EXPECT_EQ(plain.Count(clLime, W - 50, 0, W, 25), 0);
  TChart labelled(TwoTones(), "V2");
  EXPECT_GT(labelled.Count(clLime, W - 50, 0, W, 25), 5);
  EXPECT_EQ(plain.Count(clRed, 0, 40, W, H), 0) << "the caption stays at the top";
}

TEST(HarmonicChart, AFlatOrEmptyWaveDrawsNoBars) {
  TWave constant{};
  // HarmonicsTest bounds each amplitude of this wave below 0.5, so a bar is under 0.5 * 0.5 / 4 =
  // 0.0625 and rounds to no height.
  constant.fill(50);
  for (const TWave& w : {TWave{}, constant}) {
    TChart chart(w);
    EXPECT_EQ(chart.Count(clYellow, 0, 40, W, H), 0);
    EXPECT_EQ(chart.Pixel(W / 2, H - 1), clBlack);
  }
}

TEST(HarmonicChart, TextsAreTheGeneralFloatForm) {
  const THarmonicAmplitudes a = HarmonicAmplitudes(TwoTones());
  const std::vector<AnsiString> texts = HarmonicTexts(a);
  ASSERT_EQ(texts.size(), size_t(HarmonicCount));
  for (int k = 0; k < HarmonicCount; ++k) {
    double back = -1;
    ASSERT_TRUE(TryStrToFloat(texts[size_t(k)], back));
    EXPECT_EQ(back, a[size_t(k)]) << "the chart's values read back from the list";
  }
  EXPECT_EQ(HarmonicTexts(THarmonicAmplitudes{})[0], "0");
}
