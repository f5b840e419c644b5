// The client against the relay simulator over loopback, on the manual clock: the login through
// the modal login form, the rights and the device list, a device's read-outs, the keep-alive,
// a dropped connection and an input alarm.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ClientFixture.h"
#include "app/core/AlarmHorn.h"
#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/ReplyParser.h"
#include "app/core/ServerRecords.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzPrgres.h"
#include "controls/panels/RzTray.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImgList.h"
#include "platform/net/ClientSocket.h"
#include "platform/net/TcpSocket.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"
#include "tools/relay-sim/RelaySimulator.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {
const char* const Scenario = R"(# two customers, three devices
user operator secret
rights 3 255 255 255 255 255 255
device 0000012001 KVR418 1 merkez Kompanzasyon Rölesi
register 0000012001 0 230.5
register 0000012001 1 229.75
register 0000012001 2 231.25
register 0000012001 36 1500.125
device 0000012005 KVR526 5 FABRIKA Analizör
device 0000012009 MTN734 9 Merkez Sayaç
)";

// Types the user and password into the login form and presses "Bağlan", once, from the modal
// login form's idle time.
struct TLoginScript : TObject {
  bool Done = false;
  void OnIdle(TObject*, bool& IdleDone) {
    IdleDone = false;
    if (Done || !FrmGiris || !FrmGiris->Visible()) return;
    Done = true;
    FrmGiris->Edit1->SetText("operator");
    FrmGiris->Edit4->SetText("secret");
    try {
      FrmGiris->suiButton1Click(FrmGiris->suiButton1);
    } catch (const EAbort&) {
      ADD_FAILURE() << "the login stopped: " << Cp1254ToUtf8(FrmGiris->Status());
      FrmGiris->Close();
    }
  }
};
} // namespace

class EndToEnd : public ClientFixture {
protected:
  std::unique_ptr<TRelaySimulator> Sim;
  std::mutex SimLock;
  std::atomic<bool> StopSim{false};
  std::thread SimThread;
  TLoginScript Script;

