// Text layout: parameters from the flags and the font, lines cut one after another, positioned,
// then either measured into the caller's rectangle or drawn line by line.
//
// Widths are summed from one table of byte advances read once per call, with tabs expanded to
// the default stops as they are met, so a line costs one pass over its bytes however many tabs
// it holds.

#include "printing/engine/dxPSTextOut.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "printing/engine/dxPSTextOut_internal.h"

namespace detail {
namespace {

bool GFarEast = false;

constexpr char CR = '\r', LF = '\n', TAB = '\t';

// The two gray-bar brushes: a checkerboard for normal text, solid for bold text. Made on first
// use and deleted when the program ends.
class TGrayBrushes {
public:
  TGrayBrushes() {
    const Byte checker[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0,
                              0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    const Byte solid[16] = {};
    FNormal = MakeBrush(checker);
    FBold = MakeBrush(solid);
  }
  ~TGrayBrushes() {
    DeleteObject(FNormal);
    DeleteObject(FBold);
  }
  TGrayBrushes(const TGrayBrushes&) = delete;
  TGrayBrushes& operator=(const TGrayBrushes&) = delete;
  HBRUSH Brush(bool Bold) const { return Bold ? FBold : FNormal; }

private:
  static HBRUSH MakeBrush(const Byte* Rows) {
    // Monochrome rows are word-aligned: one byte of pattern and one of padding per row.
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, Rows);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
  }
  HBRUSH FNormal = nullptr, FBold = nullptr;
};

const TGrayBrushes& GrayBrushes() {
  static TGrayBrushes brushes;
  return brushes;
}

// Where a call's text measures its font: the DC's selected font, or on a printer's page the
// call's own font, left unselected (GdiPrinter.h).
struct TFontSource {
  HDC DC;
  HFONT Font; // null: the DC's selected font
  bool Metrics(TEXTMETRIC& M) const {
    M = TEXTMETRIC{};
    return Font ? GetPrinterTextMetrics(DC, Font, &M) : GetTextMetrics(DC, &M);
  }
  bool Widths(unsigned First, unsigned Last, int* Out) const {
    return Font ? GetPrinterCharWidths(DC, Font, First, Last, Out)
                : GetCharWidth32(DC, First, Last, Out);
  }
};

// Widths of runs of bytes of one text in the call's font, tabs expanded from the run's start.
// The tab step and the line height are the call's parameters, read from the font once; the
// widths are read for the span of byte values the text holds (a cell's text, a few letters and
// digits, needs a fraction of the table).
class TTextMeasurer {
public:
  TTextMeasurer(const TFontSource& Source, const TdxTextParams& P, const char* Text, int Count)
      : FTabStep(P.TabStep), FHeight(P.LineHeight), FExpandTabs(P.ExpandTabs) {
    if (Count <= 0) return;
    const auto* bytes = reinterpret_cast<const Byte*>(Text);
    const auto [lo, hi] = std::minmax_element(bytes, bytes + Count);
    if (!Source.Widths(*lo, *hi, FWidths + *lo)) std::fill(FWidths + *lo, FWidths + *hi + 1, 0);
  }
  // The width after the byte C, the run so far being X wide.
  int Advance(int X, char C) const {
    if (C == TAB && FExpandTabs) return (X / FTabStep + 1) * FTabStep;
    return X + FWidths[Byte(C)];
  }
  int Width(const char* Text, int Count) const {
    int x = 0;
    for (int i = 0; i < Count; ++i) x = Advance(x, Text[i]);
    return x;
  }
  int Height() const { return FHeight; }

private:
  int FWidths[256];
  int FTabStep = 8;
  int FHeight = 0;
  bool FExpandTabs;
};

// Logical lengths of one device pixel across and of six down: the smallest step of a line and
// the height under which a text is too small to read, converted together (the axes convert
// apart, so one point serves for both).
struct TLogicalPixels {
  int One, SixDown;
};
TLogicalPixels LogicalPixels(HDC DC) {
  TPoint p[2] = {TPoint(0, 0), TPoint(1, 6)};
  DPtoLP(DC, p, 2);
  return {std::abs(p[1].X - p[0].X), std::abs(p[1].Y - p[0].Y)};
}

// The font is asked once a call: its metrics give the line height (the height of "Wg" is the
// font's cell height), the tab step and the break character; "..." is measured only for a call
// that may end a line in it.
TdxTextParams MakeParams(HDC DC, DWORD Flags, const TEXTMETRIC& tm) {
  TdxTextParams p;
  p.AlignX = TdxTextAlignX(std::min<DWORD>(Flags & dxtoAlignXMask, taDistributeX));
  p.AlignY = TdxTextAlignY((Flags & dxtoAlignYMask) >> dxtoAlignYShift);
  p.WordBreak = Flags & dxtoWordBreak;
  p.SingleLine = Flags & dxtoSingleLine;
  p.ExpandTabs = Flags & dxtoExpandTabs;
  p.EndEllipsis = Flags & dxtoEndEllipsis;
  p.ExternalLeadingOn = Flags & dxtoExternalLeading;
  p.WholeLinesOnly = Flags & dxtoWholeLinesOnly;
  p.NoClip = Flags & dxtoNoClip;
  p.Inset = Flags & dxtoInset;
  p.CharWrap = (Flags & dxtoCharWrap) && GFarEast;
  p.ClampTextLeft = Flags & dxtoClampTextLeft;
  p.ClampTextTop = Flags & dxtoClampTextTop;
  p.CalcRect = Flags & dxtoCalcRect;
  p.ReturnLineCount = Flags & dxtoReturnLineCount;
  p.LineHeight = tm.tmHeight;
  p.TabStep = 8 * std::max(1, int(tm.tmAveCharWidth));
  p.ExternalLeading = p.ExternalLeadingOn ? tm.tmExternalLeading : 0;
  p.LinePitch = p.LineHeight + p.ExternalLeading;
  const TLogicalPixels pixels = LogicalPixels(DC);
  p.OnePixel = std::max(1, pixels.One);
  if (p.EndEllipsis) {
    TSize dots{};
    GetTextExtentPoint32(DC, "...", 3, &dots);
    p.EllipsisWidth = dots.cx;
  }
  p.BreakChar = char(tm.tmBreakChar);
  p.IsBold = tm.tmWeight >= FW_BOLD;
  p.GrayTinyText = (Flags & dxtoGrayTinyText) && p.LineHeight < pixels.SixDown;
  return p;
}

bool IsSpreadAlign(TdxTextAlignX A) { return A == taJustifyX || A == taDistributeX; }

class TLineBuilder {
public:
  TLineBuilder(const TdxTextParams& Params, const TTextMeasurer& Measurer, const char* Text,
               int Count)
      : P(Params), M(Measurer), FText(Text), FCount(Count) {}

