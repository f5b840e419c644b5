// Fonts and text: realisation through fontconfig and cairo's FreeType backend with the face-name
// substitution table, per-byte glyph and advance tables per realised font (Windows-1254 is mapped
// to glyphs once, when the font is realised), TextOut/ExtTextOut, extents, metrics, tabbed text
// and DrawText.

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Gdi_internal.h"
#include "platform/rtl/Exceptions.h"

using namespace detail;

namespace {
int TestFontGeneration = 1;
bool TestFontOn = false;

struct TSubst {
  const char* From;
  const char* To;
};
// Windows face names to metric-compatible free faces.
const TSubst FaceSubstitutes[] = {
    {"arial", "Liberation Sans"},
    {"tahoma", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"ms shell dlg 2", "Liberation Sans"},
    {"segoe ui", "Liberation Sans"},
    {"system", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"small fonts", "Liberation Sans"},
    {"default", "Liberation Sans"},
    {"", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"georgia", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"lucida console", "Liberation Mono"},
    {"fixedsys", "Liberation Mono"},
    {"terminal", "Liberation Mono"},
    {"consolas", "Liberation Mono"},
    {"verdana", "DejaVu Sans"},
    {"symbol", "DejaVu Sans"},
    {"wingdings", "DejaVu Sans"},
    {"marlett", "DejaVu Sans"},
};

AnsiString LowerAscii(const char* S) {
  AnsiString r(S);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

const char* SubstituteFace(const char* Face) {
  AnsiString l = LowerAscii(Face);
  for (const TSubst& s : FaceSubstitutes)
    if (l == s.From) return s.To;
  return Face;
}

bool IsNarrowTestByte(Byte B) {
  return std::strchr("il.,:;!|'I", B) != nullptr && B != 0 ? true : B == 0xFD;
}
bool IsWideTestByte(Byte B) { return B != 0 && std::strchr("MWmw", B) != nullptr; }

void FillTestFont(TRealFont& F, const LOGFONT& Log) {
  int s = Log.lfHeight == 0 ? 12 : int(std::min<long long>(std::llabs(Log.lfHeight), 16384));
  F.Test = true;
  F.EmSize = s;
  F.Height = s;
  F.Ascent = s - s / 4;
  F.Descent = s / 4;
  int extra = F.Bold ? 1 : 0;
  for (int b = 0; b < 256; ++b) {
    int adv = s / 2;
    if (IsNarrowTestByte(Byte(b))) adv = std::max(1, s / 4);
    else if (IsWideTestByte(Byte(b))) adv = s;
    F.Advance[b] = adv + extra;
  }
  F.AveWidth = s / 2 + extra;
  F.MaxWidth = s + extra;
}

FT_Library FreeTypeLib() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// Realised fonts shared between font objects of equal description.
using TFontKey = std::tuple<std::string, int, int, bool, int>;
std::map<TFontKey, std::weak_ptr<TRealFont>>& FontCache() {
  static auto* c = new std::map<TFontKey, std::weak_ptr<TRealFont>>;
  return *c;
}

// The fonts realised last stay realised after their last font object goes: a canvas that
// switches between a few fonts (a grid painting cell after cell, each with its style's font)
// then realises each once, not at every switch. Realising asks fontconfig and measures every
// glyph, which costs far more than the text drawn with it.
constexpr size_t KeptFonts = 32;
std::deque<std::shared_ptr<TRealFont>>& KeptFontList() {
  static auto* k = new std::deque<std::shared_ptr<TRealFont>>;
  return *k;
}

int GRealisedFonts = 0;

std::shared_ptr<TRealFont> Keep(std::shared_ptr<TRealFont> F) {
  auto& kept = KeptFontList();
  kept.push_front(F);
  if (kept.size() > KeptFonts) kept.pop_back();
  ++GRealisedFonts;
  return F;
}

cairo_font_face_t* MatchFace(const char* Family, bool Bold, bool Italic, double PixelSize) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family));
  FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pat, FC_PIXEL_SIZE, PixelSize);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match) throw EInvalidOperation(AnsiString("No font found for ") + Family);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

cairo_scaled_font_t* ScaledFont(cairo_font_face_t* Face, double Size) {
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, Size, Size);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(Face, &fm, &ctm, opt);
  cairo_font_options_destroy(opt);
  return sf;
}

