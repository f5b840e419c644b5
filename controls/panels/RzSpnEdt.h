#pragma once
// The spin edit: a framed edit for a number between Min and Max that filters the characters that
// may be typed and steps its value by Increment (spin buttons, arrow keys, wheel) or PageSize
// (Page Up/Down, Ctrl+wheel); its spin buttons (two auto-repeating control buttons); and the
// rapid-fire button, an auto-repeating speed button with an optional scroll-arrow glyph.
//
// Value: the text parsed with the locale's decimal separator (Min when it does not parse; an
// empty text reads as BlankValue with AllowBlank, else it is refilled with Min). Writing Value
// clamps to Min..Max when Max differs from Min or CheckRange is on, and formats with Decimals
// digits.

#include "controls/panels/RzButton.h"
#include "controls/panels/RzEdit.h"
#include "platform/forms/Buttons.h"

class TTimer;

enum TSpinButtonType { sbUp, sbDown };
DECLARE_ENUM_TYPEINFO(TSpinButtonType, sbUp, sbDown)
enum TSpinDirection { sdUpDown, sdLeftRight };
DECLARE_ENUM_TYPEINFO(TSpinDirection, sdUpDown, sdLeftRight)

using TSpinChangingEvent = TEvent<void(TObject* Sender, Extended NewValue, bool& AllowChange)>;
using TSpinButtonEvent = TEvent<void(TObject* Sender, TSpinButtonType Button)>;

// Two control buttons, up/right and down/left, that repeat their clicks while held.
class TRzSpinButtons : public TWinControl {
  DECLARE_CLASS(TRzSpinButtons, TWinControl)
public:
  explicit TRzSpinButtons(TComponent* AOwner);

  TRzControlButton* UpRightButton() const { return FUpRight; }
  TRzControlButton* DownLeftButton() const { return FDownLeft; }
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TBitmap* GlyphUpRight() const;
  void SetGlyphUpRight(TBitmap* Value);
  TBitmap* GlyphDownLeft() const;
  void SetGlyphDownLeft(TBitmap* Value);
  TNumGlyphs NumGlyphsUpRight() const;
  void SetNumGlyphsUpRight(TNumGlyphs Value);
  TNumGlyphs NumGlyphsDownLeft() const;
  void SetNumGlyphsDownLeft(TNumGlyphs Value);
  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation Value);
  // Whether a picture was given (stored), else the button shows its arrow.
  bool CustomUpRight() const { return FCustomUpRight; }
  bool CustomDownLeft() const { return FCustomDownLeft; }
  TNotifyEvent OnUpRightClick() const { return FOnUpRightClick; }
  void SetOnUpRightClick(TNotifyEvent Value) { FOnUpRightClick = Value; }
  TNotifyEvent OnDownLeftClick() const { return FOnDownLeftClick; }
  void SetOnDownLeftClick(TNotifyEvent Value) { FOnDownLeftClick = Value; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool Value) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  // Places the two buttons in the current size.
  void AdjustButtons();
  // Pictures: an empty one makes the button an arrow button by the direction.
  void UpdateButtonStyles();

protected:
  virtual TRzControlButton* CreateButton();
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void ButtonClick(TObject* Sender);
  void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void GlyphChanged(TObject* Sender);
  bool IsGlyphUpRightStored() const { return FCustomUpRight; }
  bool IsGlyphDownLeftStored() const { return FCustomDownLeft; }
  TRzControlButton* FUpRight = nullptr;
  TRzControlButton* FDownLeft = nullptr;
  TSpinDirection FDirection = sdUpDown;
  TOrientation FOrientation = orVertical;
  bool FFlat = false;
  bool FCustomUpRight = false, FCustomDownLeft = false;
  bool FSettingStyles = false;
  TComponentRef<TWinControl> FFocusControl{this};
  TNotifyEvent FOnUpRightClick, FOnDownLeftClick;
};

class TRzSpinEdit : public TRzCustomEdit {
  DECLARE_CLASS(TRzSpinEdit, TRzCustomEdit)
public:
  explicit TRzSpinEdit(TComponent* AOwner);

