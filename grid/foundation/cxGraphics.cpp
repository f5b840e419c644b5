// Sections: text flags; TcxRegion; TcxCanvas (pass-through, frames and edges, glyphs, text,
// tiling, clipping); screen canvases; highlight colours.

#include "grid/foundation/cxGraphics.h"

#include <algorithm>

#include "platform/gdi/ImgList.h"
#include "platform/user/WinUser.h"

// ---------------------------------------------------------------------------------------------
// Text flags

namespace {
// Pairs one text flag with the format bits it adds; word break adds two.
struct TFlagFormat {
  TcxTextFlags Flag;
  UINT Format;
};
// cxAlignLeft and cxAlignTop add nothing (both are the default); cxShowPrefix is handled apart.
const TFlagFormat FlagFormats[] = {
    {cxAlignRight, DT_RIGHT},
    {cxAlignHCenter, DT_CENTER},
    {cxAlignBottom, DT_BOTTOM},
    {cxAlignVCenter, DT_VCENTER},
    {cxSingleLine, DT_SINGLELINE},
    {cxDontClip, DT_NOCLIP},
    {cxExpandTabs, DT_EXPANDTABS},
    {cxWordBreak, DT_WORDBREAK | DT_EDITCONTROL},
    {cxShowEndEllipsis, DT_END_ELLIPSIS},
    {cxCalcRect, DT_CALCRECT},
    {cxShowPathEllipsis, DT_PATH_ELLIPSIS},
};
} // namespace

// For example, cxAlignRight | cxSingleLine | cxShowPrefix (0x0242) gives DT_RIGHT | DT_SINGLELINE,
// with DT_NOPREFIX taken out again at the end.
UINT TextFlagsToDrawTextFormat(TcxTextFlags Flags) {
  Flags &= 0xFFFF;
  UINT format = DT_NOPREFIX;
  for (const TFlagFormat& f : FlagFormats)
    if (Flags & f.Flag) format |= f.Format;
  if (Flags & cxShowPrefix) format &= ~UINT(DT_NOPREFIX);
  return format;
}

// ---------------------------------------------------------------------------------------------
// TcxRegion
IMPLEMENT_CLASS(TcxRegion, TObject)

TcxRegion::TcxRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}
// The handle is deleted with this object, so the caller must not delete it as well.
TcxRegion::TcxRegion(HRGN ARegion) : FHandle(ARegion) {}
TcxRegion::TcxRegion(const TRect& R) : FHandle(CreateRectRgnIndirect(&R)) {}
TcxRegion::TcxRegion(int Left, int Top, int Right, int Bottom)
    : FHandle(CreateRectRgn(Left, Top, Right, Bottom)) {}
TcxRegion::~TcxRegion() { DestroyHandle(); }

void TcxRegion::DestroyHandle() {
  if (FHandle) DeleteObject(FHandle);
  // Cleared so that the destructor does not delete the handle again after an explicit call.
  FHandle = nullptr;
}

bool TcxRegion::IsEmpty() const {
  TRect box;
  return GetRgnBox(FHandle, &box) == NULLREGION;
}

void TcxRegion::Combine(const TcxRegion& ARegion, TcxRegionCombineMode Mode) {
  // Indexed by TcxRegionCombineMode, so the entries must stay in the order of that enumeration.
  // Subtracting keeps the part of this region that lies outside the other one.
  static const int Modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  // RGN_COPY copies the first source: the other region.
  if (Mode == roSet) CombineRgn(FHandle, ARegion.Handle(), nullptr, RGN_COPY);
  else CombineRgn(FHandle, FHandle, ARegion.Handle(), Modes[Mode]);
}

void TcxRegion::Combine(std::unique_ptr<TcxRegion> ARegion, TcxRegionCombineMode Mode) {
  Combine(*ARegion, Mode);
}

void TcxRegion::Offset(int DX, int DY) { OffsetRgn(FHandle, DX, DY); }

// ---------------------------------------------------------------------------------------------
// TcxCanvas: pass-through
IMPLEMENT_CLASS_FACTORY(TcxCanvas, TObject)

TPoint TcxCanvas::WindowOrg() const {
  TPoint p;
  GetWindowOrgEx(StateHandle(), &p);
  return p;
}

void TcxCanvas::FillRects(std::span<const TRect> Rects) {
  // One brush handle serves the whole span; an empty span makes no call and does not ask for the
  // brush.
  if (!Rects.empty()) ::FillRects(Handle(), Rects.data(), int(Rects.size()), Brush()->Handle());
}

