// Stored descriptions in the binary encoding: reading into components, converting to text.
#include "tests/support/FuzzClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string binary(reinterpret_cast<const char*>(Data), Size);
  try {
    std::string text = ObjectBinaryToText(binary);
    // Text made from a description is in normal form: parsing and printing it changes nothing.
    if (ObjectBinaryToText(ObjectTextToBinary(text)) != text) std::abort();
  } catch (const Exception&) {}
  FuzzReadDescription(binary);
  return 0;
}
