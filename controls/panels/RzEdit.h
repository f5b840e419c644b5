#pragma once
// The base of the panel library's single-line edits: a masked edit whose background follows its
// state (DisabledColor, FocusColor, the normal colour), which can paint its own frame in the
// non-client area in any frame style with hot tracking, move the focus on Enter (TabOnEnter) and
// hold a drop-down button at its right edge (shown by no descendant here).
//
// Colours: Color set from outside (the program, a stored form, the parent) becomes the normal
// colour, and FocusColor follows it while the two were equal. UpdateColors then shows the colour
// of the state; its own changes of Color are not taken as new normal colours.

#include "controls/panels/RzCommon.h"
#include "platform/forms/Mask.h"

class TRzFrameController;

using TRzValidateErrorEvent = TEvent<void(TObject* Sender, AnsiString& Message)>;

class TRzCustomEdit : public TCustomMaskEdit {
  DECLARE_CLASS(TRzCustomEdit, TCustomMaskEdit)
public:
  explicit TRzCustomEdit(TComponent* AOwner);
  ~TRzCustomEdit() override;

  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor FrameColor() const { return FFrame.Color; }
  virtual void SetFrameColor(TColor Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  TColor FrameHotColor() const { return FFrame.HotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrame.HotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TFrameStyle FrameHotStyle() const { return FFrame.HotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TSides FrameSides() const { return FFrame.Sides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrame.Style; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrame.Visible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFrame.Preference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool Value);
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  TNotifyEvent OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { FOnDropDown = Value; }
  TNotifyEvent OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { FOnCloseUp = Value; }
  // Asked for the message when the text does not fill the edit mask: a message given is
  // raised (EDBEditError, after a beep); an empty one leaves the mask edit's own error.
  TRzValidateErrorEvent OnValidateError() const { return FOnValidateError; }
  void SetOnValidateError(TRzValidateErrorEvent Value) { FOnValidateError = Value; }

  // Run-time state.
  TColor NormalColor() const { return FNormalColor; }
  bool InControl() const { return FInControl; }
  bool OverControl() const { return FOverControl; }
  bool DropButtonVisible() const { return FDropButtonVisible; }
  // The drop button's state (0 normal, 2 pressed), whether the pointer is over it, and its
  // rectangle in window coordinates (empty while hidden).
  int DropButtonState() const { return FButtonState; }
  bool OverDropButton() const { return FOverButton; }
  TRect DropButtonRect();
  // The frame is left to the visual theme (themes active and fpXPThemes).
  virtual bool UseThemedFrame() const;
  // The part of the client area the text may use; descendants narrow it.
  virtual TRect EditAreaRect() const { return ClientRect(); }

  void Loaded() override;
  void Dispatch(TMessage& Message) override;

protected:
  enum THotFlag { hfFocus, hfMouseOver };
  virtual void UpdateColors();
  virtual void UpdateHotState(THotFlag Flag, bool Value);
  virtual void InvalidateFrame();
  virtual AnsiString GetDisplayText() const { return Text(); }
  virtual void SetDropButtonVisible(bool Value);
  virtual void SetButtonState(int Value);
  virtual void DrawDropButton(const TRect& Rect);
  virtual void DropDown();
  virtual void CloseUp();
  void ValidateError() override;
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void PaintFrame();
  bool IsColorStored() const;
  bool IsFocusColorStored() const;

  TColor FNormalColor = clWindow;

private:
  TAlignment FAlignment = taLeftJustify;
  TColor FDisabledColor = clBtnFace, FFocusColor = clWindow;
  TRzCustomFrame FFrame;
  TComponentRef<TRzFrameController> FFrameController{this};
  bool FFlatButtons = false;
  bool FTabOnEnter = false;
  bool FUpdatingColor = false;
  bool FInControl = false, FOverControl = false;
  bool FDropButtonVisible = false;
  int FButtonState = 0;
  bool FOverButton = false;
  int DropButtonWidth() const;
  TNotifyEvent FOnDropDown, FOnCloseUp;
  TRzValidateErrorEvent FOnValidateError;
};