  int CharLength(int I) const {
    return GFarEast && I + 1 < FCount && IsDBCSLeadByte(Byte(FText[I])) ? 2 : 1;
  }
  bool IsBreak(char C) const { return C == P.BreakChar || C == TAB; }

  // Cuts the line that starts at Pos; Pos moves past it and the separators after it.
  TdxTextLine Cut(int& Pos, int MaxWidth, bool IsLast) const {
    const bool spread = IsSpreadAlign(P.AlignX);
    const bool wraps = !P.SingleLine && (P.WordBreak || spread);
    const bool ellipsisLine = IsLast && P.EndEllipsis && !P.NoClip && !spread;
    const bool measures = wraps || ellipsisLine || P.SingleLine;
    TdxTextLine line;
    line.Text = Pos;
    int breakCount = 0, breakCountAtLastBreak = 0, lastBreakEnd = -1, width = 0;
    int end = -1;
    bool paragraphEnd = false;
    // Whether width is the line's own, from Pos to its end: so where the line ends at the byte
    // measured last or before the one that ended the paragraph.
    bool widthKnown = measures;
    int i = Pos;
    while (i < FCount) {
      const char c = FText[i];
      const int len = CharLength(i);
      if ((c == CR || c == LF) && !ellipsisLine && !P.SingleLine) {
        end = i;
        paragraphEnd = true;
        break;
      }
      if (IsBreak(c)) {
        ++breakCount;
        lastBreakEnd = i + 1;
        breakCountAtLastBreak = breakCount;
      }
      if (!measures) {
        i += len;
        continue;
      }
      for (int k = 0; k < len; ++k) width = M.Advance(width, FText[i + k]);
      if (width < MaxWidth) {
        i += len;
        continue;
      }
      if (ellipsisLine || P.SingleLine) {
        end = i + len;
        break;
      }
      if (width == MaxWidth && (i + len >= FCount || IsBreak(FText[i + len]))) {
        end = i + len;
        break;
      }
      if (lastBreakEnd > Pos && width > MaxWidth) {
        end = lastBreakEnd;
        breakCount = breakCountAtLastBreak;
        widthKnown = false;
        break;
      }
      if (P.CharWrap && i > Pos) {
        end = i;
        widthKnown = false;
        break;
      }
      i += len;
    }
    if (end < 0) end = FCount;
    line.Length = end - Pos;
    line.BreakCount = breakCount;
    if (spread)
      while (line.Length > 0 && IsBreak(FText[Pos + line.Length - 1])) {
        --line.Length;
        --line.BreakCount;
        widthKnown = false;
      }
    line.Width = widthKnown ? width : M.Width(FText + Pos, line.Length);
    line.Height = M.Height();
    // Past the line, then past a run of break characters, one tab, one CR and one LF.
    int next = end;
    while (next < FCount && FText[next] == P.BreakChar) ++next;
    if (next < FCount && FText[next] == TAB) ++next;
    bool skippedCR = false;
    if (next < FCount && FText[next] == CR) {
      ++next;
      skippedCR = true;
    }
    if (next < FCount && FText[next] == LF) ++next;
    if (next == Pos) next = Pos + CharLength(Pos); // a line always consumes something
    Pos = next;
    if (P.AlignX == taJustifyX && (paragraphEnd || skippedCR || Pos >= FCount)) line.BreakCount = 0;
    return line;
  }

