// The preview on a real display: a form with eight fixture pages shown through the SDL2 backend
// on a private X server, driven from outside with xdotool (a click selects a page, the wheel
// scrolls, Ctrl+wheel zooms, a drag moves a margin), and what the screen then shows compared
// with the headless capture and with the golden picture.

#include <gtest/gtest.h>

#include <cstdlib>

#include "PreviewTestSupport.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class PreviewScreenTest : public PreviewTest {
protected:
  const TXvfb* X = nullptr;
  void Xdo(const std::string& Args) {
    RunCommand("DISPLAY=" + X->Display() + " xdotool " + Args + " 2>&1");
  }
  // Screen point of the preview's client point, as xdotool arguments.
  std::string Where(int X_, int Y) {
    const TPoint p = At(X_, Y);
    return std::to_string(p.X) + " " + std::to_string(p.Y);
  }
  bool WaitFor(const std::function<bool()>& Done) {
    Clock.Advance(GetDoubleClickTime() + 1); // clicks far apart in time: never a double click
    return PumpUntil(Done, nullptr, 10000);
  }
};

TEST_F(PreviewScreenTest, ClicksWheelAndDragsFromTheDisplayReachThePreview) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  // The window's own X framebuffer, not one through the GL library: the GL drivers keep
  // dynamic thread-local storage that the leak checker misreads at exit.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the preview is not shown on a display";
  X = &x;
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed. Leaks of the preview itself are checked by the headless suites.
  __lsan::ScopedDisabler systemLibraries;
#endif
  MakePreview(600, 360, 8, false);
  P->SetMeasurementUnits(pmuMillimeters);
  P->SetZoomFactor(20);
  P->SetFocus();
  Pump();
  TempDir dir;
  TRect where;
  GetWindowRect(Form->Handle(), &where);
  {
    const std::string first = dir.File("first.png");
    ASSERT_TRUE(CaptureWindowToPng(Form->Handle(), first));
    const TScreenDiff d = CompareScreenWithCapture(x, where, first);
    ASSERT_STREQ(UserBackend().Name(), "SDL2") << d.Said;
    ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << "the first picture differs: " << d.Said;
  }

  // A click on the third sheet selects it.
  const TRect third = P->Pages(2)->Bounds;
  Xdo("mousemove " + Where(third.Left + 30, third.Top + 60) + " click 1");
  EXPECT_TRUE(WaitFor([&] { return P->SelectedPageIndex() == 2; }));

  // Two notches of the wheel scroll two lines; Ctrl with the wheel zooms in one step.
  const int top = P->TopPos();
  Xdo("click 5 click 5");
  EXPECT_TRUE(WaitFor([&] { return P->TopPos() == top + 60; })) << P->TopPos();
  Xdo("keydown ctrl click 4 keyup ctrl");
  EXPECT_TRUE(WaitFor([&] { return P->ZoomFactor() == 30; })) << P->ZoomFactor();

  // The left margin of the selected page dragged 20 pixels to the right.
  Pump();
  const int line = P->Margins()->Left()->LineRect().Left;
  const int y = (P->Pages(2)->Bounds.Top + P->Pages(2)->Bounds.Bottom) / 2;
  const int expected = P->Margins()->Left()->PixelToValue(line + 20);
  Xdo("mousemove " + Where(line, y) + " mousedown 1");
  EXPECT_TRUE(WaitFor([&] { return P->DraggingMargin() != nullptr; }));
  Xdo("mousemove " + Where(line + 10, y) + " mousemove " + Where(line + 20, y) + " mouseup 1");
  EXPECT_TRUE(WaitFor([&] { return P->DraggingMargin() == nullptr; }));
  EXPECT_EQ(P->Margins()->Left()->Value(), expected);

  // The pointer away from the sheets, then the screen against the capture and the golden.
  Xdo("mousemove 790 590");
  PumpUntil([] { return false; }, nullptr, 200);
  const std::string shot = dir.File("shot.png");
  ASSERT_TRUE(CaptureWindowToPng(Form->Handle(), shot));
  const TScreenDiff d = CompareScreenWithCapture(x, where, shot);
  EXPECT_LE(d.Differing, d.Allowed) << "the screen differs from the headless capture: " << d.Said;
  ExpectWindowMatchesGolden(Form->Handle(), "preview_on_screen.png", GalleryTolerance);

  delete Form;
  Form = nullptr;
  P = nullptr;
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
