// TGraphicsObject, TFont, TBrush, TPen, TCanvas and TControlCanvas.

#include "platform/gdi/Graphics.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdi/Gdi_internal.h"

// ---------------------------------------------------------------------------------------------
IMPLEMENT_CLASS(TGraphicsObject, TPersistent)
IMPLEMENT_CLASS(EInvalidGraphic, Exception)
IMPLEMENT_CLASS(EInvalidGraphicOperation, Exception)

void TGraphicsObject::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TFont
BEGIN_PUBLISHED(TFont, TGraphicsObject)
  PUBLISH_PROPERTY(Charset)
  PUBLISH_PROPERTY_AS(Color, ColorTypeInfo)
  PUBLISH_PROPERTY(Height)
  PUBLISH_PROPERTY(Name)
  PUBLISH_PROPERTY(Pitch)
  PUBLISH_PROPERTY_NOT_STORED(Size)
  PUBLISH_PROPERTY(Style)
END_PUBLISHED(TFont, TGraphicsObject)

TFont::TFont() = default;
TFont::~TFont() { FreeHandle(); }

void TFont::FreeHandle() {
  if (FHandle) DeleteObject(FHandle); // deferred by the DC layer while still selected
  FHandle = nullptr;
}

// The handle goes before the notification: TCanvas::FontChanged tells a real change from a mere
// colour change by whether the handle survived.
void TFont::Changed() {
  FreeHandle();
  inherited::Changed();
}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = ClassCast<TFont>(Source)) {
    if (f == this) return;
    // The source's pixel height is rescaled to this font's own resolution, which the assignment
    // leaves alone: -11 at 96 pixels per inch becomes -14 at 120. A height of 0, or a target
    // resolution of 0, takes the height as it is.
    const Integer height = f->FHeight == 0 || FPixelsPerInch == 0
                               ? f->FHeight
                               : MulDiv(f->FHeight, FPixelsPerInch, f->FPixelsPerInch);
    // An assignment always notifies; a font that describes the same typeface keeps its handle,
    // so that a canvas selects the same font again and nothing is realised anew.
    if (height == FHeight && f->FName == FName && f->FStyle == FStyle && f->FCharset == FCharset &&
        f->FPitch == FPitch && f->FOrientation == FOrientation) {
      FColor = f->FColor;
      inherited::Changed();
      return;
    }
    FColor = f->FColor;
    FHeight = height;
    FName = f->FName;
    FStyle = f->FStyle;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONT lf;
    lf.lfHeight = FHeight;
    // Both angles get the same value, so the characters turn together with their base line.
    lf.lfEscapement = lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfPitchAndFamily = FPitch == fpFixed      ? FIXED_PITCH
                          : FPitch == fpVariable ? VARIABLE_PITCH
                                                 : DEFAULT_PITCH;
    std::strncpy(lf.lfFaceName, FName.c_str(), 31);
    FHandle = CreateFontIndirect(&lf);
  }
  return FHandle;
}

void TFont::SetHandle(HFONT Value) {
  LOGFONT lf;
  // When Value cannot be described as a font, the current description stays and nobody is
  // notified.
  if (!GetObject(Value, sizeof(lf), &lf)) return;
  FHeight = lf.lfHeight;
  FName = lf.lfFaceName;
  FStyle.Clear();
  // The weight is reduced to bold or not: a font of weight 600 counts as bold, and Handle then
  // asks for FW_BOLD.
  if (lf.lfWeight >= FW_SEMIBOLD) FStyle.Include(fsBold);
  if (lf.lfItalic) FStyle.Include(fsItalic);
  if (lf.lfUnderline) FStyle.Include(fsUnderline);
  if (lf.lfStrikeOut) FStyle.Include(fsStrikeOut);
  FCharset = lf.lfCharSet;
  FOrientation = lf.lfEscapement;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (!SetIfChanged(FColor, Value)) return;
  inherited::Changed(); // the handle does not depend on the colour
}
void TFont::SetHeight(Integer Value) {
  if (!SetIfChanged(FHeight, Value)) return;
  Changed();
}
// The default height of -11 at 96 pixels per inch gives 8.25, so 8 points; SetSize(8) computes
// 10.67 and comes back to -11.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }
void TFont::SetName(const TFontName& Value) {
  // An empty name is ignored, so the font keeps the typeface it had.
  if (FName == Value || Value.empty()) return;
  FName = Value;
  Changed();
}
void TFont::SetStyle(TFontStyles Value) {
  if (!SetIfChanged(FStyle, Value)) return;
  Changed();
}
void TFont::SetCharset(TFontCharset Value) {
  if (!SetIfChanged(FCharset, Value)) return;
  Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (!SetIfChanged(FPitch, Value)) return;
  Changed();
}
void TFont::SetOrientation(Integer Value) {
  if (!SetIfChanged(FOrientation, Value)) return;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TBrush
BEGIN_PUBLISHED(TBrush, TGraphicsObject)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clWhite, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Style, bsSolid)
END_PUBLISHED(TBrush, TGraphicsObject)

