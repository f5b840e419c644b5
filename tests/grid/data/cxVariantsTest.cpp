// Variant ordering and equality, the small arrays, the tagged variant stream (bytes both ways,
// random round trips, malformed input) and the data helpers.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grid/data/cxDataUtils.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DataTestSupport.h"

namespace {

// Returns the exact bytes the writer puts on a fresh stream. A write error passes through and the
// bytes are lost with the stream, so the write error test below holds streams of its own.
std::string WriteBytes(const Variant& V) {
  TMemoryStream s;
  StreamWriteVariant(&s, V);
  return StreamBytes(s);
}

// Reads one variant from the start of Bytes. Left receives the count of bytes not consumed, which
// lets a caller check that the reader stopped exactly at the end of the value; it stays untouched
// when the read throws.
Variant ReadBytes(const std::string& Bytes, Int64* Left = nullptr) {
  TMemoryStream s;
  LoadStream(s, Bytes);
  Variant v = StreamReadVariant(&s);
  if (Left) *Left = s.Size() - s.Position();
  return v;
}

// Same kind and same value, element by element for arrays.
void ExpectSameValue(const Variant& Expected, const Variant& Actual) {
  // ASSERT_EQ returns from this call only, so a kind mismatch ends here before the value is read
  // as the wrong kind, while a caller looping over array elements goes on to the next one.
  ASSERT_EQ(VarType(Expected), VarType(Actual));
  if (Expected.IsArray()) {
    ASSERT_EQ(VarArrayHighBound(Expected, 1), VarArrayHighBound(Actual, 1));
    // An empty array has high bound -1, so the loop does not run and equal bounds are enough.
    for (int i = 0; i <= VarArrayHighBound(Expected, 1); ++i)
      ExpectSameValue(Expected[i], Actual[i]);
    return;
  }
  // EXPECT_EQ compares with ==, so a NaN would fail here and -0.0 would pass for 0.0. RandomValue
  // draws its floating values from finite ranges, so no NaN arrives from there.
  if (VarType(Expected) == varDouble || VarType(Expected) == varDate)
    EXPECT_EQ(Expected.AsDouble(), Actual.AsDouble()); // bit-exact through the 80-bit form
  else EXPECT_EQ(CompareVariants(Expected, Actual), 0);
}

// One row serves both directions: Value must be written as Hex, and Hex must be read as ReadBack.
// ReadBack is separate because the stream does not keep every kind.
struct TStreamCase {
  const char* Name;
  Variant Value;
  std::string Hex;
  Variant ReadBack; // the value and kind after reading
};

std::vector<TStreamCase> StreamCases() {
  // These lengths lie on both sides of the largest one-byte length: 255 is written as tag 06 with
  // the length FF, 256 as tag 0C with the four-byte length 00 01 00 00.
  const AnsiString s255(255, 'x'), s256(256, 'y');
  // Integers are stored by size of value, not by kind: -1 fits a signed byte (02 FF), 200 does not
  // and takes two (03 C8 00), 70000 is 0x11170 and takes four. Both short forms read back as a
  // 16-bit integer. An array is tag 01, then its count as a tagged integer, then its elements: 01,
  // 02 02, 02 01, 06 01 61 for the pair. Shortint, Word and Int64 travel as text and come back as
  // text.
  return {
      {"minus one", Variant(int32_t(-1)), "02 FF", Variant(int16_t(-1))},
      {"two hundred", Variant(int32_t(200)), "03 C8 00", Variant(int16_t(200))},
      {"seventy thousand", Variant(int32_t(70000)), "04 70 11 01 00", Variant(int32_t(70000))},
      {"smallint min", Variant(int16_t(-32768)), "03 00 80", Variant(int16_t(-32768))},
      {"byte 200 widens", Variant(uint8_t(200)), "03 C8 00", Variant(int16_t(200))},
      {"byte 7", Variant(uint8_t(7)), "02 07", Variant(int16_t(7))},
      {"null", Null(), "00", Null()},
      {"empty", Variant(), "0D", Variant()},
      {"true", Variant(true), "09", Variant(true)},
      {"false", Variant(false), "08", Variant(false)},
      {"currency 1.5", Variant(Currency::FromRaw(15000)), "10 98 3A 00 00 00 00 00 00",
       Variant(Currency::FromRaw(15000))},
      {"double 1", Variant(1.0), "05 00 00 00 00 00 00 00 80 FF 3F", Variant(1.0)},
      {"double -2.5", Variant(-2.5), "05 00 00 00 00 00 00 00 A0 00 C0", Variant(-2.5)},
      {"double 0", Variant(0.0), "05 00 00 00 00 00 00 00 00 00 00", Variant(0.0)},
      {"single 1.5", Variant(1.5f), "0F 00 00 C0 3F", Variant(1.5f)},
      {"date 2", VarFromDateTime(2.0), "11 00 00 00 00 00 00 00 40", VarFromDateTime(2.0)},
      {"text", Variant("ab"), "06 02 61 62", Variant("ab")},
      {"empty text", Variant(""), "06 00", Variant("")},
      {"wide text", Variant(WideString(u"a\u011F")), "12 02 00 00 00 61 00 1F 01",
       Variant(WideString(u"a\u011F"))},
      {"255 bytes", Variant(s255), "06 FF" + ToHex(s255).insert(0, " "), Variant(s255)},
      {"256 bytes", Variant(s256), "0C 00 01 00 00" + ToHex(s256).insert(0, " "), Variant(s256)},
      {"empty array", VarArrayOf(std::vector<Variant>{}), "01 02 00",
       VarArrayOf(std::vector<Variant>{})},
      {"pair", VarArrayOfPair(int32_t(1), "a"), "01 02 02 02 01 06 01 61",
       VarArrayOfPair(int16_t(1), "a")},
      {"nested", VarArrayOfValue(VarArrayOfValue(Null())), "01 02 01 01 02 01 00",
       VarArrayOfValue(VarArrayOfValue(Null()))},
      {"shortint as text", Variant(int8_t(-5)), "06 02 2D 35", Variant("-5")},
      {"word as text", Variant(uint16_t(60000)), "06 05 36 30 30 30 30", Variant("60000")},
      {"int64 as text", Variant(int64_t(1) << 40), "06 0D 31 30 39 39 35 31 31 36 32 37 37 37 36",
       Variant("1099511627776")},
  };
}

TEST(VariantStream, BytesBothWays) {
  for (const auto& c : StreamCases()) {
    SCOPED_TRACE(c.Name);
    // The expected text goes through HexBytes and back, so both sides have the same spacing
    // whatever the table row uses.
    EXPECT_EQ(ToHex(WriteBytes(c.Value)), ToHex(HexBytes(c.Hex)));
    // Starting from -1 makes the later check for 0 prove that ReadBytes set the value.
    Int64 left = -1;
    const Variant read = ReadBytes(HexBytes(c.Hex), &left);
    EXPECT_EQ(left, 0);
    ExpectSameValue(c.ReadBack, read);
  }
}

TEST(VariantStream, EmptyArrayReadsWithBoundsZeroToMinusOne) {
  const Variant v = ReadBytes(HexBytes("01 02 00"));
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(VarArrayLowBound(v, 1), 0);
  EXPECT_EQ(VarArrayHighBound(v, 1), -1);
}

// Random values of every written kind, arrays nested up to three deep, each written and read
// back: same value, and the kind the reader is documented to give.
Variant RandomValue(std::mt19937& Rng, int Depth) {
  // Kind 11, the array, can be drawn only at depths 0 to 2. At depth 3 the range ends at 10, which
  // is what ends the recursion.
  std::uniform_int_distribution<int> kind(0, Depth < 3 ? 11 : 10);
  std::uniform_int_distribution<int32_t> i32(INT32_MIN, INT32_MAX);
  // Lengths up to 300 produce texts with both the one-byte and the four-byte length, and ch covers
  // every byte value, zero included.
  std::uniform_int_distribution<int> len(0, 300), ch(0, 255);
  switch (kind(Rng)) {
  case 0: return Null();
  case 1: return Variant();
  case 2: return Variant(int16_t(i32(Rng)));
  // Over the full 32-bit range a value rarely fits 16 bits, so the narrowing in AsRead is seldom
  // reached from here; the fixed rows of StreamCases cover it.
  case 3: return Variant(i32(Rng));
  case 4: return Variant(std::uniform_real_distribution<double>(-1e300, 1e300)(Rng));
  case 5: return Variant(float(std::uniform_real_distribution<double>(-1e30, 1e30)(Rng)));
  // The cast comes before the multiplication because the product, up to about 2.1e15, would
  // overflow 32 bits.
  case 6: return Variant(Currency::FromRaw(int64_t(i32(Rng)) * 1000003));
  case 7: return VarFromDateTime(std::uniform_real_distribution<double>(-600000, 2900000)(Rng));
  case 8: {
    AnsiString s(size_t(len(Rng)), '\0');
    for (auto& c : s) c = char(ch(Rng));
    return Variant(s);
  }
  case 9: {
    WideString s(size_t(len(Rng) % 20), u'\0');
    // The code units are arbitrary and may include unpaired surrogates, so the text has to travel
    // unit by unit, without conversion.
    for (auto& c : s) c = char16_t(i32(Rng));
    return Variant(s);
  }
  case 10: return Variant(bool(ch(Rng) & 1));
  default: {
    std::vector<Variant> items(size_t(len(Rng) % 5));
    // Zero to four items, so empty arrays turn up inside other arrays too.
    for (auto& item : items) item = RandomValue(Rng, Depth + 1);
    return VarArrayOf(items);
  }
  }
}

// What reading gives back for a written value: 16-bit integers that fit come back as Smallint.
Variant AsRead(const Variant& V) {
  // Elements are narrowed one by one because each is written with a tag of its own. Kinds that are
  // stored as text, such as Int64, have no case here since RandomValue does not make them; adding
  // one there needs a case here.
  if (V.IsArray()) {
    Variant r = V;
    for (int i = 0; i <= VarArrayHighBound(V, 1); ++i) r[i] = AsRead(V[i]);
    return r;
  }
  if (VarType(V) == varInteger && V.AsInteger() >= -32768 && V.AsInteger() <= 32767)
    return Variant(int16_t(V.AsInteger()));
  return V;
}

TEST(VariantStream, RandomRoundTrips) {
  // The fixed seed repeats the same values on each run with the same standard library, so the
  // index in the trace is enough to find a failing value again.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 2000; ++i) {
    const Variant v = RandomValue(rng, 0);
    SCOPED_TRACE(i);
    Int64 left = -1;
    const Variant read = ReadBytes(WriteBytes(v), &left);
    EXPECT_EQ(left, 0);
    ExpectSameValue(AsRead(v), read);
  }
}

