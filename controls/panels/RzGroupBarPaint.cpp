// The group's painting and item geometry: the caption painters of each bar style, the circular
// open/close button, the caption image and its overhang, the item layout of the small and large
// item styles (which also measures the content height and records the items' hit rectangles).
//
// Sections: queries; caption image; item fonts and selection frame; item layout; content
// height; caption button; caption painters.

#include <algorithm>

#include "controls/panels/RzGrafx.h"
#include "controls/panels/RzGroupBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

namespace {

// Theme parts of the explorer bar.
constexpr int ebpNormalGroupBackground = 5, ebpNormalGroupCollapse = 6, ebpNormalGroupExpand = 7,
              ebpNormalGroupHead = 8, ebpSpecialGroupBackground = 9, ebpSpecialGroupCollapse = 10,
              ebpSpecialGroupExpand = 11, ebpSpecialGroupHead = 12;

// A 1 x 1 bitmap whose canvas measures text outside painting.
TCanvas* MeasuringCanvas() {
  // The bitmap is made on the first call and then kept, so every measurement shares one canvas.
  // Its font is whatever the last caller left there, so code that measures has to assign the font
  // first, as both item layouts do.
  static TBitmap* b = [] {
    auto* bmp = new TBitmap;
    bmp->SetSize(1, 1);
    return bmp;
  }();
  return b->Canvas();
}

// DT_CALCRECT makes DrawText adjust R instead of drawing. R is a copy, so the caller's rectangle
// keeps its values, and only the height is returned. Prefix handling stays on here, so an
// accelerator mark takes no width. That agrees with the drawing code, which strips the marks and
// passes DT_NOPREFIX.
Integer MeasureWrapped(TCanvas* C, const AnsiString& Text, TRect R, UINT Extra = 0) {
  // A narrow group or a deep indent can leave no width at all. One pixel keeps the rectangle valid
  // for word wrapping.
  if (R.Right - R.Left < 1) R.Right = R.Left + 1;
  DrawText(C->Handle(), Text.c_str(), int(Text.size()), &R,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | Extra);
  return R.Bottom - R.Top;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Queries

bool TRzGroup::Themed() const {
  return FGroupBar && FGroupBar->ThemeAware() && ThemeServices().ThemesEnabled();
}

// The bar and the group must both permit gradients, and the screen must have full color. A group
// without a bar gets false, so the painters fall back to flat fills and plain lines.
bool TRzGroup::GradientsAllowed() const {
  return FGroupBar && FGroupBar->UseGradients() && FUseGradients && ScreenHasFullColor();
}

// One item with an image is enough to indent the text of all items, so that captions line up. The
// loop does not look at visibility, so a hidden item counts too. The sum is the margin of 8, the
// image width and a gap of 4: 28 for images 16 wide.
Integer TRzGroup::ItemTextLeft() const {
  TCustomImageList* l = EffectiveSmallImages();
  if (!l || !FItems) return 8;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->ImageIndex() != -1) return l->Width() + 12;
  return 8;
}

// A separator is kept only between visible texts. In the sequence text, separator, separator, text
// the first separator stays, and the second goes because the nearest visible item before it is not
// text. Hidden items are stepped over in both directions.
bool TRzGroup::IsRedundantSeparator(Integer Index) const {
  const Integer t = FTopItemIndex;
  const Integer last = FItems->Count() - 1;
  if (Index == t || Index == last) return true;
  // Walking back toward the first shown item: the first visible item met must be text.
  bool textBefore = false;
  for (Integer j = Index - 1; j >= t; --j) {
    const TRzGroupItem* it = FItems->Items(j);
    if (!it->Visible()) continue;
    textBefore = it->Caption() != "-";
    break;
  }
  if (!textBefore) return true;
  // Walking forward: some visible text item must follow.
  for (Integer j = Index + 1; j <= last; ++j) {
    const TRzGroupItem* it = FItems->Items(j);
    if (it->Visible() && it->Caption() != "-") return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Caption image

Integer TRzGroup::DrawCaptionImage() {
  // The result is the distance from the leading edge to the caption text: 8 without an image,
  // otherwise margin, image width and a gap of 4. Under right-to-left alignment the painters
  // subtract it from the right edge instead.
  TCustomImageList* l = CaptionImages();
  if (!l || FCaptionImageIndex == -1) return 8;
  const Integer ih = l->Height(), iw = l->Width(), o = CaptionImageOverhang();
  // The image is centered in the caption plus its overhang, and the result is then moved up by the
  // overhang. With a caption of 20, an image of 32 and an overhang of 12, y is (20 + 12 - 32) / 2
  // - 12 = -12, so the image ends at the caption's bottom edge.
  const Integer y = (FCaptionHeight + o - ih) / 2 - o;
  const Integer x = UseRightToLeftAlignment() ? Width() - iw - 8 : 8;
  l->Draw(Canvas(), x, y, FCaptionImageIndex, Enabled());
  return iw + 12;
}

// The group's own canvas cannot show what lies above its top edge, so the bar paints the same
// image on its canvas. The position is that of DrawCaptionImage shifted by Left and Top. Both
// formulas must change together, or the two parts of the image no longer meet.
void TRzGroup::DrawCaptionImageOverhang(TCanvas* BarCanvas) {
  TCustomImageList* l = CaptionImages();
  if (!l || FCaptionImageIndex == -1) return;
  const Integer ih = l->Height(), iw = l->Width(), o = CaptionImageOverhang();
  const Integer y = Top() + (FCaptionHeight + o - ih) / 2 - o;
  const Integer x = UseRightToLeftAlignment() ? Left() + Width() - 8 - iw : Left() + 8;
  l->Draw(BarCanvas, x, y, FCaptionImageIndex, Enabled());
}

// ---------------------------------------------------------------------------------------------
// Item fonts and the selection frame

void TRzGroup::SetItemFont(TRzGroupItem* Item, bool Measuring) {
  TFont* f = Measuring ? MeasuringCanvas()->Font() : Canvas()->Font();
  // Measuring ignores the hot, down and disabled states, so the content height does not change as
  // the mouse moves over items or as they are disabled.
  const TRzCaptionState state = Measuring ? csNormal : Item->ItemState();
  const bool small = FItemStyle == isSmall;
  if (!Item->Enabled() && !Measuring) {
    f->Assign(Font());
    // Disabled text is normally clBtnShadow. On a group of that same color it would vanish, so
    // clBtnFace replaces it. The early return also leaves out the item's own FontStyle.
    f->SetColor(ColorToRGB(Color()) == ColorToRGB(clBtnShadow) ? clBtnFace : clBtnShadow);
    f->SetStyle(TFontStyles{});
    return;
  }
  if (state == csHot || state == csDown) {
    f->Assign(Font());
    f->SetColor(state == csHot ? FItemHotColor : FItemDownColor);
    if (small) f->SetStyle(f->Style() + TFontStyles{fsUnderline});
  } else if (!Item->Clickable() && (small || !Measuring)) {
    f->Assign(FItemStaticFont.get());
  } else {
    f->Assign(Font());
    COLORREF themed;
    if (!Measuring && FAppliedBarStyle == gbsCategoryView && Themed() &&
        ThemeServices().GetElementColor({teExplorerBar, ebpNormalGroupBackground, 0}, TMT_TEXTCOLOR,
                                        themed))
      f->SetColor(TColor(themed));
    // The item's own color is applied after the theme's text color and therefore wins over it.
    // clNone means that the item has no color of its own.
    if (Item->FontColor() != clNone) f->SetColor(Item->FontColor());
  }
  f->SetStyle(f->Style() + Item->FontStyle());
}

// Pressing an item swaps the two gradient colors. The fill changes the canvas brush, so the
// callers set bsClear again afterwards. Without that, the text that follows would get an opaque
// background.
void TRzGroup::DrawSelectionFrame(const TRect& R, TRzGroupItem* Item) {
  TCanvas* c = Canvas();
  const TRect inner =
      PaintBevelRings(c, R, FSelectionFrameColor, FSelectionFrameColor, 1, sdAllSides());
  if (Item->ItemState() == csDown)
    FillGradientRect(c, inner, gdHorizontalEnd, FSelectionShadowColor, FSelectionColor);
  else FillGradientRect(c, inner, gdHorizontalEnd, FSelectionColor, FSelectionShadowColor);
}

// ---------------------------------------------------------------------------------------------
// Item layout: Draw false only measures (ContentHeight); Result is the content height.

void TRzGroup::DrawSmallItems(bool Draw, Integer W, Integer& Result) {
  TCanvas* c = Draw ? Canvas() : MeasuringCanvas();
  TCustomImageList* l = EffectiveSmallImages();
  const Integer iw = l ? l->Width() : 0, ih = l ? l->Height() : 0;
  const bool rtl = UseRightToLeftAlignment();
  c->Font()->Assign(Font());
  // This is the padding above and below the text, taken from the group's font and not from the
  // item's. A row height of 20 with text 13 high gives 3. The font must be assigned first, since
  // the canvas may still hold another one.
  const Integer half = (FItemHeight - c->TextHeight("Pp")) / 2;
  if (Draw) c->Brush()->SetStyle(bsClear);
  Integer y = FCaptionHeight + 4;
  Result = y;
  const Integer left = ItemTextLeft();
  for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
    TRzGroupItem* item = FItems->Items(i);
    if (!item->Visible()) continue;
    const bool separator = item->Caption() == "-";
    // A redundant separator takes no height in either pass. The draw pass also resets its
    // rectangles, so that none recorded by an earlier paint remains.
    if (separator && IsRedundantSeparator(i)) {
      if (Draw) {
        item->SetTextRect(TRect());
        item->SetImageRect(TRect(-1, -1, -1, -1));
      }
      continue;
    }
    // The item's font must be on the canvas before the caption is measured, because wrapping and
    // line height depend on it.
    SetItemFont(item, !Draw);
    const Integer x = left + FItemIndent * item->IndentLevel();
    const Integer g = MeasureWrapped(c, item->Caption(), TRect(x, y, W - 8, y + FItemHeight));
    if (!Draw) {
      // Each visible item overwrites Result, so the last one decides the content height, with 4
      // pixels below it. With y 24, half 3 and text 13 high, Result is 47, while the next row
      // starts at 44 because a row is at least FItemHeight high. The draw pass leaves Result at
      // its starting value.
      Result = y + 2 * half + g + 4;
      y += std::max(2 * half + g, FItemHeight);
      continue;
    }
    const AnsiString shown = StripAccelerators(item->Caption());
    TRect r =
        rtl ? TRect(8, y + half, W - x, y + half + g) : TRect(x, y + half, W - 8, y + half + g);
    // Rows outside the area being shown are laid out (their hit rectangles) but not drawn.
    const bool inView = RowInView(y, y + std::max(2 * half + g, FItemHeight));
    if (!item->Caption().empty() && !separator) {
      // The caption carries the selection frame if the style asks for it, or if the item has no
      // image to frame. The rectangle is inflated even when the row is out of view, so its hit
      // rectangle comes out the same either way. After both calls r is still one pixel larger on
      // each side than the plain text rectangle.
      if ((FItemSelectionStyle == issCaption || !l || item->ImageIndex() == -1) &&
          FShowItemSelection && item->Selected()) {
        InflateRect(&r, 2, 2);
        if (inView) DrawSelectionFrame(r, item);
        InflateRect(&r, -1, -1);
        c->Brush()->SetStyle(bsClear);
      }
      TRect t = r;
      if (inView)
        DrawText(c->Handle(), shown.c_str(), int(shown.size()), &t,
                 DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX |
                     (rtl ? DT_RIGHT | DT_RTLREADING : 0u));
    } else if (separator && inView) {
      const Integer ly = y + FItemHeight / 2;
      if (GradientsAllowed())
        FillGradientRect(c, TRect(8, ly, W - 8, ly + 1), gdVerticalCenter, Color(), FDividerColor);
      else {
        c->Pen()->SetColor(FDividerColor);
        c->MoveTo(8, ly);
        c->LineTo(W - 8, ly);
      }
      c->Brush()->SetStyle(bsClear);
    }
    // Hit rectangle of the text.
    const Integer cw = c->TextWidth(shown);
    TRect hit;
    if (!rtl) hit = TRect(r.Left, y + half, cw >= r.Width() ? W - 8 : r.Left + cw, y + half + g);
    else hit = TRect(cw >= r.Width() ? 8 : r.Right - cw, y + half, r.Right, y + half + g);
    item->SetTextRect(hit);
    if (l && item->ImageIndex() != -1) {
      Integer ix = 8 + FItemIndent * item->IndentLevel();
      if (rtl) ix = W - ix - iw;
      // Beside a single line the image is centered in the row: height 16 in a row of 20 starts at
      // y + 2. Beside wrapped text it stays near the first line, at y + 2 * half.
      const bool oneLine = cw < r.Width() || g < FItemHeight;
      const Integer iy = oneLine ? y + (FItemHeight - ih) / 2 : hit.Top + half;
      // In the image style a hot or pressed item gets the frame as well as a selected one, but
      // only while FShowItemSelection is set.
      if (inView && FItemSelectionStyle == issImage && FShowItemSelection &&
          (item->ItemState() != csNormal || item->Selected())) {
        DrawSelectionFrame(TRect(ix - 2, iy - 2, ix + iw + 2, iy + ih + 2), item);
        c->Brush()->SetStyle(bsClear);
      }
      // A disabled item with its own disabled picture shows that picture and passes true as the
      // enabled argument. Without one, the normal picture is drawn with false.
      const bool disabledImage = !item->Enabled() && item->DisabledIndex() != -1;
      if (inView)
        l->Draw(c, ix, iy, disabledImage ? item->DisabledIndex() : item->ImageIndex(),
                disabledImage || item->Enabled());
      item->SetImageRect(rtl ? TRect(ix - 4, iy, ix + 16, iy + 16)
                             : TRect(ix, iy, ix + 20, iy + 16));
    } else item->SetImageRect(TRect(-1, -1, -1, -1));
    y += std::max(2 * half + g, FItemHeight);
  }
  if (Draw) c->Brush()->SetStyle(bsSolid);
}

void TRzGroup::DrawLargeItems(bool Draw, Integer W, Integer& Result) {
  TCanvas* c = Draw ? Canvas() : MeasuringCanvas();
  TCustomImageList* l = EffectiveLargeImages();
  // The space for an image is reserved for every item, including those without one, so the
  // captions keep an even spacing. Without an image list the space is 34, the same as for images
  // 32 high.
  const Integer e = l ? l->Height() + 2 : 34;
  c->Font()->Assign(Font());
  const Integer half = (FItemHeight - c->TextHeight("Pp")) / 2;
  if (Draw) c->Brush()->SetStyle(bsClear);
  Integer y = FCaptionHeight + 4;
  Result = y;
  for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
    TRzGroupItem* item = FItems->Items(i);
    if (!item->Visible()) continue;
    SetItemFont(item, !Draw);
    const Integer g =
        MeasureWrapped(c, item->Caption(), TRect(8, y + e, W - 8, y + e + FItemHeight), DT_CENTER);
    if (!Draw) {
      // With y 24, e 34, half 3 and text 13 high, Result becomes 81, and the next item starts at
      // 24 + 20 + 34 + 8 = 86. The draw pass has to advance y by the same sum, or the painted
      // items would not fit the measured height.
      Result = y + 2 * half + g + e + 4;
      y += std::max(2 * half + g, FItemHeight) + e + 8;
      continue;
    }
    const AnsiString shown = StripAccelerators(item->Caption());
    TRect r(8, y + e + half, W - 8, y + e + half + g);
    TRect t = r;
    const bool inView = RowInView(y, y + e + std::max(2 * half + g, FItemHeight) + 8);
    if (inView)
      DrawText(c->Handle(), shown.c_str(), int(shown.size()), &t,
               DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CENTER);
    item->SetTextRect(r);
    if (l && item->ImageIndex() != -1) {
      const Integer iw = l->Width(), ih = l->Height();
      const Integer ix = (ClientWidth() - iw) / 2;
      // Unlike in the small style, a hot or pressed item gets its frame whatever
      // FShowItemSelection says. That flag governs only the selected state here.
      if (inView && (item->ItemState() != csNormal || (item->Selected() && FShowItemSelection))) {
        DrawSelectionFrame(TRect(ix - 2, y, ix + iw + 2, y + ih + 4), item);
        c->Brush()->SetStyle(bsClear);
      }
      const bool disabledImage = !item->Enabled() && item->DisabledIndex() != -1;
      if (inView)
        l->Draw(c, ix, y + 2, disabledImage ? item->DisabledIndex() : item->ImageIndex(),
                disabledImage || item->Enabled());
      item->SetImageRect(TRect(ix, y + 2, ix + iw, y + ih + 6));
    } else item->SetImageRect(TRect(-1, -1, -1, -1));
    y += e + std::max(2 * half + g, FItemHeight) + 8;
  }
  if (Draw) c->Brush()->SetStyle(bsSolid);
}

// This relies on FPaintArea, which DrawItems sets, so it is meaningful only during a draw pass.
// With an area starting at 100, a row ending at 99 still counts because its frame could reach in,
// and a row ending at 98 does not.
bool TRzGroup::RowInView(Integer Top, Integer Bottom) const {
  // Frames reach 2 pixels beyond a row.
  return Top - 2 < FPaintArea.Bottom && Bottom + 2 > FPaintArea.Top;
}

void TRzGroup::DrawItems() {
  if (!FItems) return;
  // The part of the group the bar shows, within what is being painted.
  FPaintArea = Canvas()->ClipRect();
  if (FGroupBar) {
    TRect shown = FGroupBar->ClientRect();
    // The bar's client rectangle is moved into the group's coordinates. For a group whose Top is
    // -50 in a bar 300 high, the shown part runs from 50 to 350. If nothing overlaps,
    // IntersectRect leaves an empty rectangle, and the rows still get their hit rectangles.
    OffsetRect(&shown, -Left(), -Top());
    IntersectRect(&FPaintArea, &FPaintArea, &shown);
  }
  Integer unused = 0;
  if (FItemStyle == isSmall) DrawSmallItems(true, Width(), unused);
  else DrawLargeItems(true, Width(), unused);
}

// ---------------------------------------------------------------------------------------------
// Content height

Integer TRzGroup::ContentHeight(Integer Width) {
  // A group without items is just its caption, without the 4 pixels the layouts add. The test
  // comes before the cached height, so a height measured while there were items is not returned.
  if (!FItems || FItems->Count() == 0) return FCaptionHeight;
  // The width is the only key of this cache. Whatever else affects the layout, such as items,
  // fonts, images or the caption height, must invalidate FMeasuredWidth when it changes, or the
  // old height is returned.
  if (Width == FMeasuredWidth) return FMeasuredHeight;
  Integer result = 0;
  if (FItemStyle == isSmall) DrawSmallItems(false, Width, result);
  else DrawLargeItems(false, Width, result);
  FMeasuredWidth = Width;
  FMeasuredHeight = result;
  return result;
}

// ---------------------------------------------------------------------------------------------
// The circular caption button

void TRzGroup::DrawCaptionButton(bool IsOpened, Integer X, TColor ChevronColor, TColor RingColor,
                                 Integer Y) {
  // R ring, b ring blended with the pixel there, h ring blended with the caption background,
  // F caption background, C chevron, '.' untouched.
  static const char* const opened[15] = {"....bRRRRRb....", "...RhFFFFFhR...", "..RFFFFFFFFFR..",
                                         ".RFFFFFCFFFFFR.", "bhFFFFCCCFFFFhb", "RFFFFCCFCCFFFFR",
                                         "RFFFCCFFFCCFFFR", "RFFFFFFCFFFFFFR", "RFFFFFCCCFFFFFR",
                                         "RFFFFCCFCCFFFFR", "bhFFCCFFFCCFFhb", ".RFFFFFFFFFFFR.",
                                         "..RFFFFFFFFFR..", "...RhFFFFFhR...", "....bRRRRRb...."};
  static const char* const closed[15] = {"....bRRRRRb....", "...RhFFFFFhR...", "..RFFFFFFFFFR..",
                                         ".RFFFFFFFFFFFR.", "bhFFCCFFFCCFFhb", "RFFFFCCFCCFFFFR",
                                         "RFFFFFCCCFFFFFR", "RFFFFFFCFFFFFFR", "RFFFCCFFFCCFFFR",
                                         "RFFFFCCFCCFFFFR", "bhFFFFCCCFFFFhb", ".RFFFFFCFFFFFR.",
                                         "..RFFFFFFFFFR..", "...RhFFFFFhR...", "....bRRRRRb...."};
  // Both tables must keep 15 rows of 15 characters, because the loops below index them with fixed
  // bounds.
  const char* const* rows = IsOpened ? opened : closed;
  TCanvas* c = Canvas();
  const TColor penColor = c->Pen()->Color();
  // A special group swaps its two caption colors. PaintCategoryView makes the same choice, and the
  // two must agree, or the disc would stand out from the caption.
  const TColor background = FSpecial ? FCaptionFont->Color() : FCaptionColor;
  const TColor h = MixColors(RingColor, background, 128);
  for (int row = 0; row < 15; ++row)
    for (int col = 0; col < 15; ++col) {
      const int x = X + col, y = Y + row;
      switch (rows[row][col]) {
      case 'R': c->SetPixels(x, y, RingColor); break;
      // The outer edge is blended with the pixel already there, which may be part of a gradient.
      // The caption background must therefore be painted first, and drawing the button again over
      // itself would strengthen the ring color. The inner edge borders the flat disc, so one mixed
      // color computed in advance is enough.
      case 'b': c->SetPixels(x, y, MixColors(RingColor, c->Pixels(x, y), 128)); break;
      case 'h': c->SetPixels(x, y, h); break;
      case 'F': c->SetPixels(x, y, background); break;
      case 'C': c->SetPixels(x, y, ChevronColor); break;
      default: break;
      }
    }
  c->Pen()->SetColor(penColor);
}

// ---------------------------------------------------------------------------------------------
// Caption painters

void TRzGroup::Paint() {
  if (!FGroupBar) return;
  // The layout is flushed before BoundsRect is read, so the visibility test below uses the bounds
  // that result from it.
  FGroupBar->FlushLayout();
  // A group scrolled wholly out of the bar's view shows nothing; the bar invalidates every group
  // when it moves them, so it paints (and records its items) once it comes into view.
  const TRect bounds = BoundsRect();
  TRect seen;
  if (!ComponentState().Contains(csDesigning) &&
      !IntersectRect(seen, bounds, FGroupBar->ClientRect()))
    return;
  switch (FAppliedBarStyle) {
  case gbsCategoryView:
    if (Themed()) PaintThemedCategoryView();
    else PaintCategoryView();
    break;
  case gbsTaskList: PaintTaskList(); break;
  case gbsOutlook: PaintOutlook(); break;
  }
}

void TRzGroup::PaintCategoryView() {
  TCanvas* c = Canvas();
  const Integer W = Width(), CH = FCaptionHeight;
  const bool rtl = UseRightToLeftAlignment();
  // The bar's background beside the caption's corner, for the cut corners.
  TColor barPixel = FGroupBar->Color();
  if (FGroupBar->HandleAllocated()) {
    HDC dc = GetDC(FGroupBar->Handle());
    // GetPixel returns CLR_INVALID for a point outside the clipping region, for example x = -1
    // when Left is 0. The bar's plain color is used then.
    barPixel = TColor(GetPixel(dc, Left() - 1, Top()));
    ReleaseDC(FGroupBar->Handle(), dc);
    if (barPixel == TColor(CLR_INVALID)) barPixel = FGroupBar->Color();
  }
  const TColor background = FSpecial ? FCaptionFont->Color() : FCaptionColor;
  TColor text = FSpecial ? FCaptionColor : FCaptionFont->Color();
  if (!ComponentState().Contains(csDesigning)) {
    // A hot or down color too close to the background would make the caption unreadable, so the
    // normal text color mixed with the background takes its place. At design time the caption
    // state is ignored.
    if (FCaptionState == csHot)
      text = ColorsHardToTell(FCaptionHotColor, background) ? MixColors(text, background, 128)
                                                            : FCaptionHotColor;
    else if (FCaptionState == csDown)
      text = ColorsHardToTell(FCaptionDownColor, background) ? MixColors(text, background, 96)
                                                             : FCaptionDownColor;
  }
  c->Font()->Assign(FCaptionFont.get());
  c->Font()->SetColor(text);
  // Half the caption is solid, and the other half fades into the group's color toward the button's
  // side. Right-to-left alignment mirrors both halves. A special group gets a flat fill.
  if (GradientsAllowed() && !FSpecial) {
    c->Brush()->SetColor(FCaptionColor);
    if (!rtl) {
      c->FillRect(TRect(0, 0, W / 2, CH));
      FillGradientRect(c, TRect(W / 2, 0, W, CH), gdVerticalEnd, FCaptionColor, Color());
    } else {
      c->FillRect(TRect(W / 2, 0, W, CH));
      FillGradientRect(c, TRect(0, 0, W / 2, CH), gdVerticalEnd, Color(), FCaptionColor);
    }
  } else {
    c->Brush()->SetColor(background);
    c->FillRect(TRect(0, 0, W, CH));
  }
  const Integer tx = DrawCaptionImage();
  const Integer th = c->TextHeight("Pp");
  const AnsiString caption = Caption();
  c->Brush()->SetStyle(bsClear);
  // The 24 pixels at the end are kept free for the button, which is 15 wide and starts at W - 20.
  // They stay free even if the group cannot be closed.
  if (!rtl) c->TextRect(TRect(tx, 0, W - 24, CH), tx, (CH - th) / 2, caption);
  else {
    TRect r(24, 0, W - tx, CH);
    c->TextRect(r, r.Right - c->TextWidth(caption), (CH - th) / 2, caption);
  }
  c->Brush()->SetStyle(bsSolid);
  if (FCanClose) {
    DrawCaptionButton(FOpened, rtl ? 4 : W - 20, text, FGroupBar->Color(), (CH - 15) / 2);
    for (TPoint p : {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1), TPoint(W - 1, 0), TPoint(W - 2, 0),
                     TPoint(W - 1, 1)})
      c->SetPixels(p.X, p.Y, barPixel);
  }
  if (FDividerVisible && FOpened) {
    if (GradientsAllowed()) {
      if (!rtl) FillGradientRect(c, TRect(0, CH - 1, W, CH), gdVerticalEnd, FDividerColor, Color());
      else FillGradientRect(c, TRect(0, CH - 1, W, CH), gdVerticalEnd, Color(), FDividerColor);
    } else {
      c->Pen()->SetColor(FDividerColor);
      c->MoveTo(0, CH - 1);
      c->LineTo(W, CH - 1);
    }
  }
  if (FOpened) {
    const Integer H = Height();
    c->Pen()->SetColor(FBorderColor);
    // LineTo leaves out its end point, so the last stroke stops at row CH and does not touch the
    // caption's bottom row. The fill that follows covers only the inside of the border.
    c->MoveTo(0, CH);
    c->LineTo(0, H - 1);
    c->LineTo(W - 1, H - 1);
    c->LineTo(W - 1, CH - 1);
    c->Brush()->SetColor(Color());
    c->FillRect(TRect(1, CH, W - 1, H - 1));
  }
  DrawItems();
}

