#pragma once
// The painting routines every editor kind shares, and the geometry they depend on: the frame of
// an editor by painted border style or through the visual theme, its background, its buttons
// in six styles with their faces (dots, arrow, glyph), the arrows of spin-like buttons, the
// frame of a drop-down popup with its size grip, and the text area of text editors (content
// margins, size corrections, flag conversions).
//
// Every routine draws on a TcxCanvas and takes its solid brushes from the shared brush cache
// (through TcxCanvas::SetBrushColor, whose brush the drawing layer keeps per colour); lines are
// drawn as one-pixel fills so that they are pixel-exact on every backend.
//
// The themed paths ask the foundation's theme access; with no visual styles (this platform
// answers so) they are never taken, and the classic drawing runs.
//
// GUI thread only.

#include <string_view>

#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxLookAndFeelPainters.h"

class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCustomTextEditViewInfo;
class TcxEditButtonViewInfo;
class TCustomImageList;

// ---------------------------------------------------------------------------------------------
// Geometry

bool IsNativeThemePaintingUsed(bool ANativeStyle, int AThemeObjectKind);
// cbsNone 0, cbsSingle 1, cbsThick 2, cbsFlat 2, cbs3D 2, cbsUltraFlat 1 (the container's).
int GetEditBorderWidth(TcxContainerBorderStyle AStyle);
// Margins of the frame: the content offsets in place; 2 on every side with TransparentBorder,
// HotTrack or a themed frame, else the idle painted style's width; 3 more right and bottom for a
// shadow (not themed).
TRect GetEditBorderExtent(TcxCustomEditViewData* AViewData);
TRect GetEditContentOffsets(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData);
// The edit-frame theme state: 4 disabled, 6 read-only, 5 focused, 2 hot, else 1.
int GetEditNativeState(TcxCustomEditViewData* AViewData);
TcxCustomLookAndFeelPainterClass GetEditPainterClass(bool ANativeStyle, TcxLookAndFeelKind AKind);
// R deflated by the border extent (in place or classic), then grown back by the painted
// border's width on each side in Edges (classic).
void GetEditVisibleBounds(TcxCustomEditViewInfo* AViewInfo, const TRect& R, TRect& Result);
// Refreshes the button's native flag, then: a positive Width gives max(Width, chrome); a glyph
// button with a glyph, its width plus chrome; otherwise the system scroll-bar height.
int GetEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton);
// The horizontal and vertical chrome of a button style (classic).
int GetEditButtonHorzChrome(TcxEditButtonStyle AStyle);
int GetEditButtonVertChrome(TcxEditButtonStyle AStyle);
// The vertical chrome of the view info's first button.
int GetEditButtonContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo);
void CalculateEditFrame(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo);
bool IsGlyphAssigned(TBitmap* AGlyph);
// The top-left corner that centres ASize in R; with the correction one more right and down
// where the free space is odd.
TPoint CenterInRect(const TRect& R, const TSize& ASize, bool AOddCorrection);

// ---------------------------------------------------------------------------------------------
// Painting

// AInteriorMode: 0 the theme's content rectangle, 1 the bounds deflated by 3 up to the client
// rectangle's right less 1, 2 the client rectangle (themed frames only).
void DrawEditBorderAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                              bool ADrawBackground, int AInteriorMode);
// A polyline through the points, as one-pixel fills between consecutive points (horizontal or
// vertical runs) plus the last point.
void DrawLinesAsFills(TcxCanvas* ACanvas, const TPoint* Points, int Count, TColor AColor);
// The arrow of a box: a := (smaller side - 1) div 2, made odd; (a, a div 2 + 1), swapped for
// the horizontal directions.
TSize GetEditArrowSize(const TSize& ABoxSize, TcxArrowPointing ADirection);
// Triangles (ACount + 1 of them in a row for double arrows; ACount 0 draws one) of base
// 2 * size - 1 and height size, centred in R, one pixel right and down when pressed.
void DrawEditArrow(TcxCanvas* ACanvas, int ASize, const TRect& R, TColor AColor, bool APressed,
                   int ACount, TcxArrowPointing ADirection);
// Enabled: the glyph with its transparent colour replaced by ABackgroundColor (clNone: the
// canvas shows through); disabled: the embossed look.
void DrawGlyphTransparent(TcxCanvas* ACanvas, int X, int Y, TBitmap* AGlyph,
                          TColor ABackgroundColor, bool AEnabled);
// Image AIndex of the list at R's top-left corner, on a buffer of the list's size filled with
// ABackgroundColor (or on ABuffer as it is), enabled or disabled.
void DrawImageListGlyph(TcxCanvas* ACanvas, TCustomImageList* AImages, int AIndex, const TRect& R,
                        TColor ABackgroundColor, bool AEnabled, TBitmap* ABuffer = nullptr);
