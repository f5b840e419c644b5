/*
 * Keeps a progress value and paints it either as a continuous bar with optional percent text or as
 * a row of segments. The value can be set directly or derived from completed and total parts; both
 * ways end in SetPercent, which notifies OnChange and repaints. Paint builds the picture in a
 * bitmap, frame first, then hands the remaining rectangle to PaintSegmentBar or PaintPercentBar
 * and copies the result to the screen in one step. Set the total before the completed parts,
 * because a new total starts the count again. Orientation is recomputed from the shape each time
 * the bounds are set.
 */
#include "controls/panels/RzPrgres.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/panels/RzGrafx.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Themes.h"

BEGIN_PUBLISHED(TRzCustomProgressBar, TGraphicControl)
  PUBLISH_PROPERTY_NOT_STORED(About)
  PUBLISH_PROPERTY_DEFAULT(Percent, Word(0))
  PUBLISH_PROPERTY_DEFAULT(PartsComplete, Cardinal(0))
  PUBLISH_PROPERTY_DEFAULT(TotalParts, Cardinal(0))
  PUBLISH_PROPERTY_DEFAULT(BarStyle, bsTraditional)
  PUBLISH_PROPERTY_DEFAULT(NumSegments, TSegmentRange(20))
  // Follows the shape on every resize: what a form holds is its size, not this.
  PUBLISH_PROPERTY_NOT_STORED(Orientation)
  // Stored when they differ from what BarStyle (read before them) sets.
  PUBLISH_PROPERTY_STORED(ShowPercent, IsShowPercentStored)
  PUBLISH_PROPERTY_STORED(InteriorOffset, IsInteriorOffsetStored)
  PUBLISH_PROPERTY_DEFAULT_AS(BackColor, clWhite, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BarColor, clHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(BorderOuter, fsLowered)
  PUBLISH_PROPERTY_DEFAULT(BorderInner, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, 1)
  PUBLISH_PROPERTY_DEFAULT_AS(FlatColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FlatColorAdjustment, 30)
  PUBLISH_PROPERTY(FrameController)
  PUBLISH_PROPERTY_DEFAULT(ThemeAware, true)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzCustomProgressBar, TGraphicControl)
BEGIN_PUBLISHED(TRzProgressBar, TRzCustomProgressBar)
END_PUBLISHED(TRzProgressBar, TRzCustomProgressBar)

namespace {
// Round to nearest, ties to even (the rounding of the class library).
Integer RoundEven(double V) { return Integer(std::nearbyint(V)); }

// Part numbers of the Windows progress bar theme class: the frame and the filled chunk, each in a
// horizontal and a vertical form.
constexpr int PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4;
} // namespace

// ---------------------------------------------------------------------------------------------
// Painters

void PaintPercentBar(TCanvas* Canvas, const TRect& Rect, TOrientation Orientation, bool ShowPercent,
                     Word Percent, TColor BackColor, TColor BarColor) {
  const AnsiString text = ShowPercent ? Format("%u%%", {Integer(Percent)}) : AnsiString();
  TRect fill = Rect, rest = Rect;
  // At 100 or more the fill is the whole rectangle and the rest is empty, so the bar cannot run
  // past its edge. The text still shows the number as given.
  if (Percent >= 100) {
    rest = TRect(Rect.Right, Rect.Top, Rect.Right, Rect.Bottom);
  } else if (Orientation == orVertical) {
    // A vertical bar grows from the bottom, so its top edge moves. At 37 percent of a height of
    // 200 the fill is 74 pixels high, and the rest ends where it begins.
    fill.Top = Rect.Bottom - RoundEven((Rect.Bottom - Rect.Top) * double(Percent) / 100);
    rest.Bottom = fill.Top;
  } else {
    fill.Right = Rect.Left + RoundEven((Rect.Right - Rect.Left) * double(Percent) / 100);
    rest.Left = fill.Right;
  }
  HDC dc = Canvas->Handle();
  // With TA_CENTER the x passed to TextRect is the middle of the text, so its width need not be
  // measured. The old alignment is restored at the end.
  const UINT oldAlign = SetTextAlign(dc, TA_CENTER);
  const Integer h = Canvas->TextHeight("X");
  const Integer x = Rect.Right / 2, y = Rect.Top + (Rect.Bottom - Rect.Top - h) / 2;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(BarColor);
  Canvas->FillRect(fill);
  Canvas->Font()->SetColor(BackColor);
  // The same text is drawn twice at the same position, clipped once to the filled part and once to
  // the rest, with the colours swapped. A digit lying across the boundary therefore changes colour
  // exactly at the edge and stays readable on both sides.
  Canvas->TextRect(fill, x, y, text);
  Canvas->Brush()->SetColor(BackColor);
  Canvas->FillRect(rest);
  Canvas->Font()->SetColor(BarColor);
  Canvas->TextRect(rest, x, y, text);
  SetTextAlign(dc, oldAlign);
}

