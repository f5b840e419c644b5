// The login form's connect handler: the record it sends, its checks, and every way its wait for
// the connection ends.

#include <functional>

#include "ClientFixture.h"
#include "app/Unithaberlesme.h"
#include "controls/panels/RzPrgres.h"
#include "controls/skin/SUIButton.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/net/ClientSocket.h"
#include "platform/net/TcpSocket.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellAPI.h"
#include "tests/support/Pump.h"

namespace {
// Runs Step once, from the application's idle time while the connect handler waits.
struct TWaitStep : TObject {
  std::function<void()> Step;
  int Runs = 0;
  void OnIdle(TObject*, bool& Done) {
    Done = false; // look again at once: the step may be due while nothing else arrives
    if (FrmGiris && FrmGiris->Waiting() && Runs++ == 0) Step();
  }
};

TNetworkSnapshot Offline() { return TNetworkSnapshot{}; }

struct TCloseCounter : TObject {
  int Count = 0;
  void OnClose(TObject*, TCloseAction&) { ++Count; }
};
} // namespace

class Login : public ClientFixture {
protected:
  TTcpListener Listener;
  std::vector<TTcpConnection> Held; // connections that fill the listener's backlog
  TWaitStep Wait;

  void SetUp() override {
    ClientFixture::SetUp();
    FrmGiris->Edit1->SetText("operator");
    FrmGiris->Edit4->SetText("secret");
    FrmGiris->Servername->SetText("127.0.0.1");
  }
  void TearDown() override {
    Application->SetOnIdle(nullptr);
    SetNetworkSnapshotSource(nullptr);
    ClientFixture::TearDown();
  }
  void UsePort(Word Port) { FrmGiris->edtport->SetText(IntToStr(Port)); }
  // A listener that takes no more connections: a connect to it stays pending.
  void ListenFull() {
    Listener.Listen(0, true, 0);
    // The system queues a few connects past the backlog; fill until one no longer completes.
    for (int i = 0; i < 8; ++i) {
      try {
        Held.push_back(TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(200)));
      } catch (const Exception&) {
        break; // the queue is full
      }
    }
    UsePort(Listener.Port());
  }
  void DuringWait(std::function<void()> Step) {
    Wait.Step = std::move(Step);
    Application->SetOnIdle(MakeEvent<&TWaitStep::OnIdle>(&Wait));
  }
  // Runs the connect handler; true when it ended with the silent abort.
  bool Connect() {
    try {
      FrmGiris->suiButton1Click(FrmGiris->suiButton1);
    } catch (const EAbort&) {
      return true;
    }
    return false;
  }
  std::string Status() { return Cp1254ToUtf8(FrmGiris->Status()); }
};

TEST_F(Login, TheLoginRecordLeavesOnceTheConnectionStands) {
  Listener.Listen(0);
  UsePort(Listener.Port());
  FrmGiris->Edit4->SetText(""); // an empty password travels as one blank
  ASSERT_FALSE(Connect());
  EXPECT_TRUE(FrmAna->FLoggedIn);
  EXPECT_EQ(FrmAna->FNameTable[0], "operator");
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->Caption()), "<<<<<<<operator Bağlı.>>>>>>>>>");
  EXPECT_FALSE(FrmGiris->suiButton1->Enabled());
  EXPECT_TRUE(FrmGiris->Timer1->Enabled());
  auto peer = Listener.Accept(DeadlineAfter(5000));
  ASSERT_TRUE(peer);
  AnsiString got;
  const std::string expected = "kulsifre\x01operator\x01 \x02\xF4\xF4\xF4";
  const TDeadline deadline = DeadlineAfter(5000);
  while (got.size() < expected.size() && std::chrono::steady_clock::now() < deadline)
    peer->Receive(got, DeadlineAfter(50));
  EXPECT_EQ(got, expected);
}

