// The queue: retrieval order, filters, hooks, timers on the manual clock, posts from other
// threads, descriptor readiness, broadcasts and registered messages.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "UserTestSupport.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Sync.h"

using Lines = std::vector<std::string>;

TEST_F(UserTest, RetrievalOrderIsSentPostedInputPaintTimer) {
  TManualClockScope clock;
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  Pump(); // the first paint of the new window
  Trace.Clear();
  SetTimer(a, 7, 10, nullptr);
  clock.Advance(10);
  InvalidateRect(a, nullptr, false);
  InjectKeyPress('X');
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(a, WM_USER, 2, 0);
  // A send from another thread is served before anything queued.
  std::thread t([a] { SendMessage(a, WM_USER + 1, 0, 0); });
  while (true) { // wait until the send is queued (the worker blocks in it)
    MSG m;
    if (PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 5, PM_NOREMOVE)) break;
    if (!Trace.Lines({WM_USER + 1}).empty()) break;
    std::this_thread::yield();
  }
  t.join();
  Pump();
  EXPECT_EQ(Trace.Lines({WM_USER, WM_USER + 1, WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_PAINT, WM_TIMER}),
            (Lines{"A:0x1025", "A:USER", "A:USER", "A:KEYDOWN(88)", "A:CHAR(120)", "A:KEYUP(88)",
                   "A:PAINT", "A:TIMER(7)"}));
}

TEST_F(UserTest, FiltersAndNoRemove) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  HWND b = Make("B", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // Messages of a destroyed window are dropped; thread messages have no window.
  PostMessage(a, WM_USER, 0, 0);
  PostThreadMessage(MainThreadID, WM_USER + 9, 5, 6);
  DestroyWindow(a);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, WM_USER + 9u);
  EXPECT_FALSE(PostThreadMessage(MainThreadID + 12345, WM_USER, 0, 0));
  // WM_QUIT comes once the posted messages are gone.
  PostQuitMessage(3);
  PostMessage(b, WM_USER, 0, 0);
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.wParam, 3u);
}

// Hooks of this test record their calls; the newest runs first and decides about the rest.
static std::vector<std::string> GHookLog;
static HHOOK GHook1, GHook2;

TEST_F(UserTest, GetMessageHookChainRewritesToNull) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  GHookLog.clear();
  GHook1 = SetWindowsHookEx(
      WH_GETMESSAGE,
      [](int C, WPARAM W, LPARAM L) -> LRESULT {
        GHookLog.push_back("old");
        return CallNextHookEx(GHook1, C, W, L);
      },
      nullptr, 0);
  GHook2 = SetWindowsHookEx(
      WH_GETMESSAGE,
      [](int C, WPARAM W, LPARAM L) -> LRESULT {
        GHookLog.push_back("new");
        auto* m = reinterpret_cast<MSG*>(L);
        if (m->message == WM_USER + 1) m->message = WM_NULL; // dropped
        return CallNextHookEx(GHook2, C, W, L);
      },
      nullptr, 0);
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(a, WM_USER + 2, 0, 0);
  Pump();
  EXPECT_EQ(GHookLog, (std::vector<std::string>{"new", "old", "new", "old"}));
  EXPECT_EQ(Trace.Lines({WM_USER + 1, WM_USER + 2}), (Lines{"A:0x1026"}));
  EXPECT_TRUE(UnhookWindowsHookEx(GHook2));
  EXPECT_FALSE(UnhookWindowsHookEx(GHook2));
  GHookLog.clear();
  PostMessage(a, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_EQ(GHookLog, (std::vector<std::string>{"old"}));
}

