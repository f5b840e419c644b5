#pragma once
// The calculator (unit cxCalc): a pocket-calculator control of 27 push buttons drawn by a
// look-and-feel painter, with a keyboard map, clipboard copy and paste, a one-register memory
// and an immediate-execution engine on long double numbers: each operator applies the pending
// one at once, left to right, and every result passes through its display text of Precision
// significant digits.
//
// The calculator has no display of its own: a descendant supplies the display text through
// GetCalcDisplay and SetCalcDisplay (the plain calculator shows nothing).
//
// The calc editor (TcxCustomCalcEdit, published as TcxCalcEdit) is a popup editor for
// floating-point values whose drop-down holds a TcxPopupCalculator: the calculator's display is
// the editor's text, Enter (or "=" with QuickClose) closes the drop-down.
//
// GUI thread only.

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxFormats.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeelPainters.h"

enum TcxCalcButtonKind : int {
  cbBack,
  cbCancelEntry,
  cbClear,
  cbMC,
  cbMR,
  cbMS,
  cbMP,
  cbNum0,
  cbNum1,
  cbNum2,
  cbNum3,
  cbNum4,
  cbNum5,
  cbNum6,
  cbNum7,
  cbNum8,
  cbNum9,
  cbSign,
  cbDecimal,
  cbDiv,
  cbMul,
  cbSub,
  cbAdd,
  cbSqrt,
  cbPercent,
  cbRev,
  cbEqual,
  cbNone
};
constexpr int CalcButtonCount = 27;

struct TcxCalcButton {
  TcxCalcButtonKind Kind = cbNone;
  AnsiString Caption;
  TColor FontColor = clBlack;
  TRect Bounds;
  bool Pressed = false, Disabled = false;
};

enum TcxCalcState { csFirst = 0, csValid = 1, csError = 2 };

using TcxCalcButtonClickEvent = TEvent<void(TObject* Sender, TcxCalcButtonKind& AButton)>;

class TcxCustomCalculator : public TcxControl {
  DECLARE_CLASS(TcxCustomCalculator, TcxControl)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomCalculator(TComponent* AOwner);
  ~TcxCustomCalculator() override;

  // The engine: one button of the kind, as if pressed.
  void ExecuteCalcButton(TcxCalcButtonKind AKind);
  // 0 in the error state; otherwise the display text as a number.
  long double GetCalcValue();
  // The value as its text of Precision significant digits; a value that is not finite or lies
  // beyond the double range enters the error state instead.
  void SetCalcValue(long double AValue);
  void CopyDisplay();
  void PasteDisplay();
  // Pending operator Equal, a new number next, the memory 0.
  void ResetCalculator();
  // Out of the error state as by C, the memory kept; nothing in the other states.
  void LeaveError();
  void SetEnabled(bool Value) override;

  // Sizes, by the client size (the control keeps its computed size).
  void CalcCalculatorMetrics(int AWidth, int AHeight);
  void LayoutButtons();

  virtual void GetCalcDisplay(AnsiString& AText) { AText = ""; }
  virtual void SetCalcDisplay(const AnsiString&) {}
  virtual TcxCustomLookAndFeelPainterClass GetCalculatorPainter() const;
  virtual void HidePopup();

  const TcxCalcButton& Button(TcxCalcButtonKind AKind) const { return FButtons[AKind]; }
  TcxCalcState State() const { return FState; }
  long double Memory() const { return FMemory; }
  TcxCalcButtonKind PendingOperator() const { return FOperator; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  int CalcWidth() const { return FCalcWidth; }
  int CalcHeight() const { return FCalcHeight; }
  int ButtonHeight() const { return FButtonHeight; }
  int ButtonWidth() const { return FButtonWidth; }
  int FontSize() const { return FFontSize; }
  TcxCalcButtonKind HotButton() const { return FHotButton; }
  // The button at a client point (cbNone outside every button).
  TcxCalcButtonKind ButtonAt(int X, int Y) const;

  TNotifyEvent OnDisplayChange() const { return FOnDisplayChange; }
  void SetOnDisplayChange(TNotifyEvent Value) { FOnDisplayChange = Value; }
  TcxCalcButtonClickEvent OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TcxCalcButtonClickEvent Value) { FOnButtonClick = Value; }
  TNotifyEvent OnError() const { return FOnError; }
  void SetOnError(TNotifyEvent Value) { FOnError = Value; }
  TNotifyEvent OnResult() const { return FOnResult; }
  void SetOnResult(TNotifyEvent Value) { FOnResult = Value; }
  TNotifyEvent OnHidePopup() const { return FOnHidePopup; }
  void SetOnHidePopup(TNotifyEvent Value) { FOnHidePopup = Value; }

