#include "controls/panels/RzGrafx.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

namespace {

// Fixed-point colour stepping with 16 fraction bits. The accumulator starts half a unit up so that
// the last step lands exactly on the target colour whichever way the channels move.
class TColorStepper {
public:
  TColorStepper(COLORREF From, COLORREF To, Integer Steps) {
    const Integer n = std::max<Integer>(Steps, 1);
    const Byte f[3] = {GetRValue(From), GetGValue(From), GetBValue(From)};
    const Byte t[3] = {GetRValue(To), GetGValue(To), GetBValue(To)};
    for (int i = 0; i < 3; ++i) {
      FAcc[i] = (int64_t(f[i]) << 16) + 0x8000;
      FDelta[i] = ((int64_t(t[i]) << 16) - (int64_t(f[i]) << 16)) / n;
    }
  }
  COLORREF Color() const {
    return RGB(Byte(FAcc[0] >> 16), Byte(FAcc[1] >> 16), Byte(FAcc[2] >> 16));
  }
  void Step() {
    for (int i = 0; i < 3; ++i) FAcc[i] += FDelta[i];
  }

private:
  int64_t FAcc[3], FDelta[3];
};

class TSolidFill {
public:
  explicit TSolidFill(HDC DC) : FDC(DC) {}
  void Fill(const TRect& R, COLORREF Color) {
    if (R.IsEmpty()) return;
    HBRUSH b = CreateSolidBrush(Color);
    FillRect(FDC, &R, b);
    DeleteObject(b);
  }

private:
  HDC FDC;
};

// A run of Count positions painted from the high end (High) down to High - Count + 1, from
// colour From to colour To, merging equal neighbours into one band of at least MinBand positions.
// Band(lowPos, highPosExclusive, colour) fills one band.
template <class TBandFn>
void PaintRun(Integer High, Integer Count, COLORREF From, COLORREF To, Integer MinBand,
              TBandFn Band) {
  if (Count <= 0) return;
  TColorStepper st(From, To, Count - 1);
  Integer pos = High;
  Integer left = Count;
  COLORREF cur = st.Color();
  while (left > 0) {
    const COLORREF bandColor = cur;
    Integer taken = 0;
    Integer top = pos + 1;
    for (;;) {
      ++taken;
      --pos;
      --left;
      st.Step();
      cur = st.Color();
      if (left == 0) break;
      if (!(cur == bandColor || taken < MinBand)) break;
    }
    Band(pos + 1, top, bandColor);
  }
}

Integer MinBandWidth(Byte Colors, bool Box) {
  Integer b = Colors <= 8 ? Integer(Colors) : (Box ? 256 : 255) / Colors + 1;
  return std::max<Integer>(b, 1);
}

// Concentric rectangles: the top-left quadrant is computed ring by ring and each filled rectangle
// is mirrored into the other three quadrants at once.
void PaintRings(HDC DC, Integer W, Integer H, Integer XInset, Integer YInset, COLORREF Start,
                COLORREF Stop) {
  TSolidFill fill(DC);
  const Integer hx0 = (W - 1) >> 1, hy0 = (H - 1) >> 1;
  const Integer hx = std::max<Integer>(hx0 - XInset, 0), hy = std::max<Integer>(hy0 - YInset, 0);
  const Integer n = std::max(hx, hy) + 1;
  auto fill4 = [&](Integer l, Integer t, Integer r, Integer b, COLORREF c) {
    if (r <= l || b <= t) return;
    fill.Fill(TRect(l, t, r, b), c);
    fill.Fill(TRect(W - r, t, W - l, b), c);
    fill.Fill(TRect(l, H - b, r, H - t), c);
    fill.Fill(TRect(W - r, H - b, W - l, H - t), c);
  };
  TColorStepper st(Stop, Start, n - 1);
  int64_t fx = int64_t(hx) << 16, fy = int64_t(hy) << 16;
  const int64_t dx = (int64_t(hx) << 16) / n, dy = (int64_t(hy) << 16) / n;
  Integer px = hx0 + 1, py = hy0 + 1;
  // The centre band covers everything up to the middle lines; later bands grow outwards. The
  // last band always reaches the edge so that no position is left unpainted.
  for (Integer k = 0; k < n; ++k) {
    Integer x = Integer(fx >> 16), y = Integer(fy >> 16);
    if (k == n - 1) x = y = 0;
    const COLORREF c = st.Color();
    fill4(x, y, hx0 + 1, py, c);
    fill4(x, py, px, hy0 + 1, c);
    px = x;
    py = y;
    fx -= dx;
    fy -= dy;
    st.Step();
  }
}

// Diagonal bands from the bottom-left corner (From) to the top-right corner (To); Mirror flips
// the picture left to right. The band boundaries are the lines joining equal fractions of the
// left and bottom edges (first half) and of the top and right edges (second half); each pixel
// takes the colour of the band its centre lies in.
void PaintDiagonal(TBitmap* Bitmap, Integer W, Integer H, COLORREF From, COLORREF To, bool Mirror) {
  const Integer n = Integer(std::sqrt(double(W) * W + double(H) * H)) + 1;
  const Integer bands = std::max<Integer>((n >> 1) * 2, 2);
  std::vector<uint32_t> palette(static_cast<size_t>(bands));
  TColorStepper st(From, To, bands - 1);
  for (auto& p : palette) {
    const COLORREF c = st.Color();
    p = 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    st.Step();
  }
  for (Integer y = 0; y < H; ++y) {
    auto* row = static_cast<uint32_t*>(Bitmap->ScanLine(y));
    const double fy = (H - (y + 0.5)) / H; // 0 at the bottom edge, 1 at the top
    for (Integer x = 0; x < W; ++x) {
      const double fx = (x + 0.5) / W;
      Integer k = Integer((fx + fy) / 2 * bands);
      k = std::clamp<Integer>(k, 0, bands - 1);
      row[Mirror ? W - 1 - x : x] = palette[size_t(k)];
    }
  }
}

} // namespace

