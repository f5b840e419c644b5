// The main form: creation, the unit's state, the form's show event, the timers, menus, tray
// icon and activity lamp, the socket's events, the harmonic analyses and their selectors.

#include "app/UnitAna.h"
#include "app/UnitAna_internal.h"

#include "app/KVR418.h"
#include "app/Unitgiris.h"
#include "app/Unithaberlesme.h"
#include "app/Unitmesaj.h"
#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/HarmonicChart.h"
#include "controls/meters/VrMeter.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzTray.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"

// Controls without a field in this list, such as Image4 or EditH22, are looked up by name with
// Control<T>, so renaming one in the form means changing the strings in the code too.
BEGIN_PUBLISHED(TFrmAna, TForm)
  PUBLISH_FIELD(Clientsoket)
  PUBLISH_FIELD(Shape1)
  PUBLISH_FIELD(Shape2)
  PUBLISH_FIELD(LblMesaj)
  PUBLISH_FIELD(LblGiden)
  PUBLISH_FIELD(Label2)
  PUBLISH_FIELD(Label17)
  PUBLISH_FIELD(Edit111)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(Edit3)
  PUBLISH_FIELD(Edit4)
  PUBLISH_FIELD(Edit222)
  PUBLISH_FIELD(Edit333)
  PUBLISH_FIELD(TimerPing)
  PUBLISH_FIELD(Timer1)
  PUBLISH_FIELD(Timer2)
  PUBLISH_FIELD(Timer3)
  PUBLISH_FIELD(Timer4)
  PUBLISH_FIELD(RzTrayIcon1)
  PUBLISH_FIELD(RzURLLabel1)
  PUBLISH_FIELD(PopupMenu1)
  PUBLISH_FIELD(PopupMenu2)
  PUBLISH_FIELD(AktifCihaz1)
  PUBLISH_FIELD(ImageList1)
  PUBLISH_FIELD(ImageList2)
  PUBLISH_FIELD(RzGroupBar1)
  PUBLISH_FIELD(suiPageControl1)
  PUBLISH_FIELD(suiTabSheet1)
  PUBLISH_FIELD(suiTabSheet3)
  PUBLISH_FIELD(suiTabSheet7)
  PUBLISH_FIELD(Panel7)
  PUBLISH_FIELD(Panel8)
  PUBLISH_FIELD(Panel30)
  PUBLISH_FIELD(Memo3)
  PUBLISH_FIELD(Memo5)
  PUBLISH_FIELD(Image1)
  PUBLISH_FIELD(Image2)
  PUBLISH_FIELD(Image3)
  PUBLISH_FIELD(VrMeter2)
  PUBLISH_FIELD(chkinpuuyari)
  PUBLISH_FIELD(DateTimePicker1)
  PUBLISH_FIELD(DateTimePicker2)
  PUBLISH_FIELD(dtsycilktarih)
  PUBLISH_FIELD(dtsycsontarih)
  PUBLISH_FIELD(suiTabSheet9)
  PUBLISH_FIELD(suiButton3)
  PUBLISH_FIELD(suiButton4)
  PUBLISH_FIELD(suiButton9)
  PUBLISH_METHOD(FormShow)
  PUBLISH_METHOD(cxGridDBTableView1CustomDrawCell)
  PUBLISH_METHOD(suiTabSheetShow)
  PUBLISH_METHOD(ClientsoketConnect)
  PUBLISH_METHOD(ClientsoketDisconnect)
  PUBLISH_METHOD(ClientsoketError)
  PUBLISH_METHOD(ClientsoketRead)
  PUBLISH_METHOD(TimerPingTimer)
  PUBLISH_METHOD(Timer1Timer)
  PUBLISH_METHOD(Timer2Timer)
  PUBLISH_METHOD(Timer3Timer)
  PUBLISH_METHOD(Timer4Timer)
  PUBLISH_METHOD(Edit111Change)
  PUBLISH_METHOD(Oku1Click)
  PUBLISH_METHOD(Haberlesme1Click)
  PUBLISH_METHOD(Veri1Click)
  PUBLISH_METHOD(A1Click)
  PUBLISH_METHOD(Kapat1Click)
  PUBLISH_METHOD(Kapat2Click)
  PUBLISH_METHOD(RzURLLabel1Click)
  PUBLISH_METHOD(SpinEdit1Change)
  PUBLISH_METHOD(SpinEdit2Change)
  PUBLISH_METHOD(SpinEdit3Change)
  PUBLISH_METHOD(SpinEdit4Change)
  PUBLISH_METHOD(SpinEdit5Change)
  PUBLISH_METHOD(SpinEdit6Change)
  PUBLISH_METHOD(Button2Click)
  PUBLISH_METHOD(Button3Click)
  PUBLISH_METHOD(Button4Click)
  PUBLISH_METHOD(RzGroup1Items0Click)
  PUBLISH_METHOD(VrShadowButton1Click)
  PUBLISH_METHOD(VrShadowButton2Click)
  PUBLISH_METHOD(VrShadowButton3Click)
  PUBLISH_METHOD(VrShadowButton4Click)
  PUBLISH_METHOD(VrShadowButton5Click)
  PUBLISH_METHOD(VrShadowButton6Click)
  PUBLISH_METHOD(VrShadowButton7Click)
  PUBLISH_METHOD(VrShadowButton8Click)
  PUBLISH_METHOD(VrShadowButton9Click)
  PUBLISH_METHOD(VrShadowButton10Click)
  PUBLISH_METHOD(VrShadowButton11Click)
  PUBLISH_METHOD(VrShadowButton12Click)
  PUBLISH_METHOD(VrShadowButton13Click)
  PUBLISH_METHOD(VrShadowButton15Click)
  PUBLISH_METHOD(VrShadowButton16Click)
  PUBLISH_METHOD(BitBtn1Click)
  PUBLISH_METHOD(BitBtn2Click)
  PUBLISH_METHOD(Button6Click)
  PUBLISH_METHOD(Button9Click)
  PUBLISH_METHOD(Button10Click)
  PUBLISH_METHOD(Button11Click)
  PUBLISH_METHOD(Button12Click)
  PUBLISH_METHOD(Button13Click)
  PUBLISH_METHOD(Button14Click)
  PUBLISH_METHOD(Button15Click)
  PUBLISH_METHOD(Button16Click)
  PUBLISH_METHOD(Button17Click)
  PUBLISH_METHOD(konmodgonderClick)
  PUBLISH_METHOD(sabitokuClick)
  PUBLISH_METHOD(btnresetClick)
  PUBLISH_METHOD(vrbuttondgkomutClick)
  PUBLISH_METHOD(Motor1startClick)
  PUBLISH_METHOD(Motor2startClick)
  PUBLISH_METHOD(Motor1stopClick)
  PUBLISH_METHOD(Motor2stopClick)
  PUBLISH_METHOD(suiButton3Click)
  PUBLISH_METHOD(suiButton4Click)
  PUBLISH_METHOD(suiButton9Click)
