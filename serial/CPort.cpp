#include "serial/CPort.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/classes/ResStrings.h"
#include "platform/comm/Comm.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Sync.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// ---------------------------------------------------------------------------------------------
// Error texts, translated through the "cport" text domain.

namespace {
RESOURCESTRING_DOMAIN(SComErr1, "Unable to open com port", "cport")
RESOURCESTRING_DOMAIN(SComErr2, "WriteFile function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr3, "ReadFile function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr4, "Invalid Async parameter", "cport")
RESOURCESTRING_DOMAIN(SComErr5, "PurgeComm function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr6, "Unable to get async status", "cport")
RESOURCESTRING_DOMAIN(SComErr7, "SetCommState function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr8, "SetCommTimeouts failed", "cport")
RESOURCESTRING_DOMAIN(SComErr9, "SetupComm function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr10, "ClearCommError function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr11, "GetCommModemStatus function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr12, "EscapeCommFunction function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr13, "TransmitCommChar function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr14, "Cannot set property while connected", "cport")
RESOURCESTRING_DOMAIN(SComErr15, "EnumPorts function failed", "cport")
RESOURCESTRING_DOMAIN(SComErr16, "Failed to store settings", "cport")
RESOURCESTRING_DOMAIN(SComErr17, "Failed to load settings", "cport")
RESOURCESTRING_DOMAIN(SComErr18, "Link (un)registration failed", "cport")
RESOURCESTRING_DOMAIN(SComErr19, "Cannot change led state if ComPort is selected", "cport")
RESOURCESTRING_DOMAIN(SComErr20, "Cannot wait for event if event thread is created", "cport")
RESOURCESTRING_DOMAIN(SComErr21, "WaitForEvent method failed", "cport")
RESOURCESTRING_DOMAIN(SComErr22, "A component is linked to OnRxBuf event", "cport")
RESOURCESTRING_DOMAIN(SComErr23, "Registry error", "cport")
RESOURCESTRING_DOMAIN(SWinErrorCode, " (win error code: %d)", "cport")

const TResStringRec* const ErrorTexts[23] = {
    &SComErr1,  &SComErr2,  &SComErr3,  &SComErr4,  &SComErr5,  &SComErr6,  &SComErr7,  &SComErr8,
    &SComErr9,  &SComErr10, &SComErr11, &SComErr12, &SComErr13, &SComErr14, &SComErr15, &SComErr16,
    &SComErr17, &SComErr18, &SComErr19, &SComErr20, &SComErr21, &SComErr22, &SComErr23};

void RegisterCportDomain() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterTextDomain("cport", CPORT_LOCALE_DIR); });
}
} // namespace

AnsiString ComErrorText(Integer Number) {
  if (Number < 1 || Number > 23) return "";
  RegisterCportDomain();
  return LoadResString(ErrorTexts[Number - 1]);
}

IMPLEMENT_CLASS(EComPort, Exception)

EComPort EComPort::CreateWithSystemError(Integer Number, Integer SystemError) {
  RegisterCportDomain();
  AnsiString msg = ComErrorText(Number) + Format(LoadResString(&SWinErrorCode), {SystemError});
  return EComPort(msg, Number, SystemError);
}

EComPort EComPort::CreateWithoutSystemError(Integer Number) {
  return EComPort(ComErrorText(Number), Number, -1);
}

namespace {
[[noreturn]] void RaiseLastError(Integer Number) {
  throw EComPort::CreateWithSystemError(Number, Integer(GetLastError()));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Event masks

namespace {
struct TEventBit {
  TComEvent Event;
  DWORD Mask;
};
constexpr TEventBit EventBits[] = {
    {evRxChar, EV_RXCHAR}, {evRxFlag, EV_RXFLAG},    {evTxEmpty, EV_TXEMPTY}, {evCTS, EV_CTS},
    {evDSR, EV_DSR},       {evRLSD, EV_RLSD},        {evBreak, EV_BREAK},     {evError, EV_ERR},
    {evRing, EV_RING},     {evRx80Full, EV_RX80FULL}};
} // namespace

DWORD EventsToMask(TComEvents Events) {
  DWORD m = 0;
  for (const auto& b : EventBits)
    if (Events.Contains(b.Event)) m |= b.Mask;
  return m;
}

TComEvents MaskToEvents(DWORD Mask) {
  TComEvents e;
  for (const auto& b : EventBits)
    if (Mask & b.Mask) e.Include(b.Event);
  return e;
}

// ---------------------------------------------------------------------------------------------
// Settings objects

BEGIN_PUBLISHED(TComParity, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(Bits, prNone)
  PUBLISH_PROPERTY_DEFAULT(Check, false)
  PUBLISH_PROPERTY_DEFAULT(Replace, false)
  PUBLISH_PROPERTY_DEFAULT(ReplaceChar, char(0))
END_PUBLISHED(TComParity, TPersistent)

void TComParity::Changed() {
  if (FComPort) FComPort->ApplyLineSettings();
}

void TComParity::SetBits(TParityBits Value) {
  if (SetIfChanged(FBits, Value)) Changed();
}
void TComParity::SetCheck(bool Value) {
  if (SetIfChanged(FCheck, Value)) Changed();
}
void TComParity::SetReplace(bool Value) {
  if (SetIfChanged(FReplace, Value)) Changed();
}
void TComParity::SetReplaceChar(char Value) {
  if (SetIfChanged(FReplaceChar, Value)) Changed();
}

void TComParity::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComParity*>(Source)) {
    FBits = s->FBits;
    FCheck = s->FCheck;
    FReplace = s->FReplace;
    FReplaceChar = s->FReplaceChar;
    return;
  }
  TPersistent::Assign(Source);
}

BEGIN_PUBLISHED(TComFlowControl, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(OutCTSFlow, false)
  PUBLISH_PROPERTY_DEFAULT(OutDSRFlow, false)
  PUBLISH_PROPERTY_DEFAULT(ControlDTR, dtrDisable)
  PUBLISH_PROPERTY_DEFAULT(ControlRTS, rtsDisable)
  PUBLISH_PROPERTY_DEFAULT(XonXoffOut, false)
  PUBLISH_PROPERTY_DEFAULT(XonXoffIn, false)
  PUBLISH_PROPERTY_DEFAULT(DSRSensitivity, false)
  PUBLISH_PROPERTY_DEFAULT(TxContinueOnXoff, false)
  PUBLISH_PROPERTY_DEFAULT(XonChar, char(17))
  PUBLISH_PROPERTY_DEFAULT(XoffChar, char(19))
  PUBLISH_PROPERTY_NOT_STORED(FlowControl)
END_PUBLISHED(TComFlowControl, TPersistent)

void TComFlowControl::Changed() {
  if (FComPort) FComPort->ApplyLineSettings();
}

void TComFlowControl::SetOutCTSFlow(bool Value) {
  if (SetIfChanged(FOutCTSFlow, Value)) Changed();
}
void TComFlowControl::SetOutDSRFlow(bool Value) {
  if (SetIfChanged(FOutDSRFlow, Value)) Changed();
}
void TComFlowControl::SetControlDTR(TDTRFlowControl Value) {
  if (SetIfChanged(FControlDTR, Value)) Changed();
}
void TComFlowControl::SetControlRTS(TRTSFlowControl Value) {
  if (SetIfChanged(FControlRTS, Value)) Changed();
}
void TComFlowControl::SetXonXoffOut(bool Value) {
  if (SetIfChanged(FXonXoffOut, Value)) Changed();
}
void TComFlowControl::SetXonXoffIn(bool Value) {
  if (SetIfChanged(FXonXoffIn, Value)) Changed();
}
void TComFlowControl::SetDSRSensitivity(bool Value) {
  if (SetIfChanged(FDSRSensitivity, Value)) Changed();
}
void TComFlowControl::SetTxContinueOnXoff(bool Value) {
  if (SetIfChanged(FTxContinueOnXoff, Value)) Changed();
}
void TComFlowControl::SetXonChar(char Value) {
  if (SetIfChanged(FXonChar, Value)) Changed();
}
void TComFlowControl::SetXoffChar(char Value) {
  if (SetIfChanged(FXoffChar, Value)) Changed();
}

TFlowControl TComFlowControl::FlowControl() const {
  if (FControlRTS == rtsHandshake && FOutCTSFlow && !FXonXoffIn && !FXonXoffOut) return fcHardware;
  if (FControlRTS == rtsDisable && !FOutCTSFlow && FXonXoffIn && FXonXoffOut) return fcSoftware;
  if (FControlRTS == rtsDisable && !FOutCTSFlow && !FXonXoffIn && !FXonXoffOut) return fcNone;
  return fcCustom;
}

void TComFlowControl::SetFlowControl(TFlowControl Value) {
  if (Value != fcCustom) {
    FControlRTS = rtsDisable;
    FOutCTSFlow = false;
    FXonXoffIn = false;
    FXonXoffOut = false;
    if (Value == fcHardware) {
      FControlRTS = rtsHandshake;
      FOutCTSFlow = true;
    } else if (Value == fcSoftware) {
      FXonXoffIn = true;
      FXonXoffOut = true;
    }
  }
  Changed();
}

void TComFlowControl::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComFlowControl*>(Source)) {
    FOutCTSFlow = s->FOutCTSFlow;
    FOutDSRFlow = s->FOutDSRFlow;
    FControlDTR = s->FControlDTR;
    FControlRTS = s->FControlRTS;
    FXonXoffOut = s->FXonXoffOut;
    FXonXoffIn = s->FXonXoffIn;
    FDSRSensitivity = s->FDSRSensitivity;
    FTxContinueOnXoff = s->FTxContinueOnXoff;
    FXonChar = s->FXonChar;
    FXoffChar = s->FXoffChar;
    return;
  }
  TPersistent::Assign(Source);
}

