/*
 * Paints a background made of a brush, a picture or nothing, scaled by Numerator / Denominator,
 * and reports changes to its settings. PaintEx lets a custom draw handler go first, then fills
 * with the brush or passes the picture to DrawPicture, which centres, stretches, tiles or fits it.
 * On printers, hatches and tiled pictures are composed in memory and filled as one pattern brush
 * where possible. The setters and the change events of brush and bitmap meet in DoChange, which
 * stays silent during an update; the end of the outermost update sends one change for everything.
 */
#include "printing/engine/dxBkGnd.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"

BEGIN_PUBLISHED(TdxBackground, TdxBaseObject)
  PUBLISH_PROPERTY_DEFAULT(BkColor, clWhite)
  PUBLISH_PROPERTY(Brush)
  PUBLISH_PROPERTY_DEFAULT(Effects, false)
  PUBLISH_PROPERTY_DEFAULT(Mode, bmNone)
  // The picture's pixels as its "Picture.Data" (a bitmap's stored form).
  PUBLISH_PROPERTY_READONLY(Picture)
  PUBLISH_PROPERTY_DEFAULT(PictureMode, ppmCenter)
END_PUBLISHED(TdxBackground, TdxBaseObject)

namespace {

// Composing a printer tile in memory stops here (pixels); past it tiles are drawn one by one.
constexpr int64_t MaxComposedPixels = 16 << 20;

bool IsPrinterCanvas(TCanvas* Canvas) { return IsPrinterDC(Canvas->Handle()); }

// Repeats Tile from Rect's top-left corner over Rect, clipped to it (the earlier clip region
// restored).
void TileOver(TCanvas* Canvas, const TRect& Rect, TGraphic* Tile, int TileW, int TileH,
              bool CheckVisible) {
  if (TileW <= 0 || TileH <= 0 || Rect.IsEmpty()) return;
  HDC dc = Canvas->Handle();
  // GetClipRgn copies into a region that must exist already. It returns 1 only when the canvas has
  // a clip region; otherwise the restore passes null, which removes the clipping added below.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  bool hadClip = GetClipRgn(dc, saved) == 1;
  TScopeExit restore([&] {
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    DeleteObject(saved);
  });
  IntersectClipRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  // The extra column and row cover the part left over by the division: width 100 with tiles of 30
  // gives 3 + 1 columns, reaching 120, and the clip cuts at 100. When the width divides evenly,
  // the last column lies wholly outside the clip.
  int cols = Rect.Width() / TileW + 1, rows = Rect.Height() / TileH + 1;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      TRect r(Rect.Left + col * TileW, Rect.Top + row * TileH, 0, 0);
      r.Right = r.Left + TileW;
      r.Bottom = r.Top + TileH;
      if (CheckVisible && !RectVisible(dc, &r)) continue;
      // A tile at its natural size is drawn without stretching.
      if (TileW == Tile->Width() && TileH == Tile->Height()) Canvas->Draw(r.Left, r.Top, Tile);
      else Canvas->StretchDraw(r, Tile);
    }
}

// On a printer: the picture, scaled once to the device pixels of one tile, becomes a pattern
// brush that fills the area in one repeating fill from its top-left corner, so a small picture
// over a page is one image in the document, not one per tile. False when one tile would be too
// large to compose (few tiles then cover the area).
bool TileOnPrinter(TGraphic* Picture, TCanvas* Canvas, const TRect& Rect, int Denominator,
                   int Numerator) {
  HDC dc = Canvas->Handle();
  int w = MulDiv(Picture->Width(), Numerator, Denominator);
  int h = MulDiv(Picture->Height(), Numerator, Denominator);
  // One tile's corners are converted from logical to device units, since the pattern brush repeats
  // in device pixels. The size is taken as a difference, so it holds wherever the origin lies.
  TPoint corners[2] = {TPoint(Rect.Left, Rect.Top), TPoint(Rect.Left + w, Rect.Top + h)};
  LPtoDP(dc, corners, 2);
  int dw = corners[1].X - corners[0].X, dh = corners[1].Y - corners[0].Y;
  // A mapping that flips an axis gives a negative size and also falls back to single tiles. The
  // product is taken in 64 bits because 50000 x 50000 would overflow an int. A tile of 4096 x 4096
  // is exactly at the limit and still composed.
  if (dw <= 0 || dh <= 0 || int64_t(dw) * dh > MaxComposedPixels) return false;
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(dw, dh);
  tile.Canvas()->StretchDraw(TRect(0, 0, dw, dh), Picture);
  HBRUSH brush = CreatePatternBrush(tile.Handle());
  if (!brush) return false;
  TPoint oldOrg;
  // The brush origin is in device units, so the converted corner is used; it makes the pattern
  // start at the area's corner instead of the page's.
  SetBrushOrgEx(dc, corners[0].X, corners[0].Y, &oldOrg);
  FillRect(dc, &Rect, brush);
  SetBrushOrgEx(dc, oldOrg.X, oldOrg.Y, nullptr);
  DeleteObject(brush);
  return true;
}

} // namespace

