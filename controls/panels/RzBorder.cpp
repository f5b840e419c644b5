/*
 * Draws bordered panels and a dot-matrix text display with a built-in 5 x 7 font, and registers
 * the panel library's classes for streaming. The drawing is free functions: metrics are derived
 * from a height, a composer lays out the empty grid and the caption, and a cell painter draws each
 * character's dots. The display control feeds them its caption and colours, and a timer moves the
 * text one dot pitch per tick. Its cached metrics and scroll span depend on the client area inside
 * the border, the control's width and the caption, so a change to one of those has to pass through
 * UpdateMetrics or UpdateScrollSpan before the next paint.
 */
#include "controls/panels/RzBorder.h"

#include "controls/panels/RzButton.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzLstBox.h"
#include "controls/panels/RzPanel.h"
#include "controls/panels/RzPrgres.h"
#include "controls/panels/RzSpnEdt.h"
#include "controls/panels/RzTray.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"

// ---------------------------------------------------------------------------------------------
// Font: five column bytes per character code 32..127 and per Turkish letter; bit 7 is the top
// row, bit 1 the seventh, bit 0 unused.

namespace {
// Indexed by Code - 32, so the rows must stay in code order without holes. The last row, index 95,
// doubles as the glyph for codes the font does not have.
const Byte LEDFont[96][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, // 32 space
    {0x00, 0x00, 0xFA, 0x00, 0x00}, // 33 !
    {0x00, 0xC0, 0x00, 0xC0, 0x00}, // 34 "
    {0x28, 0x7C, 0x28, 0x7C, 0x28}, // 35 #
    {0x24, 0x54, 0xFE, 0x54, 0x48}, // 36 $
    {0x64, 0x68, 0x10, 0x2C, 0x4C}, // 37 %
    {0x6C, 0x92, 0xAA, 0x44, 0x0A}, // 38 &
    {0x00, 0x20, 0xC0, 0x00, 0x00}, // 39 '
    {0x00, 0x00, 0x7C, 0x82, 0x00}, // 40 (
    {0x00, 0x82, 0x7C, 0x00, 0x00}, // 41 )
    {0x54, 0x38, 0xFE, 0x38, 0x54}, // 42 *
    {0x10, 0x10, 0x7C, 0x10, 0x10}, // 43 +
    {0x00, 0x02, 0x04, 0x00, 0x00}, // 44 ,
    {0x10, 0x10, 0x10, 0x10, 0x10}, // 45 -
    {0x00, 0x00, 0x02, 0x00, 0x00}, // 46 .
    {0x04, 0x08, 0x10, 0x20, 0x40}, // 47 /
    {0x7C, 0x8A, 0x92, 0xA2, 0x7C}, // 48 0
    {0x00, 0x42, 0xFE, 0x02, 0x00}, // 49 1
    {0x46, 0x8A, 0x92, 0x92, 0x62}, // 50 2
    {0x44, 0x92, 0x92, 0x92, 0x6C}, // 51 3
    {0xF0, 0x10, 0x10, 0x10, 0xFE}, // 52 4
    {0xF4, 0x92, 0x92, 0x92, 0x8C}, // 53 5
    {0x7C, 0x92, 0x92, 0x92, 0x4C}, // 54 6
    {0xC0, 0x80, 0x8E, 0x90, 0xE0}, // 55 7
    {0x6C, 0x92, 0x92, 0x92, 0x6C}, // 56 8
    {0x64, 0x92, 0x92, 0x92, 0x7C}, // 57 9
    {0x00, 0x00, 0x24, 0x00, 0x00}, // 58 :
    {0x00, 0x02, 0x24, 0x00, 0x00}, // 59 ;
    {0x10, 0x28, 0x44, 0x82, 0x00}, // 60 <
    {0x28, 0x28, 0x28, 0x28, 0x28}, // 61 =
    {0x00, 0x82, 0x44, 0x28, 0x10}, // 62 >
    {0x40, 0x80, 0x9A, 0x90, 0x60}, // 63 ?
    {0x7C, 0x92, 0xAA, 0xBA, 0x70}, // 64 @
    {0x7E, 0x90, 0x90, 0x90, 0x7E}, // 65 A
    {0xFE, 0x92, 0x92, 0x92, 0x6C}, // 66 B
    {0x7C, 0x82, 0x82, 0x82, 0x44}, // 67 C
    {0xFE, 0x82, 0x82, 0x82, 0x7C}, // 68 D
    {0xFE, 0x92, 0x92, 0x92, 0x82}, // 69 E
    {0xFE, 0x90, 0x90, 0x90, 0x80}, // 70 F
    {0x7C, 0x82, 0x92, 0x92, 0x5C}, // 71 G
    {0xFE, 0x10, 0x10, 0x10, 0xFE}, // 72 H
    {0x82, 0x82, 0xFE, 0x82, 0x82}, // 73 I
    {0x04, 0x02, 0x02, 0x02, 0xFC}, // 74 J
    {0xFE, 0x10, 0x28, 0x44, 0x82}, // 75 K
    {0xFE, 0x02, 0x02, 0x02, 0x02}, // 76 L
    {0xFE, 0x40, 0x20, 0x40, 0xFE}, // 77 M
    {0xFE, 0x20, 0x10, 0x08, 0xFE}, // 78 N
    {0x7C, 0x82, 0x82, 0x82, 0x7C}, // 79 O
    {0xFE, 0x90, 0x90, 0x90, 0x60}, // 80 P
    {0x7C, 0x82, 0x82, 0x86, 0x7E}, // 81 Q
    {0xFE, 0x90, 0x90, 0x90, 0x6E}, // 82 R
    {0x64, 0x92, 0x92, 0x92, 0x4C}, // 83 S
    {0x80, 0x80, 0xFE, 0x80, 0x80}, // 84 T
    {0xFC, 0x02, 0x02, 0x02, 0xFC}, // 85 U
    {0xE0, 0x18, 0x06, 0x18, 0xE0}, // 86 V
    {0xFC, 0x02, 0x0C, 0x02, 0xFC}, // 87 W
    {0xC6, 0x28, 0x10, 0x28, 0xC6}, // 88 X
    {0xC0, 0x20, 0x1E, 0x20, 0xC0}, // 89 Y
    {0x86, 0x8A, 0x92, 0xA2, 0xC2}, // 90 Z
    {0x00, 0xFE, 0x82, 0x82, 0x00}, // 91 [
    {0x40, 0x20, 0x10, 0x08, 0x04}, // 92 backslash
    {0x00, 0x82, 0x82, 0xFE, 0x00}, // 93 ]
    {0x20, 0x40, 0x80, 0x40, 0x20}, // 94 ^
    {0x02, 0x02, 0x02, 0x02, 0x02}, // 95 _
    {0x00, 0x00, 0xC0, 0x20, 0x00}, // 96 `
    {0x04, 0x2A, 0x2A, 0x2A, 0x1E}, // 97 a
    {0xFE, 0x22, 0x22, 0x22, 0x1C}, // 98 b
    {0x1C, 0x22, 0x22, 0x22, 0x14}, // 99 c
    {0x1C, 0x22, 0x22, 0x22, 0xFE}, // 100 d
    {0x1C, 0x2A, 0x2A, 0x2A, 0x18}, // 101 e
    {0x10, 0x7E, 0x90, 0x90, 0x40}, // 102 f
    {0x10, 0x2A, 0x2A, 0x2A, 0x1C}, // 103 g
    {0xFE, 0x20, 0x20, 0x20, 0x1E}, // 104 h
    {0x00, 0x22, 0xBE, 0x02, 0x00}, // 105 i
    {0x00, 0x02, 0xBC, 0x00, 0x00}, // 106 j
    {0xFE, 0x08, 0x08, 0x14, 0x22}, // 107 k
    {0x00, 0x82, 0xFE, 0x02, 0x00}, // 108 l
    {0x3E, 0x20, 0x3E, 0x20, 0x1E}, // 109 m
    {0x3E, 0x20, 0x20, 0x20, 0x1E}, // 110 n
    {0x1C, 0x22, 0x22, 0x22, 0x1C}, // 111 o
    {0x3E, 0x28, 0x28, 0x28, 0x10}, // 112 p
    {0x10, 0x28, 0x28, 0x28, 0x3E}, // 113 q
    {0x3E, 0x20, 0x20, 0x20, 0x10}, // 114 r
    {0x12, 0x2A, 0x2A, 0x2A, 0x24}, // 115 s
    {0x20, 0xFC, 0x22, 0x22, 0x00}, // 116 t
    {0x3C, 0x02, 0x02, 0x02, 0x3E}, // 117 u
    {0x38, 0x04, 0x02, 0x04, 0x38}, // 118 v
    {0x3C, 0x02, 0x0C, 0x02, 0x3C}, // 119 w
    {0x22, 0x14, 0x08, 0x14, 0x22}, // 120 x
    {0x22, 0x14, 0x08, 0x10, 0x20}, // 121 y
    {0x22, 0x26, 0x2A, 0x32, 0x22}, // 122 z
    {0x00, 0x10, 0x6C, 0x82, 0x00}, // 123 {
    {0x00, 0x00, 0xFE, 0x00, 0x00}, // 124 |
    {0x00, 0x82, 0x6C, 0x10, 0x00}, // 125 }
    {0x40, 0x80, 0x40, 0x20, 0x40}, // 126 ~
    {0x00, 0x7C, 0x7C, 0x7C, 0x00}, // 127 block
};

// The Turkish letters of Windows-1254 in the same style: cedillas and the dotted capital I take
// the bottom or top row, the letter above or below them is one row shorter.
struct TLEDGlyph {
  Byte Code;
  Byte Columns[5];
};
// Searched from front to back by Code, so the order is free. The codes all lie above 126, where
// the main table has no glyph of its own, so an entry here hides nothing there.
const TLEDGlyph LEDTurkish[] = {
    {0xE7, {0x38, 0x44, 0x46, 0x44, 0x28}}, // ç
    {0xC7, {0x78, 0x84, 0x86, 0x84, 0x48}}, // Ç
    {0xF0, {0x10, 0xAA, 0xAA, 0xAA, 0x3C}}, // ğ
    {0xD0, {0xBC, 0x42, 0x52, 0x52, 0x9C}}, // Ğ
    {0xFD, {0x00, 0x22, 0x3E, 0x02, 0x00}}, // ı
    {0xDD, {0x22, 0x22, 0xBE, 0x22, 0x22}}, // İ
    {0xF6, {0x1C, 0xA2, 0x22, 0xA2, 0x1C}}, // ö
    {0xD6, {0xBC, 0x42, 0x42, 0x42, 0xBC}}, // Ö
    {0xFE, {0x24, 0x54, 0x56, 0x54, 0x48}}, // ş
    {0xDE, {0x48, 0xA4, 0xA6, 0xA4, 0x98}}, // Ş
    {0xFC, {0x3C, 0x82, 0x02, 0x82, 0x3E}}, // ü
    {0xDC, {0xBC, 0x02, 0x02, 0x02, 0xBC}}, // Ü
};
} // namespace

