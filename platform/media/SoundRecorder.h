#pragma once
// A recording stand-in for the sound output, for tests of the callers of the media player:
// while a TSoundRecorder exists, every player created afterwards plays into it. It logs each
// Open, Play, Stop and Close with the clock's tick (a manual clock in tests) and ends plays when
// the test says so, or when their duration has passed on the clock (FinishDue).

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/SoundDevice.h"

struct TSoundEvent {
  UInt64 Tick = 0;        // GetTickCount64 at the call
  AnsiString Action;      // "Open", "Play", "Stop", "Close"
  AnsiString FileName;    // of the open wave
  Cardinal FromFrame = 0; // Play: the first frame played
};

class TSoundRecorder {
public:
  TSoundRecorder();
  ~TSoundRecorder();
  TSoundRecorder(const TSoundRecorder&) = delete;
  TSoundRecorder& operator=(const TSoundRecorder&) = delete;

  std::vector<TSoundEvent> Events() const;
  // The actions alone, joined by spaces ("Open Play Stop Close").
  AnsiString Actions() const;
  void ClearEvents();
  // Plays in progress.
  size_t Playing() const;
  // Ends every play in progress as if its last frame had been played; answers how many.
  size_t FinishAll();
  // Ends the plays whose remaining duration has passed on the clock.
  size_t FinishDue();

private:
  class TDevice;
  friend class TDevice;
  void Log(const TSoundEvent& E);
  size_t FinishEach(const std::vector<TDevice*>& Due);

  mutable std::mutex FMutex;
  std::vector<TSoundEvent> FEvents;
  std::vector<TDevice*> FDevices;
  TSoundDeviceFactory FPrevious;
};
