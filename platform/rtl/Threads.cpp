/*
 * Runs worker threads and passes calls from them to the main thread, and keeps two process-wide
 * tables: named entry points and unit initialisers. One mutex guards the hand-over queue and every
 * thread's state, and one condition variable announces new calls, finished calls and ended
 * threads, so waiters retest their own condition. A worker pushes a call and wakes the main
 * thread, which pops and runs it in CheckSynchronize, called from its loop or from within WaitFor.
 * Handed-over calls, hooks and unit initialisers run with no lock held, because they may call back
 * into this code.
 */
#include "platform/rtl/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/Clock_internal.h"
#include "platform/rtl/Handles.h"

IMPLEMENT_CLASS(TThread, TObject)

DWORD GetCurrentThreadId() { return DWORD(::syscall(SYS_gettid)); }

const DWORD MainThreadID = GetCurrentThreadId();

namespace {

// One hand-over to the GUI thread. Synchronize's entries live on the waiting caller's stack;
// Queue's are owned by the queue.
struct TSyncEntry {
  std::function<void()> Method;
  TThread* Thread = nullptr;
  bool Queued = false;
  bool Done = false;
  std::exception_ptr Error;
};

// Guards the hand-over queue and the state of every TThread; SyncCond is signalled when an
// entry is added, an entry is done, or a thread changes state.
struct TSyncState {
  std::mutex Lock;
  std::condition_variable Cond;
  std::deque<TSyncEntry*> Pending;
  std::function<void()> Wake;
};

TSyncState& Sync() {
  static auto* s = new TSyncState; // never destroyed: workers may outlive static destruction
  return *s;
}

thread_local TThread* tCurrentThread = nullptr;

bool OnMainThread() { return GetCurrentThreadId() == MainThreadID; }

// The hook is copied under the lock and called after it is released: the mutex is not recursive,
// so a hook that reached any function here that locks it would deadlock.
void WakeMain(TSyncState& s) {
  std::function<void()> wake;
  {
    std::lock_guard g(s.Lock);
    wake = s.Wake;
  }
  if (wake) wake();
}

} // namespace

struct TThread::TImpl {
  std::thread Thread;
  // Belongs to one thread, so a Resume wakes that thread alone; it is still waited on with the
  // shared lock, which guards SuspendCount.
  std::condition_variable ResumeCond;
  // 0 means free to run. Two Suspend calls take it from 0 to 2, the first Resume leaves 1 and the
  // thread stays parked, the second reaches 0 and wakes it.
  int SuspendCount = 0;
  bool Launched = false;
  bool Terminated = false;
  bool Finished = false;
  bool StartOnConstruction = false;
};

TThread::TThread(bool CreateSuspended) : FImpl(new TImpl) {
  FImpl->SuspendCount = CreateSuspended ? 1 : 0;
  FImpl->StartOnConstruction = !CreateSuspended;
}

TThread::~TThread() {
  auto& s = Sync();
  // True when ThreadMain deletes its own object; waiting or joining would then be a thread waiting
  // for itself.
  bool self = tCurrentThread == this;
  bool running;
  {
    std::lock_guard g(s.Lock);
    running = FImpl->Launched && !FImpl->Finished;
  }
  if (running && !self) {
    // The flag is set before the resumes, so a parked worker finds Terminated true as soon as it
    // wakes. The loop undoes every nested suspend, since a parked thread would never finish.
    Terminate();
    while (Suspended()) Resume();
    for (;;) {
      try {
        WaitFor();
        break;
      } catch (...) {
        // A queued call that the wait ran on the GUI thread raised. A destructor cannot pass it
        // on, and leaving before the thread has ended would free an object still in use: the
        // exception is dropped and the wait goes on.
      }
    }
  }
  // Still joinable here if the thread had finished before anyone called WaitFor; destroying a
  // joinable std::thread ends the process.
  if (FImpl->Thread.joinable()) {
    if (self) FImpl->Thread.detach(); // freed by its own thread (FreeOnTerminate)
    else FImpl->Thread.join();
  }
  // Done once the thread can queue nothing more, so no entry is left that points at the freed
  // object. Its queued calls that have not run are lost.
  RemoveQueuedEvents(this);
  FImpl.reset();
}

void TThread::Launch() {
  FImpl->Launched = true;
  FImpl->Thread = std::thread(&TThread::ThreadMain, this);
}

