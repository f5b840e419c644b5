#pragma once
// The serial port component: TCustomComPort holds one serial port's state and logic,
// TComPort publishes its properties, TComThread turns line events into the component's events,
// and EComPort carries every failure with its error number. Reading and writing are requests
// that are started and awaited (TComRequest).
//
// Threads: the component belongs to the GUI thread. Its event thread touches only the port
// handle and the event mask; the event steps run where SyncMethod says (smThreadSync: on the
// GUI thread through Synchronize; smWindowSync: on the GUI thread through messages sent to the
// port's hidden window; smNone: on the event thread). Once ClosePort has begun, no step of a
// batch that was still on its way runs. Input that is already waiting when the event thread
// starts (it came before the event mask was set) gets a received-data step of its own. A failing
// step, the silent EAbort included, never ends the event thread.
//
// Failures that cannot be reported where they happen (opening the port of a form being loaded,
// a failing event step) reach the application's error handling (ApplicationHandleException)
// from the GUI thread's message loop: each is posted to the port's report window.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/comm/CommTypes.h"
#include "platform/rtl/Threads.h"
#include "platform/user/Messages.h"

enum TBaudRate {
  brCustom,
  br110,
  br300,
  br600,
  br1200,
  br2400,
  br4800,
  br9600,
  br14400,
  br19200,
  br38400,
  br56000,
  br57600,
  br115200,
  br128000,
  br256000
};
DECLARE_ENUM_TYPEINFO(TBaudRate, brCustom, br110, br300, br600, br1200, br2400, br4800, br9600,
                      br14400, br19200, br38400, br56000, br57600, br115200, br128000, br256000)
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
DECLARE_ENUM_TYPEINFO(TStopBits, sbOneStopBit, sbOne5StopBits, sbTwoStopBits)
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
DECLARE_ENUM_TYPEINFO(TDataBits, dbFive, dbSix, dbSeven, dbEight)
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
DECLARE_ENUM_TYPEINFO(TParityBits, prNone, prOdd, prEven, prMark, prSpace)
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
DECLARE_ENUM_TYPEINFO(TDTRFlowControl, dtrDisable, dtrEnable, dtrHandshake)
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
DECLARE_ENUM_TYPEINFO(TRTSFlowControl, rtsDisable, rtsEnable, rtsHandshake, rtsToggle)
enum TFlowControl { fcHardware, fcSoftware, fcNone, fcCustom };
DECLARE_ENUM_TYPEINFO(TFlowControl, fcHardware, fcSoftware, fcNone, fcCustom)
enum TComEvent {
  evRxChar,
  evTxEmpty,
  evRxFlag,
  evRing,
  evBreak,
  evCTS,
  evDSR,
  evError,
  evRLSD,
  evRx80Full
};
DECLARE_ENUM_TYPEINFO(TComEvent, evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR,
                      evError, evRLSD, evRx80Full)
using TComEvents = Set<TComEvent>;
enum TSyncMethod { smThreadSync, smWindowSync, smNone };
DECLARE_ENUM_TYPEINFO(TSyncMethod, smThreadSync, smWindowSync, smNone)
enum TComError { ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver, ceTxFull };
DECLARE_ENUM_TYPEINFO(TComError, ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver,
                      ceTxFull)
using TComErrors = Set<TComError>;
enum TComLineSignal { lsCTS, lsDSR, lsRing, lsRLSD };
DECLARE_ENUM_TYPEINFO(TComLineSignal, lsCTS, lsDSR, lsRing, lsRLSD)
using TComLineSignals = Set<TComLineSignal>;
enum TComStoredGroup { sgBasic, sgFlowControl, sgBuffer, sgTimeouts, sgParity, sgOthers };
DECLARE_ENUM_TYPEINFO(TComStoredGroup, sgBasic, sgFlowControl, sgBuffer, sgTimeouts, sgParity,
                      sgOthers)
using TComStoredGroups = Set<TComStoredGroup>;

constexpr TComEvents AllComEvents = {evRxChar, evTxEmpty, evRxFlag, evRing, evBreak,
                                     evCTS,    evDSR,     evError,  evRLSD, evRx80Full};

