/*
 * Tests TReplyParser in two ways: single cases with the expected records written out, and
 * generated input run through TLiteralReplyParser as the reference. A recording handler turns each
 * record into a line, so a result is a list of strings whose order counts too. The cases circle
 * around what the parser keeps between calls: an unfinished record, a readout that may go on, and
 * the previous remainder. Chunk borders therefore matter, and several tests repeat one stream for
 * each split position. Flush is called at the end where kept text must still come out.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/core/ReplyParser.h"
#include "app/core/RequestKinds.h"
#include "app/core/ServerRecords.h"
#include "platform/rtl/Exceptions.h"
#include "tests/app/core/LiteralReplyParser.h"

namespace {

// T is the trailer put behind a record and S1 the separator behind a field.
const std::string T = "\xF4\xF4\xF4";
const std::string S1 = "\x01";

// Handler stands before Parser because members are built in that order and Parser takes a
// reference to it. Parse clears the recorded lines, but what the parser keeps carries over to the
// next call, so a test that needs a fresh start makes a new Fixture.
struct Fixture {
  TRecordingReplyHandler Handler;
  TReplyParser Parser{Handler};
  std::vector<std::string> Parse(const std::string& Chunk) {
    Handler.Lines.clear();
    Parser.ParseReply(Chunk);
    return Handler.Lines;
  }
};

using Lines = std::vector<std::string>;

// A register frame keeps its trailer in the expected line, since the frame runs to the end of the
// chunk. An input record ends the chunk too, so the pong behind it is not reported.
TEST(ReplyParser, RecognisesEachRecordWithItsFields) {
  struct Case {
    const char* Name;
    std::string Chunk;
    const char* Kind;
    Lines Expected;
  };
  const std::string Frame = "7$3$8$65$32$0$0$66$200$0$0$";
  const Case Cases[] = {
      {"pong and trailer", "pong" + T, "", {"pong"}},
      {"new message", "yenimesaj" + T, "", {"yenimesaj"}},
      {"relay currents",
       "akimdegerleri" + S1 + "1" + S1 + "2" + S1 + "3" + S1 + "6" + S1 + "12001" + S1 +
           "16.12.26" + S1 + "10:20" + S1 + T,
       "",
       {"akimdegerleri|1|2|3|6|12001|16.12.26|10:20"}},
      {"rights in table order share a pass",
       "haklar" + S1 + "3" + S1 + "0" + S1 + "tblhaklar" + S1 + "1" + S1 + "2" + S1 + "3" + S1 +
           "4" + S1 + "5" + S1 + "6" + S1 + T,
       "",
       {"haklar|3|0", "tblhaklar|1|2|3|4|5|6"}},
      {"rights in reverse order",
       "tblhaklar" + S1 + "1" + S1 + "2" + S1 + "3" + S1 + "4" + S1 + "5" + S1 + "6" + S1 +
           "haklar" + S1 + "1" + S1 + "0" + S1,
       "",
       {"tblhaklar|1|2|3|4|5|6", "haklar|1|0"}},
      {"device offline", "Hattayok" + S1 + "0000012001" + S1 + T, "", {"Hattayok|0000012001"}},
      {"device list entry",
       "cihazlar" + S1 + "acme" + S1 + "KVR418" + S1 + "Pano" + S1 + "0000012001" + S1 + T,
       "",
       {"cihazlar|acme|KVR418|Pano|0000012001"}},
      {"frame for a register request",
       "enerjial" + S1 + S1 + S1 + Frame + T,
       "anideger",
       {"enerjial|anideger|" + Frame + T}},
      {"enerjial without a request kind is skipped, the record inside it is not",
       "enerjial" + S1 + "pong" + T,
       "",
       {"pong"}},
      {"degerler is skipped character by character",
       "degerler" + S1 + "haklar" + S1 + "1" + S1 + "2" + S1,
       "",
       {"haklar|1|2"}},
      {"unknown bytes before a record", "xx\xF4zzpong" + T, "", {"pong"}},
      {"input ends the chunk",
       "input" + S1 + "0000012001" + S1 + "1$2$3$4$5$6$7$5" + S1 + "pong" + T,
       "",
       {"input|0000012001|1|2|3|4|5|6|7|5"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fixture F;
    F.Handler.Kind = C.Kind;
    EXPECT_EQ(F.Parse(C.Chunk), C.Expected);
  }
}

TEST(ReplyParser, PongTrailerLeavesTheLastCharacterUnexamined) {
  Fixture F;
  EXPECT_EQ(F.Parse("pong" + T), Lines{"pong"});
  // Two trailer bytes remain: one is removed by the rhythm, the last is dropped unexamined and
  // the pass that saw it stored it as PreviousBuffer.
  EXPECT_EQ(F.Parser.PreviousBuffer(), "\xF4\xF4");
  EXPECT_TRUE(F.Parser.Pending().empty());
}

TEST(ReplyParser, ChunkEqualToPreviousRemainderLosesItsFirstCharacter) {
  Fixture F;
  F.Parse("pong" + T); // PreviousBuffer is now two trailer bytes
  // "\xF4\xF4" + "pong": without the quirk the first pass keeps the text; with it the first pass
  // compares equal only when nothing was consumed, and here the text differs, so pong is found.
  EXPECT_EQ(F.Parse("\xF4\xF4pong" + T), Lines{"pong"});
  // "ab" matches nothing: the first pass stores it, the second cuts it to "b", and a single
  // character ends the loop with "ab" still stored.
  F.Parse("ab");
  EXPECT_EQ(F.Parser.PreviousBuffer(), "ab");
  // A chunk equal to the previous remainder loses "a" in its first pass and "b" is left.
  F.Parse("ab");
  EXPECT_EQ(F.Parser.PreviousBuffer(), "ab");
}

TEST(ReplyParser, SayacalKeepsTheRestAndSwallowsTheNextHeader) {
  Fixture F;
  const std::string Chunk =
      BuildReadoutRecord("1.8.0(000123.45)\r\n") + BuildReadoutRecord("5.8.0(000010.00)\r\n");
  const Lines Got = F.Parse(Chunk);
  ASSERT_EQ(Got.size(), 1u);
  // The second record's first ten characters are removed: its readout joins the first.
  EXPECT_EQ(Got[0], "sayacal|1.8.0(000123.45)\r\n5.8.0(000010.00)\r\n");
}

TEST(ReplyParser, WaveformCaptureForEachPhase) {
  std::vector<int> Samples;
  // -64 to 63 covers both signs; a negative sample travels as its byte value, -1 as 255.
  for (int i = 0; i < 128; ++i) Samples.push_back(i - 64);
  const std::string Record = BuildFrameRecord(BuildWaveformFrame(1, Samples));
  for (int Phase = 1; Phase <= 3; ++Phase) {
    Fixture F;
    F.Handler.Kind = Phase == 1 ? "harmonikb" : Phase == 2 ? "harmoniki" : "harmoniku";
    const Lines Got = F.Parse(Record);
    ASSERT_EQ(Got.size(), 1u);
    std::string Expected = "wave|" + std::to_string(Phase);
    for (int S : Samples) Expected += "|" + std::to_string(S);
    // The two CRC bytes follow the samples and read as two more samples, as they always did.
    EXPECT_EQ(Got[0].substr(0, Expected.size()), Expected);
  }
}

TEST(ReplyParser, CaptureWaveformReadsSignedBytesUntilANonNumber) {
  // The pair 199$239 counts as one leading number, so 1, the pair and 3 are skipped. 128 and 255
  // are bytes above 127 and become -128 and -1; x ends the reading, and the 9 behind it is lost.
  EXPECT_EQ(CaptureWaveform("1$199$239$3$128$255$7$x$9$"), (std::vector<double>{-128, -1, 7}));
  EXPECT_EQ(CaptureWaveform("1$3$2$"), std::vector<double>{});
  EXPECT_EQ(CaptureWaveform(""), std::vector<double>{});
}

std::string Items(int Count, int Address) {
  std::vector<double> Values;
  // Items 30..41 travel multiplied by 3600.
  for (int j = 0; j < Count; ++j) Values.push_back(j >= 30 && j <= 41 ? j / 100.0 : j + 0.5);
  return BuildEnergyItems(Address, Values);
}

TEST(ReplyParser, EnergyItems) {
  const TEnergyItems Full = ParseEnergyItems(Items(45, 17), '.');
  EXPECT_EQ(Full.Address, 17);
  ASSERT_EQ(Full.Values.size(), 45u);
  EXPECT_DOUBLE_EQ(Full.Values[0], 0.5);
  EXPECT_NEAR(Full.Values[30], 0.30, 1e-9);
  EXPECT_DOUBLE_EQ(Full.Values[44], 44.5);
  // One item short of 45 gives no values at all, and neither does a text that does not begin with
  // $. At the other end 300 items are cut to 201.
  EXPECT_TRUE(ParseEnergyItems(Items(44, 17), '.').Values.empty());
  EXPECT_TRUE(ParseEnergyItems("0" + Items(45, 17), '.').Values.empty());
  EXPECT_EQ(ParseEnergyItems(Items(300, 17), ',').Values.size(), 201u);
  // Type "1" items are eight characters of a number; other types give no item.
  const std::string Mixed = "$100000001$x00000000" + Items(44, 3);
  // One item of type 1, none for type x, and the 44 appended make 45, just enough for a result.
  EXPECT_EQ(ParseEnergyItems(Mixed, '.').Values.size(), 45u);
  EXPECT_THROW(ParseEnergyItems("$1abcdefgh" + Items(44, 3), '.'), EConvertError);
}

TEST(ReplyParser, EnergyItemsOutsideTheTableAreNotStored) {
  auto Table = std::make_unique<TDeviceRegisterTable>();
  // 250 is the last address the table takes, as the check below shows; 251 is the first one past
  // it.
  for (int Address : {0, 251, 99999}) {
    SCOPED_TRACE(Address);
    EXPECT_FALSE(Table->StoreEnergyItems(ParseEnergyItems(Items(45, Address), '.')));
  }
  EXPECT_TRUE(Table->StoreEnergyItems(ParseEnergyItems(Items(45, 250), '.')));
  EXPECT_DOUBLE_EQ(Table->Value(250, 44), 44.5);
  EXPECT_DOUBLE_EQ(Table->Value(250, 45), -1.0);
}

// ---- records cut by the end of a chunk -----------------------------------------------------

TEST(ReplyParser, KeepsRecordsCutByTheChunkEnd) {
  const std::string Stream =
      BuildServerRecord(TServerRecord::Haklar, {"3", "0"}) +
      BuildServerRecord(TServerRecord::Pong, {}) +
      BuildServerRecord(TServerRecord::Cihazlar, {"acme", "KVR418", "Pano", "0000012001"});
  // k runs from an empty first chunk to an empty second one, so cuts inside words, fields and
  // trailers and between records all occur.
  for (size_t k = 0; k <= Stream.size(); ++k) {
    SCOPED_TRACE(k);
    Fixture F;
    Lines Got = F.Parse(Stream.substr(0, k));
    const Lines Second = F.Parse(Stream.substr(k));
    Got.insert(Got.end(), Second.begin(), Second.end());
    EXPECT_EQ(Got, (Lines{"haklar|3|0", "pong", "cihazlar|acme|KVR418|Pano|0000012001"}));
    EXPECT_TRUE(F.Parser.Pending().empty());
  }
}

TEST(ReplyParser, FlushParsesWhatWasKept) {
  Fixture F;
  // The unknown xx is dropped at once; what is kept starts with the record word, and no line is
  // produced yet.
  EXPECT_TRUE(F.Parse("xxhaklar" + S1 + "3" + S1).empty());
  EXPECT_EQ(F.Parser.Pending(), "haklar" + S1 + "3" + S1);
  F.Handler.Lines.clear();
  F.Parser.Flush();
  EXPECT_EQ(F.Handler.Lines, Lines{"haklar|3|"});
  EXPECT_TRUE(F.Parser.Pending().empty());
}

TEST(ReplyParser, KeptTextIsBounded) {
  Fixture F;
  // A record without its separators or a trailer is kept until the kept text would pass the
  // bound, then parsed as it stands.
  EXPECT_TRUE(F.Parse("haklar" + S1 + "3").empty());
  EXPECT_EQ(F.Parser.Pending(), "haklar" + S1 + "3");
  // Eight characters are already kept, so this chunk takes the total past the bound. The 3 has no
  // separator behind it and is not taken as a field, which leaves both fields empty.
  const std::string Big(TReplyParser::MaxPendingBytes, 'x');
  EXPECT_EQ(F.Parse(Big), Lines{"haklar||"});
  EXPECT_TRUE(F.Parser.Pending().empty());
}

TEST(ReplyParser, ReadoutIsHandedOverInTheChunkItArrivesIn) {
  const std::string Head = "sayacal" + S1 + S1 + S1;
  const std::string L1 = "1.8.0(000123.45*kWh)\r\n", L2 = "5.8.0(000010.00*kvarh)\r\n";
  const std::string Rights = BuildServerRecord(TServerRecord::Haklar, {"3", "0"});
  const std::string Pong = BuildServerRecord(TServerRecord::Pong, {});
  struct Case {
    const char* Name;
    std::vector<std::string> Chunks;
    std::vector<Lines> Expected; // the records of each chunk
  };
  // Expected[i] holds the lines of Chunks[i]. A readout goes on into the next chunk until a
  // trailer or the word of another record is met; each piece gives a line of its own, and a cut
  // trailer gives one with its remaining bytes. An empty list stands for a chunk with no record,
  // such as a header still incomplete or text after the readout is over. The letters hak are
  // handed over as readout text and still count as the start of haklar in the next chunk.
  const Case Cases[] = {
      {"no trailer ever comes",
       {Head + L1, L2, Rights},
       {{"sayacal|" + L1}, {"sayacal|" + L2}, {"haklar|3|0"}}},
      {"the trailer comes later, with records after it",
       {Head + L1, L2 + T + Pong + Rights},
       {{"sayacal|" + L1}, {"sayacal|" + L2 + T, "pong", "haklar|3|0"}}},
      {"the trailer is cut",
       {Head + L1 + "\xF4", "\xF4\xF4" + Rights},
       {{"sayacal|" + L1 + "\xF4"}, {"sayacal|\xF4\xF4", "haklar|3|0"}}},
      {"a record starts the next chunk: the readout is over",
       {Head + L1, Rights + L2, L2},
       {{"sayacal|" + L1}, {"haklar|3|0"}, {}}},
      {"a record word cut after the readout",
       {Head + L1 + "hak", std::string("lar") + S1 + "3" + S1 + "0" + S1},
       {{"sayacal|" + L1 + "hak"}, {"haklar|3|0"}}},
      {"the record header cut",
       {"sayacal" + S1, S1 + S1 + L1 + T + Rights},
       {{}, {"sayacal|" + L1 + T, "haklar|3|0"}}},
      {"a readout with its trailer is not continued",
       {Head + L1 + T, L2 + Rights},
       {{"sayacal|" + L1 + T}, {"haklar|3|0"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fixture F;
    for (size_t i = 0; i < C.Chunks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(F.Parse(C.Chunks[i]), C.Expected[i]);
    }
    F.Handler.Lines.clear();
    F.Parser.Flush();
    // The readout text went out with its chunk, so nothing is left for Flush to deliver.
    EXPECT_TRUE(F.Handler.Lines.empty());
    EXPECT_FALSE(F.Parser.ReadoutOpen());
  }
}

// A readout that never ends: what is handed over stops at the bound, in one chunk or over many,
// and the records after it are read again.
TEST(ReplyParser, AReadoutStopsAtItsBound) {
  const std::string Head = "sayacal" + S1 + S1 + S1;
  const std::string Rights = BuildServerRecord(TServerRecord::Haklar, {"3", "0"});
  constexpr size_t Bound = TReplyParser::MaxReadoutBytes;
  struct Case {
    const char* Name;
    std::vector<size_t> Chunks; // bytes of readout text in each chunk after the head
    size_t Handed;
    bool Open; // the readout may still go on after the last chunk
  };
  // Exactly Bound bytes leave the readout open, while text beyond the bound closes it. In the last
  // case 5 of the 10 bytes are still handed over, and the other 5 and the 1000 behind them are
  // dropped.
  const Case Cases[] = {
      {"up to the bound over chunks", {Bound / 2, Bound / 2}, Bound, true},
      {"past the bound in one chunk", {3 * Bound}, Bound, false},
      {"past the bound over chunks", {Bound - 5, 10, 1000}, Bound, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fixture F;
    size_t Handed = 0;
    for (size_t i = 0; i < C.Chunks.size(); ++i) {
      const std::string Text(C.Chunks[i], '7');
      for (const std::string& L : F.Parse(i == 0 ? Head + Text : Text)) {
        ASSERT_EQ(L.rfind("sayacal|", 0), 0u) << L.substr(0, 40);
        // 8 is the length of "sayacal|", so the sum counts readout text alone over all chunks.
        Handed += L.size() - 8;
      }
    }
    EXPECT_EQ(Handed, C.Handed);
    EXPECT_EQ(F.Parser.ReadoutOpen(), C.Open);
    const Lines After = F.Parse(Rights);
    EXPECT_EQ(After, Lines{"haklar|3|0"});
  }
}

TEST(ReplyParser, ACutRecordNeverTakesInALaterWholeRecord) {
  // Records whose rest never came, then whole records split into two chunks at every byte.
  struct Case {
    const char* Name;
    const char* Kind;
    std::string Cut;
    std::string Line; // the cut record, parsed as it stands
  };
  // A piece without its closing separator is not a field, so "Merha" and "KVR" do not show in the
  // lines. The word cut in the middle gives no line at all. The frame needs no separator and is
  // handed over as far as it came.
  const Case Cases[] = {
      {"device offline without its last separator", "", "Hattayok" + S1 + "0000012001",
       "Hattayok|"},
      {"message without the end of its text", "", "mesajvar" + S1 + "4" + S1 + "Merha",
       "mesajvar|4|"},
      {"device list entry cut in its fields", "", "cihazlar" + S1 + "acme" + S1 + "KVR",
       "cihazlar|acme|||"},
      {"register frame cut short", "anideger", "enerjial" + S1 + S1 + S1 + "1$3$8$65$",
       "enerjial|anideger|1$3$8$65$"},
      {"record word cut", "", "tblhak", ""},
  };
  const std::string Whole =
      BuildServerRecord(TServerRecord::Pong, {}) +
      BuildServerRecord(TServerRecord::Haklar, {"3", "0"}) +
      BuildServerRecord(TServerRecord::TblHaklar, {"1", "2", "3", "4", "5", "6"});
  for (const Case& C : Cases) {
    Lines Expected = {"pong", "haklar|3|0", "tblhaklar|1|2|3|4|5|6"};
    // The cut record came first, so its line has to stand before the whole records at every split.
    if (!C.Line.empty()) Expected.insert(Expected.begin(), C.Line);
    for (size_t k = 0; k <= Whole.size(); ++k) {
      SCOPED_TRACE(testing::Message() << C.Name << ", split at " << k);
      Fixture F;
      F.Handler.Kind = C.Kind;
      Lines Got = F.Parse(C.Cut);
      for (const std::string& Chunk : {Whole.substr(0, k), Whole.substr(k)}) {
        const Lines More = F.Parse(Chunk);
        Got.insert(Got.end(), More.begin(), More.end());
      }
      // Parse returned copies of its lines, so clearing here leaves what Flush alone adds; without
      // it the last chunk's lines would count twice.
      F.Handler.Lines.clear();
      F.Parser.Flush();
      Got.insert(Got.end(), F.Handler.Lines.begin(), F.Handler.Lines.end());
      ASSERT_EQ(Got, Expected);
    }
  }
}

// Fails in the middle of a chunk: the records before pong are recorded by the base class, then
// Pong throws out of ParseReply.
class TThrowingHandler : public TRecordingReplyHandler {
public:
  void Pong() override { throw EConvertError("boom"); }
};

TEST(ReplyParser, AnExceptionDropsTheRestOfTheChunkAndWhatWasKept) {
  TThrowingHandler Handler;
  TReplyParser Parser(Handler);
  EXPECT_THROW(Parser.ParseReply("haklar" + S1 + "1" + S1 + "2" + S1 + "pong" + T + "haklar"),
               EConvertError);
  EXPECT_EQ(Handler.Lines, Lines{"haklar|1|2"});
  EXPECT_TRUE(Parser.Pending().empty());
  Parser.ParseReply(S1 + "1" + S1 + "2" + S1); // the cut record's tail is unknown text now
  EXPECT_EQ(Handler.Lines, Lines{"haklar|1|2"});
}

// ---- differential comparison with the literal reading -----------------------------------------

// No request kind, then every kind of the table.
std::vector<const char*> KindWords() {
  // The pointers refer to the words in the table, which are not copied, so the table has to live
  // as long as Kinds.
  std::vector<const char*> Words{""};
  for (const TRequestKindInfo& Kind : RequestKindTable()) Words.push_back(Kind.Word);
  return Words;
}
const std::vector<const char*> Kinds = KindWords();

// Pieces that random chunks are made of: record words, separators, numbers, trailer bytes.
std::string RandomChunk(std::mt19937& Rng) {
  // The separator and $ are listed more than once to be drawn more often, and p and pon are
  // beginnings of a word, so that cut records come up too.
  static const std::vector<std::string> Pieces = {"pong",
                                                  "yenimesaj",
                                                  "akimdegerleri",
                                                  "reaktifenerji",
                                                  "tedassycal",
                                                  "mesajvar",
                                                  "Hattayok",
                                                  "haklar",
                                                  "tblhaklar",
                                                  "sayacal",
                                                  "Sycdegerleri",
                                                  "enerjial",
                                                  "input",
                                                  "cihazenerji",
                                                  "degerler",
                                                  "cihazlar",
                                                  "\x01",
                                                  "\x01",
                                                  "\x01",
                                                  "$",
                                                  "$",
                                                  "1",
                                                  "23",
                                                  "199",
                                                  "239",
                                                  "$199$239",
                                                  "x",
                                                  "\xF4",
                                                  "\xF4\xF4\xF4",
                                                  "$0",
                                                  "$1",
                                                  "0000012001",
                                                  "p",
                                                  "pon",
                                                  "1.8.0(",
                                                  ")",
                                                  "12345678"};
  std::string Chunk;
  // 0 to 39 pieces, so an empty chunk can occur as well; about one in eight is a single byte of
  // any value in place of a listed piece.
  const int Count = int(Rng() % 40);
  for (int i = 0; i < Count; ++i) {
    if (Rng() % 8 == 0) Chunk += char(Rng() % 256);
    else Chunk += Pieces[Rng() % Pieces.size()];
  }
  return Chunk;
}

// An exception becomes a line such as !EConvertError and the run goes on with the next chunk. Both
// runners do this, so two parsers agree only if they fail at the same place.
Lines RunLiteral(const std::vector<std::string>& Chunks, const char* Kind, bool ToTrailer) {
  TRecordingReplyHandler H;
  H.Kind = Kind;
  H.CutAtTrailer = ToTrailer;
  TLiteralReplyParser P(H, '.');
  for (const std::string& C : Chunks) {
    try {
      P.ParseReply(C);
    } catch (const Exception& E) {
      H.Lines.push_back(std::string("!") + E.ClassName());
    }
  }
  return H.Lines;
}

// FlushEach makes the parser finish each chunk on its own, which is how the literal reading works,
// since that keeps no unfinished records. Without it, records cut by a chunk's end are carried
// over, and the Flush after the loop brings out what is still kept. An exception skips the Flush
// of that chunk.
Lines RunFast(const std::vector<std::string>& Chunks, const char* Kind, bool ToTrailer,
              bool FlushEach) {
  TRecordingReplyHandler H;
  H.Kind = Kind;
  H.CutAtTrailer = ToTrailer;
  TReplyParser P(H);
  P.SetDecimalSep('.');
  for (const std::string& C : Chunks) {
    try {
      P.ParseReply(C);
      if (FlushEach) P.Flush();
    } catch (const Exception& E) {
      H.Lines.push_back(std::string("!") + E.ClassName());
    }
  }
  try {
    P.Flush();
  } catch (const Exception& E) {
    H.Lines.push_back(std::string("!") + E.ClassName());
  }
  return H.Lines;
}

TEST(ReplyParserDifferential, RandomChunksGiveTheLiteralRecords) {
  // A fixed seed repeats the same input on each run, so the round number in the trace is enough to
  // find a failure again.
  std::mt19937 Rng(20261216);
  for (int Round = 0; Round < 3000; ++Round) {
    const char* Kind = Kinds[Rng() % Kinds.size()];
    std::vector<std::string> Chunks;
    const int Count = 1 + int(Rng() % 3);
    for (int i = 0; i < Count; ++i) Chunks.push_back(RandomChunk(Rng));
    SCOPED_TRACE(testing::Message() << "round " << Round << " kind '" << Kind << "'");
    ASSERT_EQ(RunFast(Chunks, Kind, false, true), RunLiteral(Chunks, Kind, false));
  }
}

// A stream of whole records as the server sends them, with unknown bytes between them; at most
// one readout, and the records that end a chunk only last.
std::string RecordedStream(std::mt19937& Rng, const char* Kind) {
  std::vector<std::string> Records = {
      BuildServerRecord(TServerRecord::Pong, {}),
      BuildServerRecord(TServerRecord::YeniMesaj, {}),
      BuildServerRecord(TServerRecord::AkimDegerleri,
                        {"1.5", "2", "3", "6.5", "12001", "16.12.26", "10:20:30"}),
      BuildServerRecord(TServerRecord::ReaktifEnerji,
                        {"12001", "01.12.2026", "16.12.2026", "100", "200", "5", "20", "1", "3"}),
      BuildServerRecord(TServerRecord::TedasSycAl,
                        {"12001", "01.12.2026", "16.12.2026", "100", "200", "5", "20", "1", "3"}),
      BuildServerRecord(TServerRecord::MesajVar, {"4", "Merhaba"}),
      BuildServerRecord(TServerRecord::HattaYok, {"0000012002"}),
      BuildServerRecord(TServerRecord::Haklar, {"3", "0"}),
      BuildServerRecord(TServerRecord::TblHaklar, {"1", "2", "3", "4", "255", "6"}),
      BuildServerRecord(TServerRecord::SycDegerleri, {"1", "2", "3"}),
      BuildServerRecord(TServerRecord::CihazEnerji, {"0000012001", "ACME", Items(45, 2)}),
      BuildServerRecord(TServerRecord::Degerler, {}),
      BuildServerRecord(TServerRecord::Cihazlar, {"acme", "MTN734", "Sayac", "0000012003"}),
  };
  std::shuffle(Records.begin(), Records.end(), Rng);
  // At least one record stays, so the modulo below does not divide by zero. The insert position is
  // at most Records.size() - 1, so some record always follows the readout.
  Records.resize(1 + Rng() % Records.size());
  if (Rng() % 2)
    Records.insert(Records.begin() + long(Rng() % Records.size()),
                   // A trailer after it marks where its text ends for JoinReadouts; the
                   // readout itself takes the rest of the chunk.
                   BuildReadoutRecord("0.0.0(12345678)\r\n1.8.0(000123.45)\r\n") + T);
  std::string Stream;
  for (const std::string& R : Records) {
    // Up to two unknown bytes go before a record; the lone \xF4 is a trailer byte out of place.
    for (int n = int(Rng() % 3); n > 0; --n) Stream += "xz#\xF4"[Rng() % 4];
    Stream += R;
  }
  const std::string_view K = Kind;
  double Regs[256] = {};
  for (int r = 0; r < 256; ++r) Regs[r] = r * 1.25;
  // Frames, waveforms and input records take everything behind them in the chunk, so they are
  // appended last, and a stream gets at most one.
  if (K == "anideger" && Rng() % 2) Stream += BuildFrameRecord(BuildRegisterFrame(1, 0, 36, Regs));
  if (K.starts_with("harmonik") && Rng() % 2) {
    std::vector<int> Samples;
    for (int i = 0; i < 128; ++i) Samples.push_back(int(Rng() % 256) - 128);
    Stream += BuildFrameRecord(BuildWaveformFrame(1, Samples));
  }
  if (K.empty() && Rng() % 2) Stream += BuildInputRecord("0000012001", {1, 2, 3, 4, 5, 6, 7}, 5);
  return Stream;
}

// A readout handed over in pieces, as the memo holds it: the texts of consecutive readout lines
// joined, up to the first trailer.
Lines JoinReadouts(const Lines& In) {
  // {"sayacal|1.8", "sayacal|.0(", "pong"} becomes {"sayacal|1.8.0(", "pong"}. Joining tells
  // whether the line before was a readout, so another record between two readouts keeps them
  // apart.
  static const std::string Prefix = "sayacal|";
  Lines Out;
  bool Joining = false;
  for (const std::string& Line : In) {
    const bool Readout = Line.starts_with(Prefix);
    if (Readout && Joining) Out.back() += Line.substr(Prefix.size());
    else Out.push_back(Line);
    Joining = Readout;
  }
  // The cut comes after the joining, because a trailer split between two chunks is whole only
  // then.
  for (std::string& Line : Out)
    if (Line.starts_with(Prefix)) Line = Line.substr(0, Line.find(T));
  return Out;
}

TEST(ReplyParserDifferential, StreamsSplitAtEveryByteGiveTheRecordsOfTheWholeStream) {
  std::mt19937 Rng(42);
  size_t Records = 0;
  for (int Round = 0; Round < 40; ++Round) {
    const char* Kind = Kinds[size_t(Round) % Kinds.size()];
    const std::string Stream = RecordedStream(Rng, Kind);
    // The literal parser reads the unsplit stream once and gives the answer for every split.
    // Frames and readouts are compared up to their trailer, since the rest of the chunk behind
    // them depends on the split.
    const Lines Whole = JoinReadouts(RunLiteral({Stream}, Kind, true));
    Records += Whole.size();
    for (size_t k = 0; k <= Stream.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "round " << Round << " split at " << k);
      // FlushEach is false: the first chunk's cut record has to be completed from the second.
      ASSERT_EQ(JoinReadouts(RunFast({Stream.substr(0, k), Stream.substr(k)}, Kind, true, false)),
                Whole);
    }
  }
  EXPECT_GT(Records, 100u); // the streams were not all empty of records
}

} // namespace
