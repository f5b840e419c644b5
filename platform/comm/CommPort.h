#pragma once
// One open serial port: the line settings, the user-space input queue and the worker thread that
// fills it, and the overlapped requests (reads, writes, the comm-event wait) that the worker
// completes. The Windows-shaped functions of Comm.h are thin wrappers over this class.
//
// Threads: every public member may be called from any thread. The worker never runs caller
// code; it completes requests by filling their OVERLAPPED record and calling SignalHook. A
// thread that waits in Result for a read or for the comm-event wait watches the line itself
// meanwhile (one thread at a time): it reads the input, raises the line's events and completes
// the requests that input satisfies, so that an arrival wakes that thread alone. A thread
// waiting for a read takes the line over from one waiting for line events.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/comm/CommDevice.h"
#include "platform/comm/CommPort_internal.h"
#include "platform/rtl/Clock.h"

class TCommPort {
public:
  // Takes over Device, brings the line into raw mode and starts the worker. Returns null with a
  // Windows code in Error when the device refuses the raw settings.
  static std::unique_ptr<TCommPort> Open(std::unique_ptr<TCommDevice> Device, DWORD& Error);
  ~TCommPort();
  TCommPort(const TCommPort&) = delete;
  TCommPort& operator=(const TCommPort&) = delete;

  // Ends every pending request with ERROR_OPERATION_ABORTED, stops the worker and releases the
  // device. Later calls fail with ERROR_INVALID_HANDLE. Idempotent.
  void Close();

  // Called after a request's OVERLAPPED record was completed (the API layer signals hEvent).
  static void (*SignalHook)(OVERLAPPED* Ov);

  // Each returns a Windows error code; ERROR_SUCCESS (0) on success.
  DWORD Setup(DWORD InQueue, DWORD OutQueue);
  DWORD GetState(DCB& Dcb);
  DWORD SetState(const DCB& Dcb);
  DWORD Unenforced(DWORD& Flags);
  DWORD GetTimeouts(COMMTIMEOUTS& Timeouts);
  DWORD SetTimeouts(const COMMTIMEOUTS& Timeouts);
  DWORD SetMask(DWORD Mask);
  DWORD GetMask(DWORD& Mask);

  // Overlapped operations: ERROR_SUCCESS when the request completed at once (Done/Mask filled),
  // ERROR_IO_PENDING when it runs on. A null Ov makes the call wait for completion. The
  // buffers, Mask and Ov must live until the request completes.
  DWORD WaitEvent(DWORD* Mask, OVERLAPPED* Ov);
  DWORD Read(void* Buffer, DWORD Count, DWORD* Done, OVERLAPPED* Ov);
  DWORD Write(const void* Buffer, DWORD Count, DWORD* Done, OVERLAPPED* Ov);
  // The result of a request: ERROR_IO_INCOMPLETE when it still runs and Wait is false.
  // Waiting for a read or for the comm-event wait, the caller watches the line itself (see
  // AwaitCompletion), so that the worker is not in the way between the line and the caller.
  DWORD Result(OVERLAPPED* Ov, DWORD& Bytes, bool Wait);
  DWORD CancelIo();
  // Ends the one pending request of Ov (read, write or comm-event wait) with
  // ERROR_OPERATION_ABORTED; ERROR_NOT_FOUND when none of the port's requests has that record.
  DWORD Cancel(OVERLAPPED* Ov);

  DWORD Purge(DWORD Flags);
  DWORD ClearError(DWORD* Errors, COMSTAT* Stat);
  DWORD ModemStatus(DWORD& Status);
  DWORD Escape(DWORD Function);
  DWORD TransmitChar(char C);

  TCommDevice& Device() { return *FDevice; }

private:
  struct TRequest {
    OVERLAPPED* Ov = nullptr;
    char* Buffer = nullptr;
    DWORD Count = 0;
    DWORD Done = 0;
    UInt64 Total = NoDeadline; // total time-out, in process-clock ticks
    UInt64 LastByte = 0;       // tick of the last byte, for the interval time-out
    bool WaitFirst = false;    // return as soon as one byte is there
  };

