#pragma once
// What the report screen tests compare the painted cells with: sqlite3's '|'-separated fields
// and its numbers written the way the ratio columns' display format "#,##0.###" shows them.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/Locale.h"

inline std::vector<std::string> Split(const std::string& AText, char ASeparator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = AText.find(ASeparator, start);
    parts.push_back(AText.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// "#,##0.###" written out by hand: grouped thousands, at most three decimals, no trailing zeros.
inline std::string FormatRatio(const std::string& AText) {
  if (AText.empty()) return "";
  const double value = std::strtod(AText.c_str(), nullptr);
  const long long thousandths = std::llround(std::fabs(value) * 1000.0);
  std::string whole = std::to_string(thousandths / 1000);
  for (int i = int(whole.size()) - 3; i > 0; i -= 3)
    whole.insert(size_t(i), 1, FormatSettings.ThousandSeparator);
  std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = (value < 0 && thousandths != 0 ? "-" : "") + whole;
  if (!fraction.empty()) text += FormatSettings.DecimalSeparator + fraction;
  return text;
}
