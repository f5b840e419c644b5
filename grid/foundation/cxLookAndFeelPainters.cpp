// Sections: glyph routines; radio geometry and pixel map; radio image list and its listener;
// indicator images and their bitmap resources; scroll bar patterns.

#include "grid/foundation/cxLookAndFeelPainters.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser.h"

// ---------------------------------------------------------------------------------------------
// Glyph routines

void CalculateArrowPoints(const TRect& AR, TcxArrowPoints& Points, TcxArrowPointing ArrowPointing,
                          bool Square) {
  // A triangle's three corners are computed here, and nothing is drawn. The work is done on a
  // copy, since squaring narrows the rectangle.
  TRect r = AR;
  if (Square) {
    // The longer side shrinks by half the difference at both ends, so the centre stays put. An odd
    // difference leaves one pixel over: 20 x 9 gives d = 11, 5 off each end, and so 10 x 9.
    int d = r.Width() - r.Height();
    if (d > 0) InflateRect(r, -d / 2, 0);
    else InflateRect(r, 0, d / 2);
  }
  // The base must be odd for its slopes to meet in a single pixel: rows of 7, 5, 3 and 1 make a
  // triangle 4 high, which is w / 2 + 1. A width of 16 gives 7 and 4; a width of 17 gives 8,
  // raised to 9, and 5.
  auto odd = [](int v) { return v % 2 == 0 ? v + 1 : v; };
  int w, h;
  if (ArrowPointing == apUp || ArrowPointing == apDown) {
    w = odd((r.Width() - 1) / 2);
    h = w / 2 + 1;
  } else {
    // For sideways arrows the base is vertical, so the height is chosen first and the depth
    // follows from it.
    h = odd((r.Height() - 1) / 2);
    w = h / 2 + 1;
  }
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // MulDiv rounds a half up where plain division would cut it off. With T + B = 16 and h = 7 the
  // base starts at 5 and ends at 11, so its middle is row 8, which is also the (T + B) / 2 used
  // for the tips of the sideways arrows.
  const int yc = MulDiv(T + B - h, 1, 2);
  switch (ArrowPointing) {
  case apUp: {
    int x = (L + R - w) / 2;
    // The tip uses L + R - 1 to stand over the middle of the odd base: for 0 to 16 and w = 7 the
    // base runs from 4 to 10 and the tip is at 7.
    Points = {TPoint((L + R - 1) / 2, yc), TPoint(x, yc + h - 1), TPoint(x + w - 1, yc + h - 1)};
    break;
  }
  case apDown: {
    int x = (L + R - w) / 2;
    Points = {TPoint(x, yc), TPoint(x + w - 1, yc), TPoint((L + R - 1) / 2, yc + h - 1)};
    break;
  }
  case apLeft: {
    TPoint apex((L + R - w) / 2, (T + B) / 2);
    Points = {apex, TPoint(apex.X + w - 1, yc), TPoint(apex.X + w - 1, yc + h - 1)};
    break;
  }
  case apRight: {
    int x = (L + R - w) / 2;
    Points = {TPoint(x, yc), TPoint(x, yc + h - 1), TPoint(x + w - 1, (T + B) / 2)};
    break;
  }
  }
}

namespace {
// The pen takes the fill colour too, because Polygon outlines with the pen and would otherwise
// leave a border in whatever colour was set before. Both colours stay changed on the canvas.
void FillPolygon(TcxCanvas* C, std::span<const TPoint> Points, TColor Color) {
  C->SetBrushColor(Color);
  C->Pen()->SetColor(Color);
  C->Polygon(Points);
}
} // namespace

// A filled triangle pointing down, half as wide as R and made odd: a width of 9 gives 4, raised to
// 5, and a height of 3.
void DrawFilterGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) {
  int w = R.Width() / 2;
  if (w % 2 == 0) ++w;
  const int h = w / 2 + 1;
  const int x0 = (R.Left + R.Right - w) / 2, y0 = MulDiv(R.Top + R.Bottom - h, 1, 2);
  const TPoint p[3] = {{x0, y0}, {x0 + w - 1, y0}, {(R.Left + R.Right) / 2, y0 + h - 1}};
  FillPolygon(ACanvas, p, Color);
}

