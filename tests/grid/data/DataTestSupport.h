#pragma once
// Helpers of the data-layer suites: byte strings from hex, stream contents, and a guard that
// restores the locale and the format settings a test changes.

#include <string>

#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"

// "02 FF" -> the two bytes; blanks are ignored.
std::string HexBytes(const std::string& Hex);
std::string ToHex(const std::string& Bytes);
// The whole content of a memory stream.
std::string StreamBytes(TMemoryStream& Stream);
// A memory stream holding Bytes, positioned at its start.
void LoadStream(TMemoryStream& Stream, const std::string& Bytes);

// Switches the thread locale (and FormatSettings with it) for the life of the guard.
class TLocaleScope {
public:
  explicit TLocaleScope(LCID Locale);
  ~TLocaleScope();
  TLocaleScope(const TLocaleScope&) = delete;
  TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
  LCID FOld;
  TFormatSettings FOldSettings;
};
