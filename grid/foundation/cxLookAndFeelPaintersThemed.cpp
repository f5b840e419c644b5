// The themed painter: every operation draws or measures through one theme class of the theme
// manager, with the part and state numbers of the system's visual style definitions, and does
// what the standard painter does where that class has no handle.
//
// Sections: theme parts and states; metrics; drawing; themed text.

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"

// Turns the painter's button states into theme part and state numbers and hands them to the
// system's theme functions. A method gets its handle from Theme on each call, looks up the state
// in a table indexed by TcxButtonState, then paints or measures; a null handle leads to the
// inherited standard method. Measurements and drawing of the same element have to use the same
// theme class, or sizes and pictures would come from different looks. Headers, footer cells and
// tabs paint their background first and then share DrawThemedText for the caption. Vertical tabs
// do not use the theme, while sort marks and indicator items are borrowed from the ultra-flat and
// flat painters.
IMPLEMENT_CLASS(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)

// ---------------------------------------------------------------------------------------------
// Theme parts and states

namespace {
using TStandard = TcxStandardLookAndFeelPainter;

// Parts.
constexpr int BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3;
// Part numbers mean something only together with the handle of their own class: 1 is the push
// button for totButton, but the drop-down button for totComboBox and the item for totHeader.
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int HP_HEADERITEM = 1;
constexpr int LVP_BORDER = 5; // the list view part the control border is drawn with
constexpr int SBP_ARROWBTN = 1, SBP_THUMBBTNHORZ = 2, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKHORZ = 4,
              SBP_UPPERTRACKHORZ = 5, SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7,
              SBP_GRIPPERHORZ = 8, SBP_GRIPPERVERT = 9;
constexpr int TABP_TABITEM = 1, TABP_PANE = 9;
constexpr int TKP_TRACK = 1;
constexpr int TVP_GLYPH = 2;
constexpr int WP_SMALLCLOSEBUTTON = 19;
// Properties.
constexpr int TMT_BUTTONFACECOLOR = 204; // the push button's face colour the painter asks for

// By TcxButtonState (default, normal, hot, pressed, disabled).
constexpr int PushButtonStates[] = {5, 1, 2, 3, 4};
// These tables rely on the order of TcxButtonState; a new or moved state means changing all of
// them. Only the push button has a separate look for the default state, 5, while the other parts
// show it as normal.
constexpr int PlainStates[] = {1, 1, 2, 3, 4}; // drop-down, small close button, tab item
// A header item has no disabled look here, so the last entry falls back to normal.
constexpr int HeaderStates[] = {1, 1, 2, 3, 1};
constexpr int ScrollArrowOffsets[] = {0, 0, 1, 2, 3};
// The arrow part numbers its states in groups of four, one group for each direction. The state is
// base plus offset: a pressed arrow of the third direction is 9 + 2 = 11.
constexpr int ScrollArrowBases[] = {1, 5, 9, 13}; // by TcxArrowPointing
constexpr int ScrollPartStates[] = {1, 1, 2, 3, 4};

// Check boxes and radio buttons number the unchecked states 1 to 4 and the checked ones 5 to 8, in
// the same order. Hot and checked gives 2 + 4 = 6.
int CheckState(bool Checked, TcxButtonState State) {
  return PlainStates[State] + (Checked ? 4 : 0);
}

// Margins are asked for this rectangle when only they are wanted.
const TRect MarginProbe(0, 0, 100, 100);

// The painter keeps no handle between calls; each method asks again and takes a null result to
// mean that the standard look applies.
HTHEME Theme(TdxThemeObjectKind Kind) { return OpenTheme(Kind); }

// R sets where the part is laid out and Clip, when given, how much of it may show. DrawTab and
// DrawTabsFrame use this to push unwanted edges of a part out of sight.
bool DrawPart(HTHEME Theme, TcxCanvas* C, int Part, int State, const TRect& R,
              const TRect* Clip = nullptr) {
  return DrawThemeBackground(Theme, C->Handle(), Part, State, &R, Clip) == S_OK;
}

// The content rectangle of a part for R; false when the theme cannot tell.
bool ContentRect(HTHEME Theme, int Part, int State, const TRect& R, TRect& Content) {
  // Needs no canvas, since the null device context is enough for measuring. Content may be used
  // only when the result is true.
  return GetThemeBackgroundContentRect(Theme, HDC(), Part, State, &R, &Content) == S_OK;
}

// Asks for the part's natural size, not stretched to a rectangle. The metrics pass a null device
// context, the radio button passes its canvas.
bool TrueSize(HTHEME Theme, HDC DC, int Part, int State, TSize& Size) {
  return GetThemePartSize(Theme, DC, Part, State, nullptr, TS_TRUE, &Size) == S_OK;
}
} // namespace

