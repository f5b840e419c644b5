#include "platform/rtl/Clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/Clock_internal.h"

namespace {

std::atomic<TClock*> gClock{nullptr};

// Timed waiters, by deadline; guarded by the kernel mutex.
std::multimap<UInt64, detail::TWaitNode*>& TimedNodes() {
  static auto* m = new std::multimap<UInt64, detail::TWaitNode*>;
  return *m;
}

// Signalled when a woken timed waiter has left its wait (Advance waits for it).
std::condition_variable& LeaveCond() {
  static auto* c = new std::condition_variable;
  return *c;
}

// Threads that a manual clock woke and that have not blocked again (or ended) since: Advance
// lets each of them run to its next blocking call of this layer before it moves on. Guarded by
// the kernel mutex.
int gRunningWoken = 0;

// Marks the calling thread as woken by the clock; the mark goes when the thread blocks again in
// this layer or ends.
struct TWakeMark {
  bool Running = false;
  ~TWakeMark() {
    if (Running) {
      std::lock_guard l(detail::KernelMutex());
      Running = false;
      --gRunningWoken;
      LeaveCond().notify_all();
    }
  }
};
thread_local TWakeMark tWakeMark;

// With the kernel mutex held.
void SettleLocked() {
  if (!tWakeMark.Running) return;
  tWakeMark.Running = false;
  --gRunningWoken;
  LeaveCond().notify_all();
}

// How long Advance waits, in real time, for a woken thread to block again. Only a thread that
// blocks on something outside this layer (or computes for that long) reaches it; Advance then
// goes on rather than hang.
constexpr auto SettleLimit = std::chrono::seconds(2);

// A hook and the lock its calls run under: removal takes the lock, so that once
// RemoveClockAdvanceHook returns no call of the hook is running or will start (its owner, often
// destroyed right after, is never reached through a copy taken by an Advance on another thread).
// Recursive, so that a hook may remove itself.
struct THook {
  std::function<void()> Fn;
  std::recursive_mutex Calling;
  bool Removed = false;
};

struct THooks {
  std::mutex Lock;
  int NextId = 1;
  std::vector<std::pair<int, std::shared_ptr<THook>>> List;
};
THooks& Hooks() {
  static auto* h = new THooks;
  return *h;
}

constexpr double MsPerDay = 86400000.0;
// Days from 1899-12-30 to 1970-01-01.
constexpr int UnixEpochDays = 25569;

} // namespace

TClock::~TClock() = default;

UInt64 TRealClock::TickCount64() const {
  using namespace std::chrono;
  return UInt64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TDateTime TRealClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  time_t secs = time_t(ms / 1000);
  struct tm local;
  localtime_r(&secs, &local);
  // Local time as seconds since 1970 read as if it were UTC, then in days since 1899-12-30.
  auto days = sys_days(year_month_day(year(local.tm_year + 1900), month(unsigned(local.tm_mon + 1)),
                                      day(unsigned(local.tm_mday))))
                  .time_since_epoch()
                  .count();
  double dayMs =
      (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) * 1000.0 + double(ms % 1000);
  return double(days + UnixEpochDays) + dayMs / MsPerDay;
}

TManualClock::TManualClock(UInt64 StartTick, TDateTime StartNow)
    : FStartTick(StartTick), FStartNow(StartNow), FTick(StartTick) {}

UInt64 TManualClock::TickCount64() const { return FTick.load(); }

TDateTime TManualClock::Now() const {
  return FStartNow + double(FTick.load() - FStartTick) / MsPerDay;
}

void TManualClock::Advance(UInt64 Ms) {
  {
    std::unique_lock l(detail::KernelMutex());
    SettleLocked(); // the advancing thread is running, not waiting for itself
    UInt64 target = FTick.load() + Ms;
    for (;;) {
      auto& nodes = TimedNodes();
      auto it = nodes.begin();
      if (it == nodes.end() || it->first > target) break;
      detail::TWaitNode* node = it->second;
      if (it->first > FTick.load()) FTick.store(it->first);
      bool left = false;
      node->Fired = true;
      node->Left = &left;
      node->Cond.notify_all();
      // The waiter unregisters itself when it leaves the wait. Waking the next one only after
      // it has run on to its next blocking call keeps the order of what sleepers do the order of
      // their deadlines, and lets a thread that waits again within this step be woken again.
      LeaveCond().wait(l, [&] { return left; });
      LeaveCond().wait_for(l, SettleLimit, [] { return gRunningWoken == 0; });
    }
    FTick.store(target);
  }
  std::vector<std::shared_ptr<THook>> hooks;
  {
    auto& h = Hooks();
    std::lock_guard g(h.Lock);
    for (auto& [id, hook] : h.List) hooks.push_back(hook);
  }
  for (auto& hook : hooks) {
    std::lock_guard g(hook->Calling);
    if (!hook->Removed) hook->Fn();
  }
}