void TThread::ThreadMain(TThread* T) {
  auto& s = Sync();
  {
    // Resume holds the lock while it stores the std::thread; wait for that to be complete.
    std::lock_guard g(s.Lock);
    T->FThreadID = GetCurrentThreadId();
  }
  tCurrentThread = T;
  try {
    // A thread terminated before it gets here skips Execute but still goes through DoTerminate and
    // is marked finished.
    if (!T->Terminated()) T->Execute();
  } catch (...) {
    // Nothing above a worker could catch it: kept for the owner to inspect.
    T->FFatalException = std::current_exception();
  }
  try {
    T->DoTerminate();
  } catch (...) {
    // An OnTerminate handler's failure must not keep the thread from finishing.
    if (!T->FFatalException) T->FFatalException = std::current_exception();
  }
  // Read before Finished is published: from then on an owner that was waiting may destroy T.
  bool freeIt = T->FFreeOnTerminate;
  {
    std::lock_guard g(s.Lock);
    T->FImpl->Finished = true;
  }
  s.Cond.notify_all();
  // tCurrentThread must still be T here, since the destructor compares it to recognise this case.
  // T is not touched afterwards.
  if (freeIt) delete T;
  tCurrentThread = nullptr;
}

void TThread::AfterConstruction() {
  auto& s = Sync();
  std::lock_guard g(s.Lock);
  if (FImpl->StartOnConstruction && !FImpl->Launched) Launch();
  FImpl->StartOnConstruction = false;
}

void TThread::Start() {
  auto& s = Sync();
  {
    std::lock_guard g(s.Lock);
    // Only a never-launched thread with a count of exactly 1 passes, so the Resume below is sure
    // to bring it to 0 and launch unless another thread changes the count. The lock is released
    // first because Resume takes it again.
    if (FImpl->Launched || FImpl->SuspendCount != 1)
      throw EThread("Cannot call Start on a running or suspended thread");
  }
  Resume();
}

void TThread::Resume() {
  auto& s = Sync();
  std::lock_guard g(s.Lock);
  if (FImpl->SuspendCount == 0) return;
  if (--FImpl->SuspendCount > 0) return;
  if (!FImpl->Launched) Launch();
  else FImpl->ResumeCond.notify_all();
}

// For another thread this only raises the count; that thread parks when it next reaches
// ThreadSuspensionPoint. SettleWokenThread is called without the lock, as everywhere in this code.
void TThread::Suspend() {
  auto& s = Sync();
  if (tCurrentThread == this) detail::SettleWokenThread();
  std::unique_lock l(s.Lock);
  ++FImpl->SuspendCount;
  if (tCurrentThread == this) FImpl->ResumeCond.wait(l, [&] { return FImpl->SuspendCount == 0; });
}

void TThread::Terminate() {
  auto& s = Sync();
  std::lock_guard g(s.Lock);
  FImpl->Terminated = true;
}

bool TThread::Terminated() const {
  std::lock_guard g(Sync().Lock);
  return FImpl->Terminated;
}

bool TThread::Suspended() const {
  std::lock_guard g(Sync().Lock);
  return FImpl->SuspendCount > 0;
}

bool TThread::Finished() const {
  std::lock_guard g(Sync().Lock);
  return FImpl->Finished;
}

DWORD TThread::WaitFor() {
  if (tCurrentThread == this) throw EThread("Cannot call WaitFor on the thread itself");
  detail::SettleWokenThread();
  auto& s = Sync();
  std::unique_lock l(s.Lock);
  if (!FImpl->Launched) throw EThread("Cannot call WaitFor on a thread that was never started");
  bool main = OnMainThread();
  while (!FImpl->Finished) {
    if (main && !s.Pending.empty()) {
      // The worker may be waiting for the GUI thread: keep running its hand-overs.
      l.unlock();
      // Called unlocked because it takes the same lock. Finished and the queue are tested afresh
      // afterwards, and an exception from a queued call leaves WaitFor this way.
      CheckSynchronize();
      l.lock();
      continue;
    }
    // Both hand-over functions notify this condition after adding an entry, so the main thread
    // wakes for new calls as well as for the end of the worker.
    s.Cond.wait(l);
  }
  l.unlock();
  // Finished is set shortly before ThreadMain returns; the join covers those last steps. A
  // repeated WaitFor finds nothing to join and just returns the value.
  if (FImpl->Thread.joinable()) FImpl->Thread.join();
  return DWORD(FReturnValue);
}

void TThread::DoTerminate() {
  // The worker blocks until the handler returns, and Finished is still false meanwhile, so a
  // handler must not call WaitFor on this thread.
  if (FOnTerminate) Synchronize(this, [this] { FOnTerminate(this); });
}

void TThread::Synchronize(TThreadMethod Method) {
  Synchronize(this, [Method] { Method(); });
}

void TThread::Queue(TThreadMethod Method) {
  Queue(this, [Method] { Method(); });
}