using TRxCharEvent = TEvent<void(TObject* Sender, Integer Count)>;
using TRxBufEvent = TEvent<void(TObject* Sender, const void* Buffer, Integer Count)>;
using TComErrorEvent = TEvent<void(TObject* Sender, TComErrors Errors)>;
using TComSignalEvent = TEvent<void(TObject* Sender, bool OnOff)>;

// The platform's event mask of a set of events, and back.
DWORD EventsToMask(TComEvents Events);
TComEvents MaskToEvents(DWORD Mask);

// ---------------------------------------------------------------------------------------------
// Errors

// Error numbers of EComPort.
constexpr Integer CError_OpenFailed = 1, CError_WriteFailed = 2, CError_ReadFailed = 3,
                  CError_InvalidAsync = 4, CError_PurgeFailed = 5, CError_AsyncCheck = 6,
                  CError_SetStateFailed = 7, CError_TimeoutsFailed = 8, CError_SetupComFailed = 9,
                  CError_ClearComFailed = 10, CError_ModemStatFailed = 11,
                  CError_EscapeComFailed = 12, CError_TransmitFailed = 13,
                  CError_ConnChangeProp = 14, CError_EnumPortsFailed = 15, CError_StoreFailed = 16,
                  CError_LoadFailed = 17, CError_RegFailed = 18, CError_LedStateFailed = 19,
                  CError_ThreadCreated = 20, CError_WaitFailed = 21, CError_HasLink = 22,
                  CError_RegError = 23;

class EComPort : public Exception {
  DECLARE_CLASS(EComPort, Exception)
public:
  // The message: the translated text of the number, then the translated " (win error code: %d)"
  // with the platform's code.
  static EComPort CreateWithSystemError(Integer Number, Integer SystemError);
  // The message: the translated text alone; SystemError -1.
  static EComPort CreateWithoutSystemError(Integer Number);
  Integer ErrorNumber() const { return FErrorNumber; }
  Integer SystemError() const { return FSystemError; }

  EComPort(const AnsiString& Msg, Integer Number, Integer SystemError)
      : Exception(Msg), FErrorNumber(Number), FSystemError(SystemError) {}

private:
  Integer FErrorNumber;
  Integer FSystemError;
};

// The translated text of an error number (1..23); "" outside that range.
AnsiString ComErrorText(Integer Number);

// The stored texts of settings: a character as itself, or "#<code>" for codes 0..32; "Yes" or
// "No". Reading: "" is #0, "#<number>" the character of that code (#0 when not a number), any
// other text its first character; only "YES" in any letter case is true.
AnsiString ComCharToText(char C);
char ComTextToChar(const AnsiString& S);
AnsiString ComBoolToText(bool B);
bool ComTextToBool(const AnsiString& S);

// ---------------------------------------------------------------------------------------------
// Settings objects: each belongs to one port and asks it to apply its group on every change.
class TCustomComPort;
class TCustomIniFile;
class TRegistry;
struct TComSettingsStore; // the INI or registry side of saving and loading
struct TComReports;       // failures waiting for the report window

class TComParity : public TPersistent {
  DECLARE_CLASS(TComParity, TPersistent)
public:
  TComParity() = default;
  void Assign(TPersistent* Source) override;
  TCustomComPort* ComPort() const { return FComPort; }
  void SetComPort(TCustomComPort* Value) { FComPort = Value; }

  TParityBits Bits() const { return FBits; }
  void SetBits(TParityBits Value);
  bool Check() const { return FCheck; }
  void SetCheck(bool Value);
  bool Replace() const { return FReplace; }
  void SetReplace(bool Value);
  char ReplaceChar() const { return FReplaceChar; }
  void SetReplaceChar(char Value);

private:
  void Changed();
  TCustomComPort* FComPort = nullptr;
  TParityBits FBits = prNone;
  bool FCheck = false;
  bool FReplace = false;
  char FReplaceChar = 0;
};