void FillGradientRect(TCanvas* Canvas, const TRect& Rect, TGradientDirection Direction,
                      TColor StartColor, TColor StopColor, Byte Colors) {
  const Integer W = std::abs(Rect.Right - Rect.Left), H = std::abs(Rect.Bottom - Rect.Top);
  if (W == 0 || H == 0) return;
  const COLORREF start = ColorToRGB(StartColor), stop = ColorToRGB(StopColor);
  std::unique_ptr<TBitmap> work(new TBitmap);
  work->SetSize(W, H);
  HDC dc = work->Canvas()->Handle();
  TSolidFill fill(dc);
  if (start == stop) {
    fill.Fill(TRect(0, 0, W + 1, H + 1), start);
  } else {
    const bool box = Direction == gdHorizontalBox || Direction == gdVerticalBox ||
                     Direction == gdSquareBox || Direction == gdBigSquareBox;
    const Integer B = MinBandWidth(Colors, box);
    auto rows = [&](Integer lo, Integer hi, COLORREF c) { fill.Fill(TRect(0, lo, W, hi), c); };
    auto cols = [&](Integer lo, Integer hi, COLORREF c) { fill.Fill(TRect(lo, 0, hi, H), c); };
    switch (Direction) {
    case gdHorizontalEnd: PaintRun(H - 1, H, stop, start, B, rows); break;
    case gdVerticalEnd: PaintRun(W - 1, W, stop, start, B, cols); break;
    case gdHorizontalCenter: {
      const Integer c = H / 2;
      PaintRun(c, c + 1, stop, start, B, rows);
      PaintRun(H - 1, H - 1 - c, start, stop, B, rows);
      break;
    }
    case gdVerticalCenter: {
      const Integer c = W / 2;
      PaintRun(c, c + 1, stop, start, B, cols);
      PaintRun(W - 1, W - 1 - c, start, stop, B, cols);
      break;
    }
    case gdHorizontalBox: PaintRings(dc, W, H, W >> 2, 0, start, stop); break;
    case gdVerticalBox: PaintRings(dc, W, H, 0, H >> 2, start, stop); break;
    case gdSquareBox: PaintRings(dc, W, H, 0, 0, start, stop); break;
    case gdBigSquareBox: PaintRings(dc, W, H, W >> 2, H >> 2, start, stop); break;
    case gdDiagonalUp: PaintDiagonal(work.get(), W, H, start, stop, false); break;
    case gdDiagonalDown: PaintDiagonal(work.get(), W, H, stop, start, true); break;
    }
  }
  const Integer x = std::min(Rect.Left, Rect.Right), y = std::min(Rect.Top, Rect.Bottom);
  BitBlt(Canvas->Handle(), x, y, W, H, dc, 0, 0, SRCCOPY);
}

