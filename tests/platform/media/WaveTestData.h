/*
 * Images are assembled from the inside out: chunks are plain strings, Riff wraps them, and
 * MakeWave joins the usual format and data pair. Fields and declared sizes can be set wrong to
 * make malformed input.
 */
#pragma once
// Builds wave images for the media tests.

#include <cstdint>
#include <string>
#include <vector>

struct TWaveSpec {
  uint16_t FormatTag = 1;
  uint16_t Channels = 1;
  uint32_t Rate = 8000;
  uint16_t Bits = 16;
  int BlockAlignDelta = 0; // added to the correct block alignment
  uint32_t FormatChunkSize = 16;
};

// Low byte first: 8000 (0x1F40) in two bytes becomes 40 1F, and bits above the width are dropped.
inline void PutLe(std::string& S, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) S.push_back(char((V >> (8 * i)) & 0xFF));
}

inline std::string FormatChunk(const TWaveSpec& W) {
  std::string s = "fmt ";
  PutLe(s, W.FormatChunkSize, 4);
  PutLe(s, W.FormatTag, 2);
  PutLe(s, W.Channels, 2);
  PutLe(s, W.Rate, 4);
  // 16-bit stereo gives 2 * 2 = 4. A delta also changes the byte rate below.
  uint32_t align = uint32_t(W.Channels * (W.Bits / 8) + W.BlockAlignDelta);
  PutLe(s, W.Rate * align, 4);
  PutLe(s, align, 2);
  PutLe(s, W.Bits, 2);
  s.append(W.FormatChunkSize > 16 ? W.FormatChunkSize - 16 : 0, '\0');
  return s;
}

inline std::string DataChunk(const std::string& Samples, uint32_t DeclaredSize) {
  std::string s = "data";
  PutLe(s, DeclaredSize, 4);
  return s + Samples;
}

inline std::string Riff(const std::string& Chunks) {
  std::string s = "RIFF";
  // Counts "WAVE" and the chunks, not the 8 bytes before them.
  PutLe(s, uint32_t(Chunks.size() + 4), 4);
  return s + "WAVE" + Chunks;
}

inline std::string MakeWave(const TWaveSpec& W, const std::string& Samples) {
  return Riff(FormatChunk(W) + DataChunk(Samples, uint32_t(Samples.size())));
}

// Samples of a ramp that is never silent: 16-bit values or 8-bit unsigned values.
inline std::string Ramp16(int Frames, int Channels) {
  std::string s;
  for (int i = 0; i < Frames * Channels; ++i)
    PutLe(s, uint16_t(int16_t(1000 + (i * 37) % 20000)), 2);
  return s;
}
inline std::string Ramp8(int Frames) {
  std::string s;
  // Values stay within 10 to 109, below 128, the silent level of unsigned 8-bit samples.
  for (int i = 0; i < Frames; ++i) s.push_back(char(10 + (i * 7) % 100));
  return s;
}