BEGIN_PUBLISHED(TComTimeouts, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(ReadInterval, -1)
  PUBLISH_PROPERTY_DEFAULT(ReadTotalMultiplier, 0)
  PUBLISH_PROPERTY_DEFAULT(ReadTotalConstant, 0)
  PUBLISH_PROPERTY_DEFAULT(WriteTotalMultiplier, 100)
  PUBLISH_PROPERTY_DEFAULT(WriteTotalConstant, 1000)
END_PUBLISHED(TComTimeouts, TPersistent)

void TComTimeouts::Set(Integer& Field, Integer Value) {
  if (SetIfChanged(Field, Value) && FComPort) FComPort->ApplyTimeoutSettings();
}
void TComTimeouts::SetReadInterval(Integer Value) { Set(FReadInterval, Value); }
void TComTimeouts::SetReadTotalMultiplier(Integer Value) { Set(FReadTotalM, Value); }
void TComTimeouts::SetReadTotalConstant(Integer Value) { Set(FReadTotalC, Value); }
void TComTimeouts::SetWriteTotalMultiplier(Integer Value) { Set(FWriteTotalM, Value); }
void TComTimeouts::SetWriteTotalConstant(Integer Value) { Set(FWriteTotalC, Value); }

void TComTimeouts::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComTimeouts*>(Source)) {
    FReadInterval = s->FReadInterval;
    FReadTotalM = s->FReadTotalM;
    FReadTotalC = s->FReadTotalC;
    FWriteTotalM = s->FWriteTotalM;
    FWriteTotalC = s->FWriteTotalC;
    return;
  }
  TPersistent::Assign(Source);
}