void PaintGroupBarBackground(TCanvas* Canvas, const TRect& Rect, bool ThemeAware,
                             TRzGroupBarGradientPath Path, TColor Color, Integer Adjustment) {
  if (ThemeAware && ThemeServices().ThemesEnabled()) {
    ThemeServices().DrawElement(Canvas->Handle(), {teExplorerBar, 0, 0}, Rect);
    return;
  }
  if (Adjustment == 0 || !ScreenHasFullColor()) return;
  TRect R = Rect;
  const Integer t = (R.Bottom - R.Top) / 3;
  // At most the whole lightness scale either way, for any stored adjustment.
  const Byte amount = Byte(Adjustment < -255 || Adjustment > 255 ? 255 : std::abs(Adjustment));
  TColor from, to;
  if (Path == gpTopToBottom) {
    if (Adjustment > 0) {
      R.Bottom -= t;
      from = TintColor(Color, amount);
      to = Color;
    } else {
      R.Top += t;
      from = Color;
      to = ShadeColor(Color, amount);
    }
  } else {
    if (Adjustment > 0) {
      R.Top += t;
      from = Color;
      to = TintColor(Color, amount);
    } else {
      R.Bottom -= t;
      from = ShadeColor(Color, amount);
      to = Color;
    }
  }
  FillGradientRect(Canvas, R, gdHorizontalEnd, from, to, 1);
}

namespace {

// The colour of the theme's drop-down glyph: a pixel of the combo box's drop-down button as the
// theme draws it. False when themes are off or the theme cannot draw the button.
bool ThemedGlyphSample(TColor& Sample) {
  if (!ThemeServices().ThemesEnabled()) return false;
  constexpr int CP_DROPDOWNBUTTON = 1, CBXS_NORMAL = 1;
  TBitmap bmp;
  bmp.SetWidth(17);
  bmp.SetHeight(21);
  if (!ThemeServices().DrawElement(bmp.Canvas()->Handle(),
                                   {teComboBox, CP_DROPDOWNBUTTON, CBXS_NORMAL},
                                   TRect(0, 0, 16, 20)))
    return false;
  Sample = TColor(GetPixel(bmp.Canvas()->Handle(), 8, 10));
  return true;
}

TColor GlyphColor(bool Themed, bool Enabled) {
  if (!Enabled) return clBtnShadow;
  if (Themed) {
    // Without a theme to sample, the button text colour stands in for the theme's glyph.
    TColor sample = clBtnText;
    ThemedGlyphSample(sample);
    // A glyph colour hard to tell from the window colour gives way to the dark shadow.
    return ColorsHardToTell(sample, clWindow) ? cl3DDkShadow : sample;
  }
  return clBlack;
}

void FillGlyph(TCanvas* Canvas, const TPoint* P, int Count, TColor Color) {
  const TColor oldBrush = Canvas->Brush()->Color();
  const TPenStyle oldPen = Canvas->Pen()->Style();
  Canvas->Brush()->SetColor(Color);
  Canvas->Pen()->SetStyle(psClear);
  Canvas->Polygon(P, Count);
  Canvas->Pen()->SetStyle(oldPen == psClear ? psSolid : oldPen);
  Canvas->Brush()->SetColor(oldBrush);
}

TPoint GlyphAnchor(const TRect& R) {
  Integer cy = R.Top + (R.Bottom - R.Top) / 2;
  if ((R.Bottom - R.Top) % 2 == 0) --cy;
  return TPoint(R.Left + (R.Right - R.Left) / 2, cy);
}

} // namespace

