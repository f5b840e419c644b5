#pragma once

#include <memory>
// The graphics classes of the class library: fonts, brushes and pens as persistent objects
// owning their handles, the canvas drawing through a DC, and the graphics (bitmap, icon,
// metafile) with the picture that holds any of them and its file-format registry.

#include "platform/classes/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"

class TStream;
class TCanvas;
class TBitmap;

DECLARE_EXCEPTION(EInvalidGraphic, Exception)
DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
DECLARE_ENUM_TYPEINFO(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
DECLARE_ENUM_TYPEINFO(TFontPitch, fpDefault, fpVariable, fpFixed)
using TFontCharset = Byte;
using TFontName = AnsiString;

enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
DECLARE_ENUM_TYPEINFO(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal,
                      bsBDiagonal, bsCross, bsDiagCross)
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
DECLARE_ENUM_TYPEINFO(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear,
                      psInsideFrame)
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
DECLARE_ENUM_TYPEINFO(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
                      pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask,
                      pmNotMask, pmXor, pmNotXor)

using TCopyMode = DWORD;
constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                    cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY,
                    cmNotSrcErase = NOTSRCERASE, cmPatCopy = PATCOPY, cmPatInvert = PATINVERT,
                    cmPatPaint = PATPAINT, cmSrcAnd = SRCAND, cmSrcCopy = SRCCOPY,
                    cmSrcErase = SRCERASE, cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT,
                    cmWhiteness = WHITENESS;

// ---------------------------------------------------------------------------------------------
// Fonts, brushes, pens: a description whose handle is made on demand and dropped on change.
class TGraphicsObject : public TPersistent {
  DECLARE_CLASS(TGraphicsObject, TPersistent)
public:
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
  virtual void Changed();

private:
  TNotifyEvent FOnChange;
};

class TFont : public TGraphicsObject {
  DECLARE_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  HFONT Handle();
  void SetHandle(HFONT Value); // takes the description of Value (the handle stays the caller's)
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Height in pixels: negative = character height, as in LOGFONT.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // Size in points: -Height * 72 / PixelsPerInch, rounded.
  Integer Size() const;
  void SetSize(Integer Value);
  const TFontName& Name() const { return FName; }
  void SetName(const TFontName& Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  Integer Orientation() const { return FOrientation; } // tenths of a degree
  void SetOrientation(Integer Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }

protected:
  void Changed() override;

private:
  friend class TCanvas; // keeps a font selected whose handle a change kept
  void FreeHandle();
  HFONT FHandle;
  TColor FColor = clWindowText;
  Integer FHeight = -11;
  TFontName FName = "MS Sans Serif";
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  Integer FOrientation = 0;
  Integer FPixelsPerInch = 96;
};

class TBrush : public TGraphicsObject {
  DECLARE_CLASS(TBrush, TGraphicsObject)
public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* Source) override;
  HBRUSH Handle();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned); the brush tiles the whole bitmap. Null: none.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);

protected:
  void Changed() override;

private:
  void FreeHandle();
  HBRUSH FHandle;
  // The last two solid brushes made and the colours they paint, the latest first: a brush
  // switched to clear for a text and back, or between two colours (a cell's background and its
  // borders), takes them again instead of making and freeing one each time.
  HBRUSH FSolidHandles[2] = {};
  COLORREF FSolidRgbs[2] = {};
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

class TPen : public TGraphicsObject {
  DECLARE_CLASS(TPen, TGraphicsObject)
public:
  TPen();
  ~TPen() override;
  void Assign(TPersistent* Source) override;
  HPEN Handle();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

protected:
  void Changed() override;

private:
  void FreeHandle();
  HPEN FHandle;
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
};

// ---------------------------------------------------------------------------------------------
class TGraphic;

enum TCanvasStates { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = Set<TCanvasStates>;

class TCanvas : public TPersistent {
  DECLARE_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  ~TCanvas() override;

