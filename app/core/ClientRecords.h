#pragma once
// Client records for the relay server and the single encoder of the settings commands.
//
// A client record is the command word and each field, every one followed by byte 0x01, then the
// trailer 0xF4 0xF4 0xF4. The keep-alive is the bare word with the trailer; the login record ends
// the password with 0x02 instead of 0x01. Fields never carry 0x01 or 0x02: a field holding one of
// them would end the record early on the server, so building such a record is refused.

#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

DECLARE_EXCEPTION(EClientRecordError, Exception)

constexpr char FieldSeparator = '\x01';
constexpr char LoginSeparator = '\x02';
extern const char RecordTrailer[4]; // "\xF4\xF4\xF4"

// The word and fields as one record. Raises EClientRecordError when the word or a field holds
// byte 0x01 or 0x02.
AnsiString BuildClientRecord(const AnsiString& Word, const std::vector<AnsiString>& Fields);

// The server's reading of client records: takes the first whole record (up to its trailer) off the
// front of Stream and splits it into the word and its fields ("ping" has none; the login's last
// field ends with 0x02). Returns false, leaving Stream as it is, while no trailer has arrived.
bool TakeClientRecord(AnsiString& Stream, AnsiString& Word, std::vector<AnsiString>& Fields);

// One record ready to send, with what it sets before sending: the request kind that routes the
// next "enerjial" (a word of the request-kind table) and the register the next decoded frame
// fills first. Empty optionals leave the
// sender's current values as they are.
struct TClientRequest {
  AnsiString Record;
  std::optional<AnsiString> RequestKind;
  std::optional<Integer> FirstRegister;
};

// Encodes x as the four bytes of an IEEE-754 single, most significant first, with the mantissa
// truncated (not rounded). Raises EClientRecordError for a value that is not finite or whose
// magnitude is 2^128 or more (no single holds it). Values below the smallest normal single are
// encoded as truncated subnormals.
void fb(double x, Byte& b1, Byte& b2, Byte& b3, Byte& b4);

// The client commands. Serial and other texts are sent as given; integers as decimal text.
class TClientCommands {
public:
  static TClientRequest Ping();
  static TClientRequest Login(const AnsiString& User, const AnsiString& Password); // "kulsifre"
  static TClientRequest MessageRequest(const AnsiString& User); // "yenimesajiste"

  static TClientRequest Enertum(const AnsiString& Serial); // device selection and device poll
  static TClientRequest ReaktifEner(const AnsiString& Serial, const AnsiString& FirstDate,
                                    const AnsiString& SecondDate);
  static TClientRequest SycReaktfEner(const AnsiString& Serial, const AnsiString& FirstDate,
                                      const AnsiString& SecondDate);
  // "roleaktif": one raw byte, 0x10 | 0x20 | 0x40 for the active relays.
  static TClientRequest RoleAktif(const AnsiString& SnoCaption, bool Role1, bool Role2, bool Role3);
  static TClientRequest AarDegerleriOku(const AnsiString& SnoCaption); // "AARdegerlerioku"
  static TClientRequest SabitleriYaz();
  // "rolektifg" with two relays: one raw byte, 3, 4, 5 or 0.
  static TClientRequest RoleKtifgTwo(const AnsiString& SerialCaption, bool Button1, bool Button2);
  // "rolektifg" with eight outputs: the decimal mask of the active outputs (bit 0 = output 1).
  static TClientRequest RoleKtifgEight(const AnsiString& Serial, Byte Mask);
  static TClientRequest Harmonic(const AnsiString& Serial, int Phase); // Phase 1, 2 or 3
  static TClientRequest EnerHarcanan(const AnsiString& Serial);
  static TClientRequest KondansatorCek(const AnsiString& Serial, const Byte (&Masks)[4]);
  static TClientRequest KondasatorDurum(const AnsiString& Serial);
  static TClientRequest SabitAkimGrlmYaz(const AnsiString& Serial, Integer VC, Integer CT);
  // The six float settings ("sabitilkkva1yaz", "sabitilkkva3yaz", "sabitcosmin1yaz",
  // "sabitcosmax1yaz", "sabitcosmin3yaz", "sabitcosmax3yaz"): the word, then fb's four bytes.
  static TClientRequest FloatSetting(const AnsiString& Word, const AnsiString& Serial,
                                     double Value);
  static TClientRequest SabitKonSureYaz(const AnsiString& Serial, Integer Alma1, Integer Cikma1,
                                        Integer Alma2, Integer Cikma2);
  static TClientRequest SabitBankModYaz(const AnsiString& Serial, Integer Bank1, Integer Bank3,
                                        Integer Mod1, Integer Mod3);
  static TClientRequest SabitRestartYaz(const AnsiString& Serial, bool Manual, bool Automatic);
  static TClientRequest SabitIste(const AnsiString& Serial);
  static TClientRequest Resetle(const AnsiString& Serial);
  // "sayac": Tedas selects the "Tedaş Okuma" form of the request, Record its confirmation.
  static TClientRequest Sayac(const AnsiString& Serial, bool Tedas, bool Record);
  static TClientRequest DogalgazKomutIsle(const AnsiString& Serial, const AnsiString& Komut,
                                          const AnsiString& Adr, const AnsiString& B1,
                                          const AnsiString& B2, const AnsiString& B3);
  // "rolecek": Motor 1 or 2, Start or stop.
  static TClientRequest RoleCek(const AnsiString& Serial, int Motor, bool Start);
};