// Draws only the minus or plus, not a box around it. Both bars take their length from the width of
// R, so the arms are equal even when R is not square. A 9 x 9 rectangle at the origin gives half =
// 2 and bars covering pixels 2 to 6; the + 1 is there because FillRect leaves out the right and
// bottom edges.
void DrawExpandSign(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) {
  const int half = (R.Width() - 4) / 2;
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  ACanvas->SetBrushColor(Color);
  ACanvas->FillRect(TRect(cx - half, cy, cx + half + 1, cy + 1));
  if (!Expanded) ACanvas->FillRect(TRect(cx, cy - half, cx + 1, cy + half + 1));
}

// The mark is one thin stroke drawn three times, each a pixel lower, which makes it three pixels
// thick. For a 13 x 13 rectangle at the origin the first stroke goes from (1, 5) down to (5, 9)
// and up towards (12, 0).
void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TColor Color) {
  const int w = R.Width() - 2, h = R.Height() - 4;
  const int cx = (R.Left + R.Right) / 2 - 1;
  ACanvas->Pen()->SetColor(Color);
  for (int d = 0; d < 3; ++d) {
    const int y = (R.Top + R.Bottom + h) / 2 - 2 + d;
    ACanvas->MoveTo(cx - (w / 2 - 1), y - h / 2);
    ACanvas->LineTo(cx, y);
    ACanvas->LineTo(cx + w / 2 + 2, y - h);
  }
}

// One set of steps serves both directions: s mirrors the rows, and y0 is the row of the tip, the
// top one when ascending and the bottom one when descending. The right edge is light and the left
// edge dark in both cases, while the base is light when ascending and dark when descending.
void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, TColor DarkColor, TColor LightColor,
                   bool Ascending, TPoint SortMarkSize) {
  const int s = Ascending ? 1 : -1;
  const int w = SortMarkSize.X, h = SortMarkSize.Y;
  // An even width has a tip two pixels wide, at cx and cx + 1, so cx moves one to the left and hw
  // is one less than hw2. With w = 8 the base runs from cx - 3 to cx + 4; with w = 7 it runs from
  // cx - 3 to cx + 3.
  const int cx = (R.Left + R.Right) / 2 - (w % 2 == 0 ? 1 : 0);
  const int y0 = Ascending ? (R.Top + R.Bottom - h) / 2 : (R.Top + R.Bottom + h) / 2 - 1;
  const int hw2 = w / 2;
  const int hw = hw2 - (w % 2 == 0 ? 1 : 0);
  TPen* pen = ACanvas->Pen();
  pen->SetColor(LightColor);
  ACanvas->MoveTo(cx + hw2, y0 + (h - 2) * s);
  ACanvas->LineTo(cx + hw2 - hw, y0);
  ACanvas->LineTo(cx + hw2, y0 + (h - 1) * s);
  // The two colour changes stand on either side of the base line, and their order decides the
  // base's colour. Moving either one changes the shading.
  if (!Ascending) pen->SetColor(DarkColor);
  ACanvas->LineTo(cx - hw, y0 + (h - 1) * s);
  if (Ascending) pen->SetColor(DarkColor);
  ACanvas->LineTo(cx, y0);
  ACanvas->LineTo(cx - hw, y0 + (h - (w % 2)) * s);
}