void PaintDropDownGlyph(TCanvas* Canvas, const TRect& Rect, bool Themed, bool Down, bool Enabled) {
  const TPoint a = GlyphAnchor(Rect);
  Integer x = a.X, y = Themed ? a.Y + 4 : a.Y + 2;
  if (Down) {
    ++x;
    ++y;
  }
  const TColor c = GlyphColor(Themed, Enabled);
  if (Themed) {
    const TPoint p[6] = {{x, y},     {x - 4, y - 5}, {x - 3, y - 7},
                         {x, y - 3}, {x + 3, y - 7}, {x + 5, y - 5}};
    FillGlyph(Canvas, p, 6, c);
  } else {
    const TPoint p[3] = {{x, y}, {x - 3, y - 4}, {x + 4, y - 4}};
    FillGlyph(Canvas, p, 3, c);
  }
}

void PaintDirectionGlyph(TCanvas* Canvas, const TRect& Rect, bool Themed, Integer Direction,
                         bool Down, bool Enabled) {
  if (Direction < 0 || Direction > 3) return;
  const TPoint a = GlyphAnchor(Rect);
  Integer x = a.X, y = a.Y;
  if (Themed) {
    switch (Direction) {
    case 0: y += 4; break;
    case 1: y += 2; break;
    case 2: x -= 1; break;
    default: x -= 3; break;
    }
  } else if (Direction <= 1) {
    y += 2;
  } else {
    x -= 2;
  }
  if (Down && Enabled) {
    ++x;
    ++y;
  }
  const TColor c = GlyphColor(Themed, Enabled);
  if (!Themed) {
    const TPoint p[4][3] = {{{x, y - 5}, {x + 4, y}, {x - 4, y}},
                            {{x, y + 1}, {x - 3, y - 3}, {x + 4, y - 3}},
                            {{x, y}, {x + 4, y - 4}, {x + 4, y + 4}},
                            {{x + 4, y}, {x, y + 4}, {x, y - 4}}};
    FillGlyph(Canvas, p[Direction], 3, c);
  } else {
    const TPoint p[4][6] = {
        {{x, y - 5}, {x + 4, y}, {x + 1, y}, {x, y - 2}, {x - 1, y}, {x - 4, y}},
        {{x, y}, {x - 3, y - 4}, {x, y - 4}, {x, y - 3}, {x + 1, y - 4}, {x + 4, y - 4}},
        {{x, y}, {x + 4, y - 4}, {x + 4, y - 1}, {x + 3, y}, {x + 4, y + 1}, {x + 4, y + 4}},
        {{x + 4, y}, {x, y + 4}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x, y - 4}}};
    FillGlyph(Canvas, p[Direction], 6, c);
  }
}

HFONT CreateRotatedFont(TFont* Font, Integer Angle) {
  LOGFONT lf;
  lf.lfHeight = Font->Height();
  lf.lfWidth = 0;
  lf.lfEscapement = Angle * 10;
  lf.lfOrientation = 0;
  const TFontStyles st = Font->Style();
  lf.lfWeight = st.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = st.Contains(fsItalic);
  lf.lfUnderline = st.Contains(fsUnderline);
  lf.lfStrikeOut = st.Contains(fsStrikeOut);
  lf.lfCharSet = Font->Charset();
  lf.lfPitchAndFamily = Font->Pitch() == fpVariable ? VARIABLE_PITCH
                        : Font->Pitch() == fpFixed  ? FIXED_PITCH
                                                    : DEFAULT_PITCH;
  const AnsiString& name = Font->Name();
  const size_t n = std::min(name.size(), sizeof(lf.lfFaceName) - 1);
  std::copy_n(name.begin(), n, lf.lfFaceName);
  lf.lfFaceName[n] = 0;
  return CreateFontIndirect(&lf);
}

namespace {
TEXTMETRIC FontMetrics(TFont* Font) {
  TEXTMETRIC tm{};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return tm;
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm;
}
} // namespace

