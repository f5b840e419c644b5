#pragma once
// The look-and-feel painters: every element of the grid family (borders, buttons, check boxes,
// radio buttons, expand buttons, headers, footers, indicator cells, filter buttons, tabs, scroll
// bar parts, sort marks) is drawn through a painter, and its default colours and element sizes
// come from it. Four painters: standard (3-D), flat (one-pixel edges), ultra-flat (flat lines,
// highlight-coloured hot and pressed states) and themed (the system's visual themes through the
// theme manager, falling back to the standard painter's drawing where a theme class does not
// open). A component never makes a painter: it asks its look-and-feel for the painter class and
// calls its operations with a TcxCanvas.
//
// The unit also holds the argument types of the painter operations, the small glyph routines
// the operations share (arrow triangles, the filter glyph, the expand sign, the check mark, the
// sort arrow, the close cross), and the three process-wide image resources of the painters:
// the radio button images built at run time from the system's own radio button, the row
// indicator images, and the two 8 x 8 pattern bitmaps of scroll bar tracks.
//
// Sources: cxLookAndFeelPainters.cpp (glyphs and shared images), cxLookAndFeelPaintersBase.cpp
// (the base and standard painters), cxLookAndFeelPaintersFlat.cpp (flat and ultra-flat),
// cxLookAndFeelPaintersThemed.cpp (themed).
//
// All divisions are integer divisions truncating toward zero; MulDiv rounds to nearest.
// GUI thread only. The shared images live from their first use to the end of the process.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   the painter's DrawFilterGlyph (canvas,        ::DrawFilterGlyph(TcxCanvas*, R, Color), which
//     bounds, colour)                               the painter's class operation calls
//   the check mark of DrawCheckFace               DrawCheckMark(TcxCanvas*, R, Color)
//   DrawSortArrow (... ascending) with the        DrawSortArrow(..., Ascending, SortMarkSize): the
//     painter's SortMarkSize (SortMarkExtent)       painter passes its size
//   DrawCross (canvas, bounds, colour, state)     DrawCross(..., State, FilterCloseButtonExtent)
//     with the painter's FilterCloseButtonExtent
//   the painter's DrawRadioButton (...,           ::DrawRadioButton(..., Designing, PainterKind)
//     designing)
//   the painter's DrawIndicatorGlyph (class op)   DrawIndicatorGlyph(TcxCanvas*, R, Glyph)
//   the painter's PaintExpandButton sign          DrawExpandSign
//   scroll bar pattern bitmaps 0 and 1            ScrollBarPattern(false) / ScrollBarPattern(true)
//   a painter class (class reference; the         TcxCustomLookAndFeelPainterClass, a TClassRef
//     painters' class methods)                      whose class side is the shared, stateless
//                                                   instance of the class; from the static
//                                                   Instance(); operations are const virtuals
//   TcxDrawBackgroundProc (canvas, bounds):       TcxDrawBackgroundProc, a TEvent; an empty one
//     Boolean                                       counts as absent
//   the popup border style of PopupBorderStyle    int: 0 none, 1 single, 2 raised, 3 double
//                                                   raised

#include <array>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/StdCtrls.h"
#include "platform/theme/UxTheme.h"
#include "platform/user/Messages.h"

class TCustomImageList;

// ---------------------------------------------------------------------------------------------
// Argument types of the painter operations.
enum TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
DECLARE_ENUM_TYPEINFO(TcxButtonState, cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled)
enum TcxArrowPointing { apUp, apDown, apLeft, apRight };
DECLARE_ENUM_TYPEINFO(TcxArrowPointing, apUp, apDown, apLeft, apRight)
// What a painter is; the first three equal the look-and-feel kinds of the same painters.
enum TcxPainterKind { pkFlat, pkStandard, pkUltraFlat, pkThemed };
// Image index in the indicator images = value - 1.
enum TcxIndicatorGlyph { igNone, igArrow, igEdit, igInsert, igMultiDot, igMultiArrow };
DECLARE_ENUM_TYPEINFO(TcxIndicatorGlyph, igNone, igArrow, igEdit, igInsert, igMultiDot,
                      igMultiArrow)

