// A form's AlphaBlend and TransparentColor: the layered window's attributes, and its opacity on
// a real display (the window property a compositor reads).

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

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
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the opacity is not checked on a display";
  if (RunCommand("command -v xprop").empty()) GTEST_SKIP() << "xprop is not installed";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed. Leaks of the layer itself are checked by the headless suites.
  __lsan::ScopedDisabler systemLibraries;
#endif
  AnsiString error;
  std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
  ASSERT_TRUE(backend) << error;
  SetUserBackend(std::move(backend));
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
  SetUserBackend(nullptr);
}