BEGIN_PUBLISHED(TComBuffer, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(InputSize, 1024)
  PUBLISH_PROPERTY_DEFAULT(OutputSize, 1024)
END_PUBLISHED(TComBuffer, TPersistent)

void TComBuffer::Set(Integer& Field, Integer Value) {
  if (Value > 0 && Value % 2 == 1) --Value;
  if (SetIfChanged(Field, Value) && FComPort) FComPort->ApplyBufferSettings();
}
void TComBuffer::SetInputSize(Integer Value) { Set(FInputSize, Value); }
void TComBuffer::SetOutputSize(Integer Value) { Set(FOutputSize, Value); }

void TComBuffer::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComBuffer*>(Source)) {
    FInputSize = s->FInputSize;
    FOutputSize = s->FOutputSize;
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Requests

void NewRequest(TComRequest*& Request) {
  Request = new TComRequest;
  Request->Overlapped.hEvent = CreateEvent(true, true);
}

void FreeRequest(TComRequest*& Request) {
  if (!Request) return;
  if (Request->Overlapped.hEvent) CloseHandle(Request->Overlapped.hEvent);
  delete Request;
  Request = nullptr;
}

namespace {
// Frees a request when the scope ends, also when an error leaves it.
struct TRequestGuard {
  TComRequest* R = nullptr;
  TRequestGuard() { NewRequest(R); }
  ~TRequestGuard() { FreeRequest(R); }
  TRequestGuard(const TRequestGuard&) = delete;
  TRequestGuard& operator=(const TRequestGuard&) = delete;
};
} // namespace

Integer TCustomComPort::BeginWrite(const void* Buf, Integer Count, TComRequest* Request) {
  if (!Request) throw EComPort::CreateWithoutSystemError(CError_InvalidAsync);
  Request->Kind = okWrite;
  DWORD n = 0;
  if (!WriteFile(FHandle, Buf, DWORD(std::max(Count, 0)), &n, &Request->Overlapped) &&
      GetLastError() != ERROR_IO_PENDING)
    RaiseLastError(CError_WriteFailed);
  return Integer(n);
}

Integer TCustomComPort::BeginWriteText(const AnsiString& Text, TComRequest* Request) {
  if (!Request) throw EComPort::CreateWithoutSystemError(CError_InvalidAsync);
  if (Text.empty()) return 0;
  return BeginWrite(Text.data(), Length(Text), Request);
}

Integer TCustomComPort::WriteText(const AnsiString& Text) {
  TRequestGuard g;
  BeginWriteText(Text, g.R);
  if (Text.empty()) return 0;
  return AwaitRequest(g.R);
}

Integer TCustomComPort::BeginRead(void* Buf, Integer Count, TComRequest* Request) {
  if (!Request) throw EComPort::CreateWithoutSystemError(CError_InvalidAsync);
  if (FReplyTimeouts) ApplyTimeoutSettings(); // a transaction's time-outs are its own
  Request->Kind = okRead;
  DWORD n = 0;
  if (!ReadFile(FHandle, Buf, DWORD(std::max(Count, 0)), &n, &Request->Overlapped) &&
      GetLastError() != ERROR_IO_PENDING)
    RaiseLastError(CError_ReadFailed);
  return Integer(n);
}

Integer TCustomComPort::ReadBytes(void* Buf, Integer Count) {
  TRequestGuard g;
  BeginRead(Buf, Count, g.R);
  return AwaitRequest(g.R);
}

Integer TCustomComPort::BeginReadText(AnsiString& Text, Integer Count, TComRequest* Request) {
  if (!Request) throw EComPort::CreateWithoutSystemError(CError_InvalidAsync);
  SetLength(Text, std::max(Count, 0));
  if (Count <= 0) return 0;
  return BeginRead(Text.data(), Count, Request);
}

Integer TCustomComPort::ReadText(AnsiString& Text, Integer Count) {
  TRequestGuard g;
  BeginReadText(Text, Count, g.R);
  if (Count <= 0) return 0;
  Integer n = AwaitRequest(g.R);
  SetLength(Text, n);
  return n;
}

Integer TCustomComPort::AwaitRequest(TComRequest* Request) {
  if (!Request) throw EComPort::CreateWithoutSystemError(CError_InvalidAsync);
  Integer code = Request->Kind == okWrite ? CError_WriteFailed : CError_ReadFailed;
  DWORD n = 0;
  // Waiting inside GetOverlappedResult is waiting for the request's event; it also lets the
  // comm layer take a read's input on this thread as it arrives.
  if (!GetOverlappedResult(FHandle, &Request->Overlapped, &n, 1)) RaiseLastError(code);
  if (Request->Kind == okRead) PendingInput(); // clears the line's error state
  return Integer(n);
}

Integer TCustomComPort::Transact(const AnsiString& Request, AnsiString& Reply, Integer ReplyCount,
                                 Integer TimeoutMs, Integer FrameGapMs) {
  // The received-data step leaves the input alone until the reply is read.
  const std::lock_guard<std::mutex> input(FInputLock);
  // The end is written before the count drops, so that the event thread, seeing none running,
  // reads this one's end.
  FTransactions.fetch_add(1);
  TScopeExit ended([this] {
    FLastTransactionEnd.store(std::chrono::steady_clock::now().time_since_epoch().count());
    FTransactions.fetch_sub(1);
  });
  FrameGapMs = std::max(FrameGapMs, 1); // 0 would mean no interval time-out at all
  TimeoutMs = std::max(TimeoutMs, 1);   // and 0 no total time-out
  if (!FReplyTimeouts || FReplyGapMs != FrameGapMs || FReplyTimeoutMs != TimeoutMs) {
    COMMTIMEOUTS t;
    t.ReadIntervalTimeout = DWORD(FrameGapMs);
    // The reply's own bytes take their time on the line besides the unit's answer time.
    t.ReadTotalTimeoutMultiplier = DWORD(std::ceil(CharacterBits() * 1000.0 / BaudValue()));
    t.ReadTotalTimeoutConstant = DWORD(TimeoutMs);
    t.WriteTotalTimeoutMultiplier = DWORD(FTimeouts->WriteTotalMultiplier());
    t.WriteTotalTimeoutConstant = DWORD(FTimeouts->WriteTotalConstant());
    FReplyTimeouts = false;
    if (!SetCommTimeouts(FHandle, &t)) RaiseLastError(CError_TimeoutsFailed);
    FReplyTimeouts = true;
    FReplyGapMs = FrameGapMs;
    FReplyTimeoutMs = TimeoutMs;
  }
  // Both transfers wait inside their calls (no request record): the comm layer then knows
  // that this thread watches the line for the reply and keeps its time-outs.
  DWORD n = 0;
  if (!Request.empty() && !WriteFile(FHandle, Request.data(), DWORD(Length(Request)), &n, nullptr))
    RaiseLastError(CError_WriteFailed);
  SetLength(Reply, std::max(ReplyCount, 0));
  if (ReplyCount <= 0) return 0;
  if (!ReadFile(FHandle, Reply.data(), DWORD(ReplyCount), &n, nullptr))
    RaiseLastError(CError_ReadFailed);
  // The line's error state is cleared, as after any read; the queues' sizes are not asked for
  // (the output queue's would cost a call to the driver).
  DWORD errors = 0;
  if (!ClearCommError(FHandle, &errors, nullptr)) RaiseLastError(CError_ClearComFailed);
  SetLength(Reply, Integer(n));
  return Integer(n);
}

Integer TCustomComPort::Transact(const AnsiString& Request, AnsiString& Reply, Integer ReplyCount,
                                 Integer TimeoutMs) {
  return Transact(Request, Reply, ReplyCount, TimeoutMs, RtuFrameGapMs());
}

DWORD TCustomComPort::BaudValue() const {
  static const DWORD Rates[] = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                                14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
  const DWORD rate = FBaudRate == brCustom ? DWORD(FCustomBaudRate) : Rates[FBaudRate];
  return std::max<DWORD>(rate, 1);
}

double TCustomComPort::CharacterBits() const {
  static const double Stop[] = {1, 1.5, 2};
  return 1 + (5 + int(FDataBits)) + (FParity->Bits() == prNone ? 0 : 1) + Stop[FStopBits];
}

Integer TCustomComPort::RtuFrameGapMs() const {
  const DWORD baud = BaudValue();
  const double ms = baud > 19200 ? 1.75 : 3.5 * CharacterBits() * 1000.0 / double(baud);
  return Integer(std::ceil(ms - 1e-9));
}

void TCustomComPort::CancelTransfers() {
  if (!PurgeComm(FHandle, PURGE_TXABORT | PURGE_RXABORT)) RaiseLastError(CError_PurgeFailed);
}

Integer TCustomComPort::PendingInput() {
  COMSTAT st;
  DWORD errors = 0;
  if (!ClearCommError(FHandle, &errors, &st)) RaiseLastError(CError_ClearComFailed);
  return Integer(st.cbInQue);
}

TComLineSignals TCustomComPort::ModemSignals() {
  DWORD ms = 0;
  if (!GetCommModemStatus(FHandle, &ms)) RaiseLastError(CError_ModemStatFailed);
  TComLineSignals s;
  if (ms & MS_CTS_ON) s.Include(lsCTS);
  if (ms & MS_DSR_ON) s.Include(lsDSR);
  if (ms & MS_RING_ON) s.Include(lsRing);
  if (ms & MS_RLSD_ON) s.Include(lsRLSD);
  return s;
}

TComErrors TCustomComPort::TakeLineErrors() {
  DWORD e = 0;
  COMSTAT st;
  if (!ClearCommError(FHandle, &e, &st)) RaiseLastError(CError_ClearComFailed);
  e |= FHeldErrors.exchange(0);
  TComErrors r;
  if (e & CE_FRAME) r.Include(ceFrame);
  if ((e & CE_RXPARITY) && FParity->Check()) r.Include(ceRxParity);
  if (e & CE_OVERRUN) r.Include(ceOverrun);
  if (e & CE_BREAK) r.Include(ceBreak);
  if (e & CE_IOE) r.Include(ceIO);
  if (e & CE_MODE) r.Include(ceMode);
  if (e & CE_RXOVER) r.Include(ceRxOver);
  if (e & CE_TXFULL) r.Include(ceTxFull);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Event thread

IMPLEMENT_CLASS(TComThread, TThread)

TComThread::TComThread(TCustomComPort* AComPort)
    : TThread(true), FComPort(AComPort), FSyncWindow(AComPort->SyncWindow()),
      FPortHandle(AComPort->PortHandle()) {
  FStopEvent = CreateEvent(true, false);
  SetPriority(AComPort->WatchPriority());
  SetCommMask(FPortHandle, EventsToMask(AComPort->Events()));
  Resume();
}

TComThread::~TComThread() {
  SignalStop();
  if (TThread::CurrentThread() != this) WaitFor();
  CloseHandle(FStopEvent);
}

void TComThread::SignalStop() {
  FStopping.store(true);
  SetEvent(FStopEvent);
  // The thread waits inside its line-event request rather than on the stop event: ending the
  // request wakes it. The event is set first, so a thread that starts a new wait after this
  // finds it set (see Execute). Nothing to end is no failure here. A thread that was handed
  // the handle closes it when it ends, which the lock keeps apart from this call.
  {
    std::lock_guard<std::mutex> g(FHandleLock);
    if (!FHandleClosed) {
      DWORD saved = GetLastError();
      CancelIoEx(FPortHandle, &FWaitRecord);
      SetLastError(saved);
    }
  }
  {
    // Under the lock, so that a thread about to wait in AwaitQuietLine sees the stop first.
    std::lock_guard<std::mutex> g(FQuietLock);
  }
  FQuietWake.notify_all();
  Sleep(0);
}

// The flag mirrors the stop event without a trip through the handle table and the kernel
// lock, which the thread looks at several times a batch.
bool TComThread::Stopped() const { return FStopping.load(); }

namespace {
constexpr int TransactionQuietMs = 20;
}

bool TComThread::AwaitQuietLine() {
  using std::chrono::steady_clock;
  const steady_clock::duration quiet = std::chrono::milliseconds(TransactionQuietMs);
  std::unique_lock<std::mutex> lock(FQuietLock);
  for (;;) {
    if (Stopped()) return false;
    const steady_clock::time_point now = steady_clock::now();
    steady_clock::time_point until = now + quiet; // one runs now: at least this long
    if (FComPort->FTransactions.load() == 0) {
      const steady_clock::time_point end{
          steady_clock::duration(FComPort->FLastTransactionEnd.load())};
      if (now - end >= quiet) return true;
      until = end + quiet;
    }
    FQuietWake.wait_until(lock, until);
  }
}

void TComThread::Execute() {
  OVERLAPPED& ov = FWaitRecord;
  ov.hEvent = CreateEvent(true, true);
  // The pending wait writes the mask when it ends, which may be after the loop (the mask is
  // cleared in CleanUp): it lives as long as Execute.
  DWORD mask = 0;
  // Bytes that came between opening the port and setting the event mask raised no event and
  // would wait unannounced until the next one: when input is already waiting, the first batch
  // is a received-data step. Looking at the queue takes the line's errors with it; the port
  // keeps them for its error step, so none is lost.
  if (FComPort->Events().Contains(evRxChar)) {
    DWORD errors = 0;
    COMSTAT st;
    if (ClearCommError(FPortHandle, &errors, &st)) {
      FComPort->FHeldErrors.fetch_or(errors);
      TComEvents early;
      if (errors && FComPort->Events().Contains(evError)) early.Include(evError);
      if (st.cbInQue > 0) early.Include(evRxChar);
      FWakeEvents = early;
      if (!early.Empty()) Deliver(false);
    }
  }
  for (;;) {
    if (!AwaitQuietLine()) break;
    bool started = WaitCommEvent(FPortHandle, &mask, &ov) || GetLastError() == ERROR_IO_PENDING;
    if (!started) {
      // The line refuses waits (the device is gone): report it once and stop waiting, instead
      // of asking again and again.
      Deliver(true);
      break;
    }
    // Looked at after the wait has started: a stop signalled before this look is seen here, a
    // later one ends the wait.
    if (Stopped()) break;
    // Waiting inside GetOverlappedResult is waiting for the record's event, as a wait for it
    // and the stop event together would be; it also lets the comm layer watch the line on
    // this thread, so that an arrival wakes this thread and no other first.
    DWORD n = 0;
    bool done = GetOverlappedResult(FPortHandle, &ov, &n, 1);
    if (Stopped()) break; // the stop goes first, as when both objects were signalled
    if (done) {
      FWakeEvents = MaskToEvents(mask);
      if (!FWakeEvents.Empty()) Deliver(false);
    } else if (GetLastError() != ERROR_OPERATION_ABORTED) {
      // A wait that ended with a line failure: the next WaitCommEvent reports it.
      continue;
    }
  }
  CleanUp();
  CloseHandle(ov.hEvent);
}

void TComThread::CleanUp() {
  if (!FOwnsHandle) {
    // The port waits for this thread before it closes the handle.
    SetCommMask(FPortHandle, 0);
    PurgeComm(FPortHandle, PURGE_TXCLEAR | PURGE_RXCLEAR);
    return;
  }
  // The port closed from inside an event step and left the handle to this thread.
  SetCommMask(FPortHandle, 0);
  PurgeComm(FPortHandle, PURGE_TXCLEAR | PURGE_RXCLEAR);
  std::lock_guard<std::mutex> g(FHandleLock);
  CloseHandle(FPortHandle);
  FHandleClosed = true;
}

void TCustomComPort::RunSteps(TComEvents Events, bool LineFailed) {
  try {
    if (LineFailed) RunLineFailure();
    else RunEvents(Events);
  } catch (...) {
    // Reported from the message loop; delivery goes on.
    PostFailure(std::current_exception());
  }
}

void TComThread::PostEvents(TComEvents Events) {
  // The order of the event steps; each message waits only until the window procedure replies.
  static const TComEvent Order[] = {evError, evRxChar, evTxEmpty, evBreak, evRing,
                                    evCTS,   evDSR,    evRxFlag,  evRLSD,  evRx80Full};
  for (TComEvent e : Order) {
    if (!Events.Contains(e)) continue;
    // A port closed meanwhile gets nothing more (its window may be gone with it).
    if (Stopped()) return;
    SendMessage(FSyncWindow, TCustomComPort::SyncMessage, EventsToMask(TComEvents{e}), 0);
  }
}

void TComThread::Deliver(bool LineFailed) {
  // The port was closed while this batch was awaited: no event fires after the close.
  if (Stopped()) return;
  TCustomComPort* port = FComPort;
  TComEvents events = FWakeEvents;
  switch (port->SyncMethod()) {
  case smWindowSync:
    // The failure is this thread's last word: posted, so that it waits for nobody (a close
    // that comes first destroys the window, and the message with it).
    if (LineFailed) PostMessage(FSyncWindow, TCustomComPort::LineFailureMessage, 0, 0);
    else PostEvents(events);
    break;
  case smNone: port->RunSteps(events, LineFailed); break;
  case smThreadSync:
    Synchronize([this, port, events, LineFailed] {
      // ClosePort waits for this thread and runs what it hands over meanwhile: a batch that
      // was on its way when the close began is dropped, as no event fires inside the close.
      if (!Stopped()) port->RunSteps(events, LineFailed);
    });
    break;
  }
}

void TCustomComPort::SyncWindowProc(TMessage& Msg) {
  if (Msg.Msg == LineFailureMessage) {
    if (FConnected) RunSteps({}, true);
    return;
  }
  if (Msg.Msg != SyncMessage) {
    Msg.Result = DefWindowProc(FSyncWindow, Msg.Msg, Msg.WParam, Msg.LParam);
    return;
  }
  // Let the event thread go on while the step runs here.
  if (InSendMessage()) ReplyMessage(0);
  DWORD bit = DWORD(Msg.WParam);
  TComEvents events = MaskToEvents(bit);
  // Exactly one known event bit; any other value runs nothing.
  if (!FConnected || events.Empty() || (bit & (bit - 1)) != 0) return;
  RunSteps(events, false);
}

// ---------------------------------------------------------------------------------------------
// Reporting failures from the message loop

namespace {
constexpr UINT ReportMessage = WM_USER + 1;
}

struct TComReports {
  std::mutex Lock;
  std::deque<std::exception_ptr> Pending;
};

void TCustomComPort::EnsureReportWindow() {
  if (!FReportWindow)
    FReportWindow = AllocateHWnd(MakeEvent<&TCustomComPort::ReportWindowProc>(this));
}

void TCustomComPort::PostFailure(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const EAbort&) {
    return; // the silent exception: nothing to report
  } catch (...) {
    // Anything else is reported, whatever its type.
  }
  {
    std::lock_guard<std::mutex> g(FReports->Lock);
    FReports->Pending.push_back(E);
  }
  PostMessage(FReportWindow, ReportMessage, 0, 0);
}

void TCustomComPort::ReportWindowProc(TMessage& Msg) {
  if (Msg.Msg != ReportMessage) {
    Msg.Result = DefWindowProc(FReportWindow, Msg.Msg, Msg.WParam, Msg.LParam);
    return;
  }
  std::exception_ptr e;
  {
    std::lock_guard<std::mutex> g(FReports->Lock);
    if (FReports->Pending.empty()) return;
    e = FReports->Pending.front();
    FReports->Pending.pop_front();
  }
  try {
    std::rethrow_exception(e);
  } catch (...) {
    // Reported as any failure of a handler that the loop runs: to the application's handler,
    // or, with none, on to the loop's caller.
    if (!ApplicationHandleException) throw;
    ApplicationHandleException(this);
  }
}

// ---------------------------------------------------------------------------------------------
// The component

BEGIN_PUBLISHED(TCustomComPort, TComponent)
END_PUBLISHED(TCustomComPort, TComponent)

BEGIN_PUBLISHED(TComPort, TCustomComPort)
  PUBLISH_PROPERTY_DEFAULT(Connected, false)
  PUBLISH_PROPERTY_DEFAULT(BaudRate, br9600)
  PUBLISH_PROPERTY(Port)
  PUBLISH_PROPERTY_READONLY(Parity)
  PUBLISH_PROPERTY_DEFAULT(StopBits, sbOneStopBit)
  PUBLISH_PROPERTY_DEFAULT(DataBits, dbEight)
  PUBLISH_PROPERTY_DEFAULT(DiscardNull, false)
  PUBLISH_PROPERTY_DEFAULT(EventChar, char(0))
  PUBLISH_PROPERTY_DEFAULT(Events, AllComEvents)
  PUBLISH_PROPERTY_READONLY(Buffer)
  PUBLISH_PROPERTY_READONLY(FlowControl)
  PUBLISH_PROPERTY_READONLY(Timeouts)
  PUBLISH_PROPERTY_DEFAULT(SyncMethod, smThreadSync)
  PUBLISH_PROPERTY(OnAfterOpen)
  PUBLISH_PROPERTY(OnAfterClose)
  PUBLISH_PROPERTY(OnBeforeOpen)
  PUBLISH_PROPERTY(OnBeforeClose)
  PUBLISH_PROPERTY(OnRxChar)
  PUBLISH_PROPERTY(OnRxBuf)
  PUBLISH_PROPERTY(OnTxEmpty)
  PUBLISH_PROPERTY(OnBreak)
  PUBLISH_PROPERTY(OnRing)
  PUBLISH_PROPERTY(OnCTSChange)
  PUBLISH_PROPERTY(OnDSRChange)
  PUBLISH_PROPERTY(OnRLSDChange)
  PUBLISH_PROPERTY(OnRxFlag)
  PUBLISH_PROPERTY(OnError)
  PUBLISH_PROPERTY(OnRx80Full)
END_PUBLISHED(TComPort, TCustomComPort)

TCustomComPort::TCustomComPort(TComponent* AOwner)
    : TComponent(AOwner), FReports(std::make_unique<TComReports>()) {
  FParity.reset(new TComParity);
  FFlowControl.reset(new TComFlowControl);
  FTimeouts.reset(new TComTimeouts);
  FBuffer.reset(new TComBuffer);
  FParity->SetComPort(this);
  FFlowControl->SetComPort(this);
  FTimeouts->SetComPort(this);
  FBuffer->SetComPort(this);
}

TCustomComPort::~TCustomComPort() {
  try {
    ClosePort();
  } catch (...) {
    // A destructor cannot report; the thread and the handle go in any case.
    delete FThread;
    FThread = nullptr;
    ReleasePortHandle();
  }
  // Failures not reported yet go with the component (and their messages with its window).
  if (FReportWindow) DeallocateHWnd(FReportWindow);
  FBuffer.reset();
  FFlowControl.reset();
  FTimeouts.reset();
  FParity.reset();
}

bool TCustomComPort::Inactive() const {
  return ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
}

void TCustomComPort::Loaded() {
  TComponent::Loaded();
  if (FConnected && !ComponentState().Contains(csDesigning)) {
    FConnected = false;
    try {
      OpenPort();
    } catch (const Exception&) {
      // The form still loads: the failure reaches the application's error handling from the
      // message loop, after the loading.
      EnsureReportWindow();
      PostFailure(std::current_exception());
    }
  }
}

void TCustomComPort::SetConnected(bool Value) {
  if (Inactive()) {
    FConnected = Value;
    return;
  }
  if (Value == FConnected) return;
  if (Value) OpenPort();
  else ClosePort();
}

void TCustomComPort::SetBaudRate(TBaudRate Value) {
  if (SetIfChanged(FBaudRate, Value)) ApplyLineSettings();
}
void TCustomComPort::SetCustomBaudRate(Integer Value) {
  if (SetIfChanged(FCustomBaudRate, Value)) ApplyLineSettings();
}
void TCustomComPort::SetDataBits(TDataBits Value) {
  if (SetIfChanged(FDataBits, Value)) ApplyLineSettings();
}
void TCustomComPort::SetStopBits(TStopBits Value) {
  if (SetIfChanged(FStopBits, Value)) ApplyLineSettings();
}
void TCustomComPort::SetDiscardNull(bool Value) {
  if (SetIfChanged(FDiscardNull, Value)) ApplyLineSettings();
}
void TCustomComPort::SetEventChar(char Value) {
  if (SetIfChanged(FEventChar, Value)) ApplyLineSettings();
}

void TCustomComPort::SetPort(const AnsiString& Value) {
  if (!SetIfChanged(FPort, Value)) return;
  if (FConnected && !Inactive()) {
    ClosePort();
    OpenPort();
  }
}

void TCustomComPort::SetSyncMethod(TSyncMethod Value) {
  if (Value == FSyncMethod) return;
  if (FConnected && !Inactive()) throw EComPort::CreateWithoutSystemError(CError_ConnChangeProp);
  FSyncMethod = Value;
}

void TCustomComPort::SetParity(TComParity* Value) {
  FParity->Assign(Value);
  ApplyLineSettings();
}
void TCustomComPort::SetFlowControl(TComFlowControl* Value) {
  FFlowControl->Assign(Value);
  ApplyLineSettings();
}
void TCustomComPort::SetTimeouts(TComTimeouts* Value) {
  FTimeouts->Assign(Value);
  ApplyTimeoutSettings();
}
void TCustomComPort::SetBuffer(TComBuffer* Value) {
  FBuffer->Assign(Value);
  ApplyBufferSettings();
}

void TCustomComPort::CreatePortHandle() {
  FHandle = CreateFile("\\\\.\\" + FPort, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
  if (FHandle == INVALID_HANDLE_VALUE) RaiseLastError(CError_OpenFailed);
}

void TCustomComPort::ReleasePortHandle() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  FHandle = INVALID_HANDLE_VALUE;
}

void TCustomComPort::ApplyAllSettings() {
  ApplyBufferSettings();
  ApplyLineSettings();
  ApplyTimeoutSettings();
}

void TCustomComPort::OpenPort() {
  if (FConnected || ComponentState().Contains(csDesigning)) return;
  DoBeforeOpen();
  CreatePortHandle();
  FConnected = true;
  {
    TScopeExit closed([this] {
      ReleasePortHandle();
      FConnected = false;
    });
    ApplyAllSettings();
    closed.Dismiss();
  }
  if (FEvents.Empty()) {
    FThreadStarted = false;
  } else {
    EnsureReportWindow(); // where the event steps' failures go
    if (FSyncMethod == smWindowSync)
      FSyncWindow = AllocateHWnd(MakeEvent<&TCustomComPort::SyncWindowProc>(this));
    FHeldErrors = 0; // what an earlier opening held belongs to the line of then
    FThread = new TComThread(this);
    FThreadStarted = true;
  }
  DoAfterOpen();
  TComLineSignals s = ModemSignals();
  DoCTSChange(s.Contains(lsCTS));
  DoDSRChange(s.Contains(lsDSR));
  DoRLSDChange(s.Contains(lsRLSD));
}

void TCustomComPort::ClosePort() {
  if (!FConnected || ComponentState().Contains(csDesigning)) return;
  DoCTSChange(false);
  DoDSRChange(false);
  DoRLSDChange(false);
  DoBeforeClose();
  CancelTransfers();
  bool handedOver = false;
  if (FThreadStarted) {
    TComThread* t = FThread;
    FThread = nullptr;
    FThreadStarted = false;
    if (FStepThread.load() == GetCurrentThreadId()) {
      // Called from inside an event step: the event thread waits for this very step (or is
      // this thread), so waiting for it would never end. It finishes on its own, closes the
      // handle it was given and frees itself.
      t->FOwnsHandle = true;
      t->SetFreeOnTerminate(true);
      t->SignalStop();
      handedOver = true;
    } else {
      if (FSyncWindow) {
        // The event thread may be waiting in a send to the hidden window, which only this
        // thread answers (it waits for nothing else: the line's failure is posted): drop the
        // window, so that its sends find no window and run nothing, stop the thread and answer
        // what it sends until it has ended.
        DeallocateHWnd(FSyncWindow);
        FSyncWindow = nullptr;
        t->SignalStop();
        while (!t->Finished()) {
          PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE);
          std::this_thread::yield();
        }
      }
      delete t;
    }
  }
  if (FSyncWindow) {
    DeallocateHWnd(FSyncWindow);
    FSyncWindow = nullptr;
  }
  if (handedOver) FHandle = INVALID_HANDLE_VALUE;
  else ReleasePortHandle();
  FConnected = false;
  DoAfterClose();
}