void TcxCanvas::ExcludeClipRect(const TRect& R) {
  ::ExcludeClipRect(StateHandle(), R.Left, R.Top, R.Right, R.Bottom);
}

void TcxCanvas::IntersectClipRect(const TRect& R) {
  ::IntersectClipRect(StateHandle(), R.Left, R.Top, R.Right, R.Bottom);
}

bool TcxCanvas::RectVisible(const TRect& R) const { return ::RectVisible(StateHandle(), &R); }

// ---------------------------------------------------------------------------------------------
// Frames and edges

void TcxCanvas::SetBrushColor(TColor Value) {
  // A clear brush (left by text drawn on a transparent background) fills again with the colour.
  if (Brush()->Color() != Value || Brush()->Style() == bsClear) Brush()->SetColor(Value);
}

namespace {
// The band of one side, LineWidth thick, as FrameRect and DrawTwoColorFrame fill it. The bands
// do not overlap, so each pixel of the frame is painted once: the top-right corner belongs to
// the right side, the bottom corners to the bottom side and the top-left corner to the top side
// (the colours a frame drawn left, top, right, bottom over each other would show).
TRect SideBand(const TRect& R, TcxBorder Side, int LineWidth, TcxBorders Borders) {
  // A side gives way at a corner only to a neighbour that is really drawn; without that neighbour
  // its band runs to the edge of R.
  const int top = Borders.Contains(bTop) ? LineWidth : 0;
  const int right = Borders.Contains(bRight) ? LineWidth : 0;
  const int bottom = Borders.Contains(bBottom) ? LineWidth : 0;
  // With R = (0, 0, 10, 10), width 1 and all sides, left is (0, 1, 1, 9), top (0, 0, 9, 1), right
  // (9, 0, 10, 9) and bottom (0, 9, 10, 10): 36 pixels, each in one band.
  switch (Side) {
  case bLeft: return TRect(R.Left, R.Top + top, R.Left + LineWidth, R.Bottom - bottom);
  case bTop: return TRect(R.Left, R.Top, R.Right - right, R.Top + LineWidth);
  case bRight: return TRect(R.Right - LineWidth, R.Top, R.Right, R.Bottom - bottom);
  case bBottom: return TRect(R.Left, R.Bottom - LineWidth, R.Right, R.Bottom);
  }
  return TRect();
}
} // namespace

void TcxCanvas::FrameRect(const TRect& R, TColor Color, int LineWidth, TcxBorders Borders) {
  if (Color != clDefault) SetBrushColor(Color);
  // The order of the sides does not show, since the bands share one colour and do not overlap.
  for (TcxBorder side : {bLeft, bRight, bTop, bBottom})
    if (Borders.Contains(side)) FillRect(SideBand(R, side, LineWidth, Borders));
}

void TcxCanvas::DrawTwoColorFrame(const TRect& R, TColor LeftTopColor, TColor RightBottomColor,
                                  TcxBorders Borders, int LineWidth) {
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) {
    if (!Borders.Contains(side)) continue;
    // The order of the loop keeps the two sides of each colour together, so SetBrushColor changes
    // the brush at most twice per frame.
    SetBrushColor(side == bLeft || side == bTop ? LeftTopColor : RightBottomColor);
    FillRect(SideBand(R, side, LineWidth, Borders));
  }
}

void TcxCanvas::DrawEdge(const TRect& R, bool Sunken, bool Outer, TcxBorders Borders) {
  // [sunken][outer]: left-top colour, right-bottom colour.
  static const TColor Colors[2][2][2] = {
      {{clBtnHighlight, clBtnShadow}, {cl3DLight, cl3DDkShadow}},
      {{cl3DDkShadow, cl3DLight}, {clBtnShadow, clBtnHighlight}},
  };
  // The two flags index the table as 0 or 1: sunken and outer picks the last pair, clBtnShadow and
  // clBtnHighlight.
  const TColor* c = Colors[Sunken][Outer];
  DrawTwoColorFrame(R, c[0], c[1], Borders, 1);
}

void TcxCanvas::DrawFocusRect(const TRect& R) {
  // Brush and text colour are set to fixed values so that the dotted pattern does not depend on
  // what was drawn before. The system draws the frame by XOR, so a second call on the same
  // rectangle removes it.
  SetBrushColor(clWhite);
  Font()->SetColor(clBlack);
  Handle(); // the font (with its text colour) selected into the context
  FCanvas->DrawFocusRect(R);
}

