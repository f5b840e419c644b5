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
    return Send(BuildModbusReadRequest(StrToInt(Address), StrToInt(First), StrToInt(Count)));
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
    if (OnActivity) OnActivity();
  } catch (const Exception&) {
    Status(ReceiveErrorStatus());
    Abort();
  }
  if (FReply.Append(bytes)) FRaw += bytes;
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
