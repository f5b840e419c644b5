/*
 * Builds the records the client sends, closed by three 0xF4 bytes, and takes such records apart
 * again. Each command method fixes a field order and returns the record in a TClientRequest. Ping
 * and Login build theirs directly; the others go through Plain or, when the request carries a
 * kind, Request, and both use BuildClientRecord. Nothing is kept between calls.
 */
#include "app/core/ClientRecords.h"

#include <cmath>

#include "app/core/RequestKinds.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EClientRecordError, Exception)

const char RecordTrailer[4] = "\xF4\xF4\xF4";

namespace {

// Refuses the text rather than stripping it: TakeClientRecord splits at both bytes, so one of them
// inside a field would make two fields of it and shift those after it. Empty text passes.
void CheckFieldText(const AnsiString& Text, const char* What) {
  if (Text.find_first_of(AnsiString("\x01\x02", 2)) != AnsiString::npos)
    throw EClientRecordError(AnsiString(What) +
                             " holds a separator byte (0x01 or 0x02) and cannot be sent");
}

AnsiString Num(Int64 Value) { return IntToStr(Int64(Value)); }

TClientRequest Plain(const AnsiString& Word, const std::vector<AnsiString>& Fields) {
  return TClientRequest{BuildClientRecord(Word, Fields), std::nullopt, std::nullopt};
}

TClientRequest Request(const AnsiString& Word, const std::vector<AnsiString>& Fields,
                       TRequestKindId Kind, std::optional<Integer> First) {
  return TClientRequest{BuildClientRecord(Word, Fields), AnsiString(RequestKindInfo(Kind).Word),
                        First};
}

} // namespace

// A separator follows the word and each field, so a command without fields still carries one:
// "sabitleriyaz", separator, trailer.
AnsiString BuildClientRecord(const AnsiString& Word, const std::vector<AnsiString>& Fields) {
  CheckFieldText(Word, "The command word");
  AnsiString Record = Word;
  Record += FieldSeparator;
  for (const AnsiString& Field : Fields) {
    CheckFieldText(Field, "A field of the command");
    Record += Field;
    Record += FieldSeparator;
  }
  Record += RecordTrailer;
  return Record;
}

// Takes the first complete record off the front of Stream, so a caller can repeat it until it
// returns false. Without a trailer it changes none of its arguments, and the partial record waits
// for more bytes.
bool TakeClientRecord(AnsiString& Stream, AnsiString& Word, std::vector<AnsiString>& Fields) {
  const size_t End = Stream.find(RecordTrailer);
  if (End == AnsiString::npos) return false;
  const std::string_view Record = std::string_view(Stream).substr(0, End);
  Fields.clear();
  size_t Pos = Record.find_first_of("\x01\x02");
  Word.assign(Record.substr(0, Pos));
  // A separator at the very end opens no further field, while two in a row give an empty one: with
  // | for either byte, "w|a||b|" yields "a", "" and "b".
  while (Pos != std::string_view::npos && Pos + 1 < Record.size()) {
    const size_t Next = Record.find_first_of("\x01\x02", Pos + 1);
    if (Next == std::string_view::npos) {
      Fields.emplace_back(Record.substr(Pos + 1)); // a last field without its separator
      break;
    }
    Fields.emplace_back(Record.substr(Pos + 1, Next - Pos - 1));
    Pos = Next;
  }
  // Record points into Stream, so the erase has to follow the copying. The 3 is the trailer's
  // length without its closing zero.
  Stream.erase(0, End + 3);
  return true;
}

// Packs x as the four bytes of an IEEE 754 single, highest byte first. For 1.5, frexp gives f =
// 0.75 and k = 1, so E = 0, the exponent field is 127, the mantissa 0x400000 and the bytes are 63,
// 192, 0, 0.
void fb(double x, Byte& b1, Byte& b2, Byte& b3, Byte& b4) {
  if (!std::isfinite(x))
    throw EClientRecordError("A value that is not a finite number cannot be sent as a single");
  // Zero has no leading one bit for the steps below to work on. Minus zero also ends here and
  // loses its sign.
  if (x == 0) {
    b1 = b2 = b3 = b4 = 0;
    return;
  }
  const bool Negative = x < 0;
  const double a = std::fabs(x);
  int k = 0;
  const double f = std::frexp(a, &k); // a = f * 2^k, 0.5 <= f < 1
  const int E = k - 1;                // a = m * 2^E with 1 <= m < 2
  // Truncation cannot raise the exponent, so this one test covers overflow: a value just under
  // 2^128 becomes the largest finite single.
  if (E > 127) throw EClientRecordError("The value is too large to be sent as a single");
  uint32_t Exponent = 0;
  uint32_t Mantissa = 0;
  if (E >= -126) {
    // Cutting instead of rounding can differ from a cast to float in the last bit: 0.1 gives 3D CC
    // CC CC, the cast 3D CC CC CD.
    Exponent = uint32_t(E + 127);
    // (2f - 1) * 2^23 is exact in double; the floor drops the bits a single cannot hold.
    Mantissa = uint32_t(std::floor(std::ldexp(2 * f - 1, 23)));
  } else {
    Mantissa = uint32_t(std::floor(std::ldexp(a, 149))); // subnormal: a / 2^-149, truncated
  }
  const uint32_t Bits = (Negative ? 0x80000000u : 0u) | (Exponent << 23) | Mantissa;
  b1 = Byte(Bits >> 24);
  b2 = Byte(Bits >> 16);
  b3 = Byte(Bits >> 8);
  b4 = Byte(Bits);
}

