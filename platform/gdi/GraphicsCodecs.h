#pragma once
// Image codecs of the drawing layer: decoded images as 32-bit pixels and the readers and writers
// of BMP, ICO, PNG and JPEG data. Every reader bounds sizes and counts by the data it has and
// throws EInvalidGraphic for data it cannot read.

#include <string>
#include <vector>

#include "platform/rtl/System.h"

// Pixels 0xAARRGGBB, top row first. Alpha is 0xFF unless HasAlpha.
struct TImageData {
  int Width = 0, Height = 0;
  int BitsPerPixel = 32; // what the source had (1, 4, 8, 16, 24, 32)
  bool HasAlpha = false;
  std::vector<uint32_t> Pixels;
  // Icons: the AND mask, true = transparent. Empty when there is none.
  std::vector<bool> Mask;
};

// Images larger than this many pixels are refused (a corrupt header must not allocate gigabytes).
constexpr int64_t MaxImagePixels = int64_t(1) << 26;

TImageData ReadBmp(const std::string& Data);
// BitsPerPixel 1 (black/white by luminance), 24 or 32.
std::string WriteBmp(const TImageData& Image, int BitsPerPixel);

// The images of an ICO file (each with its mask), largest first; together at most MaxImagePixels
// (directory entries may all point at the same data).
std::vector<TImageData> ReadIco(const std::string& Data);
std::string WriteIco(const std::vector<TImageData>& Images);

std::string WritePng(const TImageData& Image);

TImageData ReadJpeg(const std::string& Data);
std::string WriteJpeg(const TImageData& Image, int Quality);

bool LooksLikeBmp(const std::string& Data);
bool LooksLikeIco(const std::string& Data);
bool LooksLikeJpeg(const std::string& Data);