// The parts of a scroll bar: the arrows (up or left first), the thumb, and the page areas
// between the first arrow and the thumb (before) and the thumb and the second arrow (after).
enum TcxScrollBarPart {
  sbpNone,
  sbpFirstArrow,
  sbpSecondArrow,
  sbpThumb,
  sbpTrackBefore,
  sbpTrackAfter
};
DECLARE_ENUM_TYPEINFO(TcxScrollBarPart, sbpNone, sbpFirstArrow, sbpSecondArrow, sbpThumb,
                      sbpTrackBefore, sbpTrackAfter)

using TcxArrowPoints = std::array<TPoint, 3>;

// A view's own background: true when it drew the background, so the default fill is skipped.
using TcxDrawBackgroundProc = TEvent<bool(TcxCanvas* ACanvas, const TRect& ABounds)>;

// ---------------------------------------------------------------------------------------------
// Glyph routines

// The triangle of the arrow buttons in R: base (width for up and down, height for left and
// right) half of R's extent less one, made odd; depth half the base plus one. With Square the
// longer side of R is first cut to the shorter one, around its middle.
void CalculateArrowPoints(const TRect& R, TcxArrowPoints& Points, TcxArrowPointing ArrowPointing,
                          bool Square);
// The filter drop-down triangle, pointing down, filled in Color (brush and pen).
void DrawFilterGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color);
// A minus, or a plus when not expanded, with arms of (width - 4) div 2 around the centre pixel.
// The brush keeps Color.
void DrawExpandSign(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color);
// The check mark of a check box face: three strokes, three pixels thick. The pen keeps Color.
void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TColor Color);
// The sort arrow of SortMarkSize (the painter's), pointing up when ascending: Light lines on the
// lit side, Dark on the other.
void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, TColor DarkColor, TColor LightColor,
                   bool Ascending, TPoint SortMarkSize);
// The two-pixel cross of a filter close button, one pixel down and right when pressed; its size
// follows the painter's FilterCloseButtonExtent.
void DrawCross(TcxCanvas* ACanvas, const TRect& R, TColor Color, TcxButtonState State,
               TPoint FilterCloseButtonExtent);

// ---------------------------------------------------------------------------------------------
// Radio button images: 48 images of the system radio button's size, built from a classification
// of its pixels (outer and inner ring halves, face, dot) and coloured per painter kind, state,
// check and focus. Image index = focused * 24 + kind * 8 + checked * 4 + (state - 1).
class TcxRadioButtonImageList : public TObject {
  DECLARE_CLASS(TcxRadioButtonImageList, TObject)
public:
  TcxRadioButtonImageList();
  ~TcxRadioButtonImageList() override;

  // Nothing while images exist; otherwise the 48 images with the colours of now. Designing
  // shows the ultra-flat ring highlighted (as when hot) unless disabled.
  void BuildImages(bool Designing);
  void ClearImages();
  // Background clDefault or clNone: through the mask, the canvas showing outside the circle;
  // another colour fills the outside.
  void DrawImage(TcxCanvas* ACanvas, int Index, int X, int Y, TColor BackgroundColor);
  // The image of one radio glyph at (X, Y), the images built first when there are none (with
  // Highlighted as Designing): Transparent draws through the mask; otherwise over
  // BackgroundColor. One image-list draw once the images exist.
  void DrawGlyph(TcxCanvas* ACanvas, int X, int Y, bool Transparent, TColor BackgroundColor,
                 bool Highlighted, bool Focused, bool Checked, TcxButtonState State,
                 TcxPainterKind Kind);
  int Count() const;
  int Width() const;
  int Height() const;
  TCustomImageList* Images() const { return FImages.get(); }

private:
  std::unique_ptr<TCustomImageList> FImages;
  std::unique_ptr<TBitmap> FScratch;
  std::unique_ptr<TBitmap> FMask;
};

// The shared radio images, made (with the system-colour listener) on first use.
TcxRadioButtonImageList* RadioButtonImageList();
int RadioButtonImageIndex(bool Focused, TcxPainterKind Kind, bool Checked, TcxButtonState State);
// The image-list radio button of the flat, standard and ultra-flat painters (Kind 0 to 2);
// cxbsDefault draws as cxbsNormal.
void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked,
                     bool Focused, TColor BackgroundColor, bool Designing, TcxPainterKind Kind);