  // Every line for the rectangle's width, stopping by the rules of the flags.
  void Build(std::vector<TdxTextLine>& Lines, int MaxWidth, int MaxHeight) const {
    Lines.clear();
    if (P.CalcRect && P.SingleLine) {
      TdxTextLine line;
      line.Length = FCount;
      line.Width = M.Width(FText, FCount);
      line.Height = M.Height();
      for (int i = 0; i < FCount; ++i) line.BreakCount += IsBreak(FText[i]);
      Lines.push_back(line);
      return;
    }
    int pos = 0, height = 0;
    while (pos < FCount) {
      height += P.LinePitch;
      bool last;
      if (P.SingleLine) last = true;
      else if (P.AlignY != taTop || P.CalcRect) last = false;
      else if (!P.WholeLinesOnly || P.NoClip) last = height > MaxHeight;
      else last = height + P.LinePitch > MaxHeight;
      Lines.push_back(Cut(pos, MaxWidth, last));
      if (last) break;
    }
  }

private:
  const TdxTextParams& P;
  const TTextMeasurer& M;
  const char* FText;
  int FCount;
};

void Position(TdxTextParams& P, std::vector<TdxTextLine>& Lines, const TRect& R) {
  const int n = int(Lines.size());
  if (n == 0) return;
  int remainder = 0;
  if (P.AlignY == taDistributeY && n > 1) {
    const int free = R.Height() - P.LineHeight;
    if (P.LineHeight * (n - 1) < free) {
      P.LinePitch = free / (n - 1);
      remainder = free % (n - 1);
    }
  }
  int top;
  switch (P.AlignY) {
  case taCenterY: top = R.Top + (R.Height() - n * P.LinePitch) / 2; break;
  case taBottom: top = R.Bottom - n * P.LinePitch + P.ExternalLeading; break;
  default: top = R.Top;
  }
  if (P.ClampTextTop) top = std::max(top, R.Top);
  for (TdxTextLine& line : Lines) {
    switch (P.AlignX) {
    case taCenterX: line.X = R.Left + (R.Width() - line.Width) / 2; break;
    case taRight: line.X = R.Right - line.Width; break;
    default: line.X = R.Left;
    }
    if (P.ClampTextLeft) line.X = std::max(line.X, R.Left);
    line.Y = top;
    top += P.LinePitch;
    if (remainder > 0) {
      ++top;
      --remainder;
    }
  }
}

// Selects the font for the call and puts the previous one back afterwards.
class TFontSelection {
public:
  TFontSelection(HDC DC, TFont* Font) : FDC(DC) {
    if (Font) FOld = SelectObject(DC, Font->Handle());
  }
  ~TFontSelection() {
    if (FOld) SelectObject(FDC, FOld);
  }
  TFontSelection(const TFontSelection&) = delete;
  TFontSelection& operator=(const TFontSelection&) = delete;

private:
  HDC FDC;
  HGDIOBJ FOld = nullptr;
};

TRect TextRectOf(const TRect& R, const TdxTextParams& P, int LeftIndent, int RightIndent) {
  TRect t = R;
  if (P.Inset) {
    const int inset = 2 * P.OnePixel;
    t = TRect(t.Left + inset, t.Top + inset, t.Right - inset, t.Bottom - inset);
  }
  t.Left += LeftIndent * P.OnePixel;
  t.Right -= RightIndent * P.OnePixel;
  return t;
}

bool NothingToLayOut(const AnsiString& Text, const TRect& T, const TdxTextParams& P) {
  if (Text.empty()) return true;
  return P.CalcRect ? T.Width() <= 0 : T.IsEmpty();
}

void LayOut(const TFontSource& Source, const AnsiString& Text, const TdxTextParams& Params,
            TdxTextLayout& L, int MaxLineCount) {
  TTextMeasurer measurer(Source, Params, Text.c_str(), int(Text.size()));
  TLineBuilder builder(Params, measurer, Text.c_str(), int(Text.size()));
  builder.Build(L.Lines, L.TextRect.Width(), L.TextRect.Height());
  if (Params.CalcRect) {
    int widest = 0;
    for (const TdxTextLine& line : L.Lines) widest = std::max(widest, line.Width);
    L.TextRect.Right = L.TextRect.Left + widest;
    if (!Params.SingleLine) builder.Build(L.Lines, L.TextRect.Width(), L.TextRect.Height());
  }
  if (MaxLineCount > 0 && MaxLineCount < int(L.Lines.size())) L.Lines.resize(size_t(MaxLineCount));
  Position(L.Params, L.Lines, L.TextRect);
}

int ResultOf(const TdxTextLayout& L) {
  if (L.Lines.empty()) return 0;
  const int height = L.Lines.back().Y + L.Params.LineHeight - L.TextRect.Top;
  if (L.Params.ReturnLineCount || height == 0) return int(L.Lines.size());
  return height;
}

// While alive, and when Active, the DC's clip is narrowed to R; the clip it had comes back.
class TClipToRect {
public:
  TClipToRect(HDC DC, const TRect& R, bool Active) : FDC(DC) {
    if (!Active) return;
    FSaved = CreateRectRgn(0, 0, 0, 0);
    FHadClip = GetClipRgn(DC, FSaved) == 1;
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  }
  ~TClipToRect() {
    if (!FSaved) return;
    SelectClipRgn(FDC, FHadClip ? FSaved : nullptr);
    DeleteObject(FSaved);
  }
  TClipToRect(const TClipToRect&) = delete;
  TClipToRect& operator=(const TClipToRect&) = delete;

private:
  HDC FDC;
  HRGN FSaved = nullptr;
  bool FHadClip = false;
};

// The DC's state a drawing call changed, put back when the call ends however it ends. The GDI
// setters do not throw: plain destructors serve, with no exception bookkeeping for each of the
// thousands of cells of a printed page.
class TJustificationReset {
public:
  TJustificationReset(HDC DC, bool Active) : FDC(DC), FActive(Active) {}
  ~TJustificationReset() {
    if (FActive) SetTextJustification(FDC, 0, 0);
  }
  TJustificationReset(const TJustificationReset&) = delete;
  TJustificationReset& operator=(const TJustificationReset&) = delete;

private:
  HDC FDC;
  bool FActive;
};

class TTextColorRestore {
public:
  explicit TTextColorRestore(HDC DC) : FDC(DC), FColor(GetTextColor(DC)) {}
  ~TTextColorRestore() { SetTextColor(FDC, FColor); }
  TTextColorRestore(const TTextColorRestore&) = delete;
  TTextColorRestore& operator=(const TTextColorRestore&) = delete;

private:
  HDC FDC;
  COLORREF FColor;
};

// Transparent text aligned at its top left while alive; the mode and alignment come back.
class TTextModeSelection {
public:
  explicit TTextModeSelection(HDC DC)
      : FDC(DC), FMode(SetBkMode(DC, TRANSPARENT)),
        FAlign(SetTextAlign(DC, TA_LEFT | TA_TOP | TA_NOUPDATECP)) {}
  ~TTextModeSelection() {
    SetBkMode(FDC, FMode);
    SetTextAlign(FDC, FAlign);
  }
  TTextModeSelection(const TTextModeSelection&) = delete;
  TTextModeSelection& operator=(const TTextModeSelection&) = delete;

private:
  HDC FDC;
  int FMode;
  UINT FAlign;
};

// Lends a call's line list the storage the thread's previous call left: a printed page lays out
// thousands of cell texts, each in a line or a few, and would otherwise allocate a list for
// each. A call made while another is laying out (none is today) gets fresh storage, and each
// gives back what it holds.
class TLineStorage {
public:
  explicit TLineStorage(std::vector<TdxTextLine>& Lines) : FLines(Lines) { FLines.swap(Kept()); }
  ~TLineStorage() {
    FLines.clear();
    FLines.swap(Kept());
  }
  TLineStorage(const TLineStorage&) = delete;
  TLineStorage& operator=(const TLineStorage&) = delete;

private:
  static std::vector<TdxTextLine>& Kept() {
    thread_local std::vector<TdxTextLine> kept;
    return kept;
  }
  std::vector<TdxTextLine>& FLines;
};

// What drawing a line takes besides the text itself: the "..." at its end, its break characters
// widened to fill the rectangle, a clip to its band.
struct TLineNeeds {
  bool Ellipsis, Justify, Clips;
  bool Any() const { return Ellipsis || Justify || Clips; }
};
TLineNeeds NeedsOf(const TdxTextLayout& L, const TdxTextLine& Line, bool IsLastDrawn) {
  const TdxTextParams& p = L.Params;
  const TRect& r = L.TextRect;
  TLineNeeds n;
  n.Ellipsis = p.EndEllipsis && !p.NoClip && Line.Width > r.Width() && IsLastDrawn;
  n.Justify =
      IsSpreadAlign(p.AlignX) && !n.Ellipsis && Line.BreakCount > 0 && Line.Width < r.Width();
  n.Clips =
      !p.NoClip && (Line.Width > r.Width() || Line.Y < r.Top || Line.Y + p.LinePitch > r.Bottom);
  return n;
}

// The band a line is drawn in, the rectangle's width across.
TRect BandOf(const TdxTextLayout& L, const TdxTextLine& Line) {
  return TRect(L.TextRect.Left, Line.Y, L.TextRect.Right, Line.Y + L.Params.LinePitch);
}

// Draws one line under a clip limited to its band, when it needs one.
void DrawLine(HDC DC, const AnsiString& Text, const TdxTextLayout& L, const TdxTextLine& Line,
              bool IsLastDrawn) {
  const TdxTextParams& p = L.Params;
  const TRect& r = L.TextRect;
  const TRect band = BandOf(L, Line);
  const char* text = Text.c_str() + Line.Text;
  if (p.GrayTinyText) {
    TRect bar(Line.X, band.Top + p.OnePixel, std::min(Line.X + Line.Width, r.Right),
              band.Bottom - p.OnePixel);
    // At least a device pixel high: a bar under one, rounded, would vanish from every other row.
    if (bar.Bottom - bar.Top < p.OnePixel) bar.Bottom = bar.Top + p.OnePixel;
    const COLORREF oldBk = SetBkColor(DC, ColorToRGB(clWindow));
    FillRect(DC, &bar, GrayBrushes().Brush(p.IsBold));
    SetBkColor(DC, oldBk);
    return;
  }
  const TLineNeeds needs = NeedsOf(L, Line, IsLastDrawn);
  const bool ellipsis = needs.Ellipsis, justify = needs.Justify, clips = needs.Clips;
  TClipToRect clip(
      DC, TRect(r.Left, std::max(band.Top, r.Top), r.Right, std::min(band.Bottom, r.Bottom)),
      clips);
  if (justify) SetTextJustification(DC, r.Width() - Line.Width, Line.BreakCount);
  TJustificationReset resetJustification(DC, justify);
  int count = Line.Length;
  int x = Line.X;
  int width = Line.Width;
  if (ellipsis) {
    // The line starts at the rectangle's left: it is wider than the rectangle.
    x = r.Left;
    TTextMeasurer measurer({DC, HFONT()}, p, text, count);
    const int room = r.Width() - p.EllipsisWidth;
    int w = 0, fit = 0;
    for (int i = 0; i < count; ++i) {
      const int next = measurer.Advance(w, text[i]);
      if (next > room) break;
      w = next;
      fit = i + 1;
    }
    count = std::max(1, fit);
    width = measurer.Width(text, count);
  }
  if (p.ExpandTabs) TabbedTextOut(DC, x, Line.Y, text, count, 0, nullptr, x);
  else TextOut(DC, x, Line.Y, text, count);
  if (ellipsis) {
    const int dotsX = band.Left + width;
    if (dotsX < band.Right) {
      const bool crosses = dotsX + p.EllipsisWidth > band.Right;
      TClipToRect dotsClip(DC, band, crosses);
      TextOut(DC, dotsX, Line.Y, "...", 3);
    }
  }
}

// Lays Text out in R with the metrics (Tm) and widths of Source's font: false when there is
// nothing to lay out (no text, or no room).
bool LayOutCall(const TFontSource& Source, const TEXTMETRIC& Tm, const AnsiString& Text,
                const TRect& R, int LeftIndent, int RightIndent, int MaxLineCount, DWORD Flags,
                TdxTextLayout& L) {
  L.Params = MakeParams(Source.DC, Flags, Tm);
  L.TextRect = TextRectOf(R, L.Params, LeftIndent, RightIndent);
  if (NothingToLayOut(Text, L.TextRect, L.Params)) return false;
  LayOut(Source, Text, L.Params, L, MaxLineCount);
  return true;
}

// Whether every line is drawn as its text alone: no gray bar, no "...", no justification, no
// clip.
bool PlainLines(const TdxTextLayout& L) {
  if (L.Params.GrayTinyText) return false;
  const int n = int(L.Lines.size());
  for (int i = 0; i < n; ++i)
    if (L.Lines[size_t(i)].Length >= 1 && NeedsOf(L, L.Lines[size_t(i)], i == n - 1).Any())
      return false;
  return true;
}

} // namespace

void SetFarEastLocale(bool On) { GFarEast = On; }

TdxTextLayout LayOutText(HDC DC, const AnsiString& Text, const TRect& R, int LeftIndent,
                         int RightIndent, int MaxLineCount, TFont* Font, DWORD Flags) {
  TFontSelection font(DC, Font);
  const TFontSource source{DC, HFONT()};
  TEXTMETRIC tm;
  source.Metrics(tm);
  TdxTextLayout layout;
  LayOutCall(source, tm, Text, R, LeftIndent, RightIndent, MaxLineCount, Flags, layout);
  return layout;
}

} // namespace detail

