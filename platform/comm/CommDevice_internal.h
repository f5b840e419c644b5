#pragma once
// The termios flags a device control block maps to, for tests of the mapping on its own: a
// pseudo-terminal forces eight data bits without parity, so those bits cannot be read back
// through one.

#include "platform/comm/CommTypes.h"

namespace detail {
struct TTermiosBits {
  unsigned IFlag = 0, CFlag = 0, Speed = 0;
  unsigned char Start = 0, Stop = 0;
};
TTermiosBits TermiosFromDcb(const DCB& Dcb);
} // namespace detail
