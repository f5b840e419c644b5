#include "app/core/CoreNumbers.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

bool TryParseDecimalInt(std::string_view Text, Integer& Value) {
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  if (Text.empty() || Text.size() > 12) return false;
  Int64 Acc = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Acc = Acc * 10 + (C - '0');
  }
  if (Negative) Acc = -Acc;
  if (Acc < std::numeric_limits<Integer>::min() || Acc > std::numeric_limits<Integer>::max())
    return false;
  Value = Integer(Acc);
  return true;
}

bool TryParseDecimalFloat(std::string_view Text, char DecimalSep, double& Value) {
  static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                           1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t I = 0;
  const bool Negative = I < Text.size() && Text[I] == '-';
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) ++I;
  uint64_t Digits = 0;
  int DigitCount = 0, Decimals = 0;
  bool SeenSep = false;
  for (; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C >= '0' && C <= '9') {
      if (DigitCount < 19) Digits = Digits * 10 + uint64_t(C - '0');
      ++DigitCount;
      if (SeenSep) ++Decimals;
    } else if (C == DecimalSep && !SeenSep) {
      SeenSep = true;
    } else {
      return false;
    }
  }
  if (DigitCount == 0) return false;
  // Up to 15 digits the integer and the power of ten are exact, and one division rounds the
  // quotient correctly: the same double as a full decimal conversion gives.
  if (DigitCount <= 15) {
    const double Result = double(Digits) / PowersOfTen[Decimals];
    Value = Negative ? -Result : Result;
    return true;
  }
  std::string Plain(Text);
  for (char& C : Plain)
    if (C == DecimalSep) C = '.';
  const char* First = Plain.data() + (Plain[0] == '+' ? 1 : 0);
  double Result = 0;
  auto [End, Err] = std::from_chars(First, Plain.data() + Plain.size(), Result);
  if (Err != std::errc() || End != Plain.data() + Plain.size()) return false;
  Value = Result;
  return true;
}

AnsiString DecimalText(Int64 Value) { return std::to_string(Value); }