void DrawPicture(TGraphic* Picture, TCanvas* Canvas, const TRect& Rect, int Denominator,
                 int Numerator, TdxPicturePaintMode Mode) {
  if (!Picture || Picture->Empty() || Picture->Width() <= 0 || Picture->Height() <= 0) return;
  if (Denominator <= 0 || Numerator <= 0) return;
  bool printer = IsPrinterCanvas(Canvas);
  HDC dc = Canvas->Handle();
  // MulDiv rounds to the nearest whole number: a width of 101 at 1/2 becomes 51, and a width of 1
  // at 1/4 becomes 0.
  int w = MulDiv(Picture->Width(), Numerator, Denominator);
  int h = MulDiv(Picture->Height(), Numerator, Denominator);
  // On a printer everything counts as visible; the clip test is made for other canvases only.
  auto visible = [&](const TRect& R) { return printer || RectVisible(dc, &R); };
  switch (Mode) {
  case ppmCenter: {
    // A picture larger than Rect gets a negative offset and sticks out evenly: width 160 in 100
    // starts 30 to the left. Nothing here clips it.
    TRect r(Rect.Left + (Rect.Width() - w) / 2, Rect.Top + (Rect.Height() - h) / 2, 0, 0);
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    if (!visible(r)) return;
    if (Numerator == Denominator) Canvas->Draw(r.Left, r.Top, Picture);
    else Canvas->StretchDraw(r, Picture);
    break;
  }
  case ppmStretch:
    // Stretching takes its size from Rect alone; the scale plays no part.
    if (visible(Rect)) Canvas->StretchDraw(Rect, Picture);
    break;
  case ppmTile:
    if (w <= 0 || h <= 0) return;
    // False means nothing was drawn, so the tiles are then laid one by one.
    if (printer && TileOnPrinter(Picture, Canvas, Rect, Denominator, Numerator)) return;
    TileOver(Canvas, Rect, Picture, w, h, !printer);
    break;
  case ppmProportional: {
    TRect r = Rect;
    // Compares the two aspect ratios by cross-multiplying, in 64 bits and without rounding. For
    // Rect 200 x 100 and a picture of 50 x 50, 10000 >= 5000, so the height is filled: the width
    // becomes 100 and the left edge moves in by 50. In the other case the width is filled and the
    // height is centred.
    if (int64_t(Rect.Width()) * Picture->Height() >= int64_t(Picture->Width()) * Rect.Height()) {
      int pw = MulDiv(Picture->Width(), Rect.Height(), Picture->Height());
      r.Left = Rect.Left + (Rect.Width() - pw) / 2;
      r.Right = r.Left + pw;
    } else {
      int ph = MulDiv(Picture->Height(), Rect.Width(), Picture->Width());
      r.Top = Rect.Top + (Rect.Height() - ph) / 2;
      r.Bottom = r.Top + ph;
    }
    if (visible(r)) Canvas->StretchDraw(r, Picture);
    break;
  }
  }
}

// ---------------------------------------------------------------------------------------------

TdxBackground::TdxBackground()
    : FBrush(std::make_unique<TBrush>()), FPicture(std::make_unique<TBitmap>()) {
  // With these handlers, editing the brush or bitmap directly reports a change just as the setters
  // do.
  FBrush->SetOnChange(MakeEvent<&TdxBackground::BrushChanged>(this));
  FPicture->SetOnChange(MakeEvent<&TdxBackground::PictureChanged>(this));
}

TdxBackground::~TdxBackground() = default;

void TdxBackground::BrushChanged(TObject*) { DoChange(dxBkgBrushChanged); }
void TdxBackground::PictureChanged(TObject*) { DoChange(dxBkgPictureChanged); }

