// The message queue and the loop: sending and posting (any thread), retrieval in the order sent,
// posted, input, WM_PAINT, WM_TIMER; hooks; timers on the clock; registered messages; the
// eventfd the loop sleeps on; the watcher thread that polls descriptors.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Threads.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser_internal.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// Shared queue state (the parts other threads touch live behind Mutex)

namespace {
struct TSentRequest {
  HWND Wnd = nullptr;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
  bool Notify = false; // SendNotifyMessage: nobody waits
  bool Done = false;
};

struct TPosted {
  MSG Msg;
  uint64_t WatchId = 0; // readiness of a watched descriptor: re-arm when retrieved
};

struct TQueue {
  std::mutex Mutex;
  std::condition_variable Replied;
  std::deque<TPosted> Posted;
  std::deque<std::shared_ptr<TSentRequest>> Sent;
  bool QuitPosted = false;
  int QuitCode = 0;
  int WakeFd = -1;
  std::atomic<bool> WakePending{false}; // a write to WakeFd is done or coming (see WakeLoop)
  std::atomic<int> Broadcasts{0};       // broadcast posts waiting to be expanded
  std::atomic<bool> SyncPending{true};  // a worker handed a call to the GUI thread
  int ClockHook = -1;
};

TQueue& Queue() {
  static TQueue* q = [] {
    auto* n = new TQueue; // lives for the process: worker threads may post during exit
    n->WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    SetWakeMainThread([] {
      Queue().SyncPending = true;
      WakeLoop();
    });
    n->ClockHook = AddClockAdvanceHook([] { WakeLoop(); });
    return n;
  }();
  return *q;
}

std::mutex RegisteredMutex;
std::map<std::string, UINT>& Registered() {
  static std::map<std::string, UINT> m;
  return m;
}
} // namespace

// The wake-up protocol. A waker first makes its work visible (a post, a send, a hand-over, a
// clock step), then calls WakeLoop; the loop drains the descriptor, then looks at the queue,
// then sleeps on the descriptor. WakePending only saves the write when one is already on its
// way: whoever turns it from false to true writes. So, outside DrainWake, it may be true only
// while the descriptor is readable or that write is still coming, and DrainWake must therefore
// empty the descriptor before it clears the flag. (Clearing first lost wake-ups: a waker slipping
// in between saw false and wrote, the read swallowed its write, and the flag stayed true with
// nothing to read; every later waker then skipped its write and the loop slept with messages
// queued.) A waker that still sees true after the read is covered by the look at the queue after
// DrainWake, since its work was visible before it looked at the flag.
void WakeLoop() {
  TQueue& q = Queue();
  if (q.WakePending.exchange(true)) return;
  uint64_t one = 1;
  ssize_t r = write(q.WakeFd, &one, sizeof one);
  (void)r; // a full counter already means "wake"
}

// GUI thread; its caller looks at the queue afterwards, before it sleeps again.
static void DrainWake() {
  TQueue& q = Queue();
  uint64_t v;
  ssize_t r = read(q.WakeFd, &v, sizeof v);
  (void)r; // EAGAIN: nothing was pending
  q.WakePending = false;
}

uint64_t NowMs() { return GetTickCount64(); }

// ---------------------------------------------------------------------------------------------
// Hooks

bool HasHooks(int Kind) {
  for (const THook& h : State().Hooks)
    if (h.Kind == Kind) return true;
  return false;
}

// Runs the chain of Kind from the newest hook; each hook decides whether to call the next.
LRESULT RunHooks(int Kind, int Code, WPARAM WParam, LPARAM LParam) {
  const auto& hooks = State().Hooks;
  for (size_t i = hooks.size(); i-- > 0;)
    if (hooks[i].Kind == Kind) return hooks[i].Proc(Code, WParam, LParam);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Timers

static TTimer* FindTimer(TWnd* W, UINT_PTR Id) {
  for (auto& t : State().Timers)
    if (t->Wnd == W && t->Id == Id && !t->Killed) return t.get();
  return nullptr;
}

void KillTimersOf(TWnd* W) {
  auto& ts = State().Timers;
  for (auto& t : ts)
    if (t->Wnd == W) t->Killed = true;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [](auto& t) { return t->Killed && !t->Running; }),
           ts.end());
}

