#include "platform/comm/CommPort.h"
#include "platform/comm/CommPort_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using RealClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void (*TCommPort::SignalHook)(OVERLAPPED*) = nullptr;

namespace {

constexpr size_t DefaultInputSize = 4096;
constexpr int SampleMs = 10; // modem-line sampling of devices without a change signal
constexpr int DrainMs = 2;   // output-queue checks while waiting for EV_TXEMPTY

DWORD ErrnoToWin(int E) {
  switch (E) {
  case 0: return ERROR_SUCCESS;
  case ENOENT:
  case ENODEV:
  case ENXIO: return ERROR_FILE_NOT_FOUND;
  case EACCES:
  case EPERM:
  case EBUSY: return ERROR_ACCESS_DENIED;
  case EBADF: return ERROR_INVALID_HANDLE;
  case EINVAL:
  case ERANGE: return ERROR_INVALID_PARAMETER;
  default: return ERROR_GEN_FAILURE;
  }
}

// A pseudo-terminal has no modem lines: those calls fail with ENOTTY or EINVAL, and the port
// goes on as if they had worked.
bool Missing(int E) { return E == ENOTTY || E == EINVAL; }

constexpr DWORD LineEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_ERR;

} // namespace

std::unique_ptr<TCommPort> TCommPort::Open(std::unique_ptr<TCommDevice> Device, DWORD& Error) {
  std::unique_ptr<TCommPort> port(new TCommPort(std::move(Device)));
  DCB d{};
  if (int e = port->FDevice->ReadState(d)) {
    Error = ErrnoToWin(e);
    return nullptr;
  }
  d.DCBlength = sizeof(DCB);
  d.Flags = (d.Flags | DCB_fBinary) & ~DCB_fParity;
  if (int e = port->FDevice->ApplyState(d)) {
    Error = ErrnoToWin(e);
    return nullptr;
  }
  port->FDcb = d;
  TCommCounters c;
  port->FCountersOk = port->FDevice->Counters(c) == 0;
  if (port->FCountersOk) port->FLastCounters = c;
  DWORD ms = 0;
  port->FModemOk = port->FDevice->ModemStatus(ms) == 0;
  port->FLastModem = ms;
  port->FClockHook = AddClockAdvanceHook([p = port.get()] { p->Wake(); });
  port->FWorker = std::thread([p = port.get()] { p->Run(); });
  Error = ERROR_SUCCESS;
  return port;
}

TCommPort::TCommPort(std::unique_ptr<TCommDevice> Device)
    : FDevice(std::move(Device)), FRing(DefaultInputSize) {
  FWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  FAssistWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  FYieldWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  FInputPoll = ::epoll_create1(EPOLL_CLOEXEC);
  if (FWake < 0 || FAssistWake < 0 || FYieldWake < 0 || FInputPoll < 0) throw std::bad_alloc();
  epoll_event e{};
  e.events = EPOLLIN | EPOLLET;
  FDeviceFd = FDevice->Fd();
  if (::epoll_ctl(FInputPoll, EPOLL_CTL_ADD, FDeviceFd, &e) != 0) throw std::bad_alloc();
}

TCommPort::~TCommPort() {
  Close();
  ::close(FWake);
  ::close(FAssistWake);
  ::close(FYieldWake);
  ::close(FInputPoll);
}

void TCommPort::Close() {
  {
    std::lock_guard<std::mutex> g(FLock);
    if (FClosed) return;
    FClosed = true;
    if (FClockHook >= 0) RemoveClockAdvanceHook(FClockHook);
    FClockHook = -1;
    AbortReads(ERROR_OPERATION_ABORTED);
    AbortWrites(ERROR_OPERATION_ABORTED);
    if (FWaitOv) Complete(FWaitOv, ERROR_OPERATION_ABORTED, 0);
    FWaitOv = nullptr;
  }
  Wake();
  if (FWorker.joinable()) FWorker.join();
  std::lock_guard<std::mutex> g(FLock);
  FDevice.reset();
}

void TCommPort::Wake() {
  uint64_t one = 1;
  (void)!::write(FWake, &one, sizeof one);
}

DWORD TCommPort::Usable() const {
  if (FClosed) return ERROR_INVALID_HANDLE;
  return FDead;
}

void TCommPort::Complete(OVERLAPPED* Ov, DWORD Error, DWORD Bytes) {
  Ov->InternalHigh = Bytes;
  Ov->Internal = Error;
  FDone.notify_all();
  // The thread watching the line needs waking when its own request ended, unless it is the one
  // completing it; other requests are no concern of it.
  if (FAssisting && Ov == FAssistOv && FAssistant != std::this_thread::get_id()) {
    uint64_t one = 1;
    (void)!::write(FAssistWake, &one, sizeof one);
  }
  if (SignalHook) SignalHook(Ov);
}

void TCommPort::AwaitCompletion(OVERLAPPED* Ov, std::unique_lock<std::mutex>& Lock) {
  const bool read = std::any_of(FReads.begin(), FReads.end(), [&](auto& r) { return r.Ov == Ov; });
  const bool onLine = read || Ov == FWaitOv;
  while (Ov->Internal == STATUS_PENDING) {
    // A caller waiting for a read (a reply it asked for) takes the line over from a thread
    // waiting for line events, so that the reply reaches it without a hand-over; the line goes
    // back to that thread once the read is over.
    if (onLine && (!FAssisting || (read && FAssistOv == FWaitOv))) {
      AssistLine(Ov, Lock);
      continue;
    }
    FDone.wait(Lock);
  }
}