class TComFlowControl : public TPersistent {
  DECLARE_CLASS(TComFlowControl, TPersistent)
public:
  TComFlowControl() = default;
  void Assign(TPersistent* Source) override;
  TCustomComPort* ComPort() const { return FComPort; }
  void SetComPort(TCustomComPort* Value) { FComPort = Value; }

  bool OutCTSFlow() const { return FOutCTSFlow; }
  void SetOutCTSFlow(bool Value);
  bool OutDSRFlow() const { return FOutDSRFlow; }
  void SetOutDSRFlow(bool Value);
  TDTRFlowControl ControlDTR() const { return FControlDTR; }
  void SetControlDTR(TDTRFlowControl Value);
  TRTSFlowControl ControlRTS() const { return FControlRTS; }
  void SetControlRTS(TRTSFlowControl Value);
  bool XonXoffOut() const { return FXonXoffOut; }
  void SetXonXoffOut(bool Value);
  bool XonXoffIn() const { return FXonXoffIn; }
  void SetXonXoffIn(bool Value);
  bool DSRSensitivity() const { return FDSRSensitivity; }
  void SetDSRSensitivity(bool Value);
  bool TxContinueOnXoff() const { return FTxContinueOnXoff; }
  void SetTxContinueOnXoff(bool Value);
  char XonChar() const { return FXonChar; }
  void SetXonChar(char Value);
  char XoffChar() const { return FXoffChar; }
  void SetXoffChar(char Value);
  // Derived from ControlRTS, OutCTSFlow and the Xon/Xoff flags.
  TFlowControl FlowControl() const;
  void SetFlowControl(TFlowControl Value);

private:
  void Changed();
  TCustomComPort* FComPort = nullptr;
  bool FOutCTSFlow = false, FOutDSRFlow = false;
  TDTRFlowControl FControlDTR = dtrDisable;
  TRTSFlowControl FControlRTS = rtsDisable;
  bool FXonXoffOut = false, FXonXoffIn = false, FDSRSensitivity = false;
  bool FTxContinueOnXoff = false;
  char FXonChar = 17, FXoffChar = 19;
};

class TComTimeouts : public TPersistent {
  DECLARE_CLASS(TComTimeouts, TPersistent)
public:
  TComTimeouts() = default;
  void Assign(TPersistent* Source) override;
  TCustomComPort* ComPort() const { return FComPort; }
  void SetComPort(TCustomComPort* Value) { FComPort = Value; }

  Integer ReadInterval() const { return FReadInterval; }
  void SetReadInterval(Integer Value);
  Integer ReadTotalMultiplier() const { return FReadTotalM; }
  void SetReadTotalMultiplier(Integer Value);
  Integer ReadTotalConstant() const { return FReadTotalC; }
  void SetReadTotalConstant(Integer Value);
  Integer WriteTotalMultiplier() const { return FWriteTotalM; }
  void SetWriteTotalMultiplier(Integer Value);
  Integer WriteTotalConstant() const { return FWriteTotalC; }
  void SetWriteTotalConstant(Integer Value);

private:
  void Set(Integer& Field, Integer Value);
  TCustomComPort* FComPort = nullptr;
  Integer FReadInterval = -1, FReadTotalM = 0, FReadTotalC = 0;
  Integer FWriteTotalM = 100, FWriteTotalC = 1000;
};

class TComBuffer : public TPersistent {
  DECLARE_CLASS(TComBuffer, TPersistent)
public:
  TComBuffer() = default;
  void Assign(TPersistent* Source) override;
  TCustomComPort* ComPort() const { return FComPort; }
  void SetComPort(TCustomComPort* Value) { FComPort = Value; }

  // An odd positive size is lowered by one.
  Integer InputSize() const { return FInputSize; }
  void SetInputSize(Integer Value);
  Integer OutputSize() const { return FOutputSize; }
  void SetOutputSize(Integer Value);

private:
  void Set(Integer& Field, Integer Value);
  TCustomComPort* FComPort = nullptr;
  Integer FInputSize = 1024, FOutputSize = 1024;
};

// ---------------------------------------------------------------------------------------------
// Requests: one outstanding transfer each. The record and its event (manual reset, signalled
// at creation) belong to the request.
enum TComRequestKind { okWrite, okRead };

