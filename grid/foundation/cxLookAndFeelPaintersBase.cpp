// The base painter (what every operation does unless a painter overrides it) and the standard
// (3-D) painter. Sections: base painter; standard painter.

#include "grid/foundation/cxLookAndFeelPainters.h"

#include "platform/gdi/Gdi.h"

// Paints the parts of grid and control chrome (buttons, check boxes, headers, footers, tabs,
// scroll bars) on a canvas, with the look split between two painter classes. The base composes a
// part from smaller operations, for example a frame, then a face, then a glyph, and leaves many of
// the frame operations empty. The standard painter fills in those frames with bevels in system
// colours and reports the frame widths that the base uses to place the content inside. The
// painters keep no drawing state here, but they change the brush, pen and font of the canvas they
// are given, so the order of those changes matters throughout.
IMPLEMENT_CLASS(TcxCustomLookAndFeelPainter, TObject)
IMPLEMENT_CLASS(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter)

namespace {
// Moves each side inwards by D, so both dimensions lose 2 * D: (0, 0, 20, 16) with D = 4 gives (4,
// 4, 16, 12). The result is not clamped, so a rectangle narrower than 2 * D comes back with its
// sides crossed.
TRect Shrunk(const TRect& R, int D) {
  TRect r = R;
  InflateRect(r, -D, -D);
  return r;
}

void Fill(TcxCanvas* C, const TRect& R, TColor Color) {
  // Text drawing switches the brush to bsClear, so the style is set here rather than assumed. The
  // brush stays solid and in this colour after the call.
  C->Brush()->SetStyle(bsSolid);
  C->SetBrushColor(Color);
  C->FillRect(R);
}

// Unlike Fill, this leaves the brush style alone, so callers set bsSolid first; with a clear brush
// only the outline would appear. The pen takes the same colour because Polygon strokes the outline
// with it, and a different colour would show as a border around the arrow.
void FillTriangle(TcxCanvas* C, const TcxArrowPoints& P, TColor Color) {
  C->SetBrushColor(Color);
  C->Pen()->SetColor(Color);
  C->Polygon(P);
}

// Both tables are indexed directly by the enum values, so their order must follow the declarations
// of TAlignment and TcxAlignmentVert, and H and V must lie in 0..2. With H = 2 and V = 2, for
// instance, the text is centred both ways. Word break and single line exclude each other, while
// the ellipsis flag is added independently.
TcxTextFlags CellTextFlags(TAlignment H, TcxAlignmentVert V, bool MultiLine, bool EndEllipsis) {
  static const TcxTextFlags Horz[] = {cxAlignLeft, cxAlignRight, cxAlignHCenter};
  static const TcxTextFlags Vert[] = {cxAlignTop, cxAlignBottom, cxAlignVCenter};
  return Horz[H] | Vert[V] | (MultiLine ? cxWordBreak : cxSingleLine) |
         (EndEllipsis ? cxShowEndEllipsis : 0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Base painter

TcxCustomLookAndFeelPainterClass TcxCustomLookAndFeelPainter::Instance() {
  // Yields a class reference, not a painter object.
  return TcxCustomLookAndFeelPainterClass::Of<TcxCustomLookAndFeelPainter>();
}

// The global qualifier matters: inside the class the plain name finds this method first, and the
// call would recurse without end.
void TcxCustomLookAndFeelPainter::DrawFilterGlyph(TcxCanvas* ACanvas, const TRect& R,
                                                  TColor AColor) const {
  ::DrawFilterGlyph(ACanvas, R, AColor);
}

void TcxCustomLookAndFeelPainter::DrawCellContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                  const TRect& ATextBounds,
                                                  TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  bool AShowEndEllipsis, const AnsiString& AText,
                                                  TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                  TcxDrawBackgroundProc AOnDrawBackground) const {
  // The callback gets the first chance to paint the background; a missing callback, or one that
  // returns false, leads to the plain fill with ABkColor. A callback that returns true must
  // therefore have covered ABounds itself.
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) Fill(ACanvas, ABounds, ABkColor);
  if (AText.empty()) return;
  // A clear brush keeps the text output from painting a box over the background just drawn. The
  // return above comes before this change, so it has no style to restore.
  ACanvas->Brush()->SetStyle(bsClear);
  if (AFont) ACanvas->SetFont(AFont);
  // Set after the font is selected, since the colour belongs to the canvas font and selecting
  // another font later could replace it. A null AFont means that the font already on the canvas is
  // used, but its colour still changes.
  ACanvas->Font()->SetColor(ATextColor);
  ACanvas->DrawText(AText, ATextBounds,
                    CellTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis));
  ACanvas->Brush()->SetStyle(bsSolid);
}

