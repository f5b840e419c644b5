// The skin library under the client's load.
//
// BM_NineGridButton: 1,000 paints of an 80 x 27 skinned button's picture (the DeepBlue normal
// piece stretched with fixed corners, masked) into an off-screen bitmap. BM_BlitButton copies the
// same 80 x 27 pixels 1,000 times from a ready bitmap: the goal is a nine-grid within 3x of it.
//
// BM_CheckBoxes96: the main form's 96 disabled MacOS stage check boxes get new Checked values
// and repaint; one iteration is one refresh of all 96.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

namespace {

void BM_NineGridButton(benchmark::State& State) {
  RegisterSkinClasses();
  TBitmap piece, target;
  BuiltInBitmap(DeepBlue, 1, &piece, 1, 3);
  target.SetSize(80, 27);
  for (auto _ : State)
    for (int i = 0; i < 1000; ++i)
      NineGridStretch(&piece, target.Canvas(), TRect(0, 0, 80, 27), true);
  State.counters["paints"] =
      benchmark::Counter(1000.0 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NineGridButton)->Unit(benchmark::kMillisecond);

void BM_BlitButton(benchmark::State& State) {
  RegisterSkinClasses();
  TBitmap piece, ready, target;
  BuiltInBitmap(DeepBlue, 1, &piece, 1, 3);
  ready.SetSize(80, 27);
  NineGridStretch(&piece, ready.Canvas(), TRect(0, 0, 80, 27), true);
  target.SetSize(80, 27);
  for (auto _ : State)
    for (int i = 0; i < 1000; ++i)
      BitBlt(target.Canvas()->Handle(), 0, 0, 80, 27, ready.Canvas()->Handle(), 0, 0, SRCCOPY);
  State.counters["paints"] =
      benchmark::Counter(1000.0 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlitButton)->Unit(benchmark::kMillisecond);

void BM_CheckBoxes96(benchmark::State& State) {
  RegisterSkinClasses();
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 960, 400);
  std::vector<TsuiCheckBox*> boxes;
  for (int i = 0; i < 96; ++i) {
    auto* c = new TsuiCheckBox(form.get());
    c->SetParent(form.get());
    c->SetUIStyle(MacOS);
    c->SetBounds((i % 8) * 120, (i / 8) * 30, 93, 17);
    c->SetCaption("Kademe");
    c->SetEnabled(false);
    boxes.push_back(c);
  }
  form->Show();
  Application->ProcessMessages();
  unsigned tick = 0;
  for (auto _ : State) {
    ++tick;
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked(((tick + i) & 1) != 0);
    Application->ProcessMessages();
  }
  State.counters["boxes"] = double(boxes.size());
}
BENCHMARK(BM_CheckBoxes96)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
