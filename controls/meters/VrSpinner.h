#pragma once
// The spinner: two arrow buttons (up and down, or left and right) drawn from the library's
// arrow bitmaps, whose green and lime parts take the colours of a palette. A click fires
// OnUpClick or OnDownClick; holding a button repeats the click after 400 ms and then every
// 100 ms through a window-mode timer. With a tab stop it takes the focus and frames its current
// button; the arrow keys along its orientation and Space click.
//
// The buttons are the spinner's own (not components of the form) and are replaced when the
// orientation changes.

#include <memory>

#include "controls/meters/VrControls.h"

class TCustomImageList;
class TVrTimer;

// The library's arrow bitmaps: strips of three pictures (disabled, normal, pressed), 21 x 16
// each for up and down and 17 x 21 for left and right, registered as the bitmap resources
// "ARROWS_UP", "ARROWS_DOWN", "ARROWS_LEFT" and "ARROWS_RIGHT". Idempotent.
void RegisterArrowBitmaps();

// One arrow button. Kind: 0 up, 1 down, 2 left, 3 right.
class TVrSpinButton : public TVrGraphicControl {
  DECLARE_CLASS(TVrSpinButton, TVrGraphicControl)
public:
  explicit TVrSpinButton(TComponent* AOwner);
  ~TVrSpinButton() override;

  Integer Kind() const { return FKind; }
  void SetKind(Integer Value);
  TVrPalette* Palette() const { return FPalette.get(); }
  void SetPalette(TVrPalette* Value) { FPalette->Assign(Value); }
  bool Pressed() const { return FPressed; }
  // Whether (X, Y) of the client area lies on the arrow (and the screen there is not black).
  bool HitTest(int X, int Y);
  // The picture drawn now: 0 disabled, 1 normal, 2 pressed.
  int PictureIndex() const;

protected:
  virtual void LoadImages();
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;
  // A press that hit began; a release ended it.
  virtual void PressStarted() {}
  virtual void PressEnded() {}

private:
  void PaletteChanged(TObject* Sender);
  Integer FKind = 0;
  std::unique_ptr<TVrPalette> FPalette;
  std::unique_ptr<TCustomImageList> FImages;
  std::unique_ptr<TBitmap> FMask; // picture 0 as a mask: black on the arrow
  bool FPressed = false;
};

// A spin button that can frame itself as focused and repeat its click while held.
class TVrTimerSpinButton : public TVrSpinButton {
  DECLARE_CLASS(TVrTimerSpinButton, TVrSpinButton)
public:
  using TVrSpinButton::TVrSpinButton;
  ~TVrTimerSpinButton() override;
  bool FocusFrame() const { return FFocusFrame; }
  void SetFocusFrame(bool Value);
  bool Repeating() const { return FRepeat; }
  void SetRepeating(bool Value) { FRepeat = Value; }

protected:
  void Paint() override;
  void PressStarted() override;
  void PressEnded() override;

private:
  void TimerExpired(TObject* Sender);
  std::unique_ptr<TVrTimer> FTimer; // made on the first press
  bool FFocusFrame = false, FRepeat = false;
};

// ---------------------------------------------------------------------------------------------
class TVrSpinner : public TWinControl {
  DECLARE_CLASS(TVrSpinner, TWinControl)
public:
  explicit TVrSpinner(TComponent* AOwner);
  ~TVrSpinner() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

  // Takes the focus when a button is pressed; cleared when that control is freed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TVrOrientation Orientation() const { return FOrientation; }
  // Replaces both buttons; they are laid out at the next size change.
  void SetOrientation(TVrOrientation Value);
  TVrPalette* Palette() const { return FPalette.get(); }
  void SetPalette(TVrPalette* Value) { FPalette->Assign(Value); }
  TNotifyEvent OnUpClick() const { return FOnUpClick; }
  void SetOnUpClick(TNotifyEvent Value) { FOnUpClick = Value; }
  TNotifyEvent OnDownClick() const { return FOnDownClick; }
  void SetOnDownClick(TNotifyEvent Value) { FOnDownClick = Value; }

  // The up (left) and down (right) buttons, and the current one.
  TVrTimerSpinButton* FirstButton() const { return FButtons[0]; }
  TVrTimerSpinButton* SecondButton() const { return FButtons[1]; }
  TVrTimerSpinButton* CurrentButton() const { return FCurrent; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void CreateButtons();
  void LayoutButtons();
  void SetCurrent(TVrTimerSpinButton* Button);
  void ButtonClick(TObject* Sender);
  void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaletteChanged(TObject* Sender);

  TComponentRef<TWinControl> FFocusControl{this};
  TVrOrientation FOrientation = voVertical;
  std::unique_ptr<TVrPalette> FPalette;
  TVrTimerSpinButton* FButtons[2] = {nullptr, nullptr}; // owned components of the spinner
  TVrTimerSpinButton* FCurrent = nullptr;
  TNotifyEvent FOnUpClick, FOnDownClick;
};