TEST_F(UserTest, MouseAndKeyboardHooksSwallow) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  SetFocus(a);
  Pump();
  Trace.Clear();
  static HHOOK mouse, keys;
  mouse = SetWindowsHookEx(
      WH_MOUSE,
      [](int C, WPARAM W, LPARAM L) -> LRESULT {
        if (W == WM_LBUTTONDOWN) return 1; // swallowed
        return CallNextHookEx(mouse, C, W, L);
      },
      nullptr, 0);
  keys = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int C, WPARAM W, LPARAM L) -> LRESULT {
        if (W == 'Q') return 1;
        return CallNextHookEx(keys, C, W, L);
      },
      nullptr, 0);
  InjectMouse(10, 10, TInjectMouse::Click);
  InjectKeyPress('Q');
  InjectKeyPress('W');
  Pump();
  EXPECT_EQ(Trace.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP}),
            (Lines{"A:LBUTTONUP(10,10)", "A:KEYDOWN(87)", "A:KEYUP(87)"}));
  // A swallowed key never reaches the key state either.
  EXPECT_EQ(GetKeyState('Q') & 1, 0);
}

TEST_F(UserTest, AKeyboardHookMayLookAtTheQueueWhileItsKeyIsCooked) {
  static HWND a;
  a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  SetFocus(a);
  Pump();
  Trace.Clear();
  static HHOOK keys;
  static std::vector<UINT> peeked;
  peeked.clear();
  keys = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int C, WPARAM W, LPARAM L) -> LRESULT {
        // Looks at the queue while its own key is being cooked (which is not cooked again).
        PostMessage(a, WM_USER + 7, 0, 0);
        MSG m;
        while (PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE))
          peeked.push_back(m.message);
        return CallNextHookEx(keys, C, W, L);
      },
      nullptr, 0);
  InjectKeyPress('Q');
  Pump();
  UnhookWindowsHookEx(keys);
  EXPECT_EQ(peeked, (std::vector<UINT>{WM_USER + 7, WM_USER + 7}));
  EXPECT_EQ(Trace.Lines({WM_KEYDOWN, WM_KEYUP}), (Lines{"A:KEYDOWN(81)", "A:KEYUP(81)"}));
}

TEST_F(UserTest, CallWndProcHookSeesSentMessages) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  static std::vector<UINT> seen;
  seen.clear();
  static HHOOK h;
  h = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int C, WPARAM W, LPARAM L) -> LRESULT {
        seen.push_back(reinterpret_cast<CWPSTRUCT*>(L)->message);
        return CallNextHookEx(h, C, W, L);
      },
      nullptr, 0);
  SendMessage(a, WM_USER + 4, 0, 0);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 4}));
}

// ---------------------------------------------------------------------------------------------
// Timers

TEST_F(UserTest, TimerTicksWithoutBacklogAndRestartsWhenSetAgain) {
  TManualClockScope clock;
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  SetTimer(a, 1, 100, nullptr);
  clock.Advance(99);
  Pump();
  EXPECT_TRUE(Trace.Lines({WM_TIMER}).empty());
  clock.Advance(1);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_TIMER}).size(), 1u);
  // Five periods late: one tick, not five.
  Trace.Clear();
  clock.Advance(500);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_TIMER}).size(), 1u);
  // Setting again restarts the period.
  Trace.Clear();
  clock.Advance(60);
  SetTimer(a, 1, 100, nullptr);
  clock.Advance(60);
  Pump();
  EXPECT_TRUE(Trace.Lines({WM_TIMER}).empty());
  clock.Advance(40);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_TIMER}).size(), 1u);
  // Killed: no more ticks, even one already due.
  Trace.Clear();
  clock.Advance(100);
  EXPECT_TRUE(KillTimer(a, 1));
  EXPECT_FALSE(KillTimer(a, 1));
  Pump();
  EXPECT_TRUE(Trace.Lines({WM_TIMER}).empty());
}