// Returns five column bytes in static storage, which the caller must not free or index beyond 4.
// There is a result for every code, so callers need no null check.
const Byte* LEDFontColumns(Byte Code) {
  for (const TLEDGlyph& g : LEDTurkish)
    if (g.Code == Code) return g.Columns;
  // The Turkish letters must have been looked up before this line, which would turn them into
  // blocks. Code 200, for example, becomes 127 and yields LEDFont[95]; a control code such as 10
  // goes the same way.
  if (Code < 32 || Code > 126) Code = 127;
  return LEDFont[Code - 32];
}

// Sizes the dots so that a character cell fills the height. A height of 30 gives 300 / 76 = 3 with
// no gap; a height of 100 gives 1000 / 76 = 13 with a gap of 1. The product is taken in 64 bits
// because ten times a large height would overflow an Integer.
TRzLEDMetrics LEDMetricsForHeight(Integer ClientHeight) {
  TRzLEDMetrics m;
  // Trunc(h / 7.6) in integers, exact for every height a display can have. Dots stay below a
  // size whose cells (and a caption's span of them) still fit the integer range.
  const Int64 dot = ClientHeight > 0 ? (Int64(10) * ClientHeight) / 76 : 0;
  // The lower bound of 1 also serves zero and negative heights, and keeps later divisions by the
  // pitch and the cell width away from zero.
  m.DotSize = Integer(std::clamp<Int64>(dot, 1, MaxLEDDotSize));
  // Integer division: the gap stays 0 until the dot size reaches 10, which takes a height of 76.
  // PaintLEDCharCell has a separate path for that gapless case.
  m.DotGap = m.DotSize / 10;
  return m;
}

