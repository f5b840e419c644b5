#pragma once

#include <memory>
// Waitable kernel objects: events and the waits on them, plus the critical section. Every
// time-out follows the process clock (Clock.h): under a manual clock a wait with a time-out ends
// when the clock is advanced past it.

#include "platform/rtl/Clock.h"
#include "platform/rtl/Handles.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// A kernel object that threads can wait for. Its signalled state is read and changed with the
// kernel lock held; a derived class changes it through ChangeState() so that waiters look
// again. Other layers derive their own waitable objects from it.
class TWaitableObject : public TKernelObject {
public:
  // With the kernel lock held: whether a wait would be satisfied now.
  virtual bool IsSignalled() const = 0;
  // With the kernel lock held: a wait was satisfied by this object (an auto-reset event resets).
  virtual void Acquired() {}

protected:
  // Runs Change with the kernel lock held, then wakes the threads waiting on this object so
  // that they look at it again. Other layers signal their objects through it.
  void ChangeState(const std::function<void()>& Change);
  // The same for a caller already holding the kernel lock (this layer's own objects).
  void StateChanged();

private:
  friend struct TWaitRegistration;
  struct TWaiterList;
  std::unique_ptr<TWaiterList> FWaiters; // created on first wait

public:
  ~TWaitableObject() override;
};

// Events. Manual reset stays signalled until ResetEvent; auto reset releases one waiter and
// resets itself.
HANDLE CreateEvent(void* SecurityAttributes, BOOL ManualReset, BOOL InitialState, const char* Name);
HANDLE CreateEvent(bool ManualReset, bool InitialState);
BOOL SetEvent(HANDLE Event);
BOOL ResetEvent(HANDLE Event);

// WAIT_OBJECT_0 + index of the first signalled object (lowest index when several are),
// WAIT_TIMEOUT, or WAIT_FAILED (GetLastError: ERROR_INVALID_HANDLE for a handle that is not a
// waitable object, ERROR_INVALID_PARAMETER for a count of 0 or above MAXIMUM_WAIT_OBJECTS or
// for WaitAll, which this system does not use).
DWORD WaitForMultipleObjects(DWORD Count, const HANDLE* Handles, BOOL WaitAll, DWORD Timeout);
DWORD WaitForSingleObject(HANDLE Handle, DWORD Timeout);

// A recursive lock, as the class library's critical section.
class TCriticalSection {
public:
  TCriticalSection();
  ~TCriticalSection();
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;
  void Acquire();
  void Release();
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