TEST_F(UserTest, TimerTickNeverOverlapsItsRunningHandler) {
  TManualClockScope clock;
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  int depth = 0, maxDepth = 0, ticks = 0, ticksInsideFirst = -1;
  Trace.Handler = [&](HWND, UINT M, WPARAM, LPARAM, LRESULT&) {
    if (M != WM_TIMER) return false;
    ++ticks;
    maxDepth = std::max(maxDepth, ++depth);
    if (ticks == 1) {
      // The first tick's handler runs a nested loop while several periods pass.
      for (int i = 0; i < 3; ++i) {
        clock.Advance(50);
        Pump();
      }
      ticksInsideFirst = ticks;
    }
    --depth;
    return true;
  };
  SetTimer(a, 1, 20, nullptr);
  clock.Advance(20);
  Pump();
  EXPECT_EQ(ticksInsideFirst, 1);
  EXPECT_EQ(maxDepth, 1);
  // Once the handler has returned the timer ticks again (once, however late).
  EXPECT_EQ(ticks, 2);
}

TEST_F(UserTest, ZeroIntervalTimerFiresOncePerIdlePass) {
  TManualClockScope clock;
  static int ticks;
  ticks = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
  ASSERT_NE(id, 0u);
  Pump();
  EXPECT_EQ(ticks, 1);
  Pump();
  EXPECT_EQ(ticks, 2);
  KillTimer(nullptr, id);
  Pump();
  EXPECT_EQ(ticks, 2);
}

TEST_F(UserTest, ThreadTimersGetDistinctIdsAndTimersDieWithTheirWindow) {
  TManualClockScope clock;
  static std::vector<UINT_PTR> fired;
  fired.clear();
  TIMERPROC proc = [](HWND, UINT, UINT_PTR Id, DWORD) { fired.push_back(Id); };
  UINT_PTR t1 = SetTimer(nullptr, 0, 10, proc);
  UINT_PTR t2 = SetTimer(nullptr, 0, 10, proc);
  EXPECT_NE(t1, t2);
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  SetTimer(a, 5, 10, nullptr);
  DestroyWindow(a);
  clock.Advance(10);
  Pump();
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_TRUE(Trace.Lines({WM_TIMER}).empty());
}

// ---------------------------------------------------------------------------------------------
// Threads

TEST_F(UserTest, PostsFromSeveralThreadsKeepEachThreadsOrder) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  constexpr int Threads = 4, PerThread = 2000;
  std::vector<std::thread> ts;
  for (int t = 0; t < Threads; ++t)
    ts.emplace_back([a, t] {
      for (int i = 0; i < PerThread; ++i) PostMessage(a, WM_USER + 1 + t, WPARAM(i), 0);
    });
  std::vector<int> next(Threads, 0);
  int got = 0;
  bool ordered = true;
  Trace.Ignore.push_back(WM_USER + 1);
  Trace.Handler = [&](HWND, UINT M, WPARAM W, LPARAM, LRESULT&) {
    if (M < WM_USER + 1 || M > WM_USER + Threads) return false;
    int t = int(M - WM_USER - 1);
    if (int(W) != next[t]) ordered = false;
    next[t] = int(W) + 1;
    ++got;
    return true;
  };
  MSG m;
  while (got < Threads * PerThread && GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  for (auto& t : ts) t.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(got, Threads * PerThread);
}

TEST_F(UserTest, DescriptorReadinessArrivesOnTheGuiThreadOncePerRetrieval) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_TRUE(WatchFd(fds[0], WATCH_READ, a, WM_USER + 7));
  std::thread writer([&] { ASSERT_EQ(write(fds[1], "xy", 2), 2); });
  writer.join();
  DWORD handlerThread = 0;
  int calls = 0;
  Trace.Handler = [&](HWND, UINT M, WPARAM W, LPARAM L, LRESULT&) {
    if (M != WM_USER + 7) return false;
    ++calls;
    handlerThread = GetCurrentThreadId();
    EXPECT_EQ(int(W), fds[0]);
    EXPECT_TRUE(L & WATCH_READ);
    char buf[2];
    EXPECT_EQ(read(fds[0], buf, 1), 1); // one byte at a time: still readable afterwards
    return true;
  };
  MSG m;
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
  // Not re-armed until retrieved: the queue holds one message for the registration at most.
  DispatchMessage(&m);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(handlerThread, MainThreadID);
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
  DispatchMessage(&m);
  EXPECT_EQ(calls, 2);
  // After UnwatchFd nothing more arrives, although the pipe is readable again.
  ASSERT_EQ(write(fds[1], "z", 1), 1);
  UnwatchFd(fds[0]);
  PostMessage(a, WM_USER + 8, 0, 0);
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, WM_USER + 8u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE));
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(WatchFd(-1, WATCH_READ, a, WM_USER));
}

