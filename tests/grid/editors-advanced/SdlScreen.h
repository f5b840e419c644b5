#pragma once
// A screen test's display: the private X server, the SDL windowing layer drawing on it while
// the object lives (the headless layer put back afterwards), real clicks through xdotool, and
// the screen compared with the window's own capture. The leaks of the system libraries the
// display loads are ignored meanwhile.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/user/UserBackend.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

class TSdlScreen {
public:
  TSdlScreen() : FX(640, 480) {}
  ~TSdlScreen() {
    if (FStarted) SetUserBackend(nullptr);
  }
  // Empty when the display runs with the SDL layer on it; otherwise why it does not (a reason
  // to skip when the server or xdotool is missing, Error set when SDL failed).
  std::string Start(bool& Error) {
    Error = false;
    if (!FX.Running()) return "Xvfb could not start";
    if (RunCommand("command -v xdotool").empty()) return "xdotool is not installed";
    FDisplay = std::make_unique<TDisplayScope>(FX.Display());
    AnsiString error;
    std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
    if (!backend) {
      Error = true;
      return error;
    }
    SetUserBackend(std::move(backend));
    FStarted = true;
    return {};
  }
  // The pointer moved to client point P of C and the left button clicked there.
  void Click(TControl* C, TPoint P) const {
    const TPoint s = C->ClientToScreen(P);
    RunCommand("DISPLAY=" + FX.Display() + " xdotool mousemove " + std::to_string(s.X) + " " +
               std::to_string(s.Y) + " click 1 2>&1");
  }
  // The screen under the window shows what the window's capture holds.
  void ExpectAsCaptured(HWND Wnd, const char* Step) const {
    SCOPED_TRACE(Step);
    TRect r;
    GetWindowRect(Wnd, &r);
    const std::string shot = FDir.File("step.png");
    ASSERT_TRUE(CaptureWindowToPng(Wnd, shot));
    const TScreenDiff d = CompareScreenWithCapture(FX, r, shot);
    ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << d.Said;
  }

private:
  TXvfb FX;
  std::unique_ptr<TDisplayScope> FDisplay;
  TempDir FDir;
#ifdef __SANITIZE_ADDRESS__
  // SDL and the X libraries it loads keep allocations they never free.
  __lsan::ScopedDisabler FSystemLibraries;
#endif
  bool FStarted = false;
};
