#pragma once
// What the editors' screen tests share: a private X server with the SDL backend for the length
// of a test, xdotool on it, and the check that the server shows a window as its capture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

// A private X server with the SDL backend for the length of a test.
class TPrivateDisplay {
public:
  TPrivateDisplay() : X(640, 480) {}
  TXvfb X;
  // False with the reason when the server, xdotool or the backend is not to be had.
  bool Start(std::string& Why) {
    if (!X.Running()) return Why = "Xvfb could not start", false;
    if (RunCommand("command -v xdotool").empty()) return Why = "xdotool is not installed", false;
    // The window's own X framebuffer, not one through the GL library: the GL drivers keep
    // dynamic thread-local storage that the leak checker misreads at exit.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    Display = std::make_unique<TDisplayScope>(X.Display());
    AnsiString error;
    std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
    if (!backend) return Why = error.c_str(), false;
    SetUserBackend(std::move(backend));
    return true;
  }
  ~TPrivateDisplay() {
    if (Display) SetUserBackend(nullptr);
  }
  void Xdo(const std::string& Args) {
    RunCommand("DISPLAY=" + X.Display() + " xdotool " + Args + " 2>&1");
  }
  // The window's capture against what the X server shows where it is.
  void ExpectShowsCapture(HWND Wnd, const char* When) {
    TRect where;
    GetWindowRect(Wnd, &where);
    TempDir dir;
    const std::string capture = dir.File("window.png");
    ASSERT_TRUE(CaptureWindowToPng(Wnd, capture));
    const TScreenDiff d = CompareScreenWithCapture(X, where, capture);
    ASSERT_GE(d.Differing, 0) << When << ": compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << When << ": " << d.Said;
  }

private:
  std::unique_ptr<TDisplayScope> Display;
};
