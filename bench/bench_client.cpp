// The client's codecs under load: the reply parser on large chunks of mixed records and unknown
// bytes beside the literal reading of the dispatcher, the frame decoder, and one phase of the
// harmonic analysis. scripts/bench-ratios prints the parser's speed-up over the literal reading.
// The main form under load: one tick of the display refresh with every register of the shown
// device changed (and with none changed), painted; and one chunk of device-list records turned
// into the group bar's groups and items, painted.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "app/core/DeviceRegisterTable.h"
#include "app/core/Harmonics.h"
#include "app/core/ReplyParser.h"
#include "app/core/ServerRecords.h"
#include "tests/app/core/LiteralReplyParser.h"

#include <unistd.h>

#include "app/ClientApp.h"
#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

namespace {

class TCountingHandler : public IReplyHandler {
public:
  size_t Records = 0;
  AnsiString RequestKind() override { return AnsiString(); }
  void Pong() override { ++Records; }
  void NewMessageNotice() override { ++Records; }
  void RelayCurrents(const TReplyFields&) override { ++Records; }
  void EnergyBetweenDates(bool, const TReplyFields&) override { ++Records; }
  void MessageReceived(const TReplyFields&) override { ++Records; }
  void DeviceOffline(const AnsiString&) override { ++Records; }
  void PanelRights(const TReplyFields&) override { ++Records; }
  void ButtonRights(const TReplyFields&) override { ++Records; }
  void MeterReadout(std::string_view) override { ++Records; }
  void LastMeterValues(const TReplyFields&) override { ++Records; }
  void DeviceFrame(const TRequestKindInfo&, std::string_view) override { ++Records; }
  void Waveform(const TRequestKindInfo&, const std::vector<double>&) override { ++Records; }
  void InputAlarm(const AnsiString&, const TReplyFields&, const AnsiString&) override { ++Records; }
  void DeviceEnergy(const AnsiString&, const AnsiString&, const TEnergyItems&) override {
    ++Records;
  }
  void DeviceListEntry(const TReplyFields&) override { ++Records; }
};

// Records of every kind that does not end a chunk, with runs of unknown bytes between them.
std::string MixedChunk(size_t Size) {
  std::mt19937 Rng(1);
  std::vector<double> Items(45, 12.5);
  const std::vector<std::string> Records = {
      BuildServerRecord(TServerRecord::Pong, {}),
      BuildServerRecord(TServerRecord::Haklar, {"3", "0"}),
      BuildServerRecord(TServerRecord::TblHaklar, {"1", "2", "3", "4", "255", "6"}),
      BuildServerRecord(TServerRecord::Cihazlar, {"MERKEZ", "KVR418", "Pano", "0000012001"}),
      BuildServerRecord(TServerRecord::AkimDegerleri,
                        {"1,5", "2", "3", "6,5", "12001", "16.12.26", "10:20:30"}),
      BuildServerRecord(TServerRecord::ReaktifEnerji,
                        {"12001", "01.12.2026", "16.12.2026", "100", "200", "5", "20", "1", "3"}),
      BuildServerRecord(TServerRecord::MesajVar, {"4", "Merhaba"}),
      BuildServerRecord(TServerRecord::CihazEnerji,
                        {"0000012001", "MERKEZ", BuildEnergyItems(2, Items)}),
      BuildServerRecord(TServerRecord::Degerler, {}),
  };
  std::string Chunk;
  while (Chunk.size() < Size) {
    for (int n = int(Rng() % 24); n > 0; --n) Chunk += "xz#\xF4 0123456789"[Rng() % 15];
    Chunk += Records[Rng() % Records.size()];
  }
  Chunk.resize(Size);
  return Chunk;
}

void BM_ParseChunk(benchmark::State& State) {
  const std::string Chunk = MixedChunk(size_t(State.range(0)) * 1024);
  TCountingHandler Handler;
  TReplyParser Parser(Handler);
  for (auto _ : State) {
    Parser.ParseReply(Chunk);
    Parser.Flush();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Chunk.size()));
  State.counters["records"] = double(Handler.Records) / double(State.iterations());
}
BENCHMARK(BM_ParseChunk)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_ParseChunkLiteral(benchmark::State& State) {
  const std::string Chunk = MixedChunk(size_t(State.range(0)) * 1024);
  TCountingHandler Handler;
  TLiteralReplyParser Parser(Handler);
  for (auto _ : State) Parser.ParseReply(Chunk);
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Chunk.size()));
  State.counters["records"] = double(Handler.Records) / double(State.iterations());
}
// The literal reading copies the whole buffer on every pass; 256 KiB would take minutes.
BENCHMARK(BM_ParseChunkLiteral)->Arg(16)->Arg(64)->Iterations(2)->Unit(benchmark::kMicrosecond);