void TCustomComPort::ApplyLineSettings() {
  if (!FConnected || Inactive()) return;
  DCB d;
  d.DCBlength = sizeof(DCB);
  d.BaudRate = FBaudRate == brCustom ? DWORD(FCustomBaudRate) : BaudValue();
  DWORD f = DCB_fBinary;
  if (FDiscardNull) f |= DCB_fNull;
  const TComFlowControl& fc = *FFlowControl;
  if (fc.OutCTSFlow()) f |= DCB_fOutxCtsFlow;
  if (fc.OutDSRFlow()) f |= DCB_fOutxDsrFlow;
  static const DWORD Dtr[] = {DTR_CONTROL_DISABLE, DTR_CONTROL_ENABLE, DTR_CONTROL_HANDSHAKE};
  static const DWORD Rts[] = {RTS_CONTROL_DISABLE, RTS_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE,
                              RTS_CONTROL_TOGGLE};
  f |= Dtr[fc.ControlDTR()] | Rts[fc.ControlRTS()];
  if (fc.XonXoffOut()) f |= DCB_fOutX;
  if (fc.XonXoffIn()) f |= DCB_fInX;
  if (fc.DSRSensitivity()) f |= DCB_fDsrSensitivity;
  if (fc.TxContinueOnXoff()) f |= DCB_fTXContinueOnXoff;
  d.ErrorChar = 0;
  if (FParity->Check()) {
    f |= DCB_fParity;
    if (FParity->Replace()) {
      f |= DCB_fErrorChar;
      d.ErrorChar = FParity->ReplaceChar();
    }
  }
  d.Flags = f;
  d.XonLim = Word(FBuffer->InputSize() / 4);
  d.XoffLim = Word(FBuffer->InputSize() / 4);
  d.ByteSize = Byte(5 + int(FDataBits));
  d.Parity = Byte(FParity->Bits());
  d.StopBits = Byte(FStopBits);
  d.XonChar = fc.XonChar();
  d.XoffChar = fc.XoffChar();
  d.EvtChar = FEventChar;
  if (!SetCommState(FHandle, &d)) RaiseLastError(CError_SetStateFailed);
}

