#pragma once
// The timer of the meter library: OnTimer every Interval milliseconds, either from a worker
// thread of its own (ttThread) or from a window timer of a hidden utility window (ttSystem).
//
// Thread mode: the worker waits on an auto-reset event with the interval as time-out; each
// time-out is a tick, delivered on the GUI thread through a synchronised call (SyncEvent, the
// default) or run on the worker itself. The worker is paused cooperatively: it finishes the
// wait in progress and then waits on its event without a time-out until it runs again or is
// stopped; it is never halted at an arbitrary point (where it might hold a lock). A new
// interval takes effect from the next wait. Stopping signals the event, so a wait in progress
// ends at once, and the timer waits until the worker has ended.
//
// Lifecycle: nothing exists until the first UpdateTimer (a setter, or Loaded); the worker or
// window then stays until the type changes or the timer is destroyed. Setting Enabled false
// leaves the schedule running: the ticks then do nothing.
//
// Threads: every member is called on the GUI thread. With SyncEvent off, OnTimer runs on the
// worker and must do its own locking; an exception it raises is still reported on the GUI
// thread.

#include <atomic>
#include <memory>

#include "controls/meters/VrControls.h"

enum TVrTimerType { ttThread, ttSystem };
DECLARE_ENUM_TYPEINFO(TVrTimerType, ttThread, ttSystem)

// "No timer resources left."
extern const TResStringRec SVrNoTimerResources;

class TVrTimerThread;

class TVrTimer : public TVrComponent {
  DECLARE_CLASS(TVrTimer, TVrComponent)
public:
  explicit TVrTimer(TComponent* AOwner);
  ~TVrTimer() override;
  void Loaded() override;

  bool Enabled() const { return FEnabled; }
  // True (re)starts the schedule; false only silences the ticks.
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  // 0 stops the ticking.
  void SetInterval(Cardinal Value);
  bool SyncEvent() const { return FSyncEvent; }
  void SetSyncEvent(bool Value) { FSyncEvent = Value; }
  TVrTimerType TimerType() const { return FTimerType; }
  void SetTimerType(TVrTimerType Value);
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority Value);
  // Assigning it starts nothing: set Enabled, Interval or TimerType afterwards.
  TNotifyEvent OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value) { FOnTimer = Value; }

protected:
  // One tick: OnTimer when enabled; an exception it raises is reported through the
  // application's exception handler and does not leave Timer.
  virtual void Timer();

private:
  friend class TVrTimerThread;
  void UpdateTimer();
  void AllocateTimer();
  void ReleaseTimer();
  void WndProc(TMessage& Message);

  std::atomic<bool> FEnabled{true};
  Cardinal FInterval = 1000;
  std::atomic<bool> FSyncEvent{true};
  TVrTimerType FTimerType = ttThread;
  TThreadPriority FPriority = tpNormal;
  TNotifyEvent FOnTimer;
  HWND FWindowHandle = nullptr;                 // ttSystem, once created
  std::unique_ptr<TVrTimerThread> FTimerThread; // ttThread, once created
  bool FCreated = false;                        // the window or worker of the current type exists
};