END_PUBLISHED(TFrmAna, TForm)

USE_FORM_RESOURCE(TFrmAna)

TFrmAna* FrmAna = nullptr;

// The serial number of the device Timer4Timer polled last, once a poll has been sent.
Integer CurrentSerial = 12001;
// One more than the last device slot in use: slot 0 of FNameTable holds the user name, so 1 means
// that there is no device to poll.
Integer NameCount = 1;
Integer MessageCount = 0;
// The FNameTable slot that Timer4Timer polls next; it starts at 1 to pass over the user name.
Integer PollIndex = 1;
// Holds until FormShow puts the locale's separator here and in the parser.
char DecimalSep = ',';

// These values belong to the process and outlive a form, so a form created later would start with
// what the earlier one left. The values here must stay equal to the initialisers above.
void ResetMainFormUnitState() {
  CurrentSerial = 12001;
  NameCount = 1;
  MessageCount = 0;
  PollIndex = 1;
  DecimalSep = ',';
}

namespace {
constexpr TColor LampLime = TColor(0x00FF00);
// XOR with this mask turns lime 0x00FF00 into white 0xFFFFFF and back.
constexpr TColor LampFlicker = TColor(0xFF00FF);
constexpr int LampFlickers = 11;
} // namespace

TFrmAna::TFrmAna(TComponent* AOwner) : TForm(AOwner) {
  FParser = std::make_unique<TReplyParser>(*this);
  // The watch is made in code and owned by the form, so the destructor need not delete it. It
  // stays disabled until StartSession, since there is no answer to wait for before a login is
  // sent.
  FLoginWatch = new TTimer(this);
  FLoginWatch->SetEnabled(false);
  FLoginWatch->SetInterval(LoginAnswerMs);
  FLoginWatch->SetOnTimer(MakeEvent<&TFrmAna::LoginWatchTimer>(this));
  if (!FrmAna) FrmAna = this;
}