void TdxBackground::SetBkColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  DoChange(dxBkgColorChanged);
}

void TdxBackground::SetMode(TdxBackgroundMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  DoChange(dxBkgModeChanged);
}

void TdxBackground::SetPictureMode(TdxPicturePaintMode Value) {
  if (FPictureMode == Value) return;
  FPictureMode = Value;
  DoChange(dxBkgPictureModeChanged);
}

TBitmap* TdxBackground::Picture() {
  if (!FPicture) {
    FPicture = std::make_unique<TBitmap>();
    FPicture->SetOnChange(MakeEvent<&TdxBackground::PictureChanged>(this));
  }
  return FPicture.get();
}

void TdxBackground::SetPicture(TGraphic* Value) {
  TBitmap* picture = Picture();
  if (!Value) {
    // Null empties the bitmap but keeps the object, so a pointer got from Picture stays valid.
    picture->SetSize(0, 0);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Value)) {
    picture->Assign(bitmap);
  } else {
    // Any other kind of graphic is drawn at its own size into a 24-bit bitmap, since only pixels
    // are stored.
    TBitmap copy;
    copy.SetPixelFormat(pf24bit);
    copy.SetSize(Value->Width(), Value->Height());
    copy.Canvas()->Draw(0, 0, Value);
    picture->Assign(&copy);
  }
  picture->SetPixelFormat(pf24bit); // device-independent
}

// Assign calls this inside an update, so the changes made by the setters are held back and
// listeners get a single notice at the end, even if no value differed.
void TdxBackground::DoAssign(TdxBaseObject* Source) {
  inherited::DoAssign(Source);
  if (auto* source = dynamic_cast<TdxBackground*>(Source)) {
    SetBkColor(source->BkColor());
    SetBrush(source->Brush());
    SetMode(source->Mode());
    SetPictureMode(source->PictureMode());
    SetPicture(source->Picture());
  }
}

bool TdxBackground::IsEqual(const TdxBaseObject* Other) const {
  auto* other = dynamic_cast<const TdxBackground*>(Other);
  // Stricter than the inherited test, which would accept a descendant: both must be of exactly the
  // same class.
  if (!other || other->ClassType() != ClassType() || !inherited::IsEqual(Other)) return false;
  if (FBkColor != other->FBkColor || FMode != other->FMode || FPictureMode != other->FPictureMode ||
      FBrush->Color() != other->FBrush->Color() || FBrush->Style() != other->FBrush->Style())
    return false;
  TBitmap* a = FPicture.get();
  TBitmap* b = other->FPicture.get();
  // The sizes must match before the loop, which reads both bitmaps within the bounds of the first.
  // Two empty pictures are equal, as the loop does not run.
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) return false;
  return true;
}

// Tells whether a change alters what the current mode paints. The background colour matters only
// under a hatched brush, where it can show between the lines; a solid brush covers it and a clear
// one paints nothing. bmBrushBitmap always tiles, so a new picture mode concerns bmPicture alone.
bool TdxBackground::IsPaintingChange(int Flags) const {
  if (Flags & dxBkgModeChanged) return true;
  switch (FMode) {
  case bmBrush: {
    bool hatched = FBrush->Style() != bsSolid && FBrush->Style() != bsClear;
    return (Flags & dxBkgBrushChanged) || ((Flags & dxBkgColorChanged) && hatched);
  }
  case bmBrushBitmap: return (Flags & dxBkgPictureChanged) != 0;
  case bmPicture: return (Flags & (dxBkgPictureChanged | dxBkgPictureModeChanged)) != 0;
  case bmNone: return false;
  }
  return false;
}

void TdxBackground::DoChange(int Flags) {
  if (IsUpdateLocked()) return;
  // Stored before the event, so that it already describes this change while the handler runs.
  // During an update it keeps its earlier value.
  FIsPaintingChanged = IsPaintingChange(Flags);
  if (OnChange) OnChange(this, Flags);
}

void TdxBackground::LockUpdate(bool Locked) {
  if (!Locked) {
    // The counter is back at 0 here: the deferred change goes out.
    DoChange(dxBkgAllChanged);
  }
  // Called last, so OnChange reaches listeners before OnLockUpdate reports the release.
  inherited::LockUpdate(Locked);
}