void TRzGroup::PaintThemedCategoryView() {
  TCanvas* c = Canvas();
  const Integer W = Width(), CH = FCaptionHeight;
  const bool rtl = UseRightToLeftAlignment();
  HDC dc = c->Handle();
  // The bar's themed background under the caption shows at the curved corners.
  {
    // The bar's whole background is rendered off screen at the bar's size, and the strip behind
    // the caption is copied from it. Rendering only the strip would scale the theme's picture
    // differently, and the corners would not match the bar. The minimum of 1 avoids an empty
    // bitmap.
    TBitmap back;
    back.SetSize(std::max(1, FGroupBar->ClientWidth()), std::max(1, FGroupBar->ClientHeight()));
    ThemeServices().DrawElement(back.Canvas()->Handle(), {teExplorerBar, 0, 2},
                                TRect(0, 0, back.Width(), back.Height()));
    c->CopyRect(TRect(0, 0, W, CH), back.Canvas(), TRect(Left(), Top(), Left() + W, Top() + CH));
  }
  ThemeServices().DrawElement(
      dc, {teExplorerBar, FSpecial ? ebpSpecialGroupHead : ebpNormalGroupHead, 0},
      TRect(0, 0, W, CH));
  // Without a button the caption gets square corners: the pixels at the ends of the top two rows
  // are overwritten with those from row 2 of the same column.
  if (!FCanClose) {
    for (int x : {0, 1, W - 1, W - 2}) c->SetPixels(x, 0, c->Pixels(x, 2));
    c->SetPixels(0, 1, c->Pixels(0, 2));
    c->SetPixels(W - 1, 1, c->Pixels(W - 1, 2));
  }
  const Integer tx = DrawCaptionImage();
  c->Font()->Assign(FCaptionFont.get());
  const TThemedElementDetails head{teExplorerBar,
                                   FSpecial ? ebpSpecialGroupHead : ebpNormalGroupHead, 0};
  if (!rtl)
    ThemeServices().DrawText(c->Handle(), head, Caption(), TRect(tx, 0, W - 24, CH),
                             DT_SINGLELINE | DT_VCENTER);
  else
    ThemeServices().DrawText(c->Handle(), head, Caption(), TRect(0, 0, W - tx - 20, CH),
                             DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_RTLREADING);
  if (FCanClose) {
    int part = FOpened ? (FSpecial ? ebpSpecialGroupCollapse : ebpNormalGroupCollapse)
                       : (FSpecial ? ebpSpecialGroupExpand : ebpNormalGroupExpand);
    int state = 1;
    if (!ComponentState().Contains(csDesigning))
      state = FCaptionState == csHot ? 2 : FCaptionState == csDown ? 3 : 1;
    const TThemedElementDetails b{teExplorerBar, part, state};
    // 15 x 15 is the starting size, which GetElementSize can replace with the theme's own. The
    // button is then centered vertically by the resulting height.
    TSize sz(15, 15);
    ThemeServices().GetElementSize(c->Handle(), b, TS_TRUE, sz);
    ThemeServices().DrawElement(c->Handle(), b,
                                Bounds(W - sz.cx - 2, (CH - sz.cy) / 2, sz.cx, sz.cy));
  }
  ThemeServices().DrawElement(
      c->Handle(),
      {teExplorerBar, FSpecial ? ebpSpecialGroupBackground : ebpNormalGroupBackground, 0},
      TRect(0, CH, W, Height()));
  DrawItems();
}