TFrmAna::~TFrmAna() {
  if (FrmAna == this) FrmAna = nullptr;
}

// Throws instead of returning null, so callers can use the result unchecked. The class test is
// what makes a cast of the result to that class valid. The const_cast is there to call
// FindComponent from a const method.
TComponent* TFrmAna::FindTyped(const char* Name, TClass Class) const {
  TComponent* c = const_cast<TFrmAna*>(this)->FindComponent(Name);
  if (!c || !c->InheritsFrom(Class))
    throw EComponentError(AnsiString("The main form has no ") + Class->Name + " named " + Name);
  return c;
}

void TFrmAna::SetCaptionOf(const char* Name, const AnsiString& Text) {
  TControl* c = Control<TControl>(Name);
  // The LED display is asked for by its own type so that its own caption is the one set. CaptionOf
  // makes the same distinction, so a text written here is read back from the same place.
  if (auto* led = dynamic_cast<TRzLEDDisplay*>(c)) led->SetCaption(Text);
  else c->SetCaption(Text);
}

AnsiString TFrmAna::CaptionOf(const char* Name) const {
  TControl* c = Control<TControl>(Name);
  if (auto* led = dynamic_cast<TRzLEDDisplay*>(c)) return led->Caption();
  return c->Caption();
}

// ---------------------------------------------------------------------------------------------
// Show, timers, menus

void TFrmAna::FormShow(TObject*) {
  TFormatSettings fs;
  GetLocaleFormatSettings(1, fs);
  // The separator is kept twice, in the global and in the parser; both have to be set together or
  // they would disagree about the same number.
  DecimalSep = fs.DecimalSeparator;
  FParser->SetDecimalSep(DecimalSep);
  ShowReportTab();
  // ShowModal returns only when the login form has closed, so the date ranges and the hidden tab
  // below are set after the login, with the date of that moment.
  if (FrmGiris) FrmGiris->ShowModal();
  TDateTime today = Date();
  // A TDateTime counts in days, so on 15 May the ranges run from 8 May to 15 May.
  DateTimePicker1->SetDate(today - 7);
  DateTimePicker2->SetDate(today);
  dtsycilktarih->SetDate(today - 7);
  dtsycsontarih->SetDate(today);
  suiTabSheet3->SetTabVisible(false);
}

// Leaves only the sender's sheet visible. The sheets are found by name from suiTabSheet1 to
// suiTabSheet10; a number without a sheet gives null and is passed over, but a sheet numbered
// above 10 would not be hidden.
void TFrmAna::suiTabSheetShow(TObject* Sender) {
  for (int i = 1; i <= 10; ++i) {
    auto* sheet = dynamic_cast<TsuiTabSheet*>(FindComponent("suiTabSheet" + IntToStr(i)));
    if (sheet && sheet != Sender) sheet->SetVisible(false);
  }
}

void TFrmAna::TimerPingTimer(TObject*) { SendRequest(TClientCommands::Ping()); }

void TFrmAna::Timer1Timer(TObject*) { RefreshDisplay(); }

void TFrmAna::Timer2Timer(TObject*) {
  // Lime and yellow take turns; from any other colour the first tick gives lime.
  RzURLLabel1->SetUnvisitedColor(RzURLLabel1->UnvisitedColor() == clLime ? clYellow : clLime);
}

// Ends the lime that ParseReply leaves on the lamp after a chunk.
void TFrmAna::Timer3Timer(TObject*) { Shape1->Brush()->SetColor(clWhite); }