// Paints one character as 6 columns by 7 rows of dots, each a square outline in BackColor around a
// lit or unlit inside. Only the top left of CellRect is used; the extent follows from M, so the
// two must come from the same metrics.
void PaintLEDCharCell(TCanvas* Canvas, const TRect& CellRect, Byte Code, const TRzLEDMetrics& M,
                      TColor BackColor, TColor SegOnColor, TColor SegOffColor) {
  const Byte* cols = LEDFontColumns(Code);
  const Integer pitch = M.Pitch(), dot = M.DotSize;
  HDC dc = Canvas->Handle();
  // Straight through the device context with one brush per colour: a display repaints its cells
  // every second, 42 dots each.
  HBRUSH back = CreateSolidBrush(ColorToRGB(BackColor));
  // The brushes are handed to FillRect directly and are not selected into the device context, so
  // they can be deleted at the end without restoring anything. A return added in between would
  // leak them.
  HBRUSH on = CreateSolidBrush(ColorToRGB(SegOnColor));
  HBRUSH off = CreateSolidBrush(ColorToRGB(SegOffColor));
  if (M.DotGap == 0) {
    // Without gaps the dots' outlines tile the whole cell: one fill gives every outline, then
    // each dot's inside.
    const TRect all(CellRect.Left, CellRect.Top, CellRect.Left + 6 * dot + 1,
                    CellRect.Top + 7 * dot + 1);
    // The extra pixel in both directions closes the right and bottom outlines of the last dots,
    // since FillRect leaves out the right and bottom edges of its rectangle.
    FillRect(dc, &all, back);
  }
  for (Integer r = 0; r < 7; ++r) {
    const Integer y = CellRect.Top + r * pitch;
    for (Integer c = 0; c < 6; ++c) {
      // The sixth column is the space between characters and has no font byte. Testing c < 5 first
      // keeps cols[c] within its five bytes. The mask walks from bit 7 in row 0 down to bit 1 in
      // row 6.
      const bool lit = c < 5 && (cols[c] & (0x80 >> r)) != 0;
      const Integer x = CellRect.Left + c * pitch;
      if (M.DotGap != 0) {
        // Without a gap, neighbouring outlines share their edge pixels; with one, each dot needs
        // its own. For a dot size of 10 the outline is 11 pixels square and the inside 9.
        const TRect outline(x, y, x + dot + 1, y + dot + 1);
        FillRect(dc, &outline, back);
      }
      const TRect inside(x + 1, y + 1, x + dot, y + dot);
      FillRect(dc, &inside, lit ? on : off);
    }
  }
  DeleteObject(off);
  DeleteObject(on);
  DeleteObject(back);
}