  // The DC; made by CreateHandle when there is none (EInvalidOperation "Canvas does not allow
  // drawing" for a canvas that cannot make one).
  HDC Handle();
  // The same DC without the font, pen and brush selected: for what reads or sets its state
  // alone (clip region, origin), so that a changed brush is not realised for nothing.
  HDC StateHandle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return bool(FHandle); }

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  TRect ClipRect();
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);
  Integer TextFlags() const { return FTextFlags; }
  void SetTextFlags(Integer Value) { FTextFlags = Value; }

  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  void DrawFocusRect(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void LineTo(int X, int Y);
  void MoveTo(int X, int Y);
  void Polygon(const TPoint* Points, int Count);
  void Polyline(const TPoint* Points, int Count);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  TSize TextExtent(const AnsiString& Text);
  int TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }
  int TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
  void TextOut(int X, int Y, const AnsiString& Text);
  void TextRect(const TRect& Rect, int X, int Y, const AnsiString& Text);
  void Refresh(); // deselects the objects; they are selected again on the next drawing
  void Lock() {}
  void Unlock() {}

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = Value; }

protected:
  HDC RawHandle() const { return FHandle; } // without realising the objects
  virtual void CreateHandle();
  virtual void Changed();
  virtual void Changing();
  void RequiredState(TCanvasState ReqState);
  void DeselectHandles();

private:
  void FontChanged(TObject* Sender);
  void PenChanged(TObject* Sender);
  void BrushChanged(TObject* Sender);
  HDC FHandle;
  TCanvasState FState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  Integer FTextFlags = 0;
  TNotifyEvent FOnChange, FOnChanging;
  HGDIOBJ FOldFont, FOldPen, FOldBrush;
  HFONT FSelectedFont = nullptr; // the font's handle as RequiredState selected it
};

// A canvas on a control's client area. The windowing layer installs the functions that give a
// control its DC and take it back; the canvas asks for the DC on first drawing and gives it back
// in FreeHandle (and when the control changes).
class TControlCanvas : public TCanvas {
  DECLARE_CLASS(TControlCanvas, TCanvas)
public:
  using TGetDC = HDC (*)(TObject* Control);
  using TReleaseDC = void (*)(TObject* Control, HDC DC);
  static void SetDCProvider(TGetDC Get, TReleaseDC Release);

  ~TControlCanvas() override;
  TObject* Control() const { return FControl; }
  void SetControl(TObject* Value);
  void FreeHandle();
  void UpdateTextFlags() {}

protected:
  void CreateHandle() override;

private:
  TObject* FControl = nullptr;
  HDC FDeviceContext;
};

// ---------------------------------------------------------------------------------------------
class TGraphic : public TPersistent {
  DECLARE_CLASS(TGraphic, TPersistent)
public:
  virtual bool Empty() const = 0;
  virtual Integer Width() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual Integer Height() const = 0;
  virtual void SetHeight(Integer Value) = 0;
  // Reads the whole rest of the stream: the picture data and nothing after it. EInvalidGraphic
  // when the data cannot be read; the graphic is then unchanged.
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Draws the graphic scaled into Rect (the canvas calls it).
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

protected:
  virtual void Changed(TObject* Sender);
  bool FTransparent = false;

private:
  bool FModified = false;
  TNotifyEvent FOnChange;
};
using TGraphicClass = TClassRef<TGraphic>;

enum TPixelFormat {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
enum TTransparentMode { tmAuto, tmFixed };

class TBitmapCanvas;

// Pixels live in a 32-bit surface whatever PixelFormat says; PixelFormat is what SaveToStream
// writes. ScanLine rows are 32-bit BGRA (blue first), top row first.
class TBitmap : public TGraphic {
  DECLARE_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  void SetSize(Integer AWidth, Integer AHeight); // keeps the pixels that stay inside
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromResourceName(int Instance, const AnsiString& ResName);
  void LoadFromResourceID(int Instance, int ResID);
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  TCanvas* Canvas();
  HBITMAP Handle();
  void SetHandle(HBITMAP Value); // takes ownership
  HBITMAP ReleaseHandle();
  bool HandleAllocated() const { return bool(FHandle); }
  void Dormant() {}
  void FreeImage() {}
  void Mask(TColor TransparentColor);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value);
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  void* ScanLine(int Row);
  // Writes the pixels as a PNG file (screenshots, test output). EInvalidGraphicOperation when
  // the file cannot be written; no half file is left under the name.
  void SaveToPNGFile(const AnsiString& FileName);
  // Stored in form descriptions (a glyph) as "Data": the 32-bit length of the BMP data, then
  // the data; a length of 0 reads as an empty bitmap.
  void DefineProperties(TFiler* Filer) override;

protected:
  void Changed(TObject* Sender) override;

private:
  void NeedHandle();
  HBITMAP FHandle;
  Integer FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  std::unique_ptr<TBitmapCanvas> FCanvas;
  friend class TBitmapCanvas;
};

