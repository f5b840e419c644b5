#pragma once
// The skinned push button and check box.
//
// TsuiCustomButton paints one of three state pictures cut from the look's button strip (key 1:
// normal, mouse over, pressed), repeats OnMouseContinuouslyDown on a platform timer while the
// left button is held, and takes Enter, Space, Default, Cancel, accelerators and ModalResult as
// a platform push button does. TsuiButton stretches the picture over any size with fixed corners
// (NineGridStretch) and lays a glyph out beside the caption. TsuiCheckBox draws one of four
// pictures of the look's check-box strip (key 3): 1 checked, 2 unchecked, 3 checked disabled,
// 4 unchecked disabled; OnClick fires only when Checked really changes.

#include <memory>

#include "controls/skin/SUIThemes.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StdCtrls.h"

class TBitmap;
class TTimer;
class TsuiFileTheme;

class TsuiCustomButton : public TCustomControl {
  DECLARE_CLASS(TsuiCustomButton, TCustomControl)
public:
  using FactoryArg = TComponent;
  explicit TsuiCustomButton(TComponent* AOwner);
  ~TsuiCustomButton() override;
  void Dispatch(TMessage& Message) override;
  void Click() override;

  void SetAutoSize(bool Value) override;
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const { return FDefault; }
  virtual void SetDefault(bool Value) { FDefault = Value; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  Integer MouseContinuouslyDownInterval() const { return FMouseContinuouslyDownInterval; }
  void SetMouseContinuouslyDownInterval(Integer Value) { FMouseContinuouslyDownInterval = Value; }
  Integer FocusedRectMargin() const { return FFocusedRectMargin; }
  void SetFocusedRectMargin(Integer Value);
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  virtual void SetUIStyle(TsuiUIStyle Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnMouseExit() const { return FOnMouseExit; }
  void SetOnMouseExit(TNotifyEvent Value) { FOnMouseExit = Value; }
  TNotifyEvent OnMouseContinuouslyDown() const { return FOnMouseContinuouslyDown; }
  void SetOnMouseContinuouslyDown(TNotifyEvent Value) { FOnMouseContinuouslyDown = Value; }

  // Run-time state: the left button or a key holds the button down; the mouse is over it; the
  // repeat timer runs.
  bool Pressed() const { return FPressed; }
  bool MouseOver() const { return FMouseOver; }
  bool Repeating() const { return FTimer != nullptr; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void FontChanged(TObject* Sender) override;

  virtual void AutoSizeToPicture();
  virtual void CaptionChanged() {}
  virtual void TransparentChanged() { FPictureTransparent = FTransparent; }
  virtual void EnabledChanged() {}
  virtual void UIStyleChanged() {}
  virtual void DrawPicture(TCanvas* ACanvas, TBitmap* Picture);
  virtual void DrawCaption(TCanvas* ACanvas, const AnsiString& Text);
  virtual void DrawFocus(TCanvas* ACanvas);
  virtual void GetNormalPicture(TBitmap* Graphic);
  virtual void GetHoverPicture(TBitmap* Graphic);
  virtual void GetPressedPicture(TBitmap* Graphic);
  virtual void GetDisabledPicture(TBitmap* Graphic);
  // The caption in white one pixel down and right, then grey, when disabled; one pixel down
  // and right while pressed. Flags: DrawText format.
  void DrawCaptionText(TCanvas* ACanvas, const AnsiString& Text, TRect R, UINT Flags);
  // The button's background: Color, or the parent's pixels under it when Transparent.
  void DrawBackground(TCanvas* ACanvas);

  bool FPictureTransparent = false;
  bool FBoldCaption = false;
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};

private:
  void StopTimer();
  void TimerTick(TObject* Sender);
  std::unique_ptr<TTimer> FTimer;
  bool FPressed = false, FMouseOver = false;
  bool FCancel = false, FDefault = false, FTransparent = false;
  TModalResult FModalResult = mrNone;
  Integer FMouseContinuouslyDownInterval = 100;
  Integer FFocusedRectMargin = 2;
  TNotifyEvent FOnMouseExit, FOnMouseContinuouslyDown;
};

class TsuiButton : public TsuiCustomButton {
  DECLARE_CLASS(TsuiButton, TsuiCustomButton)
public:
  explicit TsuiButton(TComponent* AOwner);
  ~TsuiButton() override;

  void SetDefault(bool Value) override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  // Kept for stored descriptions: reads 0, writing does nothing.
  Cardinal ResHandle() const { return 0; }
  void SetResHandle(Cardinal) {}
  // Where the last glyph layout put the caption.
  TPoint CaptionPos() const { return FCaptionPos; }

protected:
  void UIStyleChanged() override;
  void DrawPicture(TCanvas* ACanvas, TBitmap* Picture) override;
  void DrawCaption(TCanvas* ACanvas, const AnsiString& Text) override;
  void DrawFocus(TCanvas* ACanvas) override;

private:
  std::unique_ptr<TBitmap> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FSpacing = 4;
  TPoint FCaptionPos;
};

// ---------------------------------------------------------------------------------------------
class TsuiCheckBox : public TCustomControl {
  DECLARE_CLASS(TsuiCheckBox, TCustomControl)
public:
  using FactoryArg = TComponent;
  explicit TsuiCheckBox(TComponent* AOwner);
  ~TsuiCheckBox() override;
  void Dispatch(TMessage& Message) override;
  void Click() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool Checked() const { return FChecked; }
  // Only a change stores, repaints and fires OnClick (not while the form loads).
  void SetChecked(bool Value);
  TCheckBoxState State() const { return FChecked ? cbChecked : cbUnchecked; }
  void SetState(TCheckBoxState Value) { SetChecked(Value == cbChecked); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  void SetAutoSize(bool Value) override;
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TsuiUIStyle Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);
  TNotifyEvent OnClick() const { return FOnCheckClick; }
  void SetOnClick(TNotifyEvent Value) { FOnCheckClick = Value; }
  // The picture of the last paint: 1 checked, 2 unchecked, 3 checked disabled, 4 unchecked
  // disabled.
  int PictureIndex() const;

protected:
  void Paint() override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  virtual bool IsFocusVisible() { return TabStop() && Focused(); }
  virtual bool PictureTransparent() { return false; }
  virtual int PictureKey() { return SUI_THEME::CHECKBOX_IMAGE; }
  virtual void DoClick();
  virtual void BeforeToggle() {}
  virtual void Toggle();
  virtual bool KeyToggles() { return true; }

private:
  bool FChecked = false, FTransparent = false;
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
  TNotifyEvent FOnCheckClick;
};

// The look's effect on a control that is drawn over a platform tab sheet: the tab sheet's own
// parent at the tab sheet's position, else the control's parent at its position.
void DrawSkinBackground(TCanvas* ACanvas, TControl* Control);
