#include "app/core/LocalModbusSession.h"

#include "app/core/DeviceRegisterTable.h"
#include "app/core/FloatText.h"
#include "platform/comm/Comm.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "serial/CPort.h"

AnsiString TLocalModbusSession::NormalStatus() { return "Normal"; }
AnsiString TLocalModbusSession::ReceiveErrorStatus() { return "Hatatata"; }

TLocalModbusSession::TLocalModbusSession(TCustomComPort& Port, TDeviceRegisterTable& Table)
    : FPort(Port), FTable(Table) {}

TLocalModbusSession::~TLocalModbusSession() = default;

// ---------------------------------------------------------------------------------------------
// Requests

void TLocalModbusSession::Reconnect() {
  // Every request starts from empty driver queues.
  FPort.ClosePort();
  FPort.OpenPort();
  // What reached the line while the port was closed stays in the terminal's buffer here, and
  // would run into the reply: the input starts empty.
  PurgeComm(FPort.PortHandle(), PURGE_RXCLEAR);
}

void TLocalModbusSession::StartRequest(const AnsiString& FirstOrRegister) {
  FReply.Clear();
  FRaw.clear();
  // What came before belongs to no reply of this request.
  FRxPending = false;
  FTable.SetCurrentRegister(StrToInt(FirstOrRegister));
}

bool TLocalModbusSession::Send(AnsiString Request) {
  FRequest = std::move(Request);
  FRequestPending = true;
  UpdateTimer();
  for (char b : FRequest) {
    try {
      FPort.WriteText(AnsiString(1, b));
    } catch (const Exception&) {
      // A byte the line refused is lost; the rest still goes, as the device may resync on it.
    }
  }
  return true;
}

bool TLocalModbusSession::Read(const AnsiString& Address, const AnsiString& First,
                               const AnsiString& Count) {
  try {
    Reconnect();
    StartRequest(First);
    const bool sent =
        Send(BuildModbusReadRequest(StrToInt(Address), StrToInt(First), StrToInt(Count)));
    FReplySize = 5 + 2 * size_t(Byte(StrToInt(Count))); // the count goes out as its low 8 bits
    return sent;
  } catch (const Exception&) {
    // A port that does not open or a text that is no integer: nothing is sent, nothing shown.
    return false;
  }
}

bool TLocalModbusSession::Write(const AnsiString& Register, const AnsiString (&Values)[4]) {
  try {
    Reconnect();
    StartRequest(Register);
    const Integer bytes[4] = {StrToInt(Values[0]), StrToInt(Values[1]), StrToInt(Values[2]),
                              StrToInt(Values[3])};
    FReplySize = 10; // the device echoes the request
    return Send(BuildModbusWriteRequest(StrToInt(Register), bytes));
  } catch (const Exception&) {
    // As for a read: nothing is sent.
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Receiving and decoding

void TLocalModbusSession::ReceiveEvent(Integer Count) {
  FRxPending = true;
  UpdateTimer();
  AnsiString bytes;
  try {
    FLastRxTick = GetTickCount();
    FPort.ReadText(bytes, Count);
  } catch (const Exception&) {
    Status(ReceiveErrorStatus());
    Abort();
  }
  Keep(bytes);
}

void TLocalModbusSession::ReceiveReply(DWORD WaitMs) {
  if (!FRequestPending || FReply.ByteCount() >= FReplySize) return;
  AnsiString bytes;
  try {
    // What came meanwhile through the receive events is part of the reply already.
    FPort.Transact(AnsiString(), bytes, Integer(FReplySize - FReply.ByteCount()), Integer(WaitMs));
  } catch (const Exception&) {
    Status(ReceiveErrorStatus());
    return;
  }
  if (bytes.empty()) return; // no answer: the decode timer goes on waiting, as before
  FRxPending = true;
  UpdateTimer();
  FLastRxTick = GetTickCount();
  Keep(bytes);
}

void TLocalModbusSession::Keep(const AnsiString& Bytes) {
  if (OnActivity) OnActivity();
  if (FReply.Append(Bytes)) FRaw += Bytes;
  else FRaw.clear(); // more than any reply: it cannot check, and is not decoded
  Status(NormalStatus());
}

void TLocalModbusSession::DecodeTick() {
  if (!FRxPending || DWORD(GetTickCount() - FLastRxTick) <= QuietMs) return;
  FRxPending = false;
  FRequestPending = false;
  UpdateTimer();
  const AnsiString text = FReply.ReceiveText();
  const AnsiString raw = FRaw;
  FReply.Clear();
  FRaw.clear();
  // Address, function, at least one byte, two check bytes.
  if (raw.size() < 5 || ModbusCrc(raw) != 0) {
    Diagnostic("CRC hatası: "_a + text);
    return;
  }
  std::vector<TFrameGroup> groups;
  try {
    FTable.DecodeRegisterFrame(text, groups);
  } catch (const EAbort&) {
    // A frame that ends early: what was decoded before stays stored, as on the server road.
  }
  for (const TFrameGroup& g : groups)
    Diagnostic("toplam:" + GeneralFloatText(g.Value) + "=" + GeneralFloatText(g.BitSum));
}

// ---------------------------------------------------------------------------------------------
// Timers

void TLocalModbusSession::Reopen() {
  FRxPending = false;
  UpdateTimer();
  try {
    FPort.ClosePort();
    Sleep(1000);
    FPort.OpenPort();
  } catch (const Exception&) {
    // The next timer tick or request tries again.
  }
}

AnsiString TLocalModbusSession::NextPollAddress() {
  if (FPollCount == 1) return IntToStr(Int64(FPollAddress));
  if (FPollCursor > FPollCount) FPollCursor = 1;
  return IntToStr(Int64(FPollCursor++));
}

void TLocalModbusSession::UpdateTimer() {
  const bool on = FRequestPending || FRxPending;
  if (on == FTimerOn) return;
  FTimerOn = on;
  if (OnDecodeTimer) OnDecodeTimer(on);
}

void TLocalModbusSession::Status(const AnsiString& Text) {
  if (OnStatus) OnStatus(Text);
}

void TLocalModbusSession::Diagnostic(const AnsiString& Line) {
  if (OnDiagnostic) OnDiagnostic(Line);
}
