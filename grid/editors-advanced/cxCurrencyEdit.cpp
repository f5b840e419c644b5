/*
 * Implements an amount editor whose text passes between two forms: a plain number while the editor
 * has focus and a formatted text otherwise. Typed keys are tested by building the text they would
 * produce and reading it as a number; accepted text is later converted to a double, a zero or Null
 * for the edit value, and the properties turn that value back into display text. The properties
 * object and the editor both listen to the shared format controller, so each registers on
 * construction and unregisters on destruction. A flag in the properties mutes the editor's normal
 * refresh while a locale change is applied, after which the editor refreshes itself once.
 */
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxEditPublished.h"

#include <cmath>

#include "grid/data/cxVariants.h"
#include "grid/foundation/cxClasses.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

RESOURCESTRING(scxSEditRepositoryCurrencyItem,
               "CurrencyEdit|Represents an editor enabling editing currency data")

IMPLEMENT_CLASS_FACTORY(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues)
IMPLEMENT_CLASS_FACTORY(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
BEGIN_PUBLISHED(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_PROPERTY_DEFAULT(DecimalPlaces, 2)
  PUBLISH_PROPERTY_STORED(DisplayFormat, IsDisplayFormatStored)
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_TEXT_VALUEBOUNDS
  PUBLISH_PROPERTY_DEFAULT(Nullable, true)
  PUBLISH_PROPERTY_DEFAULT(NullString, "")
  PUBLISH_EDIT_READONLY
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_PROPERTY_DEFAULT(UseThousandSeparator, false)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomCurrencyEdit, TcxCustomTextEdit)
// The value as a number, stored unless the edit value is Null.
BEGIN_PUBLISHED(TcxCurrencyEdit, TcxCustomCurrencyEdit)
  PUBLISH_PROPERTY_STORED(Value, IsEditValueStored)
END_PUBLISHED(TcxCurrencyEdit, TcxCustomCurrencyEdit)

// The currency editor: its properties class in the editors' registry, its control class with the
// form reader.
void RegisterCurrencyEdit() {
  GetRegisteredEditProperties()->Register(&TcxCurrencyEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryCurrencyItem));
  RegisterClass(TcxCurrencyEdit::StaticClass());
}

namespace {

// An empty string counts as empty just like Null, so both take the NullString path in the display.
bool IsEmptyValue(const Variant& V) {
  return VarIsNull(V) || VarIsEmpty(V) || (VarIsStr(V) && VarToStr(V).empty());
}
} // namespace

// Value is written only on success, so a caller's initial value survives a failed read. With ","
// as the thousand separator, "1,234.5" is read as 1234.5.
bool TryTextToDouble(const AnsiString& AText, double& Value) {
  AnsiString text;
  for (char c : AText)
    if (c != FormatSettings.ThousandSeparator) text += c;
  Extended e = 0;
  if (!TryStrToFloat(text, e)) return false;
  const Extended magnitude = std::fabs(e);
  // Zero is let through first because it lies below the lower limit. The negated range test also
  // rejects NaN, for which both comparisons are false.
  if (e != 0 && !(magnitude >= 5.0E-324L && magnitude <= 1.7E308L)) return false;
  Value = double(e);
  return true;
}

bool IsNumberCharValid(char AChar, const AnsiString& AText, int ASelStart, int ASelLength,
                       int ADecimals, int ADigits, bool AThousands) {
  const char dec = FormatSettings.DecimalSeparator;
  const bool allowed = AChar == '+' || AChar == '-' || (AChar >= '0' && AChar <= '9') ||
                       AChar == 'E' || AChar == 'e' || AChar == dec ||
                       (AThousands && AChar == FormatSettings.ThousandSeparator);
  if (!allowed) return false;
  // Both selection ends are forced into the text, so substr never starts past its end. With a text
  // of 5 characters, a start of 9 becomes 5 and the length becomes 0.
  const size_t start = size_t(std::clamp(ASelStart, 0, Length(AText)));
  const size_t length = std::min(size_t(std::max(ASelLength, 0)), AText.size() - start);
  // The tests below look at the text as it would be after the key, with the selection replaced.
  // Typing "5" over the "3" of "12.34" gives "12.54", which passes with two decimals; typing it at
  // the end gives "12.345", which fails.
  const AnsiString result = AText.substr(0, start) + AChar + AText.substr(start + length);
  // A lone minus is no number yet, but refusing it would make it impossible to start typing a
  // negative amount.
  if (AChar == '-' && result == "-") return true;
  const size_t sep = result.find(dec);
  if (sep != AnsiString::npos) {
    int decimals = 0;
    // Counting stops at the exponent, so "1.5E10" has one decimal.
    for (size_t i = sep + 1; i < result.size() && result[i] != 'E' && result[i] != 'e'; ++i)
      if (result[i] >= '0' && result[i] <= '9') ++decimals;
    if (decimals > ADecimals) return false;
  }
  if (ADigits >= 0) {
    int digits = 0;
    // Exponent digits count here as well: "1.5E10" uses four digits.
    for (char c : result)
      if (c >= '0' && c <= '9') ++digits;
    if (digits > ADigits) return false;
  }
  double v = 0;
  return TryTextToDouble(result, v);
}

