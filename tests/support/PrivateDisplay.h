#pragma once
// What the screen tests share: a private X server with the SDL backend for the length of a
// test, xdotool on it (clicks at a control's point, typing, keys), and the check that the server
// shows a window as its headless capture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// A private X server with the SDL backend for the length of a test.
class TPrivateDisplay {
public:
  TPrivateDisplay() : TPrivateDisplay(640, 480) {}
  TPrivateDisplay(int Width, int Height) : X(Width, Height) {}
  TXvfb X;
  // The whole start of a screen test, called as
  //   if (!screen.Start("; nothing is typed on a display")) return;
  // The server and the programs the test runs against it (xdotool unless others are named) are
  // checked, the leak checker ignores the system libraries' allocations from here on, and the
  // windowing layer draws on the server. False when the test is to end: skipped, with the reason
  // and then Skipped, when the server or a program is not to be had; failed when the backend
  // does not start on a running server.
  bool Start(const std::string& Skipped = "",
             std::initializer_list<const char*> Programs = {"xdotool"}) {
    if (!Prepare(Skipped, Programs)) return false;
    std::string why;
    if (StartBackend(why)) return true;
    Fail("the SDL backend did not start: " + why);
    return false;
  }
  // As Start, but with the process's display only: the backend comes up at the first
  // comparison with the screen (CompareScreenWithCapture), which announces the windows already
  // shown headless.
  bool StartDisplayOnly(const std::string& Skipped = "",
                        std::initializer_list<const char*> Programs = {"xdotool"}) {
    if (!Prepare(Skipped, Programs)) return false;
    OpenDisplay();
    return true;
  }
  ~TPrivateDisplay() {
    if (Display) SetUserBackend(nullptr);
  }
  void Xdo(const std::string& Args) {
    RunCommand("DISPLAY=" + X.Display() + " xdotool " + Args + " 2>&1");
  }
  // The pointer moved to the screen point and the left button clicked there.
  void ClickAt(TPoint Screen) {
    Xdo("mousemove " + std::to_string(Screen.X) + " " + std::to_string(Screen.Y) + " click 1");
  }
  // A click at a point of a control's client area (any class with ClientToScreen).
  template <class TControlClass> void ClickAt(const TControlClass* Control, TPoint Client) {
    ClickAt(Control->ClientToScreen(Client));
  }
  // Text typed as keystrokes, and key names (xdotool's) pressed, 30 ms apart.
  void Type(const std::string& Text) { Xdo("type --delay 30 '" + Text + "'"); }
  void Keys(const std::string& Names) { Xdo("key --delay 30 " + Names); }
  // The window's capture against what the X server shows where it is; Settle, when given, runs
  // first (the test's message pump), so that the screen shows what the last input did.
  void ExpectShowsCapture(HWND Wnd, const char* When, const std::function<void()>& Settle = {}) {
    if (Settle) Settle();
    TRect where;
    GetWindowRect(Wnd, &where);
    TempDir dir;
    const std::string capture = dir.File("window.png");
    ASSERT_TRUE(CaptureWindowToPng(Wnd, capture)) << When;
    const TScreenDiff d = CompareScreenWithCapture(X, where, capture);
    ASSERT_GE(d.Differing, 0) << When << ": compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << When << ": " << d.Said;
  }

private:
  // The server and the programs there, else the test skipped; then the system libraries' leaks
  // ignored. SDL and the X libraries it loads keep allocations they never free: the leak checker
  // ignores what is allocated from here until the display ends (the headless tests check the
  // controls' own), so the libraries' first allocations in the backend's start are covered.
  bool Prepare(const std::string& Skipped, std::initializer_list<const char*> Programs) {
    std::string why;
    if (!X.Running()) why = "Xvfb could not start";
    for (const char* p : Programs)
      if (why.empty() && RunCommand(std::string("command -v ") + p).empty())
        why = std::string(p) + " is not installed";
    if (!why.empty()) return Skip(why + Skipped), false;
#ifdef __SANITIZE_ADDRESS__
    if (!SystemLibraries) SystemLibraries = std::make_unique<__lsan::ScopedDisabler>();
#endif
    return true;
  }
  // The process's display set to the server.
  void OpenDisplay() {
    // The window's own X framebuffer, not one through the GL library: the GL drivers keep
    // dynamic thread-local storage that the leak checker misreads at exit.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    if (!Display) Display = std::make_unique<TDisplayScope>(X.Display());
  }
  // The windowing layer drawing on the server; false with the backend's reason.
  bool StartBackend(std::string& Why) {
    OpenDisplay();
    AnsiString error;
    std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
    if (!backend) return Why = error.c_str(), false;
    SetUserBackend(std::move(backend));
    return true;
  }
  // The skip and the failure as the test's own (the macros return from these, not the test).
  static void Skip(const std::string& Why) { GTEST_SKIP() << Why; }
  static void Fail(const std::string& Why) { FAIL() << Why; }

#ifdef __SANITIZE_ADDRESS__
  // Declared first so that it ends last, after the backend and the display scope.
  std::unique_ptr<__lsan::ScopedDisabler> SystemLibraries;
#endif
  std::unique_ptr<TDisplayScope> Display;
};