static int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// One watcher thread serves every watch: a second thread would sleep in poll() holding a
// reference to a watched socket, so closing the socket would not reach its peer.
TEST_F(UserTest, OneWatcherServesEveryWatchAndAClosedSocketReachesItsPeer) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  int first[2];
  ASSERT_EQ(pipe(first), 0);
  ASSERT_TRUE(WatchFd(first[0], WATCH_READ, a, WM_USER + 7));
  const int before = ThreadCount();
  for (int i = 0; i < 20; ++i) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ASSERT_TRUE(WatchFd(sv[0], WATCH_READ, a, WM_USER + 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the watcher sleeps on it
    UnwatchFd(sv[0]);
    close(sv[0]);
    pollfd p{sv[1], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1) << "the peer never saw the close";
    char c;
    EXPECT_EQ(read(sv[1], &c, 1), 0);
    close(sv[1]);
  }
  EXPECT_EQ(ThreadCount(), before);
  UnwatchFd(first[0]);
  close(first[0]);
  close(first[1]);
}

TEST_F(UserTest, ReplyMessageReleasesTheSenderWhileTheProcedureRuns) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  HANDLE senderDone = CreateEvent(true, false);
  std::atomic<LRESULT> got{0};
  bool sawSenderGoOn = false;
  bool inSend = false, replied = false, repliedTwice = true;
  Trace.Handler = [&](HWND, UINT Msg, WPARAM, LPARAM, LRESULT& R) {
    if (Msg != WM_USER + 9) return false;
    inSend = InSendMessage();
    replied = ReplyMessage(7);
    repliedTwice = ReplyMessage(8); // the sender already has its answer
    // The sender returns with 7 while this procedure is still running.
    sawSenderGoOn = WaitForSingleObject(senderDone, 10000) == WAIT_OBJECT_0;
    R = 99;
    return true;
  };
  std::thread t([&] {
    got = SendMessage(a, WM_USER + 9, 0, 0);
    SetEvent(senderDone);
  });
  UInt64 deadline = GetTickCount64() + 10000;
  while (!inSend && GetTickCount64() < deadline) {
    Pump();
    std::this_thread::yield();
  }
  t.join();
  EXPECT_TRUE(inSend);
  EXPECT_TRUE(replied);
  EXPECT_TRUE(repliedTwice) << "still inside a send from another thread";
  EXPECT_TRUE(sawSenderGoOn);
  EXPECT_EQ(got.load(), 7) << "the early answer counts, not the procedure's result";
  EXPECT_FALSE(ReplyMessage(1)) << "no send is being handled";
  CloseHandle(senderDone);
}

TEST_F(UserTest, SynchronizeFromAWorkerRunsInTheLoop) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Pump();
  std::atomic<DWORD> ranOn{0};
  std::thread t([&] {
    TThread::Synchronize(nullptr, [&] { ranOn = GetCurrentThreadId(); });
    PostMessage(a, WM_USER, 0, 0);
  });
  MSG m;
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1); // woken by the hand-over, then the post
  t.join();
  EXPECT_EQ(ranOn.load(), MainThreadID);
}

// ---------------------------------------------------------------------------------------------
// Broadcasts and registered messages

