// Painting the card view.
//
// A 1280x800 form holds a grid whose card view shows cards of eight rows each, in columns (the
// horizontal flow), over 1,000,000 in-memory records.
// BM_CardPaintPage: layout and paint of the page at the top (the card height from the fonts, the
// cards made and placed, every caption and value drawn, the card frames, the separators, the
// background). BM_CardPageCairo: the peer, the same card frames, cell fills, captions, values
// and separators of that page drawn straight to a cairo image surface.
// BM_CardPaintPageEnd: the page at the last record. Goals: the page within 2x of cairo, the last
// page within 1.1x of the first.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "bench/CairoCellPage.h"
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
class TCardGrid {
public:
  TCardGrid() {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 1280, 800);
    FGrid = new TcxGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FView = static_cast<TcxGridCardView*>(
        FGrid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    auto* level = new TcxGridLevel(FForm);
    level->SetParentComponent(FGrid);
    level->SetGridView(FView);
    for (int r = 0; r < RowCount; ++r) {
      TcxGridCardViewRow* row = FView->CreateRow();
      row->SetCaption(AnsiString("Değer "_a + std::to_string(r + 1)));
      row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
      row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
    TcxCustomDataController* data = FView->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < RecordCount; ++r) {
        const int i = data->AppendRecord();
        for (int c = 0; c < RowCount; ++c)
          data->SetValue(i, c, Variant(int((Int64(r) * 7919 + c * 104729) % 1000000)));
      }
    }
    FForm->Show();
    Application->ProcessMessages();
  }
  ~TCardGrid() {
    delete FForm;
    Application->ProcessMessages();
  }
  TcxGridCardView* View() const { return FView; }
  HWND Site() const { return FView->GetSite()->Handle(); }
  TcxGridCardViewViewInfo* Layout() const { return FView->GetViewInfo(); }
  void PaintPage() {
    FView->LayOutInSite();
    RedrawWindow(Site(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

private:
  TForm* FForm;
  TcxGrid* FGrid;
  TcxGridCardView* FView;
};

TCardGrid& Grid() {
  static TCardGrid grid;
  return grid;
}

void BM_CardPaintPage(benchmark::State& State) {
  TCardGrid& g = Grid();
  g.View()->GetController()->SetTopRecordIndex(0);
  for (auto _ : State) g.PaintPage();
  State.counters["cards"] = g.Layout()->GetCardsViewInfo()->Count();
}
BENCHMARK(BM_CardPaintPage)->Unit(benchmark::kMillisecond);

void BM_CardPaintPageEnd(benchmark::State& State) {
  TCardGrid& g = Grid();
  g.View()->GetController()->SetTopRecordIndex(RecordCount - 1);
  Application->ProcessMessages();
  for (auto _ : State) g.PaintPage();
  State.counters["cards"] = g.Layout()->GetCardsViewInfo()->Count();
  g.View()->GetController()->SetTopRecordIndex(0);
}
BENCHMARK(BM_CardPaintPageEnd)->Unit(benchmark::kMillisecond);

// The peer: the page's cards as the view lays them out, each framed by a stroke of the border
// width, its caption cells filled and given their captions on the left, its value cells filled
// and given their values on the right, in an 11-pixel sans font; then the separators filled.
void BM_CardPageCairo(benchmark::State& State) {
  TCardGrid& g = Grid();
  g.View()->GetController()->SetTopRecordIndex(0);
  g.PaintPage();
  struct TText {
    TRect R;
    std::string Utf8;
    bool Right;
  };
  std::vector<TRect> frames, separators;
  std::vector<TText> texts;
  TcxGridCardsViewInfo* cards = g.Layout()->GetCardsViewInfo();
  for (int p = 0; p < cards->Count(); ++p) {
    auto* card = static_cast<TcxGridCardViewInfo*>(cards->Items(p));
    frames.push_back(card->Bounds);
    for (int i = 0; i < card->GetRowCount(); ++i) {
      TcxGridCardRowViewInfo* row = card->GetRow(i);
      texts.push_back(
          {row->CaptionViewInfo()->Bounds, Cp1254ToUtf8(row->CaptionViewInfo()->Text), false});
      texts.push_back(
          {row->DataViewInfo()->Bounds, Cp1254ToUtf8(row->DataViewInfo()->GetText()), true});
    }
  }
  TcxGridCardViewSeparatorsViewInfo* s = g.Layout()->SeparatorsViewInfo();
  for (int i = 0; i < s->Count(); ++i) separators.push_back(s->GetRect(i));
  const int border = cards->CardBorderWidth();

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellpage::PageW, cellpage::PageH);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  for (auto _ : State) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const TText& t : texts) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, t.R.Left, t.R.Top, t.R.Width(), t.R.Height());
      cairo_fill(cr);
      cairo_save(cr);
      cairo_rectangle(cr, t.R.Left + 2, t.R.Top + 2, t.R.Width() - 4, t.R.Height() - 4);
      cairo_clip(cr);
      cairo_text_extents_t ext;
      cairo_text_extents(cr, t.Utf8.c_str(), &ext);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, t.Right ? t.R.Right - 3 - ext.x_advance : t.R.Left + 2, t.R.Top + 13);
      cairo_show_text(cr, t.Utf8.c_str());
      cairo_restore(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, border);
    for (const TRect& f : frames)
      cairo_rectangle(cr, f.Left + border / 2.0, f.Top + border / 2.0, f.Width() - border,
                      f.Height() - border);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0xF0 / 255.0, 0xF0 / 255.0, 0xF0 / 255.0);
    for (const TRect& r : separators) cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(cr);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  State.counters["cards"] = int(frames.size());
}
BENCHMARK(BM_CardPageCairo)->Unit(benchmark::kMillisecond);

} // namespace