void BM_DecodeFrame(benchmark::State& State) {
  double Values[256];
  for (int r = 0; r < 256; ++r) Values[r] = r * 1.5 + 0.25;
  const AnsiString Frame = BuildRegisterFrame(1, 0, 36, Values);
  auto Table = std::make_unique<TDeviceRegisterTable>();
  for (auto _ : State) {
    Table->SetCurrentRegister(0);
    benchmark::DoNotOptimize(Table->DecodeRegisterFrame(Frame));
  }
  State.SetItemsProcessed(int64_t(State.iterations())); // frames of 36 registers
}
BENCHMARK(BM_DecodeFrame);

void BM_Harmonics(benchmark::State& State) {
  TWaveforms Waves;
  for (int i = 0; i < 64; ++i) {
    Waves.Wave1[size_t(i)] = std::round(100 * std::sin(i * 2 * M_PI / 64));
    Waves.Wave2[size_t(i)] =
        std::round(40 * std::sin(i * 2 * M_PI / 64) + 10 * std::sin(i * 6 * M_PI / 64));
  }
  for (auto _ : State) {
    benchmark::DoNotOptimize(HarmonicAmplitudes(Waves.Wave1));
    benchmark::DoNotOptimize(HarmonicAmplitudes(Waves.Wave2));
  }
  State.SetItemsProcessed(int64_t(State.iterations())); // phases
}
BENCHMARK(BM_Harmonics);

// ---------------------------------------------------------------------------------------------
// The main form

// The program's forms, created once, with the analyser tab shown and the timers stopped (the
// benchmarks run the refresh themselves).
TFrmAna* ClientForms() {
  static TFrmAna* Form = [] {
    if (chdir(CLIENT_RES_DIR) != 0) std::perror(CLIENT_RES_DIR);
    InitClientUnits();
    CreateClientForms();
    for (TTimer* T : {FrmAna->TimerPing, FrmAna->Timer1, FrmAna->Timer2, FrmAna->Timer3})
      T->SetEnabled(false);
    FrmAna->SetOnShow(nullptr); // no login
    FrmAna->Panel7->SetVisible(true);
    FrmAna->suiPageControl1->SetActivePage(FrmAna->suiTabSheet1);
    FrmAna->Show();
    Application->ProcessMessages();
    return FrmAna;
  }();
  return Form;
}

// Every register of address 1 set to a value of its kind, different on each call.
void ChangeAllRegisters(TDeviceRegisterTable& Table, int Round) {
  for (int r = 0; r < TDeviceRegisterTable::RegisterCount; ++r) {
    const double v = TDeviceRegisterTable::IsIntegerRegister(r)
                         ? double((Round * 7919 + r * 104729) & 0x7FFFFFFF)
                         : 100.0 + r + Round * 0.125;
    Table.SetValue(1, r, v);
  }
}

void BM_RefreshTick(benchmark::State& State) {
  TFrmAna* F = ClientForms();
  TDeviceRegisterTable& Table = VD1KAL->Table();
  int Round = 0;
  for (auto _ : State) {
    State.PauseTiming();
    ChangeAllRegisters(Table, ++Round);
    State.ResumeTiming();
    F->Timer1Timer(nullptr);
    F->Update(); // paint what the tick invalidated
  }
}
BENCHMARK(BM_RefreshTick)->Unit(benchmark::kMillisecond);

void BM_RefreshTickUnchanged(benchmark::State& State) {
  TFrmAna* F = ClientForms();
  ChangeAllRegisters(VD1KAL->Table(), 1);
  F->Timer1Timer(nullptr);
  F->Update();
  for (auto _ : State) {
    F->Timer1Timer(nullptr);
    F->Update();
  }
}
BENCHMARK(BM_RefreshTickUnchanged)->Unit(benchmark::kMillisecond);

// One chunk of N "cihazlar" records (20 customers) parsed, the group bar filled, laid out and
// painted. The items of the previous round are cleared first, as a new login does.
void BM_DeviceListBurst(benchmark::State& State) {
  TFrmAna* F = ClientForms();
  const int N = int(State.range(0));
  std::string Chunk;
  for (int i = 0; i < N; ++i) {
    const std::string Serial = std::to_string(1000000 + i);
    Chunk += BuildServerRecord(TServerRecord::Cihazlar,
                               {"MUSTERI " + std::to_string(i % 20), i % 3 ? "KVR418" : "MTN734",
                                "Cihaz " + std::to_string(i), Serial});
  }
  for (auto _ : State) {
    State.PauseTiming();
    F->ClearDeviceItems();
    NameCount = 1;
    Application->ProcessMessages();
    State.ResumeTiming();
    F->ParseReply(Chunk);
    Application->ProcessMessages(); // the group bar's layout
    F->Update();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_DeviceListBurst)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
