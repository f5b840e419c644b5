// Stored descriptions in the text encoding: parsing, reading into components, writing back.
#include "tests/support/FuzzClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string text(reinterpret_cast<const char*>(Data), Size);
  std::string binary;
  try {
    binary = ObjectTextToBinary(text);
  } catch (const Exception&) {
    return 0;
  }
  FuzzReadDescription(binary);
  return 0;
}
