// The grid foundation's hot paths.
//
// BM_CxCellPage: a 1280x800 bitmap painted through TcxCanvas as 2,000 grid cells (40 x 50 cells
// of 32 x 16 pixels): fill, frame, the clip region saved, narrowed to the text and restored, a
// short Turkish text centred in 8-point Tahoma. BM_CxCellPageCairo: the same drawing issued
// straight to cairo (the goal: at most 1.5 times the cairo peer's time).
// BM_GetViewParams: 1,000,000 resolutions of a style slot through a chain of three style sheets
// down to the defaults.
// BM_BrushCache/100 and /200: 1,000,000 requests over 100 colours (every one a hit in the cache
// of 128) and over 200 colours (every one a miss: evicted and made again).
// BM_LookAndFeelChurn/2500 and /10000: that many look-and-feels made (each listening to the
// application-wide one), the application-wide kind changed (every one recomputes and reports),
// all freed in the order made. Linear work gives /10000 four times the CPU time of /2500 (the
// goal is at most 4.5). scripts/bench-ratios prints the ratios of medians of both pairs.
// BM_PaintHeaders/0..3: 200 column headers (64 x 20, with text, neighbours and a sort mark on
// every fifth) painted by the flat, standard, ultra-flat and themed painter (the last without a
// theme, so through its fallback).
// BM_ContainerHover: 1,000 hot-tracking moves across 50 containers (10 x 5 on a form, 20 moves
// over each, left to right and row by row); a container repaints only when its frame changes,
// so the counter repaints_per_pass stays at about two per container (lit, then dark again).
// BM_PopupOpenClose: a popup window holding a list box of 200 items, anchored below a control
// near the bottom of the work area (so it flips above), sized, placed, shown, painted and closed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/CairoCellPage.h"
#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxEditPaintUtils.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/cxStyles.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {
using namespace cellpage;

void BM_CxCellPageCairo(benchmark::State& State) {
  TCairoCellPage page;
  for (auto _ : State) page.Paint();
}

void BM_CxCellPage(benchmark::State& State) {
  TBitmap page;
  page.SetSize(PageW, PageH);
  TcxCanvas canvas(page.Canvas());
  canvas.Font()->SetName("Tahoma");
  canvas.Font()->SetHeight(-11);
  canvas.Font()->SetColor(clBlack);
  for (auto _ : State) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        TRect cell = Bounds(c * CellW, r * CellH, CellW, CellH);
        canvas.SetBrushColor(clWhite);
        canvas.FillRect(cell);
        canvas.FrameRect(cell, TColor(0xC0C0C0));
        std::unique_ptr<TcxRegion> saved = canvas.GetClipRegion();
        TRect text(cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1);
        canvas.IntersectClipRect(text);
        canvas.Brush()->SetStyle(bsClear);
        canvas.DrawText(CellText, text, cxSingleLine | cxAlignCenter);
        canvas.SetClipRegion(std::move(saved), roSet);
      }
  }
}

// ---------------------------------------------------------------------------------------------
class TBenchStyles : public TcxStyles {
  DECLARE_CLASS(TBenchStyles, TcxStyles)
public:
  explicit TBenchStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
  TFont DefaultFont;

protected:
  void GetDefaultViewParams(int Index, TObject* AData, TcxViewStyleParams& Params) override {
    TcxStyles::GetDefaultViewParams(Index, AData, Params);
    Params.Color = clWindow;
    Params.TextColor = clWindowText;
    Params.Font = &DefaultFont;
  }
};

class TBenchStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TBenchStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass GetStylesObjectClass() const override { return TBenchStyles::StaticClass(); }
};

void BM_GetViewParams(benchmark::State& State) {
  std::unique_ptr<TComponent> root(new TComponent(nullptr));
  auto* repository = new TcxStyleRepository(root.get());
  auto* style = static_cast<TcxStyle*>(repository->NewItem(TcxStyle::StaticClass()));
  style->SetColor(clYellow);
  TcxCustomStyleSheet* sheets[3];
  for (TcxCustomStyleSheet*& s : sheets)
    s = repository->NewStyleSheet(TBenchStyleSheet::StaticClass());
  sheets[0]->GetStyles()->SetStyleSheet(sheets[1]);
  sheets[1]->GetStyles()->SetStyleSheet(sheets[2]);
  static_cast<TcxStyles*>(sheets[2]->GetStyles())->SetIndexedStyle(0, style);
  TBenchStyles styles(nullptr);
  styles.SetStyleSheet(sheets[0]);
  for (auto _ : State) {
    TcxViewStyleParams params;
    for (int i = 0; i < 1000000; ++i) {
      styles.GetViewParams(0, nullptr, nullptr, params);
      benchmark::DoNotOptimize(params);
    }
  }
  State.SetItemsProcessed(State.iterations() * 1000000);
  styles.SetStyleSheet(nullptr);
}

void BM_BrushCache(benchmark::State& State) {
  const int colors = int(State.range(0));
  TcxSolidBrushCache cache;
  for (auto _ : State) {
    for (int i = 0; i < 1000000; ++i)
      benchmark::DoNotOptimize(cache.GetBrush(TColor(RGB(Byte(i % colors), 40, 80))));
  }
  State.SetItemsProcessed(State.iterations() * 1000000);
}

