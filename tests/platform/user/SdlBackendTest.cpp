// The SDL2 backend on a private X server: a window shows its surface on the screen, a click
// made through the X server arrives as a message with the right coordinates, and typing reaches
// the active window again after a popup that took the keyboard focus is hidden.

#include "UserTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <map>
#include <optional>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// The SDL2 backend put up on a private X server that xdotool drives, and put away at the end.
class SdlScreenTest : public UserTest {
protected:
  TXvfb X;
  // Empty when the backend runs on X, else why the test skips.
  std::string Start() {
    if (!X.Running()) return "Xvfb could not start; the SDL2 backend is not exercised";
    if (RunCommand("command -v xdotool").empty()) return "xdotool is not installed";
    FDisplay.emplace(X.Display());
#ifdef __SANITIZE_ADDRESS__
    // SDL and the X libraries it loads keep allocations they never free.
    FSystemLibraries.emplace();
#endif
    AnsiString error;
    std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
    if (!backend) return std::string("the SDL2 backend did not start: ") + error.c_str();
    SetUserBackend(std::move(backend));
    return "";
  }
  void TearDown() override {
    detail::ResetForTests();
    SetUserBackend(nullptr);
    UserTest::TearDown();
  }

private:
  std::optional<TDisplayScope> FDisplay;
#ifdef __SANITIZE_ADDRESS__
  std::optional<__lsan::ScopedDisabler> FSystemLibraries;
#endif
};

TEST_F(UserTest, SdlBackendShowsWindowsAndDeliversClicksUnderXvfb) {
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the SDL2 backend is not exercised";
  std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", x.Display().c_str(), 1);
  AnsiString error;
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed (and that the sanitizer cannot even attribute). Leaks of this layer are
  // checked by the headless suites; this test checks the desktop integration.
  __lsan::ScopedDisabler systemLibraries;
#endif
  std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
  ASSERT_TRUE(backend) << error;
  SetUserBackend(std::move(backend));
  EXPECT_STREQ(UserBackend().Name(), "SDL2");

  HWND top = Make("Top", nullptr, Bounds(100, 100, 200, 150), 0);
  HWND red = Make("Red", top, Bounds(20, 20, 80, 50));
  std::map<HWND, COLORREF> colors{{top, RGB(255, 255, 255)}, {red, RGB(255, 0, 0)}};
  Trace.Handler = [&](HWND W, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (M == WM_ERASEBKGND) {
      R = 1;
      return true;
    }
    if (M != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(W, &ps);
    TRect r;
    GetClientRect(W, &r);
    HBRUSH b = CreateSolidBrush(colors[W]);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(W, &ps);
    return true;
  };
  ShowWindow(top, SW_SHOW);
  PumpUntil([] { return false; }, nullptr, 500); // let the X server map and expose the window

  // The screen shows the child's pixels where the child is.
  std::string pixel = RunCommand("import -display " + x.Display() +
                                 " -window root -crop 1x1+150+150 -depth 8 txt:- 2>/dev/null");
  EXPECT_NE(pixel.find("#FF0000"), std::string::npos) << pixel;

  // A click through the X server reaches the child in its client coordinates.
  Trace.Clear();
  RunCommand("DISPLAY=" + x.Display() + " xdotool mousemove 150 150 click 1 2>&1");
  ASSERT_TRUE(PumpUntil([&] { return !Trace.Lines({WM_LBUTTONUP}).empty(); }, nullptr, 10000))
      << "no click arrived";
  auto lines = Trace.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP});
  EXPECT_EQ(lines, (std::vector<std::string>{"Red:LBUTTONDOWN(30,30)", "Red:LBUTTONUP(30,30)"}));

  // The capture is what the backend shows.
  TempDir dir;
  EXPECT_TRUE(CaptureWindowToPng(top, dir.File("top.png")));
  std::string cap = RunCommand("convert '" + dir.File("top.png") +
                               "' -crop 1x1+50+50 -depth 8 txt:- 2>/dev/null");
  EXPECT_NE(cap.find("#FF0000"), std::string::npos) << cap;

  Trace.Handler = nullptr;
  detail::ResetForTests();
  SetUserBackend(nullptr);
  if (oldDisplay.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", oldDisplay.c_str(), 1);
}

