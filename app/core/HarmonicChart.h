#pragma once
// The bar chart of one harmonic spectrum and the texts of its amplitudes.
//
// The main form's harmonic handlers (Button2Click, Button3Click, Button4Click) call, for each
// of the phase's two waveforms (voltage Wave1 on Image4/6/8, current Wave2 on Image5/7/9):
//   auto a = HarmonicAmplitudes(Wave);
//   HarmV1 (or its sibling) := HarmonicTexts(a);
//   DrawHarmonicChart(*Image4->Canvas(), Image4->Width(), Image4->Height(), a,
//                     "V1 için H1: "_a, "" /* "V2", "I2", "V3", "I3" for phases 2 and 3 */);
//   EditH22 (or its sibling) := HarmonicTexts(a)[0];

#include <vector>

#include "app/core/Harmonics.h"
#include "platform/rtl/System.h"

class TCanvas;

// The amplitudes in the general float format, entry k - 1 for harmonic k.
std::vector<AnsiString> HarmonicTexts(const THarmonicAmplitudes& Amplitudes);

// On a black W x H picture: one yellow bar per harmonic, 5 pixels wide on a 7-pixel pitch from
// x = 5, standing on the bottom edge, HarmonicBarHeight(a, A_1) tall (a bar of height 0 is not
// drawn); Caption and A_1 as "000.00" in bold red at (20, 10); CornerLabel, when not empty, in
// lime at (W - 50, 2).
void DrawHarmonicChart(TCanvas& Canvas, int W, int H, const THarmonicAmplitudes& Amplitudes,
                       const AnsiString& Caption, const AnsiString& CornerLabel);
