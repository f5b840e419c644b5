/*
 * Splits a run of samples into two waves, sums each wave against sines and cosines to get its
 * amplitudes, and scales an amplitude to pixels.
 */
#include "app/core/Harmonics.h"

#include <algorithm>
#include <cmath>

int TWaveforms::Store(const std::vector<double>& Samples) {
  const int Count = int(std::min<size_t>(Samples.size(), 2 * WaveSamples));
  for (int j = 0; j < Count; ++j) {
    if (j < WaveSamples) Wave1[size_t(j)] = Samples[size_t(j)];
    else Wave2[size_t(j - WaveSamples)] = Samples[size_t(j)];
  }
  return Count;
}

THarmonicAmplitudes HarmonicAmplitudes(const TWave& Wave) {
  THarmonicAmplitudes Result{};
  for (int k = 1; k <= HarmonicCount; ++k) {
    double S = 0, C = 0;
    for (int i = 0; i < WaveSamples; ++i) {
      // One sample is 360 / 64 = 5.625 degrees of the fundamental; for k = 2, sample 16 stands at
      // 180 degrees.
      const double Angle = i * 5.625 * k * HarmonicPi / 180;
      S += Wave[size_t(i)] * std::sin(Angle);
      C += Wave[size_t(i)] * std::cos(Angle);
    }
    // 32 is half of WaveSamples, which brings the sums back to the wave's own peak amplitude.
    Result[size_t(k - 1)] = std::sqrt(S * S + C * C) / 32;
  }
  return Result;
}

int HarmonicBarHeight(double a, double Ref) {
  const double Height = std::nearbyint(a * Ref / 4);
  // The limit comes before the cast because converting an out-of-range double to int is undefined.
  if (!(std::fabs(Height) < 1e6))
    return Height < 0 ? -1000000 : 1000000; // NaN too: no picture is that tall
  return int(Height);
}
