/*
 * Compares what an X server shows with a headless capture by running ImageMagick's command-line
 * tools and reading their output. CompareScreenWithCapture first makes sure the SDL backend is
 * installed, then pumps messages, grabs the window's rectangle and counts differing pixels until
 * the result matches or the attempts run out.
 */
#include "tests/support/ScreenCompare.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/user/UserBackend.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

// The count arrives on stderr, hence the 2>&1. Output that does not start with a digit gives -1,
// so a failed run is not taken for zero differences, and Said still gets the text.
double DifferingPixels(const std::string& PngA, const std::string& PngB, std::string* Said) {
  std::string cmd = "compare -metric AE -fuzz 10% '" + PngA + "' '" + PngB + "' null: 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[256] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, pipe);
  pclose(pipe);
  std::string said(buf, n);
  if (Said) *Said = said;
  if (said.empty() || !std::isdigit(static_cast<unsigned char>(said[0]))) return -1;
  return std::atof(said.c_str());
}

TScreenDiff CompareScreenWithCapture(const TXvfb& X, const TRect& Where,
                                     const std::string& HeadlessPng) {
  TScreenDiff d;
  // The limit grows with the window's area.
  d.Allowed = GalleryTolerance * Where.Width() * Where.Height();
  if (std::string(UserBackend().Name()) != "SDL2") {
    AnsiString error;
    std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
    if (!backend) {
      d.Said = "the SDL2 backend did not start: " + error;
      return d;
    }
    SetUserBackend(std::move(backend));
  }
  TempDir dir;
  const std::string screen = dir.File("screen.png");
  // A 300 by 200 window at (10, 20) gives 300x200+10+20.
  const std::string crop = std::to_string(Where.Width()) + "x" + std::to_string(Where.Height()) +
                           "+" + std::to_string(Where.Left) + "+" + std::to_string(Where.Top);
  // Each attempt pumps for 250 ms before the grab, so pending paints can reach the server. A
  // window that never matches takes at least two seconds, and the last attempt's difference is
  // returned.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until) {
      PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RunCommand("import -display " + X.Display() + " -window root -crop " + crop + " +repage '" +
               screen + "' 2>&1");
    d.Differing = DifferingPixels(HeadlessPng, screen, &d.Said);
    if (d.Matches()) break;
  }
  return d;
}

std::string ScreenPixel(const std::string& Display, TPoint Where) {
  const std::string said = RunCommand("import -display " + Display + " -window root -crop 1x1+" +
                                      std::to_string(Where.X) + "+" + std::to_string(Where.Y) +
                                      " -depth 8 txt:- 2>/dev/null");
  // A header line, then "0,0: (r,g,b)  #RRGGBB  srgb(...)".
  const size_t at = said.find("  #");
  // Skipping the two spaces leaves the seven characters of #RRGGBB; when the marker is not found,
  // the whole output is returned instead.
  return at == std::string::npos ? said : said.substr(at + 2, 7);
}