void TCommPort::AssistLine(OVERLAPPED* Ov, std::unique_lock<std::mutex>& Lock) {
  // Wait on the line itself: this thread reads the input as it arrives, serves the reads and
  // raises the line's events, which completes its own request without a hand-over from the
  // worker (the worker leaves the input to it meanwhile). Time-outs, modem lines, output,
  // cancellation and closing stay with the worker and the other callers, whose completions
  // wake this thread through FAssistWake.
  // The worker's watch is off already when this thread takes the line over, or when it was
  // left off (FWatchOff): then it is not switched here.
  const bool takeOver = FAssisting;
  const bool watchWasOff = takeOver || FWatchOff;
  FWatchOff = false; // while a thread watches, the flag is its to set again as it lets go
  const std::thread::id self = std::this_thread::get_id();
  FAssisting = true;
  FAssistant = self;
  FAssistOv = Ov;
  const bool yields = Ov == FWaitOv; // a reader may take the line over from this thread
  // The thread that watched is told to let go now, while the unit is still answering: the
  // reply then wakes this thread alone.
  if (takeOver) {
    uint64_t one = 1;
    (void)!::write(FYieldWake, &one, sizeof one);
  }
  FTakenOver = takeOver;
  bool first = !watchWasOff;
  while (Ov->Internal == STATUS_PENDING && FAssistant == self) {
    int dev = (!FDead && !FClosed && FCount < FRing.size()) ? FDevice->Fd() : -1;
    // The reads' time-outs are this thread's to keep while it serves them: the worker, which
    // does not see the bytes come, would miss an interval time-out. A manual clock moves only
    // by Advance, whose hook wakes the worker, which keeps them then.
    int timeout = -1;
    const UInt64 deadline = ReadDeadline();
    if (deadline != NoDeadline && !Clock().IsManual()) {
      const UInt64 now = GetTickCount64();
      timeout = deadline <= now ? 0 : int(std::min<UInt64>(deadline - now, 60000));
    }
    pollfd p[3] = {
        {FAssistWake, POLLIN, 0}, {dev, POLLIN, 0}, {yields ? FYieldWake : -1, POLLIN, 0}};
    Lock.unlock();
    // Outside the lock, which the other callers want meanwhile. The thread that turns the
    // worker's watch off, or the last one that took the line over from it, turns it on again
    // after, so the last word is "on" once no thread watches the line.
    if (first) WatchInput(false);
    first = false;
    const int ready = ::poll(p, 3, timeout);
    Lock.lock();
    if (ready == 0 && FAssistant == self) {
      ServeReads(GetTickCount64());
      continue;
    }
    uint64_t v;
    if (p[0].revents & POLLIN) (void)!::read(FAssistWake, &v, sizeof v);
    if (p[2].revents & POLLIN) (void)!::read(FYieldWake, &v, sizeof v);
    if (FAssistant != self) { // taken over: the reader watches the line now
      FTakenOver = false;
      break;
    }
    short re = p[1].revents;
    if (dev < 0 || FDead || FClosed || !(re & (POLLIN | POLLERR | POLLHUP | POLLNVAL))) continue;
    // A reader's input raises its line events once the read is over, so that the thread
    // waiting for them does not wake (and want the lock) while the reply is being taken.
    FHoldEvents = !yields;
    ReadInput(false);
    FHoldEvents = false;
    // A hang-up with nothing left to read: the device is gone (the worker, which leaves the
    // input to this thread, would not look again).
    if (!FDead && !(re & POLLIN)) MarkDead(ERROR_ACCESS_DENIED);
    ServeReads(GetTickCount64());
  }
  if (FHeldEvents) {
    const DWORD held = FHeldEvents;
    FHeldEvents = 0;
    Raise(held);
  }
  if (FAssistant != self) return; // the line and the watch went to the reader
  FAssisting = false;
  FAssistant = {};
  FAssistOv = nullptr;
  if (!FReads.empty()) Wake(); // the worker keeps the time-outs of the reads left
  if (FTakenOver) {            // the thread this one took the line from still waits on it
    FTakenOver = false;
    uint64_t one = 1;
    (void)!::write(FYieldWake, &one, sizeof one);
  }
  FDone.notify_all(); // a thread waiting for line events may watch the line again
  if (first) return;  // never let go of the lock: the watch was not touched
  if (FReads.empty() && !FWaitOv) {
    // Nothing waits for input: the watch stays off until something does (EnsureWatch).
    FWatchOff = true;
    FInputPending = true;
    return;
  }
  // Input that came after this thread's last look wakes the worker at once.
  Lock.unlock();
  WatchInput(true);
  Lock.lock();
}

void TCommPort::EnsureWatch() {
  // Under the lock: no thread watches the line (one that starts to finds the flag cleared and
  // switches the watch off itself). Switching it on reports input already waiting at once.
  if (!FWatchOff || FAssisting) return;
  FWatchOff = false;
  WatchInput(true);
}

