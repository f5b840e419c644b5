// The calculator's engine: 1,000,000 operator keys (BM_CalcEngine), each result shown as its
// display text of 13 significant digits and read back as the next operand, beside the same
// arithmetic with glibc's snprintf("%.13Lg") and strtold per result (BM_CalcLibcRoundTrip).
// BM_CalendarPaint: a month of the calendar painted 1,000 times on its form (reported alone).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchMain.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TBenchCalculator : public TcxCustomCalculator {
public:
  explicit TBenchCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) {}
  void GetCalcDisplay(AnsiString& AText) override { AText = FDisplay; }
  void SetCalcDisplay(const AnsiString& AText) override { FDisplay = AText; }

private:
  AnsiString FDisplay = "0";
};

constexpr int Keys = 1000000;
// The operators cycle * 7, / 9, + 3, - 2: each round maps x to 7x / 9 + 1, which tends to 4.5
// through results of 13 significant digits and never leaves the range.
const TcxCalcButtonKind Ops[4] = {cbMul, cbDiv, cbAdd, cbSub};
const TcxCalcButtonKind Operands[4] = {cbNum7, cbNum9, cbNum3, cbNum2};

void BM_CalcEngine(benchmark::State& State) {
  FormatSettings.DecimalSeparator = '.';
  TBenchCalculator calc(nullptr);
  for (auto _ : State) {
    calc.ExecuteCalcButton(cbClear);
    calc.ExecuteCalcButton(cbNum1);
    for (int i = 0; i < Keys; ++i) {
      calc.ExecuteCalcButton(Ops[i & 3]);
      calc.ExecuteCalcButton(Operands[i & 3]);
    }
    calc.ExecuteCalcButton(cbEqual);
    if (calc.State() == csError) State.SkipWithError("the engine left the range");
    benchmark::DoNotOptimize(calc.GetCalcValue());
  }
  State.SetItemsProcessed(State.iterations() * Keys);
}

void BM_CalcLibcRoundTrip(benchmark::State& State) {
  const long double operands[4] = {7, 9, 3, 2};
  char text[64];
  for (auto _ : State) {
    long double acc = 1;
    for (int i = 0; i < Keys; ++i) {
      const long double v = operands[i & 3];
      switch (i & 3) {
      case 0: acc *= v; break;
      case 1: acc /= v; break;
      case 2: acc += v; break;
      default: acc -= v; break;
      }
      std::snprintf(text, sizeof text, "%.13Lg", acc);
      acc = std::strtold(text, nullptr);
    }
    benchmark::DoNotOptimize(acc);
  }
  State.SetItemsProcessed(State.iterations() * Keys);
}

BENCHMARK(BM_CalcEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcLibcRoundTrip)->Unit(benchmark::kMillisecond);

void BM_CalendarPaint(benchmark::State& State) {
  auto form = std::make_unique<TForm>(nullptr, 0);
  form->SetBounds(0, 0, 320, 280);
  auto* calendar = new TcxCalendar(form.get());
  calendar->SetParent(form.get());
  calendar->SetBounds(10, 10, 220, 180);
  calendar->SetSelectDate(EncodeDate(2024, 5, 15));
  form->Show();
  Application->ProcessMessages();
  for (auto _ : State) {
    for (int i = 0; i < 1000; ++i) calendar->Repaint();
  }
  State.SetItemsProcessed(State.iterations() * 1000);
}
BENCHMARK(BM_CalendarPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses,
                             &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses},
                            argc, argv);
}
