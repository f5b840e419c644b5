// Server chunks through the reply parser, with a handler that decodes what it is given the way
// the main form does. The first byte picks the request kind (none, or one of the request-kind
// table) and where the input is split into two chunks; small inputs are also compared with the
// literal reading of the dispatcher.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/core/DeviceRegisterTable.h"
#include "app/core/Harmonics.h"
#include "app/core/ReplyParser.h"
#include "app/core/RequestKinds.h"
#include "tests/app/core/LiteralReplyParser.h"

namespace {

// Shared by every run and handler: allocating a fresh table per run would dominate the run time.
TDeviceRegisterTable& SharedTable() {
  static const std::unique_ptr<TDeviceRegisterTable> Table =
      std::make_unique<TDeviceRegisterTable>();
  return *Table;
}

class TDecodingHandler : public TRecordingReplyHandler {
public:
  TDeviceRegisterTable* Table = &SharedTable();
  TWaveforms Waves;
  void DeviceFrame(const TRequestKindInfo& K, std::string_view Frame) override {
    TRecordingReplyHandler::DeviceFrame(K, Frame);
    Table->SetCurrentRegister(0);
    Table->DecodeRegisterFrame(AnsiString(Frame));
  }
  void Waveform(const TRequestKindInfo& K, const std::vector<double>& Samples) override {
    TRecordingReplyHandler::Waveform(K, Samples);
    Waves.Store(Samples);
    HarmonicAmplitudes(Waves.Wave1);
  }
  void DeviceEnergy(const AnsiString& S, const AnsiString& G, const TEnergyItems& Items) override {
    TRecordingReplyHandler::DeviceEnergy(S, G, Items);
    Table->StoreEnergyItems(Items);
  }
};

template <class F> void Guarded(TRecordingReplyHandler& H, F&& Step) {
  try {
    Step();
  } catch (const Exception& E) {
    H.Lines.push_back(std::string("!") + E.ClassName());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const auto Table = RequestKindTable();
  const size_t Choices = Table.size() + 1;
  const size_t Pick = Data[0] % Choices;
  const char* Kind = Pick == 0 ? "" : Table[Pick - 1].Word;
  const std::string Input(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const size_t Split = Input.empty() ? 0 : (Data[0] / Choices) % (Input.size() + 1);

  TDecodingHandler Fast;
  Fast.Kind = Kind;
  TReplyParser Parser(Fast);
  Guarded(Fast, [&] { Parser.ParseReply(std::string_view(Input).substr(0, Split)); });
  Guarded(Fast, [&] { Parser.ParseReply(std::string_view(Input).substr(Split)); });
  Guarded(Fast, [&] { Parser.Flush(); });
  if (!Parser.Pending().empty() || Parser.ReadoutOpen()) std::abort();

  if (Input.size() <= 4096) {
    // One chunk, flushed: exactly the records of the literal reading.
    TDecodingHandler One, Literal;
    One.Kind = Literal.Kind = Kind;
    TReplyParser OneParser(One);
    Guarded(One, [&] {
      OneParser.ParseReply(Input);
      OneParser.Flush();
    });
    TLiteralReplyParser LiteralParser(Literal);
    Guarded(Literal, [&] { LiteralParser.ParseReply(Input); });
    if (One.Lines != Literal.Lines) std::abort();
  }
  return 0;
}