TBrush::TBrush() = default;
// FreeHandle runs first because it compares FHandle with the two kept solid brushes; those are
// then deleted here, once each.
TBrush::~TBrush() {
  FreeHandle();
  for (HBRUSH h : FSolidHandles)
    if (h) DeleteObject(h);
}
void TBrush::FreeHandle() {
  // A solid FHandle is only an alias of an entry in FSolidHandles. Deleting it here would leave a
  // dead handle in the cache for the next Handle call to return.
  if (FHandle && FHandle != FSolidHandles[0] && FHandle != FSolidHandles[1]) DeleteObject(FHandle);
  FHandle = nullptr;
}
void TBrush::Changed() {
  FreeHandle();
  inherited::Changed();
}
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Only the pointer is taken over, so both brushes then tile the same bitmap, which has to
    // outlive its use by either.
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// Picks the handle in a fixed order: a bitmap that is not empty wins over any style, even bsClear;
// then come the stock hollow brush, the two kept solid brushes and, for the hatches, a new brush.
// The result stays in FHandle until Changed drops it.
HBRUSH TBrush::Handle() {
  if (!FHandle) {
    if (FStyle == bsClear && !(FBitmap && !FBitmap->Empty())) {
      // The hollow brush is the stock one: a canvas switching between a fill and a clear brush
      // for its texts makes and frees no brush for it.
      FHandle = HBRUSH(GetStockObject(NULL_BRUSH));
    } else if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else if (FStyle == bsSolid) {
      // The cache is keyed by the resolved RGB value, so two TColor values that resolve to the
      // same colour share one brush.
      const COLORREF rgb = ColorToRGB(FColor);
      // Painting red, blue, red makes two brushes: blue pushes red into the second slot, and the
      // second red swaps it back to the front. A following green brings blue to the front by the
      // same swap, deletes it and takes its slot, while red stays behind it.
      if (!FSolidHandles[0] || FSolidRgbs[0] != rgb) {
        // The older one moves behind the latest, or is made again in its place.
        std::swap(FSolidHandles[0], FSolidHandles[1]);
        std::swap(FSolidRgbs[0], FSolidRgbs[1]);
        if (!FSolidHandles[0] || FSolidRgbs[0] != rgb) {
          if (FSolidHandles[0]) DeleteObject(FSolidHandles[0]); // deferred while still selected
          LOGBRUSH lb;
          lb.lbStyle = BS_SOLID;
          lb.lbColor = rgb;
          lb.lbHatch = 0;
          FSolidHandles[0] = CreateBrushIndirect(&lb);
          FSolidRgbs[0] = rgb;
        }
      }
      FHandle = FSolidHandles[0];
    } else {
      LOGBRUSH lb;
      lb.lbColor = ColorToRGB(FColor);
      switch (FStyle) {
      case bsSolid: lb.lbStyle = BS_SOLID; break;
      case bsClear: lb.lbStyle = BS_NULL; break;
      default:
        lb.lbStyle = BS_HATCHED;
        // The hatched styles follow each other in the order of the GDI hatch constants: bsCross is
        // 6 and bsHorizontal 2, which gives 4, HS_CROSS. A style inserted among them would shift
        // the patterns.
        lb.lbHatch = int(FStyle) - int(bsHorizontal);
        break;
      }
      FHandle = CreateBrushIndirect(&lb);
    }
  }
  return FHandle;
}
void TBrush::SetColor(TColor Value) {
  // Setting a colour also turns a clear brush solid, so even the colour it already has must go
  // through while the style is bsClear.
  if (FColor == Value && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (!SetIfChanged(FStyle, Value)) return;
  Changed();
}
void TBrush::SetBitmap(TBitmap* Value) {
  // There is no test for the same pointer: setting a bitmap again drops the handle, and the next
  // Handle call builds the pattern anew.
  FBitmap = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TPen
BEGIN_PUBLISHED(TPen, TGraphicsObject)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clBlack, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(Mode, pmCopy)
  PUBLISH_PROPERTY_DEFAULT(Style, psSolid)
  PUBLISH_PROPERTY_DEFAULT(Width, 1)
END_PUBLISHED(TPen, TGraphicsObject)

TPen::TPen() = default;
TPen::~TPen() { FreeHandle(); }
void TPen::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}
void TPen::Changed() {
  FreeHandle();
  inherited::Changed();
}
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FMode = p->FMode;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    Changed();
    return;
  }
  inherited::Assign(Source);
}
HPEN TPen::Handle() {
  // The style is passed as its number, so TPenStyle has to keep the order of the PS_ constants;
  // psClear, 5, is PS_NULL.
  if (!FHandle) FHandle = CreatePen(int(FStyle), FWidth, ColorToRGB(FColor));
  return FHandle;
}
void TPen::SetColor(TColor Value) {
  if (!SetIfChanged(FColor, Value)) return;
  Changed();
}
// The notification makes the canvas clear csPenValid, and its next RequiredState sets the new
// raster operation along with the same pen handle.
void TPen::SetMode(TPenMode Value) {
  if (!SetIfChanged(FMode, Value)) return;
  inherited::Changed(); // the mode is DC state, not part of the handle
}
void TPen::SetStyle(TPenStyle Value) {
  if (!SetIfChanged(FStyle, Value)) return;
  Changed();
}
void TPen::SetWidth(Integer Value) {
  // A negative width is ignored without an error; 0 is accepted.
  if (FWidth == Value || Value < 0) return;
  FWidth = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TCanvas
IMPLEMENT_CLASS(TCanvas, TPersistent)

namespace {
// Indexed by TPenMode, so the entries must stay in the order of that enum: pmCopy is 4 and finds
// R2_COPYPEN.
const int PenModeToRop2[16] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                               R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                               R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                               R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
}

// The canvas listens to its three objects, so that a change made directly through Font(), Pen() or
// Brush() also invalidates what is selected in the DC.
TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  FFont->SetOnChange(MakeEvent<&TCanvas::FontChanged>(this));
  FPen->SetOnChange(MakeEvent<&TCanvas::PenChanged>(this));
  FBrush->SetOnChange(MakeEvent<&TCanvas::BrushChanged>(this));
}