void TCustomComPort::ApplyTimeoutSettings() {
  if (!FConnected || Inactive()) return;
  FReplyTimeouts = false;
  COMMTIMEOUTS t;
  t.ReadIntervalTimeout = DWORD(FTimeouts->ReadInterval());
  t.ReadTotalTimeoutMultiplier = DWORD(FTimeouts->ReadTotalMultiplier());
  t.ReadTotalTimeoutConstant = DWORD(FTimeouts->ReadTotalConstant());
  t.WriteTotalTimeoutMultiplier = DWORD(FTimeouts->WriteTotalMultiplier());
  t.WriteTotalTimeoutConstant = DWORD(FTimeouts->WriteTotalConstant());
  if (!SetCommTimeouts(FHandle, &t)) RaiseLastError(CError_TimeoutsFailed);
}

void TCustomComPort::ApplyBufferSettings() {
  if (!FConnected || Inactive()) return;
  if (!SetupComm(FHandle, DWORD(FBuffer->InputSize()), DWORD(FBuffer->OutputSize())))
    RaiseLastError(CError_SetupComFailed);
}

// ---------------------------------------------------------------------------------------------
// Event steps

namespace {
// Marks the calling thread as the one running event steps for the scope.
struct TStepScope {
  std::atomic<DWORD>& Slot;
  DWORD Previous;
  explicit TStepScope(std::atomic<DWORD>& S)
      : Slot(S), Previous(S.exchange(GetCurrentThreadId())) {}
  ~TStepScope() { Slot.store(Previous); }
};
} // namespace