TEST_F(Login, ChecksBeforeConnecting) {
  struct Case {
    const char* Name;
    const char* User;
    const char* Server; // the host field; hidden unless Shown
    bool Shown;
    bool Online;
    const char* Status; // the last status text when the handler stopped
  };
  const Case cases[] = {
      {"no user", "", "127.0.0.1", false, true, "   Kullanıcı Adı Girin"},
      {"offline, distant server", "operator", "relay.example.com", false, false,
       "   İnternet bağlantısı yok"},
      {"port not a number", "operator", "127.0.0.1", false, true, "  Redoda Bağlanıyor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FrmGiris->suiButton1->SetEnabled(true);
    FrmGiris->Edit1->SetText(c.User);
    FrmGiris->Servername->SetText(c.Server);
    FrmGiris->Servername->SetVisible(c.Shown);
    FrmGiris->edtport->SetText(std::string(c.Name) == "port not a number" ? "x1" : "17817");
    if (c.Online) SetNetworkSnapshotSource(nullptr);
    else SetNetworkSnapshotSource(Offline);
    EXPECT_TRUE(Connect());
    EXPECT_EQ(Status(), c.Status);
    EXPECT_FALSE(FrmGiris->suiButton1->Enabled());
    EXPECT_FALSE(FrmAna->FLoggedIn);
    EXPECT_FALSE(FrmAna->Clientsoket->Active());
  }
}

TEST_F(Login, AServerOnThisMachineNeedsNoRouteOutside) {
  SetNetworkSnapshotSource(Offline);
  Listener.Listen(0);
  UsePort(Listener.Port());
  ASSERT_FALSE(Connect());
  EXPECT_TRUE(FrmAna->FLoggedIn);
}

TEST_F(Login, TheWaitEndsOnTheSocketsError) {
  Listener.Listen(0);
  const Word port = Listener.Port();
  Listener.Close(); // nothing listens there any more: the connect is refused
  UsePort(port);
  EXPECT_TRUE(Connect());
  EXPECT_FALSE(FrmGiris->Waiting());
  EXPECT_EQ(Cp1254ToUtf8(FrmGiris->PanelText(1)), "Bağlantı Hatası");
  // The status bar shows its simple text only: the failure must be there, not "Redoda
  // Bağlanıyor", and "Bağlan" usable for the next try.
  EXPECT_EQ(Status(), "   Bağlantı Hatası");
  EXPECT_TRUE(FrmGiris->suiButton1->Enabled());
  EXPECT_FALSE(FrmGiris->Timer1->Enabled());
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
            "Bağlantı Hatası. Bağlantınızı kontrol edin.");
  EXPECT_FALSE(FrmAna->FLoggedIn);
  // The next try goes through.
  Listener.Listen(port);
  EXPECT_FALSE(Connect());
  EXPECT_TRUE(FrmAna->FLoggedIn);
}

TEST_F(Login, ALoginWithoutAnswerSaysSoAfterAFewSeconds) {
  struct Case {
    const char* Name;
    const char* Answer; // what the server sends after the login record
    bool Unanswered;
  };
  const Case cases[] = {
      {"wrong password: nothing comes", "", true},
      {"rights come",
       "haklar\x01"
       "3\x01"
       "0\x01\xF4\xF4\xF4",
       false},
      {"a device comes",
       "cihazlar\x01G\x01KVR418\x01R\x01"
       "1\x01\xF4\xF4\xF4",
       false},
  };
  Listener.Listen(0);
  UsePort(Listener.Port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FrmAna->Clientsoket->SetActive(false);
    FrmAna->LblMesaj->SetCaption("");
    FrmGiris->suiButton1->SetEnabled(true);
    ASSERT_FALSE(Connect());
    auto peer = Listener.Accept(DeadlineAfter(5000));
    ASSERT_TRUE(peer);
    if (*c.Answer) {
      const int logged = Frmhaberlesme->ListBox1->Items()->Count();
      peer->SendAll(c.Answer);
      ASSERT_TRUE(PumpUntil([&] { return Frmhaberlesme->ListBox1->Items()->Count() > logged; }));
    }
    Clock.Advance(TFrmAna::LoginAnswerMs - 1);
    PumpPending();
    EXPECT_EQ(Pos("alınamadı"_a, FrmAna->LblMesaj->Caption()), 0);
    Clock.Advance(1);
    PumpPending();
    EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()) ==
                  "Cihaz listesi alınamadı. Kullanıcı adı ve şifrenizi kontrol edin.",
              c.Unanswered);
    EXPECT_EQ(Status() == "   Cihaz listesi alınamadı", c.Unanswered);
  }
}

