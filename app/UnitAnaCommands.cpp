// The command buttons of the main form: each builds its record (ClientRecords), notes what the
// answer will hold, sets the request label and sends. Records leave only while connected; the
// labels and the request state change either way.

#include <cstdio>

#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/core/ClientRecords.h"
#include "app/core/MeterReadout.h"
#include "controls/meters/VrButtons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The pause is counted in milliseconds from the last motor command, whether or not an answer has
// come by then.
constexpr UINT MotorPauseMs = 3000;
// SendMotor disables and MotorPauseTimer enables through this one list, so a button taken out by
// the pause is also brought back by it.
const char* const MotorButtons[] = {"Motor1start", "Motor1stop", "Motor2start", "Motor2stop"};
} // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {
// The button is looked up by name on each call. A name missing from the stored form, or one of
// another class, raises EComponentError, so a renamed component shows up only when its command is
// clicked.
bool IsOn(const TFrmAna* F, const char* Name) { return F->Control<TVrPowerButton>(Name)->Active(); }
AnsiString TextOf(const TFrmAna* F, const char* Name) {
  return F->Control<TCustomEdit>(Name)->Text();
}
// An integer setting: the spin edit's text as an integer, written back in decimal.
Integer IntSetting(const TFrmAna* F, const char* Name) {
  // Text that is not an integer makes StrToInt raise here, before the calling command has sent
  // anything or changed its label. Otherwise the box ends up showing exactly the number that goes
  // into the record: " 050 " is sent as 50 and rewritten as "50".
  auto* e = F->Control<TCustomEdit>(Name);
  Integer v = StrToInt(Trim(e->Text()));
  e->SetText(IntToStr(v));
  return v;
}
// DateToStr drops the picker's time of day and writes the date in the run's regional short format,
// so the text depends on the locale settings.
AnsiString DateText(const TFrmAna* F, const char* Name) {
  return DateToStr(F->Control<TDateTimePicker>(Name)->Date());
}
} // namespace

// The spin text is read with a private copy of the format settings carrying DecimalSep, so the
// global settings stay untouched. With a comma as separator, " 0,95 " becomes 0.95. Text that does
// not parse raises before SendRequest, leaving the old label standing. Word names the setting in
// the record, while SpinName only says where the value is read.
void TFrmAna::SendFloatSetting(const char* Word, const char* SpinName, const AnsiString& Label) {
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = DecimalSep;
  const double v = double(StrToFloat(Trim(TextOf(this, SpinName)), fs));
  SendRequest(TClientCommands::FloatSetting(Word, Edit111->Text(), v));
  LblGiden->SetCaption(Label);
}

// ---------------------------------------------------------------------------------------------
// Analyser, relay and harmonics

void TFrmAna::VrShadowButton9Click(TObject*) {
  // Nothing is sent while Edit111 is empty, since its text is the record's first argument.
  if (Edit111->Text().empty()) return;
  SendRequest(TClientCommands::ReaktifEner(Edit111->Text(), DateText(this, "DateTimePicker1"),
                                           DateText(this, "DateTimePicker2")));
}

void TFrmAna::VrShadowButton1Click(TObject*) {
  // The first argument comes from the Sno caption here and in VrShadowButton2Click, not from
  // Edit111 as in most other commands. All three relay states go out together, so a relay left off
  // is sent as off, not left out.
  SendRequest(TClientCommands::RoleAktif(CaptionOf("Sno"), IsOn(this, "role1"), IsOn(this, "role2"),
                                         IsOn(this, "role3")));
  LblGiden->SetCaption(" Röle çekme isteği gönderildi"_a);
  LblMesaj->SetCaption("");
}

void TFrmAna::VrShadowButton2Click(TObject*) {
  SendRequest(TClientCommands::AarDegerleriOku(CaptionOf("Sno")));
}

void TFrmAna::VrShadowButton3Click(TObject*) { SendRequest(TClientCommands::SabitleriYaz()); }

