// The flat painter (one-pixel 3-D edges) and the ultra-flat painter (flat lines, highlight-
// coloured hot and pressed states). Sections: flat painter; ultra-flat painter.

#include "grid/foundation/cxLookAndFeelPainters.h"

// Paints the parts of a grid for two looks, straight from edges, one-pixel frames and solid fills.
// The flat painter passes headers, footers, tabs and the filter button on to the standard
// painter's instance and draws the rest itself, while the ultra-flat painter draws all of these on
// its own. Both painters' methods are const and work only from their arguments, so the state
// passed in decides the look of each call. The widths returned by the measuring methods have to
// stay equal to the pixels painted by the matching frame methods.
IMPLEMENT_CLASS(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
IMPLEMENT_CLASS(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)

namespace {
// Works on a copy, so the caller's rectangle stays as it is. Each side moves inward by D: (0, 0,
// 10, 10) with D = 1 becomes (1, 1, 9, 9). A rectangle narrower than 2 * D comes out with its
// sides crossed, which is why ButtonFocusBounds tests the result.
TRect Shrunk(const TRect& R, int D) {
  TRect r = R;
  InflateRect(r, -D, -D);
  return r;
}

// Sets the style as well as the colour, since a brush left hatched or clear by earlier drawing
// would not cover R. The brush is not put back afterwards.
void Fill(TcxCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->SetBrushColor(Color);
  C->FillRect(R);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Flat painter. Headers, sort marks, footers, the filter drop-down button and tabs look as in
// the standard painter.

TcxCustomLookAndFeelPainterClass TcxFlatLookAndFeelPainter::Instance() {
  return TcxCustomLookAndFeelPainterClass::Of<TcxFlatLookAndFeelPainter>();
}

namespace {
// The flat painter descends from the custom painter and not from the standard one, so the shared
// look is reached through the standard painter's instance instead of a base call.
TcxCustomLookAndFeelPainterClass Standard() { return TcxStandardLookAndFeelPainter::Instance(); }
} // namespace

void TcxFlatLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawEdge(R, true, true);
}

// Counts the rings that DrawButtonFrame paints: the default button has a black ring around its
// edge, the other states have the edge alone.
int TcxFlatLookAndFeelPainter::ButtonFrameWidth(TcxButtonState AState) const {
  return AState == cxbsDefault ? 2 : 1;
}

void TcxFlatLookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R,
                                                TcxButtonState AState) const {
  // The raised frame's two colours in reverse order make the button look sunken. Returning here
  // also keeps a pressed button at a single ring, in step with ButtonFrameWidth.
  if (AState == cxbsPressed) {
    ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight);
    return;
  }
  TRect r = R;
  // The black ring takes the outermost pixels, so the edge has to move in by one or it would paint
  // over the ring. For a 20 by 20 button the ring lies on R and the edge on the 18 by 18 rectangle
  // inside it.
  if (AState == cxbsDefault) {
    ACanvas->FrameRect(r, clBlack);
    r = Shrunk(r, 1);
  }
  ACanvas->DrawTwoColorFrame(r, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                              TColor AColor) const {
  // A button without a caption supplies the box's face and frame in one call. Its normal frame is
  // one pixel wide, hence the sign goes into R shrunk by 1.
  DrawButton(ACanvas, R, "", cxbsNormal, true, AColor, clDefault);
  DrawExpandSign(ACanvas, Shrunk(R, 1), AExpanded, clBtnText);
  // Keeps whatever is painted next, such as a cell background, from covering the box. This must
  // come last, because nothing drawn later through this clip region reaches R, and the caller gets
  // the canvas back with the box still excluded.
  ACanvas->ExcludeClipRect(R);
}

void TcxFlatLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R,
                                               TcxButtonState AState) const {
  ACanvas->DrawEdge(R, true, true);
  // The second ring takes the face colour for the state, so the pixels between the edge and the
  // inside of the box look like part of its face.
  ACanvas->FrameRect(Shrunk(R, 1), CheckFaceColor(AState));
}

void TcxFlatLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R,
                                                TcxBorders ANeighbors, TcxBorders ABorders) const {
  Standard()->DrawHeaderFrame(ACanvas, R, ANeighbors, ABorders);
}

