#pragma once
// The one drawing object of the grid family: TcxCanvas wraps a canvas of the class library and
// adds what the painters need (frames on chosen sides, 3-D edges, text with one set of
// alignment flags and an embossed disabled look, glyphs with a transparent colour or disabled,
// bitmap tiling, clipping by rectangles and region objects). Every painter, view info and
// control of the grid family, its printing and export receives a TcxCanvas; a control owns one
// over its own canvas, a TcxScreenCanvas over the screen serves for measuring before a control
// has a window. The unit also holds the region object TcxRegion, the two mixed highlight colours
// of flat hot and pressed buttons, and the border and grid-line enumerations.
//
// GUI thread only. Nothing here raises errors of its own: failures of the drawing calls are
// ignored, as the system's are.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   TcxCanvas.GetBrush / GetFont / GetPen         Brush() / Font() / Pen()
//   TcxCanvas.GetHandle                           Handle()
//   TcxCanvas.GetWindowOrg                        WindowOrg()
//   TcxCanvas.FrameRect (rect, colour, borders,   FrameRect(R, Color, LineWidth, Borders): the
//     width)                                        line width comes before the borders
//   TcxCanvas.DrawTwoColorFrame (rect, left-top   DrawTwoColorFrame(R, LeftTopColor,
//     colour, width, borders, right-bottom)         RightBottomColor, Borders, LineWidth)
//   TcxCanvas.TextExtent (text) -> size           TextExtent(Text) -> TSize; also the form with
//                                                   an out size
//   TcxCanvas.GetClipRegion (caller frees)        GetClipRegion() -> std::unique_ptr<TcxRegion>
//   TcxCanvas.SetClipRegion (region, mode, free)  SetClipRegion(std::unique_ptr<TcxRegion>, Mode)
//                                                   frees; SetClipRegion(TcxRegion*, Mode) keeps
//   TcxRegion.Combine (region, mode, free other)  Combine(std::unique_ptr<TcxRegion>, Mode) frees;
//                                                   Combine(const TcxRegion&, Mode) keeps
//   TcxRegion.CreateFromRect / CreateEmpty /      TcxRegion(const TRect&) / TcxRegion() /
//     CreateFromBounds / Create (handle)            TcxRegion(L, T, R, B) / TcxRegion(HRGN)
//   TcxRegion.GetIsEmpty                          IsEmpty()
//   TcxTextFlags bits 1, 2, 4, 8, 0x10 ...        cxAlignLeft, cxAlignRight, cxAlignHCenter ...
//   TcxRegionCombineMode 0 set, 1 add,            roSet, roAdd, roSubtract, roIntersect
//     2 subtract, 3 intersect
//   GetSharedScreenCanvas                         not here: the container unit keeps it

#include <memory>
#include <span>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/Graphics.h"

// ---------------------------------------------------------------------------------------------
// Sides of a rectangle; frames walk them in this order.
enum TcxBorder { bLeft, bTop, bRight, bBottom };
DECLARE_ENUM_TYPEINFO(TcxBorder, bLeft, bTop, bRight, bBottom)
using TcxBorders = Set<TcxBorder>;
constexpr TcxBorders cxBordersAll = {bLeft, bTop, bRight, bBottom};

// Which grid lines a view draws.
enum TcxGridLines { glBoth, glNone, glVertical, glHorizontal };
DECLARE_ENUM_TYPEINFO(TcxGridLines, glBoth, glNone, glVertical, glHorizontal)

// How a region is applied to another (and to the clipping): copied, united, subtracted,
// intersected.
enum TcxRegionCombineMode { roSet, roAdd, roSubtract, roIntersect };

// Text flags of DrawText and CalculateTextRect; only the low 16 bits are read.
using TcxTextFlags = Integer;
enum : TcxTextFlags {
  cxAlignLeft = 0x0001,
  cxAlignRight = 0x0002,
  cxAlignHCenter = 0x0004,
  cxAlignTop = 0x0008,
  cxAlignBottom = 0x0010,
  cxAlignVCenter = 0x0020,
  cxAlignCenter = cxAlignHCenter | cxAlignVCenter,
  cxSingleLine = 0x0040,
  cxDontClip = 0x0080,
  cxExpandTabs = 0x0100,
  cxShowPrefix = 0x0200, // without it '&' is an ordinary character
  cxWordBreak = 0x0400,
  cxShowEndEllipsis = 0x0800,
  cxCalcRect = 0x1000,
  cxShowPathEllipsis = 0x2000,
};
// The system's DrawText format for the flags: no-prefix unless cxShowPrefix, and one format bit
// (or two, for word break) per flag.
UINT TextFlagsToDrawTextFormat(TcxTextFlags Flags);

