#pragma once
// The grid-cell page that the drawing benchmarks paint, and its peer painted straight to cairo.
// The page is 1280x800 pixels of 2,000 cells (40 x 50 cells of 32 x 16 pixels); each cell is
// filled, framed, clipped to its text area and given a short Turkish text centred in an
// 11-pixel sans font, the way a grid paints its cells.

#include <cairo.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

namespace cellpage {
constexpr int PageW = 1280, PageH = 800, CellW = 32, CellH = 16, Cols = PageW / CellW,
              Rows = PageH / CellH;
inline const std::string CellText = "Sayaç"_a;
} // namespace cellpage

// The image surface a cairo peer paints on (the 1280x800 page unless told), with its context in
// the cell page's font, made once.
class TCairoPageSurface {
public:
  explicit TCairoPageSurface(int AWidth = cellpage::PageW, int AHeight = cellpage::PageH) {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, AWidth, AHeight);
    FCr = cairo_create(FSurface);
    cairo_select_font_face(FCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(FCr, 11);
  }
  ~TCairoPageSurface() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  TCairoPageSurface(const TCairoPageSurface&) = delete;
  TCairoPageSurface& operator=(const TCairoPageSurface&) = delete;

protected:
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};

// The peer: the same page through cairo calls alone, on an image surface made once.
class TCairoCellPage : private TCairoPageSurface {
public:
  TCairoCellPage() {
    FOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(FOptions, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(FCr, FOptions);
  }
  ~TCairoCellPage() { cairo_font_options_destroy(FOptions); }

  // Paints every cell once and flushes the surface.
  void Paint() {
    using namespace cellpage;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        double x = c * CellW, y = r * CellH;
        cairo_set_source_rgb(FCr, 1, 1, 1);
        cairo_rectangle(FCr, x, y, CellW, CellH);
        cairo_fill(FCr);
        cairo_set_source_rgb(FCr, 0.75, 0.75, 0.75);
        cairo_rectangle(FCr, x + 0.5, y + 0.5, CellW - 1, CellH - 1);
        cairo_set_line_width(FCr, 1);
        cairo_stroke(FCr);
        cairo_save(FCr);
        cairo_rectangle(FCr, x + 2, y + 1, CellW - 4, CellH - 2);
        cairo_clip(FCr);
        cairo_text_extents_t ext;
        cairo_text_extents(FCr, FUtf8.c_str(), &ext);
        cairo_set_source_rgb(FCr, 0, 0, 0);
        cairo_move_to(FCr, x + (CellW - ext.x_advance) / 2, y + 12);
        cairo_show_text(FCr, FUtf8.c_str());
        cairo_restore(FCr);
      }
    cairo_surface_flush(FSurface);
  }

private:
  cairo_font_options_t* FOptions = nullptr;
  std::string FUtf8 = Cp1254ToUtf8(cellpage::CellText);
};

// The best-fit peer: the widest of many texts measured one by one with cairo's text extents, in
// the cell page's font, on a context made once.
class TCairoTextMeasure : private TCairoPageSurface {
public:
  TCairoTextMeasure() : TCairoPageSurface(1, 1) {}

  // The advance of the widest UTF-8 text, rounded up.
  template <class Texts> int Widest(const Texts& AUtf8) {
    double widest = 0;
    for (const std::string& text : AUtf8) {
      cairo_text_extents_t ext;
      cairo_text_extents(FCr, text.c_str(), &ext);
      if (ext.x_advance > widest) widest = ext.x_advance;
    }
    return int(widest + 0.999);
  }
};

// The table view's page peer: cells given as rectangles (right and bottom edges outside) with
// their UTF-8 texts, each filled in its grey level (white for data cells, the button face for
// header and indicator cells) and given its text right-aligned in the cell page's font, then
// every right and bottom border line in one stroke, on a 1280x800 surface made once.
class TCairoGridPage : private TCairoPageSurface {
public:
  struct TCell {
    int Left, Top, Right, Bottom;
    std::string Utf8;
    double Fill = 1;
  };
  explicit TCairoGridPage(std::vector<TCell> ACells) : FCells(std::move(ACells)) {}
  int CellCount() const { return int(FCells.size()); }

