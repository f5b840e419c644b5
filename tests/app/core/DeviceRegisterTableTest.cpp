/*
 * Feeds text frames to the register table and checks what is stored, where, and how far the
 * current register moves. A frame is a run of fields ended by '$': address, function code, byte
 * count, then data in groups of four. DecodeRegisterFrame stores each group in the row of address
 * 1 at the current register and advances it by one, so a test sets the register before a frame
 * when the position matters. The SingleDecoding tests check the byte and bit conversions without a
 * table.
 */
#include <gtest/gtest.h>

#include <bit>
#include <bitset>
#include <cmath>
#include <memory>
#include <random>

#include "app/core/DeviceRegisterTable.h"

namespace {

struct Table : testing::Test {
  std::unique_ptr<TDeviceRegisterTable> T = std::make_unique<TDeviceRegisterTable>();
};

// Addresses run from 1 to 250, registers from 0 to 255 and raw fields from 0 to 3; anything
// outside throws. An unset value or raw field reads as -1.
TEST_F(Table, StartsEmpty) {
  for (int a : {1, 125, 250})
    for (int r : {0, 35, 255}) {
      EXPECT_EQ(T->Value(a, r), -1.0);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(T->RawByte(a, r, i), -1);
    }
  EXPECT_EQ(T->CurrentRegister(), 0);
  EXPECT_THROW(T->Value(0, 0), ERegisterTableError);
  EXPECT_THROW(T->Value(251, 0), ERegisterTableError);
  EXPECT_THROW(T->Value(1, 256), ERegisterTableError);
  EXPECT_THROW(T->RawByte(1, 0, 4), ERegisterTableError);
}

TEST_F(Table, DecodesFrames) {
  struct Case {
    const char* Name;
    int Start;
    const char* Text;
    std::vector<double> Values; // from Start on
    int EndRegister;
  };
  // Most registers hold a single, high byte first: 65, 32, 0, 0 is 0x41200000, which is 10.0.
  // Registers 35 and 52 hold an integer, low byte first: 208 + 7 * 256 + 1 * 65536 = 67536. The
  // byte count divided by 4, rounded down, gives the number of groups, so 9 gives two and 3 gives
  // none. When the text ends inside a group, the missing fields keep the previous group's values:
  // 66, 200 is completed by the 0 and 1 before it. The code 199, 239 takes up two fields, which
  // moves the byte count one field on.
  const Case Cases[] = {
      {"two float groups into address 1", 0, "7$3$8$65$32$0$0$66$200$0$0$", {10.0, 100.0}, 2},
      {"integer register", 35, "1$3$4$208$7$1$0$", {67536.0}, 36},
      {"address field never read", 0, "x$3$8$65$32$0$0$66$200$0$0$", {10.0, 100.0}, 2},
      {"escaped function code", 0, "1$199$239$4$63$128$0$0$", {1.0}, 1},
      {"exponent all ones", 0, "1$3$4$127$128$0$0$", {0.0}, 1},
      {"negative zero", 0, "1$3$4$128$0$0$0$", {0.0}, 1},
      {"byte count 9 gives two groups", 0, "1$3$9$63$128$0$0$64$0$0$0$9$", {1.0, 2.0}, 2},
      {"byte count 3 gives none", 0, "1$3$3$63$128$0$", {}, 0},
      {"short group keeps the previous fields",
       0,
       "1$3$8$65$32$0$1$66$200$",
       {10.000000953674316, 100.00000762939453},
       2},
      {"last field without its dollar", 0, "1$3$4$63$128$0$0", {1.0}, 1},
      {"integer fields are not masked", 52, "1$3$4$256$0$0$0$", {256.0}, 53},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    T->Clear();
    T->SetCurrentRegister(C.Start);
    const auto Groups = T->DecodeRegisterFrame(C.Text);
    ASSERT_EQ(Groups.size(), C.Values.size());
    for (size_t i = 0; i < C.Values.size(); ++i) {
      EXPECT_EQ(T->Value(1, C.Start + int(i)), C.Values[i]);
      EXPECT_EQ(Groups[i].Register, C.Start + int(i));
    }
    EXPECT_EQ(T->CurrentRegister(), C.EndRegister);
    // The register after the last group stays unset, and so does row 7, although the first frame
    // carries address 7.
    EXPECT_EQ(T->Value(1, C.EndRegister), -1.0);
    EXPECT_EQ(T->Value(7, C.Start), -1.0);
    // -0.0 compares equal to 0.0, so only signbit can show that the sign was dropped.
    if (!C.Values.empty() && C.Values[0] == 0) {
      EXPECT_FALSE(std::signbit(T->Value(1, C.Start)));
    }
  }
}

TEST_F(Table, KeepsRawFieldsAndDiagnostics) {
  const auto Groups = T->DecodeRegisterFrame("7$3$8$65$32$0$0$66$200$0$0$");
  const int Raw[2][4] = {{65, 32, 0, 0}, {66, 200, 0, 0}};
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(T->RawByte(1, r, i), Raw[r][i]);
      EXPECT_EQ(Groups[size_t(r)].Fields[i], Raw[r][i]);
    }
  EXPECT_EQ(Groups[0].BitSum, 10.0);
}

