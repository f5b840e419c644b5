// The drawing layer against cairo used directly.
//
// BM_CellPage: a 1280x800 bitmap painted as 2,000 grid cells (40 x 50 cells of 32 x 16 pixels):
// FillRect, FrameRect, a clip saved and restored around DrawText of a short Turkish text in
// 8-point Tahoma. BM_CellPageCairo: the same drawing issued straight to cairo. BM_TextExtent:
// 100,000 GetTextExtentPoint32 calls on short texts. The two page times, read side by side,
// give the ratio to the peer.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/CairoCellPage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"

namespace {
using namespace cellpage;

void BM_CellPageCairo(benchmark::State& State) {
  TCairoCellPage page;
  for (auto _ : State) page.Paint();
}

void BM_CellPage(benchmark::State& State) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(PageW, PageH, 1, 32, nullptr);
  HGDIOBJ oldBm = SelectObject(dc, bm);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  HBRUSH white = CreateSolidBrush(0xFFFFFF), grid = CreateSolidBrush(0xC0C0C0);
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : State) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        TRect cell = Bounds(c * CellW, r * CellH, CellW, CellH);
        FillRect(dc, &cell, white);
        FrameRect(dc, &cell, grid);
        int saved = SaveDC(dc);
        TRect text(cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1);
        IntersectClipRect(dc, text.Left, text.Top, text.Right, text.Bottom);
        DrawText(dc, CellText.data(), int(CellText.size()), &text,
                 DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        RestoreDC(dc, saved);
      }
  }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBm);
  DeleteObject(font);
  DeleteObject(white);
  DeleteObject(grid);
  DeleteObject(bm);
  DeleteDC(dc);
}

void BM_TextExtent(benchmark::State& State) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  SelectObject(dc, font);
  const std::vector<std::string> texts = {"Sayaç"_a,       "Değer"_a, "12:45:07",
                                          "İşlem tamam"_a, "kWh",     "Ölçüm 1"_a};
  for (auto _ : State) {
    int total = 0;
    for (int i = 0; i < 100000; ++i) {
      const std::string& t = texts[size_t(i) % texts.size()];
      TSize sz;
      GetTextExtentPoint32(dc, t.data(), int(t.size()), &sz);
      total += sz.cx;
    }
    benchmark::DoNotOptimize(total);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteDC(dc);
}
} // namespace

BENCHMARK(BM_CellPageCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextExtent)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
