#include <gtest/gtest.h>

#include <set>

#include "app/core/ClientRecords.h"
#include "app/core/ReplyParser.h"
#include "app/core/RequestKinds.h"
#include "app/core/ServerRecords.h"
#include "tests/app/core/LiteralReplyParser.h"

namespace {

// Notes the table entry each routed reply came with.
class TRoutingHandler : public TRecordingReplyHandler {
public:
  const TRequestKindInfo* Routed = nullptr;
  void DeviceFrame(const TRequestKindInfo& K, std::string_view Frame) override {
    Routed = &K;
    TRecordingReplyHandler::DeviceFrame(K, Frame);
  }
  void Waveform(const TRequestKindInfo& K, const std::vector<double>& Samples) override {
    Routed = &K;
    TRecordingReplyHandler::Waveform(K, Samples);
  }
};

// Every request that sets a kind, sent and answered as the device answers it: the reply reaches
// the step for what was asked, with texts that name it, and every kind of the table is set by
// some request.
TEST(RequestKinds, EveryBuilderKindRoutesItsReply) {
  const AnsiString S = "0000012001";
  struct Case {
    const char* Name;
    TClientRequest Request;
    TReplyForm Asked;
    int Phase;
    const char* StatusWord;  // UTF-8; what the status label names while the reply is read
    const char* HeadingWord; // UTF-8; what the heading names
  };
  const Case Cases[] = {
      {"device selection", TClientCommands::Enertum(S), TReplyForm::RegisterFrame, 0, "ölçüm",
       "Cihaz Verileri"},
      {"consumption", TClientCommands::EnerHarcanan(S), TReplyForm::RegisterFrame, 0, "tüketim",
       "Tüketim Verileri"},
      {"settings", TClientCommands::SabitIste(S), TReplyForm::RegisterFrame, 0, "sabit",
       "Tüketim Verileri"},
      {"capacitor states", TClientCommands::KondasatorDurum(S), TReplyForm::RegisterFrame, 0,
       "kondansatör durum", "kondansatör bilgileri"},
      {"phase 1 harmonics", TClientCommands::Harmonic(S, 1), TReplyForm::Waveform, 1, "harmonik",
       "harmonik verileri"},
      {"phase 2 harmonics", TClientCommands::Harmonic(S, 2), TReplyForm::Waveform, 2, "harmonik",
       "harmonik verileri"},
      {"phase 3 harmonics", TClientCommands::Harmonic(S, 3), TReplyForm::Waveform, 3, "harmonik",
       "harmonik verileri"},
      {"meter reading", TClientCommands::Sayac(S, false, false), TReplyForm::None, 0, "", ""},
      {"recorded meter reading", TClientCommands::Sayac(S, true, true), TReplyForm::None, 0, "",
       ""},
  };
  double Registers[256] = {};
  Registers[0] = 230.5;
  std::vector<int> Samples;
  for (int i = 0; i < 128; ++i) Samples.push_back(i % 64 - 32);
  std::set<const TRequestKindInfo*> Reached;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(C.Request.RequestKind.has_value());
    const TRequestKindInfo* Kind = FindRequestKind(*C.Request.RequestKind);
    ASSERT_NE(Kind, nullptr) << "the request's kind is not in the table";
    Reached.insert(Kind);

    TRoutingHandler Handler;
    Handler.Kind = *C.Request.RequestKind;
    TReplyParser Parser(Handler);
    // The device answers a harmonic request with its waveform, the others with registers; a
    // frame that reaches a meter reading is not routed.
    const std::string Reply =
        BuildFrameRecord(C.Asked == TReplyForm::Waveform ? BuildWaveformFrame(1, Samples)
                                                         : BuildRegisterFrame(1, 0, 4, Registers));
    Parser.ParseReply(Reply + BuildServerRecord(TServerRecord::Pong, {}));
    Parser.Flush();
    if (C.Asked == TReplyForm::None) {
      EXPECT_EQ(Handler.Routed, nullptr);
      EXPECT_EQ(Handler.Lines, std::vector<std::string>{"pong"}); // found inside the skipped text
      continue;
    }
    ASSERT_EQ(Handler.Routed, Kind);
    ASSERT_EQ(Handler.Lines.size(), 1u);
    if (C.Asked == TReplyForm::Waveform) {
      EXPECT_TRUE(Handler.Lines[0].starts_with("wave|" + std::to_string(C.Phase) + "|-32|-31|"))
          << Handler.Lines[0];
    } else {
      EXPECT_TRUE(Handler.Lines[0].starts_with("enerjial|")) << Handler.Lines[0];
    }
    EXPECT_NE(Cp1254ToUtf8(Kind->Status).find(C.StatusWord), std::string::npos) << Kind->Status;
    EXPECT_NE(Cp1254ToUtf8(Kind->Heading).find(C.HeadingWord), std::string::npos) << Kind->Heading;
  }
  EXPECT_EQ(Reached.size(), RequestKindTable().size()) << "a kind that no request sets";
}

TEST(RequestKinds, OnlyTheWordsOfTheTableAreKinds) {
  for (const TRequestKindInfo& Kind : RequestKindTable()) {
    SCOPED_TRACE(Kind.Word);
    EXPECT_EQ(FindRequestKind(Kind.Word), &Kind);
    EXPECT_EQ(&RequestKindInfo(Kind.Id), &Kind);
  }
  for (const char* Other : {"", "Anideger", "anideger ", "harmonik", "harmonikbir"}) {
    SCOPED_TRACE(Other);
    EXPECT_EQ(FindRequestKind(Other), nullptr);
  }
}

} // namespace
