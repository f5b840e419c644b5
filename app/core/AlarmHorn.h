#pragma once
// The horn of the warning window: "AirHornL.wav" from the current directory, played through the
// window's media player every 2.5 seconds while an alarm stands and the window is shown. A
// hidden window never sounds, so a horn nobody can see is never left running; closing the
// window ends the alarm until the next one.
//
// The warning window Tfrmuyari drives it, one call per event (its Timer1 stays disabled: the
// horn keeps its own timer):
//   FormCreate           Horn = std::make_unique<TAlarmHorn>(*MediaPlayer1)
//   "input" record       Horn->Alarm() (and, when chkinpuuyari is checked, Show())
//   FormShow / FormHide  Horn->SetWindowShown(true) / Horn->SetWindowShown(false)
//   FormClose            Horn->WindowClosed()
//
// Its timer is a window timer of the GUI thread's message loop, on the process clock.

#include "platform/rtl/System.h"
#include "platform/user/Messages.h"

class TMediaPlayer;

class TAlarmHorn : public TObject {
public:
  static constexpr UINT IntervalMs = 2500;
  static AnsiString FileName() { return "AirHornL.wav"; }

  // When the horn's file is in the current directory, the player opens, enables and rewinds on
  // its own (AutoOpen, AutoEnable, AutoRewind).
  explicit TAlarmHorn(TMediaPlayer& Player);
  ~TAlarmHorn() override;
  TAlarmHorn(const TAlarmHorn&) = delete;
  TAlarmHorn& operator=(const TAlarmHorn&) = delete;

  // An input changed: the horn is wanted until the window is closed.
  void Alarm();
  void SetWindowShown(bool Shown);
  void WindowClosed();
  // The horn's timer runs: an alarm stands and the window is shown.
  bool Sounding() const { return FTimerOn; }

  // One blast: when the file is in the current directory, opens the player's device and plays
  // it from the start. The player's failures are dropped: the window works silently.
  void Blast();

private:
  void Update();
  void WndProc(TMessage& Msg);

  TMediaPlayer& FPlayer;
  HWND FWindow = nullptr;
  bool FWanted = false, FShown = false, FTimerOn = false;
};
