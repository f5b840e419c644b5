#pragma once
// The border control (a windowless control showing only the border stack) and the LED display:
// a text in 6 x 7 square dots drawn from a built-in 5 x 7 font, optionally scrolling sideways.
//
// The dot-matrix drawing is available as canvas routines too (PaintLEDCharCell, PaintLEDText) so
// that other surfaces draw exactly what the control draws.

#include "controls/panels/RzCommon.h"
#include "platform/forms/Controls.h"

class TTimer;

// ---------------------------------------------------------------------------------------------
// Dot-matrix font and metrics

// The five column bytes of a character (bit 7 the top row .. bit 1 the seventh row): codes
// 32..126 and the Turkish letters of Windows-1254 (ç ğ ı ö ş ü and their capitals); any other
// code gives the block glyph of code 127.
const Byte* LEDFontColumns(Byte Code);

// The largest dot (pixels) the metrics give, whatever the height.
constexpr Integer MaxLEDDotSize = 100000;

struct TRzLEDMetrics {
  Integer DotSize = 2; // pixels
  Integer DotGap = 0;  // pixels between dots
  Integer Pitch() const { return DotSize + DotGap; }
  Integer CellWidth() const { return 6 * Pitch(); }
  Integer CellHeight() const { return 7 * DotSize + 6 * DotGap; }
};
// Dots for a client area of ClientHeight pixels: Trunc(h / 7.6), at least 1; the gap a tenth.
TRzLEDMetrics LEDMetricsForHeight(Integer ClientHeight);

// One character cell: 6 x 7 dots from CellRect's top-left, each a filled square of DotSize + 1
// pixels with a one-pixel outline in BackColor; column 6 is always unlit.
void PaintLEDCharCell(TCanvas* Canvas, const TRect& CellRect, Byte Code, const TRzLEDMetrics& M,
                      TColor BackColor, TColor SegOnColor, TColor SegOffColor);
// The whole read-out on (0, 0, Width, Height): background, a grid of unlit cells across the
// width, then the caption's cells from X offset TextOffset, vertically centred. Nothing but the
// background below a height of 8.
void PaintLEDText(TCanvas* Canvas, Integer Width, Integer Height, const AnsiString& Caption,
                  Integer TextOffset, const TRzLEDMetrics& M, TColor BackColor, TColor SegOnColor,
                  TColor SegOffColor);

// ---------------------------------------------------------------------------------------------
class TRzBorder : public TGraphicControl {
  DECLARE_CLASS(TRzBorder, TGraphicControl)
public:
  explicit TRzBorder(TComponent* AOwner);
  TRect GetClientRect() const override;

  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx Value);
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx Value);
  Integer BorderWidth() const { return FBorderWidth; }
  virtual void SetBorderWidth(Integer Value);
  Integer BevelWidth() const { return FBevelWidth; }
  virtual void SetBevelWidth(Integer Value);
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor Value);
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor Value);
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides Value);
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  Integer FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(Integer Value);
  // Design-time information only.
  AnsiString About() const { return "TRzBorder"; }
  void SetAbout(const AnsiString&) {}

protected:
  // The client-area rule of the border stack, applied to Rect.
  virtual void ShrinkByFrame(TRect& Rect) const;
  // The face colour handed to the border stack; a plain border is not opaque and never draws it.
  virtual TColor FrameFaceColor() const { return TColor(0x0000FFFF); }
  void Paint() override;

  TFrameStyleEx FBorderOuter = fsGroove, FBorderInner = fsNone;
  Integer FBorderWidth = 0, FBevelWidth = 1;
  TColor FBorderColor = clBtnFace, FBorderHighlight = clBtnHighlight, FBorderShadow = clBtnShadow;
  TSides FBorderSides = sdAllSides();
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 30;
};

class TRzLEDDisplay : public TRzBorder {
  DECLARE_CLASS(TRzLEDDisplay, TRzBorder)
public:
  explicit TRzLEDDisplay(TComponent* AOwner);
  ~TRzLEDDisplay() override;

  // Its own text, not the control's.
  const AnsiString& Caption() const { return FCaption; }
  virtual void SetCaption(const AnsiString& Value);
  TColor BackColor() const { return FBackColor; }
  virtual void SetBackColor(TColor Value);
  TColor SegOnColor() const { return FSegOnColor; }
  virtual void SetSegOnColor(TColor Value);
  TColor SegOffColor() const { return FSegOffColor; }
  virtual void SetSegOffColor(TColor Value);
  bool Scrolling() const { return FScrolling; }
  virtual void SetScrolling(bool Value);
  TRzScrollType ScrollType() const { return FScrollType; }
  void SetScrollType(TRzScrollType Value);
  Word ScrollDelay() const { return FScrollDelay; }
  void SetScrollDelay(Word Value);
  TNotifyEvent OnScrollComplete() const { return FOnScrollComplete; }
  void SetOnScrollComplete(TNotifyEvent Value) { FOnScrollComplete = Value; }

  void SetBorderOuter(TFrameStyleEx Value) override;
  void SetBorderInner(TFrameStyleEx Value) override;
  void SetBorderWidth(Integer Value) override;
  void SetBevelWidth(Integer Value) override;
  void SetBorderSides(TSides Value) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  // Run-time state, read by tests and the owner form.
  const TRzLEDMetrics& Metrics() const { return FMetrics; }
  Integer ScrollSpan() const { return FScrollSpan; }
  Integer ScrollPosition() const { return FScrollPos; }
  TTimer* ScrollTimer() const { return FTimer; }
  // Where the caption's first cell starts in the client area.
  Integer TextOffset() const;

protected:
  virtual void PaintCharCell(TCanvas* Canvas, const TRect& CellRect, Byte Code);
  void Paint() override;
  TColor FrameFaceColor() const override { return FBackColor; }
  void DefineProperties(TFiler* Filer) override;
  virtual void DoScrollComplete();

private:
  void UpdateMetrics();
  void UpdateScrollSpan();
  void ScrollTimerExpired(TObject* Sender);

  AnsiString FCaption;
  TColor FBackColor = clBlack, FSegOnColor = TColor(0x00FF00), FSegOffColor = TColor(0x003300);
  TRzScrollType FScrollType = stRightToLeft;
  bool FScrolling = false;
  Word FScrollDelay = 100;
  TNotifyEvent FOnScrollComplete;
  TRzLEDMetrics FMetrics;
  Integer FScrollSpan = 0;  // pixels
  Integer FScrollPos = 0;   // pixels; 0 while not scrolling
  TTimer* FTimer = nullptr; // owned by the display
  // Set while a scroll tick lets messages run; the destructor raises the flag it points to.
  bool* FDestroyedFlag = nullptr;
};

// Registers the panel library's classes for stored form descriptions (idempotent).
void RegisterPanelsClasses();