  void SetUp() override {
    ClientFixture::SetUp();
    Sim = std::make_unique<TRelaySimulator>(LoadRelayScenario(Scenario));
    Sim->Start();
    TFrmGiris::Config().Port = Sim->Port();
    // The simulator serves on its own thread: the login waits for it inside the GUI's loop.
    SimThread = std::thread([this] {
      while (!StopSim) {
        {
          std::lock_guard<std::mutex> l(SimLock);
          Sim->Poll(DeadlineAfter(2));
        }
        // A short sleep, not a yield: the test's thread takes the lock between two polls (taken
        // again at once, the lock starved it under load).
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  void TearDown() override {
    StopSim = true;
    SimThread.join();
    Application->SetOnIdle(nullptr);
    ClientFixture::TearDown();
    Sim.reset();
  }
  template <class F> auto WithSim(F Fn) {
    std::lock_guard<std::mutex> l(SimLock);
    return Fn(*Sim);
  }
  std::vector<AnsiString> Words() {
    return WithSim([](TRelaySimulator& S) { return S.ReceivedWords(); });
  }
  size_t Count(const char* Word) {
    size_t n = 0;
    for (const AnsiString& w : Words()) n += w == Word;
    return n;
  }
  // Shows the main form, which runs the login form modally; returns once the device list is in.
  void LogIn() {
    Application->SetOnIdle(MakeEvent<&TLoginScript::OnIdle>(&Script));
    FrmAna->Show();
    Application->SetOnIdle(nullptr);
    ASSERT_TRUE(Script.Done);
    ASSERT_TRUE(PumpUntil([] { return NameCount == 4; }));
  }
};

TEST_F(EndToEnd, LoggingInShowsTheRightsAndTheDeviceList) {
  LogIn();
  EXPECT_EQ(Count("kulsifre"), 1u);
  EXPECT_FALSE(FrmGiris->Visible());
  EXPECT_TRUE(FrmAna->FLoggedIn);
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->Caption()), "<<<<<<<operator Bağlı.>>>>>>>>>");
  EXPECT_EQ(FrmAna->RzTrayIcon1->PopupMenu(), FrmAna->PopupMenu1);
  EXPECT_TRUE(FrmAna->Panel7->Visible());
  EXPECT_TRUE(FrmAna->Panel30->Visible());
  EXPECT_TRUE(FrmAna->Control<TControl>("btnreset")->Enabled());
  EXPECT_FALSE(FrmAna->suiTabSheet3->TabVisible());
  EXPECT_EQ(FrmAna->DateTimePicker2->Date() - FrmAna->DateTimePicker1->Date(), 7.0);
  EXPECT_EQ(FrmAna->FNameTable[1], "0000012001");
  EXPECT_EQ(FrmAna->FNameTable[3], "0000012009");
  // One group per customer, upper-cased, in order of first arrival; the newest device on top.
  TRzGroupBar* bar = FrmAna->RzGroupBar1;
  ASSERT_EQ(bar->GetGroupCount(), 2);
  EXPECT_EQ(bar->GetGroup(0)->Caption(), "MERKEZ");
  EXPECT_EQ(bar->GetGroup(1)->Caption(), "FABRIKA");
  TRzGroupItems* merkez = bar->GetGroup(0)->Items();
  ASSERT_EQ(merkez->Count(), 2);
  EXPECT_EQ(Cp1254ToUtf8(merkez->Items(0)->Caption()), "Sayaç No: 0000012009");
  EXPECT_EQ(merkez->Items(0)->ImageIndex(), 4);
  EXPECT_EQ(Cp1254ToUtf8(merkez->Items(1)->Caption()), "Kompanzasyon Rölesi No: 0000012001");
  EXPECT_EQ(merkez->Items(1)->ImageIndex(), 0);
  EXPECT_EQ(bar->GetGroup(1)->Items()->Items(0)->ImageIndex(), 3);
  EXPECT_EQ(bar->GetGroup(0)->SmallImages(), FrmAna->ImageList1);
}

TEST_F(EndToEnd, ClickingADeviceShowsItsValues) {
  LogIn();
  TRzGroupItem* relay = FrmAna->RzGroupBar1->GetGroup(0)->Items()->Items(1);
  ASSERT_TRUE(relay->OnClick());
  VD1KAL->Table().SetValue(1, 7, 99.0); // reset by the selection
  relay->OnClick()(relay);
  EXPECT_EQ(FrmAna->Edit111->Text(), "0000012001");
  EXPECT_EQ(FrmAna->CaptionOf("Sno"), "0000012001");
  EXPECT_EQ(CurrentSerial, 12001);
  EXPECT_EQ(VD1KAL->Table().Value(1, 7), -1.0);
  EXPECT_EQ(relay->FontColor(), clRed);
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblGiden->Caption()), "Lütfen bekleyin...");
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->AktifCihaz1->Caption()), "Aktif Cihaz: 0000012001");
  ASSERT_TRUE(PumpUntil([&] { return Count("enertum") == 1; }));
  ASSERT_TRUE(PumpUntil([] { return VD1KAL->Table().Value(1, 0) == 230.5; }));
  // The energy record marks the devices it names.
  EXPECT_TRUE(PumpUntil([&] { return relay->FontColor() == clBlue; }));
  Clock.Advance(1000);
  PumpPending();
  EXPECT_EQ(FrmAna->CaptionOf("V1"), "230,5");

  // A meter opens its tab and sends nothing; an empty click does nothing.
  TRzGroupItem* meter = FrmAna->RzGroupBar1->GetGroup(0)->Items()->Items(0);
  meter->OnClick()(meter);
  EXPECT_EQ(FrmAna->suiPageControl1->ActivePage(), FrmAna->suiTabSheet7);
  EXPECT_EQ(FrmAna->Edit111->Text(), "0000012009");
  EXPECT_EQ(CurrentSerial, 12001);
  EXPECT_EQ(meter->FontColor(), clRed);
  EXPECT_EQ(relay->FontColor(), clBlack);
  FrmAna->RzGroup1Items0Click(nullptr);
  EXPECT_EQ(FrmAna->Edit111->Text(), "0000012009");
  FrmAna->TimerPingTimer(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Count("ping") == 1; }));
  EXPECT_EQ(Count("enertum"), 1u);
}

