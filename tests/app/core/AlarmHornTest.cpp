// The warning window's horn on the manual clock, played into the media layer's recording
// device, which logs every open and play with its tick.

#include <gtest/gtest.h>

#include <unistd.h>

#include "app/core/AlarmHorn.h"
#include "platform/media/MPlayer.h"
#include "platform/media/SoundRecorder.h"
#include "platform/rtl/Clock.h"
#include "tests/platform/media/WaveTestData.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// The current directory for the scope (the horn looks for its file there).
struct TInDirectory {
  std::string Previous;
  explicit TInDirectory(const std::string& Dir) {
    char buf[4096];
    Previous = ::getcwd(buf, sizeof buf) ? buf : ".";
    EXPECT_EQ(::chdir(Dir.c_str()), 0);
  }
  ~TInDirectory() { (void)!::chdir(Previous.c_str()); }
};

class AlarmHornTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A one-second horn.
    WriteFileBytes(Dir.File("AirHornL.wav"), MakeWave({1, 1, 8000, 16}, Ramp16(8000, 1)));
    Player.SetFileName("AirHornL.wav");
    Player.SetAutoEnable(false); // as stored on the form
  }
  // Moves the clock in steps, running the loop's timers and ending finished plays as it goes.
  void Run(UInt64 Ms) {
    for (UInt64 t = 0; t < Ms; t += 100) {
      Clock.Advance(100);
      PumpPending();
      Recorder.FinishDue();
    }
    PumpPending();
  }
  // The ticks (relative to Start) at which a play began.
  std::vector<UInt64> Plays(UInt64 Start) const {
    std::vector<UInt64> t;
    for (auto& e : Recorder.Events())
      if (e.Action == "Play") t.push_back(e.Tick - Start);
    return t;
  }

  TManualClockScope Clock;
  TSoundRecorder Recorder;
  TempDir Dir;
  TInDirectory Here{Dir.Path()};
  TMediaPlayer Player{nullptr};
};

} // namespace

TEST_F(AlarmHornTest, SoundsEveryTwoAndAHalfSecondsWhileShownAndStopsWhenClosed) {
  TAlarmHorn horn(Player);
  EXPECT_TRUE(Player.AutoOpen() && Player.AutoEnable() && Player.AutoRewind())
      << "the file is here: the player opens, enables and rewinds on its own";
  const UInt64 start = GetTickCount64();
  horn.Alarm();
  horn.SetWindowShown(true);
  EXPECT_TRUE(horn.Sounding());
  Run(10000);
  EXPECT_EQ(Plays(start), (std::vector<UInt64>{2500, 5000, 7500, 10000}));
  EXPECT_EQ(
      Recorder.Events().front().FileName.substr(Recorder.Events().front().FileName.size() - 12),
      "AirHornL.wav");

  horn.WindowClosed();
  EXPECT_FALSE(horn.Sounding());
  Recorder.ClearEvents();
  Run(10000);
  EXPECT_TRUE(Plays(0).empty()) << "closing the window stops the horn";

  // The next alarm restarts it.
  const UInt64 again = GetTickCount64();
  horn.Alarm();
  horn.SetWindowShown(true);
  Run(5000);
  EXPECT_EQ(Plays(again), (std::vector<UInt64>{2500, 5000}));
}

TEST_F(AlarmHornTest, AHiddenWindowNeverSounds) {
  TAlarmHorn horn(Player);
  horn.Alarm(); // the check box is off: the window is not shown
  Run(10000);
  EXPECT_FALSE(horn.Sounding());
  EXPECT_EQ(Recorder.Actions(), "");
  horn.SetWindowShown(true);
  const UInt64 shown = GetTickCount64();
  Run(2500);
  EXPECT_EQ(Plays(shown), std::vector<UInt64>{2500}) << "it sounds once the window shows";
  horn.SetWindowShown(false); // hidden without being closed
  Recorder.ClearEvents();
  Run(10000);
  EXPECT_EQ(Recorder.Actions(), "");
}

TEST_F(AlarmHornTest, WithoutTheFileTheWindowIsSilent) {
  ASSERT_EQ(::unlink(Dir.File("AirHornL.wav").c_str()), 0);
  TAlarmHorn horn(Player);
  EXPECT_FALSE(Player.AutoEnable());
  horn.Alarm();
  horn.SetWindowShown(true);
  Run(6000);
  EXPECT_TRUE(horn.Sounding());
  EXPECT_EQ(Recorder.Actions(), "");
}

TEST_F(AlarmHornTest, AFileThatWillNotPlayIsDropped) {
  WriteFileBytes(Dir.File("AirHornL.wav"), "not a wave");
  TAlarmHorn horn(Player);
  horn.Alarm();
  horn.SetWindowShown(true);
  Run(6000); // each blast fails inside the player; nothing leaves the timer
  EXPECT_TRUE(horn.Sounding());
  EXPECT_EQ(Plays(0).size(), 0u);
}