namespace {
// Lays out a whole picture in three layers: background, empty grid cells from the left edge, then
// the caption's cells at TextOffset, which may be negative. How a cell is drawn is left to the
// Cell callback, so the free function and the control share this layout. The width of a cell in M
// must not be zero.
template <class TCellFn>
void ComposeLEDText(TCanvas* Canvas, Integer Width, Integer Height, const AnsiString& Caption,
                    Integer TextOffset, const TRzLEDMetrics& M, TColor BackColor, TCellFn Cell) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(BackColor);
  Canvas->FillRect(TRect(0, 0, Width, Height));
  // Seven dot rows with their outlines need at least 8 pixels, so a lower picture stays plain
  // background. TRzLEDDisplay::Paint tests the same limit.
  if (Width <= 0 || Height <= 7) return;
  const Integer cw = M.CellWidth(), ch = M.CellHeight();
  const Integer y0 = (Height - ch) / 2;
  // Grid cells that a caption cell covers exactly (text on the grid, not scrolled) are left to
  // the caption: the picture is the same with half the dots.
  const Integer n = Integer(Caption.size());
  // With cells 18 wide, an offset of 36 and three characters, grid cells 2 to 4 are left out. An
  // offset of -36 is on the grid too, covering cells -2 to 0. An offset of 33 is not, so the full
  // grid is drawn and the caption painted over it.
  const bool onGrid = TextOffset % cw == 0;
  // An empty caption puts lastCovered one below firstCovered, so no grid cell is skipped.
  const Integer firstCovered = TextOffset / cw, lastCovered = firstCovered + n - 1;
  for (Integer x = 0, i = 0; x < Width; x += cw, ++i) {
    if (onGrid && i >= firstCovered && i <= lastCovered) continue;
    Cell(TRect(x, y0, x + cw, y0 + ch), Byte(32));
  }
  for (size_t i = 0; i < Caption.size(); ++i) {
    const Integer x = TextOffset + Integer(i) * cw;
    // Cells wholly outside the picture are skipped; they would draw nothing.
    if (x >= Width || x + cw <= 0) continue;
    // The cast matters where char is signed: a letter above 127 would otherwise be negative.
    Cell(TRect(x, y0, x + cw, y0 + ch), Byte(Caption[i])); // the font knows its glyphs
  }
}
} // namespace

