/*
 * Checks the Variant type through tables of cases: kind numbers, conversions, comparisons,
 * arithmetic, arrays, and the BCD and time stamp kinds. Conversion and arithmetic rows hold
 * functions that Describe runs and reduces to one string, so a single comparison covers the
 * resulting kind, its text and whether it failed. Text is written and read by the current locale,
 * so the tests that depend on it first open a LocaleScope; under the Turkish one the decimal mark
 * is a comma and dates read day.month.year.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// "Kind:text" of a value, or "error" when producing it raised EVariantError.
std::string Describe(const std::function<Variant()>& Make) {
  // The value is produced inside the try, which is why the tables pass functions: a failing row
  // yields "error" instead of stopping the test while its table is being built.
  try {
    Variant v = Make();
    // Null has to be answered first, since AsString raises on it and the row would read "error".
    if (v.IsNull()) return "Null";
    // AsString yields Windows-1254 bytes, while the expected strings in the tables are UTF-8.
    return Cp1254ToUtf8(VarTypeAsText(v.VType()) + ":" + v.AsString());
  } catch (const EVariantError&) {
    return "error";
  }
}

// Two days apart, so that their average falls on a whole day, 17 December.
const TDateTime Day1 = EncodeDate(2026, 12, 16);
const TDateTime Day2 = EncodeDate(2026, 12, 18);

} // namespace

TEST(Variant, KindNumbers) {
  struct Case {
    Variant V;
    TVarType Want;
  };
  // The C++ type of the argument picks the kind, hence the casts: int16_t(1) gives 2 and a plain 1
  // gives 3, while u"x" gives 8 and "x" gives 256. An array's kind is its element kind combined
  // with the varArray bit.
  const Case cases[] = {
      {Variant(), 0},
      {Null(), 1},
      {Variant(int16_t(1)), 2},
      {Variant(1), 3},
      {Variant(1.5f), 4},
      {Variant(1.5), 5},
      {Variant(Currency::FromRaw(1)), 6},
      {VarFromDateTime(1), 7},
      {Variant(u"x"), 8},
      {Variant(true), 11},
      {Variant(int8_t(1)), 16},
      {Variant(uint8_t(1)), 17},
      {Variant(uint16_t(1)), 18},
      {Variant(uint32_t(1)), 19},
      {Variant(int64_t(1)), 20},
      {Variant("x"), 256},
      {Variant(TSQLTimeStamp{2026, 1, 1, 0, 0, 0, 0}), VarSQLTimeStamp()},
      {Variant(StrToBcd("1")), VarFMTBcd()},
      {VarArrayOf({1, 2}), TVarType(varArray | varVariant)},
      {VarArrayCreate({0, 1}, varInteger), TVarType(varArray | varInteger)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Want);
    EXPECT_EQ(VarType(c.V), c.Want);
  }
  // These two kinds are obtained from functions, and their numbers are pinned here: 271 and 272,
  // just above the 256 of AnsiString text.
  EXPECT_EQ(VarSQLTimeStamp(), 0x010F);
  EXPECT_EQ(VarFMTBcd(), 0x0110);
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_TRUE(VarIsArray(VarArrayOf({})));
  // The kind decides, not the content: a boolean counts as numeric, the text "1" does not.
  EXPECT_TRUE(VarIsNumeric(Variant(true)));
  EXPECT_FALSE(VarIsNumeric(Variant("1")));
}

TEST(Variant, ConversionTable) {
  LocaleScope tr(LANG_TURKISH_TR);
  struct Case {
    const char* Name;
    std::function<Variant()> Make;
    const char* Want;
  };
  // Halves round to the even neighbour, from text, double and currency alike: 2,5 gives 2, 1,5
  // gives 2 and 3,5 gives 4. Currency holds ten-thousandths, so raw 12345 is 1,2345, and the text
  // 1,23456 is rounded to 1,2346. The int64 row uses 2^53 + 1, which a double cannot hold, so a
  // detour through double would change its last digit. Empty converts to 0 or to empty text,
  // whereas Null converts to neither and raises. Values outside the target's range raise instead
  // of wrapping, as 70000 does for a 16-bit integer.
  const Case cases[] = {
      {"true text", [] { return VarAsType(true, varString); }, "String:True"},
      {"false text", [] { return VarAsType(false, varString); }, "String:False"},
      {"double text", [] { return VarAsType(1.5, varString); }, "String:1,5"},
      {"double 15 digits", [] { return VarAsType(1.0 / 3, varString); },
       "String:0,333333333333333"},
      {"single 7 digits", [] { return VarAsType(0.1f, varString); }, "String:0,1"},
      {"currency 4 decimals", [] { return Variant(Currency::FromRaw(12345)); }, "Currency:1,2345"},
      {"currency trims", [] { return Variant(Currency::FromRaw(15000)); }, "Currency:1,5"},
      {"date", [] { return VarFromDateTime(Day1); }, "Date:16.12.2026"},
      {"date and time", [] { return VarFromDateTime(Day1 + 0.5); }, "Date:16.12.2026 12:00:00"},
      {"wide to ansi", [] { return VarAsType(Variant(u"Işık"), varString); }, "String:Işık"},
      {"text to integer", [] { return VarAsType(" 12 ", varInteger); }, "Integer:12"},
      {"decimal text to integer rounds to even", [] { return VarAsType("2,5", varInteger); },
       "Integer:2"},
      {"decimal text to integer", [] { return VarAsType("1,5", varInteger); }, "Integer:2"},
      {"double to integer", [] { return VarAsType(3.5, varInteger); }, "Integer:4"},
      {"currency to integer", [] { return VarAsType(Currency::FromRaw(25000), varInteger); },
       "Integer:2"},
      {"true to integer", [] { return VarAsType(true, varInteger); }, "Integer:-1"},
      {"zero to boolean", [] { return VarAsType(0, varBoolean); }, "Boolean:False"},
      {"text to boolean", [] { return VarAsType("true", varBoolean); }, "Boolean:True"},
      {"text to date", [] { return VarAsType("16.12.2026", varDate); }, "Date:16.12.2026"},
      {"text to double", [] { return VarAsType("-1,25e2", varDouble); }, "Double:-125"},
      {"text to currency", [] { return VarAsType("1,23456", varCurrency); }, "Currency:1,2346"},
      {"empty to integer", [] { return VarAsType(Variant(), varInteger); }, "Integer:0"},
      {"empty to text", [] { return VarAsType(Variant(), varString); }, "String:"},
      {"int64 keeps digits", [] { return VarAsType(int64_t(9007199254740993), varString); },
       "String:9007199254740993"},
      {"to variant unchanged", [] { return VarAsType(7, varVariant); }, "Integer:7"},
      {"to null", [] { return VarAsType(7, varNull); }, "Null"},
      // failures
      {"junk to integer", [] { return VarAsType("abc", varInteger); }, "error"},
      {"empty text to integer", [] { return VarAsType("", varInteger); }, "error"},
      {"thousands in text", [] { return VarAsType("1.000,5", varDouble); }, "error"},
      {"smallint overflow", [] { return VarAsType(70000, varSmallint); }, "error"},
      {"byte overflow", [] { return VarAsType(300, varByte); }, "error"},
      {"word negative", [] { return VarAsType(-1, varWord); }, "error"},
      {"integer overflow", [] { return VarAsType(int64_t(1) << 40, varInteger); }, "error"},
      {"single overflow", [] { return VarAsType(1e300, varSingle); }, "error"},
      {"currency overflow", [] { return VarAsType(1e20, varCurrency); }, "error"},
      {"text not boolean", [] { return VarAsType("evet", varBoolean); }, "error"},
      {"text not date", [] { return VarAsType("32.12.2026", varDate); }, "error"},
      {"null to integer", [] { return VarAsType(Null(), varInteger); }, "error"},
      {"null to text", [] { return VarAsType(Null(), varString); }, "error"},
      {"null as string", [] { return Variant(Null().AsString()); }, "error"},
      {"null as boolean", [] { return Variant(Null().AsBoolean()); }, "error"},
      {"array to integer", [] { return VarAsType(VarArrayOf({1}), varInteger); }, "error"},
      {"nan to integer", [] { return VarAsType(NAN, varInteger); }, "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Describe(c.Make), c.Want);
  }
  // VarToStr turns Null into text, unlike AsString and VarAsType, which raise on it.
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
  EXPECT_EQ(VarToStr(12), "12");
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_EQ(Variant("7").AsInt64(), 7);
  // Raw 5 is 5 / 10000.
  EXPECT_EQ(Variant(Currency::FromRaw(5)).AsDouble(), 0.0005);
  // From here the decimal mark is a dot and the month comes first, for writing as well as for
  // reading text.
  LocaleScope en(LANG_ENGLISH_US);
  EXPECT_EQ(VarToStr(1.5), "1.5");
  EXPECT_EQ(VarToStr(VarFromDateTime(Day1 + 0.5)), "12/16/2026 12:00:00 PM");
  EXPECT_EQ(Variant("1.5").AsDouble(), 1.5);
}

TEST(Variant, ComparisonTable) {
  LocaleScope tr(LANG_TURKISH_TR);
  struct Case {
    const char* Name;
    Variant A, B;
    int Want; // -1, 0, 1; 2 = EVariantError
  };
  // A number against text compares as numbers, so "10" is above 9 although it sorts below "9" as
  // text. Two texts follow the locale's collation: "a" comes before "B" although its byte value is
  // higher. Null equals itself and sorts below everything it meets here, even empty text. Empty
  // acts as 0 against a number and as empty text against text, which places it after -1. Booleans
  // match their text in either letter case, and False sorts before True even though True converts
  // to -1. Day1 is day number 46372, one below the 46373 it is compared with.
  const Case cases[] = {
      {"int and double", 1, 1.0, 0},
      {"int and currency", 2, Currency::FromRaw(15000), 1},
      {"currency exact", Currency::FromRaw(1), Currency::FromRaw(2), -1},
      {"text meets number as number", "10", 9, 1},
      {"text meets number exactly", "1,5", 1.5, 0},
      {"texts by collation", "a", "B", -1},
      {"texts equal", "Işık"_a, "Işık"_a, 0},
      {"texts case", "a", "A", -1},
      {"wide and ansi", Variant(u"ğ"), "ğ"_a, 0},
      {"null null", Null(), Null(), 0},
      {"null first", Null(), 0, -1},
      {"null first reversed", 0, Null(), 1},
      {"null and text", Null(), "", -1},
      {"empty and zero", Variant(), 0, 0},
      {"empty and empty text", Variant(), "", 0},
      {"empty before text", Variant(), "x", -1},
      {"empty after negative", Variant(), -1, 1},
      {"boolean and text", true, "True", 0},
      {"boolean and lower text", false, "false", 0},
      {"false before true", false, true, -1},
      {"date and text", VarFromDateTime(Day1), "16.12.2026", 0},
      {"date and number", VarFromDateTime(Day1), 46373, -1},
      {"int64 precision", int64_t(9007199254740993), int64_t(9007199254740992), 1},
      {"byte and smallint", uint8_t(200), int16_t(-5), 1},
      {"bcd and double", StrToBcd("0.1"), 0.1, 0},
      {"time stamp and date", TSQLTimeStamp{2026, 12, 16, 0, 0, 0, 0}, VarFromDateTime(Day1), 0},
      {"junk text and number", "abc", 1, 2},
      {"number and junk text", 1, "abc", 2},
      {"boolean and junk text", true, "evet", 2},
      {"date and junk text", VarFromDateTime(Day1), "yarın", 2},
      {"array", VarArrayOf({1}), 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      // All three operators run before any check, so an error row leaves for the handler at the
      // first one that raises.
      const bool eq = c.A == c.B, lt = c.A<c.B, gt = c.A> c.B;
      // Reached only if nothing raised, which is a failure for the rows that want an error.
      EXPECT_NE(c.Want, 2) << "no exception";
      EXPECT_EQ(eq, c.Want == 0);
      EXPECT_EQ(lt, c.Want < 0);
      // Tested against 1 and not for being positive, because 2 stands for the error.
      EXPECT_EQ(gt, c.Want == 1);
    } catch (const EVariantError&) {
      // Also catches the opposite mistake: a row that wants an ordering but raised fails here.
      EXPECT_EQ(c.Want, 2);
    }
  }
}

// The result kind follows from both operands. Integers widen to Int64 when the result needs it,
// and dividing them gives a Double. Currency stays Currency with integers but becomes Double with
// a double. A date plus or minus a number stays a date, while the difference of two dates is a
// plain Double count of days. Plus joins two texts, but minus reads them as numbers. Null on
// either side makes the result Null, and Empty gives way to the other operand.
TEST(Variant, ArithmeticTable) {
  LocaleScope tr(LANG_TURKISH_TR);
  struct Case {
    const char* Name;
    std::function<Variant()> Make;
    const char* Want;
  };
  // Some rows in numbers: INT32_MAX + 1 gives 2147483648 as Int64, but INT64_MAX + 1 has nothing
  // wider to go to and raises, as does negating INT64_MIN, whose positive twin does not fit.
  // Currency 1,5 times 1,5 is 15000 * 15000 / 10000 = 22500 raw, or 2,25. Adding two dates must
  // keep the date kind, so that halving the sum of the 16th and 18th yields the 17th as a date.
  // True counts as -1, so True + 1 is 0.
  const Case cases[] = {
      {"int add", [] { return Variant(1) + Variant(2); }, "Integer:3"},
      {"int past 32 bits", [] { return Variant(INT32_MAX) + Variant(1); }, "Int64:2147483648"},
      {"int64 stays", [] { return Variant(int64_t(5)) * Variant(2); }, "Int64:10"},
      {"int64 overflow", [] { return Variant(INT64_MAX) + Variant(1); }, "error"},
      {"int divide", [] { return Variant(7) / Variant(2); }, "Double:3,5"},
      {"text and number", [] { return Variant("1,5") + Variant(1); }, "Double:2,5"},
      {"texts concatenate", [] { return Variant("ab") + Variant("c"); }, "String:abc"},
      {"wide and ansi", [] { return Variant(u"ğ") + Variant("x"); }, "OleStr:ğx"},
      {"empty and text", [] { return Variant() + Variant("x"); }, "String:x"},
      {"empty and number", [] { return Variant() + Variant(5); }, "Integer:5"},
      {"junk text and number", [] { return Variant("a") + Variant(1); }, "error"},
      {"text minus text as numbers", [] { return Variant("5") - Variant("2"); }, "Double:3"},
      {"null propagates", [] { return Variant(1) + Null(); }, "Null"},
      {"currency add", [] { return Variant(Currency::FromRaw(15000)) + Variant(1); },
       "Currency:2,5"},
      {"currency times currency",
       [] { return Variant(Currency::FromRaw(15000)) * Variant(Currency::FromRaw(15000)); },
       "Currency:2,25"},
      {"currency times int", [] { return Variant(Currency::FromRaw(15000)) * Variant(3); },
       "Currency:4,5"},
      {"currency and double", [] { return Variant(Currency::FromRaw(15000)) + Variant(0.25); },
       "Double:1,75"},
      {"date plus days", [] { return VarFromDateTime(Day1) + Variant(1); }, "Date:17.12.2026"},
      {"date minus days", [] { return VarFromDateTime(Day1) - Variant(1); }, "Date:15.12.2026"},
      {"date difference", [] { return VarFromDateTime(Day2) - VarFromDateTime(Day1); }, "Double:2"},
      {"date average stays a date",
       [] { return (VarFromDateTime(Day1) + VarFromDateTime(Day2)) / Variant(2); },
       "Date:17.12.2026"},
      {"half day average",
       [] { return (VarFromDateTime(Day1) + VarFromDateTime(Day1 + 1)) / Variant(2); },
       "Date:16.12.2026 12:00:00"},
      {"bcd plus int", [] { return Variant(StrToBcd("0.1")) + Variant(2); }, "FMTBcd:2,1"},
      {"boolean counts as -1", [] { return Variant(true) + Variant(1); }, "Integer:0"},
      {"negate", [] { return -Variant(Currency::FromRaw(5)); }, "Currency:-0,0005"},
      {"negate int min", [] { return -Variant(INT64_MIN); }, "error"},
      {"array operand", [] { return VarArrayOf({1}) + Variant(1); }, "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Describe(c.Make), c.Want);
  }
  // Kept out of the table because its "error" could not show which exception type was raised.
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  Variant sum = 0;
  // Compound assignment stores each sum back: 1, 3, 6, 10.
  for (int i = 1; i <= 4; ++i) sum += Variant(i);
  EXPECT_EQ(sum.AsInteger(), 10);
}

TEST(VariantArray, BoundsElementsAndCopies) {
  // VarArrayOf numbers its elements from 0, so three values have the bounds 0 and 2. Elements may
  // differ in kind, Null included.
  Variant a = VarArrayOf({1, "x", Null()});
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(a[1].AsString(), "x");
  EXPECT_TRUE(a[2].IsNull());
  EXPECT_THROW(a[3], EVariantError);
  EXPECT_THROW(a[-1], EVariantError);
  // Dimensions count from 1, so a one-dimensional array has no dimension 2.
  EXPECT_THROW(VarArrayLowBound(a, 2), EVariantError);
  EXPECT_THROW(VarArrayLowBound(Variant(1), 1), EVariantError);
  EXPECT_THROW(Variant(1)[0], EVariantError);

  Variant copy = a;
  copy[0] = 99;
  EXPECT_EQ(a[0].AsInteger(), 1); // copies do not share elements

  Variant empty = VarArrayOf({});
  // One below the first index, so a loop from 0 to the high bound does nothing.
  EXPECT_EQ(VarArrayHighBound(empty, 1), -1);

  // Bounds come in pairs of low and high: this array has the indexes 1, 2 and 3, and its elements
  // all have the Integer kind.
  Variant typed = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(VarType(VarArrayGet(typed, {1})), varInteger);
  // The value comes before the indexes. In a typed array it is converted to the element kind, so
  // the text "5" is stored as the integer 5, and "x" below cannot be stored at all.
  VarArrayPut(typed, "5", {2});
  EXPECT_EQ(VarType(typed[2]), varInteger);
  EXPECT_EQ(typed[2].AsInteger(), 5);
  EXPECT_THROW(VarArrayPut(typed, "x", {2}), EVariantError);
  EXPECT_EQ(typed[2].AsInteger(), 5); // a failed put leaves the element as it was
  EXPECT_THROW(VarArrayPut(typed, 1, {4}), EVariantError);

  // Two pairs make two dimensions, 0 to 1 and 5 to 7, six elements in all. Elements of a
  // varVariant array start out Empty.
  Variant grid = VarArrayCreate({0, 1, 5, 7}, varVariant);
  EXPECT_EQ(VarArrayDimCount(grid), 2);
  EXPECT_EQ(VarArrayLowBound(grid, 2), 5);
  VarArrayPut(grid, "c", {1, 6});
  EXPECT_EQ(VarArrayGet(grid, {1, 6}).AsString(), "c");
  EXPECT_TRUE(VarArrayGet(grid, {0, 6}).IsEmpty());
  // Needs one index for each dimension.
  EXPECT_THROW(VarArrayGet(grid, {1}), EVariantError);
  // Redim moves the high bound of the last dimension only, here from 7 to 8. Existing elements
  // keep their indexes and the added ones are Empty.
  VarArrayRedim(grid, 8);
  EXPECT_EQ(VarArrayGet(grid, {1, 6}).AsString(), "c");
  EXPECT_TRUE(VarArrayGet(grid, {1, 8}).IsEmpty());

  VarArrayRedim(a, 3);
  a[3] = "last";
  EXPECT_EQ(a[0].AsInteger(), 1);
  EXPECT_EQ(a[3].AsString(), "last");
  // Refused in turn: a low bound without its high bound, a range whose length would be -1, and an
  // element kind that cannot hold values.
  EXPECT_THROW(VarArrayCreate({0}, varVariant), EVariantError);
  EXPECT_THROW(VarArrayCreate({0, -2}, varVariant), EVariantError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantError);
}

TEST(VariantDataSetKinds, BcdAndTimeStamp) {
  LocaleScope tr(LANG_TURKISH_TR);
  struct Case {
    const char* Text;
    const char* Normal;
  };
  // Reading normalises the number: zeros that carry no value go, a missing zero before the point
  // is added, and minus zero loses its sign. The last row has 23 digits, more than a double could
  // keep.
  const Case bcd[] = {{"-123.4500", "-123.45"},
                      {"0.001", "0.001"},
                      {"007", "7"},
                      {"-0.0", "0"},
                      {".5", "0.5"},
                      {"12345678901234567890.123", "12345678901234567890.123"}};
  for (const auto& c : bcd) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(BcdToStr(StrToBcd(c.Text)), c.Normal);
  }
  // StrToBcd accepts only the dot whatever the locale, so "1,5" fails even under the Turkish one;
  // exponents are refused as well.
  for (const char* bad : {"", "-", "1.2.3", "1e5", "abc", "1,5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(StrToBcd(bad), EVariantError);
  }
  EXPECT_THROW(StrToBcd(std::string(65, '1')), EVariantError);
  // The double is taken by its short decimal form, not its exact binary value, which for 0.1 would
  // bring a long tail of digits.
  EXPECT_EQ(BcdToStr(DoubleToBcd(0.1)), "0.1");
  EXPECT_EQ(BcdToStr(DoubleToBcd(-2.5e-5)), "-0.000025");
  EXPECT_EQ(BcdToStr(DoubleToBcd(1e20)), "100000000000000000000");
  // Through a Variant the locale applies again: the value is written with a comma, and on the next
  // line "2,75" is read with one, while BcdToStr keeps to the dot.
  EXPECT_EQ(VarToStr(Variant(StrToBcd("-1.5"))), "-1,5");
  EXPECT_EQ(BcdToStr(Variant("2,75").AsBcd()), "2.75");

  const TSQLTimeStamp ts{2026, 12, 16, 14, 7, 9, 250};
  Variant v = ts;
  // A date is a day count with the time as a fraction of a day. Such fractions are rarely exact in
  // binary, hence the comparison with tolerance.
  EXPECT_DOUBLE_EQ(v.AsDateTime(), Day1 + EncodeTime(14, 7, 9, 250));
  // The text stops at whole seconds, so the 250 milliseconds do not appear.
  EXPECT_EQ(VarToStr(v), "16.12.2026 14:07:09");
  EXPECT_EQ(VarFromDateTime(Day1 + 0.5).AsSQLTimeStamp(),
            (TSQLTimeStamp{2026, 12, 16, 12, 0, 0, 0}));
  // 30 February can be stored in a Variant; the error comes only when it has to become a date.
  EXPECT_THROW(Variant(TSQLTimeStamp{2026, 2, 30, 0, 0, 0, 0}).AsDateTime(), EVariantError);
  EXPECT_EQ(VarTypeAsText(VarSQLTimeStamp()), "SQLTimeStamp");
}