TEST_F(SdlScreenTest, SdlBackendGivesTheFocusBackWhenAPopupHides) {
  const std::string cannot = Start();
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  HWND top = Make("Top", nullptr, Bounds(100, 100, 200, 150), 0);
  ShowWindow(top, SW_SHOW);
  SetActiveWindow(top);
  PumpUntil([] { return false; }, nullptr, 300);
  // A drop-down list: a popup that is never activated.
  HWND list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "Trace", "List", WS_POPUP, 110,
                             130, 80, 60, top, nullptr, nullptr, nullptr);
  ShowWindow(list, SW_SHOWNOACTIVATE);
  PumpUntil([] { return false; }, nullptr, 300);
  ShowWindow(list, SW_HIDE);
  PumpUntil([] { return false; }, nullptr, 300);
  Trace.Clear();
  RunCommand("DISPLAY=" + X.Display() + " xdotool mousemove 150 150 key --delay 30 F4 2>&1");
  EXPECT_TRUE(PumpUntil([&] { return !Trace.Lines({WM_KEYDOWN}).empty(); }, nullptr, 5000))
      << "the key reached no window: "
      << RunCommand("DISPLAY=" + X.Display() + " xdotool getwindowfocus 2>&1");
  DestroyWindow(list);
}

// A press that arrives together with the focus change it causes is a click like any other: the
// first press on a window that had not the keyboard focus reaches it, with its release.
TEST_F(SdlScreenTest, SdlBackendDeliversThePressThatBringsTheFocus) {
  const std::string cannot = Start();
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  HWND top = Make("Top", nullptr, Bounds(100, 100, 200, 150), 0);
  HWND other = Make("Other", nullptr, Bounds(400, 100, 200, 150), 0);
  ShowWindow(top, SW_SHOW);
  ShowWindow(other, SW_SHOW);
  SetActiveWindow(other);
  PumpUntil([] { return false; }, nullptr, 500);
  // The focus moved to Top and the click on it sent in one go, before anything is pumped: SDL
  // reads the focus change and the press in the same few milliseconds.
  const std::string said = RunCommand(
      "DISPLAY=" + X.Display() +
      " xdotool search --name '^Top$' windowfocus --sync %1 mousemove 150 150 click 1 2>&1");
  Trace.Clear();
  EXPECT_TRUE(PumpUntil([&] { return !Trace.Lines({WM_LBUTTONUP}).empty(); }, nullptr, 5000))
      << "the press that brought the focus was lost: " << said;
  EXPECT_EQ(Trace.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<std::string>{"Top:LBUTTONDOWN(50,50)", "Top:LBUTTONUP(50,50)"}));
}

// What the X server sees of a window's frame: a sizing frame leaves the size free in the size
// hints (so that a window manager may resize and maximise it), a fixed frame pins the size. A
// resize through the X server reaches the window, and maximising it from its window menu sizes
// the X window to the screen.
TEST_F(SdlScreenTest, SdlBackendLetsTheWindowManagerSizeAndMaximiseASizingFrame) {
  const std::string cannot = Start();
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  const struct {
    const char* Name;
    DWORD Style;
    bool Free;
  } cases[] = {{"Sizeable", WS_OVERLAPPEDWINDOW, true}, {"Fixed", WS_CAPTION | WS_SYSMENU, false}};
  std::map<std::string, HWND> windows;
  for (const auto& c : cases) {
    windows[c.Name] = Make(c.Name, nullptr, Bounds(100, 100, 200, 150), c.Style);
    ShowWindow(windows[c.Name], SW_SHOW);
  }
  PumpUntil([] { return false; }, nullptr, 500);
  const std::string x = "DISPLAY=" + X.Display() + " ";
  auto xwindow = [&](const char* Name) {
    std::string id = RunCommand(x + "xdotool search --name '^" + std::string(Name) + "$' 2>&1");
    return id.substr(0, id.find('\n'));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string hints = RunCommand(x + "xprop -id " + xwindow(c.Name) + " WM_NORMAL_HINTS");
    EXPECT_EQ(hints.find("maximum size") == std::string::npos, c.Free) << hints;
  }
  HWND sizeable = windows["Sizeable"];
  const std::string id = xwindow("Sizeable");
  RunCommand(x + "xdotool windowsize " + id + " 400 300");
  TRect r;
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(sizeable, &r);
    return r.Width() == 400 && r.Height() == 300;
  })) << r.Width()
      << " x " << r.Height();
  // Maximise from the window's menu (Alt+Space, then x): the X window covers the work area;
  // Restore (Alt+Space, then r) gives the size back.
  auto windowMenu = [&](char Item) {
    RunCommand(x + "xdotool windowfocus --sync " + id + " key --delay 50 alt+space " + Item);
  };
  auto geometry = [&] { return RunCommand(x + "xdotool getwindowgeometry " + id); };
  windowMenu('x');
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(sizeable) != 0; }));
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(sizeable, &r);
  const std::string maximised = std::to_string(r.Width()) + "x" + std::to_string(r.Height());
  EXPECT_GE(r.Width(), work.Width());
  EXPECT_TRUE(PumpUntil([&] { return geometry().find(maximised) != std::string::npos; }))
      << geometry();
  // The window menu closed with its choice.
  PumpUntil([] { return false; }, nullptr, 500);
  bool menuShown = false;
  EnumWindows([&](HWND W) {
    if (IsWindowVisible(W) && GetClassNameStr(W) == "#32768") menuShown = true;
    return !menuShown;
  });
  EXPECT_FALSE(menuShown);
  windowMenu('r');
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(sizeable); }));
  GetWindowRect(sizeable, &r);
  EXPECT_EQ(r.Width(), 400);
  EXPECT_EQ(r.Height(), 300);
}

