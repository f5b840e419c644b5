// Common controls: repainting a tool bar of 40 pictured buttons, laying out 200 buttons into rows
// at changing widths, and stepping a date picker's field by keys.

#include <benchmark/benchmark.h>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {
// Owner frees the list, so callers never delete it. Its single picture has index 0 and no pixel of
// the mask colour, so all of it is drawn.
TImageList* SolidList(TComponent* Owner) {
  auto* l = new TImageList(Owner);
  auto* bmp = new TBitmap();
  bmp->SetSize(16, 16);
  bmp->Canvas()->Brush()->SetColor(clNavy);
  bmp->Canvas()->FillRect(Rect(0, 0, 16, 16));
  l->AddMasked(bmp, clFuchsia);
  delete bmp;
  return l;
}

// F owns the bar, its picture list and the buttons, so deleting the form releases them all.
TToolBar* MakeBar(TForm* F, int Buttons) {
  auto* bar = new TToolBar(F);
  bar->SetParent(F);
  bar->SetImages(SolidList(F));
  for (int i = 0; i < Buttons; ++i) {
    auto* b = new TToolButton(F);
    // The separator test comes first: button 3 is a drop-down, but 24, which meets both tests (24
    // % 5 = 4, 24 % 7 = 3), becomes a separator.
    b->SetStyle(i % 5 == 4 ? tbsSeparator : (i % 7 == 3 ? tbsDropDown : tbsButton));
    b->SetImageIndex(0);
    b->SetEnabled(i % 3 != 0);
    b->SetParent(bar);
  }
  return bar;
}

void BM_ToolBarRepaint40(benchmark::State& State) {
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  f->SetBounds(0, 0, 1000, 100);
  TToolBar* bar = MakeBar(f, 40);
  f->Show();
  Application->ProcessMessages();
  // Repaint paints before it returns, so the painting falls inside the timed loop without pumping
  // messages.
  for (auto _ : State) bar->Repaint();
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_ToolBarRepaint40)->Unit(benchmark::kMicrosecond);

void BM_ToolBarWrap200(benchmark::State& State) {
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  f->SetBounds(0, 0, 1000, 400);
  TToolBar* bar = MakeBar(f, 200);
  bar->SetAutoSize(true);
  f->Show();
  Application->ProcessMessages();
  int w = 300;
  for (auto _ : State) {
    f->SetWidth(w);
    // The width flips between 300 and 700, so each pass really resizes the form; an unchanged
    // width could leave nothing to lay out.
    w = w == 300 ? 700 : 300;
    benchmark::DoNotOptimize(bar->RowCount());
  }
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_ToolBarWrap200)->Unit(benchmark::kMicrosecond);

void BM_DatePickerFieldStep(benchmark::State& State) {
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  f->SetBounds(0, 0, 300, 100);
  auto* p = new TDateTimePicker(f);
  p->SetParent(f);
  p->SetDateTime(EncodeDate(2026, 1, 15));
  f->Show();
  Application->ProcessMessages();
  for (auto _ : State) {
    // Perform calls the handler directly, bypassing the message queue, so the key is handled
    // before DateTime is read. Steps build on the previous pass's date.
    p->Perform(WM_KEYDOWN, VK_UP, 0);
    benchmark::DoNotOptimize(p->DateTime());
  }
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_DatePickerFieldStep)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
