/*
 * Turns the bytes of a wave file into a format and whole sample frames, and converts between
 * frames and milliseconds. LoadWaveFile reads the file into memory up to a size limit and hands it
 * to ParseWave, which walks the chunks until it has met the format and then the data. What
 * ParseWave refuses leaves as an EMCIDeviceError, to which LoadWaveFile adds the file name.
 */
#include "platform/media/WaveFile.h"

#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

IMPLEMENT_CLASS(EMCIDeviceError, Exception)

namespace {

uint32_t Le32(const Byte* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
uint16_t Le16(const Byte* P) { return uint16_t(P[0] | P[1] << 8); }

[[noreturn]] void Refuse(const char* What) {
  throw EMCIDeviceError(AnsiString("Invalid wave file: ") + What);
}

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

} // namespace

Cardinal TWaveData::LengthMs() const {
  if (!Format.SamplesPerSec) return 0;
  // Rounds down, so going back through FrameAtMs may land earlier: 1000 frames at 44100 Hz are 22
  // ms, and 22 ms is frame 970.
  return Cardinal(uint64_t(FrameCount()) * 1000 / Format.SamplesPerSec);
}

Cardinal TWaveData::FrameAtMs(Cardinal Ms) const {
  uint64_t f = uint64_t(Ms) * Format.SamplesPerSec / 1000;
  return f > FrameCount() ? FrameCount() : Cardinal(f);
}

TWaveData ParseWave(const Byte* Data, size_t Size) {
  if (Size < 12) Refuse("shorter than a RIFF header");
  if (std::memcmp(Data, "RIFF", 4) != 0 || std::memcmp(Data + 8, "WAVE", 4) != 0)
    Refuse("not a RIFF/WAVE file");
  // The RIFF size bounds the chunks; a larger claim than the file holds is cut to the file,
  // since many writers leave it stale, but no chunk may run past what is really there.
  size_t end = Size;
  // The RIFF size leaves out the first 8 bytes of the file; the sum is 64-bit so that a claim near
  // 4 GB does not wrap.
  uint64_t riffEnd = uint64_t(Le32(Data + 4)) + 8;
  if (riffEnd < end) end = size_t(riffEnd);

  bool haveFormat = false;
  TWaveData wave;
  size_t pos = 12;
  while (pos + 8 <= end) {
    const Byte* chunk = Data + pos;
    uint32_t chunkSize = Le32(chunk + 4);
    size_t body = pos + 8;
    // The loop condition keeps body within end, so this subtraction cannot wrap, as body +
    // chunkSize could where size_t has 32 bits.
    if (chunkSize > end - body) {
      if (std::memcmp(chunk, "data", 4) == 0) Refuse("data chunk runs past the end of the file");
      Refuse("chunk runs past the end of the file");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (haveFormat) Refuse("second format chunk");
      if (chunkSize < 16) Refuse("format chunk too short");
      const Byte* f = Data + body;
      uint16_t tag = Le16(f);
      if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format GUID's first two bytes hold the real format tag.
        if (chunkSize < 40) Refuse("extensible format chunk too short");
        tag = Le16(f + 24);
      }
      if (tag != WAVE_FORMAT_PCM) Refuse("not uncompressed PCM");
      TWaveFormat fmt;
      fmt.Channels = Le16(f + 2);
      fmt.SamplesPerSec = Le32(f + 4);
      uint16_t blockAlign = Le16(f + 12);
      fmt.BitsPerSample = Le16(f + 14);
      if (fmt.Channels < 1 || fmt.Channels > 8) Refuse("channel count outside 1..8");
      if (fmt.BitsPerSample != 8 && fmt.BitsPerSample != 16)
        Refuse("sample size is not 8 or 16 bits");
      if (fmt.SamplesPerSec < 1000 || fmt.SamplesPerSec > 384000)
        Refuse("sample rate outside 1000..384000 Hz");
      // 16-bit stereo must state 4. After these checks BlockAlign is 1 to 16, so the remainder
      // taken for the data chunk never divides by zero.
      if (blockAlign != fmt.BlockAlign()) Refuse("block alignment does not match the format");
      wave.Format = fmt;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) Refuse("data chunk before the format chunk");
      // A chunk of 10 bytes with 4-byte frames keeps 8.
      size_t usable = chunkSize - chunkSize % wave.Format.BlockAlign();
      wave.Samples.assign(Data + body, Data + body + usable);
      return wave;
    }
    // Chunks are padded to an even size; the pad byte may be missing after the last one.
    size_t next = body + chunkSize + (chunkSize & 1);
    // A 5-byte chunk at 12 has its body at 20 and its successor at 26; a sum that wrapped would
    // move backwards and ends the walk.
    if (next <= pos) break;
    pos = next;
  }
  if (!haveFormat) Refuse("no format chunk");
  Refuse("no data chunk");
}

TWaveData LoadWaveFile(const AnsiString& FileName) {
  std::string path = Cp1254ToUtf8(ToUnixPath(FileName));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    throw EMCIDeviceError("Cannot open \"" + FileName +
                          "\": " + Utf8ToCp1254(std::strerror(errno)));
  std::vector<Byte> bytes;
  Byte buf[16384];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before appending, so a file of exactly the limit passes and bytes never holds more
    // than that.
    if (bytes.size() + n > MaxWaveFileSize) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), buf, buf + n);
  }
  bool readError = std::ferror(f);
  // Saved before fclose, which may change errno.
  int err = errno;
  std::fclose(f);
  if (readError)
    throw EMCIDeviceError("Cannot read \"" + FileName + "\": " + Utf8ToCp1254(std::strerror(err)));
  if (tooLarge) throw EMCIDeviceError("\"" + FileName + "\" is too large for a wave file");
  try {
    return ParseWave(bytes.data(), bytes.size());
  } catch (EMCIDeviceError& e) {
    e.SetMessage(e.Message() + " (\"" + FileName + "\")");
    throw;
  }
}
