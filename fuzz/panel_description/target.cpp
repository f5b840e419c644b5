// Stored descriptions of the panel library's components in the text encoding, read into an LED
// display and a frame controller (old properties included): a bad description must raise, never
// crash or leave a half-built component behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/panels/RzBorder.h"
#include "platform/classes/Filer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RegisterPanelsClasses();
  std::string binary;
  try {
    binary = ObjectTextToBinary(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;
  }
  // Descriptions that cannot be read raise the reader's errors; those are the expected outcome
  // for most inputs and carry nothing to check here.
  try {
    TRzLEDDisplay led(nullptr);
    TReader(binary).ReadRootComponent(&led);
    (void)led.TextOffset();
  } catch (const Exception&) {}
  try {
    TRzFrameController fc(nullptr);
    TReader(binary).ReadRootComponent(&fc);
  } catch (const Exception&) {}
  return 0;
}
