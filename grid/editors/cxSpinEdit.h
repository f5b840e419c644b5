#pragma once
// The spin editor (unit cxSpinEdit): a mask editor that edits a number, typed (digits, sign,
// the locale's decimal separator) or stepped with its spin buttons, the arrow and page keys
// and the mouse wheel. Holding a button steps at once, again after 400 ms and then every
// 100 ms.
//
// Buttons and step kinds share their numbers: 0 step down, 1 step up, 2 fast step down, 3 fast
// step up. Increment is the small step (kinds 0 and 1), LargeIncrement the large one (kinds 2
// and 3, the page keys). MinValue = MaxValue means no range.
//
// The time editor derives from it and replaces the step, the increment and the conversions.
//
// GUI thread only; the repeat timer fires on it.

#include <memory>

#include "grid/editors/cxMaskEdit.h"

class TTimer;
class TcxCustomSpinEdit;

enum TcxSpinEditButtonsPosition { sbpHorzLeftRight = 0, sbpHorzRight = 1, sbpVert = 2 };
DECLARE_ENUM_TYPEINFO(TcxSpinEditButtonsPosition, sbpHorzLeftRight, sbpHorzRight, sbpVert)
enum TcxSpinEditValueType { vtInt = 0, vtFloat = 1 };
DECLARE_ENUM_TYPEINFO(TcxSpinEditValueType, vtInt, vtFloat)

// The spin-button layout, owned by the properties; a change is a change of the properties.
class TcxSpinEditButtons : public TPersistent {
  DECLARE_CLASS(TcxSpinEditButtons, TPersistent)
public:
  explicit TcxSpinEditButtons(TcxCustomEditProperties* AOwner) : FOwner(AOwner) {}
  // Both values inside one update of the owning properties.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TcxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool Value);

private:
  TcxCustomEditProperties* FOwner;
  TcxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
};

class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
  DECLARE_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool ValueType = false; // assigned
};

// ---------------------------------------------------------------------------------------------
// Properties

class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomSpinEditProperties(TPersistent* AOwner);
  ~TcxCustomSpinEditProperties() override;
  void Assign(TPersistent* Source) override;
  TcxCustomEditPropertiesValuesClass GetAssignedValuesClass() const override {
    return TcxCustomEditPropertiesValuesClass::Of<TcxSpinEditPropertiesValues>();
  }
  TcxSpinEditPropertiesValues* SpinAssignedValues() const;

  // Two more buttons with ShowFastButtons, back to two without.
  void Changed() override;
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  bool UsesValueBounds() override { return true; }
  int GetValueSource(bool AEditFocused) override;
  // With a range the text of MinValue, else "0".
  void GetEmptyDisplayValue(Variant& Value) override;
  // Null: empty; a number or a string: vtFloat 15 significant digits, vtInt the rounded whole
  // number (halves to even) at any magnitude, an integer variant exactly; anything else
  // EConvertError "Could not convert to numeric value".
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  // Numbers, Null and strings only; a valid non-Null value is replaced by the number of the
  // value type (an empty string counts as 0).
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  // The text editor's test, then with ChecksNumericText: empty, or a number of the value type;
  // a number outside a set range becomes its plain text (the bound check then refuses it).
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  // Whether the display text must be a number; whether a step keeps the selection.
  virtual bool ChecksNumericText() { return true; }
  virtual bool KeepsSelectionOnStep() { return false; }

  // The value in the variant type of the value type: for vtInt the whole number (rounded,
  // halves to even) as a 32-bit integer, past that range as a 64-bit one and past that as the
  // whole double; a double for vtFloat.
  Variant ToValueType(double AValue);
  // A text read as the value type: vtFloat a floating-point number, vtInt a whole number with
  // nothing after it (a decimal text is no whole number). False when it does not convert.
  bool TextToNumber(const AnsiString& AText, double& Value);

  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value);
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double Value);
  bool IsIncrementStored() const { return FIncrement != 1.0; }
  bool IsLargeIncrementStored() const { return FLargeIncrement != 10.0; }
  TcxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  void SetSpinButtons(TcxSpinEditButtons* Value) { FSpinButtons->Assign(Value); }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value);
  // The assigned value; otherwise the defaults provider's float flag; vtFloat without one.
  TcxSpinEditValueType ValueType() const;
  void SetValueType(TcxSpinEditValueType Value);
  bool IsValueTypeStored() const { return SpinAssignedValues()->ValueType; }
  bool HasRange() { return MaxValue() != MinValue(); }