bool IsTrueTypeFont(TFont* Font) {
  return (FontMetrics(Font).tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

Integer FontLineHeight(TFont* Font) { return FontMetrics(Font).tmHeight + 2; }

void PaintParentBackground(TControl* Control, HDC DC, bool InvalidateParent) {
  TWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent) return;
  const int saved = SaveDC(DC);
  // Restored also when the parent's painting raises.
  TScopeExit restore([DC, saved] { RestoreDC(DC, saved); });
  OffsetViewportOrgEx(DC, -Control->Left(), -Control->Top(), nullptr);
  const TRect clip = parent->ClientRect();
  IntersectClipRect(DC, 0, 0, clip.Width(), clip.Height());
  const bool designing = Control->ComponentState().Contains(csDesigning);
  if (!designing) {
    parent->Perform(WM_ERASEBKGND, HdcToWParam(DC), 0);
    parent->Perform(WM_PAINT, HdcToWParam(DC), 0);
  } else {
    // A parent whose painting fails at design time must not take the designer down: the
    // control is then drawn on whatever the DC held.
    bool erased = false;
    try {
      parent->Perform(WM_ERASEBKGND, HdcToWParam(DC), 0);
      erased = true;
    } catch (const Exception&) {}
    if (erased) {
      try {
        parent->Perform(WM_PAINT, HdcToWParam(DC), 0);
      } catch (const Exception&) {}
    }
  }
  if (InvalidateParent && !dynamic_cast<TCustomControl*>(parent) &&
      !dynamic_cast<TCustomForm*>(parent) && !designing)
    parent->Invalidate();
}

void StretchDrawTransparent(TCanvas* Canvas, TBitmap* Bitmap, const TRect& DestRect,
                            const TRect& SourceRect, TColor TransparentColor) {
  const Integer w = DestRect.Width(), h = DestRect.Height();
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<TBitmap> work(new TBitmap);
  work->SetSize(w, h);
  HDC wdc = work->Canvas()->Handle();
  StretchBlt(wdc, 0, 0, w, h, Bitmap->Canvas()->Handle(), SourceRect.Left, SourceRect.Top,
             SourceRect.Width(), SourceRect.Height(), SRCCOPY);
  TransparentBlt(Canvas->Handle(), 0, 0, w, h, wdc, 0, 0, w, h, ColorToRGB(TransparentColor));
}

void FlipBitmapVertically(TBitmap* Bitmap) {
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<TBitmap> copy(new TBitmap);
  copy->SetSize(w, h);
  for (Integer y = 0; y < h; ++y) {
    const auto* src = static_cast<const uint32_t*>(Bitmap->ScanLine(y));
    auto* dst = static_cast<uint32_t*>(copy->ScanLine(h - 1 - y));
    std::copy_n(src, w, dst);
  }
  Bitmap->Assign(copy.get());
}

TRect CenteredRect(const TRect& Rect, Integer Width, Integer Height) {
  const Integer l = (Rect.Left + Rect.Right - Width) / 2, t = (Rect.Top + Rect.Bottom - Height) / 2;
  return TRect(l, t, l + Width, t + Height);
}

bool IsWindowsReleaseOf(const OSVERSIONINFO& Version, Byte Release) {
  // Platform line, the range of major versions and the minor version (-1: any) of each release.
  struct TRelease {
    DWORD Platform;
    DWORD MajorLow, MajorHigh;
    int Minor;
  };
  constexpr DWORD Any = ~DWORD(0), Win9x = 1; // VER_PLATFORM_WIN32_WINDOWS
  static const TRelease Releases[] = {
      {Win9x, 0, 4, 0},                  // Windows 95
      {VER_PLATFORM_WIN32_NT, 0, 4, -1}, // Windows NT 4 or older
      {Win9x, 0, Any, 10},               // Windows 98
      {Win9x, 0, Any, 90},               // Windows ME
      {VER_PLATFORM_WIN32_NT, 5, 5, 0},  // Windows 2000
      {VER_PLATFORM_WIN32_NT, 5, 5, 1},  // Windows XP
      {VER_PLATFORM_WIN32_NT, 5, 5, 2},  // NT 5.2
  };
  if (Release >= std::size(Releases)) return false;
  const TRelease& r = Releases[Release];
  return Version.dwPlatformId == r.Platform && Version.dwMajorVersion >= r.MajorLow &&
         Version.dwMajorVersion <= r.MajorHigh &&
         (r.Minor < 0 || Version.dwMinorVersion == DWORD(r.Minor));
}

bool IsWindowsRelease(Byte Release) {
  OSVERSIONINFO v;
  return GetVersionEx(&v) && IsWindowsReleaseOf(v, Release);
}
