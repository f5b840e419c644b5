// The editors' drawing against the libraries a desktop would use.
//
// BM_TextLayoutWrap beside BM_PangoWrap (goal: at least twice as fast): 1 MB of Turkish prose
// (paragraphs of about 80 words) cut into rows at 300 pixels and the rows placed, in DejaVu Sans
// of 13 pixels: by the editors' row engine on a bitmap's device context, and by Pango laying out
// the same text (as UTF-8) one paragraph a layout with the same font and width, word wrap, each
// asked for its size. Items are bytes.
//
// BM_EditCellPage beside BM_EditCellPageCairo (goal: at most 1.5 times the cairo peer's time):
// 10,000 editor cells (ten passes over a 1280x800 page of 20 x 50 cells of 64 x 16 pixels),
// each with a single frame and a 3-D ellipsis button 16 pixels wide: laid out by a view data
// into a view info and painted by it on a bitmap, and the same pixels drawn straight with cairo
// (fill, frame, the button's two two-colour frames and face, three dots).

// BM_TextEditCells beside BM_TextCellsCairo (goal: at most 1.5 times the cairo peer's time):
// 10,000 text cells of 64 x 16 pixels holding texts of 1 to 30 characters: each value turned
// into its display text, laid out by the text view data (end ellipsis asked for by the host) and
// painted by the text view info on a bitmap; and cairo drawing the same texts in the same font,
// each clipped to its cell.
//
// BM_MemoCells beside BM_MemoCellsPango (goal: at least 1.5 times as fast): 1,000 memo cells of
// 160 x 240 pixels (tall enough for every row), each value 250 characters of Turkish prose: each
// value turned into the cell's display text, laid out by the memo view data and wrapped into rows
// by the view info (PrepareTextRows); and Pango wrapping the same texts (as UTF-8) at the same
// width in the same font, asked for its size.
//
// BM_TextLocate/100000 (reported): one typed key of incremental completion over 100,000 lookup
// items, the match near the end of the list: the text editor's lookup data scanning its items.

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/CairoCellPage.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"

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
  // One paragraph a layout, as a text view lays out a long text: one layout of the whole
  // megabyte would measure what no view asks for.
  const std::string utf8 = Cp1254ToUtf8(Prose());
  std::vector<std::string_view> paragraphs;
  for (size_t start = 0; start < utf8.size();) {
    const size_t end = std::min(utf8.find("\r\n", start), utf8.size());
    paragraphs.emplace_back(utf8.data() + start, end - start);
    start = end + 2;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WrapWidth, 100);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(FontFace);
  pango_font_description_set_absolute_size(font, FontPixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, WrapWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  for (auto _ : State) {
    int rows = 0, height = 0;
    for (const std::string_view paragraph : paragraphs) {
      pango_layout_set_text(layout, paragraph.data(), int(paragraph.size()));
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      height += h;
      rows += pango_layout_get_line_count(layout);
    }
    benchmark::DoNotOptimize(height);
    State.counters["rows"] = rows;
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Prose().size()));
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoWrap)->Unit(benchmark::kMillisecond);

constexpr int EditCellW = 64, EditCellH = 16, EditCols = cellpage::PageW / EditCellW,
              EditRows = cellpage::PageH / EditCellH, EditPasses = 10, EditButtonW = 16;

void BM_EditCellPage(benchmark::State& State) {
  TBitmap page;
  page.SetSize(cellpage::PageW, cellpage::PageH);
  TcxCanvas canvas(page.Canvas());
  TcxCustomEditProperties properties(nullptr);
  TcxEditButton* button = properties.Buttons()->Add();
  button->SetKind(bkEllipsis);
  button->SetWidth(EditButtonW);
  TcxEditStyle style(nullptr, false);
  style.SetBorderStyle(ebsSingle);
  style.SetHotTrack(false);
  style.SetTransparentBorder(false);
  style.SetButtonStyle(bts3D);
  std::unique_ptr<TcxCustomEditViewInfo> viewInfo = properties.GetViewInfoClass().Create();
  for (auto _ : State) {
    std::unique_ptr<TcxCustomEditViewData> viewData = properties.CreateViewData(&style, false);
    for (int pass = 0; pass < EditPasses; ++pass)
      for (int r = 0; r < EditRows; ++r)
        for (int c = 0; c < EditCols; ++c) {
          const TRect cell = Bounds(c * EditCellW, r * EditCellH, EditCellW, EditCellH);
          viewData->Calculate(&canvas, cell, false, viewInfo.get(), {}, 0, TPoint(-1, -1));
          viewInfo->Paint(&canvas);
        }
  }
  State.counters["cells"] = EditPasses * EditRows * EditCols;
}
BENCHMARK(BM_EditCellPage)->Unit(benchmark::kMillisecond);

