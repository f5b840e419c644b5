#pragma once
// Running the GUI thread's loop from a test: posted and sent messages, paints, timers and the
// calls that worker threads hand over (Synchronize, Queue).

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

// Runs the loop until Done holds; false when it did not within GuardMs. The guard is a hang
// guard measured on the steady clock, whatever clock the test installed, never a timing check.
// Between looks the loop sleeps until something arrives, and looks at Done at least every few
// milliseconds (a thread timer under the real clock; a short real pause under the manual clock,
// whose time moves only when the test advances it). Done is looked at on the calling thread.
//
// An Exception raised by a handler the loop runs is appended to Raised (its message) when
// Raised is given, and leaves PumpUntil otherwise (as it would leave the application's loop).
bool PumpUntil(const std::function<bool()>& Done, std::vector<std::string>* Raised = nullptr,
               DWORD GuardMs = 20000);

// Runs what is pending now, without waiting: messages and hand-overs, until the queue is empty
// (at most MaxMessages messages; a queue that never empties is a fault of the test). Answers the
// number of messages dispatched.
int PumpPending(int MaxMessages = 100000);