static bool TimerDue(const TTimer& t, uint64_t Now) {
  if (t.Killed || t.Running) return false;
  if (t.Period == 0) return t.IdleArmed;
  return t.Due <= Now;
}

bool NextTimerDeadline(uint64_t* Due) {
  bool any = false;
  uint64_t best = ~uint64_t(0);
  for (auto& t : State().Timers) {
    if (t->Killed || t->Running) continue;
    uint64_t d = t->Period == 0 ? (t->IdleArmed ? 0 : best) : t->Due;
    if (d < best) {
      best = d;
      any = true;
    }
  }
  *Due = best;
  return any;
}

static void ArmIdleTimers() {
  for (auto& t : State().Timers)
    if (t->Period == 0) t->IdleArmed = true;
}

// ---------------------------------------------------------------------------------------------
// Purging

void PurgeWindow(TWnd* W) {
  HWND h = W->Handle;
  {
    TQueue& q = Queue();
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.Posted.erase(std::remove_if(q.Posted.begin(), q.Posted.end(),
                                  [h](const TPosted& p) { return p.Msg.hwnd == h; }),
                   q.Posted.end());
  }
  TUserState& s = State();
  s.Input.erase(
      std::remove_if(s.Input.begin(), s.Input.end(),
                     [h](const TInputEvent& e) { return e.Cooked && e.Cooked_.hwnd == h; }),
      s.Input.end());
  KillTimersOf(W);
}

// ---------------------------------------------------------------------------------------------
// The watcher thread

namespace {
struct TWatch {
  uint64_t Id = 0;
  int Fd = -1;
  int Events = 0;
  HWND Wnd = nullptr;
  UINT Msg = 0;
  bool Armed = true;
};

class TWatcher {
public:
  std::mutex Mutex;
  std::vector<TWatch> Watches;
  uint64_t NextId = 1;
  int CtlFd = -1;

  // One thread for the process, started by the first watch. (A detached std::thread is no
  // longer joinable, so the thread object cannot tell whether it was started.)
  void Start() {
    if (CtlFd >= 0) return;
    const int Fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (Fd < 0) throw EOSError(AnsiString("WatchFd: eventfd failed: ") + strerror(errno));
    CtlFd = Fd; // set before the thread reads it
    try {
      std::thread([this] { Run(); }).detach(); // lives for the process, like its queue
    } catch (const std::system_error& E) {
      CtlFd = -1;
      close(Fd);
      throw EOSError(AnsiString("WatchFd: no watcher thread: ") + E.what());
    }
  }
  void Poke() {
    uint64_t one = 1;
    ssize_t r = write(CtlFd, &one, sizeof one);
    (void)r;
  }
  void Run();
};

TWatcher& Watcher() {
  static TWatcher* w = new TWatcher; // lives for the process: the thread uses it until exit
  return *w;
}

void TWatcher::Run() {
  std::vector<pollfd> fds;
  std::vector<uint64_t> ids;
  for (;;) {
    fds.clear();
    ids.clear();
    fds.push_back({CtlFd, POLLIN, 0});
    ids.push_back(0);
    {
      std::lock_guard<std::mutex> lock(Mutex);
      for (const TWatch& w : Watches) {
        if (!w.Armed) continue;
        short ev = 0;
        if (w.Events & WATCH_READ) ev |= POLLIN;
        if (w.Events & WATCH_WRITE) ev |= POLLOUT;
        fds.push_back({w.Fd, ev, 0});
        ids.push_back(w.Id);
      }
    }
    int n = poll(fds.data(), nfds_t(fds.size()), -1);
    if (n < 0) continue; // EINTR
    if (fds[0].revents) {
      uint64_t v;
      ssize_t r = read(CtlFd, &v, sizeof v);
      (void)r;
    }
    std::lock_guard<std::mutex> lock(Mutex);
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto it = std::find_if(Watches.begin(), Watches.end(),
                             [&](const TWatch& w) { return w.Id == ids[i]; });
      if (it == Watches.end() || !it->Armed) continue; // unwatched meanwhile
      if (fds[i].revents & POLLNVAL) {
        // A descriptor closed without UnwatchFd: drop it rather than spin on it.
        Watches.erase(it);
        continue;
      }
      int bits = 0;
      if (fds[i].revents & POLLIN) bits |= WATCH_READ;
      if (fds[i].revents & POLLOUT) bits |= WATCH_WRITE;
      if (fds[i].revents & POLLHUP) bits |= WATCH_HANGUP;
      if (fds[i].revents & POLLERR) bits |= WATCH_ERROR;
      it->Armed = false;
      TQueue& q = Queue();
      {
        std::lock_guard<std::mutex> ql(q.Mutex);
        TPosted p;
        p.Msg.hwnd = it->Wnd;
        p.Msg.message = it->Msg;
        p.Msg.wParam = WPARAM(it->Fd);
        p.Msg.lParam = bits;
        p.Msg.time = DWORD(NowMs());
        p.WatchId = it->Id;
        q.Posted.push_back(p);
      }
      WakeLoop();
    }
  }
}

