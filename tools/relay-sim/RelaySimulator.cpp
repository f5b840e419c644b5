// Sections: scenario reading; the connections (accepting, receiving, sending, time-outs, the
// poll loop); the answers of the server and its devices.
//
// Calls flow: Poll -> Accept | Receive -> TakeClientRecord -> Answer -> Send (queues, then
// Flush); Poll -> Flush when a socket takes more; DropStaleClients and RunDueEvents every round.
#include "tools/relay-sim/RelaySimulator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>

#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/ServerRecords.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EScenarioError, Exception)

namespace {

// The register blocks the device requests read: first register and count.
struct TBlock {
  int First, Count;
};
constexpr TBlock Instantaneous{0, 36}, Consumption{36, 16}, Capacitors{52, 48}, Settings{100, 20};

// Where the settings commands land in the device's registers.
constexpr int RegVC = 100, RegCT = 101, RegSwitchTimes = 103, RegBanks = 107, RegModes = 109,
              RegRestartMode = 111, RegMotor = 112, RegFloatSettings = 113, RegStageMasks = 77,
              RegRelays = 81, RegOutputs = 82;

const char* const FloatSettingWords[] = {"sabitilkkva1yaz", "sabitilkkva3yaz", "sabitcosmin1yaz",
                                         "sabitcosmax1yaz", "sabitcosmin3yaz", "sabitcosmax3yaz"};

// Numbers as the server writes them in energy and current records: two decimals and a comma.
AnsiString CommaNumber(double Value) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.2f", Value);
  AnsiString Result = Text;
  for (char& C : Result)
    if (C == '.') C = ',';
  return Result;
}

// A field as a number; 0 when it is missing or not an integer. Wide enough that the sums and
// products the devices form from fields cannot overflow.
Int64 FieldInt(const std::vector<AnsiString>& Fields, size_t Index) {
  Integer Value = 0;
  if (Index >= Fields.size() || !TryStrToInt(Fields[Index], Value)) return 0;
  return Value;
}

// What a register can hold: integer registers an unsigned 32-bit value, the others a single.
constexpr double MaxIntegerRegister = 4294967295.0;
bool FitsRegister(int Register, double Value) {
  if (TDeviceRegisterTable::IsIntegerRegister(Register))
    return Value >= 0 && Value <= MaxIntegerRegister;
  return std::isfinite(Value) && std::fabs(Value) <= FLT_MAX;
}

// A value written by a client command: the device keeps the nearest value its register holds.
void WriteRegister(TSimDevice& D, int Register, double Value) {
  double& Slot = D.Registers[size_t(Register)];
  if (std::isnan(Value)) Slot = 0;
  else if (TDeviceRegisterTable::IsIntegerRegister(Register))
    Slot = std::clamp(std::nearbyint(Value), 0.0, MaxIntegerRegister);
  else Slot = std::clamp(Value, double(-FLT_MAX), double(FLT_MAX));
}

// A register value as one of the values of an "input" record.
Integer InputValue(double Value) {
  if (std::isnan(Value)) return 0;
  return Integer(std::clamp(std::trunc(Value), double(INT32_MIN), double(INT32_MAX)));
}

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream In(Line);
  std::vector<std::string> Result;
  for (std::string W; In >> W;) Result.push_back(W);
  return Result;
}

// The text after the first Skip words of the line.
std::string RestAfter(const std::string& Line, size_t Skip) {
  size_t Pos = 0;
  for (size_t i = 0; i < Skip; ++i) {
    Pos = Line.find_first_not_of(" \t", Pos);
    Pos = Line.find_first_of(" \t", Pos);
    if (Pos == std::string::npos) return std::string();
  }
  Pos = Line.find_first_not_of(" \t", Pos);
  return Pos == std::string::npos ? std::string() : Line.substr(Pos);
}

} // namespace

TSimDevice* TRelayScenario::FindDevice(const AnsiString& Serial) {
  for (TSimDevice& D : Devices)
    if (D.Serial == Serial) return &D;
  return nullptr;
}

std::vector<int> DefaultWave(int Phase) {
  std::vector<int> Samples;
  for (int i = 0; i < 128; ++i) {
    const double Angle = 2 * M_PI * (i % 64) / 64 - (Phase - 1) * 2 * M_PI / 3;
    const double V =
        i < 64 ? 100 * std::sin(Angle) : 40 * std::sin(Angle) + 10 * std::sin(3 * Angle);
    Samples.push_back(int(std::lround(V)));
  }
  return Samples;
}