// The measured geometry of the system radio button: the circle's size and its offset in the
// system glyph cell, and the bounds of the check dot in the cell.
struct TcxRadioGeometry {
  int Width = 0, Height = 0, X0 = 0, Y0 = 0;
  TRect Dot;
};
const TcxRadioGeometry& RadioButtonGeometry();
// The pixel kind of the radio image at (X, Y): 0 outside, 1 outer ring upper-left, 2 outer ring
// lower-right, 3 inner ring upper-left, 4 inner ring lower-right, 5 face, 6 dot.
int RadioButtonPixelKind(int X, int Y);

// The window that hears system colour changes and clears the radio images so that the next
// radio drawn builds them with the new colours.
class TcxSysColorChangeEventListener : public TObject {
  DECLARE_CLASS(TcxSysColorChangeEventListener, TObject)
public:
  TcxSysColorChangeEventListener();
  ~TcxSysColorChangeEventListener() override;
  HWND WindowHandle() const { return FWindowHandle; }

private:
  void WndProc(TMessage& Message);
  HWND FWindowHandle = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Row indicator images (5 x 9: arrow, edit, insert, multi-dot, multi-arrow), loaded from the
// bitmap resources "CX_ARROWBITMAP" ... "CX_MULTIARROWBITMAP" with white transparent.
TCustomImageList* IndicatorImages();
// Nothing for igNone; otherwise the glyph's image centred in R.
void DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph Glyph);

// The 8 x 8 track patterns of scroll bars: normal (clBtnHighlight on clBtnFace) and pressed
// (cl3DDkShadow on black), checkered.
TBitmap* ScrollBarPattern(bool Pressed);
// Repaints both patterns from the system colours of now.
void RefreshScrollBarPatterns();

// ---------------------------------------------------------------------------------------------
// The painters. Every operation is a const virtual member of a stateless class, called on the
// class side (the shared instance) of the class reference a look-and-feel hands out (Instance()).
// "Neighbours" are the sides on which another header touches this one (the bit layout of
// TcxBorders). States are TcxButtonState values; system colours are read when drawing.

class TcxCustomLookAndFeelPainter;
using TcxCustomLookAndFeelPainterClass = TClassRef<TcxCustomLookAndFeelPainter>;

class TcxCustomLookAndFeelPainter : public TObject {
  DECLARE_CLASS(TcxCustomLookAndFeelPainter, TObject)
public:
  // A painter class's one shared instance is its class side: Painter->DrawButton(...).
  using ClassSide = TcxCustomLookAndFeelPainter;
  template <class C> using ClassSideFor = C;
  // The class reference of this class.
  static TcxCustomLookAndFeelPainterClass Instance();

