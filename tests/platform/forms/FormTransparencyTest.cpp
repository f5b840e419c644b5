// A form's AlphaBlend and TransparentColor: the layered window's attributes, and its opacity on
// a real display (the window property a compositor reads).

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Streams.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

TEST_F(FormsTest, AlphaBlendAndTransparentColorMakeALayeredWindow) {
  TForm* f = MakeForm(10, 10, 100, 60);
  // Set before the window exists, applied when it is made.
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  f->Show();
  Pump();
  COLORREF key = 1;
  Byte alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA);
  EXPECT_DOUBLE_EQ(WindowOpacity(f->Handle()), 128 / 255.0);
  // A colour key joins; the opacity stays.
  f->SetTransparentColorValue(clFuchsia);
  f->SetTransparentColor(true);
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(key, ColorToRGB(clFuchsia));
  EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
  f->SetAlphaBlend(false);
  EXPECT_DOUBLE_EQ(WindowOpacity(f->Handle()), 1.0);
  // Neither: the window is no longer layered.
  f->SetTransparentColor(false);
  EXPECT_FALSE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_FALSE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  // The attributes need the layered style, as the system's do.
  EXPECT_FALSE(SetLayeredWindowAttributes(f->Handle(), 0, 10, LWA_ALPHA));
  // Stored with the form when they differ from the defaults.
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(200);
  TStringStream out("");
  WriteComponentText(&out, f);
  const std::string text = out.DataString();
  EXPECT_NE(text.find("AlphaBlend = True"), std::string::npos);
  EXPECT_NE(text.find("AlphaBlendValue = 200"), std::string::npos);
  EXPECT_EQ(text.find("TransparentColor ="), std::string::npos);
  EXPECT_NE(text.find("TransparentColorValue = clFuchsia"), std::string::npos);
}

namespace {
// The _NET_WM_WINDOW_OPACITY property of the X window titled Title ("" when it has none or no
// such window shows).
std::string OpacityProperty(const TXvfb& X, const std::string& Title) {
  std::istringstream ids(RunCommand("DISPLAY=" + X.Display() + " xdotool search --name '^" + Title +
                                    "$' 2>/dev/null"));
  std::string said;
  for (std::string id; std::getline(ids, id);) {
    said = RunCommand("xprop -display " + X.Display() + " -id " + id +
                      " _NET_WM_WINDOW_OPACITY 2>/dev/null");
    if (said.find("= ") != std::string::npos) break;
  }
  return said;
}

// The opacity the property gives (0..1), or -1 without the property.
double OpacityOf(const std::string& Said) {
  const size_t eq = Said.find("= ");
  if (eq == std::string::npos) return -1;
  return std::strtod(Said.c_str() + eq + 2, nullptr) / 4294967295.0;
}

} // namespace

TEST_F(FormsTest, ATranslucentFormSetsTheWindowOpacityOnTheDisplay) {
  TPrivateDisplay screen;
  const TXvfb& x = screen.X;
  if (!screen.Start("; the opacity is not checked on a display", {"xprop"})) return;
  TForm* f = MakeForm(40, 40, 160, 100);
  f->SetCaption("Translucent");
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  f->Show();
  // The property holds the opacity as a fraction of 0xFFFFFFFF.
  std::string said;
  EXPECT_TRUE(WaitOnDisplay([&] {
    said = OpacityProperty(x, "Translucent");
    return std::abs(OpacityOf(said) - 128 / 255.0) < 1e-6;
  })) << said;
  f->SetAlphaBlendValue(64);
  EXPECT_TRUE(WaitOnDisplay([&] {
    said = OpacityProperty(x, "Translucent");
    return std::abs(OpacityOf(said) - 64 / 255.0) < 1e-6;
  })) << said;
  // Opaque again: SDL takes the property away.
  f->SetAlphaBlend(false);
  EXPECT_TRUE(WaitOnDisplay([&] {
    said = OpacityProperty(x, "Translucent");
    return said.find("not found") != std::string::npos;
  })) << said;
  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
}

namespace {
// Whether a point (window coordinates) lies in the bounding shape the X server holds for the
// window showing Wnd.
bool InShape(HWND Wnd, TPoint P) {
  std::vector<TRect> rects;
  if (!detail::XShapeRects(UserBackend().NativeWindow(Wnd), false, rects)) return false;
  for (const TRect& r : rects)
    if (PtInRect(r, P)) return true;
  return false;
}
} // namespace

// A form's transparent colour is cut out of its window on the display: the window beneath shows
// through, the shape follows the form's repaints, and switching the colour off closes the hole.
TEST_F(FormsTest, ATransparentColourIsCutOutOfTheFormOnTheDisplay) {
  TPrivateDisplay screen;
  const TXvfb& x = screen.X;
  // import: ImageMagick's screen grab.
  if (!screen.Start("; the shape is not checked on a display", {"import"})) return;
  // A blue form beneath, and over it a fuchsia one keyed on fuchsia with a white panel inside.
  TForm* beneath = MakeForm(20, 20, 240, 180);
  beneath->SetColor(clBlue);
  beneath->Show();
  // On the screen, and activated, before the other one comes over it.
  const TPoint blue = beneath->ClientToScreen(TPoint(10, 10));
  ASSERT_TRUE(WaitOnDisplay([&] { return ScreenPixel(x.Display(), blue) == "#0000FF"; }));
  TForm* f = MakeForm(40, 40, 180, 120, bsSingle);
  f->SetColor(clFuchsia);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  panel->SetBounds(20, 20, 60, 40);
  f->SetTransparentColorValue(clFuchsia);
  f->SetTransparentColor(true);
  f->Show();
  const TPoint hole = f->ClientToScreen(TPoint(120, 60)),
               solid = panel->ClientToScreen(TPoint(30, 20));
  TRect frame;
  GetWindowRect(f->Handle(), &frame);
  auto windowPoint = [&](TPoint S) { return TPoint(S.X - frame.Left, S.Y - frame.Top); };
  EXPECT_TRUE(WaitOnDisplay([&] {
    return ScreenPixel(x.Display(), hole) == "#0000FF" &&
           ScreenPixel(x.Display(), solid) == "#FFFFFF";
  })) << "the hole shows "
      << ScreenPixel(x.Display(), hole) << ", the panel " << ScreenPixel(x.Display(), solid);
  EXPECT_FALSE(InShape(f->Handle(), windowPoint(hole)));
  EXPECT_TRUE(InShape(f->Handle(), windowPoint(solid)));
  // The frame and caption are not of the key: they stay.
  EXPECT_TRUE(InShape(f->Handle(), TPoint(frame.Width() / 2, 2)));

  // Repainted in the key, the panel's place becomes part of the hole.
  panel->SetColor(clFuchsia);
  EXPECT_TRUE(WaitOnDisplay([&] { return ScreenPixel(x.Display(), solid) == "#0000FF"; }))
      << "the panel's place shows " << ScreenPixel(x.Display(), solid);
  EXPECT_FALSE(InShape(f->Handle(), windowPoint(solid)));

  // Without the key the whole window shows again.
  f->SetTransparentColor(false);
  EXPECT_TRUE(WaitOnDisplay([&] { return ScreenPixel(x.Display(), hole) == "#FF00FF"; }))
      << "the hole still shows " << ScreenPixel(x.Display(), hole);
  EXPECT_TRUE(InShape(f->Handle(), windowPoint(hole)));
  for (TForm* form : {f, beneath}) {
    Owned.erase(std::find(Owned.begin(), Owned.end(), form));
    delete form;
  }
  Pump();
}