TRect TcxCustomLookAndFeelPainter::FooterCellContentBounds(const TRect& ABounds) const {
  return Shrunk(ABounds, FooterCellFrameWidth());
}

// Insets the text two pixels further than the content area. If the frame width is 1, a cell 20
// pixels high has 18 pixels of content and 14 pixels for text.
TRect TcxCustomLookAndFeelPainter::FooterCellTextBounds(const TRect& ABounds) const {
  return Shrunk(FooterCellContentBounds(ABounds), 2);
}

void TcxCustomLookAndFeelPainter::DrawColoredArrow(TcxCanvas* ACanvas, const TRect& R,
                                                   TcxArrowPointing AArrowPointing,
                                                   TColor AColor) const {
  TcxArrowPoints p;
  CalculateArrowPoints(R, p, AArrowPointing, true);
  // Needed before FillTriangle, which sets the colour but not the style.
  ACanvas->Brush()->SetStyle(bsSolid);
  FillTriangle(ACanvas, p, AColor);
}

void TcxCustomLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R,
                                                  TcxButtonState AState,
                                                  TcxArrowPointing AArrowPointing,
                                                  bool AFramed) const {
  TcxArrowPoints p;
  CalculateArrowPoints(R, p, AArrowPointing, false);
  ACanvas->Brush()->SetStyle(bsSolid);
  // Both branches cover all of R, so the arrow has to be drawn after them. The arrow points come
  // from R itself, so this method does not move the arrow for a pressed state as DrawStateArrow
  // does.
  if (AFramed) DrawPlainButton(ACanvas, R, AState);
  else Fill(ACanvas, R, ButtonFaceColor(AState));
  FillTriangle(ACanvas, p, ButtonGlyphColor(AState));
}

void TcxCustomLookAndFeelPainter::DrawPlainButton(TcxCanvas* ACanvas, const TRect& R,
                                                  TcxButtonState AState) const {
  // The face covers all of R, including the frame area, so the frame must come second. DrawButton
  // can work in the opposite order because it fills only the part inside the frame.
  Fill(ACanvas, R, ButtonFaceColor(AState));
  DrawButtonFrame(ACanvas, R, AState);
}

// Draws just the arrow, with no face or frame, so the caller must have painted the background. A
// pressed arrow moves right and down by ButtonPressedShift().
void TcxCustomLookAndFeelPainter::DrawStateArrow(TcxCanvas* ACanvas, const TRect& R,
                                                 TcxButtonState AState,
                                                 TcxArrowPointing AArrowPointing) const {
  TRect r = R;
  if (AState == cxbsPressed) OffsetRect(r, ButtonPressedShift(), ButtonPressedShift());
  TcxArrowPoints p;
  CalculateArrowPoints(r, p, AArrowPointing, true);
  ACanvas->Brush()->SetStyle(bsSolid);
  if (AState == cxbsDisabled) {
    // The disabled look is an engraved one: a highlight copy one pixel right and down, then the
    // shadow-coloured arrow over it. Reversing the two fills would let the highlight cover most of
    // the arrow.
    TcxArrowPoints shadow = p;
    for (TPoint& pt : shadow) pt = TPoint(pt.X + 1, pt.Y + 1);
    FillTriangle(ACanvas, shadow, clBtnHighlight);
    FillTriangle(ACanvas, p, clBtnShadow);
  } else {
    FillTriangle(ACanvas, p, ButtonGlyphColor(AState));
  }
}

void TcxCustomLookAndFeelPainter::DrawControlBorder(TcxCanvas*, const TRect&) const {}