  // Identity and element colours.
  virtual bool IsThemePainter() const { return false; }
  virtual void DrawFilterGlyph(TcxCanvas* ACanvas, const TRect& R, TColor AColor) const;
  // Fills Bounds with the background colour unless the background procedure drew it; then the
  // text (when not empty) in the font and text colour, aligned in TextBounds.
  virtual void DrawCellContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                               TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                               bool AMultiLine, bool AShowEndEllipsis, const AnsiString& AText,
                               TFont* AFont, TColor ATextColor, TColor ABkColor,
                               TcxDrawBackgroundProc AOnDrawBackground = nullptr) const;
  virtual TRect FooterCellContentBounds(const TRect& ABounds) const;
  virtual TRect FooterCellTextBounds(const TRect& ABounds) const;
  virtual TcxPainterKind PainterKind() const { return pkStandard; }

  // Default colours: the fallbacks of the grid family's styles.
  virtual TColor DefaultContentColor() const { return clWindow; }
  virtual TColor DefaultContentTextColor() const { return clWindowText; }
  virtual TColor DefaultFilterBoxColor() const { return clBtnShadow; }
  virtual TColor DefaultFilterBoxTextColor() const { return clBtnHighlight; }
  virtual TColor DefaultFixedBandSeparatorColor() const { return clBtnText; }
  virtual TColor DefaultFooterColor() const { return clBtnFace; }
  virtual TColor DefaultFooterTextColor() const { return clBtnText; }
  virtual TColor DefaultGridLineColor() const { return clBtnShadow; }
  virtual TColor DefaultGroupColor() const { return clBtnFace; }
  virtual TColor DefaultGroupTextColor() const { return clBtnText; }
  virtual TColor DefaultGroupByBoxColor() const { return clBtnShadow; }
  virtual TColor DefaultGroupByBoxTextColor() const { return clBtnFace; }
  virtual TColor DefaultHeaderColor() const { return clBtnFace; }
  virtual TColor DefaultHeaderTextColor() const { return clBtnText; }
  virtual TColor DefaultBandBackgroundColor() const { return clBtnShadow; }
  virtual TColor DefaultBandBackgroundTextColor() const { return clBtnFace; }
  virtual TColor DefaultInactiveColor() const { return clBtnFace; }
  virtual TColor DefaultInactiveTextColor() const { return clBtnText; }
  virtual TColor DefaultPreviewTextColor() const { return clBlue; }
  virtual TColor DefaultRowSeparatorColor() const { return DefaultGridLineColor(); }
  virtual TColor DefaultSelectionColor() const { return clHighlight; }
  virtual TColor DefaultSelectionTextColor() const { return clHighlightText; }
  virtual TColor DefaultCardSeparatorColor() const { return clBtnFace; }
  virtual TColor DefaultTabColor() const { return clBtnFace; }
  virtual TColor DefaultTabTextColor() const { return clBtnText; }
  virtual TColor DefaultTabsBackgroundColor() const { return clBtnFace; }
  virtual TColor DefaultDetailFrameColor() const { return clBtnText; }

  // Arrows and control borders.
  virtual void DrawColoredArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowPointing AArrowPointing,
                                TColor AColor) const;
  virtual void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                               TcxArrowPointing AArrowPointing, bool AFramed) const;
  virtual void DrawPlainButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawStateArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                              TcxArrowPointing AArrowPointing) const;
  virtual int BorderWidth() const { return 0; }
  virtual void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const;

  // Buttons.
  virtual int ButtonFrameWidth(TcxButtonState AState = cxbsNormal) const;
  virtual TColor ButtonFaceColor(TcxButtonState AState) const;
  virtual TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const;
  virtual int ButtonCaptionOffset() const { return 0; }
  virtual int ButtonPressedShift() const { return 0; }
  virtual TColor ButtonGlyphColor(TcxButtonState AState) const;
  virtual TcxButtonState ButtonGlyphState(TcxButtonState AState) const { return AState; }
  // A colour or text colour of clDefault takes the state's face or glyph colour.
  virtual void DrawButton(TcxCanvas* ACanvas, const TRect& R, const AnsiString& ACaption,
                          TcxButtonState AState, bool ADrawBorder = true, TColor AColor = clDefault,
                          TColor ATextColor = clDefault) const;
  virtual void DrawEditorButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                int AButtonCount, int AButtonIndex, TColor AFrameColor) const;
  virtual void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  // Button AIndex of the ACount buttons of a record navigator in R, its image already taken out
  // of the clip region: the frame and face of the state; ABkColor is the colour around them.
  virtual void DrawNavigatorButton(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor, int AIndex,
                                   int ACount, TcxButtonState AState) const;
  // The frame widths of navigator button AIndex of ACount on the left, top, right and bottom
  // (the fields of the answer): the button's frame width on every side here.
  virtual TRect NavigatorButtonBorders(int AIndex, int ACount) const;
  // The painters with an expand box exclude its bounds from the clip region afterwards.
  virtual void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                             TColor AColor = clDefault) const;
  virtual void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                  TColor AColor = clDefault) const;
  virtual int ExpandBoxSize() const { return 0; }
  virtual bool ButtonsHotTrack() const { return false; }
  virtual int SmallExpandBoxSize() const { return 9; }

  // Check boxes and radio buttons.
  virtual int CheckFrameWidth() const { return 2; }
  virtual TColor CheckFaceColor(TcxButtonState AState) const;
  virtual void DrawCheckFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                             bool AChecked, TColor AMarkColor) const;
  virtual void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawCheckButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                               bool AChecked) const;
  virtual void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AState,
                               bool AChecked, bool AFocused, TColor ABackgroundColor,
                               bool AIsDesigning = false) const;

  // Headers.
  virtual void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                          TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                          TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                          bool AMultiLine, bool AShowEndEllipsis, const AnsiString& AText,
                          TFont* AFont, TColor ATextColor, TColor ABkColor,
                          TcxDrawBackgroundProc AOnDrawBackground = nullptr) const;
  virtual void DrawInsetHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                               TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                               TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                               bool AMultiLine, bool AShowEndEllipsis, const AnsiString& AText,
                               TFont* AFont, TColor ATextColor, TColor ABkColor,
                               TcxDrawBackgroundProc AOnDrawBackground = nullptr) const;
  virtual void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                               TcxBorders ABorders) const;
  virtual void DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& ABounds) const;
  virtual void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const;
  virtual TcxBorders HeaderSides(TcxBorders ANeighbors) const;
  virtual int HeaderFrameWidth() const { return 0; }
  virtual TRect HeaderContentBounds(const TRect& ABounds, TcxBorders ABorders) const;
  virtual bool PaintsHeaderItemsFirst() const { return true; }
  virtual int HeaderHeight(int AFontHeight) const;
  virtual int HeaderWidth(TcxCanvas* ACanvas, TcxBorders ABorders, const AnsiString& AText,
                          TFont* AFont) const;
  virtual bool HeaderHotTracks() const { return false; }
  virtual TPoint SortMarkAreaSize() const;
  virtual TPoint SortMarkSize() const { return TPoint(0, 0); }

  // Footers.
  virtual void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                              TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                              const AnsiString& AText, TFont* AFont, TColor ATextColor,
                              TColor ABkColor,
                              TcxDrawBackgroundProc AOnDrawBackground = nullptr) const;
  virtual TcxBorders FooterSides() const { return cxBordersAll; }
  virtual int FooterFrameWidth() const { return 0; }
  virtual int FooterCellFrameWidth() const { return 0; }
  virtual int FooterCellOffset() const { return 0; }
  virtual bool PaintsFooterItemsFirst() const { return true; }
  virtual void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const;

  // Filter buttons and popups.
  virtual void DrawFilterCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                               bool AChecked) const;
  virtual void DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R,
                                     TcxButtonState AState) const;
  virtual void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                        bool AIsFilterActive) const;
  virtual TPoint FilterCheckSize() const { return TPoint(13, 13); }
  virtual TPoint FilterCloseButtonExtent() const { return TPoint(16, 14); }
  // Width 15; the height comes from the place the button is put.
  virtual TPoint FilterDropDownButtonExtent() const { return TPoint(15, 0); }
  virtual int PopupBorderStyle() const { return 1; }

  // Tabs, indicator and scroll bar.
  virtual void DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                       const AnsiString& AText, TcxButtonState AState, bool AVertical, TFont* AFont,
                       TColor ATextColor, TColor ABkColor) const;
  virtual void DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                           bool AVertical) const;
  virtual void DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                             bool AVertical) const;
  virtual bool PaintsTabItem(bool AVertical) const;
  virtual bool TabHotTracks(bool AVertical) const;
  virtual int TabFrameWidth(bool AVertical) const;
  virtual void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind,
                                 TColor ABkColor,
                                 TcxDrawBackgroundProc AOnDrawBackground = nullptr) const;
  virtual void DrawInsetIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind,
                                      TColor ABkColor,
                                      TcxDrawBackgroundProc AOnDrawBackground = nullptr) const;
  virtual bool PaintsIndicatorItemsFirst() const { return true; }
  virtual void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                 TcxScrollBarPart APart, TcxButtonState AState) const;

  // Nothing for igNone; otherwise the glyph's image centred in R.
  static void DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind) {
    ::DrawIndicatorGlyph(ACanvas, R, AKind);
  }