// A view info's picture: image AIndex at R's top-left corner clipped to AClip, drawn straight
// onto the canvas when transparent, else on ABackgroundColor, after which AClip is excluded
// from the clipping (so that the rest of the painting leaves it). Nothing for an index outside
// the list or no list.
void DrawClippedImageListGlyph(TcxCanvas* ACanvas, TCustomImageList* AImages, int AIndex,
                               const TRect& R, const TRect& AClip, bool ATransparent,
                               TColor ABackgroundColor, bool AEnabled);

// ---------------------------------------------------------------------------------------------
// Check box glyph
//
// Check states and null styles are the check box's (cxCheckBox.h); view states: 0 normal, 1 hot,
// 2 pressed, 3 disabled.
enum TcxCheckBoxState : int;
enum TcxCheckBoxNullValueShowingStyle : int;

// The size of one check mark: a user glyph strip (GlyphCount > 0) gives its width divided by
// the count and its height; the themed check box part (button part 3, state 5) when AThemed
// and the theme answers; else the classic size measured once from the system's check-box
// bitmap (a quarter of its width, a third of its height).
TSize CalculateCheckBoxGlyphSize(TBitmap* AGlyph, int AGlyphCount, bool AThemed);
// The themed state: unchecked 1 to 4, checked 5 to 8 by view state; grayed by null style:
// shown unchecked 1 to 4, inactive 4, grayed and checked 9 to 12.
int GetCheckBoxNativeState(TcxCheckBoxState ACheckState, int AViewState,
                           TcxCheckBoxNullValueShowingStyle ANullStyle);
// The image of a user glyph strip: 0 unchecked, 1 checked, 2 grayed, 3 more when pressed;
// while it is at least the count and above 2 it becomes itself mod 3.
int GetCheckBoxGlyphIndex(TcxCheckBoxState ACheckState, bool APressed, int AGlyphCount);

// ---------------------------------------------------------------------------------------------
// Popup frame and size grip

// The popup values these routines read and compute.
struct TcxPopupFrameInfo {
  TRect Bounds, ClientRect;
  TcxEditPopupBorderStyle BorderStyle = epbsFlat;
  bool ClientEdge = false, Native = false, Shadow = false;
  bool SysPanel = false, Sizeable = false, CloseButton = false;
  int SizeGripCorner = 3;    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  int MinSysPanelHeight = 0; // the panel is at least this high when positive
  // Computed.
  int SysPanelHeight = 0;
  TRect SizingRegionBounds, SizeGripSizingRect, SizeGripRect, CloseButtonRect;
  int SizingOffset = 0;
};

int GetPopupClientEdgeWidth(const TcxPopupFrameInfo& AInfo);
int GetPopupBorderWidth(const TcxPopupFrameInfo& AInfo, bool AWithClientEdge);
// max(SM_CYHSCROLL, SM_CYSIZE).
int GetPopupSysPanelItemSize();
TRect GetPopupBorderExtent(TcxPopupFrameInfo& AInfo);
void CalculatePopupFrameInfo(TcxPopupFrameInfo& AInfo);
// Draws the border; answers the interior (one pixel inside the last drawing).
TRect DrawPopupBorder(TcxCanvas* ACanvas, const TRect& R, const TcxPopupFrameInfo& AInfo);
// Classic transparent grips as diagonal ribs; otherwise the system's grip mirrored into the
// corner. Unless transparent the rectangle is first filled with clBtnFace.
void DrawSizeGrip(TcxCanvas* ACanvas, const TRect& R, int ACorner, bool ATransparent);
// The rectangle of an editor that its popup attaches to.
TRect GetPopupOwnerRect(TcxCustomEditViewInfo* AViewInfo);
// The whole popup: shadow, border, the panel's separator, client edges, then the grip and
// the close button (both excluded from the clip afterwards) and the client and panel fills.
// The close button is drawn by ADrawCloseButton when given, the border by ADrawBorder (which
// answers the interior) instead of DrawPopupBorder.
void DrawPopupWindow(TcxCanvas* ACanvas, const TcxPopupFrameInfo& AInfo,
                     TEvent<void(TcxCanvas*, const TRect&)> ADrawCloseButton = {},
                     TEvent<TRect(TcxCanvas*, const TRect&)> ADrawBorder = {});
// The editor window's region: the text area (or AArea, for editors whose buttons lie outside
// the text area) grown by the painted border's width on each side in Edges (none for a themed
// frame).
void UpdateEditWindowRegion(TcxCustomEditViewInfo* AViewInfo, HWND AWindow,
                            const TRect* AArea = nullptr);

// ---------------------------------------------------------------------------------------------
// Spin buttons