void BM_EditCellPageCairo(benchmark::State& State) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellpage::PageW, cellpage::PageH);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  auto fill = [cr](double X, double Y, double W, double H, double R, double G, double B) {
    cairo_set_source_rgb(cr, R, G, B);
    cairo_rectangle(cr, X, Y, W, H);
    cairo_fill(cr);
  };
  // A one-pixel two-colour frame: left and top in one colour, right and bottom in the other.
  auto frame2 = [&](double X, double Y, double W, double H, double L, double D) {
    fill(X, Y, 1, H, L, L, L);
    fill(X, Y, W, 1, L, L, L);
    fill(X + W - 1, Y, 1, H, D, D, D);
    fill(X, Y + H - 1, W, 1, D, D, D);
  };
  for (auto _ : State) {
    for (int pass = 0; pass < EditPasses; ++pass)
      for (int r = 0; r < EditRows; ++r)
        for (int c = 0; c < EditCols; ++c) {
          const double x = c * EditCellW, y = r * EditCellH;
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_rectangle(cr, x + 0.5, y + 0.5, EditCellW - 1, EditCellH - 1);
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
          fill(x + 1, y + 1, EditCellW - 2 - EditButtonW, EditCellH - 2, 1, 1, 1);
          const double bx = x + EditCellW - 1 - EditButtonW, by = y + 1, bh = EditCellH - 2;
          frame2(bx, by, EditButtonW, bh, 0.83, 0.25);
          frame2(bx + 1, by + 1, EditButtonW - 2, bh - 2, 1, 0.5);
          fill(bx + 2, by + 2, EditButtonW - 4, bh - 4, 0.83, 0.82, 0.78);
          for (int d = 0; d < 3; ++d) fill(bx + 3 + d * 4, by + 6, 2, 2, 0, 0, 0);
        }
    cairo_surface_flush(surface);
  }
  State.counters["cells"] = EditPasses * EditRows * EditCols;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_EditCellPageCairo)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
class TBenchTextEdit : public TcxCustomEdit {
  DECLARE_CLASS(TBenchTextEdit, TcxCustomEdit)
public:
  using FactoryArg = TComponent;
  explicit TBenchTextEdit(TComponent* AOwner)
      : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>(),
                      TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}
};
IMPLEMENT_CLASS_FACTORY(TBenchTextEdit, TcxCustomEdit)
} // namespace

static void BM_TextLocate(benchmark::State& state) {
  const int n = int(state.range(0));
  TBenchTextEdit edit(nullptr);
  auto* props = static_cast<TcxTextEditProperties*>(edit.OwnProperties());
  TStringList* items = props->LookupItems();
  items->BeginUpdate();
  for (int i = 0; i < n; ++i) items->Add("kayıt "_a + std::to_string(i));
  items->Add("Şebeke"_a);
  items->EndUpdate();
  TcxCustomTextEditLookupData data(&edit);
  for (auto _ : state) {
    AnsiString text = "şe"_a, tail;
    benchmark::DoNotOptimize(data.Locate(text, tail, false, false));
    benchmark::DoNotOptimize(tail);
  }
  state.SetItemsProcessed(state.iterations() * (n + 1));
}
BENCHMARK(BM_TextLocate)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {
const std::vector<AnsiString>& CellTexts() {
  static const std::vector<AnsiString> texts = [] {
    std::mt19937 rng(40);
    const AnsiString letters = "abcçdefgğhıijklmnoöprsştuüvyz ABCÇDEFGĞHIİJ0123456789"_a;
    std::vector<AnsiString> v(size_t(EditRows * EditCols));
    for (AnsiString& s : v) {
      const int n = 1 + int(rng() % 30);
      for (int i = 0; i < n; ++i) s += letters[rng() % letters.size()];
    }
    return v;
  }();
  return texts;
}

void BM_TextEditCells(benchmark::State& State) {
  TBitmap page;
  page.SetSize(cellpage::PageW, cellpage::PageH);
  TcxCanvas canvas(page.Canvas());
  TcxTextEditProperties properties(nullptr);
  TcxEditStyle style(nullptr, false);
  style.SetBorderStyle(ebsNone);
  style.SetHotTrack(false);
  style.SetTransparentBorder(false);
  style.Font()->SetName(FontFace);
  style.Font()->SetHeight(-FontPixels);
  std::unique_ptr<TcxCustomEditViewInfo> viewInfo = properties.GetViewInfoClass().Create();
  const std::vector<AnsiString>& texts = CellTexts();
  std::vector<Variant> values(texts.begin(), texts.end());
  for (auto _ : State) {
    std::unique_ptr<TcxCustomEditViewData> viewData = properties.CreateViewData(&style, true);
    viewData->HostOptions = 4; // end ellipsis
    for (int pass = 0; pass < EditPasses; ++pass)
      for (int r = 0; r < EditRows; ++r)
        for (int c = 0; c < EditCols; ++c) {
          const TRect cell = Bounds(c * EditCellW, r * EditCellH, EditCellW, EditCellH);
          viewData->Calculate(&canvas, cell, false, viewInfo.get(), {}, 0, TPoint(-1, -1));
          viewData->CalculateDisplayValue(&canvas, values[size_t(r * EditCols + c)],
                                          viewInfo.get());
          viewInfo->Paint(&canvas);
        }
  }
  State.counters["cells"] = EditPasses * EditRows * EditCols;
}
BENCHMARK(BM_TextEditCells)->Unit(benchmark::kMillisecond);

void BM_TextCellsCairo(benchmark::State& State) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellpage::PageW, cellpage::PageH);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, FontFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, FontPixels);
  std::vector<std::string> texts;
  for (const AnsiString& s : CellTexts()) texts.push_back(Cp1254ToUtf8(s));
  for (auto _ : State) {
    for (int pass = 0; pass < EditPasses; ++pass)
      for (int r = 0; r < EditRows; ++r)
        for (int c = 0; c < EditCols; ++c) {
          const double x = c * EditCellW, y = r * EditCellH;
          cairo_save(cr);
          cairo_rectangle(cr, x, y, EditCellW, EditCellH);
          cairo_clip(cr);
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_paint(cr);
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_move_to(cr, x + 2, y + EditCellH - 3);
          cairo_show_text(cr, texts[size_t(r * EditCols + c)].c_str());
          cairo_restore(cr);
        }
    cairo_surface_flush(surface);
  }
  State.counters["cells"] = EditPasses * EditRows * EditCols;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_TextCellsCairo)->Unit(benchmark::kMillisecond);