void PaintLEDText(TCanvas* Canvas, Integer Width, Integer Height, const AnsiString& Caption,
                  Integer TextOffset, const TRzLEDMetrics& M, TColor BackColor, TColor SegOnColor,
                  TColor SegOffColor) {
  // Each cell goes straight to PaintLEDCharCell, so a caller needs no display control, only
  // metrics that suit the height.
  ComposeLEDText(Canvas, Width, Height, Caption, TextOffset, M, BackColor,
                 [&](const TRect& R, Byte Code) {
                   PaintLEDCharCell(Canvas, R, Code, M, BackColor, SegOnColor, SegOffColor);
                 });
}

// ---------------------------------------------------------------------------------------------
// TRzBorder

BEGIN_PUBLISHED(TRzBorder, TGraphicControl)
  PUBLISH_PROPERTY_NOT_STORED(About)
  PUBLISH_PROPERTY_DEFAULT(BorderOuter, fsGroove)
  PUBLISH_PROPERTY_DEFAULT(BorderInner, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, 1)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderHighlight, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderShadow, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(BorderSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT_AS(FlatColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FlatColorAdjustment, 30)
  PUBLISH_PROPERTY(OnMouseEnter)
  PUBLISH_PROPERTY(OnMouseLeave)
END_PUBLISHED(TRzBorder, TGraphicControl)

TRzBorder::TRzBorder(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 50, 50);
}

// Must use the same frame settings as the PaintBorderStack call in Paint; otherwise the client
// area and the drawn border drift apart.
void TRzBorder::ShrinkByFrame(TRect& Rect) const {
  Rect = ClientAreaInsideBorder(Rect, FBorderOuter, FBorderInner, FBorderWidth, FBorderSides,
                                FBevelWidth);
}

// The client area is what the border leaves over. The display relies on this for its dot size, its
// scroll start and the place its picture is copied to.
TRect TRzBorder::GetClientRect() const {
  TRect r = TGraphicControl::GetClientRect();
  ShrinkByFrame(r);
  return r;
}

// SetIfChanged stores the value and tells whether it differed, so assigning the current value
// causes no drawing. The other setters follow the same pattern.
void TRzBorder::SetBorderOuter(TFrameStyleEx Value) {
  if (SetIfChanged(FBorderOuter, Value)) Repaint();
}

void TRzBorder::SetBorderInner(TFrameStyleEx Value) {
  if (SetIfChanged(FBorderInner, Value)) Repaint();
}

void TRzBorder::SetBorderWidth(Integer Value) {
  if (SetIfChanged(FBorderWidth, Value)) Repaint();
}