void TFrmAna::VrShadowButton4Click(TObject*) {
  // Label17's caption takes the place of Edit111 in this two-relay record.
  SendRequest(TClientCommands::RoleKtifgTwo(Label17->Caption(), IsOn(this, "VrPowerButton1"),
                                            IsOn(this, "VrPowerButton2")));
  LblGiden->SetCaption(" Röle çekme isteği gönderildi"_a);
  LblMesaj->SetCaption("");
}

void TFrmAna::VrShadowButton10Click(TObject*) {
  // The position in this array is the bit number in the mask, so reordering the names would switch
  // different outputs.
  static const char* const Outputs[] = {"c411", "c422", "c433", "c444",
                                        "c455", "c466", "c477", "c488"};
  Byte mask = 0;
  // c411 sets bit 0 and c488 bit 7. With only c411 and c433 on, the mask is 1 + 4 = 5; with all
  // eight off, 0 is still sent.
  for (int i = 0; i < 8; ++i)
    if (IsOn(this, Outputs[i])) mask |= Byte(1 << i);
  SendRequest(TClientCommands::RoleKtifgEight(Edit111->Text(), mask));
}

namespace {
// Indexed by phase minus one. The texts are kept as UTF-8 and converted to code page 1254 when
// they are shown.
const char* const HarmonicLabels[] = {
    "Faz1 harmonik değerleri istendi.Lütfen bekleyin...",
    "Faz2 harmonik değerleri istendi.Lütfen bekleyin...",
    "Faz3 harmonik değerleri istendi.Lütfen bekleyin...",
};
} // namespace

void TFrmAna::VrShadowButton5Click(TObject*) {
  SendRequest(TClientCommands::Harmonic(Edit111->Text(), 1));
  LblGiden->SetCaption(Utf8ToCp1254(HarmonicLabels[0]));
  // Emptying LblMesaj keeps text from an earlier exchange from standing beside the new request;
  // the other commands that clear it do so for the same effect.
  LblMesaj->SetCaption("");
}
void TFrmAna::VrShadowButton6Click(TObject*) {
  SendRequest(TClientCommands::Harmonic(Edit111->Text(), 2));
  LblGiden->SetCaption(Utf8ToCp1254(HarmonicLabels[1]));
  LblMesaj->SetCaption("");
}
void TFrmAna::VrShadowButton7Click(TObject*) {
  SendRequest(TClientCommands::Harmonic(Edit111->Text(), 3));
  LblGiden->SetCaption(Utf8ToCp1254(HarmonicLabels[2]));
  LblMesaj->SetCaption("");
}

void TFrmAna::VrShadowButton8Click(TObject*) {
  SendRequest(TClientCommands::EnerHarcanan(Edit111->Text()));
  LblGiden->SetCaption("Tüketim verileri istendi.Lütfen bekleyin..."_a);
  LblMesaj->SetCaption("");
  // Zeroing after the send cannot wipe the answer: replies are dispatched on this same GUI thread,
  // so they are handled only once this handler has returned.
  for (const char* n : {"SayacAktif", "Sayacind", "SayacKap"}) SetCaptionOf(n, "0");
}

// ---------------------------------------------------------------------------------------------
// Capacitors

void TFrmAna::BitBtn1Click(TObject*) {
  // Each pattern yields the six button names of one row, such as C11 to C16. The names are three
  // characters long, which fits the eight-byte buffer with its terminator.
  static const char* const Rows[4] = {"C1%d", "c2%d", "c3%d", "c4%d"};
  Byte masks[4] = {};
  for (int r = 0; r < 4; ++r)
    for (int i = 1; i <= 6; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, Rows[r], i);
      // Button i sets bit i - 1 of its row's byte, so c21 and c24 alone give masks[1] = 1 + 8 = 9.
      // A row's value stays within 0 to 63.
      if (IsOn(this, name)) masks[r] |= Byte(1 << (i - 1));
    }
  SendRequest(TClientCommands::KondansatorCek(Edit111->Text(), masks));
  // The four masks are also written in decimal to the VD1KAL form, which must exist by now. They
  // show what was requested, without waiting for the device to answer.
  TEdit* out[4] = {VD1KAL->b1, VD1KAL->b2, VD1KAL->b3, VD1KAL->b4};
  for (int r = 0; r < 4; ++r) out[r]->SetText(IntToStr(masks[r]));
}