TcxCustomLookAndFeelPainterClass TcxWinXPLookAndFeelPainter::Instance() {
  return TcxCustomLookAndFeelPainterClass::Of<TcxWinXPLookAndFeelPainter>();
}

// ---------------------------------------------------------------------------------------------
// Metrics

int TcxWinXPLookAndFeelPainter::BorderWidth() const {
  // One pixel, the width of the ring that DrawControlBorder leaves open for painting.
  return Theme(totListView) ? 1 : TStandard::BorderWidth();
}

int TcxWinXPLookAndFeelPainter::ButtonFrameWidth(TcxButtonState AState) const {
  TRect c;
  // The frame is the distance from the edge of the probe rectangle to its content. Only the left
  // margin is read: content starting at x = 3 gives a width of 3. A theme that cannot answer is
  // treated like a missing one.
  if (HTHEME t = Theme(totButton);
      t && ContentRect(t, BP_PUSHBUTTON, PushButtonStates[AState], MarginProbe, c))
    return c.Left - MarginProbe.Left;
  return TStandard::ButtonFrameWidth(AState);
}

int TcxWinXPLookAndFeelPainter::ButtonCaptionOffset() const {
  return Theme(totButton) ? 2 : TStandard::ButtonCaptionOffset();
}

int TcxWinXPLookAndFeelPainter::ButtonPressedShift() const {
  // A themed caption does not move when pressed, as DrawButton centres it in the same rectangle
  // for each state.
  return Theme(totButton) ? 0 : TStandard::ButtonPressedShift();
}

TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  COLORREF c;
  // Two things must succeed: the class has a handle and the theme defines the colour. Otherwise
  // the custom painter's colour is used, passing over the standard painter.
  if (HTHEME t = Theme(totButton); t && GetThemeColor(t, BP_PUSHBUTTON, PushButtonStates[AState],
                                                      TMT_BUTTONFACECOLOR, &c) == S_OK)
    return TColor(c);
  return TcxCustomLookAndFeelPainter::ButtonFaceColor(AState);
}

TRect TcxWinXPLookAndFeelPainter::ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const {
  TRect c;
  // No button state is passed in, so the content rectangle of the normal state, 1, serves for all.
  // It keeps the focus rectangle inside the border drawn by the theme.
  if (HTHEME t = Theme(totButton); t && ContentRect(t, BP_PUSHBUTTON, 1, R, c)) return c;
  return TStandard::ButtonFocusBounds(ACanvas, R);
}

TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  COLORREF c;
  // Uses the theme's caption colour for the state, so that glyphs match the text on themed
  // buttons.
  if (HTHEME t = Theme(totButton);
      t && GetThemeColor(t, BP_PUSHBUTTON, PushButtonStates[AState], TMT_TEXTCOLOR, &c) == S_OK)
    return TColor(c);
  return TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState);
}

int TcxWinXPLookAndFeelPainter::ExpandBoxSize() const {
  TSize s;
  // Measures the expanded glyph, state 2 as in DrawExpandBox, and gives its width as the size of
  // the box.
  if (HTHEME t = Theme(totTreeview); t && TrueSize(t, HDC(), TVP_GLYPH, 2, s)) return s.cx;
  return TStandard::ExpandBoxSize();
}

int TcxWinXPLookAndFeelPainter::SmallExpandBoxSize() const {
  // With a theme both sizes are the same, because DrawSmallExpandBox draws the ordinary glyph.
  return Theme(totTreeview) ? ExpandBoxSize() : TStandard::SmallExpandBoxSize();
}

