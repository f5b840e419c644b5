/*
 * Turns bytes into hex text and back, moves bytes in and out of memory streams, and swaps the
 * thread locale for a guard's lifetime.
 */
#include "tests/grid/data/DataTestSupport.h"

#include <cstdio>
#include <stdexcept>

std::string HexBytes(const std::string& Hex) {
  std::string out, digits;
  for (char c : Hex)
    if (c != ' ') digits += c;
  if (digits.size() % 2) throw std::invalid_argument("odd hex text");
  for (size_t i = 0; i < digits.size(); i += 2)
    out += char(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

std::string ToHex(const std::string& Bytes) {
  std::string out;
  char buf[4];
  // The unsigned type keeps a byte such as FF from being sign-extended, which would print more
  // than two digits.
  for (unsigned char c : Bytes) {
    std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", c);
    out += buf;
  }
  return out;
}

std::string StreamBytes(TMemoryStream& Stream) {
  return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.Size()));
}

void LoadStream(TMemoryStream& Stream, const std::string& Bytes) {
  Stream.Clear();
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  Stream.SetPosition(0);
}

TLocaleScope::TLocaleScope(LCID Locale) : FOld(GetThreadLocale()), FOldSettings(FormatSettings) {
  SetThreadLocale(Locale);
  LocaleChanged();
}

TLocaleScope::~TLocaleScope() {
  SetThreadLocale(FOld);
  LocaleChanged();
  // Put back last, so that the exact saved settings win over whatever LocaleChanged leaves in
  // them.
  FormatSettings = FOldSettings;
}
