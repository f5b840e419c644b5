/*
 * Plays a wave from a given frame to its end, either through an SDL2 audio queue or by a thread
 * that merely waits as long as the sound would last. CreateSoundDevice asks the installed factory
 * first and otherwise gives the SDL device, which hands its plays to a silent one while no audio
 * device can be opened. Both kinds follow the same cycle: Open borrows the wave, Play starts one
 * thread that calls Finished, and Stop wakes and joins that thread. Finished runs on that thread,
 * so it must not call Play, Stop or Close on the same device or destroy it.
 */
#include "platform/media/SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// ---------------------------------------------------------------------------------------------
// Silent device: a thread waits out the remaining duration.
class TSilentSoundDevice : public TSoundDevice {
public:
  ~TSilentSoundDevice() override { Stop(); }

  void Open(const AnsiString&, const TWaveData& Wave) override {
    Stop();
    FWave = &Wave;
  }
  void Play(Cardinal FromFrame, std::function<void()> Finished) override {
    Stop();
    if (!FWave) return;
    // A start beyond the end leaves 0 frames instead of wrapping; the thread then reports the end
    // at once.
    Cardinal frames = FWave->FrameCount() - std::min(FromFrame, FWave->FrameCount());
    auto duration =
        std::chrono::microseconds(uint64_t(frames) * 1000000 / FWave->Format.SamplesPerSec);
    FRate = FWave->Format.SamplesPerSec;
    FTotal = frames;
    FStarted = std::chrono::steady_clock::now();
    FStopped = false;
    FRunning = true;
    FThread = std::thread([this, duration, Finished = std::move(Finished)] {
      std::unique_lock lock(FMutex);
      // The predicate is true only after Stop, so a stopped play leaves without calling Finished
      // and a spurious wake goes on waiting.
      if (FWake.wait_for(lock, duration, [this] { return FStopped; })) return;
      FRunning = false;
      lock.unlock();
      Finished();
    });
  }
  void Stop() override {
    {
      std::lock_guard lock(FMutex);
      if (FRunning) FFrozen = Elapsed();
      FStopped = true;
      FRunning = false;
    }
    FWake.notify_all();
    // Joining waits for a Finished already under way, so the caller must not hold a lock that
    // Finished needs.
    if (FThread.joinable()) FThread.join();
  }
  void Close() override {
    Stop();
    FWave = nullptr;
  }
  Cardinal PlayedFrames() override {
    std::lock_guard lock(FMutex);
    return FRunning ? Elapsed() : (FStopped ? FFrozen : FTotal);
  }

private:
  Cardinal Elapsed() const {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::steady_clock::now() - FStarted)
                  .count();
    // 250000 microseconds at 44100 Hz are 11025 frames; the clock may run past the end, so the
    // count is capped at FTotal.
    uint64_t f = uint64_t(us) * FRate / 1000000;
    return f > FTotal ? FTotal : Cardinal(f);
  }

  const TWaveData* FWave = nullptr;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopped = true, FRunning = false;
  Cardinal FFrozen = 0, FTotal = 0, FRate = 1;
  std::chrono::steady_clock::time_point FStarted;
};

// ---------------------------------------------------------------------------------------------
// SDL2 audio. The audio subsystem is started once for the process; when it cannot start, or a
// device cannot be opened, the players fall back to silence and say so once on stderr.
std::once_flag SdlInitOnce;
bool SdlAudioReady = false;
std::once_flag SilentNoticeOnce;

void NoticeSilent(const char* Why) {
  std::call_once(SilentNoticeOnce, [Why] {
    std::fprintf(stderr, "media: no audio device (%s); sounds are not played\n", Why);
  });
}

bool EnsureSdlAudio() {
  // Runs once even when it fails: after a failed start, later calls answer false without trying
  // again.
  std::call_once(SdlInitOnce, [] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) SdlAudioReady = true;
    else NoticeSilent(SDL_GetError());
  });
  return SdlAudioReady;
}

class TSdlSoundDevice : public TSoundDevice {
public:
  ~TSdlSoundDevice() override { Close(); }

  void Open(const AnsiString& FileName, const TWaveData& Wave) override {
    Close();
    FWave = &Wave;
    FFileName = FileName;
  }

  void Play(Cardinal FromFrame, std::function<void()> Finished) override {
    Stop();
    if (!FWave) return;
    if (!FDevice && !OpenDevice()) {
      // Without a device the same timing is kept by the silent device.
      if (!FSilent) {
        FSilent = CreateSilentSoundDevice();
        FSilent->Open(FFileName, *FWave);
      }
      FSilent->Play(FromFrame, std::move(Finished));
      return;
    }
    const TWaveFormat& wf = FWave->Format;
    FromFrame = std::min(FromFrame, FWave->FrameCount());
    const Byte* src = FWave->Samples.data() + size_t(FromFrame) * wf.BlockAlign();
    size_t srcBytes = FWave->Samples.size() - size_t(FromFrame) * wf.BlockAlign();
    std::vector<Byte> out = Convert(src, srcBytes);
    SDL_ClearQueuedAudio(FDevice);
    FQueuedBytes = out.size();
    FPlayedBase = 0;
    // With nothing to queue (a start at the end) or a failed queueing the watcher still starts,
    // finds the queue empty and reports the end after one buffer.
    if (!out.empty() && SDL_QueueAudio(FDevice, out.data(), Uint32(out.size())) != 0) {
      std::fprintf(stderr, "media: cannot queue audio: %s\n", SDL_GetError());
      FQueuedBytes = 0;
    }
    FStopFlag = false;
    // SDL opens devices paused and Stop pauses them again, so each play has to be released here.
    SDL_PauseAudioDevice(FDevice, 0);
    // An empty queue means the device has taken the last frames into its buffer; they are
    // heard one buffer later, and only then has the play ended.
    auto bufferTime = std::chrono::microseconds(uint64_t(FObtained.samples) * 1000000 /
                                                uint64_t(std::max(FObtained.freq, 1)));
    FWatcher = std::thread([this, bufferTime, Finished = std::move(Finished)] {
      std::unique_lock lock(FMutex);
      while (!FStopFlag) {
        if (SDL_GetQueuedAudioSize(FDevice) == 0) {
          // For 1024 sample frames at 44100 Hz this last wait is about 23 ms; a Stop within it
          // still suppresses Finished.
          if (FWake.wait_for(lock, bufferTime, [this] { return FStopFlag; })) return;
          FStopFlag = true;
          lock.unlock();
          Finished();
          return;
        }
        // SDL gives no signal when the queue runs dry, so it is polled; the wait releases FMutex,
        // which lets Stop set the flag.
        FWake.wait_for(lock, std::chrono::milliseconds(5));
      }
    });
  }