void TFrmAna::BitBtn2Click(TObject*) {
  SendRequest(TClientCommands::KondasatorDurum(Edit111->Text()));
  LblGiden->SetCaption("Kondansatör durumları istendi.Lütfen bekleyin..."_a);
  LblMesaj->SetCaption("");
}

// ---------------------------------------------------------------------------------------------
// Settings

void TFrmAna::Button9Click(TObject*) {
  // Both numbers are parsed before the record is built, so one bad entry stops the whole command.
  // A first box already read keeps its rewritten text.
  const Integer vc = IntSetting(this, "VC"), ct = IntSetting(this, "CT");
  SendRequest(TClientCommands::SabitAkimGrlmYaz(Edit111->Text(), vc, ct));
  LblGiden->SetCaption("Akım gerilim Trofodu oranları yazılıyor.Lütfen bekleyin..."_a);
}

void TFrmAna::Button17Click(TObject*) {
  SendFloatSetting("sabitilkkva1yaz", "ilkkva1", "ilkkva1 yazılıyor.Lütfen bekleyin..."_a);
}
void TFrmAna::Button13Click(TObject*) {
  SendFloatSetting("sabitilkkva3yaz", "ilkkva3", "ilkkva3 yazılıyor.Lütfen bekleyin..."_a);
}
// A second button for the same setting; passing the click on keeps the two alike.
void TFrmAna::Button6Click(TObject* S) { Button13Click(S); }

void TFrmAna::Button10Click(TObject*) {
  // As in Button9Click, the values are all read first: the device gets the four times together or
  // nothing.
  const Integer a1 = IntSetting(this, "Alma1"), c1 = IntSetting(this, "Cikma1");
  const Integer a2 = IntSetting(this, "alma2"), c2 = IntSetting(this, "cikma2");
  SendRequest(TClientCommands::SabitKonSureYaz(Edit111->Text(), a1, c1, a2, c2));
  LblGiden->SetCaption(
      "Kondansatör Devreye alma ve çıkarma süreleri yazılıyor.Lütfen bekleyin..."_a);
}

void TFrmAna::Button11Click(TObject*) {
  const Integer b1 = IntSetting(this, "Bank1"), b3 = IntSetting(this, "Bank3");
  const Integer m1 = IntSetting(this, "Mod1"), m3 = IntSetting(this, "mod3");
  SendRequest(TClientCommands::SabitBankModYaz(Edit111->Text(), b1, b3, m1, m3));
  LblGiden->SetCaption("Bank adet ve modlar yazılıyor.Lütfen bekleyin..."_a);
}

void TFrmAna::Button12Click(TObject*) {
  SendFloatSetting("sabitcosmin1yaz", "cosmin1", "Cosmin1 değeri yazılıyor.Lütfen bekleyin..."_a);
}
void TFrmAna::Button14Click(TObject*) {
  SendFloatSetting("sabitcosmax1yaz", "cosmax1", "Cosmax1 değeri yazılıyor.Lütfen bekleyin..."_a);
}
void TFrmAna::Button15Click(TObject*) {
  SendFloatSetting("sabitcosmin3yaz", "cosmin3", "Cosmin3 değeri yazılıyor.Lütfen bekleyin..."_a);
}
void TFrmAna::Button16Click(TObject*) {
  SendFloatSetting("sabitcosmax3yaz", "cosmax3", "Cosmax3 değeri yazılıyor.Lütfen bekleyin..."_a);
}

