#pragma once
// The grid suite's fixture for the private X server: xdotool input at points of controls,
// screen pixels, and the screen compared with the headless capture of the form.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// A screen test's first line: the test skips, saying why, when the private X server (and, for
// SKIP_WITHOUT_SCREEN(WithSqlite), the sqlite3 program that judges what the grid shows) cannot
// be had; else the test runs on the server until it ends.
#define SKIP_WITHOUT_SCREEN(...)                                                                   \
  if (const std::string cannot = StartScreen(__VA_ARGS__); !cannot.empty()) GTEST_SKIP() << cannot

class GridXTest : public GridTest {
protected:
  std::string Display;
  static constexpr bool WithSqlite = true;
  // Starts the private X server and points the test at it for the rest of the test: empty when
  // it can show the grid there (and, with ASqlite, sqlite3 is at hand), else why not.
  std::string StartScreen(bool ASqlite = false) {
    if (ASqlite && std::system("command -v sqlite3 >/dev/null") != 0) return "sqlite3 is missing";
    FScreen.emplace();
    if (!FScreen->Running()) return "Xvfb could not start; the grid is not shown on a display";
    if (std::system("command -v xdotool >/dev/null") != 0) return "xdotool is missing";
    // The window's own X framebuffer, not one through the GL library: the GL drivers are loaded
    // and unloaded with every SDL session and leave dynamic thread-local storage behind that the
    // leak checker misreads at exit.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    FDisplay.emplace(FScreen->Display());
    Display = FScreen->Display();
#ifdef __SANITIZE_ADDRESS__
    // SDL and the X libraries it loads keep allocations they never free.
    FSystemLibraries.emplace();
#endif
    return "";
  }
  // The private X server StartScreen started.
  const TXvfb& XServer() const { return *FScreen; }
  void Xdo(const std::string& AArgs) {
    RunCommand("DISPLAY=" + Display + " xdotool " + AArgs + " 2>&1");
  }
  // Moves the X pointer to P of C's client area and lets the move arrive before anything else.
  void MoveTo(TControl* C, TPoint P) {
    Xdo("mousemove " + Where(C, P));
    const TPoint s = C->ClientToScreen(P);
    PumpUntil([&] { return GetMouseCursorPos() == s; }, nullptr, 5000);
  }
  // Presses (ADown) or releases the left button where the X pointer is and waits until the
  // program has taken it: false when it never arrived.
  bool LeftButton(bool ADown) {
    Xdo(ADown ? "mousedown 1" : "mouseup 1");
    return PumpUntil([&] { return (GetAsyncKeyState(VK_LBUTTON) < 0) == ADown; }, nullptr, 5000);
  }
  void ClickAt(TControl* C, TPoint P) {
    MoveTo(C, P);
    Xdo("click 1");
  }
  // The colour the X screen shows at P of C's client area, as "#RRGGBB".
  std::string ScreenPixel(TControl* C, TPoint P) {
    return ::ScreenPixel(Display, C->ClientToScreen(P));
  }
  static std::string Hex(TColor AColor) {
    const COLORREF c = ColorToRGB(AColor);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
  }
  // Screen coordinates of a point of a control's client area, as xdotool takes them.
  std::string Where(TControl* C, TPoint P) {
    const TPoint s = C->ClientToScreen(P);
    return std::to_string(s.X) + " " + std::to_string(s.Y);
  }
  // Frees the form and puts the SDL2 backend away: a screen test's last step, before its X
  // server stops.
  void LeaveScreen() {
    auto it = std::find(Owned.begin(), Owned.end(), Form);
    if (it != Owned.end()) {
      Owned.erase(it);
      delete Form;
    }
    Pump();
    SetUserBackend(nullptr);
  }
  // What the sqlite3 program prints for ASql over the database file AFile (columns separated by
  // '|'), without the last line break: the outside judge of what the grid shows and posts.
  static std::string Sqlite(const std::string& AFile, const std::string& ASql) {
    return SqliteSaid(AFile, ASql);
  }
  static TPoint Centre(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // The screen shows what the headless backend draws of the form (or of the top-level window
  // AWindow) now.
  void ExpectScreenMatches(const char* AStep, HWND AWindow = nullptr) {
    SCOPED_TRACE(AStep);
    if (!AWindow) AWindow = Form->Handle();
    TempDir dir;
    const std::string shot = dir.File("headless.png");
    ASSERT_TRUE(CaptureWindowToPng(AWindow, shot));
    TRect r;
    GetWindowRect(AWindow, &r);
    const TScreenDiff d = CompareScreenWithCapture(XServer(), r, shot);
    ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << d.Said;
  }

private:
  // Declared first so that the server stops last, after the display scope.
  std::optional<TXvfb> FScreen;
  std::optional<TDisplayScope> FDisplay;
#ifdef __SANITIZE_ADDRESS__
  std::optional<__lsan::ScopedDisabler> FSystemLibraries;
#endif
};