void TCommPort::WatchInput(bool On) {
  // Without the lock: FDeviceFd stays valid as long as the port object. Once the device is
  // closed the descriptor has left the set and the call fails harmlessly.
  epoll_event e{};
  e.events = On ? EPOLLIN | EPOLLET : 0;
  (void)::epoll_ctl(FInputPoll, EPOLL_CTL_MOD, FDeviceFd, &e);
}

void TCommPort::WakeReaders() {
  Wake();
  if (FAssisting) {
    uint64_t one = 1;
    (void)!::write(FAssistWake, &one, sizeof one);
  }
}

DWORD TCommPort::WaitFor(OVERLAPPED& Ov, DWORD* Done, std::unique_lock<std::mutex>& Lock) {
  AwaitCompletion(&Ov, Lock);
  if (Done) *Done = DWORD(Ov.InternalHigh);
  return DWORD(Ov.Internal);
}

// ---------------------------------------------------------------------------------------------
// Settings

DWORD TCommPort::Setup(DWORD InQueue, DWORD OutQueue) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  if (InQueue == 0 || InQueue > (1u << 24)) return ERROR_INVALID_PARAMETER;
  std::vector<char> ring(InQueue);
  size_t keep = std::min<size_t>(FCount, InQueue);
  for (size_t i = 0; i < keep; ++i) ring[i] = FRing[(FHead + i) % FRing.size()];
  if (keep < FCount) FErrors |= CE_RXOVER;
  FRing.swap(ring);
  FHead = 0;
  FCount = keep;
  FRx80 = FCount * 5 >= FRing.size() * 4;
  FOutSize = OutQueue;
  WakeReaders();
  return ERROR_SUCCESS;
}

DWORD TCommPort::GetState(DCB& Dcb) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  Dcb = FDcb;
  return ERROR_SUCCESS;
}

DWORD TCommPort::SetState(const DCB& Dcb) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  if (Dcb.BaudRate == 0 || Dcb.ByteSize < 5 || Dcb.ByteSize > 8 || Dcb.Parity > SPACEPARITY ||
      Dcb.StopBits > TWOSTOPBITS)
    return ERROR_INVALID_PARAMETER;
  // One and a half stop bits exist only with five data bits, two only with six to eight.
  if ((Dcb.StopBits == ONE5STOPBITS) != (Dcb.ByteSize == 5) && Dcb.StopBits != ONESTOPBIT)
    return ERROR_INVALID_PARAMETER;
  if ((Dcb.Flags & (DCB_fOutX | DCB_fInX)) && Dcb.XonChar == Dcb.XoffChar)
    return ERROR_INVALID_PARAMETER;
  if (int e = FDevice->ApplyState(Dcb)) return ErrnoToWin(e);
  DWORD dtr = Dcb.Flags & DCB_fDtrControlMask;
  if (int e = FDevice->SetDtr(dtr != DTR_CONTROL_DISABLE); e && !Missing(e)) return ErrnoToWin(e);
  // Under RTS handshake with CTS flow the driver drives RTS itself; toggle mode, which this
  // driver cannot do, leaves RTS off between transmissions, i.e. off.
  DWORD rts = Dcb.Flags & DCB_fRtsControlMask;
  bool rtsOn = rts == RTS_CONTROL_ENABLE || rts == RTS_CONTROL_HANDSHAKE;
  if (int e = FDevice->SetRts(rtsOn); e && !Missing(e)) return ErrnoToWin(e);
  FDcb = Dcb;
  FDcb.DCBlength = sizeof(DCB);
  return ERROR_SUCCESS;
}

DWORD TCommPort::Unenforced(DWORD& Flags) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  DWORD f = FDcb.Flags;
  Flags = 0;
  if (f & DCB_fInX) Flags |= COMM_UNENFORCED_XONXOFF_LIMITS;
  if ((f & DCB_fInX) && !(f & DCB_fTXContinueOnXoff)) Flags |= COMM_UNENFORCED_TX_STOP_ON_XOFF;
  if (f & DCB_fOutxDsrFlow) Flags |= COMM_UNENFORCED_DSR_FLOW;
  if (f & DCB_fDsrSensitivity) Flags |= COMM_UNENFORCED_DSR_SENSITIVITY;
  if ((f & DCB_fDtrControlMask) == DTR_CONTROL_HANDSHAKE) Flags |= COMM_UNENFORCED_DTR_HANDSHAKE;
  if ((f & DCB_fRtsControlMask) == RTS_CONTROL_TOGGLE) Flags |= COMM_UNENFORCED_RTS_TOGGLE;
  if (f & DCB_fAbortOnError) Flags |= COMM_UNENFORCED_ABORT_ON_ERROR;
  bool cts = f & DCB_fOutxCtsFlow, rtsHs = (f & DCB_fRtsControlMask) == RTS_CONTROL_HANDSHAKE;
  if (cts != rtsHs) Flags |= COMM_UNENFORCED_PARTIAL_RTSCTS;
  return ERROR_SUCCESS;
}

