// Readout texts through both display tables and the ratio of the totals.
#include <cstdint>

#include "app/core/MeterReadout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const AnsiString Text(reinterpret_cast<const char*>(Data), Size);
  const auto Main = ReadMainReadout(Text);
  const auto Detail = ReadDetailReadout(Text);
  static const char* const Totals[3] = {"Rzsycakttop", "Rzsycindtop", "Rzsyckaptop"};
  AnsiString Captions[3];
  for (const auto& D : Main)
    for (int i = 0; i < 3; ++i)
      if (AnsiString(D.Display) == Totals[i]) Captions[i] = D.Text;
  double Ind = 0, Cap = 0;
  ReadoutTotalRatios(Captions[0], Captions[1], Captions[2], ',', Ind, Cap);
  ReadoutTotalRatios(Captions[0], Captions[1], Captions[2], '.', Ind, Cap);
  return int(Detail.size() > 1000); // never: the tables are small
}
