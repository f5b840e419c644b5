/*
 * Turns one set of harmonic amplitudes into texts and into a bar chart. The chart paints its
 * background first, then the bars, then the captions, so text lies over any bar that reaches it.
 */
#include "app/core/HarmonicChart.h"

#include "app/core/FloatText.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

std::vector<AnsiString> HarmonicTexts(const THarmonicAmplitudes& Amplitudes) {
  std::vector<AnsiString> texts;
  texts.reserve(Amplitudes.size());
  for (double a : Amplitudes) texts.push_back(GeneralFloatText(a));
  return texts;
}

void DrawHarmonicChart(TCanvas& Canvas, int W, int H, const THarmonicAmplitudes& Amplitudes,
                       const AnsiString& Caption, const AnsiString& CornerLabel) {
  Canvas.Brush()->SetColor(clBlack);
  Canvas.Pen()->SetColor(clBlack);
  Canvas.FillRect(TRect(0, 0, W, H));
  Canvas.Font()->SetStyle(TFontStyles{fsBold});
  Canvas.Pen()->SetWidth(2);
  Canvas.Pen()->SetColor(clYellow);
  Canvas.Brush()->SetColor(clYellow);
  // Every height is multiplied by this first amplitude: with ref 10, the first bar is 10 * 10 / 4
  // = 25 pixels and an amplitude of 4 gives 10.
  const double ref = Amplitudes[0];
  // The last bar, c = 30, spans x 215 to 220, so a narrower picture cuts bars off.
  for (int c = 0; c < HarmonicCount; ++c) {
    const int h = HarmonicBarHeight(Amplitudes[size_t(c)], ref);
    // A bar of no height is no bar: its outline alone would draw a line on the bottom edge.
    if (h != 0) Canvas.Rectangle(7 * c + 5, H, 7 * c + 10, H - h);
  }
  Canvas.Font()->SetColor(clRed);
  Canvas.TextOut(20, 10, Caption + FormatFloat("000.00", ref));
  if (!CornerLabel.empty()) {
    Canvas.Font()->SetColor(clLime);
    Canvas.TextOut(W - 50, 2, CornerLabel);
  }
}