// ---------------------------------------------------------------------------------------------
// A region object owning its region handle.
class TcxRegion : public TObject {
  DECLARE_CLASS(TcxRegion, TObject)
public:
  TcxRegion();                                         // empty: the rectangle (0, 0, 0, 0)
  explicit TcxRegion(HRGN ARegion);                    // takes the handle over
  explicit TcxRegion(const TRect& R);                  // a rectangle
  TcxRegion(int Left, int Top, int Right, int Bottom); // the rectangle of the four coordinates
  ~TcxRegion() override;
  TcxRegion(const TcxRegion&) = delete;
  TcxRegion& operator=(const TcxRegion&) = delete;

  HRGN Handle() const { return FHandle; }
  // Deletes the handle and clears it.
  void DestroyHandle();
  bool IsEmpty() const;
  // roSet copies ARegion into this one; the other modes combine this region with ARegion.
  void Combine(const TcxRegion& ARegion, TcxRegionCombineMode Mode);
  // The same, freeing ARegion afterwards.
  void Combine(std::unique_ptr<TcxRegion> ARegion, TcxRegionCombineMode Mode);
  void Offset(int DX, int DY);

private:
  HRGN FHandle;
};

// ---------------------------------------------------------------------------------------------
// The wrapper over a class-library canvas (not owned). Pass-through operations keep the wrapped
// canvas's state; the own operations restore what they change unless they say otherwise.
class TcxCanvas : public TObject {
  DECLARE_CLASS(TcxCanvas, TObject)
public:
  using FactoryArg = TCanvas;
  explicit TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }

  // Pass-through.
  TBrush* Brush() const { return FCanvas->Brush(); }
  TFont* Font() const { return FCanvas->Font(); }
  TPen* Pen() const { return FCanvas->Pen(); }
  HDC Handle() const { return FCanvas->Handle(); } // the device context, made when needed
  // The device context for its clip and origin alone: the objects are not selected into it.
  HDC StateHandle() const { return FCanvas->StateHandle(); }
  void SetFont(TFont* Value) { FCanvas->SetFont(Value); }
  void SetPixel(int X, int Y, TColor Color) { FCanvas->SetPixels(X, Y, Color); }
  void CopyRect(const TRect& Dest, TCanvas* ACanvas, const TRect& Source) {
    FCanvas->CopyRect(Dest, ACanvas, Source);
  }
  void Draw(int X, int Y, TGraphic* Graphic) { FCanvas->Draw(X, Y, Graphic); }
  void FillRect(const TRect& R) { FCanvas->FillRect(R); } // with the current brush
  // Rects filled one after another with the current brush, as FillRect fills each.
  void FillRects(std::span<const TRect> Rects);
  void LineTo(int X, int Y) { FCanvas->LineTo(X, Y); }
  void MoveTo(int X, int Y) { FCanvas->MoveTo(X, Y); }
  void Polygon(std::span<const TPoint> Points) {
    FCanvas->Polygon(Points.data(), int(Points.size()));
  }
  void Polyline(std::span<const TPoint> Points) {
    FCanvas->Polyline(Points.data(), int(Points.size()));
  }
  TPoint WindowOrg() const;
  // On the device context's clip region (the rectangle in logical coordinates).
  void ExcludeClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  // True when any part of R is inside the clip region.
  bool RectVisible(const TRect& R) const;

  // Sets the brush colour only when it differs (so the brush is not made again).
  void SetBrushColor(TColor Value);
  // Bands of LineWidth along the chosen sides, in the order left, right, top, bottom, filled with
  // Color (clDefault: the brush colour already set; otherwise the brush keeps Color). The bands
  // overlap at the corners.
  void FrameRect(const TRect& R, TColor Color = clDefault, int LineWidth = 1,
                 TcxBorders Borders = cxBordersAll);
  // The bands of FrameRect in the order left, top, right, bottom: left and top in LeftTopColor,
  // right and bottom in RightBottomColor, so later sides cover the corners of earlier ones.
  void DrawTwoColorFrame(const TRect& R, TColor LeftTopColor, TColor RightBottomColor,
                         TcxBorders Borders = cxBordersAll, int LineWidth = 1);
  // A one-pixel 3-D edge: sunken outer clBtnShadow/clBtnHighlight, sunken inner
  // cl3DDkShadow/cl3DLight, raised outer cl3DLight/cl3DDkShadow, raised inner
  // clBtnHighlight/clBtnShadow (left and top / right and bottom).
  void DrawEdge(const TRect& R, bool Sunken, bool Outer, TcxBorders Borders = cxBordersAll);
  // The inverting dotted focus frame, drawn with brush colour white and font colour black
  // (left so).
  void DrawFocusRect(const TRect& R);
  // Inverts the pixels of R; the copy mode is plain source copy afterwards.
  void InvertRect(const TRect& R);
  // Enabled: Glyph at (X, Y) with its transparent colour replaced by BackgroundColor (clNone:
  // the canvas shows through). Disabled: the embossed grey look of the glyph's opaque pixels,
  // on BackgroundColor unless it is clNone. The brush style is put back.
  void DrawGlyph(int X, int Y, TBitmap* Glyph, bool Enabled = true,
                 TColor BackgroundColor = clNone);
  // Draws Text in R by Flags; nothing at all for an empty text. Multi-line, prefixed and
  // ellipsis texts go through the system's formatted drawing, single-line ones through
  // positioned output with the alignment computed here; a text that fits R is not clipped. A
  // disabled text is drawn twice: clBtnHighlight one pixel right and down, then clBtnShadow in
  // place. The brush style and the font colour are put back.
  void DrawText(const AnsiString& Text, const TRect& R, TcxTextFlags Flags, bool Enabled = true);
  // Narrows R to the block the text takes with Flags, aligned inside the given R by the flags.
  void CalculateTextRect(const AnsiString& Text, TRect& R, TcxTextFlags Flags);
  // The single-line extent of Text in the current font.
  void TextExtent(const AnsiString& Text, TSize& Size);
  TSize TextExtent(const AnsiString& Text);
  int TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
  int TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }
  // Assigns AFont to the canvas's font and answers the height of "Qq" in it.
  int GetFontHeight(TFont* AFont);
  // Tiles Bitmap over R on a grid anchored at the canvas origin, so that separate calls line
  // up; an empty bitmap draws nothing.
  void FillRectWithBitmap(const TRect& R, TBitmap* Bitmap);
  // A new region holding the clip region (device coordinates); without one, the rectangle
  // (0, 0, 107374182, 107374182).
  std::unique_ptr<TcxRegion> GetClipRegion();
  // roSet selects the region as it is. The other modes first move the region (the caller's
  // object stays moved) from logical to device coordinates by the negated window origin, then
  // combine it with the current clip region and select the result.
  void SetClipRegion(TcxRegion* Region, TcxRegionCombineMode Mode);
  // The same, freeing Region afterwards: GetClipRegion / SetClipRegion(saved, roSet) bracket a
  // clipped drawing.
  void SetClipRegion(std::unique_ptr<TcxRegion> Region, TcxRegionCombineMode Mode);

private:
  TCanvas* FCanvas;
};

// The screen's device context as a canvas: taken on first drawing (GetDC(0)), released when the
// canvas is freed.
class TScreenCanvas : public TCanvas {
  DECLARE_CLASS(TScreenCanvas, TCanvas)
public:
  TScreenCanvas() = default;
  ~TScreenCanvas() override;

protected:
  void CreateHandle() override;
};

// A TcxCanvas over a TScreenCanvas of its own. The caller frees it.
class TcxScreenCanvas : public TcxCanvas {
  DECLARE_CLASS(TcxScreenCanvas, TcxCanvas)
public:
  TcxScreenCanvas();
  ~TcxScreenCanvas() override;

private:
  std::unique_ptr<TScreenCanvas> FScreenCanvas;
};

// ---------------------------------------------------------------------------------------------
// Face colours of flat buttons when pressed and when the mouse is over them: per RGB channel a
// signed mix of clBtnFace, clHighlight and clWindow (pressed 14%, 44%, 40%; hot -2%, 30%, 72%),
// clamped to 0..255, then the nearest colour the screen shows. clHighlight's colour when
// clBtnFace is black or white.
TColor GetPressedHighlightColor();
TColor GetHotHighlightColor();
