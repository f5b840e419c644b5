#pragma once
// The meter library's push buttons: the window-less shadow button, whose face floats over a
// drop shadow and sinks towards it while pressed, and the focusable power button, whose square
// LED shows Active in one of two palette colours and which toggles Active on every click.
//
// Both fire OnClick themselves (the platform's own click on release is not used): the shadow
// button when a left press that began on its face ends on it, then OnMouseUp; the power button
// after toggling Active, so the handler sees the new state, and after OnMouseUp.

#include <memory>

#include "controls/meters/VrControls.h"
#include "platform/gdi/Graphics.h"

enum TVrShadowButtonStyle { ssRectangle, ssRoundRect };
DECLARE_ENUM_TYPEINFO(TVrShadowButtonStyle, ssRectangle, ssRoundRect)

enum TVrShadowDirection { sdTopLeft, sdTopRight, sdBottomLeft, sdBottomRight };
DECLARE_ENUM_TYPEINFO(TVrShadowDirection, sdTopLeft, sdTopRight, sdBottomLeft, sdBottomRight)

// A brush and a pen that start (and are stored against) black and lime.
class TVrShadowBrush : public TBrush {
  DECLARE_CLASS(TVrShadowBrush, TBrush)
public:
  TVrShadowBrush() { SetColor(clBlack); }
};

class TVrShadowPen : public TPen {
  DECLARE_CLASS(TVrShadowPen, TPen)
public:
  TVrShadowPen() { SetColor(clLime); }
};

// ---------------------------------------------------------------------------------------------
class TVrShadowButton : public TVrGraphicImageControl {
  DECLARE_CLASS(TVrShadowButton, TVrGraphicImageControl)
public:
  explicit TVrShadowButton(TComponent* AOwner);
  ~TVrShadowButton() override;
  void Dispatch(TMessage& Message) override;

  TVrShadowBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TVrShadowBrush* Value) { FBrush->Assign(Value); }
  TVrShadowPen* Pen() const { return FPen.get(); }
  void SetPen(TVrShadowPen* Value) { FPen->Assign(Value); }
  // The shadow's offset in pixels; 2 or less is ignored.
  Integer Depth() const { return FDepth; }
  void SetDepth(Integer Value);
  // How far the face moves towards the shadow while pressed (takes effect at the next paint).
  Integer DepthAdjust() const { return FDepthAdjust; }
  void SetDepthAdjust(Integer Value) { FDepthAdjust = Value; }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  TColor ShadowOutline() const { return FShadowOutline; }
  void SetShadowOutline(TColor Value);
  TVrShadowButtonStyle Style() const { return FStyle; }
  void SetStyle(TVrShadowButtonStyle Value);
  TVrShadowDirection Direction() const { return FDirection; }
  void SetDirection(TVrShadowDirection Value);
  TVrTextAlignment TextAlign() const { return FTextAlign; }
  void SetTextAlign(TVrTextAlignment Value);
  TColor DisabledTextColor() const { return FDisabledTextColor; }
  void SetDisabledTextColor(TColor Value);

  // Run-time state: a left press began on the face; and the pointer is still over it.
  bool Tracking() const { return FTracking; }
  bool Down() const { return FDown; }
  // The face's caption rectangle of the last paint, where a press counts.
  const TRect& HitRect() const { return FHitRect; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void TextChanged() override { UpdateControl(); }

private:
  void StyleChanged(TObject* Sender);
  std::unique_ptr<TVrShadowBrush> FBrush;
  std::unique_ptr<TVrShadowPen> FPen;
  Integer FDepth = 4, FDepthAdjust = 2;
  TColor FShadowColor = clBtnShadow, FShadowOutline = clBtnShadow;
  TVrShadowButtonStyle FStyle = ssRoundRect;
  TVrShadowDirection FDirection = sdBottomRight;
  TVrTextAlignment FTextAlign = vtaCenter;
  TColor FDisabledTextColor = clInactiveCaption;
  bool FTracking = false, FDown = false;
  TRect FHitRect;
};

// ---------------------------------------------------------------------------------------------
class TVrPowerButton : public TVrCustomImageControl {
  DECLARE_CLASS(TVrPowerButton, TVrCustomImageControl)
public:
  explicit TVrPowerButton(TComponent* AOwner);
  ~TVrPowerButton() override;
  void Dispatch(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;

  bool Active() const { return FActive; }
  // Stores and repaints; fires nothing.
  void SetActive(bool Value);
  TVrMaxInt LedWidth() const { return FLedWidth; }
  void SetLedWidth(TVrMaxInt Value);
  TVrMaxInt LedHeight() const { return FLedHeight; }
  void SetLedHeight(TVrMaxInt Value);
  TVrImageTextLayout Layout() const { return FLayout; }
  void SetLayout(TVrImageTextLayout Value);
  // The LED's distance from the edge; -1 centres LED and caption together.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  // The gap between LED and caption; -1 spreads them evenly.
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TVrPalette* Palette() const { return FPalette.get(); }
  void SetPalette(TVrPalette* Value) { FPalette->Assign(Value); }
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor Value);
  TColor OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(TColor Value);
  TVrByteInt OutlineWidth() const { return FOutlineWidth; }
  void SetOutlineWidth(TVrByteInt Value);
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  // The bevel and outline widths move LED and caption only at the next layout (a size, font
  // or caption change).
  TVrByteInt BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TVrByteInt Value);

  // Run-time state of the last layout and of the mouse and keyboard.
  const TRect& LedRect() const { return FLedRect; }
  const TRect& CaptionRect() const { return FCaptionRect; }
  bool Down() const { return FDown; }

protected:
  void Paint() override;
  void FontChanged() override { UpdateLayout(); }
  void TextChanged() override {
    if (HandleAllocated()) UpdateLayout();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

private:
  void UpdateLayout();
  void PaletteChanged(TObject* Sender);
  void ButtonUp(TMessage& Message, TMouseButton Button);
  void Toggle();

  bool FActive = false;
  TVrMaxInt FLedWidth = 12, FLedHeight = 12;
  TVrImageTextLayout FLayout = ImageLeft;
  Integer FMargin = -1, FSpacing = 5;
  std::unique_ptr<TVrPalette> FPalette;
  TColor FFocusColor = clBlue, FOutlineColor = clBlack;
  TVrByteInt FOutlineWidth = 1;
  TColor FHighlightColor = clBtnHighlight, FShadowColor = clBtnShadow;
  TVrByteInt FBevelWidth = 2;
  bool FFocused = false, FTracking = false, FDown = false;
  TRect FCaptionRect, FLedRect;
};
