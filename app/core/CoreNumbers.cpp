/*
 * Reads integers and decimal fractions from text and writes integers back as text, with each
 * reader assigning its output only after the whole text has passed, so a refused text leaves the
 * caller's earlier value in place.
 */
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
  // Twelve digits stay far inside Int64, so Acc cannot overflow before the range test below;
  // leading zeros count towards the twelve.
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
  std::string Plain;
  Plain.reserve(Text.size());
  size_t I = 0;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    if (Text[I] == '-') Plain += '-';
    ++I;
  }
  int Digits = 0;
  bool SeenSep = false;
  for (; I < Text.size(); ++I) {
    char C = Text[I];
    if (C >= '0' && C <= '9') {
      Plain += C;
      ++Digits;
    } else if (C == DecimalSep && !SeenSep) {
      SeenSep = true;
      Plain += '.';
    } else {
      return false;
    }
  }
  if (Digits == 0) return false;
  double Result = 0;
  // from_chars ignores the locale, which is why Plain carries '.' whatever DecimalSep is.
  auto [End, Err] = std::from_chars(Plain.data(), Plain.data() + Plain.size(), Result);
  if (Err != std::errc() || End != Plain.data() + Plain.size()) return false;
  Value = Result;
  return true;
}

AnsiString DecimalText(Int64 Value) { return std::to_string(Value); }