// The caption has no button in this style, so its text may run to the group's edge. Neither
// FOpened nor FCaptionState influences the painting here.
void TRzGroup::PaintTaskList() {
  TCanvas* c = Canvas();
  const Integer W = Width(), CH = FCaptionHeight;
  const bool rtl = UseRightToLeftAlignment();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, W, Height()));
  c->Font()->Assign(FCaptionFont.get());
  if (ComponentState().Contains(csDesigning)) {
    c->Pen()->SetColor(FDividerColor);
    c->Pen()->SetStyle(psDot);
    // The clear brush keeps Rectangle from filling its inside, so only the dotted outline appears.
    // The pen goes back to psSolid because the divider may be drawn with it later.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, CH - 1, ClientWidth(), ClientHeight());
    c->Pen()->SetStyle(psSolid);
  }
  const Integer tx = DrawCaptionImage();
  const Integer th = c->TextHeight("Pp");
  const AnsiString caption = Caption();
  c->Brush()->SetStyle(bsClear);
  if (!rtl) c->TextRect(TRect(tx, 0, W, CH), tx, (CH - th) / 2, caption);
  else {
    TRect r(0, 0, W - tx, CH);
    c->TextRect(r, r.Right - c->TextWidth(caption), (CH - th) / 2, caption);
  }
  c->Brush()->SetStyle(bsSolid);
  if (FDividerVisible) {
    if (GradientsAllowed())
      FillGradientRect(c, TRect(0, CH - 1, W, CH), gdVerticalEnd, FDividerColor, Color());
    else {
      c->Pen()->SetColor(FDividerColor);
      c->MoveTo(0, CH - 1);
      c->LineTo(W, CH - 1);
    }
  }
  DrawItems();
}