TRelayScenario LoadRelayScenario(std::string_view Text) {
  TRelayScenario S;
  std::istringstream In{std::string(Text)};
  int LineNo = 0;
  for (std::string Line; std::getline(In, Line);) {
    ++LineNo;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const std::vector<std::string> W = Words(Line);
    if (W.empty() || W[0][0] == '#') continue;
    const auto Fail = [&](const std::string& Why) {
      throw EScenarioError("Scenario line " + std::to_string(LineNo) + ": " + Why);
    };
    const auto Number = [&](size_t i) {
      double V = 0;
      TFormatSettings Settings;
      Settings.DecimalSeparator = '.';
      if (i >= W.size() || !TryStrToFloat(AnsiString(W[i]), V, Settings))
        Fail("a number is expected");
      return V;
    };
    const auto Int = [&](size_t i) {
      Integer V = 0;
      if (i >= W.size() || !TryStrToInt(AnsiString(W[i]), V)) Fail("an integer is expected");
      return V;
    };
    const auto Device = [&]() -> TSimDevice& {
      if (W.size() < 2) Fail("a serial is expected");
      TSimDevice* D = S.FindDevice(W[1]);
      if (!D) Fail("device " + W[1] + " is not declared");
      return *D;
    };
    const std::string& Key = W[0];
    if (Key == "user") {
      if (W.size() != 3) Fail("user <name> <password>");
      S.User = Utf8ToCp1254(W[1]);
      S.Password = Utf8ToCp1254(W[2]);
    } else if (Key == "rights") {
      S.PanelRights = Int(1);
      for (size_t i = 0; i < 6; ++i) S.ButtonRights[i] = Int(i + 2);
    } else if (Key == "device") {
      if (W.size() < 6) Fail("device <serial> <model> <address> <group> <name>");
      if (S.FindDevice(W[1])) Fail("device " + W[1] + " is declared twice");
      TSimDevice D;
      D.Serial = W[1];
      D.Model = W[2];
      const Integer Address = Int(3);
      if (Address < 1 || Address > 250) Fail("the address must lie in 1..250");
      D.Address = Byte(Address);
      D.Group = Utf8ToCp1254(W[4]);
      D.Name = Utf8ToCp1254(RestAfter(Line, 5));
      for (int p = 0; p < 3; ++p) D.Waves[size_t(p)] = DefaultWave(p + 1);
      S.Devices.push_back(std::move(D));
    } else if (Key == "register") {
      TSimDevice& D = Device();
      const Integer R = Int(2);
      if (R < 0 || R > 255) Fail("the register must lie in 0..255");
      const double Value = Number(3);
      if (!FitsRegister(R, Value)) Fail("the value does not fit the register");
      D.Registers[size_t(R)] = Value;
    } else if (Key == "energy") {
      TSimDevice& D = Device();
      for (size_t i = 0; i < 6; ++i) D.Energy[i] = Number(i + 2);
    } else if (Key == "readout") {
      Device().Readout.push_back(Utf8ToCp1254(RestAfter(Line, 2)));
    } else if (Key == "wave") {
      TSimDevice& D = Device();
      const Integer Phase = Int(2);
      if (Phase < 1 || Phase > 3) Fail("the phase must be 1, 2 or 3");
      const double V = Number(3), I = Number(4), I3 = Number(5);
      std::vector<int>& Samples = D.Waves[size_t(Phase - 1)];
      Samples.clear();
      for (int i = 0; i < 128; ++i) {
        const double Angle = 2 * M_PI * (i % 64) / 64;
        const long Value = std::lround(i < 64 ? V * std::sin(Angle)
                                              : I * std::sin(Angle) + I3 * std::sin(3 * Angle));
        if (Value < -128 || Value > 127) Fail("the wave does not fit signed bytes");
        Samples.push_back(int(Value));
      }
    } else if (Key == "message") {
      if (W.size() < 3) Fail("message <number> <text>");
      S.Messages.emplace_back(W[1], Utf8ToCp1254(RestAfter(Line, 2)));
    } else if (Key == "after") {
      TSimEvent E;
      E.AfterSeconds = Number(1);
      if (W.size() == 3 && W[2] == "drop") {
        E.Drop = true;
      } else if (W.size() == 5 && W[2] == "input") {
        E.Serial = W[3];
        E.State = Int(4);
      } else {
        Fail("after <seconds> drop | after <seconds> input <serial> <state>");
      }
      S.Events.push_back(E);
    } else {
      Fail("unknown keyword " + Key);
    }
  }
  return S;
}

