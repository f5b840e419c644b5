#include "tests/support/Pump.h"

#include <chrono>
#include <thread>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "platform/user/WinUser.h"

namespace {

// Runs Step; an Exception it raises goes to Raised when given, and on otherwise.
template <class F> void Collecting(std::vector<std::string>* Raised, F Step) {
  try {
    Step();
  } catch (const Exception& e) {
    if (!Raised) throw;
    Raised->push_back(e.Message());
  }
}

// What is pending: messages first (a send from a worker, posted readiness), then the
// hand-overs, again until neither is left.
int RunPending(std::vector<std::string>* Raised, int MaxMessages) {
  int n = 0;
  for (bool more = true; more;) {
    Collecting(Raised, [&] {
      MSG m;
      while (n < MaxMessages && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ++n;
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      more = n < MaxMessages && CheckSynchronize();
    });
  }
  return n;
}

// A thread timer that wakes WaitMessage every few milliseconds, killed with the object.
class TWakeTick {
public:
  TWakeTick() : FId(Clock().IsManual() ? 0 : SetTimer(nullptr, 0, 5, nullptr)) {}
  ~TWakeTick() {
    if (FId) KillTimer(nullptr, FId);
  }
  TWakeTick(const TWakeTick&) = delete;
  TWakeTick& operator=(const TWakeTick&) = delete;
  bool Running() const { return FId != 0; }

private:
  UINT_PTR FId;
};

} // namespace

bool PumpUntil(const std::function<bool()>& Done, std::vector<std::string>* Raised, DWORD GuardMs) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(GuardMs);
  TWakeTick tick;
  for (;;) {
    RunPending(Raised, 1 << 30);
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= guard) return false;
    if (tick.Running()) Collecting(Raised, [] { WaitMessage(); });
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int PumpPending(int MaxMessages) { return RunPending(nullptr, MaxMessages); }