void TRzBorder::SetBevelWidth(Integer Value) {
  if (SetIfChanged(FBevelWidth, Value)) Repaint();
}

void TRzBorder::SetBorderColor(TColor Value) {
  if (SetIfChanged(FBorderColor, Value)) Repaint();
}

void TRzBorder::SetBorderHighlight(TColor Value) {
  if (SetIfChanged(FBorderHighlight, Value)) Repaint();
}

void TRzBorder::SetBorderShadow(TColor Value) {
  if (SetIfChanged(FBorderShadow, Value)) Repaint();
}

void TRzBorder::SetBorderSides(TSides Value) {
  if (SetIfChanged(FBorderSides, Value)) Repaint();
}

void TRzBorder::SetFlatColor(TColor Value) {
  if (SetIfChanged(FFlatColor, Value)) Invalidate();
}

void TRzBorder::SetFlatColorAdjustment(Integer Value) {
  if (SetIfChanged(FFlatColorAdjustment, Value)) Invalidate();
}

void TRzBorder::Paint() {
  TCanvas* canvas = Canvas();
  TRect r(0, 0, Width(), Height());
  // At design time a border that has width but no outer frame gets a dotted outline so it can be
  // seen. The pen and brush styles are set back to solid for the drawing that follows, and the
  // rectangle shrinks by 1 to keep the border off the dots.
  if (ComponentState().Contains(csDesigning) && FBorderOuter == fsNone && FBorderWidth != 0) {
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(r);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
    InflateRect(r, -1, -1);
  }
  // A control without a parent has no surrounding colour to take, so the button face stands in.
  const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
  PaintBorderStack(canvas, r, FBorderOuter, FBorderInner, FBorderWidth, FBorderSides, FBevelWidth,
                   FBorderColor, FBorderHighlight, FBorderShadow, FFlatColor, FFlatColorAdjustment,
                   FrameFaceColor(), parentColor, !ControlStyle().Contains(csOpaque), false);
}

// ---------------------------------------------------------------------------------------------
// TRzLEDDisplay

BEGIN_PUBLISHED(TRzLEDDisplay, TRzBorder)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT_AS(BackColor, clBlack, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(SegOnColor, TColor(0x00FF00), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(SegOffColor, TColor(0x003300), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ScrollType, stRightToLeft)
  PUBLISH_PROPERTY_DEFAULT(Scrolling, false)
  PUBLISH_PROPERTY_DEFAULT(ScrollDelay, Word(100))
  PUBLISH_PROPERTY(OnScrollComplete)
  PUBLISH_PROPERTY_DEFAULT(BorderOuter, fsStatus)
END_PUBLISHED(TRzLEDDisplay, TRzBorder)

TRzLEDDisplay::TRzLEDDisplay(TComponent* AOwner) : TRzBorder(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  // Set in the field rather than through the setter, which would repaint and recompute metrics
  // during construction. It has to precede SetBounds below, whose metrics depend on the height
  // inside this frame.
  FBorderOuter = fsStatus;
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FScrollDelay);
  FTimer->SetOnTimer(MakeEvent<&TRzLEDDisplay::ScrollTimerExpired>(this));
  // This call gives the first valid metrics. The base constructor's SetBounds ran while the object
  // was still a TRzBorder, so it did not reach the override that computes them.
  SetBounds(Left(), Top(), 100, 30);
}

TRzLEDDisplay::~TRzLEDDisplay() {
  // A scroll tick that let messages run is told not to touch the display again; the timer is
  // an owned component.
  if (FDestroyedFlag) *FDestroyedFlag = true;
}

// The order counts: the scroll span is measured in cell widths, so the metrics must be new before
// it is computed.
void TRzLEDDisplay::UpdateMetrics() {
  FMetrics = LEDMetricsForHeight(ClientRect().Height());
  UpdateScrollSpan();
}

void TRzLEDDisplay::UpdateScrollSpan() {
  // In 64 bits: a long caption of large cells must not wrap the span round to a negative value.
  const Int64 span = Int64(FMetrics.CellWidth()) * Int64(FCaption.size()) + Width();
  // The cap at half the integer range leaves room for the tick that steps past the span before the
  // position is reset.
  FScrollSpan = Integer(std::min<Int64>(span, Int64(std::numeric_limits<Integer>::max()) / 2));
}

// Left edge of the caption in the picture. Without scrolling it is 0.
Integer TRzLEDDisplay::TextOffset() const {
  if (FScrollType == stNone || !FScrolling) return 0;
  const Integer pitch = FMetrics.Pitch();
  // Starts at the client width rounded down to whole pitches, so the moving dots land on the
  // grid's dots. With a width of 100 and a pitch of 3 the text starts at 99, then goes to 96 and
  // 93.
  if (FScrollType == stRightToLeft) return pitch * (ClientRect().Width() / pitch) - FScrollPos;
  const Int64 text = Int64(FMetrics.CellWidth()) * Int64(FCaption.size());
  // The text starts wholly hidden on the left and moves right: ten cells of 18 begin at -180. The
  // lower limit keeps the conversion to Integer in range for a very long caption.
  return Integer(std::max<Int64>(-text + FScrollPos, std::numeric_limits<Integer>::min() / 2));
}

void TRzLEDDisplay::SetCaption(const AnsiString& Value) {
  if (!SetIfChanged(FCaption, Value)) return;
  // The message comes back through Dispatch, which recomputes the scroll span, so the span is up
  // to date before Repaint. The scroll position is kept: a running text goes on from where it was.
  Perform(CM_TEXTCHANGED, 0, 0);
  Repaint();
}

void TRzLEDDisplay::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED) {
    UpdateScrollSpan();
    Invalidate();
    // The message ends here and is not passed on to the base class.
    return;
  }
  TRzBorder::Dispatch(Message);
}