int dxTextOut(HDC DC, const AnsiString& Text, TRect& R, TColor TextColor, int LeftIndent,
              int RightIndent, int MaxLineCount, TFont* Font, DWORD Flags) {
  using namespace detail;
  // On a printer's page a text in a font of its own is measured in that font without selecting
  // it, and when each of its lines is drawn as its text alone, drawn so too: the thousands of
  // cells of a page then leave the DC's font, colour and modes as they are. Otherwise the text
  // takes the selected font's road below.
  if (Font && !(Flags & (dxtoEndEllipsis | dxtoCalcRect))) {
    TdxTextLayout layout;
    TLineStorage storage(layout.Lines);
    const HFONT handle = Font->Handle();
    const TFontSource source{DC, handle};
    TEXTMETRIC tm;
    if (source.Metrics(tm)) {
      if (!LayOutCall(source, tm, Text, R, LeftIndent, RightIndent, MaxLineCount, Flags, layout))
        return 0;
      if (PlainLines(layout)) {
        const COLORREF color =
            COLORREF(ColorToRGB(TextColor != clDefault ? TextColor : Font->Color()));
        for (const TdxTextLine& line : layout.Lines)
          if (line.Length >= 1)
            PrinterTextOut(DC, handle, color, BandOf(layout, line), line.X, line.Y,
                           Text.c_str() + line.Text, line.Length, layout.Params.ExpandTabs);
        return ResultOf(layout);
      }
    }
  }
  TFontSelection font(DC, Font);
  TTextColorRestore restoreColor(DC);
  if (Font) SetTextColor(DC, ColorToRGB(Font->Color()));
  if (TextColor != clDefault) SetTextColor(DC, ColorToRGB(TextColor));

  const TFontSource source{DC, HFONT()};
  TEXTMETRIC tm;
  source.Metrics(tm);
  TdxTextLayout layout;
  TLineStorage storage(layout.Lines);
  if (!LayOutCall(source, tm, Text, R, LeftIndent, RightIndent, MaxLineCount, Flags, layout))
    return 0;
  const int result = ResultOf(layout);
  if (layout.Params.CalcRect) {
    TRect t = layout.TextRect;
    if (!layout.Lines.empty()) t.Bottom = layout.Lines.back().Y + layout.Params.LineHeight;
    t.Left -= LeftIndent * layout.Params.OnePixel;
    t.Right += RightIndent * layout.Params.OnePixel;
    if (layout.Params.Inset) {
      const int inset = 2 * layout.Params.OnePixel;
      t = TRect(t.Left - inset, t.Top - inset, t.Right + inset, t.Bottom + inset);
    }
    R = t;
    return result;
  }

  TTextModeSelection mode(DC);
  const int n = int(layout.Lines.size());
  for (int i = 0; i < n; ++i) {
    const TdxTextLine& line = layout.Lines[size_t(i)];
    if (line.Length < 1) continue;
    const TRect band = BandOf(layout, line);
    if (!RectVisible(DC, &band)) continue;
    DrawLine(DC, Text, layout, line, i == n - 1);
  }
  return result;
}