struct TComRequest {
  OVERLAPPED Overlapped;
  TComRequestKind Kind = okWrite;
};

void NewRequest(TComRequest*& Request);
// Closes the request's event, frees it and clears the reference; null does nothing.
void FreeRequest(TComRequest*& Request);

// ---------------------------------------------------------------------------------------------
// The event thread of an open port.
class TComThread : public TThread {
  DECLARE_CLASS(TComThread, TThread)
public:
  explicit TComThread(TCustomComPort* AComPort);
  ~TComThread() override;
  // Signals the stop event; the thread leaves its wait at once.
  void SignalStop();
  TComEvents WakeEvents() const { return FWakeEvents; }

protected:
  void Execute() override;

private:
  friend class TCustomComPort;
  // Hands a batch (or the line's failure) to the port's event steps where SyncMethod says.
  void Deliver(bool LineFailed);
  // smWindowSync: sends one message a present event, in the order of the event steps.
  void PostEvents(TComEvents Events);
  void CleanUp();
  bool Stopped() const; // the stop event is signalled: the port is closing
  // Before each line-event wait: while transactions follow one another (a master polling its
  // units), waits until none has run for TransactionQuietMs, so that their replies, which raise
  // the line's received-data event, do not wake this thread once a transaction to find the input
  // taken. What the line raised meanwhile waits in the line's event history and ends the next
  // wait at once. False once the thread is stopped.
  bool AwaitQuietLine();

  TCustomComPort* FComPort;
  HWND FSyncWindow; // the port's hidden window of smWindowSync, fixed while the port is open
  HANDLE FStopEvent;
  std::atomic<bool> FStopping{false}; // set with the stop event
  HANDLE FPortHandle; // the handle this thread waits on; taken over when the port closes early
  bool FOwnsHandle = false; // set when the port closed from inside an event step
  TComEvents FWakeEvents;
  // The record of the pending line-event wait; SignalStop ends that wait through it, unless
  // this thread has closed the handle it was handed (both under FHandleLock).
  OVERLAPPED FWaitRecord;
  std::mutex FHandleLock;
  bool FHandleClosed = false;
  // AwaitQuietLine's wait (on real time: it paces this thread against a line, not the program's
  // clock), ended early by SignalStop.
  std::mutex FQuietLock;
  std::condition_variable FQuietWake;
};

// ---------------------------------------------------------------------------------------------
class TCustomComPort : public TComponent {
  DECLARE_CLASS(TCustomComPort, TComponent)
public:
  explicit TCustomComPort(TComponent* AOwner);
  ~TCustomComPort() override;
  void Loaded() override;

  void OpenPort();
  void ClosePort();

  // Settings of the StoredGroups, as readable texts (integers for sizes and time-outs): to the
  // registry key the caller opened, or to the INI section named after the component.
  // Loading from an INI file keeps the current value of a missing key; loading from the
  // registry reads a missing text as "" and lets the registry raise for a missing integer.
  virtual void SaveToRegistry(TRegistry* Reg);
  virtual void SaveToIni(TCustomIniFile* Ini);
  virtual void LoadFromRegistry(TRegistry* Reg);
  virtual void LoadFromIni(TCustomIniFile* Ini);