void TdxBackground::DoApplyChanges(TdxBackground* Value) {
  if (OnApplyChanges) OnApplyChanges(this, Value);
}

void TdxBackground::DoApply() {
  if (OnApply) OnApply(this);
}

void TdxBackground::DoCustomDraw(TCanvas* Canvas, const TRect& Rect, bool& Done, int Denominator,
                                 int Numerator, int Stage) {
  if (OnCustomDraw) OnCustomDraw(this, Canvas, Rect, Done, Denominator, Numerator, Stage);
}

void TdxBackground::PaintEx(TCanvas* Canvas, const TRect& Rect, int Denominator, int Numerator) {
  bool done = false;
  // Stage 0 comes before the painting and stage 1 after it. Setting Done in stage 0 skips both the
  // painting and stage 1.
  DoCustomDraw(Canvas, Rect, done, Denominator, Numerator, 0);
  if (done) return;
  TBitmap* picture = FPicture.get();
  bool printer = IsPrinterCanvas(Canvas);
  switch (FMode) {
  case bmNone: break;
  case bmBrush: {
    if (FBrush->Style() == bsClear) break;
    HDC dc = Canvas->Handle();
    bool hatched = FBrush->Style() != bsSolid;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetBkColor(dc, ColorToRGB(FBkColor));
    // The canvas belongs to the caller, so its text background settings are put back even if
    // drawing raises.
    TScopeExit restore([&] {
      SetBkMode(dc, oldMode);
      ::SetBkColor(dc, oldColor);
    });
    if (hatched && printer) {
      // The hatch on its background colour, 8 x 8, filled over the area as one pattern brush.
      TBitmap cell;
      cell.SetPixelFormat(pf24bit);
      cell.SetSize(8, 8);
      // The colour is laid first and the hatch over it with transparent gaps; in the reverse order
      // the colour would cover the hatch.
      cell.Canvas()->Brush()->SetColor(FBkColor);
      cell.Canvas()->FillRect(TRect(0, 0, 8, 8));
      SetBkMode(cell.Canvas()->Handle(), TRANSPARENT);
      cell.Canvas()->Brush()->Assign(FBrush.get());
      cell.Canvas()->FillRect(TRect(0, 0, 8, 8));
      HBRUSH pattern = CreatePatternBrush(cell.Handle());
      TPoint oldOrg;
      SetBrushOrgEx(dc, Rect.Left, Rect.Top, &oldOrg);
      FillRect(dc, &Rect, pattern);
      SetBrushOrgEx(dc, oldOrg.X, oldOrg.Y, nullptr);
      DeleteObject(pattern);
    } else {
      TBrush saved;
      saved.Assign(Canvas->Brush());
      TScopeExit restoreBrush([&] { Canvas->Brush()->Assign(&saved); });
      Canvas->Brush()->Assign(FBrush.get());
      Canvas->FillRect(Rect);
    }
    break;
  }
  case bmBrushBitmap:
  case bmPicture: {
    if (picture->Empty()) break;
    // Off the printer, a tiled picture of at most 8 x 8 is filled as a bitmap brush, at its own
    // size without the scale. One of 9 x 8 already goes through DrawPicture.
    bool small = picture->Width() <= 8 && picture->Height() <= 8;
    bool brushFill = !printer && small && (FMode == bmBrushBitmap || FPictureMode == ppmTile);
    if (brushFill) {
      TBrush saved;
      saved.Assign(Canvas->Brush());
      TScopeExit restore([&] { Canvas->Brush()->Assign(&saved); });
      Canvas->Brush()->SetBitmap(picture);
      Canvas->FillRect(Rect);
    } else {
      DrawPicture(picture, Canvas, Rect, Denominator, Numerator,
                  FMode == bmBrushBitmap ? ppmTile : FPictureMode);
    }
    break;
  }
  }
  // Reached in every mode, also when bmNone, a clear brush or an empty picture painted nothing, so
  // a handler can rely on stage 1 unless it set Done.
  DoCustomDraw(Canvas, Rect, done, Denominator, Numerator, 1);
}

bool TdxBackground::EditBackground(TdxBackground* Background) {
  auto dialog = dxPSDialogs().ShowFillEffectsDialog;
  // Without an installed dialog or without a background the answer is false and nothing is opened.
  return dialog && Background && dialog(Background);
}
