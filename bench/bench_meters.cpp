// The meter library under the client's load.
//
// BM_MeterRefresh: one refresh tick of the main form: a shown form holding five needle meters
// (four 240 x 100 current meters and the centre-zero cos phi meter) and 41 power buttons; every
// meter gets a new position and every button flips its state, each repainting at once, and the
// pending messages are processed. One iteration is one tick.
//
// BM_ScrollTextIdle: the warning window's scrolling text (316 x 22, right to left, red on black)
// ticking on its worker every 50 ms on the real clock while the message loop waits for work.
// One iteration is one second of ticking; the process CPU time it took is reported as
// cpu_percent of one core (goal: under 1).

#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>
#include <vector>

#include "controls/meters/VrButtons.h"
#include "controls/meters/VrMeter.h"
#include "controls/meters/VrScrollText.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/user/WinUser.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_MeterRefresh(benchmark::State& State) {
  RegisterMetersClasses();
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1000, 560);
  form->SetColor(clBlack);
  std::vector<TVrMeter*> meters;
  for (int i = 0; i < 5; ++i) {
    auto* m = new TVrMeter(form.get());
    m->SetParent(form.get());
    m->SetBounds((i % 4) * 250, i < 4 ? 0 : 110, 240, 100);
    if (i == 4) {
      m->SetMinValue(-50);
      m->SetMaxValue(50);
      m->SetAngle(30);
      m->Scale()->SetTicks(50);
      m->Scale()->SetPercent1(49);
      m->Scale()->SetPercent2(11);
      m->SetLabels(2);
    }
    meters.push_back(m);
  }
  std::vector<TVrPowerButton*> buttons;
  for (int i = 0; i < 41; ++i) {
    auto* b = new TVrPowerButton(form.get());
    b->SetParent(form.get());
    b->SetBounds((i % 7) * 130, 230 + (i / 7) * 30, 125, 25);
    b->SetCaption("Kondansat\xF6r");
    buttons.push_back(b);
  }
  form->Show();
  Application->ProcessMessages();
  unsigned tick = 0;
  for (auto _ : State) {
    ++tick;
    for (size_t i = 0; i < meters.size(); ++i)
      meters[i]->SetPosition(int((tick * 37 + i * 11) % 101) - (i == 4 ? 50 : 0));
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetActive(((tick + i) & 1) != 0);
    Application->ProcessMessages();
  }
  State.counters["meters"] = double(meters.size());
  State.counters["buttons"] = double(buttons.size());
}
BENCHMARK(BM_MeterRefresh)->Unit(benchmark::kMillisecond);

void BM_ScrollTextIdle(benchmark::State& State) {
  RegisterMetersClasses();
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 334, 60);
  form->SetColor(clBlack);
  auto* s = new TVrScrollText(form.get());
  s->SetParent(form.get());
  s->SetBounds(8, 8, 316, 22);
  s->SetColor(clBlack);
  s->Font()->SetColor(clRed);
  s->SetCaption("2345 serinolu cihazda\rinput durumu de\xF0i\xFEme alarm\xFD");
  s->SetScrollDirection(sdRightToLeft);
  form->Show();
  Application->ProcessMessages();
  s->SetActive(true);
  // The loop only returns from its wait for a message (the ticks are handed over without one):
  // a thread timer of its own every 250 ms lets it look at the time.
  const UINT_PTR pulse = SetTimer(nullptr, 0, 250, nullptr);
  double cpu = 0, wall = 0;
  for (auto _ : State) {
    const double cpu0 = ProcessCpuSeconds();
    const UInt64 start = GetTickCount64();
    while (GetTickCount64() - start < 1000) Application->HandleMessage();
    cpu += ProcessCpuSeconds() - cpu0;
    wall += double(GetTickCount64() - start) / 1000.0;
  }
  KillTimer(nullptr, pulse);
  s->SetActive(false);
  State.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  State.counters["position"] = s->ScrollPosition();
}
BENCHMARK(BM_ScrollTextIdle)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
