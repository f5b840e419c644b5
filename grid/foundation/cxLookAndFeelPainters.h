#pragma once
// The argument types of the look-and-feel painters, the small glyph routines their operations
// share (arrow triangles, the filter glyph, the expand sign, the check mark, the sort arrow, the
// close cross), and the three process-wide image resources of the painters: the radio button
// images built at run time from the system's own radio button, the row indicator images, and
// the two 8 x 8 pattern bitmaps of scroll bar tracks. The painter classes themselves come in
// this unit later; they call the routines here.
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

#include <array>

#include "grid/foundation/cxGraphics.h"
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

using TcxArrowPoints = std::array<TPoint, 3>;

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
