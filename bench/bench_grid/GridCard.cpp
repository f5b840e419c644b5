// Painting the card view.
//
// A 1280x800 form holds a grid whose card view shows cards of eight rows each, in columns (the
// horizontal flow), over 1,000,000 in-memory records.
// BM_CardPaintPage: layout and paint of the page at the top (the card height from the fonts, the
// cards made and placed, every caption and value drawn, the card frames, the separators, the
// background). BM_CardPageCairo: the peer, the same card frames, cell fills, captions, values
// and separators of that page drawn straight to a cairo image surface; BM_CardPageCairoBest: the
// best cairo does with the same page (one background fill, the texts in one glyph run).
// BM_CardPaintPageEnd: a full page at the end, its last card the last record (the page at the
// last record alone holds fewer cards than the top one). Goals: the page within 2x of cairo, the
// end page within 1.1x of the first.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/CairoCellPage.h"
#include "bench/bench_grid/GridBenchForm.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridLevel.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int RowCount = 8, RecordCount = 1000000;

// One form with the grid, made once for all the benchmarks of this file.
class TCardGrid : public TBenchGridForm<TcxGridCardView> {
public:
  TCardGrid() {
    for (int r = 0; r < RowCount; ++r) {
      TcxGridCardViewRow* row = View()->CreateRow();
      row->SetCaption(AnsiString("Değer "_a + std::to_string(r + 1)));
      row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
      row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
    FillBenchRecords(View()->DataController(), RecordCount, RowCount);
    Show();
  }
  TcxGridCardViewViewInfo* Layout() const { return View()->GetViewInfo(); }
};

TCardGrid& Grid() {
  static TCardGrid grid;
  return grid;
}

void BM_CardPaintPage(benchmark::State& State) {
  TCardGrid& g = Grid();
  const auto shown = g.Shown();
  g.View()->GetController()->SetTopRecordIndex(0);
  for (auto _ : State) g.PaintPage();
  State.counters["cards"] = g.Layout()->GetCardsViewInfo()->Count();
}
BENCHMARK(BM_CardPaintPage)->Unit(benchmark::kMillisecond);

void BM_CardPaintPageEnd(benchmark::State& State) {
  TCardGrid& g = Grid();
  const auto shown = g.Shown();
  // As many cards before the end as the top page holds.
  g.View()->GetController()->SetTopRecordIndex(0);
  g.PaintPage();
  const int full = g.Layout()->GetCardsViewInfo()->Count();
  g.View()->GetController()->SetTopRecordIndex(RecordCount - full);
  Application->ProcessMessages();
  for (auto _ : State) g.PaintPage();
  State.counters["cards"] = g.Layout()->GetCardsViewInfo()->Count();
  g.View()->GetController()->SetTopRecordIndex(0);
}
BENCHMARK(BM_CardPaintPageEnd)->Unit(benchmark::kMillisecond);

// The peers' page: the page's cards as the view lays them out, their caption and value cells
// with their texts, and the separators.
struct TCardPageParts {
  std::vector<TCairoCardPage::TBox> Frames, Separators;
  std::vector<TCairoCardPage::TText> Texts;
  int BorderWidth = 0;
};
TCardPageParts PageParts(TCardGrid& g) {
  g.View()->GetController()->SetTopRecordIndex(0);
  g.PaintPage();
  TCardPageParts parts;
  TcxGridCardsViewInfo* cards = g.Layout()->GetCardsViewInfo();
  for (int p = 0; p < cards->Count(); ++p) {
    auto* card = static_cast<TcxGridCardViewInfo*>(cards->Items(p));
    const TRect& b = card->Bounds;
    parts.Frames.push_back({b.Left, b.Top, b.Right, b.Bottom});
    for (int i = 0; i < card->GetRowCount(); ++i) {
      TcxGridCardRowViewInfo* row = card->GetRow(i);
      const TRect& c = row->CaptionViewInfo()->Bounds;
      parts.Texts.push_back(
          {c.Left, c.Top, c.Right, c.Bottom, Cp1254ToUtf8(row->CaptionViewInfo()->Text), false});
      const TRect& d = row->DataViewInfo()->Bounds;
      parts.Texts.push_back(
          {d.Left, d.Top, d.Right, d.Bottom, Cp1254ToUtf8(row->DataViewInfo()->GetText()), true});
    }
  }
  TcxGridCardViewSeparatorsViewInfo* s = g.Layout()->SeparatorsViewInfo();
  for (int i = 0; i < s->Count(); ++i) {
    const TRect r = s->GetRect(i);
    parts.Separators.push_back({r.Left, r.Top, r.Right, r.Bottom});
  }
  parts.BorderWidth = cards->CardBorderWidth();
  return parts;
}

// The cairo peers' loop: the page painted once an iteration by TPage, its cards counted.
template <class TPage> void PaintCardPage(benchmark::State& State, TCardPageParts Parts) {
  TPage page(std::move(Parts.Frames), std::move(Parts.Texts), std::move(Parts.Separators),
             Parts.BorderWidth);
  for (auto _ : State) page.Paint();
  State.counters["cards"] = page.CardCount();
}

// The peer: each card framed by a stroke of the border width, its caption cells filled and given
// their captions on the left, its value cells filled and given their values on the right, one by
// one in an 11-pixel sans font; then the separators filled.
void BM_CardPageCairo(benchmark::State& State) {
  TCardGrid& g = Grid();
  const auto shown = g.Shown();
  PaintCardPage<TCairoCardPage>(State, PageParts(g));
}
BENCHMARK(BM_CardPageCairo)->Unit(benchmark::kMillisecond);

// The best peer: the same page with one background fill, the texts in one glyph run, the frames
// in one stroke and the separators in one fill.
void BM_CardPageCairoBest(benchmark::State& State) {
  TCardGrid& g = Grid();
  const auto shown = g.Shown();
  PaintCardPage<TCairoCardPageBest>(State, PageParts(g));
}
BENCHMARK(BM_CardPageCairoBest)->Unit(benchmark::kMillisecond);

} // namespace
