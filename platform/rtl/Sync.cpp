/*
 * Implements events and the waits on them, with one kernel lock guarding both the signal states
 * and the waiter lists. A wait resolves its handles to objects, enters a node from its own stack
 * in their lists, then loops: take the first signalled object, give up at the deadline, or sleep.
 * Setting an event notifies the listed nodes, and woken threads test the state again under the
 * lock, so a wake-up is only a hint. The recursive critical section at the end is independent of
 * this.
 */
#include "platform/rtl/Sync.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Clock_internal.h"

struct TWaitableObject::TWaiterList {
  std::vector<detail::TWaitNode*> Nodes;
};

TWaitableObject::~TWaitableObject() = default;

void TWaitableObject::StateChanged() {
  if (!FWaiters) return;
  for (auto* n : FWaiters->Nodes) n->Cond.notify_all();
}

// Change runs inside the kernel lock, so it must not take that lock again; the state is altered
// before the notification so that woken threads see the new value.
void TWaitableObject::ChangeState(const std::function<void()>& Change) {
  std::lock_guard l(detail::KernelMutex());
  Change();
  StateChanged();
}

// Enters one waiter in the lists of the objects it waits on, and takes it out again.
struct TWaitRegistration {
  std::vector<TWaitableObject*> Objects;
  detail::TWaitNode* Node;
  TWaitRegistration(const std::vector<std::shared_ptr<TWaitableObject>>& Objs, detail::TWaitNode* N)
      : Node(N) {
    for (auto& o : Objs) {
      if (!o->FWaiters) o->FWaiters.reset(new TWaitableObject::TWaiterList);
      o->FWaiters->Nodes.push_back(N);
      Objects.push_back(o.get());
    }
  }
  // Must run with the kernel lock held, as the constructor must. One entry is erased per
  // registration, so an object passed twice in a wait is also unlisted twice.
  ~TWaitRegistration() {
    for (auto* o : Objects) {
      auto& v = o->FWaiters->Nodes;
      v.erase(std::find(v.begin(), v.end(), Node));
    }
  }
};

namespace {

class TEventObject : public TWaitableObject {
public:
  TEventObject(bool Manual, bool Initial) : FManual(Manual), FSignalled(Initial) {}
  bool IsSignalled() const override { return FSignalled; }
  // Called under the same lock hold that saw the event signalled, so a second waiter woken by the
  // same Set finds an auto-reset event already cleared.
  void Acquired() override {
    if (!FManual) FSignalled = false;
  }
  void Set() {
    FSignalled = true;
    StateChanged();
  }
  void Reset() { FSignalled = false; }

private:
  bool FManual;
  bool FSignalled;
};

} // namespace

HANDLE CreateEvent(void*, BOOL ManualReset, BOOL InitialState, const char*) {
  return CreateEvent(ManualReset != 0, InitialState != 0);
}

HANDLE CreateEvent(bool ManualReset, bool InitialState) {
  return RegisterHandle(std::make_shared<TEventObject>(ManualReset, InitialState));
}

BOOL SetEvent(HANDLE Event) {
  auto e = LookupHandleAs<TEventObject>(Event);
  if (!e) return 0;
  std::lock_guard l(detail::KernelMutex());
  e->Set();
  return 1;
}

BOOL ResetEvent(HANDLE Event) {
  auto e = LookupHandleAs<TEventObject>(Event);
  if (!e) return 0;
  std::lock_guard l(detail::KernelMutex());
  e->Reset();
  return 1;
}

DWORD WaitForMultipleObjects(DWORD Count, const HANDLE* Handles, BOOL WaitAll, DWORD Timeout) {
  if (Count == 0 || Count > MAXIMUM_WAIT_OBJECTS || !Handles || WaitAll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The shared pointers keep the objects alive for the whole wait, which the raw pointers in
  // TWaitRegistration rely on.
  std::vector<std::shared_ptr<TWaitableObject>> objs;
  objs.reserve(Count);
  for (DWORD i = 0; i < Count; ++i) {
    auto o = LookupHandleAs<TWaitableObject>(Handles[i]);
    if (!o) return WAIT_FAILED; // last error already ERROR_INVALID_HANDLE
    objs.push_back(std::move(o));
  }
  DWORD result = WAIT_TIMEOUT;
  {
    detail::TWaitNode node;
    node.Deadline = DeadlineAfter(Timeout);
    std::unique_lock l(detail::KernelMutex());
    // Declared after the node and the lock, so it is destroyed first: the node leaves the lists
    // while the lock is still held and before its own storage ends.
    TWaitRegistration reg(objs, &node);
    for (;;) {
      auto it = std::find_if(objs.begin(), objs.end(), [](auto& o) { return o->IsSignalled(); });
      if (it != objs.end()) {
        (*it)->Acquired();
        result = WAIT_OBJECT_0 + DWORD(it - objs.begin());
        break;
      }
      // Tested after the signal check, so a zero time-out still takes an object that is already
      // signalled.
      if (Timeout == 0 || Clock().TickCount64() >= node.Deadline) break;
      detail::KernelWait(l, node);
    }
  }
  // Reached only after the inner block has unlisted the node and released the kernel lock.
  detail::ThreadSuspensionPoint();
  return result;
}

DWORD WaitForSingleObject(HANDLE Handle, DWORD Timeout) {
  return WaitForMultipleObjects(1, &Handle, 0, Timeout);
}

struct TCriticalSection::TImpl {
  std::recursive_mutex Lock;
};

TCriticalSection::TCriticalSection() : FImpl(new TImpl) {}
TCriticalSection::~TCriticalSection() = default;
void TCriticalSection::Acquire() { FImpl->Lock.lock(); }
void TCriticalSection::Release() { FImpl->Lock.unlock(); }
bool TCriticalSection::TryEnter() { return FImpl->Lock.try_lock(); }