TEST_F(EndToEnd, ADeviceRequestFillsTheReadoutsOnTheNextTick) {
  LogIn();
  FrmAna->Edit111->SetText("0000012001");
  CurrentSerial = 12001;
  FrmAna->SendRequest(TClientCommands::Enertum("0000012001"));
  ASSERT_TRUE(PumpUntil([] { return VD1KAL->Table().Value(1, 0) == 230.5; }));
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->Label2->Caption()), "12001 Nolu Cihaz Verileri");
  EXPECT_EQ(FrmAna->Shape1->Brush()->Color(), clLime); // the activity lamp after a chunk
  EXPECT_NE(FrmAna->CaptionOf("V1"), "230,5");         // shown by the next tick, not before
  Clock.Advance(1000);
  PumpPending();
  EXPECT_EQ(FrmAna->CaptionOf("V1"), "230,5");
  EXPECT_EQ(FrmAna->CaptionOf("V2"), "229,8");
  EXPECT_EQ(FrmAna->CaptionOf("V3"), "231,3");
  EXPECT_EQ(FrmAna->Shape1->Brush()->Color(), clWhite); // and back to rest within a second
}

TEST_F(EndToEnd, APingGoesEveryMinute) {
  LogIn();
  const size_t before = Count("ping");
  Clock.Advance(59999);
  PumpPending();
  EXPECT_EQ(Count("ping"), before);
  Clock.Advance(1);
  ASSERT_TRUE(PumpUntil([&] { return Count("ping") == before + 1; }));
  ASSERT_TRUE(PumpUntil([] { return FrmAna->LblMesaj->Caption() == "Pong"; }));
  EXPECT_EQ(Cp1254ToUtf8(FrmGiris->Status()), "Bağlantı Kuruldu");
  EXPECT_EQ(FrmGiris->RzProgressBar1->Percent(), 100);
  Clock.Advance(60000);
  EXPECT_TRUE(PumpUntil([&] { return Count("ping") == before + 2; }));
}

TEST_F(EndToEnd, ADroppedConnectionShowsItselfAndTheNextLoginWorks) {
  LogIn();
  WithSim([](TRelaySimulator& S) {
    S.DropConnection();
    return 0;
  });
  ASSERT_TRUE(PumpUntil([] { return !FrmAna->FLoggedIn; }));
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
            "operator kullanıcısının ana bilgisayarla bağlantısı kesildi");
  // The tray menu stays the connected one.
  EXPECT_EQ(FrmAna->RzTrayIcon1->PopupMenu(), FrmAna->PopupMenu1);
  // A device click while disconnected logs in again with the texts still in the login form;
  // the list comes again into the same groups.
  TRzGroupItem* relay = FrmAna->RzGroupBar1->GetGroup(0)->Items()->Items(1);
  relay->OnClick()(relay);
  EXPECT_TRUE(FrmAna->FLoggedIn);
  EXPECT_EQ(Count("enertum"), 0u);
  EXPECT_TRUE(PumpUntil([&] { return Count("kulsifre") == 2; }));
  ASSERT_TRUE(PumpUntil([] { return NameCount == 7; }));
  EXPECT_EQ(FrmAna->RzGroupBar1->GetGroupCount(), 2);
  EXPECT_EQ(FrmAna->RzGroupBar1->GetGroup(0)->Items()->Count(), 2);
}

TEST_F(EndToEnd, AnInputAlarmReachesTheLamps) {
  LogIn();
  WithSim([](TRelaySimulator& S) {
    S.RaiseInputAlarm("0000012001", 5);
    return 0;
  });
  ASSERT_TRUE(PumpUntil([] { return frmuyari->Label5->Caption() == "devrede"; }));
  EXPECT_EQ(FrmAna->Shape2->Brush()->Color(), clGreen);
  EXPECT_EQ(frmuyari->Shape9->Brush()->Color(), clRed);
  EXPECT_EQ(frmuyari->Shape1->Brush()->Color(), clGreen);
  EXPECT_EQ(frmuyari->Shape2->Brush()->Color(), clRed);
  EXPECT_EQ(frmuyari->Label6->Caption(), "");
  EXPECT_FALSE(frmuyari->Visible()); // the warning box is unchecked
  EXPECT_FALSE(frmuyari->Horn().Sounding()) << "no horn for a hidden window";
  // With the box checked the window shows and the horn starts.
  FrmAna->chkinpuuyari->SetChecked(true);
  WithSim([](TRelaySimulator& S) {
    S.RaiseInputAlarm("0000012001", 2);
    return 0;
  });
  ASSERT_TRUE(PumpUntil([] { return frmuyari->Visible(); }));
  EXPECT_TRUE(frmuyari->Horn().Sounding());
  EXPECT_EQ(frmuyari->Label5->Caption(), "");
  EXPECT_EQ(frmuyari->Label6->Caption(), "devrede");
}