void Rearm(uint64_t Id) {
  TWatcher& w = Watcher();
  std::lock_guard<std::mutex> lock(w.Mutex);
  for (TWatch& x : w.Watches)
    if (x.Id == Id) {
      x.Armed = true;
      w.Poke();
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Retrieval

static bool MatchWnd(HWND Filter, HWND Wnd) {
  if (!Filter) return true;
  if (Filter == reinterpret_cast<HWND>(intptr_t(-1))) return Wnd == nullptr;
  return Wnd == Filter || IsChild(Filter, Wnd);
}

static bool MatchRange(UINT Min, UINT Max, UINT Msg) {
  if (Min == 0 && Max == 0) return true;
  return Msg >= Min && Msg <= Max;
}

// The cross-thread sends the GUI thread is running now, innermost last (ReplyMessage answers
// the innermost). GUI thread only.
static std::vector<std::shared_ptr<TSentRequest>>& RunningSends() {
  static std::vector<std::shared_ptr<TSentRequest>> Running;
  return Running;
}

// Releases the sender of R with Result, once: a window procedure may have replied early.
static void CompleteSend(const std::shared_ptr<TSentRequest>& R, LRESULT Result) {
  TQueue& q = Queue();
  std::lock_guard<std::mutex> lock(q.Mutex);
  if (R->Done) return;
  R->Result = Result;
  R->Done = true;
  q.Replied.notify_all();
}

// Runs sends from other threads waiting for the GUI thread.
static void RunPendingSends() {
  TQueue& q = Queue();
  for (;;) {
    std::shared_ptr<TSentRequest> r;
    {
      std::lock_guard<std::mutex> lock(q.Mutex);
      if (q.Sent.empty()) return;
      r = q.Sent.front();
      q.Sent.pop_front();
    }
    TUserState& s = State();
    ++s.CrossThreadSend;
    RunningSends().push_back(r);
    struct TDone {
      TUserState& S;
      ~TDone() {
        --S.CrossThreadSend;
        RunningSends().pop_back();
      }
    };
    LRESULT res = 0;
    {
      // The sender is released however the handler ends (with 0 when it failed).
      TScopeExit complete([&r, &res] { CompleteSend(r, res); });
      TDone done{s};
      if (r->Wnd == HWND_BROADCAST) {
        std::vector<HWND> all;
        for (TWnd* t : s.TopLevel) all.push_back(t->Handle);
        for (HWND h : all)
          if (TWnd* w = FromHandle(h)) Send(w, r->Msg, r->WParam, r->LParam);
      } else if (TWnd* w = FromHandle(r->Wnd)) {
        res = Send(w, r->Msg, r->WParam, r->LParam);
      }
    }
  }
}

// Cooks input events (in order) until one gives a message matching the filter; input that
// yields no message (swallowed by a hook, eaten by activation, over no window) is dropped.
bool CookInput(TInputEvent& E);        // WinUserInput.cpp
void InputRetrieved(const MSG& M);     // updates the key state; WinUserInput.cpp
bool ScrollTrackMessage(const MSG& M); // WinUserSystem.cpp
bool MoveSizeMessage(const MSG& M);    // WinUserSystem.cpp

static bool PeekInput(MSG* Out, HWND Wnd, UINT Min, UINT Max, bool Remove) {
  TUserState& s = State();
  for (size_t i = 0; i < s.Input.size();) {
    if (s.Input[i].Cooking) {
      ++i; // cooked further out; never cooked twice (its hook would run again, without end)
      continue;
    }
    if (!s.Input[i].Cooked) {
      s.Input[i].Cooking = true;
      TInputEvent e = s.Input[i];
      // A hook that raises leaves the event to be cooked again by the next look at the queue.
      TScopeExit unmark([&s] {
        for (auto it = s.Input.rbegin(); it != s.Input.rend(); ++it)
          if (it->Cooking) {
            it->Cooking = false;
            break;
          }
      });
      bool ok = CookInput(e);
      unmark.Dismiss();
      // Cooking sends messages, and a loop run meanwhile may have taken events: this one is the
      // last still being cooked (calls further out cook events before it; events are only
      // appended, or removed once cooked).
      size_t at = s.Input.size();
      while (at > 0 && !s.Input[at - 1].Cooking) --at;
      if (at == 0) return false;
      i = at - 1;
      e.Cooking = false;
      if (!ok) {
        s.Input.erase(s.Input.begin() + long(i));
        continue;
      }
      s.Input[i] = e;
    }
    const MSG& m = s.Input[i].Cooked_;
    if (MatchWnd(Wnd, m.hwnd) && MatchRange(Min, Max, m.message)) {
      *Out = m;
      if (Remove) {
        s.Input.erase(s.Input.begin() + long(i));
        InputRetrieved(*Out);
      }
      return true;
    }
    ++i;
  }
  return false;
}

// The first window (parents before children, top-level windows in z-order) with a pending
// paint that matches the filter.
static TWnd* FindPaint(TWnd* W, HWND Filter) {
  if (!(W->Style & WS_VISIBLE)) return nullptr;
  if ((!W->Update.IsEmpty() || W->NcUpdate || W->InternalPaint) && MatchWnd(Filter, W->Handle))
    return W;
  for (TWnd* c : W->Children)
    if (TWnd* r = FindPaint(c, Filter)) return r;
  return nullptr;
}

static bool PeekPaint(MSG* Out, HWND Wnd, UINT Min, UINT Max) {
  if (!MatchRange(Min, Max, WM_PAINT)) return false;
  for (TWnd* t : State().TopLevel)
    if (TWnd* w = FindPaint(t, Wnd)) {
      *Out = MSG();
      Out->hwnd = w->Handle;
      Out->message = WM_PAINT;
      Out->time = DWORD(NowMs());
      return true;
    }
  return false;
}

static bool PeekTimer(MSG* Out, HWND Wnd, UINT Min, UINT Max, bool Remove) {
  if (!MatchRange(Min, Max, WM_TIMER)) return false;
  uint64_t now = NowMs();
  TTimer* best = nullptr;
  for (auto& t : State().Timers) {
    if (!TimerDue(*t, now) || !MatchWnd(Wnd, HandleOf(t->Wnd))) continue;
    if (!best || (t->Period ? t->Due : 0) < (best->Period ? best->Due : 0)) best = t.get();
  }
  if (!best) return false;
  *Out = MSG();
  Out->hwnd = HandleOf(best->Wnd);
  Out->message = WM_TIMER;
  Out->wParam = best->Id;
  Out->lParam = reinterpret_cast<LPARAM>(best->Proc);
  Out->time = DWORD(now);
  if (Remove) {
    // No backlog: the next tick is a full period after this retrieval.
    best->Due = now + best->Period;
    if (best->Period == 0) best->IdleArmed = false;
  }
  return true;
}

static bool PeekPosted(MSG* Out, HWND Wnd, UINT Min, UINT Max, bool Remove) {
  TQueue& q = Queue();
  uint64_t watchId = 0;
  {
    std::lock_guard<std::mutex> lock(q.Mutex);
    auto it = q.Posted.begin();
    for (;;) {
      it = std::find_if(q.Posted.begin(), q.Posted.end(), [&](const TPosted& p) {
        return MatchWnd(Wnd, p.Msg.hwnd) && MatchRange(Min, Max, p.Msg.message);
      });
      // A message posted by another thread to a window destroyed since is dropped.
      if (it != q.Posted.end() && it->Msg.hwnd && !FromHandle(it->Msg.hwnd)) {
        q.Posted.erase(it);
        continue;
      }
      break;
    }
    if (it == q.Posted.end()) {
      if (q.QuitPosted && MatchRange(Min, Max, WM_QUIT) && q.Posted.empty()) {
        *Out = MSG();
        Out->message = WM_QUIT;
        Out->wParam = WPARAM(q.QuitCode);
        if (Remove) q.QuitPosted = false;
        return true;
      }
      return false;
    }
    *Out = it->Msg;
    watchId = it->WatchId;
    if (Remove) q.Posted.erase(it);
  }
  if (Remove && watchId) Rearm(watchId);
  return true;
}

// Broadcast posts are expanded when retrieved, on the GUI thread that owns the window table.
static void ExpandBroadcasts() {
  TQueue& q = Queue();
  if (q.Broadcasts.load(std::memory_order_acquire) == 0) return;
  std::lock_guard<std::mutex> lock(q.Mutex);
  q.Broadcasts = 0;
  for (size_t i = 0; i < q.Posted.size(); ++i) {
    if (q.Posted[i].Msg.hwnd != HWND_BROADCAST) continue;
    MSG m = q.Posted[i].Msg;
    q.Posted.erase(q.Posted.begin() + long(i));
    size_t at = i;
    for (TWnd* t : State().TopLevel) {
      TPosted p;
      p.Msg = m;
      p.Msg.hwnd = t->Handle;
      q.Posted.insert(q.Posted.begin() + long(at++), p);
    }
    i = at - 1;
  }
}

static bool PeekOnce(MSG* Msg, HWND Wnd, UINT Min, UINT Max, UINT Flags) {
  bool remove = (Flags & PM_REMOVE) != 0;
  TUserState& s = State();
  RunPendingSends();
  if (Queue().SyncPending.exchange(false)) {
    // Calls queued after one that raised are still waiting: look again next time.
    TScopeExit again([] { Queue().SyncPending = true; });
    CheckSynchronize();
    again.Dismiss();
  }
  UserBackend().Pump();
  ExpandBroadcasts();
  for (;;) {
    MSG m;
    bool got = PeekPosted(&m, Wnd, Min, Max, remove);
    if (!got) got = PeekInput(&m, Wnd, Min, Max, remove);
    if (!got) got = PeekPaint(&m, Wnd, Min, Max);
    if (!got) got = PeekTimer(&m, Wnd, Min, Max, remove);
    if (!got) {
      ArmIdleTimers();
      DrawPendingCaret();
      return false;
    }
    if (HasHooks(WH_GETMESSAGE)) {
      // A hook may rewrite the message (WM_NULL to drop it).
      RunHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
               reinterpret_cast<LPARAM>(&m));
    }
    if (remove) s.CurrentMsg = m;
    *Msg = m;
    return true;
  }
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Sending and posting

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!OnGuiThread()) {
    // Another thread: the GUI thread runs the call while this one waits.
    TQueue& q = Queue();
    auto r = std::make_shared<TSentRequest>();
    r->Wnd = Wnd;
    r->Msg = Msg;
    r->WParam = WParam;
    r->LParam = LParam;
    std::unique_lock<std::mutex> lock(q.Mutex);
    q.Sent.push_back(r);
    lock.unlock();
    WakeLoop();
    lock.lock();
    q.Replied.wait(lock, [&] { return r->Done; });
    return r->Result;
  }
  if (Wnd == HWND_BROADCAST) {
    std::vector<HWND> all;
    for (TWnd* t : State().TopLevel) all.push_back(t->Handle);
    for (HWND h : all)
      if (TWnd* w = FromHandle(h)) Send(w, Msg, WParam, LParam);
    return 0;
  }
  return Send(FromHandle(Wnd), Msg, WParam, LParam);
}

