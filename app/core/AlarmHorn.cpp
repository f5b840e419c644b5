/*
 * Drives the horn from two flags: an alarm is wanted, and the window is shown. Each event sets its
 * flags and calls Update, which alone starts or stops the timer; a tick reaches WndProc and plays
 * one blast.
 */
#include "app/core/AlarmHorn.h"

#include "platform/media/MPlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinUser.h"

namespace {
constexpr UINT_PTR HornTimer = 1;

bool HornFileHere() { return FileExists(GetCurrentDir() + "/" + TAlarmHorn::FileName()); }
} // namespace

TAlarmHorn::TAlarmHorn(TMediaPlayer& Player) : FPlayer(Player) {
  FWindow = AllocateHWnd(MakeEvent<&TAlarmHorn::WndProc>(this));
  if (HornFileHere()) {
    FPlayer.SetAutoOpen(true);
    FPlayer.SetAutoEnable(true);
    FPlayer.SetAutoRewind(true);
  }
}

TAlarmHorn::~TAlarmHorn() { DeallocateHWnd(FWindow); }

void TAlarmHorn::Alarm() {
  FWanted = true;
  Update();
}

void TAlarmHorn::SetWindowShown(bool Shown) {
  FShown = Shown;
  Update();
}

void TAlarmHorn::WindowClosed() {
  FWanted = false;
  FShown = false;
  Update();
}

void TAlarmHorn::Update() {
  const bool on = FWanted && FShown;
  // An alarm while the timer runs must not call SetTimer again: that would restart the 2.5
  // seconds, and alarms coming faster than that would keep putting the blast off.
  if (on == FTimerOn) return;
  FTimerOn = on;
  if (on) SetTimer(FWindow, HornTimer, IntervalMs, nullptr);
  else KillTimer(FWindow, HornTimer);
}

void TAlarmHorn::Blast() {
  if (!HornFileHere()) return;
  try {
    FPlayer.Open();
    FPlayer.Play();
  } catch (const Exception&) {
    // No sound device, or a file that will not play: the window goes on without its horn.
  }
}

void TAlarmHorn::WndProc(TMessage& Msg) {
  if (Msg.Msg == WM_TIMER && Msg.WParam == HornTimer) {
    // A tick already queued can still arrive after KillTimer; the flag keeps it silent.
    if (FTimerOn) Blast();
    return;
  }
  Msg.Result = DefWindowProc(FWindow, Msg.Msg, Msg.WParam, Msg.LParam);
}