void TCustomComPort::RxDataStep() {
  Integer count = 0;
  std::string buf;
  {
    // Checking for a transaction and taking the input are one step: a transaction starting in
    // between would otherwise see its reply taken here.
    std::unique_lock<std::mutex> input(FInputLock, std::try_to_lock);
    if (!input.owns_lock()) return; // the input is the reply a caller waits for
    count = PendingInput();
    if (count > 0 && !FRxCharTrigger) {
      buf.resize(size_t(count));
      buf.resize(size_t(std::max(ReadBytes(buf.data(), count), 0)));
    }
  }
  // The handlers run outside the lock: they may start a transaction themselves.
  if (count <= 0) return;
  if (FRxCharTrigger) DoRxChar(count);
  else DoRxBuf(buf.data(), Integer(buf.size()));
}

void TCustomComPort::RunEvents(TComEvents Events) {
  TStepScope scope(FStepThread);
  struct TStep {
    TComEvent Event;
    void (*Run)(TCustomComPort& P);
  };
  static const TStep Steps[] = {
      {evError,
       [](TCustomComPort& P) {
         TComErrors e = P.TakeLineErrors();
         if (!e.Empty()) P.DoError(e);
       }},
      {evRxChar, [](TCustomComPort& P) { P.RxDataStep(); }},
      {evTxEmpty, [](TCustomComPort& P) { P.DoTxEmpty(); }},
      {evBreak, [](TCustomComPort& P) { P.DoBreak(); }},
      {evRing, [](TCustomComPort& P) { P.DoRing(); }},
      {evCTS, [](TCustomComPort& P) { P.DoCTSChange(P.ModemSignals().Contains(lsCTS)); }},
      {evDSR, [](TCustomComPort& P) { P.DoDSRChange(P.ModemSignals().Contains(lsDSR)); }},
      {evRxFlag, [](TCustomComPort& P) { P.DoRxFlag(); }},
      {evRLSD, [](TCustomComPort& P) { P.DoRLSDChange(P.ModemSignals().Contains(lsRLSD)); }},
      {evRx80Full, [](TCustomComPort& P) { P.DoRx80Full(); }},
  };
  for (const TStep& s : Steps) {
    if (!FConnected) return; // a handler closed the port
    if (Events.Contains(s.Event)) s.Run(*this);
  }
}

