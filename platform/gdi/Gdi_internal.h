#pragma once
// Internals of the drawing layer shared by its sources and its tests.

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"

class TGdiRecorder;

namespace detail {

struct TRealFont {
  int Generation = 0;
  bool Test = false;
  cairo_scaled_font_t* Scaled = nullptr;
  int EmSize = 12;
  int Height = 0, Ascent = 0, Descent = 0, InternalLeading = 0, ExternalLeading = 0;
  int AveWidth = 0, MaxWidth = 0, Weight = FW_NORMAL;
  bool Bold = false, Italic = false;
  bool Symbol = false; // the symbol font: glyphs drawn as shapes (DrawSymbolGlyph)
  AnsiString Face;
  TRealFont() = default;
  TRealFont(const TRealFont&) = delete;
  TRealFont& operator=(const TRealFont&) = delete;
  int Advance[256] = {};
  // The glyphs' own advances, unhinted and unrounded, in the same units: where text goes to a
  // vector surface, a run placed at these is one plain string in the document.
  double NaturalAdvance[256] = {};
  unsigned long Glyph[256] = {};
  // Each byte's glyph's ink box at the origin (cairo's extents of the glyph alone: bearings and
  // size; zero for a glyph without ink), so that a run's ink is found without asking cairo.
  struct TInk {
    double X = 0, Y = 0, Width = 0, Height = 0;
  } Ink[256];
  ~TRealFont() {
    if (Scaled) cairo_scaled_font_destroy(Scaled);
  }
};

// Every GDI object. SelectCount counts the DC states (current and saved) that hold the object;
// DeleteObject on a selected object only marks it, and the last deselection frees it.
struct TGdiObject {
  explicit TGdiObject(int K) : Kind(K) {}
  virtual ~TGdiObject() = default;
  int Kind;
  int SelectCount = 0;
  bool DeletePending = false;
  bool Stock = false;
  uint32_t Handle = 0;
};

struct TPenObj : TGdiObject {
  TPenObj() : TGdiObject(OBJ_PEN) {}
  int Style = PS_SOLID;
  int Width = 1;
  COLORREF Color = 0;
};

struct TBrushObj : TGdiObject {
  TBrushObj() : TGdiObject(OBJ_BRUSH) {}
  int Style = BS_SOLID;
  COLORREF Color = 0;
  int Hatch = 0;
  // Hatch and pattern brushes: PatternWidth x PatternHeight pixels, row by row (0xFFRRGGBB); a
  // hatch is 8 x 8, a pattern brush keeps its whole bitmap. A monochrome pattern keeps its bits
  // (1 = set = background colour) and takes the DC's text and background colours when used.
  bool Mono = false;
  int PatternWidth = 8, PatternHeight = 8;
  std::vector<uint32_t> Pattern;
  std::vector<uint8_t> Bits;
  // The pattern as a cairo tile for surfaces without pixels, kept for the colours it was made
  // with: a brush filling many areas of a printed page is one image in the document.
  ~TBrushObj() override;
  cairo_surface_t* Tile = nullptr; // owned reference
  uint32_t TileFg = 0, TileBg = 0;
  // A monochrome or hatch pattern in the colours of its latest use.
  std::vector<uint32_t> Colored;
  uint32_t ColoredFg = 0, ColoredBg = 0;
};

struct TFontObj : TGdiObject {
  TFontObj() : TGdiObject(OBJ_FONT) {}
  LOGFONT Log;
  std::shared_ptr<TRealFont> Real; // realised on first use
};

struct TBitmapObj : TGdiObject {
  TBitmapObj() : TGdiObject(OBJ_BITMAP) {}
  ~TBitmapObj() override;
  cairo_surface_t* Surface = nullptr; // ARGB32, owned reference
  int Width = 0, Height = 0;
  int BitsPixel = 32;
  bool Mono() const { return BitsPixel == 1; }
};

struct TRegionObj : TGdiObject {
  TRegionObj() : TGdiObject(OBJ_REGION) {}
  ~TRegionObj() override;
  cairo_region_t* Rgn = nullptr; // owned
};

// Fills and texts a DC without pixels holds back to draw them in few operations
// (GdiPrintBatch.cpp).
struct TPrintBatch;
struct TPrintBatchDeleter {
  void operator()(TPrintBatch* Batch) const;
};

struct TDCState {
  HPEN Pen;
  HBRUSH Brush;
  HFONT Font;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0xFFFFFF;
  int BkMode = OPAQUE;
  int Rop2 = R2_COPYPEN;
  UINT TextAlign = 0;
  TPoint BrushOrg;
  int StretchMode = BLACKONWHITE;
  int PolyFillMode = ALTERNATE;
  int MapMode = MM_TEXT;
  TPoint WinOrg, VpOrg;
  TSize WinExt{1, 1}, VpExt{1, 1};
  TPoint CurPos;
  cairo_region_t* Clip = nullptr; // device coordinates; null: no clip region. Owned.
  int BreakExtra = 0, BreakCount = 0, CharExtra = 0;
};

struct TDC {
  ~TDC();
  TDCState S;
  std::vector<TDCState> Stack;
  HBITMAP Bitmap;                     // memory DCs: the selected bitmap
  cairo_surface_t* Surface = nullptr; // referenced
  TPoint Origin;                      // device (0,0) on the surface
  cairo_region_t* Visible = nullptr;  // device coordinates; null: whole surface. Owned.
  bool Memory = false;
  bool Printer = false;
  int PixelsPerInch = 96;
  TSize PageSize;    // printer DCs: the sheet, device pixels
  TPoint PageOffset; // printer DCs: the printable area's corner on the sheet
  TSize Printable;   // printer DCs: the printable area's size
  std::function<void()> OnDelete;
  TSize ScreenSize; // a memory DC standing for the screen (GetDC(0)): its size; else 0 x 0
  uint32_t Handle = 0;
  ::TGdiRecorder* Recorder = nullptr; // tests: calls are recorded here
  int RecordDepth = 0;                // >0 while a recorded call runs