std::shared_ptr<TRealFont> Realise(const LOGFONT& Log) {
  bool bold = Log.lfWeight >= FW_SEMIBOLD;
  bool italic = Log.lfItalic != 0;
  const char* family = SubstituteFace(Log.lfFaceName);
  const bool symbol = IsSymbolFace(Log.lfFaceName);
  TFontKey key{symbol       ? std::string("\x02symbol")
               : TestFontOn ? std::string("\x01test")
                            : std::string(family),
               Log.lfHeight, bold ? 1 : 0, italic, TestFontGeneration};
  auto& cache = FontCache();
  auto it = cache.find(key);
  if (it != cache.end())
    if (auto sp = it->second.lock()) return sp;
  auto f = std::make_shared<TRealFont>();
  f->Generation = TestFontGeneration;
  f->Bold = bold;
  f->Italic = italic;
  f->Weight = bold ? FW_BOLD : FW_NORMAL;
  f->Face = Log.lfFaceName[0] ? AnsiString(Log.lfFaceName) : AnsiString("MS Sans Serif");
  if (symbol) {
    // Every glyph fills the em square: the cell height is the em, the baseline at its bottom.
    int em = Log.lfHeight == 0 ? 13 : int(std::min<long long>(std::llabs(Log.lfHeight), 16384));
    f->Symbol = true;
    f->EmSize = f->Height = f->Ascent = f->AveWidth = f->MaxWidth = em;
    for (int b = 0; b < 256; ++b) f->Advance[b] = em;
    cache[key] = f;
    return Keep(f);
  }
  if (TestFontOn) {
    FillTestFont(*f, Log);
    cache[key] = f;
    return Keep(f);
  }
  FreeTypeLib();
  // Heights past what a font engine can scale to (a stored Font.Size = 100000) are realised at
  // the largest em size kept: taller than any display, and drawable.
  constexpr double MaxEm = 16384;
  double em = Log.lfHeight < 0 ? std::min(-double(Log.lfHeight), MaxEm) : 12;
  cairo_font_face_t* face = MatchFace(family, bold, italic, em);
  cairo_scaled_font_t* probe = ScaledFont(face, em);
  FT_Face ft = cairo_ft_scaled_font_lock_face(probe);
  int upem = 2048, winA = 1854, winD = 434, avg = 0, lineGap = 0, hA = 0, hD = 0, bbox = 0;
  if (ft) {
    upem = ft->units_per_EM ? ft->units_per_EM : 2048;
    bbox = int(ft->bbox.xMax - ft->bbox.xMin);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    if (os2 && os2->version != 0xFFFF) {
      winA = os2->usWinAscent;
      winD = os2->usWinDescent;
      avg = os2->xAvgCharWidth;
    } else {
      winA = ft->ascender;
      winD = -ft->descender;
    }
    if (hhea) {
      lineGap = hhea->Line_Gap;
      hA = hhea->Ascender;
      hD = hhea->Descender;
    }
  }
  cairo_ft_scaled_font_unlock_face(probe);
  if (Log.lfHeight > 0) {
    // A positive height is the cell height: ascent plus descent.
    em = std::min(double(Log.lfHeight) * upem / std::max(1, winA + winD), MaxEm);
  }
  cairo_scaled_font_destroy(probe);
  f->Scaled = ScaledFont(face, em);
  cairo_font_face_destroy(face);
  if (cairo_scaled_font_status(f->Scaled) != CAIRO_STATUS_SUCCESS)
    throw EInvalidOperation("Cannot realise a font");
  f->EmSize = int(std::lround(em));
  f->Ascent = int(std::lround(double(winA) * em / upem));
  f->Descent = int(std::lround(double(winD) * em / upem));
  f->Height = f->Ascent + f->Descent;
  f->InternalLeading = std::max(0, f->Height - f->EmSize);
  f->ExternalLeading =
      std::max(0, int(std::lround(double(lineGap - ((winA + winD) - (hA - hD))) * em / upem)));
  f->MaxWidth = int(std::lround(double(bbox) * em / upem));
  // Per-byte glyphs and advances.
  FT_Face ft2 = cairo_ft_scaled_font_lock_face(f->Scaled);
  for (int b = 0; b < 256; ++b) {
    char16_t u = cp1254::ToUnicode(Byte(b));
    unsigned long g = ft2 ? FT_Get_Char_Index(ft2, u) : 0;
    f->Glyph[b] = g;
    FT_Fixed units = 0;
    if (ft2 && FT_Get_Advance(ft2, FT_UInt(g), FT_LOAD_NO_SCALE, &units) == 0)
      f->NaturalAdvance[b] = double(units) * em / upem;
  }
  cairo_ft_scaled_font_unlock_face(f->Scaled);
  for (int b = 0; b < 256; ++b) {
    cairo_glyph_t gl = {f->Glyph[b], 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(f->Scaled, &gl, 1, &ext);
    f->Ink[b] = {ext.x_bearing, ext.y_bearing, ext.width, ext.height};
    f->Advance[b] = b < 0x20 && f->Glyph[b] == 0 ? 0 : int(std::lround(ext.x_advance));
    if (f->Advance[b] == 0) f->NaturalAdvance[b] = 0;
  }
  f->AveWidth = avg ? int(std::lround(double(avg) * em / upem)) : f->Advance[Byte('x')];
  cache[key] = f;
  return Keep(f);
}

} // namespace