TEST_F(UserTest, BroadcastsReachTopLevelAndUtilityWindowsOnly) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  HWND c = Make("C", a, Bounds(0, 0, 5, 5));
  (void)c;
  struct TSink : TObject {
    int Calls = 0;
    UINT Last = 0;
    void WndProc(TMessage& M) {
      if (M.Msg >= WM_USER) {
        ++Calls;
        Last = M.Msg;
      }
    }
  } sink;
  HWND util = AllocateHWnd(MakeEvent<&TSink::WndProc>(&sink));
  ASSERT_TRUE(util);
  EXPECT_FALSE(IsWindowVisible(util));
  UINT msg = RegisterWindowMessage("TaskbarCreated");
  EXPECT_GE(msg, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("TASKBARCREATED"), msg);
  EXPECT_NE(RegisterWindowMessage("Other"), msg);
  SendMessage(HWND_BROADCAST, msg, 0, 0);
  PostMessage(HWND_BROADCAST, msg, 1, 0);
  Pump();
  EXPECT_EQ(Trace.Lines({msg}),
            (Lines{"A:0x" + std::to_string(msg), "A:0x" + std::to_string(msg)}));
  EXPECT_EQ(sink.Calls, 2);
  // A utility window never takes activation or appears in hit testing.
  EXPECT_EQ(SetActiveWindow(util), nullptr);
  DeallocateHWnd(util);
  EXPECT_FALSE(IsWindow(util));
}

TEST_F(UserTest, TimersBeyondTheLimitAreRefusedWhileExistingOnesMayBeSetAgain) {
  TManualClockScope clock;
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  ASSERT_NE(SetTimer(a, 1, 10, nullptr), 0u);
  SetTimerLimit(1);
  EXPECT_EQ(SetTimer(a, 2, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(nullptr, 0, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(a, 1, 20, nullptr), 1u); // the one it has is re-set
  EXPECT_TRUE(KillTimer(a, 1));
  EXPECT_EQ(SetTimer(a, 2, 10, nullptr), 2u); // room again
  SetTimerLimit(SIZE_MAX);
  EXPECT_EQ(SetTimer(a, 3, 10, nullptr), 3u);
  clock.Advance(10);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_TIMER}).size(), 2u);
}

namespace {

// What a program made in the window layer and still holds when it ends, taken down by a static
// destructor. The holder is built before main, so before the layer's first use: the layer must
// still be whole when it is destroyed, as the system's window manager outlives a program's own
// finalisation. A layer found emptied ends the child with the code of the step that failed.
struct TExitTimeUser {
  HHOOK Hook = nullptr;
  HWND Wnd = nullptr;
  UINT_PTR Timer = 0;
  ~TExitTimeUser() {
    if (!Hook) return; // not the child
    if (CallNextHookEx(Hook, HC_ACTION, 'K', 0) != 7) std::_Exit(3);
    if (!UnhookWindowsHookEx(Hook)) std::_Exit(4);
    if (!KillTimer(nullptr, Timer)) std::_Exit(5);
    if (!IsWindow(Wnd) || !DestroyWindow(Wnd) || IsWindow(Wnd)) std::_Exit(6);
  }
} GExitTimeUser;

[[noreturn]] void LeaveTheLayerInUseAndExit() {
  static HHOOK older = nullptr;
  // The hook removed at exit passes the call on to this older one, which answers 7.
  older = SetWindowsHookEx(
      WH_KEYBOARD, [](int, WPARAM, LPARAM) -> LRESULT { return 7; }, nullptr, 0);
  GExitTimeUser.Hook = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int C, WPARAM W, LPARAM L) -> LRESULT { return CallNextHookEx(older, C, W, L); }, nullptr,
      0);
  GExitTimeUser.Timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {});
  GExitTimeUser.Wnd = CreateWindowEx(0, "STATIC", "held", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                     nullptr, nullptr);
  std::exit(GExitTimeUser.Hook && GExitTimeUser.Timer && GExitTimeUser.Wnd ? 0 : 2);
}

TEST(UserExitDeathTest, TheLayerOutlivesTheProgramsStaticDestructors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LeaveTheLayerInUseAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