void TRzGroup::PaintOutlook() {
  TCanvas* c = Canvas();
  const Integer W = Width(), CH = FCaptionHeight;
  const bool designing = ComponentState().Contains(csDesigning);
  TColor text = FCaptionFont->Color();
  TFrameStyle frame = fsPopup;
  if (!designing) {
    if (FCaptionState == csHot) {
      text = FCaptionHotColor;
      frame = fsButtonUp;
    } else if (FCaptionState == csDown) {
      text = FCaptionDownColor;
      frame = fsStatus;
    }
  }
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, CH, W, Height()));
  // The frame painter returns the area inside the frame, and only that is filled, so the fill does
  // not cover the frame's edges.
  const TRect inside = PaintStyledFrameAll(c, TRect(0, 0, W, CH), frame);
  c->Brush()->SetColor(FCaptionColor);
  c->FillRect(inside);
  c->Font()->Assign(FCaptionFont.get());
  c->Font()->SetColor(text);
  const AnsiString caption = Caption();
  Integer tx = std::max<Integer>(0, (W - c->TextWidth(caption)) / 2);
  TCustomImageList* l = CaptionImages();
  if (l && FCaptionImageIndex != -1) {
    const Integer iw = l->Width(), ih = l->Height();
    // Image, gap and text are centered as one block. With W 200, text 80 wide and an image 16
    // wide, tx goes from 60 to 50, the image is drawn there and the text starts at 70, so the
    // block spans 50 to 150. A block too wide for the caption starts at 0.
    tx = std::max<Integer>(0, tx - (iw + 4) / 2);
    l->Draw(c, tx, (CH - ih) / 2, FCaptionImageIndex, Enabled());
    tx += iw + 4;
  }
  const Integer th = c->TextHeight("Pp");
  c->Brush()->SetStyle(bsClear);
  // The text is clipped 2 pixels inside the caption on the top, right and bottom, which keeps it
  // off the frame. With CH 22 and text 13 high it starts at (22 - 17) / 2 + 2 = 4.
  c->TextRect(TRect(tx, 2, W - 2, CH - 2), tx, (CH - (th + 4)) / 2 + 2, caption);
  c->Brush()->SetStyle(bsSolid);
  DrawItems();
}