  // Reading and writing. Counts are byte counts; texts are byte buffers.
  Integer BeginWrite(const void* Buffer, Integer Count, TComRequest* Request);
  Integer BeginWriteText(const AnsiString& Text, TComRequest* Request);
  Integer WriteText(const AnsiString& Text);
  Integer BeginRead(void* Buffer, Integer Count, TComRequest* Request);
  Integer ReadBytes(void* Buffer, Integer Count);
  // Text is resized to Count (0 when Count <= 0) and must stay alive until the request ends.
  Integer BeginReadText(AnsiString& Text, Integer Count, TComRequest* Request);
  Integer ReadText(AnsiString& Text, Integer Count);
  Integer AwaitRequest(TComRequest* Request);
  // A request and its reply, on the calling thread, as a master that waits for a unit's answer:
  // writes Request (nothing when it is empty: the reply to a request already sent), then reads at
  // most ReplyCount bytes into Reply (resized to the count read) and returns that count once
  // ReplyCount bytes came, or the line has been quiet for FrameGapMs after a byte, or no byte came
  // within TimeoutMs (0: a silent unit). The caller's thread watches the line itself meanwhile, and
  // the event thread's received-data step leaves the input to it; every other event, and input that
  // comes outside a transaction, goes on as before. Input beyond the reply stays queued
  // (PendingInput) and is announced once transactions pause (see TComThread::AwaitQuietLine: the
  // event thread waits for the line again TransactionQuietMs after the last transaction, and
  // events raised meanwhile are delivered then). The read uses time-outs of its own;
  // Timeouts keeps what was set. EComPort as WriteText and ReadText raise it.
  Integer Transact(const AnsiString& Request, AnsiString& Reply, Integer ReplyCount,
                   Integer TimeoutMs, Integer FrameGapMs);
  // The same with the RTU inter-frame time-out of the line's settings (RtuFrameGapMs).
  Integer Transact(const AnsiString& Request, AnsiString& Reply, Integer ReplyCount,
                   Integer TimeoutMs);
  // 3.5 characters (start bit, data bits, parity bit, stop bits) at the baud rate, and 1.75 ms
  // above 19,200 baud: the silence that ends an RTU frame, in whole milliseconds (rounded up).
  Integer RtuFrameGapMs() const;
  void CancelTransfers();
  Integer PendingInput();
  TComLineSignals ModemSignals();
  TComErrors TakeLineErrors();

  // Properties.
  bool Connected() const { return FConnected; }
  void SetConnected(bool Value);
  TBaudRate BaudRate() const { return FBaudRate; }
  void SetBaudRate(TBaudRate Value);
  Integer CustomBaudRate() const { return FCustomBaudRate; }
  void SetCustomBaudRate(Integer Value);
  const AnsiString& Port() const { return FPort; }
  void SetPort(const AnsiString& Value);
  TComParity* Parity() const { return FParity.get(); }
  void SetParity(TComParity* Value);
  TStopBits StopBits() const { return FStopBits; }
  void SetStopBits(TStopBits Value);
  TDataBits DataBits() const { return FDataBits; }
  void SetDataBits(TDataBits Value);
  bool DiscardNull() const { return FDiscardNull; }
  void SetDiscardNull(bool Value);
  char EventChar() const { return FEventChar; }
  void SetEventChar(char Value);
  TComEvents Events() const { return FEvents; }
  void SetEvents(TComEvents Value) { FEvents = Value; }
  TComFlowControl* FlowControl() const { return FFlowControl.get(); }
  void SetFlowControl(TComFlowControl* Value);
  TComTimeouts* Timeouts() const { return FTimeouts.get(); }
  void SetTimeouts(TComTimeouts* Value);
  TComBuffer* Buffer() const { return FBuffer.get(); }
  void SetBuffer(TComBuffer* Value);
  TSyncMethod SyncMethod() const { return FSyncMethod; }
  void SetSyncMethod(TSyncMethod Value);
  TComStoredGroups StoredGroups() const { return FStoredGroups; }
  void SetStoredGroups(TComStoredGroups Value) { FStoredGroups = Value; }
  bool RxCharTrigger() const { return FRxCharTrigger; }
  void SetRxCharTrigger(bool Value) { FRxCharTrigger = Value; }
  TThreadPriority WatchPriority() const { return FWatchPriority; }
  void SetWatchPriority(TThreadPriority Value) { FWatchPriority = Value; }
  HANDLE PortHandle() const { return FHandle; }
  TComThread* WatchThread() const { return FThread; }
  bool ThreadStarted() const { return FThreadStarted; }

