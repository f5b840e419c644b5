#include "controls/meters/VrThreads.h"

#include <exception>

#include "platform/classes/ResStrings.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Sync.h"
#include "platform/rtl/Threads.h"
#include "platform/user/WinUser.h"

RESOURCESTRING(SVrNoTimerResources, "No timer resources left.")

BEGIN_PUBLISHED(TVrTimer, TVrComponent)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(Interval, Cardinal(1000))
  PUBLISH_PROPERTY_DEFAULT(SyncEvent, true)
  PUBLISH_PROPERTY_DEFAULT(TimerType, ttThread)
  PUBLISH_PROPERTY_DEFAULT(Priority, tpNormal)
  PUBLISH_PROPERTY(OnTimer)
END_PUBLISHED(TVrTimer, TVrComponent)

// ---------------------------------------------------------------------------------------------
// The worker of thread mode. Created suspended; Run starts it (or wakes it from a pause), Pause
// lets it finish its wait and then wait for Run, Stop ends it and waits until it has ended.
class TVrTimerThread : public TThread {
public:
  explicit TVrTimerThread(TVrTimer* Owner)
      : TThread(true), FOwner(Owner), FEvent(CreateEvent(false, false)) {}
  ~TVrTimerThread() override {
    Stop();
    CloseHandle(FEvent);
  }
  void SetInterval(DWORD Value) { FInterval = Value; }
  void Run() {
    const bool wasPaused = FPaused.exchange(false);
    if (!FStarted) {
      FStarted = true;
      Start();
    } else if (wasPaused) {
      SetEvent(FEvent); // ends the untimed wait of the pause
    }
  }
  void Pause() { FPaused = true; }
  void Stop() {
    if (!FStarted) return;
    Terminate();
    SetEvent(FEvent);
    // On the GUI thread the wait runs the synchronised tick the worker may be blocked in; the
    // owner has silenced its ticks before stopping.
    WaitFor();
    FStarted = false;
  }

protected:
  void Execute() override {
    while (!Terminated()) {
      const DWORD result = WaitForSingleObject(FEvent, FPaused ? INFINITE : FInterval.load());
      // Only a time-out is a tick; the event is signalled to stop or to end a pause.
      if (result != WAIT_TIMEOUT || Terminated() || FPaused) continue;
      // No synchronised call is queued while the application shuts down.
      if (Application && Application->Terminated()) continue;
      if (FOwner->SyncEvent()) Synchronize([this] { FOwner->Timer(); });
      else FOwner->Timer();
    }
  }

private:
  TVrTimer* FOwner;
  HANDLE FEvent;
  std::atomic<DWORD> FInterval{1000};
  std::atomic<bool> FPaused{false};
  bool FStarted = false; // GUI thread only
};

// ---------------------------------------------------------------------------------------------
// TVrTimer

TVrTimer::TVrTimer(TComponent* AOwner) : TVrComponent(AOwner) {}

TVrTimer::~TVrTimer() {
  FEnabled = false;
  FOnTimer = nullptr;
  ReleaseTimer();
}

void TVrTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value) UpdateTimer();
}

void TVrTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  if (FEnabled) UpdateTimer();
}

void TVrTimer::SetTimerType(TVrTimerType Value) {
  if (Value == FTimerType) return;
  ReleaseTimer();
  FTimerType = Value;
  if (FEnabled) UpdateTimer();
}

void TVrTimer::SetPriority(TThreadPriority Value) {
  if (Value == FPriority) return;
  FPriority = Value;
  if (FTimerType == ttThread && FEnabled) UpdateTimer();
}

void TVrTimer::Loaded() {
  TVrComponent::Loaded();
  UpdateTimer();
}

void TVrTimer::AllocateTimer() {
  if (FTimerType == ttSystem) FWindowHandle = AllocateHWnd(MakeEvent<&TVrTimer::WndProc>(this));
  else FTimerThread = std::make_unique<TVrTimerThread>(this);
  FCreated = true;
}

void TVrTimer::ReleaseTimer() {
  if (!FCreated) return;
  if (FTimerType == ttSystem) {
    KillTimer(FWindowHandle, 1);
    DeallocateHWnd(FWindowHandle);
    FWindowHandle = nullptr;
  } else {
    FTimerThread.reset(); // stops the worker and waits until it has ended
  }
  FCreated = false;
}

void TVrTimer::UpdateTimer() {
  if (ComponentState().Contains(csDesigning)) return;
  if (!FCreated) AllocateTimer();
  const bool runs = FInterval != 0 && FEnabled && FOnTimer;
  if (FTimerType == ttSystem) {
    KillTimer(FWindowHandle, 1);
    if (runs && !SetTimer(FWindowHandle, 1, FInterval, nullptr))
      throw EOutOfResources(LoadResString(&SVrNoTimerResources));
    return;
  }
  FTimerThread->SetInterval(FInterval);
  if (!runs) {
    FTimerThread->Pause();
    return;
  }
  FTimerThread->SetPriority(FPriority);
  FTimerThread->Run();
}

void TVrTimer::Timer() {
  if (!FEnabled || !FOnTimer) return;
  try {
    FOnTimer(this);
  } catch (...) {
    // A failing tick is reported like any handler's failure and the timer ticks on. On the
    // worker (SyncEvent off) the report is handed to the GUI thread, which owns the
    // application's handler.
    if (GetCurrentThreadId() == MainThreadID) {
      Application->HandleException(this);
    } else {
      std::exception_ptr failure = std::current_exception();
      TThread::Synchronize(nullptr, [this, failure] {
        try {
          std::rethrow_exception(failure);
        } catch (...) {
          // Handed to the application's handler, which reports it; ticking goes on.
          Application->HandleException(this);
        }
      });
    }
  }
}

void TVrTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    Timer();
    return;
  }
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}