void TCustomComPort::RunLineFailure() {
  TStepScope scope(FStepThread);
  if (FConnected) DoError(TComErrors{ceIO});
}

void TCustomComPort::DoAfterClose() {
  if (FOnAfterClose) FOnAfterClose(this);
}
void TCustomComPort::DoAfterOpen() {
  if (FOnAfterOpen) FOnAfterOpen(this);
}
void TCustomComPort::DoBeforeClose() {
  if (FOnBeforeClose) FOnBeforeClose(this);
}
void TCustomComPort::DoBeforeOpen() {
  if (FOnBeforeOpen) FOnBeforeOpen(this);
}
void TCustomComPort::DoRxChar(Integer Count) {
  if (FOnRxChar) FOnRxChar(this, Count);
}
void TCustomComPort::DoRxBuf(const void* Buf, Integer Count) {
  if (FOnRxBuf) FOnRxBuf(this, Buf, Count);
}
void TCustomComPort::DoTxEmpty() {
  if (FOnTxEmpty) FOnTxEmpty(this);
}
void TCustomComPort::DoBreak() {
  if (FOnBreak) FOnBreak(this);
}
void TCustomComPort::DoRing() {
  if (FOnRing) FOnRing(this);
}
void TCustomComPort::DoRxFlag() {
  if (FOnRxFlag) FOnRxFlag(this);
}
void TCustomComPort::DoCTSChange(bool OnOff) {
  if (FOnCTSChange) FOnCTSChange(this, OnOff);
}
void TCustomComPort::DoDSRChange(bool OnOff) {
  if (FOnDSRChange) FOnDSRChange(this, OnOff);
}
void TCustomComPort::DoError(TComErrors Errors) {
  if (FOnError) FOnError(this, Errors);
}
void TCustomComPort::DoRLSDChange(bool OnOff) {
  if (FOnRLSDChange) FOnRLSDChange(this, OnOff);
}
void TCustomComPort::DoRx80Full() {
  if (FOnRx80Full) FOnRx80Full(this);
}

// ---------------------------------------------------------------------------------------------
// Saving and loading settings

AnsiString ComCharToText(char C) {
  auto code = static_cast<unsigned char>(C);
  if (code <= 32) {
    AnsiString s = "#"; // appended rather than "#" + ..., which GCC 12 misreads as overlapping
    s += IntToStr(Integer(code));
    return s;
  }
  return AnsiString(1, C);
}

char ComTextToChar(const AnsiString& S) {
  if (S.empty()) return 0;
  if (S.size() >= 2 && S[0] == '#') {
    Integer v = 0;
    if (!TryStrToInt(S.substr(1), v) || v < 0 || v > 255) return 0;
    return char(v);
  }
  return S[0];
}

AnsiString ComBoolToText(bool B) { return B ? "Yes" : "No"; }
bool ComTextToBool(const AnsiString& S) { return SameText(S, "YES"); }

namespace {
const char* const BaudRateTexts[] = {"Custom", "110",    "300",    "600",   "1200",  "2400",
                                     "4800",   "9600",   "14400",  "19200", "38400", "56000",
                                     "57600",  "115200", "128000", "256000"};
const char* const StopBitsTexts[] = {"1", "1.5", "2"};
const char* const DataBitsTexts[] = {"5", "6", "7", "8"};
const char* const ParityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const FlowTexts[] = {"Hardware", "Software", "None", "Custom"};
const char* const DtrTexts[] = {"Disable", "Enable", "Handshake"};
const char* const RtsTexts[] = {"Disable", "Enable", "Handshake", "Toggle"};

template <class E, size_t N>
E FromText(const char* const (&Texts)[N], const AnsiString& S, E Fallback) {
  for (size_t i = 0; i < N; ++i)
    if (SameText(S, Texts[i])) return E(i);
  return Fallback;
}
} // namespace

// The storage side: an INI section, or the values of an open registry key.
struct TComSettingsStore {
  virtual ~TComSettingsStore() = default;
  virtual void WriteText(const AnsiString& Key, const AnsiString& Value) = 0;
  virtual void WriteInt(const AnsiString& Key, Integer Value) = 0;
  virtual AnsiString ReadText(const AnsiString& Key, const AnsiString& Current) = 0;
  virtual Integer ReadInt(const AnsiString& Key, Integer Current) = 0;
};

namespace {
struct TIniStore : TComSettingsStore {
  TCustomIniFile* Ini;
  AnsiString Section;
  TIniStore(TCustomIniFile* I, const AnsiString& S) : Ini(I), Section(S) {}
  void WriteText(const AnsiString& K, const AnsiString& V) override {
    Ini->WriteString(Section, K, V);
  }
  void WriteInt(const AnsiString& K, Integer V) override { Ini->WriteInteger(Section, K, V); }
  AnsiString ReadText(const AnsiString& K, const AnsiString& Current) override {
    return Ini->ReadString(Section, K, Current);
  }
  Integer ReadInt(const AnsiString& K, Integer Current) override {
    return Ini->ReadInteger(Section, K, Current);
  }
};

struct TRegStore : TComSettingsStore {
  TRegistry* Reg;
  explicit TRegStore(TRegistry* R) : Reg(R) {}
  void WriteText(const AnsiString& K, const AnsiString& V) override { Reg->WriteString(K, V); }
  void WriteInt(const AnsiString& K, Integer V) override { Reg->WriteInteger(K, V); }
  AnsiString ReadText(const AnsiString& K, const AnsiString&) override {
    return Reg->ReadString(K);
  }
  Integer ReadInt(const AnsiString& K, Integer) override { return Reg->ReadInteger(K); }
};
} // namespace

void TCustomComPort::SaveToIni(TCustomIniFile* Ini) {
  TIniStore st(Ini, Name());
  SaveSettings(st);
}

void TCustomComPort::LoadFromIni(TCustomIniFile* Ini) {
  TIniStore st(Ini, Name());
  LoadSettings(st);
}

void TCustomComPort::SaveToRegistry(TRegistry* Reg) {
  TRegStore st(Reg);
  SaveSettings(st);
}

void TCustomComPort::LoadFromRegistry(TRegistry* Reg) {
  TRegStore st(Reg);
  LoadSettings(st);
}