void DrawCross(TcxCanvas* ACanvas, const TRect& R, TColor Color, TcxButtonState State,
               TPoint FilterCloseButtonExtent) {
  // Only the X extent sets the size, and it is made odd so that the two diagonals share one centre
  // pixel: 16 gives 8, lowered to 7.
  int size = FilterCloseButtonExtent.X / 2;
  if (size % 2 == 0) --size;
  ACanvas->Pen()->SetColor(Color);
  const int shift = State == cxbsPressed ? 1 : 0;
  // The second pass is one pixel to the right and makes the strokes two pixels wide. LineTo does
  // not paint its end point, so the ends lie one pixel past the square.
  for (int i = 0; i < 2; ++i) {
    const int x = i + (R.Left + R.Right - size) / 2 + shift;
    const int y = (R.Top + R.Bottom - size) / 2 + shift;
    ACanvas->MoveTo(x, y);
    ACanvas->LineTo(x + size, y + size);
    ACanvas->MoveTo(x, y + size - 1);
    ACanvas->LineTo(x + size, y - 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Radio geometry and pixel map

namespace {
// Coordinates outside the bitmap count as not black, which is what ends the outward walks in
// MeasureSystemRadioButton at the edge. The bitmap must have 32-bit pixels; the top byte is masked
// off because it carries no colour.
bool IsBlack(TBitmap& B, int X, int Y) {
  if (X < 0 || Y < 0 || X >= B.Width() || Y >= B.Height()) return false;
  return (static_cast<const uint32_t*>(B.ScanLine(Y))[X] & 0xFFFFFF) == 0;
}

void FillBitmap(TBitmap& B, TColor Color) {
  B.Canvas()->Brush()->SetStyle(bsSolid);
  B.Canvas()->Brush()->SetColor(Color);
  B.Canvas()->FillRect(TRect(0, 0, B.Width(), B.Height()));
}

// The system draws a radio button into a cell of its check box sheet; the circle and the dot
// are found from the black pixels of its mask and of its checked image.
TcxRadioGeometry MeasureSystemRadioButton() {
  TBitmap sheet;
  sheet.LoadFromResourceID(0, OBM_CHECKBOXES);
  // The sheet is taken as 4 columns by 3 rows. The lower limit of 1 keeps the cell usable if the
  // sheet is smaller than that.
  const int cellW = std::max(1, sheet.Width() / 4), cellH = std::max(1, sheet.Height() / 3);
  TBitmap cell;
  cell.SetSize(cellW, cellH);
  TRect r(0, 0, cellW, cellH);
  // The mask: black circle. Drawn on white, so that only the circle's pixels are black.
  FillBitmap(cell, clWhite);
  DrawFrameControl(cell.Canvas()->Handle(), &r, DFC_BUTTON,
                   DFCS_BUTTONRADIOMASK | DFCS_CHECKED | DFCS_FLAT);
  TcxRadioGeometry g;
  // -1 marks a side not yet found. The scans then count the columns and rows that hold at least
  // one black pixel: black in columns 1 to 12 gives X0 = 1 and Width = 12.
  g.X0 = g.Y0 = -1;
  for (int x = 0; x < cellW; ++x)
    for (int y = 0; y < cellH; ++y)
      if (IsBlack(cell, x, y)) {
        if (g.X0 < 0) g.X0 = x;
        ++g.Width;
        break;
      }
  for (int y = 0; y < cellH; ++y)
    for (int x = 0; x < cellW; ++x)
      if (IsBlack(cell, x, y)) {
        if (g.Y0 < 0) g.Y0 = y;
        ++g.Height;
        break;
      }
  if (g.Width == 0 || g.Height == 0) { // no circle drawn: the whole cell
    g = TcxRadioGeometry();
    g.Width = cellW;
    g.Height = cellH;
  }
  // The checked image on black: walk out from the middle through the black dot.
  FillBitmap(cell, clBlack);
  DrawFrameControl(cell.Canvas()->Handle(), &r, DFC_BUTTON,
                   DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  // The walk starts just left of and above the middle, goes up to the top of the dot and then down
  // through it, so Bottom is one past the last black row. If nothing black is met, the lower limit
  // still gives a dot one pixel high. The columns are measured the same way below.
  int col = g.X0 + g.Width / 2 - 1, row = g.Y0 + g.Height / 2 - 2;
  while (IsBlack(cell, col, row - 1)) --row;
  g.Dot.Top = row;
  while (IsBlack(cell, col, row)) ++row;
  g.Dot.Bottom = std::max(row, g.Dot.Top + 1);
  col = g.X0 + g.Width / 2 - 2;
  row = g.Y0 + g.Height / 2 - 1;
  while (IsBlack(cell, col - 1, row)) --col;
  g.Dot.Left = col;
  while (IsBlack(cell, col, row)) ++col;
  g.Dot.Right = std::max(col, g.Dot.Left + 1);
  return g;
}

// A white bitmap with the rounded rectangle R (corner ellipse one less than its size) in black;
// filled or only its outline.
void DrawRoundShape(TBitmap& B, const TRect& R, bool Filled) {
  FillBitmap(B, clWhite);
  TCanvas* c = B.Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(Filled ? clBlack : clWhite);
  c->RoundRect(R.Left, R.Top, R.Right, R.Bottom, R.Width() - 1, R.Height() - 1);
}

// The kinds are 0 outside the circle, 1 and 2 the upper-left and lower-right outline, 3 and 4 the
// same halves of the inner ring, 5 the face and 6 the dot. They index the array from RadioPalette,
// so the numbering here and the order of colours there must change together.
struct TRadioPixelMap {
  TcxRadioGeometry Geometry;
  std::vector<Byte> Kinds; // Height rows of Width kinds
  Byte& At(int X, int Y) { return Kinds[size_t(Y) * size_t(Geometry.Width) + size_t(X)]; }
};

// The passes build on each other: the outline bounds the face, the ring overwrites the outermost
// face pixels, and the dot is laid over everything. Changing their order changes the result.
TRadioPixelMap ClassifyRadioPixels(const TcxRadioGeometry& G) {
  TRadioPixelMap m;
  m.Geometry = G;
  const int cw = G.Width, ch = G.Height;
  m.Kinds.assign(size_t(cw) * size_t(ch), 0);
  // Below the diagonal from the top-right corner to the bottom-left one: the lower-right half.
  auto lowerRight = [&](int i, int r) { return (ch - 1) * (cw - i - 1) < r * (cw - 1); };
  auto isOutline = [&](int i, int r) { return m.At(i, r) == 1 || m.At(i, r) == 2; };
  // Pixels exactly on the diagonal are split at the middle column. In a 12 x 12 circle (8, 3)
  // gives 33 on both sides and becomes 4, as 8 > 5, while (3, 8) gives 88 on both sides and
  // becomes 3. Outline pixels on the diagonal all count as upper-left.
  auto classify = [&](int i, int r) {
    int a = (ch - 1) * (cw - i - 1), b = r * (cw - 1);
    m.At(i, r) = a < b ? 4 : a > b ? 3 : (i > cw / 2 - 1 ? 4 : 3);
  };
  TBitmap b;
  b.SetSize(cw, ch);
  DrawRoundShape(b, TRect(0, 0, cw, ch), false);
  for (int r = 0; r < ch; ++r)
    for (int i = 0; i < cw; ++i)
      if (IsBlack(b, i, r)) m.At(i, r) = lowerRight(i, r) ? 2 : 1;
  // Face: from the middle outward to the outline.
  for (int r = 1; r < ch - 1; ++r) {
    for (int i = cw / 2 - 1; i >= 0 && m.At(i, r) == 0; --i) m.At(i, r) = 5;
    for (int i = cw / 2; i < cw && m.At(i, r) == 0; ++i) m.At(i, r) = 5;
  }
  // Inner ring: the pixel next to the outline on every row and column, and every pixel of the
  // first and last inner row and column.
  for (int r = 1; r < ch - 1; ++r) {
    // Each half row is walked from the middle until the outline, and last keeps the final pixel
    // before it. It stays -1 when the walk starts on the outline, and then nothing is marked.
    const bool edgeRow = r == 1 || r == ch - 2;
    for (int step : {-1, 1}) {
      int i = step < 0 ? cw / 2 - 1 : cw / 2;
      int last = -1;
      for (; i >= 0 && i < cw && !isOutline(i, r); i += step) {
        if (edgeRow) classify(i, r);
        last = i;
      }
      if (last >= 0) classify(last, r);
    }
  }
  // The column pass may reach pixels the row pass has already marked. That does no harm, because
  // classify depends on the position alone and never makes a pixel an outline.
  for (int i = 1; i < cw - 1; ++i) {
    const bool edgeCol = i == 1 || i == cw - 2;
    for (int step : {-1, 1}) {
      int r = step < 0 ? ch / 2 - 1 : ch / 2;
      int last = -1;
      for (; r >= 0 && r < ch && !isOutline(i, r); r += step) {
        if (edgeCol) classify(i, r);
        last = r;
      }
      if (last >= 0) classify(i, last);
    }
  }
  // The dot.
  TRect dot = G.Dot;
  // The dot was measured in the cell, but the map starts at the circle's corner: with X0 = 1 a dot
  // at column 5 moves to column 4.
  OffsetRect(dot, -G.X0, -G.Y0);
  DrawRoundShape(b, dot, true);
  for (int r = 0; r < ch; ++r)
    for (int i = 0; i < cw; ++i)
      if (IsBlack(b, i, r)) m.At(i, r) = 6;
  return m;
}

// Measured on first use and kept for the rest of the process. The map holds kinds and no colours,
// so a change of system colours only calls for new images, not for a new measurement.
const TRadioPixelMap& RadioPixelMap() {
  static const TRadioPixelMap* m =
      new TRadioPixelMap(ClassifyRadioPixels(MeasureSystemRadioButton()));
  return *m;
}
} // namespace

const TcxRadioGeometry& RadioButtonGeometry() { return RadioPixelMap().Geometry; }

// Points outside the map give 0, the same kind as the corners outside the circle.
int RadioButtonPixelKind(int X, int Y) {
  const TRadioPixelMap& m = RadioPixelMap();
  if (X < 0 || Y < 0 || X >= m.Geometry.Width || Y >= m.Geometry.Height) return 0;
  return m.Kinds[size_t(Y) * size_t(m.Geometry.Width) + size_t(X)];
}

// ---------------------------------------------------------------------------------------------
// Radio image list

namespace {
// Neither pointer owns its object. The destructors of both classes reset their pointer here, so
// that RadioButtonImageList can make a new one afterwards.
struct TRadioState {
  TcxRadioButtonImageList* List = nullptr;
  TcxSysColorChangeEventListener* Listener = nullptr;
};
TRadioState& Radio() {
  static TRadioState s;
  return s;
}

// The colour of each pixel kind for one image.
std::array<TColor, 7> RadioPalette(bool Focused, TcxPainterKind Kind, bool Checked,
                                   TcxButtonState State, bool Designing) {
  const bool disabled = State == cxbsDisabled;
  TColor face;
  if (disabled) face = clBtnFace;
  else if (Kind == pkUltraFlat)
    face = State == cxbsHot       ? GetHotHighlightColor()
           : State == cxbsPressed ? GetPressedHighlightColor()
                                  : clWindow;
  else face = State == cxbsPressed ? clBtnFace : clWindow;
  // Only the default case below uses ring, so focus, the hot state and Designing make no
  // difference to the flat and standard images.
  const TColor ring =
      Focused || State == cxbsHot || (Designing && !disabled) ? clHighlight : clBtnShadow;
  // An unchecked button has its dot painted in the face colour, which hides it without a second
  // pixel map.
  const TColor dot = Checked ? (disabled ? clBtnShadow : clBtnText) : face;
  // The entries stand in the order of the pixel kinds 0 to 6. Kind 0 is black because the mask
  // leaves those pixels out, and a masked image has to be black where it is transparent.
  switch (Kind) {
  case pkFlat: return {clBlack, clBtnShadow, clBtnHighlight, cl3DLight, cl3DLight, face, dot};
  case pkStandard:
    return {clBlack, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, face, dot};
  default: return {clBlack, ring, ring, face, face, face, dot};
  }
}
} // namespace

IMPLEMENT_CLASS(TcxRadioButtonImageList, TObject)

TcxRadioButtonImageList::TcxRadioButtonImageList() {
  const TRadioPixelMap& m = RadioPixelMap();
  const int w = m.Geometry.Width, h = m.Geometry.Height;
  FImages = std::make_unique<TImageList>(w, h);
  FScratch = std::make_unique<TBitmap>();
  FScratch->SetSize(w, h);
  FMask = std::make_unique<TBitmap>();
  FMask->SetSize(w, h);
  // Black in the mask is the opaque part, so the filled circle lets the whole button through and
  // cuts off the corners. The same mask serves for every image.
  DrawRoundShape(*FMask, TRect(0, 0, w, h), true);
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() {
  if (Radio().List == this) Radio().List = nullptr;
}

int TcxRadioButtonImageList::Count() const { return FImages->Count(); }
int TcxRadioButtonImageList::Width() const { return FImages->Width(); }
int TcxRadioButtonImageList::Height() const { return FImages->Height(); }

// An empty list is the sign for BuildImages to paint again, so clearing costs nothing until the
// next button is drawn.
void TcxRadioButtonImageList::ClearImages() { FImages->Clear(); }

void TcxRadioButtonImageList::BuildImages(bool Designing) {
  if (FImages->Count() > 0) return;
  const TRadioPixelMap& m = RadioPixelMap();
  const int w = m.Geometry.Width, h = m.Geometry.Height;
  TBitmap image;
  image.SetSize(w, h);
  // The nesting fixes each image's place, and RadioButtonImageIndex computes the same place: 4
  // states, times 2 for checked, times 3 kinds, times 2 for focus, 48 images in all. A new value
  // or a different order must be made in both.
  for (bool focused : {false, true})
    for (TcxPainterKind kind : {pkFlat, pkStandard, pkUltraFlat})
      for (bool checked : {false, true})
        for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
          std::array<TColor, 7> palette = RadioPalette(focused, kind, checked, state, Designing);
          std::array<uint32_t, 7> pixels;
          for (size_t k = 0; k < pixels.size(); ++k) {
            // System colours are resolved here, once for each image, so the finished images keep
            // the colours of that moment. A COLORREF has red in its lowest byte and the bitmap has
            // blue there, hence the swap: red 0, green 0x80 and blue 0xFF become 0xFF0080FF.
            COLORREF c = ColorToRGB(palette[k]);
            pixels[k] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
          }
          for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint32_t*>(image.ScanLine(y));
            for (int x = 0; x < w; ++x) row[x] = pixels[m.Kinds[size_t(y) * size_t(w) + size_t(x)]];
          }
          FImages->Add(&image, FMask.get());
        }
}

void TcxRadioButtonImageList::DrawImage(TcxCanvas* ACanvas, int Index, int X, int Y,
                                        TColor BackgroundColor) {
  // Without a real background colour the list's mask does the work and the corners show what is
  // already on the canvas.
  if (BackgroundColor == clDefault || BackgroundColor == clNone) {
    FImages->Draw(ACanvas->Canvas(), X, Y, Index, true);
    return;
  }
  // The image over the background in the scratch bitmap, whose transparent colour is then the
  // background itself.
  FillBitmap(*FScratch, BackgroundColor);
  FImages->Draw(FScratch->Canvas(), 0, 0, Index, true);
  FScratch->SetTransparentColor(BackgroundColor);
  ACanvas->DrawGlyph(X, Y, FScratch.get(), true, BackgroundColor);
}

void TcxRadioButtonImageList::DrawGlyph(TcxCanvas* ACanvas, int X, int Y, bool Transparent,
                                        TColor BackgroundColor, bool Highlighted, bool Focused,
                                        bool Checked, TcxButtonState State, TcxPainterKind Kind) {
  // Must come before drawing, since the list is empty at first and after every colour change.
  BuildImages(Highlighted);
  DrawImage(ACanvas, RadioButtonImageIndex(Focused, Kind, Checked, State), X, Y,
            Transparent ? clNone : BackgroundColor);
}

TcxRadioButtonImageList* RadioButtonImageList() {
  TRadioState& s = Radio();
  if (!s.List) {
    // The listener is made before the first list, so that no image exists whose colours could go
    // stale unnoticed. It outlives a deleted list and serves the next one.
    if (!s.Listener) s.Listener = new TcxSysColorChangeEventListener;
    s.List = new TcxRadioButtonImageList;
  }
  return s.List;
}

int RadioButtonImageIndex(bool Focused, TcxPainterKind Kind, bool Checked, TcxButtonState State) {
  // The default state shares the normal image. The others are expected to number from 1 in the
  // order BuildImages walks them, and the kinds from 0. Focused, second kind, checked and third
  // state give 24 + 8 + 4 + 2 = 38.
  const int state = State == cxbsDefault ? 0 : int(State) - 1;
  return (Focused ? 24 : 0) + int(Kind) * 8 + (Checked ? 4 : 0) + state;
}

void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked,
                     bool Focused, TColor BackgroundColor, bool Designing, TcxPainterKind Kind) {
  RadioButtonImageList()->DrawGlyph(ACanvas, X, Y, false, BackgroundColor, Designing, Focused,
                                    Checked, State, Kind);
}

// ---------------------------------------------------------------------------------------------
// The system-colour listener of the radio images

IMPLEMENT_CLASS_FACTORY(TcxSysColorChangeEventListener, TObject)

TcxSysColorChangeEventListener::TcxSysColorChangeEventListener() {
  FWindowHandle = AllocateHWnd(MakeEvent<&TcxSysColorChangeEventListener::WndProc>(this));
}

TcxSysColorChangeEventListener::~TcxSysColorChangeEventListener() {
  if (FWindowHandle) DeallocateHWnd(FWindowHandle);
  if (Radio().Listener == this) Radio().Listener = nullptr;
}

// The system sends WM_SYSCOLORCHANGE to top-level and utility windows; the class library's
// CM_SYSCOLORCHANGE goes only to controls, so this window hears the former.
void TcxSysColorChangeEventListener::WndProc(TMessage& Message) {
  // Default handling runs first for every message, and its result stands for all but the colour
  // change.
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
  if (Message.Msg != WM_SYSCOLORCHANGE) return;
  Message.Result = 0;
  // An exception goes to the application's handler when one is set, and only without one does it
  // leave the window procedure.
  try {
    if (TcxRadioButtonImageList* list = Radio().List) list->ClearImages();
  } catch (const Exception&) {
    if (!ApplicationHandleException) throw;
    ApplicationHandleException(this);
  }
}

// ---------------------------------------------------------------------------------------------
// Indicator images

namespace {
// The five glyphs, 5 x 9, '#' black on white (white is transparent).
// clang-format off
const char* const IndicatorArt[5][9] = {
    {".....", "#....", "##...", "###..", "####.", "###..", "##...", "#....", "....."}, // arrow
    {"##.##", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "##.##"}, // edit
    {".....", ".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", ".....", "....."}, // insert
    {".....", ".....", ".....", ".###.", ".###.", ".###.", ".....", ".....", "....."}, // multi-dot
    {"#....", "##...", "###..", "##...", "#....", ".....", "..##.", "..##.", "....."}, // multi arrow
};
// clang-format on
const char* const IndicatorNames[5] = {"CX_ARROWBITMAP", "CX_EDITBITMAP", "CX_INSERTBITMAP",
                                       "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP"};

// Writes the lowest byte first, as BMP files require: 118 in 4 bytes becomes 76 00 00 00 in hex.
void PutLE(std::string& S, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) S += char((V >> (8 * i)) & 0xFF);
}

// A 16-colour BMP file of the art: palette entry 0 black, 15 white.
std::string IndicatorBmp(const char* const* Art) {
  const int w = 5, h = 9, stride = 4; // 5 pixels of 4 bits, padded to 4 bytes
  std::string palette;
  for (int i = 0; i < 16; ++i) PutLE(palette, i == 15 ? 0xFFFFFFu : 0u, 4);
  std::string pixels;
  for (int y = h - 1; y >= 0; --y) { // bottom-up
    std::string row(size_t(stride), '\0');
    for (int x = 0; x < w; ++x) {
      int index = Art[y][x] == '#' ? 0 : 15;
      // Two pixels share a byte, the left one in the high half. The row "#...." becomes 0F FF F0
      // 00 in hex, the last byte being padding.
      row[size_t(x / 2)] = char(row[size_t(x / 2)] | (x % 2 == 0 ? index << 4 : index));
    }
    pixels += row;
  }
  // File header, info header and 64 bytes of palette put the pixels at 118; with 9 rows of 4 bytes
  // the file is 154 bytes long.
  const uint32_t offset = 14 + 40 + uint32_t(palette.size());
  std::string s = "BM";
  PutLE(s, offset + uint32_t(pixels.size()), 4);
  PutLE(s, 0, 4);
  PutLE(s, offset, 4);
  PutLE(s, 40, 4);
  PutLE(s, w, 4);
  PutLE(s, h, 4);
  PutLE(s, 1, 2);
  PutLE(s, 4, 2);
  PutLE(s, 0, 4); // BI_RGB
  PutLE(s, uint32_t(pixels.size()), 4);
  PutLE(s, 0, 4);
  PutLE(s, 0, 4);
  PutLE(s, 16, 4);
  PutLE(s, 0, 4);
  return s + palette + pixels;
}

} // namespace

TCustomImageList* IndicatorImages() {
  // Runs once, on the first call. The resources must be registered before the loads below, and the
  // first bitmap sets the image size for the whole list. The images go in by the order of
  // IndicatorNames, which DrawIndicatorGlyph relies on.
  static TCustomImageList* list = [] {
    // The program's bitmap resources of the indicator glyphs, made by the one reader of them.
    for (int i = 0; i < 5; ++i)
      RegisterResource(rtBitmap, IndicatorNames[i], IndicatorBmp(IndicatorArt[i]));
    TBitmap first;
    first.LoadFromResourceName(0, IndicatorNames[0]);
    auto* l = new TImageList(first.Width(), first.Height());
    for (const char* name : IndicatorNames) {
      TBitmap b;
      b.LoadFromResourceName(0, name);
      l->AddMasked(&b, clWhite);
    }
    return l;
  }();
  return list;
}

void DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph Glyph) {
  if (Glyph == igNone) return;
  TCustomImageList* images = IndicatorImages();
  // Centres the glyph in R: a width of 16 puts the 5-pixel glyph at column 5. The index is one
  // less than the enum value, because igNone has no image.
  images->Draw(ACanvas->Canvas(), (R.Left + R.Right - images->Width()) / 2,
               (R.Top + R.Bottom - images->Height()) / 2, int(Glyph) - 1, true);
}

