// The editors' drawing against the libraries a desktop would use.
//
// BM_TextLayoutWrap beside BM_PangoWrap (goal: at least twice as fast): 1 MB of Turkish prose
// (paragraphs of about 80 words) cut into rows at 300 pixels and the rows placed, in DejaVu Sans
// of 13 pixels: by the editors' row engine on a bitmap's device context, and by Pango laying out
// the same text (as UTF-8) with the same font and width, word wrap, asked for its size. Items
// are bytes.

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <random>
#include <string>
#include <vector>

#include "grid/editors/cxEditTextUtils.h"
#include "platform/gdi/Graphics.h"

namespace {
constexpr int WrapWidth = 300, FontPixels = 13;
const char* const FontFace = "DejaVu Sans";

const AnsiString& Prose() {
  static const AnsiString text = [] {
    const std::vector<AnsiString> words = {
        "sayaç"_a,    "okuma"_a,   "elektrik"_a, "tesisatı"_a, "değer"_a,  "günlük"_a,
        "şebeke"_a,   "gerilim"_a, "akım"_a,     "ölçüm"_a,    "rölesi"_a, "bağlantı"_a,
        "sunucu"_a,   "işletme"_a, "çıkış"_a,    "giriş"_a,    "arıza"_a,  "kayıt"_a,
        "ve"_a,       "bir"_a,     "için"_a,     "olarak"_a,   "ile"_a,    "Türkiye"_a,
        "İstanbul"_a, "müşteri"_a, "yüksek"_a,   "düşük"_a,    "güç"_a,    "sıcaklık"_a};
    std::mt19937 rng(39);
    AnsiString s;
    s.reserve(1 << 20);
    int inParagraph = 0;
    while (s.size() < (1u << 20)) {
      s += words[rng() % words.size()];
      if (++inParagraph == 80) {
        s += ".\r\n";
        inParagraph = 0;
      } else s += (rng() % 9 == 0) ? ", " : " ";
    }
    return s;
  }();
  return text;
}

void BM_TextLayoutWrap(benchmark::State& State) {
  const AnsiString& text = Prose();
  TBitmap bitmap;
  bitmap.SetSize(WrapWidth, 100);
  bitmap.Canvas()->Font()->SetName(FontFace);
  bitmap.Canvas()->Font()->SetHeight(-FontPixels);
  HDC dc = bitmap.Canvas()->Handle();
  const TRect r(0, 0, WrapWidth, 0x7FFFFFFF);
  TcxTextRows rows;
  for (auto _ : State) {
    TcxTextLayoutParams params;
    PrepareTextParams(dc, cxtoWordBreak, params);
    int count = 0;
    MakeTextRows(dc, text.data(), Length(text), r, params, rows, count);
    PositionTextRows(dc, r, params, rows, count);
    benchmark::DoNotOptimize(rows.data());
    State.counters["rows"] = count;
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * Length(text));
}
BENCHMARK(BM_TextLayoutWrap)->Unit(benchmark::kMillisecond);

void BM_PangoWrap(benchmark::State& State) {
  const std::string utf8 = Cp1254ToUtf8(Prose());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WrapWidth, 100);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(FontFace);
  pango_font_description_set_absolute_size(font, FontPixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, WrapWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  for (auto _ : State) {
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    benchmark::DoNotOptimize(h);
    State.counters["rows"] = pango_layout_get_line_count(layout);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Prose().size()));
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoWrap)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
