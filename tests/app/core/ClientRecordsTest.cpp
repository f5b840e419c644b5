/*
 * Checks the records the client sends byte for byte, reads them back the way a receiver does, and
 * holds the float conversion against the machine's own. A builder of TClientCommands returns a
 * request whose Record is a command word, its fields set off by S if it has some, and the closing
 * T, along with an optional kind and first register. TakeClientRecord goes the other way and cuts
 * such records off the front of a stream. FloatSetting sends the same four bytes fb yields, so the
 * truncation in fb is tested separately, by examples and by random values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <random>

#include "app/core/ClientRecords.h"

namespace {

// T and S are joined to the text with + rather than written inside the literals, because a hex
// escape takes in every hex digit after it: "\x01" followed directly by 12001 in one literal would
// be read as a single oversized escape.
const std::string T = "\xF4\xF4\xF4";
const std::string S = "\x01";

TEST(ClientRecords, BytesOfEachCommand) {
  struct Case {
    const char* Name;
    TClientRequest Request;
    std::string Bytes;
    // Optional, because register 0 is a real first register (enertum, sayac) and must stay
    // distinct from a request that sets none. The harmonic requests set a kind but no register,
    // and their kind is the first nine characters of the command word: harmonikbir gives
    // harmonikb.
    std::optional<std::string> Kind;
    std::optional<int> First;
  };
  // Four different values, so that a swapped order would show; each goes out as decimal text in
  // its own field.
  const Byte Masks[4] = {1, 2, 63, 0};
  // Numbers mostly travel as decimal text, high byte first where split: ratio 300 becomes 1 and
  // 44, since 1 * 256 + 44 = 300, and 5 becomes 0 and 5. The relay masks are single raw bytes
  // instead: in the two-relay rolektifg the first relay adds 1 and the second 4, so both give 5.
  // An empty roleaktif mask is a real zero byte, built with std::string(1, '\0') because a literal
  // would end there. In sayac the last flag counts only when the one before it is true; otherwise
  // kythyr is sent.
  const Case Cases[] = {
      {"ping", TClientCommands::Ping(), "ping" + T, {}, {}},
      {"login",
       TClientCommands::Login("ali", "gizli"),
       "kulsifre" + S + "ali" + S + "gizli\x02" + T,
       {},
       {}},
      {"messages",
       TClientCommands::MessageRequest("ali"),
       "yenimesajiste" + S + "ali" + S + T,
       {},
       {}},
      {"enertum", TClientCommands::Enertum("0000012001"), "enertum" + S + "0000012001" + S + T,
       "anideger", 0},
      {"reaktifener",
       TClientCommands::ReaktifEner("12001", "01.12.2026", "16.12.2026"),
       "reaktifener" + S + "12001" + S + "01.12.2026" + S + "16.12.2026" + S + T,
       {},
       {}},
      {"sycreaktfener",
       TClientCommands::SycReaktfEner("12001", "a", "b"),
       "sycreaktfener" + S + "12001" + S + "a" + S + "b" + S + T,
       {},
       {}},
      {"roleaktif with no relay sends a zero byte",
       TClientCommands::RoleAktif(" 12001", false, false, false),
       "roleaktif" + S + " 12001" + S + std::string(1, '\0') + S + T,
       {},
       {}},
      {"roleaktif with relays 1 and 3",
       TClientCommands::RoleAktif("12001", true, false, true),
       "roleaktif" + S + "12001" + S + "\x50" + S + T,
       {},
       {}},
      {"AARdegerlerioku",
       TClientCommands::AarDegerleriOku("12001"),
       "AARdegerlerioku" + S + "12001" + S + T,
       {},
       {}},
      {"sabitleriyaz has no field",
       TClientCommands::SabitleriYaz(),
       "sabitleriyaz" + S + T,
       {},
       {}},
      {"rolektifg two relays, both",
       TClientCommands::RoleKtifgTwo("12001", true, true),
       "rolektifg" + S + "12001" + S + "\x05" + S + T,
       {},
       {}},
      {"rolektifg two relays, second",
       TClientCommands::RoleKtifgTwo("12001", false, true),
       "rolektifg" + S + "12001" + S + "\x04" + S + T,
       {},
       {}},
      {"rolektifg eight outputs",
       TClientCommands::RoleKtifgEight("12001", 129),
       "rolektifg" + S + "12001" + S + "129" + S + T,
       {},
       {}},
      {"harmonic phase 1",
       TClientCommands::Harmonic("12001", 1),
       "harmonikbir" + S + "12001" + S + T,
       "harmonikb",
       {}},
      {"harmonic phase 2",
       TClientCommands::Harmonic("12001", 2),
       "harmonikiki" + S + "12001" + S + T,
       "harmoniki",
       {}},
      {"harmonic phase 3",
       TClientCommands::Harmonic("12001", 3),
       "harmonikuc" + S + "12001" + S + T,
       "harmoniku",
       {}},
      {"enerharcanan", TClientCommands::EnerHarcanan("12001"), "enerharcanan" + S + "12001" + S + T,
       "tuketim", 36},
      {"kondansatorcek",
       TClientCommands::KondansatorCek("12001", Masks),
       "kondansatorcek" + S + "12001" + S + "1" + S + "2" + S + "63" + S + "0" + S + T,
       {},
       {}},
      {"kondasatordurum", TClientCommands::KondasatorDurum("12001"),
       "kondasatordurum" + S + "12001" + S + T, "kondasatordurum", 52},
      {"transformer ratios VC 300",
       TClientCommands::SabitAkimGrlmYaz("12001", 300, 5),
       "sabitakimgrlmyaz" + S + "12001" + S + "1" + S + "44" + S + "0" + S + "5" + S + T,
       {},
       {}},
      {"float setting",
       TClientCommands::FloatSetting("sabitcosmin1yaz", "12001", 0.1),
       "sabitcosmin1yaz" + S + "12001" + S + "61" + S + "204" + S + "204" + S + "204" + S + T,
       {},
       {}},
      {"switch times",
       TClientCommands::SabitKonSureYaz("12001", 10, 20, 30, 40),
       "sabitkonsureyaz" + S + "12001" + S + "10" + S + "20" + S + "30" + S + "40" + S + T,
       {},
       {}},
      {"bank count sends one less",
       TClientCommands::SabitBankModYaz("12001", 4, 6, 1, 0),
       "sabitbankmodyaz" + S + "12001" + S + "3" + S + "5" + S + "1" + S + "0" + S + T,
       {},
       {}},
      {"restart, automatic",
       TClientCommands::SabitRestartYaz("12001", false, true),
       "sabitrestartyaz" + S + "12001" + S + "69" + S + "150" + S + "1" + S + "0" + S + T,
       {},
       {}},
      {"restart, manual wins",
       TClientCommands::SabitRestartYaz("12001", true, true),
       "sabitrestartyaz" + S + "12001" + S + "69" + S + "150" + S + "0" + S + "0" + S + T,
       {},
       {}},
      {"sabitiste", TClientCommands::SabitIste("12001"), "sabitiste" + S + "12001" + S + T,
       "sabitler", 100},
      {"resetle",
       TClientCommands::Resetle("12001"),
       "resetle" + S + "12001" + S + "0" + S + "0" + S + "0" + S + "0" + S + T,
       {},
       {}},
      {"meter reading", TClientCommands::Sayac("12001", false, true),
       "sayac" + S + "12001" + S + "tdshyr" + S + "kythyr" + S + T, "sayac", 0},
      {"Tedas reading recorded", TClientCommands::Sayac("12001", true, true),
       "sayac" + S + "12001" + S + "tdsEvt" + S + "kytevt" + S + T, "sayac", 0},
      {"Tedas reading only read", TClientCommands::Sayac("12001", true, false),
       "sayac" + S + "12001" + S + "tdsEvt" + S + "kythyr" + S + T, "sayac", 0},
      {"gas controller",
       TClientCommands::DogalgazKomutIsle("12001", "1", "64", "1", "1", "1"),
       "dogalgazkomutisle" + S + "12001" + S + "1" + S + "64" + S + "1" + S + "1" + S + "1" + S + T,
       {},
       {}},
      {"motor 2 stop",
       TClientCommands::RoleCek("12001", 2, false),
       "rolecek" + S + "12001" + S + "7" + S + "1" + S + T,
       {},
       {}},
      {"motor 1 start",
       TClientCommands::RoleCek("12001", 1, true),
       "rolecek" + S + "12001" + S + "4" + S + "1" + S + T,
       {},
       {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Request.Record, C.Bytes);
    EXPECT_EQ(C.Request.RequestKind, C.Kind);
    EXPECT_EQ(C.Request.FirstRegister, C.First);
  }
}

// A separator inside operator text would shift the fields that follow it or end one early, so the
// builders throw instead of sending a changed record. Both login fields are tried, and one field
// in the middle of a longer command.
TEST(ClientRecords, OperatorTextCannotCarrySeparators) {
  for (const char* Bad : {"12\x01"
                          "001",
                          "ab\x02", "\x01"}) {
    SCOPED_TRACE(testing::PrintToString(Bad));
    EXPECT_THROW(TClientCommands::Enertum(Bad), EClientRecordError);
    EXPECT_THROW(TClientCommands::Login(Bad, "x"), EClientRecordError);
    EXPECT_THROW(TClientCommands::Login("x", Bad), EClientRecordError);
    EXPECT_THROW(TClientCommands::DogalgazKomutIsle("1", "1", Bad, "1", "1", "1"),
                 EClientRecordError);
  }
  // Numbers that select a command or a code are checked too: the phases run from 1 to 3 and the
  // motors are 1 and 2, so the first number past each range must throw.
  EXPECT_THROW(TClientCommands::Harmonic("1", 4), EClientRecordError);
  EXPECT_THROW(TClientCommands::RoleCek("1", 3, true), EClientRecordError);
}

// The stream holds four whole records and the start of a fifth. Each call removes one record and
// replaces Word and Fields, so the order of the calls is the order of sending. The closing
// separator yields no empty last field, and the \x02 after the password is stripped, so login
// gives just two fields.
TEST(ClientRecords, ServerSideReadingTakesWholeRecords) {
  AnsiString Stream = TClientCommands::Login("ali", "gizli").Record +
                      TClientCommands::Ping().Record + TClientCommands::SabitleriYaz().Record +
                      TClientCommands::Sayac("12001", true, false).Record + "enert";
  AnsiString Word;
  std::vector<AnsiString> Fields;
  ASSERT_TRUE(TakeClientRecord(Stream, Word, Fields));
  EXPECT_EQ(Word, "kulsifre");
  EXPECT_EQ(Fields, (std::vector<AnsiString>{"ali", "gizli"}));
  ASSERT_TRUE(TakeClientRecord(Stream, Word, Fields));
  EXPECT_EQ(Word, "ping");
  EXPECT_TRUE(Fields.empty());
  ASSERT_TRUE(TakeClientRecord(Stream, Word, Fields));
  EXPECT_EQ(Word, "sabitleriyaz");
  EXPECT_TRUE(Fields.empty());
  ASSERT_TRUE(TakeClientRecord(Stream, Word, Fields));
  EXPECT_EQ(Word, "sayac");
  EXPECT_EQ(Fields, (std::vector<AnsiString>{"12001", "tdsEvt", "kythyr"}));
  // Without a closing T there is no record yet: the call returns false and leaves the partial text
  // in place, so that later bytes can complete it.
  EXPECT_FALSE(TakeClientRecord(Stream, Word, Fields));
  EXPECT_EQ(Stream, "enert");
}

// Returns the bytes as fb orders them, sign and exponent first, widened to int to compare directly
// with the tables of numbers.
std::array<int, 4> Fb(double x) {
  Byte b[4];
  fb(x, b[0], b[1], b[2], b[3]);
  return {b[0], b[1], b[2], b[3]};
}

// The conversion cuts off surplus bits instead of rounding: 0.1 ends in 204 where rounding to
// nearest would give 205, and 0.999 ends in 118 instead of 119. Negative zero loses its sign. The
// last two rows are the largest finite single and the smallest denormal one.
TEST(ClientRecords, FbExamples) {
  struct Case {
    double x;
    std::array<int, 4> Bytes;
  };
  const Case Cases[] = {
      {1.0, {63, 128, 0, 0}},
      {-2.5, {192, 32, 0, 0}},
      {0.1, {61, 204, 204, 204}},
      {0.0, {0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0}},
      {0.999, {63, 127, 190, 118}},
      {3.4028234663852886e38, {127, 127, 255, 255}},
      {1.401298464324817e-45, {0, 0, 0, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.x);
    EXPECT_EQ(Fb(C.x), C.Bytes);
  }
}

// Gives the reference bits by letting the processor convert with rounding toward zero. The
// volatile variables keep the compiler from folding the conversion or moving it out of the span
// where that mode is set. The saved mode is put back before returning, since it would otherwise
// affect all later arithmetic of the thread.
uint32_t TruncatedSingleBits(double x) {
  const int Saved = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  volatile double In = x;
  volatile float Out = static_cast<float>(In);
  std::fesetround(Saved);
  return std::bit_cast<uint32_t>(static_cast<float>(Out));
}

TEST(ClientRecords, FbAgreesWithConversionTowardZeroOverAllExponents) {
  std::mt19937_64 Rng(7);
  // The range starts below the smallest denormal single, 2^-149, so values that truncate to zero
  // are covered as well. There a negative x must still give the sign bit, unlike an exact -0.0.
  // The fixed seed makes a failure repeatable.
  for (int e = -160; e <= 127; ++e) {
    for (int i = 0; i < 200; ++i) {
      const double Mantissa = 1.0 + double(Rng() >> 11) / double(1ull << 53);
      const double x = std::ldexp(Mantissa, e) * ((i & 1) ? -1 : 1);
      const std::array<int, 4> B = Fb(x);
      const uint32_t Got =
          (uint32_t(B[0]) << 24) | (uint32_t(B[1]) << 16) | (uint32_t(B[2]) << 8) | uint32_t(B[3]);
      ASSERT_EQ(Got, TruncatedSingleBits(x)) << "x = " << x;
    }
  }
}

// Infinities, NaN and magnitudes from 2^128 up have no finite single, so fb throws. FloatSetting
// must let that error through and not send a record with made-up bytes.
TEST(ClientRecords, FbRefusesWhatNoSingleHolds) {
  for (double x :
       {double(INFINITY), -double(INFINITY), double(NAN), std::ldexp(1.0, 128), -1e39, 1e300}) {
    SCOPED_TRACE(x);
    EXPECT_THROW(Fb(x), EClientRecordError);
    EXPECT_THROW(TClientCommands::FloatSetting("sabitcosmax1yaz", "1", x), EClientRecordError);
  }
}

} // namespace