void TThread::Synchronize(TThread* AThread, const std::function<void()>& Method) {
  if (OnMainThread()) {
    Method();
    return;
  }
  auto& s = Sync();
  TSyncEntry e;
  e.Method = Method;
  e.Thread = AThread;
  {
    // The queue holds a pointer into this stack frame, so the function must not return before Done
    // is set.
    std::lock_guard g(s.Lock);
    s.Pending.push_back(&e);
  }
  // The notification reaches a main thread blocked in WaitFor; the hook reaches one asleep in its
  // message loop.
  s.Cond.notify_all();
  WakeMain(s);
  detail::SettleWokenThread();
  {
    std::unique_lock l(s.Lock);
    s.Cond.wait(l, [&] { return e.Done; });
  }
  // A Suspend that arrived during the hand-over takes effect here, before the result or exception
  // reaches the caller.
  detail::ThreadSuspensionPoint();
  if (e.Error) std::rethrow_exception(e.Error);
}

void TThread::Queue(TThread* AThread, const std::function<void()>& Method) {
  // On the main thread the call runs ahead of entries already pending.
  if (OnMainThread()) {
    Method();
    return;
  }
  auto& s = Sync();
  auto* e = new TSyncEntry;
  e->Method = Method;
  e->Thread = AThread;
  e->Queued = true;
  {
    std::lock_guard g(s.Lock);
    s.Pending.push_back(e);
  }
  s.Cond.notify_all();
  WakeMain(s);
}

void TThread::RemoveQueuedEvents(TThread* AThread) {
  auto& s = Sync();
  std::lock_guard g(s.Lock);
  std::erase_if(s.Pending, [&](TSyncEntry* e) {
    // Synchronize entries stay: their callers wait for Done and would hang if the entry vanished.
    // A null AThread matches the calls queued with a null thread.
    if (!e->Queued || e->Thread != AThread) return false;
    delete e;
    return true;
  });
}

TThread* TThread::CurrentThread() { return tCurrentThread; }

bool CheckSynchronize() {
  if (!OnMainThread())
    throw EThread("CheckSynchronize called from a thread other than the main thread");
  auto& s = Sync();
  bool ran = false;
  for (;;) {
    TSyncEntry* e;
    {
      std::lock_guard g(s.Lock);
      if (s.Pending.empty()) return ran;
      e = s.Pending.front();
      // Popped before it runs, so a nested CheckSynchronize, such as from a WaitFor inside the
      // call, cannot run it twice.
      s.Pending.pop_front();
    }
    ran = true;
    if (e->Queued) {
      std::unique_ptr<TSyncEntry> owned(e);
      owned->Method(); // an exception goes to the loop's handler; later entries stay queued
      continue;
    }
    try {
      e->Method();
    } catch (...) {
      // Raised again in the waiting caller, where it belongs.
      e->Error = std::current_exception();
    }
    {
      // Once this lock is released the caller may return and its entry is gone, so e must not be
      // used below.
      std::lock_guard g(s.Lock);
      e->Done = true;
    }
    s.Cond.notify_all();
  }
}

void SetWakeMainThread(std::function<void()> Hook) {
  auto& s = Sync();
  std::lock_guard g(s.Lock);
  s.Wake = std::move(Hook);
}