// The arrow direction of spin button AIndex (0 and 1 single steps, 2 and 3 fast steps) in
// arrangement 0, 1 or 2.
TcxArrowPointing GetSpinArrowDirection(int AIndex, int AArrangement);
// The outline type of a hot-flat spin button: which sides it draws (0 open at the right, 2 and
// 4 open at the left, 5 only bottom and right, 7 open at the top, 1, 3 and 6 a full frame).
int GetSpinHotFlatPartType(bool AFourButtons, int AArrangement, int AIndex);
// The face of spin button AIndex in state AState (the edit button states): R filled with the
// background, then its arrow of AArrowSize (two in a row for the fast buttons 2 and 3), moved
// when pressed, embossed when disabled.
void DrawSpinButtonContent(TcxCanvas* ACanvas, const TRect& R, int AIndex, int AArrangement,
                           int AArrowSize, int AState, TColor ABackgroundColor, TColor AArrowColor);

// ---------------------------------------------------------------------------------------------
// Text area

// Left, Top, Right, Bottom margins by alignment; fixed-list and no-edit editors pass
// AFixedOrNoEdit (1 more at the left and, unless top-aligned, top and bottom).
TRect GetTextEditContentOffsets(TAlignment AAlignment, bool AIsInplace, bool AFixedOrNoEdit = false,
                                bool ATopAligned = true);
TRect GetMemoContentOffsets(TAlignment AAlignment);
// Width 3; height 4 standalone, 2 in place, 3 in place with a themed edit frame.
TSize GetTextEditContentSizeCorrection(bool AIsInplace, bool ANativeFrame);
// The size of a text editor's content for AText in the style's font under ALimits (layout
// flags of cxEditTextUtils in AFlags). Without a width limit: single-line texts their extent,
// others the widest of their rows (cut to MaxLineCount), one "Zg" row high. With one: the
// limit wide, as many "Zg" rows high as the text wraps into (cut to MaxLineCount). An empty
// text is one row high unless the host options say it has no height. Text kinds whose editing
// style is a fixed list or no editing pass AFixedOrNoEdit (one pixel more, unless drawn as a
// themed combo box: AThemedComboFrame). A positive height grows by the correction height;
// with AAddCorrection the width by the correction width.
void CalculateTextEditMinSize(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData,
                              const AnsiString& AText, TSize& Size, bool AAddCorrection,
                              const TcxEditSizeLimits& ALimits, int AFlags,
                              bool AFixedOrNoEdit = false, bool AThemedComboFrame = false);
// The width CalculateTextEditMinSize adds to a text's own width without a width limit: the
// correction width (with AAddCorrection) and the fixed-list pixel.
int GetTextEditMinWidthExtra(TcxCustomEditViewData* AViewData, bool AAddCorrection,
                             bool AFixedOrNoEdit, bool AThemedComboFrame);

// The widths CalculateTextEditMinSize gives single-line texts without a width limit (in one
// font: the text's advances, with no prefixes, tabs or ellipses, and the extra width), taken
// from the font's advance of each byte once: for measuring many texts in one font, as a
// column's best fit does. Prepare takes the view data's style font.
class TcxTextEditLineMeter {
public:
  void Prepare(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData, bool AAddCorrection,
               bool AFixedOrNoEdit, bool AThemedComboFrame);
  // The content width of AText.
  int Width(std::string_view AText) const {
    int w = FExtra;
    for (const char c : AText) w += FAdvances[static_cast<unsigned char>(c)];
    return w;
  }

private:
  int FAdvances[256] = {};
  int FExtra = 0;
};

// Layout flags (cxEditTextUtils) to and from TcxTextFlags: alignment and single line only.
TcxTextFlags LayoutFlagsToTextFlags(int AFlags);
int TextFlagsToLayoutFlags(TcxTextFlags AFlags);
// Every "&" is dropped and the next character kept; a "&" at the very end gives "_".
AnsiString RemoveAccelPrefixes(const AnsiString& ACaption);

// ---------------------------------------------------------------------------------------------
// Text content painting of the text editors' view infos

// For a host's multi-line cells: the text is laid out at the content width; more than one row
// turns single-line drawing into word-wrapped drawing, and rows taller than the text rectangle
// are drawn from the top.
void AdjustTextCellFlags(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData,
                         TcxCustomTextEditViewInfo* AViewInfo);
// Lays the view info's text out in its text rectangle with its flags (in the canvas's font),
// cut to MaxLineCount (AllRowsShown then tells whether all fitted), and clamps the selection
// to the text. The rows point into the view info's Text.
void PrepareTextRows(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// Paints the prepared rows with the selection in its colours (laying them out first when they
// are not prepared).
void DrawPreparedText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// Nothing for an empty text; the font and its colour (the highlight text colour when the whole
// text is drawn selected), the kind's font hook, then the prepared rows.
void DrawTextEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
void DrawMemoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// The whole text editor: frame and buttons, the inner frame of a standalone editor, the
// whole-text-selected fill, the text (unless the inner edit shows it) and the focus rectangle of
// a focused standalone editor that draws its own text.
void DrawTextEdit(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
