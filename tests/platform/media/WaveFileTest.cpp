/*
 * Checks the wave parser and its file loader against small images built in memory. Most tests send
 * bytes from the builders in WaveTestData.h through Parse, then compare the format, samples, frame
 * count or time conversions with what went in. Malformed images must raise EMCIDeviceError with a
 * message that tells the cause. The last test goes through real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include "platform/media/WaveFile.h"
#include "tests/platform/media/WaveTestData.h"
#include "tests/support/TestSupport.h"

namespace {

TWaveData Parse(const std::string& Bytes) {
  return ParseWave(reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size());
}

TEST(WaveFile, ReadsPcmFormatsAndSamples) {
  struct Case {
    const char* Name;
    TWaveSpec Spec;
    std::string Samples;
  };
  const Case cases[] = {
      {"16-bit mono", {1, 1, 8000, 16}, Ramp16(100, 1)},
      {"16-bit stereo", {1, 2, 44100, 16}, Ramp16(50, 2)},
      {"8-bit mono", {1, 1, 11025, 8}, Ramp8(77)},
      {"extensible 16-bit", {0xFFFE, 2, 22050, 16, 0, 40}, Ramp16(10, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes;
    // MakeWave returns a finished image, so the extensible case builds its format chunk apart and
    // patches it before wrapping.
    if (c.Spec.FormatTag == 0xFFFE) {
      std::string fmt = FormatChunk(c.Spec);
      // The chunk id and size take 8 bytes, and the sub-format starts 24 bytes into the body,
      // where FormatChunk left zeros.
      fmt[8 + 24] = 1; // sub-format GUID: PCM
      bytes = Riff(fmt + DataChunk(c.Samples, uint32_t(c.Samples.size())));
    } else {
      bytes = MakeWave(c.Spec, c.Samples);
    }
    TWaveData w = Parse(bytes);
    EXPECT_EQ(w.Format.Channels, c.Spec.Channels);
    EXPECT_EQ(w.Format.SamplesPerSec, c.Spec.Rate);
    EXPECT_EQ(w.Format.BitsPerSample, c.Spec.Bits);
    EXPECT_EQ(std::string(w.Samples.begin(), w.Samples.end()), c.Samples);
  }
}

TEST(WaveFile, SkipsUnknownChunksAndPadding) {
  TWaveSpec format;
  std::string odd = "LIST";
  // The size counts the three letters but not the pad byte. A reader that advanced by 3 alone
  // would take the pad for the start of the next chunk id.
  PutLe(odd, 3, 4);
  odd += "abc";
  odd += '\0'; // pad byte of an odd-sized chunk
  std::string samples = Ramp16(20, 1);
  TWaveData w =
      Parse(Riff(odd + FormatChunk(format) + odd + DataChunk(samples, uint32_t(samples.size()))));
  EXPECT_EQ(w.FrameCount(), 20u);
}

TEST(WaveFile, LengthAndPositionsInMilliseconds) {
  TWaveData w = Parse(MakeWave({1, 2, 8000, 16}, Ramp16(12000, 2))); // 1.5 s
  EXPECT_EQ(w.LengthMs(), 1500u);
  // 500 ms at 8000 frames per second is 4000 frames; the channel count plays no part.
  EXPECT_EQ(w.FrameAtMs(500), 4000u);
  EXPECT_EQ(w.FrameAtMs(99999), 12000u); // clipped to the end
}

TEST(WaveFile, DropsTrailingPartialFrame) {
  // Ten frames of 4 bytes plus these 2 make a data chunk of 42 bytes, of which 40 may remain.
  std::string samples = Ramp16(10, 2) + "xy"; // half a stereo frame too many
  TWaveData w = Parse(MakeWave({1, 2, 8000, 16}, samples));
  EXPECT_EQ(w.FrameCount(), 10u);
  EXPECT_EQ(w.Samples.size(), 40u);
}

TEST(WaveFile, RefusesMalformedImages) {
  std::string good = MakeWave({}, Ramp16(10, 1));
  std::string samples = Ramp16(10, 1);
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Expected; // part of the message
  };
  // Declares 1000 bytes where only 20 follow.
  std::string truncatedData = Riff(FormatChunk({}) + DataChunk(samples, 1000));
  std::string shortFmt = good;
  // Offset 16 comes after "RIFF", the file size, "WAVE" and "fmt ", four bytes each, so this is
  // the low byte of the chunk size.
  shortFmt[16] = 14; // format chunk size below 16
  const Case cases[] = {
      {"empty", "", "shorter than a RIFF header"},
      {"not RIFF", "RIFX" + good.substr(4), "not a RIFF/WAVE file"},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "not a RIFF/WAVE file"},
      {"compressed", MakeWave({2, 1, 8000, 16}, samples), "not uncompressed PCM"},
      {"24-bit", MakeWave({1, 1, 8000, 24}, samples), "not 8 or 16 bits"},
      {"no channels", MakeWave({1, 0, 8000, 16}, samples), "channel count"},
      {"rate zero", MakeWave({1, 1, 0, 16}, samples), "sample rate"},
      {"bad block align", MakeWave({1, 1, 8000, 16, 2}, samples), "block alignment"},
      {"format chunk short", shortFmt, "chunk"},
      {"data before format", Riff(DataChunk(samples, uint32_t(samples.size())) + FormatChunk({})),
       "data chunk before the format chunk"},
      {"no data", Riff(FormatChunk({})), "no data chunk"},
      {"no format", Riff(""), "no format chunk"},
      {"data past the end", truncatedData, "data chunk runs past the end"},
      {"cut inside the format", good.substr(0, 30), "chunk runs past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      Parse(c.Bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EMCIDeviceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
    }
  }
}

TEST(WaveFile, LoadReportsMissingFileAndBackslashPaths) {
  TempDir dir;
  EXPECT_THROW(LoadWaveFile(dir.File("none.wav")), EMCIDeviceError);
  WriteFileBytes(dir.File("horn.wav"), MakeWave({}, Ramp16(8, 1)));
  EXPECT_EQ(LoadWaveFile(dir.Path() + "\\horn.wav").FrameCount(), 8u);
  WriteFileBytes(dir.File("bad.wav"), "RIFF");
  try {
    LoadWaveFile(dir.File("bad.wav"));
    ADD_FAILURE() << "accepted";
  } catch (const EMCIDeviceError& e) {
    // The parser is given bytes only, so the loader has to put the file name into the message.
    EXPECT_NE(std::string(e.what()).find("bad.wav"), std::string::npos) << e.what();
  }
}

} // namespace
