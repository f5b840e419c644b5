/*
 * Drives TMediaPlayer through open, play, stop, rewind and close against a device that records its
 * requests, under a clock moved by hand, so positions and start frames can be checked exactly. The
 * end of a play goes from the recorder to the player and reaches the OnNotify handler when
 * CheckSynchronize runs, so the notification log is read after that call. Opening reports too, and
 * tests that want only the play's report clear the log or turn the open's report off first. The
 * last two tests do without the recorder, using a silent device and the beep log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/media/MMSystem.h"
#include "platform/media/MPlayer.h"
#include "platform/media/SoundRecorder.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Threads.h"
#include "tests/platform/media/WaveTestData.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// Collects the notifications a player delivers.
class TNotifyLog : public TObject {
public:
  explicit TNotifyLog(TMediaPlayer* P) : Player(P) {
    // The player keeps a handler bound to this object, so the log has to live for as long as
    // notifications can arrive.
    P->SetOnNotify(MakeEvent<&TNotifyLog::Notified>(this));
  }
  void Notified(TObject* Sender) {
    EXPECT_EQ(Sender, Player);
    Values.push_back(Player->NotifyValue());
    // Read inside the handler, to show that the player has already changed mode by the time it
    // reports.
    ModeAtNotify = Player->Mode();
  }
  TMediaPlayer* Player;
  std::vector<TMPNotifyValues> Values;
  TMPModes ModeAtNotify = mpNotReady;
};

// A player over the recording device and the manual clock, with a one-second wave.
class MediaPlayerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // 8000 frames at 8000 Hz last 1000 ms, so one millisecond is 8 frames in the checks below.
    WriteFileBytes(Dir.File("horn.wav"), MakeWave({1, 1, 8000, 16}, Ramp16(8000, 1)));
    Player.SetFileName(Dir.File("horn.wav"));
  }
  // Members are built in this order and destroyed in reverse: the clock and the recorder exist
  // before the player and outlive it, and Log comes last because it takes the player's address.
  TManualClockScope Clock;
  TSoundRecorder Recorder;
  TempDir Dir;
  TMediaPlayer Player{nullptr};
  TNotifyLog Log{&Player};
};

TEST_F(MediaPlayerFixture, PlaysInTheBackgroundAndNotifiesAtTheEnd) {
  Player.Open();
  // Delivers the report of the open, so that it can be cleared before the play.
  CheckSynchronize();
  EXPECT_EQ(Player.Mode(), mpStopped);
  EXPECT_EQ(Player.Length(), 1000u);
  Log.Values.clear(); // the open's own report

  Player.Play();
  EXPECT_EQ(Player.Mode(), mpPlaying);
  Clock.Advance(250);
  EXPECT_EQ(Player.Position(), 250u);
  // FinishDue ends the plays whose time is up and returns how many there were; at 250 of 1000 ms
  // there are none.
  EXPECT_EQ(Recorder.FinishDue(), 0u);
  Clock.Advance(750);
  EXPECT_EQ(Recorder.FinishDue(), 1u);
  CheckSynchronize();
  EXPECT_EQ(Log.Values, std::vector<TMPNotifyValues>{nvSuccessful});
  EXPECT_EQ(Log.ModeAtNotify, mpStopped);
  EXPECT_EQ(Player.Position(), 1000u);

  auto events = Recorder.Events();
  ASSERT_EQ(Recorder.Actions(), "Open Play");
  EXPECT_EQ(events[1].Tick - events[0].Tick, 0u);
  EXPECT_EQ(events[1].FromFrame, 0u);
}

TEST_F(MediaPlayerFixture, AutoRewindPlaysAgainFromTheStart) {
  struct Case {
    bool AutoRewind;
    Cardinal ExpectedFrom; // first frame of the second play
  };
  // Frame 8000 is one past the last, so without rewinding the second play starts at the end of the
  // wave.
  for (Case c : {Case{true, 0}, Case{false, 8000}}) {
    SCOPED_TRACE(c.AutoRewind);
    Player.SetAutoRewind(c.AutoRewind);
    Player.Open();
    Player.Play();
    // Ends the play without moving the clock.
    Recorder.FinishAll();
    CheckSynchronize();
    EXPECT_EQ(Player.Position(), Player.Length());
    Recorder.ClearEvents();
    Player.Play();
    auto events = Recorder.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].FromFrame, c.ExpectedFrom);
    Player.Close();
  }
}

TEST_F(MediaPlayerFixture, InterruptedPlayReportsSupersededOrAborted) {
  struct Case {
    const char* Name;
    std::function<void(TMediaPlayer&)> Interrupt;
    std::vector<TMPNotifyValues> Expected; // after Play
  };
  // A play cut short reports nvSuperseded when the next command asks for its own report, and
  // nvAborted when it does not. The nvSuccessful that follows belongs to the interrupting command:
  // at once for Stop, and after FinishAll for the second play.
  const Case cases[] = {
      {"stop asking for a report", [](TMediaPlayer& P) { P.Stop(); }, {nvSuperseded, nvSuccessful}},
      {"stop without a report",
       [](TMediaPlayer& P) {
         P.SetNotify(false);
         P.Stop();
       },
       {nvAborted}},
      {"reopening",
       [](TMediaPlayer& P) {
         P.SetNotify(false);
         P.Open();
       },
       {nvAborted}},
      {"playing again", [](TMediaPlayer& P) { P.Play(); }, {nvSuperseded, nvSuccessful}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // SetNotify(false) holds for the next command only. Here it silences Open, while the Play
    // after it still reports; without it the open's report would land in the log.
    Player.SetNotify(false);
    Player.Open();
    Player.Play();
    Clock.Advance(100);
    c.Interrupt(Player);
    CheckSynchronize();
    // A play that ended early never reports success later.
    Recorder.FinishAll();
    CheckSynchronize();
    EXPECT_EQ(Log.Values, c.Expected);
    Log.Values.clear();
    Player.SetNotify(false);
    Player.Close();
  }
}

TEST_F(MediaPlayerFixture, StopKeepsPositionAndRewindGoesToTheStart) {
  Player.Open();
  Player.Play();
  Clock.Advance(400);
  Player.Stop();
  // Time passes while the player is stopped, and the position must not follow it.
  Clock.Advance(400);
  EXPECT_EQ(Player.Mode(), mpStopped);
  EXPECT_EQ(Player.Position(), 400u);
  Player.Play();
  // 400 ms at 8 frames each is frame 3200.
  EXPECT_EQ(Recorder.Events().back().FromFrame, 3200u);
  Player.Rewind();
  EXPECT_EQ(Player.Position(), 0u);
  Player.SetPosition(5000);
  EXPECT_EQ(Player.Position(), 1000u); // clipped to the length
}

TEST_F(MediaPlayerFixture, OpenAndCommandErrors) {
  struct Case {
    const char* Name;
    std::function<void(TMediaPlayer&)> Call;
  };
  WriteFileBytes(Dir.File("bad.wav"), "RIFF\x04\0\0\0WAVE");
  std::string missing = Dir.File("none.wav"), bad = Dir.File("bad.wav");
  const Case cases[] = {
      {"missing file",
       [&](TMediaPlayer& P) {
         P.SetFileName(missing);
         P.Open();
       }},
      {"malformed file",
       [&](TMediaPlayer& P) {
         P.SetFileName(bad);
         P.Open();
       }},
      {"no file name",
       [](TMediaPlayer& P) {
         P.SetFileName("");
         P.Open();
       }},
      {"video device",
       [](TMediaPlayer& P) {
         P.SetDeviceType(dtAVIVideo);
         P.Open();
       }},
      {"play while closed", [](TMediaPlayer& P) { P.Play(); }},
      {"stop while closed", [](TMediaPlayer& P) { P.Stop(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMediaPlayer p(nullptr);
    // Every case starts from a playable file, so the error can only come from what the case itself
    // changes or calls.
    p.SetFileName(Dir.File("horn.wav"));
    EXPECT_THROW(c.Call(p), EMCIDeviceError);
    EXPECT_EQ(p.Mode(), mpNotReady);
    EXPECT_EQ(p.Length(), 0u);
  }
  // A failed open leaves the earlier file closed, not half open.
  Player.Open();
  Player.SetFileName(missing);
  EXPECT_THROW(Player.Open(), EMCIDeviceError);
  EXPECT_EQ(Player.Mode(), mpNotReady);
  EXPECT_THROW(Player.Play(), EMCIDeviceError);
}

TEST_F(MediaPlayerFixture, ReportOfAFreedPlayerIsDropped) {
  auto* p = new TMediaPlayer(nullptr);
  TNotifyLog log(p);
  p->SetFileName(Dir.File("horn.wav"));
  p->Open();
  p->Play();
  log.Values.clear(); // the open's report
  // The device's end report is handed over from another thread, then the player goes.
  std::thread([&] { Recorder.FinishAll(); }).join();
  delete p;
  CheckSynchronize(); // must not reach the freed player
  EXPECT_TRUE(log.Values.empty());
}

// The player as a form loads it: published properties set by name, then Loaded.
class TLoadedPlayer : public TMediaPlayer {
public:
  using TMediaPlayer::Loaded;
  using TMediaPlayer::TMediaPlayer;
};

TEST_F(MediaPlayerFixture, AutoOpenWhenLoadedFromAForm) {
  for (bool autoOpen : {false, true}) {
    SCOPED_TRACE(autoOpen);
    // The recorder is shared by both rounds, so the first round's actions are dropped.
    Recorder.ClearEvents();
    TLoadedPlayer p(nullptr);
    SetStrProp(&p, "FileName", Dir.File("horn.wav"));
    SetEnumProp(&p, "DeviceType", "dtWaveAudio");
    SetOrdProp(&p, "AutoOpen", autoOpen);
    // The file is opened from here and not from the property setters, which a form may call in any
    // order.
    p.Loaded();
    EXPECT_EQ(p.Mode(), autoOpen ? mpStopped : mpNotReady);
    EXPECT_EQ(Recorder.Actions(), autoOpen ? "Open" : "");
  }
}

TEST(SilentSoundDevice, KeepsTheTimingOfTheWave) {
  TempDir dir;
  WriteFileBytes(dir.File("short.wav"), MakeWave({1, 1, 8000, 8}, Ramp8(400))); // 50 ms
  // The factory is global, so the earlier one is kept and put back at the end, after the inner
  // block has destroyed the player.
  auto previous = SetSoundDeviceFactory([] { return CreateSilentSoundDevice(); });
  {
    TMediaPlayer p(nullptr);
    TNotifyLog log(&p);
    p.SetFileName(dir.File("short.wav"));
    // Silences the open, so the first value in the log is the end of the play.
    p.SetNotify(false);
    p.Open();
    p.Play();
    // No manual clock is in force, so the test has to pump until the report arrives.
    EXPECT_TRUE(PumpUntil([&] { return !log.Values.empty(); }));
    EXPECT_EQ(log.Values, std::vector<TMPNotifyValues>{nvSuccessful});
    EXPECT_EQ(p.Position(), 50u);
  }
  SetSoundDeviceFactory(std::move(previous));
}

TEST(Beeps, AreCounted) {
  ResetBeepLog();
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_TRUE(Beep(440, 100));
  EXPECT_FALSE(Beep(20, 100)); // below the audible range the call refuses
  TBeepLog log = BeepLog();
  EXPECT_EQ(log.MessageBeeps, 1u);
  EXPECT_EQ(log.LastType, MB_ICONEXCLAMATION);
  // The refused call leaves no trace: the count stays at 1 and the last frequency is still 440.
  EXPECT_EQ(log.Beeps, 1u);
  EXPECT_EQ(log.LastFreq, 440u);
}

} // namespace