// A field that is missing or not a number raises EAbort. Groups are stored as they are decoded, so
// whatever came before the bad field remains in the table and the current register stands just
// after it.
TEST_F(Table, MalformedFieldsStopDecoding) {
  T->SetCurrentRegister(0);
  for (const char* Text : {"", "abc", "1$x$8$65$32$0$0$", "1$3$", "1$3$y$"}) {
    SCOPED_TRACE(Text);
    EXPECT_THROW(T->DecodeRegisterFrame(Text), EAbort);
    EXPECT_EQ(T->Value(1, 0), -1.0);
    EXPECT_EQ(T->CurrentRegister(), 0);
  }
  // A bad field in the second group: the first group stays stored.
  EXPECT_THROW(T->DecodeRegisterFrame("1$3$8$63$128$0$0$66$x$0$0$"), EAbort);
  EXPECT_EQ(T->Value(1, 0), 1.0);
  EXPECT_EQ(T->CurrentRegister(), 1);
  EXPECT_EQ(T->Value(1, 1), -1.0);
  // The caller still learns of the group stored before the malformed field.
  std::vector<TFrameGroup> Stored;
  // Since the exception replaces the return value, this overload hands the finished groups back
  // through its argument.
  T->SetCurrentRegister(5);
  EXPECT_THROW(T->DecodeRegisterFrame("1$3$8$64$0$0$0$x$", Stored), EAbort);
  ASSERT_EQ(Stored.size(), 1u);
  EXPECT_EQ(Stored[0].Register, 5);
  EXPECT_EQ(Stored[0].Value, 2.0);
  EXPECT_EQ(T->Value(1, 5), 2.0);
}

// Starting at 254, the four groups 1.0, 2.0, 3.0 and 4.0 have room for only two. The rest are
// dropped without an error and the register stops at 256, from where, as from a negative register,
// nothing is stored.
TEST_F(Table, FramesLongerThanTheTableStopAtRegister255) {
  T->SetCurrentRegister(254);
  const auto Groups = T->DecodeRegisterFrame("1$3$16$63$128$0$0$64$0$0$0$64$64$0$0$64$128$0$0$");
  EXPECT_EQ(Groups.size(), 2u);
  EXPECT_EQ(T->Value(1, 254), 1.0);
  EXPECT_EQ(T->Value(1, 255), 2.0);
  EXPECT_EQ(T->Value(2, 0), -1.0); // the next row is untouched
  EXPECT_EQ(T->CurrentRegister(), 256);
  EXPECT_TRUE(T->DecodeRegisterFrame("1$3$4$63$128$0$0$").empty());
  T->SetCurrentRegister(-3);
  EXPECT_TRUE(T->DecodeRegisterFrame("1$3$4$63$128$0$0$").empty());
}

// The texts come from the raw fields of registers 0 and 1: seconds, minutes, hours and day in the
// first, month and year in the last two fields of the second. Numbers are not padded in the date,
// as 1.1.2026 shows.
TEST_F(Table, RelayClockYearIsTwoThousandPlusTheField) {
  T->DecodeRegisterFrame("1$3$8$56$34$12$16$0$0$12$7$0$0$");
  const TRelayClock Clock = RelayClockTexts(*T);
  EXPECT_EQ(Clock.Time, "12:34:56");
  EXPECT_EQ(Clock.Date, "16.12.2007");
  // The first frame left the register at 2; without going back to 0 the second would land past the
  // registers the clock is read from.
  T->SetCurrentRegister(0);
  T->DecodeRegisterFrame("1$3$8$0$0$0$1$0$0$1$26$");
  EXPECT_EQ(RelayClockTexts(*T).Date, "1.1.2026");
}

