// Fitting column widths to their contents.
//
// BM_BestFit/N: ApplyBestFit of a table view's 17 report columns (text editors) over an
// in-memory controller of N records: every record's display text of every column is measured
// in its content font and the widest kept. BM_BestFitCairo/N: the peer, the same display texts
// (taken once, before timing) measured one by one with cairo's text extents. Goal: no slower
// than cairo.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/CairoCellPage.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

constexpr int ColumnCount = 17;

// The report's texts: serial numbers, firm names, dates, readings and ratios.
AnsiString CellText(int ARecord, int AColumn) {
  switch (AColumn % 5) {
  case 0: return "SN" + IntToStr(100000 + (ARecord * 7919) % 900000);
  case 1: return "Firma " + IntToStr(ARecord % 313) + " Elektrik Sanayi A.Ş."_a;
  case 2:
    return IntToStr(1 + ARecord % 28) + ".0" + IntToStr(1 + ARecord % 9) + ".2026 12:3" +
           IntToStr(ARecord % 10);
  case 3: return IntToStr((ARecord * 131) % 100000) + "," + IntToStr(ARecord % 100);
  default: return "%" + IntToStr(ARecord % 100) + "," + IntToStr((ARecord * 3) % 10);
  }
}

void Fill(TcxGridTableView& AView, int AN) {
  for (int c = 0; c < ColumnCount; ++c) {
    TcxGridColumn* column = AView.CreateColumn();
    column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  }
  TcxCustomDataController* data = AView.DataController();
  TcxDataControllerUpdate update(data);
  data->SetRecordCount(AN);
  for (int r = 0; r < AN; ++r)
    for (int c = 0; c < ColumnCount; ++c) data->SetValue(r, c, Variant(CellText(r, c)));
}

void BM_BestFit(benchmark::State& State) {
  const int n = int(State.range(0));
  TcxGridTableView view(nullptr);
  Fill(view, n);
  int widths = 0;
  for (auto _ : State) {
    view.ApplyBestFit();
    for (int c = 0; c < ColumnCount; ++c) widths += view.Columns(c)->Width();
  }
  benchmark::DoNotOptimize(widths);
  State.counters["cells"] = double(n) * ColumnCount;
}
BENCHMARK(BM_BestFit)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BestFitCairo(benchmark::State& State) {
  const int n = int(State.range(0));
  std::vector<std::vector<std::string>> texts(ColumnCount);
  for (int c = 0; c < ColumnCount; ++c) {
    texts[size_t(c)].reserve(size_t(n));
    for (int r = 0; r < n; ++r) texts[size_t(c)].push_back(Cp1254ToUtf8(CellText(r, c)));
  }
  TCairoTextMeasure measure;
  int widths = 0;
  for (auto _ : State)
    for (int c = 0; c < ColumnCount; ++c) widths += measure.Widest(texts[size_t(c)]);
  benchmark::DoNotOptimize(widths);
  State.counters["cells"] = double(n) * ColumnCount;
}
BENCHMARK(BM_BestFitCairo)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
