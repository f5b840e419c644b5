#pragma once
// Harmonic analysis of one phase: the amplitudes of harmonics 1 to 31 of a 64-sample period.

#include <array>
#include <vector>

// The value of pi the analysis has always used; the amplitudes shown depend on it.
constexpr double HarmonicPi = 3.1415;
constexpr int HarmonicCount = 31;
constexpr int WaveSamples = 64;

using TWave = std::array<double, WaveSamples>;
using THarmonicAmplitudes = std::array<double, HarmonicCount>; // [k - 1] is harmonic k

// The two waveforms of a harmonic reply: voltage (Wave1) and current (Wave2).
struct TWaveforms {
  TWave Wave1{};
  TWave Wave2{};
  // Sample j goes to Wave1[j] for j < 64 and to Wave2[j - 64] for j < 128; samples from the
  // 129th on are not stored, and entries beyond the last sample keep their values. Returns the
  // number of samples stored.
  int Store(const std::vector<double>& Samples);
};

// A_k = sqrt(S^2 + C^2) / 32 with S and C the sine and cosine sums at 5.625 x k degrees a sample.
THarmonicAmplitudes HarmonicAmplitudes(const TWave& Wave);

// Height in pixels of the bar of amplitude a in a chart whose fundamental is Ref: a x Ref / 4,
// rounded to the nearest integer, halves to even.
int HarmonicBarHeight(double a, double Ref);
