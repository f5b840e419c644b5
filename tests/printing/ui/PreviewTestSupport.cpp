/*
 * Drives a single preview through injected input and checks windows against stored pictures.
 * MakePreview has to come first, because the helpers that take a point convert it through the
 * preview. They inject at the resulting screen position and pump before returning, so a test can
 * check the outcome at once. The free functions compare a window's capture with its golden file
 * and, on a private X server, with what the screen really shows.
 */
#include "PreviewTestSupport.h"

#include <cstdlib>
#include <fstream>

#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

void PreviewTest::SetUp() {
  detail::ResetApplication();
  SetCursorPos(1000, 700);
}

void PreviewTest::TearDown() {
  delete Form;
  Form = nullptr;
  // The form owned the preview and deleted it, so the pointer is only cleared.
  P = nullptr;
  Pump();
  detail::ResetApplication();
}

void PreviewTest::MakePreview(int W, int H, int PageCount, bool Plain) {
  Form = new TForm(nullptr, 0);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(20, 20, W, H);
  P = new TdxPreview(Form);
  P->SetName("Preview");
  // Without border and scroll bars the client area is the full W x H, and test coordinates map
  // directly to it.
  if (Plain) {
    P->SetBorderStyle(bsNone);
    P->SetScrollBars(ssNone);
  }
  P->SetParent(Form);
  P->SetBounds(0, 0, W, H);
  // Attached before the form is shown, so that the first paint already has its page count and
  // drawing handler.
  Pages.Attach(P, PageCount);
  Form->Show();
  Pump();
}

void PreviewTest::Pump() { Application->ProcessMessages(); }

void PreviewTest::ScrollHome() {
  P->SetLeftPos(0);
  P->SetTopPos(0);
  Pump();
}

TPoint PreviewTest::At(int X, int Y) const { return P->ClientToScreen(Point(X, Y)); }

void PreviewTest::MoveTo(int X, int Y) {
  const TPoint p = At(X, Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  Pump();
}

void PreviewTest::Press(int X, int Y, int Button) {
  const TPoint p = At(X, Y);
  // The pointer is moved there first, so the button goes down where the preview already sees the
  // mouse.
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  InjectMouse(p.X, p.Y, TInjectMouse::Down, Button);
  Pump();
}

void PreviewTest::Release(int X, int Y, int Button) {
  const TPoint p = At(X, Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Up, Button);
  Pump();
}

void PreviewTest::Click(int X, int Y, int Button) {
  Press(X, Y, Button);
  Release(X, Y, Button);
}

// A Held of 0 means no modifier. All the events are queued before the single pump.
void PreviewTest::Key(int VirtKey, int Held) {
  if (Held) InjectKey(Held, true);
  InjectKeyPress(VirtKey);
  if (Held) InjectKey(Held, false);
  Pump();
}

void PreviewTest::Wheel(int X, int Y, int Notches, int Held) {
  const TPoint p = At(X, Y);
  if (Held) InjectKey(Held, true);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, Notches);
  if (Held) InjectKey(Held, false);
  Pump();
}

// The pixels cover the whole window, so the client point is taken relative to the window's corner,
// border included. For a plain preview at (20, 20), client point (5, 3) is screen point (25, 23),
// giving x = 5, y = 3 and index 3 * w + 5.
uint32_t PreviewTest::Pixel(int X, int Y) const {
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(P->Handle(), &w, &h);
  TRect wr;
  GetWindowRect(P->Handle(), &wr);
  const TPoint c = At(X, Y);
  const int x = c.X - wr.Left, y = c.Y - wr.Top;
  // The value for a point outside has its top byte set, so it cannot equal a colour, which is
  // masked to 24 bits.
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFF000000u;
  return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu;
}

void ExpectWindowMatchesGolden(HWND Wnd, const std::string& Golden, double Fraction) {
  TempDir dir;
  const std::string shot = dir.File("shot.png");
  ASSERT_TRUE(CaptureWindowToPng(Wnd, shot));
  int w = 0, h = 0;
  // Called for the size alone, which turns the fraction into a pixel count: 0.01 of a 200 x 100
  // window allows 200 pixels.
  WindowPixels(Wnd, &w, &h);
  const std::string path = "data/" + Golden;
  if (std::getenv("UPDATE_GOLDEN")) {
    std::ifstream in(shot, std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_FALSE(ReadFileBytes(path).empty()) << "no golden picture " << path;
  std::string said;
  const double differing = DifferingPixels(path, shot, &said);
  ASSERT_GE(differing, 0) << "compare failed: " << said;
  EXPECT_LE(differing, Fraction * w * h) << Golden << ": compare says " << said;
}

void Xdotool(const TXvfb& X, const std::string& Args) {
  // DISPLAY is set for this one command only, and the test's own environment stays as it is.
  RunCommand("DISPLAY=" + X.Display() + " xdotool " + Args + " 2>&1");
}

std::string ScreenPlace(TControl* C, int X, int Y) {
  const TPoint p = C->ClientToScreen(Point(X, Y));
  return std::to_string(p.X) + " " + std::to_string(p.Y);
}

void ExpectShownLikeCaptureAndGolden(const TXvfb& X, HWND Wnd, const std::string& Golden) {
  TempDir dir;
  const std::string png = dir.File("shot.png");
  EXPECT_TRUE(CaptureWindowToPng(Wnd, png));
  TRect where;
  GetWindowRect(Wnd, &where);
  const TScreenDiff d = CompareScreenWithCapture(X, where, png);
  // The screen comparison means something only if the SDL2 backend really put the window on that
  // server.
  EXPECT_STREQ(UserBackend().Name(), "SDL2") << d.Said;
  EXPECT_TRUE(d.Matches()) << Golden << ": the screen differs from the capture: " << d.Said;
  ExpectWindowMatchesGolden(Wnd, Golden, GalleryTolerance);
}
