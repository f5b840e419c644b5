// Report cells in their stream form: either refused with EdxReportCellsStream (leaving the
// cells as they were), or read into a tree whose written form reads back to the same bytes.
#include <cstdlib>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPSReportCells.h"

namespace {
std::string Written(const TdxReportCells& Cells) {
  TMemoryStream s;
  Cells.SaveToStream(&s);
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}

void Read(TdxReportCells& Cells, const std::string& Bytes) {
  TMemoryStream s;
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  s.SetPosition(0);
  Cells.LoadFromStream(&s);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The program's start-up, as in a program that prints.
  static const bool StartedUp = [] {
    RegisterFormsClasses();
    RegisterPrintingEngine();
    return true;
  }();
  (void)StartedUp;
  TdxReportCells cells;
  const std::string empty = Written(cells);
  try {
    Read(cells, std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const EdxReportCellsStream&) {
    if (Written(cells) != empty) std::abort(); // a refused stream changed the cells
    return 0;
  }
  const std::string written = Written(cells);
  TdxReportCells again;
  try {
    Read(again, written);
  } catch (const EdxReportCellsStream&) {
    std::abort(); // the writer produced what the reader refuses
  }
  if (Written(again) != written) std::abort();
  return 0;
}