void TCustomComPort::SaveSettings(TComSettingsStore& S) {
  const TComStoredGroups& g = FStoredGroups;
  if (g.Contains(sgBasic)) {
    S.WriteText("Port", FPort);
    S.WriteText("BaudRate", BaudRateTexts[FBaudRate]);
    if (FBaudRate == brCustom) S.WriteInt("CustomBaudRate", FCustomBaudRate);
    S.WriteText("StopBits", StopBitsTexts[FStopBits]);
    S.WriteText("DataBits", DataBitsTexts[FDataBits]);
    S.WriteText("Parity", ParityTexts[FParity->Bits()]);
    S.WriteText("FlowControl", FlowTexts[FFlowControl->FlowControl()]);
  }
  if (g.Contains(sgOthers)) {
    S.WriteText("EventChar", ComCharToText(FEventChar));
    S.WriteText("DiscardNull", ComBoolToText(FDiscardNull));
  }
  if (g.Contains(sgParity)) {
    S.WriteText("Parity.Check", ComBoolToText(FParity->Check()));
    S.WriteText("Parity.Replace", ComBoolToText(FParity->Replace()));
    S.WriteText("Parity.ReplaceChar", ComCharToText(FParity->ReplaceChar()));
  }
  if (g.Contains(sgBuffer)) {
    S.WriteInt("Buffer.OutputSize", FBuffer->OutputSize());
    S.WriteInt("Buffer.InputSize", FBuffer->InputSize());
  }
  if (g.Contains(sgTimeouts)) {
    S.WriteInt("Timeouts.ReadInterval", FTimeouts->ReadInterval());
    S.WriteInt("Timeouts.ReadTotalConstant", FTimeouts->ReadTotalConstant());
    S.WriteInt("Timeouts.ReadTotalMultiplier", FTimeouts->ReadTotalMultiplier());
    S.WriteInt("Timeouts.WriteTotalConstant", FTimeouts->WriteTotalConstant());
    S.WriteInt("Timeouts.WriteTotalMultiplier", FTimeouts->WriteTotalMultiplier());
  }
  if (g.Contains(sgFlowControl)) {
    const TComFlowControl& f = *FFlowControl;
    S.WriteText("FlowControl.ControlRTS", RtsTexts[f.ControlRTS()]);
    S.WriteText("FlowControl.ControlDTR", DtrTexts[f.ControlDTR()]);
    S.WriteText("FlowControl.DSRSensitivity", ComBoolToText(f.DSRSensitivity()));
    S.WriteText("FlowControl.OutCTSFlow", ComBoolToText(f.OutCTSFlow()));
    S.WriteText("FlowControl.OutDSRFlow", ComBoolToText(f.OutDSRFlow()));
    S.WriteText("FlowControl.TxContinueOnXoff", ComBoolToText(f.TxContinueOnXoff()));
    S.WriteText("FlowControl.XonXoffIn", ComBoolToText(f.XonXoffIn()));
    S.WriteText("FlowControl.XonXoffOut", ComBoolToText(f.XonXoffOut()));
    S.WriteText("FlowControl.XoffChar", ComCharToText(f.XoffChar()));
    S.WriteText("FlowControl.XonChar", ComCharToText(f.XonChar()));
  }
}

void TCustomComPort::LoadSettings(TComSettingsStore& S) {
  const TComStoredGroups g = FStoredGroups;
  auto text = [&](const char* Key, const AnsiString& Current) { return S.ReadText(Key, Current); };
  auto flag = [&](const char* Key, bool Current) {
    return ComTextToBool(S.ReadText(Key, ComBoolToText(Current)));
  };
  auto chr = [&](const char* Key, char Current) {
    return ComTextToChar(S.ReadText(Key, ComCharToText(Current)));
  };
  if (g.Contains(sgBasic)) {
    SetPort(text("Port", FPort));
    SetBaudRate(FromText(BaudRateTexts, text("BaudRate", BaudRateTexts[FBaudRate]), br9600));
    // The custom speed is the one key whose missing value reads as a fixed 9600 rather than
    // the current speed.
    if (FBaudRate == brCustom) SetCustomBaudRate(S.ReadInt("CustomBaudRate", 9600));
    SetStopBits(FromText(StopBitsTexts, text("StopBits", StopBitsTexts[FStopBits]), sbOneStopBit));
    SetDataBits(FromText(DataBitsTexts, text("DataBits", DataBitsTexts[FDataBits]), dbEight));
    FParity->SetBits(FromText(ParityTexts, text("Parity", ParityTexts[FParity->Bits()]), prNone));
    FFlowControl->SetFlowControl(
        FromText(FlowTexts, text("FlowControl", FlowTexts[FFlowControl->FlowControl()]), fcCustom));
  }
  if (g.Contains(sgOthers)) {
    SetEventChar(chr("EventChar", FEventChar));
    SetDiscardNull(flag("DiscardNull", FDiscardNull));
  }
  if (g.Contains(sgParity)) {
    FParity->SetCheck(flag("Parity.Check", FParity->Check()));
    FParity->SetReplace(flag("Parity.Replace", FParity->Replace()));
    FParity->SetReplaceChar(chr("Parity.ReplaceChar", FParity->ReplaceChar()));
  }
  if (g.Contains(sgBuffer)) {
    FBuffer->SetOutputSize(S.ReadInt("Buffer.OutputSize", FBuffer->OutputSize()));
    FBuffer->SetInputSize(S.ReadInt("Buffer.InputSize", FBuffer->InputSize()));
  }
  if (g.Contains(sgTimeouts)) {
    TComTimeouts& t = *FTimeouts;
    t.SetReadInterval(S.ReadInt("Timeouts.ReadInterval", t.ReadInterval()));
    t.SetReadTotalConstant(S.ReadInt("Timeouts.ReadTotalConstant", t.ReadTotalConstant()));
    t.SetReadTotalMultiplier(S.ReadInt("Timeouts.ReadTotalMultiplier", t.ReadTotalMultiplier()));
    t.SetWriteTotalConstant(S.ReadInt("Timeouts.WriteTotalConstant", t.WriteTotalConstant()));
    t.SetWriteTotalMultiplier(S.ReadInt("Timeouts.WriteTotalMultiplier", t.WriteTotalMultiplier()));
  }
  if (g.Contains(sgFlowControl)) {
    TComFlowControl& f = *FFlowControl;
    f.SetControlRTS(
        FromText(RtsTexts, text("FlowControl.ControlRTS", RtsTexts[f.ControlRTS()]), rtsDisable));
    f.SetControlDTR(
        FromText(DtrTexts, text("FlowControl.ControlDTR", DtrTexts[f.ControlDTR()]), dtrDisable));
    f.SetDSRSensitivity(flag("FlowControl.DSRSensitivity", f.DSRSensitivity()));
    f.SetOutCTSFlow(flag("FlowControl.OutCTSFlow", f.OutCTSFlow()));
    f.SetOutDSRFlow(flag("FlowControl.OutDSRFlow", f.OutDSRFlow()));
    f.SetTxContinueOnXoff(flag("FlowControl.TxContinueOnXoff", f.TxContinueOnXoff()));
    f.SetXonXoffIn(flag("FlowControl.XonXoffIn", f.XonXoffIn()));
    f.SetXonXoffOut(flag("FlowControl.XonXoffOut", f.XonXoffOut()));
    f.SetXoffChar(chr("FlowControl.XoffChar", f.XoffChar()));
    f.SetXonChar(chr("FlowControl.XonChar", f.XonChar()));
  }
}

void RegisterSerialClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TComPort::StaticClass()});
}