  void Paint() {
    for (const TCell& c : FCells) {
      cairo_set_source_rgb(FCr, c.Fill, c.Fill, c.Fill);
      cairo_rectangle(FCr, c.Left, c.Top, c.Right - c.Left - 1, c.Bottom - c.Top - 1);
      cairo_fill(FCr);
      cairo_save(FCr);
      cairo_rectangle(FCr, c.Left + 2, c.Top + 1, c.Right - c.Left - 4, c.Bottom - c.Top - 2);
      cairo_clip(FCr);
      cairo_text_extents_t ext;
      cairo_text_extents(FCr, c.Utf8.c_str(), &ext);
      cairo_set_source_rgb(FCr, 0, 0, 0);
      cairo_move_to(FCr, c.Right - 3 - ext.x_advance, c.Top + 12);
      cairo_show_text(FCr, c.Utf8.c_str());
      cairo_restore(FCr);
    }
    for (const TCell& c : FCells) {
      cairo_move_to(FCr, c.Right - 0.5, c.Top);
      cairo_line_to(FCr, c.Right - 0.5, c.Bottom);
      cairo_move_to(FCr, c.Left, c.Bottom - 0.5);
      cairo_line_to(FCr, c.Right, c.Bottom - 0.5);
    }
    cairo_set_source_rgb(FCr, 0.5, 0.5, 0.5);
    cairo_set_line_width(FCr, 1);
    cairo_stroke(FCr);
    cairo_surface_flush(FSurface);
  }

private:
  std::vector<TCell> FCells;
};

// The card-view peer: framed cards of caption and value cells and the separators between their
// columns, through cairo calls alone, on an image surface made once.
class TCairoCardPage : private TCairoPageSurface {
public:
  struct TText {
    int Left, Top, Right, Bottom;
    std::string Utf8;
    bool AlignRight; // values to the right, captions to the left
  };
  struct TBox {
    int Left, Top, Right, Bottom;
  };
  TCairoCardPage(std::vector<TBox> AFrames, std::vector<TText> ATexts,
                 std::vector<TBox> ASeparators, int ABorderWidth)
      : FFrames(std::move(AFrames)), FTexts(std::move(ATexts)), FSeparators(std::move(ASeparators)),
        FBorderWidth(ABorderWidth) {}
  int CardCount() const { return int(FFrames.size()); }

  // The background, every cell filled with its text clipped to its text area, the frames in
  // one stroke, the separators in one fill; then the surface flushed.
  void Paint() {
    cairo_set_source_rgb(FCr, 1, 1, 1);
    cairo_paint(FCr);
    for (const TText& t : FTexts) {
      const int w = t.Right - t.Left, h = t.Bottom - t.Top;
      cairo_set_source_rgb(FCr, 1, 1, 1);
      cairo_rectangle(FCr, t.Left, t.Top, w, h);
      cairo_fill(FCr);
      cairo_save(FCr);
      cairo_rectangle(FCr, t.Left + 2, t.Top + 2, w - 4, h - 4);
      cairo_clip(FCr);
      cairo_text_extents_t ext;
      cairo_text_extents(FCr, t.Utf8.c_str(), &ext);
      cairo_set_source_rgb(FCr, 0, 0, 0);
      cairo_move_to(FCr, t.AlignRight ? t.Right - 3 - ext.x_advance : t.Left + 2, t.Top + 13);
      cairo_show_text(FCr, t.Utf8.c_str());
      cairo_restore(FCr);
    }
    const double half = FBorderWidth / 2.0;
    cairo_set_source_rgb(FCr, 1, 1, 1);
    cairo_set_line_width(FCr, FBorderWidth);
    for (const TBox& f : FFrames)
      cairo_rectangle(FCr, f.Left + half, f.Top + half, f.Right - f.Left - FBorderWidth,
                      f.Bottom - f.Top - FBorderWidth);
    cairo_stroke(FCr);
    cairo_set_source_rgb(FCr, 0xF0 / 255.0, 0xF0 / 255.0, 0xF0 / 255.0);
    for (const TBox& r : FSeparators)
      cairo_rectangle(FCr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    cairo_fill(FCr);
    cairo_surface_flush(FSurface);
  }

private:
  std::vector<TBox> FFrames;
  std::vector<TText> FTexts;
  std::vector<TBox> FSeparators;
  int FBorderWidth;
};

// The best a page of the same cells can be drawn with cairo alone, for the view pages' second
// peers: the texts shaped by the font into one glyph run a page and shown by one
// cairo_show_glyphs, where the grid shows one text at a time. A text wider than the area it may
// take is left out of the run and returned false, for its caller to show clipped on its own.
class TCairoGlyphRun {
public:
  explicit TCairoGlyphRun(cairo_t* ACr) : FCr(ACr), FFont(cairo_get_scaled_font(ACr)) {
    cairo_scaled_font_extents(FFont, &FExtents);
  }
  TCairoGlyphRun(const TCairoGlyphRun&) = delete;
  TCairoGlyphRun& operator=(const TCairoGlyphRun&) = delete;