DWORD TCommPort::GetTimeouts(COMMTIMEOUTS& Timeouts) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  Timeouts = FTimeouts;
  return ERROR_SUCCESS;
}

DWORD TCommPort::SetTimeouts(const COMMTIMEOUTS& Timeouts) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  // Both multiplier and constant at MAXDWORD make no sense and are refused, as Windows does.
  if (Timeouts.ReadTotalTimeoutMultiplier == MAXDWORD &&
      Timeouts.ReadTotalTimeoutConstant == MAXDWORD)
    return ERROR_INVALID_PARAMETER;
  FTimeouts = Timeouts;
  return ERROR_SUCCESS;
}

DWORD TCommPort::SetMask(DWORD Mask) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  FMask = Mask & EV_ALL;
  FHistory = 0;
  // A pending wait ends successfully with no events, as the mask it waited for is gone.
  if (FWaitOv) {
    *FWaitMask = 0;
    Complete(FWaitOv, ERROR_SUCCESS, 0);
    FWaitOv = nullptr;
  }
  FNextSample = RealClock::now();
  Wake();
  return ERROR_SUCCESS;
}

DWORD TCommPort::GetMask(DWORD& Mask) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  Mask = FMask;
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Requests

DWORD TCommPort::WaitEvent(DWORD* Mask, OVERLAPPED* Ov) {
  std::unique_lock<std::mutex> lock(FLock);
  if (DWORD e = Usable()) return e;
  if (!Mask || FWaitOv || FMask == 0) return ERROR_INVALID_PARAMETER;
  OVERLAPPED local;
  OVERLAPPED* ov = Ov ? Ov : &local;
  if (FHistory) {
    *Mask = FHistory;
    FHistory = 0;
    ov->Internal = STATUS_PENDING;
    Complete(ov, ERROR_SUCCESS, 0);
    return ERROR_SUCCESS;
  }
  ov->Internal = STATUS_PENDING;
  ov->InternalHigh = 0;
  FWaitOv = ov;
  FWaitMask = Mask;
  if (Ov) {
    EnsureWatch(); // its caller may wait for the record's event without watching the line
    return ERROR_IO_PENDING;
  }
  return WaitFor(local, nullptr, lock);
}

bool TCommPort::ReadFinished(const TRequest& R, UInt64 Now) const {
  if (R.Done >= R.Count) return true;
  if (R.WaitFirst && R.Done > 0) return true;
  if (Now >= R.Total) return true;
  DWORD ri = FTimeouts.ReadIntervalTimeout;
  if (!R.WaitFirst && ri != 0 && ri != MAXDWORD && R.Done > 0 && Now >= R.LastByte + ri)
    return true;
  return false;
}

DWORD TCommPort::Read(void* Buffer, DWORD Count, DWORD* Done, OVERLAPPED* Ov) {
  std::unique_lock<std::mutex> lock(FLock);
  if (DWORD e = Usable()) return e;
  OVERLAPPED local;
  OVERLAPPED* ov = Ov ? Ov : &local;
  ov->Internal = STATUS_PENDING;
  ov->InternalHigh = 0;
  TRequest r;
  r.Ov = ov;
  r.Buffer = static_cast<char*>(Buffer);
  r.Count = Count;
  const COMMTIMEOUTS& t = FTimeouts;
  UInt64 now = GetTickCount64();
  bool immediate = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                   t.ReadTotalTimeoutConstant == 0;
  r.WaitFirst = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD;
  if (r.WaitFirst) {
    r.Total = now + t.ReadTotalTimeoutConstant;
  } else if (t.ReadTotalTimeoutMultiplier || t.ReadTotalTimeoutConstant) {
    r.Total = now + uint64_t(t.ReadTotalTimeoutMultiplier) * Count + t.ReadTotalTimeoutConstant;
  }
  // A read that ends at once with what is there also takes what waits in the device while the
  // worker's watch is off.
  if (FWatchOff && FReads.empty() && (immediate || r.Total <= now)) TakePendingInput();
  if (FReads.empty()) {
    bool wasFull = FCount == FRing.size();
    DWORD n = DWORD(std::min<size_t>(Count, FCount));
    for (DWORD i = 0; i < n; ++i) r.Buffer[i] = FRing[(FHead + i) % FRing.size()];
    FHead = (FHead + n) % FRing.size();
    FCount -= n;
    if (FCount * 5 < FRing.size() * 4) FRx80 = false;
    if (wasFull && n) WakeReaders();
    r.Done = n;
    r.LastByte = now;
    if (immediate || ReadFinished(r, now)) {
      if (Done) *Done = n;
      Complete(ov, ERROR_SUCCESS, n);
      return ERROR_SUCCESS;
    }
  }
  FReads.push_back(r);
  // The worker polls for input while the queue has room; it needs waking only to take up a
  // new deadline. A caller that waits in this call (no record) watches the line for its read
  // and keeps its time-outs itself, unless another reader watches it.
  const bool keptByCaller = !Ov && (!FAssisting || FAssistOv == FWaitOv);
  if ((r.Total != NoDeadline || FTimeouts.ReadIntervalTimeout != 0) && !keptByCaller) Wake();
  if (Ov) {
    EnsureWatch(); // as for the line-event wait
    return ERROR_IO_PENDING;
  }
  return WaitFor(local, Done, lock);
}

