#pragma once
// The one clock of the process: `Now`/`Date`/`Time`, GetTickCount, Sleep, the time-outs of the
// waits of this layer and the deadlines of timers all read it. Two realisations: the real clock
// (monotonic milliseconds plus the local wall time) and a manual clock for tests whose time only
// moves when the test calls Advance.

#include <atomic>
#include <functional>

#include "platform/rtl/System.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;

class TClock {
public:
  TClock() = default;
  TClock(const TClock&) = delete;
  TClock& operator=(const TClock&) = delete;
  virtual ~TClock();
  // Milliseconds on a monotonic scale; never goes back.
  virtual UInt64 TickCount64() const = 0;
  // Local wall time.
  virtual TDateTime Now() const = 0;
  // True for a clock whose time moves only by Advance; waits then never end by themselves.
  virtual bool IsManual() const = 0;
};

class TRealClock : public TClock {
public:
  UInt64 TickCount64() const override;
  TDateTime Now() const override;
  bool IsManual() const override { return false; }
};

// Time stands still until Advance. Advance(ms) moves it forward in steps: to the deadline of
// each sleeper or waiter that falls due within the step, earliest first, waking that one and
// letting it run on until it blocks again in this layer (a wait, Sleep, Synchronize, WaitFor,
// parking while suspended) or ends, before the next is woken; a thread that sleeps again within
// the step is woken again. Then time moves to the end of the step and the advance hooks run (the
// message loop uses them to look at its timers again). Advance is called by a thread that no
// woken thread waits for through other means than this layer's.
class TManualClock : public TClock {
public:
  // StartTick: the first GetTickCount64 value (tests of the 32-bit wrap start near 2^32).
  // StartNow: the wall time at StartTick.
  explicit TManualClock(UInt64 StartTick = 1000000, TDateTime StartNow = 46000.5);
  UInt64 TickCount64() const override;
  TDateTime Now() const override;
  bool IsManual() const override { return true; }
  void Advance(UInt64 Ms);

private:
  UInt64 FStartTick;
  TDateTime FStartNow;
  std::atomic<UInt64> FTick;
};

// The clock in use; the real clock unless a test installed another.
TClock& Clock();
// Installs C (null: back to the real clock). Only while no thread waits or sleeps.
void SetClock(TClock* C);

// Installs a manual clock for the lifetime of the guard (tests).
class TManualClockScope {
public:
  explicit TManualClockScope(UInt64 StartTick = 1000000, TDateTime StartNow = 46000.5);
  ~TManualClockScope();
  TManualClockScope(const TManualClockScope&) = delete;
  TManualClockScope& operator=(const TManualClockScope&) = delete;
  TManualClock& Clock() { return FClock; }
  void Advance(UInt64 Ms) { FClock.Advance(Ms); }

private:
  TManualClock FClock;
};

TDateTime ClockNow();
DWORD GetTickCount(); // milliseconds, wraps every 2^32 ms
UInt64 GetTickCount64();
// Blocks the calling thread for Ms milliseconds of the clock; Sleep(0) yields the processor.
void Sleep(DWORD Ms);

// Deadlines in GetTickCount64 milliseconds. NoDeadline stands for "never".
constexpr UInt64 NoDeadline = ~UInt64(0);
// The deadline TimeoutMs from now (NoDeadline for INFINITE).
UInt64 DeadlineAfter(DWORD TimeoutMs);
// Milliseconds left until Deadline (0 when past, INFINITE for NoDeadline), as a wait time-out.
DWORD TimeoutUntil(UInt64 Deadline);

// The earliest deadline of a thread now sleeping or waiting with a time-out; NoDeadline when
// there is none.
UInt64 ClockNextDeadline();

// Hooks run after each Advance of a manual clock, on the advancing thread, outside the clock's
// locks. Once RemoveClockAdvanceHook returns, the hook is not running and will not run again:
// it waits for a call in progress on another thread, so the hook's owner may go right after.
int AddClockAdvanceHook(std::function<void()> Hook); // returns the id for removal
void RemoveClockAdvanceHook(int Id);