bool SendNotifyMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (OnGuiThread()) {
    if (Wnd != HWND_BROADCAST && !FromHandle(Wnd)) return false;
    SendMessage(Wnd, Msg, WParam, LParam);
    return true;
  }
  TQueue& q = Queue();
  auto r = std::make_shared<TSentRequest>();
  r->Wnd = Wnd;
  r->Msg = Msg;
  r->WParam = WParam;
  r->LParam = LParam;
  r->Notify = true;
  {
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.Sent.push_back(r);
  }
  WakeLoop();
  return true;
}

static bool PostImpl(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TQueue& q = Queue();
  {
    std::lock_guard<std::mutex> lock(q.Mutex);
    TPosted p;
    p.Msg.hwnd = Wnd;
    p.Msg.message = Msg;
    p.Msg.wParam = WParam;
    p.Msg.lParam = LParam;
    p.Msg.time = DWORD(NowMs());
    q.Posted.push_back(p);
    if (Wnd == HWND_BROADCAST) ++q.Broadcasts;
  }
  if (!OnGuiThread()) WakeLoop();
  return true;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // On the GUI thread a dead window is refused at once; from other threads the window table
  // is not read, and a message for a window gone meanwhile is dropped on retrieval.
  if (Wnd && Wnd != HWND_BROADCAST && OnGuiThread() && !FromHandle(Wnd)) return false;
  return PostImpl(Wnd, Msg, WParam, LParam);
}