// ---------------------------------------------------------------------------------------------
// Makes Count look-and-feels, changes the application-wide kind, frees them in the order made.
void LookAndFeelChurn(std::vector<std::unique_ptr<TcxLookAndFeel>>& Objects, int Count) {
  TcxLookAndFeel* root = RootLookAndFeel();
  for (int i = 0; i < Count; ++i) Objects.push_back(std::make_unique<TcxLookAndFeel>(nullptr));
  root->SetKind(lfFlat);
  for (auto& o : Objects) o.reset();
  Objects.clear();
  root->SetAssignedValues({});
}

void BM_LookAndFeelChurn(benchmark::State& State) {
  const int count = int(State.range(0));
  std::vector<std::unique_ptr<TcxLookAndFeel>> objects;
  objects.reserve(size_t(count));
  for (auto _ : State) LookAndFeelChurn(objects, count);
  State.SetItemsProcessed(State.iterations() * count);
}

void BM_PaintHeaders(benchmark::State& State) {
  const TcxCustomLookAndFeelPainterClass painters[] = {
      TcxFlatLookAndFeelPainter::Instance(), TcxStandardLookAndFeelPainter::Instance(),
      TcxUltraFlatLookAndFeelPainter::Instance(), TcxWinXPLookAndFeelPainter::Instance()};
  const TcxCustomLookAndFeelPainterClass p = painters[State.range(0)];
  constexpr int W = 64, H = 20, PerRow = 20, Count = 200;
  TBitmap page;
  page.SetSize(W * PerRow, H * (Count / PerRow));
  TcxCanvas canvas(page.Canvas());
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  std::vector<AnsiString> titles;
  for (int i = 0; i < Count; ++i) titles.push_back("Sütun "_a + IntToStr(i + 1));
  for (auto _ : State) {
    for (int i = 0; i < Count; ++i) {
      const int col = i % PerRow;
      TcxBorders neighbours;
      if (col > 0) neighbours.Include(bLeft);
      if (col < PerRow - 1) neighbours.Include(bRight);
      const TRect r = Bounds(col * W, (i / PerRow) * H, W, H);
      const TcxBorders borders = p->HeaderSides(neighbours);
      TRect text = p->HeaderContentBounds(r, borders);
      InflateRect(text, -2, 0);
      p->DrawHeader(&canvas, r, text, neighbours, borders, cxbsNormal, taLeftJustify, vaCenter,
                    false, true, titles[size_t(i)], &font, clBtnText, clBtnFace);
      if (i % 5 == 0) p->DrawSortMark(&canvas, Bounds(r.Right - 16, r.Top, 12, H), true);
    }
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

void BM_ContainerHover(benchmark::State& State) {
  constexpr int ColsN = 10, RowsN = 5, W = 100, H = 24, MovesEach = 20;
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, ColsN * W + 20, RowsN * H + 20);
  std::vector<TcxContainer*> containers;
  for (int r = 0; r < RowsN; ++r)
    for (int c = 0; c < ColsN; ++c) {
      auto* box = new TcxContainer(form.get());
      box->SetParent(form.get());
      box->SetBounds(10 + c * W, 10 + r * H, W, H);
      containers.push_back(box);
    }
  form->Show();
  Application->ProcessMessages();
  auto repaints = [&] {
    long n = 0;
    for (TcxContainer* c : containers) n += c->InvalidationCount();
    return n;
  };
  long before = repaints();
  for (auto _ : State) {
    for (TcxContainer* c : containers)
      for (int i = 0; i < MovesEach; ++i) {
        TPoint p(4 + i * (W - 8) / MovesEach, H / 2);
        TPoint sp = c->ClientToScreen(p);
        SetCursorPos(sp.X, sp.Y);
        c->Perform(WM_MOUSEMOVE, 0, MakeLParam(p.X, p.Y));
      }
    Application->ProcessMessages();
  }
  State.counters["repaints_per_pass"] = double(repaints() - before) / double(State.iterations());
  State.SetItemsProcessed(State.iterations() * ColsN * RowsN * MovesEach);
  EndAllMouseTracking();
}

void BM_PopupOpenClose(benchmark::State& State) {
  std::unique_ptr<TForm> owner(new TForm(nullptr, 0));
  owner->SetBorderStyle(bsNone);
  owner->SetBounds(0, 0, 600, 700);
  auto* edit = new TPanel(owner.get());
  edit->SetParent(owner.get());
  edit->SetBounds(50, 640, 200, 21);
  owner->Show();
  Application->ProcessMessages();
  TcxPopupWindow popup;
  popup.SetPopupBorderStyle(pbsSingle);
  auto* list = new TListBox(&popup);
  list->SetParent(&popup);
  for (int i = 0; i < 200; ++i) list->Items()->Add("Sayaç "_a + IntToStr(i));
  for (auto _ : State) {
    list->SetBounds(0, 0, 200, 300); // the run moves it by the frame
    popup.SetAnchorParent(edit);
    popup.SetAnchorBounds(edit->ClientRect());
    popup.Popup();
    Application->ProcessMessages();
    popup.CloseUp();
    Application->ProcessMessages();
  }
}
} // namespace

IMPLEMENT_CLASS_FACTORY(TBenchStyles, TcxStyles)
IMPLEMENT_CLASS_FACTORY(TBenchStyleSheet, TcxCustomStyleSheet)

BENCHMARK(BM_CxCellPageCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CxCellPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetViewParams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushCache)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookAndFeelChurn)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintHeaders)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerHover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupOpenClose)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses}, argc, argv);
}