// ---------------------------------------------------------------------------------------------
// Assigned values

void TcxCurrencyEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCurrencyEditPropertiesValues*>(Source))
    DisplayFormat = src->DisplayFormat;
  TcxTextEditPropertiesValues::Assign(Source);
}

// Clearing the flag is enough to drop an own format, since DisplayFormat() ignores the stored text
// while the flag is off.
void TcxCurrencyEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  DisplayFormat = false;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // During the base constructor a virtual call cannot reach this class's GetAssignedValuesClass,
  // so the values object is created again here. CurrencyAssignedValues casts without a check and
  // depends on it having the currency type.
  RecreateAssignedValues();
  SetValidateOnEnter(true);
  GetFormatController()->AddListener(this);
}

TcxCustomCurrencyEditProperties::~TcxCustomCurrencyEditProperties() {
  // The controller must not keep a pointer to a destroyed listener, or the next format change
  // would call into it.
  GetFormatController()->RemoveListener(this);
}

TcxCurrencyEditPropertiesValues* TcxCustomCurrencyEditProperties::CurrencyAssignedValues() const {
  return static_cast<TcxCurrencyEditPropertiesValues*>(AssignedValues());
}

TcxCustomEditClass TcxCustomCurrencyEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCurrencyEdit>();
}

void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  if (!src) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  TcxCustomTextEditProperties::Assign(Source);
  FDecimalPlaces = src->FDecimalPlaces;
  SetDisplayFormat(src->DisplayFormat());
  SetNullable(src->FNullable);
  SetNullString(src->FNullString);
  SetUseThousandSeparator(src->FUseThousandSeparator);
}

void TcxCustomCurrencyEditProperties::FormatChanged() {
  // Declared before the update guard and therefore destroyed after it: FormatChanging is still
  // true when EndUpdate runs, so an editor notified at that moment skips its refresh.
  TRestoreOnExit<bool> changing(FFormatChanging);
  FFormatChanging = true;
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  SetDisplayFormat(GetFormatController()->CurrencyDisplayFormat());
}

AnsiString TcxCustomCurrencyEditProperties::DisplayFormat() const {
  if (CurrencyAssignedValues()->DisplayFormat) return FDisplayFormat;
  if (IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider()) {
    const AnsiString f = p->DefaultDisplayFormat();
    if (!f.empty()) return f;
  }
  return GetFormatController()->CurrencyDisplayFormat();
}