// Must agree with what DrawButtonFrame paints, because DrawButton shrinks the face by this width.
// The base draws no frame and so returns 0; a painter that overrides one normally has to override
// the other.
int TcxCustomLookAndFeelPainter::ButtonFrameWidth(TcxButtonState) const { return 0; }

TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxButtonState) const { return clBtnFace; }

TRect TcxCustomLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& R) const {
  // The focus rectangle sits four pixels inside the button. A button only 8 pixels high would
  // leave a height of 0, and then the whole of R is used instead of an empty rectangle.
  TRect r = Shrunk(R, 4);
  return r.IsEmpty() ? R : r;
}

TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  return AState == cxbsDisabled ? clBtnShadow : clBtnText;
}

// Paints frame, face and caption in that order. clDefault for either colour means the painter's
// own colour for the state. With ADrawBorder false the face takes up all of R.
void TcxCustomLookAndFeelPainter::DrawButton(TcxCanvas* ACanvas, const TRect& R,
                                             const AnsiString& ACaption, TcxButtonState AState,
                                             bool ADrawBorder, TColor AColor,
                                             TColor ATextColor) const {
  TRect r = R;
  if (ADrawBorder) {
    DrawButtonFrame(ACanvas, r, AState);
    r = Shrunk(r, ButtonFrameWidth(AState));
  }
  Fill(ACanvas, r, AColor == clDefault ? ButtonFaceColor(AState) : AColor);
  ACanvas->Font()->SetColor(ATextColor == clDefault ? ButtonGlyphColor(AState) : ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // The face is already filled, so these changes move only the caption. An odd height loses its
  // last row, and a result below 18 gains a row at the top: 21 becomes 20 and stays there, while
  // 17 becomes 16 and then 17 again, with the box one pixel higher. The pressed shift is applied
  // last and so does not affect these tests.
  if (r.Height() % 2 != 0) --r.Bottom;
  if (r.Height() < 18) --r.Top;
  if (AState == cxbsPressed) OffsetRect(r, ButtonPressedShift(), ButtonPressedShift());
  if (!ACaption.empty())
    ACanvas->DrawText(ACaption, r, cxAlignCenter | cxSingleLine | cxShowPrefix,
                      AState != cxbsDisabled);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// The unnamed parameters, among them the colour, are ignored here, so the button takes its look
// from the painter's state colours alone.
void TcxCustomLookAndFeelPainter::DrawEditorButton(TcxCanvas* ACanvas, const TRect& R,
                                                   TcxButtonState AState, int, int, TColor) const {
  DrawButton(ACanvas, R, "", AState, true, clDefault, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}

void TcxCustomLookAndFeelPainter::DrawNavigatorButton(TcxCanvas* ACanvas, const TRect& R, TColor,
                                                      int, int, TcxButtonState AState) const {
  DrawButton(ACanvas, R, "", AState, true, clDefault, clDefault);
}

// The TRect carries four border widths, not coordinates. It uses the normal state, so the borders
// stay the same while the button is pressed or default.
TRect TcxCustomLookAndFeelPainter::NavigatorButtonBorders(int, int) const {
  const int w = ButtonFrameWidth(cxbsNormal);
  return TRect(w, w, w, w);
}

void TcxCustomLookAndFeelPainter::DrawExpandBox(TcxCanvas*, const TRect&, bool, TColor) const {}

void TcxCustomLookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R,
                                                     bool AExpanded, TColor AColor) const {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FrameRect(R); // in the brush colour already set
  // Fill changes the brush colour, so the outline has to be drawn first to get the colour the
  // caller chose. With clDefault the interior is not painted, and whatever was under the box
  // remains visible.
  if (AColor != clDefault) Fill(ACanvas, Shrunk(R, 1), AColor);
  DrawExpandSign(ACanvas, R, AExpanded, clBtnText);
}

// Pressed and disabled boxes take the button face colour; the other states get the window colour.
TColor TcxCustomLookAndFeelPainter::CheckFaceColor(TcxButtonState AState) const {
  return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::DrawCheckFace(TcxCanvas* ACanvas, const TRect& R,
                                                TcxButtonState AState, bool AChecked,
                                                TColor AMarkColor) const {
  Fill(ACanvas, R, CheckFaceColor(AState));
  if (AChecked) DrawCheckMark(ACanvas, R, AMarkColor);
}

void TcxCustomLookAndFeelPainter::DrawCheckFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}

void TcxCustomLookAndFeelPainter::DrawCheckButton(TcxCanvas* ACanvas, const TRect& R,
                                                  TcxButtonState AState, bool AChecked) const {
  // The frame gets the full rectangle and the face only what lies inside CheckFrameWidth(). A
  // painter can thus replace the frame, the face or the face colour separately, as long as that
  // width matches its frame.
  DrawCheckFrame(ACanvas, R, AState);
  DrawCheckFace(ACanvas, Shrunk(R, CheckFrameWidth()), AState, AChecked,
                AState == cxbsDisabled ? clGrayText : clBtnText);
}

void TcxCustomLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y,
                                                  TcxButtonState AState, bool AChecked,
                                                  bool AFocused, TColor ABackgroundColor,
                                                  bool AIsDesigning) const {
  // Passes the painter's own kind. DrawImageRadioButton takes the kind as a parameter, so a
  // painter can also ask for the image of another kind.
  DrawImageRadioButton(ACanvas, X, Y, AState, AChecked, AFocused, ABackgroundColor, AIsDesigning,
                       PainterKind());
}

void TcxCustomLookAndFeelPainter::DrawImageRadioButton(TcxCanvas* ACanvas, int X, int Y,
                                                       TcxButtonState AState, bool AChecked,
                                                       bool AFocused, TColor ABackgroundColor,
                                                       bool AIsDesigning,
                                                       TcxPainterKind AKind) const {
  ::DrawRadioButton(ACanvas, X, Y, AState, AChecked, AFocused, ABackgroundColor, AIsDesigning,
                    AKind);
}

// The frame is drawn first and the background is then limited to HeaderContentBounds, so it does
// not cover the sides listed in ABorders. ANeighbors affects only the frame. The button state is
// ignored here; the pressed look comes from DrawHeaderPressed. ATextBounds is used as given and is
// not clipped to the content bounds by this method.
void TcxCustomLookAndFeelPainter::DrawHeader(
    TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds, TcxBorders ANeighbors,
    TcxBorders ABorders, TcxButtonState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
    bool AMultiLine, bool AShowEndEllipsis, const AnsiString& AText, TFont* AFont,
    TColor ATextColor, TColor ABkColor, TcxDrawBackgroundProc AOnDrawBackground) const {
  DrawHeaderFrame(ACanvas, ABounds, ANeighbors, ABorders);
  DrawCellContent(ACanvas, HeaderContentBounds(ABounds, ABorders), ATextBounds, AAlignmentHorz,
                  AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                  AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::DrawInsetHeader(TcxCanvas* ACanvas, const TRect& ABounds,
                                                  const TRect& ATextBounds, TcxBorders ANeighbors,
                                                  TcxBorders ABorders, TcxButtonState AState,
                                                  TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  bool AShowEndEllipsis, const AnsiString& AText,
                                                  TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                  TcxDrawBackgroundProc AOnDrawBackground) const {
  DrawHeader(ACanvas, ABounds, ATextBounds, ANeighbors, ABorders, AState, AAlignmentHorz,
             AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
             AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::DrawHeaderFrame(TcxCanvas*, const TRect&, TcxBorders,
                                                  TcxBorders) const {}

void TcxCustomLookAndFeelPainter::DrawHeaderPressed(TcxCanvas* ACanvas,
                                                    const TRect& ABounds) const {
  // Inverts the pixels already on the canvas, so the header must be drawn beforehand. A second
  // call on the same bounds brings back the original pixels.
  ACanvas->InvertRect(ABounds);
}

void TcxCustomLookAndFeelPainter::DrawSortMark(TcxCanvas*, const TRect&, bool) const {}

// Ignores the requested set and answers with all sides, so DrawIndicatorItem gets a full border in
// this painter although it asks for top and bottom only.
TcxBorders TcxCustomLookAndFeelPainter::HeaderSides(TcxBorders) const { return cxBordersAll; }

// Only sides present in ABorders give up space for the frame. With a frame width of 1 and the left
// and top borders, (0, 0, 80, 20) becomes (1, 1, 80, 20).
TRect TcxCustomLookAndFeelPainter::HeaderContentBounds(const TRect& ABounds,
                                                       TcxBorders ABorders) const {
  const int w = HeaderFrameWidth();
  TRect r = ABounds;
  if (ABorders.Contains(bLeft)) r.Left += w;
  if (ABorders.Contains(bTop)) r.Top += w;
  if (ABorders.Contains(bRight)) r.Right -= w;
  if (ABorders.Contains(bBottom)) r.Bottom -= w;
  return r;
}

int TcxCustomLookAndFeelPainter::HeaderHeight(int AFontHeight) const {
  // Adds the frame and two pixels of padding above and below the text: a font height of 13 with a
  // frame width of 1 gives 13 + 2 * 3 = 19.
  return AFontHeight + 2 * (HeaderFrameWidth() + 2);
}

int TcxCustomLookAndFeelPainter::HeaderWidth(TcxCanvas* ACanvas, TcxBorders ABorders,
                                             const AnsiString& AText, TFont* AFont) const {
  // Text is measured with the font on the canvas, so the font must be selected first. It stays
  // selected after the call; a null AFont measures with the current one.
  if (AFont) ACanvas->SetFont(AFont);
  int w = ACanvas->TextWidth(AText) + 4;
  if (ABorders.Contains(bLeft)) w += HeaderFrameWidth();
  if (ABorders.Contains(bRight)) w -= HeaderFrameWidth();
  return w;
}

TPoint TcxCustomLookAndFeelPainter::SortMarkAreaSize() const {
  // The width reserved is fixed at 16, whatever the width of the mark, while the height follows
  // SortMarkSize().
  return TPoint(16, SortMarkSize().Y);
}

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds,
                                                 TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                 const AnsiString& AText, TFont* AFont,
                                                 TColor ATextColor, TColor ABkColor,
                                                 TcxDrawBackgroundProc AOnDrawBackground) const {
  // The frame lies outside FooterCellContentBounds, so the background drawn next leaves it intact.
  // Footer text is always drawn without an end ellipsis.
  DrawFooterCellFrame(ACanvas, ABounds);
  DrawCellContent(ACanvas, FooterCellContentBounds(ABounds), FooterCellTextBounds(ABounds),
                  AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor,
                  ABkColor, AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::DrawFooterFrame(TcxCanvas*, const TRect&) const {}
void TcxCustomLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas*, const TRect&) const {}

void TcxCustomLookAndFeelPainter::DrawFilterCheck(TcxCanvas* ACanvas, const TRect& R,
                                                  TcxButtonState AState, bool AChecked) const {
  DrawCheckButton(ACanvas, R, AState, AChecked);
}

void TcxCustomLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R,
                                                        TcxButtonState AState) const {
  DrawButtonFrame(ACanvas, R, AState);
  TRect r = Shrunk(R, ButtonFrameWidth(cxbsNormal));
  Fill(ACanvas, r, ButtonFaceColor(AState));
  DrawCross(ACanvas, r, ButtonGlyphColor(AState), ButtonGlyphState(AState),
            FilterCloseButtonExtent());
}

void TcxCustomLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas*, const TRect&, TcxButtonState,
                                                           bool) const {}

// Tabs have no appearance in the base: the drawing operations do nothing, and the queries below
// answer that the painter neither paints tab items nor hot-tracks them, with a frame width of 0 to
// match.
void TcxCustomLookAndFeelPainter::DrawTab(TcxCanvas*, const TRect&, TcxBorders, const AnsiString&,
                                          TcxButtonState, bool, TFont*, TColor, TColor) const {}
void TcxCustomLookAndFeelPainter::DrawTabSide(TcxCanvas*, const TRect&, TcxBorder, TcxBorders,
                                              bool) const {}
void TcxCustomLookAndFeelPainter::DrawTabsFrame(TcxCanvas*, const TRect&, TcxBorders, bool) const {}
bool TcxCustomLookAndFeelPainter::PaintsTabItem(bool) const { return false; }
bool TcxCustomLookAndFeelPainter::TabHotTracks(bool) const { return false; }
int TcxCustomLookAndFeelPainter::TabFrameWidth(bool) const { return 0; }

// An indicator cell is a header cell with a glyph on top. The glyph must come last because
// DrawHeader paints the background over the content area.
void TcxCustomLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                    TcxIndicatorGlyph AKind, TColor ABkColor,
                                                    TcxDrawBackgroundProc AOnDrawBackground) const {
  DrawHeader(ACanvas, R, R, {}, HeaderSides({bTop, bBottom}), cxbsNormal, taLeftJustify, vaTop,
             false, false, "", nullptr, clNone, ABkColor, AOnDrawBackground);
  DrawIndicatorGlyph(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::DrawInsetIndicatorItem(
    TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind, TColor ABkColor,
    TcxDrawBackgroundProc AOnDrawBackground) const {
  DrawInsetHeader(ACanvas, R, R, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false,
                  "", nullptr, clNone, ABkColor, AOnDrawBackground);
  DrawIndicatorGlyph(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::DrawScrollBarPart(TcxCanvas*, bool, const TRect&,
                                                    TcxScrollBarPart, TcxButtonState) const {}

void TcxCustomLookAndFeelPainter::DrawScrollBarTrack(TcxCanvas* ACanvas, const TRect& R,
                                                     TcxButtonState AState) {
  TBrush* brush = ACanvas->Brush();
  // The track is filled with a pattern bitmap chosen by the pressed state. The bitmap has to be
  // detached afterwards and the style made solid again, or later fills on this canvas would still
  // use the pattern.
  brush->SetBitmap(ScrollBarPattern(AState == cxbsPressed));
  ACanvas->FillRect(R);
  brush->SetBitmap(nullptr);
  brush->SetStyle(bsSolid);
}

// Any part other than sbpFirstArrow is treated as the second arrow, so the answer is meaningful
// only for the two arrow parts.
TcxArrowPointing TcxCustomLookAndFeelPainter::ScrollBarArrowPointing(bool AHorizontal,
                                                                     TcxScrollBarPart APart) {
  if (APart == sbpFirstArrow) return AHorizontal ? apLeft : apUp;
  return AHorizontal ? apRight : apDown;
}

// ---------------------------------------------------------------------------------------------
// Standard painter

TcxCustomLookAndFeelPainterClass TcxStandardLookAndFeelPainter::Instance() {
  return TcxCustomLookAndFeelPainterClass::Of<TcxStandardLookAndFeelPainter>();
}

void TcxStandardLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight);
  ACanvas->DrawTwoColorFrame(Shrunk(R, 1), cl3DDkShadow, cl3DLight);
}

// Counts the one-pixel rings painted by DrawButtonFrame: two for the bevel, plus the black outer
// ring in the default state. A default button of 75 x 25 therefore has a face of 69 x 19.
int TcxStandardLookAndFeelPainter::ButtonFrameWidth(TcxButtonState AState) const {
  return AState == cxbsDefault ? 3 : 2;
}

void TcxStandardLookAndFeelPainter::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R,
                                                    TcxButtonState AState) const {
  TRect r = R;
  if (AState == cxbsPressed) {
    // A pressed button gets two flat rings, each of a single colour, instead of a bevel. Their
    // total width is still 2, so the face keeps its size when the button goes down.
    ACanvas->FrameRect(r, clBlack);
    ACanvas->FrameRect(Shrunk(r, 1), clBtnShadow);
    return;
  }
  if (AState == cxbsDefault) {
    ACanvas->FrameRect(r, clBlack);
    // The bevel moves one pixel inwards to make room for the black ring, which is why
    // ButtonFrameWidth returns 3 for this state.
    r = Shrunk(r, 1);
  }
  ACanvas->DrawTwoColorFrame(r, clBtnHighlight, cl3DDkShadow);
  ACanvas->DrawTwoColorFrame(Shrunk(r, 1), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R,
                                                  bool AExpanded, TColor AColor) const {
  TRect r = R;
  ACanvas->DrawEdge(r, false, false, {bLeft, bTop});
  ACanvas->DrawEdge(r, false, true, {bRight, bBottom});
  // The box has one edge ring on the outside and a second edge only at the right and bottom. For R
  // = (0, 0, 9, 9) the second edge is drawn on (1, 1, 8, 8), and dropping one column and one row
  // leaves (1, 1, 7, 7) for the fill, so the fill does not erase that edge.
  r = Shrunk(r, 1);
  ACanvas->DrawEdge(r, false, false, {bRight, bBottom});
  --r.Right;
  --r.Bottom;
  Fill(ACanvas, r, AColor == clDefault ? clBtnFace : AColor);
  DrawExpandSign(ACanvas, r, AExpanded, clBtnText);
  // Takes the box out of the clip region so that later painting of the surrounding cell cannot
  // cover it. It must stay the last step, since anything drawn in R afterwards would be clipped,
  // and the exclusion remains in force after the return.
  ACanvas->ExcludeClipRect(R);
}

void TcxStandardLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R,
                                                   TcxButtonState) const {
  ACanvas->DrawTwoColorFrame(R, cl3DDkShadow, cl3DLight);
  ACanvas->DrawTwoColorFrame(Shrunk(R, 1), clBtnShadow, clBtnHighlight);
}

void TcxStandardLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R,
                                                    TcxBorders ANeighbors, TcxBorders) const {
  ACanvas->DrawEdge(R, false, false);
  // Where another header adjoins, single pixels near the ends of the shared side are recoloured,
  // which breaks the edge line between the two. This has to follow DrawEdge, which would otherwise
  // paint over them.
  if (ANeighbors.Contains(bLeft)) {
    ACanvas->SetPixel(R.Left, R.Top + 1, clBtnFace);
    ACanvas->SetPixel(R.Left, R.Bottom - 2, clBtnFace);
  }
  if (ANeighbors.Contains(bRight)) {
    ACanvas->SetPixel(R.Right - 1, R.Top, clBtnHighlight);
    ACanvas->SetPixel(R.Right - 1, R.Top + 1, clBtnFace);
    ACanvas->SetPixel(R.Right - 1, R.Bottom - 2, clBtnFace);
  }
}

void TcxStandardLookAndFeelPainter::DrawSortMark(TcxCanvas* ACanvas, const TRect& R,
                                                 bool AAscendingSorting) const {
  DrawSortArrow(ACanvas, R, clBtnShadow, clBtnHighlight, AAscendingSorting, SortMarkSize());
}

void TcxStandardLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawEdge(R, false, false);
}

void TcxStandardLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawEdge(R, true, true);
}

void TcxStandardLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R,
                                                             TcxButtonState AState,
                                                             bool AIsFilterActive) const {
  if (AState == cxbsPressed) ACanvas->DrawEdge(R, true, true);
  else ACanvas->DrawEdge(R, false, false);
  // The edge takes up one pixel on each side, so the face and the glyph are confined to the area
  // inside it. Blue marks a column whose filter is active.
  const TRect r = Shrunk(R, 1);
  Fill(ACanvas, r, clBtnFace);
  DrawFilterGlyph(ACanvas, r, AIsFilterActive ? clBlue : clBtnText);
}

// Paints one side of a tab as a filled strip and trims it near the corners so that neighbouring
// sides do not meet at a sharp point. ABorders tells which other sides exist, and so which ends
// need trimming. One side per orientation is dark: the right for horizontal tabs, the bottom for
// vertical ones.
void TcxStandardLookAndFeelPainter::DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                                TcxBorders ABorders, bool AVertical) const {
  TRect r = R;
  TColor color;
  if (!AVertical) {
    if (ASide == bLeft || ASide == bRight) {
      if (ABorders.Contains(bTop)) r.Top += 2;
      if (ABorders.Contains(bBottom)) --r.Bottom;
    } else if (ASide == bTop) {
      // The strip loses a pixel at each end and a dot goes one row lower at each original end. For
      // R = (0, 0, 50, 1) the strip covers x = 1 to 48 in row 0, and the dots are at (0, 1) and
      // (49, 1).
      ++r.Left;
      --r.Right;
      ACanvas->SetPixel(r.Left - 1, r.Top + 1, clBtnHighlight);
      ACanvas->SetPixel(r.Right, r.Top + 1, clBtnHighlight);
    }
    color = ASide == bRight ? clBtnShadow : clBtnHighlight;
  } else {
    if (ASide == bLeft) {
      // An end with an adjoining border is cut by two pixels, otherwise by one. For R = (0, 0, 1,
      // 40) with both borders the strip covers rows 2 to 37, and the dots in the next column fall
      // in rows 1 and 38.
      r.Top += ABorders.Contains(bTop) ? 2 : 1;
      r.Bottom -= ABorders.Contains(bBottom) ? 2 : 1;
      ACanvas->SetPixel(r.Left + 1, r.Top - 1, clBtnHighlight);
      ACanvas->SetPixel(r.Left + 1, r.Bottom, clBtnHighlight);
    } else if ((ASide == bTop || ASide == bBottom) && ABorders.Contains(bLeft)) {
      ++r.Left;
    }
    color = ASide == bBottom ? clBtnShadow : clBtnHighlight;
  }
  Fill(ACanvas, r, color);
}