void TcxCanvas::InvertRect(const TRect& R) {
  FCanvas->SetCopyMode(cmDstInvert);
  // Inverting uses the destination pixels alone, so the canvas can serve as its own source.
  FCanvas->CopyRect(R, FCanvas, R);
  FCanvas->SetCopyMode(cmSrcCopy);
}

// ---------------------------------------------------------------------------------------------
// Glyphs

void TcxCanvas::DrawGlyph(int X, int Y, TBitmap* Glyph, bool Enabled, TColor BackgroundColor) {
  if (!Glyph || Glyph->Empty()) return;
  const int w = Glyph->Width(), h = Glyph->Height();
  if (Enabled) {
    // Saved because both branches below may change the style: a clear brush lets the canvas show
    // through the transparent pixels, and SetBrushColor may turn a clear brush solid. The brush
    // colour is not put back.
    TBrushStyle style = Brush()->Style();
    if (BackgroundColor == clNone) Brush()->SetStyle(bsClear);
    else SetBrushColor(BackgroundColor);
    FCanvas->BrushCopy(Bounds(X, Y, w, h), Glyph, TRect(0, 0, w, h), Glyph->TransparentColor());
    Brush()->SetStyle(style);
    return;
  }
  // The image list's disabled look embosses the opaque pixels; the transparent ones are those of
  // the glyph's transparent colour (fixed, or its bottom-left pixel).
  TImageList images(w, h);
  images.AddMasked(Glyph, Glyph->TransparentColor());
  // Composed in a bitmap of the glyph's size first, so the background and the embossed glyph reach
  // the canvas in one draw.
  if (BackgroundColor != clNone) {
    TBitmap back;
    back.SetSize(w, h);
    back.Canvas()->Brush()->SetColor(BackgroundColor);
    back.Canvas()->FillRect(TRect(0, 0, w, h));
    images.Draw(back.Canvas(), 0, 0, 0, false);
    FCanvas->Draw(X, Y, &back);
  } else {
    images.Draw(FCanvas, X, Y, 0, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Text

void TcxCanvas::TextExtent(const AnsiString& Text, TSize& Size) {
  Size = TSize();
  Size = FCanvas->TextExtent(Text);
}

TSize TcxCanvas::TextExtent(const AnsiString& Text) {
  TSize s;
  TextExtent(Text, s);
  return s;
}

int TcxCanvas::GetFontHeight(TFont* AFont) {
  // The canvas keeps AFont's attributes afterwards; a caller that needs the old font must save it.
  Font()->Assign(AFont);
  return TextHeight("Qq");
}

void TcxCanvas::CalculateTextRect(const AnsiString& Text, TRect& R, TcxTextFlags Flags) {
  // Taken before the measuring call, which overwrites R with the size of the text.
  const int oldWidth = R.Width(), oldHeight = R.Height();
  const UINT format = TextFlagsToDrawTextFormat(Flags);
  ::DrawText(Handle(), Text.data(), int(Text.size()), &R,
             (format & ~UINT(DT_VCENTER)) | DT_CALCRECT);
  // DT_CALCRECT yields the size, and the alignment is applied here. In an old width of 100, text
  // 40 wide moves right by 30 when centred and by 60 when right-aligned; text 140 wide moves by
  // -20 when centred and so overhangs both sides equally.
  if (format & DT_CENTER) OffsetRect(R, (oldWidth - R.Width()) / 2, 0);
  else if (format & DT_RIGHT) OffsetRect(R, oldWidth - R.Width(), 0);
  if (format & DT_VCENTER) OffsetRect(R, 0, (oldHeight - R.Height()) / 2);
  else if (format & DT_BOTTOM) OffsetRect(R, 0, oldHeight - R.Height());
}

void TcxCanvas::DrawText(const AnsiString& Text, const TRect& ARect, TcxTextFlags Flags,
                         bool Enabled) {
  if (Text.empty()) return;
  TRect r = ARect;
  // Positioned output knows nothing of line breaking, prefixes or ellipses, so a text that needs
  // one of them takes the formatted path.
  const bool formatted =
      !(Flags & cxSingleLine) || (Flags & (cxShowPrefix | cxShowEndEllipsis | cxShowPathEllipsis));
  const TSize extent = TextExtent(Text);
  // Strictly larger in both directions: a text exactly as wide or as high as R keeps its clipping.
  // The flag set here feeds both paths below.
  if (r.Width() > extent.cx && r.Height() > extent.cy) Flags |= cxDontClip;
  const int d = Enabled ? 0 : 1; // the room the embossed copy needs
  UINT format = 0, options = 0;
  if (formatted) {
    const bool bottom = Flags & cxAlignBottom, vcenter = Flags & cxAlignVCenter;
    // The system aligns vertically only single-line text, so the height of a multi-line block is
    // measured and the top moved here. With both vertical bits set the text stays at the top.
    if (!(Flags & cxSingleLine) && bottom != vcenter) {
      // CalculateTextRect may also shift this block, which does no harm because only its height is
      // used.
      TRect block(0, 0, r.Width() - d, 0);
      CalculateTextRect(Text, block, Flags);
      const int h = block.Height();
      // With a rectangle from 0 to 50 and a block 20 high, the top becomes 30 for bottom alignment
      // (29 when disabled) and 15 for centring.
      if (bottom) r.Top = r.Bottom - (h + d);
      else r.Top = (r.Top + r.Bottom - h) / 2;
    }
    format = TextFlagsToDrawTextFormat(Flags);
  } else {
    // Text that does not fit keeps its left edge at the rectangle's left, so its beginning stays
    // visible. In a rectangle from 0 to 100, text 60 wide starts at 40 when right-aligned (39 when
    // disabled) and at 20 when centred.
    if (r.Width() > extent.cx) {
      // The mask keeps the three horizontal bits, and the comparison needs exactly one of them
      // set; a combination of bits counts as left.
      if ((Flags & 7) == cxAlignRight) r.Left = r.Right - extent.cx - d;
      else if ((Flags & 7) == cxAlignHCenter) r.Left = (r.Left + r.Right - extent.cx) / 2;
    }
    if (r.Height() > extent.cy) {
      if ((Flags & 0x38) == cxAlignBottom) r.Top = r.Bottom - extent.cy - d;
      else if ((Flags & 0x38) == cxAlignVCenter) r.Top = (r.Top + r.Bottom - extent.cy) / 2;
    }
    options = (Flags & cxDontClip) ? 0 : UINT(ETO_CLIPPED);
  }
  // Captures by reference, so each call uses the rectangle and font colour current at that moment;
  // the disabled look relies on this to draw the same text twice.
  auto output = [&] {
    if (formatted) ::DrawText(Handle(), Text.data(), int(Text.size()), &r, format);
    else ::ExtTextOut(Handle(), r.Left, r.Top, options, &r, Text.data(), int(Text.size()), nullptr);
  };
  const TBrushStyle brushStyle = Brush()->Style();
  const TColor fontColor = Font()->Color();
  if (!Enabled) {
    OffsetRect(r, 1, 1);
    // With a solid brush the second pass would paint its background over the highlight copy; a
    // clear one leaves that copy visible.
    Brush()->SetStyle(bsClear);
    Font()->SetColor(clBtnHighlight);
    output();
    // Back in place, so the shadow copy drawn last lies over the highlight one.
    OffsetRect(r, -1, -1);
    Font()->SetColor(clBtnShadow);
  }
  output();
  if (Brush()->Style() != brushStyle) Brush()->SetStyle(brushStyle);
  Font()->SetColor(fontColor);
}

// ---------------------------------------------------------------------------------------------
// Tiling

namespace {
// Division rounding toward minus infinity, so that tiles left of or above the origin are found
// too (a truncating division would skip the first tile of a rectangle at negative coordinates).
int FloorDiv(int A, int B) { return A / B - ((A % B != 0 && (A < 0) != (B < 0)) ? 1 : 0); }
} // namespace

void TcxCanvas::FillRectWithBitmap(const TRect& R, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty() || R.IsEmpty()) return;
  const int w = Bitmap->Width(), h = Bitmap->Height();
  // Right and bottom are exclusive, hence the -1. With tiles 16 wide, a rectangle from -5 to 32
  // covers columns -1 to 1; without the -1 a needless column 2 would be visited.
  const int firstCol = FloorDiv(R.Left, w), lastCol = FloorDiv(R.Right - 1, w);
  const int firstRow = FloorDiv(R.Top, h), lastRow = FloorDiv(R.Bottom - 1, h);
  TCanvas* source = Bitmap->Canvas();
  for (int row = firstRow; row <= lastRow; ++row)
    for (int col = firstCol; col <= lastCol; ++col) {
      TRect tile = Bounds(col * w, row * h, w, h), part;
      if (!IntersectRect(part, tile, R)) continue;
      TRect from = part;
      // Turns the visible part into bitmap coordinates: for the tile at -16, the part from -5 to 0
      // is copied from columns 11 to 16 of the bitmap.
      OffsetRect(from, -tile.Left, -tile.Top);
      FCanvas->CopyRect(part, source, from);
    }
}

// ---------------------------------------------------------------------------------------------
// Clipping

std::unique_ptr<TcxRegion> TcxCanvas::GetClipRegion() {
  auto region = std::make_unique<TcxRegion>();
  // Only a result of 1 means that a clip region was copied; 0 (none set) and -1 (failure) both
  // take the large rectangle.
  if (GetClipRgn(StateHandle(), region->Handle()) != 1) {
    constexpr int Huge = 2147483647 / 20; // 107374182
    SetRectRgn(region->Handle(), 0, 0, Huge, Huge);
  }
  return region;
}

void TcxCanvas::SetClipRegion(TcxRegion* Region, TcxRegionCombineMode Mode) {
  if (Mode == roSet) {
    // The system selects a copy, so the caller may change or free the region afterwards.
    SelectClipRgn(StateHandle(), Region->Handle());
    return;
  }
  TPoint origin = WindowOrg();
  // With a window origin of (10, 20), a region starting at (30, 50) moves to (20, 30). This must
  // come before combining, because the current clip region is in device coordinates.
  Region->Offset(-origin.X, -origin.Y);
  std::unique_ptr<TcxRegion> clip = GetClipRegion();
  clip->Combine(*Region, Mode);
  // roSet takes the early return above, so the combined region is neither shifted again nor
  // combined twice; it is freed when the call ends.
  SetClipRegion(std::move(clip), roSet);
}

void TcxCanvas::SetClipRegion(std::unique_ptr<TcxRegion> Region, TcxRegionCombineMode Mode) {
  SetClipRegion(Region.get(), Mode);
}

// ---------------------------------------------------------------------------------------------
// Screen canvases
IMPLEMENT_CLASS_FACTORY(TScreenCanvas, TCanvas)

void TScreenCanvas::CreateHandle() { SetHandle(GetDC(nullptr)); }

TScreenCanvas::~TScreenCanvas() {
  HDC dc = RawHandle();
  // Detached from the canvas before the release, so the base class no longer holds a context that
  // has been given back. A canvas that never took one has nothing to release.
  SetHandle(nullptr);
  if (dc) ReleaseDC(nullptr, dc);
}

IMPLEMENT_CLASS(TcxScreenCanvas, TcxCanvas)

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr), FScreenCanvas(new TScreenCanvas) {
  // The base is built before the member, so it starts with no canvas and receives it here.
  SetCanvas(FScreenCanvas.get());
}

TcxScreenCanvas::~TcxScreenCanvas() = default;

// ---------------------------------------------------------------------------------------------
// Highlight colours

namespace {
// Weights in percent of clBtnFace, clHighlight and clWindow.
struct TMix {
  int Face, Highlight, Window;
};

// The screen context is borrowed only for this query and released at once.
TColor ScreenNearestColor(COLORREF Color) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetNearestColor(dc, Color);
  ReleaseDC(nullptr, dc);
  return TColor(c);
}

TColor MixHighlightColor(const TMix& Mix) {
  const COLORREF face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight),
                 window = ColorToRGB(clWindow);
  // Tested on the whole face colour: a face with just one channel at 0 or 255 is still mixed.
  if (face == 0 || face == 0xFFFFFF) return ScreenNearestColor(highlight);
  auto channel = [&](Byte (*Get)(COLORREF)) {
    // Each term is rounded on its own. With face 192, highlight 0 and window 255, the hot weights
    // give -4 + 0 + 184 = 180 and the pressed ones 27 + 0 + 102 = 129.
    int v = MulDiv(Get(face), Mix.Face, 100) + MulDiv(Get(highlight), Mix.Highlight, 100) +
            MulDiv(Get(window), Mix.Window, 100);
    // The sum can leave the byte range: hot weights with face 0, highlight 255 and window 255 give
    // 0 + 77 + 184 = 261, which becomes 255.
    return Byte(std::clamp(v, 0, 255));
  };
  // The lambdas capture nothing, so they convert to the plain function pointer that channel takes.
  COLORREF mixed = RGB(channel([](COLORREF c) { return GetRValue(c); }),
                       channel([](COLORREF c) { return GetGValue(c); }),
                       channel([](COLORREF c) { return GetBValue(c); }));
  return ScreenNearestColor(mixed);
}
} // namespace

// These weights add up to 98, so where all three colours have equal channels the result is
// slightly darker than they are.
TColor GetPressedHighlightColor() { return MixHighlightColor({14, 44, 40}); }
// The negative face weight pushes the result away from the face colour; the three weights add up
// to 100.
TColor GetHotHighlightColor() { return MixHighlightColor({-2, 30, 72}); }