  // Reading may refill an empty text with Min (see the unit's comment).
  Extended Value() const;
  virtual void SetValue(Extended Value);
  Integer IntValue() { return GetIntValue(); }
  void SetIntValue(Integer Value) { SetValue(Value); }
  Extended Min() const { return FMin; }
  virtual void SetMin(Extended Value);
  Extended Max() const { return FMax; }
  virtual void SetMax(Extended Value);
  Extended Increment() const { return FIncrement; }
  void SetIncrement(Extended Value) { FIncrement = Value; }
  Extended PageSize() const { return FPageSize; }
  void SetPageSize(Extended Value) { FPageSize = Value; }
  Byte Decimals() const { return FDecimals; }
  virtual void SetDecimals(Byte Value);
  bool IntegersOnly() const { return FIntegersOnly; }
  virtual void SetIntegersOnly(bool Value);
  bool CheckRange() const { return FCheckRange; }
  virtual void SetCheckRange(bool Value);
  bool AllowKeyEdit() const { return FAllowKeyEdit; }
  void SetAllowKeyEdit(bool Value) { FAllowKeyEdit = Value; }
  bool AllowBlank() const { return FAllowBlank; }
  void SetAllowBlank(bool Value) { FAllowBlank = Value; }
  Extended BlankValue() const { return FBlankValue; }
  void SetBlankValue(Extended Value) { FBlankValue = Value; }
  Integer ButtonWidth() const { return FButtonWidth; }
  virtual void SetButtonWidth(Integer Value);
  TBitmap* ButtonUpGlyph() const { return FButtons->GlyphUpRight(); }
  void SetButtonUpGlyph(TBitmap* Value) { FButtons->SetGlyphUpRight(Value); }
  TBitmap* ButtonDownGlyph() const { return FButtons->GlyphDownLeft(); }
  void SetButtonDownGlyph(TBitmap* Value) { FButtons->SetGlyphDownLeft(Value); }
  TNumGlyphs ButtonUpNumGlyphs() const { return FButtons->NumGlyphsUpRight(); }
  void SetButtonUpNumGlyphs(TNumGlyphs Value) { FButtons->SetNumGlyphsUpRight(Value); }
  TNumGlyphs ButtonDownNumGlyphs() const { return FButtons->NumGlyphsDownLeft(); }
  void SetButtonDownNumGlyphs(TNumGlyphs Value) { FButtons->SetNumGlyphsDownLeft(Value); }
  TSpinDirection Direction() const { return FButtons->Direction(); }
  void SetDirection(TSpinDirection Value) { FButtons->SetDirection(Value); }
  TOrientation Orientation() const { return FButtons->Orientation(); }
  void SetOrientation(TOrientation Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  void SetFlatButtonColor(TColor Value);
  TSpinChangingEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TSpinChangingEvent Value) { FOnChanging = Value; }
  TSpinButtonEvent OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TSpinButtonEvent Value) { FOnButtonClick = Value; }

  TRzSpinButtons* Buttons() const { return FButtons; }
  TRzControlButton* GetButton(TSpinButtonType Button) const;
  TRect EditAreaRect() const override;
  void SetFrameStyle(TFrameStyle Value) override;
  void SetFlatButtons(bool Value) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  virtual void StepUp() { IncreaseValue(FIncrement); }
  virtual void StepDown() { DecreaseValue(FIncrement); }
  virtual void IncreaseValue(Extended Amount);
  virtual void DecreaseValue(Extended Amount);
  // The characters that may be typed now (see the header comment of the unit).
  virtual bool IsValidChar(char Key);

protected:
  virtual void AdjustSpinButtons();
  void LayOutSpinButtons();
  int TextHeight() const;
  virtual void UpdateEditMargins();
  virtual Integer GetIntValue();
  virtual Extended GetValue();
  virtual Extended CheckValue(Extended NewValue) const;
  virtual bool CanChange(Extended NewValue);
  virtual void ButtonClicked(TSpinButtonType Button);
  void UpdateHotState(THotFlag Flag, bool Value) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DefineProperties(TFiler* Filer) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
  void UpClick(TObject*) { StepUp(); }
  void DownClick(TObject*) { StepDown(); }
  void UpdateButtonColors();
  bool IsMinStored() const { return FMin != 0; }
  bool IsMaxStored() const { return FMax != 100; }
  bool IsIncrementStored() const { return FIncrement != 1; }
  bool IsPageSizeStored() const { return FPageSize != 10; }
  bool IsValueStored() const { return Value() != 0; }
  bool IsUpGlyphStored() const { return FButtons->CustomUpRight(); }
  bool IsDownGlyphStored() const { return FButtons->CustomDownLeft(); }
  TRzSpinButtons* FButtons = nullptr;
  Extended FMin = 0, FMax = 100, FIncrement = 1, FPageSize = 10, FBlankValue = 0;
  Byte FDecimals = 0;
  bool FIntegersOnly = true, FCheckRange = false, FAllowKeyEdit = false, FAllowBlank = false;
  Integer FButtonWidth = 17;
  TColor FFlatButtonColor = clBtnFace;
  TSpinChangingEvent FOnChanging;
  TSpinButtonEvent FOnButtonClick;
};

// A speed button that repeats its click while held (first after InitialDelay, then every Delay
// milliseconds); ScrollStyle gives it a scroll-bar arrow as its glyph.
class TRzRapidFireButton : public TSpeedButton {
  DECLARE_CLASS(TRzRapidFireButton, TSpeedButton)
public:
  explicit TRzRapidFireButton(TComponent* AOwner);
  Word InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(Word Value) { FInitialDelay = Value; }
  Word Delay() const { return FDelay; }
  void SetDelay(Word Value) { FDelay = Value; }
  TRzScrollStyle ScrollStyle() const { return FScrollStyle; }
  void SetScrollStyle(TRzScrollStyle Value);
  TTimer* RepeatTimer() const { return FTimer; }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void TimerExpired(TObject* Sender);
  Word FInitialDelay = 400, FDelay = 100;
  TRzScrollStyle FScrollStyle = scsNone;
  TTimer* FTimer = nullptr; // owned component, made on the first press
  bool FPressed = false;
};
