#pragma once
// The output behind the media player. One device object serves one player: it is opened with
// the player's wave, plays from a frame to the end, and reports the end from its own thread.
// The default factory gives an SDL2 audio device, or a silent one that keeps the same timing
// when no audio device can be opened; tests install their own factory.

#include <functional>
#include <memory>

#include "platform/media/WaveFile.h"

class TSoundDevice {
public:
  virtual ~TSoundDevice() = default;

  // The player opened FileName; Wave stays alive and unchanged until Close.
  virtual void Open(const AnsiString& FileName, const TWaveData& Wave) = 0;
  // Plays from FromFrame to the end. Finished runs once on a thread of the device when the last
  // frame has been played; never after Stop, Close or the destructor have returned.
  virtual void Play(Cardinal FromFrame, std::function<void()> Finished) = 0;
  // Stops playing; the frames played so far stay counted by PlayedFrames.
  virtual void Stop() = 0;
  virtual void Close() = 0;
  // Frames played since the last Play (0 before any).
  virtual Cardinal PlayedFrames() = 0;
};

using TSoundDeviceFactory = std::function<std::unique_ptr<TSoundDevice>()>;

// Replaces the factory the players use for the devices they create from now on, answering the
// previous one. An empty factory restores the default (SDL2, silent without a device).
TSoundDeviceFactory SetSoundDeviceFactory(TSoundDeviceFactory Factory);
std::unique_ptr<TSoundDevice> CreateSoundDevice();

// A device that plays nothing but keeps the timing of the wave on the steady clock.
std::unique_ptr<TSoundDevice> CreateSilentSoundDevice();
