// The colour dialog's custom colours as read back from stored settings ("ColorA=RRGGBB" ...
// lines of any content): reading must never crash, and what it takes must survive being
// written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/forms/Dialogs.h"
#include "platform/rtl/StringLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TColorDialog d(nullptr);
  d.CustomColors()->SetText(std::string(reinterpret_cast<const char*>(Data), Size));
  TColor cells[MaxCustomColors];
  d.GetCustomCells(cells);
  d.SetCustomCells(cells);
  if (d.CustomColors()->Count() != MaxCustomColors) std::abort();
  TColor again[MaxCustomColors];
  d.GetCustomCells(again);
  for (int i = 0; i < MaxCustomColors; ++i)
    if (cells[i] != again[i]) std::abort();
  return 0;
}