void TcxStandardLookAndFeelPainter::DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R,
                                                  TcxBorders ABorders, bool) const {
  ACanvas->DrawEdge(R, false, false, ABorders);
}

int TcxStandardLookAndFeelPainter::TabFrameWidth(bool) const { return 1; }

// Both variants are two pixels wide, the same as ButtonFrameWidth(cxbsNormal), which the thumb
// uses to place its face. The pressed variant is flat; the other is a raised bevel.
void TcxStandardLookAndFeelPainter::DrawScrollBarButtonFrame(TcxCanvas* ACanvas, const TRect& R,
                                                             bool APressedArrow) {
  if (APressedArrow) {
    ACanvas->FrameRect(R, clBtnShadow);
    ACanvas->FrameRect(Shrunk(R, 1), clBtnFace);
  } else {
    ACanvas->DrawTwoColorFrame(R, clBtnFace, cl3DDkShadow);
    ACanvas->DrawTwoColorFrame(Shrunk(R, 1), clBtnHighlight, clBtnShadow);
  }
}

void TcxStandardLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal,
                                                      const TRect& R, TcxScrollBarPart APart,
                                                      TcxButtonState AState) const {
  // A disabled scroll bar shows no thumb, and empty parts are skipped before any drawing. Hot is
  // then treated as normal, so this painter has no hover look for scroll bars.
  if (R.IsEmpty() || (APart == sbpThumb && AState == cxbsDisabled)) return;
  if (AState == cxbsHot) AState = cxbsNormal;
  switch (APart) {
  case sbpTrackBefore:
  case sbpTrackAfter: DrawScrollBarTrack(ACanvas, R, AState); break;
  case sbpThumb:
    // The thumb passes false whatever its state, so it does not look pressed while being dragged.
    DrawScrollBarButtonFrame(ACanvas, R, false);
    Fill(ACanvas, Shrunk(R, ButtonFrameWidth(cxbsNormal)), clBtnFace);
    break;
  case sbpFirstArrow:
  case sbpSecondArrow: {
    // The system's arrow glyph, moved by a pixel while pressed, under the scroll button frame.
    static const UINT Kinds[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    TRect r = R;
    const bool pressed = AState == cxbsPressed;
    if (pressed) OffsetRect(r, 1, 1);
    // The pointing value is the index into Kinds, so the table must keep the order in which
    // TcxArrowPointing declares up, down, left and right.
    UINT flags = Kinds[ScrollBarArrowPointing(AHorizontal, APart)];
    if (AState == cxbsDisabled) flags |= DFCS_INACTIVE;
    if (pressed) flags |= DFCS_FLAT;
    ::DrawFrameControl(ACanvas->Handle(), &r, DFC_SCROLL, flags);
    // DrawFrameControl paints its own border together with the glyph, so this frame goes on top
    // afterwards. It uses the unshifted R: when pressed, the glyph moves and the button outline
    // stays in place.
    DrawScrollBarButtonFrame(ACanvas, R, pressed);
    break;
  }
  default: break;
  }
}
