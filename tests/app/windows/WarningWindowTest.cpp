// The warning window against the relay simulator: an "input" record shows it with the device,
// the lamps and the texts of the inputs; the horn plays into the media layer's recording device
// every 2.5 virtual seconds while the window is shown, stops when it is closed, and never sounds
// for a hidden window. And the window's picture.

#include "WindowsFixture.h"
#include "app/core/AlarmHorn.h"
#include "controls/meters/VrScrollText.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Clock.h"

namespace {
const char* const Scenario = R"(device 0000012001 KVR418 1 merkez Kompanzasyon Rölesi
)";

class WarningWindow : public WindowsFixture {
protected:
  // The simulator raises the alarm; returns once the window has it.
  void RaiseAlarm(Integer State) {
    frmuyari->Label5->SetCaption("?");
    WithSim([&](TRelaySimulator& S) {
      S.RaiseInputAlarm("0000012001", State);
      return 0;
    });
    ASSERT_TRUE(PumpUntil([] { return frmuyari->Label5->Caption() != "?"; }));
  }
};
} // namespace

TEST_F(WarningWindow, AnInputRecordShowsTheDeviceAndItsInputs) {
  Connect(Scenario);
  FrmAna->chkinpuuyari->SetChecked(true);
  struct Case {
    Integer State;
    bool On[4];
  } cases[] = {{5, {true, false, true, false}},
               {10, {false, true, false, true}},
               {0, {false, false, false, false}},
               {15, {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.State);
    RaiseAlarm(c.State);
    EXPECT_TRUE(frmuyari->Visible());
    EXPECT_EQ(Cp1254ToUtf8(frmuyari->label1->Caption()),
              "0000012001 serinolu cihazda \rinput durumu değişme alarmı");
    TShape* lamps[4] = {frmuyari->Shape9, frmuyari->Shape1, frmuyari->Shape2, frmuyari->Shape3};
    TLabel* texts[4] = {frmuyari->Label5, frmuyari->Label6, frmuyari->Label7, frmuyari->Label8};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(lamps[k]->Brush()->Color(), c.On[k] ? clRed : clGreen) << "input " << k + 1;
      EXPECT_EQ(texts[k]->Caption(), c.On[k] ? "devrede" : "") << "input " << k + 1;
    }
    EXPECT_EQ(FrmAna->Shape2->Brush()->Color(), clGreen);
  }
}

TEST_F(WarningWindow, TheHornPlaysEveryTwoAndAHalfSecondsWhileShownAndStopsWhenClosed) {
  Connect(Scenario);
  FrmAna->chkinpuuyari->SetChecked(true);
  RaiseAlarm(1);
  const UInt64 start = GetTickCount64();
  ASSERT_TRUE(frmuyari->Visible());
  EXPECT_FALSE(frmuyari->Timer1->Enabled()) << "the horn keeps its own timer";
  Run(10000);
  EXPECT_EQ(Plays(start), (std::vector<UInt64>{2500, 5000, 7500, 10000}));
  ASSERT_FALSE(Recorder.Events().empty());
  const AnsiString file = Recorder.Events().front().FileName;
  EXPECT_EQ(file.substr(file.size() - 12), "AirHornL.wav");

  frmuyari->Button1Click(frmuyari->Button1); // "Kapat"
  EXPECT_FALSE(frmuyari->Visible());
  Recorder.ClearEvents();
  Run(10000);
  EXPECT_TRUE(Plays(start).empty()) << "closing the window stops the horn";

  RaiseAlarm(2); // the next record starts it again
  const UInt64 again = GetTickCount64();
  Run(5000);
  EXPECT_EQ(Plays(again), (std::vector<UInt64>{2500, 5000}));
  frmuyari->Close(); // the close box, as "Kapat"
  Recorder.ClearEvents();
  Run(5000);
  EXPECT_TRUE(Plays(again).empty());
}

TEST_F(WarningWindow, NoHornForAHiddenWindow) {
  Connect(Scenario);
  // The box unchecked: the lamps are set, the window stays hidden and silent.
  RaiseAlarm(3);
  EXPECT_FALSE(frmuyari->Visible());
  EXPECT_EQ(frmuyari->Label6->Caption(), "devrede");
  Run(10000);
  EXPECT_TRUE(Recorder.Events().empty());
  EXPECT_FALSE(frmuyari->Horn().Sounding());

  // Shown afterwards by the next record with the box checked; hidden again, it falls silent.
  FrmAna->chkinpuuyari->SetChecked(true);
  RaiseAlarm(3);
  const UInt64 start = GetTickCount64();
  Run(2500);
  EXPECT_EQ(Plays(start), (std::vector<UInt64>{2500}));
  frmuyari->Hide();
  Recorder.ClearEvents();
  Run(10000);
  EXPECT_TRUE(Recorder.Events().empty());
}

TEST_F(WarningWindow, ThePicture) {
  frmuyari->label1->SetThreaded(false); // ticks of the loop's timer: one pixel each, in step
  frmuyari->InputAlarm("0000012001", "5", true);
  for (int i = 0; i < 250; ++i) {
    Clock.Advance(50);
    PumpPending();
  }
  frmuyari->label1->SetActive(false); // the text stands still for the picture
  PumpPending();
  LeaveResourceDir();
  ExpectWindowMatchesGolden(frmuyari->Handle(), "warning_window.png");
  frmuyari->Close();
}