void TFrmAna::Timer4Timer(TObject*) {
  // With NameCount 3 the slots are 1 and 2. At PollIndex 3 the tick only goes back to 1 and sends
  // nothing, so a round of two devices takes three ticks. With NameCount 1 every tick ends here.
  if (PollIndex > NameCount - 1) {
    PollIndex = 1;
    return;
  }
  const AnsiString serial = FNameTable[size_t(PollIndex)];
  Integer number = 0;
  if (!TryStrToInt(Trim(serial), number)) return; // dropped: the same slot is tried next tick
  // The poll leaves the request kind, the first register and the table as they are.
  Clientsoket->Socket()->SendText(TClientCommands::Enertum(serial).Record);
  // Both values move on only after SendText has returned, so a send that throws leaves the same
  // slot for the next tick.
  CurrentSerial = number;
  ++PollIndex;
}

void TFrmAna::Edit111Change(TObject*) {
  AktifCihaz1->SetCaption("Aktif Cihaz: " + Edit111->Text());
}

void TFrmAna::Oku1Click(TObject*) {
  // The main form is created before the other forms, so their globals can still be null while this
  // one exists; the same goes for the tests in the handlers below.
  if (FrmMesajlar) FrmMesajlar->Show();
}

void TFrmAna::Haberlesme1Click(TObject*) {
  if (Frmhaberlesme) Frmhaberlesme->Show();
}

void TFrmAna::Veri1Click(TObject*) {
  if (VD1KAL) VD1KAL->Show();
}

void TFrmAna::A1Click(TObject*) { RzTrayIcon1->RestoreApp(); }
void TFrmAna::Kapat1Click(TObject*) { Close(); }
void TFrmAna::Kapat2Click(TObject*) { Close(); }

void TFrmAna::RzURLLabel1Click(TObject*) {
  RzURLLabel1->SetVisited(true);
  if (FrmMesajlar) FrmMesajlar->Show();
}

// ---------------------------------------------------------------------------------------------
// Socket

void TFrmAna::ClientsoketConnect(TObject*, TCustomWinSocket*) {
  RzTrayIcon1->SetPopupMenu(PopupMenu1);
  if (FrmGiris) FrmGiris->ConnectionMade();
}

void TFrmAna::ClientsoketDisconnect(TObject*, TCustomWinSocket*) {
  // Slot 0 is the user name that SetUserName stored.
  LblMesaj->SetCaption(FNameTable[0] + " kullanıcısının ana bilgisayarla bağlantısı kesildi"_a);
  FLoggedIn = false;
  // A watch left running would fire later and replace the message above with the one about the
  // missing device list.
  FLoginWatch->SetEnabled(false);
}

void TFrmAna::ClientsoketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent,
                               Integer& ErrorCode) {
  // A connection that stood and then broke (the server reset it, a send or read failed) is a
  // cut connection, as when the server closes it: "Bağlantı Hatası" would say the server cannot
  // be reached, though the next login may well reach it.
  if (ErrorEvent == eeDisconnect || ErrorEvent == eeReceive || ErrorEvent == eeSend) {
    ClientsoketDisconnect(Sender, Socket);
    // Zero tells the socket that the error has been dealt with, so it raises none of its own.
    // Abort then raises the silent EAbort to leave the operation that failed, and has to come last
    // because it does not return.
    ErrorCode = 0;
    Abort();
  }
  if (FrmGiris) FrmGiris->ConnectionFailed();
  LblMesaj->SetCaption("Bağlantı Hatası. Bağlantınızı kontrol edin."_a);
  FLoggedIn = false;
  FLoginWatch->SetEnabled(false);
  ErrorCode = 0;
  Abort();
}

void TFrmAna::OpenConnection(const AnsiString& Host, Word Port) {
  // A given host comes first, then the address in Edit3; with both empty the component keeps the
  // target it already has. Activating comes last because it starts the connection with the values
  // set before it.
  if (!Host.empty()) Clientsoket->SetHost(Host);
  else if (!Edit3->Text().empty()) Clientsoket->SetAddress(Edit3->Text());
  Clientsoket->SetPort(Port);
  Clientsoket->SetActive(true);
}

