// JPEG pictures are only as large as their data can hold: a header that claims a huge picture
// over a few hundred bytes is refused before the pixels are allocated, while real pictures of
// that size decode however small their coding.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "tests/support/TestSupport.h"

namespace {
std::string Fixture(const std::string& Name) {
  std::string s = ReadFileBytes("data/" + Name);
  if (s.empty()) ADD_FAILURE() << "missing fixture " << Name;
  return s;
}

// Jpg with its frame header claiming Width x Height.
std::string Relabelled(std::string Jpg, int Width, int Height) {
  for (size_t i = 2; i + 9 <= Jpg.size();) {
    auto at = [&](size_t k) { return Byte(Jpg[k]); };
    if (at(i) != 0xFF) break;
    if (at(i + 1) >= 0xC0 && at(i + 1) <= 0xC2) {
      Jpg[i + 5] = char(Height >> 8);
      Jpg[i + 6] = char(Height);
      Jpg[i + 7] = char(Width >> 8);
      Jpg[i + 8] = char(Width);
      return Jpg;
    }
    i += 2 + (size_t(at(i + 2)) << 8 | at(i + 3));
  }
  ADD_FAILURE() << "no frame header";
  return Jpg;
}

TEST(JpegSize, HeadersClaimingMoreThanTheDataHoldsAreRefused) {
  std::string photo = Fixture("photo.jpg"), plain = Fixture("plain8192_arith.jpg");
  ASSERT_GT(photo.size(), 400u);
  ASSERT_GT(plain.size(), 10u);
  struct Case {
    const char* What;
    std::string Data;
  };
  const Case cases[] = {
      {"Huffman-coded, complete", Relabelled(photo, 8192, 8192)},
      {"Huffman-coded, cut short", Relabelled(photo, 8192, 8192).substr(0, 400)},
      {"arithmetic-coded, cut inside its coded data", plain.substr(0, plain.size() - 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_THROW(ReadJpeg(c.Data), EInvalidGraphic);
  }
}

TEST(JpegSize, RealPicturesDecodeHoweverSmallTheirCoding) {
  struct Case {
    const char* File;
    int Side;
  };
  // 8192 x 8192 in 125 bytes; 2048 x 2048 at two bits a block, the least Huffman coding takes.
  for (const Case& c : {Case{"plain8192_arith.jpg", 8192}, Case{"plain2048.jpg", 2048}}) {
    SCOPED_TRACE(c.File);
    TImageData d = ReadJpeg(Fixture(c.File));
    ASSERT_EQ(d.Width, c.Side);
    ASSERT_EQ(d.Height, c.Side);
    EXPECT_TRUE(
        std::all_of(d.Pixels.begin(), d.Pixels.end(), [](uint32_t P) { return P == 0xFF808080u; }));
  }
}

TEST(JpegSize, ACutPictureTheDataCanHoldStillDecodes) {
  // The decoder fills in the part that is missing, as it always did.
  std::string photo = Fixture("photo.jpg");
  TImageData cut = ReadJpeg(photo.substr(0, photo.size() - 150));
  EXPECT_EQ(cut.Width, 36);
  EXPECT_EQ(cut.Height, 20);
}

} // namespace