  explicit TCommPort(std::unique_ptr<TCommDevice> Device);
  void Run();
  void Wake();
  DWORD Usable() const; // ERROR_SUCCESS when requests may start
  void Complete(OVERLAPPED* Ov, DWORD Error, DWORD Bytes);
  DWORD WaitFor(OVERLAPPED& Ov, DWORD* Done, std::unique_lock<std::mutex>& Lock);
  void AwaitCompletion(OVERLAPPED* Ov, std::unique_lock<std::mutex>& Lock);
  void Raise(DWORD Events);
  void MarkDead(DWORD Error);
  void ReadInput(bool Drain = true);
  void TakePendingInput();
  void WatchInput(bool On); // whether the worker hears of arrivals
  void EnsureWatch();       // the watch on again where it was left off (FWatchOff)
  void WakeReaders();       // the input queue has room again: whoever reads the line looks again
  void AssistLine(OVERLAPPED* Ov, std::unique_lock<std::mutex>& Lock);
  void Decode(const unsigned char* Data, size_t Size, DWORD& Events);
  void Put(char C, DWORD& Events);
  void WriteOutput();
  void ServeReads(UInt64 Now);
  bool ReadFinished(const TRequest& R, UInt64 Now) const;
  void ExpireWrites(UInt64 Now);
  void CheckLines();
  void CheckTxEmpty();
  UInt64 ReadDeadline() const; // when the first read ends by a time-out (NoDeadline: never)
  int NextTimeout(UInt64 Now, std::chrono::steady_clock::time_point RealNow);
  bool Sampling() const;
  void AbortReads(DWORD Error);
  void AbortWrites(DWORD Error);
  void ClearInput();

  std::unique_ptr<TCommDevice> FDevice;
  std::thread FWorker;
  int FWake = -1; // eventfd: new work, settings, stop
  // A thread waiting for a read or for the comm-event wait takes the input itself when it
  // arrives (saving the hand-over from the worker); FAssistWake wakes it when a request
  // completes some other way.
  int FAssistWake = -1;
  bool FAssisting = false;
  std::thread::id FAssistant;      // the thread watching the line while FAssisting
  OVERLAPPED* FAssistOv = nullptr; // the request it waits for
  // Tells a thread that watched the line for line events that a reader took it over, when it
  // has not seen that by itself by the end of the read (FTakenOver).
  int FYieldWake = -1;
  bool FTakenOver = false;
  // While a reader takes input on the line, the events it raises wait until its read is over.
  bool FHoldEvents = false;
  DWORD FHeldEvents = 0;
  // The worker watches the input through FInputPoll, an epoll set holding the device
  // edge-triggered: it is told once of each arrival, and not at all while a thread watches
  // the line itself (WatchInput), so that it stays asleep when that thread takes the input.
  // FInputPending: bytes may wait in the device that nobody has read yet (an arrival the
  // worker left to a watching thread, or a full queue).
  int FInputPoll = -1;
  int FDeviceFd = -1; // the device's descriptor, as FInputPoll holds it
  bool FInputPending = true;
  // The watch stays off once the last thread that watched the line has let go while no request
  // waits for input (a master's replies, one transaction after another, then cost no switching):
  // what comes meanwhile waits in the device, and is read by the next thread that watches the
  // line, by a look at the queue (ClearError, a read that ends at once, the worker's rounds), or
  // by the worker once a request that waits for input without a watching thread switches the
  // watch on again (EnsureWatch).
  bool FWatchOff = false;
  mutable std::mutex FLock;
  std::condition_variable FDone;

  bool FClosed = false;
  DWORD FDead = 0; // the error the device died with, 0 while it lives
  DCB FDcb;
  COMMTIMEOUTS FTimeouts;
  DWORD FOutSize = 4096;

  // Input queue: a ring of FRing.size() bytes (the InputSize of SetupComm).
  std::vector<char> FRing;
  size_t FHead = 0, FCount = 0;
  int FMarkState = 0;                        // position inside a 0xFF 0x00 x mark of the driver
  std::vector<detail::TMarkedItem> FDecoded; // scratch of Decode, kept to reuse its memory
  bool FRx80 = false;                        // EV_RX80FULL given for the present fill

  DWORD FErrors = 0; // CE_* since the last ClearCommError
  DWORD FMask = 0, FHistory = 0;
  OVERLAPPED* FWaitOv = nullptr;
  DWORD* FWaitMask = nullptr;
  std::deque<TRequest> FReads, FWrites;
  int FPriorityChar = -1;
  bool FTxDraining = false;
  bool FOutputQueued = true; // written to the device since its output queue was last empty

  bool FCountersOk = false, FModemOk = false;
  TCommCounters FLastCounters;
  DWORD FLastModem = 0;
  // Device polling (modem sampling, output drain) runs on real time: it watches hardware. The
  // request time-outs run on the process clock, so that tests drive them with a manual clock.
  std::chrono::steady_clock::time_point FNextSample;
  int FClockHook = -1;
};