// Divides a length into equal segments. For 196 pixels and 20 segments the size is 9, the 16
// pixels left over hold one more, and 21 segments use 189 pixels, leaving a margin of 3.
TRzSegmentLayout SegmentLayout(Integer Length, Integer NumSegments) {
  TRzSegmentLayout l;
  // No segments asked for: nothing to divide by, and nothing drawn.
  if (NumSegments <= 0 || Length <= 0) return l;
  Integer n = NumSegments, s = Length / n;
  // Short bars are limited to ten segments so that each stays wide enough to see: 80 pixels with
  // 20 asked for gives ten of 8 instead of twenty of 4.
  if (Length <= 80 && n > 10) {
    n = 10;
    s = Length / 10;
  }
  if (s > 0) {
    // Integer division can leave room for whole extra segments, so the count may exceed the number
    // asked for. The test on s also keeps this from dividing by zero.
    const Integer k = (Length - n * s) / s;
    if (k > 0) n += k;
  }
  // A length shorter than the number of segments gives a size of 0. The count is then 0 too, which
  // PaintSegmentBar takes as a sign to paint plain background.
  l.Count = s > 0 ? n : 0;
  l.Size = s;
  l.Margin = (Length - l.Count * s) / 2;
  return l;
}

void PaintSegmentBar(TCanvas* Canvas, const TRect& Rect, TOrientation Orientation, bool ThemeAware,
                     Word Percent, Integer NumSegments, TColor BackColor, TColor BarColor) {
  const bool vertical = Orientation == orVertical;
  if (ThemeAware && ThemeServices().ThemesEnabled()) {
    TRect r = Rect;
    InflateRect(r, -1, -1);
    // Percent is not limited where it is stored, so it is capped here to keep the chunk inside the
    // bar.
    const Integer pct = std::min<Integer>(Percent, 100);
    if (!vertical) {
      r.Right = r.Left + RoundEven(r.Width() * double(pct) / 100);
      ThemeServices().DrawElement(Canvas->Handle(), {teProgress, PP_CHUNK, 0}, r);
    } else {
      // At least one row, so the bitmap is never created with a height of zero. Even at 0 percent
      // one row of the chunk is therefore drawn.
      const Integer h = std::max(RoundEven(r.Height() * double(pct) / 100), 1);
      TBitmap chunk;
      chunk.SetSize(r.Width(), h);
      ThemeServices().DrawElement(chunk.Canvas()->Handle(), {teProgress, PP_CHUNKVERT, 0},
                                  TRect(0, 0, r.Width(), h));
      // The chunk is drawn off screen so that it can be turned upside down before being copied to
      // the lower end of the bar, from which the vertical bar grows.
      FlipBitmapVertically(&chunk);
      BitBlt(Canvas->Handle(), r.Left, r.Bottom - h, r.Width(), h, chunk.Canvas()->Handle(), 0, 0,
             SRCCOPY);
    }
    return;
  }
  const Integer length = vertical ? Rect.Height() : Rect.Width();
  const TRzSegmentLayout l = SegmentLayout(length, NumSegments);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(BackColor);
  if (l.Count == 0) {
    Canvas->FillRect(Rect);
    return;
  }
  const Integer m = l.Margin, s = l.Size, n = l.Count;
  if (vertical) {
    Canvas->FillRect(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + m));
    Canvas->FillRect(TRect(Rect.Left, Rect.Bottom - m, Rect.Right, Rect.Bottom));
  } else {
    Canvas->FillRect(TRect(Rect.Left, Rect.Top, Rect.Left + m, Rect.Bottom));
    Canvas->FillRect(TRect(Rect.Right - m, Rect.Top, Rect.Right, Rect.Bottom));
  }
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(BackColor);
  // Rounds down, so a segment lights only once it is fully reached: 55 percent of 21 segments is
  // 1155 / 100, which lights 11. The product is 64 bits wide to rule out overflow, and the cap
  // covers percentages above 100.
  const Integer lit = std::min<Integer>(Integer(Int64(Percent) * n / 100), n);
  for (Integer i = 1; i <= n; ++i) {
    // Vertical segments are counted from the bottom: with i = 1 the offset is (n - 1) * s, the
    // lowest place. Lighting the first segments thus fills upwards.
    const TRect seg =
        vertical ? TRect(Rect.Left, Rect.Top + m + (n - i) * s, Rect.Right,
                         Rect.Top + m + (n - i + 1) * s)
                 : TRect(Rect.Left + m + (i - 1) * s, Rect.Top, Rect.Left + m + i * s, Rect.Bottom);
    Canvas->Brush()->SetColor(i <= lit ? BarColor : BackColor);
    // The outline is drawn in the background colour, which produces the gaps between lit segments
    // without any space set aside for them in the layout.
    Canvas->Rectangle(seg);
  }
}