// Each "01 02 01" opens an array of one element and the final "00" is the innermost Null.
// Nested(2) gives 01 02 01 01 02 01 00, the "nested" row of StreamCases.
std::string Nested(int Depth) {
  std::string s;
  for (int i = 0; i < Depth; ++i) s += "01 02 01 ";
  return s + "00";
}

TEST(VariantStream, MalformedStreamsFailWithTheReadError) {
  // The rows cover unknown tags, values cut short, and lengths or counts that are negative or
  // larger than the rest of the stream. The huge wide length is 0x40000000 units, whose size in
  // bytes no longer fits a signed 32-bit integer. All must end in EReadError; an allocation
  // failure would fail the test.
  const struct {
    const char* Name;
    std::string Hex;
  } cases[] = {
      {"tag 7", "07"},
      {"tag 10", "0A"},
      {"tag 11", "0B"},
      {"tag 14", "0E"},
      {"tag 19", "13"},
      {"tag 255", "FF"},
      {"nothing", ""},
      {"short int32", "04 01 00"},
      {"short text", "06 05 61 62"},
      {"short double", "05 00 00 00"},
      {"short wide text", "12 02 00 00 00 61 00"},
      {"negative text length", "0C FF FF FF FF"},
      {"huge text length", "0C FF FF FF 7F 61"},
      {"negative wide length", "12 FE FF FF FF"},
      {"huge wide length", "12 00 00 00 40 61 00"},
      {"negative array count", "01 04 FF FF FF FF"},
      {"huge array count", "01 04 FF FF FF 7F 00 00"},
      {"array count past the end", "01 02 03 00 00"},
      {"unknown tag inside an array", "01 02 02 00 07"},
      {"deep nesting", Nested(MaxVariantStreamNesting + 1)},
      {"very deep nesting", Nested(100000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(ReadBytes(HexBytes(c.Hex)), EReadError);
  }
  // The limit is inclusive: exactly MaxVariantStreamNesting arrays are read, and one more, as in
  // the "deep nesting" row, is refused.
  EXPECT_NO_THROW(ReadBytes(HexBytes(Nested(MaxVariantStreamNesting))));
}

TEST(VariantStream, UnknownTagNamesTheDataLayersReadError) {
  try {
    ReadBytes(HexBytes("07"));
    // Reached only if nothing was thrown; without it the test would pass when the tag is accepted.
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(VariantStream, WriteErrorsKeepTheBytesWrittenBefore) {
  // A two-dimensional array has no form in the stream. It is refused before its tag is written, so
  // the stream stays empty.
  Variant grid = VarArrayCreate({0, 1, 0, 1}, varVariant);
  TMemoryStream s;
  EXPECT_THROW(StreamWriteVariant(&s, grid), EWriteError);
  EXPECT_EQ(s.Size(), 0);

  // The same stream is used again, still empty. The outer array's tag, its count 2 and the element
  // 5 are out before the inner array is refused, and they are not taken back.
  Variant outer = VarArrayOfPair(int32_t(5), Variant());
  outer[1] = grid;
  EXPECT_THROW(StreamWriteVariant(&s, outer), EWriteError);
  EXPECT_EQ(ToHex(StreamBytes(s)), "01 02 02 02 05");

  TBcd bad;
  bad.Precision = 2;
  bad.Fraction[0] = 0xFF; // not decimal digits: no text
  TMemoryStream s2;
  EXPECT_THROW(StreamWriteVariant(&s2, VarFMTBcdCreate(bad)), EWriteError);
}

TEST(VariantStream, PlainPrimitivesAreLittleEndianAndRefuseBadLengths) {
  // These primitives carry no tags, so they must be read in the order they were written. Lengths
  // take four bytes even for short texts, unlike tag 06 of a variant, and a wide length counts
  // units, not bytes.
  TMemoryStream s;
  StreamWriteText(&s, "ab");
  StreamWriteWideText(&s, u"c");
  StreamWriteBoolean(&s, true);
  StreamWriteByte(&s, 0xAB);
  StreamWriteInt16(&s, -2);
  StreamWriteWord(&s, 0xBEEF);
  StreamWriteInt32(&s, -3);
  StreamWriteInt64(&s, 0x0102030405060708LL);
  StreamWriteCurrency(&s, Currency::FromRaw(15000));
  StreamWriteDateTime(&s, 2.0);
  EXPECT_EQ(ToHex(StreamBytes(s)),
            "02 00 00 00 61 62 01 00 00 00 63 00 01 AB FE FF EF BE FD FF "
            "FF FF 08 07 06 05 04 03 02 01 98 3A 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 40");
  s.SetPosition(0);
  EXPECT_EQ(StreamReadText(&s), "ab");
  EXPECT_EQ(StreamReadWideText(&s), u"c");
  EXPECT_TRUE(StreamReadBoolean(&s));
  EXPECT_EQ(StreamReadByte(&s), 0xAB);
  EXPECT_EQ(StreamReadInt16(&s), -2);
  EXPECT_EQ(StreamReadWord(&s), 0xBEEF);
  EXPECT_EQ(StreamReadInt32(&s), -3);
  EXPECT_EQ(StreamReadInt64(&s), 0x0102030405060708LL);
  EXPECT_EQ(StreamReadCurrency(&s).Value, 15000);
  EXPECT_EQ(StreamReadDateTime(&s), 2.0);
  // The reads above consumed the whole stream, so even one more byte is an error.
  EXPECT_THROW(StreamReadByte(&s), EReadError);

  // In turn: a length of -1, a length of 16 with one byte behind it, and a length field that is
  // itself cut short.
  for (const char* hex : {"FF FF FF FF", "10 00 00 00 61", "01 00"}) {
    SCOPED_TRACE(hex);
    TMemoryStream bad;
    LoadStream(bad, HexBytes(hex));
    EXPECT_THROW(StreamReadText(&bad), EReadError);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(CompareVariants, AcrossKinds) {
  const Variant a14 = VarArrayOf({1, 2, 3, 4, 5}), a11 = VarArrayOf({1, 2});
  // Expected is the exact result, not just its sign: arrays of different lengths give the
  // difference of their high bounds, 4 - 1 = 3. "10" against 9 gives 1 because the text is
  // converted to a number; as texts the order would be reversed. A failed conversion gives -1
  // whichever side the text is on, so swapping such a pair does not flip the result.
  const struct {
    const char* Name;
    Variant A, B;
    int Expected;
  } cases[] = {
      {"null null", Null(), Null(), 0},
      {"null first", Null(), 5, -1},
      {"null second", 5, Null(), 1},
      {"integers", 1, 2, -1},
      {"integer and double", 3, 2.5, 1},
      {"integer and equal double", 2, 2.0, 0},
      {"number text and number", "10", 9, 1},
      {"text and number fail", "abc", 5, -1},
      {"number and text fail", 5, "abc", -1},
      {"texts", "abc", "abd", -1},
      {"wide and single-byte text", Variant(WideString(u"b")), "a", 1},
      {"boolean and text", true, "True", 0},
      {"false before true", false, true, -1},
      {"date and double", VarFromDateTime(3.5), 3.0, 1},
      {"currency and integer", Variant(Currency::FromRaw(15000)), 1, 1},
      {"empty and zero", Variant(), 0, 0},
      {"empty and text", Variant(), "a", -1},
      {"arrays of high 4 and 1", a14, a11, 3},
      {"arrays of high 1 and 4", a11, a14, -3},
      {"equal arrays", VarArrayOf({1, "a"}), VarArrayOf({1, "a"}), 0},
      {"arrays by element", VarArrayOf({1, 2}), VarArrayOf({1, 3}), -1},
      {"array and scalar", a11, 1, 1},
      {"scalar and array", 1, a11, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CompareVariants(c.A, c.B), c.Expected);
    EXPECT_EQ(SameVariants(c.A, c.B), c.Expected == 0);
  }
}

TEST(CompareVariants, VariantsEqualComparesBooleansAsTexts) {
  // A boolean is matched through its text, so true equals "True" but not 1, and false does not
  // equal 0. Without a boolean, numbers still match across kinds, as 1 and 1.0 do, and a failed
  // conversion means not equal.
  const struct {
    const char* Name;
    Variant A, B;
    bool Expected;
  } cases[] = {
      {"true and its text", true, "True", true},
      {"text and true", "True", true, true},
      {"one is no boolean text", 1, true, false},
      {"false and zero", false, 0, false},
      {"booleans", true, true, true},
      {"boolean and null", true, Null(), false},
      {"nulls", Null(), Null(), true},
      {"numbers", 1, 1.0, true},
      {"conversion failure", "x", 1, false},
      {"boolean and array", true, VarArrayOf({1}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(VariantsEqual(c.A, c.B), c.Expected);
  }
}

TEST(VariantHelpers, ArraysAndTests) {
  Variant a = VarArrayOfValue("x");
  EXPECT_EQ(VarArrayHighBound(a, 1), 0);
  VarArrayAppendValue(a, 7);
  VarArrayAppendValue(a, Null());
  // An assertion, because the lines below index up to 2.
  ASSERT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(a[0].AsString(), "x");
  EXPECT_EQ(a[1].AsInteger(), 7);
  EXPECT_TRUE(a[2].IsNull());
  const Variant p = VarArrayOfPair(1, "b");
  EXPECT_EQ(VarArrayLowBound(p, 1), 0);
  EXPECT_EQ(VarArrayHighBound(p, 1), 1);

  EXPECT_TRUE(VarIsNumericOrBcd(Variant(true)));
  EXPECT_TRUE(VarIsNumericOrBcd(Variant(Currency())));
  EXPECT_TRUE(VarIsNumericOrBcd(VarFMTBcdCreate(StrToBcd("1.5"))));
  EXPECT_FALSE(VarIsNumericOrBcd(Variant("1")));
  EXPECT_FALSE(VarIsNumericOrBcd(VarFromDateTime(1)));
  EXPECT_TRUE(VarIsDateOrTimeStamp(VarFromDateTime(1)));
  EXPECT_TRUE(VarIsDateOrTimeStamp(VarSQLTimeStampCreate(TSQLTimeStamp{2020, 1, 2, 0, 0, 0, 0})));
  EXPECT_FALSE(VarIsDateOrTimeStamp(Variant(1.0)));
  EXPECT_TRUE(VarIsNullOrEmptyText(Null()));
  EXPECT_TRUE(VarIsNullOrEmptyText(Variant("")));
  EXPECT_TRUE(VarIsNullOrEmptyText(Variant(WideString())));
  // An Empty variant is neither Null nor an empty text here, so code that may hold an unassigned
  // value has to test for it separately.
  EXPECT_FALSE(VarIsNullOrEmptyText(Variant()));
  EXPECT_FALSE(VarIsNullOrEmptyText(Variant(" ")));
}

// ---------------------------------------------------------------------------------------------

TEST(DataUtils, CurrencyDisplayFormat) {
  TLocaleScope locale(LANG_TURKISH_TR);
  // Format places the symbol: 0 before the number, 1 after it, 2 before with a space, 3 after with
  // a space. The dot of "Kr." is quoted so that the format does not take it for the decimal point.
  const struct {
    const char* Symbol;
    int Decimals, Format;
    const char* Expected;
  } cases[] = {
      {"TL", 2, 3, ",0.00 TL"},    {"$", 2, 0, "$,0.00"}, {"$", 0, 1, ",0$"},
      {"Kr.", 1, 2, "Kr'.' ,0.0"}, {"", 3, 0, ",0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    FormatSettings.CurrencyString = c.Symbol;
    FormatSettings.CurrencyDecimals = Byte(c.Decimals);
    FormatSettings.CurrencyFormat = Byte(c.Format);
    EXPECT_EQ(GetCurrencyDisplayFormat(), c.Expected);
  }
}

TEST(DataUtils, WeekStartFollowsTheLocale) {
  // The fraction 0.75 is 18:00; the expected results are whole dates, so the time has to be
  // dropped as well.
  const TDateTime sunday = EncodeDate(2024, 6, 9) + 0.75; // a Sunday evening
  {
    TLocaleScope locale(LANG_TURKISH_TR); // Monday first
    EXPECT_EQ(GetFirstDayOfWeek(), 1);
    // The two locales disagree most on a Sunday: with Monday first it closes the week begun six
    // days earlier, with Sunday first it opens its own.
    EXPECT_EQ(GetStartOfWeek(sunday), EncodeDate(2024, 6, 3));
    EXPECT_EQ(GetStartOfWeek(EncodeDate(2024, 6, 3)), EncodeDate(2024, 6, 3));
  }
  {
    TLocaleScope locale(LANG_ENGLISH_US); // Sunday first
    EXPECT_EQ(GetFirstDayOfWeek(), 0);
    EXPECT_EQ(GetStartOfWeek(sunday), EncodeDate(2024, 6, 9));
    EXPECT_EQ(GetStartOfWeek(EncodeDate(2024, 6, 15)), EncodeDate(2024, 6, 9));
  }
  // A negative value splits toward zero: -1.5 gives -1 and -0.5, not -2 and 0.5, and the two parts
  // still add up to the value.
  EXPECT_EQ(DateValueOf(-1.5), -1.0);
  EXPECT_EQ(TimeValueOf(-1.5), -0.5);
  EXPECT_EQ(DateValueOf(2.25), 2.0);
}

TEST(DataUtils, MatchTextCaseInsensitive) {
  // Partial asks for a match at the start of the text. An empty pattern matches only an empty
  // text, even when Partial is set, where a plain prefix test would accept "x".
  const struct {
    const char* Text;
    const char* Pattern;
    bool Partial, Expected;
  } cases[] = {
      {"Ankara", "ank", true, true},
      {"Ankara", "ank", false, false},
      {"Ankara", "ANKARA", false, true},
      {"An", "Ank", true, false},
      {"", "", true, true},
      {"x", "", true, false},
      {"", "", false, true},
      {"x", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + "/" + c.Pattern);
    EXPECT_EQ(MatchTextCaseInsensitive(c.Text, c.Pattern, c.Partial), c.Expected);
  }
  EXPECT_TRUE(MatchTextCaseInsensitive("ışık"_a, "IŞ"_a, true)); // Turkish casing
}

// Changed is attached to two events and counts them together, while Updated has a counter of its
// own.
class TBindingListener : public TObject {
public:
  int Changes = 0, Updates = 0;
  void Changed(TObject*) { ++Changes; }
  void Updated(TObject*) { ++Updates; }
};

TEST(DataUtils, DataBindingFiresItsNotifications) {
  TcxDataBinding binding(nullptr, nullptr);
  TBindingListener listener;
  binding.DoDataChange(); // nothing assigned: nothing happens
  binding.SetOnDataChange(MakeEvent<&TBindingListener::Changed>(&listener));
  binding.SetOnDataSetChange(MakeEvent<&TBindingListener::Changed>(&listener));
  binding.SetOnUpdateData(MakeEvent<&TBindingListener::Updated>(&listener));
  binding.DoDataChange();
  binding.DoDataSetChange();
  binding.DoUpdateData();
  // One call each from DoDataChange and DoDataSetChange; the DoDataChange made before the handlers
  // were set adds nothing.
  EXPECT_EQ(listener.Changes, 2);
  EXPECT_EQ(listener.Updates, 1);
  EXPECT_TRUE(binding.GetStoredValue(evkValue, false).IsNull());
  EXPECT_TRUE(binding.CanModifyValue());
}

} // namespace