protected:
  TcxCustomLookAndFeelPainter() = default;
  // The image-list radio button in the images of Kind.
  void DrawImageRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AState, bool AChecked,
                            bool AFocused, TColor ABackgroundColor, bool AIsDesigning,
                            TcxPainterKind AKind) const;
  // The patterned fill of a scroll bar's page area (the pressed pattern when pressed).
  static void DrawScrollBarTrack(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // The arrow pointing of a scroll bar arrow part.
  static TcxArrowPointing ScrollBarArrowPointing(bool AHorizontal, TcxScrollBarPart APart);
};

class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  DECLARE_CLASS(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
  static TcxCustomLookAndFeelPainterClass Instance();

  TcxPainterKind PainterKind() const override { return pkStandard; }
  int BorderWidth() const override { return 2; }
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  int ButtonFrameWidth(TcxButtonState AState = cxbsNormal) const override;
  int ButtonCaptionOffset() const override { return 1; }
  int ButtonPressedShift() const override { return 1; }
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                     TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override { return 12; }
  bool ButtonsHotTrack() const override { return false; }
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                       TcxBorders ABorders) const override;
  void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  int HeaderFrameWidth() const override { return 1; }
  TPoint SortMarkSize() const override { return TPoint(8, 7); }
  int FooterFrameWidth() const override { return 1; }
  int FooterCellFrameWidth() const override { return 1; }
  int FooterCellOffset() const override { return 1; }
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  void DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                   bool AVertical) const override;
  void DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                     bool AVertical) const override;
  int TabFrameWidth(bool AVertical) const override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                         TcxScrollBarPart APart, TcxButtonState AState) const override;

