// The value edit: a spin edit whose integer is written as letters or Roman numerals.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/ui/dxExtCtrls.h"

// A page number starts at 1: the constructor's lower bound and default value.
BEGIN_PUBLISHED(TdxPSValueEdit, TdxPSSpinEdit)
  PUBLISH_PROPERTY_DEFAULT(DefaultValue, Extended(1))
  PUBLISH_PROPERTY_DEFAULT(MinValue, Extended(1))
  PUBLISH_PROPERTY_DEFAULT(IntValueType, ivtDecimal)
END_PUBLISHED(TdxPSValueEdit, TdxPSSpinEdit)

namespace {

bool IsUpper(TdxIntValueType Type) { return Type == ivtCapitalLiteral || Type == ivtCapitalRoman; }
bool IsLetters(TdxIntValueType Type) { return Type == ivtLiteral || Type == ivtCapitalLiteral; }

constexpr int RomanThousand = 1000;

} // namespace

AnsiString dxIntValueToText(int Value, TdxIntValueType Type) {
  if (Value <= 0) return AnsiString();
  if (Type == ivtDecimal) return IntToStr(Value);
  const bool upper = IsUpper(Type);
  if (IsLetters(Type)) return IntToLetters(Value, upper);
  // The engine's numerals end at 3999: the thousands are written here, the rest by it.
  AnsiString result(size_t(Value / RomanThousand), upper ? 'M' : 'm');
  return result + IntToRoman(Value % RomanThousand, upper);
}

int dxIntValueFromText(const AnsiString& Text, TdxIntValueType Type) {
  if (Type == ivtDecimal) return StrToIntDef(Text, -1);
  const bool upper = IsUpper(Type);
  if (IsLetters(Type)) {
    if (Text.empty()) return 0;
    const char first = upper ? 'A' : 'a';
    const int place = Text[0] >= first && Text[0] < first + 26 ? Text[0] - first + 1 : 0;
    const size_t further = Text.size() - 1;
    // A number too large for an int reads as the largest one (the bounds bring it down).
    if (further >= size_t(INT_MAX / 26)) return INT_MAX;
    return place + 26 * int(further);
  }
  const char m = upper ? 'M' : 'm';
  size_t at = 0;
  while (at < Text.size() && Text[at] == m) ++at;
  const int rest = RomanToInt(Text.substr(at), upper);
  if (rest < 0) return -1;
  if (at >= size_t(INT_MAX / RomanThousand)) return INT_MAX;
  return int(at) * RomanThousand + rest;
}

TdxPSValueEdit::TdxPSValueEdit(TComponent* AOwner) : TdxPSSpinEdit(AOwner) {
  SetMinValue(1);
  // The upper bound is still 0 here, and the bounds would bring the default down to it.
  SetCheckBounds(false);
  SetDefaultValue(1);
  SetCheckBounds(true);
}

void TdxPSValueEdit::SetIntValueType(TdxIntValueType Value) {
  if (Value == FIntValueType) return;
  const int v = AsInteger();
  FIntValueType = Value;
  SetValue(v);
}

Extended TdxPSValueEdit::GetValue() {
  if (IsPlain()) return TdxPSSpinEdit::GetValue();
  const AnsiString text = Trim(GetValueText());
  if (text.empty()) return 1;
  const int v = dxIntValueFromText(text, FIntValueType);
  return CheckValue(v < 0 ? MinValue() : Extended(v));
}

void TdxPSValueEdit::SetValue(Extended AValue) {
  if (IsPlain()) return TdxPSSpinEdit::SetValue(AValue);
  const Extended v = std::round(CheckValue(AValue));
  const int n = int(std::clamp<Extended>(v, INT_MIN, INT_MAX));
  SetText(dxIntValueToText(n, FIntValueType));
}

bool TdxPSValueEdit::IsValidChar(char Key) {
  if (ValueType() == svtFloat || static_cast<unsigned char>(Key) < 32)
    return TdxPSSpinEdit::IsValidChar(Key);
  if (!EditorEnabled()) return false;
  switch (FIntValueType) {
  case ivtDecimal:
    // Page numbers are never negative.
    return Key != '-' && TdxPSSpinEdit::IsValidChar(Key);
  case ivtLiteral: return Key >= 'a' && Key <= 'z';
  case ivtCapitalLiteral: return Key >= 'A' && Key <= 'Z';
  case ivtRoman: return std::strchr("cdilmvx", Key) != nullptr;
  case ivtCapitalRoman: return std::strchr("CDILMVX", Key) != nullptr;
  }
  return false;
}
