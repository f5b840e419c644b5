// A skinned form like the login form (title bar, stretched background panel, buttons, combo box
// and status bar), drawn headless and compared with its golden picture, and shown through the
// SDL2 backend on a private X server, where the screen shows what the headless capture holds.

#include <gtest/gtest.h>

#include <cstdlib>

#include "SkinTestSupport.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIComboBox.h"
#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIStatusBar.h"
#include "controls/skin/SUITitleBar.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class SkinLoginFormTest : public SkinTest {
protected:
  TForm* MakeLoginForm() {
    TForm* f = MakeForm(40, 40, 262, 206);
    f->SetColor(clWhite);
    auto* bar = Add<TsuiTitleBar>(f, "suiTitleBar1", Bounds(0, 0, 262, 30));
    bar->SetUIStyle(BlueGlass);
    bar->Buttons()->Clear();
    bar->Buttons()->Add()->SetButtonType(suiControlBox);
    bar->Buttons()->Add()->SetButtonType(suiClose);
    bar->SetDrawAppIcon(true);
    bar->SetRoundCorner(11);
    bar->SetCaption(
        "   TAVRO \xDDNTERAKT\xDD"
        "F");
    auto* status = Add<TsuiStatusBar>(f, "LABEL6", Bounds(0, 0, 262, 19));
    status->SetUIStyle(BlueGlass);
    status->Panels()->Add()->SetWidth(120);
    status->Panels()->Add()->SetWidth(50);
    status->SetSimplePanel(true);
    status->SetSimpleText("   Ba\xF0lant\xFD Yok");
    auto* back = Add<TsuiImagePanel>(f, "Back", Bounds(0, 0, 262, 150));
    back->SetAlign(alClient);
    back->SetDrawStyle(suiStretch);
    TBitmap shade;
    shade.SetSize(8, 32);
    for (int y = 0; y < 32; ++y) {
      shade.Canvas()->Brush()->SetColor(TColor(RGB(200 + y, 220 + y, 250)));
      shade.Canvas()->FillRect(TRect(0, y, 8, y + 1));
    }
    back->Picture()->SetGraphic(&shade);
    auto* combo = Add<TsuiComboBox>(back, "Combo", Bounds(20, 14, 150, 21));
    combo->SetUIStyle(WinXP);
    combo->Items()->Add("Sunucu 1");
    combo->SetItemIndex(0);
    const char* captions[] = {"Ba\xF0lan", "\xDDptal", "Kapat"};
    for (int i = 0; i < 3; ++i) {
      auto* b = Add<TsuiButton>(back, (std::string("suiButton") + char('1' + i)).c_str(),
                                Bounds(12 + i * 82, 110, 75, 27));
      b->SetUIStyle(BlueGlass);
      b->SetTransparent(true);
      b->SetCaption(captions[i]);
    }
    return f;
  }
  // The pointer far from the form: no hover pictures.
  void ShowAway(TForm* F) {
    InjectMouse(790, 590, TInjectMouse::Move);
    F->Show();
    Pump();
  }
};

TEST_F(SkinLoginFormTest, TheSkinnedLoginFormLooksAsTheGoldenPicture) {
  TForm* f = MakeLoginForm();
  ShowAway(f);
  ExpectWindowMatchesGolden(f->Handle(), "skin_login_form.png");
}

TEST_F(SkinLoginFormTest, OnTheDisplayTheSkinnedFormMatchesItsHeadlessCapture) {
  // The window's own X framebuffer, not one through the GL library: the GL drivers keep
  // dynamic thread-local storage that the leak checker misreads at exit.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the form is not shown on a display";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed. Leaks of the layer itself are checked by the headless suites.
  __lsan::ScopedDisabler systemLibraries;
#endif
  TForm* f = MakeLoginForm();
  ShowAway(f);
  TempDir dir;
  const std::string headless = dir.File("headless.png");
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), headless));
  TRect r;
  GetWindowRect(f->Handle(), &r);

  const TScreenDiff d = CompareScreenWithCapture(x, r, headless);
  ASSERT_STREQ(UserBackend().Name(), "SDL2") << d.Said;
  ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
  EXPECT_LE(d.Differing, d.Allowed) << "the screen differs from the headless capture: " << d.Said;

  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
