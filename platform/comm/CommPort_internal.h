#pragma once
// The decoder of the terminal driver's marked input, apart from the port so that it can be
// tested and fuzzed on bytes alone.

#include <cstddef>
#include <vector>

namespace detail {

// One decoded item: a data byte, a byte received with a parity or framing error, or a break.
struct TMarkedItem {
  enum TKind { Data, ErrorByte, Break } Kind;
  char Byte; // 0 for a break
};

// Input marking (PARMRK): 0xFF 0xFF is a data byte 0xFF, 0xFF 0x00 0x00 a break, 0xFF 0x00 c a
// byte c received with an error. State carries an unfinished mark from one chunk to the next
// (0 none, 1 after 0xFF, 2 after 0xFF 0x00). Items are appended to Out.
void DecodeMarked(int& State, const unsigned char* Data, size_t Size,
                  std::vector<TMarkedItem>& Out);

} // namespace detail