bool PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (ThreadId != MainThreadID) return false; // only the GUI thread has a queue
  return PostImpl(nullptr, Msg, WParam, LParam);
}

void PostQuitMessage(int ExitCode) {
  TQueue& q = Queue();
  {
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.QuitPosted = true;
    q.QuitCode = ExitCode;
  }
  WakeLoop();
}

bool PeekMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg) {
  EnsureGuiThread("PeekMessage");
  MSG m;
  if (!PeekOnce(&m, Wnd, FilterMin, FilterMax, RemoveMsg)) return false;
  if (Msg) *Msg = m;
  return true;
}

bool WaitMessage() {
  EnsureGuiThread("WaitMessage");
  for (;;) {
    MSG m;
    if (PeekOnce(&m, nullptr, 0, 0, PM_NOREMOVE)) return true;
    uint64_t due;
    int timeout = -1;
    if (NextTimerDeadline(&due) && !Clock().IsManual()) {
      uint64_t now = NowMs();
      timeout = due <= now ? 0 : int(std::min<uint64_t>(due - now, 0x7FFFFFFF));
    }
    int limit = UserBackend().MaxWaitMs();
    if (limit >= 0 && (timeout < 0 || timeout > limit)) timeout = limit;
    pollfd fds[2] = {{Queue().WakeFd, POLLIN, 0}, {UserBackend().EventFd(), POLLIN, 0}};
    int n = fds[1].fd >= 0 ? 2 : 1;
    if (timeout != 0) poll(fds, nfds_t(n), timeout);
    UserBackend().Pump();
    DrainWake();
  }
}

int GetMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax) {
  EnsureGuiThread("GetMessage");
  MSG m;
  while (!PeekOnce(&m, Wnd, FilterMin, FilterMax, PM_REMOVE)) WaitMessage();
  if (Msg) *Msg = m;
  return m.message == WM_QUIT ? 0 : 1;
}

LRESULT DispatchMessage(const MSG* Msg) {
  EnsureGuiThread("DispatchMessage");
  if (!Msg || !Msg->hwnd) {
    // Thread messages have no window; a timer procedure still runs.
    if (Msg && Msg->message == WM_TIMER && Msg->lParam) {
      TTimer* t = FindTimer(nullptr, Msg->wParam);
      if (t && reinterpret_cast<LPARAM>(t->Proc) == Msg->lParam) {
        t->Running = true;
        struct Done {
          UINT_PTR Id;
          ~Done() {
            for (auto& tt : State().Timers)
              if (!tt->Wnd && tt->Id == Id) tt->Running = false;
            auto& ts = State().Timers;
            ts.erase(std::remove_if(ts.begin(), ts.end(),
                                    [](auto& q) { return q->Killed && !q->Running; }),
                     ts.end());
          }
        } done{t->Id};
        t->Proc(nullptr, WM_TIMER, Msg->wParam, DWORD(NowMs()));
      }
    }
    return 0;
  }
  TWnd* w = FromHandle(Msg->hwnd);
  if (!w) return 0;
  if (ScrollTrackMessage(*Msg) || MoveSizeMessage(*Msg)) return 0;
  if (Msg->message == WM_TIMER) {
    TTimer* t = FindTimer(w, Msg->wParam);
    if (!t) return 0; // killed since it was retrieved
    t->Running = true;
    HWND h = Msg->hwnd;
    UINT_PTR id = t->Id;
    struct Done {
      HWND H;
      UINT_PTR Id;
      ~Done() {
        TWnd* x = FromHandle(H);
        for (auto& tt : State().Timers)
          if (tt->Wnd == x && tt->Id == Id) tt->Running = false;
        auto& ts = State().Timers;
        ts.erase(
            std::remove_if(ts.begin(), ts.end(), [](auto& q) { return q->Killed && !q->Running; }),
            ts.end());
      }
    } done{h, id};
    if (Msg->lParam && reinterpret_cast<LPARAM>(t->Proc) == Msg->lParam) {
      t->Proc(h, WM_TIMER, Msg->wParam, DWORD(NowMs()));
      return 0;
    }
    return Send(w, WM_TIMER, Msg->wParam, Msg->lParam);
  }
  if (Msg->message == WM_PAINT) {
    LRESULT r = Send(w, WM_PAINT, 0, 0);
    // A window procedure that ignored WM_PAINT would be asked forever; as in Windows, the
    // update region is validated when nobody called BeginPaint.
    return r;
  }
  return Send(w, Msg->message, Msg->wParam, Msg->lParam);
}