// ---------------------------------------------------------------------------------------------
// TRzCustomProgressBar

TRzCustomProgressBar::TRzCustomProgressBar(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  // Goes through this class's SetBounds, so the orientation is settled as horizontal from the
  // start.
  SetBounds(Left(), Top(), 200, 24);
}

TRzCustomProgressBar::~TRzCustomProgressBar() {
  if (FFrameController) FFrameController->UnlinkControl(this);
}

bool TRzCustomProgressBar::Themed() const { return FThemeAware && ThemeServices().ThemesEnabled(); }

void TRzCustomProgressBar::DoChange() {
  if (FOnChange) FOnChange(this, FPercent);
}

void TRzCustomProgressBar::SetPercent(Word Value) {
  if (Value == FPercent) return;
  // Stored before the event, so a handler that reads the property sees the new value.
  FPercent = Value;
  DoChange();
  // Repaint draws at once instead of waiting for the message loop, so the bar also moves during a
  // long operation that processes no messages.
  Repaint();
}

void TRzCustomProgressBar::SetPartsComplete(Cardinal Value) {
  if (Value == FPartsComplete) return;
  // The count cannot exceed the total: with a total of 8, a value of 12 is stored as 8.
  FPartsComplete = std::min(Value, FTotalParts);
  // The total is checked because it is the divisor. Ties round to the even number, so 5 of 8
  // parts, or 62.5, gives 62, while 3 of 8, or 37.5, gives 38.
  if (!ComponentState().Contains(csLoading) && FTotalParts != 0)
    SetPercent(Word(RoundEven(double(FPartsComplete) / double(FTotalParts) * 100)));
}

void TRzCustomProgressBar::SetTotalParts(Cardinal Value) {
  if (Value == FTotalParts) return;
  FTotalParts = Value;
  if (!ComponentState().Contains(csLoading)) {
    // The old count means nothing against a new total. While a form is loading the reset is
    // skipped, so it does not wipe out values already read.
    FPartsComplete = 0;
    SetPercent(0);
  }
}

bool TRzCustomProgressBar::IsShowPercentStored() const {
  // The right-hand side must stay the same rule that SetBarStyle applies. If they differ, a value
  // that needs saving is dropped and loads wrongly. The same goes for the offset below.
  return FShowPercent != (FBarStyle == bsTraditional);
}
bool TRzCustomProgressBar::IsInteriorOffsetStored() const {
  return FInteriorOffset != (FBarStyle == bsLED ? 1 : 0);
}

void TRzCustomProgressBar::SetBarStyle(TBarStyle Value) {
  if (Value == FBarStyle) return;
  FBarStyle = Value;
  // Choosing a style overwrites both dependent settings, so a caller who wants other values has to
  // assign them after the style. Assigning the current style again returns early and leaves them
  // alone.
  FShowPercent = Value == bsTraditional;
  FInteriorOffset = Value == bsLED ? 1 : 0;
  Repaint();
}

void TRzCustomProgressBar::SetBarColor(TColor Value) {
  if (Value == FBarColor) return;
  FBarColor = Value;
  Font()->SetColor(Value);
  Repaint();
}