TEST_F(EndToEnd, TheMainFormAfterLoginOnTheDisplay) {
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the main form is not shown on a display";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed. Leaks of the client itself are checked by the headless tests.
  __lsan::ScopedDisabler systemLibraries;
#endif
  AnsiString error;
  std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
  ASSERT_TRUE(backend) << error;
  SetUserBackend(std::move(backend));
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  LogIn();
  TRzGroupItem* relay = FrmAna->RzGroupBar1->GetGroup(0)->Items()->Items(1);
  relay->OnClick()(relay);
  ASSERT_TRUE(PumpUntil([] { return VD1KAL->Table().Value(1, 0) == 230.5; }));
  FrmAna->suiPageControl1->SetActivePage(FrmAna->suiTabSheet1);
  Clock.Advance(1000); // one refresh; the activity lamp back at rest
  PumpPending();
  ASSERT_EQ(FrmAna->CaptionOf("V1"), "230,5");
  LeaveResourceDir();
  ExpectWindowMatchesGolden(FrmAna->Handle(), "analyser_page.png");
  FrmAna->Hide();
  PumpPending();
  SetUserBackend(nullptr);
}

TEST_F(EndToEnd, ADeviceClickLogsInAgainEachTimeTheServerComesBackOnItsPort) {
  LogIn();
  const Word port = Sim->Port();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The server goes away and comes back on the same port. Every third time it goes with a
    // record of the client unread, so the system resets the connection instead of closing it:
    // the client's next read fails rather than ending.
    WithSim([&](TRelaySimulator& S) {
      if (round % 3 == 2) {
        FrmAna->TimerPingTimer(nullptr);
        std::this_thread::yield();
      }
      S.Stop();
      S.Start(port);
      return 0;
    });
    // Every other round the click comes before the client has seen the old connection close.
    if (round % 2 == 0) {
      ASSERT_TRUE(PumpUntil([] { return !FrmAna->FLoggedIn; }));
      // A connection that stood and broke is a cut connection, however it broke.
      EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
                "operator kullanıcısının ana bilgisayarla bağlantısı kesildi");
    }
    FrmAna->LblMesaj->SetCaption("");
    const size_t logins = Count("kulsifre");
    TRzGroupItem* relay = FrmAna->RzGroupBar1->GetGroup(0)->Items()->Items(1);
    relay->OnClick()(relay); // logged out: the click logs in again (and empties the list)
    PumpPending();
    EXPECT_NE(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
              "Bağlantı Hatası. Bağlantınızı kontrol edin.");
    if (!FrmAna->FLoggedIn) {
      // The click went out on the old connection; the one after it logs in.
      relay = FrmAna->RzGroupBar1->GetGroup(0)->Items()->Items(1);
      relay->OnClick()(relay);
    }
    ASSERT_TRUE(FrmAna->FLoggedIn);
    ASSERT_TRUE(PumpUntil([&] { return Count("kulsifre") == logins + 1; }));
    ASSERT_TRUE(PumpUntil([] { return FrmAna->RzGroupBar1->GetGroup(0)->Items()->Count() == 2; }));
  }
}

