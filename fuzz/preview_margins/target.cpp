// The preview's "Margins" data of a stored form (any bytes): reading either takes exactly seven
// records, which then write back as the same bytes, or refuses and leaves the margins as they
// were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/ui/dxPSRegister.h"
#include "printing/ui/dxPreVw.h"

namespace {
std::string Bytes(const TdxPreviewMargins& M) {
  TMemoryStream ms;
  M.WriteData(&ms);
  return std::string(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The program's start-up, as in a program that shows the preview.
  static const bool StartedUp = [] {
    RegisterFormsClasses();
    RegisterPrintingEngine();
    RegisterPrintingDialogs();
    return true;
  }();
  (void)StartedUp;
  TdxPreviewMargins margins(nullptr);
  const std::string before = Bytes(margins);
  TMemoryStream in;
  if (Size) in.WriteBuffer(Data, Integer(Size));
  in.SetPosition(0);
  try {
    margins.ReadData(&in);
  } catch (const EReadError&) {
    if (Bytes(margins) != before) std::abort();
    return 0;
  }
  if (Bytes(margins) != std::string(reinterpret_cast<const char*>(Data), Size)) std::abort();
  return 0;
}