// ---- the connections ---------------------------------------------------------------------

struct TRelaySimulator::TClient {
  TTcpConnection Connection;
  std::string Incoming;    // the client's unfinished record
  std::string Outgoing;    // answers its socket has not taken yet
  UInt64 LastReceived = 0; // clock tick of the last bytes from the client (or of the accept)
  UInt64 LastSent = 0;     // clock tick since which Outgoing has not moved
  bool Closed = false;     // to be removed at the end of the round
  // Answers that must reach the client as chunks of their own (the parts of a meter readout):
  // each is queued ChunkGap after the one before, time for the client to read that one.
  std::deque<std::pair<TDeadline, AnsiString>> Later; // when each is due, in order
};

namespace {
// The pause between the parts of an answer sent as separate chunks. The client reads each
// chunk on its own read event, so a part must not arrive while the previous one still waits.
constexpr std::chrono::milliseconds ChunkGap{150};
} // namespace

TRelaySimulator::TRelaySimulator(TRelayScenario Scenario)
    : FScenario(std::move(Scenario)), FEventDone(FScenario.Events.size(), false) {}

TRelaySimulator::~TRelaySimulator() { Stop(); }

void TRelaySimulator::Start(Word Port, bool LoopbackOnly) {
  if (FListener.Listening()) throw ESocketError("TRelaySimulator::Start: already listening");
  FListener.Listen(Port, LoopbackOnly, 16);
  FStarted = GetTickCount64();
}

void TRelaySimulator::Stop() {
  FClients.clear();
  FListener.Close();
}

size_t TRelaySimulator::QueuedBytes() const {
  size_t Bytes = 0;
  for (const auto& C : FClients) Bytes += C->Outgoing.size();
  return Bytes;
}

void TRelaySimulator::DropConnection() { FClients.clear(); }

// Every client waiting now. Once the process runs out of descriptors the rest wait in the
// backlog until a client goes (AcceptNow says nothing then).
void TRelaySimulator::Accept() {
  while (std::optional<TTcpConnection> Connection = FListener.AcceptNow()) {
    auto Client = std::make_unique<TClient>();
    Client->Connection = std::move(*Connection);
    Client->LastReceived = Client->LastSent = GetTickCount64();
    FClients.push_back(std::move(Client));
  }
}

// One read per round: a client that keeps sending gets no more turns than the others, and the
// listener is looked at again after every round.
void TRelaySimulator::Receive(TClient& Client, bool& Answered) {
  if (Client.Closed || Client.Outgoing.size() >= MaxQueuedBytes) return;
  TReceiveStatus Status;
  try {
    Status = Client.Connection.ReceiveNow(Client.Incoming);
  } catch (const ESocketError&) {
    Status = TReceiveStatus::Closed; // the connection failed: it ends this client only
  }
  if (Status == TReceiveStatus::TimedOut) return; // nothing waiting
  if (Status == TReceiveStatus::Closed) {
    Client.Closed = true;
    return;
  }
  Client.LastReceived = GetTickCount64();
  AnsiString Stream = std::move(Client.Incoming);
  AnsiString Word;
  std::vector<AnsiString> Fields;
  while (!Client.Closed && TakeClientRecord(Stream, Word, Fields)) {
    FReceivedWords.push_back(Word);
    Answered = Answer(Client, Word, Fields) || Answered;
  }
  Client.Incoming = std::move(Stream);
  if (Client.Incoming.size() > 65536) Client.Incoming.clear(); // no trailer: not a record
}