  // The key and character maps.
  static TcxCalcButtonKind KeyToCalcButton(Word Key, TShiftState Shift);
  static TcxCalcButtonKind CharToCalcButton(char C);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeaveControl(TControl* AControl) override;
  void FocusChanged() override;
  void ControlFontChanged() override;
  bool IsPopup() const { return FIsPopup; }
  void SetIsPopup(bool Value) { FIsPopup = Value; }

private:
  void BeginNumber();
  void CalcError();
  void UpdateMemoryButtons();
  void InvalidateButton(TcxCalcButtonKind AKind);
  void PressKeyButton(TcxCalcButtonKind AKind);
  void ReleaseKeyButton();
  TcxButtonState ButtonState(const TcxCalcButton& B) const;

  bool FAutoFontSize = true;
  bool FBeepOnError = true;
  bool FShowFocusRect = true;
  int FFontSize = 8, FButtonWidth = 28, FButtonHeight = 22, FLargeButtonWidth = 47;
  int FXGap = 3, FYGap = 3, FCalcWidth = 198, FCalcHeight = 131;
  long double FMemory = 0;
  TcxCalcButtonKind FOperator = cbEqual;
  long double FAccumulator = 0;
  int FPrecision = 13;
  TcxCalcState FState = csFirst;
  TcxCalcButton FButtons[CalcButtonCount];
  TcxCalcButtonKind FHotButton = cbNone, FMousePressed = cbNone, FKeyPressed = cbNone;
  bool FTracking = false;
  bool FIsPopup = false;
  bool FInLayout = false;
  TNotifyEvent FOnDisplayChange;
  TcxCalcButtonClickEvent FOnButtonClick;
  TNotifyEvent FOnError, FOnResult, FOnHidePopup;
};

// ---------------------------------------------------------------------------------------------
// The calc editor

class TcxCustomCalcEdit;

// The calculator in a calc editor's drop-down: its display is the editor's text.
class TcxPopupCalculator : public TcxCustomCalculator {
  DECLARE_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
  using FactoryArg = TComponent;
  explicit TcxPopupCalculator(TComponent* AOwner);
  TcxCustomCalcEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomCalcEdit* Value) { FEdit = Value; }

  void GetCalcDisplay(AnsiString& AText) override;
  // Written only when the editor allows editing; the editor is then modified.
  void SetCalcDisplay(const AnsiString& AText) override;
  // The style's popup border picks the painter unless the look is native.
  TcxCustomLookAndFeelPainterClass GetCalculatorPainter() const override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

private:
  TcxCustomCalcEdit* FEdit = nullptr; // the owner
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties,
                                    public IcxFormatChangeObserver {
  DECLARE_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner);
  ~TcxCustomCalcEditProperties() override;
  void Assign(TPersistent* Source) override;
  void FormatChanged() override;
  TcxCustomEditClass GetContainerClass() const override;
  bool PostsOnPopupClosed() override { return true; }
  // Null and "" give ""; editing shows the plain number, otherwise the mask editor's text.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  int GetValueSource(bool AEditFocused) override { return AEditFocused ? evsValue : evsText; }
  bool IsDisplayValueValid(Variant&, bool) override { return true; }

  // Whether the character may go into AText at the selection (the key filter's test).
  bool IsCalcCharValid(char AChar, const AnsiString& AText, int ASelStart, int ASelLength);
  bool FormatChanging() const { return FFormatChanging; }

  // Precision + 2: room for a sign and the decimal separator.
  int GetDefaultMaxLength() override { return FPrecision + 2; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value);

private:
  int FPrecision = 13;
  bool FQuickClose = false;
  bool FFormatChanging = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  DECLARE_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
  bool HasNativeValue() const override { return true; }
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit, public IcxFormatChangeObserver {
  DECLARE_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomCalcEdit(TComponent* AOwner);
  ~TcxCustomCalcEdit() override;
  TcxCustomCalcEditProperties* GetProperties() const;
  TcxPopupCalculator* Calculator() const { return FCalculator; }
  void FormatChanged() override;

  // 0 for Null and ""; else the edit value as a number.
  long double Value();
  void SetValue(long double AValue);

  bool CanDropDown() override;
  void ApplyPropertiesChange(TObject* Sender) override;
  void PasteFromClipboard() override;

protected:
  TcxCustomCalcEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  void DoInitPopup() override;
  void PopupWindowClosed(TObject* Sender) override;
  void DoEnter() override;
  void DoExit() override;
  void DoEditKeyPress(char& Key) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;

private:
  void Init();
  void CalculatorHidePopup(TObject* Sender);
  TcxPopupCalculator* FCalculator = nullptr; // owned as a component
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  DECLARE_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCalcEdit(TComponent* AOwner) : TcxCustomCalcEdit(AOwner) {}
  TcxCalcEditProperties* Properties() const {
    return static_cast<TcxCalcEditProperties*>(OwnProperties());
  }
};

// The calculator editor: its properties class in the editors' registry, its control class with the
// form reader.
// Called once by the library's start-up.
void RegisterCalcEdit();
