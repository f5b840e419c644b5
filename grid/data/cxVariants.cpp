// Variant comparison and tests, small arrays, and the plain and tagged stream forms.
//
// Sections: comparison | tests and arrays | plain primitives | 80-bit extended | tagged values

#include "grid/data/cxVariants.h"

#include <cmath>
#include <cstring>

#include "grid/data/cxDataConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// Comparison

int CompareVariants(const Variant& A, const Variant& B) {
  // Any pair with an array goes to the array rules, which send pairs without one back here, so
  // nested arrays are compared by mutual recursion.
  if (A.IsArray() || B.IsArray()) return CompareVariantArrays(A, B);
  try {
    // Equality is tested first, so the null tests below see only unequal pairs; there a null sorts
    // before any other value.
    if (A == B) return 0;
    if (A.IsNull()) return -1;
    if (B.IsNull()) return 1;
    return A < B ? -1 : 1;
  } catch (const EVariantError&) {
    // Values that cannot be compared count as different, with the first one reported as the
    // lesser.
    return -1;
  }
}

// Orders an array after anything that is not an array, null included. Between two arrays the upper
// bound decides before any element does, so [9] sorts before [1, 2]: the bounds 0 and 1 give -1.
// With equal bounds the first differing element decides. Indexes are taken to start at 0.
int CompareVariantArrays(const Variant& A, const Variant& B) {
  const bool arrayA = A.IsArray(), arrayB = B.IsArray();
  if (arrayA && !arrayB) return 1;
  if (!arrayA && arrayB) return -1;
  if (!arrayA) return CompareVariants(A, B);
  const int highA = VarArrayHighBound(A, 1), highB = VarArrayHighBound(B, 1);
  if (highA != highB) return highA - highB;
  for (int i = 0; i <= highA; ++i)
    if (const int r = CompareVariants(A[i], B[i]); r != 0) return r;
  return 0;
}

bool SameVariants(const Variant& A, const Variant& B) { return CompareVariants(A, B) == 0; }

// The types must match before the values are looked at, so a Smallint 1 and an Integer 1 are not
// equal here, though SameVariants may find them so. Two nulls are equal without a comparison.
bool VarEqualsExact(const Variant& A, const Variant& B) {
  if (VarType(A) != VarType(B)) return false;
  return A.IsNull() || SameVariants(A, B);
}

// When either side is a boolean and neither is null, the two are compared by their text forms, and
// a value with no text form is simply unequal. Everything else, nulls included, goes through
// SameVariants.
bool VariantsEqual(const Variant& A, const Variant& B) {
  if (!A.IsNull() && !B.IsNull() && (VarType(A) == varBoolean || VarType(B) == varBoolean)) {
    try {
      return A.AsString() == B.AsString();
    } catch (const EVariantError&) {
      return false;
    }
  }
  return SameVariants(A, B);
}

// ---------------------------------------------------------------------------------------------
// Tests and arrays

bool IsDateVarType(TVarType VarType) { return VarType == varDate || VarType == VarSQLTimeStamp(); }
bool VarIsDateOrTimeStamp(const Variant& V) { return IsDateVarType(VarType(V)); }
bool VarIsNumericOrBcd(const Variant& V) { return VarIsNumeric(V) || VarType(V) == VarFMTBcd(); }
// Only text of length zero counts as empty; a string of blanks does not.
bool VarIsNullOrEmptyText(const Variant& V) {
  return V.IsNull() || (VarIsStr(V) && VarToWideStr(V).empty());
}

Variant VarArrayOfPair(const Variant& First, const Variant& Second) {
  Variant r = VarArrayCreate({0, 1}, varVariant);
  r[0] = First;
  r[1] = Second;
  return r;
}

Variant VarArrayOfValue(const Variant& V) {
  Variant r = VarArrayCreate({0, 0}, varVariant);
  r[0] = V;
  return r;
}

