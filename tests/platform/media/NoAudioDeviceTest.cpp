// Without an audio device the player keeps working in silence and says so once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/media/MPlayer.h"
#include "tests/platform/media/WaveTestData.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

class TEnded : public TObject {
public:
  void Notified(TObject*) { ++Count; }
  int Count = 0;
};

// Runs in a fresh process (the audio subsystem starts once per process): plays twice on a
// driver that does not exist and exits with the number of notices written to stderr, or 100 +
// the number of plays that did not end.
[[noreturn]] void PlayTwiceWithoutDevice(const std::string& Dir) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string log = Dir + "/stderr.txt";
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 2);
  WriteFileBytes(Dir + "/short.wav", MakeWave({1, 1, 8000, 8}, Ramp8(160))); // 20 ms
  int unfinished = 0;
  for (int round = 0; round < 2; ++round) {
    TMediaPlayer p(nullptr);
    TEnded ended;
    p.SetOnNotify(MakeEvent<&TEnded::Notified>(&ended));
    p.SetFileName(Dir + "/short.wav");
    p.SetNotify(false);
    p.Open();
    p.Play();
    PumpUntil([&] { return ended.Count != 0; });
    if (ended.Count != 1 || p.Position() != p.Length()) ++unfinished;
  }
  std::string text = ReadFileBytes(log);
  int notices = 0;
  for (size_t at = text.find("no audio device"); at != std::string::npos;
       at = text.find("no audio device", at + 1))
    ++notices;
  std::_Exit(unfinished ? 100 + unfinished : notices);
}

TEST(NoAudioDevice, PlaysSilentlyAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  EXPECT_EXIT(PlayTwiceWithoutDevice(dir.Path()), ::testing::ExitedWithCode(1), "");
}

} // namespace