void TRelaySimulator::SendLater(TClient& Client, std::vector<AnsiString> Chunks) {
  TDeadline Due = std::chrono::steady_clock::now();
  for (AnsiString& C : Chunks) {
    if (C.empty()) continue;
    // Kept in order of due time: the parts of an earlier answer may come after this one's first.
    auto At = std::upper_bound(Client.Later.begin(), Client.Later.end(), Due,
                               [](TDeadline D, const auto& L) { return D < L.first; });
    Client.Later.emplace(At, Due, std::move(C));
    Due += ChunkGap;
  }
  SendDueChunks(Client);
}

// Queues the client's separate chunks that are due. A client that does not read gets them
// queued all the same: what it leaves unread counts against its send time-out and its queue
// limit like any answer.
void TRelaySimulator::SendDueChunks(TClient& Client) {
  const auto Now = std::chrono::steady_clock::now();
  while (!Client.Later.empty() && Client.Later.front().first <= Now) {
    Send(Client, Client.Later.front().second);
    Client.Later.pop_front();
  }
}

void TRelaySimulator::Send(TClient& Client, const AnsiString& Bytes) {
  if (Client.Closed || Bytes.empty()) return;
  if (Client.Outgoing.empty()) Client.LastSent = GetTickCount64();
  Client.Outgoing += Bytes;
  Flush(Client);
}

void TRelaySimulator::Flush(TClient& Client) {
  if (Client.Closed || Client.Outgoing.empty()) return;
  size_t Done = 0;
  try {
    Done = Client.Connection.SendNow(Client.Outgoing);
  } catch (const ESocketError&) {
    Client.Closed = true; // the client went away: it ends this client only
  }
  if (Done > 0) {
    Client.Outgoing.erase(0, Done);
    Client.LastSent = GetTickCount64();
  }
}

void TRelaySimulator::DropStaleClients() {
  const UInt64 Now = GetTickCount64();
  const auto Since = [Now](UInt64 Tick) { return Now > Tick ? Now - Tick : 0; };
  for (const auto& C : FClients) {
    if (FIdleTimeout != 0 && Since(C->LastReceived) >= FIdleTimeout) C->Closed = true;
    if (FSendTimeout != 0 && !C->Outgoing.empty() && Since(C->LastSent) >= FSendTimeout)
      C->Closed = true;
  }
  RemoveClosedClients();
}

void TRelaySimulator::RemoveClosedClients() {
  std::erase_if(FClients, [](const std::unique_ptr<TClient>& C) { return C->Closed; });
}

void TRelaySimulator::RaiseInputAlarm(const AnsiString& Serial, Integer State) {
  const TSimDevice* D = FScenario.FindDevice(Serial);
  Integer Values[7] = {};
  for (int i = 0; i < 7; ++i) Values[i] = D ? InputValue(D->Registers[size_t(i)]) : 0;
  const AnsiString Record = BuildInputRecord(Serial, Values, State);
  for (const auto& C : FClients) Send(*C, Record);
  RemoveClosedClients();
}

void TRelaySimulator::AnnounceMessages() {
  const AnsiString Record = BuildServerRecord(TServerRecord::YeniMesaj, {});
  for (const auto& C : FClients) Send(*C, Record);
  RemoveClosedClients();
}

void TRelaySimulator::SendRaw(const AnsiString& Bytes) {
  for (const auto& C : FClients) Send(*C, Bytes);
  RemoveClosedClients();
}

void TRelaySimulator::RunDueEvents() {
  if (FClients.empty()) return; // events wait for a client
  const double Elapsed = double(GetTickCount64() - FStarted) / 1000;
  for (size_t i = 0; i < FScenario.Events.size(); ++i) {
    const TSimEvent& E = FScenario.Events[i];
    if (FEventDone[i] || E.AfterSeconds > Elapsed) continue;
    FEventDone[i] = true;
    if (E.Drop) DropConnection();
    else RaiseInputAlarm(E.Serial, E.State);
  }
}

