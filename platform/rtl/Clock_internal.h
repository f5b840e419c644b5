#pragma once
// Shared by the units of this layer that block threads (Clock, Sync, Threads): the kernel lock
// and the wait nodes whose time-outs the clock ends.

#include <condition_variable>
#include <mutex>

#include "platform/rtl/Clock.h"

namespace detail {

// Guards every waitable object's state and the clock's list of timed waiters.
std::mutex& KernelMutex();

struct TWaitNode {
  std::condition_variable Cond;
  UInt64 Deadline = NoDeadline;
  bool Fired = false;   // a manual clock reached the deadline and woke this waiter
  bool* Left = nullptr; // set by the waiter when it leaves the wait (the clock waits for it)
};

// With KernelMutex held through L: blocks until Node.Cond is notified or the clock reaches
// Node.Deadline. May return early; callers check their condition and the clock in a loop.
void KernelWait(std::unique_lock<std::mutex>& L, TWaitNode& Node);

// Called by the blocking calls of this layer that do not go through KernelWait (Synchronize,
// WaitFor, a suspended thread's parking) before they block: a thread that a manual clock woke
// has then done what it had to do, and the clock may move on.
void SettleWokenThread();

// Where a thread that another thread suspended parks: called by the blocking calls of this
// layer once they are done, without any lock held. Does nothing outside suspended TThreads.
void ThreadSuspensionPoint();

} // namespace detail
