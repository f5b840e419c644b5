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

class GridXTest : public GridTest {
protected:
  std::string Display;
  // Points the test at the private X server X for the rest of the test: empty when it can
  // show the grid there, else why not (the test then skips).
  std::string EnterScreen(const TXvfb& X) {
    if (!X.Running()) return "Xvfb could not start; the grid is not shown on a display";
    if (std::system("command -v xdotool >/dev/null") != 0) return "xdotool is missing";
    // The window's own X framebuffer, not one through the GL library: the GL drivers are loaded
    // and unloaded with every SDL session and leave dynamic thread-local storage behind that the
    // leak checker misreads at exit.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    FDisplay.emplace(X.Display());
    Display = X.Display();
#ifdef __SANITIZE_ADDRESS__
    // SDL and the X libraries it loads keep allocations they never free.
    FSystemLibraries.emplace();
#endif
    return "";
  }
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
  void ExpectScreenMatches(const TXvfb& X, const char* AStep, HWND AWindow = nullptr) {
    SCOPED_TRACE(AStep);
    if (!AWindow) AWindow = Form->Handle();
    TempDir dir;
    const std::string shot = dir.File("headless.png");
    ASSERT_TRUE(CaptureWindowToPng(AWindow, shot));
    TRect r;
    GetWindowRect(AWindow, &r);
    const TScreenDiff d = CompareScreenWithCapture(X, r, shot);
    ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << d.Said;
  }

private:
  std::optional<TDisplayScope> FDisplay;
#ifdef __SANITIZE_ADDRESS__
  std::optional<__lsan::ScopedDisabler> FSystemLibraries;
#endif
};
