#pragma once
// Threads of the class library on std::thread: TThread, the hand-over of calls to the GUI
// (main) thread through Synchronize and Queue, the built-in library table behind LoadLibrary and
// GetProcAddress, and the unit-initialisation table.
//
// The GUI thread's message loop calls CheckSynchronize to run the calls that workers hand over,
// and registers a wake hook (SetWakeMainThread) that those hand-overs call so that a loop asleep
// in its wait looks at them at once.

#include <exception>
#include <functional>
#include <memory>

#include "platform/rtl/Exceptions.h"

namespace detail {
void ThreadSuspensionPoint();
}

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TThreadMethod = TEvent<void()>;

DWORD GetCurrentThreadId();
// The thread that initialised the program: the GUI thread.
extern const DWORD MainThreadID;

// A worker thread. Execute runs on a thread of its own. A class whose Execute uses members of
// its own must stop the thread (Terminate, then WaitFor) in its destructor before those members
// go: the base destructor's wait comes after them.
//
// Suspend from another thread is cooperative: the worker parks at its next blocking call of
// this layer (a wait, Sleep, Synchronize) once that call is done; Suspend from the worker itself
// parks at once. Suspend and Resume nest.
class TThread : public TObject {
  DECLARE_CLASS(TThread, TObject)
public:
  // A thread created suspended starts at the Resume (or Start) that brings its suspend count to
  // 0. One created running starts in AfterConstruction, which the most-derived constructor (or
  // NewThread) calls: a base constructor cannot start a thread that calls a derived Execute.
  explicit TThread(bool CreateSuspended);
  ~TThread() override;

  void AfterConstruction();
  // Starts a thread created suspended; EThread when it was already started.
  void Start();
  void Resume();
  void Suspend();
  void Terminate();
  // Waits for Execute to end and returns ReturnValue. On the GUI thread the calls that workers
  // hand over keep running meanwhile. EThread when called from the thread itself or for a thread
  // never started.
  DWORD WaitFor();

  bool Terminated() const;
  bool Suspended() const;
  bool Finished() const;
  DWORD ThreadID() const { return FThreadID; }
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
  // Stored only: the processes of this system run their threads at one priority.
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority Value) { FPriority = Value; }
  Integer ReturnValue() const { return FReturnValue; }
  // Runs on the GUI thread after Execute has ended.
  TNotifyEvent OnTerminate() const { return FOnTerminate; }
  void SetOnTerminate(TNotifyEvent Value) { FOnTerminate = Value; }
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const { return FFatalException; }

  // Runs Method on the GUI thread and waits for it; an exception it raises is raised again in
  // the caller. On the GUI thread itself Method runs at once. AThread may be null.
  static void Synchronize(TThread* AThread, const std::function<void()>& Method);
  // Hands Method to the GUI thread without waiting (at once on the GUI thread). An exception it
  // raises leaves the CheckSynchronize that ran it.
  static void Queue(TThread* AThread, const std::function<void()>& Method);
  // Drops the calls AThread queued that have not run yet.
  static void RemoveQueuedEvents(TThread* AThread);
  // The TThread object of the calling thread; null outside TThreads.
  static TThread* CurrentThread();

protected:
  virtual void Execute() = 0;
  // Fires OnTerminate on the GUI thread.
  virtual void DoTerminate();
  void Synchronize(TThreadMethod Method);
  void Synchronize(const std::function<void()>& Method) { Synchronize(this, Method); }
  void Queue(TThreadMethod Method);
  void Queue(const std::function<void()>& Method) { Queue(this, Method); }
  void SetReturnValue(Integer Value) { FReturnValue = Value; }

private:
  struct TImpl;
  friend void detail::ThreadSuspensionPoint();
  static void ThreadMain(TThread* T);
  std::unique_ptr<TImpl> FImpl;
  DWORD FThreadID = 0;
  bool FFreeOnTerminate = false;
  TThreadPriority FPriority = tpNormal;
  Integer FReturnValue = 0;
  TNotifyEvent FOnTerminate;
  std::exception_ptr FFatalException;

  void Launch(); // with the thread lock held
};

// Constructs a T (a TThread descendant) and starts it unless it was created suspended.
template <class T, class... A> T* NewThread(A&&... Args) {
  T* t = new T(std::forward<A>(Args)...);
  t->AfterConstruction();
  return t;
}

// Runs the calls handed to the GUI thread; true when at least one ran. Only on the GUI thread
// (EThread otherwise).
bool CheckSynchronize();
// The hook a hand-over calls to wake the GUI thread's loop; called on the handing thread.
void SetWakeMainThread(std::function<void()> Hook);

// ---------------------------------------------------------------------------------------------
// Built-in libraries. A layer registers the entry points it offers under a library name
// ("user32", "uxtheme", ...); LoadLibrary finds the library by its name (letter case and a
// ".dll" ending ignored, any directory part dropped). Tests switch a library or an entry off to
// take the path of a system that lacks it.
struct TLibraryModule;
using HMODULE = TLibraryModule*;
using FARPROC = void (*)();

void RegisterLibraryProc(const AnsiString& Library, const AnsiString& ProcName, FARPROC Proc);
// ProcName empty: the whole library.
void SetLibraryProcEnabled(const AnsiString& Library, const AnsiString& ProcName, bool Enabled);
// Null and ERROR_MOD_NOT_FOUND when the library is unknown or switched off.
HMODULE LoadLibrary(const AnsiString& FileName);
// Null and ERROR_PROC_NOT_FOUND when the entry is unknown or switched off.
FARPROC GetProcAddress(HMODULE Module, const AnsiString& ProcName);
BOOL FreeLibrary(HMODULE Module);

// ---------------------------------------------------------------------------------------------
// Unit initialisation. Units register an initialiser and a finaliser under a fixed order key;
// InitUnits runs the initialisers not run yet by ascending key (then name), FinalizeUnits the
// finalisers of the initialised units in reverse. An initialiser that raises stops InitUnits;
// the units before it stay initialised and FinalizeUnits finalises them.
void RegisterUnit(int Order, const char* Name, void (*Initialize)(), void (*Finalize)());
void InitUnits();
void FinalizeUnits();

// Registration at static-initialisation time: static TUnitRegistration reg(30, "Forms", ...).
struct TUnitRegistration {
  TUnitRegistration(int Order, const char* Name, void (*Initialize)(), void (*Finalize)()) {
    RegisterUnit(Order, Name, Initialize, Finalize);
  }
};
