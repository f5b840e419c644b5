// List view and draw grid: a repaint of a report-style list view of many rows beside a list box
// of the same rows (the peer: the simplest list the layer draws), sorting, paging through a
// virtual list of a million rows, and a repaint of a large draw grid.
#include <benchmark/benchmark.h>

#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {

// The form has no owner, so each benchmark deletes it itself; the controls created with the form
// as owner are freed along with it.
TForm* NewForm() {
  auto* f = new TForm(nullptr, 0);
  f->SetBounds(40, 40, 420, 320);
  return f;
}

// A null rectangle and region invalidate the whole client area, and RDW_UPDATENOW has it painted
// before the call returns. Without that flag the timed loop would only mark the window dirty, and
// the paints would merge into one later on.
void Repaint(TWinControl* C) {
  RedrawWindow(C->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void BM_RepaintListBox(benchmark::State& State) {
  TForm* f = NewForm();
  auto* lb = new TListBox(f);
  lb->SetParent(f);
  lb->SetBounds(0, 0, 400, 300);
  lb->Items()->BeginUpdate();
  for (int i = 0; i < State.range(0); ++i) lb->Items()->Add("item " + IntToStr(i));
  lb->Items()->EndUpdate();
  f->Show();
  Application->ProcessMessages();
  for (auto _ : State) Repaint(lb);
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_RepaintListBox)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RepaintListViewReport(benchmark::State& State) {
  TForm* f = NewForm();
  auto* lv = new TListView(f);
  lv->SetParent(f);
  lv->SetBounds(0, 0, 400, 300);
  lv->SetViewStyle(vsReport);
  // Three columns of 120 make 360 pixels, which fit the 400 pixel list, so a repaint covers all of
  // them.
  for (const char* c : {"Name", "Value", "Unit"}) {
    TListColumn* col = lv->Columns()->Add();
    col->SetCaption(c);
    col->SetWidth(120);
  }
  lv->BeginUpdate();
  for (int i = 0; i < State.range(0); ++i) {
    // The caption fills the first column and the subitems fill the next ones in the order added:
    // row 3 reads "item 3", "21", "kWh".
    TListItem* it = lv->Items()->Add();
    it->SetCaption("item " + IntToStr(i));
    it->SubItems()->Add(IntToStr(i * 7));
    it->SubItems()->Add("kWh");
  }
  lv->EndUpdate();
  f->Show();
  Application->ProcessMessages();
  for (auto _ : State) Repaint(lv);
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_RepaintListViewReport)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_AlphaSort(benchmark::State& State) {
  TForm* f = NewForm();
  auto* lv = new TListView(f);
  lv->SetParent(f);
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetCaption("Name");
  lv->BeginUpdate();
  // 7919 shares no factor with 10000, so the captions are a shuffled set without duplicates: rows
  // 0, 1 and 2 get 0, 7919 and 5838.
  for (int i = 0; i < State.range(0); ++i)
    lv->Items()->Add()->SetCaption("item " + IntToStr((i * 7919) % State.range(0)));
  lv->EndUpdate();
  bool flip = false;
  for (auto _ : State) {
    // Alternately by caption and by the reverse order, so every pass sorts for real.
    lv->SetSortType(flip ? stText : stNone);
    if (!flip)
      lv->CustomSort(
          [](intptr_t A, intptr_t B, intptr_t) {
            // B is compared before A, which gives descending order. The numbers compare as text,
            // so "item 9" comes ahead of "item 10" here.
            return AnsiCompareText(reinterpret_cast<TListItem*>(B)->Caption(),
                                   reinterpret_cast<TListItem*>(A)->Caption());
          },
          0);
    flip = !flip;
  }
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_AlphaSort)->Arg(10000)->Unit(benchmark::kMillisecond);

struct TRows : TObject {
  void Data(TObject*, TListItem* I) { I->SetCaption("row " + IntToStr(I->Index())); }
};

void BM_VirtualListPaging(benchmark::State& State) {
  TForm* f = NewForm();
  auto* lv = new TListView(f);
  lv->SetParent(f);
  lv->SetBounds(0, 0, 400, 300);
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetWidth(200);
  // The list's event points at this object, so it has to outlive the form, which is deleted before
  // the function ends.
  TRows rows;
  lv->SetOwnerData(true);
  lv->SetOnData(MakeEvent<&TRows::Data>(&rows));
  lv->Items()->SetCount(1000000);
  f->Show();
  Application->ProcessMessages();
  lv->SetFocus();
  int top = 0;
  for (auto _ : State) {
    // One page further each time, painted.
    top = (top + lv->VisibleRowCount()) % 1000000;
    lv->Scroll(0, (top - lv->TopItem()->Index()) * lv->RowHeight());
    lv->Update();
  }
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_VirtualListPaging)->Unit(benchmark::kMicrosecond);

struct TCells : TObject {
  void Draw(TObject* Sender, int C, int R, TRect Rect, TGridDrawState) {
    static_cast<TDrawGrid*>(Sender)->Canvas()->TextOut(Rect.Left + 2, Rect.Top + 2,
                                                       IntToStr(C * R));
  }
};

void BM_RepaintDrawGrid(benchmark::State& State) {
  TForm* f = NewForm();
  auto* g = new TDrawGrid(f);
  g->SetParent(f);
  g->SetBounds(0, 0, 400, 300);
  g->SetColCount(int(State.range(0)));
  g->SetRowCount(int(State.range(0)));
  TCells cells;
  g->SetOnDrawCell(MakeEvent<&TCells::Draw>(&cells));
  f->Show();
  Application->ProcessMessages();
  // Painting starts halfway down, at row 500 or 500,000, so the two sizes show whether a repaint's
  // cost depends on the rows above the visible ones.
  g->SetTopRow(int(State.range(0)) / 2);
  for (auto _ : State) Repaint(g);
  delete f;
  Application->ProcessMessages();
}
BENCHMARK(BM_RepaintDrawGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
