#include "tools/relay-sim/RelaySimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/ServerRecords.h"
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

Integer FieldInt(const std::vector<AnsiString>& Fields, size_t Index) {
  Integer Value = 0;
  if (Index >= Fields.size() || !TryStrToInt(Fields[Index], Value)) return 0;
  return Value;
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
      D.Registers[size_t(R)] = Number(3);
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

TRelaySimulator::TRelaySimulator(TRelayScenario Scenario)
    : FScenario(std::move(Scenario)), FEventDone(FScenario.Events.size(), false) {}

TRelaySimulator::~TRelaySimulator() = default;

void TRelaySimulator::Start(Word Port, bool LoopbackOnly) {
  FListener.Listen(Port, LoopbackOnly);
  FStarted = std::chrono::steady_clock::now();
}

Word TRelaySimulator::Port() const { return FListener.Port(); }

void TRelaySimulator::Stop() {
  FClient.Close();
  FListener.Close();
  FIncoming.clear();
}

bool TRelaySimulator::HasClient() const { return FClient.Connected(); }

void TRelaySimulator::DropConnection() {
  FClient.Close();
  FIncoming.clear();
}

void TRelaySimulator::Send(const AnsiString& Bytes) {
  if (!FClient.Connected()) return;
  try {
    FClient.SendAll(Bytes);
  } catch (const ESocketError&) {
    DropConnection(); // the client went away; the next Poll accepts the next one
  }
}

namespace {
// The whole number an input record carries for a register value: truncated toward zero and
// held to the Integer range (NaN as 0). A register may hold any value (1e30 is a valid float
// register), and converting one beyond the range to Integer is undefined.
Integer InputValue(double V) {
  if (std::isnan(V)) return 0;
  if (V >= 2147483648.0) return std::numeric_limits<Integer>::max();
  if (V <= -2147483649.0) return std::numeric_limits<Integer>::min();
  return Integer(V);
}
} // namespace

void TRelaySimulator::RaiseInputAlarm(const AnsiString& Serial, Integer State) {
  const TSimDevice* D = FScenario.FindDevice(Serial);
  Integer Values[7] = {};
  for (int i = 0; i < 7; ++i) Values[i] = D ? InputValue(D->Registers[size_t(i)]) : 0;
  Send(BuildInputRecord(Serial, Values, State));
}

void TRelaySimulator::RunDueEvents() {
  const double Elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - FStarted).count();
  for (size_t i = 0; i < FScenario.Events.size(); ++i) {
    const TSimEvent& E = FScenario.Events[i];
    if (FEventDone[i] || E.AfterSeconds > Elapsed || !FClient.Connected()) continue;
    FEventDone[i] = true;
    if (E.Drop) DropConnection();
    else RaiseInputAlarm(E.Serial, E.State);
  }
}

void TRelaySimulator::Poll(TDeadline Deadline) {
  if (!FListener.Listening()) throw ESocketError("TRelaySimulator::Poll: not started");
  while (std::chrono::steady_clock::now() < Deadline) {
    if (!FClient.Connected()) {
      std::optional<TTcpConnection> Client = FListener.Accept(Deadline);
      if (!Client) return;
      FClient = std::move(*Client);
      FIncoming.clear();
    }
    RunDueEvents();
    const TDeadline Slice = std::min(Deadline, DeadlineAfter(100));
    const TReceiveStatus Status = FClient.Receive(FIncoming, Slice);
    if (Status == TReceiveStatus::Closed) {
      DropConnection();
      continue;
    }
    if (Status == TReceiveStatus::TimedOut) continue;
    bool Answered = false;
    AnsiString Word;
    std::vector<AnsiString> Fields;
    while (FClient.Connected() && TakeClientRecord(FIncoming, Word, Fields)) {
      FReceivedWords.push_back(Word);
      Answered = Answer(Word, Fields) || Answered;
    }
    if (FIncoming.size() > 65536) FIncoming.clear(); // no trailer in sight: not a client record
    if (Answered) return;
  }
}