// A short soak: many device requests answered by the simulator over loopback. Once the
// communications log and the device data form's diagnostic memo hold their last lines, more
// replies add nothing to keep: both stay at their bounds, and the heap grows by less than a
// byte for every twenty bytes the replies brought (both kept every reply before).
TEST_F(EndToEnd, ManyRepliesLeaveTheLogAtItsBoundAndTheHeapFlat) {
  LogIn();
  FrmAna->Edit111->SetText("0000012001");
  CurrentSerial = 12001;
  TStrings* log = Frmhaberlesme->ListBox1->Items();
  size_t received = 0; // the bytes of the replies' chunks, as the log shows them
  const auto reply = [&] {
    VD1KAL->Table().SetValue(1, 0, -1.0);
    FrmAna->SendRequest(TClientCommands::Enertum("0000012001"));
    if (!PumpUntil([] { return VD1KAL->Table().Value(1, 0) == 230.5; })) return false;
    received += log->Strings(log->Count() - 1).size();
    return true;
  };
  const int kept = TFrmhaberlesme::MaxLogLines;
  while (log->Count() < kept) ASSERT_TRUE(reply());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(reply()); // whatever grows once on the way is grown
  // The simulator serves in this process and keeps every word it was sent: its record's growth
  // (a doubling can land in a window) is the test's, not the client's.
  const auto record = [&] {
    return (long long)WithSim([](TRelaySimulator& S) { return S.ReceivedWords().capacity(); }) *
           (long long)sizeof(AnsiString);
  };
  // Two windows of replies: what the client keeps of each reply grows the heap in both, while a
  // one-off step (a cache or pool of the libraries under it that a busy machine fills later than
  // a quiet one) lands in one at most.
  constexpr int Replies = 200;
  long long grown[2];
  for (long long& g : grown) {
    received = 0;
    const long long recordBefore = record();
    const size_t before = HeapInUse();
    for (int i = 0; i < Replies; ++i) ASSERT_TRUE(reply());
    g = (long long)HeapInUse() - (long long)before - (record() - recordBefore);
  }
  EXPECT_EQ(log->Count(), kept);
  EXPECT_EQ(VD1KAL->Memo3->Lines()->Count(), TVD1KAL::MaxDiagnosticLines);
  EXPECT_LT(std::min(grown[0], grown[1]), (long long)(received / 20))
      << Replies << " replies of " << received << " bytes in each window; grown " << grown[0]
      << " and " << grown[1];
}

// A relay sending bytes without pause and without any terminator: every chunk is whatever the
// socket had waiting. The communications log keeps a cut of each chunk, the parser keeps no
// frame longer than a record can be, and a readout stops at its bound: once the stream stops,
// the client holds a few megabytes more than before, not the stream.
TEST_F(EndToEnd, AnEndlessFrameLeavesTheClientWithinAFewMegabytesOfItsSize) {
  LogIn();
  TStrings* log = Frmhaberlesme->ListBox1->Items();
  const AnsiString pong = BuildServerRecord(TServerRecord::Pong, {});
  // Sends the front, then Bytes of a frame that never ends, then "pong"; returns once the client
  // has read all of it.
  const auto flood = [&](const AnsiString& Front, size_t Bytes) {
    FrmAna->LblMesaj->SetCaption("");
    WithSim([&](TRelaySimulator& S) { S.SendRaw(Front); });
    AnsiString frame; // device frame bytes, as "enerjial" carries them
    while (frame.size() < 64 * 1024) frame += "123456789$";
    for (size_t sent = 0; sent < Bytes; sent += frame.size()) {
      WithSim([&](TRelaySimulator& S) { S.SendRaw(frame); });
      if (!PumpUntil(
              [&] { return WithSim([](TRelaySimulator& S) { return S.QueuedBytes(); }) == 0; }))
        return false;
    }
    WithSim([&](TRelaySimulator& S) { S.SendRaw(pong); });
    return PumpUntil([] { return FrmAna->LblMesaj->Caption() == "Pong"; });
  };
  ASSERT_TRUE(flood("", 1 << 20)); // whatever grows once on the way is grown
  struct {
    const char* Name;
    AnsiString Front;
  } cases[] = {{"bytes alone", ""},
               {"after a device record's word", "cihazlar"},
               {"after a readout's word", "sayacal000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t before = HeapInUse();
    constexpr size_t Flood = 12u << 20; // three times the growth allowed
    ASSERT_TRUE(flood(c.Front, Flood));
    const long long grown = (long long)HeapInUse() - (long long)before;
    EXPECT_LT(grown, 4ll << 20) << Flood << " bytes sent";
    EXPECT_LE(log->Count(), TFrmhaberlesme::MaxLogLines);
    // A long chunk's line holds its first bytes and says how long the chunk was.
    size_t longest = 0, kept = 0;
    for (int i = 0; i < log->Count(); ++i) {
      longest = std::max(longest, log->Strings(i).size());
      kept += log->Strings(i).size();
    }
    EXPECT_LT(longest, TFrmhaberlesme::MaxLogChunkBytes + 80);
    EXPECT_LE(kept, TFrmhaberlesme::MaxLogBytes);
    bool cut = false;
    for (int i = 0; i < log->Count() && !cut; ++i)
      cut = Cp1254ToUtf8(log->Strings(i)).find(" ... (kesildi, tamamı ") != std::string::npos;
    EXPECT_TRUE(cut) << "no chunk was longer than a line keeps";
    EXPECT_LE(FrmAna->Memo3->Text().size(), TReplyParser::MaxReadoutBytes + 2);
  }
}
