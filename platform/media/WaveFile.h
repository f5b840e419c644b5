#pragma once
// RIFF/WAVE reader for uncompressed PCM sound (8-bit unsigned, 16-bit signed little-endian).
// Every count in the file is checked against the bytes that are really there; a file this
// reader cannot play is refused with EMCIDeviceError naming what is wrong.

#include <cstddef>
#include <vector>

#include "platform/rtl/Exceptions.h"

// Raised by the media player and the wave reader for a device or file that cannot be used.
DECLARE_EXCEPTION(EMCIDeviceError, Exception)

struct TWaveFormat {
  Word Channels = 0;       // 1..8
  DWORD SamplesPerSec = 0; // frames per second
  Word BitsPerSample = 0;  // 8 (unsigned) or 16 (signed little-endian)

  // Bytes of one frame (one sample of every channel).
  Cardinal BlockAlign() const { return Cardinal(Channels) * (BitsPerSample / 8); }
  bool operator==(const TWaveFormat&) const = default;
};

struct TWaveData {
  TWaveFormat Format;
  std::vector<Byte> Samples; // whole frames only, as stored in the file

  Cardinal FrameCount() const {
    return Format.BlockAlign() ? Cardinal(Samples.size() / Format.BlockAlign()) : 0;
  }
  // Length in milliseconds, rounded down.
  Cardinal LengthMs() const;
  // Frame at a position in milliseconds, clipped to the frame count.
  Cardinal FrameAtMs(Cardinal Ms) const;
};

// Largest wave file the reader accepts; a notification sound is far below it.
constexpr size_t MaxWaveFileSize = 64u << 20;

// Parses a whole RIFF/WAVE image. Raises EMCIDeviceError for anything but PCM 8/16-bit with a
// sane format chunk and a data chunk inside the image. A trailing partial frame is dropped.
TWaveData ParseWave(const Byte* Data, size_t Size);

// Reads and parses a file (name in Windows-1254). A missing, unreadable, oversized or malformed
// file raises EMCIDeviceError.
TWaveData LoadWaveFile(const AnsiString& FileName);
