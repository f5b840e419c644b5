// The gallery form on a real display: shown through the SDL2 backend on a private X server, the
// screen shows, where the form is, what the headless backend captured of the same form.

#include <chrono>
#include <thread>

#include "FormsTestSupport.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

TEST_F(FormsTest, GalleryOnTheDisplayMatchesItsHeadlessCapture) {
  TXvfb x;
  if (!x.Running())
    GTEST_SKIP() << "Xvfb could not start; the gallery is not shown on a real display";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed. Leaks of the layer itself are checked by the headless suites.
  __lsan::ScopedDisabler systemLibraries;
#endif
  // The headless capture first.
  TForm* f = MakeGalleryForm();
  f->Show();
  Pump();
  TempDir dir;
  const std::string headless = dir.File("headless.png");
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), headless));
  TRect r;
  GetWindowRect(f->Handle(), &r);
  ASSERT_GT(r.Width(), 0);
  ASSERT_GT(r.Height(), 0);

  // The same form, still shown, handed to the SDL2 backend: the screen must show it.
  const TScreenDiff d = CompareScreenWithCapture(x, r, headless);
  ASSERT_STREQ(UserBackend().Name(), "SDL2") << d.Said;
  ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
  EXPECT_LE(d.Differing, d.Allowed)
      << "the screen differs from the headless capture; compare says: " << d.Said;

  // Grown past any display, the form keeps its exact size: the desktop window shows the bounded
  // surface, and its echo of that size does not shrink the form.
  f->SetBounds(0, 0, 2000000000, 99999999);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < until) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(f->Width(), MaxCoordinate);
  EXPECT_EQ(f->Height(), 99999999);
  EXPECT_EQ(f->Left(), 0);
  const std::string corner =
      RunCommand("import -display " + x.Display() +
                 " -window root -crop 1x1+799+599 -depth 8 txt:- 2>/dev/null");
  EXPECT_NE(corner.find("#D4D0C8"), std::string::npos) << corner; // the form's face colour

  // Back to headless, the form freed while the SDL2 backend still shows it.
  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
  SetUserBackend(nullptr);
}