void UseFixedMetricTestFont(bool On) {
  if (TestFontOn == On) return;
  TestFontOn = On;
  ++TestFontGeneration;
}
bool FixedMetricTestFontInUse() { return TestFontOn; }
int RealisedFontCount() { return GRealisedFonts; }

namespace detail {
TRealFont& RealFontOf(TFontObj* F) {
  if (!F) F = FontOf(GetStockObject(SYSTEM_FONT));
  if (!F->Real || F->Real->Generation != TestFontGeneration) F->Real = Realise(F->Log);
  return *F->Real;
}
TRealFont& RealFontOf(TDC& DC) { return RealFontOf(FontOf(DC.S.Font)); }

int TextWidthOf(TRealFont& Font, const char* Text, int Count) {
  int w = 0;
  const auto* p = reinterpret_cast<const Byte*>(Text);
  for (int i = 0; i < Count; ++i) w += Font.Advance[p[i]];
  return w;
}

// X, Y: the run's start on the baseline, in logical units. Font sizes and advances are logical
// units too, so under a mapping mode the run is scaled from logical to surface pixels as a whole.
void DrawGlyphRun(TDC& DC, TRealFont& Font, int X, int Y, const char* Text, int Count,
                  const int* Dx, COLORREF Color) {
  if (Count <= 0 || !DC.Surface) return;
  const auto* p = reinterpret_cast<const Byte*>(Text);
  const bool mapped = DC.S.MapMode != MM_TEXT;
  if (Font.Symbol) {
    const int em = mapped && DC.S.WinExt.cy != 0
                       ? std::max(1, int(int64_t(Font.EmSize) * std::abs(DC.S.VpExt.cy) /
                                         std::abs(DC.S.WinExt.cy)))
                       : Font.EmSize;
    int x = X;
    for (int i = 0; i < Count; ++i) {
      const TPoint at = LPtoSurface(DC, TPoint(x, Y - Font.Ascent));
      DrawSymbolGlyph(DC, at.X, at.Y, em, p[i], Color);
      x += Dx ? Dx[i] : Font.Advance[p[i]];
    }
    return;
  }
  if (Font.Test) {
    TPaintSource s;
    s.Pixel = ColorToPixel(Color);
    int x = X;
    for (int i = 0; i < Count; ++i) {
      int adv = Dx ? Dx[i] : Font.Advance[p[i]];
      if (p[i] > 0x20)
        FillSurfaceRect(
            DC, LRectToSurface(DC, TRect(x, Y - Font.Ascent, x + Font.Advance[p[i]] - 1, Y)), s);
      x += adv;
    }
    return;
  }
  cairo_glyph_t stack[128];
  std::vector<cairo_glyph_t> heap;
  cairo_glyph_t* g = stack;
  if (Count > 128) {
    heap.resize(size_t(Count));
    g = heap.data();
  }
  // Glyph positions relative to the run's start; the start itself goes through the mapping.
  const TPoint origin = LPtoSurface(DC, TPoint(X, Y));
  // On a screen or bitmap surface without a mapping the context's matrix is the identity: the
  // glyphs are placed at their surface pixels at once, with no matrix saved, moved and restored
  // for each run. Every other user of the context sets its own source first. A DC that holds
  // its texts (a window's paint) gathers them instead, as a printer page does.
  const bool hold = DC.HoldsTexts && !mapped && !DC.Printer && HasPixels(DC);
  const bool direct = !mapped && !DC.Printer && !hold;
  // On a vector surface (a printer's document) the glyphs of a run without given spacing stand
  // at the font's own advances: the document then holds the run as one plain string, where
  // advances rounded to whole units would put an adjustment between every two glyphs. The run
  // keeps its start, and its width differs from the rounded sum by less than a unit a glyph.
  const bool natural = !Dx && !direct && !HasPixels(DC);
  double x = direct ? origin.X : 0;
  const double y = direct ? origin.Y : 0;
  // The run's ink, as cairo_scaled_font_glyph_extents finds it: the union of the boxes of the
  // glyphs that have ink, each at its place.
  bool inked = false;
  double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
  int n = 0;
  for (int i = 0; i < Count; ++i) {
    if (Font.Glyph[p[i]] != 0 || p[i] >= 0x20) {
      g[n].index = Font.Glyph[p[i]];
      g[n].x = x;
      g[n].y = y;
      ++n;
      const TRealFont::TInk& ink = Font.Ink[p[i]];
      if (ink.Width != 0 && ink.Height != 0) {
        const double left = ink.X + x, right = left + ink.Width;
        const double top = ink.Y + y, bottom = top + ink.Height;
        if (!inked) {
          inkLeft = left, inkTop = top, inkRight = right, inkBottom = bottom;
          inked = true;
        } else {
          inkLeft = std::min(inkLeft, left), inkTop = std::min(inkTop, top);
          inkRight = std::max(inkRight, right), inkBottom = std::max(inkBottom, bottom);
        }
      }
    }
    x += Dx ? Dx[i] : natural ? Font.NaturalAdvance[p[i]] : Font.Advance[p[i]];
  }
  if (direct) {
    cairo_t* cr = ContextOf(DC);
    cairo_set_source_rgb(cr, (Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0,
                         ((Color >> 16) & 0xFF) / 255.0);
    cairo_set_scaled_font(cr, Font.Scaled);
    cairo_show_glyphs(cr, g, n);
    return;
  }
  const double sx = mapped ? double(DC.S.VpExt.cx) / DC.S.WinExt.cx : 1.0;
  const double sy = mapped ? double(DC.S.VpExt.cy) / DC.S.WinExt.cy : 1.0;
  // On a printer page a run inside the clip, or cut by a clip of one rectangle, joins the runs
  // held back in its font and colour (and that rectangle).
  if (hold || !HasPixels(DC)) {
    cairo_text_extents_t ink{};
    if (inked && n > 0) {
      ink.x_bearing = inkLeft - g[0].x;
      ink.y_bearing = inkTop - g[0].y;
      ink.width = inkRight - inkLeft;
      ink.height = inkBottom - inkTop;
    }
    if (BatchGlyphs(DC, Font, origin, sx, sy, g, n, ink, Color)) return;
  }
  cairo_t* cr = ContextOf(DC);
  cairo_save(cr);
  cairo_translate(cr, origin.X, origin.Y);
  if (mapped) cairo_scale(cr, sx, sy);
  cairo_set_source_rgb(cr, (Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0,
                       ((Color >> 16) & 0xFF) / 255.0);
  cairo_set_scaled_font(cr, Font.Scaled);
  cairo_show_glyphs(cr, g, n);
  cairo_restore(cr);
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
namespace {
int RunWidth(TDC& dc, TRealFont& f, const char* Text, int Count) {
  int w = TextWidthOf(f, Text, Count) + dc.S.CharExtra * Count;
  if (dc.S.BreakExtra && dc.S.BreakCount) {
    int spaces = 0;
    for (int i = 0; i < Count; ++i) spaces += Text[i] == ' ';
    w += dc.S.BreakExtra * std::min(spaces, dc.S.BreakCount) / dc.S.BreakCount;
  }
  return w;
}

// Whether OutputText draws a run at (X, Y) as the glyph run alone from (X, Y + ascent): on a
// transparent background, aligned at its top left, no spacing added, not rotated, neither
// underlined nor struck out.
bool IsPlainRun(const TDC& dc, const TFontObj* fo, const TRealFont& f) {
  const bool rotated = fo && fo->Log.lfEscapement % 3600 != 0 && !f.Test && !f.Symbol;
  return dc.S.BkMode == TRANSPARENT && dc.S.TextAlign == (TA_LEFT | TA_TOP | TA_NOUPDATECP) &&
         !dc.S.CharExtra && !(dc.S.BreakExtra && dc.S.BreakCount) && !rotated &&
         !(fo && (fo->Log.lfUnderline || fo->Log.lfStrikeOut));
}

// Text output at a logical reference point, honouring alignment, escapement, the background
// mode, underline and strike-out, in the DC's realised font F (RealFontOf, which the callers have
// at hand). Returns the advance in logical units.
int OutputText(TDC& dc, TRealFont& f, int X, int Y, UINT Options, const TRect* Clip,
               const char* Text, int Count, const int* Dx) {
  TFontObj* fo = FontOf(dc.S.Font);
  const LOGFONT& lf = fo ? fo->Log : LOGFONT();
  int width = 0;
  std::vector<int> dx;
  bool needDx = dc.S.CharExtra || (dc.S.BreakExtra && dc.S.BreakCount);
  if (Dx) {
    for (int i = 0; i < Count; ++i) width += Dx[i];
  } else if (needDx) {
    dx.resize(size_t(Count));
    int extraLeft = dc.S.BreakExtra, breaks = dc.S.BreakCount;
    for (int i = 0; i < Count; ++i) {
      dx[i] = f.Advance[Byte(Text[i])] + dc.S.CharExtra;
      if (Text[i] == ' ' && breaks > 0) {
        int e = extraLeft / breaks;
        dx[i] += e;
        extraLeft -= e;
        --breaks;
      }
      width += dx[i];
    }
    Dx = dx.data();
  } else {
    width = TextWidthOf(f, Text, Count);
  }
  UINT align = dc.S.TextAlign;
  TPoint ref = (align & TA_UPDATECP) ? dc.S.CurPos : TPoint(X, Y);
  double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
  bool rotated = lf.lfEscapement % 3600 != 0 && !f.Test && !f.Symbol;
  int h = align & (TA_BASELINE | TA_BOTTOM);
  int baseOff = h == TA_BASELINE ? 0 : h == TA_BOTTOM ? -f.Descent : f.Ascent;
  int hOff = (align & TA_CENTER) == TA_CENTER  ? -width / 2
             : (align & TA_CENTER) == TA_RIGHT ? -width
                                               : 0;

  int saved = 0;
  HDC self(dc.Handle);
  if (Clip && (Options & ETO_CLIPPED)) {
    saved = SaveDC(self);
    IntersectClipRect(self, Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
  }
  if (Clip && (Options & ETO_OPAQUE)) {
    TPaintSource s;
    s.Pixel = ColorToPixel(dc.S.BkColor);
    FillSurfaceRect(dc, LRectToSurface(dc, *Clip), s);
  }
  if (!rotated) {
    // Logical units: the font's metrics are; the fills go through the mapping.
    int bx = ref.X + hOff, by = ref.Y + baseOff;
    if (dc.S.BkMode == OPAQUE && !(Options & ETO_OPAQUE)) {
      TPaintSource s;
      s.Pixel = ColorToPixel(dc.S.BkColor);
      FillSurfaceRect(dc, LRectToSurface(dc, TRect(bx, by - f.Ascent, bx + width, by + f.Descent)),
                      s);
    }
    DrawGlyphRun(dc, f, bx, by, Text, Count, Dx, dc.S.TextColor);
    TPaintSource s;
    s.Pixel = ColorToPixel(dc.S.TextColor);
    int thick = std::max(1, f.EmSize / 14);
    if (lf.lfUnderline)
      FillSurfaceRect(dc, LRectToSurface(dc, TRect(bx, by + 1, bx + width, by + 1 + thick)), s);
    if (lf.lfStrikeOut) {
      int sy = by - f.Ascent / 3;
      FillSurfaceRect(dc, LRectToSurface(dc, TRect(bx, sy, bx + width, sy + thick)), s);
    }
  } else {
    // Rotated: drawn about the reference point on the surface.
    const TPoint p = LPtoSurface(dc, ref);
    cairo_t* cr = ContextOf(dc);
    cairo_save(cr);
    cairo_translate(cr, p.X, p.Y);
    if (dc.S.MapMode != MM_TEXT)
      cairo_scale(cr, double(dc.S.VpExt.cx) / dc.S.WinExt.cx,
                  double(dc.S.VpExt.cy) / dc.S.WinExt.cy);
    cairo_rotate(cr, -angle);
    if (dc.S.BkMode == OPAQUE) {
      COLORREF b = dc.S.BkColor;
      cairo_set_source_rgb(cr, (b & 0xFF) / 255.0, ((b >> 8) & 0xFF) / 255.0,
                           ((b >> 16) & 0xFF) / 255.0);
      cairo_rectangle(cr, hOff, baseOff - f.Ascent, width, f.Height);
      cairo_fill(cr);
    }
    std::vector<cairo_glyph_t> g;
    double gx = hOff;
    for (int i = 0; i < Count; ++i) {
      g.push_back({f.Glyph[Byte(Text[i])], gx, double(baseOff)});
      gx += Dx ? Dx[i] : f.Advance[Byte(Text[i])];
    }
    COLORREF c = dc.S.TextColor;
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                         ((c >> 16) & 0xFF) / 255.0);
    cairo_set_scaled_font(cr, f.Scaled);
    cairo_show_glyphs(cr, g.data(), int(g.size()));
    cairo_restore(cr);
  }
  if (saved) RestoreDC(self, saved);
  if (align & TA_UPDATECP) {
    int adv = rotated ? int(std::lround(width * std::cos(angle))) : width;
    dc.S.CurPos.X += adv;
  }
  return width;
}
} // namespace

BOOL ExtTextOut(HDC DC, int X, int Y, UINT Options, const TRect* R, const char* Text, int Count,
                const int* Dx) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  if (!Text) Count = 0;
  if (Count < 0) return 0;
  Record(*dc, "ExtTextOut", {X, Y, int(Options)}, dc->S.TextColor, Text, Count);
  if (Count == 0) {
    if (R && (Options & ETO_OPAQUE)) {
      TPaintSource s;
      s.Pixel = ColorToPixel(dc->S.BkColor);
      FillSurfaceRect(*dc, LRectToSurface(*dc, *R), s);
    }
    return 1;
  }
  OutputText(*dc, RealFontOf(*dc), X, Y, Options, R, Text, Count, Dx);
  return 1;
}

BOOL TextOut(HDC DC, int X, int Y, const char* Text, int Count) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  Record(*dc, "TextOut", {X, Y}, dc->S.TextColor, Text, Count);
  TRecordScope scope(*dc);
  return ExtTextOut(DC, X, Y, 0, nullptr, Text, Count, nullptr);
}

BOOL GetTextExtentPoint32(HDC DC, const char* Text, int Count, TSize* Size) {
  TDC* dc = LookupDC(DC);
  if (!dc || !Size || Count < 0) return 0;
  TRealFont& f = RealFontOf(*dc);
  Size->cx = Text ? RunWidth(*dc, f, Text, Count) : 0;
  Size->cy = f.Height;
  return 1;
}

BOOL GetTextExtentExPoint(HDC DC, const char* Text, int Count, int MaxExtent, int* Fit, int* Dx,
                          TSize* Size) {
  TDC* dc = LookupDC(DC);
  if (!dc || Count < 0) return 0;
  TRealFont& f = RealFontOf(*dc);
  int w = 0, fit = 0;
  for (int i = 0; i < Count; ++i) {
    w += f.Advance[Byte(Text[i])] + dc->S.CharExtra;
    if (Dx) Dx[i] = w;
    if (w <= MaxExtent) fit = i + 1;
  }
  if (Fit) *Fit = fit;
  if (Size) *Size = TSize(w, f.Height);
  return 1;
}

namespace {
// The metrics of a font object (the system font's for none), as a DC with it selected gives them.
void FillTextMetrics(TFontObj* fo, TEXTMETRIC* M) {
  TRealFont& f = RealFontOf(fo);
  *M = TEXTMETRIC{};
  M->tmHeight = f.Height;
  M->tmAscent = f.Ascent;
  M->tmDescent = f.Descent;
  M->tmInternalLeading = f.InternalLeading;
  M->tmExternalLeading = f.ExternalLeading;
  M->tmAveCharWidth = f.AveWidth;
  M->tmMaxCharWidth = f.MaxWidth;
  M->tmWeight = fo ? (fo->Log.lfWeight ? fo->Log.lfWeight : FW_NORMAL) : FW_NORMAL;
  M->tmDigitizedAspectX = M->tmDigitizedAspectY = 96;
  M->tmFirstChar = 0x20;
  M->tmLastChar = char(0xFF);
  M->tmDefaultChar = 0x1F;
  M->tmBreakChar = 0x20;
  M->tmItalic = fo ? fo->Log.lfItalic : 0;
  M->tmUnderlined = fo ? fo->Log.lfUnderline : 0;
  M->tmStruckOut = fo ? fo->Log.lfStrikeOut : 0;
  // TMPF_FIXED_PITCH set means variable pitch, as on Windows.
  bool mono = !f.Test && f.Advance[Byte('i')] == f.Advance[Byte('W')];
  M->tmPitchAndFamily = Byte(TMPF_TRUETYPE | TMPF_VECTOR | (mono ? 0 : TMPF_FIXED_PITCH));
  M->tmCharSet =
      fo && fo->Log.lfCharSet != DEFAULT_CHARSET ? fo->Log.lfCharSet : Byte(TURKISH_CHARSET);
}
} // namespace

BOOL GetTextMetrics(HDC DC, TEXTMETRIC* M) {
  TDC* dc = LookupDC(DC);
  if (!dc || !M) return 0;
  FillTextMetrics(FontOf(dc->S.Font), M);
  return 1;
}

BOOL GetCharWidth32(HDC DC, unsigned First, unsigned Last, int* Widths) {
  TDC* dc = LookupDC(DC);
  if (!dc || !Widths || First > Last || Last > 255) return 0;
  TRealFont& f = RealFontOf(*dc);
  // One block copy: the report's text layout asks for all 256 widths for every text it draws.
  std::memcpy(Widths, f.Advance + First, (Last - First + 1) * sizeof(int));
  return 1;
}

std::vector<AnsiString> GetFontFaceNames() {
  // Windows faces as written; those of the substitution table are the ones realised.
  static const char* const Candidates[] = {"Arial",         "Consolas",
                                           "Courier",       "Courier New",
                                           "Fixedsys",      "Georgia",
                                           "Helvetica",     "Lucida Console",
                                           "Marlett",       "Microsoft Sans Serif",
                                           "MS Sans Serif", "MS Serif",
                                           "MS Shell Dlg",  "MS Shell Dlg 2",
                                           "Segoe UI",      "Small Fonts",
                                           "Symbol",        "System",
                                           "Tahoma",        "Terminal",
                                           "Times",         "Times New Roman",
                                           "Verdana",       "Wingdings"};
  std::vector<AnsiString> v;
  for (const char* n : Candidates)
    if (SubstituteFace(n) != n) v.push_back(n);
  return v;
}

int GetTextFace(HDC DC, int Count, char* Face) {
  TDC* dc = LookupDC(DC);
  if (!dc) return 0;
  TRealFont& f = RealFontOf(*dc);
  if (!Face) return int(f.Face.size()) + 1;
  if (Count <= 0) return 0;
  int n = std::min<int>(Count - 1, int(f.Face.size()));
  std::memcpy(Face, f.Face.data(), size_t(n));
  Face[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Tabbed text
namespace {
// Width of the text with tabs expanded to the given stops (logical units from Origin). With no
// stops, tabs are every 8 average character widths; one stop gives a regular interval.
int NextTabStop(int X, int Count, const int* Stops, int Default) {
  if (Count <= 0 || !Stops) return (X / Default + 1) * Default;
  if (Count == 1) {
    int step = std::abs(Stops[0]) > 0 ? std::abs(Stops[0]) : Default;
    return (X / step + 1) * step;
  }
  for (int i = 0; i < Count; ++i)
    if (std::abs(Stops[i]) > X) return std::abs(Stops[i]);
  return (X / Default + 1) * Default;
}

int TabbedRun(TDC& dc, TRealFont& f, int X, int Y, const char* Text, int Count, int TabCount,
              const int* Stops, int Origin, bool Draw) {
  int def = 8 * std::max(1, f.AveWidth);
  int x = 0, start = 0;
  for (int i = 0; i <= Count; ++i) {
    if (i < Count && Text[i] != '\t') continue;
    int w = RunWidth(dc, f, Text + start, i - start);
    if (Draw && i > start)
      OutputText(dc, f, X + x, Y, 0, nullptr, Text + start, i - start, nullptr);
    x += w;
    if (i < Count) {
      int next = NextTabStop(X + x - Origin, TabCount, Stops, def) + Origin - X;
      if (Draw && dc.S.BkMode == OPAQUE) {
        TPaintSource s;
        s.Pixel = ColorToPixel(dc.S.BkColor);
        TPoint a = LPtoSurface(dc, TPoint(X + x, Y));
        FillSurfaceRect(dc, TRect(a.X, a.Y, a.X + (next - x), a.Y + f.Height), s);
      }
      x = next;
    }
    start = i + 1;
  }
  return x;
}
} // namespace

long TabbedTextOut(HDC DC, int X, int Y, const char* Text, int Count, int TabCount,
                   const int* TabStops, int TabOrigin) {
  TDC* dc = LookupDC(DC);
  if (!dc || !Text || Count < 0) return 0;
  Record(*dc, "TabbedTextOut", {X, Y}, dc->S.TextColor, Text, Count);
  TRecordScope scope(*dc);
  TRealFont& f = RealFontOf(*dc);
  int w = TabbedRun(*dc, f, X, Y, Text, Count, TabCount, TabStops, TabOrigin, true);
  return long(DWORD(w) | (DWORD(f.Height) << 16));
}

// ---------------------------------------------------------------------------------------------
// Text of a report's cells on a printer page (GdiPrinter.h)
namespace {
// A printer DC whose calls nobody records, with Font in its font's place while alive: the font
// is put back before anything else can see the DC (no reference is taken for so short a stay).
class TPrinterFontInPlace {
public:
  TPrinterFontInPlace(HDC DC, HFONT Font) {
    TDC* dc = LookupDC(DC);
    TFontObj* f = FontOf(Font);
    if (!dc || !dc->Surface || HasPixels(*dc) || dc->Recorder || !f || f->DeletePending) return;
    FDC = dc;
    FFont = f;
    FOld = dc->S.Font;
    dc->S.Font = Font;
  }
  ~TPrinterFontInPlace() {
    if (FDC) FDC->S.Font = FOld;
  }
  TPrinterFontInPlace(const TPrinterFontInPlace&) = delete;
  TPrinterFontInPlace& operator=(const TPrinterFontInPlace&) = delete;
  TDC* DC() const { return FDC; }
  TFontObj* Font() const { return FFont; }
  TRealFont& Real() const { return RealFontOf(FFont); }

private:
  TDC* FDC = nullptr;
  TFontObj* FFont = nullptr;
  HFONT FOld;
};
} // namespace

bool GetPrinterTextMetrics(HDC DC, HFONT Font, TEXTMETRIC* Metrics) {
  TPrinterFontInPlace font(DC, Font);
  if (!font.DC() || !Metrics) return false;
  FillTextMetrics(font.Font(), Metrics);
  return true;
}

bool GetPrinterCharWidths(HDC DC, HFONT Font, unsigned First, unsigned Last, int* Widths) {
  TPrinterFontInPlace font(DC, Font);
  if (!font.DC() || !Widths || First > Last || Last > 255) return false;
  std::memcpy(Widths, font.Real().Advance + First, (Last - First + 1) * sizeof(int));
  return true;
}

bool PrinterTextOut(HDC DC, HFONT Font, COLORREF Color, const TRect& Band, int X, int Y,
                    const char* Text, int Count, bool ExpandTabs) {
  TPrinterFontInPlace font(DC, Font);
  TDC* dc = font.DC();
  if (!dc || !Text || Count < 0) return false;
  TDCState& s = dc->S;
  const COLORREF color = s.TextColor;
  const int mode = s.BkMode;
  const UINT align = s.TextAlign;
  s.TextColor = Color & 0xFFFFFF;
  s.BkMode = TRANSPARENT;
  s.TextAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  if (LRectVisible(*dc, Band)) {
    TRealFont& f = font.Real();
    // A run with nothing but its glyphs to draw goes to them at once.
    if (Count > 0 && IsPlainRun(*dc, font.Font(), f) &&
        (!ExpandTabs || !std::memchr(Text, '\t', size_t(Count))))
      DrawGlyphRun(*dc, f, X, Y + f.Ascent, Text, Count, nullptr, s.TextColor);
    else if (ExpandTabs) TabbedRun(*dc, f, X, Y, Text, Count, 0, nullptr, X, true);
    else if (Count > 0) OutputText(*dc, f, X, Y, 0, nullptr, Text, Count, nullptr);
  }
  s.TextColor = color;
  s.BkMode = mode;
  s.TextAlign = align;
  return true;
}

DWORD GetTabbedTextExtent(HDC DC, const char* Text, int Count, int TabCount, const int* TabStops) {
  TDC* dc = LookupDC(DC);
  if (!dc || !Text || Count < 0) return 0;
  TRealFont& f = RealFontOf(*dc);
  int w = TabbedRun(*dc, f, 0, 0, Text, Count, TabCount, TabStops, 0, false);
  return DWORD(w & 0xFFFF) | (DWORD(f.Height) << 16);
}

// fontconfig keeps a few blocks of its parsed configuration unreachable for the life of the
// process; they are not ours and do not grow. Leak checking of sanitised builds ignores them
// (the hook is called by the leak checker only and is inert otherwise).
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