  // Effective clip in surface coordinates (clip ∩ visible ∩ surface), rebuilt when stale.
  bool ClipStale = true;
  uint64_t ClipVersion = 0;
  std::vector<TRect> ClipRects;
  TRect ClipBounds;
  // cairo context for text and curves; its clip follows ClipVersion.
  cairo_t* Cr = nullptr;
  uint64_t CrClipVersion = ~uint64_t(0);
  // Surfaces without pixels: what is held back, drawn by FlushBatch. On a surface with pixels
  // only texts are held, and only while HoldsTexts (a window's paint).
  std::unique_ptr<TPrintBatch, TPrintBatchDeleter> Batch;
  bool HoldsTexts = false;
};

// Handle tables.
TGdiObject* LookupObject(HGDIOBJ H);
template <class T> T* Lookup(HGDIOBJ H, int Kind) {
  TGdiObject* o = LookupObject(H);
  return o && o->Kind == Kind ? static_cast<T*>(o) : nullptr;
}
inline TPenObj* PenOf(HGDIOBJ H) { return Lookup<TPenObj>(H, OBJ_PEN); }
inline TBrushObj* BrushOf(HGDIOBJ H) { return Lookup<TBrushObj>(H, OBJ_BRUSH); }
inline TFontObj* FontOf(HGDIOBJ H) { return Lookup<TFontObj>(H, OBJ_FONT); }
inline TBitmapObj* BitmapOf(HGDIOBJ H) { return Lookup<TBitmapObj>(H, OBJ_BITMAP); }
inline TRegionObj* RegionOf(HGDIOBJ H) { return Lookup<TRegionObj>(H, OBJ_REGION); }
HGDIOBJ AddObject(TGdiObject* Obj);
TDC* LookupDC(HDC H);
HDC AddDC(TDC* DC);

// The symbol font ("Marlett", any case) and its glyph Ch drawn as a shape in the em square whose
// top-left corner is (X, Top), surface coordinates.
bool IsSymbolFace(const AnsiString& Face);
void DrawSymbolGlyph(TDC& DC, int X, int Top, int Em, Byte Ch, COLORREF Color);

// Clip and coordinates.
// True when the DC's clip region lies inside its surface and its visible region (or is empty):
// the clip in effect is then that region, rectangle for rectangle.
bool ClipRegionIsInEffect(const TDC& DC);
void UpdateClip(TDC& DC);
void InvalidateClip(TDC& DC);
TPoint LPtoSurface(const TDC& DC, TPoint P);         // logical -> surface pixels
TRect LRectToSurface(const TDC& DC, const TRect& R); // normalised
// LRectToSurface of each of Count rectangles, into Out.
void LRectsToSurface(const TDC& DC, const TRect* Rects, TRect* Out, int Count);
bool LRectVisible(TDC& DC, const TRect& R); // RectVisible: R in logical units
int ScaleX(const TDC& DC, int W);
bool IsIdentityMap(const TDC& DC);
cairo_t* ContextOf(TDC& DC);    // with the effective clip applied, the held-back drawing drawn
cairo_t* NewContextOf(TDC& DC); // the context as it stands, made when the DC has none
bool HasPixels(const TDC& DC);  // an image surface: pixel operations possible

// Pixel painting: a source (solid pixel or a pattern of any size aligned to the brush origin)
// combined with the destination by a binary raster operation, inside the effective clip.
struct TPaintSource {
  uint32_t Pixel = 0xFF000000;
  const uint32_t* Pattern = nullptr; // PatternWidth x PatternHeight pixels, row by row, or null
  int PatternWidth = 8, PatternHeight = 8;
  TBrushObj* Brush = nullptr; // the brush of the pattern, which keeps its cairo tile
  uint32_t Fg = 0, Bg = 0;    // the colours a monochrome or hatch pattern was coloured with
  TPoint Org;                 // pattern origin, surface coordinates
  int Rop2 = R2_COPYPEN;
};
// The source of Brush on DC. A monochrome or hatch pattern is coloured in the brush (for the
// colours of its latest use), so the source lives as long as the brush and its next use.
TPaintSource BrushSource(TDC& DC, HBRUSH Brush);
// The pattern pixel at surface position (X, Y); the source's pixel when it has no pattern.
inline uint32_t SourceAt(const TPaintSource& S, int X, int Y) {
  if (!S.Pattern) return S.Pixel;
  int px = (X - S.Org.X) % S.PatternWidth, py = (Y - S.Org.Y) % S.PatternHeight;
  if (px < 0) px += S.PatternWidth;
  if (py < 0) py += S.PatternHeight;
  return S.Pattern[size_t(py) * size_t(S.PatternWidth) + size_t(px)];
}
TPaintSource PenSource(TDC& DC, const TPenObj& Pen);
void FillSurfaceRect(TDC& DC, TRect R, const TPaintSource& Src); // R in surface coordinates
void PlotPixel(TDC& DC, int X, int Y, const TPaintSource& Src);
// Spans produced by scan conversion: row Y, pixels X0..X1-1 (surface coordinates).
struct TSpan {
  int Y, X0, X1;
};
void FillSpans(TDC& DC, const std::vector<TSpan>& Spans, const TPaintSource& Src);

inline uint32_t ColorToPixel(COLORREF C) {
  return 0xFF000000u | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}
inline COLORREF PixelToColor(uint32_t P) {
  return ((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16);
}
uint32_t ApplyRop2(int Rop2, uint32_t P, uint32_t D);
uint32_t ApplyRop3(Byte Rop, uint32_t P, uint32_t S, uint32_t D);

// Scan conversion helpers (pixel centres; right and bottom edges excluded).
void PolygonSpans(const std::vector<std::vector<TPoint>>& Polys, int FillMode,
                  std::vector<TSpan>& Out);
void EllipseSpans(int L, int T, int R, int B, std::vector<TSpan>& Out);
void RoundRectSpans(int L, int T, int R, int B, int W, int H, std::vector<TSpan>& Out);
cairo_region_t* RegionFromSpans(const std::vector<TSpan>& Spans);

// Drawing held back on surfaces without pixels. BatchFill takes a rectangle already cut to the
// clip (surface pixels) in 0xRRGGBB, BatchTileFill one to be filled with Tile repeated from Phase
// (surface pixels, within the tile; the batch keeps its own reference); BatchGlyphs a run whose
// glyphs are placed relative to Origin (surface pixels) in a frame scaled by Sx, Sy, and says false
// when the run is neither inside the clip nor cut by a clip of one rectangle (it must then be
// drawn with the clip). FlushBatch draws what
// is held, DropBatch forgets it (the page it was for is gone).
void BatchFill(TDC& DC, const TRect& R, uint32_t Rgb);
// Solid fills of one colour on a surface without pixels, in surface pixels: each cut to each band
// of the clip and held, one after another.
void HoldSolidFills(TDC& DC, const TRect* Rects, int Count, uint32_t Rgb);
void BatchTileFill(TDC& DC, const TRect& R, cairo_surface_t* Tile, TPoint Phase);
// The repeating source of Tile from Org (surface pixels), as pattern brushes paint.
void SetTileSource(cairo_t* Cr, cairo_surface_t* Tile, TPoint Org);
// Ink is the run's ink as cairo_scaled_font_glyph_extents gives it (bearings and size, in the
// scaled frame), found by the caller from the font's per-glyph boxes.
bool BatchGlyphs(TDC& DC, TRealFont& Font, TPoint Origin, double Sx, double Sy,
                 const cairo_glyph_t* Glyphs, int Count, const cairo_text_extents_t& Ink,
                 COLORREF Color);
void FlushBatch(TDC& DC);
void DropBatch(TDC& DC);
// Draws what is held when anything of it lies under R (surface pixels) inside the clip: a pixel
// operation on R that is not held comes after it.
void FlushBatchUnder(TDC& DC, const TRect& R);

// Recording (tests). Record appends when the DC has a recorder and no recorded call is running;
// TRecordScope marks a recorded call running.
void Record(TDC& DC, const char* Name, std::initializer_list<int> Args, COLORREF Color,
            const char* Text = nullptr, int TextLen = 0);
struct TRecordScope {
  TDC& DC;
  explicit TRecordScope(TDC& D) : DC(D) { ++DC.RecordDepth; }
  ~TRecordScope() { --DC.RecordDepth; }
  TRecordScope(const TRecordScope&) = delete;
  TRecordScope& operator=(const TRecordScope&) = delete;
};
COLORREF BrushColorOf(HBRUSH Brush);
COLORREF PenColorOf(TDC& DC);

// Text internals.
TRealFont& RealFontOf(TDC& DC);
TRealFont& RealFontOf(TFontObj* Font); // the system font's for none
void DrawGlyphRun(TDC& DC, TRealFont& Font, int X, int Y, const char* Text, int Count,
                  const int* Dx,
                  COLORREF Color); // X, Y: surface coordinates of the baseline origin
int TextWidthOf(TRealFont& Font, const char* Text, int Count);

} // namespace detail
