#pragma once
// Text forms of stored property values: hexadecimal byte texts (the "Hex:" filter streams of the
// view storage and the dataset controller's stored values), Boolean texts, set texts and
// enumeration look-up by value name. Every failure raises and returns no partial result.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"

// A character of a hexadecimal text is not a hexadecimal digit. The message is empty.
DECLARE_EXCEPTION(EcxHexStringConvertError, Exception)

// The enumeration's value names, in ordinal order (index 0 is ordinal 0).
using TcxEnumNames = std::vector<AnsiString>;

// Two uppercase hexadecimal digits per byte, in order.
AnsiString BufferToHexText(const std::vector<uint8_t>& Bytes);
// Reads the text two characters at a time from its start, high digit first. A trailing odd
// character is ignored on purpose: stored forms were written and read that way.
std::vector<uint8_t> HexTextToBuffer(const AnsiString& Text);

// "TRUE" or "FALSE" in any letter case; anything else raises EPropertyConvertError.
bool TextToBoolean(const AnsiString& Text);

// A set of at most 4 bytes (Size) as "[a,c]", members in ordinal order. A wider set, or a member
// beyond the last value name, raises EPropertyConvertError.
AnsiString SetToText(const void* Set, size_t Size, const TcxEnumNames& Names);
// "[a,c]" into the Size bytes at Set. The text must begin with "[" and end with "]"; a part that
// names no value (including one with blanks around it) is ignored. A set wider than 4 bytes
// raises EPropertyConvertError.
void TextToSet(const AnsiString& Text, void* Set, size_t Size, const TcxEnumNames& Names);

// The zero-based index of the first value name equal to Text regardless of letter case; -1 when
// none is.
int FindEnumName(const AnsiString& Text, const TcxEnumNames& Names);
