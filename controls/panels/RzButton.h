#pragma once
// The small window-less button the panel library places inside other controls (the spin edit's
// up and down buttons among them): a glyph, an arrow or a drop-down arrow on a classic or flat
// face, a hot look that follows the pointer, and clicks repeated while it is held down (the
// first after InitialDelay milliseconds, then every Delay milliseconds).

#include "controls/panels/RzCommon.h"
#include "platform/forms/Controls.h"

class TBitmap;
class TTimer;

enum TRzControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
DECLARE_ENUM_TYPEINFO(TRzControlButtonStyle, cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown,
                      cbsDropDown)
// Cells in a glyph strip: 1 .. 4.
using TNumGlyphs = Byte;

class TRzControlButton : public TGraphicControl {
  DECLARE_CLASS(TRzControlButton, TGraphicControl)
public:
  explicit TRzControlButton(TComponent* AOwner);
  ~TRzControlButton() override;

  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool Value);
  TBitmap* Glyph() const { return FGlyph; }
  // Copies the picture.
  virtual void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  // Values outside 1 .. 4 are held to that range.
  virtual void SetNumGlyphs(TNumGlyphs Value);
  Word Delay() const { return FDelay; }
  void SetDelay(Word Value) { FDelay = Value; }
  Word InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(Word Value) { FInitialDelay = Value; }
  bool RepeatClicks() const { return FRepeatClicks; }
  void SetRepeatClicks(bool Value) { FRepeatClicks = Value; }
  TRzControlButtonStyle Style() const { return FStyle; }
  virtual void SetStyle(TRzControlButtonStyle Value);

  // Run-time state, read by the owning control and by tests.
  bool IsDown() const { return FDown; }
  bool IsMouseOver() const { return FMouseOver; }
  TTimer* RepeatTimer() const { return FRepeatTimer; }
  // Glyph width div NumGlyphs by the glyph's height; 0 x 0 without a glyph.
  virtual TSize GetGlyphSize() const;

protected:
  void Paint() override;
  // Each takes the client rectangle and leaves it shrunk to the content area.
  virtual void DrawFace(TRect& Rect);
  virtual void DrawArrowButton(TRect& Rect);
  virtual void DrawDropDownButton(TRect& Rect);
  virtual void DrawGlyph(const TRect& Rect);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Down, or the pointer over an enabled button, or in the designer.
  bool Hot() const;
  bool Themed() const;

private:
  void GlyphChanged(TObject* Sender);
  void TimerExpired(TObject* Sender);
  void SyncHover();
  bool FFlat = false;
  TBitmap* FGlyph; // owned
  TNumGlyphs FNumGlyphs = 1;
  Word FDelay = 100, FInitialDelay = 400;
  bool FRepeatClicks = false;
  TRzControlButtonStyle FStyle = cbsNone;
  bool FDown = false, FDragging = false, FMouseOver = false;
  TTimer* FRepeatTimer = nullptr; // owned component, made on the first repeating press
};
