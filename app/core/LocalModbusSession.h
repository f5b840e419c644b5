#pragma once
// The local device screen's Modbus RTU session over a serial port: read requests (function 3)
// and 32-bit writes (function 6 with four value bytes, always to device address 1), the reply
// gathered from the port's receive events, checked and decoded into the register table after a
// quiet second, the diagnostic lines of the decoder, and the address cycling of the poll timer.
//
// The device data form TVD1KAL drives it, one call per event:
//   FormCreate      Session = std::make_unique<TLocalModbusSession>(*ComPort1, Table), then its
//                   sinks: OnStatus -> Label2's caption, OnActivity -> the main form's Shape1
//                   colour xor 0x80, OnDiagnostic -> Memo3->Lines()->Add, OnDecodeTimer ->
//                   Timer5->SetEnabled.
//   Button1Click    if (Session->Read(Edit1, Edit2, Edit3 texts)) Edit4 := Session->Request();
//                   then let the GUI process its messages once and ReceiveReply(ReadWaitMs).
//   Button2Click    Session->Write(Edit2 text, {b1, b2, b3, b4 texts}); then process the
//                   messages once and ReceiveReply(WriteWaitMs).
//   ComPort1RxChar  Session->ReceiveEvent(Count)
//   Timer5Timer     Session->DecodeTick()
//   Timer2Timer     Session->Reopen()
//   Timer4Timer     Edit1 := Session->NextPollAddress()
//
// Timer5 is enabled (through OnDecodeTimer) from the moment a request is sent, or bytes arrive,
// until the reply has been decoded: without it nothing received would ever reach the table.
// A reply is decoded only when its CRC checks; a reply that does not check stores nothing and
// leaves one diagnostic line.
//
// GUI thread only, like the port's events under smThreadSync.

#include <functional>

#include "app/core/ModbusRtu.h"
#include "platform/rtl/System.h"

class TCustomComPort;
class TDeviceRegisterTable;

class TLocalModbusSession {
public:
  // How long the form waits for the device's answer after sending (ReceiveReply).
  static constexpr DWORD ReadWaitMs = 800;
  static constexpr DWORD WriteWaitMs = 1000;
  // The quiet time after the last received byte that ends a reply.
  static constexpr DWORD QuietMs = 1000;
  // The status texts of a receive event.
  static AnsiString NormalStatus();
  static AnsiString ReceiveErrorStatus();

  TLocalModbusSession(TCustomComPort& Port, TDeviceRegisterTable& Table);
  ~TLocalModbusSession();
  TLocalModbusSession(const TLocalModbusSession&) = delete;
  TLocalModbusSession& operator=(const TLocalModbusSession&) = delete;

  std::function<void(const AnsiString&)> OnStatus;     // the receive status
  std::function<void()> OnActivity;                    // bytes were read
  std::function<void(const AnsiString&)> OnDiagnostic; // one line of the decoder
  std::function<void(bool)> OnDecodeTimer;             // enable or disable the decode timer

  // Reopens the port (its input starts empty), clears what was received, sets the table's
  // CurrentRegister to First and
  // sends address, 3, 0, First, 0, Count (each its low 8 bits) and the CRC, one byte at a time
  // (a byte the port refuses is skipped). Returns false, having sent nothing, when the port
  // does not open or a text is not an integer; CurrentRegister is set once First converts.
  bool Read(const AnsiString& Address, const AnsiString& First, const AnsiString& Count);
  // The same for 1, 6, 0, Register, the four value bytes and the CRC.
  bool Write(const AnsiString& Register, const AnsiString (&Values)[4]);
  // The bytes of the last request built, CRC included.
  const AnsiString& Request() const { return FRequest; }

  // The form's wait after a request: reads the rest of the reply the request asks for (5 + 2
  // bytes a word of a read, the 10-byte echo of a write) on this thread, for at most WaitMs,
  // ending at the RTU frame gap after a byte (TCustomComPort::Transact), and keeps what came as
  // ReceiveEvent keeps bytes. Returns at once when no request is pending or its reply is there.
  // A port that cannot be read gives the status "Hatatata"; nothing is raised.
  void ReceiveReply(DWORD WaitMs);
  // OnRxChar: reads Count bytes and keeps them with the reply; the status becomes "Normal".
  // When the port cannot be read the status becomes "Hatatata" and the silent EAbort is raised
  // (the port reports nothing and goes on delivering).
  void ReceiveEvent(Integer Count);
  // The decode timer: once the line has been quiet for more than QuietMs after the last
  // received byte, decodes the reply into the table (when its CRC checks) and disables the
  // timer. Nothing happens while nothing was received.
  void DecodeTick();
  // The reopen timer: forgets that bytes are pending, closes the port, waits a second and
  // opens it again; failures are dropped.
  void Reopen();
  // The poll timer: with one address that address, otherwise the next of 1..PollCount.
  AnsiString NextPollAddress();

  // State, for the form and the tests.
  bool RxPending() const { return FRxPending; }
  bool RequestPending() const { return FRequestPending; }
  bool DecodeTimerEnabled() const { return FTimerOn; }
  const AnsiString& ReceiveText() const { return FReply.ReceiveText(); }
  size_t ReceivedBytes() const { return FReply.ByteCount(); }
  DWORD LastRxTick() const { return FLastRxTick; }
  Integer PollAddress() const { return FPollAddress; }
  void SetPollAddress(Integer Value) { FPollAddress = Value; }
  Integer PollCount() const { return FPollCount; }
  void SetPollCount(Integer Value) { FPollCount = Value; }

private:
  void Reconnect();
  bool Send(AnsiString Request);
  void StartRequest(const AnsiString& FirstOrRegister);
  void UpdateTimer();
  void Status(const AnsiString& Text);
  void Keep(const AnsiString& Bytes); // received bytes, from either way of receiving
  void Diagnostic(const AnsiString& Line);

  TCustomComPort& FPort;
  TDeviceRegisterTable& FTable;
  AnsiString FRequest;
  TModbusReplyAccumulator FReply; // the frame text the table decodes
  AnsiString FRaw;                // the same bytes as they came, for the CRC
  size_t FReplySize = 0;          // what the pending request's reply should come to
  bool FRxPending = false;
  bool FRequestPending = false;
  bool FTimerOn = false;
  DWORD FLastRxTick = 0;
  Integer FPollAddress = 1;
  Integer FPollCount = 1;
  Integer FPollCursor = 1;
};
