// The navigator's default button images: the program's own pictures, drawn here as text art and
// registered as the bitmap resource "CXNAVIGATORBUTTONS" (15 images of 12 by 11 side by side,
// olive where the button shows through).

#include <string>

#include "grid/views/cxNavigator.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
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

// The 15 pictures side by side, 0xAARRGGBB, top row first.
TImageData ButtonsImage() {
  TImageData d;
  d.Width = ImageWidth * NavigatorButtonCount;
  d.Height = ImageHeight;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) {
      uint32_t rgb = 0x808000; // olive
      switch (Art[x / ImageWidth][y][x % ImageWidth]) {
      case '#': rgb = 0x000000; break;
      case 'b': rgb = 0x000080; break;
      case 'r': rgb = 0x800000; break;
      case 'g': rgb = 0x008000; break;
      default: break;
      }
      d.Pixels.push_back(0xFF000000u | rgb);
    }
  return d;
}

// The list lives until the program ends; freed by the last static destructor.
struct TImagesHolder {
  std::unique_ptr<TImageList> List;
};
} // namespace

TCustomImageList* NavigatorImages() {
  static TImagesHolder holder;
  if (!holder.List) {
    // The program's bitmap resource, made by the one reader of it.
    RegisterResource(rtBitmap, "CXNAVIGATORBUTTONS", WriteBmp(ButtonsImage(), 24));
    TBitmap bitmap;
    bitmap.LoadFromResourceName(0, "CXNAVIGATORBUTTONS");
    holder.List = std::make_unique<TImageList>(ImageWidth, ImageHeight);
    holder.List->AddMasked(&bitmap, clOlive);
  }
  return holder.List.get();
}