  void Stop() override {
    if (FSilent) FSilent->Stop();
    {
      std::lock_guard lock(FMutex);
      FStopFlag = true;
    }
    FWake.notify_all();
    if (FWatcher.joinable()) FWatcher.join();
    if (FDevice) {
      // Must be read before the queue is cleared, since an emptied queue would count as everything
      // played. Setting FQueuedBytes to 0 then makes PlayedFrames answer this saved count.
      FPlayedBase = PlayedFrames();
      SDL_PauseAudioDevice(FDevice, 1);
      SDL_ClearQueuedAudio(FDevice);
      FQueuedBytes = 0;
    }
  }

  void Close() override {
    Stop();
    if (FDevice) SDL_CloseAudioDevice(FDevice);
    FDevice = 0;
    FSilent.reset();
    FWave = nullptr;
  }

  Cardinal PlayedFrames() override {
    if (FSilent && !FDevice) return FSilent->PlayedFrames();
    if (!FDevice || !FObtained.freq) return 0;
    if (!FQueuedBytes) return FPlayedBase;
    size_t left = SDL_GetQueuedAudioSize(FDevice);
    size_t done = FQueuedBytes > left ? FQueuedBytes - left : 0;
    // With 16-bit stereo at 48000 Hz a device frame is 4 bytes: 192000 bytes done are 48000 device
    // frames, or 22050 frames of a 22050 Hz wave.
    size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(FObtained.format) / 8) * FObtained.channels;
    uint64_t deviceFrames = done / frameBytes;
    // Device frames back to frames of the wave (the device may run at another rate).
    return Cardinal(deviceFrames * FWave->Format.SamplesPerSec / FObtained.freq);
  }

private:
  bool OpenDevice() {
    if (!EnsureSdlAudio()) return false;
    // Zeroed, so the callback stays null; SDL_QueueAudio works only on a device opened without a
    // callback.
    SDL_AudioSpec want{};
    want.freq = int(FWave->Format.SamplesPerSec);
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(FWave->Format.Channels);
    want.samples = 1024;
    FDevice =
        SDL_OpenAudioDevice(nullptr, 0, &want, &FObtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!FDevice) {
      NoticeSilent(SDL_GetError());
      return false;
    }
    return true;
  }

  // The wave's frames in the device's format, rate and channel count.
  std::vector<Byte> Convert(const Byte* Src, size_t Bytes) {
    const TWaveFormat& wf = FWave->Format;
    SDL_AudioFormat srcFormat = wf.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(srcFormat, Uint8(wf.Channels), int(wf.SamplesPerSec), FObtained.format,
                           FObtained.channels, FObtained.freq);
    if (!stream) throw EMCIDeviceError(AnsiString("Cannot convert the sound: ") + SDL_GetError());
    std::vector<Byte> out;
    // The flush pushes out the samples the converter holds back; without it the end of the sound
    // could be missing.
    if (SDL_AudioStreamPut(stream, Src, int(Bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
      out.resize(size_t(SDL_AudioStreamAvailable(stream)));
      int got = SDL_AudioStreamGet(stream, out.data(), int(out.size()));
      out.resize(got > 0 ? size_t(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    return out;
  }

  const TWaveData* FWave = nullptr;
  AnsiString FFileName;
  SDL_AudioDeviceID FDevice = 0;
  SDL_AudioSpec FObtained{};
  size_t FQueuedBytes = 0;
  Cardinal FPlayedBase = 0;
  std::unique_ptr<TSoundDevice> FSilent;
  std::thread FWatcher;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopFlag = true;
};

std::mutex FactoryMutex;
// Built on first use, so a factory can be installed during static initialization; callers hold
// FactoryMutex.
TSoundDeviceFactory& Factory() {
  static TSoundDeviceFactory f;
  return f;
}

} // namespace

std::unique_ptr<TSoundDevice> CreateSilentSoundDevice() {
  return std::make_unique<TSilentSoundDevice>();
}

TSoundDeviceFactory SetSoundDeviceFactory(TSoundDeviceFactory NewFactory) {
  std::lock_guard lock(FactoryMutex);
  TSoundDeviceFactory old = std::move(Factory());
  Factory() = std::move(NewFactory);
  return old;
}

std::unique_ptr<TSoundDevice> CreateSoundDevice() {
  {
    std::lock_guard lock(FactoryMutex);
    // The factory runs with FactoryMutex held, so it must not call CreateSoundDevice or
    // SetSoundDeviceFactory itself.
    if (Factory()) return Factory()();
  }
  return std::make_unique<TSdlSoundDevice>();
}