TCanvas::~TCanvas() {
  // The DC gets its original objects back while the font, pen and brush still exist; only then may
  // these delete their handles.
  SetHandle(nullptr);
  FFont.reset();
  FPen.reset();
  FBrush.reset();
}

// The base canvas has no source for a DC, so RequiredState throws unless SetHandle gave it one. An
// override is expected to deliver its DC through SetHandle, as TControlCanvas does.
void TCanvas::CreateHandle() {}

// The handle comes with the font, pen and brush selected, so that API calls on it draw with
// the canvas's objects.
HDC TCanvas::Handle() {
  Changing();
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

HDC TCanvas::StateHandle() {
  RequiredState({csHandleValid});
  return FHandle;
}

void TCanvas::DeselectHandles() {
  // What is still selected has its old object kept (a changed brush stays selected too).
  if (FHandle) {
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
    if (FOldFont) SelectObject(FHandle, FOldFont);
  }
  FOldPen = FOldBrush = FOldFont = nullptr;
  // csHandleValid stays set: the DC remains in use, and the next RequiredState selects the objects
  // again.
  FState -= TCanvasState{csPenValid, csBrushValid, csFontValid};
}

void TCanvas::SetHandle(HDC Value) {
  // Setting the DC already in use changes nothing, so its selected objects stay selected.
  if (FHandle == Value) return;
  if (FHandle) {
    // Must come before FHandle is replaced, since the old objects belong to the DC that is being
    // left.
    DeselectHandles();
    FState.Exclude(csHandleValid);
  }
  FHandle = Value;
  if (FHandle) {
    FState.Include(csHandleValid);
    // The remembered pen position is carried over, so a LineTo after a change of DC continues from
    // the same point.
    MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
  }
}

void TCanvas::Refresh() { DeselectHandles(); }

// Brings the DC up to the state a drawing call needs. Only the parts missing from FState are
// realised, so repeated drawing with unchanged objects returns at once. It throws
// EInvalidOperation when no DC can be had, before anything is selected.
void TCanvas::RequiredState(TCanvasState ReqState) {
  TCanvasState needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    if (!FHandle) CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    // CreateHandle changes FState through SetHandle, so what is still needed has to be worked out
    // again.
    needed = ReqState - FState;
  }
  HDC dc = FHandle;
  if (needed.Contains(csFontValid)) {
    // Remembered so that FontChanged can recognise the font that is really selected in the DC.
    FSelectedFont = FFont->Handle();
    HGDIOBJ old = SelectObject(dc, FSelectedFont);
    if (!FOldFont) FOldFont = old;
    // The text colour is DC state that csFontValid covers as well; FontChanged therefore has to
    // set it itself when it keeps the flag.
    SetTextColor(dc, ColorToRGB(FFont->Color()));
    FState.Include(csFontValid);
  }
  if (needed.Contains(csPenValid)) {
    HGDIOBJ old = SelectObject(dc, FPen->Handle());
    if (!FOldPen) FOldPen = old;
    // The raster operation belongs to csPenValid, which is why a change of mode alone must reach
    // PenChanged.
    SetROP2(dc, PenModeToRop2[FPen->Mode()]);
    FState.Include(csPenValid);
  }
  if (needed.Contains(csBrushValid)) {
    // A brush changed while selected stays selected until its new handle is (a handle freed
    // meanwhile is deleted by the DC layer once deselected); the same handle again stays.
    HGDIOBJ old = SelectObject(dc, FBrush->Handle());
    // Only the first object displaced is the DC's own. After a brush change, old is this canvas's
    // previous brush, and keeping that one would make DeselectHandles restore the wrong object.
    if (!FOldBrush) FOldBrush = old;
    COLORREF c = ColorToRGB(FBrush->Color());
    // A brush colour that still reads as clNone or clDefault after conversion gives a white text
    // background.
    SetBkColor(dc, c == COLORREF(clNone) || c == COLORREF(clDefault) ? 0xFFFFFF : c);
    // Only a solid brush paints behind text; with a clear or hatched one the pixels between the
    // strokes stay as they were.
    SetBkMode(dc, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    FState.Include(csBrushValid);
  }
}

void TCanvas::FontChanged(TObject*) {
  // A font that is not selected needs nothing undone: the next RequiredState reads it as it is
  // then.
  if (!FState.Contains(csFontValid)) return;
  // The same typeface assigned again (a grid's cells each assign their font) keeps its handle:
  // the font stays selected and only its colour is set, instead of the font deselected and
  // selected again.
  if (FHandle && FFont->FHandle && FFont->FHandle == FSelectedFont) {
    SetTextColor(FHandle, ColorToRGB(FFont->Color()));
    return;
  }
  FState.Exclude(csFontValid);
  // The DC's own font goes back in, which releases the changed one, and FOldFont is cleared so
  // that the next selection records it afresh.
  if (FHandle && FOldFont) SelectObject(FHandle, FOldFont), FOldFont = nullptr;
}
void TCanvas::PenChanged(TObject*) {
  if (FState.Contains(csPenValid)) {
    FState.Exclude(csPenValid);
    if (FHandle && FOldPen) SelectObject(FHandle, FOldPen), FOldPen = nullptr;
  }
}
void TCanvas::BrushChanged(TObject*) { FState.Exclude(csBrushValid); }

void TCanvas::Changing() {
  if (FOnChanging) FOnChanging(this);
}
void TCanvas::Changed() {
  if (FOnChange) FOnChange(this);
}

TPoint TCanvas::PenPos() {
  // Calls made on the DC from outside may have moved its position, so the DC is asked first;
  // without one, the remembered point is the answer.
  if (FHandle) GetCurrentPositionEx(FHandle, &FPenPos);
  return FPenPos;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  TRect r;
  GetClipBox(FHandle, &r);
  return r;
}

TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  COLORREF c = GetPixel(FHandle, X, Y);
  // GetPixel fails for a point outside the clip region, and the caller then gets -1 in place of a
  // colour.
  return c == CLR_INVALID ? TColor(-1) : TColor(c);
}
void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}