TEST_F(Table, ResetAddressClearsOneRow) {
  T->DecodeRegisterFrame("1$3$4$63$128$0$0$");
  T->SetValue(2, 0, 5.0);
  T->ResetAddress(1);
  EXPECT_EQ(T->Value(1, 0), -1.0);
  EXPECT_EQ(T->RawByte(1, 0, 0), -1);
  EXPECT_EQ(T->Value(2, 0), 5.0);
}

TEST(SingleDecoding, AgreesWithTheSingleOverAllExponents) {
  std::mt19937 Rng(3);
  for (uint32_t e = 0; e <= 255; ++e) {
    for (int i = 0; i < 64; ++i) {
      // The first two rounds of each exponent use the mantissa's ends, all zeros and all ones. In
      // the next line i & 2 shifted by 30 lands in bit 31, so the sign alternates every two
      // rounds.
      const uint32_t Mantissa = i == 0 ? 0 : i == 1 ? 0x7FFFFF : (Rng() & 0x7FFFFF);
      const uint32_t Bits = (uint32_t(i & 2) << 30) | (e << 23) | Mantissa;
      const Byte b1 = Byte(Bits >> 24), b2 = Byte(Bits >> 16), b3 = Byte(Bits >> 8),
                 b4 = Byte(Bits);
      const float Single = std::bit_cast<float>(Bits);
      const Extended Got = DecodeSingleBytes(b1, b2, b3, b4);
      // Exponent 255 stands for infinity and NaN in a single; the decoder gives 0 for both.
      if (e == 255) {
        ASSERT_EQ(Got, 0.0L);
      } else {
        ASSERT_EQ(Got, Extended(Single)) << std::hex << Bits;
        if (Single == 0) {
          ASSERT_FALSE(std::signbit(Got)) << std::hex << Bits; // never -0
        }
        ASSERT_EQ(ByteToBits(b1) + ByteToBits(b2) + ByteToBits(b3) + ByteToBits(b4),
                  std::bitset<32>(Bits).to_string());
      }
      double Sum = 0;
      SumSingleBits(b1, b2, b3, b4, Sum);
      const double Fraction = std::ldexp(double(Mantissa), -23);
      // The sum of bits scales by 2^(e - 127) at every exponent, so at 255 it yields a finite
      // number where DecodeSingleBytes yields 0. Exponent 0 has no implied leading 1.
      const double Expected = (e == 0 ? Fraction : 1 + Fraction) * std::ldexp(1.0, int(e) - 127);
      ASSERT_EQ(Sum, (Bits >> 31) ? -Expected : Expected) << std::hex << Bits;
    }
  }
}

TEST(SingleDecoding, ByteToBits) {
  EXPECT_EQ(ByteToBits(0), "00000000");
  EXPECT_EQ(ByteToBits(5), "00000101");
  EXPECT_EQ(ByteToBits(255), "11111111");
  // Eight digits are a minimum width: a larger number keeps its extra digit.
  EXPECT_EQ(ByteToBits(256), "100000000");
}

TEST(SingleDecoding, SplitRegisterBytes) {
  struct Case {
    double Value;
    std::array<int, 4> Bytes;
  };
  // The low byte comes first: 258 = 2 + 1 * 256. Halves round to the even integer, so 2.5 gives 2
  // and 3.5 gives 4. Negative values are split in two's complement, which makes -1 and 4294967295
  // the same four bytes.
  const Case Cases[] = {
      {-1.0, {255, 255, 255, 255}},         {258.0, {2, 1, 0, 0}}, {16909060.0, {4, 3, 2, 1}},
      {4294967295.0, {255, 255, 255, 255}}, {2.5, {2, 0, 0, 0}},   {3.5, {4, 0, 0, 0}},
      {-256.0, {0, 255, 255, 255}},         {0.0, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    Byte b[4];
    SplitRegisterBytes(C.Value, b[0], b[1], b[2], b[3]);
    EXPECT_EQ((std::array<int, 4>{b[0], b[1], b[2], b[3]}), C.Bytes);
  }
  Byte b[4];
  EXPECT_THROW(SplitRegisterBytes(NAN, b[0], b[1], b[2], b[3]), ERegisterTableError);
  EXPECT_THROW(SplitRegisterBytes(1e300, b[0], b[1], b[2], b[3]), ERegisterTableError);
}

} // namespace