// Icons: a colour image and a mask (set bits transparent), or colour with alpha.
struct ICONINFO {
  BOOL fIcon = 1;
  DWORD xHotspot = 0, yHotspot = 0;
  HBITMAP hbmMask, hbmColor;
};
HICON CreateIconIndirect(const ICONINFO* Info); // copies the bitmaps
BOOL GetIconInfo(HICON Icon, ICONINFO* Info);   // new bitmaps, the caller's to delete
HICON CopyIcon(HICON Icon);

class TIcon : public TGraphic {
  DECLARE_CLASS(TIcon, TGraphic)
public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return !FHandle; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override;
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  HICON Handle() const { return FHandle; }
  void SetHandle(HICON Value); // takes ownership
  HICON ReleaseHandle();

private:
  HICON FHandle;
  Integer FWidth = 0, FHeight = 0;
};

// A metafile (WMF, placeable or not, or EMF) is kept as its bytes and written back unchanged;
// drawing plays its records so that its frame fills the rectangle. Its size is the frame's at 96
// pixels per inch; a header whose frame does not fit the integer range raises EInvalidGraphic.
class TMetafile : public TGraphic {
  DECLARE_CLASS(TMetafile, TGraphic)
public:
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FData.empty(); }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override { FWidth = Value; }
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override { FHeight = Value; }
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  const std::string& Data() const { return FData; }

private:
  std::string FData;
  Integer FWidth = 0, FHeight = 0;
};

// ---------------------------------------------------------------------------------------------
class TPicture : public TPersistent {
  DECLARE_CLASS(TPicture, TPersistent)
public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(TGraphic* Value); // copies Value (a new graphic of its class, assigned)
  // The graphic as a bitmap: replaces another kind of graphic by an empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  TIcon* Icon();
  void SetIcon(TIcon* Value) { SetGraphic(Value); }
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // By extension, through the registry; EInvalidGraphic "Unknown picture file extension (.xyz)"
  // otherwise. The picture keeps its graphic when the file cannot be read.
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Stored in form descriptions as "Data": the graphic's class name (a length byte and the
  // name), then a bitmap's or JPEG picture's 32-bit length and data, or another graphic's whole
  // stream data; a length of 0 (or no data) reads as an empty graphic of the class. A picture
  // without a graphic stores nothing. Unknown classes and unreadable data raise
  // EInvalidGraphic and leave the picture as it was.
  void DefineProperties(TFiler* Filer) override;

  static void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                 TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass GraphicClass);
  static TGraphicClass GraphicClassForExtension(const AnsiString& Extension); // null: unknown
  static void RegisterClipboardFormat(Word Format, TGraphicClass GraphicClass);
  static TGraphicClass GraphicClassForClipboardFormat(Word Format);
  // "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..." for the file dialogs.
  static AnsiString GraphicFilter(TClass GraphicClass); // "" for a class no format inherits from

protected:
  virtual void Changed(TObject* Sender);

private:
  void GraphicChanged(TObject* Sender);
  void Replace(std::unique_ptr<TGraphic> NewGraphic);
  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
};

// The graphic whose stream data (BMP, ICO, JPEG ...) is Data: chosen by the content.
TGraphic* CreateGraphicFromData(const std::string& Data);

// Writes the pixels of a DC's rectangle as a PNG file.
void SaveDCToPNGFile(HDC DC, const TRect& Rect, const AnsiString& FileName);