int TcxWinXPLookAndFeelPainter::CheckFrameWidth() const {
  // Zero goes together with DrawCheckFrame, which paints nothing under a theme; a width here would
  // reserve room for a frame that is not there.
  return Theme(totButton) ? 0 : TStandard::CheckFrameWidth();
}

int TcxWinXPLookAndFeelPainter::HeaderFrameWidth() const {
  TRect c;
  if (HTHEME t = Theme(totHeader); t && ContentRect(t, HP_HEADERITEM, 1, MarginProbe, c))
    return ((c.Left - MarginProbe.Left) + (c.Top - MarginProbe.Top)) / 2;
  return TStandard::HeaderFrameWidth();
}

int TcxWinXPLookAndFeelPainter::FooterFrameWidth() const {
  // Matches the single raised edge that DrawFooterFrame paints, which is one pixel wide.
  return Theme(totEdit) ? 1 : TStandard::FooterFrameWidth();
}

int TcxWinXPLookAndFeelPainter::FooterCellFrameWidth() const {
  TRect c;
  // Measures the track part, the same one DrawFooterCell paints as the cell's background.
  if (HTHEME t = Theme(totTrackBar); t && ContentRect(t, TKP_TRACK, 1, MarginProbe, c))
    return c.Left - MarginProbe.Left;
  return TStandard::FooterCellFrameWidth();
}

int TcxWinXPLookAndFeelPainter::FooterCellOffset() const {
  return Theme(totTrackBar) ? 1 : TStandard::FooterCellOffset();
}

TPoint TcxWinXPLookAndFeelPainter::FilterCheckSize() const {
  TSize s;
  // State 5 is the normal checked box, the value CheckState gives for 1 + 4.
  if (HTHEME t = Theme(totButton); t && TrueSize(t, HDC(), BP_CHECKBOX, 5, s))
    return TPoint(s.cx, s.cy);
  return TStandard::FilterCheckSize();
}

TPoint TcxWinXPLookAndFeelPainter::FilterCloseButtonExtent() const {
  TSize s;
  if (HTHEME t = Theme(totWindow); t && TrueSize(t, HDC(), WP_SMALLCLOSEBUTTON, 1, s))
    return TPoint(s.cx + 4, s.cy + 4);
  return TStandard::FilterCloseButtonExtent();
}

bool TcxWinXPLookAndFeelPainter::PaintsTabItem(bool AVertical) const {
  // Has to agree with the test in DrawTab, which uses the theme only for horizontal tabs with a
  // handle. TabHotTracks and TabFrameWidth apply the same condition.
  return !AVertical && Theme(totTab);
}

bool TcxWinXPLookAndFeelPainter::TabHotTracks(bool AVertical) const {
  return !AVertical && Theme(totTab);
}

int TcxWinXPLookAndFeelPainter::TabFrameWidth(bool AVertical) const {
  return !AVertical && Theme(totTab) ? 1 : TStandard::TabFrameWidth(AVertical);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TcxWinXPLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R,
                                                 TcxButtonState AState,
                                                 TcxArrowPointing AArrowPointing,
                                                 bool AFramed) const {
  // The state number carries both the direction and the button state. AFramed matters only to the
  // standard painter, as the theme's arrow button brings its own border.
  if (HTHEME t = Theme(totScrollBar))
    DrawPart(t, ACanvas, SBP_ARROWBTN,
             ScrollArrowBases[AArrowPointing] + ScrollArrowOffsets[AState], R);
  else TStandard::DrawArrowButton(ACanvas, R, AState, AArrowPointing, AFramed);
}