// Runs one drawing call between the two notifications. If RequiredState throws, neither Call nor
// Changed happens. The state sets at the uses stand in parentheses because the preprocessor would
// otherwise split them at their commas. It expands to several statements, so it cannot be the body
// of an if without braces.
#define CANVAS_DRAW(State, Call)                                                                   \
  Changing();                                                                                      \
  RequiredState(State);                                                                            \
  Call;                                                                                            \
  Changed();

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  // An arc is not filled, so no brush is asked for, unlike in Chord and Pie.
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid}),
              ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4))
}
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
              ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4))
}
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
              ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4))
}
void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
              ::Ellipse(FHandle, X1, Y1, X2, Y2))
}
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
              ::Rectangle(FHandle, X1, Y1, X2, Y2))
}
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
              ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3))
}
void TCanvas::FillRect(const TRect& Rect) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}),
              ::FillRect(FHandle, &Rect, FBrush->Handle()))
}
void TCanvas::FrameRect(const TRect& Rect) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}),
              ::FrameRect(FHandle, &Rect, FBrush->Handle()))
}
void TCanvas::DrawFocusRect(const TRect& Rect) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}), ::DrawFocusRect(FHandle, &Rect))
}
void TCanvas::LineTo(int X, int Y) {
  // The brush is required although a line has no fill: it sets the background colour and mode,
  // which GDI uses for the gaps of dashed and dotted pens.
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::LineTo(FHandle, X, Y))
  FPenPos = TPoint(X, Y);
}
void TCanvas::MoveTo(int X, int Y) {
  // Moving draws nothing, so there are no notifications and no pen is realised.
  RequiredState({csHandleValid});
  ::MoveToEx(FHandle, X, Y, nullptr);
  FPenPos = TPoint(X, Y);
}
void TCanvas::Polygon(const TPoint* Points, int Count) {
  CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
              ::Polygon(FHandle, Points, Count))
}
void TCanvas::Polyline(const TPoint* Points, int Count){
    CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                ::Polyline(FHandle, Points, Count))}