// Builds a new array one element longer and copies the old elements at their old indexes: bounds
// 0..2 become 0..3 with V in slot 3. Each call copies the whole array, so a long series of appends
// costs quadratic time.
void VarArrayAppendValue(Variant& Array, const Variant& V) {
  const int high = VarArrayHighBound(Array, 1);
  Variant r = VarArrayCreate({0, high + 1}, varVariant);
  for (int i = VarArrayLowBound(Array, 1); i <= high; ++i) r[i] = Array[i];
  r[high + 1] = V;
  // Array is replaced last, after V has been stored, so V may refer to an element of Array itself.
  Array = std::move(r);
}

// ---------------------------------------------------------------------------------------------
// Plain primitives. Numbers are little-endian whatever the machine.

namespace {
// Assembles the value from the highest byte down, so the bytes 34 12 give 0x1234 on any machine.
// The work is done in the unsigned type and converted at the end, which restores the sign: FF FF
// read as int16_t is -1.
template <class T> T ReadLE(TStream* Stream) {
  unsigned char b[sizeof(T)];
  Stream->ReadBuffer(b, Integer(sizeof b));
  std::make_unsigned_t<T> u = 0;
  for (size_t i = sizeof b; i-- > 0;) u = (u << 8) | b[i];
  return T(u);
}

template <class T> void WriteLE(TStream* Stream, T Value) {
  unsigned char b[sizeof(T)];
  auto u = std::make_unsigned_t<T>(Value);
  for (size_t i = 0; i < sizeof b; ++i, u >>= (sizeof(T) > 1 ? 8 : 0)) b[i] = (unsigned char)u;
  Stream->WriteBuffer(b, Integer(sizeof b));
}

// The bits are copied with memcpy because reading a double through an integer pointer would break
// the aliasing rules.
double BitsToDouble(uint64_t Bits) {
  double d;
  std::memcpy(&d, &Bits, sizeof d);
  return d;
}
uint64_t DoubleToBits(double D) {
  uint64_t u;
  std::memcpy(&u, &D, sizeof u);
  return u;
}

// A length or count about to be used: refused when negative or larger than what the rest of the
// stream can hold at UnitSize bytes each.
Integer CheckedLength(TStream* Stream, Integer Length, Int64 UnitSize) {
  // The product is formed in 64 bits, so a length near the 32-bit limit times UnitSize cannot wrap
  // around and pass the test. With 10 bytes left and units of 2, a length of 5 passes and 6 is
  // refused.
  if (Length < 0 || Int64(Length) * UnitSize > StreamBytesLeft(Stream)) cxDataReadError();
  return Length;
}
} // namespace

// A position beyond the end counts as nothing left, so CheckedLength then accepts only a length of
// zero.
Int64 StreamBytesLeft(TStream* Stream) {
  const Int64 left = Stream->Size() - Stream->Position();
  return left > 0 ? left : 0;
}

AnsiString StreamReadText(TStream* Stream) {
  // The length is checked before the string is allocated, so a damaged length cannot ask for a
  // huge block.
  const Integer n = CheckedLength(Stream, ReadLE<int32_t>(Stream), 1);
  AnsiString s(size_t(n), '\0');
  if (n > 0) Stream->ReadBuffer(s.data(), n);
  return s;
}
void StreamWriteText(TStream* Stream, const AnsiString& Value) {
  WriteLE<int32_t>(Stream, int32_t(Value.size()));
  if (!Value.empty()) Stream->WriteBuffer(Value.data(), Integer(Value.size()));
}

WideString StreamReadWideText(TStream* Stream) {
  const Integer n = CheckedLength(Stream, ReadLE<int32_t>(Stream), 2);
  WideString s(size_t(n), u'\0');
  for (auto& c : s) c = char16_t(ReadLE<uint16_t>(Stream));
  return s;
}
// The prefix counts 16-bit units, not bytes or characters; a surrogate pair counts as two.
void StreamWriteWideText(TStream* Stream, const WideString& Value) {
  WriteLE<int32_t>(Stream, int32_t(Value.size()));
  for (char16_t c : Value) WriteLE<uint16_t>(Stream, uint16_t(c));
}

