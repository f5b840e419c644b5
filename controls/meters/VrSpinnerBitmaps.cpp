// The arrow bitmaps of the spinner, drawn here and registered as bitmap resources.
//
// Each strip holds three pictures: disabled (grey), normal (green outline, lime inside) and
// pressed (all green, one pixel down and right). The palette recolours green and lime; the
// background is the strip's transparent colour (its bottom-left pixel).

#include <memory>
#include <string>

#include "controls/meters/VrSpinner.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {

// '#' outline, 'o' inside, '.' background. 21 x 16.
const char* const UpArrow[] = {
    ".....................", //
    ".....................", //
    "..........#..........", //
    ".........#o#.........", //
    "........#ooo#........", //
    ".......#ooooo#.......", //
    "......#ooooooo#......", //
    ".....#ooooooooo#.....", //
    "....#ooooooooooo#....", //
    "...#ooooooooooooo#...", //
    "..#ooooooooooooooo#..", //
    "..#################..", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
};

// 17 x 21.
const char* const LeftArrow[] = {
    ".................", //
    "............#....", //
    "...........##....", //
    "..........#o#....", //
    ".........#oo#....", //
    "........#ooo#....", //
    ".......#oooo#....", //
    "......#ooooo#....", //
    ".....#oooooo#....", //
    "....#ooooooo#....", //
    "...#oooooooo#....", //
    "....#ooooooo#....", //
    ".....#oooooo#....", //
    "......#ooooo#....", //
    ".......#oooo#....", //
    "........#ooo#....", //
    ".........#oo#....", //
    "..........#o#....", //
    "...........##....", //
    "............#....", //
    ".................", //
};

constexpr TColor Background = clFuchsia;

struct TPictureColours {
  TColor Outline, Inside;
  int Shift; // pixels down and right
};
const TPictureColours Pictures[3] = {
    {clGray, clSilver, 0}, // disabled
    {clGreen, clLime, 0},  // normal
    {clGreen, clGreen, 1}, // pressed
};

// The shape's pixel at (X, Y), the arrow mirrored as asked.
char ShapeAt(const char* const* Shape, int W, int H, int X, int Y, bool FlipX, bool FlipY) {
  if (X < 0 || Y < 0 || X >= W || Y >= H) return '.';
  return Shape[FlipY ? H - 1 - Y : Y][FlipX ? W - 1 - X : X];
}

std::string StripBytes(const char* const* Shape, int W, int H, bool FlipX, bool FlipY) {
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(3 * W, H);
  TCanvas* c = strip.Canvas();
  c->Brush()->SetColor(Background);
  c->FillRect(TRect(0, 0, 3 * W, H));
  for (int p = 0; p < 3; ++p) {
    const TPictureColours& colours = Pictures[p];
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const char s = ShapeAt(Shape, W, H, x - colours.Shift, y - colours.Shift, FlipX, FlipY);
        if (s == '#') c->SetPixels(p * W + x, y, colours.Outline);
        else if (s == 'o') c->SetPixels(p * W + x, y, colours.Inside);
      }
  }
  TMemoryStream out;
  strip.SaveToStream(&out);
  return std::string(static_cast<const char*>(out.Memory()), size_t(out.Size()));
}

} // namespace

void RegisterArrowBitmaps() {
  static bool done = false;
  if (done) return;
  done = true;
  const struct {
    const char* Name;
    const char* const* Shape;
    int W, H;
    bool FlipX, FlipY;
  } strips[] = {
      {"ARROWS_UP", UpArrow, 21, 16, false, false},
      {"ARROWS_DOWN", UpArrow, 21, 16, false, true},
      {"ARROWS_LEFT", LeftArrow, 17, 21, false, false},
      {"ARROWS_RIGHT", LeftArrow, 17, 21, true, false},
  };
  for (const auto& s : strips)
    RegisterResource(rtBitmap, s.Name, StripBytes(s.Shape, s.W, s.H, s.FlipX, s.FlipY));
}
