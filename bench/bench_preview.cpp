// The preview: scrolling a view of sixteen fixture pages at 10 % by 30 pixels at a time, beside
// painting the same view in full. A scroll moves the pixels and paints only the uncovered strip,
// rendering only the pages that reach into it.
#include <benchmark/benchmark.h>

#include "platform/forms/Forms.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxPreVw.h"
#include "tests/printing/ui/PreviewFixturePages.h"

namespace {

// Two columns of eight rows in a 200 x 600 view: about five rows show, the content scrolls.
struct TPreviewView {
  TForm* Form = new TForm(nullptr, 0);
  TdxPreview* Preview = nullptr;
  TPreviewFixturePages Pages;
  TPreviewView() {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 200, 600);
    Preview = new TdxPreview(Form);
    Preview->SetBorderStyle(bsNone);
    Preview->SetScrollBars(ssNone);
    Preview->SetParent(Form);
    Preview->SetBounds(0, 0, 200, 600);
    Pages.Attach(Preview, 16);
    Preview->SetZoomFactor(10);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TPreviewView() {
    delete Form;
    Application->ProcessMessages();
  }
};

void BM_PreviewScroll(benchmark::State& State) {
  TPreviewView v;
  const int range = v.Preview->GetContentHeight() - v.Preview->ClientHeight();
  int step = 30;
  size_t painted = 0;
  for (auto _ : State) {
    if (v.Preview->TopPos() + step > range || v.Preview->TopPos() + step < 0) step = -step;
    v.Pages.Clear();
    v.Preview->SetTopPos(v.Preview->TopPos() + step);
    UpdateWindow(v.Preview->Handle());
    painted += v.Pages.Painted.size();
  }
  State.counters["pages"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewScroll)->Unit(benchmark::kMicrosecond);

void BM_PreviewRepaint(benchmark::State& State) {
  TPreviewView v;
  size_t painted = 0;
  for (auto _ : State) {
    v.Pages.Clear();
    v.Preview->Invalidate();
    UpdateWindow(v.Preview->Handle());
    painted += v.Pages.Painted.size();
  }
  State.counters["pages"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