void TcxFlatLookAndFeelPainter::DrawSortMark(TcxCanvas* ACanvas, const TRect& R,
                                             bool AAscendingSorting) const {
  // Shadow and highlight together give the arrow a raised look; the ultra-flat painter passes one
  // colour for both.
  DrawSortArrow(ACanvas, R, clBtnShadow, clBtnHighlight, AAscendingSorting, SortMarkSize());
}

void TcxFlatLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  Standard()->DrawFooterFrame(ACanvas, R);
}

void TcxFlatLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  Standard()->DrawFooterCellFrame(ACanvas, R);
}

void TcxFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R,
                                                         TcxButtonState AState,
                                                         bool AIsFilterActive) const {
  Standard()->DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
}

void TcxFlatLookAndFeelPainter::DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                            TcxBorders ABorders, bool AVertical) const {
  Standard()->DrawTabSide(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxFlatLookAndFeelPainter::DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R,
                                              TcxBorders ABorders, bool AVertical) const {
  Standard()->DrawTabsFrame(ACanvas, R, ABorders, AVertical);
}

int TcxFlatLookAndFeelPainter::TabFrameWidth(bool) const { return 1; }

void TcxFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal,
                                                  const TRect& R, TcxScrollBarPart APart,
                                                  TcxButtonState AState) const {
  // A disabled thumb is left out altogether, so a disabled scroll bar shows only its arrows and
  // track.
  if (R.IsEmpty() || (APart == sbpThumb && AState == cxbsDisabled)) return;
  // Hot parts look like normal ones in this style. The change has to come before the switch so
  // that the button, its arrow and the track all get the same state.
  if (AState == cxbsHot) AState = cxbsNormal;
  switch (APart) {
  case sbpFirstArrow:
  case sbpSecondArrow:
  case sbpThumb: {
    DrawButton(ACanvas, R, "", AState, true, clDefault, clDefault);
    // The thumb stays blank. An arrow is kept inside the button's frame, and the width for
    // cxbsNormal, 1, is used whatever AState is, so the arrow's rectangle does not change when the
    // button is pressed.
    if (APart != sbpThumb)
      DrawStateArrow(ACanvas, Shrunk(R, ButtonFrameWidth(cxbsNormal)), AState,
                     ScrollBarArrowPointing(AHorizontal, APart));
    break;
  }
  case sbpTrackBefore:
  case sbpTrackAfter: DrawScrollBarTrack(ACanvas, R, AState); break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Ultra-flat painter

TcxCustomLookAndFeelPainterClass TcxUltraFlatLookAndFeelPainter::Instance() {
  return TcxCustomLookAndFeelPainterClass::Of<TcxUltraFlatLookAndFeelPainter>();
}

void TcxUltraFlatLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow);
}

// The default button is framed by two nested rings in DrawButtonFrame, so its contents start two
// pixels in; the other states have one ring.
int TcxUltraFlatLookAndFeelPainter::ButtonFrameWidth(TcxButtonState AState) const {
  return AState == cxbsDefault ? 2 : 1;
}

// Only hot and pressed have a tint of their own; default, normal and disabled share the plain
// button face. Editor, navigator and filter buttons all take their fill from here.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  if (AState == cxbsHot) return GetHotHighlightColor();
  if (AState == cxbsPressed) return GetPressedHighlightColor();
  return clBtnFace;
}

TRect TcxUltraFlatLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& R) const {
  // A button six pixels or less across has nothing left after losing three on each side, so the
  // focus then goes around the whole of R. A 20 by 20 button gets a 14 by 14 focus rectangle.
  TRect r = Shrunk(R, 3);
  return r.IsEmpty() ? R : r;
}

// A pressed button is filled with the pressed tint, so its glyph switches to the text colour meant
// for highlighted backgrounds.
TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  return AState == cxbsPressed ? clHighlightText
                               : TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState);
}

