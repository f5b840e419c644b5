/*
 * Drives the relay simulator with the client's own request builders and reply parser over loopback
 * connections, then checks the parsed lines, the register table and what the simulator says about
 * its clients. Simulator and client share the test's thread, so a request is answered only when
 * the test calls Poll, and Exchange takes turns between polling and receiving. Waits on sockets
 * end at real deadlines, while time-outs are reached by advancing the manual clock. The last tests
 * give scenario texts to the loader without starting a simulator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <iterator>
#include <memory>
#include <thread>

#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/Harmonics.h"
#include "app/core/MeterReadout.h"
#include "app/core/ReplyParser.h"
#include "app/core/RequestKinds.h"
#include "platform/rtl/Clock.h"
#include "tests/app/core/LiteralReplyParser.h"
#include "tests/support/TestSupport.h"
#include "tools/relay-sim/RelaySimulator.h"

namespace {

// The fractions here (230.5, 1500.125, 0.875) are exact in binary, so the tests can compare the
// values read back with EXPECT_EQ. The third field of a device line is its address, the first
// argument of Table->Value in the tests. The names are UTF-8 here, but the client receives them as
// code page 1254.
const char* const Scenario = R"(# two devices and a meter
user ali gizli
rights 3 1 2 3 4 255 6
device 0000012001 KVR418 1 MERKEZ Kompanzasyon Rölesi
register 0000012001 0 230.5
register 0000012001 1 229.75
register 0000012001 2 -231.25
register 0000012001 30 0.5
register 0000012001 35 12001
register 0000012001 36 1500.125
register 0000012001 52 7
register 0000012001 100 300
register 0000012001 119 0.875
energy 0000012001 1000 1100 50 66 10 21
wave 0000012001 2 100 40 10
device 0000012009 MTN734 9 FABRIKA Sayaç
readout 0000012009 0.0.0(12345678)
readout 0000012009 1.8.0(000123.45*kWh)
readout 0000012009 0.9.5(3)
message 1 Merhaba
message 2 Bakım yarın
)";

// The client side: the codecs of the core over a real loopback connection, decoding frames into a
// register table the way the main form does.
class TClientSide : public TRecordingReplyHandler {
public:
  std::unique_ptr<TDeviceRegisterTable> Table = std::make_unique<TDeviceRegisterTable>();
  TWaveforms Waves;
  THarmonicAmplitudes Voltage{}, Current{};
  int WavePhase = 0;
  bool EnergyStored = false;

  // The base class records the line that Exchange counts; the table then decodes the same frame,
  // so a test can check both.
  void DeviceFrame(const TRequestKindInfo& K, std::string_view Frame) override {
    TRecordingReplyHandler::DeviceFrame(K, Frame);
    Table->DecodeRegisterFrame(AnsiString(Frame));
  }
  void Waveform(const TRequestKindInfo& K, const std::vector<double>& Samples) override {
    TRecordingReplyHandler::Waveform(K, Samples);
    Waves.Store(Samples);
    // With the scenario's wave line, Wave1 gives a Voltage[0] near 100, and Wave2 a Current[0]
    // near 40 and a Current[2] near 10.
    Voltage = HarmonicAmplitudes(Waves.Wave1);
    Current = HarmonicAmplitudes(Waves.Wave2);
    WavePhase = K.Phase;
  }
  void DeviceEnergy(const AnsiString& Serial, const AnsiString& Group,
                    const TEnergyItems& Items) override {
    TRecordingReplyHandler::DeviceEnergy(Serial, Group, Items);
    // Keeps the result of the latest energy answer; nothing sets it back between requests.
    EnergyStored = Table->StoreEnergyItems(Items);
  }
};

using Lines = std::vector<std::string>;

// One client over a real loopback connection.
struct TTestClient {
  TTcpConnection Connection;
  TClientSide Client;
  // Client must stay declared above the parser, which is built from it: members are constructed in
  // the order of their declaration.
  TReplyParser Parser{Client};

  // Connecting works before the simulator polls, because the kernel completes the handshake for a
  // listening socket by itself.
  explicit TTestClient(Word Port)
      : Connection(TTcpConnection::Connect("127.0.0.1", Port, DeadlineAfter(5000))) {
    // The simulator writes its decimals with a comma, as in "1000,00".
    Parser.SetDecimalSep(',');
  }

  // Sends the bytes, then lets the simulator answer and parses what arrives until Lines has
  // grown by Expected lines.
  Lines Exchange(TRelaySimulator& Sim, std::string_view Bytes, size_t Expected) {
    // Only lines parsed from here on are counted and returned. Lines of an earlier answer that
    // were still unread would be counted here too, so each Exchange has to ask for the full number
    // of its lines.
    const size_t Before = Client.Lines.size();
    Connection.SendAll(Bytes);
    const TDeadline Deadline = DeadlineAfter(10000);
    // Both ends run in this thread, so neither step may wait for long: each gets 50 ms and then
    // the other has its turn.
    while (Client.Lines.size() < Before + Expected && std::chrono::steady_clock::now() < Deadline) {
      Sim.Poll(DeadlineAfter(50));
      AnsiString Chunk;
      if (Connection.Receive(Chunk, DeadlineAfter(50)) == TReceiveStatus::Data)
        Parser.ParseReply(Chunk);
    }
    // The loop can overshoot when one chunk brings several lines, so equality catches surplus
    // lines as well as missing ones.
    EXPECT_EQ(Client.Lines.size(), Before + Expected) << "no full answer before the deadline";
    return Lines(Client.Lines.begin() + long(Before), Client.Lines.end());
  }
  // The same for a request, noting its kind and first register as the main form does.
  Lines Exchange(TRelaySimulator& Sim, const TClientRequest& Request, size_t Expected) {
    // Both are set before the bytes go out, because the reply is parsed inside the call below and
    // its frames are decoded against them.
    if (Request.RequestKind) Client.Kind = *Request.RequestKind;
    if (Request.FirstRegister) Client.Table->SetCurrentRegister(*Request.FirstRegister);
    return Exchange(Sim, std::string_view(Request.Record), Expected);
  }
};

// The simulator's time-outs and events run on the manual clock, which moves only when a test
// advances it.
class RelaySim : public testing::Test {
protected:
  void SetUp() override {
    Sim = std::make_unique<TRelaySimulator>(LoadRelayScenario(Scenario));
    Sim->Start();
    Main = std::make_unique<TTestClient>(Sim->Port());
  }

  Lines Exchange(const TClientRequest& Request, size_t Expected) {
    return Main->Exchange(*Sim, Request, Expected);
  }

  // Sends records that the device answers with nothing; the next exchange shows their effect.
  void SendOnly(const TClientRequest& Request) { Main->Connection.SendAll(Request.Record); }
  void SendOnly(const AnsiString& Record) { Main->Connection.SendAll(Record); }

  // Declared first, so the manual clock is in force before the simulator is made and until after
  // it is destroyed.
  TManualClockScope ManualClock;
  std::unique_ptr<TRelaySimulator> Sim;
  std::unique_ptr<TTestClient> Main;
};

// Gives the value left after fb has split x into four bytes, high byte first, and they are read
// back as a 32-bit float. A setting such as 0.95 has no exact float, so the tests expect
// double(Truncated(0.95)) and not 0.95.
float Truncated(double x) {
  Byte b[4];
  fb(x, b[0], b[1], b[2], b[3]);
  return std::bit_cast<float>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 |
                              b[3]);
}

TEST_F(RelaySim, LoginPingAndMessages) {
  // One line for the rights, one for the table rights and one for each device. The letters come as
  // single bytes of code page 1254: ö is F6 and ç is E7.
  EXPECT_EQ(Exchange(TClientCommands::Login("ali", "gizli"), 4),
            (std::vector<std::string>{"haklar|3|0", "tblhaklar|1|2|3|4|255|6",
                                      "cihazlar|MERKEZ|KVR418|Kompanzasyon R\xF6lesi|0000012001",
                                      "cihazlar|FABRIKA|MTN734|Saya\xE7|0000012009"}));
  EXPECT_EQ(Exchange(TClientCommands::Ping(), 1), std::vector<std::string>{"pong"});
  EXPECT_EQ(Exchange(TClientCommands::MessageRequest("ali"), 2),
            (std::vector<std::string>{"mesajvar|1|Merhaba", "mesajvar|2|Bak\xFDm yar\xFDn"}));
  // Nothing is left over, so the replies ended exactly where a record ends.
  EXPECT_TRUE(Main->Parser.Pending().empty());
}

TEST_F(RelaySim, RegisterRequestsFillTheTable) {
  const auto Lines = Exchange(TClientCommands::Enertum("0000012001"), 2);
  ASSERT_EQ(Lines.size(), 2u);
  // rfind with position 0 matches only at the start, so this checks the beginning of the line and
  // leaves the rest open.
  EXPECT_EQ(Lines[0].rfind("cihazenerji|0000012001|MERKEZ|1|", 0), 0u);
  EXPECT_EQ(Lines[1].rfind("enerjial|anideger|1$", 0), 0u);
  EXPECT_TRUE(Main->Client.EnergyStored);
  // Register 3 is not in the scenario and reads as 0.
  const std::pair<int, double> Expected[] = {{0, 230.5}, {1, 229.75}, {2, -231.25},
                                             {3, 0},     {30, 0.5},   {35, 12001}};
  for (auto [Register, Value] : Expected) EXPECT_EQ(Main->Client.Table->Value(1, Register), Value);
  // The blocks follow one another without a gap: this one ends before 36, and the next requests
  // leave the table at 52, 100 and 120.
  EXPECT_EQ(Main->Client.Table->CurrentRegister(), 36);

  Exchange(TClientCommands::EnerHarcanan("0000012001"), 1);
  EXPECT_EQ(Main->Client.Table->Value(1, 36), 1500.125);
  EXPECT_EQ(Main->Client.Table->CurrentRegister(), 52);
  Exchange(TClientCommands::KondasatorDurum("0000012001"), 1);
  EXPECT_EQ(Main->Client.Table->Value(1, 52), 7);
  EXPECT_EQ(Main->Client.Table->CurrentRegister(), 100);
  Exchange(TClientCommands::SabitIste("0000012001"), 1);
  EXPECT_EQ(Main->Client.Table->Value(1, 100), 300);
  EXPECT_EQ(Main->Client.Table->Value(1, 119), 0.875);
  EXPECT_EQ(Main->Client.Table->CurrentRegister(), 120);
}

TEST_F(RelaySim, SettingsAreWrittenAndReadBack) {
  const Byte Masks[4] = {63, 1, 0, 5};
  // The writes have no answer. They travel on the same connection ahead of the read below, so the
  // values read back show whether they took effect.
  SendOnly(TClientCommands::SabitAkimGrlmYaz("0000012001", 400, 75));
  SendOnly(TClientCommands::FloatSetting("sabitcosmin1yaz", "0000012001", 0.95));
  SendOnly(TClientCommands::SabitBankModYaz("0000012001", 6, 4, 1, 2));
  SendOnly(TClientCommands::SabitRestartYaz("0000012001", false, true));
  SendOnly(TClientCommands::KondansatorCek("0000012001", Masks));
  SendOnly(TClientCommands::RoleKtifgTwo("0000012001", true, true));
  Exchange(TClientCommands::SabitIste("0000012001"), 1);
  EXPECT_EQ(Main->Client.Table->Value(1, 100), 400);
  EXPECT_EQ(Main->Client.Table->Value(1, 101), 75);
  EXPECT_EQ(Main->Client.Table->Value(1, 107), 6);
  EXPECT_EQ(Main->Client.Table->Value(1, 108), 4);
  EXPECT_EQ(Main->Client.Table->Value(1, 109), 1);
  EXPECT_EQ(Main->Client.Table->Value(1, 110), 2);
  EXPECT_EQ(Main->Client.Table->Value(1, 111), 1);
  EXPECT_EQ(Main->Client.Table->Value(1, 115), double(Truncated(0.95)));
  Exchange(TClientCommands::KondasatorDurum("0000012001"), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Main->Client.Table->Value(1, 77 + i), Masks[i]);
  // Two outputs switched on give 5, which is 1 | 4.
  EXPECT_EQ(Main->Client.Table->Value(1, 82), 5);
  SendOnly(TClientCommands::Resetle("0000012001"));
  Exchange(TClientCommands::EnerHarcanan("0000012001"), 1);
  // The scenario starts this register at 1500.125, so 0 can only come from the reset.
  EXPECT_EQ(Main->Client.Table->Value(1, 36), 0);
}

TEST_F(RelaySim, EveryWriteCommandReachesTheDevice) {
  struct Case {
    const char* Name;
    TClientRequest Write;
    TClientRequest Read;
    int Register;
    double Value;
  };
  const char* const S = "0000012001";
  // Each case names the request that reads back the block with its register. The cases share one
  // simulator but check different registers, so an earlier write cannot make a later case pass. Of
  // the switch times 10, 20, 30 and 40, the third belongs to register 105, hence 30. The relays'
  // 0x30 is bits 4 and 5, for the two flags that are true.
  const Case Cases[] = {
      {"switch times", TClientCommands::SabitKonSureYaz(S, 10, 20, 30, 40),
       TClientCommands::SabitIste(S), 105, 30},
      {"ilkkva1", TClientCommands::FloatSetting("sabitilkkva1yaz", S, 12.5),
       TClientCommands::SabitIste(S), 113, 12.5},
      {"ilkkva3", TClientCommands::FloatSetting("sabitilkkva3yaz", S, 7.25),
       TClientCommands::SabitIste(S), 114, 7.25},
      {"cosmax1", TClientCommands::FloatSetting("sabitcosmax1yaz", S, 0.99),
       TClientCommands::SabitIste(S), 116, double(Truncated(0.99))},
      {"cosmin3", TClientCommands::FloatSetting("sabitcosmin3yaz", S, 0.9),
       TClientCommands::SabitIste(S), 117, double(Truncated(0.9))},
      {"cosmax3", TClientCommands::FloatSetting("sabitcosmax3yaz", S, 1.0),
       TClientCommands::SabitIste(S), 118, 1.0},
      {"motor", TClientCommands::RoleCek(S, 2, true), TClientCommands::SabitIste(S), 112, 5},
      {"relays", TClientCommands::RoleAktif(S, true, true, false),
       TClientCommands::KondasatorDurum(S), 81, 0x30},
      {"eight outputs", TClientCommands::RoleKtifgEight(S, 129),
       TClientCommands::KondasatorDurum(S), 82, 129},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SendOnly(C.Write);
    Exchange(C.Read, 1);
    EXPECT_EQ(Main->Client.Table->Value(1, C.Register), C.Value);
  }
  // Commands that change nothing the client reads still leave the connection usable.
  SendOnly(TClientCommands::SabitleriYaz());
  SendOnly(TClientCommands::DogalgazKomutIsle(S, "1", "64", "1", "1", "1"));
  // The pong shows that the two records above were taken in whole and left nothing in front of the
  // ping.
  EXPECT_EQ(Exchange(TClientCommands::Ping(), 1), std::vector<std::string>{"pong"});
  EXPECT_EQ(Sim->ReceivedWords().back(), "ping");
}

TEST_F(RelaySim, HarmonicsEnergyReadoutsAndCurrents) {
  const auto Wave = Exchange(TClientCommands::Harmonic("0000012001", 2), 1);
  EXPECT_EQ(Main->Client.WavePhase, 2);
  // The tolerance leaves room for rounding, since a wave has to fit signed bytes.
  EXPECT_NEAR(Main->Client.Voltage[0], 100, 1.5);
  EXPECT_NEAR(Main->Client.Current[0], 40, 1.5);
  EXPECT_NEAR(Main->Client.Current[2], 10, 1.5);
  // The 10 in the wave line belongs to the current alone, so the voltage must show next to nothing
  // here.
  EXPECT_LT(Main->Client.Voltage[2], 1.5);

  EXPECT_EQ(Exchange(TClientCommands::ReaktifEner("0000012001", "01.12.2026", "16.12.2026"), 1),
            std::vector<std::string>{
                "reaktifenerji|0000012001|01.12.2026|16.12.2026|1000,00|1100,00|50,00|66,00|"
                "10,00|21,00"});
  // The two dates come back as they were sent, so plain letters will do for them.
  EXPECT_EQ(Exchange(TClientCommands::SycReaktfEner("0000012001", "a", "b"), 1)[0].rfind(
                "tedassycal|0000012001|a|b|1000,00", 0),
            0u);
  // The readout comes in two records, each in a chunk of its own and without a trailer, so the
  // client's memo gets exactly the readout's lines.
  const auto Readout = Exchange(TClientCommands::Sayac("0000012009", false, false), 2);
  ASSERT_EQ(Readout.size(), 2u);
  EXPECT_EQ(Readout[0], "sayacal|0.0.0(12345678)\r\n1.8.0(000123.45*kWh)\r\n");
  EXPECT_EQ(Readout[1], "sayacal|0.9.5(3)\r\n");
  // Each record carries its own prefix, which is cut off before the two halves are joined into one
  // readout.
  const AnsiString Text = Readout[0].substr(std::string("sayacal|").size()) +
                          Readout[1].substr(std::string("sayacal|").size());
  // This local hides the fixture's Main for the rest of the test; Exchange is a member and still
  // uses the fixture's client. The result has an order of its own: the 1.8.0 value comes before
  // the 0.0.0 value, although the meter sends them the other way round.
  const auto Main = ReadMainReadout(Text);
  ASSERT_EQ(Main.size(), 2u);
  EXPECT_EQ(Main[0].Text, "000123.45");
  EXPECT_EQ(Main[1].Text, "12345678");
  const auto Detail = ReadDetailReadout(Text);
  // Day 3 of the 0.9.5 line reads Çarşamba. The expected text is cut into pieces because a hex
  // escape takes in every hex digit that follows, and the letter a is one.
  EXPECT_EQ(std::string(Detail.back().Display) + "=" + Detail.back().Text,
            "sycgun=\xC7"
            "ar\xFE"
            "amba");

  // The fourth figure is the sum of the first three: 230.50 + 229.75 - 231.25 = 229.00.
  EXPECT_EQ(Exchange(TClientCommands::AarDegerleriOku("0000012001"), 1),
            std::vector<std::string>{
                "akimdegerleri|230,50|229,75|-231,25|229,00|0000012001|16.12.26|12:00:00"});
  // A serial number that no device has is answered with an error line naming it.
  EXPECT_EQ(Exchange(TClientCommands::Enertum("0000099999"), 1),
            std::vector<std::string>{"Hattayok|0000099999"});
}

TEST_F(RelaySim, InputAlarmAndDroppedConnection) {
  Exchange(TClientCommands::Ping(), 1); // the simulator has accepted the client
  Sim->RaiseInputAlarm("0000012001", 5);
  AnsiString Chunk;
  const TDeadline Deadline = DeadlineAfter(10000);
  // The pong is the first line and the alarm the second. There is no Poll in this loop, so the
  // alarm has to be sent by RaiseInputAlarm itself.
  while (Main->Client.Lines.size() < 2 && std::chrono::steady_clock::now() < Deadline) {
    Chunk.clear();
    if (Main->Connection.Receive(Chunk, DeadlineAfter(100)) == TReceiveStatus::Data)
      Main->Parser.ParseReply(Chunk);
  }
  // The first seven registers are cut to whole numbers towards zero, so 229.75 gives 229 and
  // -231.25 gives -231; the last field is the input that was raised.
  EXPECT_EQ(Main->Client.Lines.back(), "input|0000012001|230|229|-231|0|0|0|0|5");
  Sim->DropConnection();
  Chunk.clear();
  EXPECT_EQ(Main->Connection.Receive(Chunk, DeadlineAfter(10000)), TReceiveStatus::Closed);
}

TEST_F(RelaySim, InputAlarmValuesBeyondTheIntegerRangeAreHeldAtItsEnds) {
  Exchange(TClientCommands::Ping(), 1);
  // A reference into the running simulator's scenario: writing here goes round the loader, which
  // checks the values it reads.
  auto& R = Sim->Scenario().FindDevice("0000012001")->Registers;
  // One value for each register in the alarm line. 1e30, 3e9 and 2147483647.9 end at 2147483647,
  // their negative counterparts at -2147483648, the NaN at 0, and -7.9 is cut to -7.
  const double Values[7] = {1e30, -1e30, std::nan(""), 2147483647.9, -2147483648.9, 3e9, -7.9};
  std::copy(std::begin(Values), std::end(Values), R.begin());
  Sim->RaiseInputAlarm("0000012001", 1);
  const TDeadline Deadline = DeadlineAfter(10000);
  while (Main->Client.Lines.size() < 2 && std::chrono::steady_clock::now() < Deadline) {
    AnsiString Chunk;
    if (Main->Connection.Receive(Chunk, DeadlineAfter(100)) == TReceiveStatus::Data)
      Main->Parser.ParseReply(Chunk);
  }
  EXPECT_EQ(Main->Client.Lines.back(),
            "input|0000012001|2147483647|-2147483648|0|2147483647|"
            "-2147483648|2147483647|-7|1");
}

TEST_F(RelaySim, WrongLoginGetsNoAnswer) {
  Main->Connection.SendAll(TClientCommands::Login("ali", "yanlis").Record);
  // The ping after it is answered, and nothing came before its pong.
  EXPECT_EQ(Exchange(TClientCommands::Ping(), 1), std::vector<std::string>{"pong"});
  // The login word is on the list, so the record did arrive and was turned down in silence.
  EXPECT_EQ(Sim->ReceivedWords(), (std::vector<AnsiString>{"kulsifre", "ping"}));
}

TEST_F(RelaySim, FieldsAtTheIntegerLimitsAreWrittenWithoutOverflow) {
  const AnsiString S = "0000012001";
  const AnsiString Max = "2147483647", Min = "-2147483648";
  // Records as a client may send them: the fields are not the bytes the buttons would send.
  SendOnly(BuildClientRecord("sabitakimgrlmyaz", {S, Max, Max, Min, Min}));
  SendOnly(BuildClientRecord("sabitbankmodyaz", {S, Max, Min, Max, Min}));
  SendOnly(BuildClientRecord("sabitkonsureyaz", {S, Max, Min, Max, Min}));
  Exchange(TClientCommands::SabitIste(S), 1);
  const TDeviceRegisterTable& T = *Main->Client.Table;
  EXPECT_EQ(T.Value(1, 100), 4294967295.0); // VC: as much as the 32-bit register holds
  EXPECT_EQ(T.Value(1, 101), 0);            // CT: negative, so the least it holds
  EXPECT_EQ(T.Value(1, 103), double(Truncated(2147483647.0)));
  // A power of two, so a float holds it exactly and Truncated is not needed.
  EXPECT_EQ(T.Value(1, 104), -2147483648.0);
  EXPECT_EQ(T.Value(1, 107), 2147483648.0); // bank count sent as one less
  // One is added here as well: -2147483648 + 1 = -2147483647, which needs more bits than a float's
  // 24, hence Truncated.
  EXPECT_EQ(T.Value(1, 108), double(Truncated(-2147483647.0)));
  // This register keeps all the digits of 2147483647, and the next one holds the negative field at
  // 0.
  EXPECT_EQ(T.Value(1, 109), 2147483647.0);
  EXPECT_EQ(T.Value(1, 110), 0);
  EXPECT_EQ(Exchange(TClientCommands::Ping(), 1), Lines{"pong"});
}

TEST_F(RelaySim, EachClientKeepsItsOwnUnfinishedRecord) {
  TTestClient Second(Sim->Port());
  const std::string Ping = TClientCommands::Ping().Record;
  // Cuts the record after two bytes. With one buffer for all clients, the second client's ping
  // would land in the middle of this one and neither would be understood.
  Main->Connection.SendAll(Ping.substr(0, 2));
  Sim->Poll(DeadlineAfter(200)); // takes the first half in; nothing to answer yet
  EXPECT_EQ(Second.Exchange(*Sim, TClientCommands::Ping(), 1), Lines{"pong"});
  EXPECT_EQ(Main->Exchange(*Sim, std::string_view(Ping).substr(2), 1), Lines{"pong"});
  // Two whole words and no fragment: the halves were joined within their own connection.
  EXPECT_EQ(Sim->ReceivedWords(), (std::vector<AnsiString>{"ping", "ping"}));
}

TEST_F(RelaySim, AnIdleClientHoldsUpNoOneAndIsDroppedAfterItsTimeOut) {
  Sim->SetIdleTimeout(1000);
  // The fixture's client connected first and stays silent, as does this one.
  TTestClient Idle(Sim->Port());
  TTestClient Good(Sim->Port());
  EXPECT_EQ(Good.Exchange(*Sim, TClientCommands::Ping(), 1), Lines{"pong"});
  EXPECT_EQ(Sim->ClientCount(), 3u);
  ManualClock.Advance(600);
  // This exchange starts Good's idle time afresh at 600 ms, which is what keeps it below the limit
  // after the next advance.
  EXPECT_EQ(Good.Exchange(*Sim, TClientCommands::MessageRequest("ali"), 2).size(), 2u);
  ManualClock.Advance(600); // the silent clients have been idle for 1200 ms, the good one 600
  // Moving the clock drops nobody by itself; the simulator looks at the idle times when it is
  // polled.
  Sim->Poll(DeadlineAfter(50));
  EXPECT_EQ(Sim->ClientCount(), 1u);
  AnsiString Chunk;
  // The count alone would not show that the sockets were closed, so both dropped clients must see
  // the end of their connection.
  EXPECT_EQ(Idle.Connection.Receive(Chunk, DeadlineAfter(10000)), TReceiveStatus::Closed);
  EXPECT_EQ(Main->Connection.Receive(Chunk, DeadlineAfter(10000)), TReceiveStatus::Closed);
  EXPECT_EQ(Good.Exchange(*Sim, TClientCommands::Ping(), 1), Lines{"pong"});
}

TEST_F(RelaySim, AClientThatDoesNotReadHoldsUpNoOneAndIsDroppedAfterItsTimeOut) {
  Sim->SetSendTimeout(1000);
  // A long readout, so that unread answers soon fill what the sockets hold.
  std::vector<AnsiString>& Readout = Sim->Scenario().FindDevice("0000012009")->Readout;
  for (int i = 0; i < 2000; ++i) Readout.push_back("96.77.4(" + IntToStr(Int64(i)) + ")");
  TTestClient Good(Sim->Port());
  const TDeadline Deadline = DeadlineAfter(20000);
  // Main asks and never receives. Once the socket buffers are full, the simulator has to keep the
  // rest itself, and QueuedBytes rises above 0. How many requests that takes depends on the
  // system, hence a loop and not a fixed number.
  while (Sim->QueuedBytes() == 0 && std::chrono::steady_clock::now() < Deadline) {
    Main->Connection.SendAll(TClientCommands::Sayac("0000012009", false, false).Record);
    Sim->Poll(DeadlineAfter(20));
  }
  ASSERT_GT(Sim->QueuedBytes(), 0u) << "the unread answers never filled the sockets";
  EXPECT_EQ(Good.Exchange(*Sim, TClientCommands::Ping(), 1), Lines{"pong"});
  EXPECT_EQ(Sim->ClientCount(), 2u);
  // The clock has stood still since the bytes were queued, so exactly 1000 ms have passed:
  // reaching the limit is enough to be dropped.
  ManualClock.Advance(1000);
  Sim->Poll(DeadlineAfter(50));
  EXPECT_EQ(Sim->ClientCount(), 1u);
  // What was queued for the dropped client goes with it.
  EXPECT_EQ(Sim->QueuedBytes(), 0u);
  EXPECT_EQ(Good.Exchange(*Sim, TClientCommands::Ping(), 1), Lines{"pong"});
}

TEST_F(RelaySim, ClientsThatKeepSendingHoldUpNoOne) {
  // Three clients send pings as fast as their sockets take them and never read; the fixture's
  // client floods as well but reads its answers. A client connecting meanwhile is accepted and
  // answered within a fraction of a second.
  std::vector<std::unique_ptr<TTestClient>> Flooders;
  for (int i = 0; i < 3; ++i) Flooders.push_back(std::make_unique<TTestClient>(Sim->Port()));
  std::string Burst;
  for (int i = 0; i < 200; ++i) Burst += std::string_view(TClientCommands::Ping().Record);
  std::atomic<bool> Stop{false};
  // Until it is joined, this thread alone uses the flooders' connections and the fixture's; the
  // test's thread keeps to Sim and Good. Stop is atomic because both threads touch it.
  std::thread Flood([&] {
    while (!Stop) {
      for (auto& F : Flooders) F->Connection.SendNow(Burst);
      Main->Connection.SendNow(Burst);
      AnsiString Chunk;
      while (Main->Connection.ReceiveNow(Chunk) == TReceiveStatus::Data) Chunk.clear();
    }
  });
  // Lets the flood build up for 200 ms, so that Good connects to a simulator that is already busy.
  for (TDeadline Warm = DeadlineAfter(200); std::chrono::steady_clock::now() < Warm;)
    Sim->Poll(DeadlineAfter(10));
  TTestClient Good(Sim->Port());
  Good.Connection.SendAll(TClientCommands::Login("ali", "gizli").Record);
  const TDeadline Deadline = DeadlineAfter(1000);
  // Three of the four login lines are enough to show that the client is being served.
  while (Good.Client.Lines.size() < 3 && std::chrono::steady_clock::now() < Deadline) {
    Sim->Poll(DeadlineAfter(5));
    AnsiString Chunk;
    if (Good.Connection.ReceiveNow(Chunk) == TReceiveStatus::Data) Good.Parser.ParseReply(Chunk);
  }
  // The thread is stopped and joined before the ASSERT: a failed ASSERT returns at once, and
  // destroying a thread that is still joinable ends the whole program.
  Stop = true;
  Flood.join();
  ASSERT_GE(Good.Client.Lines.size(), 3u) << "the good client was not answered within a second";
  EXPECT_EQ(Good.Client.Lines[0], "haklar|3|0");
}

TEST(RelayScenario, RefusesBadLinesNamingThem) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case Cases[] = {
      {"user ali", "line 1: user <name> <password>"},
      {"\nregister 1 0 5", "line 2: device 1 is not declared"},
      {"device 1 KVR418 0 G N", "line 1: the address must lie in 1..250"},
      {"device 1 KVR418 1 G N\nregister 1 256 0", "line 2: the register must lie in 0..255"},
      {"device 1 KVR418 1 G N\nregister 1 5 x", "line 2: a number is expected"},
      {"device 1 KVR418 1 G N\nwave 1 1 200 0 0", "line 2: the wave does not fit signed bytes"},
      {"device 1 KVR418 1 G N\nregister 1 100 -1", "line 2: the value does not fit the register"},
      {"device 1 KVR418 1 G N\nregister 1 35 4294967296",
       "line 2: the value does not fit the register"},
      {"device 1 KVR418 1 G N\nregister 1 0 1e39", "line 2: the value does not fit the register"},
      {"frobnicate", "line 1: unknown keyword frobnicate"},
      {"after 5 explode", "line 1: after <seconds> drop"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    try {
      LoadRelayScenario(C.Text);
      // Reached only when the loader threw nothing.
      ADD_FAILURE() << "accepted";
    } catch (const EScenarioError& E) {
      // The expected text may stand anywhere in the message, so the loader can add words around
      // it.
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
}

TEST(RelayScenario, ShippedScenarioLoads) {
  // The path is relative, so the test depends on the directory it is run from.
  const std::string Text = ReadFileBytes("../../../tools/relay-sim/scenarios/demo.scn");
  // ReadFileBytes gives an empty string for a file it cannot read, so a wrong directory stops the
  // test here and not with a misleading count below.
  ASSERT_FALSE(Text.empty());
  const TRelayScenario S = LoadRelayScenario(Text);
  EXPECT_EQ(S.Devices.size(), 3u);
  EXPECT_EQ(S.Events.size(), 1u);
  // A click on a device whose name holds "Reaktif" or "Güç" brings the analyser page forward:
  // the demo's relay and analyser must, or the demo never shows live values.
  for (const TSimDevice& D : S.Devices) {
    if (D.Model == "MTN734") continue; // the meter opens its own page
    // Loaded names are in code page 1254, so "Güç" is converted before the search; "Reaktif" is
    // plain ASCII and the same in both.
    EXPECT_TRUE(Pos("Reaktif", D.Name) > 0 || Pos(Utf8ToCp1254("Güç"), D.Name) > 0)
        << Cp1254ToUtf8(D.Name);
  }
}

} // namespace