DWORD TCommPort::Write(const void* Buffer, DWORD Count, DWORD* Done, OVERLAPPED* Ov) {
  std::unique_lock<std::mutex> lock(FLock);
  if (DWORD e = Usable()) return e;
  OVERLAPPED local;
  OVERLAPPED* ov = Ov ? Ov : &local;
  ov->Internal = STATUS_PENDING;
  ov->InternalHigh = 0;
  TRequest r;
  r.Ov = ov;
  r.Buffer = const_cast<char*>(static_cast<const char*>(Buffer));
  r.Count = Count;
  if (FWrites.empty() && FPriorityChar < 0) {
    while (r.Done < Count) {
      ssize_t n = ::write(FDevice->Fd(), r.Buffer + r.Done, Count - r.Done);
      if (n > 0) {
        r.Done += DWORD(n);
        FOutputQueued = true;
      } else if (n < 0 && errno == EINTR) continue;
      else break; // EAGAIN: the worker goes on; an error: the worker finds it too
    }
    if (r.Done == Count) {
      if (Done) *Done = Count;
      if (FMask & EV_TXEMPTY) {
        FTxDraining = true;
        Wake();
      }
      Complete(ov, ERROR_SUCCESS, Count);
      return ERROR_SUCCESS;
    }
  }
  const COMMTIMEOUTS& t = FTimeouts;
  if (t.WriteTotalTimeoutMultiplier || t.WriteTotalTimeoutConstant) {
    r.Total = GetTickCount64() + uint64_t(t.WriteTotalTimeoutMultiplier) * Count +
              t.WriteTotalTimeoutConstant;
  }
  FWrites.push_back(r);
  Wake();
  if (Ov) return ERROR_IO_PENDING;
  return WaitFor(local, Done, lock);
}

DWORD TCommPort::Result(OVERLAPPED* Ov, DWORD& Bytes, bool Wait) {
  std::unique_lock<std::mutex> lock(FLock);
  if (Ov->Internal == STATUS_PENDING) {
    if (!Wait) return ERROR_IO_INCOMPLETE;
    AwaitCompletion(Ov, lock);
  }
  Bytes = DWORD(Ov->InternalHigh);
  return DWORD(Ov->Internal);
}

void TCommPort::AbortReads(DWORD Error) {
  for (auto& r : FReads) Complete(r.Ov, Error, r.Done);
  FReads.clear();
}

void TCommPort::AbortWrites(DWORD Error) {
  for (auto& r : FWrites) Complete(r.Ov, Error, r.Done);
  FWrites.clear();
  FPriorityChar = -1;
}

DWORD TCommPort::CancelIo() {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosed) return ERROR_INVALID_HANDLE;
  AbortReads(ERROR_OPERATION_ABORTED);
  AbortWrites(ERROR_OPERATION_ABORTED);
  if (FWaitOv) Complete(FWaitOv, ERROR_OPERATION_ABORTED, 0);
  FWaitOv = nullptr;
  return ERROR_SUCCESS;
}

DWORD TCommPort::Cancel(OVERLAPPED* Ov) {
  if (!Ov) return CancelIo();
  std::lock_guard<std::mutex> g(FLock);
  if (FClosed) return ERROR_INVALID_HANDLE;
  if (FWaitOv == Ov) {
    Complete(FWaitOv, ERROR_OPERATION_ABORTED, 0);
    FWaitOv = nullptr;
    return ERROR_SUCCESS;
  }
  for (auto* list : {&FReads, &FWrites}) {
    auto it = std::find_if(list->begin(), list->end(), [&](auto& r) { return r.Ov == Ov; });
    if (it == list->end()) continue;
    Complete(it->Ov, ERROR_OPERATION_ABORTED, it->Done);
    list->erase(it);
    Wake(); // the worker looks at the queues again
    return ERROR_SUCCESS;
  }
  return ERROR_NOT_FOUND;
}

void TCommPort::ClearInput() {
  FHead = FCount = 0;
  FMarkState = 0;
  FRx80 = false;
}

DWORD TCommPort::Purge(DWORD Flags) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosed) return ERROR_INVALID_HANDLE;
  if (Flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
    return ERROR_INVALID_PARAMETER;
  // Aborting requests needs no device, so it works on a line that has died too: a caller
  // that cancels before closing must be able to close a port whose device is gone.
  if (Flags & PURGE_TXABORT) AbortWrites(ERROR_OPERATION_ABORTED);
  if (Flags & PURGE_RXABORT) AbortReads(ERROR_OPERATION_ABORTED);
  bool in = Flags & PURGE_RXCLEAR, out = Flags & PURGE_TXCLEAR;
  if ((in || out) && FDead) return FDead;
  if (in) ClearInput();
  if (int e = FDevice->Flush(in, out); e && !Missing(e)) return ErrnoToWin(e);
  WakeReaders();
  return ERROR_SUCCESS;
}

