/*
 * Checks the conversions between stored text and values: hexadecimal text and bytes, Boolean
 * words, and bracketed name lists that stand for bit sets. Tables of cases run through one
 * conversion at a time, with the input shown beside a failure. The set tests share one name list,
 * in which a name's position is its bit number. One hexadecimal test takes its expected texts from
 * a Python process, so it needs a shell, python3 and a writable /tmp.
 */
#include "grid/views/cxStorage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(HexTextTest, TextsGiveTheirBytes) {
  struct Case {
    const char* Text;
    Bytes Expected;
  } cases[] = {
      {"", {}},
      {"0aFf", {0x0A, 0xFF}},
      {"00", {0x00}},
      // Stored forms rely on the odd trailing character being ignored.
      {"ABC", {0xAB}},
      {"7", {}},
      {"0123456789abcdefABCDEF",
       {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(HexTextToBuffer(c.Text), c.Expected);
  }
}

TEST(HexTextTest, ANonDigitRaisesWithAnEmptyMessage) {
  // The explicit length keeps the embedded zero character and the C after it. Cut at the zero, the
  // text would be the valid pair "AB" and nothing would be raised.
  const AnsiString texts[] = {"0G", "G0", " 1", "1 ", "0x10", "AB-C", AnsiString("AB\0C", 4)};
  for (const AnsiString& text : texts) {
    SCOPED_TRACE(text);
    try {
      HexTextToBuffer(text);
      ADD_FAILURE() << "no exception";
    } catch (const EcxHexStringConvertError& e) {
      EXPECT_EQ(e.Message(), "");
    }
  }
  // The odd trailing character is not read at all, so it is not checked either.
  EXPECT_EQ(HexTextToBuffer("00Z"), Bytes{0x00});
}

TEST(HexTextTest, BytesGiveUppercasePairs) {
  EXPECT_EQ(BufferToHexText({}), "");
  EXPECT_EQ(BufferToHexText({0x0A, 0xFF, 0x00, 0x9c}), "0AFF009C");
}

// Python's binascii is the outside judge: every text of random bytes, in both letter cases,
// must read back as the bytes binascii reads from it, and the bytes must write as binascii
// writes them.
TEST(HexTextTest, AgreesWithPythonBinascii) {
  std::mt19937 rng(46);
  std::vector<Bytes> buffers;
  for (int n = 0; n < 40; ++n) {
    // Lengths run from 0 to 23 bytes, so a text has at most 46 digits and an answer fits the
    // 256-character line buffer below with its line end.
    Bytes b(rng() % 24);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    buffers.push_back(b);
  }
  std::string script =
      "import binascii,sys\nfor line in sys.stdin.read().split():\n"
      "    t=line[1:]\n"
      "    print(binascii.hexlify(binascii.unhexlify(t)).decode().upper())\n";
  char path[] = "/tmp/hexjudgeXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::vector<AnsiString> texts;
  {
    FILE* f = fdopen(fd, "w");
    for (size_t i = 0; i < buffers.size(); ++i) {
      AnsiString t = BufferToHexText(buffers[i]);
      // Every second text is lowered, so the reader meets both letter cases while the expected
      // answer stays uppercase.
      if (i % 2)
        for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      texts.push_back(t);
      // The leading x keeps the line of an empty buffer from being blank. The script's split()
      // would drop a blank line, and each later answer would be compared with the wrong buffer;
      // the script cuts the x off again with line[1:].
      std::fprintf(f, "x%s\n", t.c_str());
    }
    // Closing writes out what is still buffered, which must happen before Python reads the file.
    std::fclose(f);
  }
  // The script is passed in single quotes, so it must not contain a single quote itself.
  const std::string cmd = "python3 -c '" + script + "' < " + path;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[256];
  for (size_t i = 0; i < buffers.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
    // fgets keeps the line end. For an empty buffer the line is nothing but that, and stripping it
    // leaves the empty text.
    AnsiString judged(line);
    while (!judged.empty() && (judged.back() == '\n' || judged.back() == '\r')) judged.pop_back();
    EXPECT_EQ(BufferToHexText(HexTextToBuffer(texts[i])), judged);
    EXPECT_EQ(BufferToHexText(buffers[i]), judged);
  }
  EXPECT_EQ(pclose(p), 0);
  std::remove(path);
}

TEST(BooleanTextTest, OnlyTrueAndFalseInAnyCase) {
  for (const char* t : {"true", "True", "TRUE", "tRuE"}) EXPECT_TRUE(TextToBoolean(t)) << t;
  for (const char* t : {"false", "FALSE", "False"}) EXPECT_FALSE(TextToBoolean(t)) << t;
  // Blanks are not trimmed, and an empty text raises instead of counting as false.
  for (const char* t : {"yes", "", "1", " true", "TRUE "})
    EXPECT_THROW(TextToBoolean(t), EPropertyConvertError) << t;
}

// The position gives the bit: a is 1, b is 2 and c is 4, so 0b101 reads "[a,c]".
const TcxEnumNames ABC = {"a", "b", "c"};

TEST(SetTextTest, SetsGiveBracketedNames) {
  struct Case {
    uint8_t Set;
    const char* Text;
  } cases[] = {{0, "[]"}, {0b101, "[a,c]"}, {0b111, "[a,b,c]"}, {0b010, "[b]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(SetToText(&c.Set, 1, ABC), c.Text);
  }
  const uint32_t wide = 0x80000001u;
  TcxEnumNames many;
  for (int i = 0; i < 32; ++i) many.push_back("v" + std::to_string(i));
  EXPECT_EQ(SetToText(&wide, 4, many), "[v0,v31]");
}

TEST(SetTextTest, AMemberWithoutANameOrAWideSetRaises) {
  // Bit 3 is one past c, the last name, which has bit 2.
  const uint8_t beyond = 0b1000;
  EXPECT_THROW(SetToText(&beyond, 1, ABC), EPropertyConvertError);
  // A set of more than 32 members does not fit the set word: refused, not cut to its first
  // four bytes.
  const uint8_t wide[8] = {1, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_THROW(SetToText(wide, sizeof wide, ABC), EPropertyConvertError);
  uint8_t out[8] = {};
  EXPECT_THROW(TextToSet("[a]", out, sizeof out, ABC), EPropertyConvertError);
}

TEST(SetTextTest, TextsGiveSets) {
  struct Case {
    const char* Text;
    uint8_t Expected;
  } cases[] = {
      {"[a,c]", 0b101}, {"[A, c]", 0b001}, // " c" with its blank names nothing
      {"[]", 0},        {"[C,B,a]", 0b111}, {"[x,b]", 0b010}, {"[a,a]", 0b001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // Starting with all bits set shows that the old value is replaced: "[]" must bring 0xFF down
    // to 0.
    uint8_t set = 0xFF;
    TextToSet(c.Text, &set, 1, ABC);
    EXPECT_EQ(set, c.Expected);
  }
  // Only the set's own bytes are written.
  uint8_t two[3] = {0xEE, 0xEE, 0xEE};
  TextToSet("[b]", two, 2, ABC);
  EXPECT_EQ(two[0], 0b010);
  EXPECT_EQ(two[1], 0);
  EXPECT_EQ(two[2], 0xEE);
}

TEST(SetTextTest, TextsWithoutBracketsRaise) {
  for (const char* t : {"a,c", "", "[", "]", "[a", "a]"}) {
    SCOPED_TRACE(t);
    uint8_t set = 0x55;
    EXPECT_THROW(TextToSet(t, &set, 1, ABC), EPropertyConvertError);
    EXPECT_EQ(set, 0x55);
  }
}

TEST(EnumNameTest, FirstMatchRegardlessOfCase) {
  EXPECT_EQ(FindEnumName("B", ABC), 1);
  EXPECT_EQ(FindEnumName("c", ABC), 2);
  EXPECT_EQ(FindEnumName("d", ABC), -1);
  EXPECT_EQ(FindEnumName(" a", ABC), -1);
  // The second name matches exactly, yet the first wins because it matches too once case is
  // ignored.
  EXPECT_EQ(FindEnumName("x", {"X", "x"}), 0);
}

} // namespace
