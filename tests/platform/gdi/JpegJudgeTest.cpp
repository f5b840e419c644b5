// The JPEG reader against libjpeg-turbo's own djpeg over pictures of every common kind, made by
// cjpeg and ImageMagick at test time from one source: the decoded pixels must be equal.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/GraphicsCodecs.h"
#include "tests/support/TestSupport.h"

namespace {

// A 37 x 23 source (odd sizes exercise the partial blocks of subsampled components): colour
// bands over a ramp.
std::string SourcePpm() {
  const int w = 37, h = 23;
  std::string s = "P6\n37 23\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s += char((x * 7 + y * 3) & 255);
      s += char((y * 11) & 255);
      s += char(x < w / 2 ? 200 : (x * y) & 255);
    }
  return s;
}

// djpeg's output as 0xAARRGGBB pixels: P6 (RGB) or P5 (grey, three equal channels).
std::vector<uint32_t> NetpbmPixels(const std::string& P, int* W, int* H) {
  int maxval = 0, consumed = 0;
  char kind = 0;
  if (std::sscanf(P.c_str(), "P%c %d %d %d%n", &kind, W, H, &maxval, &consumed) != 4) return {};
  std::vector<uint32_t> px;
  size_t at = size_t(consumed) + 1;
  const size_t n = size_t(*W) * size_t(*H), step = kind == '6' ? 3 : 1;
  if (P.size() < at + n * step) return {};
  for (size_t i = 0; i < n; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(P.data() + at + i * step);
    uint32_t r = p[0], g = step == 3 ? p[1] : p[0], b = step == 3 ? p[2] : p[0];
    px.push_back(0xFF000000u | r << 16 | g << 8 | b);
  }
  return px;
}

TEST(JpegJudge, EveryKindDecodesAsDjpeg) {
  TempDir tmp;
  WriteFileBytes(tmp.File("src.ppm"), SourcePpm());
  struct Case {
    const char* Name;
    const char* Command; // %s: source, %s: output
  };
  const Case cases[] = {
      {"baseline 4:2:0", "cjpeg -quality 80 -sample 2x2 -outfile %2$s %1$s"},
      {"baseline 4:4:4", "cjpeg -quality 90 -sample 1x1 -outfile %2$s %1$s"},
      {"progressive", "cjpeg -progressive -outfile %2$s %1$s"},
      {"grayscale", "cjpeg -grayscale -outfile %2$s %1$s"},
      {"optimised, restarts", "cjpeg -optimize -restart 1 -outfile %2$s %1$s"},
      {"ImageMagick 4:2:2 progressive",
       "convert %1$s -sampling-factor 2x1 -interlace JPEG -quality 75 %2$s"},
      {"ImageMagick 4:4:4", "convert %1$s -sampling-factor 1x1 -quality 95 %2$s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string jpg = tmp.File("p.jpg"), ppm = tmp.File("p.ppm");
    char cmd[512];
    std::snprintf(cmd, sizeof cmd, c.Command, tmp.File("src.ppm").c_str(), jpg.c_str());
    ASSERT_EQ(std::system(cmd), 0) << cmd;
    ASSERT_EQ(std::system(("djpeg -ppm -outfile " + ppm + " " + jpg).c_str()), 0);
    int w = 0, h = 0;
    std::vector<uint32_t> expected = NetpbmPixels(ReadFileBytes(ppm), &w, &h);
    ASSERT_EQ(expected.size(), size_t(37 * 23));
    TImageData ours = ReadJpeg(ReadFileBytes(jpg));
    EXPECT_EQ(ours.Width, w);
    EXPECT_EQ(ours.Height, h);
    EXPECT_TRUE(ours.Pixels == expected);
  }
}

} // namespace