TClock& Clock() {
  // Never destroyed: threads still waiting while the process exits (a timer's worker) read it
  // after the static objects are gone.
  static TRealClock* real = new TRealClock;
  TClock* c = gClock.load();
  return c ? *c : *real;
}

void SetClock(TClock* C) { gClock.store(C); }

TManualClockScope::TManualClockScope(UInt64 StartTick, TDateTime StartNow)
    : FClock(StartTick, StartNow) {
  SetClock(&FClock);
}

TManualClockScope::~TManualClockScope() { SetClock(nullptr); }

TDateTime ClockNow() { return Clock().Now(); }
DWORD GetTickCount() { return DWORD(Clock().TickCount64()); }
UInt64 GetTickCount64() { return Clock().TickCount64(); }

UInt64 DeadlineAfter(DWORD TimeoutMs) {
  return TimeoutMs == INFINITE ? NoDeadline : Clock().TickCount64() + TimeoutMs;
}

DWORD TimeoutUntil(UInt64 Deadline) {
  if (Deadline == NoDeadline) return INFINITE;
  UInt64 now = Clock().TickCount64();
  if (now >= Deadline) return 0;
  UInt64 left = Deadline - now;
  return left >= INFINITE ? INFINITE - 1 : DWORD(left);
}

void Sleep(DWORD Ms) {
  if (Ms == 0) {
    std::this_thread::yield();
    detail::ThreadSuspensionPoint();
    return;
  }
  UInt64 deadline = DeadlineAfter(Ms);
  {
    detail::TWaitNode node;
    node.Deadline = deadline;
    std::unique_lock l(detail::KernelMutex());
    while (Clock().TickCount64() < deadline) detail::KernelWait(l, node);
  }
  detail::ThreadSuspensionPoint();
}

UInt64 ClockNextDeadline() {
  std::lock_guard l(detail::KernelMutex());
  auto& nodes = TimedNodes();
  return nodes.empty() ? NoDeadline : nodes.begin()->first;
}

int AddClockAdvanceHook(std::function<void()> Hook) {
  auto& h = Hooks();
  std::lock_guard g(h.Lock);
  int id = h.NextId++;
  auto hook = std::make_shared<THook>();
  hook->Fn = std::move(Hook);
  h.List.emplace_back(id, std::move(hook));
  return id;
}

void RemoveClockAdvanceHook(int Id) {
  std::shared_ptr<THook> removed;
  {
    auto& h = Hooks();
    std::lock_guard g(h.Lock);
    auto it = std::find_if(h.List.begin(), h.List.end(), [&](auto& e) { return e.first == Id; });
    if (it == h.List.end()) return;
    removed = std::move(it->second);
    h.List.erase(it);
  }
  // Outside the list's lock, so that other hooks are added and removed meanwhile and a hook that
  // adds or removes hooks does not wait for itself.
  std::lock_guard g(removed->Calling);
  removed->Removed = true;
}

namespace detail {

std::mutex& KernelMutex() {
  static auto* m = new std::mutex;
  return *m;
}

void KernelWait(std::unique_lock<std::mutex>& L, TWaitNode& Node) {
  SettleLocked();
  if (Node.Deadline == NoDeadline) {
    Node.Cond.wait(L);
    return;
  }
  auto it = TimedNodes().emplace(Node.Deadline, &Node);
  TClock& c = Clock();
  if (c.IsManual()) {
    Node.Cond.wait(L);
  } else {
    using namespace std::chrono;
    Node.Cond.wait_until(L, steady_clock::time_point(milliseconds(Node.Deadline)));
  }
  TimedNodes().erase(it);
  if (Node.Left) {
    *Node.Left = true;
    Node.Left = nullptr;
  }
  if (Node.Fired && !tWakeMark.Running) {
    Node.Fired = false;
    tWakeMark.Running = true;
    ++gRunningWoken;
  }
  LeaveCond().notify_all();
}

void SettleWokenThread() {
  std::lock_guard l(KernelMutex());
  SettleLocked();
}

} // namespace detail