TClientRequest TClientCommands::Ping() {
  return TClientRequest{AnsiString("ping") + RecordTrailer, std::nullopt, std::nullopt};
}

// LoginSeparator, not FieldSeparator, closes the password, so BuildClientRecord cannot build this
// record and its field checks are made here.
TClientRequest TClientCommands::Login(const AnsiString& User, const AnsiString& Password) {
  CheckFieldText(User, "The user name");
  CheckFieldText(Password, "The password");
  AnsiString Record = "kulsifre";
  Record += FieldSeparator;
  Record += User;
  Record += FieldSeparator;
  Record += Password;
  Record += LoginSeparator;
  Record += RecordTrailer;
  return TClientRequest{Record, std::nullopt, std::nullopt};
}

TClientRequest TClientCommands::MessageRequest(const AnsiString& User) {
  return Plain("yenimesajiste", {User});
}

TClientRequest TClientCommands::Enertum(const AnsiString& Serial) {
  return Request("enertum", {Serial}, TRequestKindId::Anideger, 0);
}

TClientRequest TClientCommands::ReaktifEner(const AnsiString& Serial, const AnsiString& FirstDate,
                                            const AnsiString& SecondDate) {
  return Plain("reaktifener", {Serial, FirstDate, SecondDate});
}

TClientRequest TClientCommands::SycReaktfEner(const AnsiString& Serial, const AnsiString& FirstDate,
                                              const AnsiString& SecondDate) {
  return Plain("sycreaktfener", {Serial, FirstDate, SecondDate});
}

TClientRequest TClientCommands::RoleAktif(const AnsiString& SnoCaption, bool Role1, bool Role2,
                                          bool Role3) {
  // The three flags travel as one raw byte, not as digits: roles 1 and 3 give 0x50. No combination
  // yields 1 or 2, which CheckFieldText would refuse.
  const char Raw = char((Role1 ? 0x10 : 0) | (Role2 ? 0x20 : 0) | (Role3 ? 0x40 : 0));
  return Plain("roleaktif", {SnoCaption, AnsiString(1, Raw)});
}

TClientRequest TClientCommands::AarDegerleriOku(const AnsiString& SnoCaption) {
  return Plain("AARdegerlerioku", {SnoCaption});
}

TClientRequest TClientCommands::SabitleriYaz() { return Plain("sabitleriyaz", {}); }

TClientRequest TClientCommands::RoleKtifgTwo(const AnsiString& SerialCaption, bool Button1,
                                             bool Button2) {
  const char Raw = Button1 && Button2 ? 5 : Button1 ? 3 : Button2 ? 4 : 0;
  return Plain("rolektifg", {SerialCaption, AnsiString(1, Raw)});
}

// Shares its command word with RoleKtifgTwo, but the mask goes as decimal digits: 5 is the
// character "5" here and the byte 0x05 there.
TClientRequest TClientCommands::RoleKtifgEight(const AnsiString& Serial, Byte Mask) {
  return Plain("rolektifg", {Serial, Num(Mask)});
}

TClientRequest TClientCommands::Harmonic(const AnsiString& Serial, int Phase) {
  static constexpr struct {
    const char* Word;
    TRequestKindId Kind;
  } Phases[] = {{"harmonikbir", TRequestKindId::HarmonikB},
                {"harmonikiki", TRequestKindId::HarmonikI},
                {"harmonikuc", TRequestKindId::HarmonikU}};
  if (Phase < 1 || Phase > 3)
    throw EClientRecordError("TClientCommands::Harmonic: phase " + Num(Phase) +
                             " is not 1, 2 or 3");
  return Request(Phases[Phase - 1].Word, {Serial}, Phases[Phase - 1].Kind, std::nullopt);
}