protected:
  TcxStandardLookAndFeelPainter() = default;
  // The two rings of a scroll bar arrow or thumb.
  static void DrawScrollBarButtonFrame(TcxCanvas* ACanvas, const TRect& R, bool APressedArrow);
};

class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  DECLARE_CLASS(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
  static TcxCustomLookAndFeelPainterClass Instance();

  TcxPainterKind PainterKind() const override { return pkFlat; }
  int BorderWidth() const override { return 1; }
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  int ButtonFrameWidth(TcxButtonState AState = cxbsNormal) const override;
  int ButtonCaptionOffset() const override { return 1; }
  int ButtonPressedShift() const override { return 1; }
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                     TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override { return 11; }
  bool ButtonsHotTrack() const override { return false; }
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                       TcxBorders ABorders) const override;
  void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  int HeaderFrameWidth() const override { return 1; }
  TPoint SortMarkSize() const override { return TPoint(8, 7); }
  int FooterFrameWidth() const override { return 1; }
  int FooterCellFrameWidth() const override { return 1; }
  int FooterCellOffset() const override { return 1; }
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  void DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                   bool AVertical) const override;
  void DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                     bool AVertical) const override;
  int TabFrameWidth(bool AVertical) const override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                         TcxScrollBarPart APart, TcxButtonState AState) const override;

protected:
  TcxFlatLookAndFeelPainter() = default;
};

class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  DECLARE_CLASS(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
  static TcxCustomLookAndFeelPainterClass Instance();

  TcxPainterKind PainterKind() const override { return pkUltraFlat; }
  int BorderWidth() const override { return 1; }
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  int ButtonFrameWidth(TcxButtonState AState = cxbsNormal) const override;
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const override;
  int ButtonCaptionOffset() const override { return 2; }
  int ButtonPressedShift() const override { return 0; }
  TColor ButtonGlyphColor(TcxButtonState AState) const override;
  TcxButtonState ButtonGlyphState(TcxButtonState) const override { return cxbsNormal; }
  void DrawEditorButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int AButtonCount,
                        int AButtonIndex, TColor AFrameColor) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // Flat faces inside the navigator's own one-pixel frame (which the navigator draws): a frame
  // in clHighlight only while hot or pressed.
  void DrawNavigatorButton(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor, int AIndex,
                           int ACount, TcxButtonState AState) const override;
  // 1, 2, 1, 2, and one more on the outer side of the first and the last button.
  TRect NavigatorButtonBorders(int AIndex, int ACount) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                     TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override { return 11; }
  bool ButtonsHotTrack() const override { return true; }
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawInsetHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                       TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                       TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                       bool AShowEndEllipsis, const AnsiString& AText, TFont* AFont,
                       TColor ATextColor, TColor ABkColor,
                       TcxDrawBackgroundProc AOnDrawBackground = nullptr) const override;
  void DrawHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                       TcxBorders ABorders) const override;
  void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  TcxBorders HeaderSides(TcxBorders ANeighbors) const override;
  int HeaderFrameWidth() const override { return 1; }
  TPoint SortMarkSize() const override { return TPoint(7, 8); }
  TcxBorders FooterSides() const override { return {bRight, bBottom}; }
  int FooterFrameWidth() const override { return 1; }
  int FooterCellFrameWidth() const override { return 1; }
  int FooterCellOffset() const override { return 2; }
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  TPoint FilterCloseButtonExtent() const override { return TPoint(16, 15); }
  void DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                   bool AVertical) const override;
  void DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                     bool AVertical) const override;
  int TabFrameWidth(bool AVertical) const override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                         TcxScrollBarPart APart, TcxButtonState AState) const override;

protected:
  TcxUltraFlatLookAndFeelPainter() = default;
};