void TcxCustomCurrencyEditProperties::SetDisplayFormat(const AnsiString& Value) {
  // Equal text is ignored only when a format is already assigned. Assigning "" for the first time
  // must still set the flag, because an assigned empty format means plain numbers while an
  // unassigned one falls back to the provider or the locale.
  if (CurrencyAssignedValues()->DisplayFormat && FDisplayFormat == Value) return;
  CurrencyAssignedValues()->DisplayFormat = true;
  FDisplayFormat = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (FNullable == Value) return;
  FNullable = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullString(const AnsiString& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                          Variant& DisplayValue,
                                                          bool AEditFocused) {
  AnsiString text;
  if (IsEmptyValue(AEditValue)) {
    if (!AEditFocused) text = FNullable ? FNullString : AnsiString("0");
    DisplayValue = Variant(text);
    return;
  }
  try {
    const double v = AEditValue.AsDouble();
    if (AEditFocused) text = FloatToStr(v);
    else {
      const AnsiString format = DisplayFormat();
      text = format.empty() ? FloatToStr(v) : FormatFloat(format, v);
    }
  } catch (const EConvertError&) {
    // A value that does not convert to a number is shown as its own text when not editing, but
    // leaves the field blank for editing.
    text = AEditFocused ? AnsiString() : VarToStr(AEditValue);
  } catch (const EVariantError&) {
    text = AEditFocused ? AnsiString() : VarToStr(AEditValue);
  }
  DisplayValue = Variant(text);
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue,
                                                           TCaption& AErrorText, bool& AError,
                                                           TObject* AEdit) {
  AError = false;
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCustomCurrencyEditProperties::ValidateValueBounds(const Variant& ADisplayValue,
                                                          TCaption& AErrorText, TObject* AEdit,
                                                          bool& AError) {
  double v = 0;
  if (VarIsStr(ADisplayValue)) {
    // Text that reads as no number has no bounds to break, so AError is left as it was.
    if (!TryTextToDouble(VarToStr(ADisplayValue), v)) return;
    TcxCustomTextEditProperties::ValidateValueBounds(Variant(v), AErrorText, AEdit, AError);
  } else TcxCustomTextEditProperties::ValidateValueBounds(ADisplayValue, AErrorText, AEdit, AError);
}

int TcxCustomCurrencyEditProperties::GetValueSource(bool AEditFocused) {
  return UsesDisplayFormat(AEditFocused) ? evsText : evsValue;
}

bool TcxCustomCurrencyEditProperties::IsCurrencyCharValid(char AChar, const AnsiString& AText,
                                                          int ASelStart, int ASelLength) {
  // The -1 switches off the limit on total digits; only the decimals are limited.
  return IsNumberCharValid(AChar, AText, ASelStart, ASelLength, FDecimalPlaces, -1,
                           FUseThousandSeparator);
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  TControlStyle style = ControlStyle();
  // With csSetCaption a VCL control takes its Name as its text, which would put a word into a
  // number field.
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  GetFormatController()->AddListener(this);
}

TcxCustomCurrencyEdit::~TcxCustomCurrencyEdit() { GetFormatController()->RemoveListener(this); }

TcxCustomCurrencyEditProperties* TcxCustomCurrencyEdit::GetProperties() const {
  return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomEdit::GetProperties());
}

void TcxCustomCurrencyEdit::FormatChanged() {
  TcxCustomCurrencyEditProperties* p = GetProperties();
  // The properties also listen to the controller and may be told before or after the editor.
  // Calling them here ensures the new format is in place before the display is rebuilt; a repeated
  // call finds the same format and changes nothing.
  p->FormatChanged();
  SynchronizeDisplayValue();
}

double TcxCustomCurrencyEdit::Value() {
  const Variant& v = EditValue();
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  // Text goes through Currency, which keeps four decimals, whereas a numeric edit value is
  // returned without that rounding.
  if (VarIsStr(v)) return double(StrToCurrDef(VarToStr(v), Currency()).ToDouble());
  return v.AsDouble();
}

void TcxCustomCurrencyEdit::SetValue(double AValue) {
  TcxCustomCurrencyEditProperties* p = GetProperties();
  // Equal bounds mean that no range is set. Otherwise the minimum must not exceed the maximum, as
  // std::clamp requires.
  if (p->MinValue() != p->MaxValue()) AValue = std::clamp(AValue, p->MinValue(), p->MaxValue());
  SetEditValue(Variant(AValue));
  DoExit();
}

void TcxCustomCurrencyEdit::DisplayValueToEditValue(const Variant& ADisplayValue,
                                                    Variant& EditValue, bool) {
  TcxCustomCurrencyEditProperties* p = GetProperties();
  const AnsiString text = VarToStr(ADisplayValue);
  double v = 0;
  // NullString is compared before the text is read as a number, so with a NullString of "0" and
  // Nullable on, the text "0" gives Null. Empty and unreadable text take the same fallback: Null
  // if allowed, else a Currency zero.
  if (!text.empty() && text != p->NullString() && TryTextToDouble(text, v)) EditValue = Variant(v);
  else if (p->Nullable()) EditValue = Null();
  else EditValue = Variant(Currency());
}

void TcxCustomCurrencyEdit::DoEditKeyPress(char& Key) {
  TcxCustomCurrencyEditProperties* p = GetProperties();
  const bool thousand = p->UseThousandSeparator() && Key == FormatSettings.ThousandSeparator;
  // Either point or comma enters the locale's decimal separator, unless the key is the thousand
  // separator and those are in use. With "," for decimals and "." for thousands, "." becomes ","
  // only while UseThousandSeparator is off.
  if (!thousand && (Key == ',' || Key == '.')) Key = FormatSettings.DecimalSeparator;
  // Control characters such as Backspace bypass the filter. The cast keeps characters above 127
  // from turning negative where char is signed and slipping past the test.
  if (static_cast<unsigned char>(Key) > 31) {
    AnsiString text;
    GetDisplayText(text);
    if (!p->IsCurrencyCharValid(Key, text, GetSelStart(), GetSelLength())) {
      // A refused key is zeroed and the inherited handler is not called, so it has no effect on
      // the text.
      Key = 0;
      MessageBeep(0);
      return;
    }
  }
  TcxCustomTextEdit::DoEditKeyPress(Key);
}

// The paste is carried out first and judged by the whole resulting text, since a fragment such as
// "5" can be valid or not depending on where it lands. If the result is no number, the earlier
// text is put back and selected.
void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (!CanModify()) return;
  AnsiString before;
  GetDisplayText(before);
  TcxCustomTextEdit::PasteFromClipboard();
  AnsiString after;
  GetDisplayText(after);
  Extended v = 0;
  if (!TryStrToFloat(after, v)) {
    InnerTextEdit()->SetText(before);
    SelectAll();
  }
}

void TcxCustomCurrencyEdit::ApplyPropertiesChange(TObject* Sender) {
  // During a locale change FormatChanged brings the display up to date itself, once the properties
  // are finished.
  if (GetProperties()->FormatChanging()) return;
  // A focused editor is left out so that a property change does not rewrite text the user is
  // typing.
  if (!IsFocused()) DataBinding()->UpdateDisplayValue();
  TcxCustomTextEdit::ApplyPropertiesChange(Sender);
}
