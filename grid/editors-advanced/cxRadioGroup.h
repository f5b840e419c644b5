#pragma once
// The owner-drawn radio button: with native style and visual themes the themed radio part,
// otherwise the shared radio glyph images of the foundation (measured once from the system's
// radio glyph, each of the 48 images rendered once) in the flat, standard or ultra-flat look,
// with hot and pressed states. The radio group's buttons and the grid's radio cells draw the
// same glyphs.
//
// Button states (ButtonState): 0 disabled, 1 hot, 2 normal, 3 pressed.
// GUI thread only.

#include <memory>

#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/StdCtrls.h"

class TcxCanvas;
class TcxRadioButtonMouseTracker;

enum TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

// The painter's button state a radio button state draws in.
TcxButtonState RadioButtonStateToButtonState(TcxRadioButtonState AState);

class TcxRadioButton : public TRadioButton {
  DECLARE_CLASS(TcxRadioButton, TRadioButton)
public:
  explicit TcxRadioButton(TComponent* AOwner);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // Without it the caption goes right of (or left of) the glyph on a single line.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // True: the parent's background shows around the glyph and caption (themed painting).
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);

  TcxRadioButtonState ButtonState() const { return FButtonState; }
  // Where the glyph was painted last (client coordinates).
  const TRect& GlyphRect() const { return FGlyphRect; }
  void Dispatch(TMessage& Message) override;

  // Deflates the caption rectangle by the margins of the case (in place, alignment, word wrap,
  // native).
  virtual void AdjustCaptionRect(TRect& R, bool ANative);
  // The radio group's buttons answer their group's in-place state.
  virtual bool IsInplace() const { return false; }
  virtual void LookAndFeelChanged();
  virtual void PaintButton(TcxCanvas* ACanvas);
  // The state from the pointer: disabled, normal at design time, while captured pressed inside
  // and hot outside, otherwise normal outside or with a mouse button held, hot inside.
  virtual void UpdateButtonState(int AMouseButton, TShiftState AShift, TPoint P);

protected:
  void DoEnter() override;
  void DrawButton(TCanvas* Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  friend class TcxRadioButtonMouseTracker;
  void LookAndFeelChangedHandler(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void RecomputeStateFromCursor();
  void DoMouseLeave();
  TRect FGlyphRect;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TcxRadioButtonMouseTracker> FMouseTracker;
  TcxRadioButtonState FButtonState = rbsNormal;
  bool FWordWrap = false;
  bool FParentBackground = true;
};