DWORD TCommPort::ClearError(DWORD* Errors, COMSTAT* Stat) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  // The input queue's size counts what waits in the device while the worker's watch is off.
  if (Stat && FWatchOff) TakePendingInput();
  if (Errors) *Errors = FErrors;
  FErrors = 0;
  if (Stat) {
    Stat->Flags = 0;
    Stat->cbInQue = DWORD(FCount);
    DWORD pending = 0;
    for (auto& r : FWrites) pending += r.Count - r.Done;
    DWORD driver = 0;
    // The driver's queue can only have grown by a write since it was last found empty.
    if (FOutputQueued) {
      FDevice->OutputQueue(driver); // a device that cannot tell counts as empty
      FOutputQueued = driver != 0;
    }
    Stat->cbOutQue = pending + driver;
  }
  return ERROR_SUCCESS;
}

DWORD TCommPort::ModemStatus(DWORD& Status) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  Status = 0;
  if (int e = FDevice->ModemStatus(Status); e && !Missing(e)) return ErrnoToWin(e);
  return ERROR_SUCCESS;
}

DWORD TCommPort::Escape(DWORD Function) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  int e = 0;
  switch (Function) {
  case SETXOFF: e = FDevice->SetOutputFlow(false); break;
  case SETXON: e = FDevice->SetOutputFlow(true); break;
  case SETRTS:
  case CLRRTS: e = FDevice->SetRts(Function == SETRTS); break;
  case SETDTR:
  case CLRDTR: e = FDevice->SetDtr(Function == SETDTR); break;
  case SETBREAK:
  case CLRBREAK: e = FDevice->SetBreak(Function == SETBREAK); break;
  default: return ERROR_INVALID_PARAMETER; // RESETDEV is for printers
  }
  if (e && !Missing(e)) return ErrnoToWin(e);
  return ERROR_SUCCESS;
}