private:
  std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
  bool FCanEdit = true;
  double FIncrement = 1.0, FLargeIncrement = 10.0;
  bool FUseCtrlIncrement = false;
  TcxSpinEditValueType FValueType = vtFloat;
};

// The published spin properties; registered as "SpinEdit".
class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  DECLARE_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
  bool HasNativeValue() const override { return true; }
};

// ---------------------------------------------------------------------------------------------
// View data and view info

// The spin buttons laid out inside the button area by their position; the layout is made once
// per pass, when the last button is placed.
class TcxSpinEditViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  // Only while no key holds a step.
  bool CanPressButton(TcxCustomEditViewInfo*, int) override { return PressedState == 0; }
  // The button a key holds.
  bool IsButtonPressed(TcxCustomEditViewInfo*, int AButtonVisibleIndex) override {
    return PressedState == AButtonVisibleIndex + 1;
  }
  void CalculateButtonNativeInfo(TcxEditButtonViewInfo*) override {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& Remaining,
                             int AButtonVisibleIndex) override;

  // The editor's pressed-button state: 0 none, else the index + 1 of the button a key holds.
  int PressedState = 0;

private:
  void LayOut(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, const TRect& AArea);
  TRect FRects[4];
  bool FLeft[4] = {};
};

class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void Assign(TcxContainerViewInfo* Source) override;
  void DrawButtonBorder(TcxCanvas* ACanvas, int AButtonVisibleIndex, const TRect& R,
                        TcxEditButtonStyle AStyle) override;
  void DrawButtonContent(TcxCanvas* ACanvas, int AButtonVisibleIndex, TColor ABackgroundColor,
                         TColor ATextColor, const TRect& R) override;

  int ArrowSize = 0;
  TcxSpinEditButtonsPosition Arrangement = sbpVert;
  int ButtonsAreaLeft = 0; // the inner left edge the buttons are laid out from

private:
  // A standalone ultra-flat button pressed or hot: a highlight outline whose sides shared with a
  // neighbouring spin button are drawn in the face colour.
  void DrawUltraFlatOutline(TcxCanvas* ACanvas, int AButtonVisibleIndex, const TRect& R);
};

// ---------------------------------------------------------------------------------------------
// The editor

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomSpinEdit(TComponent* AOwner);
  ~TcxCustomSpinEdit() override;

  TcxCustomSpinEditProperties* GetProperties() const;
  // Focused, the shown text as a number; otherwise the edit value; MinValue where neither is
  // a number. Always in the variant type of the value type.
  virtual Variant GetValue();
  // Null is ignored; focused, the value's text is shown as a user change; otherwise it becomes
  // the edit value when the properties accept it.
  virtual void SetValue(const Variant& Value);
  Variant Value();
  // Stored in a form description unless it equals 0.
  bool IsValueStored();
  // One step of the kind; True when the shown text changed.
  virtual bool DoStep(int AKind);
  // The pressed-button state (0 none, else the index + 1 of the button a key holds).
  int PressedState() const { return FPressedState; }
  bool IsRepeating() const { return FTimer != nullptr; }

  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ApplyPropertiesChange(TObject* Sender) override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  bool RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                        bool AIsMouseEvent) override;

protected:
  TcxCustomSpinEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass,
                    TcxEditDataBindingClass ADataBindingClass);
  virtual bool ClampOnStep() { return true; }
  // LargeIncrement for kinds 2 and 3, Increment for 0 and 1; vtInt rounds it (halves to even);
  // negative for the down kinds.
  virtual double GetIncrement(int AKind);
  // With a range, a Value below MinValue becomes MinValue and one above MaxValue MaxValue.
  void ClampValueToBounds() override;

  void DoButtonDown(int AButtonVisibleIndex) override;
  void DoButtonUp(int AButtonVisibleIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  bool IsValidChar(char AChar) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;
  void FocusChanged() override;
  void DoExit() override;
  void DblClick() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  TcxContainerStyleValues GetNotPublishedStyleValues() const override;
  // Ends holding a button or a key: nothing pressed any more, the timer gone, the capture
  // released.
  void StopTracking();

private:
  void Init();
  void StartTimer();
  void TimerTick(TObject*);
  static bool IsStepKey(Word Key);
  int FPressedState = 0;
  std::unique_ptr<TTimer> FTimer;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  DECLARE_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
  explicit TcxSpinEdit(TComponent* AOwner) : TcxCustomSpinEdit(AOwner) {}
  TcxSpinEditProperties* Properties() const {
    return static_cast<TcxSpinEditProperties*>(OwnProperties());
  }
};

// The spin editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterSpinEdit();