TSize TCanvas::TextExtent(const AnsiString& Text) {
  RequiredState({csHandleValid, csFontValid});
  TSize s;
  GetTextExtentPoint32(FHandle, Text.data(), int(Text.size()), &s);
  return s;
}

void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ::ExtTextOut(FHandle, X, Y, 0, nullptr, Text.data(), int(Text.size()), nullptr);
  TSize s;
  GetTextExtentPoint32(FHandle, Text.data(), int(Text.size()), &s);
  // The pen ends up behind the text, as a next TextOut would need it: text 30 pixels wide written
  // at X 10 leaves it at X 40. TextRect does not move it.
  MoveTo(X + s.cx, Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // Unless the brush is clear, the whole of Rect is filled before the text is drawn, with the
  // background colour that RequiredState took from the brush and not with a hatch or pattern.
  UINT options = ETO_CLIPPED | (FBrush->Style() != bsClear ? UINT(ETO_OPAQUE) : 0u);
  ::ExtTextOut(FHandle, X, Y, options, &Rect, Text.data(), int(Text.size()), nullptr);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  // The brush must be selected for copy modes that combine it with the pixels, such as cmPatPaint.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The source's FHandle is read directly below, so its DC has to be made first. Its canvas raises
  // no OnChanging for being read.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  ::StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle,
               Source.Left, Source.Top, Source.Width(), Source.Height(), FCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  // The bitmap with pixels of Color replaced by the brush.
  Changing();
  // The fill has to precede the copy: TransparentBlt leaves out the pixels of Color, and the brush
  // painted here shows through at those places.
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(FHandle, &Dest, FBrush->Handle());
  HDC src = Bitmap->Canvas()->Handle();
  ::TransparentBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left,
                   Source.Top, Source.Width(), Source.Height(), ColorToRGB(Color));
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  // A null or empty graphic returns before Changing, so it raises no event and makes no DC.
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Rect);
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TControlCanvas
IMPLEMENT_CLASS_FACTORY(TControlCanvas, TCanvas)

namespace {
// One pair of functions serves every control canvas. Until it is installed, CreateHandle makes no
// DC and drawing throws EInvalidOperation.
TControlCanvas::TGetDC ControlGetDC = nullptr;
TControlCanvas::TReleaseDC ControlReleaseDC = nullptr;
} // namespace

void TControlCanvas::SetDCProvider(TGetDC Get, TReleaseDC Release) {
  ControlGetDC = Get;
  ControlReleaseDC = Release;
}

// The base destructor only deselects the objects; the DC has to be given back here, while FControl
// and FDeviceContext still exist.
TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TObject* Value) {
  if (FControl == Value) return;
  // Comes before the assignment, because the DC must be returned in the name of the control it was
  // obtained for.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::CreateHandle() {
  // Returning without a DC is reported by RequiredState, which finds FHandle still null and
  // throws.
  if (!FControl || !ControlGetDC) return;
  FDeviceContext = ControlGetDC(FControl);
  SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle() {
  // FDeviceContext is set only by CreateHandle, so a DC that was merely passed to SetHandle is not
  // released here.
  if (!FDeviceContext) return;
  // Deselects the canvas's objects first, so that the DC goes back to the provider holding its
  // original ones.
  SetHandle(nullptr);
  if (ControlReleaseDC) ControlReleaseDC(FControl, FDeviceContext);
  FDeviceContext = nullptr;
}
