// The navigator's default button images: the program's own pictures, drawn here as text art and
// registered as the bitmap resource "CXNAVIGATORBUTTONS" (15 images of 12 by 11 side by side,
// olive where the button shows through).

#include <string>

#include "grid/views/cxNavigator.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"

namespace {
constexpr int ImageWidth = 12;
constexpr int ImageHeight = 11;

// '.' olive (transparent), '#' black, 'b' navy, 'r' maroon, 'g' green.
// clang-format off
const char* const Art[NavigatorButtonCount][ImageHeight] = {
    // First
    {"............", "............", "..##.....#..", "..##....##..", "..##...###..", "..##..####..",
     "..##...###..", "..##....##..", "..##.....#..", "............", "............"},
    // Prior page
    {"............", "............", ".....#....#.", "....##...##.", "...###..###.", "..####.####.",
     "...###..###.", "....##...##.", ".....#....#.", "............", "............"},
    // Prior
    {"............", "............", ".......#....", "......##....", ".....###....", "....####....",
     ".....###....", "......##....", ".......#....", "............", "............"},
    // Next
    {"............", "............", "....#.......", "....##......", "....###.....", "....####....",
     "....###.....", "....##......", "....#.......", "............", "............"},
    // Next page
    {"............", "............", ".#....#.....", ".##...##....", ".###..###...", ".####.####..",
     ".###..###...", ".##...##....", ".#....#.....", "............", "............"},
    // Last
    {"............", "............", "..#.....##..", "..##....##..", "..###...##..", "..####..##..",
     "..###...##..", "..##....##..", "..#.....##..", "............", "............"},
    // Insert
    {"............", "............", ".....##.....", ".....##.....", "..########..", "..########..",
     ".....##.....", ".....##.....", "............", "............", "............"},
    // Delete
    {"............", "............", "............", "............", "..########..", "..########..",
     "............", "............", "............", "............", "............"},
    // Edit
    {"............", "............", "............", ".....##.....", "....####....", "...######...",
     "..########..", ".##########.", "............", "............", "............"},
    // Post
    {"............", "..........g.", ".........gg.", "........ggg.", ".g.....ggg..", ".gg...ggg...",
     ".ggg.ggg....", "..ggggg.....", "...ggg......", "....g.......", "............"},
    // Cancel
    {"............", ".rr......rr.", "..rr....rr..", "...rr..rr...", "....rrrr....", ".....rr.....",
     "....rrrr....", "...rr..rr...", "..rr....rr..", ".rr......rr.", "............"},
    // Refresh
    {"............", "....#####...", "...##...##.#", "..##.....###", "..#.....####", "..#.........",
     "..#.......#.", "..##.....##.", "...##...##..", "....#####...", "............"},
    // Save bookmark
    {"............", ".bbbbbb.....", ".bbbbbb..#..", ".bbbbbb..#..", ".bbbbbb#####", ".bbbbbb..#..",
     ".bbbbbb..#..", ".bbbbbb.....", ".bb..bb.....", ".b....b.....", "............"},
    // Go to bookmark
    {"............", ".bbbbbb.....", ".bbbbbb..#..", ".bbbbbb..##.", ".bbbbbb#####", ".bbbbbb..##.",
     ".bbbbbb..#..", ".bbbbbb.....", ".bb..bb.....", ".b....b.....", "............"},
    // Filter
    {"............", ".##########.", "..########..", "...######...", "....####....", ".....##.....",
     ".....##.....", ".....##.....", ".....##.....", "............", "............"},
};
// clang-format on

void PutLE(std::string& S, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) S += char((V >> (8 * i)) & 0xFF);
}

// A 24-bit BMP file of the 15 pictures side by side.
std::string ButtonsBmp() {
  const int w = ImageWidth * NavigatorButtonCount, h = ImageHeight;
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string pixels;
  for (int y = h - 1; y >= 0; --y) { // bottom-up
    std::string row;
    for (int x = 0; x < w; ++x) {
      uint32_t rgb = 0x808000; // olive
      switch (Art[x / ImageWidth][y][x % ImageWidth]) {
      case '#': rgb = 0x000000; break;
      case 'b': rgb = 0x000080; break;
      case 'r': rgb = 0x800000; break;
      case 'g': rgb = 0x008000; break;
      default: break;
      }
      PutLE(row, rgb, 3); // blue, green, red
    }
    row.resize(size_t(stride), '\0');
    pixels += row;
  }
  const uint32_t offset = 14 + 40;
  std::string s = "BM";
  PutLE(s, offset + uint32_t(pixels.size()), 4);
  PutLE(s, 0, 4);
  PutLE(s, offset, 4);
  PutLE(s, 40, 4);
  PutLE(s, uint32_t(w), 4);
  PutLE(s, uint32_t(h), 4);
  PutLE(s, 1, 2);
  PutLE(s, 24, 2);
  PutLE(s, 0, 4); // BI_RGB
  PutLE(s, uint32_t(pixels.size()), 4);
  PutLE(s, 0, 4);
  PutLE(s, 0, 4);
  PutLE(s, 0, 4);
  PutLE(s, 0, 4);
  return s + pixels;
}

const bool ButtonsResourceRegistered = [] {
  RegisterResource(rtBitmap, "CXNAVIGATORBUTTONS", ButtonsBmp());
  return true;
}();

// The list lives until the program ends; freed by the last static destructor.
struct TImagesHolder {
  std::unique_ptr<TImageList> List;
};
} // namespace

TCustomImageList* NavigatorImages() {
  static TImagesHolder holder;
  if (!holder.List) {
    (void)ButtonsResourceRegistered;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(0, "CXNAVIGATORBUTTONS");
    holder.List = std::make_unique<TImageList>(ImageWidth, ImageHeight);
    holder.List->AddMasked(&bitmap, clOlive);
  }
  return holder.List.get();
}