// ---------------------------------------------------------------------------------------------
// Scroll bar patterns

namespace {
// Index 0 is the normal pattern and 1 the pressed one; both are null until the first refresh.
std::array<TBitmap*, 2>& Patterns() {
  static std::array<TBitmap*, 2> p{};
  return p;
}
} // namespace

// Existing bitmaps are repainted in place and not replaced, so pointers handed out by
// ScrollBarPattern stay valid after a refresh.
void RefreshScrollBarPatterns() {
  std::array<TBitmap*, 2>& p = Patterns();
  const TColor colors[2][2] = {{clBtnFace, clBtnHighlight}, {clBlack, cl3DDkShadow}};
  for (int k = 0; k < 2; ++k) {
    if (!p[size_t(k)]) {
      p[size_t(k)] = new TBitmap;
      p[size_t(k)]->SetSize(8, 8);
    }
    TCanvas* c = p[size_t(k)]->Canvas();
    // A pixel takes the second colour when exactly one of its coordinates is odd, which gives a
    // chessboard: (0, 0) and (1, 1) are first, (1, 0) is second. The even size lets the pattern
    // tile without a seam.
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) c->SetPixels(i, j, colors[k][(i % 2 == 1) != (j % 2 == 1)]);
  }
}

TBitmap* ScrollBarPattern(bool Pressed) {
  // Testing one entry is enough, since a refresh makes both.
  if (!Patterns()[0]) RefreshScrollBarPatterns();
  return Patterns()[Pressed ? 1 : 0];
}
