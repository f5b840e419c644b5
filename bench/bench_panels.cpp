// The client's one-second refresh of its read-outs.
//
// BM_LedRefresh: a shown form holding 141 LED displays of 100 x 30 pixels (12 per row); every
// display gets a new 8-character caption, which repaints it at once, and the pending messages are
// processed. One iteration is one refresh. BM_LedCharCell: one character cell painted on a bitmap.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "controls/panels/RzBorder.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"

namespace {

void BM_LedRefresh(benchmark::State& State) {
  constexpr int Count = 141, PerRow = 12, W = 100, H = 30;
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, PerRow * W, ((Count + PerRow - 1) / PerRow) * H);
  std::vector<TRzLEDDisplay*> leds;
  for (int i = 0; i < Count; ++i) {
    auto* led = new TRzLEDDisplay(form.get());
    led->SetParent(form.get());
    led->SetBounds((i % PerRow) * W, (i / PerRow) * H, W, H);
    led->SetSegOffColor(clBlack);
    leds.push_back(led);
  }
  form->Show();
  Application->ProcessMessages();
  unsigned tick = 0;
  char text[16];
  for (auto _ : State) {
    ++tick;
    for (int i = 0; i < Count; ++i) {
      std::snprintf(text, sizeof text, "%08u", (tick * 7919u + unsigned(i) * 104729u) % 100000000u);
      leds[size_t(i)]->SetCaption(text);
    }
    Application->ProcessMessages();
  }
  State.counters["displays"] = Count;
}
BENCHMARK(BM_LedRefresh)->Unit(benchmark::kMillisecond);

void BM_LedCharCell(benchmark::State& State) {
  TBitmap bmp;
  bmp.SetSize(18, 21);
  const TRzLEDMetrics m = LEDMetricsForHeight(28);
  Byte code = 48;
  for (auto _ : State) {
    PaintLEDCharCell(bmp.Canvas(), TRect(0, 0, 18, 21), code, m, clBlack, clLime, clBlack);
    code = Byte(48 + (code - 47) % 10);
  }
}
BENCHMARK(BM_LedCharCell)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