bool TRelaySimulator::Answer(const AnsiString& Word, const std::vector<AnsiString>& Fields) {
  const AnsiString Serial = Fields.empty() ? AnsiString() : Fields[0];
  if (Word == "ping") {
    Send(BuildServerRecord(TServerRecord::Pong, {}));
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
    Send(Reply);
    return true;
  }
  if (Word == "yenimesajiste") {
    AnsiString Reply;
    for (const auto& [Number, Text] : FScenario.Messages)
      Reply += BuildServerRecord(TServerRecord::MesajVar, {Number, Text});
    Send(Reply);
    return !Reply.empty();
  }

  TSimDevice* D = FScenario.FindDevice(Serial);
  if (!D) {
    // Commands for a device the server does not know: it is not on the line.
    if (Word == "sabitleriyaz") return false;
    Send(BuildServerRecord(TServerRecord::HattaYok, {Serial}));
    return true;
  }
  double Regs[256];
  for (int r = 0; r < 256; ++r) Regs[r] = D->Registers[size_t(r)];
  const auto SendBlock = [&](TBlock B) {
    Send(BuildFrameRecord(BuildRegisterFrame(D->Address, B.First, B.Count, Regs)));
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
    Send(BuildServerRecord(TServerRecord::CihazEnerji,
                           {D->Serial, D->Group, BuildEnergyItems(D->Address, Items)}));
    return SendBlock(Instantaneous);
  }
  if (Word == "enerharcanan") return SendBlock(Consumption);
  if (Word == "kondasatordurum") return SendBlock(Capacitors);
  if (Word == "sabitiste") return SendBlock(Settings);
  if (Word == "harmonikbir" || Word == "harmonikiki" || Word == "harmonikuc") {
    const size_t Phase = Word == "harmonikbir" ? 0 : Word == "harmonikiki" ? 1 : 2;
    Send(BuildFrameRecord(BuildWaveformFrame(D->Address, D->Waves[Phase])));
    return true;
  }
  if (Word == "reaktifener" || Word == "sycreaktfener") {
    TReplyFields F{D->Serial, Fields.size() > 1 ? Fields[1] : AnsiString(),
                   Fields.size() > 2 ? Fields[2] : AnsiString()};
    for (double E : D->Energy) F.push_back(CommaNumber(E));
    Send(BuildServerRecord(
        Word == "reaktifener" ? TServerRecord::ReaktifEnerji : TServerRecord::TedasSycAl, F));
    return true;
  }
  if (Word == "sayac") {
    // The readout travels in two records, as the server forwards long readouts.
    AnsiString First, Second;
    for (size_t i = 0; i < D->Readout.size(); ++i)
      (i < (D->Readout.size() + 1) / 2 ? First : Second) += D->Readout[i] + "\r\n";
    Send(BuildReadoutRecord(First) + (Second.empty() ? AnsiString() : BuildReadoutRecord(Second)));
    return true;
  }
  if (Word == "AARdegerlerioku") {
    const double Total = Regs[0] + Regs[1] + Regs[2];
    Send(BuildServerRecord(TServerRecord::AkimDegerleri,
                           {CommaNumber(Regs[0]), CommaNumber(Regs[1]), CommaNumber(Regs[2]),
                            CommaNumber(Total), D->Serial, "16.12.26", "12:00:00"}));
    return true;
  }
  // Settings and switching: the device takes them into its registers and answers nothing.
  if (Word == "sabitakimgrlmyaz") {
    D->Registers[RegVC] = FieldInt(Fields, 1) * 256 + FieldInt(Fields, 2);
    D->Registers[RegCT] = FieldInt(Fields, 3) * 256 + FieldInt(Fields, 4);
  } else if (Word == "sabitkonsureyaz") {
    for (size_t i = 0; i < 4; ++i) D->Registers[RegSwitchTimes + i] = FieldInt(Fields, i + 1);
  } else if (Word == "sabitbankmodyaz") {
    D->Registers[RegBanks] = FieldInt(Fields, 1) + 1;
    D->Registers[RegBanks + 1] = FieldInt(Fields, 2) + 1;
    D->Registers[RegModes] = FieldInt(Fields, 3);
    D->Registers[RegModes + 1] = FieldInt(Fields, 4);
  } else if (Word == "sabitrestartyaz") {
    D->Registers[RegRestartMode] = FieldInt(Fields, 3);
  } else if (Word == "kondansatorcek") {
    for (size_t i = 0; i < 4; ++i) D->Registers[RegStageMasks + i] = FieldInt(Fields, i + 1);
  } else if (Word == "roleaktif") {
    D->Registers[RegRelays] = Fields.size() > 1 && !Fields[1].empty() ? Byte(Fields[1][0]) : 0;
  } else if (Word == "rolektifg") {
    // The two-relay form sends a raw byte, the eight-output form a decimal mask.
    const AnsiString& F = Fields.size() > 1 ? Fields[1] : AnsiString();
    Integer Mask = 0;
    D->Registers[RegOutputs] = TryStrToInt(F, Mask) ? Mask : (F.empty() ? 0 : Byte(F[0]));
  } else if (Word == "resetle") {
    for (int r = Consumption.First; r < Consumption.First + Consumption.Count; ++r)
      D->Registers[size_t(r)] = 0;
  } else if (Word == "rolecek") {
    D->Registers[RegMotor] = FieldInt(Fields, 1);
  } else {
    for (size_t i = 0; i < std::size(FloatSettingWords); ++i)
      if (Word == FloatSettingWords[i] && Fields.size() == 5)
        D->Registers[RegFloatSettings + i] =
            double(DecodeSingleBytes(Byte(FieldInt(Fields, 1)), Byte(FieldInt(Fields, 2)),
                                     Byte(FieldInt(Fields, 3)), Byte(FieldInt(Fields, 4))));
  }
  return false;
}
