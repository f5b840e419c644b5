/*
 * Converts stored property values between memory and text: bytes, Booleans, sets and enumeration
 * names. Both set functions work through a 32-bit word in which bit n stands for value name n, so
 * writing and reading need the same names in the same order. A wrong digit, Boolean word or set
 * bracket raises, while FindEnumName reports a miss as -1 and leaves the reaction to its caller.
 */
#include "grid/views/cxStorage.h"

#include <cstring>

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EcxHexStringConvertError, Exception)

namespace {

// The set word is 32 bits wide: the members 0..31 of a set of at most 4 bytes.
constexpr size_t MaxSetSize = sizeof(uint32_t);

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  throw EcxHexStringConvertError("");
}

void CheckSetSize(size_t Size) {
  if (Size > MaxSetSize) throw EPropertyConvertError("");
}

} // namespace

AnsiString BufferToHexText(const std::vector<uint8_t>& Bytes) {
  static const char Digits[] = "0123456789ABCDEF";
  AnsiString result;
  result.reserve(Bytes.size() * 2);
  for (uint8_t b : Bytes) {
    result += Digits[b >> 4];
    result += Digits[b & 0x0F];
  }
  return result;
}

std::vector<uint8_t> HexTextToBuffer(const AnsiString& Text) {
  std::vector<uint8_t> result;
  result.reserve(Text.size() / 2);
  // The pair starting at the last position of an odd-length text has no second digit: the loop
  // stops before it, as the stored forms expect.
  for (size_t i = 0; i + 1 < Text.size(); i += 2)
    result.push_back(static_cast<uint8_t>(HexDigit(Text[i]) * 16 + HexDigit(Text[i + 1])));
  return result;
}

bool TextToBoolean(const AnsiString& Text) {
  const AnsiString upper = UpperCase(Text);
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  throw EPropertyConvertError("");
}

AnsiString SetToText(const void* Set, size_t Size, const TcxEnumNames& Names) {
  CheckSetSize(Size);
  uint32_t word = 0;
  // With a Size under 4 the remaining bytes of the word stay zero, so no member outside the set
  // can appear.
  std::memcpy(&word, Set, Size);
  AnsiString result = "[";
  bool first = true;
  for (unsigned bit = 0; bit < 32; ++bit) {
    if (!(word & (uint32_t(1) << bit))) continue;
    if (bit >= Names.size()) throw EPropertyConvertError("");
    if (!first) result += ',';
    result += Names[bit];
    first = false;
  }
  return result + "]";
}

void TextToSet(const AnsiString& Text, void* Set, size_t Size, const TcxEnumNames& Names) {
  CheckSetSize(Size);
  if (Text.empty() || Text.front() != '[' || Text.back() != ']') throw EPropertyConvertError("");
  uint32_t word = 0;
  // The bracket test has ruled out a one-character text, so the subtraction cannot wrap; "[]"
  // gives an empty body.
  const AnsiString body = Text.substr(1, Text.size() - 2);
  size_t start = 0;
  while (start <= body.size()) {
    size_t comma = body.find(',', start);
    if (comma == AnsiString::npos) comma = body.size();
    const int index = FindEnumName(body.substr(start, comma - start), Names);
    // With the names a, b, c the text "[a,c]" gives 1 | 4 = 5. A name at index 32 or later has no
    // bit and is dropped.
    if (index >= 0 && index < 32) word |= uint32_t(1) << index;
    start = comma + 1;
  }
  std::memcpy(Set, &word, Size);
}

int FindEnumName(const AnsiString& Text, const TcxEnumNames& Names) {
  const AnsiString upper = UpperCase(Text);
  for (size_t i = 0; i < Names.size(); ++i)
    if (UpperCase(Names[i]) == upper) return static_cast<int>(i);
  return -1;
}