namespace detail {
void ThreadSuspensionPoint() {
  TThread* t = tCurrentThread;
  if (!t) return;
  auto& s = Sync();
  std::unique_lock l(s.Lock);
  if (t->FImpl->SuspendCount == 0) return;
  l.unlock();
  SettleWokenThread(); // parking: the clock need not wait for this thread
  l.lock();
  // The count is tested again under the lock, because a Resume may have come while it was
  // released.
  t->FImpl->ResumeCond.wait(l, [&] { return t->FImpl->SuspendCount == 0; });
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Built-in libraries

struct TLibraryModule {
  AnsiString Name;
  bool Enabled = true;
  int RefCount = 0;
  std::map<AnsiString, std::pair<FARPROC, bool>> Procs; // name -> entry, enabled
};

namespace {

struct TLibraries {
  std::mutex Lock;
  // Modules are held by pointer and never erased, so an HMODULE stays valid while the map grows.
  std::map<AnsiString, std::unique_ptr<TLibraryModule>> ByName; // normalised name
};

TLibraries& Libraries() {
  static auto* l = new TLibraries;
  return *l;
}

// Reduces a file name to its table key: "C:\Sys\UxTheme.DLL" loses its directory, becomes
// "uxtheme.dll", then "uxtheme". A bare ".dll" is kept, as the length must exceed 4.
AnsiString LibraryKey(const AnsiString& FileName) {
  AnsiString n = FileName;
  size_t slash = n.find_last_of("/\\");
  if (slash != AnsiString::npos) n.erase(0, slash + 1);
  for (auto& c : n)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dll") == 0) n.resize(n.size() - 4);
  return n;
}

// Creates the module on first mention, so a library can be switched off before its entries are
// registered. The caller holds the lock.
TLibraryModule& ModuleFor(TLibraries& L, const AnsiString& Library) {
  auto& m = L.ByName[LibraryKey(Library)];
  if (!m) {
    m = std::make_unique<TLibraryModule>();
    m->Name = Library;
  }
  return *m;
}

} // namespace

void RegisterLibraryProc(const AnsiString& Library, const AnsiString& ProcName, FARPROC Proc) {
  auto& l = Libraries();
  std::lock_guard g(l.Lock);
  // Registering a name again replaces its pointer and switches the entry back on; the library's
  // own switch is left alone.
  ModuleFor(l, Library).Procs[ProcName] = {Proc, true};
}

void SetLibraryProcEnabled(const AnsiString& Library, const AnsiString& ProcName, bool Enabled) {
  auto& l = Libraries();
  std::lock_guard g(l.Lock);
  auto& m = ModuleFor(l, Library);
  if (ProcName.empty()) {
    m.Enabled = Enabled;
    return;
  }
  auto it = m.Procs.find(ProcName);
  if (it != m.Procs.end()) it->second.second = Enabled;
}

HMODULE LoadLibrary(const AnsiString& FileName) {
  auto& l = Libraries();
  std::lock_guard g(l.Lock);
  auto it = l.ByName.find(LibraryKey(FileName));
  // A module with no entries was created only by SetLibraryProcEnabled and counts as unknown.
  if (it == l.ByName.end() || !it->second->Enabled || it->second->Procs.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++it->second->RefCount;
  return it->second.get();
}

FARPROC GetProcAddress(HMODULE Module, const AnsiString& ProcName) {
  if (!Module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto& l = Libraries();
  std::lock_guard g(l.Lock);
  auto it = Module->Procs.find(ProcName);
  // The switches are checked at each lookup, so turning a library off also affects handles already
  // loaded.
  if (!Module->Enabled || it == Module->Procs.end() || !it->second.second) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return it->second.first;
}

BOOL FreeLibrary(HMODULE Module) {
  auto& l = Libraries();
  std::lock_guard g(l.Lock);
  if (!Module || Module->RefCount == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The count only balances loads against frees; at 0 the module and its entries remain for the
  // next LoadLibrary.
  --Module->RefCount;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Unit initialisation

namespace {

struct TUnit {
  int Order;
  AnsiString Name;
  void (*Initialize)();
  void (*Finalize)();
  bool Initialized = false;
};

struct TUnits {
  std::mutex Lock;
  std::vector<TUnit> List;
  // Indexes stay valid when List reallocates as units are added; pointers would not.
  std::vector<size_t> InitOrder; // indexes into List, in the order they were initialised
};

TUnits& Units() {
  static auto* u = new TUnits;
  return *u;
}

} // namespace

void RegisterUnit(int Order, const char* Name, void (*Initialize)(), void (*Finalize)()) {
  auto& u = Units();
  std::lock_guard g(u.Lock);
  u.List.push_back({Order, Name, Initialize, Finalize});
}

// Works on the units registered at entry; those an initialiser adds wait for the next InitUnits.
void InitUnits() {
  auto& u = Units();
  std::vector<size_t> todo;
  {
    std::lock_guard g(u.Lock);
    for (size_t i = 0; i < u.List.size(); ++i)
      if (!u.List[i].Initialized) todo.push_back(i);
    // Keys 30 "Forms", 10 "System", 30 "Dialogs" run as System, Dialogs, Forms; full ties keep
    // registration order.
    std::stable_sort(todo.begin(), todo.end(), [&](size_t a, size_t b) {
      const TUnit& x = u.List[a];
      const TUnit& y = u.List[b];
      return x.Order != y.Order ? x.Order < y.Order : x.Name < y.Name;
    });
  }
  // Run outside the lock: an initialiser may register further units.
  for (size_t i : todo) {
    void (*init)();
    {
      std::lock_guard g(u.Lock);
      init = u.List[i].Initialize;
    }
    if (init) init();
    // Reached only if the initialiser returned, so a unit whose initialiser raised is neither
    // finalised nor skipped by a later InitUnits.
    std::lock_guard g(u.Lock);
    u.List[i].Initialized = true;
    u.InitOrder.push_back(i);
  }
}

void FinalizeUnits() {
  auto& u = Units();
  for (;;) {
    void (*fin)();
    {
      std::lock_guard g(u.Lock);
      if (u.InitOrder.empty()) return;
      size_t i = u.InitOrder.back();
      // Removed before its finaliser runs, so one that raises is not run again and a further
      // FinalizeUnits continues with the rest.
      u.InitOrder.pop_back();
      u.List[i].Initialized = false;
      fin = u.List[i].Finalize;
    }
    if (fin) fin();
  }
}
