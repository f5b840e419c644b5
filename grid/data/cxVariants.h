#pragma once
// Variant helpers of the data layer: the ordering and equality every sort, lookup list, filter
// operator and editor change test uses; the tests for null, date and number kinds; the small
// one-dimensional arrays of BETWEEN pairs and IN lists; and the binary stream forms of plain
// values and of tagged variants (stored filter criteria, value types without a form of their own).
//
// Variant stream: one tag byte, then a fixed payload, little-endian:
//   0 Null | 1 array: count as an integer value (tag 2, 3 or 4), then each element as a value |
//   2 int8 | 3 int16 | 4 int32 | 5 double as 80-bit extended | 6 text, 1-byte length |
//   8 False | 9 True | 12 text, 4-byte length | 13 Empty | 15 single | 16 currency (raw int64) |
//   17 date (double) | 18 wide text, 4-byte unit count then UTF-16 units.
// Any other tag is refused with the read error. The reader trusts nothing: a negative length or
// count, one larger than the bytes left in the stream, or arrays nested deeper than
// MaxVariantStreamNesting raise the read error (EReadError) before anything is allocated.

#include "platform/rtl/Variants.h"

class TStream;

// CompareVariants orders two values: -1, 0 or 1 (see CompareVariantArrays for arrays). Equal
// by the variant equality gives 0, a Null first value -1, a Null second value 1, else -1 when a
// is less than b and 1 otherwise. A conversion failure (EVariantError: a text that is no number
// met by a number) gives -1; other failures propagate.
//
// Because of that last rule the order is not antisymmetric (a failed comparison is -1 both
// ways): never hand it to std::sort, std::map or another algorithm that relies on a strict weak
// order. The binary searches of this layer tolerate it.
int CompareVariants(const Variant& A, const Variant& B);
// An array against a non-array: 1 when A is the array, -1 when B is. Two arrays of different high
// bounds: high(A) - high(B) (the difference, not only its sign). Otherwise the first non-zero
// CompareVariants of the elements 0..high, or 0.
int CompareVariantArrays(const Variant& A, const Variant& B);
bool SameVariants(const Variant& A, const Variant& B); // CompareVariants == 0
// The editors' "did the value change" test: when neither value is Null and one is a Boolean,
// both are compared as single-byte texts (a failed conversion: not equal; True equals "True");
// otherwise SameVariants.
bool VariantsEqual(const Variant& A, const Variant& B);
// Same type and same value: 'True' (a text) is not True (a Boolean); two Nulls are the same.
bool VarEqualsExact(const Variant& A, const Variant& B);

bool IsDateVarType(TVarType VarType); // varDate or the SQL time stamp kind
bool VarIsDateOrTimeStamp(const Variant& V);
// Integers, Boolean, Single, Double, Currency, or the BCD kind.
bool VarIsNumericOrBcd(const Variant& V);
// Null, or a text equal to the empty text (the filter's soft-null option).
bool VarIsNullOrEmptyText(const Variant& V);

// Arrays of element kind variant, low bound 0.
Variant VarArrayOfPair(const Variant& First, const Variant& Second); // bounds 0..1
Variant VarArrayOfValue(const Variant& V);                           // bounds 0..0
// Replaces Array by one element longer, V last. Array must be a one-dimensional array.
void VarArrayAppendValue(Variant& Array, const Variant& V);

// ---------------------------------------------------------------------------------------------
// Plain stream primitives. A single-byte text is an Int32 length and the bytes (no tag, no
// terminator); a wide text an Int32 unit count and the UTF-16 units. Every read takes exactly the
// bytes it needs and raises EReadError on a short stream; a text length that is negative or
// longer than the rest of the stream is refused the same way.
AnsiString StreamReadText(TStream* Stream);
void StreamWriteText(TStream* Stream, const AnsiString& Value);
WideString StreamReadWideText(TStream* Stream);
void StreamWriteWideText(TStream* Stream, const WideString& Value);
bool StreamReadBoolean(TStream* Stream);
void StreamWriteBoolean(TStream* Stream, bool Value);
Byte StreamReadByte(TStream* Stream);
void StreamWriteByte(TStream* Stream, Byte Value);
Smallint StreamReadInt16(TStream* Stream);
void StreamWriteInt16(TStream* Stream, Smallint Value);
Word StreamReadWord(TStream* Stream);
void StreamWriteWord(TStream* Stream, Word Value);
Integer StreamReadInt32(TStream* Stream);
void StreamWriteInt32(TStream* Stream, Integer Value);
Int64 StreamReadInt64(TStream* Stream);
void StreamWriteInt64(TStream* Stream, Int64 Value);
Currency StreamReadCurrency(TStream* Stream);
void StreamWriteCurrency(TStream* Stream, Currency Value);
TDateTime StreamReadDateTime(TStream* Stream);
void StreamWriteDateTime(TStream* Stream, TDateTime Value);

// Deepest array nesting a stream may hold (an array of arrays is depth 2).
constexpr int MaxVariantStreamNesting = 32;

// The tagged form. Reading: the value as written, its kind possibly changed (tags 2 and 3 give
// Smallint, tag 4 Integer; texts stay single-byte or wide as written). Writing: kinds without a
// tag of their own (ShortInt, Word, LongWord, Int64, SQL time stamp, BCD) go as their text;
// a multi-dimensional array, or a value whose text conversion fails, raises EWriteError after
// the bytes written so far.
Variant StreamReadVariant(TStream* Stream);
void StreamWriteVariant(TStream* Stream, const Variant& Value);

// Bytes left between the stream's position and its end (0 when past the end).
Int64 StreamBytesLeft(TStream* Stream);