constexpr int MemoCells = 1000, MemoCellW = 160, MemoCellH = 240, MemoChars = 250;

const std::vector<AnsiString>& MemoTexts() {
  static const std::vector<AnsiString> texts = [] {
    std::vector<AnsiString> v;
    const AnsiString& prose = Prose();
    for (size_t i = 0; i < size_t(MemoCells); ++i) {
      size_t at = (i * 977) % (prose.size() - 1000);
      while (prose[at] != ' ') ++at; // each text starts at a word
      AnsiString s = prose.substr(at + 1, 400);
      for (char& ch : s)
        if (ch == '\r' || ch == '\n') ch = ' '; // one paragraph per cell
      v.push_back(s.substr(0, MemoChars));
    }
    return v;
  }();
  return texts;
}

void BM_MemoCells(benchmark::State& State) {
  TBitmap page;
  page.SetSize(MemoCellW, MemoCellH);
  TcxCanvas canvas(page.Canvas());
  TcxMemoProperties properties(nullptr);
  TcxEditStyle style(nullptr, false);
  style.SetBorderStyle(ebsNone);
  style.Font()->SetName(FontFace);
  style.Font()->SetHeight(-FontPixels);
  std::unique_ptr<TcxCustomEditViewInfo> info = properties.GetViewInfoClass().Create();
  auto* viewInfo = static_cast<TcxCustomTextEditViewInfo*>(info.get());
  std::vector<Variant> values(MemoTexts().begin(), MemoTexts().end());
  int rows = 0;
  for (auto _ : State) {
    std::unique_ptr<TcxCustomEditViewData> viewData = properties.CreateViewData(&style, true);
    rows = 0;
    for (const Variant& value : values) {
      AnsiString text;
      properties.GetDisplayText(value, text);
      viewData->Calculate(&canvas, TRect(0, 0, MemoCellW, MemoCellH), false, viewInfo, {}, 0,
                          TPoint(-1, -1));
      viewData->CalculateDisplayValue(&canvas, Variant(text), viewInfo);
      canvas.Font()->Assign(viewInfo->Font);
      PrepareTextRows(&canvas, viewInfo);
      rows += viewInfo->RowCount;
    }
    benchmark::DoNotOptimize(rows);
  }
  State.counters["cells"] = MemoCells;
  State.counters["rows"] = rows;
}
BENCHMARK(BM_MemoCells)->Unit(benchmark::kMillisecond);

void BM_MemoCellsPango(benchmark::State& State) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, MemoCellW, MemoCellH);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(FontFace);
  pango_font_description_set_absolute_size(font, FontPixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  // The memo's text rectangle inside the cell (one pixel of content margin on each side).
  pango_layout_set_width(layout, (MemoCellW - 2) * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  std::vector<std::string> texts;
  for (const AnsiString& s : MemoTexts()) texts.push_back(Cp1254ToUtf8(s));
  int rows = 0;
  for (auto _ : State) {
    rows = 0;
    for (const std::string& t : texts) {
      pango_layout_set_text(layout, t.data(), int(t.size()));
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      rows += pango_layout_get_line_count(layout);
    }
    benchmark::DoNotOptimize(rows);
  }
  State.counters["cells"] = MemoCells;
  State.counters["rows"] = rows;
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_MemoCellsPango)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter(
      {&RegisterFormsClasses, &RegisterFoundationClasses, &RegisterEditorsClasses}, argc, argv);
}