void TFrmAna::SetServerPort(Word Port) { Clientsoket->SetPort(Port); }
bool TFrmAna::ServerConnected() const { return Clientsoket->Socket()->Connected(); }
AnsiString TFrmAna::ServerAddress() const { return Edit3->Text(); }
void TFrmAna::SetUserName(const AnsiString& User) { FNameTable[0] = User; }

void TFrmAna::StartSession(const AnsiString& User, const AnsiString& Password) {
  // The old device items go before the login is sent, so that they cannot mix with those of the
  // new session.
  ClearDeviceItems();
  SendRequest(TClientCommands::Login(User, Password));
  SetCaption("<<<<<<<" + User + " Bağlı.>>>>>>>>>"_a);
  // Set as soon as the login has been sent, not when it is answered; the watch started below
  // covers the wait for the answer.
  FLoggedIn = true;
  // Switching off and on starts the interval afresh. Enabling a watch that already runs would
  // leave it with only the rest of the earlier login's time.
  FLoginWatch->SetEnabled(false);
  FLoginWatch->SetEnabled(true);
}

// Stops the watch, so that LoginWatchTimer runs only when LoginAnswerMs has passed without this
// call.
void TFrmAna::LoginAnswered() { FLoginWatch->SetEnabled(false); }

void TFrmAna::LoginWatchTimer(TObject*) {
  // A timer repeats until it is disabled; this makes the watch fire once for each login.
  FLoginWatch->SetEnabled(false);
  LblMesaj->SetCaption("Cihaz listesi alınamadı. Kullanıcı adı ve şifrenizi kontrol edin."_a);
  if (FrmGiris) FrmGiris->LoginUnanswered();
}

void TFrmAna::ClientsoketRead(TObject*, TCustomWinSocket* Socket) {
  const AnsiString text = Socket->ReceiveText();
  // Logged before it is parsed, so a chunk whose parsing fails is in the log as well.
  if (Frmhaberlesme) Frmhaberlesme->LogChunk(text);
  try {
    ParseReply(text);
  } catch (const Exception&) {
    // A record that cannot be handled ends its chunk; the rest of it is lost, the connection
    // and the next chunks are not.
  }
}

void TFrmAna::ParseReply(const AnsiString& Text) {
  // The activity lamp flickers with every chunk (an odd number of times) and ends lime. Only
  // the lamp is repainted: nothing else of the form changed, and a chunk of many records must
  // not wait for eleven paintings of the whole form.
  for (int i = 0; i < LampFlickers; ++i) {
    // Eleven flips turn a white lamp lime but a lime one white, which is why the colour is set
    // outright after parsing.
    Shape1->Brush()->SetColor(TColor(Shape1->Brush()->Color() ^ LampFlicker));
    Shape1->Repaint();
  }
  // Cleared for each chunk, so that rights left by an earlier one do not count while this one is
  // parsed.
  FPanelRights = 0;
  FParser->ParseReply(Text);
  // Not reached when the parser throws; the lamp then keeps the colour of the last flip.
  Shape1->Brush()->SetColor(LampLime);
}

// The kind and the first register are stored before the send, so they are in place when the answer
// arrives. A request without one of them leaves the earlier value standing. VD1KAL must exist when
// a request carries a first register, since its table takes the number.
void TFrmAna::SendRequest(const TClientRequest& Request) {
  if (Request.RequestKind) FRequestKind = *Request.RequestKind;
  if (Request.FirstRegister) VD1KAL->Table().SetCurrentRegister(*Request.FirstRegister);
  Clientsoket->Socket()->SendText(Request.Record);
}

// ---------------------------------------------------------------------------------------------
// Harmonic analyses and their number selectors

