// The window layer's hot paths: posting and dispatching messages, and one frame of many child
// windows invalidated and painted.

#include <benchmark/benchmark.h>

#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"
#include "platform/user/WinUser_internal.h"

namespace {
long GCount = 0;

LRESULT CountingProc(HWND W, UINT M, WPARAM Wp, LPARAM Lp) {
  if (M == WM_USER) {
    ++GCount;
    return 0;
  }
  if (M == WM_ERASEBKGND) return 1;
  if (M == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(W, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(W, &ps);
    return 0;
  }
  return DefWindowProc(W, M, Wp, Lp);
}

void RegisterBenchClass() {
  WNDCLASS wc;
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "Bench";
  RegisterClass(wc);
}

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}
} // namespace

// Messages posted to a window and dispatched by the loop, in batches of 1,000.
static void BM_PostDispatch(benchmark::State& State) {
  detail::ResetForTests();
  RegisterBenchClass();
  HWND w =
      CreateWindowEx(0, "Bench", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Drain();
  constexpr int Batch = 1000;
  for (auto _ : State) {
    for (int i = 0; i < Batch; ++i) PostMessage(w, WM_USER, WPARAM(i), 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  State.SetItemsProcessed(State.iterations() * Batch);
  detail::ResetForTests();
}
BENCHMARK(BM_PostDispatch);

// One frame: 1,000 child windows (40 x 20, a 25 x 40 grid) invalidated and painted.
static void BM_InvalidatePaint(benchmark::State& State) {
  detail::ResetForTests();
  RegisterBenchClass();
  HWND top = CreateWindowEx(0, "Bench", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000,
                            800, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 1000; ++i)
    CreateWindowEx(0, "Bench", "", WS_CHILD | WS_VISIBLE, (i % 25) * 40, (i / 25) * 20, 40, 20, top,
                   nullptr, nullptr, nullptr);
  Drain();
  for (auto _ : State) {
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Drain();
  }
  State.SetItemsProcessed(State.iterations() * 1000);
  detail::ResetForTests();
}
BENCHMARK(BM_InvalidatePaint)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
