// The memo's rows: laying out a long word-wrapped text, walking the caret down through it row by
// row (each step finds the caret's row and the column kept), and appending lines as a log does.
#include <benchmark/benchmark.h>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {
// Hard lines of about 120 characters of words: 2,000 of them (some 240 KB).
AnsiString LongText(int Lines) {
  AnsiString s;
  for (int i = 0; i < Lines; ++i) {
    if (i) s += "\r\n";
    s += "Sayac " + IntToStr(i) +
         ": okuma tamam, gerilim 230 V, akim 12 A, guc faktoru 0.98, enerji " + IntToStr(i * 37) +
         " kWh kaydedildi";
  }
  return s;
}

struct TMemoForm {
  TForm* Form;
  TMemo* Memo;
  TMemoForm() {
    Form = new TForm(nullptr, 0);
    Form->SetBounds(20, 20, 340, 420);
    Memo = new TMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(4, 4, 320, 400);
    Memo->SetScrollBars(ssVertical);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TMemoForm() {
    delete Form;
    Application->ProcessMessages();
  }
};

void BM_MemoWrapLayout(benchmark::State& State) {
  TMemoForm m;
  // Two texts in turn, so that every round lays the rows out afresh.
  const AnsiString texts[2] = {LongText(int(State.range(0))),
                               LongText(int(State.range(0))) + " son"};
  const AnsiString& text = texts[0];
  LRESULT rows = 0;
  int round = 0;
  for (auto _ : State) {
    m.Memo->SetText(texts[round++ & 1]);
    rows = SendMessage(m.Memo->Handle(), EM_GETLINECOUNT, 0, 0);
    benchmark::DoNotOptimize(rows);
  }
  State.counters["rows"] = double(rows);
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MemoWrapLayout)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_MemoCaretDown(benchmark::State& State) {
  TMemoForm m;
  m.Memo->SetText(LongText(2000));
  m.Memo->SetFocus();
  for (auto _ : State) {
    m.Memo->SetSelStart(0);
    for (int i = 0; i < 100; ++i) m.Memo->Perform(WM_KEYDOWN, VK_DOWN, 0);
    benchmark::DoNotOptimize(m.Memo->SelStart());
  }
  State.counters["rows/iteration"] = 100;
}
BENCHMARK(BM_MemoCaretDown)->Unit(benchmark::kMillisecond);
// Appending lines one by one, as a log does.
void BM_MemoLinesAdd(benchmark::State& State) {
  TMemoForm m;
  for (auto _ : State) {
    m.Memo->Clear();
    for (int i = 0; i < 500; ++i)
      m.Memo->Lines()->Add("Sayac " + IntToStr(i) + ": okuma tamam, gerilim 230 V");
    benchmark::DoNotOptimize(m.Memo->Lines()->Count());
  }
  State.counters["lines/iteration"] = 500;
}
BENCHMARK(BM_MemoLinesAdd)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
