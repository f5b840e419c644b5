// Every command button of the main form, from its stored OnClick to the bytes a peer on the
// other end of the connection receives, with the request label, the request kind and the first
// register it leaves.

#include <functional>

#include "ClientFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/meters/VrButtons.h"
#include "controls/panels/RzBorder.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/net/ClientSocket.h"
#include "platform/net/TcpSocket.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Pump.h"

namespace {
// Each record ends in these three bytes with no 0x01 after them. The ping is the bare word
// followed by this trailer, 4 + 3 = 7 bytes, which is why the ping checks wait for seven.
const std::string T = "\xF4\xF4\xF4";

// A record as the wire carries it: the word and each field followed by 0x01, then the trailer.
std::string Wire(std::initializer_list<std::string> Parts) {
  // The last field gets its 0x01 too: {"sabitiste", "12001"} becomes 9 + 1 + 5 + 1 bytes and the
  // trailer, 19 in all. Fields are copied as they are, so one may be a raw byte such as "\x04" as
  // well as decimal text.
  std::string s;
  for (const std::string& p : Parts) s += p + '\x01';
  return s + T;
}
} // namespace

// The main form connected to a plain loopback peer that reads what the client sends.
class ConnectedClient : public ClientFixture {
public:
  TTcpListener Listener;
  TTcpConnection Peer;

  // The forms must exist before the socket component can be reached. Listening on port 0 lets the
  // system pick a free port, so the port is read back only after Listen.
  void SetUp() override {
    ClientFixture::SetUp();
    Listener.Listen(0);
    TClientSocket* s = FrmAna->Clientsoket;
    s->SetAddress("127.0.0.1");
    s->SetPort(Listener.Port());
    s->SetActive(true);
    // The connect runs through the message loop: pump while the peer waits for it.
    ASSERT_TRUE(PumpUntil([&] {
      // Accepts once only, so a later pass does not replace a live Peer. Both ends must report the
      // connection, because the peer can be accepted before the client's socket has handled its
      // own connect, and a command sent in between would be lost.
      if (!Peer.Connected())
        if (auto accepted = Listener.AcceptNow()) Peer = std::move(*accepted);
      return Peer.Connected() && s->Socket()->Connected();
    }));
  }
  // The dialog script goes first: it may hold references to locals of the test body, which have
  // ended by now, and no dialog may call it while the forms are being freed.
  void TearDown() override {
    SetDialogScript(nullptr);
    Peer.Close();
    ClientFixture::TearDown();
  }
  // What the peer has received once Size bytes arrived (or the guard ran out).
  std::string Received(size_t Size) {
    // The deadline runs on the real clock, since the sockets are real and the manual clock stands
    // still here. Pumping on each pass lets the client do its sending. Nothing is trimmed: surplus
    // bytes read along with the expected ones stay in the result and fail the comparison, and
    // later ones turn up in the next call.
    AnsiString got;
    const TDeadline deadline = DeadlineAfter(5000);
    while (got.size() < Size && std::chrono::steady_clock::now() < deadline) {
      PumpPending();
      Peer.Receive(got, DeadlineAfter(20));
    }
    return got;
  }
  // Calls the stored handler directly with the button as sender, so neither Enabled nor a hidden
  // tab sheet stops it. A failed assertion leaves only this helper; the calling test goes on.
  void ClickOn(const char* Name) {
    TControl* c = FrmAna->Control<TControl>(Name);
    ASSERT_TRUE(c->OnClick()) << Name << " has no OnClick in the stored form";
    c->OnClick()(c);
  }
  // The literals here are UTF-8 while the controls hold code page 1254, hence the conversion.
  void SetText(const char* Name, const char* Text) {
    FrmAna->Control<TCustomEdit>(Name)->SetText(Utf8ToCp1254(Text));
  }
  void Switch(const char* Name, bool On) { FrmAna->Control<TVrPowerButton>(Name)->SetActive(On); }
};