  TNotifyEvent OnAfterOpen() const { return FOnAfterOpen; }
  void SetOnAfterOpen(TNotifyEvent Value) { FOnAfterOpen = Value; }
  TNotifyEvent OnAfterClose() const { return FOnAfterClose; }
  void SetOnAfterClose(TNotifyEvent Value) { FOnAfterClose = Value; }
  TNotifyEvent OnBeforeOpen() const { return FOnBeforeOpen; }
  void SetOnBeforeOpen(TNotifyEvent Value) { FOnBeforeOpen = Value; }
  TNotifyEvent OnBeforeClose() const { return FOnBeforeClose; }
  void SetOnBeforeClose(TNotifyEvent Value) { FOnBeforeClose = Value; }
  TRxCharEvent OnRxChar() const { return FOnRxChar; }
  void SetOnRxChar(TRxCharEvent Value) { FOnRxChar = Value; }
  TRxBufEvent OnRxBuf() const { return FOnRxBuf; }
  void SetOnRxBuf(TRxBufEvent Value) { FOnRxBuf = Value; }
  TNotifyEvent OnTxEmpty() const { return FOnTxEmpty; }
  void SetOnTxEmpty(TNotifyEvent Value) { FOnTxEmpty = Value; }
  TNotifyEvent OnBreak() const { return FOnBreak; }
  void SetOnBreak(TNotifyEvent Value) { FOnBreak = Value; }
  TNotifyEvent OnRing() const { return FOnRing; }
  void SetOnRing(TNotifyEvent Value) { FOnRing = Value; }
  TComSignalEvent OnCTSChange() const { return FOnCTSChange; }
  void SetOnCTSChange(TComSignalEvent Value) { FOnCTSChange = Value; }
  TComSignalEvent OnDSRChange() const { return FOnDSRChange; }
  void SetOnDSRChange(TComSignalEvent Value) { FOnDSRChange = Value; }
  TComSignalEvent OnRLSDChange() const { return FOnRLSDChange; }
  void SetOnRLSDChange(TComSignalEvent Value) { FOnRLSDChange = Value; }
  TNotifyEvent OnRxFlag() const { return FOnRxFlag; }
  void SetOnRxFlag(TNotifyEvent Value) { FOnRxFlag = Value; }
  TComErrorEvent OnError() const { return FOnError; }
  void SetOnError(TComErrorEvent Value) { FOnError = Value; }
  TNotifyEvent OnRx80Full() const { return FOnRx80Full; }
  void SetOnRx80Full(TNotifyEvent Value) { FOnRx80Full = Value; }

  // The event steps of one batch, in their fixed order (the event thread calls this where
  // SyncMethod says). Stops early when a step closed the port.
  void RunEvents(TComEvents Events);
  // The line failed for good (the device is gone): OnError with ceIO, once.
  void RunLineFailure();
  // The hidden window of smWindowSync while the port is open; null otherwise.
  HWND SyncWindow() const { return FSyncWindow; }
  // Message 1025 to SyncWindow: WParam is the mask bit of one event whose step is to run.
  static constexpr UINT SyncMessage = WM_USER + 1;
  // Posted to SyncWindow by the event thread when the line failed for good: the thread ends
  // there, so it waits for nobody; the window runs RunLineFailure if the port is still open.
  static constexpr UINT LineFailureMessage = WM_USER + 2;

protected:
  virtual void CreatePortHandle();
  virtual void ReleasePortHandle();
  virtual void ApplyAllSettings();
  virtual void DoAfterClose();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeOpen();
  virtual void DoRxChar(Integer Count);
  virtual void DoRxBuf(const void* Buf, Integer Count);
  virtual void DoTxEmpty();
  virtual void DoBreak();
  virtual void DoRing();
  virtual void DoRxFlag();
  virtual void DoCTSChange(bool OnOff);
  virtual void DoDSRChange(bool OnOff);
  virtual void DoError(TComErrors Errors);
  virtual void DoRLSDChange(bool OnOff);
  virtual void DoRx80Full();

public:
  // Called by the settings objects when their group changed.
  virtual void ApplyLineSettings();
  virtual void ApplyTimeoutSettings();
  virtual void ApplyBufferSettings();

private:
  DWORD BaudValue() const; // bits per second of BaudRate (CustomBaudRate for brCustom)
  double CharacterBits() const;
  void SaveSettings(TComSettingsStore& Store);
  void LoadSettings(TComSettingsStore& Store);
  bool Inactive() const; // designing or loading: settings are only stored
  void RxDataStep();
  // Reporting later: PostFailure keeps the failure (any thread; the silent EAbort is dropped)
  // and posts one message to the report window, which hands it to the application's error
  // handling. The window is made on the GUI thread before anything can post to it and goes
  // with the component, together with what it has not reported yet.
  void EnsureReportWindow();
  void PostFailure(std::exception_ptr E);
  void ReportWindowProc(TMessage& Msg);
  // Runs the steps of a batch, or of the line's failure, where the caller is. What a step
  // raises is reported by PostFailure and delivery goes on: a handler's failure must neither
  // end the event thread (the port would stay open and deaf) nor vanish.
  void RunSteps(TComEvents Events, bool LineFailed);
  friend class TComThread;