void TRzLEDDisplay::SetBackColor(TColor Value) {
  if (!SetIfChanged(FBackColor, Value)) return;
  Repaint();
}

void TRzLEDDisplay::SetSegOnColor(TColor Value) {
  if (!SetIfChanged(FSegOnColor, Value)) return;
  Repaint();
}

void TRzLEDDisplay::SetSegOffColor(TColor Value) {
  if (!SetIfChanged(FSegOffColor, Value)) return;
  Repaint();
}

void TRzLEDDisplay::SetScrolling(bool Value) {
  if (!SetIfChanged(FScrolling, Value)) return;
  FTimer->SetEnabled(FScrolling);
  // Stopping rewinds, so the next start begins a full run and not the rest of the old one.
  if (!FScrolling) FScrollPos = 0;
  Invalidate();
}

void TRzLEDDisplay::SetScrollType(TRzScrollType Value) {
  if (!SetIfChanged(FScrollType, Value)) return;
  FTimer->SetEnabled(FScrollType != stNone);
  Invalidate();
}

void TRzLEDDisplay::SetScrollDelay(Word Value) {
  if (!SetIfChanged(FScrollDelay, Value)) return;
  FTimer->SetInterval(FScrollDelay);
}

// This and the next four overrides exist because frame settings change the client height, from
// which the dot size follows.
void TRzLEDDisplay::SetBorderOuter(TFrameStyleEx Value) {
  TRzBorder::SetBorderOuter(Value);
  UpdateMetrics();
}

void TRzLEDDisplay::SetBorderInner(TFrameStyleEx Value) {
  TRzBorder::SetBorderInner(Value);
  UpdateMetrics();
}

void TRzLEDDisplay::SetBorderWidth(Integer Value) {
  TRzBorder::SetBorderWidth(Value);
  UpdateMetrics();
}

void TRzLEDDisplay::SetBevelWidth(Integer Value) {
  TRzBorder::SetBevelWidth(Value);
  UpdateMetrics();
}

void TRzLEDDisplay::SetBorderSides(TSides Value) {
  TRzBorder::SetBorderSides(Value);
  UpdateMetrics();
}

void TRzLEDDisplay::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TRzBorder::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateMetrics();
}

void TRzLEDDisplay::Loaded() {
  TRzBorder::Loaded();
  // Passing the present bounds again looks idle, but the override always ends in UpdateMetrics,
  // which brings metrics and span into line with the properties just loaded.
  SetBounds(Left(), Top(), Width(), Height());
}