void TFrmAna::konmodgonderClick(TObject*) {
  const bool manual = Control<TRadioButton>("RadioManual")->Checked();
  const bool automatic = Control<TRadioButton>("Radiooto")->Checked();
  // Both radio states are passed as they stand, so neither being checked reaches the record
  // builder as two false values.
  SendRequest(TClientCommands::SabitRestartYaz(Edit111->Text(), manual, automatic));
  LblGiden->SetCaption("Kondansator Mod değeri yazılıyor.Lütfen bekleyin..."_a);
}

void TFrmAna::sabitokuClick(TObject*) {
  SendRequest(TClientCommands::SabitIste(Edit111->Text()));
  LblGiden->SetCaption("Sabit değerler istendi.Lütfen bekleyin..."_a);
  LblMesaj->SetCaption("");
}

void TFrmAna::btnresetClick(TObject*) {
  const AnsiString text =
      "DİKKAT"_a + "\x0A\x0D" + "cihaz tüketim (kWh) değerleri ve ayarları resetlensin mi ?"_a;
  // Any result but Yes, including closing the box, leaves before the record is sent and before the
  // labels change.
  if (MessageDlg(text, mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return;
  SendRequest(TClientCommands::Resetle(Edit111->Text()));
  LblGiden->SetCaption("Cihaz resetleniyor .Lütfen bekleyin..."_a);
  LblMesaj->SetCaption("");
}

// ---------------------------------------------------------------------------------------------
// Meter

namespace {
const char* const ReadingLabel = "Sayaç okuma isteği gönderildi.Lütfen bekleyin...";
}

void TFrmAna::VrShadowButton11Click(TObject*) {
  SendRequest(TClientCommands::Sayac(Edit111->Text(), false, false));
  LblGiden->SetCaption(Utf8ToCp1254(ReadingLabel));
  LblMesaj->SetCaption("");
  ClearMeterReadout();
}
void TFrmAna::VrShadowButton15Click(TObject* S) { VrShadowButton11Click(S); }

void TFrmAna::VrShadowButton13Click(TObject*) {
  const AnsiString nl = "\x0A\x0D";
  const AnsiString text = "DİKKAT"_a + nl + "Tedaş Okuma Kaydı ?"_a + nl +
                          "Yes tıklanırsa Kayıt işlemi gerçekleşir"_a + nl +
                          "No tıklanırsa Sadece Okuma yapılır ve oranlar tespit edilir"_a;
  // Unlike the reset question, No does not cancel here. The reading is requested either way, and
  // the answer only sets the last argument; closing the box counts as No.
  const bool record = MessageDlg(text, mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
  SendRequest(TClientCommands::Sayac(Edit111->Text(), true, record));
  LblGiden->SetCaption(Utf8ToCp1254(ReadingLabel));
  LblMesaj->SetCaption("");
  // Clearing comes after the question has been answered, so the previous readout stays visible
  // while the box is open.
  ClearMeterReadout();
}
void TFrmAna::VrShadowButton16Click(TObject* S) { VrShadowButton13Click(S); }

void TFrmAna::VrShadowButton12Click(TObject*) {
  // The results are blanked before the check on Edit111, so a click with no device text still
  // removes the old figures.
  for (const char* n : {"RzLEDak1", "RzLEDak2", "RzLEDin1", "RzLEDin2", "RzLEDkap1", "RzLEDkap2",
                        "RzLEDsycinoran", "RzLEDsyckaporan", "lblsycindurum", "lblsyckapdurum"})
    SetCaptionOf(n, "");
  if (Edit111->Text().empty()) return;
  SendRequest(TClientCommands::SycReaktfEner(Edit111->Text(), DateText(this, "dtsycilktarih"),
                                             DateText(this, "dtsycsontarih")));
}

// ---------------------------------------------------------------------------------------------
// Gas controller and motors

void TFrmAna::vrbuttondgkomutClick(TObject*) {
  if (Edit111->Text().empty()) return;
  // The five fields go to the builder as typed; no number is parsed or range-checked at this
  // point.
  SendRequest(TClientCommands::DogalgazKomutIsle(Edit111->Text(), TextOf(this, "komut1"),
                                                 TextOf(this, "adr1"), TextOf(this, "b11"),
                                                 TextOf(this, "b22"), TextOf(this, "b33")));
}

// The opposite button is released first, so start and stop of one motor do not both appear
// pressed: starting motor 1 switches Motor1stop off. The pause then covers all four buttons, so a
// command to one motor holds back the other as well.
void TFrmAna::SendMotor(int Motor, bool Start, const char* OtherName, const AnsiString& Label) {
  Control<TVrPowerButton>(OtherName)->SetActive(false);
  SendRequest(TClientCommands::RoleCek(Edit111->Text(), Motor, Start));
  LblGiden->SetCaption(Label);
  // The motor buttons rest for three seconds after a command, as the device needs; the rest of
  // the window keeps running meanwhile.
  for (const char* n : MotorButtons) Control<TControl>(n)->SetEnabled(false);
  // The timer is made on the first motor command and reused afterwards. The form owns it and frees
  // it, so it must not be deleted elsewhere.
  if (!FMotorPause) {
    FMotorPause = new TTimer(this);
    FMotorPause->SetOnTimer(MakeEvent<&TFrmAna::MotorPauseTimer>(this));
  }
  FMotorPause->SetInterval(MotorPauseMs);
  // Switching the timer off and on restarts its count. A command sent 2000 ms into a running pause
  // would end it at 5000 ms, not at 3000.
  FMotorPause->SetEnabled(false);
  FMotorPause->SetEnabled(true);
}

void TFrmAna::MotorPauseTimer(TObject*) {
  // A TTimer keeps firing until it is disabled, so this line makes the pause a single shot.
  FMotorPause->SetEnabled(false);
  for (const char* n : MotorButtons) Control<TControl>(n)->SetEnabled(true);
}

void TFrmAna::Motor1startClick(TObject*) {
  SendMotor(1, true, "Motor1stop", "Motor1 Çalıştırıldı .Lütfen bekleyin..."_a);
}
void TFrmAna::Motor2startClick(TObject*) {
  SendMotor(2, true, "Motor2stop", "Motor2 Çalıştırıldı .Lütfen bekleyin..."_a);
}
void TFrmAna::Motor1stopClick(TObject*) {
  SendMotor(1, false, "Motor1start", "Motor1 Durduruldu .Lütfen bekleyin..."_a);
}
void TFrmAna::Motor2stopClick(TObject*) {
  SendMotor(2, false, "Motor2start", "Motor2 Durduruldu .Lütfen bekleyin..."_a);
}

// ---------------------------------------------------------------------------------------------
// Meter readout clearing (the reading commands and a meter item's click)

void TFrmAna::ClearMeterReadout() {
  // The stored text must go together with the memos that show it; otherwise the next chunk would
  // be appended to the previous readout.
  FReadoutText.clear();
  Memo3->Clear();
  Memo5->Clear();
  // These displays fall back to eight zeros, while the ones below are left blank.
  for (const char* n :
       {"Rzsycakttop", "Rzsycindtop", "Rzsyckaptop", "RzsycT1", "RzsycT2", "RzsycT3"})
    SetCaptionOf(n, "00000000");
  for (const char* n : {"RzLEDkapdurum", "RzLEDinddurum", "RzLEDak1", "RzLEDak2", "RzLEDkap1",
                        "RzLEDkap2", "RzLEDin1", "RzLEDin2", "lblsycindurum", "lblsyckapdurum",
                        "RzLEDsycinoran", "RzLEDsyckaporan", "indyuzde", "kapyuzde"})
    SetCaptionOf(n, "");
  // The remaining names come from the list in the meter readout code, so the displays cleared here
  // follow that list.
  for (const char* n : ReadoutDisplayNames(true)) SetCaptionOf(n, "");
}
