/*
 * Imitates the sound output by logging calls instead of playing. The recorder installs a factory
 * whose devices register themselves in FDevices, log their calls and measure progress with
 * GetTickCount64. No thread is started: a play reaches its end only when FinishAll or FinishDue
 * picks its device under the lock and FinishEach runs the report on the calling thread with the
 * lock released. Each device points back to its recorder, so the recorder must outlive them.
 */
#include "platform/media/SoundRecorder.h"

#include <algorithm>

#include "platform/rtl/Clock.h"

class TSoundRecorder::TDevice : public TSoundDevice {
public:
  explicit TDevice(TSoundRecorder* Owner) : FOwner(Owner) {
    std::lock_guard lock(FOwner->FMutex);
    FOwner->FDevices.push_back(this);
  }
  ~TDevice() override {
    std::lock_guard lock(FOwner->FMutex);
    std::erase(FOwner->FDevices, this);
  }

  void Open(const AnsiString& FileName, const TWaveData& Wave) override {
    FWave = &Wave;
    FFileName = FileName;
    FPlaying = false;
    FOwner->Log({GetTickCount64(), "Open", FileName, 0});
  }
  void Play(Cardinal FromFrame, std::function<void()> Finished) override {
    FFrom = std::min(FromFrame, FWave ? FWave->FrameCount() : 0);
    FStart = GetTickCount64();
    // A Play over one still running replaces its report, and the earlier Finished never runs.
    FFinished = std::move(Finished);
    FPlaying = true;
    FOwner->Log({FStart, "Play", FFileName, FFrom});
  }
  void Stop() override {
    if (FPlaying) FStopped = Elapsed();
    FPlaying = false;
    FOwner->Log({GetTickCount64(), "Stop", FFileName, 0});
  }
  void Close() override {
    FPlaying = false;
    FOwner->Log({GetTickCount64(), "Close", FFileName, 0});
    FWave = nullptr;
  }
  Cardinal PlayedFrames() override { return FPlaying ? Elapsed() : FStopped; }

  bool Playing() const { return FPlaying; }
  bool Due() const { return FPlaying && Elapsed() >= Remaining(); }
  // Runs the end report outside the recorder's lock: it may re-enter the player.
  void Finish() {
    FPlaying = false;
    FStopped = Remaining();
    // Moved out first: the report may start a new play, which sets FFinished, or free this device,
    // so no member is touched after the call.
    auto done = std::move(FFinished);
    if (done) done();
  }

private:
  Cardinal Remaining() const { return FWave ? FWave->FrameCount() - FFrom : 0; }
  Cardinal Elapsed() const {
    if (!FWave) return 0;
    // At 44100 Hz, 500 ms give 500 * 44100 / 1000 = 22050 frames, so a play of 22050 frames
    // becomes due at 500 ms.
    UInt64 f = (GetTickCount64() - FStart) * FWave->Format.SamplesPerSec / 1000;
    return f > Remaining() ? Remaining() : Cardinal(f);
  }

  TSoundRecorder* FOwner;
  const TWaveData* FWave = nullptr;
  AnsiString FFileName;
  Cardinal FFrom = 0, FStopped = 0;
  UInt64 FStart = 0;
  bool FPlaying = false;
  std::function<void()> FFinished;
};

TSoundRecorder::TSoundRecorder() {
  FPrevious = SetSoundDeviceFactory([this] { return std::make_unique<TDevice>(this); });
}

// Recorders that overlap must end in reverse order of creation, or the factory put back belongs to
// one already gone.
TSoundRecorder::~TSoundRecorder() { SetSoundDeviceFactory(std::move(FPrevious)); }

void TSoundRecorder::Log(const TSoundEvent& E) {
  std::lock_guard lock(FMutex);
  FEvents.push_back(E);
}

std::vector<TSoundEvent> TSoundRecorder::Events() const {
  std::lock_guard lock(FMutex);
  return FEvents;
}

AnsiString TSoundRecorder::Actions() const {
  std::lock_guard lock(FMutex);
  AnsiString s;
  for (const auto& e : FEvents) s += (s.empty() ? "" : " ") + e.Action;
  return s;
}

void TSoundRecorder::ClearEvents() {
  std::lock_guard lock(FMutex);
  FEvents.clear();
}

size_t TSoundRecorder::Playing() const {
  std::lock_guard lock(FMutex);
  size_t n = 0;
  for (TDevice* d : FDevices) n += d->Playing();
  return n;
}

size_t TSoundRecorder::FinishAll() {
  std::vector<TDevice*> due;
  {
    std::lock_guard lock(FMutex);
    for (TDevice* d : FDevices)
      if (d->Playing()) due.push_back(d);
  }
  return FinishEach(due);
}

size_t TSoundRecorder::FinishDue() {
  std::vector<TDevice*> due;
  {
    std::lock_guard lock(FMutex);
    for (TDevice* d : FDevices)
      if (d->Due()) due.push_back(d);
  }
  return FinishEach(due);
}

// A report may free a player and its device: each one is looked up again before its turn.
size_t TSoundRecorder::FinishEach(const std::vector<TDevice*>& Due) {
  size_t n = 0;
  for (TDevice* d : Due) {
    {
      std::lock_guard lock(FMutex);
      // Only the address is compared, as the device may have been freed; one that has gone is
      // skipped and not counted.
      if (std::find(FDevices.begin(), FDevices.end(), d) == FDevices.end()) continue;
    }
    d->Finish();
    ++n;
  }
  return n;
}