void TcxUltraFlatLookAndFeelPainter::DrawEditorButton(TcxCanvas* ACanvas, const TRect& R,
                                                      TcxButtonState AState, int AButtonCount,
                                                      int AButtonIndex, TColor AFrameColor) const {
  TRect r = R;
  // Leaves the outer line of pixels around the row of buttons unpainted. The top and bottom are
  // cut for each button, the left only for the first and the right only for the last; a single
  // button is both. With R = (0, 0, 20, 20), the first of three buttons gets (1, 1, 20, 19).
  ++r.Top;
  --r.Bottom;
  if (AButtonIndex == 0) ++r.Left;
  if (AButtonIndex == AButtonCount - 1) --r.Right;
  // An idle button has a full frame in the caller's colour, and r then shrinks so that the fill
  // below does not cover it.
  if (AState == cxbsNormal || AState == cxbsDisabled) {
    ACanvas->FrameRect(r, AFrameColor);
    r = Shrunk(r, 1);
  } else {
    // An active button has highlight lines only on the sides that face another button. After each
    // line r steps past it, so the final fill leaves the line visible. The middle one of three
    // buttons gets both lines and loses two pixels of fill width.
    if (AButtonIndex > 0) {
      ACanvas->FrameRect(r, clHighlight, 1, {bLeft});
      ++r.Left;
    }
    if (AButtonIndex < AButtonCount - 1) {
      ACanvas->FrameRect(r, clHighlight, 1, {bRight});
      --r.Right;
    }
  }
  Fill(ACanvas, r, ButtonFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R,
                                                     TcxButtonState AState) const {
  switch (AState) {
  case cxbsDefault:
    // Two nested one-pixel rings in the same colour look like one thick frame, two pixels wide as
    // ButtonFrameWidth reports.
    ACanvas->FrameRect(R, clWindowFrame);
    ACanvas->FrameRect(Shrunk(R, 1), clWindowFrame);
    break;
  case cxbsNormal: ACanvas->FrameRect(R, clBtnText); break;
  default: ACanvas->FrameRect(R, clHighlight); break;
  }
}

void TcxUltraFlatLookAndFeelPainter::DrawNavigatorButton(TcxCanvas* ACanvas, const TRect& R, TColor,
                                                         int AIndex, int ACount,
                                                         TcxButtonState AState) const {
  // The outer pixels belong to the navigator's frame.
  TRect r = R;
  ++r.Top;
  --r.Bottom;
  // Sides between two buttons are not cut, so neighbours touch without a gap.
  if (AIndex == 0) ++r.Left;
  if (AIndex == ACount - 1) --r.Right;
  // Only a hot or pressed button gets a frame. The others are plain fill, and the row reads as one
  // strip.
  if (AState == cxbsHot || AState == cxbsPressed) {
    ACanvas->FrameRect(r, clHighlight);
    r = Shrunk(r, 1);
  }
  Fill(ACanvas, r, ButtonFaceColor(AState));
}

TRect TcxUltraFlatLookAndFeelPainter::NavigatorButtonBorders(int AIndex, int ACount) const {
  // The TRect carries four border widths, not a position. An outer side counts 2, one pixel for
  // the navigator's frame and one for the button's own highlight frame; an inner side counts only
  // the latter. The middle button of three gives (1, 2, 1, 2), a single button (2, 2, 2, 2).
  return TRect(AIndex == 0 ? 2 : 1, 2, AIndex == ACount - 1 ? 2 : 1, 2);
}

void TcxUltraFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R,
                                                   bool AExpanded, TColor AColor) const {
  ACanvas->FrameRect(R, clBtnShadow);
  const TRect r = Shrunk(R, 1);
  // clDefault stands for no colour given and turns into the button face. The fill has to come
  // before the sign, which is drawn in the same rectangle.
  Fill(ACanvas, r, AColor == clDefault ? clBtnFace : AColor);
  DrawExpandSign(ACanvas, r, AExpanded, clBtnText);
  // As in the flat painter, the box is cut out of the clip region so that later painting cannot
  // cover it.
  ACanvas->ExcludeClipRect(R);
}

void TcxUltraFlatLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R,
                                                    TcxButtonState AState) const {
  ACanvas->FrameRect(R, clBtnText);
  ACanvas->FrameRect(Shrunk(R, 1), CheckFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawInsetHeader(
    TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds, TcxBorders ANeighbors,
    TcxBorders ABorders, TcxButtonState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
    bool AMultiLine, bool AShowEndEllipsis, const AnsiString& AText, TFont* AFont,
    TColor ATextColor, TColor ABkColor, TcxDrawBackgroundProc AOnDrawBackground) const {
  // The content goes first, because its background would otherwise paint over the frame. The frame
  // lies one pixel inside the bounds, and the text bounds shrink by the same pixel to keep clear
  // of it. The button state has no effect on an inset header.
  DrawCellContent(ACanvas, ABounds, Shrunk(ATextBounds, 1), AAlignmentHorz, AAlignmentVert,
                  AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                  AOnDrawBackground);
  DrawHeaderFrame(ACanvas, Shrunk(ABounds, 1), ANeighbors, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders,
                                                     TcxBorders ABorders) const {
  // The right and bottom lines are drawn for each header, the left and top ones only on request.
  // In a row of headers the line between two of them is then one pixel wide, supplied by the
  // header on the left.
  TcxBorders sides = {bRight, bBottom};
  if (ABorders.Contains(bLeft)) sides.Include(bLeft);
  if (ABorders.Contains(bTop)) sides.Include(bTop);
  ACanvas->FrameRect(R, clBtnText, 1, sides);
}

void TcxUltraFlatLookAndFeelPainter::DrawSortMark(TcxCanvas* ACanvas, const TRect& R,
                                                  bool AAscendingSorting) const {
  // The same colour for both parts of the arrow removes the raised look.
  DrawSortArrow(ACanvas, R, clBtnShadow, clBtnShadow, AAscendingSorting, SortMarkSize());
}

TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderSides(TcxBorders ANeighbors) const {
  // Mirrors DrawHeaderFrame: where a neighbour lies to the left or above, its right or bottom line
  // already closes that side. A header with only a left neighbour keeps top, right and bottom.
  TcxBorders sides = cxBordersAll;
  if (ANeighbors.Contains(bLeft)) sides.Exclude(bLeft);
  if (ANeighbors.Contains(bTop)) sides.Exclude(bTop);
  return sides;
}

void TcxUltraFlatLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow, 1, {bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R,
                                                              TcxButtonState AState,
                                                              bool AIsFilterActive) const {
  ACanvas->FrameRect(R, AState == cxbsNormal ? clBtnShadow : clHighlight);
  const TRect r = Shrunk(R, 1);
  Fill(ACanvas, r, ButtonFaceColor(AState));
  // An active filter is blue in each state, ahead of the pressed or disabled glyph colour.
  DrawFilterGlyph(ACanvas, r, AIsFilterActive ? clBlue : ButtonGlyphColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawTabSide(TcxCanvas* ACanvas, const TRect& R,
                                                 TcxBorder ASide, TcxBorders,
                                                 bool AVertical) const {
  TRect r = R;
  TColor color = clBtnShadow;
  // The far side of a tab, the bottom for vertical tabs and the right for horizontal ones, gets
  // the darker text colour; other sides get the shadow colour.
  if (AVertical ? ASide == bBottom : ASide == bRight) {
    color = clBtnText;
    // Leaves the lowest pixel of the right side to the tabs' frame: with a bottom of 20 the line
    // ends at 19.
    if (!AVertical) r.Bottom -= TabFrameWidth(AVertical);
  }
  Fill(ACanvas, r, color);
}

void TcxUltraFlatLookAndFeelPainter::DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R,
                                                   TcxBorders ABorders, bool AVertical) const {
  // Takes the thickness from TabFrameWidth, the same value DrawTabSide trims by, so the two keep
  // meeting if it changes.
  ACanvas->FrameRect(R, clBtnShadow, TabFrameWidth(AVertical), ABorders);
}

int TcxUltraFlatLookAndFeelPainter::TabFrameWidth(bool) const { return 1; }

void TcxUltraFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal,
                                                       const TRect& R, TcxScrollBarPart APart,
                                                       TcxButtonState AState) const {
  if (R.IsEmpty() || (APart == sbpThumb && AState == cxbsDisabled)) return;
  // Unlike in the flat painter, the hot state is passed on, so arrows and thumb can light up under
  // the mouse.
  switch (APart) {
  case sbpFirstArrow:
  case sbpSecondArrow:
  case sbpThumb:
    DrawButton(ACanvas, R, "", AState, true, clDefault, clDefault);
    // The arrow gets the whole of R here, without the frame's width taken off first.
    if (APart != sbpThumb)
      DrawStateArrow(ACanvas, R, AState, ScrollBarArrowPointing(AHorizontal, APart));
    break;
  case sbpTrackBefore:
  case sbpTrackAfter: DrawScrollBarTrack(ACanvas, R, AState); break;
  default: break;
  }
}