bool StreamReadBoolean(TStream* Stream) { return ReadLE<uint8_t>(Stream) != 0; }
void StreamWriteBoolean(TStream* Stream, bool Value) { WriteLE<uint8_t>(Stream, Value ? 1 : 0); }
Byte StreamReadByte(TStream* Stream) { return ReadLE<uint8_t>(Stream); }
void StreamWriteByte(TStream* Stream, Byte Value) { WriteLE<uint8_t>(Stream, Value); }
Smallint StreamReadInt16(TStream* Stream) { return ReadLE<int16_t>(Stream); }
void StreamWriteInt16(TStream* Stream, Smallint Value) { WriteLE<int16_t>(Stream, Value); }
Word StreamReadWord(TStream* Stream) { return ReadLE<uint16_t>(Stream); }
void StreamWriteWord(TStream* Stream, Word Value) { WriteLE<uint16_t>(Stream, Value); }
Integer StreamReadInt32(TStream* Stream) { return ReadLE<int32_t>(Stream); }
void StreamWriteInt32(TStream* Stream, Integer Value) { WriteLE<int32_t>(Stream, Value); }
Int64 StreamReadInt64(TStream* Stream) { return ReadLE<int64_t>(Stream); }
void StreamWriteInt64(TStream* Stream, Int64 Value) { WriteLE<int64_t>(Stream, Value); }
// The scaled integer inside Currency is stored as it is, so no rounding happens in either
// direction.
Currency StreamReadCurrency(TStream* Stream) { return Currency::FromRaw(ReadLE<int64_t>(Stream)); }
void StreamWriteCurrency(TStream* Stream, Currency Value) { WriteLE<int64_t>(Stream, Value.Value); }
TDateTime StreamReadDateTime(TStream* Stream) { return BitsToDouble(ReadLE<uint64_t>(Stream)); }
void StreamWriteDateTime(TStream* Stream, TDateTime Value) {
  WriteLE<uint64_t>(Stream, DoubleToBits(Value));
}

// ---------------------------------------------------------------------------------------------
// 80-bit extended precision (x87 layout: 64-bit mantissa with explicit integer bit, then sign
// and 15-bit exponent), converted bit by bit so that the bytes do not depend on the machine's
// long double.