// Without a window manager the window that owned a closed dialog takes the keys again: the
// backend gives it the X input focus once it is active, where the focus would otherwise go to
// no window with the dialog's. The pointer rests on no window, so that keys cannot reach one
// by following it.
TEST_F(SdlScreenTest, SdlBackendGivesTheKeysToTheOwnerWhenItsDialogCloses) {
  const std::string cannot = Start();
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  const std::string x = "DISPLAY=" + X.Display() + " ";
  const struct {
    const char* What;
    bool Destroy;
  } cases[] = {{"hidden", false}, {"destroyed", true}};
  HWND owner = Make("Owner", nullptr, Bounds(100, 100, 200, 150), WS_CAPTION | WS_SYSMENU);
  ShowWindow(owner, SW_SHOW);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    HWND dialog =
        CreateWindowEx(WS_EX_DLGMODALFRAME, "Trace", "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                       150, 150, 200, 100, owner, nullptr, nullptr, nullptr);
    Trace.Windows.push_back(dialog);
    Trace.Names.push_back("Dialog");
    ShowWindow(dialog, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), dialog);
    Trace.Clear();
    RunCommand(x + "xdotool mousemove 700 550 key --delay 30 F4 2>&1");
    EXPECT_TRUE(PumpUntil([&] { return !Trace.Lines({WM_KEYDOWN}).empty(); }, nullptr, 5000))
        << "the shown dialog did not take the keys";
    if (c.Destroy) DestroyWindow(dialog);
    else ShowWindow(dialog, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    PumpUntil([] { return false; }, nullptr, 300);
    Trace.Clear();
    RunCommand(x + "xdotool key --delay 30 F4 2>&1");
    EXPECT_TRUE(PumpUntil([&] { return !Trace.Lines({WM_KEYDOWN}).empty(); }, nullptr, 5000))
        << "the key reached no window: " << RunCommand(x + "xdotool getwindowfocus 2>&1");
    EXPECT_EQ(Trace.Lines({WM_KEYDOWN}), (std::vector<std::string>{"Owner:KEYDOWN(115)"}));
    if (!c.Destroy) DestroyWindow(dialog);
  }
}

// Without a window manager a press on the caption is the window's own: a double click there
// maximises a window with a maximise box and a second one restores it (SDL would take the press
// as the start of a move that only a window manager carries out, and drop it).
TEST_F(SdlScreenTest, SdlBackendLeavesTheCaptionToTheWindowWithoutAWindowManager) {
  const std::string cannot = Start();
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  HWND w = Make("Sizeable", nullptr, Bounds(100, 100, 300, 200), WS_OVERLAPPEDWINDOW);
  ShowWindow(w, SW_SHOW);
  PumpUntil([] { return false; }, nullptr, 500);
  const std::string x = "DISPLAY=" + X.Display() + " ";
  const auto doubleClickCaption = [&] {
    TRect r;
    GetWindowRect(w, &r);
    const int cx = r.Left + 60, cy = r.Top + GetSystemMetrics(SM_CYFRAME) + 8;
    RunCommand(x + "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
               " sleep 0.2 click --repeat 2 --delay 80 1 2>&1");
  };
  doubleClickCaption();
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(w) != 0; }, nullptr, 5000))
      << "the double click on the caption did not maximise the window";
  PumpUntil([] { return false; }, nullptr, 300);
  doubleClickCaption();
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(w); }, nullptr, 5000));
  TRect r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r, Bounds(100, 100, 300, 200));
}
