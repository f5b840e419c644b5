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
};

// With KernelMutex held through L: blocks until Node.Cond is notified or the clock reaches
// Node.Deadline. May return early; callers check their condition and the clock in a loop.
void KernelWait(std::unique_lock<std::mutex>& L, TWaitNode& Node);

// Where a thread that another thread suspended parks: called by the blocking calls of this
// layer once they are done, without any lock held. Does nothing outside suspended TThreads.
void ThreadSuspensionPoint();

} // namespace detail
