/*
 * Checks the harmonic amplitudes, the bounded sample store and the bar height rule. Sines and
 * constant waves with known answers come first; the last test writes six mixed waveforms and their
 * amplitudes to a file and has a Python script check them. Where numpy cannot be imported that
 * test is skipped, so a green run there says nothing about the mixed waves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/core/Harmonics.h"
#include "tests/support/TestSupport.h"

namespace {

TWave Sine(double Amplitude, int Harmonic) {
  TWave W{};
  // 5.625 degrees is 360 / 64, the step between two samples, so the array holds exactly Harmonic
  // periods.
  for (int i = 0; i < WaveSamples; ++i)
    W[size_t(i)] = Amplitude * std::sin(i * Harmonic * 5.625 * M_PI / 180);
  return W;
}

TEST(Harmonics, SineAndConstant) {
  const THarmonicAmplitudes A = HarmonicAmplitudes(Sine(100, 1));
  EXPECT_NEAR(A[0], 100, 0.5);
  EXPECT_NE(A[0], 100); // pi is 3.1415, so the fundamental is not exact
  for (int k = 2; k <= 31; ++k) EXPECT_LT(A[size_t(k - 1)], 1.0) << k;
  TWave Flat;
  Flat.fill(50);
  for (double a : HarmonicAmplitudes(Flat)) EXPECT_LT(a, 0.5);
  for (double a : HarmonicAmplitudes(TWave{})) EXPECT_EQ(a, 0);
}

TEST(Harmonics, WaveformStoreIsBounded) {
  TWaveforms W;
  W.Wave2.fill(9);
  std::vector<double> Samples(200);
  for (size_t j = 0; j < Samples.size(); ++j) Samples[j] = double(j);
  // Samples 0 to 63 go to Wave1 and 64 to 127 to Wave2, so Wave2[63] is 127; the remaining 72 are
  // dropped.
  EXPECT_EQ(W.Store(Samples), 128);
  EXPECT_EQ(W.Wave1[63], 63);
  EXPECT_EQ(W.Wave2[63], 127);
  TWaveforms Short;
  Short.Wave2.fill(9);
  EXPECT_EQ(Short.Store({1, 2, 3}), 3);
  EXPECT_EQ(Short.Wave1[2], 3);
  EXPECT_EQ(Short.Wave1[3], 0);
  EXPECT_EQ(Short.Wave2[0], 9); // older values stay beyond the last sample
}

TEST(Harmonics, BarHeight) {
  EXPECT_EQ(HarmonicBarHeight(10, 2), 5);
  EXPECT_EQ(HarmonicBarHeight(5, 1), 1); // 1.25
  EXPECT_EQ(HarmonicBarHeight(6, 1), 2); // 1.5 to even
  EXPECT_EQ(HarmonicBarHeight(0, 100), 0);
  EXPECT_EQ(HarmonicBarHeight(1e300, 1e300), 1000000);
}

// The amplitudes of mixed waveforms checked by a script with numpy, which evaluates the same sums
// as matrix products and, with the exact pi, against numpy's FFT.
TEST(Harmonics, AgreeWithAnIndependentDft) {
  if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "numpy for /usr/bin/python3 is not installed (scripts/install-deps adds it)";
  TempDir Dir;
  std::ostringstream In;
  // 17 significant digits carry a double through text unchanged.
  In.precision(17);
  for (int Case = 0; Case < 6; ++Case) {
    TWave W{};
    // A shifted fundamental, an odd harmonic from 3 (Case 0) to 13 (Case 5) and a remainder from
    // -8 to 8, rounded to whole numbers.
    for (int i = 0; i < WaveSamples; ++i)
      W[size_t(i)] = std::round(60 * std::sin(i * 2 * M_PI / 64 + Case) +
                                (Case + 5) * std::cos(i * (2 * Case + 3) * 2 * M_PI / 64) +
                                ((i * 37 + Case * 11) % 17) - 8);
    const THarmonicAmplitudes A = HarmonicAmplitudes(W);
    for (double x : W) In << x << ' ';
    In << '\n';
    for (double a : A) In << a << ' ';
    In << '\n';
  }
  WriteFileBytes(Dir.File("in.txt"), In.str());
  const std::string Command = "/usr/bin/python3 data/harmonics_check.py " + Dir.File("in.txt") +
                              " > " + Dir.File("out.txt") + " 2>&1";
  const int Status = std::system(Command.c_str());
  EXPECT_EQ(Status, 0) << ReadFileBytes(Dir.File("out.txt"));
  EXPECT_EQ(ReadFileBytes(Dir.File("out.txt")), "6 waveforms agree\n");
}

} // namespace