void TRzCustomProgressBar::SetNumSegments(TSegmentRange Value) {
  if (!SetIfChanged(FNumSegments, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetOrientation(TOrientation Value) {
  if (!SetIfChanged(FOrientation, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetShowPercent(bool Value) {
  if (!SetIfChanged(FShowPercent, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetInteriorOffset(Byte Value) {
  if (!SetIfChanged(FInteriorOffset, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetBackColor(TColor Value) {
  if (!SetIfChanged(FBackColor, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetBorderOuter(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderOuter, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetBorderInner(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderInner, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetBorderWidth(Integer Value) {
  if (!SetIfChanged(FBorderWidth, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetBevelWidth(Integer Value) {
  if (!SetIfChanged(FBevelWidth, Value)) return;
  Repaint();
}

void TRzCustomProgressBar::SetFlatColor(TColor Value) {
  if (!SetIfChanged(FFlatColor, Value)) return;
  Invalidate();
}

void TRzCustomProgressBar::SetFlatColorAdjustment(Integer Value) {
  if (!SetIfChanged(FFlatColorAdjustment, Value)) return;
  Invalidate();
}

void TRzCustomProgressBar::SetThemeAware(bool Value) {
  if (!SetIfChanged(FThemeAware, Value)) return;
  Invalidate();
}

void TRzCustomProgressBar::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(FFrameController, Value);
}

void TRzCustomProgressBar::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  FFrameController.Notification(AComponent, Operation);
}

void TRzCustomProgressBar::ReadFrameControllerSettings() {
  // Without a controller, or with its frame turned off, the bar keeps its own settings.
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  FBorderOuter = FFrameController->FrameStyle();
  FFlatColor = FFrameController->FrameColor();
  // No adjustment is kept, so the frame colour is the controller's and not one shifted by the
  // bar's earlier setting.
  FFlatColorAdjustment = 0;
  SetBackColor(FFrameController->Color());
  SetParentColor(FFrameController->ParentColor());
  // The frame fields were written directly, and SetBackColor does nothing when its colour is
  // unchanged, so a repaint is requested here in any case.
  Invalidate();
}

void TRzCustomProgressBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Reads the size back after the base class has applied it, since that may differ from the one
  // requested. A square counts as horizontal, and an orientation assigned by hand lasts only until
  // the next call.
  SetOrientation(Width() < Height() ? orVertical : orHorizontal);
}

void TRzCustomProgressBar::Paint() {
  const Integer w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<TBitmap> bmp(new TBitmap);
  bmp->SetSize(w, h);
  TCanvas* c = bmp->Canvas();
  // The bitmap's canvas has a font of its own, so the control's font has to be copied for the
  // percent text to use it.
  c->Font()->Assign(Font());
  TRect r(0, 0, w, h);
  if (Themed()) {
    ThemeServices().DrawElement(
        c->Handle(), {teProgress, FOrientation == orHorizontal ? PP_BAR : PP_BARVERT, 0}, r);
    // Keeps the fill clear of the themed frame: a traditional bar with offset 0 moves in by 3
    // pixels, an LED bar with offset 1 by 2.
    InflateRect(r, -(FInteriorOffset + (FBarStyle == bsTraditional ? 3 : 1)),
                -(FInteriorOffset + (FBarStyle == bsTraditional ? 3 : 1)));
  } else {
    c->Brush()->SetColor(FBorderColor);
    c->FillRect(r);
    const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
    r = PaintBorderStack(c, r, FBorderOuter, FBorderInner, FBorderWidth, sdAllSides(), FBevelWidth,
                         FBorderColor, clBtnHighlight, clBtnShadow, FFlatColor,
                         FFlatColorAdjustment, FBackColor, parentColor, false, true);
    if (FInteriorOffset > 0) {
      c->Pen()->SetWidth(FInteriorOffset);
      // An inside-frame pen keeps its full width within the rectangle, so the band covers exactly
      // the pixels that the InflateRect below removes. Width and style are reset afterwards
      // because the painters share this canvas.
      c->Pen()->SetStyle(psInsideFrame);
      c->Pen()->SetColor(FBackColor);
      c->Brush()->SetStyle(bsClear);
      c->Rectangle(r);
      c->Pen()->SetWidth(1);
      c->Pen()->SetStyle(psSolid);
      c->Brush()->SetStyle(bsSolid);
      InflateRect(r, -FInteriorOffset, -FInteriorOffset);
    }
  }
  // Borders and offset together can use up a small control; then only the frame is shown.
  if (r.Right > r.Left && r.Bottom > r.Top) {
    if (FBarStyle == bsLED)
      PaintSegmentBar(c, r, FOrientation, FThemeAware, FPercent, FNumSegments, FBackColor,
                      FBarColor);
    else PaintPercentBar(c, r, FOrientation, FShowPercent, FPercent, FBackColor, FBarColor);
  }
  BitBlt(Canvas()->Handle(), 0, 0, w, h, c->Handle(), 0, 0, SRCCOPY);
}
