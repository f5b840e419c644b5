#pragma once
// The currency editor (unit cxCurrencyEdit): a plain text editor for an amount. While editing
// the value shows as a plain number and only number characters are accepted; otherwise it shows
// through a display format, by default the locale's currency format of the format controller,
// and an empty value shows NullString.
//
// GUI thread only.

#include "grid/editors/cxFormats.h"
#include "grid/editors/cxTextEdit.h"

// The text as a double: thousand separators removed, read as an extended number; True for 0
// and for magnitudes from 5.0E-324 to 1.7E308, which a double holds.
bool TryTextToDouble(const AnsiString& AText, double& Value);

// Whether AChar typed into AText over the selection leaves an acceptable number: AChar is one
// of "+", "-", the digits, "E", "e", the decimal separator and, with AThousands, the thousand
// separator; a lone "-" is accepted; otherwise at most ADecimals digits stand after the decimal
// separator (up to an exponent), at most ADigits digits in all (ADigits below 0: no limit), and
// TryTextToDouble reads the text.
bool IsNumberCharValid(char AChar, const AnsiString& AText, int ASelStart, int ASelLength,
                       int ADecimals, int ADigits, bool AThousands);

class TcxCurrencyEditPropertiesValues : public TcxTextEditPropertiesValues {
  DECLARE_CLASS(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DisplayFormat = false; // assigned
};

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties,
                                        public IcxFormatChangeObserver {
  DECLARE_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner);
  ~TcxCustomCurrencyEditProperties() override;
  void Assign(TPersistent* Source) override;
  TcxCustomEditPropertiesValuesClass GetAssignedValuesClass() const override {
    return TcxCustomEditPropertiesValuesClass::Of<TcxCurrencyEditPropertiesValues>();
  }
  TcxCurrencyEditPropertiesValues* CurrencyAssignedValues() const;
  // The locale's currency format becomes the display format.
  void FormatChanged() override;

  int GetDisplayFormatOptions() override { return dfoSupports; }
  TcxCustomEditClass GetContainerClass() const override;
  // Not editing: NullString (or "0") for Null and "", else the display format; editing: ""
  // for Null and "", else the plain number.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  int GetValueSource(bool AEditFocused) override;
  bool UsesValueBounds() override { return true; }
  bool IsDisplayValueValid(Variant&, bool) override { return true; }
  // The bound check reads the number the text stands for.
  void ValidateValueBounds(const Variant& ADisplayValue, TCaption& AErrorText, TObject* AEdit,
                           bool& AError) override;

  // Whether the character may go into AText at the selection (the key filter's test).
  bool IsCurrencyCharValid(char AChar, const AnsiString& AText, int ASelStart, int ASelLength);
  // True while a locale-format change is applied.
  bool FormatChanging() const { return FFormatChanging; }

  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int Value) { FDecimalPlaces = Value; }
  // The own format when assigned; else the provider's non-empty one; else the locale's.
  AnsiString DisplayFormat() const;
  void SetDisplayFormat(const AnsiString& Value);
  bool IsDisplayFormatStored() const { return CurrencyAssignedValues()->DisplayFormat; }
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value);
  const AnsiString& NullString() const { return FNullString; }
  void SetNullString(const AnsiString& Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

private:
  int FDecimalPlaces = 2;
  AnsiString FDisplayFormat;
  bool FNullable = true;
  AnsiString FNullString;
  bool FUseThousandSeparator = false;
  bool FFormatChanging = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  DECLARE_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
  bool HasNativeValue() const override { return true; }
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit, public IcxFormatChangeObserver {
  DECLARE_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomCurrencyEdit(TComponent* AOwner);
  ~TcxCustomCurrencyEdit() override;
  TcxCustomCurrencyEditProperties* GetProperties() const;
  void FormatChanged() override;

  // 0 for Null and for text that reads as no amount; else the edit value as a number.
  double Value();
  // Clamped into a set range; then handled as when the focus leaves.
  void SetValue(double AValue);

  void PasteFromClipboard() override;
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  void DoEditKeyPress(char& Key) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  DECLARE_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
  explicit TcxCurrencyEdit(TComponent* AOwner) : TcxCustomCurrencyEdit(AOwner) {}
  TcxCurrencyEditProperties* Properties() const {
    return static_cast<TcxCurrencyEditProperties*>(OwnProperties());
  }
};

// The currency editor: its properties class in the editors' registry, its control class with the
// form reader.
// Called once by the library's start-up.
void RegisterCurrencyEdit();