// The cases share one form and run in order, so what a Setup leaves counts for later rows.
// VrShadowButton2 sends the serial that the row before it put in Sno, and Button6 repeats the
// ilkkva3 value typed for Button13. Take care when moving or removing rows.
TEST_F(ConnectedClient, EveryCommandButtonSendsItsRecord) {
  struct Case {
    const char* Button;
    std::function<void(ConnectedClient&)> Setup;
    std::string Bytes;
    const char* Label;      // LblGiden afterwards (UTF-8); null: left as it was
    const char* Kind;       // FRequestKind afterwards; null: left as it was
    // Register 0 is a real value, left by the meter readings, so "left as it was" needs a negative
    // marker.
    int FirstRegister = -1; // -1: left as it was
  };
  auto none = [](ConnectedClient&) {};
  // Real settings are typed with a decimal comma and leave as the four bytes of a single-precision
  // number in decimal, high byte first: 1 is 0x3F800000, sent as 63, 128, 0, 0, and -2,5 is
  // 0xC0200000, sent as 192, 32, 0, 0. The expected low bits are cut, not rounded: 0,1 ends in 204
  // where the nearest single would end in 205, and 0,999 ends in 118, not 119.
  const Case cases[] = {
      {"VrShadowButton9",
       [](ConnectedClient&) {
         FrmAna->DateTimePicker1->SetDate(EncodeDate(2026, 12, 10));
         FrmAna->DateTimePicker2->SetDate(EncodeDate(2026, 12, 17));
       },
       Wire({"reaktifener", "12001", "10.12.2026", "17.12.2026"}), nullptr, nullptr},
      {"VrShadowButton1",
       [](ConnectedClient& c) {
         // The caption is sent unchanged, leading zeros included. The two switches share one raw
         // byte: 0x50 has bits 6 and 4 set.
         FrmAna->Control<TRzLEDDisplay>("Sno")->SetCaption("0000012001");
         c.Switch("role1", true);
         c.Switch("role3", true);
       },
       Wire({"roleaktif", "0000012001", "\x50"}), " Röle çekme isteği gönderildi", nullptr},
      {"VrShadowButton2", none, Wire({"AARdegerlerioku", "0000012001"}), nullptr, nullptr},
      {"VrShadowButton3", none, Wire({"sabitleriyaz"}), nullptr, nullptr},
      {"VrShadowButton4",
       [](ConnectedClient& c) {
         // This record carries its switches as a raw byte, 0x04 for this one button.
         FrmAna->Label17->SetCaption("12001");
         c.Switch("VrPowerButton2", true);
       },
       Wire({"rolektifg", "12001", "\x04"}), " Röle çekme isteği gönderildi", nullptr},
      {"VrShadowButton10",
       [](ConnectedClient& c) {
         // Same record word as the row above, but the mask goes as decimal text: 1 + 4 + 128 =
         // "133".
         c.Switch("c411", true);
         c.Switch("c433", true);
         c.Switch("c488", true);
       },
       Wire({"rolektifg", "12001", "133"}), nullptr, nullptr},
      {"VrShadowButton5", none, Wire({"harmonikbir", "12001"}),
       "Faz1 harmonik değerleri istendi.Lütfen bekleyin...", "harmonikb"},
      {"VrShadowButton6", none, Wire({"harmonikiki", "12001"}),
       "Faz2 harmonik değerleri istendi.Lütfen bekleyin...", "harmoniki"},
      {"VrShadowButton7", none, Wire({"harmonikuc", "12001"}),
       "Faz3 harmonik değerleri istendi.Lütfen bekleyin...", "harmoniku"},
      {"VrShadowButton8", none, Wire({"enerharcanan", "12001"}),
       "Tüketim verileri istendi.Lütfen bekleyin...", "tuketim", 36},
      {"BitBtn1",
       [](ConnectedClient& c) {
         // Each of the four fields is the sum of one group's switches: C11 and C13 give 1 + 4 = 5
         // in the first, c46 gives 32 in the fourth, and the untouched groups send 0.
         c.Switch("C11", true);
         c.Switch("C13", true);
         c.Switch("c46", true);
       },
       Wire({"kondansatorcek", "12001", "5", "0", "0", "32"}), nullptr, nullptr},
      {"BitBtn2", none, Wire({"kondasatordurum", "12001"}),
       "Kondansatör durumları istendi.Lütfen bekleyin...", "kondasatordurum", 52},
      {"Button9",
       [](ConnectedClient& c) {
         // Each ratio is split into a high and a low byte: 300 = 1 * 256 + 44 goes as "1", "44",
         // and 50 as "0", "50".
         c.SetText("VC", "300");
         c.SetText("CT", "50");
       },
       Wire({"sabitakimgrlmyaz", "12001", "1", "44", "0", "50"}),
       "Akım gerilim Trofodu oranları yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button17", [](ConnectedClient& c) { c.SetText("ilkkva1", "1"); },
       Wire({"sabitilkkva1yaz", "12001", "63", "128", "0", "0"}),
       "ilkkva1 yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button13", [](ConnectedClient& c) { c.SetText("ilkkva3", "-2,5"); },
       Wire({"sabitilkkva3yaz", "12001", "192", "32", "0", "0"}),
       "ilkkva3 yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button6", none, Wire({"sabitilkkva3yaz", "12001", "192", "32", "0", "0"}),
       "ilkkva3 yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button10",
       [](ConnectedClient& c) {
         c.SetText("Alma1", "10");
         c.SetText("Cikma1", "20");
         c.SetText("alma2", "30");
         c.SetText("cikma2", "40");
       },
       Wire({"sabitkonsureyaz", "12001", "10", "20", "30", "40"}),
       "Kondansatör Devreye alma ve çıkarma süreleri yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button11",
       [](ConnectedClient& c) {
         // The bank counts go out one lower than typed, 4 as "3" and 6 as "5", while the modes go
         // unchanged.
         c.SetText("Bank1", "4");
         c.SetText("Bank3", "6");
         c.SetText("Mod1", "1");
         c.SetText("mod3", "2");
       },
       Wire({"sabitbankmodyaz", "12001", "3", "5", "1", "2"}),
       "Bank adet ve modlar yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button12", [](ConnectedClient& c) { c.SetText("cosmin1", "0,1"); },
       Wire({"sabitcosmin1yaz", "12001", "61", "204", "204", "204"}),
       "Cosmin1 değeri yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button14", [](ConnectedClient& c) { c.SetText("cosmax1", "0,999"); },
       Wire({"sabitcosmax1yaz", "12001", "63", "127", "190", "118"}),
       "Cosmax1 değeri yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button15", [](ConnectedClient& c) { c.SetText("cosmin3", "0"); },
       Wire({"sabitcosmin3yaz", "12001", "0", "0", "0", "0"}),
       "Cosmin3 değeri yazılıyor.Lütfen bekleyin...", nullptr},
      {"Button16", [](ConnectedClient& c) { c.SetText("cosmax3", "1"); },
       Wire({"sabitcosmax3yaz", "12001", "63", "128", "0", "0"}),
       "Cosmax3 değeri yazılıyor.Lütfen bekleyin...", nullptr},
      {"konmodgonder",
       [](ConnectedClient&) { FrmAna->Control<TRadioButton>("Radiooto")->SetChecked(true); },
       Wire({"sabitrestartyaz", "12001", "69", "150", "1", "0"}),
       "Kondansator Mod değeri yazılıyor.Lütfen bekleyin...", nullptr},
      {"sabitoku", none, Wire({"sabitiste", "12001"}), "Sabit değerler istendi.Lütfen bekleyin...",
       "sabitler", 100},
      {"btnreset", [](ConnectedClient&) { SetDialogScript([](auto&) { return mrYes; }); },
       Wire({"resetle", "12001", "0", "0", "0", "0"}), "Cihaz resetleniyor .Lütfen bekleyin...",
       nullptr},
      {"VrShadowButton11", none, Wire({"sayac", "12001", "tdshyr", "kythyr"}),
       "Sayaç okuma isteği gönderildi.Lütfen bekleyin...", "sayac", 0},
      {"VrShadowButton15", none, Wire({"sayac", "12001", "tdshyr", "kythyr"}),
       "Sayaç okuma isteği gönderildi.Lütfen bekleyin...", "sayac", 0},
      {"VrShadowButton13", [](ConnectedClient&) { SetDialogScript([](auto&) { return mrYes; }); },
       Wire({"sayac", "12001", "tdsEvt", "kytevt"}),
       "Sayaç okuma isteği gönderildi.Lütfen bekleyin...", "sayac", 0},
      {"VrShadowButton16", [](ConnectedClient&) { SetDialogScript([](auto&) { return mrNo; }); },
       Wire({"sayac", "12001", "tdsEvt", "kythyr"}),
       "Sayaç okuma isteği gönderildi.Lütfen bekleyin...", "sayac", 0},
      {"VrShadowButton12",
       [](ConnectedClient&) {
         // Dates are written day first with two-digit day and month, so 2 January 2026 is
         // "02.01.2026".
         FrmAna->dtsycilktarih->SetDate(EncodeDate(2026, 1, 2));
         FrmAna->dtsycsontarih->SetDate(EncodeDate(2026, 2, 3));
       },
       Wire({"sycreaktfener", "12001", "02.01.2026", "03.02.2026"}), nullptr, nullptr},
      {"vrbuttondgkomut", none, Wire({"dogalgazkomutisle", "12001", "1", "64", "1", "1", "1"}),
       nullptr, nullptr},
      {"Motor1start", none, Wire({"rolecek", "12001", "4", "1"}),
       "Motor1 Çalıştırıldı .Lütfen bekleyin...", nullptr},
      {"Motor2start", none, Wire({"rolecek", "12001", "5", "1"}),
       "Motor2 Çalıştırıldı .Lütfen bekleyin...", nullptr},
      {"Motor1stop", none, Wire({"rolecek", "12001", "6", "1"}),
       "Motor1 Durduruldu .Lütfen bekleyin...", nullptr},
      {"Motor2stop", none, Wire({"rolecek", "12001", "7", "1"}),
       "Motor2 Durduruldu .Lütfen bekleyin...", nullptr},
  };
  FrmAna->Edit111->SetText("12001");
  // The 35 rows advance the clock 3 seconds each, 105 in all, so the 60-second ping would
  // otherwise land among the bytes of some row.
  FrmAna->TimerPing->SetEnabled(false); // the clock runs a minute through the table
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    // Planted values show whether a handler wrote to the label, the kind or the register at all.
    // -7 serves for the register because no row expects it.
    FrmAna->LblGiden->SetCaption("before");
    FrmAna->FRequestKind = "before";
    VD1KAL->Table().SetCurrentRegister(-7);
    c.Setup(*this);
    ClickOn(c.Button);
    // Removed after each click so that an answer meant for one row cannot serve a dialog in the
    // next.
    SetDialogScript(nullptr);
    EXPECT_EQ(Received(c.Bytes.size()), c.Bytes);
    EXPECT_EQ(FrmAna->LblGiden->Caption(), c.Label ? Utf8ToCp1254(c.Label) : AnsiString("before"));
    EXPECT_EQ(FrmAna->FRequestKind, c.Kind ? c.Kind : "before");
    EXPECT_EQ(VD1KAL->Table().CurrentRegister(), c.FirstRegister >= 0 ? c.FirstRegister : -7);
    Clock.Advance(3000); // past the motor buttons' rest
    PumpPending();
  }
  // The capacitor command also leaves its sums in the device data form's edits, and no later row
  // changes these two.
  EXPECT_EQ(VD1KAL->b1->Text(), "5");
  EXPECT_EQ(VD1KAL->b4->Text(), "32");
}

