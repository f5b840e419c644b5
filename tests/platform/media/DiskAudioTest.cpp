// The real output path: SDL's disk driver writes what the device plays to a file, and sox, which
// nobody here wrote, says what the wave's samples are in the device's format.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/MPlayer.h"
#include "tests/platform/media/WaveTestData.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

class TDone : public TObject {
public:
  void Notified(TObject*) { Done = true; }
  bool Done = false;
};

std::vector<int16_t> Samples16(const std::string& Raw) {
  std::vector<int16_t> v(Raw.size() / 2);
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = int16_t(uint8_t(Raw[2 * i]) | uint8_t(Raw[2 * i + 1]) << 8);
  return v;
}

TEST(DiskAudio, WrittenSamplesMatchTheWave) {
  struct Case {
    const char* Name;
    TWaveSpec Spec;
    std::string Samples;
    int Tolerance; // 8-bit samples scale to 16 bits by slightly different factors
  };
  const Case cases[] = {
      {"16-bit mono", {1, 1, 8000, 16}, Ramp16(1200, 1), 0},
      {"16-bit stereo", {1, 2, 11025, 16}, Ramp16(900, 2), 0},
      {"8-bit mono", {1, 1, 8000, 8}, Ramp8(1000), 2},
  };
  TempDir dir;
  std::string out = dir.File("device.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string wav = dir.File("in.wav"), expected = dir.File("expected.raw");
    WriteFileBytes(wav, MakeWave(c.Spec, c.Samples));
    std::string cmd = "sox '" + wav + "' -t raw -e signed-integer -b 16 -L '" + expected + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    TMediaPlayer player(nullptr);
    TDone done;
    player.SetOnNotify(MakeEvent<&TDone::Notified>(&done));
    player.SetFileName(wav);
    player.SetNotify(false);
    player.Open();
    player.Play();
    ASSERT_TRUE(PumpUntil([&] { return done.Done; })) << "the end of the play was not reported";
    EXPECT_EQ(player.NotifyValue(), nvSuccessful);
    EXPECT_EQ(player.Position(), player.Length());
    player.Close(); // the device writes its last buffer and closes the file

    std::vector<int16_t> want = Samples16(ReadFileBytes(expected));
    std::vector<int16_t> got = Samples16(ReadFileBytes(out));
    ASSERT_FALSE(want.empty());
    // The device plays silence before and after the wave.
    size_t start = 0;
    while (start < got.size() && got[start] == 0) ++start;
    start -= start % c.Spec.Channels;
    ASSERT_GE(got.size(), start + want.size()) << "fewer samples written than the wave holds";
    size_t mismatches = 0;
    for (size_t i = 0; i < want.size(); ++i)
      if (std::abs(got[start + i] - want[i]) > c.Tolerance) ++mismatches;
    EXPECT_EQ(mismatches, 0u);
    for (size_t i = start + want.size(); i < got.size(); ++i)
      if (got[i] != 0) {
        ADD_FAILURE() << "sound after the wave at sample " << i;
        break;
      }
  }
}

} // namespace
