#pragma once
// What a screen test of this suite runs in: the private X server, the windowing layer drawing
// on it while the session lasts, and the leaks of the system libraries the display loads
// ignored meanwhile (the headless tests check the editors' own). xdotool sends real input.

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

class TScreenSession {
public:
  TScreenSession() {
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    if (FX.Running()) FDisplay = std::make_unique<TDisplayScope>(FX.Display());
  }
  bool Running() const { return FX.Running(); }
  const TXvfb& X() const { return FX; }
  void Xdotool(const std::string& Args) const {
    RunCommand("DISPLAY=" + FX.Display() + " xdotool " + Args + " 2>&1");
  }
  // The pointer moved to the screen point and the left button clicked there.
  void ClickAt(int X, int Y) const {
    Xdotool("mousemove " + std::to_string(X) + " " + std::to_string(Y) + " click 1");
  }

private:
  TXvfb FX;
  std::unique_ptr<TDisplayScope> FDisplay;
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler FSystemLibraries;
#endif
};