// Draws through the visual themes: each operation asks the theme manager for the handle of one
// theme class and, with a handle of 0 (themes unavailable, or the class not in the theme), does
// what the standard painter does. A theme colour the theme does not define is replaced by the
// base painter's colour.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
  DECLARE_CLASS(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)
public:
  static TcxCustomLookAndFeelPainterClass Instance();

  bool IsThemePainter() const override { return true; }
  TcxPainterKind PainterKind() const override { return pkThemed; }
  void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                       TcxArrowPointing AArrowPointing, bool AFramed) const override;
  void DrawPlainButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  int BorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  int ButtonFrameWidth(TcxButtonState AState = cxbsNormal) const override;
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const override;
  // Without the Button class the metrics of buttons are the standard painter's, for every
  // state, so that the standard drawing the painter falls back to keeps its own geometry.
  int ButtonCaptionOffset() const override;
  int ButtonPressedShift() const override;
  TColor ButtonGlyphColor(TcxButtonState AState) const override;
  void DrawButton(TcxCanvas* ACanvas, const TRect& R, const AnsiString& ACaption,
                  TcxButtonState AState, bool ADrawBorder = true, TColor AColor = clDefault,
                  TColor ATextColor = clDefault) const override;
  // The themed push button of the state; the standard button without the Button class.
  void DrawNavigatorButton(TcxCanvas* ACanvas, const TRect& R, TColor ABkColor, int AIndex,
                           int ACount, TcxButtonState AState) const override;
  // The push button's content margins (one more where its background is partly transparent);
  // the standard widths without the Button class.
  TRect NavigatorButtonBorders(int AIndex, int ACount) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                     TColor AColor = clDefault) const override;
  void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                          TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override;
  bool ButtonsHotTrack() const override { return true; }
  int SmallExpandBoxSize() const override;
  int CheckFrameWidth() const override;
  void DrawCheckFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                     TColor AMarkColor) const override;
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AState, bool AChecked,
                       bool AFocused, TColor ABackgroundColor,
                       bool AIsDesigning = false) const override;
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                  TcxBorders ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                  TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                  bool AShowEndEllipsis, const AnsiString& AText, TFont* AFont, TColor ATextColor,
                  TColor ABkColor,
                  TcxDrawBackgroundProc AOnDrawBackground = nullptr) const override;
  void DrawHeaderPressed(TcxCanvas*, const TRect&) const override {}
  void DrawSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  int HeaderFrameWidth() const override;
  bool PaintsHeaderItemsFirst() const override { return false; }
  bool HeaderHotTracks() const override { return true; }
  TPoint SortMarkSize() const override { return TPoint(7, 8); }
  void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                      TcxAlignmentVert AAlignmentVert, bool AMultiLine, const AnsiString& AText,
                      TFont* AFont, TColor ATextColor, TColor ABkColor,
                      TcxDrawBackgroundProc AOnDrawBackground = nullptr) const override;
  int FooterFrameWidth() const override;
  int FooterCellFrameWidth() const override;
  int FooterCellOffset() const override;
  bool PaintsFooterItemsFirst() const override { return false; }
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R,
                             TcxButtonState AState) const override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  TPoint FilterCheckSize() const override;
  TPoint FilterCloseButtonExtent() const override;
  void DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const AnsiString& AText,
               TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor,
               TColor ABkColor) const override;
  void DrawTabSide(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                   bool AVertical) const override;
  void DrawTabsFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                     bool AVertical) const override;
  bool PaintsTabItem(bool AVertical) const override;
  bool TabHotTracks(bool AVertical) const override;
  int TabFrameWidth(bool AVertical) const override;
  void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind,
                         TColor ABkColor,
                         TcxDrawBackgroundProc AOnDrawBackground = nullptr) const override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                         TcxScrollBarPart APart, TcxButtonState AState) const override;

  // The text in the theme's text drawing of (part, state) of ATheme, into ATextBounds; nothing
  // for an empty text. The bounds and the background colour are not used.
  virtual void DrawThemedText(TcxCanvas* ACanvas, HTHEME ATheme, int APartId, int AStateId,
                              const TRect& ABounds, const TRect& ATextBounds,
                              TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                              bool AMultiLine, bool AShowEndEllipsis, const AnsiString& AText,
                              TFont* AFont, TColor ATextColor, TColor ABkColor) const;

protected:
  TcxWinXPLookAndFeelPainter() = default;
};