  void Clear() { FRun.clear(); }
  // The text's glyphs from Left (or ending at Right when AlignRight) on the baseline; false when
  // its advance is wider than Right - Left or the font's ascent and descent reach out of Top and
  // Bottom.
  bool Add(const std::string& Utf8, double Left, double Top, double Right, double Bottom,
           double Baseline, bool AlignRight) {
    if (Baseline - FExtents.ascent < Top || Baseline + FExtents.descent > Bottom) return false;
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(FFont, 0, Baseline, Utf8.data(), int(Utf8.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
      return true;
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(FFont, glyphs, count, &ext);
    const bool fits = ext.x_advance <= Right - Left;
    if (fits) {
      const double x = AlignRight ? Right - ext.x_advance : Left;
      for (int i = 0; i < count; ++i) {
        glyphs[i].x += x;
        FRun.push_back(glyphs[i]);
      }
    }
    cairo_glyph_free(glyphs);
    return fits;
  }
  // Shows the run in the context's source.
  void Show() { cairo_show_glyphs(FCr, FRun.data(), int(FRun.size())); }
  // A text the run did not take, shown alone clipped to Left, Top, Width x Height: from X (or
  // ending at X when AlignRight) on the baseline.
  void ShowClipped(const std::string& Utf8, double Left, double Top, double Width, double Height,
                   double X, double Baseline, bool AlignRight) {
    cairo_save(FCr);
    cairo_rectangle(FCr, Left, Top, Width, Height);
    cairo_clip(FCr);
    cairo_text_extents_t ext;
    cairo_text_extents(FCr, Utf8.c_str(), &ext);
    cairo_move_to(FCr, AlignRight ? X - ext.x_advance : X, Baseline);
    cairo_show_text(FCr, Utf8.c_str());
    cairo_restore(FCr);
  }

private:
  cairo_t* FCr;
  cairo_scaled_font_t* FFont;
  cairo_font_extents_t FExtents;
  std::vector<cairo_glyph_t> FRun;
};

// The table view's page at its best in cairo: the same cells, texts and lines as
// TCairoGridPage, drawn with one fill of the background, the cells of another grey level in
// one fill per level, the texts that fit in one glyph run (a text wider than its area shown
// clipped on its own) and the lines in one stroke.
class TCairoGridPageBest : private TCairoPageSurface {
public:
  explicit TCairoGridPageBest(std::vector<TCairoGridPage::TCell> ACells)
      : FCells(std::move(ACells)) {
    for (const TCairoGridPage::TCell& c : FCells)
      if (c.Fill != 1 && std::find(FFills.begin(), FFills.end(), c.Fill) == FFills.end())
        FFills.push_back(c.Fill);
    FRun.emplace(FCr);
  }
  int CellCount() const { return int(FCells.size()); }

  void Paint() {
    cairo_set_source_rgb(FCr, 1, 1, 1);
    cairo_paint(FCr);
    for (double fill : FFills) {
      for (const TCairoGridPage::TCell& c : FCells)
        if (c.Fill == fill)
          cairo_rectangle(FCr, c.Left, c.Top, c.Right - c.Left - 1, c.Bottom - c.Top - 1);
      cairo_set_source_rgb(FCr, fill, fill, fill);
      cairo_fill(FCr);
    }
    cairo_set_source_rgb(FCr, 0, 0, 0);
    FRun->Clear();
    for (const TCairoGridPage::TCell& c : FCells)
      if (!c.Utf8.empty() &&
          !FRun->Add(c.Utf8, c.Left + 2, c.Top + 1, c.Right - 3, c.Bottom - 1, c.Top + 12, true))
        FRun->ShowClipped(c.Utf8, c.Left + 2, c.Top + 1, c.Right - c.Left - 4, c.Bottom - c.Top - 2,
                          c.Right - 3, c.Top + 12, true);
    FRun->Show();
    for (const TCairoGridPage::TCell& c : FCells) {
      cairo_move_to(FCr, c.Right - 0.5, c.Top);
      cairo_line_to(FCr, c.Right - 0.5, c.Bottom);
      cairo_move_to(FCr, c.Left, c.Bottom - 0.5);
      cairo_line_to(FCr, c.Right, c.Bottom - 0.5);
    }
    cairo_set_source_rgb(FCr, 0.5, 0.5, 0.5);
    cairo_set_line_width(FCr, 1);
    cairo_stroke(FCr);
    cairo_surface_flush(FSurface);
  }

private:
  std::vector<TCairoGridPage::TCell> FCells;
  std::vector<double> FFills; // the grey levels other than the background's white
  std::optional<TCairoGlyphRun> FRun;
};

// The card view's page at its best in cairo: the same frames, texts and separators as
// TCairoCardPage, with the cells left to the background's fill (they are of its white), the
// texts that fit in one glyph run (a text wider than its area shown clipped on its own), the
// frames in one stroke and the separators in one fill.
class TCairoCardPageBest : private TCairoPageSurface {
public:
  TCairoCardPageBest(std::vector<TCairoCardPage::TBox> AFrames,
                     std::vector<TCairoCardPage::TText> ATexts,
                     std::vector<TCairoCardPage::TBox> ASeparators, int ABorderWidth)
      : FFrames(std::move(AFrames)), FTexts(std::move(ATexts)), FSeparators(std::move(ASeparators)),
        FBorderWidth(ABorderWidth) {
    FRun.emplace(FCr);
  }
  int CardCount() const { return int(FFrames.size()); }

  void Paint() {
    cairo_set_source_rgb(FCr, 1, 1, 1);
    cairo_paint(FCr);
    cairo_set_source_rgb(FCr, 0, 0, 0);
    FRun->Clear();
    for (const TCairoCardPage::TText& t : FTexts)
      if (!FRun->Add(t.Utf8, t.Left + 2, t.Top + 2, t.Right - 3, t.Bottom - 2, t.Top + 13,
                     t.AlignRight))
        FRun->ShowClipped(t.Utf8, t.Left + 2, t.Top + 2, t.Right - t.Left - 4, t.Bottom - t.Top - 4,
                          t.AlignRight ? t.Right - 3 : t.Left + 2, t.Top + 13, t.AlignRight);
    FRun->Show();
    const double half = FBorderWidth / 2.0;
    cairo_set_source_rgb(FCr, 1, 1, 1);
    cairo_set_line_width(FCr, FBorderWidth);
    for (const TCairoCardPage::TBox& f : FFrames)
      cairo_rectangle(FCr, f.Left + half, f.Top + half, f.Right - f.Left - FBorderWidth,
                      f.Bottom - f.Top - FBorderWidth);
    cairo_stroke(FCr);
    cairo_set_source_rgb(FCr, 0xF0 / 255.0, 0xF0 / 255.0, 0xF0 / 255.0);
    for (const TCairoCardPage::TBox& r : FSeparators)
      cairo_rectangle(FCr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    cairo_fill(FCr);
    cairo_surface_flush(FSurface);
  }

private:
  std::vector<TCairoCardPage::TBox> FFrames;
  std::vector<TCairoCardPage::TText> FTexts;
  std::vector<TCairoCardPage::TBox> FSeparators;
  int FBorderWidth;
  std::optional<TCairoGlyphRun> FRun;
};
