#include "app/Unitgiris.h"

#include "app/UnitAna.h"
#include "controls/panels/RzPrgres.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIStatusBar.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellAPI.h"

BEGIN_PUBLISHED(TFrmGiris, TForm)
  PUBLISH_FIELD(Edit1)
  PUBLISH_FIELD(Edit4)
  PUBLISH_FIELD(suiButton1)
  PUBLISH_FIELD(suiButton2)
  PUBLISH_FIELD(suiButton3)
  PUBLISH_FIELD(RzProgressBar1)
  PUBLISH_FIELD(LABEL6)
  PUBLISH_FIELD(Servername)
  PUBLISH_FIELD(edit3)
  PUBLISH_FIELD(edtport)
  PUBLISH_FIELD(Label2)
  PUBLISH_FIELD(Timer1)
  PUBLISH_METHOD(FormShow)
  PUBLISH_METHOD(FormKeyDown)
  PUBLISH_METHOD(Edit1KeyDown)
  PUBLISH_METHOD(Edit4KeyDown)
  PUBLISH_METHOD(Timer1Timer)
  PUBLISH_METHOD(suiButton1Click)
  PUBLISH_METHOD(suiButton2Click)
  PUBLISH_METHOD(suiButton3Click)
END_PUBLISHED(TFrmGiris, TForm)

USE_FORM_RESOURCE(TFrmGiris)

TFrmGiris* FrmGiris = nullptr;

namespace {
constexpr Word VK_RETURN_KEY = 13, VK_F5_KEY = 116, VK_F6_KEY = 117;
constexpr Word CancelPort = 17814;
} // namespace

TFrmGiris::TFrmGiris(TComponent* AOwner) : TForm(AOwner) {
  if (!FrmGiris) FrmGiris = this;
}

void TFrmGiris::Loaded() {
  TForm::Loaded();
  edit3->Lines()->SetText(Config().AlternateAddress);
}

TFrmGiris::~TFrmGiris() {
  if (FrmGiris == this) FrmGiris = nullptr;
}

TClientConfig& TFrmGiris::Config() {
  static TClientConfig config;
  return config;
}

void TFrmGiris::SetStatus(const AnsiString& Text) { LABEL6->SetSimpleText(Text); }
AnsiString TFrmGiris::Status() const { return LABEL6->SimpleText(); }
void TFrmGiris::SetPanelText(int Index, const AnsiString& Text) {
  LABEL6->Panels()->Items(Index)->SetText(Text);
}
AnsiString TFrmGiris::PanelText(int Index) const { return LABEL6->Panels()->Items(Index)->Text(); }

void TFrmGiris::FormShow(TObject*) {
  SetTop(0);
  SetLeft(Screen->Width() - Width());
  Servername->SetText(Config().Host);
  edtport->SetText(IntToStr(Config().Port));
}

void TFrmGiris::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F5_KEY) {
    Servername->SetText(Config().AlternateHost);
    Servername->SetVisible(true);
    edit3->SetVisible(true);
  } else if (Key == VK_F6_KEY) {
    edtport->SetVisible(true);
    Label2->SetVisible(true);
  }
}

void TFrmGiris::Edit1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN_KEY && Edit4->CanFocus()) Edit4->SetFocus();
}

void TFrmGiris::Edit4KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN_KEY && suiButton1->CanFocus()) suiButton1->SetFocus();
}

void TFrmGiris::Timer1Timer(TObject*) {
  RzProgressBar1->SetPercent(Word(RzProgressBar1->Percent() + 3)); // wraps at 65536
}

bool TFrmGiris::IsInternetConnected() const {
  DWORD flags = 7;
  if (InternetGetConnectedState(&flags, 0)) return true;
  // A relay server on this machine or the local network is reachable without a route outside.
  AnsiString target = Trim(Servername->Text());
  if (target.empty() && FrmAna) target = Trim(FrmAna->ServerAddress());
  return !target.empty() && IsLocalNetworkAddress(target);
}

void TFrmGiris::ConnectionMade() {
  if (!Visible()) return;
  try {
    Close();
  } catch (const Exception&) {
    // The connection stands whatever closing the login form says; the login goes on.
  }
}

void TFrmGiris::ConnectionFailed() {
  // The status bar shows its simple text only: the failure goes there too, or the form would
  // go on saying it is connecting. "Bağlan" is usable again for the next try.
  SetPanelText(1, "Bağlantı Hatası"_a);
  SetStatus("   Bağlantı Hatası"_a);
  suiButton1->SetEnabled(true);
  Timer1->SetEnabled(false);
  RzProgressBar1->SetPercent(0);
  FConnectFailed = true;
}

void TFrmGiris::ServerAnswered() {
  RzProgressBar1->SetPercent(100);
  SetStatus("Bağlantı Kuruldu"_a);
}

void TFrmGiris::LoginUnanswered() {
  SetStatus("   Cihaz listesi alınamadı"_a);
  suiButton1->SetEnabled(true);
}

void TFrmGiris::LogInAgain() { suiButton1Click(suiButton1); }

void TFrmGiris::suiButton1Click(TObject*) {
  // A second "Bağlan" while a wait runs would start a second login inside the first one's wait
  // and send the login record once per pending handler.
  if (FWaiting) return;
  suiButton1->SetEnabled(false);
  // An empty password travels as one blank.
  const AnsiString password = Edit4->Text().empty() ? AnsiString(1, ' ') : Edit4->Text();
  AnsiString user = Edit1->Text();
  if (user.empty()) {
    SetStatus("   Kullanıcı Adı Girin"_a);
    Abort();
  }
  if (IsInternetConnected()) {
    SetStatus("   İnternet bağlantısı mevcut"_a);
  } else {
    SetStatus("   İnternet bağlantısı yok"_a);
    if (!Servername->Visible()) Abort();
  }
  SetStatus("  Redoda Bağlanıyor"_a);
  Timer1->SetEnabled(true);
  Application->ProcessMessages();

  try {
    Integer port = StrToInt(edtport->Text());
    if (port < 1 || port > 65535) throw EConvertError("'" + edtport->Text() + "' is not a port");
    FrmAna->OpenConnection(Servername->Text(), Word(port));
  } catch (const Exception&) {
    Abort();
  }
  FrmAna->SetUserName(Edit1->Text());

  // The wait: messages are handled one at a time (each blocks until something arrives), so the
  // connect and error events, the progress timer and the buttons all run inside it.
  FWaiting = true;
  FCancelWait = false;
  FConnectFailed = false;
  TScopeExit endWait([this] { FWaiting = false; });
  while (!FrmAna->ServerConnected()) {
    if (RzProgressBar1->Percent() == 100 || FCancelWait || FConnectFailed ||
        Application->Terminated())
      Abort();
    Application->HandleMessage();
  }
  FrmAna->StartSession(user, password);
}

void TFrmGiris::suiButton2Click(TObject*) {
  RzProgressBar1->SetPercent(0);
  suiButton1->SetEnabled(true);
  if (FrmAna) FrmAna->SetServerPort(CancelPort);
  Timer1->SetEnabled(false);
  FCancelWait = true;
}

void TFrmGiris::suiButton3Click(TObject*) {
  RzProgressBar1->SetPercent(100);
  Close();
  if (FrmAna) FrmAna->Close();
}