namespace {
// One waveform's chart, fundamental edit, caption and corner label.
struct THarmonicView {
  // Image and Edit are component names, looked up at each analysis; Edit must be the same name
  // that the phase's SpinEdit handler passes to ShowHarmonic.
  const char* Image;
  const char* Edit;
  // Kept in UTF-8 as in the source and converted to Windows-1254 when the chart is drawn.
  const char* Caption;
  const char* Corner;
};
// [phase - 1][0: voltage (Wave1), 1: current (Wave2)]
const THarmonicView HarmonicViews[3][2] = {
    {{"Image4", "EditH22", "V1 için H1: ", ""}, {"Image5", "EditH2", "I1 için H1: ", ""}},
    {{"Image6", "EditH11", "V2 için H1: ", "V2"}, {"Image7", "EditH12", "I2 için H1: ", "I2"}},
    {{"Image8", "EditH31", "V3 için H1: ", "V3"}, {"Image9", "EditH32", "I3 için H1: ", "I3"}},
};
} // namespace

void TFrmAna::AnalyseHarmonics(int Phase) {
  // The same two waves serve every phase: Phase chooses only where the results go. FWaves must
  // therefore hold the waves of that phase when its button is pressed. Phase has to be 1 to 3, as
  // it indexes the arrays unchecked.
  const TWave* waves[2] = {&FWaves.Wave1, &FWaves.Wave2};
  auto& lists = FHarmonics[size_t(Phase - 1)];
  for (size_t k = 0; k < 2; ++k) {
    const THarmonicView& v = HarmonicViews[Phase - 1][k];
    const THarmonicAmplitudes a = HarmonicAmplitudes(*waves[k]);
    // From here on HarmonicList finds a list for this wave, and the number selectors start to
    // work.
    lists[k] = HarmonicTexts(a);
    TImage* image = Control<TImage>(v.Image);
    DrawHarmonicChart(*image->Canvas(), image->Width(), image->Height(), a, Utf8ToCp1254(v.Caption),
                      AnsiString(v.Corner));
    // Entry 0 is harmonic 1, so after an analysis the edit shows the fundamental whatever number
    // its selector has.
    Control<TEdit>(v.Edit)->SetText((*lists[k])[0]);
  }
}

void TFrmAna::Button2Click(TObject*) { AnalyseHarmonics(1); }
void TFrmAna::Button3Click(TObject*) { AnalyseHarmonics(2); }
void TFrmAna::Button4Click(TObject*) { AnalyseHarmonics(3); }

// Returns null for a phase outside 1 to 3 and for one not analysed yet. The pointer leads into the
// form's own storage, and the next analysis of the phase replaces the list behind it, so it should
// not be kept.
const std::vector<AnsiString>* TFrmAna::HarmonicList(int Phase, bool Current) const {
  if (Phase < 1 || Phase > 3) return nullptr;
  const auto& l = FHarmonics[size_t(Phase - 1)][Current ? 1 : 0];
  return l ? &*l : nullptr;
}

void TFrmAna::ShowHarmonic(int Phase, bool Current, TObject* Spin, const char* EditName) {
  const std::vector<AnsiString>* list = HarmonicList(Phase, Current);
  if (!list) return; // before the phase's first analysis the edit stays as it is
  // The cast is unchecked, so these handlers may be bound only to spin edits.
  int n = static_cast<TSpinEdit*>(Spin)->Value();
  if (n < 1 || n > int(list->size())) return;
  // The selector counts from 1 and the list from 0: with 3 chosen, element 2 is shown. A number
  // outside the list has already returned and leaves the edit as it is.
  Control<TEdit>(EditName)->SetText((*list)[size_t(n - 1)]);
}

// In phase 1 SpinEdit2 selects the voltage and SpinEdit1 the current; in the other phases the
// lower number is the voltage's.
void TFrmAna::SpinEdit2Change(TObject* S) { ShowHarmonic(1, false, S, "EditH22"); }
void TFrmAna::SpinEdit1Change(TObject* S) { ShowHarmonic(1, true, S, "EditH2"); }
void TFrmAna::SpinEdit3Change(TObject* S) { ShowHarmonic(2, false, S, "EditH11"); }
void TFrmAna::SpinEdit4Change(TObject* S) { ShowHarmonic(2, true, S, "EditH12"); }
void TFrmAna::SpinEdit5Change(TObject* S) { ShowHarmonic(3, false, S, "EditH31"); }
void TFrmAna::SpinEdit6Change(TObject* S) { ShowHarmonic(3, true, S, "EditH32"); }