bool InSendMessage() { return State().CrossThreadSend > 0; }
// Answers the innermost send from another thread now, so that its sender goes on while the
// window procedure keeps running; false when no such send is being handled.
bool ReplyMessage(LRESULT Result) {
  if (!OnGuiThread() || RunningSends().empty()) return false;
  CompleteSend(RunningSends().back(), Result);
  return true;
}
DWORD GetMessageTime() { return State().CurrentMsg.time; }
DWORD GetMessagePos() {
  const TPoint& p = State().CurrentMsg.pt;
  return DWORD(uint32_t(Word(p.X)) | (uint32_t(Word(p.Y)) << 16));
}

UINT RegisterWindowMessage(const char* Name) {
  if (!Name || !*Name) return 0;
  std::string key = Name;
  for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::lock_guard<std::mutex> lock(RegisteredMutex);
  auto& m = Registered();
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  UINT n = RegisteredMessageFirst + UINT(m.size());
  if (n > RegisteredMessageLast) return 0;
  m.emplace(key, n);
  return n;
}

DWORD GetWindowThreadProcessId(HWND Wnd, DWORD* ProcessId) {
  if (ProcessId) *ProcessId = DWORD(getpid());
  return FromHandle(Wnd) ? MainThreadID : 0;
}

// ---------------------------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Proc, HINSTANCE, DWORD) {
  EnsureGuiThread("SetWindowsHookEx");
  if (!Proc || (IdHook != WH_CALLWNDPROC && IdHook != WH_GETMESSAGE && IdHook != WH_MOUSE &&
                IdHook != WH_KEYBOARD))
    return nullptr;
  TUserState& s = State();
  THook h;
  h.Handle = reinterpret_cast<HHOOK>(s.NextHook++);
  h.Kind = IdHook;
  h.Proc = Proc;
  s.Hooks.push_back(h);
  return h.Handle;
}

bool UnhookWindowsHookEx(HHOOK Hook) {
  EnsureGuiThread("UnhookWindowsHookEx");
  auto& hs = State().Hooks;
  auto it = std::find_if(hs.begin(), hs.end(), [&](const THook& h) { return h.Handle == Hook; });
  if (it == hs.end()) return false;
  hs.erase(it);
  return true;
}

LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam) {
  const auto& hs = State().Hooks;
  auto it = std::find_if(hs.begin(), hs.end(), [&](const THook& h) { return h.Handle == Hook; });
  if (it == hs.end()) return 0;
  int kind = it->Kind;
  // The next older hook of the same kind.
  for (auto j = it; j != hs.begin();) {
    --j;
    if (j->Kind == kind) return j->Proc(Code, WParam, LParam);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Timers

namespace {
size_t GTimerLimit = SIZE_MAX; // SetTimerLimit
} // namespace

void SetTimerLimit(size_t Limit) { GTimerLimit = Limit; }

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC Proc) {
  EnsureGuiThread("SetTimer");
  TWnd* w = nullptr;
  if (Wnd) {
    w = FromHandle(Wnd);
    if (!w) return 0;
  }
  TUserState& s = State();
  TTimer* t = (w || IdEvent) ? FindTimer(w, IdEvent) : nullptr;
  if (!t) {
    if (s.Timers.size() >= GTimerLimit) return 0;
    auto n = std::make_unique<TTimer>();
    n->Wnd = w;
    n->Id = w ? IdEvent : s.NextThreadTimerId++;
    t = n.get();
    s.Timers.push_back(std::move(n));
  }
  // Re-setting restarts the period.
  t->Period = Elapse;
  t->Due = NowMs() + Elapse;
  t->Proc = Proc;
  t->IdleArmed = true;
  WakeLoop();
  return w ? (t->Id ? t->Id : 1) : t->Id;
}

bool KillTimer(HWND Wnd, UINT_PTR IdEvent) {
  EnsureGuiThread("KillTimer");
  TWnd* w = nullptr;
  if (Wnd) {
    w = FromHandle(Wnd);
    if (!w) return false;
  }
  TTimer* t = FindTimer(w, IdEvent);
  if (!t) return false;
  t->Killed = true;
  auto& ts = State().Timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [](auto& q) { return q->Killed && !q->Running; }),
           ts.end());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Descriptor watching

