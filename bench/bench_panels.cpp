// The client's one-second refresh of its read-outs.
//
// BM_LedRefresh: a shown form holding 141 LED displays of 100 x 30 pixels (12 per row); every
// display gets a new 8-character caption, which repaints it at once, and the pending messages are
// processed. One iteration is one refresh. BM_LedCharCell: one character cell painted on a bitmap.
//
// The messages window's list: BM_ListBoxFill/N adds N items (a "//" group header before every 25
// rows) to a fresh group list box on a shown form; BM_PlainListBoxFill/N adds the same items to
// the platform's plain list box. BM_ListBoxSearch types a nine-character prefix into the filled
// list of 10,000 items (each key searches the items) and then Escape.
//
// The device list: BM_GroupBarBurst/N clears the items of a shown 20-group bar (untimed), then
// inserts N devices at the top of the groups in turn as one "cihazlar" burst does (caption,
// image, click handler) and processes the pending messages, which lay the bar out and paint it
// once. BM_GroupBarScroll scrolls a bar of 1,000 items in 20 groups by one line and repaints
// (down and up in turn).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzLstBox.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/WinUser.h"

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

std::vector<AnsiString> MessageItems(int Count) {
  std::vector<AnsiString> items;
  items.reserve(size_t(Count));
  char text[64];
  for (int i = 0; i < Count; ++i) {
    if (i % 25 == 0) std::snprintf(text, sizeof text, "//Group %d", i / 25);
    else std::snprintf(text, sizeof text, "Item %05d: message from device %d", i, i % 250);
    items.push_back(text);
  }
  return items;
}

template <class TBox> void FillBenchmark(benchmark::State& State, bool Groups) {
  const int count = int(State.range(0));
  const std::vector<AnsiString> items = MessageItems(count);
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 666, 200);
  form->Show();
  Application->ProcessMessages();
  for (auto _ : State) {
    auto* box = new TBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 0, 666, 161);
    if constexpr (std::is_same_v<TBox, TRzListBox>) {
      box->SetItemHeight(15);
      box->SetShowGroups(Groups);
    }
    for (const AnsiString& s : items) box->Items()->Add(s);
    Application->ProcessMessages();
    benchmark::DoNotOptimize(box->Items()->Count());
    delete box;
  }
  State.SetComplexityN(count);
  State.counters["items"] = count;
}

void BM_ListBoxFill(benchmark::State& State) { FillBenchmark<TRzListBox>(State, true); }
BENCHMARK(BM_ListBoxFill)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainListBoxFill(benchmark::State& State) { FillBenchmark<TListBox>(State, false); }
BENCHMARK(BM_PlainListBoxFill)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListBoxSearch(benchmark::State& State) {
  const std::vector<AnsiString> items = MessageItems(10000);
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 666, 200);
  auto* box = new TRzListBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(0, 0, 666, 161);
  box->SetShowGroups(true);
  box->SetBeepOnInvalidKey(false);
  for (const AnsiString& s : items) box->Items()->Add(s);
  form->Show();
  Application->ProcessMessages();
  int n = 0;
  char text[16];
  for (auto _ : State) {
    std::snprintf(text, sizeof text, "item %04d", (n++ * 7919) % 10000);
    for (const char* c = text; *c; ++c) box->Perform(WM_CHAR, WPARAM(Byte(*c)), 0);
    box->Perform(WM_CHAR, 27, 0);
    benchmark::DoNotOptimize(box->ItemIndex());
  }
}
BENCHMARK(BM_ListBoxSearch)->Unit(benchmark::kMicrosecond);

} // namespace

// The main form's device list: a 200 x 700 bar of 20 groups with a 16 x 16 image list.
class TDeviceList : public TObject {
public:
  TDeviceList() : Form(new TForm(nullptr, 0)), Images(16, 16) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 220, 700);
    TBitmap strip;
    strip.SetSize(16 * 5, 16);
    Images.Add(&strip, nullptr);
    Bar = new TRzGroupBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetAlign(alLeft);
    Bar->SetWidth(200);
    Bar->SetColor(TColor(0xF9E8D9));
    for (int i = 0; i < 20; ++i) {
      auto* g = new TRzGroup(nullptr);
      g->SetParent(Bar);
      g->SetCaption("CUSTOMER " + std::to_string(i));
      g->SetColor(TColor(0xF0FBFF));
      g->SetCaptionColor(clSilver);
      g->SetSmallImages(&Images);
      Bar->AddGroup(g);
    }
    Form->Show();
    Application->ProcessMessages();
  }
  void Clear() {
    for (int i = 0; i < Bar->GetGroupCount(); ++i) Bar->GetGroup(i)->Items()->Clear();
    Application->ProcessMessages();
  }
  void Burst(int Devices) {
    for (int d = 0; d < Devices; ++d) {
      TRzGroupItem* item = Bar->GetGroup(d % 20)->Items()->Insert(0);
      item->SetCaption("KVR418 No: " + std::to_string(100000 + d));
      item->SetImageIndex(d % 5);
      item->SetOnClick(MakeEvent<&TDeviceList::ItemClick>(this));
    }
    Application->ProcessMessages();
  }
  void ItemClick(TObject*) {}
  std::unique_ptr<TForm> Form;
  TImageList Images;
  TRzGroupBar* Bar;
};

void BM_GroupBarBurst(benchmark::State& State) {
  TDeviceList list;
  const int n = int(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    list.Clear();
    State.ResumeTiming();
    list.Burst(n);
  }
  State.counters["devices"] = n;
}
BENCHMARK(BM_GroupBarBurst)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GroupBarScroll(benchmark::State& State) {
  TDeviceList list;
  list.Burst(1000);
  list.Bar->Perform(WM_VSCROLL, SB_TOP, 0);
  bool down = true;
  for (auto _ : State) {
    list.Bar->Perform(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    Application->ProcessMessages();
    down = !down;
  }
}
BENCHMARK(BM_GroupBarScroll)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