void TcxWinXPLookAndFeelPainter::DrawPlainButton(TcxCanvas* ACanvas, const TRect& R,
                                                 TcxButtonState AState) const {
  if (HTHEME t = Theme(totButton)) DrawPart(t, ACanvas, BP_PUSHBUTTON, PushButtonStates[AState], R);
  else TStandard::DrawPlainButton(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  HTHEME t = Theme(totListView);
  if (!t) {
    TStandard::DrawControlBorder(ACanvas, R);
    return;
  }
  // Only the ring of the border: the inside stays as it is.
  HDC dc = ACanvas->Handle();
  // Saves the clip region along with the rest of the device context. Without the restore at the
  // end the excluded inside would stay shut to whatever the control paints next.
  const int saved = SaveDC(dc);
  TRect inner = R;
  InflateRect(inner, -1, -1);
  // Shuts out all but a ring one pixel wide: for R = (0, 0, 50, 20) the excluded part is (1, 1,
  // 49, 19). The border part would otherwise fill the inside as well.
  ACanvas->ExcludeClipRect(inner);
  DrawPart(t, ACanvas, LVP_BORDER, 0, R);
  RestoreDC(dc, saved);
}

void TcxWinXPLookAndFeelPainter::DrawButton(TcxCanvas* ACanvas, const TRect& R,
                                            const AnsiString& ACaption, TcxButtonState AState,
                                            bool ADrawBorder, TColor AColor,
                                            TColor ATextColor) const {
  HTHEME t = Theme(totButton);
  if (!t) {
    TStandard::DrawButton(ACanvas, R, ACaption, AState, ADrawBorder, AColor, ATextColor);
    return;
  }
  const int state = PushButtonStates[AState];
  // Face and border come as one picture, so ADrawBorder and both colours count only in the
  // standard painter.
  DrawPart(t, ACanvas, BP_PUSHBUTTON, state, R);
  // Buttons that carry a glyph or nothing at all pass an empty caption and are complete at this
  // point.
  if (ACaption.empty()) return;
  // The theme functions take wide text. The converted string is held in a local so that the
  // pointer stays valid during the call, and the -1 below means that the text ends at its null
  // character.
  const WideString text = AnsiToWide(ACaption);
  DrawThemeText(t, ACanvas->Handle(), BP_PUSHBUTTON, state, text.c_str(), -1,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &R);
}

void TcxWinXPLookAndFeelPainter::DrawNavigatorButton(TcxCanvas* ACanvas, const TRect& R,
                                                     TColor ABkColor, int AIndex, int ACount,
                                                     TcxButtonState AState) const {
  HTHEME t = Theme(totButton);
  if (!t) {
    TStandard::DrawNavigatorButton(ACanvas, R, ABkColor, AIndex, ACount, AState);
    return;
  }
  // Each navigator button is a full push button with its own border, so neither its place in the
  // row nor the background colour changes anything.
  DrawPart(t, ACanvas, BP_PUSHBUTTON, PushButtonStates[AState], R);
}

TRect TcxWinXPLookAndFeelPainter::NavigatorButtonBorders(int AIndex, int ACount) const {
  HTHEME t = Theme(totButton);
  TRect c;
  if (!t || !ContentRect(t, BP_PUSHBUTTON, PushButtonStates[cxbsNormal], MarginProbe, c))
    return TStandard::NavigatorButtonBorders(AIndex, ACount);
  // The result holds four widths, not a rectangle. Right and bottom are subtracted the other way
  // round because the content ends before the probe does: content of (3, 3, 97, 97) within the 100
  // by 100 probe gives 3 on each side.
  TRect b(c.Left - MarginProbe.Left, c.Top - MarginProbe.Top, MarginProbe.Right - c.Right,
          MarginProbe.Bottom - c.Bottom);
  // A part with see-through pixels gets one more pixel on each side, so the 3s of the example
  // become 4s.
  if (IsThemeBackgroundPartiallyTransparent(t, BP_PUSHBUTTON, PushButtonStates[cxbsNormal])) {
    ++b.Left;
    ++b.Top;
    ++b.Right;
    ++b.Bottom;
  }
  return b;
}

void TcxWinXPLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                               TColor AColor) const {
  HTHEME t = Theme(totTreeview);
  if (!t) {
    TStandard::DrawExpandBox(ACanvas, R, AExpanded, AColor);
    return;
  }
  // State 1 is the closed glyph and 2 the open one. The theme brings its own colours, so AColor is
  // not used.
  DrawPart(t, ACanvas, TVP_GLYPH, AExpanded ? 2 : 1, R);
  // Protects the glyph from backgrounds painted afterwards. It must follow the drawing, which the
  // clip region would otherwise block.
  ACanvas->ExcludeClipRect(R);
}

void TcxWinXPLookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R,
                                                    bool AExpanded, TColor AColor) const {
  // Passing clDefault in place of AColor loses nothing, since the themed branch of DrawExpandBox
  // does not read the colour.
  if (Theme(totTreeview)) DrawExpandBox(ACanvas, R, AExpanded, clDefault);
  else TStandard::DrawSmallExpandBox(ACanvas, R, AExpanded, AColor);
}

void TcxWinXPLookAndFeelPainter::DrawCheckFace(TcxCanvas* ACanvas, const TRect& R,
                                               TcxButtonState AState, bool AChecked,
                                               TColor AMarkColor) const {
  // The theme's part holds the box, its face and the mark together, so AMarkColor serves only the
  // standard painter.
  if (HTHEME t = Theme(totButton))
    DrawPart(t, ACanvas, BP_CHECKBOX, CheckState(AChecked, AState), R);
  else TStandard::DrawCheckFace(ACanvas, R, AState, AChecked, AMarkColor);
}

void TcxWinXPLookAndFeelPainter::DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R,
                                                TcxButtonState AState) const {
  // The theme's check box part is the whole box: no frame of its own.
  if (!Theme(totButton)) TStandard::DrawCheckFrame(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y,
                                                 TcxButtonState AState, bool AChecked,
                                                 bool AFocused, TColor ABackgroundColor,
                                                 bool AIsDesigning) const {
  HTHEME t = Theme(totButton);
  if (!t) {
    // Without the theme the standard painter's radio button, not nothing.
    DrawImageRadioButton(ACanvas, X, Y, AState, AChecked, AFocused, ABackgroundColor, AIsDesigning,
                         pkStandard);
    return;
  }
  const int state = CheckState(AChecked, AState);
  TSize s;
  // Draws at the natural size from the given corner, so the circle is not stretched. With a 13 by
  // 13 part at X = 5, Y = 5 the rectangle is (5, 5, 18, 18). Without a size there is no rectangle
  // to draw in, and nothing is painted.
  if (TrueSize(t, ACanvas->Handle(), BP_RADIOBUTTON, state, s))
    DrawPart(t, ACanvas, BP_RADIOBUTTON, state, TRect(X, Y, X + s.cx, Y + s.cy));
}

void TcxWinXPLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds,
                                            const TRect& ATextBounds, TcxBorders ANeighbors,
                                            TcxBorders ABorders, TcxButtonState AState,
                                            TAlignment AAlignmentHorz,
                                            TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                            bool AShowEndEllipsis, const AnsiString& AText,
                                            TFont* AFont, TColor ATextColor, TColor ABkColor,
                                            TcxDrawBackgroundProc AOnDrawBackground) const {
  HTHEME t = Theme(totHeader);
  if (!t) {
    TStandard::DrawHeader(ACanvas, ABounds, ATextBounds, ANeighbors, ABorders, AState,
                          AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                          AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  const int state = HeaderStates[AState];
  // The item part covers the whole header, borders included. Neighbours, borders and the
  // background callback are therefore used only by the standard painter.
  DrawPart(t, ACanvas, HP_HEADERITEM, state, ABounds);
  TRect text = ATextBounds;
  // The text moves one pixel right and down so that the header seems to sink. The shift is made on
  // a copy, as the bounds passed in are constant.
  if (AState == cxbsPressed) OffsetRect(text, 1, 1);
  DrawThemedText(ACanvas, t, HP_HEADERITEM, state, ABounds, text, AAlignmentHorz, AAlignmentVert,
                 AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor);
}

void TcxWinXPLookAndFeelPainter::DrawSortMark(TcxCanvas* ACanvas, const TRect& R,
                                              bool AAscendingSorting) const {
  // The mark does not depend on the theme: this painter shows the one-colour arrow with or without
  // a handle.
  TcxUltraFlatLookAndFeelPainter::Instance()->DrawSortMark(ACanvas, R, AAscendingSorting);
}

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds,
                                                TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                const AnsiString& AText, TFont* AFont,
                                                TColor ATextColor, TColor ABkColor,
                                                TcxDrawBackgroundProc AOnDrawBackground) const {
  HTHEME t = Theme(totTrackBar);
  if (!t) {
    TStandard::DrawFooterCell(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AText,
                              AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  // The track's channel serves as the cell's sunken background. It has to be painted before the
  // text, which would otherwise be covered.
  DrawPart(t, ACanvas, TKP_TRACK, 1, ABounds);
  DrawThemedText(ACanvas, t, TKP_TRACK, 1, ABounds, FooterCellTextBounds(ABounds), AAlignmentHorz,
                 AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor);
}

void TcxWinXPLookAndFeelPainter::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  // Draws a thin raised edge on all four sides and leaves the inside alone. The last argument is
  // null because the inner rectangle is not needed; FooterFrameWidth already gives the width.
  if (HTHEME t = Theme(totEdit))
    DrawThemeEdge(t, ACanvas->Handle(), 0, 0, &R, BDR_RAISEDINNER, BF_RECT, nullptr);
  else TStandard::DrawFooterFrame(ACanvas, R);
}

void TcxWinXPLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R,
                                                       TcxButtonState AState) const {
  if (HTHEME t = Theme(totWindow))
    DrawPart(t, ACanvas, WP_SMALLCLOSEBUTTON, PlainStates[AState], R);
  else TStandard::DrawFilterCloseButton(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R,
                                                          TcxButtonState AState,
                                                          bool AIsFilterActive) const {
  if (HTHEME t = Theme(totComboBox))
    DrawPart(t, ACanvas, CP_DROPDOWNBUTTON, PlainStates[AState], R);
  else TStandard::DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
}

void TcxWinXPLookAndFeelPainter::DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                         const AnsiString& AText, TcxButtonState AState,
                                         bool AVertical, TFont* AFont, TColor ATextColor,
                                         TColor ABkColor) const {
  // Giving vertical tabs a null handle sends them down the same path as a missing theme.
  HTHEME t = AVertical ? HTHEME() : Theme(totTab);
  if (!t) {
    TStandard::DrawTab(ACanvas, R, ABorders, AText, AState, AVertical, AFont, ATextColor, ABkColor);
    return;
  }
  // r is where the tab is laid out and clip is what may show. Both start as R, and the steps below
  // move them apart to hide single edges.
  TRect r = R, clip = R;
  // A side without a border is moved two pixels outside the clip, so the theme still draws that
  // edge but it does not show. For R = (0, 0, 60, 20) without a left border, r starts at -2 and
  // clip at 0.
  if (!ABorders.Contains(bLeft)) r.Left -= 2;
  if (!ABorders.Contains(bRight)) r.Right += 2;
  const bool selected = AState == cxbsPressed;
  // The selected tab is laid out one pixel too tall, so its lowest row is clipped away and the tab
  // looks open towards the pane. Other tabs stop a pixel short, leaving that row to the pane's
  // line. With a bottom of 20, the selected tab has r at 21 and clip at 20, while the others have
  // r at 20 and clip at 19.
  if (selected) ++r.Bottom;
  else --clip.Bottom;
  const int state = PlainStates[AState];
  DrawPart(t, ACanvas, TABP_TABITEM, state, r, &clip);
  // Takes back the extra row and one more, 21 to 19 in the example, so the centred caption of the
  // selected tab sits slightly higher than the others.
  if (selected) r.Bottom -= 2;
  DrawThemedText(ACanvas, t, TABP_TABITEM, state, r, r, taCenter, vaCenter, false, false, AText,
                 AFont, ATextColor, ABkColor);
}

void TcxWinXPLookAndFeelPainter::DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                             TcxBorders ABorders, bool AVertical) const {
  // A themed horizontal tab already has its sides from DrawTab, so there is nothing to add here.
  if (AVertical || !Theme(totTab)) TStandard::DrawTabSide(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxWinXPLookAndFeelPainter::DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R,
                                               TcxBorders ABorders, bool AVertical) const {
  HTHEME t = AVertical ? HTHEME() : Theme(totTab);
  TRect c;
  if (!t || !ContentRect(t, TABP_PANE, 0, R, c)) {
    if (!t) TStandard::DrawTabsFrame(ACanvas, R, ABorders, AVertical);
    return;
  }
  // The pane drawn larger than the bounds and clipped to them: only its top edge shows.
  TRect r = R;
  // Widens the pane by the right margin less the left one, so that the part of the right margin
  // left inside R is as wide as the left margin. With R ending at 100, content ending at 96 and a
  // left margin of 2, r.Right becomes 100 + 4 - 2 = 102.
  r.Right += (R.Right - c.Right) - (c.Left - R.Left);
  // Ten extra pixels push the pane's bottom edge below R, where the clip rectangle cuts it off.
  r.Bottom += 10;
  DrawPart(t, ACanvas, TABP_PANE, 0, r, &R);
}

void TcxWinXPLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R,
                                                   TcxIndicatorGlyph AKind, TColor ABkColor,
                                                   TcxDrawBackgroundProc AOnDrawBackground) const {
  // Indicator glyphs are drawn in the flat look whether or not a theme is present.
  TcxFlatLookAndFeelPainter::Instance()->DrawIndicatorItem(ACanvas, R, AKind, ABkColor,
                                                           AOnDrawBackground);
}

void TcxWinXPLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal,
                                                   const TRect& R, TcxScrollBarPart APart,
                                                   TcxButtonState AState) const {
  HTHEME t = Theme(totScrollBar);
  // Relies on the parts from sbpFirstArrow to sbpTrackAfter being consecutive in the enumeration.
  // This range test is also what lets the switch below treat its default case as sbpTrackAfter.
  if (!t || APart < sbpFirstArrow || APart > sbpTrackAfter) {
    TStandard::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
    return;
  }
  if (R.IsEmpty()) return;
  const int state = ScrollPartStates[AState];
  switch (APart) {
  case sbpFirstArrow:
  case sbpSecondArrow:
    // Goes through DrawArrowButton, which works out the state from the direction, because the
    // values in ScrollPartStates do not include one.
    DrawArrowButton(ACanvas, R, AState, ScrollBarArrowPointing(AHorizontal, APart), true);
    break;
  case sbpThumb:
    // The thumb comes first and the gripper on top of it; in the other order the thumb would hide
    // the gripper. The gripper uses state 0, the same for each button state.
    DrawPart(t, ACanvas, AHorizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, state, R);
    DrawPart(t, ACanvas, AHorizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT, 0, R);
    break;
  case sbpTrackBefore:
    // The theme calls the stretch before the thumb the lower track and the one after it the upper
    // track.
    DrawPart(t, ACanvas, AHorizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT, state, R);
    break;
  default: // sbpTrackAfter
    DrawPart(t, ACanvas, AHorizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT, state, R);
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Themed text

void TcxWinXPLookAndFeelPainter::DrawThemedText(TcxCanvas* ACanvas, HTHEME ATheme, int APartId,
                                                int AStateId, const TRect&,
                                                const TRect& ATextBounds, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                bool AShowEndEllipsis, const AnsiString& AText,
                                                TFont* AFont, TColor ATextColor, TColor) const {
  // Leaves before the canvas is touched. With text, the font and its colour remain set on the
  // canvas after the call.
  if (AText.empty()) return;
  // Both tables are indexed by the alignment enumerations and depend on their order: left, right,
  // centre and top, bottom, centre.
  static const DWORD Horz[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  static const DWORD Vert[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};
  // A null font means that the one already on the canvas is used.
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->Font()->SetColor(ATextColor);
  // DT_NOPREFIX keeps an ampersand as typed, so "R&D" does not turn into an underlined letter.
  // DT_EDITCONTROL leaves out a last line that would be only partly visible in wrapped text.
  const DWORD format =
      Horz[AAlignmentHorz] | Vert[AAlignmentVert] | (AMultiLine ? DT_WORDBREAK : DT_SINGLELINE) |
      (AShowEndEllipsis ? DWORD(DT_END_ELLIPSIS) : 0u) | DT_NOPREFIX | DT_EDITCONTROL;
  const WideString text = AnsiToWide(AText);
  DrawThemeText(ATheme, ACanvas->Handle(), APartId, AStateId, text.c_str(), -1, format, 0,
                &ATextBounds);
}