  bool FConnected = false;
  TBaudRate FBaudRate = br9600;
  Integer FCustomBaudRate = 9600;
  AnsiString FPort = "COM1";
  std::unique_ptr<TComParity> FParity;
  TStopBits FStopBits = sbOneStopBit;
  TDataBits FDataBits = dbEight;
  bool FDiscardNull = false;
  char FEventChar = 0;
  TComEvents FEvents = AllComEvents;
  std::unique_ptr<TComFlowControl> FFlowControl;
  std::unique_ptr<TComTimeouts> FTimeouts;
  std::unique_ptr<TComBuffer> FBuffer;
  TSyncMethod FSyncMethod = smThreadSync;
  TComStoredGroups FStoredGroups = {sgBasic};
  bool FRxCharTrigger = true;
  TThreadPriority FWatchPriority = tpNormal;
  HANDLE FHandle = INVALID_HANDLE_VALUE;
  HWND FSyncWindow = nullptr;
  void SyncWindowProc(TMessage& Msg);
  HWND FReportWindow = nullptr;
  std::unique_ptr<TComReports> FReports;
  TComThread* FThread = nullptr;
  bool FThreadStarted = false;
  // The thread running event steps now (0: none). ClosePort called from inside a step must not
  // wait for the event thread, which is waiting for that very step (or is that thread).
  std::atomic<DWORD> FStepThread{0};
  // Held by a transaction from its request to its reply, and by the received-data step while it
  // looks at the input and takes it: the step never takes a reply's bytes (a transaction that
  // starts while the step reads waits for it), and leaves the input alone while one runs.
  std::mutex FInputLock;
  // The time-outs on the line are a transaction's (interval, total constant), not Timeouts':
  // the next transaction with the same ones sets nothing, any other read restores Timeouts'.
  std::atomic<bool> FReplyTimeouts{false};
  Integer FReplyGapMs = 0, FReplyTimeoutMs = 0;
  // Line errors taken by the event thread's first look at the input queue, reported by the next
  // TakeLineErrors.
  std::atomic<DWORD> FHeldErrors{0};
  // Transactions running now, and the end of the last one (steady clock, nanoseconds): the event
  // thread stands aside while they follow one another (TComThread::AwaitQuietLine).
  std::atomic<int> FTransactions{0};
  std::atomic<int64_t> FLastTransactionEnd{std::numeric_limits<int64_t>::min() / 2};

  TNotifyEvent FOnAfterOpen, FOnAfterClose, FOnBeforeOpen, FOnBeforeClose;
  TRxCharEvent FOnRxChar;
  TRxBufEvent FOnRxBuf;
  TNotifyEvent FOnTxEmpty, FOnBreak, FOnRing, FOnRxFlag, FOnRx80Full;
  TComSignalEvent FOnCTSChange, FOnDSRChange, FOnRLSDChange;
  TComErrorEvent FOnError;
};

class TComPort : public TCustomComPort {
  DECLARE_CLASS(TComPort, TCustomComPort)
public:
  explicit TComPort(TComponent* AOwner) : TCustomComPort(AOwner) {}
};

// Registers the serial port component for stored descriptions (a form naming a TComPort). Once
// per process; later calls do nothing.
void RegisterSerialClasses();
