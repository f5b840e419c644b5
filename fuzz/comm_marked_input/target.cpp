// The decoder of marked serial input: any bytes, cut into chunks anywhere, decode to the same
// items as in one piece, and never to more items than there were bytes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/comm/CommPort_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  size_t cut = Data[0] % Size; // the first byte chooses where the second chunk starts
  const uint8_t* in = Data + 1;
  size_t n = Size - 1;
  if (cut > n) cut = n;

  std::vector<detail::TMarkedItem> whole, split;
  int state = 0;
  detail::DecodeMarked(state, in, n, whole);
  int endState = state;
  state = 0;
  detail::DecodeMarked(state, in, cut, split);
  detail::DecodeMarked(state, in + cut, n - cut, split);

  if (state != endState || whole.size() != split.size() || whole.size() > n) std::abort();
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i].Kind != split[i].Kind || whole[i].Byte != split[i].Byte) std::abort();
  return 0;
}
