/*
 * Computes the two atlas bitmaps pixel by pixel instead of loading them. SetPixels walks an atlas,
 * turns each position into a cell number and a position inside that cell, and asks TexturePixel or
 * PatternBit for the colour. Those depend on nothing but their arguments and the constant tables,
 * so the pictures come out the same on each run. Cell numbers count down the columns, and the name
 * tables, the texture looks and the pattern switch all share that numbering.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gdi/Graphics.h"
#include "printing/ui/dxPSFillEffectsAtlas_internal.h"

namespace {

// Read in column order, six names to a column, although the source shows three on a line: "Denim"
// is entry 15, which is column 2, row 3. The order must match Looks.
const char* const TextureNames[dxFEFTextureCols * dxFEFTextureRows] = {
    "Newsprint",      "Green marble",   "Blue tissue paper",
    "Papyrus",        "Water droplets", "Cork",
    "Recycled paper", "White marble",   "Pink marble",
    "Canvas",         "Paper bag",      "Walnut",
    "Parchment",      "Brown marble",   "Purple mesh",
    "Denim",          "Fish fossil",    "Oak",
    "Stationary",     "Granite",        "Bouquet",
    "Woven mat",      "Sand",           "Medium wood"};

// The order must match PatternBit: the first 12 names belong to the percentages, the others to the
// switch cases from 12 to 47.
const char* const PatternNames[dxFEFPatternCols * dxFEFPatternRows] = {"5%",
                                                                       "10%",
                                                                       "20%",
                                                                       "25%",
                                                                       "30%",
                                                                       "40%",
                                                                       "50%",
                                                                       "60%",
                                                                       "70%",
                                                                       "75%",
                                                                       "80%",
                                                                       "90%",
                                                                       "Light downward diagonal",
                                                                       "Light upward diagonal",
                                                                       "Dark downward diagonal",
                                                                       "Dark upward diagonal",
                                                                       "Wide downward diagonal",
                                                                       "Wide upward diagonal",
                                                                       "Light vertical",
                                                                       "Light horizontal",
                                                                       "Narrow vertical",
                                                                       "Narrow horizontal",
                                                                       "Dark vertical",
                                                                       "Dark horizontal",
                                                                       "Dashed downward",
                                                                       "Dashed upward",
                                                                       "Dashed vertical",
                                                                       "Dashed horizontal",
                                                                       "Small confetti",
                                                                       "Large confetti",
                                                                       "Zig zag",
                                                                       "Wave",
                                                                       "Diagonal brick",
                                                                       "Horizontal brick",
                                                                       "Weave",
                                                                       "Plaid",
                                                                       "Divot",
                                                                       "Dottedgrid",
                                                                       "Dotted diamond",
                                                                       "Shingle",
                                                                       "Trellis",
                                                                       "Sphere",
                                                                       "Small grid",
                                                                       "Large grid",
                                                                       "Small checked board",
                                                                       "Large checked board",
                                                                       "Outlined diamond",
                                                                       "Solid diamond"};

// The 8 x 8 ordered-dither thresholds: a pixel of a p% pattern is black when its threshold lies
// below p% of 64.
constexpr int Bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                             {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                             {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                             {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
// One entry for each of the first 12 pattern names, in the same order.
constexpr int Percents[12] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};

// The C++ remainder takes the sign of A, so a plain -1 % 8 would give -1; here it gives 7. N must
// be positive.
int Mod(int A, int N) { return ((A % N) + N) % N; }

// Whether pixel (x, y) of pattern Index is black.
bool PatternBit(int Index, int x, int y) {
  // The table is read without a range check, so x and y must be 0 to 7. For 5% the limit is 5 * 64
  // / 100 = 3, and the thresholds 0, 1 and 2 leave three black pixels in the cell; for 50% the
  // limit is 32.
  if (Index < 12) return Bayer[y][x] < Percents[Index] * 64 / 100;
  // d stays the same along diagonals that fall to the right, u along those that rise to the right.
  // Wrapping both at 8 lets the lines continue from one tile into the next.
  const int d = Mod(x - y, 8), u = Mod(x + y, 8);
  switch (Index) {
  case 12: return d % 4 == 0;
  case 13: return u % 4 == 0;
  // Two neighbouring diagonals out of four make half of the cell black, against a quarter in the
  // light versions.
  case 14: return d % 4 < 2;
  case 15: return u % 4 < 2;
  case 16: return d < 3;
  case 17: return u < 3;
  case 18: return x % 4 == 0;
  case 19: return y % 4 == 0;
  case 20: return x % 2 == 0;
  case 21: return y % 2 == 0;
  case 22: return x % 4 < 2;
  case 23: return y % 4 < 2;
  // Limiting the diagonals to the upper half cuts them into dashes.
  case 24: return d % 4 == 0 && y < 4;
  case 25: return u % 4 == 0 && y < 4;
  // Staggers the dashes: column 0 is black in rows 0 to 3, column 4 in rows 4 to 7. The next case
  // does the same with rows and columns exchanged.
  case 26: return x % 4 == 0 && Mod(y + (x / 4) * 4, 8) < 4;
  case 27: return y % 4 == 0 && Mod(x + (y / 4) * 4, 8) < 4;
  case 28:
    return (x == 1 && y == 1) || (x == 5 && y == 3) || (x == 2 && y == 6) || (x == 6 && y == 7);
  case 29:
    return (x < 2 && y < 2) || (x >= 4 && x < 6 && y >= 4 && y < 6) || (x == 6 && y == 1) ||
           (x == 1 && y == 6);
  // The line falls over columns 0 to 3 and rises again over columns 4 to 7, repeated every four
  // rows.
  case 30: return y % 4 == (x % 8 < 4 ? x % 4 : 3 - x % 4);
  case 31: {
    // The row of the single black pixel in each column; the lower half of the cell stays white.
    constexpr int w[8] = {1, 0, 0, 1, 2, 3, 3, 2};
    return y == w[x];
  }
  case 32: return u == 0 || (d == 4 && u < 4);
  // Rows 0 and 4 are the joints between courses; the upright joint moves from column 0 to column 4
  // in the lower course, which gives the brick offset.
  case 33: return y % 4 == 0 || (x == (y < 4 ? 0 : 4));
  case 34: return (u % 4 == 0 && x % 4 < 2) || (d % 4 == 0 && x % 4 >= 2);
  case 35: return x < 3 || (y < 3 && (x + y) % 2 == 0);
  case 36: return (y == 1 && x >= 2 && x < 5) || (y == 2 && x == 5) || (y == 5 && x == 1);
  case 37: return (x % 4 == 0 && y % 2 == 0) || (y % 4 == 0 && x % 2 == 0);
  case 38: return (u == 0 || d == 0) && x % 2 == 0;
  case 39: return (y == 0 && x < 6) || (x == 6 && y > 0 && y < 4) || (y == 4 && x >= 2 && x < 7);
  case 40: return u % 4 == 0 || d % 4 == 0;
  case 41: {
    // 3.5 is the middle of pixels 0 to 7, so the ring comes out symmetrical.
    const double r = std::hypot(x - 3.5, y - 3.5);
    return r > 2.2 && r < 3.6;
  }
  case 42: return x % 4 == 0 || y % 4 == 0;
  case 43: return x == 0 || y == 0;
  case 44: return ((x / 2) + (y / 2)) % 2 == 0;
  case 45: return ((x / 4) + (y / 4)) % 2 == 0;
  // The sum of the two distances from (4, 4) is constant along a diamond: exactly 4 draws the
  // outline, and up to 3 in the next case fills the inside.
  case 46: return std::abs(x - 4) + std::abs(y - 4) == 4;
  case 47: return std::abs(x - 4) + std::abs(y - 4) <= 3;
  // An index outside the table gives a white cell.
  default: return false;
  }
}

// A small deterministic noise in 0..255.
int Noise(uint32_t Seed, int x, int y) {
  // Unsigned arithmetic wraps by definition, so the same seed and position give the same value
  // everywhere.
  uint32_t h = Seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return int(h & 0xFF);
}

struct TTextureLook {
  uint32_t A, B; // 0xRRGGBB: the ground and the figure
  int Style;     // 0 grain, 1 veins, 2 rings, 3 mesh, 4 fibres, 5 drops
};
// Indexed like TextureNames: entry 1 is "Green marble", drawn with veins.
constexpr TTextureLook Looks[dxFEFTextureCols * dxFEFTextureRows] = {
    {0xD8D8D0, 0x9A9A92, 0}, {0x2E6B48, 0x9CD0AE, 1}, {0xA8C4E8, 0xE4EEFA, 4},
    {0xD8C89A, 0xB09E6A, 4}, {0x5C8AB8, 0xD8ECFA, 5}, {0xB88A56, 0x7A5430, 0},
    {0xC8BFA8, 0x8E8672, 0}, {0xEDEDED, 0xB8B8C0, 1}, {0xE8B8C0, 0xFAE8EA, 1},
    {0xD8D0BC, 0xB0A690, 3}, {0xB89468, 0x94724A, 4}, {0x6A4028, 0x4A2A18, 2},
    {0xF0E2BE, 0xD2BE8E, 4}, {0x7A5034, 0xC8A07C, 1}, {0x6A3C8A, 0xC8A8E0, 3},
    {0x3A5A8C, 0x8CA8D0, 3}, {0xC8B89A, 0x7A6A4E, 5}, {0xC89A60, 0xA07840, 2},
    {0xF4F4EC, 0xB8C8E8, 3}, {0x8A8A8A, 0x3E3E3E, 0}, {0xF0E0E8, 0xC86A8A, 5},
    {0xC8A868, 0x8E7040, 3}, {0xE2CC9A, 0xB8A070, 0}, {0xB07A44, 0x8A5A2C, 2}};

uint32_t Mix(uint32_t A, uint32_t B, int T) { // T in 0..255: A at 0, B at 255
  auto ch = [&](int s) {
    // Signed channels, because the difference may be negative: from 200 to 100 at T = 51 the step
    // is -20 and the result 180. The top byte of the result stays 0; SetPixels adds it.
    const int a = int((A >> s) & 0xFF), b = int((B >> s) & 0xFF);
    return uint32_t(a + (b - a) * T / 255) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

uint32_t TexturePixel(int Index, int x, int y) {
  const TTextureLook& l = Looks[Index];
  // The index goes into the seed so that two textures of the same style do not share their grain.
  const int n = Noise(uint32_t(Index + 1), x, y);
  int t = 0;
  switch (l.Style) {
  case 0: t = n; break;
  case 1: {
    const double v =
        std::sin((x + y * 0.6) * 0.18 + Noise(uint32_t(Index + 7), x / 8, y / 8) / 40.0);
    // Slanted lines where the sine passes near zero become veins. The phase shift is constant
    // within each 8 x 8 block, which breaks the lines up; the ground between them keeps a faint
    // grain of at most 63.
    t = std::abs(v) < 0.18 ? 220 : n / 4;
    break;
  }
  case 2: {
    // Rings around a point below the 64-pixel cell, stretched vertically by the factor 0.35, so
    // that only flat arcs are seen. The sum stays in range: at most 190 from the rings and 63 from
    // the grain.
    const double r = std::hypot(x - 10.0, (y - 80.0) * 0.35);
    t = int(127 + 127 * std::sin(r * 0.9)) * 3 / 4 + n / 4;
    break;
  }
  // Bands two pixels wide every eight pixels, in both directions.
  case 3: t = (x % 8 < 2 || y % 8 < 2) ? 200 + n / 5 : n / 5; break;
  // The first noise value is shared by five pixels in a row, which draws short horizontal streaks;
  // averaging with n roughens them.
  case 4: t = (Noise(uint32_t(Index + 3), x / 5, y) + n) / 2; break;
  case 5: {
    // The centre of the 16-pixel square holding the pixel: x = 20 gives 24. The radius is 4, 5 or
    // 6 for each square, so a drop stays inside its own square.
    const int cx = (x / 16) * 16 + 8, cy = (y / 16) * 16 + 8;
    t = std::hypot(x - cx, y - cy) < 4 + (Noise(uint32_t(Index), x / 16, y / 16) % 3) ? 230 : n / 5;
    break;
  }
  default: break;
  }
  // Mix expects 0 to 255 and would carry into neighbouring channels beyond that.
  return Mix(l.A, l.B, std::clamp(t, 0, 255));
}

void SetPixels(TBitmap* B, uint32_t (*Pixel)(int Cell, int X, int Y), int Cols, int Rows,
               int Size) {
  B->SetPixelFormat(pf24bit);
  B->SetSize(Cols * Size, Rows * Size);
  for (int y = 0; y < Rows * Size; ++y) {
    auto* line = static_cast<uint32_t*>(B->ScanLine(y));
    for (int x = 0; x < Cols * Size; ++x) {
      // In the texture atlas, position (130, 70) gives 2 * 6 + 1 = cell 13, with (2, 6) as the
      // position inside it.
      const int cell = (x / Size) * Rows + y / Size;
      line[x] = 0xFF000000u | Pixel(cell, x % Size, y % Size); // BGRA with red in bits 16-23
    }
  }
}

} // namespace

TBitmap* dxFEFTextureAtlas() {
  // A local static is initialised on the first call, and later calls return the same bitmap. It
  // stays owned here: callers must neither delete nor redraw it.
  static const std::unique_ptr<TBitmap> atlas = [] {
    auto b = std::make_unique<TBitmap>();
    SetPixels(b.get(), &TexturePixel, dxFEFTextureCols, dxFEFTextureRows, dxFEFTextureSize);
    return b;
  }();
  return atlas.get();
}

TBitmap* dxFEFPatternAtlas() {
  static const std::unique_ptr<TBitmap> atlas = [] {
    auto b = std::make_unique<TBitmap>();
    // Exactly black and exactly white: the dialog's RecolorPatterns recognises the two values and
    // replaces them with the chosen colours.
    SetPixels(
        b.get(),
        [](int Cell, int X, int Y) -> uint32_t { return PatternBit(Cell, X, Y) ? 0 : 0xFFFFFF; },
        dxFEFPatternCols, dxFEFPatternRows, dxFEFPatternSize);
    return b;
  }();
  return atlas.get();
}

AnsiString dxFEFTextureName(int Col, int Row) {
  // Only the combined index is checked. The cell (-1, -1) gives -7 and an empty name, but column
  // 0, row 6 gives 6, the first name of column 1; the dialog therefore handles its own-texture row
  // before asking here.
  const int i = Col * dxFEFTextureRows + Row;
  return i >= 0 && i < dxFEFTextureCols * dxFEFTextureRows ? TextureNames[i] : "";
}

AnsiString dxFEFPatternName(int Col, int Row) {
  const int i = Col * dxFEFPatternRows + Row;
  return i >= 0 && i < dxFEFPatternCols * dxFEFPatternRows ? PatternNames[i] : "";
}