void TRelaySimulator::Poll(TDeadline Deadline) {
  if (!FListener.Listening()) throw ESocketError("TRelaySimulator::Poll: not started");
  TSocketSet Sockets;
  do {
    DropStaleClients();
    RunDueEvents();
    for (const auto& C : FClients) SendDueChunks(*C);
    Sockets.Clear();
    Sockets.Add(FListener);
    for (const auto& C : FClients)
      Sockets.Add(C->Connection, C->Outgoing.size() < MaxQueuedBytes, !C->Outgoing.empty());
    // Time-outs and events are looked at again at least every 100 ms, the next part of a
    // chunked answer when it falls due.
    TDeadline Wake = std::min(Deadline, DeadlineAfter(100));
    for (const auto& C : FClients)
      if (!C->Later.empty()) Wake = std::min(Wake, C->Later.front().first);
    Sockets.Wait(Wake);
    bool Answered = false;
    // Socket i + 1 of the set belongs to FClients[i]: clients accepted in this round come after
    // them.
    const size_t Polled = Sockets.Count() - 1;
    for (size_t i = 0; i < Polled; ++i) {
      TClient& C = *FClients[i];
      if (Sockets.Writable(i + 1)) Flush(C);
      if (Sockets.Readable(i + 1)) Receive(C, Answered);
    }
    if (Sockets.Readable(0)) Accept();
    RemoveClosedClients();
    if (Answered) return;
  } while (std::chrono::steady_clock::now() < Deadline);
}

// ---- the answers --------------------------------------------------------------------------