// Silence is proved without waiting for a timeout: a ping is sent last, and since TCP keeps the
// order, any earlier record would stand in front of it.
TEST_F(ConnectedClient, ConfirmationsAndEmptySerialsSendNothing) {
  std::vector<std::string> shown;
  SetDialogScript([&](const TDialogRequest& R) {
    shown.push_back(Cp1254ToUtf8(R.Text));
    return mrNo;
  });
  FrmAna->Edit111->SetText("12001");
  ClickOn("btnreset");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "DİKKAT\n\rcihaz tüketim (kWh) değerleri ve ayarları resetlensin mi ?");
  FrmAna->Edit111->SetText("");
  for (const char* b : {"VrShadowButton9", "VrShadowButton12", "vrbuttondgkomut"}) ClickOn(b);
  // The meter tab's ratio button empties its displays even when it sends nothing.
  EXPECT_EQ(FrmAna->CaptionOf("RzLEDsycinoran"), "");
  // Calling the handler directly sends the ping without moving the clock a minute.
  FrmAna->TimerPingTimer(nullptr);
  EXPECT_EQ(Received(7), "ping" + T); // nothing went before the ping
}

// Starting a motor switches off its stop button's active state and disables all four buttons. The
// manual clock makes the limit exact: still disabled at 2999 ms, enabled again at 3000.
TEST_F(ConnectedClient, MotorButtonsRestThreeSecondsWithoutBlocking) {
  FrmAna->Edit111->SetText("12001");
  Switch("Motor1stop", true);
  ClickOn("Motor1start");
  EXPECT_FALSE(FrmAna->Control<TVrPowerButton>("Motor1stop")->Active());
  for (const char* b : {"Motor1start", "Motor1stop", "Motor2start", "Motor2stop"})
    EXPECT_FALSE(FrmAna->Control<TControl>(b)->Enabled()) << b;
  Clock.Advance(2999);
  PumpPending();
  EXPECT_FALSE(FrmAna->Control<TControl>("Motor2stop")->Enabled());
  Clock.Advance(1);
  PumpPending();
  for (const char* b : {"Motor1start", "Motor1stop", "Motor2start", "Motor2stop"})
    EXPECT_TRUE(FrmAna->Control<TControl>(b)->Enabled()) << b;
}

TEST_F(ConnectedClient, ACommandWhileDisconnectedSetsItsLabelAndStateButNeverLeaves) {
  TClientSocket* s = FrmAna->Clientsoket;
  s->SetActive(false);
  // Closing the peer makes Connected() false, so the accept loop below takes the new connection
  // instead of keeping the old one.
  Peer.Close();
  FrmAna->Edit111->SetText("12001");
  ClickOn("VrShadowButton8");
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblGiden->Caption()),
            "Tüketim verileri istendi.Lütfen bekleyin...");
  EXPECT_EQ(FrmAna->FRequestKind, "tuketim");
  EXPECT_EQ(VD1KAL->Table().CurrentRegister(), 36);
  // Connected again, the first bytes the server sees are the next record's.
  s->SetActive(true);
  ASSERT_TRUE(PumpUntil([&] {
    if (!Peer.Connected())
      if (auto accepted = Listener.AcceptNow()) Peer = std::move(*accepted);
    return Peer.Connected() && s->Socket()->Connected();
  }));
  // Had the command been queued while disconnected, its record would arrive ahead of this ping.
  FrmAna->TimerPingTimer(nullptr);
  EXPECT_EQ(Received(7), "ping" + T);
}