namespace {
// Every double fits exactly in the wider format. For 1.0 the exponent field is 1023 and the
// fraction 0, so the mantissa becomes 2^63 and the exponent 16383, stored as seven zero bytes,
// then 80 FF 3F.
void DoubleToExtended(double D, unsigned char Out[10]) {
  const uint64_t bits = DoubleToBits(D);
  const unsigned sign = unsigned(bits >> 63);
  const int exp = int((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint64_t mant = 0;
  int e = 0;
  if (exp == 0 && frac == 0) {
    mant = 0;
    e = 0;
  } else if (exp == 0x7FF) {
    // Infinity and NaN: the exponent is all ones in both formats, and the fraction bits are kept,
    // so a NaN does not turn into an infinity.
    mant = (uint64_t(1) << 63) | (frac << 11);
    e = 0x7FFF;
  } else if (exp == 0) { // subnormal double: normal in the wider exponent
    // p is the position of the highest set bit, which is shifted up to bit 63. The smallest double
    // has frac 1, so p is 0 and e is 15309, which stands for 2^-1074.
    int p = 63 - __builtin_clzll(frac);
    mant = frac << (63 - p);
    e = 16383 - 1074 + p;
  } else {
    // The integer bit, implied in a double, is set explicitly; the 52 fraction bits move up by 11
    // to lie directly below it.
    mant = (uint64_t(1) << 63) | (frac << 11);
    e = exp - 1023 + 16383;
  }
  for (int i = 0; i < 8; ++i) Out[i] = (unsigned char)(mant >> (8 * i));
  const unsigned se = (sign << 15) | unsigned(e);
  Out[8] = (unsigned char)se;
  Out[9] = (unsigned char)(se >> 8);
}

// The mantissa is a whole number scaled by 2^63, hence the extra 63 taken off the exponent. The
// sign is applied last, so negative zero survives.
double ExtendedToDouble(const unsigned char In[10]) {
  uint64_t mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | In[i];
  const unsigned se = unsigned(In[8]) | (unsigned(In[9]) << 8);
  const bool negative = (se & 0x8000) != 0;
  const int e = int(se & 0x7FFF);
  double d;
  // The shift drops the explicit integer bit; if nothing remains the value is an infinity,
  // otherwise a NaN.
  if (e == 0x7FFF) d = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
  else if (mant == 0) d = 0.0;
  else d = double(std::ldexp((long double)mant, e - 16383 - 63));
  return negative ? -d : d;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Tagged values

namespace {
// These numbers are part of the stream format, so changing one makes data already written
// unreadable. ReadValue refuses any number not listed.
enum TcxVariantTag : Byte {
  tagNull = 0,
  tagArray = 1,
  tagInt8 = 2,
  tagInt16 = 3,
  tagInt32 = 4,
  tagDouble = 5,
  tagShortText = 6,
  tagFalse = 8,
  tagTrue = 9,
  tagLongText = 12,
  tagEmpty = 13,
  tagSingle = 15,
  tagCurrency = 16,
  tagDate = 17,
  tagWideText = 18,
};

// Picks the shortest signed form. 200 does not fit in a signed byte, so it is written as tagInt16
// followed by C8 00. Array counts are written this way too, which ReadCount relies on.
void WriteInteger(TStream* Stream, Integer V) {
  if (V >= -128 && V <= 127) {
    WriteLE<uint8_t>(Stream, tagInt8);
    WriteLE<int8_t>(Stream, int8_t(V));
  } else if (V >= -32768 && V <= 32767) {
    WriteLE<uint8_t>(Stream, tagInt16);
    WriteLE<int16_t>(Stream, int16_t(V));
  } else {
    WriteLE<uint8_t>(Stream, tagInt32);
    WriteLE<int32_t>(Stream, V);
  }
}

// Up to 255 bytes the header is a tag and one length byte; from 256 on it is a tag and four length
// bytes.
void WriteText(TStream* Stream, const AnsiString& S) {
  if (S.size() <= 255) {
    WriteLE<uint8_t>(Stream, tagShortText);
    WriteLE<uint8_t>(Stream, uint8_t(S.size()));
  } else {
    WriteLE<uint8_t>(Stream, tagLongText);
    WriteLE<int32_t>(Stream, int32_t(S.size()));
  }
  if (!S.empty()) Stream->WriteBuffer(S.data(), Integer(S.size()));
}

// The array count: a tag byte, then 1 byte for tag 2, 2 for tag 3, 4 for any other tag.
Integer ReadCount(TStream* Stream) {
  const Byte tag = ReadLE<uint8_t>(Stream);
  if (tag == tagInt8) return ReadLE<int8_t>(Stream);
  if (tag == tagInt16) return ReadLE<int16_t>(Stream);
  return ReadLE<int32_t>(Stream);
}

// Depth is the number of arrays around this value, 0 at the top. The limit keeps nested data from
// exhausting the call stack.
Variant ReadValue(TStream* Stream, int Depth) {
  const Byte tag = ReadLE<uint8_t>(Stream);
  switch (tag) {
  case tagNull: return Null();
  case tagArray: {
    if (Depth >= MaxVariantStreamNesting) cxDataReadError();
    // Every element takes at least its tag byte.
    const Integer count = CheckedLength(Stream, ReadCount(Stream), 1);
    // A count of 0 gives the bounds 0..-1, an array without elements.
    Variant a = VarArrayCreate({0, count - 1}, varVariant);
    for (Integer i = 0; i < count; ++i) a[i] = ReadValue(Stream, Depth + 1);
    return a;
  }
  // One-byte integers come back as Smallint: the tag records the size needed, not the type
  // written, so an Integer or Byte 5 also returns as a Smallint.
  case tagInt8: return Variant(int16_t(ReadLE<int8_t>(Stream)));
  case tagInt16: return Variant(ReadLE<int16_t>(Stream));
  case tagInt32: return Variant(ReadLE<int32_t>(Stream));
  case tagDouble: {
    unsigned char b[10];
    Stream->ReadBuffer(b, 10);
    return Variant(ExtendedToDouble(b));
  }
  case tagShortText:
  case tagLongText: {
    const Integer n = tag == tagShortText ? Integer(ReadLE<uint8_t>(Stream))
                                          : CheckedLength(Stream, ReadLE<int32_t>(Stream), 1);
    AnsiString s(size_t(n), '\0');
    if (n > 0) Stream->ReadBuffer(s.data(), n);
    return Variant(std::move(s));
  }
  case tagFalse: return Variant(false);
  case tagTrue: return Variant(true);
  case tagEmpty: return Variant();
  case tagSingle: {
    const uint32_t u = ReadLE<uint32_t>(Stream);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return Variant(f);
  }
  case tagCurrency: return Variant(Currency::FromRaw(ReadLE<int64_t>(Stream)));
  // Goes through VarFromDateTime so that the result is a date variant rather than a plain double.
  case tagDate: return VarFromDateTime(BitsToDouble(ReadLE<uint64_t>(Stream)));
  case tagWideText: return Variant(StreamReadWideText(Stream));
  default: cxDataReadError();
  }
}
} // namespace

Variant StreamReadVariant(TStream* Stream) { return ReadValue(Stream, 0); }

void StreamWriteVariant(TStream* Stream, const Variant& Value) {
  if (Value.IsArray()) {
    // The format holds a single count per array, so only one-dimensional arrays can be written; an
    // array of arrays is written by recursion.
    if (VarArrayDimCount(Value) != 1) cxDataWriteError();
    WriteLE<uint8_t>(Stream, tagArray);
    // The lower bound is not stored: an array with bounds 1..3 is read back with bounds 0..2.
    const int low = VarArrayLowBound(Value, 1), high = VarArrayHighBound(Value, 1);
    WriteInteger(Stream, high - low + 1);
    for (int i = low; i <= high; ++i) StreamWriteVariant(Stream, Value[i]);
    return;
  }
  const TVarType t = VarType(Value);
  switch (t) {
  case varEmpty: WriteLE<uint8_t>(Stream, tagEmpty); return;
  case varNull: WriteLE<uint8_t>(Stream, tagNull); return;
  case varSmallint:
  case varInteger:
  case varByte: WriteInteger(Stream, Value.AsInteger()); return;
  case varSingle: {
    // A single widened to double and narrowed again is unchanged, so the stored four bytes are
    // exact.
    const float f = float(Value.AsDouble());
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    WriteLE<uint8_t>(Stream, tagSingle);
    WriteLE<uint32_t>(Stream, u);
    return;
  }
  case varDouble: {
    unsigned char b[10];
    DoubleToExtended(Value.AsDouble(), b);
    WriteLE<uint8_t>(Stream, tagDouble);
    Stream->WriteBuffer(b, 10);
    return;
  }
  case varCurrency:
    WriteLE<uint8_t>(Stream, tagCurrency);
    WriteLE<int64_t>(Stream, Value.AsCurrency().Value);
    return;
  case varDate:
    WriteLE<uint8_t>(Stream, tagDate);
    WriteLE<uint64_t>(Stream, DoubleToBits(Value.AsDateTime()));
    return;
  case varOleStr:
    WriteLE<uint8_t>(Stream, tagWideText);
    StreamWriteWideText(Stream, Value.AsWideString());
    return;
  case varBoolean: WriteLE<uint8_t>(Stream, Value.AsBoolean() ? tagTrue : tagFalse); return;
  case varString: WriteText(Stream, Value.AsString()); return;
  default: break;
  }
  // Types without a tag of their own are stored as text and read back as strings. The conversion
  // comes before any write, so a value that cannot be converted leaves no partial bytes of its own
  // in the stream.
  AnsiString text;
  try {
    text = Value.AsString();
  } catch (const Exception&) {
    cxDataWriteError();
  }
  WriteText(Stream, text);
}