TClientRequest TClientCommands::EnerHarcanan(const AnsiString& Serial) {
  return Request("enerharcanan", {Serial}, TRequestKindId::Tuketim, 36);
}

TClientRequest TClientCommands::KondansatorCek(const AnsiString& Serial, const Byte (&Masks)[4]) {
  return Plain("kondansatorcek",
               {Serial, Num(Masks[0]), Num(Masks[1]), Num(Masks[2]), Num(Masks[3])});
}

TClientRequest TClientCommands::KondasatorDurum(const AnsiString& Serial) {
  return Request("kondasatordurum", {Serial}, TRequestKindId::KondasatorDurum, 52);
}

TClientRequest TClientCommands::SabitAkimGrlmYaz(const AnsiString& Serial, Integer VC, Integer CT) {
  // div and mod truncate towards zero, as the integer operators of the design do.
  return Plain("sabitakimgrlmyaz",
               {Serial, Num(VC / 256), Num(VC % 256), Num(CT / 256), Num(CT % 256)});
}

// The caller chooses the command word. The value goes as fb's four bytes in decimal: -2.5 becomes
// "192", "32", "0", "0".
TClientRequest TClientCommands::FloatSetting(const AnsiString& Word, const AnsiString& Serial,
                                             double Value) {
  Byte b1, b2, b3, b4;
  fb(Value, b1, b2, b3, b4);
  return Plain(Word, {Serial, Num(b1), Num(b2), Num(b3), Num(b4)});
}

TClientRequest TClientCommands::SabitKonSureYaz(const AnsiString& Serial, Integer Alma1,
                                                Integer Cikma1, Integer Alma2, Integer Cikma2) {
  return Plain("sabitkonsureyaz", {Serial, Num(Alma1), Num(Cikma1), Num(Alma2), Num(Cikma2)});
}

TClientRequest TClientCommands::SabitBankModYaz(const AnsiString& Serial, Integer Bank1,
                                                Integer Bank3, Integer Mod1, Integer Mod3) {
  // Banks are sent one lower than given, bank 1 as "0"; Mod1 and Mod3 go unchanged. Widening first
  // keeps the subtraction from overflowing at the lowest Integer.
  return Plain("sabitbankmodyaz",
               {Serial, Num(Int64(Bank1) - 1), Num(Int64(Bank3) - 1), Num(Mod1), Num(Mod3)});
}

TClientRequest TClientCommands::SabitRestartYaz(const AnsiString& Serial, bool Manual,
                                                bool Automatic) {
  const int Mode = Manual ? 0 : Automatic ? 1 : 0;
  return Plain("sabitrestartyaz", {Serial, "69", "150", Num(Mode), "0"});
}

TClientRequest TClientCommands::SabitIste(const AnsiString& Serial) {
  return Request("sabitiste", {Serial}, TRequestKindId::Sabitler, 100);
}

TClientRequest TClientCommands::Resetle(const AnsiString& Serial) {
  return Plain("resetle", {Serial, "0", "0", "0", "0"});
}

TClientRequest TClientCommands::Sayac(const AnsiString& Serial, bool Tedas, bool Record) {
  if (Tedas)
    return Request("sayac", {Serial, "tdsEvt", Record ? "kytevt" : "kythyr"}, TRequestKindId::Sayac,
                   0);
  return Request("sayac", {Serial, "tdshyr", "kythyr"}, TRequestKindId::Sayac, 0);
}

TClientRequest TClientCommands::DogalgazKomutIsle(const AnsiString& Serial, const AnsiString& Komut,
                                                  const AnsiString& Adr, const AnsiString& B1,
                                                  const AnsiString& B2, const AnsiString& B3) {
  return Plain("dogalgazkomutisle", {Serial, Komut, Adr, B1, B2, B3});
}

TClientRequest TClientCommands::RoleCek(const AnsiString& Serial, int Motor, bool Start) {
  if (Motor != 1 && Motor != 2)
    throw EClientRecordError("TClientCommands::RoleCek: motor " + Num(Motor) + " is not 1 or 2");
  // Start and stop are different outputs, both sent with "1": motor 1 uses 4 and 6, motor 2 uses 5
  // and 7.
  const int Output = Start ? (Motor == 1 ? 4 : 5) : (Motor == 1 ? 6 : 7);
  return Plain("rolecek", {Serial, Num(Output), "1"});
}