TEST_F(Login, TheWaitEndsOnCancelCloseOrTheApplicationsEnd) {
  struct Case {
    const char* Name;
    std::function<void()> Step;
    bool ClosesMainForm;
  };
  const Case cases[] = {
      {"İptal", [] { FrmGiris->suiButton2Click(FrmGiris->suiButton2); }, false},
      {"Kapat", [] { FrmGiris->suiButton3Click(FrmGiris->suiButton3); }, true},
      {"terminate", [] { Application->Terminate(); }, false},
  };
  TCloseCounter mainFormCloses;
  FrmAna->SetOnClose(MakeEvent<&TCloseCounter::OnClose>(&mainFormCloses));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Listener.Close();
    Held.clear();
    ListenFull();
    FrmGiris->suiButton1->SetEnabled(true);
    FrmAna->Clientsoket->SetActive(false);
    FrmGiris->RzProgressBar1->SetPercent(0); // "Kapat" left it at 100
    Wait.Runs = 0;
    DuringWait(c.Step);
    const int closesBefore = mainFormCloses.Count;
    EXPECT_TRUE(Connect());
    EXPECT_EQ(mainFormCloses.Count > closesBefore, c.ClosesMainForm); // which ends the program
    EXPECT_EQ(Wait.Runs, 1);
    EXPECT_FALSE(FrmGiris->Waiting());
    EXPECT_FALSE(FrmAna->FLoggedIn);
    Application->SetOnIdle(nullptr);
    detail::ResetApplication();
  }
}

TEST_F(Login, ConnectPressedDuringTheWaitIsIgnored) {
  ListenFull();
  bool innerReturned = false;
  DuringWait([&] {
    FrmGiris->suiButton2Click(FrmGiris->suiButton2); // İptal enables "Bağlan" again ...
    ASSERT_TRUE(FrmGiris->suiButton1->Enabled());
    FrmGiris->suiButton1Click(FrmGiris->suiButton1); // ... whose press starts no second wait
    innerReturned = true;
  });
  EXPECT_TRUE(Connect());
  EXPECT_TRUE(innerReturned);
  EXPECT_FALSE(FrmAna->FLoggedIn);
  EXPECT_EQ(FrmGiris->RzProgressBar1->Percent(), 0);
}

TEST_F(Login, TheProgressBarCountsPastOneHundredWhileWaiting) {
  FrmGiris->Timer1->SetEnabled(true);
  for (int i = 0; i < 34; ++i) {
    Clock.Advance(500);
    PumpPending();
  }
  EXPECT_EQ(FrmGiris->RzProgressBar1->Percent(), 102);
  FrmGiris->RzProgressBar1->SetPercent(65535);
  Clock.Advance(500);
  PumpPending();
  EXPECT_EQ(FrmGiris->RzProgressBar1->Percent(), 2);
}

TEST_F(Login, F5LetsTheLoginGoOnOfflineAndAnEmptyHostKeepsTheSocketsAddress) {
  Word key = 117; // F6 shows the port edit only
  FrmGiris->FormKeyDown(FrmGiris, key, TShiftState{});
  EXPECT_TRUE(FrmGiris->edtport->Visible());
  EXPECT_TRUE(FrmGiris->Label2->Visible());
  EXPECT_FALSE(FrmGiris->Servername->Visible());
  EXPECT_FALSE(FrmGiris->edit3->Visible());
  EXPECT_EQ(FrmGiris->Servername->Text(), "127.0.0.1");
  TFrmGiris::Config().AlternateHost = "relay2.example.com";
  key = 116; // F5 puts the alternate server in and shows both server fields
  FrmGiris->FormKeyDown(FrmGiris, key, TShiftState{});
  EXPECT_EQ(FrmGiris->Servername->Text(), "relay2.example.com");
  EXPECT_TRUE(FrmGiris->Servername->Visible());
  EXPECT_TRUE(FrmGiris->edit3->Visible());

  // With the host field cleared and no address on the main form, the socket connects where it
  // was set before; no connection to the outside is needed once the field is shown.
  SetNetworkSnapshotSource(Offline);
  FrmGiris->Servername->SetText("");
  FrmAna->Edit3->SetText("");
  Listener.Listen(0);
  UsePort(Listener.Port());
  FrmAna->Clientsoket->SetAddress("127.0.0.1");
  ASSERT_FALSE(Connect());
  EXPECT_TRUE(FrmAna->FLoggedIn);
  EXPECT_TRUE(Listener.Accept(DeadlineAfter(5000)));
}

TEST_F(Login, ShownAtTheTopRightCornerWithTheDefaultServer) {
  TFrmGiris::Config().Host = "relay.example.com";
  TFrmGiris::Config().Port = 17999;
  FrmGiris->Servername->SetText("");
  FrmGiris->FormShow(FrmGiris);
  EXPECT_EQ(FrmGiris->Top(), 0);
  EXPECT_EQ(FrmGiris->Left(), Screen->Width() - FrmGiris->Width());
  EXPECT_EQ(FrmGiris->Servername->Text(), "relay.example.com");
  EXPECT_EQ(FrmGiris->edtport->Text(), "17999");
}
