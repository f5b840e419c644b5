// The library's start-up: its classes registered for stored descriptions, and its hand cursor
// installed as a screen cursor.

#include <vector>

#include "controls/meters/VrBlotter.h"
#include "controls/meters/VrButtons.h"
#include "controls/meters/VrControls.h"
#include "controls/meters/VrMeter.h"
#include "controls/meters/VrScrollText.h"
#include "controls/meters/VrSpinner.h"
#include "controls/meters/VrThreads.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/user/WinUser.h"

namespace {

// The pointing hand, 17 x 20: '#' black outline, '.' white, ' ' transparent; the tip of the
// index finger is the hot spot.
const char* const HandPicture[] = {
    "     ##          ", //
    "    #..#         ", //
    "    #..#         ", //
    "    #..#         ", //
    "    #..#         ", //
    "    #..###       ", //
    "    #..#..###    ", //
    "    #..#..#..##  ", //
    "    #..#..#..#.# ", //
    "### #..#..#..#..#", //
    "#..##........#..#", //
    "#...#...........#", //
    " #..............#", //
    "  #.............#", //
    "  #............# ", //
    "   #...........# ", //
    "   #..........#  ", //
    "    #.........#  ", //
    "    #.........#  ", //
    "    ###########  ", //
};
// Both must match HandPicture: each row is read for HandWidth characters, and the pixel buffer has
// to hold HandWidth x HandHeight entries, 340 here.
constexpr int HandWidth = 17, HandHeight = 20;
const TPoint HandHotSpot(5, 0);

void InstallHandCursor() {
  // Without a Screen there is nowhere to install the cursor; the caller still goes on to register
  // the classes.
  if (!Screen) return;
  std::vector<uint32_t> pixels;
  pixels.reserve(size_t(HandWidth) * HandHeight);
  // Rows run from top to bottom, one 32-bit value a pixel with opacity in the top byte, so blanks
  // become fully transparent.
  for (const char* row : HandPicture)
    for (int x = 0; x < HandWidth; ++x)
      pixels.push_back(row[x] == '#' ? 0xFF000000u : row[x] == '.' ? 0xFFFFFFFFu : 0x00000000u);
  // If creation fails, the cursor table is left as it was.
  if (HCURSOR c = CreateCursorFromPixels(HandWidth, HandHeight, pixels.data(), HandHotSpot))
    Screen->SetCursors(crVrHandPoint, c);
}

} // namespace

void RegisterMetersClasses() {
  // A plain flag is enough because the library runs on the GUI thread only.
  static bool done = false;
  if (done) return;
  done = true;
  InstallHandCursor();
  // A class of the library that is to be read from stored forms needs an entry here.
  RegisterClasses({TTimer::StaticClass(), TVrMeter::StaticClass(), TVrTimer::StaticClass(),
                   TVrShadowButton::StaticClass(), TVrPowerButton::StaticClass(),
                   TVrScrollText::StaticClass(), TVrBlotter::StaticClass(),
                   TVrSpinner::StaticClass()});
}