bool TRelaySimulator::Answer(TClient& Client, const AnsiString& Word,
                             const std::vector<AnsiString>& Fields) {
  const auto Out = [&](const AnsiString& Bytes) { Send(Client, Bytes); };
  const AnsiString Serial = Fields.empty() ? AnsiString() : Fields[0];
  if (Word == "ping") {
    Out(BuildServerRecord(TServerRecord::Pong, {}));
    return true;
  }
  if (Word == "kulsifre") {
    if (Fields.size() != 2 || Fields[0] != FScenario.User || Fields[1] != FScenario.Password)
      return false; // a wrong login gets no answer
    AnsiString Reply =
        BuildServerRecord(TServerRecord::Haklar, {IntToStr(Int64(FScenario.PanelRights)), "0"});
    TReplyFields Buttons;
    for (Integer R : FScenario.ButtonRights) Buttons.push_back(IntToStr(Int64(R)));
    Reply += BuildServerRecord(TServerRecord::TblHaklar, Buttons);
    for (const TSimDevice& D : FScenario.Devices)
      Reply += BuildServerRecord(TServerRecord::Cihazlar, {D.Group, D.Model, D.Name, D.Serial});
    Out(Reply);
    return true;
  }
  if (Word == "yenimesajiste") {
    AnsiString Reply;
    for (const auto& [Number, Text] : FScenario.Messages)
      Reply += BuildServerRecord(TServerRecord::MesajVar, {Number, Text});
    Out(Reply);
    return !Reply.empty();
  }

  TSimDevice* D = FScenario.FindDevice(Serial);
  if (!D) {
    // Commands for a device the server does not know: it is not on the line.
    if (Word == "sabitleriyaz") return false;
    Out(BuildServerRecord(TServerRecord::HattaYok, {Serial}));
    return true;
  }
  double Regs[256];
  for (int r = 0; r < 256; ++r) Regs[r] = D->Registers[size_t(r)];
  const auto SendBlock = [&](TBlock B) {
    Out(BuildFrameRecord(BuildRegisterFrame(D->Address, B.First, B.Count, Regs)));
    return true;
  };
  if (Word == "enertum") {
    // The device's energy items (its first 45 registers, clamped to what an item can carry) go
    // before its instantaneous values: a device frame ends the client's reading of its chunk,
    // so nothing may follow it.
    std::vector<double> Items(D->Registers.begin(), D->Registers.begin() + 45);
    for (size_t j = 0; j < Items.size(); ++j) {
      const double Limit = (j >= 30 && j <= 41) ? 99999.0 / 3600 : 99999.0;
      Items[j] = std::isfinite(Items[j]) ? std::clamp(Items[j], 0.0, Limit) : 0.0;
    }
    Out(BuildServerRecord(TServerRecord::CihazEnerji,
                          {D->Serial, D->Group, BuildEnergyItems(D->Address, Items)}));
    return SendBlock(Instantaneous);
  }
  if (Word == "enerharcanan") return SendBlock(Consumption);
  if (Word == "kondasatordurum") return SendBlock(Capacitors);
  if (Word == "sabitiste") return SendBlock(Settings);
  if (Word == "harmonikbir" || Word == "harmonikiki" || Word == "harmonikuc") {
    const size_t Phase = Word == "harmonikbir" ? 0 : Word == "harmonikiki" ? 1 : 2;
    Out(BuildFrameRecord(BuildWaveformFrame(D->Address, D->Waves[Phase])));
    return true;
  }
  if (Word == "reaktifener" || Word == "sycreaktfener") {
    TReplyFields F{D->Serial, Fields.size() > 1 ? Fields[1] : AnsiString(),
                   Fields.size() > 2 ? Fields[2] : AnsiString()};
    for (double E : D->Energy) F.push_back(CommaNumber(E));
    Out(BuildServerRecord(
        Word == "reaktifener" ? TServerRecord::ReaktifEnerji : TServerRecord::TedasSycAl, F));
    return true;
  }
  if (Word == "sayac") {
    // The readout travels in two records, as the server forwards long readouts: each in a chunk
    // of its own, since a readout record takes the rest of its chunk.
    AnsiString First, Second;
    for (size_t i = 0; i < D->Readout.size(); ++i)
      (i < (D->Readout.size() + 1) / 2 ? First : Second) += D->Readout[i] + "\r\n";
    SendLater(Client, {BuildReadoutRecord(First),
                       Second.empty() ? AnsiString() : BuildReadoutRecord(Second)});
    return true;
  }
  if (Word == "AARdegerlerioku") {
    const double Total = Regs[0] + Regs[1] + Regs[2];
    Out(BuildServerRecord(TServerRecord::AkimDegerleri,
                          {CommaNumber(Regs[0]), CommaNumber(Regs[1]), CommaNumber(Regs[2]),
                           CommaNumber(Total), D->Serial, "16.12.26", "12:00:00"}));
    return true;
  }
  // Settings and switching: the device takes them into its registers and answers nothing.
  // Fields are taken as 64-bit numbers (no sum or product of them overflows) and written as the
  // nearest value the register holds.
  const auto Write = [&](int Register, Int64 Value) { WriteRegister(*D, Register, double(Value)); };
  if (Word == "sabitakimgrlmyaz") {
    Write(RegVC, FieldInt(Fields, 1) * 256 + FieldInt(Fields, 2));
    Write(RegCT, FieldInt(Fields, 3) * 256 + FieldInt(Fields, 4));
  } else if (Word == "sabitkonsureyaz") {
    for (int i = 0; i < 4; ++i) Write(RegSwitchTimes + i, FieldInt(Fields, size_t(i) + 1));
  } else if (Word == "sabitbankmodyaz") {
    Write(RegBanks, FieldInt(Fields, 1) + 1);
    Write(RegBanks + 1, FieldInt(Fields, 2) + 1);
    Write(RegModes, FieldInt(Fields, 3));
    Write(RegModes + 1, FieldInt(Fields, 4));
  } else if (Word == "sabitrestartyaz") {
    Write(RegRestartMode, FieldInt(Fields, 3));
  } else if (Word == "kondansatorcek") {
    for (int i = 0; i < 4; ++i) Write(RegStageMasks + i, FieldInt(Fields, size_t(i) + 1));
  } else if (Word == "roleaktif") {
    Write(RegRelays, Fields.size() > 1 && !Fields[1].empty() ? Byte(Fields[1][0]) : 0);
  } else if (Word == "rolektifg") {
    // The two-relay form sends a raw byte, the eight-output form a decimal mask.
    const AnsiString& F = Fields.size() > 1 ? Fields[1] : AnsiString();
    Integer Mask = 0;
    Write(RegOutputs, TryStrToInt(F, Mask) ? Mask : (F.empty() ? 0 : Byte(F[0])));
  } else if (Word == "resetle") {
    for (int r = Consumption.First; r < Consumption.First + Consumption.Count; ++r) Write(r, 0);
  } else if (Word == "rolecek") {
    Write(RegMotor, FieldInt(Fields, 1));
  } else {
    for (size_t i = 0; i < std::size(FloatSettingWords); ++i)
      if (Word == FloatSettingWords[i] && Fields.size() == 5)
        WriteRegister(
            *D, RegFloatSettings + int(i),
            double(DecodeSingleBytes(Byte(FieldInt(Fields, 1)), Byte(FieldInt(Fields, 2)),
                                     Byte(FieldInt(Fields, 3)), Byte(FieldInt(Fields, 4)))));
  }
  return false;
}
