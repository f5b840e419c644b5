#pragma once
// The grid-cell page that the drawing benchmarks paint, and its peer painted straight to cairo.
// The page is 1280x800 pixels of 2,000 cells (40 x 50 cells of 32 x 16 pixels); each cell is
// filled, framed, clipped to its text area and given a short Turkish text centred in an
// 11-pixel sans font, the way a grid paints its cells.

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

namespace cellpage {
constexpr int PageW = 1280, PageH = 800, CellW = 32, CellH = 16, Cols = PageW / CellW,
              Rows = PageH / CellH;
inline const std::string CellText = "Sayaç"_a;
} // namespace cellpage

// The peer: the same page through cairo calls alone, on an image surface made once.
class TCairoCellPage {
public:
  TCairoCellPage() {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellpage::PageW, cellpage::PageH);
    FCr = cairo_create(FSurface);
    cairo_select_font_face(FCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(FCr, 11);
    FOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(FOptions, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(FCr, FOptions);
  }
  ~TCairoCellPage() {
    cairo_font_options_destroy(FOptions);
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  TCairoCellPage(const TCairoCellPage&) = delete;
  TCairoCellPage& operator=(const TCairoCellPage&) = delete;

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
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
  cairo_font_options_t* FOptions = nullptr;
  std::string FUtf8 = Cp1254ToUtf8(cellpage::CellText);
};

// The best-fit peer: the widest of many texts measured one by one with cairo's text extents, in
// the cell page's font, on a context made once.
class TCairoTextMeasure {
public:
  TCairoTextMeasure() {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    FCr = cairo_create(FSurface);
    cairo_select_font_face(FCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(FCr, 11);
  }
  ~TCairoTextMeasure() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  TCairoTextMeasure(const TCairoTextMeasure&) = delete;
  TCairoTextMeasure& operator=(const TCairoTextMeasure&) = delete;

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

private:
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};

// The table view's page peer: cells given as rectangles (right and bottom edges outside) with
// their UTF-8 texts, each filled in its grey level (white for data cells, the button face for
// header and indicator cells) and given its text right-aligned in the cell page's font, then
// every right and bottom border line in one stroke, on a 1280x800 surface made once.
class TCairoGridPage {
public:
  struct TCell {
    int Left, Top, Right, Bottom;
    std::string Utf8;
    double Fill = 1;
  };
  explicit TCairoGridPage(std::vector<TCell> ACells) : FCells(std::move(ACells)) {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellpage::PageW, cellpage::PageH);
    FCr = cairo_create(FSurface);
    cairo_select_font_face(FCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(FCr, 11);
  }
  ~TCairoGridPage() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  TCairoGridPage(const TCairoGridPage&) = delete;
  TCairoGridPage& operator=(const TCairoGridPage&) = delete;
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
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};

// The card-view peer: framed cards of caption and value cells and the separators between their
// columns, through cairo calls alone, on an image surface made once.
class TCairoCardPage {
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
        FBorderWidth(ABorderWidth) {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellpage::PageW, cellpage::PageH);
    FCr = cairo_create(FSurface);
    cairo_select_font_face(FCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(FCr, 11);
  }
  ~TCairoCardPage() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  TCairoCardPage(const TCairoCardPage&) = delete;
  TCairoCardPage& operator=(const TCairoCardPage&) = delete;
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
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};