bool WatchFd(int Fd, int Events, HWND Wnd, UINT Message) {
  if (Fd < 0 || !(Events & (WATCH_READ | WATCH_WRITE))) return false;
  Queue(); // the queue exists before the watcher posts to it
  TWatcher& w = Watcher();
  std::vector<uint64_t> dropped;
  {
    std::lock_guard<std::mutex> lock(w.Mutex);
    w.Start();
    for (auto it = w.Watches.begin(); it != w.Watches.end();)
      if (it->Fd == Fd) {
        dropped.push_back(it->Id);
        it = w.Watches.erase(it);
      } else {
        ++it;
      }
    TWatch x;
    x.Id = w.NextId++;
    x.Fd = Fd;
    x.Events = Events;
    x.Wnd = Wnd;
    x.Msg = Message;
    w.Watches.push_back(x);
    w.Poke();
  }
  if (!dropped.empty()) {
    TQueue& q = Queue();
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.Posted.erase(std::remove_if(q.Posted.begin(), q.Posted.end(),
                                  [&](const TPosted& p) {
                                    return p.WatchId && std::find(dropped.begin(), dropped.end(),
                                                                  p.WatchId) != dropped.end();
                                  }),
                   q.Posted.end());
  }
  return true;
}

void UnwatchFd(int Fd) {
  TWatcher& w = Watcher();
  std::vector<uint64_t> dropped;
  {
    std::lock_guard<std::mutex> lock(w.Mutex);
    for (auto it = w.Watches.begin(); it != w.Watches.end();)
      if (it->Fd == Fd) {
        dropped.push_back(it->Id);
        it = w.Watches.erase(it);
      } else {
        ++it;
      }
    if (w.CtlFd >= 0) w.Poke();
  }
  if (dropped.empty()) return;
  TQueue& q = Queue();
  std::lock_guard<std::mutex> lock(q.Mutex);
  q.Posted.erase(std::remove_if(q.Posted.begin(), q.Posted.end(),
                                [&](const TPosted& p) {
                                  return p.WatchId && std::find(dropped.begin(), dropped.end(),
                                                                p.WatchId) != dropped.end();
                                }),
                 q.Posted.end());
}

// ---------------------------------------------------------------------------------------------
// Test reset

namespace detail {
void ResetInputState(); // WinUserInput.cpp

void ResetForTests() {
  TUserState& s = State();
  std::vector<HWND> tops;
  for (TWnd* t : s.TopLevel) tops.push_back(t->Handle);
  for (HWND h : tops) DestroyWindow(h);
  s.Hooks.clear();
  s.Timers.clear();
  s.Input.clear();
  {
    TQueue& q = Queue();
    std::lock_guard<std::mutex> lock(q.Mutex);
    q.Posted.clear();
    q.QuitPosted = false;
  }
  {
    TWatcher& w = Watcher();
    std::lock_guard<std::mutex> lock(w.Mutex);
    w.Watches.clear();
    if (w.CtlFd >= 0) w.Poke();
  }
  DrainWake();
  s.Focus = s.Active = s.Capture = nullptr;
  s.AppActive = false;
  ResetInputState();
  for (auto it = s.Classes.begin(); it != s.Classes.end();)
    if (it->second->WindowCount == 0) it = s.Classes.erase(it);
    else ++it;
  ResetMenusForTests();
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// System colours: a change of the scheme (SetSysColors, ResetSysColors) reaches every top-level
// and utility window as WM_SYSCOLORCHANGE, sent as the system broadcasts it. From another
// thread the broadcast is queued for the GUI thread instead of waiting for it.
namespace {
void BroadcastSysColorChange(void*) { SendNotifyMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0); }
const bool SysColorBroadcastInstalled =
    (AddSysColorListener(&BroadcastSysColorChange, nullptr), true);
} // namespace