DWORD TCommPort::TransmitChar(char C) {
  std::lock_guard<std::mutex> g(FLock);
  if (DWORD e = Usable()) return e;
  if (FPriorityChar >= 0) return ERROR_INVALID_PARAMETER; // the previous one is not out yet
  ssize_t n = ::write(FDevice->Fd(), &C, 1);
  if (n == 1) {
    FOutputQueued = true;
    FTxDraining = FMask & EV_TXEMPTY;
  } else {
    FPriorityChar = static_cast<unsigned char>(C);
  }
  Wake();
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Worker

void TCommPort::Raise(DWORD Events) {
  if (FHoldEvents) {
    FHeldEvents |= Events;
    return;
  }
  Events &= FMask;
  if (!Events) return;
  FHistory |= Events;
  if (FWaitOv) {
    *FWaitMask = FHistory;
    FHistory = 0;
    Complete(FWaitOv, ERROR_SUCCESS, 0);
    FWaitOv = nullptr;
  }
}

void TCommPort::MarkDead(DWORD Error) {
  if (FDead) return;
  FDead = Error;
  FErrors |= CE_IOE;
  AbortReads(Error);
  AbortWrites(Error);
  if (FWaitOv) Complete(FWaitOv, Error, 0);
  FWaitOv = nullptr;
}

void TCommPort::Put(char C, DWORD& Events) {
  if (C == 0 && (FDcb.Flags & DCB_fNull)) return;
  if (FCount == FRing.size()) {
    FErrors |= CE_RXOVER;
    Events |= EV_ERR;
    return;
  }
  FRing[(FHead + FCount) % FRing.size()] = C;
  ++FCount;
  Events |= EV_RXCHAR;
  if (C == FDcb.EvtChar) Events |= EV_RXFLAG;
  if (!FRx80 && FCount * 5 >= FRing.size() * 4) {
    FRx80 = true;
    Events |= EV_RX80FULL;
  }
}

void detail::DecodeMarked(int& State, const unsigned char* Data, size_t Size,
                          std::vector<TMarkedItem>& Out) {
  using Item = TMarkedItem;
  for (size_t i = 0; i < Size; ++i) {
    unsigned char c = Data[i];
    switch (State) {
    case 0:
      if (c == 0xFF) State = 1;
      else Out.push_back({Item::Data, char(c)});
      break;
    case 1:
      if (c == 0xFF) {
        Out.push_back({Item::Data, char(0xFF)});
        State = 0;
      } else if (c == 0) {
        State = 2;
      } else { // not a mark: the driver passed 0xFF unescaped
        Out.push_back({Item::Data, char(0xFF)});
        Out.push_back({Item::Data, char(c)});
        State = 0;
      }
      break;
    default:
      State = 0;
      if (c == 0) Out.push_back({Item::Break, 0});
      else Out.push_back({Item::ErrorByte, char(c)});
      break;
    }
  }
}

void TCommPort::Decode(const unsigned char* Data, size_t Size, DWORD& Events) {
  FDecoded.clear();
  detail::DecodeMarked(FMarkState, Data, Size, FDecoded);
  // Counters tell a framing error from a parity error; without them the parity check setting
  // decides which one a marked byte most likely was.
  bool haveDelta = false;
  DWORD dFrame = 0, dParity = 0;
  for (const detail::TMarkedItem& item : FDecoded) {
    switch (item.Kind) {
    case detail::TMarkedItem::Data: Put(item.Byte, Events); break;
    case detail::TMarkedItem::Break:
      FErrors |= CE_BREAK;
      Events |= EV_BREAK;
      break;
    case detail::TMarkedItem::ErrorByte: {
      if (!haveDelta && FCountersOk) {
        TCommCounters now;
        if (FDevice->Counters(now) == 0) {
          dFrame = now.Frame - FLastCounters.Frame;
          dParity = now.Parity - FLastCounters.Parity;
          FLastCounters.Frame = now.Frame;
          FLastCounters.Parity = now.Parity;
        }
        haveDelta = true;
      }
      DWORD err;
      if (dParity) {
        err = CE_RXPARITY;
        --dParity;
      } else if (dFrame) {
        err = CE_FRAME;
        --dFrame;
      } else err = (FDcb.Flags & DCB_fParity) ? CE_RXPARITY : CE_FRAME;
      FErrors |= err;
      Events |= EV_ERR;
      Put((FDcb.Flags & DCB_fErrorChar) ? FDcb.ErrorChar : item.Byte, Events);
      break;
    }
    }
  }
}

void TCommPort::ReadInput(bool Drain) {
  unsigned char buf[4096];
  DWORD events = 0;
  while (!FDead && FCount < FRing.size()) {
    size_t room = std::min(sizeof buf, FRing.size() - FCount);
    ssize_t n = ::read(FDevice->Fd(), buf, room);
    if (n > 0) {
      Decode(buf, size_t(n), events);
      // A short read took what the driver had. A watcher polls the line again anyway, and the
      // worker's watch is switched on again after it, which reports any rest: only the worker,
      // told of arrivals once, must read on until the driver says there is no more.
      if (!Drain && size_t(n) < room) {
        FInputPending = false;
        break;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      FInputPending = false; // all read: the next arrival tells the worker again
      break;
    }
    Raise(events);
    events = 0;
    MarkDead(ERROR_ACCESS_DENIED); // end of file or EIO: the device is gone
    break;
  }
  Raise(events);
}

void TCommPort::TakePendingInput() {
  if ((FInputPending || FWatchOff) && !FAssisting && !FDead && !FClosed && FCount < FRing.size())
    ReadInput();
}

void TCommPort::WriteOutput() {
  int fd = FDevice->Fd();
  if (FPriorityChar >= 0) {
    char c = char(FPriorityChar);
    ssize_t n = ::write(fd, &c, 1);
    if (n == 1) {
      FPriorityChar = -1;
      FOutputQueued = true;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) return MarkDead(ERROR_ACCESS_DENIED);
    else return;
  }
  while (!FWrites.empty()) {
    TRequest& r = FWrites.front();
    if (r.Done < r.Count) {
      ssize_t n = ::write(fd, r.Buffer + r.Done, r.Count - r.Done);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return;
        return MarkDead(ERROR_ACCESS_DENIED);
      }
      r.Done += DWORD(n);
      FOutputQueued = true;
      if (r.Done < r.Count) return;
    }
    Complete(r.Ov, ERROR_SUCCESS, r.Done);
    FWrites.pop_front();
    if (FMask & EV_TXEMPTY) FTxDraining = true;
  }
}

void TCommPort::ServeReads(UInt64 Now) {
  while (!FReads.empty()) {
    TRequest& r = FReads.front();
    bool wasFull = FCount == FRing.size();
    DWORD n = DWORD(std::min<size_t>(r.Count - r.Done, FCount));
    for (DWORD i = 0; i < n; ++i) r.Buffer[r.Done + i] = FRing[(FHead + i) % FRing.size()];
    FHead = (FHead + n) % FRing.size();
    FCount -= n;
    if (FCount * 5 < FRing.size() * 4) FRx80 = false;
    if (n) {
      r.Done += n;
      r.LastByte = Now;
    }
    (void)wasFull; // the worker itself polls for input again on its next turn
    if (!ReadFinished(r, Now)) return;
    Complete(r.Ov, ERROR_SUCCESS, r.Done);
    FReads.pop_front();
  }
}

void TCommPort::ExpireWrites(UInt64 Now) {
  // Only the request at the head is on the line; the ones behind it time out when their own
  // total time runs out, having sent nothing.
  for (auto it = FWrites.begin(); it != FWrites.end();) {
    if (Now >= it->Total) {
      Complete(it->Ov, ERROR_SUCCESS, it->Done);
      it = FWrites.erase(it);
    } else {
      ++it;
    }
  }
}

bool TCommPort::Sampling() const {
  return !FDead && FDevice->SignalFd() < 0 && (FMask & LineEvents) && (FCountersOk || FModemOk);
}

void TCommPort::CheckLines() {
  DWORD events = 0;
  if (FCountersOk) {
    TCommCounters c;
    if (FDevice->Counters(c) == 0) {
      if (c.Cts != FLastCounters.Cts) events |= EV_CTS;
      if (c.Dsr != FLastCounters.Dsr) events |= EV_DSR;
      if (c.Rlsd != FLastCounters.Rlsd) events |= EV_RLSD;
      if (c.Ring != FLastCounters.Ring) events |= EV_RING;
      if (c.Overrun != FLastCounters.Overrun) {
        FErrors |= CE_OVERRUN;
        events |= EV_ERR;
      }
      // Frame and parity counts are taken by the decoder when it meets the marked bytes.
      c.Frame = FLastCounters.Frame;
      c.Parity = FLastCounters.Parity;
      FLastCounters = c;
    }
  } else if (FModemOk) {
    DWORD ms = 0;
    if (FDevice->ModemStatus(ms) == 0) {
      DWORD changed = ms ^ FLastModem;
      if (changed & MS_CTS_ON) events |= EV_CTS;
      if (changed & MS_DSR_ON) events |= EV_DSR;
      if (changed & MS_RLSD_ON) events |= EV_RLSD;
      if ((changed & MS_RING_ON) && !(ms & MS_RING_ON)) events |= EV_RING;
      FLastModem = ms;
    }
  }
  Raise(events);
}

void TCommPort::CheckTxEmpty() {
  if (!FTxDraining || !FWrites.empty() || FPriorityChar >= 0 || FDead) return;
  DWORD q = 0;
  if (FDevice->OutputQueue(q) != 0 || q == 0) {
    FTxDraining = false;
    Raise(EV_TXEMPTY);
  }
}

UInt64 TCommPort::ReadDeadline() const {
  if (FReads.empty()) return NoDeadline;
  const TRequest& r = FReads.front();
  UInt64 next = r.Total;
  DWORD ri = FTimeouts.ReadIntervalTimeout;
  if (!r.WaitFirst && ri != 0 && ri != MAXDWORD && r.Done > 0)
    next = std::min(next, r.LastByte + ri);
  return next;
}

int TCommPort::NextTimeout(UInt64 Now, RealClock::time_point RealNow) {
  // Request deadlines on the process clock. A manual clock moves only by Advance, whose hook
  // wakes the worker, so it contributes no poll time-out.
  UInt64 next = ReadDeadline();
  for (auto& w : FWrites) next = std::min(next, w.Total);
  int64_t ms = -1;
  if (next != NoDeadline && !Clock().IsManual()) ms = next <= Now ? 0 : int64_t(next - Now);
  auto consider = [&](int64_t m) { ms = ms < 0 ? m : std::min(ms, m); };
  if (FTxDraining && FWrites.empty()) consider(DrainMs);
  if (Sampling()) {
    auto left = std::chrono::ceil<milliseconds>(FNextSample - RealNow).count();
    consider(std::max<int64_t>(left, 0));
  }
  return ms < 0 ? -1 : int(std::min<int64_t>(ms, 60000));
}

void TCommPort::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  while (!FClosed) {
    UInt64 now = GetTickCount64();
    auto realNow = RealClock::now();
    // Reads that free a full queue make room for input left in the device, which may complete
    // further reads; a thread watching the line looks at it again.
    bool full = FCount == FRing.size();
    for (int pass = 0; pass < 2; ++pass) {
      TakePendingInput();
      ServeReads(now);
    }
    if (full && FCount < FRing.size() && FAssisting) WakeReaders();
    ExpireWrites(now);
    CheckTxEmpty();
    if (Sampling() && realNow >= FNextSample) {
      CheckLines();
      FNextSample = realNow + milliseconds(SampleMs);
    }
    pollfd fds[4];
    nfds_t n = 0;
    fds[n++] = {FWake, POLLIN, 0};
    int in = -1, dev = -1, sig = -1;
    if (!FDead) {
      in = int(n);
      fds[n++] = {FInputPoll, POLLIN, 0};
      if (!FWrites.empty() || FPriorityChar >= 0) {
        dev = int(n);
        fds[n++] = {FDevice->Fd(), POLLOUT, 0};
      }
      if (FDevice->SignalFd() >= 0) {
        sig = int(n);
        fds[n++] = {FDevice->SignalFd(), POLLIN, 0};
      }
    }
    int timeout = NextTimeout(now, realNow);
    lock.unlock();
    int r = ::poll(fds, n, timeout);
    lock.lock();
    if (r < 0) {
      if (errno == EINTR) continue;
      MarkDead(ERROR_ACCESS_DENIED);
      continue;
    }
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      (void)!::read(FWake, &v, sizeof v);
    }
    if (FClosed || FDead) continue;
    if (sig >= 0 && (fds[sig].revents & POLLIN)) {
      FDevice->AckSignal();
      CheckLines();
    }
    if (in >= 0 && (fds[in].revents & POLLIN)) {
      epoll_event e{};
      if (::epoll_wait(FInputPoll, &e, 1, 0) == 1) {
        FInputPending = true;
        // A hang-up or error with no data left to read: the device is gone. The edge comes
        // once, so ending here keeps the worker from waiting on a dead device for ever.
        if ((e.events & (EPOLLERR | EPOLLHUP)) && !(e.events & EPOLLIN))
          MarkDead(ERROR_ACCESS_DENIED);
      }
    }
    // A thread waiting on the line takes the input itself; otherwise the worker does.
    TakePendingInput();
    if (dev >= 0 && !FDead) {
      short re = fds[dev].revents;
      if (re & POLLOUT) WriteOutput();
      if (!FDead && (re & (POLLERR | POLLHUP | POLLNVAL))) {
        ReadInput(); // what the device still holds, then its end
        if (!FDead) MarkDead(ERROR_ACCESS_DENIED);
      }
    }
  }
}