void TRzLEDDisplay::DefineProperties(TFiler* Filer) {
  TRzBorder::DefineProperties(Filer);
  // Old names, accepted when a stream contains them. With no writer and a false last argument they
  // are not written back.
  Filer->DefineProperty("SegSpacing", &TRzOldPropReader::ReadOldIntegerProp, nullptr, false);
  Filer->DefineProperty("DisplayCells", &TRzOldPropReader::ReadOldIntegerProp, nullptr, false);
}

void TRzLEDDisplay::PaintCharCell(TCanvas* Canvas, const TRect& CellRect, Byte Code) {
  PaintLEDCharCell(Canvas, CellRect, Code, FMetrics, FBackColor, FSegOnColor, FSegOffColor);
}

void TRzLEDDisplay::Paint() {
  TRzBorder::Paint();
  const TRect client = ClientRect();
  const Integer w = client.Width(), h = client.Height();
  // Too small for a row of dots: the border is already drawn and no bitmap is created.
  if (w <= 0 || h <= 7) return;
  // Composed off screen and copied in one operation, so a refresh never flickers.
  std::unique_ptr<TBitmap> bmp(new TBitmap);
  bmp->SetSize(w, h);
  TCanvas* bc = bmp->Canvas();
  // The picture has its own origin at 0, 0; only the copy below moves it to the client area's
  // corner. The canvas is captured so that PaintCharCell draws into the bitmap and not on the
  // screen.
  ComposeLEDText(bc, w, h, FCaption, TextOffset(), FMetrics, FBackColor,
                 [&](const TRect& R, Byte Code) { PaintCharCell(bc, R, Code); });
  BitBlt(Canvas()->Handle(), client.Left, client.Top, w, h, bc->Handle(), 0, 0, SRCCOPY);
}

// One tick: move by one dot pitch, draw, let waiting messages run, then test for the end of the
// run. With a span of 280 and a pitch of 3, the 94th tick reaches 282 and completes it.
void TRzLEDDisplay::ScrollTimerExpired(TObject*) {
  FScrollPos += FMetrics.Pitch();
  Repaint();
  // Other events, a caption change among them, may run here; position and span are read afresh.
  // So may the display's own destruction (its form released): the tick then ends at once.
  bool destroyed = false;
  bool* const outer = FDestroyedFlag; // a tick further out, if this one runs inside it
  // Publishes the address of a local, which the destructor sets to true. It must be replaced
  // before this method returns, or it would point into a dead stack frame.
  FDestroyedFlag = &destroyed;
  if (Application) Application->ProcessMessages();
  if (destroyed) {
    // The destructor marks only the innermost tick, so each tick passes the news outward. Only
    // locals may be used here, as the members are gone with the object.
    if (outer) *outer = true;
    return;
  }
  FDestroyedFlag = outer;
  if (FScrollPos >= FScrollSpan) {
    // Rewound before the event, so a handler finds the display at the start of a new run. The
    // event comes last because its handler may change the display.
    FScrollPos = 0;
    DoScrollComplete();
  }
}

void TRzLEDDisplay::DoScrollComplete() {
  if (FOnScrollComplete) FOnScrollComplete(this);
}

void RegisterPanelsClasses() {
  static bool done = false;
  if (done) return;
  // Set before registering, so a repeated or nested call returns at once.
  done = true;
  RegisterClasses(
      {TRzBorder::StaticClass(), TRzLEDDisplay::StaticClass(), TRzFrameController::StaticClass(),
       TRzRegIniFile::StaticClass(), TRzControlButton::StaticClass(), TRzProgressBar::StaticClass(),
       TRzSpinEdit::StaticClass(), TRzSpinButtons::StaticClass(), TRzRapidFireButton::StaticClass(),
       TRzListBox::StaticClass(), TRzLabel::StaticClass(), TRzURLLabel::StaticClass(),
       TRzPanel::StaticClass(), TRzTrayIcon::StaticClass(), TRzGroupBar::StaticClass(),
       TRzGroup::StaticClass(), TRzGroupController::StaticClass()});
}
